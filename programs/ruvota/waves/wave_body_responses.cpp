// Per-step wave responses of one body from its transfer-function and coefficient tables: the
// first-order sums (diffracted wave, wave force, motion), the slowly varying drift force of the
// quadratic form |sum sqrt(D) X|^2 - |sum sqrt(-D) X|^2 of each sea, and the drift damping
// matrix times the body velocity relative to the current.
//
// The cosine-series components lie at fixed frequencies for the whole run, so their frequency
// intervals in each table (column, offset and weight) are placed once, at the first evaluation
// of the run, and reused; per evaluation each direction is interpolated once per table column,
// and each component between the two columns of its interval. The component list of the
// visualisation method is placed the same way: its frequencies once per run, its directions
// (which follow the body's heading) once per call for all tables of the call. Each stage is the
// complex interpolation of the tables, in direction and then in frequency, linear in re and im
// and rescaled to the linearly interpolated modulus; with the weights taken once the results
// agree with the table interpolation routines to rounding.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "dynamics/body_state.h"
#include "environment/current.h"
#include "forces/upward_calls.h"
#include "frame/core/geometry.h"
#include "frame/core/interpolation.h"
#include "frame/core/trace.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/waves/time_domain_waves.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using cd = std::complex<double>;
// Tolerance and largest step of the direction check of the body-relative wave directions.
constexpr float kDirectionTolerance = 1.0e-5f;
constexpr float kLargestDirectionStep = 0.7853982f;  // pi / 4
// Placement sets kept (tables times seas of a run) before those of earlier runs are dropped.
constexpr size_t kMaxPlacementSets = 4096;
// Components of a local chunk of the component-list sums.
constexpr int32_t kChunk = 64;

cd csqrt_real(double d) { return d >= 0.0 ? cd(std::sqrt(d), 0.0) : cd(0.0, std::sqrt(-d)); }
float modulus(float re, float im) { return std::sqrt(re * re + im * im); }

// csqrt(D) at direction beta in the last table column (the coefficient of every component
// above the table): linear between the directions, the first interval extended below the
// table and the last one above it.
cd last_column_root(int32_t nr, const float* tdir, int32_t ntfrq, const float* d, float beta) {
  const float* last = d + static_cast<int64_t>(nr) * (ntfrq - 1);
  if (nr <= 1) return csqrt_real(last[0]);
  int32_t i = 1;
  while (i < nr - 1 && tdir[i] < beta) ++i;
  const float slope = (last[i] - last[i - 1]) / (tdir[i] - tdir[i - 1]);
  return csqrt_real(last[i - 1] + slope * (beta - tdir[i - 1]));
}

// Where sea frequency w1 + (i - 1) dw lies in a table's frequencies: interval col (from 1),
// offset t = w - f(col), width h = f(col + 1) - f(col) (0 with one table frequency) and the
// weight u = t / h of the upper column.
struct Placement {
  int32_t col = 1;
  float t = 0.0f, h = 0.0f, u = 0.0f;
};

struct PlacementSet {
  const float* tfreq = nullptr;
  int32_t ntfrq = 0, nw = 0;
  float w1 = 0.0f, dw = 0.0f;
  std::vector<float> tcopy;  // the table frequencies the placements were made for
  std::vector<Placement> p;
};

// Where each component of a list lies in a table's frequencies, found once per run: the
// interval of the complex sums (searched on from the previous component of a chunk, as the
// chunked sums do) and that of the real sums (searched afresh for each component).
struct ComponentFrequencies {
  const float* w = nullptr;
  const float* tfreq = nullptr;
  int32_t n = 0, ntfrq = 0;
  std::vector<float> wcopy, tcopy;  // the frequencies the intervals were found for
  std::vector<int32_t> carried, searched;
  std::vector<float> weight;  // per component: weight of the upper column of its carried interval
  int32_t cmin = 1, cmax = 1;  // the table columns the carried intervals reach
};

struct ResponseScratch {
  std::vector<PlacementSet> sets;
  std::vector<float> columns;     // per direction and table column: re, im, modulus
  std::vector<float> values;      // one per requested channel
  std::vector<float> directions;  // component directions brought into a table's range
  std::vector<ComponentFrequencies> component_sets;
  std::vector<int32_t> dir_interval;       // per component: direction interval (from 1)
  std::vector<float> dir_offset, dir_width;  // per component: beta - tdir(k), tdir(k+1) - tdir(k)
  std::vector<float> dir_weight;             // per component: the offset over the width
  std::vector<int64_t> cells;  // per component: the table cell of its direction and frequency
  const int32_t* cells_from = nullptr;  // the frequency intervals the cells are made from
  int64_t cells_nr = 0;                 // and the directions of their table
  std::vector<float> moduli;                 // the moduli of the table columns a call reaches
  std::vector<float> probe;                // a zero column for the frequency search
  std::vector<float> planes;               // the padded column planes of the first-order sums
  std::vector<double> wide_wind, wide_swell;  // the seas' amplitudes widened for those sums
};

ResponseScratch& scratch() { return rt().state<ResponseScratch>(); }

// The relative directions rel(1..n), in [0, 2 pi), brought into the range of a table tabulated
// over tdir(1) .. tdir(nr) (often -pi .. pi) by a whole turn where that puts them inside it, so
// that the table is interpolated, not extrapolated past its ends; a direction that no whole
// turn puts inside stays as it is.
const float* directions_in_table(const float* rel, int32_t n, int32_t nr, const float* tdir) {
  if (nr <= 1) return rel;
  const float lo = tdir[0] - kDirectionTolerance, hi = tdir[nr - 1] + kDirectionTolerance;
  std::vector<float>& out = scratch().directions;
  if (out.size() < static_cast<size_t>(n)) out.resize(static_cast<size_t>(n));
  for (int32_t m = 0; m < n; ++m) {
    float b = rel[m];
    if (b > hi && b - kTwoPi >= lo) b -= kTwoPi;
    if (b < lo && b + kTwoPi <= hi) b += kTwoPi;
    out[m] = b;
  }
  return out.data();
}

// The set of `sets` whose key `same` accepts (known), else a new one at the end: one set per
// table and frequency list of the run, the sets of earlier runs dropped when many.
template <class Set, class Same>
Set& set_for(std::vector<Set>& sets, bool& known, Same same) {
  for (Set& s : sets) {
    if (same(s)) {
      known = true;
      return s;
    }
  }
  known = false;
  if (sets.size() >= kMaxPlacementSets) sets.clear();
  return sets.emplace_back();
}

// Whether the copy kept with a set holds the n values v(1..n) still.
bool same_values(const std::vector<float>& copy, const float* v, int32_t n) {
  return std::memcmp(copy.data(), v, sizeof(float) * static_cast<size_t>(n)) == 0;
}

// The placements of nw sea frequencies in the table frequencies tfreq(1..ntfrq), made once per
// run: a set is reused while the same table holds the same frequencies.
const std::vector<Placement>& placements(const float* tfreq, int32_t ntfrq, float w1, float dw,
                                         int32_t nw) {
  bool known = false;
  PlacementSet* found = &set_for(scratch().sets, known, [&](const PlacementSet& s) {
    return s.tfreq == tfreq && s.ntfrq == ntfrq && s.nw == nw && s.w1 == w1 && s.dw == dw;
  });
  if (known && same_values(found->tcopy, tfreq, ntfrq)) return found->p;
  found->tfreq = tfreq;
  found->ntfrq = ntfrq;
  found->nw = nw;
  found->w1 = w1;
  found->dw = dw;
  found->tcopy.assign(tfreq, tfreq + ntfrq);
  found->p.assign(static_cast<size_t>(nw), Placement{});
  for (int32_t i = 0; i < nw; ++i) {
    const float w = w1 + static_cast<float>(i) * dw;
    Placement& pl = found->p[i];
    if (ntfrq <= 1) continue;
    int32_t j = BISECT_SEARCH(tfreq, ntfrq, w);
    j = std::clamp(j, 1, ntfrq - 1);
    pl.col = j;
    pl.t = w - tfreq[j - 1];
    pl.h = tfreq[j] - tfreq[j - 1];
    pl.u = pl.t / pl.h;
  }
  return found->p;
}

// One sea as the body sums read it: nd directions relative to the body, amplitudes (nd x nw)
// at the body, frequencies w1 + (i - 1) dw, of which the first r lie inside the table.
struct BodySea {
  int32_t nd = 0, nw = 0, r = 0;
  const float* dirs = nullptr;
  const float* amp = nullptr;
  float w1 = 0.0f, dw = 0.0f;
};

struct Table {
  int32_t nr = 0, ntfrq = 0;
  const float* tdir = nullptr;
  const float* tfreq = nullptr;
  const float* v = nullptr;  // complex (mode 1) or real table, nr rows
};

