// Three-point quadratic interpolation of line characteristics.
#include "lines/lookup/characteristic_interpolation.h"

#include "core/trace.h"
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

namespace {

// PARINT on a table of T (float or double): every table value used is rounded to single
// precision first, so both twins give the same single-precision result.
template <class T>
void parint_on(float x, int32_t n, const T* xt, const T* yt, float& y, int32_t lpu,
               int32_t& ierr) {
  if (n < 2) {
    fio::put(lpu, "*** ERROR in routine PARINT");
    fio::blank(lpu);
    fio::Rec r;
    r.A("  NLIDAT =").I(n, 8);
    fio::put(lpu, r);
    ierr = -1;
    TRACE_ERROR_RETURN("PARINT", 100, lpu, ierr);
    return;
  }
  ierr = 0;
  const auto xs = [&](int32_t i) { return static_cast<float>(xt[i - 1]); };
  const auto ys = [&](int32_t i) { return static_cast<float>(yt[i - 1]); };
  if (n == 2 || x < xs(1)) {
    y = line_through(xs(1), ys(1), xs(2), ys(2), x);
    return;
  }
  // The first point at or beyond x; none (x beyond the table, or not a number) extrapolates
  // along the last two points.
  int32_t i = 1;
  while (i <= n && !(x <= xs(i))) ++i;
  if (i > n) {
    y = line_through(xs(n - 1), ys(n - 1), xs(n), ys(n), x);
    return;
  }
  // Points k, k + 1, k + 2 with k = i - 1 kept within 1 .. n - 2.
  const int32_t k = i - 1 < 1 ? 1 : (i - 1 > n - 2 ? n - 2 : i - 1);
  QUAD_INTERP3(0, xs(k), ys(k), xs(k + 1), ys(k + 1), xs(k + 2), ys(k + 2), x, y);
}

}  // namespace

void PARINT(float x, int32_t n, const float* xs, const float* ys, float& y, int32_t lpu,
            int32_t& ierr) {
  parint_on(x, n, xs, ys, y, lpu, ierr);
}

void PARINT_D(float x, int32_t n, const double* xs, const double* ys, float& y, int32_t lpu,
              int32_t& ierr) {
  parint_on(x, n, xs, ys, y, lpu, ierr);
}

}  // namespace vork
