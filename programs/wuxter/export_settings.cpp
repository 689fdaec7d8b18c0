/*
 * Shows the export program's settings on the terminal and lets the user change them one at a time
 * through a menu. DEFSET prints the present values once and then loops over the menu. Each
 * question works on a local copy, so a failed question leaves the setting it was asked for
 * unchanged. A negative status ends the dialogue and goes back to the caller, and changes made
 * before it stay in the caller's ExportSettings and plot limit.
 */
#include "programs/wuxter/export_settings.h"

#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/wuxter/export_dialogue.h"

namespace vork {

namespace {

// The other value of a two-valued setting: the default offered when it is asked.
int32_t other(int32_t v, int32_t low) { return v == low ? low + 1 : low; }

// A two-valued setting (low or low + 1): its explanation, then the question with the other
// value as default.
int32_t toggle(ExportRun& ex, std::initializer_list<std::string> explanation,
               const std::string& question, int32_t low, int32_t& setting) {
  show_lines(0, 0, explanation);
  // With low = 1 a setting of 1 offers 2 and a setting of 2 offers 1, so accepting the default
  // switches the value.
  int32_t v = other(setting, low);
  const int32_t st = ask_export_integer(ex, question, low, low + 1, v);
  if (st == 0) setting = v;
  return st;
}

void show_values(int32_t term, float limit, const ExportSettings& s) {
  // Puts a blank line before each group, so every call below forms one separate paragraph on the
  // terminal.
  const auto block = [&](std::initializer_list<std::string> lines) {
    fio::blank(term);
    for (const std::string& l : lines) fio::put(term, l);
  };
  fio::Rec r;
  // Zero or a negative limit means that no series is held back from plotting, so no number is
  // shown for it.
  if (limit <= 0.0f) {
    block({" All specified time series are plotted"});
  } else {
    r.A(" Spes. series with (Max-Min) < ").F(limit, 7, 3).A(" are NOT plotted");
    block({r.str()});
  }
  r.clear().A(" Format type =").I(s.statistics_format, 2);
  block({r.str(), s.statistics_format == 1
                      ? " Statistics : Min., Max. and Standard deviation"
                      : " Statistics : Min., Max., Standard deviation, Skewness and Kurtosis"});
  r.clear().A(" Method for specifying time series =").I(s.specification, 2);
  block({r.str(), s.specification == 1 ? " Series specified by array numbers"
                                       : " Series specified by : Body number, Resp. and Channel"});
  fio::Rec a, b;
  a.A("  At start of series :").I(s.skip_start, 6);
  b.A("    At end of series :").I(s.skip_end, 6);
  block({" Number of samples to be ommitted", a.str(), b.str()});
  block({s.x_unit == 0 ? " Plots have \"Second\" as unit at X-axis"
                       : " Plots have \"Sample number\" as unit at X-axis"});
  block({" Extension of ASCII-file related to \"tda\" file", " 1 => .txt      2 => .tdi",
         s.extension == 1 ? " Present extension = .txt" : " Present extension = .tdi"});
}

}  // namespace

// The bounds built from n below need n to be at least 2, otherwise the range 0..n - 2 is empty.
// The values are printed ahead of the loop and are not repeated after a change.
int32_t DEFSET(ExportRun& ex, float& plot_limit, ExportSettings& s, int32_t n) {
  show_values(ex.term(), plot_limit, s);
  for (;;) {
    int32_t choice = -1;
    int32_t st = export_menu(ex, "DEFAULT SETTINGS - WUXTER",
                             {"Limit for plotting", "Format for printing statistics",
                              "Method for specifying series", "Number of points to be ommitted",
                              "Unit at X-axis", "Extension of ASCII file (tda)"},
                             tirs::kReturnExit, choice);
    if (st < 0 || choice == tirs::kReturnChoice) return st;
    switch (choice) {
      case 2:
        st = toggle(ex, {" Format type may be 1 or 2", " 1 : Min., Max. and Standard deviation",
                         " 2 :   + Skewness and Kurtosis"},
                    "Format of statistics", 1, s.statistics_format);
        break;
      case 3:
        st = toggle(ex, {" Method may be 1 or 2", " 1 : Series specified by array numbers",
                         " 2 : Series specified by : Body number, Resp. and Channel"},
                    "Method for specifying series", 1, s.specification);
        break;
      case 4: {
        int32_t v = s.skip_start;
        // The bound n - 2 leaves at least two samples of the series: with n = 100 at most 98 can
        // be skipped here.
        st = ask_export_integer(ex, "Samples to be skipped at start of series", 0, n - 2, v);
        if (st < 0) break;
        s.skip_start = v;
        // At the largest start skip only two samples are left, so the end skip can only be 0 and
        // its question is left out.
        if (v == n - 2) {
          s.skip_end = 0;
          break;
        }
        // The earlier end skip is cut to what the new start skip allows before it is offered as
        // default: with n = 100, a start skip of 60 and an earlier end skip of 50, the default and
        // the upper bound are both 38.
        int32_t e = std::min(s.skip_end, n - v - 2);
        st = ask_export_integer(ex, "Samples to be skipped at end of series", 0, n - v - 2, e);
        if (st == 0) s.skip_end = e;
        break;
      }
      case 5:
        st = toggle(ex, {" Unit at X-axis may be (sec) or (Sample number)", " 0 : Unit = Seconds",
                         " 1 : Unit = Sample number"},
                    "Unit at X-axis", 0, s.x_unit);
        break;
      case 6: {
        // The menu's item numbers are the stored values themselves, 1 for txt and 2 for tdi, so
        // the choice is copied without conversion once it is known to be one of them.
        int32_t v = other(s.extension, 1);
        st = export_menu(ex, "Extension of ASCII file related to \"tda\" file",
                         {"txt extension", "tdi extension"}, tirs::kNoExitOption, v);
        if (st == 0 && (v == 1 || v == 2)) s.extension = v;
        break;
      }
      // Takes menu item 1, the one item without a case of its own. The range reaches down to -1 so
      // that the user can switch the limit off again.
      default: {
        float v = plot_limit;
        st = ask_export_real(ex, "Limit for plotting (Max-Min)", -1.0f, 1000000.0f, v);
        if (st == 0) plot_limit = v;
        break;
      }
    }
    if (st < 0) return st;
  }
}

}  // namespace vork
