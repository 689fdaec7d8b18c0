// The static program's driver and main menu.
#include "lines/element_initialisation.h"
#include "programs/keplan/static_program.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cosim/bridge_bindings.h"
#include "cosim/visualisation_federate.h"
#include "dialogue/tirs.h"
#include "dynamics/batch_commands.h"
#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"
#include "environment/wind.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "core/unit_labels.h"
#include "frame/defaults.h"
#include "frame/exit_banner.h"
#include "frame/initial_condition.h"
#include "frame/menu_program.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/gpgs/gpgs.h"
#include "programs/keplan/batch_commands_reader.h"
#include "programs/keplan/initial_condition_writer.h"
#include "programs/keplan/static_condition_print.h"
#include "programs/keplan/static_forces.h"
#include "programs/keplan/static_result_file.h"
#include "programs/keplan/system_modification.h"
#include "programs/keplan/visualisation_log.h"
#include "qob/database.h"
#include "sysfil/environment_readers.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/system_arrays.h"
#include "sysfil/system_reader.h"
#include "sysfil/upward_calls.h"
#include "windturbine/bem_store.h"
#include "windturbine/turbine_setup.h"

namespace vork {

namespace {

constexpr int32_t kArrayNumbers = 1000;  // numbered arrays of the data base

// The size of a file on disk, 0 when it cannot be found.
std::uintmax_t file_bytes(const std::string& name) {
  std::error_code ec;
  const std::uintmax_t n = std::filesystem::file_size(name, ec);
  return ec ? 0 : n;
}

// The first error line that the print file `name` got from byte `from` on, the line after it
// when it goes on with the message (five blanks, then text), and the line that says where the
// input was when one follows within the message (a card's line and file). A routine's trace
// line counts only when the print file has no other error line.
std::vector<std::string> first_error_lines(const std::string& name, std::uintmax_t from) {
  std::vector<std::string> out;
  std::ifstream in(name, std::ios::binary);
  if (!in || !in.seekg(static_cast<std::streamoff>(from))) return out;
  std::string line, first_trace;
  int32_t after = -1;  // lines read after the error line
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (after < 0) {
      const std::size_t star = line.find("***");
      if (star == std::string::npos || star > 2 || line.find("ERROR") == std::string::npos)
        continue;
      if (line.find("ERROR RETURN FROM ROUTINE") != std::string::npos) {
        if (first_trace.empty()) first_trace = line;
        continue;
      }
      out.push_back(line);
      after = 0;
      continue;
    }
    if (++after > 6 || line.rfind(" *** ERROR RETURN", 0) == 0) break;
    if (line.rfind("     LINE ", 0) == 0 || line.rfind("     AFTER LINE ", 0) == 0) {
      out.push_back(line);
      break;
    }
    if (after == 1 && line.size() > 5 && line.rfind("     ", 0) == 0 && line[5] != ' ')
      out.push_back(line);
  }
  if (out.empty() && !first_trace.empty()) out.push_back(first_trace);
  return out;
}

// Working arrays the driver releases from: everything of the force calculation.
constexpr int32_t kFirstWorkingArray = 661;

// Namespace of the file names the system description gives (256 characters).
constexpr int32_t kTurbineFileNames = 27;

// The read state of the run.
enum ReadState : int32_t {
  kPreviousFailed = -1,  // refused until a system or initial condition is read again
  kNotRead = 0,
  kSystemRead = 1,
};

// The coupled-analysis flag: as read from the initial condition file, then prepared by item 4.
constexpr int32_t kCoupledPrepared = 2;

enum MenuItem : int32_t {
  kItemReadSystem = 1,
  kItemReadInitialCondition = 2,
  kItemModifySystem = 3,
  kItemPrintStaticCondition = 4,
  kItemEquilibrium = 5,
  kItemEigenvalues = 6,
  kItemMooringOptimisation = 7,
  kItemWriteInitialCondition = 8,
  kItemWriteVisualisation = 9,
};
constexpr int32_t kMenuItems = 9;

constexpr const char* kMenuTexts[kMenuItems] = {
    "Read system description file", "Read initial condition file", "Modify/present system",
    "Print static condition",       "Equilibrium calculation",     "Eigen value calculation",
    "Mooring system optimization",  "Write initial condition file",
    "Write file for visualization"};

// The main-menu item of each batch command code (0: the run ends).
constexpr int32_t batch_item(int32_t code) {
  switch (code) {
    case kBatchReadSys: return kItemReadSystem;
    case kBatchReadIni: return kItemReadInitialCondition;
    case kBatchModifyEnv:
    case kBatchModIniPos:
    case kBatchModifyDof:
    case kBatchModActDp:
    case kBatchModifyCpl: return kItemModifySystem;
    case kBatchPrintRes: return kItemPrintStaticCondition;
    case kBatchCalcEq: return kItemEquilibrium;
    case kBatchCalcEig: return kItemEigenvalues;
    case kBatchWriteIni: return kItemWriteInitialCondition;
    case kBatchWriteVis: return kItemWriteVisualisation;
    default: return tirs::kTerminateChoice;
  }
}

// The static program links the bridge, whose logging ambassador writes the visualisation log.
bool visualisation_available() { return HLA_VISUALIZATION_AVAILABLE(); }

// What the driver does after an item.
enum class Flow { kMenu, kExit };

class StaticProgram {
 public:
  StaticProgram(int32_t* iwa, float* rwa, double* dwa, int32_t nwiwa, ProgramRun& run)
      : iwa_(iwa), rwa_(rwa), dwa_(dwa), nwiwa_(nwiwa), run_(run), ipdms_(kArrayNumbers, 0) {}

