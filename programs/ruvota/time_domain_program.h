// The time-domain program's frame: the driver RUVOTA, which starts the module, runs the four-item
// main menu in its fixed order (read the initial condition file, set the simulation parameters,
// initialise the simulation, simulate in time), keeps the CPU-time log per item and ends the run
// with the log, the exit banner and, in a batch run, the final "@STATUS" line.
//
// The phase rule: item 1 at any time, each of items 2 to 4 only directly after the item before it.
// A failed item ends the run (error exit); a refused item (the phase rule, or item 4 of a system
// prepared for coupled analysis) does not, except that a batch run ends on a phase-rule refusal.
// Between items 3 and 4 the work space is emptied: item 3 writes the model and the simulation's
// arrays into the pregenerated data file, item 4 takes them back from there.
#pragma once

#include <cstdint>
#include <string>

#include "frame/program_frame.h"

namespace vork {

// Rows of the CPU-time log, 1-based as the log prints them.
enum RuvotaCpuRow : int32_t {
  kCpuReadInitialCondition = 1,
  kCpuDefineParameters = 2,
  kCpuInitialize = 3,
  kCpuSimulation = 4,
  kCpuMiscellaneous = 5,  // the total less rows 1 to 4
  kCpuTotal = 6,
};

struct RuvotaCpuLog {
  float seconds[kCpuTotal] = {};
  float& operator[](RuvotaCpuRow r) { return seconds[r - 1]; }
  float operator[](RuvotaCpuRow r) const { return seconds[r - 1]; }
};

// The log on `unit`: two blank lines, the heading, one line per row (F10.3), the total, a line
// of equals signs and a blank line, each indented 5.
void write_ruvota_cpu_log(const RuvotaCpuLog& log, int32_t unit);

// The driver: the work space of nwork words seen as integers, reals and doubles. `run` receives
// the start-up outputs and the final status, with which the caller ends the process; it returns
// at once (run.ibatch kVersionPrinted) when start-up answered the version option.
void RUVOTA(int32_t* iwa, float* rwa, double* dwa, int32_t nwork, ProgramRun& run);

// Whether the system description file recorded in an initial condition file (RunRecord word 31,
// 60 characters) names another system than `sysid` under the default-name rule
// ("sys-<identifier>.dat", in any folder); `recorded_id` receives its identifier. A blank
// `sysid` or a name of another form belongs to no other system.
bool recorded_for_other_system(FCStr recorded_name, FCStr sysid, std::string& recorded_id);

// Whether a value of the environment variable HLA_EXPORT switches the run's federate off: after
// leading blanks its first three characters are "OFF" or "off" (exactly these spellings).
bool hla_export_switches_off(FCStr value);

}  // namespace vork
