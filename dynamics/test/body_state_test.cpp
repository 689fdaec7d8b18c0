// Body state transforms: the switch into the auxiliary axis set and back, Euler-angle and
// body-rate conversions against their inverses and a numerical derivative, the static-position
// exchange and the angle reduction after a step.
#include "dynamics/body_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/geometry.h"
#include "core/rotation.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

constexpr int32_t kLrec = 60;  // body-record length of these fixtures

// One body's state arrays and body records, with a state set from angles and rates.
struct Bodies {
  int32_t n;
  std::vector<double> state, statew, gamma, gammaw, velloc;
  std::vector<int32_t> iauxax, records;
  explicit Bodies(int32_t nb)
      : n(nb),
        state(kStateWords * nb),
        statew(kStateWords * nb),
        gamma(9 * nb),
        gammaw(9 * nb),
        velloc(6 * nb),
        iauxax(nb, -1),
        records(kLrec * nb, 0) {}
  double* st(int32_t b) { return &state[kStateWords * (b - 1)]; }
  // Body b at (x, angles), global velocity v and Euler rates; GAMMA and VELLOC from them.
  void set(int32_t b, const double* x, const double* ang, const double* v, const double* rates) {
    for (int i = 0; i < 3; ++i) {
      st(b)[i] = x[i];
      st(b)[3 + i] = ang[i];
      st(b)[6 + i] = v[i];
      st(b)[9 + i] = rates[i];
    }
    std::vector<int32_t> all(n, kRefreshRotation);
    UPDATE_BODY_TRANSFORMS(n, all.data(), state.data(), gamma.data(), velloc.data());
  }
  void pre() {
    PRESTEP_EULER_SWITCH(n, state.data(), velloc.data(), gamma.data(), iauxax.data(), statew.data(),
                         gammaw.data());
  }
  void post() {
    POSTSTEP_EULER_UPDATE(n, kLrec, records.data(), state.data(), velloc.data(), gamma.data(),
                          iauxax.data(), statew.data(), gammaw.data());
  }
};

TEST(BodyState, PitchBoundariesOfTheAuxiliaryAxisSet) {
  struct Case {
    double pitch;
    int32_t flag;
  } cases[] = {
      {static_cast<double>(0.7853982f), kOrdinaryAxes},  // pi/4 itself stays ordinary
      {0.7853982 + 1e-6, kAuxiliaryAxes},
      {kPiD / 2, kAuxiliaryAxes},
      {static_cast<double>(2.3561945f), kAuxiliaryAxes},  // 3 pi/4 itself switches
      {136.0 * kPiD / 180.0, kOrdinaryAxes},
      {-100.0 * kPiD / 180.0, kAuxiliaryAxes},
      {-0.5, kOrdinaryAxes},
      {2.0 * kPiD + 1.2, kAuxiliaryAxes},  // the pitch is reduced before the test
  };
  for (const Case& c : cases) {
    Bodies b(1);
    const double x[3] = {1, 2, 3}, ang[3] = {0.2, c.pitch, -0.4}, v[3] = {0.5, 0, 0},
                 r[3] = {0.01, 0.02, 0.03};
    b.set(1, x, ang, v, r);
    b.pre();
    EXPECT_EQ(b.iauxax[0], c.flag) << c.pitch;
    if (c.flag == kOrdinaryAxes) {
      for (int i = 0; i < 12; ++i) EXPECT_EQ(b.statew[i], b.state[i]);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(b.gammaw[i], b.gamma[i]);
    }
  }
}

