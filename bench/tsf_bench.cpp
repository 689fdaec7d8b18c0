// Time series file, one simulation block of the barge's channels: the block end (BUFTSF: every
// result column rewritten in place, then MFP and KEY) and the next block start (TSFBUF: every
// pregenerated column read into the block buffer), against pwrite and pread of the same bytes at
// the same offsets of a copy of the file. The barge stores 44 channels: wind velocity, wave
// elevation and the six first-order wave forces pregenerated, and 36 results (wind, current,
// positioning forces, global position, acceleration and total position, six each), in 4 blocks
// of 2000 steps.
//
// Before timing, both sides leave the two files byte for byte equal and the block loop of the
// suite allocates nothing once it runs. Ends with: RATIO tsf-block/pwrite <time ratio> target 1.5 (FAILED in
// place of the ratio when a side fails).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "core/install.h"
#include "frame/simulation_records.h"
#include "frame/time_series_file.h"
#include "platform/fio/fio.h"

namespace {

using namespace vork;

constexpr int32_t kSteps = 2000;
constexpr int32_t kBlocks = 4;
constexpr int32_t kNb = 1;
constexpr int32_t kNresp = kResponseKindSlots;
constexpr int32_t kUnit = 18;
constexpr int32_t kLpu = 6;

struct Layout {
  std::vector<int32_t> kinds = std::vector<int32_t>(kNresp * (kNb + 1), 0);
  std::vector<int32_t> stored = std::vector<int32_t>(2 * kNresp * (kNb + 1), 0);
  int32_t nstore = 0;
  std::vector<int32_t> pregenerated, results;  // channel positions
};

Layout barge_layout() {
  Layout l;
  const ChannelKindTable<int32_t> k(l.kinds.data(), kNresp);
  const StoredChannelTable<int32_t> s(l.stored.data(), kNresp);
  const struct {
    int32_t kind, channels, how;
  } rows[] = {{1, 1, kPregeneratedChannel},  {2, 1, kPregeneratedChannel},
              {12, 6, kPregeneratedChannel}, {13, 6, kResultChannel},
              {15, 6, kResultChannel},       {20, 6, kResultChannel},
              {29, 6, kResultChannel},       {30, 6, kResultChannel},
              {33, 6, kResultChannel}};
  for (const auto& r : rows) {
    k.kind(r.kind, 1) = r.how;
    s.count(r.kind, 1) = r.channels;
    s.first(r.kind, 1) = l.nstore + 1;
    for (int32_t c = 1; c <= r.channels; ++c)
      (r.how == kPregeneratedChannel ? l.pregenerated : l.results).push_back(l.nstore + c);
    l.nstore += r.channels;
  }
  return l;
}

struct Files {
  std::string ours, theirs;
  Layout layout = barge_layout();
  int32_t key[kTsfKeyLength] = {};
  std::vector<int32_t> mfp;
  std::vector<float> buffer;
  int fd = -1;
  bool ok = true;
};

Files g;

bool make_files() {
  const auto tmp = std::filesystem::temp_directory_path();
  g.ours = (tmp / ("vork-tsf-bench-" + std::to_string(::getpid()) + ".ffi")).string();
  g.theirs = g.ours + ".ref";
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  spec.access = fio::Access::Direct;
  spec.form = fio::Form::Unformatted;
  spec.record_bytes = 512;
  if (fio::open(kUnit, g.ours, spec) != 0) return false;
  const int32_t narr = kBlocks * g.layout.nstore;
  g.mfp.assign(static_cast<std::size_t>(2 * narr), 0);
  g.buffer.assign(static_cast<std::size_t>(g.layout.nstore * kSteps), 0.0f);
  for (std::size_t k = 0; k < g.buffer.size(); ++k) g.buffer[k] = 0.001f * static_cast<float>(k);
  TsfKey<int32_t> key(g.key);
  key.arrays() = narr;
  key[kTsfFormatFlag] = 1;
  key[kTsfNameCount] = 1;
  char name[6] = {'D', 'U', 'M', 'M', 'Y', ' '};
  int32_t ierr = 0;
  PUTKAR(kUnit, g.key, FStr(name, 6), 6, g.mfp.data(), kTsfEverything, ierr);
  const std::vector<float> zeros(kSteps, 0.0f);
  for (int32_t i = 1; i <= narr && ierr == 0; ++i)
    PUTRAR(g.key, g.mfp.data(), zeros.data(), i, kSteps, 1, kLpu, ierr);
  if (ierr == 0) PUTKAR(kUnit, g.key, FStr(name, 6), 6, g.mfp.data(), kTsfPointerTable, ierr);
  if (ierr != 0 || fio::flush(kUnit) != 0) return false;
  std::filesystem::copy_file(g.ours, g.theirs, std::filesystem::copy_options::overwrite_existing);
  g.fd = ::open(g.theirs.c_str(), O_RDWR);
  return g.fd >= 0;
}

// The block end and the next block start through the time series file.
bool ours(int32_t block) {
  int32_t ierr = 0;
  const Layout& l = g.layout;
  BUFTSF(kSteps, block, l.kinds.data(), l.stored.data(), g.key, g.mfp.data(), l.nstore,
         g.buffer.data(), kNb, kNresp, kLpu, ierr);
  if (ierr != 0) return false;
  TSFBUF(kSteps, block % kBlocks + 1, l.kinds.data(), l.stored.data(), g.key, g.mfp.data(),
         l.nstore, g.buffer.data(), kNb, kNresp, kLpu, ierr);
  return ierr == 0;
}

// The same bytes with pwrite and pread: each result column at its array's records, MFP and KEY
// in their records, each pregenerated column of the next block read back.
bool theirs(int32_t block) {
  const Layout& l = g.layout;
  const TsfPointers<const int32_t> p(g.mfp.data());
  const std::size_t column = 4 * kSteps;
  for (const int32_t t : l.results) {
    const int32_t i = t + l.nstore * (block - 1);
    const off_t at = static_cast<off_t>(p.first_record(i) - 1) * 512;
    if (::pwrite(g.fd, &g.buffer[static_cast<std::size_t>((t - 1) * kSteps)], column, at) !=
        static_cast<ssize_t>(column))
      return false;
  }
  const std::size_t table = 4 * g.mfp.size();
  if (::pwrite(g.fd, g.mfp.data(), table,
               static_cast<off_t>(g.key[kTsfPointerRecord - 1] - 1) * 512) !=
      static_cast<ssize_t>(table))
    return false;
  if (::pwrite(g.fd, g.key, 4 * kTsfKeyLength, 0) != 4 * kTsfKeyLength) return false;
  const int32_t next = block % kBlocks + 1;
  for (const int32_t t : l.pregenerated) {
    const int32_t i = t + l.nstore * (next - 1);
    const off_t at = static_cast<off_t>(p.first_record(i) - 1) * 512;
    if (::pread(g.fd, &g.buffer[static_cast<std::size_t>((t - 1) * kSteps)], column, at) !=
        static_cast<ssize_t>(column))
      return false;
  }
  return true;
}

void BM_TsfBlock(benchmark::State& state) {
  int32_t block = 1;
  for (auto _ : state) {
    if (!ours(block)) {
      state.SkipWithError("BUFTSF or TSFBUF failed");
      g.ok = false;
      break;
    }
    block = block % kBlocks + 1;
  }
}
BENCHMARK(BM_TsfBlock);

void BM_PwriteBlock(benchmark::State& state) {
  int32_t block = 1;
  for (auto _ : state) {
    if (!theirs(block)) {
      state.SkipWithError("pwrite or pread failed");
      g.ok = false;
      break;
    }
    block = block % kBlocks + 1;
  }
}
BENCHMARK(BM_PwriteBlock);

// Fifty rounds of all blocks in CPU seconds of this thread (steadier than wall time on a busy
// machine); none when a side failed.
template <class F>
std::optional<double> round_seconds(F f) {
  return vork::bench::thread_cpu_of([&] {
    for (int32_t round = 0; round < 50; ++round)
      for (int32_t b = 1; b <= kBlocks; ++b)
        if (!f(b)) return false;
    return true;
  });
}

std::string bytes_of(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main(int argc, char** argv) {
  const char* failure = nullptr;
  if (!make_files()) failure = "the files could not be set up";
  // One round of each side: the same bytes on both files. After a first round (in which the
  // unit's read buffer is made) the block loop allocates nothing.
  if (!failure) {
    for (int32_t b = 1; b <= kBlocks && !failure; ++b)
      if (!ours(b)) failure = "BUFTSF or TSFBUF failed";
    const long long before = g_allocations.load();
    for (int32_t b = 1; b <= kBlocks && !failure; ++b)
      if (!ours(b)) failure = "BUFTSF or TSFBUF failed";
    if (!failure && g_allocations.load() != before) failure = "the block loop allocates";
    for (int32_t b = 1; b <= kBlocks && !failure; ++b)
      if (!theirs(b)) failure = "pwrite or pread failed";
    fio::flush(kUnit);
    if (!failure && bytes_of(g.ours) != bytes_of(g.theirs)) failure = "the two files differ";
  }
  if (!failure) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  bool ok = false;
  if (!failure) {
    ok = vork::bench::interleaved_pairs(
             "tsf-block/pwrite", [] { return round_seconds(ours); },
             [] { return round_seconds(theirs); }, 1.5, 1.0, 2)
             .has_value();
    if (!ok || !g.ok) failure = "a timed side failed";
  } else {
    vork::bench::print_ratio("tsf-block/pwrite", 0.0, 0.0, 1.5, 2);
  }
  if (failure) std::fprintf(stderr, "tsf_bench: %s\n", failure);
  fio::close(kUnit);
  if (g.fd >= 0) ::close(g.fd);
  std::filesystem::remove(g.ours);
  std::filesystem::remove(g.theirs);
  return failure ? 1 : 0;
}
