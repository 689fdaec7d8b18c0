/*
 * Lets the user pick a group of body data from a menu and draws it as curves, again and again
 * until the menu is left. The menu routine tests the group's status word, fetches its array and
 * hands it to a plot routine. That routine asks for its choices, defines the scratch arrays, has a
 * curve builder fill them from the stored table and passes them to the curve plot. The arrays must
 * be defined before their pointers are fetched, and they last no longer than the plot routine.
 * Errors travel up as a negative ierr, with a trace entry added on the way.
 */
#include "programs/pelgir/presentation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/curve_plot.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/print_file.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/calculations.h"
#include "programs/pelgir/group_writers.h"
#include "programs/pelgir/system_writer.h"
#include "qob/database.h"
#include "qob/store_layout.h"
#include "sysfil/hydro_readers.h"

namespace vork::pelgir {

namespace {

// Whatever code came in, ierr leaves as -1, so callers need only test for a negative value. The
// result is false so that a bool routine can return the call directly; void routines cast it away.
bool failed(const Session& s, FCStr routine, int32_t label, int32_t& ierr) {
  ierr = -1;
  TRACE_ERROR_RETURN(routine, label, s.lpu(), ierr);
  return false;
}

// The plot scratch arrays of one plot routine: defined at the top of the store, and on every
// way out the words from array 101 up to the first free word zeroed and 101 to 105 released.
class PlotArrays {
 public:
  explicit PlotArrays(Session& s) : s_(s) {}
  PlotArrays(const PlotArrays&) = delete;
  PlotArrays& operator=(const PlotArrays&) = delete;
  // The destructor is what lets the plot routines return from the middle of a dialogue without a
  // release call of their own. Copying is barred because two owners would release the same store
  // arrays.
  ~PlotArrays() { release(); }

  // curves: the number of curve descriptors; m: the column length.
  bool define(int32_t curves, int32_t m, FCStr routine, int32_t label, int32_t& ierr) {
    // Array numbers 101 to 105 are shared by the plot routines, so a set left from before must go
    // before the numbers are defined again.
    release();
    // Order follows the PlotArray numbers: records, x, y and two work columns. With 5 curves and
    // columns of 200 the sizes are 15, 1000, 1000, 200 and 200 words.
    const int32_t sizes[5] = {3 * curves, m * curves, m * curves, m, m};
    // A size of zero is raised to one word, so that each array exists and has a start. If a later
    // array fails, those already defined are still given back by the destructor.
    for (int32_t k = 0; k < 5; ++k)
      if (!s_.define(kCurveRecords + k, std::max(sizes[k], 1), routine, label, ierr)) return false;
    defined_ = true;
    return true;
  }
  void release() {
    // The test asks the store itself, so it also holds after a define that stopped half way, and a
    // second release does nothing.
    if (!s_.exists(kCurveRecords)) return;
    qob::Store store(s_.iwa);
    // The range to clear must be read before the release, while array 101 still has a start and
    // the first free word still lies beyond the scratch arrays. Both are word numbers counted from
    // 1, hence first - 1 in the address.
    const int32_t first = s_.start(kCurveRecords), top = store.next_free();
    ZERO_INT_ARRAY(s_.iwa + (first - 1), top - first);
    DMS_RELEASE(s_.iwa, kCurveRecords);
    defined_ = false;
  }
  // These accessors look the address up in the store at each call, so they may be used only
  // between define and release.
  int32_t* records() const { return s_.ints(kCurveRecords); }
  float* x() const { return s_.reals(kCurveX); }
  float* y() const { return s_.reals(kCurveY); }
  float* work1() const { return s_.reals(kCurveWork1); }
  float* work2() const { return s_.reals(kCurveWork2); }

