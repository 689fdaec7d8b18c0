// Lifting surfaces of the positioning systems: records, mirrored tables, axes, counts, and the
// names that must be unique in the system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "sysfil/positioning_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::ReadRun;
using testing::system_group;

// A symmetric surface: seven rows from 0 to 180 degrees, which the reader mirrors to thirteen.
// Only the name varies, so two calls can collide on it.
std::string rudder(const std::string& name) {
  return "LIFT AND DRAG\n" + name +
         "\n-40 0 -3\n0 0 1 1 0 0\n2 4 5\n30 1 1\nRudderHla\n0 1 1 1\n7 1 1 0.2\n"
         "0 0.1 0 0\n30 0.5 0.2 0.1\n60 0.8 0.3 0.2\n90 1.0 0.4 0.3\n120 0.8 0.3 0.2\n"
         "150 0.5 0.2 0.1\n180 0.1 0 0\n";
}
// A surface whose five rows already go round to 355 degrees, so its table is stored without
// mirroring.
const std::string kFoil =
    "LIFT AND DRAG\nFoil\n0 0 -5\n0 0 1 1 0 0\n1 1 0\n20 2 0\n0 1 1 1\n5 2 0 0\n"
    "0 1 0 0\n90 1 0 0\n180 1 0 0\n270 1 0 0\n355 1 0 0\n";

// Puts one surface on each of two bodies, so that starts and names are tested across bodies.
std::string system_with(const std::string& first, const std::string& second) {
  return system_group() +
         body_group("BARGE", "1", "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" + first) +
         body_group("TUG", "1", "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" + second) +
         "END\n";
}

TEST(LiftingSurfaces, TwoBodies) {
  const ReadRun run(system_with(rudder("Rudder1"), kFoil));
  ASSERT_EQ(run.ierr(), 0) << run.print();
  const auto key = run.key();
  EXPECT_EQ(key[kLiftingSurfaceCount], 2);
  // Each surface takes 32 fixed words and four columns of its row count: 84 for the rudder and 52
  // for the foil, 136 in all.
  EXPECT_EQ(key[kLiftingSurfaceRealSize], (32 + 4 * 13) + (32 + 4 * 5));
  // The larger of the two row counts, 13 and 5, not their sum.
  EXPECT_EQ(key[kForceWorkHalfBound], 13);
  EXPECT_EQ(run.body(1)[kLiftingSurfacesOfBody], 1);
  EXPECT_EQ(run.body(1)[kLiftingSurfaceStart], 1);
  // Integer records are ten words long, so the second body's surface starts at word 11.
  EXPECT_EQ(run.body(2)[kLiftingSurfaceStart], 11);

  const int32_t* k = run.ints(kLiftingSurfaceArray);
  EXPECT_EQ(k[0], 1);
  EXPECT_EQ(k[1], 1);  // first identifier of namespace 23
  EXPECT_EQ(std::vector<int32_t>({k[4], k[5], k[6], k[7], k[9]}),
            (std::vector<int32_t>{1, 1, 0, 1, 13}));
  EXPECT_GT(k[8], 0);  // the HLA name's index in namespace 19
  // The foil's reals follow the rudder's 84 words and start at word 85.
  EXPECT_EQ(k[10], 1 + 32 + 4 * 13);
  EXPECT_EQ(k[11], 2);
  EXPECT_EQ(k[15], 2);  // interpolation code 2 kept as given
  EXPECT_EQ(k[19], 5);

  const float* r = run.reals(kLiftingSurfaceReals);
  const std::vector<std::pair<int, float>> words = {
      {1, 4},      {2, 2},      {3, 0.5f},   {4, -40},          {5, 0},          {6, -3},
      {7, 5 * kRadiansPerDegree}, {8, 5 * kRadiansPerDegree}, {9, 1 * kRadiansPerDegree}, {10, 30 * kRadiansPerDegree}, {11, 1},
      {12, 0},     {13, 0},     {14, 0},     {15, 1},           {16, 0},         {17, 0},
      {18, 0},     {19, 1},     {20, 1},     {21, 1},           {22, 1},         {23, 0.2f}};
  // Word numbers count from 1, hence w - 1. Angles given in degrees on the cards are stored in
  // radians.
  for (const auto& [w, v] : words) EXPECT_NEAR(r[w - 1], v, 1e-6f) << "word " << w;
  // The mirrored rows complete the table to 330 degrees: 210 from 150, with Cof2, Cof6 negated.
  const int n = 13;
  // Row 6 is 180 degrees and is not repeated: row 7 is 360 - 30 x 5 = 210 and row 12 is 360, which
  // makes 7 + 6 = 13 rows.
  for (int row = 0; row < n; ++row)
    EXPECT_NEAR(r[32 + row], (row < 7 ? 30 * row : 360 - 30 * (12 - row)) * kRadiansPerDegree, 2e-6f)
        << row;
  EXPECT_NEAR(r[32 + 7], 210 * kRadiansPerDegree, 2e-6f);
  EXPECT_FLOAT_EQ(r[32 + n + 7], 0.5f);
  EXPECT_FLOAT_EQ(r[32 + 2 * n + 7], -0.2f);
  EXPECT_FLOAT_EQ(r[32 + 3 * n + 7], -0.1f);
  // Row 5, the 150 degree source of row 7, must keep its positive sign.
  EXPECT_FLOAT_EQ(r[32 + 2 * n + 5], 0.2f);
}

TEST(LiftingSurfaces, NamesAreUniqueInTheSystem) {
  // The equal names sit on different bodies, so uniqueness within one body would not be enough to
  // refuse them.
  const ReadRun run(system_with(rudder("Rudder1"), rudder("Rudder1")));
  EXPECT_EQ(run.ierr(), -999);
  EXPECT_TRUE(run.printed("\n\n *** ERROR ***  Multiple use of name: Rudder1"));
}

}  // namespace
}  // namespace vork
