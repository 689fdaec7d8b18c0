// The characteristics of a catenary positioning line: a start-tension search and a tension sweep
// at a reference fairlead height, the other fairlead heights solved at the sweep's distances,
// the hanging vertical line as the first point when the line has no minimum horizontal tension.
#include "lines/line_characteristics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "core/array_utils.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "lines/catenary.h"
#include "lines/catenary_closed_form.h"
#include "lines/characteristic_table.h"
#include "lines/element_initialisation_method.h"
#include "lines/line_configuration.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {
namespace {

constexpr int32_t kFailureLabel = 500;
constexpr int32_t kSortAllocationLabel = 3600;

constexpr int32_t kStartFromDefaults = 0;
constexpr int32_t kStartFromPrevious = 1;

// Start-tension search: at most this many adjustments and failed solutions; the factors by which
// a trial moves; hard solver failures restart the sweep only while fewer than this many
// solutions have failed.
constexpr int32_t kMaxTrials = 1500;
constexpr float kTrialStep = 1.01f;
constexpr float kHalfTrialStep = 1.005f;
constexpr int32_t kHardFailureRestarts = 5;
// A soft failure inside the sweep moves the tension this part of the way back to the previous
// point's tension; after this many moves the failure counts as a failed solution.
constexpr float kBackStep = 0.2f;
constexpr int32_t kMaxBackSteps = 200;
// Horizontal forces of points 2 and 3 closer than this give no extrapolation to the hanging line.
constexpr float kHangingSlopeLimit = 1.0e-8f;
// The hanging line's node tensions: those of point 2 times this.
constexpr float kHangingTensionFactor = 0.999f;
// Estimated suspended length when the sea-floor slope is this steep (sine): unbounded.
constexpr float kSteepSlope = 0.9999f;
constexpr float kUnboundedLength = 1.0e10f;
// A line that lies on a flat bottom level with its fairlead hangs no weight, so the estimate
// gives no start tension (and a trial step of a factor moves none): the search starts from this
// part of the table's largest tension instead.
constexpr float kLevelStartFraction = 1.0e-3f;

// The tensions of the sweep. Values between the table's points are straight lines, and a
// catenary's force bends most where the line is slack: the quadratic sweep alone, from the
// start tension to TMAX, leaves the points near a chain's pretension metres apart, where its
// stiffness changes by a few per cent a metre, so that the straight line between them is stiffer
// than the line. The sweep therefore takes its points from a blend of two spacings: this share
// of them from the quadratic sweep, the others gathered round the tension the line is set out
// at (its pretension, or its tension at the distance it is placed at) with the spread of a
// Cauchy curve this part of the way from the start tension to that tension wide; that tension
// itself is a point of the table, so that the line's force is exact there and the two chords
// beside it lean evenly (their mean slope is the line's). With the bundled chain's 20 points
// the force is exact and the mean slope within 0.2 % at the pretension, the force within 0.4 %
// 5 m either way and some per cent 20 m out, which 40 points bring within 1 %.
constexpr double kQuadraticShare = 0.7;
constexpr double kGatheringWidth = 0.1;
// The gathering needs a point on either side of the pretension between the table's ends.
constexpr int32_t kLeastGatheredSpan = 3;
constexpr int32_t kScheduleBisections = 60;

// Coordinates per node of the solver's node arrays; the line-dynamics solver uses six node
// arrays (profile, tensions, directions and three coordinate arrays of the perturbed states).
constexpr int64_t kNodeCoordinates = 3;
constexpr int64_t kRealsPerNode = 4 * kNodeCoordinates + 2;
// The two drag factors after the points of every buoy column.
constexpr int32_t kBuoyDragFactors = 2;

// Soft statuses of the catenary family: the tension iteration tries another tension.
bool soft(int32_t status) { return status <= kTooLowTension; }

// The solver's arrays carved from the caller's work arrays.
struct SolverArrays {
  int32_t *segtab, *linseg, *crsptr, *buoynp;
  float *trig, *crstab, *slgth, *eatab, *buoytb, *nodcor, *nodten, *nodang, *base, *perturbed,
      *relative;
  int32_t neatab, buoy_column;
};

template <class W>
int64_t node_count(const CatenaryLineRecord<W>& line) {
  int64_t nn = 1;
  for (int32_t s = 1; s <= line.segments(); ++s) nn += line.segment_elements(s);
  return nn;
}

SolverArrays carve(const CatenaryLineLayout& lay, int64_t nn, int32_t buoy_points, int32_t* iwork,
                   float* rwork) {
  SolverArrays a{};
  const int32_t nseg = lay.nseg;
  a.segtab = iwork;
  a.linseg = a.segtab + 5 * nseg;
  a.crsptr = a.linseg + nseg;
  a.buoynp = a.crsptr + 2 * nseg;
  a.neatab = nseg + lay.curve_words;
  a.buoy_column = 2 * std::max(buoy_points, 1) + kBuoyDragFactors;
  a.trig = rwork;
  a.crstab = a.trig + 6;
  a.slgth = a.crstab + 4 * nseg;
  a.eatab = a.slgth + nseg;
  a.buoytb = a.eatab + a.neatab;
  a.nodcor = a.buoytb + static_cast<int64_t>(lay.nb) * a.buoy_column;
  a.nodten = a.nodcor + kNodeCoordinates * nn;
  a.nodang = a.nodten + nn;
  a.base = a.nodang + nn;
  a.perturbed = a.base + kNodeCoordinates * nn;
  a.relative = a.perturbed + kNodeCoordinates * nn;
  return a;
}

using LineState = CatenaryLineState;

// The sweep's tension of point k of 0..span from t0 to tmax (point 0 at t0, point span at tmax):
// the quadratic sweep, or, with a pretension t_op strictly between them, the blended spacing
// that holds t_op as one of its points.
class SweepTensions {
 public:
  SweepTensions(double t0, double tmax, double t_op, int32_t span)
      : t0_(t0), tmax_(tmax), t_op_(t_op), span_(span) {
    gathered_ = span >= kLeastGatheredSpan && t_op > t0 && t_op < tmax && std::isfinite(t_op);
    if (!gathered_) return;
    width_ = kGatheringWidth * (t_op - t0);
    a0_ = std::atan((t0 - t_op) / width_);
    a1_ = std::atan((tmax - t_op) / width_);
    at_op_ = share(t_op);
    k_op_ = std::clamp(static_cast<int32_t>(std::lround(at_op_ * span)), 1, span - 1);
  }
  double operator()(int32_t k) const {
    if (span_ <= 0) return t0_;
    if (!gathered_) {
      const double q = static_cast<double>(k) / span_;
      return t0_ + (tmax_ - t0_) * q * q;
    }
    if (k <= 0) return t0_;
    if (k == k_op_) return t_op_;
    if (k >= span_) return tmax_;
    const double u = k < k_op_ ? at_op_ * k / k_op_
                               : at_op_ + (1.0 - at_op_) * (k - k_op_) / (span_ - k_op_);
    double lo = k < k_op_ ? t0_ : t_op_, hi = k < k_op_ ? t_op_ : tmax_;
    for (int32_t it = 0; it < kScheduleBisections; ++it) {
      const double mid = 0.5 * (lo + hi);
      (share(mid) < u ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }

 private:
  // The part of the points at tensions up to t: the blend of the two spacings' shares.
  double share(double t) const {
    const double quadratic = std::sqrt(std::max(0.0, (t - t0_) / (tmax_ - t0_)));
    const double gathered = (std::atan((t - t_op_) / width_) - a0_) / (a1_ - a0_);
    return kQuadraticShare * quadratic + (1.0 - kQuadraticShare) * gathered;
  }
  double t0_, tmax_, t_op_;
  int32_t span_;
  bool gathered_ = false;
  double width_ = 0, a0_ = 0, a1_ = 0, at_op_ = 0;
  int32_t k_op_ = 0;
};

struct Charli {
  int32_t* kelm;
  float* relm;
  CatenaryLineRecord<int32_t> line;
  CatenaryLineLayout lay;
  LineCharacteristicTable<float> table;
  int32_t type, n, m, first;
  int64_t nn;
  float* profile;  // null when no profile is kept
  float* heights;
  float* refdist;
  const CatenaryStateSolver& solver;
  SolverArrays w;
  float zanchor, tmax, thmin;
  int32_t lpu;
  // Where the line is set out: its pretension [F], or its horizontal distance from the anchor
  // [L] (the other 0; both 0 when neither is known).
  float placed_tension = 0, placed_distance = 0;
  float* below = nullptr;  // n x m: each point's depth of the line under the seabed [L]

  float& dist(int32_t i) const { return table.horizontal()[i - 1]; }
  float& tension(int32_t i, int32_t j) const { return table.at(LineTableBlock::kTopTension, i, j); }
  float& angle(int32_t i, int32_t j) const {
    return table.at(LineTableBlock::kFairleadAngle, i, j);
  }
  float& drag(int32_t i, int32_t j) const {
    return table.at(LineTableBlock::kDragCoefficient, i, j);
  }
  float& stiff(int32_t i, int32_t j) const { return table.at(LineTableBlock::kStiffnessSum, i, j); }
  float* profile_block(int32_t i, int32_t j) const {
    return profile + ((int64_t{j} - 1) * n + (i - 1)) * 4 * nn;
  }
  float& below_seabed(int32_t i, int32_t j) const { return below[(j - 1) * n + (i - 1)]; }
};

// How far the lowest of the solved line's nodes lies under the floor the line model lays: the
// line through the anchor (the first node) falling at SLOPE towards the fairlead [L].
float depth_under_seabed(const CatenaryLineRecord<int32_t>& line, const float* nodcor,
                         int64_t nn) {
  if (line[kLineBottomContact] == 0) return 0.0f;
  const double fall = std::tan(double{line.seabed_slope()});
  const double x0 = nodcor[0], z0 = line[kLineAnchorDepth];
  double deepest = 0.0;
  for (int64_t k = 1; k < nn; ++k) {
    const double floor = z0 - (nodcor[3 * k] - x0) * fall;
    deepest = std::max(deepest, floor - nodcor[3 * k + 2]);
  }
  return static_cast<float>(deepest);
}


// The configuration solver of the line's type on the line model in the work arrays.
int32_t configuration(const CatenaryLineRecord<int32_t>& line, const SolverArrays& w, float rhow,
                      const float* constants, int32_t lpu, int32_t mode, float zfair, int32_t start,
                      LineState& s) {
  const CatenaryLineLayout lay = line.layout();
  const int32_t nnel = static_cast<int32_t>(node_count(line) - 1);
  int32_t ierr = 0, touch_down = 0;
  const float no_current[1] = {0.0f};
  float beyond = 0;
  const int32_t tmax_word = static_cast<int32_t>(lay.max_tension());
  const float zanchor = line[kLineAnchorDepth];
  if (lay.type == kCatenaryLineDynamics) {
    CONFLD(mode, zanchor, zfair, lay.nseg, 0, line.ints(), line.reals(), tmax_word, lay.nb,
           w.buoy_column, w.buoytb, w.buoynp, 0, no_current, no_current, rhow, w.segtab, w.crstab,
           w.neatab, w.eatab, w.slgth, w.linseg, w.crsptr, w.nodcor, w.nodten, w.nodang, w.relative,
           w.base, w.perturbed, s.x, s.t, s.fh, beyond, start, s.a, touch_down, s.drag, s.stiff,
           nnel, constants, lpu, ierr);
  } else {
    float suspended = 0, anchor_tension = 0;
    CONFLI(mode, zanchor, zfair, lay.nseg, 0, line.ints(), line.reals(), tmax_word, lay.nb,
           w.buoy_column, w.buoytb, w.buoynp, 0, no_current, no_current, rhow, w.segtab, w.crstab,
           w.neatab, w.eatab, w.slgth, w.linseg, w.crsptr, w.nodcor, w.nodten, w.nodang, s.x, s.t,
           s.fh, suspended, beyond, anchor_tension, start, s.a, touch_down, lpu, ierr);
  }
  if (ierr == 0) s.below_seabed = depth_under_seabed(line, w.nodcor, nnel + 1);
  return ierr;
}

// One line state; a solution that is not finite counts as a hard failure, so that no NaN
// reaches the table.
int32_t solve(Charli& c, int32_t mode, float zfair, int32_t start, LineState& s) {
  s.below_seabed = 0.0f;
  int32_t ierr = c.solver(mode, zfair, start, s);
  s.fh = std::fabs(s.fh);
  if (ierr >= 0 && !(std::isfinite(s.x) && std::isfinite(s.t) && std::isfinite(s.a) &&
                     std::isfinite(s.fh) && std::isfinite(s.drag) && std::isfinite(s.stiff)))
    ierr = kCatenaryHardFailure;
  return ierr;
}

// Stores a solved state as point i of level j.
void store(const Charli& c, int32_t i, int32_t j, const LineState& s) {
  c.below_seabed(i, j) = s.below_seabed;
  c.tension(i, j) = s.t;
  c.angle(i, j) = -(s.a + kHalfPi);
  if (c.type == kCatenaryLineDynamics) {
    c.drag(i, j) = s.drag;
    c.stiff(i, j) = s.stiff;
  }
  if (c.profile == nullptr) return;
  float* p = c.profile_block(i, j);
  const int64_t nn = c.nn;
  const float* xyz = c.w.nodcor;
  for (int64_t k = 0; k < nn; ++k) {
    p[k] = xyz[3 * k] - xyz[0];
    p[nn + k] = xyz[3 * k + 1];
    p[2 * nn + k] = xyz[3 * k + 2];
    p[3 * nn + k] = c.w.nodten[k];
  }
}

// Point i of level j takes every stored value of point `from`.
void copy_point(const Charli& c, int32_t from, int32_t i, int32_t j) {
  c.below_seabed(i, j) = c.below_seabed(from, j);
  c.tension(i, j) = c.tension(from, j);
  c.angle(i, j) = c.angle(from, j);
  if (c.type == kCatenaryLineDynamics) {
    c.drag(i, j) = c.drag(from, j);
    c.stiff(i, j) = c.stiff(from, j);
  }
  if (c.profile != nullptr) std::copy_n(c.profile_block(from, j), 4 * c.nn, c.profile_block(i, j));
}

// The hanging vertical line as point 1 of level j: the vertical force at zero horizontal force,
// extrapolated from points 2 and 3.
void hanging_point(const Charli& c, int32_t j) {
  const float fh2 = c.tension(2, j) * std::cos(c.angle(2, j));
  const float fh3 = c.tension(3, j) * std::cos(c.angle(3, j));
  const float fv2 = c.tension(2, j) * std::sin(c.angle(2, j));
  const float fv3 = c.tension(3, j) * std::sin(c.angle(3, j));
  const float fv0 = fh3 - fh2 >= kHangingSlopeLimit ? fv2 - fh2 * (fv3 - fv2) / (fh3 - fh2) : fv2;
  c.dist(1) = 0.0f;
  c.refdist[0] = 0.0f;
  // Its profile is point 2's, moved over the anchor.
  c.below_seabed(1, j) = c.below_seabed(2, j);
  c.tension(1, j) = fv0;
  c.angle(1, j) = kHalfPi;
  if (c.type == kCatenaryLineDynamics) {
    c.drag(1, j) = c.drag(2, j);
    c.stiff(1, j) = c.stiff(2, j);
  }
  if (c.profile == nullptr) return;
  const int64_t nn = c.nn;
  float* p = c.profile_block(1, j);
  const float* q = c.profile_block(2, j);
  std::fill_n(p, nn, 0.0f);
  std::copy_n(q + nn, 2 * nn, p + nn);
  for (int64_t k = 0; k < nn; ++k) p[3 * nn + k] = q[3 * nn + k] * kHangingTensionFactor;
}

// The line model's fixed parts that the solver reads from the work arrays: the buoy columns
// (the drag factors, which the solver leaves unset, are cleared).
void clear_buoy_columns(const Charli& c) {
  std::fill_n(c.w.buoytb, static_cast<int64_t>(c.lay.nb) * c.w.buoy_column, 0.0f);
}

enum class Outcome { kDone, kFailed, kMinimumTension, kAllocation, kNextReference };

// The minimum tension estimate at the reference height: the weight of the estimated suspended
// part of the line (less the buoys it carries whole), combined with THMIN.
float estimated_minimum_tension(const Charli& c, float hv) {
  const CatenaryLineRecord<int32_t>& l = c.line;
  const int32_t nseg = c.lay.nseg;
  float total = 0;
  for (int32_t s = 1; s <= nseg; ++s) total += l.segment_value(kSegmentLength, s);
  float x;
  if (l[kLineBottomContact] == 0) {
    x = (total + hv) / 2.0f;
  } else {
    const float s = std::sin(l.seabed_slope());
    const float t = s > kSteepSlope ? kUnboundedLength : std::max((total - hv) / (s + 1.0f), 0.0f);
    x = std::min(t * s + hv, total);
  }
  float weight = 0;
  for (int32_t k = nseg; k >= 1; --k) {
    const float len = l.segment_value(kSegmentLength, k);
    weight += std::min(x, len) * l.segment_value(kSegmentWeight, k) *
              l.segment_value(kSegmentWaterFactor, k);
    x -= len;
    if (x < 0.0f) break;
    const int32_t b = l.segment_buoy(k);
    if (b > 0 && b <= c.lay.nb) {
      float largest = l.buoy_force(b, 1);
      for (int32_t p = 2; p <= l.buoy_points(b); ++p)
        largest = std::max(largest, l.buoy_force(b, p));
      weight -= largest;
    }
  }
  return std::sqrt(weight * weight + c.thmin * c.thmin);
}

// The start-tension search and the tension sweep at reference level r, points first..N.
// `last` receives the last solution of the sweep; `start_tension` the tension the search stopped
// at (for the minimum-tension message).
Outcome sweep_round(Charli& c, int32_t r, float t_op, LineState& last, float& start_tension) {
  const float hv = std::fabs(c.heights[r - 1] - c.zanchor);
  float t0 = estimated_minimum_tension(c, hv);
  if (!(t0 > 0.0f)) t0 = kLevelStartFraction * c.tmax;
  start_tension = t0;
  if (t0 >= c.tmax) return Outcome::kMinimumTension;
  int32_t adjustments = 0, failures = 0;
  bool above = false, below = false;
  float smallest = c.tmax;
  float trial_t[2] = {0, 0}, trial_fh[2] = {0, 0};
  int32_t slot = 0;
  const int32_t span = c.n - c.first;
  for (;;) {
    if (above && below && trial_fh[1] != trial_fh[0]) {
      t0 = trial_t[0] +
           (c.thmin - trial_fh[0]) * (trial_t[1] - trial_t[0]) / (trial_fh[1] - trial_fh[0]);
    }
    if (!below && smallest < t0) t0 = smallest;
    bool restart = false;
    LineState prev;
    const SweepTensions tensions(t0, c.tmax, t_op, span);
    for (int32_t k = 0; k <= span && !restart; ++k) {
      const int32_t i = c.first + k;
      float tk = static_cast<float>(tensions(k));
      LineState s = prev;
      s.t = tk;
      int32_t ierr = solve(c, kGivenTopTension, c.heights[r - 1],
                           k == 0 ? kStartFromDefaults : kStartFromPrevious, s);
      for (int32_t back = 0; k >= 1 && soft(ierr) && back < kMaxBackSteps; ++back) {
        tk -= kBackStep * (tk - prev.t);
        s = prev;
        s.t = tk;
        ierr = solve(c, kGivenTopTension, c.heights[r - 1], kStartFromPrevious, s);
      }
      if (ierr >= 0) smallest = std::min(smallest, tk);
      if (soft(ierr) || (ierr < 0 && failures < kHardFailureRestarts)) {
        if (failures > kMaxTrials) return Outcome::kFailed;
        ++failures;
        t0 *= kTrialStep;
        restart = true;
        break;
      }
      if (ierr < 0) return Outcome::kFailed;
      if (k == 0 && failures == 1) {
        t0 /= kHalfTrialStep;
        failures = 2;
        restart = true;
        break;
      }
      if (k == 0 && !(above && below) && failures <= 1) {
        if (adjustments > kMaxTrials) return Outcome::kFailed;
        t0 /= failures == 1 ? kHalfTrialStep : kTrialStep;
        ++adjustments;
        trial_t[slot] = tk;
        trial_fh[slot] = s.fh;
        slot = 1 - slot;
        if (s.fh >= c.thmin) {
          above = true;
        } else {
          below = true;
          t0 *= kTrialStep;
          t0 *= kTrialStep;
        }
        restart = true;
        break;
      }
      s.t = tk;
      c.dist(i) = s.x;
      c.refdist[i - 1] = s.x;
      store(c, i, r, s);
      prev = s;
    }
    if (!restart) {
      last = prev;
      return Outcome::kDone;
    }
    start_tension = t0;
    if (t0 >= c.tmax) return Outcome::kMinimumTension;
  }
}

// The tension of the reference level's swept points first..N at horizontal distance x, straight
// between the two points about it; 0 outside them.
float swept_tension_at(const Charli& c, int32_t r, float x) {
  for (int32_t i = c.first; i < c.n; ++i) {
    const float x0 = c.dist(i), x1 = c.dist(i + 1);
    if (!(x0 <= x && x <= x1) || !(x1 > x0)) continue;
    return c.tension(i, r) + (x - x0) / (x1 - x0) * (c.tension(i + 1, r) - c.tension(i, r));
  }
  return 0.0f;
}

// The sweep at reference level r, its points gathered round the tension the line is set out
// at: its pretension; for a line placed at a horizontal distance the tension there, from a first
// sweep without gathering (the quadratic one), which the second then replaces.
Outcome sweep(Charli& c, int32_t r, LineState& last, float& start_tension) {
  if (c.placed_tension > 0.0f || !(c.placed_distance > 0.0f))
    return sweep_round(c, r, c.placed_tension, last, start_tension);
  const Outcome o = sweep_round(c, r, 0.0f, last, start_tension);
  if (o != Outcome::kDone) return o;
  const float t_op = swept_tension_at(c, r, c.placed_distance);
  return t_op > 0.0f ? sweep_round(c, r, t_op, last, start_tension) : o;
}

// Reorders the points of the reference level by ascending horizontal distance, with every value
// stored for a point.
Outcome sort_points(Charli& c, int32_t r) {
  bool ascending = true;
  for (int32_t i = 1; i < c.n; ++i) ascending = ascending && c.dist(i) <= c.dist(i + 1);
  if (ascending) return Outcome::kDone;
  const int32_t n = c.n;
  std::unique_ptr<int32_t[]> index(new (std::nothrow) int32_t[n]);
  std::unique_ptr<float[]> values(new (std::nothrow) float[n]);
  std::unique_ptr<float[]> profiles(c.profile == nullptr ? nullptr
                                                         : new (std::nothrow) float[4 * c.nn * n]);
  if (!index || !values || (c.profile != nullptr && !profiles)) return Outcome::kAllocation;
  INDEX_HEAP_SORT(n, c.refdist, index.get());
  auto reorder = [&](auto at) {
    for (int32_t i = 1; i <= n; ++i) values[i - 1] = at(index[i - 1]);
    for (int32_t i = 1; i <= n; ++i) at(i) = values[i - 1];
  };
  reorder([&](int32_t i) -> float& { return c.dist(i); });
  reorder([&](int32_t i) -> float& { return c.refdist[i - 1]; });
  reorder([&](int32_t i) -> float& { return c.below_seabed(i, r); });
  reorder([&](int32_t i) -> float& { return c.tension(i, r); });
  reorder([&](int32_t i) -> float& { return c.angle(i, r); });
  if (c.type == kCatenaryLineDynamics) {
    reorder([&](int32_t i) -> float& { return c.drag(i, r); });
    reorder([&](int32_t i) -> float& { return c.stiff(i, r); });
  }
  if (c.profile != nullptr) {
    const int64_t words = 4 * c.nn;
    for (int32_t i = 1; i <= n; ++i)
      std::copy_n(c.profile_block(index[i - 1], r), words, profiles.get() + (i - 1) * words);
    for (int32_t i = 1; i <= n; ++i)
      std::copy_n(profiles.get() + (i - 1) * words, words, c.profile_block(i, r));
  }
  return Outcome::kDone;
}

// The start of point i of level j from the points after it on that level and on the level k
// solved before it: the ratio of the two levels' tensions and the difference of their
// directions, as they change over the distances of points i + 1 .. i + 3, extrapolated to
// the distance of point i (a parabola through three points, fewer at the largest distances),
// then applied to point i of level k. The solver's first shot then lands so close to the
// point's own tension that its secant mostly ends in one step.
void predict_from_neighbours(const Charli& c, int32_t i, int32_t j, int32_t k, LineState& s) {
  constexpr int32_t kMaxPoints = 3;
  int32_t np = std::min(kMaxPoints, c.n - i);
  double weight[kMaxPoints] = {1.0, 0.0, 0.0};
  for (int32_t p = 0; p < np && np > 1; ++p) {
    double w = 1.0;
    for (int32_t q = 0; q < np; ++q) {
      if (q == p) continue;
      const double den = double{c.dist(i + 1 + p)} - c.dist(i + 1 + q);
      if (den == 0.0) {  // points at one distance: the nearest alone
        np = 1;
        break;
      }
      w *= (double{c.dist(i)} - c.dist(i + 1 + q)) / den;
    }
    weight[p] = w;
  }
  if (np == 1) weight[0] = 1.0;
  double ratio = 0.0, turn = 0.0;
  bool scaled = c.tension(i, k) > 0.0f;
  for (int32_t p = 0; p < np; ++p) {
    const int32_t from = i + 1 + p;
    scaled = scaled && c.tension(from, k) > 0.0f;
    if (scaled) ratio += weight[p] * c.tension(from, j) / double{c.tension(from, k)};
    turn += weight[p] * (double{c.angle(from, j)} - c.angle(from, k));
  }
  if (scaled) s.t = static_cast<float>(ratio * c.tension(i, k));
  // Stored angles are -(a + pi/2) of the solver's top direction a.
  s.a = static_cast<float>(-(c.angle(i, k) + turn + kHalfPi));
}

// The start of point i of level j from its neighbour i + 1 on that level: the tension scaled
// and the direction turned as they change from point i + 1 to point i at the reference level r.
// The second start of a point whose first, from the level before, did not converge.
void predict_from_reference(const Charli& c, int32_t i, int32_t j, int32_t r, LineState& s) {
  const float t_ref = c.tension(i + 1, r);
  if (t_ref > 0.0f && c.tension(i, r) > 0.0f) s.t = c.tension(i + 1, j) * (c.tension(i, r) / t_ref);
  // Stored angles are -(a + pi/2) of the solver's top direction a.
  s.a = -(c.angle(i + 1, j) + kHalfPi) - (c.angle(i, r) - c.angle(i + 1, r));
}

// The levels other than the reference level r, at the reference distances, from the largest
// distance down, each started from the level solved before it (the one below, or r for the
// lowest): its largest distance from that level's point, the others by predict_from_neighbours;
// a point that does not converge so is solved again from the start of predict_from_reference.
// A failure moves the reference level up while a higher one is left; with the highest in use a
// soft failure takes the values of the next point of the level, which the largest distance does
// not have: the element fails there.
Outcome other_levels(Charli& c, int32_t r, LineState last) {
  for (int32_t j = 1; j <= c.m; ++j) {
    if (j == r) continue;
    for (int32_t i = c.n; i >= c.first; --i) {
      LineState s = last;
      s.x = c.refdist[i - 1];
      const int32_t k = j > 1 ? j - 1 : r;
      if (i < c.n) {
        predict_from_neighbours(c, i, j, k, s);
      } else {
        s.t = c.tension(i, k);
        s.a = -(c.angle(i, k) + kHalfPi);
      }
      int32_t ierr = solve(c, kGivenDistance, c.heights[j - 1], kStartFromPrevious, s);
      if (ierr != 0) {
        // Once more from the neighbour at the reference level's pace (the largest distance
        // from the solver's defaults), so that no point fails for its start from the level
        // before.
        s = last;
        s.x = c.refdist[i - 1];
        if (i < c.n) predict_from_reference(c, i, j, r, s);
        ierr = solve(c, kGivenDistance, c.heights[j - 1],
                     i == c.n ? kStartFromDefaults : kStartFromPrevious, s);
      }
      if (ierr != 0) {
        if (r < c.m) return Outcome::kNextReference;
        if (!soft(ierr) || i == c.n) return Outcome::kFailed;
        copy_point(c, i + 1, i, j);
        continue;
      }
      store(c, i, j, s);
      last = s;
    }
    if (c.first == 2) hanging_point(c, j);
  }
  return Outcome::kDone;
}

// The sines and cosines of the body's three angles, which lead the solver's area.
void body_trigonometry(const float* body, float* trig) {
  for (int k = 0; k < 3; ++k) {
    trig[2 * k] = std::sin(body[3 + k]);
    trig[2 * k + 1] = std::cos(body[3 + k]);
  }
}

void minimum_tension_message(float tmin, float tmax, int32_t lpu) {
  fio::blank(lpu, 2);
  fio::put(lpu, " Estimated minimum tension larger than specified max tension");
  const std::string force = " " + std::string(CONVERT_UNIT_LABEL("(F)").trimmed());
  fio::Rec a;
  a.X(1).A("TMIN = ").E(tmin, 10, 4).A(force);
  fio::put(lpu, a);
  fio::Rec b;
  b.X(1).A("TMAX = ").E(tmax, 10, 4).A(force);
  fio::put(lpu, b);
  fio::blank(lpu);
}

struct LineBelowSeabedState {
  LineBelowSeabed last;
};

// The points of the finished table whose line lies under the seabed deeper than the tolerance
// at their level's fairlead height.
LineBelowSeabed points_below_seabed(const Charli& c) {
  LineBelowSeabed b;
  b.table_points = c.n * c.m;
  b.unsound.assign(static_cast<size_t>(c.n), 0);
  const float* levels = c.table.vertical();
  for (int32_t j = 1; j <= c.m; ++j) {
    const float tolerance = seabed_tolerance(levels[j - 1]);
    for (int32_t i = 1; i <= c.n; ++i) {
      const float depth = c.below_seabed(i, j);
      if (!(depth > tolerance)) continue;
      b.unsound[static_cast<size_t>(i - 1)] = 1;
      if (b.points++ == 0 || i < b.first) b.first = i;
      if (b.points == 1 || j < b.first_level) b.first_level = j;
      b.last = std::max(b.last, i);
      b.last_level = std::max(b.last_level, j);
      if (depth > b.deepest) {
        b.deepest = depth;
        b.deepest_point = i;
        b.deepest_level = j;
        b.deepest_distance = c.dist(i);
        b.deepest_tension = c.tension(i, j);
        b.tolerance = tolerance;
      }
    }
  }
  if (b.points > 0) {
    b.first_distance = c.dist(b.first);
    b.last_distance = c.dist(b.last);
  }
  return b;
}

}  // namespace

float seabed_tolerance(float height) {
  constexpr float kTenMisses = 0.1f;         // [L]
  constexpr float kHeightFraction = 1.0e-3f;
  return std::max(kTenMisses, kHeightFraction * std::fabs(height));
}

const LineBelowSeabed& last_line_below_seabed() { return rt().state<LineBelowSeabedState>().last; }

CatenaryWork catenary_work_sizes(const int32_t* kelm, int32_t buoy_points) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, static_cast<const float*>(nullptr));
  const CatenaryLineLayout lay = line.layout();
  const int64_t nn = node_count(line);
  const int64_t column = 2 * int64_t{std::max(buoy_points, 1)} + kBuoyDragFactors;
  CatenaryWork w;
  w.ints = 8 * int64_t{lay.nseg} + 2 * int64_t{lay.nb};
  w.reals = int64_t{lay.a} + lay.b + 6 + 6 * int64_t{lay.nseg} + lay.curve_words + lay.nb * column +
            kRealsPerNode * nn;
  return w;
}

