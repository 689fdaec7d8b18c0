// The cross-flow strip model against a fine numerical integration of w |w| along the hull, its
// closed forms at zero yaw rate, and the strip force through DRAGF2 and FOCURR.
#include "forces/current_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/current_forces.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// c * integral of w|w| and -c * integral of x w|w| over [-a, L - a], w = v + r x, by the midpoint
// rule on 200000 strips (relative error far below 1e-6 for these smooth integrands).
void numerical_strip(double a, double l, double v, double r, double c, double& f, double& m) {
  const int n = 200000;
  const double h = l / n;
  f = m = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = -a + (i + 0.5) * h;
    const double w = v + r * x;
    f += w * std::fabs(w) * h;
    m -= x * w * std::fabs(w) * h;
  }
  f *= c;
  m *= c;
}

TEST(CrossflowStrip, MatchesTheIntegralOnBothSidesOfEverySignBoundary) {
  struct Case { float a, l, v, r; };
  // a = b = 50, r = -1, v = 75: w runs from 125 to 25 and keeps its sign, 645,833 c.
  // v = 50 is the boundary |b r| = v for r = -1 and r a = v for r = 1; 49 and 51 lie beside it.
  const Case cases[] = {
      {50, 100, 75, -1}, {50, 100, 75, 1}, {50, 100, -75, 1}, {50, 100, -75, -1},
      {50, 100, 50, -1}, {50, 100, 49, -1}, {50, 100, 51, -1}, {50, 100, 49, 1},
      {50, 100, 51, 1},  {30, 100, 40, -1}, {30, 100, 40, 1},  {30, 100, -40, 1},
      {30, 100, -40, -1}, {30, 100, -60, 1}, {30, 100, 60, -1}, {70, 100, 0.0f, 0.3f},
      {20, 80, 0.0f, -0.3f}, {20, 80, 10, 0.0f}, {20, 80, -10, 0.0f}, {0, 80, 0.0f, 0.5f}};
  const float c = 2.5f;
  for (const Case& k : cases) {
    float fs = 0, ms = 0;
    // The flow comes from abeam: its transverse part v is the whole speed |v| with its sign.
    const float dir = k.v >= 0 ? 1.5707964f : 4.712389f;
    CROSSFLOW_STRIP_INTEGRAL(k.a, k.l, std::fabs(k.v), dir, k.r, c, fs, ms);
    double f = 0, m = 0;
    numerical_strip(k.a, k.l, k.v, k.r, c, f, m);
    const double scale_f = std::fabs(f) + c * k.l * 10.0;
    const double scale_m = std::fabs(m) + c * k.l * k.l * 10.0;
    EXPECT_NEAR(fs, f, 2e-5 * scale_f) << k.a << " " << k.v << " " << k.r;
    EXPECT_NEAR(ms, m, 2e-5 * scale_m) << k.a << " " << k.v << " " << k.r;
  }
  float fs = 0, ms = 0;
  CROSSFLOW_STRIP_INTEGRAL(50, 100, 75, 1.5707964f, -1, 1, fs, ms);
  EXPECT_NEAR(fs, 645833.33f, 0.5f);
}

TEST(CrossflowStrip, ZeroYawRateGivesTheUniformFlowDrag) {
  // Fs = c v|v| L and Ms = c (a^2 - b^2) v|v| / 2 for a flow of speed 3 at 30 degrees.
  const float a = 30, l = 100, b = l - a, u = 3, c = 0.7f, dir = static_cast<float>(kPiD / 6);
  for (float sign : {1.0f, -1.0f}) {
    float fs = 0, ms = 0;
    const float d = sign > 0 ? dir : dir + static_cast<float>(kPiD);
    CROSSFLOW_STRIP_INTEGRAL(a, l, u, d, 0.0f, c, fs, ms);
    const double v = u * std::sin(static_cast<double>(d));
    EXPECT_NEAR(fs, c * v * std::fabs(v) * l, 1e-3);
    EXPECT_NEAR(ms, c * (a * a - b * b) * v * std::fabs(v) / 2, 0.1);
  }
}

// A strip table: 13 directions 0 .. 2 pi in steps of pi/6; surge 1, sway 3 - 0.2 d, heave 3,
// roll 4, pitch 5, yaw 6 + d (linear in direction, so the interpolation is exact).
std::vector<float> strip_table(float cof1, float length, float aft) {
  const int32_t n = 13;
  std::vector<float> t = {cof1, length, aft};
  t.resize(3 + 7 * n);
  for (int32_t i = 0; i < n; ++i) {
    const float d = static_cast<float>(i * kPiD / 6);
    t[3 + i] = d;
    const float col[6] = {1, 3 - 0.2f * d, 3, 4, 5, 6 + d};
    for (int32_t j = 0; j < 6; ++j) t[3 + n * (j + 1) + i] = col[j];
  }
  return t;
}