  void run() {
    if (!start_program_run(run_, kStaticModule)) return;  // the version was printed
    {
      int32_t status = 0;
      const TestPrintScope driver_trace("KEPLAN",
                                        IPRINT(run_.nrpri, run_.name_views(), run_.levels,
                                               "KEPLAN", lpu(), status),
                                        lpu());
      if (start()) main_loop();
      exit_sequence();
    }
    banner();
  }

 private:
  // ---- Work-space views --------------------------------------------------------------------

  int32_t slot(int32_t n) const { return std::max(ipdms_[n - 1], 1); }
  int32_t* ints(int32_t n) const { return iwa_ + (slot(n) - 1); }
  float* reals(int32_t n) const { return rwa_ + (slot(n) - 1); }
  double* doubles(int32_t n) const { return dwa_ + (slot(n) - 1); }
  bool has(int32_t n) const { return ipdms_[n - 1] > 0; }
  KeyData<int32_t> key() const { return KeyData<int32_t>(ints(kKeyArray)); }
  int32_t key_word(int32_t w) const { return has(kKeyArray) ? ints(kKeyArray)[w - 1] : 0; }

  bool batch() const { return BatchModeFlag(); }
  int32_t lpu() const { return run_.lpu; }
  int32_t term() const { return run_.term_out; }
  TestPrintTable test_print() { return TestPrintTable{run_.nrpri, run_.name_views(), run_.levels}; }

  // A line on the print file and, in an interactive run, on the terminal.
  void both(const std::string& line) const {
    fio::put(lpu(), line);
    if (!batch()) fio::put(term(), line);
  }
  void both_blank(int32_t n) const {
    fio::blank(lpu(), n);
    if (!batch()) fio::blank(term(), n);
  }

  // ---- Start-up ----------------------------------------------------------------------------

  // What follows INIMOD: the run defaults and the plotting parameters. A failure takes the
  // exit sequence at once.
  bool start() {
    if (traced_error_exit(run_.ierr != 0, "KEPLAN", label_, lpu(), run_.ierr)) return false;
    plot_unit_ = GET_INSTALL_PARAM(kStaticPlotUnitParam);
    if (!plotting_parameters()) return false;
    read_state_ = kNotRead;
    line_count_ = 0;
    batch_command_block().system_read = false;
    previous_ok_ = true;
    return true;
  }

  bool plotting_parameters() {
    if (batch()) return true;
    show_plotting_defaults(term(), true, screen_device_, plot_device_, plot_file_.cs());
    int32_t deflt = 0, answer = 0;
    YESNO(run_.ifile, run_.iresu, dialogue_.pair, "Use default values ?", deflt, answer,
          run_.ierr);
    if (traced_error_exit(run_.ierr < 0, "KEPLAN", label_, lpu(), run_.ierr)) return false;
    if (answer == 1) return true;
    ask_plotting_parameters(run_.ifile, run_.iresu, dialogue_.pair, screen_device_, plot_device_,
                            plot_file_.s(), run_.ierr);
    return !traced_error_exit(run_.ierr < 0, "KEPLAN", label_, lpu(), run_.ierr);
  }

  // ---- Main loop ---------------------------------------------------------------------------

  void main_loop() {
    for (;;) {
      int32_t choice = -1;
      if (batch()) {
        int32_t unit = 0;
        int32_t status = 0;
        const bool failure_pending = !previous_ok_;
        fio::flush(lpu());
        command_start_ = file_bytes(print_file());
        failure_told_ = false;
        READSTATICPAR(run_.batch_text1.cs(), line_count_, previous_ok_, unit, lpu(), status);
        // A failure reported to the controlling process is behind the run, which goes on.
        if (failure_pending && previous_ok_) run_.ierr = 0;
        if (status != 0) {
          run_.ierr = -1;
          TRACE_ERROR_RETURN("KEPLAN", label_, lpu(), run_.ierr);
          tell_batch_failure();
          return;
        }
        choice = batch_item(batch_command_block().command);
        if (choice == tirs::kTerminateChoice && run_.ierr >= 0) close_static_result_file();
      } else {
        std::string texts[kMenuItems];
        for (int32_t k = 0; k < kMenuItems; ++k) {
          texts[k] = kMenuTexts[k];
          if (k + 1 == kItemWriteVisualisation && !visualisation_available())
            texts[k] += " (Inactive)";
        }
        main_menu_choice(run_.ifile, run_.iresu, dialogue_.pair, "KEPLAN main menu", texts,
                         kMenuItems, choice, run_.ierr);
        if (traced_error_exit(run_.ierr < 0, "KEPLAN", label_, lpu(), run_.ierr)) return;
      }
      if (choice == tirs::kTerminateChoice) return;
      if (choice < 1 || choice > kMenuItems) choice = kItemReadSystem;
      if (batch()) batch_command_block().eigen_analysis_failed = false;
      const Flow flow = run_item(choice);
      if (batch()) after_batch_command();
      if (flow == Flow::kExit) return;
    }
  }

