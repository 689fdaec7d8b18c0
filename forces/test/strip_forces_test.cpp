// Strip force terms against closed forms: cross-flow drag in a uniform current, buoyancy of the
// wet part at its centroid, the ramp on particle velocity and acceleration, slamming from the
// tabulated added-mass slope, and the added mass of a strip as a point mass at its lever arm.
#include "forces/strip_forces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "environment/current.h"
#include "forces/strip_kinematics.h"
#include "core/geometry.h"
#include "forces/test/uniform_current.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::uniform_current;
using V3 = std::array<float, 3>;
using F6 = std::array<float, 6>;

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr float kIdentityF[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// A vertical element: element x = global z, element y = global x, element z = global y; E
// (by columns) holds these axes as its rows.
constexpr float kVertical[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};

// The inputs of CALWFC for a strip with unit coefficients unless set.
struct Strip {
  double time = 0;
  V3 acc{}, vel{};
  double omega[3] = {};
  int32_t iwdhf = 0;
  float ramp = 1;
  V3 c0{}, cd{};
  int32_t ifoadd = 0;
  float vwet = 0, rho = 1025, v0 = 0;
  V3 am0{}, amw{}, c2{}, c1{};
  int32_t icurr = 0;
  float vrel[6] = {};
  const float* e = kIdentityF;
  double state[kStateWords] = {};
  V3 r{};
  int32_t module = 3;
  int32_t ierr = 0;
  F6 run() {
    F6 f{};
    CALWFC(f.data(), time, acc.data(), vel.data(), omega, iwdhf, ramp, c0.data(), cd.data(),
           ifoadd, vwet, kIdentity, rho, v0, am0.data(), amw.data(), c2.data(), c1.data(), icurr,
           vrel, e, state, r.data(), module, kOut, ierr);
    return f;
  }
};

void expect_f6(const F6& f, const F6& g, float tol, const std::string& what) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], g[i], tol) << what << " " << i;
}

TEST(StripForces, SubmergedVerticalStripInAUniformCurrentGetsCrossFlowDrag) {
  testing::ScopedRuntime rt;
  const float u = 1.5f;
  uniform_current(u, 0);
  // The strip from z = -6 to -4 of a vertical element through (2, 1): fully wet.
  int32_t kdhf[kDhfIntWords] = {5, 0, 0, 0, 1, 0, 1, 0};
  float rdhf[kDhfRealWords] = {};
  rdhf[kDhfSpevol - 1] = 0.8f;
  const float c2y = 400.0f, c1y = 30.0f;
  rdhf[kDhfC2 - 1] = 50.0f;
  rdhf[kDhfC2] = c2y;
  rdhf[kDhfC2 + 1] = c2y;
  rdhf[kDhfC1] = c1y;
  rdhf[kDhfC1 + 1] = c1y;
  int32_t dir[3] = {};
  float table[1] = {};
  const float mid[3] = {2, 1, -5}, start[3] = {2, 1, -6}, end[3] = {2, 1, -4};
  const float ds = 2.0f;
  Strip s;
  float dv = 0;
  V3 cw{};
  DHF_STRIP_WETTING(kdhf, rdhf, 1, dir, table, mid, start, end, 0.0f, ds, s.v0, s.v0, s.vwet, dv,
                    s.c0.data(), cw.data(), s.cd.data(), s.am0.data(), s.amw.data(), s.c1.data(),
                    s.c2.data(), kOut, s.ierr);
  s.icurr = 1;
  s.e = kVertical;
  s.r = {2, 1, -5};
  const F6 f = s.run();
  ASSERT_EQ(s.ierr, 0);
  const float fx = c2y * u * u * ds + c1y * u * ds;  // along the current
  expect_f6(f, {fx, 0, 0, 0, -5 * fx, -1 * fx}, 1e-2f, "drag");
  // The relative velocity: against the current globally, across the element.
  EXPECT_FLOAT_EQ(s.vrel[0], -u);
  EXPECT_FLOAT_EQ(s.vrel[4], -u);
  EXPECT_FLOAT_EQ(s.vrel[3], 0);
}

