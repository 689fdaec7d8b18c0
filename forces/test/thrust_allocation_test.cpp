// Thrust allocation against the closed-form weighted least squares, the edge cases of the layout
// (one fixed thruster, zero weights, a DOF not allocated), the rank-deficient layout that is
// served through the pseudo-inverse with a warning, the DP system off, the limits, and the
// correction about a given distribution; over a time step, the thrusters given the demand where
// they can reach it within the step.
#include "forces/thrust_allocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/static_dp.h"
#include "forces/thrusters.h"
#include "forces/test/thruster_layout.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

using Layout = testing::ThrusterLayout;
constexpr int32_t kN = Layout::kN;

// Solves the 3 x 3 system m x = b by Gaussian elimination (no pivoting needed: m is definite).
void solve3(double m[3][3], double* b) {
  for (int k = 0; k < 3; ++k)
    for (int i = k + 1; i < 3; ++i) {
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < 3; ++j) m[i][j] -= f * m[k][j];
      b[i] -= f * b[k];
    }
  for (int i = 2; i >= 0; --i) {
    for (int j = i + 1; j < 3; ++j) b[i] -= m[i][j] * b[j];
    b[i] /= m[i][i];
  }
}

TEST(Admalo, FourRotatableThrustersGetTheWeightedLeastSquaresSolution) {
  testing::ScopedRuntime rt;
  Layout l;
  const float pos[4][2] = {{30, 8}, {30, -8}, {-30, 8}, {-30, -8}};
  const float facall[4] = {1.0f, 1.0f, 0.5f, 2.0f};  // unequal weights, so the weights matter
  for (int t = 0; t < 4; ++t) l.add(4, pos[t][0], pos[t][1], facall[t], 200);
  const float tau[3] = {120, -45, 900};
  ASSERT_EQ(l.run(tau), 0);
  // The closed form: f = W A^T (A W A^T)^-1 tau in double.
  double m[3][3] = {}, lam[3] = {tau[0], tau[1], tau[2]};
  double a[3][8], w[8];
  for (int t = 0; t < 4; ++t) {
    const double x = pos[t][0], y = pos[t][1];
    const double c1[3] = {1, 0, -y}, c2[3] = {0, 1, x};
    for (int i = 0; i < 3; ++i) a[i][2 * t] = c1[i], a[i][2 * t + 1] = c2[i];
    w[2 * t] = w[2 * t + 1] = 200.0 * facall[t];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int c = 0; c < 8; ++c) m[i][j] += a[i][c] * w[c] * a[j][c];
  solve3(m, lam);
  for (int t = 0; t < 4; ++t) {
    double f[2];
    for (int k = 0; k < 2; ++k)
      f[k] = w[2 * t + k] * (a[0][2 * t + k] * lam[0] + a[1][2 * t + k] * lam[1] +
                             a[2][2 * t + k] * lam[2]);
    EXPECT_NEAR(l.thrust(t), std::hypot(f[0], f[1]), 1e-3) << t;
    EXPECT_NEAR(l.direction(t), std::atan2(f[1], f[0]), 1e-5) << t;
  }
  double d[3];
  l.delivered(d);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], tau[i], 1e-3 * (1 + std::fabs(tau[i]))) << i;
}

TEST(Admalo, OneFixedThrusterTakesTheSurgeDemandAndTheRestIsWarnedUnreachable) {
  Layout l;
  l.add(1, 12, 0, 1, 100);
  const float tau[3] = {37, 5, 11};
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = l.run(tau); });
  EXPECT_EQ(ierr, 0);  // a warning of ALLINI, not a failure of the step
  EXPECT_FLOAT_EQ(l.thrust(0), 37.0f);
  EXPECT_EQ(l.direction(0), 0.0f);
  EXPECT_NE(out.find("DO NOT REACH ALL ALLOCATED"), std::string::npos) << out;
  EXPECT_NE(out.find("RANK 1 OF 3"), std::string::npos) << out;
}

