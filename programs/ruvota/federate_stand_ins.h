// The federates of the time-domain run. The HLA federate (time_domain_federate.cpp) joins before
// the time loop and exchanges its objects around every step (hla_step_exchange.cpp); the
// visualisation federate writes the visualisation log's start values and, since the values of
// each step are not written by this build, then ends the run.
#pragma once

#include <cstdint>

namespace vork {

// Joins the HLA federation before the time loop (IKEY(138) = 1). Stage 1 runs the whole start-up;
// 2 only the handles and the registration, 3 only the start values, 4 only the discovery.
void SETUP_HLA_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t stage, int32_t lpu,
                        int32_t& ierr);
// Starts the visualisation log (CalcIntParams(15) = 1): the visualisation federate at stage 1
// on the run's model, its tables kept for the force models.
void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);
// The federation exchange of step m (time step dt [T]): mode 1 before the step (from step 2
// on), mode 2 after it, stamped with the step's end time m dt. Nothing while no federate has
// joined.
void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr);

}  // namespace vork
