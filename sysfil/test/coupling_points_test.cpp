// The coupling points of a body: fixed points with winch, compensators, tensioner and HLA names,
// guides, their real words counted in the first scan and stored in the second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::ReadRun;
using testing::system_group;

// Builds the cards of one point: the group head, two description lines, the point card, then the
// cards in rest. The line break after the card is added here, so rest must end its own last line,
// or the next group would run on from it.
std::string point(const std::string& card, const std::string& rest = "") {
  return "COUP POIN\nPoint description 1\nPoint description 2\n" + card + "\n" + rest;
}

// The last value of the winch card, 2, is the number of run intervals, so two interval rows must
// follow it. Changing one without the other shifts the reading of the cards after them.
const std::string kWinchCards = point("WINCHPT FIXE 1 2 3",
                                      "POIN CONT\nCTRL1 hla\nCOUP WINC\nWINCH1 NRUN\n"
                                      "0.5 1.0 100 50 2\n0 10 0.5\n20 30 -0.5\n");
// The closing 1 on the card "2 0.8 1.5 1" is the flag that makes the HLA name line at the end part
// of the input; the faulty cases below set it to 0 and give no name.
const std::string kGenericCards = point("HCVPT FIXE 0 0 -1",
                                        "MOTI COMP\nHC_V\n1\n2 0.8 1.5 1\n4 2 3.0 0.05\n"
                                        "1 0.1 0.5 0.2 1.2 0.3 0.7\nCompensator HLA name\n");
const std::string kTensionerCards =
    point("TENSPT FIXE 0 0 0", "TENS\n500 100 50 4 1\nTensioner HLA name\n");
const std::string kPlainCards = point("PLAIN FIXE 4 5 6");
const std::string kGuideCards = point("GUIDE1 GUID 1 2 3", "-2 0 0 2\n");
const std::string kLibraryCards =
    point("HCDPT FIXE 0 0 0", "MOTI COMP\nHC_D\nlibheave.so\n3\nHLA CONN\nCONN1\n");

// All points go into BARGE, the first body, so every record is expected to name body 1. TUG
// follows without points.
std::string points_system(const std::string& points) {
  return system_group() + body_group("BARGE", "1", testing::kLocation + "BODY COMP\n" + points) +
         body_group("TUG", "1", testing::kLocation) + "END\n";
}

// Looks the name up in namespace 19, padded with blanks to 120 characters. Tests compare a record
// with this result rather than a fixed number, so they do not depend on the order in which names
// are entered.
int32_t hla_index(const std::string& name) {
  std::string n = name;
  n.resize(120, ' ');
  return NS_FIND_ID(FCStr(n), 19);
}

// An expected value and its word number, counted from 1 within the block of one point.
struct Real {
  int32_t w;
  float x;
};
// The tolerance grows with the expected value: about 5e-4 for 500, but 1e-6 for 0. The caller
// passes data already moved to the first word of the point.
void expect_reals(const float* data, const std::vector<Real>& words, const char* what) {
  for (const Real& e : words)
    EXPECT_NEAR(data[e.w - 1], e.x, 1e-6f * (1.0f + std::fabs(e.x))) << what << " word " << e.w;
}

