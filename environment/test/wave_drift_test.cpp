// The mean wave drift force against closed forms for regular waves and against an independent
// quadrature for irregular seas.
#include "environment/wave_drift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "core/geometry.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

constexpr int32_t kOut = 6;
constexpr float kGrav = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Coefficients over directions 0..360 deg in 30-degree steps and frequencies 0.1..3.1:
// D = (a + b beta) (c0 + c1 w), linear in each argument.
struct Coefficients {
  std::vector<float> dir, frq, coef;
  Coefficients(float a, float b, float c0, float c1) {
    for (int i = 0; i <= 12; ++i) dir.push_back(30.0f * i * kRadiansPerDegree);
    for (int j = 0; j <= 30; ++j) frq.push_back(0.1f + 0.1f * j);
    for (float w : frq) {
      for (float d : dir) coef.push_back((a + b * d) * (c0 + c1 * w));
    }
  }
  int32_t ndir() const { return static_cast<int32_t>(dir.size()); }
  int32_t nfrq() const { return static_cast<int32_t>(frq.size()); }
};

// One call of the drift force with the work arrays sized for the sea.
struct Drift {
  int32_t icode = 1, imeth = 1, irew = 0, iirw = 0, isea = 1, nrew = 0;  // a wind sea
  std::vector<float> regw;
  std::vector<int32_t> irrec = std::vector<int32_t>(20, 0);
  std::vector<float> p = std::vector<float>(6, 0.0f);
  float dirpar[2] = {0.0f, 2.0f};
  int32_t nfreq = 400;
  float dw = 0.01f, head = 0.0f, dhead = 0.0f;
  float fdrift = -99.0f, dfdhead = -99.0f, tchar = -99.0f;
  int32_t ierr = 7;
  void regular(std::vector<float> amp, std::vector<float> per, std::vector<float> dir_deg) {
    irew = 1;
    nrew = static_cast<int32_t>(amp.size());
    regw = amp;
    regw.insert(regw.end(), per.begin(), per.end());
    regw.insert(regw.end(), amp.size(), 0.0f);  // phases
    for (float d : dir_deg) regw.push_back(d * kRadiansPerDegree);
  }
  void run(const Coefficients& c) {
    std::vector<float> s(2 * static_cast<std::size_t>(std::max(nfreq, 1)));
    std::vector<float> uwork(5 * 40), dbar(c.frq.size());
    WAVF2A(icode, imeth, irew, iirw, isea, nrew, regw.data(), irrec.data(), p.data(), dirpar, nfreq,
           s.data(), dw, uwork.data(), dbar.data(), c.ndir(), c.nfrq(), c.dir.data(), c.frq.data(),
           c.coef.data(), kGrav, head, dhead, fdrift, dfdhead, tchar, kOut, ierr);
  }
};

class DriftTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

TEST_F(DriftTest, RegularWavesAddSquaredAmplitudes) {
  const Coefficients c(3.0f, 0.0f, 1.0f, 0.0f);  // D = 3 everywhere
  Drift d;
  d.regular({1.0f, 2.0f}, {8.0f, 11.0f}, {20.0f, 200.0f});
  d.run(c);
  EXPECT_EQ(d.ierr, 0);
  EXPECT_NEAR(d.fdrift, 5.0f * 3.0f, 1e-5);
  EXPECT_EQ(d.tchar, 11.0f);
  EXPECT_EQ(d.dfdhead, -99.0f);  // code 1 leaves the derivative alone
  Drift e;
  e.regular({2.0f, 2.0f}, {8.0f, 11.0f}, {20.0f, 40.0f});
  e.run(c);
  EXPECT_EQ(e.tchar, 8.0f);  // equal largest amplitudes: the first
}