TEST(Admalo, RankDeficientLayoutServesTheReachableDemandInsteadOfZero) {
  // Two fixed thrusters along x at y = +-5 cannot push sideways; surge and yaw stay reachable.
  // A zero "inverse" of the singular normal matrix would leave both at 0.
  Layout l;
  l.add(2, 0, 5, 1, 100);
  l.add(2, 0, -5, 1, 100);
  const float tau[3] = {40, 25, -100};
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = l.run(tau); });
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(out.find("RANK 2 OF 3"), std::string::npos) << out;
  // Fx = T1 + T2 = 40, Mz = -5 T1 + 5 T2 = -100: T1 = 30, T2 = 10.
  EXPECT_NEAR(l.thrust(0), 30.0f, 1e-4);
  EXPECT_NEAR(l.thrust(1), 10.0f, 1e-4);
  // ALLINI itself reports the warning status, once per run in the print.
  int32_t st = 0;
  const int32_t dof[3] = {1, 1, 1};
  float* w = l.work.data();
  printed([&] {
    ALLINI(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), 2, kN, dof,
           w + allocation_inverse_word(kN) - 1, w + allocation_matrix_word(kN) - 1,
           w + allocation_weight_word(kN) - 1, kOut, st);
  });
  EXPECT_EQ(st, 1);
}

TEST(Admalo, UnallocatedYawNeitherAllocatedNorDisturbingSurgeAndSway) {
  testing::ScopedRuntime rt;
  Layout l;
  l.add(4, 20, 6, 1, 100);
  l.add(4, -20, -6, 1, 100);
  l.add(1, 0, 10, 1, 100, 0.3f);
  l.kdyn[kDpYaw - 1] = 0;
  const float with_moment[3] = {30, -20, 500}, without[3] = {30, -20, 0};
  ASSERT_EQ(l.run(with_moment), 0);
  std::vector<float> first;
  for (int j = 0; j < 3; ++j) first.push_back(l.thrust(j)), first.push_back(l.direction(j));
  ASSERT_EQ(l.run(without), 0);
  for (int j = 0; j < 3; ++j) {
    EXPECT_FLOAT_EQ(l.thrust(j), first[2 * j]) << j;
    EXPECT_FLOAT_EQ(l.direction(j), first[2 * j + 1]) << j;
  }
  double d[3];
  l.delivered(d);
  EXPECT_NEAR(d[0], 30, 1e-3);
  EXPECT_NEAR(d[1], -20, 1e-3);
}

TEST(Admalo, WeightsSignsZeroComponentsAndTheDpSystemOff) {
  testing::ScopedRuntime rt;
  Layout l;
  l.add(4, 10, 0, 1, 100);   // rotatable
  l.add(1, -10, 0, 1, 100, 0.5f);  // fixed along 0.5 rad
  l.add(5, 0, 10, 0, 100);   // FACALL 0: weight 0
  // A demand the fixed thruster must push backwards for: its thrust is negative, its direction
  // its own.
  const float back[3] = {-50, 0, 0};
  ASSERT_EQ(l.run(back), 0);
  EXPECT_LT(l.thrust(1), 0.0f);
  EXPECT_EQ(l.direction(1), 0.5f);
  EXPECT_EQ(l.thrust(2), 0.0f);
  EXPECT_EQ(l.direction(2), 0.0f);  // no components: thrust 0, direction 0
  const float last_dir = l.direction(0);
  // DP off: every commanded thrust 0, the directions last allocated kept.
  l.kdyn[kDpMode - 1] = 0;
  const float any[3] = {10, 10, 10};
  ASSERT_EQ(l.run(any), 0);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(l.thrust(j), 0.0f) << j;
  EXPECT_EQ(l.direction(0), last_dir);
  EXPECT_EQ(l.direction(1), 0.5f);
}

