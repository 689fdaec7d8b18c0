// Fortran-style file units 1..99. Units 5 and 6 are standard input and output of the runtime.
// Every routine returns an I/O status: 0 success, -1 end of file, a positive code on error
// (the codes below), so that callers can pass "minus the I/O status" on as the routines above them expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fio/text.h"

namespace vork::fio {

enum class Status { Old, New, Scratch, Unknown, Replace };
enum class Access { Sequential, Direct };
enum class Form { Formatted, Unformatted };
enum class Action { ReadWrite, Read, Write };

// Positive I/O status codes.
enum IoCode : int32_t {
  kOk = 0,
  kEof = -1,
  kBadUnit = 1,        // unit outside 1..99
  kNotConnected = 2,   // no file on the unit
  kFileMissing = 3,    // OLD or read-only open of a file that does not exist
  kFileExists = 4,     // NEW open of a file that exists
  kOpenFailed = 5,     // the operating system refused the open (permissions, directory ...)
  kBadRecordLength = 6,
  kWrongAccess = 7,    // sequential operation on a direct unit or the reverse
  kReadOnly = 8,       // write to a unit opened for reading only
  kBadRecord = 9,      // record number below 1
  kPastEnd = 10,       // direct read of a record that was never written
  kIoError = 11,       // read or write failed in the operating system
  kRecordTooLong = 12, // direct transfer longer than the record
  kFileInUse = 13,     // the file is already connected to another unit
  kWriteOnly = 14,     // read from a unit opened for writing only (or from standard output)
  kBadSpec = 15,       // contradictory open request (read-only action with NEW, REPLACE, SCRATCH)
};

struct OpenSpec {
  Status status = Status::Unknown;
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  Action action = Action::ReadWrite;
  // Direct access: bytes per record (unformatted: 4 x words; formatted: characters).
  int32_t record_bytes = 0;
  bool blank_zero = false;  // BLANK="ZERO" on formatted input
  // With Action::ReadWrite standing for "no action given": an existing file that may not be
  // written is connected for reading instead, as the run time does. false makes ReadWrite an
  // explicit request, so that such an open fails with kOpenFailed.
  bool read_only_fallback = true;
};

// Opens `name` (ignored for Scratch; trailing blanks are not part of a name) on `unit`. An existing file is never truncated by an open,
// except with Status::Replace. Opening a connected unit on another file closes the first.
int32_t open(int32_t unit, std::string_view name, const OpenSpec& spec);
// Closes the unit (no effect when it is not connected); keep=false deletes the file.
// Scratch files are always deleted.
int32_t close(int32_t unit, bool keep = true);
// Closes every unit (keeping files) and flushes standard output.
void close_all();
// Flushes every unit's buffers to the operating system.
void flush_all();
// Flushes one unit's buffers to the operating system; the status tells whether they could be
// written (kOk for a unit that is not connected: it holds nothing). A write of the unit that
// failed earlier (a flush at a prompt, a full buffer) is reported here and by close() for as
// long as the unit stays connected: the records it held are lost.
int32_t flush(int32_t unit);

// The system's reason for the first failed write of the unit's data ("No space left on device",
// "File too large"), "" when none failed. It stays until the unit is closed.
std::string write_failure_reason(int32_t unit);

// Once per step of a loop that can run long (equilibrium steps, Jacobi sweeps, the shooting of a
// line table, time steps): a waiting stop signal ends the run through the stop path at once, and
// at least every kLongLoopFlushMs every unit's buffers go to the operating system, so that a run
// killed during a long computation leaves its print and result files up to that moment. While no
// signal waits it costs an atomic load and a count; the clock is read every 256 calls.
void long_loop_step();
inline constexpr int64_t kLongLoopFlushMs = 2000;

bool is_connected(int32_t unit);
// The connected file's name as opened ("" for scratch files and units 5 and 6).
std::string name_of(int32_t unit);
// The unit connected to the file `name` (same path after resolution), or 0.
int32_t unit_of(std::string_view name);
bool file_exists(std::string_view name);
// The spec a unit was opened with (default spec when not connected).
OpenSpec spec_of(int32_t unit);

int32_t rewind(int32_t unit);
int32_t backspace(int32_t unit);
// Positions a sequential unit at its end (for appending).
int32_t seek_end(int32_t unit);

// Sequential formatted records. The read fills `dst` cut or blank padded; one trailing CR
// is stripped. Status -1 at end of file. Only the characters the destination holds are kept;
// the rest of the line is passed over without being stored, however long it is (a file without
// line ends). `length`, when given, receives the whole record's length in characters (without
// the CR), so that a caller can tell a cut record. A read of the console (unit 5 while it is
// standard input) first writes out every unit: a prompt is waiting for its answer.
int32_t read_record(int32_t unit, FStr dst, int64_t* length = nullptr);
// The std::string form keeps at most kMaxTextColumns characters of a record.
inline constexpr std::size_t kMaxTextColumns = 32768;
int32_t read_record(int32_t unit, std::string& line, int64_t* length = nullptr);
// The same, and on success `line_number` receives what records_read (record_count.h) then
// gives, from the one look-up of the unit that the read makes: for readers that say where
// every record stands.
int32_t read_record(int32_t unit, std::string& line, int64_t* length, int64_t* line_number);
// The same record as a view of at most kMaxTextColumns characters, valid until the unit's next
// transfer or close: a record that lies whole in the unit's read buffer is not copied (the card
// reader reads every line of every input file this way).
int32_t read_record_view(int32_t unit, std::string_view& line, int64_t* length,
                         int64_t* line_number);
// Writes one record (the text and a line end). A sequential write where records follow (after a
// read, a rewind or a backspace) makes it the last record of the file.
int32_t write_record(int32_t unit, std::string_view text);
// Writes the records of `texts` one after the other, as a write_record of each would, with one
// look-up of the unit: for the blocks of records that a print repeats (a banner before every
// group). The status of the first write that failed, else kOk.
int32_t write_records(int32_t unit, std::initializer_list<std::string_view> texts);
// Writes text without a line end (a prompt) and flushes.
int32_t write_partial(int32_t unit, std::string_view text);

// What the terminal showed since the last sequential formatted read of any unit: the records
// and prompts written to standard output (unit 6 while it is the console), the last 20, each
// cut to 200 characters. A run stopped right after a message (an input that ended, a macro file
// that cannot be opened) finds its reason here, to copy it to the print file.
std::vector<std::string> console_lines_since_read();
// Whether that last read ended at the end of its file.
bool last_read_hit_end();
// Whether that last read passed over characters other than blanks that its destination could
// not hold: a text typed longer than its field.
bool last_read_cut();

// Sequential unformatted records, laid out as Fortran run times do: a 4-byte little-endian
// length, the bytes, the length again. A record may be gathered from several pieces.
struct Piece {
  const void* data;
  int32_t nbytes;
};
int32_t write_unformatted(int32_t unit, const void* data, int32_t nbytes);
int32_t write_unformatted(int32_t unit, const Piece* pieces, int32_t npieces);
// Reads the first `nbytes` of the next record (kRecordTooLong when the record is shorter) and
// moves past it; `record_bytes` receives the record's length when given. -1 at end of file.
int32_t read_unformatted(int32_t unit, void* data, int32_t nbytes, int32_t* record_bytes = nullptr);

// Direct access by 1-based record number. A read of fewer bytes than the record leaves the rest
// of the record unread; a read past the last written record gives kPastEnd.
int32_t write_direct(int32_t unit, int32_t record, const void* data, int32_t nbytes);
int32_t read_direct(int32_t unit, int32_t record, void* data, int32_t nbytes);
// The first `share` bytes of each record from `record` on, nbytes in all (the last record's
// share may be shorter), one after the other into data: the answer of read_direct record by
// record, in one transfer from the file when the shares are whole records of which none waits
// unwritten.
int32_t read_direct_records(int32_t unit, int32_t record, void* data, int64_t nbytes,
                            int32_t share);
// Number of whole records of a direct-access unit.
int32_t direct_record_count(int32_t unit);

// Words of 32 bits as they go to and from direct-access files: little-endian on every host.
void words_to_le(const int32_t* words, int32_t n, unsigned char* bytes);
void words_from_le(const unsigned char* bytes, int32_t n, int32_t* words);

}  // namespace vork::fio