TEST_F(DriftTest, HeadingDerivativeOfALinearTable) {
  // D = a + b beta: the relative direction falls as the heading rises.
  const float a = 1.5f, b = 0.8f, amp = 1.7f;
  const Coefficients c(a, b, 1.0f, 0.0f);
  for (const int32_t code : {2, 3}) {
    Drift d;
    d.regular({amp}, {9.0f}, {130.0f});
    d.icode = code;
    d.head = 20.0f * kRadiansPerDegree;
    d.dhead = 0.087266f;
    d.run(c);
    EXPECT_EQ(d.ierr, 0);
    EXPECT_NEAR(d.fdrift, amp * amp * (a + b * 110.0f * kRadiansPerDegree), 1e-4) << code;
    EXPECT_NEAR(d.dfdhead, -b * amp * amp, 2e-3) << code;
  }
}

TEST_F(DriftTest, NothingToDoAndRefusedRequests) {
  const Coefficients c(3.0f, 0.0f, 1.0f, 0.0f);
  Drift none;
  none.icode = 0;
  none.regular({1.0f}, {8.0f}, {0.0f});
  none.run(c);
  EXPECT_EQ(none.ierr, 0);
  EXPECT_EQ(none.fdrift, -99.0f);
  Drift calm;
  calm.run(c);
  EXPECT_EQ(calm.ierr, 0);
  EXPECT_EQ(calm.fdrift, 0.0f);
  EXPECT_EQ(calm.dfdhead, 0.0f);
  EXPECT_EQ(calm.tchar, -99.0f);

  struct Case {
    const char* what;
    int32_t icode;
    float dhead;
    bool both;
    float dir_deg;
    const char* message;
  };
  const Case cases[] = {
      {"code 4", 4, 0.1f, false, 0.0f,
       "       ICODE =     4 Computation code \n\nmust  be : -1 < ICODE < 4 \n"},
      {"no increment", 2, 0.0f, false, 0.0f,
       "> 1 means derivation w.r. vessel heading\n"
       "        direction increment = .00000E+00 out of order\n"},
      {"both seas", 1, 0.0f, true, 0.0f, "ERROR in wave parameters, IREW =     1 IIRW =     1\n"},
      {"beyond the table", 1, 0.0f, false, 0.0f, "LABEL  200, IERR =   -1"},
  };
  Coefficients narrow(3.0f, 0.0f, 1.0f, 0.0f);
  narrow.dir.resize(7);  // 0 .. 180 deg
  narrow.coef.clear();
  for (std::size_t j = 0; j < narrow.frq.size(); ++j)
    narrow.coef.insert(narrow.coef.end(), 7, 3.0f);
  for (const Case& k : cases) {
    Drift d;
    d.regular({1.0f}, {8.0f}, {k.dir_deg});
    d.icode = k.icode;
    d.dhead = k.dhead;
    d.head = 90.0f * kRadiansPerDegree;  // relative direction 270 deg
    if (k.both) d.iirw = 1;
    d.run(narrow);
    EXPECT_EQ(d.ierr, -1) << k.what;
    EXPECT_EQ(d.fdrift, -99.0f) << k.what;
    EXPECT_EQ(d.tchar, -99.0f) << k.what;
    const std::string text = printed();
    EXPECT_TRUE(has(text, k.message)) << k.what << "\n" << text;
    EXPECT_TRUE(has(text, "       Calculation of WAVE DRIFT FORCE\n")) << k.what;
  }
}

// Independent reference: 2 x integral of S(w) D(w) by a fine double-precision quadrature of the
// one-parameter spectrum in closed form over the window the grid spans.
double reference(float hs, double c0, double c1, double w1, double w2) {
  const double a = 0.0081 * 9.81 * 9.81, b = 3.11 / (hs * hs);
  double sum = 0;
  const double h = 1e-5;
  for (double w = w1; w < w2; w += h) {
    const double x = w + 0.5 * h;
    sum += 2.0 * a / std::pow(x, 5) * std::exp(-b / std::pow(x, 4)) * (c0 + c1 * x) * h;
  }
  return sum;
}

