#include "frame/startup.h"

#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "frame/block_letters.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/text_utils.h"
#include "core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The start banner on the terminal: the program name in block letters in a box of asterisks,
// the version and the link date, then the run's two identifiers.
void write_start_banner(int32_t module, int32_t term_out, FCStr version_text,
                        const int32_t* version, FCStr link_date_text, FCStr sysid, FCStr iniid) {
  const std::string indent(5, ' ');
  const std::string stars = indent + std::string(48, '*');
  const std::string empty_box = indent + "*" + std::string(46, ' ') + "*";
  fio::blank(term_out, 2);
  fio::put(term_out, stars);
  fio::put(term_out, empty_box);
  const std::string_view name = module_program_name(module);
  for (int row = 0; row < 5; ++row) {
    std::string letters = block_row(name, 5, row, 2);
    const std::size_t left = (46 - letters.size()) / 2;
    std::string inner = std::string(left, ' ') + letters;
    inner.resize(46, ' ');
    fio::put(term_out, indent + "*" + inner + "*");
  }
  fio::put(term_out, empty_box);
  fio::put(term_out, indent + "*     Version " + FCStr(version_text).sub(1, 32).str() + " *");
  fio::put(term_out, empty_box);
  if (version[1] % 2 != 0) {
    fio::put(term_out, empty_box);
    fio::put(term_out, indent + "*     WARNING: this is a development version   *");
  }
  fio::put(term_out, empty_box);
  fio::put(term_out,
           indent + "*     Module linked at " + std::string(link_date_text.view()) + "       *");
  fio::put(term_out, stars);
  fio::blank(term_out, 3);
  fio::put(term_out,
           indent + "System identifier  . . . . . . . . : " + std::string(sysid.trimmed()));
  fio::put(term_out,
           indent + "Initial condition identifier . . . : " + std::string(iniid.trimmed()));
}

}  // namespace

void VERSION_OPTION_CHECK(bool& found, FCStr product, FCStr version_text, FCStr link_date_text) {
  found = false;
  for (const std::string& arg : rt().args) {
    FText<128> field(arg);
    if (field.cs().equals("-v") || field.cs().equals("--version")) {
      std::string record(product.trimmed());
      record += ' ';
      record += version_text.trimmed();
      record += ' ';
      record += link_date_text.trimmed();
      fio::put(GET_INSTALL_PARAM(kTerminalOutParam), record);
      found = true;
      return;
    }
  }
}

namespace {

// The result switch of an interactive start, and the value from which test print is offered
// (raised with "@ RESULT").
constexpr int32_t kInteractiveResultSwitch = 3;
constexpr int32_t kTestPrintResultSwitch = 5;

// The file switch a module starts with: 1 for the input-processing, output and export
// programs, 3 for the others.
int32_t starting_file_switch(int32_t module) {
  return (module == kPelgir || module == kZobane || module == kWuxter) ? 1 : 3;
}

// The time-domain program started from a defaults file that names its run-parameter file: it
// runs unattended under forced batch, not under BatchModeFlag.
bool unattended_time_domain_run(int32_t module) {
  return module == kRuvota && run_batch_flags().BatchFromDefaults;
}

// INIMOD's one failure path, for a negative status: IERR -1 and the trace at `label`. Before the
// print file is open the trace goes to the terminal, so that it is not lost.
bool start_up_failed(int32_t label, int32_t lpu, int32_t term_out, int32_t& ierr) {
  return traced_error_exit(ierr < 0, "INIMOD", label, fio::is_connected(lpu) ? lpu : term_out,
                           ierr);
}

// The arguments of INIMOD and what its steps hand each other.
struct StartUp {
  int32_t module;
  int32_t* run_date;
  int32_t* link_date;
  const int32_t* version;
  FCStr remark;
  int32_t max_routines;
  FStr sysid, iniid, file_name;
  int32_t& name_mode;
  FStr run_date_text, batch_text1, batch_text2;
  int32_t &ifile, &iresu, &ibatch, &term_out, &term_in, &nrpri;
  const FStr* names;
  int32_t* levels;
  int32_t &lpu, &ierr;

  FText<17> link_text;
  FText<42> version_text;
  int32_t pair[2] = {0, 0};

