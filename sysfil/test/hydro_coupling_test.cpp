// Hydrodynamic couplings: two couplings of three bodies with their added mass and retardation
// functions through both scans (arrays 17, 79, 83 and the key counts), and the faults of a group.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "frame/namespaces.h"
#include "sysfil/test/reading_fixture.h"

namespace vork {
namespace {

using testing::body_group;
using testing::kLocation;
using testing::ReadRun;
using testing::system_group;

// The bodies built here differ in name alone, so a fault reported for one of them comes from the
// couplings or the order of groups, not from its own data.
std::string body(const std::string& name) { return body_group(name, "1", kLocation); }
// Reading order sets the body numbers used in the expected records: B1 is 1, B2 is 2 and B3 is 3.
const std::string kBodies = body("B1") + body("B2") + body("B3");

// Six rows of the matrix whose element (i, j) is 10 i + j.
std::string matrix() {
  std::string m = "COUP ADDE MASS\n";
  for (int i = 1; i <= 6; ++i) {
    // The values tell a row from a column: element (1, 2) is 12 and (2, 1) is 21, so a transposed
    // store or print shows up.
    for (int j = 1; j <= 6; ++j) m += std::to_string(10 * i + j) + " ";
    m += "\n";
  }
  return m;
}
// Cards are taken by position: identifier, two description lines, body A, body B, then the
// sub-groups. The text of sub_groups is appended as it stands, so it must end its own last line
// with a newline.
std::string coupling(const std::string& id, const std::string& a, const std::string& b,
                     const std::string& sub_groups) {
  return "HYDR COUP DATA\n" + id + "\nDescription one\nDescription two\n" + a + "\n" + b + "\n" +
         sub_groups;
}
// Time delay 2.0, then one retardation function of four values for element (2, 4). This takes five
// words of the real array, the delay and the four values.
const std::string kRetardation = "COUP RETA FUNC\n2.0\nRETA ELEM DATA\n4 2 4\n1 2 3 4\n";

// The checks after reading refuse the first coupling, whose coupled retardation functions need
// retardation functions of both bodies, after everything was stored: both bodies are named.
constexpr const char* kCheckRefusal = "     Retardation functions are NOT used for body B1      \n";

TEST(HydroCouplings, TwoCouplingsOfThreeBodies) {
  // The bodies are named in falling order in HC32, so the record must keep the order of the cards
  // while the pair table must not depend on it.
  const ReadRun run(system_group() + kBodies + coupling("HC13", "B1", "B3", kRetardation + matrix()) +
                    coupling("HC32", "B3", "B2", matrix()) + "END\n", 2);
  ASSERT_EQ(run.ierr(), -1) << run.print();
  ASSERT_TRUE(run.printed(kCheckRefusal)) << run.print();
  EXPECT_TRUE(run.printed("     Retardation functions are NOT used for body B3      \n"));
  // Counted over the whole print: one error for each of the two bodies of HC13. HC32 has no
  // retardation functions and must add none.
  EXPECT_EQ(run.count("*** ERROR ***"), 2) << run.print();
  const auto key = run.key();
  // 36 words of added mass each, and the time delay and four values of the first.
  EXPECT_EQ(key[kNhcpl], 2);
  EXPECT_EQ(key[kNirhcp], 36 + 5 + 36);
  const int32_t* pairs = run.ints(kBodyPairArray);
  // A 3 x 3 table with the coupling's number at both (A, B) and (B, A), and 0 for uncoupled pairs
  // and the diagonal. HC13 gives 1 at (1, 3) and (3, 1), HC32 gives 2 at (3, 2) and (2, 3).
  EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 9), (std::vector<int32_t>{0, 0, 1, 0, 0, 2, 1, 2, 0}));
  const HydroCouplingRecord<const int32_t> r1(run.ints(kHydroCouplingArray), 1),
      r2(run.ints(kHydroCouplingArray), 2);
  EXPECT_EQ(std::vector<int32_t>({r1[kHcBodyA], r1[kHcBodyB], r1[kHcRealOffset]}),
            (std::vector<int32_t>{1, 3, 1}));
  // Real offsets count from 1: the first coupling fills words 1 to 41 (36 + 5), so the second
  // starts at 42.
  EXPECT_EQ(std::vector<int32_t>({r2[kHcBodyA], r2[kHcBodyB], r2[kHcRealOffset]}),
            (std::vector<int32_t>{3, 2, 42}));
  // Element (2, 4): NRET at record word 12 x 2 + 2 x 4 + 3, its first value at word 38.
  EXPECT_EQ(r1.word(35), 4);
  EXPECT_EQ(r1.word(36), 38);
  EXPECT_EQ(r1.word(13), 4);  // the largest NRET of the coupling, from the checks
  const float* reals = run.reals(kHydroCouplingReals);
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      // The matrix is stored column by column although the cards give it row by row.
      EXPECT_EQ(reals[6 * (j - 1) + i - 1], 10 * i + j) << i << "," << j;
      // The C++ index 41 is word 42, the real offset of the second coupling.
      EXPECT_EQ(reals[41 + 6 * (j - 1) + i - 1], 10 * i + j) << i << "," << j;
    }
  // Index 6 x 4 + 1 = 25. A matrix stored by rows would have element (5, 2), 52, here.
  EXPECT_EQ(reals[25], 25.0f);  // element (2, 5) at word 26
  EXPECT_EQ(std::vector<float>(reals + 36, reals + 41), (std::vector<float>{2, 1, 2, 3, 4}));
  char id[32];
  int32_t st = 0;
  // Index 2 in namespace 15 is the second coupling's identifier, so identifiers are numbered in
  // reading order like the records.
  NS_GET_ID(2, FStr(id, 32), 15, st);
  EXPECT_EQ(FCStr(id, 32).trimmed(), "HC32");
  EXPECT_TRUE(run.printed("\n \n \n     HYD. COUPLING IDENTIFIER  . . . . . - CHCPL  = HC13\n"));
  EXPECT_TRUE(run.printed("     COUPLED ADDED MASS MATRIX\n     -------------------------\n \n"
                          "     (tonne)     (tonne)     (tonne)     (tonne m)   (tonne m)   (tonne m)\n"));
  // The echo shows the first row as the cards gave it, 11 to 16, although these values lie six
  // words apart in the array.
  EXPECT_TRUE(run.printed("     ( )  0.1100E+02  0.1200E+02  0.1300E+02  0.1400E+02  0.1500E+02"
                          "  0.1600E+02\n"))
      << run.print();
}

