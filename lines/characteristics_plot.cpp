// CHAPLT, CHAPLT_CURVES and CHAPLT_PRINT: plot and print of positioning-element
// characteristics.
#include "lines/characteristics_plot.h"

#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/curve_plot.h"
#include "frame/defaults.h"
#include "frame/namespaces.h"
#include "frame/positioning_element_types.h"
#include "frame/system_records.h"
#include "lines/element_adjustment.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Curve arrays of one element and their failure labels.
enum CurveArray : int32_t {
  kCurveRecords = 111,
  kCurveX = 112,
  kCurveY = 113,
  kCurveWork1 = 114,
  kCurveWork2 = 115,
};

// Where the curve of a single-curve element starts in its real record: NPTH distances, then
// (type 1 only) one level value, then NPTH forces.
constexpr int32_t kFenderCurve = 31;
constexpr int32_t kBumperCurve = 18;

// show_element makes its strings exactly this long and blank before wrapping them, because the
// wrapped text is written in place and does not grow the string.
constexpr int32_t kTitleLength = 70, kXTitleLength = 75, kLegendLength = 70;
// The first distance below which a catenary line's first point is its hanging vertical state,
// not drawn [L].
constexpr float kHangingPointDistance = 0.01f;
// Terminal rows before the table pauses.
constexpr int32_t kScreenRows = 19;

// Two comparisons are enough because the table types are numbered consecutively, 3 to 6. A table
// type numbered outside that range would be read as a single curve.
bool has_table(int32_t type) {
  return type >= kSpecifiedCharacteristics && type <= kFiniteElementLine;
}
// These types have one curve with no level value in the record, so their legends and print
// headings carry no height.
bool is_contact_element(int32_t type) { return type == kFender || type == kBumper; }

// One point of an element's characteristic: distance, total force and, for tables, horizontal
// and vertical force and angle [deg].
struct CharacteristicPoint {
  float distance, total, horizontal, vertical, angle;
};

// Indices i and j count from 1 and are not checked here. For a single-curve element j is ignored
// and the last three fields come back zero.
CharacteristicPoint point_of(int32_t type, const float* rrec, int32_t npth, int32_t nptv,
                             int32_t i, int32_t j) {
  if (has_table(type)) {
    const LineCharacteristicTable<const float> t(rrec, npth, nptv);
    // Only the total force and the angle are stored, so the components are derived here. A total
    // of 100 at 0.5 rad gives 87.8 horizontal and 47.9 vertical. The angle has to stay in radians
    // for the cosine and sine and is converted only in the returned value.
    const float total = t.at(LineTableBlock::kTopTension, i, j);
    const float a = t.at(LineTableBlock::kFairleadAngle, i, j);
    return {t.horizontal()[i - 1], total, total * std::cos(a), total * std::sin(a),
            a * kRoundedDegreesPerRadian};
  }
  const int32_t start =
      type == kFender ? kFenderCurve : type == kBumper ? kBumperCurve : kElementCurve;
  const float* dist = rrec + (start - 1);
  // Fender and bumper forces follow the distances directly, while the other single curves have the
  // level value in between. A bumper with 5 points has its distances in words 18 to 22 and its
  // forces in 23 to 27; with the extra word the forces would start one later.
  const float* force = dist + npth + (type == kFender || type == kBumper ? 0 : 1);
  return {dist[i - 1], force[i - 1], 0.0f, 0.0f, 0.0f};
}

// Fairlead height of level j: the anchor height plus the level's vertical distance (type 1: its
// one level value).
float level_height(int32_t type, const float* rrec, int32_t npth, int32_t j) {
  // The integer record is null because only real words are read through this view.
  const ElementRecords<const int32_t> e(nullptr, rrec);
  // The level distances follow the npth horizontal distances, so with 10 points level 2 is at
  // offset 11. For a single curve, offset npth is the very word that point_of skips, and j plays
  // no part.
  const float level = has_table(type) ? e.from(kElementTable)[npth + j - 1]
                                      : e.from(kElementCurve)[npth];
  return e[kElementZglb] + level;
}

