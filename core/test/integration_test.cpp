// Integration rules on polynomials they must integrate exactly, the NUMINT driver and SPLIN3
// against a cubic on uneven spacing.
#include "core/integration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

TEST(Trapz, ExactForLinearFunctionsOnAnySpacing) {
  const float x[] = {0, 1, 3};
  const float one[] = {1, 1, 1};
  float v = 0;
  int32_t ierr = 5;
  TRAPZ(3, x, one, v, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(v, 3.0f);
  const float xs[] = {-1, 0.2f, 0.5f, 2, 2.25f};
  float f[5];
  for (int i = 0; i < 5; ++i) f[i] = 3 * xs[i] - 2;
  TRAPZ(5, xs, f, v, kOut, ierr);
  // integral of 3x - 2 from -1 to 2.25 = 1.5 (2.25^2 - 1) - 2 (3.25)
  EXPECT_NEAR(v, 1.5 * (2.25 * 2.25 - 1) - 6.5, 1e-5);

  const std::string out = printed([&] { TRAPZ(1, x, one, v, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ROUTINE - TRAPZ"), std::string::npos) << out;
  EXPECT_NE(out.find("1000"), std::string::npos) << out;
  EXPECT_NE(out.find("       NUMBER OF INTEGRATION POINTS IS     1\n"), std::string::npos) << out;
}

TEST(Simpson, ExactForCubicsOnEqualSpacingAndLinearOnUnequal) {
  // Equal spacing: cubics are exact on pairs of intervals; with a leftover interval (taken by
  // a three-point parabola) quadratics are.
  for (int n : {3, 4, 5, 8, 9}) {
    const bool pairs = n % 2 == 1;
    std::vector<float> x(n), f(n);
    for (int i = 0; i < n; ++i) {
      x[i] = 0.5f + 0.25f * i;
      f[i] = (pairs ? x[i] * x[i] * x[i] : 0.0f) - 2 * x[i] * x[i] + 1;
    }
    auto prim = [pairs](double t) {
      return (pairs ? t * t * t * t / 4 : 0.0) - 2 * t * t * t / 3 + t;
    };
    EXPECT_NEAR(SIMPSON_TABLE_INTEGRAL(1, n, 1, n, x.data(), f.data()),
                prim(x[n - 1]) - prim(x[0]), 2e-6)
        << n;
  }
  const float x3[] = {0, 1, 2}, sq[] = {0, 1, 4};
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(1, 3, 1, 3, x3, sq), 8.0f / 3.0f);
  // Unequal spacing: linear functions are exact; x^2 over 0, 1, 3 gets the spacing term
  // u (f(a) - f(c)) / 3 with u = -1 added to the plain rule: 6.5 + 3.
  const float xu[] = {0, 1, 3}, lin[] = {1, 3, 7}, squ[] = {0, 1, 9};
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(1, 3, 1, 3, xu, lin), 12.0f);
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(1, 3, 1, 3, xu, squ), 9.5f);
}

TEST(Simpson, SingleIntervalsUseTheirNeighbours) {
  const float x[] = {0, 1, 2, 3}, f[] = {0, 1, 4, 9};  // x^2
  EXPECT_EQ(SIMPSON_TABLE_INTEGRAL(1, 4, 2, 2, x, f), 0.0f);
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(2, 3, 2, 3, x, f), 2.5f);  // trapezoid on [1, 2]
  // With a neighbour on either side the parabola is integrated exactly: 7/3.
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(1, 3, 2, 3, x, f), 7.0f / 3.0f);
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(2, 4, 2, 3, x, f), 7.0f / 3.0f);
  EXPECT_FLOAT_EQ(SIMPSON_TABLE_INTEGRAL(1, 4, 2, 3, x, f), 7.0f / 3.0f);
  // Unequal spacing with a neighbour: exact for linear functions, from either side.
  const float xu[] = {0, 0.5f, 2}, fu[] = {1, 2, 5};  // 2x + 1
  EXPECT_NEAR(SIMPSON_TABLE_INTEGRAL(1, 3, 1, 2, xu, fu), 0.75, 1e-6);
  EXPECT_NEAR(SIMPSON_TABLE_INTEGRAL(1, 3, 2, 3, xu, fu), 5.25, 1e-6);
}

