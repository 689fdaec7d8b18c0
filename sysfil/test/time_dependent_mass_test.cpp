// Time-dependent masses: point masses and tanks read through the whole system file, both scans.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }

// A body whose mass data hold the given time-dependent masses; its location follows them, so
// a clean read shows that both scans left the mass data on the same card.
std::string body(const std::string& name, const std::string& masses) {
  return body_group(name, "1",
                    "BODY MASS DATA\nMass text 1\nMass text 2\n0 0 0\nMASS COEF\n100 1 0 1 0 0 1\n" +
                        masses + kLocation);
}

const std::string kPoint = "TIME DEPE MASS\nPOIN 3\n1 2 3 50 80 10\n0 1\n10 2\n20 0\n";
// VOL0 100, VOLMAX 200, VOLMIN 10, DENSL 1.025, UVZ (0, 0, 2), UVX (1, 1, 0); a box and a cone.
const std::string kTank =
    "TIME DEPE MASS\nTANK 2\n0 0 0 100 200 10\n2 1.025 0 0 2 1 1 0\n"
    "1 BOX 0 0 0 2 3 4\n-1 CONE 0 0 4 2 1 1 3\n0 0.5\n100 -0.5\n";

std::vector<float> block(const ReadRun& r, int32_t first, int32_t n) {
  const float* b = r.reals(kTimeMassRealArray) + (first - 1);
  return std::vector<float>(b, b + n);
}

// A point mass with three filling rows: 17 words, rates 0 without HLA, density word 1.
TEST(TimeDependentMass, PointMass) {
  const ReadRun r(file(body("BARGE", kPoint)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kTimeMassCount], 1);
  EXPECT_EQ(r.key()[kTimeMassWords], 17);
  EXPECT_EQ(r.elements(kTimeMassRealArray), 17);
  EXPECT_EQ(r.status(1)[kTimeMassStatus], 1);
  EXPECT_EQ(r.body(1)[kTimeMassCountOfBody], 1);
  const TimeMassRecord<const int32_t> rec(r.ints(kTimeMassRecordArray), 1);
  EXPECT_EQ(rec[kTdmKind], kPointMass);
  EXPECT_EQ(rec[kTdmRows], 3);
  EXPECT_EQ(rec[kTdmRealStart], 1);
  EXPECT_EQ(rec[kTdmHla], 0);
  EXPECT_EQ(block(r, 1, 17), (std::vector<float>{1, 2, 3, 50, 10, 80, 0, 0, 1, 0, 50,  //
                                                 0, 10, 20, 1, 2, 0}));
  EXPECT_EQ(r.key()[kTankCount], 0);
}

// The tank of 47 words: its limits as liquid masses, its axes from UVZ and UVX, and its two
// portions; the echo shows the cone's volume pi L (d1^2 + d1 d2 + d2^2) / 12 = pi/2.
TEST(TimeDependentMass, TankWithPortions) {
  const ReadRun r(file(body("BARGE", kTank)), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kTimeMassWords], 47);
  const std::vector<float> b = block(r, 1, 47);
  EXPECT_FLOAT_EQ(b[kTdmMinimum - 1], 10.25f);
  EXPECT_FLOAT_EQ(b[kTdmMaximum - 1], 205.0f);
  EXPECT_FLOAT_EQ(b[kTdmDensity - 1], 1.025f);
  EXPECT_FLOAT_EQ(b[kTdmInitialMass - 1], 102.5f);
  EXPECT_EQ(std::vector<float>(b.begin() + 11, b.begin() + 15), (std::vector<float>{0, 100, 0.5, -0.5}));
  const float h = std::sqrt(0.5f);
  auto axis = [&](int a) {
    const int w = tank_axis_word(2, a) - 1;
    return std::vector<float>(b.begin() + w, b.begin() + w + 3);
  };
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(axis(1)[c], (std::vector<float>{h, h, 0})[c], 1e-6);
    EXPECT_NEAR(axis(2)[c], (std::vector<float>{-h, h, 0})[c], 1e-6);
    EXPECT_NEAR(axis(3)[c], (std::vector<float>{0, 0, 1})[c], 1e-6);
  }
  EXPECT_EQ(b[tank_alignment_word(2) - 1], 0.0f);
  auto portion = [&](int k) {
    const int w = tank_portion_word(2, k) - 1;
    return std::vector<float>(b.begin() + w, b.begin() + w + kTankPortionWords);
  };
  EXPECT_EQ(portion(1), (std::vector<float>{2, 1, 0, 0, 0, 0, 2, 3, 4}));
  EXPECT_EQ(portion(2), (std::vector<float>{1, -1, 0, 0, 4, 3, 2, 1, 1}));
  EXPECT_EQ(tank_portion_word(2, 2) + kTankPortionWords - 1, 47);
  const TimeMassRecord<const int32_t> rec(r.ints(kTimeMassRecordArray), 1);
  EXPECT_EQ(std::vector<int32_t>(rec.data() + 5, rec.data() + 10),
            (std::vector<int32_t>{1, 2, 9, 0, 1}));
  EXPECT_EQ(r.key()[kTankCount], 1);
  EXPECT_EQ(r.key()[kMaxTankPortions], 2);
  EXPECT_TRUE(r.printed(testing::echo_line("Calculated VOLUME of CONE", "", " 1.571"))) << r.print();
  EXPECT_TRUE(r.printed("\n Time        Filling\n  (s)       rate (m3/s)\n"));
}

