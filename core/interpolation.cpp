// Table interpolation: bisection, LINT1, LINT2, the one-sweep LININT and the polynomial's
// weights of lagrange_weights.
#include "core/interpolation.h"

#include <string_view>

#include "core/checks.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

void interpolation_dimension_message(int32_t lpu, std::string_view which, int32_t n) {
  fio::blank(lpu);
  fio::Rec r;
  r.X(7).A("ERROR INPUT TO ROUTINE, DIMENSION OF ARRAY FOR");
  fio::put(lpu, r);
  r.clear().X(7).A("INTERPOLATION,  ").A(which).A(" = ").I(n, 5);
  fio::put(lpu, r);
}

namespace {

// The halving in a table of one order: `before(arg, x(j))` says that arg lies before x(j) in
// that order. Both bounds move by selection, not by a branch, which the searched point of a
// force evaluation (a random level, a random direction) would mispredict half the time.
template <class T, class Before>
int32_t halve(const T* x, int32_t n, T arg, Before before) {
  // The bounds start just outside the table, so x(jm) is read only for jm in 1..n and an empty
  // table gives 0. In 1, 2, 4, 8 with arg 4, jm runs 2, 3, 4 and the result is 3: an argument
  // equal to a point belongs to that point.
  int32_t jl = 0, ju = n + 1;
  while (ju - jl > 1) {
    const int32_t jm = (jl + ju) / 2;
    const bool b = before(arg, x[jm - 1]);
    ju = b ? jm : ju;
    jl = b ? jl : jm;
  }
  return jl;
}

// The order is taken from the two end points alone, so the points between must keep to it. Equal
// ends, one point or none take the descending branch.
template <class T>
int32_t bisect(const T* x, int32_t n, T arg) {
  if (n >= 1 && x[0] < x[n - 1]) return halve(x, n, arg, [](T a, T v) { return a < v; });
  return halve(x, n, arg, [](T a, T v) { return a > v; });
}

// One point has no segment, so it is handled before the search. On a refusal value and slope keep
// what they held.
template <class T>
void lint1(const T* x, const T* y, int32_t n, T arg, T& value, T& slope, int32_t lpu,
           int32_t& ierr) {
  if (n == 1) {
    value = y[0];
    if (x[0] != T(0)) slope = y[0] / x[0];
    return;
  }
  if (n < 1) {
    ierr = -1;
    interpolation_dimension_message(lpu, "NX1", n);
    LIB_TRACE_ERROR_RETURN("LINT1 ", 7000, lpu, ierr);
    return;
  }
  int32_t i = bisect(x, n, arg);
  // Moving 0 to 1 and n to n - 1 picks an end segment, which gives the extrapolation. For x = 1,
  // 2, 4 and y = 10, 20, 60 at arg 5, i goes from 3 to 2, the slope is 20 and the value 20 + 20 *
  // 3 = 80.
  if (i == 0) i = 1;
  if (i == n) i = n - 1;
  slope = (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
  value = y[i - 1] + slope * (arg - x[i - 1]);
}

// Where LININT takes the point p of a table of nin >= 2 points: -1 below the first point, 0 at or
// beyond the last, else k (2 .. nin), the interval from x(k - 1) to x(k), searched upwards from
// `from` (from 2).
template <class T>
int32_t linint_interval(const T* x, int32_t nin, T p, int32_t from) {
  if (p < x[0]) return -1;
  if (p >= x[nin - 1]) return 0;
  // The search only moves up, so `from` must not lie past the interval that holds p.
  int32_t k = from < 2 ? 2 : from;
  // The bound keeps the index in the table should the caller pass an unchecked table.
  while (k < nin && x[k - 1] <= p) ++k;
  return k;
}

// LININT's value at p of the column y in the interval `at` (linint_interval).
template <class T>
T linint_value(const T* x, const T* y, int32_t nin, T p, int32_t at) {
  // The end segment is extended from its end point: x = 1, 2 with y = 10, 30 gives 10 - 1 * 20 =
  // -10 at p = 0.
  if (at < 0) return y[0] - (x[0] - p) / (x[1] - x[0]) * (y[1] - y[0]);
  if (at == 0)
    return y[nin - 1] - (x[nin - 1] - p) / (x[nin - 2] - x[nin - 1]) * (y[nin - 2] - y[nin - 1]);
  return y[at - 2] + (p - x[at - 2]) / (x[at - 1] - x[at - 2]) * (y[at - 1] - y[at - 2]);
}

// `check` is the caller's memory between calls: 0 asks for the order test, and any other value
// skips it. A failed test leaves it 0 and yout untouched.
template <class T>
void linint(const T* y, float* yout, const T* x, const float* xout, int32_t nin, int32_t nout,
            int32_t& check, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (nin < 2) {
    // One point (or none): the table is the constant y(1); an empty table gives nothing.
    if (nin == 1) {
      for (int32_t m = 0; m < nout; ++m) yout[m] = static_cast<float>(y[0]);
    }
    return;
  }
  if (check == 0) {
    int32_t label = 0;
    for (int32_t k = 0; k + 1 < nin; ++k) {
      // Written as a negated comparison so that a NaN is refused along with equal or falling
      // points.
      if (!(x[k + 1] - x[k] > T(0))) {
        label = 1011;
        break;
      }
    }
    if (label == 0 && nout != 1) {
      for (int32_t k = 0; k + 1 < nout; ++k) {
        if (!(xout[k + 1] - xout[k] > 0.0f)) {
          label = 1012;
          break;
        }
      }
    }
    if (label != 0) {
      ierr = -1;
      LIB_TRACE_ERROR_RETURN("LININT", label, lpu, ierr);
      fio::Rec r;
      r.X(7).A("ARGUMENTS NOT IN INCREASING ORDER");
      fio::put(lpu, r);
      r.clear().X(7).A("ARGUMENTS:");
      fio::put(lpu, r);
      fio::blank(lpu);
      // The label also selects the array to list: 1011 the table, 1012 the output points.
      const int32_t cnt = label == 1011 ? nin : nout;
      for (int32_t k = 0; k < cnt; ++k) {
        r.clear().X(20);
        if (label == 1011) {
          r.G(static_cast<float>(x[k]), 12, 5);
        } else {
          r.G(xout[k], 12, 5);
        }
        fio::put(lpu, r);
      }
      return;
    }
  }
  check = 1;
  int32_t k = 1;  // 1-based running index into the table
  for (int32_t m = 0; m < nout; ++m) {
    const T p = static_cast<T>(xout[m]);
    const int32_t at = linint_interval(x, nin, p, k);
    yout[m] = static_cast<float>(linint_value(x, y, nin, p, at));
    // The next point is not smaller, so its search can start here instead of at the beginning. An
    // interval ending at point 4 leaves k = 3; the codes -1 and 0 leave k alone.
    if (at > 0) k = at - 1;
  }
}

}  // namespace

int32_t BISECT_SEARCH(const float* x, int32_t n, float arg) { return bisect(x, n, arg); }
int32_t BISECT_SEARCH_D(const double* x, int32_t n, double arg) { return bisect(x, n, arg); }

void LINT1(const float* x, const float* y, int32_t n, int32_t /*ndim*/, float arg, float& value,
           float& slope, int32_t lpu, int32_t& ierr) {
  lint1(x, y, n, arg, value, slope, lpu, ierr);
}

void LINT1(const double* x, const double* y, int32_t n, int32_t /*ndim*/, double arg,
           double& value, double& slope, int32_t lpu, int32_t& ierr) {
  lint1(x, y, n, arg, value, slope, lpu, ierr);
}

// Interpolates along x1 in the two columns around arg2, then between the two results along x2.
// Results are stored only once both columns have succeeded.
void LINT2(const float* x1, const float* x2, const float* y, int32_t nx1, int32_t ndim, int32_t nx2,
           int32_t /*unused*/, float arg1, float arg2, float& value, float& slope1, float& slope2,
           int32_t lpu, int32_t& ierr) {
  if (nx2 < 1) {
    ierr = -1;
    interpolation_dimension_message(lpu, "NX2", nx2);
    LIB_TRACE_ERROR_RETURN("LINT2 ", 7010, lpu, ierr);
    return;
  }
  int32_t j = bisect(x2, nx2, arg2);
  // This test must come before the one for 0: with a single column j may go from 1 to 0 here, and
  // the next line brings it back to 1. In the other order the column offset would turn negative.
  if (j == nx2) j = nx2 - 1;
  if (j == 0) j = 1;
  const int64_t col = static_cast<int64_t>(ndim) * (j - 1);
  // Seeded with the caller's slope because lint1 leaves the slope alone for a single point at x1 =
  // 0.
  float vj = 0.0f, sj = slope1;
  int32_t st = 0;
  lint1(x1, y + col, nx1, arg1, vj, sj, lpu, st);
  if (st != 0) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("LINT2 ", 7000, lpu, ierr);
    return;
  }
  if (nx2 == 1) {
    value = vj;
    slope1 = sj;
    if (x2[0] != 0.0f) slope2 = vj / x2[0];
    return;
  }
  float vj1 = 0.0f, sj1 = slope1;
  lint1(x1, y + col + ndim, nx1, arg1, vj1, sj1, lpu, st);
  if (st != 0) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("LINT2 ", 7000, lpu, ierr);
    return;
  }
  const float h = x2[j] - x2[j - 1];
  const float t = (arg2 - x2[j - 1]) / h;
  value = LINT2_BETWEEN_COLUMNS(x2, j, arg2, vj, vj1, slope2);
  // The x1 slope is blended with the same fraction t as the value; t falls outside 0..1 when arg2
  // is extrapolated.
  slope1 = sj + t * (sj1 - sj);
}

