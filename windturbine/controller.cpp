// Set-up and the two steps of the pitch and torque controller.
#include "windturbine/controller.h"

#include <cmath>
#include <string>

#include "platform/fio/fio.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

// Regulates blade pitch and generator torque from one state object kept by the runtime. The set-up
// reads the regulator file into a local record, checks it, and then derives the filter factor and
// the slopes of the torque law. The pitch step updates the filtered rotor speed; the torque step
// reads that speed without changing it, so it works with the speed of the latest pitch step. The
// pitch step writes commands and leaves the current pitch, which both laws depend on, to its
// caller.
TurbineControllerState& turbine_controller() { return rt().state<TurbineControllerState>(); }

namespace {

void refuse(int32_t lpu, const std::string& what, int32_t& status) {
  fio::blank(lpu);
  fio::put(lpu, "     ** ERROR ** " + what);
  fio::put(lpu, "     ** ERROR ** in routine: INIT_VORK2_WITURBCNTRL");
  status = -1;
}

}  // namespace

void INIT_VORK2_WITURBCNTRL(int32_t unit, double dt, int32_t blades, FCStr name, int32_t lpu,
                            int32_t& status) {
  status = 0;
  TurbineControllerState& c = turbine_controller();
  RegulatorConfig read;
  // The reader gets the earlier row count with empty rows. The working schedule is emptied before
  // the file is opened, while the settings are replaced only after the checks have passed.
  read.table = GSTable();
  read.table.count = c.table.count;
  c.table = GSTable{c.table.count, {}, {}};

  const std::string file(name.trimmed());
  fio::OpenSpec spec;
  spec.status = fio::Status::Old;
  spec.action = fio::Action::Read;
  const int32_t st = fio::open(unit, file, spec);
  if (st != fio::kOk) {
    refuse(lpu, "the regulator configuration file cannot be opened: " + file, status);
    return;
  }
  ReadRegulatorConfigFile(unit, kGainScheduleRows, read, lpu, status);
  fio::close(unit);
  if (status < 0) return;

  const double* s = read.thresholds;
  if (read.gear_ratio == 0.0 || s[1] == s[0] || s[3] == s[2]) {
    refuse(lpu, "gear box ratio 0, or equal generator speeds S1 = S2 or S3 = S4, in " + file,
           status);
    return;
  }
  c.settings = read;
  const int32_t n = read.table.count > 0 ? read.table.count : 0;
  c.table.count = read.table.count;
  for (int32_t i = 0; i < n && i < kGainScheduleRows; ++i) {
    c.table.pitch[i] = read.table.pitch[i];
    c.table.factor[i] = read.table.factor[i];
  }
  // With dt = 0.1 and a filter time of 1 the factor is exp(-0.1) = 0.905, so a new speed enters
  // with weight 0.095. A factor of 0 passes the measured speed straight through.
  c.alpha = read.filter_time > dt ? std::exp(-dt / read.filter_time) : 0.0;
  c.I = 0;
  c.pitch.assign(static_cast<std::size_t>(blades > 0 ? blades : 0), 0.0);
  c.command.assign(c.pitch.size(), 0.0);
  const double k2 = read.region2_constant, tr = read.rated_torque;
  // The lines close the gaps around the region 2 parabola without a step in torque. With a
  // constant of 2, S1 = 10 and S2 = 20 the slope is 800 / 10 = 80, and the line reaches 80 (20 -
  // 10) = 800 at S2, the parabola's own value there.
  c.s15 = k2 * s[1] * s[1] / (s[1] - s[0]);
  c.s25 = (tr - k2 * s[2] * s[2]) / (s[3] - s[2]);
  c.Tprev = 0;
}

