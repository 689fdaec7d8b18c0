// A body under dynamic positioning in a closed loop: each step DYNPOS (PID controller, global
// reference) and its thrust allocation command four rotatable thrusters, FOTHR moves them towards
// the command within their thrust, rate and turning limits, and the Euler step of the body
// dynamics (EULMOD on a real equation system) moves the body under the thrust and a constant
// current. Started 20 m off its reference, the body saturates the thrusters, comes back and, once
// the integral has taken over the current's force, holds the reference with no steady offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dynamics/euler_step.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/equation_system_fixture.h"
#include "forces/dp_administration.h"
#include "forces/dp_controllers.h"
#include "forces/thrusters.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using equation_test::Fixture;
using equation_test::Model;
using testing::kOut;

constexpr double kMass = 1000, kIzz = 2.0e5;
constexpr double kDt = 0.5;
constexpr float kFmax = 60, kRangeTime = 6, kTurnRate = 10 * 3.1415927f / 180;
// The current: a quadratic drag towards (0.8, 0.4) [L/T] and a constant yaw moment.
constexpr double kCurrent[2] = {0.8, 0.4}, kDrag = 50, kCurrentMoment = 150, kYawDamping = 2e4;
constexpr int32_t kThrusters = 4, kLd = 2 * kThrusters;

// F = exp(A dt) and g = (integral of exp(A s) over dt) B of the second-order observer
// x'' = w^2 (z - x) - 2 zeta w x' with state (x, x'), by the series of the augmented matrix.
void observer(double period, double dt, float* f, float* g) {
  const double w = 2 * M_PI / period, zeta = 0.7;
  const double a[3][3] = {{0, 1, 0}, {-w * w, -2 * zeta * w, w * w}, {0, 0, 0}};
  double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double term[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 1; k < 30; ++k) {
    double next[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int l = 0; l < 3; ++l) next[i][j] += term[i][l] * a[l][j] * dt / k;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) term[i][j] = next[i][j], e[i][j] += next[i][j];
  }
  f[0] = static_cast<float>(e[0][0]), f[1] = static_cast<float>(e[1][0]);
  f[2] = static_cast<float>(e[0][1]), f[3] = static_cast<float>(e[1][1]);
  g[0] = static_cast<float>(e[0][2]), g[1] = static_cast<float>(e[1][2]);
}

struct Loop;
Loop* g_loop = nullptr;

struct Loop {
  Fixture f;
  TestPrintTable tp;
  int32_t* motmod = nullptr;
  std::vector<int32_t> ki = std::vector<int32_t>(9 * kThrusters, 0);
  std::vector<float> kr = std::vector<float>(28 * kThrusters, 0.0f);
  int32_t kp[kThrusters], rp[kThrusters];
  int32_t kdyn[30] = {};
  float rdyn[90] = {};
  std::vector<float> dpwork = std::vector<float>(160, 0.0f);
  std::vector<float> work = std::vector<float>(8 * kLd, 0.0f);
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  int32_t guidance[9] = {};
  double thrust_force[6] = {}, current_force[6] = {};
  int32_t ierr = 0;

  static Model planar() {
    Model m;
    m.nbody = 1;
    m.module = kStaticModule;
    m.eliminated = {{3, 4, 5}};
    return m;
  }
  double* doubles(int32_t n) { return &dw(f.ws(), f.ipdms[n - 1]); }
  float* thruster(int32_t j) { return &kr[rp[j] - 1]; }

