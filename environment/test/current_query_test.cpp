// The current at a point and a time (GET_CURRENT) for each model, against closed forms, and the
// vertical profile queries.
#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "environment/current.h"
#include "environment/test/current_test_support.h"
#include "core/interpolation.h"

namespace vork {
namespace {

using current_test::get;
using current_test::kOut;
using current_test::model;
using current_test::read_text;

// The pair (u, v) interpolated component by component at fraction f and rescaled to the
// linearly interpolated length: the expected result of a horizontal interpolation.
std::vector<double> pair_rule(double u0, double v0, double u1, double v1, double f) {
  const double u = u0 + f * (u1 - u0), v = v0 + f * (v1 - v0);
  const double m = std::hypot(u0, v0) + f * (std::hypot(u1, v1) - std::hypot(u0, v0));
  const double len = std::hypot(u, v);
  return {u * std::fabs(m / len), v * std::fabs(m / len)};
}

void expect_near(const std::vector<float>& got, const std::vector<double>& want, double tol) {
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST(CurrentQuery, ShearProfileInsideAndOutsideItsLevels) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("s.cur", "STAT SHEA CURR\n2\n0 1 0 0.1\n-10 0 1 0\nEND\n"), 0);
  // Halfway: components (0.5, 0.5), lengths 1 and 1, so length 1 along the diagonal.
  expect_near(get(0, 0, -5, 0), {0.70710678, 0.70710678, 0.0}, 1e-6);
  expect_near(get(0, 0, -2.5f, 0), {0.9486833, 0.3162278, 0.0}, 1e-6);
  // Outside the levels the whole row, its vertical component included.
  for (const float z : {0.0f, 3.0f}) EXPECT_EQ(get(7, 8, z, 9), (std::vector<float>{1, 0, 0.1f}));
  for (const float z : {-10.0f, -300.0f}) EXPECT_EQ(get(7, 8, z, 9), (std::vector<float>{0, 1, 0}));
}

// A shear current file of the levels z with a current veering and slowing with depth (the pair
// of level zero_at is (0, 0)).
std::string shear_file(const std::vector<float>& z, int zero_at = -1) {
  std::string text = "STAT SHEA CURR\n" + std::to_string(z.size()) + "\n";
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double below = std::clamp(static_cast<double>(z[i]), -900.0, 0.0);
    const double speed = static_cast<int>(i) == zero_at ? 0.0 : 1.3 * std::exp(below / 90.0);
    const double dir = 0.2 - z[i] / 150.0;
    char row[120];
    std::snprintf(row, sizeof row, "%.9g %.9g %.9g 0.05\n", z[i], speed * std::cos(dir),
                  speed * std::sin(dir));
    text += row;
  }
  return text + "END\n";
}

