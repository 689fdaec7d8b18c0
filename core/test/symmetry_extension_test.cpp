// SYMTRI: direction lists and mirrored columns with their signs, and the input checks.
#include "core/symmetry_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "core/geometry.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

TEST(Symtri, XzPlaneSymmetryMirrorsToTheFullCircle) {
  const float dir[] = {0, kPi / 2, kPi};
  // Real table (code 1), 2 frequencies per direction, room for 5 directions; sway (2) changes
  // sign under b -> 2 pi - b.
  std::vector<float> t(10, 0.0f);
  for (int d = 0; d < 3; ++d) {
    t[2 * d] = 10.0f * (d + 1);
    t[2 * d + 1] = 10.0f * (d + 1) + 1;
  }
  float diro[5];
  int32_t ndo = 0, ierr = 9;
  SYMTRI(2, 1, 1, 3, dir, t.data(), t.data(), 2, diro, ndo, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(ndo, 5);
  const float expect[] = {0, kPi / 2, kPi, 3 * kPi / 2, 2 * kPi};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(diro[i], expect[i], 1e-6) << i;
  EXPECT_EQ(t[6], -20.0f);  // 3 pi / 2 from pi / 2
  EXPECT_EQ(t[7], -21.0f);
  EXPECT_EQ(t[8], -10.0f);  // 2 pi from 0
  EXPECT_EQ(t[9], -11.0f);
}

TEST(Symtri, DoubleSymmetryOfAComplexTable) {
  const float dir[] = {0, kPi / 4, kPi / 2};
  // Complex table (code 2), one frequency, room for 9 directions; surge (1): -1 in the first
  // mirror, +1 in the second.
  std::vector<float> t(18, 0.0f);
  for (int d = 0; d < 3; ++d) {
    t[2 * d] = d + 1.0f;
    t[2 * d + 1] = -(d + 1.0f) * 0.5f;
  }
  float diro[9];
  int32_t ndo = 0, ierr = 0;
  SYMTRI(1, 2, 2, 3, dir, t.data(), t.data(), 1, diro, ndo, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(ndo, 9);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(diro[i], i * kPi / 4, 2e-6) << i;
  // Column sources: 3 pi/4 <- pi/4 and pi <- 0 (first mirror, factor -1); then 5 pi/4 <- 3 pi/4,
  // 3 pi/2 <- pi/2, 7 pi/4 <- pi/4, 2 pi <- 0 (second mirror, factor +1); pi itself is not
  // mirrored again.
  const float re[] = {1, 2, 3, -2, -1, -2, 3, 2, 1};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(t[2 * i], re[i]) << i;
    EXPECT_EQ(t[2 * i + 1], -0.5f * re[i]) << i;
  }
}

TEST(Symtri, NoSymmetryAndTheNineComponentTables) {
  const float dir[] = {0, 1, 2, 6};
  float t[4] = {1, 2, 3, 4}, diro[4];
  int32_t ndo = 0, ierr = 0;
  SYMTRI(3, 0, 1, 4, dir, t, t, 1, diro, ndo, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndo, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(diro[i], dir[i]);

  const float d2[] = {0, kPi};
  float t2[4] = {5, 6, 0, 0}, diro2[3];
  SYMTRI(9, 1, 3, 2, d2, t2, t2, 1, diro2, ndo, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ndo, 3);
  EXPECT_EQ(t2[2], -5.0f);  // component 9 of code 3 changes sign in the second mirror
}

TEST(Symtri, InputErrors) {
  const float dir[] = {0, 1, 3.2f};
  float t[6] = {}, diro[12];
  int32_t ndo = 0, ierr = 0;
  std::string out = printed([&] { SYMTRI(1, 1, 1, 3, dir, t, t, 1, diro, ndo, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(ndo, 3);
  EXPECT_NE(out.find("        SYMMETRY CODE :  1  DOES NOT CORRESPOND TO HIGEST\n"
                     "        INPUT DIRECTION :0.3200E+01 (RAD)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("7000"), std::string::npos) << out;

  out = printed([&] { SYMTRI(7, 1, 2, 2, dir, t, t, 1, diro, ndo, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       Illegal combination: ITRTYP =     2\n"
                     "            Degree of freedom IDGF =     7\n"),
            std::string::npos)
      << out;

  out = printed([&] { SYMTRI(1, 1, 4, 2, dir, t, t, 1, diro, ndo, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       TRANSFER FUNCTION CODE OUT OF RANGE, ITRTYP =     4\n"),
            std::string::npos)
      << out;

  out = printed([&] { SYMTRI(1, 5, 1, 2, dir, t, t, 1, diro, ndo, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("       SYMMETRY CODE OUT OF NORMAL RANGE       ISYMHF  =          5\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("7001"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
