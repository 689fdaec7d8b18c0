/*
 * Runs one session of the series export: it prepares the work space and the directory of stored
 * series, then serves a menu until the user ends it or a step fails. A choice that works on series
 * goes through specification to one_series, which reads a series whole into tser_ and passes
 * samples i1_ to i2_ to the statistics, the plots or a file writer. Export files grow under
 * temporary names and get their own in finish_export, after the last series. Failures travel up as
 * false to run, where error_exit reports them with label_ and failed_export_.
 */
#include "programs/wuxter/export_program.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/menu_program.h"
#include "frame/module_codes.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/temporary_file.h"
#include "platform/gpgs/gpgs.h"
#include "programs/wuxter/direct_access_writer.h"
#include "programs/wuxter/export_dialogue.h"
#include "programs/wuxter/export_settings.h"
#include "programs/wuxter/matlab_writer.h"
#include "programs/wuxter/series_directory.h"
#include "programs/wuxter/series_plots.h"
#include "programs/wuxter/series_specification.h"
#include "programs/wuxter/series_statistics.h"
#include "programs/wuxter/stored_series_fetch.h"
#include "programs/zobane/series/stored_data_listing.h"

namespace vork {

namespace {

// The values are the menu's answers, and they index kItemTexts from 1. The introduction prints 6
// to 8 as plain text, so a renumbering has to change it too. The exports stay last and together:
// they are recognised by item >= kMatlabItem.
enum MenuItem : int32_t {
  kInfoItem = 1,
  kSettingsItem = 2,
  kStatisticsItem = 3,
  kPlotItem = 4,
  kStatisticsPlotItem = 5,
  kMatlabItem = 6,
  kSeparateFilesItem = 7,
  kDirectAccessItem = 8,
};
constexpr int32_t kItems = 8;
const std::string kItemTexts[kItems] = {"Time series info",
                                        "List/modify default settings",
                                        " Statistics of series",
                                        " Plot of series",
                                        " Statistics and plot of series",
                                        "EXPORT to one MATLAB \"m\"-file",
                                        "EXPORT to separate ASCII files + \"m\"-file",
                                        "EXPORT to DIRECT ACCESS file"};
// The MATLAB script and the information file share unit 23. They can, since one menu choice writes
// only one of them and finish_export closes it before the menu returns.
constexpr int32_t kScriptUnit = kInfoFileUnit;
constexpr int32_t kSeriesFileUnit = kInfoFileUnit + 1;

std::string without_blanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// The width is a minimum, not a limit: 7 gives 007, while 1000 keeps its four digits.
std::string three_digits(int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}

// Holds what lasts from one menu choice to the next: settings, plot device, file counter and the
// directory. The state of a single export lives in specification instead, so that each export
// starts fresh.
class Driver {
 public:
  explicit Driver(ProgramRun& run) : run_(run) { ex_.run = &run; }

