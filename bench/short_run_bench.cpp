// The fixed cost of a short time-domain run, as a user meets it: the built programs on files, each
// a process of its own. One moored body (the bundled barge, sys-DEMO.dat), the sea and wind by
// FFT, 7,200 steps of 0.5 s (3,600 s, on a transform of 2**13 points): keplan reads the system
// and writes its initial condition file as the system gives it (no equilibrium search), then
// ruvota runs unattended through items 1 to 4 on the bundled run parameters with that length.
// What the chain spends outside ruvota's time loop (two program starts, reading and checking the
// files, the pregeneration, writing and closing the files) is compared with the time loop's own
// CPU time.
//
// Each round runs the chain once: each program's CPU time is that of its process (user and
// system, from the spawn to its exit), the time loop's is ruvota's CPU-time log line "TIME
// DOMAIN SIMULATION" (item 4, to the millisecond), and the round's ratio is the chain's CPU time
// over that line. The parts printed are the medians over the rounds of the programs' CPU-time
// log lines, and of what each process spent outside its log (start-up before the log's clock
// and the exit after it). The runs work in a folder on the memory file system (scratch_dir).
//
// Each round also runs keplan once more with a static equilibrium search first (CALC_EQ of the
// bundled static.cmd), as a user's chain may: its figures are printed beside the chain's, as
// "keplan with equilibrium", and the chain with that keplan in place of the plain one.
//
// Ends with: SPREAD and RATIO short-run-chain/time-loop <chain CPU / time-loop CPU> target 1.5,
// the median of kRounds rounds at least (more until kSeconds of the children's CPU time are
// spent); FAILED when a program does not end with status 0, leaves out its result files or a log
// line does not read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/program_runs.h"

