// The QUENTALOR time-series file (QUENTALOR.TSFile), the exchange format that other programs read,
// and the library that writes and inspects it; the export of analysed series into such a file.
//
// Layout (direct access, unformatted, records of 128 four-byte words, numbered from 1; every
// block of data starts on a record of its own, n words take ceil(n/128) records):
//
//   record 1       header, 25 words (QuentalorHeaderWord below)
//   records 2-5    series directory, 512 words: word N the first record of series N's table
//                  (0: series N not stored)
//   from record 6  file information, as many words as the initialisation was given (none: 0)
//   then           series tables and series data, in the order written
//
//   Series table:  510 words, 5 per version V = 1..102: first record of the version's data, then
//                  the word counts of its parts A, B, C, D (all 0 for a version not written).
//   Version data:  parts A, B, C, D, each from a record of its own, an empty part taking none.
//                  WTS writes A = 0, B = (a real, 0), C = N1 words, D = N2 words.
//
// A version is written before anything names it: its data and the series table first, then the
// directory and last the header. A write that fails leaves the directory and the header as they
// were, so the file still reads as it did before the write.
//
// The library works on one file at a time and keeps its header, directory and the table of one
// series in memory (QuentalorState). Every operation ends with a print unit (messages only when
// it is positive) and IERR (0 success, negative error, positive warning).
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kQuentalorHeaderWords = 25;
inline constexpr int32_t kQuentalorSeries = 512;        // series numbers 1..512
inline constexpr int32_t kQuentalorVersions = 102;      // version numbers 1..102
inline constexpr int32_t kQuentalorTableWords = 5 * kQuentalorVersions;  // 510
inline constexpr int32_t kQuentalorNameChars = 64;
inline constexpr int32_t kQuentalorRecordWords = 128;

// Words of the header (record 1), from 1.
enum QuentalorHeaderWord : int32_t {
  kQtsDirectoryRecord = 1,  // first record of the series directory (2)
  kQtsVersion1 = 2,         // "TSF " and " 2.1": the version text, 4 characters per word
  kQtsVersion2 = 3,
  kQtsCreationDate = 4,  // YYMMDD (year modulo 100)
  kQtsCreationTime = 5,  // HHMMSS
  kQtsWriteDate = 6,     // of the last series write
  kQtsWriteTime = 7,
  kQtsInfoRecord = 21,  // first record of the file information (0: none)
  kQtsInfoWords = 22,
  kQtsNextRecord = 25,  // next free record
};

// The library's memory of its current file.
struct QuentalorState {
  int32_t unit = -1;    // current unit (-1 none)
  int32_t series = -1;  // current series (-1 none)
  char name[kQuentalorNameChars];
  int32_t version[2] = {};
  int32_t header[kQuentalorHeaderWords] = {};
  int32_t directory[kQuentalorSeries] = {};
  int32_t table[kQuentalorTableWords] = {};
  QuentalorState();
  int32_t& head(QuentalorHeaderWord w) { return header[w - 1]; }
};
QuentalorState& quentalor_state();

// Status codes of the open, initialise and inspect operations besides the record layer's.
enum QuentalorStatus : int32_t {
  kQtsSeriesNotStored = 1,   // TSFKEY: the series has no table yet (warning)
  kQtsNotInitialised = -1,   // TSFVER: another first version word; GTSNO, WTS: TSFKEY failed
  kQtsVersionConflict = -2,  // TSFVER: same first, other second version word
  kQtsIllegalSeries = -3,    // WTS: series outside 1..512
  kQtsIllegalVersion = -4,   // WTS: version outside 1..102
  kQtsNameRequest = -5,      // TSFKEY: the name of the unit could not be found
  kQtsDamagedFile = -6,      // TSFKEY: the file is not whole records, or its header or a table
                             // names records it does not hold or names one record twice
  kQtsBadInquiry = -990,     // OPNTSF: the inquiry after the open found no legal unit or name
};

// ---- The operations -------------------------------------------------------------------------

// Resets the memory, opens `name` on `unit` direct access with 128-word records (status: the
// OPEN_FILE_UNIT codes, 1 UNKNOWN, 2 OLD, 3 NEW, 4 SCRATCH, 5 OLD read-only) and inquires it; the
// inquired name replaces `name` when it fits. IERR the opener's status, or kQtsBadInquiry /
// minus the run-time status when the inquiry fails.
void OPNTSF(int32_t unit, FStr name, int32_t status, int32_t lpu, int32_t& ierr);
// Writes a new file's empty directory, `ninfo` information words and the header; the unit
// becomes current with no series. IERR the record layer's status of a failed write.
void TSFINI(int32_t unit, int32_t ninfo, const int32_t* info, int32_t lpu, int32_t& ierr);
// Loads the header and the directory when `unit` is not the current one, then the table of
// `series` (none for a number outside 1..512). IERR kQtsSeriesNotStored for a series without a
// table; kQtsNameRequest; TSFVER's status; 10 x the record layer's status of a failed read (920
// for a file that is not initialised).
void TSFKEY(int32_t unit, int32_t series, int32_t lpu, int32_t& ierr);
// The header's version words against the library's: 0, kQtsVersionConflict or
// kQtsNotInitialised.
void TSFVER(int32_t unit, int32_t lpu, int32_t& ierr);
// The numbers of the stored series in ascending order (room for 512) and their count.
void GTSNO(int32_t unit, int32_t& count, int32_t* numbers, int32_t lpu, int32_t& ierr);
// Writes version v of series n: part B (r, 0), part C (n1 words), part D (n2 words). A version
// that fits its old records is rewritten there, otherwise it is appended.
void WTS(int32_t unit, int32_t n, int32_t v, int32_t n1, int32_t n2, float r, const int32_t* c,
         const float* d, int32_t lpu, int32_t& ierr);
