// Line characteristics of finite-element positioning lines: on a flat floor against the
// closed form of the grounded elastic line, freely hanging against the analytic catenary
// characteristics of the same line, the profiles, and the refusals.
#include "lines/fe_line_characteristics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lines/line_characteristics.h"
#include "lines/line_profile.h"
#include "lines/test/cable_fixture.h"
#include "lines/test/line_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::LineRecords;
using testing::LineSpec;

constexpr int32_t kLpu = 6;
const float kBody[6] = {0, 0, 0, 0, 0, 0};
const float kConstants[4] = {9.81f, 1.025f, 0, 150};

void run_charl2(LineRecords& l, int32_t& ierr) {
  CHARL2(l.k.data(), l.r.data(), l.profile.data(), kBody, kConstants[1], kLpu, 1, kLpu, ierr);
}

TEST(FeLineCharacteristics, GroundedLineFollowsTheClosedForm) {
  testing::ScopedRuntime rt;
  LineSpec s;  // 400 of weight 1 and EA 1e6 from an anchor 100 below the fairlead, on the floor
  s.type = 6;
  s.nptv = 2;
  s.vmin = -10;
  s.vmax = 0;
  s.profiles = 1;
  LineRecords l(s);
  int32_t ierr = 5;
  run_charl2(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto t = l.table();
  EXPECT_FLOAT_EQ(t.vertical()[0], 90.0f);
  EXPECT_FLOAT_EQ(t.vertical()[1], 100.0f);
  // The bottom spring (k = 100 per length and node length 10) lets each grounded node sink by
  // w l / (k l) = 0.01; the node spacing of 10 blurs the touch-down point.
  for (int32_t j = 1; j <= 2; ++j) {
    EXPECT_EQ(t.horizontal()[0], 0.0f);
    EXPECT_FLOAT_EQ(t.at(LineTableBlock::kFairleadAngle, 1, j), 1.5707964f);
    for (int32_t i = 2; i <= s.npth; ++i) {
      const auto c = testing::grounded_line(t.at(LineTableBlock::kTopTension, i, j), t.vertical()[j - 1],
                                            1.0, 400.0, 1e6);
      // Near the vertical (points 2 and 3) the distance changes by several lengths per unit
      // of tension, and the touch-down element lumps its load on its grounded node.
      const bool steep = i <= 3;
      EXPECT_NEAR(t.horizontal()[i - 1], c.distance, steep ? 2.5 : 0.25) << i << " " << j;
      EXPECT_NEAR(t.at(LineTableBlock::kFairleadAngle, i, j), c.angle, steep ? 0.015 : 2e-3) << i << " " << j;
    }
    for (int32_t i = 1; i < s.npth; ++i) EXPECT_LT(t.horizontal()[i - 1], t.horizontal()[i]);
  }
  EXPECT_NEAR(t.at(LineTableBlock::kTopTension, s.npth, 1), s.tmax, 0.001 * s.tmax);
  // Profiles: from the anchor to the fairlead, the fairlead at the table point.
  const int64_t nn = l.nodes();
  ASSERT_EQ(nn, 41);
  for (int32_t j = 1; j <= 2; ++j)
    for (int32_t i = 2; i <= s.npth; ++i) {
      const float* p = l.profile_block(i, j);
      EXPECT_FLOAT_EQ(p[0], 0.0f);
      EXPECT_FLOAT_EQ(p[2 * nn], -100.0f);
      EXPECT_NEAR(p[nn - 1], t.horizontal()[i - 1], 1e-3);
      EXPECT_NEAR(p[3 * nn - 1], -100.0f + t.vertical()[j - 1], 1e-4);
      EXPECT_FLOAT_EQ(p[4 * nn - 1], t.at(LineTableBlock::kTopTension, i, j));
    }
  // The hanging point's profile is point 2's at x = 0.
  EXPECT_EQ(l.profile_block(1, 1)[5], 0.0f);
  EXPECT_FLOAT_EQ(l.profile_block(1, 1)[2 * nn + 5], l.profile_block(2, 1)[2 * nn + 5]);
}

// A line that hangs free of the floor: every table point lies on the exact elastic catenary
// through the anchor with the tabulated top tension and angle, and the table agrees with the
// analytic characteristics of the same line where their distances meet.
TEST(FeLineCharacteristics, HangingLineIsTheElasticCatenary) {
  LineSpec s;
  s.type = 6;
  s.bottom = 0;
  s.thmin = 20;
  s.npth = 6;
  s.segments[0].length = 150;
  s.segments[0].elements = 30;
  testing::ScopedRuntime rt;
  LineRecords fe(s);
  int32_t ierr = 0;
  run_charl2(fe, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto tf = fe.table();
  for (int32_t i = 1; i <= s.npth; ++i) {
    const double t = tf.at(LineTableBlock::kTopTension, i, 1);
    const double a = tf.at(LineTableBlock::kFairleadAngle, i, 1);
    const double h0 = t * std::cos(a), vtop = t * std::sin(a);
    const testing::CatenarySpan c = testing::elastic_catenary(h0, vtop - 150.0, 1.0, 150.0, 1e6);
    EXPECT_NEAR(tf.horizontal()[i - 1], c.x, 2e-3) << i;
    EXPECT_NEAR(c.z, 100.0, 2e-3) << i;
  }
  EXPECT_NEAR(tf.at(LineTableBlock::kTopTension, 1, 1) * std::cos(tf.at(LineTableBlock::kFairleadAngle, 1, 1)),
              20.0, 0.01);
  s.type = 4;
  LineRecords an(s);
  CHARLI(an.k.data(), an.r.data(), an.profile.data(), kBody, an.rwork.data(),
         an.rwork.data() + an.lay.b, kConstants + 1, kConstants, an.iwork.data(),
         an.rwork.data() + an.lay.a + an.lay.b, an.max_points, kLpu, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto ta = an.table();
  EXPECT_NEAR(tf.at(LineTableBlock::kTopTension, s.npth, 1), ta.at(LineTableBlock::kTopTension, s.npth, 1),
              0.001 * s.tmax);
  EXPECT_NEAR(tf.horizontal()[s.npth - 1], ta.horizontal()[s.npth - 1], 0.001 * 150.0);
}

// The present shape of the line from its stored profiles: exactly the stored profile at a table
// point, the fairlead itself as the last node, no extrapolation past the table.
TEST(FeLineCharacteristics, ProfileOfThePresentState) {
  testing::ScopedRuntime rt;
  LineSpec s;
  s.type = 6;
  s.nptv = 2;
  s.vmin = -10;
  s.vmax = 0;
  s.profiles = 1;
  s.npth = 5;
  LineRecords l(s);
  int32_t ierr = 0;
  run_charl2(l, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  const auto t = l.table();
  const int32_t nn = static_cast<int32_t>(l.nodes());
  std::vector<float> w(3 * nn);
  std::vector<double> x(3 * nn), ten(nn);
  int32_t n = 0;
  // Anchor at (XGLB, YGLB) = (0, 0): point 3 of level 2 along +y.
  const float* p = l.profile_block(3, 2);
  const float fair[3] = {0.0f, t.horizontal()[2], -100.0f + t.vertical()[1]};
  CATENARY_LINE_PROFILE(l.k.data(), l.r.data(), fair, l.profile.data(), w.data(), w.data() + nn,
                        w.data() + 2 * nn, x.data(), ten.data(), n, 1.0f);
  ASSERT_EQ(n, nn);
  for (int32_t k = 0; k < nn - 1; ++k) {
    EXPECT_NEAR(x[3 * k], 0.0, 1e-4) << k;
    EXPECT_NEAR(x[3 * k + 1], p[k], 1e-3) << k;
    EXPECT_NEAR(x[3 * k + 2], p[2 * nn + k], 1e-3) << k;
    EXPECT_NEAR(ten[k], p[3 * nn + k + 1], 1e-3 * p[3 * nn + k + 1]) << k;
  }
  for (int c = 0; c < 3; ++c) EXPECT_EQ(x[3 * (nn - 1) + c], fair[c]);
  // Beyond the last distance and below the lowest level: point N of level 1, unchanged.
  const float far[3] = {t.horizontal()[4] + 50.0f, 0.0f, -100.0f + t.vertical()[0] - 5.0f};
  CATENARY_LINE_PROFILE(l.k.data(), l.r.data(), far, l.profile.data(), w.data(), w.data() + nn,
                        w.data() + 2 * nn, x.data(), ten.data(), n, 2.0f);
  const float* q = l.profile_block(5, 1);
  for (int32_t k = 0; k < nn - 1; ++k) {
    EXPECT_NEAR(x[3 * k], q[k], 1e-3) << k;
    EXPECT_NEAR(ten[k], 2.0 * q[3 * nn + k + 1], 2e-3 * q[3 * nn + k + 1]) << k;
  }
  // Straight above the anchor: direction +x and the hanging point 1.
  const float above[3] = {0.0f, 0.0f, -100.0f + t.vertical()[0]};
  CATENARY_LINE_PROFILE(l.k.data(), l.r.data(), above, l.profile.data(), w.data(), w.data() + nn,
                        w.data() + 2 * nn, x.data(), ten.data(), n, 1.0f);
  EXPECT_EQ(x[3 * 5], 0.0);
  EXPECT_NEAR(x[3 * 5 + 2], l.profile_block(1, 1)[2 * nn + 5], 1e-4);
}

TEST(FeLineCharacteristics, Refusals) {
  struct Case {
    const char* what;
    LineSpec spec;
    const char* line;
  };
  LineSpec heavy;  // the line weighs more than TMAX even at its lightest
  heavy.tmax = 90;
  LineSpec no_elements;
  no_elements.segments[0].elements = 0;
  LineSpec no_segments;
  no_segments.segments.clear();
  const Case cases[] = {
      {"minimum tension", heavy,
       "     Estimated minimum tension larger than specified max tension\n     TMIN = "},
      {"element count", no_elements,
       "       *** ERROR INPUT PARAMETERS ***\n       Specified number of elements  :    0\n"
       "       segment number                :    1\n"},
      {"segment count", no_segments,
       "       *** ERROR INPUT PARAMETERS ***\n       Number of segments   =     0\n"},
  };
  for (const Case& c : cases) {
    testing::ScopedRuntime rt;
    LineSpec s = c.spec;
    s.type = 6;
    LineRecords l(s);
    int32_t ierr = 0;
    run_charl2(l, ierr);
    EXPECT_EQ(ierr, -1) << c.what;
    EXPECT_NE(rt->captured().find(c.line), std::string::npos) << c.what << "\n" << rt->captured();
    EXPECT_NE(rt->captured().find(" *** ERROR RETURN FROM ROUTINE - CHARL2"), std::string::npos);
  }
}

}  // namespace
}  // namespace vork
