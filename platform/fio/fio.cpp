// The unit table: units 1..99 on POSIX file descriptors with their own buffering, units 5 and 6
// on the runtime's standard input and output until they are opened on files.
//
// Every transfer goes through pread/pwrite at the unit's logical position, so the descriptor's
// own offset never matters. A sequential unit keeps a read buffer and a write buffer; a
// direct-access unit keeps one run of consecutive records not yet written out, so that a file
// written record after record goes to the system in large writes.
//
// What an interrupted run must not lose:
//  - before every read of the console (a prompt waits for an answer) every unit is written out,
//    so the print file on disk holds every record written before the prompt;
//  - every transfer is a safe point of the stop signals (platform/process/signals.h): a signal
//    that came meanwhile ends the run there, through the stop path that flushes every unit;
//  - the process's standard input is read here with read(2) after a poll that a stop signal
//    wakes (std::cin would sleep in its read until the next line came);
//  - a write that failed is remembered, so that a later flush still reports it.
// A record read keeps only the characters its destination holds and passes over the rest of the
// line without storing it, so a file without line ends costs no memory.
#include "platform/fio/fio.h"
#include "platform/fio/record_count.h"
#include "platform/fio/system_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/process/runtime.h"
#include "platform/process/signals.h"

namespace vork::fio {

namespace {

constexpr int32_t kUnits = 99;
constexpr std::size_t kSeqBuffer = 64 * 1024;
constexpr std::size_t kDirectBuffer = 256 * 1024;
constexpr int32_t kMaxRecordBytes = 1 << 28;
// Record starts kept for backspace; older ones are found again by looking back in the file.
constexpr std::size_t kMaxStarts = 8192;
// Terminal lines kept for console_lines_since_read(), and the characters kept of each.
constexpr std::size_t kConsoleTailLines = 20;
constexpr std::size_t kConsoleTailColumns = 200;

[[gnu::noinline]] void drop_older_starts(std::vector<int64_t>& starts) {
  starts.erase(starts.begin(), starts.begin() + kMaxStarts / 2);
}

// Every record passes here: the rare drop of the older half stays out of line.
inline void note_start(std::vector<int64_t>& starts, int64_t start) {
  if (starts.size() >= kMaxStarts) [[unlikely]]
    drop_older_starts(starts);
  starts.push_back(start);
}

struct Unit {
  int fd = -1;
  std::string name;  // as opened
  std::string path;  // resolved, for inquiry by name
  OpenSpec spec;
  bool read_only = false;  // opened read-only (by request, or because writing was refused)
  bool write_only = false;
  int32_t write_error = kOk;  // the first failed write of buffered data, kept for flush()
  int write_errno = 0;        // the system's reason for the first failed write

  // Sequential position and buffers. In writing mode the position is the end of the file plus
  // what waits in wbuf.
  int64_t size = 0;  // bytes in the file (not counting wbuf)
  int64_t pos = 0;
  bool writing = false;
  bool at_eof = false;  // an end of file was read (positioned after the end-of-file record)
  bool mid_record = false;  // a prompt was written and its record is not ended yet
  std::vector<int64_t> starts;  // start offsets of the records passed, for backspace
  // Records read since the file's start: the line number of the last one read, for messages
  // that say where in a file they are (-1 after a positioning at the end).
  int64_t records_read = 0;
  std::string wbuf;
  std::vector<char> rbuf;
  int64_t rb_off = 0;
  std::size_t rb_len = 0;
  std::string line;  // scratch record for reads into fixed-length texts

  // Direct access: a run of consecutive records [run_first, run_first + run_count) not yet
  // written out.
  int64_t run_first = 0;
  int64_t run_count = 0;
  // The run's room: every record of the run is written into it before the run goes out, so it
  // is not cleared when the unit opens (zero-filled, the room of every direct file opened was
  // touched whole, a quarter megabyte each, however few records the file took).
  std::unique_ptr<unsigned char[]> run;
  std::size_t run_bytes = 0;