void fill(const FStr& text, const std::string& value) { text.assign(FCStr(value)); }

std::string with_height(const char* label, float z) {
  fio::Rec r;
  r.A(label).F(z, 8, 2);
  return r.str();
}

// The rule of the table print, 53 characters.
const std::string kRule(53, '=');

}  // namespace

// Returns the answer, and 0 on failure as well, so a caller must test ierr before it trusts a 0.
// The name is filled in before the question is put and remains available to the caller for later
// headings.
int32_t ask_about_body(int32_t ib, std::string_view question_start, FStr name, FCStr routine,
                       int32_t label, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu,
                       int32_t& ierr) {
  int32_t st = 0;
  NS_GET_ID(ib, name, 1, st);
  if (traced_error_exit(st != 0, routine, label, lpu, ierr)) return 0;
  const std::string question =
      std::string(question_start) + std::string(FCStr(name).trimmed()) + " ?";
  int32_t deflt = 0, answer = 0;
  YESNO(ifile, iresu, pair, FCStr(question), deflt, answer, ierr);
  if (traced_error_exit(ierr < 0, routine, label, lpu, ierr)) return 0;
  return answer;
}

// Each text is padded to 16 characters, the width at which the plot title and the print heading
// insert it.
FCStr element_type_text(int32_t type) {
  switch (static_cast<PositioningElementType>(type)) {  // no default: a new type is named here
    case kForceElongation: return FCStr(" (Force-elong.) ");
    case kFender: return FCStr(" (Fender)       ");
    case kSpecifiedCharacteristics: return FCStr(" (Spes. charc.) ");
    case kCatenaryLine: return FCStr(" (Catenary line)");
    case kCatenaryLineDynamics: return FCStr(" (Caten. l-dyn.)");
    case kFiniteElementLine: return FCStr(" (FEM model)    ");
    case kBumper: return FCStr(" (Bumper)       ");
  }
  return FCStr("                ");  // a word that names no type
}

// Curves are numbered quantity by quantity, with all levels of one quantity before the next: with
// 3 levels, curve 7 is the vertical force at level 1. Each curve owns 3 words of records and a
// column of m values in x and y, so m must be at least points.
void CHAPLT_CURVES(int32_t npth, int32_t points, int32_t nptv, int32_t type, int32_t ncurves,
                   const float* rrec, int32_t m, int32_t* records, float* x, float* y,
                   const FStr* x_titles, const FStr* legends) {
  // Points are dropped from the start of the table: 20 stored and 19 wanted begins at point 2. The
  // output column is still filled from its first word.
  const int32_t first = npth - points + 1;
  const int32_t levels = has_table(type) ? nptv : 1;
  const int32_t sets = has_table(type) ? 4 : 1;
  for (int32_t set = 1; set <= sets; ++set) {
    for (int32_t j = 1; j <= levels; ++j) {
      const int32_t c = (set - 1) * levels + j;
      // The curve number only rises, so the first one beyond the caller's arrays ends the work. A
      // small ncurves therefore loses the angle curves first.
      if (c > ncurves) return;
      int32_t* rec = records + 3 * (c - 1);
      rec[0] = points;
      rec[1] = 1;
      rec[2] = points;
      // Widened before multiplying so that a large table cannot overflow the 32-bit product.
      float* cx = x + static_cast<int64_t>(c - 1) * m;
      float* cy = y + static_cast<int64_t>(c - 1) * m;
      for (int32_t i = first; i <= npth; ++i) {
        const CharacteristicPoint p = point_of(type, rrec, npth, nptv, i, j);
        cx[i - first] = p.distance;
        cy[i - first] = set == 1 ? p.total
                        : set == 2 ? p.horizontal
                        : set == 3 ? p.vertical
                                   : p.angle;
      }
      if (is_contact_element(type)) {
        fill(x_titles[c - 1], "Distance (m)");
        fill(legends[c - 1], type == kFender ? "Fender force" : "Bumper force");
        continue;
      }
      fill(x_titles[c - 1], has_table(type) ? "Horizontal distance from anchor (m)"
                                            : "Distance from anchor (m)");
      static constexpr const char* kLegends[] = {"Total force, Z =", "Horizontal force, Z =",
                                                 "Vertical force, Z ="};
      // There are legends for the three force quantities only; the test on set keeps the angle
      // curves from indexing past them and gives them an empty legend.
      fill(legends[c - 1], set <= 3 ? with_height(kLegends[set - 1],
                                                  level_height(type, rrec, npth, j))
                                    : std::string());
    }
  }
}

