// The second-order low-pass filter: coefficients, steady start, unit DC gain and the -3 dB
// point at the cut-off frequency.
#include "core/lowpass.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vork {
namespace {

TEST(Lowpass2, CoefficientsAndTheFirstSteps) {
  float x[3] = {2, 0, 0}, y[3] = {0, 0, 0}, b[3], a[2];
  LOWPASS2_COEFFS(0.1f, 5.0f, 0, x, y, b, a);
  EXPECT_NEAR(b[0], 0.0036217f, 1e-7);
  EXPECT_NEAR(b[1], 0.0072434f, 1e-7);
  EXPECT_NEAR(b[2], 0.0036217f, 1e-7);
  EXPECT_NEAR(a[0], -1.8226949f, 1e-6);
  EXPECT_NEAR(a[1], 0.8371816f, 1e-6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(x[i], 2.0f);
    EXPECT_FLOAT_EQ(y[i], 2.0f);
  }
  x[0] = 3;
  LOWPASS2_COEFFS(0.1f, 5.0f, 1, x, y, b, a);
  EXPECT_NEAR(y[0], 2.0036217f, 2e-6);  // single-precision sum of terms near 2
  EXPECT_EQ(y[1], y[0]);
  EXPECT_FLOAT_EQ(y[2], 2.0f);
  EXPECT_EQ(x[0], 3.0f);
  EXPECT_EQ(x[1], 3.0f);
  EXPECT_EQ(x[2], 2.0f);
}

TEST(Lowpass2, ConstantPassesAndTheCutOffIsAttenuatedByThreeDecibels) {
  const float dt = 0.1f, tc = 5.0f;
  float x[3] = {1.5f, 0, 0}, y[3], b[3], a[2];
  for (int step = 0; step < 500; ++step) LOWPASS2_COEFFS(dt, tc, step, x, y, b, a);
  EXPECT_NEAR(y[0], 1.5f, 1e-5);

  // A sine at the cut-off frequency 1/tc: amplitude 1/sqrt(2) once the start has died out.
  float peak = 0.0f;
  for (int step = 0; step < 4000; ++step) {
    x[0] = std::sin(2.0f * 3.1415927f * step * dt / tc);
    LOWPASS2_COEFFS(dt, tc, step, x, y, b, a);
    if (step > 2000) peak = std::fmax(peak, std::fabs(y[0]));
  }
  EXPECT_NEAR(peak, 1.0f / std::sqrt(2.0f), 2e-3);
}

}  // namespace
}  // namespace vork
