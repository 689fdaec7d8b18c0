// The rotor force of a wind turbine (vork2_witurb, declared in forces/rotor_force_call.h): the
// rotor load step of the blade-element-momentum model, in the time domain the generator-torque
// and blade-pitch controllers once per time step, the drive-train torque and the result row.
//
// The rotor is a body of its own whose roll axis is the shaft: its roll rate (VELLOC 4) is the
// rotor speed [rad/T]. Angles [rad] inside; the result row gives the pitch in degrees and the
// generator speed in revolutions per minute.
#pragma once

#include <cstdint>

#include "forces/rotor_force_call.h"

namespace vork {

// Columns of a row of "WindTurbineResults.txt", in the order of its heading.
enum TurbineResult : int32_t {
  kResTime = 0, kResOmega, kResGeneratorRpm, kResPitchDeg, kResTorque, kResGeneratorPower,
  kResRotorPower, kResWind, kResForce = kResWind + 3, kResDeflection = kResForce + 6,
  kTurbineResults = kResDeflection + 3,  // 19
};

// What the result row shows, kept between calls.
struct TurbineState {
  double torque = 0;  // low-speed-shaft generator torque of the current time step [FL]
  double results[kTurbineResults] = {};
};
TurbineState& turbine_state();

// The row on the result file's unit: one blank and 19 values F12.3.
void write_turbine_results(const TurbineState& s, int32_t unit);

// Value 4 of the drive-train coupling's real data takes minus the torque, value 5 zero.
inline constexpr int32_t kDriveTrainTorque = 4, kDriveTrainSecond = 5;

}  // namespace vork
