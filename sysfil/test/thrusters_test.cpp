// Thrusters of a body's positioning system: records by type, efficiency tables, forbidden
// sectors and rudder sectors, their faults, and the records in a whole reading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "sysfil/positioning_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;

// One card per line: type 1; position 10 0 -5, an angle of 90 degrees, two further values and the
// HLA flag 0; then 5 and the dead band 0.02; a card starting with the thrust limits -100 and 200
// and the diameter 1; the efficiency 0.9; and the failure mode 0.
const std::string kFixed = "1\n10 0 -5 90 0 1 0\n5 0.02\n-100 200 1 0 0\n0.9\n0\n";
// Card 1 gives type 4, three directions and two sectors, so three direction rows and two sector
// rows must follow the limits card. The last card has failure mode 1 with the value 100, which
// ends up in real word 1.
const std::string kRotatable =
    "4 3 2\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0 1 0\n90 0.8 0\n180 1 0\n10 30\n40 50\n"
    "1 100\n";
// Type 6 has no table sizes on card 1. Its card "0.5 35" holds a coefficient and the largest
// rudder angle in degrees, from which the reading makes two sectors by itself.
const std::string kRudder = "6\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 4 0 0\n0.5 35\n0\n";

// Results of one RETHR call, with the arrays it writes to. The counters start at zero, so what a
// single call adds to them can be compared directly.
struct ThrusterRun {
  int32_t status = 0, ierr = 0, int_size = 0, real_size = 0, dofs = 0;
  // The filler -7 is a value that none of the card sets stores, so a word still equal to -7 after
  // the call was not written.
  std::vector<int32_t> kthr = std::vector<int32_t>(9, -7);
  std::vector<float> rthr = std::vector<float>(100, -7.0f);
  std::vector<int32_t> slot = std::vector<int32_t>(30, 0);
  std::string print;
  std::string rest;
};
// Reads one thruster in the given scan, 1 for sizes or 2 for storing. A card of the next sub-group
// follows the thruster's own cards, so the card reached at the end shows whether too few or too
// many were read.
ThrusterRun run_thruster(const std::string& cards, int32_t pass, int32_t print_level = 1) {
  CardFile file("THRU DATA\n" + cards + "BODY MASS DATA\n");
  ThrusterRun r;
  RETHR(r.dofs, r.kthr.data(), r.rthr.data(), 100, r.int_size, r.real_size, r.status,
        r.slot.data(), pass, print_level, testing::kPrintUnit, r.ierr);
  // 14 characters is the length of "BODY MASS DATA", so a correct read leaves exactly that text.
  r.rest = CardFile::current_card(14);
  r.print = file.print();
  return r;
}

// An expected real word, numbered from 1 as in the record; expect_words subtracts 1 for the array
// index.
struct Word {
  int32_t w;
  float v;
};
// The tolerance is relative for large values and absolute near zero: 200 may differ by about
// 0.002, and 0 by 0.00001.
void expect_words(const float* record, const std::vector<Word>& words) {
  for (const Word& x : words)
    EXPECT_NEAR(record[x.w - 1], x.v, 1e-5f * (1.0f + std::fabs(x.v))) << "word " << x.w;
}

