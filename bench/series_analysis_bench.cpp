// The analysis of one long series: the statistics step (moments of the values, of the maxima
// and of the minima, and the extremes) of 10^7 samples against a bare loop of the same sums and
// peak test; the periodogram (SPECTX, M = 0) of 2^23 points and the low-pass filter (HIGLOW) of
// 2^22 points, which it transforms with their mirror image as 2^23, against FFTW's real
// transforms of 2^23 points with the same squaring or weighting loop; the spline derivative
// (XDERIV) of 10^7 samples against a bare tridiagonal solve for the same spline.
//
// Ends with: RATIO serana/bare-loop, RATIO spectx/fftw, RATIO higlow/fftw, RATIO xderiv/thomas
// (FAILED in place of the ratio when a side fails).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/bench_ratio.h"
#include "programs/zobane/series/frequency_filter.h"
#include "programs/zobane/series/spectra.h"
#include "programs/zobane/series/statistics.h"

namespace {

using namespace vork;

constexpr int32_t kSamples = 10000000;
constexpr int32_t kFftPoints = 1 << 23;
constexpr float kDt = 0.25f;

std::vector<float> series(int32_t n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const double t = i * double{kDt};
    x[i] = static_cast<float>(2.0 * std::sin(0.63 * t) + 0.7 * std::sin(1.91 * t + 0.3) +
                              0.2 * std::sin(5.3 * t));
  }
  return x;
}

const std::vector<float>& long_series() {
  static const std::vector<float> x = series(kSamples);
  return x;
}

const std::vector<float>& fft_series() {
  static const std::vector<float> x = series(kFftPoints);
  return x;
}

void BM_Serana(benchmark::State& state) {
  std::vector<float> x = long_series(), work(3 * static_cast<std::size_t>(kSamples));
  float rec[3][kStatRecordWords] = {};
  float* records[3] = {rec[0], rec[1], rec[2]};
  SeriesDistribution dist;
  SeriesSpectrum spectrum;
  for (auto _ : state) {
    int32_t nstat = 0, nspec = 0, ierr = 0;
    SERANA(0, nstat, nspec, 1, 1.0f, kSamples, 0, 0, 0, -3.0f, 3.0f, kDt, x.data(), dist, records,
           spectrum, work.data(), 6, ierr);
    if (ierr != 0) state.SkipWithError("SERANA failed");
    benchmark::DoNotOptimize(rec);
  }
}

// The same work by hand: the mean, the four moment sums of the values, the peak test for maxima
// and minima with the moment sums of the peaks.
void BM_BareStatistics(benchmark::State& state) {
  const std::vector<float>& x = long_series();
  const int32_t n = kSamples;
  for (auto _ : state) {
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += x[i];
    const double r = sum / n;
    double s[3][4] = {};
    double count[3] = {};
    float top = x[0], bottom = x[0];
    const auto add = [&](int k, double v) {
      const double d = v - r, d2 = d * d;
      s[k][0] += d;
      s[k][1] += d2;
      s[k][2] += d2 * d;
      s[k][3] += d2 * d2;
      count[k] += 1;
    };
    for (int32_t i = 0; i < n; ++i) add(0, x[i]);
    for (int32_t i = 1; i + 1 < n; ++i) {
      if (x[i] - x[i - 1] >= 0 && x[i + 1] - x[i] < 0) {
        add(1, x[i]);
        top = std::max(top, x[i]);
      }
    }
    for (int32_t i = 1; i + 1 < n; ++i) {
      if (x[i - 1] - x[i] >= 0 && x[i] - x[i + 1] < 0) {
        add(2, x[i]);
        bottom = std::min(bottom, x[i]);
      }
    }
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(top);
    benchmark::DoNotOptimize(bottom);
  }
}

void BM_Spectx(benchmark::State& state) {
  std::vector<float> x(static_cast<std::size_t>(kFftPoints) + 2);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(fft_series().begin(), fft_series().end(), x.begin());
    state.ResumeTiming();
    float w1 = 0, dw = 0;
    int32_t nf = 0, status = 0;
    SPECTX(kFftPoints, kDt, w1, dw, x.data(), 0, nf, 0, status, 6);
    if (status != kSpectrumDone) state.SkipWithError("SPECTX failed");
    benchmark::DoNotOptimize(x.data());
  }
}

void BM_FftwPeriodogram(benchmark::State& state) {
  std::vector<float> in(static_cast<std::size_t>(kFftPoints));
  std::vector<fftwf_complex> out(static_cast<std::size_t>(kFftPoints) / 2 + 1);
  std::vector<float> p(static_cast<std::size_t>(kFftPoints) / 2);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(kFftPoints, in.data(), out.data(), FFTW_ESTIMATE);
  const float c = kDt / 3.1415927f / static_cast<float>(kFftPoints);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(fft_series().begin(), fft_series().end(), in.begin());
    state.ResumeTiming();
    fftwf_execute(plan);
    for (int32_t k = 0; k < kFftPoints / 2; ++k) p[k] = c * (out[k][0] * out[k][0] + out[k][1] * out[k][1]);
    benchmark::DoNotOptimize(p.data());
  }
  fftwf_destroy_plan(plan);
}

