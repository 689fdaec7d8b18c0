// The reading driver: passes, top-level groups, the error budget and the reports of the read.
#include <gtest/gtest.h>

#include <string>

#include "core/packing.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::ReadRun;
using testing::body_group;
using testing::kLocation;
using testing::system_group;

const std::string kBody = body_group("BARGE", "1", kLocation);
const std::string kSecondScan = "== SYSTEM DESCRIPTION VORK ==";
const std::string kFirstCardError =
    "\n *** ERROR ***  FIRST INPUT CARD SHOULD BE : SYST DESC VORK\n";
const std::string kBudget =
    "\n *** ERROR ***  10 INPUT ERRORS HAVE BEEN DETECTED\n READING INPUT FILE HAS BEEN ABORTED\n";

std::string trace(int32_t label, int32_t ierr) {
  char buf[120];
  std::snprintf(buf, sizeof buf,
                " *** ERROR RETURN FROM ROUTINE - REASYS\n *** AT OR NEAR LABEL %4d, IERR = %4d",
                label, ierr);
  return buf;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

struct DriverCase {
  const char* what;
  std::string file;
  int32_t ierr;
  std::vector<std::string> printed;      // texts the print file shows
  std::vector<std::string> not_printed;  // texts it must not show
};

TEST(SystemReader, FileLevelRules) {
  const std::string end = "END\n";
  const DriverCase cases[] = {
      {"a body group first ends the read at once", kBody + system_group() + end, -1,
       {kFirstCardError, trace(8040, -1)}, {kSecondScan}},
      {"comment cards before the first identifier do not count",
       "' a comment\n' another\n" + system_group() + kBody + end, 0, {kSecondScan}, {}},
      {"a blank card before it costs one error: the status the body group hands back is not 0, "
       "which ends the read",
       "\n" + system_group() + kBody + end, -1,
       {" *** ERROR ***  EMPTY CARD", trace(602, -1)}, {kFirstCardError, kSecondScan}},
      {"words are compared on four characters",
       "SYSTEM DESCRIPTION VORK\nT1\nT2\nT3\nm s Mg\n100\n" + kBody + end, 0, {kSecondScan}, {}},
      {"SYS is compared as SYS and a blank: an unknown identifier, the nearest one named, the "
       "reading going on at the next group",
       system_group() + "SYS DESC VORK\n1 2 3\n" + kBody + end, -1,
       {" *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : SYS  DESC VORK \n"
        "     THE NEAREST KNOWN IDENTIFIER IS : SYST DESC VORK\n",
        trace(602, -1)},
       {kSecondScan, "ILLEGAL"}},
      {"a known identifier out of its place after an error: illegal, and the cards up to the next "
       "main group passed over",
       system_group() + "SYS DESC VORK\n1 2 3\nLINE DAMP\nTitle one\nTitle two\n1 2 3 4 5 6\n" +
           kBody + end,
       -2,
       {" *** INPUT ERROR, ILLEGAL MAIN DATA GROUP IDENTIFIER : LINE DAMP      \n"
        " POSSIBLY CAUSED BY READ ERROR AT A HIGHER LEVEL\n",
        " *** ERROR - THIS CARD IMAGE IS ILLEGAL :"},
       {kSecondScan, "Titl one"}},
      {"a file without END: the end met inside the last body", system_group() + kBody, -999,
       {" *** ERROR ***  END OF FILE",
        " *** ERROR RETURN FROM ROUTINE - REBODY\n *** AT OR NEAR LABEL   90"},
       {kSecondScan}},
      {"a file without END: the end met between groups", system_group() + kBody + "JOIN DATA\n",
       -999, {" *** ERROR ***  END OF FILE", trace(500, -999)}, {kSecondScan}},
      {"an empty file", "", -999, {" *** ERROR ***  END OF FILE"}, {kFirstCardError}},
      {"two environment groups: the second is reported in the first scan",
       system_group() + kBody + repeated("ENVI DATA SPEC\nenv 1\nenv 2\nenv 3\n", 2) + end, -1,
       {" *** ERROR, ATTEMPT TO READ ENVIRONMENT DATA TWICE", trace(7400, -1)}, {kSecondScan}},
      {"two general-line groups", system_group() + kBody + "GENE LINE DATA\nGENE LINE DATA\n" + end,
       -2, {" *** ERROR, ATTEMPT TO READ GENERAL LINE DATA TWICE"}, {kSecondScan}},
      {"unknown identifiers in a row are one group: one error",
       system_group() + repeated("BOGUS GROUP\n", 9) + kBody + end, -1, {trace(602, -1)},
       {kBudget, kSecondScan}},
      {"an unknown identifier after a body is refused by the body, whose error ends the read",
       system_group() + kBody + "BOGUS GROUP\n" + end, -1,
       {" *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : BOGU GROU      \n", trace(602, -1)},
       {kSecondScan}},
      {"nine illegal identifiers between groups end the first scan with an error",
       system_group() + repeated("BOGUS GROUP\nJOIN DATA\n", 9) + kBody + end, -9,
       {trace(602, -9)}, {kBudget, kSecondScan}},
      {"ten illegal identifiers stop the read at the next identifier card",
       system_group() + repeated("BOGUS GROUP\nJOIN DATA\n", 10) + kBody + end, -10, {kBudget},
       {trace(602, -10), kSecondScan}},
      {"an error inside the first body ends the read after that body: the undecodable type card "
       "and the type left at 0 cost two errors",
       system_group() + body_group("BARGE", "X", kLocation) + "BOGUS GROUP\n" + end, -2,
       {" *** ERROR IN FREAD *** ILLEGAL CHARACTER", trace(602, -2)},
       {"ILLEGAL MAIN DATA GROUP IDENTIFIER"}},
      {"a system without a body", system_group() + end, -1,
       {kSecondScan, "\n *** ERROR ***  NO BODY HAS BEEN DEFINED ON SYSFIL\n"},
       {"ERROR RETURN FROM ROUTINE - REASYS"}},
      {"a coupling group without its element ends the read after the group",
       system_group() + kBody + "COUP DATA\nWIRE 1\nline 1\nline 2\n" + end, -1,
       {"\n *** ERROR, NO COUPLING ELEMENT GIVEN FOR COUPLING : WIRE\n", trace(603, -1)},
       {kSecondScan}},
  };
  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun r(c.file);
    EXPECT_EQ(r.ierr(), c.ierr) << r.print();
    for (const std::string& t : c.printed) EXPECT_TRUE(r.printed(t)) << t << "\n" << r.print();
    for (const std::string& t : c.not_printed) EXPECT_FALSE(r.printed(t)) << t;
  }
}

