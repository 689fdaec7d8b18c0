// The bundled example's system description file reads without an error and holds the barge of
// its README.
#include <gtest/gtest.h>

#include <filesystem>

#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

TEST(MooredBargeExample, SystemFileReads) {
  const std::filesystem::path example = std::filesystem::path(VORK_TEST_DATA) / ".." / ".." /
                                        ".." / "examples" / "moored-barge" / "sys-DEMO.dat";
  const testing::ReadRun r(testing::read_file(example), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const KeyData<const int32_t> k = r.key();
  EXPECT_EQ(k.bodies(), 1);
  const float* constants = r.reals(kConstantArray);
  EXPECT_FLOAT_EQ(constants[0], 9.81f);
  EXPECT_FLOAT_EQ(constants[1], 1.025f);
  EXPECT_FLOAT_EQ(constants[3], 150.0f);
  // The barge floats at its draught: its mass is the displaced water, 100 x 30 x 4 m3.
  EXPECT_FLOAT_EQ(r.reals(kRmas)[0], constants[1] * 100.0f * 30.0f * 4.0f);
  const BodyKeyRecord<const int32_t> barge = r.body(1);
  EXPECT_EQ(barge[kBodyType], 1);
  EXPECT_EQ(barge[kAddedMassKind], 2);  // at infinite frequency
  EXPECT_EQ(barge[kGravityFlag], 0);
  EXPECT_FLOAT_EQ(r.reals(kCog)[2], -1.0f);
  // Heave added mass: 0.8 of pi/8 rho B**2 L, rounded.
  EXPECT_NEAR(r.reals(kAmas)[6 * 2 + 2], 0.8 * 3.14159265 / 8 * 1.025 * 30 * 30 * 100, 30.0);
  EXPECT_TRUE(r.printed("!    WITH   0 WARNINGS AND   0 ERRORS"));
}

}  // namespace
}  // namespace vork
