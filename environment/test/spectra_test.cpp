// Wave spectra: the grid logic, the shapes against their moments and peaks, the two-peak
// spectrum and the spectra by type code.
#include "environment/spectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "core/geometry.h"

namespace vork {
namespace {

// Checks the spectrum routines against values known without them: closed-form peaks, significant
// heights recovered by a separate quadrature, and the exact text of messages. WAMSPC turns a type
// code and its parameters into a shape code and shape parameters, while SISPEC and the SPECTRUM
// functions are given the shape parameters directly. The grid arguments are input and output at
// once, so a test sets n, wmin, wmax and dw before a call and then reads back the grid that was
// used. Messages are read from the captured output of the fixture's runtime.
constexpr int32_t kOut = 6;
constexpr float kGrav = 9.81f;

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so no output of one test reaches another. ierr
// starts at 7, neither success (0) nor failure (-1), so a first call that left it unset would fail
// its check.
class SpectraTest : public ::testing::Test {
 protected:
  testing::ScopedRuntime r;
  int32_t ierr = 7;
  // Returns all output since the test began, not just that of the last call. The flush comes first
  // because text still buffered in fio would be absent from the captured output.
  std::string printed() {
    fio::flush_all();
    return r->captured();
  }
};

// wmin = 100 above wmax = 0 leaves the window to the spectrum. n goes in as the capacity and comes
// back as the number of points: 0.30 + 55 * 0.05 = 3.05 makes 56.
TEST_F(SpectraTest, GridFollowsTheSpectrumWindow) {
  std::vector<float> s(100, -1.0f);
  int32_t n = 100;
  float wmin = 100.0f, wmax = 0.0f, dw = 0.05f;
  const float par[2] = {4.0f, 8.0f};
  SISPEC(s.data(), n, wmin, wmax, dw, par, kGrav, kShapePmIssc, 0, kPi, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 56);
  EXPECT_NEAR(wmin, 0.30f, 1e-6);
  EXPECT_NEAR(wmax, 3.05f, 1e-5);
  // The first element past the returned n keeps its fill value, so nothing is written beyond the
  // grid.
  EXPECT_EQ(s[56], -1.0f);
  // SPECTRUM_PM takes the frequency by reference and may raise it, hence a variable and not a
  // literal.
  float w = 0.30f;
  EXPECT_FLOAT_EQ(s[0], SPECTRUM_PM(4.0f, 8.0f, w, 1, kGrav));
  EXPECT_FALSE(has(printed(), "WARNING"));
}

// Twenty steps of 0.05 reach only 1.0, short of the limit kPi, so the grid ends at 0.30 + 13 *
// 0.05 = 0.95 with 14 points and the warning is printed.
TEST_F(SpectraTest, CoverageWarningComparesWithTheWindowOfTheSameCall) {
  std::vector<float> s(40);
  int32_t n = 20;
  float wmin = 100.0f, wmax = 0.0f, dw = 0.05f;
  const float par[2] = {4.0f, 8.0f};
  SISPEC(s.data(), n, wmin, wmax, dw, par, kGrav, kShapePmIssc, 0, kPi, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 14);  // the capacity bounds the window
  EXPECT_NEAR(wmax, 0.95f, 1e-6);
  std::string text = printed();
  EXPECT_TRUE(has(text,
                  "\n\n\n       *** WARNING FROM SISPEC -\n"
                  "           Number of frequencies times frequency increment\n"
                  "           (   20 *   0.0500 =   1.0000 ) is less than \n"
                  "           wave frequency range (   0.3000 -   3.1416 )\n"))
      << text;
  // A caller's grid and a single frequency determine no window: no warning from the last one.
  n = 20;
  // Negative bounds hand in the caller's own grid: 20 points from 0.5 end at 0.5 + 19 * 0.05 =
  // 1.45. The bounds come back positive.
  wmin = -0.5f;
  wmax = -1.45f;
  SISPEC(s.data(), n, wmin, wmax, dw, par, kGrav, kShapePmIssc, 0, kPi, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(wmin, 0.5f, 1e-7);
  EXPECT_NEAR(wmax, 1.45f, 1e-7);
  // For a single frequency the step comes back as the frequency itself, here 0.8 in place of 0.05.
  n = 1;
  wmin = 0.8f;
  SISPEC(s.data(), n, wmin, wmax, dw, par, kGrav, kShapePmIssc, 0, kPi, kOut, ierr);
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(dw, 0.8f);
  float w = 0.8f;
  EXPECT_FLOAT_EQ(s[0], SPECTRUM_PM(4.0f, 8.0f, w, 1, kGrav));
  // The captured text keeps growing, so the part with the first call's warning is cut off before
  // the search.
  const std::string later = printed().substr(text.size());
  EXPECT_FALSE(has(later, "WARNING")) << later;
}

TEST_F(SpectraTest, EmptySeasErrorsAndEmptyGrids) {
  std::vector<float> s(50, -1.0f);
  struct Case {
    int32_t shape;
    std::vector<float> par;
  };
  const Case empty[] = {{kShapePmIssc, {0, 8}},
                        {kShapePmOneParameter, {0}},
                        {kShapeOchiHubble, {0}},
                        {kShapeTwoPeak, {0, 8}},
                        {kShapeNone, {}}};
  // An empty sea is a success: one point of value 0, with wmin left as it was given. The call
  // overwrites n and s[0], so both are set again on every pass.
  for (const Case& c : empty) {
    int32_t n = 50;
    float wmin = 100.0f, wmax = 0.0f, dw = 0.05f;
    s[0] = -1.0f;
    SISPEC(s.data(), n, wmin, wmax, dw, c.par.data(), kGrav, c.shape, 0, kPi, kOut, ierr);
    EXPECT_EQ(ierr, 0) << c.shape;
    EXPECT_EQ(n, 1) << c.shape;
    EXPECT_EQ(s[0], 0.0f) << c.shape;
    EXPECT_EQ(wmin, 100.0f) << c.shape;
  }
  const float par[2] = {4.0f, 8.0f};
  struct Bad {
    const char* what;
    int32_t shape;
    int32_t n;
    float wmin, wmax, dw;
    const char* message;
  };
  // Each row spoils one thing in an otherwise usable request: the shape code, the signs of the
  // bounds, the capacity under either kind of grid, or the step.
  const Bad bad[] = {
      {"code 10", 10, 50, 100, 0, 0.05f, "     IMPROPER SPECTRUM CODE :   10\n"},
      {"signs", kShapePmIssc, 50, 0.2f, -2.0f, 0.05f,
       "      INCONSISTENT SIGNS OF PARAMETERS WMIN AND WMAX\n"},
      {"no capacity", kShapePmIssc, 0, 100, 0, 0.05f, "EMPTY FREQUENCY GRID"},
      {"caller grid of none", kShapePmIssc, 0, -0.2f, -2.0f, 0.05f, "EMPTY FREQUENCY GRID"},
      {"no increment", kShapePmIssc, 50, 100, 0, 0.0f, "FREQUENCY INCREMENT MUST BE POSITIVE"},
  };
  for (const Bad& b : bad) {
    int32_t n = b.n;
    float wmin = b.wmin, wmax = b.wmax, dw = b.dw;
    // Cleared on every pass so that the -1 below must come from this call.
    ierr = 0;
    SISPEC(s.data(), n, wmin, wmax, dw, par, kGrav, b.shape, 0, kPi, kOut, ierr);
    EXPECT_EQ(ierr, -1) << b.what;
    EXPECT_TRUE(has(printed(), b.message)) << b.what;
  }
}

// Zeroth moment and peak frequency by a fine double-precision quadrature of the shape.
struct Moments {
  double m0 = 0, peak = 0;
};
// Sums value * h as a rectangle rule over (0, 40) and keeps the first frequency with the largest
// value, so the peak is known to about one step of 1e-4. The sum starts at h because the shapes
// have w^-5 in them and zero frequency is a special case.
template <class F>
Moments moments(F value) {
  Moments m;
  double vmax = -1;
  const double h = 1e-4;
  for (double w = h; w < 40.0; w += h) {
    const double v = value(static_cast<float>(w));
    m.m0 += v * h;
    if (v > vmax) {
      vmax = v;
      m.peak = w;
    }
  }
  return m;
}

TEST_F(SpectraTest, NumericShapeAndShapeFunctionEdges) {
  // A triangle over 0.5 .. 1.5 peaking at 1.0 with value 2: the window is the table's.
  const float table[6] = {0.5f, 1.0f, 1.5f, 0.0f, 2.0f, 0.0f};
  std::vector<float> s(50);
  int32_t n = 50;
  float wmin = 100.0f, wmax = 0.0f, dw = 0.1f;
  SISPEC(s.data(), n, wmin, wmax, dw, table, kGrav, kShapeNumeric, 3, kPi, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  // The ten points run from 0.5 to 1.4, so the table's end at 1.5 is not among them. Point 2, at
  // 0.7, lies on the rising side: 2 * (0.7 - 0.5) / 0.5 = 0.8.
  EXPECT_EQ(n, 10);
  EXPECT_NEAR(wmin, 0.5f, 1e-6);
  EXPECT_NEAR(s[5], 2.0f, 1e-5);  // at 1.0
  EXPECT_NEAR(s[2], 0.8f, 1e-5);  // at 0.7
  int32_t ipos = 1;
  EXPECT_EQ(SPECTRUM_NUMERIC(table, 1.0f, ipos, 3), 2.0f);
  EXPECT_EQ(SPECTRUM_NUMERIC(table, 1.5001f, ipos, 3), 0.0f);

  // At zero frequency the result is 0 and the caller's variable is raised to 0.0001, a side effect
  // that callers reusing w must expect.
  float w = 0.0f;
  EXPECT_EQ(SPECTRUM_PM(3.0f, 8.0f, w, 1, kGrav), 0.0f);
  EXPECT_EQ(w, 0.0001f);
  float a = 0, b = 0, c = 0, lo = 0, hi = 0;
  // On the peak the value is 0.214 * 3^2 = 1.926. The bound lo is an offset from the peak
  // frequency, so a point 0.27 below the peak falls outside -0.26 and gives 0.
  EXPECT_NEAR(SPECTRUM_BOUNDED_PEAK(a, b, c, 3.0f, 0.6f, lo, hi, 0.6f), 0.214f * 9.0f, 1e-6);
  EXPECT_EQ(lo, -0.26f);
  EXPECT_EQ(SPECTRUM_BOUNDED_PEAK(a, b, c, 3.0f, 0.6f, lo, hi, 0.6f - 0.27f), 0.0f);
}

TEST_F(SpectraTest, ShapesCarryTheirSignificantHeightAndPeak) {
  struct Case {
    const char* what;
    int32_t iwasp;
    std::vector<float> p;
    float hs;
    double peak;  // closed form [rad/T]
  };
  // A shape w^-5 exp(-B / w^4) has its peak where w^4 = 0.8 B. B = 3.11 / Hs^2 with Hs = 4 puts it
  // at 0.628 rad/s, and B = 691 / T^4 with T = 7 at 0.693 rad/s.
  const Case cases[] = {
      {"PM one parameter",
       kSpectrumPmOneParameter,
       {4.0f},
       4.0f,
       std::pow(0.8 * 3.11 / 16.0, 0.25)},
      {"ISSC", kSpectrumPmMeanPeriod, {3.0f, 7.0f}, 3.0f, std::pow(0.8 * 691.0, 0.25) / 7.0},
      {"JONSWAP gamma 1", kSpectrumJonswap2, {4.0f, 11.0f}, 4.0f, 2.0 * 3.14159265 / 11.0},
      {"JONSWAP gamma 2.97", kSpectrumJonswap2, {4.0f, 8.0f}, 4.0f, 2.0 * 3.14159265 / 8.0},
      {"JONSWAP gamma 3.3", kSpectrumJonswap3, {2.5f, 7.5f, 3.3f}, 2.5f, 2.0 * 3.14159265 / 7.5},
  };
  for (const Case& c : cases) {
    float par[6];
    int32_t shape = 0, n = 0;
    float dw = 0.01f, wmin = 100.0f, wmax = 0.0f;
    // ICALC 0 asks for the shape code and parameters alone, so n = 0 and a null S are enough.
    WAMSPC(c.iwasp, n, c.p.data(), 0, shape, kGrav, nullptr, dw, wmin, wmax, par, kOut, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    const Moments m = moments([&](float w) {
      // Every evaluation gets fresh copies, so nothing a shape function writes to its arguments
      // can carry over to the next frequency.
      float p[6] = {par[0], par[1], par[2], par[3], par[4], par[5]};
      if (shape == kShapeJonswap)
        return SPECTRUM_JONSWAP(p[0], p[1], p[2], p[3], p[4], p[5], w, kGrav);
      return SPECTRUM_PM(p[0], p[1], w, shape == kShapePmOneParameter ? 2 : 1, kGrav);
    });
    EXPECT_NEAR(4.0 * std::sqrt(m.m0), c.hs, 0.005 * c.hs) << c.what;
    EXPECT_NEAR(m.peak, c.peak, 1e-3) << c.what;
    // On the spectrum's own grid the largest value lies within one step of the peak.
    std::vector<float> s(600);
    // With ICALC 1 the call fills S. n is the capacity going in and the number of points coming
    // out, which then bounds the search for the maximum.
    n = 600;
    WAMSPC(c.iwasp, n, c.p.data(), 1, shape, kGrav, s.data(), dw, wmin, wmax, par, kOut, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    int32_t imax = 0;
    for (int32_t i = 1; i < n; ++i) imax = s[i] > s[imax] ? i : imax;
    EXPECT_NEAR(wmin + imax * dw, c.peak, dw * 1.0001) << c.what;
  }
}

// The JONSWAP of a card (Hs, Tp, gamma) on both sides of its peak against the closed form
// S(w) = 5/16 Hs^2 wp^4 w^-5 exp(-5/4 (wp/w)^4) (1 - 0.287 ln gamma) gamma^exp(-(w - wp)^2 /
// (2 sigma^2 wp^2)), sigma 0.07 below the peak and 0.09 above: a swapped sigma or a gamma other
// than the card's moves the two values by several per cent.
TEST_F(SpectraTest, JonswapOnBothSidesOfItsPeakIsTheClosedFormWithTheCardsGamma) {
  for (const float gamma : {2.0f, 5.0f}) {
    const float p[3] = {3.0f, 9.0f, gamma};
    const double wp = 2.0 * 3.14159265358979 / 9.0;
    float s[3] = {}, par[6] = {};
    int32_t shape = 0, n = 3;
    // The negative wmin selects the caller's grid: a start of 0.9 wp and a step of 0.1 wp place
    // the three points at 0.9, 1.0 and 1.1 wp. wmax is negative too because mixed signs are
    // refused.
    float dw = static_cast<float>(0.1 * wp), wmin = static_cast<float>(-0.9 * wp), wmax = -1.0f;
    WAMSPC(kSpectrumJonswap3, n, p, 1, shape, kGrav, s, dw, wmin, wmax, par, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(n, 3);
    const double ratio[3] = {0.9, 1.0, 1.1};
    for (int32_t i = 0; i < 3; ++i) {
      // At 0.9 wp gamma's exponent is exp(-0.01 / 0.0098) = 0.36 and at 1.1 wp exp(-0.01 / 0.0162)
      // = 0.54, so gamma 5 multiplies the two values by 1.79 and 2.38. On the peak the exponent is
      // 1 whatever sigma is.
      const double w = ratio[i] * wp, sigma = w <= wp ? 0.07 : 0.09;
      const double closed = 5.0 / 16.0 * 9.0 * std::pow(wp, 4) / std::pow(w, 5) *
                            std::exp(-1.25 * std::pow(wp / w, 4)) *
                            (1.0 - 0.287 * std::log(gamma)) *
                            std::pow(gamma, std::exp(-(w - wp) * (w - wp) /
                                                     (2.0 * sigma * sigma * wp * wp)));
      EXPECT_NEAR(s[i], closed, 5e-4 * closed) << "gamma " << gamma << " at " << ratio[i] << " wp";
    }
  }
}

TEST_F(SpectraTest, TypeCodesGiveTheirShapeParameters) {
  float par[6];
  int32_t shape = 0, n = 0;
  float dw = 0.05f, wmin = 0, wmax = 0;
  const float tz[2] = {3.0f, 10.0f};
  WAMSPC(kSpectrumPmZeroCrossing, n, tz, 0, shape, kGrav, nullptr, dw, wmin, wmax, par, kOut, ierr);
  EXPECT_EQ(shape, kShapePmIssc);
  // The zero-crossing period is converted by the factor 1.0864: 10 becomes 10.864.
  EXPECT_NEAR(par[1], 10.864f, 1e-5);
  struct Case {
    float tp, gamma;
  };
  // Gamma from Hs = 4 and Tp = 8: 0.036 - 0.0056 * 4 = 0.0136, then exp(3.484 * (1 - 0.1975 *
  // 0.0136 * 256)) = 2.97.
  const double mid =
      std::exp(3.484 * (1.0 - 0.1975 * (0.036 - 0.0056 * 8.0 / 2.0) * 4096.0 / 16.0));
  // The same formula would give about 1.04 at Tp = 10 and 6.0 at Tp = 7. The expected 1 and 5 show
  // that gamma is held at fixed values at both ends.
  for (const Case c : {Case{10.0f, 1.0f}, Case{7.0f, 5.0f}, Case{8.0f, static_cast<float>(mid)}}) {
    const float p[2] = {4.0f, c.tp};
    WAMSPC(kSpectrumJonswap2, n, p, 0, shape, kGrav, nullptr, dw, wmin, wmax, par, kOut, ierr);
    EXPECT_EQ(shape, kShapeJonswap);
    EXPECT_NEAR(par[3], c.gamma, 1e-4) << c.tp;
    EXPECT_NEAR(par[0], 6.2831855f / c.tp, 1e-6);
    EXPECT_NEAR(par[1], 5.061f * 16.0f / std::pow(c.tp, 4.0f) * (1.0f - 0.287f * std::log(c.gamma)),
                1e-7);
  }
  EXPECT_NEAR(mid, 2.97, 0.01);
  // ICALC other than 1 leaves S alone; codes 100 and 0 are refused.
  float s[4] = {-3, -3, -3, -3};
  n = 4;
  const float p2[2] = {4.0f, 8.0f};
  WAMSPC(kSpectrumDoublePeak, n, p2, 0, shape, kGrav, s, dw, wmin, wmax, par, kOut, ierr);
  EXPECT_EQ(shape, kShapeTwoPeak);
  EXPECT_EQ(s[0], -3.0f);
  for (const int32_t code : {100, 0}) {
    WAMSPC(code, n, p2, 1, shape, kGrav, s, dw, wmin, wmax, par, kOut, ierr);
    EXPECT_EQ(ierr, -1);
  }
  const std::string text = printed();
  EXPECT_TRUE(
      has(text, "\n     *** ERROR *** Wave spectrum type code , IWASP =   100 Illegal value\n"));
  EXPECT_TRUE(has(text, "WAMSPC"));
}

TEST_F(SpectraTest, TwoPeakSpectrum) {
  // Expected values of the gamma function: the square root of pi at 0.5, and 2! = 2 at 3.
  EXPECT_NEAR(TWOPEAK_GAMMA(0.5f), 1.7724539f, 1e-6);
  EXPECT_NEAR(TWOPEAK_GAMMA(1.0f), 1.0f, 1e-6);
  EXPECT_NEAR(TWOPEAK_GAMMA(3.0f), 2.0f, 1e-5);
  EXPECT_NEAR(TWOPEAK_GAMMA(4.5f), 11.631728f, 1e-4);

  float p[10];
  int32_t wind = -1;
  const float hs = 4.0f;
  // Tf separates the two kinds of sea: 10.48 for Hs = 4. A Tp up to Tf counts as wind sea and sets
  // wind to 1; a longer one sets it to 0.
  const float tf = 6.6f * std::pow(hs, 1.0f / 3.0f);
  TWOPEAK_PARAMS(0, hs, tf, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], wind);
  EXPECT_EQ(wind, 1);
  EXPECT_NEAR(p[0], hs, 1e-5);  // at Tp = Tf the wind sea holds the whole height
  TWOPEAK_PARAMS(0, hs, 2.0f * std::sqrt(hs), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                 p[9], wind);
  // At Tp = 2 sqrt(Hs) = 4 the primary peak keeps 0.7 + 0.3 exp(-4) = 0.7055 of the height, about
  // 2.82.
  EXPECT_NEAR(p[0], (0.7f + 0.3f * std::exp(-4.0f)) * hs, 1e-5);
  // For Hs = 1, Tf is 6.6, so all three periods are swell. The primary gamma p[2] must stay within
  // 50 even at the longest.
  for (const float tp : {12.0f, 25.0f, 30.0f}) {
    TWOPEAK_PARAMS(0, 1.0f, tp, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], wind);
    EXPECT_EQ(wind, 0);
    EXPECT_LE(p[2], 50.0f);
    EXPECT_EQ(p[7], 1.0f);
  }

  // Energy: the two components share the height, 4 sqrt(m0) near Hs.
  for (const float tp : {8.0f, 16.0f}) {
    // The grid runs from 0.001 to 4.0. With Tf = 10.48, Tp = 8 tests a wind sea and Tp = 16 a
    // swell.
    const int32_t n = 4000;
    const float dw = 0.001f;
    std::vector<float> s(n);
    TWOPEAK_SPECTRUM(1, n, dw, dw, s.data(), hs, tp);
    double m0 = 0;
    for (float v : s) m0 += v * dw;
    EXPECT_NEAR(4.0 * std::sqrt(m0), hs, 0.03 * hs) << tp;
  }
  // Angular against cyclic frequencies; grid points at or below zero give 0.
  float sa[3], sf[3];
  TWOPEAK_SPECTRUM(1, 3, -0.5f, 0.5f, sa, hs, 9.0f);
  TWOPEAK_SPECTRUM(0, 3, -0.5f / 6.2831855f, 0.5f / 6.2831855f, sf, hs, 9.0f);
  EXPECT_EQ(sa[0], 0.0f);
  EXPECT_EQ(sa[1], 0.0f);
  // Both grids name the same frequencies, and S(w) dw = S(f) df with w = 2 pi f, so the angular
  // density is the cyclic one divided by 2 pi.
  EXPECT_NEAR(sa[2], sf[2] / 6.2831855f, 1e-5f * sf[2]);
}

TEST_F(SpectraTest, TwoPeakParameterTable) {
  float p[10];
  int32_t wind = 0;
  TWOPEAK_PARAMS(1, 4.0f, 8.0f, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], wind);
  const std::string text = printed();
  EXPECT_TRUE(has(text,
                  " \n      Wind dominated sea\n        Primary peak\n"
                  "     Hm0       Tp        Gamma      N        M\n"))
      << text;
  char line[64];
  // The expected row is built from the returned values, which ties the printed columns Hm0, Tp,
  // Gamma, N and M to p[0] to p[4].
  std::snprintf(line, sizeof line, "  %7.2f%9.2f%12.3f%8.2f%9.2f", p[0], p[1], p[2], p[3], p[4]);
  EXPECT_TRUE(has(text, std::string(line) + "\n \n        Secondary peak\n")) << text;
}

TEST_F(SpectraTest, NumericSpectrumOnTheGrid) {
  // Two columns over 0.12 .. 0.5: a triangle and a constant.
  const float frq[3] = {0.12f, 0.3f, 0.5f};
  const float val[6] = {0.0f, 2.0f, 1.0f, 3.0f, 3.0f, 3.0f};
  std::vector<float> s(40, -1.0f);
  int32_t n = 20;
  float wmin = 0, wmax = 0;
  // The grid uses multiples of the step: it starts at 0.10, the last one below 0.12, and ends at
  // 0.50, which makes nine points. S holds the columns side by side, point i of column k at s[2 *
  // i + k].
  WANSPC(3, 2, frq, val, n, s.data(), 0.05f, wmin, wmax, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(wmin, 0.10f, 1e-7);
  EXPECT_NEAR(wmax, 0.50f, 1e-7);  // an exact multiple of the increment ends there
  EXPECT_EQ(n, 9);
  // Extending the first segment down to 0.10 gives -0.02 * 2 / 0.18 = -0.22, which is cut to 0.
  EXPECT_EQ(s[0], 0.0f);              // extrapolated below zero: 0
  EXPECT_NEAR(s[2 * 4], 2.0f, 1e-5);  // 0.3
  EXPECT_NEAR(s[2 * 8], 1.0f, 1e-5);  // 0.5
  EXPECT_NEAR(s[2 * 6 + 1], 3.0f, 1e-6);
  // Below the increment the grid starts at it.
  const float low[2] = {0.01f, 0.2f};
  // n was overwritten with 9, so the capacity is set again. The multiple below 0.01 would be 0, so
  // the grid is 0.05, 0.10, 0.15 and 0.20.
  n = 20;
  WANSPC(2, 1, low, val, n, s.data(), 0.05f, wmin, wmax, kOut, ierr);
  EXPECT_NEAR(wmin, 0.05f, 1e-7);
  EXPECT_EQ(n, 4);
  // A capacity that ends before the table begins leaves no grid.
  n = 1;
  // One step reaches 0.05, short of the grid's start at 0.10, so no point is left and the call
  // fails.
  WANSPC(3, 2, frq, val, n, s.data(), 0.05f, wmin, wmax, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(has(printed(), "WANSPC"));
}

}  // namespace
}  // namespace vork