TEST(SystemReader, MissingFileFailsTheOpen) {
  const ReadRun r(ReadRun::kNoFile);
  EXPECT_LT(r.ierr(), 0);
  EXPECT_TRUE(r.printed(" *** ERROR ***  OPENING OF SYSTEM DESCRIPTION FILE")) << r.print();
  EXPECT_TRUE(r.printed(" *** ERROR RETURN FROM ROUTINE - REASYS\n *** AT OR NEAR LABEL  100"));
}

// A joint-data group is skipped with a warning in the second scan, which the closing box counts.
TEST(SystemReader, JointDataWarnsAndTheClosingBoxCountsIt) {
  const ReadRun r(system_group() + kBody + "JOIN DATA\n1 2 3\n4 5 6\nEND\n");
  EXPECT_EQ(r.ierr(), 0) << r.print();
  EXPECT_TRUE(r.printed("\n *** WARNING ***  DATA GROUP NOT YET IMPLEMENTED :\n"
                        "     REJOIN - JOINT DATA\n"));
  EXPECT_TRUE(r.printed(
      "     +--------------------------------------------------------------------+\n"
      "     !    READING SYSTEM DESCRIPTION FILE IS TERMINATED                   !\n"
      "     !    WITH   1 WARNINGS AND   0 ERRORS                                !\n"
      "     +--------------------------------------------------------------------+\n"))
      << r.print();
}