TEST(StripForces, PartlyWetStripGetsBuoyancyOfItsWetPartAtItsCentroid) {
  // From (0, 0, -3) to (4, 2, 1): a quarter above z = 0.
  int32_t kdhf[kDhfIntWords] = {5, 0, 0, 0, 1, 0, 1, 0};
  float rdhf[kDhfRealWords] = {};
  const float spevol = 0.6f, ds = 1.5f, rho = 1025, g = 9.81f;
  rdhf[kDhfSpevol - 1] = spevol;
  int32_t dir[3] = {};
  float table[1] = {};
  const float start[3] = {0, 0, -3}, end[3] = {4, 2, 1}, mid[3] = {2, 1, -1};
  float v0 = 0, v0i = 0, vwet = 0, dv = 0, c0[3], cw[3], cd[3], am0[3], amw[3], c1[3], c2[3];
  int32_t ierr = 0;
  DHF_STRIP_WETTING(kdhf, rdhf, 1, dir, table, mid, start, end, 0.0f, ds, v0, v0i, vwet, dv, c0,
                    cw, cd, am0, amw, c1, c2, kOut, ierr);
  F6 f{};
  const float nowhere[3] = {0, 0, 0};
  DHF_VOLUME_FORCE(f.data(), kIdentityF, rho, g, v0, c0, nowhere, 0.0f, ds);
  const float b = rho * g * 0.75f * spevol * ds;
  const V3 centroid{1.5f, 0.75f, -1.5f};  // the middle of the wet three quarters
  expect_f6(f, {0, 0, b, centroid[1] * b, -centroid[0] * b, 0}, 1e-2f, "buoyancy");

  // The weight of a mass at another point adds, in body axes of a rolled body.
  const float angles[3] = {0.3f, 0, 0};
  float t[9];
  ROT_MATRIX_FROM_ANGLES(angles, t);
  const float p[3] = {1, 0, 0};
  DHF_VOLUME_FORCE(f.data(), t, rho, g, 0.0f, c0, p, 7.0f, ds);
  const float w = g * 7.0f * ds;
  expect_f6(f, {0, -w * std::sin(0.3f), -w * std::cos(0.3f), 0, w * std::cos(0.3f),
                -w * std::sin(0.3f)},
            1e-3f, "weight");
}

TEST(StripForces, RampWeighsParticleVelocityBySquareRootAndAccelerationFully) {
  testing::ScopedRuntime rt;
  Strip s;
  s.e = kVertical;
  s.c2 = {0, 100, 100};
  s.v0 = 2;
  s.am0 = {0, 300, 0};
  s.iwdhf = 2;
  s.ramp = 0.25f;
  s.vel = {2, 0, 0};
  s.acc = {4, 0, 0};
  const float drag = 100 * 1.0f * 1.0f;  // half the velocity
  const float inertia = (1025 * 2 + 300) * 1.0f;  // a quarter of the acceleration
  expect_f6(s.run(), {drag + inertia, 0, 0, 0, 0, 0}, 1e-2f, "dynamic");
  // Static: no inertia even with the acceleration model.
  s.module = 2;
  expect_f6(s.run(), {drag, 0, 0, 0, 0, 0}, 1e-3f, "static");
  // Model 0 uses no particle velocity at all.
  s.module = 3;
  s.iwdhf = 0;
  expect_f6(s.run(), {0, 0, 0, 0, 0, 0}, 0, "no kinematics");
}

