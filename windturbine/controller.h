// The blade-pitch and generator-torque controller of the wind turbine: a torque law over five
// generator-speed regions (1, 1 1/2, 2, 2 1/2, 3) with a torque-rate limit, and a collective PI
// pitch law on the low-pass-filtered rotor speed, scaled by a gain schedule over the pitch.
// One controller per system, module-wide; its memories (filtered speed, region, demand)
// outlive a set-up. Speeds [rad/T], angles [rad], torques [FL].
#pragma once

#include <cstdint>
#include <vector>

#include "platform/fio/text.h"
#include "windturbine/regulator_file.h"

namespace vork {

struct TurbineControllerState {
  RegulatorConfig settings;
  GSTable table;  // the working gain schedule
  double alpha = 0;   // speed-filter factor exp(-dt/tau), 0 when tau <= dt
  double s15 = 0, s25 = 0;  // slopes of the torque lines of regions 1 1/2 and 2 1/2
  double Wf = 0;      // filtered rotor speed
  double I = 0;       // integral of the speed error
  double Tprev = 0;   // low-speed-shaft torque of the previous torque step
  double region = 0;  // ControlRegion: 1, 1.5, 2, 2.5 or 3; 0 before the first torque step
  double Tdem = 0;    // last generator-torque demand
  std::vector<double> pitch;    // current pitch per blade, read by the rotor load step
  std::vector<double> command;  // pitch command per blade, written by the pitch step
};
TurbineControllerState& turbine_controller();

// Reads the regulator file `name` (the whole name, trailing blanks dropped) on `unit` and sets up
// the controller for a speed filter of step dt and `blades` blades. Status 0; the reader's -1 or
// -3; -1 when the file cannot be opened or when the thresholds or the gear ratio would divide
// the torque law by zero (S2 = S1, S4 = S3, G = 0), each with a message.
void INIT_VORK2_WITURBCNTRL(int32_t unit, double dt, int32_t blades, FCStr name, int32_t lpu,
                            int32_t& status);
// One torque step at pitch th of blade 1: the low-speed-shaft torque, the generator speed and
// the power (filtered speed times torque).
void WT_TORQUE_CONTROL(double dt, double th, double& torque, double& generator_speed,
                       double& power);
// One pitch step on the measured rotor speed x: the same command into every blade's command.
void WT_PITCH_CONTROL(double x, double dt);

}  // namespace vork