// Writes the same table first to lpu and then to the terminal. ncol decides both the number of
// levels and the columns: 2 or more means a table with components and angle, 1 a single curve with
// distance and total force.
void CHAPLT_PRINT(int32_t npth, int32_t nptv, int32_t ncol, int32_t number, FCStr body_name,
                  FCStr type_text, int32_t type, const float* rrec, int32_t& ifile,
                  int32_t& iresu, int32_t* pair, int32_t iterm, int32_t lpu, int32_t& ierr) {
  const int32_t levels = ncol >= 2 ? nptv : 1;
  for (const int32_t unit : {lpu, iterm}) {
    const bool terminal = unit == iterm;
    int32_t count = 5;
    // Returns true when printing may go on. Only the terminal pass stops to wait, and the row
    // count then restarts at 0; a negative ierr from the prompt gives false, and the print ends
    // with that code left for the caller.
    auto pause_if = [&](bool full) {
      if (!terminal || !full) return true;
      CONTINUE(ifile, iresu, pair, 1, ierr);
      count = 0;
      return ierr >= 0;
    };
    fio::blank(unit, 2);
    fio::put(unit, kRule);
    fio::put(unit, "  Characteristics for " + std::string(body_name.trimmed()));
    fio::Rec r;
    r.A("  Element no.").I(number, 3).A(".").A(type_text.view(), 16);
    fio::put(unit, r);
    fio::put(unit, kRule);
    for (int32_t j = 1; j <= levels; ++j) {
      // A level heading takes 7 rows, and they are reserved together so that a pause does not
      // split it. The pause comes once 13 or more rows are counted.
      if (!pause_if(count + 7 > kScreenRows)) return;
      count += 7;
      fio::blank(unit);
      if (is_contact_element(type)) {
        fio::put(unit, kRule);
      } else {
        fio::put(unit, with_height("Vertical position Z =", level_height(type, rrec, npth, j)));
      }
      fio::blank(unit);
      fio::put(unit, "Distance   Tot.Force   Hor.Force   Ver.Force   Angle");
      fio::put(unit, "  (L)         (F)         (F)         (F)      (DEG)");
      fio::put(unit, "--------- ----------- ----------- ----------- ------");
      fio::blank(unit);
      for (int32_t i = 1; i <= npth; ++i) {
        // On the first level the count is 12 after the heading, so eight points are shown and the
        // ninth waits for the user.
        if (!pause_if(count > kScreenRows)) return;
        count += 1;
        const CharacteristicPoint p = point_of(type, rrec, npth, nptv, i, j);
        r.clear().X(1).F(p.distance, 11, 2).X(1).F(p.total, 11, 1);
        if (ncol >= 2)
          r.X(1).F(p.horizontal, 11, 1).X(1).F(p.vertical, 11, 1).X(1).F(p.angle, 9, 1);
        fio::put(unit, r);
      }
    }
  }
}