  bool open() const { return fd >= 0; }
};

int32_t flush_unit(Unit& u);

// The process's standard input as the unit table reads it (see read_stdin).
struct StdinBuffer {
  std::vector<char> buf;
  std::size_t begin = 0, end = 0;
};

// What the terminal showed since the last formatted read, for the stop record of a run: a ring
// of lines whose texts keep their capacity, so that a console write allocates nothing.
struct ConsoleTail {
  std::array<std::string, kConsoleTailLines> lines;
  std::size_t first = 0, count = 0;
  ConsoleTail() {
    for (std::string& l : lines) l.reserve(kConsoleTailColumns);
  }
  void note(std::string_view text) {
    std::string& slot = lines[(first + count) % kConsoleTailLines];
    if (count < kConsoleTailLines)
      ++count;
    else
      first = (first + 1) % kConsoleTailLines;
    slot.assign(text.substr(0, kConsoleTailColumns));
  }
};

// What the last sequential formatted read of any unit met.
struct LastRead {
  bool end_of_file = false;
  bool cut = false;  // it passed over characters other than blanks (see LineReader)
};

struct UnitTable;
// The unit table of the run's runtime, looked up once per runtime instead of at every record
// (see table()); the table forgets itself here when it goes.
struct TableCache {
  const Runtime* runtime = nullptr;
  UnitTable* table = nullptr;
};
TableCache g_table_cache;

struct UnitTable {
  UnitTable() { rt().add_stop_hook(&flush_all); }
  ~UnitTable() {
    for (auto& u : units) {
      if (!u.open()) continue;
      flush_unit(u);
      ::close(u.fd);
      u.fd = -1;
    }
    if (g_table_cache.table == this) g_table_cache = {};
  }
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;
  Unit units[kUnits + 1];
  StdinBuffer stdin_buffer;
  ConsoleTail console_tail;
  LastRead last_read;
};

[[gnu::noinline]] UnitTable& table_of(Runtime& r) {
  g_table_cache = {&r, &r.state<UnitTable>()};
  return *g_table_cache.table;
}

// Inline: every record read or written asks for it.
inline UnitTable& table() {
  Runtime& r = rt();
  if (&r == g_table_cache.runtime && g_table_cache.table != nullptr) return *g_table_cache.table;
  return table_of(r);
}

// File names come from blank-padded texts: trailing blanks are not part of the name.
std::string_view file_name(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool valid_unit(int32_t unit) { return unit >= 1 && unit <= kUnits; }

// What records_read gives for the unit.
int64_t line_number_of(const Unit& u) { return u.open() && u.records_read > 0 ? u.records_read : 0; }

// Unit 5 and 6 are the console while no file is opened on them.
bool console_in(int32_t unit, const Unit& u) { return unit == 5 && !u.open(); }
bool console_out(int32_t unit, const Unit& u) { return unit == 6 && !u.open(); }

// The errno of the last write that failed, for the unit that made it (note_write_failure).
int g_write_errno = 0;
// The errno of the last operating-system call of this layer that failed, whatever it was.
int g_system_errno = 0;

// Keeps errno as the reason of the failure just seen and gives `status` back.
int32_t system_failure(int32_t status) {
  g_system_errno = errno;
  return status;
}

int32_t write_all(int fd, const void* data, std::size_t n, int64_t off) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t k = ::pwrite(fd, p, n, static_cast<off_t>(off));
    if (k < 0) {
      if (errno == EINTR) continue;
      g_write_errno = errno;
      return system_failure(kIoError);
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    off += k;
  }
  return kOk;
}

// Reads up to n bytes at off; returns the count or -1.
ssize_t read_some(int fd, void* data, std::size_t n, int64_t off) {
  char* p = static_cast<char*>(data);
  std::size_t got = 0;
  while (got < n) {
    ssize_t k = ::pread(fd, p + got, n - got, static_cast<off_t>(off + static_cast<int64_t>(got)));
    if (k < 0) {
      if (errno == EINTR) continue;
      g_system_errno = errno;
      return -1;
    }
    if (k == 0) break;
    got += static_cast<std::size_t>(k);
  }
  return static_cast<ssize_t>(got);
}

int32_t flush_direct_run(Unit& u) {
  if (u.run_count == 0) return kOk;
  const int64_t rb = u.spec.record_bytes;
  const int64_t off = (u.run_first - 1) * rb;
  int32_t st = write_all(u.fd, u.run.get(), static_cast<std::size_t>(u.run_count * rb), off);
  if (st == kOk) u.size = std::max(u.size, off + u.run_count * rb);
  if (st != kOk && u.write_errno == 0) u.write_errno = g_write_errno;
  u.run_count = 0;
  return st;
}

int32_t flush_unit(Unit& u) {
  if (!u.open()) return kOk;
  int32_t st = kOk;
  if (u.spec.access == Access::Direct) {
    st = flush_direct_run(u);
  } else if (!u.wbuf.empty()) {
    st = write_all(u.fd, u.wbuf.data(), u.wbuf.size(), u.size);
    if (st == kOk) u.size += static_cast<int64_t>(u.wbuf.size());
    u.wbuf.clear();
  }
  if (st != kOk && u.write_error == kOk) u.write_error = st;
  if (st != kOk && u.write_errno == 0) u.write_errno = g_write_errno;
  return st;
}

// Leaves writing mode (before a read or a positioning).
int32_t end_writing(Unit& u) {
  if (!u.writing) return kOk;
  int32_t st = flush_unit(u);
  u.writing = false;
  u.mid_record = false;
  u.pos = u.size;
  return st;
}

// Enters writing mode at the current position; a sequential file ends after the records written
// from there on, as a Fortran write does.
int32_t begin_writing(Unit& u) {
  if (u.writing) return kOk;
  if (u.pos < u.size) {
    if (::ftruncate(u.fd, static_cast<off_t>(u.pos)) != 0) return system_failure(kIoError);
    u.size = u.pos;
  }
  u.rb_len = 0;
  u.writing = true;
  u.at_eof = false;
  // The buffer takes its full size at once: grown by doubling, it would copy what it holds at
  // every step on the way to the size at which it goes out.
  if (u.wbuf.capacity() < kSeqBuffer) u.wbuf.reserve(kSeqBuffer);
  // A text file whose last line has no line end (edited by hand) gets one before the first
  // record written after it, so that the new record does not run on in that line.
  if (u.spec.form == Form::Formatted && u.size > 0 && u.pos == u.size) {
    char last = '\n';
    if (read_some(u.fd, &last, 1, u.size - 1) == 1 && last != '\n') u.wbuf.push_back('\n');
  }
  return kOk;
}

std::string resolve(std::string_view name) {
  std::error_code ec;
  std::filesystem::path p(name);
  auto abs = std::filesystem::absolute(p, ec);
  if (ec) return std::string(name);
  auto canon = std::filesystem::weakly_canonical(abs, ec);
  return ec ? abs.lexically_normal().string() : canon.string();
}

void reset_unit(Unit& u) {
  Unit fresh;
  std::swap(u, fresh);
}

int32_t seq_append(Unit& u, std::string_view text, bool line_end) {
  int32_t st = begin_writing(u);
  if (st != kOk) return st;
  if (!u.mid_record) note_start(u.starts, u.size + static_cast<int64_t>(u.wbuf.size()));
  u.mid_record = !line_end;
  u.wbuf.append(text);
  if (line_end) u.wbuf.push_back('\n');
  if (u.wbuf.size() >= kSeqBuffer) st = flush_unit(u);
  return st;
}

// One record as it is read: the characters that fit in `cap` are kept in `line`, the others
// only counted, so that a line of any length costs no memory.
struct LineReader {
  std::string& line;
  std::size_t cap;
  int64_t length = 0;  // of the whole line
  char last = 0;       // its last character
  bool any = false;    // something was read, if only a line end
  bool cut = false;    // characters other than blanks (or a CR) were passed over
  void take(const char* b, std::size_t k) {
    std::size_t kept = 0;
    if (line.size() < cap) {
      kept = std::min(k, cap - line.size());
      line.append(b, kept);
    }
    for (std::size_t i = kept; i < k && !cut; ++i) cut = b[i] != ' ' && b[i] != '\r';
    if (k > 0) last = b[k - 1];
    length += static_cast<int64_t>(k);
  }
  // Takes what `b` holds up to the next line end; true when the line end was found. `used`
  // receives the characters consumed, the line end included.
  bool take_until_line_end(const char* b, std::size_t avail, std::size_t& used) {
    const void* nl = std::memchr(b, '\n', avail);
    const std::size_t k = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : avail;
    take(b, k);
    any = true;
    used = k + (nl ? 1 : 0);
    return nl != nullptr;
  }
  // kEof when nothing at all was read; one trailing CR is not part of the record.
  int32_t finish() {
    if (!any) return kEof;
    if (length > 0 && last == '\r') {
      if (static_cast<int64_t>(line.size()) == length) line.pop_back();
      --length;
    }
    return kOk;
  }
};

// Reads one line (without its line end) from a file unit; kEof at the end of the file.
int32_t read_line(Unit& u, LineReader& r) {
  int32_t st = end_writing(u);
  if (st != kOk) return st;
  if (u.rbuf.empty()) u.rbuf.resize(kSeqBuffer);
  const int64_t start = u.pos;
  for (;;) {
    if (u.pos < u.rb_off || u.pos >= u.rb_off + static_cast<int64_t>(u.rb_len)) {
      ssize_t n = read_some(u.fd, u.rbuf.data(), u.rbuf.size(), u.pos);
      if (n < 0) return kIoError;
      u.rb_off = u.pos;
      u.rb_len = static_cast<std::size_t>(n);
      if (n == 0) break;
    }
    const char* b = u.rbuf.data() + (u.pos - u.rb_off);
    const std::size_t avail = static_cast<std::size_t>(u.rb_off + static_cast<int64_t>(u.rb_len) - u.pos);
    std::size_t used = 0;
    const bool end = r.take_until_line_end(b, avail, used);
    u.pos += static_cast<int64_t>(used);
    if (end) break;
  }
  st = r.finish();
  if (st == kEof) {
    u.at_eof = true;
  } else {
    note_start(u.starts, start);
    if (u.records_read >= 0) ++u.records_read;
  }
  return st;
}

// The process's standard input, read with read(2) after wait_readable, so that a stop signal
// wakes a prompt that waits for its answer.
int32_t read_stdin(StdinBuffer& in, LineReader& r) {
  if (in.buf.empty()) in.buf.resize(kSeqBuffer);
  for (;;) {
    if (in.begin < in.end) {
      std::size_t used = 0;
      const bool end = r.take_until_line_end(in.buf.data() + in.begin, in.end - in.begin, used);
      in.begin += used;
      if (end) break;
      continue;
    }
    in.begin = in.end = 0;
    if (!process::wait_readable(0)) {
      process::stop_if_signalled();
      continue;
    }
    const ssize_t n = ::read(0, in.buf.data(), in.buf.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return system_failure(kIoError);
    }
    if (n == 0) break;
    in.end = static_cast<std::size_t>(n);
  }
  return r.finish();
}

// Any other standard-input stream (a test's script), character by character.
int32_t read_stream(std::istream& in, LineReader& r) {
  std::streambuf* sb = in.rdbuf();
  if (!sb) return kIoError;
  for (;;) {
    const int c = sb->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    r.any = true;
    if (c == '\n') break;
    const char ch = static_cast<char>(c);
    r.take(&ch, 1);
  }
  return r.finish();
}

// A read of the console: a prompt waits here, so every unit is written out first.
int32_t read_console(LineReader& r) {
  flush_all();
  Runtime& rtm = rt();
  return rtm.in_is_process_stdin() ? read_stdin(table().stdin_buffer, r) : read_stream(rtm.in(), r);
}

// Checks for a sequential formatted transfer on the unit table t.
int32_t check_seq(UnitTable& t, int32_t unit, Unit*& out, bool write) {
  process::stop_if_signalled();
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = t.units[unit];
  out = &u;
  if (console_in(unit, u)) return write ? kReadOnly : kOk;
  if (console_out(unit, u)) return write ? kOk : kWriteOnly;
  if (!u.open()) return kNotConnected;
  if (u.spec.access != Access::Sequential) return kWrongAccess;
  if (write && u.read_only) return kReadOnly;
  if (!write && u.write_only) return kWriteOnly;
  return kOk;
}

int32_t check_seq(int32_t unit, Unit*& out, bool write) { return check_seq(table(), unit, out, write); }

int32_t check_direct(int32_t unit, int32_t record, int32_t nbytes, Unit*& out) {
  process::stop_if_signalled();
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  out = &u;
  if (!u.open()) return (unit == 5 || unit == 6) ? kWrongAccess : kNotConnected;
  if (u.spec.access != Access::Direct) return kWrongAccess;
  if (record < 1) return kBadRecord;
  if (nbytes < 0) return kBadRecordLength;
  if (nbytes > u.spec.record_bytes) return kRecordTooLong;
  return kOk;
}

}  // namespace

int32_t open(int32_t unit, std::string_view name, const OpenSpec& spec) {
  if (!valid_unit(unit)) return kBadUnit;
  name = file_name(name);
  if (spec.access == Access::Direct && (spec.record_bytes <= 0 || spec.record_bytes > kMaxRecordBytes))
    return kBadRecordLength;
  const bool scratch = spec.status == Status::Scratch;
  if (spec.action == Action::Read &&
      (spec.status == Status::New || spec.status == Status::Replace || scratch))
    return kBadSpec;
  if (!scratch && name.empty()) return kOpenFailed;
  UnitTable& t = table();
  const std::string path = scratch ? std::string() : resolve(name);
  if (!scratch) {
    for (int32_t k = 1; k <= kUnits; ++k) {
      const Unit& o = t.units[k];
      if (!o.open() || o.path != path) continue;
      if (k == unit) {
        // The same file again on its own unit: it stays connected where it is, and only the
        // blank handling may change. Another access, form or record length would leave every
        // later transfer failing, so it is refused as the run time does.
        OpenSpec& have = t.units[k].spec;
        if (have.access != spec.access || have.form != spec.form ||
            (spec.access == Access::Direct && have.record_bytes != spec.record_bytes))
          return kBadSpec;
        have.blank_zero = spec.blank_zero;
        return kOk;
      }
      return kFileInUse;
    }
  }
  Unit& u = t.units[unit];
  int fd = -1;
  bool read_only = spec.action == Action::Read;
  const bool write_only = spec.action == Action::Write;
  const int rw = read_only ? O_RDONLY : (write_only ? O_WRONLY : O_RDWR);
  std::string cpath(name);
  if (scratch) {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    std::string tmpl = (ec ? std::string("/tmp") : dir.string()) + "/vork-scratch-XXXXXX";
    fd = ::mkstemp(tmpl.data());
    if (fd < 0) return system_failure(kOpenFailed);
    ::unlink(tmpl.c_str());  // gone with the last descriptor, whatever happens to the run
  } else {
    struct stat sb {};
    const bool exists = ::stat(cpath.c_str(), &sb) == 0;
    if (exists && S_ISDIR(sb.st_mode)) {
      errno = EISDIR;  // the reason a caller copies to its print file
      return system_failure(kOpenFailed);
    }
    switch (spec.status) {
      case Status::Old:
        if (!exists) return kFileMissing;
        fd = ::open(cpath.c_str(), rw | O_CLOEXEC);
        break;
      case Status::New:
        if (exists) return kFileExists;
        fd = ::open(cpath.c_str(), rw | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        break;
      case Status::Replace:
        fd = ::open(cpath.c_str(), rw | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        break;
      case Status::Unknown:
      case Status::Scratch:
        if (read_only && !exists) return kFileMissing;
        fd = ::open(cpath.c_str(), rw | (read_only ? 0 : O_CREAT) | O_CLOEXEC, 0666);
        break;
    }
    // No action given and writing refused: connect for reading, as the run time does.
    if (fd < 0 && errno == EACCES && spec.action == Action::ReadWrite && spec.read_only_fallback &&
        exists && spec.status != Status::Replace) {
      fd = ::open(cpath.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) read_only = true;
    }
    if (fd < 0) return system_failure(kOpenFailed);
  }
  struct stat sb {};
  if (::fstat(fd, &sb) != 0) {
    system_failure(kOpenFailed);
    ::close(fd);
    return kOpenFailed;
  }
  // The new file is there: the one connected before goes (a failed open leaves it connected).
  if (u.open()) close(unit, true);
  reset_unit(u);
  u.fd = fd;
  u.name = scratch ? std::string() : std::string(name);
  u.path = path;
  u.spec = spec;
  u.read_only = read_only;
  u.write_only = write_only;
  u.size = static_cast<int64_t>(sb.st_size);
  if (spec.access == Access::Direct) {
    u.run_bytes = std::max<std::size_t>(kDirectBuffer, spec.record_bytes);
    u.run.reset(new unsigned char[u.run_bytes]);
  }
  return kOk;
}

int32_t close(int32_t unit, bool keep) {
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) {
    if (unit == 6) rt().out().flush();
    return kOk;
  }
  int32_t st = flush_unit(u);
  if (st == kOk) st = u.write_error;
  // Only a regular file is deleted: a unit opened on a device (a terminal, /dev/null, /dev/full)
  // is closed and the device left alone.
  struct stat sb {};
  const bool regular = ::fstat(u.fd, &sb) == 0 && S_ISREG(sb.st_mode);
  if (::close(u.fd) != 0 && st == kOk) st = kIoError;
  if (!keep && regular && !u.path.empty()) ::unlink(u.path.c_str());
  reset_unit(u);
  return st;
}

void close_all() {
  for (int32_t k = 1; k <= kUnits; ++k) close(k, true);
  rt().out().flush();
}

void flush_all() {
  for (auto& u : table().units) flush_unit(u);
  rt().out().flush();
}

int32_t flush(int32_t unit) {
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (console_in(unit, u)) return kOk;
  if (console_out(unit, u)) {
    // Standard output that takes nothing (a full device, a closed descriptor) fails here.
    std::ostream& o = rt().out();
    o.flush();
    return o ? kOk : kIoError;
  }
  const int32_t st = flush_unit(u);
  return st != kOk ? st : u.write_error;
}

std::string write_failure_reason(int32_t unit) {
  if (!valid_unit(unit)) return "";
  return system_reason(table().units[unit].write_errno);
}

std::string system_reason(int errnum) {
  if (errnum == 0) return "";
  char buf[256];
  // The GNU strerror_r gives its text (which need not be in buf); it is safe from any thread.
  return std::string(::strerror_r(errnum, buf, sizeof buf));
}

int last_system_error() { return g_system_errno; }

std::string reason_of(int32_t status) {
  if (status != kIoError && status != kOpenFailed) return "";
  return system_reason(g_system_errno);
}

namespace {

// When the units were last handed to the operating system by long_loop_step.
struct LongLoopFlush {
  int64_t last_ms = -1;
};

int64_t monotonic_ms() {
  timespec ts{};
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return 0;
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

void flush_if_due() {
  LongLoopFlush& f = rt().state<LongLoopFlush>();
  const int64_t now = monotonic_ms();
  if (f.last_ms < 0) f.last_ms = now;
  if (now - f.last_ms < kLongLoopFlushMs) return;
  f.last_ms = now;
  flush_all();
}

}  // namespace

void long_loop_step() {
  process::stop_if_signalled();
  // The clock is read every 256 steps only: a step may take well under a microsecond.
  static uint32_t steps = 0;
  if ((++steps & 255u) == 0) flush_if_due();
}

bool is_connected(int32_t unit) {
  if (!valid_unit(unit)) return false;
  return unit == 5 || unit == 6 || table().units[unit].open();
}

std::string name_of(int32_t unit) {
  if (!valid_unit(unit)) return {};
  return table().units[unit].name;
}

int64_t records_read(int32_t unit) {
  if (!valid_unit(unit)) return 0;
  return line_number_of(table().units[unit]);
}

int32_t unit_of(std::string_view name) {
  name = file_name(name);
  if (name.empty()) return 0;
  const std::string path = resolve(name);
  UnitTable& t = table();
  for (int32_t k = 1; k <= kUnits; ++k)
    if (t.units[k].open() && t.units[k].path == path) return k;
  return 0;
}

bool file_exists(std::string_view name) {
  name = file_name(name);
  struct stat sb {};
  return !name.empty() && ::stat(std::string(name).c_str(), &sb) == 0;
}

OpenSpec spec_of(int32_t unit) {
  if (!valid_unit(unit)) return {};
  const Unit& u = table().units[unit];
  return u.open() ? u.spec : OpenSpec{};
}

int32_t rewind(int32_t unit) {
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) return (unit == 5 || unit == 6) ? kOk : kNotConnected;
  int32_t st = u.spec.access == Access::Direct ? flush_unit(u) : end_writing(u);
  u.pos = 0;
  u.rb_len = 0;
  u.at_eof = false;
  u.starts.clear();
  u.records_read = 0;
  return st;
}

int32_t backspace(int32_t unit) {
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) return (unit == 5 || unit == 6) ? kWrongAccess : kNotConnected;
  if (u.spec.access != Access::Sequential) return kWrongAccess;
  int32_t st = end_writing(u);
  if (st != kOk) return st;
  if (u.at_eof) {
    // Back over the end-of-file record only.
    u.at_eof = false;
    return kOk;
  }
  if (u.pos == 0) return kOk;
  if (u.records_read > 0) --u.records_read;
  if (!u.starts.empty()) {
    u.pos = u.starts.back();
    u.starts.pop_back();
    return kOk;
  }
  if (u.spec.form == Form::Unformatted) {
    // The length word before this position gives the record's extent.
    unsigned char m[4];
    if (u.pos < 8 || read_some(u.fd, m, 4, u.pos - 4) != 4) return kIoError;
    int32_t len;
    words_from_le(m, 1, &len);
    const int64_t back = static_cast<int64_t>(static_cast<uint32_t>(len)) + 8;
    if (back > u.pos) return kIoError;
    u.pos -= back;
    return kOk;
  }
  // Positioned by seek_end or an earlier run: look back for the line end before this record.
  int64_t p = u.pos - 1;  // the line end of the record being backed over
  char buf[4096];
  while (p > 0) {
    const int64_t from = std::max<int64_t>(0, p - static_cast<int64_t>(sizeof buf));
    const ssize_t n = read_some(u.fd, buf, static_cast<std::size_t>(p - from), from);
    if (n < 0) return kIoError;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buf[i] == '\n') {
        u.pos = from + i + 1;
        return kOk;
      }
    }
    p = from;
  }
  u.pos = 0;
  return kOk;
}

