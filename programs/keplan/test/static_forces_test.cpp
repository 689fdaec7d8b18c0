// The static forces of the moored barge at an offset static position: every body at its static
// position at rest, the positioning slot and each line's element record equal to the forces of
// its characteristic table, the gravity and hull slots and the total of the kinds; and a work
// space whose state array is not in double precision is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "frame/allocation.h"
#include "frame/motion_records.h"
#include "programs/keplan/static_forces.h"

namespace vork {
namespace {

using testing::kPrintUnit;
using testing::StaticSystem;

constexpr int32_t kNfkind = 29;

TEST(Calcfor, StoresEveryKindAndEveryLineOfTheBargeAtItsStaticPosition) {
  StaticSystem s(testing::example_system_file());
  ASSERT_EQ(s.ierr(), 0) << s.print();
  for (KeyWord w : {kIrew, kIirw, kIcusta, kIwista}) s.key()[w] = 0;
  s.position(1, 1) = 6.0f, s.position(1, 2) = -2.0f, s.position(1, 3) = -0.5f;
  s.position(1, 6) = 0.03f;
  double* state = s.doubles(kStateArray);
  for (int32_t j = 0; j < 12; ++j) state[j] = 99.0;  // a state left by an earlier analysis
  int32_t ierr = 0;
  CALCFOR(s.ws(), s.ipdms(), 0, 6, TestPrintTable{}, kPrintUnit, ierr);
  ASSERT_EQ(ierr, 0) << s.print();
  for (int32_t j = 0; j < 6; ++j) {
    EXPECT_DOUBLE_EQ(state[j], s.position(1, j + 1)) << j;
    EXPECT_EQ(state[kStateU + j], 0.0) << j;
  }
  const double p[6] = {6.0, -2.0, -0.5, 0.0, 0.0, 0.03f};
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  ASSERT_EQ(lines.size(), 4u);
  const double* slots = s.doubles(kBodyForceArray);
  const auto slot = [&](int32_t k) { return slots + 6 * (k - 1); };
  double moored[6];
  std::vector<double> tensions;
  testing::line_forces(lines, p, moored, &tensions);
  for (int32_t j = 0; j < 6; ++j)
    EXPECT_NEAR(slot(21)[j], moored[j], 1e-4 * (1 + std::fabs(moored[j]))) << "slot 21 " << j;
  // One record per line after the body's couplings (none): the tension and the line's force.
  const float* records = s.reals(kElementForceArray) +
                         (s.ints(kElementForceIndexArray)[kForceRecordStart - 1] - 1);
  for (size_t k = 0; k < lines.size(); ++k) {
    double one[6];
    testing::line_forces({lines[k]}, p, one);
    const float* r = records + kElementForceReals * k;
    EXPECT_NEAR(r[0], tensions[k], 1e-4 * tensions[k]) << k;
    for (int32_t j = 0; j < 6; ++j)
      EXPECT_NEAR(r[1 + j], one[j], 1e-4 * (1 + std::fabs(one[j]))) << "line " << k << " " << j;
  }
  // No weight (the barge's gravity force is not included) and the hull's restoring force -K d
  // in heave.
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(slot(1)[j], 0.0) << j;
  EXPECT_NEAR(slot(4)[2], -3.0166e4 * -0.5, 1.0);
  // The total slot is the sum of the kinds the barge has, nothing else added.
  for (int32_t j = 0; j < 6; ++j) {
    const double sum = slot(1)[j] + slot(4)[j] + slot(21)[j];
    // The element sums are kept in single precision.
    EXPECT_NEAR(slot(kNfkind)[j], sum, 1e-5 * (1 + std::fabs(sum))) << j;
  }
}

TEST(Calcfor, RefusesAStateArrayThatIsNotDoublePrecision) {
  StaticSystem s(testing::example_system_file(), true, {}, 3000000, false);
  ASSERT_EQ(s.ierr(), 0);
  int32_t start = 0, ierr = 0;
  DEFAL1(s.ws(), kStateArray, 12, 1, start, kStateArray, ierr);
  s.ipdms()[kStateArray - 1] = start;
  CALCFOR(s.ws(), s.ipdms(), 0, 6, TestPrintTable{}, kPrintUnit, ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = s.print();
  EXPECT_NE(out.find(" *** ERROR, WORKING ARRAY  661 IS NOT  12 DOUBLE-PRECISION VALUES PER BODY"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - CALCFO"), std::string::npos) << out;
  EXPECT_NE(out.find("LABEL   50"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
