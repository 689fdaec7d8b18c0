#include "lines/positioning_modification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogue/tirs.h"
#include "core/interpolation.h"
#include "lines/test/positioning_fixture.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::PositioningFixture;

void modpos(PositioningFixture& f, int32_t& ierr) {
  CurvePlotDevices plot;
  int32_t ifile = 0, iresu = 0, pair[2] = {0, 0};
  MODPOS(1, PositioningFixture::nikbdy(), f.ikbdy_.data(), f.kelm_.data(), f.relm_.data(),
         f.ikey_.data(), f.constants_.data(), f.positions_.data(), f.block_.data(),
         reinterpret_cast<float*>(f.block_.data()), f.ipdms_, plot, ifile, iresu, pair, 0, 6,
         PositioningFixture::lpu(), ierr);
}

// Re-tensioning a force-elongation line (anchor 20 away at 36.87 degrees below the horizontal,
// force 200) to 250 moves the anchor out to 25 along the line; a line of specified
// characteristics at 110 (tension 1100) re-tensioned to 1250 moves out to 125 horizontally.
// A fender is passed over. The report is the one of the golden file.
TEST(PositioningModification, ReTensioningMovesAnchorsAlongTheirLinesAndReports) {
  PositioningFixture f(
      " 1\n Y\n"        // modify positioning system for BARGE
      " 3\n 250\n"      // element 1: change force
      " 3\n 1250\n"     // element 2: change initial tension
      " 0\n");          // leave
  f.add_force_elongation(16.0f, 0.0f, -12.0f, 200.0f);
  const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
  f.add_specified(110.0f * c30, 110.0f * s30, -50.0f, 1100.0f, 0.3f);
  f.add_fender();
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, 0);
  const PositioningElement e1 = f.element(1), e3 = f.element(2);
  EXPECT_NEAR(e1.anchor()[0], 20.0f, 1e-4f);
  EXPECT_NEAR(e1.anchor()[1], 0.0f, 1e-4f);
  EXPECT_NEAR(e1.anchor()[2], -15.0f, 1e-4f);
  EXPECT_FLOAT_EQ(e1.preten(), 250.0f);
  EXPECT_NEAR(e3.anchor()[0], 125.0f * c30, 1e-3f);
  EXPECT_NEAR(e3.anchor()[1], 125.0f * s30, 1e-3f);
  EXPECT_FLOAT_EQ(e3.anchor()[2], -50.0f);
  EXPECT_FLOAT_EQ(e3.preten(), 1250.0f);
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("modpos_retension.lis")));
}

// A tension beyond the table cannot be placed: the element keeps its pretension and anchor,
// the error lines name it and the dialogue ends with the traces.
TEST(PositioningModification, TensionOutsideTheTableLeavesTheElementAsItWas) {
  PositioningFixture f(" 1\n Y\n 3\n 5000\n");
  f.add_specified(110.0f, 0.0f, -50.0f, 1100.0f, 0.3f);
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, -1);
  const PositioningElement e = f.element(1);
  EXPECT_FLOAT_EQ(e.preten(), 1100.0f);
  EXPECT_FLOAT_EQ(e.anchor()[0], 110.0f);
  const std::string p = f.print();
  EXPECT_NE(p.find("\n *** ERROR in re-initialization of positioning element no. :  1\n"),
            std::string::npos) << p;
  EXPECT_NE(p.find("MODEL3"), std::string::npos);
  EXPECT_NE(p.find("MODPOS"), std::string::npos);
  EXPECT_EQ(p.find("New initial tension"), std::string::npos);
}

// No, "No modification" and the present force change nothing (the last with anchor motion 0).
TEST(PositioningModification, DeclinedOrUnchangedModificationsLeaveTheAnchor) {
  struct Case {
    const char* answers;
    bool report;
  } cases[] = {{" 1\n N\n 0\n", false}, {" 1\n Y\n 1\n 0\n", false},
               {" 1\n Y\n 2\n 0\n", false}, {" 1\n Y\n 3\n 200\n 0\n", true}};
  for (const Case& c : cases) {
    PositioningFixture f(c.answers);
    f.add_force_elongation(16.0f, 0.0f, -12.0f, 200.0f);
    int32_t ierr = 0;
    modpos(f, ierr);
    EXPECT_EQ(ierr, 0) << c.answers;
    EXPECT_NEAR(f.element(1).anchor()[0], 16.0f, 1e-4f) << c.answers;
    EXPECT_NEAR(f.element(1).anchor()[2], -12.0f, 1e-4f) << c.answers;
    const std::string p = f.print();
    EXPECT_EQ(p.find("Modification of positioning system") != std::string::npos,
              c.answers[4] == 'Y') << c.answers;
    EXPECT_EQ(p.find(" DIFDIS =  0.000") != std::string::npos, c.report) << p;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// Top tension of the line's present table at its anchor.
float tension_at_anchor(const PositioningElement& e) {
  const LineCharacteristicTable<float> t = e.table();
  const float x = std::hypot(e.anchor()[0], e.anchor()[1]);
  float v = 0, s1 = 0, s2 = 0;
  int32_t ierr = 0;
  LINT2(t.horizontal(), t.vertical(), t.block(LineTableBlock::kTopTension), t.npth(), t.npth(),
        t.nptv(), t.nptv(), x, std::fabs(e.anchor()[2]), v, s1, s2, 6, ierr);
  return v;
}

// Hauling in 20 of a catenary line: the top segment is 20 shorter, the new table at the same
// levels gives a higher tension at the unchanged anchor, and the report has its title, dashes
// and echo lines.
TEST(PositioningModification, WinchRunRecomputesTheLineAtItsLevels) {
  PositioningFixture f(" 1\n Y\n 2\n -20\n 0\n");
  PositioningElement e = f.add_catenary(20, 3, 300.0f, 246.7f, true);
  const std::vector<float> levels(e.table().vertical(), e.table().vertical() + 3);
  const float before = tension_at_anchor(e);
  const std::string setup = f.print();
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, 0);
  e = f.element(1);
  EXPECT_FLOAT_EQ(e.top_segment_length(), 280.0f);
  EXPECT_FLOAT_EQ(e.anchor()[0], 246.7f);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(e.table().vertical()[j], levels[j], 1e-3f);
  EXPECT_GT(tension_at_anchor(e), before * 1.2f);
  EXPECT_EQ(f.print().substr(setup.size()),
            "\n\n Modification of positioning system for BARGE\n"
            " -----------------------------------------------\n"
            "\n\n Winch has been run for element number  1\n"
            " --------------------------------------------------\n"
            "     Winch run length (pos. = pay-out) . - WINRUN = -20.00      (m)\n");
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 104, kInquirePointer), 0);
  EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 105, kInquirePointer), 0);
}

