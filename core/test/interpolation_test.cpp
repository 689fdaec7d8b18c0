// Table interpolation, complex-table interpolation and the direction check, against the worked
// values and layouts of the interpolation routines.
#include "core/interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Exercises table interpolation in one and two arguments, real and complex, and the check that a
// direction lies close enough to a table's points. Expected numbers come from small tables worked
// by hand, or from a simpler routine of the same family: LINT2 is the reference for LINT2_PAIR,
// LININT for LININT_COLUMNS and LINT1 for LININT. Bad input is run inside printed(), so that the
// message text is checked together with ierr = -1. Several routines carry state between calls
// through their arguments, such as LININT's check flag, the interval index of LINTC1 and the
// direction CHKDIR shifts in place, so the order of calls within a test matters.
TEST(Lint1, AscendingAndDescendingTablesGiveTheWorkedValues) {
  const float xa[] = {1, 2, 3}, ya[] = {10, 20, 40};
  // The same three points in reverse order. The values must agree with the ascending table, but
  // the slope at an interior point may differ, because it depends on which interval the search
  // picks.
  const float xd[] = {3, 2, 1}, yd[] = {40, 20, 10};
  struct Case {
    float arg, value, slope_up, slope_down;
  };
  // Worked from the points: 2.5 gives 20 + 0.5 * 20 = 30, 0 extrapolates the first interval to 10
  // - 10 = 0, and 5 extrapolates the last to 40 + 2 * 20 = 80. At the table point 2 the interval
  // that starts there in table order is used, so the ascending table gives slope 20 (from 2 to 3)
  // and the descending one slope 10 (from 2 to 1).
  for (const Case c : {Case{2.5f, 30, 20, 20}, Case{0, 0, 10, 10}, Case{5, 80, 20, 20},
                       Case{2, 20, 20, 10}}) {
    float v = 0, s = 0;
    int32_t ierr = 0;
    LINT1(xa, ya, 3, 3, c.arg, v, s, kOut, ierr);
    EXPECT_FLOAT_EQ(v, c.value) << c.arg;
    EXPECT_FLOAT_EQ(s, c.slope_up) << c.arg;
    LINT1(xd, yd, 3, 3, c.arg, v, s, kOut, ierr);
    EXPECT_FLOAT_EQ(v, c.value) << c.arg;
    EXPECT_FLOAT_EQ(s, c.slope_down) << c.arg;
    EXPECT_EQ(ierr, 0);
  }
  // The double-precision table agrees.
  const double xa2[] = {1, 2, 3}, ya2[] = {10, 20, 40};
  double v = 0, s = 0;
  int32_t ierr = 0;
  LINT1(xa2, ya2, 3, 3, 2.5, v, s, kOut, ierr);
  EXPECT_DOUBLE_EQ(v, 30.0);
  EXPECT_DOUBLE_EQ(s, 20.0);
}

