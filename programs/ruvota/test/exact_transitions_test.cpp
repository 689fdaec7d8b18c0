// The discrete transitions of the run against the matrix exponential of their continuous
// models: the state-space wind model (and the spectrum codes it cannot fit) and the sections of
// the DP filters.
#include "programs/ruvota/waves/state_space_wind.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/testing/testing.h"
#include "programs/ruvota/integration_preparation.h"
#include "programs/ruvota/test/matrix_exponential.h"

namespace vork {
namespace {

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
      const testing::SmallMatrix e = testing::exponential(a, n, dt);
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

// A DP filter section is the exact step of x'' + 2 zeta w x' + w^2 x = 0; at w = 0 it is the
// limit, a free mass: q = p = 1 and r = DT.
TEST(DpFilterSection, IsTheExactStepOfTheDampedOscillator) {
  for (float w : {0.05f, 0.3f, 1.2f})
    for (float dt : {0.1f, 0.5f, 2.0f}) {
      SCOPED_TRACE(::testing::Message() << "w " << w << " dt " << dt);
      const double a[4] = {0, -double{w} * w, 1, -2 * double{kDpFilterDamping} * w};
      const testing::SmallMatrix e = testing::exponential(a, 2, dt);
      const DpFilterSection s = dp_filter_section(w, dt);
      EXPECT_NEAR(s.q, e[0], 1e-5);
      EXPECT_NEAR(s.r, e[2], 1e-5 * dt);
      EXPECT_NEAR(s.p, e[3], 1e-5);
    }
  const DpFilterSection s = dp_filter_section(0.0f, 0.5f);
  EXPECT_EQ(s.p, 1.0f);
  EXPECT_EQ(s.q, 1.0f);
  EXPECT_EQ(s.r, 0.5f);
}

}  // namespace
}  // namespace vork
