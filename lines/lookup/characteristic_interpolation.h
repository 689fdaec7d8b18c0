// Three-point quadratic interpolation in tables of line characteristics: the parabola through
// three points, with a piecewise-linear fall-back where the parabola turns against a rising
// characteristic, and a table interpolator that uses it inside an ascending table and
// extrapolates linearly outside. The line characteristics and the force models' tabulated
// elements and couplings use both.
#pragma once

#include <cstdint>

namespace vork {

// Value of QUAD_INTERP3's force-quadratic flag that keeps the parabola even where it falls.
inline constexpr int32_t kForceQuadratic = 1;

// y at x on the parabola through (x1, y1), (x2, y2), (x3, y3). When the parabola's slope at x1
// is negative and `force_quadratic` is not kForceQuadratic, the piecewise-linear value through
// points 1 and 2 (x < x2) or points 2 and 3 instead. Points sharing an abscissa have no
// parabola: the piecewise-linear value is given then too, a segment of zero width giving its
// first value.
void QUAD_INTERP3(int32_t force_quadratic, float x1, float y1, float x2, float y2, float x3,
                  float y3, float x, float& y);

// y at x in the table (xs, ys)(1..n), xs ascending: linear through points 1 and 2 when n = 2 or
// x < xs(1); linear through points n-1 and n when x > xs(n); otherwise QUAD_INTERP3 (the
// parabola, or its piecewise-linear fall-back where it falls at its first point) through the
// three points from k = i - 1, kept within 1 .. n - 2, i the first point with x <= xs(i).
// n < 2: "*** ERROR in routine PARINT", a blank line and "  NLIDAT =" with n, ierr = -1 and
// the trace "PARINT"; y is left unchanged. Else ierr = 0.
void PARINT(float x, int32_t n, const float* xs, const float* ys, float& y, int32_t lpu,
            int32_t& ierr);
// The same on a double-precision table, its values rounded to single precision first; it
// reports under the name "PARINT".
void PARINT_D(float x, int32_t n, const double* xs, const double* ys, float& y, int32_t lpu,
              int32_t& ierr);

}  // namespace vork
