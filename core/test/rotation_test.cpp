// Rotation of 6 x 6 and 3 x 3 matrices and of vectors, matrix helpers, angle helpers and the
// degree-of-freedom map.
#include "core/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/geometry.h"

namespace vork {
namespace {

void rotation(double roll, double pitch, double yaw, double* r) {
  const double a[] = {roll, pitch, yaw};
  ROT_MATRIX_FROM_ANGLES_D(a, r);
}

// T^T S T with T = diag(R, R), computed directly.
void reference66(const double* s, const double* r, double* out) {
  double t[36] = {};
  for (int b = 0; b < 2; ++b) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) t[(3 * b + i) + 6 * (3 * b + j)] = r[i + 3 * j];
    }
  }
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double sum = 0;
      for (int k = 0; k < 6; ++k) {
        for (int l = 0; l < 6; ++l) sum += t[k + 6 * i] * s[k + 6 * l] * t[l + 6 * j];
      }
      out[i + 6 * j] = sum;
    }
  }
}

TEST(RotateMatrix66, AgainstTheDirectCongruenceUsingTheUpperTriangleOnly) {
  std::mt19937 g(3);
  std::uniform_real_distribution<double> u(-2, 2);
  double s[36], m[36];
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i <= j; ++i) s[i + 6 * j] = s[j + 6 * i] = u(g);
  }
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) m[i + 6 * j] = i > j ? 1e6 : s[i + 6 * j];  // junk below
  }
  double r[9], ref[36];
  rotation(0.3, -0.2, 1.4, r);
  reference66(s, r, ref);
  ROTATE_MATRIX66_D(m, r);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(m[i], ref[i], 1e-12) << i;

  // Identity: the symmetric matrix of the upper triangle.
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) m[i + 6 * j] = i > j ? -7.0 : s[i + 6 * j];
  }
  const double id[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ROTATE_MATRIX66_D(m, id);
  for (int i = 0; i < 36; ++i) EXPECT_DOUBLE_EQ(m[i], s[i]);

  // 90 degrees about z swaps the x and y entries of a diagonal matrix.
  double d[36] = {};
  for (int i = 0; i < 6; ++i) d[i + 6 * i] = i + 1;
  rotation(0, 0, std::acos(-1.0) / 2, r);
  ROTATE_MATRIX66_D(d, r);
  const double expect[] = {2, 1, 3, 5, 4, 6};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(d[i + 6 * i], expect[i], 1e-14);
}

// Calls f(b, c) for every element of a 6 x 6 matrix: value b of the block layout and element c
// of the column layout, (3 bi + i, 3 bj + j) both.
template <class F>
void each_block_element(F f) {
  for (int bj = 0; bj < 2; ++bj)
    for (int bi = 0; bi < 2; ++bi)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          f(i + 3 * j + 9 * bi + 18 * bj, (3 * bi + i) + 6 * (3 * bj + j));
}

TEST(RotateMatrix66, BlockLayoutAgreesWithTheColumnLayout) {
  double col[36];
  float blk[36];
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i <= j; ++i) col[i + 6 * j] = col[j + 6 * i] = 1.0 + i + 0.5 * j * j;
  }
  each_block_element([&](int b, int c) { blk[b] = static_cast<float>(col[c]); });
  double r[9];
  rotation(-0.7, 0.25, 2.0, r);
  ROTATE_MATRIX66_D(col, r);
  ROTATE_MATRIX66(blk, r);
  each_block_element([&](int b, int c) { EXPECT_NEAR(blk[b], col[c], 2e-5); });
}

// The single-precision form reads only the upper triangle of the block layout and gives the
// bits of the double form rounded: random matrices with junk in the lower triangle.
TEST(RotateMatrix66, BlockLayoutRoundsTheDoubleFormExactly) {
  std::mt19937 g(11);
  std::uniform_real_distribution<float> u(-3, 3);
  for (int trial = 0; trial < 20; ++trial) {
    float blk[36];
    double col[36];
    each_block_element([&](int b, int c) {
      const float v = c % 6 <= c / 6 ? u(g) : 1e6f + u(g);  // junk below the diagonal
      blk[b] = v;
      col[c] = v;
    });
    double r[9];
    rotation(u(g), 0.3 * u(g), u(g), r);
    ROTATE_MATRIX66_D(col, r);
    ROTATE_MATRIX66(blk, r);
    each_block_element([&](int b, int c) {
      EXPECT_EQ(blk[b], static_cast<float>(col[c])) << trial << " " << b;
    });
  }
}

