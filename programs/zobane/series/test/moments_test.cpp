// The moment record of a series does not depend on the reference the sums are taken about: for
// references at the mean, at zero and far off on either side the record equals the central
// moments computed directly about the mean (two passes, long double).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "programs/zobane/series/statistics.h"

namespace vork {
namespace {

TEST(SeriesMoments, AnyReferenceGivesTheCentralMoments) {
  // A skewed, heavy-tailed sample: a ramp with two outliers above it.
  std::vector<float> x;
  for (int32_t i = 0; i < 40; ++i) x.push_back(2.0f + 0.25f * static_cast<float>(i % 7));
  x.push_back(9.0f);
  x.push_back(14.0f);
  const auto n = static_cast<int32_t>(x.size());
  long double mean = 0;
  for (float v : x) mean += v;
  mean /= n;
  long double m2 = 0, m3 = 0, m4 = 0;
  for (float v : x) {
    const long double d = v - mean;
    m2 += d * d, m3 += d * d * d, m4 += d * d * d * d;
  }
  m2 /= n, m3 /= n, m4 /= n;
  const double skew = static_cast<double>(m3 / std::pow(m2, 1.5L));
  const double excess = static_cast<double>(m4 / (m2 * m2) - 3);
  ASSERT_GT(skew, 1.0);
  ASSERT_GT(excess, 1.0);

  for (const float ref : {static_cast<float>(mean), 0.0f, 20.0f, -7.5f, 1.0f}) {
    SCOPED_TRACE(ref);
    float rec[kStatRecordWords] = {};
    SERMOM(4, n, x.data(), rec, ref);
    EXPECT_EQ(rec[kStatCount - 1], static_cast<float>(n));
    EXPECT_NEAR(rec[kStatMean - 1], static_cast<double>(mean), 1e-5);
    EXPECT_NEAR(rec[kStatVariance - 1], static_cast<double>(m2), 1e-5 * static_cast<double>(m2));
    EXPECT_NEAR(rec[kStatSkewness - 1], skew, 1e-5 * skew);
    EXPECT_NEAR(rec[kStatExcess - 1], excess, 1e-5 * excess);
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// A skewed series (squares of a sine: all its mass near zero and a long upper tail) in three
// units: as given, times 1e-6 (a drift force of a few hundredths of a newton given in kN, a
// motion of a few microns given in m) and times 1e6. The skewness and excess are those of the
// series in any unit and its standard deviation scales with it; a constant series, small or
// large, about its own level or a far reference, has no spread at all.
TEST(SeriesMoments, MomentsDoNotDependOnTheUnit) {
  std::vector<float> base;
  for (int32_t i = 0; i < 512; ++i) {
    const double s = std::sin(0.05 * i) + 0.3 * std::sin(0.31 * i);
    base.push_back(static_cast<float>(4.0 + s * s * s * s));
  }
  float reference[kStatRecordWords] = {};
  SERMOM(4, 512, base.data(), reference, base[0]);
  ASSERT_GT(reference[kStatSkewness - 1], 1.0f);
  ASSERT_GT(reference[kStatExcess - 1], 0.5f);
  const double sd = std::sqrt(double{reference[kStatVariance - 1]});
  for (const double scale : {1e-6, 1e6, 1e-12}) {
    SCOPED_TRACE(scale);
    std::vector<float> x;
    for (float v : base) x.push_back(static_cast<float>(v * scale));
    float rec[kStatRecordWords] = {};
    SERMOM(4, 512, x.data(), rec, x[0]);
    EXPECT_NEAR(std::sqrt(double{rec[kStatVariance - 1]}) / scale, sd, 1e-5 * sd);
    EXPECT_NEAR(rec[kStatSkewness - 1], reference[kStatSkewness - 1], 1e-4);
    EXPECT_NEAR(rec[kStatExcess - 1], reference[kStatExcess - 1], 1e-4);
  }
  for (const float level : {0.0f, 3.94e-5f, 1.0f, 27008.21f, -1e9f}) {
    for (const float ref : {level, 0.0f, level + 1e4f}) {
      SCOPED_TRACE(std::to_string(level) + " about " + std::to_string(ref));
      const std::vector<float> flat(300, level);
      float rec[kStatRecordWords] = {};
      SERMOM(4, 300, flat.data(), rec, ref);
      EXPECT_NEAR(rec[kStatMean - 1], level, 1e-6 * (std::fabs(ref) + std::fabs(level)));
      EXPECT_EQ(rec[kStatVariance - 1], 0.0f);
      EXPECT_EQ(rec[kStatSkewness - 1], 0.0f);
      EXPECT_EQ(rec[kStatExcess - 1], 0.0f);
    }
  }
}

}  // namespace
}  // namespace vork
