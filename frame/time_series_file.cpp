// The time series file: record and word transfers, KEY, MFP and arrays, and the simulation
// blocks (see time_series_file.h for the layout).
#include "frame/time_series_file.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/install.h"
#include "core/packing.h"
#include "core/trace.h"
#include "frame/file_admin.h"
#include "frame/module_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "platform/process/signals.h"

namespace vork {

namespace {

// Stores the channels of a simulation as numbered arrays on a direct-access file of fixed 128-word
// records, written in little-endian word order. KEY, in record 1, holds the file's counts and
// record numbers, and MFP gives the first record and the element count of an array. Both live in
// the caller's memory and are changed there by the array writes, so the file matches them again
// only after PUTKAR. CRETSF lays out KEY, MFP, the name and zero arrays; ARRTSF then stores whole
// series, and the time loop uses TSFBUF to read a block and BUFTSF to write it. Array t + nstore
// (block - 1) is channel t of a block, so channel 2 of block 2 with 3 channels is array 5.
constexpr int32_t kRecordBytes = 4 * kTsfRecordWords;
// Names handled per record of the name index (2 words each).
constexpr int32_t kNamesPerRecord = kTsfRecordWords / 2;
// The one name the file carries.
constexpr char kDummyName[] = "DUMMY ";
// Record 1 is the KEY record; a new file's first free record follows it.
constexpr int32_t kFirstFreeRecord = 1 + (kTsfKeyLength + kTsfRecordWords - 1) / kTsfRecordWords;

// GETKAR and PUTKAR take no print unit from their caller, so they look it up here; the array
// routines are given theirs.
int32_t print_unit() { return GET_INSTALL_PARAM(kPrintUnitParam); }

// Rounds up to whole records: 128 words take 1 record, 129 take 2 and 0 take none. The sum is made
// in 64 bits, so a word count near the 32-bit limit does not overflow.
int64_t records_for(int64_t words) { return (words + kTsfRecordWords - 1) / kTsfRecordWords; }

// ---- Messages ---------------------------------------------------------------------------------

// The ten KEY words, one a line, "KEY(1)  :" to "KEY(10) :".
void key_lines(const int32_t* key, int32_t lpu) {
  for (int32_t w = 1; w <= kTsfKeyLength; ++w) {
    fio::Rec r;
    // The number's width and the blanks after the bracket trade places at word 10, which keeps the
    // colons in one column.
    r.A("KEY(").I(w, w < 10 ? 1 : 2).A(w < 10 ? ")  :" : ") :").I(key[w - 1], 12);
    fio::put(lpu, r);
  }
}

// "KEY( n ) HAS ILLEGAL VALUE", with the ten KEY words when `dump`.
void illegal_key_word(int32_t n, const int32_t* key, bool dump, int32_t lpu) {
  fio::Rec r;
  r.A("KEY( ").I(n, 3).A(" ) HAS ILLEGAL VALUE ");
  fio::put(lpu, r);
  if (dump) key_lines(key, lpu);
}

// GETKAR and PUTKAR return -1 for a failed transfer whatever its cause, so this message is where
// the transfer's own status is kept.
void key_transfer_error(int32_t unit, int32_t code, int32_t lpu) {
  fio::Rec r;
  r.A("FILE ").I(unit, 3).A(" TRANSFER IN ERROR, ERROR CODE = ").I(code, 6);
  fio::put(lpu, r);
  fio::put_reason(lpu, code);
}

void file_and_array(int32_t unit, int32_t i, int32_t lpu) {
  fio::Rec r;
  r.A("FILE NO. ").I(unit, 3).A(" ARRAY NO. ").I(i, 8);
  fio::put(lpu, r);
}

// What an array transfer was asked to do, for the messages of PUTRAR and GETRAR.
struct ArrayRequest {
  // `elements` is the count in MFP when GETRAR asks (0 for an array number out of range) and the
  // caller's count when PUTRAR asks, where 0 stands for a rewrite in place.
  int32_t unit, number, narr, elements, nwe;
};

void debug_block(const ArrayRequest& a, const int32_t* key, int32_t lpu) {
  const struct {
    const char* text;
    int32_t value;
  } lines[] = {
      {"Logical file unit................: LFU    =", a.unit},
      {"Array number.....................: NUMBER =", a.number},
      {"Maximum array number.............: MAXARR =", a.narr},
      {"Number of elements...............: NE     =", a.elements},
      {"Number of words per real element.: NWE    =", a.nwe},
  };
  fio::put(lpu, "DEBUG - INFORMATION ");
  for (const auto& l : lines) {
    fio::Rec r;
    r.A(l.text).I(l.value, 8);
    fio::put(lpu, r);
  }
  // The dump reports into a variable of its own, so it cannot replace the error code the caller is
  // about to return.
  int32_t unused = 0;
  DUMP_INT_ARRAY("KEY", key, kTsfKeyLength, lpu, unused);
}

void outside_legal_range(const ArrayRequest& a, const int32_t* key, int32_t lpu) {
  fio::put(lpu, "FILE TRANSFER ERROR");
  fio::put(lpu, "Aarray number outside legal range ");
  debug_block(a, key, lpu);
}

// ---- Word order on the file -------------------------------------------------------------------

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// `n` may not exceed one record, since the swapped copy on a big-endian host has room for just
// that; DA_RECORD_IO checks it before calling.
int32_t write_record(int32_t unit, int32_t record, const void* words, int32_t n) {
  if constexpr (kLittleEndianHost) {
    return fio::write_direct(unit, record, words, 4 * n);
  } else {
    unsigned char bytes[kRecordBytes];
    fio::words_to_le(static_cast<const int32_t*>(words), n, bytes);
    return fio::write_direct(unit, record, bytes, 4 * n);
  }
}

int32_t read_record(int32_t unit, int32_t record, void* words, int32_t n) {
  if constexpr (kLittleEndianHost) {
    return fio::read_direct(unit, record, words, 4 * n);
  } else {
    unsigned char bytes[kRecordBytes];
    const int32_t st = fio::read_direct(unit, record, bytes, 4 * n);
    // Words are converted only after a good read, so on a big-endian host a failed one leaves the
    // caller's words as they were.
    if (st == fio::kOk) fio::words_from_le(bytes, n, static_cast<int32_t*>(words));
    return st;
  }
}

// Rewrites KEY and MFP on the file, for the block routines; the trace belongs to the caller.
bool rewrite_pointers(int32_t* key, const int32_t* mfp, int32_t& ierr) {
  char name[kTsfNameChars];
  FStr(name, kTsfNameChars).assign(kDummyName);
  // The unit is taken from KEY itself. With this operation PUTKAR writes MFP and then KEY and does
  // not touch the name index, so the name is passed only to fill the argument.
  PUTKAR(key[kTsfUnitWord - 1], key, FStr(name, kTsfNameChars), kTsfNameChars, mfp,
         kTsfPointerTable, ierr);
  return ierr == 0;
}

}  // namespace

// ---- Record and word transfers ------------------------------------------------------------------

void DA_RECORD_IO(int32_t unit, int32_t op, int32_t record, int32_t& status, void* buffer,
                  int32_t n) {
  // The length is checked before the operation, because both transfers rely on `n` fitting one
  // record.
  if (n < 0 || n > kTsfRecordWords) {
    status = fio::kRecordTooLong;
  } else if (op == kTsfWrite) {
    status = write_record(unit, record, buffer, n);
  } else if (op == kTsfRead) {
    status = read_record(unit, record, buffer, n);
  } else {
    status = fio::kBadSpec;
  }
}

// Moves n words between memory and consecutive records from `record` on, and leaves `record` one
// past the last record used: 129 words from record 2 bring it to 4. The checks run in a fixed
// order, count, unit, operation, record, so the first one that fails decides `ierr`.
void DA_TRANSFER_WORDS(int32_t unit, int32_t op, int32_t& record, void* buffer, int32_t n,
                       int32_t& ierr) {
  ierr = 0;
  // An empty transfer succeeds before anything else is looked at, even with a bad unit or record
  // number.
  if (n == 0) return;
  if (n < 0) {
    ierr = kTsfBadCount;
    return;
  }
  // Advancing does no I/O, so unit and buffer are not examined and the buffer may be null; the
  // record number is still checked below.
  if (op != kTsfAdvance) {
    if (unit < 1 || unit > 99) {
      ierr = kTsfBadUnit;
      return;
    }
    if (op != kTsfWrite && op != kTsfRead) {
      ierr = kTsfBadOperation;
      return;
    }
  }
  if (record <= 0) {
    ierr = kTsfBadRecord;
    return;
  }
  if (op == kTsfAdvance) {
    record += static_cast<int32_t>(records_for(n));
    return;
  }
  int32_t* words = static_cast<int32_t*>(buffer);
  // A read in the file's word order takes its records in one transfer; when that fails, the
  // records one by one tell which one and why.
  if (kLittleEndianHost && op == kTsfRead &&
      fio::read_direct_records(unit, record, buffer, 4 * int64_t{n}, kRecordBytes) == fio::kOk) {
    record += static_cast<int32_t>(records_for(n));
    return;
  }
  // The last pass carries just the words that are left: 129 words go as 128 and then 1.
  for (int32_t done = 0; done < n; done += kTsfRecordWords) {
    int32_t status = 0;
    DA_RECORD_IO(unit, op, record, status, words + done, std::min(kTsfRecordWords, n - done));
    if (status != 0) {
      // Whatever sign the I/O status has, the caller gets a negative one. `record` stays at the
      // record that failed, and the records before it have already been transferred.
      ierr = -std::abs(status);
      return;
    }
    ++record;
  }
}

// ---- Names --------------------------------------------------------------------------------------

void TSF_NAME_CODEC(FStr text, int32_t length, int32_t* words, int32_t count, int32_t op,
                    int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (op != 1 && op != 2) {
    fio::Rec r;
    r.A("** WRONG IOP :").I(op, 6).A(" LEGAL VALUES - 1 AND 2 ");
    fio::put(lpu, r);
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("TSF_NAME_CODEC", 100, lpu, ierr);
    return;
  }
  // A negative length counts as 0: encoding then gives blank names, and decoding writes no
  // characters.
  const int32_t len = std::max(length, 0);
  for (int32_t k = 0; k < count; ++k) {
    const int64_t at = int64_t{k} * len;
    if (op == 1) {
      char six[kTsfNameChars];
      for (int32_t c = 0; c < kTsfNameChars; ++c)
        six[c] = c < len && at + c < static_cast<int64_t>(text.len()) ? text[at + c] : ' ';
      // A name takes two words, four characters in the first and the last two plus two blanks in
      // the second: "DUMMY " becomes "DUMM" and "Y   ". Characters beyond the name length or the
      // end of the text were set to blanks above.
      PACK_TEXT_WORDS(FCStr(six, 4), words + 2 * k, 4);
      const char tail[4] = {six[4], six[5], ' ', ' '};
      PACK_TEXT_WORDS(FCStr(tail, 4), words + 2 * k + 1, 4);
    } else {
      char eight[8];
      UNPACK_TEXT_WORDS(FStr(eight, 8), words + 2 * k, 2);
      // Decoding stops at the end of the caller's text and fills positions after the sixth with
      // blanks when the caller's names are longer.
      for (int32_t c = 0; c < len && at + c < static_cast<int64_t>(text.len()); ++c)
        text[at + c] = c < kTsfNameChars ? eight[c] : ' ';
    }
  }
}

// ---- KEY and MFP --------------------------------------------------------------------------------

void GETKAR(int32_t unit, int32_t* key, FStr names, int32_t name_length, int32_t* mfp,
            int64_t mfp_words, int32_t op, int32_t& ierr) {
  const int32_t lpu = print_unit();
  ierr = 0;
  // For the names alone or the table alone, the caller's KEY is used as it stands and must have
  // been read before. Any other operation reads KEY from the file, and all of these but
  // kTsfKeyOnly go on to the names and the table.
  const bool read_key = op != kTsfNames && op != kTsfPointerTable;
  const bool read_names = op == kTsfNames || (read_key && op != kTsfKeyOnly);
  const bool read_table = op == kTsfPointerTable || (read_key && op != kTsfKeyOnly);
  const auto transfer_failed = [&](int32_t status, int32_t label) {
    if (status == 0) return false;
    key_transfer_error(unit, status, lpu);
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("GETKAR", label, lpu, ierr);
    return true;
  };
  // Record numbers and counts start at 1, so a zero or negative KEY word means that part cannot be
  // read. Each word has its own status, which tells the caller which one was bad.
  const auto illegal = [&](int32_t word, int32_t status, int32_t label) {
    if (key[word - 1] >= 1) return false;
    illegal_key_word(word, key, true, lpu);
    ierr = status;
    LIB_TRACE_ERROR_RETURN("GETKAR", label, lpu, ierr);
    return true;
  };

  if (read_key) {
    int32_t record = 1;
    int32_t status = 0;
    DA_TRANSFER_WORDS(unit, kTsfRead, record, key, kTsfKeyLength, status);
    if (transfer_failed(status, 100)) return;
    // KEY carries the unit it was written on. A mismatch gives the positive status 1 and leaves
    // names and MFP unread, though `key` has been filled; a file of other content is normally
    // stopped here too.
    if (key[kTsfUnitWord - 1] != unit) {
      ierr = 1;
      LIB_TRACE_ERROR_RETURN("GETKAR", 110, lpu, ierr);
      return;
    }
    if (op == kTsfKeyOnly) return;
  }
  // The checks stop at the first illegal word, so just one message and one status come out. They
  // run before any of the names or the table is read.
  if (read_names && (illegal(kTsfNameRecord, -6, 200) || illegal(kTsfNameCount, -5, 210))) return;
  if (read_table &&
      (illegal(kTsfPointerRecord, -3, 300) || illegal(kTsfArrayCount, -2, 310)))
    return;
  // MFP has two words per array, so 6 arrays need 12 words and a table of 11 is refused with -2
  // before the read could overrun it. The product is made in 64 bits because the count comes from
  // the file.
  if (read_table && 2 * int64_t{key[kTsfArrayCount - 1]} > mfp_words) {
    illegal_key_word(kTsfArrayCount, key, true, lpu);
    ierr = -2;
    LIB_TRACE_ERROR_RETURN("GETKAR", 320, lpu, ierr);
    return;
  }

  if (read_names && name_length > 0) {
    // Only as many names are read as the caller's text has room for; an empty text gives a count
    // of 0 and no transfer.
    const int64_t room = static_cast<int64_t>(names.len()) / name_length;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(key[kTsfNameCount - 1], room));
    int32_t record = key[kTsfNameRecord - 1];
    int32_t words[kTsfRecordWords];
    for (int32_t done = 0; done < count; done += kNamesPerRecord) {
      // 64 names of two words fill a record, so each pass starts on a record boundary and the
      // transfer itself moves `record` on to the next.
      const int32_t k = std::min(kNamesPerRecord, count - done);
      int32_t status = 0;
      DA_TRANSFER_WORDS(unit, kTsfRead, record, words, 2 * k, status);
      if (transfer_failed(status, 400)) return;
      int32_t cerr = 0;
      // Positions in the text count from 1: after 64 names of 6 characters the next starts at 64 x
      // 6 + 1 = 385.
      const int32_t first = done * name_length + 1;
      TSF_NAME_CODEC(names.sub(first, first + k * name_length - 1), name_length, words, k, 2, lpu,
                     cerr);
    }
  }
  if (read_table) {
    int32_t record = key[kTsfPointerRecord - 1];
    int32_t status = 0;
    DA_TRANSFER_WORDS(unit, kTsfRead, record, mfp, 2 * key[kTsfArrayCount - 1], status);
    if (transfer_failed(status, 500)) return;
  }
}

