// The stored channels of the equipment at a coupling's ends: the winch and the generic heave
// compensator of a coupling point the coupling hangs from. Codes of response kind 21 (the
// coupling forces of each body the coupling joins) beside the 10 e .. 10 e + 8 of the body's
// e-th coupling. One layout for the time-domain program that stores them and the output and
// export programs that name them:
//
//   10000 + 10 e + 1   the winch's paid-out length, its run length [L]: positive paid out from
//                      the start, held within -DRUMA .. DRUML
//   10000 + 10 e + 2   the winch's speed [L/T], positive paying out
//   10000 + 10 e + 3   the compensator's stroke, its cylinder position [L] within half its
//                      STROKE either side of mid-stroke
//   10000 + 10 e + 4   the compensator's force, the cylinder's load [F]: the wire's tension
//                      times NWIREC over NWIRE
//
// A coupling stores the winch pair when an end is at a point with a winch, the compensator pair
// when an end is at a point with a generic compensator (HC_V), both ends' equipment being that
// of the first end that has it.
#pragma once

#include <cstdint>

#include "frame/system_records.h"

namespace vork {

inline constexpr int32_t kCouplingEquipmentCodeBase = 10000;

enum CouplingEquipmentChannel : int32_t {
  kWinchPaidOutChannel = 1,
  kWinchSpeedChannel = 2,
  kCompensatorStrokeChannel = 3,
  kCompensatorForceChannel = 4,
};

constexpr int32_t coupling_equipment_code(int32_t e, CouplingEquipmentChannel c) {
  return kCouplingEquipmentCodeBase + 10 * e + c;
}
constexpr bool is_coupling_equipment_code(int32_t code) {
  return code > kCouplingEquipmentCodeBase;
}

// The coupling points at the ends of a coupling (record `coupling`, 40 words of array 53) that
// carry a winch and a generic compensator, 0 where none does; points: array 157.
struct CouplingEquipment {
  int32_t winch_point = 0;
  int32_t compensator_point = 0;
};
inline CouplingEquipment coupling_equipment(const int32_t* coupling, const int32_t* points) {
  CouplingEquipment q;
  if (!coupling || !points) return q;
  for (const CouplingWord w : {kCouplingPoint1, kCouplingPoint2}) {
    const int32_t p = coupling[w - 1];
    if (p < 1) continue;
    const CouplingPointRecord<const int32_t> point(points, p);
    if (q.winch_point == 0 && point[kPointWinch] > kNoWinch) q.winch_point = p;
    if (q.compensator_point == 0 && point[kPointCompensatorType] >= 1) q.compensator_point = p;
  }
  return q;
}

}  // namespace vork
