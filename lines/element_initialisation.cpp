// Positioning elements completed after the system is read: line characteristics of catenary
// lines and the far end of every element placed from its initialisation method.
#include "lines/element_initialisation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/fe_line_characteristics.h"
#include "lines/line_characteristics.h"
#include "lines/lookup/characteristic_interpolation.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/positioning_system.h"
#include "sysfil/reader_support.h"

namespace vork {
namespace {

// Words of a positioning element's records used here (catenary lines: frame/system_records.h).
constexpr int32_t kCurvePoints = 4;     // integer: NPTH (type 1: points of the curve)
constexpr int32_t kCurveCount = 5;      // integer: NPTV (type 1: number of curves)
constexpr int32_t kMethodWord = 6;      // integer: IMETH
constexpr int32_t kPretensionWord = 4;  // real: PRETEN [F]
constexpr int32_t kDirectionWord = 5;   // real: DIR [rad]
constexpr int32_t kAngleWord = 6;       // real: ANG, type 1: below the horizontal [rad]
constexpr int32_t kDistanceWord = 7;    // real: XHOR [L]
constexpr int32_t kFairleadWord = 9;    // real: XLOC, YLOC, ZLOC in body axes [L]
constexpr int32_t kFarEndWord = 12;     // real: XGLB, YGLB, ZGLB in global axes [L]
constexpr int32_t kCurveStart = 16;     // real: type 1 curve: NPTH distances, a level, NPTH forces

constexpr int32_t kBadMethodLabel = 100;
constexpr int32_t kCurveCountLabel = 200;
constexpr int32_t kCurveLabel = 300;
constexpr int32_t kLookupLabel = 500;

// Labels of INIELM's calls.
constexpr int32_t kForceElongationLabel = 1000;
constexpr int32_t kGivenTableLabel = 3000;
constexpr int32_t kCharacteristicsLabel = 4000;
constexpr int32_t kLineAnchorLabel = 4100;

// Labels of CONADM: an element type without characteristics, a failed computation.
constexpr int32_t kNoCharacteristicsLabel = 100;
constexpr int32_t kComputationLabel = 200;

constexpr int32_t kDepthConstant = 4;  // system constants: DEPTH [L]

// The rotation matrix of the body's angles (PHI, THETA, PSI [rad]). The lines of a body share
// its angles, so the matrix of the angles met last is kept and handed out again for the same
// bits: the sines and cosines are taken once per body instead of twice per line.
void body_rotation(const float* angles, float* rot) {
  struct Last {
    bool set = false;
    float angles[3];
    float rot[9];
  };
  thread_local Last last;
  if (!last.set || std::memcmp(last.angles, angles, sizeof last.angles) != 0) {
    ROT_MATRIX_FROM_ANGLES(angles, last.rot);
    std::memcpy(last.angles, angles, sizeof last.angles);
    last.set = true;
  }
  std::memcpy(rot, last.rot, sizeof last.rot);
}

// The fairlead (attachment point) in global axes: body position + R (XLOC, YLOC, ZLOC).
void fairlead_global(const float* relm, const float* body, float* p) {
  float rot[9], arm[3];
  body_rotation(body + 3, rot);
  MULT_MAT3_VEC3(rot, relm + (kFairleadWord - 1), arm);
  for (int k = 0; k < 3; ++k) p[k] = body[k] + arm[k];
}

// The anchor at horizontal distance h from the fairlead p along DIR turned by the body yaw.
void place_in_plane(float* relm, const float* body, const float* p, float h) {
  const float psi = relm[kDirectionWord - 1] + body[5];
  relm[kFarEndWord - 1] = p[0] + h * std::cos(psi);
  relm[kFarEndWord] = p[1] + h * std::sin(psi);
}

void element_failure(int32_t k, int32_t label, int32_t lpu, int32_t& ierr) {
  ierr = -1;
  fio::put(lpu, " *** ERROR in initialization of positioning");
  fio::blank(lpu);
  fio::Rec r;
  r.X(1).A("element no. :").I(k, 3);
  fio::put(lpu, r);
  TRACE_ERROR_RETURN("INIELM", label, lpu, ierr);
}

// A catenary line whose characteristics were computed during this walk: where its records and
// profile part are and the inputs of its table, so that a later line with the same inputs takes
// a copy instead of computing the table again. The inputs are its records as they were before
// the computation, which writes the levels over the levels' range (VMIN, VMAX) it reads.
struct ComputedTable {
  const int32_t* kelm = nullptr;
  const float* relm = nullptr;
  const float* profile = nullptr;
  float zfair = 0;  // the fairlead's global height, from which the levels follow
  float span = 0;   // a line placed by its anchor's coordinates: its fairlead's distance to it
  std::vector<int32_t> kelm_in;
  std::vector<float> relm_in;
  LineBelowSeabed below = {};  // its points whose line lies under the seabed
};

// The words of a catenary line's two records, as the table's inputs are compared in them.
ComputedTable table_inputs(const int32_t* kelm, const float* relm, const float* profile,
                           float zfair, float span) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  int64_t buoy_words = 0;
  for (int32_t j = 1; j <= lay.nb; ++j) buoy_words += 2 * int64_t{line.buoy_points(j)};
  const int64_t reals = lay.real_words_without_buoys() + buoy_words;
  return ComputedTable{kelm, relm, profile, zfair, span,
                       std::vector<int32_t>(kelm, kelm + lay.int_words()),
                       std::vector<float>(relm, relm + reals)};
}

// The fairlead's global height as the characteristics compute it.
float fairlead_height(const float* relm, const float* body) {
  float rot[9], arm[3];
  body_rotation(body + 3, rot);
  MULT_MAT3_VEC3(rot, relm + (kFairleadWord - 1), arm);
  return body[2] + arm[2];
}

// Bitwise equality of n words (a table computed from equal bits has equal bits).
template <class T>
bool same_words(const T* a, const T* b, int64_t n) {
  return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(T)) == 0;
}

