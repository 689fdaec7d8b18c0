/*
 * Builds plots in memory, stores them on the plot file and reads them back, all through one shared
 * PlotFileState. PIINPF comes first and either creates the file or loads its key, directory and
 * identification texts. To write, PIINPL starts a plot, PLSIPC and PITX01 to PITX03 fill its
 * control words and texts, and PISTPL checks and stores it. To read, PIRIPC loads a plot's control
 * words and makes it current, PISEPO lays out a work array from them and PIREPL fills the buffers.
 * Writing and reading share the control words and the current plot number, so PIRIPC replaces
 * those of a plot under construction.
 */
#include "programs/zobane/series/plot_file.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/time_series_file.h"
#include "platform/fio/put.h"
#include "platform/fio/format.h"
#include "platform/fio/text.h"
#include "platform/process/runtime.h"
#include "programs/zobane/series/quentalor_file.h"

namespace vork {

PlotFileState& plot_file_state() { return rt().state<PlotFileState>(); }

// Clears the two flags that the other routines test. The key arrays and texts keep their contents
// until PIINPF and PIINPL fill them again.
void PIRSET() {
  PlotFileState& s = plot_file_state();
  s.initialised = false;
  s.plot_started = false;
}

// A negative word count is passed on as 0. PISTPL gives 0 for the directory and identification
// arrays, which PIINPF has already placed on the file at full size.
void PUTIAR(int32_t* key, int32_t* mfp, const int32_t* source, int32_t i, int32_t words,
            int32_t lpu, int32_t& ierr) {
  PUTRAR(key, mfp, source, i, std::max(words, 0), 1, lpu, ierr);
}

void GETIAR(int32_t unit, const int32_t* key, const int32_t* mfp, int32_t* dest, int64_t capacity,
            int32_t i, int32_t lpu, int32_t& ierr) {
  GETRAR(unit, key, mfp, dest, capacity, i, 1, lpu, ierr);
}

// Opens the plot file for appending or sets up a new one. The state counts as initialised once
// every step has succeeded.
void PIINPF(int32_t& mode, int32_t lpu, int32_t& ierr) {
  PlotFileState& s = plot_file_state();
  const int32_t unit = GET_INSTALL_PARAM(kPlotFileParam);
  // Makes sure the caller sees a nonzero status even where the failing step left none.
  const auto failed = [&](int32_t label) {
    if (ierr == 0) ierr = -1;
    LIB_TRACE_ERROR_RETURN("PIINPF", label, lpu, ierr);
  };
  ierr = 0;
  if (mode == kAppendPlotFile) {
    // Appending: the stored plots are kept and new ones follow them. A file that is not a plot
    // file of this unit is left untouched.
    GETKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, 0, kTsfKeyOnly, ierr);
    // The two capacities serve as the mark of a plot file. They are checked with just the key
    // read, before the pointer table and the arrays are fetched on the strength of it.
    if (ierr != 0 || s.plot_key()[kPlotArrayCapacity] != kPlotFileArrays ||
        s.plot_key()[kPlotCapacity] != kPlotFileMaxPlots) {
      fio::put(lpu, " *** ERROR *** The specified file is probably not a plot file");
      ierr = -1;
      return failed(211);
    }
    GETKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, 2 * kPlotFileArrays,
           kTsfPointerTable, ierr);
    if (ierr != 0) return failed(210);
    // The directory holds the first array number of each plot and must be in memory before PIRIPC
    // can find one or PISTPL can add one.
    GETIAR(unit, s.key, s.mfp, s.directory, kPlotFileMaxPlots, kPlotDirectoryArray, lpu, ierr);
    if (ierr != 0) return failed(220);
    GETIAR(unit, s.key, s.mfp, s.idents, kPlotFileMaxPlots * kPlotIdentWords, kPlotIdentArray, lpu,
           ierr);
    if (ierr != 0) return failed(230);
    s.initialised = true;
    return;
  }
  // Any mode other than kAppendPlotFile comes here and starts from an empty state.
  std::fill(std::begin(s.key), std::end(s.key), 0);
  std::fill(std::begin(s.mfp), std::end(s.mfp), 0);
  std::fill(std::begin(s.directory), std::end(s.directory), 0);
  std::fill(std::begin(s.idents), std::end(s.idents), kBlankWord);
  const PlotKey<int32_t> key = s.plot_key();
  key[kPlotArrayCapacity] = kPlotFileArrays;
  key[kPlotCapacity] = kPlotFileMaxPlots;
  key[kPlotUnitWord] = unit;
  // The key and pointer table go to the file before the first array is put.
  PUTKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, kTsfPointerTable, ierr);
  if (ierr != 0) return failed(100);
  PUTIAR(s.key, s.mfp, s.directory, kPlotDirectoryArray, kPlotFileMaxPlots, lpu, ierr);
  if (ierr != 0) return failed(110);
  PUTIAR(s.key, s.mfp, s.idents, kPlotIdentArray, kPlotFileMaxPlots * kPlotIdentWords, lpu, ierr);
  if (ierr != 0) return failed(120);
  // The file's own arrays take the first numbers; PISTPL numbers the arrays of the first plot from
  // the next one on.
  key[kPlotLastArray] = kPlotFileOwnArrays;
  mode = kNewPlotFile;
  // Written a second time because the last array number has been set since the first.
  PUTKAR(unit, s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp, kTsfPointerTable, ierr);
  if (ierr != 0) return failed(120);
  s.initialised = true;
}