// Masses of several bodies: consecutive records and blocks, tanks numbered across the system,
// the largest portion count kept, the word sum of the first scan equal to what is stored.
TEST(TimeDependentMass, MassesOfTwoBodies) {
  const std::string three_portions =
      "TIME DEPE MASS\nTANK 1\n0 0 0 1 1 0\n3 1.0 0 0 1 1 0 0\n1 BOX 0 0 0 1 1 1\n"
      "1 BOX 0 0 1 1 1 1\n1 BOX 0 0 2 1 1 1\n0 0\n";
  const ReadRun r(file(body("BARGE", kTank + kPoint) + body("TUG", three_portions)));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kTimeMassCount], 3);
  EXPECT_EQ(r.key()[kTimeMassWords], 47 + 17 + (25 + 2 + 27));
  const TimeMassRecord<const int32_t> tank1(r.ints(kTimeMassRecordArray), 1);
  const TimeMassRecord<const int32_t> point(r.ints(kTimeMassRecordArray), 2);
  const TimeMassRecord<const int32_t> tank2(r.ints(kTimeMassRecordArray), 3);
  EXPECT_EQ(point[kTdmRealStart], 48);
  EXPECT_EQ(tank2[kTdmRealStart], 65);
  EXPECT_EQ(tank1[kTdmTankNumber], 1);
  EXPECT_EQ(tank2[kTdmTankNumber], 2);
  EXPECT_EQ(r.body(2)[kTimeMassRecord], 21);
  EXPECT_EQ(r.key()[kTankCount], 2);
  EXPECT_EQ(r.key()[kMaxTankPortions], 3);
  EXPECT_EQ(block(r, 48, 4), (std::vector<float>{1, 2, 3, 50}));
}

// The tank's axis-alignment code: the tank z axis along the body z axis and its x axis along a
// body axis give -1 to -4; any other pair 0.
TEST(TimeDependentMass, AxisAlignmentCodes) {
  struct Case {
    const char* uvx;
    float code;
    std::vector<float> x;
  };
  for (const Case& c : {Case{"1 0 0", -1, {1, 0, 0}}, Case{"0 2 0", -2, {0, 1, 0}},
                        Case{"-1 0 0", -3, {-1, 0, 0}}, Case{"0 -3 0", -4, {0, -1, 0}},
                        Case{"1 1 0", 0, {0.70710677f, 0.70710677f, 0}}}) {
    SCOPED_TRACE(c.uvx);
    const ReadRun r(file(body("BARGE", "TIME DEPE MASS\nTANK 1\n0 0 0 1 1 0\n1 1.0 0 0 1 " +
                                           std::string(c.uvx) + "\n1 BOX 0 0 0 1 1 1\n0 0\n")));
    ASSERT_EQ(r.ierr(), 0) << r.print();
    const std::vector<float> b = block(r, 1, 36);
    EXPECT_EQ(b[tank_alignment_word(1) - 1], c.code);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b[tank_axis_word(1, 1) - 1 + k], c.x[k], 1e-6);
  }
}

std::string trace(int32_t label) {
  return " *** ERROR RETURN FROM ROUTINE - RETDM\n *** AT OR NEAR LABEL  " +
         std::to_string(label);
}

