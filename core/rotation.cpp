// Matrix, rotation and angle helpers of the force models, the body dynamics and the thrust
// allocation. Nothing here allocates; the 6 x 6 conversions use local storage.
#include "core/rotation.h"

#include <algorithm>
#include <cmath>

#include "core/geometry.h"

namespace vork {
namespace {

// Edge of the square tiles shared by the blocked transpose and row scaling; a full tile of floats
// is 64 * 64 * 4 bytes = 16 KiB.
constexpr int32_t kTile = 64;

// (R^T S R) for 3 x 3 blocks: out(i, j) = sum_k,l L(k, i) S(k, l) Rr(l, j).
template <class T>
void congruence33(const T* left, const T* s, const T* right, T* out) {
  // S Rr is finished in tmp before out is written, so out may share storage with s or right, but
  // not with left, which the second pass still reads.
  T tmp[9];
  for (int j = 0; j < 3; ++j) {
    for (int k = 0; k < 3; ++k) {
      T sum = 0;
      for (int l = 0; l < 3; ++l) sum += s[k + 3 * l] * right[l + 3 * j];
      tmp[k + 3 * j] = sum;
    }
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      T sum = 0;
      for (int k = 0; k < 3; ++k) sum += left[k + 3 * i] * tmp[k + 3 * j];
      out[i + 3 * j] = sum;
    }
  }
}

// With r stored column by column, the plain form takes a row of r (stride 3) and gives R v, the
// transposed form takes a column and gives R^T v. The components are copied first because v is
// overwritten in place.
void rotate3(double* v, const double* r, bool transpose) {
  const double x = v[0], y = v[1], z = v[2];
  for (int i = 0; i < 3; ++i) {
    v[i] = transpose ? r[3 * i] * x + r[3 * i + 1] * y + r[3 * i + 2] * z
                     : r[i] * x + r[i + 3] * y + r[i + 6] * z;
  }
}

}  // namespace

// Replaces m by Q^T m Q, where Q carries r on both diagonal 3 x 3 blocks. Only the upper triangle
// of m is read; whatever the lower one holds is overwritten by the mirror image.
void ROTATE_MATRIX66_D(double* m, const double* r) {
  // Symmetric blocks of the input from its upper triangle.
  double s[36];
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i <= j; ++i) s[i + 6 * j] = s[j + 6 * i] = m[i + 6 * j];
  }
  // Block (1, 0) is skipped, as it is the transpose of (0, 1) and the mirroring at the end fills
  // it.
  for (int bj = 0; bj < 2; ++bj) {
    for (int bi = 0; bi <= bj; ++bi) {
      double blk[9], out[9];
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) blk[i + 3 * j] = s[(3 * bi + i) + 6 * (3 * bj + j)];
      }
      congruence33(r, blk, r, out);
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
          const int gi = 3 * bi + i, gj = 3 * bj + j;
          if (gi <= gj) m[gi + 6 * gj] = out[i + 3 * j];
        }
      }
    }
  }
  for (int j = 0; j < 6; ++j) {
    for (int i = j + 1; i < 6; ++i) m[i + 6 * j] = m[j + 6 * i];
  }
}

