/*
 * Drives one interactive or batch run: it starts the run, settles the plotting settings, repeats a
 * four-item menu until the terminate choice, and closes with a CPU-time log. ZOBANE wraps the
 * work-space pointers in a Driver, whose OutputRun is the state handed by reference to the menu
 * items. Item 1 has to succeed first: results_read then takes counts from the key array, and the
 * other items are refused until results_defined is set. Item 2 builds its channel context from
 * that same state. Failures in start-up, in the dialogue or of a batch item leave through
 * error_exit, which still writes the log.
 */
#include "programs/zobane/output_program.h"

#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/menu_program.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/gpgs/gpgs.h"
#include "platform/process/runtime.h"
#include "programs/zobane/analysis.h"
#include "programs/zobane/output_items.h"
#include "programs/zobane/output_state.h"
#include "programs/zobane/series/stored_data_listing.h"

namespace vork {

namespace {

constexpr int32_t kItem3UnitParam = 49;
constexpr int32_t kItems = 4;
// Position k is menu item k + 1. The switch in main_loop, the rules in allowed and the first four
// entries of log_ follow the same order, so an item that is added or moved has to change in all of
// them.
const std::string kItemTexts[kItems] = {
    "Define input and output files ", "List stored data              ",
    "Time series analysis          ", "Snap shot of bodies           "};

// Rows of the CPU-time log: one per item, miscellaneous, total.
enum LogRow : int32_t { kMiscRow = 4, kTotalRow = 5 };

// Build date of this program: year, month, day, hour, minute, second.
constexpr int32_t kBuildDate[6] = {2013, 5, 16, 11, 51, 0};

class Driver {
 public:
  Driver(int32_t* iwa, float* rwa, double* dwa, int32_t nwords, ProgramRun& run) : run_(run) {
    out_.iwa = iwa;
    out_.rwa = rwa;
    out_.dwa = dwa;
    out_.nwords = nwords;
    out_.run = &run;
  }

  void run() {
    if (!start_program_run(run_, kZobane)) return;  // the version was printed
    if (run_.ierr != 0) {
      error_exit();
      return;
    }
    out_.item3_unit = GET_INSTALL_PARAM(kItem3UnitParam);
    // The || stops at the first failure, so the menu is not entered when the plotting dialogue
    // failed. Both report a bool and leave the trace to error_exit.
    if (!plotting_parameters() || !main_loop()) {
      error_exit();
      return;
    }
    if (out_.screen_opened) gpgs::close_device(out_.screen_device);
    if (out_.plot_written) gpgs::close_device(out_.plot_device);
    // main_loop clears run_.ierr on each pass, so a failed export no longer shows there by now;
    // the separate ExportFailure state is what keeps it.
    if (rt().state<ExportFailure>().failed) {
      // The menu went on after the failed export; the run's end and status still tell of it.
      both_blank(1);
      both(" *** ERROR *** An export file of this run could not be written");
      run_.ierr = -1;
      TRACE_ERROR_RETURN("ZOBANE", 9900, lpu(), run_.ierr);
    }
    end_of_run();
  }

 private:
  int32_t lpu() const { return run_.lpu; }
  int32_t term() const { return run_.term_out; }
  bool batch() const { return run_.ibatch == 1; }

  // A negative status from either dialogue gives up; a positive one is cleared and the answers are
  // used.
  bool plotting_parameters() {
    show_plotting_defaults(term(), true, out_.screen_device, out_.plot_device,
                           out_.plot_file.cs());
    int32_t deflt = 1, answer = 1;
    YESNO(run_.ifile, run_.iresu, out_.pair, "Use default values ?", deflt, answer, run_.ierr);
    if (run_.ierr < 0) return false;
    run_.ierr = 0;
    if (answer == 1) return true;
    // The dialogue works on a 16-character copy of the name, which out_.plot_file takes over after
    // the status check. The two device numbers are passed directly and can change before it.
    FText<16> name{out_.plot_file.cs()};
    ask_plotting_parameters(run_.ifile, run_.iresu, out_.pair, out_.screen_device,
                            out_.plot_device, name.s(), run_.ierr);
    if (run_.ierr < 0) return false;
    run_.ierr = 0;
    out_.plot_file = FText<23>{name.cs()};
    return true;
  }

  // Both the print file and, interactively, the terminal.
  void both(const std::string& line) {
    fio::put(lpu(), line);
    if (!batch()) fio::put(term(), line);
  }
  void both_blank(int n) {
    fio::blank(lpu(), n);
    if (!batch()) fio::blank(term(), n);
  }

