// Elimination of degrees of freedom: for each body the rigid-body degrees of freedom (1 surge,
// 2 sway, 3 heave, 4 roll, 5 pitch, 6 yaw) that the static and dynamic calculations hold fixed.
//
// The eliminated-DOF list is array 81, 7 words per body: word 1 the count n, words 2 to 7 the
// eliminated degrees of freedom in the order given. A small-volume body (type 3) always has the
// rotations 4, 5 and 6 as its first three entries, put there by the system reader; they are
// fixed, and only the translations 1 to 3 can be added to them. Bodies whose motion is input
// (type 4) are not offered.
#pragma once

#include <cstdint>

#include "dynamics/static_analysis.h"

namespace vork {

// nbdy bodies with their key records (nikbdy words each) in ikbdy; elidof array 81
// (kBodyEliminationWords per body), edited in
// place. Interactively each body is offered and its new list asked; in a batch run
// (MODIFY_DOF) the one degree of freedom of the command's body is added (eliminate flag) or
// removed. A batch request that names a fixed rotation of a type-3 body, one that would exceed
// six entries, or a list that already holds a degree of freedom twice is refused: IERR -1.
// Every change is reported on the print unit. IERR -1 with the trace "ELIDOF" and the label of
// the failing step (1100, 1200, 1600).
void ELIDOF(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* elidof,
            DialogueArgs& dialogue, int32_t iterm, int32_t lpu, int32_t& ierr);

}  // namespace vork
