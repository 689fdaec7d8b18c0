// The geometric and numeric helpers of the tank geometry.
#include <gtest/gtest.h>

#include "tank/tank_geometry.h"

namespace vork {
namespace {

TEST(TankHelpers, TolerantComparisons) {
  struct Case {
    float a, b;
    bool equal;
  };
  const Case eq4[] = {{1e-7f, 0, true},       {2e-6f, 0, false}, {1.0f, 1.0000005f, true},
                      {0, 5e-7f, true},       {1.0f, 1.00001f, false}};
  for (const Case& c : eq4) EXPECT_EQ(EQ4(c.a, c.b), c.equal) << c.a << " " << c.b;
  EXPECT_FALSE(EQ8(1e-9, 1e-11));
  EXPECT_TRUE(EQ8(1e-11, 1e-12));
  EXPECT_FALSE(EQ8(1e-9, 0));  // a zero b with a non-zero a is never equal
  EXPECT_TRUE(EQ8(1.0, 1.0 + 5e-11));
}

TEST(TankHelpers, Interpolation) {
  EXPECT_EQ(LINTERP2(1, 1, 3, 5, 7), 5);
  EXPECT_EQ(LINTERP2(1, 3, 3, 5, 7), 7);
  EXPECT_EQ(LINTERP2(1, 2, 3, 5, 7), 6);
  EXPECT_EQ(LINTERP2(2, 5, 2, 5, 7), 5);  // no interval: the first ordinate
  // The parabola through (0, 1), (1, 2), (2, 5) is 1 + x^2.
  EXPECT_FLOAT_EQ(QUADINT(0, 1, 2, 1, 2, 5, 1.5f), 3.25f);
  EXPECT_EQ(QUADINT(1, 2, 1, 4, 6, 8, 3), 4);  // x3 = x1: the first ordinate
  const float xs[3] = {0, 1, 3}, ys[3] = {10, 20, 0};
  EXPECT_EQ(TABINT(3, xs, ys, -1), 10);
  EXPECT_EQ(TABINT(3, xs, ys, 4), 0);
  EXPECT_FLOAT_EQ(TABINT(3, xs, ys, 2), 10);
  float px = 0, py = 0;
  SEGPT2(1, 2, 3, 6, -0.5, px, py);
  EXPECT_EQ(px, 1);
  EXPECT_EQ(py, 2);
  SEGPT2(1, 2, 3, 6, 0.25, px, py);
  EXPECT_FLOAT_EQ(px, 1.5f);
  EXPECT_FLOAT_EQ(py, 3);
  float v[5] = {3, -1, 2, 2, 0};
  SORTUP(5, v);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[4], 3);
}

TEST(TankHelpers, PlaneThroughThreePoints) {
  double a, b, c, d;
  const float p1[3] = {0, 0, 5}, p2[3] = {1, 0, 5}, p3[3] = {0, 1, 5};
  PLANE3(p1, p2, p3, a, b, c, d);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_DOUBLE_EQ(c, 20);
  EXPECT_DOUBLE_EQ(d, 100);
  const float q[3] = {10000.0f, 1, 2};
  PLANE3(p1, q, p3, a, b, c, d);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(d, 0);
  // x + y + z = 1 through its axis points, scaled to D = 100.
  const float r1[3] = {1, 0, 0}, r2[3] = {0, 1, 0}, r3[3] = {0, 0, 1};
  PLANE3(r1, r2, r3, a, b, c, d);
  EXPECT_DOUBLE_EQ(a, 100);
  EXPECT_DOUBLE_EQ(b, 100);
  EXPECT_DOUBLE_EQ(c, 100);
  // Through the origin: no scaling.
  const float o[3] = {0, 0, 0}, s2[3] = {1, 0, 1}, s3[3] = {0, 1, 0};
  PLANE3(o, s2, s3, a, b, c, d);
  EXPECT_EQ(d, 0);
  EXPECT_DOUBLE_EQ(a, -1);
  EXPECT_DOUBLE_EQ(c, 1);
}

TEST(TankHelpers, SegmentMeetsPlane) {
  struct Case {
    float p1[3], p2[3];
    int32_t status;
    float x;
  };
  // The plane x = 2.
  const Case cases[] = {
      {{0, 0, 0}, {4, 0, 0}, 0, 2},  {{2, 1, 0}, {4, 0, 0}, 1, 2},
      {{0, 0, 0}, {2, 5, 0}, 2, 2},  {{3, 0, 0}, {4, 0, 0}, -1, 2},
      {{2, 0, 0}, {2, 5, 0}, -2, 0}, {{1, 0, 0}, {1, 5, 0}, -3, 0},
  };
  for (const Case& c : cases) {
    float p[3];
    int32_t st = 9;
    SEGPLN(1, 0, 0, 2, c.p1, c.p2, p, st);
    EXPECT_EQ(st, c.status) << c.p1[0] << " " << c.p2[0];
    EXPECT_FLOAT_EQ(p[0], c.x);
  }
}

TEST(TankHelpers, LinesCross) {
  struct Case {
    float p1[2], p2[2], q1[2], q2[2];
    int32_t status;
    float x, y;
  };
  const Case cases[] = {
      {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, 1, 1},     // inside
      {{0, 0}, {1, 1}, {0, 4}, {4, 0}, -1, 2, 2},    // beyond P2
      {{0, 0}, {2, 0}, {0, -1}, {0, 1}, 1, 0, 0},    // at P1
      {{0, 0}, {2, 0}, {2, -1}, {2, 1}, 2, 2, 0},    // at P2
      {{1, 0}, {3, 0}, {5, 0}, {7, 0}, 3, 1, 0},     // the same line: P1
      {{1, 1}, {3, 1}, {0, 2}, {2, 2}, -2, 0, 0},    // parallel
      {{1, 1}, {3, 1}, {1, 2}, {1, 2}, -2, 0, 0},    // no second line
      {{0, 0}, {2, 0}, {1, 1}, {1, 1}, 1, 0, 0},     // refused, but (0, 0) is P1
  };
  for (const Case& c : cases) {
    float p[2];
    int32_t st = 9;
    LINLIN2(c.p1, c.p2, c.q1, c.q2, p, st);
    EXPECT_EQ(st, c.status) << c.q1[0] << " " << c.q1[1];
    EXPECT_FLOAT_EQ(p[0], c.x);
    EXPECT_FLOAT_EQ(p[1], c.y);
  }
}

}  // namespace
}  // namespace vork
