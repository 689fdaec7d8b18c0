// The current input file and its series file, read through CURMOD_READ and INICM.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "environment/current.h"
#include "environment/test/current_test_support.h"

namespace vork {
namespace {

using current_test::kUnit;
using current_test::model;
using current_test::read_text;

std::string pad80(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

TEST(CurrentFile, UniformFileOfThreeCards) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("uni.cur", "STATIONARY UNIFORM CURRENT\n1.5 0.5\nEND\n"), 0);
  const CurrentModel& m = model();
  EXPECT_EQ(m.imodel, kUniformCurrent);
  EXPECT_EQ(m.npoints, 1);
  EXPECT_EQ(m.vel[0][0], 1.5f);
  EXPECT_EQ(m.vel[1][0], 0.5f);
  // The card gives two values only, and the vertical component is then zero.
  EXPECT_EQ(m.vel[2][0], 0.0f);
  EXPECT_TRUE(m.pos[0].empty());  // a uniform current has no point positions
  EXPECT_FALSE(fio::is_connected(kUnit));
  // The same velocity at any point and time.
  for (const float p : {-1e4f, -35.0f, 0.0f, 12.5f, 3e5f}) {
    int32_t st = 0;
    EXPECT_EQ(current_test::get(p, -p, p / 100, p * p, &st), (std::vector<float>{1.5f, 0.5f, 0.0f}))
        << p;
    EXPECT_EQ(st, 0);
  }
}

TEST(CurrentFile, KeywordIsThreeItemsCutToFourCharactersWithoutCaseConversion) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // One level is enough for a shear profile, so only the keyword decides the status here.
  const std::string table = "\n1\n0 1 0 0\nEND\n";
  for (const char* key : {"STATIONARY SHEAR CURRENT", "STAT SHEA CURR", "STATSHEACURR"}) {
    // A single item of twelve characters is cut to "STAT" and finds nothing.
    const int32_t expect = std::string(key) == "STATSHEACURR" ? kCurmodWrongCard : 0;
    EXPECT_EQ(read_text("k.cur", std::string(key) + table), expect) << key;
    EXPECT_EQ(model().imodel, expect == 0 ? kShearCurrent : kNoCurrent) << key;
  }
  EXPECT_EQ(read_text("k.cur", "stationary shear current" + table), kCurmodWrongCard);
  // A card that starts with an apostrophe is skipped, even before the keyword.
  EXPECT_EQ(read_text("k.cur", "' a comment card first\nSTAT SHEA CURR" + table), 0);
}

TEST(CurrentFile, ShearTableGivenBottomUpIsStoredTopDownRowByRow) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("s.cur",
                      "STAT SHEA CURR\n3\n-50 0.1 0.2 0.01\n-10 0.3 0.4 0.02\n0 0.5 0.6 0.03\nEND\n"),
            0);
  const CurrentModel& m = model();
  // The first level given, -50, lies below the last, 0, so the table is turned round. Each
  // velocity has to move with its level: 0.1 0.2 0.01 belongs to -50 and ends up last in all three
  // arrays.
  EXPECT_EQ(m.pos[2], (std::vector<float>{0.0f, -10.0f, -50.0f}));
  EXPECT_EQ(m.vel[0], (std::vector<float>{0.5f, 0.3f, 0.1f}));
  EXPECT_EQ(m.vel[1], (std::vector<float>{0.6f, 0.4f, 0.2f}));
  EXPECT_EQ(m.vel[2], (std::vector<float>{0.03f, 0.02f, 0.01f}));
  // Equal first and last levels: as given.
  ASSERT_EQ(read_text("s.cur", "STAT SHEA CURR\n3\n-10 1 0 0\n0 2 0 0\n-10 3 0 0\nEND\n"), 0);
  // Such a table is not sorted: the level 0 in the middle stays between the two at -10.
  EXPECT_EQ(model().pos[2], (std::vector<float>{-10.0f, 0.0f, -10.0f}));
  EXPECT_EQ(model().vel[0], (std::vector<float>{1.0f, 2.0f, 3.0f}));
  // A card with fewer values leaves them zero.
  ASSERT_EQ(read_text("s.cur", "STAT SHEA CURR\n2\n0 1\n-10 2 3 4\nEND\n"), 0);
  EXPECT_EQ(model().vel[1][0], 0.0f);
  EXPECT_EQ(model().vel[2][0], 0.0f);
}

