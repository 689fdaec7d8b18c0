// Coefficient tables over direction: exact on linear tables (piecewise-linear option) and on
// cubics (spline option), the direction check and the work array, and the two current forces.
#include "forces/current_forces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "environment/current.h"
#include "forces/test/uniform_current.h"
#include "core/test/printed.h"
#include "core/geometry.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::uniform_current;
using testing::printed;


// A table of n directions from d0 in steps of h, coefficient j (0-based) = f(j, direction).
template <class F>
std::vector<float> table_of(int32_t n, float d0, float h, F f) {
  std::vector<float> t(7 * n);
  for (int32_t i = 0; i < n; ++i) {
    t[i] = d0 + h * i;
    for (int32_t j = 0; j < 6; ++j) t[n * (j + 1) + i] = f(j, t[i]);
  }
  return t;
}

float linear(int32_t j, float d) { return (j + 1) * (1.0f + 0.5f * d) - 2.0f * j; }
float cubic(int32_t j, float d) { return 0.2f * d * d * d - (j + 1) * 0.5f * d * d + j * d + 1.0f; }

TEST(Dragfo, BothInterpolationsAndBothExponents) {
  testing::ScopedRuntime rt;
  const int32_t n = 9;
  std::vector<float> work(2 * n);
  struct Case {
    int32_t imeth;
    float (*f)(int32_t, float);
    float tol;
  };
  for (const Case& c : {Case{kDragLinear, linear, 1e-5f}, Case{kDragSpline, cubic, 1e-3f}}) {
    const std::vector<float> t = table_of(n, 0.0f, kPi / 4, c.f);
    for (float dir : {0.0f, 0.3f, 1.9f, 4.4f, 2 * kPi}) {
      for (int32_t imodel : {1, 2}) {
        float d = dir, out[6];
        int32_t ierr = 0;
        DRAGFO(d, 1.5f, n, t.data(), c.imeth, imodel, out, work.data(), 2 * n, kOut, ierr);
        ASSERT_EQ(ierr, 0) << c.imeth << " " << dir;
        const float v = imodel == 1 ? 1.5f : 2.25f;
        for (int j = 0; j < 6; ++j) {
          EXPECT_NEAR(out[j], v * c.f(j, dir), c.tol * v) << c.imeth << " " << dir << " " << j;
        }
      }
    }
  }
  // A direction a full turn below the table is moved into it.
  const std::vector<float> t = table_of(n, 0.0f, kPi / 4, linear);
  float d = 1.0f - 2 * kPi, out[6];
  int32_t ierr = 0;
  DRAGFO(d, 1.0f, n, t.data(), kDragLinear, 1, out, work.data(), 2 * n, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(d, 1.0f, 1e-5f);
  EXPECT_NEAR(out[2], linear(2, 1.0f), 1e-4f);
}

TEST(Dragfo, DirectionStepsWorkArrayAndMethodAreChecked) {
  // Directions 0, pi/2, pi, 3 pi/2, 2 pi: a direction on a table direction may be taken, one
  // inside a step more than pi/4 from a neighbour may not.
  const std::vector<float> wide = table_of(5, 0.0f, kPi / 2, linear);
  std::vector<float> work(10);
  float out[6];
  int32_t ierr = 0;
  float d = kPi / 2;
  std::string text = printed([&] {
    DRAGFO(d, 1, 5, wide.data(), kDragLinear, 1, out, work.data(), 10, kOut, ierr);
  });
  EXPECT_EQ(ierr, 0) << text;
  EXPECT_NEAR(out[1], linear(1, kPi / 2), 1e-5f);
  d = kPi / 2 + 0.1f;
  text = printed([&] {
    DRAGFO(d, 1, 5, wide.data(), kDragLinear, 1, out, work.data(), 10, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("*** ERROR, STEPS IN DIRECTION ARRAY TOO LARGE"), std::string::npos) << text;
  EXPECT_NE(text.find("DRAGFO"), std::string::npos) << text;

  const std::vector<float> t = table_of(4, 0.0f, 0.5f, linear);
  ierr = 0;
  d = 0.7f;
  text = printed([&] {
    DRAGFO(d, 1, 4, t.data(), kDragSpline, 1, out, work.data(), 7, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(text.find("\n\n *** ERROR, DIMENSION OF HELP ARRAY IS      7 SHOULD BE      8\n"), 0u)
      << text;
  ierr = 0;
  text = printed([&] {
    DRAGFO(d, 1, 4, t.data(), 3, 1, out, work.data(), 8, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("DRAGFO"), std::string::npos) << text;
  // A direction given twice passes the direction check but not the interpolation's order test.
  std::vector<float> twice = table_of(5, 0.0f, 0.5f, linear);
  twice[2] = twice[1];
  ierr = 0;
  d = 1.2f;
  text = printed([&] {
    DRAGFO(d, 1, 5, twice.data(), kDragLinear, 1, out, work.data(), 10, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("ARGUMENTS NOT IN INCREASING ORDER"), std::string::npos) << text;
}

TEST(Focurr, CurrentRelativeToHeadingAndToTheBodysMotion) {
  testing::ScopedRuntime rt;
  // Tables over 0 .. 2 pi in steps of pi/8 with coefficient j = (j + 1) times the direction.
  const int32_t n = 17;
  const std::vector<float> t1 = table_of(n, 0.0f, kPi / 8, [](int32_t j, float d) {
    return (j + 1) * d;
  });
  std::vector<float> t2(3, 0.0f);
  t2.insert(t2.end(), t1.begin(), t1.end());
  std::vector<float> work(2 * n);
  double state[kStateWords] = {};
  state[kStateYaw] = 0.5;  // heading
  double f1[6], f2[6];
  int32_t ierr = 0;
  const int32_t head_abs[2] = {1, kDragLinear}, head_rel[2] = {kCurrentRelative, kDragLinear};

  // No current, body at rest: nothing (the direction is then that of a zero flow).
  FOCURR(0, 0.0, 1, head_abs, n, t1.data(), 1, head_rel, n, t2.data(), state, work.data(),
         2 * n, f1, f2, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int j = 0; j < 6; ++j) EXPECT_EQ(f1[j] + f2[j], 0.0);

  // A current of 2 towards 1.3 rad; the body moves at (1, 0) globally.
  uniform_current(2 * std::cos(1.3f), 2 * std::sin(1.3f));
  state[kStateU] = 1.0;
  FOCURR(1, 0.0, 1, head_abs, n, t1.data(), 1, head_rel, n, t2.data(), state, work.data(),
         2 * n, f1, f2, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  const float rx = 2 * std::cos(1.3f) - 1, ry = 2 * std::sin(1.3f);
  const float rel_dir = std::atan2(ry, rx) - 0.5f, rel_speed2 = rx * rx + ry * ry;
  for (int j = 0; j < 6; ++j) {
    EXPECT_NEAR(f1[j], 2 * (j + 1) * 0.8f, 1e-4) << j;          // linear, current alone
    EXPECT_NEAR(f2[j], rel_speed2 * (j + 1) * rel_dir, 1e-3) << j;  // quadratic, relative
  }
  // Only the selected sets are evaluated.
  FOCURR(1, 0.0, 0, head_abs, n, t1.data(), 1, head_rel, n, t2.data(), state, work.data(),
         2 * n, f1, f2, 1, kOut, ierr);
  EXPECT_EQ(f1[3], 0.0);
  EXPECT_NE(f2[3], 0.0);
}

TEST(Focurr, CoarseStripTableAndFailingCurrentAreRefused) {
  const int32_t n = 9;
  const std::vector<float> t1 = table_of(n, 0.0f, kPi / 4, linear);
  std::vector<float> t2 = {2.0f, 100.0f, 40.0f};
  t2.insert(t2.end(), t1.begin(), t1.end());
  std::vector<float> work(2 * n);
  double state[kStateWords] = {}, f1[6], f2[6];
  const int32_t head[2] = {1, kDragLinear}, head_rel[2] = {kCurrentRelative, kDragLinear};
  // The body moves so that the flow comes from 0.1 rad, 0.685 from the next table direction.
  state[kStateU] = -std::cos(0.1);
  state[kStateV] = -std::sin(0.1);
  int32_t ierr = 0;
  std::string out = printed([&] {
    FOCURR(0, 0.0, 0, head, n, t1.data(), 1, head_rel, n, t2.data(), state, work.data(), 2 * n,
           f1, f2, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  // The strip model interpolates only between directions at most pi/6 apart.
  EXPECT_NE(out.find("DRAGF2"), std::string::npos) << out;
  EXPECT_NE(out.find("FOCURR"), std::string::npos) << out;
  ierr = 0;
  out = printed([&] {  // no current model: the query fails
    FOCURR(1, 0.0, 1, head, n, t1.data(), 0, head, n, t2.data(), state, work.data(), 2 * n, f1,
           f2, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(out.find("\n     "), 0u) << out;
  EXPECT_NE(out.find("FOCURR"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
