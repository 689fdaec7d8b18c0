// RASCIIN, the reader of ASCII time-series files.
//
// Head lines are classified one at a time: a line is numeric when its first item (of at most 40
// items of 16 characters, from the first 400 characters) is a number, else a comment. Data rows
// are read free format from whole records. Every count that indexes the caller's array is
// checked against its dimensions before anything is stored.
#include "environment/ascii_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/tirs.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "qob/open_file_unit.h"

namespace vork {
namespace {

constexpr int32_t kLineChars = 400;
constexpr int32_t kMaxItems = 40;
constexpr int32_t kItemChars = 16;

// The message lines of the reader, to the print unit and the terminal as the print levels say.
class Messages {
 public:
  Messages(int32_t ipri, int32_t itpri, int32_t lpu, int32_t ltu)
      : lpu_(ipri > 0 ? lpu : 0), ltu_(itpri >= 2 ? ltu : 0) {}

  void line(std::string_view s) const {
    if (lpu_ != 0) fio::write_record(lpu_, s);
    if (ltu_ != 0) fio::write_record(ltu_, s);
  }
  void error_block() const { block(" *** ERROR in routine RASCIIN"); }
  void warning_block() const { block(" *** WARNING from routine RASCIIN"); }
  // "Parameter NAME   =" and the value, after five blanks.
  void parameter(std::string_view name, int32_t value) const { line(param(name, value).str()); }
  void not_allowed(std::string_view name, int32_t value) const {
    line(param(name, value).A(" NOT allowed").str());
    line("");
  }
  // An argument refused: the error block, the parameter its limit comes from (when named) and
  // the refused one.
  void refused(std::string_view name, int32_t value, std::string_view limit = {},
               int32_t limit_value = 0) const {
    error_block();
    if (!limit.empty()) parameter(limit, limit_value);
    not_allowed(name, value);
  }
  // A parameter lowered to what the file holds: the warning block, the file's count and the
  // change.
  void lowered(std::string_view name, int32_t value, std::string_view limit,
               int32_t limit_value) const {
    warning_block();
    parameter(limit, limit_value);
    changed(name, value, limit_value);
  }
  void changed(std::string_view name, int32_t value, int32_t to) const {
    line(param(name, value).A(" is changed to").I(to, 4).str());
    line("");
  }
  // The layout of the file, after a head that could not be read.
  void format_help() const {
    line("");
    line("     File format :");
    line("");
    line("       NCOL    Number of columns (series) at file");
    line("       NROW    Number of rows (number of samples in each series)");
    line("       SAMP    Time step");
    line("      Arbitrary number of comment lines");
    line("      (First significant character must be non-numeric)");
    line("      ----- Last line in file head ----------");
    line("           Arr(1,1)     Arr(1,2)     .    .   Arr(1,NCOL)");
    line("           Arr(2,1)     Arr(2,3)     .    .   Arr(2,NCOL)");
    line("             .            .          .    .     .     ");
    line("           Arr(NROW,1) Arr(NROW,3)   .    .  Arr(NROW,NCOL)");
    line("");
  }

 private:
  void block(std::string_view title) const {
    line("");
    line(title);
    line("");
  }
  static fio::Rec param(std::string_view name, int32_t value) {
    fio::Rec r;
    const FText<6> name6(name);  // the six-character name, blank padded
    r.X(5).A("Parameter ").A(name6.cs().view()).A(" =").I(value, 4);
    return r;
  }
  int32_t lpu_;
  int32_t ltu_;
};

// The file as the reader walks it: lines counted, the last line kept for messages.
class SeriesFile {
 public:
  explicit SeriesFile(int32_t unit) : unit_(unit) {
    items_.reserve(kMaxItems);
    for (int32_t i = 0; i < kMaxItems; ++i) items_.emplace_back(item_text_[i], kItemChars);
  }
  SeriesFile(const SeriesFile&) = delete;
  SeriesFile& operator=(const SeriesFile&) = delete;

  int32_t lines() const { return lines_; }
  std::string_view last_line(std::size_t n) const { return last_.cs().view().substr(0, n); }

