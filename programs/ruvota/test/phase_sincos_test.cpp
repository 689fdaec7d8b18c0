// The batched sine and cosine of the per-step wave sums against the C library, over the phases
// a run meets: the shift of a component to a body (a wave number times a distance, some ten
// radians) and the advance to the evaluation time (a frequency times up to some hours, some
// ten thousand radians), including the multiples of pi/2 where the quadrant changes.
#include "programs/ruvota/waves/phase_sincos.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace vork {
namespace {

TEST(PhaseSincos, AgreesWithTheLibraryOverTheRangeOfWavePhases) {
  std::mt19937_64 gen(7);
  const struct {
    double from, to;
  } ranges[] = {{-1e-3, 1e-3}, {-10.0, 10.0}, {-400.0, 400.0}, {2e4, 4e4}, {-1e5, 1e5}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(r.to);
    std::uniform_real_distribution<double> u(r.from, r.to);
    // Odd counts leave a remainder past the vector lanes.
    std::vector<double> x(4001), s(x.size()), c(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      x[i] = u(gen);
      // Every third phase lies within a few units of the last place of a multiple of pi/2.
      if (i % 3 == 0) x[i] = std::nextafter(std::round(x[i] / M_PI_2) * M_PI_2, double(i % 2));
    }
    phase_sincos(x.data(), s.data(), c.data(), static_cast<int32_t>(x.size()));
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
      worst = std::max({worst, std::fabs(s[i] - std::sin(x[i])), std::fabs(c[i] - std::cos(x[i]))});
      // sin^2 + cos^2 = 1 independently of the library.
      ASSERT_NEAR(s[i] * s[i] + c[i] * c[i], 1.0, 1e-15) << x[i];
    }
    EXPECT_LT(worst, 4e-16);
  }
}

// However many phases a call takes (whole blocks of four or two where the processor has the
// lanes, and what is left over), each gets the bits of the kernel taken for it alone.
TEST(PhaseSincos, EveryLaneGivesTheBitsOfTheKernelAlone) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> u(-kFastPhaseLimit, kFastPhaseLimit);
  for (const int32_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 257}) {
    SCOPED_TRACE(n);
    std::vector<double> x(n), s(n), c(n);
    for (double& v : x) v = u(gen) * std::pow(10.0, -static_cast<double>(gen() % 6));
    phase_sincos(x.data(), s.data(), c.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      double s1 = 0.0, c1 = 0.0;
      sincos_kernel<double, uint64_t>(x[i], s1, c1);
      EXPECT_EQ(std::bit_cast<uint64_t>(s[i]), std::bit_cast<uint64_t>(s1)) << x[i];
      EXPECT_EQ(std::bit_cast<uint64_t>(c[i]), std::bit_cast<uint64_t>(c1)) << x[i];
    }
  }
}

TEST(PhaseSincos, ExactQuadrantsAndWhatItHandsToTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x = {0.0,  M_PI_2,          M_PI, -M_PI_2, 3 * M_PI_2, -M_PI,
                           1e6,  -3.5e7,          inf,  -inf,    nan,        kFastPhaseLimit,
                           std::nextafter(kFastPhaseLimit, inf)};
  std::vector<double> s(x.size()), c(x.size());
  phase_sincos(x.data(), s.data(), c.data(), static_cast<int32_t>(x.size()));
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(c[0], 1.0);
  const double quadrant[5][2] = {{1, 0}, {0, -1}, {-1, 0}, {-1, 0}, {0, -1}};
  for (int q = 0; q < 5; ++q) {
    EXPECT_NEAR(s[1 + q], quadrant[q][0], 1e-15) << x[1 + q];
    EXPECT_NEAR(c[1 + q], quadrant[q][1], 1e-15) << x[1 + q];
  }
  // Beyond the limit the values are the library's own; the non-finite give NaN.
  for (size_t i = 6; i < x.size(); ++i) {
    if (!std::isfinite(x[i])) {
      EXPECT_TRUE(std::isnan(s[i]) && std::isnan(c[i])) << x[i];
    } else if (std::fabs(x[i]) > kFastPhaseLimit) {
      EXPECT_EQ(s[i], std::sin(x[i])) << x[i];
      EXPECT_EQ(c[i], std::cos(x[i])) << x[i];
    } else {
      EXPECT_NEAR(s[i], std::sin(x[i]), 4e-16) << x[i];
      EXPECT_NEAR(c[i], std::cos(x[i]), 4e-16) << x[i];
    }
  }
}

}  // namespace
}  // namespace vork