void LINT2_PAIR(const float* x1, const float* x2, const float* ya, const float* yb, int32_t nx1,
                int32_t ndim, int32_t nx2, float arg1, float arg2, float& va, float& vb,
                int32_t lpu, int32_t& ierr) {
  if (nx1 < 1 || nx2 < 1) {
    // LINT2's refusal, with its message.
    float s1 = 0.0f, s2 = 0.0f;
    // Called for ya only, so the message appears once.
    LINT2(x1, x2, ya, nx1, ndim, nx2, 0, arg1, arg2, va, s1, s2, lpu, ierr);
    return;
  }
  int32_t j = bisect(x2, nx2, arg2);
  // Same order of tests as in LINT2, for the sake of a single column.
  if (j == nx2) j = nx2 - 1;
  if (j == 0) j = 1;
  int32_t i = 1;
  if (nx1 > 1) {
    i = bisect(x1, nx1, arg1);
    if (i == 0) i = 1;
    if (i == nx1) i = nx1 - 1;
  }
  // lint1 in the interval i of column c.
  const auto along = [&](const float* y, int64_t c) {
    const float* col = y + c;
    if (nx1 == 1) return col[0];
    const float slope = (col[i] - col[i - 1]) / (x1[i] - x1[i - 1]);
    return col[i - 1] + slope * (arg1 - x1[i - 1]);
  };
  const int64_t col = static_cast<int64_t>(ndim) * (j - 1);
  float slope2 = 0.0f;
  const auto value = [&](const float* y) {
    const float vj = along(y, col);
    // With one column there is no column j + 1 and no x2(j + 1), so neither may be read.
    return nx2 == 1 ? vj : LINT2_BETWEEN_COLUMNS(x2, j, arg2, vj, along(y, col + ndim), slope2);
  };
  va = value(ya);
  vb = value(yb);
}

