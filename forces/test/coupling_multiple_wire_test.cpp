// Multiple wire: two branches from bodies at x = -10 and x = 10 to one branch point. The point
// settles where the branch tensions balance; slack branches leave a located point where it is;
// a new slack point descends until its branches carry it; a located point follows its bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "forces/coupling_laws.h"
#include "forces/test/coupling_fixture.h"
#include "frame/coupling_records.h"

namespace vork {
namespace {

using testing::CouplingFixture;

struct TwoBranches : CouplingFixture {
  std::vector<int32_t> bp = std::vector<int32_t>(branch_point_record_words(2), 0);
  std::vector<float> position = {0.0f, 0.0f, -9999.0f};
  TwoBranches(double ea1, double l1, double ea2, double l2) : CouplingFixture(2, 2) {
    bp[kBranchPointWires - 1] = 2;
    bp[kBranchPointChecked - 1] = 1;
    bp[kBranchPointCouplings - 1] = 1;
    bp[kBranchPointCouplings - 1 + 1] = 2;  // the second branch
    const double ea[2] = {ea1, ea2}, len[2] = {l1, l2};
    for (int32_t k = 1; k <= 2; ++k) {
      rec(k)[kCouplingType - 1] = kMultipleWireCoupling;
      rec(k)[kCouplingEnd1Body - 1] = 1;
      rec(k)[kCouplingEnd2Body - 1] = k;
      rec(k)[kBranchMaster - 1] = 1;
      real(kBranchEa, k) = ea[k - 1];
      real(kBranchLength, k) = len[k - 1];
    }
    place(1, -10, 0, 0);
    place(2, 10, 0, 0);
    c.branch_ints = bp.data();
    c.branch_positions = position.data();
  }
  double tension(int32_t k) { return real(kBranchTension, k); }
};

TEST(MultipleWire, OpposedBranchesSettleWhereTheirTensionsBalance) {
  testing::ScopedRuntime rt;
  TwoBranches w(1e5, 8.0, 2e5, 9.0);  // k1 = 12500, k2 = 22222.2
  ASSERT_EQ(w.eval(1, 1), 0);
  const double k1 = 1e5 / 8.0, k2 = 2e5 / 9.0;
  const double x = (k2 * 1.0 - k1 * 2.0) / (k1 + k2);  // k1 (x + 2) = k2 (1 - x)
  EXPECT_NEAR(w.position[0], x, 1e-3);
  EXPECT_NEAR(w.position[1], 0.0, 1e-3);
  EXPECT_NEAR(w.tension(1), w.tension(2), 2.0);  // within the search's unbalance limit
  EXPECT_NEAR(w.tension(1), k1 * (x + 2.0), 20.0);
  EXPECT_NEAR(w.out[1], w.tension(1), 1e-3 * w.tension(1));  // body 1 pulled toward +x
  ASSERT_EQ(w.eval(2, 2), 0);
  EXPECT_NEAR(w.out[1], -w.tension(2), 1e-3 * w.tension(2));
}

TEST(MultipleWire, SlackBranchesLeaveALocatedPointInPlace) {
  testing::ScopedRuntime rt;
  TwoBranches w(1e5, 20.0, 1e5, 20.0);
  w.position = {0.5f, 0.0f, 0.0f};
  w.c.branch_positions = w.position.data();
  ASSERT_EQ(w.eval(1, 1), 0);
  EXPECT_EQ(w.position, (std::vector<float>{0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(w.out[0], 0.0);
  EXPECT_EQ(w.out[1], 0.0);
}

TEST(MultipleWire, NewSlackPointDescendsUntilCarried) {
  testing::ScopedRuntime rt;
  TwoBranches w(1e5, 10.5, 1e5, 10.5);  // taut below z = -sqrt(10.5^2 - 10^2) = -3.2016
  ASSERT_EQ(w.eval(1, 1), 0);
  // Located from z = -9999 at the mean of the ends, descended to where the branches just
  // carry the nominal weight of 1; the final half Newton step on the tensions alone lifts it
  // back toward the slack boundary, the tensions staying within the search's limit.
  EXPECT_NEAR(w.position[0], 0.0, 1e-3);
  EXPECT_LT(w.position[2], -2.5f);
  EXPECT_GT(w.position[2], -3.4f);
  EXPECT_LE(w.tension(1), 1.0);
  EXPECT_LE(w.tension(2), 1.0);
  // Located now: the next evaluation starts there and keeps it within the limit.
  const float z = w.position[2];
  ASSERT_EQ(w.eval(1, 1), 0);
  EXPECT_NEAR(w.position[2], z, 0.05);
}

// Located, the point follows a moving body: without damping balanced in double from where it
// was, with damping after the search, which it ends with the same balance. Either way the
// tensions balance to a hundred-millionth; undamped, the point sits where k1 (x + 2) equals
// k2 (1.3 - x) once body 2 has moved from x = 10 to 10.3.
TEST(MultipleWire, LocatedPointFollowsItsBodyToTheBalanceInDouble) {
  const double k1 = 1e5 / 8.0, k2 = 2e5 / 9.0;
  const double x = (k2 * 1.3 - k1 * 2.0) / (k1 + k2);
  for (const double damping : {0.0, 2.0e4}) {
    testing::ScopedRuntime rt;
    TwoBranches w(1e5, 8.0, 2e5, 9.0);
    for (int32_t k = 1; k <= 2; ++k) w.real(kBranchDamping, k) = damping;
    ASSERT_EQ(w.eval(1, 1), 0);
    w.place(2, 10.3, 0, 0);
    w.c.time = 1.0;
    ASSERT_EQ(w.eval(1, 1), 0);
    EXPECT_NEAR(w.tension(1), w.tension(2), 1e-8 * w.tension(2)) << damping;
    EXPECT_NEAR(w.position[1], 0.0, 1e-6) << damping;
    EXPECT_NEAR(w.position[2], 0.0, 1e-6) << damping;
    if (damping == 0.0) {
      EXPECT_NEAR(w.position[0], x, 1e-6);
      EXPECT_NEAR(w.tension(1), k1 * (x + 2.0), 1e-7 * w.tension(1));
    } else {
      // Both branches stretched as body 2 drew the point on, branch 1 the more on the shorter
      // length: its damping force is the larger and holds the point back toward body 1.
      EXPECT_LT(w.position[0], x - 1e-4);
    }
  }
}

}  // namespace
}  // namespace vork
