// The series fetch of the output and export programs: TSFARR of six channels of a time series
// file of 10^7 steps (100 blocks of 100,000 steps, the channels' arrays as the time-domain
// program lays them out), every 1st step into one column array, against a bare loop of pread
// over the same records into the same block buffer with the same strided copy, on the same file
// in the same run.
//
// Before timing, both sides give the same columns, each value the known function of its step and
// channel, and a second fetch allocates nothing. Ends with: RATIO tsfarr/bare-read <CPU time ratio>
// target 1.3 (FAILED in place of the ratio when a side fails).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"
#include "programs/zobane/series/series_fetch.h"

namespace {

using namespace vork;

constexpr int32_t kSteps = 10'000'000;
constexpr int32_t kBlockSteps = 100'000;
constexpr int32_t kBlocks = kSteps / kBlockSteps;
constexpr int32_t kChannels = 6;
constexpr int32_t kUnit = 18;
constexpr int32_t kLpu = 6;
constexpr int32_t kInc = 1;

float value(int32_t channel, int32_t step) {
  return static_cast<float>(channel) + 1e-7f * static_cast<float>(step);
}

struct Setup {
  std::string path;
  int32_t key[kTsfKeyLength] = {};
  std::vector<int32_t> mfp;
  std::vector<float> block = std::vector<float>(kBlockSteps);
  std::vector<float> ours, theirs;
  int32_t arrays[kChannels] = {1, 2, 3, 4, 5, 6};
  int fd = -1;
};
Setup g;

bool make_file() {
  g.path = (std::filesystem::temp_directory_path() /
            ("vork-fetch-bench-" + std::to_string(::getpid()) + ".ffi"))
               .string();
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  if (fio::open(kUnit, g.path, spec) != 0) return false;
  const int32_t narr = kBlocks * kChannels;
  g.mfp.assign(static_cast<std::size_t>(2 * narr), 0);
  TsfKey<int32_t> key(g.key);
  key.arrays() = narr;
  key[kTsfNextRecord] = 2;
  int32_t ierr = 0;
  PUTKAR(kUnit, g.key, FStr(nullptr, 0), kTsfNameChars, g.mfp.data(), kTsfPointerTable, ierr);
  for (int32_t b = 1; b <= kBlocks && ierr == 0; ++b)
    for (int32_t c = 1; c <= kChannels && ierr == 0; ++c) {
      for (int32_t k = 1; k <= kBlockSteps; ++k) g.block[k - 1] = value(c, (b - 1) * kBlockSteps + k);
      PUTRAR(g.key, g.mfp.data(), g.block.data(), c + (b - 1) * kChannels, kBlockSteps, 1, kLpu,
             ierr);
    }
  if (ierr == 0)
    PUTKAR(kUnit, g.key, FStr(nullptr, 0), kTsfNameChars, g.mfp.data(), kTsfPointerTable, ierr);
  if (ierr != 0 || fio::flush(kUnit) != 0) return false;
  g.fd = ::open(g.path.c_str(), O_RDONLY);
  const std::size_t rows = (kSteps - 1) / kInc + 1;
  g.ours.assign(rows * kChannels, 0.0f);
  g.theirs.assign(rows * kChannels, 0.0f);
  return g.fd >= 0;
}

bool ours() {
  int32_t ierr = 0;
  const TestPrintSelection tp;
  TSFARR(kChannels, g.arrays, 1, kSteps, kInc, (kSteps - 1) / kInc + 1, g.block.data(),
         g.ours.data(), kBlockSteps, kChannels, g.key, g.mfp.data(), tp, kLpu, ierr);
  return ierr == 0;
}

// The same records with pread and the same strided copy.
bool theirs() {
  const TsfPointers<const int32_t> p(g.mfp.data());
  const int32_t rows = (kSteps - 1) / kInc + 1;
  const std::size_t bytes = 4 * static_cast<std::size_t>(kBlockSteps);
  for (int32_t j = 0; j < kChannels; ++j) {
    float* column = g.theirs.data() + static_cast<std::size_t>(j) * rows;
    int64_t taken = 0;
    for (int32_t b = 1; b <= kBlocks; ++b) {
      const int32_t i = g.arrays[j] + (b - 1) * kChannels;
      const off_t at = static_cast<off_t>(p.first_record(i) - 1) * 512;
      if (::pread(g.fd, g.block.data(), bytes, at) != static_cast<ssize_t>(bytes)) return false;
      const int64_t g0 = int64_t{b - 1} * kBlockSteps;
      const int64_t k = 1 + taken * kInc - g0;
      const int64_t l = k <= kBlockSteps ? (kBlockSteps - k) / kInc + 1 : 0;
      const float* from = g.block.data() + (k - 1);
      float* to = column + taken;
      for (int64_t m = 0; m < l; ++m) to[m] = from[m * kInc];
      taken += l;
    }
  }
  return true;
}

void BM_Tsfarr(benchmark::State& state) {
  for (auto _ : state)
    if (!ours()) {
      state.SkipWithError("TSFARR failed");
      break;
    }
}
BENCHMARK(BM_Tsfarr)->Unit(benchmark::kMillisecond);

void BM_BareRead(benchmark::State& state) {
  for (auto _ : state)
    if (!theirs()) {
      state.SkipWithError("pread failed");
      break;
    }
}
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);

// Every fetched value is the function of its step and channel.
bool columns_right(const std::vector<float>& columns) {
  const int32_t rows = (kSteps - 1) / kInc + 1;
  for (int32_t j = 0; j < kChannels; ++j)
    for (int32_t r = 0; r < rows; r += 9973)
      if (columns[static_cast<std::size_t>(j) * rows + r] != value(j + 1, 1 + r * kInc))
        return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const vork::bench::Ratio ratio{"BM_Tsfarr", "BM_BareRead", "tsfarr/bare-read", 1.3, 1.0, true};
  const char* failure = nullptr;
  if (!make_file()) failure = "the time series file could not be written";
  if (!failure && !ours()) failure = "TSFARR failed";
  if (!failure) {
    const long long before = g_allocations.load();
    if (!ours()) failure = "TSFARR failed";
    if (!failure && g_allocations.load() != before) failure = "the fetch allocates";
  }
  if (!failure && !theirs()) failure = "pread failed";
  if (!failure && (!columns_right(g.ours) || g.ours != g.theirs))
    failure = "the two sides fetch different values";
  int status = 1;
  if (failure) {
    std::fprintf(stderr, "series_fetch_bench: %s\n", failure);
    status = vork::bench::fail_ratios({&ratio, 1});
  } else {
    status = vork::bench::run_with_ratios(argc, argv, {ratio});
  }
  fio::close(kUnit);
  if (g.fd >= 0) ::close(g.fd);
  std::filesystem::remove(g.path);
  return status;
}
