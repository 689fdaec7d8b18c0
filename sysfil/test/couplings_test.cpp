// The coupling data group and its ten element kinds, read through the whole reading and element
// by element; the docking cone as a positioning element; the characteristic of a coupling in
// series with a pipe tensioner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/packing.h"
#include "frame/namespaces.h"
#include "sysfil/coupling_readers.h"
#include "sysfil/positioning_system.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;

// The cards of each element, without the "COUP DATA" head.
const std::string kFixed =
    "FIXE ELON COUP\nBARGE 1 2 3\nTENSPT\n2 3 1.5 2 0.01 1\nHawser name\n0 0 0\n2 1000 10\n"
    "1 5 100000\n";
const std::string kWire =
    "SIMP WIRE COUP\nBARGE 0 0 5\n@NONE\n2 /\nGUIDEA 1\nGUIDEB 0\n1.0E6 50 0.001 20 1 0 0 0\n"
    "0 0 0\n";
const std::string kBranch = "MULT WIRE COUP\nBP1 TUG 1 0 0\n2E5 30 0 5 0 1\nBranch export\n1 10 2000\n";
const std::string kExternal =
    "EXTE COUP FUNC\nlibcoupling.so\n4\nBARGE 0 0 -1\nTUG 0 0 1\n12 1 0\n0.1 2E8 1.0 25 0 3\n"
    "0.5 0.87 1.2 0.1\n0 0 0\n";
const std::string kFender =
    "FEND COUP\n2 1 0.2 0.3 1000 1.0 1 0.01 0\nBARGE 10 0 -2\nTUG 0 0 0 0 0 1\n0 0 0\n"
    "-0.1 100 5\n";
const std::string kBumper =
    "BUMP ELEM COUP\n2 1 0.05 1.2 0\nBARGE 0 0 0 0 0 5\nTUG 1 0 0 1 0 5\n0 50 1\n0.5 0 2\n";
const std::string kLift =
    "LIFT LINE COUP\nBARGE 0 0 10\nPLAIN\n20 1 0 0 1\nLift connection end 2\n"
    "0.05 2E11 0.8 40 0 1\n0.15 0.87 1.2 0.05\n2 0 0\n";
const std::string kCone =
    "DOCK CONE COUP\nBARGE 0 0 -5\nTUG 0 0 0\n2 1.0 1 0 0\n2\n2.0 0.3\n0 0 -1\n1 0\n2 1\n"
    "1.0 0 0\n2.0 500 10\n0.5 0 0\n1.0 800 20\n0 0 0\n";
const std::string kRatchet =
    "RATC COUP\nBARGE 1 1 0\nTUG 2 2 0\ntension 100 5000 0 10 1 0.01\n1 3 9000\n";
const std::string kMoment = "MOME COUP\nBARGE 0 0 2\nTUG\n10 2.0 5 1 6 1\n";

std::string coupling(const std::string& name, const std::string& element) {
  return "COUP DATA\n" + name + "\nCoupling " + name + " line 1\nline 2\n" + element;
}

// A barge with a user-library compensator (library 1), a tug, and one coupling of every kind.
std::string ten_couplings() {
  return system_group() +
         body_group("BARGE", "1",
                    testing::kLocation +
                        "BODY COMP\nCOUP POIN\nPoint\nwith library\nHCDPT FIXE 0 0 0\n"
                        "MOTI COMP\nHC_D\nlibheave.so\n3\n") +
         body_group("TUG", "1", testing::kLocation) + coupling("FIXED", kFixed) +
         coupling("WIRE", kWire) + coupling("BRANCH", kBranch) + coupling("EXTLIB", kExternal) +
         coupling("FENDER", kFender) + coupling("BUMPER", kBumper) + coupling("LIFT", kLift) +
         coupling("CONE", kCone) + coupling("RATCHET", kRatchet) + coupling("MOMENT", kMoment) +
         "END\n";
}

