// Complex-table interpolation with a caller-kept interval index, and the direction check.
#include <cmath>
#include <string_view>

#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "core/geometry.h"

namespace vork {
namespace {

// The interval (1-based start, 1 .. n-1) for `arg`, continuing from the caller's index k.
int32_t interval(const float* x, int32_t n, float arg, int32_t k) {
  // A negative index asks for a fresh search of the whole table. A search result of 0 or n is
  // pulled to the first or last interval, so that x[k - 1] and x[k] both exist.
  if (k < 0) {
    k = BISECT_SEARCH(x, n, arg);
    if (k == 0) k = 1;
    if (k == n) k = n - 1;
  } else if (k >= n) {
    k = n - 1;
  } else {
    if (k == 0) k = 1;
    // The walk only goes up: with x = 0, 10, 20, 30, k = 1 and arg = 25 it passes 10 and 20 and
    // stops at k = 3. An index already beyond the argument stays where it is; only a negative
    // index leads to a search of the lower intervals.
    if (k < n - 1) {
      int32_t j = k;
      while (j <= n - 1 && !(arg < x[j])) ++j;  // first j with arg < x(j + 1)
      k = j <= n - 1 ? j : n - 1;
    }
  }
  return k;
}

float modulus(float re, float im) { return std::sqrt(re * re + im * im); }

// The pair in interval k (1-based) from its start point y0, the moduli m0 and m1 of its two
// points and its slopes (sr, si): linear in re and im, rescaled to the linearly interpolated
// modulus.
void between(const float* x, const float* y0, float m0, float m1, float sr, float si, float arg,
             int32_t k, float* value) {
  const float h = x[k] - x[k - 1];
  const float t = arg - x[k - 1];
  const float vr = y0[0] + sr * t, vi = y0[1] + si * t;
  // Halfway from (1, 0) to (0, 1) the linear pair is (0.5, 0.5), of modulus 0.71; rescaling brings
  // it to the interpolated modulus 1, so no amplitude is lost between points of different phase.
  RESCALE_PAIR(vr, vi, m0 + (m1 - m0) * t / h, value);
}

// LINTC1 without the message: false when n < 1.
bool lintc1(const float* x, const float* y, int32_t n, float arg, int32_t& k, float* value,
            float* slope) {
  if (n < 1) return false;
  if (n == 1) {
    value[0] = y[0];
    value[1] = y[1];
    // The slope of a single point is that of the line through the origin. At x = 0 it does not
    // exist and the caller's slope stays as it was, so slope must be set before the call.
    if (x[0] != 0.0f) {
      slope[0] = y[0] / x[0];
      slope[1] = y[1] / x[0];
    }
    return true;
  }
  k = interval(x, n, arg, k);
  const float* y0 = y + 2 * (k - 1);
  const float* y1 = y0 + 2;
  const float h = x[k] - x[k - 1];
  const float sr = (y1[0] - y0[0]) / h, si = (y1[1] - y0[1]) / h;
  between(x, y0, modulus(y0[0], y0[1]), modulus(y1[0], y1[1]), sr, si, arg, k, value);
  slope[0] = sr;
  slope[1] = si;
  return true;
}

void chkdir_values(int32_t lpu, std::string_view l1, float v1, std::string_view l2, float v2,
                   std::string_view l3, float v3) {
  fio::Rec r;
  r.X(10).A(l1).F(v1 * kDegreesPerRadian, 10, 2);
  fio::put(lpu, r);
  r.clear().X(10).A(l2).F(v2 * kDegreesPerRadian, 10, 2);
  fio::put(lpu, r);
  r.clear().X(10).A(l3).F(v3 * kDegreesPerRadian, 10, 2);
  fio::put(lpu, r);
}

}  // namespace

// ierr is written only on failure, so the caller clears it first. With n > 1, k comes back as the
// interval used, ready for the next call.
void LINTC1(const float* x, const float* y, int32_t n, int32_t /*ndim*/, float arg, int32_t& k,
            float* value, float* slope, int32_t lpu, int32_t& ierr) {
  if (!lintc1(x, y, n, arg, k, value, slope)) {
    ierr = -1;
    interpolation_dimension_message(lpu, "NX1", n);
    TRACE_ERROR_RETURN("LINTC1", 0, lpu, ierr);
  }
}

void LINTC2(const float* x1, const float* x2, const float* y, int32_t nx1, int32_t ndim,
            int32_t nx2, int32_t /*unused*/, float arg1, float arg2, int32_t& k1, int32_t& k2,
            float* value, float* slope1, float* slope2, int32_t lpu, int32_t& ierr) {
  if (nx2 < 1) {
    ierr = -1;
    interpolation_dimension_message(lpu, "NX2", nx2);
    TRACE_ERROR_RETURN("LINTC2", 0, lpu, ierr);
    return;
  }
  const int32_t j = LINTC2_INTERVAL(x2, nx2, arg2, k2);
  // The offset is formed in 64 bits, as 2 * ndim * (j - 1) can exceed int32_t for a large table.
  const float* col = y + 2 * static_cast<int64_t>(ndim) * (j - 1);
  // Started from slope1 because LINTC1 leaves the slope alone for a single point at x1 = 0; the
  // caller's values then pass through unchanged.
  float a[2], sa[2] = {slope1[0], slope1[1]};
  int32_t st = 0;
  LINTC1(x1, col, nx1, ndim, arg1, k1, a, sa, lpu, st);
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("LINTC2", 0, lpu, ierr);
    return;
  }
  // A single column has no x2[j] to interpolate towards, so this case must return before the
  // second column is read.
  if (nx2 == 1) {
    value[0] = a[0];
    value[1] = a[1];
    slope1[0] = sa[0];
    slope1[1] = sa[1];
    if (x2[0] != 0.0f) {
      slope2[0] = a[0] / x2[0];
      slope2[1] = a[1] / x2[0];
    }
    return;
  }
  float b[2], sb[2] = {slope1[0], slope1[1]};
  // The second column shares x1 and arg1, so this call continues from the k1 that the first one
  // stored.
  LINTC1(x1, col + 2 * static_cast<int64_t>(ndim), nx1, ndim, arg1, k1, b, sb, lpu, st);
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("LINTC2", 0, lpu, ierr);
    return;
  }
  const float h = x2[j] - x2[j - 1];
  const float t = arg2 - x2[j - 1];
  LINTC2_BETWEEN_COLUMNS(x2, j, arg2, a, b, value, slope2);
  // The x1 slopes are blended linearly: slopes 4 and 8 with t = 2.5 and h = 10 give 5.
  slope1[0] = sa[0] + (sb[0] - sa[0]) * t / h;
  slope1[1] = sa[1] + (sb[1] - sa[1]) * t / h;
}

