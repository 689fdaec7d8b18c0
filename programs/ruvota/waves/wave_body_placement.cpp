// Where the wave components of the body sums lie in a body's tables, found once and reused.
#include "programs/ruvota/waves/wave_body_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "core/interpolation.h"
#include "platform/process/runtime.h"
#include "programs/ruvota/waves/phase_sincos.h"

namespace vork::wave_body {
namespace {

// Placement sets kept (tables times seas of a run) before those of earlier runs are dropped.
constexpr size_t kMaxPlacementSets = 4096;

struct PlacementSet {
  const float* tfreq = nullptr;
  int32_t ntfrq = 0, nw = 0;
  float w1 = 0.0f, dw = 0.0f;
  std::vector<float> tcopy;  // the table frequencies the placements were made for
  std::vector<Placement> p;
};

struct PlacementScratch {
  std::vector<PlacementSet> sets;
  std::vector<ComponentFrequencies> component_sets;
  DirectionPlacement directions;  // of the components of the call
  std::vector<int64_t> cells;  // per component: the table cell of its direction and frequency
  const int32_t* cells_from = nullptr;  // the frequency intervals the cells are made from
  int64_t cells_nr = 0;                 // and the directions of their table
  std::vector<float> probe;             // a zero column for the frequency search
};

PlacementScratch& scratch() { return rt().state<PlacementScratch>(); }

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
  // Whether the abscissae rise, so that the interval is the count of those not above the
  // argument; the first of them and the intervals per unit of the argument.
  bool rising() const { return rising_; }
  float first() const { return lo_; }
  float scale() const { return scale_; }

 private:
  const float* x_;
  int32_t n_;
  bool rising_ = false;
  float lo_ = 0.0f, scale_ = 0.0f;
};

#if defined(__x86_64__) && defined(__GNUC__)
#define VORK_WIDE_PLACEMENT 1
// Tables of more directions than this are searched one component at a time.
constexpr int32_t kCountedDirections = 64;

// The placements of place_directions for whole blocks of eight components in a rising table of
// nr (2 .. kCountedDirections) directions tdir(1..nr) of first direction lo and nr - 1
// intervals in scale: the interval of each is the count of the table's directions not above it
// (what the search of IntervalSearch ends at on a rising table, a NaN counting all of them),
// clamped to 1 .. nr - 1, and the offset, width and weight the same single-precision operations
// as one component taken alone. The count is guessed from the mean spacing and kept where the
// guess is borne out by the table (the count is the one j with tdir(j) not above the argument
// and tdir(j + 1) above it), else counted. Returns the number placed.
__attribute__((target("avx2"))) int32_t place_directions_wide(const float* beta, int32_t n,
                                                              int32_t nr, const float* tdir,
                                                              float lo, float scale,
                                                              DirectionPlacement& d) {
  const __m256i one = _mm256_set1_epi32(1), last = _mm256_set1_epi32(nr - 1);
  const __m256i zero = _mm256_setzero_si256(), all = _mm256_set1_epi32(nr);
  const __m256 first = _mm256_set1_ps(lo), spacing = _mm256_set1_ps(scale);
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256 b = _mm256_loadu_ps(beta + i);
    const __m256 guess = _mm256_floor_ps(_mm256_mul_ps(_mm256_sub_ps(b, first), spacing));
    // A NaN or a guess out of the integers' range converts to the smallest integer: none.
    __m256i count = _mm256_add_epi32(_mm256_cvttps_epi32(guess), one);
    count = _mm256_min_epi32(_mm256_max_epi32(count, zero), all);
    __m256i k = _mm256_min_epi32(_mm256_max_epi32(count, one), last);
    __m256 below = _mm256_i32gather_ps(tdir, _mm256_sub_epi32(k, one), 4);
    __m256 above = _mm256_i32gather_ps(tdir, k, 4);
    const __m256i under_below = _mm256_castps_si256(_mm256_cmp_ps(b, below, _CMP_LT_OQ));
    const __m256i under_above = _mm256_castps_si256(_mm256_cmp_ps(b, above, _CMP_LT_OQ));
    // Count 0: below the first direction; count nr: not below the last; else between.
    const __m256i none = _mm256_cmpeq_epi32(count, zero), every = _mm256_cmpeq_epi32(count, all);
    const __m256i between = _mm256_andnot_si256(under_below, under_above);
    const __m256i held = _mm256_blendv_epi8(
        _mm256_blendv_epi8(between, _mm256_xor_si256(under_above, _mm256_set1_epi32(-1)), every),
        under_below, none);
    if (_mm256_movemask_epi8(held) != -1) {
      count = zero;
      for (int32_t e = 0; e < nr; ++e) {
        const __m256 not_below = _mm256_cmp_ps(b, _mm256_broadcast_ss(tdir + e), _CMP_NLT_UQ);
        count = _mm256_sub_epi32(count, _mm256_castps_si256(not_below));
      }
      k = _mm256_min_epi32(_mm256_max_epi32(count, one), last);
      below = _mm256_i32gather_ps(tdir, _mm256_sub_epi32(k, one), 4);
      above = _mm256_i32gather_ps(tdir, k, 4);
    }
    const __m256 offset = _mm256_sub_ps(b, below), width = _mm256_sub_ps(above, below);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d.interval.data() + i), k);
    _mm256_storeu_ps(d.offset.data() + i, offset);
    _mm256_storeu_ps(d.width.data() + i, width);
    _mm256_storeu_ps(d.weight.data() + i, _mm256_div_ps(offset, width));
  }
  _mm256_zeroupper();
  return i;
}

