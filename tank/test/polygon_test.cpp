// The section polygon: area and moments, thinning, the straight-line cut, the hull and
// compartment sections at a station, and the boundary codes.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/testing/testing.h"
#include "tank/tank_geometry.h"

namespace vork {
namespace {

using Points = std::vector<std::pair<float, float>>;

// The polygon slots are 1-based, so the vector's point 0 goes to slot 1 and slot 0 stays
// untouched. Slots past the new count keep their old contents; only npol marks the end. There is
// no capacity check, so a caller must keep the points within the arrays.
void set_polygon(const Points& pts) {
  TdmTank& t = tdm_tank();
  t.npol = static_cast<int32_t>(pts.size());
  for (int32_t i = 0; i < t.npol; ++i) t.ypol[i + 1] = pts[i].first, t.zpol[i + 1] = pts[i].second;
}

Points polygon() {
  const TdmTank& t = tdm_tank();
  Points p;
  for (int32_t i = 1; i <= t.npol; ++i) p.emplace_back(t.ypol[i], t.zpol[i]);
  return p;
}

// Compares vertex by vertex, so the starting vertex, the tracing direction and the repeated
// closing vertex must match as well as the shape. A wrong count ends only this helper; the calling
// test runs on.
void expect_polygon(const Points& want) {
  const Points got = polygon();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-5) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-5) << i;
  }
}

// A hull station of direct points.
void set_station(int32_t k, float x, const Points& pts) {
  tank::HullTables& h = tdm_tank().hull;
  // The count only grows here, so rewriting station 1 after station 2 leaves both in place.
  h.nsta = std::max(h.nsta, k);
  h.xsta[k] = x;
  h.npt[k] = static_cast<int32_t>(pts.size());
  for (int32_t j = 0; j < h.npt[k]; ++j) {
    h.hy[k][j + 1] = pts[j].first, h.hz[k][j + 1] = pts[j].second, h.hcode[k][j + 1] = 0;
  }
}

void set_code(int32_t q, int32_t k, const char* code) {
  char* c = tdm_tank().codes[q][k];
  // Codes are blank-padded to four characters with no terminating null, so "x1" is stored as x, 1
  // and two blanks.
  for (int32_t i = 0; i < 4; ++i) c[i] = ' ';
  for (int32_t i = 0; i < 4 && code[i] != 0; ++i) c[i] = code[i];
}

// Traced counterclockwise with the first vertex repeated at the end, the closed form that the cut
// requires.
const Points kRectangle = {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}};

TEST(SectionPolygon, AreaAndMomentsFollowTheTracingDirection) {
  const float y[5] = {0, 1, 1, 0, 0}, z[5] = {0, 0, 1, 1, 0};
  double a, my, mz;
  POLY_AREA_MOMENTS(y, z, 5, a, my, mz);
  EXPECT_DOUBLE_EQ(a, 1);
  EXPECT_DOUBLE_EQ(my, 0.5);
  EXPECT_DOUBLE_EQ(mz, 0.5);
  const float yr[5] = {0, 0, 1, 1, 0}, zr[5] = {0, 1, 1, 0, 0};
  // The same unit square traced the other way: area and both moments change sign together, so a
  // centroid taken as moment over area is the same for either direction.
  POLY_AREA_MOMENTS(yr, zr, 5, a, my, mz);
  EXPECT_DOUBLE_EQ(a, -1);
  EXPECT_DOUBLE_EQ(my, -0.5);
  EXPECT_DOUBLE_EQ(mz, -0.5);
  // A right triangle: area 6, centroid (1, 4/3) about the legs of 3 and 4.
  const float ty[4] = {0, 3, 0, 0}, tz[4] = {0, 0, 4, 0};
  POLY_AREA_MOMENTS(ty, tz, 4, a, my, mz);
  EXPECT_DOUBLE_EQ(a, 6);
  EXPECT_DOUBLE_EQ(my / a, 1);
  EXPECT_DOUBLE_EQ(mz / a, 4.0 / 3);
  POLY_AREA_MOMENTS(y, z, 1, a, my, mz);
  EXPECT_EQ(a, 0);
}

