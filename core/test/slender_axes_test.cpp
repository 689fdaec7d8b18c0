// TRASTR: local axes of slender elements.
#include "core/slender_axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// Checks the local axes that TRASTR derives from two end points and a reference point per element.
// This helper builds one 20-value record per element, with the end points at offsets 2 and 5, the
// reference point at 8 and zeros elsewhere. The tests append such records into one array, pass it
// in a single call, and read nine values per element from the result.
std::vector<float> record(std::initializer_list<float> p1, std::initializer_list<float> p2,
                          std::initializer_list<float> ref) {
  std::vector<float> r(20, 0.0f);
  std::copy(p1.begin(), p1.end(), r.begin() + 2);
  std::copy(p2.begin(), p2.end(), r.begin() + 5);
  std::copy(ref.begin(), ref.end(), r.begin() + 8);
  return r;
}

TEST(Trastr, AxesOfTheWorkedElementsAndAnOrthonormalGeneralOne) {
  std::vector<float> e = record({0, 0, 0}, {10, 0, 0}, {5, 1, 0});
  const std::vector<float> e2 = record({0, 0, 0}, {10, 0, 0}, {5, 0, 1});
  const std::vector<float> e3 = record({1, 2, 3}, {2, 4, 1}, {0, 0, 0});
  e.insert(e.end(), e2.begin(), e2.end());
  e.insert(e.end(), e3.begin(), e3.end());
  // Filled with -1, so an entry that TRASTR leaves unwritten cannot pass for a computed 0 or 1.
  std::vector<float> t(27, -1.0f);
  testing::ScopedRuntime r;
  int32_t ierr = 5;
  TRASTR(t.data(), e.data(), 3, 6, ierr);
  ASSERT_EQ(ierr, 0);
  const float id[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(t[i], id[i]) << i;
  // Rows ex = (1, 0, 0), ey = (0, 0, 1), ez = (0, -1, 0), column by column.
  const float t2[] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(t[9 + i], t2[i]) << i;
  // General element: rows orthonormal, right-handed, x along the element, the reference point
  // on the +y side and in the local x-y plane.
  const float* g = t.data() + 18;
  // Each axis is a row but storage runs by column, so component c of axis r0 lies at r0 + 3c.
  auto row = [&](int r0, int c) { return g[r0 + 3 * c]; };
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      float s = 0;
      for (int c = 0; c < 3; ++c) s += row(a, c) * row(b, c);
      EXPECT_NEAR(s, a == b ? 1.0f : 0.0f, 1e-6);
    }
  }
  // The ends differ by (2-1, 4-2, 1-3) = (1, 2, -2), of length 3, hence the division.
  const float dir[] = {1, 2, -2};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(row(0, c), dir[c] / 3.0f, 1e-6);
  // The reference point is the origin, so relative to the first end (1, 2, 3) it is (-1, -2, -3).
  const float rel[] = {-1, -2, -3};
  float ly = 0, lz = 0;
  for (int c = 0; c < 3; ++c) {
    ly += row(1, c) * rel[c];
    lz += row(2, c) * rel[c];
  }
  EXPECT_GT(ly, 0.0f);
  EXPECT_NEAR(lz, 0.0f, 1e-5);
  // The z component of ex x ey must equal that of ez; a left-handed set would flip its sign.
  const float cz = row(0, 0) * row(1, 1) - row(0, 1) * row(1, 0);
  EXPECT_NEAR(cz, row(2, 2), 1e-6);
}

TEST(Trastr, ReferencePointOnTheAxisFails) {
  std::vector<float> e = record({0, 0, 0}, {10, 0, 0}, {5, 1, 0});
  const std::vector<float> bad = record({0, 0, 0}, {10, 0, 0}, {3, 0, 0});
  e.insert(e.end(), bad.begin(), bad.end());
  // Two failing elements in a row: the output must open with the message for element 2, and both
  // must end with zeroed axes.
  e.insert(e.end(), bad.begin(), bad.end());
  std::vector<float> t(27, -1.0f);
  testing::ScopedRuntime r;
  int32_t ierr = 0;
  TRASTR(t.data(), e.data(), 3, 6, ierr);
  fio::flush_all();
  EXPECT_EQ(ierr, -1);
  for (int i = 9; i < 27; ++i) EXPECT_EQ(t[i], 0.0f);
  const std::string out = r->captured();
  EXPECT_EQ(out.find("\n\n       Illegal reference point for local coordinate system\n"
                     "       Slender element no. :   2. \n"
                     "       The reference point is located\n"
                     "       on the local element x-axis.\n"),
            0u)
      << out;
  EXPECT_NE(out.find("TRASTR"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
