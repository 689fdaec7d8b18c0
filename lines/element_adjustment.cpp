// Re-tensioning of positioning elements for the mooring optimisation, and the element geometry
// and line recomputation that the interactive positioning-system modification shares with it.
#include "lines/element_adjustment.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "frame/allocation.h"
#include "core/packing.h"
#include "core/geometry.h"
#include "core/install.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/element_initialisation.h"
#include "lines/line_characteristics.h"
#include "lines/lookup/characteristic_interpolation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {

// ---- Temporary work arrays ------------------------------------------------------------------

ScopedWorkArrays::~ScopedWorkArrays() {
  // Each entry has exactly one of its two pointers set. The words are zeroed before DMS_RELEASE,
  // while they still belong to this object.
  for (const Held& h : held_) {
    if (h.ints) ZERO_INT_ARRAY(h.ints, h.count);
    if (h.reals) ZERO_REAL_ARRAY(h.reals, h.count);
  }
  // first_ is 0 when no array was ever asked for, and then nothing is released. Otherwise one call
  // from the first number on covers the later arrays too, for example 104 and 105 together.
  if (first_ > 0) DMS_RELEASE(iwa_, first_);
}

// The first number asked for is kept before DEFAL1 runs, so the destructor releases from it even
// when that definition fails. Because release runs from this number on, callers must ask for their
// arrays in ascending order, as recompute_line does.
int32_t* ScopedWorkArrays::ints(int32_t number, int32_t count, int32_t label, int32_t& ierr) {
  int32_t start = 0;
  if (first_ == 0) first_ = number;
  DEFAL1(iwa_, number, count, GET_INSTALL_PARAM(kIntWordsParam), start, label, ierr);
  if (ierr != 0) return nullptr;
  // Only an array that was really defined gets here, so the destructor never zeroes words that
  // were not obtained.
  held_.push_back({&iw(iwa_, start), nullptr, count});
  return held_.back().ints;
}

float* ScopedWorkArrays::reals(int32_t number, int32_t count, int32_t label, int32_t& ierr) {
  int32_t start = 0;
  if (first_ == 0) first_ = number;
  DEFAL1(iwa_, number, count, GET_INSTALL_PARAM(kRealWordsParam), start, label, ierr);
  if (ierr != 0) return nullptr;
  held_.push_back({nullptr, &rw(iwa_, start), count});
  return held_.back().reals;
}

// ---- Element geometry ------------------------------------------------------------------------

void element_fairlead(const PositioningElement& e, const float* body_position, float* p) {
  // body_position must hold six values: the translation in the first three and the angles from
  // index 3 on.
  float r[9];
  ROT_MATRIX_FROM_ANGLES(body_position + 3, r);
  float g[3];
  MULT_MAT3_VEC3(r, e.fairlead_local(), g);
  for (int32_t i = 0; i < 3; ++i) p[i] = body_position[i] + g[i];
}

LineGeometry line_geometry(const PositioningElement& e, const float* p) {
  LineGeometry g;
  for (int32_t i = 0; i < 3; ++i) g.d[i] = e.anchor()[i] - p[i];
  g.horizontal = std::sqrt(g.d[0] * g.d[0] + g.d[1] * g.d[1]);
  // The explicit zero test also catches negative zeros, for which atan2 could return pi instead of
  // 0.
  g.azimuth = (g.d[0] == 0.0f && g.d[1] == 0.0f) ? 0.0f : std::atan2(g.d[1], g.d[0]);
  return g;
}

LineDirection present_direction(const PositioningElement& e, const LineGeometry& g, float yaw) {
  LineDirection l;
  l.length = std::sqrt(g.horizontal * g.horizontal + g.d[2] * g.d[2]);
  if (l.length > 0.0f) {
    l.psi = g.azimuth;
    // d[2] is negative for an anchor below the fairlead, so the minus sign makes theta positive
    // downwards. With horizontal 30 and d[2] = -40 the length is 50, the ratio 0.8 and theta about
    // 0.927 rad. The clamp keeps a ratio rounded just past 1 from turning asin into NaN.
    l.theta = std::asin(std::clamp(-g.d[2] / l.length, -1.0f, 1.0f));
  } else {
    l.psi = e.word(kElementDir) + (e.words()[kElementImeth] == 1 ? yaw : 0.0f);
    l.theta = e.word(kElementAng);
  }
  return l;
}