TEST(SectionPolygon, CutByAStraightLine) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    float y1, z1, y2, z2;
    int32_t ikeep;
    Points want;
  };
  // Sides 3 and 1 keep what lies below and above the line, 2 and 4 what lies left and right of it.
  // In the second case (0, 0) is cut away, so the result has to start at the crossing (0, 2) to be
  // closed again. A polygon wholly cut away is left as one vertex, not as an empty one.
  const Case cases[] = {
      {"below", 0, 2, 10, 2, 3, {{0, 0}, {10, 0}, {10, 2}, {0, 2}, {0, 0}}},
      {"above: slot 1 repeats the last crossing", 0, 2, 10, 2, 1,
       {{0, 2}, {10, 2}, {10, 5}, {0, 5}, {0, 2}}},
      {"wholly kept", 0, 9, 1, 9, 3, kRectangle},
      {"wholly cut away", 0, -1, 1, -1, 3, {{0, 0}}},
      {"vertices on the line stay", 0, 5, 1, 5, 3, kRectangle},
      {"left of a vertical line", 4, 0, 4, 1, 2, {{0, 0}, {4, 0}, {4, 5}, {0, 5}, {0, 0}}},
      {"right of a sloping line", 0, 0, 10, 5, 4, {{0, 0}, {10, 0}, {10, 5}, {0, 0}}},
  };
  for (const Case& c : cases) {
    set_polygon(kRectangle);
    int32_t st = 9;
    CLIP_BY_LINE(c.y1, c.z1, c.y2, c.z2, c.ikeep, st);
    EXPECT_EQ(st, 0) << c.what;
    SCOPED_TRACE(c.what);
    expect_polygon(c.want);
  }
}

TEST(SectionPolygon, RefusedCutsLeaveThePolygon) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    Points start;
    float y1, z1, y2, z2;
    int32_t ikeep, status;
  };
  // A vertical line has no above or below and a horizontal one no left or right, so those pairs of
  // line and side give -1. The polygon is compared exactly afterwards, since a refused cut must
  // not alter any vertex.
  const Case cases[] = {
      {"open", {{0, 0}, {1, 0}, {1, 1}}, 0, 0.5f, 1, 0.5f, 3, -4},
      {"empty", {}, 0, 0.5f, 1, 0.5f, 3, -4},
      {"side code", kRectangle, 0, 1, 1, 1, 5, -3},
      {"one point", kRectangle, 1, 1, 1, 1, 3, -2},
      {"vertical line, vertical side", kRectangle, 1, 0, 1, 1, 1, -1},
      {"horizontal line, horizontal side", kRectangle, 0, 1, 1, 1, 4, -1},
  };
  for (const Case& c : cases) {
    set_polygon(c.start);
    int32_t st = 9;
    CLIP_BY_LINE(c.y1, c.z1, c.y2, c.z2, c.ikeep, st);
    EXPECT_EQ(st, c.status) << c.what;
    EXPECT_EQ(polygon(), c.start) << c.what;
  }
}

TEST(SectionPolygon, ACutThatWouldPassTheCapacityIsRefused) {
  testing::ScopedRuntime rt;
  // A comb of 296 teeth points: cut through the teeth it would need about 450 vertices.
  Points comb = {{0, -1}};
  // The loop adds 297 points, which with the three base points makes 300. Cutting at z = 1 and
  // keeping the lower part drops the 148 tips, keeps 152 vertices and adds one crossing on each of
  // the 296 slopes: 448 in all.
  for (int32_t i = 0; i <= 296; ++i) comb.emplace_back(static_cast<float>(i), i % 2 ? 2.0f : 0.0f);
  comb.emplace_back(296.0f, -1.0f);
  comb.emplace_back(0.0f, -1.0f);
  ASSERT_LE(comb.size(), 300u);
  set_polygon(comb);
  int32_t st = 0;
  CLIP_BY_LINE(0, 1, 1, 1, 3, st);
  EXPECT_EQ(st, -5);
  EXPECT_EQ(polygon(), comb);
}

