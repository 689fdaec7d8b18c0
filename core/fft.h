// The fast Fourier transform of the system: in place, complex or real single-precision data in
// one or more dimensions whose lengths are powers of two, scaled by 1/sqrt(N) per dimension in
// both directions, so that a forward transform followed by the inverse returns the data.
#pragma once

#include <cstdint>

namespace vork {

// FOUR2 (data, N(1..ndim), ndim, sign, form, print unit, ierr).
//   X(k) = N^(-1/2) sum_j x(j) exp(sign 2 pi i j k / N), per dimension, sign +1 or -1.
//   form 1: complex data, NTOT (real, imaginary) pairs in and out.
//   form 0: NTOT real values in; out, per row of the first dimension, N(1)/2 + 1 complex values
//           (frequencies 0 .. N(1)/2, the imaginary parts of the two end terms exactly 0); the
//           array needs room for (N(1) + 2) N(2) ... N(ndim) words.
//   form -1: such half-spectrum rows in, NTOT real values out.
// ierr: 0, or -1 for an invalid ndim, sign or form (trace only) or a length that is not a power
// of two (trace at label 710 and a line on the terminal). The data are untouched on failure.
void FOUR2(float* data, const int32_t* nn, int32_t ndim, int32_t isign, int32_t iform, int32_t lpu,
           int32_t& ierr);

}  // namespace vork
