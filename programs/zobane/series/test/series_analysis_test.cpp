// Statistics, spectra, derivation and filtering of one series against independent truth: the
// moments of sines and of Gaussian samples in closed form, Parseval's relation, the maxima of a
// narrow-band Gaussian process, and the filter's weighting checked with FFTW.
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/install.h"
#include "platform/testing/testing.h"
#include "programs/zobane/series/frequency_filter.h"
#include "programs/zobane/series/spectra.h"
#include "programs/zobane/series/statistics.h"

namespace vork {
namespace {

const int32_t kLpu = 6;

// One analysis's work arrays for n values and ncl classes.
struct Work {
  explicit Work(int32_t n, int32_t ncl = 20)
      : classes(7 * std::max(ncl, 1)), w911(3 * n), freq(n / 2 + 1), dens(n / 2 + 1) {
    dist.centres = classes.data();
    for (int k = 0; k < 3; ++k) {
      dist.density[k] = classes.data() + (1 + k) * std::max(ncl, 1);
      dist.cumulative[k] = classes.data() + (4 + k) * std::max(ncl, 1);
    }
    for (int k = 0; k < 3; ++k) recs[k] = rec[k];
    spec.frequencies = freq.data();
    spec.density = dens.data();
  }
  // Statistics (iout 2) or a spectrum (iout 3) of x, both SERANA calls.
  void analyse(std::vector<float> x, int32_t iout, int32_t ncl = 20, int32_t msm = 0,
               float dt = 0.5f, int32_t ideriv = 0) {
    int32_t nstat = 0, nspec = 0, ierr = 0;
    const int32_t n = static_cast<int32_t>(x.size());
    SERANA(0, nstat, nspec, iout, 1.0f, n, ideriv, msm, ncl, -3.0f, 3.0f, dt, x.data(), dist,
           recs, spec, w911.data(), kLpu, ierr);
    ASSERT_EQ(ierr, 0);
    SERANA(1, nstat, nspec, iout, 1.0f, n, ideriv, msm, ncl, -3.0f, 3.0f, dt, x.data(), dist,
           recs, spec, w911.data(), kLpu, ierr);
    ASSERT_EQ(ierr, 0);
  }
  float sampling(int32_t w) const { return rec[kSamplingPoints][w - 1]; }
  std::vector<float> classes, w911, freq, dens;
  SeriesDistribution dist;
  float rec[3][kStatRecordWords] = {};
  float* recs[3];
  SeriesSpectrum spec;
};

std::vector<float> sines(int32_t n, const std::vector<std::pair<double, double>>& parts,
                         double dt = 1.0) {
  std::vector<float> x(n);
  for (int32_t i = 0; i < n; ++i) {
    double v = 0;
    for (auto [a, w] : parts) v += a * std::sin(w * i * dt);
    x[i] = static_cast<float>(v);
  }
  return x;
}

TEST(SeriesStatistics, SinesHaveTheirClosedFormMoments) {
  testing::ScopedRuntime r;
  // A sine over whole periods: mean 0, sigma A / sqrt 2, skewness 0, excess -1.5.
  Work a(100000);
  a.analyse(sines(100000, {{2.0, 2 * kPiD / 100}}), 2);
  EXPECT_NEAR(a.sampling(kStatMean), 0.0, 1e-5);
  EXPECT_NEAR(std::sqrt(a.sampling(kStatVariance)), 2.0 / std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(a.sampling(kStatSkewness), 0.0, 1e-4);
  EXPECT_NEAR(a.sampling(kStatExcess), -1.5, 1e-4);
  EXPECT_NEAR(a.rec[kMaxima][kStatExtreme - 1], 2.0, 1e-4);
  EXPECT_NEAR(a.rec[kMinima][kStatExtreme - 1], -2.0, 1e-4);
  EXPECT_EQ(a.rec[kMaxima][kStatCount - 1], 1000.0f);
  // Two incommensurate sines: m2 = (a^2 + b^2) / 2, m4 = 3 a^4 / 8 + 6 (a^2 / 2)(b^2 / 2) + 3 b^4 / 8.
  const double p = 1.5, q = 1.0;
  Work b(1000000);
  b.analyse(sines(1000000, {{p, 0.05}, {q, 0.05 * std::sqrt(2.0)}}), 2);
  const double m2 = (p * p + q * q) / 2;
  const double m4 = 3 * p * p * p * p / 8 + 6 * (p * p / 2) * (q * q / 2) + 3 * q * q * q * q / 8;
  EXPECT_NEAR(std::sqrt(b.sampling(kStatVariance)), std::sqrt(m2), 2e-3 * std::sqrt(m2));
  EXPECT_NEAR(b.sampling(kStatExcess), m4 / (m2 * m2) - 3, 2e-3);
}

TEST(SeriesStatistics, GaussianSamplesWithinTheirSamplingError) {
  testing::ScopedRuntime r;
  const int32_t n = 1000000;
  std::mt19937 gen(4711);
  std::normal_distribution<double> normal(3.0, 2.0);
  std::vector<float> x(n);
  for (float& v : x) v = static_cast<float>(normal(gen));
  Work w(n);
  w.analyse(x, 2);
  // Four standard errors of each estimate.
  EXPECT_NEAR(w.sampling(kStatMean), 3.0, 4 * 2.0 / std::sqrt(n));
  EXPECT_NEAR(std::sqrt(w.sampling(kStatVariance)), 2.0, 4 * 2.0 / std::sqrt(2.0 * n));
  EXPECT_NEAR(w.sampling(kStatSkewness), 0.0, 4 * std::sqrt(6.0 / n));
  EXPECT_NEAR(w.sampling(kStatExcess), 0.0, 4 * std::sqrt(24.0 / n));
  // Classes of half a standard deviation centred from mean - 2.75 sigma (12 classes over -3..3):
  // the density of the central class against the normal density (counts / ((T + 1) w)).
  Work h(n, 12);
  h.analyse(x, 2, 12);
  const float s = std::sqrt(h.sampling(kStatVariance)), m = h.sampling(kStatMean);
  EXPECT_NEAR(h.dist.centres[0], m - 2.75f * s, 1e-3);
  EXPECT_NEAR(h.dist.centres[11], m + 2.75f * s, 1e-3);
  // Class 7 covers mean .. mean + sigma / 2.
  const double mass = 0.5 * std::erf(0.5 / std::sqrt(2.0));
  EXPECT_NEAR(h.dist.density[kSamplingPoints][6] * 0.5 * s, mass, 4 * std::sqrt(mass / n));
  EXPECT_LT(h.dist.cumulative[kSamplingPoints][11], 1.0f);
  EXPECT_NEAR(h.dist.cumulative[kSamplingPoints][11], std::erf(3.0 / std::sqrt(2.0)), 2e-3);
}

// The peaks of hand series, and a one-segment histogram counted by hand.
TEST(SeriesStatistics, PeaksAndClassesOfHandSeries) {
  float peaks[8];
  int32_t count = 0;
  float extreme = 0;
  const float a[5] = {0, 1, 0, 1, 0};
  SERPEA(1, a, 5, peaks, count, extreme);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(peaks[0], 1.0f);
  EXPECT_EQ(peaks[1], 1.0f);
  EXPECT_EQ(extreme, 1.0f);
  SERPEA(-1, a, 5, peaks, count, extreme);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(peaks[0], 0.0f);
  EXPECT_EQ(extreme, 0.0f);
  const float plateau[4] = {0, 2, 2, 0};
  SERPEA(1, plateau, 4, peaks, count, extreme);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(peaks[0], 2.0f);
  // Lower edges belong to their class, the upper bound of the range to none.
  const float v[5] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
  float centres[4], density[4];
  SERHIS(v, 5, 1.0f, 4, 0.0f, 2.0f, centres, density);
  EXPECT_FLOAT_EQ(centres[0], 0.25f);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(density[k], 1.0f / 2.5f) << k;
}

// A constant series: its value, no spread, no peaks, extremes the first value; one class or
// none gives moments and extremes only.
TEST(SeriesStatistics, ConstantSeriesAndTooFewClasses) {
  testing::ScopedRuntime r;
  for (int32_t ncl : {0, 1, 20}) {
    Work w(50, ncl);
    w.analyse(std::vector<float>(50, 4.25f), 2, ncl);
    EXPECT_FLOAT_EQ(w.sampling(kStatMean), 4.25f) << ncl;
    EXPECT_EQ(w.sampling(kStatVariance), 0.0f);
    EXPECT_EQ(w.sampling(kStatExcess), 0.0f);
    EXPECT_EQ(w.rec[kMaxima][kStatCount - 1], 0.0f);
    EXPECT_FLOAT_EQ(w.rec[kMaxima][kStatExtreme - 1], 4.25f);
    EXPECT_FLOAT_EQ(w.rec[kMinima][kStatExtreme - 1], 4.25f);
  }
  Work w(200, 1);
  w.analyse(sines(200, {{1.0, 0.3}}), 2, 1);
  EXPECT_GT(w.sampling(kStatVariance), 0.4f);
  EXPECT_TRUE(std::isfinite(w.dist.cumulative[kSamplingPoints][0]));
}

TEST(SeriesStatistics, DerivativesOfASine) {
  const int32_t n = 400;
  const float dt = 0.05f;
  const double w = 1.3;
  for (int32_t order : {1, 2}) {
    std::vector<float> x = sines(n, {{2.0, w}}, dt), t(n), s(2 * n);
    int32_t ierr = 0;
    XDERIV(dt, 0.0f, n, x.data(), order, 0, kLpu, t.data(), s.data(), ierr);
    ASSERT_EQ(ierr, 0);
    double worst = 0;
    for (int32_t i = 20; i < n - 20; ++i) {
      const double exact = order == 1 ? 2.0 * w * std::cos(w * i * dt)
                                      : -2.0 * w * w * std::sin(w * i * dt);
      worst = std::max(worst, std::fabs(x[i] - exact));
    }
    EXPECT_LT(worst, order == 1 ? 1e-4 * 2 * w : 2e-3 * 2 * w * w) << order;
  }
  std::vector<float> x(3, 1.0f), t(3), s(6);
  int32_t ierr = 0;
  XDERIV(0.1f, 0.0f, 3, x.data(), 1, 0, kLpu, t.data(), s.data(), ierr);
  EXPECT_EQ(ierr, -1);
}

// With M = 0 the periodogram over the frequency lines below Nyquist sums to the variance less
// the Nyquist line's share |F(N/2)|^2 / N (the transform scaled by 1/sqrt N).
TEST(SeriesSpectra, ParsevalWithoutSmoothing) {
  testing::ScopedRuntime r;
  const int32_t n = 1024;
  std::mt19937 gen(17);
  std::normal_distribution<double> normal(5.0, 1.5);
  std::vector<float> x(n);
  for (float& v : x) v = static_cast<float>(normal(gen));
  double mean = 0, var = 0, nyquist = 0;
  for (float v : x) mean += v;
  mean /= n;
  for (int32_t i = 0; i < n; ++i) {
    var += (x[i] - mean) * (x[i] - mean);
    nyquist += (i % 2 ? -1 : 1) * (x[i] - mean);
  }
  var /= n;
  nyquist = nyquist * nyquist / n / n;
  Work w(n);
  w.analyse(x, 3, 0, 0, 0.25f);
  ASSERT_EQ(w.spec.points, n / 2);
  EXPECT_EQ(w.spec.frequencies[0], 0.0f);
  const double dw = 2 * kPiD / (n * 0.25);
  EXPECT_NEAR(w.spec.dw, dw, 1e-6);
  double sum = 0;
  for (int32_t k = 0; k < w.spec.points; ++k) sum += w.spec.density[k] * dw;
  EXPECT_NEAR(sum + nyquist, var, 1e-4 * var);
}

TEST(SeriesSpectra, SineOnAFrequencyLine) {
  testing::ScopedRuntime r;
  const int32_t n = 4096;
  const float dt = 0.5f;
  const double dw = 2 * kPiD / (n * dt), a = 3.0;
  Work w(n);
  w.analyse(sines(n, {{a, 100 * dw}}, dt), 3, 0, 0, dt);
  EXPECT_NEAR(w.spec.density[100], a * a / (2 * dw), 1e-3 * a * a / (2 * dw));
  EXPECT_NEAR(w.spec.moments[0], a * a / 2, 1e-3);
  EXPECT_NEAR(w.spec.params[kSpecStdDev - 1], a / std::sqrt(2.0), 1e-3);
  EXPECT_NEAR(w.spec.params[kSpecTz - 1], 2 * kPiD / (100 * dw), 1e-3);
}

// The parameters from the moments of a box spectrum S = 1 on [a, b], m_n = (b^(n+1) - a^(n+1)) /
// (n + 1), sampled finely.
TEST(SeriesSpectra, ParametersAreTheirClosedForms) {
  const double a = 0.5, b = 1.5;
  const int32_t nf = 4001;
  std::vector<float> f(nf), s(nf, 1.0f);
  for (int32_t k = 0; k < nf; ++k) f[k] = static_cast<float>(a + (b - a) * k / (nf - 1));
  double m[5];
  for (int n = 0; n < 5; ++n) m[n] = (std::pow(b, n + 1) - std::pow(a, n + 1)) / (n + 1);
  const float durations[2] = {1000.0f, 20.0f};
  float par[7], mom[5];
  SPEPAR(nf, f.data(), s.data(), 2, durations, par, mom, 0, kLpu);
  const double tz = 2 * kPiD * std::sqrt(m[0] / m[2]);
  EXPECT_NEAR(par[kSpecTz - 1], tz, 1e-4 * tz);
  EXPECT_NEAR(par[kSpecTaver - 1], 2 * kPiD * m[0] / m[1], 1e-4);
  EXPECT_NEAR(par[kSpecBandWidth - 1], 1 - m[2] * m[2] / (m[0] * m[4]), 1e-4);
  EXPECT_NEAR(par[kSpecZavmax - 1], std::sqrt(kPiD * m[0] / 2), 1e-5);
  const double x = std::sqrt(std::log(1000.0 / tz));
  EXPECT_NEAR(par[kSpecZlarg1 - 1], std::sqrt(2 * m[0]) * (x + 0.5772 / (2 * x)), 1e-3);
  // A duration shorter than Tz (about 5.5) gives no expected largest value.
  const float shorter[2] = {3.0f, 3.0f};
  SPEPAR(nf, f.data(), s.data(), 2, shorter, par, mom, 0, kLpu);
  EXPECT_EQ(par[kSpecZlarg1 - 1], 0.0f);
  // A spectrum zero everywhere.
  std::vector<float> zero(nf, 0.0f);
  SPEPAR(nf, f.data(), zero.data(), 2, durations, par, mom, 0, kLpu);
  EXPECT_EQ(par[kSpecBandWidth - 1], 1.0f);
  EXPECT_EQ(par[kSpecTz - 1], 0.0f);
  EXPECT_EQ(par[kSpecTaver - 1], 0.0f);
}

// The estimator's sizes: series shortened to a power of two, smoothed lines M apart, too short.
TEST(SeriesSpectra, LengthsSmoothingAndRefusal) {
  testing::ScopedRuntime r;
  struct Case { int32_t n, m, nf, status; double w1_lines, dw_lines; } cases[] = {
      {1000, 5, 50, kSeriesShortened, 5, 5},
      {1024, 0, 512, kSpectrumDone, 0, 1},
      {24, 5, -7, kNoSpectrum, 0, 0},
      {45, 10, 0, kSeriesShortened, 10, 10},
  };
  for (const Case& c : cases) {
    std::vector<float> x(c.n + 2, 1.0f);
    float w1 = 0, dw = 0;
    int32_t nf = -7, status = -1;
    SPECTX(c.n, 0.5f, w1, dw, x.data(), c.m, nf, 0, status, kLpu);
    EXPECT_EQ(status, c.status) << c.n;
    EXPECT_EQ(nf, c.nf) << c.n;
    if (status == kNoSpectrum) continue;
    int32_t nu = 1;
    while (2 * nu <= c.n) nu *= 2;
    const double d = 2 * kPiD / (nu * 0.5);
    EXPECT_NEAR(w1, c.w1_lines * d, 1e-5) << c.n;
    EXPECT_NEAR(dw, c.dw_lines * d, 1e-5) << c.n;
  }
  // A smoothed ordinate is the mean of 2M + 1 raw ordinates centred on line M J.
  const int32_t n = 256, m = 2;
  std::vector<float> x = sines(n, {{1.0, 40 * 2 * kPiD / n}}), raw(x);
  raw.resize(n + 2);
  x.resize(n + 2);
  float w1, dw;
  int32_t nf, status;
  SPECTX(n, 1.0f, w1, dw, raw.data(), 0, nf, 0, status, kLpu);
  SPECTX(n, 1.0f, w1, dw, x.data(), m, nf, 0, status, kLpu);
  for (int32_t j : {1, 19, 20}) {
    double mean = 0;
    for (int32_t i = m * j - m; i <= m * j + m; ++i) mean += raw[i];
    EXPECT_NEAR(x[j - 1], mean / (2 * m + 1), 1e-6) << j;
  }
}

// Many realisations of a narrow-band Gaussian process (band 0.8..1.2 rad/s, eps^2 = 0.05): the
// mean of the maxima is ZAVMAX and the mean largest value of a realisation ZLARG for its
// duration. Both formulas are the limits of a vanishing band width; the band's own effect on the
// mean of the maxima, sqrt(1 - eps^2), is 2.5 %, hence the tolerances of 4 %. A narrower band
// would make the maxima of one realisation follow a slow envelope, no longer independent.
TEST(SeriesSpectra, NarrowBandMaximaAndLargestValues) {
  testing::ScopedRuntime r;
  const int32_t parts = 200;
  const double w0 = 1.0, amp = 0.1;
  std::vector<double> w(parts);
  for (int32_t k = 0; k < parts; ++k) w[k] = w0 * (0.8 + 0.4 * k / (parts - 1));
  std::vector<float> f(parts), s(parts);
  double m0 = 0, m2 = 0;
  for (int32_t k = 0; k < parts; ++k) {
    m0 += amp * amp / 2;
    m2 += amp * amp / 2 * w[k] * w[k];
  }
  const double tz = 2 * kPiD * std::sqrt(m0 / m2), dt = tz / 40, duration = 400 * tz;
  const int32_t n = static_cast<int32_t>(duration / dt);
  // The spectrum of the parts as densities on their lines.
  const double dwl = w[1] - w[0];
  for (int32_t k = 0; k < parts; ++k) {
    f[k] = static_cast<float>(w[k]);
    s[k] = static_cast<float>(amp * amp / 2 / dwl);
  }
  s.front() *= 2;
  s.back() *= 2;  // the trapezoid's half end intervals
  const float durations[2] = {static_cast<float>(duration), static_cast<float>(duration)};
  float par[7], mom[5];
  SPEPAR(parts, f.data(), s.data(), 2, durations, par, mom, 0, kLpu);
  ASSERT_NEAR(mom[0], m0, 1e-3 * m0);
  std::mt19937 gen(99);
  std::uniform_real_distribution<double> phase(0, 2 * kPiD);
  std::vector<float> x(n), peaks(n);
  double sum_peaks = 0, sum_largest = 0;
  int64_t npeaks = 0;
  const int32_t realisations = 60;
  for (int32_t rz = 0; rz < realisations; ++rz) {
    std::vector<double> ph(parts);
    for (double& p : ph) p = phase(gen);
    for (int32_t i = 0; i < n; ++i) {
      double v = 0;
      for (int32_t k = 0; k < parts; ++k) v += amp * std::cos(w[k] * i * dt + ph[k]);
      x[i] = static_cast<float>(v);
    }
    int32_t count = 0;
    float top = 0;
    SERPEA(1, x.data(), n, peaks.data(), count, top);
    for (int32_t k = 0; k < count; ++k) sum_peaks += peaks[k];
    npeaks += count;
    sum_largest += top;
  }
  EXPECT_NEAR(sum_peaks / npeaks, par[kSpecZavmax - 1], 0.04 * par[kSpecZavmax - 1]);
  EXPECT_NEAR(sum_largest / realisations, par[kSpecZlarg1 - 1], 0.04 * par[kSpecZlarg1 - 1]);
}

// The filter's low-pass weight, written out here from its definition.
double part_weight(double f, double fc, double fcr) {
  if (fcr / fc < 0.1) {
    const double h = fcr / 2;
    if (f < fc - h) return 1;
    if (f < fc + h) return fcr > 0 ? 1 - (f - fc + h) / fcr : 0;
    return 0;
  }
  const double r = fc / fcr;
  const int k = static_cast<int>(std::floor(0.5 * r * r + 0.5));
  const double sigma = k >= 1 ? fc / std::sqrt(r * r + 1) : fc;
  const double u = f * f / (2 * sigma * sigma);
  if (u >= 86) return 0;
  double sum = 0, fact = 1;
  for (int j = 0; j <= k; ++j) {
    if (j > 0) fact *= j;
    sum += std::pow(u, j) / fact;
  }
  return std::exp(-u) * sum;
}

// The filter of the series as if it went on mirrored at both its ends: the series and its
// mirror image (2 n values, a length of any kind) transformed by FFTW in double, weighted with
// the filter's weight (or its complement) at its own frequencies and transformed back.
std::vector<double> mirrored_filter(const std::vector<double>& x, double dt, double fc, double fcr,
                                    int32_t ipass) {
  const int n = static_cast<int>(x.size()), m = 2 * n;
  std::vector<double> in(x.begin(), x.end());
  in.insert(in.end(), x.rbegin(), x.rend());
  std::vector<std::complex<double>> mid(m / 2 + 1);
  fftw_plan fwd = fftw_plan_dft_r2c_1d(m, in.data(), reinterpret_cast<fftw_complex*>(mid.data()),
                                       FFTW_ESTIMATE);
  fftw_execute(fwd);
  fftw_destroy_plan(fwd);
  for (int k = 0; k <= m / 2; ++k) {
    const double w = part_weight(k / (m * dt), fc, fcr);
    mid[k] *= (ipass == kHighPass ? 1 - w : w) / m;
  }
  fftw_plan inv = fftw_plan_dft_c2r_1d(m, reinterpret_cast<fftw_complex*>(mid.data()), in.data(),
                                       FFTW_ESTIMATE);
  fftw_execute(inv);
  fftw_destroy_plan(inv);
  in.resize(n);
  return in;
}

// A trend of 2 units over the series plus a sine of amplitude 1 and known period, low-passed,
// high-passed and band-passed (high, then low), sharp and smooth, on series of 2^n values (every
// time-domain run's) and of other lengths: at every sample, the first and the last included, the
// filter is that of the series mirrored at its ends. (A series taken round as it is would join
// its end to its start: its first values would be pulled toward its last by about half the
// trend.) The sine's period lies in the band a filter keeps or in the one it takes away, so the
// result also is the sine, the trend or neither: which the mirror's filter tells apart at the
// ends as well as in the middle.
TEST(FrequencyFilter, EndsAreFilteredAsTheMiddleIs) {
  testing::ScopedRuntime r;
  const float dt = 0.5f;
  struct Filter {
    float cutper, cutran;
    int32_t ipass;
  };
  struct Case {
    const char* what;
    float period;               // of the sine [T]
    std::vector<Filter> steps;  // applied in turn
  } cases[] = {
      {"low pass, sharp", 6.0f, {{20.0f, 0.0f, kLowPass}}},
      {"low pass, smooth", 6.0f, {{20.0f, 5.0f, kLowPass}}},
      {"high pass, sharp", 6.0f, {{20.0f, 0.0f, kHighPass}}},
      {"high pass, smooth, a slow sine", 60.0f, {{20.0f, 5.0f, kHighPass}}},
      {"band pass", 12.0f, {{30.0f, 5.0f, kHighPass}, {8.0f, 2.0f, kLowPass}}},
  };
  for (const int32_t n : {512, 1024, 700, 1000, 1500}) {
    const bool power_of_two = (n & (n - 1)) == 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(n) + " values");
      std::vector<double> want(static_cast<std::size_t>(n));
      std::vector<float> x(static_cast<std::size_t>(n));
      for (int32_t i = 0; i < n; ++i) {
        const double t = i * double{dt};
        want[i] = 2.0 * i / n + std::sin(2 * 3.14159265358979 * t / c.period + 0.4);
        x[i] = static_cast<float>(want[i]);
      }
      for (const Filter& f : c.steps) {
        const float fc = 1.0f / f.cutper, fcr = 1.0f / f.cutper - 1.0f / (f.cutper + f.cutran);
        want = mirrored_filter(want, dt, fc, fcr, f.ipass);
        int32_t ierr = 0;
        int32_t nn = 2;
        while (nn < n) nn *= 2;
        HIGLOW(x.data(), n, dt, nn, fc, fcr, f.ipass, {}, kLpu, ierr);
        ASSERT_EQ(ierr, 0);
      }
      // Away from 2^n values the transform is longer than the mirrored series and a sharp cut
      // falls between other frequencies: its slowly fading ripple differs by a little.
      const bool sharp = c.steps.front().cutran == 0.0f;
      const double tolerance = power_of_two ? 1e-5 : sharp ? 0.015 : 1e-4;
      double worst = 0;
      int32_t at = 0;
      for (int32_t i = 0; i < n; ++i)
        if (std::fabs(x[i] - want[i]) > worst) worst = std::fabs(x[i] - want[i]), at = i;
      EXPECT_LT(worst, tolerance) << "at sample " << at << " of " << n;
      EXPECT_NEAR(x.front(), want.front(), tolerance);
      EXPECT_NEAR(x.back(), want.back(), tolerance);
    }
  }
}

// The band a filter can take: four values at least, a cut-off period longer than two time
// steps and shorter than the series; otherwise the reason, with the values in the run's time
// unit.
TEST(FrequencyFilter, BandOutsideTheSeriesIsRefusedWithTheReason) {
  testing::ScopedRuntime r;
  EXPECT_EQ(filter_band_fault(512, 0.5f, 20.0f), "");
  EXPECT_EQ(filter_band_fault(4, 0.5f, 1.5f), "");
  EXPECT_EQ(filter_band_fault(3, 0.5f, 1.2f),
            "The series is too short to filter: 3 values, at least 4 are needed");
  EXPECT_EQ(filter_band_fault(512, 0.5f, 1.0f),
            "Cut-off period 1.000 s is not longer than the shortest period of the series, two "
            "time steps: 1.000 s");
  EXPECT_EQ(filter_band_fault(512, 0.5f, 256.0f),
            "Cut-off period 256.0 s is not shorter than the series, whose duration is 256.0 s");
}

// A constant passes the low pass unchanged and vanishes in the high pass, also when the series
// is extended.
TEST(FrequencyFilter, ConstantThroughLowAndHighPass) {
  testing::ScopedRuntime r;
  for (int32_t ntot : {1000, 2}) {
    const int32_t nn = ntot == 2 ? 2 : 1024;
    for (int32_t ipass : {kLowPass, kHighPass}) {
      std::vector<float> x(ntot, 7.5f);
      int32_t ierr = 0;
      HIGLOW(x.data(), ntot, 0.5f, nn, 0.05f, 0.01f, ipass, {}, kLpu, ierr);
      ASSERT_EQ(ierr, 0);
      for (float v : x) EXPECT_NEAR(v, ipass == kLowPass ? 7.5f : 0.0f, 1e-4) << ntot;
    }
  }
}

}  // namespace
}  // namespace vork
