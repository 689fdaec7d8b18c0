// WAVNUM: deep-water wave number, or Newton iteration on the finite-depth dispersion relation.
#include "frame/core/wave_number.h"

#include <cmath>

#include "frame/core/trace.h"

namespace vork {

float WAVNUM(float pi, float w, float g, float h, int32_t lpu) {
  if (w == 0.0f) return 0.0f;
  const float k0 = w * w / g;
  // When the deep-water wavelength is under 0.3 of the depth, k0 * h exceeds 20 and tanh rounds to
  // 1, so k0 already solves the relation.
  if ((2.0f * pi / k0) / h < 0.3f) return k0;
  float k = k0;
  float kn = k0;
  constexpr int32_t kMaxSteps = 25;
  for (int32_t it = 1; it <= kMaxSteps; ++it) {
    const float kh = k * h;
    const float t = kh >= 160.0f ? 1.0f : std::tanh(kh);
    // Newton step on k - k0 / tanh(k h), whose derivative is the denominator.
    kn = k - (k - k0 / t) / (1.0f + (1.0f - t * t) * k0 * h / (t * t));
    if (std::fabs((kn - k) / k) < 1e-4f) return kn;
    k = kn;
  }
  int32_t ierr = 1;
  LIB_TRACE_ERROR_RETURN("WAVNUM", 1, lpu, ierr);
  DUMP_REAL("W", w, lpu, ierr);
  DUMP_REAL("H", h, lpu, ierr);
  DUMP_INT("IIT", kMaxSteps, lpu, ierr);
  DUMP_REAL("WN2", kn, lpu, ierr);
  // Zero also marks failure to converge, after the trace.
  return 0.0f;
}

}  // namespace vork
