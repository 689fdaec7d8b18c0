// The DP step's administration: Gaussian draws, the paths of DYNPOS (external link, DP off, a
// controller type outside 1 to 5), the feed-forward force (wind, filtered wind, lines, measured
// hawsers through the coupling's type and data start), manual DP held at the measured position
// and taken over by the federation, whose values are read with a capacity and checked, and the
// user-library controller.
#include "forces/dp_administration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "forces/dp_kalman.h"
#include "forces/test/federation_fake.h"
#include "forces/thrusters.h"
#include "core/packing.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::printed;

TEST(GaussRandom, MomentsOfManyDrawsAndTwoCallsShareOnePair) {
  testing::ScopedRuntime rt;
  int32_t seed = -12345;
  constexpr int32_t kDraws = 100000;
  double sum = 0, sum2 = 0;
  for (int32_t i = 0; i < kDraws; ++i) {
    const double g = GAUSS_RANDOM(seed);
    sum += g, sum2 += g * g;
  }
  const double mean = sum / kDraws, var = sum2 / kDraws - mean * mean;
  EXPECT_NEAR(mean, 0.0, 0.01);
  EXPECT_NEAR(var, 1.0, 0.02);
  // The first call of a pair draws (the seed moves), the second returns the saved sine branch.
  const int32_t before = seed;
  const float c = GAUSS_RANDOM(seed);
  const int32_t after = seed;
  EXPECT_NE(after, before);
  const float s = GAUSS_RANDOM(seed);
  EXPECT_EQ(seed, after);
  EXPECT_NE(c, s);
  // r^2 = c^2 + s^2 = -2 ln u1 < -2 ln(smallest positive draw): finite.
  EXPECT_TRUE(std::isfinite(c * c + s * s));
}

// One body's DP records, a rotatable thruster, the allocation work and a work space holding the
// coupling arrays 53 and 54 for measured hawsers.
struct Dp {
  int32_t kdyn[40] = {};
  float rdyn[120] = {};
  std::vector<float> dpwork = std::vector<float>(160, 0.0f);
  std::vector<int32_t> ki = std::vector<int32_t>(9, 0);
  std::vector<float> kr = std::vector<float>(28, 0.0f);
  int32_t kp[1] = {1}, rp[1] = {1};
  std::vector<float> work = std::vector<float>(16, 0.0f);
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  int32_t guidance[9] = {};
  float state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float wind[6] = {}, posi[6] = {}, cpl[6] = {};
  int32_t count = -7, first = -7;
  // Work space: array 53 (two coupling records of 40 words) and 54 (doubles).
  std::vector<double> space = std::vector<double>(200, 0.0);
  int32_t ipdms[60] = {};
  int32_t* iw() { return reinterpret_cast<int32_t*>(space.data()); }
  double* dw() { return space.data(); }
  int32_t* coupling(int32_t k) { return iw() + (ipdms[kKcpl - 1] - 1) + 40 * (k - 1); }
  double* data() { return dw() + (ipdms[kRcpl - 1] - 1); }

  explicit Dp(int32_t type) {
    kdyn[kDpMode - 1] = 1, kdyn[kDpType - 1] = type, kdyn[kDpWind - 1] = 1;
    kdyn[kDpSurge - 1] = kdyn[kDpSway - 1] = kdyn[kDpYaw - 1] = 1, kdyn[kDpAllocation - 1] = 1;
    PACK_TEXT_WORDS("GLOBAL  ", kdyn + kDpReference - 1, 8);
    ki[kThrType - 1] = 4, ki[kThrLimitSet - 1] = 2;
    kr[kThrWeight - 1] = 1, kr[kThrMaximum - 1] = 1000;
    // Turning at once: the commanded pair is then the demanded force whatever it points at.
    kr[kThrTurnRate - 1] = 1e6f;
    kr[kThrDemandThrust - 1] = -99;
    ikey[kNikcpl - 1] = 40;
    ipdms[kKcpl - 1] = 1;        // int words 1 .. 80
    ipdms[kRcpl - 1] = 41;       // doubles from 41
  }
  int32_t run(int32_t istep = 1, int32_t hla = 0) {
    int32_t ierr = 0;
    DYNPOS(iw(), reinterpret_cast<float*>(iw()), dw(), ipdms, ikey.data(), nullptr, 1, 0.5f,
           istep, hla, kdyn, rdyn, state, gamma, state, gamma, guidance, nullptr, wind, posi,
           cpl, 1, 3, dpwork.data(), ki.data(), kr.data(), kp, rp, 1, 2, work.data(), count,
           first, kOut, ierr);
    return ierr;
  }
  float thrust() const { return kr[kThrDemandThrust - 1]; }
  // The demanded force of the last step as the single rotatable thruster at the origin got it.
  float fx() const { return kr[kThrDemandThrust - 1] * std::cos(kr[kThrDemandDirection - 1]); }
  float fy() const { return kr[kThrDemandThrust - 1] * std::sin(kr[kThrDemandDirection - 1]); }
};