TEST(CurrentFile, HarmonicComponentsInDegreesAreStoredInRadians) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // After the method come the numbers of periods and points, the levels and the periods. Then each
  // point has four lists with one value per period: mean speed, its direction, amplitude and
  // phase.
  ASSERT_EQ(read_text("h.cur",
                      "FLUC CURR SPEC\n1\n2 2\n0\n-20\n10 20\n"
                      "0.5 0.25\n90 180\n0.1 0.2\n0 45\n"
                      "0.4 0.2\n0 90\n0 0\n0 &\n30\nEND\n"),
            0);
  const CurrentModel& m = model();
  EXPECT_EQ(m.imodel, kFluctuatingCurrent);
  EXPECT_EQ(m.igenmet, kHarmonicComponents);
  EXPECT_EQ(m.nper, 2);
  EXPECT_EQ(m.npoints, 2);
  EXPECT_EQ(m.pos[2], (std::vector<float>{0.0f, -20.0f}));
  EXPECT_EQ(m.pos[0], (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(m.per, (std::vector<float>{10.0f, 20.0f}));
  // All periods of the first point come before those of the second: point 2 with period 1 is
  // element 1 * 2 + 0 = 2, the 0.4.
  EXPECT_EQ(m.hmean, (std::vector<float>{0.5f, 0.25f, 0.4f, 0.2f}));
  EXPECT_EQ(m.hamp, (std::vector<float>{0.1f, 0.2f, 0.0f, 0.0f}));
  const float deg = 3.1415927f / 180.0f;
  // The values as they stand in the file, in degrees. The last phase, 30, is on the line after
  // "&"; without the continuation it would be taken for the next card.
  const std::vector<float> direction{90, 180, 0, 90}, phase{0, 45, 0, 30};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(m.hdir[k], direction[k] * deg, 1e-6) << k;
    EXPECT_NEAR(m.hphase[k], phase[k] * deg, 1e-6) << k;  // the last list went on with "&"
  }
}

TEST(CurrentFile, SeriesFileIsReadAndTheEndCardComesFromTheInputFile) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // The series file has no end card: a reader that looked for it there would fail.
  testing::write_file("series.dat",
                      "0\n-10\n"
                      "0 1 1.0 0.0 0.0\n0 2 0.5 0.0 0.1\n"
                      "10 2 0.0 0.25 0.0\n10 1 0.0 2.0 0.0\n"
                      "20 1 1.0 1.0 0.0\n20.5 2 0.5 0.5 0.0\n");
  // 3 is the number of instants and 2 the number of points. The levels are not in this file but in
  // the series file it names.
  ASSERT_EQ(read_text("f.cur", "FLUCTUATING CURRENT SPECIFICATION\n2\n3 2\nseries.dat\nEND\n"), 0);
  const CurrentModel& m = model();
  EXPECT_EQ(m.igenmet, kSeriesFile);
  EXPECT_EQ(m.ntsteps, 3);
  EXPECT_EQ(m.itime, 2);
  EXPECT_EQ(m.pos[2], (std::vector<float>{0.0f, -10.0f}));
  EXPECT_EQ(m.stime, (std::vector<float>{0.0f, 10.0f, 20.5f}));  // the instant's last card
  // Point k of instant j at [(j * npoints + k) * 3 + c], whatever the order of the cards.
  EXPECT_EQ(m.series, (std::vector<float>{1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.1f,     //
                                          0.0f, 2.0f, 0.0f, 0.0f, 0.25f, 0.0f,    //
                                          1.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f}));  //
  // The first instant's velocities.
  EXPECT_EQ(m.vel[0], (std::vector<float>{1.0f, 0.5f}));
  EXPECT_EQ(m.vel[2], (std::vector<float>{0.0f, 0.1f}));
  EXPECT_FALSE(fio::is_connected(kUnit));
}

