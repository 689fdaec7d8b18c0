// The rotor load step: the aerodynamic hub loads of the turbine's rotor body for one force
// evaluation, from its attitude and body-axis velocities, the element winds the force sum left
// in the module store and the current blade pitch angles.
//
// The rotor frame: x = body y, y = body z, z = body x (the shaft). Blade k lies at azimuth
// 2 pi (k - 1) / B of the rotor frame; the rotor's own turning is carried by the body attitude.
#pragma once

#include <cstdint>

namespace vork {

// pitch: current pitch per blade [rad]; wind: wind at the body (global, for the result file
// only); r: body rotation matrix (body to global, by columns); vel: the six body-axis
// velocities (u, v, w, p, q, r); load: the hub loads (Fx, Fy, Fz, Mx, My, Mz) in body axes at
// the body origin. iter 0 is the first evaluation of a time step: the dynamic-inflow and
// dynamic-stall states are saved; later evaluations start again from the saved states. A failed
// solver pass: the registry summary, the error line and IERR -1, the loads left unchanged.
void vork2bem(int32_t blades, const double* pitch, const float* wind, const double* r, double dt,
              const double* vel, double* load, int32_t iter, int32_t lpu, int32_t& ierr);

}  // namespace vork
