#include "programs/ruvota/time_domain_program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "environment/wind.h"
#include "forces/module/force_module.h"
#include "frame/allocation.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/initial_condition.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/simulation_records.h"
#include "frame/startup.h"
#include "frame/system_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/run_parameter_file.h"
#include "programs/ruvota/simulation_parameters.h"
#include "programs/ruvota/time_loop.h"
#include "programs/ruvota/waves/simulation_initialisation.h"
#include "qob/database.h"
#include "sysfil/environment_readers.h"
#include "sysfil/upward_calls.h"

namespace vork {

namespace {

// Numbered arrays of the data base (IPDMS has one slot per array).
constexpr int32_t kArrayNumbers = 1000;

// Key-data words the program reads or writes besides those of frame/system_records.h.
constexpr int32_t kRuvotaBuildWord = 171;   // build date and time of this program, 6 words
constexpr int32_t kRuvotaVersionWord = 189;  // its version numbers, 3 words
constexpr int32_t kCoupledAnalysisWord = 223;  // non-zero: prepared for coupled analysis
// Word 5 of a wind-condition record (array 69): the wind type.

// The build stamp the key data records: day, month, two-digit year, hour, minute, second.
constexpr int32_t kBuildStamp[6] = {16, 5, 13, 11, 51, 0};

// The menu items.
enum Item : int32_t {
  kNoItem = 0,
  kReadInitialCondition = 1,
  kSetParameters = 2,
  kInitialize = 3,
  kSimulate = 4,
};
constexpr int32_t kItemCount = 4;
constexpr int32_t kItemTextLength = 30;
const char* const kItemTexts[kItemCount] = {"Read initial condition file", "Set simulation parameters",
                                            "Initialize simulation", "Time domain simulation"};

// What the menu cycle does after an item.
enum class Next { kMenu, kErrorExit, kExit };

class Driver {
 public:
  Driver(int32_t* iwa, float* rwa, double* dwa, int32_t nwork, ProgramRun& run)
      : iwa_(iwa), rwa_(rwa), nwork_(nwork), run_(run), ipdms_(kArrayNumbers, 0) {
    (void)dwa;
  }

  void run() {
    if (!start_program_run(run_, kRuvota)) return;
    if (run_.ierr != 0) {
      label_ = 100;
      error_exit();
    } else {
      menu_cycles();
    }
    finish_initialisation_files();
    exit_sequence();
  }

 private:
  int32_t lpu() const { return run_.lpu; }
  int32_t term() const { return run_.term_out; }
  bool batch() const { return run_.ibatch == 1; }

  std::string item_text(int32_t item) const {
    std::string t(kItemTexts[item - 1]);
    t.resize(kItemTextLength, ' ');
    return t;
  }

  int32_t* key() { return iwa_ + (ipdms_[kKeyArray - 1] - 1); }
  int32_t key_word(int32_t w) { return key()[w - 1]; }
  int32_t* ints(int32_t array) { return iwa_ + (ipdms_[array - 1] - 1); }
  float* reals(int32_t array) { return rwa_ + (ipdms_[array - 1] - 1); }

  // ---- The menu -------------------------------------------------------------------------------

  void menu_cycles() {
    int32_t item = kNoItem;
    for (;;) {
      run_.ierr = 0;
      std::string texts[kItemCount];
      FCStr options[kItemCount];
      for (int32_t k = 0; k < kItemCount; ++k) {
        texts[k] = item_text(k + 1);
        options[k] = FCStr(texts[k]);
      }
      FText<16> title("RUVOTA main menu");
      int32_t pair[2] = {0, 0};
      item = item <= kInitialize ? lastit_ + 1 : tirs::kTerminateChoice;
      MENU(run_.ifile, run_.iresu, pair, title.s(), kItemCount, options, tirs::kTerminateExit,
           item, run_.ierr);
      if (run_.ierr < 0) {
        label_ = 1000;
        return error_exit();
      }
      if (item == tirs::kTerminateChoice) return;
      if (item < kReadInitialCondition || item > kSimulate) continue;
      const float start = CPU_SECONDS_SINCE(0.0f);
      if (batch()) write_status_line(item_text(item));
      if (item != kReadInitialCondition && lastit_ != item - 1) {
        if (refuse_order()) return error_exit();
        continue;
      }
      Next next = Next::kMenu;
      switch (item) {
        case kReadInitialCondition: next = read_initial_condition(start); break;
        case kSetParameters: next = set_parameters(start); break;
        case kInitialize: next = initialize(start); break;
        case kSimulate: next = simulate(start); break;
      }
      // Each item's records are on the disk when the next begins; a print file that cannot be
      // written ends the run, with the reason on the terminal.
      if (!check_print_file(run_)) return error_exit();
      if (next == Next::kErrorExit) return error_exit();
      if (next == Next::kExit) return;
    }
  }