TEST(Dynpos, ExternalLinkReturnsAtOnceAndDpOffZeroesTheThrusts) {
  testing::ScopedRuntime rt;
  Dp link(kZedpController);
  ASSERT_EQ(link.run(), 0);
  EXPECT_EQ(link.count, 0);
  EXPECT_EQ(link.first, 1);
  EXPECT_EQ(link.thrust(), -99.0f);  // no allocation
  Dp off(kPidController);
  off.kdyn[kDpMode - 1] = 0;
  ASSERT_EQ(off.run(), 0);
  EXPECT_EQ(off.thrust(), 0.0f);
  EXPECT_EQ(off.count, -7);  // left as they were
  EXPECT_EQ(off.first, -7);
}

TEST(Dynpos, AControllerTypeOutsideOneToFiveFailsWithoutATraceOfAdmdp) {
  Dp bad(7);
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = bad.run(); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out.find("ADMDP"), std::string::npos) << out;
  EXPECT_NE(out.find("DYNPOS"), std::string::npos) << out;
}

// The Kalman filter after its start phase with zero gains demands exactly -FF: the feed-forward
// force is seen through it.
struct Feed : Dp {
  Feed() : Dp(kKalmanFilter) {
    kdyn[kDpLineTension - 1] = 0;
    dpwork[kDpwKalmanState - 1 + 15] = dpwork[kDpwKalmanState - 1 + 16] =
        dpwork[kDpwKalmanState - 1 + 17] = 1;  // HF frequencies
    rdyn[kDpNominalVelocity - 1] = 1;
    for (int i = 0; i < 3; ++i) rdyn[kDpMass - 1 + i] = 1e6f, rdyn[kDpDrag - 1 + i] = 1;
  }
};

TEST(Admdp, FeedForwardFromWindFilteredWindAndLines) {
  testing::ScopedRuntime rt;
  // No wind measurement, no lines: exactly zero.
  Feed a;
  a.wind[0] = 5, a.posi[0] = 7, a.cpl[1] = 3;
  ASSERT_EQ(a.run(30), 0);
  EXPECT_EQ(a.count, 24);
  EXPECT_EQ(a.first, 10);
  EXPECT_EQ(a.fx(), 0.0f);
  // Unfiltered wind and measured lines: -(wind + posi + cpl).
  a.kdyn[kDpWind - 1] = 2;
  a.kdyn[kDpLineTension - 1] = 1;
  ASSERT_EQ(a.run(31), 0);
  EXPECT_NEAR(a.fx(), -(5 + 7), 1e-4);
  EXPECT_NEAR(a.fy(), -3, 1e-4);
  // Filtered wind through the prepared coefficients: the mean of this and the previous input.
  Feed b;
  b.kdyn[kDpWind - 1] = 3;
  b.dpwork[0] = b.dpwork[1] = 0.5f;
  b.wind[0] = 4;
  ASSERT_EQ(b.run(31), 0);
  EXPECT_NEAR(b.fx(), -2, 1e-4);  // the history started at 0
  ASSERT_EQ(b.run(32), 0);
  EXPECT_NEAR(b.fx(), -4, 1e-4);
}