// Columns cmin..cmax of the table interpolated at each sea direction into the scratch. Complex
// tables give three planes (re, im, modulus), each holding the directions of a column side by
// side: entry (c, j) of a plane is at (c - cmin) nd + j. Real tables give one value per
// direction and column, at ((j ncol) + c - cmin) 3.
int32_t interpolate_columns(const BodySea& sea, const Table& tb, bool complex_table, int32_t cmin,
                            int32_t cmax, int32_t lpu, int32_t& st) {
  const int32_t ncol = cmax - cmin + 1;
  std::vector<float>& cols = scratch().columns;
  const size_t plane = static_cast<size_t>(sea.nd) * ncol;
  if (cols.size() < 3 * plane) cols.resize(3 * plane);
  for (int32_t j = 0; j < sea.nd; ++j) {
    int32_t k = -1;  // the direction's interval, found in the first column and kept
    for (int32_t c = cmin; c <= cmax; ++c) {
      const int64_t col0 = static_cast<int64_t>(tb.nr) * (c - 1);
      if (complex_table) {
        float val[2], slope[2] = {0.0f, 0.0f};
        if (tb.nr == 1) {
          val[0] = tb.v[2 * col0];
          val[1] = tb.v[2 * col0 + 1];
        } else {
          LINTC1(tb.tdir, tb.v + 2 * col0, tb.nr, sea.dirs[j], k, val, slope, lpu, st);
        }
        float* e = cols.data() + static_cast<size_t>(c - cmin) * sea.nd + j;
        e[0] = val[0];
        e[plane] = val[1];
        e[2 * plane] = modulus(val[0], val[1]);
      } else {
        float val = 0.0f, slope = 0.0f;
        LINT1(tb.tdir, tb.v + col0, tb.nr, sea.dirs[j], val, slope, lpu, st);
        cols[(static_cast<size_t>(j) * ncol + (c - cmin)) * 3] = val;
      }
    }
  }
  return ncol;
}

// Linear in re and im with the weight u of the second of two table values of moduli m0 and m1,
// rescaled to the linear modulus m (the complex interpolation of the tables); mod is the
// modulus of the result, |m|, or 0 where the linear value is 0 and is kept unscaled.
inline void weighted(float y0r, float y0i, float m0, float y1r, float y1i, float m1, float u,
                     float& outr, float& outi, float& mod) {
  const float vr = y0r + (y1r - y0r) * u, vi = y0i + (y1i - y0i) * u;
  const float m = m0 + (m1 - m0) * u;
  const float len = modulus(vr, vi);
  const float f = len > 0.0f ? std::fabs(m / len) : 1.0f;
  outr = vr * f;
  outi = vi * f;
  mod = len > 0.0f ? std::fabs(m) : 0.0f;
}

// The real part of h x in double, as the product of the complex sums takes it.
inline double real_product(float hr, float hi, const float* x) {
  return static_cast<double>(hr) * x[0] - static_cast<double>(hi) * x[1];
}

#if defined(__SSE2__)
// Four lanes of `weighted`: the same IEEE operations in the same order.
inline void weighted4(__m128 y0r, __m128 y0i, __m128 m0, __m128 y1r, __m128 y1i, __m128 m1,
                      __m128 u, __m128& outr, __m128& outi, __m128& mod) {
  const __m128 vr = _mm_add_ps(y0r, _mm_mul_ps(_mm_sub_ps(y1r, y0r), u));
  const __m128 vi = _mm_add_ps(y0i, _mm_mul_ps(_mm_sub_ps(y1i, y0i), u));
  const __m128 m = _mm_add_ps(m0, _mm_mul_ps(_mm_sub_ps(m1, m0), u));
  const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
  const __m128 f = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs_mask)),
                             _mm_andnot_ps(pos, _mm_set1_ps(1.0f)));
  outr = _mm_mul_ps(vr, f);
  outi = _mm_mul_ps(vi, f);
  mod = _mm_and_ps(pos, _mm_and_ps(m, abs_mask));
}

// Re and im of four complex values stored as pairs (lo: the first two, hi: the last two).
inline void split4(__m128 lo, __m128 hi, __m128& re, __m128& im) {
  re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
  im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void split4(const float* x, __m128& re, __m128& im) {
  split4(_mm_loadu_ps(x), _mm_loadu_ps(x + 4), re, im);
}

// The first n (1 to 3) values from p in lanes whose others are zero.
inline __m128 first_lanes(const float* p, int32_t n) {
  return _mm_setr_ps(p[0], n > 1 ? p[1] : 0.0f, n > 2 ? p[2] : 0.0f, 0.0f);
}

// Adds the real parts of h x of four components, in double, to two running sums (lanes 0, 1
// and 2, 3); with `rounded` each product is first rounded to single precision, as a table
// product stored in a REAL array.
inline void add_real_products4(__m128 hr, __m128 hi, __m128 xr, __m128 xi, bool rounded,
                               __m128d& s01, __m128d& s23) {
  const __m128 hr23 = _mm_movehl_ps(hr, hr), hi23 = _mm_movehl_ps(hi, hi);
  const __m128 xr23 = _mm_movehl_ps(xr, xr), xi23 = _mm_movehl_ps(xi, xi);
  __m128d p01 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr), _mm_cvtps_pd(xr)),
                           _mm_mul_pd(_mm_cvtps_pd(hi), _mm_cvtps_pd(xi)));
  __m128d p23 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr23), _mm_cvtps_pd(xr23)),
                           _mm_mul_pd(_mm_cvtps_pd(hi23), _mm_cvtps_pd(xi23)));
  if (rounded) {
    p01 = _mm_cvtps_pd(_mm_cvtpd_ps(p01));
    p23 = _mm_cvtps_pd(_mm_cvtpd_ps(p23));
  }
  s01 = _mm_add_pd(s01, p01);
  s23 = _mm_add_pd(s23, p23);
}
inline void add_real_products4(__m128 hr, __m128 hi, const float* x, bool rounded, __m128d& s01,
                               __m128d& s23) {
  __m128 xr, xi;
  split4(x, xr, xi);
  add_real_products4(hr, hi, xr, xi, rounded, s01, s23);
}

#endif

// Running sums of the real parts of table products: two double lanes per half of a four-lane
// block, and one for the components taken one at a time.
struct RealSums {
#if defined(__SSE2__)
  __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
#endif
  double one = 0.0;
  double value() const {
#if defined(__SSE2__)
    const __m128d s = _mm_add_pd(s01, s23);
    return one + (_mm_cvtsd_f64(s) + _mm_cvtsd_f64(_mm_unpackhi_pd(s, s)));
#else
    return one;
#endif
  }
};

// A sea's amplitudes inside the table in double, re and im apart, each frequency's directions
// padded with zeros to whole four-lane blocks (ndp of them): made once per call and read by the
// sum of every channel, so that no channel splits and widens them again.
struct WideSea {
  int32_t ndp = 0;
  double* re = nullptr;
  double* im = nullptr;
};

// The directions of a sea padded to whole four-lane blocks.
int32_t padded_directions(int32_t nd) { return (nd + 3) / 4 * 4; }

WideSea widened(const BodySea& sea, std::vector<double>& store) {
  WideSea w;
  w.ndp = padded_directions(sea.nd);
  const size_t n = static_cast<size_t>(std::max(sea.r, 0)) * w.ndp;
  if (store.size() < 2 * n) store.resize(2 * n);
  w.re = store.data();
  w.im = w.re + n;
  for (int32_t f = 0; f < sea.r; ++f) {
    const float* x = sea.amp + 2 * static_cast<int64_t>(f) * sea.nd;
    double* re = w.re + static_cast<size_t>(f) * w.ndp;
    double* im = w.im + static_cast<size_t>(f) * w.ndp;
    int32_t j = 0;
#if defined(__SSE2__)
    // Two directions at a time: (re, im, re, im) turned to (re, re, im, im) and widened.
    for (; j + 2 <= sea.nd; j += 2) {
      const __m128 v = _mm_loadu_ps(x + 2 * j);
      const __m128 t = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_pd(re + j, _mm_cvtps_pd(t));
      _mm_storeu_pd(im + j, _mm_cvtps_pd(_mm_movehl_ps(t, t)));
    }
#endif
    for (; j < sea.nd; ++j) {
      re[j] = x[2 * j];
      im[j] = x[2 * j + 1];
    }
    for (; j < w.ndp; ++j) re[j] = im[j] = 0.0;
  }
  return w;
}

// The direction-interpolated columns of one table as the frequency stage reads them: for each
// column c of cmin..cmax its re, im and modulus (entry j of plane `re` at (c - cmin) ndp + j),
// and for each column below cmax the step to the next one (y1 - y0 of `weighted`, planes dre,
// dim, dmo), each padded with zeros to ndp directions.
struct ColumnPlanes {
  const float *re, *im, *mo, *dre, *dim, *dmo;
};

ColumnPlanes column_planes(const float* re, const float* im, const float* mo, int32_t nd,
                           int32_t ncol, int32_t ndp, std::vector<float>& store) {
  const size_t plane = static_cast<size_t>(ncol) * ndp;
  if (store.size() < 6 * plane) store.resize(6 * plane);
  float* out = store.data();
  std::fill(out, out + 6 * plane, 0.0f);
  const float* from[3] = {re, im, mo};
  for (int32_t k = 0; k < 3; ++k) {
    float* v = out + k * plane;
    float* d = out + (3 + k) * plane;
    for (int32_t c = 0; c < ncol; ++c) {
      const float* a = from[k] + static_cast<size_t>(c) * nd;
      for (int32_t j = 0; j < nd; ++j) {
        v[static_cast<size_t>(c) * ndp + j] = a[j];
        if (c + 1 < ncol) d[static_cast<size_t>(c) * ndp + j] = a[nd + j] - a[j];
      }
    }
  }
  return {out, out + plane, out + 2 * plane, out + 3 * plane, out + 4 * plane, out + 5 * plane};
}

