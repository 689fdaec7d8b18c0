// Docking cone on body 2 at its origin opening along +z, the pin at the origin of body 1; one
// station with FORCE (0, 100) over the radial DISTANCE (0, 1) and RADMAX 2.
#include <gtest/gtest.h>

#include "forces/coupling_laws.h"
#include "forces/test/coupling_fixture.h"

namespace vork {
namespace {

using testing::CouplingFixture;

struct Cone : CouplingFixture {
  Cone() {
    two_bodies(kDockingConeCoupling);
    rec()[kCouplingPoints - 1] = 2;
    rec()[22 - 1] = 1;
    real(3) = 1.0;
    real(15) = 0.0;
    real(16) = 1.0;
    real(17) = 0.0;  // the station's axial distance
    real(18) = 0.0;
    real(19) = 100.0;
    real(23) = 2.0;  // RADMAX
    real(26) = 1.0;  // direction z
  }
  int32_t state() { return rec()[23 - 1]; }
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
    c.real(20) = c.real(21) = damping;
    c.real(22) = 0.2;  // AMY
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