TEST(StripForces, SidewaysMotionDragsAcrossAndAxialMotionOnlyAlong) {
  testing::ScopedRuntime rt;
  uniform_current(3, 0);  // present but not asked for: current switch 0
  Strip s;
  s.c2 = {10, 200, 300};
  s.c1 = {1, 20, 30};
  s.cd = {0, 0, -2};
  s.state[kStateV] = -1.5;  // sway velocity
  const float fy = -200 * 1.5f * -1.5f - 20 * -1.5f;
  expect_f6(s.run(), {0, fy, 0, 2 * fy, 0, 0}, 1e-3f, "sideways");
  s.state[kStateV] = 0;
  s.state[kStateU] = 2;  // along the element
  expect_f6(s.run(), {-10 * 2 * 2 - 1 * 2, 0, 0, 0, -2 * (-10 * 2 * 2 - 1 * 2), 0}, 1e-3f,
            "axial");
  // A yaw rate moves a strip at a lever arm sideways: omega x r.
  s.state[kStateU] = 0;
  s.omega[2] = 0.5;
  s.r = {4, 0, 0};
  const F6 f = s.run();
  EXPECT_FLOAT_EQ(s.vrel[1], 2.0f);
  EXPECT_NEAR(f[1], -200 * 2 * 2 - 20 * 2, 1e-3f);
}

TEST(StripForces, FailingCurrentQueryLeavesTheForce) {
  Strip s;
  s.icurr = 1;  // no current model: the query fails
  F6 f{7, 7, 7, 7, 7, 7};
  const std::string out = testing::printed([&] {
    CALWFC(f.data(), s.time, s.acc.data(), s.vel.data(), s.omega, 0, 1, s.c0.data(), s.cd.data(),
           0, 0, kIdentity, 1025, 0, s.am0.data(), s.amw.data(), s.c2.data(), s.c1.data(), 1,
           s.vrel, kIdentityF, s.state, s.r.data(), 3, kOut, s.ierr);
  });
  EXPECT_EQ(s.ierr, -1);
  expect_f6(f, {7, 7, 7, 7, 7, 7}, 0, "untouched");
  EXPECT_EQ(out.find("\n     "), 0u) << out;  // a blank line, then the model's lines
  EXPECT_NE(out.find("CALWFC"), std::string::npos) << out;
}

TEST(StripForces, SlammingFromTheAddedMassSlopeWhenEnteringTheWater) {
  testing::ScopedRuntime rt;
  // ZCOEF 1, positions -2, 0, 2; RAM1..3 rising with slopes 1, 2, 3 per unit depth.
  const int32_t n = 3;
  std::vector<float> rec(1 + 11 * n, 0.0f);
  rec[0] = 1;
  const float pos[3] = {-2, 0, 2};
  for (int i = 0; i < n; ++i) {
    rec[1 + i] = pos[i];
    for (int c = 0; c < 3; ++c) rec[1 + n * (kDepthRam1 + c + 1) + i] = (c + 1) * pos[i];
  }
  const float am[3] = {10, 20, 30};
  const float points[9] = {0, 0, 0.5f, 0, 0, 0, 0, 0, 1};  // mid-point z 0.5: depth -0.5 - eta
  const float attack[3] = {0, 1, 0};
  struct Case {
    const char* what;
    float w, eta;
    bool slams;
  };
  const Case cases[] = {{"entering", -2, 0, true},
                        {"rising", 2, 0, false},
                        {"horizontal", 0, 0, false},
                        {"above the table", -2, -3, false}};
  for (const Case& c : cases) {
    const float vrel[6] = {0, 0, c.w, 1, -1, 2};
    F6 f{};
    int32_t ierr = 0;
    DHF_SLAM_FORCE(f.data(), rec.data(), n, am, vrel, points, c.eta, kIdentityF, attack, kOut,
                   ierr);
    EXPECT_EQ(ierr, 0);
    F6 g{};
    if (c.slams) {
      for (int i = 0; i < 3; ++i) g[i] = -(am[i] * (i + 1) * c.w) * vrel[3 + i];
      g[3] = g[2];   // attack (0, 1, 0) x F
      g[5] = -g[0];
    }
    expect_f6(f, g, 1e-3f, c.what);
  }
}

