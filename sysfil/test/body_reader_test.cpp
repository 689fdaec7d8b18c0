// The body data group: identifier, type and import code, the sub-group dispatch and its order
// rules, and what a body must have when its group ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/allocation.h"
#include "frame/namespaces.h"
#include "qob/database.h"
#include "sysfil/body_readers.h"
#include "sysfil/system_arrays.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

// The system group has to come first and the END card last, so a test passes only the cards of its
// bodies. A reading that reaches the end of the file without END fails.
std::string file(const std::string& bodies) { return system_group() + bodies + "END\n"; }

// Builds the two trace lines that REBODY prints when it gives up. A label below 1000 gets one
// extra blank, so that three-digit and four-digit labels end in the same column: 950 gives "LABEL
// 950" and 8140 gives "LABEL 8140".
std::string body_trace(int32_t label) {
  return " *** ERROR RETURN FROM ROUTINE - REBODY\n *** AT OR NEAR LABEL " +
         std::string(label < 1000 ? " " : "") + std::to_string(label);
}

// A body of type 3 and one of type 4, each with only its location: the type, the location in
// radians and the degree-of-freedom tables are stored, every table start stays at the next free
// place (1), and the diffracted-wave application start is 0.
TEST(BodyReader, BodiesWithTheirLocationOnly) {
  const ReadRun r(file(body_group("BUOY", "3", "BODY LOCA DATA\n5 6 -1 10 20 180\n") +
                       body_group("CRANE", "4", "BODY LOCA DATA\n0 0 12\n")));
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.body(1)[kBodyType], 3);
  EXPECT_EQ(r.body(2)[kBodyType], 4);
  EXPECT_EQ(r.body(2)[kImportCode], 0);
  // Each body has six reals here, three coordinates and then three angles, so the second body
  // begins at index 6 and its vertical coordinate is at index 8.
  const float* location = r.reals(kPosini);
  EXPECT_EQ(std::vector<float>(location, location + 3), (std::vector<float>{5, 6, -1}));
  // The card gave 10 and 20 degrees for the first two angles, but for this body of type 3 both are
  // stored as zero. Only the third angle is kept, 180 degrees as pi.
  EXPECT_EQ(location[3], 0.0f);
  EXPECT_EQ(location[4], 0.0f);
  EXPECT_NEAR(location[5], 3.14159265, 1e-6);
  EXPECT_EQ(location[8], 12.0f);
  EXPECT_EQ(std::vector<int32_t>(r.ints(kMotmod), r.ints(kMotmod) + 2),
            (std::vector<int32_t>{2, 1}));
  // Seven words for each body: a count, then that many degree-of-freedom numbers, filled up with
  // zeros. Body 1 has 3 numbers (4, 5, 6) and body 2 has all 6.
  EXPECT_EQ(std::vector<int32_t>(r.ints(kMoelim), r.ints(kMoelim) + 14),
            (std::vector<int32_t>{3, 4, 5, 6, 0, 0, 0, 6, 1, 2, 3, 4, 5, 6}));
  for (int32_t ib : {1, 2}) {
    EXPECT_EQ(r.body(ib)[kApplicationStart], 0);
    EXPECT_EQ(r.body(ib)[kStiffnessStart], 1);
    EXPECT_EQ(r.status(ib)[kLocationStatus], 1);
  }
  char name[8];
  int32_t ierr = 0;
  // Body names are in namespace 1 in the order they were read, so index 2 is CRANE. The name comes
  // back filled with blanks to 8 characters and without a closing null, hence the explicit length
  // in the comparison.
  NS_GET_ID(2, FStr(name, 8), 1, ierr);
  EXPECT_EQ(std::string(name, 8), "CRANE   ");
  char title[60];
  // Text is packed four characters to a word: the 15 words of the title fill the 60 characters of
  // the buffer.
  UNPACK_TEXT_WORDS(FStr(title, 60), r.ints(kTextArray) + r.key().body_text_start(2) + 14, 15);
  EXPECT_EQ(std::string(title, 13), "Body title 2 ");
}

