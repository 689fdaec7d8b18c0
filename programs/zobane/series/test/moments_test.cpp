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
