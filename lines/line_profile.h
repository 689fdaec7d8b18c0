// The shape and tension of a catenary or finite-element positioning line in its present state,
// interpolated in the line profiles its characteristics stored for every table point and level
// (the element's part of the line-profile storage): no solving, two table searches and a
// weighted sum over the nodes. The interpolation holds the nearest table point outside the
// table; it never extrapolates. Lengths [L], tensions [F], global axes z up.
#pragma once

#include <cstdint>

namespace vork {

// Horizontal distances from the anchor (nn), heights (nn) and tensions of nodes 2..nn (nn - 1)
// of the line between `anchor` and `fairlead`, interpolated in the profile blocks of NPTH x
// NPTV points; cs, sn the horizontal direction from the anchor to the fairlead.
void CATENARY_SHAPE_POINTS(const float* fairlead, const float* anchor, int32_t npth,
                           int32_t nptv, const float* hor, const float* ver, int32_t nn,
                           const float* profile, float* xs, float* zs, float* ts, float& cs,
                           float& sn);

// The node coordinates (nn triples, the last exactly the fairlead) and the tensions of the nn - 1
// elements (scaled) of line (kelm, relm) with its fairlead at `fairlead` (global); `store` is the
// whole line-profile storage, w1..w3 work lists of nn values.
void CATENARY_LINE_PROFILE(const int32_t* kelm, const float* relm, const float* fairlead,
                           const float* store, float* w1, float* w2, float* w3, double* coords,
                           double* tensions, int32_t& nn, float scale);

}  // namespace vork