TEST(BodyState, AuxiliaryAnglesOfBodiesPitchedNinetyDegrees) {
  // G = Ry(+90) is the auxiliary set itself; G = Ry(-90) is turned half round from it.
  const double up[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  const double down[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
  struct Case {
    const double* g;
    double roll, pitch, yaw;
  } cases[] = {{up, 0, 0, 0}, {down, kPiD, 0, kPiD}};
  for (const Case& c : cases) {
    Bodies b(1);
    for (int i = 0; i < 9; ++i) b.gamma[i] = c.g[i];
    b.st(1)[4] = c.g[2] < 0 ? kPiD / 2 : -kPiD / 2;
    b.pre();
    ASSERT_EQ(b.iauxax[0], kAuxiliaryAxes);
    const double* a = &b.statew[3];
    EXPECT_NEAR(std::fabs(a[0]), c.roll, 1e-12);
    EXPECT_NEAR(a[1], c.pitch, 1e-12);
    EXPECT_NEAR(std::fabs(a[2]), c.yaw, 1e-12);
  }
}

TEST(BodyState, SwitchAndUpdateWithoutAStepGiveTheStartingMotionBack) {
  for (double pitch : {kPiD / 2, -kPiD / 2, 80.0 * kPiD / 180.0, -120.0 * kPiD / 180.0}) {
    Bodies b(2);
    const double x[3] = {10, -5, 2}, ang[3] = {0.4, pitch, 1.1}, v[3] = {1.5, -0.5, 0.25},
                 r[3] = {0.02, -0.03, 0.05};
    const double x2[3] = {0, 0, 0}, ang2[3] = {0.1, 0.2, 0.3};
    b.set(1, x, ang, v, r);
    b.set(2, x2, ang2, v, r);
    const std::vector<double> gamma0 = b.gamma, velloc0 = b.velloc, state0 = b.state;
    b.pre();
    ASSERT_EQ(b.iauxax[0], kAuxiliaryAxes);
    ASSERT_EQ(b.iauxax[1], kOrdinaryAxes);
    b.post();
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(b.gamma[i], gamma0[i], 1e-12) << pitch << " " << i;
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(b.velloc[i], velloc0[i], 1e-12) << pitch << " " << i;
    for (int i : {0, 1, 2, 6, 7, 8}) EXPECT_EQ(b.state[i], state0[i]);
    // The angles come back as the principal solution of the new rotation.
    double g[9];
    ROT_MATRIX_FROM_ANGLES_D(&b.state[kStateRoll], g);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(g[i], gamma0[i], 1e-12) << pitch;
    // Below 90 degrees the principal angles are the starting ones, rates included.
    if (std::fabs(pitch) < 85.0 * kPiD / 180.0) {
      for (int i = 3; i < 12; ++i) EXPECT_NEAR(b.state[i], state0[i], 1e-12) << pitch << " " << i;
    }
    for (int i = 12; i < 24; ++i) EXPECT_EQ(b.state[i], state0[i]);
  }
}

TEST(BodyState, OrdinaryUpdateReducesRollAndYawOnly) {
  Bodies b(1);
  b.pre();  // all zero: ordinary
  ASSERT_EQ(b.iauxax[0], kOrdinaryAxes);
  double* w = b.statew.data();
  w[3] = 3.5;
  w[4] = 3.0;
  w[5] = kPiD;
  w[9] = 0.1;
  b.post();
  EXPECT_NEAR(b.state[kStateRoll], 3.5 - 2 * kPiD, 1e-15);
  EXPECT_EQ(b.state[kStatePitch], 3.0);
  EXPECT_NEAR(b.state[kStateYaw], -kPiD, 1e-15);  // pi itself becomes -pi
  EXPECT_EQ(b.state[kStateRollRate], 0.1);
  double g[9];
  ROT_MATRIX_FROM_ANGLES_D(&w[3], g);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(b.gamma[i], g[i]);
}

// The switch and the update of a step against the routines they stand for, bit for bit: the
// pitch test on the reduced pitch, the rotation of the stepped angles, the body-axis velocity
// from their rates, roll and yaw reduced; at and around the +-3 rad within which the reduction
// leaves an angle as it is (a -0 becoming +0), and far beyond it.
TEST(BodyState, StepUpdateGivesTheBitsOfTheRoutinesItStandsFor) {
  const double beyond = std::nextafter(3.0, 4.0);
  const double angles[] = {-0.0, 0.0, 1e-300, 0.3, -1.2, 3.0, -3.0, beyond, -beyond, kPiD, -kPiD,
                           3.5, -3.5, 7.0, -12.5, 1e6};
  for (const double a : angles) {
    for (const double pitch : {0.05, a}) {
      Bodies b(1);
      const double x[3] = {1, -2, 3}, ang[3] = {a, pitch, -a}, v[3] = {0.5, -0.25, 0.125},
                   r[3] = {0.01, -0.02, 0.03};
      b.set(1, x, ang, v, r);
      b.pre();
      const float t = std::fabs(WRAP_ANGLE_PI(static_cast<float>(pitch)));
      const bool auxiliary = t > kAuxiliaryPitchLow && t <= kAuxiliaryPitchHigh;
      ASSERT_EQ(b.iauxax[0], auxiliary ? kAuxiliaryAxes : kOrdinaryAxes) << a << " " << pitch;
      if (auxiliary) continue;
      b.post();
      double g[9], w[6];
      ROT_MATRIX_FROM_ANGLES_D(ang, g);
      BODY_RATES_FROM_EULER_D(ang, r, w + 3);
      for (int i = 0; i < 3; ++i) w[i] = v[i];
      ROTATE_VEC_T_D(w, g);
      const double reduced[3] = {WRAP_ANGLE_PI_D(a), pitch, WRAP_ANGLE_PI_D(-a)};
      EXPECT_EQ(std::memcmp(b.gamma.data(), g, sizeof g), 0) << a << " " << pitch;
      EXPECT_EQ(std::memcmp(b.velloc.data(), w, sizeof w), 0) << a << " " << pitch;
      EXPECT_EQ(std::memcmp(&b.state[kStateRoll], reduced, sizeof reduced), 0) << a << " " << pitch;
    }
  }
}

TEST(BodyState, MotionInputBodyTakesItsTransformsFromTheState) {
  Bodies b(1);
  BodyKeyRecord<int32_t>(b.records.data(), kLrec, 1)[kBodyType] = kMotionInputBody;
  const double x[3] = {1, 1, 1}, ang[3] = {0.3, -0.2, 0.7}, v[3] = {2, 0, -1}, r[3] = {0.1, 0, 0};
  b.set(1, x, ang, v, r);
  const std::vector<double> velloc0 = b.velloc, gamma0 = b.gamma, state0 = b.state;
  for (double& s : b.statew) s = 99.0;  // never read for this body
  b.gamma.assign(9, 0.0);
  b.iauxax[0] = kOrdinaryAxes;
  b.post();
  EXPECT_EQ(b.state, state0);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(b.gamma[i], gamma0[i], 1e-15);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.velloc[i], velloc0[i], 1e-15);
}

TEST(BodyState, BodyRatesAndEulerRatesAreInverses) {
  const double ang[3] = {0.3, -0.7, 2.0}, rates[3] = {0.1, -0.2, 0.3};
  double w[3], back[3];
  BODY_RATES_FROM_EULER_D(ang, rates, w);
  SLOPE_TRANSFORM(ang, w, back);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], rates[i], 1e-14);
  // The body rates are the angular velocity of G: dG/dt = G [w]x.
  const double h = 1e-6;
  double ap[3], am[3], gp[9], gm[9], g[9];
  for (int i = 0; i < 3; ++i) {
    ap[i] = ang[i] + h * rates[i];
    am[i] = ang[i] - h * rates[i];
  }
  ROT_MATRIX_FROM_ANGLES_D(ap, gp);
  ROT_MATRIX_FROM_ANGLES_D(am, gm);
  ROT_MATRIX_FROM_ANGLES_D(ang, g);
  // (G^T dG)(3,2) = p, (1,3) = q, (2,1) = r.
  auto skew = [&](int i, int j) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += g[k + 3 * i] * (gp[k + 3 * j] - gm[k + 3 * j]) / (2 * h);
    return s;
  };
  EXPECT_NEAR(skew(2, 1), w[0], 1e-8);
  EXPECT_NEAR(skew(0, 2), w[1], 1e-8);
  EXPECT_NEAR(skew(1, 0), w[2], 1e-8);
  const float angf[3] = {0.3f, -0.7f, 2.0f}, ratesf[3] = {0.1f, -0.2f, 0.3f};
  float wf[3];
  BODY_RATES_FROM_EULER(angf, ratesf, wf);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(wf[i], w[i], 1e-6);
}

