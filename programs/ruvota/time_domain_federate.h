// The time-domain program as a member of a co-simulation federation: the start-up before the
// first step (join, handles, publication and subscription, registration of the exported and
// controlled model items, their start values and the ownership of what the other federates
// write, the discovery of the simulation manager and of bodies moved elsewhere), and the
// exchange before and after every step. The federate's state lives for the run: the handle
// tables, through which the force models send their exported objects, the force factor, and the
// advance time of the last step.
//
// Model items the federate does not carry in this build (exported slender structures, waves,
// DP reference points and commanded forces, connection points and line ends, positioning
// actuators, the pipe route, foreign external forces, user libraries taking part in the
// federation) make the start-up refuse with one line naming them, before anything is joined.
#pragma once

#include <cstdint>
#include <vector>

#include "cosim/kav_object_model.h"

namespace vork {

struct TimeDomainFederate {
  bool joined = false;         // the start-up got as far as the join
  bool full = false;           // stage word 1
  bool logging = false;        // the host named a log file ("file://")
  float force_factor = 1.0f;   // 1000 for Mg, 1 for kg: N per force unit of the run
  float reference_modulus = 7.0e10f;  // drawn diameters of stiffness-only segments [F/L**2]
  double join_time = 0;        // the run's time step [T]
  double advance_time = 0;     // time of the last step, requested from the federation [T]
  KavHandles handles;
  KavObjectTables tables;
  // Position (6) and velocity (6) of every coupling point under the federation's control, as
  // last received [L], [L/T].
  std::vector<double> point_motion;
};

TimeDomainFederate& time_domain_federate();

// The simulation manager's stop request, polled after every step: true when it asks the run to
// stop. A failing read writes the bridge's texts, sets IERR -1 and answers false.
bool hla_stop_requested(int32_t lpu, int32_t& ierr);

// The steps of the exchange (IERR 0 or -1 with the bridge's texts written).
class FederateModel;
void UPD_HLA_WINCH_CONTROL(const FederateModel& m, int32_t lpu, int32_t& ierr);
void UPD_HLA_CONNECTIONS(const FederateModel& m, int32_t lpu, int32_t& ierr);
void HLA_EXCHANGE_BODY_STATES(const FederateModel& m, double dt, int32_t lpu, int32_t& ierr);

}  // namespace vork
