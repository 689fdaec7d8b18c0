// The QUENTALOR time-series file library: open, initialise, load the key data, check the
// version, list the stored series, write one version of a series, close; the file inquiries and
// the small helpers the library uses.
#include "programs/zobane/series/quentalor_file.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/packing.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

constexpr char kVersionText[] = "TSF  2.1";
constexpr char kUnknownName[] = " <unknown> ";
constexpr int32_t kDirectoryFirstRecord = 2;
// Units the inquiry accepts by number.
constexpr int32_t kLastInquiryUnit = 127;
constexpr int32_t kBlank4 = 0x20202020;

std::string name_text(const QuentalorState& s) {
  return std::string(FCStr(s.name, kQuentalorNameChars).view());
}

// ( / " *** ERROR *** QUENTALOR.LIBRARY routine: -<routine>-" ), the heading of every error
// block of the library.
void error_heading(int32_t lpu, const char* routine, const char* tail = "") {
  fio::blank(lpu);
  fio::put(lpu, std::string(" *** ERROR *** QUENTALOR.LIBRARY routine: -") + routine + "-" +
                    tail);
}

// " File name: " A / " File unit:" I<width> / ): the file lines closing most error blocks.
void file_lines(int32_t lpu, int32_t unit, int32_t width) {
  const QuentalorState& s = quentalor_state();
  fio::put(lpu, " File name: " + name_text(s));
  fio::Rec r;
  r.A(" File unit:").I(unit, width);
  fio::put(lpu, r);
}

// A failed transfer of the record layer: the routine's block, then the layer's own report.
void record_layer_error(int32_t lpu, const char* routine, const char* operation, int32_t label,
                        int32_t unit, int32_t record, int32_t status) {
  if (lpu <= 0) return;
  error_heading(lpu, routine);
  fio::Rec r;
  r.A(" Error return from QOB-DMS routine......: ").A(operation).A("  at label").I(label, 4);
  fio::put(lpu, r);
  file_lines(lpu, unit, 4);
  fio::blank(lpu);
  DMS_FILE_ERROR(unit, record, lpu, status);
}

}  // namespace

QuentalorState::QuentalorState() { std::memset(name, ' ', sizeof name); }

QuentalorState& quentalor_state() { return rt().state<QuentalorState>(); }

// ---- Helpers ------------------------------------------------------------------------------------

void IFILL(int32_t* a, int32_t n, int32_t value, int32_t s) {
  if (n <= 0 || s == 0) return;
  // The same words are set whichever way the stride runs.
  const int64_t step = std::abs(int64_t{s});
  for (int64_t i = 0; i < n; ++i) a[i * step] = value;
}

int32_t TXTWRD(FCStr text, int32_t* words, int32_t max_words) {
  const int32_t n = std::min((text.len() + 3) / 4, max_words);
  if (n <= 0) return 0;
  PACK_TEXT_WORDS(text, words, 4 * n);
  return n;
}

void WRDTXT(const int32_t* words, int32_t nwords, FStr text) {
  UNPACK_TEXT_WORDS(text, words, nwords);
}

