// The heading window of a pregenerated wave force: the tabulated directions inside it, their
// neighbours, across 0 and 2 pi, as body headings on one turn.
#include "programs/ruvota/heading_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry.h"

namespace vork {
namespace {

std::vector<float> every(float step_deg, float last_deg) {
  std::vector<float> d;
  for (float a = 0; a <= last_deg + 1e-3f; a += step_deg) d.push_back(a * kRadiansPerDegree);
  return d;
}

std::vector<float> select(const std::vector<float>& dirs, float heading, float half_width,
                          float w, int32_t capacity) {
  std::vector<float> list(static_cast<std::size_t>(capacity) + 4, -1);
  int32_t count = -1;
  SELECT_DIRECTIONS_IN_WINDOW(static_cast<int32_t>(dirs.size()), dirs.data(), heading, half_width,
                              w, capacity, count, list.data());
  list.resize(static_cast<std::size_t>(std::max(count, 0)));
  return list;
}

void expect_headings(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
}

// Directions every 30 degrees, body heading 0, w = 0.1 rad, half-width 45 degrees: 0 and 30
// degrees inside, 330 across 2 pi, 300 and 60 the neighbours.
TEST(HeadingWindow, WindowNearZero) {
  const float w = 0.1f;
  expect_headings(select(every(30, 330), 0, 45 * kRadiansPerDegree, w, 12),
                  {w - 60 * kRadiansPerDegree, w - 30 * kRadiansPerDegree, w,
                   w + 30 * kRadiansPerDegree, w + 60 * kRadiansPerDegree});
}

// A window away from the ends, and a body heading that turns the relative direction.
TEST(HeadingWindow, WindowInsideTheTable) {
  // r = 100 degrees: 90 and 120 inside (70..130), 60 and 150 the neighbours.
  const float w = 100 * kRadiansPerDegree;
  expect_headings(select(every(30, 330), 0, 30 * kRadiansPerDegree, w, 12),
                  {w - 150 * kRadiansPerDegree, w - 120 * kRadiansPerDegree,
                   w - 90 * kRadiansPerDegree, w - 60 * kRadiansPerDegree});
  // The same relative direction with the body turned by 20 degrees: the same tabulated
  // directions, the headings turned with the wave.
  const float b = 20 * kRadiansPerDegree;
  expect_headings(select(every(30, 330), b, 30 * kRadiansPerDegree, w + b, 12),
                  {w + b - 150 * kRadiansPerDegree, w + b - 120 * kRadiansPerDegree,
                   w + b - 90 * kRadiansPerDegree, w + b - 60 * kRadiansPerDegree});
}

// A half-width equal to the table's spacing puts two tabulated directions on the window's
// edges: they are its neighbours, and the window stays symmetric about the wave (three
// headings: the body's heading and 45 degrees either side, the wave meeting the tabulated
// direction along it and its two neighbours), whatever the rounding of the single-precision
// directions.
TEST(HeadingWindow, DirectionsOnTheEdgesAreTheNeighbours) {
  for (float w_deg : {0.0f, 90.0f, 135.0f}) {
    SCOPED_TRACE(w_deg);
    expect_headings(select(every(45, 315), 0, 45 * kRadiansPerDegree, w_deg * kRadiansPerDegree, 8),
                    {-45 * kRadiansPerDegree, 0, 45 * kRadiansPerDegree});
  }
}

// Every wave direction of the circle on tables of the two layouts the system file holds (0 to
// 315 degrees, and -180 to 180 degrees with both ends), the body a hair either side of 0 or
// turned: the window of 45 degrees is the heading along the wave and its two neighbours, which
// bracket every yaw within 45 degrees of the body's heading (a list may hold one neighbour more
// where a tabulated direction falls a rounding inside an edge).
TEST(HeadingWindow, EveryWaveDirectionBracketsTheBodyHeading) {
  std::vector<float> from_minus_pi;
  for (int i = 0; i <= 8; ++i) from_minus_pi.push_back((-180 + 45 * i) * kRadiansPerDegree);
  for (const auto& dirs : {every(45, 315), from_minus_pi}) {
    for (float b :
         {0.0f, 1e-5f, -1e-5f, -2e-4f, 10 * kRadiansPerDegree, -370 * kRadiansPerDegree}) {
      for (float w_deg : {0.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, 315.f, -180.f, -90.f}) {
        SCOPED_TRACE(testing::Message()
                     << dirs.front() / kRadiansPerDegree << " b " << b << " w " << w_deg);
        const float w = w_deg * kRadiansPerDegree;
        const std::vector<float> got = select(dirs, b, 45 * kRadiansPerDegree, w, 9);
        ASSERT_GE(got.size(), 3u);
        ASSERT_LE(got.size(), 4u);
        EXPECT_LE(got.front(), b - 45 * kRadiansPerDegree + 1e-5f);
        EXPECT_GE(got.back(), b + 45 * kRadiansPerDegree - 1e-5f);
        EXPECT_GE(got.front(), b - 90 * kRadiansPerDegree - 1e-4f);
        EXPECT_LE(got.back(), b + 90 * kRadiansPerDegree + 1e-4f);
        // Each heading meets the wave at a tabulated direction, 45 degrees from the next.
        for (std::size_t i = 0; i < got.size(); ++i) {
          const double rel =
              std::remainder(double{w} - got[i], 2 * std::numbers::pi) / kRadiansPerDegree;
          EXPECT_NEAR(rel / 45, std::round(rel / 45), 1e-4) << got[i] / kRadiansPerDegree;
          if (i > 0) {
            EXPECT_NEAR(got[i] - got[i - 1], 45 * kRadiansPerDegree, 1e-4f);
          }
        }
      }
    }
  }
}

// A table of half the turn without symmetry (0 to 180 degrees) covers only its range: the
// headings never join its two ends across the other half, and a wave from that other half meets
// no tabulated direction.
TEST(HeadingWindow, HalfTableIsNotBridgedAcrossItsEnds) {
  const std::vector<float> half = every(45, 180);
  // The wave along the table's end at 0: only the side the table covers, 0 and -45 degrees.
  expect_headings(select(half, 0, 45 * kRadiansPerDegree, 0, 9), {-45 * kRadiansPerDegree, 0});
  // The same wave a turn further on: the same headings.
  expect_headings(select(half, 0, 45 * kRadiansPerDegree, 2 * std::numbers::pi, 9),
                  {-45 * kRadiansPerDegree, 0});
  // The wave at 90 degrees inside: its neighbours either side.
  expect_headings(select(half, 0, 45 * kRadiansPerDegree, 90 * kRadiansPerDegree, 9),
                  {-45 * kRadiansPerDegree, 0, 45 * kRadiansPerDegree});
  // A wide window that reaches past the end at 180 degrees stops there.
  expect_headings(select(half, 0, 120 * kRadiansPerDegree, 160 * kRadiansPerDegree, 9),
                  {-20 * kRadiansPerDegree, 25 * kRadiansPerDegree, 70 * kRadiansPerDegree,
                   115 * kRadiansPerDegree, 160 * kRadiansPerDegree});
  // From 270 degrees the wave meets the body at a direction the table does not hold, however
  // wide the window.
  EXPECT_TRUE(select(half, 0, 45 * kRadiansPerDegree, 270 * kRadiansPerDegree, 9).empty());
  EXPECT_TRUE(select(half, 0, 120 * kRadiansPerDegree, 270 * kRadiansPerDegree, 9).empty());
}

TEST(HeadingWindow, CloseDirectionsGiveOneHeading) {
  expect_headings(select({1.0f, 1.04f}, 0, 0.2f, 1.02f, 4), {1.02f - 1.04f});
}

// A window wider than the whole table: every direction once, never the first heading and the
// first + 2 pi together, and never more headings than the list holds.
TEST(HeadingWindow, WholeTurnKeepsEachHeadingOnce) {
  const std::vector<float> dirs = every(30, 330);
  const std::vector<float> got = select(dirs, 0, 200 * kRadiansPerDegree, 0.1f, 12);
  ASSERT_EQ(got.size(), 12u);
  EXPECT_LT(got.back() - got.front(), 2 * std::numbers::pi - 1e-3);
  for (std::size_t i = 1; i < got.size(); ++i)
    EXPECT_NEAR(got[i] - got[i - 1], 30 * kRadiansPerDegree, 1e-5f);
  EXPECT_EQ(select(dirs, 0, 200 * kRadiansPerDegree, 0.1f, 5).size(), 5u);
}

}  // namespace
}  // namespace vork
