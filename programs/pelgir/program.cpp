#include "programs/pelgir/program.h"

#include <cstring>
#include <string>

#include "dialogue/tirs.h"
#include "frame/allocation.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/menu_program.h"
#include "frame/module_codes.h"
#include "frame/print_file.h"
#include "frame/startup.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/gpgs/gpgs.h"
#include "platform/process/runtime.h"
#include "programs/pelgir/body_data.h"
#include "programs/pelgir/body_menus.h"

namespace vork {

namespace {

using namespace pelgir;

constexpr int32_t kPlotUnitParam = 49;

enum MainItem : int32_t { kBodyItem = 1, kCouplingItem = 2, kEnvironmentItem = 3 };
constexpr int32_t kMainItems = 3;
const std::string kMainTexts[kMainItems] = {"Body data manipulation",
                                            "Not implemented - Coupling data manipulation",
                                            "Environment data manipulation"};

// The CPU-time account: body, coupling and environmental data manipulation, miscellaneous and
// total [s].
enum Account : int32_t { kBodyAccount, kCouplingAccount, kEnvironmentAccount, kAccounts };

class Program {
 public:
  Program(int32_t* iwa, int32_t nwiwa, ProgramRun& run) : nwiwa_(nwiwa), run_(run) {
    s_.iwa = iwa;
    s_.rwa = reinterpret_cast<float*>(iwa);
    s_.run = &run;
  }

  void run() {
    set_unit_names(FCStr("m"), FCStr("s"), FCStr("Mg"));
    if (!start_program_run(run_, kPelgir)) return;  // the version was printed
    // Its answers files build system files: one that no longer fits the dialogue must not
    // run on with its answers against other questions.
    tirs::end_answers_run_on_refusal(true);
    if (!traced_error_exit(run_.ierr != 0, "PELGIR", label_, lpu(), run_.ierr) &&
        plotting_parameters() && arrays())
      main_loop();
    exit_sequence();
  }

 private:
  int32_t lpu() const { return run_.lpu; }
  int32_t term() const { return run_.term_out; }
  bool batch() const { return BatchModeFlag(); }

  bool fail(int32_t label) {
    label_ = label;
    run_.ierr = -1;
    TRACE_ERROR_RETURN("PELGIR", label_, lpu(), run_.ierr);
    return false;
  }

  bool plotting_parameters() {
    label_ = 100;
    plot_unit_ = GET_INSTALL_PARAM(kPlotUnitParam);
    // A batch run keeps the defaults without asking.
    if (batch()) return true;
    show_plotting_defaults(term(), false, screen_device_, plot_device_, plot_file_.cs());
    int32_t deflt = 1, answer = 1, status = 0;
    YESNO(run_.ifile, run_.iresu, s_.pair, "Use default values ?", deflt, answer, status);
    if (status < 0) return fail(100);
    if (answer == 1) return true;
    // The stored name is the 16 characters typed, the rest blank.
    FText<16> name{plot_file_.cs()};
    ask_plotting_parameters(run_.ifile, run_.iresu, s_.pair, screen_device_, plot_device_,
                            name.s(), status);
    if (status < 0) return fail(100);
    plot_file_ = FText<23>{name.cs()};
    return true;
  }

  // The data base and the arrays of the whole run.
  bool arrays() {
    int32_t label = 150;
    if (open_body_store(s_, nwiwa_, run_.run_date, label, run_.ierr)) return true;
    return fail(label);
  }

  void main_loop() {
    for (;;) {
      label_ = 1000;
      int32_t choice = tirs::kTerminateChoice, status = 0;
      main_menu_choice(run_.ifile, run_.iresu, s_.pair, "PELGIR MAIN MENU", kMainTexts,
                       kMainItems, choice, status);
      if (status < 0) {
        fail(label_);
        return;
      }
      if (choice == tirs::kTerminateChoice) {
        if (plot_state_.screen_used) gpgs::close_device(screen_device_);
        if (plot_state_.plot_written) gpgs::close_device(plot_device_);
        return;
      }
      if (choice == kCouplingItem || choice < 1 || choice > kMainItems) continue;
      const float start = CPU_SECONDS_SINCE(0.0f);
      take_allocation_advice();  // only this item's
      int32_t ierr = 0;
      if (choice == kBodyItem) {
        label_ = 1000;
        plot_state_.screen = screen_device_;
        plot_state_.plotter = plot_device_;
        plot_state_.plot_file = plot_file_;
        plot_state_.plot_unit = plot_unit_;
        plot_state_.run_date = run_.run_date_text;
        INPBDY(s_, plot_state_, ierr);
        seconds_[kBodyAccount] += CPU_SECONDS_SINCE(0.0f) - start;
      } else {
        label_ = 3000;
        INPENV(s_, ierr);
        seconds_[kEnvironmentAccount] += CPU_SECONDS_SINCE(0.0f) - start;
      }
      if (ierr >= 0) continue;
      if (batch()) {
        fail(label_);
        return;
      }
      write_failed_item(term(), kMainTexts[choice - 1], run_.print_file_name.cs());
      if (!rt().stdin_is_terminal()) {
        // A run on an answers file has nobody to read the failure at the menu, and its next
        // answers were written for questions that now do not come: it ends here as a failed
        // run, its files as the item left them, so that a calling script does not take them
        // for complete.
        fio::blank(lpu());
        const std::string line = " *** AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED: " +
                                 kMainTexts[choice - 1];
        fio::put(lpu(), line);
        fio::put(term(), line);
        fail(label_);
        return;
      }
      run_.ierr = 0;
    }
  }

  void exit_sequence() {
    const float total = CPU_SECONDS_SINCE(run_.cpu_start);
    const float misc = total - seconds_[kBodyAccount] - seconds_[kCouplingAccount] -
                       seconds_[kEnvironmentAccount];
    const CpuLogRow rows[4] = {{"BODY DATA MANIPULATION          ", seconds_[kBodyAccount]},
                               {"COUPLING DATA MANIPULATION      ", seconds_[kCouplingAccount]},
                               {"ENVIRONMENTAL DATA MANIPULATION ", seconds_[kEnvironmentAccount]},
                               {"MISCELLANEOUS                   ", misc}};
    static constexpr CpuLogLayout kLayout{"CPU  TIME  LOG  SECONDS     P E L G I R", 39, 7,
                                          "TOTAL                           ", false};
    if (fio::is_connected(lpu())) {
      NEW_PAGE_CHECK(10);
      write_cpu_log(lpu(), kLayout, rows, 4, total);
    }
    if (!batch()) write_cpu_log(term(), kLayout, rows, 4, total);
    check_print_file(run_);
    MODULE_EXIT_BANNER(run_.module, run_.ibatch, term(), lpu(), run_.ierr);
    if (!batch()) write_print_file_name(run_);
    if (plot_state_.plot_written) {
      NEW_PAGE_CHECK(2);
      const std::string line = "     Your plot was written to file: " +
                               std::string(plot_file_.trimmed());
      fio::put(lpu(), line);
      fio::put(term(), line);
    }
  }

  int32_t nwiwa_;
  ProgramRun& run_;
  Session s_;
  int32_t label_ = 100;
  float seconds_[kAccounts] = {};
  int32_t screen_device_ = 72, plot_device_ = 90, plot_unit_ = 0;
  FText<23> plot_file_{"vork.plt"};
  PlotState plot_state_;
};

}  // namespace

void PELGIR(int32_t* iwa, int32_t nwiwa, ProgramRun& run) { Program(iwa, nwiwa, run).run(); }

}  // namespace vork