namespace {
// Record numbers summed in 64 bits: a damaged header or directory word near the int32 limit
// gives a record past every file (the largest int32), which the checks of the file then refuse,
// instead of wrapping round to a record inside it.
int32_t record_number(int64_t r) {
  return static_cast<int32_t>(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}
int64_t records_of(int32_t n) {
  return n > 0 ? (int64_t{n} + kQuentalorRecordWords - 1) / kQuentalorRecordWords : 0;
}
}  // namespace

int32_t RECAFT(int32_t r, int32_t n) { return record_number(int64_t{r} + records_of(n)); }

int32_t TSVREC(int32_t a, int32_t b, int32_t c, int32_t d) {
  return record_number(records_of(a) + records_of(b) + records_of(c) + records_of(d));
}

int32_t PKDATE(int32_t year, int32_t month, int32_t day) {
  return (year % 100) * 10000 + month * 100 + day;
}

int32_t PKTIME(int32_t hour, int32_t minute, int32_t second) {
  return hour * 10000 + minute * 100 + second;
}

void DATTIM(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
            int32_t& second) {
  const std::tm t = process::local_time();
  year = t.tm_year + 1900;
  month = t.tm_mon + 1;
  day = t.tm_mday;
  hour = t.tm_hour;
  minute = t.tm_min;
  second = t.tm_sec;
}

void LOCTIM(int32_t* values) {
  const std::tm t = process::local_time();
  const int32_t v[6] = {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year};
  std::copy(v, v + 6, values);
}

namespace {
// Two digits, a separator, two digits, a separator, two digits: one character per word.
void digit_words(int32_t a, int32_t b, int32_t c, char separator, int32_t* words) {
  const char text[8] = {static_cast<char>('0' + a / 10), static_cast<char>('0' + a % 10),
                        separator,
                        static_cast<char>('0' + b / 10), static_cast<char>('0' + b % 10),
                        separator,
                        static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
  for (int32_t k = 0; k < 8; ++k) PACK_TEXT_WORDS(FCStr(text + k, 1), words + k, 4);
}
}  // namespace

void DATDIG(int32_t* words) {
  int32_t y, mo, d, h, mi, s;
  DATTIM(y, mo, d, h, mi, s);
  digit_words(y % 100, mo, d, '-', words);
}

void TIMDIG(int32_t* words) {
  int32_t y, mo, d, h, mi, s;
  DATTIM(y, mo, d, h, mi, s);
  digit_words(h, mi, s, ':', words);
}

bool RECTST(int32_t unit, int32_t r) {
  int32_t word = 0, status = 0;
  DMS_READ_WORDS(unit, r, &word, 1, status);
  return status == 0;
}

void ERRFLG(int32_t lpu, int32_t status) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  fio::Rec r;
  r.A(" *** Computer error flag =").I(status, 5);
  fio::put(lpu, r);
}

void LADJST(FStr text) {
  const int32_t first = IFNBLK(text);
  if (first <= 1) return;
  const std::string moved(text.view().substr(static_cast<std::size_t>(first - 1)));
  text.assign(moved);
}

int32_t IFNBLK(FCStr text) {
  for (int32_t i = 0; i < text.len(); ++i)
    if (text[i] != ' ') return i + 1;
  return 0;
}

int32_t ILNBLK(FCStr text) { return text.trimmed_len(); }

void CLSUNI(int32_t unit, int32_t disposition, int32_t report, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // The default disposition keeps the file (a scratch file is always deleted).
  const int32_t status = fio::close(unit, disposition != 2);
  if (status != fio::kOk) {
    ierr = -std::abs(status);
    if (lpu > 0) {
      fio::blank(lpu, 3);
      fio::Rec r;
      r.A(" *** ERROR DURING CLOSING OF FILE UNIT").I(unit, 5);
      fio::put(lpu, r);
      r.clear().X(5).A("ERROR CODE =").I(std::abs(status), 5).A("  (SYSTEM PARAMETER)");
      fio::put(lpu, r);
      fio::put_reason(lpu, status, 5);
    }
    return;
  }
  if (report > 0 && lpu >= 0) {
    fio::blank(lpu, 3);
    fio::Rec r;
    r.X(5).A("FILE CONNECTED TO UNIT NO.").I(unit, 5).A("  IS CLOSED");
    fio::put(lpu, r);
  }
}

// ---- File inquiries -----------------------------------------------------------------------------

namespace {

// What one inquiry found.
struct Inquiry {
  std::string name;
  bool exist = false, opened = false;
  std::string access, form;
  int32_t next_record = 0, record_length = 0;
};

void describe_connection(int32_t unit, Inquiry& q) {
  q.opened = fio::is_connected(unit);
  if (!q.opened) return;
  q.exist = true;
  q.name = fio::name_of(unit);
  const fio::OpenSpec spec = fio::spec_of(unit);
  const bool direct = spec.access == fio::Access::Direct;
  q.access = direct ? "DIRECT" : "SEQUENTIAL";
  q.form = spec.form == fio::Form::Formatted ? "FORMATTED" : "UNFORMATTED";
  if (direct) {
    q.record_length = spec.form == fio::Form::Formatted ? spec.record_bytes : spec.record_bytes / 4;
    q.next_record = fio::direct_record_count(unit) + 1;
  }
}

// The error block of GETFIF and GETFNM, on |lpu| when it is not 0.
void inquiry_error(const char* routine, int32_t ierr, const char* what, int32_t unit,
                   FCStr name, int32_t ios, int32_t lpu) {
  const int32_t u = std::abs(lpu);
  if (u == 0) return;
  fio::blank(u);
  fio::Rec r;
  r.A(" ").A("*** ERROR RETURN FROM ROUTINE -").A(routine).A("-").A(", IERR =").I(ierr, 4)
      .A(" ***");
  fio::put(u, r);
  fio::blank(u);
  fio::put(u, what);
  r.clear().A(" UNIT NUMBER ..... IUNIT  =").I(unit, 5);
  fio::put(u, r);
  fio::put(u, " FILE NAME ....... CHFNAM = " + std::string(name.trimmed()));
  r.clear().A(" SYSTEM STATUS ... IOS    =").I(ios, 5);
  fio::put(u, r);
}

// The inquiry shared by GETFIF and GETFNM; `by_name_after_unit`: GETFNM goes on by name when the
// unit is not connected. Returns IERR.
int32_t inquire(const char* routine, int32_t& unit, FStr name, bool by_name_after_unit,
                bool name_must_exist, Inquiry& q, int32_t lpu, int32_t& ios) {
  std::string given(name.view());
  LADJST(FStr(given));
  name.fill(' ');
  ios = 0;
  const bool blank_name = FCStr(given).trimmed_len() == 0;
  if (unit >= 1 && unit <= kLastInquiryUnit) {
    describe_connection(unit, q);
    if (q.opened || !by_name_after_unit || blank_name) {
      if (q.opened) {
        name.assign(q.name);
        LADJST(name);
      }
      return 0;
    }
  }
  if (!blank_name) {
    const std::string file(FCStr(given).trimmed());
    q.exist = fio::file_exists(file);
    if (!q.exist && name_must_exist) {
      inquiry_error(routine, -3, "    ERROR RETURN FROM THE -INQUIRE BY NAME- STATEMENT:", unit,
                    given, ios, lpu);
      return -3;
    }
    if (q.exist) {
      name.assign(given);
      LADJST(name);
      const int32_t u = fio::unit_of(file);
      if (u > 0) {
        unit = u;
        describe_connection(u, q);
      }
    }
    return 0;
  }
  const int32_t ierr = -1;
  const int32_t u = std::abs(lpu);
  if (u != 0) {
    inquiry_error(routine, ierr, " ILLEGAL INQUIRE TYPE SPECIFICATION:", unit, given, ios, lpu);
  }
  return ierr;
}

void report_results(const char* routine, int32_t unit, FCStr name, const Inquiry* q,
                    int32_t lpu) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  fio::put(lpu, std::string(" RETURN PARAMETERS FROM ROUTINE -") + routine + "-");
  fio::Rec r;
  r.A(" UNIT NUMBER ..... IUNIT  =").I(unit, 5);
  fio::put(lpu, r);
  fio::put(lpu, " FILE NAME ....... CHFNAM = " + std::string(name.trimmed()));
  if (q == nullptr) return;
  fio::put(lpu, " ACCESS CODE ..... CHACC  = " + q->access);
  fio::put(lpu, " FORMAT CODE ..... CHFORM = " + q->form);
  fio::put(lpu, std::string(" EXIST FLAG ...... LEXIST = ") + (q->exist ? "T" : "F"));
  fio::put(lpu, std::string(" OPENED FLAG ..... LOPEN  = ") + (q->opened ? "T" : "F"));
  r.clear().A(" NEXT RECORD ..... NXTREC =").I(q->next_record, 10);
  fio::put(lpu, r);
  r.clear().A(" RECORD LENGTH ... IRECL  =").I(q->record_length, 10);
  fio::put(lpu, r);
}

}  // namespace