struct Value {
  int32_t v;  // value number, from 1
  double x;
};
void expect_values(const double* data, const std::vector<Value>& values, const char* what) {
  for (const Value& e : values)
    EXPECT_NEAR(data[e.v - 1], e.x, 1e-6 * (1.0 + std::fabs(e.x))) << what << " value " << e.v;
}
// Record words (from 1) and their values.
struct Word {
  int32_t w;
  int32_t x;
};
void expect_words(const int32_t* record, const std::vector<Word>& words, const char* what) {
  for (const Word& e : words) EXPECT_EQ(record[e.w - 1], e.x) << what << " word " << e.w;
}
std::string packed(const int32_t* words, int32_t n) {
  std::string s(static_cast<size_t>(4 * n), ' ');
  UNPACK_TEXT_WORDS(FStr(s), words, n);
  return s;
}
int32_t hla_index(const std::string& name) {
  std::string n = name;
  n.resize(120, ' ');
  return NS_FIND_ID(FCStr(n), 19);
}

// The system is read in full; the coupling checks after reading then refuse its first coupling,
// whose end 2 names a point that no body defines, before they change any record: the only error
// of the run.
void expect_read_but_not_checked(const ReadRun& run) {
  EXPECT_EQ(run.ierr(), -1);
  EXPECT_TRUE(run.printed(" *** ERROR, Illegal coupling point <TENSPT" + std::string(26, ' ') +
                          ">\n\n defined in coupling <FIXED   >\n"))
      << run.print();
  EXPECT_EQ(run.count("*** ERROR,"), 1) << run.print();
}