void PUTKAR(int32_t unit, int32_t* key, FStr names, int32_t name_length, const int32_t* mfp,
            int32_t op, int32_t& ierr) {
  const int32_t lpu = print_unit();
  ierr = 0;
  TsfKey<int32_t> k(key);
  const auto transfer_failed = [&](int32_t status, int32_t label) {
    if (status == 0) return false;
    key_transfer_error(unit, status, lpu);
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("PUTKAR", label, lpu, ierr);
    return true;
  };
  // Writes n words of a table at its record in KEY, or at the first free record the first time.
  const auto write_table = [&](TsfKeyWord at, const int32_t* words, int32_t n, int32_t& record) {
    // A zero record number in KEY means the table has no place yet. Once placed, a table is
    // rewritten at the same record, so its length must not grow beyond the records it first took.
    record = k[at] != 0 ? k[at] : k[kTsfNextRecord];
    int32_t status = 0;
    DA_TRANSFER_WORDS(unit, kTsfWrite, record, const_cast<int32_t*>(words), n, status);
    return status;
  };
  // A zeroed KEY describes a new file. Its first free record is 2, after the ten KEY words in
  // record 1.
  if (k[kTsfNextRecord] < 1) k[kTsfNextRecord] = kFirstFreeRecord;

  if (op == kTsfPointerTable || op == kTsfEverything) {
    if (k.arrays() < 1) {
      illegal_key_word(kTsfArrayCount, key, false, lpu);
      ierr = -2;
      LIB_TRACE_ERROR_RETURN("PUTKAR", 100, lpu, ierr);
      return;
    }
    const bool first_time = k[kTsfPointerRecord] == 0;
    int32_t after = 0;
    if (transfer_failed(write_table(kTsfPointerRecord, mfp, 2 * k.arrays(), after), 110)) return;
    // KEY takes up the new place only after the write has succeeded, so a failed first write
    // leaves the free record unclaimed. For 6 arrays the 12 words go to record 2 and the next free
    // record becomes 3.
    if (first_time) {
      k[kTsfPointerRecord] = k[kTsfNextRecord];
      k[kTsfNextRecord] = after;
    }
  }
  if ((op == kTsfNames || op == kTsfEverything) && k[kTsfNameCount] > 0) {
    // Encoded one record at a time: 64 names per record.
    const int32_t count = k[kTsfNameCount];
    // The place is fixed before the loop because `record` moves with each transfer, and the start
    // is what KEY must hold afterwards.
    const bool first_time = k[kTsfNameRecord] == 0;
    const int32_t start = first_time ? k[kTsfNextRecord] : k[kTsfNameRecord];
    int32_t record = start;
    const int32_t len = std::max(name_length, 1);
    for (int32_t done = 0; done < count; done += kNamesPerRecord) {
      const int32_t n = std::min(kNamesPerRecord, count - done);
      int32_t words[kTsfRecordWords];
      // Names the caller's text does not hold are written blank.
      const int64_t at = int64_t{done} * len;
      // The start is held at one past the end of the text, which gives the codec an empty text and
      // so blank names.
      const int32_t first = static_cast<int32_t>(std::min<int64_t>(at + 1, names.len() + 1));
      int32_t cerr = 0;
      TSF_NAME_CODEC(names.sub(first, names.len()), len, words, n, 1, lpu, cerr);
      int32_t status = 0;
      DA_TRANSFER_WORDS(unit, kTsfWrite, record, words, 2 * n, status);
      if (transfer_failed(status, 120)) return;
    }
    if (first_time) {
      k[kTsfNameRecord] = start;
      k[kTsfNextRecord] = record;
    }
  }
  // KEY goes out last and with every operation. A failed table write returns before this point, so
  // the KEY on the file does not point to a table that was not written.
  k[kTsfUnitWord] = unit;
  int32_t record = 1;
  int32_t status = 0;
  DA_TRANSFER_WORDS(unit, kTsfWrite, record, key, kTsfKeyLength, status);
  transfer_failed(status, 130);
}