void catenary_characteristics(int32_t* kelm, float* relm, float* profile, const float* body,
                              float* heights, float* refdist, int32_t* iwork, float* rwork,
                              int32_t buoy_points, const CatenaryStateSolver& solver, int32_t lpu,
                              int32_t& ierr) {
  ierr = 0;
  LineBelowSeabed& below = rt().state<LineBelowSeabedState>().last;
  below = LineBelowSeabed{};
  const CatenaryLineRecord<int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  if (lay.a < 3 || lay.b < 1 || lay.b > 9 || lay.nseg < 1) {
    traced_error_exit(true, "CHARLI", kFailureLabel, lpu, ierr);
    return;
  }
  const int64_t nn = node_count(line);
  Charli c{kelm,
           relm,
           line,
           lay,
           LineCharacteristicTable<float>(relm, lay.a, lay.b),
           lay.type,
           lay.a,
           lay.b,
           1,
           nn,
           line.profile_switch() == 1 ? profile : nullptr,
           heights,
           refdist,
           solver,
           carve(lay, nn, buoy_points, iwork, rwork),
           line[kLineAnchorDepth],
           line.max_tension(),
           line.min_horizontal_tension(),
           lpu};
  c.first = c.thmin <= 0.0f && c.n >= 3 ? 2 : 1;
  std::unique_ptr<float[]> depths(new (std::nothrow) float[static_cast<size_t>(c.n) * c.m]());
  if (!depths) {
    traced_error_exit(true, "CHARLI", kSortAllocationLabel, lpu, ierr);
    return;
  }
  c.below = depths.get();
  body_trigonometry(body, c.w.trig);
  clear_buoy_columns(c);

  // The fairlead's global height and the fairlead heights of the levels.
  float rot[9], arm[3];
  ROT_MATRIX_FROM_ANGLES(body + 3, rot);
  MULT_MAT3_VEC3(rot, &line[kLineFairlead], arm);
  const float zf = body[2] + arm[2];
  switch (line[kLineMethod]) {
    case kTensionLocalDirection:
      c.placed_tension = line[kLinePretension];
      break;
    case kDistanceLocalDirection:
      c.placed_distance = line[kLineAnchorDistance];
      break;
    case kEndCoordinates:
      c.placed_distance = anchor_coordinates_distance(kelm, relm, body);
      break;
    default:
      break;
  }
  float* levels = c.table.vertical();
  if (c.m == 1) {
    heights[0] = zf;
  } else {
    const float vmin = levels[0], vmax = levels[1];
    for (int32_t j = 1; j <= c.m; ++j)
      heights[j - 1] =
          zf + vmin + static_cast<float>(j - 1) * (vmax - vmin) / static_cast<float>(c.m - 1);
  }
  for (int32_t j = 1; j <= c.m; ++j) levels[j - 1] = std::fabs(heights[j - 1] - c.zanchor);

  for (int32_t r = 1;; ++r) {
    LineState last;
    float start_tension = 0;
    Outcome o = sweep(c, r, last, start_tension);
    if (o == Outcome::kDone && c.first == 2) hanging_point(c, r);
    if (o == Outcome::kDone) o = sort_points(c, r);
    if (o == Outcome::kDone && c.m > 1) o = other_levels(c, r, last);
    switch (o) {
      case Outcome::kDone:
        below = points_below_seabed(c);
        return;
      case Outcome::kNextReference: {
        fio::put(lpu, " *** New attempt to calc. line characteristics");
        fio::Rec z;
        z.X(1).A("    Starting with fairlead at Z =").F(heights[r], 8, 2);
        fio::put(lpu, z);
        continue;
      }
      case Outcome::kAllocation: {
        fio::Rec s;
        s.X(1).A("Error in array allocation: ISTAT = ").I(1, 6);
        fio::put(lpu, s);
        fio::Rec l;
        l.X(1).A("LAB   = ").I(kSortAllocationLabel, 6);
        fio::put(lpu, l);
        traced_error_exit(true, "CHARLI", kSortAllocationLabel, lpu, ierr);
        return;
      }
      case Outcome::kMinimumTension:
        traced_error_exit(true, "CHARLI", kFailureLabel, lpu, ierr);
        minimum_tension_message(start_tension, c.tmax, lpu);
        return;
      case Outcome::kFailed:
        traced_error_exit(true, "CHARLI", kFailureLabel, lpu, ierr);
        return;
    }
  }
}

