// The blade-element-momentum core of the rotor model: one pass per force evaluation over all
// elements of the turbine in the module store. The loads of a pass use the induced velocities
// the previous pass left; the momentum balance of the annuli gives new quasi-static induced
// velocities, which a dynamic-inflow filter (Oye) and a skewed-wake correction turn into those
// of the next pass. Lift is corrected by an Oye-type dynamic-stall model on the Kirchhoff flow.
// There is no inner iteration: repeated passes settle towards the momentum balance.
#pragma once

#include <cstdint>

#include "windturbine/bem_store.h"

namespace vork {

// Sum of the element forces at the hub: b.RotorLoad (rotor frame) from the element geometry of
// the load step, the element winds, the rotor speed omega [rad/T] and the time step dt [T].
// IERR negative (message 35) when a coefficient preparation or lookup failed; the hub loads are
// then left as they were.
void BEM_SOLVE(BemVariables& b, double omega, double dt, int32_t& ierr);

// The tip and hub loss factor of an annulus at radius r of a rotor of radius R and hub radius
// r_hub with `blades` blades: in-plane speed vt, inflow magnitude u, mean axial induced
// velocity v_mean and skew chi [rad].
double PRANDTL_LOSS(int32_t blades, double r, double R, double r_hub, double vt, double u,
                    double v_mean, double chi, bool tip, bool hub, bool skew);

inline void CROSS3(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
               z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
// c = M v, M 3 x 3 by rows.
inline void MATVEC3(const double* m, const double* v, double* c) {
  const double x = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
  const double y = m[3] * v[0] + m[4] * v[1] + m[5] * v[2];
  const double z = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}

}  // namespace vork
