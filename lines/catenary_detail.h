// Shared pieces of the catenary family's sources: the framed message lines, the angle constants,
// node addressing and the strain of a cross-section. Not part of the public interface.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "lines/catenary.h"
#include "platform/fio/put.h"
#include "frame/core/geometry.h"

namespace vork::catenary {

constexpr float kHalfPi = 1.5707964f;
constexpr float kDegree = 57.29578f;  // degrees per radian

// Message lines: a text, or a label followed by a value (E13.5 or I8).
inline void say(int32_t iout, std::string_view text) { fio::put(iout, text); }
inline void say(int32_t iout, std::string_view label, float value) {
  fio::Rec r;
  r.A(label).E(value, 13, 5);
  fio::put(iout, r);
}
inline void say_int(int32_t iout, std::string_view label, int32_t value) {
  fio::Rec r;
  r.A(label).I(value, 8);
  fio::put(iout, r);
}

// Pegasus step of regula falsi on a bracket with values f1 (end 1) and f2 (end 2) and the new
// value f: when f has the sign of f1, end 1 is to take end 2 (returns true); otherwise f1 is
// scaled by f2 / (f2 + f) in place (returns false). The caller then puts the new point in end 2.
inline bool pegasus_end1_takes_end2(float& f1, float f2, float f) {
  if (f1 * f >= 0.0f) return true;
  f1 = f1 * f2 / (f2 + f);
  return false;
}

// Node k (1-based) of the line's node arrays.
inline float& node_x(const MultiSegmentLine& l, int32_t k) { return l.nodcor[3 * (k - 1)]; }
inline float& node_y(const MultiSegmentLine& l, int32_t k) { return l.nodcor[3 * (k - 1) + 1]; }
inline float& node_z(const MultiSegmentLine& l, int32_t k) { return l.nodcor[3 * (k - 1) + 2]; }
inline float& node_t(const MultiSegmentLine& l, int32_t k) { return l.nodten[k - 1]; }
inline float& node_a(const MultiSegmentLine& l, int32_t k) { return l.nodang[k - 1]; }

// Strain at tension t of a cross-section: constant EA (nea < 2), or its tension-strain table
// through the origin below the first point and linear beyond the last one.
float table_strain(int32_t nea, float ea, const float* ttab, const float* etab, float t);

// The segment's stiffness data in the line model.
struct SegmentStiffness {
  int32_t nea;
  float ea;
  const float* ttab;
  const float* etab;
};
inline SegmentStiffness stiffness_of(const MultiSegmentLine& l, const CableSegmentRecord& r) {
  const float* base = l.eatab + (r.ipeaf - 1);
  return {r.iea, r.iea < 2 ? base[0] : 0.0f, base, l.eatab + (r.ipelo - 1)};
}

// Buoy table column ib (n points in row 1 of BUOYNP).
inline int32_t buoy_points(const MultiSegmentLine& l, int32_t ib) {
  return l.buoynp[(ib - 1) * l.nbpdim];
}
inline const float* buoy_table(const MultiSegmentLine& l, int32_t ib) {
  return l.buoytb + static_cast<int64_t>(ib - 1) * l.nbtdim;
}

}  // namespace vork::catenary