// Dense 6 x 6 (column-major) of a BlockMatrix66.
std::array<double, 36> dense(const float* b) {
  std::array<double, 36> m{};
  for (int blk = 0; blk < 4; ++blk) {
    const int r0 = (blk == 1 || blk == 3) ? 3 : 0, c0 = blk >= 2 ? 3 : 0;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) m[(c0 + j) * 6 + r0 + i] = b[9 * blk + 3 * j + i];
    }
  }
  return m;
}

TEST(StripForces, AddedMassBlockIsAPointMassAtTheLeverArm) {
  // An element turned arbitrarily, at a lever arm: for any body motion (v, w) the block gives the
  // force A u and the moment r x A u of the point velocity u = v + w x r.
  const float ang[3] = {0.4f, -0.7f, 1.9f};
  float rot[9], e[9];
  ROT_MATRIX_FROM_ANGLES(ang, rot);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) e[3 * j + i] = rot[3 * i + j];  // E = R^T
  }
  const float r[3] = {1.5f, -2, 0.5f};
  float block[36] = {};
  block[0] = 5;  // an existing value is added to
  DHF_ADDED_MASS_BLOCK(100, 250, 400, r, e, block);
  const auto m = dense(block);
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> d(-1, 1);
  for (int trial = 0; trial < 5; ++trial) {
    const float v[3] = {d(gen), d(gen), d(gen)}, w[3] = {d(gen), d(gen), d(gen)};
    float wr[3], u[3], ue[3], ae[3], a[3], ra[3];
    CROSS_PRODUCT(w, r, wr);
    for (int i = 0; i < 3; ++i) u[i] = v[i] + wr[i];
    MULT_MAT3_VEC3(e, u, ue);
    const float diag[3] = {100, 250, 400};
    for (int i = 0; i < 3; ++i) ae[i] = diag[i] * ue[i];
    MULT_MAT3T_VEC3(e, ae, a);
    CROSS_PRODUCT(r, a, ra);
    const double x[6] = {v[0], v[1], v[2], w[0], w[1], w[2]};
    for (int i = 0; i < 6; ++i) {
      double y = 0;
      for (int j = 0; j < 6; ++j) y += m[j * 6 + i] * x[j];
      const double want = (i < 3 ? a[i] : ra[i - 3]) + (i == 0 ? 5 * x[0] : 0);
      EXPECT_NEAR(y, want, 1e-3) << trial << " " << i;
    }
  }
  // At the origin only the upper-left block changes.
  float at_origin[36] = {};
  const float zero[3] = {0, 0, 0};
  DHF_ADDED_MASS_BLOCK(100, 250, 400, zero, e, at_origin);
  for (int i = 9; i < 36; ++i) EXPECT_EQ(at_origin[i], 0) << i;
}

TEST(StripForces, BlockProductMatchesTheDenseProduct) {
  double b[36];
  for (int i = 0; i < 36; ++i) b[i] = 0.5 * i - 7;
  const double xt[3] = {1, -2, 3}, xb[3] = {0.5, 4, -1};
  double yt[3], yb[3];
  MULT_BLOCK6_VEC6(b, b + 9, b + 18, b + 27, xt, xb, yt, yb);
  float bf[36];
  for (int i = 0; i < 36; ++i) bf[i] = static_cast<float>(b[i]);
  const auto m = dense(bf);
  const double x[6] = {1, -2, 3, 0.5, 4, -1};
  for (int i = 0; i < 6; ++i) {
    double y = 0;
    for (int j = 0; j < 6; ++j) y += m[j * 6 + i] * x[j];
    EXPECT_DOUBLE_EQ(i < 3 ? yt[i] : yb[i - 3], y) << i;
  }
}

}  // namespace
}  // namespace vork