TEST(Numint, OneAndTwoArgumentsAndTheRuleChecks) {
  const int32_t n1[] = {5, 0};
  const float x[] = {0, 0.5f, 1, 1.5f, 2};
  float f[] = {0, 0.125f, 1, 3.375f, 8};  // x^3
  float v = -1;
  int32_t ierr = 9;
  NUMINT(1, n1, x, f, v, 2, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(v, 4.0f);
  NUMINT(1, n1, x, f, v, 1, 0, kOut, ierr);
  EXPECT_NEAR(v, 0.25 * (0 + 2 * (0.125 + 1 + 3.375) + 8), 1e-6);

  // f(x1, x2) = x1 + x2^2 over [0, 2] x [0, 3], N1 = 3, N2 = 4: column integrals stay in f.
  const int32_t n2[] = {3, 4};
  const float xy[] = {0, 1, 2, 0, 1, 2, 3};
  float g[12];
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 3; ++i) g[i + 3 * j] = xy[i] + xy[3 + j] * xy[3 + j];
  }
  NUMINT(2, n2, xy, g, v, 2, 0, kOut, ierr);
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(g[j], 2.0f + 2.0f * j * j) << j;
  EXPECT_NEAR(v, 6.0 + 18.0, 1e-5);  // Simpson with the three-point end: exact for x2^2

  v = 123;
  NUMINT(1, n1, x, f, v, 0, 0, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(v, 123.0f);
  const std::string out = printed([&] { NUMINT(1, n1, x, f, v, 3, 0, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("ROUTINE - NUMINT"), std::string::npos) << out;
  EXPECT_NE(out.find("       IMETH = 3 IS NOT INCLUDED\n\n\n"), std::string::npos) << out;

  const int32_t one[] = {1, 0};
  const std::string o2 = printed([&] { NUMINT(1, one, x, f, v, 1, 0, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(o2.find("ROUTINE - TRAPZ"), std::string::npos) << o2;
  EXPECT_NE(o2.find("ROUTINE - NUMINT"), std::string::npos) << o2;
}

TEST(Numint, PrintsTheTableAtLevelFive) {
  const int32_t n1[] = {2, 0};
  const float x[] = {0, 1};
  float f[] = {1, 2};
  float v = 0;
  int32_t ierr = 0;
  const char* table =
      "     ARGUMENT      FUNCTION\n"
      "   0.0000E+00  0.1000E+01\n"
      "   0.1000E+01  0.2000E+01\n";
  EXPECT_EQ(printed([&] { NUMINT(1, n1, x, f, v, 1, 5, kOut, ierr); }), table);
  EXPECT_FLOAT_EQ(v, 1.5f);
  // A rule of 0 still shows the table but integrates nothing.
  v = 7;
  EXPECT_EQ(printed([&] { NUMINT(1, n1, x, f, v, 0, 5, kOut, ierr); }), table);
  EXPECT_EQ(v, 7.0f);
  EXPECT_EQ(ierr, 0);
}

// A cubic and its derivatives on uneven knots.
double cubic(double t) { return 0.5 * t * t * t - t * t + 2 * t - 3; }
double cubic1(double t) { return 1.5 * t * t - 2 * t + 2; }
double cubic2(double t) { return 3 * t - 2; }

TEST(Splin3, NotAKnotReproducesACubicOnUnevenSpacing) {
  const float x[] = {-1.0f, -0.2f, 0.5f, 1.9f, 2.4f, 4.0f};
  float y[6];
  for (int i = 0; i < 6; ++i) y[i] = static_cast<float>(cubic(x[i]));
  float c[12];
  float d2a = 5, d2b = 6;
  std::vector<float> xe;
  for (float t : x) xe.push_back(t);
  for (int i = 0; i < 20; ++i) xe.push_back(-1.0f + 0.25f * i);
  const int32_t ne = static_cast<int32_t>(xe.size());
  std::vector<float> ye(ne), de(2 * ne);
  int32_t ierr = 3;
  SPLIN3(6, 6, x, y, c, d2a, d2b, 0, 0, 0, -1, ne, ne, xe.data(), ye.data(), de.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(d2a, 0.0f);
  EXPECT_EQ(d2b, 0.0f);
  for (int k = 0; k < ne; ++k) {
    EXPECT_NEAR(ye[k], cubic(xe[k]), 2e-4) << xe[k];
    EXPECT_NEAR(de[k], cubic1(xe[k]), 5e-4) << xe[k];
    EXPECT_NEAR(de[ne + k], cubic2(xe[k]), 2e-3) << xe[k];
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(c[i], cubic1(x[i]), 5e-4) << i;
    EXPECT_NEAR(c[6 + i], cubic2(x[i]), 2e-3) << i;
  }
  // Evaluation only, from the stored coefficients, at decreasing points.
  const float back[] = {3.9f, 1.0f, -0.9f};
  float yb[3], db[6];
  SPLIN3(6, 6, x, y, c, d2a, d2b, 0, 0, 0, 1, 3, 3, back, yb, db, kOut, ierr);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(yb[k], cubic(back[k]), 2e-4) << back[k];
}

TEST(Splin3, NaturalSplineAndExtrapolation) {
  // Given end second derivatives 0: the natural spline; on a straight line it is the line.
  const float x[] = {0, 1, 3, 4, 7};
  float y[5];
  for (int i = 0; i < 5; ++i) y[i] = 2 * x[i] + 1;
  float c[10], d2a = 0, d2b = 0;
  const float xe[] = {-2, 2, 9};
  float ye[3], de[6];
  int32_t ierr = 0;
  SPLIN3(5, 5, x, y, c, d2a, d2b, 0, 0, 0, 0, 3, 3, xe, ye, de, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(ye[0], -3.0f);
  EXPECT_FLOAT_EQ(ye[1], 5.0f);
  EXPECT_FLOAT_EQ(ye[2], 19.0f);
  EXPECT_EQ(de[3], 0.0f);
  EXPECT_EQ(c[5], 0.0f);
  EXPECT_EQ(c[9], 0.0f);

  // A natural spline through a bump has zero curvature at the ends; option 2 extrapolates
  // with the first interval's slope, option 3 with the given slopes.
  const float yb[] = {0, 1, 0, 1, 0};
  SPLIN3(5, 5, x, yb, c, d2a, d2b, 2, 0, 0, 0, 3, 3, xe, ye, de, kOut, ierr);
  EXPECT_NEAR(c[5], 0.0f, 1e-6);
  EXPECT_NEAR(c[9], 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(ye[0], 0.0f - 2.0f * 1.0f);
  EXPECT_FLOAT_EQ(de[0], 1.0f);
  EXPECT_EQ(de[3], 0.0f);
  SPLIN3(5, 5, x, yb, c, d2a, d2b, 3, 0.5f, -0.25f, 1, 3, 3, xe, ye, de, kOut, ierr);
  EXPECT_FLOAT_EQ(ye[0], -1.0f);
  EXPECT_FLOAT_EQ(ye[2], -0.5f);
}

TEST(Splin3, NaturalSplineOfAClosedFormExample) {
  // Knots 0, 1, 2, 3 with values 0, 1, 1, 0 and zero end curvature: the interior second
  // derivatives solve 4 m2 + m3 = -6, m2 + 4 m3 = -6, so m2 = m3 = -1.2; on [1, 2] the spline
  // is 1 + 0.6 t - 0.6 t^2 (t = x - 1), with slope 0.6 at x = 1 and the maximum 1.15 at 1.5.
  const float x[] = {0, 1, 2, 3}, y[] = {0, 1, 1, 0};
  float c[8], d2a = 0, d2b = 0;
  const float xe[] = {0.5f, 1.0f, 1.5f};
  float ye[3], de[6];
  int32_t ierr = 0;
  SPLIN3(4, 4, x, y, c, d2a, d2b, 1, 0, 0, 0, 3, 3, xe, ye, de, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(c[4], 0.0f);
  EXPECT_NEAR(c[5], -1.2f, 1e-6);
  EXPECT_NEAR(c[6], -1.2f, 1e-6);
  EXPECT_FLOAT_EQ(c[7], 0.0f);
  EXPECT_NEAR(c[1], 0.6f, 1e-6);
  // On [0, 1] the curvature grows linearly from 0 to -1.2: y = 1.2 t - 0.2 t^3.
  EXPECT_NEAR(ye[0], 1.2 * 0.5 - 0.2 * 0.125, 1e-6);
  EXPECT_NEAR(ye[1], 1.0f, 1e-6);
  EXPECT_NEAR(ye[2], 1.15f, 1e-6);
  EXPECT_NEAR(de[2], 0.0f, 1e-6);
  EXPECT_NEAR(de[3 + 0], -0.6f, 1e-6);
}

TEST(Splin3, ErrorsAndTheOnePointTable) {
  float c[8], d2a = 0, d2b = 0, ye[2] = {7, 7}, de[4] = {7, 7, 7, 7};
  const float xe[] = {0.5f, 1.5f};
  int32_t ierr = 0;
  const float x3[] = {0, 1, 2}, y3[] = {0, 1, 2};
  std::string out = printed([&] {
    SPLIN3(3, 4, x3, y3, c, d2a, d2b, 0, 0, 0, -1, 2, 2, xe, ye, de, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       LESS THAN 4 INPUT POINTS GIVEN - NO OF POINTS :  3\n\n\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(ye[0], 7.0f);

  const float x4[] = {0, 1, 1, 2}, y4[] = {0, 1, 2, 3};
  out = printed([&] {
    SPLIN3(4, 4, x4, y4, c, d2a, d2b, 0, 0, 0, -1, 2, 2, xe, ye, de, kOut, ierr);
  });
  EXPECT_EQ(ierr, -2);
  EXPECT_NE(out.find("ROUTINE - SPLIN3"), std::string::npos) << out;
  EXPECT_NE(out.find("       X(IN) = "), std::string::npos) << out;
  EXPECT_NE(out.find("1.0000000000000"), std::string::npos) << out;
  EXPECT_EQ(ye[0], 7.0f);

  const float x1[] = {3}, y1[] = {4};
  SPLIN3(1, 1, x1, y1, c, d2a, d2b, 0, 0, 0, -1, 2, 2, xe, ye, de, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ye[0], 4.0f);
  EXPECT_EQ(ye[1], 4.0f);
  for (float d : de) EXPECT_EQ(d, 0.0f);
}

}  // namespace
}  // namespace vork