TEST(CouplingPoints, SixKindsStoreTheirRecordsAndWords) {
  const ReadRun run(points_system(kWinchCards + kGenericCards + kTensionerCards + kPlainCards +
                                  kGuideCards + kLibraryCards),
                    2);
  // No coupling: the reading runs to its end; only the positioning set-up is missing.
  EXPECT_FALSE(run.printed("*** ERROR,")) << run.print();
  const auto key = run.key();
  EXPECT_EQ(key[kNikcpt], 27);
  EXPECT_EQ(key[kCouplingPointCount], 6);
  // 26 (winch of two intervals), 50 (generic compensator), 20 (tensioner), 11, 19, 20.
  const int32_t words[6] = {26, 50, 20, 11, 19, 20};
  // Each block starts where the one before it ends, counted from 1. The lengths above give the
  // starts 1, 27, 77, 97, 108 and 127.
  int32_t start = 1;
  const int32_t* records = run.ints(kCouplingPointArray);
  const float* reals = run.reals(kCouplingPointReals);
  for (int j = 0; j < 6; ++j) {
    const CouplingPointRecord<const int32_t> r(records, j + 1);
    EXPECT_EQ(r[kPointDataStart], start) << "point " << j + 1;
    EXPECT_EQ(r[kPointBody], 1);
    EXPECT_EQ(r[kPointName], j + 1);
    EXPECT_EQ(r[kPointCoupling], 0);
    EXPECT_EQ(r[kPointCouplingEnd], 0);
    start += words[j];
  }
  // After the loop start is one past the last block, 147, so the total is 146 words.
  EXPECT_EQ(key[kCouplingPointWords], start - 1);
  EXPECT_EQ(run.status(1)[kCouplingPointStatus], 1);

  const CouplingPointRecord<const int32_t> winch(records, 1);
  EXPECT_EQ(winch[kPointType], kFixedPoint);
  EXPECT_EQ(winch[kPointHlaControl], 1);  // "hla" in lower case
  EXPECT_EQ(winch[kPointControlName], hla_index("CTRL1"));
  EXPECT_EQ(winch[kPointWinch], kPredefinedRunning);
  EXPECT_EQ(winch[kPointWinchName], hla_index("WINCH1"));
  EXPECT_EQ(winch[kPointRunIntervals], 2);
  EXPECT_EQ(winch[kPointCompensator], kNoCompensator);
  // The interval rows are stored by column: starts 0 and 20 in words 13 and 14, ends 10 and 30 in
  // 15 and 16, velocities in 17 and 18.
  expect_reals(reals, {{1, 1}, {2, 2}, {3, 3}, {4, 0.5f}, {5, 1}, {6, 100}, {7, 50}, {8, 0},
                       {11, 0}, {13, 0}, {14, 20}, {15, 10}, {16, 30}, {17, 0.5f}, {18, -0.5f}},
               "winch");

  // The 26 winch words come first, hence the offset below. The last card is not stored in card
  // order: its seventh value, 0.7, goes to word 17 and its first six to words 18 to 23.
  const CouplingPointRecord<const int32_t> generic(records, 2);
  EXPECT_EQ(generic[kPointCompensator], kGenericCompensator);
  EXPECT_EQ(generic[kPointCompensationState], 0);
  EXPECT_EQ(generic[kPointCompensatorType], 1);
  EXPECT_EQ(generic[kPointLimitMode], 2);
  EXPECT_EQ(generic[kPointCompensatorHla], 1);
  EXPECT_EQ(generic[kPointWireParts], 4);
  EXPECT_EQ(generic[kPointCylinderWires], 2);
  EXPECT_EQ(generic[kPointCompensatorName], hla_index("Compensator HLA name"));
  // The equality above would also hold if both sides were 0, so this makes sure that the name has
  // a real index.
  EXPECT_GT(generic[kPointCompensatorName], 0);
  EXPECT_EQ(generic[kPointWinch], kNoWinch);
  EXPECT_EQ(generic[kPointTensioner], 0);
  // FACTOR AMPMAX STROKE ACYL HCTF1 HCKP HCTD HCKF HCTFD HCKQ HCTQ from word 13 (no run).
  expect_reals(reals + 26, {{3, -1}, {13, 0.8f}, {14, 1.5f}, {15, 3}, {16, 0.05f}, {17, 0.7f},
                            {18, 1}, {19, 0.1f}, {20, 0.5f}, {21, 0.2f}, {22, 1.2f}, {23, 0.3f}},
               "generic compensator");

  // The block starts after 26 + 50 = 76 words. The first card value, 500, is expected three times,
  // in words 13, 17 and 18.
  const CouplingPointRecord<const int32_t> tens(records, 3);
  EXPECT_EQ(tens[kPointTensioner], 1);
  EXPECT_EQ(tens[kPointTensionerHla], 1);
  EXPECT_EQ(tens[kPointTensionerName], hla_index("Tensioner HLA name"));
  expect_reals(reals + 76, {{13, 500}, {14, 100}, {15, 50}, {16, 4}, {17, 500}, {18, 500},
                            {19, 0}, {20, 0}},
               "tensioner");

  expect_reals(reals + 96, {{1, 4}, {2, 5}, {3, 6}}, "plain");
  // The guide's block starts after 96 + 11 = 107 words.
  const CouplingPointRecord<const int32_t> guide(records, 5);
  EXPECT_EQ(guide[kPointType], kGuidePoint);
  // A negative diameter gives radius 0; the normal (0, 0, 2) is stored as (0, 0, 1).
  expect_reals(reals + 107, {{1, 1}, {2, 2}, {3, 3}, {4, 0}, {5, 0}, {6, 0}, {7, 1}}, "guide");

  const CouplingPointRecord<const int32_t> library(records, 6);
  EXPECT_EQ(library[kPointCompensator], kLibraryCompensator);
  EXPECT_EQ(library[kPointLibrary], 1);
  EXPECT_EQ(library[kPointLibraryName], 1);
  EXPECT_EQ(library[kPointConnectable], 1);
  EXPECT_EQ(library[kPointConnectableName], hla_index("CONN1"));
  EXPECT_EQ(key[kUserLibraryCount], 1);
  // The library starts are integers kept in a real array, so the same storage is read as int32_t.
  // Library 1 has 3 points, which puts the next start at 1 + 3 = 4.
  const int32_t* starts = reinterpret_cast<const int32_t*>(run.reals(kLibraryStartArray));
  EXPECT_EQ(starts[0], 1);
  EXPECT_EQ(starts[1], 4);

  // Point identifiers are looked up in namespace 20, padded to 32 characters; GUIDE1 is the fifth
  // point read.
  EXPECT_EQ(NS_FIND_ID(FCStr(std::string("GUIDE1") + std::string(26, ' ')), 20), 5);
  // One heading per point, although the cards are scanned twice.
  EXPECT_EQ(run.count("== COUPLING POINT =="), 6u);
  EXPECT_TRUE(run.printed(testing::echo_line("Number of winch run intervals", "NRUN", "  2")));
}