int32_t seek_end(int32_t unit) {
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) return (unit == 5 || unit == 6) ? kOk : kNotConnected;
  int32_t st = u.spec.access == Access::Direct ? flush_unit(u) : end_writing(u);
  u.pos = u.size;
  u.at_eof = false;
  u.starts.clear();
  u.records_read = -1;
  return st;
}

namespace {

// A record of at most `cap` characters that lies whole, with its line end, in the read buffer of
// a unit open for sequential formatted reading: passed over as read_line passes it, with the
// same bookkeeping, and `rec` its characters in the buffer (valid until the unit's next
// transfer). False, with nothing done, for every other record: those take read_line.
bool record_in_buffer(UnitTable& t, int32_t unit, std::size_t cap, std::string_view& rec,
                      int64_t* length, int64_t* line_number) {
  if (!valid_unit(unit)) return false;
  Unit& u = t.units[unit];
  const int64_t pos = u.pos, off = u.rb_off, end = off + static_cast<int64_t>(u.rb_len);
  if (!u.open() || u.writing || u.write_only || u.spec.access != Access::Sequential ||
      u.spec.form != Form::Formatted || pos < off || pos >= end)
    return false;
  const char* b = u.rbuf.data() + (pos - off);
  const void* nl = std::memchr(b, '\n', static_cast<std::size_t>(end - pos));
  const std::size_t k = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : 0;
  if (nl == nullptr || k > cap) return false;
  process::stop_if_signalled();
  t.console_tail.count = 0;
  t.last_read = {false, false};
  note_start(u.starts, pos);
  u.pos = pos + static_cast<int64_t>(k + 1);
  const int64_t records = u.records_read >= 0 ? ++u.records_read : u.records_read;
  // One trailing CR is not part of the record.
  const std::size_t n = k > 0 && b[k - 1] == '\r' ? k - 1 : k;
  rec = std::string_view(b, n);
  if (length) *length = static_cast<int64_t>(n);
  if (line_number) *line_number = records > 0 ? records : 0;
  return true;
}

int32_t read_formatted(int32_t unit, std::string& line, std::size_t cap, int64_t* length,
                       int64_t* line_number = nullptr) {
  line.clear();
  if (length) *length = 0;
  // The table is looked up once: a record is read at the speed of its characters.
  UnitTable& t = table();
  std::string_view rec;
  if (record_in_buffer(t, unit, cap, rec, length, line_number)) {
    line.assign(rec);
    return kOk;
  }
  Unit* u = nullptr;
  int32_t st = check_seq(t, unit, u, false);
  if (st != kOk) return st;
  if (u->spec.form != Form::Formatted && u->open()) return kWrongAccess;
  t.console_tail.count = 0;
  LineReader r{line, cap};
  st = console_in(unit, *u) ? read_console(r) : read_line(*u, r);
  t.last_read = {st == kEof, st == kOk && r.cut};
  if (length && st == kOk) *length = r.length;
  if (line_number && st == kOk) *line_number = line_number_of(*u);
  return st;
}

}  // namespace

