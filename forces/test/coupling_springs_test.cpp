// Moment coupling and ratchet: the constant moment without relative rotation, the averaged rate
// and damper, static analysis, long steps and later iterations; the ratchet's minimum force,
// locking, reference length, damping, failure and the state kept by later iterations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forces/coupling_laws.h"
#include "forces/test/coupling_fixture.h"
#include "frame/coupling_records.h"

namespace vork {
namespace {

using testing::CouplingFixture;

// About z of body 1: 100 at zero rotation, 50 per radian, damping 10 (q > 0) and 20 (q <= 0),
// both linear.
struct Moment : CouplingFixture {
  Moment() {
    two_bodies(kMomentCoupling);
    real(kMomentAxis + 2) = 1.0;  // z
    real(kMomentInitial) = 100.0;
    real(kMomentStiffness) = 50.0;
    real(kMomentPositiveDamping) = 10.0;
    real(kMomentPositiveExponent) = 1.0;
    real(kMomentNegativeDamping) = 20.0;
    real(kMomentNegativeExponent) = 1.0;
    c.dt = 1.0;
  }
};

TEST(MomentCoupling, MomentFromAngleAndAveragedRate) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    double spin, dt;
    int32_t module;
    double moment;
  };
  // q = 15 w / 12 = 0.125 for w = 0.1; angle dt q.
  const Case cases[] = {{"no relative rotation", 0.0, 1.0, 3, 100.0},
                        {"rotating: spring and damper", 0.1, 1.0, 3, 100.0 - 6.25 - 1.25},
                        {"static: no damper, the angle integrates", 0.1, 1.0, 2, 100.0 - 6.25},
                        {"a step above 100 keeps the angle", 0.1, 101.0, 3, 100.0 - 1.25}};
  for (const Case& k : cases) {
    Moment m;
    m.vel[5] = k.spin;
    m.c.dt = k.dt;
    m.c.module = k.module;
    ASSERT_EQ(m.eval(1), 0);
    EXPECT_NEAR(m.out[6], k.moment, 1e-12) << k.what;
    EXPECT_NEAR(m.out[0], std::fabs(k.moment), 1e-12) << k.what;
    ASSERT_EQ(m.eval(2), 0);
    EXPECT_NEAR(m.slot18(2, 5), -k.moment, 1e-12) << k.what;
    EXPECT_EQ(m.slot18(2, 0), 0.0);
  }
  Moment m;  // without relative rotation the moment stays constant over time
  for (int step = 0; step < 5; ++step) {
    m.c.time = step;
    ASSERT_EQ(m.eval(1), 0);
    EXPECT_EQ(m.out[6], 100.0);
  }
}

TEST(MomentCoupling, LaterIterationsReturnTheFirstIterationsMoment) {
  testing::ScopedRuntime rt;
  Moment m;
  m.vel[5] = 0.1;
  ASSERT_EQ(m.eval(1), 0);
  const double first = m.out[6];
  m.c.iter = 1;
  m.vel[5] = 5.0;
  ASSERT_EQ(m.eval(1), 0);
  EXPECT_EQ(m.out[6], first);
  EXPECT_EQ(m.real(kMomentAngle), 0.125);  // the angle of the first iteration
}

// Tension ratchet between the body origins, body 2 at x = 10: RFMIN 10, RSTIFF 100, TSTART 5.
struct Ratchet : CouplingFixture {
  explicit Ratchet(int32_t kind = 1) {
    two_bodies(kRatchetCoupling);
    rec()[kRatchetKind - 1] = kind;
    real(kRatchetMinForce) = 10.0;
    real(kRatchetStiffness) = 100.0;
    real(kRatchetStart) = 5.0;
    place(2, 10, 0, 0);
  }
  double force(double t, double x2) {
    c.time = t;
    place(2, x2, 0, 0);
    EXPECT_EQ(eval(1), 0);
    return out[0];
  }
  int32_t locked() { return rec()[kRatchetLocked - 1]; }
};

TEST(RatchetCoupling, MinimumForceBeforeStartOrWhileUnlocked) {
  testing::ScopedRuntime rt;
  Ratchet tension(1), compression(-1);
  EXPECT_EQ(tension.force(1.0, 10.0), 10.0);
  EXPECT_EQ(tension.out[1], 10.0);  // pulls body 1 toward body 2
  EXPECT_EQ(compression.force(1.0, 10.0), -10.0);
  EXPECT_EQ(compression.out[1], -10.0);
  Ratchet coincident;
  EXPECT_EQ(coincident.force(1.0, 0.0), 10.0);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(coincident.out[i], 0.0);
}