// Refused input: the message and the checkpoint; the sub-group's cards are passed over so that
// the location after it is still read.
TEST(TimeDependentMass, Refusals) {
  struct Case {
    const char* what;
    std::string masses;
    std::vector<std::string> printed;
  };
  const std::string tank_head = "TIME DEPE MASS\nTANK 1\n0 0 0 1 1 0\n1 1.0 ";
  const std::vector<Case> cases = {
      {"no filling rows", "TIME DEPE MASS\nPOIN 0\n0 0 0 1 1 0\n",
       {"\n     *** ERROR, Input to TIME DEPEndent MASS\n     NTTDM must be positive\n", trace(150)}},
      {"HLA with two rows", "TIME DEPE MASS\nPOIN 2 1\nMass name\n0 0 0 1 1 0 0 0\n0 0\n1 0\n",
       {"     NTTDM must be 1 for IHLA=1\n", trace(100)}},
      {"an unknown kind", "TIME DEPE MASS\nBALL 1\n0 0 0 1 1 0\n0 0\n",
       {"     Illegal input. CTDMTY = BALL\n", trace(210)}},
      {"six portions", "TIME DEPE MASS\nTANK 1\n0 0 0 1 1 0\n6 1.0 0 0 1 1 0 0\n0 0\n",
       {"Illegal value of NPORT", trace(410)}},
      {"a tank z axis pointing down", tank_head + "0 0 -1 1 0 0\n1 BOX 0 0 0 1 1 1\n0 0\n",
       {"     Unit vector in tank Z-dir. must have pos. Z-comp.\n     Specified: UVZ(3) =  -1.00\n",
        trace(445)}},
      {"an x direction along the z axis", tank_head + "0 0 1 0 0 5\n1 BOX 0 0 0 1 1 1\n0 0\n",
       {"     Illegal vector :    0.000000E+00   0.000000E+00   0.500000E+01\n", trace(450)}},
      {"a start value above the maximum", "TIME DEPE MASS\nPOIN 1\n0 0 0 5 1 0\n0 0\n",
       {"     Maximum mass/vol.                        Value =  0.1000000E+01\n"}},
      {"a negative minimum volume", "TIME DEPE MASS\nTANK 1\n0 0 0 1 1 -1\n1 1.0 0 0 1 1 0 0\n1 BOX 0 0 0 1 1 1\n0 0\n",
       {"     Minimum volume must be >= 0.             Value = -0.1000000E+01\n"}},
      {"a first time of 0.5", "TIME DEPE MASS\nPOIN 2\n0 0 0 1 1 0\n0.5 1\n1 1\n",
       {"        0.500    0.100000E+01\n\n     *** ERROR, First time value must be ZERO\n", trace(470)}},
      {"times not increasing", "TIME DEPE MASS\nPOIN 3\n0 0 0 1 1 0\n0 1\n1 1\n1 1\n",
       {"     *** ERROR, Time values must be INCREASING\n", trace(480)}},
      {"a box of zero height", tank_head + "0 0 1 1 0 0\n1 BOX 0 0 0 1 1 0\n0 0\n",
       {"Wrong dimension", trace(410)}},
      {"a cone of zero length", tank_head + "0 0 1 1 0 0\n1 CONE 0 0 0 0 1 1 3\n0 0\n",
       {"Wrong dimension", trace(550)}},
      {"a cone axis 4", tank_head + "0 0 1 1 0 0\n1 CONE 0 0 0 1 1 1 4\n0 0\n", {trace(520)}},
      {"a sphere portion", tank_head + "0 0 1 1 0 0\n1 BALL 0 0 0 1 1 1\n0 0\n",
       {"     Illegal input. CPOTYP = BALL\n", trace(410)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(body("BARGE", c.masses)));
    EXPECT_LT(r.ierr(), 0);
    EXPECT_GT(r.ierr(), -10);
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP")) << r.print();
  }
}

// The first row's time is stored as read when it is refused; the tank is still counted.
TEST(TimeDependentMass, RefusedFirstTimeIsStored) {
  // The first scan has no error here, so the second runs and stores the row.
  const ReadRun r(file(body("BARGE", "TIME DEPE MASS\nPOIN 2\n0 0 0 1 1 0\n0.5 1\n1 1\n")));
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_EQ(block(r, 12, 2), (std::vector<float>{0.5f, 1.0f}));
}

// With the HLA flag the text line follows card 1: it goes to the namespace of HLA names and the
// two rate limits are read after the limits.
TEST(TimeDependentMass, HlaMass) {
  const ReadRun r(file(body("BARGE", "TIME DEPE MASS\nPOIN 1 1\nBallast exchange\n"
                                     "0 0 0 5 9 1 0.5 -0.5\n0 0\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const TimeMassRecord<const int32_t> rec(r.ints(kTimeMassRecordArray), 1);
  EXPECT_EQ(rec[kTdmHla], 1);
  EXPECT_GT(rec[kTdmHlaName], 0);
  EXPECT_EQ(block(r, 1, 8), (std::vector<float>{0, 0, 0, 5, 1, 9, -0.5, 0.5}));
  EXPECT_EQ(r.key()[kTimeMassWords], 13);
}

}  // namespace
}  // namespace vork
