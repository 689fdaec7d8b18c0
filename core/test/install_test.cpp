// The installation parameter table: the entries the programs rely on and the out-of-range rule.
#include "core/install.h"

#include <gtest/gtest.h>

namespace vork {
namespace {

// Pins the values GET_INSTALL_PARAM returns as literal numbers, reading the table by plain index,
// by runs of neighbouring entries, by named constant and through values computed from several
// entries. The lookup counts from 1, and an index outside the table gives 0 instead of an error.
// The tests share no state and can run in any order.
TEST(InstallParam, EntriesAsListed) {
  struct Entry {
    int32_t index, value;
  };
  const Entry entries[] = {
      {1, 3},   {2, 4},   {3, 1},   {5, 1},   {6, 1},   {7, 2},   {8, 4},
      {9, 2},   {11, 15}, {12, 2147483647}, {13, 38}, {18, 5},  {19, 6},
      {21, 10}, {24, 13}, {25, 14}, {26, 15}, {27, 20}, {40, 33}, {41, 16},
      {42, 17}, {43, 18}, {44, 19}, {45, 41}, {46, 42}, {47, 43}, {48, 44},
      {49, 45}, {50, 46}, {51, 3},  {52, 49}, {53, 50}, {54, 51}, {60, 57},
      {61, 63}, {67, 69}, {68, 75}, {69, 76}, {70, 77}, {71, 78}, {72, 79},
      {73, 80}, {74, 81}, {75, 82}, {76, 83}, {77, 34}, {83, 40}, {84, 58},
      {85, 59}, {86, 60},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed index tells which entry
  // differs.
  for (const Entry& e : entries) EXPECT_EQ(GET_INSTALL_PARAM(e.index), e.value) << e.index;
}

TEST(InstallParam, RunsOfConsecutiveUnits) {
  for (int32_t i = 27; i <= 40; ++i) EXPECT_EQ(GET_INSTALL_PARAM(i), i - 7) << i;
  for (int32_t i = 54; i <= 60; ++i) EXPECT_EQ(GET_INSTALL_PARAM(i), i - 3) << i;
  // The offset changes between neighbours: entry 60 gives 57 but entry 61 gives 63. Units 58 to 60
  // belong to entries 84 to 86.
  for (int32_t i = 61; i <= 67; ++i) EXPECT_EQ(GET_INSTALL_PARAM(i), i + 2) << i;
  // Resumes at 34, right after the 33 that entry 40 holds.
  for (int32_t i = 77; i <= 83; ++i) EXPECT_EQ(GET_INSTALL_PARAM(i), i - 43) << i;
}

TEST(InstallParam, OutsideTheTableIsZero) {
  // The smallest int32_t is written as a difference because 2147483648 does not fit an int, and a
  // braced list of mixed types would not compile here.
  for (int32_t i : {0, -1, 87, -2147483647 - 1, 2147483647}) EXPECT_EQ(GET_INSTALL_PARAM(i), 0);
}

// Every named entry reads the value the table lists for the use it is named after.
TEST(InstallParam, NamedEntriesHoldTheirValues) {
  struct Named {
    InstallParam param;
    int32_t value;
  };
  const Named named[] = {
      {kPrintUnitParam, 4},          {kHeaderRecordParam, 1},      {kIntWordsParam, 1},
      {kRealWordsParam, 1},          {kDoubleWordsParam, 2},       {kCharsPerWordParam, 4},
      {kComplexWordsParam, 2},       {kDoubleDigitsParam, 15},     {kLargestIntParam, 2147483647},
      {kRealExponentParam, 38},      {kTerminalInParam, 5},        {kTerminalOutParam, 6},
      {kPlotFileParam, 14},          {kInitialConditionParam, 16}, {kPregeneratedParam, 17},
      {kTimeSeriesFileParam, 18},    {kStaticBatchParam, 41},      {kSystemFileParam, 42},
      {kSeriesOutputParam, 43},      {kInputFileParam, 44},        {kModifySystemParam, 45},
      {kMacroUnitParam, 46},         {kMacroLevelsParam, 3},       {kFileKind12Param, 49},
      {kExchangeFileParam, 50},      {kIntegrationPrepParam, 77},  {kStaticResultParam, 78},
      {kWindTurbineResultParam, 81}, {kTurbulenceFile1Param, 58},  {kTurbulenceFile2Param, 59},
      {kTurbulenceFile3Param, 60},
  };
  for (const Named& e : named) EXPECT_EQ(GET_INSTALL_PARAM(e.param), e.value) << e.param;
  // The count is also the last valid index: entry 86 holds 60 and 87 already reads 0.
  EXPECT_EQ(GET_INSTALL_PARAM(kInstallParamCount), 60);
  EXPECT_EQ(GET_INSTALL_PARAM(kInstallParamCount + 1), 0);
}

TEST(InstallParam, DerivedValues) {
  // The macro level 1 unit plus the number of levels is the defaults-file unit.
  EXPECT_EQ(defaults_file_unit(), 49);
  // The solver tolerance exponent of the static program: 15 x 5 / 8 = 9.
  EXPECT_EQ(GET_INSTALL_PARAM(kDoubleDigitsParam) * 5 / 8, 9);
}

}  // namespace
}  // namespace vork
