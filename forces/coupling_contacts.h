// Contact couplings: the fender (a fender point on body 1 pressed through a rectangular fender
// plane on body 2, with a compression characteristic, damping and stick-slip friction) and the
// bumper (two straight segments pushed apart along their common normal when closer than the
// contact distance; no friction).
//
// The contact models are generic in precision: fender_contact<R> and bumper_contact<R> take the
// record values (points, axes, coefficients, the characteristic columns) and the result blocks in
// R and compute in R; body states (12 per body), rotation matrices (9, body to global, by
// columns) and body-axis velocities (6) are double precision for both. The double members serve
// the couplings (FOFEN_D, FOBUMP_D); the single ones (explicitly instantiated as well) serve the
// positioning elements, with one side the earth. An earth side's points and axes are global and
// its state, matrix and velocity blocks are not read.
//
// Units: distances [L], forces [F], damping coefficients [F (T/L)**EXPD], velocities [L/T].
// Contact state, clear flag, friction state and anchor change only at committed evaluations
// (iteration counter 0).
#pragma once

#include <cstdint>

#include "forces/coupling_dispatch.h"
#include "frame/coupling_records.h"

namespace vork {

// INTPOM: interpolation of force / damping (1 linear/linear, 2 linear/parabolic, 3
// parabolic/linear, 4 parabolic/parabolic).
inline constexpr bool parabolic_force(int32_t intpom) { return intpom == 3 || intpom == 4; }
inline constexpr bool parabolic_damping(int32_t intpom) { return intpom == 2 || intpom == 4; }

// The fender contact model, arguments in the routine's order:
// earth1, earth2 (1: that side is the earth); state1, gamma1, vel1 of body 1; fender point
// (side-1 axes); state2, gamma2 of body 2; contact pair (contact state, clear flag); plane x
// and y axes, half lengths in x and y, vel2, plane unit normal, plane point (side-2 axes);
// vemin; friction anchor (side-2 axes, state); friction state; stiff, stfric, dyfric, expd;
// iftyp; first-evaluation word; roller axis (side-2 axes); two reserved six-value blocks
// (written at committed evaluations: contact point global and in side-2 axes; plane normal
// global and the anchor); intpom; iter; n; distance, force and damping columns (n each);
// result (6: |F|, the force on side 1 in global axes, N, F_f); load1, load2 (6 each: force and
// moment in that side's axes, the moment about its origin). Failures: both sides the earth
// (" *** ERROR - Both bodies cannot be "earth"", label 100), a failing interpolation (112
// linear force, 114 parabolic force, 122 linear damping, 124 parabolic damping): ierr = -1 and
// the trace "FOFEN".
template <class R>
void fender_contact(int32_t earth1, int32_t earth2, const double* state1, const double* gamma1,
                    const double* vel1, const R* fender_point, const double* state2,
                    const double* gamma2, int32_t* contact, const R* plane_x, const R* plane_y,
                    R half_x, R half_y, const double* vel2, const R* normal, const R* plane_point,
                    R vemin, R* anchor, int32_t& friction_state, R stiff, R stfric, R dyfric,
                    R expd, int32_t iftyp, int32_t& first_done, const R* roller_axis,
                    R* reserved1, R* reserved2, int32_t intpom, int32_t iter, int32_t n,
                    const R* distance, const R* force, const R* damping, R* result, R* load1,
                    R* load2, int32_t lpu, int32_t& ierr);
inline constexpr auto& FOFEN_D = fender_contact<double>;

// The bumper contact model, arguments in the routine's order:
// earth1, earth2; segment ends a1, a2 of side 1; state1, gamma1, vel1; segment ends b1, b2 of
// side 2; state2, gamma2, vel2; vemin, expd, intpom, n; distance, force and damping columns;
// result (5: N, the force on side 1 in global axes, one spare); load1, load2 (6 each). The
// normal points from segment A to segment B; contact only strictly inside both segments; never
// a pull. Failures: segments on one line ("(/,' Lines are overlapping')", label 110), a
// singular contact system (130), a failing interpolation (112, 114, 122, 124): ierr = -1 and
// the trace "FOBUMP".
template <class R>
void bumper_contact(int32_t earth1, int32_t earth2, const R* a1, const R* a2,
                    const double* state1, const double* gamma1, const double* vel1, const R* b1,
                    const R* b2, const double* state2, const double* gamma2, const double* vel2,
                    R vemin, R expd, int32_t intpom, int32_t n, const R* distance, const R* force,
                    const R* damping, R* result, R* load1, R* load2, int32_t lpu,
                    int32_t& ierr);
inline constexpr auto& FOBUMP_D = bumper_contact<double>;

// Fender coupling (type 5) and bumper coupling (type 6): the contact evaluated in the call for
// the lower-numbered body and stored in the coupling's reals for the call of the higher one;
// HLA export of the points and the force through the federation bindings. The fender's out
// carries 12 words (11: N, 12: F_f).
void FOCPL5(const CouplingCall& c, int32_t* int_record, double* real_record, double* out,
            int32_t& ierr);
void FOCPL6(const CouplingCall& c, int32_t* int_record, double* real_record, double* out,
            int32_t& ierr);

}  // namespace vork
