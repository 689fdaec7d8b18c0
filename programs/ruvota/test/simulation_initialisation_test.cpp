// "Initialize simulation" on one-body fixtures: the series stored on the time series file against
// closed forms and the spectrum they come from (a regular wave on a bin, the barge's JONSWAP sea,
// its periodogram, the seed table), the mean drift against WAVF2A, the wind gusts against their
// weighted spectrum, and the files and scratch storage left after success and failure.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "core/fft.h"
#include "core/geometry.h"
#include "core/wave_number.h"
#include "programs/ruvota/pregenerated_data_file.h"
#include "programs/ruvota/test/initialisation_fixture.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/pregeneration_scratch.h"
#include "programs/ruvota/waves/wind_series.h"

namespace vork {
namespace {

using testing::FixtureChannel;
using testing::InitialisationRun;

constexpr float kG = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

double mean_of(const std::vector<float>& s) {
  double m = 0;
  for (float v : s) m += v;
  return m / static_cast<double>(s.size());
}
double variance_of(const std::vector<float>& s) {
  const double m = mean_of(s);
  double v = 0;
  for (float x : s) v += (x - m) * (x - m);
  return v / static_cast<double>(s.size());
}

// The banner, the elevation at the origin and the particle motion at the body of a regular
// wave on bin 10 of a 256-point grid: a sin(w t + phi) and the linear-theory factors.
TEST(SimulationInitialisation, RegularWaveOnABinIsTheClosedFormSineAndItsKinematics) {
  const int32_t nt = 256;
  const float dt = 0.5f, dw = kTwoPi / (nt * dt);
  InitialisationRun run(nt, dt, 1, 0,
                        {{2, 1, 1, {0}}, {3, 1, 1, {11, 12, 13}}, {2, 2, 1, {0}}});
  const float a = 1.5f, phi = 0.7f, beta = 0.3f;
  run.regular_wave({{a, kTwoPi / (10 * dw), phi, beta}});
  const float x = 7.0f, y = 3.0f, z = -4.0f, depth = 100.0f;
  run.pos22[0] = x;
  run.pos22[1] = y;
  run.pos22[2] = z;
  int32_t ierr = 7;
  run.run(ierr, 2);
  ASSERT_EQ(ierr, 0) << run.print();
  // Every size of these steps is known before the components are drawn: the block division
  // reserves the item's peak to the word.
  EXPECT_EQ(run.peak_used, run.peak_reserved);
  const std::string print = run.print();
  // Each banner line as WRITE_TEXT_LINE writes it: five blanks and the text.
  EXPECT_TRUE(has(print, " \n \n     ===========================\n     ===========================\n"
                         "     == INITIALIZION FOR TIME ==\n     == DOMAIN SIMULATION     ==\n"
                         "     ===========================\n     ===========================\n"))
      << print;
  EXPECT_TRUE(has(run.rt->captured(),
                  "\n     Calculating wave elevation and particle motion for Origo\n"));
  // Both files stay under their temporary names until the pregenerated data file is written.
  EXPECT_TRUE(std::filesystem::exists(run.dir / "tsf-DEMO-A1.ffi.part"));

  const std::vector<float> origin = run.channel(5), el = run.channel(1);
  const std::vector<float> u = run.channel(2), v = run.channel(3), w = run.channel(4);
  ASSERT_EQ(origin.size(), static_cast<std::size_t>(nt));
  const double om = 10.0 * dw;
  const double k = WAVNUM(kPi, static_cast<float>(om), kG, depth, 6);
  const double fa = std::cosh(k * (z + depth)) / std::sinh(k * depth);
  const double fb = std::sinh(k * (z + depth)) / std::sinh(k * depth);
  const double shift = k * (x * std::cos(beta) + y * std::sin(beta));
  for (int32_t j = 0; j < nt; ++j) {
    const double t = j * dt;
    EXPECT_NEAR(origin[j], a * std::sin(om * t + phi), 2e-5) << j;
    const double th = om * t + phi - shift;
    EXPECT_NEAR(el[j], a * std::sin(th), 2e-5) << j;
    EXPECT_NEAR(u[j], om * fa * std::cos(beta) * a * std::sin(th), 2e-5) << j;
    EXPECT_NEAR(v[j], om * fa * std::sin(beta) * a * std::sin(th), 2e-5) << j;
    EXPECT_NEAR(w[j], om * fb * a * std::cos(th), 2e-5) << j;
  }
  // The characteristic period is that of the component; the set stays for the run.
  EXPECT_FLOAT_EQ(run.rsim[kTpchar - 1], kTwoPi / (10 * dw));
  EXPECT_GT(run.ipdms[760 - 1], 0);
  EXPECT_GT(run.ipdms[767 - 1], 0);
}

// The barge's sea, JONSWAP Hs 4 m, Tp 10 s, on 4096 steps of 0.5 s at the origin.
struct BargeSea {
  InitialisationRun run;
  int32_t ierr = 7;
  std::vector<float> eta;
  BargeSea(int32_t seed, int32_t amplitudes)
      : run(4096, 0.5f, 1, 0, {{2, 2, 1, {0}}}, seed) {
    run.sip[kAmplitudeKind - 1] = amplitudes;
    run.irregular_wave(22, {4.0f, 10.0f}, 0.5f);
    run.run(ierr);
    eta = run.channel(1);
  }
};

// The spectrum of the barge's sea on the FFT grid, independently of the pregeneration.
std::vector<float> barge_spectrum(int32_t nt, float dw) {
  std::vector<float> s(nt);
  int32_t nfreq = nt / 2 + 1, ishape = 0, st = 0;
  float step = dw, wmin = 100.0f, wmax = 0.0f, par[10];
  const float p[2] = {4.0f, 10.0f};
  WAMSPC(22, nfreq, p, 1, ishape, kG, s.data(), step, wmin, wmax, par, 6, st);
  s.resize(static_cast<std::size_t>(nfreq));
  return s;
}

TEST(SimulationInitialisation, BargeSeaHasTheSpectrumVarianceAndHs) {
  BargeSea sea(12345, 1);
  ASSERT_EQ(sea.ierr, 0) << sea.run.print();
  ASSERT_EQ(sea.eta.size(), 4096u);
  const float dw = kTwoPi / (4096 * 0.5f);
  double m0 = 0;
  for (float s : barge_spectrum(4096, dw)) m0 += static_cast<double>(s) * dw;
  // Deterministic amplitudes: 4 sqrt(m0) of the series is that of the spectrum to rounding.
  EXPECT_NEAR(mean_of(sea.eta), 0.0, 1e-5);
  EXPECT_NEAR(4.0 * std::sqrt(variance_of(sea.eta)), 4.0 * std::sqrt(m0), 2e-4 * std::sqrt(m0));
  EXPECT_NEAR(4.0 * std::sqrt(m0), 4.0, 0.04);  // Hs within the spectrum's truncation
  // The peak period estimate and the characteristic period near the 10 s peak.
  EXPECT_TRUE(has(sea.run.print(), "Approximate peak period of wave spectrum 1 : "));
  EXPECT_NEAR(sea.run.rsim[kTpchar - 1] * 1.408f, 10.0f, 0.3f);
  EXPECT_EQ(sea.run.peak_used, sea.run.peak_reserved);
}

// Stochastic amplitudes: each line's power is the spectrum times a chi-square variable of two
// degrees of freedom over 2, so bands of 32 lines average to within the chi-square band of 64
// degrees of freedom (here at 0.999 two-sided: 0.53 to 1.62), and Hs within the bound of the
// whole sea's lines.
TEST(SimulationInitialisation, PeriodogramOfStochasticSeaLiesInTheConfidenceBand) {
  BargeSea sea(2024, 2);
  ASSERT_EQ(sea.ierr, 0) << sea.run.print();
  const int32_t nt = 4096;
  const float dw = kTwoPi / (nt * 0.5f);
  // The spectrum's first kept frequency lies in the sea's first bin.
  const std::vector<float> kept = barge_spectrum(nt, dw);
  const int32_t ifo1 = sea.run.sip[kIfo1 - 1];
  std::vector<float> spec(nt / 2 + 1, 0.0f);
  for (std::size_t i = 0; i < kept.size() && ifo1 + i < spec.size(); ++i) spec[ifo1 + i] = kept[i];
  std::vector<float> x(sea.eta);
  x.resize(nt + 2);
  const int32_t nn[1] = {nt};
  int32_t st = 0;
  FOUR2(x.data(), nn, 1, -1, 0, 6, st);
  ASSERT_EQ(st, 0);
  // |X_m|^2 = N a_m^2 / 4 with a_m^2 = 2 S dw: the line's spectral estimate is 2 |X_m|^2 / (N dw).
  double smax = 0;
  for (float s : spec) smax = std::max<double>(smax, s);
  int32_t bands = 0;
  double total = 0, expected = 0;
  for (int32_t m0 = 1; m0 + 32 <= nt / 2; m0 += 32) {
    double est = 0, ref = 0;
    for (int32_t m = m0; m < m0 + 32; ++m) {
      est += 2.0 * (x[2 * m] * x[2 * m] + x[2 * m + 1] * x[2 * m + 1]) / (nt * dw);
      ref += spec[m];
    }
    total += est;
    expected += ref;
    if (ref / 32 < 0.05 * smax) continue;  // the band carries the sea
    ++bands;
    EXPECT_GT(est / ref, 0.53) << m0;
    EXPECT_LT(est / ref, 1.62) << m0;
  }
  EXPECT_GE(bands, 4);
  EXPECT_NEAR(std::sqrt(total / expected), 1.0, 0.1);
}

// The seed table: the same seed gives a byte-identical time series file, another a different
// sea of the same statistics.
TEST(SimulationInitialisation, SeedDecidesTheSeaAndTheFileByteForByte) {
  struct Case {
    int32_t seed;
    bool same_as_first;
  } cases[] = {{31415, true}, {31415, true}, {27, false}, {1, false}};
  std::string first_file;
  double first_var = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    BargeSea sea(c.seed, 2);
    ASSERT_EQ(sea.ierr, 0);
    fio::flush_all();
    const std::string file = testing::read_file(sea.run.dir / "tsf-DEMO-A1.ffi.part");
    const double var = variance_of(sea.eta);
    if (first_file.empty()) {
      first_file = file;
      first_var = var;
      continue;
    }
    EXPECT_EQ(file == first_file, c.same_as_first);
    EXPECT_NEAR(std::sqrt(var / first_var), 1.0, 0.15);
  }
}

// The drift series of the wind sea in the initial heading by drift method m1 (2 Newman, 3 the
// drift table as a diagonal QTF table), with the drift table: directions 0 and 1 rad, ten
// frequencies 0.2 .. 2.0 rad/s; surge 1000 (1 + w), sway -300 w, yaw 50 (all per squared
// amplitude), the same in both directions.
struct DriftRun {
  InitialisationRun run;
  int32_t ierr = 7;
  explicit DriftRun(int32_t m1) : run(1024, 0.5f, 1, 0, {{17, 1, 1, {1, 2, 6}, m1, 2}}) {
    run.irregular_wave(22, {4.0f, 10.0f}, 0.5f);
    constexpr int32_t nd = 2, nfq = 10;
    // The reader's block: the frequencies, then the directions, then the tables.
    float* a38 = InitialisationRun::reals(run.def(kWadr, nd + nfq + 6 * nd * nfq));
    for (int32_t o = 0; o < nfq; ++o) a38[o] = 0.2f + 0.2f * o;
    a38[nfq] = 0.0f;
    a38[nfq + 1] = 1.0f;
    int32_t* k = run.key20;
    k[kDriftForceDirs - 1] = nd;
    k[kDriftForceFreqs - 1] = nfq;
    k[kDriftForceStart - 1] = 1;
    for (int32_t d = 0; d < 6; ++d) {
      const int32_t start = nd + nfq + 1 + d * nd * nfq;
      k[kDriftForceStart + d] = start;
      for (int32_t o = 0; o < nfq; ++o) {
        const float w = a38[o];
        const float c = d == 0 ? 1000.0f * (1 + w) : d == 1 ? -300.0f * w : d == 5 ? 50.0f : 0.0f;
        for (int32_t i = 0; i < nd; ++i) a38[start - 1 + nd * o + i] = c;
      }
      run.status21[kDriftForceStatus + d] = d == 0 || d == 1 || d == 5 ? 1 : 0;
    }
    for (int32_t i = 0; i < 6; ++i) run.a677[12 + i] = 0.01f;
    run.run(ierr);
  }
};

// The Newman drift series' mean is the mean drift WAVF2A gives for the same components into
// array 677; the drift table turned into a QTF table gives the same mean.
TEST(SimulationInitialisation, DriftMeanIsTheMeanDriftOfTheComponents) {
  const int32_t dof[3] = {1, 2, 6};
  double newman[3], f[3];
  {
    DriftRun run(2);
    ASSERT_EQ(run.ierr, 0) << run.run.print();
    EXPECT_TRUE(has(run.run.print(),
                    "AVERAGE WAVE DRIFT FORCE IN INITIAL POSITION FOR BODY NUMBER =     1"));
    for (int32_t c = 0; c < 3; ++c) {
      newman[c] = mean_of(run.run.channel(c + 1));
      f[c] = run.run.a677[dof[c] - 1];
    }
  }
  DriftRun qtf(3);
  ASSERT_EQ(qtf.ierr, 0) << qtf.run.print();
  for (int32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(dof[c]);
    EXPECT_GT(std::fabs(f[c]), 1.0);
    EXPECT_NEAR(newman[c], f[c], 0.02 * std::fabs(f[c]));
    EXPECT_NEAR(mean_of(qtf.run.channel(c + 1)), newman[c], 0.02 * std::fabs(f[c]));
  }
}

// A drift table of ten frequencies 0.2 .. 2.0 rad/s and nine directions 0 .. 2 pi, surge only:
// 1000 (2 + cos dir) (1 + w) per squared amplitude, so that the heading matters.
constexpr int32_t kQnd = 9, kQnf = 10;
int32_t directional_drift_table(float* a38) {
  for (int32_t o = 0; o < kQnf; ++o) a38[o] = 0.2f + 0.2f * o;
  for (int32_t i = 0; i < kQnd; ++i) a38[kQnf + i] = 0.25f * kPi * i;
  const int32_t start = kQnd + kQnf + 1;
  for (int32_t o = 0; o < kQnf; ++o)
    for (int32_t i = 0; i < kQnd; ++i)
      a38[start - 1 + kQnd * o + i] = 1000.0f * (2.0f + std::cos(a38[kQnf + i])) * (1.0f + a38[o]);
  return start;
}

// QTF forces from the QTF diagonal (method 1) in a listed heading: the drift table turned into
// the body's QTF table gives, in the QTF list's heading, the mean of the Newman drift series of
// a body lying in that heading; the drift-damping list's heading plays no part.
TEST(SimulationInitialisation, QtfDiagonalForceIsTakenInTheQtfListsHeading) {
  const float heading = 0.8f, wave = 1.5f;
  constexpr int32_t words = kQnd + kQnf + 6 * kQnd * kQnf;
  double newman = 0;
  {
    InitialisationRun run(1024, 0.5f, 1, 0, {{17, 1, 1, {1}, 2, 2}});
    run.irregular_wave(22, {4.0f, 10.0f}, wave);
    run.pos22[5] = heading;
    float* a38 = InitialisationRun::reals(run.def(kWadr, words));
    run.key20[kDriftForceDirs - 1] = kQnd;
    run.key20[kDriftForceFreqs - 1] = kQnf;
    run.key20[kDriftForceStart - 1] = 1;
    run.key20[kDriftForceStart] = directional_drift_table(a38);
    run.status21[kDriftForceStatus] = 1;
    run.a677[12] = 0.01f;
    int32_t ierr = 7;
    run.run(ierr);
    ASSERT_EQ(ierr, 0) << run.print();
    newman = mean_of(run.channel(1));
  }
  InitialisationRun run(1024, 0.5f, 1, 0, {{18, 1, 1, {1, 1}, 1, 2}});
  run.irregular_wave(22, {4.0f, 10.0f}, wave);
  std::vector<float> drift(words, 0.0f), q(12 * kQnd * kQnf + kQnd + kQnf, 0.0f);
  int32_t startd[6] = {directional_drift_table(drift.data()), 1, 1, 1, 1, 1};
  int32_t swd[6] = {1, 0, 0, 0, 0, 0}, startq[6], swq[6];
  int32_t ndd = kQnd, nfd = kQnf, ndq = 0, pdq = 0, nfq = 0, pfq = 0;
  CONVERT_DRIFT_QTF_TABLE(2, ndd, nfd, startd, swd, drift.data(), ndq, pdq, nfq, pfq, startq, swq,
                          q.data());
  float* a87 = InitialisationRun::reals(run.def(kRqtf, static_cast<int32_t>(q.size())));
  std::copy(q.begin(), q.end(), a87);
  const int32_t header[5] = {nfq, pfq, ndq, pdq, 1};
  std::copy(header, header + 5, run.key20 + (kQtfFreqs - 1));
  // The body's QTF block starts at the array's first word, as the reader stores it for body 1;
  // the table starts are counted from there.
  run.key20[kQtfStart - 1] = 1;
  for (int32_t i = 0; i < 6; ++i) {
    run.key20[kQtfStart + i] = startq[i];
    run.status21[kQtfStatus + i] = swq[i];
  }
  // List 4 (QTF forces) holds the heading, list 5 (drift damping) another one.
  int32_t* counts = run.ws() + run.ipdms[kHeadingWindowCountArray - 1] - 1;
  float* lists = InitialisationRun::reals(run.ws() + run.ipdms[kHeadingWindowListArray - 1] - 1);
  counts[3] = counts[4] = 1;
  lists[3 * 4] = heading;
  lists[4 * 4] = 0.0f;
  int32_t ierr = 7;
  run.run(ierr);
  ASSERT_EQ(ierr, 0) << run.print();
  EXPECT_GT(std::fabs(newman), 100.0);
  EXPECT_NEAR(mean_of(run.channel(2)), newman, 0.01 * std::fabs(newman));
}

// The first-order force of a unit transfer function in surge is the elevation at the body's
// point; per direction, the channels of the body's own heading stay as created (zeros) and the
// listed heading's channel holds the series.
TEST(SimulationInitialisation, FirstOrderForcePerListedHeading) {
  const int32_t nt = 256;
  const float dt = 0.5f, dw = kTwoPi / (nt * dt);
  InitialisationRun run(nt, dt, 1, 0, {{12, 1, 1, {1, 1}, 1, 2}});
  const float a = 2.0f, phi = 0.4f, beta = 0.3f, x = 5.0f;
  run.regular_wave({{a, kTwoPi / (12 * dw), phi, beta}});
  run.pos22[0] = x;
  constexpr int32_t nd = 2, nfq = 20;
  float* a32 = InitialisationRun::reals(run.def(kF1tr, nfq + nd + 6 * 2 * nd * nfq));
  for (int32_t o = 0; o < nfq; ++o) a32[o] = 0.1f * (o + 1);
  a32[nfq] = 0.0f;
  a32[nfq + 1] = 0.5f;  // table directions less than a quarter turn apart
  int32_t* k = run.key20;
  k[kWaveForceDirs - 1] = nd;
  k[kWaveForceFreqs - 1] = nfq;
  k[kWaveForceStart - 1] = 1;
  for (int32_t d = 0; d < 6; ++d) k[kWaveForceStart + d] = nfq + nd + 1 + d * 2 * nd * nfq;
  for (int32_t i = 0; i < nd * nfq; ++i) a32[nfq + nd + 2 * i] = 1.0f;  // surge: H = 1
  run.ws()[run.ipdms[kHeadingWindowCountArray - 1] - 1] = 1;            // list 1: one heading
  InitialisationRun::reals(run.ws() + run.ipdms[kHeadingWindowListArray - 1] - 1)[0] = 0.1f;
  int32_t ierr = 7;
  run.run(ierr);
  ASSERT_EQ(ierr, 0) << run.print();
  EXPECT_EQ(run.peak_used, run.peak_reserved);
  EXPECT_EQ(run.channel(1), std::vector<float>(nt, 0.0f));
  const std::vector<float> f = run.channel(2);
  ASSERT_EQ(f.size(), static_cast<std::size_t>(nt));
  const double om = 12.0 * dw, kw = WAVNUM(kPi, static_cast<float>(om), kG, 100.0f, 6);
  for (int32_t j = 0; j < nt; ++j)
    EXPECT_NEAR(f[j], a * std::sin(om * j * dt + phi - kw * x * std::cos(beta)), 1e-4) << j;
}

// A distributed element of 0 strips is computed at its end 1 (turned and moved with the body):
// its particle motion channels, then its elevation channel.
TEST(SimulationInitialisation, DistributedElementWithoutStripsAtItsFirstEnd) {
  const int32_t nt = 256;
  const float dt = 0.5f, dw = kTwoPi / (nt * dt);
  InitialisationRun run(nt, dt, 1, 0, {{4, 1, 1, {11, 12, 13, 0}}});
  const float a = 1.0f, phi = 0.0f, beta = 0.0f;
  run.regular_wave({{a, kTwoPi / (8 * dw), phi, beta}});
  run.pos22[0] = 10.0f;
  run.pos22[5] = 0.5f * kPi;  // heading 90 degrees: body x is global y
  int32_t* el = run.def(kKdhf, 8);
  el[5] = 1;  // kind 1: three motion components
  el[6] = 1;  // z of the strip point
  float* geo = InitialisationRun::reals(run.def(kRdhf, 20));
  geo[kElEnd1 - 1] = 4.0f;  // end 1 in body axes (4, 0, -2)
  geo[kElEnd1 + 1] = -2.0f;
  geo[kElEnd2 - 1] = 4.0f;  // end 2 (4, 0, -10)
  geo[kElEnd2 + 1] = -10.0f;
  run.key20[kDistElementCount - 1] = 1;
  run.key20[kDistIntStart - 1] = 1;
  run.key20[kDistRealStart - 1] = 1;
  int32_t ierr = 7;
  run.run(ierr);
  ASSERT_EQ(ierr, 0) << run.print();
  EXPECT_EQ(run.peak_used, run.peak_reserved);
  // End 1 in global axes: (10, 4, -2), where the wave along x has the phase of x = 10.
  const double om = 8.0 * dw, k = WAVNUM(kPi, static_cast<float>(om), kG, 100.0f, 6);
  const double fa = std::cosh(k * (-2.0 + 100.0)) / std::sinh(k * 100.0);
  const std::vector<float> u = run.channel(1), v = run.channel(2), eta = run.channel(4);
  ASSERT_EQ(eta.size(), static_cast<std::size_t>(nt));
  for (int32_t j = 0; j < nt; ++j) {
    const double th = om * j * dt + phi - k * 10.0;
    EXPECT_NEAR(eta[j], a * std::sin(th), 2e-5) << j;
    EXPECT_NEAR(u[j], om * fa * a * std::sin(th), 2e-5) << j;
    EXPECT_NEAR(v[j], 0.0, 2e-5) << j;
  }
}

// The gusts stored for a body under a Harris spectrum with Uref 10 m/s at 10 m (no shear) have
// the variance of the weighted spectrum over the lines, about the mean wind.
TEST(SimulationInitialisation, WindChannelsHaveTheMeanAndTheWeightedGustVariance) {
  const int32_t nt = 2048;
  const float dt = 0.5f;
  InitialisationRun run(nt, dt, 0, 1, {{1, 1, 1, {1, 2}, 0, 2}, {13, 1, 0, {}, 2, 0}});
  run.ikey[kIwista - 1] = 1;
  int32_t* a69 = run.def(kIwinpa, kWindConditionWords);
  a69[4] = 2;
  float* rec = InitialisationRun::reals(run.def(kRwinpa, 7));
  const float wind[7] = {0.3f, 10.0f, 0.0f, 10.0f, 1800.0f, 0.002f, 0.025f};
  std::copy(wind, wind + 7, rec);
  float* a34 = InitialisationRun::reals(run.def(kWico, 2));
  a34[0] = 400.0f;
  a34[1] = 20.0f;
  run.key20[kWindStart - 1] = 1;
  int32_t ierr = 7;
  run.run(ierr);
  ASSERT_EQ(ierr, 0) << run.print();
  EXPECT_EQ(run.peak_used, run.peak_reserved);
  const float dw = kTwoPi / (nt * dt);
  std::vector<float> s(660), w(660), sv(660);
  WINDSP(2, 10.0f, 20.0f, rec, 0, 660, dw, s.data(), 6, ierr);
  WIND_ADMITTANCE(10.0f, 400.0f, 0, 660, dw, w.data(), 6, ierr);
  LATERAL_WIND_SPECTRUM(10.0f, 20.0f, 0.002f, 17.0f, 0, 660, dw, sv.data());
  double var_u = 0, var_v = 0;
  for (int m = 0; m < 660; ++m) {
    var_u += s[m] * w[m] * w[m] * dw;
    var_v += sv[m] * w[m] * w[m] * dw;
  }
  const std::vector<float> u = run.channel(1), v = run.channel(2);
  ASSERT_EQ(u.size(), static_cast<std::size_t>(nt));
  EXPECT_NEAR(mean_of(u), 10.0, 1e-4);
  EXPECT_NEAR(variance_of(u), var_u, 1e-4 * var_u);
  EXPECT_NEAR(mean_of(v), 0.0, 1e-5);
  EXPECT_NEAR(variance_of(v), var_v, 1e-4 * var_v);
  // The wind work array is released and every word it used is zero again.
  const int32_t free_word = first_free_word(run.ws());
  for (int32_t p = free_word; p < free_word + 2 * nt + nt / 2 + 2; ++p)
    ASSERT_EQ(run.ws()[p - 1], 0) << p;
}

// Wave method 0 and no wind: the banner and the two files, every block array zero.
TEST(SimulationInitialisation, NoWavesGiveZeroArrays) {
  InitialisationRun run(64, 1.0f, 0, 0, {{2, 2, 1, {0}}});
  int32_t ierr = 7;
  run.run(ierr);
  ASSERT_EQ(ierr, 0) << run.print();
  EXPECT_EQ(run.channel(1), std::vector<float>(64, 0.0f));
  EXPECT_EQ(run.ipdms[760 - 1], 0);
}

// Failures: a work space without room for one block fails at 750 after the pregenerated data
// file was opened and before the time series file exists; a pregenerated QTF force under a
// per-step method is refused before anything is opened; a regular period beyond the Nyquist
// period fails in PREWAV. The item's temporaries are removed and the files of an earlier run
// under the same names stay as they were.
TEST(SimulationInitialisation, FailuresLeaveTheEarlierPairUntouched) {
  struct Case {
    const char* what;
    int32_t metwav;
    int32_t label;
  } cases[] = {{"block of zeros", 1, 750}, {"QTF force", 3, 150}, {"Nyquist", 1, 750}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitialisationRun run(256, 0.5f, c.metwav, 0, {{2, 2, 1, {0}}, {18, 1, 1, {1}}});
    testing::write_file(run.dir / "pre-DEMO-A1.qob", "earlier pre");
    testing::write_file(run.dir / "tsf-DEMO-A1.ffi", "earlier tsf");
    run.regular_wave({{1.0f, std::string(c.what) == "Nyquist" ? 0.9f : 10.0f, 0.0f, 0.0f}});
    if (c.label == 750) {
      // Nothing is left above the arrays: the block of zeros cannot be had.
      if (std::string(c.what) == "block of zeros") run.cip[kBlockSteps - 1] = 1 << 22;
    }
    int32_t ierr = 0;
    run.run(ierr);
    EXPECT_EQ(ierr, -1);
    const std::string print = run.print();
    EXPECT_TRUE(has(print, " *** ERROR RETURN FROM ROUTINE - SIMINI")) << print;
    abandon_initialisation_files();
    EXPECT_EQ(testing::read_file(run.dir / "pre-DEMO-A1.qob"), "earlier pre");
    EXPECT_EQ(testing::read_file(run.dir / "tsf-DEMO-A1.ffi"), "earlier tsf");
    EXPECT_FALSE(std::filesystem::exists(run.dir / "tsf-DEMO-A1.ffi.part"));
    EXPECT_FALSE(std::filesystem::exists(run.dir / "pre-DEMO-A1.qob.part"));
    if (std::string(c.what) == "QTF force") {
      EXPECT_TRUE(has(print, "QTF forces of body BARGE"));
    }
    if (std::string(c.what) == "Nyquist") {
      EXPECT_TRUE(has(print, "Nyquist period"));
    }
  }
}

// A full disk while the pregenerated data file is written: WRIPRE fails, the temporaries go and
// the earlier pair stays; on success both take their names.
TEST(SimulationInitialisation, BothFilesTakeTheirNamesOnlyAfterThePregeneratedDataFile) {
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full);
    InitialisationRun run(256, 0.5f, 1, 0, {{2, 2, 1, {0}}});
    run.regular_wave({{1.0f, 10.0f, 0.0f, 0.0f}});
    testing::write_file(run.dir / "pre-DEMO-A1.qob", "earlier pre");
    testing::write_file(run.dir / "tsf-DEMO-A1.ffi", "earlier tsf");
    int32_t ierr = 0;
    run.run(ierr);
    ASSERT_EQ(ierr, 0) << run.print();
    fio::flush_all();
    {
      const testing::FileSizeLimit limit(full ? 2 * 512 : 1ull << 30);
      WRIPRE(run.ws(), run.lpu, ierr);
    }
    if (ierr == 0) commit_initialisation_files(run.lpu, ierr);
    if (ierr != 0) abandon_initialisation_files();
    EXPECT_EQ(ierr, full ? -1 : 0);
    EXPECT_FALSE(std::filesystem::exists(run.dir / "tsf-DEMO-A1.ffi.part"));
    EXPECT_FALSE(std::filesystem::exists(run.dir / "pre-DEMO-A1.qob.part"));
    EXPECT_EQ(testing::read_file(run.dir / "pre-DEMO-A1.qob") == "earlier pre", full);
    EXPECT_EQ(testing::read_file(run.dir / "tsf-DEMO-A1.ffi") == "earlier tsf", full);
    if (full) continue;
    // The demo's reader finds the elevation through the pregenerated data file: a regular wave
    // of amplitude 1 over whole periods has the standard deviation 1 / sqrt(2).
    fio::close_all();
    const std::string command = std::string(VORK_TSF_CHANNEL_STATS) + " pre-DEMO-A1.qob > stats.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string stats = testing::read_file(run.dir / "stats.txt");
    EXPECT_TRUE(has(stats, "wave elevation channel    1 (origin 0):     256 values, mean "
                           "    0.0000, std    0.7071, 4 std    2.8284\n"))
        << stats;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The scratch guard: arrays it allocates and arrays a callee allocated above them and kept are
// released together; exactly the words they used are zeroed, the free word after them is not
// touched; a guard that allocated nothing zeroes nothing (what a callee kept is not scratch).
TEST(ScratchArrays, ReleasesAndZeroesExactlyTheWordsUsed) {
  testing::ScopedRuntime r;
  WorkspaceBlock block(20000);
  int32_t* ws = block.data();
  int32_t ierr = 0;
  DMSOPN(ws, 20000, 1000, 1, 6, ierr);
  ASSERT_EQ(ierr, 0);
  const int32_t start = first_free_word(ws);
  {
    ScratchArrays s(ws);
    float* a = s.reals(751, 100, ierr);
    ASSERT_NE(a, nullptr);
    for (int32_t i = 0; i < 100; ++i) a[i] = 1.0f;
    int32_t p = 0;
    DEFAL1(ws, 752, 50, 1, p, 752, ierr);  // a callee's array, not released by it
    std::fill(ws + (p - 1), ws + (p - 1) + 50, 7);
    const int32_t top = first_free_word(ws);
    ws[top - 1] = 4242;  // the free word after the used storage
    s.release();
    EXPECT_EQ(first_free_word(ws), start);
    for (int32_t w = start; w < top; ++w) ASSERT_EQ(ws[w - 1], 0) << w;
    EXPECT_EQ(ws[top - 1], 4242);
    ws[top - 1] = 0;
  }
  int32_t p = 0;
  DEFAL1(ws, 753, 10, 1, p, 753, ierr);
  std::fill(ws + (p - 1), ws + (p - 1) + 10, 5);
  { ScratchArrays nothing(ws); }
  EXPECT_EQ(ws[p - 1], 5);
  EXPECT_GT(DMS_INQUIRE(ws, 753, kInquirePointer), 0);
}

}  // namespace
}  // namespace vork