// The words of a catenary line's records that its table is computed from: the integer words of
// the line's type, table size, bottom option, segments, buoys and profile switch; the real
// words of the levels' range (NPTV >= 2), the anchor height, the pretension or the horizontal
// distance the line is set out by and the whole characteristic from TMAX on (tension limits,
// slope, segment columns, curves and buoy tables).
bool same_table_inputs(const int32_t* ka, const float* ra, const int32_t* kb, const float* rb) {
  const CatenaryLineRecord<const int32_t> la = catenary_line(ka, ra);
  const CatenaryLineRecord<const int32_t> lb = catenary_line(kb, rb);
  const CatenaryLineLayout a = la.layout(), b = lb.layout();
  if (a.type != b.type || a.a != b.a || a.b != b.b || a.nseg != b.nseg ||
      a.curve_words != b.curve_words || a.nb != b.nb)
    return false;
  if (la[kLineBottomContact] != lb[kLineBottomContact]) return false;
  // Segment types, elements, curve points and buoys, then the buoys' point counts.
  const int32_t first = a.segment_type(1), last = a.buoy_points(a.nb);
  if (!same_words(ka + (first - 1), kb + (first - 1), last - first + 1)) return false;
  if (la.word(a.profile_elements()) != lb.word(a.profile_elements()) ||
      la.word(a.profile_switch()) != lb.word(a.profile_switch()))
    return false;
  int64_t buoy_words = 0;
  for (int32_t j = 1; j <= a.nb; ++j) buoy_words += 2 * int64_t{la.buoy_points(j)};
  const int64_t end = a.real_words_without_buoys() + buoy_words;
  if (a.b >= 2 && !same_words(ra + (a.lowest_vertical() - 1), rb + (a.lowest_vertical() - 1), 2))
    return false;
  if (!same_words(&la.anchor(2), &lb.anchor(2), 1)) return false;
  // The table's points gather round where the line is set out: by its pretension or by its
  // horizontal distance; a line placed by its anchor's coordinates at the distance that its
  // body's position gives, which the caller compares.
  const int32_t method = la[kLineMethod];
  if (method != lb[kLineMethod]) return false;
  const int32_t placed = method == kTensionLocalDirection ? kLinePretension : kLineAnchorDistance;
  if (method != kEndCoordinates && !same_words(ra + (placed - 1), rb + (placed - 1), 1))
    return false;
  return same_words(ra + (a.k0() - 1), rb + (a.k0() - 1), end - a.k0() + 1);
}