namespace {

// The plot library's own message lines begin with three blanks.
void say(int32_t lpu, const std::string& text) { fio::put(lpu, "   " + text); }

// Drops the started flag, so further calls for this plot fail until PIINPL or PIRIPC sets it
// again. With lpu of 0 or less no message is printed.
void abort_plot(int32_t lpu) {
  plot_file_state().plot_started = false;
  if (lpu > 0) say(lpu, "*** CURRENT PLOT ABORTED!");
}

// The started-plot requirement, traced as PIINCH and then as the caller at `label`.
bool require_started(const char* caller, int32_t label, int32_t lpu, int32_t& ierr) {
  if (plot_file_state().plot_started) return true;
  ierr = -1;
  LIB_TRACE_ERROR_RETURN("PIINCH", 101, lpu, ierr);
  say(lpu, "Current plot NOT initiated by routine PIINPL");
  LIB_TRACE_ERROR_RETURN(FCStr(std::string_view(caller)), label, lpu, ierr);
  return false;
}

}  // namespace

// Gives start, length and default alignment of the text strings of a plot type. Lengths and starts
// are in words of four characters, and starts count from 1. Alignment is 1 left, 2 right, 3
// centred, as PITX01 uses it.
void plot_text_layout(int32_t type, int32_t* start, int32_t* length, int32_t* align) {
  // Strings above 35 keep length 0, so PITX01 refuses them.
  std::fill(length, length + kPlotTextStrings, 0);
  std::fill(align, align + kPlotTextStrings, 0);
  for (int32_t k = 1; k <= 35; ++k) {
    int32_t len = 5, al = 1;
    if (k == 1) {
      // String 1 is one centred line of 80 characters.
      len = 20;
      al = 3;
    } else if (k <= 5) {
      len = 10;
      // Strings 2 to 5 alternate between left and right, starting with left.
      al = k % 2 == 0 ? 1 : 2;
    } else if (k <= 8) {
      len = 15;
    } else if (k <= 28) {
      len = 5;
    } else {
      len = 15;
      al = k == 35 ? 1 : (k % 2 == 1 ? 2 : 1);
      // Strings 29 and 30 belong to all plot types; the later ones depend on the type.
      const bool used = k <= 30 ||
                        (k <= 32 && (type == kTwoAxisTextsPlot || type == kThreeAxisTextsPlot)) ||
                        (k <= 34 && k >= 33 && type == kThreeAxisTextsPlot) ||
                        (k == 35 && type == kThreeDimensionalPlot);
      // A negative length marks a string that the type does not have: PITX01 then gets a capacity
      // below 1 and refuses it.
      if (!used) len = -15;
    }
    length[k - 1] = len;
    align[k - 1] = al;
  }
  start[0] = 1;
  // With lengths 20, 10, 10, 10, 10 at the front, string 2 starts at word 21 and string 6 at word
  // 61.
  for (int32_t k = 1; k < kPlotTextStrings; ++k) start[k] = start[k - 1] + length[k - 1];
}

// Starts a plot with empty texts and default control words. The type is not checked here but by
// PICHCD when the plot is stored.
void PIINPL(int32_t type, int32_t, int32_t& ierr) {
  PlotFileState& s = plot_file_state();
  ierr = 0;
  std::fill(std::begin(s.ipcom), std::end(s.ipcom), 0);
  // Shifted by one so that the control word numbers, which count from 1, can be used as they are.
  int32_t* ip = s.ipcom - 1;  // IPCOM(i) is ip[i]
  ip[kPlotType] = type;
  // One set per axis, stored as explicit type 1, unless PLSIPC changes it. The Z words stay 0 for
  // flat plots, and PICHCD relies on that.
  ip[kXSets] = ip[kXStorage] = ip[kYSets] = ip[kYStorage] = ip[kSetCount] = 1;
  if (type == kThreeDimensionalPlot) ip[kZSets] = ip[kZStorage] = 1;
  // The last string number the type uses: 30, 32 and 34 for types 1 to 3, 35 for the
  // three-dimensional plot.
  ip[kHighestString] = type >= kFirstPlotType && type <= kLastPlotType
                           ? (type == kThreeDimensionalPlot ? 35 : 28 + 2 * type)
                           : 0;
  ip[kSetNumbering] = -1;
  // PITX01 works from this layout, which is why the type has to be known before any text is given.
  plot_text_layout(type, s.start, s.length, s.align);
  std::fill(std::begin(s.text), std::end(s.text), kBlankWord);
  std::fill(std::begin(s.ident), std::end(s.ident), kBlankWord);
  // A provisional number: the stored count goes up in PISTPL, so an aborted plot leaves its number
  // to the next one.
  s.current = s.plot_key()[kPlotsStored] + 1;
  s.plot_started = true;
}