TEST_F(DriftTest, UnidirectionalSeaIntegratesTwiceSpectrumTimesCoefficient) {
  const float hs = 4.0f, c0 = 0.5f, c1 = 2.0f, a = 1.0f, b = 0.3f;
  const Coefficients c(a, b, c0, c1);
  for (const int32_t isea : {0, 1}) {
    Drift d;
    d.iirw = 1;
    d.isea = isea;
    // The reader's record: the wind sea at words 5, 6 and 13, the swell at 7, 8 and 14.
    d.irrec[(isea == 1 ? kWindSeaSpectrum : kSwellSpectrum) - 1] = kSpectrumPmOneParameter;
    d.irrec[(isea == 1 ? kWindSeaSpreading : kSwellSpreading) - 1] = 0;  // unidirectional
    d.irrec[(isea == 1 ? kWindSeaDirections : kSwellDirections) - 1] = 1;
    d.p[0] = hs;
    d.dirpar[0] = 100.0f * kRadiansPerDegree;
    d.head = 10.0f * kRadiansPerDegree;
    d.dhead = 0.087266f;
    d.icode = 3;
    d.run(c);
    ASSERT_EQ(d.ierr, 0) << printed();
    // The spectrum's own window, 0.4 to 4 times 2 pi / (3.86 sqrt(Hs)) = 0.8138 rad/s, on the
    // 0.01 grid: 0.32 .. 3.24.
    const double band = reference(hs, c0, c1, 0.32, 3.24);
    const double beta = 90.0 * kRadiansPerDegree;
    EXPECT_NEAR(d.fdrift, (a + b * beta) * band, 0.005 * std::fabs((a + b * beta) * band));
    EXPECT_NEAR(d.dfdhead, -b * band, 0.01 * b * band);
    // The peak period of the spectrum: 2 pi over the peak frequency, within a grid step.
    const double wp = std::pow(0.8 * 3.11 / 16.0, 0.25);
    EXPECT_NEAR(2.0 * 3.14159265 / d.tchar, wp, 0.0101);
  }
}

// A spread sea on a table linear in the direction: symmetric weights about the relative main
// direction average a + b beta to its value there, whatever the spreading, so that each sea gives
// the unidirectional closed form (a + b beta0) times the band's integral, at headings one after
// the other as the equilibrium search asks them (the force of each table direction alone is
// made once for the sea and table).
TEST_F(DriftTest, ASpreadSeaOnATableLinearInDirectionGivesItsMainDirectionsForce) {
  const float hs = 4.0f, c0 = 0.5f, c1 = 2.0f, a = 1.0f, b = 0.3f;
  const Coefficients c(a, b, c0, c1);
  const double band = reference(hs, c0, c1, 0.32, 3.24);
  struct Spread {
    int32_t code, directions;
    float exponent;
  };
  for (const Spread sp : {Spread{kUnidirectional, 1, 0.0f}, Spread{kCosineSpreading, 7, 2.0f},
                          Spread{kCosineSpreading, 15, 6.0f}}) {
    for (const float head_deg : {10.0f, 25.0f, -20.0f, 10.0f}) {
      Drift d;
      d.iirw = 1;
      d.irrec[kWindSeaSpectrum - 1] = kSpectrumPmOneParameter;
      d.irrec[kWindSeaSpreading - 1] = sp.code;
      d.irrec[kWindSeaDirections - 1] = sp.directions;
      d.p[0] = hs;
      d.dirpar[0] = 190.0f * kRadiansPerDegree;
      d.dirpar[1] = sp.exponent;
      d.head = head_deg * kRadiansPerDegree;
      d.dhead = 0.02f;
      d.icode = 3;
      d.run(c);
      ASSERT_EQ(d.ierr, 0) << printed();
      const double beta0 = (190.0 - head_deg) * kRadiansPerDegree;
      EXPECT_NEAR(d.fdrift, (a + b * beta0) * band, 0.005 * (a + b * beta0) * band)
          << sp.directions << " directions, heading " << head_deg;
      EXPECT_NEAR(d.dfdhead, -b * band, 0.01 * b * band)
          << sp.directions << " directions, heading " << head_deg;
    }
  }
}

