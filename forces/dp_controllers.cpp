// The PID and velocity DP controllers.
#include "forces/dp_controllers.h"

#include <cmath>

namespace vork {

// The input enters as the mean of the previous and the new sample, so p must survive between calls
// and belong to this one filter. Sharing it between channels would mix their histories.
void dp_filter_step(const float* f, const float* g, float* s, float& p, float z) {
  const float u = (z + p) * 0.5f;
  // Both new states come from the old pair, so neither may be stored before the second is formed.
  // The matrix is by columns: f[0] and f[2] make up the first row.
  const float s0 = f[0] * s[0] + f[2] * s[1] + g[0] * u;
  const float s1 = f[1] * s[0] + f[3] * s[1] + g[1] * u;
  s[0] = s0;
  s[1] = s1;
  p = z;
}

namespace {

// y = K x for a 3 x 3 matrix by columns, added to y.
void add_product(const float* k, const float* x, float* y) {
  for (int32_t i = 0; i < 3; ++i) y[i] += k[i] * x[0] + k[3 + i] * x[1] + k[6 + i] * x[2];
}

struct Estimate {
  float xh, yh, psi;   // position [L] (body axes of the estimated heading) and heading [rad]
  float uh, vh, rh;    // velocities [L/T], [rad/T]
};

// The wave filters and the observers: the estimate of position and velocity in body axes.
Estimate filter_and_observe(const float* meas, const float* f1, const float* g1,
                            const float* f2, const float* g2, const float* fx, const float* gx,
                            const float* fy, const float* gy, const float* fpsi,
                            const float* gpsi, float* prev, float* s1, float* p2, float* s2,
                            float* obx, float* oby, float* obpsi) {
  float e2[3];
  for (int32_t k = 0; k < 3; ++k) {
    // Each of the three channels owns two state words, the second being the filter output. The
    // step runs before the subtraction, so the output removed already includes the present sample.
    dp_filter_step(f1, g1, s1 + 2 * k, prev[k], meas[k]);
    const float e1 = meas[k] - s1[2 * k + 1];
    dp_filter_step(f2, g2, s2 + 2 * k, p2[k], e1);
    e2[k] = e1 - s2[2 * k + 1];
  }
  // The heading observer goes first because its new estimate sets the axes into which x and y are
  // turned. An observer block holds the previous input, the estimate and its rate, in that order.
  dp_filter_step(fpsi, gpsi, obpsi + 1, obpsi[0], e2[2]);
  const float psi = obpsi[1], c = std::cos(psi), s = std::sin(psi);
  // Global to body axes: at psi = 90 degrees a global position (0, 1) becomes (1, 0).
  const float x = e2[0] * c + e2[1] * s, y = e2[1] * c - e2[0] * s;
  dp_filter_step(fx, gx, obx + 1, obx[0], x);
  dp_filter_step(fy, gy, oby + 1, oby[0], y);
  return Estimate{obx[1], oby[1], psi, obx[2], oby[2], obpsi[2]};
}

// Velocity error of the reference point, body axes.
void velocity_error(const Estimate& e, const float* refpt, const float* vref, float* ev) {
  // A point at (a, b) on a body turning at rate r moves with u - b r and v + a r. With the point
  // at (10, 0) and r = 0.1 its sway velocity is vh + 1.
  ev[0] = vref[0] - (e.uh - refpt[1] * e.rh);
  ev[1] = vref[1] - (e.vh + refpt[0] * e.rh);
  ev[2] = vref[2] - e.rh;
}

// The force acts at the reference point; the moment is taken about the body origin.
void demanded_force(const float* f, const float* refpt, float* force) {
  force[0] = f[0];
  force[1] = f[1];
  force[2] = f[2] - refpt[1] * f[0] + refpt[0] * f[1];
}

}  // namespace

void DP_PID_CONTROLLER(const float* meas, const float* ref, const float* refpt, const float* kp,
                       const float* kv, const float* ki, const float* f1, const float* g1,
                       const float* f2, const float* g2, const float* fx, const float* gx,
                       const float* fy, const float* gy, const float* fpsi, const float* gpsi,
                       float* prev, float* s1, float* p2, float* s2, float* obx, float* oby,
                       float* obpsi, float* integral, float dt, const float* vref, float* force) {
  const Estimate est = filter_and_observe(meas, f1, g1, f2, g2, fx, gx, fy, gy, fpsi, gpsi, prev,
                                          s1, p2, s2, obx, oby, obpsi);
  const float c = std::cos(est.psi), s = std::sin(est.psi);
  // The reference is turned into the axes of the estimated heading, where the body-fixed point is
  // a plain addition to the estimate.
  const float e[3] = {(ref[0] * c + ref[1] * s) - (est.xh + refpt[0]),
                      (ref[1] * c - ref[0] * s) - (est.yh + refpt[1]), ref[2] - est.psi};
  float ev[3];
  velocity_error(est, refpt, vref, ev);
  // The present error is added before the integral is used, so it already counts in this step's
  // force. The caller keeps the sum between steps.
  for (int32_t i = 0; i < 3; ++i) integral[i] += e[i] * dt;
  // add_product accumulates, hence the zero start.
  float f[3] = {0.0f, 0.0f, 0.0f};
  add_product(kp, e, f);
  add_product(kv, ev, f);
  add_product(ki, integral, f);
  demanded_force(f, refpt, force);
}

void DP_VELOCITY_CONTROLLER(const float* meas, const float*, const float* refpt,
                            const float* kv, const float* ki, const float* f1, const float* g1,
                            const float* f2, const float* g2, const float* fx, const float* gx,
                            const float* fy, const float* gy, const float* fpsi,
                            const float* gpsi, float* prev, float* s1, float* p2, float* s2,
                            float* obx, float* oby, float* obpsi, float* integral, float dt,
                            const float* vref, float* force) {
  const Estimate est = filter_and_observe(meas, f1, g1, f2, g2, fx, gx, fy, gy, fpsi, gpsi, prev,
                                          s1, p2, s2, obx, oby, obpsi);
  float ev[3];
  velocity_error(est, refpt, vref, ev);
  // Here the integral sums velocity error times time, a length or an angle, so ki has the units of
  // a position gain, unlike in the PID controller.
  for (int32_t i = 0; i < 3; ++i) integral[i] += ev[i] * dt;
  float f[3] = {0.0f, 0.0f, 0.0f};
  add_product(kv, ev, f);
  add_product(ki, integral, f);
  demanded_force(f, refpt, force);
}

}  // namespace vork