TEST(Couplings, TenKindsStoreTheirRecordsAndData) {
  const ReadRun run(ten_couplings(), 2);
  expect_read_but_not_checked(run);
  const auto key = run.key();
  EXPECT_EQ(key[kNcpl], 10);
  EXPECT_EQ(key[kMaxcpl], 20);  // room for both ends of every coupling in a body's list
  EXPECT_EQ(key[kNikcpl], 40);
  const int32_t lengths[10] = {40, 24, 17, 29, 60, 34, 29, 34, 25, 20};
  int32_t total = 0;
  for (int32_t l : lengths) total += l;
  EXPECT_EQ(key[kNircpl], total);
  EXPECT_EQ(key[kRestoringWireCount], 1);
  EXPECT_EQ(key[kUserLibraryCount], 2);  // the compensator, then the external coupling
  const int32_t* kcpl = run.ints(kKcpl);
  const double* rcpl = reinterpret_cast<const double*>(run.words()) + (run.ipdms()[kRcpl - 1] - 1);
  int32_t start = 1;
  const double* data[10];
  const int32_t* rec[10];
  for (int k = 0; k < 10; ++k) {
    rec[k] = kcpl + 40 * k;
    EXPECT_EQ(rec[k][5], start) << "IRSTRT of coupling " << k + 1;
    data[k] = rcpl + (start - 1);
    start += lengths[k];
  }
  // Fixed elongation: NPT 2, so five extended values per column, extrapolated along the only
  // interval (slope 500 of force, 5 of damping, damping never below 0).
  expect_words(rec[0], {{5, 1}, {11, int32_t(0x20202020)}, {17, 2}, {18, 1}, {19, 1}, {20, 2},
                        {21, 3}, {22, 1}, {23, 0}, {24, 1}, {25, 0}, {28, 0}, {29, 0}, {30, -1}},
               "fixed elongation");
  EXPECT_EQ(packed(rec[0] + 6, 2), "BARGE   ");
  expect_values(data[0], {{1, 5}, {2, 1e5}, {3, 1.5}, {4, 1}, {5, 2}, {6, 3}, {14, 0.01f},
                          {15, 0}, {16, 2}, {17, 0}, {18, 1000}, {19, 0}, {20, 10},
                          {21, -2}, {22, -1}, {23, 0}, {24, 2}, {25, 3},
                          {26, -1000}, {27, -500}, {28, 0}, {29, 1000}, {30, 1500},
                          {31, 0}, {32, 0}, {33, 0}, {34, 10}, {35, 15}},
                "fixed elongation");
  // Simple wire: end 2 not connected, two guides (states 2 and -1).
  expect_words(rec[1], {{5, 2}, {17, 0}, {18, 0}, {19, 1}, {22, 0}, {23, 1}, {24, 0}, {25, 0},
                        {26, 0}, {27, 2}, {28, 0}, {29, 0}, {30, 0}, {31, 2}},
               "simple wire");
  expect_values(data[1], {{3, 0}, {4, 0}, {5, 5}, {13, 1e6}, {14, 20}, {15, 50}, {16, 0.001f},
                          {17, -1}, {18, 0}, {19, 0}, {20, 0}, {21, 2}, {22, 2}, {23, 3},
                          {24, -1}},
                "simple wire");
  expect_words(rec[2], {{5, 3}, {17, 0}, {18, 1}, {19, 1}, {20, 0}, {23, 0}, {24, 1}, {30, 0}},
               "branch");
  EXPECT_EQ(packed(rec[2] + 6, 2), "BP1     ");
  EXPECT_EQ(packed(rec[2] + 10, 2), "TUG     ");
  expect_values(data[2], {{1, 10}, {2, 2000}, {3, 1}, {4, 0}, {5, 0}, {10, 2e5}, {11, 5},
                          {12, 30}, {13, 0}, {14, -1}, {15, 0}, {17, 0}},
                "branch");
  expect_words(rec[3], {{5, 4}, {20, 12}, {21, 1}, {24, 0}, {25, 2}, {26, 0}, {29, 0}, {30, 0}},
               "external");
  expect_values(data[3], {{5, -1}, {8, 1}, {17, 0.1f}, {18, 2e8}, {19, 1}, {20, 25}, {21, 0},
                          {22, 3}, {23, 0.5f}, {24, 0.87f}, {25, 1.2f}, {26, 0.1f}},
                "external");
  const float* starts = run.reals(kLibraryStartArray);
  const int32_t* istarts = reinterpret_cast<const int32_t*>(starts);
  EXPECT_EQ(istarts[0], 1);
  EXPECT_EQ(istarts[1], 4);
  EXPECT_EQ(istarts[2], 8);
  // Fender: the short plane card is row 1; the falling table is stored rising; plane axes from
  // the normal (0, 0, 1): X (1, 0, 0), Y (0, 1, 0), unbounded.
  expect_words(rec[4], {{5, 5}, {17, 2}, {20, 1}, {21, 1}, {22, 0}, {24, 0}, {25, -2}},
               "fender");
  expect_values(data[4], {{3, 1}, {4, 10}, {5, 0}, {6, -2}, {22, 0.01f}, {23, -0.1f}, {24, 0},
                          {25, 100}, {26, 0}, {27, 5}, {28, 0}, {29, 0.2f}, {30, 0.3f},
                          {31, 1000}, {32, 0}, {33, 0}, {34, 1}, {53, 1}, {54, 0}, {55, 0},
                          {56, 0}, {57, 1}, {58, 0}, {59, 1e8}, {60, 1e8}},
                "fender");
  expect_words(rec[5], {{5, 6}, {17, 2}, {20, 1}, {24, 0}}, "bumper");
  expect_values(data[5], {{3, 1.2f}, {6, 0}, {9, 5}, {10, 1}, {13, 1}, {15, 5}, {28, 0.05f},
                          {29, 0}, {30, 0.5f}, {31, 50}, {32, 0}, {33, 1}, {34, 2}},
                "bumper");
  // Lift line: end 2 at the point PLAIN (the fourth name of namespace 21), its HLA connection
  // control name in namespace 19, activation mode (inactive until activated).
  expect_words(rec[6], {{5, 7}, {18, 2}, {19, 0}, {20, 20}, {21, 1}, {22, 0}, {24, 0}, {25, 0},
                        {26, 1}, {27, 2}, {28, 2}, {29, 0}, {30, -4},
                        {32, hla_index("Lift connection end 2")}},
               "lift line");
  EXPECT_GT(rec[6][31], 0);
  expect_values(data[6], {{5, 10}, {17, 0.05f}, {18, 2e11}, {19, 0.8f}, {20, 40}, {21, 0},
                          {22, 1}, {23, 0.15f}, {24, 0.87f}, {25, 1.2f}, {26, 0.05f}},
                "lift line");
  // Docking cone: radii 1.0 and 0.5 at Z 0 and 1, the cone narrows with the slope -0.5.
  expect_words(rec[7], {{5, 8}, {17, 2}, {18, 0}, {19, 1}, {20, 1}, {22, 2}, {23, 0}, {24, 0},
                        {25, 0}, {26, 0}, {27, 0}, {28, 0}},
               "docking cone");
  expect_values(data[7], {{3, 1}, {6, -5}, {14, 0}, {15, 1}, {16, 2}, {17, 0.5f}, {18, 1},
                          {19, 0}, {20, 1}, {21, 0}, {22, 500}, {23, 0}, {24, 800}, {25, 0},
                          {26, 10}, {27, 0}, {28, 20}, {29, 0.3f}, {30, 2}, {31, 0}, {32, 0},
                          {33, -1}, {34, -0.5f}},
                "docking cone");
  // Ratchet: the kind read in capitals; it acts from the start (TSTART 0).
  expect_words(rec[8], {{5, 9}, {15, 0}, {16, 0}, {17, 1}, {18, 1}, {19, 1}, {20, 1}}, "ratchet");
  expect_values(data[8], {{1, 3}, {2, 9000}, {3, 1}, {4, 1}, {6, 2}, {7, 2}, {13, 100},
                          {14, 5000}, {15, 10}, {16, 1}, {17, 0}, {18, 0}, {21, 0.01f}},
                "ratchet");
  // Moment coupling: the axis normalised, the stiffness per degree stored per radian.
  expect_words(rec[9], {{5, 10}, {17, 0}}, "moment");
  EXPECT_EQ(packed(rec[9] + 10, 2), "TUG     ");
  expect_values(data[9], {{1, 0}, {2, 0}, {3, 1}, {4, 10}, {6, 5}, {7, 1}, {8, 6}, {9, 1},
                          {10, 0}, {13, 0}},
                "moment");
  EXPECT_NEAR(data[9][4], 114.59155, 1e-4);

  // Texts: the description lines, the library line and the HLA names in their blocks.
  const int32_t* text = run.ints(kTextArray) - 1;
  EXPECT_EQ(packed(text + key.coupling_text_start(1), 4), "Coupling FIXED l");
  EXPECT_EQ(packed(text + key.coupling_text_start(1) + 15, 2), "line 2  ");
  EXPECT_EQ(packed(text + key.coupling_text_start(10 + 4), 4), "libcoupling.so  ");
  EXPECT_EQ(packed(text + key.coupling_text_start(20 + 1), 3), "Hawser name ");
  EXPECT_EQ(packed(text + key.coupling_text_start(20 + 3), 4), "Branch export   ");
  // Namespace 10 holds the coupling identifiers in coupling order.
  EXPECT_EQ(NS_FIND_ID(FCStr("CONE    "), 10), 8);
  // The echo: the group heading and every element's title.
  EXPECT_EQ(run.count("== COUPLING DATA SPECIFICATION =="), 10u);
  EXPECT_TRUE(run.printed("== DOCKING CONE COUPLING CHARACTERISTICS =="));
  EXPECT_TRUE(run.printed("GUIDE POINTS"));
}