// Adds the real parts of H x over the ndp (padded) directions of one frequency, where H lies
// between the direction-interpolated values a (re, im, modulus) of the lower column and
// a + d of the upper one at weight u of the upper column; x in double, re and im apart. The
// padding lanes are zero and add nothing. The same operations in the same order as `weighted`
// and the table product of the complex sums.
void add_column_pair(const float* ar, const float* ai, const float* am, const float* dr,
                     const float* di, const float* dm, float u, const double* xr,
                     const double* xi, int32_t ndp, RealSums& sums) {
#if defined(__SSE2__)
  const __m128 uu = _mm_set1_ps(u);
  const __m128 abs_mask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 one = _mm_set1_ps(1.0f);
  for (int32_t q = 0; q < ndp; q += 4) {
    const __m128 vr = _mm_add_ps(_mm_loadu_ps(ar + q), _mm_mul_ps(_mm_loadu_ps(dr + q), uu));
    const __m128 vi = _mm_add_ps(_mm_loadu_ps(ai + q), _mm_mul_ps(_mm_loadu_ps(di + q), uu));
    const __m128 m = _mm_add_ps(_mm_loadu_ps(am + q), _mm_mul_ps(_mm_loadu_ps(dm + q), uu));
    const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
    const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
    const __m128 f = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs_mask)),
                               _mm_andnot_ps(pos, one));
    const __m128 hr = _mm_mul_ps(vr, f), hi = _mm_mul_ps(vi, f);
    const __m128d p01 = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(hr), _mm_loadu_pd(xr + q)),
                                   _mm_mul_pd(_mm_cvtps_pd(hi), _mm_loadu_pd(xi + q)));
    const __m128d p23 =
        _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(hr, hr)), _mm_loadu_pd(xr + q + 2)),
                   _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(hi, hi)), _mm_loadu_pd(xi + q + 2)));
    sums.s01 = _mm_add_pd(sums.s01, p01);
    sums.s23 = _mm_add_pd(sums.s23, p23);
  }
#else
  for (int32_t q = 0; q < ndp; ++q) {
    const float vr = ar[q] + dr[q] * u, vi = ai[q] + di[q] * u, m = am[q] + dm[q] * u;
    const float len = modulus(vr, vi);
    const float f = len > 0.0f ? std::fabs(m / len) : 1.0f;
    sums.one += static_cast<double>(vr * f) * xr[q] - static_cast<double>(vi * f) * xi[q];
  }
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORK_WIDE_LANES 1
// The frequency stage of the first-order sum over r frequencies with eight lanes where the
// processor has them: the same operations as add_column_pair in the same order for every
// component, and the products summed into the same four lanes (component q into lane q mod 4,
// in the order of q), so that the sum is the same to the bit. The planes and amplitudes as
// first_order_sum hands them over.
__attribute__((target("avx"))) void add_column_pairs_wide(const ColumnPlanes& c,
                                                         const Placement* pl, int32_t r,
                                                         int32_t cmin, const WideSea& x,
                                                         RealSums& sums) {
  const __m256 abs_mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
  __m256d acc = _mm256_set_m128d(sums.s23, sums.s01);
  const int32_t ndp = x.ndp;
  for (int32_t f = 0; f < r; ++f) {
    const size_t a = static_cast<size_t>(pl[f].col - cmin) * ndp;
    const size_t at = static_cast<size_t>(f) * ndp;
    const float *ar = c.re + a, *ai = c.im + a, *am = c.mo + a;
    const float *dr = c.dre + a, *di = c.dim + a, *dm = c.dmo + a;
    const double *xr = x.re + at, *xi = x.im + at;
    const __m256 uu = _mm256_set1_ps(pl[f].u);
    int32_t q = 0;
    for (; q + 8 <= ndp; q += 8) {
      const __m256 vr =
          _mm256_add_ps(_mm256_loadu_ps(ar + q), _mm256_mul_ps(_mm256_loadu_ps(dr + q), uu));
      const __m256 vi =
          _mm256_add_ps(_mm256_loadu_ps(ai + q), _mm256_mul_ps(_mm256_loadu_ps(di + q), uu));
      const __m256 m =
          _mm256_add_ps(_mm256_loadu_ps(am + q), _mm256_mul_ps(_mm256_loadu_ps(dm + q), uu));
      const __m256 len =
          _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vr, vr), _mm256_mul_ps(vi, vi)));
      const __m256 pos = _mm256_cmp_ps(len, zero, _CMP_GT_OS);
      const __m256 fac = _mm256_or_ps(
          _mm256_and_ps(pos, _mm256_and_ps(_mm256_div_ps(m, len), abs_mask)),
          _mm256_andnot_ps(pos, one));
      const __m256 hr = _mm256_mul_ps(vr, fac), hi = _mm256_mul_ps(vi, fac);
      const __m256d p0 = _mm256_sub_pd(
          _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(hr)), _mm256_loadu_pd(xr + q)),
          _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(hi)), _mm256_loadu_pd(xi + q)));
      const __m256d p1 = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(hr, 1)),
                                                     _mm256_loadu_pd(xr + q + 4)),
                                       _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(hi, 1)),
                                                     _mm256_loadu_pd(xi + q + 4)));
      acc = _mm256_add_pd(_mm256_add_pd(acc, p0), p1);
    }
    if (q < ndp) {  // one block of four left
      const __m128 u4 = _mm256_castps256_ps128(uu);
      const __m128 vr = _mm_add_ps(_mm_loadu_ps(ar + q), _mm_mul_ps(_mm_loadu_ps(dr + q), u4));
      const __m128 vi = _mm_add_ps(_mm_loadu_ps(ai + q), _mm_mul_ps(_mm_loadu_ps(di + q), u4));
      const __m128 m = _mm_add_ps(_mm_loadu_ps(am + q), _mm_mul_ps(_mm_loadu_ps(dm + q), u4));
      const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(vr, vr), _mm_mul_ps(vi, vi)));
      const __m128 pos = _mm_cmpgt_ps(len, _mm_setzero_ps());
      const __m128 abs4 = _mm256_castps256_ps128(abs_mask);
      const __m128 fac = _mm_or_ps(_mm_and_ps(pos, _mm_and_ps(_mm_div_ps(m, len), abs4)),
                                   _mm_andnot_ps(pos, _mm256_castps256_ps128(one)));
      const __m128 hr = _mm_mul_ps(vr, fac), hi = _mm_mul_ps(vi, fac);
      const __m256d p0 = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(hr), _mm256_loadu_pd(xr + q)),
                                       _mm256_mul_pd(_mm256_cvtps_pd(hi), _mm256_loadu_pd(xi + q)));
      acc = _mm256_add_pd(acc, p0);
    }
  }
  sums.s01 = _mm256_castpd256_pd128(acc);
  sums.s23 = _mm256_extractf128_pd(acc, 1);
  _mm256_zeroupper();
}

// Whether the processor has the eight-lane registers, asked once.
bool wide_lanes() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}
#endif

// Re of the sum over the components inside the table of H(beta_j, w_f) X(j, f) (the
// first-order value is the real part of the sum); x the sea's amplitudes widened.
double first_order_sum(const BodySea& sea, const WideSea& x, const Table& tb, int32_t lpu,
                       int32_t& st) {
  if (sea.r < 1) return 0.0;
  const auto& pl = placements(tb.tfreq, tb.ntfrq, sea.w1, sea.dw, sea.r);
  const int32_t cmin = pl[0].col, cmax = std::min(pl[sea.r - 1].col + 1, tb.ntfrq);
  const int32_t ncol = interpolate_columns(sea, tb, true, cmin, cmax, lpu, st);
  if (st != 0) return 0.0;
  const size_t plane = static_cast<size_t>(sea.nd) * ncol;
  const float* re = scratch().columns.data();
  const float* im = re + plane;
  const float* mo = im + plane;
  if (tb.ntfrq <= 1) {
    double sum = 0.0;
    for (int32_t f = 0; f < sea.r; ++f) {
      for (int32_t j = 0; j < sea.nd; ++j) {
        sum += real_product(re[j], im[j], sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j));
      }
    }
    return sum;
  }
  // Linear in frequency between the two columns of each frequency's interval, rescaled to the
  // interpolated modulus, over the frequency's directions.
  const ColumnPlanes c = column_planes(re, im, mo, sea.nd, ncol, x.ndp, scratch().planes);
  RealSums sums;
#if defined(VORK_WIDE_LANES)
  if (wide_lanes()) {
    add_column_pairs_wide(c, pl.data(), sea.r, cmin, x, sums);
    return sums.value();
  }
