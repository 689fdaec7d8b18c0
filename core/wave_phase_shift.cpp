#include "core/wave_phase_shift.h"

#include <algorithm>
#include <cmath>

#include "core/geometry.h"
#include "core/wave_number.h"

namespace vork {

namespace {

// Directions taken together: the wave number of a frequency is found once for all of them (it
// does not depend on the direction), where a direction at a time found it again for each.
constexpr int32_t kDirectionBlock = 64;

}  // namespace

void SHIFT_TRF_PHASE_TO_POINT(float g, float depth, float x, float y, int32_t nf, int32_t nd,
                              const float* dir, float* h, const float* frec2, int32_t lupr) {
  double dist[kDirectionBlock];   // x cos dir_j + y sin dir_j [L]
  int32_t moved[kDirectionBlock];  // the directions of the block whose distance is not 0
  for (int32_t j0 = 0; j0 < nd; j0 += kDirectionBlock) {
    const int32_t j1 = std::min(nd, j0 + kDirectionBlock);
    int32_t n = 0;
    for (int32_t j = j0; j < j1; ++j) {
      const double d = x * std::cos(dir[j]) + y * std::sin(dir[j]);
      if (d == 0.0) continue;
      dist[n] = d;
      moved[n++] = j;
    }
    if (n == 0) continue;
    for (int32_t i = 0; i < nf; ++i) {
      const float w = frec2[1] + static_cast<float>(i) * frec2[0];
      const double k = WAVNUM(kPi, w, g, depth, lupr);
      for (int32_t m = 0; m < n; ++m) {
        const double th = -k * dist[m];
        const double c = std::cos(th), s = std::sin(th);
        float* z = h + 2 * (i * nd + moved[m]);
        const double re = z[0], im = z[1];
        z[0] = static_cast<float>(re * c - im * s);
        z[1] = static_cast<float>(re * s + im * c);
      }
    }
  }
}

}  // namespace vork
