// The element types of a body's positioning system, word 1 of an element's integer record
// (kLineType in frame/system_records.h): the reader (sysfil/), the line statics (lines/), the
// force models (forces/), the programs and the federate read these names.
#pragma once

#include <cstdint>

namespace vork {

enum PositioningElementType : int32_t {
  kForceElongation = 1,  // also the docking cone positioning element (initialisation method 4)
  kFender = 2,
  kSpecifiedCharacteristics = 3,  // a line characteristic given as a table
  kCatenaryLine = 4,
  kCatenaryLineDynamics = 5,
  kFiniteElementLine = 6,
  kBumper = 7,
  // The lines of a characteristic table, types 3 to 6.
  kFirstCatenaryType = kSpecifiedCharacteristics,
  kLastCatenaryType = kFiniteElementLine,
};

}  // namespace vork