TEST(RatchetCoupling, ApproachTakesInSlackSeparationMeetsTheStiffness) {
  testing::ScopedRuntime rt;
  Ratchet r;
  r.real(kRatchetStart) = 0.0;  // locked from the start
  r.rec()[kRatchetLocked - 1] = 1;
  EXPECT_EQ(r.force(0.0, 10.0), 10.0);
  EXPECT_EQ(r.real(kRatchetLength), 10.0);  // reference length at t <= 0
  EXPECT_EQ(r.force(1.0, 9.5), 10.0);
  EXPECT_EQ(r.force(2.0, 9.0), 10.0);  // approaching: still the minimum force
  EXPECT_EQ(r.real(kRatchetLength), 9.0);
  EXPECT_NEAR(r.force(3.0, 9.2), 10.0 + 0.2 * 100.0, 1e-9);
}

TEST(RatchetCoupling, LocksWhenTheMotionTurnsAndLaterIterationsKeepTheState) {
  testing::ScopedRuntime rt;
  Ratchet r;
  r.move(2, -1, 0, 0);  // approaching at TSTART: not locked
  r.force(5.0, 9.0);
  EXPECT_EQ(r.locked(), 0);
  r.move(2, 1, 0, 0);  // separating from t = 6: the ratchet locks
  r.c.iter = 1;
  r.force(6.0, 9.0);
  EXPECT_EQ(r.locked(), 0);  // not at a later iteration
  r.c.iter = 0;
  r.force(6.0, 9.0);
  EXPECT_EQ(r.locked(), 1);
  EXPECT_NEAR(r.force(7.0, 9.5), 10.0 + 50.0, 1e-9);
  r.rec()[kCouplingFailureMode - 1] = 1;
  r.rec()[kCouplingActive - 1] = 1;
  r.real(kFailTime) = 8.0;
  r.real(kFailForce) = 55.0;
  EXPECT_GT(r.force(7.5, 9.5), 55.0);  // before FTIME: no failure
  EXPECT_EQ(r.force(8.0, 9.5), 0.0);
  EXPECT_EQ(r.rec()[kCouplingActive - 1], 0);
  EXPECT_EQ(r.force(9.0, 9.0), 0.0);
}

// A ratchet and a moment coupling whose object is exported send their two nodes and their value
// (times 1000 for Mg) at every evaluation, once, in the call for the lower-numbered body: with
// the system switch and their own export flag, or with export-all.
TEST(ExportedSprings, SendTheirNodesAndValueWhenSelected) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    int32_t type, system, ehla, all;
    bool sends;
  };
  const Case cases[] = {{"ratchet, selected", kRatchetCoupling, 1, 1, 0, true},
                        {"ratchet, flag off", kRatchetCoupling, 1, 0, 0, false},
                        {"ratchet, switch off", kRatchetCoupling, 0, 1, 0, false},
                        {"ratchet, export-all", kRatchetCoupling, 0, 0, 1, true},
                        {"moment, selected", kMomentCoupling, 1, 1, 0, true},
                        {"moment, flag off", kMomentCoupling, 1, 0, 0, false},
                        {"moment, export-all", kMomentCoupling, 0, 0, 1, true}};
  for (const Case& k : cases) {
    Moment moment;
    Ratchet ratchet;  // before TSTART: RFMIN = 10
    CouplingFixture& f = k.type == kMomentCoupling ? static_cast<CouplingFixture&>(moment) : ratchet;
    f.place(1, 1, 2, 3);
    f.place(2, 11, 2, 3);
    f.mass_unit("MG  ");
    f.rec()[kCouplingHlaExport - 1] = k.ehla;
    f.c.hla_system = k.system;
    f.c.hla_all = k.all;
    testing::HlaRecorder::join();
    ASSERT_EQ(f.eval(1), 0) << k.what;
    ASSERT_EQ(f.eval(2), 0) << k.what;
    EXPECT_EQ(testing::HlaRecorder::sends, k.sends ? 1 : 0) << k.what;
    if (!k.sends) continue;
    EXPECT_EQ(testing::HlaRecorder::values(kHlaNodeCoordinates),
              (std::vector<double>{1, 2, 3, 11, 2, 3}))
        << k.what;
    const double value = k.type == kMomentCoupling ? 100.0 : 10.0;
    EXPECT_EQ(testing::HlaRecorder::values(kHlaElementResults), std::vector<double>{1000.0 * value})
        << k.what;
  }
}

}  // namespace
}  // namespace vork