TEST(CurrentQuery, ShearProfileGivesThePairInterpolationToTheBitAtEveryDepth) {
  // Levels that fall (evenly, unevenly, given bottom up, a close run among wide gaps, a zero pair
  // among them, more levels than the index has buckets) and levels that do not (a repeated
  // level, levels out of order) or span more than the float range.
  std::vector<float> many;
  for (int i = 0; i < 5000; ++i) many.push_back(-0.5f * static_cast<float>(i * i % 7 + 10 * i));
  const struct {
    const char* what;
    std::vector<float> z;
    int zero_at;
    bool indexed;  // the levels fall strictly: the queries start from the bucket index
  } cases[] = {
      {"two levels", {0.0f, -10.0f}, -1, true},
      {"uneven", {0.0f, -6.7f, -13.5f, -20.5f, -28.0f, -36.3f, -45.6f, -80.0f, -230.0f}, -1, true},
      {"bottom up", {-230.0f, -90.0f, -41.0f, -40.0f, -19.5f, -7.0f, 0.0f}, -1, true},
      {"close run", {5.0f, -100.0f, -100.001f, -100.002f, -100.004f, -100.5f, -3000.0f}, -1, true},
      {"zero pair", {0.0f, -7.0f, -19.5f, -40.0f, -41.0f, -90.0f}, 3, true},
      {"repeated level", {0.0f, -10.0f, -10.0f, -25.0f}, -1, false},
      {"out of order", {0.0f, -20.0f, -5.0f, -30.0f}, -1, false},
      {"many levels", many, -1, true},
      {"span beyond the float range", {3e38f, 0.0f, -3e38f}, -1, false},
  };
  const auto bits = [](const std::vector<float>& v) {
    return std::vector<uint32_t>{std::bit_cast<uint32_t>(v[0]), std::bit_cast<uint32_t>(v[1]),
                                 std::bit_cast<uint32_t>(v[2])};
  };
  for (const auto& c : cases) {
    testing::ScopedRuntime r;
    testing::TempDir dir;
    ASSERT_EQ(read_text("s.cur", shear_file(c.z, c.zero_at)), 0) << c.what;
    EXPECT_EQ(model().shear_table.bucket_interval.empty(), !c.indexed) << c.what;
    // The table as the module holds it (top down), and the pair interpolation over it.
    const std::vector<float> zl = model().pos[2], u = model().vel[0], v = model().vel[1],
                             w = model().vel[2];
    const int32_t n = static_cast<int32_t>(zl.size());
    std::vector<float> pairs;
    for (int32_t i = 0; i < n; ++i) pairs.insert(pairs.end(), {u[i], v[i]});
    const auto expected = [&](float z) -> std::vector<float> {
      if (z <= zl[n - 1]) return {u[n - 1], v[n - 1], w[n - 1]};
      if (z >= zl[0]) return {u[0], v[0], w[0]};
      float p[2], slope[2];
      int32_t k = -1, st = 0;
      LINTC1(zl.data(), pairs.data(), n, z, k, p, slope, kOut, st);
      return {p[0], p[1], 0.0f};
    };
    // The levels, the floats next to them, a sweep past both ends, and the non-finite depths.
    std::vector<float> depths;
    for (const float l : zl) {
      depths.insert(depths.end(), {l, std::nextafter(l, 1e9f), std::nextafter(l, -1e9f)});
    }
    const float top = zl.front() + 5.0f, span = top - (zl.back() - 5.0f);
    for (int j = 0; j <= 3000; ++j) depths.push_back(top - span * static_cast<float>(j) / 3000);
    const float inf = std::numeric_limits<float>::infinity();
    depths.insert(depths.end(), {inf, -inf, std::numeric_limits<float>::quiet_NaN()});
    for (const float z : depths) {
      int32_t st = 0;
      const std::vector<float> got = get(1, 2, z, 3, &st);
      ASSERT_EQ(st, 0) << c.what << " z " << z;
      ASSERT_EQ(bits(got), bits(expected(z))) << c.what << " z " << z;
    }
  }
}

TEST(CurrentQuery, HarmonicComponents) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // A steady component (no oscillation) at one level: the same at every time and depth.
  ASSERT_EQ(read_text("h.cur", "FLUC CURR SPEC\n1\n1 1\n0\n10\n2\n30\n0\n0\nEND\n"), 0);
  for (const float t : {0.0f, 3.3f, 1e4f}) {
    for (const float z : {5.0f, 0.0f, -70.0f}) {
      expect_near(get(1, 2, z, t), {2 * std::cos(M_PI / 6), 2 * std::sin(M_PI / 6), 0}, 1e-6);
    }
  }
  // Steady flow plus a sinusoid of amplitude 0.5 and period 10 along x, phase 90 degrees.
  ASSERT_EQ(read_text("h.cur", "FLUC CURR SPEC\n1\n1 1\n0\n10\n1\n0\n0.5\n90\nEND\n"), 0);
  for (const float t : {0.0f, 2.5f, 5.0f, 6.25f}) {
    expect_near(get(0, 0, 0, t), {1 + 0.5 * std::sin(2 * M_PI * t / 10 + M_PI / 2), 0, 0}, 1e-6);
  }
  // Two components at two levels, extrapolated linearly above the top and below the bottom.
  ASSERT_EQ(read_text("h.cur",
                      "FLUC CURR SPEC\n1\n2 2\n0\n-10\n10 20\n"
                      "0.6 0.4\n0 0\n0 0\n0 0\n1.2 0.8\n0 0\n0 0\n0 0\nEND\n"),
            0);
  expect_near(get(0, 0, 5, 1), {0.5, 0, 0}, 1e-6);
  expect_near(get(0, 0, -5, 1), {1.5, 0, 0}, 1e-6);
  expect_near(get(0, 0, -20, 1), {3.0, 0, 0}, 1e-6);
}

