// The initialisation methods of a positioning element (integer word 6, IMETH): how its far end
// is placed from what was read. The element initialisation places it by them and the line
// characteristics take a line's placed tension or distance by them, each from this header.
#pragma once

#include <cstdint>

namespace vork {

// Initialisation methods of an element (integer word 6).
enum ElementInitialisation : int32_t {
  kTensionLocalDirection = 1,   // "TENSION - LOCAL DIR.": distance from the pretension
  kTensionGlobalDirection = 2,  // type 1 only: the same with DIR global
  kDistanceLocalDirection = 2,  // types 3 to 6: "DISTANCE - LOCAL DIR.", horizontal XHOR
  kEndCoordinates = 3,          // "COORDINATES": the end point as read
};

}  // namespace vork
