// The heading window of a pregenerated wave force: the tabulated directions inside it, their
// neighbours, across 0 and 2 pi, as body headings on one turn.
#include "programs/ruvota/heading_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vork {
namespace {

constexpr float kDeg = static_cast<float>(std::numbers::pi / 180);

std::vector<float> every(float step_deg, float last_deg) {
  std::vector<float> d;
  for (float a = 0; a <= last_deg + 1e-3f; a += step_deg) d.push_back(a * kDeg);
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
  expect_headings(select(every(30, 330), 0, 45 * kDeg, w, 12),
                  {w - 60 * kDeg, w - 30 * kDeg, w, w + 30 * kDeg, w + 60 * kDeg});
}

// A window away from the ends, and a body heading that turns the relative direction.
TEST(HeadingWindow, WindowInsideTheTable) {
  // r = 100 degrees: 90 and 120 inside (70..130), 60 and 150 the neighbours.
  const float w = 100 * kDeg;
  expect_headings(select(every(30, 330), 0, 30 * kDeg, w, 12),
                  {w - 150 * kDeg, w - 120 * kDeg, w - 90 * kDeg, w - 60 * kDeg});
  // The same relative direction with the body turned by 20 degrees: the same tabulated
  // directions, the headings turned with the wave.
  const float b = 20 * kDeg;
  expect_headings(select(every(30, 330), b, 30 * kDeg, w + b, 12),
                  {w + b - 150 * kDeg, w + b - 120 * kDeg, w + b - 90 * kDeg, w + b - 60 * kDeg});
}

// A half-width equal to the table's spacing puts two tabulated directions on the window's
// edges: they are its neighbours, and the window stays symmetric about the wave (three
// headings: the body's heading and 45 degrees either side, the wave meeting the tabulated
// direction along it and its two neighbours), whatever the rounding of the single-precision
// directions.
TEST(HeadingWindow, DirectionsOnTheEdgesAreTheNeighbours) {
  for (float w_deg : {0.0f, 90.0f, 135.0f}) {
    SCOPED_TRACE(w_deg);
    expect_headings(select(every(45, 315), 0, 45 * kDeg, w_deg * kDeg, 8), {-45 * kDeg, 0, 45 * kDeg});
  }
}

TEST(HeadingWindow, CloseDirectionsGiveOneHeading) {
  expect_headings(select({1.0f, 1.04f}, 0, 0.2f, 1.02f, 4), {1.02f - 1.04f});
}

// A window wider than the whole table: every direction once, never the first heading and the
// first + 2 pi together, and never more headings than the list holds.
TEST(HeadingWindow, WholeTurnKeepsEachHeadingOnce) {
  const std::vector<float> dirs = every(30, 330);
  const std::vector<float> got = select(dirs, 0, 200 * kDeg, 0.1f, 12);
  ASSERT_EQ(got.size(), 12u);
  EXPECT_LT(got.back() - got.front(), 2 * std::numbers::pi - 1e-3);
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_NEAR(got[i] - got[i - 1], 30 * kDeg, 1e-5f);
  EXPECT_EQ(select(dirs, 0, 200 * kDeg, 0.1f, 5).size(), 5u);
}

}  // namespace
}  // namespace vork
