// The environment group: its description lines, the dispatch of its conditions, the conditions
// in use, and the regular wave conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "environment/current.h"
#include "core/geometry.h"
#include "core/packing.h"
#include "sysfil/test/environment_fixture.h"

namespace vork {
namespace {

using testing::EnvironmentRead;
using testing::kPresetInUse;
using testing::trace_at;

// The group opens with three text lines, so each case puts these before its condition cards; a
// file with only one of them ends in status -999.
const std::string kTitles = "Environment one\nEnvironment two\nEnvironment three\n";

// The key words the group sets: the counts and sizes 65 to 72, the conditions in use 90 to 93
// and the wave directions 94.
struct KeyCase {
  // Shown through SCOPED_TRACE, so that a failing check names its case.
  const char* what;
  std::string cards;
  int32_t ierr1, ierr2;  // the statuses of the two scans
  // Compared with the key data of the first scan, which is the one that counts.
  std::vector<int32_t> counts;  // words 65 to 72
  // Compared after the second scan; a word still at kPresetInUse shows that no condition of that
  // kind was put in use.
  std::vector<int32_t> in_use;  // words 90 to 94
  std::vector<std::string> printed;  // texts of the second scan's print
  // Compared as a prefix of the card current after the first scan. The default is the END card
  // that the fixture appends.
  std::string next_card = "END";
};

// Two components, each a card of amplitude, period, phase and direction. With four values stored
// per component the condition adds 2 x 4 = 8 to word 71.
const std::string kRegular = "REGU WAVE SPEC\nREG1\n2\n1.0 8.0 0 0\n2.0 12.0 90 45\n";
// The two numbers under WAVE SPEC WIND give the 2 in word 69, and the last number of the direction
// card gives the 7 directions in word 94.
const std::string kIrregular = "IRRE WAVE SPEC\nSEA\n22 1 0 0\nWAVE SPEC WIND\n4.0 9.0\n"
                               "WAVE DIRE PARA\n30 2 7\n";
const std::string kWind = "WIND SPEC\nW1\n1\n30 10 0.11 20\n";
// Two levels at four stored words each, hence the 8 in word 72.
const std::string kCurrent = "CURR SPEC\nC1 0\n2\n1.0 0 0\n0.5 0 -50\n";

TEST(EnvironmentGroup, KeyWords) {
  const int32_t p = kPresetInUse;
  // Irregular waves take precedence: with kRegular and kIrregular together the regular count is
  // still 1, but word 90 keeps its preset and word 94 is 7, not the 2 directions that kRegular
  // alone gives.
  const KeyCase cases[] = {
      {"three text lines and no condition: no condition in use, the sizes 0", kTitles, 0, 0,
       {0, 0, 0, 0, 0, 0, 0, 0}, {p, p, p, p, p}, {"== ENVIRONMENT DATA SPECIFICATION =="}},
      {"one condition of each kind", kTitles + kRegular + kIrregular + kWind + kCurrent, 0, 0,
       {1, 1, 1, 1, 2, 0, 8, 8}, {p, 1, 1, 1, 7}, {}},
      {"regular and irregular: the irregular is in use and gives the directions",
       kTitles + kRegular + kIrregular, 0, 0, {1, 1, 0, 0, 2, 0, 8, 0}, {p, 1, p, p, 7}, {}},
      {"regular only: its components are the directions", kTitles + kRegular, 0, 0,
       {0, 1, 0, 0, 0, 0, 8, 0}, {1, p, p, p, 2}, {}},
      {"kinds may share an identifier",
       kTitles + "REGU WAVE SPEC\nSAME\n1\n1 5\nWIND SPEC\nSAME\n1\n0\nCURR SPEC\nSAME\n1\n0 0 0\n",
       0, 0, {0, 1, 1, 1, 0, 0, 4, 4}, {1, p, 1, 1, 1}, {}},
      {"a card that is not a condition identifier ends the group",
       kTitles + kWind + "BODY DATA SPEC\nX\n", 0, 0, {0, 0, 0, 1, 0, 0, 0, 0}, {p, p, p, 1, p},
       {}, "BODY DATA SPEC"},
      {"a data card after the text lines is shown and passed over in both scans",
       kTitles + "1 2 3\n4 5 6\n" + kWind, -1, -1, {0, 0, 0, 1, 0, 0, 0, 0}, {p, p, p, 1, p},
       {" *** ERROR - THIS CARD IMAGE IS ILLEGAL :",
        " THE    1 CARD IMAGES SUBSEQUENT TO THIS ARE SKIPPED"}},
      {"an empty card after a condition is passed over; the second scan counts it",
       kTitles + kWind + "\n" + kCurrent, 0, -1, {0, 0, 1, 1, 0, 0, 0, 8}, {p, p, 1, 1, p},
       {" *** ERROR - THIS CARD IMAGE IS ILLEGAL :"}},
      {"two regular conditions with one identifier: the second ends the reading",
       kTitles + kRegular + kRegular, 0, -999, {0, 2, 0, 0, 0, 0, 16, 0}, {1, p, p, p, p},
       {"\n\n *** ERROR ***  MULTIPLE USE OF REGULAR WAVE IDENTIFIER : REG1    \n",
        trace_at("REREWA", 8050)}},
      {"the file ending in the text lines", "Environment one\n", -999, -999,
       {0, 0, 0, 0, 0, 0, 0, 0}, {p, p, p, p, p},
       {" *** ERROR, END OF INPUT FILE DETECTED", trace_at("REENVI", 400)}, ""},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The constructor runs both scans and already checks the guard words and that the scans end at
    // the same card.
    const EnvironmentRead e(c.cards);
    e.expect_read(c.ierr1, c.ierr2);
    // Taken from first_key because the fixture overwrites counts in ikey when the first scan meets
    // the end of the file; there the room for 4 conditions would hide the expected 0. Word w sits
    // at index w - 1, so begin() + kNncupa is one past word 72.
    const std::vector<int32_t> counts(e.first_key.begin() + (kNirw - 1),
                                      e.first_key.begin() + kNncupa);
    EXPECT_EQ(counts, c.counts);
    const std::vector<int32_t> in_use(e.ikey.begin() + (kIrew - 1), e.ikey.begin() + kNdirwa);
    EXPECT_EQ(in_use, c.in_use);
    for (const std::string& t : c.printed) EXPECT_TRUE(e.printed(t)) << t << "\n" << e.second.print;
    EXPECT_EQ(e.first.next_card.substr(0, c.next_card.size()), c.next_card);
  }
}

TEST(EnvironmentGroup, DescriptionLinesAndTheirEcho) {
  const EnvironmentRead e(kTitles + kWind, 2);
  EXPECT_EQ(e.second.ierr, 0) << e.second.print;
  char line[60];
  // A description line takes 15 words of four characters, 60 in all. The offset 30 therefore skips
  // two lines and unpacks the third.
  UNPACK_TEXT_WORDS(FStr(line, 60), e.text.data() + (kEnvironmentText - 1) + 30, 15);
  // The 17 characters of the title and one blank: the rest of the line is padded, not left at the
  // stale preset.
  EXPECT_EQ(std::string(line, 18), "Environment three ");
  EXPECT_TRUE(e.printed("     ====================================\n"
                        "     ====================================\n"
                        "     == ENVIRONMENT DATA SPECIFICATION ==\n"));
  EXPECT_TRUE(e.printed("     ENVIRONMENT DESCRIPTION TEXT - TXENV\n"
                        "     ------------------------------------\n \n"
                        "     Environment one\n     Environment two\n"));
  // Nothing is printed by the first scan.
  EXPECT_EQ(e.first.print, "");
}

// The regular wave block: amplitudes, periods, phases and directions, by decreasing period.
TEST(RegularWaves, ComponentsAreOrderedByDecreasingPeriod) {
  // The first 15 characters of kRegular are its heading card with the line end. Taking only those
  // lets the second condition have its own identifier, since a repeated one would end the reading.
  const EnvironmentRead e(kTitles + "REGU WAVE SPEC\nREG1\n3\n1 8 10 100\n2 12 20 200\n3 10 30 300\n" +
                              kRegular.substr(0, 15) + "REG2\n1\n0.5 6 0 0\n",
                          2);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  // Four values for each of the 3 + 1 components of the two conditions.
  EXPECT_EQ(e.key(kNnrewa), 16);
  const std::vector<float> block(e.a66.v.begin(), e.a66.v.begin() + 12);
  // Stored by quantity, not by component: three amplitudes, three periods, three phases, three
  // directions. The card with period 12 comes first, so its amplitude 2 leads, its phase 20 opens
  // the third triple and its direction 200 the fourth. Angles are kept in radians.
  const std::vector<float> want = {2, 3, 1, 12, 10, 8,
                                   20 * kRadiansPerDegree,  30 * kRadiansPerDegree,
                                   10 * kRadiansPerDegree,  200 * kRadiansPerDegree,
                                   300 * kRadiansPerDegree, 100 * kRadiansPerDegree};
  EXPECT_EQ(block, want);
  // Records: components and block start; the words the reader does not use are 0.
  EXPECT_EQ(std::vector<int32_t>(e.a65.v.begin(), e.a65.v.begin() + 14),
            (std::vector<int32_t>{0, 0, 0, 0, 3, 1, 0, 0, 0, 0, 0, 1, 13, 0}));
  // The second record gives its block start as 13, counted from one, which is index 12 here: right
  // after the 3 x 4 values of REG1.
  EXPECT_EQ(e.a66[12], 0.5f);
  EXPECT_EQ(e.names[12], 2);
  EXPECT_TRUE(e.printed("     ==================================\n"
                        "     == REGULAR WAVE SPECIFICATION ==\n"));
  EXPECT_TRUE(e.printed("     REGULAR WAVE IDENTIFIER . . . . . . - CHREWA = REG1    \n"));
  EXPECT_TRUE(e.printed(
      testing::echo_line("NUMBER OF REGULAR WAVES", "NREGWA", "  3") + "\n"));
  // The table is printed in the sorted order too, but with the angles back in degrees.
  EXPECT_TRUE(e.printed("     WAVAMP       WAVPER       PHASE        DIR\n"
                        "     (m)          (s)          (deg)        (deg)\n \n"
                        "     0.2000E+01   0.1200E+02   0.2000E+02   0.2000E+03\n"
                        "     0.3000E+01   0.1000E+02   0.3000E+02   0.3000E+03\n"
                        "     0.1000E+01   0.8000E+01   0.1000E+02   0.1000E+03\n"));
}

struct RegularErrorCase {
  const char* what;
  std::string cards;
  // They differ where only the second scan decodes the component cards: a bad component leaves the
  // first at 0. A bad component count fails both.
  int32_t ierr1, ierr2;
  std::vector<std::string> printed;
};

TEST(RegularWaves, Errors) {
  const std::string head = kTitles + "REGU WAVE SPEC\nREG1\n";
  // Errors add up in the status: the case with a zero amplitude and a negative period gives -2,
  // one for each bad value.
  const RegularErrorCase cases[] = {
      {"no component: an error in both scans", head + "0\n" + kWind, -1, -1,
       {testing::echo_line("NUMBER OF REGULAR WAVES", "NREGWA", "  0") + " *** ERROR\n"}},
      {"a component of amplitude 0 and one of period -1 are stored all the same",
       head + "2\n0 8 0 0\n1 -1 0 0\n" + kWind, 0, -2,
       {"\n \n *** ERROR, WAVE AMPLITUDE SHOULD BE POSITIVE\n",
        "\n \n *** ERROR, WAVE PERIOD SHOULD BE POSITIVE\n"}},
      {"a component card that does not decode", head + "2\n1 8 x 0\n1 9 0 0\n" + kWind, 0, -1,
       {" *** ERROR IN FREAD *** ILLEGAL CHARACTER"}},
      {"fewer component cards than components: the next identifier ends the condition",
       head + "3\n1 8 0 0\n" + kWind, 0, -1, {" *** ERROR IN FREAD *** ILLEGAL CHARACTER"}},
      {"more component cards than components", head + "1\n1 8 0 0\n1 9 0 0\n" + kWind, 0, -1,
       {" *** ERROR - THIS CARD IMAGE IS ILLEGAL :\n 1 9 0 0"}},
      {"the number of components does not decode", head + "two\n1 8 0 0\n" + kWind, -1, -1, {}},
  };
  for (const RegularErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentRead e(c.cards);
    e.expect_read(c.ierr1, c.ierr2, c.printed);
    // The wind condition after the faulty one is read by both scans.
    EXPECT_EQ(e.counted(kNwista), 1);
  }
  // The file ending inside the components: the second scan meets it in the reader.
  const EnvironmentRead end(head + "2\n1 8 0 0\n", 1, {}, false);
  EXPECT_EQ(end.first.ierr, -999);
  EXPECT_EQ(end.second.ierr, -999);
  // The label tells who met the end: the second scan stops in REREWA while reading components, the
  // first in REENVI while passing over the cards.
  EXPECT_TRUE(end.printed(trace_at("REREWA", 900))) << end.second.print;
  EXPECT_NE(end.first.print.find(trace_at("REENVI", 500)), std::string::npos);
  // The amplitude-0 component is stored completely.
  const EnvironmentRead e(head + "2\n0 8 10 20\n1 -1 0 0\n");
  // Two components fill 2 x 4 values. Period 8 is greater than -1, so the order of the cards
  // stays: amplitudes 0 and 1, periods 8 and -1, then phases and directions.
  EXPECT_EQ(
      std::vector<float>(e.a66.v.begin(), e.a66.v.begin() + 8),
      (std::vector<float>{0, 1, 8, -1, 10 * kRadiansPerDegree, 0, 20 * kRadiansPerDegree, 0}));
}

// ---- The environment read by the system reader ------------------------------------------------

const std::string kSystem = testing::system_group() +
                            testing::body_group("BARGE", "1", testing::kLocation);

// A current profile sets up the current model once the system is read: the levels given from
// the surface down reach it from the bottom up, each with its velocity components.
TEST(EnvironmentReading, ProfileCurrentSetsUpTheCurrentModel) {
  const testing::ReadRun r(kSystem + "ENVI DATA SPEC\n" + kTitles +
                           "CURR SPEC\nC1\n2\n0.8 30 0\n0.2 30 -100\nEND\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.key()[kIcusta], 1);
  EXPECT_TRUE(r.printed("STATIONARY SHEAR CURRENT")) << r.print();
  float u = 0, v = 0, w = 0;
  int32_t status = 0;
  // GET_CURRENT is given no run or record, so it answers from the model that the read above set
  // up.
  GET_CURRENT(0, 0, 0, 0, u, v, w, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(u, 0.8 * std::cos(30 * 3.14159265 / 180), 1e-6);
  // The north-going part at the surface: 0.8 sin 30 = 0.4.
  EXPECT_NEAR(v, 0.4, 1e-6);
  GET_CURRENT(0, 0, -100, 0, u, v, w, status);
  EXPECT_NEAR(u, 0.2 * std::cos(30 * 3.14159265 / 180), 1e-6);
}

// A condition from a current input file: the model reads the file named in the record.
TEST(EnvironmentReading, CurrentFromAFile) {
  // The 1 after the identifier selects a file, and the next card names it instead of giving a
  // number of levels.
  const std::string file = kSystem + "ENVI DATA SPEC\n" + kTitles + "CURR SPEC\nCF 1\nsite.cur\nEND\n";
  const testing::ReadRun r(file, 1, 400000, {{"site.cur", "STAT UNIF CURR\n1.5 0.5\nEND\n"}});
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_TRUE(r.printed("STATIONARY UNIFORM CURRENT"));
  float u = 0, v = 0, w = 0;
  int32_t status = 0;
  // Asked before the second read below, as the current model is shared and not held by r. The
  // point is arbitrary because the current is uniform.
  GET_CURRENT(10, 20, -30, 0, u, v, w, status);
  EXPECT_EQ(u, 1.5f);
  EXPECT_EQ(v, 0.5f);
  // Without the file, setting up the current fails the read.
  const testing::ReadRun missing(file);
  EXPECT_LT(missing.ierr(), 0);
  EXPECT_TRUE(missing.printed(" *** ERROR RETURN FROM ROUTINE - REASYS\n *** AT OR NEAR LABEL 7690"))
      << missing.print();
}

// The environment's description lines land in the system text array.
TEST(EnvironmentReading, DescriptionInTheSystemText) {
  const testing::ReadRun r(kSystem + "ENVI DATA SPEC\n" + kTitles + kWind + "END\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  char line[60];
  // Without the offset of 30 words used for the third line, this unpacks the first one.
  UNPACK_TEXT_WORDS(FStr(line, 60), r.ints(kTextArray) + (kEnvironmentText - 1), 15);
  EXPECT_EQ(std::string(line, 16), "Environment one ");
  EXPECT_EQ(r.key()[kIwista], 1);
  EXPECT_EQ(r.key()[kWindRecordReals], 16);
  // One wind condition times the 16 reals of its record.
  EXPECT_EQ(r.elements(kRwinpa), 16);
}

}  // namespace
}  // namespace vork
