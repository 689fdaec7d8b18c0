// Third-order ringing force on vertical surface-piercing columns of a body, from the deep-water
// kinematics of the undisturbed long-crested wave at each column's axis.
#pragma once

#include <cstdint>

namespace vork {

// End-correction coefficients c1, c2 [-] for v = submerged length / radius [-] (0 to 50 in the
// table; 0 below it, the last row above it).
void RINGING_COEFFICIENTS(float v, float& c1, float& c2);

// The ringing force [F] or moment [F*L] (dof 1..6, body axes about the reference point) of ncol
// columns into out (NT values). Per column: x, y [L] of its axis in body axes, radius R [L] and
// depth d [L] of its lower end below the mean free surface. amp holds the nw complex amplitudes
// [L, times sqrt(NT)/2] of one long-crested sea in bins ifo + 1 .., ndir its number of
// directions (1), dirs its direction [rad]; g [L/T**2], frec: 1 dw, 2 first frequency [rad/T];
// depth [L], rho [M/L**3]; transform NT/2 + 1 complex, kin 13 x NT reals.
void RING3(float* amp, int32_t ndir, int32_t ncol, int32_t nt, int32_t dof, int32_t nw,
           int32_t ifo, const float* columns, float* dirs, float g, const float* frec, float* out,
           float* transform, float* kin, int32_t lpu, int32_t& ierr, float depth, float rho);

}  // namespace vork
