// The elastic catenary of one homogeneous segment in closed form: a line of unstretched length L,
// submerged weight w per length [F/L] and axial stiffness EA [F], hanging between its anchor and
// a fairlead z above it [L], lying on a flat frictionless sea floor at the anchor's level from
// the anchor up to its touch-down point, or lifted off the floor whole (and always so without
// floor contact). With the horizontal force h and the vertical force v at the fairlead [F]:
//   on the floor (v < w L):  x = L - v/w + h L/EA + (h/w) asinh(v/h)
//                            z = (sqrt(h^2 + v^2) - h)/w + v^2/(2 w EA)
//   lifted (va = v - w L):   x = h L/EA + (h/w) (asinh(v/h) - asinh(va/h))
//                            z = (sqrt(h^2 + v^2) - sqrt(h^2 + va^2))/w + (v L - w L^2/2)/EA
// The line characteristics of such a line solve these two equations (for h and v) in place of
// the shooting of the multi-segment solver: a given top tension in closed form on the floor and
// by a safeguarded Newton iteration on h when lifted; a given distance by Newton on (h, v) from
// the neighbouring point's solution.
#pragma once

#include <cstdint>

namespace vork {

struct ClosedFormCatenary {
  double length = 0;  // L [L]
  double weight = 0;  // w [F/L], > 0
  double ea = 0;      // EA [F], > 0
  bool floor = true;  // contact with a flat floor at the anchor's level
};

// A solution: the fairlead forces and the span they give.
struct ClosedFormState {
  double h = 0;  // horizontal force [F]
  double v = 0;  // vertical force at the fairlead [F]
  double x = 0;  // horizontal distance anchor to fairlead [L]
  double z = 0;  // fairlead height above the anchor [L]
};

// The span (x, z) of the forces (h > 0, v) and its derivatives: dx[0] = dx/dh, dx[1] = dx/dv,
// dz likewise.
void closed_form_span(const ClosedFormCatenary& c, double h, double v, double& x, double& z,
                      double* dx, double* dz);

// Statuses: 0 solved; kClosedFormSlack when no tension of the line reaches (the tension is below
// the weight of the hanging line, or the distance is shorter than the line hanging slack gives);
// kClosedFormNoConvergence when the iteration did not meet its tolerance.
inline constexpr int32_t kClosedFormSlack = -10;
inline constexpr int32_t kClosedFormNoConvergence = -12;

// The line with top tension t at height z above the anchor.
int32_t closed_form_given_tension(const ClosedFormCatenary& c, double t, double z,
                                  ClosedFormState& s);

// The line at distance x and height z from the start (h0, v0) (a neighbouring solution; h0 <= 0
// starts from the hanging line's estimate).
int32_t closed_form_given_distance(const ClosedFormCatenary& c, double x, double z, double h0,
                                   double v0, ClosedFormState& s);

}  // namespace vork
