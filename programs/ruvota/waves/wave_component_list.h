// The component list of the visualisation wave method: the irregular sea as the strongest plane
// waves of a two-patch wave-number grid (a large square patch for the long waves, a small one
// for the short waves), each with its own wave-number vector (kx, ky) [1/L], circular frequency
// w = sqrt(g k tanh(k h)) [rad/T] and complex amplitude (Re(X exp(+i w t)) [L]), and the
// spectrum, spreading and dispersion helpers that build it. Directions in radians from the
// global x axis; the grid amplitude of a point is sqrt(2 S(w) D(theta) J dk dk), J = (dw/dk)/k.
#pragma once

#include <cstdint>

namespace vork {

// The most words INIWAV allocates for a patch of NPTS1 + NPTS2 points a side: the grid and the
// component arrays, as if every grid point were kept.
int64_t component_list_peak_words(int32_t npts1, int32_t npts2);

// Builds the component list (arrays 770 to 786) of the selected irregular condition once per
// "Initialize simulation" with wave method 4, and echoes its summary on the print unit. IERR -1
// with a trace at 485 (grid storage), 450 (an amplitude cut factor ICUT < 1), 500 (WAPIRR),
// 550 (no component kept), the number of a component array, or 900.
void INIWAV(int32_t* iwa, float* rwa, float* cwa, int32_t* ipdms, const int32_t* ikey,
            const float* constants, const int32_t* a60, const float* a61, const float* a62,
            const float* a63, const float* a64, int32_t* sim_int, float* sim_real, int32_t lpu,
            int32_t& ierr);

// The grid amplitudes (N x N complex by columns, N = npts1 + npts2) with random phases from the
// wind-sea and swell spectra; ncount the points above amax / icut, order the storage positions
// (1-based) by ascending modulus; omega, theta, kax (kx and ky axes) and k per grid point.
void WAPIRR(int32_t iwasp1, int32_t iwasp2, const float* p1, const float* p2, const float* dir1,
            const float* dir2, float g, float h, int32_t icut, int32_t npts1, int32_t npts2,
            int32_t& ncount, float len1, float len2, int32_t& seed, float* amp, float* omega,
            float* theta, float* kxax, float* kyax, float* k, int32_t* order, int32_t lpu,
            int32_t& ierr);

// S(omega) [L**2 T] of spectrum shape 0..9 (environment/spectra.h) with parameter block p (ntab
// points of a tabulated spectrum, shape 5), evaluated by the spectrum routines' SISPEC at the one
// frequency, so that a shape is defined in one place. Another code: IERR -1, a message, S
// unchanged.
void SPECVI(float& s, float omega, const float* p, float g, int32_t code, int32_t ntab,
            int32_t lpu, int32_t& ierr);

// C = Gamma((s + 2)/2) / Gamma((s + 1)/2) sqrt(pi) / (2 a): the spreading C cos(pi/2/a x)^s
// integrates to 1 over the sector -a .. a.
void SPREADING_NORM(float s, float a, float& c);

// The spreading of direction atan2(ky, kx) about theta0 with half-width a over the sector's
// intervals (4 x 2, lower bounds first); 1 for a < 1.0E-6, 0 outside the sector or where the
// cosine is not positive.
float SPREADING_VALUE(int32_t count, float s, float c, float theta0, float a, float kx, float ky,
                      const float* intervals);

// The sector theta0 - a .. theta0 + a as 2 to 4 closed intervals inside 0 .. 2 pi.
void DIRECTION_INTERVALS(int32_t& count, float theta0, float a, float* intervals);

// J = (dw/dk) / k of w = sqrt(g k tanh(k h)); 0 where negative.
float DISPERSION_JACOBIAN(float k, float g, float h);

}  // namespace vork
