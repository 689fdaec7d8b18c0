// Direction symmetry: the widened count, the widening of transfer-function and coefficient
// tables, and the agreement of the count of the first scan with what the second stores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "sysfil/direction_symmetry.h"
#include "sysfil/test/transfer_tables_fixture.h"

namespace vork {
namespace {

using testing::Retran;
using testing::RetranRun;
using testing::symmetric_body;
using testing::transfer_group;

const std::string kAfter = "BODY LOCA DATA\n";

// The examples of the symmetry codes, through the transfer-function reader: the count of both
// scans, the widened directions, and the surge and sway values at every widened direction
// against the closed-form response of a symmetric body (surge cos b, sway sin b: surge at 270
// degrees equals surge at 90, sway changes sign; the values at -10 degrees are those at 350).
TEST(DirectionSymmetry, Examples) {
  struct Case {
    const char* what;
    int isym;
    std::vector<double> given;
    std::vector<double> widened;  // empty: refused
  };
  const Case cases[] = {
      {"single symmetry, 0 to 180 in 5 directions", 1, {0, 45, 90, 135, 180},
       {0, 45, 90, 135, 180, 225, 270, 315, 360}},
      {"single symmetry, 0, 90 and 180", 1, {0, 90, 180}, {0, 90, 180, 270, 360}},
      {"single symmetry, 10 and 170", 1, {10, 170}, {-10, 10, 170, 190, 350, 370}},
      {"double symmetry, 0, 45 and 90", 2, {0, 45, 90}, {0, 45, 90, 135, 180, 225, 270, 315, 360}},
      {"single symmetry up to 180.5 degrees (within 0.01 rad)", 1, {0, 90, 180.5},
       {0, 90, 180.5, 270, 360}},
      {"single symmetry up to 181 degrees", 1, {0, 90, 181}, {}},
      {"a first direction of -0.5 degrees counts as 0", 1, {-0.5, 90, 180},
       {-0.5, 90, 180, 270, 360.5}},
  };
  const std::vector<double> omegas = {0.4, 0.8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Retran r(transfer_group(1, c.given, omegas, c.isym, {1, 2}, symmetric_body) + kAfter, 1);
    const RetranRun& s = r.second;
    EXPECT_TRUE(r.same_cards());
    if (c.widened.empty()) {
      EXPECT_EQ(r.first.ierr, -1);
      EXPECT_NE(r.first.print.find("\n *** ERROR, LARGEST DIRECTION IS 180 DEG FOR SINGLE "
                                   "SYMMETRY\n"),
                std::string::npos)
          << r.first.print;
      continue;
    }
    ASSERT_EQ(s.ierr, 0) << s.print;
    const int n = static_cast<int>(c.widened.size());
    EXPECT_EQ(r.first.ndirx, n);
    ASSERT_EQ(s.ndirx, n);
    EXPECT_EQ(r.first.size, s.size);
    EXPECT_EQ(s.size, 2 + n + 2 * 2 * 2 * n);
    for (int d = 1; d <= n; ++d) {
      EXPECT_NEAR(s.dir_deg(d), c.widened[d - 1], 1e-3) << d;
      EXPECT_NEAR(s.dir_work[d - 1], s.dir(d), 0.0f);
      for (int f = 1; f <= 2; ++f)
        for (int k = 1; k <= 2; ++k) {
          const std::complex<double> v = symmetric_body(k, c.widened[d - 1], omegas[f - 1]);
          EXPECT_NEAR(s.at(k, d, f).real(), v.real(), 2e-5) << k << " at " << c.widened[d - 1];
          EXPECT_NEAR(s.at(k, d, f).imag(), v.imag(), 2e-5);
        }
    }
  }
}

// The counts of the symmetry codes.
TEST(DirectionSymmetry, Counts) {
  struct Case {
    double first, last;
    int isym, n, nx, status;
  };
  const Case cases[] = {
      {0, 180, 1, 5, 9, 0},  {10, 170, 1, 2, 6, 0},  {0, 90, 2, 3, 9, 0},
      {0, 180.5, 1, 3, 5, 0}, {0, 181, 1, 3, 0, -1}, {-0.5, 90, 2, 2, 5, 0},
      {-1, 90, 2, 2, 0, -1},  {0, 91, 2, 2, 0, -1},  {0, 350, 0, 7, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last) + " " +
                 std::to_string(c.isym));
    testing::CardFile f("END\n");
    int32_t nx = 0, status = 7;
    SYMCOD(static_cast<float>(c.first * kRadiansPerDegreeD),
           static_cast<float>(c.last * kRadiansPerDegreeD), c.isym, c.n, nx, testing::kPrintUnit,
           status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(nx, c.nx);
    }
  }
}

// A body symmetric about both vertical planes, given over the whole circle without symmetry,
// over half the circle with single symmetry and over a quarter with double symmetry: the three
// readings store the same directions and the same six tables.
TEST(DirectionSymmetry, SymmetricBodyGivenThreeWays) {
  const std::vector<double> omegas = {0.3, 0.9, 1.5};
  const std::vector<int> all = {1, 2, 3, 4, 5, 6};
  std::vector<double> full, half, quarter;
  for (int d = 0; d < 360; d += 15) full.push_back(d);
  for (int d = 0; d <= 180; d += 15) half.push_back(d);
  for (int d = 0; d <= 90; d += 15) quarter.push_back(d);
  const Retran a(transfer_group(1, full, omegas, 0, all, symmetric_body) + kAfter, 1);
  const Retran b(transfer_group(1, half, omegas, 1, all, symmetric_body) + kAfter, 1);
  const Retran c(transfer_group(1, quarter, omegas, 2, all, symmetric_body) + kAfter, 1);
  for (const Retran* r : {&a, &b, &c}) {
    ASSERT_EQ(r->second.ierr, 0) << r->second.print;
    ASSERT_EQ(r->second.ndirx, 25);
    EXPECT_EQ(r->first.size, r->second.size);
  }
  for (const Retran* r : {&b, &c}) {
    for (int d = 1; d <= 25; ++d) {
      EXPECT_NEAR(r->second.dir(d), a.second.dir(d), 2e-6) << d;
      for (int k = 1; k <= 6; ++k)
        for (int f = 1; f <= 3; ++f) {
          EXPECT_NEAR(r->second.at(k, d, f).real(), a.second.at(k, d, f).real(), 2e-5);
          EXPECT_NEAR(r->second.at(k, d, f).imag(), a.second.at(k, d, f).imag(), 2e-5);
        }
    }
  }
}

// A last direction between the mirror-line tolerances of the count (formerly 0.01 rad) and of
// the mirror (pi/100 about 180 degrees): 178.5 degrees lies on the line for both, so the table
// widens to the five directions the first scan counted.
TEST(DirectionSymmetry, LastDirectionNearTheMirrorLine) {
  const Retran r(transfer_group(1, {0, 90, 178.5}, {0.5}, 1, {1, 2}, symmetric_body) + kAfter, 1);
  ASSERT_EQ(r.second.ierr, 0) << r.second.print;
  EXPECT_EQ(r.first.ndirx, 5);
  ASSERT_EQ(r.second.ndirx, 5);
  const double widened[5] = {0, 90, 178.5, 270, 360};
  for (int d = 1; d <= 5; ++d) {
    EXPECT_NEAR(r.second.dir_deg(d), widened[d - 1], 1e-3);
    EXPECT_NEAR(r.second.at(2, d, 1).real(), symmetric_body(2, widened[d - 1], 0.5).real(), 2e-5);
  }
}

// Two directions within pi/200 of 90 degrees in a doubly symmetric table: the mirror leaves
// both out, the count only the last. The closing refuses the table with its message instead of
// leaving a direction without values.
TEST(DirectionSymmetry, WidenedCountDiffersFromTheFirstScan) {
  const Retran r(transfer_group(1, {0, 89.6, 90}, {0.5}, 2, {1}, symmetric_body) + kAfter, 1);
  EXPECT_EQ(r.first.ierr, 0);
  EXPECT_EQ(r.second.ierr, -1);
  EXPECT_NE(r.second.print.find(" *** ERROR, THE SYMMETRIC TABLE WIDENS TO    7 DIRECTIONS, NOT"
                                "    9\n"),
            std::string::npos)
      << r.second.print;
  EXPECT_TRUE(r.same_cards());
}

// EXPTRA itself: a count other than the expected one moves nothing.
TEST(DirectionSymmetry, ClosingRefusesAnotherCount) {
  testing::CardFile f("END\n");
  float dir[4] = {0.1f, 3.0f, 6.0f, 0.0f};
  float block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const int32_t pointers[1] = {1};
  int32_t n = 3, status = 0;
  EXPTRA(3, 2, n, 4, 1, dir, pointers, nullptr, block, testing::kPrintUnit, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(block[0], 1.0f);
  // The count it reaches: one direction in front, one at the end.
  n = 3;
  float room[10] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
  float dirs[5] = {0.1f, 3.0f, 6.0f, 0, 0};
  EXPTRA(3, 2, n, 5, 1, dirs, pointers, nullptr, room, testing::kPrintUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::vector<float>(room, room + 10), (std::vector<float>{5, 6, 1, 2, 3, 4, 5, 6, 1, 2}));
  EXPECT_NEAR(dirs[0], 6.0f - 6.2831855f, 1e-6);
  EXPECT_NEAR(dirs[4], 6.2831855f + 0.1f, 1e-6);
}

// The coefficient mirror: single symmetry 0, 90, 180 to five rows; double symmetry 0, 45, 90
// to nine, the first coefficient at 135 degrees the opposite of that at 45. The factors are
// the coefficient tables' own (C3 changes sign under the mirror about 90 degrees).
TEST(DirectionSymmetry, CoefficientMirror) {
  testing::CardFile f("END\n");
  auto table = [](std::vector<double> degs, int nx) {
    std::vector<float> t(7 * nx, 0.0f);
    for (std::size_t i = 0; i < degs.size(); ++i) {
      t[i] = static_cast<float>(degs[i] * kRadiansPerDegreeD);
      for (int c = 1; c < 7; ++c) t[c * nx + i] = static_cast<float>(10 * c + i + 1);
    }
    return t;
  };
  std::vector<float> s = table({0, 90, 180}, 5);
  int32_t status = 0;
  SYMCOF(1, 3, 5, &s[0], &s[5], &s[10], &s[15], &s[20], &s[25], &s[30], testing::kPrintUnit,
         status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(s[3], 270 * kRadiansPerDegreeD, 1e-5);
  EXPECT_NEAR(s[4], 360 * kRadiansPerDegreeD, 1e-5);
  EXPECT_EQ(s[5 + 3], s[5 + 1]);     // C1 at 270 = C1 at 90
  EXPECT_EQ(s[10 + 3], -s[10 + 1]);  // C2 changes sign
  std::vector<float> d = table({0, 45, 90}, 9);
  SYMCOF(2, 3, 9, &d[0], &d[9], &d[18], &d[27], &d[36], &d[45], &d[54], testing::kPrintUnit,
         status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(d[i], 45 * i * kRadiansPerDegreeD, 1e-5);
  EXPECT_EQ(d[9 + 3], -d[9 + 1]);    // C1 at 135 = -C1 at 45
  EXPECT_EQ(d[27 + 3], -d[27 + 1]);  // C3 too
  // Symmetry code 0 leaves the table as it is; a wrong stride is refused.
  std::vector<float> z = table({0, 90}, 2);
  const std::vector<float> z0 = z;
  SYMCOF(0, 2, 2, &z[0], &z[2], &z[4], &z[6], &z[8], &z[10], &z[12], testing::kPrintUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(z, z0);
  std::vector<float> w = table({0, 90, 180}, 6);
  SYMCOF(1, 3, 6, &w[0], &w[6], &w[12], &w[18], &w[24], &w[30], &w[36], testing::kPrintUnit,
         status);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace vork
