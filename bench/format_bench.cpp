// The edit descriptors on the print path: 10**6 reals in E12.5 and G10.4 through platform/fio,
// and the same reals through snprintf("%12.5E"), in one run. Ends with the line
//   RATIO format-E12.5/snprintf <ours/theirs> target 1.0
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "platform/fio/format.h"

namespace {

constexpr std::size_t kValues = 1000000;

const std::vector<float>& values() {
  static const std::vector<float> v = [] {
    std::mt19937 gen(2013);
    std::uniform_real_distribution<float> mant(-10.0f, 10.0f);
    std::uniform_int_distribution<int> ex(-12, 12);
    std::vector<float> out(kValues);
    for (auto& x : out) {
      float p = 1.0f;
      int e = ex(gen);
      for (int i = 0; i < (e < 0 ? -e : e); ++i) p *= 10.0f;
      x = e < 0 ? mant(gen) / p : mant(gen) * p;
    }
    return out;
  }();
  return v;
}

// Each pass formats every value into a record buffer that is reused, as a print line is.
std::size_t pass_E(std::string& rec) {
  std::size_t total = 0;
  for (float x : values()) {
    rec.clear();
    vork::fio::put_E(rec, x, 12, 5);
    total += static_cast<unsigned char>(rec[6]);
  }
  return total;
}

std::size_t pass_G(std::string& rec) {
  std::size_t total = 0;
  for (float x : values()) {
    rec.clear();
    vork::fio::put_G(rec, x, 10, 4);
    total += static_cast<unsigned char>(rec[6]);
  }
  return total;
}

std::size_t pass_snprintf(std::string& rec) {
  std::size_t total = 0;
  char buf[32];
  for (float x : values()) {
    rec.clear();
    const int n = std::snprintf(buf, sizeof buf, "%12.5E", static_cast<double>(x));
    rec.append(buf, static_cast<std::size_t>(n));
    total += static_cast<unsigned char>(rec[6]);
  }
  return total;
}

void BM_E12_5(benchmark::State& state) {
  std::string rec;
  rec.reserve(64);
  for (auto _ : state) benchmark::DoNotOptimize(pass_E(rec));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}
void BM_G10_4(benchmark::State& state) {
  std::string rec;
  rec.reserve(64);
  for (auto _ : state) benchmark::DoNotOptimize(pass_G(rec));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}
void BM_snprintf_12_5E(benchmark::State& state) {
  std::string rec;
  rec.reserve(64);
  for (auto _ : state) benchmark::DoNotOptimize(pass_snprintf(rec));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValues));
}
BENCHMARK(BM_E12_5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G10_4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snprintf_12_5E)->Unit(benchmark::kMillisecond);

// One pass in CPU seconds of this thread.
std::optional<double> pass_seconds(std::size_t (*pass)(std::string&), std::string& rec) {
  return vork::bench::thread_cpu_of([&] {
    benchmark::DoNotOptimize(pass(rec));
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::string rec;
  rec.reserve(64);
  values();
  // Interleaved passes of the two, so that both see the same load of the machine.
  return vork::bench::interleaved_pairs(
             "format-E12.5/snprintf", [&] { return pass_seconds(pass_E, rec); },
             [&] { return pass_seconds(pass_snprintf, rec); }, 1.0, 1.0, 2)
             ? 0
             : 1;
}