void GETFIF(int32_t& unit, FStr name, FStr access, FStr form, bool& exist, bool& opened,
            int32_t& next_record, int32_t& record_length, int32_t lpu, int32_t& ios,
            int32_t& ierr) {
  access.fill(' ');
  form.fill(' ');
  Inquiry q;
  ierr = inquire("GETFIF", unit, name, false, false, q, lpu, ios);
  exist = q.exist;
  opened = q.opened;
  access.assign(q.access);
  form.assign(q.form);
  next_record = q.next_record < 0 ? 1 : q.next_record;
  record_length = std::max(q.record_length, 0);
  if (ierr == 0) report_results("GETFIF", unit, name, &q, lpu);
}

void GETFNM(int32_t& unit, FStr name, int32_t lpu, int32_t& ios, int32_t& ierr) {
  Inquiry q;
  ierr = inquire("GETFNM", unit, name, true, true, q, lpu, ios);
  if (ierr == 0) report_results("GETFNM", unit, name, nullptr, lpu);
}

// ---- The library's memory -----------------------------------------------------------------------

void TSFCLR() {
  QuentalorState& s = quentalor_state();
  FStr(s.name, kQuentalorNameChars).assign(kUnknownName);
  TXTWRD(kVersionText, s.version, 2);
  s.unit = -1;
  s.series = -1;
  IFILL(s.header, kQuentalorHeaderWords, 0, 1);
  IFILL(s.directory, kQuentalorSeries, 0, 1);
  IFILL(s.table, kQuentalorTableWords, 0, 1);
  s.head(kQtsNextRecord) = 1;
}