  // "@STATUS", one blank, the text in double quotes, two integers (I10, one blank, I10); out at
  // once, for the process that watches the run.
  void write_status_line(const std::string& text) {
    fio::Rec r;
    r.A("@STATUS \"").A(text).A("\"").I(0, 10).X(1).I(0, 10);
    fio::put(term(), r);
    fio::flush(term());
  }

  // The phase rule's refusal; true when it ends the run (batch).
  bool refuse_order() {
    const auto block = [](int32_t unit) {
      fio::blank(unit);
      fio::put(unit, "*** ERROR ***");
      fio::put(unit, "The menu must be given in the specified order");
      fio::blank(unit);
    };
    block(lpu());
    if (batch()) {
      label_ = 1010;
      return true;
    }
    block(term());
    return false;
  }

  // The command-error block of an interactive item that failed.
  void command_error(int32_t item) {
    fio::blank(term());
    fio::put(term(), " *** ERROR *** during execution of command :");
    fio::put(term(), " *** " + item_text(item) + " ***");
    fio::blank(term());
    fio::put(term(), "     For further information confer PRINT FILE : " +
                         std::string(run_.print_file_name.trimmed()));
    put_allocation_advice(term());
  }

  // A failed item: the command-error block when interactive, then the error exit.
  Next item_failed(int32_t item, int32_t label) {
    label_ = label;
    if (!batch()) command_error(item);
    return Next::kErrorExit;
  }

  // ---- Item 1 -----------------------------------------------------------------------------------

  Next read_initial_condition(float start) {
    label_ = 1000;
    if (lastit_ != 0) {
      // The wind field of the previous system goes with it.
      if (wind_started_) {
        wind_started_ = false;
        TERMINATE_WIND(run_.ierr);
        if (run_.ierr < 0) return Next::kErrorExit;
      }
      clear_words(iwa_, nwork_);
      std::fill(ipdms_.begin(), ipdms_.end(), 0);
      lastit_ = 0;
      coupled_ = 0;
      const auto warning = [](int32_t unit) {
        fio::blank(unit);
        fio::put(unit, "*** WARNING ***");
        fio::put(unit, "All previous read data is now overwritten");
      };
      warning(lpu());
      if (run_.ibatch == 0) warning(term());
    }
    char ident[23];
    REAINI(run_.sysid.cs(), run_.iniid.cs(), iwa_, ipdms_.data(), nwork_, run_.name_mode, 0, 0,
           FStr(ident, 23), run_.ifile, run_.iresu, run_.ibatch, term(), lpu(), run_.ierr);
    if (run_.ierr != 0) return Next::kErrorExit;
    if (!same_system()) return Next::kErrorExit;
    stamp_key_data();
    cpu_[kCpuReadInitialCondition] += CPU_SECONDS_SINCE(start);
    lastit_ = kReadInitialCondition;

    // An unattended run takes its answers from the run-parameter file.
    if (BatchFromDefaults()) {
      ALLOCATE_RUNPAR(key_word(kNbdy), run_.ierr);
      if (run_.ierr != 0) {
        label_ = 1100;
        return Next::kErrorExit;
      }
      READRUNPAR2(run_.batch_text2.cs(), GET_INSTALL_PARAM(kInputFileParam), lpu(), run_.ierr);
      if (run_.ierr != 0) {
        label_ = 1200;
        return Next::kErrorExit;
      }
    }
    if (field_wind_selected()) {
      // The wind module is let go at the end of the run, also after a start that failed.
      wind_started_ = true;
      const int32_t iwind = key_word(kIwista);
      INIWIN(iwind, wind_type(iwind), ints(kIwinpa), key_word(kWindRecordReals), reals(kRwinpa),
             lpu(), run_.ierr);
      if (run_.ierr < 0) {
        label_ = 1500;
        return Next::kErrorExit;
      }
    }
    if (key_word(kIcusta) > 0) {
      INICM(iwa_, rwa_, ipdms_.data(), key(), key_word(kIcusta), lpu(), run_.ierr);
      // The run cannot go on without its current: the item fails.
      if (run_.ierr < 0) return item_failed(kReadInitialCondition, 1300);
    }
    run_.ierr = 0;
    hla_export();
    coupled_ = key_word(kCoupledAnalysisWord);
    return Next::kMenu;
  }

