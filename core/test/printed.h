// Test support of the routines that write their messages on a unit: what a call writes on
// standard output, under a fresh runtime.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork::testing {

// Standard output, the unit these tests have the routines write on.
inline constexpr int32_t kOut = 6;

// Text written to standard output by `f`, under a fresh runtime.
template <class F>
std::string printed(F f) {
  ScopedRuntime r;
  f();
  fio::flush_all();
  return r->captured();
}

}  // namespace vork::testing
