// Menu item 4, "Time domain simulation": ADM_TIMINT restores the model and the pregenerated data
// (the pregenerated data file and the initial condition file), prepares the run (INTPRP) and
// runs the time loop TIMINT, which steps all bodies through the simulated interval block by
// block: at each block start the block's pregenerated series come from the time series file into
// the block buffer (array 660), each step prepares the external loads and integrates, and each
// block end writes the block's result channels back. At the end of the run the run's arrays are
// added to the pregenerated data file, which is then closed; the time series file stays open.
//
// Steps: m counts the run's steps from 1 (whatever ISTART is), k the step within block L, and
// the time of step m is (m - 1) DT.
//
// An early end (a stop signal, a failed step, a failure of the DP link or of a federate, the
// simulation manager's stop request) ends the run at once after the last step computed: the
// block's result columns are written with KEY and MFP, their steps not reached set to zero, and
// the run's arrays go to the pregenerated data file with ISTOP at the last step computed
// (NTSIM keeps the steps asked for, so that the readers can tell). Then a signal ends the run
// through the stop path, non-zero, naming the signal; a failure ends the item with IERR -1; the
// manager's stop ends it normally.
#pragma once

#include <cstdint>

namespace vork {

// Block range of a run: first FB = ceil(ISTART / G), last LB = ceil(ISTOP / G); the steps of
// block L run from k = max(ISTART - (L - 1) G, 1) to min(G, ISTOP - (L - 1) G).
struct BlockRange {
  int32_t first_block, last_block;
};
BlockRange block_range(int32_t istart, int32_t istop, int32_t g);
int32_t first_step_of_block(int32_t istart, int32_t g, int32_t l);
int32_t last_step_of_block(int32_t istop, int32_t g, int32_t l);

// Interactive progress: whether step m gets its "Step no." line.
bool progress_line_due(int32_t m);

// `warning` receives the warning indicator of the preparation. IERR -1 with the trace
// "ADM_TIMINT".
void ADM_TIMINT(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t& ifile, int32_t& iresu,
                int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& warning, int32_t& ierr);

// The time loop over the prepared work space; tsf_key is the time series file's KEY.
void TIMINT(int32_t* iw, int32_t* ipdms, int32_t* tsf_key, int32_t ibatch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
