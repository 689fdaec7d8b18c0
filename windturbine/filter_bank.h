// The low-pass filter bank of prescribed body motions: N sets of six identical second-order
// Butterworth low-pass filters (bilinear transform with frequency prewarping), one set per
// body. Each filter advances once per time level; a call at an earlier time returns its latest
// output. LPFILT_STEP and the mode query are declared for the force models in
// forces/upward_calls.h.
#pragma once

#include <cstdint>
#include <vector>

#include "forces/upward_calls.h"

namespace vork {

inline constexpr int32_t kFilterChannels = 6;

// INIT_LPFILT options: kLowpassOn sets the filters to work; kLowpassZeroLinear (forces/
// upward_calls.h) leaves them off and marks the filtered linear velocities to be replaced by zero.
enum LowpassOption : int32_t { kLowpassOn = 1 };

struct LowPassFilterBank {
  bool created = false;
  bool on = false;    // the filters work only when on
  int32_t mode = 0;   // 2 when created with option 2; read by the kinematic forces
  int32_t sets = 0;
  double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  // Per filter (channel k of set j at (j - 1) 6 + k - 1): the inputs and outputs of the last two
  // time levels, the latest input and output, the history before the last shift, the last time.
  std::vector<double> x;     // 3 per filter: latest, last level, level before
  std::vector<double> y;     // 3 per filter
  std::vector<double> prior; // 4 per filter: x2, x3, y2, y3 before the last shift
  std::vector<double> time;  // 1 per filter
};
LowPassFilterBank& lowpass_filter_bank();

// Creates the bank for n sets (Tc the cut-off period [T], dt the sampling step [T]); option 1
// switches it on with the coefficients, option 2 sets the mode value 2. Status 0, or -1 when the
// bank exists already.
void INIT_LPFILT(int32_t option, int32_t n, double tc, double dt, int32_t lpu, int32_t& status);
// Releases the bank. Status 0.
void LPFILT_TERM(int32_t lpu, int32_t& status);

}  // namespace vork
