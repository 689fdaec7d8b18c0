// A dynamic line's start shape hanging free is the elastic catenary in closed form: the settled
// lumped-mass line stays on it (to its lumping's error) and pulls its fairlead as the closed
// form does; the line hung the other way up (anchor above the fairlead) starts on the same
// points in the other order; level ends hang symmetric. And the code's own preconditions: a
// sub-step above the stable one and an element out of range stop a build whose checks are on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/core/checks.h"
#include "lines/catenary_closed_form.h"
#include "lines/dynamic_line.h"
#include "lines/test/dynamic_line_fixture.h"

namespace vork {
namespace {

// A wire rope of 120 m in 40 elements: 0.5 kN/m in water, EA 2e5 kN.
DynamicLineSegment rope() {
  DynamicLineSegment s = uniform_segment(120.0, 40, 0.08, 0.06, 0.5, 2.0e5);
  s.axial_damping = 0.5;
  s.cdn = 1.2;
  s.cdt = 0.2;
  return s;
}

DynamicLine hung(const double* anchor, const double* fairlead) {
  DynamicLine line;
  std::string message;
  EXPECT_TRUE(line.build({rope()}, {}, DynamicLineEnvironment{}, anchor, fairlead, {}, message))
      << message;
  return line;
}

TEST(DynamicLineStart, AHangingLineStartsAndSettlesOnTheElasticCatenary) {
  const double anchor[3] = {0.0, 0.0, -60.0}, fairlead[3] = {80.0, 60.0, 0.0};
  DynamicLine line = hung(anchor, fairlead);
  const int32_t n = line.elements();
  std::vector<double> start;
  for (int32_t i = 0; i <= n; ++i) start.insert(start.end(), line.position(i), line.position(i) + 3);
  ASSERT_TRUE(line.settle());
  double shift = 0.0;
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j < 3; ++j)
      shift = std::max(shift, std::fabs(line.position(i)[j] - start[3 * i + j]));
  // The lumped line sags between its nodes' weights as the continuous one does to O(1/N^2):
  // 3.5 mm of the 120 m here, where the inextensible line would start some 5 cm short.
  EXPECT_LT(shift, 1.0e-4 * rope().length) << shift;
  // The closed form's fairlead forces against the settled line's.
  ClosedFormState st;
  ASSERT_EQ(closed_form_given_distance(ClosedFormCatenary{120.0, 0.5, 2.0e5, false}, 100.0, 60.0,
                                       0.0, 0.0, st),
            0);
  double f[3];
  line.fairlead_force(fairlead, f);
  const double h = std::hypot(f[0], f[1]), v = -f[2];
  EXPECT_NEAR(h, st.h, 1.0e-3 * st.h) << h << " " << st.h;
  EXPECT_NEAR(v, st.v, 1.0e-3 * st.v) << v << " " << st.v;
  // Horizontal force along the line from the anchor towards the fairlead.
  EXPECT_NEAR(f[1] / f[0], 0.75, 1e-6);
}

TEST(DynamicLineStart, UpsideDownTheLineStartsOnTheSamePointsAndLevelEndsHangSymmetric) {
  const double low[3] = {0.0, 0.0, -60.0}, high[3] = {100.0, 0.0, 0.0};
  const DynamicLine up = hung(low, high), down = hung(high, low);
  const int32_t n = up.elements();
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j < 3; ++j)
      EXPECT_NEAR(up.position(i)[j], down.position(n - i)[j], 1e-9 * 120.0) << i << " " << j;
  // Level ends: the shape is its own mirror image about the middle, the lowest node in it.
  const double left[3] = {0.0, 0.0, 0.0}, right[3] = {100.0, 0.0, 0.0};
  DynamicLine level = hung(left, right);
  ASSERT_TRUE(level.settle());
  for (int32_t i = 0; i <= n; ++i) {
    EXPECT_NEAR(level.position(i)[0], 100.0 - level.position(n - i)[0], 1e-6) << i;
    EXPECT_NEAR(level.position(i)[2], level.position(n - i)[2], 1e-6) << i;
  }
  EXPECT_LT(level.position(n / 2)[2], -10.0);
  EXPECT_NEAR(level.tension(0), level.tension(n - 1), 1e-6 * level.tension(0));
}

TEST(DynamicLineChecks, ASubstepAboveTheStableOneOrAnElementOutOfRangeStops) {
  if (!VORK_CHECKS_ON) GTEST_SKIP() << "this build compiles the code's own checks out";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const double anchor[3] = {0.0, 0.0, -60.0}, fairlead[3] = {80.0, 60.0, 0.0};
  EXPECT_DEATH(
      {
        DynamicLine line = hung(anchor, fairlead);
        line.substep(2.0 * line.stable_substep());
      },
      "VORK_CHECK failed in DynamicLine::substep: .*\n.*h = .*stable_substep = ");
  EXPECT_DEATH(
      {
        DynamicLine line = hung(anchor, fairlead);
        (void)line.tension(line.elements());
      },
      "VORK_CHECK failed in DynamicLine::tension: .*\n  element = 40  elements = 40");
  // At the stable sub-step and at the last element nothing stops.
  DynamicLine line = hung(anchor, fairlead);
  line.substep(line.stable_substep());
  EXPECT_GE(line.tension(line.elements() - 1), 0.0);
}


// Slack lines hanging free between two points (no seabed), from taut to slack by 40 %: a
// settling either finds the rest, every node a number and every free node in balance, or says it
// did not; it never reports a rest of positions that are no number (a relaxation that ran away
// once left such a shape and its residual, no number, passed every tolerance).
TEST(DynamicLineStart, ASettlingThatRunsAwayIsNoRest) {
  const double anchor[3] = {0, 0, -60.0}, fairlead[3] = {40.0, 15.0, -2.0};  // 72.0 m apart
  for (const double length : {70.0, 72.5, 75.0, 80.0, 100.0}) {
    SCOPED_TRACE("length " + std::to_string(length));
    DynamicLine line;
    std::string why;
    ASSERT_TRUE(line.build({uniform_segment(length, 20, 0.1, 0.05, 0.3, 1.0e6)}, {},
                           DynamicLineEnvironment{}, anchor, fairlead, {}, why))
        << why;
    const bool settled = line.settle();
    for (int32_t i = 0; i < line.nodes(); ++i)
      for (int32_t j = 0; j < 3; ++j) ASSERT_TRUE(std::isfinite(line.position(i)[j])) << i;
    if (length == 70.0 || length == 100.0) {
      EXPECT_TRUE(settled);
    }
    if (!settled) continue;
    for (int32_t e = 0; e < line.elements(); ++e) ASSERT_TRUE(std::isfinite(line.tension(e))) << e;
  }
}

}  // namespace
}  // namespace vork