  // The steps build on each other: the work space is set in ex_ before INIWUX gets it, the step
  // range is known before tser_ is sized, and LISTOR2 has run on the directory before the
  // specification reader is made from it.
  void run() {
    if (!start_program_run(run_, kWuxter)) {
      version_only_ = true;
      return;
    }
    if (run_.ierr != 0) return error_exit();
    ident_ = "WUXTER - BRENTALO " + run_.run_date_text.cs().str() + " " + run_.sysid.cs().str() +
             " " + run_.iniid.cs().str();
    SET_TIRS_SWITCH(tirs::kResultSwitch, 0);
    if (!allocate_work_space("WUXTER", kExportWorkSpaceWords, work_space_)) return error_exit();
    ex_.iwa = work_space_.data();
    // Integers and reals share the same words, so a place must be read as the kind that was stored
    // there. Both pointers are good only while work_space_ keeps its block.
    ex_.rwa = reinterpret_cast<float*>(work_space_.data());
    ex_.nwords = work_space_.size();
    label_ = 200;
    int32_t ierr = 0;
    INIWUX(run_.sysid.cs(), run_.iniid.cs(), run_.name_mode, ex_, ierr);
    if (ierr != 0) {
      for (const char* l : {"**********************", " No time series found",
                            "**********************"})
        fio::put(term(), l);
      return error_exit();
    }
    label_ = 300;
    const int32_t* ikey = ex_.ints(kKeyArray);
    std::string units[3];
    for (int32_t k = 0; k < 3; ++k) {
      char t[8];
      // Two words give eight characters without a closing zero, hence the explicit length in the
      // next line. kUnitNameWords counts from 1.
      UNPACK_TEXT_WORDS(FStr(t, 8), ikey + (kUnitNameWords[k] - 1), 2);
      units[k] = std::string(t, 8);
    }
    set_unit_names(FCStr(units[0]), FCStr(units[1]), FCStr(units[2]));
    stored_step_range(ex_, k0_, n_steps_);
    // Called before the step count is tested, so that the report is also made for a run that has
    // no step to read.
    report_early_end(ex_.ints(kCalcIntArray), term());
    report_early_end(ex_.ints(kCalcIntArray), lpu());
    // This test has to precede the assign below: a negative count cast to size_t would ask for an
    // enormous vector.
    if (n_steps_ < 1) {
      fio::put(term(), "*** ERROR ***");
      // A run that ended before its first step has no series to read.
      fio::put(term(), k0_ >= 1 ? "The time domain simulation computed no step"
                                : "Allocation of TSER failed");
      return error_exit();
    }
    // Room for every stored step. The skips only move a window inside it, so new settings need no
    // new allocation.
    tser_.assign(static_cast<std::size_t>(n_steps_), 0.0f);
    recompute_range();
    label_ = 400;
    int32_t ns = 0;
    CNTSER(ns, ikey[kNbdy - 1], ex_.ints(kCalcIntArray)[kNresp - 1], ex_.ints(kStoredChannelArray));
    int32_t listed = 0;
    LISTOR2(dir_, listed, ns, ex_, ierr);
    if (ierr != 0) return error_exit();
    spec_ = std::make_unique<SeriesSpecification>(ex_, dir_);
    introduction(ns);
    if (!main_menu()) return error_exit();
    if (!check_print_file(run_)) return error_exit();
    fio::put(term(), "Time series info has been written");
    fio::put(term(), " to file: " + std::string(run_.print_file_name.cs().trimmed()));
    close_print_file();
  }

  bool version_only() const { return version_only_; }

 private:
  int32_t term() const { return run_.term_out; }
  int32_t lpu() const { return run_.lpu; }

  // i1_ and i2_ number the stored steps from 1, both ends included. With 1000 steps, 100 skipped
  // at the start and 50 at the end, i1_ = 101, i2_ = 950 and n_ = 850. The results are kept, so
  // this must run again after any change of the skips.
  void recompute_range() {
    i1_ = settings_.skip_start + 1;
    i2_ = n_steps_ - settings_.skip_end;
    n_ = i2_ - i1_ + 1;
  }

  void introduction(int32_t ns) {
    fio::put(term(), "WUXTER reads time series from");
    fio::put(term(), " VORK \"qob\" and \"ffi\" files");
    fio::blank(term());
    fio::Rec r;
    r.A(" Time series 1 to").I(ns, 7).A(" can be selected.");
    fio::put(term(), r);
    fio::blank(term());
    for (const char* l :
         {"  EXPORT OF TIME SERIES", "--------------------------", "  ASCII - file (MATLAB)",
          " 6 : All data to one MATLAB \"m\"-file", " 7 : \"m\"-file + individual ASCII files",
          "     (favourable for longer series)", " 8 : DIRECT ACCESS",
          "     ASCII info. file (*.tdi / *.txt)", "   + Direct access file (*.tda)"})
      fio::put(term(), l);
  }

  // True when the user ends the program, false on a failure. The default answer follows the work:
  // statistics after the series info or the settings, the end of the program after a choice that
  // worked on series.
  bool main_menu() {
    int32_t deflt = kStatisticsItem;
    for (;;) {
      spec_->clear_flags();
      int32_t choice = deflt, ierr = 0;
      label_ = 500;
      main_menu_choice(run_.ifile, run_.iresu, ex_.pair, "WUXTER main menu", kItemTexts, kItems,
                       choice, ierr);
      if (ierr < 0) return false;
      if (choice == tirs::kTerminateChoice) return true;
      // An answer outside 1 to 8 falls back to the series info, which writes no export file.
      if (choice < 1 || choice > kItems) choice = kInfoItem;
      label_ = 1000 * choice;
      if (choice == kInfoItem) {
        if (!list_stored(ierr)) return false;
        deflt = kStatisticsItem;
        continue;
      }
      if (choice == kSettingsItem) {
        const int32_t before = n_;
        if (DEFSET(ex_, plot_limit_, settings_, n_steps_) < 0) return false;
        recompute_range();
        // Forgetting the length makes the record length notice appear again even if a later change
        // restores it: after 850, 800 and 850 samples the next direct-access export shows it once
        // more.
        if (n_ != before) notice_shown_for_ = -1;
        x_label_ = settings_.x_unit == 0 ? "Time (s)" : "Sample number";
        deflt = kStatisticsItem;
        continue;
      }
      if (!specification(choice)) return false;
      deflt = tirs::kTerminateChoice;
    }
  }