// Over a time step the rotatable thrusters follow their present directions: two azimuths on
// the centre line at x = +-20 turning at 10 deg per T, a demand in surge, so that each wants half
// of it along x. Each case: the thrusters' present direction [deg], least thrust, the surge
// demand; what each is asked: its direction [deg] and thrust.
TEST(Admalo, TurningThrustersAreAskedForTheirWantedForceAlongWhereTheyPoint) {
  constexpr float kDeg = kPi / 180.0f, kRate = 10.0f, kH = 0.5f;  // [deg/T], [T]
  struct Case {
    const char* what;
    float present, fmin, surge;
    float aim, thrust;  // [deg], [F]
  };
  const Case cases[] = {
      // Along its wanted force: the whole of it.
      {"pointing along", 0, 0, 200, 0, 100},
      // A reversed demand, FMIN 0: it turns half round and gives nothing on the way.
      {"reversed, cannot push back", 0, 0, -200, 180, 0},
      // Half way round, past the quarter turn: the part along where it points after the step
      // (95 + 5 deg), never the whole wanted force.
      {"coming round", 95, 0, -200, 180, 100 * std::cos(80 * kDeg)},
      // A reversible thruster reverses its thrust rather than turn.
      {"reversed, can push back", 0, -300, -200, 0, -100},
      // Reversible, 30 deg off the reverse of its wanted force: it turns towards the reverse.
      {"reversible, near the reverse", 150, -300, 200, 180, -100 * std::cos(25 * kDeg)},
      // A wanted force within the dead band (0.01 of 300) does not turn it.
      {"within the dead band", 90, 0, 4, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l;
    for (float x : {20.0f, -20.0f}) {
      l.add(4, x, 0, 1, 300, c.present * kDeg);
      float* r = l.reals(l.nt() - 1);
      r[kThrMinimum - 1] = c.fmin;
      r[kThrTurnRate - 1] = kRate * kDeg, r[kThrSmallestTurn - 1] = 0.5f * kDeg;
      r[kThrDeadBand - 1] = 0.01f;
    }
    const float tau[3] = {c.surge, 0, 0};
    ASSERT_EQ(l.run(tau, kOut, kH), 0);
    for (int32_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(std::remainder(l.direction(j) - c.aim * kDeg, 2 * kPi), 0, 1e-4) << j;
      EXPECT_NEAR(l.thrust(j), c.thrust, 1e-3) << j;
    }
    // The statics stand on the wanted force whatever the present direction.
    ASSERT_EQ(l.run(tau, kOut), 0);
    for (int32_t j = 0; j < 2; ++j) EXPECT_NEAR(l.thrust(j), std::fabs(c.surge) / 2, 1e-3);
  }
}

// Over a time step the allocation corrects the thrusters' present forces onto the demand: two
// azimuths on the centre line at x = +-20 pushing against each other with 50 each (forward and
// aft, a share that cancels), a demand of 20 astern. The least squares afresh would send the
// forward one half round (each 10 astern); the correction takes 10 off the forward one and adds
// 10 to the aft one, f = f0 + P (tau - A f0), and neither turns.
TEST(Admalo, TurningThrustersKeepTheShareThatCancelsAmongThem) {
  Layout l;
  l.add(4, 20, 0, 1, 300, 0);
  l.add(4, -20, 0, 1, 300, kPi);
  for (int32_t j = 0; j < 2; ++j) {
    float* r = l.reals(j);
    r[kThrThrust - 1] = 50, r[kThrTurnRate - 1] = 0.1f, r[kThrDeadBand - 1] = 0.01f;
  }
  const float tau[3] = {-20, 0, 0};
  ASSERT_EQ(l.run(tau, kOut, 0.5f), 0);
  EXPECT_NEAR(l.thrust(0), 40, 1e-3);
  EXPECT_NEAR(l.direction(0), 0, 1e-5);
  EXPECT_NEAR(l.thrust(1), 60, 1e-3);
  EXPECT_NEAR(std::fabs(l.direction(1)), kPi, 1e-5);
  double d[3];
  l.delivered(d);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i], tau[i], 1e-3) << i;
  // The statics: the least squares, 10 astern each.
  ASSERT_EQ(l.run(tau, kOut), 0);
  for (int32_t j = 0; j < 2; ++j) EXPECT_NEAR(l.thrust(j), 10, 1e-3) << j;
  EXPECT_NEAR(std::fabs(l.direction(0)), kPi, 1e-5);
}