  void take_units_and_switches() {
    lpu = GET_INSTALL_PARAM(kPrintUnitParam);
    term_in = GET_INSTALL_PARAM(kTerminalInParam);
    term_out = GET_INSTALL_PARAM(kTerminalOutParam);
    ifile = starting_file_switch(module);
    iresu = 0;
    ibatch = 0;
    nrpri = 0;
  }

  void build_version_texts() {
    FORMAT_DATE(link_date, link_text.s());
    int32_t version_status = 0;
    MODULE_VERSION_TEXT(version, remark, version_text.s(), version_status);
  }

  bool version_option_answered() {
    bool found = false;
    VERSION_OPTION_CHECK(found, "VORK", version_text.cs(), link_text.cs());
    return found;
  }

  // A missing or unreadable defaults file never stops start-up. The print file is not open yet,
  // so a trace of the defaults reader goes to the terminal, where the user sees it.
  // An identifier too long for its field stops start-up before any file is opened.
  bool read_defaults() {
    DEFLT(sysid, iniid, batch_text1, batch_text2, ibatch, fio::is_connected(lpu) ? lpu : term_out,
          ierr);
    ierr = 0;
    if (run_batch_flags().identifier_refused) {
      ierr = -1;
      start_up_failed(1000, lpu, term_out, ierr);
      return false;
    }
    if (unattended_time_domain_run(module)) run_batch_flags().BatchModeFlag = false;
    return true;
  }

  void start_dialogue() {
    iresu = ibatch == 0 ? kInteractiveResultSwitch : 0;
    INIT_TIRS_SWITCHES(1, 1, ifile, iresu, pair, ibatch, GET_INSTALL_PARAM(kMacroLevelsParam),
                       GET_INSTALL_PARAM(kMacroUnitParam), term_in, term_out);
    SET_TIRS_SWITCH(tirs::kLogUnit, lpu);
    if (unattended_time_domain_run(module)) SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  }

  // "Use default file names ?", yes without asking in batch mode. An "@ BATCH" typed at the
  // question counts for the rest of start-up.
  bool choose_default_names() {
    int32_t answer = 1;
    if (!BatchModeFlag()) {
      int32_t deflt = 1;
      YESNO(ifile, iresu, pair, FText<40>("Use default file names ?").cs(), deflt, answer, ierr);
      if (start_up_failed(1800, lpu, term_out, ierr)) return false;
      ierr = 0;
    }
    ibatch = GET_TIRS_SWITCH(tirs::kBatch);
    name_mode = answer == 1 ? 2 : 1;
    return true;
  }

  // The page heading, the print file and its header. A file switch below 2 is not handed over
  // to the file administration, so that a prompt of it cannot change the caller's IFILE.
  bool open_print_file() {
    INIPAG(module, run_date, run_date_text, lpu, ierr);
    if (start_up_failed(1800, lpu, term_out, ierr)) return false;
    nrpri = 0;
    int32_t local_ifile = 0;
    FILADM(module, kFileOpen, name_mode, kPrintFile, sysid, iniid, file_name,
           ifile >= 2 ? ifile : local_ifile, iresu, ibatch, term_out, lpu, ierr);
    if (start_up_failed(2000, lpu, term_out, ierr)) return false;
    HEADFI(module, ifile, link_text.cs(), version, version_text.cs(), lpu, ierr);
    return !start_up_failed(2000, lpu, term_out, ierr);
  }

  // The number of test-print routines, 0 without asking in batch mode.
  bool ask_routine_count(int32_t& count) {
    if (ibatch == 0) {
      fio::blank(term_out);
      fio::Rec r;
      r.A(" The module allows test print from maximum ").I(max_routines, 3).A(" routines");
      fio::put(term_out, r);
    }
    count = 0;
    if (!BatchModeFlag()) {
      const FCStr description[1] = {FCStr("Specify number of routines")};
      const float range[2] = {0.0f, static_cast<float>(max_routines)};
      float rval[1] = {0.0f};
      int32_t ival[1] = {0};
      char tbuf[6] = {' ', ' ', ' ', ' ', ' ', ' '};
      const FStr tval[1] = {FStr(tbuf, 6)};
      ASK_PARAMETERS(ifile, iresu, pair, "Specify number of routines", 1, "I", description, range,
                     rval, ival, tval, ierr);
      if (start_up_failed(6010, lpu, term_out, ierr)) return false;
      count = ival[0];
    }
    ierr = 0;
    return true;
  }

