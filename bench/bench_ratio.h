// A console reporter that also keeps the real time per run name, so that a benchmark program
// can end with its RATIO line.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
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
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred)
        times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

// Runs the registered benchmarks and prints "RATIO <what> <ours/theirs> target <limit>".
inline int run_with_ratio(int argc, char** argv, const char* ours, const char* theirs,
                          const char* what, double target) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double a = rep.time(ours), b = rep.time(theirs);
  std::printf("RATIO %s %.3f target %g\n", what, b > 0 ? a / b : 0.0, target);
  benchmark::Shutdown();
  return 0;
}

}  // namespace vork::bench
