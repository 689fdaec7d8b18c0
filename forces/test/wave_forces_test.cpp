// Pregenerated wave channels: FOINT against a quadratic at every sub-step, INTBUF's heading
// table (wrap, exact headings, one heading, the swell offset, out of range), and the channel
// procedure's windows at the block's ends and its refusals.
#include "forces/wave_forces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forces/test/result_buffer_fixture.h"
#include "core/geometry.h"
#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;
using testing::ResultBufferFixture;

// y(t) = 3 + 2 t - 4 t**2 for component 1, and its slope; the other components scaled.
double quad(double t, int32_t c) { return c * (3 + 2 * t - 4 * t * t); }
double slope(double t, int32_t c) { return c * (2 - 8 * t); }

// The three sample rows stand for the times 0, h and 2h. `code` picks the row the sub-step starts
// from and `isub` counts from 1 on that row. Three points determine a quadratic, so value and
// slope must match up to float rounding, even where FOINT extrapolates: code 3 with isub 4 gives t
// = 1.0 + 0.375 = 1.375, past the last sample at 1.0.
TEST(Foint, ReproducesAQuadraticAndItsSlopeAtEverySubStep) {
  testing::ScopedRuntime rt;
  const double h = 0.5;
  const int32_t nsub = 4;
  float y[3][3];
  for (int32_t p = 0; p < 3; ++p)
    for (int32_t c = 0; c < 3; ++c) y[p][c] = static_cast<float>(quad(p * h, c + 1));
  for (int32_t code = 1; code <= 3; ++code) {
    for (int32_t isub = 1; isub <= nsub; ++isub) {
      float v[3], r[3];
      int32_t ierr = 0;
      FOINT(3, h, h / nsub, isub, code, y[0], y[1], y[2], v, r, kOut, ierr);
      ASSERT_EQ(ierr, 0);
      // For example, code 2 with isub 3 gives t = 0.5 + 2 x 0.125 = 0.75, where component 1 is 3 +
      // 1.5 - 2.25 = 2.25 with slope -4.
      const double t = (code - 1) * h + (isub - 1) * h / nsub;
      for (int32_t c = 0; c < 3; ++c) {
        EXPECT_FLOAT_EQ(v[c], static_cast<float>(quad(t, c + 1))) << code << " " << isub;
        EXPECT_FLOAT_EQ(r[c], static_cast<float>(slope(t, c + 1))) << code << " " << isub;
      }
    }
  }
  // Two sub-steps, middle point: y2 + (y3 - y1)/4 + (y1 - 2 y2 + y3)/8.
  const float a[1] = {1}, b[1] = {5}, e[1] = {2};
  float v[1], r[1];
  int32_t ierr = 0;
  FOINT(1, 1.0, 0.5, 2, kMiddlePoint, a, b, e, v, r, kOut, ierr);
  // 5 + 0.25 - 0.875 = 4.375: half a step past the middle point weights the central slope by 1/4
  // and the second difference by 1/8.
  EXPECT_FLOAT_EQ(v[0], 5 + 0.25f + (1 - 10 + 2) / 8.0f);
}

