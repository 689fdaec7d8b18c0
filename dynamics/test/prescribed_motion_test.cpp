// The kept motion of a body moved as given against a harmonic motion: at the rows, away from the
// ends, the velocity and acceleration are the fourth-order centred differences, within
// (w DT)^4 / 30 and (w DT)^4 / 90 of the exact ones; within two rows of either end the stencil is
// the first or last five rows; a body without rows is none.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dynamics/prescribed_motion.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr double kPi = 3.14159265358979;

TEST(PrescribedMotion, HarmonicRowsGiveTheFourthOrderDifferences) {
  testing::ScopedRuntime rt;
  struct Case {
    double dt, period;
  };
  for (const Case& c : {Case{0.5, 8.0}, Case{0.25, 8.0}, Case{0.5, 6.0}}) {
    SCOPED_TRACE(c.dt);
    const double w = 2 * kPi / c.period, a = 1.5, x = w * c.dt;
    constexpr int32_t kRows = 200;
    // Heave a sin(w t) in double precision, held in singles: the bound leaves room for their
    // rounding.
    std::vector<float> columns(6 * kRows, 0.0f);
    for (int32_t i = 0; i < kRows; ++i) columns[2 * kRows + i] = static_cast<float>(a * std::sin(w * i * c.dt));
    reset_prescribed_motions(1, c.dt);
    keep_prescribed_motion(1, columns.data(), kRows, kRows);
    const double dv = std::pow(x, 4) / 30, da = std::pow(x, 4) / 90;
    for (int32_t i = 2; i + 2 < kRows; ++i) {
      const double t = i * c.dt;
      double p[6], v[6], acc[6];
      ASSERT_TRUE(prescribed_motion_at(1, t, p, v, acc));
      EXPECT_NEAR(p[2], a * std::sin(w * t), 1e-6) << i;
      EXPECT_NEAR(v[2], a * w * std::cos(w * t), (dv * 1.01 + 1e-6) * a * w) << i;
      EXPECT_NEAR(acc[2], -a * w * w * std::sin(w * t), (da * 1.01 + 1e-5) * a * w * w) << i;
      EXPECT_EQ(v[0], 0.0);
    }
    // The bound is reached: the differences are not exact.
    double p[6], v[6], acc[6];
    ASSERT_TRUE(prescribed_motion_at(1, 0.5 * kRows * c.dt, p, v, acc));
    EXPECT_GT(std::fabs(v[2] - a * w * std::cos(w * 0.5 * kRows * c.dt)), 0.0);
  }
  // The first row: the five first rows, off centre; the velocity still within (w DT)^4 / 5.
  {
    const double dt = 0.5, w = 2 * kPi / 8.0;
    std::vector<float> columns(6 * 5, 0.0f);
    for (int32_t i = 0; i < 5; ++i) columns[2 * 5 + i] = static_cast<float>(std::sin(w * i * dt));
    reset_prescribed_motions(1, dt);
    keep_prescribed_motion(1, columns.data(), 5, 5);
    double p[6], v[6], acc[6];
    ASSERT_TRUE(prescribed_motion_at(1, 0.0, p, v, acc));
    EXPECT_NEAR(v[2], w, std::pow(w * dt, 4) / 5 * w * 1.05);
  }
  // Nothing kept for the body: none.
  reset_prescribed_motions(2, 0.5);
  double p[6], v[6], acc[6];
  EXPECT_FALSE(prescribed_motion_at(1, 0.0, p, v, acc));
  EXPECT_FALSE(prescribed_motion_at(3, 0.0, p, v, acc));
}

}  // namespace
}  // namespace vork
