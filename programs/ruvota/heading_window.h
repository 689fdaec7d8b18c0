// The tabulated wave headings for which a pregenerated wave-force series is generated: those of
// a transfer-function table that lie in a window around the wave direction, with one neighbour
// on either side, as body headings.
#pragma once

#include <cstdint>

namespace vork {

// n tabulated directions `dirs` (radians relative to the body, increasing), the body heading,
// the window half-width and the wave direction (radians). `list` receives the body headings at
// which a tabulated direction meets the wave, ascending, within [first, first + 2 pi), no two
// within 0.05 rad, and at most `capacity` of them; `count` their number.
void SELECT_DIRECTIONS_IN_WINDOW(int32_t n, const float* dirs, float heading, float half_width,
                                 float wave_direction, int32_t capacity, int32_t& count,
                                 float* list);

}  // namespace vork
