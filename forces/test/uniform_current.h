// Test support of the current-dependent forces: a uniform current (u, v, 0) in the module of
// the runtime in force.
#pragma once

#include "environment/current.h"
#include "platform/process/runtime.h"

namespace vork::testing {

inline void uniform_current(float u, float v) {
  CurrentModel& m = rt().state<CurrentModel>();
  m.imodel = kUniformCurrent;
  m.npoints = 1;
  m.vel[0] = {u};
  m.vel[1] = {v};
  m.vel[2] = {0.0f};
}

}  // namespace vork::testing
