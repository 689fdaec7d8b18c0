// The Kalman-filter DP controller.
#include "forces/dp_kalman.h"

#include <algorithm>
#include <cmath>

#include "forces/dp_administration.h"
#include "core/geometry.h"
#include "core/interpolation.h"

namespace vork {

namespace {

constexpr float kForgetting = 0.995f;          // lambda of the frequency adaptation
constexpr float kMeanSquareGain = 0.004999995f;  // 1 - 0.995 in single precision
// The term delta p^2 bites only at large covariance. Without any sensitivity p would grow by
// 1/0.995 per step; with it p settles near 0.005 / 1e-10 = 5e7.
constexpr float kCovarianceFloor = 1e-10f;     // delta
// The step counter stops here, above kKalmanAdaptationStep, so adaptation stays enabled and the
// counter cannot overflow in a long run.
constexpr int32_t kCounterLimit = 301;

// The filter's view of its state vector and gains, from 1 as the layout numbers them.
struct Kalman {
  float* x;
  const float* g;
  // Returns a reference into the caller's array, so functions taking a const Kalman still change
  // the state.
  float& X(int32_t i) const { return x[i - 1]; }
  float G(int32_t i) const { return g[i - 1]; }
};

// (x, y) turned counter-clockwise by a.
void turn(float& x, float& y, float a) {
  float xo, yo;
  ROTATE_2D(x, y, xo, yo, a);
  x = xo;
  y = yo;
}

void start_phase(const Kalman& k, const float* meas, int32_t n, float* adapt) {
  // Weights of a running mean: n = 0 gives 0 and 1, so the first measurement replaces the old
  // pose, and n = 3 gives 3/4 and 1/4.
  const float a = static_cast<float>(n) / static_cast<float>(n + 1);
  const float b = 1.0f / static_cast<float>(n + 1);
  k.X(1) = a * k.X(1) + b * meas[0];
  k.X(2) = a * k.X(2) + b * meas[1];
  // Averaging the wrapped difference keeps headings on both sides of +-pi from cancelling. With
  // mean 3.0, measurement -3.1 and n = 1, d is 0.183 and the new mean 3.092, where a plain mean
  // would give -0.05.
  const float d = WRAP_ANGLE_PI(meas[2] - k.X(3));
  k.X(3) = WRAP_ANGLE_PI(a * k.X(3) + b * (d + k.X(3)));
  for (int32_t i = 4; i <= 6; ++i) k.X(i) = 0.0f;
  for (int32_t i = 10; i <= 15; ++i) k.X(i) = 0.0f;
  // The start phase leaves the frequencies and the bias as the caller set them, so each start step
  // derives the same limits.
  const float mean = (k.X(16) + k.X(17) + k.X(18)) / 3.0f;
  adapt[kKalOmegaLow - 1] = kKalmanLowFactor * mean;
  adapt[kKalOmegaHigh - 1] = kKalmanHighFactor * mean;
  for (int32_t i = 0; i < 6; ++i) adapt[kKalSensitivity - 1 + i] = 0.0f;
  // The starting variance is the square of a tenth of the mean frequency: 0.0036 for a mean of
  // 0.6.
  for (int32_t i = 0; i < 3; ++i) adapt[kKalCovariance - 1 + i] = 0.01f * mean * mean;
  // The mean squares must start above zero because KALMAN_FREQ_ADAPT divides by them.
  adapt[kKalMeanSquare - 1] = 0.25f;
  adapt[kKalMeanSquare] = 0.25f;
  adapt[kKalMeanSquare + 1] = 0.0003f;
}

void innovation(const Kalman& k, const float* meas, float* eps, float* adapt) {
  // The HF displacements are in body axes of the total heading, LF plus HF, so the global position
  // difference is turned there before they are subtracted.
  const float psit = k.X(3) + k.X(12);
  float e1 = meas[0] - k.X(1), e2 = meas[1] - k.X(2);
  turn(e1, e2, -psit);
  eps[0] = e1 - k.X(10);
  eps[1] = e2 - k.X(11);
  eps[2] = WRAP_ANGLE_PI(WRAP_ANGLE_PI(meas[2]) - psit);
  float* q = adapt + (kKalMeanSquare - 1);
  // Exponentially weighted mean square: q = 0.25 and an innovation of 1 give 0.24875 + 0.005 =
  // 0.25375.
  for (int32_t i = 0; i < 3; ++i) q[i] = kForgetting * q[i] + kMeanSquareGain * eps[i] * eps[i];
}

void KALMAN_CORRECT(const Kalman& k, const float* eps, int32_t istat, float vtyp, int32_t hf) {
  // Heading is corrected first, since the angle that turns the other corrections to global axes is
  // built from it. That angle is fixed before the HF heading changes, so all turns below share it.
  k.X(3) = WRAP_ANGLE_PI(k.X(3) + k.G(3) * eps[2]);
  k.X(6) += k.G(6) * eps[2];
  const float psit = k.X(3) + k.X(12);
  float a = k.G(1) * eps[0], b = k.G(2) * eps[1];
  turn(a, b, psit);
  k.X(1) += a;
  k.X(2) += b;
  a = k.G(4) * eps[0], b = k.G(5) * eps[1];
  turn(a, b, psit);
  k.X(4) += a;
  k.X(5) += b;
  if (hf == 1) {
    k.X(12) = WRAP_ANGLE_PI(k.X(12) + k.G(12) * eps[2]);
    k.X(15) = WRAP_ANGLE_PI(k.X(15) + k.G(15) * eps[2]);
    k.X(10) += k.G(10) * eps[0];
    k.X(11) += k.G(11) * eps[1];
    k.X(13) += k.G(13) * eps[0];
    k.X(14) += k.G(14) * eps[1];
  }
  k.X(9) += k.G(9) * eps[2];
  float b1 = k.G(7) * eps[0], b2 = k.G(8) * eps[1];
  if (istat == 0) {
    turn(b1, b2, psit);
    // The drag grows with the square of the current, so a force-like correction is divided by the
    // current speed. The lower bound vtyp prevents a huge step near zero current: with X(7) = 0.2
    // and vtyp = 0.5 the divisor is 0.5.
    k.X(7) += b1 / std::max(std::fabs(k.X(7)), vtyp);
    k.X(8) += b2 / std::max(std::fabs(k.X(8)), vtyp);
  } else {
    k.X(7) += b1;
    k.X(8) += b2;
  }
}

// Recursive least squares on each oscillator's frequency, driven by the innovation and by the
// sensitivities of displacement (s 1-3) and velocity (s 4-6) to that frequency. It must run before
// KALMAN_HF_PROPAGATE, which then advances the same x and v with the new frequency.
void KALMAN_FREQ_ADAPT(const Kalman& k, const float* eps, float* adapt, float dt) {
  float* s = adapt + (kKalSensitivity - 1);
  float* p = adapt + (kKalCovariance - 1);
  const float* q = adapt + (kKalMeanSquare - 1);
  for (int32_t i = 1; i <= 3; ++i) {
    const float x = k.X(9 + i), v = k.X(12 + i);
    float w = k.X(15 + i);
    const float psis = s[i - 1], psid = s[i + 2], g = 1.0f - k.G(9 + i);
    float& pi = p[i - 1];
    pi = (pi - pi * pi * psis * psis / (kForgetting * q[i - 1] + psis * psis * pi) -
          kCovarianceFloor * pi * pi) /
         kForgetting;
    w += (psis * pi / q[i - 1]) * eps[i - 1];
    // With positive start frequencies the limits also keep w away from zero, which the divisions
    // below need.
    w = std::min(w, adapt[kKalOmegaHigh - 1]);
    w = std::max(w, adapt[kKalOmegaLow - 1]);
    k.X(15 + i) = w;
    const float c = std::cos(w * dt), sn = std::sin(w * dt);
    // These are the derivatives with respect to w of the two formulas in KALMAN_HF_PROPAGATE. A
    // change there must be carried over here. The factor g is the share of the old displacement
    // sensitivity left after the correction.
    s[i + 2] = psid * c - (w * g * sn * psis + dt * sn * v + x * (w * dt * c + sn));
    s[i - 1] = psid * sn / w + g * c * psis + ((w * dt * c - sn) * v / (w * w) - dt * sn * x);
  }
}

void KALMAN_FEEDBACK(const Kalman& k, const float* ref, const float* refpt, const float* ff,
                     const float* drag, const float* gmat, const float* vref, int32_t istat,
                     float* force) {
  float bias[3];
  // A bias component with zero gain is not being estimated, so it is kept out of the compensation.
  for (int32_t i = 1; i <= 3; ++i) bias[i - 1] = k.G(6 + i) > 0.0f ? k.X(6 + i) : 0.0f;
  const float psi = k.X(3);
  float ax = refpt[0], ay = refpt[1];
  turn(ax, ay, psi);
  // The error is estimate minus reference, opposite to the PID controller, so a gain that pulls
  // the body back is negative.
  float e[3] = {k.X(1) + ax - ref[0], k.X(2) + ay - ref[1], WRAP_ANGLE_PI(psi - ref[2])};
  turn(e[0], e[1], -psi);
  float dv[3] = {k.X(4) - vref[0], k.X(5) - vref[1], k.X(6) - vref[2]};
  turn(dv[0], dv[1], -psi);
  for (int32_t i = 0; i < 3; ++i) k.X(19 + i) = e[i];
  float tau[3];
  for (int32_t i = 0; i < 3; ++i) tau[i] = gmat[i] * e[i] + gmat[3 + i] * dv[i] - ff[i];
  if (istat == 0) {
    float b1 = bias[0], b2 = bias[1];
    turn(b1, b2, -psi);
    // In lf_force a current b pushes a resting body with |b| drag b; the same amount is subtracted
    // here. For b = 0.5 and drag = 100 that is 25.
    force[0] = tau[0] - std::fabs(b1) * drag[0] * b1;
    force[1] = tau[1] - std::fabs(b2) * drag[1] * b2;
    force[2] = tau[2] - bias[2];
  } else {
    for (int32_t i = 0; i < 3; ++i) force[i] = tau[i] - bias[i];
  }
}

// The body-axis force (3) on the LF pose of the filter at one prediction stage.
void lf_force(const Kalman& k, const float* ref, const float* thrust, const float* ff,
              const float* mass, const float* drag, float vtyp, const float* stiffness,
              int32_t istat, const int32_t* kdyn, const float* rdyn, float* acc) {
  const float psi = k.X(3);
  float fd[3];
  if (istat == 0) {
    float u = k.X(4) - k.X(7), v = k.X(5) - k.X(8);
    turn(u, v, -psi);
    fd[0] = -std::fabs(u) * drag[0] * u;
    fd[1] = -std::fabs(v) * drag[1] * v;
  } else {
    float u = k.X(4), v = k.X(5);
    turn(u, v, -psi);
    // Linear drag with the slope that quadratic drag has at the speed vtyp.
    fd[0] = k.X(7) - 2.0f * drag[0] * vtyp * u;
    fd[1] = k.X(8) - 2.0f * drag[1] * vtyp * v;
  }
  fd[2] = k.X(9) - std::fabs(k.X(6)) * drag[2] * k.X(6);
  // Displacement and spring force are global; only the horizontal force is then turned to body
  // axes. The product is added, so restoring stiffness has negative entries.
  const float d[3] = {k.X(1) - ref[0], k.X(2) - ref[1], k.X(3) - ref[2]};
  float spring[3];
  for (int32_t i = 0; i < 3; ++i)
    spring[i] = stiffness[i] * d[0] + stiffness[3 + i] * d[1] + stiffness[6 + i] * d[2];
  turn(spring[0], spring[1], -psi);
  float lines[3] = {0.0f, 0.0f, 0.0f};
  const int32_t nnl = kdyn[kDpEstimatedLines - 1];
  if (nnl > 0 && kdyn[kDpLineTension - 1] == kEstimatedLines) {
    const float* line = rdyn + (kDpLineTables - 1);
    for (int32_t j = 1; j <= nnl; ++j) {
      const int32_t pts = kdyn[kDpEstimatedLines - 1 + j];
      float f[3];
      KALMAN_LINE_FORCE(k.x, line, pts, f);
      for (int32_t i = 0; i < 3; ++i) lines[i] += f[i];
      // A line record has four coordinates, then its lengths and tensions, so 5 points take 14
      // words. The point counts follow the line count in kdyn.
      line += 2 * pts + 4;
    }
    turn(lines[0], lines[1], -psi);
  }
  for (int32_t i = 0; i < 3; ++i)
    acc[i] = (fd[i] + thrust[i] + ff[i] + spring[i] + lines[i]) / mass[i];
}

// Heun's method: the first stage takes a full step from the start state, the second evaluates the
// slopes there, and the result uses their average. The heading is left unwrapped until the next
// KALMAN_CORRECT.
void KALMAN_LF_PREDICT(const Kalman& k, const float* ref, const float* thrust, const float* ff,
                       const float* mass, const float* drag, float vtyp, const float* stiffness,
                       int32_t istat, const int32_t* kdyn, const float* rdyn, float dt) {
  float x0[6], delta[2][6];
  for (int32_t i = 0; i < 6; ++i) x0[i] = k.X(1 + i);
  for (int32_t stage = 0; stage < 2; ++stage) {
    float* dl = delta[stage];
    for (int32_t i = 0; i < 3; ++i) dl[i] = dt * k.X(4 + i);
    float acc[3];
    lf_force(k, ref, thrust, ff, mass, drag, vtyp, stiffness, istat, kdyn, rdyn, acc);
    for (int32_t i = 0; i < 3; ++i) dl[3 + i] = dt * acc[i];
    // The acceleration is in body axes at this stage's heading, so it is turned before X(3) is
    // moved on.
    turn(dl[3], dl[4], k.X(3));
    if (stage == 0)
      for (int32_t i = 0; i < 6; ++i) k.X(1 + i) = x0[i] + dl[i];
  }
  for (int32_t i = 0; i < 6; ++i) k.X(1 + i) = x0[i] + 0.5f * (delta[0][i] + delta[1][i]);
}

// Exact solution of an undamped oscillator, so the amplitude does not drift whatever the time
// step. For w dt = 90 degrees x becomes v / w and v becomes -w x. A zero frequency would divide by
// zero.
void KALMAN_HF_PROPAGATE(const Kalman& k, float dt) {
  for (int32_t i = 1; i <= 3; ++i) {
    const float w = k.X(15 + i), x = k.X(9 + i), v = k.X(12 + i);
    const float c = std::cos(w * dt), s = std::sin(w * dt);
    k.X(9 + i) = x * c + v * s / w;
    k.X(12 + i) = v * c - w * x * s;
  }
}

}  // namespace

void KALMAN_LINE_FORCE(const float* x, const float* line, int32_t k, float* f) {
  float ax = line[2], ay = line[3];
  turn(ax, ay, x[2]);
  const float a[2] = {x[0] + ax, x[1] + ay};
  const float d[2] = {a[0] - line[0], a[1] - line[1]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1]);
  f[0] = f[1] = f[2] = 0.0f;
  // With zero length the line has no direction, and the force stays zero.
  if (len <= 0.0f || k < 1) return;
  float t = 0.0f, slope = 0.0f;
  int32_t st = 0;
  LINT1(line + 4, line + 4 + k, k, len, t, slope, 6, st);
  // The tension pulls the attachment towards the anchor: for d = (3, 4) and t = 10 the force is
  // (-6, -8). The arm of the moment is already in global axes, like the force.
  f[0] = -t * d[0] / len;
  f[1] = -t * d[1] / len;
  f[2] = ax * f[1] - ay * f[0];
}

