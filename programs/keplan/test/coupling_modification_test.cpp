// The coupling-system action: restoring wire lengths, the coupling list and the characteristic
// plot and table.
#include "programs/keplan/coupling_modification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/keplan/test/modification_fixture.h"

namespace vork {
namespace {

using testing::ModificationFixture;
using testing::occurrences;

constexpr int32_t kRestoring = 23;

std::vector<double> reals_with(int32_t n, int32_t word, double value) {
  std::vector<double> r(static_cast<std::size_t>(n), 0.0);
  r[word - 1] = value;
  return r;
}

// Two restoring simple wires, a restoring multiple-wire branch, and a fender and a docking cone
// whose word 23 is 1 for their own reasons (first evaluation, contact state).
void wires(ModificationFixture& f) {
  f.bodies({{"BARGE", 1}, {"TUG", 1}});
  f.couplings({{"W1", kSimpleWireCoupling, 1, 2, {kRestoring, 1}, reals_with(20, 15, 100.0)},
               {"W2", kSimpleWireCoupling, 1, 2, {kRestoring, 1}, reals_with(20, 15, 200.123456789)},
               {"MW", kMultipleWireCoupling, 1, 2, {kRestoring, 1}, reals_with(20, 12, 50.0)},
               {"FEND", kFenderCoupling, 1, 2, {kRestoring, 1, 17, 2}, reals_with(40, 15, 9.0)},
               {"CONE", kDockingConeCoupling, 1, 2, {kRestoring, 1}, reals_with(40, 15, 9.0)}});
}

double real_word(ModificationFixture& f, int32_t i, int32_t w) {
  return f.doubles(kRcpl)[f.coupling(i)[kCouplingDataStart - 1] - 1 + w - 1];
}

void modcpl(ModificationFixture& f, int32_t& ierr) {
  MODCPL(f.ints(kKeyArray), f.ws(), f.ipdms(), f.ints(kKcpl), f.doubles(kRcpl),
         CurvePlotDevices{}, f.dialogue, 6, TestPrintTable{}, ModificationFixture::lpu(), ierr);
}

// MODIFY_CPL changes only the named coupling, a simple wire at its real word 15 and a branch
// at its real word 12; a coupling that is not a restoring wire is refused with the message and
// status -2, whatever its word 23 holds.
TEST(CouplingModification, BatchChangesTheNamedRestoringWireOnly) {
  struct Case {
    int32_t coupling;
    float value;
    int32_t status;
    double w1, w2, mw;
  } cases[] = {{2, 180.0f, 0, 100.0, 180.0, 50.0},
               {3, 60.5f, 0, 100.0, 200.123456789, 60.5},
               {4, 1.0f, -2, 100.0, 200.123456789, 50.0},
               {5, 1.0f, -2, 100.0, 200.123456789, 50.0}};
  for (const Case& c : cases) {
    ModificationFixture f("", true);
    wires(f);
    BatchCommandBlock& b = batch_command_block();
    b.coupling = c.coupling, b.coupling_value = c.value;
    int32_t ierr = 0;
    modcpl(f, ierr);
    EXPECT_EQ(ierr, c.status) << c.coupling;
    EXPECT_EQ(real_word(f, 1, 15), c.w1) << c.coupling;
    EXPECT_EQ(real_word(f, 2, 15), c.w2) << c.coupling;
    EXPECT_EQ(real_word(f, 3, 12), c.mw) << c.coupling;
    EXPECT_EQ(real_word(f, 4, 15), 9.0);
    EXPECT_EQ(real_word(f, 5, 15), 9.0);
    const std::string p = f.print();
    EXPECT_EQ(p.find("\n\n *** ERROR ***  THIS IS NOT A RESTORING COUPLING\n") != std::string::npos,
              c.status == -2)
        << p;
    EXPECT_EQ(f.terminal(), "");
  }
}

// Interactively every restoring wire is asked once, in coupling order, with its present length;
// a length kept without a new value keeps its double-precision value. A system without
// restoring wires asks nothing.
TEST(CouplingModification, InteractiveAsksEveryRestoringWireInOrder) {
  {
    ModificationFixture f(" 1\n 150\n\n 55\n", false);
    wires(f);
    int32_t ierr = 0;
    modcpl(f, ierr);
    ASSERT_EQ(ierr, 0) << f.print();
    EXPECT_EQ(real_word(f, 1, 15), 150.0);
    EXPECT_EQ(real_word(f, 2, 15), 200.123456789);
    EXPECT_EQ(real_word(f, 3, 12), 55.0);
    const std::string t = f.terminal();
    EXPECT_EQ(occurrences(t, "Unstretched length of"), 3) << t;
    const std::size_t w1 = t.find("Unstretched length of W1"), w2 = t.find("length of W2"),
                      mw = t.find("length of MW");
    EXPECT_TRUE(w1 < w2 && w2 < mw) << t;
    EXPECT_NE(t.find("0.200123E+03"), std::string::npos) << t;
    EXPECT_EQ(t.find("length of FEND"), std::string::npos);
  }
  {
    ModificationFixture f(" 1\n", false);
    f.bodies({{"BARGE", 1}});
    f.couplings({{"W1", kSimpleWireCoupling, 1, 0, {}, reals_with(20, 15, 100.0)}});
    int32_t ierr = 0;
    modcpl(f, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(f.terminal().find("Unstretched"), std::string::npos);
  }
}

// Couplings of types 9 and 10 only: the list header and the not-found line.
TEST(CouplingPresentation, RatchetsAndMomentsOnlyAreNotListed) {
  ModificationFixture f(" 2\n", false);
  f.bodies({{"BARGE", 1}, {"TUG", 1}});
  f.couplings({{"RAT", kRatchetCoupling, 1, 2, {}, reals_with(20, 1, 0.0)},
               {"MOM", kMomentCoupling, 1, 2, {}, reals_with(20, 1, 0.0)}});
  int32_t ierr = 0;
  modcpl(f, ierr);
  EXPECT_EQ(ierr, 0);
  const std::string t = f.terminal();
  EXPECT_NE(t.find("\n                  Coupling Elements\n      ------------------------------"
                   "--------------------\n      No.     Type             Name     Body1    Body2"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\n      No Force-Elongation Coupling Elements Found !\n"), std::string::npos);
  EXPECT_EQ(t.find("RAT"), std::string::npos);
}

// A fixed-elongation coupling of 5 input points shows its working characteristic of 8 points,
// titled with the squeezed names (a full 8-character body name runs into "and"); the table is
// the golden one, the list shows every coupling of types 1 to 8 and the next question offers
// the following number.
TEST(CouplingPresentation, FixedElongationCharacteristicPlottedAndPrinted) {
  ModificationFixture f(std::string(" 2\n 1\n") + "1\n\n\n\n0\n" + " Y\n 0\n", false);
  f.bodies({{"LONGNAME", 1}, {"TUG", 1}});
  std::vector<double> r(60, 0.0);
  for (int32_t j = 1; j <= 8; ++j) {
    r[30 - 1 + j - 1] = 0.5 * j;     // distances from real word 3 * 5 + 15
    r[38 - 1 + j - 1] = 100.0 * j;   // forces, 8 further
    r[46 - 1 + j - 1] = 0.25 * j;    // dampings
  }
  f.couplings({{"FE1", kFixedElongationCoupling, 1, 2, {17, 5}, r},
               {"W1", kSimpleWireCoupling, 2, 1, {}, reals_with(20, 15, 100.0)}});
  int32_t ierr = 0;
  modcpl(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("cousys_fixed_elongation.lis")));
  const std::string t = f.terminal();
  EXPECT_NE(t.find("\n      1   Force-Elongation  FE1         LONGNAME TUG     \n"),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\n      2   Simple wire       W1          TUG      LONGNAME\n"),
            std::string::npos);
  EXPECT_EQ(occurrences(t, "Coupling Elements\n"), 2);
  EXPECT_NE(t.find(" Coupling Caracteristics written to file."), std::string::npos);
  EXPECT_NE(t.find("Specify Element No. (0:END)          (                2 )"),
            std::string::npos)
      << t;
}

// The plot arrays of the same coupling: both curves over the 8 distances.
TEST(CouplingPresentation, PlotArraysHoldTheWorkingCharacteristic) {
  std::vector<double> r(60, 0.0);
  for (int32_t j = 1; j <= 8; ++j) r[30 - 1 + j - 1] = j, r[38 - 1 + j - 1] = 10 * j,
                                   r[46 - 1 + j - 1] = -j;
  int32_t records[6] = {};
  float x[16], y[16];
  std::string l[2] = {std::string(50, ' '), std::string(50, ' ')};
  std::string c[2] = {std::string(50, ' '), std::string(50, ' ')};
  const FStr lv[2] = {FStr(l[0]), FStr(l[1])}, cv[2] = {FStr(c[0]), FStr(c[1])};
  std::string title(kCouplingTitleLength, ' ');
  FILL_COUPLING_PLOT(2, 8, 0, kFixedElongationCoupling, r.data(), "FE1     ", 1, "A       ", "B       ", records, x,
                     y, lv, cv, FStr(title), kCouplingTitleLength);
  EXPECT_EQ(records[0], 8);
  EXPECT_EQ(records[3], 8);
  for (int32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(x[j], j + 1.0f);
    EXPECT_EQ(x[8 + j], j + 1.0f);
    EXPECT_EQ(y[j], 10.0f * (j + 1));
    EXPECT_EQ(y[8 + j], -(j + 1.0f));
  }
  EXPECT_EQ(FCStr(title).trimmed(), "Char. for FE1 between A and B");
  EXPECT_EQ(FCStr(l[1]).trimmed(), "Hor. Dist. between Coupling Points");
  EXPECT_EQ(FCStr(c[1]).trimmed(), "Damping");
}

// The terminal copy pauses before row 14 and every 20 rows after it; the print copy never.
TEST(CouplingPresentation, TablePausesOnTheTerminalOnly) {
  for (const auto& [rows, pauses] : {std::pair{13, 0}, {14, 1}, {33, 1}, {34, 2}}) {
    ModificationFixture f(std::string(8, '\n'), false);
    std::vector<float> x(rows, 1.0f), y(2 * rows, 2.0f);
    int32_t ierr = 0;
    PRINT_COUPLING_TABLE(rows, x.data(), y.data(), "T", f.dialogue, 0, 6,
                         ModificationFixture::lpu(), ierr);
    EXPECT_EQ(ierr, 0);
    const std::string t = f.terminal();
    EXPECT_EQ(occurrences(t, "Press <return>"), pauses) << rows << t;
    EXPECT_EQ(occurrences(f.print(), "       1.000"), rows);
    EXPECT_EQ(occurrences(t, "       1.000"), rows);
  }
}

}  // namespace
}  // namespace vork
