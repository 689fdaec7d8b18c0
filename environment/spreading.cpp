// Cosine-power directional spreading (SIRFAC) and the spreading-weighted integration of
// direction-dependent coefficient tables (UNDIR).
#include "environment/spreading.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>
#include <string_view>

#include "core/geometry.h"
#include "core/integration.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

void line(int32_t lpu, const fio::Rec& r) { fio::write_record(lpu, r.str()); }

// x to an integer power (0 ** 0 = 1, negative powers as reciprocals).
float ipow(float x, int32_t p) {
  float r = 1.0f;
  const int64_t n = p < 0 ? -static_cast<int64_t>(p) : p;
  float b = x;
  for (int64_t e = n; e > 0; e >>= 1) {
    if (e & 1) r *= b;
    b *= b;
  }
  return p < 0 ? 1.0f / r : r;
}

// The cosine-power weights |cos(rel)|**s of the last spreadings asked, before their norm: they
// depend on the direction count and the exponent alone (the relative directions are summed the
// same way for every main direction), and the static equilibrium asks for the same spreading at
// every heading of its search.
struct SpreadingWeights {
  struct Kept {
    int32_t n = 0;
    float exponent = 0;
    std::vector<float> w;
  };
  static constexpr int32_t kKept = 4;
  Kept kept[kKept];
  int32_t next = 0;
};

const std::vector<float>* raw_weights(int32_t n, float exponent) {
  SpreadingWeights& sw = rt().state<SpreadingWeights>();
  for (const SpreadingWeights::Kept& k : sw.kept)
    if (k.n == n && k.exponent == exponent && !k.w.empty()) return &k.w;
  SpreadingWeights::Kept& k = sw.kept[sw.next];
  try {
    k.w.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    k.w.clear();
    return nullptr;
  }
  const float step = kPi / static_cast<float>(n + 1);
  float rel = -kHalfPi;
  for (int32_t i = 0; i < n; ++i) {
    rel += step;
    k.w[i] = std::pow(std::fabs(std::cos(rel)), exponent);
  }
  k.n = n;
  k.exponent = exponent;
  sw.next = (sw.next + 1) % SpreadingWeights::kKept;
  return &k.w;
}

// SIRFAC's directions and weights; the directions' sines and cosines only when `trig`.
void spreading(int32_t ispr, const float* dirpar, int32_t& ndir, float* dirs, float* w,
               int32_t mode, bool trig, int32_t iprt, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (ispr == 0) {
    ndir = 1;
    dirs[0] = dirpar[0];
    if (trig) {
      dirs[1] = std::sin(dirpar[0]);
      dirs[2] = std::cos(dirpar[0]);
    }
    w[0] = 1.0f;
    return;
  }
  if (ispr < 0) return;
  if (ndir == 0) ndir = 1;
  const int32_t n = ndir;
  const float step = kPi / static_cast<float>(n + 1);
  const std::vector<float>* raw = raw_weights(n, dirpar[1]);
  float rel = -kHalfPi;
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    rel += step;
    const float d = dirpar[0] + rel;
    dirs[i] = d;
    if (trig) {
      dirs[n + i] = std::sin(d);
      dirs[2 * n + i] = std::cos(d);
    }
    w[i] = raw ? (*raw)[i] : std::pow(std::fabs(std::cos(rel)), dirpar[1]);
    sum += w[i];
  }
  float norm = sum;
  if (mode == 2) {
    const int32_t cnt[2] = {n, 0};
    NUMINT(1, cnt, dirs, w, norm, 1, iprt, lpu, ierr);
    if (ierr != 0) {
      LIB_TRACE_ERROR_RETURN("SIRFAC", 230, lpu, ierr);
      return;
    }
  }
  for (int32_t i = 0; i < n; ++i) w[i] /= norm;
}

}  // namespace

void SIRFAC(int32_t ispr, const float* dirpar, int32_t& ndir, float* dirs, float* w, int32_t mode,
            int32_t iprt, int32_t lpu, int32_t& ierr) {
  spreading(ispr, dirpar, ndir, dirs, w, mode, true, iprt, lpu, ierr);
}