#endif
  for (int32_t f = 0; f < sea.r; ++f) {
    const Placement& p = pl[f];
    const size_t a = static_cast<size_t>(p.col - cmin) * x.ndp;
    const size_t at = static_cast<size_t>(f) * x.ndp;
    add_column_pair(c.re + a, c.im + a, c.mo + a, c.dre + a, c.dim + a, c.dmo + a, p.u,
                    x.re + at, x.im + at, x.ndp, sums);
  }
  return sums.value();
}

// P = sum csqrt(D) Re X and Q = sum csqrt(D) Im X over the components inside the table, and
// over those above it with the coefficient of the last table frequency.
void drift_sums(const BodySea& sea, const Table& tb, cd& p, cd& q, int32_t lpu, int32_t& st) {
  p = q = 0.0;
  if (sea.r >= 1) {
    const auto& pl = placements(tb.tfreq, tb.ntfrq, sea.w1, sea.dw, sea.r);
    const int32_t cmin = pl[0].col, cmax = std::min(pl[sea.r - 1].col + 1, tb.ntfrq);
    const int32_t ncol = interpolate_columns(sea, tb, false, cmin, cmax, lpu, st);
    if (st != 0) return;
    const float* cols = scratch().columns.data();
    for (int32_t f = 0; f < sea.r; ++f) {
      const Placement& pf = pl[f];
      for (int32_t j = 0; j < sea.nd; ++j) {
        const float* a = cols + (static_cast<size_t>(j) * ncol + (pf.col - cmin)) * 3;
        float d = a[0];
        if (tb.ntfrq > 1) {
          const float slope = (a[3] - a[0]) / pf.h;
          d = a[0] + slope * pf.t;
        }
        const cd c = csqrt_real(d);
        const float* x = sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j);
        p += c * static_cast<double>(x[0]);
        q += c * static_cast<double>(x[1]);
      }
    }
  }
  if (sea.nw > sea.r) {
    // Components above the table: one coefficient per direction at the last frequency.
    cd pa = 0.0, qa = 0.0;
    for (int32_t j = 0; j < sea.nd; ++j) {
      const cd c = last_column_root(tb.nr, tb.tdir, tb.ntfrq, tb.v, sea.dirs[j]);
      double sr = 0.0, si = 0.0;
      for (int32_t f = sea.r; f < sea.nw; ++f) {
        const float* x = sea.amp + 2 * (static_cast<int64_t>(f) * sea.nd + j);
        sr += x[0];
        si += x[1];
      }
      pa += c * sr;
      qa += c * si;
    }
    p += pa;
    q += qa;
  }
}

double quadratic_value(cd p, cd q) {
  return q.real() * q.real() - q.imag() * q.imag() + p.real() * p.real() - p.imag() * p.imag();
}

// Sums of a component list through MUCOVI in chunks: mode 3 sum H a, mode 7 the pair
// (sum csqrt(D) Re a, sum csqrt(D) Im a).
bool component_sums(int32_t icode, int32_t n, const float* w, const float* beta, const float* amp,
                    const Table& tb, cd& s1, cd& s2, int32_t lpu) {
  s1 = s2 = 0.0;
  float part[2 * kChunk], out[2 * kChunk];
  for (int32_t i0 = 0; i0 < n; i0 += kChunk) {
    const int32_t m = std::min(kChunk, n - i0);
    const float* a = amp + 2 * static_cast<int64_t>(i0);
    int32_t st = 0;
    if (icode == 3) {
      MUCOVI(3, m, w + i0, beta + i0, a, tb.nr, tb.tdir, tb.ntfrq, tb.tfreq, tb.v, nullptr, out,
             lpu, st);
      if (st != 0) return false;
      for (int32_t i = 0; i < m; ++i) s1 += cd(out[2 * i], out[2 * i + 1]);
      continue;
    }
    for (int32_t part_no = 0; part_no < 2; ++part_no) {
      for (int32_t i = 0; i < m; ++i) {
        part[2 * i] = a[2 * i + part_no];
        part[2 * i + 1] = 0.0f;
      }
      MUCOVI(7, m, w + i0, beta + i0, part, tb.nr, tb.tdir, tb.ntfrq, tb.tfreq, nullptr, tb.v,
             out, lpu, st);
      if (st != 0) return false;
      cd& s = part_no == 0 ? s1 : s2;
      for (int32_t i = 0; i < m; ++i) s += cd(out[2 * i], out[2 * i + 1]);
    }
  }
  return true;
}

// The frequency intervals of components w(1..n) in tfreq(1..ntfrq) (ntfrq >= 2), reused while
// the same list holds the same frequencies and the table the same frequencies.
const ComponentFrequencies& component_frequencies(const float* w, int32_t n, const float* tfreq,
                                                  int32_t ntfrq, int32_t lpu) {
  ResponseScratch& sc = scratch();
  const size_t nw = static_cast<size_t>(n), nt = static_cast<size_t>(ntfrq);
  bool known = false;
  ComponentFrequencies* found =
      &set_for(sc.component_sets, known, [&](const ComponentFrequencies& s) {
        return s.w == w && s.n == n && s.tfreq == tfreq && s.ntfrq == ntfrq;
      });
  if (known && same_values(found->wcopy, w, n) && same_values(found->tcopy, tfreq, ntfrq)) {
    return *found;
  }
  found->w = w;
  found->n = n;
  found->tfreq = tfreq;
  found->ntfrq = ntfrq;
  found->wcopy.assign(w, w + n);
  found->tcopy.assign(tfreq, tfreq + ntfrq);
  found->carried.assign(nw, 1);
  found->searched.assign(nw, 1);
  found->weight.assign(nw, 0.0f);
  found->cmin = ntfrq;
  found->cmax = 1;
  if (sc.probe.size() < 2 * nt) sc.probe.assign(2 * nt, 0.0f);
  int32_t kf = -1;
  for (int32_t i = 0; i < n; ++i) {
    if (i % kChunk == 0) kf = -1;
    float val[2], slope[2] = {0.0f, 0.0f};
    int32_t st = 0;
    LINTC1(tfreq, sc.probe.data(), ntfrq, w[i], kf, val, slope, lpu, st);
    found->carried[i] = kf;
    found->searched[i] = std::clamp(BISECT_SEARCH(tfreq, ntfrq, w[i]), 1, ntfrq - 1);
    found->weight[i] = (w[i] - tfreq[kf - 1]) / (tfreq[kf] - tfreq[kf - 1]);
    found->cmin = std::min(found->cmin, kf);
    found->cmax = std::max(found->cmax, kf + 1);
  }
  return *found;
}

// The interval of arguments in the abscissae x(1..n) of a table, as BISECT_SEARCH finds it.
// Where the abscissae rise (never fall, first below last, all finite) the bisection's interval
// is the count of entries not above the argument: a guess from the mean spacing, walked down
// or up to that count, finds it in a step or two on a table of even spacing and gives the
// same index on any other. Tables of other shapes are bisected.
class IntervalSearch {
 public:
  IntervalSearch(const float* x, int32_t n) : x_(x), n_(n) {
    rising_ = n >= 2 && x[0] < x[n - 1];
    for (int32_t j = 1; rising_ && j < n; ++j) rising_ = x[j - 1] <= x[j];
    if (rising_) {
      lo_ = x[0];
      scale_ = static_cast<float>(n - 1) / (x[n - 1] - x[0]);
      rising_ = std::isfinite(lo_) && std::isfinite(scale_);
    }
  }
  int32_t operator()(float arg) const {
    if (!rising_) return BISECT_SEARCH(x_, n_, arg);
    const float guess = (arg - lo_) * scale_;
    int32_t j = !(guess >= 0.0f)                     ? 0
                : guess >= static_cast<float>(n_) ? n_
                                                  : static_cast<int32_t>(guess) + 1;
    while (j > 0 && arg < x_[j - 1]) --j;
    while (j < n_ && !(arg < x_[j])) ++j;
    return j;
  }

 private:
  const float* x_;
  int32_t n_;
  bool rising_ = false;
  float lo_ = 0.0f, scale_ = 0.0f;
};

// The direction interval, offset, width and weight of each component direction beta(1..n) in
// tdir(1..nr) (nr >= 2), shared by all tables of one call.
void place_directions(const float* beta, int32_t n, int32_t nr, const float* tdir) {
  ResponseScratch& sc = scratch();
  const size_t need = static_cast<size_t>(n);
  if (sc.dir_interval.size() < need) {
    sc.dir_interval.resize(need);
    sc.dir_offset.resize(need);
    sc.dir_width.resize(need);
    sc.dir_weight.resize(need);
  }
  sc.cells_from = nullptr;  // the cells of the directions placed before
  const IntervalSearch search(tdir, nr);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = std::clamp(search(beta[i]), 1, nr - 1);
    sc.dir_interval[i] = k;
    sc.dir_offset[i] = beta[i] - tdir[k - 1];
    sc.dir_width[i] = tdir[k] - tdir[k - 1];
    sc.dir_weight[i] = sc.dir_offset[i] / sc.dir_width[i];
  }
}

