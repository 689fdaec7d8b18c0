// The modify/present menu, the environment selection and the initial positions.
#include "programs/keplan/system_modification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dialogue/tirs.h"
#include "environment/wind.h"
#include "programs/keplan/test/modification_fixture.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using testing::ModificationFixture;
using testing::occurrences;

constexpr int32_t kMomentState = 11;  // real word of a moment coupling's carried state

// A barge with a moment coupling to a small-volume buoy.
void barge_and_buoy(ModificationFixture& f) {
  f.bodies({{"BARGE", 1}, {"BUOY", 3}});
  std::vector<double> moment(20, 0.0);
  moment[kMomentState - 1] = 7.5;
  f.couplings({{"HINGE", kMomentCoupling, 1, 2, {}, moment}});
  f.position(2)[3] = 0.1f;  // a roll the buoy keeps
}

void inipos(ModificationFixture& f, int32_t& ierr) {
  INIPOS(2, ModificationFixture::kBodyWords, f.ints(kIkbdy), f.reals(kPosini), f.ws(), f.ipdms(),
         f.dialogue, ModificationFixture::lpu(), ierr);
}

// A small-volume body is offered x, y, z and its heading only; the echo has those four lines
// and the moment coupling attached to it starts its carried state from 0.
TEST(InitialPositions, SmallVolumeBodyGetsFourCoordinates) {
  ModificationFixture f(" N\n Y\n 10 -20 -5 45\n", false);
  barge_and_buoy(f);
  int32_t ierr = 0;
  inipos(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  const float* p = f.position(2);
  EXPECT_EQ(p[0], 10.0f);
  EXPECT_EQ(p[1], -20.0f);
  EXPECT_EQ(p[2], -5.0f);
  EXPECT_EQ(p[3], 0.1f);
  EXPECT_EQ(p[4], 0.0f);
  EXPECT_FLOAT_EQ(p[5], 45.0f * 0.017453292f);
  EXPECT_EQ(f.doubles(kRcpl)[kMomentState - 1], 0.0);
  EXPECT_EQ(f.print(), testing::read_file(testing::data_path("inipos_small_volume.lis")));
  const std::string t = f.terminal();
  EXPECT_NE(t.find("Give 4 coordinates of BUOY"), std::string::npos) << t;
  EXPECT_EQ(t.find("Global X-axis rotation"), std::string::npos);
}

// An answer that brings no new values leaves the body, its coupling and the print file alone.
TEST(InitialPositions, NoNewValuesChangeNothing) {
  ModificationFixture f(" Y\n / / / / / /\n N\n", false);
  barge_and_buoy(f);
  f.position(1)[0] = 3.0f;
  int32_t ierr = 0;
  inipos(f, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(f.position(1)[0], 3.0f);
  EXPECT_EQ(f.doubles(kRcpl)[kMomentState - 1], 7.5);
  EXPECT_EQ(f.print(), "");
}

// Batch MOD_INI_POS: degree of freedom 4 of a small-volume body is its heading; 5 and 6 point
// past its four values and are refused; on a six-DOF body degree of freedom 5 is the pitch.
TEST(InitialPositions, BatchDegreeOfFreedomCountsWithinTheOfferedValues) {
  struct Case {
    int32_t body, dof;
    float value;
    int32_t status;
    int32_t word;  // changed position word (from 1), 0 none
    float stored;
  } cases[] = {{2, 4, 90.0f, 0, 6, 1.5707964f},  {2, 5, 10.0f, -1, 0, 0.0f},
               {2, 6, 10.0f, -1, 0, 0.0f},       {2, 3, -7.0f, 0, 3, -7.0f},
               {1, 5, 2.0f, 0, 5, 2.0f * 0.017453292f}, {1, 1, 12.5f, 0, 1, 12.5f}};
  for (const Case& c : cases) {
    ModificationFixture f("", true);
    barge_and_buoy(f);
    BatchCommandBlock& b = batch_command_block();
    b.body = c.body, b.dof = c.dof, b.position_value = c.value;
    int32_t ierr = 0;
    inipos(f, ierr);
    EXPECT_EQ(ierr, c.status) << c.body << " " << c.dof;
    for (int32_t ib = 1; ib <= 2; ++ib)
      for (int32_t j = 1; j <= 6; ++j) {
        float expected = ib == 2 && j == 4 ? 0.1f : 0.0f;
        if (ib == c.body && j == c.word) expected = c.stored;
        EXPECT_EQ(f.position(ib)[j - 1], expected) << c.body << " " << c.dof << " word " << j;
      }
    EXPECT_EQ(f.doubles(kRcpl)[kMomentState - 1], c.status == 0 ? 0.0 : 7.5);
    EXPECT_EQ(f.print().find("New initial position") != std::string::npos, c.status == 0);
    EXPECT_EQ(f.terminal(), "");
  }
}

// ---- Environment selection ----------------------------------------------------------------

// Conditions of every kind with their names and records.
void conditions(ModificationFixture& f, int32_t irregular, int32_t regular, int32_t wind,
                int32_t current) {
  f.bodies({{"BARGE", 1}});
  KeyData<int32_t> k = f.key();
  k[kNirw] = irregular, k[kNrew] = regular, k[kNwista] = wind, k[kNcusta] = current;
  int32_t* iirw = f.ints(kIirwav, kIrregularWaveRecordWords * std::max(irregular, 1));
  int32_t* irew = f.ints(kIrewav, kRegularWaveRecordWords * std::max(regular, 1));
  f.ints(kIwinpa, kWindConditionWords * std::max(wind, 1));
  for (int32_t i = 1; i <= irregular; ++i) {
    f.add_name(11, "IRR" + std::to_string(i));
    iirw[(i - 1) * kIrregularWaveRecordWords + 12] = 10 * i;
    iirw[(i - 1) * kIrregularWaveRecordWords + 13] = i;
  }
  for (int32_t i = 1; i <= regular; ++i) {
    f.add_name(12, "REG" + std::to_string(i));
    irew[(i - 1) * kRegularWaveRecordWords + 4] = 100 + i;
  }
  for (int32_t i = 1; i <= wind; ++i) f.add_name(14, "WIND" + std::to_string(i));
  for (int32_t i = 1; i <= current; ++i) f.add_name(13, "CUR" + std::to_string(i));
}

void selenv(ModificationFixture& f, int32_t& ierr) {
  SELENV(f.ws(), f.ipdms(), f.ints(kKeyArray), f.ints(kIirwav), f.ints(kIrewav),
         f.ints(kIwinpa), f.dialogue, ModificationFixture::lpu(), ierr);
}

// Fifty conditions of a kind can be selected from; 51 make the selection fail.
TEST(EnvironmentSelection, MoreThanFiftyConditionsOfAKindFail) {
  for (int32_t n : {50, 51}) {
    ModificationFixture f(" N\n", false);
    conditions(f, 0, n, 0, 0);
    int32_t ierr = 0;
    selenv(f, ierr);
    EXPECT_EQ(ierr, n > 50 ? -1 : 0) << n;
    EXPECT_EQ(f.print().find("SELENV") != std::string::npos, n > 50) << f.print();
  }
}

// From the irregular condition 2 to regular condition 3, wind condition 1 (the only one, no
// menu) and no current: the report names every change (the irregular line only goes with no
// regular selection), and the component count is that of the regular condition.
TEST(EnvironmentSelection, InteractiveSelectionReportsTheNewConditions) {
  ModificationFixture f(" Y\n 2\n 3\n Y\n N\n", false);
  conditions(f, 2, 3, 1, 1);
  KeyData<int32_t> k = f.key();
  k[kIirw] = 2, k[kIcusta] = 1;
  int32_t ierr = 0;
  selenv(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(k[kIrew], 3);
  EXPECT_EQ(k[kIirw], 0);
  EXPECT_EQ(k[kIwista], 1);
  EXPECT_EQ(k[kIcusta], 0);
  EXPECT_EQ(k[kNdirwa], 103);
  EXPECT_EQ(f.print(),
            " \n     New environmental conditions :\n     ------------------------------\n"
            " \n     Regular waves have been selected\n"
            " \n     Regular wave condition : REG3\n"
            " \n     Wind condition : WIND1\n"
            " \n     Current condition : NONE\n");
  const std::string t = f.terminal();
  EXPECT_EQ(t.find("Select wind condition"), std::string::npos);
  EXPECT_NE(t.find("Select regular wave condition"), std::string::npos);
}

// The wind selection is cleared before its menu: choosing the same condition again is
// reported, and a wind of the wind-field module is terminated first. Excluding the waves
// removes both selections.
TEST(EnvironmentSelection, SameWindFromTheMenuIsReportedAndNoWavesClearsBoth) {
  ModificationFixture f(" N\n Y\n 2\n", false);
  conditions(f, 1, 0, 2, 0);
  f.ints(kIwinpa)[kWindConditionWords + (kWindType - 1)] = kUniformFieldWind;  // condition 2
  int32_t st = 0;
  SET_LPU(ModificationFixture::lpu(), 31, 32, 33, st);  // the wind module as the driver set it up
  ASSERT_EQ(st, 0);
  KeyData<int32_t> k = f.key();
  k[kIirw] = 1, k[kIwista] = 2, k[kNdirwa] = 11;
  int32_t ierr = 0;
  selenv(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  EXPECT_EQ(k[kIirw], 0);
  EXPECT_EQ(k[kIwista], 2);
  EXPECT_EQ(k[kNdirwa], 11);  // no wave: the count stays
  const std::string p = f.print();
  EXPECT_NE(p.find("     Irregular wave condition : NONE\n"), std::string::npos) << p;
  EXPECT_NE(p.find(" \n     Wind condition : WIND2\n"), std::string::npos) << p;
  EXPECT_EQ(p.find("Regular"), std::string::npos) << p;
  EXPECT_NE(f.terminal().find("Windmod terminated\n"), std::string::npos) << f.terminal();
}

// Batch MODIFY_ENV: the command's selections as they stand; the irregular one gives the
// component count from words 13 and 14; nothing is asked.
TEST(EnvironmentSelection, BatchTakesTheCommandSelections) {
  ModificationFixture f("", true);
  conditions(f, 2, 2, 2, 0);
  BatchCommandBlock& b = batch_command_block();
  b.irregular_wave = 2, b.wind = 1;
  int32_t ierr = 0;
  selenv(f, ierr);
  ASSERT_EQ(ierr, 0) << f.print();
  KeyData<int32_t> k = f.key();
  EXPECT_EQ(k[kIirw], 2);
  EXPECT_EQ(k[kIrew], 0);
  EXPECT_EQ(k[kIwista], 1);
  EXPECT_EQ(k[kNdirwa], 22);
  EXPECT_EQ(f.terminal(), "");
  EXPECT_NE(f.print().find("     Irregular waves have been selected\n"), std::string::npos);
}

// ---- The menu ------------------------------------------------------------------------------

// The interactive menu offers six actions and comes back after each until "Return"; the
// coupling system is not among them. In a batch run the command's one action runs.
TEST(ModifyMenu, InteractiveMenuReturnsAfterEachActionBatchRunsOne) {
  {
    ModificationFixture f(" 2\n N\n N\n 0\n", false);
    barge_and_buoy(f);
    int32_t ierr = 0;
    MODSYS(f.ws(), f.ipdms(), f.ints(kKeyArray), CurvePlotDevices{}, f.dialogue, 6,
           TestPrintTable{}, ModificationFixture::lpu(), ierr);
    EXPECT_EQ(ierr, 0);
    const std::string t = f.terminal();
    EXPECT_EQ(occurrences(t, "KEPLAN modify/present system"), 2) << t;
    EXPECT_NE(t.find("Dynamic positioning"), std::string::npos);
    EXPECT_EQ(t.find("Coupling system"), std::string::npos);
  }
  {
    ModificationFixture f("", true);
    barge_and_buoy(f);
    BatchCommandBlock& b = batch_command_block();
    b.modify_option = kModifyInitialPosition, b.body = 2, b.dof = 5, b.position_value = 1.0f;
    int32_t ierr = 0;
    MODSYS(f.ws(), f.ipdms(), f.ints(kKeyArray), CurvePlotDevices{}, f.dialogue, 6,
           TestPrintTable{}, ModificationFixture::lpu(), ierr);
    EXPECT_EQ(ierr, -1);
    const std::string p = f.print();
    EXPECT_NE(p.find("INIPOS"), std::string::npos) << p;
    EXPECT_NE(p.find("MODSYS"), std::string::npos) << p;
  }
}

}  // namespace
}  // namespace vork