TEST(Admdp, MeasuredHawsersUseTheCouplingTypeAndDataStartOfWords5And6) {
  testing::ScopedRuntime rt;
  Feed d;
  d.kdyn[kDpLineTension - 1] = kEstimatedLines;
  // No estimated lines; two hawsers: coupling 1 (fixed elongation), coupling 2 (type 3).
  d.kdyn[kDpEstimatedLines - 1] = 0;
  d.kdyn[24 - 1] = 2;                                 // NH
  const int32_t hawsers[6] = {-5, 1, -1, -9, 2, 1};   // seed, coupling, sign
  for (int i = 0; i < 6; ++i) d.kdyn[25 - 1 + i] = hawsers[i];
  const float hr[6] = {0, 2, 1, 0, 0, 0};             // sigma 0, attachment (2, 1)
  for (int i = 0; i < 6; ++i) d.rdyn[kDpLineTables - 1 + i] = hr[i];
  d.coupling(1)[kCouplingType - 1] = 1, d.coupling(1)[kCouplingDataStart - 1] = 3;
  d.coupling(2)[kCouplingType - 1] = 3, d.coupling(2)[kCouplingDataStart - 1] = 30;
  d.data()[3 + 10 - 1] = 40, d.data()[3 + 11 - 1] = -10;  // the global force of coupling 1
  d.data()[30 + 9 - 1] = 1e6;                             // never read
  d.state[kStateYaw] = 0.3f;
  ASSERT_EQ(d.run(30), 0);
  const float c = std::cos(0.3f), s = std::sin(0.3f);
  const float gx = -40, gy = 10;  // sign -1
  const float x = gx * c + gy * s, y = gy * c - gx * s;
  EXPECT_NEAR(d.fx(), -x, 1e-3);
  EXPECT_NEAR(d.fy(), -y, 1e-3);
  // Both hawsers drew their noise pair: the seeds moved.
  EXPECT_NE(d.kdyn[25 - 1], -5);
  EXPECT_NE(d.kdyn[28 - 1], -9);
  // The moment x_att Y - y_att X went to the yaw demand; the thruster at the origin cannot
  // deliver it (a warning), so check the hawser routine itself.
  float h[3];
  int32_t* cp = d.coupling(1);
  DP_MEASUREMENT_NOISE(d.ikey.data(), d.state, d.kdyn, d.rdyn, cp, d.data(), h);
  EXPECT_NEAR(h[2], 2 * y - 1 * x, 1e-3);
}

TEST(Admdp, ManualDpHoldsTheMeasuredPosition) {
  testing::ScopedRuntime rt;
  Dp d(kPidController);
  d.kdyn[kDpManual - 1] = kManualDpOn;
  d.rdyn[0] = 100, d.rdyn[1] = 100, d.rdyn[2] = 1;
  d.state[kStateX] = 3, d.state[kStateY] = 4, d.state[kStateYaw] = 0.2f;
  ASSERT_EQ(d.run(), 0);
  EXPECT_EQ(d.rdyn[0], 3.0f);
  EXPECT_EQ(d.rdyn[1], 4.0f);
  EXPECT_EQ(d.rdyn[2], 0.2f);
}

TEST(Admdp, TheFederationTakesOverTheDpForceWithCheckedValues) {
  testing::ScopedRuntime rt;
  FederationFake fed;
  fed.install();
  const HlaHandle obj = FederationFake::object(kHlaExternalForce, 1);
  const HlaHandle mode = FederationFake::attribute(kHlaExternalForce, kHlaAttackPoint);
  const HlaHandle force = FederationFake::attribute(kHlaExternalForce, kHlaForce);
  Dp d(kPidController);
  d.kdyn[kDpManual - 1] = 1;
  d.rdyn[kDpXloc - 1] = 2, d.rdyn[kDpYloc - 1] = 0;
  // Force 3000, 4000 (global; the run's mass unit Mg: divided by 1000) on a body yawed 90
  // degrees.
  d.gamma[0] = 0, d.gamma[1] = 1, d.gamma[3] = -1, d.gamma[4] = 0;
  fed.values[{obj, force}] = {3000, 4000, 0, 0, 0, 500};
  fed.values[{obj, mode}] = {1.95, 0, 0};
  ASSERT_EQ(d.run(1, 1), 0);
  EXPECT_EQ(d.kdyn[kDpManual - 1], 2);
  // Body axes: (4, -3); moment 0.5 + 2 x (-3).
  EXPECT_NEAR(d.fx(), 4, 1e-4);
  EXPECT_NEAR(d.fy(), -3, 1e-4);
  // 1.85 becomes 1: the DP force is zero.
  fed.values[{obj, mode}] = {1.85, 0, 0};
  ASSERT_EQ(d.run(2, 1), 0);
  EXPECT_EQ(d.kdyn[kDpManual - 1], 1);
  EXPECT_EQ(d.thrust(), 0.0f);
  // A non-finite mode, too many values or a mode outside 1..2: refused, the mode kept, warned.
  const std::vector<double> refused[] = {
      {std::numeric_limits<double>::quiet_NaN(), 0, 0}, {2, 0, 0, 0}, {7.0, 0, 0}};
  for (const auto& v : refused) {
    fed.values[{obj, mode}] = v;
    int32_t ierr = 0;
    const std::string out = printed([&] {
      fed.install();
      ierr = d.run(3, 1);
    });
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(d.kdyn[kDpManual - 1], 1);
    EXPECT_NE(out.find("WARNING, ADMDP"), std::string::npos) << out;
  }
  // With the mode on, a refused force keeps the last accepted one.
  fed.values[{obj, mode}] = {2, 0, 0};
  ASSERT_EQ(d.run(4, 1), 0);
  fed.values[{obj, force}] = {std::numeric_limits<double>::infinity(), 0, 0, 0, 0, 0};
  EXPECT_EQ(d.run(5, 1), 0);  // writes its warning on the terminal
  EXPECT_NEAR(d.fx(), 4, 1e-4);
  EXPECT_NEAR(d.fy(), -3, 1e-4);
  // A failed read: IERR -1, the trace of ADMDP at 1000 x the controller type.
  fed.get_status = kBridgeFailed;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    fed.install();
    ierr = d.run(6, 1);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ADMDP"), std::string::npos) << out;
  EXPECT_NE(out.find("1000"), std::string::npos) << out;
}

