// The resampling of the retardation kernels onto the time step: the lengths, the values at the
// input nodes, a smooth kernel between them, and the first value that makes the sum zero.
#include "programs/ruvota/integration_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(KernelResampling, LengthsOnTheTimeStep) {
  struct Case {
    int32_t n;
    float dt_in, dt;
    int32_t m;
  };
  for (const Case& c : {Case{11, 0.5f, 0.5f, 11}, Case{11, 0.5f, 1.0f, 6}, Case{10, 0.5f, 1.0f, 5},
                        Case{1, 0.5f, 0.25f, 1}, Case{21, 0.1f, 0.3f, 7}})
    EXPECT_EQ(resampled_length(c.n, c.dt_in, c.dt), c.m) << c.n << " " << c.dt_in << " " << c.dt;
}

// A kernel resampled at its own interval or at twice it keeps its values at the nodes; at an
// interval in between it follows a smooth kernel closely; in every case the first value is minus
// the sum of the others, and the input is left as it was.
TEST(KernelResampling, NodesSmoothKernelsAndTheFirstValue) {
  testing::ScopedRuntime rt;
  const float dt_in = 0.25f;
  const int32_t n = 161;
  const auto kernel = [](double t) { return std::exp(-0.3 * t) * std::cos(1.1 * t); };
  for (float dt : {0.25f, 0.5f, 0.375f}) {
    SCOPED_TRACE(dt);
    std::vector<float> y(n);
    for (int32_t j = 0; j < n; ++j) y[j] = static_cast<float>(kernel(j * dt_in));
    const std::vector<float> input = y;
    const int32_t m = resampled_length(n, dt_in, dt);
    std::vector<float> out(m), grid_in(n), grid_out(m), work1(2 * n), work2(2 * m);
    ASSERT_EQ(resample_kernel(y.data(), n, dt_in, dt, m, out.data(), grid_in.data(),
                              grid_out.data(), work1.data(), work2.data(), 6),
              0);
    EXPECT_EQ(y, input);
    const double ratio = dt / dt_in;
    for (int32_t j = 1; j < m; ++j) {
      const double at = j * ratio;
      if (at == std::floor(at)) {
        EXPECT_NEAR(out[j], input[static_cast<size_t>(at)], 1e-6) << j;
      } else if (at > 10) {  // the doubled first value bends the spline near the origin
        EXPECT_NEAR(out[j], kernel(j * dt), 2e-4) << j;
      }
    }
    EXPECT_NEAR(out[0], -std::accumulate(out.begin() + 1, out.end(), 0.0), 1e-6);
  }
  // A kernel of one value stores one value, 0.
  float one = 3.0f, out = 1.0f, g1 = 0, g2 = 0, w1[2], w2[2];
  EXPECT_EQ(resample_kernel(&one, 1, dt_in, 0.5f, 1, &out, &g1, &g2, w1, w2, 6), 0);
  EXPECT_EQ(out, 0.0f);
}

}  // namespace
}  // namespace vork