void DP_KALMAN_CONTROLLER(float* x, const float* meas, const float* ref, const float* refpt,
                          const float* thrust, const float* ff, const float* mass,
                          const float* drag, const float* vtyp, const float* gmat,
                          const float* g, const float* stiffness, float dt, int32_t,
                          int32_t istat, int32_t& n, float* force, float* adapt, float* eps,
                          const float* vref, const int32_t* kdyn, const float* rdyn,
                          int32_t hf) {
  const Kalman k{x, g};
  // During the start phase nothing is predicted, as the velocities are held at zero.
  if (n <= kKalmanStartSteps) {
    start_phase(k, meas, n, adapt);
    for (int32_t i = 0; i < 3; ++i) force[i] = thrust[i];
    n = std::min(n + 1, kCounterLimit);
    return;
  }
  innovation(k, meas, eps, adapt);
  KALMAN_CORRECT(k, eps, istat, *vtyp, hf);
  if (n >= kKalmanAdaptationStep && hf == 1) KALMAN_FREQ_ADAPT(k, eps, adapt, dt);
  // The feedback uses the state corrected for the present time, so it must come before the
  // prediction moves that state one step ahead. The prediction is driven by the thrust passed in,
  // not by the demand just computed.
  KALMAN_FEEDBACK(k, ref, refpt, ff, drag, gmat, vref, istat, force);
  KALMAN_LF_PREDICT(k, ref, thrust, ff, mass, drag, *vtyp, stiffness, istat, kdyn, rdyn, dt);
  KALMAN_HF_PROPAGATE(k, dt);
  n = std::min(n + 1, kCounterLimit);
}

}  // namespace vork