int32_t read_record(int32_t unit, FStr dst, int64_t* length) {
  if (!valid_unit(unit)) return kBadUnit;
  std::string& line = table().units[unit].line;
  const int32_t st = read_formatted(unit, line, dst.size(), length);
  if (st == kOk) dst.assign(FCStr(line));
  return st;
}

int32_t read_record(int32_t unit, std::string& line, int64_t* length) {
  return read_formatted(unit, line, kMaxTextColumns, length);
}

int32_t read_record(int32_t unit, std::string& line, int64_t* length, int64_t* line_number) {
  return read_formatted(unit, line, kMaxTextColumns, length, line_number);
}

int32_t read_record_view(int32_t unit, std::string_view& line, int64_t* length,
                         int64_t* line_number) {
  line = {};
  if (length) *length = 0;
  if (!valid_unit(unit)) return kBadUnit;
  UnitTable& t = table();
  if (record_in_buffer(t, unit, kMaxTextColumns, line, length, line_number)) return kOk;
  std::string& copy = t.units[unit].line;
  const int32_t st = read_formatted(unit, copy, kMaxTextColumns, length, line_number);
  if (st == kOk) line = copy;
  return st;
}

std::vector<std::string> console_lines_since_read() {
  const ConsoleTail& tail = table().console_tail;
  std::vector<std::string> out;
  for (std::size_t k = 0; k < tail.count; ++k)
    out.push_back(tail.lines[(tail.first + k) % kConsoleTailLines]);
  return out;
}

