// The force-elongation positioning element.
#include "forces/force_elongation.h"

#include <algorithm>
#include <cmath>

#include "forces/characteristic_interpolation.h"
#include "forces/positioning_force.h"
#include "frame/core/interpolation.h"
#include "frame/core/rotation.h"
#include "frame/core/trace.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// Extrapolations of the run beyond the force tables.
struct ForceElongationWarnings {
  int32_t count = 0;
};

// y(x) of a table of n points, linear (LINT1) or parabolic (PARINT).
void table_value(bool parabolic, const float* xs, const float* ys, int32_t n, float x, float& y,
                 int32_t lpu, int32_t& status) {
  if (parabolic) {
    PARINT(x, n, xs, ys, y, lpu, status);
  } else {
    float slope = 0.0f;
    LINT1(xs, ys, n, n, x, y, slope, lpu, status);
  }
}

void zero(double* f, double& t) {
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0;
  t = 0.0;
}

}  // namespace

void FOELM1(double time, int32_t* kint, float* real, const double* state, const double* gamma,
            const double* velloc, double* f, double& tension, int32_t iter, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t /*ib*/, int32_t /*group*/, int32_t lpu,
            int32_t& ierr) {
  zero(f, tension);
  auto w = [&](ForceElongationWord k) -> int32_t& { return kint[k - 1]; };
  auto r = [&](int32_t k) -> float& { return real[k - 1]; };
  if (w(kFeType) != 1) {
    fio::put(lpu, " *** ERROR, POSITIONING ELEMENT IS NOT OF TYPE 1");
    traced_error_exit(true, "FOELM1", 100, lpu, ierr);
    return;
  }
  const int32_t mode = w(kFeFailureMode);
  if (mode == 1 && w(kFeState) == 0) return;
  if (mode == 2 && time < r(kFeTime)) return;
  if (w(kFeMethod) == kDockingCone) {
    fio::put(lpu, " *** ERROR, NOT YET AVAILABLE : DOCKING CONE POSITIONING ELEMENT");
    traced_error_exit(true, "FOELM1", 150, lpu, ierr);
    return;
  }

  // Line vector from the fairlead to the end point in body axes, and the fairlead's velocity.
  const double fair[3] = {r(kFeFairlead), r(kFeFairlead + 1), r(kFeFairlead + 2)};
  double l[3] = {r(kFeEndPoint) - state[0], r(kFeEndPoint + 1) - state[1],
                 r(kFeEndPoint + 2) - state[2]};
  ROTATE_VEC_T_D(l, gamma);
  for (int32_t i = 0; i < 3; ++i) l[i] -= fair[i];
  double omega[3] = {velloc[3], velloc[4], velloc[5]}, fair_g[3] = {fair[0], fair[1], fair[2]};
  ROTATE_VEC_D(omega, gamma);
  ROTATE_VEC_D(fair_g, gamma);
  double u[3];
  CROSS_PRODUCT_D(omega, fair_g, u);
  for (int32_t i = 0; i < 3; ++i) u[i] += state[6 + i];
  double lg[3] = {l[0], l[1], l[2]};
  ROTATE_VEC_D(lg, gamma);
  const double xl = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);

  const ForceElongationLayout lay{w(kFePoints), w(kFeCurves)};
  const int32_t npt = lay.npt;
  const float* xs = real + (lay.distances() - 1);
  const float* fs = real + (lay.forces() - 1);
  const float* cs = real + (lay.damping() - 1);
  float& l0 = r(lay.reference_length());
  const float x = static_cast<float>(xl - l0);
  const int32_t interp = w(kFeInterpolation);
  int32_t status = 0;
  float force = 0.0f, c = 0.0f;
  table_value(interp >= 3, xs, fs, npt, x, force, lpu, status);
  if (status >= 0) table_value(interp == 2 || interp == 4, xs, cs, npt, x, c, lpu, status);
  if (traced_error_exit(status < 0, "FOELM1", 200, lpu, ierr)) return;
  if (x < xs[0] || x > xs[npt - 1]) {
    int32_t& count = rt().state<ForceElongationWarnings>().count;
    if (++count <= kFeWarningLimit) {
      fio::Rec m;
      m.A(" WARNING - Fixed force elongation").A("  Distance ").F(x, 10, 2)
          .A(" => Lin. extrapolation");
      fio::put(lpu, m);
    }
  }
  const double rate =
      xl > 0.0 ? -(lg[0] * u[0] + lg[1] * u[1] + lg[2] * u[2]) / xl : 0.0;
  double e = r(kFeExponent), cc = c;
  const double vmin = r(kFeMinimumRate);
  if (e < 1.0 && std::fabs(rate) < vmin) {
    cc = c * std::pow(vmin, e) / vmin;
    e = 1.0;
  }
  const double damping = rate == 0.0 ? 0.0 : std::copysign(cc * std::pow(std::fabs(rate), e), rate);
  double t = force + damping;
  if (w(kFeMethod) == kSaturatingElement) {
    float shifted = l0;
    if (t > fs[npt - 1]) {
      t = fs[npt - 1];
      shifted = static_cast<float>(xl - xs[npt - 1]);
    } else if (t < fs[0]) {
      t = fs[0];
      shifted = static_cast<float>(xl - xs[0]);
    }
    if (iter == 0) l0 = shifted;
  }

  // Failure and activation.
  const bool over = std::fabs(t) > r(kFeLimit);
  if (mode == 1 && time >= r(kFeTime) && over) {
    w(kFeState) = 0;
    r(kFeTension) = 0.0f;
    return;
  }
  if (mode == 2 && w(kFeState) != 1) {
    if (over) {
      r(kFeTension) = 0.0f;
      return;
    }
    w(kFeState) = 1;
  }

  double fb[3] = {0.0, 0.0, 0.0};
  if (xl > 0.0)
    for (int32_t i = 0; i < 3; ++i) fb[i] = t * l[i] / xl;
  double fg[3] = {fb[0], fb[1], fb[2]};
  ROTATE_VEC_D(fg, gamma);
  r(kFeTension) = static_cast<float>(t);
  r(kFeTension + 1) = SAFE_ATAN2(static_cast<float>(fg[1]), static_cast<float>(fg[0]));
  r(kFeTension + 2) =
      t == 0.0 ? 0.0f : static_cast<float>(std::asin(std::clamp(-fg[2] / t, -1.0, 1.0)));
  for (int32_t i = 0; i < 3; ++i) f[i] = fb[i];
  CROSS_PRODUCT_D(fair, fb, f + 3);
  tension = t;
  if (federation_export_wanted(module, hla_selected, hla_all, w(kFeHla)))
    federation_export_missing("FOELM1", "POSITIONING ELEMENTS", 300, lpu, ierr);
}

}  // namespace vork
