// The three outputs of an analysed channel: the series itself (listing, plot file, export to a
// "VORK EXPORT FILE", plot), its statistics (print) and its spectrum (print, plot file, plot).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/curve_plot.h"
#include "frame/echo.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/temporary_file.h"
#include "platform/process/runtime.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/series/quentalor_file.h"
#include "programs/zobane/series/plot_file.h"
#include "qob/database.h"

namespace vork {

namespace {

// 47 is the index handed to GET_INSTALL_PARAM, not a unit number. The formatted export and the
// QUENTALOR export both write through the unit it returns.
constexpr int32_t kExportUnitParam = 47;
// The plot arrays of the curve-plot front end and their allocation labels.
constexpr int32_t kPlotX = 102, kPlotY = 103, kPlotWork1 = 104, kPlotWork2 = 105;

// The result has exactly n characters: shorter text is filled with blanks and longer text loses
// its tail without notice. "Plot ?" padded to 50 is 6 characters and 44 blanks.
std::string padded(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// False means that the dialogue returned a negative status. The callers then leave through a
// traced error instead of printing on.
bool pause(AnalysisIo& io) {
  int32_t status = 0;
  CONTINUE(io.ifile, io.iresu, io.pair, 1, status);
  return status >= 0;
}

// m points of one curve through the curve-plot front end; fill(x, y) writes them. The arrays
// live in the data base for the plot only and are cleared when released.
bool plot_curve(int32_t* mcm, int32_t m, const std::function<void(float*, float*)>& fill,
                FCStr description, const std::string& x_text, const std::string& y_text,
                const PlotSettings& ps, AnalysisIo& io, const char* name, int32_t& ierr) {
  const int32_t arrays[4] = {kPlotX, kPlotY, kPlotWork1, kPlotWork2};
  // Each label serves twice: as the label of the allocation and as the number traced when that
  // allocation fails.
  const int32_t labels[4] = {200, 300, 201, 301};
  int32_t start[4] = {};
  for (int k = 0; k < 4; ++k) {
    DEFAL1(mcm, arrays[k], m, 1, start[k], labels[k], ierr);
    if (traced_error_exit(ierr < 0, FCStr(std::string_view(name)), labels[k], io.lpu, ierr)) {
      // The loop may fail after some of the arrays exist. The release names kPlotX, the first one
      // defined, just as the release after a finished plot does.
      DMS_RELEASE(mcm, kPlotX);
      return false;
    }
    // A positive status passes the test above and is dropped here, so that it cannot reach the
    // caller as the result of the plot.
    ierr = 0;
  }
  float* rw = reinterpret_cast<float*>(mcm);
  // The start values count words from 1, hence the -1: a start of 1 is the first word of mcm, seen
  // as a float.
  float* x = rw + start[0] - 1;
  float* y = rw + start[1] - 1;
  fill(x, y);
  int32_t records[3] = {m, 1, m};
  std::string title = padded(std::string(description.str()), 50);
  const std::string xd = padded(x_text, 20), lb = padded(y_text, 20);
  const FCStr xdv[1] = {FCStr(xd)}, lbv[1] = {FCStr(lb)};
  // These locals stand in when the settings carry no state pointers. They begin at 0 and are
  // forgotten on return, whereas the caller's own words are handed over when the pointers are set.
  int32_t screen_state = 0, plot_state = 0;
  CURVE_PLOT_MENU(m, 1, records, x, y, rw + start[2] - 1, rw + start[3] - 1, FStr(title), xdv,
                  lbv, 0, ps.screen, ps.plotter, ps.plot_file, ps.plot_unit, ps.ident[0],
                  ps.ident[1], ps.ident[2], ps.ident[3],
                  ps.screen_state ? *ps.screen_state : screen_state,
                  ps.plot_state ? *ps.plot_state : plot_state, io.term, ierr);
  for (int k = 0; k < 4; ++k) std::fill(rw + start[k] - 1, rw + start[k] - 1 + m, 0.0f);
  DMS_RELEASE(mcm, kPlotX);
  // The status of the plot is looked at only after the clean-up, so a failed plot has its arrays
  // cleared and released as well.
  return !traced_error_exit(ierr < 0, FCStr(std::string_view(name)), 400, io.lpu, ierr);
}

// The "Text string to be written at file" of the run's last export that asked for it.
struct ExportTextBuffer {
  // Fifty blanks from the start, so an append made before any text was asked for still passes a
  // full-width text.
  std::string text = std::string(50, ' ');
};

// Asks with 0 as the default answer, and the callers take only 1 as a yes. False means that the
// question itself failed, not that the answer was no.
bool ask_yes(AnalysisIo& io, const char* question, int32_t& answer, int32_t& ierr) {
  int32_t deflt = 0;
  const std::string q = padded(question, 50);
  YESNO(io.ifile, io.iresu, io.pair, FCStr(q), deflt, answer, ierr);
  return ierr >= 0;
}

}  // namespace

// ---- The series ----------------------------------------------------------------------------

void write_export_file(int32_t unit, FCStr name, FCStr text, FCStr description, int32_t n,
                       float t0, float dt, const float* values, int32_t& ierr,
                       std::string* reason) {
  ierr = 0;
  // A new file (an existing one is never replaced), written under its temporary name and named
  // only whole: a stop or a failed write leaves nothing under the name.
  const std::string final_name(name.trimmed());
  // symlink_status looks at the name itself without following a link, so a link whose target is
  // missing still counts as an existing file. The error code keeps the query from throwing.
  std::error_code ec;
  if (final_name.empty() || std::filesystem::exists(std::filesystem::symlink_status(final_name, ec)) ||
      fio::open_temporary(unit, final_name, fio::OpenSpec{}) != 0) {
    // -1 says that no record was written, and TSPRI1 then offers the menu again. -2 below means a
    // failure after the file was opened and ends the item there.
    ierr = -1;
    return;
  }
  const std::string user = padded(std::string(text.trimmed()), 50);
  // The chain stops at the first record that fails. A reader finds three 50-character texts and
  // then one record with the number of values, start time and step, 1 + 8 + 14 + 1 + 14 = 38
  // characters wide when the fields fit.
  bool ok = fio::write_record(unit, padded("VORK EXPORT FILE", 50)) == 0 &&
            fio::write_record(unit, user) == 0 &&
            fio::write_record(unit, padded(std::string(description.str()), 50)) == 0 &&
            fio::write_record(unit, fio::Rec().X(1).I(n, 8).E(t0, 14, 4).X(1).E(dt, 14, 4).str()) == 0;
  std::string line;
  // One record per value: a blank and a field of 15 with 7 decimals. The string is reused, so it
  // must be cleared each time round, and ok ends the loop at the first failed write.
  for (int32_t i = 0; ok && i < n; ++i) {
    line.clear();
    line += ' ';
    fio::put_E(line, values[i], 15, 7);
    ok = fio::write_record(unit, line) == 0;
  }
  // A half-written export is of no use to anyone: it goes.
  std::string why;
  // The unit is open at this point whether or not the records went well, so the close is called in
  // both cases and told which it is. Its result alone decides whether -2 is reported.
  if (!fio::close_temporary(unit, ok, why)) {
    if (reason) *reason = why;
    ierr = -2;
  }
}

void TSPRI1(int32_t* mcm, int32_t plot, int32_t n, const float* t0dt, const float* series,
            FCStr unit, FCStr description, const PlotSettings& ps, bool xy_motion,
            AnalysisIo& io, int32_t& ierr) {
  // The steps run in a fixed order: print-file listing, terminal listing, plot file, export, plot.
  // A failure in one leaves the method with ierr set, so the later ones are not offered.
  ierr = 0;
  const auto heading = [](int32_t out) {
    fio::blank(out);
    fio::put(out, std::string(18, ' ') + "+1" + std::string(11, ' ') + "+2" + std::string(11, ' ') +
                      "+3" + std::string(11, ' ') + "+4" + std::string(11, ' ') + "+5");
  };
  // k is the zero-based index of the first value in the row, and the printed number plus the
  // column heading gives the position counted from 1: row 5, column +3 is value 8, series[7]. With
  // n = 12 the rows start at 0, 5 and 10, and min() stops the last one after two values.
  const auto row = [&](int32_t k) {
    fio::Rec r;
    r.X(7).I(k, 5);
    for (int32_t i = k; i < std::min(n, k + 5); ++i) r.X(1).E(series[i], 12, 5);
    return r.str();
  };
  if (io.ifile >= 3) {
    fio::blank(io.lpu);
    heading(io.lpu);
    for (int32_t k = 0, line = 1; k < n; k += 5, ++line) {
      // The heading comes again before rows 60, 120 and so on, in addition to the one printed
      // above the first row.
      if (line % 60 == 0) heading(io.lpu);
      fio::put(io.lpu, row(k));
    }
  }
  if (io.iresu >= 4) {
    fio::blank(io.term);
    heading(io.term);
    for (int32_t k = 0, line = 1; k < n; k += 5, ++line) {
      // The terminal stops before row 18 and then every 20 rows, at 38, 58 and so on. The heading
      // is repeated after each stop.
      if (line >= 18 && (line - 18) % 20 == 0) {
        if (!pause(io)) return void(traced_error_exit(true, "TSPRI1", 100, io.lpu, ierr));
        heading(io.term);
      }
      fio::put(io.term, row(k));
    }
    if (!pause(io)) return void(traced_error_exit(true, "TSPRI1", 100, io.lpu, ierr));
    fio::blank(io.term);
  }
  // Only bit 0 of plot asks for the plot file; other bits have no effect here.
  if (plot & 1) {
    // The counts are set even when ifile is 0, but the series itself is written only from ifile 1
    // on.
    PLSIPC(kXPoints, n, io.lpu, ierr);
    if (traced_error_exit(ierr < 0, "TSPRI1", 104, io.lpu, ierr)) return;
    PLSIPC(kXStorage, 2, io.lpu, ierr);
    if (traced_error_exit(ierr < 0, "TSPRI1", 105, io.lpu, ierr)) return;
    PLSIPC(kYPoints, n, io.lpu, ierr);
    if (traced_error_exit(ierr < 0, "TSPRI1", 107, io.lpu, ierr)) return;
    if (io.ifile >= 1) {
      // The x argument is t0dt, the start time and step, and not n separate abscissas. TSPRI3
      // passes a full frequency array instead and sets no kXStorage.
      PISTPL(t0dt, series, nullptr, nullptr, nullptr, nullptr, nullptr, io.lpu, ierr);
      if (traced_error_exit(ierr < 0, "TSPRI1", 200, io.lpu, ierr)) return;
    }
  }
  // Export.
  const std::vector<std::string> items = {
      padded("No export of time series to file", 40), padded("Formatted file - ( ASCII ) format", 40),
      padded("New file - QUENTALOR format", 40), padded("Append to old file - QUENTALOR format", 40)};
  // The menu takes an array of FCStr, built here from the strings in items, which stay in place
  // for as long as the loop runs.
  std::vector<FCStr> views;
  for (const std::string& s : items) views.emplace_back(s);
  // Only an export file that could not be opened brings the loop round again. Every other path
  // breaks out to the plot question or returns with an error.
  for (;;) {
    // Set afresh each round, so "No export" is again the preset choice after a failed opening.
    int32_t choice = 1, status = 0;
    std::string title = "Export of time series";
    MENU(io.ifile, io.iresu, io.pair, FStr(title), 4, views.data(), tirs::kNoExitOption, choice,
         status);
    if (traced_error_exit(status < 0, "TSPRI1", 300, io.lpu, ierr)) return;
    // Choice 1, or a number outside the menu, means no export and goes straight on to the plot
    // question.
    if (choice <= 1 || choice > 4) break;
    std::string name(50, ' ');
    std::string question = padded("Give file name", 50);
    ASK_TEXT(io.ifile, io.iresu, io.pair, FStr(question), 1, 50, FStr(name), status);
    if (traced_error_exit(status < 0, "TSPRI1", 310, io.lpu, ierr)) return;
    int32_t len = 50, nout = 0;
    SQUEEZE_BLANKS(FStr(name), len, nout);
    // Appending asks for no text: the series takes the text buffer as its last use left it.
    std::string& text = rt().state<ExportTextBuffer>().text;
    if (choice == 2 || choice == 3) {
      // The buffer outlives this call, so it is blanked before the question. Otherwise the text of
      // an earlier export would still stand in it.
      text.assign(50, ' ');
      question = padded("Text string to be written at file", 50);
      ASK_TEXT(io.ifile, io.iresu, io.pair, FStr(question), 1, 50, FStr(text), status);
      if (traced_error_exit(status < 0, "TSPRI1", 330, io.lpu, ierr)) return;
    }
    if (choice != 2) {
      // A new QUENTALOR file (3) or one appended to (2); the library reports its own failures.
      const int32_t column = 1;
      const std::string desc = padded(std::string(description.str()), 50);
      const std::string label = padded(std::string(unit.str()), 12);
      const std::string blank_name(20, ' ');
      // A series that did not reach the file ends the item with an error.
      if (!TSFEXP(FCStr(name), choice == 3 ? 3 : 2, series, n, 1, n,
                  GET_INSTALL_PARAM(kExportUnitParam), 1, &column, FCStr(text), FCStr(desc),
                  FCStr(label), FCStr(blank_name), t0dt[1], io.term, io.lpu)) {
        // The flag sits in the run's state and therefore outlasts this call, unlike ierr, which
        // reports the failure only to the direct caller.
        rt().state<ExportFailure>().failed = true;
        traced_error_exit(true, "TSPRI1", 340, io.lpu, ierr);
        return;
      }
      break;
    }
    int32_t st = 0;
    std::string reason;
    write_export_file(GET_INSTALL_PARAM(kExportUnitParam), FCStr(name), FCStr(text), description,
                      n, t0dt[0], t0dt[1], series, st, &reason);
    // The name was empty or taken, or the file could not be opened. Nothing is lost yet, so the
    // user gets the menu and the name question again.
    if (st == -1) {
      fio::blank(io.term, 2);
      fio::put(io.term, "     *** ERROR, unable to open new file : " + std::string(FCStr(name).trimmed()));
      continue;
    }
    // The series was being written when this failed, so the message goes to both the print file
    // and the terminal and the item ends with an error.
    if (st < 0) {
      const std::string line = " *** ERROR *** Writing the export file " +
                               std::string(FCStr(name).trimmed()) + " failed" +
                               (reason.empty() ? std::string() : " (" + reason + ")") +
                               "; the file is removed";
      fio::put(io.lpu, line);
      fio::put(io.term, line);
      rt().state<ExportFailure>().failed = true;
      traced_error_exit(true, "TSPRI1", 320, io.lpu, ierr);
      return;
    }
    break;
  }
  int32_t answer = 0;
  if (!ask_yes(io, "Plot ?", answer, ierr)) return void(traced_error_exit(true, "TSPRI1", 400, io.lpu, ierr));
  ierr = 0;
  if (answer != 1) return;
  // Thins the curve to at most 10000 points. n = 9999 gives step 1 and all points; n = 25000 gives
  // step 3 and m = 25002 / 3 = 8334, whose last index 8333 * 3 = 24999 is still inside the series.
  const int32_t step = n / 10000 + 1;
  const int32_t m = (n + step - 1) / step;
  if (step > 1) {
    fio::blank(io.term, 2);
    fio::put(io.term, fio::Rec().X(5).A("Note: only each ").I(step, 2).A(" point is plotted").str());
  }
  // "XG-motion " has 10 characters, so a unit cut to 10 just fills the 20 characters that
  // plot_curve allows for an axis text.
  const std::string u10(unit.str().substr(0, std::min<std::size_t>(10, unit.size())));
  const auto fill = [&](float* x, float* y) {
    for (int32_t j = 0; j < m; ++j) {
      const int32_t i = j * step;
      // For a motion in the plane, series must hold 3n values: the first n are those listed and
      // exported, the x values start at n and the y values at 2n. With n = 100 the first plotted
      // point is series[100], series[200]. The 64-bit product keeps 2n from overflowing.
      if (xy_motion) {
        x[j] = series[n + i];
        y[j] = series[2 * int64_t{n} + i];
      } else {
        // The time is worked out from the index rather than by adding dt repeatedly, so rounding
        // errors do not pile up along the series.
        x[j] = t0dt[0] + static_cast<float>(i) * t0dt[1];
        y[j] = series[i];
      }
    }
  };
  // The axes carry their units: the time unit of the run and the channel's unit label.
  const std::string time_label =
      "Time (" + std::string(unit_names().time.cs().trimmed()) + ")";
  const std::string value_label(unit.trimmed());
  // The returned bool can be ignored because ierr already carries the outcome to the caller.
  plot_curve(mcm, m, fill, description, xy_motion ? "XG-motion " + u10 : time_label,
             xy_motion ? "YG-motion " + u10 : value_label, ps, io, "TSPRI1", ierr);
}

// ---- Statistics ------------------------------------------------------------------------------

void TSPRI2(int32_t plot, const SeriesDistribution& dist, float* const records[3], int32_t ncl,
            FCStr unit, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  // The three records share one layout: count, mean, variance, skewness, excess and, in the
  // records of maxima and minima, the extreme value at index 5. The kStat constants count from 1,
  // hence the -1 where they are used.
  const float* sp = records[kSamplingPoints];
  const float* mx = records[kMaxima];
  const float* mn = records[kMinima];
  const std::string u(unit.str().substr(0, std::min<std::size_t>(8, unit.size())));
  // The count is stored as a real, so it is rounded to the nearest integer rather than truncated.
  const auto count = [](float c) { return static_cast<int32_t>(std::lround(c)); };
  // The records hold variances. Rounding can leave one slightly below zero, and without the clamp
  // its square root would be NaN.
  const auto sd = [](float v) { return std::sqrt(std::max(v, 0.0f)); };
  // Values that are all equal have no spread to measure skewness and excess by.
  const bool constant = sp[kStatCount - 1] >= 1.0f && sp[kStatVariance - 1] <= 0.0f;
  static constexpr std::string_view kConstantSeriesLine =
      "     The series is constant: its skewness and excess are not defined";
  // The short form adds the largest and smallest value, taken from the records of maxima and
  // minima. The full form leaves them out because peaks() prints them afterwards.
  const auto sampling = [&](int32_t out, const char* title, bool full) {
    fio::blank(out);
    fio::put(out, title);
    if (full) {
      fio::put(out, std::string(31, '-'));
      ECHO_INT_PARAM("No of sampling points", "NP", count(sp[0]), 0, "", out);
    }
    ECHO_REAL_PARAM("Mean value", "AVERAG", sp[1], 0, FCStr(u), out);
    ECHO_REAL_PARAM("Standard deviation", "STADEV", sd(sp[2]), 0, FCStr(u), out);
    if (full) {
      ECHO_REAL_PARAM("Skewness coefficient", "SKEWNS", sp[3], 0, "", out);
      ECHO_REAL_PARAM("Excess coefficient", "EXCESS", sp[4], 0, "", out);
      if (constant) fio::put(out, kConstantSeriesLine);
    } else {
      ECHO_REAL_PARAM("Max value", "RMAX", mx[5], 0, FCStr(u), out);
      ECHO_REAL_PARAM("Min value", "RMIN", mn[5], 0, FCStr(u), out);
      if (constant) fio::put(out, kConstantSeriesLine);
    }
  };
  // Handles both records: the flag picks the record, the wording and the parameter names, so a
  // change to the layout reaches maxima and minima alike.
  const auto peaks = [&](int32_t out, bool maxima) {
    const float* r = maxima ? mx : mn;
    const char* w = maxima ? "maxima" : "minima";
    fio::blank(out);
    fio::put(out, std::string("Statistic of ") + w + " :");
    fio::put(out, std::string(21, '-'));
    const std::string s(w);
    ECHO_INT_PARAM(FCStr("No of " + s + " points"), maxima ? "NPMAX" : "NPMIN", count(r[0]), 0, "", out);
    ECHO_REAL_PARAM(FCStr("Mean value of " + s), maxima ? "AVMAX" : "AVMIN", r[1], 0, FCStr(u), out);
    ECHO_REAL_PARAM(FCStr("Standard dev. of " + s), maxima ? "STDMAX" : "STDMIN", sd(r[2]), 0,
                    FCStr(u), out);
    ECHO_REAL_PARAM(FCStr("Skewness coef. of " + s), maxima ? "SKWMAX" : "SKWMIN", r[3], 0, "", out);
    ECHO_REAL_PARAM(FCStr("Excess coef. of " + s), maxima ? "EXCMAX" : "EXCMIN", r[4], 0, "", out);
    ECHO_REAL_PARAM(maxima ? "Max value" : "Min value", maxima ? "RMAX" : "RMIN", r[5], 0,
                    FCStr(u), out);
  };
  // The tables need two classes at least (the class width).
  const bool tables = ncl >= 2;
  // Prints classes from..to, counted from 1 and both included. The minima column stands before the
  // maxima, unlike the title, so the column order of heading and rows must be changed together.
  const auto table = [&](int32_t out, bool cumulative, int32_t from, int32_t to) {
    fio::blank(out, 2);
    fio::put(out, std::string("     ") +
                      (cumulative ? "CUMULATIVE DISTRIBUTION OF SAMPLING POINTS, MAXIMA AND"
                                  : "DISTRIBUTION DENSITY OF SAMPLING POINTS, MAXIMA AND") +
                      " MINIMA :");
    fio::put(out, "     " + std::string(60, '-'));
    fio::put(out, "     INTERVAL CENTER       SAMPLING         MINIMA         MAXIMA");
    fio::put(out, "          (" + u + ")         POINTS");
    fio::put(out, "     " + std::string(60, '-'));
    const int d = cumulative ? 5 : 4;
    const float* const* v = cumulative ? dist.cumulative : dist.density;
    for (int32_t k = from; k <= to; ++k)
      fio::put(out, fio::Rec().X(5).F(dist.centres[k - 1], 15, d).F(v[kSamplingPoints][k - 1], 15, d)
                        .F(v[kMinima][k - 1], 15, d).F(v[kMaxima][k - 1], 15, d).str());
  };
  // The amounts build up: 1 gives the short form, 2 the full statistics with both peak records,
  // and 3 adds the density and cumulative tables over all classes.
  if (io.ifile == 1) sampling(io.lpu, "Statistics of samplings points :", false);
  if (io.ifile >= 2) {
    sampling(io.lpu, "Statistics of samplings points :", true);
    peaks(io.lpu, true);
    peaks(io.lpu, false);
    fio::blank(io.lpu);
  }
  if (io.ifile >= 3 && tables) {
    table(io.lpu, false, 1, ncl);
    table(io.lpu, true, 1, ncl);
  }
  const auto fail = [&]() { traced_error_exit(true, "TSPRI2", 100, io.lpu, ierr); };
  if (io.iresu >= 3) {
    sampling(io.term, "Statistic of samplings points :", true);
    peaks(io.term, true);
    if (!pause(io)) return fail();
    peaks(io.term, false);
    if (!pause(io)) return fail();
  }
  if (io.iresu >= 4 && tables) {
    for (bool cumulative : {false, true}) {
      for (int32_t p = 1; p <= 3; ++p) {
        // Each page begins with the last class of the page before: 20 classes give 1..16 and
        // 16..20. Three pages reach class 46 at most, while the print file takes all classes. A
        // page of fewer than three rows ends the table.
        const int32_t from = 15 * (p - 1) + 1, to = std::min(15 * p + 1, ncl);
        if (to - from + 1 < 3) break;
        table(io.term, cumulative, from, to);
        if (!pause(io)) return fail();
      }
    }
  }
  if (plot & 1) {
    fio::blank(io.term);
    fio::put(io.term, "     (PLOT GENERATION NOT AVAILABLE FOR TIME SERIES STATISTICS)");
  }
}

// ---- Spectrum --------------------------------------------------------------------------------

void TSPRI3(int32_t* mcm, int32_t plot, const SeriesSpectrum& sp, int32_t first_string,
            const float* durations, FCStr unit, FCStr spectral_unit, FCStr description,
            const PlotSettings& ps, AnalysisIo& io, int32_t& ierr) {
  ierr = 0;
  const int32_t nf = sp.points;
  float smax = 0.0f;
  // The maximum starts at 0, so a spectrum without a positive density leaves smax at 0. No point
  // then exceeds the limit and last stays 0, which switches off the tables and the plot below.
  for (int32_t k = 0; k < nf; ++k) smax = std::max(smax, sp.density[k]);
  int32_t last = 0;  // the last point above 0.001 of the largest density
  for (int32_t k = 0; k < nf; ++k)
    if (sp.density[k] > 0.001f * smax) last = k + 1;
  // One point past the last significant one is kept if there is one: last = 80 of 200 points
  // tabulates 81. The plot at the end of the method uses last itself.
  const int32_t tabulated = last == 0 ? 0 : std::min(last + 1, nf);
  const float* par = sp.params;
  const float* mom = sp.moments;
  const std::string u(unit.trimmed());
  // The density's unit, for the table's heading and the plot's Y axis: that of a motion as
  // given, for any other channel the square of its unit times the time unit per radian.
  std::string density(spectral_unit.trimmed());
  // Needs a label in parentheses with something inside; any other label leaves the density without
  // a unit.
  if (density.empty() && u.size() > 2 && u.front() == '(' && u.back() == ')') {
    const std::string inner = u.substr(1, u.size() - 2);
    // A compound unit keeps its own parentheses so that the square covers all of it. With s as the
    // time unit, "(m)" becomes "(m2s/rad)" and "(m/s)" becomes "((m/s)2s/rad)".
    const bool simple = inner.find_first_of(" /*") == std::string::npos;
    density = "(" + (simple ? inner : "(" + inner + ")") + "2" +
              std::string(unit_names().time.cs().trimmed()) + "/rad)";
  }
  const auto moments = [&](int32_t out, bool short_names) {
    fio::blank(out);
    fio::put(out, "Spectral moments :");
    fio::put(out, std::string(17, '-'));
    const char* desc[4] = {"Zero order moment", "First order moment", "Second order moment",
                           "Fourth order moment"};
    const char* names[4] = {"M0", "M1", "M2", "M4"};
    // The moments are indexed by their order, so the fourth printed line takes mom[4], and mom[3]
    // is not printed.
    const float v[4] = {mom[0], mom[1], mom[2], mom[4]};
    for (int k = 0; k < 4; ++k)
      ECHO_REAL_PARAM(FCStr(std::string_view(short_names ? names[k] : desc[k])),
                      FCStr(std::string_view(short_names ? "" : names[k])), v[k], 0, "", out);
  };
  const auto parameters = [&](int32_t out) {
    fio::blank(out);
    fio::put(out, "Spectrum parameters :");
    fio::put(out, std::string(21, '-'));
    ECHO_REAL_PARAM("Standard deviation", "STADEV", par[kSpecStdDev - 1], 0, FCStr(u), out);
    ECHO_REAL_PARAM("Band width", "EPS", par[kSpecBandWidth - 1], 0, "", out);
    ECHO_REAL_PARAM("Average period", "TAVER", par[kSpecTaver - 1], 0, "(T)", out);
    ECHO_REAL_PARAM("Zero crossing period", "TZ", par[kSpecTz - 1], 0, "(T)", out);
    ECHO_REAL_PARAM("Estimated average of maxima", "ZAVMAX", par[kSpecZavmax - 1], 0, FCStr(u), out);
    // The expected largest maximum, measured from the mean of the series, in the duration of
    // the selected series (which may be longer than the part a spectrum takes) and in the
    // duration asked for.
    static const char* const kDurations[2] = {"series duration", "chosen duration"};
    const FText<12> time_unit = CONVERT_UNIT_LABEL("(T)");
    // The two expected maxima are read as neighbours, so kSpecZlarg2 must follow directly after
    // kSpecZlarg1, in the same order as durations and kDurations.
    for (int j = 0; j < 2; ++j)
      fio::put(out, fio::Rec().X(5).A("Expected largest above mean, ").A(kDurations[j])
                        .F(durations[j], 10, 2).X(1).A(time_unit.trimmed()).A(" - ZLARG")
                        .I(j + 1, 1).A(" = ").E(par[kSpecZlarg1 - 1 + j], 10, 4).X(2).A(u)
                        .str());
  };
  const auto heading = [&](int32_t out) {
    fio::blank(out, 2);
    fio::put(out, "      FREQUENCY         SPECTRUM");
    // The unit label brings its own parentheses.
    fio::put(out, convert_unit_labels_in_line("        (rad/T)  ") + density);
    fio::put(out, std::string(32, '-'));
  };
  // k counts from 1, as in the table loops, hence the -1 on both arrays.
  const auto point = [&](int32_t k) {
    return fio::Rec().X(5).F(sp.frequencies[k - 1], 15, 4).F(sp.density[k - 1], 15, 4).str();
  };
  if (io.ifile == 1) {
    fio::blank(io.lpu);
    fio::put(io.lpu, "Spectrum parameters :");
    ECHO_REAL_PARAM("Standard deviation", "STADEV", par[kSpecStdDev - 1], 0, FCStr(u), io.lpu);
    ECHO_REAL_PARAM("Average period", "TAVER", par[kSpecTaver - 1], 0, "(T)", io.lpu);
    ECHO_REAL_PARAM("Zero crossing period", "TZ", par[kSpecTz - 1], 0, "(T)", io.lpu);
  } else if (io.ifile >= 2) {
    moments(io.lpu, false);
    parameters(io.lpu);
  }
  if (io.ifile >= 3 && tabulated > 0) {
    heading(io.lpu);
    for (int32_t k = 1; k <= tabulated; ++k) {
      // A new heading comes before points 56, 112 and so on.
      if (k % 56 == 0) heading(io.lpu);
      fio::put(io.lpu, point(k));
    }
  }
  const auto fail = [&](int32_t label) { traced_error_exit(true, "TSPRI3", label, io.lpu, ierr); };
  if (io.iresu >= 1) {
    moments(io.term, true);
    parameters(io.term);
  }
  if (io.iresu >= 4 && tabulated > 0) {
    for (int32_t p = 1; p <= 10; ++p) {
      // Pages overlap by one point: 40 tabulated points give 1..19, 19..37 and 37..40. Ten pages
      // reach point 181 at most. The first page is shown however short it is; a later one needs at
      // least three rows.
      const int32_t from = 18 * (p - 1) + 1, to = std::min(18 * p + 1, tabulated);
      if (from > tabulated || (p > 1 && to - from + 1 < 3)) break;
      heading(io.term);
      for (int32_t k = from; k <= to; ++k) fio::put(io.term, point(k));
      if (!pause(io)) return fail(100);
    }
  }
  if (plot & 1) {
    // The plot strings take five consecutive numbers from first_string on. The estimated largest
    // value is the one for the chosen duration, so it must stay paired with durations[1].
    const struct { const char* label; float value; const char* fmt; } strings[5] = {
        {"Std dev :", par[kSpecStdDev - 1], "G11.5"},
        {"Band wi.:", par[kSpecBandWidth - 1], "G11.5"},
        {"Tz      :", par[kSpecTz - 1], "G11.5"},
        {"Est.lrgst:", par[kSpecZlarg2 - 1], "G10.4"},
        {"duration :", durations[1], "G10.4"}};
    for (int k = 0; k < 5; ++k) {
      PITX03(first_string + k, FCStr(std::string_view(strings[k].label)), strings[k].value, " ",
             FCStr(std::string_view(strings[k].fmt)), "D", io.lpu, ierr);
      // The label tells which of the five strings failed, from 200 for the first to 204 for the
      // last.
      if (ierr < 0) return fail(200 + k);
    }
    ierr = 0;
    // The counts are set even for an empty table; the arrays are written only if there is
    // something in them and ifile is at least 1.
    PLSIPC(kXPoints, tabulated, io.lpu, ierr);
    if (ierr < 0) return fail(206);
    PLSIPC(kYPoints, tabulated, io.lpu, ierr);
    if (ierr < 0) return fail(207);
    if (io.ifile >= 1 && tabulated > 0) {
      PISTPL(sp.frequencies, sp.density, nullptr, nullptr, nullptr, nullptr, nullptr, io.lpu, ierr);
      if (ierr < 0) return fail(210);
    }
  }
  int32_t answer = 0;
  if (!ask_yes(io, "Plot ?", answer, ierr)) return fail(220);
  ierr = 0;
  // With no significant point there is no curve, so a yes is passed over without an error.
  if (answer != 1 || last == 0) return;
  // The same thinning as for the series, here over the significant points: last = 25000 plots
  // every third point, 8334 in all.
  const int32_t step = last / 10000 + 1;
  const int32_t m = (last + step - 1) / step;
  const auto fill = [&](float* x, float* y) {
    for (int32_t j = 0; j < m; ++j) {
      x[j] = sp.frequencies[j * step];
      y[j] = sp.density[j * step];
    }
  };
  plot_curve(mcm, m, fill, description, "Frequency (rad/s)", "Spectrum " + density, ps, io,
             "TSPRI3", ierr);
}

}  // namespace vork