bool last_read_hit_end() { return table().last_read.end_of_file; }

bool last_read_cut() { return table().last_read.cut; }

namespace {

// A record or prompt on standard output goes to the operating system at once, so that a reader
// (a scheduler reading the status lines) sees it and a lost output is noticed while the run
// can still stop for it: a closed descriptor or a full device ends the run as a closed pipe does.
int32_t console_written(std::ostream& o) {
  errno = 0;
  if (o) o.flush();
  if (o) return kOk;
  g_system_errno = errno;
  process::stop_for_lost_output(errno);
  return kIoError;
}

}  // namespace

namespace {

// One record on the unit that check_seq found ready for writing.
int32_t append_record(UnitTable& t, int32_t unit, Unit& u, std::string_view text) {
  if (console_out(unit, u)) {
    t.console_tail.note(text);
    std::ostream& o = rt().out();
    o.write(text.data(), static_cast<std::streamsize>(text.size()));
    o.put('\n');
    return console_written(o);
  }
  if (u.spec.form != Form::Formatted) return kWrongAccess;
  return seq_append(u, text, true);
}

}  // namespace

int32_t write_record(int32_t unit, std::string_view text) {
  UnitTable& t = table();
  Unit* u = nullptr;
  const int32_t st = check_seq(t, unit, u, true);
  if (st != kOk) return st;
  return append_record(t, unit, *u, text);
}

