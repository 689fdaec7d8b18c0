// The RATIO lines every benchmark program ends with, and a console reporter that keeps the real
// and CPU times per benchmark name for them.
//
// A comparison prints "RATIO <what> <ours/theirs> target <limit>" when both sides ran, and
// "RATIO <what> FAILED" when a side failed or did not run; the program then exits non-zero, so
// that a broken side never reads as a met target.
//
// run_with_ratios measures a comparison so that the load of a shared machine moves it little:
// after one run of every benchmark (the table shown), the two sides of each comparison run again
// one after the other (every other pair in the other order), in short runs (kPairMinTime of
// each side, where the benchmark does not fix its own time), kPairs pairs at least and more
// until kPairSeconds of CPU time are spent, each side timed by the CPU time of the benchmark
// thread. The ratio is the median of the ratios of the single pairs; a line "SPREAD <what>
// <lowest> .. <highest>" before the RATIO line gives their range. Why short pairs and their
// median, and not each side's least time: load only ever adds to a side's CPU time, but on a
// shared (and virtual) machine the speed of a core also drifts, by a fifth within seconds, with
// what its neighbours run (its clock, the other hardware thread of the same core under the
// virtual machine, the shared cache and memory bus). The least times of two sides whose runs
// last half a second come from different moments of that drift, and so do the two runs of a
// pair of such sides; the two runs of a pair that lasts a tenth of a second meet nearly the same
// state of the machine, and the median of many such pairs is not moved by a pair that met a
// change of it; sides far shorter still (the FFT's batches of transforms) are taken in turn
// hundreds of times within a time budget of their own (interleaved_ratios). What no
// statistic takes out is a disturbance that lasts through every run and slows one side more than
// the other (one side bound by memory, the other by arithmetic); a side must therefore not pay
// for the machine's state inside its timing either: buffers are made and touched, files written
// and read once, outside it, and the files of a benchmark lie in scratch_dir. A side timed by
// real time on purpose (its work runs in other processes or threads) keeps the real time
// (Ratio::cpu false). A program with a main of its own measures its sides the same way through
// interleaved_pairs, with thread_cpu_of, or children_cpu_seconds for runs that are processes of
// their own; a side of it should last well under a tenth of a second.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vork::bench {

// One comparison line from two times (any unit, the same for both). A side that is not a
// positive finite time failed: the line says FAILED and the result is false.
inline bool print_ratio(const char* what, double ours, double theirs, double target,
                        int digits = 3) {
  const bool ran = std::isfinite(ours) && std::isfinite(theirs) && ours > 0 && theirs > 0;
  if (!ran) {
    std::printf("RATIO %s FAILED\n", what);
    return false;
  }
  std::printf("RATIO %s %.*f target %g\n", what, digits, ours / theirs, target);
  return true;
}

// The same with the times of sides that may be missing.
inline bool print_ratio(const char* what, std::optional<double> ours,
                        std::optional<double> theirs, double target, int digits = 3) {
  return print_ratio(what, ours.value_or(0.0), theirs.value_or(0.0), target, digits);
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without colour codes, so that the RATIO line starts at the beginning of its line for the
  // scripts that read it.
  RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    keep(runs);
    ConsoleReporter::ReportRuns(runs);
  }
  // The real time of a benchmark (with `cpu` the CPU time of its thread), none when it did not
  // run or any run of it failed.
  std::optional<double> time(const std::string& name, bool cpu = false) const {
    if (failed_.count(name) != 0) return std::nullopt;
    const std::map<std::string, double>& times = cpu ? cpu_times_ : times_;
    auto it = times.find(name);
    if (it == times.end()) return std::nullopt;
    return it->second;
  }
  bool any_failed() const { return !failed_.empty(); }

 protected:
  void keep(const std::vector<Run>& runs) {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string& name = r.run_name.function_name;
      const std::string with_args = name + "/" + r.run_name.args;
      if (r.error_occurred) {
        failed_.insert(name);
        failed_.insert(with_args);
        continue;
      }
      // A benchmark run with several arguments (a reference in several configurations) counts
      // with its fastest; each configuration also by itself under "<name>/<arguments>".
      const double t = r.GetAdjustedRealTime(), cpu = r.GetAdjustedCPUTime();
      for (const std::string& key : {name, with_args}) {
        auto [it, fresh] = times_.emplace(key, t);
        if (!fresh) it->second = std::min(it->second, t);
        auto [c, cfresh] = cpu_times_.emplace(key, cpu);
        if (!cfresh) c->second = std::min(c->second, cpu);
      }
    }
  }

 private:
  std::map<std::string, double> times_, cpu_times_;
  std::set<std::string> failed_;
};

