// Current conditions: profiles of speed and direction over levels, stored from the deepest level
// up, and conditions read from a current input file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "sysfil/test/environment_fixture.h"

namespace vork {
namespace {

using testing::EnvironmentRead;
using testing::first_words;
using testing::echo_line;
using testing::trace_at;

// Three title lines open the input, ahead of the condition groups that the tests append.
const std::string kTitles = "Currents\nof the site\nfor the tests\n";
// A complete wind group placed after the current cards. Reading it correctly shows that the
// current reader stopped at the right card.
const std::string kWind = "WIND SPEC\nW1\n1\n30 10 0.11 20\n";

// One profile with its expected storage. The expected columns are in stored order, so they run
// opposite to cards given from the surface down.
struct ProfileCase {
  const char* what;
  std::string levels;  // the level cards: speed, direction, level
  int32_t n;
  int32_t ierr;        // of the second scan
  std::vector<float> z, speed, dir;  // stored, deepest level first
  // Counts the depth-order message alone; ierr also falls for other faults.
  int32_t depth_errors = 0;
};

// The first scan accepts these profiles, even the faulty ones; level and speed faults lower ierr
// in the second scan, by one for each fault. The values are stored regardless, so the storage
// checks run for the faulty cases too.
TEST(Current, Profiles) {
  const ProfileCase cases[] = {
      {"given from the surface down: reversed, all columns alike",
       "1.0 0 0\n0.5 90 -10\n0.2 180 -50\n", 3, 0, {-50, -10, 0}, {0.2f, 0.5f, 1.0f},
       {180, 90, 0}},
      {"given from the bottom up: stored as read", "0.2 180 -50\n0.5 90 -10\n1.0 0 0\n", 3, 0,
       {-50, -10, 0}, {0.2f, 0.5f, 1.0f}, {180, 90, 0}},
      {"a step against the sense of the profile", "1.0 0 0\n0.5 0 -10\n0.2 0 -5\n", 3, -1,
       {-5, -10, 0}, {0.2f, 0.5f, 1.0f}, {0, 0, 0}, 1},
      {"equal neighbours are accepted", "1.0 0 0\n0.5 0 -10\n0.2 0 -10\n", 3, 0, {-10, -10, 0},
       {0.2f, 0.5f, 1.0f}, {0, 0, 0}},
      {"one level at the surface", "1.0 90 0\n", 1, 0, {0}, {1.0f}, {90}},
      {"a level above the surface and a negative speed are stored and counted",
       "-0.5 0 5\n1.0 0 -10\n", 2, -2, {-10, 5}, {1.0f, -0.5f}, {0, 0}},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentRead e(kTitles + "CURR SPEC\nC1\n" + std::to_string(c.n) + "\n" + c.levels +
                            kWind);
    e.expect_read(0, c.ierr);
    // Four columns of n words: level, x component, y component, direction in radians. With n = 3
    // they start at indices 0, 3, 6 and 9. The assertion stops the test before the indexing below
    // relies on this size.
    ASSERT_EQ(e.key(kNncupa), 4 * c.n);
    const int n = c.n;
    EXPECT_EQ(first_words(e.a68.v, n), c.z);
    for (int k = 0; k < n; ++k) {
      const float rad = c.dir[k] * kRadiansPerDegree;
      // Components of the speed along x and y, in single precision as stored.
      EXPECT_NEAR(e.a68[n + k], c.speed[k] * std::cos(rad), 1e-6f);
      EXPECT_NEAR(e.a68[2 * n + k], c.speed[k] * std::sin(rad), 1e-6f);
      EXPECT_EQ(e.a68[3 * n + k], rad);
    }
    // The last case ends with ierr -2 but no message of this kind, which keeps order errors apart
    // from the other two.
    EXPECT_EQ(e.count(" *** ERROR, depths must be inreasing or decreasing"),
              static_cast<std::size_t>(c.depth_errors));
    EXPECT_EQ(std::vector<int32_t>(e.a67.v.begin() + 4, e.a67.v.begin() + 8),
              (std::vector<int32_t>{n, 1, 0, 0}));
    EXPECT_EQ(e.key(kIcusta), 1);
    // The wind condition is still counted after a profile with errors.
    EXPECT_EQ(e.counted(kNwista), 1);
  }
}

TEST(Current, SingleLevelAtNinetyDegrees) {
  const EnvironmentRead e(kTitles + "CURR SPEC\nC1\n1\n1.0 90 0\n", 2);
  ASSERT_EQ(e.second.ierr, 0);
  // The single-precision cosine of 90 degrees is about -4.4e-8, not zero, so this needs a
  // tolerance, while the sine rounds to exactly 1. With one level, each column is one word long.
  EXPECT_NEAR(e.a68[1], 0.0f, 1e-7f);
  EXPECT_EQ(e.a68[2], 1.0f);
  EXPECT_FLOAT_EQ(e.a68[3], 1.5707963f);
  EXPECT_TRUE(e.printed("     ===========================\n"
                        "     == CURRENT SPECIFICATION ==\n"));
  EXPECT_TRUE(e.printed("     CURRENT IDENTIFIER  . . . . . . . . - CHCURR = C1      \n"));
  EXPECT_TRUE(e.printed(echo_line("NUMBER OF CURRENT LEVELS", "NCUR", "  1") + "\n"));
  EXPECT_TRUE(e.printed("     CURVEL       CURDIR       CURLEV\n"
                        "     (m/s)        (deg)        (m)\n \n"
                        "     0.1000E+01   0.9000E+02   0.0000E+00\n"));
}

// A condition from a current input file: the squeezed name in the record, one level, and no
// room in array 68 in the second scan (the first counts 4 spare words).
TEST(Current, FromAFile) {
  // The 1 after the identifier selects the file form. The quoted line is skipped as a comment, and
  // the name line has leading blanks and a run of three blanks inside it.
  const EnvironmentRead e(kTitles + "CURR SPEC\nFILE 1\n' the current input file\n"
                                    "   currents/north   sea.cur\n" +
                              "CURR SPEC\nC2\n1\n0.5 0 0\n",
                          2);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  // Four spare words for the file condition plus four for the one level of C2.
  EXPECT_EQ(e.key(kNncupa), 8);
  const CurrentRecord<const int32_t> file(e.a67.data());
  EXPECT_EQ(file[kCurrentLevels], 1);
  EXPECT_EQ(file[kCurrentBlockStart], 1);
  EXPECT_EQ(file[kCurrentFromFile], 1);
  char name[120];
  UNPACK_TEXT_WORDS(FStr(name, 120), file.at(kCurrentFileName), 30);
  // The name takes 22 characters once its inner blanks shrink to one; the remaining four show the
  // blank padding.
  EXPECT_EQ(std::string(name, 26), "currents/north sea.cur    ");
  // The profile condition after it starts its block where the file condition would have.
  const CurrentRecord<const int32_t> profile(e.a67.data() + 37);
  EXPECT_EQ(profile[kCurrentBlockStart], 1);
  EXPECT_EQ(e.a68[0], 0.0f);
  EXPECT_EQ(e.a68[1], 0.5f);
  EXPECT_TRUE(e.printed("\n \n \n     Current read from external file:\n \n \n"
                        "     currents/north sea.cur\n"));
  EXPECT_EQ(e.names[13], 2);
}

// Expected ierr of the first and second scans, with texts that must be printed. -1 is one counted
// error after which reading goes on; -999 is returned where reading is abandoned.
struct CurrentErrorCase {
  const char* what;
  std::string cards;
  int32_t ierr1, ierr2;
  std::vector<std::string> printed;
  // False leaves out the closing card, so that the input really ends after the given cards.
  bool end_card = true;
};

// A repeated identifier and a missing level card pass the first scan and are reported only in the
// second. Bad level counts and missing file names are caught in both.
TEST(Current, Errors) {
  const CurrentErrorCase cases[] = {
      {"no levels", "CURR SPEC\nC1\n0\n" + kWind, -1, -1,
       {echo_line("NUMBER OF CURRENT LEVELS", "NCUR", "  0") + " *** ERROR"}},
      {"an empty file-name line", "CURR SPEC\nC1 1\n   \n" + kWind, -1, -1,
       {"\n \n \n     *** ERROR ***\n     NO external file name for current spesified\n \n"}},
      {"two conditions of one identifier", "CURR SPEC\nC1\n1\n1 0 0\nCURR SPEC\nC1\n1\n1 0 0\n",
       0, -999,
       {"\n\n *** ERROR ***  MULTIPLE USE OF CURRENT IDENTIFIER : C1      \n",
        trace_at("RECURR", 8050)}},
      {"a level card missing: the next identifier ends the profile",
       "CURR SPEC\nC1\n2\n1 0 0\n" + kWind, 0, -1, {" *** ERROR IN FREAD *** ILLEGAL CHARACTER"}},
      {"the file ending before the file-name line", "CURR SPEC\nC1 1\n' a comment only\n", -999,
       -999, {trace_at("RECURR", 900)}, false},
  };
  for (const CurrentErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentRead e(kTitles + c.cards, 1, {}, c.end_card);
    e.expect_read(c.ierr1, c.ierr2, c.printed);
  }
}

}  // namespace
}  // namespace vork