// ---- Recomputation of a catenary line ------------------------------------------------------

namespace {

// Temporary work arrays of a line recomputation.
enum LineWorkArray : int32_t { kLineIntWork = 104, kLineRealWork = 105 };

// The characteristic computation reads the lowest and highest fairlead position relative to the
// fairlead's present height (VMIN, VMAX) from the slots of levels 1 and 2, and overwrites the
// levels with vertical distances. A recomputation states that range again from the present
// levels (fairlead above the anchor), so that the new table has the same levels as the old one.
void restate_level_range(const PositioningElement& e, const float* body_position) {
  const int32_t m = e.nptv();
  if (m < 2) return;
  float p[3];
  element_fairlead(e, body_position, p);
  const float height = p[2] - e.anchor()[2];
  float* z = e.table().vertical();
  // With levels from 90 to 110 and the fairlead now 100 above the anchor, the slots become -10 and
  // 10.
  const float lowest = z[0], highest = z[m - 1];
  z[0] = lowest - height;
  z[1] = highest - height;
}

}  // namespace

// The table is copied as one block starting at its horizontal distances. The kept element holds
// pointers to the live records, so those records and the profile store must outlive the snapshot
// and stay in place.
LineSnapshot::LineSnapshot(const PositioningElement& e, float* profile)
    : e_(e), profile_(profile), top_length_(e.top_segment_length()),
      table_(e.table().horizontal(), e.table().horizontal() + e.table_words()) {
  if (profile_) profile_copy_.assign(profile_, profile_ + e.profile_words());
}

// Writes only the top-segment length, the table and the profile back through the kept pointers;
// other record words keep any changes. NPTH and NPTV must not change between construction and this
// call, as the block size was fixed then.
void LineSnapshot::restore() const {
  e_.top_segment_length() = top_length_;
  std::copy(table_.begin(), table_.end(), e_.table().horizontal());
  if (profile_) std::copy(profile_copy_.begin(), profile_copy_.end(), profile_);
}

float* element_profile(const PositioningElement& e, const LineRecomputation& c) {
  if (!e.keeps_profiles() || (e.type() != kCatenaryLine && e.type() != kCatenaryLineDynamics))
    return nullptr;
  const int32_t base = ArraySlots<int32_t>(c.ipdms)[kPositioningWorkArray];
  if (base < 1) return nullptr;
  // Both starts count from 1, hence the single -1: base 5001 and profile start 201 give word 5201.
  // The sum is formed in 64 bits so that it cannot overflow.
  return &rw(c.iwa, int64_t{base} + e.line().profile_start() - 1);
}