// Sets one control word, counted from 1. A bad index aborts the whole plot, not just this call.
void PLSIPC(int32_t i, int32_t value, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (!require_started("PLSIPC", 990, lpu, ierr)) return;
  // The text layout was made for the type given to PIINPL, so changing the type alone would leave
  // the two in disagreement.
  if (i == 1) {
    ierr = -2;
    LIB_TRACE_ERROR_RETURN("PLSIPC", 102, lpu, ierr);
    fio::blank(lpu, 2);
    say(lpu, "IPCOM(1) (plot type) can only be set by routine PIINPL");
    abort_plot(lpu);
    return;
  }
  if (i < 1 || i > kPlotControlWords) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("PLSIPC", 101, lpu, ierr);
    fio::blank(lpu, 2);
    say(lpu, "Plot control data (IPCOM) has dimension 128");
    say(lpu, fio::Rec().A("Attempt to change IPCOM(").I(i, 6).A(")").str());
    abort_plot(lpu);
    return;
  }
  plot_file_state().ipcom[i - 1] = value;
}

// Places one text string of the started plot, or its identification text when n is 0. An unused
// string number aborts the plot; a text that is too long is cut and stored.
void PITX01(int32_t n, FCStr text, FCStr position, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (!require_started("PITX01", 990, lpu, ierr)) return;
  PlotFileState& s = plot_file_state();
  const int32_t type = s.ipcom[0];
  // The identification text has 32 characters, other strings four per word of their length. A
  // number out of range gives 0 and falls into the error below.
  const int32_t capacity = n == 0 ? 32 : (n >= 1 && n <= kPlotTextStrings ? 4 * s.length[n - 1] : 0);
  if (capacity < 1) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("PITX01", 101, lpu, ierr);
    say(lpu, fio::Rec().A("Text string no").I(n, 4).A(" is not used for plot type").I(type, 3).str());
    abort_plot(lpu);
    return;
  }
  // Trailing blanks do not count towards the length, but leading blanks do and are kept.
  int32_t len = static_cast<int32_t>(text.trimmed().size());
  if (len > capacity) {
    // A positive status is a warning: the plot goes on with the shortened text.
    ierr = 2;
    LIB_TRACE_ERROR_RETURN("PITX01", 102, lpu, ierr);
    say(lpu, fio::Rec().A("Too long text for string no").I(n, 4).A(", plot type").I(type, 3)
                 .A(" - string truncated").str());
    say(lpu, std::string(text.trimmed()));
    // The dashes under the text show how much of it fits.
    say(lpu, std::string(static_cast<std::size_t>(capacity), '-'));
    len = capacity;
  }
  // A position other than L, R or C, or none at all, keeps the default alignment of the string.
  const char code = position.size() > 0 ? static_cast<char>(std::toupper(position[0])) : 'D';
  int32_t align = n == 0 ? 1 : s.align[n - 1];
  if (code == 'L') align = 1;
  if (code == 'R') align = 2;
  if (code == 'C') align = 3;
  // For 10 characters in a string of 40, right alignment gives 30 leading blanks and centring 15.
  const int32_t offset =
      std::max(0, align == 2 ? capacity - len : align == 3 ? (capacity - len) / 2 : 0);
  std::string line(static_cast<std::size_t>(offset), ' ');
  line += std::string(text.str().substr(0, static_cast<std::size_t>(len)));
  // Padded to the full capacity so that nothing of an earlier text in the same string survives.
  line.resize(static_cast<std::size_t>(capacity), ' ');
  int32_t* words = n == 0 ? s.ident : s.text + (s.start[n - 1] - 1);
  // Starts count from 1, the word array from 0.
  PACK_TEXT_WORDS(FCStr(line), words, capacity);
}

namespace {

// "(A," descriptor ",A)": label, the value by the descriptor, the unit text. Descriptors Iw,
// Fw.d, Ew.d and Gw.d; false for any other.
template <class V>
bool merged_text(FCStr label, V value, FCStr unit, FCStr descriptor, std::string& line) {
  const std::string d(descriptor.trimmed());
  // The shortest descriptor is a letter and one digit.
  if (d.size() < 2) return false;
  const char kind = static_cast<char>(std::toupper(d[0]));
  // Width and decimals: "F8.2" gives w = 8 and p = 2. Without a point p stays 0.
  int w = 0, p = 0;
  std::size_t i = 1;
  while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) w = 10 * w + (d[i++] - '0');
  if (i < d.size() && d[i] == '.') {
    ++i;
    while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) p = 10 * p + (d[i++] - '0');
  }
  // i must have reached the end, so trailing characters as in "F8.2X" are refused, and so is a
  // missing or zero width.
  if (w < 1 || i != d.size()) return false;
  fio::Rec r;
  r.A(label.str());
  switch (kind) {
    case 'I': r.I(static_cast<int64_t>(value), w); break;
    case 'F': r.F(static_cast<double>(value), w, p); break;
    case 'E': r.E(static_cast<double>(value), w, p); break;
    case 'G': r.G(static_cast<double>(value), w, p); break;
    default: return false;
  }
  r.A(unit.str());
  line = r.str();
  return true;
}

