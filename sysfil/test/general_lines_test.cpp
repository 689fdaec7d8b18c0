// General lines: a group of two line systems with every node type, segment and nodal parts, two
// cross sections and two nodal components, read through both scans into arrays 73 to 75,
// namespaces 2 to 8 and the text array; the faults of the group from a table of files; both
// scans ending the group on the same card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/namespaces.h"
#include "sysfil/general_line_readers.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::kLocation;
using testing::ReadRun;
using testing::system_group;

const std::string kBodies = body_group("SHIP1", "1", kLocation) + body_group("SHIP2", "1", kLocation);

const std::string kNodes =
    "LINE NODE DEFI\n"
    "N1 BODY LOCAL 0 0 -10 SHIP1\n"
    "N2 FREE GLOBAL 0 0 -50\n"
    "N3 fixed global 100 0 -150\n"
    "N4 BODYFIX LOCALX 5 5 -5 SHIP2\n";
const std::string kTypes =
    "LINE TYPE DEFI\nTYPE1\nSEGMENT CS1 100.0 20\nNODAL BUOY1\nSEGMENT CS2 50 10\n"
    "LINE TYPE DEFI\nTYPE2\nsegment CS2 75.5 15\n";
const std::string kSections =
    "CROS SECT DEFI\nCS1 0.1 2.0E8 0.5 0.2 0.87 1.2 0.1\n"
    "CROS SECT DEFI\nCS2 0.2 1.0E8 2.0 0.5 0.8 1.0 0.2 5000\n";
const std::string kComponents =
    "NODA COMP DEFI\nBUOY1 2\n1 2 3\n4 5 6\nNODA COMP DEFI\nCLUMP 3\n7 8 9\n10 11 12\n13 14 15\n";
const std::string kExportName = "GenLines.First_System/exported-under-a-long-name";
// The first system gives its export name and analysis parameters (continued over two cards)
// before its topology and its bottom contact after it; the second its bottom contact first.
const std::string kSystems =
    "LINE SYST DEFI\nSYS1\nHLA EXPO\n" + kExportName +
    "\nADVA ANAL PARA\n1 3 10 50 &\n1 0 -1 0 0 -5\nLINE TOPO DATA\nL1 TYPE1 N1 N3\nL2 TYPE2 N2 N3\n"
    "BOTT CONT DATA\n0 0 -150 0 0 1 1000 -150 0.5 2.0 0\n"
    "LINE SYST DEFI\nSYS2\nBOTT CONT DATA\n5\nLINE TOPO DATA\nL3 TYPE1 N4 N2\n";

std::string general_lines(const std::string& body) { return "GENE LINE DATA\n" + body; }
std::string file_of(const std::string& group) {
  return system_group() + kBodies + group + "END\n";
}
const std::string kFullGroup = general_lines(kNodes + kTypes + kSections + kComponents + kSystems);

// The fixture's lines are shorter than the chords between their ends, so the static solution
// of the set-up after reading does not converge: the read ends with that failure, after
// everything was stored.
constexpr const char* kSetUpFailure =
    "FEM routine failed to converge for line system number   1";

// Views of the general-line sub-arrays of a read.
struct GeneralLineView {
  const ReadRun& run;
  const int32_t* ints(GeneralLineSlot e) const {
    return run.ints(kGeneralLineIntArray) + run.ints(kGeneralLinePointerArray)[e - 1] - 1;
  }
  const float* reals(GeneralLineSlot e) const {
    const int32_t* table = run.ints(kGeneralLinePointerArray) + run.key()[kNglptr];
    return run.reals(kGeneralLineRealArray) + table[e - kGeneralLineIntSlots - 1] - 1;
  }
  std::vector<int32_t> ints(GeneralLineSlot e, int n) const {
    return std::vector<int32_t>(ints(e), ints(e) + n);
  }
  std::vector<float> reals(GeneralLineSlot e, int n) const {
    return std::vector<float>(reals(e), reals(e) + n);
  }
};

std::string name_in(int32_t ns, int32_t i) {
  char t[8];
  int32_t st = 0;
  NS_GET_ID(i, FStr(t, 8), ns, st);
  EXPECT_EQ(st, 0);
  return std::string(FCStr(t, 8).trimmed());
}
std::vector<std::string> names_of(int32_t ns) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= NS_COUNT(ns); ++i) out.push_back(name_in(ns, i));
  return out;
}

