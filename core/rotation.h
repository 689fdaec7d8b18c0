// Rotation of body matrices and vectors between body and global axes, general matrix helpers of
// the thrust allocation, double-precision angle helpers and the degree-of-freedom map.
// R is a 3 x 3 rotation matrix column by column (body axes to global axes); T = diag(R, R).
#pragma once

#include <cstdint>

namespace vork {

// M := T^T S T, S the symmetric matrix of M's upper triangle (6 x 6, column by column).
void ROTATE_MATRIX66_D(double* m, const double* r);
// The same for a single-precision 6 x 6 matrix in block layout (upper-left, lower-left,
// upper-right, lower-right 3 x 3 blocks, each column by column), computed in double.
void ROTATE_MATRIX66(float* m, const double* r);
// M := diag(A, A)^T M diag(R, R), all 36 values.
void ROTATE_MATRIX66_D_TO(const double* a, double* m, const double* r);
// M := R^T S R, S the symmetric matrix of M's upper triangle.
void ROTATE_MATRIX33(float* m, const float* r);
void ROTATE_VEC_D(double* v, const double* r);     // v := R v
void ROTATE_VEC_T_D(double* v, const double* r);   // v := R^T v
void ROTATE_VEC6_D(double* v, const double* r);    // both halves by R
void ROTATE_VEC6_T_D(double* v, const double* r);  // both halves by R^T
// B(j, i) = A(i, j), i = 1..m, j = 1..n.
void MAT_TRANSPOSE_BLOCKED(const float* a, float* b, int32_t m, int32_t n, int32_t lda,
                           int32_t ldb);
// C(m x n) = A(m x k) B(k x n); k <= 0 gives zeros.
void MATMUL_STRIDED(const float* a, const float* b, float* c, int32_t m, int32_t k, int32_t n,
                    int32_t lda, int32_t ldb, int32_t ldc);
// C(i, j) = a(i) B(i, j).
void MAT_ROW_SCALE(const float* a, const float* b, float* c, int32_t m, int32_t n, int32_t ldb,
                   int32_t ldc);
float SAFE_ATAN2(float y, float x);      // 0 when both are 0
double SAFE_ATAN2_D(double y, double x);
double WRAP_ANGLE_PI_D(double x);
void CROSS_PRODUCT_D(const double* a, const double* b, double* c);
float RAD_TO_DEG(float angle);
float DEG_TO_RAD(float angle);
// Gather or scatter through an equation-number map e = map(i): e > 0 component e of u, e < 0
// prescribed value -e, e = 0 fixed. mode < 0: x(i) -= u(e); 0: x(i) = u(e) (0 where e = 0);
// > 0: x(i) += u(i); prescribed values are set in every mode.
void DOF_MAP_APPLY(int32_t n, int32_t unused, double* x, const double* u, int32_t mode,
                   const int32_t* map, const double* prescribed);

}  // namespace vork
