// The DP controller types of a body's DP system (IDP, word 1 of its DP record): the reader
// (sysfil/), the DP step (forces/), the programs and the output programs' estimator channels read
// these names.
#pragma once

#include <cstdint>

namespace vork {

enum DpControllerType : int32_t {
  kPidController = 1,
  kKalmanFilter = 2,
  kExternalDpFunction = 3,
  kZedpController = 4,
  kVelocityController = 5,
};

}  // namespace vork
