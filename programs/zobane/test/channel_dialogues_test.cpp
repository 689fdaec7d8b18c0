// The channel-selection dialogues called directly: the series of the answer, the component and
// qualifier decoded from the stored code, the listing lines and the title, label and units of
// each member, the listing left out with the display switch off and a failed question.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogue/tirs.h"
#include "core/install.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"
#include "programs/zobane/channel_dialogues.h"

namespace vork {
namespace {

class ChannelDialogues : public ::testing::Test {
 protected:
  void SetUp() override {
    fio::OpenSpec spec;
    spec.status = fio::Status::Replace;
    ASSERT_EQ(fio::open(lpu_, "print.lis", spec), 0);
    // Body 1: kind 1 series 1-2, kind 20 series 3-5, kind 21 series 6-7, kind 26 series 8-9,
    // kind 25 series 9-10.
    dir_.assign(2 * 33, 0);
    const auto pair = [&](int32_t kind, int32_t n, int32_t first) {
      dir_[2 * (kind - 1)] = n;
      dir_[2 * (kind - 1) + 1] = first;
    };
    pair(1, 2, 1);
    pair(20, 3, 3);
    pair(21, 2, 6);
    pair(26, 2, 8);
    pair(25, 2, 9);
    a_.directory = dir_.data();
    a_.codes = codes_;
    a_.ifile = &ifile_;
    a_.iresu = &iresu_;
    a_.pair = pair_;
    a_.lpu = lpu_;
    a_.couplings = {"HAWSER1", "HAWSER2"};
  }
  std::string print() {
    fio::flush(lpu_);
    return testing::read_file(dir_path_ / "print.lis");
  }

  testing::ScopedRuntime r_;
  testing::TempDir dir_path_;
  const int32_t lpu_ = GET_INSTALL_PARAM(kPrintUnitParam);
  std::vector<int32_t> dir_;
  const int32_t codes_[10] = {1, 2, 0, 35, 11, 11, 22, 12, 31, 4};
  int32_t ifile_ = 2, iresu_ = 3, pair_[2] = {0, 0};
  ChannelDialogueArgs a_;
};

TEST_F(ChannelDialogues, EachMemberDecodesItsCodes) {
  using Member = void (*)(const ChannelDialogueArgs&, ChannelChoice&, int32_t&);
  const struct {
    Member member;
    int32_t iresp;
    const char* answer;
    int32_t series, idof, imotyp;
    const char* listing;  // a line of the listing
    const char* label;  // nullptr: not checked
    const char* unit;
    const char* spectral;
  } cases[] = {
      {GCH1, 1, "2\n", 2, 2, 0, "    2  Velocity normal to main direction", "TS-Velocity normal to main direction-    ", " L/T ", " L2/T "},
      {GCH20, 20, "2\n", 4, 5, 3, "   2      Moment - yb axis       Element  3", "TS-Moment - yb axis- Element  3", " F L ", " M2 T "},
      {GCH20, 20, "\n", 3, 0, 0, "   1      Total force            Total", "TS-Total force- Total ", " F ", " F2 T "},
      {GCH21, 21, "2\n", 7, 2, 2, "   2      YG force         HAWSER2", "TS-YG force-HAWSER2 ", " F ", " F2 T "},
      {GCH26, 26, "2\n", 9, 1, 3, "    2  Force thruster   3", "TS-Force thruster-Thruster  3", " F ", " F2 T "},
      {GCH26, 26, "1\n", 8, 2, 1, "    1  Dir.  thruster   1", "TS-Dir.  thruster-Thruster  1", " rad ", " rad2 T "},
      {GCH25, 25, "1\n", 9, 1, 3, "    1  X-component FORCE NO   3", nullptr, "F ", " F2 T "},
      {GCH25, 25, "2\n", 10, 4, 0, "    2  Moment - XB axis - total", nullptr, " FL ", " M2 T "},
  };
  for (const auto& c : cases) {
    r_->set_input(c.answer);
    a_.iresp = c.iresp;
    a_.kind_text = "Kind";
    ChannelChoice choice;
    int32_t ierr = 0;
    c.member(a_, choice, ierr);
    ASSERT_EQ(ierr, 0) << c.iresp << " " << c.answer;
    const std::string what = c.listing;
    EXPECT_EQ(choice.series, c.series) << what;
    EXPECT_EQ(choice.idof, c.idof) << what;
    EXPECT_EQ(choice.imotyp, c.imotyp) << what;
    if (c.label) {
      EXPECT_EQ(choice.label, c.label);
    }
    EXPECT_EQ(choice.unit, c.unit) << what;
    EXPECT_EQ(choice.spectral_unit, c.spectral) << what;
    EXPECT_EQ(choice.title.rfind("Kind ", 0), 0u) << choice.title;
    EXPECT_NE(r_->captured().find(std::string(c.listing) + "\n"), std::string::npos)
        << what << "\n" << r_->captured();
  }
  const std::string p = print();
  EXPECT_NE(p.find("Identification of response :\n----------------------------\n"), std::string::npos);
  EXPECT_NE(p.find("Coupling identifier  . . . . . . . . . - CHBDY  = HAWSER2"), std::string::npos)
      << p;
}

TEST_F(ChannelDialogues, ListingOffStillAsksAndAFailedQuestionFails) {
  a_.display = 0;
  a_.iresp = 1;
  r_->set_input("1\n");
  ChannelChoice choice;
  int32_t ierr = 0;
  GCH1(a_, choice, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(r_->captured().find("The following channels are stored :"), std::string::npos);
  EXPECT_EQ(choice.series, 1);
  // In batch an answer out of range fails the question: status -1, no result.
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  r_->set_input("7\n");
  GCH1(a_, choice, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(choice.series, 0);
}

// A wave-force channel's heading as the run stored it, -313.48 deg (-5.4713 rad), is listed as
// the table's heading it is, +46.52 deg; one within the half turn stays as it is.
TEST_F(ChannelDialogues, AWaveForceHeadingIsListedWithinTheHalfTurn) {
  dir_[2 * (12 - 1)] = 2;  // kind 12, the first-order wave force: series 5 and 6, codes 11 and 11
  dir_[2 * (12 - 1) + 1] = 5;
  for (const auto& [stored, listed] : {std::pair{-5.4713f, "Heading   46.5 deg"},
                                       std::pair{2.0f, "Heading  114.6 deg"},
                                       std::pair{-3.0f, "Heading -171.9 deg"}}) {
    const float headings[1] = {stored};
    a_.headings = headings;
    a_.iresp = 12;
    a_.kind_text = "Kind";
    r_->set_input("1\n");
    ChannelChoice choice;
    int32_t ierr = 0;
    GCH7(a_, choice, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NE(r_->captured().find(listed), std::string::npos) << listed << "\n" << r_->captured();
    EXPECT_EQ(r_->captured().find("-313"), std::string::npos) << r_->captured();
  }
}

}  // namespace
}  // namespace vork