// One reading and what it must give: the exact error status, texts that all have to be in the
// print, and texts that must not be there. The last list tells apart refusals that end in the same
// status.
struct BodyCase {
  const char* what;
  std::string bodies;
  int32_t ierr;
  std::vector<std::string> printed;
  std::vector<std::string> not_printed;
};

TEST(BodyReader, GroupRules) {
  const std::string no_trace = "ROUTINE - REASYS";
  // The repeated name and the location given for an articulated member end with -999. The other
  // refused groups cost one counted error, -1, and a group that is only warned about leaves the
  // status at 0. BODY COMP needs a sub-group after it, and a sub-group such as CURV DATA closes
  // it, after which COUP POIN is refused.
  const BodyCase cases[] = {
      {"a body without location data", body_group("BARGE", "1", "BODY GEOM DATA\n1 2\n"), -1,
       {"\n\n *** ERROR ***  LOCATION DATA NOT GIVEN FOR BODY : BARGE   \n", body_trace(8140)},
       {}},
      {"positioning data before the location",
       body_group("BARGE", "1", "POSI SYST DATA\nposition\n" + kLocation), -1,
       {" *** ERROR ***  Body location has to be given before positioning data. Body : BARGE",
        body_trace(1800)},
       {}},
      {"body components as the last sub-group",
       body_group("BARGE", "1", kLocation + "BODY COMP\n"), -1,
       {"\n *** ERROR ***  Data group BODY COMPonents\n     was given for body <BARGE   >\n"
        "     NO sub-group was given\n"},
       {}},
      {"body components followed by another sub-group",
       body_group("BARGE", "1", kLocation + "BODY COMP\nCURV DATA\n1 2\n"), 0, {},
       {"BODY COMPonents"}},
      {"a coupling point after the components were closed",
       body_group("BARGE", "1",
                  kLocation + "BODY COMP\nCURV DATA\n1\nCOUP POIN\nHook\n1 2 3\n"),
       -1,
       {"\n *** ERROR ***  Data group COUPling POINt\n     for body <BARGE   >\n"
        "     is a sub-group under data group BODY COMPonents\n"},
       {"NOT YET READ"}},
      {"a coupling point directly after the components passes the order rule",
       body_group("BARGE", "1",
                  kLocation + "BODY COMP\nCOUP POIN\nHook\nline 2\nHOOK FIXE 1 2 3\n"),
       0, {"== COUPLING POINT =="}, {"COUPling POINt"}},
      {"a roll-damping tank is skipped with a warning",
       body_group("BARGE", "1", kLocation + "ROLL DAMP TANK\n1 2 3\n"), 0,
       {"\n *** WARNING ***  DATA GROUP NOT YET IMPLEMENTED :\n"
        "     REROLL - READING ROLL DAMPING TANK DATA\n",
        "!    WITH   1 WARNINGS AND   0 ERRORS"},
       {}},
      {"the same name twice",
       body_group("BARGE", "1", kLocation) + body_group("BARGE", "1", kLocation), -999,
       {"\n\n *** ERROR ***  MULTIPLE USE OF BODY NAME : BARGE   \n", body_trace(8050)}, {}},
      {"a body type outside 1..4 costs one error in the first scan, with its message",
       body_group("BARGE", "7", kLocation), -1,
       {"\n\n *** ERROR ***  ILLEGAL BODY TYPE CODE   7 FOR BODY : BARGE   \n"}, {}},
      {"an articulated-structure member takes its location from its joint, not from the group",
       body_group("S", "1", kLocation) +
           body_group("ARM", "4 3", "S\n0 0 0\n0 0 0\nZ\n0 -1 1 1 1\nNONE\n" + kLocation),
       -999,
       {"\n\n *** ERROR ***  BODY LOCATION DATA SHOULD NOT BE DEFINED FOR ARTICULATED STRUCTURE: \n"
        "     ARM     \n",
        body_trace(8130)},
       {}},
      {"an import code with a body of type 1 is refused in the first scan",
       body_group("BARGE", "1 2", kLocation), -1,
       {"\n\n *** ERROR ***  IMPORT CODE   2 FOR BODY : BARGE   \n"
        "     IS ONLY ALLOWED FOR IBDTYP = 4\n"},
       {"== BODY DATA SPECIFICATION =="}},
      {"a zero second integer with a body of type 2 is no import code",
       body_group("BARGE", "2 0", kLocation), 0, {}, {"IMPORT CODE"}},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(file(c.bodies));
    // A failed expectation does not end the test, so the remaining cases still run; the scoped
    // trace names the case that failed.
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    for (const std::string& t : c.not_printed) EXPECT_FALSE(r.printed(t)) << t;
  }
}

