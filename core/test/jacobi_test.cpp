// JACO against the listed eigenvalues, with X^T M X = I and K X = M X diag(lambda).
#include "core/jacobi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;

// Solves small symmetric problems K x = lambda M x with JACO and checks eigenvalues, eigenvectors,
// flags and printed text. solve() runs one case in a runtime of its own and gathers everything
// JACO returns, and check_vectors() tests the vectors against the untouched input matrices.
// Matrices are stored column by column. Orders that solve() cannot express, 0 and 6, call JACO
// directly.
const std::vector<float> kK3 = {4, 1, 0, 1, 3, 1, 0, 1, 2};
const std::vector<float> kM3 = {2, 0.2f, 0, 0.2f, 1, 0.1f, 0, 0.1f, 1.5f};

// What one run leaves behind: eigenvalues, eigenvectors column by column, the flag, the tolerance
// after the call and the captured output.
struct Result {
  std::vector<float> lam, x;
  int32_t ierr = 0;
  float tol = 0;
  std::string printed;
};

// k and m come by value because JACO gets writable pointers to them, so the caller's matrices stay
// usable for the later checks.
Result solve(std::vector<float> k, std::vector<float> m, int32_t option, int32_t sweeps = 7,
             float tol = 1e-5f) {
  testing::ScopedRuntime r;
  // The order follows from the element count: 1 gives 1, 4 gives 2, and any other count is taken
  // as 3.
  const int32_t n = static_cast<int32_t>(k.size() == 1 ? 1 : (k.size() == 4 ? 2 : 3));
  Result res;
  res.lam.assign(n, 0.0f);
  // The fill value -99 reveals whether the eigenvectors were written at all.
  res.x.assign(n * n, -99.0f);
  res.tol = tol;
  JACO(k.data(), m.data(), res.lam.data(), res.x.data(), res.tol, n, sweeps, option, kOut,
       res.ierr);
  // Output has to be flushed before it is read, or buffered text would be missing from the result.
  fio::flush_all();
  res.printed = r->captured();
  return res;
}

// Two properties fix the vectors apart from their sign, so no listed vectors are needed: they are
// orthonormal with respect to M, and each satisfies K x = lambda M x with the eigenvalue at the
// same position. The second check catches values that were sorted without their vectors.
void check_vectors(const std::vector<float>& k, const std::vector<float>& m, const Result& r) {
  const int n = static_cast<int>(r.lam.size());
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double xmx = 0;
      for (int a = 0; a < n; ++a) {
        // Sums are kept in double, so the tolerance mostly measures the error of JACO and not that
        // of the check.
        for (int b = 0; b < n; ++b) xmx += r.x[a + n * i] * m[a + n * b] * r.x[b + n * j];
      }
      EXPECT_NEAR(xmx, i == j ? 1.0 : 0.0, 2e-5) << i << "," << j;
    }
  }
  for (int j = 0; j < n; ++j) {
    for (int a = 0; a < n; ++a) {
      double kx = 0, mx = 0;
      for (int b = 0; b < n; ++b) {
        kx += k[a + n * b] * r.x[b + n * j];
        mx += m[a + n * b] * r.x[b + n * j];
      }
      EXPECT_NEAR(kx, r.lam[j] * mx, 2e-5) << a << "," << j;
    }
  }
}

TEST(Jaco, TwoByTwoWithUnitMass) {
  const std::vector<float> k = {2, 1, 1, 3}, m = {1, 0, 0, 1};
  const Result r = solve(k, m, 3);
  ASSERT_EQ(r.ierr, 0);
  // The roots of (2 - t)(3 - t) - 1 = 0 are (5 - sqrt(5)) / 2 and (5 + sqrt(5)) / 2.
  EXPECT_NEAR(r.lam[0], 1.381966f, 1e-6);
  EXPECT_NEAR(r.lam[1], 3.618034f, 1e-6);
  // Eigenvectors up to sign.
  const float s0 = r.x[0] > 0 ? 1.0f : -1.0f, s1 = r.x[3] > 0 ? 1.0f : -1.0f;
  EXPECT_NEAR(s0 * r.x[0], 0.8507f, 1e-4);
  EXPECT_NEAR(s0 * r.x[1], -0.5257f, 1e-4);
  EXPECT_NEAR(s1 * r.x[2], 0.5257f, 1e-4);
  EXPECT_NEAR(s1 * r.x[3], 0.8507f, 1e-4);
  check_vectors(k, m, r);
  EXPECT_EQ(r.printed, "");
  // One sweep is enough: with at most one sweep it converges too.
  EXPECT_EQ(solve(k, m, 3, 1).ierr, 0);
}