TEST(CurrentFile, EkmanDirectionInDegreesLatitudeAsGiven) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("e.cur", "EKMAN VEERING CURRENT\n1.2 90 0.01 0.7 100\n2\nEND\n"), 0);
  const CurrentModel& m = model();
  EXPECT_EQ(m.imodel, kEkmanCurrent);
  EXPECT_EQ(m.iekman, 2);
  EXPECT_EQ(m.ekman[0], 1.2f);
  // Only the second value is turned into radians, 90 giving pi/2. The latitude in the fourth place
  // stays 0.7, so code that uses it must not expect radians.
  EXPECT_FLOAT_EQ(m.ekman[1], 1.5707964f);
  EXPECT_EQ(m.ekman[2], 0.01f);
  EXPECT_EQ(m.ekman[3], 0.7f);
  EXPECT_EQ(m.ekman[4], 100.0f);
}

TEST(CurrentFile, SpatialFileIsInterpolatedBetweenItsProfiles) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  // Points with the same x and y form one profile, here two at x = 0 and x = 100. They may reach
  // different depths, -20 and -40.
  ASSERT_EQ(read_text("p.cur",
                      "STAT SPAT VARY\n4\n0 0 0 1 0 0\n0 0 -20 0.5 0 0\n"
                      "100 0 0 0 1 0\n100 0 -40 0 0.5 0\nEND\n"),
            0);
  EXPECT_EQ(model().imodel, kSpatialCurrent);
  EXPECT_EQ(model().ipolmet, kProfileInterpolation);
  int32_t st = 0;
  // The point is a quarter of the way from x = 0 to x = 100, so the surface velocities get weights
  // 0.75 and 0.25. The offset y = 10 from the line between the profiles does not change them.
  const std::vector<float> v = current_test::get(25, 10, 0, 0, &st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(v[0], 0.75f, 1e-6);
  EXPECT_NEAR(v[1], 0.25f, 1e-6);
}

TEST(CurrentFile, EachReadReplacesTheModelAndNeedsItsEndCard) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  ASSERT_EQ(read_text("a.cur", "STAT UNIF CURR\n1 2\nEND\n"), 0);
  ASSERT_EQ(read_text("b.cur", "STAT UNIF CURR\n3 4\nENDE\n"), 0);  // "END" is enough
  EXPECT_EQ(model().vel[0][0], 3.0f);
  // The uniform card itself is good, but without the end card the new model is dropped. The one
  // from b.cur does not come back either.
  EXPECT_EQ(read_text("c.cur", "STAT UNIF CURR\n5 6\n"), kCurmodNoEndCard);
  EXPECT_EQ(model().imodel, kNoCurrent);
  EXPECT_EQ(read_text("c.cur", "STAT UNIF CURR\n5 6\nFINISH\n"), kCurmodNoEndCard);
}

// Broken files: the status of the reader, the two message lines INICM writes for it, and a
// module left without a model.
struct BrokenFile {
  // Names the case in the trace of a failing check.
  const char* what;
  const char* text;  // nullptr: no file
  // The ierr expected from INICM, which passes on the status of the reader.
  int32_t status;
  const char* line1;
  const char* line2;
};

// Shared by the cases with status -10. The missing end card, -89, prints this first line too but
// has its own second line.
const char kWrongData[] = "ERROR. Wrong number or type of input data.";
const char kCheckData[] = "Please check number and type of input";