// Faulty coupling groups: the message, the error count, and a reading that never stores past the
// counted records.
struct FaultCase {
  const char* what;
  std::string couplings;  // after the two bodies
  std::string message;
  int32_t ierr;
};

TEST(Couplings, FaultyGroups) {
  const std::string cut_fixed = kFixed.substr(0, kFixed.find("2 1000"));
  const FaultCase cases[] = {
      {"no element", coupling("EMPTY", ""),
       " *** ERROR, NO COUPLING ELEMENT GIVEN FOR COUPLING : EMPTY", -1},
      {"two elements", coupling("TWICE", kMoment + kRatchet),
       " *** ERROR, THIS COUPLING HAS BEEN READ BEFORE", -1},
      {"same identifier twice", coupling("SAME", kMoment) + coupling("SAME", kRatchet),
       " *** ERROR ***  MULTIPLE USE OF COUPLING NAME : SAME", -999},
      {"point at two ends", coupling("ONE", kFixed) + coupling("TWO", kFixed),
       " *** ERROR ***  Multiple use of name: TENSPT", -999},
      {"cut by the end of the file", coupling("CUT", cut_fixed), "END OF FILE", -999},
      // A misspelt element: its identifier refused by name, and the coupling has no element.
      {"unknown element", coupling("ODD", "ODDS COUP\n1 2 3\n"),
       " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : ODDS COUP      \n"
       "     THE NEAREST KNOWN IDENTIFIER IS : FEND COUP\n",
       -2},
      {"unknown element, no element", coupling("ODD", "ODDS COUP\n1 2 3\n"),
       " *** ERROR, NO COUPLING ELEMENT GIVEN FOR COUPLING : ODD", -2},
      {"docking cone method", coupling("OLD", "FIXE ELON COUP\nA 0 0 0\nB 0 0 0\n2 4\n3\n"),
       " *** ERROR, FIXED ELONGATION COUPLING with\n     IMETH = 4 (Docking cone) has been "
       "specified.\n\n     It must now be given as:\n      DOCKing CONE COUPling",
       -1},
      {"distances not increasing",
       coupling("FLAT", "FIXE ELON COUP\nA 0 0 0\nB 0 0 0\n3 3\n0 0 0\n0.5 1 0\n0.5 2 0\n0\n"),
       " *** ERROR, Distances must be INCREASING", -1},
      {"moment axis of length 0", coupling("AXIS", "MOME COUP\nBARGE 0 0 0\nTUG\n0 1 0 0 0 0\n"),
       " *** ERROR, Axis of rotation must have a length above 0", -1},
      {"negative moment stiffness and damping",
       coupling("NEG", "MOME COUP\nBARGE 0 0 1\nTUG\n0 -1 -1 0 0 0\n"),
       " *** ERROR, CPOS can NOT be negative", -2},
      {"cone widening",
       coupling("WIDE", "DOCK CONE COUP\nA 0 0 0\nB 0 0 0\n2\n2\n1 0\n0 0 1\n1 0\n2 1\n"
                        "0.5 0 0\n1 5 0\n1.0 0 0\n2 5 0\n0\n"),
       " *** ERROR, Slope (dR/dZ) must be NEGATIVE", -1},
      {"cone without stations",
       coupling("NONE", "DOCK CONE COUP\nA 0 0 0\nB 0 0 0\n2\n0\n1 0\n0 0 1\n0\n"),
       " *** ERROR, Number of axial points must be POSITIVE", -1},
      {"fender roller reaching out",
       coupling("ROLL", "FEND COUP\n2 2 0 0 1 1 1 0 0\nA 0 0 0\nB 0 0 0 0 0 1 1 0 0\n0 0 0\n"
                        "0.5 0 0\n"),
       " *** ERROR, FENDER ROLLER has been specified", -1},
      {"wire flags of the old layout", coupling("OLDW", "SIMP WIRE COUP\nA 0 0 0\nB 0 0 0\n"
                                                        "1 2 0 0 0.5\n0\n"),
       " *** ERROR, NRUN is now part of BODY COMPONENTS data", -1},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadRun run(system_group() + body_group("BARGE", "1", testing::kLocation) +
                      body_group("TUG", "1", testing::kLocation) + c.couplings + "END\n");
    EXPECT_TRUE(run.printed(c.message)) << run.print();
    if (c.ierr == -999) {
      EXPECT_EQ(run.ierr(), -999);
    } else {
      EXPECT_EQ(run.ierr(), c.ierr) << run.print();
      EXPECT_FALSE(run.printed("CHCKCP")) << "the reading stops before the coupling checks";
    }
  }
}

