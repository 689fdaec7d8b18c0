// The start-up of the time-domain federate as a sequence of steps over the model, and the calls
// each step makes on the federation. The steps of the common objects (bodies, coupling-point
// actuators, exported forces, controllable connections) stand in time_domain_federate.cpp; the
// objects of each further kind register, start and are found in their own file, through the
// hooks declared below, in the order the federation expects:
//
//   registration: bodies, reference points, coupling-point actuators, positioning actuators,
//     exported forces, user libraries (call 1), slender systems, waves, controllable
//     connections, connection points and line ends, commanded forces, pipe route;
//   start values: the same order, except that the commanded forces follow the controllable
//     connections (user libraries call 2);
//   discovery: foreign external forces, simulation manager, driven bodies, user libraries
//     (call 3).
//
// Every call answers false after a failure, when IERR is -1 and the message is written (the
// bridge's two texts, or the start-up's own line).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cosim/kav_federation.h"
#include "cosim/kav_object_model.h"
#include "cosim/visualisation_federate.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "programs/ruvota/federate/time_domain_federate_model.h"

namespace vork {

class FederateStartUp {
 public:
  FederateStartUp(int32_t* iw, const int32_t* ipdms, int32_t lpu, int32_t& ierr);

  // The steps of SETUP_HLA_FEDERATE.
  bool check_mass_unit();
  bool join();
  bool handles();
  bool publish_and_subscribe();
  bool allocate();
  bool register_objects();
  bool start_values();
  bool discover();

  // The failure path of a bridge call: the bridge's two texts, IERR -1, the trace.
  bool fail();
  // The same without the bridge's texts (the caller wrote its own line).
  bool fail_plain();

  FederateModel& model() { return m_; }
  TimeDomainFederate& federate() { return f_; }
  KavFederation& federation() { return fed_; }
  int32_t unit() const { return lpu_; }
  bool full() const { return f_.full; }
  // The system as the visualisation draws it (its slender structures as nodes, elements,
  // segments and lines, its wave fields), built from the work space at the first call: the
  // slender and wave objects of the federate share these drawings.
  const VisualisationModel& drawn_model();

  // One object of class c named `name` (trimmed), its attributes announced with the class's
  // fixed counts, or with the `n` counts given (classes whose counts vary per object).
  bool reg(KavClass c, const std::string& name, int32_t& entry);
  bool reg(KavClass c, const std::string& name, const int32_t* counts, int32_t n, int32_t& entry);
  // Attribute a of class c of object o.
  bool upd(int32_t o, KavClass c, int32_t a, const double* v, int32_t n);
  bool updf(int32_t o, KavClass c, int32_t a, const float* v, int32_t n);
  bool updi(int32_t o, KavClass c, int32_t a, const int32_t* v, int32_t n);
  bool updc(int32_t o, KavClass c, int32_t a, const std::string& text);
  bool send(int32_t o);
  bool divest(int32_t o, KavClass c, int32_t a);
  bool acquire(int32_t o, KavClass c, int32_t a);
  bool sync(KavSyncPoint p);
  // Six finite values of a foreign object's attribute; false (without the failure path) when
  // the federation holds none that fit.
  bool read6(int32_t o, KavClass c, int32_t a, double* v);
  // The start values of a one-axis actuator (description blank), then `value` divested.
  bool actuator(int32_t o, double value, double feedback1, double feedback2,
                const double* limits, const int32_t* info);

 private:
  bool force_start_values(int32_t pass, int32_t ib);

  FederateModel m_;
  std::unique_ptr<VisualisationModel> drawn_;
  TimeDomainFederate& f_;
  KavFederation& fed_;
  int32_t lpu_;
  int32_t& ierr_;
};

// A character attribute: the text up to its last non-blank character, NUL filled to `n`.
std::string kav_nul_field(const std::string& text, size_t n);
// The text without its trailing blanks.
std::string kav_trimmed(std::string s);

// The objects of DP reference points, connection points, connectable line ends, commanded
// forces and the active pipe route, and the foreign external forces (federate_connections.cpp).
bool register_reference_points(FederateStartUp& s);
bool reference_point_start_values(FederateStartUp& s);
bool register_connection_objects(FederateStartUp& s);  // connection points .. pipe route
bool connection_start_values(FederateStartUp& s);      // commanded forces .. pipe route
bool discover_foreign_forces(FederateStartUp& s);

// The actuators and slender systems of positioning elements, and the slender systems of
// couplings, distributed-element groups and general-line systems (federate_slender.cpp).
bool register_positioning_actuators(FederateStartUp& s);
bool positioning_actuator_start_values(FederateStartUp& s);
bool register_slender_objects(FederateStartUp& s);
bool slender_start_values(FederateStartUp& s);

// The wave objects (incident, diffracted, long-crested) and the calls of the user force
// libraries that take part in the federation (federate_waves.cpp); `stage` 1 registration,
// 2 start values, 3 discovery.
bool register_wave_objects(FederateStartUp& s);
bool wave_start_values(FederateStartUp& s);
bool user_library_calls(FederateStartUp& s, int32_t stage);

// A wave export the federate's objects cannot carry (regular waves), as words for the refusal;
// empty when there is none.
std::string unsupported_wave_item(const FederateModel& m);

}  // namespace vork
