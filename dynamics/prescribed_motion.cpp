// The kept motion series of the bodies moved as given: see prescribed_motion.h.
#include "dynamics/prescribed_motion.h"

#include <algorithm>
#include <cmath>

#include "core/interpolation.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The rows of the motion's interpolating polynomial.
constexpr int32_t kStencilRows = kLagrangeRows;

}  // namespace

PrescribedMotionSeries& prescribed_motion_series() { return rt().state<PrescribedMotionSeries>(); }

void reset_prescribed_motions(int32_t nbody, double dtsim) {
  PrescribedMotionSeries& s = prescribed_motion_series();
  s.dt = dtsim;
  // Replacing the whole list drops the rows of an earlier run; a negative nbody gives an empty
  // list.
  s.rows.assign(static_cast<size_t>(std::max(nbody, 0)), {});
}

void keep_prescribed_motion(int32_t ib, const float* columns, int64_t stride, int32_t count) {
  PrescribedMotionSeries& s = prescribed_motion_series();
  // Bodies beyond the count given to reset_prescribed_motions are ignored silently, so the reset
  // has to come first.
  if (ib < 1 || static_cast<size_t>(ib) > s.rows.size()) return;
  std::vector<float>& rows = s.rows[ib - 1];
  // A count of zero or less leaves the body without rows, and prescribed_motion_at then returns
  // false.
  rows.assign(static_cast<size_t>(std::max(count, 0)) * 6, 0.0f);
  for (int32_t i = 0; i < count; ++i)
    for (int32_t c = 0; c < 6; ++c) rows[6 * static_cast<size_t>(i) + c] = columns[c * stride + i];
}

bool prescribed_motion_at(int32_t ib, double t, double* position, double* velocity,
                          double* acceleration) {
  const PrescribedMotionSeries& s = prescribed_motion_series();
  // Written as a negation, the step test also turns away NaN; the outputs stay untouched on every
  // false return.
  if (ib < 1 || static_cast<size_t>(ib) > s.rows.size() || !(s.dt > 0)) return false;
  const std::vector<float>& rows = s.rows[ib - 1];
  const int32_t count = static_cast<int32_t>(rows.size() / 6);
  if (count < 2) return false;
  const int32_t n = std::min(count, kStencilRows);
  const double u = t / s.dt;
  const int32_t nearest = static_cast<int32_t>(std::lround(u));
  // The clamp keeps the window inside the series: with 100 rows and five in the window, u = 50.3
  // starts at row 48, u = 0.4 at 0 and u = 98.8 at 95.
  const int32_t first = std::clamp(nearest - kStencilRows / 2, 0, count - n);
  double w[3][kStencilRows];
  lagrange_weights(n, u - first, w[0], w[1], w[2]);
  for (int32_t c = 0; c < 6; ++c) {
    double x = 0, v = 0, a = 0;
    for (int32_t k = 0; k < n; ++k) {
      const double r = rows[6 * static_cast<size_t>(first + k) + c];
      x += w[0][k] * r;
      v += w[1][k] * r;
      a += w[2][k] * r;
    }
    position[c] = x;
    // The weights differentiate by row number, hence the division: 0.2 per row at a step of 0.5 is
    // a velocity of 0.4.
    velocity[c] = v / s.dt;
    acceleration[c] = a / (s.dt * s.dt);
  }
  return true;
}

}  // namespace vork