// ---- Arrays -------------------------------------------------------------------------------------

void GETRAR(int32_t unit, const int32_t* key, const int32_t* mfp, void* buffer, int64_t capacity,
            int32_t i, int32_t nwe, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const int32_t narr = key[kTsfArrayCount - 1];
  const TsfPointers<const int32_t> p(mfp);
  // MFP may be indexed only with a number in 1..narr, so the element count is looked up only then.
  const bool known = i >= 1 && i <= narr;
  ArrayRequest a{unit, i, narr, known ? p.elements(i) : 0, nwe};
  const auto refused = [&](int32_t label) {
    outside_legal_range(a, key, lpu);
    ierr = -4;
    LIB_TRACE_ERROR_RETURN("GETRAR", label, lpu, ierr);
  };
  if (!known) return refused(100);
  const int32_t first = p.first_record(i);
  // MFP entries start at 0, so a first record below 1 marks an array that was never stored.
  if (first < 1) {
    fio::put(lpu, "FILE TRANSFER ERROR");
    file_and_array(unit, i, lpu);
    fio::put(lpu, "IS NOT STORED ON FILE");
    ierr = -2;
    LIB_TRACE_ERROR_RETURN("GETRAR", 200, lpu, ierr);
    return;
  }
  // `capacity` counts words, not elements. The product is made in 64 bits, so a corrupt element
  // count is caught here before it can wrap round or overrun the buffer.
  const int64_t words = int64_t{a.elements} * nwe;
  if (words < 0 || words > capacity || words > INT32_MAX) return refused(110);
  // An array that would run past the end of the file is refused before anything is read.
  if (fio::is_connected(unit) &&
      int64_t{first} - 1 + records_for(words) > fio::direct_record_count(unit))
    return refused(120);
  int32_t record = first;
  int32_t status = 0;
  DA_TRANSFER_WORDS(unit, kTsfRead, record, buffer, static_cast<int32_t>(words), status);
  if (status != 0) {
    fio::Rec r;
    r.A("FILE TRANSFER ERROR, ERROR CODE = ").I(status, 6);
    fio::put(lpu, r);
    fio::put_reason(lpu, status);
    file_and_array(unit, i, lpu);
    // The transfer's own negative status is returned here, whereas PUTRAR returns -3 for any
    // failed transfer.
    ierr = status;
    LIB_TRACE_ERROR_RETURN("GETRAR", 300, lpu, ierr);
  }
}