  // Routine k's name (upper-cased, 6 characters) and print amount, blank and 1 without asking
  // in batch mode, and its record in the test-print table on the print file.
  bool ask_routine(int32_t k) {
    char name_buf[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    int32_t level = 1;
    if (!BatchModeFlag()) {
      const FCStr descriptions[2] = {FCStr("Routine name"), FCStr("Print amount")};
      const float ranges[4] = {0.0f, 0.0f, 1.0f, 5.0f};
      float rvals[2] = {0.0f, 0.0f};
      int32_t ivals[2] = {0, 1};
      char second[6] = {' ', ' ', ' ', ' ', ' ', ' '};
      const FStr tvals[2] = {FStr(name_buf, 6), FStr(second, 6)};
      ASK_PARAMETERS(ifile, iresu, pair, "Specify routines and print amount", 2, "CI", descriptions,
                     ranges, rvals, ivals, tvals, ierr);
      if (start_up_failed(7010, lpu, term_out, ierr)) return false;
      level = ivals[1];
    }
    ierr = 0;
    FStr name(name_buf, 6);
    UPPER_CASE_TEXT(name);
    names[k - 1].assign(FCStr(name));
    levels[k - 1] = level;
    fio::Rec r;
    r.X(5).A(std::string_view(name_buf, 6)).X(8).I(level, 2);
    fio::put(lpu, r);
    return true;
  }

  // Test print, offered after "@ RESULT" raised the result switch to 5; never in the export
  // program. The tables hold max_routines entries: a count beyond them (range checking can be
  // switched off with "@ RANGE OFF") is cut to what they hold. Names are asked only when the
  // file switch is 2 or more; with no names asked, no routine is selected, so the count must
  // not claim any.
  void offer_test_print() {
    if (module == kWuxter || iresu < kTestPrintResultSwitch) return;
    int32_t count = 0;
    if (!ask_routine_count(count)) return;
    nrpri = std::clamp(count, 0, std::max(max_routines, 0));
    if (nrpri == 0 || ifile < 2) {
      nrpri = 0;
      return;
    }
    WRITE_BLANK_LINES(2, lpu);
    WRITE_TEXT_LINE("Test print is wanted from the following routines:", lpu);
    WRITE_TEXT_LINE(std::string(49, '-'), lpu);
    WRITE_TEXT_LINE("NAME      PRINT AMOUNT", lpu);
    WRITE_TEXT_LINE("----      ------------", lpu);
    for (int32_t k = 1; k <= nrpri; ++k)
      if (!ask_routine(k)) return;
  }
};

}  // namespace

void INIMOD(int32_t module, int32_t* run_date, int32_t* link_date, const int32_t* version,
            FCStr remark, int32_t max_routines, FStr sysid, FStr iniid, FStr file_name,
            int32_t& name_mode, FStr run_date_text, FStr batch_text1, FStr batch_text2,
            int32_t& ifile, int32_t& iresu, int32_t& ibatch, int32_t& term_out, int32_t& term_in,
            int32_t& nrpri, const FStr* names, int32_t* levels, int32_t& lpu, int32_t& ierr) {
  StartUp s{module,        run_date,    link_date,   version,   remark,
            max_routines,  sysid,       iniid,       file_name, name_mode,
            run_date_text, batch_text1, batch_text2, ifile,     iresu,
            ibatch,        term_out,    term_in,     nrpri,     names,
            levels,        lpu,         ierr,        {},        {}};
  // Units, switches and the version texts
  s.take_units_and_switches();
  s.build_version_texts();
  // The version option
  if (s.version_option_answered()) {
    ibatch = kVersionPrinted;
    ierr = 0;
    return;
  }
  // Defaults file and the dialogue
  if (!s.read_defaults()) return;
  s.start_dialogue();
  // Banner
  if (ibatch == 0)
    write_start_banner(module, term_out, s.version_text.cs(), version, s.link_text.cs(), sysid,
                       iniid);
  // Default file names, print file and header
  if (!s.choose_default_names() || !s.open_print_file()) return;
  // Test print
  s.offer_test_print();
}

}  // namespace vork