void expect_near(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-6 * std::max(1.0f, std::abs(want[i]))) << "value " << i + 1;
}

TEST(GeneralLines, TwoLineSystemsThroughBothScans) {
  const ReadRun run(file_of(kFullGroup), 2);
  ASSERT_EQ(run.ierr(), -1) << run.print();
  ASSERT_TRUE(run.printed(kSetUpFailure)) << run.print();
  const auto key = run.key();
  const std::vector<int32_t> counts(key.at(kNglsys), key.at(kNglsys) + 10);
  // S L N T P X C R, then the integer and real words: 4 + 26 S + 8 L + 3 N + 2 T + 3 P + 4 C
  // and 14 S + 3 N + 7 X + P + 3 R (two values of each nodal-component row in RGLCV1).
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 3, 4, 2, 4, 2, 2, 5, 116, 73}));
  EXPECT_EQ(run.elements(kGeneralLineIntArray), 116);
  EXPECT_EQ(run.elements(kGeneralLineRealArray), 73);
  const int32_t* table = run.ints(kGeneralLinePointerArray);
  EXPECT_EQ(std::vector<int32_t>(table, table + 15),
            (std::vector<int32_t>{1, 5, 55, 58, 64, 70, 76, 80, 82, 90, 94, 98, 106, 110, 114}));
  EXPECT_EQ(std::vector<int32_t>(table + 15, table + 23),
            (std::vector<int32_t>{1, 25, 37, 49, 51, 55, 65, 70}));

  // Namespaces 2 to 7: the identifiers in reading order. The references (namespace 8) are
  // resolved by the set-up after reading, which frees them.
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"SYS1", "SYS2"}));
  EXPECT_EQ(names_of(3), (std::vector<std::string>{"L1", "L2", "L3"}));
  EXPECT_EQ(names_of(4), (std::vector<std::string>{"N1", "N2", "N3", "N4"}));
  EXPECT_EQ(names_of(5), (std::vector<std::string>{"TYPE1", "TYPE2"}));
  EXPECT_EQ(names_of(6), (std::vector<std::string>{"CS1", "CS2"}));
  EXPECT_EQ(names_of(7), (std::vector<std::string>{"BUOY1", "CLUMP"}));
  EXPECT_EQ(NS_COUNT(8), 0);

  const GeneralLineView g{run};
  EXPECT_EQ(g.ints(kKglhed, 4), (std::vector<int32_t>{6, 3, 6, 2}));
  // SYS1: lines 1-2, exported, its analysis parameters after their rules; SYS2: line 3 with
  // the defaults.
  const LineSystemRecord<const int32_t> s1(g.ints(kKglsys), 1), s2(g.ints(kKglsys), 2);
  EXPECT_EQ(std::vector<int32_t>({s1[kLsFirstLine], s1[kLsLineCount], s1[kLsHlaExport]}),
            (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(std::vector<int32_t>(s1.at(kLsLrelv), s1.at(kLsLrelv) + 8),
            (std::vector<int32_t>{0, 2, 10, 10, 1, 2, 1, 100}));
  EXPECT_EQ(std::vector<int32_t>({s2[kLsFirstLine], s2[kLsLineCount], s2[kLsHlaExport]}),
            (std::vector<int32_t>{3, 1, 0}));
  EXPECT_EQ(std::vector<int32_t>(s2.at(kLsLrelv), s2.at(kLsLrelv) + 8),
            (std::vector<int32_t>{0, 1, 100, 5, 2, 2, 1, 100}));
  expect_near(g.reals(kRgltol, 4), {0.001f, 0.0001f, 0.001f, 0.0001f});
  // Lines: their types (TYPE1, TYPE2, TYPE1) and end nodes (N1-N3, N2-N3, N4-N2), resolved to
  // their indices, and their own index.
  EXPECT_EQ(g.ints(kKgltyp, 3), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_EQ(g.ints(kKglend, 6), (std::vector<int32_t>{1, 3, 2, 3, 4, 2}));
  EXPECT_EQ(g.ints(kKgllin, 3), (std::vector<int32_t>{1, 2, 3}));
  // A bottom contact given before the topology counts as much as one given after it. SYS2's
  // card gives XBOT only: items 2 to 8 keep SYS1's values, 9 to 11 take their defaults.
  EXPECT_EQ(g.ints(kKglbot, 2), (std::vector<int32_t>{1, 1}));
  expect_near(g.reals(kRglbot, 24), {0, 0, -150, 0, 0, 1, 1000, -150, 0, 0.5f, 0.5f, 100,
                                     5, 0, -150, 0, 0, 1, 1000, -150, 0, 1.0f, 0.01f, 100});
  // Nodes: BODY 1, FREE 0, FIXE -1 on four characters; LOCAL on five.
  EXPECT_EQ(g.ints(kKglnod, 8), (std::vector<int32_t>{1, 1, 0, 0, -1, 0, 1, 1}));
  // The nodes' bodies SHIP1, DUMMY, DUMMY, SHIP2: bodies 1 and 2, the free nodes none.
  EXPECT_EQ(g.ints(kKglnbd, 4), (std::vector<int32_t>{1, 0, 0, 2}));
  expect_near(g.reals(kRglnod, 12), {0, 0, -10, 0, 0, -50, 100, 0, -150, 5, 5, -5});
  // Types and parts: the NODAL part has no length or element count.
  EXPECT_EQ(g.ints(kKglltp, 4), (std::vector<int32_t>{1, 3, 4, 1}));
  const std::vector<int32_t> parts = g.ints(kKglprt, 8);
  EXPECT_EQ(std::vector<int32_t>({parts[0], parts[1], parts[2], parts[4], parts[5], parts[6],
                                  parts[7]}),
            (std::vector<int32_t>{1, 20, 0, 1, 10, 1, 15}));
  // The parts' sections and component: CS1, BUOY1, CS2, CS2.
  EXPECT_EQ(g.ints(kKglpid, 4), (std::vector<int32_t>{1, 1, 2, 2}));
  const std::vector<float> seg = g.reals(kRglseg, 4);
  EXPECT_EQ(std::vector<float>({seg[0], seg[2], seg[3]}), (std::vector<float>{100, 50, 75.5f}));
  // Cross sections: CS1 as worked out by hand (RHOW 1.025; EMFACT raised to 1 for the
  // diameter; EA = 2.0E8 x 0.5 x pi/4 x 0.01); CS2 with its own tension capacity.
  expect_near(g.reals(kRglcrs, 12), {0.2f, 0.026f, 0.0615f, 0.005125f, 0.1f, 1.0f,
                                     0.5f, 0.1f, 0.1025f, 0.0205f, 0.4f, 5000.0f});
  EXPECT_NEAR(g.reals(kRglea)[0], 785398.0f, 1.0f);
  EXPECT_NEAR(g.reals(kRglea)[1], 1.0e8f * 2.0f * 0.7853982f * 0.04f, 1.0f);
  // Nodal components: rows and offsets; RGLCV1 holds the first values of a component's rows,
  // then their second values; RGLCV2 their third values. The components lie apart.
  EXPECT_EQ(g.ints(kKglcmp, 4), (std::vector<int32_t>{2, 0, 3, 4}));
  EXPECT_EQ(g.ints(kKglcm2, 4), (std::vector<int32_t>{2, 0, 3, 2}));
  expect_near(g.reals(kRglcv1, 10), {1, 4, 2, 5, 7, 10, 13, 8, 11, 14});
  expect_near(g.reals(kRglcv2, 5), {3, 6, 9, 12, 15});

  // The export name of SYS1 in its text slot, after the other groups' slots.
  const int32_t w = general_line_text_start(key, 1);
  EXPECT_EQ(w, key[kNtxsys] + 2 * key[kNtxbdy] + 1);
  char name[120];
  UNPACK_TEXT_WORDS(FStr(name, 120), run.ints(kTextArray) + (w - 1), 30);
  EXPECT_EQ(FCStr(name, 120).trimmed(), kExportName);

  // The set-up's count of line ends on each body: L1 ends on SHIP1, L3 on SHIP2.
  EXPECT_EQ(run.body(1)[kGeneralLineEnds], 1);
  EXPECT_EQ(run.body(2)[kGeneralLineEnds], 1);
  EXPECT_EQ(run.body(1)[kGeneralLineBlock], 1);
  EXPECT_EQ(run.body(2)[kGeneralLineBlock], 2);
}

// The echo of the storing scan, line by line as the layouts give it.
TEST(GeneralLines, EchoOfTheStoringScan) {
  const ReadRun run(file_of(kFullGroup), 2);
  for (const char* text : {
           "     =====================================\n"
           "     =====================================\n"
           "     == GENERAL LINE DATA SPECIFICATION ==\n",
           "\n     +--------------------------------------------+\n"
           "     ! LINESYS  2  -   IDENTIFIER : SYS2        !\n"
           "     +--------------------------------------------+\n",
           "HLA Name GenLineData - CHGHLA:\nGenLines.First_System/exported-under-a-long-name\n\n",
           " LINE TOPOLOGY DATA\n ------------------\n\n      LINE      1        ID:   L1      \n"
           "        TYPE: TYPE1   \n        END1: N1       END2: N3      \n",
           "\n     LINE NODE:      4\n       ID:      N4      \n       TYPE:    BODYFIX \n"
           "       COORD. REFERENCE: LOCALX  \n",
           "       BODY            : SHIP2   \n",
           "                LINE PART TYPE:    NODAL   \n                LINE PART ID:      BUOY1   \n",
           "                SEGMENT LENGTH:     100.000\n                NO. OF SEGMENTS:         20\n",
           "\n      LINE TYPE ID: TYPE2   \n",
           "\n     CROSS SECTION ID:   CS1     \n",
           " ADVANCED ANALYSIS PARAMETERS\n -----------\n",
           " BOTTOM DATA\n -----------\n"}) {
    EXPECT_TRUE(run.printed(text)) << text << "\n----\n" << run.print();
  }
  EXPECT_TRUE(run.printed(testing::echo_line("MIN. INCREMENT STATIC ANALYSIS", "MININC_STA", " 10")));
  EXPECT_TRUE(run.printed(testing::echo_line("FLAG FOR RELATIVE VELOCITY", "LRELV", "  0")));
  EXPECT_TRUE(run.printed(testing::echo_line("MAX. NO. OF LUMPING INCREMENTATIONS", "MAXLUMP", "100")));
}

// The cross-section echo is written whatever the print switch; the rest of the echo only from 2.
TEST(GeneralLines, CrossSectionEchoAtPrintLevelOne) {
  const ReadRun run(file_of(kFullGroup), 1);
  EXPECT_TRUE(run.printed("\n     CROSS SECTION ID:   CS2     \n")) << run.print();
  EXPECT_TRUE(run.printed(testing::echo_line("TENSION CAPACITY", "TENCAP", " 5000.      (kN)"))) << run.print();
  EXPECT_FALSE(run.printed("LINE NODE:"));
  EXPECT_FALSE(run.printed("LINESYS"));
}

// Nodal components are optional: their namespace is created all the same (the set-up frees the
// node, type and section names once it has built the model).
TEST(GeneralLines, GroupWithoutNodalComponents) {
  const std::string types = "LINE TYPE DEFI\nTYPE1\nSEGMENT CS1 100 20\n"
                            "LINE TYPE DEFI\nTYPE2\nSEGMENT CS2 10 2\n";
  const ReadRun run(file_of(general_lines(kNodes + types + kSections + kSystems)));
  ASSERT_EQ(run.ierr(), -1) << run.print();
  EXPECT_TRUE(run.printed(kSetUpFailure)) << run.print();
  EXPECT_EQ(run.key()[kNglcmp], 0);
  EXPECT_EQ(run.key()[kNglrow], 0);
  EXPECT_EQ(NS_COUNT(7), 0);
}

// Faults of the group: each file holds the complete group above with one fault in it; the
// message is the reader's, the read fails and nothing is stored past a counted record.
struct FaultCase {
  const char* what;
  std::string group;  // inserted before the line systems
  std::vector<std::string> lines;  // printed, in this order
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

class GeneralLineFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GeneralLineFaults, AreReported) {
  const FaultCase& c = GetParam();
  const ReadRun run(file_of(general_lines(kNodes + kTypes + kSections + kComponents + c.group +
                                          kSystems)));
  EXPECT_LT(run.ierr(), 0);
  EXPECT_FALSE(run.printed(kSetUpFailure)) << run.print();
  std::size_t at = 0;
  for (const std::string& l : c.lines) {
    const std::size_t p = run.print().find(l, at);
    ASSERT_NE(p, std::string::npos) << c.what << ": " << l << "\n----\n" << run.print();
    at = p + l.size();
  }
  EXPECT_FALSE(run.printed("ILLEGAL MAIN DATA GROUP IDENTIFIER")) << run.print();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GeneralLineFaults,
    ::testing::Values(
        FaultCase{"misplaced", "HLA EXPO\nname\n",
                  {"\n\n *** ERROR ***  MISPLACED DATA GROUP: HLA EXPORT        \n"
                   "                WITHIN    DATA GROUP: GENERAL LINE DATA\n",
                   "ERROR RETURN FROM ROUTINE - REGLIN"}},
        FaultCase{"misplaced topology", "LINE TOPO DATA\nL9 TYPE1 N1 N2\n",
                  {" *** ERROR ***  MISPLACED DATA GROUP: LINE TOPOLOGY DATA\n"}},
        FaultCase{"no identifier",
                  "LINE SYST DEFI\nLINE TOPO DATA\n",
                  {" *** ERROR ***  EXPECTED DATA GROUP IDENTIFIER NOT FOUND\n"}},
        FaultCase{"no topology", "LINE SYST DEFI\nSYS9\nHLA EXPO\nname\n",
                  {" *** ERROR ***  MISSING DATA GROUP: LINE TOPOLOGY DATA\n"
                   "                FOR LINE SYSTEM   : SYS9\n"}},
        FaultCase{"system twice", "LINE SYST DEFI\nSYS1\nLINE TOPO DATA\nL9 TYPE1 N1 N2\n",
                  {" *** ERROR ***  LINE-SYSTEM-ID NOT UNIQUE\n"
                   "                MULTIPLE SPECIFICATION: SYS1\n"}},
        FaultCase{"export twice",
                  "LINE SYST DEFI\nSYS9\nHLA EXPO\na\nHLA EXPO\nb\nLINE TOPO DATA\nL9 TYPE1 N1 N2\n",
                  {" *** ERROR ***  MULTIPLE DATA GROUP IDENTIFIER: HLA EXPORT        \n"
                   "                DEFINED FOR LINE SYSTEM       : SYS9\n"}},
        FaultCase{"topology twice",
                  "LINE SYST DEFI\nSYS9\nLINE TOPO DATA\nL8 TYPE1 N1 N2\nLINE TOPO DATA\n"
                  "L9 TYPE1 N1 N2\n",
                  {" *** ERROR ***  MULTIPLE DATA GROUP IDENTIFIER: LINE TOPOLOGY DATA\n"}},
        FaultCase{"parameters missing",
                  "LINE SYST DEFI\nSYS9\nADVA ANAL PARA\nLINE TOPO DATA\nL9 TYPE1 N1 N2\n",
                  {" *** ERROR ***  MISSING ADVANCED ANALYSIS  PARAMETERS  FOR LINE SYSTEM: "
                   "SYS9\n"}},
        FaultCase{"bottom missing",
                  "LINE SYST DEFI\nSYS9\nLINE TOPO DATA\nL9 TYPE1 N1 N2\nBOTT CONT DATA\n"
                  "LINE NODE DEFI\nN9 FREE GLOBAL 0 0 0\n",
                  {" *** ERROR ***  MISSING BOTTOM DATA FOR LINE SYSTEM: SYS9\n"}},
        FaultCase{"line twice",
                  "LINE SYST DEFI\nSYS9\nLINE TOPO DATA\nL8 TYPE1 N1 N2\nL8 TYPE1 N1 N2\n",
                  {" *** ERROR ***  LINE-SYSTEM-ID NOT UNIQUE\n"
                   "                MULTIPLE SPECIFICATION: SYS9\n"}},
        FaultCase{"tension node", "LINE NODE DEFI\nN9 tension global 0 0 0\n",
                  {" *** ERROR ***  COORDINATE REFERENCE\n"
                   "                NOT IMPLEMENTED: TENSION\n"}},
        FaultCase{"reference", "LINE NODE DEFI\nN9 FREE upward 0 0 0\n",
                  {" *** ERROR ***  ILLEGAL COORDINATE REFERENCE:\n" + std::string(45, ' ') +
                   "UPWARD\n"}},
        FaultCase{"node twice", "LINE NODE DEFI\nN2 FREE GLOBAL 0 0 0\n",
                  {" *** ERROR ***  LINE-NODE-ID NOT UNIQUE\n"
                   "                MULTIPLE SPECIFICATION: N2\n"}},
        FaultCase{"type id", "LINE TYPE DEFI\nCROS SECT DEFI\nCS9 1 1 1 1 1 1 1\n",
                  {" *** ERROR ***  Expected line type id not found\n"}},
        FaultCase{"type twice", "LINE TYPE DEFI\nTYPE2\nSEGMENT CS1 1 1\n",
                  {" *** ERROR ***  LINE-TYPE-ID NOT UNIQUE\n"}},
        FaultCase{"length", "LINE TYPE DEFI\nTYPE9\nSEGMENT CS1 0 10\n",
                  {" *** ERROR ***  ZERO OR NEGATIVE SEGMENT LENGTH\n"}},
        FaultCase{"elements", "LINE TYPE DEFI\nTYPE9\nSEGMENT CS1 100\n",
                  {" *** ERROR ***  ZERO OR NEGATIVE NUMBER OF ELEMENTS\n"}},
        FaultCase{"part kind", "LINE TYPE DEFI\nTYPE9\nCHAIN CS1 100 10\n", {"ERROR RETURN FROM ROUTINE - REGLIN"}},
        FaultCase{"no part", "LINE TYPE DEFI\nTYPE9\nCROS SECT DEFI\nCS9 1 1 1 1 1 1 1\n",
                  {"ERROR RETURN FROM ROUTINE - REGLIN"}},
        FaultCase{"section data", "CROS SECT DEFI\nLINE NODE DEFI\nN9 FREE GLOBAL 0 0 0\n",
                  {" *** ERROR ***  MISSING CROSS SECTION DATA\n"}},
        FaultCase{"section twice", "CROS SECT DEFI\nCS2 1 1 1 1 1 1 1\n",
                  {" *** ERROR ***  CROSS-ID NOT UNIQUE\n"}},
        FaultCase{"component twice", "NODA COMP DEFI\nCLUMP 1\n1 2 3\n",
                  {" *** ERROR ***  COMP_ID NOT UNIQUE\n"}},
        FaultCase{"no rows", "NODA COMP DEFI\nWEIGHT 0\n", {"ERROR RETURN FROM ROUTINE - REGLIN"}},
        // A second card in one cross-section group is a card at group level: counted, no message.
        FaultCase{"two cross-section cards", "CROS SECT DEFI\nCS9 1 1 1 1 1 1 1\nCS8 1 1 1 1\n",
                  {"ERROR RETURN FROM ROUTINE - REASYS\n *** AT OR NEAR LABEL 7400, IERR =   -1"}},
        FaultCase{"bottom decode", "LINE SYST DEFI\nSYS9\nBOTT CONT DATA\n1 2 x\nLINE TOPO DATA\n"
                  "L9 TYPE1 N1 N2\n",
                  {"ILLEGAL CHARACTER"}}),
    [](const ::testing::TestParamInfo<FaultCase>& i) {
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A group without cross sections and with a line type without parts fails the end check of
// the counting scan, which lists the six counts.
TEST(GeneralLines, IncompleteGroupListsItsCounts) {
  const ReadRun run(file_of(general_lines(kNodes + "LINE TYPE DEFI\nTYPE1\n" + kSystems)));
  EXPECT_LT(run.ierr(), 0);
  EXPECT_TRUE(run.printed("\n\n *** ERROR ***  GENERAL LINE DATA\n"
                          "                INCOMPLETE SPECIFICATION!\n"
                          "                Total number of line systems . . . :      2\n"
                          "                Total number of lines  . . . . . . :      3\n"
                          "                Total number of line nodes . . . . :      4\n"
                          "                Total number of line types . . . . :      1\n"
                          "                Total number of line parts . . . . :      0\n"
                          "                Total number of line cross sections:      0\n"))
      << run.print();
  EXPECT_FALSE(run.printed("SECOND SCAN"));
}

TEST(GeneralLines, GroupCutByTheEndOfTheFile) {
  for (const std::string& cut : {std::string("LINE NODE DEFI\nN1 FREE GLOBAL 0 0 0\n"),
                                 std::string("LINE SYST DEFI\nSYS1\nLINE TOPO DATA\n"),
                                 std::string("LINE SYST DEFI\n"), std::string("CROS SECT DEFI\n"),
                                 std::string("NODA COMP DEFI\nB 3\n1 2 3\n")}) {
    const ReadRun run(system_group() + kBodies + general_lines(cut));
    EXPECT_EQ(run.ierr(), -999) << cut << run.print();
  }
}

TEST(GeneralLines, SecondGroupIsRefused) {
  const ReadRun run(file_of(kFullGroup + kFullGroup));
  EXPECT_EQ(run.ierr(), -1) << run.print();
  EXPECT_TRUE(run.printed(" *** ERROR, ATTEMPT TO READ GENERAL LINE DATA TWICE"));
  EXPECT_FALSE(run.printed("SECOND SCAN"));
}

// A reference that names nothing defined is reported by the set-up, which then refuses.
TEST(GeneralLines, UnknownReferencesAreReported) {
  const std::string systems = "LINE SYST DEFI\nSYS1\nLINE TOPO DATA\nL1 TYPE7 N1 N8\n";
  const std::string nodes = "LINE NODE DEFI\nN1 BODY LOCAL 0 0 0 SHIP7\n";
  const std::string types = "LINE TYPE DEFI\nTYPE1\nSEGMENT CS9 10 2\nNODAL WEIGHT\n";
  const ReadRun run(file_of(general_lines(nodes + types + kSections + systems)));
  EXPECT_LT(run.ierr(), 0);
  for (const char* m : {"Reference to unspecified line type id: TYPE7    detected",
                        "Reference to unspecified line node id: N8       detected",
                        "Reference to unspecified body id: SHIP7    detected",
                        "Reference to unspecified cross sect id: CS9      detected",
                        "Reference to unspecified nodal comp id: WEIGHT   detected"})
    EXPECT_TRUE(run.printed(m)) << m << "\n" << run.print();
}

// Both scans end the group on the main identifier after it, also when the storing scan stops
// at a fault.
TEST(GeneralLines, BothScansEndOnTheSameCard) {
  for (const std::string& extra :
       {std::string(), std::string("LINE NODE DEFI\nN2 FREE GLOBAL 0 0 0\nN7 FREE GLOBAL 1 1 1\n")}) {
    CardFile cards(kFullGroup + extra + "HYDR COUP DATA\nrest\n");
    int32_t status = 0;
    NS_INIT(29, status);
    std::vector<int32_t> ikey(250, 0), text(5000, 0x20202020);
    ikey[kNtxsys - 1] = 1250;
    ikey[kNtxarr - 1] = 5000;
    std::vector<int32_t> ints(1000, 0);
    std::vector<float> reals(1000, 0.0f);
    int32_t ierr = 0;
    auto call = [&](int32_t pass) {
      int32_t* i = ints.data();
      float* r = reals.data();
      REGLIN(pass, sysfil::kTopLevelTable.entries, 10, text.data(), 1.025f, ikey.data(), i, i + 10,
             i + 100, i + 110, i + 130, i + 140, r, i + 150, r + 100, i + 200, i + 250, r + 200,
             i + 300, i + 350, r + 300, r + 400, i + 400, r + 500, i + 450, r + 600, r + 700, 1,
             0, 1, 6, testing::kPrintUnit, ierr);
    };
    call(1);
    EXPECT_EQ(CardFile::current_card(14), "HYDR COUP DATA");
    const int32_t first_ierr = ierr;
    fio::rewind(42);
    FREAD_NEXT_CARD();
    ierr = 0;
    call(2);
    EXPECT_EQ(CardFile::current_card(14), "HYDR COUP DATA");
    EXPECT_EQ(first_ierr, 0);
    EXPECT_EQ(ierr, extra.empty() ? 0 : -1) << cards.print();
    NS_FREE_ALL();
  }
}

}  // namespace
}  // namespace vork
