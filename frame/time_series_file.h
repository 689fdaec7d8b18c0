// The time series file: the one store of every signal of a time-domain simulation. The
// time-domain program creates it, appends the pregenerated series, reads them back block by
// block and rewrites the result channels block by block; the output and export programs read it
// through the same routines. The layout is binding for all of them:
//
//   Direct access, unformatted, records of 128 four-byte little-endian words, numbered from 1.
//   A transfer of n words takes ceil(n/128) consecutive records; the tail of its last record is
//   zero and has no meaning.
//   Record 1      KEY, 10 words (TsfKeyWord below).
//   KEY(3) on     MFP, the array-pointer table: 2 x NARR words, for array i word 2i-1 its
//                 first record (0: not stored) and word 2i its element count.
//   KEY(6) on     the name index: KEY(5) names of 6 characters, 2 words each (characters 1-4,
//                 then 5-6 and two blanks). The file carries one name, "DUMMY ".
//   MFP(2i-1) on  array i: MFP(2i) single-precision values (one word each).
//
// As the time-domain program lays it out: NSTORE stored channels per SimulationBlock, channel c
// of block b being array c + NSTORE (b - 1); every array is created, zero-filled, with the
// block's step count; an array written later with a new element count is appended at the end
// and its MFP entry moved there, one rewritten with count 0 keeps its records.
//
// Status convention: 0 success, negative error, positive warning; each failing routine writes
// its messages on the print unit and the trace of LIB_TRACE_ERROR_RETURN. Nothing is read from
// outside the file, and nothing is stored beyond the capacity a caller gives.
//
// A stop signal (platform/process/signals.h) never ends the run between a block's arrays and the
// rewrite of KEY and MFP that describes them: ARRTSF and BUFTSF defer it to their end, so that a
// run that stops early leaves a readable file whose KEY(1) counts the arrays written.
#pragma once

#include <cstdint>
#include <string>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/fio/text.h"

namespace vork {

// ---- KEY, the key record (record 1) ----------------------------------------------------------

enum TsfKeyWord : int32_t {
  kTsfArrayWrites = 1,     // arrays written since creation (ARRTSF and BUFTSF count them)
  kTsfArrayCount = 2,      // NARR = blocks x channels per block
  kTsfPointerRecord = 3,   // first record of MFP (0 until it is first written)
  kTsfFormatFlag = 4,      // 1, set at creation
  kTsfNameCount = 5,       // names in the name index (1)
  kTsfNameRecord = 6,      // first record of the name index (0 until it is first written)
  kTsfNextRecord = 7,      // next free record (2 for a new file)
  kTsfUnitWord = 10,       // unit on which the file was written
};
inline constexpr int32_t kTsfKeyLength = 10;
inline constexpr int32_t kTsfRecordWords = 128;
inline constexpr int32_t kTsfNameChars = 6;

template <class W>
class TsfKey : public WordRecord<W, TsfKeyWord> {
 public:
  explicit TsfKey(W* key) : WordRecord<W, TsfKeyWord>(key) {}
  W& arrays() const { return (*this)[kTsfArrayCount]; }
};

// MFP: first record and element count of array i (1..NARR).
template <class W>
class TsfPointers {
 public:
  explicit TsfPointers(W* mfp) : w_(mfp) {}
  W& first_record(int32_t i) const { return w_[2 * int64_t{i} - 2]; }
  W& elements(int32_t i) const { return w_[2 * int64_t{i} - 1]; }

