// Initial-condition file reader and batch line reader.
#include "frame/initial_condition.h"

#include <algorithm>
#include <string>

#include "frame/allocation.h"
#include "frame/core/dates.h"
#include "frame/core/install.h"
#include "frame/core/packing.h"
#include "frame/core/trace.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork {

namespace {

// Key data words REAINI reads (up to the writer's version, word 188).
constexpr int32_t kKeyWordsRead = 188;

// Writes the line on the print unit and, interactively, on the terminal.
struct Report {
  int32_t lpu, term, ibatch;
  void text(FCStr t) const {
    WRITE_TEXT_LINE(t, lpu);
    if (ibatch == 0) WRITE_TEXT_LINE(t, term);
  }
  void blank(int32_t n) const {
    WRITE_BLANK_LINES(n, lpu);
    if (ibatch == 0) WRITE_BLANK_LINES(n, term);
  }
  void record(std::string_view t) const {
    fio::write_record(lpu, t);
    if (ibatch == 0) fio::write_record(term, t);
  }
};

// Words `first`..`first`+44 of array 13 as three 60-character lines (blanks when the array is
// shorter than that).
void text_lines(const int32_t* iwa, int32_t p13, int32_t n13, int32_t first, const Report& rep) {
  for (int32_t l = 0; l < 3; ++l) {
    char line[60];
    const int32_t w = first + 15 * l;
    if (p13 > 0 && w + 14 <= n13)
      UNPACK_TEXT_WORDS(FStr(line, 60), iwa + (p13 - 1) + (w - 1), 15);
    else
      FStr(line, 60).fill(' ');
    rep.text(FCStr(line, 60));
  }
}

}  // namespace

void NOOP_BATCH_HOOK() {}