  bool list_stored(int32_t& ierr) {
    const ChannelContext ctx = ex_.channel_context();
    const int32_t h = ex_.ints(kCalcIntArray)[kNresp - 1];
    LISTOR(h, ex_.ints(kKeyArray)[kNbdy - 1], ex_.ints(kStoredChannelArray),
           ex_.ints(kChannelCodeArray), ctx, run_.ifile,
           run_.iresu, ex_.pair, term(), ex_.test_print(), lpu(), ierr);
    // A positive status passes as success here, whereas run stops on any status of LISTOR2 other
    // than 0.
    return ierr >= 0;
  }

  // The name dialogue of items 6 to 8; the answer without blanks and with its extension.
  bool file_dialogue(int32_t item) {
    for (const char* l : {"=============================================",
                          "ANGULAR motions will be converted to DEGREES!",
                          "=============================================", ""})
      fio::put(term(), l);
    fio::put(term(), " File name WITHOUT extension shall be given.");
    // Counts dialogues, not files: when a name cannot be opened and is asked for again, the
    // proposal moves from m001 to m002. Items 6 to 8 share the count.
    ++file_counter_;
    FText<60> answer;
    std::string question;
    if (item == kDirectAccessItem) {
      answer = FText<60>{FCStr(without_blanks("s_" + run_.sysid.cs().str() + "_" +
                                             three_digits(file_counter_)))};
      question = "Direct access file :";
    } else {
      answer = FText<60>{FCStr("m" + three_digits(file_counter_))};
      question = "MATLAB \".m\" file :";
    }
    if (ask_export_text(ex_, question, answer.s()) < 0) return false;
    // Blanks inside the answer go as well as those at its end: "my run" becomes myrun.m.
    const std::string base = without_blanks(answer.cs().str());
    file_name_ = base + (item == kDirectAccessItem ? (settings_.extension == 1 ? ".txt" : ".tdi")
                                                   : ".m");
    if (item == kDirectAccessItem && notice_shown_for_ != n_) {
      notice_shown_for_ = n_;
      for (const char* l : {"In FORTRAN, the unformatted Direct Access file",
                            "should be opened with the command:", "",
                            "  OPEN(UNIT=IFILE,ACCESS='DIRECT',RECL=LREC)",
                            "At HP UNIX, the record length, LREC,",
                            "shall be specified in number of BYTES.",
                            "At Windows NT/2000, LREC is specified in number of WORDS."})
        fio::put(term(), l);
      fio::Rec r;
      // The same n_ goes to WRIDA with factor 1, so the figure shown is the record length used:
      // 850 samples make records of 850 words, which is 3400 bytes.
      r.A("In this case, LREC = ").I(n_, 10).A(" WORDS.");
      fio::put(term(), r);
    }
    return true;
  }

  // Opens the script or information file on unit 23, repeating the name dialogue on failure.
  bool open_export_file(int32_t item) {
    for (;;) {
      fio::OpenSpec spec;
      spec.status = fio::Status::Unknown;
      // Written under its temporary name: the name takes it only whole.
      if (fio::open_temporary(kScriptUnit, file_name_, spec) == fio::kOk) return true;
      fio::put(term(), " *** ERROR *** The file " + file_name_ + " could not be opened");
      // In batch there is nobody to give another name, so the first failure ends the export
      // instead of repeating the question.
      if (GET_TIRS_SWITCH(tirs::kBatch) != 0) return false;
      if (!file_dialogue(item)) return false;
    }
  }