TEST(Dragf2, SwayCoefficientAtBeamOrNormalisedAndTheYawTerm) {
  testing::ScopedRuntime rt;
  const float l = 100, a = 40, u = 2, r = 0.01f;
  std::vector<float> work(26);
  const float half_pi = 1.5707964f;
  struct Case { float cof1; float dir; int32_t iyaw; float sway; };
  // Sway 3 - 0.2 d: at pi/2 it is 3 - 0.1 pi; at 0 (switch 2) the value at 0.1 over sin^2 0.1.
  const float at01 = static_cast<float>(2.98 / (std::sin(0.1) * std::sin(0.1)));
  const float beam = 3 - 0.2f * half_pi;
  const Case cases[] = {{1.0f, 0.0f, 0, beam}, {2.0f, half_pi, 1, beam}, {2.0f, 0.0f, 1, at01}};
  for (const Case& k : cases) {
    std::vector<float> t = strip_table(k.cof1, l, a);
    float dir = k.dir, result[6];
    int32_t ierr = 0;
    DRAGF2(dir, u, r, 13, t.data(), kDragLinear, 2, result, work.data(), 26, k.iyaw, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    float fs = 0, ms = 0;
    CROSSFLOW_STRIP_INTEGRAL(a, l, u, k.dir, r, k.sway / l, fs, ms);
    EXPECT_NEAR(result[0], u * u * 1, 1e-5);
    EXPECT_NEAR(result[1], fs, 1e-3f * std::fabs(fs)) << k.cof1 << " " << k.dir;
    EXPECT_NEAR(result[2], u * u * 3, 1e-5);
    EXPECT_NEAR(result[3], u * u * 4, 1e-5);
    EXPECT_NEAR(result[4], u * u * 5, 1e-5);
    const float yaw_table = (6 + k.dir) - std::sin(k.dir) * (6 + half_pi);
    EXPECT_NEAR(result[5], (k.iyaw == 1 ? u * u * yaw_table : 0.0f) + ms,
                1e-3f * (std::fabs(ms) + 1)) << k.cof1 << " " << k.dir;
  }
}

TEST(Dragf2, RefusesBadTablesAndWork) {
  std::vector<float> t = strip_table(2.0f, 100, 40);
  float dir = 0.3f, result[6];
  std::vector<float> work(26);
  int32_t ierr = 0;
  std::string out = printed([&] {
    DRAGF2(dir, 1, 0, 13, t.data(), kDragSpline, 2, result, work.data(), 25, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" *** ERROR, DIMENSION OF HELP ARRAY IS     25 SHOULD BE     26"),
            std::string::npos) << out;
  ierr = 0;
  out = printed([&] {
    DRAGF2(dir, 1, 0, 13, t.data(), 3, 2, result, work.data(), 26, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ILLEGAL INTERPOLATION METHOD"), std::string::npos) << out;
  t[1] = 0.0f;  // no hull length
  ierr = 0;
  out = printed([&] {
    DRAGF2(dir, 1, 0, 13, t.data(), kDragLinear, 2, result, work.data(), 26, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("HULL LENGTH"), std::string::npos) << out;
}

TEST(Focurr, TurningBodyInStillWaterFeelsStripDrag) {
  testing::ScopedRuntime rt;
  const std::vector<float> t2 = strip_table(2.0f, 100, 40);
  std::vector<float> work(26);
  double state[kStateWords] = {};
  state[kStateYawRate] = 0.02;  // yaw rate, no current and no translation
  const int32_t head[2] = {1, kDragLinear};
  double f1[6], f2[6];
  int32_t ierr = 0;
  FOCURR(0, 0.0, 0, head, 0, nullptr, 1, head, 13, t2.data(), state, work.data(), 26, f1, f2, 1,
         kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // Still water: the direction is 0, so the sway coefficient is the one at 0.1 rad normalised.
  const double c = 2.98 / (std::sin(0.1) * std::sin(0.1)) / 100;
  double f = 0, m = 0;
  numerical_strip(40, 100, 0.0, 0.02, c, f, m);
  EXPECT_NEAR(f2[1], f, 1e-4 * std::fabs(f));
  EXPECT_NEAR(f2[5], m, 1e-4 * std::fabs(m));
  EXPECT_LT(f2[5], 0.0);  // the drag opposes the turn
}

}  // namespace
}  // namespace vork