// Copies the table (distances, levels, the four blocks and the axial stiffness word after them)
// and, when profiles are kept, the profiles of `from` to the line (kelm, relm, profile).
void copy_table(const ComputedTable& from, const int32_t* kelm, float* relm, float* profile) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  const int64_t first = lay.horizontal_distance(1), last = lay.k0() - 1;
  std::memcpy(relm + (first - 1), from.relm + (first - 1),
              static_cast<size_t>(last - first + 1) * sizeof(float));
  if (profile != nullptr && from.profile != nullptr) {
    int64_t nodes = 1;  // as the characteristics count them: the segments' elements + 1
    for (int32_t seg = 1; seg <= lay.nseg; ++seg) nodes += line.segment_elements(seg);
    const int64_t words = lay.ab() * 4 * nodes;
    std::memcpy(profile, from.profile, static_cast<size_t>(words) * sizeof(float));
  }
}

}  // namespace

void INIEL1(const int32_t* kelm, float* relm, const float* body, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t method = kelm[kMethodWord - 1];
  if (traced_error_exit(method < 1 || method > 5, "INIEL1", kBadMethodLabel, lpu, ierr)) return;
  if (method >= kEndCoordinates) return;
  if (traced_error_exit(kelm[kCurveCount - 1] != 1, "INIEL1", kCurveCountLabel, lpu, ierr)) return;
  const int32_t n = kelm[kCurvePoints - 1];
  const float* distances = relm + (kCurveStart - 1);
  const float* forces = distances + n + 1;
  float d = 0;
  PARINT(relm[kPretensionWord - 1], n, forces, distances, d, lpu, ierr);
  if (traced_error_exit(ierr < 0, "INIEL1", kCurveLabel, lpu, ierr)) return;
  float p[3];
  fairlead_global(relm, body, p);
  const float psi = relm[kDirectionWord - 1] + (method == kTensionLocalDirection ? body[5] : 0.0f);
  const float theta = relm[kAngleWord - 1];
  relm[kFarEndWord - 1] = p[0] + d * std::cos(theta) * std::cos(psi);
  relm[kFarEndWord] = p[1] + d * std::cos(theta) * std::sin(psi);
  relm[kFarEndWord + 1] = p[2] - d * std::sin(theta);
}

void INIEL3(const int32_t* kelm, float* relm, const float* body, float depth, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const int32_t method = kelm[kMethodWord - 1];
  if (traced_error_exit(method < 1 || method > 3, "INIEL3", kBadMethodLabel, lpu, ierr)) return;
  if (method != kEndCoordinates) {
    float p[3];
    fairlead_global(relm, body, p);
    float h = relm[kDistanceWord - 1];
    if (method == kTensionLocalDirection) {
      HDINT(kelm, relm, relm[kPretensionWord - 1], p[2] + depth, h, lpu, ierr);
      if (traced_error_exit(ierr < 0, "INIEL3", kLookupLabel, lpu, ierr)) return;
    }
    place_in_plane(relm, body, p, h);
  }
  relm[kFarEndWord + 1] = -depth;
}

void INIEL4(const int32_t* kelm, float* relm, const float* body, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t method = kelm[kMethodWord - 1];
  if (traced_error_exit(method < 1 || method > 3, "INIEL4", kBadMethodLabel, lpu, ierr)) return;
  if (method == kEndCoordinates) return;
  float p[3];
  fairlead_global(relm, body, p);
  float h = relm[kDistanceWord - 1];
  if (method == kTensionLocalDirection) {
    HDINT(kelm, relm, relm[kPretensionWord - 1], std::fabs(p[2] - relm[kFarEndWord + 1]), h, lpu,
          ierr);
    if (traced_error_exit(ierr < 0, "INIEL4", kLookupLabel, lpu, ierr)) return;
  }
  place_in_plane(relm, body, p, h);
}

