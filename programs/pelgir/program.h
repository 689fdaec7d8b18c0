// PELGIR, the input-processing program: start-up, the plotting parameters, the work space with
// the arrays of the whole run, the main menu (body data, environment data) with its CPU-time
// account per item, and the exit sequence with the CPU-time log and the exit banner.
#pragma once

#include <cstdint>

#include "frame/program_frame.h"

namespace vork {

// The whole run on the work space of nwiwa words; `run` receives the start-up outputs and the
// final status, with which the caller ends the process. Returns at once (run.ibatch
// kVersionPrinted) when start-up answered the version option.
void PELGIR(int32_t* iwa, int32_t nwiwa, ProgramRun& run);

namespace pelgir {
// The least work space, and the default without VORK_MEM.
inline constexpr int32_t kMinWorkSpaceWords = 200000;
}  // namespace pelgir

}  // namespace vork