// The table cell (from 0) of each placed component's lower direction in the lower column of
// its frequency interval (from 1) in `intervals`, for a table of nr directions: made at the
// first table of a call and kept for the others.
const int64_t* cells_of(const std::vector<int32_t>& intervals, int32_t n, int64_t nr) {
  ResponseScratch& sc = scratch();
  if (sc.cells_from != intervals.data() || sc.cells_nr != nr) {
    if (sc.cells.size() < static_cast<size_t>(n)) sc.cells.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      sc.cells[i] = nr * (intervals[i] - 1) + (sc.dir_interval[i] - 1);
    }
    sc.cells_from = intervals.data();
    sc.cells_nr = nr;
  }
  return sc.cells.data();
}

// The moduli of columns c0..c1 of a complex table of nr rows, into the scratch, in the
// table's order.
const float* column_moduli(const float* v, int32_t nr, int32_t c0, int32_t c1) {
  std::vector<float>& out = scratch().moduli;
  const size_t n = static_cast<size_t>(nr) * (c1 - c0 + 1);
  if (out.size() < n) out.resize(n);
  const float* y = v + 2 * static_cast<int64_t>(nr) * (c0 - 1);
  size_t e = 0;
#if defined(__SSE2__)
  for (; e + 4 <= n; e += 4) {
    __m128 re, im;
    split4(y + 2 * e, re, im);
    _mm_storeu_ps(out.data() + e, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
  }
#endif
  for (; e < n; ++e) out[e] = modulus(y[2 * e], y[2 * e + 1]);
  return out.data();
}

#if defined(__SSE2__)
// The values (re, im) of directions k and k + 1 at four cells of a complex table, and their
// moduli (cell c at mods(c - base)), as lanes: y0r, y0i, y1r, y1i, m0, m1.
inline void cells4(const float* v, const float* mods, int64_t base, const int64_t* cell,
                   __m128* out) {
  __m128 c0 = _mm_loadu_ps(v + 2 * cell[0]), c1 = _mm_loadu_ps(v + 2 * cell[1]);
  __m128 c2 = _mm_loadu_ps(v + 2 * cell[2]), c3 = _mm_loadu_ps(v + 2 * cell[3]);
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  out[0] = c0;
  out[1] = c1;
  out[2] = c2;
  out[3] = c3;
  auto pair = [&](int e) {  // two moduli side by side, in the low lanes
    double two = 0.0;
    std::memcpy(&two, mods + (cell[e] - base), sizeof two);
    return _mm_castpd_ps(_mm_set_sd(two));
  };
  const __m128 m01 = _mm_movelh_ps(pair(0), pair(1)), m23 = _mm_movelh_ps(pair(2), pair(3));
  out[4] = _mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0));
  out[5] = _mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1));
}
#endif

#if defined(VORK_WIDE_LANES)
// Four lanes below and four above.
__attribute__((target("avx"))) inline __m256 halves(__m128 lo, __m128 hi) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
}

// The real parts of h x of four components in double, each rounded to single precision, as a
// table product stored in a REAL array.
__attribute__((target("avx"))) inline __m256d rounded_products4(__m128 hr, __m128 hi, __m128 xr,
                                                               __m128 xi) {
  const __m256d p = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtps_pd(hr), _mm256_cvtps_pd(xr)),
                                  _mm256_mul_pd(_mm256_cvtps_pd(hi), _mm256_cvtps_pd(xi)));
  return _mm256_cvtps_pd(_mm256_cvtpd_ps(p));
}

// The two neighbouring values at p + (at[q] - shift) of eight places q, the first four in the
// lower half: the first of each pair in `first`, the second in `second`.
template <class Index>
__attribute__((target("avx"))) inline void pairs8(const float* p, const Index* at,
                                                  int64_t shift, __m256& first, __m256& second) {
  auto two = [&](int q, int r) {  // the pairs of places q and r side by side
    double pair = 0.0;
    std::memcpy(&pair, p + (at[q] - shift), sizeof pair);
    return _mm_loadh_pi(_mm_castpd_ps(_mm_set_sd(pair)),
                        reinterpret_cast<const __m64*>(p + (at[r] - shift)));
  };
  const __m256 m01 = halves(two(0, 1), two(4, 5));
  const __m256 m23 = halves(two(2, 3), two(6, 7));
  first = _mm256_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0));
  second = _mm256_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1));
}

// cells4 for eight cells: the same lanes, the first four cells in the lower half.
__attribute__((target("avx"))) inline void cells8(const float* v, const float* mods,
                                                  int64_t base, const int64_t* cell,
                                                  __m256* out) {
  const __m256 c0 = halves(_mm_loadu_ps(v + 2 * cell[0]), _mm_loadu_ps(v + 2 * cell[4]));
  const __m256 c1 = halves(_mm_loadu_ps(v + 2 * cell[1]), _mm_loadu_ps(v + 2 * cell[5]));
  const __m256 c2 = halves(_mm_loadu_ps(v + 2 * cell[2]), _mm_loadu_ps(v + 2 * cell[6]));
  const __m256 c3 = halves(_mm_loadu_ps(v + 2 * cell[3]), _mm_loadu_ps(v + 2 * cell[7]));
  const __m256 t0 = _mm256_unpacklo_ps(c0, c1), t1 = _mm256_unpacklo_ps(c2, c3);
  const __m256 t2 = _mm256_unpackhi_ps(c0, c1), t3 = _mm256_unpackhi_ps(c2, c3);
  out[0] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  out[1] = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  out[2] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  out[3] = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
  pairs8(mods, cell, base, out[4], out[5]);
}

// Eight lanes of `weighted`: the same IEEE operations in the same order.
__attribute__((target("avx"))) inline void weighted8(__m256 y0r, __m256 y0i, __m256 m0,
                                                     __m256 y1r, __m256 y1i, __m256 m1,
                                                     __m256 u, __m256& outr, __m256& outi,
                                                     __m256& mod) {
  const __m256 vr = _mm256_add_ps(y0r, _mm256_mul_ps(_mm256_sub_ps(y1r, y0r), u));
  const __m256 vi = _mm256_add_ps(y0i, _mm256_mul_ps(_mm256_sub_ps(y1i, y0i), u));
  const __m256 m = _mm256_add_ps(m0, _mm256_mul_ps(_mm256_sub_ps(m1, m0), u));
  const __m256 len = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(vr, vr), _mm256_mul_ps(vi, vi)));
  const __m256 abs_mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 pos = _mm256_cmp_ps(len, _mm256_setzero_ps(), _CMP_GT_OS);
  const __m256 f = _mm256_or_ps(_mm256_and_ps(pos, _mm256_and_ps(_mm256_div_ps(m, len), abs_mask)),
                                _mm256_andnot_ps(pos, _mm256_set1_ps(1.0f)));
  outr = _mm256_mul_ps(vr, f);
  outi = _mm256_mul_ps(vi, f);
  mod = _mm256_and_ps(pos, _mm256_and_ps(m, abs_mask));
}

// The first-order sum of placed_component_sums over whole blocks of eight components, where the
// processor has the lanes: each component interpolated as the four-lane blocks do it and its
// product summed into the same lane (component i into lane i mod 4, in the order of i), so that
// the sum is the same to the bit. Returns the number of components summed.
__attribute__((target("avx"))) int32_t placed_first_order_wide(
    const float* v, const float* mods, int64_t base, const int64_t* cells, int64_t nr,
    const float* ud, const float* uf, const float* amp, int32_t n, RealSums& sums) {
  __m256d acc = _mm256_set_m128d(sums.s23, sums.s01);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The upper column's cells lie nr cells on, in the table and in its moduli.
    __m256 a[6], b[6], ar, ai, am, br, bi, bm, hr, hi, hm;
    cells8(v, mods, base, cells + i, a);
    cells8(v + 2 * nr, mods + nr, base, cells + i, b);
    const __m256 u = _mm256_loadu_ps(ud + i);
    weighted8(a[0], a[1], a[4], a[2], a[3], a[5], u, ar, ai, am);
    weighted8(b[0], b[1], b[4], b[2], b[3], b[5], u, br, bi, bm);
    weighted8(ar, ai, am, br, bi, bm, _mm256_loadu_ps(uf + i), hr, hi, hm);
    const float* x = amp + 2 * static_cast<int64_t>(i);
    __m128 xr0, xi0, xr1, xi1;
    split4(x, xr0, xi0);
    split4(x + 8, xr1, xi1);
    const __m256d p0 =
        rounded_products4(_mm256_castps256_ps128(hr), _mm256_castps256_ps128(hi), xr0, xi0);
    const __m256d p1 =
        rounded_products4(_mm256_extractf128_ps(hr, 1), _mm256_extractf128_ps(hi, 1), xr1, xi1);
    acc = _mm256_add_pd(_mm256_add_pd(acc, p0), p1);
  }
  sums.s01 = _mm256_castpd256_pd128(acc);
  sums.s23 = _mm256_extractf128_pd(acc, 1);
  _mm256_zeroupper();
  return i;
}

