// Integration of tabulated functions: trapezoidal rule, Simpson's rule on a table and the NUMINT
// driver for one- and two-argument tables.
#include "core/integration.h"

#include <cmath>
#include <string_view>

#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {
namespace {

// 1-based views of the table.
struct Table {
  const float* x;
  const float* f;
  float X(int32_t i) const { return x[i - 1]; }
  float F(int32_t i) const { return f[i - 1]; }
};

// Interval [p, q] with the third point r after q.
float forward3(const Table& t, int32_t p, int32_t q, int32_t r) {
  const float d = t.X(r) - 2.0f * t.X(q) + t.X(p);
  return (t.X(q) - t.X(p)) / 12.0f *
         (5.0f * t.F(p) + 8.0f * t.F(q) - t.F(r) - (t.F(p) - t.F(r)) * d / (t.X(r) - t.X(p)));
}

// Interval [p, q] with the third point s before p: the mirror image of forward3, so that both
// integrate linear functions exactly on uneven spacing (and parabolas on even spacing).
float backward3(const Table& t, int32_t p, int32_t q, int32_t s) {
  const float d = t.X(s) - 2.0f * t.X(p) + t.X(q);
  return (t.X(q) - t.X(p)) / 12.0f *
         (5.0f * t.F(q) + 8.0f * t.F(p) - t.F(s) + (t.F(q) - t.F(s)) * d / (t.X(q) - t.X(s)));
}

// One-argument integral by the rule (1 or 2); false when TRAPZ failed.
bool integrate(int32_t rule, int32_t n, const float* x, const float* f, float& result,
               int32_t lpu, int32_t& ierr) {
  if (rule == 1) {
    TRAPZ(n, x, f, result, lpu, ierr);
    return ierr == 0;
  }
  result = SIMPSON_TABLE_INTEGRAL(1, n, 1, n, x, f);
  return true;
}

}  // namespace

void TRAPZ(int32_t n, const float* x, const float* f, float& integral, int32_t lpu,
           int32_t& ierr) {
  ierr = 0;
  if (n < 2) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("TRAPZ ", 1000, lpu, ierr);
    fio::Rec r;
    r.X(7).A("NUMBER OF INTEGRATION POINTS IS ").I(n, 5);
    fio::put(lpu, r);
    return;
  }
  float s = (x[1] - x[0]) * f[0];
  for (int32_t i = 1; i < n - 1; ++i) s += (x[i + 1] - x[i - 1]) * f[i];
  s += (x[n - 1] - x[n - 2]) * f[n - 1];
  integral = 0.5f * s;
}

float SIMPSON_TABLE_INTEGRAL(int32_t ifirst, int32_t ilast, int32_t ia, int32_t ib, const float* x,
                             const float* f) {
  const Table t{x, f};
  const int32_t m = ib - ia;
  if (m <= 0) return 0.0f;
  if (m == 1) {
    const bool before = ifirst < ia;
    const bool after = ilast > ib;
    if (!before && !after) return (t.X(ib) - t.X(ia)) * (t.F(ia) + t.F(ib)) / 2.0f;
    if (after && !before) return forward3(t, ia, ib, ib + 1);
    if (before && !after) return backward3(t, ia, ib, ia - 1);
    return 0.5f * (forward3(t, ia, ib, ib + 1) + backward3(t, ia, ib, ia - 1));
  }
  float sum = 0.0f;
  int32_t a = ia;
  for (; a + 2 <= ib; a += 2) {
    const int32_t b = a + 1, cc = a + 2;
    sum += (t.X(cc) - t.X(a)) * (t.F(a) + 4.0f * t.F(b) + t.F(cc)) / 6.0f;
    const float u = (t.X(b) - t.X(a)) - (t.X(cc) - t.X(b));
    if (std::fabs(u) > 1e-10f) sum += u * (t.F(a) - t.F(cc)) / 3.0f;
  }
  if (m % 2 != 0) {
    if (ilast <= ib) {
      sum += backward3(t, ib - 1, ib, ib - 2);
    } else {
      sum += forward3(t, ib - 1, ib, ib + 1);
    }
  }
  return sum;
}

void NUMINT(int32_t nargs, const int32_t* n, const float* x, float* f, float& integral,
            int32_t rule, int32_t iprint, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (rule > 2) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("NUMINT", 1000, lpu, ierr);
    fio::Rec r;
    r.X(7).A("IMETH =").I(rule, 2).A(" IS NOT INCLUDED");
    fio::put(lpu, r);
    fio::blank(lpu, 2);
    return;
  }
  const bool two = nargs == 2;
  const int32_t n1 = n[0];
  const int32_t n2 = two ? n[1] : 1;
  if (iprint >= 5) {
    fio::Rec r;
    if (!two) {
      r.X(3).A("  ARGUMENT      FUNCTION");
      fio::put(lpu, r);
      for (int32_t i = 0; i < n1; ++i) {
        r.clear().X(3).E(x[i], 10, 4).X(2).E(f[i], 10, 4);
        fio::put(lpu, r);
      }
    } else {
      r.X(3).A(" ARGUMENT1  ARGUMENT2     FUNCTION");
      fio::put(lpu, r);
      for (int32_t j = 0; j < n2; ++j) {
        for (int32_t i = 0; i < n1; ++i) {
          r.clear().X(3).E(x[i], 10, 4).X(2).E(x[n1 + j], 10, 4).X(2);
          r.E(f[static_cast<int64_t>(j) * n1 + i], 10, 4);
          fio::put(lpu, r);
        }
      }
    }
  }
  // A rule of 0 or less integrates nothing (after the table has been shown).
  if (rule <= 0) return;
  if (!two) {
    if (!integrate(rule, n1, x, f, integral, lpu, ierr)) {
      LIB_TRACE_ERROR_RETURN("NUMINT", 100, lpu, ierr);
    }
    return;
  }
  for (int32_t j = 0; j < n2; ++j) {
    float col = 0.0f;
    if (!integrate(rule, n1, x, f + static_cast<int64_t>(j) * n1, col, lpu, ierr)) {
      LIB_TRACE_ERROR_RETURN("NUMINT", 200, lpu, ierr);
      return;
    }
    f[j] = col;
  }
  if (!integrate(rule, n2, x + n1, f, integral, lpu, ierr)) {
    LIB_TRACE_ERROR_RETURN("NUMINT", 210, lpu, ierr);
  }
}

}  // namespace vork
