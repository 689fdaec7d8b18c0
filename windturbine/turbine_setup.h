// The set-up of one wind turbine and its result file "WindTurbineResults.txt".
//
// The turbine's body is the rotor; it hangs on a second body, the nacelle, through two
// docking-cone couplings (the rotor bearing). The set-up reads the regulator configuration file
// and sets up the controller, lays out the blade elements and reads their airfoil library,
// checks the model's shape and opens the result file with its two heading lines. The module
// holds one turbine: its store is released before every set-up, and a set-up for a second
// turbine body while one is held is refused.
//
// Callers: the static program after a system or initial condition is read (controller step
// 0.2), and the time-domain preparation, once per turbine body before the time loop, with the
// simulation time step:
//   init_vork_witurb(GET_INSTALL_PARAM(kWindTurbineResultParam), dt, turbine ints, turbine
//                    reals, regulator name, aerodynamic file name, body, ws, ipdms, lpu, ierr);
// and, before a new system is read, DEALLOC_BEM_VARIABLES (windturbine/bem_store.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

// unit: the unit of the turbine's files (installation parameter 74); dt: the controller step;
// ints, reals: the turbine's records in arrays 166 and 167; ws, ipdms: the work space and the
// data-base slots (the key data, the constants, the body and coupling records). IERR 0; -1 when
// the controller, the blades or the model check failed; -2 when the result file cannot be
// opened.
void init_vork_witurb(int32_t unit, double dt, const int32_t* ints, const float* reals,
                      FCStr regulator_file, FCStr aero_file, int32_t ibody, const int32_t* ws,
                      const int32_t* ipdms, int32_t lpu, int32_t& ierr);

// The model check: exactly two docking cones at body ibody, both to the same other body. ikey
// the key data, bodies the body key records (array 20), couplings the coupling records (array
// 53), of the record lengths given. IERR -1 with its message when the shape is wrong.
void check_vork2_wtmodel(int32_t ibody, const int32_t* ikey, const int32_t* bodies,
                         const int32_t* couplings, int32_t body_words, int32_t coupling_words,
                         int32_t lpu, int32_t& ierr);

// The two heading lines of the result file.
std::string turbine_results_heading(int32_t line);

}  // namespace vork
