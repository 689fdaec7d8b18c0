// Third-order ringing force on vertical surface-piercing columns of a body, from the deep-water
// kinematics of the undisturbed long-crested wave at each column's axis.
#pragma once

#include <cstdint>

namespace vork {

// End-correction coefficients for v = submerged length / radius.
void RINGING_COEFFICIENTS(float v, float& c1, float& c2);

// The ringing force or moment (dof 1..6) of ncol columns (x, y, R, d each) into out (NT values);
// amp holds the nw complex amplitudes of one long-crested sea in bins ifo + 1 .., ndir its
// number of directions (1), dirs its direction; transform NT/2 + 1 complex, kin 13 x NT reals.
void RING3(float* amp, int32_t ndir, int32_t ncol, int32_t nt, int32_t dof, int32_t nw,
           int32_t ifo, const float* columns, float* dirs, float g, const float* frec, float* out,
           float* transform, float* kin, int32_t lpu, int32_t& ierr, float depth, float rho);

}  // namespace vork