// Where the commands leave the demand short over the step but the thrusters can reach it, they
// are given what reaches it. Two azimuths on the centre line at x = +-20 turning at 10 deg per
// T (h 0.5 T: 5 deg), the forward one along x with 150, the aft one idle at 80 deg, a demand of
// 200 along x. The correction of the present forces gives each 25 more along x: the aft one,
// turning towards x, would be asked for 25 cos 75 deg and push mostly sideways, and the forward
// one would stop at 175. With the forward one's rate taking it to 200 within the step (TMIMA 1
// T) the thrusters reach the demand: the forward one gives it and the aft one stays idle.
// With its rate of 15 per step (TMIMA 10 T) they cannot, and the step counts short.
TEST(Admalo, ThrustersAreGivenTheDemandWhereTheyCanReachItWithinTheStep) {
  constexpr float kDeg = kPi / 180.0f, kH = 0.5f;
  for (const float tmima : {1.0f, 10.0f}) {
    SCOPED_TRACE(tmima);
    Layout l;
    l.add(4, 20, 0, 1, 300, 0);
    l.add(4, -20, 0, 1, 300, 80 * kDeg);
    for (int32_t j = 0; j < 2; ++j) {
      float* r = l.reals(j);
      r[kThrTurnRate - 1] = 10 * kDeg, r[kThrSmallestTurn - 1] = 0.5f * kDeg;
      r[kThrDeadBand - 1] = 0.01f, r[kThrRangeTime - 1] = tmima;
      l.ki[l.kp[j] - 1 + kThrIntact - 1] = 1;
    }
    l.reals(0)[kThrThrust - 1] = 150;
    reset_allocation_shortfall();
    const float tau[3] = {200, 0, 0};
    ASSERT_EQ(l.run(tau, kOut, kH), 0);
    // What the thrusters reach over the step for their commands.
    float t[2], a[2];
    for (int32_t j = 0; j < 2; ++j) {
      int32_t ierr = 0;
      ASSERT_TRUE(reached_by_dynamics(&l.ki[l.kp[j] - 1], l.reals(j), l.thrust(j),
                                      l.direction(j), kH, t[j], a[j], kOut, ierr));
    }
    double d[3];
    l.delivered(t, a, d);
    EXPECT_EQ(allocation_shortfall().steps, 1);
    if (tmima == 1.0f) {
      // Within 2 % of the demand and the dead bands (0.01 of 300 each, times 20 for the moment).
      EXPECT_LE(std::hypot(200 - d[0], d[1]), 0.02 * 200 + 6);
      EXPECT_LE(std::fabs(d[2]), 120);
      EXPECT_GT(t[0], 190);
      EXPECT_NEAR(t[1], 0, 1e-6);
      EXPECT_EQ(allocation_shortfall().short_steps, 0);
    } else {
      // The forward one at 150 + 15, the aft one turning towards x and asked for its wanted 25
      // along where it comes to point.
      EXPECT_NEAR(t[0], 165, 1e-2);
      EXPECT_NEAR(l.direction(1), 0, 1e-5);
      EXPECT_NEAR(t[1], 25 * std::cos(75 * kDeg), 1e-2);
      EXPECT_EQ(allocation_shortfall().short_steps, 1);
      EXPECT_NEAR(allocation_shortfall().largest_force, std::hypot(200 - d[0], d[1]), 1e-2);
    }
  }
}

