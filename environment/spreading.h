// Directional spreading of a wave system and the spreading-weighted average of
// direction-dependent coefficients.
#pragma once

#include <cstdint>

namespace vork {

// SIRFAC (spreading code, parameters (main direction, cosine exponent), NDIR (in/out),
// directions (out: NDIR directions, then their sines, then their cosines), weights (out),
// normalisation mode, test-print level for NUMINT, print unit, ierr).
//   code 0: one direction, weight 1 (NDIR becomes 1); code > 0: NDIR directions evenly spaced
//   strictly inside the main direction +- pi/2 with weights |cos|^s, NDIR 0 taken as 1;
//   code < 0: nothing. Mode 2 normalises the weights to unit trapezoidal integral over the
//   directions, any other mode to unit sum.
// ierr 0, or the status of a failing NUMINT (trace label 230, weights not normalised).
void SIRFAC(int32_t ispr, const float* dirpar, int32_t& ndir, float* dirs, float* w, int32_t mode,
            int32_t iprt, int32_t lpu, int32_t& ierr);

// UNDIR (spreading code, NDIR (in/out), spreading parameters, weight power p1, NK, NT,
// TDIR(NT), coefficient tables (NK tables of NT values), coefficient power p2, results (out,
// NK), integration rule (1 trapezoid, 2 Simpson), work array (5 NDIR), print unit, ierr):
//   result(k) = integral over the spread directions of weight^p1 coefficient_k(direction)^p2.
// A table of one direction (NT 1) holds for every direction; with two or more, a spread
// direction outside TDIR (after a turn of 2 pi) fails.
// ierr 0 or -1 (message and trace "UNDIR ").
void UNDIR(int32_t ispr, int32_t& ndir, const float* dirpar, int32_t p1, int32_t nk, int32_t nt,
           const float* tdir, const float* coef, int32_t p2, float* result, int32_t rule,
           float* work, int32_t lpu, int32_t& ierr);

}  // namespace vork