TEST(RotateMatrix, TwoRotationsAnd33) {
  double a[9], r[9], m[36], ref[36];
  rotation(0.1, 0.2, 0.3, a);
  rotation(-0.4, 0.5, -0.6, r);
  for (int i = 0; i < 36; ++i) m[i] = std::sin(1.0 + i);  // general, not symmetric
  // Reference: diag(A, A)^T M diag(R, R).
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double sum = 0;
      for (int k = 0; k < 6; ++k) {
        for (int l = 0; l < 6; ++l) {
          const double ta = (k / 3 == i / 3) ? a[(k % 3) + 3 * (i % 3)] : 0.0;
          const double tr = (l / 3 == j / 3) ? r[(l % 3) + 3 * (j % 3)] : 0.0;
          sum += ta * m[k + 6 * l] * tr;
        }
      }
      ref[i + 6 * j] = sum;
    }
  }
  ROTATE_MATRIX66_D_TO(a, m, r);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(m[i], ref[i], 1e-12);

  // 3 x 3: R^T S R keeps the eigenvalues, so trace and Frobenius norm are kept.
  const float rf[] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // 90 degrees about z
  float s[9] = {1, 99, 99, 0.5f, 2, 99, 0.25f, 0.75f, 3};
  ROTATE_MATRIX33(s, rf);
  EXPECT_FLOAT_EQ(s[0], 2.0f);
  EXPECT_FLOAT_EQ(s[4], 1.0f);
  EXPECT_FLOAT_EQ(s[8], 3.0f);
  EXPECT_FLOAT_EQ(s[1], -0.5f);
  EXPECT_FLOAT_EQ(s[3], s[1]);
  EXPECT_FLOAT_EQ(s[6], 0.75f);
  EXPECT_FLOAT_EQ(s[7], -0.25f);
}

TEST(RotateVector, RoundTripAndTheTwoHalves) {
  double r[9];
  rotation(0.9, -1.2, 2.5, r);
  double v[6] = {1, -2, 3, 0.5, 0.25, -4};
  const std::vector<double> v0(v, v + 6);
  ROTATE_VEC_D(v, r);
  ROTATE_VEC_T_D(v, r);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], v0[i], 1e-14);
  ROTATE_VEC6_D(v, r);
  EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), std::hypot(1.0, 2.0, 3.0), 1e-14);
  EXPECT_NEAR(v[3], r[0] * 0.5 + r[3] * 0.25 + r[6] * -4, 1e-14);
  ROTATE_VEC6_T_D(v, r);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], v0[i], 1e-14);
}

TEST(MatrixHelpers, TransposeProductAndRowScale) {
  const int m = 70, n = 130;  // more than one tile each way
  std::vector<float> a(m * n), b(n * m + 5 * m), c(m * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) a[i + m * j] = static_cast<float>(i * 1000 + j);
  }
  MAT_TRANSPOSE_BLOCKED(a.data(), b.data(), m, n, m, n + 5);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) ASSERT_EQ(b[j + (n + 5) * i], a[i + m * j]);
  }
  std::vector<float> s(m);
  for (int i = 0; i < m; ++i) s[i] = 0.5f * i;
  MAT_ROW_SCALE(s.data(), a.data(), c.data(), m, n, m, m);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) ASSERT_EQ(c[i + m * j], s[i] * a[i + m * j]);
  }
  // (2 x 3)(3 x 2) in leading dimensions 3, 4, 2.
  const float A[] = {1, 2, 0, 3, 4, 0, 5, 6, 0};
  const float B[] = {1, 0, -1, 0, 2, 1, 0, 0};
  float C[4] = {9, 9, 9, 9};
  MATMUL_STRIDED(A, B, C, 2, 3, 2, 3, 4, 2);
  EXPECT_EQ(C[0], 1 - 5.0f);
  EXPECT_EQ(C[1], 2 - 6.0f);
  EXPECT_EQ(C[2], 1 * 2 + 3.0f);
  EXPECT_EQ(C[3], 2 * 2 + 4.0f);
  MATMUL_STRIDED(A, B, C, 2, 0, 2, 3, 4, 2);
  for (float v : C) EXPECT_EQ(v, 0.0f);
}