// The kind is read from the point card's kind item in both scans: an identifier that holds
// "FIXE" does not make a guide a fixed point, so the second scan stores the 19 words counted.
TEST(CouplingPoints, KindFromTheKindItemInBothScans) {
  const ReadRun run(points_system(point("FIXEDGUIDE GUID 0 0 0", "2 1 0 0\n") + kPlainCards));
  // Taken as a fixed point without further cards, the guide would count 11 words instead of 19,
  // and the second point would start at 12 instead of 20.
  EXPECT_EQ(run.key()[kCouplingPointWords], 19 + 11);
  const CouplingPointRecord<const int32_t> second(run.ints(kCouplingPointArray), 2);
  EXPECT_EQ(second[kPointDataStart], 20);
  // Diameter 2 gives radius 1 in word 4. Word 20 is the first word of PLAIN, its X of 4.
  expect_reals(run.reals(kCouplingPointReals), {{4, 1}, {5, 1}, {20, 4}}, "guide then plain");
}

struct FaultCase {
  const char* what;
  std::string points;
  std::string message;
  int32_t ierr;
};

TEST(CouplingPoints, FaultyPoints) {
  // Zero intervals, so no rows follow and another group can be appended directly.
  const std::string winch = "COUP WINC\nW NRUN\n1 1 1 1 0\n";
  const std::string generic = "MOTI COMP\nHC_V\n1\n1 1 1 0\n1 1 1 1\n1 1 1 1 1 1 1\n";
  // Each message is searched for as a part of the print, so some cases give only a detail line.
  // The code is -1 where one error is counted, and -999 for the repeated identifier and the cut
  // file.
  const FaultCase cases[] = {
      {"neither fixed nor guide", point("P1 HOOK 0 0 0"),
       " *** ERROR, Coupling type FIXEd or GUIDe has to be given", -1},
      {"second winch", point("P1 FIXE 0 0 0", winch + "COUP WINC\nV NRUN\n1 1 1 1 0\n"),
       " *** ERROR, Only one COUPling WINCh can be given for a coupling point", -1},
      {"second compensator", point("P1 FIXE 0 0 0", generic + "MOTI COMP\nHC_D\nlib\n2\n"),
       " *** ERROR, Only one MOTIon COMPensator can be given for a coupling point", -1},
      {"generic compensator and tensioner",
       point("P1 FIXE 0 0 0", generic + "TENS\n500 100 50 4\n"),
       " *** ERROR, A TENSioner can not be given for a point with motion compensator HC_V", -1},
      {"compensator of no kind", point("P1 FIXE 0 0 0", "MOTI COMP\nHC_X\n"),
       "     Given input: HC_X", -1},
      {"library without points", point("P1 FIXE 0 0 0", "MOTI COMP\nHC_D\nlib\n0\n"),
       "     EXTERNAL FORCE LIBRARY NAME", -1},
      {"guide card of three values", point("G1 GUID 0 0 0", "1 0 0\n"),
       " *** ERROR, Diameter of guide hole and vector normal to hole must be given", -1},
      {"guide normal of length 0", point("G1 GUID 0 0 0", "1 0 0 0\n"),
       " *** ERROR, Vector normal to hole has \"length\" = 0.", -1},
      {"overlapping run intervals",
       point("P1 FIXE 0 0 0", "COUP WINC\nW NRUN\n1 1 1 1 2\n0 20 1\n10 30 1\n"),
       " *** ERROR, Winch run intervals must NOT overlap", -1},
      {"run intervals out of order",
       point("P1 FIXE 0 0 0", "COUP WINC\nW NRUN\n1 1 1 1 2\n10 20 1\n0 5 1\n"),
       " *** ERROR, Winch run intervals must be given in incr. order", -1},
      {"negative winch velocity", point("P1 FIXE 0 0 0", "COUP WINC\nW NRUN\n1 -1 1 1 0\n"),
       "     Max. run vel. for winch cannot be negative", -1},
      {"limitation mode 4", point("P1 FIXE 0 0 0", "MOTI COMP\nHC_V\n1\n4 1 1 0\n1 1 1 1\n"
                                                     "1 1 1 1 1 1 1\n"),
       " *** ERROR *** LIMOD must be 1, 2 or 3", -1},
      {"pretension too low", point("P1 FIXE 0 0 0", "TENS\n100 10 50 4\n"),
       "     Pretension in tensioner too low", -1},
      {"one connectable name on two points",
       point("P1 FIXE 0 0 0", "HLA CONN\nSAME\n") + point("P2 FIXE 0 0 0", "HLA CONN\nSAME\n"),
       " *** ERROR ***  Multiple use of name: SAME", -1},
      {"one identifier on two points", point("P1 FIXE 0 0 0") + point("P1 FIXE 1 0 0"),
       " *** ERROR ***  Multiple use of name: P1", -999},
      {"cut by the end of the file", "COUP POIN\nOnly one line\n", "END OF INPUT FILE", -999},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = points_system(c.points);
    // The cut case needs a file that ends inside the point's description, so it leaves out the TUG
    // body and END that points_system adds, whose cards would be read as the missing lines. It is
    // picked out by its text "Only one", which must stay in that case and out of other -999 cases.
    const ReadRun run(c.ierr == -999 && c.points.find("Only one") != std::string::npos
                          ? system_group() + body_group("BARGE", "1", "BODY COMP\n" + c.points)
                          : file);
    EXPECT_TRUE(run.printed(c.message)) << run.print();
    EXPECT_EQ(run.ierr(), c.ierr) << run.print();
  }
}

// A tensioner with no stiffness and no stroke is accepted (the pretension stays positive).
TEST(CouplingPoints, TensionerWithoutStrokeAccepted) {
  // The first two values are those of the refused "pretension too low" card; only the last two
  // differ, 0 and 0 instead of 50 and 4.
  const ReadRun run(points_system(point("P1 FIXE 0 0 0", "TENS\n100 10 0 0\n")));
  EXPECT_FALSE(run.printed("*** ERROR,")) << run.print();
  EXPECT_EQ(run.key()[kCouplingPointWords], 20);
  EXPECT_EQ(CouplingPointRecord<const int32_t>(run.ints(kCouplingPointArray), 1)[kPointTensioner],
            1);
}

}  // namespace
}  // namespace vork