// The drift sums of placed_component_sums (code 7) over whole blocks of eight components, where
// the processor has the lanes: each component's coefficient interpolated, its root and the
// products rounded as the components taken one at a time have them, then added to s1 and s2 in
// the order of the components, so that the sums are the same to the bit. Returns the number of
// components summed.
__attribute__((target("avx"))) int32_t placed_drift_wide(
    const float* v, int64_t nr, const float* x2, const int32_t* searched, const int64_t* cells,
    const float* td, const float* hd, const float* w, const float* amp, int32_t n, cd& s1,
    cd& s2) {
  const __m256d zero = _mm256_setzero_pd(), sign = _mm256_set1_pd(-0.0);
  double s1r = s1.real(), s1i = s1.imag(), s2r = s2.real(), s2i = s2.imag();
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    // The coefficients of the two directions in the lower and upper columns, the frequencies
    // of the two columns.
    __m256 y0, y1, z0, z1, f0, f1;
    pairs8(v, cells + i, 0, y0, y1);
    pairs8(v + nr, cells + i, 0, z0, z1);
    pairs8(x2, searched + i, 1, f0, f1);
    const __m256 hdv = _mm256_loadu_ps(hd + i), tdv = _mm256_loadu_ps(td + i);
    const __m256 vj =
        _mm256_add_ps(y0, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(y1, y0), hdv), tdv));
    const __m256 vj1 =
        _mm256_add_ps(z0, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(z1, z0), hdv), tdv));
    const __m256 h = _mm256_sub_ps(f1, f0);
    const __m256 dv =
        _mm256_add_ps(vj, _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(vj1, vj), h),
                                        _mm256_sub_ps(_mm256_loadu_ps(w + i), f0)));
    float pr[8], pi[8], qr[8], qi[8];
    for (int half = 0; half < 2; ++half) {
      const __m256d d = _mm256_cvtps_pd(half == 0 ? _mm256_castps256_ps128(dv)
                                                  : _mm256_extractf128_ps(dv, 1));
      // csqrt_real: (sqrt d, 0) for d >= 0, else (0, sqrt -d).
      const __m256d pos = _mm256_cmp_pd(d, zero, _CMP_GE_OQ);
      const __m256d r = _mm256_sqrt_pd(_mm256_blendv_pd(_mm256_xor_pd(d, sign), d, pos));
      const __m256d cr = _mm256_and_pd(pos, r), ci = _mm256_andnot_pd(pos, r);
      __m128 ar, br;
      split4(amp + 2 * static_cast<int64_t>(i + 4 * half), ar, br);
      const __m256d a = _mm256_cvtps_pd(ar), b = _mm256_cvtps_pd(br);
      // The complex products c (a, 0) and c (b, 0), each part rounded to single precision.
      const __m256d cz = _mm256_mul_pd(cr, zero), iz = _mm256_mul_pd(ci, zero);
      _mm_storeu_ps(pr + 4 * half, _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(cr, a), iz)));
      _mm_storeu_ps(pi + 4 * half, _mm256_cvtpd_ps(_mm256_add_pd(cz, _mm256_mul_pd(ci, a))));
      _mm_storeu_ps(qr + 4 * half, _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_mul_pd(cr, b), iz)));
      _mm_storeu_ps(qi + 4 * half, _mm256_cvtpd_ps(_mm256_add_pd(cz, _mm256_mul_pd(ci, b))));
    }
    for (int q = 0; q < 8; ++q) {
      s1r += pr[q];
      s1i += pi[q];
      s2r += qr[q];
      s2i += qi[q];
    }
  }
  s1 = cd(s1r, s1i);
  s2 = cd(s2r, s2i);
  _mm256_zeroupper();
  return i;
}
#endif

// The sums of component_sums over placed components (nr >= 2, ntfrq >= 2): the same table
// interpolation, in direction on the two frequency columns and then in frequency, with the
// searches and weights found once per run (frequencies) and once per call (directions, by
// place_directions). Code 3 keeps only the real part of the sum (the first-order value).
void placed_component_sums(int32_t icode, int32_t n, const float* w, const float* amp,
                           const Table& tb, const ComponentFrequencies& cf, cd& s1, cd& s2) {
  const ResponseScratch& sc = scratch();
  const int32_t* kd = sc.dir_interval.data();
  const float* td = sc.dir_offset.data();
  const float* hd = sc.dir_width.data();
  const float* x2 = tb.tfreq;
  s1 = s2 = 0.0;
  if (icode == 3) {
    const int64_t nr = tb.nr;
    // Moduli of the columns the components reach, cell by cell as the table holds them.
    const float* mods = column_moduli(tb.v, tb.nr, cf.cmin, cf.cmax);
    const int64_t base = nr * (cf.cmin - 1);  // the first cell of the moduli
    const float* ud = sc.dir_weight.data();
    const float* uf = cf.weight.data();
    const int64_t* cells = cells_of(cf.carried, n, nr);
    RealSums sums;
    int32_t i = 0;
#if defined(VORK_WIDE_LANES)
    if (wide_lanes()) {
      i = placed_first_order_wide(tb.v, mods, base, cells, nr, ud, uf, amp, n, sums);
    }
#endif
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
      const int64_t* ca = cells + i;
      const int64_t cb[4] = {ca[0] + nr, ca[1] + nr, ca[2] + nr, ca[3] + nr};
      __m128 a[6], b[6], ar, ai, am, br, bi, bm, hr, hi, hm;
      cells4(tb.v, mods, base, ca, a);
      cells4(tb.v, mods, base, cb, b);
      const __m128 u = _mm_loadu_ps(ud + i);
      weighted4(a[0], a[1], a[4], a[2], a[3], a[5], u, ar, ai, am);
      weighted4(b[0], b[1], b[4], b[2], b[3], b[5], u, br, bi, bm);
      weighted4(ar, ai, am, br, bi, bm, _mm_loadu_ps(uf + i), hr, hi, hm);
      add_real_products4(hr, hi, amp + 2 * static_cast<int64_t>(i), true, sums.s01, sums.s23);
    }
#endif
    for (; i < n; ++i) {
      const int64_t c0 = cells[i];
      const float* a = tb.v + 2 * c0;
      const float* b = a + 2 * nr;
      const float* ma = mods + (c0 - base);
      const float* mb = ma + nr;
      float ar, ai, am, br, bi, bm, hr, hi, hm;
      weighted(a[0], a[1], ma[0], a[2], a[3], ma[1], ud[i], ar, ai, am);
      weighted(b[0], b[1], mb[0], b[2], b[3], mb[1], ud[i], br, bi, bm);
      weighted(ar, ai, am, br, bi, bm, uf[i], hr, hi, hm);
      sums.one += static_cast<float>(real_product(hr, hi, amp + 2 * static_cast<int64_t>(i)));
    }
    s1 = sums.value();
    return;
  }
  int32_t i = 0;
#if defined(VORK_WIDE_LANES)
  if (wide_lanes()) {
    i = placed_drift_wide(tb.v, tb.nr, x2, cf.searched.data(), cells_of(cf.searched, n, tb.nr),
                          td, hd, w, amp, n, s1, s2);
  }
#endif
  for (; i < n; ++i) {
    const int32_t j = cf.searched[i];
    const float* y = tb.v + static_cast<int64_t>(tb.nr) * (j - 1) + (kd[i] - 1);
    const float* z = y + tb.nr;
    const float vj = y[0] + (y[1] - y[0]) / hd[i] * td[i];
    const float vj1 = z[0] + (z[1] - z[0]) / hd[i] * td[i];
    const float h = x2[j] - x2[j - 1];
    const float dv = vj + (vj1 - vj) / h * (w[i] - x2[j - 1]);
    const cd c = csqrt_real(dv);
    const cd re = c * cd(amp[2 * i], 0.0f), im = c * cd(amp[2 * i + 1], 0.0f);
    s1 += cd(static_cast<float>(re.real()), static_cast<float>(re.imag()));
    s2 += cd(static_cast<float>(im.real()), static_cast<float>(im.imag()));
  }
}

std::vector<float>& channel_values(int32_t nchan) {
  std::vector<float>& v = scratch().values;
  const size_t n = static_cast<size_t>(std::max(nchan, 9));
  if (v.size() < n) v.resize(n);
  std::fill(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), 0.0f);
  return v;
}

void turn_horizontal(float psi, float* v) {
  const float a = v[0], b = v[1];
  v[0] = std::cos(psi) * a - std::sin(psi) * b;
  v[1] = std::sin(psi) * a + std::cos(psi) * b;
}

void warning_no_channels(FCStr name, int32_t nchan, int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  fio::blank(lpu);
  r.X(7).A("*** WARNING ***: NCHAN = ").I(nchan, 3);
  fio::put(lpu, r);
  r.clear().X(7).A("IE. NO WAVE RESPONSE WILL BE CALCULATED");
  fio::put(lpu, r);
  ierr = 1;
  (void)name;
}

