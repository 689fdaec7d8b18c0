// The limitation mode LIMOD of a generic heave compensator (coupling-point word 22): which of
// the reduction factor FACTOR and the clipping level AMPMAX act on the crane tip's displacement.
// Read by the coupling-point reader, used by the compensator's step (forces/heave_compensation.h).
#pragma once

#include <cstdint>

namespace vork {

enum CompensatorLimit : int32_t {
  kLimitFactor = 1,          // "LIMOD=1 => FACTOR is active"
  kLimitFactorAndAmplitude = 2,  // "LIMOD=2 => FACTOR is active. Amp. limit"
  kLimitAmplitude = 3,       // "LIMOD=3 => Limitation AMPMAX"
};

}  // namespace vork