namespace {

// One label serves the dialogue, menu and print failures of CHAPLT; the work arrays have their own
// labels, 100 to 300.
constexpr int32_t kQuestionLabel = 4000;

// The default is preset in ival, which is also where the reply is read. Zero is within the allowed
// range because it means leaving the body.
int32_t ask_element_number(int32_t nelem, int32_t deflt, int32_t& ifile, int32_t& iresu,
                           int32_t* pair, int32_t& ierr) {
  const FCStr description[1] = {FCStr("Specify element no.")};
  const float range[2] = {0.0f, static_cast<float>(nelem)};
  float rval[1] = {0.0f};
  int32_t ival[1] = {deflt};
  char tbuf[16];
  const FStr tval[1] = {FStr(tbuf, sizeof tbuf)};
  tval[0].fill(' ');
  ierr = 0;
  ASK_PARAMETERS(ifile, iresu, pair, "Specify element no.", 1, "I", description, range, rval,
                 ival, tval, ierr);
  // A positive code is not treated as a failure here; a negative one is passed on for the caller
  // to trace.
  if (ierr > 0) ierr = 0;
  return ival[0];
}

// Plot, and print on request, element k of a body; the curve arrays live only meanwhile.
bool show_element(int32_t k, const int32_t* krec, const float* rrec, FCStr body_name,
                  int32_t* iwa, const CurvePlotDevices& plot, int32_t& ifile, int32_t& iresu,
                  int32_t* pair, int32_t iterm, int32_t lpu, int32_t& ierr) {
  const ElementRecords<const int32_t> e(krec, rrec);
  const int32_t type = e[kElementType];
  const int32_t npth = e[kElementNpth];
  const int32_t nptv = has_table(type) ? e[kElementNptv] : 1;
  // Tables store four quantities per level but draw three: the angle curves come last, so the menu
  // leaves them out simply by being given the smaller count.
  const int32_t stored = has_table(type) ? 4 * nptv : 1;
  const int32_t drawn = has_table(type) ? 3 * nptv : 1;
  ScopedWorkArrays work(iwa);
  int32_t* records = work.ints(kCurveRecords, 3 * stored, 100, ierr);
  if (traced_error_exit(!records, "CHAPLT", 100, lpu, ierr)) return false;
  float* x = work.reals(kCurveX, npth * stored, 200, ierr);
  // y is requested only if x was obtained, so the single test on y covers both arrays. The two
  // work arrays follow the same pattern.
  float* y = x ? work.reals(kCurveY, npth * stored, 200, ierr) : nullptr;
  if (traced_error_exit(!y, "CHAPLT", 200, lpu, ierr)) return false;
  float* w1 = work.reals(kCurveWork1, npth, 300, ierr);
  float* w2 = w1 ? work.reals(kCurveWork2, npth, 300, ierr) : nullptr;
  if (traced_error_exit(!w2, "CHAPLT", 300, lpu, ierr)) return false;

  std::string title(kTitleLength, ' ');
  {
    fio::Rec r;
    r.A("Char. of elem.").I(k, 3).A(".").A(element_type_text(type).view(), 16);
    FStr(title).assign(FCStr(r.str()));
  }
  std::vector<std::string> xt(stored, std::string(kXTitleLength, ' '));
  std::vector<std::string> lg(stored, std::string(kLegendLength, ' '));
  // These views refer to the strings in xt and lg, which must not be resized or replaced while the
  // views are in use.
  std::vector<FStr> xtv(xt.begin(), xt.end()), lgv(lg.begin(), lg.end());
  const LineCharacteristicTable<const float> table(rrec, npth, nptv);
  // The type is tested before the distance is read, since other elements need not hold a table
  // there. Requiring more than one point leaves at least one to draw.
  const bool hanging = type == kCatenaryLine && npth > 1 &&
                       table.horizontal()[0] < kHangingPointDistance;
  // The column length stays npth even when the hanging point is dropped, matching the allocation
  // and the length given to the menu.
  CHAPLT_CURVES(npth, hanging ? npth - 1 : npth, nptv, type, stored, rrec, npth, records, x, y,
                xtv.data(), lgv.data());
  std::vector<FCStr> xtc(xtv.begin(), xtv.end()), lgc(lgv.begin(), lgv.end());
  // Used only when the caller supplies no plot state, and then zero again for each element.
  int32_t screen_state = 0, plot_state = 0;
  CURVE_PLOT_MENU(npth, drawn, records, x, y, w1, w2, FStr(title), xtc.data(), lgc.data(), 0,
                  plot.screen, plot.plotter, plot.plot_file, plot.plot_unit, plot.ident[0],
                  plot.ident[1], plot.ident[2], plot.ident[3],
                  plot.screen_state ? *plot.screen_state : screen_state,
                  plot.plot_state ? *plot.plot_state : plot_state, plot.msg_unit, ierr);
  if (traced_error_exit(ierr < 0, "CHAPLT", kQuestionLabel, lpu, ierr)) return false;

  int32_t deflt = 0, answer = 0;
  YESNO(ifile, iresu, pair, FCStr("Print characteristics  ?"), deflt, answer, ierr);
  if (traced_error_exit(ierr < 0, "CHAPLT", kQuestionLabel, lpu, ierr)) return false;
  if (answer == 1) {
    // The print gets the full point count, so a hanging point left out of the plot still appears
    // in the table.
    CHAPLT_PRINT(npth, nptv, has_table(type) ? 4 * nptv : 1, k, body_name,
                 element_type_text(type), type, rrec, ifile, iresu, pair, iterm, lpu, ierr);
    if (traced_error_exit(ierr < 0, "CHAPLT", kQuestionLabel, lpu, ierr)) return false;
    if (!BatchModeFlag()) {
      fio::Rec r;
      r.A("  Element no.").I(k, 3).A(" written to file.");
      fio::put(iterm, r);
    }
  }
  return true;
}

}  // namespace

