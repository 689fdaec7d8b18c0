// tsf_channel_stats: the statistics of stored channels of a time series file, read with the
// suite's own array reader. Usage: tsf_channel_stats <file> <channels per block> <channel>...
// For each channel (its position in the channel code list) the blocks are read in order and one
// line gives the number of values, the mean, the standard deviation and four times it (for a
// wave elevation, the significant wave height of the record).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/core/install.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"

int main(int argc, char** argv) {
  using namespace vork;
  if (argc < 4) {
    std::fprintf(stderr, "usage: tsf_channel_stats <file> <channels per block> <channel>...\n");
    return 2;
  }
  const int32_t unit = GET_INSTALL_PARAM(kTimeSeriesFileParam);
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.action = fio::Action::Read;
  spec.record_bytes = 4 * kTsfRecordWords;
  if (fio::open(unit, argv[1], spec) != fio::kOk) {
    std::fprintf(stderr, "tsf_channel_stats: cannot open %s\n", argv[1]);
    return 1;
  }
  const int32_t nstore = std::atoi(argv[2]);
  int32_t key[kTsfKeyLength] = {}, ierr = 0;
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, nullptr, 0, kTsfKeyOnly, ierr);
  if (ierr < 0 || nstore < 1 || key[kTsfArrayCount - 1] % nstore != 0) {
    std::fprintf(stderr, "tsf_channel_stats: %s is not a time series file of %d channels\n",
                 argv[1], nstore);
    return 1;
  }
  std::vector<int32_t> mfp(2 * static_cast<std::size_t>(key[kTsfArrayCount - 1]));
  GETKAR(unit, key, FStr(nullptr, 0), kTsfNameChars, mfp.data(),
         static_cast<int64_t>(mfp.size()), kTsfPointerTable, ierr);
  if (ierr < 0) return 1;
  const int32_t blocks = key[kTsfArrayCount - 1] / nstore;
  for (int a = 3; a < argc; ++a) {
    const int32_t c = std::atoi(argv[a]);
    if (c < 1 || c > nstore) return 1;
    double sum = 0, sum2 = 0;
    int64_t n = 0;
    for (int32_t b = 1; b <= blocks; ++b) {
      const int32_t array = c + nstore * (b - 1);
      std::vector<float> values(static_cast<std::size_t>(mfp[2 * (array - 1) + 1]));
      GETRAR(unit, key, mfp.data(), values.data(), static_cast<int64_t>(values.size()), array, 1,
             0, ierr);
      if (ierr != 0) return 1;
      for (float v : values) {
        sum += v;
        sum2 += static_cast<double>(v) * v;
      }
      n += static_cast<int64_t>(values.size());
    }
    const double mean = n > 0 ? sum / n : 0.0;
    const double sd = n > 0 ? std::sqrt(std::max(sum2 / n - mean * mean, 0.0)) : 0.0;
    std::printf("channel %3d: %8lld values, mean %12.5f, standard deviation %12.5f, 4 sigma %10.4f\n",
                c, static_cast<long long>(n), mean, sd, 4.0 * sd);
  }
  return 0;
}