TEST(BodyState, EulerAccelerationsAreTheDerivativeOfTheEulerRates) {
  // Along ang(t), omega(t) with d ang/dt = S(ang, omega) and d omega/dt = omegadot.
  const double ang[3] = {0.4, 0.9, -1.3}, om[3] = {0.05, -0.1, 0.2}, omd[3] = {0.3, 0.2, -0.4};
  double rates[3], out[3];
  SLOPE_TRANSFORM(ang, om, rates);
  EULER_ACCELERATIONS(ang, om, omd, rates, out);
  const double h = 1e-5;
  double ap[3], am[3], op[3], omn[3], rp[3], rm[3];
  for (int i = 0; i < 3; ++i) {
    ap[i] = ang[i] + h * rates[i];
    am[i] = ang[i] - h * rates[i];
    op[i] = om[i] + h * omd[i];
    omn[i] = om[i] - h * omd[i];
  }
  SLOPE_TRANSFORM(ap, op, rp);
  SLOPE_TRANSFORM(am, omn, rm);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], (rp[i] - rm[i]) / (2 * h), 1e-7) << i;
}

TEST(BodyState, EulerAccelerationsHoldCosinePitchAwayFromZero) {
  const double om[3] = {0, 0, 0}, omd[3] = {0, 0, 2.0}, rates[3] = {0, 0, 0};
  for (double pitch : {kPiD / 2, -kPiD / 2}) {
    const double ang[3] = {0, pitch, 0};
    double out[3];
    EULER_ACCELERATIONS(ang, om, omd, rates, out);
    // psiddot = rdot cphi / c with c = +1e-8 (cos(+-pi/2) rounds to +6e-17).
    EXPECT_DOUBLE_EQ(out[2], 2.0 / kMinCosPitch);
    EXPECT_DOUBLE_EQ(out[0], std::sin(pitch) / kMinCosPitch * 2.0);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
  }
}