  // What a batch command leaves: the print and result files on disk (a run killed later keeps
  // them), and a note of an analysis that ended without its result, for the end of the run.
  void after_batch_command() {
    const BatchCommandBlock& b = batch_command_block();
    if (b.command == kBatchCalcEq && previous_ok_ && !b.equilibrium_found)
      unmet_.push_back({line_count_, "CALC_EQ", "NO EQUILIBRIUM WAS FOUND"});
    if ((b.command == kBatchCalcEq || b.command == kBatchCalcEig) && previous_ok_ &&
        b.eigen_analysis_failed)
      unmet_.push_back({line_count_, b.command == kBatchCalcEq ? "CALC_EQ" : "CALC_EIG",
                        "THE EIGENVALUE ANALYSIS GAVE NO NATURAL PERIODS"});
    fio::flush_all();
  }

  // A batch run that ended without a result it was asked for says so on the print file and ends
  // with a non-zero status, so that a calling script does not take it for a success.
  void report_unmet_results() {
    if (!batch() || unmet_.empty()) return;
    fio::blank(lpu(), 2);
    put_unmet_results(lpu(),
                      " *** WARNING ***  THE BATCH RUN HAS NOT GIVEN EVERY RESULT ASKED FOR");
    if (run_.ierr >= 0) run_.ierr = -1;
    if (batch_from_standard_input(run_.batch_text1.cs())) return;
    fio::blank(term());
    put_unmet_results(term(),
                      " *** WARNING *** the KEPLAN batch run has not given every result asked for");
    fio::put(term(), "     For further information confer PRINT FILE : " + print_file());
  }

  // The warning's headline on `unit` (the print file's in capitals, the terminal's naming the
  // program), then each command without its result.
  void put_unmet_results(int32_t unit, const char* headline) const {
    fio::put(unit, headline);
    for (const Unmet& u : unmet_)
      fio::put(unit, "     Batch command line " + std::to_string(u.line) + " (" + u.command +
                         "): " + u.what);
  }

  Flow run_item(int32_t item) {
    const float start = CPU_SECONDS_SINCE(0.0f);
    // A warning of the previous item is behind the run.
    run_.ierr = 0;
    item_counted_ = true;
    Flow flow = Flow::kMenu;
    switch (item) {
      case kItemReadSystem: flow = read_system(); break;
      case kItemReadInitialCondition: flow = read_initial_condition(); break;
      case kItemModifySystem: flow = modify_system(); break;
      case kItemPrintStaticCondition: flow = print_static_condition(); break;
      case kItemEquilibrium: flow = static_analysis(kEquilibriumMode, 5000); break;
      case kItemEigenvalues: flow = static_analysis(kEigenvalueMode, 6000); break;
      case kItemMooringOptimisation: flow = static_analysis(kMooringOptimisationMode, 7000); break;
      case kItemWriteInitialCondition: flow = write_initial_condition(); break;
      default: flow = write_visualisation(); break;
    }
    if (item_counted_) log_.seconds[item - 1] += CPU_SECONDS_SINCE(0.0f) - start;
    return flow;
  }

  // ---- Failure handling --------------------------------------------------------------------

  // The fatal path: status -1 traced at the current label; interactively the run ends, in a
  // batch run the command reader hears of the failure.
  Flow fatal(int32_t label) {
    label_ = label;
    run_.ierr = -1;
    TRACE_ERROR_RETURN("KEPLAN", label_, lpu(), run_.ierr);
    if (!batch()) return Flow::kExit;
    previous_ok_ = false;
    tell_batch_failure();
    return Flow::kMenu;
  }

  std::string print_file() const { return std::string(run_.print_file_name.cs().trimmed()); }

  // A batch run shows nothing on the terminal, except that a command failed: which one, the
  // first error line of the print file and where to read on, as the other programs do.
  // Commands from standard input are answered by their status lines alone, which the
  // controlling process reads.
  void tell_batch_failure() {
    if (failure_told_ || batch_from_standard_input(run_.batch_text1.cs())) return;
    failure_told_ = true;
    fio::flush(lpu());
    const std::string source(run_.batch_text1.cs().trimmed());
    fio::blank(term());
    if (line_count_ > 0)
      fio::put(term(), " *** ERROR *** during KEPLAN batch command on line " +
                           std::to_string(line_count_) + " of " + source);
    else
      fio::put(term(), " *** ERROR *** the KEPLAN batch commands of " + source +
                           " cannot be read");
    for (const std::string& line : first_error_lines(print_file(), command_start_))
      fio::put(term(), line);
    fio::blank(term());
    fio::put(term(), "     For further information confer PRINT FILE : " + print_file());
  }

