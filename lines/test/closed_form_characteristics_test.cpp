// The line characteristics of a line of one homogeneous segment from the closed form of the
// elastic catenary, against the tables the multi-segment shooting makes of the same lines: the
// bundled barge's chain as its systems and the tests tabulate it (one, three and nine levels,
// several TMAX), the long chain of the benchmark, a minimum horizontal tension. Both tables have
// the same points; the shooting finds the touch-down of its discretised line within a few centimetres, so the two
// agree to that distance: equal tensions at the reference level, and elsewhere tensions that
// differ by no more than the table's own slope over those centimetres. The closed-form table
// meets the closed form itself to the single precision of a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "lines/catenary_closed_form.h"
#include "lines/line_characteristics.h"
#include "lines/test/line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::LineRecords;
using testing::LineSpec;
using testing::SegmentSpec;

constexpr int32_t kLpu = 6;
const float kBody[6] = {0, 0, 0, 0, 0, 0};
const float kConstants[4] = {9.81f, 1.025f, 0, 150};

template <class F>
int32_t run(F charli, LineRecords& l) {
  int32_t ierr = 0;
  charli(l.k.data(), l.r.data(), l.profile.data(), kBody, l.rwork.data(), l.rwork.data() + l.lay.b,
         kConstants + 1, kConstants, l.iwork.data(), l.rwork.data() + l.lay.a + l.lay.b,
         l.max_points, kLpu, ierr);
  return ierr;
}

// The bundled barge's chain: 850 m of 1.13 kN/m in air, 0.87 of it in water, EA of 0.076 m at
// 2.1e8 kN/m2 x 0.52; anchor at -150 m, fairlead 4 m under water.
LineSpec barge_chain(int32_t npth, int32_t nptv, float range, float tmax) {
  LineSpec s;
  s.npth = npth;
  s.nptv = nptv;
  s.vmin = -range;
  s.vmax = range;
  s.zglb = -150;
  s.tmax = tmax;
  s.fairlead[2] = -4;
  const float ea = 0.25f * kPi * 0.076f * 0.076f * 2.1e8f * 0.52f;
  s.segments = {SegmentSpec{850.0f, 1.13f * 0.87f, ea, 40, 0}};
  return s;
}

struct Case {
  const char* name;
  LineSpec spec;
};

std::vector<Case> cases() {
  std::vector<Case> c = {
      {"barge 20 x 1", barge_chain(20, 1, 0, 3000)},
      {"barge 20 x 3", barge_chain(20, 3, 2, 3000)},
      {"barge 20 x 9", barge_chain(20, 9, 2, 3000)},
      {"barge TMAX 400", barge_chain(20, 1, 0, 400)},
      {"barge TMAX 550", barge_chain(20, 1, 0, 550)},
      {"benchmark 100 x 9", barge_chain(100, 9, 3, 3000)},
  };
  LineSpec thmin = barge_chain(20, 3, 2, 3000);
  thmin.thmin = 50;
  c.push_back({"THMIN 50", thmin});
  return c;
}

// With a line of 200 m in 146 m, which lifts off its anchor: the shooting's discretised line
// solves the nearly vertical line at another start tension (its horizontal force there is off
// by half a kN), so its distance axis differs from the closed form's; this table is held to the
// closed form alone.
std::vector<Case> all_cases() {
  std::vector<Case> c = cases();
  LineSpec lifted = barge_chain(30, 3, 2, 3000);
  lifted.segments[0].length = 200;
  c.push_back({"anchor lifts", lifted});
  return c;
}

