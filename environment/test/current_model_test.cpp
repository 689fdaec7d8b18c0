// Set-up of the current model from a current condition (INICM, CURMOD_SETUP), its printed
// description, the message lines of the status codes and the level query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "environment/current.h"
#include "environment/test/current_test_support.h"

namespace vork {
namespace {

using current_test::ConditionSystem;
using current_test::kOut;
using current_test::model;
using current_test::printed;
using current_test::read_text;

// Expected text comes from a data file and is compared whole, so a changed blank or line end in
// the printed description fails the test.
std::string golden(const std::string& name) {
  return testing::read_file(testing::data_path(name));
}

// A current input file (and the series file it may name) set up through INICM.
struct PrintCase {
  // Name of the expected text under the data path; it also labels the case in a failure trace.
  const char* golden;
  // The content of the input file itself, not a path: the test writes it to model.cur before the
  // set-up.
  const char* file;
};

// The order matters: PrintLevelsCutTheDetails takes the series case by its index, 2, so new cases
// belong at the end.
const PrintCase kPrints[] = {
    {"current_print_uniform.txt", "STAT UNIF CURR\n1.5 0.5\nEND\n"},
    {"current_print_harmonic.txt",
     "FLUC CURR SPEC\n1\n2 1\n-5\n10 20\n0.5 0.25\n90 180\n0.1 0.2\n0 45\nEND\n"},
    {"current_print_series.txt", "FLUC CURR SPEC\n2\n2 2\nser.dat\nEND\n"},
    {"current_print_ekman.txt", "EKMA VEER CURR\n1 30 0.01 0.8 60\n2\nEND\n"},
    {"current_print_spatial.txt",
     "STAT SPAT VARY\n4\n0 0 0 1 0 0\n0 0 -20 0.5 0 0\n100 -5.5 0 0 1 0.05\n"
     "100 -5.5 -40 0 0.5 0\nEND\n"},
};

TEST(CurrentPrint, EveryModelAsInicmPrintsIt) {
  for (const PrintCase& c : kPrints) {
    SCOPED_TRACE(c.golden);
    // A fresh runtime for each case, because the printed text accumulates and is compared as a
    // whole.
    testing::ScopedRuntime r;
    testing::TempDir dir;
    // Two levels, 0 and -10, then one row per instant and level: time, level number, u, v, w. It
    // is written for every case, though only the series case names it.
    testing::write_file("ser.dat", "0\n-10\n0 1 1 0 0\n0 2 0.5 -0.25 0.1\n10 1 2 0 0\n10 2 1 0 0\n");
    testing::write_file("model.cur", c.file);
    ConditionSystem sys;
    sys.file_condition(1, "model.cur");
    int32_t ierr = 0;
    sys.inicm(1, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(printed(r), golden(c.golden));
  }
}

TEST(CurrentPrint, ShearConditionOfTwoLevelsGivenBottomUp) {
  testing::ScopedRuntime r;
  ConditionSystem sys;
  // The three lists are levels, u and v. Read from the bottom up, the surface current here is (1,
  // 0) and the one at -10 is (0, 1).
  sys.level_condition(1, {-10.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f});
  int32_t ierr = 0;
  sys.inicm(1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(printed(r), golden("current_print_shear.txt"));
}

TEST(CurrentPrint, PrintLevelsCutTheDetails) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("ser.dat", "0\n-10\n0 1 1 0 0\n0 2 0.5 -0.25 0.1\n10 1 2 0 0\n10 2 1 0 0\n");
  ASSERT_EQ(read_text("s.cur", kPrints[2].file), 0);
  const std::string series = golden("current_print_series.txt");
  int32_t ierr = 0;
  // Level 2: without the rows of the first instant (the last three lines).
  std::string cut = series;
  // The search starts before the final line end, so it finds the end of the line before the last;
  // adding 1 keeps that line end. For "a\nb\n" (size 4) it searches back from 2, finds 1 and
  // erases from 2, which leaves "a\n".
  for (int i = 0; i < 3; ++i) cut.erase(cut.rfind('\n', cut.size() - 2) + 1);
  CURMOD_PRINT(kOut, 2, "5X", ierr);
  EXPECT_EQ(printed(r), cut);
  // Level 3: the title between its empty lines.
  const std::string before = printed(r);
  CURMOD_PRINT(kOut, 3, "5X", ierr);
  // Output accumulates, so the text already printed is skipped. Going back 5 from the 'ntsteps'
  // text also drops the blanks that indent its line, so the expected part ends with the empty line
  // after the title.
  EXPECT_EQ(printed(r).substr(before.size()), series.substr(0, series.find("'ntsteps") - 5));
  EXPECT_EQ(ierr, 0);
}

TEST(CurrentPrint, NoModelAndUnknownMethod) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  int32_t ierr = 0;
  CURMOD_PRINT(kOut, 1, "5X", ierr);
  EXPECT_EQ(ierr, kCurmodWrongCard);
  EXPECT_EQ(printed(r), "");
  // Accepted without data: the title only.
  ASSERT_EQ(read_text("f.cur", "FLUC CURR SPEC\n3\nEND\n"), 0);
  // Cleared so that the zero expected below cannot be confused with the failure code left by the
  // call above.
  ierr = 0;
  CURMOD_PRINT(kOut, 1, "5X", ierr);
  EXPECT_EQ(ierr, 0);
  const std::string title = printed(r);
  // Five blanks of indent, then a title field of 50 characters: 33 of text and 17 of padding.
  EXPECT_EQ(title, "\n     FLUCTUATING CURRENT SPECIFICATION" + std::string(17, ' ') + "\n\n");
  // Set directly in the module to reach the branch for an unknown method. The title is printed
  // before the method is refused, hence the title twice in the accumulated output.
  model().igenmet = 7;
  CURMOD_PRINT(kOut, 1, "5X", ierr);
  EXPECT_EQ(ierr, kCurmodBadGeneration);
  EXPECT_EQ(printed(r), title + title);
}

TEST(CurrentSetup, LevelTablesAreStoredTopDown) {
  testing::ScopedRuntime r;
  ConditionSystem sys;
  sys.level_condition(1, {-20.0f, -5.0f, 0.0f}, {0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f});
  // First and last level are equal, so this table is not bottom up as a whole; it must stay in the
  // given order even though its middle level is higher.
  sys.level_condition(2, {-5.0f, 0.0f, -5.0f}, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
  int32_t ierr = 0;
  sys.inicm(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(model().imodel, kShearCurrent);
  EXPECT_EQ(model().pos[2], (std::vector<float>{0.0f, -5.0f, -20.0f}));
  // The velocities must be reversed together with their levels: 0.1 was given at -20 and so ends
  // up last.
  EXPECT_EQ(model().vel[0], (std::vector<float>{0.3f, 0.2f, 0.1f}));
  EXPECT_EQ(model().vel[1], (std::vector<float>{-0.3f, -0.2f, -0.1f}));
  EXPECT_EQ(model().vel[2], (std::vector<float>{0.0f, 0.0f, 0.0f}));
  sys.inicm(2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(model().pos[2], (std::vector<float>{-5.0f, 0.0f, -5.0f}));
  EXPECT_EQ(model().vel[0], (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST(CurrentSetup, ConditionWithoutLevelsReportsAtItsLabel) {
  testing::ScopedRuntime r;
  ConditionSystem sys;
  sys.level_condition(1, {}, {}, {});
  int32_t ierr = 0;
  sys.inicm(1, ierr);
  EXPECT_EQ(ierr, kCurmodTooFewPoints);
  const std::string l1 = "ERROR. Too few spatial points specified";
  const std::string l2 = "Please check parameter 'npoints'";
  EXPECT_EQ(printed(r), "\n     " + l1 + std::string(80 - l1.size(), ' ') + "\n     " + l2 +
                            std::string(80 - l2.size(), ' ') +
                            "\n\n *** ERROR RETURN FROM ROUTINE - INICM \n"
                            " *** AT OR NEAR LABEL 1200, IERR =  -13   ***\n\n");
  // A refused condition must leave no model behind that a later query could use.
  EXPECT_EQ(model().imodel, kNoCurrent);
}

TEST(CurrentSetup, VerticalsOfASpatiallyVaryingCurrent) {
  testing::ScopedRuntime r;
  // Two verticals of two points each: (0, 0) and (100, 0); speed 1 along x, then along y.
  const int32_t idx[] = {1, 3, 5};
  const float dir[] = {0.0f, 0.0f, 1.5707964f, 1.5707964f};
  const float spw[] = {1.0f, 0.5f, 1.0f, 0.5f, /* w */ 0.0f, 0.0f, 0.25f, 0.0f};
  const float zp[] = {0.0f, -20.0f, 0.0f, -40.0f};
  const float xy[] = {0.0f, 0.0f, 100.0f, 0.0f};
  int32_t ierr = 0;
  CURMOD_SETUP(2, 4, nullptr, 2, idx, dir, spw, zp, xy, ierr);
  ASSERT_EQ(ierr, 0);
  const CurrentModel& m = model();
  EXPECT_EQ(m.imodel, kSpatialCurrent);
  EXPECT_EQ(m.ipolmet, kProfileInterpolation);
  EXPECT_EQ(m.npoints, 4);
  // Each vertical's single x is repeated for all its points, so every row of the table is
  // complete.
  EXPECT_EQ(m.pos[0], (std::vector<float>{0.0f, 0.0f, 100.0f, 100.0f}));
  EXPECT_EQ(m.pos[2], (std::vector<float>{0.0f, -20.0f, 0.0f, -40.0f}));
  EXPECT_EQ(m.vel[2], (std::vector<float>{0.0f, 0.0f, 0.25f, 0.0f}));
  EXPECT_NEAR(m.vel[1][3], 0.5f, 1e-7);
  int32_t st = 0;
  // The point lies a quarter of the way from the first vertical to the second, so the weights are
  // 0.75 and 0.25. At the surface this gives u = 0.75 * 1, v = 0.25 * 1 and w = 0.25 * 0.25 =
  // 0.0625.
  const std::vector<float> v = current_test::get(25, 10, 0, 0, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(v[0], 0.75, 1e-6);
  EXPECT_NEAR(v[1], 0.25, 1e-6);
  EXPECT_NEAR(v[2], 0.0625, 1e-7);

  // More points than the rows of the tables, no vertical, an unknown mode: refused, no model.
  const int32_t too_many[] = {1, 3, 6};
  CURMOD_SETUP(2, 4, nullptr, 2, too_many, dir, spw, zp, xy, ierr);
  EXPECT_EQ(ierr, kCurmodBadData);
  EXPECT_EQ(model().imodel, kNoCurrent);
  ierr = 0;
  CURMOD_SETUP(2, 4, nullptr, 0, idx, dir, spw, zp, xy, ierr);
  EXPECT_EQ(ierr, kCurmodTooFewPoints);
  ierr = 0;
  CURMOD_SETUP(3, 4, nullptr, 2, idx, dir, spw, zp, xy, ierr);
  EXPECT_EQ(ierr, kCurmodBadSetupMode);
}

TEST(CurrentMessages, EveryCodeHasItsTwoLines) {
  testing::ScopedRuntime r;
  const struct {
    int32_t code;
    const char* line1;
    const char* line2;
  } rows[] = {
      {0, "No error in Curmod", ""},
      {10, "WARNING. Wrong number or type of input data.", "Please check input."},
      {-1, "ERROR. Wrong data card.", "Please check existence and spelling"},
      {-3, "ERROR. Wrong current generation method specified.", "Please check parameter igenmet"},
      {-5, "ERROR. Wrong 3D interpolation method specified.", "Please check parameter ipolmet"},
      {-10, "ERROR. Wrong number or type of input data.", "Please check number and type of input"},
      {-13, "ERROR. Too few spatial points specified", "Please check parameter 'npoints'"},
      {-15, "ERROR. Too few periods specified", "Please check parameter 'nper'"},
      {-17, "ERROR. Too few time-steps specified", "Please check parameter 'ntsteps'"},
      {-19, "ERROR. Wrong Ekman mode specified.", "Please check parameter iekman: allowed is 2"},
      {-51, "ERROR. Error occured while interpolating data.", ""},
      {-89, "ERROR. Wrong number or type of input data.",
       "Please check input. Specify END at end of input."},
      {-99, "ERROR. Error opening file.", "Please check existence of specified file"},
      // Codes without a text of their own are named, not mistaken for the previous code.
      {-7, "ERROR. Status code -7 of Curmod.", "No message text for this code."},
      {3, "WARNING. Status code 3 of Curmod.", "No message text for this code."},
  };
  for (const auto& row : rows) {
    // The texts are blank-padded to exactly 80 characters, so the comparison passes the length and
    // does not look for a terminating zero.
    char l1[80], l2[80];
    CURMOD_ERRTXT(l1, l2, row.code);
    EXPECT_EQ(std::string(l1, 80), std::string(row.line1) + std::string(80 - std::strlen(row.line1), ' '))
        << row.code;
    EXPECT_EQ(std::string(l2, 80), std::string(row.line2) + std::string(80 - std::strlen(row.line2), ' '))
        << row.code;
  }
}

TEST(CurrentLevels, TableLevelsWithinTheCallersCapacity) {
  testing::ScopedRuntime r;
  ConditionSystem sys;
  sys.level_condition(1, {0.0f, -8.0f, -30.0f}, {1, 1, 1}, {0, 0, 0});
  sys.level_condition(2, {-4.0f}, {1}, {0});
  int32_t ierr = 0;
  sys.inicm(1, ierr);
  float z[4] = {9, 9, 9, 9};
  CURMOD_LEVELS(3, z, 4, ierr);
  EXPECT_EQ(ierr, 0);
  // The fourth element keeps its 9: only as many values as there are levels are written, even when
  // the array has room for more.
  EXPECT_EQ(std::vector<float>(z, z + 4), (std::vector<float>{0.0f, -8.0f, -30.0f, 9.0f}));
  CURMOD_LEVELS(3, z, 2, ierr);  // would write past the caller's array
  EXPECT_EQ(ierr, kCurmodWrongCard);
  ierr = 0;
  CURMOD_LEVELS(2, z, 4, ierr);  // not the table's count
  EXPECT_EQ(ierr, kCurmodWrongCard);
  // One level: two levels from the surface down, whatever the table's own level.
  ierr = 0;
  sys.inicm(2, ierr);
  float z1[2] = {9, 9};
  CURMOD_LEVELS(1, z1, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(z1[0], 0.0f);
  EXPECT_EQ(z1[1], -10.0f);
  // The count is 1 but two levels are written, so a capacity of 1 is refused.
  CURMOD_LEVELS(1, z1, 1, ierr);
  EXPECT_EQ(ierr, kCurmodWrongCard);
}

TEST(CurrentModule, TermEmptiesEveryFieldAndANewModelStartsFromZero) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("ts.dat", "0\n0 1 1 0 0\n1 1 2 0 0\n");
  ASSERT_EQ(read_text("f.cur", "FLUC CURR SPEC\n2\n2 1\nts.dat\nEND\n"), 0);
  // Halfway between the instants 0 and 1, where u is 1 and 2. The query also puts the module to
  // use, so the zeros checked after CURMOD_TERM mean something.
  std::vector<float> v = current_test::get(0, 0, 0, 0.5f);
  EXPECT_NEAR(v[0], 1.5f, 1e-6);
  // A nonzero value set by hand, so that a field missed by CURMOD_TERM would show.
  model().ipolmet = 2;
  CURMOD_TERM();
  const CurrentModel& m = model();
  const CurrentModel fresh;
  EXPECT_EQ(m.imodel, fresh.imodel);
  EXPECT_EQ(m.npoints, 0);
  EXPECT_EQ(m.ntsteps, 0);
  EXPECT_EQ(m.igenmet, 0);
  EXPECT_EQ(m.ipolmet, 0);
  EXPECT_EQ(m.itime, 0);
  EXPECT_EQ(std::vector<float>(m.curvel, m.curvel + 3), (std::vector<float>{0, 0, 0}));
  EXPECT_TRUE(m.series.empty() && m.stime.empty() && m.pos[2].empty() && m.series_uv.empty());
  // A model without data of its own gives no current, not the last one computed.
  ASSERT_EQ(read_text("u.cur", "STAT UNIF CURR\n1 2\nEND\n"), 0);
  // Computes the current (1, 2) first; the model read next has no data, and its query must give
  // zeros instead of this result.
  current_test::get(0, 0, 0, 0);
  ASSERT_EQ(read_text("f.cur", "FLUC CURR SPEC\n3\nEND\n"), 0);
  int32_t st = 0;
  EXPECT_EQ(current_test::get(5, 5, -5, 5, &st), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(st, 0);
}

}  // namespace
}  // namespace vork