  Loop() : f(planar()) {
    for (int32_t n : {kStateArray, kStatewArray}) f.make<double>(n, 12, 2);
    for (int32_t n : {kGammaArray, kGammawArray}) f.make<double>(n, 9, 2);
    for (int32_t n : {kAccglbArray, kVellocArray}) f.make<double>(n, 6, 2);
    f.make<int32_t>(kIauxaxArray, 1, 1);
    motmod = f.make<int32_t>(kMotmod, 1, 1);
    motmod[0] = kSixDofClass;
    f.make<float>(kConstantArray, 20, 1)[0] = 9.81f;
    f.make<float>(kPosini, 6, 1);
    double* gamma = doubles(kGammaArray);
    gamma[0] = gamma[4] = gamma[8] = 1;
    const float mass[7] = {static_cast<float>(kMass), 1e5f, 0, 1e5f, 0, 0,
                           static_cast<float>(kIzz)};
    const float cog[3] = {0, 0, 0}, pos[6] = {};
    MASMAT(kSixDofClass, mass, nullptr, 0, 0, nullptr, nullptr, 0, nullptr, cog, f.models,
           nullptr, nullptr, 0, nullptr, pos, 0, nullptr, nullptr, 1, kOut, ierr);
    GEN_EQAMS(f.ws(), reinterpret_cast<double*>(f.ws()), f.ipdms.data(), kOut, ierr);
    // Four rotatable thrusters at (+-25, +-8): 0 .. 60 in 6 T, turning 10 degrees per T.
    const float at[kThrusters][2] = {{25, 8}, {25, -8}, {-25, 8}, {-25, -8}};
    for (int32_t j = 0; j < kThrusters; ++j) {
      kp[j] = 9 * j + 1, rp[j] = 28 * j + 1;
      int32_t* k = &ki[kp[j] - 1];
      float* r = thruster(j);
      k[kThrType - 1] = 4, k[kThrIntact - 1] = 1, k[kThrLimitSet - 1] = 2;
      r[kThrPosition - 1] = at[j][0], r[kThrPosition] = at[j][1];
      r[kThrWeight - 1] = 1, r[kThrMaximum - 1] = kFmax, r[kThrRangeTime - 1] = kRangeTime;
      r[kThrTurnRate - 1] = kTurnRate, r[kThrSmallestTurn - 1] = 0.001f;
      r[kThrFixedEfficiency - 1] = 1;
    }
    // The DP system: PID, all DOFs allocated, a global reference at the origin.
    kdyn[kDpMode - 1] = 1, kdyn[kDpType - 1] = kPidController, kdyn[kDpWind - 1] = 1;
    kdyn[kDpSurge - 1] = kdyn[kDpSway - 1] = kdyn[kDpYaw - 1] = 1, kdyn[kDpAllocation - 1] = 1;
    PACK_TEXT_WORDS("GLOBAL  ", kdyn + kDpReference - 1, 8);
    // Gains for a closed-loop period of 50 T, damping 0.9; the integral a tenth as fast.
    const double wc = 2 * M_PI / 50, inertia[3] = {kMass, kMass, kIzz};
    for (int32_t i = 0; i < 3; ++i) {
      dpwork[kPidKp - 1 + 4 * i] = static_cast<float>(inertia[i] * wc * wc);
      dpwork[kPidKv - 1 + 4 * i] = static_cast<float>(2 * 0.9 * inertia[i] * wc);
      dpwork[kPidKi - 1 + 4 * i] = static_cast<float>(inertia[i] * wc * wc * wc / 10);
    }
    for (int32_t word : {kPidSurgeObserver, kPidSwayObserver, kPidHeadingObserver})
      observer(8.0, kDt, &dpwork[word - 1], &dpwork[word + 3]);
    ikey[kNikcpl - 1] = 40;
    body_force_sum().sum = forces;
    g_loop = this;
  }

  // The body's force: the current and the thrusters, body axes about the origin.
  static void forces(int32_t, int32_t, double, double dt, int32_t, int32_t, double* force,
                     float*, int32_t lpu, int32_t& ierr) {
    Loop& l = *g_loop;
    const double* s = l.doubles(kStateArray);
    const double* g = l.doubles(kGammaArray);
    for (int32_t i = 0; i < 18; ++i) force[i] = 0;
    const double ux = kCurrent[0] - s[6], uy = kCurrent[1] - s[7], u = std::hypot(ux, uy);
    const double fg[2] = {kDrag * u * ux, kDrag * u * uy};
    double* fc = l.current_force;
    fc[0] = g[0] * fg[0] + g[1] * fg[1];
    fc[1] = g[3] * fg[0] + g[4] * fg[1];
    fc[5] = kCurrentMoment - kYawDamping * s[11];
    for (double& v : l.thrust_force) v = 0;
    for (int32_t j = 0; j < kThrusters; ++j) {
      double ft[6], td[2];
      FOTHR(&l.ki[l.kp[j] - 1], l.thruster(j), ft, td, static_cast<float>(dt), g,
            kStaticModule, 1, 1, j + 1, 0, 0, lpu, ierr);
      if (ierr < 0) return;
      for (int32_t i = 0; i < 6; ++i) l.thrust_force[i] += ft[i];
    }
    for (int32_t i : {0, 1, 5}) force[i] = fc[i] + l.thrust_force[i];
  }

