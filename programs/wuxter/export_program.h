// WUXTER, the export program's driver: start-up on a fixed work space, the results of one
// time-domain run opened and every stored series numbered, then the main menu whose items print
// statistics, draw plot pages and write MATLAB script files, separate ASCII files and
// direct-access files with their information files for the series the user specifies.
#pragma once

#include "frame/program_frame.h"

namespace vork {

// Runs the program; run.ierr holds the final status (0, or -1 after the error exit).
void WUXTER(ProgramRun& run);

}  // namespace vork
