// Where the components of a list lie in a body's direction table: the interval, offset, width
// and weight of each direction and the table cell made from them, whatever the count of
// components (whole blocks of lanes and the tails after them) and the spacing of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "programs/ruvota/waves/wave_body_placement.h"

namespace vork::wave_body {
namespace {

uint32_t bits(float x) {
  uint32_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// The interval (from 1) of b in a rising table by a plain scan: the count of entries not above
// it (a NaN counting all of them), kept to 1 .. nr - 1.
int32_t scanned(const std::vector<float>& t, float b) {
  int32_t count = 0;
  for (float x : t) count += !(b < x);
  return std::min(std::max(count, 1), static_cast<int32_t>(t.size()) - 1);
}

// Every table direction, the floats next to it on either side, the midpoints, directions
// beyond either end, the infinities and a NaN.
std::vector<float> probes(const std::vector<float>& t) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<float> b = {t.front() - 1.0f, t.back() + 1.0f, -inf, inf,
                          std::numeric_limits<float>::quiet_NaN(), -0.0f};
  for (size_t k = 0; k < t.size(); ++k) {
    b.push_back(t[k]);
    b.push_back(std::nextafter(t[k], -inf));
    b.push_back(std::nextafter(t[k], inf));
    if (k + 1 < t.size()) b.push_back(0.5f * (t[k] + t[k + 1]));
  }
  return b;
}

TEST(DirectionPlacement, EachDirectionTakesTheCellOfAPlainScanOfItsTable) {
  std::vector<std::vector<float>> tables;
  std::vector<float> even, turn, uneven = {0.0f, 0.2f, 0.3f, 0.3f, 1.0f, 2.0f, 3.5f, 6.2831855f},
                                 fine;
  for (int i = 0; i <= 36; ++i) even.push_back(static_cast<float>(i) * 0.17453293f);
  for (int i = 0; i <= 24; ++i) turn.push_back(-3.1415927f + static_cast<float>(i) * 0.2617994f);
  for (int i = 0; i < 90; ++i) fine.push_back(static_cast<float>(i) * 0.0698132f);  // many rows
  tables = {even, turn, uneven, fine, {0.0f, 1.0f}};
  for (const std::vector<float>& t : tables) {
    SCOPED_TRACE(t.size());
    const std::vector<float> beta = probes(t);
    const int32_t nr = static_cast<int32_t>(t.size());
    // All of them, and counts that leave tails of every length after whole blocks.
    for (const int32_t n : {static_cast<int32_t>(beta.size()), 1, 5, 8, 13, 20}) {
      const DirectionPlacement& d = place_directions(beta.data(), n, nr, t.data());
      std::vector<int32_t> columns;
      for (int32_t i = 0; i < n; ++i) columns.push_back(1 + i % 3);
      const int64_t* cells = cells_of(columns, n, nr);
      for (int32_t i = 0; i < n; ++i) {
        SCOPED_TRACE(beta[i]);
        const int32_t k = scanned(t, beta[i]);
        ASSERT_EQ(d.interval[i], k);
        const float offset = beta[i] - t[k - 1], width = t[k] - t[k - 1];
        EXPECT_EQ(bits(d.offset[i]), bits(offset));
        EXPECT_EQ(bits(d.width[i]), bits(width));
        EXPECT_EQ(bits(d.weight[i]), bits(offset / width));
        EXPECT_EQ(cells[i], int64_t{nr} * (columns[i] - 1) + (k - 1));
      }
    }
  }
}

}  // namespace
}  // namespace vork::wave_body