// Common body of PITX02 and PITX03: formats the value between its label and unit and passes the
// line to PITX01. The name is that of the calling routine, for the trace.
template <class V>
void merged(const char* name, int32_t n, FCStr label, V value, FCStr unit, FCStr descriptor,
            FCStr position, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (!require_started(name, 100, lpu, ierr)) return;
  std::string line;
  // A bad descriptor is reported but leaves the plot started, so the caller may go on without this
  // string.
  if (!merged_text(label, value, unit, descriptor, line)) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN(FCStr(std::string_view(name)), 200, lpu, ierr);
    say(lpu, "Error in variable format used for merging plot text");
    std::string f = "(A," + std::string(descriptor.trimmed()) + ",A)";
    f.resize(12, ' ');
    say(lpu, "Format specification   : " + f);
    say(lpu, "The edit descriptor is not one of Iw, Fw.d, Ew.d, Gw.d");
    return;
  }
  PITX01(n, FCStr(line), position, lpu, ierr);
  // The truncation warning, status 2, is passed to the caller without a second trace.
  if (ierr < 0) LIB_TRACE_ERROR_RETURN(FCStr(std::string_view(name)), 300, lpu, ierr);
}

}  // namespace

void PITX02(int32_t n, FCStr label, int32_t value, FCStr unit, FCStr descriptor, FCStr position,
            int32_t lpu, int32_t& ierr) {
  merged("PITX02", n, label, value, unit, descriptor, position, lpu, ierr);
}

void PITX03(int32_t n, FCStr label, float value, FCStr unit, FCStr descriptor, FCStr position,
            int32_t lpu, int32_t& ierr) {
  merged("PITX03", n, label, value, unit, descriptor, position, lpu, ierr);
}

int32_t PICUPL(int32_t, int32_t& ierr) {
  ierr = 0;
  return plot_file_state().current;
}

void PIABRT(int32_t lpu) { abort_plot(lpu); }

