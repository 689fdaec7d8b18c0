// The machine constants against the standard library's limits, and the gamma function against
// std::tgamma and the cases its algorithm treats apart (poles, tiny and large arguments).
#include "core/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/fio/fio.h"
#include "platform/process/runtime.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(SpecialFunctions, MachineConstantsAreThoseOfIeeeArithmetic) {
  using F = std::numeric_limits<float>;
  using D = std::numeric_limits<double>;
  EXPECT_EQ(R1MACH(1), F::min());
  EXPECT_EQ(R1MACH(2), F::max());
  EXPECT_EQ(R1MACH(3), std::ldexp(1.0f, -24));
  EXPECT_EQ(R1MACH(4), F::epsilon());
  EXPECT_FLOAT_EQ(R1MACH(5), std::log10(2.0f));
  EXPECT_EQ(D1MACH(1), D::min());
  EXPECT_EQ(D1MACH(2), D::max());
  EXPECT_EQ(D1MACH(3), 1.1102230246251565e-16);
  EXPECT_EQ(D1MACH(4), D::epsilon());
  EXPECT_NEAR(D1MACH(5), std::log10(2.0), 1e-15);
  const int32_t expect[16] = {5, 6, 0, 0, 32, 4, 2, D::digits == 53 ? 31 : 0, 2147483647, 2,
                              F::digits, F::min_exponent, F::max_exponent, D::digits,
                              D::min_exponent, D::max_exponent};
  for (int32_t i = 1; i <= 16; ++i) EXPECT_EQ(I1MACH(i), expect[i - 1]) << i;
  EXPECT_EQ(I1MACH(9), std::numeric_limits<int32_t>::max());
}

TEST(SpecialFunctions, AnIndexOutOfBoundsStopsTheRun) {
  struct Case {
    int which, index;
    const char* line;
  };
  for (const Case c : {Case{1, 17, "1ERROR    1 IN I1MACH - I OUT OF BOUNDS"},
                       Case{2, 6, "R1MACH(I) - I out of bounds, I =    6"},
                       Case{3, 0, " D1MACH(I) - I out of bounds"}}) {
    testing::ScopedRuntime r;
    EXPECT_THROW(
        {
          if (c.which == 1) I1MACH(c.index);
          if (c.which == 2) R1MACH(c.index);
          if (c.which == 3) D1MACH(c.index);
        },
        StopRequested);
    fio::flush_all();
    EXPECT_NE(r->captured().find(c.line), std::string::npos) << r->captured();
  }
}

TEST(SpecialFunctions, GammaAgreesWithTheStandardLibrary) {
  for (float x : {0.001f, 0.3f, 0.5f, 1.0f, 1.5f, 2.0f, 3.7f, 5.0f, 11.9f, 12.0f, 20.5f, 34.0f,
                  35.04f, -0.5f, -1.5f, -2.3f, -7.9f}) {
    const double ref = std::tgamma(static_cast<double>(x));
    // Single precision: a few units of rounding, plus the rounding of ln Gamma (up to about 90
    // at 35) that the exponential of Stirling's formula turns into a relative error.
    const double tol = 2e-6 + 2.0 * 1.2e-7 * std::fabs(std::lgamma(static_cast<double>(x)));
    EXPECT_NEAR(GAMMA_FN(x) / ref, 1.0, tol) << x;
  }
  EXPECT_EQ(GAMMA_FN(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(GAMMA_FN(0.5f), 1.7724539f);
  EXPECT_FLOAT_EQ(GAMMA_FN(5.0f), 24.0f);
  EXPECT_FLOAT_EQ(GAMMA_FN(-0.5f), -3.5449077f);
  EXPECT_FLOAT_EQ(GAMMA_FN(1e-8f), 1e8f);
}

TEST(SpecialFunctions, GammaReturnsTheLargestNumberWhereItWouldNotBeFinite) {
  const float big = std::numeric_limits<float>::max();
  for (float x : {0.0f, -1.0f, -2.0f, -40.5f, 35.05f, 1e-39f}) EXPECT_EQ(GAMMA_FN(x), big) << x;
  EXPECT_LT(GAMMA_FN(35.04f), big);
}

}  // namespace
}  // namespace vork
