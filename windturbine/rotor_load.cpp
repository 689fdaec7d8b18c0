// The rotor load step: element geometry, the solver pass and the hub loads in body axes.
#include "windturbine/rotor_load.h"

#include <algorithm>
#include <cmath>

#include "core/geometry.h"
#include "core/rotation.h"
#include "platform/fio/put.h"
#include "windturbine/aero_errors.h"
#include "windturbine/bem_solver.h"
#include "windturbine/bem_store.h"

namespace vork {

// Works in axes with the shaft last: body (x, y, z) is taken as (y, z, x), a cyclic exchange that
// keeps the system right-handed. Wind, velocities and loads must all follow it. On failure neither
// the load array nor the stored hub results are changed.
void vork2bem(int32_t /*blades*/, const double* pitch, const float* wind, const double* r,
              double dt, const double* vel, double* load, int32_t iter, int32_t lpu,
              int32_t& ierr) {
  BemVariables& b = bem_variables();
  if (!b.complete) {
    fio::blank(lpu);
    fio::put(lpu, "     *** ERROR RETURN FROM vork2bem ***");
    ierr = -1;
    return;
  }
  const int32_t nb = b.NumBlades, n = b.NumElemPerBlade;
  // Every evaluation of one time step advances the dynamic models from the same states, their
  // start at the first step included.
  if (iter == 0) {
    // Iteration 0 must come first in each time step, since it saves the states that later
    // iterations restore. Without the restore, three evaluations would advance the dynamic models
    // by 3 * dt.
    std::copy(b.inflow_state.begin(), b.inflow_state.end(), b.inflow_backup.begin());
    std::copy(b.stall_state.begin(), b.stall_state.end(), b.stall_backup.begin());
    b.inflow_start_backup = b.InflowStartFlag;
    b.stall_start_backup = b.StallStartFlag;
  } else {
    std::copy(b.inflow_backup.begin(), b.inflow_backup.end(), b.inflow_state.begin());
    std::copy(b.stall_backup.begin(), b.stall_backup.end(), b.stall_state.begin());
    b.InflowStartFlag = b.inflow_start_backup;
    b.StallStartFlag = b.stall_start_backup;
  }
  double wb[3] = {wind[0], wind[1], wind[2]};
  // The wind must be turned into body axes before its components are exchanged on the next line.
  ROTATE_VEC_T_D(wb, r);
  const double body_wind[3] = {wb[1], wb[2], wb[0]};
  const double hub[3] = {vel[1], vel[2], vel[0]};
  const double w[3] = {vel[4], vel[5], vel[3]};
  const double omega = vel[3];
  const double cd = std::cos(b.ConeAngle), sd = std::sin(b.ConeAngle);
  const double spacing = kTwoPiD / nb;
  // The store's vectors through local pointers, so that the loop keeps them in registers (the
  // build lets any store alias any double).
  const double* twist = b.ElementTwist.data();
  const double* radii = b.ElementRadius.data();
  double* pitch_angle = b.ElementPitch.data();
  double* azimuth = b.azimuth.data();
  double* orientation = b.orientation.data();
  double* orientation_t = b.orientation_t.data();
  double* position = b.element_position.data();
  double* velocity = b.element_velocity.data();
  for (int32_t k = 0; k < nb; ++k) {
    // The azimuth depends on the blade number alone, 0, 120 and 240 degrees for three blades,
    // because the axes turn with the rotor.
    const double psi = spacing * k, cp = std::cos(psi), sp = std::sin(psi);
    const double blade_pitch = pitch[k];
    for (int32_t j = 0; j < n; ++j) {
      // Elements are numbered blade by blade: with 10 per blade, element 3 of blade 1 (both from
      // 0) is 13.
      const int32_t e = k * n + j;
      const double th = twist[e] + blade_pitch;
      const double radius = radii[e];
      pitch_angle[e] = th;
      azimuth[e] = psi;
      const double ct = std::cos(th), st = std::sin(th);
      // The three triples are perpendicular unit vectors, so the transpose stored below is also
      // the inverse. With azimuth, cone and total pitch all zero they are (0, -1, 0), (0, 0, 1)
      // and (-1, 0, 0); the last points from the element back to the hub.
      const double m[9] = {sp * ct + cp * sd * st, sp * sd * st - cp * ct, cd * st,
                           cp * sd * ct - sp * st, cp * st + sp * sd * ct, cd * ct,
                           -cp * cd,               -sp * cd,               sd};
      std::copy(m, m + 9, orientation + 9 * e);
      double* mt = orientation_t + 9 * e;
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t c = 0; c < 3; ++c) mt[3 * i + c] = m[3 * c + i];
      // Coning shortens the distance from the shaft and shifts the element along it: radius 10 and
      // cone 0.1 rad at azimuth 0 give (9.95, 0, -0.998).
      const double p[3] = {radius * cp * cd, radius * sp * cd, -radius * sd};
      std::copy(p, p + 3, position + 3 * e);
      double wxp[3];
      CROSS3(w, p, wxp);
      double* vs = velocity + 3 * e;
      // Hub velocity plus the rotation part: 2 rad/T about the shaft at (10, 0, 0) adds 20 along
      // the second axis.
      for (int32_t i = 0; i < 3; ++i) vs[i] = hub[i] + wxp[i];
    }
  }
  int32_t st = 0;
  BEM_SOLVE(b, omega, dt, st);
  // A positive status is reported but the step goes on; only a negative one ends it.
  if (st != 0) AERO_ERROR_SUMMARY(lpu);
  if (st < 0) {
    fio::blank(lpu);
    fio::put(lpu, "     *** ERROR RETURN FROM vork2bem ***");
    ierr = -1;
    return;
  }
  const double* h = b.RotorLoad.data();
  // Undoes the axis exchange, so the shaft components h[2] and h[5] return to the first place of
  // force and moment.
  load[0] = h[2];
  load[1] = h[0];
  load[2] = h[1];
  load[3] = h[5];
  load[4] = h[3];
  load[5] = h[4];
  // vork2_witurb reads these values for its result row. The wind and hub loads stay in shaft-last
  // order. Power is speed times shaft moment: 2 rad/T and 500 give 1000.
  b.omega = omega;
  std::copy(body_wind, body_wind + 3, b.body_wind);
  std::copy(h, h + 6, b.hub_loads);
  b.rotor_power = omega * h[5];
}

}  // namespace vork
