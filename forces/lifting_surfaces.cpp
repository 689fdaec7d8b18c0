// Lifting-surface force and the interpolation of its coefficient table.
#include "forces/lifting_surfaces.h"

#include <cmath>

#include "environment/current.h"
#include "forces/current_drag.h"
#include "forces/current_forces.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

// The method is checked before the work size, so a linear table is accepted whatever nwork is.
// Both early returns leave coef unwritten, so the caller presets it.
void DRAGFN(float angle, int32_t m, int32_t n, const float* table, int32_t method, float* coef,
            float* work, int32_t nwork, int32_t lpu, int32_t& ierr) {
  if (method != kDragLinear && method != kDragSpline) {
    traced_error_exit(true, "DRAGFN", 100, lpu, ierr);
    return;
  }
  // The product is formed in 64 bits so that a large n cannot wrap. A spline over 12 directions
  // needs nwork of at least 24.
  if (method == kDragSpline && static_cast<int64_t>(nwork) < 2 * int64_t{n}) {
    fio::blank(lpu, 2);
    fio::Rec r;
    r.X(1).A("*** ERROR, Dimension of help array is ").I(nwork, 6).A(" required ").I(2 * n, 6);
    fio::put(lpu, r);
    traced_error_exit(true, "DRAGFN", 200, lpu, ierr);
    return;
  }
  int32_t st = 0;
  drag_coefficients(n, table, method, m, angle, work, coef, lpu, st);
  traced_error_exit(st < 0, "DRAGFN", 300, lpu, ierr);
}

void FOLSU(int32_t current_switch, float time, const double* gamma, int32_t fixed_reals,
           const int32_t* klsu, const float* rlsu, const float* slipstream, const double* state,
           const double* velloc, int32_t nwork, float* work, double* force, int32_t lpu,
           int32_t& ierr) {
  for (int32_t j = 0; j < 6; ++j) force[j] = 0.0;
  // Takes the 1-based word numbers of the record layout: r(kLsuAngle), word 7, reads rlsu[6].
  const auto r = [&](int32_t w) { return rlsu[w - 1]; };
  float g[9];
  for (int32_t i = 0; i < 9; ++i) g[i] = static_cast<float>(gamma[i]);
  const float pos[3] = {r(kLsuPosition), r(kLsuPosition + 1), r(kLsuPosition + 2)};
  // The current at the surface, in body axes.
  float c[3] = {0.0f, 0.0f, 0.0f};
  if (current_switch > 0) {
    float p[3];
    // The body-axis position is turned into global axes before the body's global position is
    // added; the sum is the point where the current is asked.
    MULT_MAT3_VEC3(g, pos, p);
    for (int32_t i = 0; i < 3; ++i) p[i] += static_cast<float>(state[i]);
    float cg[3];
    int32_t st = 0;
    GET_CURRENT(p[0], p[1], p[2], time, cg[0], cg[1], cg[2], st);
    if (st < 0) {
      current_failure_message(st, "FOLSU ", 100, lpu, ierr);
      return;
    }
    // The transposed matrix brings the global current back into body axes, where the velocities
    // and the slipstream are given.
    MULT_MAT3T_VEC3(g, cg, c);
    for (float& v : c) v *= r(kLsuCurrentFactor);
  }
  // The surface's own velocity from the body's motion, and the water relative to it.
  const float u[3] = {static_cast<float>(velloc[0]), static_cast<float>(velloc[1]),
                      static_cast<float>(velloc[2])};
  const float om[3] = {static_cast<float>(velloc[3]), static_cast<float>(velloc[4]),
                       static_cast<float>(velloc[5])};
  float rot[3];
  // Velocity at the surface due to rotation: a yaw rate of 0.1 at x = -50 gives a sideways
  // velocity of -5.
  CROSS_PRODUCT(om, pos, rot);
  float w[3];
  for (int32_t i = 0; i < 3; ++i)
    w[i] = c[i] - r(kLsuMotionFactor) * (u[i] + rot[i]) + r(kLsuThrusterFactor) * slipstream[i];
  // In the surface's axes: the in-plane speed and the angle of attack.
  const float* axes = rlsu + (kLsuAxes - 1);
  float wl[3];
  MULT_MAT3T_VEC3(axes, w, wl);
  const float s2 = wl[0] * wl[0] + wl[1] * wl[1];
  const float beta = r(kLsuAngle);
  // The table starts at angle 0, so a negative difference is moved up one turn: flow at 0.1 with
  // beta 0.3 gives -0.2, then 6.08.
  float alpha = ANGLE_MOD_2PI(SAFE_ATAN2(wl[1], wl[0])) - beta;
  if (alpha < 0.0f) alpha += kTwoPi;
  const int32_t n = klsu[kLsuDirections - 1];
  float coef[3] = {0.0f, 0.0f, 0.0f};
  int32_t st = 0;
  DRAGFN(alpha, 3, n, rlsu + fixed_reals, klsu[kLsuInterpolation - 1], coef, work, nwork, lpu,
         st);
  // The force is written only in the last loop, so this exit leaves it at zero.
  if (traced_error_exit(st < 0, "FOLSU ", 200, lpu, ierr)) return;
  const float cb = std::cos(beta), sb = std::sin(beta);
  // C1 and C2 belong to axes turned by beta and are turned back here: beta = pi/2 gives (-C2, C1)
  // times s2.
  const float fl[3] = {s2 * (coef[0] * cb - coef[1] * sb), s2 * (coef[0] * sb + coef[1] * cb),
                       r(kLsuZDrag) * std::fabs(wl[2]) * wl[2]};
  const float ml[3] = {0.0f, 0.0f, s2 * coef[2]};
  float fb[3], mb[3], arm[3];
  MULT_MAT3_VEC3(axes, fl, fb);
  MULT_MAT3_VEC3(axes, ml, mb);
  // Moves the force to the body origin; pos and fb must both be in body axes.
  CROSS_PRODUCT(pos, fb, arm);
  for (int32_t i = 0; i < 3; ++i) {
    force[i] = fb[i];
    force[3 + i] = mb[i] + arm[i];
  }
}

}  // namespace vork