  // The next line as text, split into items; false at end of file or on a read error.
  bool next_line() {
    if (fio::read_record(unit_, last_) != fio::kOk) return false;
    ++lines_;
    int32_t n = kLineChars;
    SPLIT_ITEMS(last_, n, items_.data(), nitems_, kMaxItems);
    return true;
  }
  int32_t items() const { return nitems_; }
  // Item i (0-based) decoded as a number.
  bool number(int32_t i, float& r, int32_t& k) {
    if (i >= nitems_) return false;
    int32_t st = 0;
    r = 0.0f;
    k = 0;
    DECODE_VALUE(r, k, items_[i], kItemChars, st);
    return st == 0;
  }
  bool numeric() {
    float r;
    int32_t k;
    return number(0, r, k);
  }
  // At least `from` items, every one a number.
  bool all_numbers(int32_t from) {
    if (nitems_ < from) return false;
    float r;
    int32_t k;
    for (int32_t i = 0; i < nitems_; ++i) {
      if (!number(i, r, k)) return false;
    }
    return true;
  }
  // Back to the start of the line just read.
  void step_back() {
    if (fio::backspace(unit_) == fio::kOk && lines_ > 0) --lines_;
  }

  // n values read free format, starting on a fresh line and going on over further lines while
  // the line holds too few; the rest of the last line is passed over. A "/" ends the values and
  // a null value gives none: the values not given are zero. False when a line cannot be read
  // or holds an item that is not a number; failed_line() then tells which.
  bool read_values(float* v, int32_t n, int32_t* values_read = nullptr) {
    std::fill(v, v + n, 0.0f);
    int32_t got = 0;
    const auto done = [&](bool ok) {
      if (values_read != nullptr) *values_read = got;
      return ok;
    };
    while (got < n) {
      if (fio::read_record(unit_, record_) != fio::kOk) {
        failed_line_ = lines_ + 1;
        return done(false);
      }
      ++lines_;
      failed_line_ = lines_;
      bool slash = false;
      if (!fio::split_list(record_, list_, slash)) return done(false);
      for (const fio::ListItem& it : list_) {
        if (got == n) break;
        if (!it.null) {
          double d = 0.0;
          if (it.quoted || it.complex || !fio::parse_list_real(it.text, d) ||
              std::fabs(d) > std::numeric_limits<float>::max())
            return done(false);
          v[got] = static_cast<float>(d);
        }
        ++got;
      }
      if (slash) break;
    }
    return done(true);
  }
  int32_t failed_line() const { return failed_line_; }

 private:
  int32_t unit_;
  int32_t lines_ = 0;
  int32_t failed_line_ = 0;
  FText<kLineChars> last_;
  char item_text_[kMaxItems][kItemChars];
  std::vector<FStr> items_;
  int32_t nitems_ = 0;
  std::string record_;
  std::vector<fio::ListItem> list_;
};

// One call of the reader: its arguments, the file and the messages.
struct Call {
  int32_t iread, iop, nd1, nd2, nser;
  int32_t& nsamp;
  int32_t& nhead;
  float* arr;
  int32_t& ncol;
  int32_t& nrow;
  float& samp;
  std::string name;
  Messages msg;
  SeriesFile file;
  int32_t ns = 0;  // series to store
  int32_t kc = 0;  // the column taken for a single series

  float& at(int32_t i, int32_t j) {  // ARR(i, j), 1-based
    return arr[static_cast<int64_t>(j - 1) * nd1 + (i - 1)];
  }

