// The hub loss of the annulus factor switched on, worked by hand: with the skew off the wake
// angle is s = |U + v| / |(Vt, U + v)| and F_hub = 2/pi acos(exp(B (r_hub - r) / (2 r s))),
// held at 0.1 at least; with tip and hub loss both on the factor is their product.
#include <gtest/gtest.h>

#include <cmath>

#include "windturbine/bem_solver.h"

namespace vork {
namespace {

TEST(HubLoss, FactorByHandAndWithTheTipLoss) {
  // B = 3, R = 10, r_hub = 2, Vt = 15, U = 10, v = -3: s = 7 / sqrt(274).
  struct Case {
    double r, want;
  } cases[] = {
      {3.0, 0.801646327835685},    // acos(exp(-0.5 sqrt(274) / 7)) 2 / pi
      {6.0, 0.9400840452357441},   // further out the loss fades
      {2.001, 0.1},                // next to the hub: 0.0379, held at 0.1
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(PRANDTL_LOSS(3, c.r, 10, 2, 15, 10, -3, 0, false, true, false), c.want, 1e-12)
        << c.r;
  }
  // Both on, with the wake skewed by 0.2 rad: the product of the two factors.
  const double tip = PRANDTL_LOSS(3, 3, 10, 2, 15, 10, -3, 0.2, true, false, true);
  const double hub = PRANDTL_LOSS(3, 3, 10, 2, 15, 10, -3, 0.2, false, true, true);
  EXPECT_NEAR(hub, 0.8322452671857052, 1e-12);
  EXPECT_NEAR(PRANDTL_LOSS(3, 3, 10, 2, 15, 10, -3, 0.2, true, true, true), tip * hub, 1e-15);
  EXPECT_LT(tip * hub, hub);
}

}  // namespace
}  // namespace vork
