// Machine constants of IEEE single and double precision and of the console units, and the
// single-precision gamma function that the directional spreading normalisation evaluates.
#pragma once

#include <cstdint>

namespace vork {

// Integer machine constant i (1..16): 1, 2 the standard input and output units, 3, 4 no punch
// or error unit (0), 5..9 the 32-bit integer, 10..16 base, digits and exponent range of single
// and double precision. An index outside 1..16 writes "1ERROR    1 IN I1MACH - I OUT OF BOUNDS"
// on standard output and stops the run.
int32_t I1MACH(int32_t i);

// Real machine constant i (1..5): smallest positive normal number, largest finite number,
// smallest and largest relative spacing, log10(2). Outside 1..5 a message on standard output,
// then the run stops.
float R1MACH(int32_t i);
double D1MACH(int32_t i);

// Gamma(x) in single precision by Cody's rational Chebyshev algorithm. Never fails: poles,
// arguments below R1MACH(1) and arguments above 35.04 give the largest single-precision number
// (positive, also for negative arguments).
float GAMMA_FN(float x);

}  // namespace vork