// The summary's row of hydrodynamic couplings marks the coupled bodies, whichever end of the
// coupling they are, and no body of a system without such couplings.
TEST(HydroCouplings, SummaryMarksTheCoupledBodies) {
  // Returns the cells after the label without trailing blanks. A missing row gives "(no row)", so
  // it can't be mistaken for a row that is present but blank.
  const auto row = [](const ReadRun& run) {
    const std::string label = "\n     HYDRODYNAMIC COUPLING         ";
    const std::size_t at = run.print().find(label);
    if (at == std::string::npos) return std::string("(no row)");
    std::string cells = run.print().substr(at + label.size());
    cells.resize(cells.find('\n'));
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which yields the
    // empty string.
    return cells.substr(0, cells.find_last_not_of(' ') + 1);
  };
  const ReadRun coupled(system_group() + kBodies + coupling("HC32", "B3", "B2", matrix()) + "END\n", 0);
  ASSERT_EQ(coupled.ierr(), 0) << coupled.print();
  // Cells are eight characters wide with one blank before the second and third: B1 is blank, B2
  // and B3 say YES, and the last loses its trailing blanks in row().
  EXPECT_EQ(row(coupled), std::string(8, ' ') + " " + "  YES   " + " " + "  YES") << coupled.print();
  const ReadRun plain(system_group() + kBodies + "END\n", 0);
  ASSERT_EQ(plain.ierr(), 0) << plain.print();
  EXPECT_EQ(row(plain), "") << plain.print();
}

