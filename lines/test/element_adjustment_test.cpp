#include "lines/element_adjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lines/test/positioning_fixture.h"
#include "platform/testing/testing.h"
#include "frame/allocation.h"
#include "platform/fio/format.h"
#include "qob/database.h"

namespace vork {
namespace {

using testing::PositioningFixture;

void adjelm(PositioningFixture& f, std::vector<int32_t> adjust, std::vector<float>& tenh,
            int32_t quiet, int32_t& ierr) {
  ArraySlots<int32_t> slots(f.ipdms_);
  // The key data and constants at known places of the work space, as the data base holds them.
  int32_t start = 0;
  DEFAL1(f.block_.data(), kKeyArray, kKeyWords, 1, start, 1, ierr);
  std::copy(f.ikey_.begin(), f.ikey_.end(), &iw(f.block_.data(), start));
  slots[kKeyArray] = start;
  DEFAL1(f.block_.data(), kConstantArray, 20, 1, start, 1, ierr);
  std::copy(f.constants_.begin(), f.constants_.end(), &rw(f.block_.data(), start));
  slots[kConstantArray] = start;
  const double body[6] = {0, 0, 0, 0, 0, 0};
  ADJELM(adjust.data(), f.kelm_.data(), f.relm_.data(), f.starts_.data(), f.rstarts_.data(),
         tenh.data(), static_cast<int32_t>(adjust.size()), body, f.block_.data(),
         reinterpret_cast<float*>(f.block_.data()), f.ipdms_, quiet, 6, 0, nullptr, nullptr,
         PositioningFixture::lpu(), ierr);
}

// The anchors move along the lines as they lie (azimuth 90 degrees, the force-elongation line
// 36.87 degrees down), not along their input direction DIR = 0: a horizontal tension of 200
// on the force-elongation line is a line force of 250 at length 25; the specified-
// characteristics line gives 1250 horizontally at 125 (angle 0). The fender is skipped.
TEST(ElementAdjustment, AnchorsMoveAlongThePresentLines) {
  PositioningFixture f("");
  f.add_force_elongation(0.0f, 16.0f, -12.0f, 200.0f);
  f.add_specified(0.0f, 110.0f, -50.0f, 1100.0f, 0.0f);
  f.add_fender();
  std::vector<float> tenh = {200.0f, 1250.0f, 10.0f};
  int32_t ierr = 0;
  adjelm(f, {1, 1, 1}, tenh, 1, ierr);
  EXPECT_EQ(ierr, 0);
  const PositioningElement e1 = f.element(1), e3 = f.element(2);
  EXPECT_NEAR(e1.anchor()[0], 0.0f, 1e-4f);
  EXPECT_NEAR(e1.anchor()[1], 20.0f, 1e-4f);
  EXPECT_NEAR(e1.anchor()[2], -15.0f, 1e-4f);
  EXPECT_NEAR(e3.anchor()[0], 0.0f, 1e-3f);
  EXPECT_NEAR(e3.anchor()[1], 125.0f, 0.05f);
  EXPECT_FLOAT_EQ(e3.anchor()[2], -50.0f);
  EXPECT_FLOAT_EQ(tenh[0], 200.0f);
  EXPECT_FLOAT_EQ(tenh[1], 1250.0f);
  const std::string p = f.print();
  EXPECT_EQ(p,
            "         1        Anchor moved      -5.0      0.20000E+03\n"
            "         2        Anchor moved     -15.0      0.12500E+04\n");
  // Quiet: nothing on the terminal.
  EXPECT_EQ(f.terminal().find("Anchor moved"), std::string::npos);
}

// A force-elongation element with two curves cannot be adjusted: the failure stops ADJELM.
TEST(ElementAdjustment, FailureStopsAtTheFailingElement) {
  PositioningFixture f("");
  f.add_force_elongation(0.0f, 16.0f, -12.0f, 200.0f);
  f.add_force_elongation(0.0f, 16.0f, -12.0f, 200.0f);
  f.element(1).k[kElementNptv - 1] = 2;
  std::vector<float> tenh = {200.0f, 200.0f};
  int32_t ierr = 0;
  adjelm(f, {1, 1}, tenh, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_FLOAT_EQ(f.element(2).anchor()[1], 16.0f);
  const std::string p = f.print();
  EXPECT_NE(p.find("ADJEL1"), std::string::npos);
  EXPECT_NE(p.find("ADJELM"), std::string::npos);
  EXPECT_EQ(p.find("Anchor moved"), std::string::npos);
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// Horizontal distance from anchor to fairlead of an inextensible catenary of length s and
// submerged weight 1 per length, fairlead 100 above the sea floor, at horizontal tension h,
// the rest of the line on the floor.
double resting_catenary_distance(double s, double h) {
  const double height = 100.0;
  const double hanging = std::sqrt(height * height + 2.0 * height * h);
  return s - hanging + h * std::asinh(hanging / h);
}

// Raising the horizontal tension of a 300 long line from 50 to 60 at a fixed anchor: the winch
// hauls in until the closed-form catenary of the new length has the anchor where it is. The
// tension reached is within 1/1000 of the target (or the warning says it is not), the line
// keeps its levels, and the work arrays are released.
TEST(ElementAdjustment, WinchRunReachesTheTargetTensionOfTheClosedForm) {
  PositioningFixture f("");
  const double x0 = resting_catenary_distance(300.0, 50.0);
  PositioningElement e = f.add_catenary(20, 3, 300.0f, static_cast<float>(x0), true);
  const std::vector<float> levels(e.table().vertical(), e.table().vertical() + 3);
  std::vector<float> tenh = {60.0f};
  int32_t ierr = 0;
  adjelm(f, {1}, tenh, 1, ierr);
  ASSERT_GE(ierr, 0) << f.print();
  e = f.element(1);
  const float run = e.top_segment_length() - 300.0f;
  // The length at which the closed form puts the anchor at x0 with tension 60.
  const double s60 = x0 + 300.0 - resting_catenary_distance(300.0, 60.0);
  // The table is interpolated between its 20 points: 0.1 of the 300 long line.
  EXPECT_NEAR(e.top_segment_length(), s60, 0.3);
  const std::string p = f.print();
  EXPECT_EQ(p.find("No convergence"), std::string::npos);
  EXPECT_NEAR(tenh[0], 60.0f, 0.06f);
  EXPECT_NE(p.find("Winch is run"), std::string::npos);
  fio::Rec r;
  r.F(run, 8, 1);
  EXPECT_NE(p.find("Winch is run  " + r.str()), std::string::npos) << p;
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(e.table().vertical()[j], levels[j], 1e-3f);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 104, kInquirePointer), 0);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 105, kInquirePointer), 0);
}

