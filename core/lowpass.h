// Discrete second-order Butterworth low-pass filter, one sample per call.
#pragma once

#include <cstdint>

namespace vork {

// dt time step, tc cut-off period (cut-off frequency 1/tc; 0 < dt < tc/2). start = 0 computes
// the coefficients b(3), a(2) and fills the histories with the current input x(1) (steady
// state). Every call then shifts the input history x(1..3), computes the output y(1) and shifts
// the output history y(1..3).
void LOWPASS2_COEFFS(float dt, float tc, int32_t start, float* x, float* y, float* b, float* a);

}  // namespace vork