void ROTATE_MATRIX66(float* m, const double* r) {
  // Block layout: element (3 bi + i, 3 bj + j) is value i + 3 j + 9 bi + 18 bj. As
  // ROTATE_MATRIX66_D on the upper triangle, block by block without the square copy: the two
  // diagonal blocks from their upper triangles, the coupling block (0, 1) whole, block (1, 0)
  // its transpose.
  constexpr int kBlocks[3][2] = {{0, 0}, {0, 1}, {1, 1}};
  // All three results are kept here until every source block has been read, since m is both input
  // and output.
  double out[3][9];
  for (int b = 0; b < 3; ++b) {
    const int bi = kBlocks[b][0], bj = kBlocks[b][1];
    const float* src = m + 9 * bi + 18 * bj;
    double blk[9];
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i)
        blk[i + 3 * j] = bi < bj || i <= j ? src[i + 3 * j] : src[j + 3 * i];
    }
    congruence33(r, blk, r, out[b]);
  }
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Taking both halves from the upper result makes the diagonal blocks exactly symmetric, even
      // where rounding in the products differs between (i, j) and (j, i).
      const int upper = i <= j ? i + 3 * j : j + 3 * i;
      m[i + 3 * j] = static_cast<float>(out[0][upper]);
      m[i + 3 * j + 27] = static_cast<float>(out[2][upper]);
      m[i + 3 * j + 18] = static_cast<float>(out[1][i + 3 * j]);
      m[i + 3 * j + 9] = static_cast<float>(out[1][j + 3 * i]);
    }
  }
}

// Each 3 x 3 block B of m becomes A^T B R. The two sides may use different matrices, so no
// symmetry is assumed and all four blocks are computed in full.
void ROTATE_MATRIX66_D_TO(const double* a, double* m, const double* r) {
  double out[36];
  for (int bj = 0; bj < 2; ++bj) {
    for (int bi = 0; bi < 2; ++bi) {
      double blk[9], res[9];
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) blk[i + 3 * j] = m[(3 * bi + i) + 6 * (3 * bj + j)];
      }
      congruence33(a, blk, r, res);
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) out[(3 * bi + i) + 6 * (3 * bj + j)] = res[i + 3 * j];
      }
    }
  }
  std::copy(out, out + 36, m);
}

// R^T M R for a symmetric matrix given by its upper triangle; the result is written to both
// triangles.
void ROTATE_MATRIX33(float* m, const float* r) {
  float s[9], out[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i <= j; ++i) s[i + 3 * j] = s[j + 3 * i] = m[i + 3 * j];
  }
  congruence33(r, s, r, out);
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i <= j; ++i) m[i + 3 * j] = m[j + 3 * i] = out[i + 3 * j];
  }
}

// R v; the _T_ form gives R^T v, the direction that matches the R^T S R of the matrix routines.
// For an orthogonal r each undoes the other.
void ROTATE_VEC_D(double* v, const double* r) { rotate3(v, r, false); }
void ROTATE_VEC_T_D(double* v, const double* r) { rotate3(v, r, true); }
// The two halves are turned independently by the same r; no term couples them.
void ROTATE_VEC6_D(double* v, const double* r) {
  rotate3(v, r, false);
  rotate3(v + 3, r, false);
}
void ROTATE_VEC6_T_D(double* v, const double* r) {
  rotate3(v, r, true);
  rotate3(v + 3, r, true);
}

// Writes b(j, i) = a(i, j) for an m x n matrix a, so ldb must be at least n. Tiles keep the
// strided side within a few cache lines; with m = 100 the rows run 0..63, then 64..99. The storage
// of a and b must not overlap.
void MAT_TRANSPOSE_BLOCKED(const float* a, float* b, int32_t m, int32_t n, int32_t lda,
                           int32_t ldb) {
  for (int32_t j0 = 0; j0 < n; j0 += kTile) {
    const int32_t j1 = std::min(n, j0 + kTile);
    for (int32_t i0 = 0; i0 < m; i0 += kTile) {
      const int32_t i1 = std::min(m, i0 + kTile);
      for (int32_t j = j0; j < j1; ++j) {
        for (int32_t i = i0; i < i1; ++i) {
          b[j + static_cast<int64_t>(i) * ldb] = a[i + static_cast<int64_t>(j) * lda];
        }
      }
    }
  }
}