// One comparison: the times of two registered benchmarks and the limit of their ratio.
struct Ratio {
  const char* ours;
  const char* theirs;
  const char* what;
  double target;
  double scale = 1.0;  // times the time ratio: a per-item comparison puts the item counts here
  // Compared by the CPU time of the benchmark thread, not the real time, so that the load of a
  // shared machine does not tilt the ratio; false only for sides whose work runs elsewhere.
  bool cpu = true;
};

// The pairs of interleaved runs behind one comparison: at least kPairs, and more until the
// benchmark thread has spent kPairSeconds of CPU time in them. A benchmark that does not fix its
// own time runs for kPairMinTime seconds in each of them (the table's runs take the library's
// default, half a second).
inline constexpr int kPairs = 7;
inline constexpr double kPairSeconds = 3.0;
inline constexpr double kPairMinTime = 0.05;

// A reporter that keeps the times and shows nothing: the interleaved runs.
class QuietRatioReporter : public RatioReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override { keep(runs); }
};

namespace detail {

// A filter that selects exactly the benchmark `name`, with or without its arguments.
inline std::string only(const std::string& name) {
  std::string re = "^";
  for (char c : name) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) re += '\\';
    re += c;
  }
  return re + "(/.*)?$";
}

// From here on a benchmark that does not fix its own time runs for kPairMinTime seconds: the
// library's flags are read once more, with only that one given (the others keep their values).
inline void short_runs() {
  static char program[] = "bench";
  static char min_time[64];
  std::snprintf(min_time, sizeof min_time, "--benchmark_min_time=%g", kPairMinTime);
  char* args[] = {program, min_time, nullptr};
  int n = 2;
  benchmark::Initialize(&n, args);
}

// The time of one more run of the benchmark `name` alone.
inline std::optional<double> run_alone(const std::string& name, bool cpu) {
  QuietRatioReporter quiet;
  if (benchmark::RunSpecifiedBenchmarks(&quiet, only(name)) == 0) return std::nullopt;
  return quiet.time(name, cpu);
}

}  // namespace detail

// The CPU time of the calling thread in seconds (user and system).
inline double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The CPU time (user and system) of the ended child processes this process has waited for, in
// seconds: the measure of a benchmark whose runs are processes of their own.
inline double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The CPU seconds of the calling thread that one call of `f` takes; none when `f` returns
// false (the side failed).
template <class F>
std::optional<double> thread_cpu_of(F&& f) {
  const double t0 = thread_cpu_seconds();
  if (!f()) return std::nullopt;
  return thread_cpu_seconds() - t0;
}

