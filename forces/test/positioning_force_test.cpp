// The positioning force of a body with a force-elongation element and two thrusters: the sum of
// its members, thruster failure by time, the gating of the thruster dynamics and of the DP
// record, the stored results and the refusals.
#include "forces/positioning_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/coupling_dispatch.h"
#include "forces/force_elongation.h"
#include "forces/force_sums.h"
#include "forces/thrusters.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

struct Body {
  // Element 1: linear characteristic 0..1 -> 0..100, L0 = 10, end point 10.5 ahead of the
  // fairlead (0, 0, 0): 50 along body x. Its records start at word 3 of their arrays.
  std::vector<int32_t> ei = std::vector<int32_t>(12, 0);
  std::vector<float> er = std::vector<float>(40, 0.0f);
  int32_t eip[1] = {3}, erp[1] = {3};
  // Thrusters 1 (at (10, 2, 0), 20 along 0) and 2 (at (-5, 0, 0), 30 along pi/2, failing at
  // 100); records of 9 and 28 words one after the other.
  std::vector<int32_t> ti = std::vector<int32_t>(18, 0);
  std::vector<float> tr = std::vector<float>(56, 0.0f);
  int32_t tip[2] = {1, 10}, trp[2] = {1, 29};
  float dp[40] = {};
  double state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, velloc[6] = {};
  PositioningCall c;
  Body() {
    int32_t* k = &ei[2];
    float* r = &er[2];
    k[kFeType - 1] = 1, k[kFeState - 1] = 1, k[kFePoints - 1] = 2, k[kFeCurves - 1] = 1;
    k[kFeMethod - 1] = 1, k[kFeInterpolation - 1] = 1;
    r[kFeExponent - 1] = 1;
    r[kFeEndPoint - 1] = 10.5f;
    ForceElongationLayout lay{2, 1};
    r[lay.distances()] = 1;
    r[lay.forces()] = 100;
    r[lay.reference_length() - 1] = 10;
    const float pos[2][3] = {{10, 2, 0}, {-5, 0, 0}};
    const float thrust[2] = {20, 30}, dir[2] = {0, 1.5707964f};
    for (int t = 0; t < 2; ++t) {
      int32_t* a = &ti[tip[t] - 1];
      float* b = &tr[trp[t] - 1];
      a[kThrType - 1] = 1, a[kThrIntact - 1] = 1, a[kThrLimitSet - 1] = 2;
      for (int j = 0; j < 3; ++j) b[kThrPosition - 1 + j] = pos[t][j];
      b[kThrThrust - 1] = thrust[t], b[kThrDirection - 1] = dir[t];
      b[kThrWeight - 1] = 1;
      b[kThrMaximum - 1] = 100, b[kThrFixedEfficiency - 1] = 1;
      b[kThrDemandThrust - 1] = 100;  // the dynamics would raise the thrust at once (TMIMA 0)
    }
    ti[tip[1] - 1 + kThrFailureMode - 1] = 1;
    tr[trp[1] - 1 + kThrFailureTime - 1] = 100;
    c.has_elements = c.has_thrusters = c.has_dp = true;
    c.element_ints = ei.data(), c.element_reals = er.data();
    c.element_int_ptr = eip, c.element_real_ptr = erp, c.nelements = 1;
    c.thruster_ints = ti.data(), c.thruster_reals = tr.data();
    c.thruster_int_ptr = tip, c.thruster_real_ptr = trp, c.nthrusters = 2;
    c.dp_work = dp;
    c.state = state, c.gamma = gamma, c.velloc = velloc;
    c.module = kStaticModule;
    c.iter = 1;
    c.lpu = kOut;
  }
  float thrust(int t) { return tr[trp[t] - 1 + kThrThrust - 1]; }
};

