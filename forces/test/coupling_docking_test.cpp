// Docking cone on body 2 at its origin opening along +z, the pin at the origin of body 1; one
// station with FORCE (0, 100) over the radial DISTANCE (0, 1) and RADMAX 2.
#include <gtest/gtest.h>

#include "forces/coupling_laws.h"
#include "forces/test/coupling_fixture.h"
#include "frame/coupling_records.h"

namespace vork {
namespace {

using testing::CouplingFixture;

struct Cone : CouplingFixture {
  static constexpr int32_t m = 2, k = 1;  // points per station, stations
  Cone() {
    two_bodies(kDockingConeCoupling);
    rec()[kCouplingPoints - 1] = m;
    rec()[kConeStations - 1] = k;
    real(kConeExponent) = 1.0;
    radial(0) = 0.0;
    radial(1) = 1.0;
    real(kConeCharacteristic + m * k) = 0.0;  // the station's axial distance
    force(0) = 0.0;
    force(1) = 100.0;
    tail(kConeRadius) = 2.0;
    tail(kConeDirection, 2) = 1.0;  // z
  }
  // The characteristic's columns: radial distances, then (after the k axial distances) the
  // radial forces and damping coefficients, m per station.
  double& radial(int32_t i) { return real(kConeCharacteristic + i); }
  double& force(int32_t i) { return real(kConeCharacteristic + m * k + k + i); }
  double& damping(int32_t i) { return real(kConeCharacteristic + 2 * m * k + k + i); }
  // Component i of the real word counted from 3 m k + k + 15.
  double& tail(ConeTailReal w, int32_t i = 0) { return real(cone_tail(m, k) + w + i); }
  int32_t state() { return rec()[kConeContactState - 1]; }
  double at(double x, double y, double z) {
    place(1, x, y, z);
    EXPECT_EQ(eval(1), 0);
    return out[0];
  }
};

TEST(DockingCone, MouthAndContactStates) {
  testing::ScopedRuntime rt;
  Cone c;
  EXPECT_EQ(c.at(0.5, 0, -1), 0.0);  // behind the mouth: never touching
  EXPECT_EQ(c.state(), 0);
  EXPECT_EQ(c.at(3, 0, 0.5), 0.0);  // crossed outside RADMAX: missed
  EXPECT_EQ(c.state(), -1);
  EXPECT_EQ(c.at(0.5, 0, 0.5), 0.0);  // still missed inside
  EXPECT_EQ(c.at(0.5, 0, -0.1), 0.0);  // withdrawn behind the plane
  EXPECT_EQ(c.state(), 0);
  EXPECT_DOUBLE_EQ(c.at(0.5, 0, 0.5), 50.0);  // single station: read at r
  EXPECT_DOUBLE_EQ(c.out[1], -50.0);          // the pin pushed toward the axis
  c.place(1, 0.7, 0, 0.5);  // the cone's call returns the stored force unchanged
  ASSERT_EQ(c.eval(2), 0);
  EXPECT_DOUBLE_EQ(c.out[0], 50.0);
  EXPECT_DOUBLE_EQ(c.out[1], 50.0);
  EXPECT_DOUBLE_EQ(c.slot18(1, 0) + c.slot18(2, 0), 0.0);
}

TEST(DockingCone, FrictionOnlyWithDamping) {
  testing::ScopedRuntime rt;
  for (const double damping : {0.0, 10.0}) {
    Cone c;
    c.damping(0) = c.damping(1) = damping;
    c.tail(kConeFriction) = 0.2;
    c.move(1, 0, 1, 0);  // sliding along y, across the contact normal
    c.at(0.5, 0, -0.1);
    c.at(0.5, 0, 0.5);
    EXPECT_DOUBLE_EQ(c.out[1], -50.0) << damping;
    EXPECT_DOUBLE_EQ(c.out[2], damping > 0 ? -0.2 * 50.0 : 0.0) << damping;
  }
}

TEST(DockingCone, StaticAnalysisKeepsNoContactState) {
  testing::ScopedRuntime rt;
  Cone c;
  c.c.module = 2;
  c.at(0.5, 0, 0.5);
  EXPECT_EQ(c.out[0], 50.0);
  EXPECT_EQ(c.state(), 0);
}

}  // namespace
}  // namespace vork