  // A file whose system description file carries another system identifier under the
  // default-name rule is refused: its pregenerated files would be named for this run's system.
  bool same_system() {
    if (ipdms_[kFileNameArray - 1] <= 0 ||
        DMS_INQUIRE(iwa_, kFileNameArray, kInquireElements) < kSystemFileNameWord + 14)
      return true;
    char recorded[kRunRecordNameChars];
    UNPACK_TEXT_WORDS(FStr(recorded, kRunRecordNameChars),
                      ints(kFileNameArray) + (kSystemFileNameWord - 1), 15);
    std::string other;
    if (!recorded_for_other_system(FCStr(recorded, kRunRecordNameChars), run_.sysid.cs(), other))
      return true;
    const auto refusal = [&](int32_t unit) {
      fio::blank(unit);
      fio::put(unit, " *** ERROR *** THE INITIAL CONDITION FILE IS OF SYSTEM " + other +
                         ", READ FROM " + std::string(FCStr(recorded, 60).trimmed()));
      fio::put(unit, "     THIS RUN HAS THE SYSTEM IDENTIFIER " +
                         std::string(run_.sysid.trimmed()));
    };
    refusal(lpu());
    if (run_.ibatch == 0) refusal(term());
    label_ = 1050;
    run_.ierr = -1;
    return false;
  }

  // The unit names the labels use, and this run's date, build stamp and version in the key data.
  void stamp_key_data() {
    KeyData<int32_t> k(key());
    char names[3][4];
    UNPACK_TEXT_WORDS(FStr(names[0], 4), k.at(kLenuni), 1);
    UNPACK_TEXT_WORDS(FStr(names[1], 4), k.at(kTimuni), 1);
    UNPACK_TEXT_WORDS(FStr(names[2], 4), k.at(kMasuni), 1);
    set_unit_names(FCStr(names[0], 4), FCStr(names[1], 4), FCStr(names[2], 4));
    std::copy(run_.run_date, run_.run_date + kRunDateWords, k.at(kRuvotaDate));
    std::copy(kBuildStamp, kBuildStamp + 6, k.at(kRuvotaBuildWord));
    std::copy(run_.version, run_.version + 3, k.at(kRuvotaVersionWord));
  }

  int32_t wind_type(int32_t iwind) {
    return ints(kIwinpa)[(iwind - 1) * kWindConditionWords + (kWindType - 1)];
  }
  bool field_wind_selected() {
    const int32_t iwind = key_word(kIwista);
    return iwind > 0 && iwind <= key_word(kNwista) && ipdms_[kIwinpa - 1] > 0 &&
           wind_type(iwind) >= kFirstFieldWind;
  }

  // HLA_EXPORT beginning "OFF" or "off" (after leading blanks) keeps the federate switched off.
  void hla_export() {
    FText<80> value;
    int32_t length = 0;
    GET_ENV_VALUE("HLA_EXPORT", value.s(), length);
    if (length > 0 && hla_export_switches_off(value.cs())) key()[kHlaFlag - 1] = 0;
  }