TEST(ClosedFormCharacteristics, TablesAreThoseOfTheShootingToItsTouchDown) {
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    LineRecords a(k.spec), b(k.spec);
    ASSERT_TRUE(closed_form_characteristics(a.k.data(), a.r.data()));
    ASSERT_EQ(run(CHARLI, a), 0);
    ASSERT_EQ(run(CHARLI_SHOOTING, b), 0);
    const auto ta = a.table(), tb = b.table();
    const int32_t n = k.spec.npth, m = k.spec.nptv;
    for (int32_t j = 1; j <= m; ++j) EXPECT_FLOAT_EQ(ta.vertical()[j - 1], tb.vertical()[j - 1]);
    constexpr double kTouchDown = 0.05;  // [L]
    for (int32_t i = 1; i <= n; ++i)
      EXPECT_NEAR(ta.horizontal()[i - 1], tb.horizontal()[i - 1], kTouchDown) << "point " << i;
    for (int32_t j = 1; j <= m; ++j) {
      for (int32_t i = 1; i <= n; ++i) {
        const double t = tb.at(LineTableBlock::kTopTension, i, j);
        // The table's slope dT/dx about point i, over the centimetres of the touch-down.
        const int32_t lo = std::max(i - 1, 2), hi = std::min(std::max(i + 1, 3), n);
        const double slope =
            (tb.at(LineTableBlock::kTopTension, hi, j) - tb.at(LineTableBlock::kTopTension, lo, j)) /
            (tb.horizontal()[hi - 1] - tb.horizontal()[lo - 1]);
        EXPECT_NEAR(ta.at(LineTableBlock::kTopTension, i, j), t,
                    std::fabs(slope) * kTouchDown + 2e-5 * t)
            << "point " << i << " level " << j;
        EXPECT_NEAR(ta.at(LineTableBlock::kFairleadAngle, i, j),
                    tb.at(LineTableBlock::kFairleadAngle, i, j), 1e-3)
            << "point " << i << " level " << j;
      }
    }
  }
}

// Every point of a closed-form table on the closed form: the distance of the tabulated forces
// at the level's height, to the single precision of the table.
TEST(ClosedFormCharacteristics, TablePointsLieOnTheClosedForm) {
  for (const Case& k : all_cases()) {
    SCOPED_TRACE(k.name);
    LineRecords a(k.spec);
    ASSERT_EQ(run(CHARLI, a), 0);
    const auto t = a.table();
    const SegmentSpec& g = k.spec.segments[0];
    const ClosedFormCatenary c{g.length, g.weight, g.ea, true};
    for (int32_t j = 1; j <= k.spec.nptv; ++j)
      for (int32_t i = k.spec.thmin > 0 ? 1 : 2; i <= k.spec.npth; ++i) {
        const double tt = t.at(LineTableBlock::kTopTension, i, j);
        const double angle = t.at(LineTableBlock::kFairleadAngle, i, j);
        double x, z, dx[2], dz[2];
        closed_form_span(c, tt * std::cos(angle), tt * std::sin(angle), x, z, dx, dz);
        // A float angle moves the span by its rounding times the line's reach.
        const double tol = 4e-7 * (g.length + x) + 1e-3;
        EXPECT_NEAR(x, t.horizontal()[i - 1], tol) << "point " << i << " level " << j;
        EXPECT_NEAR(z, t.vertical()[j - 1], tol) << "point " << i << " level " << j;
      }
  }
}

// What the closed form does not describe keeps the shooting: several segments, a buoy or clump
// weight, a tension-strain curve, a stiff segment, a kept profile, line dynamics, no floor
// contact, a sloping or frictional floor.
TEST(ClosedFormCharacteristics, OtherLinesAreShot) {
  const LineSpec base = barge_chain(20, 1, 0, 3000);
  std::vector<std::pair<const char*, LineSpec>> others;
  LineSpec two = base;
  two.segments.push_back(base.segments[0]);
  others.push_back({"two segments", two});
  LineSpec buoy = base;
  buoy.segments[0].buoy = 1;
  buoy.buoys = {{{-100.0f, -140.0f}, {50.0f, 50.0f}}};
  others.push_back({"buoy", buoy});
  LineSpec profile = base;
  profile.profiles = 1;
  others.push_back({"profile", profile});
  LineSpec dynamics = base;
  dynamics.type = 5;
  others.push_back({"line dynamics", dynamics});
  LineSpec no_floor = base;
  no_floor.bottom = 0;
  others.push_back({"no floor contact", no_floor});
  LineSpec slope = base;
  slope.slope = 0.05f;
  others.push_back({"sloping floor", slope});
  for (auto& [name, spec] : others) {
    LineRecords l(spec);
    EXPECT_FALSE(closed_form_characteristics(l.k.data(), l.r.data())) << name;
  }
  LineRecords friction(base), stiff(base), curve(base);
  friction.view().segment_value(kSegmentFriction, 1) = 0.5f;
  EXPECT_FALSE(closed_form_characteristics(friction.k.data(), friction.r.data()));
  stiff.view().segment_type(1) = 1;
  EXPECT_FALSE(closed_form_characteristics(stiff.k.data(), stiff.r.data()));
  curve.view().segment_curve_points(1) = 2;
  EXPECT_FALSE(closed_form_characteristics(curve.k.data(), curve.r.data()));
  LineRecords plain(base);
  EXPECT_TRUE(closed_form_characteristics(plain.k.data(), plain.r.data()));
}

}  // namespace
}  // namespace vork