  // The item's own routine failed: in a batch run the fatal path; interactively the failure
  // message, the read state -1 (unless `keep_state`), the status cleared and the menu again.
  Flow item_failed(int32_t item, int32_t label, bool mark_failed = true) {
    if (batch()) return fatal(label);
    label_ = label;
    TRACE_ERROR_RETURN("KEPLAN", label_, lpu(), run_.ierr);
    failure_message(item);
    if (mark_failed) read_state_ = kPreviousFailed;
    run_.ierr = 0;
    return Flow::kMenu;
  }

  void failure_message(int32_t item) const {
    write_failed_item(term(), kMenuTexts[item - 1], run_.print_file_name.cs());
  }

  // Items 3 to 9 need a system read and no failure since; refused items count no time.
  bool system_usable(Flow& flow) {
    if (read_state_ == kSystemRead) return true;
    both_blank(2);
    if (read_state_ == kNotRead) {
      both(" *** ERROR ***, SYSFIL OR INIFIL MUST BE");
      both("     SUCCESSFULLY READ BEFORE EXECUTING THIS COMMAND");
    } else {
      both(" *** ERROR ***, THE PREVIOUS OPERATION FAILED");
      both("     IT IS NECCESSARY TO READ SYSFIL OR INIFIL");
      both("     AGAIN BEFORE EXECUTING THIS COMMAND");
    }
    item_counted_ = false;
    flow = batch() ? fatal(label_) : Flow::kMenu;
    return false;
  }

  // The working arrays of the present system, set up once.
  bool prepared(int32_t label, Flow& flow, bool mark = true) {
    if (prepared_) return true;
    int32_t status = 0;
    DMSDYNSTA(iwa_, ipdms_.data(), run_.nrpri, run_.name_views(), run_.levels, ints(kKeyArray),
              key_word(kNikbdy), ints(kIkbdy), key_word(kNirbdy), ints(kIrbdy), ints(kIirwav),
              lpu(), status);
    if (status != 0) {
      flow = fatal(label);
      return false;
    }
    prepared_ = mark;
    return true;
  }

  // The box of items that a coupled-analysis initial condition refuses (terminal only).
  bool coupled_refused() {
    if (coupled_ < 1) return false;
    const std::string border = "     !" + std::string(61, '-') + "!";
    fio::blank(term(), 2);
    fio::put(term(), border);
    fio::put(term(), "     !  WARNING: Specified option is illegal when VORK is applied  !");
    fio::put(term(), "     !           in combination with GANTOR for coupled analysis.  !");
    fio::put(term(), border);
    item_counted_ = false;
    return true;
  }

  // ---- Items 1 and 2: reading ----------------------------------------------------------------

  // The wind field and rotor data of the previous system are let go.
  bool release_previous_system(int32_t wind_label) {
    int32_t status = 0;
    if (field_wind_selected()) TERMINATE_WIND(status);
    if (status == 0 && nbody_ > 0 && key_word(kTurbineCount) > 0)
      DEALLOC_BEM_VARIABLES(lpu(), status);
    if (status != 0) {
      label_ = wind_label;
      run_.ierr = -1;
      TRACE_ERROR_RETURN("KEPLAN", label_, lpu(), run_.ierr);
      return false;
    }
    return true;
  }

  bool field_wind_selected() const {
    if (nwind_ < 1 || !has(kKeyArray)) return false;
    const int32_t iwind = key_word(kIwista);
    if (iwind < 1 || iwind > nwind_ || !has(kIwinpa)) return false;
    return ints(kIwinpa)[(iwind - 1) * kWindConditionWords + (kWindType - 1)] >= kFirstFieldWind;
  }

  // The provenance stamp of a system read, and the unit names the labels use.
  void stamp_system() {
    KeyData<int32_t> k = key();
    char names[3][4];
    UNPACK_TEXT_WORDS(FStr(names[0], 4), k.at(kLenuni), 1);
    UNPACK_TEXT_WORDS(FStr(names[1], 4), k.at(kTimuni), 1);
    UNPACK_TEXT_WORDS(FStr(names[2], 4), k.at(kMasuni), 1);
    set_unit_names(FCStr(names[0], 4), FCStr(names[1], 4), FCStr(names[2], 4));
    std::copy(run_.version, run_.version + 3, k.at(kWriterVersion));
    const int32_t link[6] = {13, 5, 16, 11, 51, 48};
    std::copy(link, link + 6, k.at(kWriterLinkDate));
  }

  void take_counts() {
    nbody_ = key_word(kNbdy);
    nwind_ = key_word(kNwista);
  }

  // The bodies' positions as the system was read: the static result file gives the static
  // positions' offsets from them. An equilibrium of an earlier system is forgotten.
  void keep_initial_positions() {
    static_equilibrium_positions() = StaticEquilibriumPositions{};
    const std::vector<float> p = current_positions();
    initial_positions_.assign(p.begin(), p.end());
  }
  std::vector<float> current_positions() {
    if (!has(kPosini) || nbody_ <= 0) return {};
    const float* p = reals(kPosini);
    return std::vector<float>(p, p + 6 * static_cast<std::size_t>(nbody_));
  }
  // A body whose position the modification changed starts from there.
  void moved_initial_positions(const std::vector<float>& before) {
    const std::vector<float> after = current_positions();
    if (after.size() != before.size() || after.size() != initial_positions_.size()) {
      initial_positions_.assign(after.begin(), after.end());
      return;
    }
    for (std::size_t b = 0; b < after.size(); b += 6)
      if (!std::equal(after.begin() + b, after.begin() + b + 6, before.begin() + b))
        std::copy_n(after.begin() + b, 6, initial_positions_.begin() + b);
  }

