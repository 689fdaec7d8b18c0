// A console reporter that also keeps the real time per benchmark name, so that a benchmark
// program can end with its RATIO lines.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace vork::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without colour codes, so that the RATIO line starts at the beginning of its line for the
  // scripts that read it.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      // A benchmark run with several arguments (a reference in several configurations) counts
      // with its fastest.
      const double t = r.GetAdjustedRealTime();
      auto [it, fresh] = times_.emplace(r.run_name.function_name, t);
      if (!fresh) it->second = std::min(it->second, t);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

// One comparison: the times of two registered benchmarks and the limit of their ratio.
struct Ratio {
  const char* ours;
  const char* theirs;
  const char* what;
  double target;
  double scale = 1.0;  // times the time ratio: a per-item comparison puts the item counts here
};

// Runs the registered benchmarks and prints "RATIO <what> <ours/theirs> target <limit>" for
// each comparison.
inline int run_with_ratios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  for (const Ratio& r : ratios) {
    const double a = rep.time(r.ours), b = rep.time(r.theirs);
    // A side that failed (or did not run) gives no ratio.
    if (a > 0 && b > 0) {
      std::printf("RATIO %s %.3f target %g\n", r.what, r.scale * a / b, r.target);
    } else {
      std::printf("RATIO %s FAILED target %g\n", r.what, r.target);
    }
  }
  benchmark::Shutdown();
  return 0;
}

inline int run_with_ratio(int argc, char** argv, const char* ours, const char* theirs,
                          const char* what, double target) {
  return run_with_ratios(argc, argv, {Ratio{ours, theirs, what, target}});
}

}  // namespace vork::bench