// ---- Element by element --------------------------------------------------------------------

using Reader = void (*)(const CouplingElement&);

struct ElementRun {
  int32_t ierr = 0, record_length = 0, data_length = 0, flag = 0, irest = 0, libraries = 0;
  std::vector<int32_t> record = std::vector<int32_t>(40, 0);
  std::vector<double> data = std::vector<double>(400, -7.0);
  std::vector<int32_t> text = std::vector<int32_t>(60, 0);
  std::vector<int32_t> starts = std::vector<int32_t>(4, 1);
  std::string rest;
  std::string print;
};

ElementRun run_element(Reader reader, const std::string& cards, int32_t pass) {
  CardFile file(cards + "COUP DATA\n");
  int32_t status = 0;
  NS_INIT(29, status);
  NS_CREATE(19, 1, 30, 1, status);
  NS_CREATE(21, 1, 8, 0, status);
  ElementRun r;
  const CouplingElement e{r.record.data(), pass == 2 ? r.data.data() : nullptr,
                          400,             r.record_length,
                          r.data_length,   r.text.data(),
                          r.text.data() + 30, r.flag,
                          r.irest,         r.libraries,
                          r.starts.data(), 4,
                          pass,            1,
                          testing::kPrintUnit, r.ierr};
  reader(e);
  r.rest = CardFile::current_card(9);
  r.print = file.print();
  NS_FREE_ALL();
  return r;
}