void CHAPLT(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t int_list,
            int32_t real_offset, const int32_t* kelm, const float* relm, int32_t* iwa,
            float* /*rwa*/, const CurvePlotDevices& plot, int32_t& ifile, int32_t& iresu,
            int32_t* pair, int32_t iterm, int32_t lpu, int32_t& ierr) {
  // With a zero offset the lists of integer and real record positions would coincide, so nothing
  // is plotted and ierr is left as it came.
  if (real_offset == 0) return;
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const BodyKeyRecord<const int32_t> body(ikbdy, nikbdy, ib);
    const int32_t nelem = body[kPositioningElements];
    if (nelem < 1) continue;
    FText<8> name;
    const int32_t answer = ask_about_body(ib, "Plot characteristics of ", name.s(), "CHAPLT",
                                          kQuestionLabel, ifile, iresu, pair, lpu, ierr);
    if (ierr < 0) return;
    if (answer != 1) continue;
    int32_t next = 1;
    for (;;) {
      const int32_t k = ask_element_number(nelem, next, ifile, iresu, pair, ierr);
      if (traced_error_exit(ierr < 0, "CHAPLT", kQuestionLabel, lpu, ierr)) return;
      // 0 leaves the body; a number outside the body's elements (range checking off) too.
      if (k < 1 || k > nelem) break;
      // The body record lists the 1-based start of each element's integer record, and real_offset
      // words further on that of its real record. With int_list 40, real_offset 10 and k 3, words
      // 42 and 52 are read.
      const int32_t* krec = kelm + (body.word(int_list + k - 1) - 1);
      const float* rrec = relm + (body.word(int_list + real_offset + k - 1) - 1);
      if (!show_element(k, krec, rrec, name.cs(), iwa, plot, ifile, iresu, pair, iterm, lpu,
                        ierr))
        return;
      // Proposes the next element, and 0 after the last, so accepting the defaults walks through
      // the body once and leaves it.
      next = k < nelem ? k + 1 : 0;
    }
  }
}

}  // namespace vork