// A spread sea on a table of uneven coefficients (no closed form): the force is held to the test's
// own road, the coefficients interpolated in direction and frequency at each spread direction,
// averaged with the normalised cosine-power weights by the trapezoid over the directions, and
// 2 S(w) times that average integrated finely over the spectrum's window, at several headings of
// one sea, as the equilibrium search asks them.
TEST_F(DriftTest, ASpreadSeaOnAnUnevenTableGivesTheAverageOfItsDirectionsIntegrated) {
  Coefficients c(1.0f, 0.0f, 1.0f, 0.0f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.5f, 1.5f);
  for (float& x : c.coef) x = u(rng);
  const int32_t nd = c.ndir(), nf = c.nfrq();
  const auto table = [&](double beta, double w) {  // bilinear, direction fastest in the table
    const double db = c.dir[1] - c.dir[0], dfq = c.frq[1] - c.frq[0];
    const int jb = std::clamp(static_cast<int>((beta - c.dir[0]) / db), 0, nd - 2);
    const int jw = std::clamp(static_cast<int>((w - c.frq[0]) / dfq), 0, nf - 2);
    const double tb = (beta - c.dir[jb]) / db, tw = (w - c.frq[jw]) / dfq;
    const auto at = [&](int b, int f) { return static_cast<double>(c.coef[f * nd + b]); };
    return (1 - tw) * ((1 - tb) * at(jb, jw) + tb * at(jb + 1, jw)) +
           tw * ((1 - tb) * at(jb, jw + 1) + tb * at(jb + 1, jw + 1));
  };
  const float hs = 4.0f, main_deg = 170.0f, exponent = 4.0f;
  const int32_t n = 9;
  const double pi = 3.14159265358979;
  for (const float head_deg : {10.0f, 12.5f, -15.0f, 10.0f}) {
    Drift d;
    d.iirw = 1;
    d.irrec[kWindSeaSpectrum - 1] = kSpectrumPmOneParameter;
    d.irrec[kWindSeaSpreading - 1] = kCosineSpreading;
    d.irrec[kWindSeaDirections - 1] = n;
    d.p[0] = hs;
    d.dirpar[0] = main_deg * kRadiansPerDegree;
    d.dirpar[1] = exponent;
    d.head = head_deg * kRadiansPerDegree;
    d.run(c);
    ASSERT_EQ(d.ierr, 0) << printed();
    // The spread directions about the relative main direction and their weights.
    std::vector<double> beta(n), wt(n);
    for (int i = 0; i < n; ++i) {
      const double rel = -pi / 2 + (i + 1) * pi / (n + 1);
      beta[i] = (main_deg - head_deg) * pi / 180.0 + rel;
      wt[i] = std::pow(std::fabs(std::cos(rel)), exponent);
    }
    const auto trapezoid = [&](const std::vector<double>& f) {
      double t = 0;
      for (int i = 0; i + 1 < n; ++i) t += 0.5 * (f[i] + f[i + 1]) * (beta[i + 1] - beta[i]);
      return t;
    };
    const double norm = trapezoid(wt);
    const double a = 0.0081 * 9.81 * 9.81, b = 3.11 / (hs * hs), h = 1e-4;
    double force = 0;
    std::vector<double> f(n);
    for (double w = 0.32 + 0.5 * h; w < 3.24; w += h) {
      for (int i = 0; i < n; ++i) f[i] = wt[i] * table(beta[i], w);
      const double s = a / std::pow(w, 5) * std::exp(-b / std::pow(w, 4));
      force += 2.0 * s * trapezoid(f) / norm * h;
    }
    EXPECT_NEAR(d.fdrift, force, 0.005 * force) << "heading " << head_deg;
  }
}

