// The rotor force of a wind turbine: the rotor loads, the controllers stepped once per time
// step, the drive-train torque and the result row.
#include "windturbine/rotor_force.h"

#include <algorithm>

#include "core/geometry.h"
#include "core/install.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "windturbine/bem_store.h"
#include "windturbine/controller.h"
#include "windturbine/rotor_load.h"

namespace vork {

TurbineState& turbine_state() { return rt().state<TurbineState>(); }

namespace {

constexpr int32_t kTimeDomain = 3;

}  // namespace

// The row is 1 + 19 * 12 = 229 characters long.
void write_turbine_results(const TurbineState& s, int32_t unit) {
  fio::Rec r;
  r.X(1);
  for (double v : s.results) r.F(v, 12, 3);
  fio::put(unit, r);
}

// Returns pointers into the store, not copies, so the positions seen through them change with the
// next vork2bem call. An incomplete store gives an empty result.
RotorElementPoints rotor_element_points() {
  BemVariables& b = bem_variables();
  if (!b.complete) return {};
  return {b.NumElements, b.element_position.data(), b.element_wind.data()};
}

// The loads are computed first with the current pitch, then the torque controller runs, then the
// row is written, and the pitch controller comes last. ierr is written only on failure, so the
// caller must preset it.
void vork2_witurb(int32_t stage, int32_t iter, double time, const float* wind, double dt,
                  int32_t ibdy, int32_t /*nbody*/, const double* gamma, const double* velloc,
                  double* f, double* drive_train, int32_t flags, int32_t lpu, int32_t& ierr) {
  TurbineState& s = turbine_state();
  TurbineControllerState& c = turbine_controller();
  const BemVariables& b = bem_variables();
  // ibdy counts from 1: body 2 has its rotation matrix at gamma[9] and its velocities at
  // velloc[6].
  const double* r = gamma + 9 * (ibdy - 1);
  const double* vel = velloc + 6 * (ibdy - 1);
  int32_t st = 0;
  // vork2bem reads one pitch angle per blade, so a shorter pitch array must be stopped here.
  if (!b.complete || static_cast<int32_t>(c.pitch.size()) < b.NumBlades) {
    fio::blank(lpu);
    fio::Rec m;
    m.A("     ** ERROR ** no wind turbine is set up for body").I(ibdy, 4);
    fio::put(lpu, m);
    st = -1;
  } else {
    vork2bem(b.NumBlades, c.pitch.data(), wind, r, dt, vel, f, iter, lpu, st);
  }
  if (st < 0) {
    fio::blank(lpu);
    fio::put(lpu, "     ERROR RETURN FROM ROUTINE: vork2_witurb");
    ierr = st;
    return;
  }
  s.results[kResOmega] = b.omega;
  s.results[kResRotorPower] = b.rotor_power;
  std::copy(b.body_wind, b.body_wind + 3, s.results + kResWind);
  std::copy(b.hub_loads, b.hub_loads + 6, s.results + kResForce);
  const bool time_domain = stage == kTimeDomain;
  if (time_domain) {
    // Later iterations of the step reuse s.torque, so the controller advances by dt only once. A
    // generator speed of 10 rad/T is stored as 10 * 60 / 6.2832 = 95.49.
    if (iter == 0) {
      double generator_speed = 0, power = 0;
      WT_TORQUE_CONTROL(dt, c.pitch[0], s.torque, generator_speed, power);
      s.results[kResTorque] = s.torque;
      s.results[kResGeneratorRpm] = generator_speed * 60.0 / kTwoPiD;
      s.results[kResGeneratorPower] = power;
    }
    s.results[kResTime] = time;
  }
  // Written before the pitch update, so the pitch column still belongs to the angles that produced
  // these loads.
  if (flags & kTurbineResultsLine)
    write_turbine_results(s, GET_INSTALL_PARAM(kWindTurbineResultParam));
  if (!time_domain) return;
  if (iter == 0) {
    WT_PITCH_CONTROL(vel[3], dt);
    s.results[kResPitchDeg] = (c.command.empty() ? 0.0 : c.command[0]) * 180.0 / kPiD;
    // The new angles take effect from the next call, later iterations of this step included.
    // c.pitch must be at least as long as c.command.
    std::copy(c.command.begin(), c.command.end(), c.pitch.begin());
  }
  // The coupling data is optional. The constants count from 1, so value 4 is index 3, and it is
  // filled at every iteration from the stored torque.
  if (drive_train) {
    drive_train[kDriveTrainTorque - 1] = -s.torque;
    drive_train[kDriveTrainSecond - 1] = 0.0;
  }
}

}  // namespace vork