void REAINI(FCStr sysid, FCStr iniid, int32_t* iwa, int32_t* ipdms, int32_t nwiwa,
            int32_t name_mode, int32_t open_flag, int32_t unused, FStr ident, int32_t& ifile,
            int32_t& iresu, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  (void)unused;
  int32_t label = 99;
  auto error_exit = [&]() {
    ierr = -1;
    TRACE_ERROR_RETURN("REAINI", label, lpu, ierr);
  };
  // The namespaces of the system in the work space stay until a new control matrix is loaded,
  // so that a file that cannot be opened or read costs nothing.
  if (ierr < 0) return error_exit();
  char fname[60];
  FStr name(fname, 60);
  name.fill(' ');
  if (open_flag == 0) {
    label = 100;
    FILADM(2, 4, name_mode, kInitialConditionFile, sysid, iniid, name, ifile, iresu, ibatch,
           term_out, lpu, ierr);
    if (ierr < 0) return error_exit();
    ident.assign(FCStr(fname, std::min<std::size_t>(23, ident.size())));
  }

  label = 200;
  DMS_LOAD_MCM(iwa, nwiwa, GET_INSTALL_PARAM(41), GET_INSTALL_PARAM(3), lpu, label, ierr);
  if (ierr != 0) return error_exit();
  // The work space now holds the new system: its names replace the old ones below.
  NS_FREE_ALL();

  label = 210;
  DMS_READ_ARRAYS(iwa, 11, -99, 0, 0, 0, label, ierr);
  DMS_READ_ARRAYS(iwa, 150, -649, 0, 0, 0, label, ierr);
  if (ierr != 0) return error_exit();

  label = 250;
  DMS_POINTER(iwa, 11, ipdms[10], label, ierr);
  if (ierr < 0) return error_exit();
  // The key data must hold every word read below.
  if (DMS_INQUIRE(iwa, 11, 1) < kKeyWordsRead || DMS_INQUIRE(iwa, 11, 2) != 1) {
    if (lpu > 0) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** KEY DATA ARRAY OF THE INITIAL CONDITION FILE IS TOO SHORT");
    }
    return error_exit();
  }
  const int32_t* ikey = iwa + (ipdms[10] - 1);
  const Report rep{lpu, term_out, ibatch};
  if (ikey[15] < 0) {
    ierr = -10;
    auto flag_message = [&](int32_t u) {
      fio::write_record(u, "");
      fio::write_record(u, "");
      fio::write_record(u, " *** ERROR FLAG ON INIFIL, JOB ABORTED ***");
      fio::write_record(u, "");
      fio::write_record(u, "     FOR IDENTIFICATION OF ERROR :");
      fio::write_record(u, "     CHECK OUTPUT FILE FROM THE KEPLAN ");
      fio::write_record(u, "     RUN WHERE THIS DATA WHERE GENERATED");
      TRACE_ERROR_RETURN("REAINI", 250, u, ierr);
    };
    flag_message(lpu);
    if (ibatch == 0) flag_message(term_out);
    return;
  }

  rt().state<SystemRunState>().nbdy = ikey[25];
  label = 300;
  CORADA(iwa, ipdms, 649, lpu, ierr);
  if (ierr != 0) return error_exit();

  label = 416;
  {
    const int32_t n15 = std::max(DMS_INQUIRE(iwa, 15, 1), 0);
    const int32_t p15 = DMS_INQUIRE(iwa, 15, 3);
    const int32_t none[1] = {0};
    const bool words = DMS_INQUIRE(iwa, 15, 2) == 1 && p15 > 0;
    NS_LOAD(words ? iwa + (p15 - 1) : none, words ? n15 : 0, ierr);
    if (ierr != 0) return error_exit();
  }

  // The name of the file just read, into array 14 (words 46..60).
  const int32_t p14 = DMS_INQUIRE(iwa, 14, 3);
  if (p14 > 0 && DMS_INQUIRE(iwa, 14, 1) >= 60 && DMS_INQUIRE(iwa, 14, 2) == 1)
    PACK_TEXT_WORDS(FCStr(fname, 60), iwa + (p14 - 1) + 45, 60);

  const int32_t p13 = DMS_INQUIRE(iwa, 13, 3);
  const int32_t n13 = DMS_INQUIRE(iwa, 13, 2) == 1 ? DMS_INQUIRE(iwa, 13, 1) : 0;
  rep.blank(2);
  rep.text("SYSTEM DESCRIPTION TEXT - TXSYS");
  rep.text(std::string(31, '-'));
  rep.blank(1);
  text_lines(iwa, p13, n13, 1, rep);
  rep.blank(2);
  rep.text("INITIAL CONDITION TEXT - TXINI");
  rep.text(std::string(30, '-'));
  rep.blank(1);
  text_lines(iwa, p13, n13, 46, rep);

  char version[8];
  int32_t verr = 0;
  MODULE_VERSION_TEXT(ikey + 185, FCStr(), FStr(version, 8), verr);
  char run_date[17], link_date[17];
  int32_t date[5];
  std::copy(ikey + 105, ikey + 110, date);
  FORMAT_DATE(date, FStr(run_date, 17));
  std::copy(ikey + 164, ikey + 169, date);
  FORMAT_DATE(date, FStr(link_date, 17));

  const std::string rule = "     +" + std::string(35, '-') + std::string(36, '-') + "+";
  rep.record("");
  rep.record("");
  rep.record(rule);
  rep.record("     !   Initial condition is successfully read from : " + std::string(22, ' ') + "!");
  rep.record("     !   " + std::string(fname, 60) + "        !");
  rep.record("     !   run " + std::string(run_date, 17) + "  by KEPLAN V" + std::string(version, 8) +
             " linked " + std::string(link_date, 17) + " !");
  rep.record(rule);
  ierr = 0;
}

void READLINE(FStr line, int32_t& counter, int32_t unit, int32_t lpu, int32_t& ierr) {
  line.fill(' ');
  std::string rec;
  for (;;) {
    const int32_t st = fio::read_record(unit, rec);
    if (st == fio::kEof) {
      ierr = -2;
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      fio::write_record(lpu, " *** ERROR ***, Unexpected end of file");
      TRACE_ERROR_RETURN("READLINE", 100, lpu, ierr);
      return;
    }
    if (st != 0) {
      ierr = -1;
      fio::write_record(lpu, "");
      fio::write_record(lpu, "");
      fio::Rec rec_err;
      rec_err.A(" *** ERROR ***, After reading").I(counter, 5).A(" lines");
      fio::write_record(lpu, rec_err.str());
      TRACE_ERROR_RETURN("READLINE", 100, lpu, ierr);
      return;
    }
    if (rec.size() > 500) rec.resize(500);
    ++counter;
    std::string_view t(rec);
    const std::size_t lead = t.find_first_not_of(' ');
    t = lead == std::string_view::npos ? std::string_view() : t.substr(lead);
    const std::size_t cut = t.find_first_of("#!'");
    if (cut != std::string_view::npos) t = t.substr(0, cut);
    const std::size_t last = t.find_last_not_of(' ');
    if (last == std::string_view::npos) continue;
    line.assign(t.substr(0, last + 1));
    return;
  }
}

}  // namespace vork
