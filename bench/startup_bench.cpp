// The start of a time-domain run as a user meets it, thousands of times over in a study of many
// load cases: the built programs on the bundled barge, each a process of its own. keplan writes
// the barge's initial condition file once; then ruvota, at the default work-space size, reads
// it (item 1), takes the simulation parameters of the demo's typed answers (item 2) and
// terminates. That run is all start-up: what every run of the program spends before its
// pregeneration (item 3). Each round is one whole process, from the spawn to its exit status,
// timed by the wall clock in the table. The comparison takes the children's CPU time (user and
// system) instead: on a shared machine the wall clock also counts the waits for a free core.
//
// The budget is 10 ms a start. Ends with: SPREAD and RATIO ruvota-items-1-2-cpu/10ms <CPU time
// / 10 ms> target 1, the median of seven rounds of runs (and FAILED when a run does not end with
// status 0 or leaves no print file). The runs work in a folder on the memory file system
// (scratch_dir), so that the disk's journal under other programs' files is not counted to them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/program_runs.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetMs = 10.0;
constexpr int kRunsPerRound = 10;

fs::path g_dir;
std::string g_failure;

fs::path example(const char* name) {
  return fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / name;
}

using vork::bench::from_env;
using vork::bench::write_text;

// The program at `path` in the bench folder, standard input from `input`; its exit status.
int run_program(const std::string& path, const fs::path& input) {
  return vork::bench::run_in(g_dir, path, input);
}

// The barge's initial condition file by keplan, and ruvota's defaults and answers; an empty
// text on success.
std::string prepare() {
  if (!fs::copy_file(example("sys-DEMO.dat"), g_dir / "sys-DEMO.dat"))
    return "sys-DEMO.dat could not be copied";
  if (!write_text(g_dir / "VORK_DEF.DAT", "\nDEMO\nA1\nwrite.cmd\n") ||
      !write_text(g_dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n"))
    return "the keplan files could not be written";
  const int st = run_program(from_env("VORK_KEPLAN", VORK_KEPLAN_PATH), "/dev/null");
  if (st != 0 || !fs::exists(g_dir / "ini-DEMO-A1.qob"))
    return "keplan wrote no initial condition file (status " + std::to_string(st) + ")";
  fs::copy_file(example("ruvota.VORK_DEF.DAT"), g_dir / "VORK_DEF.DAT",
                fs::copy_options::overwrite_existing);
  fs::copy_file(example("ruvota.answers"), g_dir / "ruvota.answers");
  return {};
}

// One run of ruvota that ends with status 0 and a print file; else the reason it failed.
const char* run_ruvota() {
  const std::string ruvota = from_env("VORK_RUVOTA", VORK_RUVOTA_PATH);
  const fs::path print = g_dir / "prd-DEMO-A1.lis";
  fs::remove(print);
  if (run_program(ruvota, g_dir / "ruvota.answers") != 0) return "ruvota did not end with status 0";
  if (!fs::exists(print) || fs::file_size(print) == 0) return "ruvota wrote no print file";
  return nullptr;
}

void BM_RuvotaItems12(benchmark::State& state) {
  if (!g_failure.empty()) return state.SkipWithError(g_failure.c_str());
  for (auto _ : state)
    if (const char* why = run_ruvota()) return state.SkipWithError(why);
}
BENCHMARK(BM_RuvotaItems12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU milliseconds of one start, over a round of kRunsPerRound runs; none when one failed.
std::optional<double> round_ms() {
  const double t0 = vork::bench::children_cpu_seconds();
  for (int r = 0; r < kRunsPerRound; ++r)
    if (const char* why = run_ruvota()) {
      std::printf("%s\n", why);
      return std::nullopt;
    }
  return 1e3 * (vork::bench::children_cpu_seconds() - t0) / kRunsPerRound;
}

}  // namespace

int main(int argc, char** argv) {
  g_dir = vork::bench::scratch_dir("startup_bench");
  g_failure = prepare();
  benchmark::Initialize(&argc, argv);
  vork::bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const std::optional<double> wall = rep.time("BM_RuvotaItems12");
  if (wall) std::printf("Wall-clock time of a ruvota run: %.2f ms\n", *wall);
  // Without a timed run there is no CPU time to compare: the ratio line says FAILED.
  const bool ok = wall
                      ? vork::bench::interleaved_pairs(
                            "ruvota-items-1-2-cpu/10ms", round_ms,
                            [] { return std::optional(kBudgetMs); }, 1, 1.0, 2, 0.0)
                            .has_value()
                      : vork::bench::print_ratio("ruvota-items-1-2-cpu/10ms", 0.0, kBudgetMs, 1, 2);
  benchmark::Shutdown();
  if (!g_failure.empty()) std::printf("%s\n", g_failure.c_str());
  return ok && !rep.any_failed() ? 0 : 1;
}
