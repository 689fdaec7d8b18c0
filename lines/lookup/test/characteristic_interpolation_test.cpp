// Three-point quadratic interpolation: exact on parabolas, linear outside the table, the
// fall-back where the parabola turns against a rising characteristic, and the refusal of a
// table without two points.
#include "lines/lookup/characteristic_interpolation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

float parabola(float x) { return 0.5f * x * x - 2 * x + 3; }

TEST(QuadInterp3, ReproducesAParabolaAndFallsBackWhereItFalls) {
  float y = 0;
  // Slope at 1 is -1: with the flag on the parabola holds, with it off the segments replace it.
  for (float x : {-1.0f, 0.3f, 2.0f, 3.7f, 6.0f}) {
    QUAD_INTERP3(kForceQuadratic, 1, parabola(1), 2.5f, parabola(2.5f), 4, parabola(4), x, y);
    EXPECT_NEAR(y, parabola(x), 1e-5f) << x;
    QUAD_INTERP3(0, 1, parabola(1), 2.5f, parabola(2.5f), 4, parabola(4), x, y);
    const float x0 = x < 2.5f ? 1 : 2.5f, x1 = x < 2.5f ? 2.5f : 4;
    const float on_segment =
        parabola(x0) + (parabola(x1) - parabola(x0)) / (x1 - x0) * (x - x0);
    EXPECT_NEAR(y, on_segment, 1e-5f) << x;
  }
  // A rising characteristic whose parabola dips at its first point: piecewise linear instead.
  QUAD_INTERP3(0, 0, 0, 1, 0.1f, 2, 2, 0.5f, y);
  EXPECT_NEAR(y, 0.05f, 1e-7f);
  QUAD_INTERP3(0, 0, 0, 1, 0.1f, 2, 2, 1.5f, y);
  EXPECT_NEAR(y, 1.05f, 1e-6f);
  QUAD_INTERP3(kForceQuadratic, 0, 0, 1, 0.1f, 2, 2, 0.5f, y);
  EXPECT_NEAR(y, -0.175f, 1e-6f);  // 0.1 x + 0.9 x (x - 1)
  // Rising at its first point: the parabola, flag or not.
  QUAD_INTERP3(0, 0, 0, 1, 1, 2, 4, 1.5f, y);
  EXPECT_NEAR(y, 2.25f, 1e-6f);
  // Shared abscissae have no parabola: the segments, without dividing by zero.
  QUAD_INTERP3(kForceQuadratic, 0, 0, 1, 2, 1, 5, 0.5f, y);
  EXPECT_NEAR(y, 1.0f, 1e-6f);
  QUAD_INTERP3(kForceQuadratic, 0, 0, 0, 2, 1, 5, 0.5f, y);
  EXPECT_NEAR(y, 3.5f, 1e-6f);
}

// A rising characteristic: PARINT keeps the parabola inside the table.
float rising(float x) { return 0.5f * x * x + x + 1; }

TEST(Parint, QuadraticInsideLinearOutside) {
  const auto parabola = rising;
  const float xs[] = {0, 1, 2.5f, 4, 6};
  float ys[5];
  for (int i = 0; i < 5; ++i) ys[i] = parabola(xs[i]);
  struct Case {
    float x, y;
  };
  const Case cases[] = {
      {0, parabola(0)},  {0.4f, parabola(0.4f)}, {1, parabola(1)},
      {3.1f, parabola(3.1f)}, {5.5f, parabola(5.5f)}, {6, parabola(6)},
      {-2, parabola(0) + (parabola(1) - parabola(0)) * -2},         // below: points 1, 2
      {8, parabola(6) + (parabola(6) - parabola(4)) / 2 * 2},       // beyond: points n-1, n
  };
  for (const Case& c : cases) {
    float y = -99;
    int32_t ierr = 7;
    PARINT(c.x, 5, xs, ys, y, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(y, c.y, 1e-5f) << c.x;
  }
  // Two points: the straight line everywhere.
  float y = 0;
  int32_t ierr = 0;
  for (float x : {-1.0f, 0.5f, 3.0f}) {
    PARINT(x, 2, xs, ys, y, kOut, ierr);
    EXPECT_NEAR(y, parabola(0) + (parabola(1) - parabola(0)) * x, 1e-5f) << x;
  }
}

TEST(Parint, FallingParabolaGivesTheSegmentsAndTheDoubleTwinRounds) {
  // (0, 2), (1, 0), (2, 1): the parabola falls at its first point, so 0.5 gives the segment's
  // 1.0 (not the parabola's 0.625); (0, 0), (1, 4), (2, 5) rises: the parabola's 2.375.
  const float xs[] = {0, 1, 2}, falls[] = {2, 0, 1}, rises[] = {0, 4, 5};
  float y = 0;
  int32_t ierr = 0;
  PARINT(0.5f, 3, xs, falls, y, kOut, ierr);
  EXPECT_NEAR(y, 1.0f, 1e-6f);
  PARINT(0.5f, 3, xs, rises, y, kOut, ierr);
  EXPECT_NEAR(y, 2.375f, 1e-6f);
  // The double twin on values that single precision cannot hold gives the single result.
  const double xd[] = {0, 1.0000000001, 2.5, 4}, yd[] = {1, 2.5000000003, 6.625, 13};
  float xf[4], yf[4];
  for (int i = 0; i < 4; ++i) xf[i] = static_cast<float>(xd[i]), yf[i] = static_cast<float>(yd[i]);
  for (float x : {-1.0f, 0.0f, 0.7f, 2.5f, 3.3f, 5.0f}) {
    float a = 0, b = 0;
    PARINT(x, 4, xf, yf, a, kOut, ierr);
    PARINT_D(x, 4, xd, yd, b, kOut, ierr);
    EXPECT_EQ(a, b) << x;
  }
  float untouched = 9;
  const std::string out = printed([&] { PARINT_D(1, 0, xd, yd, untouched, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(untouched, 9.0f);
  EXPECT_NE(out.find("PARINT"), std::string::npos);
}

TEST(Parint, RefusesATableWithoutTwoPoints) {
  const float xs[] = {1}, ys[] = {2};
  float y = 0;
  int32_t ierr = 0;
  const std::string out = printed([&] { PARINT(1, 1, xs, ys, y, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out.substr(0, out.find("NLIDAT")), "*** ERROR in routine PARINT\n\n  ");
  EXPECT_NE(out.find("  NLIDAT =       1\n"), std::string::npos);
  EXPECT_EQ(y, 0.0f);
  EXPECT_NE(out.find("*** ERROR RETURN FROM ROUTINE - PARINT"), std::string::npos);
}

}  // namespace
}  // namespace vork