int32_t write_records(int32_t unit, std::initializer_list<std::string_view> texts) {
  UnitTable& t = table();
  Unit* u = nullptr;
  int32_t status = check_seq(t, unit, u, true);
  if (status != kOk) return status;
  for (std::string_view text : texts) {
    const int32_t st = append_record(t, unit, *u, text);
    if (st != kOk && status == kOk) status = st;
  }
  return status;
}

int32_t write_partial(int32_t unit, std::string_view text) {
  Unit* u = nullptr;
  int32_t st = check_seq(unit, u, true);
  if (st != kOk) return st;
  if (console_out(unit, *u)) {
    table().console_tail.note(text);
    std::ostream& o = rt().out();
    o.write(text.data(), static_cast<std::streamsize>(text.size()));
    return console_written(o);
  }
  if (u->spec.form != Form::Formatted) return kWrongAccess;
  st = seq_append(*u, text, false);
  if (st == kOk) st = flush_unit(*u);
  return st;
}

int32_t write_unformatted(int32_t unit, const void* data, int32_t nbytes) {
  Piece p{data, nbytes};
  return write_unformatted(unit, &p, 1);
}

int32_t write_unformatted(int32_t unit, const Piece* pieces, int32_t npieces) {
  process::stop_if_signalled();
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) return (unit == 5 || unit == 6) ? kWrongAccess : kNotConnected;
  if (u.spec.access != Access::Sequential || u.spec.form != Form::Unformatted) return kWrongAccess;
  if (u.read_only) return kReadOnly;
  int64_t total = 0;
  for (int32_t i = 0; i < npieces; ++i) {
    if (pieces[i].nbytes < 0) return kBadRecordLength;
    total += pieces[i].nbytes;
  }
  if (total > INT32_MAX) return kRecordTooLong;
  int32_t st = begin_writing(u);
  if (st != kOk) return st;
  note_start(u.starts, u.size + static_cast<int64_t>(u.wbuf.size()));
  const int32_t len = static_cast<int32_t>(total);
  unsigned char m[4];
  words_to_le(&len, 1, m);
  u.wbuf.append(reinterpret_cast<const char*>(m), 4);
  for (int32_t i = 0; i < npieces; ++i)
    u.wbuf.append(static_cast<const char*>(pieces[i].data), static_cast<std::size_t>(pieces[i].nbytes));
  u.wbuf.append(reinterpret_cast<const char*>(m), 4);
  if (u.wbuf.size() >= kSeqBuffer) st = flush_unit(u);
  return st;
}