// ---- Open, initialise, close --------------------------------------------------------------------

void OPNTSF(int32_t unit, FStr name, int32_t status, int32_t lpu, int32_t& ierr) {
  TSFCLR();
  QuentalorState& s = quentalor_state();
  char buffer[255];
  FStr(buffer, sizeof buffer).assign(name);
  int32_t open_status = 0;
  OPEN_FILE_UNIT(FCStr(buffer, sizeof buffer), unit, status, kOpenAccessDirect128,
                 kOpenFormUnformatted, 0, 0, 0, std::abs(lpu), open_status);
  int32_t ios = 0, inquiry = 0;
  if (open_status == 0) {
    int32_t u = unit, next = 0, recl = 0;
    char inquired[255], access[12], form[12];
    FStr(inquired, sizeof inquired).assign(FCStr(buffer, sizeof buffer));
    bool exist = false, opened = false;
    GETFIF(u, FStr(inquired, sizeof inquired), FStr(access, 12), FStr(form, 12), exist, opened,
           next, recl, -std::abs(lpu), ios, inquiry);
    if (inquiry == 0) {
      const FCStr got(inquired, sizeof inquired);
      const int32_t first = IFNBLK(got), last = ILNBLK(got);
      if (first > 0 && last - first + 1 <= name.len()) name.assign(got.sub(first, last));
      FStr(s.name, kQuentalorNameChars).assign(name);
      ierr = 0;
      return;
    }
  }
  if (open_status != 0) {
    ierr = open_status;
    // The opener's statuses below kOpenIllegalUnit are its own, the others the run time's.
    ios = ierr > kOpenIllegalUnit ? std::abs(ierr) : 0;
  } else {
    ierr = inquiry == -1 ? kQtsBadInquiry : -std::abs(ios);
  }
  if (lpu > 0) {
    error_heading(lpu, "OPNTSF");
    fio::put(lpu, " File name..........:" + std::string(FCStr(buffer, sizeof buffer).trimmed()));
    fio::Rec r;
    r.A(" Logical file unit..:").I(unit, 5);
    fio::put(lpu, r);
    r.clear().A(" Error flag value...:").I(ierr, 5);
    fio::put(lpu, r);
    if (ios != 0) ERRFLG(lpu, ios);
    fio::blank(lpu);
  }
}

void TSFINI(int32_t unit, int32_t ninfo, const int32_t* info, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  // The name under which the file was opened stays for the messages.
  QuentalorState& s = quentalor_state();
  char name[kQuentalorNameChars];
  std::memcpy(name, s.name, sizeof name);
  TSFCLR();
  std::memcpy(s.name, name, sizeof name);
  s.unit = unit;
  s.head(kQtsDirectoryRecord) = RECAFT(1, kQuentalorHeaderWords);
  int32_t record = s.head(kQtsDirectoryRecord), label = 10;
  DMS_WRITE_WORDS(unit, record, s.directory, kQuentalorSeries, ierr);
  if (ierr == 0 && ninfo > 0) {
    label = 20;
    s.head(kQtsInfoRecord) = record;
    s.head(kQtsInfoWords) = ninfo;
    DMS_WRITE_WORDS(unit, record, info, ninfo, ierr);
  }
  if (ierr == 0) {
    int32_t y, mo, d, h, mi, sec;
    DATTIM(y, mo, d, h, mi, sec);
    s.head(kQtsVersion1) = s.version[0];
    s.head(kQtsVersion2) = s.version[1];
    s.head(kQtsCreationDate) = PKDATE(y, mo, d);
    s.head(kQtsCreationTime) = PKTIME(h, mi, sec);
    s.head(kQtsNextRecord) = record;
    label = 30;
    record = 1;
    DMS_WRITE_WORDS(unit, record, s.header, kQuentalorHeaderWords, ierr);
  }
  if (ierr == 0 || lpu <= 0) return;
  error_heading(lpu, "TSFINI", "(/-INITSF-)");
  fio::Rec r;
  r.A(" Error return from QOB-DMS routine......: -PUTREC-").A("  at label").I(label, 4);
  fio::put(lpu, r);
  file_lines(lpu, unit, 4);
  fio::blank(lpu);
  DMS_FILE_ERROR(unit, record, lpu, ierr);
}