void BM_Higlow(benchmark::State& state) {
  std::vector<float> x(static_cast<std::size_t>(kFftPoints));
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(fft_series().begin(), fft_series().end(), x.begin());
    state.ResumeTiming();
    int32_t ierr = 0;
    HIGLOW(x.data(), kFftPoints / 2, kDt, kFftPoints, 0.05f, 0.01f, kLowPass, {}, 6, ierr);
    if (ierr != 0) state.SkipWithError("HIGLOW failed");
    benchmark::DoNotOptimize(x.data());
  }
}

// FFTW r2c, the smooth weight of the same filter (order 13), c2r.
void BM_FftwFilter(benchmark::State& state) {
  std::vector<float> in(static_cast<std::size_t>(kFftPoints));
  std::vector<fftwf_complex> mid(static_cast<std::size_t>(kFftPoints) / 2 + 1);
  fftwf_plan fwd = fftwf_plan_dft_r2c_1d(kFftPoints, in.data(), mid.data(), FFTW_ESTIMATE);
  fftwf_plan inv = fftwf_plan_dft_c2r_1d(kFftPoints, mid.data(), in.data(), FFTW_ESTIMATE);
  const double fc = 0.05, fcr = 0.01, ratio = fc / fcr;
  const int order = static_cast<int>(std::floor(0.5 * ratio * ratio + 0.5));
  const double sigma = fc / std::sqrt(ratio * ratio + 1.0);
  const double df = 1.0 / (double{kFftPoints} * kDt);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(fft_series().begin(), fft_series().end(), in.begin());
    state.ResumeTiming();
    fftwf_execute(fwd);
    for (int32_t k = 0; k <= kFftPoints / 2; ++k) {
      const double f = k * df, u = f * f / (2 * sigma * sigma);
      double w = 0;
      if (u < 86.0) {
        double term = 1, sum = 1;
        for (int j = 1; j <= order; ++j) sum += (term *= u / j);
        w = std::exp(-u) * sum;
      }
      const float g = static_cast<float>(w / kFftPoints);
      mid[k][0] *= g;
      mid[k][1] *= g;
    }
    fftwf_execute(inv);
    benchmark::DoNotOptimize(in.data());
  }
  fftwf_destroy_plan(fwd);
  fftwf_destroy_plan(inv);
}

void BM_Xderiv(benchmark::State& state) {
  std::vector<float> x(static_cast<std::size_t>(kSamples)), t(x.size()), s(2 * x.size());
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(long_series().begin(), long_series().end(), x.begin());
    state.ResumeTiming();
    int32_t ierr = 0;
    XDERIV(kDt, 0.0f, kSamples, x.data(), 1, 0, 6, t.data(), s.data(), ierr);
    if (ierr != 0) state.SkipWithError("XDERIV failed");
    benchmark::DoNotOptimize(x.data());
  }
}

// The natural cubic spline of equally spaced points by the Thomas algorithm: second derivatives
// from the tridiagonal system, then the first derivatives at the knots.
void BM_Thomas(benchmark::State& state) {
  const int32_t n = kSamples;
  std::vector<float> m(static_cast<std::size_t>(n)), c(m.size()), d(m.size());
  const std::vector<float>& y = long_series();
  const float h = kDt;
  for (auto _ : state) {
    m[0] = 0.0f;
    m[n - 1] = 0.0f;
    c[0] = 0.0f;
    d[0] = 0.0f;
    for (int32_t i = 1; i < n - 1; ++i) {
      const float rhs = 6.0f * (y[i + 1] - 2.0f * y[i] + y[i - 1]) / (h * h);
      const float den = 4.0f - c[i - 1];
      c[i] = 1.0f / den;
      d[i] = (rhs - d[i - 1]) / den;
    }
    for (int32_t i = n - 2; i >= 1; --i) m[i] = d[i] - c[i] * m[i + 1];
    for (int32_t i = 0; i < n - 1; ++i)
      d[i] = (y[i + 1] - y[i]) / h - h * (2.0f * m[i] + m[i + 1]) / 6.0f;
    benchmark::DoNotOptimize(d.data());
  }
}

BENCHMARK(BM_Serana)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spectx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwPeriodogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Higlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xderiv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thomas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_Serana", "BM_BareStatistics", "serana/bare-loop", 1.5},
       {"BM_Spectx", "BM_FftwPeriodogram", "spectx/fftw", 2.5},
       {"BM_Higlow", "BM_FftwFilter", "higlow/fftw", 2.5},
       {"BM_Xderiv", "BM_Thomas", "xderiv/thomas", 2.0}});
}
