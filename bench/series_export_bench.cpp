// The export program's writers and the snapshot's wave elevation against bare loops over the
// same work:
//   wrida/fwrite     a direct-access export of 10 series of 10^6 samples (10^7 samples) through
//                    WRIDA, information and sums files included, against fwrite of the same
//                    records and a plain loop of each series' mean, variance and up-crossings
//                    with fprintf of its line of sums;
//   wrimam/write     the inline MATLAB array of 10^6 values through WRIMSE against snprintf of
//                    each value and fwrite of the same line layout;
//   wavts2/bare-loop the elevation series of 4000 snapshots at one point from 1000 frequencies
//                    of 8 directions against a bare complex loop with the same wave numbers.
// Ends with the three RATIO lines (FAILED in place of a ratio when a side fails).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "platform/fio/fio.h"
#include "platform/fio/temporary_file.h"
#include "programs/wuxter/direct_access_writer.h"
#include "programs/wuxter/matlab_writer.h"
#include "programs/zobane/wave_elevation.h"

namespace {

using namespace vork;

constexpr int32_t kSamples = 1000000;
constexpr int32_t kSeries = 10;

// The folder is made on the first call and its path kept, so later calls return the same one. The
// process id in the name keeps two runs at the same time out of each other's files; main removes
// the folder at the end.
std::filesystem::path work_dir() {
  static const std::filesystem::path d = [] {
    auto p = std::filesystem::temp_directory_path() / ("series_export_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return d;
}

// One shared sine of amplitude 3.5, built on the first call. Both sides of the two writer pairs
// read it, so they format and sum the same numbers. A period is about 6283 samples, so a series
// holds some 159 of them.
const std::vector<float>& values() {
  static const std::vector<float> v = [] {
    std::vector<float> x(kSamples);
    for (int32_t i = 0; i < kSamples; ++i) x[i] = std::sin(0.001f * static_cast<float>(i)) * 3.5f;
    return x;
  }();
  return v;
}

void BM_Wrida(benchmark::State& state) {
  const std::string info = (work_dir() / "ours.txt").string();
  std::string chanam(36, ' ');
  for (auto _ : state) {
    // Replace lets each iteration start on a new file under the same name instead of failing on,
    // or adding to, the one from the pass before.
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    if (fio::open(kInfoFileUnit, info, spec) != 0) return state.SkipWithError("open");
    // The export's state spans the ten WRIDA calls of one iteration and starts afresh with the
    // next.
    DirectAccessExport exp;
    for (int32_t k = 1; k <= kSeries; ++k) {
      int32_t ierr = 0;
      WRIDA(kInfoFileUnit, FCStr(info), FCStr("17-DEC-2026 16:30"), exp, FCStr("SYS"),
            FCStr("INI"), 6, 1, 1, 29, k, k, FCStr(chanam), kSamples, 0.1f, 0.0f, 1.0f,
            values().data(), ierr);
      if (ierr != 0) return state.SkipWithError("WRIDA");
    }
    // The units are released inside the timed loop: the next iteration opens the same numbers
    // again, and the cost of closing counts here as fclose does in BM_Fwrite.
    fio::close(kInfoFileUnit);
    fio::close(kInfoFileUnit + 1);
    std::string unused;
    fio::close_temporary(kSumsFileUnit, false, unused);
  }
}

// Writes twelve records of 4,000,000 bytes each: a header padded with zeros to full length, the
// times, then the ten series. The header and times are filled before the loop, so building the
// times is not measured.
void BM_Fwrite(benchmark::State& state) {
  const std::string name = (work_dir() / "theirs.tda").string();
  std::vector<float> head(kSamples, 0.0f), times(kSamples);
  for (int32_t i = 0; i < kSamples; ++i) times[i] = 0.1f * static_cast<float>(i);
  const std::string sums_name = (work_dir() / "theirs.sta").string();
  for (auto _ : state) {
    FILE* f = std::fopen(name.c_str(), "wb");
    FILE* g = std::fopen(sums_name.c_str(), "w");
    if (!f || !g) return state.SkipWithError("fopen");
    head[0] = kSamples;
    head[1] = kSeries + 2;
    std::fwrite(head.data(), 4, kSamples, f);
    std::fwrite(times.data(), 4, kSamples, f);
    for (int32_t k = 0; k < kSeries; ++k) {
      const float* x = values().data();
      std::fwrite(x, 4, kSamples, f);
      // Two passes are needed, since both the squared deviations and the crossing test use the
      // finished mean.
      double sum = 0, squares = 0;
      for (int32_t i = 0; i < kSamples; ++i) sum += x[i];
      const double mean = sum / kSamples;
      int32_t up = 0;
      for (int32_t i = 0; i < kSamples; ++i) {
        const double d = static_cast<double>(x[i]) - mean;
        squares += d * d;
        // Strictly below, then at or above: a sample equal to the mean counts one crossing, not
        // two. The test on i comes first to keep x[i - 1] inside the array.
        if (i > 0 && x[i - 1] < mean && x[i] >= mean) ++up;
      }
      // k + 3 is the series' record number counted from 1, after the header and times: 3 for the
      // first series and 12 for the last, which equals head[1]. The variance divides by n - 1.
      std::fprintf(g, "%9d%10d%25.16E%25.16E%14d\n", k + 3, kSamples, mean,
                   squares / (kSamples - 1), up);
    }
    if (std::fclose(f) != 0 || std::fclose(g) != 0) return state.SkipWithError("fclose");
  }
}

void BM_Wrimam(benchmark::State& state) {
  const std::string name = (work_dir() / "ours.m").string();
  std::string chanam(36, ' ');
  for (auto _ : state) {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    if (fio::open(30, name, spec) != 0) return state.SkipWithError("open");
    WRIMSE(kMatlabInline, 30, 1, 1, 29, 1, 1, FCStr(chanam), kSamples, 0.1f, 0.0f, 1.0f,
           values().data(), 6);
    fio::close(30);
  }
}

void BM_Write(benchmark::State& state) {
  const std::string name = (work_dir() / "theirs.m").string();
  for (auto _ : state) {
    FILE* f = std::fopen(name.c_str(), "w");
    if (!f) return state.SkipWithError("fopen");
    // Room for five values: each takes at most 16 characters with its blank and a minus sign, 80
    // in all.
    char line[128];
    int n = 0;
    for (int32_t i = 0; i < kSamples; ++i) {
      n += std::snprintf(line + n, sizeof line - n, " %14.8E", values()[i]);
      // A line goes out after five values or at the last one, which closes the array with a
      // bracket instead of a continuation. Setting n back to 0 makes the next value overwrite the
      // buffer from its start.
      if (i == kSamples - 1 || (i + 1) % 5 == 0) {
        std::fputs(line, f);
        std::fputs(i == kSamples - 1 ? " ];\n" : " ...\n", f);
        n = 0;
      }
    }
    std::fclose(f);
  }
}

// The sea both elevation benchmarks use. amp holds real and imaginary parts in pairs with
// direction running fastest, so frequency i and direction j start at 2 * (i * kNd + j). freq[0] is
// the frequency step and freq[1] the first frequency, giving 0.2 to 2.198.
struct Sea {
  static constexpr int32_t kNf = 1000, kNd = 8, kNs = 4000;
  std::vector<float> amp = std::vector<float>(2 * kNf * kNd);
  std::vector<float> dirs = std::vector<float>(kNd);
  float freq[4] = {0.002f, 0.2f, 0.0f, 0.0f};
  Sea() {
    for (int32_t j = 0; j < kNd; ++j) dirs[j] = 0.2f * static_cast<float>(j);
    for (std::size_t i = 0; i < amp.size(); ++i) amp[i] = 0.01f * std::cos(0.37f * static_cast<float>(i));
  }
};

void BM_Wavts2(benchmark::State& state) {
  Sea s;
  std::vector<float> e(Sea::kNs);
  std::vector<double> w1(2 * Sea::kNf), w2(2 * Sea::kNf);
  for (auto _ : state) {
    int32_t ierr = 0;
    // The point (120, -40), start time 3.0 and time step 0.5 are repeated as literals in
    // BM_BareLoop; change them in both places or the two sides compute different series.
    WAVTS2(9.81f, 1000.0f, 120.0f, -40.0f, Sea::kNf, 0, s.freq, false, 4, Sea::kNd, s.dirs.data(),
           s.amp.data(), 0, nullptr, nullptr, Sea::kNf, 3.0f, 0.5f, Sea::kNs, e.data(), w1.data(),
           w2.data(), 6, ierr);
    benchmark::DoNotOptimize(e.data());
  }
}

// Sums the directions once per frequency into one complex amplitude, then steps that through time
// by multiplication, so no sine or cosine is taken per snapshot. The wave numbers are found before
// the timed loop.
void BM_BareLoop(benchmark::State& state) {
  Sea s;
  std::vector<double> k(Sea::kNf);
  for (int32_t i = 0; i < Sea::kNf; ++i)
    k[i] = WAVNUM(kPi, s.freq[1] + static_cast<float>(i) * s.freq[0], 9.81f, 1000.0f, 6);
  std::vector<std::complex<double>> c(Sea::kNf), p(Sea::kNf);
  std::vector<float> e(Sea::kNs);
  for (auto _ : state) {
    for (int32_t i = 0; i < Sea::kNf; ++i) {
      const double w = s.freq[1] + i * static_cast<double>(s.freq[0]);
      std::complex<double> sum = 0.0;
      for (int32_t j = 0; j < Sea::kNd; ++j) {
        // Distance of the point along the wave direction, x cos + y sin: 120 for direction 0. It
        // delays the phase by k times d.
        const double d = 120.0 * std::cos(s.dirs[j]) - 40.0 * std::sin(s.dirs[j]);
        sum += std::complex<double>(s.amp[2 * (i * Sea::kNd + j)], s.amp[2 * (i * Sea::kNd + j) + 1]) *
               std::polar(1.0, -k[i] * d);
      }
      // p turns a component by one time step, while c holds it at time 3.0. c must be rebuilt in
      // each iteration because the snapshot loop rotates it in place.
      p[i] = std::polar(1.0, w * 0.5);
      c[i] = std::polar(1.0, w * 3.0) * sum;
    }
    for (int32_t n = 0; n < Sea::kNs; ++n) {
      double v = 0.0;
      for (int32_t i = 0; i < Sea::kNf; ++i) {
        // The turn comes before the sum, so e[0] belongs to time 3.5 and e[n] to 3.0 + 0.5 * (n +
        // 1).
        c[i] *= p[i];
        v += c[i].imag();
      }
      e[n] = static_cast<float>(v);
    }
    benchmark::DoNotOptimize(e.data());
  }
}

// The file writers run a fixed three iterations, which bounds the data written; the elevation pair
// leaves the count to the library.
BENCHMARK(BM_Wrida)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Fwrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wrimam)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wavts2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each row names the measured benchmark, then its reference, and must match the registered
  // function names. The status is kept so that the work folder can be removed before returning.
  const int status = vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_Wrida", "BM_Fwrite", "wrida/fwrite", 1.3},
       {"BM_Wrimam", "BM_Write", "wrimam/write", 4.0},
       {"BM_Wavts2", "BM_BareLoop", "wavts2/bare-loop", 1.5}});
  std::filesystem::remove_all(work_dir());
  return status;
}