void CLSTSF(int32_t unit, int32_t disposition, int32_t lpu, int32_t& ierr) {
  QuentalorState& s = quentalor_state();
  s.unit = -1;
  s.series = -1;
  CLSUNI(unit, disposition, 0, lpu, ierr);
  if (ierr == 0 || lpu <= 0) return;
  error_heading(lpu, "CLSTSF");
  file_lines(lpu, unit, 4);
  ERRFLG(lpu, std::abs(ierr));
}

// ---- Key data, version, directory ---------------------------------------------------------------

void TSFVER(int32_t unit, int32_t lpu, int32_t& ierr) {
  QuentalorState& s = quentalor_state();
  ierr = 0;
  if (s.head(kQtsVersion1) == s.version[0] && s.head(kQtsVersion2) == s.version[1]) return;
  ierr = s.head(kQtsVersion1) == s.version[0] ? kQtsVersionConflict : kQtsNotInitialised;
  if (lpu <= 0) return;
  error_heading(lpu, "TSFVER");
  if (ierr == kQtsVersionConflict) {
    fio::put(lpu, " File version conflict");
  } else {
    fio::put(lpu, " The current file is not initialized as a QUENTALOR.TSFile");
  }
  file_lines(lpu, unit, 5);
  if (ierr == kQtsVersionConflict) {
    char text[8];
    WRDTXT(s.header + kQtsVersion1 - 1, 2, FStr(text, 8));
    fio::put(lpu, " File created as version:" + std::string(text, 8));
    fio::put(lpu, std::string(" Current file version is:") + kVersionText);
  }
  fio::blank(lpu);
}

