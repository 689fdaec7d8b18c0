// The static program's frame: the driver KEPLAN, which starts the module, asks for the plotting
// parameters, runs the main menu (interactively, or from the batch command file), dispatches each
// item to the library, keeps the per-item CPU-time log and ends the run; and the two small
// routines it calls around the items (CLEAR_ELEMENT_FLAGS).
//
// The driver owns only the run state that decides which items may run (a system must be read
// and the previous operation must not have failed), which preparations must be repeated (the
// working arrays, the static forces) and what follows a failure: interactively the failure
// message and the menu again, in a batch run the end of the run (a command file) or the report
// -1 to the controlling process (standard input).
#pragma once

#include <cstdint>

#include "frame/program_frame.h"
#include "platform/fio/text.h"

namespace vork {

// Entries of the CPU-time log, 1-based as the log prints them.
enum CpuLogEntry : int32_t {
  kLogReadSystem = 1,
  kLogReadInitialCondition = 2,
  kLogModifySystem = 3,
  kLogPrintStaticCondition = 4,
  kLogEquilibrium = 5,
  kLogEigenvalues = 6,
  kLogMooringOptimisation = 7,
  kLogWriteInitialCondition = 8,
  kLogWriteVisualisation = 9,
  kLogMiscellaneous = 10,
  kLogTotal = 11,
};

// CPU seconds per item of the run; entry 10 is the total less the items, entry 11 the total.
struct CpuTimeLog {
  float seconds[kLogTotal] = {};
  float& operator[](CpuLogEntry e) { return seconds[e - 1]; }
  float operator[](CpuLogEntry e) const { return seconds[e - 1]; }
};

// The log on `unit`: two blank lines, the heading, one line per item, the total (each value
// F9.3), closed by a line of equals signs and a blank line.
void write_cpu_time_log(const CpuTimeLog& log, int32_t unit);

// The driver: the work space of nwiwa words seen as integers, reals and doubles. It runs the
// program from start-up to the exit banner (interactive runs only); `run` receives the start-up
// outputs and the final status, with which the caller ends the process. Returns at once
// (run.ibatch kVersionPrinted) when start-up answered the version option.
void KEPLAN(int32_t* iwa, float* rwa, double* dwa, int32_t nwiwa, ProgramRun& run);

// Clears word 9 (the tank-initialised flag) of every time-dependent-mass record of the nbdy
// bodies, so that each tank is set up anew at its next evaluation. A body's records start at
// its key-record word 132 (array 20, nikbdy words per body) and number word 133; bodies with a
// count of 0 or less are passed over.
void CLEAR_ELEMENT_FLAGS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, int32_t* tdm);


}  // namespace vork
