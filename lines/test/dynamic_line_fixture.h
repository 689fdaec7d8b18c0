// A uniform dynamic-line segment for the tests of the lumped-mass line: its length, elements,
// diameter, mass in air, weight in water and EA given, the rest at their defaults.
#pragma once

#include <cstdint>

#include "lines/dynamic_line.h"

namespace vork {

inline DynamicLineSegment uniform_segment(double length, int32_t elements, double diameter,
                                          double mass, double weight, double ea) {
  DynamicLineSegment s;
  s.length = length;
  s.elements = elements;
  s.diameter = diameter;
  s.mass = mass;
  s.weight = weight;
  s.ea = ea;
  return s;
}

}  // namespace vork
