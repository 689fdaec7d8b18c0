// The force-elongation element on a body turned 90 degrees: the tabulated force by both
// interpolations, the damping term, saturation, failure, activation and the warning limit.
#include "forces/force_elongation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Three points: elongations 0, 1, 2 with forces 0, 100, 400 (100 x^2, so the parabola is
// exact and the piecewise-linear value at 0.5 is 50), damping 10; L0 = 10. The body stands at
// the origin with yaw 90 degrees, fairlead (1, 0, 2) in body axes = (0, 1, 2) globally; the end
// point lies along global y at 10 + x from it.
struct Element {
  std::vector<int32_t> k = std::vector<int32_t>(9, 0);
  std::vector<float> r = std::vector<float>(40, 0.0f);
  double state[12] = {0, 0, 0, 0, 0, 1.5707963267948966};
  const double g[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  double velloc[6] = {};
  ForceElongationLayout lay{3, 1};
  explicit Element(int32_t method = 1, int32_t interp = 1) {
    k[kFeType - 1] = 1;
    k[kFeState - 1] = 1;
    k[kFePoints - 1] = 3;
    k[kFeCurves - 1] = 1;
    k[kFeMethod - 1] = method;
    k[kFeInterpolation - 1] = interp;
    r[kFeFairlead - 1] = 1, r[kFeFairlead + 1] = 2;
    r[kFeExponent - 1] = 1;
    const float d[3] = {0, 1, 2}, f[3] = {0, 100, 400};
    for (int i = 0; i < 3; ++i) {
      r[lay.distances() - 1 + i] = d[i];
      r[lay.forces() - 1 + i] = f[i];
      r[lay.damping() - 1 + i] = 10;
    }
    r[lay.reference_length() - 1] = 10;
    elongate(0.5f);
  }
  void elongate(float x) {
    r[kFeEndPoint - 1] = 0, r[kFeEndPoint] = 1 + 10 + x, r[kFeEndPoint + 1] = 2;
  }
  float& l0() { return r[lay.reference_length() - 1]; }
  double call(double* f, int32_t& ierr, double time = 0, int32_t iter = 0, int32_t module = 2,
              int32_t hla_all = 0) {
    double t = -1;
    FOELM1(time, k.data(), r.data(), state, g, velloc, f, t, iter, 0, hla_all, module, 1, 1,
           kOut, ierr);
    return t;
  }
};

TEST(Foelm1, TabulatedForceInBodyAxesAndItsRecord) {
  testing::ScopedRuntime rt;
  struct Case { int32_t interp; double t; };
  const Case cases[] = {{1, 50}, {2, 50}, {3, 25}, {4, 25}};
  for (const Case& c : cases) {
    Element e(1, c.interp);
    double f[6];
    int32_t ierr = 0;
    EXPECT_NEAR(e.call(f, ierr), c.t, 1e-3) << c.interp;
    ASSERT_EQ(ierr, 0);
    // Global pull along +y is body +x; moment (1, 0, 2) x (T, 0, 0) = (0, 2 T, 0).
    const double want[6] = {c.t, 0, 0, 0, 2 * c.t, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], want[i], 1e-3) << c.interp << " " << i;
    EXPECT_NEAR(e.r[kFeTension - 1], c.t, 1e-3);
    EXPECT_NEAR(e.r[kFeTension], 1.5707964f, 1e-5);  // horizontal direction of the global force
    EXPECT_NEAR(e.r[kFeTension + 1], 0.0f, 1e-6);    // horizontal
  }
}

TEST(Foelm1, DampingTermAndItsLinearRangeBelowTheMinimumRate) {
  testing::ScopedRuntime rt;
  struct Case { double exponent, rate, vmin, damping; };
  // rate: the fairlead moves away from the end point, along global -y.
  const Case cases[] = {{2, 1.5, 0, 10 * 2.25},
                        {0, 1.0, 0.1, 10},          // constant above VEMIFI
                        {0, 0.05, 0.1, 100 * 0.05},  // linear below: C VEMIFI^0 / VEMIFI
                        {0, -0.05, 0.1, -5},
                        {0.5, 0.04, 0.16, 10 * 0.4 / 0.16 * 0.04}};
  for (const Case& c : cases) {
    Element e;
    e.r[kFeExponent - 1] = static_cast<float>(c.exponent);
    e.r[kFeMinimumRate - 1] = static_cast<float>(c.vmin);
    e.state[7] = -c.rate;
    double f[6];
    int32_t ierr = 0;
    EXPECT_NEAR(e.call(f, ierr), 50 + c.damping, 1e-3) << c.exponent << " " << c.rate;
  }
}