// A recording user library: the controller demands (nparam, 2, 0) and fails when asked.
int32_t g_user_status = 0;
int32_t g_user_slot = 0;
int32_t user_dpexfo(int32_t slot, int32_t nparam, const int32_t*, const float* rparam,
                    const float* meas, float*, float*, float*, const float*, float* force) {
  g_user_slot = slot;
  force[0] = static_cast<float>(nparam) * rparam[0] + meas[0];
  force[1] = 2;
  force[2] = 0;
  return g_user_status;
}

TEST(Exdpfo, TheUserControllerOfTheBodysSlotAndItsFailure) {
  testing::ScopedRuntime rt;
  const int32_t ptab[3] = {0, 2, 5};
  const float rparam[5] = {10, 20, 30, 40, 50};
  UserDpRoutines& u = user_dp_routines();
  u.dpexfo = user_dpexfo;
  u.rparam = rparam;
  Dp d(kExternalDpFunction);
  d.kdyn[kDpControllerLibrary - 1] = 2;  // set 2: entries 3 .. 5
  d.state[kStateX] = 1;
  int32_t ierr = 0;
  DYNPOS(d.iw(), nullptr, d.dw(), d.ipdms, d.ikey.data(), ptab, 1, 0.5f, 1, 0, d.kdyn, d.rdyn,
         d.state, d.gamma, d.state, d.gamma, d.guidance, nullptr, d.wind, d.posi, d.cpl, 1, 3,
         d.dpwork.data(), d.ki.data(), d.kr.data(), d.kp, d.rp, 1, 2, d.work.data(), d.count,
         d.first, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(g_user_slot, 1);
  EXPECT_EQ(d.count, 36);
  EXPECT_EQ(d.first, 1);
  EXPECT_NEAR(d.fx(), 3 * 30 + 1, 1e-4);
  EXPECT_NEAR(d.fy(), 2, 1e-4);
  g_user_status = -3;
  const std::string out = printed([&] {
    user_dp_routines().dpexfo = user_dpexfo;
    user_dp_routines().rparam = rparam;
    ierr = 0;
    DYNPOS(d.iw(), nullptr, d.dw(), d.ipdms, d.ikey.data(), ptab, 1, 0.5f, 1, 0, d.kdyn,
           d.rdyn, d.state, d.gamma, d.state, d.gamma, d.guidance, nullptr, d.wind, d.posi,
           d.cpl, 1, 3, d.dpwork.data(), d.ki.data(), d.kr.data(), d.kp, d.rp, 1, 2,
           d.work.data(), d.count, d.first, kOut, ierr);
  });
  g_user_status = 0;
  EXPECT_EQ(ierr, -1);
  for (const char* name : {"EXDPFO", "ADMDP", "DYNPOS"})
    EXPECT_NE(out.find(name), std::string::npos) << name << out;
  // Without a library for the slot the call-through fails the same way.
  const std::string none = printed([&] {
    ierr = 0;
    d.run();
  });
  EXPECT_NE(none.find("EXDPFO"), std::string::npos) << none;
}

}  // namespace
}  // namespace vork
