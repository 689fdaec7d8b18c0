// The MATLAB script file of an export: a header block with the run's identification and the
// sampling, then one block per series, its values either inline as a MATLAB array of five
// E14.8 values a line (mode 2) or in an ASCII file of its own named by the series variable name
// (mode 1, one E12.6 value a line) loaded by the script. WRIMAM keeps, for the whole run, a
// table of at most five script units with the series count of each.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kMatlabSeparateFiles = 1;
inline constexpr int32_t kMatlabInline = 2;
inline constexpr int32_t kMatlabMaxUnits = 5;

// Status of WRIMAM besides 0: a sixth script unit (message "LAB = 100"), a series for a unit
// that never had a first series ("LAB = 200"), both on the terminal with nothing written; a
// separate series file that could not be created or written (-1, message naming it).
enum MatlabWriteStatus : int32_t {
  kMatlabTableFull = 100,
  kMatlabNoHeader = 200,
};

// The 10-character variable name B<body 2>r<kind 2>c<channel 3> with leading zeros (asterisks
// for a number wider than its field).
std::string matlab_series_name(int32_t body, int32_t iresp, int32_t ichan);

void WRIMHD(int32_t unit, FCStr sysid, FCStr iniid, FCStr run_date, int32_t n, float dt,
            float start, float end);
// Returns 0, or -1 when the separate series file (mode 1) could not be created or written.
int32_t WRIMSE(int32_t mode, int32_t unit, int32_t series_at_file, int32_t body, int32_t iresp,
               int32_t ichan, int32_t ident, FCStr chanam, int32_t n, float dt, float start,
               float end, const float* values, int32_t term);
// One series; first_series is cleared once the header is written. Returns 0 or a
// MatlabWriteStatus, or -1 as WRIMSE.
int32_t WRIMAM(int32_t mode, FCStr run_date, bool& first_series, int32_t unit, FCStr sysid,
               FCStr iniid, int32_t n, float dt, float start, float end, int32_t body,
               int32_t iresp, int32_t ichan, int32_t ident, FCStr chanam, const float* values,
               int32_t term);

}  // namespace vork
