// Initial-condition file reader and batch line reader.
#include "frame/initial_condition.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/allocation.h"
#include "core/dates.h"
#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/echo.h"
#include "frame/file_admin.h"
#include "frame/initial_condition_check.h"
#include "frame/module_codes.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"

namespace vork {

namespace {

// Key data words REAINI reads, up to the writer's version numbers.
constexpr int32_t kKeyWordsRead = kWriterVersion + 2;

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
    fio::put(lpu, t);
    if (ibatch == 0) fio::put(term, t);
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

// REAINI's error exit: IERR -1 and the trace at `label`.
bool reaini_failed(bool failed, int32_t label, int32_t lpu, int32_t& ierr) {
  return traced_error_exit(failed, "REAINI", label, lpu, ierr);
}

// The refusal of a damaged file: its name, what is wrong and what is allowed, on the print unit
// and, interactively, on the terminal; the error exit at `label`.
bool refuse_damaged(const std::string& fault, int32_t label, const Report& rep, int32_t& ierr) {
  if (fault.empty()) return false;
  const std::string name = fio::name_of(GET_INSTALL_PARAM(kInitialConditionParam));
  rep.blank(1);
  rep.record(" *** THE INITIAL CONDITION FILE " + name + " IS DAMAGED AND IS NOT READ:");
  rep.record("     " + fault);
  return reaini_failed(true, label, rep.lpu, ierr);
}

// The file addresses of the loaded control matrix against the records of the open file. The
// matrix is read once more as saved: the load clears the writer's array pointers, which tell
// the arrays that were written.
std::string address_fault(const int32_t* iwa) {
  const int32_t unit = GET_INSTALL_PARAM(kInitialConditionParam);
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(unit), ec);
  const int64_t records = ec ? 0 : static_cast<int64_t>(bytes / 512);
  const int32_t words = iwa[1];  // the book-keeping's length, as loaded
  std::vector<int32_t> saved(static_cast<std::size_t>(words));
  int32_t rec = GET_INSTALL_PARAM(kHeaderRecordParam), status = 0;
  DMS_READ_WORDS(unit, rec, saved.data(), words, status);
  if (status != 0) return "THE CONTROL MATRIX CANNOT BE READ AGAIN";
  return initial_condition_address_fault(saved.data(), unit, rec, records);
}

// The data base and the start indices from the open file; false after the error exit. The key
// data must hold every word read afterwards.
bool load_arrays(int32_t* iwa, int32_t* ipdms, int32_t nwiwa, const Report& rep, int32_t& ierr) {
  const int32_t lpu = rep.lpu;
  DMS_LOAD_MCM(iwa, nwiwa, GET_INSTALL_PARAM(kInitialConditionParam),
               GET_INSTALL_PARAM(kHeaderRecordParam), lpu, 200, ierr);
  if (reaini_failed(ierr != 0, 200, lpu, ierr)) return false;
  // The work space now holds the new system: its names replace the old ones below.
  NS_FREE_ALL();
  if (refuse_damaged(address_fault(iwa), 205, rep, ierr)) return false;
  DMS_READ_ARRAYS(iwa, 11, -99, 0, 0, 0, 210, ierr);
  DMS_READ_ARRAYS(iwa, 150, -649, 0, 0, 0, 210, ierr);
  if (reaini_failed(ierr != 0, 210, lpu, ierr)) return false;
  DMS_POINTER(iwa, kKeyArray, ipdms[kKeyArray - 1], 250, ierr);
  if (reaini_failed(ierr < 0, 250, lpu, ierr)) return false;
  const bool short_key =
      DMS_INQUIRE(iwa, kKeyArray, 1) < kKeyWordsRead || DMS_INQUIRE(iwa, kKeyArray, 2) != 1;
  if (short_key && lpu > 0) {
    fio::blank(lpu);
    fio::put(lpu, " *** KEY DATA ARRAY OF THE INITIAL CONDITION FILE IS TOO SHORT");
  }
  return !reaini_failed(short_key, 250, lpu, ierr);
}

// The refusal of a file whose writer marked its data as faulty, on `unit`.
void error_flag_message(int32_t unit, int32_t& ierr) {
  fio::blank(unit, 2);
  fio::put(unit, " *** ERROR FLAG ON INIFIL, JOB ABORTED ***");
  fio::blank(unit);
  fio::put(unit, "     FOR IDENTIFICATION OF ERROR :");
  fio::put(unit, "     CHECK OUTPUT FILE FROM THE KEPLAN ");
  fio::put(unit, "     RUN WHERE THIS DATA WHERE GENERATED");
  TRACE_ERROR_RETURN("REAINI", 250, unit, ierr);
}

// The start indices of every array with storage, and the namespace store from array 15.
bool restore_indices_and_names(int32_t* iwa, int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  CORADA(iwa, ipdms, 649, lpu, ierr);
  if (reaini_failed(ierr != 0, 300, lpu, ierr)) return false;
  const int32_t n15 = std::max(DMS_INQUIRE(iwa, kNamespaceArray, 1), 0);
  const int32_t p15 = DMS_INQUIRE(iwa, kNamespaceArray, 3);
  const int32_t none[1] = {0};
  const bool words = DMS_INQUIRE(iwa, kNamespaceArray, 2) == 1 && p15 > 0;
  NS_LOAD(words ? iwa + (p15 - 1) : none, words ? n15 : 0, ierr);
  return !reaini_failed(ierr != 0, 416, lpu, ierr);
}

// What was read: the system and initial-condition texts of array 13, and the box with the file
// name and the writer's run date, version and link date.
void report_read(const int32_t* iwa, KeyData<const int32_t> key, FCStr fname, const Report& rep) {
  const int32_t p13 = DMS_INQUIRE(iwa, kTextArray, 3);
  const int32_t n13 = DMS_INQUIRE(iwa, kTextArray, 2) == 1 ? DMS_INQUIRE(iwa, kTextArray, 1) : 0;
  rep.blank(2);
  rep.text("SYSTEM DESCRIPTION TEXT - TXSYS");
  rep.text(std::string(31, '-'));
  rep.blank(1);
  text_lines(iwa, p13, n13, kSystemTitles, rep);
  rep.blank(2);
  rep.text("INITIAL CONDITION TEXT - TXINI");
  rep.text(std::string(30, '-'));
  rep.blank(1);
  text_lines(iwa, p13, n13, kInitialConditionText, rep);

  char version[8];
  int32_t verr = 0;
  MODULE_VERSION_TEXT(key.at(kWriterVersion), FCStr(), FStr(version, 8), verr);
  char run_date[17], link_date[17];
  int32_t date[5];
  std::copy(key.at(kKeplanDate), key.at(kKeplanDate) + 5, date);
  FORMAT_DATE(date, FStr(run_date, 17));
  std::copy(key.at(kWriterLinkDate), key.at(kWriterLinkDate) + 5, date);
  FORMAT_DATE(date, FStr(link_date, 17));

  const std::string rule = "     +" + std::string(35, '-') + std::string(36, '-') + "+";
  rep.record("");
  rep.record("");
  rep.record(rule);
  rep.record("     !   Initial condition is successfully read from : " + std::string(22, ' ') +
             "!");
  rep.record("     !   " + fname.str() + "        !");
  rep.record("     !   run " + std::string(run_date, 17) + "  by KEPLAN V" +
             std::string(version, 8) + " linked " + std::string(link_date, 17) + " !");
  rep.record(rule);
}

}  // namespace

