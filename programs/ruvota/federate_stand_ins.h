// The time-domain federates of the co-simulation, not part of this build: the HLA federate and
// the visualisation federate refuse to start with one line and IERR -1, so that a run that asks
// for them ends instead of running without them; the per-step updates do nothing while neither
// federate runs (their contract) and refuse otherwise.
#pragma once

#include <cstdint>

namespace vork {

// Joins the HLA federation before the time loop (IKEY(138) = 1).
void SETUP_HLA_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t mode, int32_t lpu,
                        int32_t& ierr);
// Starts the visualisation log (CalcIntParams(15) = 1).
void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);
// The updates of step m: mode 1 before the step, mode 2 after it.
void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr);

}  // namespace vork