// The link groups are read in the second scan only; the first scan passes over their data cards
// by count, whatever they hold, so that a host line that begins with a letter is not taken for
// an identifier.
TEST(SystemReader, LinkGroupsPassTheFirstScanByTheirCardCount) {
  const ReadRun r(system_group() + kBody +
                  "HLA COMM SPEC\nfederation.host.example\n' the port\n8989\nVorkFederation\n"
                  "Barge federate\nZEDP COMM SPEC\nlocalhost\n7000\nEND\n");
  ASSERT_EQ(r.ierr(), 0) << r.print();
  const KeyData<const int32_t> k = r.key();
  EXPECT_EQ(k[kHlaFlag], 1);
  EXPECT_EQ(k[kHlaPort], 8989);
  EXPECT_EQ(k[kZedpFlag], 1);
  EXPECT_EQ(k[kZedpPort], 7000);
  auto text = [&](SystemTextWord w) {
    char t[120];
    UNPACK_TEXT_WORDS(FStr(t, 120), r.ints(kTextArray) + (w - 1), 30);
    return std::string(FCStr(t, 120).trimmed());
  };
  EXPECT_EQ(text(kHlaHostText), "federation.host.example");
  EXPECT_EQ(text(kHlaFederationText), "VorkFederation");
  EXPECT_EQ(text(kHlaFederateText), "Barge federate");
  EXPECT_EQ(text(kZedpHostText), "localhost");
  EXPECT_TRUE(r.printed("     =====================================\n"
                        "     == HLA COMMUNICATION SPECIFICATION ==\n"
                        "     =====================================\n"));
  EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP IDENTIFIER"));
}

// A second group of a kind that may stand once is reported in the second scan; the first
// group's settings stand.
TEST(SystemReader, SecondLinkGroupsAreReportedInTheSecondScan) {
  const ReadRun r(system_group() + kBody +
                  "HLA COMM SPEC\nhost.a\n1\nfed\nname\nHLA COMM SPEC\nhost.b\n2\nfed\nname\n"
                  "ZEDP COMM SPEC\nlocalhost\n3\nZEDP COMM SPEC\notherhost\n4\nEND\n");
  EXPECT_EQ(r.ierr(), -2) << r.print();
  EXPECT_TRUE(r.printed(kSecondScan));
  EXPECT_TRUE(r.printed("\n *** ERROR, ATTEMPT TO READ HLA COMM. DATA TWICE\n"));
  EXPECT_TRUE(r.printed("\n *** ERROR, ATTEMPT TO READ ZEDP COMM. DATA TWICE\n"));
  EXPECT_FALSE(r.printed("ILLEGAL MAIN DATA GROUP IDENTIFIER"));
  EXPECT_EQ(r.key()[kHlaPort], 1);
  EXPECT_EQ(r.key()[kZedpPort], 3);
  EXPECT_TRUE(r.printed(trace(7450, -2)));
}

// A port card that does not decode costs one error; the names after it are not read and the
// flag word stays 0.
TEST(SystemReader, FaultyPortCard) {
  const ReadRun r(system_group() + kBody + "HLA COMM SPEC\nhost\nport\nfed\nname\nEND\n");
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_TRUE(r.printed(" *** ERROR IN FREAD *** ILLEGAL CHARACTER"));
}

// The file ending inside the link settings of the second scan: the scan count of four data
// cards lets the first scan end at the same place, which makes it fail first.
TEST(SystemReader, FileEndingInsideALinkGroup) {
  const ReadRun r(system_group() + kBody + "HLA COMM SPEC\nhost\n5\n");
  EXPECT_EQ(r.ierr(), -999) << r.print();
}

// The pass banners, identifier reports and boxes of a read at print level 4, as the reading
// driver's layout gives them.
TEST(SystemReader, BannersAtPrintLevelFour) {
  const ReadRun r(system_group() + kBody + "END\n", 4);
  ASSERT_EQ(r.ierr(), 0);
  EXPECT_EQ(r.print(), testing::read_file(testing::data_path("scan_banners.lis")));
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// A work space too small for the reading's own arrays ends the read at the failing step; the
// file is closed and its name kept in the file-name array, which exists by then.
TEST(SystemReader, WorkSpaceTooSmallForTheScratchArrays) {
  const ReadRun r(system_group() + kBody + "END\n", 1, 8000);
  EXPECT_EQ(r.ierr(), -1) << r.print();
  EXPECT_TRUE(r.printed(trace(300, -1))) << r.print();
  char name[60];
  UNPACK_TEXT_WORDS(FStr(name, 60), r.ints(kFileNameArray) + 30, 15);
  EXPECT_EQ(std::string(name, 12), "sys-DEMO.dat");
}

}  // namespace
}  // namespace vork
