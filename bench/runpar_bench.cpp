// Run-parameter file throughput: a generated file that gives every scalar key of the key table
// once ("key = value", integers and reals within what the key allows, some with comments), read
// by READRUNPAR2 as often as it takes to make 100,000 lines, against the same lines read as often
// with std::getline and their values parsed with std::from_chars. A key may be given only once
// in a file, so the lines are many readings of one file, not one file of many lines.
//
// Ends with: RATIO readrunpar2/getline-from_chars <time ratio> target 3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/bench_ratio.h"
#include "forces/module/force_module.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/run_parameter_file.h"

namespace {

constexpr int kLines = 100000;  // lines read per side and repetition
constexpr int32_t kUnit = 44;
constexpr const char* kWhat = "readrunpar2/getline-from_chars";
constexpr double kTarget = 3;

std::string g_path;
std::vector<const vork::RunParKeyDef*> g_keys;
int g_readings = 0;  // readings of the file per side that make about kLines lines

// The line of key `k` with the value `v`, with or without a comment after it.
std::string key_line(const vork::RunParKeyDef& k, double v, bool comment) {
  char buf[160];
  if (k.type == vork::RunParType::kInt)
    std::snprintf(buf, sizeof buf, "%s = %d%s", std::string(k.name).c_str(), static_cast<int>(v),
                  comment ? " ; a comment" : "");
  else
    std::snprintf(buf, sizeof buf, "%s=%.4f%s", std::string(k.name).c_str(), v,
                  comment ? " ; a comment" : "");
  return buf;
}

// Every scalar key once. A value is varied from key to key; where the key refuses it (a storage
// mark, an integration setting), the lowest value its table limits allow, else 1.
bool make_file() {
  g_path = (vork::bench::scratch_dir("vork-runpar-bench") / "runpar.txt").string();
  for (const vork::RunParKeyDef& k : vork::kRunParKeys)
    if (k.type == vork::RunParType::kInt || k.type == vork::RunParType::kReal) g_keys.push_back(&k);
  if (g_keys.empty()) return false;
  std::ofstream f(g_path);
  // Tried on a copy, so that only the reading below stores the values compared after it.
  vork::RunParameters tried = vork::run_parameters();
  vork::RunParLineReader reader;
  for (std::size_t i = 0; i < g_keys.size(); ++i) {
    const vork::RunParKeyDef& k = *g_keys[i];
    const bool comment = i % 3 == (k.type == vork::RunParType::kInt ? 0 : 1);
    const double varied = k.type == vork::RunParType::kInt
                              ? static_cast<double>(i * 37 % 1000)
                              : 0.001 * static_cast<double>(i * 37 % 997);
    std::string line = key_line(k, varied, comment);
    if (reader.read(line, 3, tried) != vork::RunParLine::kStored) {
      line = key_line(k, k.limited ? k.lower : 1.0, comment);
      if (reader.read(line, 3, tried) != vork::RunParLine::kStored) {
        std::fprintf(stderr, "no value of key %s is taken\n", std::string(k.name).c_str());
        return false;
      }
    }
    f << line << "\n";
  }
  g_readings = static_cast<int>((kLines + g_keys.size() - 1) / g_keys.size());
  return static_cast<bool>(f);
}

// The values of the scalar keys after the reading, in key-table order.
std::vector<double> scalars() {
  std::vector<double> v;
  const vork::RunParameters& p = vork::run_parameters();
  for (const vork::RunParKeyDef* k : g_keys)
    v.push_back(k->type == vork::RunParType::kInt ? p.*k->int_value : p.*k->real_value);
  return v;
}

int read_once() {
  int32_t ierr = 0;
  vork::READRUNPAR2(g_path, kUnit, 6, ierr);
  return ierr;
}

int run_readrunpar2() {
  for (int r = 0; r < g_readings; ++r)
    if (const int ierr = read_once(); ierr != 0) return ierr;
  return 0;
}

// The scalar keys by name, to their place in g_keys.
const std::unordered_map<std::string_view, std::size_t>& key_slots() {
  static const std::unordered_map<std::string_view, std::size_t> slots = [] {
    std::unordered_map<std::string_view, std::size_t> m;
    for (std::size_t i = 0; i < g_keys.size(); ++i) m.emplace(g_keys[i]->name, i);
    return m;
  }();
  return slots;
}

// The same lines: split at "=", the key found by its name (blanks after it cut, lower case),
// the comment cut, the value parsed into the key's place.
int getline_once(std::vector<double>* values) {
  std::ifstream f(g_path);
  std::string line, key;
  std::vector<double> v(g_keys.size(), 0);
  std::size_t n = 0;
  const auto& slots = key_slots();
  while (std::getline(f, line)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return -2;
    std::size_t key_end = eq;
    while (key_end > 0 && line[key_end - 1] == ' ') --key_end;
    key.assign(line, 0, key_end);
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const auto it = slots.find(key);
    if (it == slots.end()) return -5;
    const char* p = line.data() + eq + 1;
    const char* end = line.data() + line.size();
    const char* semi = std::find(p, end, ';');
    while (p < semi && *p == ' ') ++p;
    ++n;
    const std::size_t slot = it->second;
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
  if (n != g_keys.size()) return -4;
  if (values) *values = v;
  return 0;
}

int run_getline(std::vector<double>* values) {
  for (int r = 0; r < g_readings; ++r)
    if (const int st = getline_once(r == 0 ? values : nullptr); st != 0) return st;
  return 0;
}

void BM_Readrunpar2(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_readrunpar2());
  state.SetItemsProcessed(state.iterations() * g_readings * static_cast<int64_t>(g_keys.size()));
}
BENCHMARK(BM_Readrunpar2)->Unit(benchmark::kMillisecond);

void BM_GetlineFromChars(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(run_getline(nullptr));
  state.SetItemsProcessed(state.iterations() * g_readings * static_cast<int64_t>(g_keys.size()));
}
BENCHMARK(BM_GetlineFromChars)->Unit(benchmark::kMillisecond);

int failed() {
  vork::bench::print_ratio(kWhat, std::nullopt, std::nullopt, kTarget);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t ierr = 0;
  vork::ALLOCATE_RUNPAR(3, ierr);
  if (ierr != 0 || !make_file()) return failed();
  // Both readers end with the same value of every key.
  std::vector<double> reference;
  if (read_once() != 0 || getline_once(&reference) != 0) return failed();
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
  const bool ok =
      vork::bench::interleaved_pairs(
          kWhat, [] { return vork::bench::thread_cpu_of([] { return run_readrunpar2() == 0; }); },
          [] { return vork::bench::thread_cpu_of([] { return run_getline(nullptr) == 0; }); },
          kTarget, 1.0, 2)
          .has_value();
  std::filesystem::remove(g_path);
  return ok ? 0 : 1;
}
