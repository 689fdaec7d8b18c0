// LOWPASS2_COEFFS: bilinear transform, with pre-warped cut-off, of the analogue Butterworth
// filter wa^2 / (s^2 + sqrt(2) wa s + wa^2).
#include "core/lowpass.h"

#include <cmath>

#include "core/geometry.h"

namespace vork {

void LOWPASS2_COEFFS(float dt, float tc, int32_t start, float* x, float* y, float* b, float* a) {
  if (start == 0) {
    const float wa = (2.0f / dt) * std::tan(kPi * dt / tc);
    const float c = (wa * dt) * (wa * dt);
    const float e = 4.0f * dt * wa / std::sqrt(2.0f);
    const float d = c + e + 4.0f;
    b[0] = c / d;
    b[1] = 2.0f * c / d;
    b[2] = c / d;
    a[0] = (2.0f * c - 8.0f) / d;
    a[1] = (c - e + 4.0f) / d;
    y[0] = x[0];
    x[1] = x[2] = y[1] = y[2] = x[0];
  }
  const float xp1 = x[1], xp2 = x[2];
  x[2] = x[1];
  x[1] = x[0];
  y[0] = b[0] * x[0] + b[1] * xp1 + b[2] * xp2 - a[0] * y[1] - a[1] * y[2];
  y[2] = y[1];
  y[1] = y[0];
}

}  // namespace vork
