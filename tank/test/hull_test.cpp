// The hull tables of the tank geometry on the enclosing box hull: section points, their
// editing and clean-up, and station insertion.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dynamics/time_dependent_mass.h"
#include "core/test/printed.h"
#include "tank/tank_geometry.h"

namespace vork {
namespace {

// Installs the enclosing box hull through a defining call of a small tank.
void box_hull() {
  int32_t itype[5] = {2}, iadd[5] = {1}, ierr = 0;
  float posdim[35] = {0, 10, -5, 3, 5, -2, 0}, cog[3], vol;
  CALCCOG5(1, 1, 0, 5, 1, 0, 1, 5, 0, 0, itype, iadd, posdim, cog, vol, testing::kOut, ierr);
  ASSERT_EQ(ierr, 0);
}

struct Point {
  float y, z;
  int32_t code;
};

std::vector<Point> section(int32_t k) {
  std::vector<Point> p;
  for (int32_t j = 1; j <= tdm_tank().hull.npt[k]; ++j) {
    Point q{};
    int32_t st = 0;
    HULLPT(k, j, q.y, q.z, q.code, st);
    EXPECT_EQ(st, 0) << j;
    p.push_back(q);
  }
  return p;
}

// A hull of n stations at x = 0, 10, ... with the direct section (0, 0), (5, 0), (5, 5).
void simple_hull(int32_t n) {
  tank::HullTables& h = tdm_tank().hull;
  h = tank::HullTables{};
  h.nsta = n;
  h.hull_zbase = 0, h.hull_height = 5, h.hull_b = 10, h.hull_l = 300;
  h.hull_xaft = -1, h.hull_xspan = 10.0f * n + 2;
  for (int32_t k = 1; k <= n; ++k) {
    h.xsta[k] = 10.0f * (k - 1);
    h.npt[k] = 3;
    const float y[3] = {0, 5, 5}, z[3] = {0, 0, 5};
    for (int32_t j = 1; j <= 3; ++j) h.hy[k][j] = y[j - 1], h.hz[k][j] = z[j - 1];
  }
}

TEST(TankHull, SectionPointsOfTheBoxHull) {
  testing::ScopedRuntime rt;
  box_hull();
  const tank::HullTables& h = tdm_tank().hull;
  ASSERT_EQ(h.nsta, 2);
  EXPECT_EQ(h.xsta[1], -300);
  EXPECT_EQ(h.xsta[2], 600);
  // The profile point is the keel (the bottom crossing is the one nearest z = 0), the curve
  // point the bilge, the direct point the side at the top.
  for (int32_t k = 1; k <= 2; ++k) {
    const std::vector<Point> p = section(k);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[0].z, -100);
    EXPECT_EQ(p[0].code, 1);
    EXPECT_EQ(p[1].y, 100);
    EXPECT_EQ(p[1].z, -100);
    EXPECT_EQ(p[2].y, 100);
    EXPECT_EQ(p[2].z, 100);
    EXPECT_EQ(p[2].code, 0);
  }
  float y = 5, z = 5;
  int32_t st = 9;
  CURVE_POINT_AT(1, 700, y, z, st);  // beyond the curve
  EXPECT_EQ(st, -1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 0);
  PROFILE_Z_AT(1, 150, 0, y, z, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(z, -100);
  PROFILE_Z_AT(1, 900, 0, y, z, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(z, 0);
}

TEST(TankHull, StationInsertionOnTheBoxHull) {
  testing::ScopedRuntime rt;
  box_hull();
  const tank::HullTables& h = tdm_tank().hull;
  int32_t iflag = 9;
  ENSURE_STATION(10, iflag);
  EXPECT_EQ(iflag, -1);
  ASSERT_EQ(h.nsta, 3);
  EXPECT_EQ(h.xsta[2], 10);
  // Keel, the bilge point of curve 1 and the side up to the top; collinear points removed.
  ASSERT_EQ(h.npt[2], 3);
  EXPECT_EQ(h.hcode[2][1], 1);
  EXPECT_EQ(h.hy[2][1], 0);
  EXPECT_FLOAT_EQ(h.hz[2][1], -100);
  EXPECT_EQ(h.hcode[2][2], tank::kCurvePointCode);
  EXPECT_EQ(h.hy[2][2], 1);
  EXPECT_EQ(h.hcode[2][3], 0);
  EXPECT_NEAR(h.hy[2][3], 100, 1e-3);
  EXPECT_NEAR(h.hz[2][3], 100, 1e-3);
  ENSURE_STATION(10.0004f, iflag);
  EXPECT_EQ(iflag, 0);
  EXPECT_EQ(h.nsta, 3);
  // Beyond the hull: a section of no width at the base.
  ENSURE_STATION(-400, iflag);
  EXPECT_EQ(iflag, -1);
  ASSERT_EQ(h.nsta, 4);
  EXPECT_EQ(h.xsta[1], -400);
  EXPECT_EQ(h.npt[1], 2);
  EXPECT_EQ(h.hy[1][1], 0);
  EXPECT_EQ(h.hy[1][2], 0);
  EXPECT_EQ(h.hz[1][1], -100);
  // Within the hull's last millimetre: extrapolated toward the end contour.
  ENSURE_STATION(600.0008f, iflag);
  EXPECT_EQ(iflag, -1);
  EXPECT_EQ(h.nsta, 5);
  EXPECT_FLOAT_EQ(h.xsta[5], 600.0008f);
  EXPECT_GE(h.npt[5], 2);
  // The working hull is restored from its reference copy.
  RESTORE_HULL();
  EXPECT_EQ(h.nsta, 2);
}

TEST(TankHull, NeighboursOfAnInsertedStation) {
  testing::ScopedRuntime rt;
  TdmTank& t = tdm_tank();
  simple_hull(10);
  INSERT_STATION(45);  // becomes station 6
  ASSERT_EQ(t.hull.nsta, 11);
  EXPECT_EQ(t.hull.xsta[6], 45);
  ASSERT_EQ(t.nneighbour, 4);
  EXPECT_EQ(t.neighbour[1], 4);
  EXPECT_EQ(t.neighbour[2], 5);
  EXPECT_EQ(t.neighbour[3], 7);
  EXPECT_EQ(t.neighbour[4], 8);
  // The section interpolated between equal neighbours runs along the same outline, the corner
  // cut by the resampling (the outline's length is not a whole number of sample steps).
  const std::vector<Point> p = section(6);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR(p[3].z, 5, 1e-3);
  EXPECT_EQ(p[0].y, 0);
  EXPECT_EQ(p[0].z, 0);
  for (const Point& q : p) EXPECT_TRUE(std::fabs(q.z) < 1e-3 || std::fabs(q.y - 5) < 1e-3) << q.y;
  simple_hull(4);
  INSERT_STATION(5);
  ASSERT_EQ(t.nneighbour, 4);
  EXPECT_EQ(t.neighbour[1], 1);
  EXPECT_EQ(t.neighbour[2], 3);
  EXPECT_EQ(t.neighbour[4], 5);
  simple_hull(10);
  INSERT_STATION(15);  // station 3: stations 1..5 without it
  EXPECT_EQ(t.neighbour[1], 1);
  EXPECT_EQ(t.neighbour[3], 4);
  EXPECT_EQ(t.neighbour[4], 5);
}

TEST(TankHull, EditingAndCleaningASection) {
  testing::ScopedRuntime rt;
  tank::HullTables& h = tdm_tank().hull;
  simple_hull(1);
  int32_t st = 9;
  INSERT_POINT(1, 4, 5, 9, 0, st);  // appended
  EXPECT_EQ(st, 0);
  EXPECT_EQ(h.npt[1], 4);
  EXPECT_EQ(h.hz[1][4], 9);
  INSERT_POINT(1, 1, 0, -1, 1, st);  // in front, all points shifted
  EXPECT_EQ(h.npt[1], 5);
  EXPECT_EQ(h.hz[1][1], -1);
  EXPECT_EQ(h.hz[1][2], 0);
  INSERT_POINT(1, 7, 0, 0, 0, st);
  EXPECT_EQ(st, -1);
  h.npt[1] = tank::kMaxSectionPoints;
  INSERT_POINT(1, 2, 0, 0, 0, st);
  EXPECT_EQ(st, -1);
  // (0,0), (2,0) collinear direct, (5,0), a collinear keel point (5,2), (5,5), a curve point.
  simple_hull(1);
  const float y[6] = {0, 2, 5, 5, 5, 1}, z[6] = {0, 0, 0, 2, 5, 0}, c[6] = {0, 0, 0, 1, 0, 10};
  h.npt[1] = 6;
  for (int32_t j = 0; j < 6; ++j) {
    h.hy[1][j + 1] = y[j], h.hz[1][j + 1] = z[j], h.hcode[1][j + 1] = c[j];
  }
  h.ncurv = 1, h.curvcode[1] = 1, h.npcurv[1] = 2, h.curvx[1][1] = -1, h.curvx[1][2] = 1;
  h.curvy[1][1] = h.curvy[1][2] = 1, h.curvz[1][1] = h.curvz[1][2] = 8;
  int32_t iflag = 9;
  CLEAN_SECTION(1, 0, 0, iflag, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(h.npt[1], 5);  // only (2, 0) went
  EXPECT_EQ(h.hy[1][2], 5);
  EXPECT_EQ(h.hcode[1][3], 1);
  EXPECT_EQ(h.hcode[1][5], 10);
  h.npt[1] = 2;
  CLEAN_SECTION(1, 0, 0, iflag, st);
  EXPECT_EQ(st, -1);
  tdm_tank().nwork = 2;
  DECIMATE(1, st);
  EXPECT_EQ(st, -1);
}

}  // namespace
}  // namespace vork
