// Lifting surfaces: a rudder or foil fixed to a body, turned by its surface angle, that makes
// lift, drag and a moment from the water flowing past it (current, the body's own motion and
// the slipstream of a main screw in front of it). The force coefficients are tabulated over
// the angle of attack.
//
// Records (the reader's layout): integer record of IKEY(224) words per surface, word 1 the
// start of its real record, 5 ISYM, 6 interpolation (1 linear, 2 cubic spline), 7 the
// associated thruster, 10 the number n of table directions. Real record: 4-6 the position in
// body axes [L], 7 the surface angle [rad], 11-19 the surface axes in body axes (by columns),
// 20-22 CURFAC, VESFAC, THRFAC, 23 ZDRAG [F T**2/L**2]; after IKEY(225) words the table: n
// directions [rad, increasing over 0 .. 2 pi], then the columns C1, C2 [F T**2/L**2] (turned
// surface axes) and C6 [F T**2/L] (about the surface's z axis).
#pragma once

#include <cstdint>

namespace vork {

enum LiftingSurfaceInt : int32_t {
  kLsuRealStart = 1,
  kLsuInterpolation = 6,
  kLsuThruster = 7,
  kLsuDirections = 10,
};
enum LiftingSurfaceReal : int32_t {
  kLsuPosition = 4,     // XP1, YP1, ZP1
  kLsuAngle = 7,        // beta
  kLsuAxes = 11,        // L by columns
  kLsuCurrentFactor = 20,
  kLsuMotionFactor = 21,
  kLsuThrusterFactor = 22,
  kLsuZDrag = 23,
};

// Whether any of the `n` surfaces (integer records of `words` each, from `klsu`) has no thruster
// in front of it: such a surface acts alone and its force is part of the body's positioning
// force.
inline bool has_free_lifting_surface(const int32_t* klsu, int32_t n, int32_t words) {
  for (int32_t s = 0; s < n; ++s)
    if (klsu[static_cast<int64_t>(s) * words + kLsuThruster - 1] <= 0) return true;
  return false;
}

// FOLSU (14 arguments): current switch (positive: a current is defined), time [T], the body's
// rotation matrix (body to global), IKEY(225), the surface's records, the slipstream velocity
// (3, body axes [L/T]), the body state (only the global position is read), the body-axis
// velocities (u, v, w, p, q, r), the spline work size and array, out: the surface's force and
// moment about the body origin (6, body axes), print unit, IERR. A failing current or DRAGFN:
// IERR -1, trace "FOLSU ".
void FOLSU(int32_t current_switch, float time, const double* gamma, int32_t fixed_reals,
           const int32_t* klsu, const float* rlsu, const float* slipstream, const double* state,
           const double* velloc, int32_t nwork, float* work, double* force, int32_t lpu,
           int32_t& ierr);

// DRAGFN (10): the m coefficients at `angle` of a table of n directions followed by m columns
// of n values, linear (method kDragLinear, forces/current_forces.h) or by cubic spline
// (kDragSpline; the work array must hold 2 n values).
// Failure: IERR -1, trace "DRAGFN".
void DRAGFN(float angle, int32_t m, int32_t n, const float* table, int32_t method, float* coef,
            float* work, int32_t nwork, int32_t lpu, int32_t& ierr);

}  // namespace vork