// The reduction to -pi .. pi is the two truncated divisions, bit for bit, also where it passes
// an angle within +-3 rad over without them: both ends of that range and the floats just
// beyond, -0, pi, far angles, a sweep of random angles and a NaN.
TEST(AngleHelpers, WrapGivesTheBitsOfTheTwoTruncatedDivisions) {
  const auto reduced_d = [](double x) {
    const double r = x - std::trunc(x / kTwoPiD) * kTwoPiD;
    return r - std::trunc(r / kPiD) * kTwoPiD;
  };
  const auto reduced = [](float x) {
    const float r = x - std::trunc(x / kTwoPi) * kTwoPi;
    return r - std::trunc(r / kPi) * kTwoPi;
  };
  std::vector<double> angles = {-0.0, 0.0, 1e-300, 3.0, -3.0, std::nextafter(3.0, 4.0),
                                -std::nextafter(3.0, 4.0), std::nextafter(3.0, 0.0), kPiD, -kPiD,
                                3.5, -7.0, 12.5, 1e6, -1e30, std::nan("")};
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> u(-4.0, 4.0);
  for (int i = 0; i < 20000; ++i) angles.push_back(u(gen));
  for (const double a : angles) {
    const double d = WRAP_ANGLE_PI_D(a), dr = reduced_d(a);
    EXPECT_EQ(std::memcmp(&d, &dr, sizeof d), 0) << a;
    const float f = WRAP_ANGLE_PI(static_cast<float>(a)), fr = reduced(static_cast<float>(a));
    EXPECT_EQ(std::memcmp(&f, &fr, sizeof f), 0) << a;
  }
  const float beyond = std::nextafter(3.0f, 4.0f);
  for (const float a : {3.0f, -3.0f, beyond, -beyond}) {
    const float f = WRAP_ANGLE_PI(a), fr = reduced(a);
    EXPECT_EQ(std::memcmp(&f, &fr, sizeof f), 0) << a;
  }
}

TEST(AngleHelpers, AtanWrapCrossAndConversions) {
  EXPECT_EQ(SAFE_ATAN2(0.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(SAFE_ATAN2(1.0f, 0.0f), 1.5707964f);
  EXPECT_FLOAT_EQ(SAFE_ATAN2(0.0f, -1.0f), 3.1415927f);
  EXPECT_EQ(SAFE_ATAN2_D(0.0, 0.0), 0.0);
  const double pi = 3.141592653589793;
  EXPECT_NEAR(WRAP_ANGLE_PI_D(3.5 * pi), -pi / 2, 1e-14);
  EXPECT_NEAR(WRAP_ANGLE_PI_D(-1.5 * pi), pi / 2, 1e-14);
  EXPECT_NEAR(WRAP_ANGLE_PI_D(pi), -pi, 1e-15);
  const double x[] = {1, 0, 0}, y[] = {0, 1, 0};
  double z[3];
  CROSS_PRODUCT_D(y, x, z);
  EXPECT_EQ(z[2], -1.0);
  EXPECT_FLOAT_EQ(RAD_TO_DEG(1.0f), 57.29578f);
  EXPECT_FLOAT_EQ(DEG_TO_RAD(180.0f), 3.1415927f);
}

TEST(DofMap, ExpandGatherAndAdd) {
  const int32_t map[] = {2, -1, 0};
  const double u[] = {7, 8, 9}, pres[] = {5};
  double x[3] = {1, 1, 1};
  DOF_MAP_APPLY(3, 0, x, u, 0, map, pres);
  EXPECT_EQ(x[0], 8);
  EXPECT_EQ(x[1], 5);
  EXPECT_EQ(x[2], 0);
  double y[3] = {10, 10, 10};
  DOF_MAP_APPLY(3, 0, y, u, -1, map, pres);
  EXPECT_EQ(y[0], 2);
  EXPECT_EQ(y[1], 5);
  EXPECT_EQ(y[2], 10);
  double w[3] = {10, 10, 10};
  DOF_MAP_APPLY(3, 0, w, u, 1, map, pres);
  EXPECT_EQ(w[0], 17);
  EXPECT_EQ(w[1], 5);
  EXPECT_EQ(w[2], 10);
}

}  // namespace
}  // namespace vork
