// First-order and drift series of a body from its coefficient tables, and the small helpers of
// the pregeneration: closed forms for waves on FFT bins, the mean drift of the environment model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "environment/wave_drift.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/wave_number.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/waves/pregeneration_helpers.h"
#include "programs/ruvota/waves/wave_components.h"
#include "programs/ruvota/waves/wave_force_series.h"
#include "programs/ruvota/waves/wave_qtf_series.h"
#include "programs/ruvota/waves/wave_ringing.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr float kG = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class WaveForceSeriesTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  int32_t ierr = 7;
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

// A regular sea of components on FFT bins, as WAVFCH lays it out (direction fastest).
struct RegularSea {
  int32_t nt;
  float dt, dw;
  std::vector<float> a760 = std::vector<float>(6), a761 = std::vector<float>(12),
                     a763 = std::vector<float>(2 * 4 * 600), a765 = std::vector<float>(8),
                     a767 = std::vector<float>(6);
  std::vector<int32_t> isim = std::vector<int32_t>(30);
  std::vector<float> rsim = std::vector<float>(20);
  int32_t ndir1 = 0;
  RegularSea(int32_t nt_, float dt_, std::vector<int32_t> bins, std::vector<float> amp,
             std::vector<float> pha, std::vector<float> dir, int32_t& ierr)
      : nt(nt_), dt(dt_), dw(2.0f * kPi / (nt_ * dt_)) {
    isim[1] = 1;
    isim[15] = nt;
    rsim[0] = dt;
    std::vector<float> per;
    for (int32_t b : bins) per.push_back(2.0f * kPi / (b * dw));
    std::vector<int32_t> iscr(bins.size());
    SeaComponentSet set{a760.data(), a761.data(), nullptr, a763.data(),
                        nullptr,     a765.data(), nullptr, a767.data()};
    WAVFCH(static_cast<int32_t>(bins.size()), amp.data(), per.data(), pha.data(), dir.data(),
           iscr.data(), isim.data(), rsim.data(), ndir1, set, kOut, ierr);
  }
  float frec[2] = {};
  BodySeaComponents sea() {
    frec[0] = a760[0];
    frec[1] = a760[1];
    return {isim[16], isim[18], ndir1, a761.data(), a763.data(), frec};
  }
};