TEST(BodyState, RatesAndAccelerationsTogetherGiveTheBitsOfTheTwoCalls) {
  const double om[3] = {0.05, -0.1, 0.2}, omd[3] = {0.3, 0.2, -0.4};
  // Ordinary attitudes, a negative roll, and pitches at and beside the held cosine.
  const double angles[][3] = {{0.4, 0.9, -1.3}, {-2.8, -0.3, 0.7}, {0.1, kPiD / 2, 0.0},
                              {0.2, -kPiD / 2, 1.0}, {1.1, kPiD / 2 - 1e-9, 0.0}};
  for (const auto& ang : angles) {
    double rates[3], out[3], both_rates[3], both_out[3];
    SLOPE_TRANSFORM(ang, om, rates);
    EULER_ACCELERATIONS(ang, om, omd, rates, out);
    EULER_RATES_AND_ACCELERATIONS(ang, om, omd, both_rates, both_out);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::memcmp(&both_rates[i], &rates[i], sizeof(double)), 0) << ang[1] << " " << i;
      EXPECT_EQ(std::memcmp(&both_out[i], &out[i], sizeof(double)), 0) << ang[1] << " " << i;
    }
  }
}

TEST(BodyState, UpdateTransformsRefreshesTheRotationOnlyWhenAsked) {
  Bodies b(2);
  const double x[3] = {0, 0, 0}, ang[3] = {0.1, 0.2, 0.3}, v[3] = {1, 2, 3}, r[3] = {0, 0, 0.5};
  b.set(1, x, ang, v, r);
  b.set(2, x, ang, v, r);
  const std::vector<double> g0 = b.gamma;
  b.st(1)[5] = 1.3;
  b.st(2)[5] = 1.3;
  const int32_t flags[2] = {0, kRefreshRotation};
  UPDATE_BODY_TRANSFORMS(2, flags, b.state.data(), b.gamma.data(), b.velloc.data());
  for (int i = 0; i < 9; ++i) EXPECT_EQ(b.gamma[i], g0[i]);
  double g[9];
  ROT_MATRIX_FROM_ANGLES_D(b.st(2) + 3, g);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(b.gamma[9 + i], g[i]);
  // VELLOC 1-3 always from the matrix held: |v| is kept, and G v_local = v.
  for (int body = 0; body < 2; ++body) {
    const double* gm = &b.gamma[9 * body];
    for (int i = 0; i < 3; ++i) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += gm[i + 3 * k] * b.velloc[6 * body + k];
      EXPECT_NEAR(s, v[i], 1e-14);
    }
  }
}

