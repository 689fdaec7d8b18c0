// Catenary positioning lines for the tests of the line statics: the element records built from
// a short description in the layout of the catenary line record, the work arrays the
// characteristics take, and the closed form of a uniform elastic line on a flat frictionless
// sea floor.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "frame/system_records.h"
#include "lines/characteristic_table.h"
#include "lines/line_characteristics.h"

namespace vork::testing {

struct SegmentSpec {
  float length = 400;  // SLENG [L]
  float weight = 1;    // submerged weight UWIA * WATFAC [F/L]
  float ea = 1.0e6f;   // axial stiffness [F]
  int32_t elements = 40;
  int32_t buoy = 0;  // buoy or clump weight at the segment's first node
};
struct BuoySpec {
  std::vector<float> z, force;  // ZBUOY decreasing, FBUOY (negative: a clump weight)
};
struct LineSpec {
  int32_t type = 4;
  int32_t npth = 8, nptv = 1;
  float vmin = 0, vmax = 0;
  float zglb = -100;
  float tmax = 250, thmin = 0, slope = 0;
  int32_t bottom = 1, profiles = 0;
  int32_t method = 1;
  float preten = 0, dir = 0, xhor = 0;
  float fairlead[3] = {0, 0, 0};
  std::vector<SegmentSpec> segments = std::vector<SegmentSpec>(1);
  std::vector<BuoySpec> buoys;
};

constexpr float kDiameter = 0.1f;

// One line's records and its work arrays.
struct LineRecords {
  CatenaryLineLayout lay;
  std::vector<int32_t> k;
  std::vector<float> r, profile, rwork;
  std::vector<int32_t> iwork;
  int32_t max_points = 1;

  explicit LineRecords(const LineSpec& s) {
    lay.type = s.type;
    lay.a = s.npth;
    lay.b = s.nptv;
    lay.nseg = static_cast<int32_t>(s.segments.size());
    lay.nb = static_cast<int32_t>(s.buoys.size());
    int32_t buoy_words = 0, elements = 0;
    for (const BuoySpec& b : s.buoys) {
      buoy_words += 2 * static_cast<int32_t>(b.z.size());
      max_points = std::max(max_points, static_cast<int32_t>(b.z.size()));
    }
    k.assign(lay.int_words() + 1, 0);
    r.assign(lay.real_words_without_buoys() + buoy_words + 1, 0.0f);
    const CatenaryLineRecord<int32_t> v = view();
    v[kLineType] = s.type;
    v[kLineHorizontalPoints] = s.npth;
    v[kLineVerticalPoints] = s.nptv;
    v[kLineMethod] = s.method;
    v[kLineBottomContact] = s.bottom;
    v[kLineSegments] = lay.nseg;
    v[kLineBuoyCount] = lay.nb;
    for (int32_t j = 1; j <= lay.nseg; ++j) {
      const SegmentSpec& g = s.segments[j - 1];
      v.segment_elements(j) = g.elements;
      v.segment_buoy(j) = g.buoy;
      elements += g.elements;
      v.segment_value(kSegmentLength, j) = g.length;
      v.segment_value(kSegmentDiameter, j) = kDiameter;
      v.segment_value(kSegmentElasticity, j) = g.ea / (kPi / 4 * kDiameter * kDiameter);
      v.segment_value(kSegmentElasticityFactor, j) = 1;
      v.segment_value(kSegmentWeight, j) = g.weight;
      v.segment_value(kSegmentWaterFactor, j) = 1;
      v.segment_value(kSegmentNormalDrag, j) = 1.2f;
      v.segment_value(kSegmentTangentialDrag, j) = 0.4f;
    }
    for (int32_t b = 1; b <= lay.nb; ++b)
      v.buoy_points(b) = static_cast<int32_t>(s.buoys[b - 1].z.size());
    for (int32_t b = 1; b <= lay.nb; ++b) {
      for (size_t p = 0; p < s.buoys[b - 1].z.size(); ++p) {
        v.buoy_depth(b, static_cast<int32_t>(p) + 1) = s.buoys[b - 1].z[p];
        v.buoy_force(b, static_cast<int32_t>(p) + 1) = s.buoys[b - 1].force[p];
      }
    }
    v.profile_start() = 1;
    v.profile_elements() = elements;
    v.profile_switch() = s.profiles;
    v[kLinePretension] = s.preten;
    v[kLineDirection] = s.dir;
    v[kLineAnchorDistance] = s.xhor;
    for (int c = 0; c < 3; ++c) (&v[kLineFairlead])[c] = s.fairlead[c];
    v[kLineAnchorDepth] = s.zglb;
    if (s.nptv >= 2) {
      v.real(lay.lowest_vertical()) = s.vmin;
      v.real(lay.highest_vertical()) = s.vmax;
    }
    v.max_tension() = s.tmax;
    v.min_horizontal_tension() = s.thmin;
    v.seabed_slope() = s.slope;
    profile.assign(static_cast<size_t>(s.npth) * s.nptv * 4 * (elements + 1), -7.0f);
    const CatenaryWork w = catenary_work_sizes(k.data(), max_points);
    iwork.assign(static_cast<size_t>(w.ints), 0);
    rwork.assign(static_cast<size_t>(w.reals), 0.0f);
  }
  CatenaryLineRecord<int32_t> view() {
    return CatenaryLineRecord<int32_t>(k.data(), r.data(), lay.nb);
  }
  LineCharacteristicTable<float> table() {
    return LineCharacteristicTable<float>(r.data(), lay.a, lay.b);
  }
  int64_t nodes() const { return static_cast<int64_t>(profile.size()) / (4 * lay.a * lay.b); }
  const float* profile_block(int32_t i, int32_t j) const {
    return profile.data() + ((j - 1) * lay.a + (i - 1)) * 4 * nodes();
  }
};

// A uniform elastic line of weight w [F/L], length s_total and stiffness ea with its fairlead h
// above a flat frictionless floor, at top tension t: the horizontal tension h_force and the
// suspended length s from the exact elastic catenary (vertical balance t^2 = H^2 + (w s)^2,
// height h = (t - H)/w + w s^2 / (2 EA)), and the horizontal distance anchor to fairlead
// (suspended part plus the stretched grounded part). Valid while s <= s_total.
struct GroundedLine {
  double h_force = 0, suspended = 0, distance = 0, angle = 0;  // angle below the horizontal
};
inline GroundedLine grounded_line(double t, double h, double w, double s_total, double ea) {
  const double b = ea + t;
  const double u = b - std::sqrt(b * b - 2.0 * w * ea * h);  // t - H
  GroundedLine g;
  g.h_force = t - u;
  g.suspended = std::sqrt(t * t - g.h_force * g.h_force) / w;
  const double hf = g.h_force;
  g.distance = hf / w * std::asinh(w * g.suspended / hf) + hf * g.suspended / ea +
               (s_total - g.suspended) * (1.0 + hf / ea);
  g.angle = std::atan2(w * g.suspended, hf);
  return g;
}

}  // namespace vork::testing
