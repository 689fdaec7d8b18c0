// 3 x 3 inverses by cofactors, Cholesky factorisation and positive-definite inverses, and the
// inverse of a body's total mass matrix.
#include "core/matrix_inverse.h"

#include <cmath>

#include "core/trace.h"
#include "platform/fio/fio.h"
#include "platform/fio/put.h"

namespace vork {
namespace {

// Cofactors cof(i, j) (column by column) and the determinant.
double cofactors(const float* m, double* cof) {
  auto M = [&](int i, int j) { return static_cast<double>(m[(i - 1) + 3 * (j - 1)]); };
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 3; ++i) {
      const int i1 = i % 3 + 1, i2 = (i + 1) % 3 + 1;
      const int j1 = j % 3 + 1, j2 = (j + 1) % 3 + 1;
      // Cyclic minors carry the cofactor sign themselves.
      cof[(i - 1) + 3 * (j - 1)] = M(i1, j1) * M(i2, j2) - M(i1, j2) * M(i2, j1);
    }
  }
  return M(1, 1) * cof[0] + M(2, 1) * cof[1] + M(3, 1) * cof[2];
}

void adjugate_over(const double* cof, double det, float* minv) {
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) minv[i + 3 * j] = static_cast<float>(cof[j + 3 * i] / det);
  }
}

void build_mass(const float* a11, const float* a21, const float* a12, const float* a22,
                const float* b11, const float* b21, const float* b12, const float* b22,
                int32_t ndof, float* c) {
  auto put = [&](const float* p, const float* q, int r0, int c0) {
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) c[(r0 + i) + 6 * (c0 + j)] = p[i + 3 * j] + q[i + 3 * j];
    }
  };
  put(a11, b11, 0, 0);
  if (ndof >= 4) {
    put(a21, b21, 3, 0);
    put(a12, b12, 0, 3);
    put(a22, b22, 3, 3);
  }
}

// LUDPD's refusal: a pivot that is not positive.
void not_positive_definite(int32_t lpu, int32_t& ierr) {
  fio::put(lpu, " LUDPD: Matrix is not positive definite");
  ierr = -1;
}

}  // namespace

void M3INV(const float* m, float* minv, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  double cof[9];
  const double det = cofactors(m, cof);
  if (det == 0.0) {
    ierr = -1;
    TRACE_ERROR_RETURN("M3INV ", 1000, lpu, ierr);
    return;
  }
  adjugate_over(cof, det, minv);
}

void M3INV_SAFE(const float* m, float* minv, int32_t /*unused*/, int32_t& ierr) {
  ierr = 0;
  double cof[9];
  double det = cofactors(m, cof);
  if (std::fabs(det) < 1e-8) det = 1.0;
  adjugate_over(cof, det, minv);
}

void LUDPD(float* a, int32_t n, int32_t lda, int32_t lpu, int32_t& ierr) {
  auto A = [&](int32_t i, int32_t j) -> float& {
    return a[(i - 1) + static_cast<int64_t>(lda) * (j - 1)];
  };
  if (n < 1) return;
  if (!(A(1, 1) > 0.0f)) return not_positive_definite(lpu, ierr);
  const float s = std::sqrt(A(1, 1));
  for (int32_t i = 1; i <= n; ++i) A(i, 1) /= s;
  for (int32_t j = 2; j <= n; ++j) {
    float d = A(j, j);
    for (int32_t k = 1; k < j; ++k) d -= A(j, k) * A(j, k);
    if (!(d > 0.0f)) return not_positive_definite(lpu, ierr);
    A(j, j) = std::sqrt(d);
    for (int32_t i = j + 1; i <= n; ++i) {
      float v = A(i, j);
      for (int32_t k = 1; k < j; ++k) v -= A(i, k) * A(j, k);
      A(i, j) = v / A(j, j);
    }
  }
}

void MINPD(float* a, int32_t n, int32_t lda, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  auto A = [&](int32_t i, int32_t j) -> float& {
    return a[(i - 1) + static_cast<int64_t>(lda) * (j - 1)];
  };
  if (n < 1) return;
  // A 1 x 1 matrix is inverted directly when it is positive; a non-positive one is refused by
  // the factorisation like any other matrix that is not positive definite.
  if (n == 1 && A(1, 1) > 0.0f) {
    A(1, 1) = 1.0f / A(1, 1);
    return;
  }
  LUDPD(a, n, lda, lpu, ierr);
  if (ierr != 0) {
    TRACE_ERROR_RETURN(" MINPD", 0, lpu, ierr);
    return;
  }
  // L^-1 in place (lower triangle).
  for (int32_t j = 1; j <= n; ++j) {
    A(j, j) = 1.0f / A(j, j);
    for (int32_t i = j + 1; i <= n; ++i) {
      float sum = 0.0f;
      for (int32_t k = j; k < i; ++k) sum += A(i, k) * A(k, j);
      A(i, j) = -sum / A(i, i);
    }
  }
  // A^-1 = L^-T L^-1: element (i, j), i >= j, is sum over k >= i of Linv(k, i) Linv(k, j).
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = j; i <= n; ++i) {
      float sum = 0.0f;
      for (int32_t k = i; k <= n; ++k) sum += A(k, i) * A(k, j);
      A(i, j) = sum;  // only Linv(k, *) with k >= i are read later for this and later i
    }
  }
  for (int32_t j = 1; j <= n; ++j) {
    for (int32_t i = j + 1; i <= n; ++i) A(j, i) = A(i, j);
  }
}

void MASINV(const float* a11, const float* a21, const float* a12, const float* a22,
            const float* b11, const float* b21, const float* b12, const float* b22, int32_t ndof,
            float* c, int32_t lpu, int32_t& ierr) {
  build_mass(a11, a21, a12, a22, b11, b21, b12, b22, ndof, c);
  int32_t st = 0;
  MINPD(c, ndof, 6, lpu, st);
  ierr = 0;
  if (st != 0) {
    ierr = -1;
    TRACE_ERROR_RETURN("MASINV", 500, lpu, ierr);
    build_mass(a11, a21, a12, a22, b11, b21, b12, b22, ndof, c);
    fio::put(lpu, "*** ERROR in Mass matrix");
    int32_t d = 0;
    DUMP_REAL_ARRAY("MASS", c, ndof * ndof, lpu, d);
  }
}

}  // namespace vork
