// What the analysis remembers between its calls for the whole run (module state of the output
// program's analysis).
#pragma once

#include <cstdint>
#include <string>

namespace vork {

struct AnalysisMemory {
  // Filter: cut-off period and range [T], 0 low pass / 1 high pass.
  float cutper = 20.0f, cutran = 0.0f;
  int32_t ipass = 0;
  // Statistics dialogue: number of classes (as a real), lower and upper bound [std devs].
  float stat[3] = {20.0f, -3.0f, 3.0f};
  // Spectral dialogue: MSM (as a real) and TIMDUR [T], once answered.
  float msm = 0.0f, timdur = 0.0f;
  bool spectrum_answered = false;
  // The body chosen last in the channel identification (0: none yet, offered as 1).
  int32_t last_body = 0;
  // The time-step range of the previous call.
  int32_t its1 = 0, nval = 0;
  // The y-axis text of the last time-series plot.
  std::string y_axis;
  // Bit 0 set while the curve plot keeps the screen or the plot device open.
  int32_t screen_state = 0, plot_state = 0;
};

AnalysisMemory& analysis_memory();

}  // namespace vork
