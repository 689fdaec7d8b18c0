// Numerical integration of tabulated functions and cubic-spline interpolation with derivatives,
// in single precision.
#pragma once

#include <cstdint>

namespace vork {

// Trapezoidal integral over the n points (x, f). n < 2: ierr = -1 with trace and message.
void TRAPZ(int32_t n, const float* x, const float* f, float& integral, int32_t lpu, int32_t& ierr);

// Integral from x(ia) to x(ib) by Simpson's rule on pairs of intervals (corrected for unequal
// spacing) and three-point formulas for a leftover interval; points ifirst..ilast exist.
float SIMPSON_TABLE_INTEGRAL(int32_t ifirst, int32_t ilast, int32_t ia, int32_t ib, const float* x,
                             const float* f);

// Integral of a one-argument table (nargs other than 2: n(1) points) or of a two-argument table
// (nargs 2: x holds x1(1..n(1)) then x2(1..n(2)), f(n(1), n(2)) column by column; the column
// integrals are left in f(1..n(2))). rule 1 trapezoid, 2 Simpson, 0 or below nothing.
void NUMINT(int32_t nargs, const int32_t* n, const float* x, float* f, float& integral,
            int32_t rule, int32_t iprint, int32_t lpu, int32_t& ierr);

// Cubic spline through (x, y)(1..n), coefficients c(ldc, 2) (first and second derivative per
// knot), evaluated at xe(1..ne): values ye, derivatives de(lde, 2).
//   mode -1: not-a-knot ends (d2first, d2last set to 0); mode <= 0 otherwise: the given end
//   second derivatives; mode >= 1: c as computed before, evaluation only.
//   endopt 2: extrapolate with the end-interval slopes; 3: with slope0 / slopen; else with the
//   spline's end derivatives.
// ierr: 0; -1 for 1 < n < 4; -2 for abscissae not increasing.
void SPLIN3(int32_t n, int32_t ldc, const float* x, const float* y, float* c, float& d2first,
            float& d2last, int32_t endopt, float slope0, float slopen, int32_t mode, int32_t ne,
            int32_t lde, const float* xe, float* ye, float* de, int32_t lpu, int32_t& ierr);

}  // namespace vork
