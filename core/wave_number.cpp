// WAVNUM: deep-water wave number, or Newton iteration on the finite-depth dispersion relation.
#include "core/wave_number.h"

#include <cmath>

#include "core/trace.h"

namespace vork {

namespace {

// Deep water: the deep-water wave length 2 pi / k0 [L] over the depth [L] below this ratio
// (k0 h above about 20.9) gives k0 itself.
constexpr float kDeepWaterRatio = 0.3f;
// tanh(k h) is taken as exactly 1 from this k h [-] on.
constexpr float kTanhOneFrom = 160.0f;
// Newton steps at most, and the relative change of k [-] at which they stop.
constexpr int32_t kMaxSteps = 25;
constexpr float kRelativeChange = 1e-4f;

}  // namespace

float WAVNUM(float pi, float w, float g, float h, int32_t lpu) {
  if (w == 0.0f) return 0.0f;
  const float k0 = w * w / g;  // deep-water wave number [1/L]
  if ((2.0f * pi / k0) / h < kDeepWaterRatio) return k0;
  float k = k0;
  float kn = k0;
  for (int32_t it = 1; it <= kMaxSteps; ++it) {
    const float kh = k * h;
    const float t = kh >= kTanhOneFrom ? 1.0f : std::tanh(kh);
    kn = k - (k - k0 / t) / (1.0f + (1.0f - t * t) * k0 * h / (t * t));
    if (std::fabs((kn - k) / k) < kRelativeChange) return kn;
    k = kn;
  }
  int32_t ierr = 1;
  LIB_TRACE_ERROR_RETURN("WAVNUM", 1, lpu, ierr);
  DUMP_REAL("W", w, lpu, ierr);
  DUMP_REAL("H", h, lpu, ierr);
  DUMP_INT("IIT", kMaxSteps, lpu, ierr);
  DUMP_REAL("WN2", kn, lpu, ierr);
  return 0.0f;
}

}  // namespace vork