// Two levels (0, -10) at the instants 0, 10 and 20.
const char kSeries[] =
    "0\n-10\n"
    "0 1 1 0 0\n0 2 0.5 0 0\n"
    "10 1 0 2 0\n10 2 0 1 0\n"
    "20 1 3 0 0\n20 2 1 0 0\n";

TEST(CurrentQuery, SeriesOfProfilesInTime) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("ser.dat", kSeries);
  ASSERT_EQ(read_text("f.cur", "FLUC CURR SPEC\n2\n3 2\nser.dat\nEND\n"), 0);
  // At an instant its own profile; between levels the pair rule over depth.
  EXPECT_EQ(get(0, 0, 0, 0), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(get(0, 0, 0, 10), (std::vector<float>{0, 2, 0}));
  expect_near(get(0, 0, -5, 10), {0, 1.5, 0}, 1e-6);
  // Before the first instant: extrapolated from the first two.
  EXPECT_EQ(model().itime, 2);
  const std::vector<double> before = pair_rule(1, 0, 0, 2, -0.5);
  expect_near(get(0, 0, 0, -5), {before[0], before[1], 0}, 1e-6);
  // A late call moves the cursor on; an earlier call then extrapolates from the later pair.
  get(0, 0, 0, 15);
  EXPECT_EQ(model().itime, 3);
  const std::vector<double> back = pair_rule(0, 2, 3, 0, -0.5);
  expect_near(get(0, 0, 0, 5), {back[0], back[1], 0}, 1e-6);
  EXPECT_EQ(model().itime, 3);
  // After the last instant the last profile holds.
  EXPECT_EQ(get(0, 0, 0, 100), (std::vector<float>{3, 0, 0}));
  EXPECT_EQ(get(0, 0, -10, 1e6f), (std::vector<float>{1, 0, 0}));
}

TEST(CurrentQuery, SeriesBracketsDepthsByMagnitude) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  for (const char* bottom : {"-2", "-20"}) {
    testing::write_file("b.dat", std::string("0\n") + bottom +
                                     "\n0 1 1 0 0\n0 2 2 0 0\n1 1 1 0 0\n1 2 2 0 0\n");
    ASSERT_EQ(read_text("f.cur", "FLUC CURR SPEC\n2\n2 2\nb.dat\nEND\n"), 0);
    // z = +3 lies as deep as |3|: beyond a bottom at -2, inside one at -20 (extrapolated from
    // the top interval at the signed z).
    const double expect = std::string(bottom) == "-2" ? 2.0 : 1.0 + 3.0 / -20.0;
    expect_near(get(0, 0, 3, 0.5f), {expect, 0, 0}, 1e-6);
  }
}

TEST(CurrentQuery, EkmanVeeringOverTheBottomLayer) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  const double u0 = 1.2, theta = 30 * M_PI / 180, a = 0.01, h = 100;
  for (const char* latitude : {"0.7", "-0.7"}) {
    // The southern hemisphere has the same layer depth.
    ASSERT_EQ(read_text("e.cur",
                        std::string("EKMA VEER CURR\n1.2 30 0.01 ") + latitude + " 100\n2\nEND\n"),
              0);
    const double depth = std::sqrt(2 * a / (1.458e-4 * std::sin(0.7)));
    expect_near(get(0, 0, -h, 0), {0, u0 * std::sin(theta), 0}, 1e-6);
    for (const double z : {-95.0, -80.0, -40.0, 0.0}) {
      const double s = (h + z) / depth;
      expect_near(get(3, 4, static_cast<float>(z), 5),
                  {u0 * std::cos(theta) * (1 - std::exp(-s) * std::cos(s)),
                   u0 * std::sin(theta) * (1 - std::exp(-s) * std::sin(s)), 0},
                  2e-6);
    }
  }
  // A mode without a profile (a file that names one is refused) computes nothing.
  model().iekman = 3;
  int32_t st = 0;
  EXPECT_EQ(get(0, 0, 0, 0, &st), (std::vector<float>{-7, -7, -7}));
  EXPECT_EQ(st, kCurmodWrongCard);
}