  // Suggests item 1 at the first menu and as long as no results are defined. After a static run it
  // offers 4, the one item besides 1 that allowed then accepts.
  int32_t default_choice(bool first) const {
    if (first || !out_.results_defined) return 1;
    return out_.time_domain ? -1 : 4;
  }

  // Items 2 and 3 need time-domain results, item 4 takes either kind. Item 1 stays open so that
  // other files can be read within the same run.
  bool allowed(int32_t item) const {
    if (item == 1) return true;
    if (item == 4) return out_.results_defined;
    return out_.results_defined && out_.time_domain;
  }

  // False ends the run through the error exit.
  bool main_loop() {
    bool first = true;
    for (;;) {
      run_.ierr = 0;
      int32_t choice = default_choice(first);
      first = false;
      main_menu_choice(run_.ifile, run_.iresu, out_.pair, "ZOBANE main menu    ", kItemTexts,
                       kItems, choice, run_.ierr);
      if (run_.ierr < 0) return false;
      if (choice == tirs::kTerminateChoice) return true;
      // Out-of-range numbers must be dropped before choice - 1 is used as an index into log_ and
      // kItemTexts.
      if (choice < 1 || choice > kItems) continue;
      if (!allowed(choice)) {
        fio::blank(lpu(), 2);
        const char* lines[3] = {" *** ERROR ***", "     The INPUT and OUTPUT files must be successfully",
                                "     defined before this comand"};
        for (const char* l : lines) fio::put(lpu(), l);
        if (batch()) return false;
        fio::blank(term(), 2);
        for (const char* l : lines) fio::put(term(), l);
        continue;
      }
      // Trace label for error_exit: a batch failure in item 3 is traced with 3000. Before the
      // first accepted item the label is still 100.
      label_ = 1000 * choice;
      const float start = CPU_SECONDS_SINCE(0.0f);
      // A repeated item 1 starts from a zeroed work space. results_defined is dropped before
      // INIOUT runs, so if that call fails, items 2 to 4 stay locked instead of working on
      // half-read arrays.
      if (choice == 1 && out_.results_defined) {
        std::memset(out_.iwa, 0, sizeof(int32_t) * static_cast<std::size_t>(out_.nwords));
        out_.results_defined = false;
        both_blank(2);
        both(" *** WARNING ***");
        both("     All previous read data is now overwritten");
        both_blank(2);
      }
      int32_t ierr = 0;
      switch (choice) {
        case 1: INIOUT(out_, ierr); break;
        case 2: list_stored_data(out_, ierr); break;
        case 3: ANALYS(out_, ierr); break;
        default: SNAPSH(out_, ierr); break;
      }
      // Added before the status is looked at, so the time of a failed item counts too, and += sums
      // repeated calls of the same item.
      log_[choice - 1] += CPU_SECONDS_SINCE(0.0f) - start;
      if (ierr < 0) {
        // In an interactive run this value lasts until the top of the loop resets it, so a failed
        // item does not by itself make the whole run fail.
        run_.ierr = ierr;
        if (batch()) return false;
        fio::blank(term());
        fio::put(term(), " *** ERROR *** during execution of command :");
        fio::put(term(), " *** " + kItemTexts[choice - 1] + " ***");
        fio::blank(term());
        fio::put(term(), "     For further information confer PRINT FILE : ");
        fio::put(term(), "     " + std::string(run_.print_file_name.cs().str()));
        continue;
      }
      if (choice == 1) results_read();
    }
  }

  // After a successful item 1: this program's identification in the key data, the unit names
  // of the results and the counts the later items use.
  void results_read() {
    out_.results_defined = true;
    // Word numbers in the key array are 1-based, hence the - 1 in the indices here.
    int32_t* ikey = out_.arrays().ints(kKeyArray);
    for (int k = 0; k < 3; ++k) ikey[kZobaneVersion - 1 + k] = run_.version[k];
    for (int k = 0; k < 6; ++k) ikey[kZobaneLinkDate - 1 + k] = kBuildDate[k];
    std::string units[3];
    for (int k = 0; k < 3; ++k) {
      FText<4> t;
      UNPACK_TEXT_WORDS(t.s(), &ikey[kUnitNameWords[k] - 1], 1);
      units[k] = std::string(t.cs().str());
    }
    set_unit_names(FCStr(units[0]), FCStr(units[1]), FCStr(units[2]));
    out_.bodies = ikey[kNbdy - 1];
    out_.body_record_words = ikey[kNikbdy - 1];
    out_.wave_directions = ikey[kMaxWaveDirections - 1];
    // The count is 0 for a static run or when the calculation array is absent; present is asked
    // first so that ints is not used on a missing array.
    out_.response_slots =
        out_.time_domain && out_.arrays().present(kCalcIntArray)
            ? CalcIntParams<const int32_t>(out_.arrays().ints(kCalcIntArray))[kNresp]
            : 0;
  }

