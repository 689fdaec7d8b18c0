// The DP system group of a body: records of each reference kind and controller, waypoints,
// the external-library point table, the faults, and the two scans ending on the same card.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/geometry.h"
#include "core/packing.h"
#include "frame/namespaces.h"
#include "frame/system_records.h"
#include "sysfil/dp_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;
// Fill value for the places a reading may write to. The records below expect values other than -7,
// so a word that still holds it was not stored, and checks against kUnset prove that the routine
// left a word alone.
constexpr int32_t kUnset = -7;
// Room for the longest records read here, the Kalman filter with two lines and a hawser: 31
// integer and 114 real words. The slack lets a test look at the word after a record.
constexpr int32_t kIntRoom = 40;
constexpr int32_t kRealRoom = 120;

// Heading card and the two text cards of the group. The cards that follow start with the
// controller type: 1 PID, 2 Kalman filter, 3 external, 4 without a controller sub-group, 5
// velocity.
const std::string kHead = "DYNA POSI SYST\nFirst line\nSecond line\n";
// After the type come three DOF flags, the mode, the allocation method and the commanded-force
// switch, then the reference position with its heading in degrees. The card "3 5 1 1000" is wind
// choice 3, filter time 5, thrust limit on and limit 1000; the initial forces 100, 200 and 300 end
// the general part.
const std::string kPid =
    "1\n1 1 0 1 2 0\n10 20 90 1 2\n3 5 1 1000\n100 200 300\n"
    "PID CONT DATA\n1 2 3\n4 5 6\n7 8 9\n20 0.5 4 5 10\n";
// The sub-group has two gain cards, where the PID one has three, and the "/" card omits all filter
// values, so their defaults apply.
const std::string kVelocity =
    "5\n1 1 1 2 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\nVELO CONT DATA\n4 5 6\n7 8 9\n/\n";
// A name of GUIDANCE after the reference position brings the guidance cards: type 2, then "2 1 2"
// with two waypoints, then the start and two accelerations. In each waypoint card the fifth value
// is a heading in degrees.
const std::string kGuidance =
    "3\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n2\n2 1 2\n150 0.1 0.2\n0 0 0 1.5 45 5 100\n"
    "100 0 0 2 90 6 120\n1 0 0 0\n0 0 0\nEXTE DYNA POSI\nController library\n3\n";
// The last 1 of the second card asks for the commanded-force name on the next card. EXTREF then
// brings a library name and its number of points, here 5.
const std::string kExternalReference =
    "1\n1 1 1 1 1 1\nHla force\n5 6 30 0 0 EXTREF\nReference library\n5\n1 0 0 0\n0 0 0\n"
    "PID CONT DATA\n/\n/\n/\n/\n";
// A name other than GLOBAL, GUIDANCE or EXTREF is a body, and the extra card "2 1 15" says how the
// set point relates to it.
const std::string kRelative =
    "1\n1 1 1 1 1 0\n5 6 30 0 0 TUG\n2 1 15\n1 0 0 0\n0 1 0\nPID CONT DATA\n/\n/\n/\n/\n";

// All that one call of REDYNP can write, with results taken from the card file. The pointers
// handed over point into these vectors, so they must keep their size until the call has returned.
struct DpRun {
  std::vector<int32_t> kdyn = std::vector<int32_t>(kIntRoom, kUnset);
  std::vector<float> rdyn = std::vector<float>(kRealRoom, kUnset);
  std::vector<int32_t> txdyn = std::vector<int32_t>(30, 0);
  // Two names of 120 columns, 30 words each: first the commanded force or the controller library,
  // then the reference library.
  std::vector<int32_t> text_block = std::vector<int32_t>(60, 0);
  std::vector<int32_t> guidance = std::vector<int32_t>(kGuidanceWords, kUnset);
  // Room for the one waypoint of an earlier body and the two of this group.
  std::vector<float> waypoints = std::vector<float>(3 * kWaypointWords, kUnset);
  std::vector<int32_t> library = std::vector<int32_t>(4, kUnset);
  // The state is 0 before the group is read, 1 once it is complete and -1 when it was left
  // incomplete.
  int32_t state = 0, uses = 0, libraries = 0, dp_on = 0;
  int32_t int_words = 0, real_words = 0, nwayp = 0, ierr = 0;
  std::string print, rest;
};

// One group, the body's waypoints after one waypoint of an earlier body.
DpRun run_dp(const std::string& cards, int32_t pass, int32_t state = 0, int32_t print_level = 1,
             bool namespaces = false) {
  // The heading of another group closes the cards. It gives the reading a place to stop, which the
  // tests compare with `rest`.
  CardFile file(kHead + cards + "BODY MASS DATA\n");
  int32_t ns_status = 0;
  if (namespaces) NS_INIT(29, ns_status);  // as many namespaces as a reading has
  DpRun r;
  r.state = state;
  // The table holds running sums of library points. Its first entry is the base the first library
  // adds to, so it must be a number and not kUnset: with 3 points, entry 2 becomes 0 + 3.
  r.library[0] = 0;
  // The state and the counters are updated through this structure, so the caller sees the new
  // values in r after the call.
  const DpPlaces p{r.kdyn.data(), r.rdyn.data(),       kIntRoom, kRealRoom,
                   r.txdyn.data(), r.text_block.data(), r.guidance.data(), r.waypoints.data(),
                   3 * kWaypointWords, 1, r.library.data(), 4, r.state, r.uses, r.libraries,
                   r.dp_on};
  REDYNP(p, r.int_words, r.real_words, r.nwayp, pass, print_level, 0, 6, testing::kPrintUnit,
         r.ierr);
  // The card on which the reading stopped, taken while the card file still exists.
  r.rest = CardFile::current_card(14);
  r.print = file.print();
  return r;
}

// `text` packed into columns / 4 words, blank-padded.
std::vector<int32_t> packed_text(const std::string& text, int32_t columns) {
  // Four characters go in a word, so `columns` should be a multiple of 4: 120 columns give 30
  // words and 8 columns give 2.
  std::vector<int32_t> w(columns / 4);
  PACK_TEXT_WORDS(FCStr(text), w.data(), columns);
  return w;
}
// A reference name takes 8 columns, hence two words, kept in KDYN words 8 and 9.
std::vector<int32_t> packed(const std::string& word) { return packed_text(word, 8); }

