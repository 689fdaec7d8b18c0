// General-line reading throughput: generated files with 5000 and 10000 line nodes, chained by a
// line between each two consecutive nodes, read by both scans of the reader. Every node and line
// identifier is checked against the identifiers read before it, so a look-up that scanned its
// namespace would make twice the nodes take four times as long; the read should grow with the
// number of nodes. The general-line set-up after the reading is not part of the system yet: each
// read ends with its refusal, after the group has been stored. The read is set up as in
// sysfil_bodies_bench.cpp; the two differ in their files and in what a read must have stored.
//
// Ends with: RATIO sysfil-lines-10000/5000 <time ratio> target 2.5
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/sysfil_read.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "sysfil/system_reader.h"

namespace {

std::filesystem::path g_dir;

// The file of one body and a general-line group of n nodes, named as the reader's default name
// for the identifier.
void make_file(int n, const std::string& sysid) {
  std::ofstream f(g_dir / ("sys-" + sysid + ".dat"));
  f << "SYST DESC VORK\nGenerated system\nof many line nodes\nfor the reading benchmark\n"
       "m s Mg 9.81 1.025\n150\n"
       "BODY DATA SPEC\nB1\nBody\nsecond line\nthird line\n1\nBODY LOCA DATA\n0 0 0\n"
       "GENE LINE DATA\nLINE NODE DEFI\nN1 BODY LOCAL 0 0 -5 B1\n";
  for (int i = 2; i <= n; ++i) f << "N" << i << " FREE GLOBAL " << 10.0 * i << " 0 -100\n";
  f << "LINE TYPE DEFI\nT1\nSEGMENT CS1 10.0 5\nCROS SECT DEFI\nCS1 0.1 2.0E8 1 0.2 0.87 1.2 0.1\n"
       "LINE SYST DEFI\nCHAIN\nLINE TOPO DATA\n";
  for (int i = 1; i < n; ++i) f << "L" << i << " T1 N" << i << " N" << i + 1 << "\n";
  f << "END\n";
}

int32_t work_space_words(int64_t n) { return static_cast<int32_t>(1.25 * (40000 + 40 * n)); }

// One read of the file of n nodes in a fresh runtime: the number of nodes it stored, -1 when the
// read did not end with the set-up's refusal alone.
int32_t read_system(const char* sysid, int32_t n) {
  auto r = vork::Runtime::scripted();
  vork::RuntimeScope scope(*r);
  static vork::WorkspaceBlock blocks[2] = {vork::WorkspaceBlock(work_space_words(5000)),
                                           vork::WorkspaceBlock(work_space_words(10000))};
  vork::WorkspaceBlock& block = blocks[n == 5000 ? 0 : 1];
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t ierr = vork::bench::read_system_file(sysid, block.data(), work_space_words(n),
                                                     ipdms.data(), g_dir / "bench.lis");
  const int32_t stored = vork::NS_COUNT(4);
  vork::NS_FREE_ALL();
  vork::fio::close_all();
  return ierr == -1 ? stored : -1;
}

void BM_Read5000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_system("L5000", 5000));
}
BENCHMARK(BM_Read5000)->Unit(benchmark::kMillisecond);

void BM_Read10000(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_system("L10000", 10000));
}
BENCHMARK(BM_Read10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  g_dir = std::filesystem::temp_directory_path() /
          ("vork-sysfil-lines-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  make_file(5000, "L5000");
  make_file(10000, "L10000");
  int status = 0;
  for (int32_t n : {5000, 10000}) {
    const int32_t stored = read_system(n == 5000 ? "L5000" : "L10000", n);
    if (stored != n) {
      std::fprintf(stderr, "reading %d line nodes stored %d\n", n, stored);
      status = 1;
    }
  }
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_Read10000", "BM_Read5000", "sysfil-lines-10000/5000", 2.5}};
  status = status == 0 ? vork::bench::run_with_ratios(argc, argv, kRatios)
                       : vork::bench::fail_ratios(kRatios);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(g_dir);
  return status;
}