// Stores array i in one of two ways. With n > 0 it appends a new copy at the next free record and
// points MFP to it; the records of the older copy are not used again. With n of 0 or less it
// overwrites the stored copy, and the buffer must hold as many elements as MFP gives. KEY and MFP
// change in memory only, so the caller must follow with PUTKAR.
void PUTRAR(int32_t* key, int32_t* mfp, const void* buffer, int32_t i, int32_t n, int32_t nwe,
            int32_t lpu, int32_t& ierr) {
  ierr = 0;
  TsfKey<int32_t> k(key);
  TsfPointers<int32_t> p(mfp);
  const int32_t unit = k[kTsfUnitWord];
  const ArrayRequest a{unit, i, k.arrays(), n, nwe};
  if (i < 1 || i > k.arrays()) {
    outside_legal_range(a, key, lpu);
    ierr = -4;
    LIB_TRACE_ERROR_RETURN("PUTRAR", 100, lpu, ierr);
    return;
  }
  if (unit < 1) {
    fio::put(lpu, "FILE UNIT (KEY(10)) INCORRECT (LT.1) ");
    ierr = -1;
    LIB_TRACE_ERROR_RETURN("PUTRAR", 110, lpu, ierr);
    return;
  }
  const bool append = n > 0;
  int32_t record = append ? k[kTsfNextRecord] : p.first_record(i);
  const int64_t words = int64_t{append ? n : p.elements(i)} * nwe;
  // A rewrite in place needs an entry with a place and a length, so an array must be appended once
  // before it can be rewritten.
  if (!append && (words < 1 || record < 1)) {
    fio::Rec r;
    r.A("ARRAY -MFP- INCORRECT FOR ARRAY NO. ").I(i, 8);
    fio::put(lpu, r);
    r.clear().A("NE =").I(n, 8);
    fio::put(lpu, r);
    int32_t unused = 0;
    DUMP_INT_ARRAY("MFP", mfp + (2 * int64_t{i} - 2), 2, lpu, unused);
    DUMP_INT_ARRAY("KEY", key, kTsfKeyLength, lpu, unused);
    ierr = -2;
    LIB_TRACE_ERROR_RETURN("PUTRAR", 120, lpu, ierr);
    return;
  }
  // The transfer moves `record` past the data, while MFP needs the record where they begin.
  const int32_t start = record;
  // The transfer takes a 32-bit count, so a longer array is turned down as a bad count before the
  // conversion could cut it.
  int32_t status = words > INT32_MAX ? kTsfBadCount : 0;
  if (status == 0)
    DA_TRANSFER_WORDS(unit, kTsfWrite, record, const_cast<void*>(buffer),
                      static_cast<int32_t>(words), status);
  if (status != 0) {
    fio::put(lpu, "FILE TRANSFER ERROR");
    fio::Rec r;
    r.A("Computer dependant error code (absolute value): ").I(std::abs(status), 6);
    fio::put(lpu, r);
    fio::put(lpu, "Cfr computer manuals for a description");
    fio::put_reason(lpu, status);
    debug_block(a, key, lpu);
    ierr = -3;
    LIB_TRACE_ERROR_RETURN("PUTRAR", 130, lpu, ierr);
    return;
  }
  // The entry moves to the new copy only once it is written.
  if (append) {
    p.first_record(i) = start;
    p.elements(i) = n;
    // An array of 100 elements appended at record 10 leaves 11 as the next free record.
    k[kTsfNextRecord] = record;
  }
}

