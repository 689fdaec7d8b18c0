// The settings of the export program (statistics format, how series are specified, samples
// skipped at both ends, the plot X-axis unit, the extension of the information file of a
// direct-access export) and the plotting limit, with DEFSET, the dialogue that shows and changes
// them. They live in the driver for the whole run and are stored nowhere.
#pragma once

#include <cstdint>

#include "programs/wuxter/export_state.h"

namespace vork {

struct ExportSettings {
  int32_t statistics_format = 1;  // 1 min, max, mean, std. dev.; 2 also skewness and kurtosis
  int32_t specification = 2;      // 1 by series numbers; 2 by body, response kind and channel
  int32_t skip_start = 0;         // samples dropped at the start of every series, 0..N - 2
  int32_t skip_end = 0;           // at the end, 0..N - 2 - skip_start
  int32_t x_unit = 0;             // 0 seconds, 1 sample number
  int32_t extension = 1;          // 1 ".txt", 2 ".tdi"
};

// Shows the present values, then offers the settings menu until its return choice or a failing
// question; n is the number of time steps stored per series. Returns the library's status.
int32_t DEFSET(ExportRun& ex, float& plot_limit, ExportSettings& s, int32_t n);

}  // namespace vork