  // Carries out one menu choice over all the series the user specifies. A false return ends the
  // whole program through main_menu, not just this choice.
  bool specification(int32_t item) {
    const bool exporting = item >= kMatlabItem;
    // Tested before a name is asked for. The result is true although nothing is exported, so the
    // menu comes back and the skips can be changed.
    if (item == kDirectAccessItem && n_ < kDirectAccessMinSamples) {
      fio::Rec r;
      r.A(" *** ERROR *** A direct access export needs at least").I(kDirectAccessMinSamples, 2)
          .A(" samples per series; the skips leave").I(n_, 7);
      fio::put(term(), r);
      fio::put(lpu(), r);
      return true;
    }
    if (exporting && !file_dialogue(item)) return false;
    // The first series opens the file, not this method, so a specification that yields no series
    // creates none.
    bool file_open = false;
    int32_t written = 0, lines_shown = 0;
    DirectAccessExport da;
    bool first_series = true;
    spec_->start(settings_.specification);
    // Starts from the limit in force; the plots are tested against this copy as next() leaves it.
    float limit_copy = plot_limit_;
    std::vector<int32_t> list;
    int32_t status = 0;
    while (spec_->next(plot_limit_, limit_copy, list, status)) {
      bool line_start = true;
      for (int32_t s : list) {
        if (!one_series(item, s, line_start, limit_copy, file_open, first_series, da, written,
                        lines_shown))
          return false;
        line_start = false;
      }
    }
    // The loop ends both when the specification is complete and when it fails; only the status
    // tells the two apart, and finish_export must not name files after a failure.
    if (status < 0) return false;
    return finish_export(item, file_open, written, da);
  }

  // Closes an export file whose every write had to reach the disk, and gives it its name; a
  // file that is cut (a full disk, a file-size limit) never takes it: the temporary goes, the
  // file of that name stays as it was, the system's reason goes to the terminal and the print
  // file, and the export fails.
  bool close_export_file(int32_t unit, const std::string& name) {
    std::string reason;
    // With true the file is to take its name; the calls with false elsewhere drop the temporary.
    if (fio::close_temporary(unit, true, reason)) return true;
    const std::string line = " *** ERROR *** The file " + name + " could not be written (" +
                             reason + "); the file of that name is left as it was";
    fio::put(term(), line);
    fio::put(lpu(), line);
    failed_export_ = true;
    return false;
  }

