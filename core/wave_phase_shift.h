// The phase shift of a table of wave components from the reference point to another horizontal
// point, shared by the wave pregeneration of the time-domain program and the wave elevation of
// the output program's snapshots.
#pragma once

#include <cstdint>

namespace vork {

// Moves the ND x NF complex table h (direction fastest) from the reference point to (x, y):
// h(j, i) times exp(-i k (x cos dir_j + y sin dir_j)), k the wave number of frequency
// i = frec2[1] + (i - 1) frec2[0] [rad/T] for the depth [L] and gravity g [L/T**2]. A second call
// with (-x, -y) restores the table (to rounding).
void SHIFT_TRF_PHASE_TO_POINT(float g, float depth, float x, float y, int32_t nf, int32_t nd,
                              const float* dir, float* h, const float* frec2, int32_t lupr);

}  // namespace vork
