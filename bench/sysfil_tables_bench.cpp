// Hydrodynamic-table reading: a system file of one body whose "FIRS ORDE WAVE" (six tables of
// 100 directions by 500 frequencies) and "QUAD TRAN FUNC" (five tables of 7 directions by the
// 20 100 frequency pairs of 200 frequencies) groups hold about 10^6 table values, one card each,
// read by both scans of the system reader at print level 1, against two bare card-reader passes
// over the same cards (each card read and its items decoded, as bench/fread_bench.cpp does).
//
// Ends with: RATIO sysfil-tables/two-fread-passes <time ratio> target 1.5
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/generated_qtf.h"
#include "bench/sysfil_read.h"
#include "dialogue/card_reader.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "sysfil/system_reader.h"

namespace {

constexpr int kDirs = 100, kFreqs = 500;   // first-order wave forces
constexpr int kQtfDirs = 7, kQtfFreqs = 200;  // quadratic transfer functions, full frequency triangle
constexpr int32_t kUnit = 44;
constexpr int32_t kWords = 4000000;

std::filesystem::path g_dir;
int64_t g_values = 0;

void make_file() {
  std::ofstream f(g_dir / "sys-TABLES.dat");
  char b[96];
  f << "SYST DESC VORK\nGenerated system\nwith large hydrodynamic tables\nfor the reading "
       "benchmark\nm s Mg 9.81 1.025\n150\n";
  f << "BODY DATA SPEC\nBARGE\nBarge\nsecond line\nthird line\n1\nBODY LOCA DATA\n0 0 0\n";
  f << "FIRS ORDE WAVE\nWave forces\ngenerated\n" << kDirs << " " << kFreqs << " 0 1\n";
  f << "WAVE DIRE FORC\n";
  for (int d = 1; d <= kDirs; ++d) f << d << " " << 3.6 * (d - 1) << "\n";
  f << "WAVE FREQ FORC\n";
  for (int w = 1; w <= kFreqs; ++w) f << w << " " << 0.05 + 0.004 * w << "\n";
  const char* dofs[6] = {"SURG", "SWAY", "HEAV", "ROLL", "PITC", "YAW"};
  for (int k = 0; k < 6; ++k) {
    f << dofs[k] << " FORC TRAN\n";
    for (int w = 1; w <= kFreqs; ++w)
      for (int d = 1; d <= kDirs; ++d) {
        std::snprintf(b, sizeof b, "%d %d %.5E %.5E\n", d, w, 1e3 * k + 0.5 * d + 1e-3 * w,
                      -0.25 * d + 1e-2 * w);
        f << b;
        ++g_values;
      }
  }
  g_values += vork::bench::write_generated_qtf_group(f, kQtfDirs, kQtfFreqs);
  f << "END\n";
}

// Both scans of the system reader in a fresh runtime; the status of the read (0).
int32_t read_system() {
  auto r = vork::Runtime::scripted();
  vork::RuntimeScope scope(*r);
  static vork::WorkspaceBlock block(kWords);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t ierr = vork::bench::read_system_file("TABLES", block.data(), kWords, ipdms.data(),
                                                     g_dir / "bench.lis", 1);
  vork::NS_FREE_ALL();
  vork::fio::close_all();
  return ierr;
}

// One bare pass of the card reader: every card read and its items decoded as reals.
double fread_pass() {
  vork::fio::OpenSpec spec;
  spec.status = vork::fio::Status::Old;
  vork::fio::open(kUnit, (g_dir / "sys-TABLES.dat").string(), spec);
  vork::FREAD_INIT();
  vork::FREAD_SET_STATE(3, kUnit);
  vork::FREAD_SET_STATE(4, 0);
  double sum = 0;
  for (;;) {
    vork::FREAD_NEXT_CARD();
    if (vork::FREAD_AT_EOF()) break;
    if (vork::FREAD_LETTER_CARD()) continue;
    float v[6] = {};
    vork::FREAD_REAL6(v[0], v[1], v[2], v[3], v[4], v[5]);
    for (float x : v) sum += x;
  }
  vork::fio::close(kUnit);
  return sum;
}

double two_fread_passes() {
  auto r = vork::Runtime::scripted();
  vork::RuntimeScope scope(*r);
  return fread_pass() + fread_pass();
}

void BM_ReadTables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_system());
  state.SetItemsProcessed(state.iterations() * g_values);
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMillisecond);

void BM_TwoFreadPasses(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(two_fread_passes());
  state.SetItemsProcessed(state.iterations() * g_values);
}
BENCHMARK(BM_TwoFreadPasses)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_dir = std::filesystem::temp_directory_path() /
          ("vork-sysfil-tables-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  make_file();
  int status = 0;
  const int32_t ierr = read_system();
  if (ierr != 0) {
    std::fprintf(stderr, "reading the tables failed with IERR %d (see %s)\n", ierr,
                 (g_dir / "bench.lis").c_str());
    status = 1;
  }
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_ReadTables", "BM_TwoFreadPasses", "sysfil-tables/two-fread-passes", 1.5}};
  status = status == 0 ? vork::bench::run_with_ratios(argc, argv, kRatios)
                       : vork::bench::fail_ratios(kRatios);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  if (status == 0) std::filesystem::remove_all(g_dir);
  return status;
}
