// Depth factors of the depth-dependent coefficient tables of a small-volume body: the small
// bodies' forces and the body dynamics' mass model look them up.
#pragma once

#include <cstdint>

namespace vork {

// Four factors [-] of a small-body depth table at depth x [L]: positions(1..n) [L] ascending,
// the factor columns c1..c4 (n values each, dimensionless multipliers of the body's
// coefficients). n = 0: all 1; n = 1 or x at or below positions(1): the first
// row; x at or above positions(n): the last row; otherwise linear interpolation per column. A
// column that cannot be interpolated writes a message naming it and gives ierr = -1.
void CALVMD(int32_t n, const float* positions, const float* c1, const float* c2, const float* c3,
            const float* c4, float x, int32_t lpu, float* factors, int32_t& ierr);

}  // namespace vork
