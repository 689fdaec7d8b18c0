// Generalised symmetric eigenvalue problem K x = lambda M x by generalised Jacobi rotations.
#pragma once

#include <cstdint>

namespace vork {

// K, M (n x n, column by column, overwritten; M positive definite), eigenvalues lam(n) (out),
// eigenvectors x(n, n) (out, X^T M X = I), tol (in: convergence tolerance; out after status 1:
// the measure reached), at most maxsweep sweeps.
// option 0 / 1 / -1: no eigenvectors (x untouched), order as they emerge / ascending /
// descending; 2 / 3 / -3: the same with eigenvectors (other values: eigenvectors for |option|
// >= 2, ascending for 1 and 3, descending for -1 and -3, else as they emerge).
// ierr 0 converged; 1 not converged (warning); -1 n < 1; -2 a non-positive mass diagonal or a
// rotation breakdown.
void JACO(float* k, float* m, float* lam, float* x, float& tol, int32_t n, int32_t maxsweep,
          int32_t option, int32_t lpu, int32_t& ierr);

}  // namespace vork