 private:
  W* w_;
};

// ---- Record and word transfers ------------------------------------------------------------------

// Operations of the transfer layer.
enum TsfTransfer : int32_t {
  kTsfAdvance = 0,  // DA_TRANSFER_WORDS only: advance the record number, no I/O (reserve space)
  kTsfWrite = 1,
  kTsfRead = 2,
};

// Statuses of DA_TRANSFER_WORDS besides 0 and minus the run time's I/O status (fio::IoCode).
enum TsfTransferStatus : int32_t {
  kTsfBadUnit = -991,       // unit outside 1..99
  kTsfBadOperation = -992,  // operation other than 0, 1 or 2
  kTsfBadRecord = -993,     // record number 0 or below
  kTsfBadCount = -995,      // negative word count
};

// One record of n <= 128 words at `record`: op kTsfWrite writes, kTsfRead reads (only the n
// words). status = the run time's I/O status (0 ok).
void DA_RECORD_IO(int32_t unit, int32_t op, int32_t record, int32_t& status, void* buffer,
                  int32_t n);

// n words as consecutive records from `record`, 128 per record, the last one partly; on success
// `record` is the record after the last one used (on an I/O error the failing one). Checks, in
// this order: n = 0 does nothing; n < 0 kTsfBadCount; for op != kTsfAdvance a bad unit
// kTsfBadUnit and a bad operation kTsfBadOperation; record <= 0 kTsfBadRecord. An I/O error ends
// the transfer with minus the absolute run-time status.
void DA_TRANSFER_WORDS(int32_t unit, int32_t op, int32_t& record, void* buffer, int32_t n,
                       int32_t& ierr);

// ---- Names, KEY, MFP and arrays ------------------------------------------------------------------

// op 1 encodes `count` names of `length` characters (one after the other in `text`) into
// 2 x count words; op 2 decodes the words back into the names (blank padded past 6 characters).
// Any other op writes "** WRONG IOP :" and IERR -1.
void TSF_NAME_CODEC(FStr text, int32_t length, int32_t* words, int32_t count, int32_t op,
                    int32_t lpu, int32_t& ierr);

// Operations of GETKAR and PUTKAR.
enum TsfKeyOperation : int32_t {
  kTsfKeyOnly = 1,         // GETKAR: KEY;         PUTKAR: KEY
  kTsfNames = 2,           // GETKAR: name index;  PUTKAR: name index and KEY
  kTsfPointerTable = 3,    // GETKAR: MFP;         PUTKAR: MFP and KEY
  kTsfEverything = 4,      // GETKAR: all three;   PUTKAR: MFP, name index and KEY
};

// Reads from the file on `unit`: op 1 KEY, op 2 the name index (using the KEY in memory), op 3 MFP
// (using the KEY in memory), any other op all three. After reading KEY: a KEY(10) other than
// `unit` gives the warning 1 and nothing further is read. Checks before the name index and MFP:
// KEY(6) < 1 -6, KEY(5) < 1 -5, KEY(3) < 1 -3, KEY(2) < 1 -2, each with the message
// "KEY( n ) HAS ILLEGAL VALUE" and the ten KEY words. `names` holds the names of `name_length`
// characters; names beyond what it holds are not read. `mfp` holds `mfp_words` words: an MFP of
// 2 KEY(2) words that does not fit is refused as an illegal KEY(2) (-2). A failed transfer
// (also a table that lies past the end of the file) gives -1 with "FILE u TRANSFER IN ERROR".
void GETKAR(int32_t unit, int32_t* key, FStr names, int32_t name_length, int32_t* mfp,
            int64_t mfp_words, int32_t op, int32_t& ierr);

// Reads array i (MFP(2i) elements of nwe words from record MFP(2i-1)) from `unit` into `buffer`
// of `capacity` words. i outside 1..KEY(2), an array that would not fit the buffer or that lies
// past the end of the file: -4 with the message "Aarray number outside legal range" and the
// debug block; an array not stored (MFP(2i-1) < 1): -2 "IS NOT STORED ON FILE"; a failed
// transfer: its status with "FILE TRANSFER ERROR, ERROR CODE =". Nothing is stored on failure
// beyond what the file held.
void GETRAR(int32_t unit, const int32_t* key, const int32_t* mfp, void* buffer, int64_t capacity,
            int32_t i, int32_t nwe, int32_t lpu, int32_t& ierr);

// Writes on `unit`: op 1 KEY; 2 the name index and KEY; 3 MFP and KEY; 4 MFP, the name index and
// KEY. KEY(7) < 1 first becomes 2. A table goes to its record in KEY, or, when that is 0, to
// KEY(7), which then becomes its record while KEY(7) advances past it. KEY is written last, at
// record 1, with KEY(10) = unit. KEY(2) < 1 with MFP: -2; a failed transfer: -1.
void PUTKAR(int32_t unit, int32_t* key, FStr names, int32_t name_length, const int32_t* mfp,
            int32_t op, int32_t& ierr);

// Writes array i of n elements of nwe words on unit KEY(10). n > 0 appends it at KEY(7) (its MFP
// entry moves there once it is written, KEY(7) advances past it); n = 0 rewrites it in place with its stored count.
// i outside 1..KEY(2) -4 (nothing written); KEY(10) < 1 -1; a bad MFP entry for a rewrite -2; a
// failed transfer -3.
void PUTRAR(int32_t* key, int32_t* mfp, const void* buffer, int32_t i, int32_t n, int32_t nwe,
            int32_t lpu, int32_t& ierr);

// ---- The simulation blocks --------------------------------------------------------------------

// Creates the time series file of a simulation: opens it through the file administration (kind
// 8, unit 18) with the run's identifiers, packs its name into RunRecord words 76-90 (run_record:
// array 14), and writes KEY, the zero MFP, the name "DUMMY " and NARR = blocks x NSTORE
// zero-filled arrays of the block's step count (real zero records, so that a full disk shows
// here and not in the time loop), then MFP and KEY again. mfp holds 2 NARR words. The file is
// written as "<name>.part" and takes its name when complete, so a failed creation keeps an
// earlier file of that name; the unit stays connected to it for the run. name_mode, IFILE,
// IRESU, IBATCH and term_out as for FILADM. IERR -1 with the trace "CRETSF".
void CRETSF(FCStr sysid, FCStr iniid, const int32_t* calc_int_params, int32_t* key, int32_t* mfp,
            int32_t* run_record, int32_t name_mode, int32_t& ifile, int32_t& iresu,
            int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& ierr);
// CRETSF that, with take_name false, leaves the complete file under "<name>.part" (the unit
// connected to it): the initialisation renames it once the pregenerated data file is written.
void create_time_series_file(FCStr sysid, FCStr iniid, const int32_t* calc_int_params,
                             int32_t* key, int32_t* mfp, int32_t* run_record, int32_t name_mode,
                             int32_t& ifile, int32_t& iresu, int32_t ibatch, int32_t term_out,
                             bool take_name, int32_t lpu, int32_t& ierr);

// Stores one whole series of a channel (the block arrays first_array, first_array + NSTORE, ...):
// each block's steps are appended as a new copy of its array, except a last block of a partition
// that divides the steps exactly, whose zero-filled array is rewritten in place; then MFP and KEY
// are rewritten. IERR -1 with the trace "ARRTSF".
void ARRTSF(int32_t first_array, const float* series, const int32_t* calc_int_params,
            int32_t* mfp, int32_t* key, int32_t lpu, int32_t& ierr);

// Block start: reads block `block` of every pregenerated channel (kind 1 or 3) from unit 18 into
// its column of the BlockBuffer (steps_per_block values per column). key is the file's KEY (its
// KEY(2) bounds the array numbers). IERR -1 with the trace "TSFBUF".
void TSFBUF(int32_t steps_per_block, int32_t block, const int32_t* channel_kinds,
            const int32_t* stored_channels, const int32_t* key, const int32_t* mfp,
            int32_t nstore, float* block_buffer, int32_t nb, int32_t nresp, int32_t lpu,
            int32_t& ierr);

// Block end: rewrites block `block` of every result channel (kind 2 or 3) in place from its whole
// column of the BlockBuffer, counts each in KEY(1), then rewrites MFP and KEY. IERR -1 with the
// trace "BUFTSF".
void BUFTSF(int32_t steps_per_block, int32_t block, const int32_t* channel_kinds,
            const int32_t* stored_channels, int32_t* key, int32_t* mfp, int32_t nstore,
            const float* block_buffer, int32_t nb, int32_t nresp, int32_t lpu, int32_t& ierr);

// Steps first..last (1-based, within the block; none when last < first) of every channel that
// is only a result (kind 2) set to zero in the BlockBuffer: a block the run did not complete
// then holds no values of the block before it.
void clear_result_steps(int32_t steps_per_block, int32_t first, int32_t last,
                        const int32_t* channel_kinds, const int32_t* stored_channels,
                        int32_t nstore, float* block_buffer, int32_t nb, int32_t nresp);

// For the readers of a run's files: when the run ended early (CalcIntParams::ended_early), the
// lines that say so and how far it came on `unit` (nothing for a unit below 1).
void report_early_end(const int32_t* calc_int_params, int32_t unit);

// Opens the existing time series (or pregenerated data) file `name` on `unit` for reading its
// records directly, as the programs' tools and checks do outside the file administration.
// False when it cannot be opened.
bool open_time_series_for_reading(int32_t unit, const std::string& name);

}  // namespace vork