float LINT2_BETWEEN_COLUMNS(const float* x2, int32_t j, float arg2, float vj, float vj1,
                            float& slope2) {
  // j is 1-based, so x2[j - 1] belongs to vj and x2[j] to vj1. Between x2 = 0 and 10 with values 2
  // and 4, arg2 = 5 gives slope 0.2 and value 3.
  const float h = x2[j] - x2[j - 1];
  slope2 = (vj1 - vj) / h;
  return vj + slope2 * (arg2 - x2[j - 1]);
}

void LININT(const float* y, float* yout, const float* x, const float* xout, int32_t nin,
            int32_t nout, int32_t& check, int32_t lpu, int32_t& ierr) {
  linint(y, yout, x, xout, nin, nout, check, lpu, ierr);
}

// Table and arithmetic are double here, while the points and the results stay in single precision.
void LININT(const double* y, float* yout, const double* x, const float* xout, int32_t nin,
            int32_t nout, int32_t& check, int32_t lpu, int32_t& ierr) {
  linint(y, yout, x, xout, nin, nout, check, lpu, ierr);
}

void LININT_COLUMNS(const float* x, const float* columns, int32_t nin, int32_t ncol, float p,
                    float* yout) {
  if (nin < 2) {
    for (int32_t c = 0; c < ncol; ++c) yout[c] = nin == 1 ? columns[int64_t{nin} * c] : 0.0f;
    return;
  }
  // The interval depends only on x and p, so one search from the start serves every column.
  const int32_t at = linint_interval(x, nin, p, 2);
  for (int32_t c = 0; c < ncol; ++c)
    yout[c] = linint_value(x, columns + int64_t{nin} * c, nin, p, at);
}

void lagrange_weights(int32_t n, double s, double* w, double* w1, double* w2) {
  // The bound protects the fixed array of factors below, which has room for kLagrangeRows - 1 of
  // them.
  VORK_CHECK(n >= 2 && n <= kLagrangeRows, "lagrange_weights", "n", n);
  // Row k's weight is the product of (s - m) / (k - m) over the other rows m. For n = 3, s = 0.5,
  // k = 0 the factors are -0.5 and -1.5 and the denominator is 2, so the value weight is 0.375,
  // the first derivative -1 and the second 1.
  for (int32_t k = 0; k < n; ++k) {
    double a[kLagrangeRows - 1];  // the factors s - m, m != k
    double denominator = 1;
    int32_t f = 0;
    for (int32_t m = 0; m < n; ++m) {
      if (m == k) continue;
      a[f++] = s - m;
      denominator *= k - m;
    }
    double value = 1, first = 0, second = 0;
    for (int32_t j = 0; j < f; ++j) {
      value *= a[j];
      // Asking for either derivative computes both sums; the null tests at the end decide which
      // are stored.
      if (!w1 && !w2) continue;
      // Product rule: the first derivative sums the products that leave out one factor each.
      double pj = 1;
      for (int32_t l = 0; l < f; ++l)
        if (l != j) pj *= a[l];
      first += pj;
      // Each pair of left-out factors is met twice, as (j, l) and (l, j), which supplies the
      // factor 2 of the second derivative. With n = 2 there is no pair and the sum stays 0.
      for (int32_t l = 0; l < f; ++l) {
        if (l == j) continue;
        double pjl = 1;
        for (int32_t r = 0; r < f; ++r)
          if (r != j && r != l) pjl *= a[r];
        second += pjl;
      }
    }
    w[k] = value / denominator;
    if (w1) w1[k] = first / denominator;
    if (w2) w2[k] = second / denominator;
  }
}

}  // namespace vork