  void error_exit() {
    run_.ierr = -1;
    TRACE_ERROR_RETURN("ZOBANE", label_, lpu(), run_.ierr);
    end_of_run();
  }

  // Reached from both the normal and the error path. Miscellaneous is what the items leave over:
  // with a total of 12 s and items of 3, 1, 5 and 0 s it is 3 s, which takes in start-up and the
  // menu dialogue.
  void end_of_run() {
    log_[kTotalRow] = CPU_SECONDS_SINCE(run_.cpu_start);
    log_[kMiscRow] = log_[kTotalRow] - log_[0] - log_[1] - log_[2] - log_[3];
    const CpuLogRow rows[5] = {{"Define input and output files         ", log_[0]},
                               {"List stored data                      ", log_[1]},
                               {"Processing time series                ", log_[2]},
                               {"Generating of snapshots               ", log_[3]},
                               {"Miscellaneous                         ", log_[kMiscRow]}};
    static constexpr CpuLogLayout kLayout{"CPU  time  log  seconds     Z O B A N E", 45, 7,
                                          "Total                                 ", true};
    if (run_.ifile >= 2) {
      NEW_PAGE_CHECK(14);
      write_cpu_log(lpu(), kLayout, rows, 5, log_[kTotalRow]);
    }
    if (!batch()) write_cpu_log(term(), kLayout, rows, 5, log_[kTotalRow]);
    check_print_file(run_);
    if (run_.ifile >= 2) MODULE_EXIT_BANNER(run_.module, run_.ibatch, term(), lpu(), run_.ierr);
    if (!batch()) write_print_file_name(run_);
    if (out_.plot_written) {
      const std::string line =
          "     Your plot was written to file: " + std::string(out_.plot_file.trimmed());
      if (run_.ifile >= 2) {
        fio::blank(lpu());
        fio::put(lpu(), line);
        fio::blank(lpu());
      }
      fio::blank(term());
      fio::put(term(), line);
      fio::blank(term());
    }
  }

  ProgramRun& run_;
  OutputRun out_;
  int32_t label_ = 100;
  float log_[8] = {};
};

}  // namespace

void ZOBANE(int32_t* iwa, float* rwa, double* dwa, int32_t nwords, ProgramRun& run) {
  Driver(iwa, rwa, dwa, nwords, run).run();
}

// Hands on pointers into the work space beside the counts, so a context must be built anew after
// item 1 has run again. Other arrays may come through as null, but the key array is read right
// here and has to be present.
ChannelContext channel_context(const OutputRun& out) {
  const auto ints = [&](int32_t n) -> const int32_t* { return out.arrays().ints_or_null(n); };
  const int32_t* ikey = ints(kKeyArray);
  ChannelContext ctx;
  ctx.ikey = ikey;
  ctx.body_record_words = out.body_record_words;
  ctx.bodies = ints(kIkbdy);
  ctx.coupling_record_words = ikey[kNikcpl - 1];
  ctx.couplings = ints(kKcpl);
  ctx.directions = out.wave_directions;
  ctx.direction_table = out.arrays().reals_or_null(kHeadingWindowListArray);
  ctx.dp = ints(kKdyn);
  ctx.xy_motion = out.xy_motion;
  return ctx;
}

// Depends on time-domain results: the stored-channel and channel-code arrays get their slots in
// the pregenerated-data step of item 1, which a static run skips.
void list_stored_data(OutputRun& out, int32_t& ierr) {
  const ChannelContext ctx = channel_context(out);
  const WorkspaceArrays a = out.arrays();
  ProgramRun& run = *out.run;
  const TestPrintSelection tp{run.nrpri, run.name_views(), run.levels};
  LISTOR(out.response_slots, out.bodies, a.ints(kStoredChannelArray), a.ints(kChannelCodeArray),
         ctx, run.ifile, run.iresu, out.pair, run.term_out, tp, run.lpu, ierr);
}

}  // namespace vork