// The body velocity relative to the current in axes that keep only the yaw: (du, dv, r).
bool relative_velocity(const double* velocities, const float* state, int32_t icurr, float time,
                       float& du, float& dv, float& rr, int32_t lpu, int32_t& ierr) {
  const float angles[3] = {state[kStateRoll], state[kStatePitch], 0.0f};
  float rot[9];
  ROT_MATRIX_FROM_ANGLES(angles, rot);
  float v6[6];
  for (int k = 0; k < 6; ++k) v6[k] = static_cast<float>(velocities[k]);
  MULT_MAT3_VEC6(v6, rot);
  float uc = 0.0f, vc = 0.0f;
  if (icurr >= 1) {
    float u = 0.0f, v = 0.0f, w = 0.0f;
    int32_t st = 0;
    GET_CURRENT(state[kStateX], state[kStateY], 0.0f, time, u, v, w, st);
    if (st < 0) {
      char l1[80], l2[80];
      CURMOD_ERRTXT(FStr(l1), FStr(l2), st);
      fio::blank(lpu);
      fio::Rec r;
      r.X(5).A(std::string_view(l1, 80));
      fio::put(lpu, r);
      r.clear().X(5).A(std::string_view(l2, 80));
      fio::put(lpu, r);
      ierr = -1;
      return false;
    }
    const float psi = state[kStateYaw];
    uc = std::cos(psi) * u + std::sin(psi) * v;
    vc = -std::sin(psi) * u + std::cos(psi) * v;
  }
  du = v6[0] - uc;
  dv = v6[1] - vc;
  rr = v6[5];
  return true;
}

// The three damping forces from the nine quadratic terms, stored as values 1 to 3.
void damping_forces(const double* q, float du, float dv, float rr, float* values) {
  values[0] = static_cast<float>(-(q[0] * du + q[3] * dv + q[6] * rr));
  values[1] = static_cast<float>(-(q[1] * du + q[4] * dv + q[7] * rr));
  values[2] = static_cast<float>(-(q[2] * du + q[5] * dv + q[8] * rr));
}

// The stop of a WTDFRC check: the lines indented seven blanks after an empty line.
void check_message(const fio::Rec& first, const char* second, int32_t lpu) {
  fio::blank(lpu);
  fio::put(lpu, first);
  fio::blank(lpu);
  fio::Rec r;
  r.X(7).A(second);
  fio::put(lpu, r);
}

}  // namespace

void MUCOVI(int32_t icode, int32_t n, const float* w, const float* beta, const float* amp,
            int32_t nr, const float* tdir, int32_t ntfrq, const float* tfreq, const float* h,
            const float* d, float* out, int32_t lpu, int32_t& ierr) {
  if (icode < 1 || icode > 7) {
    fio::Rec r;
    r.X(5).A("COMPUTATION CODE OUT OF RANGE, ICODE = ").I(icode, 5);
    fio::put(lpu, r);
    traced_error_exit(true, "MUCOVI", 10, lpu, ierr);
    return;
  }
  if (icode >= 3 && nr <= 0) {
    traced_error_exit(true, "MUCOVI", 50, lpu, ierr);
    return;
  }
  if (n <= 0) return;
  int32_t kf = nr == 1 ? 0 : -1;  // the frequency interval, carried from component to component
  for (int32_t i = 0; i < n; ++i) {
    const cd a(amp[2 * i], amp[2 * i + 1]);
    cd res = 0.0;
    int32_t st = 0, label = 0;
    if (icode == 3 || icode == 4) {
      float val[2] = {0.0f, 0.0f}, s1[2] = {0.0f, 0.0f}, s2[2] = {0.0f, 0.0f};
      if (nr == 1) {
        LINTC1(tfreq, h, ntfrq, w[i], kf, val, s1, lpu, st);
        label = icode == 3 ? 3200 : 4200;
      } else {
        int32_t kd = -1;
        LINTC2(tdir, tfreq, h, nr, nr, ntfrq, 0, beta[i], w[i], kd, kf, val, s1, s2, lpu, st);
        label = icode == 3 ? 3400 : 4400;
      }
      const cd ha = cd(val[0], val[1]) * a;
      res = icode == 3 ? ha : cd(std::norm(ha), 0.0);
    } else if (icode >= 5) {
      float dv = 0.0f, s1 = 0.0f, s2 = 0.0f;
      if (nr == 1) {
        LINT1(tfreq, d, ntfrq, w[i], dv, s1, lpu, st);
        label = icode * 1000 + 200;
      } else {
        LINT2(tdir, tfreq, d, nr, nr, ntfrq, 0, beta[i], w[i], dv, s1, s2, lpu, st);
        label = icode == 7 ? 7500 : icode * 1000 + 400;
      }
      if (icode == 5) res = cd(dv * std::norm(a), 0.0);
      if (icode == 6) res = std::sqrt(std::fabs(static_cast<double>(dv))) * a;
      if (icode == 7) res = csqrt_real(dv) * a;
      if (icode == 6 && st == 0) {
        const int64_t e = dv >= 0.0f ? i : n + i;
        out[2 * e] = static_cast<float>(res.real());
        out[2 * e + 1] = static_cast<float>(res.imag());
        continue;
      }
    } else {
      res = icode == 1 ? a : cd(std::norm(a), 0.0);
    }
    if (st != 0) {
      traced_error_exit(true, "MUCOVI", label, lpu, ierr);
      return;
    }
    out[2 * i] = static_cast<float>(res.real());
    out[2 * i + 1] = static_cast<float>(res.imag());
  }
}

void ADD_ABOVE_TABLE_DRIFT(int32_t n, const float* beta, int32_t r, int32_t ncol,
                           const float* amp, int32_t nr, const float* tdir, int32_t ntfrq,
                           const float* d, float* result) {
  cd sum = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    cd s = 0.0;
    for (int32_t f = r; f < ncol; ++f) {
      const float* x = amp + 2 * (static_cast<int64_t>(f) * n + j);
      s += cd(x[0], x[1]);
    }
    sum += last_column_root(nr, tdir, ntfrq, d, beta[j]) * s;
  }
  result[0] = static_cast<float>(sum.real());
  result[1] = static_cast<float>(sum.imag());
}

namespace {

// Trace labels of a body response routine's drift-damping pass: the table sums, the relative
// velocity and the store.
struct DampingLabels {
  int32_t table, velocity, store;
};

// What follows a body response routine's own first-order pass (mode 1, channel values already
// in v): the slowly varying drift force (mode 2) and the drift damping (mode 3) from the
// routine's drift sum of one coefficient table, then the store of the values into row `irow`
// of the BlockBuffer. The sums differ between the wave roads; these passes do not.
template <class TableOf, class DriftValue>
void drift_passes_and_store(const FCStr& name, int32_t mode, int32_t iresp, int32_t ibody,
                            int32_t irow, int32_t ldim, float time, int32_t icurr, int32_t nchan,
                            const int32_t* codes, const int32_t* starts,
                            const double* velocities, const float* state, int32_t nresp,
                            const int32_t* stored, const int32_t* code_list,
                            float* block_buffer, const DampingLabels& labels,
                            std::vector<float>& v, const TableOf& table,
                            const DriftValue& drift_value, int32_t lpu, int32_t& ierr) {
  int32_t store_label = 0, nstore = nchan;
  if (mode == 1) {
    store_label = 1600;
  } else if (mode == 2) {
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 6) continue;
      double val = 0.0;
      if (!drift_value(table(d), val, 2000)) return;
      v[n] = static_cast<float>(val);
    }
    store_label = 2600;
  } else if (mode == 3) {
    double q[9] = {};
    for (int32_t m = 1; m <= 9; ++m) {
      if (starts[m - 1] < 1) continue;
      if (!drift_value(table(m), q[m - 1], labels.table)) return;
    }
    float du = 0.0f, dv = 0.0f, rr = 0.0f;
    if (!relative_velocity(velocities, state, icurr, time, du, dv, rr, lpu, ierr)) {
      TRACE_ERROR_RETURN(name, labels.velocity, lpu, ierr);
      return;
    }
    damping_forces(q, du, dv, rr, v.data());
    nstore = std::min(nchan, 3);
    store_label = labels.store;
  } else {
    traced_error_exit(true, name, 110, lpu, ierr);
    return;
  }
  int32_t st = 0;
  EXCHANGE_RESULT_VALUES(kResultStore, v.data(), nstore, codes, iresp, ibody, irow, ldim, stored,
                         code_list, nresp, block_buffer, lpu, st);
  traced_error_exit(st < 0, name, store_label, lpu, ierr);
}

}  // namespace