// An expected integer word. Words are numbered from 1 as in the record layout, so word 1 is
// element 0.
struct Int {
  int32_t w, v;
};
struct Real {
  int32_t w;
  float v;
};
// Integers must match exactly. Reals get a tolerance that grows with the value, about 0.001 at
// 1000, because angles and reciprocals are computed in single precision. The word number is in the
// message since a failure is reported at these shared lines.
void expect_words(const DpRun& r, const std::vector<Int>& ints, const std::vector<Real>& reals) {
  for (const Int& x : ints) EXPECT_EQ(r.kdyn[x.w - 1], x.v) << "KDYN word " << x.w;
  for (const Real& x : reals)
    EXPECT_NEAR(r.rdyn[x.w - 1], x.v, 1e-6f * (1.0f + std::fabs(x.v))) << "RDYN word " << x.w;
}

TEST(DpSystem, PidControllerRecords) {
  const DpRun r = run_dp(kPid, 2);
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(r.state, 1);
  EXPECT_EQ(r.uses, 1);
  EXPECT_EQ(r.dp_on, 1);
  // The fixed part of a record is 22 integer and 45 real words; the PID sub-group adds 14 reals,
  // words 46 to 59.
  EXPECT_EQ(r.int_words, 22);
  EXPECT_EQ(r.real_words, 59);
  const std::vector<int32_t> global = packed("GLOBAL");
  // The card "20 0.5 4 5 10" is stored in another order and form: the periods 20, 4, 5 and 10 go
  // to words 55 to 58 as reciprocals, and the strength 0.5 goes to word 59. Heading 90 is stored
  // in radians. Words that belong to other kinds of reference or controller stay unset.
  expect_words(r,
               {{1, 1}, {2, 1}, {3, 1}, {4, kUnset}, {5, 3}, {6, kUnset}, {7, 0},
                {8, global[0]}, {9, global[1]}, {12, kUnset}, {13, 1}, {14, 1}, {15, 1},
                {16, 1}, {17, 0}, {18, kUnset}, {21, 2}, {22, 0}},
               {{1, 10}, {2, 20}, {3, 90 * kRadiansPerDegree}, {4, 1}, {5, 2}, {6, kUnset}, {7, kUnset},
                {10, kUnset}, {11, 1000}, {12, 5}, {13, 100}, {14, 200}, {15, 300},
                {46, 1}, {47, 2}, {48, 3}, {49, 4}, {50, 5}, {51, 6}, {52, 7}, {53, 8},
                {54, 9}, {55, 1 / 20.0f}, {56, 1 / 4.0f}, {57, 1 / 5.0f}, {58, 1 / 10.0f},
                {59, 0.5f}});
  EXPECT_NE(r.print.find("== DYNAMIC POSITIONING SYSTEM =="), std::string::npos);
  EXPECT_NE(r.print.find("== PID CONTROLLER DATA =="), std::string::npos);
}

TEST(DpSystem, VelocityControllerWithDefaultFilters) {
  const DpRun r = run_dp(kVelocity, 2);
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(r.real_words, 59);
  EXPECT_EQ(r.dp_on, 1);
  // Velocity gains use the PID places: 4 5 6 in words 46 to 48 and 7 8 9 in 52 to 54, with 49 to
  // 51 set to zero since there is no card for them. The omitted filter card gives 1/10, three
  // times 1/2.5, and strength 1. Initial forces that are all zero set word 7.
  expect_words(r, {{1, 2}, {2, 5}, {3, 0}, {5, 1}, {7, 1}},
               {{46, 4}, {47, 5}, {48, 6}, {49, 0}, {50, 0}, {51, 0}, {52, 7}, {53, 8},
                {54, 9}, {55, 0.1f}, {56, 0.4f}, {57, 0.4f}, {58, 0.4f}, {59, 1}});
}

TEST(DpSystem, GuidanceAndExternalController) {
  const DpRun r = run_dp(kGuidance, 2);  // echo off: the waypoints are stored all the same
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(r.state, 1);
  // The external controller adds no real words, so the record ends with the fixed 45.
  EXPECT_EQ(r.real_words, 45);
  // Type 2, then the card "2 1 2" as it stands. The sixth word is the number of the body's first
  // waypoint, 2 here because one waypoint of an earlier body comes before it. The last word is not
  // written.
  EXPECT_EQ(r.guidance, (std::vector<int32_t>{2, 2, 1, 2, 1, 2, 0, 0, kUnset}));
  // A waypoint takes 10 words, so the first 10 belong to the earlier body and are skipped.
  const std::vector<float> second_body(r.waypoints.begin() + 10, r.waypoints.end());
  // For line-of-sight waypoints the sixth word is 0 and the card's last two values go to words 7
  // and 8. The two words at the end of each waypoint are not stored.
  const std::vector<float> expected = {0,   0, 0, 1.5f, 45 * kRadiansPerDegree, 0, 5, 100, kUnset, kUnset,
                                       100, 0, 0, 2,    90 * kRadiansPerDegree, 0, 6, 120, kUnset, kUnset};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(second_body[i], expected[i], 1e-6f) << i;
  EXPECT_EQ(r.waypoints[0], kUnset);  // the earlier body's waypoint
  // Word 18 is the controller's entry in the library table; reals 7, 34 and 35 come from the card
  // "150 0.1 0.2".
  expect_words(r, {{2, 3}, {8, packed("GUIDANCE")[0]}, {9, packed("GUIDANCE")[1]}, {18, 1}},
               {{7, 150}, {34, 0.1f}, {35, 0.2f}});
  EXPECT_EQ(r.libraries, 1);
  EXPECT_EQ(r.library[1], 3);
}

