// Matrix inverses against A A^-1 = I and the worked factorisation.
#include "core/matrix_inverse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Checks 3 x 3 inverses, the Cholesky factor and inverse of positive definite matrices, and the
// inverse of a combined mass matrix. Most results are judged by expect_identity(), which
// multiplies the original by its inverse in double precision; matrices are stored by columns, and
// lda may exceed n so that a leading block can be tested. LUDPD and MINPD overwrite their input,
// so those tests keep the original. Failing input must give ierr = -1, and the tests also fix what
// is left in the output after a failure.
void expect_identity(const float* a, const float* ainv, int n, int lda, double tol) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += static_cast<double>(a[i + lda * k]) * ainv[k + lda * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, tol) << i << "," << j;
    }
  }
}

TEST(M3inv, WorkedInversesAndAGeneralMatrix) {
  const float d[] = {2, 0, 0, 0, 3, 0, 0, 0, 4};
  float inv[9];
  // A nonzero start shows that success sets the flag to 0.
  int32_t ierr = 5;
  M3INV(d, inv, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(inv[0], 0.5f);
  EXPECT_FLOAT_EQ(inv[4], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(inv[8], 0.25f);
  const float s[] = {2, 0, 1, 0, 3, 0, 1, 0, 4};
  M3INV(s, inv, kOut, ierr);
  // The determinant is 21, so for example the first element is (3 * 4) / 21 = 4 / 7 and the corner
  // is -3 / 21 = -1 / 7.
  const float expect[] = {4.f / 7, 0, -1.f / 7, 0, 1.f / 3, 0, -1.f / 7, 0, 2.f / 7};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(inv[i], expect[i], 1e-7) << i;
  // The matrices above are symmetric and would hide a result that is transposed. This one does
  // not.
  const float g[] = {1, -2, 0.5f, 3, 1, 2, -1, 4, 2};  // not symmetric
  M3INV(g, inv, kOut, ierr);
  expect_identity(g, inv, 3, 3, 1e-6);
  M3INV_SAFE(g, inv, 0, ierr);
  expect_identity(g, inv, 3, 3, 1e-6);
}

TEST(M3inv, SingularMatrix) {
  const float z[] = {1, 0, 4, 2, 0, 5, 3, 0, 6};  // second row zero
  // The sevens show that M3INV leaves the output alone when it refuses a matrix.
  float inv[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  int32_t ierr = 0;
  const std::string out = printed([&] { M3INV(z, inv, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  for (float v : inv) EXPECT_EQ(v, 7.0f);
  EXPECT_NE(out.find("M3INV"), std::string::npos) << out;
  EXPECT_NE(out.find("1000"), std::string::npos) << out;
  // M3INV_SAFE reports success for the same matrix and returns the adjugate without dividing by
  // the zero determinant. A flag of 0 from it therefore does not prove that the result is an
  // inverse.
  M3INV_SAFE(z, inv, 0, ierr);
  EXPECT_EQ(ierr, 0);
  // The adjugate: adj(M) M = det(M) I = 0.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += inv[i + 3 * k] * z[k + 3 * j];
      EXPECT_NEAR(s, 0.0, 1e-6);
    }
  }
  EXPECT_FLOAT_EQ(inv[3], 3.0f);  // cof(2, 1) = -(2 * 6 - 3 * 5)
}

// The factor L replaces the lower triangle: 4 gives 2, the rest of the column is halved to 0.5 and
// 0.25, and the next diagonal is sqrt(3 - 0.25) = 1.658312. The upper triangle keeps the input, so
// code that uses the result must not read it as part of L.
TEST(Ludpd, FactorOfTheWorkedMatrix) {
  float a[] = {4, 1, 0.5f, 1, 3, 0.2f, 0.5f, 0.2f, 2};
  int32_t ierr = 0;
  LUDPD(a, 3, 3, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(a[0], 2.0f);
  EXPECT_FLOAT_EQ(a[1], 0.5f);
  EXPECT_FLOAT_EQ(a[2], 0.25f);
  EXPECT_NEAR(a[4], 1.658312f, 1e-6);
  EXPECT_EQ(a[3], 1.0f);  // upper triangle untouched
  EXPECT_EQ(a[6], 0.5f);
  EXPECT_EQ(a[7], 0.2f);
  // L L^T gives the matrix back.
  const float orig[] = {4, 1, 0.5f, 1, 3, 0.2f, 0.5f, 0.2f, 2};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j <= i; ++j) {
      double s = 0;
      // L is zero above its diagonal, so the sum stops at j, the smaller index. Going further
      // would pick up the old upper elements.
      for (int k = 0; k <= j; ++k) s += a[i + 3 * k] * a[j + 3 * k];
      EXPECT_NEAR(s, orig[i + 3 * j], 1e-6);
    }
  }
  // The first pivot is 0, so the factorisation stops at once.
  float bad[] = {0, 1, 1, 1};
  const std::string out = printed([&] { LUDPD(bad, 2, 2, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out, " LUDPD: Matrix is not positive definite\n");
}

TEST(Minpd, InverseOfPositiveDefiniteMatrices) {
  float one[] = {5};
  int32_t ierr = 0;
  MINPD(one, 1, 1, kOut, ierr);
  EXPECT_FLOAT_EQ(one[0], 0.2f);
  const float orig[] = {4, 1, 0.5f, 1, 3, 0.2f, 0.5f, 0.2f, 2};
  float a[9];
  // MINPD inverts in place, so the product check needs a separate original.
  std::copy(orig, orig + 9, a);
  MINPD(a, 3, 3, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  expect_identity(orig, a, 3, 3, 1e-6);
  for (int i = 0; i < 3; ++i) {
    // Both triangles must be filled and exactly equal, unlike the result of LUDPD, which changes
    // the lower one.
    for (int j = 0; j < 3; ++j) EXPECT_EQ(a[i + 3 * j], a[j + 3 * i]);
  }
  // A 5 x 5 in leading dimension 7.
  std::vector<float> m(35, -9.0f), mi;
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) m[i + 7 * j] = (i == j ? 6.0f : 0.0f) + 1.0f / (1 + i + j);
  }
  mi = m;
  MINPD(mi.data(), 5, 7, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  expect_identity(m.data(), mi.data(), 5, 7, 1e-6);

  // The diagonal is positive, but the second pivot is 1 - 2 * 2 = -3. LUDPD finds this and prints
  // its message, and MINPD adds its own name and passes the failure on.
  float neg[] = {1, 2, 2, 1};
  const std::string out = printed([&] { MINPD(neg, 2, 2, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("LUDPD: Matrix is not positive definite"), std::string::npos) << out;
  EXPECT_NE(out.find("MINPD"), std::string::npos) << out;
  float zero[] = {0};
  MINPD(zero, 1, 1, kOut, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(Masinv, TotalMassMatrixInverse) {
  // Rigid-body and added-mass blocks; the total is positive definite.
  const float m11[] = {10, 0, 0, 0, 10, 0, 0, 0, 10}, a11[] = {2, 0.1f, 0, 0.1f, 3, 0, 0, 0, 4};
  const float m21[] = {0, -1, 0, 1, 0, 0, 0, 0, 0}, a21[] = {0, 0, 0.2f, 0, 0, 0, 0.1f, 0, 0};
  float m12[9], a12[9];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // The upper right blocks are the transposes of the lower left ones, which makes the total
      // matrix symmetric as the factorisation needs.
      m12[i + 3 * j] = m21[j + 3 * i];
      a12[i + 3 * j] = a21[j + 3 * i];
    }
  }
  const float m22[] = {50, 0, 0, 0, 60, 0, 0, 0, 70}, a22[] = {5, 0, 0, 0, 6, 0, 0, 0, 7};
  float c[36];
  int32_t ierr = 0;
  // The blocks are passed column by column, 21 before 12, first the rigid-body set and then the
  // added-mass set.
  MASINV(m11, m21, m12, m22, a11, a21, a12, a22, 6, c, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  float total[36];
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // The four blocks go to their places in the 6 x 6 matrix, shifted by three rows or columns.
      // The top left element is 10 + 2 = 12.
      total[i + 6 * j] = m11[i + 3 * j] + a11[i + 3 * j];
      total[i + 3 + 6 * j] = m21[i + 3 * j] + a21[i + 3 * j];
      total[i + 6 * (j + 3)] = m12[i + 3 * j] + a12[i + 3 * j];
      total[i + 3 + 6 * (j + 3)] = m22[i + 3 * j] + a22[i + 3 * j];
    }
  }
  expect_identity(total, c, 6, 6, 1e-6);

  float c3[36];
  // For order 3 only the top left block is inverted. The result still has leading dimension 6, so
  // the check passes n = 3 with lda = 6.
  MASINV(m11, m21, m12, m22, a11, a21, a12, a22, 3, c3, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  expect_identity(total, c3, 3, 6, 1e-6);

  const float neg[] = {-10, 0, 0, 0, -10, 0, 0, 0, -10};
  const std::string out = printed([&] {
    // The added mass of 2, 3 and 4 cannot lift -10 above zero, so the total is not positive
    // definite.
    MASINV(neg, m21, m12, m22, a11, a21, a12, a22, 3, c3, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("MASINV"), std::string::npos) << out;
  EXPECT_NE(out.find("*** ERROR in Mass matrix"), std::string::npos) << out;
  EXPECT_NE(out.find("MASS"), std::string::npos) << out;
  EXPECT_FLOAT_EQ(c3[0], -8.0f);  // rebuilt: -10 + 2
}

}  // namespace
}  // namespace vork
