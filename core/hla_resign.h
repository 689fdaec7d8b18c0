// Leaving the co-simulation federation at the end of a run. The exit banner calls it; each
// program links the target that defines it (the live bridge or its do-nothing variant).
#pragma once

#include <cstdint>

namespace vork {

void HLA_RESIGN_FEDERATE(int32_t& ierr);

}  // namespace vork
