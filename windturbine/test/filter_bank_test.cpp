// The low-pass filter bank: its response to a sine against the transfer function of its
// coefficients, the time levels and the channels outside the bank.
#include "windturbine/filter_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "core/geometry.h"
#include "core/test/printed.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;

// |H(e^{i w dt})| of the bank's coefficients.
double gain(const LowPassFilterBank& f, double w, double dt) {
  const std::complex<double> z1 = std::polar(1.0, -w * dt), z2 = z1 * z1;
  return std::abs((f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2));
}

// Steady amplitude of the output for a unit sine of frequency w.
double response(double w, double dt) {
  double peak = 0;
  const int32_t steps = 20000;
  for (int32_t n = 1; n <= steps; ++n) {
    double y = 0;
    LPFILT_STEP(n * dt, 1, 3, std::sin(w * n * dt), y);
    if (n > steps / 2) peak = std::max(peak, std::fabs(y));
  }
  return peak;
}

TEST(LowPassFilterBank, SineResponseIsTheTransferFunction) {
  const double tc = 10.0, dt = 0.05, wc = 2 * kPiD / tc;
  for (double w : {wc * 0.3, wc, wc * 3.0}) {
    testing::ScopedRuntime rt;
    int32_t st = 0;
    INIT_LPFILT(kLowpassOn, 2, tc, dt, kOut, st);
    ASSERT_EQ(st, 0);
    const LowPassFilterBank& f = lowpass_filter_bank();
    EXPECT_NEAR(response(w, dt), gain(f, w, dt), 2e-3) << w;
    // Unit gain at zero frequency and 1/sqrt(2) at the cut-off (prewarped).
    EXPECT_NEAR(gain(f, 0.0, dt), 1.0, 1e-12);
    EXPECT_NEAR(gain(f, wc, dt), 1.0 / std::sqrt(2.0), 1e-9);
  }
}

TEST(LowPassFilterBank, TimeLevels) {
  testing::ScopedRuntime rt;
  int32_t st = 0;
  INIT_LPFILT(kLowpassOn, 1, 2.0, 0.1, kOut, st);
  const LowPassFilterBank& f = lowpass_filter_bank();
  double y = 0;
  // At time 0 the history is not entered.
  LPFILT_STEP(0.0, 1, 1, 3.0, y);
  EXPECT_DOUBLE_EQ(y, f.b0 * 3.0);
  LPFILT_STEP(0.1, 1, 1, 1.0, y);
  EXPECT_DOUBLE_EQ(y, f.b0);
  LPFILT_STEP(0.2, 1, 1, 2.0, y);
  const double first = y;
  EXPECT_DOUBLE_EQ(first, f.b0 * 2.0 + f.b1 * 1.0 - f.a1 * f.b0);
  // Repeated calls at one level each work on the history before that level.
  LPFILT_STEP(0.2, 1, 1, 5.0, y);
  EXPECT_DOUBLE_EQ(y, f.b0 * 5.0 + f.b1 * 1.0 - f.a1 * f.b0);
  LPFILT_STEP(0.2, 1, 1, 2.0, y);
  EXPECT_DOUBLE_EQ(y, first);
  // An earlier time returns the latest output and changes nothing.
  LPFILT_STEP(0.15, 1, 1, 100.0, y);
  EXPECT_DOUBLE_EQ(y, first);
  // The next level continues from the first call's level.
  LPFILT_STEP(0.3, 1, 1, 0.0, y);
  EXPECT_DOUBLE_EQ(y, f.b1 * 2.0 + f.b2 * 1.0 - f.a1 * first - f.a2 * f.b0);
  // A constant input converges to itself.
  for (int32_t n = 4; n < 400; ++n) LPFILT_STEP(n * 0.1, 1, 2, 7.0, y);
  EXPECT_NEAR(y, 7.0, 1e-9);
  // Channels and sets outside the bank pass their input.
  for (auto [j, k] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 0}, std::pair{1, 7}}) {
    LPFILT_STEP(5.0, j, k, 4.5, y);
    EXPECT_EQ(y, 4.5);
  }
}

TEST(LowPassFilterBank, SwitchModeAndLifeCycle) {
  testing::ScopedRuntime rt;
  int32_t st = 0;
  INIT_LPFILT(kLowpassZeroLinear, 3, 2.0, 0.1, kOut, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(lowpass_filter_option(1), kLowpassZeroLinear);
  double y = 0;
  LPFILT_STEP(1.0, 1, 1, 2.5, y);  // the switch is off
  EXPECT_EQ(y, 2.5);
  INIT_LPFILT(kLowpassOn, 3, 2.0, 0.1, kOut, st);
  EXPECT_EQ(st, -1);  // the bank exists
  LPFILT_TERM(kOut, st);
  EXPECT_EQ(st, 0);
  INIT_LPFILT(kLowpassOn, 3, 2.0, 0.1, kOut, st);
  EXPECT_EQ(st, 0);
}

}  // namespace
}  // namespace vork
