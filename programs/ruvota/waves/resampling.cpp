#include "programs/ruvota/waves/resampling.h"

#include <algorithm>
#include <cmath>

namespace vork {

void RESAMPLE_LINEAR(const float* x, float dtin, int32_t nin, float dtout, int32_t nmax, float* y,
                     int32_t& nout) {
  nout = 0;
  if (nin >= 1 && nmax >= 1 && dtin > 0.0f && dtout > 0.0f) {
    const double span = (static_cast<double>(nin) - 1.0) * dtin / dtout + 1.0;
    nout = static_cast<int32_t>(std::min<double>(std::trunc(span), nmax));
  }
  if (nout >= 1) {
    const double r = static_cast<double>(dtout) / dtin;
    y[0] = x[0];
    for (int32_t i = 1; i < nout; ++i) {
      const double t = 1.0 + i * r;
      // A position at or (by rounding) beyond the last sample takes it: the interval used below
      // starts at most at sample nin - 1, so that sample k + 1 exists.
      if (t >= nin) {
        y[i] = x[nin - 1];
        continue;
      }
      const int32_t k = static_cast<int32_t>(t);
      y[i] = static_cast<float>(x[k - 1] + (static_cast<double>(x[k]) - x[k - 1]) * (t - k));
    }
  }
  for (int32_t i = std::max(nout, 0); i < nmax; ++i) y[i] = 0.0f;
}

}  // namespace vork