// ---- The simulation blocks --------------------------------------------------------------------

void CRETSF(FCStr sysid, FCStr iniid, const int32_t* calc_int_params, int32_t* key, int32_t* mfp,
            int32_t* run_record, int32_t name_mode, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr) {
  create_time_series_file(sysid, iniid, calc_int_params, key, mfp, run_record, name_mode, ifile,
                          iresu, ibatch, term_out, true, lpu, ierr);
}

// Builds the whole file before the simulation starts: opens it through FILADM, moves it to a
// temporary name, writes KEY, MFP, the name and the zero arrays, and then renames it. `key` must
// hold ten words and `mfp` two words per array. With `take_name` false the complete file stays
// under its temporary name.
void create_time_series_file(FCStr sysid, FCStr iniid, const int32_t* calc_int_params,
                             int32_t* key, int32_t* mfp, int32_t* run_record, int32_t name_mode,
                             int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
                             bool take_name, int32_t lpu, int32_t& ierr) {
  const CalcIntParams<const int32_t> cip(calc_int_params);
  const auto failed = [&](bool f, int32_t label) {
    return traced_error_exit(f, "CRETSF", label, lpu, ierr);
  };
  ierr = 0;
  char name_buf[kRunRecordNameChars];
  FStr name(name_buf, kRunRecordNameChars);
  name.fill(' ');
  FILADM(kRuvota, kFileOpen, name_mode, kTimeSeriesFile, sysid, iniid, name, ifile, iresu, ibatch,
         term_out, lpu, ierr);
  // Only a negative status ends the creation here; a positive one from FILADM passes.
  if (failed(ierr < 0, 200)) return;
  // The run record gets the final name, taken before the move to the temporary one.
  PACK_TEXT_WORDS(name, run_record + (kTimeSeriesFileNameWord - 1), kRunRecordNameChars);
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);

  // The file is written under a temporary name beside the one chosen and takes that name only
  // once it is complete, so that a creation that fails (a full disk) leaves a file of an earlier
  // run as it was; the unit stays connected to it.
  const std::string final_name(FCStr(name).trimmed());
  const std::string part = final_name + kPartSuffix;
  const auto cannot_write = [&](const std::string& what, int32_t label) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR *** THE TIME SERIES FILE CANNOT BE WRITTEN: " + what);
    return failed(true, label);
  };
  std::string refusal;
  // An empty result means the move failed. A text in `refusal` gives the reason to print; without
  // one, the temporary name is reported as not writable.
  if (move_to_temporary_name(unit, &refusal).empty()) {
    if (refusal.empty()) {
      cannot_write(part, 200);
    } else {
      fio::blank(lpu);
      fio::put(lpu, " *** ERROR *** THE TIME SERIES FILE " + final_name + " IS NOT WRITTEN: " +
                        refusal);
      failed(true, 200);
    }
    return;
  }
  bool written = false;
  // Gives up the unit on each early return from here on, so that a failed creation leaves no
  // partial file behind. It refers to `written` rather than copying it, and so sees the value at
  // the moment of return.
  struct Abandon {
    int32_t unit;
    const bool& written;
    ~Abandon() {
      if (!written) fio::close(unit, false);
    }
  } abandon{unit, written};

  const int64_t narr = int64_t{cip.blocks()} * cip.stored_channels();
  // The limit is half the 32-bit range because MFP takes two words per array and its length must
  // fit too. 2 blocks of 3 channels give 6 arrays and 12 words.
  if (narr < 1 || narr > INT32_MAX / 2 || cip.block_steps() < 1) {
    fio::blank(lpu);
    fio::Rec r;
    r.A(" *** ERROR *** ILLEGAL BLOCK PARTITION OF THE TIME SERIES FILE: BLOCKS =")
        .I(cip.blocks(), 8)
        .A(", CHANNELS =")
        .I(cip.stored_channels(), 8);
    fio::put(lpu, r);
    failed(true, 300);
    return;
  }
  // Zeroed record numbers make PUTKAR treat MFP and the name as new and give them the first free
  // records.
  std::fill(key, key + kTsfKeyLength, 0);
  TsfKey<int32_t> k(key);
  k.arrays() = static_cast<int32_t>(narr);
  k[kTsfFormatFlag] = 1;
  k[kTsfNameCount] = 1;
  k[kTsfUnitWord] = unit;
  std::fill(mfp, mfp + 2 * narr, 0);
  char dummy[kTsfNameChars];
  FStr(dummy, kTsfNameChars).assign(kDummyName);
  // Writes MFP while it is still all zeros, to claim its records ahead of the arrays; its real
  // entries follow after the loop.
  PUTKAR(unit, key, FStr(dummy, kTsfNameChars), kTsfNameChars, mfp, kTsfEverything, ierr);
  if (failed(ierr != 0, 300)) return;

  // Zero arrays, written out as real records.
  const std::vector<float> zeros(static_cast<std::size_t>(cip.block_steps()), 0.0f);
  for (int32_t i = 1; i <= narr; ++i) {
    // Each array gets the full block length, also in a short last block, so that BUFTSF later
    // finds a stored copy to overwrite. Two blocks of 100 steps and 3 channels make 9 records:
    // KEY, MFP, the name and 6 arrays.
    PUTRAR(key, mfp, zeros.data(), i, cip.block_steps(), 1, lpu, ierr);
    if (failed(ierr != 0, 400)) return;
  }
  PUTKAR(unit, key, FStr(dummy, kTsfNameChars), kTsfNameChars, mfp, kTsfPointerTable, ierr);
  if (failed(ierr != 0, 410)) return;
  // Flushed before the rename, so that a write that fails late, as on a full disk, is noticed
  // while the earlier file still has its name.
  if (fio::flush(unit) != fio::kOk) {
    cannot_write(final_name, 410);
    return;
  }
  if (take_name) {
    std::error_code ec;
    std::filesystem::rename(part, final_name, ec);
    if (ec) {
      cannot_write(final_name, 410);
      return;
    }
  }
  written = true;
}

