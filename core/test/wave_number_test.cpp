// WAVNUM against the dispersion relation w^2 = g k tanh(k h).
#include "core/wave_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "core/geometry.h"

namespace vork {
namespace {

// Checks the wave number on a grid of depths and frequencies by putting it back into the relation,
// then at single points with known limits, and last with a depth that cannot be solved. The solved
// grid must print nothing, while the failed call returns 0 and leaves a warning and a dump.
constexpr float kG = 9.81f;

TEST(Wavnum, SatisfiesTheDispersionRelationFromShallowToDeepWater) {
  testing::ScopedRuntime r;
  for (float h : {0.5f, 2.0f, 10.0f, 50.0f, 205.0f, 1000.0f}) {
    for (float w : {0.05f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f}) {
      const float k = WAVNUM(kPi, w, kG, h, 6);
      ASSERT_GT(k, 0.0f) << w << " " << h;
      const double kd = k;
      // Worked in double so that rounding in the check itself stays far below the 2e-6 allowed for
      // the float result.
      const double residual = kG * kd * std::tanh(kd * h) / (static_cast<double>(w) * w) - 1.0;
      EXPECT_LT(std::fabs(residual), 2e-6) << "w=" << w << " h=" << h;
    }
  }
  EXPECT_EQ(r->captured(), "");
}

TEST(Wavnum, WorkedValues) {
  testing::ScopedRuntime r;
  EXPECT_EQ(WAVNUM(kPi, 0.0f, kG, 10.0f, 6), 0.0f);
  // This is w^2 / g for w = 1. At h = 1000, k0 h is about 102, where tanh is 1 in float, so k
  // equals k0.
  const float k0 = 1.0f / kG;
  EXPECT_EQ(WAVNUM(kPi, 1.0f, kG, 1000.0f, 6), k0);  // deep water: k0 unchanged
  const float k10 = WAVNUM(kPi, 1.0f, kG, 10.0f, 6);
  EXPECT_NEAR(k10, 0.1216f, 5e-5);
  EXPECT_NEAR(k10 * std::tanh(k10 * 10.0f), k0, 1e-7);
  EXPECT_FLOAT_EQ(WAVNUM(kPi, 1.0f, kG, 205.0f, 6), k0);
  // Shallow water: k close to w / sqrt(g h).
  const float ks = WAVNUM(kPi, 0.01f, kG, 1.0f, 6);
  EXPECT_NEAR(ks, 0.01f / std::sqrt(kG), 1e-7);
}

TEST(Wavnum, NoConvergenceGivesZeroWithAWarningAndDump) {
  testing::ScopedRuntime r;
  const float k = WAVNUM(kPi, 1.0f, kG, std::numeric_limits<float>::quiet_NaN(), 6);
  fio::flush_all();
  EXPECT_EQ(k, 0.0f);
  const std::string out = r->captured();
  EXPECT_NE(out.find("WARNING FROM ROUTINE - WAVNUM"), std::string::npos) << out;
  EXPECT_NE(out.find("IIT"), std::string::npos) << out;
  EXPECT_NE(out.find("25"), std::string::npos) << out;
  EXPECT_NE(out.find("WN2"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
