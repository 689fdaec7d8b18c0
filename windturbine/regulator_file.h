// The regulator configuration file of a wind turbine: the settings of the blade-pitch and
// generator-torque controller, read line by line with comment lines (an apostrophe in column 1)
// skipped, echoed to the print file. Angles are degrees in the file and radians once read;
// speeds [rad/T], torques [FL], torque rate [FL/T], the filter time constant [T].
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

inline constexpr int32_t kGainScheduleRows = 30;
inline constexpr int32_t kRegulatorLineChars = 256;

// Region-3 laws.
enum Region3Law : int32_t { kConstantPower = 1, kConstantTorque = 2 };

// The gain schedule: pitch angle [rad] and correction factor per row, in file order.
struct GSTable {
  int32_t count = 0;  // GSNumber
  double pitch[kGainScheduleRows] = {};
  double factor[kGainScheduleRows] = {};
};

struct RegulatorConfig {
  double gear_ratio = 0;
  double rated_speed = 0;        // generator [rad/T]
  double rated_torque = 0;       // generator [FL]
  double region3_min_pitch = 0;  // [rad]
  double thresholds[4] = {};     // generator speeds S1..S4 [rad/T]
  double region2_constant = 0;   // K2 [FL/(rad/T)**2]
  int32_t Region3Mode = kConstantTorque;
  double max_torque = 0;         // [FL]
  double max_torque_rate = 0;    // [FL/T]
  double min_pitch = 0, max_pitch = 0;  // [rad]
  double max_pitch_rate = 0;     // [rad/T]
  double kp = 0, ki = 0;
  double filter_time = 0;        // [T]
  GSTable table;
};

// The next data line of `unit` into `line` (256 characters, blank padded), comment lines passed
// over. Status 0, or -1 at the end of the file with its message when lpu > 0.
void Get_Input(int32_t unit, FStr line, int32_t lpu, int32_t& status);

// Reads the whole file open on `unit` into `settings` and echoes it. Status 0; -1 when the file
// ends early; -3 for an item that cannot be read or a GSNumber outside 1..capacity.
void ReadRegulatorConfigFile(int32_t unit, int32_t capacity, RegulatorConfig& settings,
                             int32_t lpu, int32_t& status);

}  // namespace vork