// A body read from a body file: the name line is stored in the body's text block and in the
// namespace of imported names, whose index the record keeps with the import code.
TEST(BodyReader, ImportedBodyName) {
  // With import code 1 the name line comes directly after the type card, before the first
  // sub-group.
  const ReadRun r(file(body_group("SHIP", "4 1", "ship-body.dat\n" + kLocation)), 2);
  ASSERT_EQ(r.ierr(), 0) << r.print();
  EXPECT_EQ(r.body(1)[kImportCode], 1);
  const int32_t index = r.body(1)[kImportName];
  EXPECT_EQ(index, 1);
  char name[120];
  int32_t ierr = 0;
  NS_GET_ID(index, FStr(name, 120), 19, ierr);
  EXPECT_EQ(std::string(FCStr(name, 120).trimmed()), "ship-body.dat");
  // The 30 words fill the 120 characters of the buffer. The offset 734 counts from the start of
  // this body's own text block, as the title's offset 14 does.
  UNPACK_TEXT_WORDS(FStr(name, 120), r.ints(kTextArray) + r.key().body_text_start(1) + 734, 30);
  EXPECT_EQ(std::string(FCStr(name, 120).trimmed()), "ship-body.dat");
  EXPECT_TRUE(r.printed(" \n \n     =========================\n     == IMPORT OF BODY DATA ==\n"
                        "     =========================\n \n     BODY FILENAME - CHFIMP:\n"
                        "     ship-body.dat\n \n"))
      << r.print();
}

TEST(BodyReader, HlaExport) {
  {
    const ReadRun r(file(body_group("SHIP", "1", kLocation + "HLA EXPO\nVorkShip\n")));
    ASSERT_EQ(r.ierr(), 0) << r.print();
    EXPECT_EQ(r.body(1)[kHlaExport], 1);
    EXPECT_EQ(r.body(1)[kHlaExportName], 1);
  }
  {
    // The two names differ, so it is the second group for the same body that is refused, not a
    // repeated name.
    const ReadRun r(file(body_group("SHIP", "1", "HLA EXPO\nA\nHLA EXPO\nB\n" + kLocation)));
    EXPECT_EQ(r.ierr(), -999);
    EXPECT_TRUE(r.printed("     *** ERROR, ATTEMPT TO SPECIFY HLA EXPORT TWICE\n")) << r.print();
    EXPECT_TRUE(r.printed(body_trace(1300)));
  }
  {
    // An HLA body imported under the name it would be exported with.
    const ReadRun r(file(body_group("SHIP", "4 2", "  VorkShip\n" + kLocation +
                                                       "HLA EXPO\nVorkShip\n")));
    // The imported name was given with two leading blanks and the exported one without, and they
    // still count as the same name.
    EXPECT_EQ(r.ierr(), -999);
    EXPECT_TRUE(r.printed(" *** ERROR ***  HLA BODY OBJECT IS ALREADY IMPORTED OF THE SAME NAME: \n"
                          "     VorkShip\n"))
        << r.print();
    EXPECT_TRUE(r.printed(body_trace(8120)));
  }
}

