#include "programs/wuxter/direct_access_writer.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/fio/system_reason.h"
#include "platform/fio/temporary_file.h"
#include "qob/open_file_unit.h"

namespace vork {

namespace {

constexpr int32_t kOpenStatusUnknown = 1;
const char* const kRule = "** --------------------------------------------------";

// The lines of a text file of the export; ok() while every write reached the unit.
class CheckedLines {
 public:
  explicit CheckedLines(int32_t unit) : unit_(unit) {}
  void put(const std::string& line) {
    if (fio::put(unit_, line) != fio::kOk) ok_ = false;
  }
  void put(const fio::Rec& r) { put(r.str()); }
  bool ok() const { return ok_; }

 private:
  int32_t unit_;
  bool ok_ = true;
};

// The columns of a line of the sums file: record, samples, mean, variance, up-crossings. The
// 1PE25.16E3 fields keep 17 significant digits and a three-digit exponent whatever the value.
constexpr int32_t kRecordWidth = 9, kSamplesWidth = 10, kSumWidth = 25, kSumDigits = 16,
                  kSumExponent = 3, kCrossingsWidth = 14;

// The name of the export's file of extension `ext` (four characters with the dot).
std::string export_file_name(FCStr info_name, const char* ext) {
  std::string base(info_name.trimmed());
  base.resize(base.size() > 4 ? base.size() - 4 : 0);
  return base + ext;
}

// `crc` (CRC-32, the polynomial of zlib's and of PNG's) carried on over `text`.
uint32_t crc32_on(uint32_t crc, const std::string& text) {
  crc = ~crc;
  for (const unsigned char c : text) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

}  // namespace

std::string direct_access_name(FCStr info_name) { return export_file_name(info_name, ".tda"); }

std::string series_sums_name(FCStr info_name) { return export_file_name(info_name, ".sta"); }

void draw_export_identifier(DirectAccessExport& exp) {
  static std::atomic<uint64_t> count{0};
  // splitmix64 of the clock's nanoseconds, the process id and the exports of this process
  uint64_t z = static_cast<uint64_t>(
                   std::chrono::system_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(getpid()) << 40) ^ (++count * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  constexpr uint32_t kPart = (1u << 24) - 1;
  exp.id_high = static_cast<uint32_t>(z >> 24) & kPart;
  exp.id_low = static_cast<uint32_t>(z) & kPart;
  if (exp.id_high == 0 && exp.id_low == 0) exp.id_low = 1;
}

std::string export_identifier_text(const DirectAccessExport& exp) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x%06x", exp.id_high, exp.id_low);
  return text;
}

bool write_export_ends(int32_t info_unit, const DirectAccessExport& exp) {
  CheckedLines info(info_unit), sums(info_unit + 2);
  const std::string id = export_identifier_text(exp);
  fio::Rec r;
  info.put("** ------------------------------");
  info.put(r.clear().A("** Number of series :").I(exp.records, 5));
  if (exp.id_high || exp.id_low) info.put("** Export identifier : " + id);
  const int64_t bytes = int64_t{4} * exp.samples * exp.records;
  char crc_text[12];
  std::snprintf(crc_text, sizeof crc_text, "%08x", exp.sums_crc);
  sums.put("** Export identifier : " + id + "  Records : " + std::to_string(exp.records) +
           "  Samples : " + std::to_string(exp.samples) + "  Bytes : " + std::to_string(bytes) +
           "  CRC : " + crc_text);
  return info.ok() && sums.ok();
}

SeriesSums series_sums(const float* x, int32_t n) {
  SeriesSums s;
  if (n < 1) return s;
  // Four parts of each sum (samples 4k, 4k + 1, 4k + 2, 4k + 3), so that an addition does not
  // wait for the one before it; the last samples go to the first part.
  double sum[4] = {0, 0, 0, 0};
  int32_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int32_t k = 0; k < 4; ++k) sum[k] += x[i + k];
  for (; i < n; ++i) sum[0] += x[i];
  s.mean = ((sum[0] + sum[1]) + (sum[2] + sum[3])) / n;
  const double m = s.mean;
  double squares[4] = {0, 0, 0, 0};
  i = 0;
  for (; i + 4 <= n; i += 4)
    for (int32_t k = 0; k < 4; ++k) {
      const double d = static_cast<double>(x[i + k]) - m;
      squares[k] += d * d;
    }
  for (; i < n; ++i) {
    const double d = static_cast<double>(x[i]) - m;
    squares[0] += d * d;
  }
  // x[i] < mean and x[i + 1] >= mean: a rise of the sample's side of the mean.
  int32_t crossings = 0;
  bool below = static_cast<double>(x[0]) < m;
  for (i = 1; i < n; ++i) {
    const double v = x[i];
    crossings += below & (v >= m);  // (a sample that is not a number is neither)
    below = v < m;
  }
  s.variance = n > 1 ? ((squares[0] + squares[1]) + (squares[2] + squares[3])) / (n - 1) : 0.0;
  s.up_crossings = crossings;
  return s;
}

void WRIDA(int32_t info_unit, FCStr info_name, FCStr run_date, DirectAccessExport& exp,
           FCStr sysid, FCStr iniid, int32_t lpu, int32_t factor, int32_t body, int32_t iresp,
           int32_t ichan, int32_t ident, FCStr chanam, int32_t n, float dt, float start,
           float end, const float* values, int32_t& ierr) {
  ierr = 0;
  const int32_t da = info_unit + 1;
  const int32_t bytes = 4 * n;
  CheckedLines info(info_unit), sums(info_unit + 2);
  if (n < kDirectAccessMinSamples) {
    fio::Rec r;
    r.A(" *** ERROR in routine WRIDA. Samples per series").I(n, 7)
        .A(", a direct access file needs at least").I(kDirectAccessMinSamples, 2);
    fio::put(lpu, r);
    ierr = -1;
    return;
  }
  if (exp.first_series) {
    const std::string name = direct_access_name(info_name);
    // (a record of fewer than six words has no room for the identifier: the export has none)
    if (n >= kIdentifiedMinSamples) draw_export_identifier(exp);
    exp.samples = n;
    exp.sums_crc = 0;
    int32_t status = 0;
    // Written under its temporary name, which the export renames once the file is whole.
    OPEN_FILE_UNIT(FCStr(fio::begin_temporary(name)), da, kOpenStatusUnknown, kOpenAccessDirect,
                   0, 0, n * factor, 0, 0, status);
    if (status != 0) {
      std::string unused;
      fio::finish_temporary(name, false, unused);
      fio::put(lpu, " *** ERROR in routine WRIDA. Call to OPNFIL");
      fio::Rec r;
      r.A("       IERR = ").I(status, 7);
      fio::put(lpu, r);
      ierr = -1;
      return;
    }
    // The sums file too: the export renames it with the direct-access file.
    const std::string sums_name = series_sums_name(info_name);
    fio::OpenSpec spec;
    if (fio::open_temporary(info_unit + 2, sums_name, spec) != fio::kOk) {
      std::string unused;
      fio::close_temporary(da, false, unused);
      fio::put(lpu, " *** ERROR in routine WRIDA. The file " + sums_name + " cannot be opened");
      ierr = -1;
      return;
    }
    sums.put("** Sums of the series of " + name + " written by VORK-WUXTER");
    fio::Rec h;
    h.A("**").A("Record", kRecordWidth - 2).A("Samples", kSamplesWidth).A("Mean", kSumWidth)
        .A("Variance", kSumWidth).A("Up-crossings", kCrossingsWidth);
    sums.put(h);
    info.put("** Info about series written by VORK-WUXTER");
    info.put("** " + run_date.str());
    info.put("** Direct access file           : " + name);
    info.put("** System identifier            : " + sysid.str());
    info.put("** Initial condition identifier : " + iniid.str());
    info.put("**");
    fio::Rec r;
    info.put(r.clear().A("** Number of samples : ").I(n, 8));
    info.put(r.clear().A("** Time step  : ").E(dt, 16, 7));
    info.put(r.clear().A("** Start_time : ").E(start, 16, 7));
    info.put(r.clear().A("** End_time   : ").E(end, 16, 7));
    info.put(kRule);
    info.put(r.clear().A("** Series number at file : ").I(1, 5));
    info.put("** R_nsamp, R_nrec, Samp, Time_1");
    info.put("** Channel name          : Info_arr");
    info.put("Info_arr");
    info.put(kRule);
    info.put(r.clear().A("** Series number at file : ").I(2, 5));
    info.put("** Channel name          : Time_arr");
    info.put("Time_arr");
    exp.records = 2;
    std::vector<float> times(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) times[i] = static_cast<float>(i) * dt + start;
    if (fio::write_direct(da, 2, times.data(), bytes) != fio::kOk) ierr = -1;
    exp.first_series = false;
  }
  const int32_t record = ++exp.records;
  info.put(kRule);
  fio::Rec r;
  info.put(r.clear().A("** Series number at file : ").I(record, 5));
  info.put(r.clear().A("** Body number           : ").I(body, 5));
  info.put(r.clear().A("** Response number       : ").I(iresp, 5));
  info.put(r.clear().A("** Channel number        : ").I(ichan, 5));
  info.put(r.clear().A("** VORK ID number        : ").I(ident, 7));
  info.put("** Channel name          : " + chanam.str());
  r.clear().A("B").I(body, 2).A("r").I(iresp, 2).A("c").I(ichan, 4).A("_").A(chanam.str());
  std::string var = r.str();
  var.resize(50, ' ');
  std::string packed;
  for (char c : var)
    if (c != ' ') packed += c;
  info.put(packed);
  if (fio::write_direct(da, record, values, bytes) != fio::kOk) ierr = -1;
  const SeriesSums ss = series_sums(values, n);
  r.clear().I(record, kRecordWidth).I(n, kSamplesWidth)
      .PE(1, ss.mean, kSumWidth, kSumDigits, kSumExponent)
      .PE(1, ss.variance, kSumWidth, kSumDigits, kSumExponent).I(ss.up_crossings, kCrossingsWidth);
  sums.put(r);
  exp.sums_crc = crc32_on(exp.sums_crc, r.str() + "\n");
  // Record 1, the information record, counts the records written so far; the rest of the
  // record is zero.
  const float head[6] = {static_cast<float>(n), static_cast<float>(record), dt, start,
                         static_cast<float>(exp.id_high), static_cast<float>(exp.id_low)};
  const std::size_t head_bytes = exp.id_high || exp.id_low ? sizeof head : 4 * sizeof(float);
  if (fio::write_direct(da, 1, head, static_cast<int32_t>(head_bytes)) != fio::kOk) ierr = -1;
  if (ierr == 0 && (!info.ok() || !sums.ok() || fio::flush(da) != fio::kOk)) ierr = -1;
  if (ierr != 0) {
    fio::put(lpu, " *** ERROR in routine WRIDA. Writing of the files failed");
    // the system's reason: that of the unit whose write failed, else of the last failed call
    std::string why;
    for (int32_t unit : {da, info_unit, info_unit + 2})
      if (why.empty()) why = fio::write_failure_reason(unit);
    if (why.empty()) why = fio::system_reason(fio::last_system_error());
    if (!why.empty()) fio::put(lpu, " SYSTEM REASON: " + why);
  }
}

}  // namespace vork
