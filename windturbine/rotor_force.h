// The wind-turbine rotor force (vork2_witurb, declared in forces/rotor_force_call.h) and what
// it uses of the turbine models: the blade-element-momentum rotor loads and the generator-
// torque and blade-pitch controllers. Those models are not part of this build; they are reached
// through the table below, which is empty in a run (a turbine then fails with a line naming
// vork2bem) and which tests fill with doubles of the same signatures.
//
// The rotor is a body of its own whose roll axis is the shaft: its roll rate (VELLOC 4) is the
// rotor speed [rad/T]. Angles [rad] inside; the results line gives the pitch in degrees and the
// generator speed in revolutions per minute.
#pragma once

#include <cstdint>

#include "forces/rotor_force_call.h"

namespace vork {

struct TurbineModels {
  // The aerodynamic rotor load (6, body axes) from the wind at the rotor (3, global), the body
  // rotation (9, body to global, by columns), the time increment and the body velocities (6).
  void (*vork2bem)(void* bem_state, const void* turbine, const double* wind, const double* r,
                   double dt, const double* vel, double* load, int32_t iter, int32_t lpu,
                   int32_t& ierr) = nullptr;
  // One step of the generator-torque controller: torque, a second value, generator speed
  // [rad/T] and generator power.
  void (*torque_control)(double dt, double rotor_speed, double* controller, double& torque,
                         double& second, double& generator_speed, double& power) = nullptr;
  // One step of the blade-pitch controller; sets TurbineState::pitch.
  void (*pitch_control)(double rotor_speed, double dt) = nullptr;
  void* bem_state = nullptr;
  const void* turbine = nullptr;
  double* controller = nullptr;
  double* controller_torque = nullptr;  // the torque-controller's own torque state
};
TurbineModels& turbine_models();

// Columns of the turbine results line, in the order of the results file's header.
enum TurbineResult : int32_t {
  kResTime = 0, kResOmega, kResGeneratorRpm, kResPitchDeg, kResTorque, kResGeneratorPower,
  kResRotorPower, kResWind, kResForce = kResWind + 3, kResDeflection = kResForce + 6,
  kTurbineResults = kResDeflection + 3,  // 19
};
inline constexpr int32_t kMaxBlades = 3;

// The turbine's controller state, kept between calls.
struct TurbineState {
  double torque = 0;                 // generator torque of the current step
  double pitch = 0;                  // blade pitch set by the pitch controller [rad]
  double blade_pitch[kMaxBlades] = {};
  double results[kTurbineResults] = {};
};
TurbineState& turbine_state();

// Value 4 of the drive-train coupling's real data takes minus the torque, value 5 zero.
inline constexpr int32_t kDriveTrainTorque = 4, kDriveTrainSecond = 5;

}  // namespace vork