  int32_t step(int32_t n) {
    const double* s = doubles(kStateArray);
    const double* g = doubles(kGammaArray);
    float state[kStateWords], gamma[9];
    for (int32_t i = 0; i < 12; ++i) state[i] = static_cast<float>(s[i]);
    for (int32_t i = 0; i < 9; ++i) gamma[i] = static_cast<float>(g[i]);
    const float zero[6] = {};
    int32_t count = 0, first = 0, e = 0;
    DYNPOS(nullptr, nullptr, nullptr, nullptr, ikey.data(), nullptr, 1, static_cast<float>(kDt),
           n, 0, kdyn, rdyn, state, gamma, state, gamma, guidance, nullptr, zero, zero, zero, 1,
           kDynamicForceModule, dpwork.data(), ki.data(), kr.data(), kp, rp, kThrusters, kLd,
           work.data(), count, first, kOut, e);
    if (e < 0) return e;
    EXPECT_EQ(count, 12);
    EXPECT_EQ(first, 76);
    int32_t istore = 0;
    EULMOD(f.ws(), f.ipdms.data(), (n - 1) * kDt, 1, n, 1, 1, kDt, 1, motmod, istore,
           kStaticModule, tp, kOut, e);
    return e;
  }
};

TEST(DpLoop, PidHoldsItsReferenceUnderAConstantCurrentWithinTheThrusterLimits) {
  testing::ScopedRuntime rt;
  Loop l;
  ASSERT_EQ(l.ierr, 0);
  double* s = l.doubles(kStateArray);
  s[0] = 20, s[1] = -6, s[5] = 0.05;
  float last_thrust[kThrusters], last_dir[kThrusters];
  for (int32_t j = 0; j < kThrusters; ++j)
    last_thrust[j] = l.thruster(j)[kThrThrust - 1], last_dir[j] = l.thruster(j)[kThrDirection - 1];
  bool saturated = false, rate_limited = false;
  constexpr int32_t kSteps = 3000;
  for (int32_t n = 1; n <= kSteps; ++n) {
    ASSERT_EQ(l.step(n), 0) << n;
    for (int32_t j = 0; j < kThrusters; ++j) {
      const float t = l.thruster(j)[kThrThrust - 1], a = l.thruster(j)[kThrDirection - 1];
      const float demand = l.thruster(j)[kThrDemandThrust - 1];
      // Thrust within its limits, changed at most by the range over TMIMA per step, the
      // direction turned at most by the turning rate.
      ASSERT_LE(t, kFmax + 1e-4f) << n;
      ASSERT_GE(t, -1e-4f) << n;
      ASSERT_LE(std::fabs(t - last_thrust[j]), kFmax / kRangeTime * kDt + 1e-3f) << n;
      ASSERT_LE(std::fabs(WRAP_ANGLE_PI(a - last_dir[j])), kTurnRate * kDt + 1e-5f) << n;
      saturated = saturated || (t == kFmax && demand > kFmax);
      rate_limited =
          rate_limited || std::fabs(t - last_thrust[j]) > kFmax / kRangeTime * kDt - 1e-3f;
      last_thrust[j] = t, last_dir[j] = a;
    }
  }
  EXPECT_TRUE(saturated);
  EXPECT_TRUE(rate_limited);
  // No steady offset: position within 2 cm, heading within 0.01 degrees, at rest.
  EXPECT_NEAR(s[0], 0, 0.02);
  EXPECT_NEAR(s[1], 0, 0.02);
  EXPECT_NEAR(s[5], 0, 2e-4);
  EXPECT_NEAR(std::hypot(s[6], s[7]), 0, 1e-3);
  // The thrusters balance the current and the integral carries the whole of it.
  for (int32_t i : {0, 1, 5}) {
    EXPECT_NEAR(l.thrust_force[i], -l.current_force[i], 0.01 * std::fabs(l.current_force[i]) + 0.05)
        << i;
  }
  const float* ki = &l.dpwork[kPidKi - 1];
  const float* integral = &l.dpwork[kPidIntegral - 1];
  const double carried[3] = {ki[0] * integral[0], ki[4] * integral[1], ki[8] * integral[2]};
  EXPECT_NEAR(carried[0], -l.current_force[0], 0.02 * std::fabs(l.current_force[0]));
  EXPECT_NEAR(carried[1], -l.current_force[1], 0.02 * std::fabs(l.current_force[1]));
  EXPECT_NEAR(carried[2], -l.current_force[5], 0.02 * std::fabs(l.current_force[5]));
}

}  // namespace
}  // namespace vork
