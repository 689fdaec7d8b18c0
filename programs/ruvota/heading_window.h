// The tabulated wave headings for which a pregenerated wave-force series is generated: those of
// a transfer-function table that lie in a window around the wave direction, with one neighbour
// on either side, as body headings.
#pragma once

#include <cstdint>

namespace vork {

// A table whose directions span at least this much covers the whole turn: the system reader
// closes such tables with a direction one turn after the first [rad] (about 314.99 degrees).
// A table of a smaller span covers only its own range, each turn.
inline constexpr float kPeriodicSpan = 5.4976125f;

// n tabulated directions `dirs` (radians relative to the body, increasing, over any one turn:
// 0 to 2 pi, -pi to pi), the body heading, the window half-width and the wave direction
// (radians). `list` receives the body headings at which a tabulated direction meets the wave:
// those inside the window and the nearest one beyond either edge (when within pi/2 of it),
// ascending, on the turn around the body's heading, no two within 0.05 rad, and at most
// `capacity` of them; `count` their number. Consecutive headings of the list always meet the
// wave at directions the table covers between them: a table of a smaller span than
// kPeriodicSpan is never bridged across its ends, and a wave outside its range gives count 0.
void SELECT_DIRECTIONS_IN_WINDOW(int32_t n, const float* dirs, float heading, float half_width,
                                 float wave_direction, int32_t capacity, int32_t& count,
                                 float* list);

}  // namespace vork
