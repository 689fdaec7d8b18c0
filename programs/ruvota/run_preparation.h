// The preparation of a time-domain run, before the time loop of menu item 4: INTPRP asks the
// integration parameters (INTPAR), prepares the integration arrays and the start state (PREINT),
// sets up the filter bank of prescribed motions, the force-calculation module with its name and
// point tables and the user force libraries, places every interface point at its start
// position, converts external-force and prescribed-motion series read from ASCII files into
// pregenerated channels of the time series file, builds the state-space wind model of every
// body, starts the wind turbines and, for a system with an external DP controller link, starts
// the bridge and opens the link. It also installs the dynamic force sum of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vork {

// The run's integration parameters (checkpoints 110 to 150): the simulated steps ISTART and
// NTSIM (ISTOP = ISTART + NTSIM - 1, cut to the steps available), the method INTMET, the
// Newmark parameters BETA, GAMMA and NITER, and the clutch steps NTCL; in batch every question
// takes its default, which a given run-parameter key replaces. IERR -1 with the trace "INTPAR".
void INTPAR(int32_t* sim_int, int32_t* calc_int, float* sim_real, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

// Word 22 of every coupling of type 2 (simple wire), 3 (multiple wire) or 7 (lift line) set to 0.
void RESET_WIRE_COUPLINGS(int32_t record_words, int32_t* couplings, int32_t ncpl);

// The preparation; skip 1 leaves the integration parameters as they are. `warning` becomes 1
// when a prescribed-motion series starts away from the static position. IERR -1 with the trace
// "INTPRP" and its checkpoint; -2 when FEDWRAP_PATH is unset (the message only); -3 when the
// bridge or the DP controller link cannot be started.
void INTPRP(int32_t* iw, int32_t* ipdms, int32_t* tsf_key, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t skip, int32_t& warning, int32_t term_out, int32_t lpu,
            int32_t& ierr);

// An ASCII series file of ncol columns (forces: an external force series, else prescribed
// motions, for the print) placed on the simulation grid of all blocks: `out` holds `total` steps
// per column with the file's first row at step ISTART, copied when the file's step equals DT
// within a relative 1e-4, otherwise resampled linearly onto DT, at most NTSIM values. Returns the
// number of values placed per column (the fewest of any column), or -1 when the file cannot be
// read.
int32_t read_series_file(const std::string& name, int32_t ncol, bool forces, float dt,
                         int32_t istart, int32_t ntsim, int32_t total, std::vector<float>& out,
                         int32_t lpu);

// Mean wind speed at height z: WINREF (z / ZREF)^ALPHWI; false for z <= 0 or ZREF <= 0.
bool mean_wind_speed(float winref, float z, float zref, float alphwi, float& uz);

}  // namespace vork
