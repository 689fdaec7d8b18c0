// Kinematic forces against closed forms: Euler's gyroscopic moment, a turning body whose surge
// momentum balances, the added-mass moment of a body at rest in a current (the Munk moment), and
// the heading-frame option as the body-axis option seen from another frame.
#include "forces/kinematic_forces.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "environment/current.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "forces/test/uniform_current.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::uniform_current;
using D6 = std::array<double, 6>;
using Dense = std::array<double, 36>;  // 6 x 6 by columns

// A dense 6 x 6 into the four-block layout of the mass record.
void to_blocks(const Dense& m, float* b) {
  for (int blk = 0; blk < 4; ++blk) {
    const int r0 = (blk == 1 || blk == 3) ? 3 : 0, c0 = blk >= 2 ? 3 : 0;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) b[9 * blk + 3 * j + i] = static_cast<float>(m[(c0 + j) * 6 + r0 + i]);
    }
  }
}

Dense diagonal(const D6& d) {
  Dense m{};
  for (int i = 0; i < 6; ++i) m[i * 7] = d[i];
  return m;
}

// A symmetric, coupled added-mass matrix.
Dense coupled() {
  Dense m = diagonal({800, 1200, 1500, 3e4, 5e4, 6e4});
  const auto sym = [&](int i, int j, double v) { m[j * 6 + i] = m[i * 6 + j] = v; };
  sym(0, 1, 90);
  sym(0, 2, -140);
  sym(1, 2, 60);
  sym(1, 5, 700);
  sym(2, 4, -400);
  sym(3, 5, 900);
  return m;
}

struct Body {
  float mass[72] = {};
  float amsep[36] = {};
  double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double state[kStateWords] = {};
  double velloc[6] = {};
  double gamini[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t iheave = 1, isurf = 0, icurr = 0, ierr = 0;
  void rigid(const Dense& m) { to_blocks(m, mass); }
  void added(const Dense& a) { to_blocks(a, mass + 36); }
  void angles(double phi, double theta, double psi) {
    const double a[3] = {phi, theta, psi}, level[3] = {phi, theta, 0};
    ROT_MATRIX_FROM_ANGLES_D(a, gamma);
    ROT_MATRIX_FROM_ANGLES_D(level, gamini + 9);
    // Body axes to the heading frame: the rotation of roll and pitch alone.
    state[kStateRoll] = phi;
    state[kStatePitch] = theta;
    state[kStateYaw] = psi;
  }
  D6 run(int32_t option) {
    D6 f{};
    KINFOR(iheave, isurf, icurr, option, mass, amsep, gamma, state, velloc, gamini, 10.0, f.data(),
           1, kOut, ierr);
    return f;
  }
};

void expect_d6(const D6& f, const D6& g, double tol, const std::string& what) {
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], g[i], tol) << what << " " << i;
}

TEST(Kinfor, AtRestInStillWaterNothingForEveryOption) {
  testing::ScopedRuntime rt;
  Body b;
  b.rigid(coupled());
  b.added(coupled());
  to_blocks(coupled(), b.amsep);
  b.angles(0.1, -0.05, 1.2);
  b.icurr = 1;
  uniform_current(0, 0);
  for (int32_t option : {kKinAddedMassNone, kKinAddedMassBody, kKinAddedMassHeading}) {
    expect_d6(b.run(option), {}, 0, "option");
    EXPECT_EQ(b.ierr, 0);
  }
}

TEST(Kinfor, RigidBodyTermsAreEulersGyroscopicMomentAndBalanceInATurn) {
  testing::ScopedRuntime rt;
  Body b;
  const double m = 5e3, ix = 2e5, iy = 7e5, iz = 8e5;
  b.rigid(diagonal({m, m, m, ix, iy, iz}));
  // Rotating about two axes, no translation: -w x (I w).
  b.velloc[3] = 0.2;
  b.velloc[4] = -0.1;
  b.velloc[5] = 0.3;
  const double p = 0.2, q = -0.1, r = 0.3;
  expect_d6(b.run(kKinAddedMassNone),
            {0, 0, 0, -(iz - iy) * q * r, -(ix - iz) * r * p, -(iy - ix) * p * q}, 1e-6,
            "gyroscopic");
  // A surge speed with a yaw rate: nothing.
  b.velloc[3] = b.velloc[4] = 0;
  b.velloc[0] = 4;
  expect_d6(b.run(kKinAddedMassNone), {}, 1e-9, "turn");
}

TEST(Kinfor, UnfilteredAddedMassInATurnGivesTheSwayForce) {
  // No filter bank: the instantaneous velocities. Surge u with yaw rate r and a diagonal added
  // mass: (0, (a22 - a11) r u, 0, 0, 0, 0).
  testing::ScopedRuntime rt;
  Body b;
  b.added(diagonal({900, 2500, 3000, 1e4, 2e4, 3e4}));
  b.velloc[0] = 3;
  b.velloc[5] = 0.2;
  expect_d6(b.run(kKinAddedMassBody), {0, (2500 - 900) * 0.2 * 3, 0, 0, 0, 0}, 1e-6, "turn");
}