// Both scans end every element on the card after it and report the same lengths, so that the
// second stores exactly into the room the first counted.
TEST(CouplingElements, BothScansEndOnTheSameCard) {
  const struct {
    Reader reader;
    const std::string& cards;
    int32_t record_length, data_length;
  } cases[] = {{RECOP1, kFixed, 40, 40},    {RECOP2, kWire, 40, 24},   {RECOP3, kBranch, 40, 17},
               {RECOP4, kExternal, 40, 29}, {RECOP5, kFender, 40, 60}, {RECOP6, kBumper, 40, 34},
               {READ_LIFT_LINE_COUPLING, kLift, 40, 29},             {REDCCP, kCone, 40, 34},
               {RECOP9, kRatchet, 20, 25},  {RECO10, kMoment, 16, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards.substr(0, 14));
    for (int32_t pass : {1, 2}) {
      const ElementRun r = run_element(c.reader, c.cards, pass);
      EXPECT_EQ(r.ierr, 0) << r.print;
      EXPECT_EQ(r.flag, 1) << "scan " << pass;
      EXPECT_EQ(r.record_length, c.record_length);
      EXPECT_EQ(r.data_length, c.data_length);
      EXPECT_EQ(r.rest, "COUP DATA") << "scan " << pass;
      if (pass == 2) {
        EXPECT_EQ(r.data[c.data_length], -7.0) << "a value past the block";
      }
    }
  }
}

// The second scan refuses an element whose values would pass the room the first scan counted.
TEST(CouplingElements, NoValuePastTheCountedRoom) {
  CardFile file(kFixed + "COUP DATA\n");
  int32_t status = 0;
  NS_INIT(29, status);
  NS_CREATE(19, 1, 30, 1, status);
  NS_CREATE(21, 1, 8, 0, status);
  ElementRun r;
  const CouplingElement e{r.record.data(), r.data.data(), 39, r.record_length, r.data_length,
                          r.text.data(), r.text.data() + 30, r.flag, r.irest, r.libraries,
                          r.starts.data(), 4, 2, 1, testing::kPrintUnit, r.ierr};
  RECOP1(e);
  EXPECT_EQ(r.ierr, -1);
  EXPECT_EQ(r.flag, -1);
  for (double v : r.data) ASSERT_EQ(v, -7.0);
  EXPECT_EQ(CardFile::current_card(9), "COUP DATA");
  NS_FREE_ALL();
}

