// FOUR2 against FFTW's single-precision transforms of the same length and kind, in place like
// FOUR2, with two plans: FFTW_ESTIMATE (no planning time) and FFTW_MEASURE (the planner times
// candidate algorithms on this machine, as a user who cares for speed plans): complex forward
// and inverse, real forward (r2c) and real inverse (c2r), 2^10 to 2^18 points, in one run. Every
// transform starts from the restored input, so that repeated transforms neither grow nor decay
// the data. An iteration is a batch of transforms timed by the CPU clock of the thread, less the
// time of as many restores alone: only the transforms count. After the table, the two sides of
// each comparison run again, single batches of the two in turn, in rounds over all comparisons,
// and the ratio is the median of the ratios of those pairs (add_round, report). Ends with one
// SPREAD and one RATIO line per plan, kind and length, and per plan the worst ratio from 2^12 up.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/fft.h"
#include "platform/process/runtime.h"

namespace {

constexpr double kTarget = 2.5;
constexpr int kMinLog = 10;
constexpr int kMaxLog = 18;
constexpr int kWorstFromLog = 12;

enum class Kind { C2cFwd, C2cInv, R2c, C2r };
const char* kind_name(Kind k) {
  switch (k) {
    case Kind::C2cFwd: return "c2c-fwd";
    case Kind::C2cInv: return "c2c-inv";
    case Kind::R2c: return "r2c";
    case Kind::C2r: return "c2r";
  }
  return "";
}
constexpr Kind kKinds[] = {Kind::C2cFwd, Kind::C2cInv, Kind::R2c, Kind::C2r};

// Buffers of 2n + 2 floats (room for the half spectrum of n reals and for n complex values).
struct Buffers {
  explicit Buffers(int n) : n(n), words(2 * n + 2) {
    data = static_cast<float*>(fftwf_malloc(sizeof(float) * words));
    input.resize(words);
    std::mt19937 g(n);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (float& v : input) v = u(g);
  }
  ~Buffers() { fftwf_free(data); }
  void restore() { std::memcpy(data, input.data(), sizeof(float) * words); }
  int n;
  std::size_t words;
  float* data;
  std::vector<float> input;
};

// Transforms in a timed batch: enough that the reads of the thread's CPU clock (microseconds
// each on some machines) weigh little beside the batch. The same for both sides of a
// comparison, so that the ratio of the batch times is that of the transforms.
int batch_of(int n) { return std::max(1, (1 << 16) / n); }

template <class F>
void timed_loop(benchmark::State& state, Buffers& b, F&& op) {
  const int k = batch_of(b.n);
  for (auto _ : state) {
    const double t0 = vork::bench::thread_cpu_seconds();
    for (int i = 0; i < k; ++i) {
      b.restore();
      op();
      benchmark::ClobberMemory();
    }
    const double t1 = vork::bench::thread_cpu_seconds();
    for (int i = 0; i < k; ++i) {
      b.restore();
      benchmark::ClobberMemory();
    }
    const double t2 = vork::bench::thread_cpu_seconds();
    benchmark::DoNotOptimize(b.data[0]);
    state.SetIterationTime(std::max((t1 - t0) - (t2 - t1), 1e-9));
  }
  state.SetItemsProcessed(state.iterations() * k);
}

// The wisdom of the planner as a string (empty when it has none).
std::string wisdom_now() {
  char* w = fftwf_export_wisdom_to_string();
  std::string s = w ? w : "";
  std::free(w);
  return s;
}

// Runs `plan` with the planner's wisdom `wisdom` alone (none when empty), and gives the planner
// its wisdom of before back.
template <class Plan>
void with_wisdom(const std::string& wisdom, Plan&& plan) {
  const std::string before = wisdom_now();
  fftwf_forget_wisdom();
  if (!wisdom.empty()) fftwf_import_wisdom_from_string(wisdom.c_str());
  plan();
  fftwf_forget_wisdom();
  if (!before.empty()) fftwf_import_wisdom_from_string(before.c_str());
}

// One transform of a kind and length in place on its buffers: FOUR2, or FFTW with a plan made by
// `flags` (FFTW_ESTIMATE or FFTW_MEASURE; measuring overwrites the buffer, which is restored
// after planning; the planner keeps its wisdom for the run, so a repeated plan is quick). The
// estimating planner would take a measured plan from the wisdom when there is one (of this
// problem or of its parts), so it plans without any; a measured plan made with `wisdom` given
// plans from that wisdom alone, which repeats the plan it was made of. The first transform,
// which makes FOUR2's tables and scratch, runs before any timing.
class Transform {
 public:
  Transform(Kind kind, int n, const unsigned* fftw_flags, const std::string* wisdom = nullptr)
      : b(n), nn_(n) {
    sign_ = (kind == Kind::C2cFwd || kind == Kind::R2c) ? -1 : 1;
    form_ = kind == Kind::R2c ? 0 : kind == Kind::C2r ? -1 : 1;
    if (fftw_flags) {
      auto* c = reinterpret_cast<fftwf_complex*>(b.data);
      const unsigned flags = *fftw_flags;
      const auto plan = [&] {
        switch (kind) {
          case Kind::C2cFwd: plan_ = fftwf_plan_dft_1d(n, c, c, FFTW_FORWARD, flags); break;
          case Kind::C2cInv: plan_ = fftwf_plan_dft_1d(n, c, c, FFTW_BACKWARD, flags); break;
          case Kind::R2c: plan_ = fftwf_plan_dft_r2c_1d(n, b.data, c, flags); break;
          case Kind::C2r: plan_ = fftwf_plan_dft_c2r_1d(n, c, b.data, flags); break;
        }
      };
      if ((flags & FFTW_ESTIMATE) != 0) {
        with_wisdom("", plan);
      } else if (wisdom) {
        with_wisdom(*wisdom, plan);
      } else {
        plan();
      }
    }
    b.restore();
    run();
  }
  ~Transform() {
    if (plan_) fftwf_destroy_plan(plan_);
  }
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  void run() {
    if (plan_) {
      fftwf_execute(plan_);
    } else {
      vork::FOUR2(b.data, &nn_, 1, sign_, form_, 6, ierr_);
    }
  }
  bool ok() const { return ierr_ == 0; }