  Flow read_system() {
    label_ = 1050;
    if (!release_previous_system(1050)) return Flow::kExit;
    label_ = 1200;
    int32_t module = kStaticModule;
    char short_name[23];
    REASYS(iwa_, rwa_, dwa_, nwiwa_, kArrayNumbers, ipdms_.data(), run_.run_date, run_.sysid.cs(),
           run_.iniid.cs(), run_.name_mode, module, FStr(short_name, 23), run_.iresu,
           batch() ? 0 : 3, run_.ibatch, term(), run_.nrpri, run_.name_views(), run_.levels,
           lpu(), run_.ierr);
    prepared_ = false;
    from_initial_condition_ = false;
    coupled_ = 0;
    if (run_.ierr < 0) {
      // Whatever the reader left in the data base is no system.
      read_state_ = kNotRead;
      batch_command_block().system_read = false;
      nbody_ = nwind_ = 0;
      if (!batch()) failure_message(kItemReadSystem);
      return fatal(1200);
    }
    run_.ierr = 0;
    stamp_system();
    if (has(kBranchRealArray))
      std::fill_n(reals(kBranchRealArray), 3 * key_word(kBranchPointCount), -9999.0f);
    read_state_ = kSystemRead;
    forces_needed_ = true;
    batch_command_block().system_read = true;
    take_counts();
    keep_initial_positions();
    return wind_set_up();
  }

  Flow read_initial_condition() {
    label_ = 2000;
    if (!release_previous_system(2000)) return Flow::kExit;
    // A read that fails after it has begun to fill the data base leaves no usable system.
    const int32_t book_keeping_words = std::min(nwiwa_, iwa_[1] > 0 ? iwa_[1] : 10);
    const std::vector<int32_t> book_keeping(iwa_, iwa_ + book_keeping_words);
    char ident[23];
    REAINI(run_.sysid.cs(), run_.iniid.cs(), iwa_, ipdms_.data(), nwiwa_, run_.name_mode, 0, 0,
           FStr(ident, 23), run_.ifile, run_.iresu, run_.ibatch, term(), lpu(), run_.ierr);
    if (run_.ierr < 0) {
      const bool touched = run_.ierr == kFileMarkedFaulty ||
                           !std::equal(book_keeping.begin(), book_keeping.end(), iwa_);
      if (touched) {
        read_state_ = kNotRead;
        prepared_ = false;
        batch_command_block().system_read = false;
        nbody_ = nwind_ = 0;
      }
      return item_failed(kItemReadInitialCondition, 2000, false);
    }
    run_.ierr = 0;
    stamp_system();
    prepared_ = false;
    // The data base's file table now holds the initial-condition unit.
    from_initial_condition_ = true;
    if (key_word(kIcusta) > 0) {
      INICM(iwa_, rwa_, ipdms_.data(), ints(kKeyArray), key_word(kIcusta), lpu(), run_.ierr);
      if (run_.ierr < 0) {
        read_state_ = kNotRead;
        return item_failed(kItemReadInitialCondition, 2050, false);
      }
      run_.ierr = 0;
    }
    read_state_ = kSystemRead;
    coupled_ = key_word(kFemCoupledBodies);
    forces_needed_ = coupled_ != 1;
    batch_command_block().system_read = true;
    take_counts();
    keep_initial_positions();
    return wind_set_up();
  }

  // Every turbine of the system is set up (controller step 0.2), then the wind field of the
  // selected condition. The rotor model was released before the read, so a turbine that an
  // initial condition file marks as set up (2, by the run that wrote it) is set up again too.
  Flow wind_set_up() {
    if (key_word(kTurbineCount) > 0) {
      for (int32_t ib = 1; ib <= nbody_; ++ib) {
        BodyGroupStatus<int32_t> status(ints(kIrbdy), key_word(kNirbdy), ib);
        if (status[kTurbineStatus] <= 0) continue;
        const BodyKeyRecord<const int32_t> body(ints(kIkbdy), key_word(kNikbdy), ib);
        const int32_t* turbine = ints(kTurbineInts) + (body[kTurbineStart] - 1);
        FText<256> regulator, aero;
        int32_t st = 0;
        NS_GET_ID(turbine[kTurbineRegulator - 1], regulator.s(), kTurbineFileNames, st);
        if (st != 0) return turbine_failed("     Name of ControlFile not found", true);
        NS_GET_ID(turbine[kTurbineLibrary - 1], aero.s(), kTurbineFileNames, st);
        if (st != 0) return turbine_failed("     Name of AeroDataFile not found", true);
        init_vork_witurb(GET_INSTALL_PARAM(kWindTurbineResultParam), 0.2, turbine,
                         reals(kTurbineReals) + (turbine[kTurbineRealStart - 1] - 1),
                         regulator.cs(), aero.cs(), ib, iwa_, ipdms_.data(), lpu(), st);
        if (st != 0)
          return turbine_failed("     ** ERROR ** return from routine INIT_VORK2_WITURB", false);
        status[kTurbineStatus] = 2;
      }
    }
    return wind_initialisation();
  }