TEST(DpSystem, ReferenceKinds) {
  {
    SCOPED_TRACE("external reference, HLA commanded force name");
    const DpRun r = run_dp(kExternalReference, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    expect_words(r, {{19, 1}, {22, 1}}, {{1, 5}, {2, 6}});
    EXPECT_EQ(r.library[1], 5);
    EXPECT_EQ(std::vector<int32_t>(r.text_block.begin(), r.text_block.begin() + 30),
              packed_text("Hla force", 120));
    // The reference library has the second half of the block to itself, so it can stand beside a
    // commanded-force name.
    EXPECT_EQ(std::vector<int32_t>(r.text_block.begin() + 30, r.text_block.end()),
              packed_text("Reference library", 120));
    // Every PID value omitted: no gains, the reciprocals of 10 and of 2.5 three times.
    expect_words(r, {}, {{46, 0}, {48, 0}, {51, 0}, {54, 0}, {55, 0.1f}, {56, 0.4f}, {57, 0.4f},
                         {58, 0.4f}, {59, 1}});
  }
  {
    SCOPED_TRACE("an external controller's library name replaces the commanded-force name");
    const DpRun r = run_dp("3\n1 1 1 1 1 1\nHla force\n0 0 0 0 0\n1 0 0 0\n0 0 0\n"
                           "EXTE DYNA POSI\nController library\n2\n", 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    EXPECT_EQ(std::vector<int32_t>(r.text_block.begin(), r.text_block.begin() + 30),
              packed_text("Controller library", 120));
    // The controller library is numbered in word 18 and a reference library in word 19, so here
    // only the first of the two is set.
    expect_words(r, {{18, 1}, {19, kUnset}}, {});
  }
  {
    SCOPED_TRACE("relative to a body, global x-y reference");
    const DpRun r = run_dp(kRelative, 2, 0, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    // For a reference body the position 5, 6 is stored in reals 7 and 8, while heading 30 stays in
    // word 3, in radians. The card "2 1 15" gives integers 13 and 14 and real 10.
    expect_words(r, {{8, packed("TUG")[0]}, {13, 2}, {14, 1}, {7, 0}},
                 {{7, 5}, {8, 6}, {9, kUnset}, {10, 15}, {3, 30 * kRadiansPerDegree}});
    EXPECT_NE(r.print.find("REFERENCE POSITION GIVEN RELATIVE TO BODY TUG"), std::string::npos)
        << r.print;
  }
  {
    SCOPED_TRACE("lower-case global names a body");
    // A copy is changed because the shared card strings are constants used by other tests.
    std::string cards = kRelative;
    cards.replace(cards.find("TUG"), 3, "global");
    const DpRun r = run_dp(cards, 2);
    ASSERT_EQ(r.ierr, 0) << r.print;
    // This is KDYN word 13. Its value 2 comes from the card that follows a body name; the GLOBAL
    // reference of the PID test gives 1 there.
    EXPECT_EQ(r.kdyn[12], 2);
  }
}

// Two bodies' external libraries are numbered in reading order, their point counts summed.
TEST(DpSystem, LibrariesOfTwoBodies) {
  // The number of points is left off the end, so that each body can be given its own, 3 and then
  // 5.
  const std::string group = "3\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\nEXTE DYNA POSI\nLib\n";
  CardFile file(kHead + group + "3\n" + kHead + group + "5\nBODY MASS DATA\n");
  std::vector<int32_t> table = {0, kUnset, kUnset, kUnset};
  int32_t libraries = 0, uses = 0, ierr = 0;
  std::vector<int32_t> entries;
  // Both calls read from the same card file, the second going on where the first stopped. The
  // table and the library counter live outside the loop and carry over; the records in `r` are new
  // for each body.
  for (int body = 0; body < 2; ++body) {
    DpRun r;
    const DpPlaces p{r.kdyn.data(), r.rdyn.data(), kIntRoom, kRealRoom, r.txdyn.data(),
                     r.text_block.data(), r.guidance.data(), r.waypoints.data(), 0, 0,
                     table.data(), 4, r.state, uses, libraries, r.dp_on};
    REDYNP(p, r.int_words, r.real_words, r.nwayp, 2, 1, 0, 6, testing::kPrintUnit, ierr);
    entries.push_back(r.kdyn[17]);
    EXPECT_EQ(r.state, 1);
  }
  EXPECT_EQ(ierr, 0) << file.print();
  EXPECT_EQ(entries, (std::vector<int32_t>{1, 2}));
  // Running sums: 0, then 0 + 3, then 3 + 5. The fourth entry stays unset because two libraries
  // fill just two entries after the base.
  EXPECT_EQ(table, (std::vector<int32_t>{0, 3, 8, kUnset}));
}

// A "BREN DYNA POSI" sub-group ends the group at once and leaves it incomplete.
TEST(DpSystem, BrenSubGroupEndsTheGroup) {
  const DpRun r = run_dp("4\nBREN DYNA POSI\n", 2);
  EXPECT_EQ(r.ierr, 0) << r.print;
  // The call reports no error, yet the state is -1 and not 1, and the sub-group's own card is left
  // as the current one.
  EXPECT_EQ(r.state, -1);
  EXPECT_EQ(r.rest, "BREN DYNA POSI");
}

TEST(DpSystem, ZedpControllerHasNoFurtherCards) {
  // Both scans must give the same sizes, though the first one leaves the state at 0.
  for (int32_t pass : {1, 2}) {
    const DpRun r = run_dp("4\n", pass);
    EXPECT_EQ(r.ierr, 0) << r.print;
    EXPECT_EQ(r.int_words, 22);
    // No controller sub-group follows type 4, so the reals end with the fixed part.
    EXPECT_EQ(r.real_words, 45);
    EXPECT_EQ(r.rest, "BODY MASS DATA");
    EXPECT_EQ(r.state, pass == 2 ? 1 : 0);
    EXPECT_EQ(r.uses, 0);
  }
}

// The first scan measures how many words the records need and the second fills them. If the two
// counted differently, or stopped on different cards, the storage would not fit the data or the
// next group would be read from the wrong place.
TEST(DpSystem, BothScansAgree) {
  for (const std::string& cards : {kPid, kVelocity, kGuidance, kExternalReference, kRelative}) {
    SCOPED_TRACE(cards);
    const DpRun one = run_dp(cards, 1);
    const DpRun two = run_dp(cards, 2);
    EXPECT_EQ(one.ierr, 0) << one.print;
    EXPECT_EQ(two.ierr, 0) << two.print;
    EXPECT_EQ(one.int_words, two.int_words);
    EXPECT_EQ(one.real_words, two.real_words);
    EXPECT_EQ(one.libraries, two.libraries);
    EXPECT_EQ(one.rest, "BODY MASS DATA");
    EXPECT_EQ(two.rest, "BODY MASS DATA");
    EXPECT_EQ(one.kdyn, std::vector<int32_t>(kIntRoom, kUnset));  // the first scan stores nothing
  }
  // The waypoints must be counted in the first scan already, as they have an array of their own.
  EXPECT_EQ(run_dp(kGuidance, 1).nwayp, 2);
}

// These strings are built from one another at start-up, in the order they are written here. A part
// must therefore stand above the strings that use it.
const std::string kKalmanHead = "2\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\nKALM FILT DATA\n";
const std::string kKalmanTail =
    "1000 2000 3000\n-1 -2\n-3 -4\n-5 -6\n0.1 0.2 0.3 0.4\n0.5 0.6 0.7 0.8\n0.9 1.0 1.1 1.2\n";
// The 4 in "4 1" brings a full three by three matrix on three cards, followed by the number of
// estimated lines and the number of hawsers, both 0 here.
const std::string kKalmanNoLines =
    kKalmanHead + "4 1\n1 2 3 0.5 10\n100 1 2\n3 200 4\n5 6 300\n0\n0\n" + kKalmanTail;
// Two lines of 3 and 5 points, each with two coordinate cards, a point count and the points, then
// one named hawser. The second line repeats the length 20, which is accepted: lengths may stay
// equal but not fall.
const std::string kKalmanLines =
    kKalmanHead + "4 0\n1 2 3 0.5 10\n100 1 2\n3 200 4\n5 6 300\n2\n0 0\n1 1\n3\n"
    "10 100\n20 200\n30 300\n5 5\n2 2\n5\n10 1\n20 2\n20 3\n30 4\n40 5\n1\nHawser1\n50 7\n" +
    kKalmanTail;

TEST(DpSystem, KalmanFilterWithoutLines) {
  const DpRun one = run_dp(kKalmanNoLines, 1);
  const DpRun r = run_dp(kKalmanNoLines, 2);
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(one.ierr, 0) << one.print;
  // The 22 fixed integers plus the two counts, lines and hawsers, which are stored even when they
  // are zero.
  EXPECT_EQ(one.int_words, 24);
  EXPECT_EQ(one.real_words, 87);
  EXPECT_EQ(r.int_words, 24);
  EXPECT_EQ(r.real_words, 87);
  EXPECT_EQ(r.state, 1);
  // The matrix cards are stored row by row: 100 1 2 in reals 52 to 54. The gain cards below them
  // are stored column by column: "-1 -2", "-3 -4", "-5 -6" become -1, -3, -5, -2, -4, -6 in words
  // 64 to 69, and the twelve values after them likewise fill words 70 to 81. Words 82 to 87 count
  // towards the size but are not written.
  expect_words(r, {{2, 2}, {4, 4}, {6, 1}, {23, 0}, {24, 0}, {25, kUnset}},
               {{46, 1}, {47, 2}, {48, 3}, {49, 0.5f}, {50, 10}, {51, kUnset}, {52, 100},
                {53, 1}, {54, 2}, {55, 3}, {56, 200}, {57, 4}, {58, 5}, {59, 6}, {60, 300},
                {61, 1000}, {62, 2000}, {63, 3000}, {64, -1}, {65, -3}, {66, -5}, {67, -2},
                {68, -4}, {69, -6}, {70, 0.1f}, {71, 0.5f}, {72, 0.9f}, {73, 0.2f}, {78, 1.1f},
                {79, 0.4f}, {81, 1.2f}, {82, kUnset}, {87, kUnset}, {88, kUnset}});
}

TEST(DpSystem, KalmanFilterLinesAndHawsers) {
  const DpRun one = run_dp(kKalmanLines, 1);
  // The second scan gets namespaces because it stores the hawser's name as an index in one of
  // them.
  const DpRun r = run_dp(kKalmanLines, 2, 0, 1, true);
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(one.ierr, 0) << one.print;
  EXPECT_EQ(one.rest, "BODY MASS DATA");
  EXPECT_EQ(r.rest, "BODY MASS DATA");
  for (const DpRun* x : {&one, &r}) {
    // Each line adds two integers, its point count and the start of its data, and each hawser adds
    // three: 24 + 4 + 3 = 31.
    EXPECT_EQ(x->int_words, 24 + 2 * 2 + 3);
    // Each line adds four coordinates and two values per point, and each hawser three reals: 87 +
    // 8 + 16 + 3 = 114.
    EXPECT_EQ(x->real_words, 87 + 4 * 2 + 2 * (3 + 5) + 3);
  }
  expect_words(r, {{23, 2}, {24, 3}, {25, 5}, {26, 88}, {27, 98}, {28, 1}, {29, 7}, {31, 0}},
               {{88, 0}, {89, 0}, {90, 1}, {91, 1}, {92, 10}, {93, 20}, {94, 30}, {95, 100},
                {96, 200}, {97, 300}, {98, 5}, {99, 5}, {100, 2}, {101, 2}, {102, 10},
                {106, 40}, {107, 1}, {111, 5}, {112, 50}, {113, 0}, {114, 0}, {115, kUnset}});
  EXPECT_GT(r.kdyn[29], 0);  // the hawser name's index in its namespace
  EXPECT_NE(r.print.find("Measured hawser number"), std::string::npos);
}

TEST(DpSystem, KalmanFilterWithoutStiffness) {
  // With a first value of 0 neither matrix nor line cards are read, so the tail must follow at
  // once. Real 61 then holds 1000 and the matrix words stay unset.
  const DpRun r = run_dp(kKalmanHead + "0 1\n1 2 3 0.5 10\n" + kKalmanTail, 2, 0, 2);
  ASSERT_EQ(r.ierr, 0) << r.print;
  EXPECT_EQ(r.rdyn[60], 1000);
  EXPECT_EQ(r.rdyn[51], kUnset);
  EXPECT_NE(r.print.find(testing::echo_line("LONGITUDINAL BIAS GAIN", "RKX3", "")), std::string::npos)
      << r.print;
  // With a first value of 2 one card gives the diagonal, and the other six words of the matrix are
  // set to zero.
  const DpRun c = run_dp(kKalmanHead + "2 0\n1 2 3 0.5 10\n7 8 9\n" + kKalmanTail, 2, 0, 2);
  ASSERT_EQ(c.ierr, 0) << c.print;
  EXPECT_EQ(std::vector<float>(c.rdyn.begin() + 51, c.rdyn.begin() + 60),
            (std::vector<float>{7, 0, 0, 0, 8, 0, 0, 0, 9}));
  EXPECT_NE(c.print.find("XG CURRENT GAIN"), std::string::npos);
}

TEST(DpSystem, Faults) {
  // A complete PID sub-group with all values omitted, for cases whose fault lies elsewhere.
  const std::string pid = "PID CONT DATA\n/\n/\n/\n/\n";
  // The wind card, the initial forces and a PID sub-group: what a group still needs after its
  // reference.
  const std::string tail = "1 0 0 0\n0 0 0\n" + pid;
  // Each case has a single group of cards. Coinciding waypoints are judged by x and y alone: "9 0
  // 0" and "9 0 3" differ in the third value and still leave a segment of no length.
  const struct {
    const char* what;
    std::string cards;
    // State before the reading. A 1 stands for a body whose group was read earlier, so even
    // correct cards are refused.
    int32_t state;
    // A part of the print to look for. Some cases give the whole message, others just the name of
    // the variable, such as WIPLT.
    std::string message;
    int32_t ierr;
    // Tells the two kinds of fault apart. After -1 the group was abandoned; after 1 the fault was
    // reported and the reading still went through to the end of the group, so later faults could
    // be reported in the same run.
    int32_t state_after;
  } cases[] = {
      {"group given twice", kPid, 1,
       "\n *** ERROR, DYN.POS. DATA HAS ALREADY BEEN READ FOR THIS BODY\n", -1, 1},
      {"IFO1 not 0 or 1", "1\n2 1 1 1 1 0\n", 0, "\n     2  = IFO1.   --- Not allowed ---\n", -1,
       -1},
      {"no DOF allocated", "1\n0 0 0 1 1 0\n", 0,
       "\n ERROR - DP force has to be alloc. in 1 DOF\n", -1, -1},
      {"ITALOC 3", "1\n1 1 1 1 3 0\n", 0, "\n     3  = ITALOC  --- Not allowed ---\n", -1, -1},
      {"guidance type", "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n3\n", 0,
       "\n *** ERROR, INCONSISTENCY IN GUIDANCE TYPE, IGTYP\n", -1, -1},
      {"waypoint velocity",
       "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n2\n2 1 1\n0 0.1 0.1\n0 0 0 0 0 1 1\n", 0,
       "\n *** ERROR, VREF MUST BE > 0.\n", -1, -1},
      {"line-of-sight length",
       "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n2\n2 1 1\n0 0.1 0.1\n0 0 0 1 0 1 0\n", 0,
       "\n *** ERROR, LOSLEN MUST BE > 0.\n", -1, -1},
      {"one waypoint", "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n2\n1 1 1\n", 0,
       "\n *** ERROR, NWAYP MUST BE AT LEAST 2\n", -1, -1},
      {"no acceleration",
       "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n1\n2 1 1\n0 0 0\n0 0 0 1 0 5\n9 0 0 1 0 5\n", 0,
       "\n *** ERROR, AMAXX MUST BE > 0.\n", -1, -1},
      {"waypoints that coincide",
       "1\n1 1 1 1 1 0\n0 0 0 0 0 GUIDANCE\n1\n2 2 1\n0 0.1 0.1\n9 0 0 1 0 5\n9 0 3 1 0 5\n", 0,
       "\n *** ERROR, WAYPOINT  2 COINCIDES WITH WAYPOINT  1 (XP, YP): A SEGMENT OF NO LENGTH\n",
       -1, -1},
      {"wind filter time, reading goes on", "1\n1 1 1 1 1 0\n0 0 0 0 0\n3 0 0 0\n0 0 0\n" + pid,
       0, "WIPLT", -1, 1},
      {"IMAXTH 2", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 2 0\n0 0 0\n" + pid, 0,
       "\n *** ERROR, IMAXTH must be 0 or 1\n", -1, 1},
      {"THRMAX 0", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 1 0\n0 0 0\n" + pid, 0,
       "\n *** ERROR, THRMAX must be positive\n", -1, 1},
      {"PID after a velocity controller", "5\n1 1 1 1 1 0\n0 0 0 0 0\n" + tail, 0,
       "\n *** ERROR, INCONSISTENCY IN CHOICE OF DP-CONTROLLER\n", -1, -1},
      {"second controller sub-group", "1\n1 1 1 1 1 0\n0 0 0 0 0\n" + tail + pid, 0,
       "\n *** ERROR, DP-FILTER DATA HAS ALREADY BEEN READ FOR THIS BODY\n", -1, 1},
      {"no controller sub-group", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\n", 0,
       "\n *** ERROR, DP-SYSTEM DATA HAVE NOT BEEN READ\n", -1, -1},
      {"NPCUR 0", "1\n1 1 1 1 1 0\n0 0 0 0 0 EXTREF\nLibrary\n0\n" + tail, 0,
       "\nNPCUR must be larger than 0\n", -1, -1},
      {"wave filter strength 1.01", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\n"
       "PID CONT DATA\n/\n/\n/\n10 1.01\n", 0, "ETAWF", -1, 1},
      {"yaw filter period 0", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\n"
       "PID CONT DATA\n/\n/\n/\n10 1 2.5 2.5 0\n", 0, "TFILTM", -1, 1},
      {"Kalman lengths not monotonic",
       kKalmanHead + "4 0\n1 2 3 0.5 10\n/\n/\n/\n1\n0 0\n1 1\n3\n10 1\n20 2\n15 3\n" +
           kKalmanTail,
       0, "\n *** ERROR, L should be monotonic (data table of the estimate\n", -1, 1},
      {"Kalman positive controller gain",
       kKalmanHead + "0 0\n1 2 3 0.5 10\n1000 2000 3000\n1 -2\n/\n/\n/\n/\n/\n", 0,
       "GMATX1", -1, 1},
      {"Kalman drag not positive", kKalmanHead + "0 0\n0 2 3 0.5 10\n" + kKalmanTail, 0,
       "\n *** ERROR, DRAGX must be positive\n", -1, 1},
      {"Kalman line of one point",
       kKalmanHead + "4 0\n1 2 3 0.5 10\n/\n/\n/\n1\n0 0\n1 1\n1\n10 1\n" + kKalmanTail, 0,
       "\n *** ERROR, minimum value for NLT is 2\n", -1, 1},
      {"negative position gain", "1\n1 1 1 1 1 0\n0 0 0 0 0\n1 0 0 0\n0 0 0\n"
       "PID CONT DATA\n-1\n/\n/\n/\n", 0, "RKPOSX", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DpRun r = run_dp(c.cards, 2, c.state);
    EXPECT_NE(r.print.find(c.message), std::string::npos) << r.print;
    EXPECT_EQ(r.ierr, c.ierr) << r.print;
    EXPECT_EQ(r.state, c.state_after);
    // Whichever way a case ends, the remaining cards of the group must be passed over, so that the
    // reading goes on at the next group.
    EXPECT_EQ(r.rest, "BODY MASS DATA") << r.print;
  }
}

// Forces all zero mark KDYN word 7; IWIND 2 needs no filter time; ETAWF 0 and 1 are accepted.
TEST(DpSystem, AcceptedLimits) {
  // One force other than zero is enough to clear the mark, even if it is the last of the three.
  for (const std::string& forces : {std::string("0 0 0"), std::string("0 0 1")}) {
    for (const std::string& etawf : {std::string("0"), std::string("1")}) {
      const DpRun r = run_dp("1\n1 1 1 1 1 0\n0 0 0 0 0\n2 0 0 0\n" + forces +
                                 "\nPID CONT DATA\n/\n/\n/\n10 " + etawf + "\n",
                             2);
      EXPECT_EQ(r.ierr, 0) << r.print;
      EXPECT_EQ(r.kdyn[6], forces == "0 0 0" ? 1 : 0);
      // Real 59 is the wave filter strength. The limits 0 and 1 are stored as given, while 1.01 is
      // among the faults above.
      EXPECT_EQ(r.rdyn[58], std::stof(etawf));
    }
  }
}

// ---- Through the whole reading ---------------------------------------------------------------

const std::string kRotatableThruster =
    "THRU DATA\n4 3 2\n0 0 0 0 0 1 0\n5 0.01 1 10\n0 300 1 0 0\n0 1 0\n90 0.8 0\n"
    "180 1 0\n10 30\n40 50\n1 100\n";
// The barge: a PID controller on a guidance system of two waypoints (lines and arcs), wind
// measured through a filter, a total thrust limit; its thruster follows the DP group.
const std::string kBargeDp =
    "DYNA POSI SYST\nBarge DP\nSecond line\n1\n1 1 0 2 1 0\n100 50 30 2 -1 GUIDANCE\n1\n"
    "2 2 1\n150 0.1 0.2\n0 0 0 1.5 45 50\n200 0 0 2 90 60\n3 20 1 5000\n1000 -500 0\n"
    "PID CONT DATA\n1 2 3\n4 5 6\n7 8 9\n20 0.5 4 5 10\n";
// The tug's reference: two line-of-sight waypoints, or an external library of 4 points.
const std::string kTugGuidance =
    "0 0 0 0 0 GUIDANCE\n2\n2 1 2\n300 0.3 0.4\n10 20 0 3 180 5 100\n30 20 0 3 180 5 100\n";
const std::string kTugExternal = "0 0 0 0 0 EXTREF\nReference library\n4\n";
// The tug: a Kalman filter with one estimated line of two points and no hawsers, a manual DP
// with its commanded-force name; its thruster comes before the DP group.
std::string tug_dp(const std::string& reference) {
  // The reference cards come right after the commanded-force name and must end with a line break,
  // because the wind card is joined straight on to them.
  return "DYNA POSI SYST\nTug DP\nLine two\n2\n1 1 0 1 2 1\nCommanded force\n" + reference +
         "2 0 0 0\n0 0 0\nKALM FILT DATA\n4 1\n1 2 3 0.5 10\n100 1 2\n3 200 4\n5 6 300\n1\n"
         "-50 0\n5 0\n2\n40 100\n50 300\n0\n1000 2000 3000\n-1 -2\n-3 -4\n-5 -6\n"
         "0.1 0.2 0.3 0.4\n0.5 0.6 0.7 0.8\n0.9 1.0 1.1 1.2\n";
}
std::string two_dp_bodies(const std::string& tug_reference) {
  // The two bodies give their DP and thruster groups in opposite order, so neither group may rely
  // on the other having been read first.
  return system_group() +
         body_group("BARGE", "1",
                    "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" + kBargeDp +
                        kRotatableThruster) +
         body_group("TUG", "1",
                    "BODY LOCA DATA\n0 0 0\nPOSI SYST DATA\nOne\nTwo\n" + kRotatableThruster +
                        tug_dp(tug_reference)) +
         "END\n";
}

// Both scans read the file without an error and the checks after reading pass both DP systems,
// whose references are a guidance system and an external one (KDYN word 12 = 0).
void expect_read_in_full(const ReadRun& run) {
  EXPECT_EQ(run.ierr(), 0) << run.print();
  EXPECT_EQ(run.count("*** ERROR"), 0) << run.print();
  EXPECT_EQ(run.ints(kKdyn)[kDpReferenceBody - 1], 0);
  // The barge's record takes 22 words, so the tug's word n is element 22 + n - 1.
  EXPECT_EQ(run.ints(kKdyn)[22 + kDpReferenceBody - 1], 0);
  EXPECT_EQ(run.count("== KALMAN FILTER DATA =="), 1);
  EXPECT_EQ(run.count("== THRUSTER DATA =="), 2);
}

// The records of two bodies with DP systems, from the layouts: the barge's at word 1 of the two
// arrays (22 and 59 words), the tug's after them (24 + 2 and 87 + 4 + 2 * 2 words).
TEST(DpSystem, TwoBodiesInTheReading) {
  const ReadRun run(two_dp_bodies(kTugGuidance));
  expect_read_in_full(run);
  const auto key = run.key();
  // The tug needs 24 + 2 integers, as one line adds two, and 87 + 4 + 2 * 2 = 95 reals.
  EXPECT_EQ(key[kNikdyn], 22 + 26);
  EXPECT_EQ(key[kNirdyn], 59 + 95);
  EXPECT_EQ(key[kWaypointCount], 4);
  EXPECT_EQ(key[kDpControllerFlag], 1);
  EXPECT_EQ(key[kUserLibraryCount], 0);
  EXPECT_EQ(run.elements(kKdyn), 48);
  EXPECT_EQ(run.elements(kRdyn), 154);
  // Nine guidance words for each of the two bodies, and below ten words for each of the four
  // waypoints.
  EXPECT_EQ(run.elements(kPositioningBodyArray), 18);
  EXPECT_EQ(run.elements(kWaypointArray), 40);
  EXPECT_EQ(run.elements(kDpOnArray), 2);
  EXPECT_EQ(run.body(1)[kPositioningIntStart], 1);
  EXPECT_EQ(run.body(1)[kPositioningRealStart], 1);
  // Starts count from 1: the tug's records begin at 22 + 1 = 23 and 59 + 1 = 60.
  EXPECT_EQ(run.body(2)[kPositioningIntStart], 23);
  EXPECT_EQ(run.body(2)[kPositioningRealStart], 60);
  for (int32_t ib : {1, 2}) {
    EXPECT_EQ(run.status(ib)[kDpStatus], 1);
    EXPECT_EQ(run.ints(kDpOnArray)[ib - 1], 1);
  }

  const std::vector<int32_t> guidance = packed("GUIDANCE");
  const int32_t* k1 = run.ints(kKdyn);
  // Words that no card sets are 0 in the storage of a whole reading, where the tests of a single
  // group see kUnset.
  const std::vector<int32_t> barge_ints = {2, 1, 1, 0, 3, 0, 0, guidance[0], guidance[1], 0, 0,
                                           0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(std::vector<int32_t>(k1, k1 + 22), barge_ints);
  const int32_t* k2 = k1 + 22;
  // Word 25, the start of the line's data, is 88 and so counts from the start of the tug's own
  // record. In the whole array that word is number 59 + 88 = 147.
  const std::vector<int32_t> tug_ints = {1, 2, 0, 4, 2, 1, 1, guidance[0], guidance[1], 0, 0, 0, 1,
                                         1, 1, 1, 0, 0, 0, 0, 2, 1, 1, 2, 88, 0};
  EXPECT_EQ(std::vector<int32_t>(k2, k2 + 26), tug_ints);

  const float* r1 = run.reals(kRdyn);
  const std::vector<Real> barge_reals = {
      {1, 100}, {2, 50}, {3, 30 * kRadiansPerDegree}, {4, 2}, {5, -1}, {7, 150}, {10, 0}, {11, 5000},
      {12, 20}, {13, 1000}, {14, -500}, {15, 0}, {34, 0.1f}, {35, 0.2f}, {46, 1}, {48, 3},
      {49, 4}, {51, 6}, {52, 7}, {54, 9}, {55, 1 / 20.0f}, {56, 1 / 4.0f}, {57, 1 / 5.0f},
      {58, 1 / 10.0f}, {59, 0.5f}};
  const float* r2 = r1 + 59;
  const std::vector<Real> tug_reals = {
      {1, 0}, {3, 0}, {7, 300}, {11, 0}, {12, 0}, {34, 0.3f}, {35, 0.4f}, {46, 1}, {48, 3},
      {49, 0.5f}, {50, 10}, {51, 0}, {52, 100}, {53, 1}, {56, 200}, {60, 300}, {61, 1000},
      {63, 3000}, {64, -1}, {65, -3}, {66, -5}, {67, -2}, {68, -4}, {69, -6}, {70, 0.1f},
      {71, 0.5f}, {73, 0.2f}, {77, 0.7f}, {79, 0.4f}, {81, 1.2f}, {82, 0}, {87, 0}, {88, -50},
      {89, 0}, {90, 5}, {91, 0}, {92, 40}, {93, 50}, {94, 100}, {95, 300}};
  for (const auto& [record, words, what] :
       {std::tuple{r1, barge_reals, "barge"}, std::tuple{r2, tug_reals, "tug"}})
    for (const Real& x : words)
      EXPECT_NEAR(record[x.w - 1], x.v, 1e-6f * (1.0f + std::fabs(x.v))) << what << " " << x.w;

  const int32_t* g = run.ints(kPositioningBodyArray);
  // The sixth word of each body's nine is its first waypoint: 1 for the barge and 3 for the tug,
  // after the barge's two.
  EXPECT_EQ(std::vector<int32_t>(g, g + 18),
            (std::vector<int32_t>{1, 2, 2, 1, 1, 1, 0, 0, 0, 2, 2, 1, 2, 1, 3, 0, 0, 0}));
  // XP, YP, ZP, VREF, PSI [rad], then RADT (lines and arcs) or RADA and LOSLEN (line of sight).
  const float* wp = run.reals(kWaypointArray);
  // Waypoints start at words 1, 11, 21 and 31. The radius of a line-and-arc waypoint is its sixth
  // word, but the last two values of a line-of-sight one are its seventh and eighth, hence 27 for
  // the tug's first.
  const struct {
    int32_t first;
    std::vector<float> v;
  } waypoints[] = {{1, {0, 0, 0, 1.5f, 45 * kRadiansPerDegree, 50}},
                   {11, {200, 0, 0, 2, 90 * kRadiansPerDegree, 60}},
                   {21, {10, 20, 0, 3, 180 * kRadiansPerDegree}},
                   {27, {5, 100}}};
  for (const auto& w : waypoints)
    for (size_t i = 0; i < w.v.size(); ++i)
      EXPECT_NEAR(wp[w.first - 1 + i], w.v[i], 1e-5f) << "array 161 word " << w.first + i;

  // Both the body's text start and the word within it count from 1, so 2 is taken off to get an
  // offset from 0.
  const auto text = [&](int32_t ib, int32_t word, int32_t n) {
    const int32_t* t = run.ints(kTextArray) + (key.body_text_start(ib) + word - 2);
    return std::vector<int32_t>(t, t + n);
  };
  EXPECT_EQ(text(1, kDpText, 15), packed_text("Barge DP", 60));
  EXPECT_EQ(text(2, kDpText + 15, 15), packed_text("Line two", 60));
  EXPECT_EQ(text(2, kDpNames, 30), packed_text("Commanded force", 120));
  EXPECT_EQ(text(1, kPositioningText, 15), packed_text("One", 60));  // TXPOS kept
}

// The two bodies' DP records as a model reaches them, through the view built from each body's
// status and positioning words: the words the cards gave (the barge a PID controller in mode 2 at
// 100, 50 and 30 degrees, the tug a Kalman filter on guidance starting at 300 s, allocating by method 2).
TEST(DpSystem, EachBodyReachesItsOwnRecordsThroughTheView) {
  const ReadRun run(two_dp_bodies(kTugGuidance));
  expect_read_in_full(run);
  // The view points into the arrays of `run` and copies nothing, as the pointer comparisons below
  // show, so `run` has to outlive it.
  const auto dp = [&](int32_t ib) {
    return dp_record(run.status(ib), run.body(ib), run.ints(kKdyn), run.reals(kRdyn));
  };
  const DpRecord<const int32_t, const float> barge = dp(1), tug = dp(2);
  ASSERT_TRUE(barge);
  ASSERT_TRUE(tug);
  EXPECT_EQ(barge.ints(), run.ints(kKdyn));
  EXPECT_EQ(tug.reals(), run.reals(kRdyn) + 59);
  EXPECT_EQ(barge.type(), kPidController);
  EXPECT_EQ(barge[kDpMode], 2);
  EXPECT_TRUE(barge.is_on());
  EXPECT_FLOAT_EQ(barge[kDpXref], 100);
  EXPECT_FLOAT_EQ(barge[kDpYref], 50);
  EXPECT_NEAR(barge[kDpDref], 30 * kRadiansPerDegree, 1e-6);
  EXPECT_FLOAT_EQ(barge.real(kDpInitialForce + 1), -500);
  EXPECT_EQ(tug.type(), kKalmanFilter);
  EXPECT_EQ(tug[kDpAllocation], 2);
  EXPECT_FLOAT_EQ(tug[kDpGuidanceStart], 300);
  // Neither follows a body: each is its own reference.
  EXPECT_FALSE(barge.follows_body());
  // Without a reference body the view answers with the body number it was asked about.
  EXPECT_EQ(tug.reference_body(2), 2);
}

// A set point that follows a body names it, or the body itself without a reference body.
TEST(DpSystem, TheViewNamesTheFollowedBody) {
  int32_t k[kDpIntWords] = {};
  float r[kDpRealWords] = {};
  // The view reads k and r as they are at each call, so the changes made to k below show through
  // it at once.
  const DpRecord<int32_t, float> dp(k, r);
  EXPECT_FALSE(dp.follows_body());
  EXPECT_EQ(dp.reference_body(3), 3);
  k[kDpHeadingReference - 1] = kDpFollowsBody;
  EXPECT_TRUE(dp.follows_body());
  // The heading mark is taken away again, so that the x-y mark alone has to make the set point
  // follow a body.
  k[kDpHeadingReference - 1] = 1;
  k[kDpXyReference - 1] = kDpFollowsBody;
  k[kDpReferenceBody - 1] = 1;
  EXPECT_TRUE(dp.follows_body());
  EXPECT_EQ(dp.reference_body(3), 1);
  // A view made without a record tests as false, which is how a caller can tell that a body has
  // none.
  EXPECT_FALSE((DpRecord<int32_t, float>()));
}

// An external reference takes the next entry of the library point table (array 37, whose entry
// 1 is 1): entry 2 = 1 + its 4 points.
TEST(DpSystem, ExternalReferenceInTheReading) {
  const ReadRun run(two_dp_bodies(kTugExternal));
  expect_read_in_full(run);
  EXPECT_EQ(run.key()[kUserLibraryCount], 1);
  // The barge's two waypoints remain; an external reference gives the tug none.
  EXPECT_EQ(run.key()[kWaypointCount], 2);
  ASSERT_EQ(run.elements(kLibraryStartArray), 2);
  EXPECT_EQ(run.ints(kLibraryStartArray)[0], 1);
  EXPECT_EQ(run.ints(kLibraryStartArray)[1], 5);
  const int32_t* tug = run.ints(kKdyn) + 22;
  EXPECT_EQ(tug[kDpReferenceLibrary - 1], 1);
  EXPECT_EQ(tug[kDpReference - 1], packed("EXTREF")[0]);
  const int32_t* names = run.ints(kTextArray) + (run.key().body_text_start(2) + kDpNames - 2);
  EXPECT_EQ(std::vector<int32_t>(names + 30, names + 60), packed_text("Reference library", 120));
}

// A body's DP record is where the model reaches it only with its group's status 1, the DP arrays
// there and a first word of 1 or more (a first word of 0 once let a reader take the word before
// the array).
TEST(DpSystem, ABodyHasADpRecordOnlyWithItsStatusItsArraysAndAFirstWord) {
  // The expected results are addresses in this array, so the values themselves play no part.
  int32_t kdyn[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A record needs status exactly 1, since 2 gives none either. The start counts from 1, so start
  // 5 is element 4.
  const struct {
    int32_t status, start;
    bool arrays;
    const int32_t* record;
  } cases[] = {
      {1, 1, true, kdyn},     {1, 5, true, kdyn + 4}, {0, 1, true, nullptr},
      {2, 1, true, nullptr},  {1, 0, true, nullptr},  {1, -3, true, nullptr},
      {1, 1, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status " << c.status << " start " << c.start
                                      << (c.arrays ? "" : " no arrays"));
    const int32_t* arrays = c.arrays ? kdyn : nullptr;
    EXPECT_EQ(dp_int_record(c.status, c.start, arrays), c.record);
    EXPECT_EQ(has_dp_record(c.status, c.start, arrays), c.record != nullptr);
  }
  // The writable record of a model that fills it is the same words.
  EXPECT_EQ(dp_int_record(1, 3, kdyn), kdyn + 2);
}

}  // namespace
}  // namespace vork
