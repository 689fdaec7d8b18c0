/*
 * Moves the reference point of complex transfer functions by (x, y): each value is multiplied by
 * exp(-i k d), where d is the offset along the wave direction and k the wave number at that
 * frequency.
 */
#include "frame/core/wave_phase_shift.h"

#include <cmath>

#include "frame/core/geometry.h"
#include "frame/core/wave_number.h"

namespace vork {

void SHIFT_TRF_PHASE_TO_POINT(float g, float depth, float x, float y, int32_t nf, int32_t nd,
                              const float* dir, float* h, const float* frec2, int32_t lupr) {
  for (int32_t j = 0; j < nd; ++j) {
    const double d = x * std::cos(dir[j]) + y * std::sin(dir[j]);
    if (d == 0.0) continue;
    for (int32_t i = 0; i < nf; ++i) {
      const float w = frec2[1] + static_cast<float>(i) * frec2[0];
      const double k = WAVNUM(kPi, w, g, depth, lupr);
      const double th = -k * d;
      const double c = std::cos(th), s = std::sin(th);
      // Real and imaginary parts lie in pairs, direction running fastest: nd = 4, i = 2, j = 1
      // starts at h[18].
      float* z = h + 2 * (i * nd + j);
      const double re = z[0], im = z[1];
      z[0] = static_cast<float>(re * c - im * s);
      z[1] = static_cast<float>(re * s + im * c);
    }
  }
}

}  // namespace vork
