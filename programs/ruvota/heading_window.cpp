#include "programs/ruvota/heading_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry.h"

namespace vork {

void SELECT_DIRECTIONS_IN_WINDOW(int32_t n, const float* dirs, float heading, float half_width,
                                 float wave_direction, int32_t capacity, int32_t& count,
                                 float* list) {
  constexpr double kQuarter = std::numbers::pi / 2;
  constexpr double kSame = 0.05;  // rad: closer headings are one
  count = 0;
  if (n <= 0 || capacity <= 0) return;
  // The wave direction relative to the body, and the window around it.
  const double r = double{wave_direction} - heading;
  // A tabulated direction within single-precision rounding of an edge lies on the edge: it is
  // the neighbour there, so that a window as wide as the table's spacing stays symmetric.
  constexpr double kEdge = 1e-5;
  const double lo = r - half_width + kEdge, hi = r + half_width - kEdge;

  // Where the table holds the relative directions. A table over (nearly) the whole turn, as the
  // system reader closes or widens it, is periodic: each direction is taken at its turn nearest
  // the wave. A table over less than that covers its own range only, repeated every turn but
  // never across its ends: the directions are taken from the turn that holds the wave, and a
  // wave outside every turn of the table meets no tabulated direction at all.
  const double first = dirs[0], last = dirs[n - 1];
  const bool periodic = last - first >= kPeriodicSpan;
  double shift = 0;
  if (!periodic) {
    shift = std::floor((r - first + kEdge) / kTwoPiD) * kTwoPiD;
    if (r > last + shift + kEdge) return;
  }
  auto relative = [&](double d) {
    return periodic ? r + std::remainder(d - r, kTwoPiD) : d + shift;
  };

  std::vector<double> c;
  c.reserve(static_cast<std::size_t>(n) + 2);
  bool below_found = false, above_found = false;
  double below = 0, above = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double d = relative(dirs[i]);
    if (lo < d && d < hi) {
      c.push_back(d);
    } else if (d <= lo && lo - d < kQuarter) {  // the largest such
      if (!below_found || d > below) below = d;
      below_found = true;
    } else if (d >= hi && d - hi < kQuarter) {  // the smallest such
      if (!above_found || d < above) above = d;
      above_found = true;
    }
  }
  if (below_found) c.push_back(below);
  if (above_found) c.push_back(above);
  if (c.empty()) return;

  // As body headings: all on the turn around the body's heading, in the table's order reversed.
  for (double& v : c) v = wave_direction - v;
  std::sort(c.begin(), c.end());
  std::vector<double> kept;
  kept.reserve(c.size());
  for (double v : c)
    if (kept.empty() || v - kept.back() >= kSame) kept.push_back(v);
  // One turn at most: the first heading and the first + 2 pi are the same heading.
  const double end = kept.front() + kTwoPiD - 1e-5;
  for (double v : kept) {
    if (v >= end || count >= capacity) break;
    list[count++] = static_cast<float>(v);
  }
}

}  // namespace vork
