// SPLIN3: cubic spline through a table (not-a-knot ends or given end second derivatives) with
// values, first and second derivatives at any number of points and linear extrapolation.
#include <string_view>

#include "core/integration.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {
namespace {

// The refusal of an interval x(i)..x(i+1) whose width is not positive: ierr -2, the trace and
// the two knots; false.
bool interval_not_positive(const float* x, int32_t i, int32_t lpu, int32_t& ierr) {
  ierr = -2;
  LIB_TRACE_ERROR_RETURN("SPLIN3", 7000, lpu, ierr);
  fio::Rec r;
  r.X(7).A("X(IN) = ").G(x[i - 1], 21, 14).A(" X(IN+1) = ").G(x[i], 21, 14);
  fio::put(lpu, r);
  return false;
}

// Coefficients c(i, 1) = first, c(i, 2) = second derivative at knot i; false (ierr -2 and the
// message) when an interval width is not positive.
bool coefficients(int32_t n, int32_t ldc, const float* x, const float* y, float* c, float& d2first,
                  float& d2last, bool not_a_knot, int32_t lpu, int32_t& ierr) {
  auto X = [&](int32_t i) { return x[i - 1]; };
  auto Y = [&](int32_t i) { return y[i - 1]; };
  auto h = [&](int32_t i) { return X(i + 1) - X(i); };
  auto s = [&](int32_t i) { return (Y(i + 1) - Y(i)) / h(i); };
  float* c1 = c;        // c(i, 1), 1-based via c1[i - 1]; holds the eliminated upper coefficients
  float* m = c + ldc;   // c(i, 2)

  if (not_a_knot) {
    d2first = 0.0f;
    d2last = 0.0f;
  }
  m[0] = d2first;
  m[n - 1] = d2last;
  if (!(h(1) > 0.0f)) return interval_not_positive(x, 1, lpu, ierr);
  // Forward elimination over the rows i = 2 .. n-1 (unit diagonal after normalisation).
  for (int32_t i = 2; i <= n - 1; ++i) {
    if (!(h(i) > 0.0f)) return interval_not_positive(x, i, lpu, ierr);
    const float a = h(i - 1) / (2.0f * (h(i - 1) + h(i)));
    const float b = 0.5f - a;
    float rhs = 3.0f * (s(i) - s(i - 1)) / (h(i - 1) + h(i));
    float lo = a, up = b;
    if (i == 2) {
      lo = 0.0f;
      if (not_a_knot) {
        const float t = h(1) / h(2);
        const float f1 = 1.0f / (1.0f + t / 2.0f);
        rhs *= f1;
        up = (1.0f - t * t) * f1 * b;
      } else {
        rhs -= a * m[0];
      }
    }
    if (i == n - 1) {
      up = 0.0f;
      if (not_a_knot) {
        const float t = h(n - 1) / h(n - 2);
        const float f2 = 1.0f / (1.0f + t / 2.0f);
        rhs *= f2;
        lo = (1.0f - t * t) * f2 * a;
      } else {
        rhs -= b * m[n - 1];
      }
    }
    if (i == 2) {
      c1[i - 1] = up;
      m[i - 1] = rhs;
    } else {
      const float den = 1.0f - lo * c1[i - 2];
      c1[i - 1] = up / den;
      m[i - 1] = (rhs - lo * m[i - 2]) / den;
    }
  }
  // Back substitution.
  for (int32_t i = n - 2; i >= 2; --i) m[i - 1] -= c1[i - 1] * m[i];
  if (not_a_knot) {
    m[0] = (X(3) - X(1)) / (X(3) - X(2)) * m[1] - (X(2) - X(1)) / (X(3) - X(2)) * m[2];
    m[n - 1] = (X(n) - X(n - 2)) / (X(n - 1) - X(n - 2)) * m[n - 2] -
               (X(n) - X(n - 1)) / (X(n - 1) - X(n - 2)) * m[n - 3];
  }
  for (int32_t i = 1; i <= n - 1; ++i) {
    c1[i - 1] = s(i) - h(i) * (m[i - 1] / 3.0f + m[i] / 6.0f);
  }
  c1[n - 1] = s(n - 1) + h(n - 1) * (m[n - 1] / 3.0f + m[n - 2] / 6.0f);
  return true;
}

}  // namespace

void SPLIN3(int32_t n, int32_t ldc, const float* x, const float* y, float* c, float& d2first,
            float& d2last, int32_t endopt, float slope0, float slopen, int32_t mode, int32_t ne,
            int32_t lde, const float* xe, float* ye, float* de, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (n == 1) {
    for (int32_t k = 0; k < ne; ++k) {
      ye[k] = y[0];
      de[k] = 0.0f;
      de[lde + k] = 0.0f;
    }
    return;
  }
  if (n < 4 && (mode < 1 || n < 2)) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("SPLIN3", 7000, lpu, ierr);
    fio::Rec r;
    r.X(7).A("LESS THAN 4 INPUT POINTS GIVEN - NO OF POINTS : ").I(n, 2);
    fio::put(lpu, r);
    fio::blank(lpu, 2);
    return;
  }
  if (mode < 1 && !coefficients(n, ldc, x, y, c, d2first, d2last, mode == -1, lpu, ierr)) return;
  if (ne <= 0) return;

  const float* c1 = c;
  const float* m = c + ldc;
  float sl0, sln;
  if (endopt == 2) {
    sl0 = (y[1] - y[0]) / (x[1] - x[0]);
    sln = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
  } else if (endopt == 3) {
    sl0 = slope0;
    sln = slopen;
  } else {
    sl0 = c1[0];
    sln = c1[n - 1];
  }
  int32_t l = 0;  // 0-based left knot of the current interval
  float m3 = (m[1] - m[0]) / (x[1] - x[0]);
  for (int32_t k = 0; k < ne; ++k) {
    const float p = xe[k];
    if (p < x[0]) {
      ye[k] = y[0] - (x[0] - p) * sl0;
      de[k] = sl0;
      de[lde + k] = 0.0f;
      if (l != 0) {
        l = 0;
        m3 = (m[1] - m[0]) / (x[1] - x[0]);
      }
      continue;
    }
    if (p > x[n - 1]) {
      ye[k] = y[n - 1] + (p - x[n - 1]) * sln;
      de[k] = sln;
      de[lde + k] = 0.0f;
      if (l != n - 2) {
        l = n - 2;
        m3 = (m[l + 1] - m[l]) / (x[l + 1] - x[l]);
      }
      continue;
    }
    if (p > x[l + 1] || p < x[l]) {
      while (l < n - 2 && p > x[l + 1]) ++l;
      while (l > 0 && p < x[l]) --l;
      m3 = (m[l + 1] - m[l]) / (x[l + 1] - x[l]);
    }
    const float t = p - x[l];
    ye[k] = y[l] + c1[l] * t + m[l] * t * t / 2.0f + m3 * t * t * t / 6.0f;
    de[k] = c1[l] + m[l] * t + m3 * t * t / 2.0f;
    de[lde + k] = m[l] + m3 * t;
  }
}

}  // namespace vork
