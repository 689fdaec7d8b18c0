// How the visualisation draws a slender structure: polylines of nodes (pieces) grouped into
// lines, each piece cut into segments of elements, with a drawing diameter [L] and a capacity per
// segment and a result (the force shown [F]) per element. The rules that choose diameters and
// default stiffnesses from an axial stiffness EA [F] and the reference modulus E_ref [F/L**2]
// live here too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cosim/visualisation_federate.h"

namespace vork {

// A drawn segment's diameter [L] and the axial stiffness it shows [F] after any default.
struct SegmentLook {
  double diameter;
  double ea;
};
// EA below this counts as none.
inline constexpr float kSmallStiffness = 1.0e-6f;
// Bar: a rod of the reference modulus and 1.4 % fill; none drawn 0.03 thick.
SegmentLook bar_rule(float ea, float e_ref);
// Wire: the diameter of a rod whose stiffness is x; none shows the stiffness of that rod.
SegmentLook wire_rule(float x, float ea, float e_ref);
// Thin: always 0.1 thick.
SegmentLook thin_rule(float ea, float e_ref);

// One polyline of a slender object: 3 coordinates per node, the elements between consecutive
// nodes cut into segments of the given element counts; results per element and diameters and
// capacities per segment before the force factor. `new_line`: the piece starts a line.
struct SlenderPiece {
  std::vector<double> nodes;
  std::vector<int32_t> segment_elements;
  std::vector<double> results, diameters, capacities;
  bool new_line = true;
};

// The slender object of the pieces; results and capacities are multiplied by `force_factor`.
VisSlender build_slender(VisSlenderKind kind, int32_t a, int32_t b, std::string name,
                         const std::vector<SlenderPiece>& pieces, float force_factor);

// A piece of one segment over the nodes (3 per node) with one result for every element.
SlenderPiece single_segment(std::vector<double> nodes, double result, double diameter,
                            double capacity, bool new_line = true);

// A distributed element between two global end points p1, p2 with its area-or-volume value a and
// subdivision count n (0: a compact element, redrawn as a piece of its own diameter's length
// centred on p1 along p1 -> p2).
SlenderPiece distributed_element_piece(const double* p1, const double* p2, float a, int32_t n,
                                       bool new_line);

}  // namespace vork