// Checks the control words before a plot is stored. The tests run in order and stop at the first
// failure, which is held in label and lines and printed at the end. c is the control word array; d
// points to the words for set numbering, dot marking and point numbering; points is read when the
// multi-set type is 2 and must then hold one count per set.
void PICHCD(const int32_t* c, int32_t, const int32_t* d, const int32_t* points, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const auto ip = [&](int32_t i) { return c[i - 1]; };
  const int32_t type = ip(kPlotType), multi = ip(kMultiSetType), n = ip(kSetCount);
  const std::string heading = "*** ERROR IN MAIN CONTROL DATA FOR CURRENT PLOT";
  const std::string zero = "Zero or negative value not legal:";
  const std::string inconsistent = "Inconsistent combination of parameters:";
  const auto num = [](const std::string& t, int32_t v) { return fio::Rec().A(t).I(v, 6).str(); };
  std::vector<std::string> lines;
  int32_t label = 0;
  // Returns true so that a test can record its message and set `failed` in one expression.
  const auto fail = [&](int32_t l, std::vector<std::string> text) {
    label = l;
    lines = std::move(text);
    return true;
  };
  // The checks for one axis. l is the axis's base label and the offsets tell the faults apart: a
  // bad storage type for Y, base 61, is reported at 81.
  const auto axis = [&](const char* a, int32_t sets, int32_t pts, int32_t storage, int32_t l) {
    const std::string A(a);
    if (sets <= 0) return fail(l, {heading, zero, num("No of " + A + "-sets:", sets)});
    // The required total depends on the multi-set type: any positive number for one set, at least
    // one point per set for type 1. Type 2 has its counts checked set by set below.
    if (multi == 0 && pts <= 0) return fail(l + 10, {zero, num("No of points in " + A + "-array:", pts)});
    if (multi == 1 && pts < sets)
      return fail(l + 11, {"Total no of " + A + "-points is less than no of " + A + "-sets",
                           num("No of points in " + A + "-array:", pts),
                           num("No of " + A + "-sets           :", sets)});
    if (storage < 1 || storage > 2)
      return fail(l + 20, {heading, num("Storage type for " + A + ":", storage) + " - Legal range is 1-2"});
    return false;
  };
  const auto set_counts = [&]() {
    std::vector<std::string> t = {num("No of X-sets:", ip(kXSets)), num("No of Y-sets:", ip(kYSets))};
    if (type == kThreeDimensionalPlot) t.push_back(num("No of Z-sets:", ip(kZSets)));
    return t;
  };
  bool failed = false;
  // Comes before the other tests, so a bad point count is the fault reported even if the type
  // words are wrong too.
  if (multi == 2) {
    for (int32_t k = 1; k <= n && !failed; ++k)
      if (points[k - 1] <= 0)
        failed = fail(5, {inconsistent, num("No of points in X/Y/(Z) set no", k) + " :" +
                                            fio::Rec().I(points[k - 1], 8).str(),
                          num("(Total no of sets:", n) + " )"});
  }
  if (!failed && (type < kFirstPlotType || type > kLastPlotType))
    failed = fail(11, {heading, num("Plot type =", type) + " - Legal range is 1-4"});
  if (!failed && (multi < 0 || multi > 2))
    failed = fail(21, {heading, num("Multi storage set type =", multi) + " - Legal range is 0-2"});
  if (!failed) failed = axis("X", ip(kXSets), ip(kXPoints), ip(kXStorage), 31);
  if (!failed) failed = axis("Y", ip(kYSets), ip(kYPoints), ip(kYStorage), 61);
  // A Z-set count other than 0 is refused for flat plots, so a leftover value cannot pass
  // unnoticed.
  if (!failed && ip(kZSets) != 0 && type != kThreeDimensionalPlot)
    failed = fail(91, {heading, inconsistent, num("Plot type   :", type) + " (3D)",
                       num("No of Z-sets:", ip(kZSets))});
  if (!failed && type == kThreeDimensionalPlot && ip(kZSets) <= 0)
    failed = fail(92, {heading, zero, num("Plot type   :", type) + " (2D)", num("No of Z-sets:", ip(kZSets))});
  if (!failed && type == kThreeDimensionalPlot) failed = axis("Z", ip(kZSets), ip(kZPoints), ip(kZStorage), 91);
  if (!failed) {
    // An axis has either one set shared by all curves or a set for each. With n = 3, counts of 1
    // and 3 pass and 2 does not.
    const auto bad = [&](int32_t sets) { return sets != 1 && sets != n; };
    if (bad(ip(kXSets)) || bad(ip(kYSets)) || (ip(kZSets) != 0 && bad(ip(kZSets)))) {
      std::vector<std::string> t = {heading, inconsistent};
      for (const std::string& l : set_counts()) t.push_back(l);
      failed = fail(121, t);
    }
  }
  if (!failed && multi == 0 && n != 1)
    failed = fail(123, {heading, inconsistent, "Multi-set storage type:    0 (One set only)",
                        num("Number of sets        :", n)});
  if (!failed && multi == 1 && n <= 1)
    failed = fail(124, {heading, inconsistent, num("Multi-set storage type:", multi) + " (More than one set)",
                        num("Number of sets        :", n)});
  // The extra axis texts limit the sets: one or two for the two-axis type, one or three for the
  // three-axis type.
  if (!failed && ((type == kTwoAxisTextsPlot && n > 2) ||
                  (type == kThreeAxisTextsPlot && (n == 2 || n > 3))))
    failed = fail(125, {heading, num("Number of X- and/or Y-sets:", n),
                        num("Legal range is 1 or", type) + num(" for plot type", type)});
  // With a point count per set, no axis can share a single set, so the rule above is tightened to
  // exactly n.
  if (!failed && multi == 2 &&
      (ip(kXSets) != n || ip(kYSets) != n || (type == kThreeDimensionalPlot && ip(kZSets) != n))) {
    std::vector<std::string> t = {num("Multi-set storage type:", 2) + " (Varying no of points)",
                                  type == kThreeDimensionalPlot ? "requires same no of X-, Y- and Z-sets"
                                            : "requires same no of X- and Y-sets"};
    for (const std::string& l : set_counts()) t.push_back(l);
    failed = fail(126, t);
  }
  // The sign is allowed and ignored here: the default of -1 from PIINPL passes.
  if (!failed && (std::abs(d[0]) < 1 || std::abs(d[0]) > 3))
    failed = fail(221, {heading, num("Set numbering code:", d[0]) + " - Legal range is 1-3"});
  if (!failed && d[1] < -1)
    failed = fail(231, {heading, num("Code for dot marking of points:", d[1]) +
                                     " - Legal range is -1, 0 or positive"});
  if (!failed && (d[2] < 0 || d[2] > 2))
    failed = fail(241, {heading, num("Point/element numbering selection:", d[2]) + " - Legal range is 0-2"});
  if (!failed) return;
  ierr = -1;
  LIB_TRACE_ERROR_RETURN("PICHCD", label, lpu, ierr);
  for (const std::string& l : lines) say(lpu, l);
  // After this the plot has to be started again with PIINPL; correcting the words is not enough.
  abort_plot(lpu);
}

