/*
 * Turns slender structures into flat node, element, segment and line tables for drawing. Pieces
 * come from single_segment or distributed_element_piece, or are filled in directly, and
 * build_slender joins them in the order given. The look rules only supply a diameter and
 * stiffness. Nothing is kept between calls.
 */
#include "cosim/visualisation_shapes.h"

#include <cmath>

#include "core/geometry.h"

namespace vork {

SegmentLook bar_rule(float ea, float e_ref) {
  // The last factor is pi/4 * 0.03**2, the cross-section of the default diameter.
  if (ea < kSmallStiffness) return {0.03, e_ref * 0.014f * 7.06858335128798e-4};
  const float x = ea * 71.4285736f;  // EA / 0.014
  return {std::sqrt(4.0f * x / (kPi * e_ref)), ea};
}

SegmentLook wire_rule(float x, float ea, float e_ref) {
  const double d = std::sqrt(4.0f * x / (kPi * e_ref));
  if (ea < kSmallStiffness) return {d, d * d * (0.25 * static_cast<double>(kPi)) * (e_ref * 0.014f)};
  return {d, ea};
}

SegmentLook thin_rule(float ea, float e_ref) {
  if (ea < kSmallStiffness) return {0.1, e_ref * 0.014f * 0.007853982086598333};
  return {0.1, ea};
}

// Node and element numbers start at 1 and run through all pieces; ranges are stored as first, last
// pairs. Pieces share no nodes: with 3 and then 2 nodes in one line, the elements join 1-2, 2-3
// and 4-5, and the line covers elements 1 to 3.
VisSlender build_slender(VisSlenderKind kind, int32_t a, int32_t b, std::string name,
                         const std::vector<SlenderPiece>& pieces, float force_factor) {
  VisSlender s;
  s.kind = kind;
  s.a = a;
  s.b = b;
  s.name = std::move(name);
  int32_t node = 0, element = 0;
  for (const SlenderPiece& p : pieces) {
    // The first piece opens a line even without new_line, so that back() below has an entry to
    // update.
    if (p.new_line || s.element_line.empty()) {
      s.element_line.push_back(element + 1);
      s.element_line.push_back(element);
    }
    const int32_t nodes = static_cast<int32_t>(p.nodes.size() / 3);
    s.nodes.insert(s.nodes.end(), p.nodes.begin(), p.nodes.end());
    for (int32_t k = 1; k < nodes; ++k) {
      s.node_element.push_back(node + k);
      s.node_element.push_back(node + k + 1);
      s.results.push_back(k - 1 < static_cast<int32_t>(p.results.size()) ? p.results[k - 1] * force_factor
                                                                  : 0.0);
    }
    int32_t e = element;
    // The element counts must add up to the piece's nodes less one, since the next piece starts
    // from the node count and not from e.
    for (size_t g = 0; g < p.segment_elements.size(); ++g) {
      s.element_segment.push_back(e + 1);
      s.element_segment.push_back(e + p.segment_elements[g]);
      e += p.segment_elements[g];
      s.diameters.push_back(p.diameters[g]);
      s.capacities.push_back(p.capacities[g] * force_factor);
    }
    node += nodes;
    element += nodes - 1;
    s.element_line.back() = element;
  }
  s.nodes_n = node;
  s.elements_n = element;
  s.segments_n = static_cast<int32_t>(s.diameters.size());
  s.lines_n = static_cast<int32_t>(s.element_line.size() / 2);
  return s;
}

SlenderPiece single_segment(std::vector<double> nodes, double result, double diameter,
                            double capacity, bool new_line) {
  SlenderPiece p;
  // Counted before the move empties the nodes.
  const int32_t elements = static_cast<int32_t>(nodes.size() / 3) - 1;
  p.nodes = std::move(nodes);
  p.segment_elements = {elements};
  p.results.assign(elements, result);
  p.diameters = {diameter};
  p.capacities = {capacity};
  p.new_line = new_line;
  return p;
}

SlenderPiece distributed_element_piece(const double* p1, const double* p2, float a, int32_t n,
                                       bool new_line) {
  double d;
  double q1[3] = {p1[0], p1[1], p1[2]}, q2[3] = {p2[0], p2[1], p2[2]};
  if (n > 0) {
    d = a < 0.007854f ? 0.1 : 2.0f * std::sqrt(a / kPi);
  } else {
    // A compact element's volume is drawn as a cylinder as long as it is thick, a = pi/4 * d**3;
    // the limit is that volume at d = 0.1.
    d = a < 0.0007854f ? 0.1 : std::pow(4.0f * a / kPi, 0.333333f);
    double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (int32_t i = 0; i < 3; ++i) {
      // Coincident end points give no direction, so the x axis is taken.
      const double along = len > 0 ? u[i] / len : (i == 0 ? 1.0 : 0.0);
      q1[i] = p1[i] - 0.5 * d * along;
      q2[i] = p1[i] + 0.5 * d * along;
    }
  }
  const int32_t parts = std::max(n, 1);
  std::vector<double> nodes;
  for (int32_t k = 0; k <= parts; ++k)
    for (int32_t i = 0; i < 3; ++i) nodes.push_back(q1[i] + (q2[i] - q1[i]) * k / parts);
  SlenderPiece p;
  p.nodes = std::move(nodes);
  p.segment_elements = {parts};
  p.results.assign(parts, 0.0);
  p.diameters = {d};
  p.capacities = {100.0};
  p.new_line = new_line;
  return p;
}

}  // namespace vork
