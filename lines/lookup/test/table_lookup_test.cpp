// Table lookup, interpolation with end rules and the angle helpers, against hand-worked values,
// straight lines that the interpolation must reproduce, and the messages as they read.
#include "lines/lookup/table_lookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

TEST(LocateInTable, AscendingDescendingAndOnePointTables) {
  const float up[] = {1, 2, 4, 8};
  const float down[] = {8, 4, 2, 1};
  const float flat[] = {3, 3, 3};  // equal ends: searched as descending
  const float one[] = {2};
  struct Case {
    const float* xx;
    int32_t n;
    float x;
    int32_t j;
  };
  const Case cases[] = {
      {up, 4, 0.5f, 0}, {up, 4, 1, 1},   {up, 4, 1.5f, 1}, {up, 4, 2, 2},
      {up, 4, 7.9f, 3}, {up, 4, 8, 4},   {up, 4, 9, 4},    {down, 4, 9, 0},
      {down, 4, 8, 1},  {down, 4, 3, 2}, {down, 4, 2, 3},  {down, 4, 1, 4},
      {down, 4, 0, 4},  {one, 1, 1, 1},  {one, 1, 2, 1},   {one, 1, 3, 0},
      {flat, 3, 4, 0},  {flat, 3, 3, 3},  {flat, 3, 2, 3},
  };
  for (const Case& c : cases) {
    int32_t j = -5;
    LOCATE_IN_TABLE(c.xx, c.n, c.x, j);
    EXPECT_EQ(j, c.j) << "x = " << c.x << " n = " << c.n;
  }
}

// y = 3 x - 2 sampled at uneven points: interpolation inside and linear extrapolation outside
// must give the line itself.
constexpr float kXs[] = {-1, 0.5f, 2, 6};
constexpr float kYs[] = {-5, -0.5f, 4, 16};
float line_value(float x) { return 3 * x - 2; }

TEST(Lineex, EveryEndRuleOnBothSides) {
  struct Case {
    float x;
    int32_t iexl, iexu;
    float y;
    int32_t status;
  };
  const Case cases[] = {
      {1.25f, 0, 0, line_value(1.25f), 0},   // inside, end rules irrelevant
      {-1, 0, 0, -5, 0},                     // exactly at the first point with code 0
      {6, 0, 0, 16, 0},                      // exactly at the last point with code 0
      {-3, 1, 0, line_value(-3), 0},         {10, 0, 1, line_value(10), 0},
      {-3, 2, 0, -5, 0},                     {10, 0, 2, 16, 0},
      {-3, 3, 3, 7, 0},                      {10, 3, 3, 9, 0},
      {-3, 0, 0, 0, kLineexBelowTable},      {10, 0, 0, 0, kLineexAboveTable},
      {-3, 4, 0, 0, kLineexBadRule},         {10, 0, -1, 0, kLineexBadRule},
  };
  for (const Case& c : cases) {
    float y = -99;
    int32_t ierr = 99;
    LINEEX(kXs, kYs, 4, c.x, 7, 9, c.iexl, c.iexu, y, ierr, -1);
    EXPECT_EQ(ierr, c.status) << c.x << " " << c.iexl << " " << c.iexu;
    EXPECT_NEAR(y, c.y, 1e-5f) << c.x << " " << c.iexl << " " << c.iexu;
  }
}

TEST(Lineex, GivenZeroValuesGiveZeroOutsideTheTable) {
  const float z[] = {0, 10, 50}, v[] = {1.2f, 0.8f, 0.3f};
  for (float x : {-5.0f, 60.0f}) {
    float y = -1;
    int32_t ierr = 1;
    LINEEX(z, v, 3, x, 0, 0, kEndGivenValue, kEndGivenValue, y, ierr, kOut);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(ierr, 0);
  }
}

