// The system group: title lines, units and constants, and the free-text line reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/packing.h"
#include "core/unit_labels.h"
#include "sysfil/group_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::CardFile;
using testing::echo_line;

// The system group read by RESYDE from its identifier card, with its key data, constants and
// text words.
struct SystemGroupRead {
  SystemGroupRead(const std::string& group, int32_t pass, int32_t print_level)
      : cards("SYST DESC VORK\n" + group + "BODY DATA SPEC\n"), ikey(250, 0),
        constants(20, 0.0f), text(45, 0) {
    RESYDE(ikey.data(), constants.data(), text.data(), pass, print_level, testing::kPrintUnit,
           ierr);
    next_card = CardFile::current_card(14);
    print = cards.print();
  }
  float c(int w) const { return constants[w - 1]; }
  std::string unit(KeyWord w) const {
    char t[8];
    UNPACK_TEXT_WORDS(FStr(t, 8), ikey.data() + (w - 1), 2);
    return std::string(t, 8);
  }
  CardFile cards;
  std::vector<int32_t> ikey;
  std::vector<float> constants;
  std::vector<int32_t> text;
  int32_t ierr = 0;
  std::string next_card;
  std::string print;
};

const std::string kTitles = "A moored barge\n  second line, indented\nthird\n";

// Record 4 with only the unit names: the five constants take their defaults.
TEST(SystemGroup, UnitNamesOnlyTakeTheDefaultConstants) {
  const SystemGroupRead g(kTitles + "ft s kg\n50\n", 2, 1);
  EXPECT_EQ(g.ierr, 0) << g.print;
  EXPECT_EQ(g.unit(kLenuni), "ft      ");
  EXPECT_EQ(g.unit(kTimuni), "s       ");
  EXPECT_EQ(g.unit(kMasuni), "kg      ");
  EXPECT_EQ(std::string(unit_names().length.cs().view()), "ft      ");
  EXPECT_FLOAT_EQ(g.c(1), 9.81f);
  EXPECT_FLOAT_EQ(g.c(2), 1.025f);
  EXPECT_FLOAT_EQ(g.c(3), 0.00125f);
  EXPECT_FLOAT_EQ(g.c(9), 1.188e-6f);
  EXPECT_FLOAT_EQ(g.c(10), 1.824e-5f);
  EXPECT_FLOAT_EQ(g.c(11), 1.188e-6f * 1.025f);   // dynamic viscosity of water
  EXPECT_FLOAT_EQ(g.c(12), 1.824e-5f * 0.00125f);  // of air
  EXPECT_FLOAT_EQ(g.c(4), 50.0f);
  EXPECT_EQ(g.next_card, "BODY DATA SPEC");
  char title[60];
  UNPACK_TEXT_WORDS(FStr(title, 60), g.text.data() + 15, 15);
  EXPECT_EQ(std::string(title, 24), "  second line, indented ");
}

TEST(SystemGroup, ACardEndingAfterTheLengthUnitKeepsTheOtherDefaults) {
  const SystemGroupRead g(kTitles + "cm\n50\n", 2, 1);
  EXPECT_EQ(g.ierr, 0);
  EXPECT_EQ(g.unit(kLenuni), "cm      ");
  EXPECT_EQ(g.unit(kTimuni), "s       ");
  EXPECT_EQ(g.unit(kMasuni), "Mg      ");
}

// A constant that is not positive costs one error and is shown with the error mark whatever the
// print level; it is stored all the same.
TEST(SystemGroup, ZeroGravityIsAnErrorShownAtPrintLevelOne) {
  const SystemGroupRead g(kTitles + "m s Mg 0\n100\n", 2, 1);
  EXPECT_EQ(g.ierr, -1);
  EXPECT_NE(g.print.find(echo_line("Gravitational constant", "GRAV", " 0.000       *** ERROR") +
                         "\n"),
            std::string::npos)
      << g.print;
  EXPECT_EQ(g.print.find("RHOW"), std::string::npos);
  EXPECT_EQ(g.c(1), 0.0f);
}

TEST(SystemGroup, SlopeAnglesAreStoredInRadiansAndEchoedInDegrees) {
  const SystemGroupRead g(kTitles + "m s Mg\n150 90 -5\n", 2, 2);
  EXPECT_EQ(g.ierr, 0) << g.print;
  EXPECT_NEAR(g.c(5), 3.14159265 / 2, 1e-6);
  EXPECT_NEAR(g.c(6), -5 * 3.14159265 / 180, 1e-7);  // a negative slope is accepted
  EXPECT_NE(g.print.find(echo_line("Direction of bottom slope", "DIRSLO", " 90.00      (deg)")),
            std::string::npos)
      << g.print;
  EXPECT_NE(g.print.find(echo_line("Bottom slope", "SLOPE", "-5.000      (deg)")),
            std::string::npos);
}