  // A turbine that cannot be set up ends the item; `heading` puts "** ERROR **" above the line.
  Flow turbine_failed(const char* line, bool heading) {
    fio::blank(lpu());
    if (heading) fio::put(lpu(), "     ** ERROR **");
    fio::put(lpu(), line);
    return fatal(1900);
  }

  Flow wind_initialisation() {
    if (!field_wind_selected()) return Flow::kMenu;
    const int32_t iwind = key_word(kIwista);
    const int32_t type = ints(kIwinpa)[(iwind - 1) * kWindConditionWords + (kWindType - 1)];
    int32_t status = 0;
    INIWIN(iwind, type, ints(kIwinpa), key_word(kWindRecordReals), reals(kRwinpa), lpu(), status);
    if (status == 0) return Flow::kMenu;
    int32_t traced = -1;
    TRACE_ERROR_RETURN("KEPLAN", 1900, term(), traced);
    return fatal(1900);
  }

  // ---- Item 3 -----------------------------------------------------------------------------

  // The graphics settings the modify/present actions plot with.
  CurvePlotDevices plot_devices() {
    CurvePlotDevices plot;
    plot.screen = screen_device_;
    plot.plotter = plot_device_;
    plot.plot_file = plot_file_.cs();
    plot.plot_unit = plot_unit_;
    plot.ident[0] = program_text_.cs();
    plot.ident[1] = maker_text_.cs();
    plot.ident[2] = plot.ident[3] = blank_text_.cs();
    plot.screen_state = &screen_state_;
    plot.plot_state = &plot_state_;
    plot.msg_unit = term();
    return plot;
  }

  Flow modify_system() {
    Flow flow = Flow::kMenu;
    label_ = 3000;
    if (!system_usable(flow) || !prepared(3100, flow)) return flow;
    dialogue_.ifile = run_.ifile;
    dialogue_.iresu = run_.iresu;
    const std::vector<float> before = current_positions();
    MODSYS(iwa_, ipdms_.data(), ints(kKeyArray), plot_devices(), dialogue_, term(), test_print(),
           lpu(), run_.ierr);
    run_.ifile = dialogue_.ifile;
    run_.iresu = dialogue_.iresu;
    if (run_.ierr < 0) {
      flow = item_failed(kItemModifySystem, 3000);
      return flow == Flow::kMenu && !batch() ? wind_initialisation() : flow;
    }
    forces_needed_ = true;
    moved_initial_positions(before);
    DMS_RELEASE(iwa_, kFirstWorkingArray);
    prepared_ = false;
    flow = articulated_structures(3200);
    if (flow == Flow::kExit || !previous_ok_) return flow;
    return wind_initialisation();
  }

  // ---- Item 4 -----------------------------------------------------------------------------

  Flow print_static_condition() {
    Flow flow = Flow::kMenu;
    label_ = 4000;
    if (!system_usable(flow) || !prepared(4000, flow)) return flow;
    if (forces_needed_) {
      CALCFOR(iwa_, ipdms_.data(), 1, term(), test_print(), lpu(), run_.ierr);
    } else if (coupled_ == 1) {
      if (!coupled_positions()) return fatal(4000);
      coupled_ = kCoupledPrepared;
    }
    if (run_.ierr == 0) {
      KeyData<int32_t> k = key();
      int32_t nikbdy = k[kNikbdy], nirbdy = k[kNirbdy], ngl = k[kGlSolverUnits],
              nbody = k.bodies();
      // The offsets of the static positions from the initial ones, in double precision.
      std::vector<double> offsets(6 * static_cast<std::size_t>(std::max(nbody, 0)));
      const bool initial_known = initial_positions_.size() == offsets.size();
      if (initial_known) {
        precise_static_positions(reals(kPosini), nbody, offsets.data());
        for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] -= initial_positions_[i];
      }
      PRTSTACON(ints(kIkbdy), nikbdy, ints(kKeyArray), ints(kIrbdy), nirbdy, reals(kPosini),
                initial_known ? offsets.data() : nullptr, doubles(kGammaArray), run_.sysid.cs(), run_.iniid.cs(), doubles(kBodyForceArray),
                ints(kElementForceIndexArray), reals(kElementForceArray),
                reals(kGeneralLineForceArray), ngl, k[kNfoknd], ints(kGeneralLineRecordArray),
                ints(kKcpl), nbody,
                run_.run_date_text.cs(), run_.ifile, run_.iresu, dialogue_.pair, lpu(), term(),
                run_.ierr);
    }
    if (run_.ierr < 0) return item_failed(kItemPrintStaticCondition, 4100);
    forces_needed_ = false;
    return Flow::kMenu;
  }