void WTDFRC(int32_t mode, const int32_t* ikey, int32_t iresp, int32_t ibody, int32_t irow,
            int32_t ldim, float time, int32_t icurr, int32_t nwstd1, int32_t nwstd2,
            const int32_t* rew_records, int32_t ndir1, int32_t ndir2, float* dirs1, float* dirs2,
            const float* amp1, const float* amp2, const float* freq767, int32_t nchan,
            const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* /*body_record*/, float* /*work_a*/,
            float* /*work_b*/, float* /*work_c*/, const float* regular_freqs, float* block_buffer,
            int32_t lpu, int32_t& ierr) {
  const FCStr kName("WTDFRC");
  // The message records are made only on the failing paths: a record reserves its text, and
  // the evaluation of every step allocates nothing.
  if (nchan < 1) return warning_no_channels(kName, nchan, lpu, ierr);
  const bool regular = ikey[kIirw - 1] < 1 && ikey[kIrew - 1] >= 1;
  if (ndir1 < 1) {
    fio::Rec r;
    r.X(7).A("NDIR1 =").I(ndir1, 6).A(" WAVE COMPONENTS OF WIND SEA MUST ");
    check_message(r, " BE > 0 ", lpu);
    traced_error_exit(true, kName, 8001, lpu, ierr);
    return;
  }
  if (!regular && nwstd1 < 1) {
    fio::Rec r;
    r.X(7).A("NWSTD1=").I(nwstd1, 6).A(" NUMBER OF FREQUENCIES - WIND SEA ");
    check_message(r, "MUST  BE > 0 ", lpu);
    traced_error_exit(true, kName, 8005, lpu, ierr);
    return;
  }
  if (!regular && nwstd2 < 0) {
    fio::Rec r;
    r.X(7).A("NWSTD2=").I(nwstd2, 6).A(" NUMBER OF FREQUENCIES - SWELL ");
    check_message(r, "MUST  BE > 0 ", lpu);
    traced_error_exit(true, kName, 8006, lpu, ierr);
    return;
  }
  const float flast = tfreq[ntfrq - 1];
  // Components inside the table; at least one per sea.
  auto inside = [&](float w1, float dw, int32_t nw) {
    if (nw < 1) return 0;
    const double q = dw > 0.0f ? (static_cast<double>(flast) - w1) / dw : (flast >= w1 ? nw : 0);
    const int64_t k = static_cast<int64_t>(std::clamp(q, -1.0, 2.0e9)) + 1;
    return static_cast<int32_t>(std::clamp<int64_t>(k, 1, nw));
  };
  const int32_t nregwa =
      regular ? RegularWaveRecord<const int32_t>(
                    rew_records +
                    kRegularWaveRecordWords * (ikey[kIrew - 1] - 1))[kRegularComponents]
              : 0;
  BodySea wind, swell;
  int32_t rreg = 0;
  if (regular) {
    while (rreg < nregwa && regular_freqs[rreg] <= flast) ++rreg;
  } else {
    const CosineFrequencyRecord<const float> f(freq767);
    wind = {ndir1, nwstd1, inside(f[kCosineWindSeaFirst], f[kCosineWindSeaStep], nwstd1), dirs1,
            amp1, f[kCosineWindSeaFirst], f[kCosineWindSeaStep]};
    swell = {ndir2, nwstd2, inside(f[kCosineSwellFirst], f[kCosineSwellStep], nwstd2), dirs2, amp2,
             f[kCosineSwellFirst], f[kCosineSwellStep]};
  }

  // Directions relative to the body, checked against the table (a whole turn may be added).
  const int32_t nd1 = regular ? nregwa : ndir1, nd2 = regular ? 0 : (nwstd2 >= 1 ? ndir2 : 0);
  for (int32_t sea = 0; sea < 2; ++sea) {
    float* dirs = sea == 0 ? dirs1 : dirs2;
    const int32_t nd = sea == 0 ? nd1 : nd2;
    for (int32_t j = 0; j < nd; ++j) {
      int32_t st = 0;
      CHKDIR(nr, tdir, dirs[j], kDirectionTolerance, kLargestDirectionStep, lpu, st);
      if (st == 0) continue;
      fio::Rec r;
      r.X(5).A("ENVIRONMENT DIR(").I(j + 1, 3).A(")  = ").E(dirs[j] * kDegreesPerRadian, 10, 4)
          .A(" (DEG)");
      fio::put(lpu, r);
      r.clear().X(5).A("MUST BE >= TDIR(1)       = ").E(tdir[0] * kDegreesPerRadian, 10, 4)
          .A(" (DEG) AND");
      fio::put(lpu, r);
      r.clear().X(5).A("        <= TDIR(NR)      = ").E(tdir[nr - 1] * kDegreesPerRadian, 10, 4)
          .A(" (DEG)");
      fio::put(lpu, r);
      traced_error_exit(true, kName, 8050, lpu, ierr);
      return;
    }
  }

  std::vector<float>& v = channel_values(nchan);
  auto table = [&](int32_t d) {
    return Table{nr, ntfrq, tdir, tfreq, values + (starts[d - 1] - 1)};
  };
  // The drift value of one coefficient table: each sea squared on its own.
  auto drift_value = [&](const Table& tb, double& out, int32_t label) {
    int32_t st = 0;
    cd p, q;
    if (regular) {
      if (!component_sums(7, rreg, regular_freqs, dirs1, amp1, tb, p, q, lpu)) st = -1;
      if (st == 0 && nregwa > rreg) {
        // Waves above the table, each its own direction and one frequency column.
        for (int32_t i = rreg; i < nregwa; ++i) {
          const cd c = last_column_root(tb.nr, tb.tdir, tb.ntfrq, tb.v, dirs1[i]);
          p += c * static_cast<double>(amp1[2 * i]);
          q += c * static_cast<double>(amp1[2 * i + 1]);
        }
      }
      out = quadratic_value(p, q);
    } else {
      drift_sums(wind, tb, p, q, lpu, st);
      out = quadratic_value(p, q);
      if (st == 0 && nwstd2 >= 1) {
        drift_sums(swell, tb, p, q, lpu, st);
        out += quadratic_value(p, q);
      }
    }
    return !traced_error_exit(st != 0, kName, label, lpu, ierr);
  };

  if (mode == 1) {
    WideSea wide_wind, wide_swell;
    if (!regular) {
      wide_wind = widened(wind, scratch().wide_wind);
      if (nwstd2 >= 1) wide_swell = widened(swell, scratch().wide_swell);
    }
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 7) continue;
      const Table tb = table(d);
      int32_t st = 0;
      cd s = 0.0, unused;
      if (regular) {
        if (!component_sums(3, rreg, regular_freqs, dirs1, amp1, tb, s, unused, lpu)) st = -1;
      } else {
        s = first_order_sum(wind, wide_wind, tb, lpu, st);
        if (st == 0 && nwstd2 >= 1) s += first_order_sum(swell, wide_swell, tb, lpu, st);
      }
      if (traced_error_exit(st != 0, kName, 1000, lpu, ierr)) return;
      v[n] = static_cast<float>(s.real());
    }
    if (iresp == response_kinds::kDiffractedWaveKind && nchan >= 2)
      turn_horizontal(state[kStateYaw], v.data());
  }
  drift_passes_and_store(kName, mode, iresp, ibody, irow, ldim, time, icurr, nchan, codes, starts,
                         velocities, state, nresp, stored, code_list, block_buffer,
                         DampingLabels{3100, 3700, 3800}, v, table, drift_value, lpu, ierr);
}

void WVIFRC(int32_t mode, int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim, float time,
            int32_t icurr, int32_t nca, const float* w, const float* rel, const float* amp,
            int32_t nchan, const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* /*body_record*/, float* /*work_a*/,
            float* /*work_b*/, float* /*work_c*/, float* block_buffer, int32_t lpu,
            int32_t& ierr) {
  const FCStr kName("WVIFRC");
  if (nchan < 1) {
    warning_no_channels(kName, nchan, lpu, ierr);
    return;
  }
  // The components up to the table's last frequency, at least one.
  const int32_t r = std::clamp(BISECT_SEARCH(w, nca, tfreq[ntfrq - 1]), 1, std::max(nca, 1));
  std::vector<float>& v = channel_values(nchan);
  auto table = [&](int32_t d) {
    return Table{nr, ntfrq, tdir, tfreq, values + (starts[d - 1] - 1)};
  };
  // All tables of one call share the directions of the body's table.
  rel = directions_in_table(rel, r, nr, tdir);
  // With two or more directions and frequencies the components are placed in the tables
  // once: their frequencies for the run, their directions for this call.
  const ComponentFrequencies* placed = nullptr;
  if (nr >= 2 && ntfrq >= 2) {
    placed = &component_frequencies(w, r, tfreq, ntfrq, lpu);
    place_directions(rel, r, nr, tdir);
  }
  auto sums = [&](int32_t icode, const Table& tb, cd& s1, cd& s2) {
    if (placed == nullptr) return component_sums(icode, r, w, rel, amp, tb, s1, s2, lpu);
    placed_component_sums(icode, r, w, amp, tb, *placed, s1, s2);
    return true;
  };
  auto drift_value = [&](const Table& tb, double& out, int32_t label) {
    cd p, q;
    const bool ok = sums(7, tb, p, q);
    out = quadratic_value(p, q);
    return !traced_error_exit(!ok, kName, label, lpu, ierr);
  };
  if (mode == 1) {
    for (int32_t n = 0; n < nchan; ++n) {
      const int32_t d = codes[n] % 10;
      if (d < 1 || d > 7) continue;
      cd s, unused;
      const bool ok = sums(3, table(d), s, unused);
      if (traced_error_exit(!ok, kName, 1000, lpu, ierr)) return;
      v[n] = static_cast<float>(s.real());
    }
    if (iresp == response_kinds::kDiffractedWaveKind && nchan >= 2)
      turn_horizontal(state[kStateYaw], v.data());
  }
  drift_passes_and_store(kName, mode, iresp, ibody, irow, ldim, time, icurr, nchan, codes, starts,
                         velocities, state, nresp, stored, code_list, block_buffer,
                         DampingLabels{3000, 3600, 3700}, v, table, drift_value, lpu, ierr);
}

}  // namespace vork