TEST(SystemGroup, NegativeDepthIsAnError) {
  const SystemGroupRead g(kTitles + "m s Mg\n-20\n", 2, 1);
  EXPECT_EQ(g.ierr, -1);
  EXPECT_NE(g.print.find(echo_line("Depth at global origin", "DEPTH", "-20.00       *** ERROR")),
            std::string::npos)
      << g.print;
}

// With print level 1 the print file shows only the group's frame.
TEST(SystemGroup, PrintLevelOneShowsTheFrameOnly) {
  const SystemGroupRead g(kTitles + "m s Mg\n100\n", 2, 1);
  EXPECT_EQ(g.print, " \n \n     =============================\n     =============================\n"
                     "     == SYSTEM DESCRIPTION VORK ==\n     =============================\n"
                     "     =============================\n");
}

// The first scan reads the title lines and passes over the rest of the group without decoding:
// nothing is stored, not even a faulty constant is seen.
TEST(SystemGroup, FirstScanPassesOverTheGroup) {
  const SystemGroupRead g(kTitles + "m s Mg 0 -1\n' comment\n-5\n", 1, 4);
  EXPECT_EQ(g.ierr, 0);
  EXPECT_EQ(g.print, "");
  EXPECT_EQ(g.next_card, "BODY DATA SPEC");
  EXPECT_EQ(g.ikey[0], 0);
  EXPECT_EQ(g.c(1), 0.0f);
}

// An item that does not decode costs one error and the rest of the group is passed over; what
// was stored before stays.
TEST(SystemGroup, AnUndecodableConstantEndsTheGroup) {
  const SystemGroupRead g(kTitles + "m s Mg 9.81 1,025\n100\n", 2, 1);
  EXPECT_EQ(g.ierr, -1);
  EXPECT_EQ(g.unit(kLenuni), "m       ");
  EXPECT_EQ(g.c(4), 0.0f);  // record 5 not read
  EXPECT_EQ(g.next_card, "BODY DATA SPEC");
}

TEST(SystemGroup, TheFileEndingInTheTitlesIsFatal) {
  for (int32_t pass : {1, 2}) {
    SCOPED_TRACE(pass);
    CardFile cards("SYST DESC VORK\nonly one title\n");
    std::vector<int32_t> ikey(250, 0), text(45, 0);
    std::vector<float> constants(20, 0.0f);
    int32_t ierr = 0;
    RESYDE(ikey.data(), constants.data(), text.data(), pass, 1, testing::kPrintUnit, ierr);
    EXPECT_EQ(ierr, -999);
    const std::string print = cards.print();
    EXPECT_NE(print.find(" *** ERROR, END OF INPUT FILE DETECTED\n"), std::string::npos);
    EXPECT_NE(print.find(std::string(" *** ERROR RETURN FROM ROUTINE - RESYDE\n"
                                     " *** AT OR NEAR LABEL ") +
                         (pass == 1 ? " 500" : "1000")),
              std::string::npos)
        << print;
  }
}

// The free-text line reader takes whole records past comment records, leaves the card reader's
// card alone and refuses more than 120 characters.
TEST(TextLines, WholeRecordsPastCommentRecords) {
  CardFile cards("CARD ONE\n' a comment\n  Text line, with $ and & kept\nCARD TWO\n");
  char line[40];
  std::fill_n(line, 40, '#');
  int32_t ierr = 5;
  READTX(FStr(line, 40), 30, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, 5);
  // Exactly the first 30 characters are written.
  EXPECT_EQ(std::string(line, 40), "  Text line, with $ and & kept" + std::string(10, '#'));
  EXPECT_EQ(CardFile::current_card(8), "CARD ONE");
  FREAD_NEXT_CARD();
  EXPECT_EQ(CardFile::current_card(8), "CARD TWO");

  READTX(FStr(line, 40), 121, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  READTX(FStr(line, 40), 30, testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -999);
  EXPECT_NE(cards.print().find(" *** ERROR, END OF INPUT FILE DETECTED\n"), std::string::npos);
}

}  // namespace
}  // namespace vork
