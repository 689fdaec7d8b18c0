// A dynamic line's start shape hanging free is the elastic catenary in closed form: the settled
// lumped-mass line stays on it (to its lumping's error) and pulls its fairlead as the closed
// form does; the line hung the other way up (anchor above the fairlead) starts on the same
// points in the other order; level ends hang symmetric; a slack line hanging free, whose
// elements all start slack, settles on the closed form too and runs stable with its fairlead
// held or moved. And the code's own preconditions: a
// sub-step above the stable one and an element out of range stop a build whose checks are on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/checks.h"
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


// Slack lines hanging free between two points (no seabed), from taut to slack by 40 %, 20
// elements of EA 1E+06 kN carrying 0.3 kN/m: the lumped catenary's chords are shorter than the
// continuous one's arcs by more than its stretch, so that every element of the slack ones
// starts slack. Each settles, every node a number and every free node in balance, to the
// elastic catenary of the closed form: its fairlead forces, its anchor element's tension and its
// sag (the lowest point below the chord) within 1 % (the lumping's error is 0.2 % here).
DynamicLine free_hanging(double length, const double* anchor, const double* fairlead) {
  DynamicLine line;
  std::string why;
  EXPECT_TRUE(line.build({uniform_segment(length, 20, 0.1, 0.05, 0.3, 1.0e6)}, {},
                         DynamicLineEnvironment{}, anchor, fairlead, {}, why))
      << why;
  return line;
}

TEST(DynamicLineStart, ASlackLineHangingFreeSettlesOnTheElasticCatenary) {
  const double anchor[3] = {0, 0, -60.0}, fairlead[3] = {40.0, 15.0, -2.0};  // 72.0 m apart
  const double x = std::hypot(40.0, 15.0), z = 58.0;
  for (const double length : {70.0, 72.5, 75.0, 80.0, 100.0}) {
    SCOPED_TRACE("length " + std::to_string(length));
    DynamicLine line = free_hanging(length, anchor, fairlead);
    ASSERT_TRUE(line.settle());
    for (int32_t i = 0; i < line.nodes(); ++i)
      for (int32_t j = 0; j < 3; ++j) ASSERT_TRUE(std::isfinite(line.position(i)[j])) << i;
    ClosedFormState st;
    ASSERT_EQ(closed_form_given_distance(ClosedFormCatenary{length, 0.3, 1.0e6, false}, x, z, 0.0,
                                         0.0, st),
              0);
    double f[3];
    line.fairlead_force(fairlead, f);
    EXPECT_NEAR(std::hypot(f[0], f[1]), st.h, 1.0e-2 * st.h);
    EXPECT_NEAR(-f[2], st.v, 1.0e-2 * st.v);
    // The anchor's element holds the tension of the closed form at its middle.
    const double bottom = std::hypot(st.h, st.v - 0.3 * length * (1.0 - 0.5 / 20.0));
    EXPECT_NEAR(line.anchor_tension(), bottom, 1.0e-2 * bottom);
    // The sag: the lowest of the closed form's points against the lumped line's nodes, both
    // below the chord, in the vertical plane of the ends.
    double sag = 0.0, lumped = 0.0;
    for (int32_t k = 1; k < 200; ++k) {
      double px, pz, dx[2], dz[2];
      const double a = length * k / 200.0;
      closed_form_span(ClosedFormCatenary{a, 0.3, 1.0e6, false}, st.h, st.v - 0.3 * (length - a),
                       px, pz, dx, dz);
      sag = std::max(sag, z * px / x - pz);
    }
    for (int32_t i = 1; i < line.elements(); ++i) {
      const double* p = line.position(i);
      lumped = std::max(lumped, z * std::hypot(p[0], p[1]) / x - (p[2] - anchor[2]));
    }
    EXPECT_NEAR(lumped, sag, 1.0e-2 * sag + 1.0e-3) << lumped << " " << sag;
  }
}

// The same lines run with the fairlead held and moved harmonically (0.05 to 2 m in surge and
// half that in heave at 5 s) for 10 s: no value that is no number, and an energy that does not
// run away (above its start by less than the work the fairlead can do: its pull, at most the
// line's stretch at the excursion, over the path). Held, the settled line stays at rest.
TEST(DynamicLineStart, ASlackLineHangingFreeRunsStable) {
  const double anchor[3] = {0, 0, -60.0}, fairlead[3] = {40.0, 15.0, -2.0};
  for (const double length : {72.5, 75.0, 80.0, 100.0})
    for (const double amplitude : {0.0, 0.05, 0.5, 2.0}) {
      SCOPED_TRACE("length " + std::to_string(length) + " amplitude " + std::to_string(amplitude));
      DynamicLine line = free_hanging(length, anchor, fairlead);
      ASSERT_TRUE(line.settle());
      const double e0 = line.energy(), t0 = line.fairlead_tension(), w = 2.0 * kPiD / 5.0;
      double gain = 0.0, tmax = 0.0;
      for (int32_t k = 1; k <= 100; ++k) {
        const double s = std::sin(0.1 * w * k), c = std::cos(0.1 * w * k);
        const double p[3] = {fairlead[0] + amplitude * s, fairlead[1], fairlead[2] + 0.5 * amplitude * s};
        const double v[3] = {amplitude * w * c, 0.0, 0.5 * amplitude * w * c};
        line.step(0.1, p, v);
        ASSERT_TRUE(std::isfinite(line.energy())) << k;
        gain = std::max(gain, line.energy() - e0);
        tmax = std::max(tmax, line.fairlead_tension());
      }
      for (int32_t i = 0; i < line.nodes(); ++i)
        for (int32_t j = 0; j < 3; ++j) ASSERT_TRUE(std::isfinite(line.position(i)[j])) << i;
      if (amplitude == 0.0) {
        EXPECT_LT(gain, 1.0e-6 * std::fabs(e0));
        EXPECT_NEAR(tmax, t0, 1.0e-6 * t0);
        continue;
      }
      // The fairlead's path in 10 s is 2.2 times its excursion's amplitude a times 4 per period;
      // its pull at most EA times the strain the excursion gives, (a - slack) / L, and the
      // static tension.
      const double stretch = std::max(1.12 * amplitude - (length - 72.034), 0.0) / length;
      const double bound = (t0 + 1.0e6 * stretch) * 1.12 * amplitude * 4.0 * 2.0;
      EXPECT_LT(gain, bound) << gain << " " << bound;
      EXPECT_LT(tmax, t0 + 1.0e6 * stretch + 1.0e3) << tmax;
    }
}

}  // namespace
}  // namespace vork