// C = A B with A m x k and B k x n, built column by column as a sum of columns of A so that the
// inner loop runs over consecutive elements. Each column of c is cleared before use, so c must not
// overlap a or b; k = 0 leaves zeros.
void MATMUL_STRIDED(const float* a, const float* b, float* c, int32_t m, int32_t k, int32_t n,
                    int32_t lda, int32_t ldb, int32_t ldc) {
  for (int32_t j = 0; j < n; ++j) {
    float* cj = c + static_cast<int64_t>(j) * ldc;
    for (int32_t i = 0; i < m; ++i) cj[i] = 0.0f;
    for (int32_t l = 0; l < k; ++l) {
      const float blj = b[l + static_cast<int64_t>(j) * ldb];
      const float* al = a + static_cast<int64_t>(l) * lda;
      for (int32_t i = 0; i < m; ++i) cj[i] += al[i] * blj;
    }
  }
}

// C = diag(a) B: row i of b is multiplied by a[i]. Elements are independent, so c may be b itself
// when ldc equals ldb.
void MAT_ROW_SCALE(const float* a, const float* b, float* c, int32_t m, int32_t n, int32_t ldb,
                   int32_t ldc) {
  for (int32_t j0 = 0; j0 < n; j0 += kTile) {
    const int32_t j1 = std::min(n, j0 + kTile);
    for (int32_t i0 = 0; i0 < m; i0 += kTile) {
      const int32_t i1 = std::min(m, i0 + kTile);
      for (int32_t j = j0; j < j1; ++j) {
        for (int32_t i = i0; i < i1; ++i) {
          c[i + static_cast<int64_t>(j) * ldc] = a[i] * b[i + static_cast<int64_t>(j) * ldb];
        }
      }
    }
  }
}

// The test also catches signed zeros, for which std::atan2 could return pi, as for (+0, -0).
float SAFE_ATAN2(float y, float x) { return (y == 0.0f && x == 0.0f) ? 0.0f : std::atan2(y, x); }
double SAFE_ATAN2_D(double y, double x) { return (y == 0.0 && x == 0.0) ? 0.0 : std::atan2(y, x); }

double WRAP_ANGLE_PI_D(double x) {
  // As WRAP_ANGLE_PI: within +-3 rad the angle stays, a -0 turns +0.
  if (std::fabs(x) <= 3.0) return x + 0.0;
  // Drops whole turns towards zero, leaving r with the sign of x and below one turn in size.
  const double r = x - std::trunc(x / kTwoPiD) * kTwoPiD;
  // A remainder of half a turn or more moves to the other side: x = 4 gives 4 - 6.283 = -2.283,
  // while 3.1 stays as it is.
  return r - std::trunc(r / kPiD) * kTwoPiD;
}

// All components are computed before the first store, so c may be the same array as a or b.
void CROSS_PRODUCT_D(const double* a, const double* b, double* c) {
  const double c0 = a[1] * b[2] - a[2] * b[1];
  const double c1 = a[2] * b[0] - a[0] * b[2];
  const double c2 = a[0] * b[1] - a[1] * b[0];
  c[0] = c0;
  c[1] = c1;
  c[2] = c2;
}

float RAD_TO_DEG(float angle) { return angle * kRoundedDegreesPerRadian; }
float DEG_TO_RAD(float angle) { return angle * kRadiansPerDegree; }

void DOF_MAP_APPLY(int32_t n, int32_t /*unused*/, double* x, const double* u, int32_t mode,
                   const int32_t* map, const double* prescribed) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t e = map[i];
    // A negative entry selects a prescribed value, 1-based with its sign reversed (-3 reads
    // prescribed[2]), and overwrites x[i] whatever the mode.
    if (e < 0) {
      x[i] = prescribed[-e - 1];
    } else if (mode < 0) {
      if (e > 0) x[i] -= u[e - 1];
    } else if (mode == 0) {
      // Positive entries are 1-based positions in u (5 reads u[4]); a zero entry has no unknown
      // and gives 0 here, whereas the other modes leave its x[i] unchanged.
      x[i] = e > 0 ? u[e - 1] : 0.0;
    } else {
      if (e > 0) x[i] += u[i];
    }
  }
}

}  // namespace vork