  void head_error() {
    msg.error_block();
    msg.line(" *** ERROR in reading from file: " + name);
    fio::Rec r;
    r.A(" *** ERROR reading line").I(file.lines() + 1, 6).A(" from file");
    msg.line(r.str());
    msg.line(" " + std::string(file.last_line(80)));
    msg.format_help();
  }
};

// The argument checks; false (with the message) when the call cannot go on.
bool arguments_allowed(Call& c) {
  const Messages& m = c.msg;
  const auto refuse = [&](const char* name, int32_t value, const char* limit = "",
                          int32_t limit_value = 0) {
    m.refused(name, value, limit, limit_value);
    return false;
  };
  if (c.iread != kAsciiCountRows && c.iread != kAsciiHeadOnly && c.iread != kAsciiHeadAndData &&
      c.iread != kAsciiSkipAndData)
    return refuse("IREAD", c.iread);
  if (c.nser == 0 && c.iread != kAsciiCountRows) return refuse("NSER", c.nser);
  if (c.iread == kAsciiCountRows && c.nser > kAsciiMaxColumns)
    return refuse("NSER", c.nser, "NCMAX", kAsciiMaxColumns);
  if (c.iread < 0) {
    c.nhead = -1;
    return true;
  }
  if (c.nd1 <= 0) return refuse("ND1", c.nd1);
  if (c.nsamp > c.nd1) return refuse("NSAMP", c.nsamp, "ND1", c.nd1);
  if (c.nd2 <= 0) return refuse("ND2", c.nd2);
  if (c.ns > c.nd2) return refuse("NSER", c.nser, "ND2", c.nd2);
  if (c.nsamp <= 0) return refuse("NSAMP", c.nsamp);
  return true;
}

// The head of a head-only read. A numeric line of two or more items that are all numbers is
// the first data row (the file has no, or a partial, head); else its first item is the next
// head value, and the line after the third is the first data row. The end of the file ends
// the search without a message.
void head_only(Call& c) {
  float head[3] = {0.0f, 0.0f, 0.0f};
  int32_t ihead[3] = {0, 0, 0};
  int32_t numeric = 0;
  while (c.file.next_line()) {
    if (!c.file.numeric()) continue;
    ++numeric;
    if (numeric == 4 || c.file.all_numbers(2)) {
      c.nhead = c.file.lines() - 1;
      if (numeric == 4) {
        c.ncol = ihead[0];
        c.nrow = ihead[1];
        c.samp = head[2];
      } else {
        c.ncol = c.file.items();
      }
      return;
    }
    c.file.number(0, head[numeric - 1], ihead[numeric - 1]);
  }
}

// The row count of a file whose data begin without head values.
void count_rows(Call& c) {
  float row[kAsciiMaxColumns];
  int32_t rows = 0;
  for (;;) {
    if (!c.file.next_line()) return;  // no data row: NHEAD stays -1
    if (!c.file.numeric()) continue;
    if (c.nser > 0 || c.file.all_numbers(1)) break;
  }
  const int32_t before = c.file.lines() - 1;
  const int32_t ncol = c.nser > 0 ? c.nser : c.file.items();
  c.file.step_back();
  if (c.nser > 0) {
    c.ncol = ncol;
    if (!c.file.read_values(row, ncol)) {
      c.nrow = 0;
      return;
    }
    rows = 1;
  } else {
    c.ncol = ncol;
  }
  c.nhead = before;
  while (c.file.read_values(row, ncol)) ++rows;
  c.nrow = rows;
}

// The head of a read with data: three numeric lines give NCOL, NROW and SAMP; false after a
// head error.
bool read_head(Call& c, int32_t& ierr) {
  float head[3] = {0.0f, 0.0f, 0.0f};
  int32_t ihead[3] = {0, 0, 0};
  for (int32_t numeric = 0; numeric < 3;) {
    if (!c.file.next_line()) {
      c.head_error();
      ierr = -1;
      return false;
    }
    if (c.file.number(0, head[numeric], ihead[numeric])) ++numeric;
  }
  c.nhead = c.file.lines() - 1;
  c.ncol = ihead[0];
  c.nrow = ihead[1];
  c.samp = head[2];
  const Messages& m = c.msg;
  if (c.samp <= 0.0f) {
    m.error_block();
    m.line(" *** ERROR in reading from file: " + c.name);
    m.line(" *** ERROR. Illegal input");
    m.line("");
    fio::Rec r;
    r.X(5).A("  Time step         = ").F(c.samp, 8, 2);
    m.line(r.str());
    m.line("");
    m.format_help();
    ierr = -1;
    return false;
  }
  // A head without series or samples describes no data to read.
  if (c.ncol < 1 || c.nrow < 1) {
    if (c.ncol < 1) {
      m.refused("NCOL", c.ncol);
    } else {
      m.refused("NROW", c.nrow);
    }
    ierr = -1;
    return false;
  }
  if (c.nsamp > c.nrow) {
    m.lowered("NSAMP", c.nsamp, "NROW", c.nrow);
    c.nsamp = c.nrow;
    ierr = 1;
  }
  if (c.ns > c.ncol) {
    m.lowered("NSER", c.nser, "NCOL", c.ncol);
    c.ns = c.ncol;
    ierr = 1;
  }
  return true;
}

// Rows of nsread values, each storing its series; false after a row failure, which ends the
// call.
bool read_rows(Call& c, int32_t nsread, int32_t& ierr) {
  float row[kAsciiMaxColumns];
  for (int32_t i = 1; i <= c.nsamp; ++i) {
    if (c.file.read_values(row, nsread)) {
      if (c.nser < 0) {
        c.at(i, 1) = row[c.kc - 1];
      } else {
        for (int32_t j = 1; j <= c.ns; ++j) c.at(i, j) = row[j - 1];
      }
      continue;
    }
    c.nsamp = i - 1;
    if (c.iop == 0) {
      c.file.step_back();
      return false;
    }
    ierr = 1;
    const Messages& m = c.msg;
    m.warning_block();
    m.line(" *** ERROR in reading from file: " + c.name);
    fio::Rec r;
    r.X(5).A("Not possible to decode line").I(c.file.failed_line(), 8);
    m.line(r.str());
    m.line("");
    if (i > 1) {
      r.clear().X(5).A("First number read from previous line=").E(c.at(i - 1, 1), 14, 6);
      m.line(r.str());
      m.line("");
    }
    return false;
  }
  return true;
}

// One series of a one-column file: nsamp values in one go, any number to a line. A read that
// ends early keeps the values read, zeros the rest and says how far it got.
void read_single(Call& c, int32_t& ierr) {
  float* col = &c.at(1, 1);
  int32_t got = 0;
  if (c.file.read_values(col, c.nsamp, &got)) return;
  const Messages& m = c.msg;
  m.warning_block();
  fio::Rec r;
  r.X(5).A("Number of samples read without error=").I(got, 7);
  m.line(r.str());
  if (got > 0) {
    r.clear().X(5).A("Last sample read =").E(col[got - 1], 16, 8);
    m.line(r.str());
  }
  m.changed("NSAMP", c.nsamp, got);
  c.nsamp = got;
  ierr = 1;
}

// Everything after the file is open.
void read_file(Call& c, int32_t& ierr) {
  if (c.iread == kAsciiHeadOnly) return head_only(c);
  if (c.iread == kAsciiCountRows) return count_rows(c);
  if (c.iread == kAsciiHeadAndData) {
    if (!read_head(c, ierr)) return;
  } else {
    for (int32_t i = 0; i < c.nhead; ++i) {
      if (!c.file.next_line()) {
        c.head_error();
        ierr = -1;
        return;
      }
    }
  }
  // The data begin with the next numeric line.
  do {
    if (!c.file.next_line()) {
      c.head_error();
      ierr = -1;
      return;
    }
  } while (!c.file.numeric());
  c.file.step_back();
  const int32_t nsread = c.iread == kAsciiHeadAndData ? c.ncol : c.kc;
  const Messages& m = c.msg;
  if (nsread > kAsciiMaxColumns || (c.nser < 0 && c.kc > nsread)) {
    if (nsread > kAsciiMaxColumns) {
      m.refused("NSREAD", nsread, "NCMAX", kAsciiMaxColumns);
    } else {
      m.refused("NSER", c.nser, "NSREAD", nsread);
    }
    ierr = -1;
    return;
  }
  // A single series of a file of several columns takes one value per row.
  if (c.nser == 1 && nsread == 1) {
    read_single(c, ierr);
  } else {
    read_rows(c, nsread, ierr);
  }
}

}  // namespace

void RASCIIN(int32_t iread, int32_t iop, int32_t iunit, FStr filename, int32_t nd1, int32_t nd2,
             int32_t nser, int32_t& nsamp, int32_t& nhead, float* arr, int32_t& ncol,
             int32_t& nrow, float& samp, int32_t ipri, int32_t itpri, int32_t lpu, int32_t ltu,
             int32_t& ierr) {
  ierr = 0;
  // The name left-adjusted in place.
  const std::string_view given = filename.view();
  const std::size_t lead = std::min(given.find_first_not_of(' '), given.size());
  if (lead > 0) filename.assign(FCStr(std::string(given.substr(lead))));
  Call c{iread, iop, nd1, nd2, nser, nsamp, nhead, arr, ncol, nrow, samp,
         std::string(filename.view().substr(0, static_cast<std::size_t>(filename.trimmed_len()))),
         Messages(ipri, itpri, lpu, ltu), SeriesFile(iunit)};
  c.ns = nser > 0 ? nser : 1;
  c.kc = nser > 0 ? nser : -nser;
  if (!arguments_allowed(c)) {
    ierr = -1;
    return;
  }
  if (iop == 1) {
    int32_t st = 0;
    OPEN_FILE_UNIT(FCStr(c.name), iunit, kOpenStatusReadOnly, kOpenAccessSequential,
                   kOpenFormFormatted, 0, 0, 0, 0, st);
    if (st != 0) {
      c.msg.error_block();
      c.msg.line(" *** ERROR ** CANNOT OPEN FILE " + c.name);
      ierr = -1;
      return;
    }
  } else if (iread < 0) {
    fio::Rec r;
    r.A(" *** ERROR. IOP =").I(iop, 3).A(" => IREAD must be > 0");
    c.msg.line(r.str());
    ierr = -1;
    return;
  }
  read_file(c, ierr);
  if (iop == 1) fio::close(iunit);
}

}  // namespace vork
