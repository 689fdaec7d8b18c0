// The thruster types of a body's positioning system, word 1 of a thruster's integer record
// (ITRTYP), in three families: 1 to 3 fixed (thrust along its direction; type 3 also keeps
// turning limits), 4 and 5 rotatable, 6 and 7 a main screw with a rudder. The reader (sysfil/),
// the thruster model and the thrust allocation (forces/), pelgir's writer and the DP controller
// link read these names; how the types of one family differ is theirs.
#pragma once

#include <cstdint>

namespace vork {

inline constexpr int32_t kTurningLimitsThruster = 3;  // the first type that reads ANGL, ANGH
inline constexpr int32_t kLastFixedThruster = 3;
inline constexpr int32_t kFirstRotatableThruster = 4;
inline constexpr int32_t kLastRotatableThruster = 5;
inline constexpr int32_t kFirstRudderThruster = 6;
inline constexpr int32_t kLastRudderThruster = 7;

// A fixed type: one force DOF. The reader takes a type below 1 as fixed too.
constexpr bool fixed_thruster(int32_t type) { return type <= kLastFixedThruster; }
constexpr bool rotatable_thruster(int32_t type) {
  return type >= kFirstRotatableThruster && type <= kLastRotatableThruster;
}
constexpr bool rudder_thruster(int32_t type) {
  return type >= kFirstRudderThruster && type <= kLastRudderThruster;
}

// A type with a direction of its own (rotatable or with a rudder): its direction is a stored
// channel beside its force.
constexpr bool steered_thruster(int32_t type) {
  return rotatable_thruster(type) || rudder_thruster(type);
}

}  // namespace vork