TEST(Kinfor, AtRestInACurrentTheAddedMassGivesTheMunkMoment) {
  testing::ScopedRuntime rt;
  uniform_current(1.2f, -0.5f);
  Body b;
  b.icurr = 1;
  b.angles(0.05, -0.1, 0.7);
  const Dense a = coupled();
  b.added(a);
  const D6 f = b.run(kKinAddedMassBody);
  ASSERT_EQ(b.ierr, 0);
  // v_r = -R^T c; moment -v_r x (A11 v_r).
  double vr[3] = {-1.2, 0.5, 0};
  ROTATE_VEC_T_D(vr, b.gamma);
  double av[3], munk[3];
  for (int i = 0; i < 3; ++i) av[i] = a[i] * vr[0] + a[6 + i] * vr[1] + a[12 + i] * vr[2];
  CROSS_PRODUCT_D(vr, av, munk);
  expect_d6(f, {0, 0, 0, -munk[0], -munk[1], -munk[2]}, 1e-3, "Munk");
  EXPECT_GT(std::abs(munk[2]), 10.0);

  // The surface current without heave drops the third component of v_r x p1; at z = 0.
  b.isurf = 1;
  b.iheave = 0;
  expect_d6(b.run(kKinAddedMassBody), {0, 0, 0, -munk[0], -munk[1], 0}, 1e-3, "no heave");
}

TEST(Kinfor, CurrentAskedAtTheBodyDepthOrAtTheSurface) {
  testing::ScopedRuntime rt;
  // A shear current 1 at the surface, 3 at z = -10, along x.
  const float table[6] = {0, -10, 1, 3, 0, 0};
  int32_t st = 0;
  CURMOD_SETUP(1, 2, table, 0, nullptr, nullptr, nullptr, nullptr, nullptr, st);
  ASSERT_EQ(st, 0);
  Body b;
  b.icurr = 1;
  Dense a = diagonal({1000, 1000, 1000, 1, 1, 1});
  a[0 * 6 + 2] = a[2 * 6 + 0] = 250;  // a31: the pitch moment -c**2 * -a31
  b.added(a);
  b.state[kStateZ] = -5;
  EXPECT_NEAR(b.run(kKinAddedMassBody)[4], 250 * 2.0 * 2.0, 1e-3);
  b.isurf = 1;
  EXPECT_NEAR(b.run(kKinAddedMassBody)[4], 250 * 1.0 * 1.0, 1e-3);
}

TEST(Kinfor, NoAddedMassOptionAsksNoCurrentAndAFailingQueryIsReported) {
  Body b;
  b.icurr = 1;  // no current model: a query fails
  b.rigid(diagonal({1, 1, 1, 1, 2, 3}));
  b.added(coupled());
  b.velloc[3] = 0.1;
  b.velloc[4] = 0.2;
  std::string out = testing::printed([&] { b.run(kKinAddedMassNone); });
  EXPECT_EQ(b.ierr, 0);
  EXPECT_EQ(out, "");
  D6 f{9, 9, 9, 9, 9, 9};
  out = testing::printed([&] {
    KINFOR(1, 0, 1, kKinAddedMassBody, b.mass, b.amsep, b.gamma, b.state, b.velloc, b.gamini,
           0.0, f.data(), 1, kOut, b.ierr);
  });
  EXPECT_EQ(b.ierr, -1);
  expect_d6(f, {}, 0, "zeros");
  EXPECT_EQ(out.find("\n     "), 0u) << out;
  EXPECT_NE(out.find("KINFOR"), std::string::npos) << out;
  EXPECT_NE(out.find("2000"), std::string::npos) << out;
}

TEST(Kinfor, HeadingFrameAddedMassIsTheBodyAxisOneSeenFromThatFrame) {
  testing::ScopedRuntime rt;
  uniform_current(0.8f, 0.6f);
  // A rolled and pitched body turning about the vertical, with the added mass given in the
  // heading frame; the same added mass turned into body axes under option 1 must give the same
  // force (no roll or pitch rate in the heading frame, which option 2 would drop).
  Body h;
  h.icurr = 1;
  h.angles(0.2, -0.15, 0.9);
  const Dense ah = coupled();
  to_blocks(ah, h.amsep);
  double vh[6] = {2.0, -0.4, 0.1, 0, 0, 0.25};
  ROTATE_VEC6_T_D(vh, h.gamini + 9);
  for (int i = 0; i < 6; ++i) h.velloc[i] = vh[i];
  const D6 f2 = h.run(kKinAddedMassHeading);
  ASSERT_EQ(h.ierr, 0);

  Body b = h;
  float ab[36];
  to_blocks(ah, ab);
  ROTATE_MATRIX66(ab, h.gamini + 9);  // diag(G)^T A diag(G)
  for (int i = 0; i < 36; ++i) b.mass[36 + i] = ab[i];
  const D6 f1 = b.run(kKinAddedMassBody);
  expect_d6(f2, f1, 1e-2, "frames");
  EXPECT_GT(std::abs(f1[5]), 1.0);
}

}  // namespace
}  // namespace vork
