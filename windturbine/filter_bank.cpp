// The low-pass filter bank of the body velocities. No bank is set up yet: every filter passes
// its input through unchanged and no filter option is set.
#include "forces/upward_calls.h"

namespace vork {

void LPFILT_STEP(double /*time*/, int32_t /*ibody*/, int32_t /*k*/, double input,
                 double& output) {
  output = input;
}

int32_t lowpass_filter_option(int32_t /*ibody*/) { return 0; }

}  // namespace vork
