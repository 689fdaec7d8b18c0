// External forces of a body: the four kinds through the whole reading (records, library table,
// input strings in namespace 9), both scans ending on the same card, and the faults of a group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "sysfil/body_forces.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::CardFile;
using testing::ReadRun;
using testing::system_group;

const std::string kLibraryForce =
    "EXTE FORC\nExt one\nLine two\n1 1 0\n2 1 5 1\nInteger one\n7\nInteger two\n8\nReal one\n2.5\n"
    "String input\n1 2 3\n10 20 30 40 50 60\nlibuser.so\n4\n";
const std::string kFileForce =
    "EXTE FORC\nFile\nforce\n2 0 0\n0 0 0 1\nfile string\n0 0 0\n0 0 0 0 0 0\nforces.dat\n";
const std::string kHlaOutput = "EXTE FORC\nHla\nout\n3 1 5\n0 0 0 0\n0 0 0\n0 0 0 0 0 0\nHlaForce\n";
const std::string kHlaInput =
    "EXTE FORC\nHla\nin\n4 0 0\n0 0 0 2\nSame\nSame\n0 0 0\n0 0 0 0 0 0\nHlaIn\n";

std::string string_of(int32_t index) {
  char text[120];
  int32_t st = 0;
  NS_GET_ID(index, FStr(text, 120), 9, st);
  EXPECT_EQ(st, 0);
  std::string s(text, 120);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(ExternalForces, FourKindsOfOneBody) {
  const ReadRun run(system_group() +
                    body_group("BARGE", "1",
                               "BODY LOCA DATA\n0 0 0\n" + kLibraryForce + kFileForce + kHlaOutput +
                                   kHlaInput) +
                    "END\n");
  ASSERT_EQ(run.ierr(), 0) << run.print();
  const auto key = run.key();
  EXPECT_EQ(key[kMaxxfo], 4);
  EXPECT_EQ(key[kExtForceGroupCount], 4);
  EXPECT_EQ(key[kNikxfo], (10 + 2 + 1) + (10 + 1) + 10 + (10 + 2));
  EXPECT_EQ(key[kNirxfo], (9 + 1) + 9 + 9 + 9);
  EXPECT_EQ(key[kNixsto], 5);
  EXPECT_EQ(key[kUserLibraryCount], 1);
  const auto b = run.body(1);
  EXPECT_EQ(b[kExtForceCount], 4);
  const int32_t s = key.ext_force_base();
  EXPECT_EQ(std::vector<int32_t>({b.word(s + 1), b.word(s + 2), b.word(s + 3), b.word(s + 4)}),
            (std::vector<int32_t>{1, 14, 25, 35}));
  EXPECT_EQ(std::vector<int32_t>({b.word(s + 5), b.word(s + 6), b.word(s + 7), b.word(s + 8)}),
            (std::vector<int32_t>{1, 11, 20, 29}));
  EXPECT_EQ(b.word(s + 9), 1);
  EXPECT_EQ(b.word(s + 10), 6);
  EXPECT_EQ(run.status(1)[kExtForceStatus], 1);

  const int32_t* k = run.ints(kKxfo);
  EXPECT_EQ(std::vector<int32_t>(k, k + 12), (std::vector<int32_t>{1, 1, 0, 1, 0, 0, 2, 1, 5, 1,
                                                                     7, 8}));
  EXPECT_EQ(string_of(k[12]), "String input");
  // The file force keeps its string too, where the force routine looks it up.
  EXPECT_EQ(std::vector<int32_t>(k + 13, k + 23), (std::vector<int32_t>{2, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(string_of(k[23]), "file string");
  // An HLA force is in global coordinates and keeps its HLA flag as given.
  EXPECT_EQ(std::vector<int32_t>(k + 24, k + 27), (std::vector<int32_t>{3, 0, 5}));
  // Two strings of one text get two indices.
  EXPECT_NE(k[34 + 10], k[34 + 11]);
  EXPECT_EQ(string_of(k[34 + 10]), "Same");
  EXPECT_EQ(string_of(k[34 + 11]), "Same");

  const float* r = run.reals(kRxfo);
  EXPECT_EQ(std::vector<float>(r, r + 10),
            (std::vector<float>{1, 2, 3, 10, 20, 30, 40, 50, 60, 2.5f}));
  // The library table: entry 1 is 1, entry 2 is entry 1 plus the force's 4 points.
  const int32_t* libraries = run.ints(kLibraryStartArray);
  EXPECT_EQ(libraries[0], 1);
  EXPECT_EQ(libraries[1], 5);
}

struct GroupRun {
  int32_t status = 0, ierr = 0, nint = 0, nrea = 0, nsto = 0, nstr = 0, libraries = 0;
  std::vector<int32_t> kxfo = std::vector<int32_t>(30, -7);
  std::vector<float> rxfo = std::vector<float>(30, -7.0f);
  std::vector<int32_t> table = std::vector<int32_t>(4, 1);
  std::vector<int32_t> text = std::vector<int32_t>(60, 0);
  std::string print;
  std::string rest;
};
GroupRun run_group(const std::string& cards, int32_t pass) {
  CardFile file(cards + "BODY MASS DATA\n");
  int32_t st = 0;
  NS_INIT(30, st);
  NS_CREATE(9, 1, 30, 0, st);
  GroupRun g;
  REXFO(g.kxfo.data(), g.rxfo.data(), 30, 30, g.libraries, g.table.data(), 4, g.text.data(),
        g.status, g.text.data() + 30, g.nint, g.nrea, g.nsto, g.nstr, pass, 1,
        testing::kPrintUnit, g.ierr);
  g.rest = CardFile::current_card(14);
  g.print = file.print();
  return g;
}

// Both scans end on the card after the group, with the same counts and library count.
TEST(ExternalForces, BothScansEndOnTheSameCard) {
  for (const std::string& group : {kLibraryForce, kFileForce, kHlaOutput, kHlaInput}) {
    const GroupRun one = run_group(group, 1);
    const GroupRun two = run_group(group, 2);
    EXPECT_EQ(one.ierr, 0) << one.print;
    EXPECT_EQ(two.ierr, 0) << two.print;
    EXPECT_EQ(one.rest, "BODY MASS DATA") << group;
    EXPECT_EQ(two.rest, "BODY MASS DATA") << group;
    EXPECT_EQ(std::vector<int32_t>({one.nint, one.nrea, one.nsto, one.nstr, one.libraries}),
              std::vector<int32_t>({two.nint, two.nrea, two.nsto, two.nstr, two.libraries}));
  }
  // A library force without current points is refused by the storing scan; the counting scan
  // ends on the same card and declares no library.
  const std::string no_points = "EXTE FORC\nA\nB\n1 0 0\n0 0 0 0\n0 0 0\n0 0 0 0 0 0\nlib\n0\n";
  const GroupRun one = run_group(no_points, 1);
  const GroupRun two = run_group(no_points, 2);
  EXPECT_EQ(one.rest, "BODY MASS DATA");
  EXPECT_EQ(two.rest, "BODY MASS DATA");
  EXPECT_EQ(one.libraries, 0);
  EXPECT_EQ(two.ierr, -1);
}

TEST(ExternalForces, Faults) {
  const std::string head = "EXTE FORC\nOne\nTwo\n";
  const struct {
    const char* what;
    std::string cards;
    std::string message;
    std::string absent;
  } cases[] = {
      {"library force with HLA flag 5", head + "1 0 5\n0 0 0 0\n",
       "\n *** ERROR, EHLA IS NOT VALID\n", ""},
      {"no current points", head + "1 0 0\n0 0 0 0\n0 0 0\n0 0 0 0 0 0\nlib\n0\n",
       "\n NPCUR must be larger than 0\n", ""},
      {"negative number of reals", head + "2 0 0\n0 -1 0 0\n", "NUMBER OF REAL PARAMETERS.",
       "NUMBER OF STORAGE PARAMETERS."},
      {"kind 5", head + "5 0 0\n0 0 0 0\n", "IEXTF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GroupRun g = run_group(c.cards, 2);
    EXPECT_NE(g.print.find(c.message), std::string::npos) << g.print;
    if (!c.absent.empty()) {
      EXPECT_EQ(g.print.find(c.absent), std::string::npos);
    }
    EXPECT_EQ(g.ierr, -1);
    EXPECT_EQ(g.rest, "BODY MASS DATA");
  }
  // A card 3 that ends its list at once is a file force in global axes without HLA export.
  const GroupRun g = run_group(head + "/\n0 0 0 0\n0 0 0\n0 0 0 0 0 0\nforces.dat\n", 2);
  EXPECT_EQ(g.ierr, 0) << g.print;
  EXPECT_EQ(std::vector<int32_t>(g.kxfo.begin(), g.kxfo.begin() + 3),
            (std::vector<int32_t>{2, 0, 0}));
  // With the echo off the banner and the three list headings are still written.
  for (const char* title : {"== EXTERNAL FORCE ==", "INTEGER PARAMETERS", "REAL PARAMETERS",
                            "INPUT STRINGS"})
    EXPECT_NE(g.print.find(title), std::string::npos) << title;
}

}  // namespace
}  // namespace vork
