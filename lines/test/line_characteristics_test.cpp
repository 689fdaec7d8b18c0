// Line characteristics of catenary lines: tables of a uniform elastic line on a flat floor
// against its closed form, a three-segment line with a buoy and a clump weight, the
// line-dynamics coefficients, the minimum-tension refusal, and the start-tension search and the
// failure paths of the other levels with a scripted line-state solver.
#include "lines/line_characteristics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "lines/test/line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::grounded_line;
using testing::LineRecords;
using testing::LineSpec;

constexpr int32_t kLpu = 6;
const float kBody[6] = {0, 0, 0, 0, 0, 0};
const float kConstants[4] = {9.81f, 1.025f, 0, 150};

void run_charli(LineRecords& l, int32_t& ierr, const float* body = kBody) {
  CHARLI(l.k.data(), l.r.data(), l.profile.data(), body, l.rwork.data(), l.rwork.data() + l.lay.b,
         kConstants + 1, kConstants, l.iwork.data(), l.rwork.data() + l.lay.a + l.lay.b,
         l.max_points, kLpu, ierr);
}

// Every table point of every level lies on the closed form of the line at its level's height:
// the tabulated distance at the tabulated tension, and the angle below the horizontal. The
// discretised line finds its touch-down point on the floor within a few centimetres.
void expect_on_closed_form(LineRecords& l, const LineSpec& s) {
  const auto t = l.table();
  const testing::SegmentSpec& g = s.segments[0];
  for (int32_t j = 1; j <= s.nptv; ++j) {
    const float h = t.vertical()[j - 1];
    for (int32_t i = 2; i <= s.npth; ++i) {
      const auto c =
          grounded_line(t.at(LineTableBlock::kTopTension, i, j), h, g.weight, g.length, g.ea);
      EXPECT_NEAR(t.horizontal()[i - 1], c.distance, 0.05) << "point " << i << " level " << j;
      EXPECT_NEAR(t.at(LineTableBlock::kFairleadAngle, i, j), c.angle, 1e-3)
          << "point " << i << " level " << j;
    }
  }
}

void expect_rising(LineRecords& l, int32_t npth, int32_t nptv) {
  const auto t = l.table();
  for (int32_t i = 1; i < npth; ++i) EXPECT_LT(t.horizontal()[i - 1], t.horizontal()[i]) << i;
  for (int32_t j = 1; j <= nptv; ++j) {
    for (int32_t i = 1; i < npth; ++i) {
      EXPECT_LT(t.at(LineTableBlock::kTopTension, i, j),
                t.at(LineTableBlock::kTopTension, i + 1, j))
          << "point " << i << " level " << j;
    }
  }
}

// The hanging vertical line as point 1 of level j: distance 0, angle pi/2, a vertical force
// below that of point 2.
void expect_hanging_point(LineRecords& l, int32_t j) {
  const auto t = l.table();
  EXPECT_EQ(t.horizontal()[0], 0.0f);
  EXPECT_FLOAT_EQ(t.at(LineTableBlock::kFairleadAngle, 1, j), kHalfPi);
  const float fv2 = t.at(LineTableBlock::kTopTension, 2, j) *
                    std::sin(t.at(LineTableBlock::kFairleadAngle, 2, j));
  EXPECT_GT(t.at(LineTableBlock::kTopTension, 1, j), 0.0f);
  EXPECT_LE(t.at(LineTableBlock::kTopTension, 1, j), fv2);
}