  // Reads series s, counted from 1 in the directory, and uses it as the item asks. The reading
  // comes before any file is opened, so an export whose first series cannot be read has created
  // nothing. line_start marks the first series of a specification line, which brings the headings
  // and the device question.
  bool one_series(int32_t item, int32_t s, bool line_start, float limit_copy, bool& file_open,
                  bool& first_series, DirectAccessExport& da, int32_t& written,
                  int32_t& lines_shown) {
    const int32_t body = dir_.ibnu[s - 1], iresp = dir_.iresp[s - 1], ichan = dir_.ichan[s - 1];
    float dt = 0.0f;
    int32_t ierr = 0;
    label_ = 1000 * item + 100;
    // Only the last decimal digit of the identity goes to the reading (123 gives 3); the file
    // writers get the whole number.
    ANALYS2(ex_, tser_.data(), n_steps_, body, iresp, ichan, dir_.ident[s - 1] % 10, dt, ierr);
    if (ierr < 0) return false;
    // Sample i of tser_ is step k0_ + i - 1, and step 1 lies at time 0. With k0_ = 1, dt = 0.5,
    // i1_ = 101 and i2_ = 950 the window runs from 50 to 474.5.
    const float start = static_cast<float>(k0_ + i1_ - 2) * dt;
    const float end = static_cast<float>(k0_ + i2_ - 2) * dt;
    const std::string name = without_blanks(dir_.chanam[s - 1]);
    const float* x = tser_.data() + (i1_ - 1);
    float mean = 0, sd = 0, skew = 0, kurt = 0, max = 0, min = 0;
    int32_t imax = 0, imin = 0;
    const bool stats = item == kStatisticsItem || item == kStatisticsPlotItem;
    const bool plots = item == kPlotItem || item == kStatisticsPlotItem;
    // A plot needs these too: the minimum and maximum decide whether the series is skipped, and
    // its title shows them.
    if (stats || plots) {
      EXPSTA(x, n_, mean, sd, skew, kurt);
      EXPMMS(n_, x, mean, sd, max, min, imax, imin);
    }
    if (stats) statistics_line(item, s, line_start, min, max, mean, sd, skew, kurt, name);
    if (plots && !plot_series(line_start, s, body, iresp, ichan, limit_copy, min, max, mean, sd,
                              name, dt))
      return false;
    if (item >= kMatlabItem) {
      if (!file_open) {
        if (!open_export_file(item)) return false;
        file_open = true;
      }
      const std::string chanam = dir_.chanam[s - 1];
      if (item == kDirectAccessItem) {
        WRIDA(kInfoFileUnit, FCStr(file_name_), run_.run_date_text.cs(), da, run_.sysid.cs(),
              run_.iniid.cs(), lpu(), 1, body, iresp, ichan, dir_.ident[s - 1], FCStr(chanam),
              n_, dt, start, end, x, ierr);
        if (ierr < 0) {
          for (const char* l : {"*************************************",
                                " ERROR in writing direct access file",
                                "*************************************"})
            fio::put(term(), l);
          // A failed export leaves nothing that looks like a result.
          std::string unused;
          // WRIDA can fail before its own two files are open, or after dropping one itself, so
          // each unit is tested first.
          for (int32_t unit : {kInfoFileUnit, kSeriesFileUnit, kSumsFileUnit})
            if (fio::is_connected(unit)) fio::close_temporary(unit, false, unused);
          failed_export_ = true;
          return false;
        }
      } else {
        // The first argument is 2 for the single "m"-file (item 6) and 1 for separate files (item
        // 7).
        const int32_t st = WRIMAM(8 - item, run_.run_date_text.cs(), first_series, kScriptUnit,
                                  run_.sysid.cs(), run_.iniid.cs(), n_, dt, start, end, body,
                                  iresp, ichan, dir_.ident[s - 1], FCStr(chanam), x, term());
        if (st < 0) {
          fio::put(lpu(), " *** ERROR *** The series file " + matlab_series_name(body, iresp, ichan) +
                              " could not be written");
          // The script would load a file that is not there: it goes too.
          std::string unused;
          fio::close_temporary(kScriptUnit, false, unused);
          failed_export_ = true;
          return false;
        }
      }
      ++written;
      // The heading opens each specification line and each new screen. After 20 series lines
      // CONTINUE is called before the next one is shown; the count runs on across specification
      // lines.
      if (line_start || lines_shown == 20) {
        if (lines_shown == 20) {
          int32_t ps = 0;
          CONTINUE(run_.ifile, run_.iresu, ex_.pair, 1, ps);
          if (ps < 0) return false;
          lines_shown = 0;
        }
        fio::put(term(), " Specified time series :");
      }
      fio::Rec r;
      r.A(" Series").I(s, 5).A(" with IBDY =").I(body, 3).A("  IRESP =").I(iresp, 3)
          .A("  ICHANN =").I(ichan, 4);
      fio::put(term(), r);
      ++lines_shown;
    }
    return true;
  }

  // Every row goes to the print file. The terminal gets rows and column heads only for item 3;
  // with item 5 it shows just the point range, since plot_series prints its own line there.
  void statistics_line(int32_t item, int32_t s, bool line_start, float min, float max, float mean,
                       float sd, float skew, float kurt, const std::string& name) {
    const bool to_term = item == kStatisticsItem;
    if (line_start) {
      fio::Rec h;
      h.A("Statistics of series. Point").I(i1_, 7).A(" to").I(i2_, 7);
      for (int32_t u : {term(), lpu()}) {
        fio::blank(u, 2);
        fio::put(u, h);
      }
      const bool f1 = settings_.statistics_format == 1;
      const std::string head =
          f1 ? " Iarr    Minimum    Maximum      Mean        Std.dev      Name"
             : " Iarr    Minimum    Maximum      Mean       Std.dev    Skewness   Kurtosis    Name";
      const std::string rule = f1 ? "-----  ---------- ----------- ----------- ------------"
                                  : "------  --------- ----------- ----------- ---------- "
                                    "----------- ---------- --------";
      for (int32_t u : {lpu(), term()}) {
        if (u == term() && !to_term) continue;
        fio::blank(u);
        fio::put(u, head);
        fio::put(u, rule);
      }
    }
    // Format 1 makes a row of at most 5 + 4 x 12 + 1 + 20 = 74 characters; the other, with
    // skewness and kurtosis, reaches 5 + 6 x 11 + 1 + 20 = 92. The heads above are spaced to
    // match, so widths change together.
    fio::Rec r;
    r.I(s, 5);
    if (settings_.statistics_format == 1) {
      for (float v : {min, max, mean, sd}) r.X(1).E(v, 11, 4);
    } else {
      for (float v : {min, max, mean, sd, skew, kurt}) r.E(v, 11, 4);
    }
    r.X(1).A(name.substr(0, 20));
    fio::put(lpu(), r);
    if (to_term) fio::put(term(), r);
  }

