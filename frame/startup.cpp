#include "frame/startup.h"

#include <algorithm>
#include <string>

#include "dialogue/tirs.h"
#include "frame/block_letters.h"
#include "frame/core/dates.h"
#include "frame/core/install.h"
#include "frame/core/text_utils.h"
#include "frame/core/trace.h"
#include "frame/defaults.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/print_file.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The start banner on the terminal: the program name in block letters in a box of asterisks,
// the version and the link date, then the run's two identifiers.
void write_start_banner(int32_t module, int32_t term_out, FCStr version_text, const int32_t* version,
                        FCStr link_date_text, FCStr sysid, FCStr iniid) {
  auto line = [term_out](const std::string& s) { fio::write_record(term_out, s); };
  const std::string indent(5, ' ');
  const std::string stars = indent + std::string(48, '*');
  const std::string empty_box = indent + "*" + std::string(46, ' ') + "*";
  line("");
  line("");
  line(stars);
  line(empty_box);
  const std::string_view name = module_program_name(module);
  for (int row = 0; row < 5; ++row) {
    std::string letters = block_row(name, 5, row, 2);
    const std::size_t left = (46 - letters.size()) / 2;
    std::string inner = std::string(left, ' ') + letters;
    inner.resize(46, ' ');
    line(indent + "*" + inner + "*");
  }
  line(empty_box);
  line(indent + "*     Version " + FCStr(version_text).sub(1, 32).str() + " *");
  line(empty_box);
  if (version[1] % 2 != 0) {
    line(empty_box);
    line(indent + "*     WARNING: this is a development version   *");
  }
  line(empty_box);
  line(indent + "*     Module linked at " + std::string(link_date_text.view()) + "       *");
  line(stars);
  line("");
  line("");
  line("");
  line(indent + "System identifier  . . . . . . . . : " + std::string(sysid.trimmed()));
  line(indent + "Initial condition identifier . . . : " + std::string(iniid.trimmed()));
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
      fio::write_record(GET_INSTALL_PARAM(19), record);
      found = true;
      return;
    }
  }
}