TEST(Lint1, OnePointTableAndEmptyTable) {
  // The slope starts at -7 so that a call which leaves it alone can be told from one that sets it.
  float v = 0, s = -7;
  int32_t ierr = 0;
  const float x[] = {2}, y[] = {6};
  // With a single point the value is constant however far away the argument lies, and the slope is
  // that of the line through the origin: 6 / 2 = 3.
  LINT1(x, y, 1, 1, 100.0f, v, s, kOut, ierr);
  EXPECT_EQ(v, 6.0f);
  EXPECT_EQ(s, 3.0f);
  const float x0[] = {0};
  s = -7;
  LINT1(x0, y, 1, 1, 100.0f, v, s, kOut, ierr);
  EXPECT_EQ(s, -7.0f);  // a line through the origin has no slope to give

  // A table length of zero is refused with ierr = -1. The error text has to be the first thing
  // printed, hence the comparison with position 0 further down; the routine name and the label
  // 7000 may stand anywhere in the output.
  const std::string out = printed([&] {
    LINT1(x, y, 0, 1, 1.0f, v, s, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out.find("\n       ERROR INPUT TO ROUTINE, DIMENSION OF ARRAY FOR\n"
                     "       INTERPOLATION,  NX1 =     0\n"),
            0u)
      << out;
  EXPECT_NE(out.find("ROUTINE - LINT1"), std::string::npos) << out;
  EXPECT_NE(out.find("7000"), std::string::npos) << out;
}

// The result counts the table points at or before the argument in table order, which is also the
// 1-based index of the interval's left point. 0 means before the first point, and n means at or
// beyond the last, so a caller must bring both ends into range before using the index as an
// interval.
TEST(Bisection, IntervalIndexCoversBothEnds) {
  const float x[] = {1, 2, 3, 4};
  EXPECT_EQ(BISECT_SEARCH(x, 4, 0.5f), 0);
  EXPECT_EQ(BISECT_SEARCH(x, 4, 1.0f), 1);
  EXPECT_EQ(BISECT_SEARCH(x, 4, 3.5f), 3);
  EXPECT_EQ(BISECT_SEARCH(x, 4, 4.0f), 4);
  const double xd[] = {4, 3, 2, 1};
  EXPECT_EQ(BISECT_SEARCH_D(xd, 4, 5.0), 0);
  // In the descending table 4 and 3 come before 2.5, hence 2.
  EXPECT_EQ(BISECT_SEARCH_D(xd, 4, 2.5), 2);
  EXPECT_EQ(BISECT_SEARCH_D(xd, 4, 0.0), 4);
}

TEST(Lint2, BilinearValueAndSlopesOfAPlane) {
  // f = 2 x1 + 3 x2 + 1 is reproduced exactly, also outside the table.
  const float x1[] = {0, 1, 2}, x2[] = {0, 2};
  // Three rows are used in columns of four, so y[3] and y[7] stay unset. A routine that stepped by
  // the row count instead of the leading dimension would read the wrong elements.
  float y[8];  // leading dimension 4
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) y[i + 4 * j] = 2 * x1[i] + 3 * x2[j] + 1;
  }
  // The first point is inside the grid and gives 1 + 4.5 + 1 = 6.5. The second is beyond it in
  // both arguments and gives 6 - 3 + 1 = 4.
  for (const auto& p : {std::pair{0.5f, 1.5f}, std::pair{3.0f, -1.0f}}) {
    float v = 0, s1 = 0, s2 = 0;
    int32_t ierr = 0;
    LINT2(x1, x2, y, 3, 4, 2, 0, p.first, p.second, v, s1, s2, kOut, ierr);
    EXPECT_FLOAT_EQ(v, 2 * p.first + 3 * p.second + 1);
    EXPECT_FLOAT_EQ(s1, 2.0f);
    EXPECT_FLOAT_EQ(s2, 3.0f);
  }
  // One column: interpolation along argument 1 only, slope 2 = value / x2(1).
  const float x2one[] = {2};
  float v = 0, s1 = 0, s2 = 0;
  int32_t ierr = 0;
  // The first column of y holds 1, 3, 5, so 1.5 gives 3 + 0.5 * 2 = 4. The second argument, 9, has
  // no influence on the value. Both slopes come out as 2 for different reasons: the step of the
  // column, and 4 / 2.
  LINT2(x1, x2one, y, 3, 4, 1, 0, 1.5f, 9.0f, v, s1, s2, kOut, ierr);
  EXPECT_FLOAT_EQ(v, 4.0f);
  EXPECT_FLOAT_EQ(s1, 2.0f);
  EXPECT_FLOAT_EQ(s2, 2.0f);

  // An empty second dimension has its own label, 7010, and the message names NX2 instead of NX1.
  const std::string out = printed([&] {
    LINT2(x1, x2, y, 3, 4, 0, 0, 1, 1, v, s1, s2, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       INTERPOLATION,  NX2 =     0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("7010"), std::string::npos) << out;
}

// Two tables of one grid at one point in one search: the bits of two LINT2 calls, inside and
// beyond the grid, with one level and with three.
TEST(Lint2, PairOfTablesIsTwoLint2Calls) {
  const float x1[] = {100.0f, 300.0f, 550.0f, 700.0f, 840.0f};
  const float x2[] = {140.0f, 150.0f, 165.0f};
  float ya[15], yb[15];
  // Two unrelated curves, so that a mix-up between the tables changes the result.
  for (int32_t k = 0; k < 15; ++k) ya[k] = 50.0f * k + std::cos(0.3f * k), yb[k] = std::sin(0.2f * k);
  // The arguments cover points before, on, between and beyond the grid in both directions. With
  // one level just the first five values of each table take part.
  for (int32_t levels : {1, 3})
    for (float u : {90.0f, 100.0f, 420.5f, 700.0f, 839.9f, 900.0f})
      for (float z : {130.0f, 150.0f, 151.3f, 170.0f}) {
        float a = 0, b = 0, ra = 0, rb = 0, s1 = 0, s2 = 0;
        int32_t e1 = 0, e2 = 0;
        LINT2_PAIR(x1, x2, ya, yb, 5, 5, levels, u, z, a, b, kOut, e1);
        LINT2(x1, x2, ya, 5, 5, levels, 0, u, z, ra, s1, s2, kOut, e2);
        LINT2(x1, x2, yb, 5, 5, levels, 0, u, z, rb, s1, s2, kOut, e2);
        ASSERT_EQ(e1, 0);
        // Comparing bytes is stricter than comparing floats: even a last-bit difference from
        // another order of operations fails, and so does 0 against -0.
        EXPECT_EQ(std::memcmp(&a, &ra, sizeof a), 0) << levels << " " << u << " " << z;
        EXPECT_EQ(std::memcmp(&b, &rb, sizeof b), 0) << levels << " " << u << " " << z;
      }
  // A grid without levels is refused with LINT2's message.
  float a = 0, b = 0;
  int32_t ierr = 0;
  // The pair routine must fail in the same way as LINT2, with ierr = -1 and label 7010.
  const std::string out =
      printed([&] { LINT2_PAIR(x1, x2, ya, yb, 5, 5, 0, 1.0f, 1.0f, a, b, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("7010"), std::string::npos) << out;
}

// The columns of a drag table at one direction in one search give LININT's values column by
// column, bit for bit, below, on, between and beyond the table's points.
TEST(Linint, ColumnsAtOnePointAreLinintsValues) {
  const float x[] = {0.0f, 0.5235988f, 1.0471976f, 1.5707964f, 3.1415927f, 6.2831855f};
  // Four columns of six values lie one after another, so column c starts at 6 * c. The factor and
  // phase differ per column, which exposes a wrong stride.
  float columns[6 * 4];
  for (int32_t c = 0; c < 4; ++c)
    for (int32_t i = 0; i < 6; ++i) columns[6 * c + i] = std::sin(0.7f * i + c) * (c + 1.3f);
  for (float p : {-0.2f, 0.0f, 0.3f, 0.5235988f, 1.2f, 3.0f, 6.2831855f, 7.0f}) {
    float all[4];
    LININT_COLUMNS(x, columns, 6, 4, p, all);
    for (int32_t c = 0; c < 4; ++c) {
      float one = -1.0f;
      // The flag starts at 0 for each call, so LININT checks the order of x every time instead of
      // relying on an earlier call.
      int32_t flag = 0, ierr = 0;
      LININT(columns + 6 * c, &one, x, &p, 6, 1, flag, kOut, ierr);
      ASSERT_EQ(ierr, 0);
      EXPECT_EQ(std::memcmp(&one, &all[c], sizeof one), 0) << "point " << p << " column " << c;
    }
  }
  // One point: every column is its first value.
  float one[2];
  const float single[] = {4.0f, -2.5f};
  // With a table length of 1 the columns are one value apart, and the point 3.0 does not affect
  // the result.
  LININT_COLUMNS(x, single, 1, 2, 3.0f, one);
  EXPECT_EQ(one[0], 4.0f);
  EXPECT_EQ(one[1], -2.5f);
}

TEST(Linint, OneSweepWithExtrapolationAndTheCheckFlag) {
  const float x[] = {0, 1, 2}, y[] = {0, 10, 20};
  const float xo[] = {-1, 0.5f, 2, 3};
  float yo[4] = {};
  // ierr starts at 5 to show that a successful call resets it to 0. The flag goes from 0 to 1 once
  // the order check has passed, which lets later calls with the same table skip it.
  int32_t flag = 0, ierr = 5;
  LININT(y, yo, x, xo, 3, 4, flag, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(flag, 1);
  // The ends continue the nearest interval: -1 gives 0 - 10 = -10 and 3 gives 20 + 10 = 30.
  EXPECT_FLOAT_EQ(yo[0], -10);
  EXPECT_FLOAT_EQ(yo[1], 5);
  EXPECT_FLOAT_EQ(yo[2], 20);
  EXPECT_FLOAT_EQ(yo[3], 30);

  // Many increasing points inside an uneven table, double-precision table.
  const double xd[] = {0, 0.3, 1, 2.5, 4}, yd[] = {1, 2, 0, 5, 5};
  std::vector<float> pts, out(50);
  // The points run from 0 to 3.92 and stay within the table, several to an interval, in the
  // increasing order LININT requires.
  for (int i = 0; i < 50; ++i) pts.push_back(0.08f * i);
  flag = 0;
  LININT(yd, out.data(), xd, pts.data(), 5, 50, flag, kOut, ierr);
  for (int i = 0; i < 50; ++i) {
    double v = 0, s = 0;
    int32_t e = 0;
    // LINT1 searches afresh for each point, so it shows whether the single sweep of LININT moved
    // to the right interval. The tolerance allows for the single-precision output.
    LINT1(xd, yd, 5, 5, static_cast<double>(pts[i]), v, s, kOut, e);
    EXPECT_NEAR(out[i], v, 1e-5) << pts[i];
  }
}

TEST(Linint, OrderCheckFailsOnceAndIsSkippedWithTheFlagSet) {
  // Two equal arguments already break the rule, since the order must be strictly increasing. The
  // 42 in yo shows that a refused call writes no output.
  const float x[] = {0, 1, 1}, y[] = {0, 1, 2}, xo[] = {0.5f};
  float yo[1] = {42};
  int32_t flag = 0, ierr = 0;
  const std::string out = printed([&] { LININT(y, yo, x, xo, 3, 1, flag, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(yo[0], 42.0f);
  EXPECT_NE(out.find("1011"), std::string::npos) << out;
  EXPECT_NE(out.find("       ARGUMENTS NOT IN INCREASING ORDER\n       ARGUMENTS:\n\n"
                     "                      0.0000    \n"
                     "                      1.0000    \n"
                     "                      1.0000    \n"),
            std::string::npos)
      << out;
  // A flag of 1 means the caller vouches for the order. The same table now passes without a
  // message, so the flag must go back to 0 whenever the table changes.
  flag = 1;
  const std::string quiet = printed([&] { LININT(y, yo, x, xo, 3, 1, flag, kOut, ierr); });
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(quiet, "");
  // Output points out of order: label 1012.
  const float xs[] = {0, 1, 2}, xo2[] = {1.5f, 0.5f};
  float yo2[2];
  // Clearing the flag turns the checks on again. This time the table is in order and the output
  // points 1.5, 0.5 are not.
  flag = 0;
  const std::string o2 = printed([&] { LININT(y, yo2, xs, xo2, 3, 2, flag, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(o2.find("1012"), std::string::npos) << o2;
  // One point: constant output, flag stays 0.
  float yo3[3];
  flag = 0;
  // With one table point there is no order to check, so the flag is not raised. Each output is
  // y[0] = 0, even for the points 1 and 2 beyond it.
  LININT(y, yo3, x, xs, 1, 3, flag, kOut, ierr);
  EXPECT_EQ(flag, 0);
  for (float v : yo3) EXPECT_EQ(v, 0.0f);
}

TEST(Lintc1, ModulusIsInterpolatedBetweenTheTablePoints) {
  const float x[] = {0, 1};
  // Real and imaginary parts alternate: 3 + 4i with modulus 5 at x = 0, and 10i with modulus 10 at
  // x = 1.
  const float y[] = {3, 4, 0, 10};
  float v[2], s[2];
  int32_t k = -1, ierr = 0;
  LINTC1(x, y, 2, 2, 0.5f, k, v, s, kOut, ierr);
  EXPECT_EQ(k, 1);
  // The modulus is the mean of 5 and 10. Plain linear interpolation would give (1.5, 7), whose
  // modulus is about 7.16, so the linear value supplies the direction alone. The slopes below are
  // the plain differences of the parts, 0 - 3 and 10 - 4.
  EXPECT_FLOAT_EQ(std::hypot(v[0], v[1]), 7.5f);
  EXPECT_FLOAT_EQ(v[1] / v[0], 7.0f / 1.5f);  // the direction of the linear value (1.5, 7)
  EXPECT_FLOAT_EQ(s[0], -3.0f);
  EXPECT_FLOAT_EQ(s[1], 6.0f);

  // The two values are opposite, so the linear value halfway is zero and has no direction to
  // scale. The result must then be zero, although the interpolated modulus would be sqrt(5).
  const float yz[] = {1, -2, -1, 2};
  LINTC1(x, yz, 2, 2, 0.5f, k, v, s, kOut, ierr);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(ierr, 0);
}

TEST(Lintc1, IntervalIndexIsKeptAndOnlyMovesForward) {
  const float x[] = {0, 1, 2, 3, 4, 5, 6};
  float y[14];
  for (int i = 0; i < 7; ++i) {
    y[2 * i] = static_cast<float>(i * i);  // real part x^2, imaginary part 0
    y[2 * i + 1] = 0.0f;
  }
  float v[2], s[2];
  int32_t ierr = 0;
  // Index 5 (interval [x(5), x(6)] = [4, 5]) with argument 2.5 extrapolates from it.
  int32_t k = 5;
  // The interval from 4 to 5 has slope 25 - 16 = 9, so going back 1.5 from 4 gives 16 - 13.5 =
  // 2.5, not the 6.5 of the proper interval. A caller whose argument decreases must set k to -1
  // first.
  LINTC1(x, y, 7, 7, 2.5f, k, v, s, kOut, ierr);
  EXPECT_EQ(k, 5);
  EXPECT_FLOAT_EQ(s[0], 9.0f);
  EXPECT_FLOAT_EQ(v[0], 16.0f - 9.0f * 1.5f);
  // A fresh search finds [2, 3].
  k = -1;
  LINTC1(x, y, 7, 7, 2.5f, k, v, s, kOut, ierr);
  // A k of -1 asks for a search over the table. Between 2 and 3 the result is 4 + 0.5 * 5 = 6.5.
  EXPECT_EQ(k, 3);
  EXPECT_FLOAT_EQ(v[0], 6.5f);
  // Moving on from there to 4.5 searches forward.
  LINTC1(x, y, 7, 7, 4.5f, k, v, s, kOut, ierr);
  // k was left at 3 by the previous call and moves up to 5, where 16 + 0.5 * 9 = 20.5.
  EXPECT_EQ(k, 5);
  EXPECT_FLOAT_EQ(v[0], 20.5f);

  const std::string out = printed([&] { LINTC1(x, y, 0, 7, 1.0f, k, v, s, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       INTERPOLATION,  NX1 =     0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("ROUTINE - LINTC1"), std::string::npos) << out;
}

TEST(Lintc2, TwoArgumentsAndTheSingleColumn) {
  // Real-valued complex table f = x1 + 10 x2 (imaginary 0): moduli interpolate linearly too.
  const float x1[] = {0, 1, 2}, x2[] = {1, 2};
  float y[12];
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      y[2 * (i + 3 * j)] = x1[i] + 10 * x2[j];
      y[2 * (i + 3 * j) + 1] = 0.0f;
    }
  }
  float v[2], s1[2], s2[2];
  int32_t k1 = -1, k2 = -1, ierr = 0;
  // Worked value: 1.5 + 10 * 1.25 = 14, with slopes 1 and 10 along the two arguments.
  LINTC2(x1, x2, y, 3, 3, 2, 0, 1.5f, 1.25f, k1, k2, v, s1, s2, kOut, ierr);
  EXPECT_FLOAT_EQ(v[0], 14.0f);
  EXPECT_FLOAT_EQ(s1[0], 1.0f);
  EXPECT_FLOAT_EQ(s2[0], 10.0f);
  EXPECT_EQ(k2, 1);

  // Both indices are kept between calls, so they are reset before the table is used with another
  // shape and other arguments.
  k1 = k2 = -1;
  // With one column the second argument, 7, does not enter. The value is 0.5 + 10 = 10.5, and
  // since x2(1) = 1 the second slope equals it.
  LINTC2(x1, x2, y, 3, 3, 1, 0, 0.5f, 7.0f, k1, k2, v, s1, s2, kOut, ierr);
  EXPECT_FLOAT_EQ(v[0], 10.5f);
  EXPECT_FLOAT_EQ(s1[0], 1.0f);
  EXPECT_FLOAT_EQ(s2[0], 10.5f);  // value / x2(1)
  EXPECT_EQ(ierr, 0);
}

// CHKDIR takes radians, while the cases are easier to read in degrees.
std::vector<float> degrees(std::initializer_list<float> d) {
  std::vector<float> r;
  for (float v : d) r.push_back(v * kRadiansPerDegree);
  return r;
}

TEST(Chkdir, ShiftsByAFullTurnAndAcceptsCloseDirections) {
  std::vector<float> darr;
  for (int i = 0; i <= 35; ++i) darr.push_back(10.0f * i * kRadiansPerDegree);
  float dir = -10.0f * kRadiansPerDegree;
  int32_t ierr = 0;
  // -10 degrees lies below the first direction, so a full turn is added and the result meets the
  // last entry, 350. The shifted direction is returned in dir, which callers must use from then
  // on.
  CHKDIR(36, darr.data(), dir, 0.01f, 0.2f, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(dir, 350.0f * kRadiansPerDegree, 1e-5);

  const std::vector<float> three = degrees({0, 90, 180});
  dir = 89.9f * kRadiansPerDegree;
  // The table steps of 90 degrees exceed the 30 allowed, but 89.9 is 0.1 degree from an entry,
  // within the 0.5 that counts as a match, so the step size does not matter.
  CHKDIR(3, three.data(), dir, 0.5f * kRadiansPerDegree, 30.0f * kRadiansPerDegree, kOut, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(Chkdir, ReportsStepsTooLarge) {
  const std::vector<float> three = degrees({0, 90, 180});
  float dir = 45.0f * kRadiansPerDegree;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    // 45 degrees lies 45 from both neighbours, more than the 30 allowed and far from a match
    // within 0.5, so the call fails. The message gives the angles in degrees although the
    // arguments are in radians.
    CHKDIR(3, three.data(), dir, 0.5f * kRadiansPerDegree, 30.0f * kRadiansPerDegree, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  const std::string expect =
      "\n\n     *** ERROR, STEPS IN DIRECTION ARRAY TOO LARGE\n"
      "          DIRECTION          45.00\n"
      "          MAX DEVIATION      30.00\n"
      "          MIN DIFERENCE       0.50\n"
      "\n"
      "          DIRECTION ARRAY :\n"
      "                0.00\n"
      "               90.00\n"
      "              180.00\n";
  EXPECT_NE(out.find(expect), std::string::npos) << out;
  // The trace with the routine name has to come before the detailed message.
  EXPECT_LT(out.find("ROUTINE - CHKDIR"), out.find(expect)) << out;
  EXPECT_NE(out.find("DARR"), std::string::npos) << out;
  EXPECT_NE(out.find("DMAX"), std::string::npos) << out;
}

TEST(Chkdir, ReportsADirectionOutsideTheTable) {
  const std::vector<float> darr = degrees({0, 45, 90});
  float dir = 200.0f * kRadiansPerDegree;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    // Turning 200 by a full turn gives -160, which is still outside 0 to 90. The call fails, but
    // dir keeps the turned value, and the message shows that one instead of the caller's 200.
    CHKDIR(3, darr.data(), dir, 0.01f, 1.0f, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  // 200 degrees exceeds the last table direction and is turned to -160 degrees.
  EXPECT_NEAR(dir, -160.0f * kRadiansPerDegree, 1e-5);
  EXPECT_NE(out.find("     *** ERROR, ITERPOLATION OUTSIDE DIRECTION ARRAY\n"
                     "          DIRECTION        -160.00\n"
                     "          FIRST ELEMENT       0.00\n"
                     "          LAST ELEMENT       90.00\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace vork