// The spectrum of a sea is kept from one call to the next (the static equilibrium asks for the
// same sea at every step): a run of calls over seas of other heights, spectrum codes and grid
// steps, each sea more than once and the headings changing, gives every force, derivative and
// period bit for bit as a first call in a fresh run does.
TEST_F(DriftTest, ASeaAskedAgainGivesTheSameForceAsAtItsFirstCall) {
  const Coefficients c(1.0f, 0.3f, 0.5f, 2.0f);
  struct Sea {
    int32_t code;
    float hs, tp, dw;
  };
  const Sea seas[] = {{kSpectrumPmOneParameter, 4.0f, 0.0f, 0.01f},
                      {kSpectrumJonswap2, 4.0f, 9.0f, 0.01f},
                      {kSpectrumJonswap2, 5.0f, 9.0f, 0.01f},
                      {kSpectrumJonswap2, 5.0f, 9.0f, 0.02f},
                      {kSpectrumPmOneParameter, 4.0f, 0.0f, 0.01f}};
  const auto call = [&](const Sea& sea, float head) {
    Drift d;
    d.iirw = 1;
    d.irrec[kWindSeaSpectrum - 1] = sea.code;
    d.irrec[kWindSeaSpreading - 1] = 0;
    d.irrec[kWindSeaDirections - 1] = 1;
    d.p[0] = sea.hs;
    d.p[1] = sea.tp;
    d.dw = sea.dw;
    d.head = head;
    d.dhead = 0.05f;
    d.icode = 3;
    d.run(c);
    EXPECT_EQ(d.ierr, 0);
    return std::vector<float>{d.fdrift, d.dfdhead, d.tchar};
  };
  for (int round = 0; round < 2; ++round)
    for (const Sea& sea : seas)
      for (const float head : {0.1f, 0.1f, 0.4f}) {
        const std::vector<float> kept = call(sea, head);
        std::vector<float> fresh;
        {
          testing::ScopedRuntime other;
          fresh = call(sea, head);
        }
        EXPECT_EQ(kept, fresh) << sea.code << " " << sea.hs << " " << sea.dw << " " << head;
      }
}

// What a spread sea keeps from one call to the next (its forces per table direction) serves a
// call with the same sea and table only: a coefficient table changed in place, another spreading
// exponent or period handed in gives what a fresh run gives, to the bit, and the table doubled in
// place doubles force and derivative exactly.
TEST_F(DriftTest, AnAnswerIsKeptForTheSameInputsOnly) {
  Coefficients c(1.0f, 0.3f, 0.5f, 2.0f);
  const std::vector<float> table = c.coef;
  const auto call = [&](float exponent, float head, float tchar) {
    Drift d;
    d.iirw = 1;
    d.irrec[kWindSeaSpectrum - 1] = kSpectrumJonswap2;
    d.irrec[kWindSeaSpreading - 1] = kCosineSpreading;
    d.irrec[kWindSeaDirections - 1] = 7;
    d.p[0] = 4.0f;
    d.p[1] = 9.0f;
    d.dirpar[1] = exponent;
    d.head = head;
    d.dhead = 0.05f;
    d.icode = 3;
    d.tchar = tchar;
    d.run(c);
    EXPECT_EQ(d.ierr, 0);
    return std::vector<float>{d.fdrift, d.dfdhead, d.tchar};
  };
  for (const float scale : {1.0f, 2.0f, 1.0f})
    for (const float exponent : {2.0f, 4.0f})
      for (const float head : {0.1f, 0.1f, 0.2f}) {
        for (std::size_t i = 0; i < table.size(); ++i) c.coef[i] = scale * table[i];
        const std::vector<float> kept = call(exponent, head, -99.0f);
        std::vector<float> fresh, once;
        {
          testing::ScopedRuntime other;
          fresh = call(exponent, head, -99.0f);
          for (std::size_t i = 0; i < table.size(); ++i) c.coef[i] = table[i];
          once = call(exponent, head, -99.0f);
          for (std::size_t i = 0; i < table.size(); ++i) c.coef[i] = scale * table[i];
        }
        EXPECT_EQ(kept, fresh) << scale << " " << exponent << " " << head;
        EXPECT_EQ(kept[0], scale * once[0]) << scale << " " << exponent << " " << head;
        EXPECT_EQ(kept[1], scale * once[1]) << scale << " " << exponent << " " << head;
      }
}

