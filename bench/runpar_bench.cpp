// Run-parameter file throughput: a generated file of 100,000 "key = value" lines (the scalar keys
// of the key table in turn, integers and reals, some with comments) read by READRUNPAR2, against
// the same lines read with std::getline and their values parsed with std::from_chars.
//
// Ends with: RATIO readrunpar2/getline-from_chars <time ratio> target 3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "forces/module/force_module.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/run_parameter_file.h"

namespace {

constexpr int kLines = 100000;
constexpr int32_t kUnit = 44;
constexpr const char* kWhat = "readrunpar2/getline-from_chars";
constexpr double kTarget = 3;

std::string g_path;
std::vector<const vork::RunParKeyDef*> g_keys;

void make_file() {
  g_path = (std::filesystem::temp_directory_path() / "vork-runpar-bench.txt").string();
  for (const vork::RunParKeyDef& k : vork::kRunParKeys)
    if (k.type == vork::RunParType::kInt || k.type == vork::RunParType::kReal) g_keys.push_back(&k);
  std::ofstream f(g_path);
  char buf[160];
  for (int i = 0; i < kLines; ++i) {
    const vork::RunParKeyDef& k = *g_keys[static_cast<std::size_t>(i) % g_keys.size()];
    if (k.type == vork::RunParType::kInt)
      std::snprintf(buf, sizeof buf, "%s = %d%s", std::string(k.name).c_str(), i % 1000,
                    i % 3 == 0 ? " ; a comment" : "");
    else
      std::snprintf(buf, sizeof buf, "%s=%.4f%s", std::string(k.name).c_str(), 0.001 * (i % 997),
                    i % 3 == 1 ? " ; a comment" : "");
    f << buf << "\n";
  }
}

// The values of the scalar keys after the reading, in key-table order.
std::vector<double> scalars() {
  std::vector<double> v;
  const vork::RunParameters& p = vork::run_parameters();
  for (const vork::RunParKeyDef* k : g_keys)
    v.push_back(k->type == vork::RunParType::kInt ? p.*k->int_value : p.*k->real_value);
  return v;
}

int run_readrunpar2() {
  int32_t ierr = 0;
  vork::READRUNPAR2(g_path, kUnit, 6, ierr);
  return ierr;
}

// The same lines: split at "=", the comment cut, the value parsed into the key's place.
int run_getline(std::vector<double>* values) {
  std::ifstream f(g_path);
  std::string line;
  std::vector<double> v(g_keys.size(), 0);
  std::size_t n = 0;
  while (std::getline(f, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return -2;
    const char* p = line.data() + eq + 1;
    const char* end = line.data() + line.size();
    const char* semi = std::find(p, end, ';');
    while (p < semi && *p == ' ') ++p;
    const std::size_t slot = n++ % g_keys.size();
    if (g_keys[slot]->type == vork::RunParType::kInt) {
      int32_t x = 0;
      if (std::from_chars(p, semi, x).ec != std::errc()) return -3;
      v[slot] = x;
    } else {
      float x = 0;
      if (std::from_chars(p, semi, x).ec != std::errc()) return -3;
      v[slot] = x;
    }
  }
  if (values) *values = v;
  return 0;
}

void BM_Readrunpar2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_readrunpar2());
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_Readrunpar2)->Unit(benchmark::kMillisecond);

void BM_GetlineFromChars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_getline(nullptr));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_GetlineFromChars)->Unit(benchmark::kMillisecond);

template <class F>
double cpu_seconds(F f) {
  const std::clock_t t0 = std::clock();
  benchmark::DoNotOptimize(f());
  const std::clock_t t1 = std::clock();
  return static_cast<double>(t1 - t0) / CLOCKS_PER_SEC;
}

int failed() {
  vork::bench::print_ratio(kWhat, std::nullopt, std::nullopt, kTarget);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  make_file();
  int32_t ierr = 0;
  vork::ALLOCATE_RUNPAR(3, ierr);
  // Both readers end with the same value of every key.
  std::vector<double> reference;
  if (ierr != 0 || run_readrunpar2() != 0 || run_getline(&reference) != 0) return failed();
  const std::vector<double> ours = scalars();
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (static_cast<float>(ours[i]) != static_cast<float>(reference[i])) {
      std::fprintf(stderr, "%s: READRUNPAR2 %.9g, from_chars %.9g\n",
                   std::string(g_keys[i]->name).c_str(), ours[i], reference[i]);
      return failed();
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  double tr = 1e30, tg = 1e30;
  for (int i = 0; i < 7; ++i) {
    tr = std::min(tr, cpu_seconds([] { return run_readrunpar2(); }));
    tg = std::min(tg, cpu_seconds([] { return run_getline(nullptr); }));
  }
  const bool ok = vork::bench::print_ratio(kWhat, tr, tg, kTarget, 2);
  std::filesystem::remove(g_path);
  return ok ? 0 : 1;
}