  // The name of a channel on its plot's Y axis, its explanation and unit: its words with single
  // blanks between them.
  static std::string axis_name(std::string channel) {
    // The squeezing works within the string's own storage and reports the new length in nout; the
    // resize then cuts what is left behind it.
    int32_t n = static_cast<int32_t>(channel.size()), nout = 0;
    SQUEEZE_BLANKS(FStr(channel), n, nout);
    channel.resize(static_cast<std::size_t>(nout));
    return channel;
  }

  // A series skipped for its small range also returns true, so the rest of the list goes on; false
  // ends the program.
  bool plot_series(bool line_start, int32_t s, int32_t body, int32_t iresp, int32_t ichan,
                   float limit_copy, float min, float max, float mean, float sd,
                   const std::string& name, float dt) {
    if (line_start) {
      // A screen left open by an earlier specification line is closed before the device is asked
      // for again.
      if (plot_.device != -1 && plot_.device != gpgs::kPlotter && plot_.screen_open) {
        gpgs::close_device(plot_.device);
        plot_.screen_open = false;
      }
      int32_t device = gpgs::kPortraitScreen;
      if (ask_export_integer(ex_, "Plotting device", 1, 100, device) < 0) return false;
      plot_.device = device;
      if (device == gpgs::kPortraitScreen) {
        const int32_t opts[10] = {0, 0, 80, 122, 6, 64, 10, 0, 1, 16};
        gpgs::device_options(opts, 10);
        gpgs::open_device(device);
        plot_.screen_open = true;
      }
    }
    fio::Rec r;
    // The limit itself is still plotted, and a limit of 0 skips nothing, as the range is never
    // negative.
    if (max - min < limit_copy) {
      r.A(" Arr").I(s, 5).A(" skipped.  Min.=").E(min, 13, 5).A("  Max.=").E(max, 13, 5);
      fio::put(term(), r);
      r.clear().A("   Limit for plotting =").E(limit_copy, 13, 5);
      fio::put(term(), r);
      return true;
    }
    r.A(" Arr").I(s, 5).A("   Min.=").E(min, 13, 5).A("  Max.=").E(max, 13, 5).A("  Std.=")
        .E(sd, 13, 5);
    fio::put(term(), r);
    fio::Rec t1, t2;
    t1.A("Arr").I(s, 5).A(" Body").I(body, 3).A(" Resp").I(iresp, 4).A(" Ch.").I(ichan, 5)
        .A(" : ").A(name);
    t2.A("Min=").E(min, 11, 5).A(" Max=").E(max, 11, 5).A(" Std=").E(sd, 11, 5).A(" Av=")
        .E(mean, 11, 5);
    // Three panels of equal length cover the window, overlapping where n_ is no multiple of 3. For
    // n_ = 100 and i1_ = 1, l is 34 and the panels run 1 to 34, 34 to 67 and 67 to 100; for n_ =
    // 99 they meet without overlap.
    const int32_t l = (n_ + 2) / 3;
    const int32_t starts[3] = {i1_, i1_ + (n_ + 1) / 3, i1_ + n_ - l};
    SeriesPanel panels[3];
    for (int32_t k = 0; k < 3; ++k) {
      // starts counts from 1 within tser_, not within the window, hence the - 1. The panels hold
      // pointers, so they must be plotted before the next series overwrites tser_.
      panels[k].values = tser_.data() + (starts[k] - 1);
      panels[k].first = starts[k];
      panels[k].count = l;
      panels[k].min = min;
      panels[k].max = max;
      panels[k].y_label = axis_name(dir_.explanation[s - 1] + " " + dir_.unit[s - 1]);
    }
    std::string title1 = t1.str(), title2 = t2.str();
    // Both titles get a fixed width: shorter ones are filled with blanks, longer ones cut.
    title1.resize(70, ' ');
    title2.resize(80, ' ');
    // The time passed is that of the first value in tser_, not of the window; the panels carry
    // their own first sample number.
    if (!PLOSER(plot_, panels, 3, FCStr(title1), FCStr(title2), FCStr(ident_), FCStr(x_label_),
                settings_.x_unit, dt, static_cast<float>(k0_ - 1) * dt, term())) {
      fio::put(lpu(), " *** ERROR *** A plot page could not be written; the plots end here");
      return false;
    }
    return true;
  }

