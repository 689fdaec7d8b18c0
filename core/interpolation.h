// Piecewise-linear interpolation in tables of one and two arguments, real and complex, and the
// check that a wave direction may be interpolated in a table of directions.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

namespace vork {

// The dimension message of the interpolators on `lpu`: an empty line, then two lines indented
// 7 blanks naming the dimension `which` and its value n.
void interpolation_dimension_message(int32_t lpu, std::string_view which, int32_t n);

// Interval index jl (0..n) of `arg` in the ascending (x(1) < x(n)) or descending table x(1..n):
// the largest j with x(j) not beyond the argument in the table's order; 0 before x(1).
int32_t BISECT_SEARCH(const float* x, int32_t n, float arg);
int32_t BISECT_SEARCH_D(const double* x, int32_t n, double arg);

// Value and slope of the table (x, y)(1..n) at `arg`, extrapolating along the end segments.
// n = 1: value y(1), slope y(1)/x(1) (unchanged when x(1) = 0). n < 1: ierr = -1 with message.
// ierr is not changed on success. `ndim` is not used.
void LINT1(const float* x, const float* y, int32_t n, int32_t ndim, float arg, float& value,
           float& slope, int32_t lpu, int32_t& ierr);
void LINT1(const double* x, const double* y, int32_t n, int32_t ndim, double arg, double& value,
           double& slope, int32_t lpu, int32_t& ierr);
// The same without the unused dimension argument, as the environment models call it.
inline void LINT1(const float* x, const float* y, int32_t n, float arg, float& value,
                  float& slope, int32_t lpu, int32_t& ierr) {
  LINT1(x, y, n, n, arg, value, slope, lpu, ierr);
}

// Value and both slopes of the table y(i, j) (leading dimension ndim) over x1(1..nx1) and
// x2(1..nx2) at (arg1, arg2). `unused` is not used.
void LINT2(const float* x1, const float* x2, const float* y, int32_t nx1, int32_t ndim, int32_t nx2,
           int32_t unused, float arg1, float arg2, float& value, float& slope1, float& slope2,
           int32_t lpu, int32_t& ierr);

// The values of two tables ya and yb of one grid (x1, x2) at one point, bit for bit those of two
// LINT2 calls, with the grid searched once. A grid that LINT2 refuses is refused as LINT2
// refuses it (ierr -1, its message), va and vb then unset.
void LINT2_PAIR(const float* x1, const float* x2, const float* ya, const float* yb, int32_t nx1,
                int32_t ndim, int32_t nx2, float arg1, float arg2, float& va, float& vb,
                int32_t lpu, int32_t& ierr);

// The second stage of LINT2 on its own, for callers that keep the first stage's values: the
// value at arg2 between vj and vj1, the values of columns j and j + 1 (j from 1, the interval
// BISECT_SEARCH gives, kept within 1 .. nx2 - 1) at the same arg1; slope2 is set as LINT2 sets it.
float LINT2_BETWEEN_COLUMNS(const float* x2, int32_t j, float arg2, float vj, float vj1,
                            float& slope2);

// yout(1..nout) of the ascending table (x, y)(1..nin) at increasing points xout in one sweep.
// check = 0 validates the order of x and xout first and sets check to 1 (nin < 2: every yout is
// y(1) and check stays 0). ierr = 0, or -1 with trace and message when the order is wrong.
void LININT(const float* y, float* yout, const float* x, const float* xout, int32_t nin,
            int32_t nout, int32_t& check, int32_t lpu, int32_t& ierr);
void LININT(const double* y, float* yout, const double* x, const float* xout, int32_t nin,
            int32_t nout, int32_t& check, int32_t lpu, int32_t& ierr);
// LININT of one point p in ncol columns of nin values each, stored one after the other from
// `columns`, into yout(1..ncol), with the one interval search of p: the values LININT gives
// column by column. The table must be ascending (checked by the caller); nin < 2 gives y(1)
// of every column (none: 0).
void LININT_COLUMNS(const float* x, const float* columns, int32_t nin, int32_t ncol, float p,
                    float* yout);

// Complex tables: values are (real, imaginary) pairs. `k` is the caller's interval index
// (negative: search afresh). The modulus of the result is interpolated between the moduli of
// the two table points. ierr is set only on failure (n < 1).
void LINTC1(const float* x, const float* y, int32_t n, int32_t ndim, float arg, int32_t& k,
            float* value, float* slope, int32_t lpu, int32_t& ierr);
// The complex pair (vr, vi) rescaled to the length m (itself when it has none): the last step of
// the complex interpolation, which keeps a veering pair at its interpolated modulus.
inline void RESCALE_PAIR(float vr, float vi, float m, float* value) {
  const float len = std::sqrt(vr * vr + vi * vi);
  if (len > 0.0f) {
    const float f = std::fabs(m / len);
    value[0] = vr * f;
    value[1] = vi * f;
  } else {
    value[0] = vr;
    value[1] = vi;
  }
}
// The same without the unused dimension argument, as the environment models call it.
inline void LINTC1(const float* x, const float* y, int32_t n, float arg, int32_t& k, float* value,
                   float* slope, int32_t lpu, int32_t& ierr) {
  LINTC1(x, y, n, n, arg, k, value, slope, lpu, ierr);
}
void LINTC2(const float* x1, const float* x2, const float* y, int32_t nx1, int32_t ndim,
            int32_t nx2, int32_t unused, float arg1, float arg2, int32_t& k1, int32_t& k2,
            float* value, float* slope1, float* slope2, int32_t lpu, int32_t& ierr);

// The stages of LINTC2 on their own, for callers that keep the first stage's values. The
// interval of x2 that LINTC2 takes for arg2 from the caller's index k2 (updated as LINTC2
// updates it), for nx2 >= 2; then the value at arg2 between a and b, the values of columns j and
// j + 1 at the same arg1 (LINTC1 of column j from index -1, of column j + 1 from the index the
// first gave).
int32_t LINTC2_INTERVAL(const float* x2, int32_t nx2, float arg2, int32_t& k2);
void LINTC2_BETWEEN_COLUMNS(const float* x2, int32_t j, float arg2, const float* a,
                            const float* b, float* value, float* slope2);

// LINTC2_BETWEEN_COLUMNS in two steps, for a caller that takes many arguments in the same
// interval: what the interval's two pairs give once (their slopes and moduli), then the value at
// each argument, by the same arithmetic.
struct ComplexInterval {
  float a[2];      // the pair at x2(j)
  float slope[2];  // (b - a) / (x2(j + 1) - x2(j)), slope2 of LINTC2_BETWEEN_COLUMNS
  float ma, mb;    // the moduli of a and b
};
inline ComplexInterval complex_interval(const float* x2, int32_t j, const float* a,
                                        const float* b) {
  const float h = x2[j] - x2[j - 1];
  return {{a[0], a[1]},
          {(b[0] - a[0]) / h, (b[1] - a[1]) / h},
          std::sqrt(a[0] * a[0] + a[1] * a[1]),
          std::sqrt(b[0] * b[0] + b[1] * b[1])};
}
inline void complex_interval_value(const ComplexInterval& c, const float* x2, int32_t j,
                                   float arg2, float* value) {
  const float h = x2[j] - x2[j - 1];
  const float t = arg2 - x2[j - 1];
  const float vr = c.a[0] + c.slope[0] * t, vi = c.a[1] + c.slope[1] * t;
  RESCALE_PAIR(vr, vi, c.ma + (c.mb - c.ma) * t / h, value);
}

// Prepares the direction `dir` (radians) for interpolation in the ascending table
// darr(1..ndir): shifted by a full turn where needed; ierr = -1 (message and dump) when it lies
// outside the table or between two table directions farther apart than allowed.
void CHKDIR(int32_t ndir, const float* darr, float& dir, float eps, float dmax, int32_t lpu,
            int32_t& ierr);

// The most rows lagrange_weights takes.
inline constexpr int32_t kLagrangeRows = 5;
// The weights value[k] of rows k = 0 .. n - 1 (rows one apart) in the value at s (in rows from
// row 0) of the polynomial through the n rows, 2 <= n <= kLagrangeRows; `first` and `second`,
// when given, the weights of its first and second derivative there.
void lagrange_weights(int32_t n, double s, double* value, double* first = nullptr,
                      double* second = nullptr);

}  // namespace vork
