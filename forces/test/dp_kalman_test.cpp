// The Kalman-filter controller: the start phase averages the position (across the +-pi seam)
// and demands the known thrust until its 21st step, the frequency adaptation stops at 0.4 and
// 1.25 times the mean start frequency, the bias enters the feedback only where its gain is
// positive, the feedback's heading error is wrapped, and the LF prediction follows a constant
// force and an estimated line.
#include "forces/dp_kalman.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forces/dp_administration.h"
#include "core/geometry.h"

namespace vork {
namespace {

struct Kalman {
  float x[24] = {};
  float ref[5] = {}, thrust[3] = {11, 12, 13}, ff[3] = {}, mass[3] = {1e3f, 1e3f, 1e5f};
  float drag[3] = {1, 1, 1}, vtyp = 1, gmat[6] = {}, g[18] = {}, stiff[9] = {};
  float adapt[14] = {}, eps[3] = {}, vref[3] = {}, force[3] = {};
  int32_t kdyn[40] = {};
  float rdyn[120] = {};
  int32_t istat = 0, hf = 1;
  Kalman() { x[15] = 0.5f, x[16] = 1.0f, x[17] = 1.5f; }  // mean frequency 1
  int32_t step(const float* meas, int32_t n, float dt = 0.5f) {
    DP_KALMAN_CONTROLLER(x, meas, ref, ref + 3, thrust, ff, mass, drag, &vtyp, gmat, g, stiff,
                         dt, 1, istat, n, force, adapt, eps, vref, kdyn, rdyn, hf);
    return n;
  }
};

TEST(DpKalman, StartPhaseAveragesAcrossTheSeamAndDemandsTheKnownThrust) {
  Kalman k;
  for (int32_t n = 0; n <= 20; ++n) {
    const float heading = n % 2 == 0 ? 179 * kRadiansPerDegree : -179 * kRadiansPerDegree;
    const float meas[3] = {static_cast<float>(n), 4, heading};
    EXPECT_EQ(k.step(meas, n), n + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(k.force[i], k.thrust[i]) << n;  // n = 20 too
  }
  EXPECT_NEAR(k.x[0], 10, 1e-4);  // the mean of 0 .. 20
  EXPECT_NEAR(k.x[1], 4, 1e-5);
  EXPECT_NEAR(std::fabs(k.x[2]), 180 * kRadiansPerDegree, 0.1f * kRadiansPerDegree);  // not 0
  EXPECT_FLOAT_EQ(k.adapt[kKalOmegaLow - 1], 0.4f);
  EXPECT_FLOAT_EQ(k.adapt[kKalOmegaHigh - 1], 1.25f);
  EXPECT_FLOAT_EQ(k.adapt[kKalCovariance - 1], 0.01f);
  // The 22nd step (n = 21) feeds back: no longer the thrust.
  const float meas[3] = {10, 4, 180 * kRadiansPerDegree};
  k.gmat[0] = -5;
  k.x[0] = 12;
  k.step(meas, 21);
  EXPECT_NE(k.force[0], k.thrust[0]);
  EXPECT_EQ(k.step(meas, 300), 301);
  EXPECT_EQ(k.step(meas, 301), 301);
}

TEST(DpKalman, AdaptedFrequenciesStopAtTheirClamps) {
  Kalman k;
  k.x[15] = 1.2f, k.x[16] = 0.5f, k.x[17] = 1.3f;  // mean 1: clamps 0.4 and 1.25
  const float zero[3] = {0, 0, 0};
  k.step(zero, 0);
  for (int i = 0; i < 3; ++i) k.adapt[kKalSensitivity - 1 + i] = 10;
  // Innovations +10 in surge and -10 in sway push the frequencies up and down past the clamps.
  const float meas[3] = {10, -10, 0};
  Kalman early = k, off = k;
  early.step(meas, 299);
  EXPECT_EQ(early.x[15], 1.2f);  // no adaptation before step 301
  off.hf = 0;
  off.step(meas, 300);
  EXPECT_EQ(off.x[15], 1.2f);  // nor without the HF switch
  k.step(meas, 300);
  EXPECT_EQ(k.x[15], 1.25f);
  EXPECT_EQ(k.x[16], 0.4f);
}

TEST(DpKalman, BiasOnlyWherePositiveGainAndAWrappedHeadingError) {
  for (const float bias_gain : {0.0f, 1e-9f}) {
    Kalman k;
    k.istat = 1;
    k.x[6] = 100, k.x[7] = 0, k.x[8] = 30;  // bias force and moment
    k.g[6] = k.g[8] = bias_gain;
    k.x[2] = 179 * kRadiansPerDegree;
    k.ref[2] = -179 * kRadiansPerDegree;
    k.gmat[2] = 1;  // heading position gain
    const float meas[3] = {0, 0, 179 * kRadiansPerDegree};
    k.step(meas, 25);
    const float b0 = bias_gain > 0 ? 100 : 0, b2 = bias_gain > 0 ? 30 : 0;
    EXPECT_NEAR(k.force[0], -b0, 1e-3) << bias_gain;
    EXPECT_NEAR(k.force[2], -2 * kRadiansPerDegree - b2, 1e-4) << bias_gain;  // wrap(358) = -2 degrees
  }
}

TEST(DpKalman, LfPredictionFollowsAConstantForceByHeun) {
  Kalman k;
  k.istat = 1;
  k.drag[0] = k.drag[1] = k.drag[2] = 0;
  k.thrust[0] = 200, k.thrust[1] = 0, k.thrust[2] = 0;
  const float meas[3] = {0, 0, 0};
  const float dt = 0.5f;
  k.step(meas, 25, dt);
  // a = 200 / 1000; Heun on x'' = a: x = a dt^2 / 2, v = a dt.
  EXPECT_NEAR(k.x[0], 0.2f * dt * dt / 2, 1e-6);
  EXPECT_NEAR(k.x[3], 0.2f * dt, 1e-6);
}

TEST(DpKalman, AnEstimatedLinePullsTowardsItsAnchor) {
  // Anchor (100, 0), attachment (10, 0) on the body: the line lies along +x, 90 long; tension
  // from the table at 90: 500. Moment of a force along the line through (10, 0) about the
  // origin: 0; with the body turned 90 degrees the attachment is at (0, 10).
  const float line[4 + 2 * 2] = {100, 0, 10, 0, 80, 100, 400, 600};
  float x[3] = {0, 0, 0}, f[3];
  KALMAN_LINE_FORCE(x, line, 2, f);
  EXPECT_NEAR(f[0], 500, 1e-3);
  EXPECT_NEAR(f[1], 0, 1e-4);
  EXPECT_NEAR(f[2], 0, 1e-3);
  x[2] = 90 * kRadiansPerDegree;
  KALMAN_LINE_FORCE(x, line, 2, f);
  const float len = std::hypot(100.0f, 10.0f), t = 400 + 200 * (len - 80) / 20;
  EXPECT_NEAR(f[0], t * 100 / len, 1e-2);
  EXPECT_NEAR(f[1], -t * 10 / len, 1e-2);
  EXPECT_NEAR(f[2], 0 * f[1] - 10 * f[0], 0.1);
}

}  // namespace
}  // namespace vork