void NOOP_BATCH_HOOK() {}

void REAINI(FCStr sysid, FCStr iniid, int32_t* iwa, int32_t* ipdms, int32_t nwiwa,
            int32_t name_mode, int32_t open_flag, int32_t unused, FStr ident, int32_t& ifile,
            int32_t& iresu, int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  (void)unused;
  // The namespaces of the system in the work space stay until a new control matrix is loaded,
  // so that a file that cannot be opened or read costs nothing.
  if (reaini_failed(ierr < 0, 99, lpu, ierr)) return;

  // The file, chosen and opened here unless the caller opened it
  char fname[60];
  FStr name(fname, 60);
  name.fill(' ');
  if (open_flag == 0) {
    FILADM(kKeplan, kFileOpenExisting, name_mode, kInitialConditionFile, sysid, iniid, name, ifile,
           iresu, ibatch, term_out, lpu, ierr);
    if (reaini_failed(ierr < 0, 100, lpu, ierr)) return;
    ident.assign(FCStr(fname, std::min<std::size_t>(23, ident.size())));
  }

  // The arrays and the key data
  const Report rep{lpu, term_out, ibatch};
  if (!load_arrays(iwa, ipdms, nwiwa, rep, ierr)) return;
  const KeyData<const int32_t> key(iwa + (ipdms[kKeyArray - 1] - 1));

  // A file marked as faulty by its writer
  if (key.word(kWriterErrorFlag) < 0) {
    ierr = kFileMarkedFaulty;
    error_flag_message(lpu, ierr);
    if (ibatch == 0) error_flag_message(term_out, ierr);
    return;
  }

  // Start indices and namespaces
  rt().state<SystemRunState>().nbdy = key.bodies();
  if (!restore_indices_and_names(iwa, ipdms, lpu, ierr)) return;
  if (refuse_damaged(initial_condition_offset_fault(iwa, ipdms), 305, rep, ierr)) return;

  // The name of the file just read, into array 14 (words 46..60)
  const int32_t p14 = DMS_INQUIRE(iwa, kFileNameArray, 3);
  if (p14 > 0 && DMS_INQUIRE(iwa, kFileNameArray, 1) >= 60 &&
      DMS_INQUIRE(iwa, kFileNameArray, 2) == 1)
    PACK_TEXT_WORDS(FCStr(fname, 60), iwa + (p14 - 1) + 45, 60);

  // Report
  report_read(iwa, key, FCStr(fname, 60), rep);
  ierr = 0;
}

void READLINE(FStr line, int32_t& counter, int32_t unit, int32_t lpu, int32_t& ierr) {
  line.fill(' ');
  std::string rec;
  for (;;) {
    const int32_t st = fio::read_record(unit, rec);
    if (st == fio::kEof) {
      ierr = kBatchLineEnd;
      fio::blank(lpu, 2);
      fio::put(lpu, " *** ERROR ***, Unexpected end of file");
      TRACE_ERROR_RETURN("READLINE", 100, lpu, ierr);
      return;
    }
    if (st != 0) {
      ierr = kBatchLineError;
      fio::blank(lpu, 2);
      fio::Rec rec_err;
      rec_err.A(" *** ERROR ***, After reading").I(counter, 5).A(" lines");
      fio::put(lpu, rec_err);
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
