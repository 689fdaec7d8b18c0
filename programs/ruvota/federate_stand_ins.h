// The time-domain federates of the co-simulation. The visualisation federate writes the
// visualisation log; the HLA federate, not part of this build, refuses to start with one line
// and IERR -1, so that a run that asks for it ends instead of running without it; the per-step
// updates do nothing while neither federate runs (their contract) and refuse otherwise.
#pragma once

#include <cstdint>

namespace vork {

// Joins the HLA federation before the time loop (IKEY(138) = 1).
void SETUP_HLA_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t mode, int32_t lpu,
                        int32_t& ierr);
// Starts the visualisation log (CalcIntParams(15) = 1): the visualisation federate at stage 1
// on the run's model, its tables kept for the force models.
void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);
// The updates of step m: mode 1 before the step, mode 2 after it.
void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr);

}  // namespace vork