bool recompute_line(int32_t number, const PositioningElement& e, const LineRecomputation& c,
                    int32_t& ierr) {
  const KeyData<const int32_t> key(c.ikey);
  const int32_t nseg = e.nseg(), n = e.npth(), m = e.nptv();
  const int32_t nbuoy = key[kMaxBuoyCount], nbuoy_points = key[kMaxBuoyPoints];
  // The arrays of the layout's sizes, or what the line's computation needs when that is more.
  const CatenaryWork need = catenary_work_sizes(e.k, nbuoy_points);
  const int64_t nint = std::max<int64_t>(2 * (4 * nseg + nbuoy), need.ints);
  // With 2 buoys of 50 points, 3 segments, n = 20 and m = 5 the layout needs 200 + 33 + 20 + 5 + 5
  // = 263 reals. The 64-bit arithmetic lets the test below catch a size that would not fit the
  // 32-bit count.
  const int64_t nreal =
      std::max<int64_t>(int64_t{2} * nbuoy * nbuoy_points + 11 * nseg + n + m + 5, need.reals);
  if (nint > INT32_MAX || nreal > INT32_MAX) {
    ierr = -1;
    return false;
  }
  ScopedWorkArrays work(c.iwa);
  int32_t* iwork =
      work.ints(kLineIntWork, static_cast<int32_t>(nint), kLineIntWork, ierr);
  float* rwork = iwork ? work.reals(kLineRealWork, static_cast<int32_t>(nreal), kLineRealWork,
                                    ierr)
                       : nullptr;
  // rwork is null whenever iwork is, so this one test covers both requests. The level slots have
  // not been touched yet at this point.
  if (!rwork) {
    ierr = -1;
    return false;
  }
  // Must come directly before CONADM and only once per computation: it replaces levels by relative
  // heights, and a second call would subtract the height again.
  restate_level_range(e, c.body_position);
  // The real work array is shared out here: the first m words, the next n words, and the rest from
  // n + m on as general work space.
  CONADM(number, e.k, e.r, element_profile(e, c), c.body_position, rwork, rwork + m,
         c.constants + 1, c.constants, iwork, rwork + n + m, nbuoy_points, c.iterm, c.quiet, c.lpu,
         ierr);
  // Only a negative code is a failure. A positive one stays in ierr and the function still returns
  // true.
  if (ierr < 0) {
    ierr = -1;
    return false;
  }
  return true;
}

// ---- Mooring-optimisation adjustment -------------------------------------------------------

namespace {

void to_single(const double* position, float* p) {
  for (int32_t i = 0; i < 6; ++i) p[i] = static_cast<float>(position[i]);
}

// Horizontal tension T cos(angle) of the table at point i and level j.
float table_horizontal_force(const LineCharacteristicTable<float>& t, int32_t i, int32_t j) {
  return t.at(LineTableBlock::kTopTension, i, j) * std::cos(t.at(LineTableBlock::kFairleadAngle, i, j));
}

// The horizontal tensions the line can give at vertical distance vdist: those of its first and
// last table points, interpolated between the levels around vdist.
void reachable_horizontal_tension(const LineCharacteristicTable<float>& t, float vdist,
                                  float& hmin, float& hmax) {
  // Levels count from 1, so level j has its height in z[j - 1]. Outside the table the nearest end
  // level is used with f = 0, without extrapolation. With heights 80, 100, 120 and vdist 105 the
  // search stops at j = 2 and f = 5 / 20 = 0.25, a quarter of the way from level 2 to level 3.
  const int32_t n = t.npth(), m = t.nptv();
  const float* z = t.vertical();
  int32_t j = 1;
  float f = 0.0f;
  // Testing the top level first also settles a table of one level, for which z[j] in the
  // interpolation below would lie outside the array.
  if (vdist >= z[m - 1]) {
    j = m;
  } else if (vdist >= z[0]) {
    while (j < m - 1 && vdist >= z[j]) ++j;
    f = (vdist - z[j - 1]) / (z[j] - z[j - 1]);
  }
  hmin = table_horizontal_force(t, 1, j);
  hmax = table_horizontal_force(t, n, j);
  // Besides saving work at a level itself, this keeps j + 1 from running past the last level when
  // j = m.
  if (f >= 1e-5f) {
    hmin += f * (table_horizontal_force(t, 1, j + 1) - hmin);
    hmax += f * (table_horizontal_force(t, n, j + 1) - hmax);
  }
}

// Horizontal tension of the present table at horizontal distance x and vertical distance vdist.
bool horizontal_tension_at(const LineCharacteristicTable<float>& tab, float x, float vdist,
                           float& h, int32_t lpu, int32_t& ierr) {
  // Tension and angle are looked up separately and combined afterwards. h is written only when
  // both lookups succeed.
  const int32_t n = tab.npth(), m = tab.nptv();
  float t = 0, a = 0, s1 = 0, s2 = 0;
  LINT2(tab.horizontal(), tab.vertical(), tab.block(LineTableBlock::kTopTension), n, n, m, m, x,
        vdist, t, s1, s2, lpu, ierr);
  if (ierr < 0) return false;
  LINT2(tab.horizontal(), tab.vertical(), tab.block(LineTableBlock::kFairleadAngle), n, n, m, m,
        x, vdist, a, s1, s2, lpu, ierr);
  if (ierr < 0) return false;
  h = t * std::cos(a);
  return true;
}

// Each pass costs a full recomputation of the line's table.
constexpr int32_t kMaxWinchPasses = 5;
constexpr float kShortestTopSegment = 1.0f;  // [L]

}  // namespace