// Cuts one series over the whole simulation into blocks and stores block b as array first_array +
// (b - 1) x the number of stored channels. `series` must hold the steps of all blocks.
void ARRTSF(int32_t first_array, const float* series, const int32_t* calc_int_params,
            int32_t* mfp, int32_t* key, int32_t lpu, int32_t& ierr) {
  const CalcIntParams<const int32_t> cip(calc_int_params);
  // Each pregenerated series is one step of the item's long work: a stop signal is answered
  // between two series, and what the print file holds goes to the disk with each series (it
  // costs no write while the print file has nothing new).
  fio::long_loop_step();
  if (lpu > 0) fio::flush(lpu);
  // A stop is held back from here until KEY and MFP are on the file; in between, appended arrays
  // would be on the file without an MFP entry there that points to them.
  process::StopDeferral hold;
  ierr = 0;
  for (int32_t b = 1; b <= cip.blocks(); ++b) {
    // `last_block_steps` is 0 when the last block is full, and PUTRAR then rewrites the zero array
    // in place at its full length. With blocks of 100, 200 steps give 0 and a rewrite, while 180
    // give 80 and an appended array of 80 elements.
    const int32_t count = b == cip.blocks() ? cip.last_block_steps() : cip.block_steps();
    // KEY(1) counts array writes. It is raised before the write here, whereas BUFTSF raises it
    // after a successful one.
    ++key[kTsfArrayWrites - 1];
    PUTRAR(key, mfp, series + int64_t{b - 1} * cip.block_steps(),
           first_array + (b - 1) * cip.stored_channels(), count, 1, lpu, ierr);
    if (traced_error_exit(ierr != 0, "ARRTSF", 200, lpu, ierr)) return;
  }
  if (traced_error_exit(!rewrite_pointers(key, mfp, ierr), "ARRTSF", 300, lpu, ierr)) return;
  hold.release();
}