TEST(Admalo, MoreThanTwentyThrustersFail) {
  Layout l;
  for (int j = 0; j < 21; ++j) l.add(4, static_cast<float>(j), 1, 1, 10);
  const float tau[3] = {1, 1, 1};
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = l.run(tau); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("     *** ERROR ***\n        Routine: ALLINI Max. number of thrusters = 20"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ADMALO"), std::string::npos) << out;
}

TEST(Admalo, RefusesAWorkArrayTooSmallForItsThrusters) {
  Layout l;
  for (int j = 0; j < 3; ++j) l.add(4, static_cast<float>(j), 1, 1, 10);
  const float tau[3] = {1, 1, 1};
  int32_t ierr = 0;
  const std::string out = printed([&] {
    ADMALO(l.ki.data(), l.kr.data(), l.kp.data(), l.rp.data(), l.kdyn, tau, 3, 4, l.work.data(),
           kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("WORK ARRAY OF LEADING DIMENSION   4 FOR  3 THRUSTERS"), std::string::npos)
      << out;
  // The static DP force without its allocation work fails the same way.
  ierr = 0;
  l.kdyn[kDpType - 1] = kPidController;
  float rdp[90] = {};
  const double state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float zero[6] = {};
  const std::string stadp = printed([&] {
    STADP({l.kdyn, rdp}, state, gamma, 1, 1, zero, zero, zero, zero, zero, l.ki.data(),
          l.kr.data(), l.kp.data(), l.rp.data(), 3, 0, nullptr, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(stadp.find("STADP"), std::string::npos) << stadp;
}

TEST(Alloca, CorrectsTheInitialDistributionOntoTheDemand) {
  testing::ScopedRuntime rt;
  // Five mooring elements with their unit force directions and lever arms.
  float a[15];
  const float ang[5] = {0.2f, 1.7f, 3.0f, 4.2f, 5.5f}, w[5] = {1, 2, 1, 3, 1};
  for (int c = 0; c < 5; ++c) {
    const float x = 10 * std::cos(ang[c] + 0.3f), y = 10 * std::sin(ang[c] + 0.3f);
    a[3 * c] = std::cos(ang[c]), a[3 * c + 1] = std::sin(ang[c]);
    a[3 * c + 2] = x * std::sin(ang[c]) - y * std::cos(ang[c]);
  }
  const float f0[5] = {5, 5, 5, 5, 5}, tau[3] = {12, -7, 30};
  const int32_t dof[3] = {1, 1, 1};
  float f[5], w1[15], w2[15], w3[15];
  int32_t ierr = 0;
  ALLOCA(5, a, w, 5, f0, tau, dof, f, w1, w2, w3, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int c = 0; c < 5; ++c) s += a[3 * c + i] * f[c];
    EXPECT_NEAR(s, tau[i], 1e-3) << i;
  }
  // A singular normal matrix (every element along x) is refused.
  for (int c = 0; c < 5; ++c) a[3 * c] = 1, a[3 * c + 1] = a[3 * c + 2] = 0;
  const std::string out = printed([&] {
    ierr = 0;
    ALLOCA(5, a, w, 5, f0, tau, dof, f, w1, w2, w3, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ALLOCA"), std::string::npos) << out;
}

TEST(Stadp, HandsTheStaticDemandToTheThrusters) {
  testing::ScopedRuntime rt;
  Layout l;
  l.add(1, 0, 0, 1, 100);  // one fixed thruster along x
  l.kdyn[kDpType - 1] = kPidController;
  float rdp[90] = {};
  rdp[45] = 2;  // RKPOSX: the position error of 3 demands -6
  const double state[kStateWords] = {3}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float zero[6] = {};
  int32_t ierr = 0;
  printed([&] {
    STADP({l.kdyn, rdp}, state, gamma, 1, 1, zero, zero, zero, zero, zero, l.ki.data(),
          l.kr.data(), l.kp.data(), l.rp.data(), 1, kN, l.work.data(), kOut, ierr);
  });
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(l.thrust(0), -6.0f);
}

}  // namespace
}  // namespace vork