void ADJEL1(int32_t* krec, float* rrec, const double* body_position, float tenh, float& disp,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr) {
  int32_t st = 0;
  const TestPrintScope test_print("ADJEL1", IPRINT(nrpri, names, levels, "ADJEL1", lpu, st), lpu);
  const PositioningElement e{krec, rrec};
  // The curve layout below has room for one level value only, so a record with more levels would
  // be read at the wrong words.
  if (traced_error_exit(e.nptv() != 1, "ADJEL1", 200, lpu, ierr)) return;
  float pos[6], p[3];
  to_single(body_position, pos);
  element_fairlead(e, pos, p);
  const LineDirection l = present_direction(e, line_geometry(e, p), pos[5]);
  const float length = l.length, psi = l.psi, theta = l.theta;
  const float c = std::cos(theta);
  // The curve is in terms of the force along the line, so the horizontal target is divided by the
  // cosine: 100 at 60 degrees below the horizontal needs 200.
  const float force = c == 0.0f ? tenh : tenh / c;
  const int32_t n = e.npth();
  const ElementRecords<const int32_t> words(krec, rrec);
  const float* dist = words.from(kElementCurve);
  // The extra 1 skips the level value between the two lists. With n = 10 the distances are words
  // 16 to 25, the level is word 26 and the forces start at word 27.
  const float* forces = dist + n + 1;
  float d = 0;
  const int32_t interp = words[kElementInterp];
  if (interp == 1 || interp == 2) {
    float slope = 0;
    // The curve is read backwards, with forces as the argument and distances as the result, to get
    // the length that carries the force.
    LINT1(forces, dist, n, n, force, d, slope, lpu, ierr);
  } else {
    PARINT(force, n, forces, dist, d, lpu, ierr);
  }
  if (traced_failure("ADJEL1", 300, lpu, ierr)) return;
  float* a = e.anchor();
  // Direction and old length were taken before this point, because the anchor they depend on is
  // overwritten here. The fairlead stays fixed and theta counts downwards, hence the minus sign
  // for z.
  a[0] = p[0] + d * std::cos(psi) * c;
  a[1] = p[1] + d * std::sin(psi) * c;
  a[2] = p[2] - d * std::sin(theta);
  // Positive when the anchor came closer: an old length of 50 and a new one of 48 give 2.
  disp = length - d;
}

void ADJEL3(int32_t* krec, float* rrec, const double* body_position, float tenh, float& disp,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr) {
  int32_t st = 0;
  const TestPrintScope test_print("ADJEL3", IPRINT(nrpri, names, levels, "ADJEL3", lpu, st), lpu);
  const PositioningElement e{krec, rrec};
  float pos[6], p[3];
  to_single(body_position, pos);
  element_fairlead(e, pos, p);
  const LineGeometry g = line_geometry(e, p);
  float h = 0;
  // Finds the horizontal distance at which the table gives tenh for the present vertical distance.
  HDISTE(krec, rrec, tenh, std::fabs(g.d[2]), h, nrpri, names, levels, lpu, ierr);
  if (traced_error_exit(ierr < 0, "ADJEL3", 500, lpu, ierr)) return;
  // Along the line's present azimuth; a line straight below its fairlead takes its input
  // direction relative to the heading.
  const float psi =
      g.horizontal > 0.0f ? g.azimuth : e.word(kElementDir) + pos[5];
  // Only x and y change. The anchor keeps its height, so the vertical distance used in the lookup
  // still holds afterwards.
  float* a = e.anchor();
  a[0] = p[0] + h * std::cos(psi);
  a[1] = p[1] + h * std::sin(psi);
  disp = g.horizontal - h;
}

