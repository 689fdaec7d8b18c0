// ZOBANE, the output program's driver: start-up, the plotting parameters, the four-item main menu
// with its guard on defined results, the CPU-time log and the end of the run.
#pragma once

#include <cstdint>

#include "frame/program_frame.h"

namespace vork {

void ZOBANE(int32_t* iwa, float* rwa, double* dwa, int32_t nwords, ProgramRun& run);

}  // namespace vork
