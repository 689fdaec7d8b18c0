// The present shape of a positioning line from its stored profiles.
#include "lines/line_profile.h"

#include <cmath>

#include "frame/system_records.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

namespace {

// The two points and their weights along one table axis of n values: below the first point
// the first alone, beyond the last the last alone.
struct AxisWeights {
  int32_t lo = 1, hi = 1;
  float w = 0.0f;  // weight of hi
};
AxisWeights axis_weights(const float* t, int32_t n, float v) {
  AxisWeights a;
  // A one-value axis keeps the defaults, point 1 with full weight, and its table is never read.
  if (n <= 1) return a;
  int32_t j = 0;
  LOCATE_IN_TABLE(t, n, v, j);
  if (j < 1) return a;
  // The search gives j = n from the last value on, so this exit also keeps t[j] below from reading
  // past the table.
  if (j >= n) {
    a.lo = a.hi = n;
    return a;
  }
  a.lo = j;
  a.hi = j + 1;
  // With neighbours 100 and 200, v = 125 gives 0.25: a quarter of the upper point, three quarters
  // of the lower.
  a.w = (v - t[j - 1]) / (t[j] - t[j - 1]);
  return a;
}

}  // namespace

void CATENARY_SHAPE_POINTS(const float* fairlead, const float* anchor, int32_t npth,
                           int32_t nptv, const float* hor, const float* ver, int32_t nn,
                           const float* profile, float* xs, float* zs, float* ts, float& cs,
                           float& sn) {
  const float dx = fairlead[0] - anchor[0], dy = fairlead[1] - anchor[1];
  const float dz = fairlead[2] - anchor[2];
  const float h2 = dx * dx + dy * dy;
  float h = 0.0f;
  cs = 1.0f, sn = 0.0f;
  // A fairlead straight above its anchor has no horizontal direction; +x stands in and the
  // division by zero is avoided.
  if (h2 > 0.0f) {
    h = std::sqrt(h2);
    cs = dx / h, sn = dy / h;
  }
  const AxisWeights a = axis_weights(hor, npth, h);
  const AxisWeights v = nptv > 1 ? axis_weights(ver, nptv, dz) : AxisWeights{};
  const int64_t block = 4 * int64_t{nn};
  // Blocks are stored with the horizontal index running fastest, both indices counted from 1.
  auto at = [&](int32_t i, int32_t j) { return profile + (int64_t{j - 1} * npth + (i - 1)) * block; };
  const float* p[4] = {at(a.lo, v.lo), at(a.hi, v.lo), at(a.lo, v.hi), at(a.hi, v.hi)};
  // The four weights sum to 1: a.w = 0.25 and v.w = 0.5 give 0.375, 0.125, 0.375, 0.125.
  const float w[4] = {(1 - a.w) * (1 - v.w), a.w * (1 - v.w), (1 - a.w) * v.w, a.w * v.w};
  for (int32_t k = 0; k < nn; ++k) {
    float x = 0, z = 0, t = 0;
    for (int c = 0; c < 4; ++c) {
      if (w[c] == 0.0f) continue;
      x += w[c] * p[c][k];
      z += w[c] * p[c][2 * nn + k];
      t += w[c] * p[c][3 * nn + k];
    }
    xs[k] = x;
    zs[k] = z;
    // Node 1 has no slot in ts, so the tension of 0-based node k lands at k - 1.
    if (k >= 1) ts[k - 1] = t;
  }
}

void CATENARY_LINE_PROFILE(const int32_t* kelm, const float* relm, const float* fairlead,
                           const float* store, float* w1, float* w2, float* w3, double* coords,
                           double* tensions, int32_t& nn, float scale) {
  const CatenaryLineRecord<const int32_t> line = catenary_line(kelm, relm);
  const CatenaryLineLayout lay = line.layout();
  nn = line.profile_elements() + 1;
  const float anchor[3] = {line[kLineAnchor], (&line[kLineAnchor])[1], line[kLineAnchorDepth]};
  float cs = 1, sn = 0;
  CATENARY_SHAPE_POINTS(fairlead, anchor, lay.a, lay.b, &line.horizontal_distance(1),
                        &line.vertical_distance(1), nn, store + (line.profile_start() - 1), w1, w2,
                        w3, cs, sn);
  for (int32_t p = 0; p < nn - 1; ++p) {
    coords[3 * p] = anchor[0] + cs * w1[p];
    coords[3 * p + 1] = anchor[1] + sn * w1[p];
    // Stored heights are already global z; adding the anchor's depth would count it twice.
    coords[3 * p + 2] = w2[p];
    tensions[p] = static_cast<double>(scale) * w3[p];
  }
  // Outside the table the held profile ends short of or past the fairlead, so the last node is set
  // directly.
  for (int c = 0; c < 3; ++c) coords[3 * (nn - 1) + c] = fairlead[c];
}

}  // namespace vork