namespace {

// A tension that leaves the top within this part of the vertical holds the hanging line.
constexpr double kHangingLineFraction = 1.0e-3;

// Whether the line (kelm, relm) is one of closed_form_characteristics, and its closed form.
bool closed_form_line(const int32_t* kelm, const float* relm, ClosedFormCatenary& c) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  if (lay.type == kCatenaryLineDynamics || lay.nseg != 1 || lay.nb != 0 || lay.curve_words != 0)
    return false;
  if (line.segment_type(1) == kStiffSegment || line.segment_buoy(1) != 0 ||
      line.segment_curve_points(1) != 0 || line.profile_switch() == 1)
    return false;
  if (line[kLineBottomContact] != 1 || line.seabed_slope() != 0.0f ||
      line.segment_value(kSegmentFriction, 1) != 0.0f)
    return false;
  // The weight and stiffness as the line model of the shooting solver forms them.
  const float uwia = line.segment_value(kSegmentWeight, 1);
  const float buoyancy = (1.0f - line.segment_value(kSegmentWaterFactor, 1)) * uwia;
  const float dia = line.segment_value(kSegmentDiameter, 1);
  const float ea = 0.25f * kPi * dia * dia * line.segment_value(kSegmentElasticity, 1) *
                   line.segment_value(kSegmentElasticityFactor, 1);
  c.length = line.segment_value(kSegmentLength, 1);
  c.weight = static_cast<double>(uwia - buoyancy);
  c.ea = ea;
  c.floor = true;
  return c.length > 0.0 && c.weight > 0.0 && c.ea > 0.0 && std::isfinite(c.weight) &&
         std::isfinite(c.ea) && std::isfinite(c.length);
}

