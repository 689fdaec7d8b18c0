// The cross-flow strip model of the quadratic current force: the sway drag integrated along the
// hull with the local transverse flow w(x) = v + r x (v the transverse current speed [L/T], r
// the yaw rate [rad/T], x from the aft end -a to the fore end b = L - a [L]), so that a turning
// body feels drag in still water too. Also the interpolation of one coefficient column of a
// direction table, which the whole-body drag (DRAGFO) shares.
#pragma once

#include <cstdint>

namespace vork {

// Largest step between two table directions of the strip model [rad] (pi/6).
inline constexpr float kStripMaxDirectionStep = 0.5235988f;
// The strip switch COF(1): up to this value no strip model; up to kStripSwayAtBeam the sway
// coefficient is the one at pi/2, above it the one at the direction normalised by sin**2.
inline constexpr float kStripModelOff = 0.5f;
inline constexpr float kStripSwayAtBeam = 1.5f;
// Nearest approach of the normalising direction to 0, pi and 2 pi [rad].
inline constexpr float kStripDirectionMargin = 0.1f;

// Coefficient column j (1..6) of the table (n directions, then six columns of n) at `dir` by
// imeth (kDragLinear or kDragSpline; the spline needs 2 n work values, checked by the caller).
// A failing interpolation leaves a negative status. `ordered` says that the caller has found the
// directions ascending (drag_directions_ascending) for this call's columns: the linear
// interpolation then does not test their order again; an unordered table is refused with the
// interpolation's message either way.
void drag_coefficient(int32_t n, const float* table, int32_t imeth, int32_t j, float dir,
                      float* work, float& value, int32_t lpu, int32_t& status,
                      bool ordered = false);
// True when the n directions of the table rise strictly: what the linear interpolation demands.
bool drag_directions_ascending(int32_t n, const float* table);
// Coefficient columns 1 .. m of the table at `dir`, as m calls of drag_coefficient give them,
// with the table's direction order tested once (the linear method's columns then share one
// interval search).
void drag_coefficients(int32_t n, const float* table, int32_t imeth, int32_t m, float dir,
                       float* work, float* values, int32_t lpu, int32_t& status);
// The work-array check of the spline option: the message and false when nwork < 2 n.
bool drag_work_fits(int32_t n, int32_t nwork, int32_t lpu);

// Force F and moment M, both per unit coefficient, of the flow w(x) = v + r x over [-a, b]
// when w keeps its sign: sign(v) (a**3 + b**3) r**2 / 3 + ... (the closed form of the integral
// of w |w| and of -x w |w|).
void STRIP_INTEGRAL_NO_SIGN_CHANGE(double a, double b, double v, double r, double& f, double& m);
// The same when w changes sign on the hull (r not 0).
void STRIP_INTEGRAL_SIGN_CHANGE(double a, double b, double v, double r, double& f, double& m);
// Sway force fs = c * integral of w |w| dx and yaw moment ms = -c * integral of x w |w| dx for a
// flow of speed u [L/T] from direction dir [rad] (transverse part v = u sin dir), yaw rate r,
// aft distance a and hull length l [L], cross-flow coefficient c per unit length.
void CROSSFLOW_STRIP_INTEGRAL(float a, float l, float u, float dir, float r, float c, float& fs,
                              float& ms);

// The six forces of the second current set with the strip model: dir [rad] and speed [L/T] of
// the flow, rotvel the yaw rate [rad/T]; cof: COF(1..3) (switch, hull length, aft distance),
// then n directions and six coefficient columns. imodel 1 linear in speed, otherwise
// quadratic. iyaw 1 adds the table's yaw moment to the strip moment. ierr = -1 with the trace
// "DRAGF2" on a rejected direction, a short work array, an unknown method or a failing
// interpolation.
void DRAGF2(float& dir, float speed, float rotvel, int32_t n, const float* cof, int32_t imeth,
            int32_t imodel, float* result, float* work, int32_t nwork, int32_t iyaw, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