// The cells of cells_of for whole blocks of four components: nr (intervals - 1) + (directions -
// 1) in 64 bits. Returns the number made.
__attribute__((target("avx2"))) int32_t cells_wide(const int32_t* intervals,
                                                   const int32_t* directions, int32_t n,
                                                   int64_t nr, int64_t* cells) {
  const __m256i rows = _mm256_set1_epi64x(nr), one = _mm256_set1_epi64x(1);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256i f = _mm256_cvtepi32_epi64(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(intervals + i)));
    const __m256i k = _mm256_cvtepi32_epi64(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(directions + i)));
    const __m256i c = _mm256_add_epi64(_mm256_mul_epi32(rows, _mm256_sub_epi64(f, one)),
                                       _mm256_sub_epi64(k, one));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + i), c);
  }
  _mm256_zeroupper();
  return i;
}
#endif

}  // namespace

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

const ComponentFrequencies& component_frequencies(const float* w, int32_t n, const float* tfreq,
                                                  int32_t ntfrq, int32_t lpu) {
  PlacementScratch& sc = scratch();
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

const DirectionPlacement& place_directions(const float* beta, int32_t n, int32_t nr,
                                           const float* tdir) {
  PlacementScratch& sc = scratch();
  DirectionPlacement& d = sc.directions;
  const size_t need = static_cast<size_t>(n);
  if (d.interval.size() < need) {
    d.interval.resize(need);
    d.offset.resize(need);
    d.width.resize(need);
    d.weight.resize(need);
  }
  sc.cells_from = nullptr;  // the cells of the directions placed before
  const IntervalSearch search(tdir, nr);
  int32_t i = 0;
#if defined(VORK_WIDE_PLACEMENT)
  if (search.rising() && nr <= kCountedDirections && phase_quads()) {
    i = place_directions_wide(beta, n, nr, tdir, search.first(), search.scale(), d);
  }
#endif
  for (; i < n; ++i) {
    const int32_t k = std::clamp(search(beta[i]), 1, nr - 1);
    d.interval[i] = k;
    d.offset[i] = beta[i] - tdir[k - 1];
    d.width[i] = tdir[k] - tdir[k - 1];
    d.weight[i] = d.offset[i] / d.width[i];
  }
  return d;
}

const int64_t* cells_of(const std::vector<int32_t>& intervals, int32_t n, int64_t nr) {
  PlacementScratch& sc = scratch();
  if (sc.cells_from != intervals.data() || sc.cells_nr != nr) {
    if (sc.cells.size() < static_cast<size_t>(n)) sc.cells.resize(static_cast<size_t>(n));
    int32_t i = 0;
#if defined(VORK_WIDE_PLACEMENT)
    if (phase_quads()) {
      i = cells_wide(intervals.data(), sc.directions.interval.data(), n, nr, sc.cells.data());
    }
#endif
    for (; i < n; ++i) {
      sc.cells[i] = nr * (intervals[i] - 1) + (sc.directions.interval[i] - 1);
    }
    sc.cells_from = intervals.data();
    sc.cells_nr = nr;
  }
  return sc.cells.data();
}

}  // namespace vork::wave_body