// Checks the started plot and stores it as the next one on the file. The plot's arrays go first,
// then the directory and identification texts, and the key with the new plot count last.
void PISTPL(const float* x, const float* y, const float* z, const int32_t* points,
            const int32_t* sets, const int32_t* dots, const int32_t* numbers, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  PlotFileState& s = plot_file_state();
  if (!require_started("PISTPL", 10, lpu, ierr)) return;
  int32_t* ip = s.ipcom - 1;
  // Both words are derived here and replace whatever PLSIPC put there. The set count must be ready
  // before PICHCD, which tests the axes against it.
  ip[kSetCount] = std::max({ip[kXSets], ip[kYSets], ip[kZSets]});
  ip[kLargestPoints] = std::max({ip[kXPoints], ip[kYPoints], ip[kZPoints]});
  PICHCD(s.ipcom, 0, s.ipcom + kSetNumbering - 1, points, lpu, ierr);
  if (ierr != 0) {
    LIB_TRACE_ERROR_RETURN("PISTPL", 80, lpu, ierr);
    return;
  }
  const PlotKey<int32_t> key = s.plot_key();
  // Without this test the directory and identification entries below would be written past their
  // arrays.
  if (s.current > key[kPlotCapacity]) {
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("PISTPL", 90, lpu, ierr);
    say(lpu, fio::Rec().A("Attempt to store more than").I(key[kPlotCapacity], 4)
                  .A(" arrays in plot file").str());
    abort_plot(lpu);
    return;
  }
  const int32_t v = key[kPlotLastArray];
  const int32_t first = v + 1;  // the plot's control data
  // Start and increment take two words for each set, however many points they stand for.
  const auto coordinate_words = [&](int32_t sets, int32_t pts, int32_t storage) {
    return storage == kStartAndIncrement ? 2 * sets : pts;
  };
  // Each of the nine arrays in order; an array the control data does not ask for keeps its number.
  struct Item {
    // False leaves the array off the file; words may then be a pointer that is not valid.
    bool written;
    const int32_t* words;
    int32_t count;
  };
  // Reals are stored by their bit pattern, word for word, as the file routine used here takes
  // integers.
  const auto as_words = [](const float* f) { return reinterpret_cast<const int32_t*>(f); };
  // The position in this table becomes the array's offset within the plot, and PIREPL reads by the
  // same offsets. The order therefore belongs to the file format. The conditions must agree with
  // those in plot_array_words.
  const Item items[kPlotArraysPerPlot] = {
      {true, s.ipcom, kPlotControlWords},
      {true, as_words(x), coordinate_words(ip[kXSets], ip[kXPoints], ip[kXStorage])},
      {true, as_words(y), coordinate_words(ip[kYSets], ip[kYPoints], ip[kYStorage])},
      {ip[kPlotType] == kThreeDimensionalPlot, as_words(z), coordinate_words(ip[kZSets], ip[kZPoints], ip[kZStorage])},
      {ip[kMultiSetType] == kSetsOfVaryingPoints, points, ip[kSetCount]},
      {std::abs(ip[kSetNumbering]) == 3, sets, ip[kSetCount]},
      {ip[kDotMarking] == -1, dots, ip[kLargestPoints]},
      {ip[kPointNumbering] == 2 && ip[kPointNumberingCompanion] == 0, numbers, ip[kLargestPoints]},
      {true, s.text, kPlotTextWords},
  };
  // Turns a positive status into a negative one, so that a failed store cannot be taken for a
  // warning, and aborts the plot.
  const auto store_failed = [&](int32_t label) {
    if (ierr == 0) return false;
    if (ierr > 0) ierr = -ierr;
    LIB_TRACE_ERROR_RETURN("PISTPL", label, lpu, ierr);
    abort_plot(lpu);
    return true;
  };
  for (int32_t k = kPlotControlArray; k < kPlotArraysPerPlot; ++k) {
    if (!items[k].written) continue;
    // At least one word is written. Array numbers go by k, so a skipped array leaves a gap and the
    // later ones keep their place.
    PUTIAR(s.key, s.mfp, items[k].words, first + k, std::max(items[k].count, 1), lpu, ierr);
    if (store_failed(-100 - k)) return;
  }
  // Entered once all arrays of the plot are on the file.
  s.directory[s.current - 1] = first;
  std::copy(std::begin(s.ident), std::end(s.ident), s.idents + (s.current - 1) * kPlotIdentWords);
  PUTIAR(s.key, s.mfp, s.directory, kPlotDirectoryArray, 0, lpu, ierr);
  if (store_failed(201)) return;
  PUTIAR(s.key, s.mfp, s.idents, kPlotIdentArray, 0, lpu, ierr);
  if (store_failed(202)) return;
  // The full block of numbers is used up even when arrays were skipped, which keeps the next
  // plot's numbers apart from this one's.
  key[kPlotLastArray] = v + kPlotArraysPerPlot;
  key[kPlotsStored] = s.current;
  // Until the key is written, the file still shows the old plot count, so a failure in an earlier
  // step does not make an incomplete plot visible.
  PUTKAR(GET_INSTALL_PARAM(kPlotFileParam), s.key, FStr(nullptr, 0), kTsfNameChars, s.mfp,
         kTsfPointerTable, ierr);
  if (store_failed(300)) return;
  fio::blank(lpu, 2);
  fio::put(lpu, fio::Rec().X(7).A("This data group was also stored on plot file as plot no")
                    .I(s.current, 4).str());
  // Holds 32 characters without a terminator, hence the explicit length below.
  char ident[32];
  UNPACK_TEXT_WORDS(FStr(ident, 32), s.ident, kPlotIdentWords);
  fio::put(lpu, "       Identification text: " + std::string(ident, 32));
}

// ---- The reading side ---------------------------------------------------------------------

int32_t PITXLN() { return kPlotTextWords; }

void PIINCH(int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (plot_file_state().plot_started) return;
  ierr = -1;
  LIB_TRACE_ERROR_RETURN("PIINCH", 101, lpu, ierr);
  say(lpu, "Current plot NOT initiated by routine PIINPL");
}