namespace {

// A generic unit label, "(L)" or "(F)", in the system's units.
std::string unit_label(const char* generic) {
  return std::string(CONVERT_UNIT_LABEL(FCStr(std::string_view(generic))).trimmed());
}

// A line that weighs this many times its TMAX in water cannot be meant: its weight per length
// is most likely given in a smaller force unit than the system's (N/m where forces are in kN).
constexpr float kUnitSlipRatio = 20.0f;

// After a failed table: when the line's weight in water over its whole length exceeds TMAX
// many times over, the lines that say its weight per length may be in the wrong unit.
void unit_slip_hint(int32_t element, int32_t* kelm, float* relm, int32_t lpu) {
  const CatenaryLineRecord<int32_t> line = catenary_line(kelm, relm);
  const float tmax = line.max_tension();
  double length = 0, weight = 0;
  for (int32_t s = 1; s <= line.segments(); ++s) {
    const double l = line.segment_value(kSegmentLength, s);
    length += l;
    weight += l * line.segment_value(kSegmentWeight, s) *
              line.segment_value(kSegmentWaterFactor, s);
  }
  if (!(tmax > 0.0f) || !(weight > kUnitSlipRatio * tmax)) return;
  const auto label = unit_label;
  fio::put(lpu, fio::Rec().A(" *** The weight in water of positioning element").I(element, 3)
                    .A(", ").E(static_cast<float>(weight), 10, 3).X(1).A(label("(F)"))
                    .A(" over its ").F(static_cast<float>(length), 8, 1).X(1)
                    .A(label("(L)")).A(",").str());
  fio::put(lpu, fio::Rec().A("     is").I(static_cast<int32_t>(std::min(weight / tmax, 1.0e9) + 0.5), 8)
                    .A(" times its TMAX of ").E(tmax, 10, 3).X(1).A(label("(F)")).A(".").str());
  fio::put(lpu, "     Its weight per length UWIA may be given in another unit than the system's:");
  fio::put(lpu, "     the LINE CHARacteristics DATA take it in " + label("(F/L)") +
                    ", forces in " + label("(F)") + " and lengths in " + label("(L)") + ".");
}

}  // namespace

void CONADM(int32_t element, int32_t* kelm, float* relm, float* profile, const float* body,
            float* rwork, float* rwork_levels, const float* water, const float* constants,
            int32_t* iwork, float* rwork_solver, int32_t buoy_points, int32_t iterm,
            int32_t quiet, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t type = kelm[0];
  if (type == kCatenaryLine || type == kCatenaryLineDynamics) {
    CHARLI(kelm, relm, profile, body, rwork, rwork_levels, water, constants, iwork, rwork_solver,
           buoy_points, lpu, ierr);
  } else if (type == kFiniteElementLine) {
    CHARL2(kelm, relm, profile, body, water[0], iterm, quiet, lpu, ierr);
  } else {
    traced_error_exit(true, "CONADM", kNoCharacteristicsLabel, lpu, ierr);
    return;
  }
  if (ierr >= 0) return;
  ierr = -1;
  TRACE_ERROR_RETURN("CONADM", kComputationLabel, lpu, ierr);
  fio::put(lpu, " *** ERROR***");
  fio::put(lpu, " Not possible to calculate line characteristics");
  fio::Rec r;
  r.X(1).A("for positioning element number").I(element, 3);
  fio::put(lpu, r);
  unit_slip_hint(element, kelm, relm, lpu);
}

namespace {

// A blank line, `lines` and `after` blank lines on the print unit and on the terminal.
void put_on_print_and_terminal(std::span<const std::string> lines, int32_t after, int32_t iterm,
                               int32_t lpu) {
  const auto put = [&](int32_t unit) {
    fio::blank(unit);
    for (const std::string& line : lines) fio::put(unit, line);
    if (after > 0) fio::blank(unit, after);
  };
  if (lpu > 0) put(lpu);
  if (iterm > 0 && iterm != lpu) put(iterm);
}

}  // namespace

void warn_line_below_seabed(int32_t body, int32_t element, const LineBelowSeabed& b,
                            int32_t iterm, int32_t lpu) {
  if (b.points == 0) return;
  const std::string l = unit_label("(L)"), f = unit_label("(F)");
  const std::string lines[] = {
      (body > 0 ? fio::Rec().A(" *** WARNING ***  LINE BELOW THE SEABED: POSITIONING ELEMENT")
                      .I(element, 3).A(" OF BODY").I(body, 3)
                : fio::Rec().A(" *** WARNING ***  LINE BELOW THE SEABED: POSITIONING ELEMENT")
                      .I(element, 3))
          .str(),
      fio::Rec().A("     at").I(b.points, 4).A(" of the").I(b.table_points, 4)
          .A(" points of its characteristic table,").str(),
      fio::Rec().A("     from point").I(b.first, 4).A(" to point").I(b.last, 4)
          .A(", horizontal distances").F(b.first_distance, 9, 2).A(" to")
          .F(b.last_distance, 9, 2).X(1).A(l).A(",").str(),
      fio::Rec().A("     on levels").I(b.first_level, 2).A(" to").I(b.last_level, 2)
          .A(" of the fairlead heights;").str(),
      fio::Rec().A("     deepest").F(b.deepest, 8, 2).X(1).A(l).A(" below the seabed at point")
          .I(b.deepest_point, 4).A(", level").I(b.deepest_level, 2).A(", distance")
          .F(b.deepest_distance, 9, 2).X(1).A(l).A(",").str(),
      fio::Rec().A("     where the table's top tension is").E(b.deepest_tension, 10, 3).X(1)
          .A(f).A(".").str(),
      "     The table's tensions at these points are not sound: the static line is grounded",
      "     from the anchor only, and a part that a buoy lifts and that touches down again",
      fio::Rec().A("     beyond it is laid through the seabed (more than").F(b.tolerance, 6, 2)
          .X(1).A(l).A(" below it).").str()};
  put_on_print_and_terminal(lines, 1, iterm, lpu);
}