  // The stored static positions of a coupled-analysis initial condition into the state.
  bool coupled_positions() {
    PRPFOCAL(iwa_, ipdms_.data(), test_print(), term(), lpu(), run_.ierr);
    if (run_.ierr < 0) return false;
    STAPOS(nbody_, reals(kPosini), doubles(kStateArray), doubles(kStatewArray),
           kLoadStaticPosition, lpu(), run_.ierr);
    if (run_.ierr < 0) return false;
    const std::vector<int32_t> refresh(std::max(nbody_, 1), kRefreshRotation);
    UPDATE_BODY_TRANSFORMS(nbody_, refresh.data(), doubles(kStateArray), doubles(kGammaArray),
                           doubles(kVellocArray));
    return true;
  }

  // ---- Items 5, 6, 7 ------------------------------------------------------------------------

  Flow static_analysis(int32_t mode, int32_t label) {
    Flow flow = Flow::kMenu;
    label_ = label;
    if (coupled_refused() || !system_usable(flow) || !prepared(label + 100, flow)) return flow;
    const StaticRunTexts texts{run_.sysid.cs(), run_.iniid.cs(), run_.run_date_text.cs()};
    dialogue_.ifile = run_.ifile;
    dialogue_.iresu = run_.iresu;
    EQUILI(iwa_, ipdms_.data(), mode, texts, dialogue_, term(), test_print(), lpu(), run_.ierr);
    run_.ifile = dialogue_.ifile;
    run_.iresu = dialogue_.iresu;
    if (run_.ierr < 0) return item_failed(mode == kEquilibriumMode ? kItemEquilibrium
                                          : mode == kEigenvalueMode ? kItemEigenvalues
                                                                    : kItemMooringOptimisation,
                                          label);
    // An equilibrium that takes a line's tension where its table is not sound is not a result
    // of the batch run.
    if (mode == kEquilibriumMode && has(kPosini) &&
        warn_unsound_line_tensions(reals(kPosini), nbody_, term(), lpu()) > 0 && batch())
      unmet_.push_back({line_count_, "CALC_EQ",
                        "A LINE'S TENSION IS TAKEN WHERE ITS TABLE IS NOT SOUND"});
    forces_needed_ = true;
    return articulated_structures(label + 200);
  }

  Flow articulated_structures(int32_t label) {
    if (key_word(kMemberCount) <= 0) return Flow::kMenu;
    INI_AR(iwa_, ipdms_.data(), lpu(), run_.ierr);
    if (run_.ierr < 0) return fatal(label);
    return Flow::kMenu;
  }

  // ---- Item 8 -----------------------------------------------------------------------------

  Flow write_initial_condition() {
    Flow flow = Flow::kMenu;
    label_ = 7500;
    if (!system_usable(flow) || !prepared(7500, flow, false)) return flow;
    if (forces_needed_) CALCFOR(iwa_, ipdms_.data(), 0, term(), test_print(), lpu(), run_.ierr);
    label_ = 7550;
    CLEAR_ELEMENT_FLAGS(nbody_, key_word(kNikbdy), ints(kIkbdy), ints(kTimeMassRecordArray));
    DMS_RELEASE(iwa_, kFirstWorkingArray);
    prepared_ = false;
    forces_needed_ = true;
    if (run_.ierr == 0)
      WRIINI(run_.sysid.cs(), run_.iniid.s(), iwa_, from_initial_condition_, ints(kTextArray),
             ints(kFileNameArray), run_.print_file_name.cs(), run_.name_mode, run_.ifile,
             run_.iresu, batch() ? 1 : 0, term(), test_print(), lpu(), run_.ierr);
    if (run_.ierr < 0) return item_failed(kItemWriteInitialCondition, 7570);
    return Flow::kMenu;
  }

  // ---- Item 9 -----------------------------------------------------------------------------

  Flow write_visualisation() {
    Flow flow = Flow::kMenu;
    label_ = 7700;
    if (coupled_refused()) return flow;
    if (!visualisation_available()) {
      if (!batch()) {
        fio::blank(term());
        fio::put(term(), "     Visualization not possible");
        fio::blank(term());
      }
      item_counted_ = false;
      return flow;
    }
    if (!system_usable(flow) || !prepared(7700, flow)) return flow;
    if (forces_needed_) CALCFOR(iwa_, ipdms_.data(), 0, term(), test_print(), lpu(), run_.ierr);
    if (run_.ierr == 0) write_visualisation_log();
    if (run_.ierr < 0) return item_failed(kItemWriteVisualisation, 7750);
    forces_needed_ = false;
    return flow;
  }

  void write_visualisation_log() {
    write_static_visualisation(iwa_, ipdms_.data(), run_.sysid.cs(), run_.iniid.cs(), batch(),
                               kav_federation(), term(), lpu(), run_.ierr);
  }

  // ---- The end of the run -----------------------------------------------------------------

  void close_static_result_file() {
    if (!vork::close_static_result_file(lpu()) && run_.ierr >= 0) run_.ierr = -1;
  }

