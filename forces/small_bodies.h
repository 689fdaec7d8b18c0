// Small bodies and soil penetration: the translation model of a small submerged structure (its
// volume, added mass and linear and quadratic drag in three directions, scaled by depth
// factors) and, for a structure set down into the seabed, the soil's reaction: tip and wall
// resistance, a closed-cell suction model with a water plug, soil fracture, horizontal fixation
// or sliding friction, and a full stop at the maximum penetration.
//
// RSML, the body's small-body record (array 40, frame/system_records.h SmallBodyWord): 22 fixed
// words (words 20 to 22 the closed-cell state: water volume [L**3], reference level [L],
// suction flag), the depth table (NDEPTH depths, then RVOL, RAM1-3, RC11-13, RC21-23), the soil
// force table (NDFRIC depths, then FTIPDO, FTIPUP, FWALL, FRICH [F]) and the soil capacity table
// (NDCAP depths, then SOILFR [F/L**2], FRCDEP [L], PSUCT [F/L**2]), each column after column.
// Forces [F] in the body's heading axes: x, y horizontal with x turned by the yaw from global x,
// z up. The closed-cell state changes at every call, so that model refuses integrators that
// evaluate the forces more than once per step (iteration counter above 0).
#pragma once

#include <cstdint>

#include "frame/system_records.h"

namespace vork {

enum SmallBodyStateWord : int32_t {
  kSbCellWater = 20,      // water volume in the cavity [L**3]
  kSbCellReference = 21,  // cavity reference level [L]
  kSbCellSuction = 22,    // suction flag, 0 or 1
};
// Depth reference IDREF: from the instantaneous surface.
inline constexpr int32_t kDepthFromSurface = 1;
// Vertical speeds within this are "at rest" in the soil [L/T].
inline constexpr double kSoilRestSpeed = 1.0e-5;

// FOSMLB. icurr >= 1 asks the current; eta the surface elevation at the body [L]; sb the body's
// small body (small_body, frame/system_records.h; its table in/out: the cell state); state the
// BodyState (12, in/out: the soil may zero words 7 to 9); uw, aw the water-particle velocity
// and acceleration (global); dt the integration step
// [T]; mass_record the body's 108-word mass record (word 9 read; words 37, 41, 45 written);
// force (3) and buoyancy (upward, soil buoyancy included) out; other the sum of the other
// forces so far (3, heading axes). Failures: IERR -1 and the trace "FOSMLB" (current label 100
// with the current model's message lines; a failing depth or soil table; the closed-cell
// integrator refusal).
void FOSMLB(int32_t icurr, float eta, const SmallBodyTable<float>& sb, double* state,
            const float* uw, const float* aw, float g, float rho, float dt, double time, int32_t iter,
            float* mass_record, double* force, double& buoyancy, const double* other,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