// Closes the file (disposition 1 keep, 2 delete, other the default) and forgets the current
// unit and series.
void CLSTSF(int32_t unit, int32_t disposition, int32_t lpu, int32_t& ierr);

// Inquiry of a file by unit (1..127) or else by a non-blank name. lpu positive: errors and the
// results are reported; negative: errors only, on |lpu|; 0: silent. `record_length` is in
// words, `next_record` the record after the last one of a direct-access file. IERR -2 by unit,
// -3 by name, -1 neither.
void GETFIF(int32_t& unit, FStr name, FStr access, FStr form, bool& exist, bool& opened,
            int32_t& next_record, int32_t& record_length, int32_t lpu, int32_t& ios,
            int32_t& ierr);
// The name of a unit, or the unit of a name (a file that does not exist: -3).
void GETFNM(int32_t& unit, FStr name, int32_t lpu, int32_t& ios, int32_t& ierr);

// ---- Helpers of the library -----------------------------------------------------------------

// Name " <unknown> ", the library's version words, no current unit or series, header, directory
// and series table 0, header word 25 = 1.
void TSFCLR();
// n words of `a` set to `value` with stride s (s < 0 runs from the end; n <= 0 or s = 0: none).
void IFILL(int32_t* a, int32_t n, int32_t value, int32_t s);
// A text into at most `max_words` words, 4 characters each (a last partial word blank padded);
// returns the words used. WRDTXT: `nwords` words back into the text.
int32_t TXTWRD(FCStr text, int32_t* words, int32_t max_words);
void WRDTXT(const int32_t* words, int32_t nwords, FStr text);
// The record after n words written from record r; the records of a version's four parts.
int32_t RECAFT(int32_t r, int32_t n);
int32_t TSVREC(int32_t a, int32_t b, int32_t c, int32_t d);
// (year mod 100)·10000 + month·100 + day; hour·10000 + minute·100 + second.
int32_t PKDATE(int32_t year, int32_t month, int32_t day);
int32_t PKTIME(int32_t hour, int32_t minute, int32_t second);
// The current year, month, day, hour, minute and second.
void DATTIM(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
            int32_t& second);
// Whether one word can be read from record r of the unit.
bool RECTST(int32_t unit, int32_t r);
// ( / " *** Computer error flag =" I5 ).
void ERRFLG(int32_t lpu, int32_t status);
// Closes a unit: disposition 1 "KEEP", 2 "DELETE", other the default; the message on closing
// with a positive report switch.
void CLSUNI(int32_t unit, int32_t disposition, int32_t report, int32_t lpu, int32_t& ierr);
// Left-adjusts a text; the first and the last non-blank position (0 for a blank text).
void LADJST(FStr text);
int32_t IFNBLK(FCStr text);
int32_t ILNBLK(FCStr text);
// The current date "YY-MM-DD" and time "HH:MM:SS", one character per word.
void DATDIG(int32_t* words);
void TIMDIG(int32_t* words);
// Local time: seconds, minutes, hours, day of month, month from 0, years since 1900.
void LOCTIM(int32_t* values);

// ---- The export of analysed series ------------------------------------------------------------

// Writes columns column_numbers[0..ncols-1] (1-based) of `columns` (leading dimension ldim), rows
// first_row .. first_row + nval - 1, as version 1 of consecutive series of the QUENTALOR file
// `file_name` (50 characters) on `unit`: file_status 3 a new file, with the first 40 characters
// of `text` (50) as its information; 2 appended after the highest series stored. Each series
// carries part B (dt, 0), an identification block of 80 words from descriptions[k] (50
// characters each, one per exported column, concatenated), `unit_label` (12) and `name_field`
// (20), and the values. Reports its own failures; a new file whose export fails is removed, an
// appended file keeps every series stored before. Returns whether every column was written and
// the file closed, so that the caller can end with an error.
bool TSFEXP(FCStr file_name, int32_t file_status, const float* columns, int32_t ldim,
            int32_t first_row, int32_t nval, int32_t unit, int32_t ncols,
            const int32_t* column_numbers, FCStr text, FCStr descriptions, FCStr unit_label,
            FCStr name_field, float dt, int32_t term_out, int32_t lpu);

}  // namespace vork
