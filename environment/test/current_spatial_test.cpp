// The spatially varying current: profiles along a polyline, weighted between cross-sections
// and stretched to the local bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "environment/current.h"
#include "environment/test/current_test_support.h"

namespace vork {
namespace {

// A point table column by column: x, y, z of every point, then u, v, w.
struct Table {
  std::vector<float> pos, vel;
  void add(const std::vector<std::vector<float>>& rows) {
    std::vector<float> c[6];
    for (const auto& r : rows)
      for (int k = 0; k < 6; ++k) c[k].push_back(r[k]);
    pos.clear();
    vel.clear();
    for (int k = 0; k < 3; ++k) pos.insert(pos.end(), c[k].begin(), c[k].end());
    for (int k = 3; k < 6; ++k) vel.insert(vel.end(), c[k].begin(), c[k].end());
  }
  int32_t n() const { return static_cast<int32_t>(pos.size() / 3); }
  std::vector<float> at(float x, float y, float z, int32_t* status = nullptr) const {
    std::vector<float> out(3, -7.0f);
    int32_t ierr = 99;
    CURMOD_SPATIAL(n(), pos.data(), vel.data(), x, y, z, out.data(), ierr);
    if (status != nullptr) *status = ierr;
    return out;
  }
  // The same table set up in the module, vertical after vertical.
  void set_up() const {
    const int32_t np = n();
    std::vector<int32_t> idx{1};
    std::vector<float> xy{pos[0], pos[np]}, dir, spw(2 * np), zp;
    for (int32_t i = 0; i < np; ++i) {
      if (i > 0 && (pos[i] != pos[i - 1] || pos[np + i] != pos[np + i - 1])) {
        idx.push_back(i + 1);
        xy.push_back(pos[i]);
        xy.push_back(pos[np + i]);
      }
      dir.push_back(std::atan2(vel[np + i], vel[i]));
      spw[i] = std::hypot(vel[i], vel[np + i]);
      spw[np + i] = vel[2 * np + i];
      zp.push_back(pos[2 * np + i]);
    }
    idx.push_back(np + 1);
    int32_t ierr = 0;
    CURMOD_SETUP(2, np, nullptr, static_cast<int32_t>(idx.size()) - 1, idx.data(), dir.data(),
                 spw.data(), zp.data(), xy.data(), ierr);
    ASSERT_EQ(ierr, 0);
  }
};

void expect_near(const std::vector<float>& got, const std::vector<double>& want, double tol) {
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

// Profile A at (0, 0) down to -20, profile B at (100, 0) down to -40.
Table two_profiles() {
  Table t;
  t.add({{0, 0, 0, 1, 0, 0},
         {0, 0, -20, 0.5f, 0, 0.1f},
         {100, 0, 0, 0, 1, 0},
         {100, 0, -40, 0, 0.5f, 0}});
  return t;
}

TEST(SpatialCurrent, BetweenTwoProfilesByTheirCrossSections) {
  testing::ScopedRuntime r;
  const Table t = two_profiles();
  int32_t st = 0;
  // (25, 10): 10 from the segment, cross-section points (0, 10) and (100, 10): weights 0.75
  // and 0.25.
  expect_near(t.at(25, 10, 0, &st), {0.75, 0.25, 0}, 1e-6);
  EXPECT_EQ(st, 0);
  // Local bottom 0.75 (-20) + 0.25 (-40) = -25: z = -15 is 0.6 of it, so A at -12 and B at -24.
  expect_near(t.at(25, 10, -15), {0.75 * 0.7, 0.25 * 0.7, 0.75 * 0.06}, 1e-6);
  // Above the surface the top points, below the local bottom the bottom points.
  expect_near(t.at(25, 10, 3), {0.75, 0.25, 0}, 1e-6);
  expect_near(t.at(25, 10, -30), {0.375, 0.125, 0.075}, 1e-6);
  // Before the first and beyond the last cross-section one profile, at half its own bottom.
  expect_near(t.at(-5, 0, -10), {0.75, 0, 0.05}, 1e-6);
  expect_near(t.at(120, 0, -20), {0, 0.75, 0}, 1e-6);
  // One profile serves every horizontal position.
  Table one;
  one.add({{7, 7, 0, 1, 0, 0}, {7, 7, -10, 0, 0, 1}});
  for (const float x : {-300.0f, 7.0f, 55.0f}) expect_near(one.at(x, -x, -5), {0.5, 0, 0.5}, 1e-6);
}

TEST(SpatialCurrent, BentPolylineUsesTheBisectorAtItsCorner) {
  testing::ScopedRuntime r;
  // (0, 0) -> (100, 0) -> (100, 100), each profile the same over depth.
  Table t;
  t.add({{0, 0, 0, 1, 0, 0}, {0, 0, -50, 1, 0, 0},
         {100, 0, 0, 0, 1, 0}, {100, 0, -50, 0, 1, 0},
         {100, 100, 0, -1, 0, 0}, {100, 100, -50, -1, 0, 0}});
  // On the corner's cross-section (the bisector): the corner profile alone.
  expect_near(t.at(90, 10, -20), {0, 1, 0}, 1e-6);
  // (110, 50) is 10 from the second leg: cross-section points (110, -10) and (110, 100), at 60
  // and 50 from it.
  expect_near(t.at(110, 50, -20), {-60.0 / 110, 50.0 / 110, 0}, 1e-6);
  // The module, which groups the table once, gives exactly the same everywhere.
  t.set_up();
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> xy(-50, 200), z(-70, 5);
  for (int i = 0; i < 200; ++i) {
    const float x = xy(gen), y = xy(gen), zz = z(gen);
    EXPECT_EQ(current_test::get(x, y, zz, 0), t.at(x, y, zz)) << x << " " << y << " " << zz;
  }
}

TEST(SpatialCurrent, UniformFieldComesBackUnchangedEverywhere) {
  testing::ScopedRuntime r;
  Table t;
  t.add({{0, 0, 0, 0.3f, -0.2f, 0.01f}, {0, 0, -12, 0.3f, -0.2f, 0.01f},
         {40, 30, -1, 0.3f, -0.2f, 0.01f}, {40, 30, -5, 0.3f, -0.2f, 0.01f},
         {40, 30, -60, 0.3f, -0.2f, 0.01f}, {90, -10, 0, 0.3f, -0.2f, 0.01f},
         {90, -10, -33, 0.3f, -0.2f, 0.01f}});
  t.set_up();
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> xy(-100, 200), z(-80, 10), time(0, 1e4);
  for (int i = 0; i < 300; ++i) {
    expect_near(current_test::get(xy(gen), xy(gen), z(gen), time(gen)), {0.3, -0.2, 0.01}, 1e-6);
  }
}

TEST(SpatialCurrent, TablesThatCannotBeEvaluatedAreRefused) {
  testing::ScopedRuntime r;
  const std::vector<std::vector<std::vector<float>>> bad = {
      {{0, 0, 0, 1, 0, 0}},                                               // one point
      {{0, 0, 0, 1, 0, 0}, {0, 0, -9, 1, 0, 0}, {5, 0, -9, 1, 0, 0}},     // a profile of one
      {{0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 0}},                           // depths not falling
      {{0, 0, 2, 1, 0, 0}, {0, 0, 1, 1, 0, 0}},                           // bottom above water
      {{0, 0, 0, 1, 0, 0}, {0, 0, -9, 1, 0, 0}, {9, 0, 0, 1, 0, 0},       // folding back
       {9, 0, -9, 1, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, -9, 1, 0, 0}},
  };
  for (const auto& rows : bad) {
    Table t;
    t.add(rows);
    int32_t st = 0;
    EXPECT_EQ(t.at(1, 1, -1, &st), (std::vector<float>{0, 0, 0})) << rows.size();
    EXPECT_EQ(st, kCurmodBadData);
  }
}

TEST(SpatialCurrent, DirectionOfAVector) {
  const float pi = 3.1415927f;
  const struct {
    float x, y, angle;
  } rows[] = {
      {0, 0, 0},           {0, 2, 1.5707964f},   {0, -2, 4.712389f}, {3, 0, 0},
      {-3, 0, pi},         {1, 1, pi / 4},       {-1, 1, 3 * pi / 4}, {-1, -1, 5 * pi / 4},
      {1, -1, 7 * pi / 4}, {5e-7f, 1, 1.5707964f}, {1, -5e-7f, 0},
  };
  for (const auto& row : rows) {
    EXPECT_NEAR(CURMOD_DIRECTION(row.x, row.y), row.angle, 1e-6) << row.x << " " << row.y;
  }
}

TEST(SpatialCurrent, PairOfProfilesStretchedToTheirBottoms) {
  // Profile a: 3 points to -10, profile b: 2 points to -30; speeds, then w (ntot = 5 on).
  const float z[] = {0, -4, -10, 0, -30};
  const float d[] = {0, 0, 0, 1.5707964f, 1.5707964f};
  const float s[] = {1, 2, 4, 1, 3, /* w */ 0.1f, 0.2f, 0.4f, 0, 0.3f};
  double out[3];
  // Relative depth 0.5 of the weighted bottom -20: a at -5 (between -4 and -10), b at -15.
  PROFILE_PAIR_INTERP(z, d, s, 3, z + 3, d + 3, s + 3, 2, 5, 0.5, 0.5, -10.0, out);
  const double fa = 1.0 / 6;
  EXPECT_NEAR(out[0], 0.5 * (2 + fa * 2), 1e-6);
  EXPECT_NEAR(out[1], 0.5 * 2, 1e-6);
  EXPECT_NEAR(out[2], 0.5 * (0.2 + fa * 0.2) + 0.5 * 0.15, 1e-6);
  // At the surface the top points.
  PROFILE_PAIR_INTERP(z, d, s, 3, z + 3, d + 3, s + 3, 2, 5, 0.25, 0.75, 0.0, out);
  EXPECT_NEAR(out[0], 0.25, 1e-6);
  EXPECT_NEAR(out[1], 0.75, 1e-6);
  EXPECT_NEAR(out[2], 0.025, 1e-7);
}

}  // namespace
}  // namespace vork
