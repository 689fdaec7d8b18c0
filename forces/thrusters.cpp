// Thrusters: dynamics, force and slipstream.
#include "forces/thrusters.h"

#include <algorithm>
#include <cmath>

#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "core/geometry.h"

namespace vork {

namespace {

// With k = 2 the limit words 21 + k and 20 + 2 k are 23 and 24, FMIN and FMAX.
constexpr int32_t kLimitSet = 2;

float& real(float* r, ThrusterReal w) { return r[w - 1]; }
float real(const float* r, ThrusterReal w) { return r[w - 1]; }
int32_t word(const int32_t* k, ThrusterWord w) { return k[w - 1]; }

}  // namespace

// Works on a copy of the present thrust and leaves the record alone, so THRUST_RATE_LIMIT can
// store the result while reached_by_dynamics only predicts it. For limits -40 and 100 at f = 1,
// TMIMA 10 and h 0.5, the largest change is 140 * 0.5 / 10 = 7: a thrust of 20 with a demand of 60
// reaches 27.
float rate_limited_thrust(const float* rthr, float td, int32_t k, float h, float f) {
  const float tmin = f * rthr[21 + k - 1];
  const float tmax = f * rthr[20 + 2 * k - 1];
  const float band = (tmax - tmin) * real(rthr, kThrDeadBand);
  const float t = real(rthr, kThrThrust);
  // The band is relative to the range already scaled by f, so it narrows with the efficiency. The
  // test is strict: a zero band holds nothing back.
  if (std::fabs(t - td) < band) return t;
  const float tmima = real(rthr, kThrRangeTime);
  if (tmima > 0.0f) {
    const float dt = (tmax - tmin) * h / tmima;
    // The outermost bound t - dt outranks tmax. When a turn lowers the efficiency and tmax drops
    // from 100 to 50, a thrust of 100 with dt = 7 goes to 93 first and comes down over several
    // steps.
    return std::max(t - dt, std::max(tmin, std::min(t + dt, std::min(td, tmax))));
  }
  // Without a range time there is no rate limit: the thrust jumps to the demand held within the
  // limits.
  return std::max(tmin, std::min(td, tmax));
}

void THRUST_RATE_LIMIT(float* rthr, float td, int32_t k, float h, float f) {
  real(rthr, kThrThrust) = rate_limited_thrust(rthr, td, k, h, f);
}

float turned_direction(const float* rthr, float ad, float h) {
  const float a = real(rthr, kThrDirection);
  // Takes the shorter way round. From 3.0 to -3.0 the difference -6.0 becomes 0.283, a small turn
  // through pi. One correction is enough when both directions lie in (-pi, pi].
  float d = ad - a;
  if (d > kPi) d -= kTwoPi;
  if (d < -kPi) d += kTwoPi;
  const float reach = real(rthr, kThrTurnRate) * h;
  float step = 0.0f;
  // The smallest turn is tested before the reach, so a difference at or below it is not followed
  // even if one step could cover it.
  if (std::fabs(d) <= real(rthr, kThrSmallestTurn)) step = 0.0f;
  else if (std::fabs(d) <= reach) step = d;
  else step = std::copysign(std::fabs(reach), d);
  float to = a + step;
  // Brings a step across pi back into range: 3.0 + 0.2 = 3.2 becomes -3.083, and exactly -pi
  // becomes pi.
  if (to > kPi) to -= kTwoPi;
  else if (to <= -kPi) to += kTwoPi;
  return to;
}

void THRROT(const int32_t* kthr, float* rthr, float ad, float h, float& f, int32_t lpu,
            int32_t& ierr) {
  float& a = real(rthr, kThrDirection);
  // The new direction is stored before the lookup, since f must belong to the direction reached;
  // it stays stored when the lookup fails.
  a = turned_direction(rthr, ad, h);
  direction_efficiency(kthr, rthr, a, f, lpu, ierr);
}

// The efficiency f at direction a [rad] of a rotatable thruster: 1 without a table, the single
// value of a one-row table, else interpolated over the directions (a raised by 2 pi below the
// first). A failing interpolation: IERR -1, trace "THRROT".
void direction_efficiency(const int32_t* kthr, const float* rthr, float a, float& f, int32_t lpu,
                          int32_t& ierr) {
  const int32_t ndir = word(kthr, kThrDirections);
  if (ndir <= 0) {
    f = 1.0f;
    return;
  }
  const float* dirs = rthr + (kThrEfficiencyTable - 1);
  if (ndir == 1) {
    // The efficiencies follow the directions, so the single value stands at word 28, the word that
    // also holds the fixed efficiency of types 1 to 3.
    f = dirs[1];
    return;
  }
  float at = a < dirs[0] ? a + kTwoPi : a;
  int32_t check = 0, status = 0;
  LININT(dirs + ndir, &f, dirs, &at, ndir, 1, check, lpu, status);
  traced_error_exit(status < 0, "THRROT", 100, lpu, ierr);
}

bool settle_thruster_on_demand(const int32_t* kthr, float* rthr, int32_t lpu, int32_t& ierr) {
  const ThrusterRecord<const int32_t> th(kthr, rthr);
  // A failed thruster is no error: the result is true and ierr stays as it was.
  if (!th.intact()) return true;
  float f = th[kThrFixedEfficiency];
  if (th.steered()) {
    float a = th[kThrDemandDirection];
    if (a > kPi) a -= kTwoPi;
    else if (a <= -kPi) a += kTwoPi;
    real(rthr, kThrDirection) = a;
    int32_t status = 0;
    direction_efficiency(kthr, rthr, a, f, lpu, status);
    // On failure the direction has already been replaced, while the thrust keeps its old value.
    if (traced_error_exit(status < 0, "THRDYN", 100, lpu, ierr)) return false;
  }
  const float td = th[kThrDemandThrust];
  const float tmin = f * th[kThrMinimum], tmax = f * th[kThrMaximum];
  real(rthr, kThrThrust) = std::max(tmin, std::min(td, tmax));
  return true;
}

bool reached_by_dynamics(const int32_t* kthr, const float* rthr, float td, float ad, float h,
                         float& t, float& a, int32_t lpu, int32_t& ierr) {
  const ThrusterRecord<const int32_t> th(kthr, rthr);
  float f = th[kThrFixedEfficiency];
  // Both outputs start from the present state, so a fixed thruster returns its own direction and a
  // failed lookup returns the present thrust.
  a = th[kThrDirection];
  t = th[kThrThrust];
  if (th.steered()) {
    // The turn comes before the thrust because the efficiency at the new direction scales the
    // limits used below.
    a = turned_direction(rthr, ad, h);
    int32_t status = 0;
    direction_efficiency(kthr, rthr, a, f, lpu, status);
    if (traced_error_exit(status < 0, "THRDYN", 100, lpu, ierr)) return false;
  }
  t = rate_limited_thrust(rthr, td, kLimitSet, h, f);
  return true;
}

void THRDYN(const int32_t* kthr, float* rthr, const float* demand, float h, int32_t lpu,
            int32_t& ierr) {
  float t = 0.0f, a = 0.0f;
  const bool ok = reached_by_dynamics(kthr, rthr, demand[0], demand[1], h, t, a, lpu, ierr);
  real(rthr, kThrDirection) = a;
  if (ok) real(rthr, kThrThrust) = t;
}

void FOTHR(const int32_t* kthr, float* rthr, double* f, double* thrust_direction, float dt,
           const double* gamma, int32_t module, int32_t dynamics, int32_t ib, int32_t k,
           int32_t hla_selected, int32_t hla_all, int32_t lpu, int32_t& ierr) {
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;
  thrust_direction[0] = thrust_direction[1] = 0.0;
  if (word(kthr, kThrIntact) != 1) return;
  if (dynamics == 1) {
    int32_t status = 0;
    // Demand thrust and demand direction are adjacent words, 16 and 17, so a pointer to the first
    // serves as the two-value demand.
    THRDYN(kthr, rthr, rthr + (kThrDemandThrust - 1), dt, lpu, status);
    if (traced_error_exit(status < 0, "FOTHR", 100, lpu, ierr)) return;
  }
  const double t = real(rthr, kThrThrust), a = real(rthr, kThrDirection);
  const float* p = rthr + (kThrPosition - 1);
  f[0] = t * std::cos(a);
  f[1] = t * std::sin(a);
  f[2] = 0.0;
  // The moment is position x force with no vertical force. At (50, 0, 5) a thrust of 100 towards
  // +y gives the moments -500, 0 and 5000.
  f[3] = -p[2] * f[1];
  f[4] = p[2] * f[0];
  f[5] = p[0] * f[1] - p[1] * f[0];
  thrust_direction[0] = t;
  thrust_direction[1] = a;
  if (!federation_export_wanted(module, hla_selected, hla_all, word(kthr, kThrHla))) return;
  // Force and moment in global axes, scaled to the federation's force unit.
  double g[6];
  const double scale = federation_force_factor();
  for (int32_t h = 0; h < 6; h += 3)
    for (int32_t i = 0; i < 3; ++i)
      g[h + i] = scale * (gamma[i] * f[h] + gamma[3 + i] * f[h + 1] + gamma[6 + i] * f[h + 2]);
  const FederationValues force{kHlaThrusterForce, g, 6};
  traced_error_exit(!export_federation_object(kHlaThruster, ib, k, &force, 1), "FOTHR", 200, lpu,
                    ierr);
}

void THRUSTER_SLIPSTREAM_VELOCITY(float rho, const float* rthr, float thrust, float& v) {
  v = 0.0f;
  if (thrust < 0.0f) return;
  const float d = real(rthr, kThrDiameter), x = real(rthr, kThrSlipstreamRatio);
  // Momentum theory over the disc area pi d^2 / 4; 1.4142135 is the square root of 2. At the ratio
  // 0.7383 the bracket is 1, so thrust / (rho area) = 200 gives a speed of 10; a larger ratio
  // gives less. The diameter and rho must be positive.
  v = std::sqrt(thrust / (rho * kPi * d * d / 4.0f)) / (0.89f + 0.149f * x) / 1.4142135f;
}

}  // namespace vork