TEST(Foposi, SumsItsMembersAndFailsThrustersOnTime) {
  testing::ScopedRuntime rt;
  Body b;
  float thr[6];
  double total[6];
  int32_t ierr = 0;
  FOPOSI(b.c, thr, total, ierr);
  ASSERT_EQ(ierr, 0);
  // Element 50 along x; thruster 1: 20 along x at (10, 2): Mz = -40; thruster 2: 30 along y at
  // (-5, 0): Mz = -150.
  const double want_thr[6] = {20, 30, 0, 0, 0, -190};
  const double want[6] = {70, 30, 0, 0, 0, -190};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(thr[i], want_thr[i], 1e-4) << i;
    EXPECT_NEAR(total[i], want[i], 1e-4) << i;
  }
  EXPECT_EQ(b.dp[kDpDeliveredThrust - 1], 0.0f);  // iteration 1: the DP record is left alone
  EXPECT_EQ(b.thrust(0), 20.0f);                  // and the dynamics do not run
  b.c.time = 100;
  b.c.iter = 0;
  b.c.stage = 2;
  FOPOSI(b.c, thr, total, ierr);
  EXPECT_EQ(b.thrust(0), 20.0f);  // stage 2: still no dynamics, but the DP record is written
  EXPECT_EQ(b.thrust(1), 0.0f);   // thruster 2 failed at 100, with its allocation weight
  EXPECT_EQ(b.tr[b.trp[1] - 1 + kThrWeight - 1], 0.0f);
  EXPECT_NEAR(thr[1], 0.0, 1e-6);
  EXPECT_NEAR(b.dp[kDpDeliveredThrust - 1], 20, 1e-5);
  EXPECT_NEAR(b.dp[kDpDeliveredThrust + 1], -40, 1e-4);
  b.c.stage = 1;
  FOPOSI(b.c, thr, total, ierr);
  EXPECT_EQ(b.thrust(0), 100.0f);  // iteration 0, stage 1, a DP system: the dynamics advance
  EXPECT_EQ(ierr, 0);
}