void ADJEL4(int32_t number, int32_t* krec, float* rrec, float& tenh, const int32_t* ikey,
            const float* constants, const double* body_position, int32_t* iwa, float* /*rwa*/,
            int32_t* ipdms, float& run, int32_t quiet, int32_t iterm, int32_t nrpri,
            const FCStr* names, const int32_t* levels, int32_t lpu, int32_t& ierr) {
  int32_t st = 0;
  const int32_t level = IPRINT(nrpri, names, levels, "ADJEL4", lpu, st);
  const TestPrintScope test_print("ADJEL4", level, lpu);
  const PositioningElement e{krec, rrec};
  // Taken from the requested tension before clamping, and before tenh is overwritten with the
  // tension reached.
  const float tolerance = std::fabs(tenh) / 1000.0f;
  float pos[6], p[3];
  to_single(body_position, pos);
  element_fairlead(e, pos, p);
  const LineGeometry g = line_geometry(e, p);
  const float x0 = g.horizontal, vdist = std::fabs(g.d[2]);
  // Every winch run r below is measured from this starting length, not from the previous pass.
  const float l0 = e.top_segment_length();
  // The present horizontal tension, at the anchor as it lies, starts the secant steps.
  float h0 = 0;
  if (!horizontal_tension_at(e.table(), x0, vdist, h0, lpu, ierr)) {
    traced_error_exit(true, "ADJEL4", 500, lpu, ierr);
    return;
  }

  float hmin = 0, hmax = 0;
  reachable_horizontal_tension(e.table(), vdist, hmin, hmax);
  // The bounds are sorted because std::clamp needs the lower one first, and the first table point
  // need not give the smaller tension.
  const float target = std::clamp(tenh, std::min(hmin, hmax), std::max(hmin, hmax));

  float h_at_target = 0;
  HDISTE(krec, rrec, target, vdist, h_at_target, nrpri, names, levels, lpu, ierr);
  if (traced_error_exit(ierr < 0, "ADJEL4", 500, lpu, ierr)) return;

  const LineRecomputation c{iwa, ipdms, ikey, constants, pos, quiet, iterm, lpu};
  // Taken once before the loop, so a failure in any pass brings back the line as it was on entry,
  // not as the previous pass left it.
  const LineSnapshot before(e, element_profile(e, c));
  // First estimate: if the table gives the target at 490 and the anchor lies at 500, the line is
  // let out by 10.
  float r = x0 - h_at_target;
  float r_prev = 0.0f, h_prev = h0, h = h0;
  int32_t pass = 0;
  for (;;) {
    ++pass;
    // Keeps the top segment at its minimum or longer: with l0 = 20 a step of -25 is cut to -19,
    // leaving a length of 1.
    if (l0 + r < kShortestTopSegment) r = kShortestTopSegment - l0;
    e.top_segment_length() = l0 + r;
    // The new table is read only if the recomputation succeeded. Body and anchor do not move, so
    // x0 and vdist hold for every pass.
    if (!recompute_line(number, e, c, ierr) ||
        !horizontal_tension_at(e.table(), x0, vdist, h, lpu, ierr)) {
      before.restore();
      traced_error_exit(true, "ADJEL4", 1150, lpu, ierr);
      return;
    }
    // An unchanged tension must end the loop too, since the secant step below divides by h -
    // h_prev. This happens, for example, when the shortest top segment is reached twice in a row.
    if (std::fabs(target - h) < tolerance || h == h_prev) break;
    if (pass == kMaxWinchPasses) {
      fio::blank(lpu, 2);
      fio::put(lpu, "**** WARNING ***");
      fio::Rec w;
      w.A("No convergence for positioning elment").I(number, 3);
      fio::put(lpu, w);
      if (!BatchModeFlag()) {
        fio::blank(iterm, 2);
        fio::put(iterm, "**** WARNING ***");
        fio::put(iterm, w);
      }
      // The line keeps the last pass's state here; nothing is restored. ADJELM stops only on
      // negative codes, so it still reports this element and goes on.
      ierr = 1;
      break;
    }
    // Secant step through the last two points, the first being run 0 with tension h0. With 800 at
    // run 0, 700 at run 10 and a target of 720, the next run is 10 * (-80) / (-100) = 8.
    const float r_next = r_prev + (r - r_prev) * (target - h_prev) / (h - h_prev);
    r_prev = r;
    h_prev = h;
    r = r_next;
  }
  if (level >= 1) DUMP_INT("ITER  ", pass, lpu, st);
  // The caller gets the tension of the last table, which may differ from its request after
  // clamping or non-convergence.
  tenh = h;
  run = r;
  // The table the line keeps is the last pass's.
  if (krec[0] != kFiniteElementLine) {
    warn_line_below_seabed(0, number, last_line_below_seabed(), iterm, lpu);
    keep_recomputed_table(krec, last_line_below_seabed());
  }
}

