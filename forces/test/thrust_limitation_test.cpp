// Thrust limitation: a thruster beyond its limit is held there and the others take the rest of
// a reachable demand; an unreachable demand reaches a fraction within the limits; a direction in
// a forbidden sector moves to the better edge; the guards and the rudder test.
#include "forces/thrust_limitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/thrust_allocation.h"
#include "forces/thrusters.h"
#include "forces/test/thruster_layout.h"
#include "core/test/printed.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

constexpr int32_t kN = testing::ThrusterLayout::kN;

// The layout with the unlimited allocation of a demand as thrusts t and directions d.
struct Layout : testing::ThrusterLayout {
  const int32_t dof[3] = {1, 1, 1};
  float t[4], d[4];
  void allocate(const float* tau) {
    ASSERT_EQ(run(tau), 0);
    for (int32_t j = 0; j < nt(); ++j) t[j] = work[2 * j], d[j] = work[2 * j + 1];
  }
  void delivered(double* out) const { ThrusterLayout::delivered(t, d, out); }
};

Layout four(float first_max) {
  Layout l;
  l.add(4, 20, 5, 1, first_max);
  l.add(4, 20, -5, 1, 100);
  l.add(4, -20, 5, 1, 100);
  l.add(4, -20, -5, 1, 100);
  return l;
}

TEST(LimitMagn, AThrusterOverItsLimitIsHeldAndTheOthersTakeTheRest) {
  testing::ScopedRuntime rt;
  Layout l = four(20);
  l.reals(0)[kThrWeight - 1] = 10;  // a weight of 200: it takes the largest share
  const float tau[3] = {200, 30, 400};
  l.allocate(tau);
  ASSERT_GT(l.t[0], 20.0f);
  float fraction = 0;
  int32_t ierr = 0;
  LIMIT_MAGN(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), 4, tau, kN, l.work.data(), l.t,
             l.d, l.dof, fraction, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(l.t[0], 20, 1e-4);
  for (int j = 1; j < 4; ++j) EXPECT_LE(l.t[j], 100 + 1e-3) << j;
  EXPECT_NEAR(fraction, 1, 1e-5);
  double got[3];
  l.delivered(got);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], tau[i], 1e-2) << i;
}

TEST(LimitMagn, AnUnreachableDemandReachesAFractionWithinTheLimits) {
  testing::ScopedRuntime rt;
  Layout l = four(100);
  const float tau[3] = {600, 0, 0};  // four times 100 at most
  l.allocate(tau);
  float fraction = 0;
  int32_t ierr = 0;
  LIMIT_MAGN(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), 4, tau, kN, l.work.data(), l.t,
             l.d, l.dof, fraction, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(l.t[j], 100, 1e-3) << j;
  EXPECT_NEAR(fraction, 400.0 / 600.0, 1e-4);
}

TEST(LimitDir, ADirectionInAForbiddenSectorMovesToAnEdge) {
  testing::ScopedRuntime rt;
  Layout l;
  l.add(4, 20, 0, 1, 100, 0, 1);
  l.add(4, -20, 0, 1, 100);
  float* s = l.reals(0) + kThrEfficiencyTable - 1;  // NDIR 0: the sector from word 27
  s[0] = -0.4f, s[1] = 0.3f;
  const float tau[3] = {80, 0, 0};
  l.allocate(tau);
  ASSERT_NEAR(l.d[0], 0, 1e-5);  // inside the sector
  int32_t ierr = 0;
  LIMIT_DIR(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), 2, kN, tau, l.t, l.d,
            l.work.data(), l.dof, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(l.d[0], 0.3f);  // the nearer edge serves the demand more cheaply
  double got[3];
  l.delivered(got);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], tau[i], 1e-2) << i;
  EXPECT_EQ(l.ki[kThrType - 1], 4);  // the record restored
  // A second thruster with sectors is refused.
  l.ki[l.kp[1] - 1 + kThrSectors - 1] = 1;
  const std::string out = printed([&] {
    LIMIT_DIR(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), 2, kN, tau, l.t, l.d,
              l.work.data(), l.dof, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("LIMIT_DIR"), std::string::npos) << out;
  EXPECT_NE(out.find("8000"), std::string::npos) << out;
}

TEST(RudderSectorTest, TheRudderAngleOfTheDirection) {
  std::vector<int32_t> k(9, 0);
  std::vector<float> r(32, 0.0f);
  k[kThrType - 1] = 6, k[kThrSectors - 1] = 2;
  const float deg = 3.1415927f / 180;
  r[26] = -179.9f * deg, r[27] = 30 * deg, r[28] = -30 * deg, r[29] = 179.9f * deg;
  r[30] = 0.5f;  // RUCOEF per radian
  EXPECT_EQ(RUDDER_SECTOR_TEST(k.data(), r.data(), std::atan(0.5f * 40 * deg)), -1);
  EXPECT_EQ(RUDDER_SECTOR_TEST(k.data(), r.data(), std::atan(0.5f * 20 * deg)), 0);
  EXPECT_EQ(RUDDER_SECTOR_TEST(k.data(), r.data(), std::atan(-0.5f * 40 * deg)), -1);
  k[kThrType - 1] = 4;
  EXPECT_EQ(RUDDER_SECTOR_TEST(k.data(), r.data(), 40 * deg), 0);
}

TEST(LimitMagn, MoreThanTwentyThrustersAreRefused) {
  std::vector<int32_t> k(9 * 21, 0), p(21, 1);
  std::vector<float> r(32, 0.0f), w(8 * 42, 0.0f), t(21), d(21);
  const int32_t dof[3] = {1, 1, 1};
  const float tau[3] = {};
  float fraction = 0;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    LIMIT_MAGN(k.data(), r.data(), p.data(), p.data(), 21, tau, 42, w.data(), t.data(),
               d.data(), dof, fraction, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" LIMIT_MAGN: To little local memory"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
