// The installation parameter table: unit numbers of the terminal and of every file kind,
// characters per word, words per element and number-representation limits, the same in
// every program so that a file kind always lives on the same unit.
#pragma once

#include <cstdint>

namespace vork {

// The entries that routines read, by their use. Entries not named here are read by no routine.
enum InstallParam : int32_t {
  kPrintUnitParam = 2,             // unit of the print file (LPU)
  kHeaderRecordParam = 3,          // record of a direct-access result file that holds its header
  kIntWordsParam = 5,              // words per element of integer arrays
  kRealWordsParam = 6,             // words per element of single-precision real arrays
  kDoubleWordsParam = 7,           // words per element of double-precision arrays
  kCharsPerWordParam = 8,          // characters held in one integer word
  kComplexWordsParam = 9,          // words per element of the two-word (wave component) arrays
  kDoubleDigitsParam = 11,         // significant decimal digits of double precision
  kLargestIntParam = 12,           // largest integer: bound of an integer prompt
  kRealExponentParam = 13,         // decimal exponent of the largest single-precision real
  kTerminalInParam = 18,           // terminal input unit
  kTerminalOutParam = 19,          // terminal output unit
  kPlotFileParam = 25,             // plot file
  kInitialConditionParam = 41,     // initial condition file
  kPregeneratedParam = 42,         // pregenerated data file
  kTimeSeriesFileParam = 43,       // time series file
  kStaticBatchParam = 45,          // batch command file of the static program
  kSystemFileParam = 46,           // system description file
  kSeriesOutputParam = 47,         // print, plot and export of one time series (output program)
  kInputFileParam = 48,            // input, environment series, ASCII and current input files
  kModifySystemParam = 49,         // the modify-and-present-system item of the static program
  kStaticPlotUnitParam = 49,       // its unit (45) is also the static program's plot unit
  kMacroUnitParam = 50,            // unit of macro level 1 (the levels take the units after it)
  kMacroLevelsParam = 51,          // number of macro levels; 50 + 51 is the defaults-file unit
  kFileKind12Param = 52,           // file kind 12 of the input-processing program
  kExchangeFileParam = 53,         // exchange file (file kind 10)
  kIntegrationPrepParam = 70,      // a file of the integration preparation (time domain)
  kStaticResultParam = 71,         // static result file
  kWindTurbineResultParam = 74,    // wind-turbine result file
  kTurbulenceFile1Param = 84,      // the three input files of a turbulent wind field
  kTurbulenceFile2Param = 85,
  kTurbulenceFile3Param = 86,
};

// Entries in the table, numbered from 1.
inline constexpr int32_t kInstallParamCount = 86;

// Entry 1..kInstallParamCount of the table; 0 for any other index.
int32_t GET_INSTALL_PARAM(int32_t index);

// The unit of the defaults file and of the dialogue library's message file: the unit after the
// last macro level.
inline int32_t defaults_file_unit() {
  return GET_INSTALL_PARAM(kMacroUnitParam) + GET_INSTALL_PARAM(kMacroLevelsParam);
}

}  // namespace vork