void ADJELM(const int32_t* adjust, int32_t* kelm, float* relm, const int32_t* int_starts,
            const int32_t* real_starts, float* tenh, int32_t nelem, const double* body_position,
            int32_t* iwa, float* rwa, int32_t* ipdms, int32_t quiet, int32_t iterm,
            int32_t nrpri, const FCStr* names, const int32_t* levels, int32_t lpu,
            int32_t& ierr) {
  int32_t st = 0;
  const int32_t level = IPRINT(nrpri, names, levels, "ADJELM", lpu, st);
  const TestPrintScope test_print("ADJELM", level, lpu);
  const ArraySlots<int32_t> slots(ipdms);
  const int32_t* ikey = &iw(iwa, slots[kKeyArray]);
  const float* constants = &rw(iwa, slots[kConstantArray]);
  for (int32_t i = 1; i <= nelem; ++i) {
    if (adjust[i - 1] == 0) continue;
    // The start indices count from 1, and the -1 turns them into pointer offsets.
    int32_t* krec = kelm + (int_starts[i - 1] - 1);
    float* rrec = relm + (real_starts[i - 1] - 1);
    const int32_t type = ElementRecords<int32_t>(krec, rrec)[kElementType];
    if (type == kFender || type == kBumper) continue;
    float shift = 0;
    const bool winch = type == kCatenaryLine || type == kCatenaryLineDynamics ||
                       type == kFiniteElementLine;
    // A fresh code per element keeps one line's warning from affecting the next.
    int32_t status = 0;
    if (winch) {
      ADJEL4(i, krec, rrec, tenh[i - 1], ikey, constants, body_position, iwa, rwa, ipdms, shift,
             quiet, iterm, nrpri, names, levels, lpu, status);
    } else if (type == kSpecifiedCharacteristics) {
      ADJEL3(krec, rrec, body_position, tenh[i - 1], shift, nrpri, names, levels, lpu, status);
    } else {
      ADJEL1(krec, rrec, body_position, tenh[i - 1], shift, nrpri, names, levels, lpu, status);
    }
    // The first failure ends the whole call. Elements handled earlier stay adjusted and later ones
    // are untouched.
    if (traced_error_exit(status < 0, "ADJELM", 0, lpu, ierr)) return;
    fio::Rec line;
    // For a winch run tenh[i - 1] is now the tension reached; for a moved anchor it is still the
    // requested one, which ADJEL1 and ADJEL3 take by value.
    line.X(7).I(i, 3).X(8).A(winch ? "Winch is run" : "Anchor moved", 12).X(2).F(shift, 8, 1)
        .X(6).E(tenh[i - 1], 11, 5);
    if (quiet == 0) fio::put(iterm, line);
    fio::put(lpu, line);
  }
  if (level >= 2) DUMP_REAL_ARRAY("TENH  ", tenh, nelem, lpu, st);
}

}  // namespace vork