namespace {

// TSFKEY's failed read: 10 x the record layer's status, with its report.
void key_read_error(int32_t unit, int32_t label, int32_t record, int32_t status, int32_t lpu,
                    int32_t& ierr) {
  ierr = 10 * status;
  record_layer_error(lpu, "TSFKEY", "-GETREC-", label, unit, record, status);
}

// The header's next free record and every record the directory names must lie inside the file
// and past its fixed part, and no two blocks may share a record: with a damaged header or
// directory, or a file cut short, the next write would land on stored series or far beyond the
// end, a series would be read from another's records, or the cut part would read as zeros. A
// file is whole records; one cut inside its last record has lost values.
bool key_fits_file(const QuentalorState& s, int32_t unit, int32_t lpu, int32_t& ierr) {
  fio::flush(unit);
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(fio::name_of(unit), ec);
  constexpr int64_t kRecordBytes = 4 * kQuentalorRecordWords;
  const bool whole = !ec && bytes % kRecordBytes == 0;
  const int64_t records = ec ? 0 : static_cast<int64_t>(bytes / kRecordBytes);
  const int32_t dir = s.header[kQtsDirectoryRecord - 1];
  int64_t fixed = dir >= 2 ? RECAFT(dir, kQuentalorSeries) : 0;
  const int32_t info = s.header[kQtsInfoRecord - 1], info_words = s.header[kQtsInfoWords - 1];
  bool ok = whole && dir >= 2 && info >= 0 && info_words >= 0;
  if (ok && info > 0) {
    ok = info >= fixed;
    fixed = std::max<int64_t>(fixed, RECAFT(info, info_words));
  }
  const int32_t next = s.header[kQtsNextRecord - 1];
  ok = ok && next >= fixed && next <= records + 1;
  // The blocks past the fixed part as [first, end) records: every series table and every
  // version's data.
  std::vector<std::pair<int64_t, int64_t>> blocks;
  int32_t table[kQuentalorTableWords];
  for (int32_t n = 0; ok && n < kQuentalorSeries; ++n) {
    const int32_t t = s.directory[n];
    if (t == 0) continue;
    ok = t >= fixed && RECAFT(t, kQuentalorTableWords) <= next;
    int32_t record = t, status = 0;
    if (ok) DMS_READ_WORDS(unit, record, table, kQuentalorTableWords, status);
    ok = ok && status == 0;
    if (ok) blocks.emplace_back(t, RECAFT(t, kQuentalorTableWords));
    for (int32_t v = 0; ok && v < kQuentalorVersions; ++v) {
      const int32_t* e = table + 5 * v;
      if (e[0] == 0 && e[1] == 0 && e[2] == 0 && e[3] == 0 && e[4] == 0) continue;
      ok = e[0] >= fixed && e[1] >= 0 && e[2] >= 0 && e[3] >= 0 && e[4] >= 0;
      // In 64 bits: a damaged count near the int32 limit must not wrap.
      const auto recs = [](int64_t w) { return (w + kQuentalorRecordWords - 1) / kQuentalorRecordWords; };
      const int64_t end = ok ? e[0] + recs(e[1]) + recs(e[2]) + recs(e[3]) + recs(e[4]) : 0;
      ok = ok && end <= next;
      if (ok && end > e[0]) blocks.emplace_back(e[0], end);
    }
  }
  std::sort(blocks.begin(), blocks.end());
  bool shared = false;
  for (std::size_t k = 1; ok && k < blocks.size(); ++k) {
    shared = blocks[k].first < blocks[k - 1].second;
    ok = !shared;
  }
  if (ok) return true;
  ierr = kQtsDamagedFile;
  if (lpu > 0) {
    error_heading(lpu, "TSFKEY");
    fio::put(lpu, shared ? " The file is damaged: its directory names one record for two blocks."
                         : " The file is damaged: its header or directory names records it does not hold.");
    file_lines(lpu, unit, 4);
    fio::Rec r;
    fio::put(lpu, r.A(" Next free record in the header.: ").I(next, 10));
    fio::put(lpu, r.clear().A(" Records in the file............: ").I(static_cast<int32_t>(records), 10));
    if (!whole) {
      fio::put(lpu, r.clear().A(" Bytes past the last whole record: ")
                        .I(static_cast<int32_t>(ec ? 0 : bytes % kRecordBytes), 10));
    }
    fio::put(lpu, " Nothing is written to it.");
    fio::blank(lpu);
  }
  return false;
}

// Loads the header and the directory of the file on `unit`; false with IERR set when it is not
// a QUENTALOR.TSFile of this version or cannot be read.
bool load_file_key(QuentalorState& s, int32_t unit, int32_t lpu, int32_t& ierr) {
  // Nothing of the file used before stands for this one.
  IFILL(s.header, kQuentalorHeaderWords, 0, 1);
  IFILL(s.directory, kQuentalorSeries, 0, 1);
  IFILL(s.table, kQuentalorTableWords, 0, 1);
  s.series = -1;
  FStr(s.name, kQuentalorNameChars).assign(kUnknownName);
  int32_t u = unit, ios = 0, status = 0;
  char name[255];
  std::memset(name, ' ', sizeof name);
  GETFNM(u, FStr(name, sizeof name), -std::abs(lpu), ios, status);
  if (status != 0) {
    ierr = kQtsNameRequest;
    if (lpu > 0) {
      error_heading(lpu, "TSFKEY");
      fio::put(lpu, " Error in request for file name.");
      file_lines(lpu, unit, 4);
      ERRFLG(lpu, ios);
      fio::blank(lpu);
    }
  } else {
    FStr(s.name, kQuentalorNameChars).assign(FCStr(name, sizeof name));
    if (RECTST(unit, 1)) {
      int32_t record = 1;
      DMS_READ_WORDS(unit, record, s.header, kQuentalorHeaderWords, status);
      if (status != 0) return key_read_error(unit, 11, record, status, lpu, ierr), false;
      if (s.head(kQtsVersion1) != s.version[0] || s.head(kQtsVersion2) != s.version[1]) {
        TSFVER(unit, lpu, ierr);
        if (ierr != 0) return false;
      }
      if (s.head(kQtsDirectoryRecord) != 0) {
        record = s.head(kQtsDirectoryRecord);
        DMS_READ_WORDS(unit, record, s.directory, kQuentalorSeries, status);
        if (status != 0) return key_read_error(unit, 12, record, status, lpu, ierr), false;
        return key_fits_file(s, unit, lpu, ierr);
      }
    }
  }
  // Not initialised: record 1 unreadable, or no directory.
  int32_t record = 1, word = 0;
  status = 0;
  DMS_READ_WORDS(unit, record, &word, 1, status);
  if (lpu > 0) {
    error_heading(lpu, "TSFKEY");
    fio::put(lpu, " The current file is probably not initialized as a QUENTALOR.TSFile");
    file_lines(lpu, unit, 5);
    fio::blank(lpu);
  }
  if (ierr == kQtsNameRequest) return false;
  if (status != 0) return key_read_error(unit, 920, record, status, lpu, ierr), false;
  // A readable file without a directory is no QUENTALOR.TSFile either.
  ierr = kQtsNotInitialised;
  return false;
}

}  // namespace

