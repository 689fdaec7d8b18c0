// Kinematic (Coriolis and centripetal) forces of a body in body-axis velocities.
#include "forces/kinematic_forces.h"

#include <algorithm>

#include "environment/current.h"
#include "forces/current_forces.h"
#include "forces/strip_forces.h"
#include "forces/upward_calls.h"
#include "core/rotation.h"
#include "frame/motion_records.h"
#include "qob/solvers.h"

namespace vork {

namespace {

// The size of one 6 x 6 block matrix.
constexpr int32_t kBlock66 = kMassBlockWords;

// A BlockMatrix66 of singles as doubles: blocks 11, 21, 12, 22 of 9 values each.
struct Blocks66 {
  double v[kBlock66];
  explicit Blocks66(const float* m) { std::copy(m, m + kBlock66, v); }
  const double* b11() const { return v; }
  const double* b21() const { return v + 9; }
  const double* b12() const { return v + 18; }
  const double* b22() const { return v + 27; }
};

// The inertia terms of one mass matrix B with the momentum velocities (vm; wm):
//   lin = B11 (w x v) - wm x p1,  ang = B21 (w x v) - (wm x p2 + vm x p1),  p = B (vm; wm),
// where w x v is the product of the velocities whose axes turn (the rigid body's own, the
// added mass's slow ones). drop_heave zeroes component 3 of vm x p1.
void inertia_terms(const Blocks66& b, const double* wxv, const double* vm, const double* wm,
                   bool drop_heave, double* out) {
  double p1[3], p2[3], t[3], s[3];
  MULT_BLOCK6_VEC6(b.b11(), b.b21(), b.b12(), b.b22(), vm, wm, p1, p2);
  mat3_times(b.b11(), wxv, out);
  CROSS_PRODUCT_D(wm, p1, t);
  for (int32_t i = 0; i < 3; ++i) out[i] -= t[i];
  mat3_times(b.b21(), wxv, out + 3);
  CROSS_PRODUCT_D(wm, p2, t);
  CROSS_PRODUCT_D(vm, p1, s);
  if (drop_heave) s[2] = 0.0;
  for (int32_t i = 0; i < 3; ++i) out[3 + i] -= t[i] + s[i];
}

}  // namespace

void added_mass_into_blocks(const float* by_columns, float* blocks) {
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t r = 0; r < 6; ++r) blocks[mass_block_word(r, c)] = by_columns[r + 6 * c];
}

void KINFOR(int32_t iheave, int32_t isurf, int32_t icurr, int32_t iamopt, const float* mass,
            const float* amsep, const double* gamma, const double* state, const double* velloc,
            const double* gamini, double time, double* f, int32_t ibdy, int32_t lpu,
            int32_t& ierr) {
  double km[6] = {}, ka[6] = {};
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;

  // Rigid-body part, with the unfiltered body velocities.
  const double* v = velloc;
  const double* w = velloc + 3;
  double wxv[3];
  CROSS_PRODUCT_D(w, v, wxv);
  inertia_terms(Blocks66(mass), wxv, v, w, false, km);

  // The added mass's terms take the slow (low-pass filtered) motion alone. Its force is that
  // of linear theory about the body's mean attitude: products of the wave-frequency motions
  // (roll rate times heave velocity and the like) give a mean second-order force that the
  // body's mean drift table already holds in full, and counted here as well they would push
  // the body a second time.
  if (iamopt == kKinAddedMassBody || iamopt == kKinAddedMassHeading) {
    // Horizontal current at the body, asked at z not above the mean surface.
    double c[3] = {0.0, 0.0, 0.0};
    if (icurr > 0) {
      const float z = isurf == 1 ? 0.0f : std::min(static_cast<float>(state[kStateZ]), 0.0f);
      float cu = 0.0f, cv = 0.0f, cw = 0.0f;
      int32_t status = 0;
      GET_CURRENT(static_cast<float>(state[kStateX]), static_cast<float>(state[kStateY]), z,
                  static_cast<float>(time), cu, cv, cw, status);
      if (status < 0) {
        current_failure_message(status, "KINFOR", 2000, lpu, ierr);
        return;
      }
      c[0] = cu;
      c[1] = cv;
    }
    ROTATE_VEC_T_D(c, gamma);  // into body axes
    const bool zero_linear = lowpass_filter_option(ibdy) == kLowpassZeroLinear;
    const bool drop_heave = isurf == 1 && iheave == 0;
    double vf[6];
    if (iamopt == kKinAddedMassBody) {
      for (int32_t k = 0; k < 6; ++k) LPFILT_STEP(time, ibdy, k + 1, velloc[k], vf[k]);
      if (zero_linear) vf[0] = vf[1] = vf[2] = 0.0;
      double vr[3], wxv_f[3];
      for (int32_t i = 0; i < 3; ++i) vr[i] = vf[i] - c[i];
      CROSS_PRODUCT_D(vf + 3, vf, wxv_f);
      inertia_terms(Blocks66(mass + kAddedMassWord - 1), wxv_f, vr, vf + 3, drop_heave, ka);
    } else {
      // In the heading frame, which turns with the yaw alone: linear velocities and yaw rate
      // filtered, roll and pitch rates none; the current and the results turned with the
      // body-to-heading matrix.
      const double* heading = gamini + 9;
      double vh[6];
      std::copy(velloc, velloc + 6, vh);
      ROTATE_VEC6_D(vh, heading);
      ROTATE_VEC_D(c, heading);
      for (int32_t k = 0; k < 3; ++k) LPFILT_STEP(time, ibdy, k + 1, vh[k], vf[k]);
      LPFILT_STEP(time, ibdy, 6, vh[5], vf[5]);
      vf[3] = vf[4] = 0.0;
      if (zero_linear) vf[0] = vf[1] = vf[2] = 0.0;
      double wxv_h[3], vr[3];
      CROSS_PRODUCT_D(vf + 3, vf, wxv_h);
      for (int32_t i = 0; i < 3; ++i) vr[i] = vf[i] - c[i];
      inertia_terms(Blocks66(amsep), wxv_h, vr, vf + 3, drop_heave, ka);
      ROTATE_VEC6_T_D(ka, heading);
    }
  }
  for (int32_t i = 0; i < 6; ++i) f[i] = km[i] + ka[i];
}

}  // namespace vork
