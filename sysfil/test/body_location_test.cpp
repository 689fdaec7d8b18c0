// The body location: global origin and rotations of a body.
#include <gtest/gtest.h>

#include <vector>

#include "core/geometry.h"
#include "sysfil/body_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::CardFile;
using testing::echo_line;

// Runs RELOCA on small in-memory card groups and checks the six words it stores (x, y, z, then
// three rotations in radians), the status word, the error count and the card left current. RELOCA
// is handed no file, so each test must construct its CardFile before the call. The place is preset
// to known values, which shows what the reader writes and what it leaves alone. The call's third
// argument is the scan, the fourth the body type and the fifth the print level.
struct LocationCase {
  const char* what;
  std::string card;
  int32_t ibdtyp;
  std::vector<float> expected;  // the six words after the read (the place held 7, 8, 9, 1, 1, 1)
};

TEST(BodyLocation, Cards) {
  const LocationCase cases[] = {
      {"three values: the rotations are 0", "10 20 -5", 1, {10, 20, -5, 0, 0, 0}},
      {"one value: y and z keep what the place held", "3.5", 1, {3.5f, 8, 9, 0, 0, 0}},
      {"all six, in degrees", "1 2 3 30 -45 90", 1,
       {1, 2, 3, 30 * kRadiansPerDegree, -45 * kRadiansPerDegree, 90 * kRadiansPerDegree}},
      {"a small-volume body keeps only the rotation about Z", "10 0 -5 3 2 90", 3,
       {10, 0, -5, 0, 0, 90 * kRadiansPerDegree}},
  };
  for (const LocationCase& c : cases) {
    SCOPED_TRACE(c.what);
    CardFile cards("BODY LOCA DATA\n" + c.card + "\nBODY MASS DATA\n");
    // Nonzero presets tell the two defaults apart: with the card "3.5", y and z stay 8 and 9,
    // while the rotations go from 1 to 0.
    std::vector<float> place = {7, 8, 9, 1, 1, 1};
    int32_t status = 0, ierr = 0;
    RELOCA(place.data(), status, 2, c.ibdtyp, 1, testing::kPrintUnit, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(status, 1);
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(place[k], c.expected[k]) << "word " << k + 1;
    // The reader must stop on the next identifier without consuming it, or the following group
    // would be lost.
    EXPECT_EQ(CardFile::current_card(14), "BODY MASS DATA");
  }
}

// The echo shows the angles in degrees, after a small-volume body's rotations were cleared.
TEST(BodyLocation, EchoOfASmallVolumeBody) {
  // The rotations 3 and 2 about X and Y must print as 0.000, since a type 3 body keeps only the 90
  // about Z.
  CardFile cards("BODY LOCA DATA\n10 0 -5 3 2 90\nEND\n");
  std::vector<float> place(6, 0.0f);
  int32_t status = 0, ierr = 0;
  RELOCA(place.data(), status, 2, 3, 2, testing::kPrintUnit, ierr);
  const std::string print = cards.print();
  const std::string expected =
      " \n \n     ========================\n     == BODY LOCATION DATA ==\n"
      "     ========================\n \n \n" +
      echo_line("GLOBAL X-COORDINATE", "XGLOB", " 10.00      (m)") + "\n" +
      echo_line("GLOBAL Y-COORDINATE", "YGLOB", " 0.000      (m)") + "\n" +
      echo_line("GLOBAL Z-COORDINATE", "ZGLOB", "-5.000      (m)") + "\n" +
      echo_line("ROTATION ABOUT GLOBAL X-AXIS", "PHI", " 0.000      (deg)") + "\n" +
      echo_line("ROTATION ABOUT GLOBAL Y-AXIS", "THETA", " 0.000      (deg)") + "\n" +
      echo_line("ROTATION ABOUT GLOBAL Z-AXIS", "PSI", " 90.00      (deg)") + "\n";
  EXPECT_EQ(print, expected);
}

// The first scan passes over the group and leaves the status word alone.
TEST(BodyLocation, FirstScanReadsNothing) {
  CardFile cards("BODY LOCA DATA\n1 2 3\nBODY MASS DATA\n");
  std::vector<float> place(6, 4.0f);
  int32_t status = 0, ierr = 0;
  // Print level 4 with an empty print expected shows that the first scan stays silent even when an
  // echo is asked for.
  RELOCA(place.data(), status, 1, 1, 4, testing::kPrintUnit, ierr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(place, std::vector<float>(6, 4.0f));
  EXPECT_EQ(CardFile::current_card(14), "BODY MASS DATA");
  EXPECT_EQ(cards.print(), "");
}

TEST(BodyLocation, ASecondGroupAndAFaultyCard) {
  {
    CardFile cards("BODY LOCA DATA\n1 2 3\nEND\n");
    std::vector<float> place(6, 0.0f);
    // Status 1 is what a successful read leaves, so this group counts as the body's second.
    int32_t status = 1, ierr = 0;
    RELOCA(place.data(), status, 2, 1, 1, testing::kPrintUnit, ierr);
    EXPECT_EQ(ierr, -1);
    // The card's 1 was not stored: the refusal comes before the place is touched.
    EXPECT_EQ(place[0], 0.0f);
    EXPECT_EQ(CardFile::current_card(3), "END");
    const std::string print = cards.print();
    EXPECT_NE(print.find("\n\n *** ERROR, LOCATION DATA HAS BEEN PREVIOUSLY READ FOR TTIS BODY\n"
                         "\n *** ERROR RETURN FROM ROUTINE - RELOCA\n"
                         " *** AT OR NEAR LABEL 8200"),
              std::string::npos)
        << print;
  }
  {
    CardFile cards("BODY LOCA DATA\n1 two 3\nEND\n");
    std::vector<float> place(6, 0.0f);
    int32_t status = 0, ierr = 0;
    RELOCA(place.data(), status, 2, 1, 1, testing::kPrintUnit, ierr);
    EXPECT_EQ(ierr, -1);
    // -1 keeps a group that was given but failed distinct from one never given, which leaves 0.
    EXPECT_EQ(status, -1);
    EXPECT_EQ(CardFile::current_card(3), "END");
  }
}

}  // namespace
}  // namespace vork
