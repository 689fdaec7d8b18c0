// Fender and bumper couplings against a linear compression characteristic: the contact
// decisions (front, inside, outside and lost, start beyond the table, pulling apart), damping,
// stick and slip, rollers, the two-body protocol, the segment geometry of the bumper and the
// federation export.
#include "forces/coupling_contacts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "forces/test/coupling_fixture.h"
#include "frame/coupling_records.h"

namespace vork {
namespace {

using testing::CouplingFixture;
using testing::HlaRecorder;
using testing::printed;

// A fender point at the origin of body 1 over a 10 x 10 plane through the origin of body 2,
// normal +z. DISTANCE (-2, -1, 0), FORCE (200, 100, 0): N = -100 delta; damping coefficient 10.
struct Fender : CouplingFixture {
  static constexpr int32_t n = 3;
  Fender() {
    two_bodies(kFenderCoupling);
    rec()[kCouplingPoints - 1] = n;
    rec()[kFenderInterpolation - 1] = 1;  // linear / linear
    rec()[kFenderKind - 1] = kFenderPoint;
    rec()[kFenderContact - 1] = kFenderStart;
    real(kFenderExponent) = 1.0;
    real(kFenderMinVelocity) = 0.1;
    const double dist[n] = {-2, -1, 0}, force[n] = {200, 100, 0}, damp[n] = {10, 10, 10};
    for (int i = 0; i < n; ++i) {
      real(kFenderCharacteristic + i) = dist[i];
      real(kFenderCharacteristic + n + i) = force[i];
      real(kFenderCharacteristic + 2 * n + i) = damp[i];
    }
    tail(kFenderNormal, 2) = 1.0;      // z
    tail(kFenderRollerAxis, 1) = 1.0;  // y
    tail(kFenderPlaneX, 0) = 1.0;
    tail(kFenderPlaneY, 1) = 1.0;
    tail(kFenderHalfX) = tail(kFenderHalfY) = 5.0;
  }
  // Component i of the real word k counted from 3 n.
  double& tail(FenderTailReal k, int32_t i = 0) { return real(fender_tail(n, k) + i); }
  void friction(double dyn, double stat, double stiff) {
    tail(kFenderDynamicFriction) = dyn;
    tail(kFenderStaticFriction) = stat;
    tail(kFenderStiffness) = stiff;
  }
  int32_t contact() { return rec()[kFenderContact - 1]; }
  int32_t friction_state() { return rec()[kFenderFrictionState - 1]; }
  double anchor_x() { return tail(kFenderAnchor); }
  // Body 1 at (x, 0, delta), then the call for body 1: the normal force of the output.
  double at(double x, double delta) {
    place(1, x, 0, delta);
    EXPECT_EQ(eval(1), 0);
    return out[10];
  }
};

TEST(FenderCoupling, ContactDecisions) {
  testing::ScopedRuntime rt;
  {
    Fender f;  // in front: nothing, whatever the velocity
    f.move(1, 0, 0, -50);
    EXPECT_EQ(f.at(0, 0.5), 0.0);
    EXPECT_EQ(f.out[0], 0.0);
  }
  {
    Fender f;  // pressed in: N from the table, pushing body 1 out of the plane
    EXPECT_DOUBLE_EQ(f.at(0, -0.5), 50.0);
    EXPECT_DOUBLE_EQ(f.out[3], 50.0);
    EXPECT_DOUBLE_EQ(f.slot18(1, 2), 50.0);
  }
  {
    Fender f;  // starting beyond the deepest distance: lost from the first evaluation
    EXPECT_EQ(f.at(0, -2.5), 0.0);
    EXPECT_EQ(f.contact(), kFenderLost);
    EXPECT_EQ(f.at(0, -0.5), 0.0);  // not yet clear
  }
  {
    Fender f;  // behind the plane outside the rectangle: lost until clear and back inside
    EXPECT_EQ(f.at(0, 0.5), 0.0);
    f.c.iter = 1;  // a later iteration decides but keeps the state
    EXPECT_EQ(f.at(6, -0.5), 0.0);
    EXPECT_EQ(f.contact(), kFenderFree);
    f.c.iter = 0;
    EXPECT_EQ(f.at(6, -0.5), 0.0);
    EXPECT_EQ(f.contact(), kFenderLost);
    EXPECT_EQ(f.at(0, -0.5), 0.0);  // was outside at a committed evaluation: free again
    EXPECT_EQ(f.contact(), kFenderFree);
    EXPECT_DOUBLE_EQ(f.at(0, -0.5), 50.0);
  }
  {
    Fender f;  // pulling apart fast: the damping outweighs the characteristic, never a pull
    f.move(1, 0, 0, 10);
    EXPECT_EQ(f.at(0, -0.5), 0.0);
    EXPECT_EQ(f.out[0], 0.0);
  }
}

TEST(FenderCoupling, DampingBelowTheVelocityLimitIsLinear) {
  testing::ScopedRuntime rt;
  Fender f;
  f.real(kFenderExponent) = 0.5;
  f.move(1, 0, 0, -0.05);  // closing
  const double slope = 10.0 * std::sqrt(0.1) / 0.1;
  EXPECT_NEAR(f.at(0, -0.5), 50.0 + slope * 0.05, 1e-9);
  f.move(1, 0, 0, 0.05);
  EXPECT_NEAR(f.at(0, -0.5), 50.0 - slope * 0.05, 1e-9);
}

TEST(FenderCoupling, SticksUpToTheStaticLimitAndSlidesAtTheSlidingLevel) {
  testing::ScopedRuntime rt;
  Fender f;
  f.friction(0.25, 0.5, 100.0);  // Fs = 25, Fk = 12.5 at N = 50
  f.at(0, 0.5);                  // free: sliding, anchor at the contact point
  EXPECT_EQ(f.friction_state(), kFenderSliding);
  f.at(0, -0.5);
  EXPECT_EQ(f.friction_state(), kFenderSticking);
  f.at(0.25, -0.5);  // trial exactly at the static limit: stays stuck
  EXPECT_DOUBLE_EQ(f.out[11], 25.0);
  EXPECT_DOUBLE_EQ(f.out[1], -25.0);  // opposing the slip
  EXPECT_EQ(f.friction_state(), kFenderSticking);
  f.c.iter = 1;  // a later iteration slips but commits nothing
  f.at(0.26, -0.5);
  EXPECT_DOUBLE_EQ(f.out[11], 12.5);
  EXPECT_EQ(f.friction_state(), kFenderSticking);
  f.c.iter = 0;
  f.at(0.26, -0.5);
  EXPECT_DOUBLE_EQ(f.out[11], 12.5);
  EXPECT_EQ(f.friction_state(), kFenderSliding);
  EXPECT_EQ(f.anchor_x(), 0.0);  // the slip moves the anchor from the next evaluation on
  f.at(0.5, -0.5);
  EXPECT_DOUBLE_EQ(f.anchor_x(), 0.375);  // the spring carries F_f
  f.at(0.5, -0.5);  // the trial equals the sliding level: keeps sliding
  EXPECT_DOUBLE_EQ(f.out[11], 12.5);
  EXPECT_EQ(f.friction_state(), kFenderSliding);
}

TEST(FenderCoupling, RollerHasNoFrictionAcrossItsAxis) {
  testing::ScopedRuntime rt;
  Fender f;
  f.rec()[kFenderKind - 1] = kFenderRoller;
  f.friction(0.3, 0.5, 100.0);
  f.at(0, 0.5);
  f.at(0, -0.5);
  f.at(0.2, -0.5);  // across the axis (y)
  EXPECT_EQ(f.out[11], 0.0);
  f.place(1, 0, 0.2, -0.5);  // along it
  ASSERT_EQ(f.eval(1), 0);
  EXPECT_DOUBLE_EQ(f.out[11], 20.0);
}

TEST(FenderCoupling, HigherBodyTakesTheStoredForceAndExports) {
  testing::ScopedRuntime rt;
  HlaRecorder::join();
  Fender f;
  f.mass_unit("Mg  ");
  f.c.hla_all = 1;
  f.at(0, -0.5);
  EXPECT_TRUE(HlaRecorder::updates.empty());  // the export belongs to the second call
  f.place(1, 0, 0, -1.5);  // moved after the computation: not seen by the second call
  ASSERT_EQ(f.eval(2), 0);
  EXPECT_DOUBLE_EQ(f.out[3], 50.0);             // the force on body 1, as stored
  EXPECT_DOUBLE_EQ(f.slot18(2, 2), -50.0);      // equal and opposite on body 2
  EXPECT_DOUBLE_EQ(f.slot18(1, 2) + f.slot18(2, 2), 0.0);
  const std::vector<double>& pts = HlaRecorder::values(kHlaNodeCoordinates);
  ASSERT_EQ(pts.size(), 12u);
  EXPECT_DOUBLE_EQ(pts[5], -1.5 + 2.0);  // the fender point moved one stroke along the normal
  EXPECT_DOUBLE_EQ(pts[11], -2.0);
  EXPECT_EQ(HlaRecorder::values(kHlaElementResults), (std::vector<double>{50000.0, 50000.0}));
  EXPECT_EQ(HlaRecorder::sends, 1);
}

TEST(FenderCoupling, FailedExportIsAnError) {
  testing::ScopedRuntime rt;
  {
    Fender f;
    HlaRecorder::join();
    HlaRecorder::fail_status = kBridgeFailed;
    f.c.hla_system = 1;
    f.rec()[kCouplingHlaExport - 1] = 1;
    f.at(0, -0.5);
    testing::written(rt, [&] { EXPECT_EQ(f.eval(2), -1); });
    f.rec()[kCouplingHlaExport - 1] = 0;  // not selected: no export, no failure
    EXPECT_EQ(f.eval(2), 0);
  }
}

TEST(FenderContact, BothSidesEarthIsRefused) {
  testing::ScopedRuntime rt;
  double r[6], l1[6], l2[6], anchor[3] = {}, res1[6], res2[6], z[3] = {}, col[2] = {-1, 0};
  int32_t contact[2] = {kFenderStart, 0}, fs = 0, first = 0, ierr = 0;
  const std::string out = printed([&] {
    FOFEN_D(1, 1, nullptr, nullptr, nullptr, z, nullptr, nullptr, contact, z, z, 1.0, 1.0,
            nullptr, z, z, 0.1, anchor, fs, 0.0, 0.0, 0.0, 1.0, 1, first, z, res1, res2, 1, 0, 2,
            col, col, col, r, l1, l2, testing::kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" *** ERROR - Both bodies cannot be \"earth\""), std::string::npos);
  EXPECT_NE(out.find("FOFEN"), std::string::npos);
}

// A bar on body 1 along x from -1 to 1 and a bar on body 2 along y at height 0.5; contact
// distance 1 with FORCE (100, 0) over DISTANCE (0, 1): N = 100 (1 - delta).
struct Bumper : CouplingFixture {
  Bumper() {
    two_bodies(kBumperCoupling);
    rec()[kCouplingPoints - 1] = 2;
    rec()[kBumperInterpolation - 1] = 1;
    real(kBumperExponent) = 1.0;
    real(kBumperMinVelocity) = 0.1;
    segment(kBumperA1, -1, 0, 0, 1, 0, 0);
    segment(kBumperB1, 0, -1, 0.5, 0, 1, 0.5);
    distance(0) = 0.0;
    distance(1) = 1.0;
    force(0) = 100.0;
    force(1) = 0.0;
  }
  // Point i of the characteristic's columns (2 points).
  double& distance(int32_t i) { return real(kBumperCharacteristic + i); }
  double& force(int32_t i) { return real(kBumperCharacteristic + 2 + i); }
  double& damping(int32_t i) { return real(kBumperCharacteristic + 4 + i); }
  void segment(int32_t w, double x1, double y1, double z1, double x2, double y2, double z2) {
    const double v[6] = {x1, y1, z1, x2, y2, z2};
    for (int i = 0; i < 6; ++i) real(w + i) = v[i];
  }
};

TEST(BumperCoupling, SegmentGeometryCases) {
  testing::ScopedRuntime rt;
  {
    Bumper b;  // crossing 0.5 apart: along the common normal, at the crossing points
    ASSERT_EQ(b.eval(1), 0);
    EXPECT_DOUBLE_EQ(b.out[0], 50.0);
    EXPECT_DOUBLE_EQ(b.out[3], -50.0);
    EXPECT_DOUBLE_EQ(b.out[1], 0.0);
    for (int i = 7; i < 10; ++i) EXPECT_DOUBLE_EQ(b.out[i], 0.0);  // through body 1's origin
  }
  {
    Bumper b;  // the closest points at the end of segment A: no force however close
    b.place(2, 1, 0, 0);
    ASSERT_EQ(b.eval(1), 0);
    EXPECT_EQ(b.out[0], 0.0);
  }
  {
    Bumper b;  // parallel side by side: halfway between A's end and B's start
    b.segment(kBumperA1, 0, 0, 0, 2, 0, 0);
    b.segment(kBumperB1, 1, 0, 0.5, 3, 0, 0.5);
    ASSERT_EQ(b.eval(1), 0);
    EXPECT_DOUBLE_EQ(b.out[3], -50.0);
    EXPECT_DOUBLE_EQ(b.out[8], 75.0);  // lever (1.5, 0, 0) x (0, 0, -50)
  }
  {
    Bumper b;  // separating fast: no pull
    b.damping(0) = b.damping(1) = 10.0;
    b.move(2, 0, 0, 10);
    ASSERT_EQ(b.eval(1), 0);
    EXPECT_EQ(b.out[0], 0.0);
  }
  {
    Bumper b;  // on one line
    b.segment(kBumperA1, 0, 0, 0, 1, 0, 0);
    b.segment(kBumperB1, 2, 0, 0, 3, 0, 0);
    int32_t ierr = 0;
    const std::string out = printed([&] { ierr = b.eval(1); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("\n Lines are overlapping\n"), std::string::npos) << out;
    EXPECT_NE(out.find("FOBUMP"), std::string::npos);
    EXPECT_NE(out.find("FOCPL6"), std::string::npos);
  }
}

TEST(BumperCoupling, CharacteristicOfOnePointIsRefused) {
  testing::ScopedRuntime rt;
  Bumper b;
  b.rec()[kCouplingPoints - 1] = 1;
  b.distance(0) = 1.0;  // the contact distance
  int32_t ierr = 0;
  const std::string out = testing::written(rt, [&] { ierr = b.eval(1); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("*** ERROR in routine PARINT"), std::string::npos) << out;
  EXPECT_NE(out.find("FOBUMP"), std::string::npos);
}

TEST(BumperCoupling, EqualAndOppositeWhicheverEndIsLower) {
  testing::ScopedRuntime rt;
  for (const bool swapped : {false, true}) {
    Bumper b;
    if (swapped) b.two_bodies(kBumperCoupling, 2, 1);  // body 2 carries segment A
    const int32_t a = swapped ? 2 : 1;
    ASSERT_EQ(b.eval(1), 0);
    const double first = b.out[3];
    ASSERT_EQ(b.eval(2), 0);
    EXPECT_DOUBLE_EQ(first, -b.out[3]) << swapped;
    EXPECT_DOUBLE_EQ(b.slot18(a, 2), -50.0) << swapped;  // A pushed away from B
    EXPECT_DOUBLE_EQ(b.slot18(3 - a, 2), 50.0) << swapped;
  }
}

}  // namespace
}  // namespace vork