TEST(Thrusters, RecordsByType) {
  {
    SCOPED_TRACE("fixed");
    const ThrusterRun r = run_thruster(kFixed, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.dofs, 1);
    // 27 words and one direction row of three. Word 27 + 3 = 30 is counted in the size but not
    // checked here.
    EXPECT_EQ(r.real_size, 30);
    EXPECT_EQ(r.int_size, 9);
    // Words 4 and 5 keep the filler. Word 7 is the number of directions, 1 for a fixed thruster
    // although its card gives none, and word 8 the number of sectors.
    EXPECT_EQ(std::vector<int32_t>(r.kthr.begin(), r.kthr.end()),
              (std::vector<int32_t>{1, 0, 1, -7, -7, 2, 1, 0, 0}));
    // The angle is stored in radians. Of the single table row only the efficiency, word 28, is
    // written; words 27 and 29 on either side keep the filler.
    expect_words(r.rthr.data(), {{1, 0}, {2, 10}, {3, 0}, {4, -5}, {5, 90 * kRadiansPerDegree}, {6, 0},
                                 {7, 1}, {8, 5}, {9, 0.02f}, {10, 0}, {11, 0}, {21, 0}, {22, 0},
                                 {23, -100}, {24, 200}, {27, -7}, {28, 0.9f}, {29, -7}});
  }
  {
    SCOPED_TRACE("rotatable, three directions and two sectors");
    const ThrusterRun r = run_thruster(kRotatable, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    EXPECT_EQ(r.dofs, 2);
    // Three directions of three words and two sectors of two words come on top of the 27, which
    // makes 40.
    EXPECT_EQ(r.real_size, 27 + 9 + 4);
    EXPECT_EQ(std::vector<int32_t>(r.kthr.begin(), r.kthr.end()),
              (std::vector<int32_t>{4, 1, 1, -7, -7, 2, 3, 2, 0}));
    // Tables are stored by column, not by card: directions in 27 to 29, efficiencies in 30 to 32,
    // the third column in 33 to 35. Sector starts 10 and 40 then come before sector ends 30 and
    // 50.
    expect_words(r.rthr.data(),
                 {{1, 100}, {10, 1 * kRadiansPerDegree}, {11, 10 * kRadiansPerDegree}, {27, 0}, {28, 90 * kRadiansPerDegree},
                  {29, 180 * kRadiansPerDegree}, {30, 1}, {31, 0.8f}, {32, 1}, {33, 0}, {34, 0}, {35, 0},
                  {36, 10 * kRadiansPerDegree}, {37, 40 * kRadiansPerDegree}, {38, 30 * kRadiansPerDegree},
                  {39, 50 * kRadiansPerDegree}});
  }
  {
    SCOPED_TRACE("main screw with rudder");
    const ThrusterRun r = run_thruster(kRudder, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    EXPECT_EQ(r.real_size, 31);
    EXPECT_EQ(r.kthr[7], 2);
    // A largest angle of 35 degrees forbids -179.9 to -35 and 35 to 179.9, starts first and then
    // ends, which leaves -35 to 35 free. The coefficient 0.5 per degree becomes 0.5 * 180 / pi,
    // about 28.65 per radian, in word 31, directly after the two sectors.
    expect_words(r.rthr.data(), {{14, 4}, {27, -179.9f * kRadiansPerDegree}, {28, 35 * kRadiansPerDegree},
                                 {29, -35 * kRadiansPerDegree}, {30, 179.9f * kRadiansPerDegree},
                                 {31, 0.5f * 180.0f / 3.1415927f}});
  }
}

// Both scans give the same sizes and end on the same card, the HLA name line included.
TEST(Thrusters, BothScansEndOnTheSameCard) {
  // The fourth set has HLA flag 1, so a text line stands between the position card and the dead
  // band card. A scan that did not pass over it would take the text for numbers and lose its
  // place.
  for (const std::string& cards :
       {kFixed, kRotatable, kRudder,
        std::string("1\n0 0 0 0 0 1 1\nThruster export\n5 0.02\n0 200 1 0 0\n0.9\n0\n")}) {
    SCOPED_TRACE(cards);
    const ThrusterRun one = run_thruster(cards, 1);
    const ThrusterRun two = run_thruster(cards, 2);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(two.status, 1);
    EXPECT_EQ(one.ierr, 0);
    EXPECT_EQ(two.ierr, 0) << two.print;
    EXPECT_EQ(one.real_size, two.real_size);
    EXPECT_EQ(one.rest, "BODY MASS DATA");
    EXPECT_EQ(two.rest, "BODY MASS DATA");
    EXPECT_EQ(one.dofs, 0);  // only the storing scan counts the force DOFs
  }
}

TEST(Thrusters, Faults) {
  // The message need only occur somewhere in the print, so a bare name such as DBAND checks which
  // value was refused and not the full wording. The expected ierr is the negative error count, -2
  // where one bad card gives two errors.
  const struct {
    const char* what;
    std::string cards;
    std::string message;
    int32_t ierr;
  } cases[] = {
      {"directions not increasing",
       "4 3 0\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0 1 0\n90 0.8 0\n90 1 0\n0\n",
       "\n *** ERROR, DIRECTIONS SHOULD  BE INCREASING\n", -1},
      {"efficiency above 1",
       "4 1 0\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0 1.5 0\n0\n",
       "\n *** ERROR, FACT IS OUTSIDE ALLOWABLE RANGE\n", -1},
      {"overlapping sectors",
       "4 0 2\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n10 30\n20 40\n0\n",
       "\n *** ERROR, Forbidden sectorss are OVERLAPPING\n", -1},
      {"sector start after its end", "4 0 1\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n30 10\n0\n",
       "\n *** ERROR, SEC1 MUST BE SMALLER THAN SEC2\n", -1},
      {"sector beyond a full turn", "4 0 1\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n-400 10\n0\n",
       "\n *** ERROR, SEC1 OUTSIDE ALLOWABLE RANGE\n", -1},
      {"too small diameter", "6\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 0.005 0 0\n0.5 35\n0\n",
       "\n *** ERROR ***\n Too small thruster diam.      0.00\n", -2},
      {"thrust limits", "1\n0 0 0 0 0 1 0\n5 0.02\n200 100 1 0 0\n0.9\n0\n",
       "\n *** ERROR, FMIN MUST BE SMALLER THAN FMAX\n", -1},
      {"HLA flag", "1\n0 0 0 0 0 1 2\n", "\n *** ERROR, EHLA IS NOT VALID\n", -1},
      {"negative dead band", "1\n0 0 0 0 0 1 0\n5 -0.02\n", "DBAND", -1},
      {"failure mode 2", "1\n0 0 0 0 0 1 0\n5 0.02\n0 200 1 0 0\n0.9\n2\n", "IFMOTH", -1},
      {"negative number of directions", "4 -1 0\n", "NDIR", -1},
      // A code that is no type, named with the codes allowed on its own card.
      {"type 8", "8\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0\n",
       " *** ERROR, ILLEGAL THRUSTER TYPE CODE\n     ALLOWED VALUES OF ITRTYP:\n"
       "        1 = FIXED\n",
       -1},
      {"type 0", "0\n0 0 0 0 0 1 0\n", "ALLOWED VALUES OF ITRTYP:", -1},
      {"HLA flag listed", "1\n0 0 0 0 0 1 2\n", "     ALLOWED VALUES OF EHLA:\n        0 = NO HLA EXPORT\n",
       -1},
      {"failure mode listed", "1\n0 0 0 0 0 1 0\n5 0.02\n0 200 1 0 0\n0.9\n2\n",
       "     ALLOWED VALUES OF IFMOTH:\n        0 = NO FAILURE\n        1 = ENABLED\n", -1},
      // Values too many: a fixed thruster's card 1 holds its type alone; a number split by a
      // blank on the limits card.
      {"a fixed type card with table sizes", "1 0 0\n", "TOO MANY VALUES ON THE CARD", -1},
      {"a split number on the limits card", "1\n0 0 0 0 0 1 0\n5 0.02\n0 2.00 +02 1 0 0\n0.9\n0\n",
       "TOO MANY VALUES ON THE CARD", -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The storing scan is called on its own, without a first scan that could stop the reading
    // earlier.
    const ThrusterRun r = run_thruster(c.cards, 2);
    EXPECT_NE(r.print.find(c.message), std::string::npos) << r.print;
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.ierr, c.ierr);
  }
  // An efficiency factor out of range is marked and counted, and the thruster is stored.
  const ThrusterRun r = run_thruster("1\n0 0 0 0 0 1 0\n5 0.02\n0 200 1 0 0\n0\n0\n", 2);
  // Unlike the type 4 case above with efficiency 1.5, which ends with status -1, the fixed
  // thruster with efficiency 0 keeps status 1 and the error shows in ierr alone.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.ierr, -1);
}

// An error elsewhere in the reading does not refuse a sound thruster read after it.
TEST(Thrusters, EarlierErrorsOfTheReading) {
  // RETHR is called directly because run_thruster starts with ierr at zero. The status must depend
  // on errors found in this call, not on the sign of the incoming ierr.
  CardFile file("THRU DATA\n" + kFixed + "BODY MASS DATA\n");
  ThrusterRun r;
  r.ierr = -3;
  RETHR(r.dofs, r.kthr.data(), r.rthr.data(), 100, r.int_size, r.real_size, r.status,
        r.slot.data(), 2, 1, testing::kPrintUnit, r.ierr);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.ierr, -3);
}

// Three thrusters on two bodies check that records follow each other across the system: types 1
// and 6 on the first body, type 4 on the second.
TEST(Thrusters, InTheReading) {
  const ReadRun run(system_group() +
                    body_group("BARGE", "1",
                               "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nThrusters\nTwo\n"
                               "THRU DATA\n" + kFixed + "THRU DATA\n" + kRudder) +
                    body_group("TUG", "1",
                               "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\nTHRU DATA\n" +
                                   kRotatable) +
                    "END\n");
  EXPECT_EQ(run.ierr(), 0) << run.print();
  const auto key = run.key();
  // The larger of the two bodies' counts, 2 and 1, not their sum.
  EXPECT_EQ(key[kMaxthr], 2);
  // Three records of nine integer words.
  EXPECT_EQ(key[kNikthr], 27);
  EXPECT_EQ(key[kNirthr], 30 + 31 + 40);
  EXPECT_EQ(key[kPositioningLinesC], 3);
  EXPECT_EQ(run.body(1)[kThrusterCount], 2);
  EXPECT_EQ(run.body(2)[kThrusterCount], 1);
  EXPECT_EQ(run.body(1)[kThrusterSum], 2);
  EXPECT_EQ(run.status(1)[kThrusterStatus], 1);
  EXPECT_EQ(run.status(1)[kPositioningStatus], 0);
  // Sections C and D of a body hold, for each of its thrusters, the first word of its integer
  // record and of its real record, numbered from 1 across all bodies.
  const int32_t c = key.section_c_start(), d = key.section_d_start();
  EXPECT_EQ(run.body(1).word(c), 1);
  EXPECT_EQ(run.body(1).word(c + 1), 10);
  // Two integer records of nine words come before it: 1 + 2 * 9 = 19.
  EXPECT_EQ(run.body(2).word(c), 19);
  EXPECT_EQ(run.body(1).word(d), 1);
  EXPECT_EQ(run.body(1).word(d + 1), 31);
  // The real records differ in length: 1 + 30 = 31 for the second thruster, then 31 + 31 = 62 for
  // the third.
  EXPECT_EQ(run.body(2).word(d), 62);
  const int32_t* types = run.ints(kThrusterTypeArray);
  EXPECT_EQ(types[0], 1);
  EXPECT_EQ(types[1], 6);
  EXPECT_EQ(types[2], 4);
  // Index 18 is word 19, the start given for the second body, and the first word of a record is
  // its type.
  EXPECT_EQ(run.ints(kKthr)[18], 4);
}

}  // namespace
}  // namespace vork