// The status depends on where reading stops. With "miscounted levels" the END card is taken as the
// third level and fails as data, so it gives -10 and not -89. A blank series name gives -99, but a
// series file that does not exist gives -1. Values that can be read but not used, such as latitude
// 0 or a zero period, also give -10.
const BrokenFile kBroken[] = {
    {"missing file", nullptr, -99, "ERROR. Error opening file.",
     "Please check existence of specified file"},
    {"unknown keyword", "STATIONARY UNIFORM CURENT\n1 2\nEND\n", -1, "ERROR. Wrong data card.",
     "Please check existence and spelling"},
    {"empty file", "", -1, "ERROR. Wrong data card.", "Please check existence and spelling"},
    {"non-numeric value", "STAT UNIF CURR\n1.5 x5\nEND\n", -10, kWrongData, kCheckData},
    {"no data card", "STAT UNIF CURR\n", -10, kWrongData, kCheckData},
    {"no levels", "STAT SHEA CURR\n0\nEND\n", -13, "ERROR. Too few spatial points specified",
     "Please check parameter 'npoints'"},
    {"truncated levels", "STAT SHEA CURR\n3\n0 1 0 0\n-10 1 0 0\n", -10, kWrongData, kCheckData},
    {"miscounted levels", "STAT SHEA CURR\n3\n0 1 0 0\n-10 1 0 0\nEND\n", -10, kWrongData,
     kCheckData},
    {"non-numeric count", "STAT SHEA CURR\nthree\n", -10, kWrongData, kCheckData},
    {"huge count", "STAT SHEA CURR\n2000000000\n0 1 0 0\nEND\n", -10, kWrongData, kCheckData},
    {"generation method", "FLUC CURR SPEC\n4\nEND\n", -3,
     "ERROR. Wrong current generation method specified.", "Please check parameter igenmet"},
    {"no periods", "FLUC CURR SPEC\n1\n0 0\nEND\n", -15, "ERROR. Too few periods specified",
     "Please check parameter 'nper'"},
    {"harmonic without points", "FLUC CURR SPEC\n1\n2 0\nEND\n", -13,
     "ERROR. Too few spatial points specified", "Please check parameter 'npoints'"},
    {"zero period", "FLUC CURR SPEC\n1\n1 1\n0\n0\n1\n0\n0\n0\nEND\n", -10, kWrongData,
     kCheckData},
    {"series without points", "FLUC CURR SPEC\n2\n0 0\nx.dat\nEND\n", -13,
     "ERROR. Too few spatial points specified", "Please check parameter 'npoints'"},
    {"series of one instant", "FLUC CURR SPEC\n2\n1 1\nts.dat\nEND\n", -17,
     "ERROR. Too few time-steps specified", "Please check parameter 'ntsteps'"},
    {"blank series name", "FLUC CURR SPEC\n2\n2 1\n   \nEND\n", -99, "ERROR. Error opening file.",
     "Please check existence of specified file"},
    {"missing series file", "FLUC CURR SPEC\n2\n2 1\nnone.dat\nEND\n", -1,
     "ERROR. Wrong data card.", "Please check existence and spelling"},
    {"series point number", "FLUC CURR SPEC\n2\n2 1\nbad_point.dat\nEND\n", -10, kWrongData,
     kCheckData},
    {"series instants fall", "FLUC CURR SPEC\n2\n2 1\nfalling.dat\nEND\n", -10, kWrongData,
     kCheckData},
    {"series truncated", "FLUC CURR SPEC\n2\n3 1\nts.dat\nEND\n", -10, kWrongData, kCheckData},
    {"Ekman mode 1", "EKMA VEER CURR\n1 0 0.01 0.7 50\n1\nEND\n", -19,
     "ERROR. Wrong Ekman mode specified.", "Please check parameter iekman: allowed is 2"},
    {"Ekman mode 3", "EKMA VEER CURR\n1 0 0.01 0.7 50\n3\nEND\n", -19,
     "ERROR. Wrong Ekman mode specified.", "Please check parameter iekman: allowed is 2"},
    {"Ekman at the equator", "EKMA VEER CURR\n1 0 0.01 0 50\n2\nEND\n", -10, kWrongData,
     kCheckData},
    {"Ekman without viscosity", "EKMA VEER CURR\n1 0 0 0.5 50\n2\nEND\n", -10, kWrongData,
     kCheckData},
    {"one-point profile", "STAT SPAT VARY\n3\n0 0 0 1 0 0\n0 0 -9 1 0 0\n5 0 -9 1 0 0\nEND\n", -10,
     kWrongData, kCheckData},
    {"profile bottom at the surface", "STAT SPAT VARY\n2\n0 0 5 1 0 0\n0 0 0 1 0 0\nEND\n", -10,
     kWrongData, kCheckData},
    {"no end card", "STAT UNIF CURR\n1 2\n", -89, kWrongData,
     "Please check input. Specify END at end of input."},
};