int32_t read_unformatted(int32_t unit, void* data, int32_t nbytes, int32_t* record_bytes) {
  process::stop_if_signalled();
  if (!valid_unit(unit)) return kBadUnit;
  Unit& u = table().units[unit];
  if (!u.open()) return (unit == 5 || unit == 6) ? kWrongAccess : kNotConnected;
  if (u.spec.access != Access::Sequential || u.spec.form != Form::Unformatted) return kWrongAccess;
  if (u.write_only) return kWriteOnly;
  if (nbytes < 0) return kBadRecordLength;
  int32_t st = end_writing(u);
  if (st != kOk) return st;
  unsigned char m[4];
  const ssize_t n = read_some(u.fd, m, 4, u.pos);
  if (n < 0) return kIoError;
  if (n == 0) {
    u.at_eof = true;
    return kEof;
  }
  if (n != 4) return kIoError;
  int32_t len;
  words_from_le(m, 1, &len);
  if (len < 0 || u.pos + 8 + len > u.size) return kIoError;
  if (nbytes > len) return kRecordTooLong;
  if (read_some(u.fd, data, static_cast<std::size_t>(nbytes), u.pos + 4) != nbytes) return kIoError;
  if (record_bytes) *record_bytes = len;
  note_start(u.starts, u.pos);
  u.pos += 8 + static_cast<int64_t>(len);
  return kOk;
}

int32_t write_direct(int32_t unit, int32_t record, const void* data, int32_t nbytes) {
  Unit* up = nullptr;
  int32_t st = check_direct(unit, record, nbytes, up);
  if (st != kOk) return st;
  Unit& u = *up;
  if (u.read_only) return kReadOnly;
  const int64_t rb = u.spec.record_bytes;
  const int64_t cap = static_cast<int64_t>(u.run_bytes) / rb;
  const bool inside = u.run_count > 0 && record >= u.run_first && record < u.run_first + u.run_count;
  const bool next = u.run_count > 0 && record == u.run_first + u.run_count && u.run_count < cap;
  if (!inside && !next) {
    st = flush_direct_run(u);
    if (st != kOk) return st;
    u.run_first = record;
  }
  const int64_t slot = record - u.run_first;
  if (!inside) u.run_count = slot + 1;
  unsigned char* dst = u.run.get() + slot * rb;
  std::memcpy(dst, data, static_cast<std::size_t>(nbytes));
  // The unused tail of a record: zero bytes (blanks in a formatted file).
  std::memset(dst + nbytes, u.spec.form == Form::Formatted ? ' ' : 0, static_cast<std::size_t>(rb - nbytes));
  u.rb_len = 0;
  return kOk;
}