// One line state of a closed-form line; the shooting solver `general` where the fairlead does
// not stand above the anchor, and for a distance the iteration did not meet.
int32_t closed_form_state(const ClosedFormCatenary& c, float zanchor, int32_t mode, float zfair,
                          int32_t start, CatenaryLineState& s,
                          const CatenaryStateSolver& general) {
  const double z = double{zfair} - zanchor;
  if (!(z > 0.0)) return general(mode, zfair, start, s);
  ClosedFormState f;
  int32_t status;
  if (mode == kGivenTopTension) {
    status = closed_form_given_tension(c, s.t, z, f);
    // A tension that leaves the top within a thousandth of the vertical holds the hanging line,
    // which the table keeps as its first point: the start-tension search goes on above it, as
    // it does where the shooting of so slack a line fails.
    if (status == 0 && f.h < kHangingLineFraction * s.t) status = kClosedFormSlack;
  } else {
    // Stored directions are from the upward vertical: -(pi/2 + the angle below the horizontal).
    const double below = -(double{s.a} + kHalfPiD);
    const bool neighbour = start == kStartFromPrevious && s.t > 0.0f;
    status = closed_form_given_distance(c, s.x, z, neighbour ? s.t * std::cos(below) : 0.0,
                                        neighbour ? s.t * std::sin(below) : 0.0, f);
    if (status == kClosedFormNoConvergence) return general(mode, zfair, kStartFromDefaults, s);
  }
  if (status != 0) return status == kClosedFormSlack ? kTooLowTension : kNoAngleConvergence;
  s.x = static_cast<float>(f.x);
  s.t = static_cast<float>(std::hypot(f.h, f.v));
  s.fh = static_cast<float>(f.h);
  s.a = static_cast<float>(-(std::atan2(f.v, f.h) + kHalfPiD));
  return 0;
}

}  // namespace
}  // namespace vork