void INIMOD(int32_t module, int32_t* run_date, int32_t* link_date, const int32_t* version,
            FCStr remark, int32_t max_routines, FStr sysid, FStr iniid, FStr file_name,
            int32_t& name_mode, FStr run_date_text, FStr batch_text1, FStr batch_text2,
            int32_t& ifile, int32_t& iresu, int32_t& ibatch, int32_t& term_out,
            int32_t& term_in, int32_t& nrpri, const FStr* names, int32_t* levels, int32_t& lpu,
            int32_t& ierr) {
  int32_t label = 100;
  // Before the print file is open the trace goes to the terminal, so that it is not lost.
  auto fail = [&]() {
    ierr = -1;
    TRACE_ERROR_RETURN("INIMOD", label, fio::is_connected(lpu) ? lpu : term_out, ierr);
  };

  // 1. Units.
  lpu = GET_INSTALL_PARAM(2);
  term_in = GET_INSTALL_PARAM(18);
  term_out = GET_INSTALL_PARAM(19);
  const int32_t macro_unit = GET_INSTALL_PARAM(50);
  const int32_t macro_levels = GET_INSTALL_PARAM(51);

  // 2. Switch values.
  ifile = (module == 1 || module == 4 || module == 5) ? 1 : 3;
  iresu = 0;
  ibatch = 0;
  nrpri = 0;

  // 3. Version and link-date texts.
  FText<17> link_text;
  FORMAT_DATE(link_date, link_text.s());
  FText<42> version_text;
  int32_t version_status = 0;
  MODULE_VERSION_TEXT(version, remark, version_text.s(), version_status);

  // 4. The version option.
  bool found = false;
  VERSION_OPTION_CHECK(found, "VORK", version_text.cs(), link_text.cs());
  if (found) {
    ibatch = kVersionPrinted;
    ierr = 0;
    return;
  }

  // 5. Defaults file. The print file is not open yet, so a trace of the defaults reader goes to
  // the terminal, where the user sees it.
  DEFLT(sysid, iniid, batch_text1, batch_text2, ibatch, fio::is_connected(lpu) ? lpu : term_out,
        ierr);
  ierr = 0;

  // 6. The time-domain program runs unattended through forced batch instead.
  RunBatchFlags& flags = run_batch_flags();
  if (flags.BatchFromDefaults && module == 3) flags.BatchModeFlag = false;

  // 7, 8. Start the dialogue library.
  iresu = ibatch == 0 ? 3 : 0;
  int32_t pair[2] = {0, 0};
  INIT_TIRS_SWITCHES(1, 1, ifile, iresu, pair, ibatch, macro_levels, macro_unit, term_in,
                     term_out);
  SET_TIRS_SWITCH(tirs::kLogUnit, lpu);
  if (flags.BatchFromDefaults && module == 3) SET_TIRS_SWITCH(tirs::kForcedBatch, 1);

  // 9. Banner.
  if (ibatch == 0)
    write_start_banner(module, term_out, version_text.cs(), version, link_text.cs(), sysid, iniid);

  // 10. Default file names.
  label = 1800;
  int32_t answer = 1;
  if (!flags.BatchModeFlag) {
    int32_t deflt = 1;
    YESNO(ifile, iresu, pair, FText<40>("Use default file names ?").cs(), deflt, answer, ierr);
    if (ierr < 0) return fail();
    ierr = 0;
  }

  // 11.
  ibatch = GET_TIRS_SWITCH(tirs::kBatch);
  name_mode = answer == 1 ? 2 : 1;

  // 12. Page heading.
  INIPAG(module, run_date, run_date_text, lpu, ierr);
  if (ierr < 0) return fail();

  // 13. Print file. A file switch below 2 is not handed over, so that a prompt of the file
  // administration cannot change the caller's IFILE.
  nrpri = 0;
  label = 2000;
  int32_t local_ifile = 0;
  FILADM(module, 1, name_mode, 5, sysid, iniid, file_name, ifile >= 2 ? ifile : local_ifile,
         iresu, ibatch, term_out, lpu, ierr);
  if (ierr < 0) return fail();

  // 14. Result-file header.
  HEADFI(module, ifile, link_text.cs(), version, version_text.cs(), lpu, ierr);
  if (ierr < 0) return fail();

  // 15. Test print, offered after "@ RESULT" raised the result switch to 5; never in the export
  // program.
  if (module == 5 || iresu < 5) return;
  if (ibatch == 0) {
    fio::write_record(term_out, "");
    fio::Rec r;
    r.A(" The module allows test print from maximum ").I(max_routines, 3).A(" routines");
    fio::write_record(term_out, r.str());
  }
  label = 6010;
  int32_t count = 0;
  if (!flags.BatchModeFlag) {
    const FCStr description[1] = {FCStr("Specify number of routines")};
    const float range[2] = {0.0f, static_cast<float>(max_routines)};
    float rval[1] = {0.0f};
    int32_t ival[1] = {0};
    char tbuf[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    const FStr tval[1] = {FStr(tbuf, 6)};
    ASK_PARAMETERS(ifile, iresu, pair, "Specify number of routines", 1, "I", description, range,
                   rval, ival, tval, ierr);
    if (ierr < 0) return fail();
    count = ival[0];
  }
  ierr = 0;
  // The tables hold max_routines entries: a count beyond them (range checking can be switched
  // off with "@ RANGE OFF") is cut to what they hold.
  nrpri = std::clamp(count, 0, std::max(max_routines, 0));
  // Names are asked only when the file switch is 2 or more; with no names asked, no routine is
  // selected, so the count must not claim any.
  if (nrpri == 0 || ifile < 2) {
    nrpri = 0;
    return;
  }

  WRITE_BLANK_LINES(2, lpu);
  WRITE_TEXT_LINE("Test print is wanted from the following routines:", lpu);
  WRITE_TEXT_LINE(std::string(49, '-'), lpu);
  WRITE_TEXT_LINE("NAME      PRINT AMOUNT", lpu);
  WRITE_TEXT_LINE("----      ------------", lpu);
  for (int32_t k = 1; k <= nrpri; ++k) {
    label = 7010;
    char name_buf[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    int32_t level = 1;
    if (!flags.BatchModeFlag) {
      const FCStr descriptions[2] = {FCStr("Routine name"), FCStr("Print amount")};
      const float ranges[4] = {0.0f, 0.0f, 1.0f, 5.0f};
      float rvals[2] = {0.0f, 0.0f};
      int32_t ivals[2] = {0, 1};
      char second[6] = {' ', ' ', ' ', ' ', ' ', ' '};
      const FStr tvals[2] = {FStr(name_buf, 6), FStr(second, 6)};
      ASK_PARAMETERS(ifile, iresu, pair, "Specify routines and print amount", 2, "CI",
                     descriptions, ranges, rvals, ivals, tvals, ierr);
      if (ierr < 0) return fail();
      level = ivals[1];
    }
    ierr = 0;
    FStr name(name_buf, 6);
    UPPER_CASE_TEXT(name);
    names[k - 1].assign(FCStr(name));
    levels[k - 1] = level;
    fio::Rec r;
    r.X(5).A(std::string_view(name_buf, 6)).X(8).I(level, 2);
    fio::write_record(lpu, r.str());
  }
}

}  // namespace vork
