// System description reader throughput: generated files of 1000 and 2000 bodies, each with its
// location, mass coefficients and an added-mass matrix, read by both scans of the reader. The
// work of a read grows with the number of bodies, so that twice the bodies take about twice the
// time. Each read has a work space sized to its system (the reader clears the whole work space,
// and the body-pair table of the layout holds N x N words), a quarter more than it needs.
//
// Ends with: RATIO sysfil-bodies-2000/1000 <time ratio> target 2.2
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/sysfil_read.h"
#include "frame/namespaces.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "sysfil/system_reader.h"

namespace {

std::filesystem::path g_dir;

// The file of a system of n bodies, named as the reader's default name for the identifier.
void make_file(int n, const std::string& sysid) {
  std::ofstream f(g_dir / ("sys-" + sysid + ".dat"));
  f << "SYST DESC VORK\nGenerated system\nof many bodies\nfor the reading benchmark\n"
       "m s Mg 9.81 1.025\n150\n";
  for (int b = 1; b <= n; ++b) {
    f << "BODY DATA SPEC\nB" << b << "\nBody " << b << "\nsecond line\nthird line\n1\n"
      << "BODY LOCA DATA\n" << 50.0 * b << " " << -10.0 * b << " 0 0 0 " << b % 360 << "\n"
      << "BODY MASS DATA\nMass of body " << b << "\nsecond line\n0 0 -1\n"
      << "MASS COEF\n12300 1.37E6 0 7.7E6 0 0 8.3E6\nADDE MASS INFI\n";
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) f << (i == j ? 1000.0 * (i + 1) : 0.0) << " ";
      f << "\n";
    }
  }
  f << "END\n";
}

// Words of the work space for a system of n bodies: the data base's book-keeping and fixed
// arrays, the text blocks, the body-pair table and the per-body records, and a quarter more.
int32_t work_space_words(int64_t n) {
  return static_cast<int32_t>(1.25 * (20000 + 1250 * (n + 1) + n * n + 400 * n));
}

// One read of a system of n bodies in a fresh runtime; the status of the read (0).
int32_t read_system(const char* sysid, int32_t n) {
  auto r = vork::Runtime::scripted();
  vork::RuntimeScope scope(*r);
  static vork::WorkspaceBlock blocks[2] = {vork::WorkspaceBlock(work_space_words(1000)),
                                           vork::WorkspaceBlock(work_space_words(2000))};
  vork::WorkspaceBlock& block = blocks[n == 1000 ? 0 : 1];
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t ierr = vork::bench::read_system_file(sysid, block.data(), work_space_words(n),
                                                     ipdms.data(), g_dir / "bench.lis");
  vork::NS_FREE_ALL();
  vork::fio::close_all();
  return ierr;
}

void BM_Read1000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_system("B1000", 1000));
}
BENCHMARK(BM_Read1000)->Unit(benchmark::kMillisecond);

void BM_Read2000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_system("B2000", 2000));
}
BENCHMARK(BM_Read2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_dir = std::filesystem::temp_directory_path() /
          ("vork-sysfil-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  make_file(1000, "B1000");
  make_file(2000, "B2000");
  int status = 0;
  for (int32_t n : {1000, 2000}) {
    const int32_t ierr = read_system(n == 1000 ? "B1000" : "B2000", n);
    if (ierr != 0) {
      std::fprintf(stderr, "reading %d bodies failed with IERR %d\n", n, ierr);
      status = 1;
    }
  }
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_Read2000", "BM_Read1000", "sysfil-bodies-2000/1000", 2.2}};
  status = status == 0 ? vork::bench::run_with_ratios(argc, argv, kRatios)
                       : vork::bench::fail_ratios(kRatios);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(g_dir);
  return status;
}