  void exit_sequence() {
    // A run that ends well gives the static result file its name; one that ends with an error
    // leaves the earlier file.
    if (run_.ierr >= 0) {
      close_static_result_file();
    } else {
      discard_static_result_file();
    }
    if (field_wind_selected()) {
      int32_t status = 0;
      TERMINATE_WIND(status);
      if (status != 0 && run_.ierr == 0) {
        run_.ierr = -2;
        TRACE_ERROR_RETURN("KEPLAN", 8500, lpu(), run_.ierr);
      }
    }
    report_unmet_results();
    close_batch_command_file();
    if (screen_state_ & 1) gpgs::close_device(screen_device_);
    if (plot_state_ & 1) gpgs::close_device(plot_device_);
    log_[kLogTotal] = CPU_SECONDS_SINCE(run_.cpu_start);
    float items = 0.0f;
    for (int32_t k = 0; k < kMenuItems; ++k) items += log_.seconds[k];
    log_[kLogMiscellaneous] = log_[kLogTotal] - items;
    write_cpu_time_log(log_, lpu());
    if (!batch()) write_cpu_time_log(log_, term());
  }

  void banner() {
    // Only an interactive run has the banner; a batch run leaves the federation all the same,
    // through the stop path, and its exit status tells a failure.
    check_print_file(run_);
    if (!batch()) {
      MODULE_EXIT_BANNER(run_.module, run_.ibatch, term(), lpu(), run_.ierr);
      write_print_file_name(run_);
    }
    if (plot_state_ & 1) {
      for (const int32_t u : {lpu(), batch() ? -1 : term()}) {
        if (u < 0) continue;
        fio::blank(u);
        fio::put(u, "     Your plot was written to file: " + std::string(plot_file_.trimmed()));
        fio::blank(u);
      }
    }
  }


  int32_t* iwa_;
  float* rwa_;
  double* dwa_;
  int32_t nwiwa_;
  ProgramRun& run_;
  std::vector<int32_t> ipdms_;
  DialogueArgs dialogue_;
  CpuTimeLog log_;
  int32_t label_ = 100;
  // Run state.
  int32_t read_state_ = kNotRead;
  bool prepared_ = false;
  bool forces_needed_ = false;
  int32_t coupled_ = 0;
  // The system came from an initial condition file, or one was written since it was read: the
  // data base's file table holds the initial-condition unit (the writer's file-defined flag).
  bool from_initial_condition_ = false;
  int32_t nbody_ = 0, nwind_ = 0;
  std::vector<double> initial_positions_;  // 6 per body: x, y, z [L], roll, pitch, yaw [rad]
  // Plotting settings.
  int32_t screen_device_ = 72, plot_device_ = 90, plot_unit_ = 0;
  FText<23> plot_file_{"vork.plt"};
  FText<23> program_text_{"VORK-KEPLAN"}, maker_text_{"BRENTALO"}, blank_text_;
  int32_t screen_state_ = 0, plot_state_ = 0;  // bit 1: the device was opened
  // Batch state.
  int32_t line_count_ = 0;
  bool previous_ok_ = true;
  // Where the print file stood when the present batch command began, and whether its failure
  // was told on the terminal.
  std::uintmax_t command_start_ = 0;
  bool failure_told_ = false;
  bool item_counted_ = true;
  // The batch commands whose analysis ended without its result.
  struct Unmet {
    int32_t line;
    std::string command;
    std::string what;
  };
  std::vector<Unmet> unmet_;
};

}  // namespace

void write_cpu_time_log(const CpuTimeLog& log, int32_t unit) {
  static constexpr const char* kLines[kLogMiscellaneous] = {
      "Read system description file    ", "Read initial condition file     ",
      "Modify system description       ", "Print static condition          ",
      "Equilibrium calculation         ", "Eigen value calculation         ",
      "Mooring system optimization     ", "Write initial condition file    ",
      "Write visualization file        ", "Miscellaneous                   "};
  CpuLogRow rows[kLogMiscellaneous];
  for (int32_t k = 0; k < kLogMiscellaneous; ++k) rows[k] = {kLines[k], log.seconds[k]};
  static constexpr CpuLogLayout kLayout{"CPU  TIME  LOG  SECONDS      K E P L A N", 41, 9,
                                        "Total                           ", true};
  write_cpu_log(unit, kLayout, rows, kLogMiscellaneous, log[kLogTotal]);
}

void KEPLAN(int32_t* iwa, float* rwa, double* dwa, int32_t nwiwa, ProgramRun& run) {
  StaticProgram(iwa, rwa, dwa, nwiwa, run).run();
}

void CLEAR_ELEMENT_FLAGS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* tdm) {
  for (int32_t ib = 1; ib <= nbdy; ++ib) {
    const int32_t* body = ikbdy + static_cast<int64_t>(ib - 1) * nikbdy;
    const int32_t first = body[kTimeMassRecord - 1];
    const int32_t count = body[kTimeMassCountOfBody - 1];
    for (int32_t r = 0; r < count; ++r)
      tdm[static_cast<int64_t>(first - 1 + r) * kTimeMassRecordWords +
          (kTdmInitialised - 1)] = 0;
  }
}

}  // namespace vork
