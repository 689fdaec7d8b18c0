// The system in the work space as the visualisation federate draws it: bodies with their states,
// the specified forces, thrusters and external forces, and every slender structure (positioning
// items, couplings, distributed-element groups, general-line systems) turned into nodes,
// elements, segments and lines after the last force calculation.
#pragma once

#include <cstdint>

#include "cosim/visualisation_federate.h"

namespace vork {

// Fills `m` from the work space ws (array table ipdms) of the static (module 2) or time-domain
// (module 3) program; the caller sets the file-name parts, join time, batch flag and time.
void build_visualisation_model(int32_t* ws, const int32_t* ipdms, int32_t module,
                               VisualisationModel& m);

// The user library of an external force with hlainit_ called at a federate's object stage:
// gfexfo_ with the force's own arguments, the listed objects' names and the body data.
int32_t call_hlainit_force(int32_t* ws, const int32_t* ipdms, const VisExternalForce& f,
                           int32_t& ierr);

}  // namespace vork
