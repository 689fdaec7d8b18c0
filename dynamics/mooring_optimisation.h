// Mooring system optimisation of the static program (menu item "Mooring system optimization",
// EQUILI mode 3): for each chosen body the horizontal tensions of its mooring lines are
// redistributed so that their resultant in surge, sway and yaw balances the rest of the body's
// static force, each line changing as little as its spare capacity allows (the weighted least
// squares of the thrust allocation, ALLOCA, with the lines as its columns); a line whose share
// comes out negative is dropped and the rest allocated again. The tensions found are then reached
// by ADJELM (lines/element_adjustment.h): anchors moved (types 1 and 3) or winches run (types 4
// to 6), one row per line in the table this routine heads. The body is held level (roll and
// pitch zero) for the optimisation and its angles restored afterwards.
//
// Records read (work-space element pointers in IPDMS, word numbers from 1):
//   20  body key record: word 71 the element count n, the element integer and real record
//       starts at IKEY(25)+1.. and IKEY(25)+IKEY(45)+1..
//   41  element integer record: word 1 type, word 6 method (4 = docking cone, type 1)
//   42  element real record: 2 breaking strength [F], 4 present tension [F], 6 line angle at
//       the fairlead below the horizontal [rad], 9-11 fairlead (body axes) [L], 12-14 anchor
//       (global) [L]
//   661 STATE: 1, 2 position [L], 4-6 roll, pitch, yaw [rad]
//   672 the optimisation scratch, 15 LD singles, LD = IKEY(45) (below)
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"

namespace vork {

// Words of the optimisation scratch (array 672) for leading dimension ld, from 1.
inline int64_t optimisation_matrix_word(int32_t) { return 1; }      // A, 3 x ld by columns
inline int64_t optimisation_weight_word(int32_t ld) { return 3 * int64_t{ld} + 1; }   // w
inline int64_t optimisation_present_word(int32_t ld) { return 4 * int64_t{ld} + 1; }  // H
inline int64_t optimisation_result_word(int32_t ld) { return 5 * int64_t{ld} + 1; }   // f
inline int64_t optimisation_work_word(int32_t ld) { return 6 * int64_t{ld} + 1; }  // 3 x (ld x 3)
inline constexpr int32_t kOptimisationScratchPerElement = 15;

// A positioning element takes part in the optimisation unless it is a fender (type 2), a bumper
// (type 7) or a docking cone (type 1 of method 4).
bool adjustable_element(const int32_t* element_int_record);

// OPTINI: for one body of n elements (leading dimension ld), the line geometry, present
// horizontal tensions and weights of its adjustable elements (adjust[k-1] 1).
//   A column k (3 x ld, by columns) = (h_k, l_k, x_f l_k - y_f h_k): the unit horizontal
//     direction from fairlead to anchor in body axes and its yaw moment about the body origin;
//     zero for a practically vertical line (|z_f - z_a| more than 100 times the horizontal
//     distance).
//   h[k-1] = cos(angle) x tension (real words 6 and 4).
//   w[k-1] = sqrt(2) (g - H_k), at least 0, with g one third of the breaking strength (real word
//     2) or, when that is not positive, asked: "Weight factor, element" and k (I3, columns
//     34-36), default 3000.0, range 0 to 100000.
// state is the body's 12-word STATE slot (yaw from word 6; roll and pitch are taken as they
// stand, zero during the optimisation). Elements not adjustable keep zero columns and weights;
// h is not written for them. A failed question: IERR -1, trace "OPTINI" 500.
void OPTINI(const int32_t* adjust, const float* relm, const int32_t* real_starts, int32_t n,
            int32_t ld, const double* state, float* a, float* w, float* h, DialogueArgs& dialogue,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// The allocation of one body's horizontal tensions on its scratch (A, w, H as OPTINI left them,
// leading dimension ld): f = H + W A^T (A W A^T)^-1 (D - A H) (ALLOCA with every DOF), so that
// A f = demand with the least weighted squared change; every adjustable line whose share comes
// out negative gets weight and start value 0 and the allocation is repeated, so that it ends at
// f = 0. Elements not adjustable get weight and start value 0 first. When the lines left cannot
// act in surge, sway and yaw together (A W A^T singular relative to its diagonal, as when every
// line has lost its weight), a two-line message and IERR -1: no tensions of arbitrary size.
void allocate_horizontal_tensions(const int32_t* adjust, int32_t n, int32_t ld, float* scratch,
                                  const float* demand, int32_t lpu, int32_t& ierr);

// ADMOPT: the optimisation over the work space (the static force sum bound, as EQUILI leaves
// it after its preparation, and the static positions in the state). ikey the key data (array
// 11), ikbdy and nikbdy the body key records (array 20) and their length, state array 661,
// scratch array 672 (at least 15 IKEY(45) singles). Interactive (BatchModeFlag clear): every body
// with elements is offered with "Optimize mooring system of <id> ?" (default no) before anything
// is computed; in batch nothing is asked and nothing optimised. For each chosen body with an
// adjustable element: the demand D = -(sum Fx, sum Fy, sum Mz) of its static force sum without
// its positioning forces (FORESS mode 3), OPTINI, ALLOCA with every DOF, the lines of negative
// share dropped (weight and present tension 0) and ALLOCA again until none is negative, the
// table heading (print unit; also lut when ibatch is 0), ADJELM, the pause (interactive), and
// roll and pitch restored. ibatch: the run's batch indicator (0 interactive) for the terminal
// copies. Failure: IERR -1, trace "ADMOPT" with the last checkpoint label (0 before the
// transforms, 700 after them, 600 once general lines are solved), two empty lines on lut and,
// interactive, "*** ERROR during mooring system optimization ***"; bodies already optimised
// keep their corrections and every chosen body its angles.
void ADMOPT(int32_t* ws, int32_t* ipdms, const int32_t* ikey, int32_t nbody, int32_t* ikbdy,
            int32_t nikbdy, double* state, float* scratch, DialogueArgs& dialogue, int32_t ibatch,
            int32_t lut, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