TEST(CurrentFile, BrokenFilesGiveTheirStatusTheirTwoLinesAndNoModel) {
  for (const BrokenFile& b : kBroken) {
    SCOPED_TRACE(b.what);
    testing::ScopedRuntime r;
    testing::TempDir dir;
    // A good series of one point at instants 0 and 1. The cases that use it fail through their
    // counts: one instant is too few, and three are more than the file holds.
    testing::write_file("ts.dat", "0\n0 1 1 0 0\n1 1 2 0 0\n");
    // Point number 2 where the input file declares a single point.
    testing::write_file("bad_point.dat", "0\n0 2 1 0 0\n1 1 2 0 0\n");
    // The time goes back from 5 to 1.
    testing::write_file("falling.dat", "0\n5 1 1 0 0\n1 1 2 0 0\n");
    // Each case has its own directory, so without text there is really no such file and nothing is
    // left over from the case before.
    if (b.text != nullptr) testing::write_file("broken.cur", b.text);
    // A model in place before: the failed read must not leave it (or half of the new one).
    ASSERT_EQ(read_text("good.cur", "STAT UNIF CURR\n1 2\nEND\n"), 0);
    current_test::ConditionSystem sys;
    sys.file_condition(2, "broken.cur");
    int32_t ierr = 0;
    sys.inicm(2, ierr);
    EXPECT_EQ(ierr, b.status);
    // The two message lines, then the error trace. IERR is printed right-justified in five places:
    // -1 gets three blanks before it and -99 two.
    const std::string tail = "\n     " + pad80(b.line1) + "\n     " + pad80(b.line2) +
                             "\n\n *** ERROR RETURN FROM ROUTINE - INICM \n *** AT OR NEAR LABEL " +
                             "1100, IERR =" + std::string(5 - std::to_string(b.status).size(), ' ') +
                             std::to_string(b.status) + "   ***\n\n";
    const std::string out = current_test::printed(r);
    // Has to stop the test: with a shorter output the unsigned difference in the next line would
    // wrap.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(model().imodel, kNoCurrent);
    int32_t st = 0;
    // A query after the failed read gives -7 in each component and an error status. The velocity
    // 1, 2 of good.cur here would mean the old model had survived.
    EXPECT_EQ(current_test::get(0, 0, 0, 0, &st), (std::vector<float>{-7.0f, -7.0f, -7.0f}));
    EXPECT_EQ(st, kCurmodWrongCard);
    EXPECT_FALSE(fio::is_connected(kUnit));
  }
}

TEST(CurrentFile, InicmReadsTheFileNamedInTheConditionAndPrintsIt) {
  testing::ScopedRuntime r;
  testing::TempDir dir;
  testing::write_file("shear.cur", "STAT SHEA CURR\n2\n-10 0 1 0\n0 1 0 0.1\nEND\n");
  current_test::ConditionSystem sys;
  // A second condition with a different current, there to show that INICM takes the one whose
  // number it is given.
  sys.level_condition(1, {0.0f}, {9.0f}, {0.0f});
  sys.file_condition(2, "shear.cur");
  int32_t ierr = 0;
  sys.inicm(2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(model().imodel, kShearCurrent);
  // The file lists -10 first, so the levels are turned round on this path as well.
  EXPECT_EQ(model().pos[2], (std::vector<float>{0.0f, -10.0f}));
  const std::string out = current_test::printed(r);
  EXPECT_NE(out.find("     STATIONARY SHEAR CURRENT"), std::string::npos);
  // The row of the lower level, printed with two decimals after the reordering. The whole print is
  // shown if it is not found.
  EXPECT_NE(out.find("\n       -10.00    0.00    1.00    0.00\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