TEST(BodyState, StaticPositionExchange) {
  std::vector<float> possta = {1.5f, 2, 3, 0.1f, 0.2f, 0.3f, 4, 5, 6, 0.4f, 0.5f, 0.6f};
  std::vector<double> s1(24, 7.0), s2(24, 8.0);
  int32_t ierr = 5;
  STAPOS(2, possta.data(), s1.data(), s2.data(), kLoadStaticPosition, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 12; ++i) {
      const double want = i < 6 ? static_cast<double>(possta[6 * b + i]) : 0.0;
      EXPECT_EQ(s1[12 * b + i], want);
      EXPECT_EQ(s2[12 * b + i], want);
    }
  s1[12 + 4] = 0.123456789012;
  STAPOS(2, possta.data(), s1.data(), s2.data(), kStoreStaticPosition, kOut, ierr);
  EXPECT_EQ(possta[10], 0.123456789012f);
  EXPECT_EQ(possta[0], 1.5f);

  const std::string text = printed([&] {
    STAPOS(2, possta.data(), s1.data(), s2.data(), 3, kOut, ierr);
    EXPECT_EQ(ierr, -1);
  });
  EXPECT_NE(text.find("STAPOS"), std::string::npos) << text;
  EXPECT_NE(text.find("1050"), std::string::npos) << text;
  ierr = 0;
  STAPOS(0, possta.data(), s1.data(), s2.data(), 3, kOut, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(BodyState, SixVectorTransformsMayOverwriteTheirInput) {
  const double ang[3] = {0.3, -0.4, 1.2};
  float t[9];
  const float angf[3] = {0.3f, -0.4f, 1.2f};
  ROT_MATRIX_FROM_ANGLES(angf, t);
  (void)ang;
  float f[6] = {1, 2, 3, -4, 5, -6};
  const float f0[6] = {1, 2, 3, -4, 5, -6};
  MULT_MAT3_VEC6(f, t);
  float a[3], m[3];
  MULT_MAT3_VEC3(t, f0, a);
  MULT_MAT3_VEC3(t, f0 + 3, m);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f[i], a[i]);
    EXPECT_EQ(f[3 + i], m[i]);
  }
  MULT_MAT3T_VEC6(f, t);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], f0[i], 1e-5);
}

TEST(BodyState, ThreePointDifferenceAndSectorLimit) {
  // x = t^2 at t = 0, 1, 2 with dt = 1.
  float x1[6], x2[6], vel[6] = {}, acc[6] = {}, x3[6];
  for (int i = 0; i < 6; ++i) {
    x1[i] = 0;
    x2[i] = 1;
    x3[i] = 4;
  }
  THREE_POINT_DIFFERENCE(1.0f, 1, x1, x2, vel, acc, x3);
  EXPECT_EQ(x1[0], 0.0f);
  EXPECT_EQ(vel[0], 0.0f);
  THREE_POINT_DIFFERENCE(1.0f, 0, x1, x2, vel, acc, x3);
  EXPECT_EQ(vel[0], 3.0f);
  EXPECT_EQ(acc[0], 1.0f);
  EXPECT_EQ(x1[5], 1.0f);
  EXPECT_EQ(x2[5], 4.0f);

  const float a[2] = {0.5f, 1.0f}, b[2] = {0.8f, 2.0f};
  float out = 0;
  int32_t found = -1;
  FIRST_SECTOR_LIMIT(2, a, b, 3.0f, out, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(out, 3.0f);
  FIRST_SECTOR_LIMIT(2, a, b, 1.8f + 6.2831853f, out, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(out, 2.0f);
  FIRST_SECTOR_LIMIT(2, a, b, 0.6f, out, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(out, 0.5f);
}

}  // namespace
}  // namespace vork
