// Where the wave components of the per-step body sums lie in a body's tables, found once and
// reused: the cosine-series seas' frequencies in each table for the whole run, the component
// list's frequencies for the run and its directions (which follow the body's heading) once per
// call for all tables of the call, and from those the table cell of each component. A set is
// kept per table and frequency list, and made again when the values it was made for change.
// Internal to the wave body responses (wave_body_responses.cpp, wave_body_lanes.cpp).
#pragma once

#include <cstdint>
#include <vector>

namespace vork::wave_body {

// Components of a local chunk of the component-list sums.
inline constexpr int32_t kChunk = 64;

// Where sea frequency w1 + (i - 1) dw lies in a table's frequencies: interval col (from 1),
// offset t = w - f(col), width h = f(col + 1) - f(col) (0 with one table frequency) and the
// weight u = t / h of the upper column.
struct Placement {
  int32_t col = 1;
  float t = 0.0f, h = 0.0f, u = 0.0f;
};

// The placements of nw sea frequencies w1 + (i - 1) dw in the table frequencies
// tfreq(1..ntfrq), made once per run: a set is reused while the same table holds the same
// frequencies.
const std::vector<Placement>& placements(const float* tfreq, int32_t ntfrq, float w1, float dw,
                                         int32_t nw);

// Where each component of a list lies in a table's frequencies, found once per run: the
// interval of the complex sums (searched on from the previous component of a chunk, as the
// chunked sums do) and that of the real sums (searched afresh for each component).
struct ComponentFrequencies {
  const float* w = nullptr;
  const float* tfreq = nullptr;
  int32_t n = 0, ntfrq = 0;
  std::vector<float> wcopy, tcopy;  // the frequencies the intervals were found for
  std::vector<int32_t> carried, searched;
  std::vector<float> weight;  // per component: weight of the upper column of its carried interval
  int32_t cmin = 1, cmax = 1;  // the table columns the carried intervals reach
};

// The frequency intervals of components w(1..n) in tfreq(1..ntfrq) (ntfrq >= 2), reused while
// the same list holds the same frequencies and the table the same frequencies.
const ComponentFrequencies& component_frequencies(const float* w, int32_t n, const float* tfreq,
                                                  int32_t ntfrq, int32_t lpu);

// Where each component direction lies in a table's directions, per component.
struct DirectionPlacement {
  std::vector<int32_t> interval;     // the direction interval k (from 1)
  std::vector<float> offset, width;  // beta - tdir(k), tdir(k+1) - tdir(k)
  std::vector<float> weight;         // the offset over the width
};

// The direction interval, offset, width and weight of each component direction beta(1..n) in
// tdir(1..nr) (nr >= 2), shared by all tables of one call.
const DirectionPlacement& place_directions(const float* beta, int32_t n, int32_t nr,
                                           const float* tdir);

// The table cell (from 0) of each component's lower direction, as place_directions placed it
// last, in the lower column of its frequency interval (from 1) in `intervals`, for a table of
// nr directions: made at the first table of a call and kept for the others.
const int64_t* cells_of(const std::vector<int32_t>& intervals, int32_t n, int64_t nr);

}  // namespace vork::wave_body
