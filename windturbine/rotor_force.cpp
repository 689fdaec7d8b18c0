// The rotor force of a wind turbine: the rotor loads of the blade-element-momentum model, the
// controllers stepped once per time step, the drive-train torque and the results line.
#include "windturbine/rotor_force.h"

#include <algorithm>

#include "frame/core/install.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

TurbineModels& turbine_models() { return rt().state<TurbineModels>(); }
TurbineState& turbine_state() { return rt().state<TurbineState>(); }

namespace {

constexpr double kTwoPiD = 6.283185307179586;
constexpr double kPiD = 3.141592653589793;

void write_results_line(const TurbineState& s) {
  fio::Rec r;
  r.X(1);
  for (double v : s.results) r.F(v, 12, 3);
  fio::put(GET_INSTALL_PARAM(kWindTurbineResultParam), r);
}

}  // namespace

void vork2_witurb(int32_t stage, int32_t iter, double time, const float* wind, double dt,
                  int32_t ibdy, int32_t /*nbody*/, const double* gamma, const double* velloc,
                  double* f, double* drive_train, int32_t flags, int32_t lpu, int32_t& ierr) {
  TurbineModels& models = turbine_models();
  TurbineState& s = turbine_state();
  if (!models.vork2bem || (stage == 3 && (!models.torque_control || !models.pitch_control))) {
    fio::blank(lpu);
    fio::Rec r;
    r.A(" *** ERROR, NOT YET AVAILABLE : vork2bem (wind-turbine rotor aerodynamics) FOR BODY")
        .I(ibdy, 5);
    fio::put(lpu, r);
    ierr = -1;
    return;
  }
  double r[9], vel[6], w[3];
  std::copy_n(gamma + 9 * (ibdy - 1), 9, r);
  std::copy_n(velloc + 6 * (ibdy - 1), 6, vel);
  for (int32_t i = 0; i < 3; ++i) w[i] = wind[i];
  const double rotor_speed = vel[3];
  models.vork2bem(models.bem_state, models.turbine, w, r, dt, vel, f, iter, lpu, ierr);
  if (ierr < 0) {
    fio::blank(lpu);
    fio::put(lpu, "     ERROR RETURN FROM ROUTINE: vork2_witurb");
    return;
  }
  const bool time_domain = stage == 3;
  if (time_domain) {
    if (iter == 0) {
      double second = 0, generator_speed = 0, power = 0;
      models.torque_control(dt, rotor_speed, models.controller, s.torque, second,
                            generator_speed, power);
      s.results[kResTorque] = s.torque;
      s.results[kResGeneratorRpm] = generator_speed * 60.0 / kTwoPiD;
      s.results[kResGeneratorPower] = power;
    } else if (models.controller_torque) {
      // Later iterations of the step keep the step's torque, also in the controller.
      *models.controller_torque = s.torque;
    }
  }
  // Written before this evaluation's time and pitch are recorded.
  if (flags & kTurbineResultsLine) write_results_line(s);
  if (!time_domain) return;
  s.results[kResTime] = time;
  if (iter == 0) {
    models.pitch_control(rotor_speed, dt);
    s.results[kResPitchDeg] = s.pitch * 180.0 / kPiD;
    std::fill(s.blade_pitch, s.blade_pitch + kMaxBlades, s.pitch);
  }
  drive_train[kDriveTrainTorque - 1] = -s.torque;
  drive_train[kDriveTrainSecond - 1] = 0.0;
}

}  // namespace vork
