// The two ends of a positioning element in its real block (array 42): the end on the body (body
// axes) and the end on the earth (global) [L], 3 words each, as the element readers store them.
#pragma once

#include <cstdint>

#include "frame/system_records.h"

namespace vork {

// Every element keeps its ends where a catenary line keeps its fairlead and anchor; a bumper
// (type 7) keeps end 1 of its segment on the body and on the earth.
inline constexpr int32_t kBumperElementType = 7;
inline constexpr int32_t element_body_end(int32_t type) {
  return type == kBumperElementType ? 4 : kLineFairlead;
}
inline constexpr int32_t element_earth_end(int32_t type) {
  return type == kBumperElementType ? 11 : kLineAnchor;
}

}  // namespace vork