struct HydroFault {
  const char* what;
  std::string groups;  // after the system group
  int32_t ierr;
  // Pieces of the print that must each occur somewhere in it; their order is not checked.
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's description instead of a
// dump of the struct's bytes.
void PrintTo(const HydroFault& c, std::ostream* os) { *os << c.what; }

// The leading :: is needed because vork has a testing namespace of its own, which would hide
// GoogleTest's here.
class HydroCouplingFaults : public ::testing::TestWithParam<HydroFault> {};

TEST_P(HydroCouplingFaults, AreReported) {
  const HydroFault& c = GetParam();
  // END follows the groups of every case. In the case cut by the end of the file it is taken as
  // the second description line, so the file runs out before the body names.
  const ReadRun run(system_group() + c.groups + "END\n");
  EXPECT_EQ(run.ierr(), c.ierr) << c.what << "\n" << run.print();
  for (const std::string& l : c.lines) EXPECT_TRUE(run.printed(l)) << c.what << ": " << l << "\n" << run.print();
}

// The repeated pair is given in reverse order (B1, B3, then B3, B1) to show that a pair counts as
// read whichever body comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, HydroCouplingFaults,
    ::testing::Values(
        HydroFault{"pair read twice",
                   kBodies + coupling("HC13", "B1", "B3", matrix()) +
                       coupling("HC31", "B3", "B1", matrix()),
                   -1,
                   {"\n *** ERROR *** Hydrodyn. coupling between body B3 and B1\n"
                    "           have already been read\n"}},
        HydroFault{"body after the coupling",
                   body("B1") + body("B2") + coupling("HC13", "B1", "B3", matrix()) + body("B3"),
                   -1,
                   {"\n\n *** ERROR ***\n     Body data for body: B3\n"
                    "     must precede data for hydrodynamic coupling: HC13\n"}},
        HydroFault{"no matrix", kBodies + coupling("HC13", "B1", "B3", kRetardation), -1,
                   {"\n *** ERROR ***\n Coupled added mass MUST be specified\n"
                    "      Only ONE added mass matrix can be given\n in one hydrodynamic coupling\n"
                    "       0 matrices have been given.\n"}},
        HydroFault{"two matrices", kBodies + coupling("HC13", "B1", "B3", matrix() + matrix()), -1,
                   {"       2 matrices have been given.\n"}},
        HydroFault{"one body", kBodies + coupling("HC13", "B1", "B1", matrix()), -1,
                   {"\n *** ERROR *** Body A and B must be different\n\n"}},
        HydroFault{"unknown bodies", kBodies + coupling("HC13", "X1", "X2", matrix()), -1,
                   {" *** ERROR *** Hydrodyn. coupling between\n     body X1       and X2       illegal\n"}},
        HydroFault{"unknown body", kBodies + coupling("HC13", "B1", "X2", matrix()), -1,
                   {" *** ERROR *** Body X2\n     used in hydrodyn. coupling DOES NOT exist\n"}},
        HydroFault{"name used twice",
                   kBodies + coupling("HC", "B1", "B3", matrix()) + coupling("HC", "B2", "B3", matrix()),
                   -999, {" *** ERROR ***  MULTIPLE USE OF NAME : HC\n"}},
        HydroFault{"matrix row",
                   kBodies + coupling("HC13", "B1", "B3",
                                      "COUP ADDE MASS\n1 2 3 4 5 6\n1 2 x 4 5 6\n1\n2\n3\n4\n"),
                   -1, {"ILLEGAL CHARACTER", "ERROR RETURN FROM ROUTINE - REHCPL"}},
        HydroFault{"cut by the end of the file", kBodies + "HYDR COUP DATA\nHC13\nonly one line\n",
                   -999, {" *** ERROR ***  END OF FILE", "ERROR RETURN FROM ROUTINE - REHCPL"}}),
    [](const ::testing::TestParamInfo<HydroFault>& i) {
      // Test names may hold only letters, digits and underscores, so "pair read twice" becomes
      // "pair_read_twice". Descriptions must stay different after this replacement, as GoogleTest
      // refuses duplicate names.
      std::string n = i.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// An empty card between the sub-groups costs one error and reading goes on.
TEST(HydroCouplings, EmptyCardBetweenSubGroups) {
  const ReadRun run(system_group() + kBodies +
                    coupling("HC13", "B1", "B3", "   \n" + kRetardation + matrix()) + "END\n");
  EXPECT_EQ(run.ierr(), -1);
  EXPECT_TRUE(run.printed("\n Empty line\n\n")) << run.print();
  // The coupling has the retardation functions that the checks refuse in the first test; the
  // missing message shows that those checks are not reached after a reading error.
  EXPECT_FALSE(run.printed(kCheckRefusal));
}

}  // namespace
}  // namespace vork