TEST(Lineex, MessagesNameTheSideAndTheRule) {
  float y = 0;
  int32_t ierr = 0;
  const std::string below = printed([&] { LINEEX(kXs, kYs, 4, -3, 0, 0, 0, 0, y, ierr, kOut); });
  EXPECT_EQ(below.substr(0, below.find(" X= ")),
            " ** Error in routine LINEEX **\n"
            " X is out of range , Lower side\n"
            " Lower side extrapolation not allowed (IEXL=0)\n");
  const std::string value_line = below.substr(below.find(" X= "));
  EXPECT_NE(value_line.find(" I= "), std::string::npos);
  EXPECT_NE(value_line.find(" XX(I)= "), std::string::npos);
  EXPECT_NE(value_line.find("-3."), std::string::npos);
  EXPECT_EQ(value_line.back(), '\n');
  EXPECT_EQ(value_line.find('\n'), value_line.size() - 1);  // one line

  const std::string above = printed([&] { LINEEX(kXs, kYs, 4, 10, 0, 0, 0, 0, y, ierr, kOut); });
  EXPECT_NE(above.find(" X is out of range , Upper side\n"
                       " Upper side extrapolation not allowed (IEXU=0)\n"),
            std::string::npos);
  EXPECT_NE(above.find("6."), std::string::npos);  // XX(N)

  const std::string rule = printed([&] { LINEEX(kXs, kYs, 4, 10, 0, 0, 0, 7, y, ierr, kOut); });
  EXPECT_EQ(rule,
            " ** Error in routine LINEEX **\n"
            " Undefined upper side extrapolation parmeter\n"
            " IEXU =            7\n");
  EXPECT_EQ(printed([&] { LINEEX(kXs, kYs, 4, -3, 0, 0, 9, 0, y, ierr, kOut); }),
            " ** Error in routine LINEEX **\n"
            " Undefined lower side extrapolation parmeter\n"
            " IEXL =            9\n");
  // A negative unit silences every message.
  EXPECT_EQ(printed([&] { LINEEX(kXs, kYs, 4, 10, 0, 0, 0, 0, y, ierr, -1); }), "");
}

TEST(Lineex, TablesTooShortForTheRuleAreRefusedWithoutReadingPastThem) {
  const float x1[] = {2}, y1[] = {5};
  float y = -1;
  int32_t ierr = 0;
  // One point: exactly at it, held values and given values all work.
  LINEEX(x1, y1, 1, 2, 0, 0, 0, 0, y, ierr, kOut);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(y, 5.0f);
  // A one-point table counts as descending: a larger x lies below it, a smaller one beyond.
  LINEEX(x1, y1, 1, 3, 0, 0, kEndHoldValue, 0, y, ierr, kOut);
  EXPECT_EQ(y, 5.0f);
  LINEEX(x1, y1, 1, 1, 0, 8, 0, kEndGivenValue, y, ierr, kOut);
  EXPECT_EQ(y, 8.0f);
  // Linear extrapolation needs two points.
  const std::string out = printed([&] { LINEEX(x1, y1, 1, 3, 0, 0, 1, 1, y, ierr, kOut); });
  EXPECT_EQ(ierr, kLineexBadRule);
  EXPECT_EQ(y, 0.0f);
  EXPECT_EQ(out, " ** Error in routine LINEEX **\n"
                 " Linear extrapolation needs two table points, N = 1\n");
  LINEEX(x1, y1, 0, 3, 0, 0, 2, 2, y, ierr, -1);
  EXPECT_EQ(ierr, kLineexBadRule);
}

