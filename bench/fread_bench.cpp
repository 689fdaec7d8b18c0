// Card reader throughput: a generated card file of 10^6 reals (five to a card, the form of the
// hydrodynamic tables of a system description file) read through FREAD, against the same file
// read record by record and its tokens parsed with std::from_chars.
//
// Ends with: RATIO fread/from_chars-1e6-reals <time ratio> target 1.2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "dialogue/card_reader.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"

namespace {

constexpr int kValues = 1000000;
constexpr int kPerCard = 5;
constexpr int32_t kUnit = 44;
constexpr const char* kWhat = "fread/from_chars-1e6-reals";
constexpr double kTarget = 1.2;

std::string g_path;

void make_file() {
  g_path = (vork::bench::scratch_dir("vork-fread-bench") / "table.dat").string();
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-6, 6);
  std::ofstream f(g_path);
  char buf[64];
  f << "' generated table of reals\n";
  for (int i = 0; i < kValues; ++i) {
    const double v = mant(gen) * std::pow(10.0, ex(gen));
    switch (i % 3) {
      case 0: std::snprintf(buf, sizeof buf, "%14.6E", v); break;
      case 1: std::snprintf(buf, sizeof buf, "%12.5f", v); break;
      default: std::snprintf(buf, sizeof buf, "%11.4e", v); break;
    }
    f << buf << ((i + 1) % kPerCard == 0 ? "\n" : " ");
  }
}

void open_file() {
  vork::fio::OpenSpec spec;
  spec.status = vork::fio::Status::Old;
  vork::fio::open(kUnit, g_path, spec);
}

// Reads every card through FREAD; returns the sum of the values (so nothing is optimised away).
double run_fread(std::vector<float>* keep = nullptr) {
  open_file();
  vork::FREAD_INIT();
  vork::FREAD_SET_STATE(vork::kFreadInputUnitWord, kUnit);
  vork::FREAD_SET_STATE(vork::kFreadMessageUnitWord, 0);
  double sum = 0;
  for (;;) {
    vork::FREAD_NEXT_CARD();
    if (vork::FREAD_AT_EOF()) break;
    float v[kPerCard] = {};
    vork::FREAD_REAL5(v[0], v[1], v[2], v[3], v[4]);
    for (float x : v) sum += x;
    if (keep) keep->insert(keep->end(), v, v + kPerCard);
  }
  vork::fio::close(kUnit);
  return sum;
}

// The same records, the same tokens, parsed with std::from_chars.
double run_from_chars(std::vector<float>* keep = nullptr) {
  open_file();
  double sum = 0;
  char card[260];
  for (;;) {
    if (vork::fio::read_record(kUnit, vork::FStr(card, sizeof card)) != 0) break;
    if (card[0] == '\'') continue;
    const char* p = card;
    const char* end = card + sizeof card;
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      if (p >= end) break;
      const char* q = p;
      while (q < end && *q != ' ') ++q;
      float x = 0;
      std::from_chars(p, q, x);
      sum += x;
      if (keep) keep->push_back(x);
      p = q;
    }
  }
  vork::fio::close(kUnit);
  return sum;
}

void BM_Fread(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_fread(nullptr));
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_Fread)->Unit(benchmark::kMillisecond);

void BM_FromChars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_from_chars(nullptr));
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);

// True, with the sum kept from the optimiser: the side of a timed run.
bool sums(double sum) {
  benchmark::DoNotOptimize(sum);
  return true;
}

// The comparison line of a run whose two readers disagree.
int failed() {
  vork::bench::print_ratio(kWhat, std::nullopt, std::nullopt, kTarget);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  make_file();
  // Both readers give the same values, to one unit in the last place of a REAL.
  std::vector<float> va, vb;
  run_fread(&va);
  run_from_chars(&vb);
  if (va.size() != vb.size()) {
    std::fprintf(stderr, "fread read %zu values, from_chars %zu\n", va.size(), vb.size());
    return failed();
  }
  for (std::size_t i = 0; i < va.size(); ++i) {
    if (std::abs(va[i] - vb[i]) > 1.2e-7f * std::abs(vb[i])) {
      std::fprintf(stderr, "value %zu: fread %.9g, from_chars %.9g\n", i, va[i], vb[i]);
      return failed();
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Interleaved runs of the two, so that both see the same load of the machine.
  const bool ok =
      vork::bench::interleaved_pairs(
          kWhat, [] { return vork::bench::thread_cpu_of([] { return sums(run_fread()); }); },
          [] { return vork::bench::thread_cpu_of([] { return sums(run_from_chars()); }); }, kTarget,
          1.0, 2)
          .has_value();
  std::filesystem::remove(g_path);
  return ok ? 0 : 1;
}