namespace {

// The lines whose table has points under the seabed, with the table's distances: a line whose
// record no longer holds them (another system or initial condition taken since) is not judged.
struct UnsoundTables {
  struct Line {
    const int32_t* kelm;
    const float* relm;
    int32_t body, element;
    std::vector<uint8_t> unsound;  // per table point, as LineBelowSeabed
    std::vector<float> distances;  // the table's NPTH horizontal distances [L]
  };
  std::vector<Line> lines;
};
UnsoundTables& unsound_tables() { return rt().state<UnsoundTables>(); }

std::vector<float> table_distances(const int32_t* kelm, const float* relm) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  const float* xs = &line.horizontal_distance(1);
  return std::vector<float>(xs, xs + std::max(line[kLineHorizontalPoints], 0));
}

void keep_unsound_table(const int32_t* kelm, const float* relm, int32_t body, int32_t element,
                        const LineBelowSeabed& b) {
  if (b.points > 0)
    unsound_tables().lines.push_back({kelm, relm, body, element, b.unsound,
                                      table_distances(kelm, relm)});
}

}  // namespace

void keep_recomputed_table(const int32_t* kelm, const LineBelowSeabed& b) {
  for (UnsoundTables::Line& l : unsound_tables().lines) {
    if (l.kelm != kelm) continue;
    l.unsound = b.points > 0 ? b.unsound : std::vector<uint8_t>();
    l.distances = table_distances(l.kelm, l.relm);
  }
}

int32_t warn_unsound_line_tensions(const float* positions, int32_t nbody, int32_t iterm,
                                   int32_t lpu) {
  int32_t count = 0;
  for (const UnsoundTables::Line& l : unsound_tables().lines) {
    if (l.body < 1 || l.body > nbody || l.unsound.empty()) continue;
    const CatenaryLineRecord<const int32_t> line = catenary_line(l.kelm, l.relm);
    const int32_t n = line[kLineHorizontalPoints];
    if (static_cast<size_t>(n) != l.unsound.size() || n < 2 ||
        table_distances(l.kelm, l.relm) != l.distances)
      continue;
    float p[3];
    fairlead_global(l.relm, positions + 6 * static_cast<int64_t>(l.body - 1), p);
    const float x = std::hypot(p[0] - l.relm[kFarEndWord - 1], p[1] - l.relm[kFarEndWord]);
    const float* xs = &line.horizontal_distance(1);
    int32_t i = 1;  // x between points i and i + 1
    while (i < n - 1 && x > xs[i]) ++i;
    if (x < xs[0] || x > xs[n - 1]) continue;  // outside the table: the force refuses it
    const auto unsound = [&](int32_t point) { return l.unsound[static_cast<size_t>(point - 1)]; };
    const int32_t bad = unsound(i) ? i : unsound(i + 1) ? i + 1 : 0;
    if (bad == 0) continue;
    ++count;
    const std::string u = unit_label("(L)");
    const std::string lines[] = {
        fio::Rec().A(" *** WARNING ***  UNSOUND LINE TENSION: POSITIONING ELEMENT").I(l.element, 3)
            .A(" OF BODY").I(l.body, 3).str(),
        fio::Rec().A("     its horizontal distance").F(x, 9, 2).X(1).A(u)
            .A(" lies between table points").I(i, 4).A(" and").I(i + 1, 4).A(",").str(),
        fio::Rec().A("     and the line of point").I(bad, 4)
            .A(" passes below the seabed: its tension is not a result.").str()};
    put_on_print_and_terminal(lines, 0, iterm, lpu);
  }
  return count;
}