int32_t read_direct(int32_t unit, int32_t record, void* data, int32_t nbytes) {
  Unit* up = nullptr;
  int32_t st = check_direct(unit, record, nbytes, up);
  if (st != kOk) return st;
  Unit& u = *up;
  if (u.write_only) return kWriteOnly;
  const int64_t rb = u.spec.record_bytes;
  if (u.run_count > 0 && record >= u.run_first && record < u.run_first + u.run_count) {
    std::memcpy(data, u.run.get() + (record - u.run_first) * rb, static_cast<std::size_t>(nbytes));
    return kOk;
  }
  const int64_t off = (static_cast<int64_t>(record) - 1) * rb;
  // A record never written but before the last one written (a gap left by writing out of
  // order) reads as the file will hold it: the pending run goes out first, so that the answer
  // does not depend on what is still buffered.
  if (off + rb > u.size && u.run_count > 0 && off < (u.run_first - 1 + u.run_count) * rb) {
    st = flush_direct_run(u);
    if (st != kOk) return st;
  }
  if (off + rb > u.size) return kPastEnd;
  // Records read one after the other come from one large read.
  if (u.rbuf.empty()) u.rbuf.resize(std::max<std::size_t>(kSeqBuffer, static_cast<std::size_t>(rb)));
  if (off < u.rb_off || off + rb > u.rb_off + static_cast<int64_t>(u.rb_len)) {
    const std::size_t want = static_cast<std::size_t>(std::min<int64_t>(
        static_cast<int64_t>(u.rbuf.size()) / rb * rb, u.size - off));
    const ssize_t n = read_some(u.fd, u.rbuf.data(), want, off);
    if (n < 0) return kIoError;
    u.rb_off = off;
    u.rb_len = static_cast<std::size_t>(n);
    if (static_cast<int64_t>(n) < rb) {
      u.rb_len = 0;
      return kPastEnd;
    }
  }
  std::memcpy(data, u.rbuf.data() + (off - u.rb_off), static_cast<std::size_t>(nbytes));
  return kOk;
}

int32_t read_direct_records(int32_t unit, int32_t record, void* data, int64_t nbytes,
                            int32_t share) {
  Unit* up = nullptr;
  int32_t st = check_direct(unit, record, share, up);
  if (st != kOk) return st;
  if (nbytes < 0 || share < 1) return kBadRecordLength;
  Unit& u = *up;
  const int64_t rb = u.spec.record_bytes;
  const int64_t count = (nbytes + share - 1) / share;
  const int64_t off = (static_cast<int64_t>(record) - 1) * rb;
  const bool pending = u.run_count > 0 && record < u.run_first + u.run_count &&
                       record + count > u.run_first;
  // Shares of records, records still in the write run or past the end of the file, and a
  // unit that cannot be read take the record-by-record road, which answers them; so does a
  // transfer that fails.
  if (share == rb && !u.write_only && !pending && off + count * rb <= u.size &&
      read_some(u.fd, data, static_cast<std::size_t>(nbytes), off) == nbytes)
    return kOk;
  unsigned char* out = static_cast<unsigned char*>(data);
  for (int64_t k = 0; k < count; ++k) {
    const int64_t n = std::min<int64_t>(share, nbytes - k * share);
    st = read_direct(unit, record + static_cast<int32_t>(k), out + k * share,
                     static_cast<int32_t>(n));
    if (st != kOk) return st;
  }
  return kOk;
}

int32_t direct_record_count(int32_t unit) {
  if (!valid_unit(unit)) return 0;
  const Unit& u = table().units[unit];
  if (!u.open() || u.spec.access != Access::Direct) return 0;
  int64_t bytes = u.size;
  if (u.run_count > 0)
    bytes = std::max(bytes, (u.run_first - 1 + u.run_count) * static_cast<int64_t>(u.spec.record_bytes));
  return static_cast<int32_t>(std::min<int64_t>(bytes / u.spec.record_bytes, INT32_MAX));
}

void words_to_le(const int32_t* words, int32_t n, unsigned char* bytes) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = static_cast<uint32_t>(words[i]);
    bytes[4 * i] = static_cast<unsigned char>(w & 0xFFu);
    bytes[4 * i + 1] = static_cast<unsigned char>((w >> 8) & 0xFFu);
    bytes[4 * i + 2] = static_cast<unsigned char>((w >> 16) & 0xFFu);
    bytes[4 * i + 3] = static_cast<unsigned char>((w >> 24) & 0xFFu);
  }
}

void words_from_le(const unsigned char* bytes, int32_t n, int32_t* words) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t w = static_cast<uint32_t>(bytes[4 * i]) | (static_cast<uint32_t>(bytes[4 * i + 1]) << 8) |
                       (static_cast<uint32_t>(bytes[4 * i + 2]) << 16) |
                       (static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
    words[i] = static_cast<int32_t>(w);
  }
}

}  // namespace vork::fio