// The folder of this process's own for a benchmark's files, "<name>-<process id>", made on the
// first call (later calls return it whatever their name) and removed with its contents when the
// program ends. It lies on the memory file system /dev/shm when there is one: the comparisons are
// of the programs' reading and writing against a reference's, not of the disk's journal, which on
// a loaded machine the files of other programs make slow or fast. With the process id two bench
// programs that run at once never share a file.
inline const std::filesystem::path& scratch_dir(const char* name) {
  struct Scratch {
    std::filesystem::path path;
    explicit Scratch(const char* name) {
      std::error_code ec;
      std::filesystem::path base("/dev/shm");
      if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
        base = std::filesystem::temp_directory_path();
      path = base / (std::string(name) + "-" + std::to_string(getpid()));
      std::filesystem::create_directories(path, ec);
    }
    ~Scratch() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Scratch dir(name);
  return dir.path;
}

// The median and range of the ratios (ours over theirs) of the single pairs of a comparison.
struct PairRatios {
  double median, lowest, highest;
  int pairs;
};

// The median and range of a comparison's pair ratios (not empty; sorted in place).
inline PairRatios summary_of(std::vector<double>& ratios) {
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  return {n % 2 ? ratios[n / 2] : 0.5 * (ratios[n / 2 - 1] + ratios[n / 2]), ratios.front(),
          ratios.back(), static_cast<int>(n)};
}

// Runs the two sides of a comparison, `ours()` and `theirs()`, in turn (every other pair in the
// other order, so that neither side always follows the other into warmed caches or a clock the
// other has raised), each giving its time (none when it failed): `pairs` pairs at least, and more
// until the calling thread has spent `seconds` of CPU time in them; the ratio of each pair is
// added to `ratios`. False when a side failed in any pair.
template <class Ours, class Theirs>
bool add_interleaved_ratios(std::vector<double>& ratios, Ours&& ours, Theirs&& theirs,
                            int pairs = kPairs, double seconds = 0.0) {
  const double start = thread_cpu_seconds();
  for (int k = 0; k < pairs || thread_cpu_seconds() - start < seconds; ++k) {
    std::optional<double> a, b;
    if (k % 2 == 0) {
      a = ours();
      b = theirs();
    } else {
      b = theirs();
      a = ours();
    }
    if (!a || !b || !(*a > 0) || !(*b > 0) || !std::isfinite(*a / *b)) return false;
    ratios.push_back(*a / *b);
  }
  return true;
}

// add_interleaved_ratios of one comparison and their median and range; none when a side failed
// in any pair.
template <class Ours, class Theirs>
std::optional<PairRatios> interleaved_ratios(Ours&& ours, Theirs&& theirs, int pairs = kPairs,
                                             double seconds = 0.0) {
  std::vector<double> ratios;
  if (!add_interleaved_ratios(ratios, ours, theirs, pairs, seconds) || ratios.empty())
    return std::nullopt;
  return summary_of(ratios);
}

// One comparison by interleaved runs of its two sides (interleaved_ratios, kPairs pairs at least
// and more until the calling thread has spent `seconds` of CPU time in them): the SPREAD line of
// the pairs' ratios, then the RATIO line of their median (times `scale`). Returns that median,
// none when a side failed in any pair (the line says FAILED). Sides whose work runs in other
// processes, which the calling thread's CPU time does not count, give `seconds` 0: kPairs pairs.
template <class Ours, class Theirs>
std::optional<double> interleaved_pairs(const char* what, Ours&& ours, Theirs&& theirs,
                                        double target, double scale = 1.0, int digits = 3,
                                        double seconds = kPairSeconds) {
  const std::optional<PairRatios> f = interleaved_ratios(ours, theirs, kPairs, seconds);
  if (!f) {
    print_ratio(what, std::nullopt, std::nullopt, target, digits);
    return std::nullopt;
  }
  std::printf("SPREAD %s %.3f .. %.3f over %d interleaved pairs\n", what, f->lowest * scale,
              f->highest * scale, f->pairs);
  const double m = f->median * scale;
  print_ratio(what, m, 1.0, target, digits);
  return m;
}

// One comparison of two registered benchmarks by interleaved runs of each (interleaved_pairs; by
// real time kPairs pairs). A side that fails in any run, or did not run at first (filtered out),
// makes the line FAILED.
inline bool interleaved_ratio(const Ratio& r, const RatioReporter& first) {
  if (!first.time(r.ours, r.cpu) || !first.time(r.theirs, r.cpu))
    return print_ratio(r.what, std::nullopt, std::nullopt, r.target);
  return interleaved_pairs(
             r.what, [&] { return detail::run_alone(r.ours, r.cpu); },
             [&] { return detail::run_alone(r.theirs, r.cpu); }, r.target, r.scale, 3,
             r.cpu ? kPairSeconds : 0.0)
      .has_value();
}

// The comparisons of a program whose set-up failed before any benchmark ran: every line says
// FAILED. Returns the exit status, 1.
inline int fail_ratios(std::span<const Ratio> ratios) {
  for (const Ratio& r : ratios) print_ratio(r.what, std::nullopt, std::nullopt, r.target);
  return 1;
}

// Runs the registered benchmarks and prints a RATIO line for each comparison. Returns the exit
// status: 0 when every comparison had both sides and no benchmark failed, else 1.
inline int run_with_ratios(int argc, char** argv, std::span<const Ratio> ratios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  bool ok = !rep.any_failed();
  detail::short_runs();
  for (const Ratio& r : ratios) ok = interleaved_ratio(r, rep) && ok;
  benchmark::Shutdown();
  return ok ? 0 : 1;
}

inline int run_with_ratios(int argc, char** argv, std::initializer_list<Ratio> ratios) {
  return run_with_ratios(argc, argv, std::span<const Ratio>(ratios.begin(), ratios.size()));
}

inline int run_with_ratio(int argc, char** argv, const char* ours, const char* theirs,
                          const char* what, double target) {
  return run_with_ratios(argc, argv, {Ratio{ours, theirs, what, target}});
}

}  // namespace vork::bench