TEST(Lincof, LineThroughTwoPointsAndBothRefusals) {
  float a = 0, b = 0;
  int32_t ierr = 5;
  LINCOF(1, 4, 3, 10, a, b, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(a, 3);
  EXPECT_FLOAT_EQ(b, 1);
  a = b = 42;
  EXPECT_EQ(printed([&] { LINCOF(2, 4, 2, 4, a, b, kOut, ierr); }),
            " ** Error in routine LINCOF **\n"
            " Impossible to calculate line coeff. , Input points are equal\n");
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(a, 42.0f);
  EXPECT_EQ(printed([&] { LINCOF(2, 4, 2, 5, a, b, kOut, ierr); }),
            " ** Error in routine LINCOF **\n"
            " Impossible to calculate line coeff. , X-coord of input points are equal\n");
  EXPECT_EQ(ierr, -1);
}

TEST(InterpolateWithOrigin, EndRulesAndTheRunToTheOrigin) {
  // Tension-strain table starting at a positive tension: below it the strain runs linearly to
  // the origin; one starting at 0 gives the lower value.
  const float t[] = {100, 200, 400}, e[] = {0.01f, 0.018f, 0.03f};
  const float t0[] = {0, 200, 400}, e0[] = {0, 0.018f, 0.03f};
  const float neg[] = {-400, -200, -100}, eneg[] = {-0.03f, -0.018f, -0.01f};
  struct Case {
    const float* xx;
    const float* yy;
    float x;
    int32_t iexl, iexu;
    float y;
  };
  const Case cases[] = {
      {t, e, 300, 0, 0, 0.024f},                       // inside
      {t, e, 200, 0, 0, 0.018f},                       // at a table point
      {t, e, 50, 0, 0, 0.005f},                        // through the origin
      {t, e, -50, 0, 0, -0.005f},                      // still that line
      {t0, e0, -10, 0, 0, 7},                          // first point at 0: YL
      {t, e, 50, 1, 0, 0.006f},                        // linear from points 1, 2
      {t, e, 50, 2, 0, 0.01f},  {t, e, 50, 3, 0, 7},   // held and given
      {t, e, 500, 0, 1, 0.036f},                       // linear from points 2, 3
      {t, e, 500, 0, 2, 0.03f}, {t, e, 500, 0, 3, 9},  // held and given
      {t, e, 500, 0, 0, 9},                            // last point >= 0: YU
      {neg, eneg, -50, 0, 0, -0.005f},                 // last point < 0: to the origin
  };
  for (const Case& c : cases) {
    float y = -99;
    INTERPOLATE_WITH_ORIGIN(c.xx, c.yy, 3, c.x, 7, 9, c.iexl, c.iexu, y);
    EXPECT_NEAR(y, c.y, 1e-6f) << c.x << " " << c.iexl << " " << c.iexu;
  }
  // Coinciding abscissae take the first value instead of dividing by zero.
  const float tt[] = {100, 100}, ee[] = {0.5f, 0.7f};
  float y = 0;
  INTERPOLATE_WITH_ORIGIN(tt, ee, 2, 50, 0, 0, kEndLinear, kEndLinear, y);
  EXPECT_EQ(y, 0.5f);
  // A one-point table holds its value where linear extrapolation was asked for.
  INTERPOLATE_WITH_ORIGIN(t, e, 1, 300, 0, 0, kEndLinear, kEndLinear, y);
  EXPECT_EQ(y, 0.01f);
}

TEST(CableAngles, WrapRangeAndQuadrants) {
  constexpr float pi = 3.1415927f;
  struct Case {
    float a, wrapped, positive;
    int32_t quadrant;
  };
  const Case cases[] = {
      {0, 0, 0, 1},
      {1.5f, 1.5f, 1.5f, 1},
      {1.5707964f, 1.5707964f, 1.5707964f, 2},  // pi/2 starts quadrant 2
      {3, 3, 3, 2},
      {-3, -3, 2 * pi - 3, 3},
      {-1, -1, 2 * pi - 1, 4},
      {4.712389f, 4.712389f - 2 * pi, 4.712389f, 4},  // 3 pi/2 starts quadrant 4
      {7, 7 - 2 * pi, 7 - 2 * pi, 1},
      {-7, -7 + 2 * pi, 4 * pi - 7, 4},
      {21, 21 - 6 * pi, 21 - 6 * pi, 2},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CABLE_WRAP_ANGLE(c.a), c.wrapped, 2e-6f) << c.a;
    EXPECT_NEAR(CABLE_ANGLE_0_2PI(c.a), c.positive, 2e-6f) << c.a;
    EXPECT_EQ(CABLE_QUADRANT(c.a), c.quadrant) << c.a;
  }
}

TEST(CableAngles, DifferenceAcrossTheCutAndSameSign) {
  // Two directions just either side of the downward vertical differ by a little, not a turn.
  EXPECT_NEAR(CABLE_ANGLE_DIFF(3.1f, -3.1f), 6.2f - 6.2831855f, 1e-5f);
  EXPECT_NEAR(CABLE_ANGLE_DIFF(-3.1f, 3.1f), 6.2831855f - 6.2f, 1e-5f);
  EXPECT_NEAR(CABLE_ANGLE_DIFF(0.3f, -0.2f), 0.5f, 1e-6f);
  EXPECT_NEAR(CABLE_ANGLE_DIFF(-0.2f, -0.7f), 0.5f, 1e-6f);
  float a = -1, b = 2;
  CABLE_SAME_SIGN(a, b);
  EXPECT_FLOAT_EQ(a, 6.2831855f - 1);
  EXPECT_EQ(b, 2.0f);
  a = -1, b = -2;  // already one sign: untouched
  CABLE_SAME_SIGN(a, b);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, -2.0f);
  a = 0, b = -2;  // a zero has no sign to differ from
  CABLE_SAME_SIGN(a, b);
  EXPECT_EQ(b, -2.0f);
}

TEST(CableAngles, UnitVectorAndDotProduct) {
  float p[2], q[2];
  CABLE_UNIT_VECTOR(0.7f, p);
  CABLE_UNIT_VECTOR(0.2f, q);
  EXPECT_NEAR(CABLE_DOT2(p, p), 1.0f, 1e-6f);
  EXPECT_NEAR(CABLE_DOT2(p, q), std::cos(0.5f), 1e-6f);  // cos of the angle between them
  const float r[] = {2, -3}, s[] = {4, 5};
  EXPECT_EQ(CABLE_DOT2(r, s), -7.0f);
}

}  // namespace
}  // namespace vork