namespace {

// Calls `each(t)` for the position t of every stored channel of the columns 1..nb+1 whose kind
// passes `selected`; false as soon as `each` fails or a position lies outside 1..nstore.
template <class Selected, class Each>
bool for_each_channel(const int32_t* channel_kinds, const int32_t* stored_channels, int32_t nb,
                      int32_t nresp, int32_t nstore, Selected selected, Each each) {
  const ChannelKindTable<const int32_t> kinds(channel_kinds, nresp);
  const StoredChannelTable<const int32_t> stored(stored_channels, nresp);
  // The tables have one column more than `nb`, so the loop runs to nb + 1.
  for (int32_t j = 1; j <= nb + 1; ++j) {
    for (int32_t i = 1; i <= nresp; ++i) {
      if (!selected(kinds.kind(i, j))) continue;
      const int32_t first = stored.first(i, j);
      for (int32_t c = 0; c < stored.count(i, j); ++c) {
        const int32_t t = first + c;
        // The position selects both a buffer column and an array number, so it is checked before
        // `each` can use it.
        if (t < 1 || t > nstore || !each(t)) return false;
      }
    }
  }
  return true;
}

}  // namespace

// Reads the stored channels that a block needs at its start into their buffer columns; columns of
// other channels are left alone. The column length is passed as the capacity, so a longer array is
// refused rather than run into the next column. A short last block of 80 steps fills the first 80
// elements and leaves the rest.
void TSFBUF(int32_t steps_per_block, int32_t block, const int32_t* channel_kinds,
            const int32_t* stored_channels, const int32_t* key, const int32_t* mfp,
            int32_t nstore, float* block_buffer, int32_t nb, int32_t nresp, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  const bool ok = for_each_channel(
      channel_kinds, stored_channels, nb, nresp, nstore, read_at_block_start, [&](int32_t t) {
        GETRAR(unit, key, mfp, block_buffer + int64_t{t - 1} * steps_per_block, steps_per_block,
               t + nstore * (block - 1), 1, lpu, ierr);
        return ierr == 0;
      });
  // `ok` is also false for a channel position out of range, where GETRAR was not called and `ierr`
  // is still 0; testing `ierr` alone would miss that.
  traced_error_exit(!ok, "TSFBUF", 300, lpu, ierr);
}