namespace {

// Guards the reading routines, which need the key and directory that PIINPF loads. The extra line
// says what could not be read.
bool require_initialised(const char* routine, int32_t label, const std::string& line,
                         int32_t lpu, int32_t& ierr) {
  if (plot_file_state().initialised) return true;
  ierr = -1;
  LIB_TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), label, lpu, ierr);
  say(lpu, "Key arrays not read for file IFNPLO (at least not by routine PIINPF)");
  say(lpu, line);
  return false;
}

// Plot k must be the current, started plot of the reading side.
bool require_current(const char* routine, int32_t k, int32_t status, int32_t lpu, int32_t& ierr) {
  // The control words in memory belong to plot s.current. Using them for another plot would give
  // wrong array sizes, so both the flag and the number must agree.
  const PlotFileState& s = plot_file_state();
  if (s.plot_started && s.current == k) return true;
  ierr = status;
  LIB_TRACE_ERROR_RETURN(FCStr(std::string_view(routine)), 20, lpu, ierr);
  say(lpu, fio::Rec().A("Error reading plot data for plot no").I(k, 4).str());
  say(lpu, "Main control data not read for this plot");
  say(lpu, fio::Rec().A("('Current' plot is plot no").I(s.current, 4).A(")").str());
  return false;
}

// Words stored for a coordinate: a start and an increment per set, or the explicit values.
int32_t stored_coordinate_words(int32_t sets, int32_t points, int32_t storage) {
  return storage == kStartAndIncrement ? 2 * std::max(sets, 0) : std::max(points, 0);
}

}  // namespace

// The buffer words needed for the eight arrays behind the control words, 0 for one that is not
// stored. PISEPO lays out by these sizes and PIREPL uses them as read limits, so both see the same
// buffers.
void plot_array_words(const int32_t* ipcom, int32_t* words) {
  const auto ip = [&](int32_t w) { return ipcom[w - 1]; };
  // A coordinate held as start and increment is expanded to its points when read.
  const auto coordinate = [&](int32_t sets, int32_t points, int32_t storage) {
    // One set of 500 points held as start and increment is 2 words on the file but needs 500 in
    // the buffer. Negative counts from the file become 0.
    return std::max(stored_coordinate_words(sets, points, storage), std::max(points, 0));
  };
  words[0] = coordinate(ip(kXSets), ip(kXPoints), ip(kXStorage));
  words[1] = coordinate(ip(kYSets), ip(kYPoints), ip(kYStorage));
  words[2] = ip(kPlotType) == kThreeDimensionalPlot ? coordinate(ip(kZSets), ip(kZPoints), ip(kZStorage)) : 0;
  words[3] = ip(kMultiSetType) == kSetsOfVaryingPoints ? std::max(ip(kSetCount), 0) : 0;
  words[4] = std::abs(ip(kSetNumbering)) == 3 ? std::max(ip(kSetCount), 0) : 0;
  words[5] = ip(kDotMarking) == -1 ? std::max(ip(kLargestPoints), 0) : 0;
  words[6] = ip(kPointNumbering) == 2 && ip(kPointNumberingCompanion) == 0
                 ? std::max(ip(kLargestPoints), 0)
                 : 0;
  words[7] = kPlotTextWords;
}

// Returns the identification texts of the stored plots from memory; idents must have room for
// kPlotIdentWords words per plot.
void PIRECO(int32_t* idents, int32_t& count, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  count = 0;
  if (!require_initialised("PIRECO", 100, "No reading of plot identification texts", lpu, ierr))
    return;
  const PlotFileState& s = plot_file_state();
  // The count comes from the file, so it is limited to what the array holds before it sets the
  // length of the copy.
  count = std::clamp(s.plot_key()[kPlotsStored], 0, kPlotFileMaxPlots);
  std::copy(s.idents, s.idents + count * kPlotIdentWords, idents);
}

// Loads the control words of plot k and makes it the current plot, as PISEPO and PIREPL require.
void PIRIPC(int32_t k, int32_t* ipcom, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  PlotFileState& s = plot_file_state();
  if (!require_initialised("PIRIPC", 100,
                           fio::Rec().A("No reading of control data for plot no").I(k, 4).str(),
                           lpu, ierr))
    return;
  const int32_t stored = std::clamp(s.plot_key()[kPlotsStored], 0, kPlotFileMaxPlots);
  // The range is tested before the directory is indexed. The positive codes 2 and 3 mean that
  // there is no such plot or no data; they leave the current plot as it was.
  if (k < 1 || k > stored || s.directory[k - 1] == 0) {
    const bool outside = k < 1 || k > stored;
    ierr = outside ? 2 : 3;
    LIB_TRACE_ERROR_RETURN("PIRIPC", outside ? 110 : 120, lpu, ierr);
    say(lpu, fio::Rec().A("Cannot read control data for plot no").I(k, 4).str());
    say(lpu, outside ? fio::Rec().A("No of plots stored in plot file is").I(stored, 4).str()
                     : std::string("No data stored for this plot"));
    return;
  }
  // Reads straight into the shared control words, so a failed read may have spoilt them; that is
  // why the failure below aborts the plot.
  GETIAR(GET_INSTALL_PARAM(kPlotFileParam), s.key, s.mfp, s.ipcom, kPlotControlWords,
         s.directory[k - 1] + kPlotControlArray, lpu, ierr);
  if (ierr != 0) {
    if (ierr > 0) ierr = -ierr;
    LIB_TRACE_ERROR_RETURN("PIRIPC", 200, lpu, ierr);
    abort_plot(lpu);
    return;
  }
  std::copy(std::begin(s.ipcom), std::end(s.ipcom), ipcom);
  s.current = k;
  s.plot_started = true;
}

