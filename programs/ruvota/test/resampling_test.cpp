// Linear resampling onto the simulation step: equal, coarser and finer steps, the capacity, the
// count's truncation, and the last input sample taken where the position reaches it.
#include "programs/ruvota/waves/resampling.h"

#include <gtest/gtest.h>

#include <vector>

namespace vork {
namespace {

TEST(ResampleLinear, TableOfSteps) {
  const struct {
    const char* what;
    std::vector<float> x;
    float dtin, dtout;
    int32_t nmax;
    int32_t nout;
    std::vector<float> y;  // all nmax values
  } cases[] = {
      {"equal steps copy", {1, 2, 3, 4}, 0.5f, 0.5f, 6, 4, {1, 2, 3, 4, 0, 0}},
      {"three times coarser: every third sample", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.5f, 1.5f, 5,
       4, {0, 3, 6, 9, 0}},
      {"finer: between samples, the last one held", {0, 2, 4, 8}, 1.0f, 0.5f, 9, 7,
       {0, 1, 2, 3, 4, 6, 8, 0, 0}},
      {"cut to the capacity", {5, 6, 7, 8, 9}, 1.0f, 1.0f, 3, 3, {5, 6, 7}},
      {"one sample", {3}, 1.0f, 0.25f, 2, 1, {3, 0}},
      {"no samples", {}, 1.0f, 1.0f, 2, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    std::vector<float> y(static_cast<std::size_t>(c.nmax), -1.0f);
    int32_t nout = -1;
    RESAMPLE_LINEAR(c.x.data(), c.dtin, static_cast<int32_t>(c.x.size()), c.dtout, c.nmax,
                    y.data(), nout);
    EXPECT_EQ(y, c.y) << c.what;
    EXPECT_EQ(nout, c.nout) << c.what;
  }
}

// 11 samples at 0.5 onto 0.1, the intervals held in single precision: the count truncates just
// below 51 and gives 50 values, each on the straight line through the samples.
TEST(ResampleLinear, CountTruncatesARatioJustBelowAWholeNumber) {
  std::vector<float> x(11);
  for (int k = 0; k < 11; ++k) x[static_cast<std::size_t>(k)] = 2.0f * static_cast<float>(k);
  std::vector<float> y(60, -1.0f);
  int32_t nout = 0;
  RESAMPLE_LINEAR(x.data(), 0.5f, 11, 0.1f, 60, y.data(), nout);
  EXPECT_EQ(nout, 50);
  // x = 2 k at t = 0.5 k: y = 4 t at t = 0.1 i.
  for (int i = 0; i < 50; ++i) EXPECT_NEAR(y[static_cast<std::size_t>(i)], 0.4f * i, 1e-5) << i;
  for (int i = 50; i < 60; ++i) EXPECT_EQ(y[static_cast<std::size_t>(i)], 0.0f);
}

}  // namespace
}  // namespace vork