// Overwrites the arrays of the block's result channels with their buffer columns. The count of 0
// makes PUTRAR use the length in MFP, so where ARRTSF stored a last block of 80 steps just those
// 80 are written. The arrays must already be on the file.
void BUFTSF(int32_t steps_per_block, int32_t block, const int32_t* channel_kinds,
            const int32_t* stored_channels, int32_t* key, int32_t* mfp, int32_t nstore,
            const float* block_buffer, int32_t nb, int32_t nresp, int32_t lpu, int32_t& ierr) {
  // Holds back a stop until the arrays and the KEY that counts them have both been written.
  process::StopDeferral hold;
  ierr = 0;
  const bool ok = for_each_channel(
      channel_kinds, stored_channels, nb, nresp, nstore, written_at_block_end, [&](int32_t t) {
        PUTRAR(key, mfp, block_buffer + int64_t{t - 1} * steps_per_block,
               t + nstore * (block - 1), 0, 1, lpu, ierr);
        if (ierr != 0) return false;
        ++key[kTsfArrayWrites - 1];
        return true;
      });
  if (traced_error_exit(!ok, "BUFTSF", 300, lpu, ierr)) return;
  // Rewrites in place leave MFP as it was, but the write count in KEY has changed and has to reach
  // the file.
  if (traced_error_exit(!rewrite_pointers(key, mfp, ierr), "BUFTSF", 400, lpu, ierr)) return;
  hold.release();
}

// Sets steps first..last of the block to zero in the result columns. Channels that are also
// pregenerated are skipped, because their columns hold input read by TSFBUF.
void clear_result_steps(int32_t steps_per_block, int32_t first, int32_t last,
                        const int32_t* channel_kinds, const int32_t* stored_channels,
                        int32_t nstore, float* block_buffer, int32_t nb, int32_t nresp) {
  // The range is cut to the block, so a caller may pass steps outside it; a range that is empty
  // after that changes nothing.
  first = std::max(first, 1);
  last = std::min(last, steps_per_block);
  if (last < first) return;
  for_each_channel(channel_kinds, stored_channels, nb, nresp, nstore,
                   [](int32_t kind) { return kind == kResultChannel; }, [&](int32_t t) {
                     float* column = block_buffer + int64_t{t - 1} * steps_per_block;
                     // Steps count from 1 and the end of the fill is exclusive: steps 81 to 100
                     // are elements 80 to 99.
                     std::fill(column + (first - 1), column + last, 0.0f);
                     return true;
                   });
}

// The file must already exist and is opened for reading only, with the record length it was
// written with. Failure comes back as false with no message, so reporting it is up to the caller.
bool open_time_series_for_reading(int32_t unit, const std::string& name) {
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.action = fio::Action::Read;
  spec.record_bytes = kRecordBytes;
  return fio::open(unit, name, spec) == fio::kOk;
}

void report_early_end(const int32_t* calc_int_params, int32_t unit) {
  const CalcIntParams<const int32_t> run(calc_int_params);
  // A unit below 1 means there is nowhere to print, and a run that reached its end needs no
  // message.
  if (unit < 1 || !run.ended_early()) return;
  fio::blank(unit);
  fio::Rec r;
  r.A(" *** THE TIME DOMAIN SIMULATION ENDED EARLY AT STEP").I(run.steps_computed(), 8)
      .A(" OF").I(run[kNtsim], 8);
  fio::put(unit, r);
  fio::put(unit, " *** ONLY THE STEPS IT COMPUTED ARE READ");
  fio::blank(unit);
}

}  // namespace vork
