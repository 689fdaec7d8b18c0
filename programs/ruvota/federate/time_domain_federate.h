// The time-domain program as a member of a co-simulation federation: the start-up before the
// first step (join, handles, publication and subscription, registration of the exported and
// controlled model items, their start values and the ownership of what the other federates
// write, the discovery of the simulation manager and of bodies moved elsewhere), and the
// exchange before and after every step. The federate's state lives for the run: the handle
// tables, through which the force models send their exported objects, the force factor, and the
// advance time of the last step.
//
// A system whose wave export the objects cannot carry (regular waves) is refused with one line
// before anything is joined.
#pragma once

#include <cstdint>
#include <vector>

#include "cosim/kav_object_model.h"
#include "platform/process/runtime.h"

namespace vork {

class KavFederation;

// The objects the exchange around every step goes through, listed once at the end of the
// start-up, so that a step neither searches the tables nor allocates.
struct HlaStepLists {
  struct Item {
    int32_t index;   // the model item, from 1 (coupling point or body)
    int32_t object;  // its object
    int32_t word = 0;  // tensioners: the block's first word in the coupling-point reals
  };
  bool prepared = false;
  bool hla = false;               // the system's HLA switch
  bool bodies_exchanged = false;  // no FEM-coupled bodies: the body states go out after a step
  bool positioning = false;       // positioning elements with objects
  bool couplings = false;         // the system has couplings (line ends to hook and unhook)
  bool pipe_route = false;
  bool diffracted_waves = false;  // the system exports diffracted waves
  // The run's federation as kav_federation_in_use() keeps it, so that a step does not look it up.
  KavFederation* const* federation = nullptr;
  std::vector<Item> tensioners, connections, driven_bodies, published_bodies;
};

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
  // The dInfo sums (force [N], moment [N L]) of the exported thrusters of every body, the start
  // values of the body's commanded force.
  static constexpr int32_t kThrusterSumWords = 2;
  std::vector<double> thruster_sums;
  double* body_thruster_sums(int32_t ib) {
    return thruster_sums.data() + kThrusterSumWords * static_cast<int64_t>(ib - 1);
  }
  HlaStepLists step;
};

// Inline: the exchange around every step looks the federate up.
inline TimeDomainFederate& time_domain_federate() { return rt().state<TimeDomainFederate>(); }

// The simulation manager's stop request, polled after every step: true when it asks the run to
// stop. A failing read writes the bridge's texts, sets IERR -1 and answers false.
bool hla_stop_requested(int32_t lpu, int32_t& ierr);

// Lists the objects of the exchange from the tables (the step lists above). The start-up does it
// at its end; the exchange does it at its first step when nothing did.
void prepare_hla_step_lists(int32_t* iw, const int32_t* ipdms);

// The steps of the exchange (IERR 0 or -1 with the bridge's texts written).
class FederateModel;
void UPD_HLA_WINCH_CONTROL(const FederateModel& m, int32_t lpu, int32_t& ierr);
void UPD_HLA_CONNECTIONS(const FederateModel& m, int32_t lpu, int32_t& ierr);
void HLA_EXCHANGE_BODY_STATES(const FederateModel& m, double dt, int32_t lpu, int32_t& ierr);
void UPD_HLA_POSI_CONTROL(const FederateModel& m, int32_t lpu, int32_t& ierr);   // federate_slender.cpp
void UPD_HLA_LINE_ENDS(const FederateModel& m, int32_t lpu, int32_t& ierr);      // federate_connections.cpp
void UPD_HLA_PIPE_ROUTE(const FederateModel& m, int32_t lpu, int32_t& ierr);     // federate_connections.cpp
// The diffracted-wave objects after step at time row k of the result storage (federate_waves.cpp).
void UPD_HLA_DIFFWAVE(const FederateModel& m, int32_t k, int32_t lpu, int32_t& ierr);
// Whether the system exports diffracted waves (its export arrays are present).
bool diffracted_wave_export(const FederateModel& m);

// One-axis actuator o under the federation's control (item `number`): its commanded value in,
// `*command` times `scale` in the federation's unit; a value that is not one finite number is
// refused with a warning naming `what` and `number`, and *command keeps its value, as it does
// when nothing new came. Then the two feedback values out and the object sent. false: a call
// failed (the bridge's texts written, IERR -1).
bool one_axis_exchange(KavFederation& fed, const KavHandles& h, int32_t o, float* command,
                       double scale, const double* feedback, const char* what, int32_t number,
                       int32_t lpu, int32_t& ierr);
// The bridge's two texts on the unit (error text of `width` characters), trimmed.
void federation_texts(int32_t lpu, int32_t width);
// The bridge's two texts on the unit (error text of 100 characters), IERR -1.
void federation_call_failed(int32_t lpu, int32_t& ierr);

}  // namespace vork