void WT_TORQUE_CONTROL(double dt, double th, double& torque, double& generator_speed,
                       double& power) {
  TurbineControllerState& c = turbine_controller();
  const RegulatorConfig& r = c.settings;
  const double g = r.gear_ratio;
  const double wg = c.Wf * g;
  generator_speed = wg;
  const double* s = r.thresholds;
  if (wg < s[0])
    c.region = 1.0;
  else if (wg >= s[0] && wg < s[1])
    c.region = 1.5;
  else if (wg >= s[1] && wg < s[2])
    c.region = 2.0;
  else if (wg >= s[2] && wg < s[3])
    c.region = 2.5;
  else if (wg >= s[3])
    c.region = 3.0;
  // A pitch above the minimum keeps region 3 even when the speed has dropped below S4, so the
  // torque does not fall back to the lower curves while the blades are still pitched.
  if (c.region == 3.0 || th > r.region3_min_pitch) {
    c.region = 3.0;
    // Constant power lets the torque fall as the speed rises, so that their product stays at rated
    // torque times rated speed.
    c.Tdem = r.Region3Mode == kConstantPower ? r.rated_torque * r.rated_speed / wg
                                             : r.rated_torque;
  } else if (c.region == 1.0) {
    c.Tdem = 0.0;
  } else if (c.region == 1.5) {
    c.Tdem = c.s15 * wg - c.s15 * s[0];
  } else if (c.region == 2.0) {
    c.Tdem = r.region2_constant * wg * wg;
  } else if (c.region == 2.5) {
    // The line is anchored at S4, where it gives exactly the rated torque.
    c.Tdem = c.s25 * wg + (r.rated_torque - c.s25 * s[3]);
  }
  if (c.Tdem > r.max_torque) c.Tdem = r.max_torque;
  // The demand is on the generator side and Tprev on the rotor side, so the rate limit acts on
  // generator torque and the result is scaled back. With g = 100, Tprev = 1000, a demand of 15 and
  // a limit of 2, the change of 5 is cut to 2 and the torque becomes 1200.
  double dT = c.Tdem - c.Tprev / g;
  const double limit = r.max_torque_rate * dt;
  if (dT > limit)
    dT = limit;
  else if (dT < -limit)
    dT = -limit;
  torque = c.Tprev + g * dT;
  power = c.Wf * torque;
  c.Tprev = torque;
}

void WT_PITCH_CONTROL(double x, double dt) {
  TurbineControllerState& c = turbine_controller();
  const RegulatorConfig& r = c.settings;
  const double wref = r.rated_speed / r.gear_ratio;
  const double dmax = r.max_pitch_rate * dt;
  const double th = c.pitch.empty() ? 0.0 : c.pitch[0];
  const GSTable& t = c.table;
  double gk = 1.0;
  // Linear interpolation from the upper row of the interval: rows (0, 1) and (0.1, 0.5) give 0.75
  // at 0.05. A pitch at or below the first row matches no interval and keeps the factor 1.
  for (int32_t i = 0; i + 1 < t.count; ++i)
    if (t.pitch[i] < th && th <= t.pitch[i + 1])
      gk = t.factor[i + 1] +
           (t.factor[i + 1] - t.factor[i]) / (t.pitch[i + 1] - t.pitch[i]) * (th - t.pitch[i + 1]);
  // An empty schedule keeps the factor 1.
  if (t.count >= 1 && th > t.pitch[t.count - 1]) gk = t.factor[t.count - 1];
  // Clearing the integral at zero pitch stops the negative error below rated speed from piling up
  // and delaying the next pitch-up. The error of the present step is still added below.
  if (th == 0.0) c.I = 0.0;
  c.Wf = c.alpha * c.Wf + (1.0 - c.alpha) * x;
  const double e = c.Wf - wref;
  c.I += e * dt;
  double cmd = gk * r.kp * e + r.ki * gk * r.kp * c.I;
  if (cmd < 0.0)
    cmd = 0.0;
  else if (cmd > r.max_pitch)
    cmd = r.max_pitch;
  // The rate limit comes after the range limit and moves from blade 1's pitch towards the limited
  // command, so a pitch already within the range stays in it.
  if (cmd - th >= dmax)
    cmd = th + dmax;
  else if (cmd - th <= -dmax)
    cmd = th - dmax;
  for (double& v : c.command) v = cmd;
}

}  // namespace vork
