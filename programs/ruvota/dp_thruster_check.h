// Before the time loop: every body whose DP system is on needs a thruster that can act, or its
// controller would demand a force that nothing delivers and the body would drift off with no
// word. A thruster can act when it is intact at the run's start (not failed, nor failing at or
// before the first step); under a controller that allocates (every type but the external
// controller over the link) its allocation weight and its largest thrust (the active limit of the
// allocation) must not be zero either, since the allocation gives such a thruster nothing.
#pragma once

#include <cstdint>

namespace vork {

// False after one message per refused body on the print unit lpu.
bool dp_systems_have_thrusters_that_act(int32_t* ws, const int32_t* ipdms, int32_t lpu);

}  // namespace vork
