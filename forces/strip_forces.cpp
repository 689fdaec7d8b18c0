// Force terms of one slender-element strip: drag and inertia, volume, slamming, added mass.
#include "forces/strip_forces.h"

#include <algorithm>
#include <cmath>

#include "environment/current.h"
#include "forces/current_forces.h"
#include "forces/strip_kinematics.h"
#include "core/geometry.h"
#include "frame/motion_records.h"
#include "qob/solvers.h"

namespace vork {

StripBodyMotion::StripBodyMotion(const double* t_body, const double* omega_global,
                                 const double* state, float ramp_factor)
    : ramp(ramp_factor), root_ramp(std::sqrt(ramp_factor)) {
  for (int32_t i = 0; i < 9; ++i) t[i] = static_cast<float>(t_body[i]);
  for (int32_t i = 0; i < 3; ++i) {
    omega[i] = static_cast<float>(omega_global[i]);
    position[i] = static_cast<float>(state[i]);
    velocity[i] = static_cast<float>(state[kStateU + i]);
  }
}

bool strip_current(const StripBodyMotion& body, const float* r, double time, int32_t lpu,
                   int32_t& ierr, float* cur) {
  const float px = body.position[0] + r[0];
  const float py = body.position[1] + r[1];
  const float pz = std::min(body.position[2] + r[2], 0.0f);
  int32_t status = 0;
  GET_CURRENT(px, py, pz, static_cast<float>(time), cur[0], cur[1], cur[2], status);
  if (status >= 0) return true;
  current_failure_message(status, "CALWFC", 100, lpu, ierr);
  return false;
}

void CALWFC(float* f, double time, const float* acc, const float* vel, const double* omega,
            int32_t iwdhf, float ramp, const float* c0, const float* cd, int32_t ifoadd,
            float vwet, const double* t, float rho, float v0, const float* am0,
            const float* amw, const float* c2, const float* c1, int32_t icurr, float* vrel,
            const float* e, const double* state, const float* r, int32_t module, int32_t lpu,
            int32_t& ierr) {
  const StripBodyMotion body(t, omega, state, ramp);
  float ge[9];
  element_axes_of_global(body.t, e, ge);
  strip_drag_inertia(body, f, time, acc, vel, iwdhf, c0, cd, ifoadd, vwet, rho, v0, am0, amw, c2,
                     c1, icurr, vrel, e, ge, r, module, lpu, ierr);
}

void DHF_SLAM_FORCE(float* f, float* record, int32_t n, const float* am, const float* vrel,
                    const float* points, float eta, const float* e, const float* attack,
                    int32_t lpu, int32_t& ierr) {
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0f;
  order_depth_table_ascending(record, n);
  const float* positions = record + 1;
  const float b = points[2] - record[0] - eta;
  const bool above_table = n < 1 || b > positions[n - 1];
  float slope[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < 3 && n >= 1; ++i) {
    int32_t status = 0;
    AMGRAD(record + 1 + static_cast<int64_t>(n) * (kDepthRam1 + i + 1), positions, b, n,
           slope[i], lpu, status);
    if (status < 0) ierr = status;
  }
  // Only a strip moving down relative to the water slams.
  const float w = vrel[2];
  float fe[3] = {0.0f, 0.0f, 0.0f};
  if (w < 0.0f && !above_table) {
    for (int32_t i = 0; i < 3; ++i) fe[i] = -(am[i] * slope[i] * w) * vrel[3 + i];
  }
  float fb[3];
  MULT_MAT3T_VEC3(e, fe, fb);
  add_force_at(f, fb, attack);
}

void DHF_ADDED_MASS_BLOCK(float ax, float ay, float az, const float* r, const float* e,
                          float* block) {
  const float d[3] = {ax, ay, az};
  // A(i, j) = sum_k E(k, i) d(k) E(k, j); E(i, j) is e[3 j + i].
  float a[9];
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) {
      float s = 0.0f;
      for (int32_t k = 0; k < 3; ++k) s += e[3 * i + k] * d[k] * e[3 * j + k];
      a[3 * j + i] = s;
    }
  }
  // B = S(r) A: column j of B is r x column j of A.
  float b[9];
  for (int32_t j = 0; j < 3; ++j) CROSS_PRODUCT(r, a + 3 * j, b + 3 * j);
  for (int32_t i = 0; i < 9; ++i) block[i] += a[i];
  for (int32_t i = 0; i < 9; ++i) block[9 + i] += b[i];
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) block[18 + 3 * j + i] += b[3 * i + j];
  }
  // Lower right S(r) A S(r)^T = B S(r)^T: element (i, j) is sum_k B(i, k) S(j, k), component j
  // of r x (row i of B).
  for (int32_t i = 0; i < 3; ++i) {
    const float row[3] = {b[i], b[3 + i], b[6 + i]};
    float rx[3];
    CROSS_PRODUCT(r, row, rx);
    for (int32_t j = 0; j < 3; ++j) block[27 + 3 * j + i] += rx[j];
  }
}

}  // namespace vork