TEST_F(WaveForceSeriesTest, FirstOrderForceIsTheTransferFunctionTimesTheWave) {
  RegularSea rs(128, 1.0f, {9}, {2.0f}, {0.4f}, {0.6f}, ierr);
  ASSERT_EQ(ierr, 0);
  BodySeaComponents wind = rs.sea();
  BodySeaComponents swell;
  const std::vector<float> before(rs.a763.begin(), rs.a763.begin() + 2);
  // Tables over relative directions 0 .. 1 rad and three frequencies; table 2 is (1.5, -0.5)
  // everywhere, table 1 twice that.
  const float tdirs[3] = {0.0f, 0.5f, 1.0f}, tfreq[3] = {0.1f, 0.5f, 1.0f};
  std::vector<float> work(36);
  for (int k = 0; k < 9; ++k) {
    work[2 * k] = 3.0f, work[2 * k + 1] = -1.0f;
    work[18 + 2 * k] = 1.5f, work[18 + 2 * k + 1] = -0.5f;
  }
  const int32_t starts[7] = {1, 19, 19, 19, 19, 19, 19};
  BodyCoefficientTables trf{3, 3, starts, tdirs, tfreq, work.data()};
  const BodyPlacement body{kG, 50.0f, 12.0f, -4.0f, 0.2f};
  const int32_t nf = 65;
  std::vector<float> out(2 * nf * 3), scratch(2 * nf);
  const int32_t codes[3] = {22, 8, 31};
  WAVF1(128, body, nf, wind, swell, {3, codes, out.data()}, trf, scratch.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  const double w = 9.0 * rs.dw;
  const double k = WAVNUM(kPi, static_cast<float>(w), kG, 50.0f, kOut);
  const double shift = k * (12.0 * std::cos(0.6) - 4.0 * std::sin(0.6));
  const std::complex<double> h(1.5, -0.5);
  for (int32_t j = 0; j < 128; ++j) {
    // 2 sin(wt + 0.4 - k d) through H: Re(H * 2 (-i) exp(i th)).
    const double th = w * j + 0.4 - shift;
    const double expect = (h * std::complex<double>(0.0, -2.0) * std::polar(1.0, th)).real();
    EXPECT_NEAR(out[j], expect, 3e-5) << j;
    EXPECT_EQ(out[2 * nf + j], 0.0f);
    EXPECT_NEAR(out[4 * nf + j], 2.0 * expect, 6e-5) << j;
  }
  // The caller's sea comes back (directions modulo a turn, amplitudes to rounding).
  EXPECT_NEAR(rs.a761[0], 0.6f, 1e-6);
  EXPECT_NEAR(rs.a763[0], before[0], 1e-5);
  EXPECT_NEAR(rs.a763[1], before[1], 1e-5);
}

TEST_F(WaveForceSeriesTest, CombinationCodesOfTheCoefficientTables) {
  const float frec[2] = {0.5f, 0.5f};  // frequencies 0.5, 1.0, 1.5
  const float wd[1] = {0.005f};
  const float amp[6] = {1, 0, 0, 2, 3, 4};
  const float td[1] = {0.0f}, tf[2] = {0.5f, 1.0f};
  const float rt[2] = {-4.0f, -9.0f};
  float out[6];
  // Codes 5 and 7 hold the last coefficient above the table; code 7 gives i sqrt(-D).
  UNDIRC(5, 1, wd, 3, frec, amp, 1, td, 2, tf, nullptr, rt, out, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(out[0], -4.0f);
  EXPECT_FLOAT_EQ(out[2], -36.0f);
  EXPECT_FLOAT_EQ(out[4], -9.0f * 25.0f);
  EXPECT_EQ(out[5], 0.0f);
  UNDIRC(7, 1, wd, 3, frec, amp, 1, td, 2, tf, nullptr, rt, out, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(out[0], 0.0f, 1e-6);
  EXPECT_NEAR(out[1], 2.0f, 1e-6);                        // i 2 * 1
  EXPECT_NEAR(out[4], -3.0f * 4.0f, 1e-5);  // D(1.5) held at -9: i 3 (3 + 4i)
  EXPECT_NEAR(out[5], 3.0f * 3.0f, 1e-5);
  const float far[1] = {0.02f};
  UNDIRC(3, 1, far, 3, frec, amp, 1, td, 2, tf, amp, nullptr, out, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "COEFFICENTS ARE GIVEN FOR DIRECTION"));
  UNDIRC(8, 1, wd, 3, frec, amp, 1, td, 2, tf, nullptr, rt, out, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "COMPUTATION CODE OUT OF RANGE, ICODE ="));
}

// Wave directions in different intervals of the direction table: each direction interpolates in
// its own interval, also when the one before it lay in a higher interval, at every frequency.
TEST_F(WaveForceSeriesTest, DirectionsInDifferentTableIntervals) {
  const float frec[2] = {0.5f, 0.5f};  // frequencies 0.5, 1.0, 1.5
  const float wd[2] = {0.8f, 0.2f};
  const float amp[12] = {1, 0, 1, 0, 0, 1, 2, 0, 1, 1, 0, -1};
  const float td[3] = {0.0f, 0.5f, 1.0f}, tf[2] = {0.5f, 1.5f};
  // Real coefficients 1, 3, 2 at the three table directions, the same at both frequencies.
  const float ct[12] = {1, 0, 3, 0, 2, 0, 1, 0, 3, 0, 2, 0};
  float out[6];
  UNDIRC(3, 2, wd, 3, frec, amp, 3, td, 2, tf, ct, nullptr, out, kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  const float h08 = 3.0f + (0.8f - 0.5f) / 0.5f * (2.0f - 3.0f);  // 2.4
  const float h02 = 1.0f + 0.2f / 0.5f * (3.0f - 1.0f);           // 1.8
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(out[2 * i], h08 * amp[4 * i] + h02 * amp[4 * i + 2], 1e-5) << i;
    EXPECT_NEAR(out[2 * i + 1], h08 * amp[4 * i + 1] + h02 * amp[4 * i + 3], 1e-5) << i;
  }
}

// Codes 3, 5 and 7 over a sea of many frequencies (below, inside and above the table) and
// directions in several table intervals, out of order, against LINTC2 and LINT2 called for
// every component as the combination is defined: the same bits.
TEST_F(WaveForceSeriesTest, CombinationsMatchTheInterpolationOfEveryComponent) {
  constexpr int32_t kNw = 40, kNd = 4, kTd = 5, kTf = 7;
  const float frec[2] = {0.05f, 0.12f};  // 0.12 to 2.07 rad/s
  const float wd[kNd] = {1.9f, 0.1f, 1.2f, 0.7f};
  const float td[kTd] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
  const float tf[kTf] = {0.2f, 0.4f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f};
  std::vector<float> amp(2 * kNw * kNd), ct(2 * kTd * kTf), rt(kTd * kTf);
  for (size_t k = 0; k < amp.size(); ++k) amp[k] = std::sin(0.37f * k + 0.2f);
  for (size_t k = 0; k < ct.size(); ++k) ct[k] = 1.5f * std::cos(0.61f * k) + 0.2f;
  for (size_t k = 0; k < rt.size(); ++k) rt[k] = std::sin(0.83f * k) - 0.3f;  // both signs
  using cd = std::complex<double>;
  auto at = [&](int32_t k) { return cd(amp[2 * k], amp[2 * k + 1]); };
  for (const int32_t code : {3, 5, 7}) {
    SCOPED_TRACE("code " + std::to_string(code));
    std::vector<float> out(2 * kNw, -1.0f), expect(2 * kNw, -1.0f);
    UNDIRC(code, kNd, wd, kNw, frec, amp.data(), kTd, td, kTf, tf, ct.data(), rt.data(),
           out.data(), kOut, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    int32_t k2 = -1, st = 0;
    for (int32_t i = 0; i < kNw; ++i) {
      const float w = frec[1] + static_cast<float>(i) * frec[0];
      cd res = 0.0;
      double acc = 0.0;
      for (int32_t j = 0; j < kNd; ++j) {
        float val[2], s1[2], s2[2], d = 0.0f, ds1 = 0.0f, ds2 = 0.0f;
        if (code == 3) {
          int32_t k1 = -1;
          LINTC2(td, tf, ct.data(), kTd, kTd, kTf, 0, wd[j], w, k1, k2, val, s1, s2, kOut, st);
          res += cd(val[0], val[1]) * at(i * kNd + j);
        } else if (code == 5) {
          LINT2(td, tf, rt.data(), kTd, kTd, kTf, 0, wd[j], std::min(w, tf[kTf - 1]), d, ds1,
                ds2, kOut, st);
          acc += static_cast<double>(d) * std::norm(at(i * kNd + j));
        } else {
          LINT2(td, tf, rt.data(), kTd, kTd, kTf, 0, wd[j], std::min(w, tf[kTf - 1]), d, ds1,
                ds2, kOut, st);
          res += (d >= 0.0f ? cd(std::sqrt(double{d}), 0.0) : cd(0.0, std::sqrt(-double{d}))) *
                 at(i * kNd + j);
        }
      }
      if (code == 5) res = acc;
      expect[2 * i] = static_cast<float>(res.real());
      expect[2 * i + 1] = static_cast<float>(res.imag());
    }
    ASSERT_EQ(st, 0);
    for (int32_t k = 0; k < 2 * kNw; ++k)
      EXPECT_EQ(std::memcmp(&out[k], &expect[k], sizeof(float)), 0)
          << "word " << k << ": " << out[k] << " against " << expect[k];
  }
}

struct DriftCase {
  RegularSea rs;
  float tdirs[3] = {0.0f, 0.5f, 1.0f};
  float tfreq[3] = {0.2f, 0.9f, 1.8f};  // covers the sea: no capping above the table
  std::vector<float> work;
  int32_t starts[9];
  std::vector<float> out, s, e, c, spec, saved;
  int32_t nf;
  DriftCase(std::vector<float> coef_scale, int32_t& ierr)
      : rs(256, 0.5f, {20, 26, 33}, {1.2f, 0.7f, 0.9f}, {0.3f, 2.0f, 4.0f}, {0.1f, 0.1f, 0.1f},
           ierr),
        work(9 * 9), nf(129) {
    // Table d: D(beta, w) = scale_d (1 + w) (1 + 0.1 beta).
    for (int32_t d = 0; d < 9; ++d) {
      starts[d] = 9 * d + 1;
      for (int32_t o = 0; o < 3; ++o)
        for (int32_t i = 0; i < 3; ++i)
          work[9 * d + 3 * o + i] = coef_scale[d % coef_scale.size()] * (1 + tfreq[o]) *
                                    (1 + 0.1f * tdirs[i]);
    }
    out.assign(2 * nf * 3, 0.0f);
    s.assign(2 * rs.isim[18], 0.0f);
    e.assign(2 * rs.isim[18], 0.0f);
    c.assign(2 * rs.isim[18], 0.0f);
    spec.assign(2 * nf, 0.0f);
    saved.assign(256 + 2, 0.0f);
  }
  BodyCoefficientTables tables() { return {3, 3, starts, tdirs, tfreq, work.data()}; }
  NewmanWork newman() { return {s.data(), e.data(), c.data(), spec.data(), saved.data()}; }
  float mean(int32_t col) const {
    double m = 0;
    for (int32_t j = 0; j < 256; ++j) m += out[2 * nf * col + j];
    return static_cast<float>(m / 256);
  }
};

TEST_F(WaveForceSeriesTest, NewmanDriftMeanIsTheMeanDriftOfTheSameComponents) {
  DriftCase dc({1.0f, -2.0f, 0.5f}, ierr);
  ASSERT_EQ(ierr, 0);
  BodySeaComponents sea = dc.rs.sea();
  const BodyPlacement body{kG, 100.0f, 3.0f, 1.0f, -0.3f};
  const int32_t codes[3] = {1, 12, 7};
  WAVF2(2, 256, body, dc.nf, sea, {3, codes, dc.out.data()}, dc.tables(), dc.newman(), kOut,
        ierr);
  ASSERT_EQ(ierr, 0);
  // The same components (on their bins) through the environment model's mean drift.
  const float dw = dc.rs.dw;
  std::vector<float> regw = {1.2f, 0.7f, 0.9f, 2 * kPi / (20 * dw), 2 * kPi / (26 * dw),
                             2 * kPi / (33 * dw), 0.3f, 2.0f, 4.0f, 0.1f, 0.1f, 0.1f};
  for (int32_t d : {1, 2}) {
    float fdrift = 0, dfd = 0, tchar = 0, s[4], uw[40], dbar[8];
    int32_t st = 0;
    WAVF2A(1, 1, 1, 0, 1, 3, regw.data(), nullptr, nullptr, nullptr, 1, s, dw, uw, dbar, 3, 3,
           dc.tdirs, dc.tfreq, dc.work.data() + dc.starts[d - 1] - 1, kG, -0.3f, 0.0f, fdrift, dfd,
           tchar, kOut, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(dc.mean(d - 1), fdrift, 1e-4 * std::fabs(fdrift)) << d;
  }
  for (int32_t j = 0; j < 256; ++j) {
    EXPECT_GE(dc.out[j], 0.0f);             // all coefficients positive
    EXPECT_LE(dc.out[2 * dc.nf + j], 0.0f);  // all negative
    EXPECT_EQ(dc.out[4 * dc.nf + j], 0.0f);  // digit 7: no drift-force table
  }
  EXPECT_NEAR(dc.rs.a761[0], 0.1f, 1e-6);

  // The damping generator reads tables up to 9; the mean-removed series has zero mean.
  DriftCase dd({1.0f}, ierr);
  BodySeaComponents sd = dd.rs.sea();
  const int32_t dcodes[1] = {9};
  WAVDF(256, body, dd.nf, sd, {1, dcodes, dd.out.data()}, dd.tables(), dd.newman(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(dd.mean(0), dc.mean(0), 1e-4 * dc.mean(0));
}

TEST_F(WaveForceSeriesTest, NewmanMethodAndMeanOptions) {
  DriftCase dc({1.0f}, ierr);
  BodySeaComponents sea = dc.rs.sea();
  const BodyPlacement body{kG, 100.0f, 0.0f, 0.0f, 0.0f};
  const int32_t codes[1] = {1};
  WAVF2(3, 256, body, dc.nf, sea, {1, codes, dc.out.data()}, dc.tables(), dc.newman(), kOut,
        ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dc.mean(0), 0.0f);
  WAVF2(1, 256, body, dc.nf, sea, {1, codes, dc.out.data()}, dc.tables(), dc.newman(), kOut,
        ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "Ie. the only implemented method is the Newman appr."));
  // Direct calls: IMEAN 1 removes the mean, 2 is refused.
  const float s[4] = {3.0f, 0.0f, 0.0f, 2.0f}, c[2] = {1.0f, 0.5f};
  std::vector<float> p(2 * 33), q(2 * 33), saved(66);
  NEWMAN(1, 64, 3, 33, 2, s, c, p.data(), q.data(), p.data(), saved.data(), q.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  double m = 0, var = 0;
  for (int j = 0; j < 64; ++j) m += p[j], var += p[j] * p[j];
  EXPECT_NEAR(m / 64, 0.0, 1e-5);
  EXPECT_GT(var, 0.0);
  NEWMAN(2, 64, 3, 33, 2, s, c, p.data(), q.data(), p.data(), saved.data(), q.data(), kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "IMEAN = "));
}

// A spread sea of two directions with components at the same bins: the Newman series takes the
// mean given for its table in place of its own (the cross products of the two directions'
// phases), its fluctuation sample for sample unchanged; a table without a mean, and a sea of
// one direction, keep the series' own mean.
TEST_F(WaveForceSeriesTest, SpreadSeaDriftSeriesTakesTheGivenMean) {
  DriftCase dc({1.0f, -2.0f, 0.5f}, ierr);
  ASSERT_EQ(ierr, 0);
  constexpr int32_t kNw = 12, kIfo = 18;
  const std::vector<float> dirs = {0.1f, 0.6f};
  std::vector<float> amp(2 * 2 * kNw);
  for (int32_t k = 0; k < 2 * kNw; ++k) {
    const float a = 1.0f + 0.3f * static_cast<float>(k % 5), phi = 0.7f * static_cast<float>(k);
    amp[2 * k] = a * std::cos(phi);
    amp[2 * k + 1] = a * std::sin(phi);
  }
  const float frec[2] = {dc.rs.dw, kIfo * dc.rs.dw};
  const BodyPlacement body{kG, 100.0f, 3.0f, 1.0f, -0.3f};
  const int32_t codes[3] = {1, 2, 3};
  DriftSeriesMeans means;
  means.given[0] = means.given[2] = true;
  means.value[0] = 500.0f;
  means.value[2] = -40.0f;
  // The series of a sea of `ndir` directions, with or without the means.
  const auto series = [&](int32_t ndir, const DriftSeriesMeans* m) {
    // The generator leaves its scratch copy of the sea at the body.
    std::vector<float> a = amp, d = dirs;
    BodySeaComponents sea{kIfo, kNw, ndir, d.data(), a.data(), frec, true};
    std::fill(dc.out.begin(), dc.out.end(), 0.0f);
    WAVF2(2, 256, body, dc.nf, sea, {3, codes, dc.out.data()}, dc.tables(), dc.newman(), kOut,
          ierr, m);
    EXPECT_EQ(ierr, 0);
    return dc.out;
  };
  const auto column_mean = [&](const std::vector<float>& out, int32_t col) {
    double m = 0;
    for (int32_t j = 0; j < 256; ++j) m += out[2 * dc.nf * col + j];
    return m / 256;
  };
  const std::vector<float> own = series(2, nullptr), fixed = series(2, &means);
  for (int32_t col = 0; col < 3; ++col) {
    SCOPED_TRACE("table " + std::to_string(col + 1));
    const double m = column_mean(own, col);
    EXPECT_GT(std::fabs(m), 1.0);
    const double shift = means.given[col] ? means.value[col] - m : 0.0;
    for (int32_t j = 0; j < 256; ++j)
      ASSERT_NEAR(fixed[2 * dc.nf * col + j], own[2 * dc.nf * col + j] + shift,
                  1e-5 * (std::fabs(m) + 500.0))
          << "sample " << j;
  }
  const std::vector<float> one = series(1, nullptr), one_given = series(1, &means);
  for (int32_t k = 0; k < 2 * dc.nf * 3; ++k) ASSERT_EQ(one_given[k], one[k]) << "word " << k;
}

TEST_F(WaveForceSeriesTest, PeakPeriodOfAComponentSet) {
  const float frec[5] = {0.1f, 0.3f, 0.7f, 0, 0};  // five components 0.3 .. 0.7
  float tp = 0, work[5] = {};
  const float one[10] = {1, 0, 2, 0, 9, 0, 3, 0, 1, 0};
  SPEAK(1, 5, 1, one, frec, tp, work, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(tp, 2 * kPi / 0.5f, 1e-4);
  const float flat[10] = {0, 1, 0, 1, 1, 0, 0, -1, 1, 0};
  float w2[5] = {};
  SPEAK(1, 5, 1, flat, frec, tp, w2, kOut, ierr);
  EXPECT_NEAR(tp, 2 * kPi / 0.5f, 1e-4);
  SPEAK(1, 5, 0, flat, frec, tp, w2, kOut, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(WaveForceSeriesTest, DriftAndQtfTablesConvertBothWays) {
  // Two directions, three frequencies, degrees of freedom 1 and 3 present.
  const int32_t nd = 2, nfr = 3, h = nd + nfr;
  std::vector<float> drift(h + 2 * nd * nfr);
  for (int k = 0; k < h; ++k) drift[k] = 0.1f * k;
  for (int k = h; k < static_cast<int>(drift.size()); ++k) drift[k] = 1.0f + k;
  int32_t startd[6] = {h + 1, 0, h + 1 + nd * nfr, 0, 0, 0}, swd[6] = {1, 0, 1, 0, 0, 0};
  int32_t ndd = nd, nfd = nfr, ndq = 0, pdq = 0, nfq = 0, pfq = 0, startq[6], swq[6];
  std::vector<float> qtf(h + 4 * nd * nfr * nd * nfr, -7.0f);
  CONVERT_DRIFT_QTF_TABLE(2, ndd, nfd, startd, swd, drift.data(), ndq, pdq, nfq, pfq, startq, swq,
                          qtf.data());
  EXPECT_EQ(pdq, 1);
  EXPECT_EQ(pfq, 1);
  std::vector<float> back(drift.size(), 0.0f);
  int32_t startb[6], swb[6], ndb = 0, nfb = 0;
  CONVERT_DRIFT_QTF_TABLE(1, ndb, nfb, startb, swb, back.data(), ndq, pdq, nfq, pfq, startq, swq,
                          qtf.data());
  EXPECT_EQ(ndb, nd);
  EXPECT_EQ(nfb, nfr);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(startb[k], startd[k]) << k;
  EXPECT_EQ(std::vector<float>(back.begin(), back.end()), drift);

  // A QTF over all direction and frequency pairs (each DOF's table holds nd (nd + 1) / 2 x
  // nf (nf + 1) / 2 complex values, more than twice the drift table's): its diagonal's real
  // parts, every DOF in the room of six drift tables.
  const int32_t npair = nfr * (nfr + 1) / 2, dpair = nd * (nd + 1) / 2;
  std::vector<float> full(h + 6 * 2 * dpair * npair);
  int32_t startf[6], swf[6] = {1, 1, 1, 1, 1, 1};
  for (int k = 0; k < 6; ++k) startf[k] = h + 1 + k * 2 * dpair * npair;
  for (std::size_t k = h; k < full.size(); ++k) full[k] = static_cast<float>(k);
  int32_t ndf = nd, pdf = nd, nff = nfr, pff = nfr;
  std::vector<float> diagonal(h + 6 * nd * nfr + 1, -9.0f);  // one word beyond the room
  int32_t startg[6], swg[6], ndg = 0, nfg = 0;
  CONVERT_DRIFT_QTF_TABLE(1, ndg, nfg, startg, swg, diagonal.data(), ndf, pdf, nff, pff, startf,
                          swf, full.data());
  EXPECT_EQ(diagonal.back(), -9.0f) << "written beyond the six drift tables";
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    ASSERT_LE(startg[k] + nd * nfr - 1, h + 6 * nd * nfr);
    for (int32_t i = 1; i <= nd; ++i)
      for (int32_t o = 1; o <= nfr; ++o)
        EXPECT_EQ(diagonal[startg[k] - 1 + nd * (o - 1) + i - 1],
                  full[startf[k] - 1 + 2 * PACKED_INDEX(i, i, o, o, nd, nfr, nfr) - 2]);
  }
}

TEST_F(WaveForceSeriesTest, PhaseShiftAndComplexColumnHelpers) {
  float hh[4] = {1.0f, 2.0f, -3.0f, 0.5f};
  const float dir[1] = {0.7f}, frec2[2] = {0.2f, 0.4f};
  float keep[4];
  std::copy(hh, hh + 4, keep);
  SHIFT_TRF_PHASE_TO_POINT(kG, 30.0f, 0.0f, 0.0f, 2, 1, dir, hh, frec2, kOut);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(hh[k], keep[k]);
  SHIFT_TRF_PHASE_TO_POINT(kG, 30.0f, 5.0f, 2.0f, 2, 1, dir, hh, frec2, kOut);
  const double kk = WAVNUM(kPi, 0.6f, kG, 30.0f, kOut);
  const std::complex<double> z = std::complex<double>(-3.0, 0.5) *
                                 std::polar(1.0, -kk * (5 * std::cos(0.7) + 2 * std::sin(0.7)));
  EXPECT_NEAR(hh[2], z.real(), 1e-5);
  EXPECT_NEAR(hh[3], z.imag(), 1e-5);

  float a[10] = {1, 2, 3, 4, 9, 9, 9, 9, 9, 9};
  SHIFT_COMPLEX_ARRAY(5, 2, 2, a, kOut, ierr);
  const float want[10] = {0, 0, 0, 0, 1, 2, 3, 4, 0, 0};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(a[k], want[k]) << k;
  float b[6] = {1, 2, 3, 4, 5, 6};
  SHIFT_COMPLEX_ARRAY(3, 1, 0, b, kOut, ierr);
  const float wantb[6] = {1, 2, 0, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(b[k], wantb[k]) << k;
}

// A drift table turned into a diagonal QTF table: the difference-frequency QTF series has the mean
// of the Newman series of the same table. The table's last frequency puts the wave bins on points
// of the resampling grid, so the two agree to rounding.
TEST_F(WaveForceSeriesTest, QtfFromTheDriftTableGivesTheNewmanMean) {
  RegularSea rs(256, 0.5f, {20, 26, 33}, {1.2f, 0.7f, 0.9f}, {0.3f, 2.0f, 4.0f}, {0.1f, 0.1f, 0.1f},
                ierr);
  ASSERT_EQ(ierr, 0);
  const float dw = rs.dw;
  const int32_t nd = 3, nfr = 3, h = nd + nfr;
  const float tdirs[3] = {0.0f, 0.5f, 1.0f}, tfreq[3] = {0.2f, 0.9f, 199.0f * dw / 5.0f};
  std::vector<float> drift(h + 6 * nd * nfr);
  std::copy(tdirs, tdirs + 3, drift.begin());
  std::copy(tfreq, tfreq + 3, drift.begin() + 3);
  int32_t startd[6], swd[6];
  for (int k = 0; k < 6; ++k) {
    startd[k] = h + 1 + k * nd * nfr;
    swd[k] = 1;
    for (int o = 0; o < nfr; ++o)
      for (int i = 0; i < nd; ++i)
        drift[startd[k] - 1 + nd * o + i] = (k % 2 ? -1.0f : 1.0f) * (1 + tfreq[o]) * (1 + 0.2f * i);
  }
  int32_t ndd = nd, nfd = nfr, ndq = 0, pdq = 0, nfq = 0, pfq = 0, startq[6], swq[6];
  std::vector<float> qtf(h + 2 * 6 * nd * nfr);
  CONVERT_DRIFT_QTF_TABLE(2, ndd, nfd, startd, swd, drift.data(), ndq, pdq, nfq, pfq, startq, swq,
                          qtf.data());
  const BodyPlacement body{kG, 100.0f, 3.0f, 1.0f, -0.3f};
  const int32_t nf = 129;
  const int32_t codes[2] = {1, 2};

  // The Newman series of the drift table.
  std::vector<float> newman(2 * nf * 2), s(2 * 14), e(2 * 14), c(2 * 14), spec(2 * nf), saved(258);
  BodySeaComponents sea = rs.sea();
  BodyCoefficientTables dt{nd, nfr, startd, tdirs, tfreq, drift.data()};
  WAVF2(2, 256, body, nf, sea, {2, codes, newman.data()}, dt,
        {s.data(), e.data(), c.data(), spec.data(), saved.data()}, kOut, ierr);
  ASSERT_EQ(ierr, 0);

  // The QTF series of the converted table (unidirectional, diagonal only).
  QtfTables q{nfq, pfq, ndq, pdq, qtf.data() + nd, qtf.data(), startq, qtf.data()};
  std::vector<float> out(2 * nf * 2, 0.0f), matrix(2 * nfr * nfr), g(2 * 200 * 200), ser(2 * nf);
  WAVQTF(256, body, nf, sea, {2, codes, out.data()}, 11, 1, q, {},
         {matrix.data(), 200, g.data(), ser.data()}, kOut, ierr);
  ASSERT_EQ(ierr, 0) << printed();
  for (int col = 0; col < 2; ++col) {
    double mq = 0, mn = 0;
    for (int j = 0; j < 256; ++j) mq += out[2 * nf * col + j], mn += newman[2 * nf * col + j];
    EXPECT_NEAR(mq / 256, mn / 256, 1e-4 * std::fabs(mn / 256)) << col;
    EXPECT_GT(std::fabs(mn), 1.0);
  }
  EXPECT_NEAR(rs.a761[0], 0.1f, 1e-6);

  // Unidirectional codes refuse a short-crested sea.
  float two_dirs[2] = {0.1f, 0.2f};
  BodySeaComponents short_crested{sea.ifo, 1, 2, two_dirs, rs.a763.data(), sea.frec};
  WAVQTF(256, body, nf, short_crested, {2, codes, out.data()}, 11, 1, q, {},
         {matrix.data(), 200, g.data(), ser.data()}, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "short crested seas is not allowed"));
}

// Two wave components worked by hand: amplitudes a1 = 1.5 m at w1 = 1 rad/s and a2 = 0.8 m at
// w2 = 2 rad/s, phases 0.3 and -0.9, and the real QTF Q(wi, wj) = g(wi) g(wj) with g = 1, 2, 3,
// 5 at the table frequencies 0.1, 1, 2, 3 rad/s (Q11 = 4, Q22 = 9, Q12 = 6). The difference-
// and sum-frequency forces are
//   F-(t) = Q11 a1^2 + Q22 a2^2 + 2 Q12 a1 a2 cos((w2 - w1) t + phase2 - phase1),
//   F+(t) = Q11 a1^2 cos(2 w1 t + 2 phase1) + Q22 a2^2 cos(2 w2 t + 2 phase2)
//           + 2 Q12 a1 a2 cos((w1 + w2) t + phase1 + phase2).
// A grid of 301 points (step 0.01 rad/s) and bins of 0.05 rad/s put both components on grid
// points and table frequencies, so the resampled QTF is the table.
TEST_F(WaveForceSeriesTest, DifferenceAndSumFrequencyForcesOfTwoComponents) {
  for (const int32_t isum : {1, 2}) {
    SCOPED_TRACE(isum);
    // The sum frequencies (up to 4 rad/s, bin 81) within the half spectrum.
    const int32_t nt = isum == 1 ? 128 : 512, nh = nt / 2 + 1, m = 301;
    const float dw = 0.05f, dt = 2 * kPi / (nt * dw);
    const float tfreq[4] = {0.1f, 1.0f, 2.0f, 3.0f}, g[4] = {1, 2, 3, 5};
    std::vector<float> matrix(2 * 4 * 4, 0.0f);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) matrix[2 * (i * 4 + j)] = g[i] * g[j];
    // Bins 21 and 41 (frequencies 1 and 2 rad/s) are components 1 and 21 of IFO 20; the stored
    // amplitude is the physical one times sqrt(NT)/2.
    const int32_t ifo = 20, nw = 21;
    const double a1 = 1.5, a2 = 0.8, p1 = 0.3, p2 = -0.9, f = std::sqrt(static_cast<double>(nt)) / 2;
    std::vector<float> amp(2 * nw, 0.0f);
    amp[0] = static_cast<float>(a1 * f * std::cos(p1));
    amp[1] = static_cast<float>(a1 * f * std::sin(p1));
    amp[2 * 20] = static_cast<float>(a2 * f * std::cos(p2));
    amp[2 * 20 + 1] = static_cast<float>(a2 * f * std::sin(p2));
    std::vector<float> out(2 * nh), grid(2 * m * m);
    int32_t lb = ifo + nw;
    QTFFOR(amp.data(), 1, 1, 1, ifo, nh, matrix.data(), 4, tfreq, 4, ifo + 1, lb, isum, dw,
           out.data(), m, grid.data(), kOut, ierr);
    ASSERT_EQ(ierr, 0) << printed();
    const double q11 = 4 * a1 * a1, q22 = 9 * a2 * a2, q12 = 2 * 6 * a1 * a2;
    for (int j = 0; j < nt; ++j) {
      const double t = j * dt;
      const double force = isum == 1
                               ? q11 + q22 + q12 * std::cos((2.0 - 1.0) * t + p2 - p1)
                               : q11 * std::cos(2.0 * t + 2 * p1) +
                                     q22 * std::cos(4.0 * t + 2 * p2) +
                                     q12 * std::cos(3.0 * t + p1 + p2);
      ASSERT_NEAR(out[j], force, 1e-4 * q12) << j;
    }
  }
}

TEST_F(WaveForceSeriesTest, SumFrequencyStaysBelowTheLastBin) {
  // A constant QTF of 1 and one component of physical amplitude 2 (stored 2 sqrt(NT)/2) in bin 10
  // of NT 64: the sum-frequency force is G a^2 cos(2 w t) in bin 19; a last bin beyond NH/2 + 1 is
  // lowered to it.
  const int32_t nt = 64, nh = 33;
  const float dw = 2 * kPi / 64.0f;
  const float tfreq[2] = {0.1f, 4.0f};
  const float matrix[8] = {1, 0, 1, 0, 1, 0, 1, 0};
  const float amp[2] = {8.0f, 0.0f};  // 2 sqrt(64) / 2 = 8
  std::vector<float> out(2 * nh), g(2 * 200 * 200);
  int32_t lb = 10;
  QTFFOR(amp, 1, 1, 1, 9, nh, matrix, 2, tfreq, 2, 10, lb, 2, dw, out.data(), 200, g.data(), kOut,
         ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(lb, 10);
  double m = 0;
  for (int j = 0; j < nt; ++j) m += out[j];
  EXPECT_NEAR(m / nt, 0.0, 1e-5);  // no mean in the sum-frequency force
  for (int j = 0; j < nt; ++j) EXPECT_NEAR(out[j], 4.0 * std::cos(2 * 9 * dw * j), 1e-4) << j;
  int32_t high = 30;
  std::vector<float> amp30(2 * 30, 0.0f);
  QTFFOR(amp30.data(), 1, 1, 1, 0, nh, matrix, 2, tfreq, 2, 1, high, 2, dw, out.data(), 200,
         g.data(), kOut, ierr);
  EXPECT_EQ(high, nh / 2 + 1);
}

TEST_F(WaveForceSeriesTest, RingingCoefficientsFromTheTable) {
  struct Case {
    float v, c1, c2;
  } cases[] = {
      {0.25f, 0.5f * (0.9176098f + 1.26213f), 0.5f * (0.0855887f + 0.1712173f)},
      {2.0f, 3.35189f, 1.99956f},
      {50.0f, 3.99829f, 4.93392f},
      {60.0f, 4.0f, 4.95037f},
      {0.0f, 0.0f, 0.0f},
      {-1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float c1 = -1, c2 = -1;
    RINGING_COEFFICIENTS(c.v, c1, c2);
    EXPECT_NEAR(c1, c.c1, 1e-6) << c.v;
    EXPECT_NEAR(c2, c.c2, 1e-6) << c.v;
  }
}

TEST_F(WaveForceSeriesTest, RingingForceOfColumnsByDegreeOfFreedom) {
  const int32_t nt = 128, nw = 4, ifo = 6;
  const float dw = 2 * kPi / (nt * 0.5f);
  std::vector<float> amp = {0, -20, 5, 3, 0, 0, 2, -1};
  const std::vector<float> keep(amp);
  float dirs[1] = {0.4f};
  const float frec[2] = {dw, ifo * dw};
  const float one[4] = {5.0f, -2.0f, 4.0f, 8.0f};
  const float two[8] = {5.0f, -2.0f, 4.0f, 8.0f, 5.0f, -2.0f, 4.0f, 8.0f};
  std::vector<float> transform(2 * (nt / 2 + 1)), kin(13 * nt);
  std::vector<float> out[7];
  for (int32_t dof = 1; dof <= 6; ++dof) {
    out[dof].assign(nt, 1.0f);
    RING3(amp.data(), 1, 1, nt, dof, nw, ifo, one, dirs, kG, frec, out[dof].data(),
          transform.data(), kin.data(), kOut, ierr, 200.0f, 1025.0f);
    ASSERT_EQ(ierr, 0);
  }
  double fmax = 0;
  for (int32_t j = 0; j < nt; ++j) {
    const double f = out[1][j] / std::cos(0.4);
    fmax = std::max(fmax, std::fabs(f));
    EXPECT_NEAR(out[2][j], f * std::sin(0.4), 1e-3 * (1 + std::fabs(f)));
    EXPECT_EQ(out[3][j], 0.0f);
    EXPECT_NEAR(out[6][j], (5.0 * std::sin(0.4) + 2.0 * std::cos(0.4)) * f,
                1e-3 * (1 + std::fabs(f)));
    EXPECT_NEAR(out[4][j] / std::sin(0.4), out[5][j] / std::cos(0.4),
                1e-3 * (1 + std::fabs(out[5][j])));
  }
  EXPECT_GT(fmax, 1.0);
  std::vector<float> twice(nt);
  RING3(amp.data(), 1, 2, nt, 1, nw, ifo, two, dirs, kG, frec, twice.data(), transform.data(),
        kin.data(), kOut, ierr, 200.0f, 1025.0f);
  ASSERT_EQ(ierr, 0);
  for (int32_t j = 0; j < nt; ++j) EXPECT_NEAR(twice[j], 2 * out[1][j], 1e-4 * (1 + fmax));
  for (std::size_t k = 0; k < amp.size(); ++k) EXPECT_NEAR(amp[k], keep[k], 1e-4);
}

}  // namespace
}  // namespace vork
