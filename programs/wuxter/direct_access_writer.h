// The direct-access series file of an export (".tda": unformatted, records of N four-byte reals,
// N the samples per series) and the information file beside it that describes its records.
// Record 1 holds N, the record count, the time step, the first time and the export identifier in
// two words (the rest zero), record 2 the sample times, record 2 + k the values of the k-th
// series of the export.
//
// The export identifier, a number of 48 bits drawn for each export, ties the three files of one
// export together: record 1 of the data holds it, and the information file and the sums file name
// it in their last lines with the record count (the sums file with the samples and the bytes of
// the data too). The files take their names one by one; a reader that finds an information file
// of another identifier or count than its data (a stop between the renames) has files of two
// exports and takes neither's names for the other's data. An export of an older wuxter has
// zeros in those words and no such lines.
//
// Beside them the sums file (".sta"), one line per series record: its number, N, the mean, the
// variance (divisor N - 1) and the up-crossings of the mean, the mean and the variance with 17
// significant digits so that they read back to the same double. A reader of a whole set (the
// load-case collector) takes them from there instead of from the N samples of every record.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

// The direct-access file stands beside the information file (unit info_unit + 1).
inline constexpr int32_t kInfoFileUnit = 23;
// The information record needs four words, so a series of fewer samples cannot be exported.
inline constexpr int32_t kDirectAccessMinSamples = 4;

// Record 1 holds the export identifier in words 5 and 6: a series of fewer samples is exported
// without one (its information file names none, and its sums file names 000000000000).
inline constexpr int32_t kIdentifiedMinSamples = 6;

// The sums file stands beside them too (unit info_unit + 2).
inline constexpr int32_t kSumsFileUnit = kInfoFileUnit + 2;

// The direct-access name: the information name without its last four characters (its
// extension) followed by ".tda"; the whole name is kept.
std::string direct_access_name(FCStr info_name);
// The sums file's name: that of the direct-access file with ".sta" for ".tda".
std::string series_sums_name(FCStr info_name);

// The sums of the n samples of one series, in double from the four-byte samples: the mean is
// the sum over n, the variance the sum of the squared deviations from that mean over n - 1 (0 for
// n = 1), an up-crossing a sample below the mean followed by one at or above it. Each sum runs
// in four interleaved parts, which the processor adds side by side.
struct SeriesSums {
  double mean = 0;      // [unit of the series]
  double variance = 0;  // [unit**2]
  int32_t up_crossings = 0;
};
SeriesSums series_sums(const float* x, int32_t n);

// State of one export, kept by the caller between the series of that export.
struct DirectAccessExport {
  bool first_series = true;
  int32_t records = 0;  // records written so far
  int32_t samples = 0;  // N, the samples per series
  // The export identifier in two parts below 2**24, so that each is a whole number a 4-byte real
  // holds exactly (words 5 and 6 of record 1); never both zero.
  uint32_t id_high = 0, id_low = 0;
  // The CRC-32 of the sums file's record lines written so far (each line with its newline), so
  // that a reader can tell a record line changed after the export from one wuxter wrote.
  uint32_t sums_crc = 0;
};

// A new export identifier (the parts of `exp`): from the clock, the process and a count, so that
// two exports of one run or of two runs side by side differ.
void draw_export_identifier(DirectAccessExport& exp);
// The identifier as the information and sums files print it: twelve hexadecimal digits.
std::string export_identifier_text(const DirectAccessExport& exp);

// The last lines of an export of `exp` once its every series is written: the information file's
// (open on info_unit) "** Number of series :" and "** Export identifier :", the sums file's (on
// info_unit + 2) "** Export identifier : <id>  Records : <R>  Samples : <N>  Bytes : <R N 4>
// CRC : <crc32 of its record lines>".
// False when a line cannot be written.
bool write_export_ends(int32_t info_unit, const DirectAccessExport& exp);

// One series of the export. The first series creates the direct-access file on unit
// info_unit + 1 (record length n x factor words) and the sums file on info_unit + 2, both under
// their temporary names, and writes the head of the information file (open on info_unit), the
// head of the sums file and records 1 and 2. Every series adds its record, its lines of the
// information file and its line of sums. IERR 0; -1 when the direct-access file cannot be
// opened (" *** ERROR in routine WRIDA. Call to OPNFIL" and the opener's status on lpu), when
// the sums file cannot be opened (the direct-access temporary then goes too), when a record or a
// line cannot be written (the system's reason on lpu after " *** ERROR in routine WRIDA. Writing
// of the files failed"), or when n is below four samples.
void WRIDA(int32_t info_unit, FCStr info_name, FCStr run_date, DirectAccessExport& exp,
           FCStr sysid, FCStr iniid, int32_t lpu, int32_t factor, int32_t body, int32_t iresp,
           int32_t ichan, int32_t ident, FCStr chanam, int32_t n, float dt, float start,
           float end, const float* values, int32_t& ierr);

}  // namespace vork
