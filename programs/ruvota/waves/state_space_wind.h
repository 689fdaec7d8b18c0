// The state-space wind model of the time domain (wind method 2): the longitudinal wind speed of
// each body is the output of a small linear filter driven by Gaussian white noise, whose output
// spectrum fits the wind condition's spectrum by a rational function: order 2 for Davenport
// (code 1) and Harris (2), order 3 for NPD (5). INITIALIZE_WIND builds the continuous model
// x' = A x + b w of one body and its exact discrete transition over one time step by
// eigen-decomposition; WINTD advances every body's state by one step and stores the speed.
//
// Arrays: 716 WindStateMatrices, D x D x 4 reals per body (D = 3): slot 1 the transition Phi
// (n x n, leading dimension n), slot 3 the noise scaling Gamma (n); 717 WindStateVectors,
// (D + 1) x 2 reals per body: column 1 the total speed (mean + gust), the further filter states
// and, in element n + 1, the mean speed Uz; column 2 element 1 a second wind value, kept 0.
// Speeds [L/T], the length of turbulence [L], DT [T]. All single precision.
#pragma once

#include <cstdint>

#include "frame/spectrum_codes.h"

namespace vork {

inline constexpr int32_t kWindStateDimension = 3;  // D
inline constexpr int32_t kWindMatrixWords = kWindStateDimension * kWindStateDimension * 4;
inline constexpr int32_t kWindVectorWords = (kWindStateDimension + 1) * 2;

// The model fits the spectra kDavenport, kHarris and kNpd (frame/spectrum_codes.h).

// Model order of a spectrum code: 2, 3, or 0 for a code the model cannot simulate.
int32_t wind_model_order(int32_t code);

// The continuous model: A (n x n by columns) and b (n) of code s and order n.
bool wind_model_matrices(int32_t s, int32_t n, float uz, float u10, float length, float kappa,
                         float* a, float* b);

// Phi (n x n, leading dimension n) and Gamma (n) for the step dt. IERR -1 with the trace
// "INITIALIZE_WIND" at 500 or 1000 (code or order the model cannot fit), 3000 (eigenvalues),
// 3100 (the eigenvector solve).
void INITIALIZE_WIND(int32_t s, int32_t n, float uz, float u10, float length, float kappa,
                     float dt, float* phi, float* gamma, int32_t lpu, int32_t& ierr);

// One step of one body: y = Phi (x1 - x(n+1), x2, .., xn), x = y + r Gamma with r a standard
// normal draw, then x1 += x(n+1).
void STEP_WIND_STATE(int32_t n, const float* phi, const float* gamma, float* x, int32_t& seed);

// One time step of every body whose wind velocity is computed in the time domain (channel kind
// 2 of response kind 1): its state advanced and its wind channels stored in block row `row`.
// IERR -1 with the trace "WINTD " at 8000 when the store fails.
void WINTD(int32_t* iw, const int32_t* ipdms, int32_t row, int32_t& seed, int32_t lpu,
           int32_t& ierr);

}  // namespace vork