// A winch run of 0 changes and prints nothing; a run whose recomputation fails leaves the line
// (length, table, profiles) as it was, releases the work arrays and ends the dialogue.
TEST(PositioningModification, WinchRunOfZeroOrFailingLeavesTheLine) {
  for (const bool failing : {false, true}) {
    PositioningFixture f(failing ? " 1\n Y\n 2\n -20\n" : " 1\n Y\n 2\n 0\n 0\n");
    PositioningElement e = f.add_catenary(20, 3, 300.0f, 246.7f, true);
    if (failing) e.tmax() = 10.0f;
    const std::vector<float> record(e.r, e.r + e.table_words() + 14);
    const float* profile = &rw(f.block_.data(), f.ipdms_[kPositioningWorkArray - 1]);
    const std::vector<float> profiles(profile, profile + e.profile_words());
    const std::string setup = f.print();
    int32_t ierr = 0;
    modpos(f, ierr);
    EXPECT_EQ(ierr, failing ? -1 : 0);
    e = f.element(1);
    EXPECT_FLOAT_EQ(e.top_segment_length(), 300.0f);
    EXPECT_EQ(std::vector<float>(e.r, e.r + e.table_words() + 14), record);
    EXPECT_EQ(std::vector<float>(profile, profile + e.profile_words()), profiles);
    EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 104, kInquirePointer), 0);
    EXPECT_EQ(DMS_INQUIRE(f.block_.data(), 105, kInquirePointer), 0);
    const std::string p = f.print().substr(setup.size());
    EXPECT_EQ(p.find("Winch has been run"), std::string::npos);
    EXPECT_EQ(p.find("MODEL4") != std::string::npos, failing) << p;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// Moving the anchor of a three-level catenary line to a new tension: the table interpolated
// between the levels gives that tension back at the new anchor, whose height stays.
TEST(PositioningModification, NewTensionOfACatenaryLineMovesItsAnchor) {
  PositioningFixture f(" 1\n Y\n 3\n 160\n 0\n");
  f.add_catenary(20, 3, 300.0f, 246.7f, false);
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, 0);
  const PositioningElement e = f.element(1);
  EXPECT_NEAR(tension_at_anchor(e), 160.0f, 0.5f);
  EXPECT_FLOAT_EQ(e.anchor()[1], 0.0f);
  EXPECT_FLOAT_EQ(e.anchor()[2], -100.0f);
  EXPECT_FLOAT_EQ(e.preten(), 160.0f);
  EXPECT_NE(f.print().find(" caused by horizontal motion of anchor in line direction"),
            std::string::npos);
}

// In forced batch every menu takes its default: the main menu's 0 leaves at once.
TEST(PositioningModification, BatchLeavesAtOnce) {
  PositioningFixture f("");
  SET_TIRS_SWITCH(tirs::kForcedBatch, 1);
  f.add_force_elongation(16.0f, 0.0f, -12.0f, 200.0f);
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(f.print(), "");
  EXPECT_FLOAT_EQ(f.element(1).anchor()[0], 16.0f);
}

// The element locations go to the terminal and, on request, to the print file.
TEST(PositioningModification, LocationsListTheElementEndPoints) {
  PositioningFixture f(" 2\n Y\n 0\n");
  f.add_force_elongation(16.0f, 0.0f, -12.0f, 200.0f);
  f.add_fender();
  f.element(1).fairlead_local()[0] = 2.5f;
  int32_t ierr = 0;
  modpos(f, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string p = f.print();
  EXPECT_NE(f.terminal().find(p.substr(2)), std::string::npos);
  // (5X,I3,3X,A14,3F9.3,3F10.3) under the three heading lines.
  EXPECT_NE(p.find("\n     ----- -------------- -------- -------- -------- --------- --------- ---------\n"
                   "       1   Force-elong.      2.500    0.000    0.000    16.000     0.000   -12.000\n"),
            std::string::npos) << p;
  EXPECT_NE(p.find("\n       2   Fender        "), std::string::npos);
}

}  // namespace
}  // namespace vork