TEST(Foposi, StoresElementAndThrusterResults) {
  testing::ScopedRuntime rt;
  Body b;
  // Requests: kind 20 codes 10 (tension) and 1; kind 26 codes 21 (thrust 2) and 6. Two kinds
  // per body are enough: kinds 20 and 26 sit at columns 20 and 26 of a 26-wide directory.
  const int32_t nkind = 26;
  std::vector<int32_t> dir(2 * nkind, 0);
  const int32_t codes[4] = {10, 1, 21, 6};
  dir[2 * (20 - 1)] = 2, dir[2 * (20 - 1) + 1] = 1;
  dir[2 * (26 - 1)] = 2, dir[2 * (26 - 1) + 1] = 3;
  std::vector<float> buf(4 * 3, -1.0f);
  b.c.store_flag = 1;
  b.c.rb = ResultBuffer{3, dir.data(), codes, nkind, buf.data()};
  b.c.irow = 2;
  float thr[6];
  double total[6];
  int32_t ierr = 0;
  FOPOSI(b.c, thr, total, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(buf[0 * 3 + 1], 50, 1e-4);    // element 1's tension
  EXPECT_NEAR(buf[1 * 3 + 1], 50, 1e-4);    // the elements' Fx, stored before the thrusters
  EXPECT_NEAR(buf[2 * 3 + 1], 30, 1e-4);    // thruster 2's thrust
  EXPECT_NEAR(buf[3 * 3 + 1], -190, 1e-3);  // the thrusters' Mz
  EXPECT_EQ(buf[0], -1.0f);                 // other rows untouched
}

TEST(Foposi, RefusesUnknownAndMissingMembers) {
  Body b;
  float thr[6];
  double total[6] = {7, 7, 7, 7, 7, 7};
  int32_t ierr = 0;
  b.ei[2] = 9;
  std::string out = printed([&] { FOPOSI(b.c, thr, total, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ILLEGAL POSITIONING ELEMENT TYPE     9"), std::string::npos) << out;
  EXPECT_EQ(total[0], 7.0);  // not written after a failure
  b.ei[2] = kForceElongation;
  b.c.nelements = 0;
  ierr = 0;
  out = printed([&] { FOPOSI(b.c, thr, total, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("NO POSITIONING ELEMENTS FOR BODY   1"), std::string::npos) << out;
  // A body with neither elements nor thrusters gives zero.
  b.c.has_elements = b.c.has_thrusters = false;
  ierr = 0;
  FOPOSI(b.c, thr, total, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(total[i], 0.0);
}

TEST(PositioningRoutines, TheSumsTableReachesFoposiAndFocplThroughTheirContexts) {
  testing::ScopedRuntime rt;
  EXPECT_EQ(force_routines().foposi, nullptr);
  install_positioning_routines();
  ASSERT_NE(force_routines().foposi, nullptr);
  Body b;
  positioning_context() = b.c;
  double total[6];
  float thr[6];
  int32_t ierr = 0;
  force_routines().foposi(1, total, thr, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(total[0], 70, 1e-4);
  EXPECT_NEAR(thr[5], -190, 1e-3);
  force_routines().foposi(2, total, thr, kOut, ierr);  // set for body 1 only
  EXPECT_EQ(ierr, -1);
  // The static sum's members: element 1 and thruster 2 as they stand.
  double f[6];
  float t = 0;
  ierr = 0;
  force_routines().element(1, 1, kForceElongation, f, t, kOut, ierr);
  EXPECT_NEAR(t, 50, 1e-4);
  EXPECT_NEAR(f[0], 50, 1e-4);
  force_routines().fothr(1, 2, f, t, kOut, ierr);
  EXPECT_NEAR(t, 30, 1e-5);
  EXPECT_NEAR(f[5], -150, 1e-4);
  EXPECT_EQ(ierr, 0);
  force_routines().element(1, 2, kForceElongation, f, t, kOut, ierr);  // no element 2
  EXPECT_EQ(ierr, -1);

  // A coupling of a type without a law: refused, nothing in the store.
  coupling_laws().law[0] = nullptr;
  std::vector<int32_t> ints(kCouplingRecordWords, 0);
  ints[kCouplingType - 1] = 1;
  ints[kCouplingDataStart - 1] = 1;
  std::vector<double> reals(4, 0.0), store(29 * 6, 0.0);
  coupling_context().coupling_ints = ints.data();
  coupling_context().coupling_reals = reals.data();
  CouplingForceResult r;
  ierr = 0;
  force_routines().focpl(1, 1, store.data(), 29, r, kOut, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r.type, 1);
  for (double v : store) EXPECT_EQ(v, 0.0);
}

// The k-th coupling of a body is the one its list names: the result's type is that coupling's,
// also when the list holds a coupling hooked on from elsewhere.
TEST(PositioningRoutines, CouplingResultTypeIsTheListedCouplings) {
  testing::ScopedRuntime rt;
  install_positioning_routines();
  coupling_laws().law[kFixedElongationCoupling - 1] = nullptr;
  coupling_laws().law[kFenderCoupling - 1] = nullptr;
  std::vector<int32_t> ints(2 * kCouplingRecordWords, 0), ikey(200, 0), bodies(210, 0);
  ints[kCouplingType - 1] = kFixedElongationCoupling;
  ints[kCouplingRecordWords + kCouplingType - 1] = kFenderCoupling;
  ints[kCouplingDataStart - 1] = ints[kCouplingRecordWords + kCouplingDataStart - 1] = 1;
  bodies[KeyData<int32_t>(ikey.data()).coupling_base()] = 2;  // body 1's first coupling: 2
  std::vector<double> reals(4, 0.0), store(29 * 6, 0.0);
  CouplingCall& c = coupling_context();
  c.coupling_ints = ints.data();
  c.coupling_reals = reals.data();
  c.record_words = kCouplingRecordWords;
  c.body_keys = bodies.data();
  c.body_key_words = 210;
  c.ikey = ikey.data();
  CouplingForceResult r;
  int32_t ierr = 0;
  force_routines().focpl(1, 1, store.data(), 29, r, kOut, ierr);
  EXPECT_EQ(ierr, -1);  // no law: refused
  EXPECT_EQ(r.type, kFenderCoupling);
}

}  // namespace
}  // namespace vork
