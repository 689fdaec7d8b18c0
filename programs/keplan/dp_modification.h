// The DP modification dialogue of the static program: for every body with a DP system whether
// it acts in the static calculation (array 153), and, interactively, the reference position,
// the initial bias force estimates and the gains and filters of a PID controller or a Kalman
// filter with linear controller whose reference is absolute. Every group that receives new
// values is echoed on the print unit.
//
// Records read or written: array 20 body key records (words 72/73 the body's KDYN and RDYN
// slice), array 21 the per-body force-model flags (word 37: 1 with a DP system), KDYN (array 43;
// words 2 controller type, 5 wind measurement IWIND, 6 ISTAT, 13/14 relative reference
// switches), RDYN (array 44, singles: 1-5 reference, 12 wind filter time, 13-15 bias, 46-58 PID,
// 64-81 linear controller and Kalman gains), array 153 (1 per body, DP active in statics).
#pragma once

#include <cstdint>

#include "dynamics/static_analysis.h"

namespace vork {

// nbdy bodies; ikbdy/nikbdy their key records, irbdy/nirbdy their flag records; kdyn, rdyn the
// DP data; dp_active array 153. A batch run (MOD_ACT_DP) only switches the command's body.
// IERR -1 with the trace "INIDP" and the label of the failing question; the groups stored
// before stay.
void INIDP(int32_t nbdy, int32_t nikbdy, int32_t nirbdy, const int32_t* ikbdy,
           const int32_t* irbdy, int32_t* kdyn, float* rdyn, int32_t* dp_active,
           DialogueArgs& dialogue, int32_t lpu, int32_t& ierr);

}  // namespace vork
