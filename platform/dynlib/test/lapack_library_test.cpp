// The LAPACK library opened at the first use: the generalised eigen solver resolves and solves
// a 2 x 2 pair whose roots are known, and a routine the library lacks is refused with its name.
#include "platform/dynlib/lapack_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qob/lapack.h"

namespace vork {
namespace {

TEST(LapackLibrary, OpensTheGeneralisedEigenSolverAndNamesAMissingRoutine) {
  std::string why;
  const auto dggev = reinterpret_cast<decltype(&::dggev_)>(lapack_routine("dggev_", why));
  ASSERT_NE(dggev, nullptr) << why;
  // A = [[2, 1], [0, 3]] (by columns), B = diag(1, 2): the roots 2 and 3/2.
  double a[4] = {2, 0, 1, 3}, b[4] = {1, 0, 0, 2}, ar[2], ai[2], be[2], vl = 0, vr[4], work[64];
  const int n = 2, one = 1, lwork = 64;
  int info = -1;
  dggev("N", "V", &n, a, &n, b, &n, ar, ai, be, &vl, &one, vr, &n, work, &lwork, &info);
  ASSERT_EQ(info, 0);
  double roots[2] = {ar[0] / be[0], ar[1] / be[1]};
  std::sort(roots, roots + 2);
  EXPECT_DOUBLE_EQ(roots[0], 1.5);
  EXPECT_DOUBLE_EQ(roots[1], 2.0);
  EXPECT_EQ(ai[0], 0.0);
  EXPECT_EQ(lapack_routine("no_such_routine_", why), nullptr);
  EXPECT_EQ(why, "the LAPACK library has no no_such_routine_");
}

}  // namespace
}  // namespace vork