// The option's sign and size select order and vectors: 3 ascending and -3 descending with vectors,
// 1 and -1 the same orders for the values, 2 unsorted with vectors, 0 unsorted without.
TEST(Jaco, GeneralisedThreeByThreeInEveryOrder) {
  const Result up = solve(kK3, kM3, 3);
  ASSERT_EQ(up.ierr, 0);
  EXPECT_NEAR(up.lam[0], 1.0103340f, 2e-6);
  EXPECT_NEAR(up.lam[1], 1.8975068f, 2e-6);
  EXPECT_NEAR(up.lam[2], 3.2154468f, 2e-6);
  check_vectors(kK3, kM3, up);

  const Result down = solve(kK3, kM3, -3);
  EXPECT_NEAR(down.lam[0], 3.2154468f, 2e-6);
  EXPECT_NEAR(down.lam[2], 1.0103340f, 2e-6);
  check_vectors(kK3, kM3, down);

  for (int32_t option : {0, 2}) {
    const Result raw = solve(kK3, kM3, option);
    ASSERT_EQ(raw.ierr, 0);
    // Unsorted values stay in the order in which the diagonal ends up, here middle, largest,
    // smallest.
    EXPECT_NEAR(raw.lam[0], 1.8975068f, 2e-6) << option;
    EXPECT_NEAR(raw.lam[1], 3.2154468f, 2e-6) << option;
    EXPECT_NEAR(raw.lam[2], 1.0103340f, 2e-6) << option;
    if (option == 2) check_vectors(kK3, kM3, raw);
    if (option == 0) {
      for (float v : raw.x) EXPECT_EQ(v, -99.0f);  // eigenvectors not touched
    }
  }
  const Result asc = solve(kK3, kM3, 1);
  EXPECT_NEAR(asc.lam[0], 1.0103340f, 2e-6);
  const Result desc = solve(kK3, kM3, -1);
  EXPECT_NEAR(desc.lam[0], 3.2154468f, 2e-6);
}

TEST(Jaco, NoSweepsAllowedReportsTheInitialMeasure) {
  // With no sweep allowed the tolerance argument returns the measure reached, 0.38676, in place of
  // 1e-5. The flag is positive, as this is a warning, while errors are negative.
  const Result r = solve(kK3, kM3, 3, 0);
  EXPECT_EQ(r.ierr, 1);
  EXPECT_NEAR(r.tol, 0.38676f, 1e-5);
  EXPECT_EQ(r.printed,
            "\n\n\n *** WARNING FROM JACO ***   CONVERGENCE NOT OBTAINED\n"
            "                             RELATIVE ERROR = 0.387    \n");
}

TEST(Jaco, ErrorsAndTheOneByOneProblem) {
  // The second diagonal element of the mass matrix is zero, which JACO refuses with flag -2.
  Result r = solve({4, 1, 1, 3}, {1, 0, 0, 0}, 3);
  EXPECT_EQ(r.ierr, -2);
  EXPECT_EQ(r.printed, "\n\n\n *** ERROR RETURN FROM JACO ***   ERROR FLAG = -2\n");

  // For order 1 the value is 6 / 4 = 1.5, and the vector 1 / sqrt(4) = 0.5 gives x * 4 * x = 1.
  r = solve({6}, {4}, 3);
  EXPECT_EQ(r.ierr, 0);
  EXPECT_FLOAT_EQ(r.lam[0], 1.5f);
  EXPECT_FLOAT_EQ(r.x[0], 0.5f);

  testing::ScopedRuntime rt;
  float k = 0, m = 0, lam = 0, x = 0, tol = 1e-5f;
  int32_t ierr = 0;
  // Order 0 is refused with flag -1.
  JACO(&k, &m, &lam, &x, tol, 0, 7, 3, kOut, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(Jaco, LargerProblemConverges) {
  // A 6 x 6 chain with a full mass matrix.
  const int n = 6;
  std::vector<float> k(n * n, 0.0f), m(n * n, 0.0f);
  for (int i = 0; i < n; ++i) {
    k[i + n * i] = 2.0f + i;
    if (i + 1 < n) k[i + n * (i + 1)] = k[i + 1 + n * i] = -1.0f;
    // 3 on the diagonal dominates the small full part, whose largest element is 0.1, so the mass
    // matrix stays positive definite.
    for (int j = 0; j < n; ++j) m[i + n * j] = (i == j ? 3.0f : 0.0f) + 0.1f / (1 + i + j);
  }
  testing::ScopedRuntime rt;
  // JACO works on copies, because the residual check below needs the original k and m.
  std::vector<float> kw = k, mw = m, lam(n), x(n * n);
  float tol = 1e-5f;
  int32_t ierr = 0;
  JACO(kw.data(), mw.data(), lam.data(), x.data(), tol, n, 10, 3, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i + 1 < n; ++i) EXPECT_LE(lam[i], lam[i + 1]);
  for (int j = 0; j < n; ++j) {
    for (int a = 0; a < n; ++a) {
      double kx = 0, mx = 0;
      for (int b = 0; b < n; ++b) {
        kx += k[a + n * b] * x[b + n * j];
        mx += m[a + n * b] * x[b + n * j];
      }
      EXPECT_NEAR(kx, lam[j] * mx, 5e-5);
    }
  }
}

}  // namespace
}  // namespace vork
