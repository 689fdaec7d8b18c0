// Dense inverses of small single-precision matrices (column by column storage).
#pragma once

#include <cstdint>

namespace vork {

// 3 x 3 inverse by the adjugate (cofactors in double). ierr 0, or -1 with trace for a zero
// determinant (minv unchanged).
void M3INV(const float* m, float* minv, int32_t lpu, int32_t& ierr);
// The same without failure: for |det| < 1e-8 the adjugate itself is returned. ierr = 0.
void M3INV_SAFE(const float* m, float* minv, int32_t unused, int32_t& ierr);
// Cholesky factor L (A = L L^T) in the lower triangle of A (n x n, leading dimension lda); the
// strict upper triangle is untouched. Not positive definite: message, ierr = -1, no trace.
void LUDPD(float* a, int32_t n, int32_t lda, int32_t lpu, int32_t& ierr);
// A replaced by its inverse (both triangles) for a positive-definite A.
void MINPD(float* a, int32_t n, int32_t lda, int32_t lpu, int32_t& ierr);
// C (6 x 6, leading dimension 6) = inverse of the total mass matrix built from the 3 x 3 blocks
// (upper-left, lower-left, upper-right, lower-right) of two 6 x 6 matrices; ndof 3 uses the
// upper-left blocks only.
void MASINV(const float* a11, const float* a21, const float* a12, const float* a22,
            const float* b11, const float* b21, const float* b12, const float* b22, int32_t ndof,
            float* c, int32_t lpu, int32_t& ierr);

}  // namespace vork