namespace {

namespace fs = std::filesystem;
using vork::bench::from_env;
using vork::bench::log_seconds;
using vork::bench::read_text;
using vork::bench::write_text;

constexpr double kTarget = 1.5;
constexpr int kRounds = 9;
constexpr double kSeconds = 3.0;

fs::path g_dir;

fs::path example(const char* name) {
  return fs::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / name;
}

// The program at `path` run unattended in the bench folder on its defaults file `defaults`.
int run_program(const std::string& path, const char* defaults) {
  return vork::bench::run_with_defaults(g_dir, path, defaults);
}

// The system, keplan's defaults and commands, ruvota's unattended defaults and its run
// parameters: the bundled ones with a transform of 2**13 points and 7,200 simulated steps.
// Empty on success, else what failed.
std::string prepare() {
  std::error_code ec;
  fs::copy_file(example("sys-DEMO.dat"), g_dir / "sys-DEMO.dat", ec);
  if (ec) return "sys-DEMO.dat could not be copied";
  std::string runpar = read_text(example("ruvota.runpar"));
  const std::string fft = "power_of_2_fft = 14\n";
  const size_t at = runpar.find(fft);
  if (at == std::string::npos) return "ruvota.runpar has no power_of_2_fft = 14";
  runpar.replace(at, fft.size(), "power_of_2_fft = 13\nnumber_simulation_steps = 7200\n");
  if (!write_text(g_dir / "keplan.def", "\nDEMO\nA1\nwrite.cmd\n") ||
      !write_text(g_dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n") ||
      !write_text(g_dir / "keplan-eq.def", "\nDEMO\nA1\nequilibrium.cmd\n") ||
      !write_text(g_dir / "equilibrium.cmd",
                  "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n") ||
      !write_text(g_dir / "ruvota.def", "\nDEMO\nA1\n\nshort.runpar\n") ||
      !write_text(g_dir / "short.runpar", runpar))
    return "the programs' files could not be written";
  return {};
}

// The CPU-time log rows of each program, as its print file names them.
const std::vector<std::string> kKeplanRows = {"Read system description file",
                                              "Write initial condition file", "Miscellaneous",
                                              "Total"};
const std::vector<std::string>& kRuvotaRows = vork::bench::kRuvotaLogRows;

// One round's parts in seconds, keyed by "<program>: <row>".
using Parts = std::map<std::string, double>;

bool read_rows(const fs::path& print, const char* program, const std::vector<std::string>& rows,
               Parts& parts) {
  const std::string text = read_text(print);
  for (const std::string& row : rows) {
    const std::optional<double> v = log_seconds(text, row);
    if (!v) return false;
    parts[std::string(program) + ": " + row] = *v;
  }
  return true;
}

// One run of the chain; none (and the reason printed) when a program failed.
std::optional<Parts> run_chain() {
  const std::string keplan = from_env("VORK_KEPLAN", VORK_KEPLAN_PATH);
  const std::string ruvota = from_env("VORK_RUVOTA", VORK_RUVOTA_PATH);
  for (const char* f : {"ini-DEMO-A1.qob", "prs-DEMO.lis", "prd-DEMO-A1.lis", "tsf-DEMO-A1.ffi",
                        "pre-DEMO-A1.qob"})
    fs::remove(g_dir / f);
  Parts parts;
  const double t0 = vork::bench::children_cpu_seconds();
  if (run_program(keplan, "keplan.def") != 0 || !fs::exists(g_dir / "ini-DEMO-A1.qob")) {
    std::printf("keplan did not end with status 0 and an initial condition file\n");
    return std::nullopt;
  }
  const double t1 = vork::bench::children_cpu_seconds();
  if (run_program(ruvota, "ruvota.def") != 0 || !fs::exists(g_dir / "tsf-DEMO-A1.ffi")) {
    std::printf("ruvota did not end with status 0 and a time series file\n");
    return std::nullopt;
  }
  const double t2 = vork::bench::children_cpu_seconds();
  if (!read_rows(g_dir / "prs-DEMO.lis", "keplan", kKeplanRows, parts) ||
      !read_rows(g_dir / "prd-DEMO-A1.lis", "ruvota", kRuvotaRows, parts)) {
    std::printf("a CPU-time log line did not read\n");
    return std::nullopt;
  }
  parts["keplan: process"] = t1 - t0;
  parts["ruvota: process"] = t2 - t1;
  parts["keplan: outside its log"] = t1 - t0 - parts["keplan: Total"];
  parts["ruvota: outside its log"] = t2 - t1 - parts["ruvota: TOTAL"];
  parts["chain"] = t2 - t0;
  // keplan again, with its equilibrium search (after ruvota, which has read its file)
  if (run_program(keplan, "keplan-eq.def") != 0 || !fs::exists(g_dir / "ini-DEMO-A1.qob")) {
    std::printf("keplan with its equilibrium search did not end with status 0 and an initial "
                "condition file\n");
    return std::nullopt;
  }
  const double t3 = vork::bench::children_cpu_seconds();
  const std::optional<double> eq =
      log_seconds(read_text(g_dir / "prs-DEMO.lis"), "Equilibrium calculation");
  if (!eq) {
    std::printf("keplan's log line of the equilibrium search did not read\n");
    return std::nullopt;
  }
  parts["keplan with equilibrium: process"] = t3 - t2;
  parts["keplan with equilibrium: Equilibrium calculation"] = *eq;
  parts["chain with equilibrium"] = t3 - t2 + t2 - t1;
  return parts;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main() {
  constexpr const char* kWhat = "short-run-chain/time-loop";
  g_dir = vork::bench::scratch_dir("short_run_bench");
  const std::string failure = prepare();
  if (!failure.empty()) {
    std::printf("%s\n", failure.c_str());
    vork::bench::print_ratio(kWhat, 0.0, 1.0, kTarget);
    return 1;
  }
  std::vector<Parts> rounds;
  std::vector<double> ratios, with_equilibrium;
  const double start = vork::bench::children_cpu_seconds();
  for (int k = 0; k < kRounds || vork::bench::children_cpu_seconds() - start < kSeconds; ++k) {
    const std::optional<Parts> p = run_chain();
    const double loop = p ? p->at("ruvota: TIME DOMAIN SIMULATION") : 0.0;
    if (!p || !(loop > 0)) {
      if (p) std::printf("ruvota's time loop took no measurable CPU time\n");
      vork::bench::print_ratio(kWhat, 0.0, 1.0, kTarget);
      return 1;
    }
    ratios.push_back(p->at("chain") / loop);
    with_equilibrium.push_back(p->at("chain with equilibrium") / loop);
    rounds.push_back(*p);
  }
  std::printf("CPU seconds of the short run (medians over %zu rounds):\n", rounds.size());
  for (const auto& [name, value] : rounds.front()) {
    std::vector<double> v;
    for (const Parts& p : rounds) v.push_back(p.at(name));
    std::printf("  %-50s %8.4f\n", name.c_str(), median(v));
  }
  std::printf("with keplan's equilibrium search, the chain takes %.3f times the time loop "
              "(median)\n", median(with_equilibrium));
  const vork::bench::PairRatios s = vork::bench::summary_of(ratios);
  std::printf("SPREAD %s %.3f .. %.3f over %d rounds\n", kWhat, s.lowest, s.highest, s.pairs);
  vork::bench::print_ratio(kWhat, s.median, 1.0, kTarget);
  return 0;
}