  // ---- Items 2 to 4 -------------------------------------------------------------------------------

  Next set_parameters(float start) {
    DEFDYN(iwa_, ipdms_.data(), key(), run_.ifile, run_.iresu, run_.ibatch, term(), lpu(),
           run_.ierr);
    cpu_[kCpuDefineParameters] += CPU_SECONDS_SINCE(start);
    if (run_.ierr < 0) return item_failed(kSetParameters, 2000);
    lastit_ = kSetParameters;
    return Next::kMenu;
  }

  Next initialize(float start) {
    int32_t tsf_key[kTsfKeyLength] = {};
    begin_initialisation_files();
    SIMINI(iwa_, ipdms_.data(), tsf_key, run_.sysid.cs(), run_.iniid.cs(), run_.name_mode,
           run_.ifile, run_.iresu, run_.ibatch, term(), lpu(), run_.ierr);
    cpu_[kCpuInitialize] += CPU_SECONDS_SINCE(start);
    if (run_.ierr < 0) {
      abandon_initialisation_files();
      return item_failed(kInitialize, 3000);
    }
    lastit_ = kInitialize;
    // The model and the simulation go to the pregenerated data file; the work space is emptied
    // until item 4 takes them back. Both files keep their temporary names until the simulation
    // has stored its first steps (or the run ends here, finish_initialisation_files).
    label_ = 3000;
    WRIPRE(iwa_, lpu(), run_.ierr);
    if (run_.ierr != 0) {
      abandon_initialisation_files();
      return Next::kErrorExit;
    }
    // The whole work space, the store's control words with it, is emptied at once: deleting the
    // arrays one by one first (and zeroing each) was work the clearing undid.
    clear_words(iwa_, nwork_);
    NS_FREE_ALL();
    return Next::kMenu;
  }

  Next simulate(float start) {
    if (coupled_ > 0) {
      if (batch()) return Next::kExit;
      const std::string border = "     !" + std::string(61, '-') + "!";
      fio::blank(term(), 2);
      fio::put(term(), border);
      fio::put(term(), "     !  WARNING: Specified option is illegal when VORK is applied  !");
      fio::put(term(), "     !           in combination with GANTOR for coupled analysis.  !");
      fio::put(term(), border);
      return Next::kMenu;
    }
    ADM_TIMINT(iwa_, nwork_, ipdms_.data(), run_.ifile, run_.iresu, run_.ibatch, term(), lpu(),
               warning_, run_.ierr);
    cpu_[kCpuSimulation] += CPU_SECONDS_SINCE(start);
    if (run_.ierr < 0) {
      label_ = 4000;
      return Next::kErrorExit;
    }
    lastit_ = kSimulate;
    return Next::kMenu;
  }

  // ---- The end of the run ---------------------------------------------------------------------

  // The pair of an initialisation still under its temporary names: a run that ends well after
  // "Initialize simulation" without a simulation keeps it under its names; after a failure no
  // simulation has stored a step in it, and the earlier pair stays.
  void finish_initialisation_files() {
    if (!initialisation_files_pending()) return;
    if (run_.ierr == 0 && lastit_ == kInitialize) {
      commit_initialisation_files(lpu(), run_.ierr);
      if (run_.ierr == 0) return;
      label_ = 3000;
      error_exit();
    }
    abandon_initialisation_files();
  }

  void error_exit() {
    run_.ierr = -1;
    fio::blank(term());
    fio::put(term(), " *** ERROR *** during RUVOTA simulation");
    fio::blank(term());
    fio::put(term(), "     For further information confer PRINT FILE : " +
                         std::string(run_.print_file_name.trimmed()));
    put_allocation_advice(term());
    TRACE_ERROR_RETURN("RUVOTA", label_, lpu(), run_.ierr);
  }

