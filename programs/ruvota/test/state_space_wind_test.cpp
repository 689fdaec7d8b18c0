// The state-space wind model's discrete transition against the matrix exponential of its
// continuous model, and the spectrum codes it cannot fit.
#include "programs/ruvota/state_space_wind.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/testing/testing.h"

namespace vork {
namespace {

using Matrix = std::array<double, 9>;  // n x n by columns, n <= 3

Matrix multiply(const Matrix& x, const Matrix& y, int n) {
  Matrix z{};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) z[i + n * j] += x[i + n * k] * y[k + n * j];
  return z;
}

// exp(A t) by scaling and squaring of a Taylor series, in double precision.
Matrix exponential(const float* a, int n, double t) {
  int squarings = 0;
  double norm = 0;
  for (int i = 0; i < n * n; ++i) norm = std::max(norm, std::abs(a[i] * t));
  while (norm * n > 0.1) norm /= 2, ++squarings;
  const double h = t / std::pow(2.0, squarings);
  Matrix sum{}, term{};
  for (int i = 0; i < n; ++i) sum[i + n * i] = term[i + n * i] = 1;
  Matrix ah{};
  for (int i = 0; i < n * n; ++i) ah[i] = a[i] * h;
  for (int k = 1; k <= 20; ++k) {
    term = multiply(term, ah, n);
    for (int i = 0; i < n * n; ++i) term[i] /= k;
    for (int i = 0; i < n * n; ++i) sum[i] += term[i];
  }
  for (int s = 0; s < squarings; ++s) sum = multiply(sum, sum, n);
  return sum;
}

TEST(StateSpaceWind, TransitionIsTheExactExponentialOfTheModel) {
  testing::ScopedRuntime rt;
  const float uz = 14.0f, u10 = 12.0f, length = 1200.0f, kappa = 0.0026f;
  for (int32_t code : {kDavenport, kHarris, kNpd}) {
    for (float dt : {0.1f, 0.5f, 2.0f}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " dt " << dt);
      const int32_t n = wind_model_order(code);
      ASSERT_EQ(n, code == kNpd ? 3 : 2);
      float a[9], b[3];
      ASSERT_TRUE(wind_model_matrices(code, n, uz, u10, length, kappa, a, b));
      float phi[9], gamma[3];
      int32_t ierr = 0;
      INITIALIZE_WIND(code, n, uz, u10, length, kappa, dt, phi, gamma, 6, ierr);
      ASSERT_EQ(ierr, 0);
      const Matrix e = exponential(a, n, dt);
      for (int i = 0; i < n * n; ++i) EXPECT_NEAR(phi[i], e[i], 2e-5 * (1 + std::abs(e[i]))) << i;
      // The noise enters over the step by the trapezoidal rule: (b + Phi b) sqrt(pi dt) / 2.
      for (int i = 0; i < n; ++i) {
        double eb = 0;
        for (int k = 0; k < n; ++k) eb += e[i + n * k] * b[k];
        const double expected = 0.5 * std::sqrt(M_PI * dt) * (b[i] + eb);
        EXPECT_NEAR(gamma[i], expected, 2e-5 * (1 + std::abs(expected))) << i;
      }
    }
  }
  EXPECT_EQ(wind_model_order(3), 0);
  float phi[9], gamma[3];
  int32_t ierr = 0;
  INITIALIZE_WIND(3, 2, uz, u10, length, kappa, 0.5f, phi, gamma, 6, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace vork