namespace vork {

float anchor_coordinates_distance(const int32_t* kelm, const float* relm, const float* body) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  float rot[9], arm[3];
  ROT_MATRIX_FROM_ANGLES(body + 3, rot);
  MULT_MAT3_VEC3(rot, &line[kLineFairlead], arm);
  return static_cast<float>(std::hypot(double{line.anchor(0)} - (double{body[0]} + arm[0]),
                                       double{line.anchor(1)} - (double{body[1]} + arm[1])));
}

bool closed_form_characteristics(const int32_t* kelm, const float* relm) {
  ClosedFormCatenary c;
  return closed_form_line(kelm, relm, c);
}

namespace {

// The table of a line from the general shooting's single line states, or from the closed form
// of `c` (the shooting kept for a distance it does not meet) when it is given.
void tabulate(const ClosedFormCatenary* c, int32_t* kelm, float* relm, float* profile,
              const float* body, float* heights, float* refdist, const float* water,
              const float* constants, int32_t* iwork, float* rwork, int32_t buoy_points,
              int32_t lpu, int32_t& ierr) {
  const CatenaryLineRecord<int32_t> line = catenary_line(kelm, relm);
  const SolverArrays w = carve(line.layout(), node_count(line), buoy_points, iwork, rwork);
  const float rhow = *water;
  const CatenaryStateSolver general = [&](int32_t mode, float zfair, int32_t start,
                                          CatenaryLineState& s) {
    return configuration(line, w, rhow, constants, lpu, mode, zfair, start, s);
  };
  CatenaryStateSolver solver = general;
  if (c != nullptr) {
    const float zanchor = line[kLineAnchorDepth];
    solver = [&, zanchor](int32_t mode, float zfair, int32_t start, CatenaryLineState& s) {
      return closed_form_state(*c, zanchor, mode, zfair, start, s, general);
    };
  }
  catenary_characteristics(kelm, relm, profile, body, heights, refdist, iwork, rwork, buoy_points,
                           solver, lpu, ierr);
}

}  // namespace

void CHARLI(int32_t* kelm, float* relm, float* profile, const float* body, float* heights,
            float* refdist, const float* water, const float* constants, int32_t* iwork,
            float* rwork, int32_t buoy_points, int32_t lpu, int32_t& ierr) {
  ClosedFormCatenary c;
  const bool closed = closed_form_line(kelm, relm, c);
  tabulate(closed ? &c : nullptr, kelm, relm, profile, body, heights, refdist, water, constants,
           iwork, rwork, buoy_points, lpu, ierr);
}

void CHARLI_SHOOTING(int32_t* kelm, float* relm, float* profile, const float* body,
                     float* heights, float* refdist, const float* water, const float* constants,
                     int32_t* iwork, float* rwork, int32_t buoy_points, int32_t lpu,
                     int32_t& ierr) {
  tabulate(nullptr, kelm, relm, profile, body, heights, refdist, water, constants, iwork, rwork,
           buoy_points, lpu, ierr);
}

}  // namespace vork
