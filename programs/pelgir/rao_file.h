// The RAO file for the sister program ("gantor.rao"): the body's motion transfer functions with
// roll, pitch and yaw per unit wave slope.
#pragma once

#include <cstdint>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// IERR -1 after a failed open or question; 0 with a message and no file when the body has no
// motion transfer functions.
void WRGANT(Session& s, int32_t& ierr);

}  // namespace vork::pelgir