  void exit_sequence() {
    cpu_[kCpuTotal] = CPU_SECONDS_SINCE(run_.cpu_start);
    cpu_[kCpuMiscellaneous] = cpu_[kCpuTotal] - cpu_[kCpuReadInitialCondition] -
                              cpu_[kCpuDefineParameters] - cpu_[kCpuInitialize] -
                              cpu_[kCpuSimulation];
    if (wind_started_) {
      wind_started_ = false;
      int32_t status = 0;
      TERMINATE_WIND(status);
      if (status < 0) {
        label_ = 8510;
        error_exit();
      }
    }
    write_ruvota_cpu_log(cpu_, lpu());
    if (run_.ibatch == 0) write_ruvota_cpu_log(cpu_, term());
    const int32_t status = run_.ierr != 0 || warning_ <= 0 ? run_.ierr : warning_;
    MODULE_EXIT_BANNER(kRuvota, run_.ibatch, term(), lpu(), status);
    if (batch()) {
      write_status_line(run_.ierr != 0     ? "FINISHED - ERROR TERMINATION"
                        : warning_ > 0 ? "FINISHED - WARNING"
                                       : "FINISHED - OK");
    }
    if (run_.ibatch == 0) write_print_file_name(run_);
    run_.ierr = status;
  }

  int32_t* iwa_;
  float* rwa_;
  int32_t nwork_;
  ProgramRun& run_;
  std::vector<int32_t> ipdms_;
  RuvotaCpuLog cpu_;
  int32_t lastit_ = 0;
  int32_t coupled_ = 0;
  int32_t warning_ = 0;
  int32_t label_ = 1000;
  bool wind_started_ = false;
};

}  // namespace

// Each part to a millisecond: a short run's whole time loop takes a tenth of a second or less.
void write_ruvota_cpu_log(const RuvotaCpuLog& log, int32_t unit) {
  const std::string rule(48, '-');
  const auto row = [&](const char* text, RuvotaCpuRow r) {
    fio::Rec rec;
    rec.X(5).A(text).F(log[r], 10, 3);
    fio::put(unit, rec);
  };
  fio::blank(unit, 2);
  fio::put(unit, "     CPU  TIME  LOG  SECONDS     R U V O T A");
  fio::put(unit, "     " + rule);
  row("READ INITIAL CONDITION FILE           ", kCpuReadInitialCondition);
  row("DEFINE PARAMETERS IN DYNAMIC ANALYSIS ", kCpuDefineParameters);
  row("INITIALIZE FOR TIME DOMAIN SIMULATION ", kCpuInitialize);
  row("TIME DOMAIN SIMULATION                ", kCpuSimulation);
  row("MISCELLANEOUS                         ", kCpuMiscellaneous);
  fio::put(unit, "     " + rule);
  row("TOTAL                                 ", kCpuTotal);
  fio::put(unit, "     " + std::string(48, '='));
  fio::blank(unit);
}

bool recorded_for_other_system(FCStr recorded_name, FCStr sysid, std::string& recorded_id) {
  recorded_id.clear();
  const std::string_view own = sysid.trimmed();
  if (own.empty()) return false;
  std::string_view name = recorded_name.trimmed();
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  constexpr std::string_view kCode = "sys-", kExtension = ".dat";
  if (name.size() <= kCode.size() + kExtension.size() || name.substr(0, 4) != kCode ||
      name.substr(name.size() - 4) != kExtension)
    return false;
  const std::string_view id = name.substr(4, name.size() - 8);
  if (id == own) return false;
  recorded_id = std::string(id);
  return true;
}

bool hla_export_switches_off(FCStr value) {
  const std::string_view v = value.view();
  const std::size_t lead = v.find_first_not_of(' ');
  if (lead == std::string_view::npos) return false;
  const std::string_view word = v.substr(lead, 3);
  return word == "OFF" || word == "off";
}

void RUVOTA(int32_t* iwa, float* rwa, double* dwa, int32_t nwork, ProgramRun& run) {
  Driver(iwa, rwa, dwa, nwork, run).run();
}

}  // namespace vork