TEST(SectionPolygon, LineCrossing) {
  float y = 7, z = 7;
  int32_t st = 9;
  LINE_CROSS(0, 0, 1, 1, 2, 2, 2, 2, y, z, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 0);
  LINE_CROSS(0, 0, 1, 1, 2, 2, 3, 3, y, z, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(y, 0);
  // The crossing lies at y = 3e-7, close enough to the first end to count as that end: status 1,
  // and the end itself is returned, exactly 0.
  LINE_CROSS(0, 0, 4, 0, 3e-7f, -1, 3e-7f, 1, y, z, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(z, 0);
  LINE_CROSS(0, 0, 4, 0, 1, -1, 1, 1, y, z, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(y, 1);
  // The lines cross at y = 8, outside the first segment's 0 to 4. Status -1 reports that, yet the
  // crossing point is still delivered, unlike in the refusals -2 and -3, which return zeros.
  LINE_CROSS(0, 0, 4, 0, 8, -1, 8, 1, y, z, st);
  EXPECT_EQ(st, -1);
  EXPECT_FLOAT_EQ(y, 8);
}

// 23 points (i, i^2) of a parabola, every corner of weight 2, with the midpoints of two chords
// inserted as vertices 5 and 9 (weight 0), closed: 26 vertices, all exact in single precision.
Points parabola_with_midpoints() {
  Points c;
  for (int32_t i = 0; i < 23; ++i) c.emplace_back(static_cast<float>(i), static_cast<float>(i * i));
  const auto mid = [&](int32_t i) {
    return std::make_pair((c[i].first + c[i + 1].first) / 2, (c[i].second + c[i + 1].second) / 2);
  };
  // Corners 0 to 3 fill vertices 1 to 4, so the midpoint (3.5, 12.5) becomes vertex 5. Corners 4
  // to 6 follow, which puts (6.5, 42.5) at vertex 9.
  Points p(c.begin(), c.begin() + 4);
  p.push_back(mid(3));
  p.insert(p.end(), c.begin() + 4, c.begin() + 7);
  p.push_back(mid(6));
  p.insert(p.end(), c.begin() + 7, c.end());
  p.push_back(c[0]);
  return p;
}

TEST(SectionPolygon, ThinningRemovesTheFlattestVertexFirst) {
  testing::ScopedRuntime rt;
  const Points p = parabola_with_midpoints();
  ASSERT_EQ(p.size(), 26u);
  set_polygon(p);
  int32_t iflag = 9, istat = 9;
  // A target of 25 lets just one of the 26 vertices go. Both midpoints have weight 0, so this also
  // fixes the tie: the lower index goes first.
  POLY_REDUCE(25, 1, iflag, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(iflag, 0);
  Points want = p;
  want.erase(want.begin() + 4);  // vertex 5, the first of the two flat ones
  EXPECT_EQ(polygon(), want);
  // Mode 0 drops every flat vertex; without any it refuses.
  set_polygon(p);
  POLY_REDUCE(0, 0, iflag, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(polygon().size(), 24u);
  const Points round = polygon();
  POLY_REDUCE(0, 0, iflag, istat);
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(polygon(), round);
  POLY_REDUCE(24, 1, iflag, istat);  // a target not below the count
  EXPECT_EQ(istat, -1);
  // The target 10 is below the count of 24, so the refusal here comes from the mode alone.
  POLY_REDUCE(10, 2, iflag, istat);
  EXPECT_EQ(istat, -1);
}

TEST(SectionPolygon, BoundaryCodes) {
  struct Case {
    const char* text;
    float value;
  };
  // Letters are skipped and the digits around them joined, so "a1b2" reads as 12. Only the first
  // point counts as the decimal point: "1.2.3" gives 1.23. Text without digits, such as "cl",
  // gives 0.
  const Case cases[] = {{"x12", 12},  {"z3", 3},     {"cl", 0},     {"", 0},     {"-1.5", -1.5f},
                        {".5", 0.5f}, {"a1b2", 12}, {"x1.25", 1.25f}, {"1.2.3", 1.23f}};
  for (const Case& c : cases) {
    float v = 99;
    CODE_NUMBER(c.text, v);
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
  }
  // The numbers are 1-based start positions in each text and the length to compare, so the second
  // check sets only Y against y.
  EXPECT_TRUE(TEXT_EQ_NOCASE("z3", 1, "Z", 1, 1));
  EXPECT_TRUE(TEXT_EQ_NOCASE("xY", 2, "ay", 2, 1));
  EXPECT_FALSE(TEXT_EQ_NOCASE("ab", 1, "AC", 1, 2));
  char code[4];
  // The number takes columns 2 and 3 of the four and the rest is blanked; a minus sign uses up one
  // of those columns. The buffer has no terminating null, hence the explicit length when the
  // string is built.
  INT_TO_CODE(12, code, 4, 2, 2);
  EXPECT_EQ(std::string(code, 4), " 12 ");
  INT_TO_CODE(-3, code, 4, 2, 2);
  EXPECT_EQ(std::string(code, 4), " -3 ");
}

TEST(SectionPolygon, HullSectionRisesAboveTheLastPoint) {
  testing::ScopedRuntime rt;
  set_station(1, 0, {{0, -100}, {100, -100}, {100, 100}});
  int32_t st = 9;
  HULL_SECTION(1, st);
  EXPECT_EQ(st, 0);
  // The side is carried on from z = 100 to 199 and then closed just past the centre plane, at
  // -1e-11. The 1e-5 tolerance of the comparison cannot tell that from 0.
  expect_polygon({{0, -100}, {100, -100}, {100, 100}, {100, 199}, {-1e-11f, 199}, {-1e-11f, -100}});
  set_station(1, 0, {{5, 0}, {100, 0}, {100, 100}});
  HULL_SECTION(1, st);
  // The first point is off the centre plane, so closing takes one vertex more: three section
  // points, the raised one, two at the centre plane and the first point again.
  EXPECT_EQ(polygon().size(), 7u);
  EXPECT_EQ(polygon().back(), polygon().front());
  set_station(1, 0, {{5, 0}});
  HULL_SECTION(1, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(tdm_tank().npol, 0);
}

TEST(SectionPolygon, CompartmentSectionAtAStation) {
  testing::ScopedRuntime rt;
  TdmTank& t = tdm_tank();
  set_station(1, 0, {{0, -100}, {100, -100}, {100, 100}});
  set_station(2, 10, {{0, -100}, {3, -100}, {3, 100}});
  t.zplane[1] = 0, t.zplane[2] = 10, t.yplane[1] = 5, t.yplane[2] = 2;
  const char* codes[6] = {"x1", "x2", "z1", "y1", "z2", "cl"};
  for (int32_t k = 0; k < 6; ++k) set_code(1, k + 1, codes[k]);
  // Entry k is the plane number that belongs to code k, with entry 0 unused. Here the bottom is z
  // plane 1 (0), the top z plane 2 (10) and the outer side y plane 1 (5); "cl" has number 0, the
  // centre plane.
  const int32_t num[7] = {0, 1, 2, 1, 1, 2, 0};
  struct Case {
    const char* what;
    float x, area, yc, zc;
  };
  // Station 1 is wider than the plane at y = 5, so the area is 5 x 10 = 50. Station 2 is only 3
  // wide, so there the hull is the limit and the area is 3 x 10 = 30. Sections are not
  // interpolated: the nearer station is used, and the first on a tie.
  const Case cases[] = {
      {"beside the centre plane", 0, 50, 2.5f, 5},
      {"halfway: the first station", 5, 50, 2.5f, 5},
      {"nearer the second", 6, 30, 1.5f, 5},
      {"on the second within 1e-6", 9.9999995f, 30, 1.5f, 5},
  };
  for (const Case& c : cases) {
    float area = 0, yc = 0, zc = 0;
    COMPARTMENT_SECTION(c.x, area, yc, zc, num, 1);
    EXPECT_NEAR(area, c.area, 1e-4) << c.what;
    EXPECT_NEAR(yc, c.yc, 1e-5) << c.what;
    EXPECT_NEAR(zc, c.zc, 1e-5) << c.what;
  }
  // An inner side at y = 2, written in capitals.
  set_code(1, 6, "Y2"), set_code(1, 3, "Z1");
  // Now the last entry is y plane 2, so the section runs from y = 2 to 5: area 3 x 10 = 30,
  // centroid at 3.5.
  const int32_t num2[7] = {0, 1, 2, 1, 1, 2, 2};
  float area = 0, yc = 0, zc = 0;
  COMPARTMENT_SECTION(0, area, yc, zc, num2, 1);
  EXPECT_NEAR(area, 30, 1e-4);
  EXPECT_NEAR(yc, 3.5f, 1e-5);
  // Bottom above top: nothing, centroid (0, 0).
  t.zplane[1] = 20;
  COMPARTMENT_SECTION(0, area, yc, zc, num2, 1);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(yc, 0);
  EXPECT_EQ(zc, 0);
}

TEST(SectionPolygon, DeleteStation) {
  testing::ScopedRuntime rt;
  set_station(1, 0, {{0, 0}, {1, 1}});
  set_station(2, 5, {{0, 0}, {2, 2}, {3, 3}});
  int32_t st = 9;
  DELETE_STATION(2, st);
  EXPECT_EQ(st, 0);
  const tank::HullTables& h = tdm_tank().hull;
  EXPECT_EQ(h.nsta, 1);
  // The freed slot is zeroed as well as uncounted, down to its third point, so no old data remains
  // there.
  EXPECT_EQ(h.xsta[2], 0);
  EXPECT_EQ(h.npt[2], 0);
  EXPECT_EQ(h.hz[2][3], 0);
  DELETE_STATION(1, st);
  // The call before this one emptied the hull, so this one finds no station 1 and returns -1.
  DELETE_STATION(1, st);
  EXPECT_EQ(st, -1);
}

}  // namespace
}  // namespace vork
