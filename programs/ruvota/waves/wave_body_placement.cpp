// Where the wave components of the body sums lie in a body's tables, found once and reused.
#include "programs/ruvota/waves/wave_body_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frame/core/interpolation.h"
#include "platform/process/runtime.h"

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

 private:
  const float* x_;
  int32_t n_;
  bool rising_ = false;
  float lo_ = 0.0f, scale_ = 0.0f;
};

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
  for (int32_t i = 0; i < n; ++i) {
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
    for (int32_t i = 0; i < n; ++i) {
      sc.cells[i] = nr * (intervals[i] - 1) + (sc.directions.interval[i] - 1);
    }
    sc.cells_from = intervals.data();
    sc.cells_nr = nr;
  }
  return sc.cells.data();
}

}  // namespace vork::wave_body
