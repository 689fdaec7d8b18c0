// The checks after reading on generated systems of 1000 and 2000 bodies, hydrodynamically
// coupled in pairs and joined pairwise by bumper couplings: the coupling-system check (every end
// looked up by its body identifier) and the hydrodynamic-coupling check (the groups of the
// pairs). Both grow with the number of couplings, so twice the bodies take about twice the time;
// the hydrodynamic check may go up to the growth of the N x N body-pair table it reads.
//
// Ends with: RATIO sysfil-chckcp-2000/1000 <time ratio> target 2.5
//            RATIO sysfil-ckhcpl-2000/1000 <time ratio> target 4.5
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
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "qob/workspace.h"
#include "sysfil/post_read_checks.h"
#include "sysfil/system_reader.h"

namespace {

std::filesystem::path g_dir;

// A system of n bodies (n even): bodies 2k - 1 and 2k share a bumper and a hydrodynamic coupling.
void make_file(int n, const std::string& sysid) {
  std::ofstream f(g_dir / ("sys-" + sysid + ".dat"));
  f << "SYST DESC VORK\nGenerated system\nof coupled pairs\nfor the checks benchmark\n"
       "m s Mg 9.81 1.025\n150\n";
  for (int b = 1; b <= n; ++b)
    f << "BODY DATA SPEC\nB" << b << "\nBody " << b << "\nsecond line\nthird line\n1\n"
      << "BODY LOCA DATA\n"
      << 50.0 * b << " 0 0\n";
  for (int k = 1; k <= n / 2; ++k)
    f << "COUP DATA\nC" << k << "\nBumper " << k
      << "\nsecond line\nBUMP ELEM COUP\n2 1 0.05 1.2 0\n"
      << "B" << 2 * k - 1 << " 0 0 0 0 0 5\nB" << 2 * k << " 1 0 0 1 0 5\n0 50 1\n0.5 0 2\n";
  for (int k = 1; k <= n / 2; ++k) {
    f << "HYDR COUP DATA\nH" << k << "\nPair " << k << "\nsecond line\nB" << 2 * k - 1 << "\nB"
      << 2 * k << "\nCOUP ADDE MASS\n";
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) f << (i == j ? 100.0 : 0.0) << " ";
      f << "\n";
    }
  }
  f << "END\n";
}

// Work-space words for n bodies and n / 2 couplings of each kind: book-keeping and text blocks,
// the body-pair table, body records with room for both ends of every coupling, the couplings'
// records and values, and half as much again.
int32_t work_space_words(int64_t n) {
  const int64_t ncpl = n / 2;
  return static_cast<int32_t>(
      1.5 * (20000 + 1250 * (n + 1) + n * n + n * (400 + 2 * ncpl) + ncpl * (40 + 100 + 88 + 36)));
}

// A system read once and kept, with its runtime (whose namespaces the checks use).
struct ReadSystem {
  std::unique_ptr<vork::Runtime> runtime = vork::Runtime::scripted();
  vork::WorkspaceBlock block;
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  int32_t ierr = 0;

  ReadSystem(const char* sysid, int32_t n) : block(work_space_words(n)) {
    vork::RuntimeScope scope(*runtime);
    ierr = vork::bench::read_system_file(sysid, block.data(), work_space_words(n), ipdms.data(),
                                         g_dir / (std::string(sysid) + ".lis"));
  }
  int32_t* ints(vork::SystemArray a) { return block.data() + (ipdms[a - 1] - 1); }
  vork::KeyData<int32_t> key() { return vork::KeyData<int32_t>(ints(vork::kKeyArray)); }

  // The bumpers' ends named again as the reader left them (the check replaces the names by
  // numbers), and the bodies without attached couplings.
  void unresolve() {
    const int32_t ncpl = key()[vork::kNcpl];
    for (int32_t k = 1; k <= ncpl; ++k) {
      const vork::CouplingRecord<int32_t> r(ints(vork::kKcpl), k);
      for (int32_t e = 0; e < 2; ++e) {
        // Formatted, not concatenated: GCC 12 warns falsely on std::string additions at -O3.
        char name[16];
        std::snprintf(name, sizeof name, "B%-7d", 2 * k - 1 + e);
        vork::PACK_TEXT_WORDS(vork::FCStr(name, 8),
                              r.at(e == 0 ? vork::kCouplingBody1 : vork::kCouplingBody2), 8);
      }
    }
    for (int32_t ib = 1; ib <= key().bodies(); ++ib)
      vork::BodyKeyRecord<int32_t>(ints(vork::kIkbdy), key()[vork::kNikbdy],
                                   ib)[vork::kAttachedCouplings] = 0;
  }
};

ReadSystem* g_systems[2] = {nullptr, nullptr};

void check_couplings(benchmark::State& state, ReadSystem& s) {
  vork::RuntimeScope scope(*s.runtime);
  for (auto _ : state) {
    state.PauseTiming();
    s.unresolve();
    state.ResumeTiming();
    int32_t status = 0;
    vork::CHCKCP(s.block.data(), s.ipdms.data(), 4, status);
    benchmark::DoNotOptimize(status);
  }
}
void check_hydro(benchmark::State& state, ReadSystem& s) {
  vork::RuntimeScope scope(*s.runtime);
  for (auto _ : state) {
    int32_t status = 0, groups = s.key().bodies();
    vork::CKHCPL(s.block.data(), s.ipdms.data(), groups, 4, status);
    benchmark::DoNotOptimize(groups);
  }
}

void BM_Couplings1000(benchmark::State& state) { check_couplings(state, *g_systems[0]); }
void BM_Couplings2000(benchmark::State& state) { check_couplings(state, *g_systems[1]); }
void BM_Hydro1000(benchmark::State& state) { check_hydro(state, *g_systems[0]); }
void BM_Hydro2000(benchmark::State& state) { check_hydro(state, *g_systems[1]); }
BENCHMARK(BM_Couplings1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Couplings2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hydro1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Hydro2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  g_dir = std::filesystem::temp_directory_path() /
          ("vork-sysfil-checks-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_dir);
  std::filesystem::current_path(g_dir);
  make_file(1000, "C1000");
  make_file(2000, "C2000");
  ReadSystem s1000("C1000", 1000), s2000("C2000", 2000);
  g_systems[0] = &s1000;
  g_systems[1] = &s2000;
  int status = 0;
  for (ReadSystem* s : g_systems) {
    if (s->ierr != 0 || s->key()[vork::kBodyGroupCount] != s->key().bodies() / 2) {
      std::fprintf(stderr, "reading %d bodies failed with IERR %d\n", s->key().bodies(), s->ierr);
      status = 1;
    }
  }
  constexpr vork::bench::Ratio kRatios[] = {
      {"BM_Couplings2000", "BM_Couplings1000", "sysfil-chckcp-2000/1000", 2.5},
      {"BM_Hydro2000", "BM_Hydro1000", "sysfil-ckhcpl-2000/1000", 4.5}};
  status = status == 0 ? vork::bench::run_with_ratios(argc, argv, kRatios)
                       : vork::bench::fail_ratios(kRatios);
  for (ReadSystem* s : g_systems) {
    vork::RuntimeScope scope(*s->runtime);
    vork::NS_FREE_ALL();
    vork::fio::close_all();
  }
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(g_dir);
  return status;
}