// ---- The docking cone as a positioning element ---------------------------------------------

const std::string kConePosition =
    "DOCK CONE POSI\n2 1.0 2 0.001 0\n3\n2.5 0.4\n1 2 3 10 20 30\n\n1 0\n2 1\n3 2\n"
    "2.0 0 0\n3.0 100 1\n1.5 0 0\n3.0 200 2\n1.0 0 0\n3.0 300 3\n2 0 50000\n";

TEST(DockingConePositioning, ReadInThePositioningSystem) {
  const ReadRun run(system_group() +
                    body_group("BUOY", "1",
                               testing::kLocation + "POSI SYST DATA\nCone\nto the seabed\n" +
                                   kConePosition) +
                    "END\n");
  EXPECT_TRUE(run.printed("== DOCKING CONE - FORCE ELONGATION CHAR. =="));
  EXPECT_FALSE(run.printed("NOT YET READ")) << run.print();
  const auto key = run.key();
  const int32_t p = 2, a = 3;
  EXPECT_EQ(key[kNikelm], 30);
  EXPECT_EQ(key[kNirelm], 3 * p * a + 2 * a + 19);
  EXPECT_EQ(run.body(1)[kPositioningElements], 1);
  const int32_t* k = run.ints(kKelm);
  const int32_t expect_k[9] = {1, 2, 0, 2, 3, 4, 2, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(k[i], expect_k[i]) << "word " << i + 1;
  const float* v = run.reals(kRelm) - 1;
  const int32_t after = 16 + a + 3 * a * p;
  // An empty direction card points down from the end point; radii 2.0, 1.5, 1.0 at Z 0, 1, 2
  // give the slopes -0.5 and -0.5.
  const std::vector<std::pair<int32_t, float>> values = {
      {1, 0},     {2, 50000}, {3, 1},     {4, 0},     {7, 0.4f}, {9, 1},     {11, 3},
      {12, 10},   {14, 30},   {15, 0.001f}, {16, 2},  {17, 3},   {18, 1.5f}, {22, 0},
      {23, 1},    {24, 2},    {25, 0},    {26, 100},  {36, 3},
      {after + 1, 2.5f},      {after + 2, 0},         {after + 3, 0},        {after + 4, -1},
      {after + 5, -0.5f},     {after + 6, -0.5f}};
  for (const auto& [w, x] : values) EXPECT_NEAR(v[w], x, 1e-6f) << "value " << w;
}

TEST(DockingConePositioning, FaultsCountAndGoOnWithTheValueShown) {
  const struct {
    const char* what;
    std::string head;
    std::string message;
    int32_t stored_intpom;
    float stored_vemifi;
  } cases[] = {
      {"interpolation 7", "2 1.0 7 0.001 0", "     *** ERROR, INTPOM must be 1,2,3 or 4", 1, 0.001f},
      {"dry-friction limit 2", "2 1.0 1 2.0 0", "     *** ERROR,  VEMIFI must be in range [0. , 1.]",
       1, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardFile file("DOCK CONE POSI\n" + c.head + "\n1\n1 0\n0 0 0 0 0 0\n0 0 1\n1 0\n1 0 0\n2 10 0\n0\nBODY MASS DATA\n");
    std::vector<int32_t> kelm(30, 0);
    std::vector<float> relm(40, -7.0f);
    std::vector<int32_t> slot(30, 0);
    int32_t int_size = 0, real_size = 0, status = 0, ierr = 0;
    REDCPO(kelm.data(), relm.data(), 40, int_size, real_size, status, slot.data(), 2, 1,
           testing::kPrintUnit, ierr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(kelm[6], c.stored_intpom);
    EXPECT_FLOAT_EQ(relm[14], c.stored_vemifi);
    EXPECT_EQ(real_size, 3 * 2 + 2 + 19);
    EXPECT_EQ(CardFile::current_card(14), "BODY MASS DATA");
    EXPECT_NE(file.print().find(c.message), std::string::npos);
  }
}

// ---- Coupling in series with a pipe tensioner ----------------------------------------------

struct TensionerTable {
  std::vector<double> d, f, c, x;
  int32_t ierr = 0;
  explicit TensionerTable(int32_t n) : d(n + 3, -1), f(n + 3, -1), c(n + 3, -1), x(n + 3, -1) {}
};
TensionerTable tensioner(const std::vector<double>& d, const std::vector<double>& f,
                         const std::vector<double>& c, float& f0, float& k0, float stroke) {
  const int32_t n = static_cast<int32_t>(d.size());
  TensionerTable t(n);
  PTCHA1(n, d.data(), f.data(), c.data(), f0, k0, stroke, n + 3, t.d.data(), t.f.data(),
         t.c.data(), t.x.data(), 0, testing::kPrintUnit, t.ierr);
  return t;
}

TEST(PipeTensioner, SixPointTableOfTheWorkedExample) {
  CardFile file("");
  float f0 = 500, k0 = 100;
  const TensionerTable t = tensioner({0, 0.5, 1}, {0, 500, 1000}, {0, 0, 0}, f0, k0, 2);
  EXPECT_EQ(t.ierr, 0);
  const double expect[6][3] = {{0, 0, 0},       {0.4, 400, 0}, {1.5, 500, 1},
                               {2.6, 600, 2}, {3, 1000, 2},  {4, 2000, 2}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(t.d[i], expect[i][0], 1e-5) << "point " << i + 1;
    EXPECT_NEAR(t.f[i], expect[i][1], 1e-3) << "point " << i + 1;
    EXPECT_NEAR(t.x[i], expect[i][2], 1e-6) << "point " << i + 1;
    EXPECT_EQ(t.c[i], 0.0);
  }
}

TEST(PipeTensioner, LimitsStiffnessAndLevelledForces) {
  CardFile file("");
  // A stiffness below 1 is raised to 1 and written back; the gap is then 1.
  float f0 = 500, k0 = 0.5f;
  tensioner({0, 1}, {0, 1000}, {0, 0}, f0, k0, 2);
  EXPECT_EQ(k0, 1.0f);
  // A limit within the gap of a table force moves by the gap away from it: 400.5 -> 401.5.
  f0 = 401;
  k0 = 1;
  const TensionerTable moved = tensioner({0, 1, 2}, {0, 400, 1000}, {0, 0, 0}, f0, k0, 1);
  EXPECT_EQ(moved.ierr, 0);
  EXPECT_NEAR(moved.f[2], 401.5, 1e-4);
  // Every base force below the lower limit: the base points, both limits and the final point.
  f0 = 5000;
  k0 = 100;
  const TensionerTable above = tensioner({0, 1}, {0, 100}, {0, 1}, f0, k0, 2);
  EXPECT_EQ(above.ierr, 0);
  EXPECT_NEAR(above.f[2], 4900, 1e-3);
  EXPECT_NEAR(above.f[3], 5100, 1e-3);
  EXPECT_NEAR(above.d[4], above.d[3] + 1.0, 1e-9);
  EXPECT_EQ(above.x[4], 2.0);
  // Forces that level off have no elongation for a force: refused.
  f0 = 500;
  const TensionerTable flat = tensioner({0, 1, 2}, {0, 500, 500}, {0, 0, 0}, f0, k0, 2);
  EXPECT_EQ(flat.ierr, -1);
  for (double v : flat.d) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NE(file.print().find(" *** ERROR, FORCES OF A COUPLING WITH TENSIONER MUST INCREASE"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