void TSFKEY(int32_t unit, int32_t series, int32_t lpu, int32_t& ierr) {
  QuentalorState& s = quentalor_state();
  ierr = 0;
  if (unit != s.unit) {
    s.unit = unit;
    if (!load_file_key(s, unit, lpu, ierr)) {
      // The next call loads the file again rather than taking an empty directory for its own.
      s.unit = -1;
      return;
    }
  }
  if (series < 1 || series > kQuentalorSeries) {
    s.series = -1;
    IFILL(s.table, kQuentalorTableWords, 0, 1);
    return;
  }
  if (series == s.series) return;
  s.series = series;
  int32_t record = s.directory[series - 1];
  if (record == 0) {
    ierr = kQtsSeriesNotStored;
    IFILL(s.table, kQuentalorTableWords, 0, 1);
    return;
  }
  int32_t status = 0;
  DMS_READ_WORDS(unit, record, s.table, kQuentalorTableWords, status);
  if (status != 0) {
    s.series = -1;
    key_read_error(unit, 31, record, status, lpu, ierr);
    return;
  }
  // Every version's data must lie before the next free record, or a rewrite in place would
  // land on what follows.
  const int32_t next = s.head(kQtsNextRecord);
  for (int32_t v = 0; v < kQuentalorVersions; ++v) {
    const int32_t* e = s.table + 5 * v;
    if (e[0] == 0) continue;
    if (e[0] < 0 || e[1] < 0 || e[2] < 0 || e[3] < 0 || e[4] < 0 ||
        int64_t{e[0]} + TSVREC(e[1], e[2], e[3], e[4]) > next) {
      s.series = -1;
      IFILL(s.table, kQuentalorTableWords, 0, 1);
      ierr = kQtsDamagedFile;
      if (lpu > 0) {
        error_heading(lpu, "TSFKEY");
        fio::Rec r;
        fio::put(lpu, r.A(" The table of series").I(series, 4).A(" names records the file does not hold."));
        file_lines(lpu, unit, 4);
        fio::blank(lpu);
      }
      return;
    }
  }
}

void GTSNO(int32_t unit, int32_t& count, int32_t* numbers, int32_t lpu, int32_t& ierr) {
  count = 0;
  TSFKEY(unit, 0, lpu, ierr);
  if (ierr < 0) {
    ierr = -1;
    if (lpu > 0) error_heading(lpu, "GTSNO"), fio::blank(lpu);
    return;
  }
  ierr = 0;
  const QuentalorState& s = quentalor_state();
  for (int32_t n = 1; n <= kQuentalorSeries; ++n) {
    const int32_t record = s.directory[n - 1];
    if (record > 0 && RECTST(unit, record)) numbers[count++] = n;
  }
}

// ---- One version of one series ------------------------------------------------------------------