// A target beyond what the line can give is clamped to the largest horizontal tension of the
// table at its vertical distance.
TEST(ElementAdjustment, TargetBeyondTheLineIsClamped) {
  PositioningFixture f("");
  PositioningElement e = f.add_catenary(20, 1, 300.0f,
                                        static_cast<float>(resting_catenary_distance(300, 50)),
                                        false);
  const LineCharacteristicTable<float> t = e.table();
  const float hmax = t.at(LineTableBlock::kTopTension, 20, 1) *
                     std::cos(t.at(LineTableBlock::kFairleadAngle, 20, 1));
  std::vector<float> tenh = {1.0e6f};
  int32_t ierr = 0;
  adjelm(f, {1}, tenh, 1, ierr);
  ASSERT_GE(ierr, 0) << f.print();
  EXPECT_LT(tenh[0], hmax * 1.01f);
  EXPECT_GT(tenh[0], hmax * 0.9f);
}

// A recomputation that fails (the maximum tension now below the line's weight) leaves the top
// segment, the table and the profiles as they were and releases the work arrays.
TEST(ElementAdjustment, FailedRecomputationRestoresTheLine) {
  PositioningFixture f("");
  PositioningElement e = f.add_catenary(20, 3, 300.0f,
                                        static_cast<float>(resting_catenary_distance(300, 50)),
                                        true);
  const std::vector<float> record(e.r, e.r + e.table_words() + 14);
  const float* profile = element_profile(
      e, LineRecomputation{f.block_.data(), f.ipdms_, f.ikey_.data(), f.constants_.data(),
                           f.positions_.data(), 1, 6, PositioningFixture::lpu()});
  ASSERT_NE(profile, nullptr);
  const std::vector<float> profiles(profile, profile + e.profile_words());
  e.tmax() = 10.0f;
  std::vector<float> tenh = {60.0f};
  int32_t ierr = 0;
  adjelm(f, {1}, tenh, 1, ierr);
  EXPECT_EQ(ierr, -1);
  e = f.element(1);
  EXPECT_FLOAT_EQ(e.top_segment_length(), 300.0f);
  EXPECT_EQ(std::vector<float>(e.r, e.r + e.table_words() + 14), record);
  EXPECT_EQ(std::vector<float>(profile, profile + e.profile_words()), profiles);
  EXPECT_FLOAT_EQ(tenh[0], 60.0f);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 104, kInquirePointer), 0);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 105, kInquirePointer), 0);
  const std::string p = f.print();
  EXPECT_NE(p.find("Not possible to calculate line characteristics"), std::string::npos);
  EXPECT_NE(p.find("ADJEL4"), std::string::npos);
  EXPECT_EQ(p.find("Winch is run"), std::string::npos);
}

}  // namespace
}  // namespace vork