int32_t LINTC2_INTERVAL(const float* x2, int32_t nx2, float arg2, int32_t& k2) {
  int32_t j = interval(x2, nx2, arg2, k2);
  // For nx2 = 1 and k2 = 1, interval returns 0; the clamp makes it 1, so the column offset is
  // never negative.
  const int32_t jmax = nx2 - 1 > 1 ? nx2 - 1 : 1;
  if (j < 1) j = 1;
  if (j > jmax) j = jmax;
  k2 = j;
  return j;
}

void LINTC2_BETWEEN_COLUMNS(const float* x2, int32_t j, float arg2, const float* a,
                            const float* b, float* value, float* slope2) {
  const ComplexInterval c = complex_interval(x2, j, a, b);
  slope2[0] = c.slope[0];
  slope2[1] = c.slope[1];
  complex_interval_value(c, x2, j, arg2, value);
}

void CHKDIR(int32_t ndir, const float* darr, float& dir, float eps, float dmax, int32_t lpu,
            int32_t& ierr) {
  if (ndir < 1) {
    // No table to interpolate in: refused without a table listing.
    ierr = -1;
    TRACE_ERROR_RETURN("CHKDIR", 0, lpu, ierr);
    return;
  }
  const float first = darr[0], last = darr[ndir - 1];
  // Angles are in radians and dir is changed for the caller, even when the check then fails. In a
  // table from 0 to 360 degrees, -10 becomes 350.
  if (dir + eps < first) dir = dir + kTwoPi;
  if (dir - eps > last) dir = dir - kTwoPi;
  auto inside = [&] { return dir >= first - eps && dir <= last + eps; };
  bool ok = inside();
  // A table that starts below zero may need a second turn: between -180 and 180 degrees, 600
  // becomes 240 above and -120 here.
  if (!ok && first < 0.0f) {
    dir = dir - kTwoPi;
    ok = inside();
  }
  bool steps = false;
  // Only the interval around dir is tested, and a direction within eps of either end passes
  // whatever the step. With dmax = 30 degrees and entries 0 and 40, direction 5 fails, since it
  // lies 35 from the upper entry.
  if (ok && ndir > 1) {
    for (int32_t j = 2; j <= ndir; ++j) {
      if (dir < darr[j - 1]) {
        const float d1 = std::fabs(dir - darr[j - 2]);
        const float d2 = std::fabs(dir - darr[j - 1]);
        if (!(d1 <= eps || d2 <= eps) && (d1 > dmax || d2 > dmax)) steps = true;
        break;
      }
    }
  }
  if (ok && !steps) return;

  ierr = -1;
  TRACE_ERROR_RETURN("CHKDIR", 0, lpu, ierr);
  fio::blank(lpu, 2);
  fio::Rec r;
  if (steps) {
    r.X(5).A("*** ERROR, STEPS IN DIRECTION ARRAY TOO LARGE");
    fio::put(lpu, r);
    chkdir_values(lpu, "DIRECTION     ", dir, "MAX DEVIATION ", dmax, "MIN DIFERENCE ", eps);
    fio::blank(lpu);
    r.clear().X(10).A("DIRECTION ARRAY :");
    fio::put(lpu, r);
    for (int32_t j = 0; j < ndir; ++j) {
      r.clear().X(10).F(darr[j] * kDegreesPerRadian, 10, 2);
      fio::put(lpu, r);
    }
  } else {
    r.X(5).A("*** ERROR, ITERPOLATION OUTSIDE DIRECTION ARRAY");
    fio::put(lpu, r);
    chkdir_values(lpu, "DIRECTION     ", dir, "FIRST ELEMENT ", first, "LAST ELEMENT  ", last);
  }
  // The dumps report into their own status, so ierr stays -1. They receive the angles in radians,
  // while the listing above is in degrees.
  int32_t st = 0;
  DUMP_REAL("DIR", dir, lpu, st);
  DUMP_REAL("EPS", eps, lpu, st);
  DUMP_REAL("DMAX", dmax, lpu, st);
  DUMP_REAL_ARRAY("DARR", darr, ndir, lpu, st);
}

}  // namespace vork