// Divides a work array among the plot's data arrays from next_free on. Starts count from 1, and 0
// marks an absent array.
void PISEPO(int32_t k, int32_t* starts, int32_t& next_free, int32_t available, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  if (!require_initialised("PISEPO", 10,
                           fio::Rec().A("No reading of data for plot no").I(k, 4).str(), lpu, ierr))
    return;
  if (!require_current("PISEPO", k, -2, lpu, ierr)) return;
  int32_t words[kPlotDataArrays];
  plot_array_words(plot_file_state().ipcom, words);
  // Summed in 64 bits, since the counts come from the file and may add up beyond the 32-bit range.
  int64_t at = next_free;
  for (int32_t a = 0; a < kPlotDataArrays; ++a) {
    starts[a] = words[a] > 0 ? static_cast<int32_t>(at) : 0;
    at += words[a];
  }
  // at is the first free word, so at - 1 is the last one used. With next_free = 1 and two arrays
  // of 500 the starts are 1 and 501, and 1000 words are needed. On failure next_free is unchanged.
  if (at - 1 > available) {
    ierr = -3;
    LIB_TRACE_ERROR_RETURN("PISEPO", 500, lpu, ierr);
    say(lpu, fio::Rec().A("Work array too small for reading plot no").I(k, 4).str());
    say(lpu, fio::Rec().A("No of words needed   :").I(static_cast<int32_t>(std::min<int64_t>(at - 1, INT32_MAX)), 10).str());
    say(lpu, fio::Rec().A("No of words available:").I(available, 10).str());
    return;
  }
  next_free = static_cast<int32_t>(at);
}

void PIREPL(int32_t k, float* x, float* y, float* z, int32_t* points, int32_t* sets, int32_t* dots,
            int32_t* numbers, int32_t* text, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  PlotFileState& s = plot_file_state();
  if (!require_initialised("PIREPL", 10,
                           fio::Rec().A("No reading of data for plot no").I(k, 4).str(), lpu, ierr))
    return;
  if (!require_current("PIREPL", k, -1, lpu, ierr)) return;
  int32_t words[kPlotDataArrays];
  plot_array_words(s.ipcom, words);
  // In the order of plot_array_words and of the arrays on the file. A null pointer means that the
  // caller does not want that array.
  void* buffers[kPlotDataArrays] = {x, y, z, points, sets, dots, numbers, text};
  const int32_t unit = GET_INSTALL_PARAM(kPlotFileParam);
  const int32_t f = s.directory[k - 1];
  for (int32_t a = 0; a < kPlotDataArrays; ++a) {
    if (words[a] == 0 || buffers[a] == nullptr) continue;
    // The buffer holds what PISEPO lays out: a stored array longer than that is a damaged file.
    GETRAR(unit, s.key, s.mfp, buffers[a], words[a], f + kPlotXArray + a, 1, lpu, ierr);
    if (ierr != 0) {
      if (ierr > 0) ierr = -ierr;
      LIB_TRACE_ERROR_RETURN("PIREPL", -101 - a, lpu, ierr);
      return;
    }
  }
  const int32_t* ip = s.ipcom - 1;
  // Replaces a stored start and increment by the coordinates themselves. It applies to a single
  // set; pairs for several sets are left as stored.
  const auto expand = [](float* v, int32_t sets_of, int32_t npoints, int32_t storage) {
    if (v == nullptr || storage != 2 || sets_of != 1 || npoints < 2) return;
    // Saved first because v[1] is overwritten in the first step: 10 and 0.5 become 10, 10.5, 11
    // and so on.
    const float increment = v[1];
    for (int32_t i = 1; i < npoints; ++i) v[i] = v[i - 1] + increment;
  };
  expand(x, ip[kXSets], ip[kXPoints], ip[kXStorage]);
  expand(y, ip[kYSets], ip[kYPoints], ip[kYStorage]);
  if (ip[kPlotType] == kThreeDimensionalPlot) expand(z, ip[kZSets], ip[kZPoints], ip[kZStorage]);
  if (text != nullptr) {
    int32_t year, month, day, hour, minute, second;
    DATTIM(year, month, day, hour, minute, second);
    fio::Rec stamp;
    stamp.A("/ Plot: ").I(year % 100, 2, 2).I(month, 2, 2).I(day, 2, 2).X(1).I(hour, 2, 2)
        .I(minute, 2, 2);
    // Writes the time of reading into the returned text, not into the file. The stamp is 8 + 6 + 1
    // + 4 = 19 characters and is packed as 20, which is five words.
    PACK_TEXT_WORDS(FCStr(stamp.str()), text + kPlotStampWord - 1, 20);
  }
}

}  // namespace vork
