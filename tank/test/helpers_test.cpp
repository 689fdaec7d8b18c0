#include <gtest/gtest.h>

#include "tank/tank_geometry.h"

namespace vork {
namespace {

TEST(TankHelpers, Placeholder) { EXPECT_TRUE(EQ4(1.0f, 1.0000005f)); }

}  // namespace
}  // namespace vork