TEST(CurrentQuery, StatusOfModelsThatCannotBeEvaluated) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  int32_t st = 0;
  EXPECT_EQ(get(0, 0, 0, 0, &st), (std::vector<float>{-7, -7, -7}));  // no model
  EXPECT_EQ(st, kCurmodWrongCard);
  ASSERT_EQ(read_text("p.cur", "STAT SPAT VARY\n2\n0 0 0 1 2 3\n0 0 -9 1 2 3\nEND\n"), 0);
  expect_near(get(50, 50, -3, 0, &st), {1, 2, 3}, 1e-6);
  // Interpolation method 1: no current, status untouched; an unknown one: its own status.
  model().ipolmet = kZeroSpatialCurrent;
  st = 4;
  std::vector<float> v{-7, -7, -7};
  GET_CURRENT(0, 0, 0, 0, v[0], v[1], v[2], st);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(v, (std::vector<float>{0, 0, 0}));
  model().ipolmet = 0;
  EXPECT_EQ(get(0, 0, 0, 0, &st), (std::vector<float>{-7, -7, -7}));
  EXPECT_EQ(st, kCurmodBadInterpolation);
  // A shear model without levels reads nothing.
  model().imodel = kShearCurrent;
  model().npoints = 0;
  EXPECT_EQ(get(0, 0, 0, 0, &st), (std::vector<float>{-7, -7, -7}));
  EXPECT_EQ(st, kCurmodInterpolationFailed);
}

TEST(CurrentProfile, LevelCountAndLevels) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("s.cur", "STAT SHEA CURR\n3\n0 1 0 0\n-5 1 1 0\n-20 0 1 0\nEND\n"), 0);
  int32_t nout = -3, ierr = 0;
  CURMOD_NLEV(5, nout, ierr);
  EXPECT_EQ(nout, 3);
  CURMOD_NLEV(2, nout, ierr);
  EXPECT_EQ(nout, 2);
  EXPECT_EQ(ierr, 0);
  CURMOD_NLEV(0, nout, ierr);
  EXPECT_EQ(ierr, kCurmodWrongCard);
  EXPECT_EQ(nout, 2);

  float u[3], v[3], w[3], z[3];
  ierr = 0;
  CURMOD_PROFILE(0, 0, 0, 3, u, v, w, z, ierr);  // the table's own levels
  EXPECT_EQ(std::vector<float>(z, z + 3), (std::vector<float>{0, -5, -20}));
  EXPECT_NEAR(u[1], 1.0f, 1e-6);
  CURMOD_PROFILE(0, 0, 0, 2, u, v, w, z, ierr);  // evenly from the top to the bottom level
  EXPECT_EQ(std::vector<float>(z, z + 2), (std::vector<float>{0, -20}));
  ASSERT_EQ(read_text("s.cur", "STAT SHEA CURR\n2\n0 1 0 0\n-20 0 1 0\nEND\n"), 0);
  CURMOD_PROFILE(0, 0, 0, 3, u, v, w, z, ierr);
  EXPECT_EQ(std::vector<float>(z, z + 3), (std::vector<float>{0, -10, -20}));
  EXPECT_NEAR(u[1], 0.70710678f, 1e-6);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(read_text("u.cur", "STAT UNIF CURR\n0.3 0.4\nEND\n"), 0);
  CURMOD_PROFILE(0, 0, 0, 3, u, v, w, z, ierr);
  EXPECT_EQ(std::vector<float>(z, z + 3), (std::vector<float>{0, -1, -2}));
  EXPECT_EQ(v[2], 0.4f);
  CURMOD_PROFILE(0, 0, 0, 0, u, v, w, z, ierr);
  EXPECT_EQ(ierr, kCurmodWrongCard);
}

TEST(CurrentProfile, EkmanLayerGetsLevelsFromTheSurfaceToTheBottom) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("e.cur", "EKMA VEER CURR\n1.2 30 0.01 0.7 100\n2\nEND\n"), 0);
  int32_t nout = 0, ierr = 0;
  CURMOD_NLEV(7, nout, ierr);
  EXPECT_EQ(nout, 7);
  float u[3], v[3], w[3], z[3];
  CURMOD_PROFILE(2, 1, 1, 3, u, v, w, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<float>(z, z + 3), (std::vector<float>{0, -50, -100}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(get(1, 1, z[i], 2), (std::vector<float>{u[i], v[i], w[i]})) << i;
  }
  EXPECT_NEAR(v[2], 0.6f, 1e-6);
  // Without a model the profile fails.
  CURMOD_TERM();
  CURMOD_PROFILE(2, 1, 1, 3, u, v, w, z, ierr);
  EXPECT_EQ(ierr, kCurmodWrongCard);
}

}  // namespace
}  // namespace vork
