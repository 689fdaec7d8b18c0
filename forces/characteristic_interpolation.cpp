// Three-point quadratic interpolation of line characteristics.
#include "forces/characteristic_interpolation.h"

#include "frame/core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// The line through (xa, ya) and (xb, yb) at x; ya when the two share an abscissa.
float line_through(float xa, float ya, float xb, float yb, float x) {
  if (xa == xb) return ya;
  return ya + (yb - ya) / (xb - xa) * (x - xa);
}

}  // namespace

void QUAD_INTERP3(int32_t force_quadratic, float x1, float y1, float x2, float y2, float x3,
                  float y3, float x, float& y) {
  const auto piecewise = [&] {
    return x < x2 ? line_through(x1, y1, x2, y2, x) : line_through(x2, y2, x3, y3, x);
  };
  if (x1 == x2 || x2 == x3 || x1 == x3) {
    y = piecewise();
    return;
  }
  // Newton form: p(x) = y1 + d12 (x - x1) + c (x - x1)(x - x2), so p'(x1) = d12 + c (x1 - x2).
  const float d12 = (y2 - y1) / (x2 - x1);
  const float d23 = (y3 - y2) / (x3 - x2);
  const float c = (d23 - d12) / (x3 - x1);
  const float slope1 = d12 + c * (x1 - x2);
  if (slope1 < 0.0f && force_quadratic != kForceQuadratic) {
    y = piecewise();
    return;
  }
  y = y1 + (x - x1) * (d12 + c * (x - x2));
}

void PARINT(float x, int32_t n, const float* xs, const float* ys, float& y, int32_t lpu,
            int32_t& ierr) {
  if (n <= 1) {
    fio::Rec r;
    r.LA("*** ERROR in routine PARINT");
    fio::put(lpu, r);
    r.clear().LA("NLIDAT =").LI(n);
    fio::put(lpu, r);
    ierr = -1;
    TRACE_ERROR_RETURN("PARINT", 10, lpu, ierr);
    return;
  }
  ierr = 0;
  if (n == 2 || x < xs[0]) {
    y = line_through(xs[0], ys[0], xs[1], ys[1], x);
    return;
  }
  if (x == xs[0]) {
    y = ys[0];
    return;
  }
  // The first point at or beyond x; none (x beyond the table, or not a number) extrapolates
  // along the last two points.
  int32_t i = 2;
  while (i <= n && !(x <= xs[i - 1])) ++i;
  if (i > n) {
    y = line_through(xs[n - 2], ys[n - 2], xs[n - 1], ys[n - 1], x);
    return;
  }
  if (i == n) i = n - 1;
  // Points i-1, i, i+1 in 1-based numbering.
  QUAD_INTERP3(kForceQuadratic, xs[i - 2], ys[i - 2], xs[i - 1], ys[i - 1], xs[i], ys[i], x, y);
}

}  // namespace vork