namespace {

// The reasons a computed line (types 4 to 6) cannot be set out, from its own geometry: its
// anchor level ZGLB, its fairlead at the body's initial position, its length against the
// height and the distance it must span, and the slope of its sea bed. Each reason found is one
// line after a heading that names the element, its body and its characteristic; `refusal`
// (the line is refused before its table is computed) looks at the first two only. Returns
// whether a reason was found.
bool explain_line_geometry(int32_t b, int32_t k, const int32_t* ke, const float* re,
                           const float* body, bool refusal, int32_t lpu) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(ke, re);
  std::string l = " " + unit_label("(L)");
  l.erase(std::remove_if(l.begin(), l.end(), [](char c) { return c == '(' || c == ')'; }), l.end());
  const float zglb = line.anchor(2);
  std::vector<std::string> reasons;
  if (!(zglb < 0.0f))
    reasons.push_back(fio::Rec().A("its anchor level ZGLB").F(zglb, 9, 2).A(l)
                          .A(" is at or above the sea surface").str());
  float p[3] = {0.0f, 0.0f, 0.0f};
  if (body != nullptr) fairlead_global(re, body, p);
  const float height = p[2] - zglb;  // the fairlead above the anchor [L]
  // A fairlead level with its anchor is a line along the bed; refused below it, named at it
  // when the table failed.
  if (body != nullptr && line[kLineBottomContact] == 1 && (refusal ? height < 0.0f : !(height > 0.0f)))
    reasons.push_back(fio::Rec().A("its fairlead at z =").F(p[2], 9, 2).A(l)
                          .A(refusal ? " lies below its sea bed, the anchor level ZGLB" : " lies at or below its sea bed, the anchor level ZGLB").F(zglb, 9, 2)
                          .A(l).str());
  if (!refusal && reasons.empty() && body != nullptr) {
    double length = 0.0;
    for (int32_t seg = 1; seg <= line.segments(); ++seg)
      length += line.segment_value(kSegmentLength, seg);
    // The horizontal span where the record fixes it: XHOR, or the anchor's coordinates.
    const int32_t method = ke[kMethodWord - 1];
    float span = -1.0f;
    if (method == kDistanceLocalDirection) span = re[kDistanceWord - 1];
    if (method == kEndCoordinates)
      span = std::hypot(re[kFarEndWord - 1] - p[0], re[kFarEndWord] - p[1]);
    const double reach = std::hypot(static_cast<double>(std::max(span, 0.0f)), double{height});
    if (height > 0.0f && length <= height)
      reasons.push_back(fio::Rec().A("its length").F(static_cast<float>(length), 9, 2).A(l)
                            .A(" does not reach down the fairlead's height").F(height, 9, 2)
                            .A(l).A(" above its anchor").str());
    else if (span >= 0.0f && length < reach)
      reasons.push_back(fio::Rec().A("its length").F(static_cast<float>(length), 9, 2).A(l)
                            .A(" is shorter than the distance").F(static_cast<float>(reach), 9, 2)
                            .A(l).A(" from its fairlead to its anchor").str());
    const float slope = line.seabed_slope() * kDegreesPerRadian;
    if (reasons.empty() && line[kLineBottomContact] == 1 && slope != 0.0f)
      reasons.push_back(fio::Rec().A("its sea bed slopes by SLOPE =").F(slope, 7, 2)
                            .A(" deg: too steep for the line to lie on it over the table's")
                            .A(" distances; a smaller slope or a table without bottom contact")
                            .str());
  }
  if (reasons.empty()) return false;
  fio::put(lpu, "");
  fio::put(lpu, fio::Rec().A(" *** ERROR: positioning element").I(k, 4).A(" of body").I(b, 3)
                    .A(refusal ? " is refused" : " has no line characteristic")
                    .A(" (its LINE CHAR DATA):"));
  for (const std::string& r : reasons) fio::put(lpu, "     " + r);
  return true;
}

}  // namespace

