// The slender systems of the time-domain federate (positioning items, couplings, distributed-
// element groups, general-line systems): what it registers and the state it keeps for the run;
// and the positioning elements another federate commands as one-axis actuators.
//
// A slender object is drawn as the visualisation draws it (cosim/visualisation_model.h), with
// the differences of the time-domain federate: catenary lines that keep a line profile are
// drawn along it, element by element; a simple wire or lift line with a free end is sent with
// zero nodes and results; the external coupling shows its own diameter and stiffness.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cosim/kav_object_model.h"

namespace vork {

class FederateModel;

// One registered slender object: its kind and numbers in the object tables (positioning
// (body, item), coupling (k), distributed group (body, group), general-line system (s); the
// numbers of cosim/visualisation_federate.h's VisSlenderKind), its handle and counts.
struct SlenderObject {
  int32_t kind = 0;
  int32_t a = 0, b = 1;
  int32_t handle = -1;
  SlenderCounts counts;
};

// The federate's slender state for the run: the objects in registration order, the largest
// counts over them, and the attribute arrays sized by those counts once, at the start values.
struct FederateSlender {
  std::vector<SlenderObject> objects;
  int32_t max_lines = 0, max_segments = 0, max_elements = 0, max_nodes = 0;
  std::vector<double> nodes, results, diameters, capacities;
  std::vector<int32_t> node_element, element_segment, element_line;
  void raise(const SlenderCounts& c);
};
FederateSlender& federate_slender();

// The counts of a catenary line: a line of kind 3 or without a stored profile is one element
// between its anchor and its fairlead; a line with its profile stored (`profiles` present and
// the line's profile switch 1) has the profile's elements in its segments. kint: the line's
// integer record.
CatenaryLineCounts catenary_line_counts(const int32_t* kint, bool profiles);

// A positioning element that another federate commands (a one-axis actuator): its body and
// element, its identifier, the force flag (1: the command and the feedback are forces, sent
// in N), its control values e1 .. e10 (e4 the second feedback at the start, e5 .. e9 the
// limits, e10 / e8 the second feedback in the run [F when force flag 1]) and the value the
// element follows, which the command sets and the first feedback returns.
struct PositioningActuator {
  int32_t body = 0, element = 0;
  std::string name;
  int32_t force_flag = 0;
  float* control = nullptr;  // e1 .. e10
  float* command = nullptr;
};
// The commanded positioning elements of the system, in body and element order. The system
// description reader of this build stores no control data of positioning elements, so the list
// stays empty in a run until it does.
struct PositioningControls {
  std::vector<PositioningActuator> actuators;
};
PositioningControls& positioning_controls();

}  // namespace vork
