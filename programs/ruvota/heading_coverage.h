// Before the time loop: the heading lists over which the run interpolates a body's pregenerated
// wave forces must hold the body's start heading on both sides, so that the first turn of the
// body either way finds two headings around it. A list that does not (the wave meets the body
// at directions its transfer-function table does not hold: a table without symmetry over part
// of the turn, a gap) is refused here, with the body, its start heading, the list's headings
// and the table's range, rather than at the step where the body first turns.
#pragma once

#include <cstdint>

namespace vork {

// Whether a list of n headings `heads` [rad] (ascending) holds the start heading `yaw` [rad]:
// strictly between its ends, after the turns of 2 pi that bring the yaw towards them (the
// interpolation needs a heading on either side, and the yaw leaves its start at once); a list of
// one heading holds the headings within 0.05 rad of it, or every heading when `one_holds_all`
// (the list of a drift, QTF or drift-damping table of one direction, which holds for every
// direction of the waves relative to the body).
bool heading_list_holds_start(float yaw, int32_t n, const float* heads, bool one_holds_all);

// Every body and every heading list the run interpolates over (first-order force and motion,
// drift force of the wind sea and the swell, QTF force, second-model drift damping, as their
// method words select). False after one message per refused list on the print unit lpu.
bool heading_lists_cover_start(int32_t* ws, const int32_t* ipdms, int32_t lpu);

}  // namespace vork
