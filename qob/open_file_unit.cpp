#include "qob/open_file_unit.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"

namespace vork {

namespace {

// The failure lines after three empty lines: the unit, the file by its name (a scratch file has
// none) and the reason; nothing when the print unit is not positive.
void report_failure(int32_t lpu, int32_t unit, std::string_view file, const fio::Rec& second) {
  if (lpu <= 0) return;
  fio::blank(lpu, 3);
  fio::Rec r;
  r.A(" *** ERROR DURING OPENING OF FILE UNIT").I(unit, 5);
  fio::put(lpu, r);
  if (!file.empty()) {
    r.clear().A("     FILE  ").A(file);
    fio::put(lpu, r);
  }
  r.clear().A("     ").A(second.str());
  fio::put(lpu, r);
}

// The failure that opening `file` would meet for reasons known beforehand (0 when none). The run
// time closes a connected unit before it opens the new file, so these are caught first to leave
// the unit as it was.
int32_t foreseen_failure(std::string_view file, const fio::OpenSpec& spec) {
  if (spec.status == fio::Status::Scratch) return fio::kOk;
  struct stat sb {};
  const bool exists = ::stat(std::string(file).c_str(), &sb) == 0;
  if (exists && S_ISDIR(sb.st_mode)) return fio::kOpenFailed;
  if (spec.status == fio::Status::Old && !exists) return fio::kFileMissing;
  if (spec.status == fio::Status::New && exists) return fio::kFileExists;
  return fio::kOk;
}

// The open settings of the status, access and form codes; returns the status word shown by
// the echo, and the record length in `length`.
std::string_view open_settings(int32_t status, int32_t access, int32_t form, int32_t record_length,
                               fio::OpenSpec& spec, int32_t& length) {
  // Files that may be created (status UNKNOWN or NEW: the print file, plot and result files) are
  // opened for reading and writing, so that one which may not be written (a print file left
  // read-only) fails here rather than losing everything written to it later. An OLD file is
  // one the run reads: when it may not be written it is connected for reading, as before.
  spec.read_only_fallback = status == kOpenStatusOld;
  std::string_view status_word = "UNKNOWN";
  switch (status) {
    case kOpenStatusOld:
      spec.status = fio::Status::Old;
      status_word = "OLD";
      break;
    case kOpenStatusNew:
      spec.status = fio::Status::New;
      status_word = "NEW";
      break;
    case kOpenStatusScratch:
      spec.status = fio::Status::Scratch;
      status_word = "SCRATCH";
      break;
    case kOpenStatusReadOnly:
      spec.status = fio::Status::Old;
      spec.action = fio::Action::Read;
      status_word = "OLD";
      break;
    default:
      spec.status = fio::Status::Unknown;
      break;
  }
  length = 0;
  if (access == kOpenAccessDirect || access == kOpenAccessDirect128) {
    spec.access = fio::Access::Direct;
    spec.form = fio::Form::Unformatted;
    length = access == kOpenAccessDirect128 ? 128 : record_length;
  } else {
    spec.access = fio::Access::Sequential;
    spec.form = fio::Form::Formatted;
  }
  if (form == kOpenFormFormatted) spec.form = fio::Form::Formatted;
  if (form == kOpenFormUnformatted) spec.form = fio::Form::Unformatted;
  return status_word;
}

// What was opened, on the print unit.
void echo_open(int32_t lpu, int32_t unit, std::string_view file, std::string_view status_word,
               const fio::OpenSpec& spec, int32_t length) {
  const bool formatted = spec.form == fio::Form::Formatted;
  fio::Rec r;
  fio::blank(lpu, 3);
  if (spec.status == fio::Status::Scratch) {
    r.A("     A SCRATCH FILE IS OPENED ON UNIT NO.").I(unit, 4);
    fio::put(lpu, r);
  } else {
    r.A("     FILE  ").A(file);
    fio::put(lpu, r);
    r.clear().A("     IS OPENED ON UNIT NO.").I(unit, 4);
    fio::put(lpu, r);
  }
  r.clear().A("     FILE CHARACTERISTICS :");
  fio::put(lpu, r);
  r.clear().A("          STATUS =").A(status_word, 7);
  fio::put(lpu, r);
  r.clear()
      .A("          ACCESS =")
      .A(spec.access == fio::Access::Direct ? "DIRECT" : "SEQUENTIAL", 10);
  fio::put(lpu, r);
  r.clear().A("          FORM   =").A(formatted ? "FORMATTED" : "UNFORMATTED", 11);
  fio::put(lpu, r);
  r.clear().A("          LENGTH =").I(length, 5).A(" WORDS/BYTES PER RECORD (SECTOR)");
  fio::put(lpu, r);
  if (formatted) {
    r.clear().A("          BLANK  =").A(spec.blank_zero ? "ZERO" : "NULL");
    fio::put(lpu, r);
  }
}

}  // namespace

void OPEN_FILE_UNIT(FCStr name, int32_t unit, int32_t status, int32_t access, int32_t form,
                    int32_t blank, int32_t record_length, int32_t echo, int32_t lpu,
                    int32_t& ierr) {
  ierr = 0;
  if (unit < 1 || unit > 99) {
    ierr = kOpenIllegalUnit;
    fio::Rec line;
    line.A("ILLEGAL FILE UNIT");
    report_failure(lpu, unit, name.trimmed(), line);
    return;
  }

  fio::OpenSpec spec;
  int32_t length = 0;
  const std::string_view status_word =
      open_settings(status, access, form, record_length, spec, length);
  const bool formatted = spec.form == fio::Form::Formatted;
  if (spec.access == fio::Access::Direct) {
    // Words for unformatted records, characters for formatted ones; the byte count must fit.
    const int64_t bytes = formatted ? int64_t{length} : int64_t{4} * length;
    if (length < 1 || bytes > INT32_MAX) {
      ierr = kOpenIllegalRecordLength;
      fio::Rec line;
      line.A("ILLEGAL RECORD LENGTH =").I(length, 5);
      report_failure(lpu, unit, name.trimmed(), line);
      return;
    }
    spec.record_bytes = static_cast<int32_t>(bytes);
  }
  spec.blank_zero = formatted && blank == kOpenBlankZero;

  const std::string_view file = spec.status == fio::Status::Scratch ? std::string_view()
                                                                     : name.trimmed();
  int32_t io = fio::kOk;
  if (fio::is_connected(unit)) io = foreseen_failure(file, spec);
  if (io == fio::kOk) io = fio::open(unit, file, spec);
  if (io != fio::kOk) {
    // An end-of-file status cannot come from an open; any non-zero status is a failure.
    const int32_t code = io > 0 ? io : fio::kOpenFailed;
    ierr = -code;
    fio::Rec line;
    line.A("ERROR CODE =").I(code, 5).A("  (SYSTEM PARAMETER)");
    report_failure(lpu, unit, file, line);
    if (lpu > 0) {
      // The codes whose meaning the system gives no text for, said in words.
      if (code == fio::kFileMissing) fio::put(lpu, "     REASON: THE FILE DOES NOT EXIST");
      if (code == fio::kFileExists) fio::put(lpu, "     REASON: THE FILE EXISTS ALREADY");
      fio::put_reason(lpu, code, 5);
    }
    return;
  }
  if (echo > 0 && lpu > 0) echo_open(lpu, unit, file, status_word, spec, length);
}

}  // namespace vork