  // Writes the closing lines while the units are still open, then has each file take its name.
  // Items below 6 have no file and leave at once.
  bool finish_export(int32_t item, bool file_open, int32_t written,
                     const DirectAccessExport& da) {
    if (item < kMatlabItem) return true;
    fio::Rec r;
    if (written > 0) {
      if (item == kDirectAccessItem) {
        if (!write_export_ends(kInfoFileUnit, da)) failed_export_ = true;
      } else {
        fio::put(kScriptUnit, "clear array");
        fio::put(kScriptUnit, r.clear().A("% Number of series :").I(written, 5));
      }
    }
    if (!file_open) return true;
    if (item == kDirectAccessItem) {
      // The series file and its sums first: the information file that describes them names
      // the series file only once both are whole; when one fails, the files after it do not
      // take their names.
      const struct {
        int32_t unit;
        std::string name;
      } files[] = {{kSeriesFileUnit, direct_access_name(FCStr(file_name_))},
                   {kSumsFileUnit, series_sums_name(FCStr(file_name_))},
                   {kScriptUnit, file_name_}};
      for (std::size_t k = 0; k < std::size(files); ++k) {
        if (close_export_file(files[k].unit, files[k].name)) continue;
        std::string unused;
        // A file earlier in the list keeps the name it has taken. If the sums file fails, the new
        // data can stand beside an older information file, and the export identifiers then show
        // that the two differ.
        for (std::size_t j = k + 1; j < std::size(files); ++j)
          fio::close_temporary(files[j].unit, false, unused);
        return false;
      }
      fio::put(term(), r.clear().A("Info. about: Info_arr + Time_arr + ").I(written, 5)
                           .A(" series has been written to file:"));
      fio::put(term(), "     " + file_name_);
      fio::put(term(), "Extension of direct access file = \"tda\"");
    } else {
      if (!close_export_file(kScriptUnit, file_name_)) return false;
      fio::put(term(), r.clear().A("Info. about ").I(written, 5)
                           .A(" series has been written to file:"));
      fio::put(term(), "     " + file_name_);
    }
    return true;
  }

  // A print file named "-" is not closed here.
  void close_print_file() {
    if (run_.print_file_name.cs().trimmed() != "-") fio::close(lpu());
  }

  // The end of a run that failed. failed_export_ chooses the message: the export file that got
  // nothing, or the print file that holds the series info.
  void error_exit() {
    run_.ierr = -1;
    TRACE_ERROR_RETURN("WUXTER", label_, lpu(), run_.ierr);
    if (failed_export_) {
      // The export failed and its files are gone: say so instead of naming them.
      fio::put(term(), "The export failed; nothing has been written to");
      fio::put(term(), " file: " + file_name_);
    } else {
      fio::put(term(), "Time series info has been written");
      fio::put(term(), " to file: " + std::string(run_.print_file_name.cs().trimmed()));
    }
    check_print_file(run_);
    // Set again after check_print_file, so that the caller finds -1 whatever that call left in
    // run_.
    run_.ierr = -1;
    close_print_file();
  }

  ProgramRun& run_;
  ExportRun ex_;
  WorkspaceBlock work_space_;
  SeriesDirectory dir_;
  std::unique_ptr<SeriesSpecification> spec_;
  ExportSettings settings_;
  ExportPlotState plot_;
  float plot_limit_ = 0.1f;
  // Holds one series at a time; each call of one_series overwrites it.
  std::vector<float> tser_;
  std::string ident_, x_label_ = "Time (s)", file_name_;
  int32_t k0_ = 1, n_steps_ = 0, i1_ = 1, i2_ = 0, n_ = 0;
  // notice_shown_for_ is the n_ the record length notice was last shown for, -1 when it is due
  // again.
  int32_t file_counter_ = 0, notice_shown_for_ = -1;
  // The stage reported by the error trace: 100 to 500 for the start and the menu, 1000 times the
  // item once one is chosen, 100 more while a series is handled. A failure at 8100 thus lies in a
  // series of the direct-access export.
  int32_t label_ = 100;
  bool version_only_ = false, failed_export_ = false;
};

}  // namespace

// run carries the outcome back to the caller: ierr is -1 after a failure, and ibatch becomes 3
// when start_program_run left nothing more to do.
void WUXTER(ProgramRun& run) {
  Driver d(run);
  d.run();
  if (d.version_only()) run.ibatch = 3;
}

}  // namespace vork