void WTS(int32_t unit, int32_t n, int32_t v, int32_t n1, int32_t n2, float r, const int32_t* c,
         const float* d, int32_t lpu, int32_t& ierr) {
  QuentalorState& s = quentalor_state();
  ierr = 0;
  if (n < 1 || n > kQuentalorSeries || v < 1 || v > kQuentalorVersions) {
    ierr = n < 1 || n > kQuentalorSeries ? kQtsIllegalSeries : kQtsIllegalVersion;
    if (lpu <= 0) return;
    error_heading(lpu, "WTS");
    fio::put(lpu, " File name..............: " + name_text(s));
    fio::Rec rec;
    rec.A(" File number............: ").I(unit, 5);
    fio::put(lpu, rec);
    if (ierr == kQtsIllegalSeries) {
      rec.clear().A(" Illegal series number..: ").I(n, 5);
    } else {
      fio::put(lpu, rec.clear().A(" Series number..........: ").I(n, 5));
      rec.clear().A(" Illegal version number.: ").I(v, 5);
    }
    fio::put(lpu, rec);
    fio::blank(lpu);
    return;
  }
  int32_t key = 0;
  TSFKEY(unit, n, lpu, key);
  if (key != 0 && key != kQtsSeriesNotStored) {
    ierr = kQtsNotInitialised;
    if (lpu > 0) error_heading(lpu, "WTS"), fio::blank(lpu);
    return;
  }
  const bool new_series = s.directory[n - 1] == 0;
  int32_t next_free = s.head(kQtsNextRecord);
  const int32_t table_record = new_series ? next_free : s.directory[n - 1];
  if (new_series) next_free = RECAFT(next_free, kQuentalorTableWords);
  int32_t* entry = s.table + 5 * (v - 1);
  const int32_t old_entry[5] = {entry[0], entry[1], entry[2], entry[3], entry[4]};
  const int32_t old_size = TSVREC(entry[1], entry[2], entry[3], entry[4]);
  const int32_t new_size = TSVREC(0, 2, n1, n2);
  const bool in_place = entry[0] > 0 && new_size <= old_size;
  const int32_t first = in_place ? entry[0] : next_free;

  // The data first, then the header whose next free record lies past them, then the series
  // table that names them and last the directory that names the table: a write that fails
  // leaves every record the file references as it was, and nothing references a record past
  // the next free one.
  const int32_t part_b[2] = {std::bit_cast<int32_t>(r), 0};
  int32_t record = first, label = 121, status = 0;
  DMS_WRITE_WORDS(unit, record, part_b, 2, status);
  if (status == 0) {
    label = 122;
    DMS_WRITE_WORDS(unit, record, c, n1, status);
  }
  if (status == 0) {
    label = 123;
    DMS_WRITE_WORDS(unit, record, reinterpret_cast<const int32_t*>(d), n2, status);
    // The data reach the file before anything names them (a full disk shows here).
    if (status == 0) status = -fio::flush(unit);
  }
  if (status == 0) {
    int32_t header[kQuentalorHeaderWords];
    std::copy(s.header, s.header + kQuentalorHeaderWords, header);
    if (!in_place) s.head(kQtsNextRecord) = record;
    int32_t y, mo, dd, h, mi, sec;
    DATTIM(y, mo, dd, h, mi, sec);
    s.head(kQtsWriteDate) = PKDATE(y, mo, dd);
    s.head(kQtsWriteTime) = PKTIME(h, mi, sec);
    label = 125;
    record = 1;
    DMS_WRITE_WORDS(unit, record, s.header, kQuentalorHeaderWords, status);
    if (status != 0) std::copy(header, header + kQuentalorHeaderWords, s.header);
  }
  if (status == 0) {
    entry[0] = first;
    entry[1] = 0;
    entry[2] = 2;
    entry[3] = n1;
    entry[4] = n2;
    label = 124;
    record = table_record;
    DMS_WRITE_WORDS(unit, record, s.table, kQuentalorTableWords, status);
  }
  if (status == 0 && new_series) {
    s.directory[n - 1] = table_record;
    label = 71;
    record = s.head(kQtsDirectoryRecord);
    DMS_WRITE_WORDS(unit, record, s.directory, kQuentalorSeries, status);
    if (status != 0) s.directory[n - 1] = 0;
  }
  if (status == 0) return;
  // The memory keeps what the file holds: the series is read again at its next use.
  std::copy(old_entry, old_entry + 5, entry);
  s.series = -1;
  ierr = 10 * status;
  if (lpu <= 0) return;
  error_heading(lpu, "WTS");
  fio::Rec rec;
  rec.A(" Error return from QOB-DMS routine......: -PUTREC-/").A("-GETREC-  at label")
      .I(label, 4);
  fio::put(lpu, rec);
  file_lines(lpu, unit, 4);
  fio::blank(lpu);
  DMS_FILE_ERROR(unit, record, lpu, status);
}

}  // namespace vork