 private:
  Session& s_;
  bool defined_ = false;
};

// The texts handed to the curve plot with the curves.
struct CurveTexts {
  // Both lists get one entry per curve at once, because the curve builders write by index and do
  // not append.
  explicit CurveTexts(int32_t n) : x(static_cast<std::size_t>(n)), label(static_cast<std::size_t>(n)) {}
  std::vector<FText<50>> x, label;
  // The views point into the texts of t and own nothing: t must stay alive and unchanged in size
  // while they are used.
  std::vector<FCStr> views(const std::vector<FText<50>>& t) const {
    std::vector<FCStr> v;
    for (const auto& e : t) v.push_back(e.cs());
    return v;
  }
};

// Hands filled scratch arrays to the plot menu. m is the column length, n the number of curves. A
// positive ierr counts as success and is left for the caller; only a negative one gives false.
bool curve_plot(Session& s, PlotState& p, int32_t m, int32_t n, const PlotArrays& a,
                const std::string& title, const CurveTexts& t, int32_t& ierr) {
  std::string head = title;
  // The title is cut or padded with blanks to exactly 50 characters, in a local copy, since the
  // plot menu takes it as a writable text.
  head.resize(50, ' ');
  const std::vector<FCStr> xd = t.views(t.x), lb = t.views(t.label);
  p.body_label = FText<23>{s.chbdy.cs()};
  ierr = 0;
  CURVE_PLOT_MENU(m, n, a.records(), a.x(), a.y(), a.work1(), a.work2(), FStr(head), xd.data(),
                  lb.data(), 0, p.screen, p.plotter, p.plot_file.cs(), p.plot_unit,
                  p.body_label.cs(), p.maker.cs(), p.program.cs(), p.run_date.cs(),
                  p.screen_state, p.plot_state, s.term(), ierr);
  // These two flags only ever go from false to true here, so they remember a screen or plot file
  // used by an earlier plot even if the state is zero after this one.
  p.screen_used = p.screen_used || p.screen_state != 0;
  p.plot_written = p.plot_written || p.plot_state != 0;
  return ierr >= 0;
}

// Shows n items and returns the chosen number in choice. exit_mode tells the dialogue whether the
// user may leave without choosing. A positive ierr from the dialogue is cleared, so that callers
// see 0 or a negative value.
bool menu(Session& s, const char* title, const char* const* items, int32_t n, int32_t exit_mode,
          int32_t& choice, int32_t& ierr) {
  std::vector<FText<60>> store;
  std::vector<FCStr> options;
  // All texts are stored before the first view is taken: a growing vector moves its elements, and
  // a view taken in the same loop could then point to freed memory.
  for (int32_t k = 0; k < n; ++k) store.emplace_back(FCStr(std::string_view(items[k])));
  for (const auto& t : store) options.push_back(t.cs());
  std::string t = title;
  ierr = 0;
  MENU(s.ifile(), s.iresu(), s.pair, FStr(t), n, options.data(), exit_mode, choice, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  return true;
}

// Answer 1 means yes and anything else no. On failure yes keeps the value the caller gave it.
bool yes_no(Session& s, const char* question, int32_t deflt, bool& yes, int32_t& ierr) {
  int32_t answer = deflt;
  ierr = 0;
  YESNO(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(question)), deflt, answer, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  yes = answer == 1;
  return true;
}

// Two integers asked in one block within 0..6.
bool ask_pair(Session& s, const char* title, int32_t& a, int32_t& b, int32_t& ierr) {
  const FCStr desc[2] = {FCStr("1st index"), FCStr("2nd index")};
  // Lower and upper limit of each value in turn. Zero is allowed although the indices start at 1,
  // because 0 0 is how the user ends the question.
  const float ranges[4] = {0, 6, 0, 6};
  float rv[2] = {0, 0};
  // The dialogue starts from the caller's values, which is how a proposed pair reaches the user.
  // They are written back only on success.
  int32_t iv[2] = {a, b};
  char unused[16];
  std::fill(unused, unused + 16, ' ');
  // Both values are integers (\"II\"), so the real and text arguments merely fill the parameter
  // list; each text view still needs 8 characters of real storage.
  const FStr tv[2] = {FStr(unused, 8), FStr(unused + 8, 8)};
  ierr = 0;
  ASK_PARAMETERS(s.ifile(), s.iresu(), s.pair, FCStr(std::string_view(title)), 2, "II", desc,
                 ranges, rv, iv, tv, ierr);
  if (ierr < 0) return false;
  ierr = 0;
  a = iv[0], b = iv[1];
  return true;
}

// The order fixes the axis codes used below: code 1 is item 0, and so on. Changing it means
// changing axis_value and the tests for code 3.
const char* const kAxisItems[3] = {"Angular frequency (rad/s)", "Frequency (Hz)", "Period (s)"};

// x of a frequency on the chosen axis.
float axis_value(float w, int32_t xaxis) {
  // For w = 0.5 rad/s the codes 1, 2 and 3 give 0.5 rad/s, 0.0796 Hz and 12.57 s. The period
  // divides by w, so it needs a frequency other than zero.
  return xaxis == 1 ? w : xaxis == 2 ? w / kTwoPi : kTwoPi / w;
}

// Six characters wide with one decimal, so 45 becomes two blanks and 45.0, and direction texts
// line up in the curve labels.
std::string f61(float v) { return fio::Rec().F(v, 6, 1).str(); }

// The argument is a copy that is squeezed in place through a view; the resize then drops what lies
// beyond the nout characters kept.
std::string squeezed(std::string t) {
  FStr text(t);
  int32_t n = text.len(), nout = 0;
  SQUEEZE_BLANKS(text, n, nout);
  t.resize(static_cast<std::size_t>(nout));
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Coefficients against direction
// ---------------------------------------------------------------------------------------------

void CRVCOF(int32_t n, const float* table, int32_t* records, float* x, float* y,
            FText<50>* x_labels, FText<50>* labels) {
  static const char* const kLabels[6] = {"X-force coefficient",  "Y-force coefficient",
                                         "Z-force coefficient",  "X-moment coefficient",
                                         "Y-moment coefficient", "Z-moment coefficient"};
  for (int32_t c = 0; c < 6; ++c) {
    // Only the point count of the three-integer record is set here; the first and last plotted
    // point are not written by the curve builders.
    records[3 * c] = n;
    for (int32_t i = 0; i < n; ++i) {
      x[c * n + i] = table[i] * kDegreesPerRadian;
      // Column 0 of the table holds the directions, so coefficient c sits in column c + 1. With n
      // = 4, the third Y-force value (c = 1, i = 2) goes from table[10] to y[6]. The directions
      // are repeated for each curve because every curve has its own x column.
      y[c * n + i] = table[(c + 1) * n + i];
    }
    x_labels[c] = FText<50>{"Direction (deg)"};
    labels[c] = FText<50>{FCStr(std::string_view(kLabels[c]))};
  }
}

// Draws the six coefficients in one plot without further questions. The table must start at the
// first direction, so the caller skips any words that stand before it.
void PLCOEF(Session& s, PlotState& plot, int32_t n, const float* table, int32_t kind,
            int32_t& ierr) {
  const int32_t level = s.level("PLCOEF");
  const TestPrintScope trace("PLCOEF", level, s.lpu());
  if (level >= 5) DUMP_REAL_ARRAY("COEF  ", table, 7 * n, s.lpu(), ierr);
  PlotArrays a(s);
  if (!a.define(6, n, "PLCOEF", 100, ierr)) return;
  static const char* const kTitles[3] = {"Wind force coefficients",
                                         "Linear current force coefficients",
                                         "Quadratic current force coefficients"};
  CurveTexts t(6);
  CRVCOF(n, table, a.records(), a.x(), a.y(), t.x.data(), t.label.data());
  if (level >= 5) {
    DUMP_REAL_ARRAY("XARR  ", a.x(), 6 * n, s.lpu(), ierr);
    DUMP_REAL_ARRAY("YARR  ", a.y(), 6 * n, s.lpu(), ierr);
  }
  // The clamp keeps the title lookup inside the three titles whatever kind is passed.
  if (!curve_plot(s, plot, n, 6, a, kTitles[std::clamp(kind, 1, 3) - 1], t, ierr))
    return (void)failed(s, "PLCOEF", 200, ierr);
}

// ---------------------------------------------------------------------------------------------
// Tables over frequency and direction
// ---------------------------------------------------------------------------------------------

void CRVTRF(int32_t n, const int32_t* d1, const int32_t* d2, int32_t ndir, int32_t ndqtf2,
            int32_t nfreq, int32_t nwqtf2, int32_t modqtf, const float* freqs, const float* dirs,
            const float* block, int32_t* records, float* x, float* y, FText<50>* x_labels,
            FText<50>* labels, bool amplitude_phase, int32_t xaxis, int32_t kind,
            bool non_dimensional, int32_t dof, float grav) {
  // Drift and Newman damping tables hold one real number per point and give one curve per
  // direction; the other kinds hold a real and an imaginary part and give two. PLTRAN sizes the
  // scratch arrays by the same rule, so the two must change together.
  const bool real_kind = kind == kDriftItem || kind == kNewmanDampingItem;
  const int32_t curves = real_kind ? n : 2 * n;
  for (int32_t k = 0; k < curves; ++k) {
    records[3 * k] = nfreq;
    x_labels[k] = FText<50>{FCStr(std::string_view(kAxisItems[xaxis - 1]))};
  }
  const bool per_length = kind == kQtfDiagonalItem || dof <= 3;
  const std::string unit =
      CONVERT_UNIT_LABEL(FCStr(std::string_view(per_length ? "(F/L)" : "(FL/L)"))).cs().str();
  for (int32_t c = 0; c < n; ++c) {
    // Directions are numbered from 1. Only the QTF diagonal reads the pairs in d1 and d2; for the
    // other kinds curve set c is simply direction c + 1.
    const int32_t j = kind == kQtfDiagonalItem ? d1[c] : c + 1;
    const std::string a1 = f61(dirs[j - 1] * kDegreesPerRadian);
    const std::string a2 = kind == kQtfDiagonalItem ? f61(dirs[d2[c] - 1] * kDegreesPerRadian) : "";
    // Curve numbers (from 0) of the first and second value of this set.
    const int32_t first = real_kind ? c : amplitude_phase ? c : 2 * c;
    const int32_t second = amplitude_phase ? c + n : 2 * c + 1;
    const std::string dirs_text =
        kind == kQtfDiagonalItem ? a1 + " deg " + a2 + " deg" : a1 + " deg";
    if (real_kind) {
      labels[first] = FText<50>{FCStr("Drift coefficients, " + a1 + " deg")};
    } else if (amplitude_phase) {
      std::string amp;
      if (kind == kMotionItem) {
        amp = dof <= 3 ? "Ampl. ratio (m/m), "
                       : non_dimensional ? "Ampl. ratio (rad/rad), " : "Ampl. ratio (rad/m), ";
        amp += a1 + " deg";
      } else {
        amp = squeezed("Ampl. ratio  " + unit + " " + dirs_text);
      }
      labels[first] = FText<50>{FCStr(amp)};
      labels[second] = FText<50>{FCStr(kind == kQtfDiagonalItem
                                            ? "Phase angle, " + a1 + " deg" + a2 + " deg"
                                            : "Phase angle, " + a1 + " deg")};
    } else {
      labels[first] = FText<50>{FCStr("Real value, " + dirs_text)};
      labels[second] = FText<50>{FCStr("Imaginary value, " + dirs_text)};
    }
    // The phase is followed along one direction set at a time, so the comparison starts afresh for
    // each set.
    float previous = 0.0f;
    for (int32_t i = 1; i <= nfreq; ++i) {
      const float w = freqs[i - 1];
      // Rising frequencies give falling periods, so on the period axis the points are stored
      // backwards to keep x rising: with nfreq = 4 the first frequency goes to position 3. The y
      // values use the same position, which keeps the pairs together.
      const int32_t at = (xaxis == 3 ? nfreq - i + 1 : i) - 1;
      x[first * nfreq + at] = axis_value(w, xaxis);
      if (!real_kind) x[second * nfreq + at] = axis_value(w, xaxis);
      if (real_kind) {
        // Direction runs fastest, one word per value. With 4 directions, direction 2 at frequency
        // 3 is word 1 + 4 * 2 = 9, counted from 0.
        y[first * nfreq + at] = block[(j - 1) + ndir * (i - 1)];
        continue;
      }
      float re = 0, im = 0;
      if (kind == kQtfDiagonalItem) {
        // A table with a single second frequency is indexed with 1 for it; otherwise the second
        // index equals the first, which picks the diagonal.
        const int32_t f2 = nwqtf2 == 1 ? 1 : i;
        const int32_t p = PACKED_INDEX(d1[c], d2[c], i, f2, ndqtf2, nfreq, nwqtf2);
        // PACKED_INDEX counts complex values from 1, so value p takes words 2(p - 1) and the next.
        // The sign goes on the imaginary part alone: a negative one turns the stored value into
        // its complex conjugate.
        re = block[2 * (p - 1)];
        im = block[2 * (p - 1) + 1] *
             static_cast<float>(PACKED_SIGN(modqtf, d1[c], d2[c], i, f2, ndqtf2, nwqtf2));
      } else {
        // Each value takes two words, real part then imaginary part. With 4 directions, direction
        // 2 at frequency 3 starts at 2 + 16 = 18, counted from 0.
        const int32_t p = 2 * (j - 1) + 2 * ndir * (i - 1);
        // w * w / grav is the deep-water wave number. Dividing a rotation in rad/m by it gives
        // rotation per wave slope: at w = 1 and g = 9.81 the factor is 0.102, and 0.05 rad/m
        // becomes 0.49 rad/rad. Other values are divided by 1.
        const float f = non_dimensional ? w * w / grav : 1.0f;
        re = block[p] / f;
        im = block[p + 1] / f;
      }
      if (amplitude_phase) {
        float phase = SAFE_ATAN2(im, re) * kDegreesPerRadian;
        if (i > 1) {
          // A full turn is added or taken off where the phase jumps across 180 degrees, so the
          // curve runs on smoothly. After 170, a phase of -170 differs by -340 and is drawn as
          // 190. The shifted value is what the next point is compared with, so drawn phases may
          // lie outside -180 to 180.
          if (phase - previous > 180.0f) phase -= 360.0f;
          else if (phase - previous < -180.0f) phase += 360.0f;
        }
        previous = phase;
        y[first * nfreq + at] = std::sqrt(re * re + im * im);
        y[second * nfreq + at] = phase;
      } else {
        y[first * nfreq + at] = re;
        y[second * nfreq + at] = im;
      }
    }
  }
}

void PLTRAN(Session& s, PlotState& plot, int32_t ndir, int32_t ndqtf2, int32_t nfreq,
            int32_t nwqtf2, int32_t modqtf, const int32_t* start, const float* table,
            int32_t kind, const int32_t* status, int32_t& ierr) {
  const TestPrintScope trace("PLTRAN", s.level("PLTRAN"), s.lpu());
  const float grav = s.rconst()[kGrav - 1];
  // These values stand for the kinds that are not asked. Real tables have no phase to choose, and
  // only motions have rotations to scale.
  bool amplitude_phase = true, non_dimensional = false;
  if (kind != kDriftItem && kind != kNewmanDampingItem &&
      !yes_no(s, "Plot amplitude and phase ?", 1, amplitude_phase, ierr))
    return (void)failed(s, "PLTRAN", 100, ierr);
  if (kind == kMotionItem &&
      !yes_no(s, "Plot non-dimensional rotations ?", 1, non_dimensional, ierr))
    return (void)failed(s, "PLTRAN", 100, ierr);
  int32_t xaxis = 1;
  if (!menu(s, "Select X-axis", kAxisItems, 3, tirs::kNoExitOption, xaxis, ierr))
    return (void)failed(s, "PLTRAN", 200, ierr);
  // The axis code is used as an index into kAxisItems, so it is forced into 1 to 3 before use.
  xaxis = std::clamp(xaxis, 1, 3);
  // The direction sets: the stored directions, or the pairs chosen.
  constexpr int32_t kMostPairs = 50;
  std::vector<int32_t> d1, d2;
  if (kind == kQtfDiagonalItem) {
    for (;;) {
      int32_t values[2] = {0, 0}, count = 0;
      ierr = 0;
      ASK_NUMBER_LIST(s.ifile(), s.iresu(), s.pair, "Select direction pairs, end by return", 2,
                      count, 1, ndir, values, ierr);
      if (ierr < 0) return (void)failed(s, "PLTRAN", 300, ierr);
      ierr = 0;
      // An empty answer ends the list. The numbers are positions in the stored direction list, not
      // degrees.
      if (count <= 0) break;
      d1.push_back(values[0]);
      // A single number pairs the direction with itself, so 3 becomes (3, 3). A second number is
      // held to the ndqtf2 second directions of the table.
      d2.push_back(count == 1 ? values[0] : std::min(values[1], ndqtf2));
      if (static_cast<int32_t>(d1.size()) == kMostPairs) break;
    }
  } else {
    for (int32_t j = 1; j <= ndir; ++j) d1.push_back(j), d2.push_back(j);
  }
  const int32_t n = static_cast<int32_t>(d1.size());
  // No pair chosen or no frequencies means there is nothing to draw. This is a normal return to
  // the menu, not an error, and it comes before any scratch array is defined.
  if (n == 0 || nfreq <= 0) return;
  const bool real_kind = kind == kDriftItem || kind == kNewmanDampingItem;
  const int32_t curves = real_kind ? n : 2 * n;
  PlotArrays a(s);
  if (!a.define(curves, nfreq, "PLTRAN", 500, ierr)) return;
  // The group's array starts with the nfreq frequencies, followed by the directions. The data
  // blocks lie at the start words, which count from 1 at the array's first word.
  const float* freqs = table;
  const float* dirs = table + nfreq;
  // Rows follow kinds 1 to 4 and columns the degrees of freedom. Newman damping has a kind beyond
  // these rows and builds its own title below.
  static const char* const kTitles[4][6] = {
      {"1. order wave excitation, X-force", "1. order wave excitation, Y-force",
       "1. order wave excitation, Z-force", "1. order wave excitation, X-mom",
       "1. order wave excitation, Y-mom", "1. order wave excitation, Z-mom"},
      {"Motion transfer function (RAO), X-dir", "Motion transfer function (RAO), Y-dir",
       "Motion transfer function (RAO), Z-dir", "Motion transfer function (RAO), X-rot",
       "Motion transfer function (RAO), Y-rot", "Motion transfer function (RAO), Z-rot"},
      {"Wave drift, X-force", "Wave drift, Y-force", "Wave drift, Z-force", "Wave drift, X-mom",
       "Wave drift, Y-mom", "Wave drift, Z-mom"},
      {"Diagonal QTF X-force", "Diagonal QTF Y-force", "Diagonal QTF Z-force",
       "Diagonal QTF X-mom", "Diagonal QTF Y-mom", "Diagonal QTF Z-mom"}};
  int32_t preset = 1;
  for (;;) {
    int32_t dof = 0, first_word = 0;
    std::string title;
    if (kind != kNewmanDampingItem) {
      // After each plot the next degree of freedom is proposed. Once 6 has been drawn the preset
      // is 7, which turns into 0, so accepting it ends the loop.
      int32_t answer = preset <= 6 ? preset : 0;
      if (!ask_int(s, "Degree of freedom (0: End)", 0, 6, answer, ierr))
        return (void)failed(s, "PLTRAN", 600, ierr);
      if (answer == 0) break;
      // A degree of freedom without data is not an error: the question is put again with the same
      // preset.
      if (answer < 1 || answer > 6 || status[answer - 1] <= 0) continue;
      dof = answer;
      preset = dof + 1;
      first_word = start[dof - 1];
      title = kTitles[kind - 1][dof - 1];
    } else {
      int32_t i1 = 1, i2 = 1;
      if (!ask_pair(s, "Select coefficient, 1. and 2. index, end by 0 0", i1, i2, ierr))
        return (void)failed(s, "PLTRAN", 600, ierr);
      if (i1 == 0 && i2 == 0) break;
      // Newman damping is kept only for the horizontal directions 1, 2 and 6.
      const auto ok = [](int32_t v) { return v == 1 || v == 2 || v == 6; };
      if (!ok(i1) || !ok(i2)) continue;
      // Index 6 is packed as 3, and the nine start words run with the first index fastest. B62
      // gives 3 + 3 * 1 = 6 and B16 gives 1 + 3 * 2 = 7. A start word of zero or less marks an
      // absent coefficient.
      const int32_t m = (i1 == 6 ? 3 : i1) + 3 * ((i2 == 6 ? 3 : i2) - 1);
      first_word = start[m - 1];
      if (first_word <= 0) continue;
      title = "Wave drift damping coefficient B" + std::to_string(i1) + std::to_string(i2);
    }
    if (first_word <= 0) continue;
    CurveTexts t(curves);
    // The wave-slope scaling is passed on only for rotations, so translations stay in m/m even
    // when the user asked for non-dimensional values.
    CRVTRF(n, d1.data(), d2.data(), ndir, ndqtf2, nfreq, nwqtf2, modqtf, freqs, dirs,
           table + (first_word - 1), a.records(), a.x(), a.y(), t.x.data(), t.label.data(),
           amplitude_phase, xaxis, kind, non_dimensional && dof >= 4, dof, grav);
    if (!curve_plot(s, plot, nfreq, curves, a, title, t, ierr))
      return (void)failed(s, "PLTRAN", 700, ierr);
  }
}

// ---------------------------------------------------------------------------------------------
// Added mass, damping and retardation functions
// ---------------------------------------------------------------------------------------------

void CRVRET(int32_t m, int32_t nret, float dt, const float* ret, int32_t nfreq,
            const float* freqs, const float* a, const float* b, int32_t ngrid, const float* grid,
            const float* ca, const float* cb, int32_t kstat4, float ainf, float breq,
            int32_t& ncurves, int32_t* records, float* x, float* y, FText<50>* x_labels,
            FText<50>* labels, int32_t xaxis) {
  ncurves = 0;
  const FText<50> axis{FCStr(std::string_view(kAxisItems[xaxis - 1]))};
  // One curve over frequencies w with values v (plus `add`), reversed on the period axis.
  const auto over_frequency = [&](const char* label, const float* w, const float* v, int32_t n,
                                  float add) {
    // Takes the next free curve number, so curves follow each other without gaps whichever data
    // are present. n may be smaller than the column length m: the columns still start m words
    // apart, and the record tells how many points are valid.
    const int32_t c = ncurves++;
    records[3 * c] = n;
    x_labels[c] = axis;
    labels[c] = FText<50>{FCStr(std::string_view(label))};
    for (int32_t i = 0; i < n; ++i) {
      const int32_t at = xaxis == 3 ? n - 1 - i : i;
      x[c * m + at] = axis_value(w[i], xaxis);
      y[c * m + at] = v[i] + add;
    }
  };
  // The retardation function must come first because it is written straight to curve 0; setting
  // ncurves to 1 afterwards makes the frequency curves follow it.
  if (nret > 0) {
    records[0] = nret;
    x_labels[0] = FText<50>{"Time delay (sec)"};
    labels[0] = FText<50>{"Retardation function"};
    for (int32_t k = 0; k < nret; ++k) {
      x[k] = static_cast<float>(k) * dt;
      // The first point is drawn at twice its stored value, the others as stored: a stored 5 at
      // zero delay is plotted as 10.
      y[k] = k == 0 ? 2.0f * ret[0] : ret[k];
    }
    ncurves = 1;
    // The transformed added mass is relative to the infinite-frequency value. Adding that value
    // back, for instance -300 + 1200 = 900, puts the curve on the same level as the diffraction
    // curve beside it. Without the constants the curve is drawn unshifted.
    const bool with_inf = kstat4 == 1;
    over_frequency("Added mass (from retardation function)", grid, ca, ngrid,
                   with_inf ? ainf : 0.0f);
    over_frequency("Damping (from retardation function)", grid, cb, ngrid, with_inf ? breq : 0.0f);
  }
  if (a && b && nfreq > 0) {
    over_frequency("Added mass, diffraction analysis", freqs, a, nfreq, 0.0f);
    over_frequency("Damping, diffraction analysis", freqs, b, nfreq, 0.0f);
  }
}

namespace {
// Which elements have had their diffraction table printed in this run.
struct PrintedTables {
  bool printed[6][6] = {};
};
}  // namespace

void PLRETA(Session& s, PlotState& plot, int32_t& ierr) {
  const int32_t level = s.level("PLRETA");
  const TestPrintScope trace("PLRETA", level, s.lpu());
  constexpr int32_t kGrid = 200;
  // A count stays 0 unless the group's status is 1. The pointers then stay null and the loops over
  // pairs and elements do not run, so one of the two groups may be absent.
  const int32_t nfreq = s.kstat(kAmdaStatus) == 1 ? s.kbody(kAmdaFreqs) : 0;
  const int32_t npair = s.kstat(kAmdaStatus) == 1 ? s.kbody(kAmdaPairs) : 0;
  const int32_t nretf = s.kstat(kRetardationStatus) == 1 ? s.kbody(kRetardationElements) : 0;
  const int32_t* kamda = npair > 0 ? s.ints(kKamda) : nullptr;
  const float* ramda = npair > 0 ? s.reals(kRamda) : nullptr;
  const int32_t* kretf = nretf > 0 ? s.ints(kKretf) : nullptr;
  const float* rretf = nretf > 0 ? s.reals(kRretf) : nullptr;
  const int32_t kstat4 = s.kstat(kAddedMassStatus);
  const float* rainf = kstat4 == 1 ? s.reals(kRainf) : nullptr;
  if (level >= 5) {
    if (kamda) DUMP_INT_ARRAY("KAMADA", kamda, 3 * npair, s.lpu(), ierr);
    // The frequencies come first, then two columns of nfreq words per pair, hence 1 + 2 * npair
    // columns.
    if (ramda) DUMP_REAL_ARRAY("RAMADA", ramda, nfreq * (1 + 2 * npair), s.lpu(), ierr);
    if (kretf) DUMP_INT_ARRAY("KRETF ", kretf, 4 * nretf, s.lpu(), ierr);
  }
  // The grid, the presence tables and the column length.
  std::vector<float> grid(kGrid), ca(kGrid), cb(kGrid);
  // The grid reaches 10 percent beyond the diffraction frequencies, or covers 0.06 to 2.5 rad/s
  // when there are none. Frequencies from 0.2 to 2.0 give limits 0.18 and 2.2 and a step of
  // 0.0101. Counting from 1 makes the first point 0.1901 and the last 2.2.
  const float lo = nfreq >= 1 ? 0.9f * ramda[0] : 0.06f;
  const float hi = nfreq >= 1 ? 1.1f * ramda[nfreq - 1] : 2.5f;
  for (int32_t k = 1; k <= kGrid; ++k)
    grid[k - 1] = lo + (hi - lo) * static_cast<float>(k) / static_cast<float>(kGrid);
  bool diffraction[6][6] = {}, retardation[6][6] = {};
  // All curves share one column length, so m must cover the grid, the diffraction frequencies and
  // the longest retardation function.
  int32_t m = std::max(kGrid, nfreq);
  const auto in_range = [](int32_t i, int32_t j) { return i >= 1 && i <= 6 && j >= 1 && j <= 6; };
  // Each pair record holds the two indices and the word where its data start. Indices outside 1 to
  // 6 are passed over, since they would write outside the table.
  for (int32_t p = 0; p < npair; ++p)
    if (in_range(kamda[3 * p], kamda[3 * p + 1])) diffraction[kamda[3 * p] - 1][kamda[3 * p + 1] - 1] = true;
  for (int32_t r = 0; r < nretf; ++r) {
    if (in_range(kretf[4 * r], kretf[4 * r + 1])) retardation[kretf[4 * r] - 1][kretf[4 * r + 1] - 1] = true;
    m = std::max(m, kretf[4 * r + 2]);
  }
  PlotArrays a(s);
  // Five is the most curves one element can give. The arrays are defined once and filled anew for
  // each element.
  if (!a.define(5, m, "PLRETA", 200, ierr)) return;
  int32_t xaxis = 1;
  if (!menu(s, "Select X-axis for added mass and damping", kAxisItems, 3, tirs::kNoExitOption,
            xaxis, ierr))
    return (void)failed(s, "PLRETA", 300, ierr);
  xaxis = std::clamp(xaxis, 1, 3);
  // The next element with data after position `after` in the order (1,1), (2,1), ..., (6,6).
  const auto next_element = [&](int32_t after, int32_t& i, int32_t& j) {
    for (int32_t k = after + 1; k < 36; ++k) {
      const int32_t r = k % 6, c = k / 6;
      if (diffraction[r][c] || retardation[r][c]) {
        i = r + 1, j = c + 1;
        return;
      }
    }
    i = j = 0;
  };
  int32_t pi = 0, pj = 0;
  next_element(-1, pi, pj);
  // This record lives in the run-time state, not in this call, so choosing the plot again from the
  // menu does not print the same table twice.
  PrintedTables& printed = rt().state<PrintedTables>();
  for (;;) {
    // The proposal is copied, so an answer out of range leaves it intact for the next question.
    int32_t i = pi, j = pj;
    if (!ask_pair(s, "Element, 1. and 2. index, end by 0 0", i, j, ierr))
      return (void)failed(s, "PLRETA", 500, ierr);
    if (i == 0 && j == 0) break;
    if (!in_range(i, j)) continue;
    int32_t nret = 0, ipos = 0, off = 0;
    // The search stops at the first record with a positive count. The record holds the two
    // indices, the number of values and the word where they start, counted from 1.
    for (int32_t r = 0; r < nretf && nret == 0; ++r)
      if (kretf[4 * r] == i && kretf[4 * r + 1] == j) nret = kretf[4 * r + 2], ipos = kretf[4 * r + 3];
    for (int32_t p = 0; p < npair && off == 0; ++p)
      if (kamda[3 * p] == i && kamda[3 * p + 1] == j) off = kamda[3 * p + 2];
    if (nret > 0) {
      // Turns the retardation function into added mass and damping on the grid, which fills ca and
      // cb for this element. The first word of rretf is the time step. Without a function the call
      // is skipped, and CRVRET then leaves ca and cb unread.
      BACK(rretf[0], rretf + (ipos - 1), nret, kGrid, grid.data(), ca.data(), cb.data(), s.lpu(),
           ierr);
      if (ierr < 0) return (void)failed(s, "PLRETA", 600, ierr);
      ierr = 0;
    }
    // The damping column follows directly after the added mass column. With 30 frequencies and off
    // = 31, they start at ramda[30] and ramda[60].
    const float* da = off > 0 ? ramda + (off - 1) : nullptr;
    const float* db = off > 0 ? ramda + (off - 1 + nfreq) : nullptr;
    constexpr int32_t kHighestFileSwitch = 5;
    // The table goes to the print file only at this one switch value and only the first time an
    // element is shown.
    if (da && s.ifile() == kHighestFileSwitch && !printed.printed[i - 1][j - 1]) {
      printed.printed[i - 1][j - 1] = true;
      fio::blank(s.lpu());
      fio::put(s.lpu(), fio::Rec().X(9).A("Hydrodynamic properties, element (").I(i, 2).A(" ,")
                            .I(j, 2).A(" )").str());
      fio::put(s.lpu(), "");
      fio::put(s.lpu(), std::string(9, ' ') + "Frequency (Hz)     Added mass        Damping");
      fio::put(s.lpu(), "");
      for (int32_t f = 0; f < nfreq; ++f)
        fio::put(s.lpu(), fio::Rec().X(8).F(ramda[f] / kTwoPi, 12, 5).X(4).E(da[f], 17, 8)
                              .E(db[f], 17, 8).str());
    }
    // Same numbering as in next_element: element (3,2) gives 8. The infinite-frequency added mass
    // is then word 8 of rainf, and the required damping word 44, in the second block of 36.
    const int32_t e = 6 * (j - 1) + (i - 1);
    int32_t ncurves = 0;
    CurveTexts t(5);
    CRVRET(m, nret, nret > 0 ? rretf[0] : 0.0f, nret > 0 ? rretf + (ipos - 1) : nullptr, nfreq,
           ramda, da, db, kGrid, grid.data(), ca.data(), cb.data(), kstat4,
           rainf ? rainf[e] : 0.0f, rainf ? rainf[36 + e] : 0.0f, ncurves, a.records(), a.x(),
           a.y(), t.x.data(), t.label.data(), xaxis);
    if (ncurves == 0) {
      fio::blank(s.term());
      fio::put(s.term(), fio::Rec().A(" ** WARNING ** - Element ").I(i, 2).A(" and ").I(j, 2)
                             .A(" does not excist.").str());
      fio::blank(s.term());
      pi = i;
      continue;
    }
    // CRVRET may use fewer than the five texts, so the lists are cut to the curves that were made
    // and match the count given to the plot.
    t.x.resize(static_cast<std::size_t>(ncurves));
    t.label.resize(static_cast<std::size_t>(ncurves));
    const std::string title = "Hydrodynamic properties, element (" + std::to_string(i) + "," +
                              std::to_string(j) + ")";
    if (!curve_plot(s, plot, m, ncurves, a, title, t, ierr))
      return (void)failed(s, "PLRETA", 700, ierr);
    // The search goes on from the element just drawn, not from the one proposed, so after a jump
    // by the user the proposals follow that choice.
    next_element(e, pi, pj);
  }
}

// ---------------------------------------------------------------------------------------------
// The presentation menu
// ---------------------------------------------------------------------------------------------

void PRESNT(Session& s, PlotState& plot, int32_t& ierr) {
  const TestPrintScope trace("PRESNT", s.level("PRESNT"), s.lpu());
  // text is the menu line and is also used in the message for missing data; heading goes to the
  // print file.
  struct Item {
    const char* text;
    const char* heading;
  };
  // The order must match the PresentationItem numbers, because the menu answer minus 1 is the
  // index here.
  static const Item kItems[9] = {
      {"First order wave excitation forces",
       "Plotting of first order wave excitation forces is selected"},
      {"Motion transfer functions (RAO)", "Plotting of RAO is selected"},
      {"Drift force coefficients", "Plotting of drift coefficients is selected"},
      {"QTF, frequency diagonal", "QTF - frequency diagonal is selected"},
      {"Added mass, damping, retardation functions",
       "Plotting of added mass, damping and retardation functions is selected"},
      {"Wind force coefficients", "Plotting of wind force coefficients is selected"},
      {"Linear current drag coefficients",
       "Plotting of linear current drag coefficients is selected"},
      {"Quadr. current drag coefficients",
       "Plotting of quadr. current drag coefficients is selected"},
      {"Wave drift damping force coefficients",
       "Plotting of wave drift damping coeff. is selected"}};
  const char* texts[9];
  for (int k = 0; k < 9; ++k) texts[k] = kItems[k].text;
  // The first four groups count as present for any positive status, most others only for 1. Added
  // mass and retardation share one item and need just one of the two. The damping item needs the
  // status value for Newman's method; another value leaves it undefined.
  const auto defined = [&](int32_t item) {
    switch (item) {
      case kWaveForceItem: return s.kstat(kWaveForceStatus) > 0;
      case kMotionItem: return s.kstat(kMotionStatus) > 0;
      case kDriftItem: return s.kstat(kDriftForceStatus) > 0;
      case kQtfDiagonalItem: return s.kstat(kQtfStatus) > 0;
      case kRetardationItem:
        return s.kstat(kRetardationStatus) == 1 || s.kstat(kAmdaStatus) == 1;
      case kWindCoefficientItem: return s.kstat(kWindStatus) == 1;
      case kLinearCurrentItem: return s.kstat(kLinCurrentStatus) == 1;
      case kQuadraticCurrentItem: return s.kstat(kQuadCurrentStatus) == 1;
      case kNewmanDampingItem: return s.kstat(kDriftDampingStatus) == kNewmanDamping;
      default: return false;
    }
  };
  // The group's array, which must be there when its status says so.
  const auto table = [&](int32_t n, const float*& t) {
    if (!s.exists(n)) return false;
    t = s.reals(n);
    return true;
  };
  for (;;) {
    int32_t choice = -1;
    if (!menu(s, "Select data to be presented", texts, 9, tirs::kReturnExit, choice, ierr))
      return (void)failed(s, "PRESNT", 100, ierr);
    // This is the only way out without an error; after a plot or a message the menu comes back.
    if (choice == tirs::kReturnChoice) return;
    if (choice < 1 || choice > 9) continue;
    if (!defined(choice)) {
      fio::blank(s.term());
      fio::put(s.term(), std::string("     ") + kItems[choice - 1].text);
      fio::put(s.term(), "     has not been defined");
      continue;
    }
    const std::string heading = kItems[choice - 1].heading;
    // Four lines are about to be written: two blank ones, the heading and its underline. The check
    // comes first so that they stay on one page.
    NEW_PAGE_CHECK(4);
    fio::blank(s.lpu(), 2);
    WRITE_TEXT_LINE(FCStr(heading), s.lpu());
    WRITE_TEXT_LINE(FCStr(std::string(heading.size(), '-')), s.lpu());
    const float* t = nullptr;
    // KBODY and KSTAT words are numbered from 1, hence the - 1 in the addresses below.
    const int32_t* kb = s.ints(kKbody);
    const int32_t* ks = s.ints(kKstat);
    // Stays true for the retardation item, since PLRETA finds out for itself which of its two
    // groups are there.
    bool found = true;
    ierr = 0;
    switch (choice) {
      case kWaveForceItem:
        // The second direction count, second frequency count and model code matter only for the
        // QTF and are given as 1. The degree-of-freedom status words follow directly after the
        // group's own status word, so ks + kWaveForceStatus, without - 1, points to the first of
        // them.
        if ((found = table(kRwftrf, t)))
          PLTRAN(s, plot, kb[kWaveForceDirs - 1], 1, kb[kWaveForceFreqs - 1], 1, 1,
                 kb + kWaveForcePointers - 1, t, kWaveForceItem, ks + kWaveForceStatus, ierr);
        break;
      case kMotionItem:
        if ((found = table(kRmotrf, t)))
          PLTRAN(s, plot, kb[kMotionDirs - 1], 1, kb[kMotionFreqs - 1], 1, 1,
                 kb + kMotionPointers - 1, t, kMotionItem, ks + kMotionStatus, ierr);
        break;
      case kDriftItem:
        if ((found = table(kRwadrf, t)))
          PLTRAN(s, plot, kb[kDriftForceDirs - 1], 1, kb[kDriftForceFreqs - 1], 1, 1,
                 kb + kDriftForcePointers - 1, t, kDriftItem, ks + kDriftForceStatus, ierr);
        break;
      case kQtfDiagonalItem:
        // Here the real second dimensions and the model code are passed, because the packed index
        // and sign depend on them.
        if ((found = table(kRqtf, t)))
          PLTRAN(s, plot, kb[kQtfDirections - 1], kb[kQtfDirections2 - 1], kb[kQtfFreqs - 1],
                 kb[kQtfFreqs2 - 1], kb[kQtfModelCode - 1], kb + kQtfPointers - 1, t,
                 kQtfDiagonalItem, ks + kQtfStatus, ierr);
        break;
      case kRetardationItem: PLRETA(s, plot, ierr); break;
      case kWindCoefficientItem:
        // Two words stand before the direction column in the wind array. The quadratic current
        // array has three, the linear one none.
        if ((found = table(kRwindc, t)))
          PLCOEF(s, plot, kb[kWindDirs - 1], t + 2, kWindCoefficientGroup, ierr);
        break;
      case kLinearCurrentItem:
        if ((found = table(kRlcurc, t)))
          PLCOEF(s, plot, kb[kLinCurrentDirs - 1], t, kLinearCurrentCoefficientGroup, ierr);
        break;
      case kQuadraticCurrentItem:
        if ((found = table(kRqcurc, t)))
          PLCOEF(s, plot, kb[kQuadCurrentDirs - 1], t + 3, kQuadraticCurrentCoefficientGroup,
                 ierr);
        break;
      case kNewmanDampingItem:
        if ((found = table(kRwdamn, t)))
          PLTRAN(s, plot, kb[kDriftDamping2Dirs - 1], 1, kb[kDriftDamping2Freqs - 1], 1, 1,
                 kb + kDriftDamping2Pointers - 1, t, kNewmanDampingItem,
                 kb + kDriftDamping2Pointers - 1, ierr);
        break;
      default: break;
    }
    // The status said the group was defined, so a missing array means the store and the status
    // words disagree. That ends the presentation with an error instead of a return to the menu.
    if (!found) return (void)failed(s, "PRESNT", 200, ierr);
    if (ierr < 0) return (void)failed(s, "PRESNT", 300, ierr);
  }
}

}  // namespace vork::pelgir
