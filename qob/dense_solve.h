// The dense solve: a small general system A x = b (the Newton steps of a line's or a line
// group's equilibrium), where the skyline and sparse solvers of solvers.h would cost more than
// they save.
#pragma once

#include <cstdint>

namespace vork {

// Solves A x = b in place by Gaussian elimination with partial pivoting: `a` holds the n x n
// matrix row by row (element (i, j) at i n + j, from 0) and is left with its factors, `b` holds
// the right-hand side and is left with x. False (a and b overwritten) when a pivot is zero: the
// matrix is singular.
bool dense_solve(double* a, double* b, int32_t n);

}  // namespace vork