void INIELM(int32_t nbdy, int32_t nikbdy, int32_t ipos, int32_t ioff, float* profiles,
            int32_t* ikbdy, const float* posini, int32_t* kelm, float* relm, const int32_t* ikey,
            const float* constants, int32_t* iwork, float* rwork, int32_t iterm, int32_t quiet,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t buoy_points = KeyData<const int32_t>(ikey)[kMaxBuoyPoints];
  const float depth = constants[kDepthConstant - 1];
  unsound_tables().lines.clear();
  // Lines of one characteristic, fairlead height and anchor height share one table (those placed
  // by their anchor's coordinates at one distance from it): it is computed for the first of them
  // and copied to the others.
  std::vector<ComputedTable> computed;
  for (int32_t b = 1; b <= nbdy; ++b) {
    const BodyKeyRecord<int32_t> rec(ikbdy, nikbdy, b);
    const float* body =
        posini != nullptr ? posini + static_cast<int64_t>(b - 1) * kBodyLocationWords : nullptr;
    for (int32_t k = 1; k <= rec[kPositioningElements]; ++k) {
      int32_t* ke = kelm + (rec.word(ipos + k - 1) - 1);
      float* re = relm + (rec.word(ipos + ioff + k - 1) - 1);
      int32_t label = 0;
      switch (ke[0]) {
        case kForceElongation:
          INIEL1(ke, re, body, lpu, ierr);
          label = kForceElongationLabel;
          break;
        case kSpecifiedCharacteristics:
          INIEL3(ke, re, body, depth, lpu, ierr);
          label = kGivenTableLabel;
          break;
        case kCatenaryLine:
        case kCatenaryLineDynamics:
        case kFiniteElementLine: {
          if (explain_line_geometry(b, k, ke, re, body, true, lpu)) {
            ierr = -1;
            return element_failure(k, kCharacteristicsLabel, lpu, ierr);
          }
          if (!BatchModeFlag()) {
            fio::Rec r;
            r.X(1).A("Calculating line characteristics of line ").I(k, 3).A(" of body ").I(b, 2);
            fio::put(iterm, r);
          }
          const CatenaryLineRecord<int32_t> line = catenary_line(ke, re);
          float* profile = line.profile_switch() == 1 && line.profile_start() >= 1
                               ? profiles + (line.profile_start() - 1)
                               : nullptr;
          const int32_t m = line[kLineVerticalPoints], n = line[kLineHorizontalPoints];
          const bool catenary = ke[0] != kFiniteElementLine;
          const float zfair = body != nullptr ? fairlead_height(re, body) : 0.0f;
          const float span = body != nullptr && ke[kMethodWord - 1] == kEndCoordinates
                                 ? anchor_coordinates_distance(ke, re, body)
                                 : 0.0f;
          const ComputedTable* same = nullptr;
          for (const ComputedTable& c : computed) {
            if (catenary && same_words(&c.zfair, &zfair, 1) && same_words(&c.span, &span, 1) &&
                same_table_inputs(c.kelm_in.data(), c.relm_in.data(), ke, re)) {
              same = &c;
              break;
            }
          }
          if (same != nullptr) {
            copy_table(*same, ke, re, profile);
            warn_line_below_seabed(b, k, same->below, iterm, lpu);
            if (same->below.points > 0) {
              sysfil::count_reading_warning();
              keep_unsound_table(ke, re, b, k, same->below);
            }
          } else {
            ComputedTable inputs;
            if (catenary && body != nullptr) inputs = table_inputs(ke, re, profile, zfair, span);
            CONADM(k, ke, re, profile, body, rwork, rwork + m, constants + 1, constants, iwork,
                   rwork + n + m, buoy_points, iterm, quiet, lpu, ierr);
            if (ierr >= 0 && catenary) {
              inputs.below = last_line_below_seabed();
              warn_line_below_seabed(b, k, inputs.below, iterm, lpu);
              if (inputs.below.points > 0) {
                sysfil::count_reading_warning();
                keep_unsound_table(ke, re, b, k, inputs.below);
              }
            }
            if (ierr >= 0 && catenary && body != nullptr) computed.push_back(std::move(inputs));
          }
          label = kCharacteristicsLabel;
          if (ierr >= 0) {
            INIEL4(ke, re, body, lpu, ierr);
            label = kLineAnchorLabel;
          }
          if (ierr < 0) explain_line_geometry(b, k, ke, re, body, false, lpu);
          break;
        }
        default:  // fenders and bumpers keep their data as read
          break;
      }
      if (ierr < 0) return element_failure(k, label, lpu, ierr);
    }
  }
}

}  // namespace vork