void UNDIR(int32_t ispr, int32_t& ndir, const float* dirpar, int32_t p1, int32_t nk, int32_t nt,
           const float* tdir, const float* coef, int32_t p2, float* result, int32_t rule,
           float* work, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // The messages' records are made where they are printed (a record reserves its line).
  if (ndir <= 0) {
    ierr = -1;
    fio::Rec r;
    r.X(5).A("NO OF DIRECTIONS FOR WHICH SPREADING FUNCTION ARE TO ");
    line(lpu, r);
    r.clear().X(5).A("BE CALCULATED, NDIR = ").I(ndir, 5);
    line(lpu, r);
    r.clear().X(5).A("OUT OF RANGE, ALLOWED VALUES:  NDIR > 0 ");
    line(lpu, r);
    TRACE_ERROR_RETURN("UNDIR ", 0, lpu, ierr);
    return;
  }
  // A negative spreading code would leave the work array unset: refused like a failing SIRFAC.
  const int32_t ndir_in = ndir;
  // The directions' sines and cosines are not needed here.
  if (ispr >= 0) spreading(ispr, dirpar, ndir, work, work + 3 * ndir_in, 2, false, 0, lpu, ierr);
  if (ispr < 0 || ierr != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("UNDIR ", 100, lpu, ierr);
    return;
  }
  const int32_t n = ndir;
  float* dirs = work;
  float* wts = work + 3 * n;
  float* integrand = work + 4 * n;
  // Unidirectional spreading makes NDIR 1: the weight moves to its place for one direction.
  if (n != ndir_in) std::memmove(wts, work + 3 * ndir_in, sizeof(float) * n);

  if (nt < 1) {
    ierr = -1;
    TRACE_ERROR_RETURN("UNDIR ", 420, lpu, ierr);
    return;
  }
  const float e = 0.00001f;
  const float d1 = tdir[0], dn = tdir[nt - 1];
  // A table of one direction holds for every direction: its column is the coefficient of each
  // spreading direction, whatever the body's heading (its reader has said so once).
  const bool one_direction = nt == 1;
  for (int32_t i = 0; i < n; ++i) {
    const float wdir = ANGLE_MOD_2PI(dirs[i]);
    dirs[i] = wdir;
    if (one_direction) continue;
    bool fail = false;
    float h = wdir;
    if (wdir + e < d1) {
      h = wdir + e + kTwoPi;
      fail = d1 > h || wdir - e + kTwoPi > dn;
    } else if (wdir - e > dn) {
      h = wdir + e - kTwoPi;
      fail = d1 > h || wdir - e - kTwoPi > dn;
    }
    if (fail) {
      ierr = -1;
      TRACE_ERROR_RETURN("UNDIR ", 100, lpu, ierr);
      fio::Rec r;
      r.X(5).A("Calculations for wave direction: ");
      r.E(h * kRoundedDegreesPerRadian, 11, 4).A(" deg.");
      line(lpu, r);
      r.clear().X(5).A("Coefficients given from ").E(d1 * kRoundedDegreesPerRadian, 11, 4);
      r.A(" to ");
      r.E(dn * kRoundedDegreesPerRadian, 11, 4).A(" degrees");
      line(lpu, r);
      return;
    }
  }

  // LINT1's interval of each direction in the direction table, kept while the direction is the
  // same from one coefficient column to the next (it mostly is: only the unwrapping for the
  // integration moves it and moves it back); the value is LINT1's, by LINT1's arithmetic.
  constexpr int32_t kKeptDirections = 64;
  float kept_at[kKeptDirections];
  int32_t kept_interval[kKeptDirections];
  const bool keep = n <= kKeptDirections && nt >= 2;
  for (int32_t i = 0; keep && i < n; ++i) kept_interval[i] = -1;
  for (int32_t k = 0; k < nk; ++k) {
    const float* table = coef + static_cast<int64_t>(k) * nt;
    for (int32_t i = 0; i < n; ++i) {
      if (dirs[i] > dn && dirs[i] - kTwoPi > d1) dirs[i] -= kTwoPi;
      float c = table[0];  // a table of one direction: its one value
      if (keep) {
        if (kept_interval[i] < 0 || kept_at[i] != dirs[i]) {
          int32_t j = BISECT_SEARCH(tdir, nt, dirs[i]);
          if (j == 0) j = 1;
          if (j == nt) j = nt - 1;
          kept_interval[i] = j;
          kept_at[i] = dirs[i];
        }
        const int32_t j = kept_interval[i];
        const float slope = (table[j] - table[j - 1]) / (tdir[j] - tdir[j - 1]);
        c = table[j - 1] + slope * (dirs[i] - tdir[j - 1]);
      } else if (!one_direction) {
        float slope = 0.0f;
        int32_t st = 0;
        LINT1(tdir, table, nt, nt, dirs[i], c, slope, lpu, st);
        if (st != 0) {
          ierr = -1;
          TRACE_ERROR_RETURN("UNDIR ", 420, lpu, ierr);
          return;
        }
      }
      integrand[i] = ipow(wts[i], p1) * ipow(c, p2);
    }
    for (int32_t i = 0; i + 1 < n; ++i) {
      if (dirs[i + 1] < dirs[i]) dirs[i + 1] += kTwoPi;
    }
    if (n > 1) {
      const int32_t cnt[2] = {n, 0};
      int32_t st = 0;
      NUMINT(1, cnt, dirs, integrand, result[k], rule, 0, lpu, st);
      if (st != 0) {
        ierr = -1;
        TRACE_ERROR_RETURN("UNDIR ", 420, lpu, ierr);
        return;
      }
    } else {
      result[k] = integrand[0];
    }
  }
}

}  // namespace vork
