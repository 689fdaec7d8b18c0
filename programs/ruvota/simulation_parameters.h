// Menu item 2 of the time-domain program, "Set simulation parameters": the parameter and
// channel-table arrays of the run, the main analysis dialogue and the dialogues that follow it.
#pragma once

#include <cstdint>

namespace vork {

// Creates arrays 650 to 717 and 656 in the work space (`iwa`, start indices in `ipdms`), asks
// the main analysis parameters and goes on to the calculation, method and storage dialogues.
// IERR -1 with the trace "DEFDYN" and the checkpoint of the failed step.
void DEFDYN(int32_t* iwa, int32_t* ipdms, int32_t* ikey, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);

}  // namespace vork