TEST_F(DriftTest, EmptyAndUnknownSeasGiveNoForce) {
  const Coefficients c(2.0f, 0.0f, 1.0f, 0.0f);
  for (const int32_t code : {int32_t{kSpectrumPmOneParameter}, int32_t{101}}) {
    Drift d;
    d.iirw = 1;
    d.irrec[kWindSeaSpectrum - 1] = code;
    d.irrec[kWindSeaDirections - 1] = 1;
    d.p[0] = 0.0f;  // no sea
    d.run(c);
    EXPECT_EQ(d.ierr, 0) << code << printed();
    EXPECT_EQ(d.fdrift, 0.0f) << code;
  }
  // A spread sea of one direction cannot be integrated over direction.
  Drift d;
  d.iirw = 1;
  d.irrec[kWindSeaSpectrum - 1] = kSpectrumPmOneParameter;
  d.irrec[kWindSeaSpreading - 1] = 1;
  d.irrec[kWindSeaDirections - 1] = 1;
  d.p[0] = 3.0f;
  d.run(c);
  EXPECT_EQ(d.ierr, -1);
  EXPECT_EQ(d.fdrift, -99.0f);
  // No directions, no frequencies.
  Drift e;
  e.iirw = 1;
  e.irrec[kWindSeaSpectrum - 1] = kSpectrumPmOneParameter;
  e.run(c);
  EXPECT_EQ(e.ierr, -1);
  Drift f;
  f.iirw = 1;
  f.irrec[kWindSeaSpectrum - 1] = kSpectrumPmOneParameter;
  f.irrec[kWindSeaDirections - 1] = 1;
  f.nfreq = 0;
  f.run(c);
  EXPECT_EQ(f.ierr, -1);
  const std::string text = printed();
  EXPECT_TRUE(has(text, "       NDIR1 =     0 Number of direction(s) for wind sea \n"));
  EXPECT_TRUE(has(text, "       No. of frequencies =     0 must be > 0 \n"));
}

TEST_F(DriftTest, NumericTableTakesEachDirectionColumnAsItStands) {
  // Two directions, each a triangle over 0.5 .. 1.5 rad/s peaking at 1.0 (areas 0.5 and 1).
  const Coefficients c(1.0f, 0.25f, 1.0f, 0.0f);  // D = 1 + 0.25 beta
  Drift d;
  d.iirw = 1;
  d.irrec[kWindSeaSpectrum - 1] = kSpectrumNumeric;
  d.irrec[kNumericFrequencies - 1] = 3;  // table frequencies
  d.irrec[kWindSeaDirections - 1] = 2;  // table directions
  d.p = {0.5f, 1.0f, 1.5f, 30.0f * kRadiansPerDegree, 60.0f * kRadiansPerDegree, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f, 0.0f};
  d.dw = 0.05f;
  d.head = 10.0f * kRadiansPerDegree;
  d.run(c);
  ASSERT_EQ(d.ierr, 0) << printed();
  const double d1 = 1.0 + 0.25 * 20.0 * kRadiansPerDegree, d2 = 1.0 + 0.25 * 50.0 * kRadiansPerDegree;
  EXPECT_NEAR(d.fdrift, 2.0 * (d1 * 0.5 + d2 * 1.0), 1e-4);
  EXPECT_NEAR(d.tchar, 2.0 * 3.14159265, 1e-3);  // peak at 1 rad/s
}

}  // namespace
}  // namespace vork