  Buffers b;

 private:
  int32_t nn_, sign_ = 0, form_ = 0, ierr_ = 0;
  fftwf_plan plan_ = nullptr;
};

void bench_transform(benchmark::State& state, Kind kind, const unsigned* fftw_flags) {
  Transform t(kind, static_cast<int>(state.range(0)), fftw_flags);
  if (!t.ok()) state.SkipWithError("FOUR2 failed");
  timed_loop(state, t.b, [&] { t.run(); });
}

// The CPU time of one batch of transforms on a side, each from the restored input; with `op`
// false of as many restores alone.
double batch_time(Transform& t, bool op) {
  const int k = batch_of(t.b.n);
  const double t0 = vork::bench::thread_cpu_seconds();
  for (int i = 0; i < k; ++i) {
    t.b.restore();
    if (op) t.run();
    benchmark::ClobberMemory();
  }
  const double t1 = vork::bench::thread_cpu_seconds();
  benchmark::DoNotOptimize(t.b.data[0]);
  return t1 - t0;
}

// A comparison by short pairs: single batches of the two sides in turn, each side's batch of
// transforms less its batch of as many restores alone, taken just before it (the restores of one
// length cost the same on both sides but not at every moment), and the ratio the median of the
// pairs' ratios. A pair lasts a millisecond or less, far less than a time slice of the scheduler
// and than the seconds over which the speed of a shared core drifts, so that the two sides of a
// pair meet the same state of the core and its shared parts (on a virtual machine also the other
// hardware thread of the core, which slows wide vector code more than scalar code). That state
// also moves the ratio itself, by a tenth or more: one process timing one length for seconds sees
// it switch between levels. So the pairs of a comparison are not taken in one stretch but in
// kFftRounds rounds over all comparisons, each round a tenth of kFftPairSeconds of CPU time (two
// pairs at least) with transforms made afresh; the median of all its pairs then stands for the
// whole run's states rather than those of one quarter second. Prints the SPREAD line (of the
// pairs) and the RATIO line.
constexpr double kFftPairSeconds = 0.25;
constexpr int kFftRounds = 10;

// One batch of a side's transforms, less a batch of its restores alone taken just before; a
// difference lost in the clock's noise counts as a nanosecond (the median passes it over) and is
// counted in `lost`.
double transform_time(Transform& t, int& lost) {
  const double restores = batch_time(t, false);
  const double d = batch_time(t, true) - restores;
  if (d > 0.0) return d;
  ++lost;
  return 1e-9;
}

// The sides of the comparison: ours, then FFTW with each plan.
struct Side {
  const char* name;
  unsigned fftw_flags;  // unused for ours
};
constexpr Side kOurs{"four2", 0};
constexpr Side kFftw[] = {{"fftw", FFTW_ESTIMATE}, {"fftw-measure", FFTW_MEASURE}};

// A comparison of FOUR2 with one plan of FFTW, of one kind and length, and its pairs so far.
struct Comparison {
  const Side* fftw;
  Kind kind;
  int log;
  bool ran;  // both sides ran in the table
  std::string wisdom;  // of FFTW's measured plan: the fastest of kMeasuredPlans plannings
  std::vector<double> ratios;
  int lost = 0;
  bool failed = false;
};

// FFTW_MEASURE chooses its plan by timing candidates once; on a shared machine those timings
// choose differently from run to run, among plans whose speeds differ by a quarter. So the
// measured plans of all comparisons are made kMeasuredPlans times: by the table's run, and in
// passes from no wisdom and from the shortest length up as a run of a user plans them (a pass
// takes about half a minute); per comparison the plans of the passes then run single batches in
// turn, and the pass whose plan has the least median batch gives the comparison's wisdom: the
// measured plan stands for the best the planner finds here, whatever its timings of one pass met.
constexpr int kMeasuredPlans = 3;
constexpr int kPlanBatches = 15;

bool measured(const Comparison& c) {
  return c.ran && (c.fftw->fftw_flags & FFTW_ESTIMATE) == 0;
}

// The wisdom of each pass of measured plans, the table's first.
std::vector<std::string> measured_passes(const std::vector<Comparison>& comparisons) {
  std::vector<std::string> passes{wisdom_now()};
  for (int j = 1; j < kMeasuredPlans; ++j) {
    with_wisdom("", [&] {
      for (const Comparison& c : comparisons)
        if (measured(c)) Transform plan(c.kind, 1 << c.log, &c.fftw->fftw_flags);
      passes.push_back(wisdom_now());
    });
  }
  return passes;
}

// The wisdom of the pass whose plan of the comparison is fastest.
std::string fastest_measured_plan(const Comparison& c, const std::vector<std::string>& passes) {
  int lost = 0;  // a batch lost in the clock's noise counts as fast: the median passes it over
  std::vector<std::unique_ptr<Transform>> plans;
  for (const std::string& w : passes)
    plans.push_back(std::make_unique<Transform>(c.kind, 1 << c.log, &c.fftw->fftw_flags, &w));
  std::vector<std::vector<double>> times(plans.size());
  for (int r = 0; r < kPlanBatches; ++r)
    for (std::size_t j = 0; j < plans.size(); ++j)
      times[j].push_back(transform_time(*plans[j], lost));
  std::size_t best = 0;
  double least = 0.0;
  for (std::size_t j = 0; j < plans.size(); ++j) {
    const double m = vork::bench::summary_of(times[j]).median;
    if (j == 0 || m < least) {
      best = j;
      least = m;
    }
  }
  return passes[best];
}

// One round of a comparison's pairs, with both sides made afresh.
void add_round(Comparison& c) {
  Transform ours(c.kind, 1 << c.log, nullptr),
      theirs(c.kind, 1 << c.log, &c.fftw->fftw_flags, &c.wisdom);
  c.failed = !ours.ok() || !theirs.ok() ||
             !vork::bench::add_interleaved_ratios(
                 c.ratios, [&] { return std::optional<double>(transform_time(ours, c.lost)); },
                 [&] { return std::optional<double>(transform_time(theirs, c.lost)); }, 2,
                 kFftPairSeconds / kFftRounds) ||
             !ours.ok() || !theirs.ok();
}

// The comparison's SPREAD and RATIO lines; its ratio, none when it failed: a side did not run
// or failed, or a tenth of the pairs or more lost a side's difference (their median would then
// say nothing of the transforms).
std::optional<double> report(const char* what, Comparison& c) {
  if (!c.ran || c.failed || c.ratios.empty() ||
      10 * c.lost >= static_cast<int>(c.ratios.size())) {
    vork::bench::print_ratio(what, std::nullopt, std::nullopt, kTarget, 2);
    return std::nullopt;
  }
  const vork::bench::PairRatios pairs = vork::bench::summary_of(c.ratios);
  std::printf("SPREAD %s %.3f .. %.3f over %d interleaved pairs\n", what, pairs.lowest,
              pairs.highest, pairs.pairs);
  vork::bench::print_ratio(what, pairs.median, 1.0, kTarget, 2);
  return pairs.median;
}

// "four2/c2c-fwd", or with a length the key of the collected times ("four2/c2c-fwd/1024").
// Formatted, not concatenated: GCC 12 warns falsely on
// std::string additions at -O3.
std::string name(const char* side, Kind k, int n = 0) {
  char buf[64];
  if (n > 0) {
    std::snprintf(buf, sizeof buf, "%s/%s/%d", side, kind_name(k), n);
  } else {
    std::snprintf(buf, sizeof buf, "%s/%s", side, kind_name(k));
  }
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  for (Kind k : kKinds) {
    auto config = [](benchmark::internal::Benchmark* b) {
      b->RangeMultiplier(2)->Range(1 << kMinLog, 1 << kMaxLog)->UseManualTime();
      b->Unit(benchmark::kMicrosecond)->MinTime(0.05)->MinWarmUpTime(0.02);
    };
    config(benchmark::RegisterBenchmark(
        name(kOurs.name, k).c_str(),
        [k](benchmark::State& s) { bench_transform(s, k, nullptr); }));
    for (const Side& f : kFftw)
      config(benchmark::RegisterBenchmark(
          name(f.name, k).c_str(),
          [k, flags = &f.fftw_flags](benchmark::State& s) { bench_transform(s, k, flags); }));
  }
  benchmark::Initialize(&argc, argv);
  vork::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  bool ok = !reporter.any_failed();
  std::vector<Comparison> comparisons;
  for (const Side& f : kFftw)
    for (Kind k : kKinds)
      for (int l = kMinLog; l <= kMaxLog; ++l)
        comparisons.push_back({&f, k, l,
                               reporter.time(name(kOurs.name, k, 1 << l)) &&
                                   reporter.time(name(f.name, k, 1 << l)),
                               {},
                               {}});
  const std::vector<std::string> passes = measured_passes(comparisons);
  for (Comparison& c : comparisons)
    if (measured(c)) c.wisdom = fastest_measured_plan(c, passes);
  for (int round = 0; round < kFftRounds; ++round)
    for (Comparison& c : comparisons)
      if (c.ran && !c.failed) add_round(c);
  for (const Side& f : kFftw) {
    double worst = 0.0;
    bool complete = true;
    for (Comparison& c : comparisons) {
      if (c.fftw != &f) continue;
      char what[64];
      std::snprintf(what, sizeof what, "four2/%s-%s-%d", f.name, kind_name(c.kind), 1 << c.log);
      // A side filtered out of the first run has no time: the line says FAILED.
      const std::optional<double> ratio = report(what, c);
      if (!ratio) {
        complete = false;
        continue;
      }
      if (c.log >= kWorstFromLog) worst = std::max(worst, *ratio);
    }
    char what[64];
    std::snprintf(what, sizeof what, "four2/%s-worst", f.name);
    // The worst ratio stands only when every length of every kind ran.
    ok = vork::bench::print_ratio(what, complete ? worst : 0.0, 1.0, kTarget, 2) && ok;
  }
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
