// The federates of the time-domain run. The HLA federate (time_domain_federate.cpp) joins before
// the time loop and exchanges its objects around every step (hla_step_exchange.cpp); the
// visualisation federate writes the visualisation log's start values, and during the run the
// force models send their objects' values at every force evaluation and the bodies' states go
// out after every step, stamped with the step's end time, followed by the time advance.
#pragma once

#include <cstdint>

namespace vork {

// Joins the HLA federation before the time loop (IKEY(138) = 1). Stage 1 runs the whole start-up;
// 2 only the handles and the registration, 3 only the start values, 4 only the discovery.
void SETUP_HLA_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t stage, int32_t lpu,
                        int32_t& ierr);
// Starts the visualisation log (CalcIntParams(15) = 1): the visualisation federate at stage 1
// on the run's model, its tables kept for the force models. When the HLA federate has joined,
// its federation receives the run's values through its own tables and no log is started (a
// second join would leave the federation, or fail on a live one).
void VISUALIZATION_FEDERATE(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);
// True while the visualisation log of this run is open (the switch on and the log started).
bool visualisation_log_open(const int32_t* iw, const int32_t* ipdms);
// The bodies' states after step m (time step dt [T]) to the log, stamped with t = m dt.
void send_visualisation_step(int32_t* iw, const int32_t* ipdms, double dt, double t,
                             int32_t lpu, int32_t& ierr);
// When in a step VORK_HLA_UPDATES runs.
enum HlaUpdateMode : int32_t {
  kHlaBeforeStep = 1,  // the commands in, from step 2 on
  kHlaAfterStep = 2,   // the states out and the time advance
};
// The federation exchange of step m (time step dt [T]) in the HlaUpdateMode `mode`, stamped with
// the step's end time m dt. Nothing while no federate has joined.
void VORK_HLA_UPDATES(int32_t m, double dt, int32_t* iw, const int32_t* ipdms, int32_t k,
                      int32_t mode, int32_t lpu, int32_t& ierr);

}  // namespace vork