TEST(Foelm1, SaturatingElementKeepsTheEndForceAndSlips) {
  testing::ScopedRuntime rt;
  Element e(kSaturatingElement);
  e.elongate(3);
  double f[6];
  int32_t ierr = 0;
  EXPECT_NEAR(e.call(f, ierr, 0, 1), 400, 1e-3);
  EXPECT_EQ(e.l0(), 10.0f);  // not written on a later iteration
  EXPECT_NEAR(e.call(f, ierr, 0, 0), 400, 1e-3);
  EXPECT_NEAR(e.l0(), 11.0f, 1e-5);  // XL 13 less the last distance 2
  // Slack below the table's first force: the first force, and L0 follows the other way.
  e.r[e.lay.forces() - 1] = 5;
  e.elongate(-2);
  EXPECT_NEAR(e.call(f, ierr, 0, 0), 5, 1e-3);
  EXPECT_NEAR(e.l0(), 8.0f, 1e-5);
}

TEST(Foelm1, BreaksAfterItsTimeAndActivatesBelowItsLimit) {
  testing::ScopedRuntime rt;
  double f[6];
  int32_t ierr = 0;
  Element b;
  b.k[kFeFailureMode - 1] = 1;
  b.r[kFeTime - 1] = 10;
  b.r[kFeLimit - 1] = 40;
  EXPECT_NEAR(b.call(f, ierr, 9.9), 50, 1e-3);  // too early to break
  EXPECT_EQ(b.call(f, ierr, 10), 0.0);
  EXPECT_EQ(b.k[kFeState - 1], 0);
  b.elongate(0.1f);
  EXPECT_EQ(b.call(f, ierr, 11), 0.0);  // stays broken
  EXPECT_EQ(f[0], 0.0);

  Element a;
  a.k[kFeFailureMode - 1] = 2;
  a.k[kFeState - 1] = 0;
  a.r[kFeTime - 1] = 10;
  a.r[kFeLimit - 1] = 40;
  a.elongate(0.2f);
  EXPECT_EQ(a.call(f, ierr, 5), 0.0);  // before its time
  a.elongate(0.5f);
  EXPECT_EQ(a.call(f, ierr, 10), 0.0);  // 50 above the limit: not yet
  EXPECT_EQ(a.k[kFeState - 1], 0);
  a.elongate(0.3f);
  EXPECT_NEAR(a.call(f, ierr, 11), 30, 1e-3);
  EXPECT_EQ(a.k[kFeState - 1], 1);
  a.elongate(0.5f);
  EXPECT_NEAR(a.call(f, ierr, 12), 50, 1e-3);  // active stays active
  EXPECT_EQ(ierr, 0);
}

TEST(Foelm1, HundredExtrapolationWarningsPerRunAndRefusals) {
  Element e;
  e.elongate(2.5f);
  double f[6];
  int32_t ierr = 0;
  std::string out = printed([&] {
    for (int i = 0; i < 101; ++i) e.call(f, ierr);
  });
  EXPECT_EQ(ierr, 0);
  const std::string line = " WARNING - Fixed force elongation  Distance       2.50 => Lin. extrapolation\n";
  size_t n = 0;
  for (size_t p = out.find(line); p != std::string::npos; p = out.find(line, p + 1)) ++n;
  EXPECT_EQ(n, 100u) << out.substr(0, 200);
  e.k[kFeType - 1] = 2;
  out = printed([&] { e.call(f, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOELM1"), std::string::npos);
  e.k[kFeType - 1] = 1;
  ierr = 0;
  out = printed([&] { e.call(f, ierr, 0, 0, 3, 1); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("HLA EXPORT OF POSITIONING ELEMENTS"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
