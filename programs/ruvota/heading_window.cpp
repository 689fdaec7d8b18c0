#include "programs/ruvota/heading_window.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace vork {

void SELECT_DIRECTIONS_IN_WINDOW(int32_t n, const float* dirs, float heading, float half_width,
                                 float wave_direction, int32_t capacity, int32_t& count,
                                 float* list) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  constexpr double kQuarter = std::numbers::pi / 2;
  constexpr double kSame = 0.05;  // rad: closer headings are one
  count = 0;
  if (n <= 0 || capacity <= 0) return;
  double r = double{wave_direction} - heading;
  if (r < 0 && r < dirs[0]) r += kTwoPi;
  // A tabulated direction within single-precision rounding of an edge lies on the edge: it is
  // the neighbour there, so that a window as wide as the table's spacing stays symmetric.
  constexpr double kEdge = 1e-5;
  const double lo = r - half_width + kEdge, hi = r + half_width - kEdge;

  std::vector<double> c;
  c.reserve(static_cast<std::size_t>(n) + 2);
  bool below_found = false, above_found = false;
  double below = 0, above = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = dirs[i];
    if ((lo < d && d < hi) || (lo < d + kTwoPi && d + kTwoPi < hi)) c.push_back(d);
    if (d <= lo && lo - d < kQuarter) {  // increasing: the last such is the largest
      below = d;
      below_found = true;
    }
    if (!above_found && d >= hi && d - hi < kQuarter) {
      above = d;
      above_found = true;
    }
  }
  // Across 0 and 2 pi.
  if (lo < 0) {
    const double lo2 = lo + kTwoPi;
    for (int32_t i = n - 1; i >= 0; --i) {
      const double d = dirs[i];
      if (d > lo2) {
        c.push_back(d - kTwoPi);
        continue;
      }
      if (!below_found && lo2 - d < kQuarter) {
        below = d - kTwoPi;
        below_found = true;
      }
      break;
    }
  }
  if (hi > kTwoPi) {
    const double hi2 = hi - kTwoPi;
    for (int32_t i = 0; i < n; ++i) {
      const double d = dirs[i];
      if (d < hi2) {
        c.push_back(d + kTwoPi);
        continue;
      }
      if (!above_found && d - hi2 < kQuarter) {
        above = d + kTwoPi;
        above_found = true;
      }
      break;
    }
  }
  if (below_found) c.push_back(below);
  if (above_found) c.push_back(above);
  if (c.empty()) return;

  // As body headings, brought onto one turn.
  for (double& v : c) v = wave_direction - v;
  std::sort(c.begin(), c.end());
  for (std::size_t i = 1; i < c.size(); ++i)
    if (c[i] - c[i - 1] > kQuarter) c[i] -= kTwoPi;
  std::sort(c.begin(), c.end());
  std::vector<double> kept;
  kept.reserve(c.size());
  for (double v : c)
    if (kept.empty() || v - kept.back() >= kSame) kept.push_back(v);
  if (kept.size() > 1 && kept.back() - kept.front() > 1.01 * kTwoPi) kept.pop_back();
  // One turn at most: the first heading and the first + 2 pi are the same heading.
  const double end = kept.front() + kTwoPi - 1e-5;
  for (double v : kept) {
    if (v >= end || count >= capacity) break;
    list[count++] = static_cast<float>(v);
  }
}

}  // namespace vork