// A second scan that finds more than the first one counted (here a first scan that counted no
// added mass) fails the read with a message instead of writing past the array.
TEST(BodyReader, SecondScanStoringMoreThanCountedFails) {
  // REBODY is called directly, without the driver's first scan, so the test can choose the counts
  // itself. The cards hold a full 6 by 6 added-mass matrix, 36 values.
  testing::CardFile cards(
      "BODY DATA SPEC\nB\nt\nt\nt\n1\nBODY LOCA DATA\n0\nBODY MASS DATA\nm\nm\n0 0 0\n"
      "ADDE MASS INFI\n1 0 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n"
      "0 0 0 0 0 1\nEND\n");
  WorkspaceBlock block(200000);
  std::vector<int32_t> ipdms(1000, 0);
  int32_t* w = block.data();
  int32_t ierr = 0, start = 0;
  DMSOPN(w, 200000, 1000, 1, 6, ierr);
  // The key array has to exist before the others, because DMSSYS is given its contents. Starts
  // count from 1, hence the subtraction wherever one becomes an address in the workspace.
  DEFAL1(w, kKeyArray, kKeyWords, 1, start, 1, ierr);
  ipdms[kKeyArray - 1] = start;
  const KeyData<int32_t> key(w + (start - 1));
  // These sizes must be set before DMSSYS. No count is set for the added mass, and its array comes
  // out with a single element.
  key[kNtxsys] = key[kNtxbdy] = 1250;
  key[kNtxarr] = 2500;
  key.bodies() = 1;
  key[kNikbdy] = 200;
  key[kNirbdy] = 70;
  DMSSYS(w, key.data(), ipdms.data(), 6, ierr);
  // Needs the start that DMSSYS has put into ipdms, so it cannot move above that call. The 200 is
  // the record length set in the key data.
  INIT_BODY_POINTERS(w + (ipdms[kIkbdy - 1] - 1), 200, 1);
  NS_INIT(29, ierr);
  NS_CREATE(19, 1, 30, 1, ierr);
  ASSERT_EQ(ierr, 0);
  BodyReadCounters counters;
  int32_t warnings = 0;
  REBODY(1, w, ipdms.data(), 200, 70, 1.025f, counters, 2, warnings, 2, 1, 0, 1, 6,
         testing::kPrintUnit, ierr);
  EXPECT_EQ(ierr, -999);
  const std::string print = cards.print();
  EXPECT_NE(print.find("\n *** ERROR ***  SECOND SCAN STORES MORE DATA THAN THE FIRST SCAN COUNTED\n"
                       "     ARRAY   26 OF         1 ELEMENTS, BODY : B       \n"),
            std::string::npos)
      << print;
  // The array still has its one element: the refused matrix did not make it grow.
  EXPECT_EQ(DMS_INQUIRE(w, kAmas, 1), 1);
  // The namespaces are not part of the local workspace block, so they have to be released
  // separately.
  NS_FREE_ALL();
}

// The scratch entries that the positioning readers take are bounded by the capacity of the
// scratch arrays.
TEST(BodyReader, ScratchCursorRefusesEntriesBeyondItsCapacity) {
  testing::CardFile cards("");
  ScratchCursor cursor;
  int32_t ierr = 0;
  // The cursor holds the number of the next free entry, starting at 1: taking 999 leads to 1000,
  // and taking entry 1000 leads to 1001, which means full. A refused request leaves it where it
  // was.
  EXPECT_TRUE(cursor.take(999, testing::kPrintUnit, ierr));
  EXPECT_EQ(cursor.next, 1000);
  EXPECT_TRUE(cursor.take(1, testing::kPrintUnit, ierr));
  EXPECT_FALSE(cursor.take(1, testing::kPrintUnit, ierr));
  EXPECT_EQ(cursor.next, 1001);
  EXPECT_EQ(ierr, -1);
  // Every further line is refused too, but the limit is reported and counted once.
  EXPECT_FALSE(cursor.take(1, testing::kPrintUnit, ierr));
  EXPECT_FALSE(cursor.take(3, testing::kPrintUnit, ierr));
  EXPECT_EQ(cursor.next, 1001);
  EXPECT_EQ(ierr, -1);
  const std::string message =
      " *** ERROR ***  CATENARY LINES OF THE SYSTEM EXCEED THE  1000 ENTRIES OF THE READING";
  const std::string print = cards.print();
  // Has to stop the test on failure: the search below starts one character after this match and
  // means nothing without one. Finding no second match shows that the limit was reported once.
  ASSERT_NE(print.find(message), std::string::npos);
  EXPECT_EQ(print.find(message, print.find(message) + 1), std::string::npos) << print;
}

}  // namespace
}  // namespace vork