TEST(CatenaryCharacteristics, OneLevelFollowsTheClosedForm) {
  testing::ScopedRuntime rt;
  LineSpec s;
  LineRecords l(s);
  int32_t ierr = 5;
  run_charli(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto t = l.table();
  EXPECT_FLOAT_EQ(t.vertical()[0], 100.0f);
  expect_hanging_point(l, 1);
  expect_rising(l, s.npth, 1);
  EXPECT_FLOAT_EQ(t.at(LineTableBlock::kTopTension, s.npth, 1), s.tmax);
  // The sweep starts just above the weight of the vertical line, w h = 100.
  EXPECT_GT(t.at(LineTableBlock::kTopTension, 2, 1), 100.0f);
  EXPECT_LT(t.at(LineTableBlock::kTopTension, 2, 1), 103.0f);
  expect_on_closed_form(l, s);
  // No profile is kept with the profile switch 0.
  for (float v : l.profile) ASSERT_EQ(v, -7.0f);
}

// Three levels from 10 below the initial fairlead height up to it; the lowest is the reference
// and the others are solved at its distances. The profiles run from the anchor to the fairlead.
TEST(CatenaryCharacteristics, ThreeLevelsAndTheirProfiles) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.nptv = 3;
  s.vmin = -10;
  s.vmax = 0;
  s.profiles = 1;
  LineRecords l(s);
  int32_t ierr = 0;
  run_charli(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto t = l.table();
  EXPECT_FLOAT_EQ(t.vertical()[0], 90.0f);
  EXPECT_FLOAT_EQ(t.vertical()[1], 95.0f);
  EXPECT_FLOAT_EQ(t.vertical()[2], 100.0f);
  for (int32_t j = 1; j <= 3; ++j) expect_hanging_point(l, j);
  expect_rising(l, s.npth, 3);
  expect_on_closed_form(l, s);
  // The solver meets the end points within its tolerance of 0.01 in x and z.
  const int64_t nn = l.nodes();
  ASSERT_EQ(nn, 41);
  for (int32_t j = 1; j <= 3; ++j) {
    const float zf = -10.0f + 5.0f * static_cast<float>(j - 1);
    for (int32_t i = 1; i <= s.npth; ++i) {
      const float* p = l.profile_block(i, j);
      EXPECT_EQ(p[0], 0.0f);
      EXPECT_NEAR(p[nn - 1], t.horizontal()[i - 1], 0.01) << i << " " << j;
      for (int64_t n = 0; n < nn; ++n) EXPECT_EQ(p[nn + n], 0.0f);
      EXPECT_NEAR(p[2 * nn], s.zglb, 0.01);
      EXPECT_NEAR(p[3 * nn - 1], zf, 0.02) << i << " " << j;
      const float top = i == 1 ? 0.999f * l.profile_block(2, j)[4 * nn - 1]
                               : t.at(LineTableBlock::kTopTension, i, j);
      EXPECT_NEAR(p[4 * nn - 1], top, 1e-3f * top) << i << " " << j;
    }
  }
}

// A long chain (850 of it, 40 elements) on the floor 146 below the fairlead, 100 distances on
// 9 levels 6 apart: every level off the reference is solved from the points and the level
// before it. Each tabulated tension is that of the exact elastic catenary at the tabulated
// distance and height within the solver's own tolerance (a few parts in a million), and the
// angle with it.
TEST(CatenaryCharacteristics, ManyLevelsOfALongChainMeetTheClosedForm) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.npth = 100;
  s.nptv = 9;
  s.vmin = -3;
  s.vmax = 3;
  s.zglb = -150;
  s.tmax = 1500;
  s.fairlead[2] = -4;
  s.segments = {testing::SegmentSpec{850.0f, 1.13f * 0.87f, 4.95e5f, 40, 0}};
  LineRecords l(s);
  int32_t ierr = 0;
  run_charli(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto t = l.table();
  const testing::SegmentSpec& g = s.segments[0];
  for (int32_t j = 1; j <= s.nptv; ++j) {
    const double h = t.vertical()[j - 1];
    for (int32_t i = 2; i <= s.npth; ++i) {
      const double x = t.horizontal()[i - 1];
      // The closed form's tension at distance x by Newton on t (the distance's derivative by a
      // central difference).
      double tc = t.at(LineTableBlock::kTopTension, i, j);
      for (int k = 0; k < 20; ++k) {
        const double f = grounded_line(tc, h, g.weight, g.length, g.ea).distance - x;
        const double dt = 1e-4 * tc;
        const double df = (grounded_line(tc + dt, h, g.weight, g.length, g.ea).distance -
                           grounded_line(tc - dt, h, g.weight, g.length, g.ea).distance) /
                          (2 * dt);
        tc -= f / df;
      }
      const auto c = grounded_line(tc, h, g.weight, g.length, g.ea);
      ASSERT_LT(c.suspended, g.length) << "point " << i << " level " << j;
      const double rel = std::fabs(t.at(LineTableBlock::kTopTension, i, j) - tc) / tc;
      EXPECT_LT(rel, 1e-5) << "point " << i << " level " << j << " tension "
                           << t.at(LineTableBlock::kTopTension, i, j) << " closed form " << tc;
      EXPECT_NEAR(t.at(LineTableBlock::kFairleadAngle, i, j), c.angle, 1e-5)
          << "point " << i << " level " << j;
    }
  }
}

// From the anchor: 250 of chain, 150 of wire carrying a buoy at its first node, 60 of chain
// with a clump weight at its first node.
LineSpec three_segment_line(int32_t nptv) {
  LineSpec s;
  s.npth = 10;
  s.nptv = nptv;
  s.vmin = -8;
  s.vmax = 8;
  s.tmax = 600;
  s.segments = {{250, 1.5f, 5e5f, 25, 0}, {150, 0.5f, 2e5f, 15, 1}, {60, 1.5f, 5e5f, 6, 2}};
  s.buoys = {{{0, -200}, {20, 20}}, {{0, -200}, {-10, -10}}};
  return s;
}

TEST(CatenaryCharacteristics, ThreeSegmentsWithBuoyAndClumpWeight) {
  for (int32_t nptv : {1, 3}) {
    testing::ScopedRuntime rt;
    const LineSpec s = three_segment_line(nptv);
    LineRecords l(s);
    int32_t ierr = 0;
    run_charli(l, ierr);
    ASSERT_EQ(ierr, 0) << "NPTV " << nptv << "\n" << rt->captured();
    expect_rising(l, s.npth, nptv);
    for (int32_t j = 1; j <= nptv; ++j) expect_hanging_point(l, j);
    EXPECT_FLOAT_EQ(l.table().at(LineTableBlock::kTopTension, s.npth, 1), s.tmax);
    for (float v : l.r) ASSERT_TRUE(std::isfinite(v));
  }
}

// A line with line dynamics also gets its drag and stiffness coefficients and the axial
// stiffness of the whole line, EA / length, in the word before TMAX.
TEST(CatenaryCharacteristics, LineDynamicsCoefficients) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.type = 5;
  s.npth = 6;
  LineRecords l(s);
  int32_t ierr = 0;
  run_charli(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  expect_on_closed_form(l, s);
  EXPECT_NEAR(l.r[l.lay.max_tension() - 2], 1.0e6f / 400.0f, 1.0f);
  const auto t = l.table();
  for (int32_t i = 1; i <= s.npth; ++i) {
    EXPECT_TRUE(std::isfinite(t.at(LineTableBlock::kDragCoefficient, i, 1))) << i;
    EXPECT_GT(t.at(LineTableBlock::kStiffnessSum, i, 1), 0.0f) << i;
  }
  EXPECT_EQ(t.at(LineTableBlock::kStiffnessSum, 1, 1), t.at(LineTableBlock::kStiffnessSum, 2, 1));
}

// The estimated minimum tension: the weight of the suspended part (here the vertical line of
// weight 100) is not below TMAX 100, and the line fails before any solution.
TEST(CatenaryCharacteristics, MinimumTensionNotBelowMaximum) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.tmax = 100;
  LineRecords l(s);
  int32_t ierr = 0;
  run_charli(l, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(rt->captured(),
            "\n"
            " *** ERROR RETURN FROM ROUTINE - CHARLI\n"
            " *** AT OR NEAR LABEL  500, IERR =   -1   ***\n"
            "\n"
            "\n\n"
            " Estimated minimum tension larger than specified max tension\n"
            " TMIN = 0.1000E+03 (kN)\n"
            " TMAX = 0.1000E+03 (kN)\n"
            "\n");
  for (float v : l.r) ASSERT_TRUE(std::isfinite(v));
}

// ---- The search and the levels with a scripted solver -------------------------------------

// A line that exists from top tension 100 on (mode 1) with horizontal tension T - 100 and
// distance 2 (T - 100); mode 2 inverts it. Every call is recorded.
struct ScriptedLine {
  float lowest = 100;
  bool not_a_number = false;    // every solution's direction is NaN
  std::vector<float> tensions;  // the mode-1 tensions tried
  std::function<int32_t(int32_t, float, int32_t, CatenaryLineState&)> fail;  // a failure rule

  CatenaryStateSolver solver() {
    return [this](int32_t mode, float zfair, int32_t start, CatenaryLineState& s) {
      if (mode == 1) tensions.push_back(s.t);
      if (fail) {
        const int32_t st = fail(mode, zfair, start, s);
        if (st != 0) return st;
      }
      if (mode == 2) s.t = lowest + s.x / 2;
      if (s.t < lowest) return -10;
      s.fh = s.t - lowest;
      s.x = 2 * s.fh;
      s.a = not_a_number ? std::nanf("") : -kHalfPi - 0.5f;
      return 0;
    };
  }
};

void run_scripted(LineRecords& l, ScriptedLine& line, int32_t& ierr) {
  catenary_characteristics(
      l.k.data(), l.r.data(), nullptr, kBody, l.rwork.data(), l.rwork.data() + l.lay.b,
      l.iwork.data(), l.rwork.data() + l.lay.a + l.lay.b, l.max_points, line.solver(), kLpu, ierr);
}

// Without a minimum horizontal tension the start tension falls by 1 % per trial until a
// solution fails, rises by 1 % and falls by 0.5 %, and the sweep starts there. The estimate is
// the weight of the vertical line, 100; the scripted line exists from 99.5 on.
TEST(CatenaryCharacteristics, StartTensionSearchWithoutMinimumHorizontalTension) {
  testing::ScopedRuntime rt;
  LineSpec s;
  LineRecords l(s);
  ScriptedLine line;
  line.lowest = 99.5f;
  int32_t ierr = 0;
  run_scripted(l, line, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  ASSERT_GE(line.tensions.size(), 5u);
  EXPECT_FLOAT_EQ(line.tensions[0], 100.0f);
  EXPECT_FLOAT_EQ(line.tensions[1], 100.0f / 1.01f);
  EXPECT_NEAR(line.tensions[2], 100.0f, 1e-4);
  EXPECT_NEAR(line.tensions[3], 100.0f / 1.005f, 1e-4);
  const float t0 = line.tensions[3];
  EXPECT_FLOAT_EQ(l.table().at(LineTableBlock::kTopTension, 2, 1), t0);
  // The sweep: T0 + (TMAX - T0) (k / (N - 2))^2 for the points 2 .. N.
  for (int32_t i = 2; i <= s.npth; ++i) {
    const float q = static_cast<float>(i - 2) / static_cast<float>(s.npth - 2);
    EXPECT_NEAR(l.table().at(LineTableBlock::kTopTension, i, 1), t0 + (s.tmax - t0) * q * q, 1e-3)
        << i;
  }
}

// With a minimum horizontal tension every point is solved and the first lies at the tension
// whose horizontal tension is THMIN, found by interpolating between the trials around it.
TEST(CatenaryCharacteristics, StartTensionBracketsTheMinimumHorizontalTension) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.thmin = 20;
  LineRecords l(s);
  ScriptedLine line;
  int32_t ierr = 0;
  run_scripted(l, line, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  EXPECT_FLOAT_EQ(line.tensions[0], std::sqrt(100.0f * 100.0f + 20.0f * 20.0f));
  const auto t = l.table();
  EXPECT_NEAR(t.at(LineTableBlock::kTopTension, 1, 1), 120.0f, 1e-3);
  EXPECT_NEAR(t.horizontal()[0], 40.0f, 2e-3);
  EXPECT_FLOAT_EQ(t.at(LineTableBlock::kTopTension, s.npth, 1), s.tmax);
}

// Levels with the fairlead at 10 below its initial height and at it.
LineSpec two_levels() {
  LineSpec s;
  s.nptv = 2;
  s.vmin = -10;
  s.vmax = 0;
  return s;
}

// A level that cannot be solved moves the reference level up and says so; with the highest
// level as the reference, a soft failure takes the next point's values, and at the largest
// distance, where there is no next point, fails the element.
TEST(CatenaryCharacteristics, FailedLevelsMoveTheReferenceAndFailAtTheLargestDistance) {
  struct Case {
    int32_t failing_point;  // of level 1 once level 2 is the reference
    int32_t ierr;
  };
  for (const Case& c : {Case{7, 0}, Case{8, -1}}) {
    testing::ScopedRuntime rt;
    LineRecords l(two_levels());
    ScriptedLine line;
    int32_t points_at_level1 = 0;
    float last_x = std::nanf("");
    // Level 2 (fairlead at 0) fails while level 1 is the reference; then level 1 (fairlead at
    // -10) fails at one point, counted from the largest distance down, from every start.
    line.fail = [&](int32_t mode, float zfair, int32_t, CatenaryLineState& s) {
      if (mode == 2 && zfair > -5 && line.tensions.size() < 20) return -11;
      if (mode == 2 && zfair < -5) {
        if (!(s.x == last_x)) ++points_at_level1, last_x = s.x;
        if (points_at_level1 == 9 - c.failing_point) return -12;
      }
      return 0;
    };
    int32_t ierr = 0;
    run_scripted(l, line, ierr);
    EXPECT_EQ(ierr, c.ierr) << rt->captured();
    const std::string out = rt->captured();
    EXPECT_NE(out.find(" *** New attempt to calc. line characteristics\n"
                       "     Starting with fairlead at Z =    0.00\n"),
              std::string::npos)
        << out;
    const auto t = l.table();
    if (c.ierr == 0) {
      EXPECT_EQ(t.at(LineTableBlock::kTopTension, 7, 1), t.at(LineTableBlock::kTopTension, 8, 1));
      EXPECT_EQ(t.at(LineTableBlock::kFairleadAngle, 7, 1),
                t.at(LineTableBlock::kFairleadAngle, 8, 1));
      EXPECT_LT(t.at(LineTableBlock::kTopTension, 6, 1), t.at(LineTableBlock::kTopTension, 7, 1));
    } else {
      EXPECT_NE(out.find(" *** ERROR RETURN FROM ROUTINE - CHARLI\n"), std::string::npos);
    }
    for (float v : l.r) ASSERT_TRUE(std::isfinite(v));
  }
}

// A point of another level that does not converge from the start the level before gives it is
// solved again from the reference level's start: the table is the one of a solver that took
// the first start, and no level is given up.
TEST(CatenaryCharacteristics, APointThatFailsFromTheLevelBeforeIsSolvedAgainFromTheReference) {
  std::vector<float> tables[2];
  for (int32_t refuse = 0; refuse < 2; ++refuse) {
    testing::ScopedRuntime rt;
    LineRecords l(two_levels());
    ScriptedLine line;
    int32_t refused = 0;
    // Level 1 is the reference; level 2 (fairlead at 0) refuses its largest distance's first
    // start, which comes from level 1's point.
    line.fail = [&](int32_t mode, float zfair, int32_t start, CatenaryLineState&) {
      if (refuse && mode == 2 && zfair > -5 && start == 1 && refused == 0) return ++refused, -12;
      return 0;
    };
    int32_t ierr = 0;
    run_scripted(l, line, ierr);
    EXPECT_EQ(ierr, 0) << rt->captured();
    EXPECT_EQ(refused, refuse);
    EXPECT_EQ(rt->captured().find("New attempt"), std::string::npos) << rt->captured();
    tables[refuse] = l.r;
  }
  EXPECT_EQ(tables[0], tables[1]);
}

// A solver that returns a state that is not a number fails the element instead of filling the
// table with it.
TEST(CatenaryCharacteristics, NonFiniteSolutionFailsTheElement) {
  testing::ScopedRuntime rt;
  LineRecords l(two_levels());
  ScriptedLine line;
  line.not_a_number = true;
  int32_t ierr = 0;
  run_scripted(l, line, ierr);
  EXPECT_EQ(ierr, -1);
  for (float v : l.r) ASSERT_TRUE(std::isfinite(v));
}


// The table points whose solved line lies under the seabed: on the highest of three levels (the
// fairlead 10 above the reference, 110 above the anchor, a tolerance of 0.11) the states of top
// tension between 150 and 180 lie from just over the tolerance to 3 under it, and those between
// 120 and 130 just within it on every level. Counted are exactly the first, with the deepest at
// the largest tension among them; a next table without such states names none.
TEST(CatenaryCharacteristics, PointsBelowTheSeabedAreNamedWithTheirDistancesAndDepth) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.npth = 12;
  s.nptv = 3;
  s.vmin = -10;
  s.vmax = 10;
  LineRecords l(s);
  const auto depth = [](float t, float zfair) {
    const float tolerance = 1.0e-3f * (zfair + 100.0f);
    if (zfair > 5.0f && t > 150.0f && t < 180.0f) return 1.01f * tolerance + (t - 150.0f) / 10.0f;
    if (t > 120.0f && t < 130.0f) return 0.99f * std::max(0.1f, tolerance);
    return 0.0f;
  };
  ScriptedLine line;
  const CatenaryStateSolver scripted = line.solver();
  bool under = true;
  const CatenaryStateSolver solver = [&](int32_t mode, float zfair, int32_t start,
                                         CatenaryLineState& st) {
    const int32_t status = scripted(mode, zfair, start, st);
    if (status == 0 && under) st.below_seabed = depth(st.t, zfair);
    return status;
  };
  int32_t ierr = 0;
  const auto tabulate = [&] {
    catenary_characteristics(l.k.data(), l.r.data(), nullptr, kBody, l.rwork.data(),
                             l.rwork.data() + l.lay.b, l.iwork.data(),
                             l.rwork.data() + l.lay.a + l.lay.b, l.max_points, solver, kLpu, ierr);
  };
  tabulate();
  ASSERT_EQ(ierr, 0) << rt->captured();
  // What the table says, point by point.
  const auto t = l.table();
  int32_t points = 0, first = 0, last = 0, deepest_point = 0;
  float deepest = 0;
  for (int32_t i = 1; i <= s.npth; ++i) {
    const float ti = t.at(LineTableBlock::kTopTension, i, 3);
    if (!(ti > 150.0f && ti < 180.0f)) continue;
    ++points;
    if (first == 0) first = i;
    last = i;
    if (depth(ti, 10.0f) > deepest) deepest = depth(ti, 10.0f), deepest_point = i;
  }
  ASSERT_GE(points, 2) << "the band holds too few points to tell first from last";
  const LineBelowSeabed& b = last_line_below_seabed();
  EXPECT_EQ(b.points, points);
  EXPECT_EQ(b.table_points, 36);
  EXPECT_EQ(b.first, first);
  EXPECT_EQ(b.last, last);
  EXPECT_FLOAT_EQ(b.first_distance, t.horizontal()[first - 1]);
  EXPECT_FLOAT_EQ(b.last_distance, t.horizontal()[last - 1]);
  EXPECT_EQ(b.first_level, 3);
  EXPECT_EQ(b.last_level, 3);
  EXPECT_EQ(b.deepest_point, deepest_point);
  EXPECT_EQ(b.deepest_level, 3);
  EXPECT_FLOAT_EQ(b.deepest, deepest);
  EXPECT_FLOAT_EQ(b.deepest_distance, t.horizontal()[deepest_point - 1]);
  EXPECT_FLOAT_EQ(b.deepest_tension, t.at(LineTableBlock::kTopTension, deepest_point, 3));
  EXPECT_FLOAT_EQ(b.tolerance, 0.11f);

  under = false;
  tabulate();
  ASSERT_EQ(ierr, 0) << rt->captured();
  EXPECT_EQ(last_line_below_seabed().points, 0);
}

}  // namespace
}  // namespace vork
