// The PID and velocity controllers on their edge cases: zero filters pass the measurement
// through, the heading error is not wrapped, the moment about the body origin, the integral,
// and the velocity controller's indifference to the reference position.
#include "forces/dp_controllers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry.h"

namespace vork {
namespace {

// A DPWORK slice with every filter and observer zero and the gains given as diagonals.
struct Work {
  std::vector<float> w = std::vector<float>(150, 0.0f);
  float* at(int32_t word) { return &w[word - 1]; }
  void diagonal(int32_t word, float a, float b, float c) {
    at(word)[0] = a, at(word)[4] = b, at(word)[8] = c;
  }
  void pid(const float* meas, const float* ref, const float* refpt, float dt, const float* vref,
           float* f) {
    DP_PID_CONTROLLER(meas, ref, refpt, at(kPidKp), at(kPidKv), at(kPidKi), at(87), at(91),
                      at(93), at(97), at(99), at(103), at(105), at(109), at(111), at(115),
                      at(117), at(120), at(126), at(129), at(135), at(138), at(141), at(144), dt,
                      vref, f);
  }
  void velocity(const float* meas, const float* ref, const float* refpt, float dt,
                const float* vref, float* f) {
    DP_VELOCITY_CONTROLLER(meas, ref, refpt, at(kPidKp), at(kPidKv), at(87), at(91), at(93),
                           at(97), at(99), at(103), at(105), at(109), at(111), at(115), at(117),
                           at(120), at(126), at(129), at(135), at(138), at(141), at(144), dt,
                           vref, f);
  }
};

TEST(DpPidController, ZeroFiltersPassTheMeasurementAndTheMomentIsAboutTheOrigin) {
  Work w;
  w.diagonal(kPidKp, 2, 3, 5);
  const float meas[3] = {4, -7, 0.3f}, ref[3] = {10, 20, 0.5f}, vref[3] = {0, 0, 0};
  for (const float xloc : {0.0f, 6.0f}) {
    const float refpt[2] = {xloc, xloc == 0 ? 0.0f : -2.0f};
    float f[3];
    w.pid(meas, ref, refpt, 1.0f, vref, f);
    // The filters passed m through (their previous inputs hold it) and the observers say 0.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w.at(117)[k], meas[k]) << k;
    EXPECT_EQ(w.at(126)[0], meas[0]);
    EXPECT_EQ(w.at(141)[0], meas[2]);  // heading observer's input e2 = m
    EXPECT_EQ(w.at(136)[0], 0.0f);
    const float e[3] = {ref[0] - refpt[0], ref[1] - refpt[1], ref[2]};
    const float fx = 2 * e[0], fy = 3 * e[1], fm = 5 * e[2];
    EXPECT_FLOAT_EQ(f[0], fx);
    EXPECT_FLOAT_EQ(f[1], fy);
    EXPECT_FLOAT_EQ(f[2], fm - refpt[1] * fx + refpt[0] * fy);  // = F3 at XLOC = YLOC = 0
  }
}

TEST(DpPidController, HeadingErrorIsAPlainDifferenceAndTheIntegralAccumulates) {
  Work w;
  w.diagonal(kPidKp, 0, 0, 1);
  w.diagonal(kPidKi, 1, 0, 0);
  // The heading observer keeps its estimate -179 degrees: identity transition, no input.
  w.at(111)[0] = w.at(111)[3] = 1;
  w.at(142)[0] = -179 * kRadiansPerDegree;
  const float meas[3] = {0, 0, 0}, ref[3] = {3, 0, 179 * kRadiansPerDegree}, refpt[2] = {0, 0};
  const float vref[3] = {0, 0, 0};
  float f[3];
  for (int step = 1; step <= 3; ++step) {
    w.pid(meas, ref, refpt, 0.5f, vref, f);
    // Position error along the estimated heading: x = 3 cos(-179) ...
    const float ex = 3 * std::cos(-179 * kRadiansPerDegree);
    EXPECT_NEAR(w.at(144)[0], step * 0.5f * ex, 1e-5) << step;
    EXPECT_NEAR(f[0], step * 0.5f * ex, 1e-5) << step;
    EXPECT_NEAR(f[2], 358 * kRadiansPerDegree, 1e-5);
  }
}

TEST(DpVelocityController, IgnoresTheReferencePositionAndIntegratesTheVelocityError) {
  Work a, b;
  for (Work* w : {&a, &b}) {
    w->diagonal(kPidKp, 1, 1, 1);      // Kv
    w->diagonal(kPidKv, 0.5f, 0, 0);   // Ki
  }
  const float meas[3] = {1, 2, 0.1f}, refpt[2] = {3, 1}, vref[3] = {0.5f, -0.25f, 0.01f};
  const float ref_a[3] = {0, 0, 0}, ref_b[3] = {100, -50, 2};
  float fa[3], fb[3];
  for (int step = 1; step <= 2; ++step) {
    a.velocity(meas, ref_a, refpt, 2.0f, vref, fa);
    b.velocity(meas, ref_b, refpt, 2.0f, vref, fb);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fa[k], fb[k]) << k;
    // Estimates are zero: ev = vref, the integral 2 step vref.
    const float f1 = vref[0] + 0.5f * 2 * step * vref[0], f2 = vref[1], f3 = vref[2];
    EXPECT_FLOAT_EQ(fa[0], f1);
    EXPECT_FLOAT_EQ(fa[2], f3 - refpt[1] * f1 + refpt[0] * f2);
  }
}

}  // namespace
}  // namespace vork