TEST(Foint, RefusesAnUnknownPositionWithoutWriting) {
  const float y[1] = {1};
  // The -9 marks show that the refusal returns before either output array is touched, unlike
  // INTBUF, which zeroes its result when it refuses.
  float v[1] = {-9}, r[1] = {-9};
  int32_t ierr = 0;
  const std::string out =
      printed([&] { FOINT(1, 1.0, 0.5, 2, 4, y, y, y, v, r, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOINT"), std::string::npos);
  EXPECT_NE(out.find("8000"), std::string::npos);
  EXPECT_EQ(v[0], -9);
  EXPECT_EQ(r[0], -9);
}

// Kind 12 of body 1 with headings 1..5 stored at row 2: heading k, component c = 10 k + c.
struct HeadingChannel {
  ResultBufferFixture fx{3, 1};
  explicit HeadingChannel(int32_t iresp = 12, int32_t offset = 0) {
    std::vector<int32_t> codes;
    for (int32_t k = 1; k <= 5; ++k)
      for (int32_t c = 1; c <= 6; ++c) codes.push_back(offset + 10 * k + c);
    // The codes must be requested before `at` can be used to fill them. Only row 2 gets values, so
    // the tests have to read that row.
    fx.request(iresp, 1, codes);
    for (int32_t k = 1; k <= 5; ++k)
      for (int32_t c = 1; c <= 6; ++c) fx.at(iresp, 1, offset + 10 * k + c, 2) = 100.0f * k + c;
  }
};

TEST(Intbuf, InterpolatesOverTheHeadingTableAfterBringingTheYawIntoIt) {
  testing::ScopedRuntime rt;
  HeadingChannel ch;
  const float heads[5] = {0, 90 * kRadiansPerDegree, 180 * kRadiansPerDegree, 270 * kRadiansPerDegree, 360 * kRadiansPerDegree};
  struct Case { float yaw_deg; float k; };  // k: fractional heading number of the answer
  // Whole turns are added or removed until the yaw lies in 0 to 360 degrees: -170 becomes 190,
  // 10/90 of the way from heading 3 to 4; 530 becomes 170; -450 needs two turns to reach 270,
  // exactly heading 4.
  for (const Case cs : {Case{190, 3 + 10.0f / 90}, Case{-170, 3 + 10.0f / 90}, Case{90, 2},
                        Case{45, 1.5f}, Case{530, 2 + 80.0f / 90}, Case{-450, 4}}) {
    float g[6];
    int32_t ierr = 0;
    INTBUF(cs.yaw_deg * kRadiansPerDegree, g, 5, heads, 12, 0, 1, 2, ch.fx.view(), kOut, ierr);
    ASSERT_EQ(ierr, 0) << cs.yaw_deg;
    for (int32_t c = 1; c <= 6; ++c) EXPECT_NEAR(g[c - 1], 100 * cs.k + c, 2e-3) << cs.yaw_deg;
  }
  // One heading: the yaw is not used.
  float g[6];
  int32_t ierr = 0;
  INTBUF(1234.0f, g, 1, heads, 12, 0, 1, 2, ch.fx.view(), kOut, ierr);
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(g[c - 1], 100.0f + c);
}

// The nine drift-damping coefficients, requested in reverse order: both headings around the yaw
// come whole, every component between its two tabulated values.
TEST(Intbuf, NineComponentsInAnyRequestOrder) {
  testing::ScopedRuntime rt;
  ResultBufferFixture fx{3, 1};
  std::vector<int32_t> codes;
  // The first code stored is 49 and the last 11, so a lookup that relied on ascending order would
  // mix up headings or components.
  for (int32_t k = 4; k >= 1; --k)
    for (int32_t c = 9; c >= 1; --c) codes.push_back(10 * k + c);
  fx.request(28, 1, codes);
  for (int32_t k = 1; k <= 4; ++k)
    for (int32_t c = 1; c <= 9; ++c) fx.at(28, 1, 10 * k + c, 2) = 100.0f * k + c;
  const float heads[4] = {0, 30 * kRadiansPerDegree, 60 * kRadiansPerDegree, 90 * kRadiansPerDegree};
  float g[9];
  int32_t ierr = 0;
  INTBUF(45 * kRadiansPerDegree, g, 4, heads, 28, 0, 1, 2, fx.view(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // 45 degrees is midway between heading 2 (30) and heading 3 (60), hence 100 x 2.5 + c.
  for (int32_t c = 1; c <= 9; ++c) EXPECT_NEAR(g[c - 1], 250.0f + c, 2e-3) << c;
}

TEST(Intbuf, SwellPartOfTheDriftKindsLiesAboveTheSecondPartOffset) {
  testing::ScopedRuntime rt;
  HeadingChannel ch(17, kSecondPartOffset);
  const float heads[1] = {0};
  float g[6];
  int32_t ierr = 0;
  // The argument after the kind is the swell flag; with 1, INTBUF adds the offset to the component
  // codes it looks up.
  INTBUF(0.3f, g, 1, heads, 17, 1, 1, 2, ch.fx.view(), kOut, ierr);
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(g[c - 1], 100.0f + c);
  // Without the flag the wind-sea numbers are read, which this channel does not hold.
  INTBUF(0.3f, g, 1, heads, 17, 0, 1, 2, ch.fx.view(), kOut, ierr);
  // Codes missing from the buffer read as zero.
  for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(g[c - 1], 0.0f);
  EXPECT_EQ(channel_components(28), 9);
  EXPECT_EQ(channel_components(12), 6);
}

TEST(Intbuf, RefusesAYawOutsideItsTableAndADegeneratePair) {
  HeadingChannel ch;
  const float narrow[3] = {10 * kRadiansPerDegree, 40 * kRadiansPerDegree, 80 * kRadiansPerDegree};
  const float degenerate[3] = {0, 0.0005f, 1.0f};
  struct Case { const float* heads; int32_t n; float yaw; const char* label; };
  // No whole turn brings 100 degrees between 10 and 80; 0.0002 falls between two headings only
  // 0.0005 rad apart, too close to divide by; the last case has no headings at all. Each has its
  // own label in the message.
  for (const Case cs : {Case{narrow, 3, 100 * kRadiansPerDegree, "1000"}, Case{degenerate, 3, 0.0002f, "1100"},
                        Case{narrow, 0, 0.5f, "5000"}}) {
    // The nines prove that a refusal clears the result to zero.
    float g[6] = {9, 9, 9, 9, 9, 9};
    int32_t ierr = 0;
    const std::string out = printed(
        [&] { INTBUF(cs.yaw, g, cs.n, cs.heads, 12, 0, 1, 2, ch.fx.view(), kOut, ierr); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("INTBUF"), std::string::npos);
    EXPECT_NE(out.find(cs.label), std::string::npos) << out;
    for (float x : g) EXPECT_EQ(x, 0.0f);
    // Selects the out-of-range case alone, label 1000, whose message also lists the heading table
    // in degrees.
    if (cs.n == 3 && cs.label[1] == '0') {
      EXPECT_NE(out.find("heading"), std::string::npos);
      EXPECT_NE(out.find(" Dir    3   80.00"), std::string::npos) << out;
      EXPECT_NE(out.find("PSI"), std::string::npos);
    }
  }
}

TEST(WaveChannel, TakesTheStoredPointAtTheFirstSubStepAndAQuadraticWindowLater) {
  testing::ScopedRuntime rt;
  const int32_t rows = 5;
  const double dt = 0.5, dtsub = 0.25;
  ResultBufferFixture fx(rows, 1);
  fx.request(12, 1, {1, 2, 3, 4, 5, 6});
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= 6; ++c) fx.at(12, 1, c, r) = static_cast<float>(quad((r - 1) * dt, c));
  ChannelSource src;
  src.iresp = 12;
  // With `direct` set the channel is stored under the plain codes 1 to 6, with no heading number
  // in them, and the yaw passed below is 0.
  src.direct = 1;
  for (int32_t it = 1; it <= rows; ++it) {
    for (int32_t isub = 1; isub <= 2; ++isub) {
      float v[6];
      int32_t ierr = 0;
      wave_channel_value(src, 0.0f, 1, it, isub, dt, dtsub, fx.view(), v, kOut, ierr);
      ASSERT_EQ(ierr, 0);
      // At the last row, it = 5 and isub = 2 give t = 2.25, past the final sample at 2.0, so the
      // window has to stay inside the block and extrapolate. Every three-row window reproduces
      // this one quadratic, so the check is that window and position agree, not which window was
      // chosen.
      const double t = (it - 1) * dt + (isub - 1) * dtsub;
      for (int32_t c = 1; c <= 6; ++c) EXPECT_FLOAT_EQ(v[c - 1], static_cast<float>(quad(t, c)));
    }
  }
}

TEST(WaveChannel, RefusesSubStepsInABlockOfFewerThanThreeRows) {
  ResultBufferFixture fx(2, 1);
  fx.request(12, 1, {1, 2, 3, 4, 5, 6});
  ChannelSource src;
  src.iresp = 12;
  src.direct = 1;
  struct Case { int32_t it, isub; };
  // A later sub-step needs three rows for its quadratic and the block has two; steps 3 and 0 lie
  // outside the block even at the first sub-step.
  for (const Case cs : {Case{1, 2}, Case{3, 1}, Case{0, 1}}) {
    float v[6];
    int32_t ierr = 0;
    const std::string out = printed(
        [&] { wave_channel_value(src, 0.0f, 1, cs.it, cs.isub, 1.0, 0.5, fx.view(), v, kOut,
                                 ierr); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("ROWS =       2"), std::string::npos) << out;
  }
  float v[6];
  int32_t ierr = 0;
  // Step 2 at its first sub-step is a stored row, needing no window, so two rows are enough.
  wave_channel_value(src, 0.0f, 1, 2, 1, 1.0, 0.5, fx.view(), v, kOut, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace vork
