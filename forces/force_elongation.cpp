// The force-elongation positioning element.
#include "forces/force_elongation.h"

#include <algorithm>
#include <cmath>

#include "lines/lookup/characteristic_interpolation.h"
#include "forces/element_failure.h"
#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "forces/state_commit.h"
#include "core/interpolation.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "lines/lookup/table_lookup.h"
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

double norm3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Radial distance at which a cone curve takes hold: the point before its first positive force
// (the first point when that one is positive already, the last when none is).
float contact_onset(const float* xs, const float* fs, int32_t npt) {
  for (int32_t k = 0; k < npt; ++k)
    if (fs[k] > 0.0f) return xs[k > 0 ? k - 1 : 0];
  return xs[npt - 1];
}

// The docking cone: a pin at the fairlead caught by a cone fixed in space (its reference point
// at the end point, its global axis in the element's words), its force from curves of force
// over the radial distance at the axial positions p(1..NC). In: l the line vector from the fairlead to the reference
// point in body axes, its global image lg, the body's global velocity v and angular velocity
// omega_g. Out: the body-axis force fb and its magnitude t (zero without contact). Returns the
// interpolation status.
int32_t docking_cone(int32_t* kint, float* real, const ForceElongationLayout& lay,
                     const double* gamma, const double* l, const double* lg, const double* v,
                     const double* omega_g, StateCommit commit, int32_t module, double* fb, double& t,
                     int32_t lpu) {
  auto r = [&](int32_t k) -> float& { return real[k - 1]; };
  const int32_t npt = lay.npt, nc = lay.nc;
  const float* xs = real + (lay.distances() - 1);
  const float* ps = real + (lay.cone_positions() - 1);
  const float* fs = real + (lay.forces() - 1);
  const float* cs = real + (lay.damping() - 1);
  double n[3] = {r(lay.cone_axis()), r(lay.cone_axis() + 1), r(lay.cone_axis() + 2)};
  ROTATE_VEC_T_D(n, gamma);
  const double s = -(n[0] * l[0] + n[1] * l[1] + n[2] * l[2]);
  double rv[3];
  for (int32_t i = 0; i < 3; ++i) rv[i] = -(n[i] * s + l[i]);
  const double rho = std::sqrt(rv[0] * rv[0] + rv[1] * rv[1] + rv[2] * rv[2]);

  // Contact: a pin that meets the cone outside its radius stays out until it is back in front.
  const int32_t before = kint[kFeContact - 1];
  int32_t contact = before;
  if ((before == kConeOutside || before == kConeContact) && s < 0) contact = kConeFree;
  if (before == kConeFree && s > 0) contact = rho <= r(lay.cone_radius()) ? kConeContact : kConeOutside;
  if (module == kStaticConeModule) kint[kFeContact - 1] = kConeFree;
  else commit.set(kint[kFeContact - 1], contact);
  if (contact != kConeContact) return 0;

  // The curves around the pin's axial position: one curve alone in front of the first, beyond
  // the last or when there is only one; between two, each curve shifted by its contact onset.
  int32_t i = 1;
  if (nc > 1) LOCATE_IN_TABLE(ps, nc, static_cast<float>(s), i);
  const float a = i >= 1 && i < nc ? r(lay.axial_factors() + i - 1) : 0.0f;
  int32_t status = 0;
  float force = 0.0f, c = 0.0f;
  const float rho_f = static_cast<float>(rho);
  if (i < 1 || i >= nc) {
    const int64_t k = static_cast<int64_t>(std::clamp(i, 1, nc) - 1) * npt;
    table_value(false, xs + k, fs + k, npt, rho_f, force, lpu, status);
    if (status >= 0) table_value(false, xs + k, cs + k, npt, rho_f, c, lpu, status);
  } else {
    const int64_t k0 = static_cast<int64_t>(i - 1) * npt, k1 = k0 + npt;
    const float d0 = contact_onset(xs + k0, fs + k0, npt), d1 = contact_onset(xs + k1, fs + k1, npt);
    const float w = (static_cast<float>(s) - ps[i - 1]) / (ps[i] - ps[i - 1]);
    const float delta = rho_f - (d0 + w * (d1 - d0));
    float f0 = 0, f1 = 0, c0 = 0, c1 = 0;
    table_value(false, xs + k0, fs + k0, npt, d0 + delta, f0, lpu, status);
    if (status >= 0) table_value(false, xs + k1, fs + k1, npt, d1 + delta, f1, lpu, status);
    if (status >= 0) table_value(false, xs + k0, cs + k0, npt, d0 + delta, c0, lpu, status);
    if (status >= 0) table_value(false, xs + k1, cs + k1, npt, d1 + delta, c1, lpu, status);
    force = f0 + w * (f1 - f0);
    c = c0 + w * (c1 - c0);
  }
  if (status < 0) return status;
  if (!(force > 0.0f) || rho <= 0.0) return 0;

  for (int32_t j = 0; j < 3; ++j) fb[j] = a * force * n[j] - force * rv[j] / rho;
  t = norm3(fb);
  double fg[3] = {fb[0], fb[1], fb[2]};
  ROTATE_VEC_D(fg, gamma);
  if (c > 0.0f) {
    // Relative velocity of the pin; its part along the force damps, the rest rubs.
    double u[3], wl[3];
    CROSS_PRODUCT_D(omega_g, lg, wl);
    for (int32_t j = 0; j < 3; ++j) u[j] = v[j] - wl[j];
    const double along = (fg[0] * u[0] + fg[1] * u[1] + fg[2] * u[2]) / t;
    double across[3];
    for (int32_t j = 0; j < 3; ++j) across[j] = u[j] - along * fg[j] / t;
    double e = r(kFeExponent), cc = c;
    const double vmin = r(kFeMinimumRate);
    if (e < 1.0 && std::fabs(along) < vmin) {
      cc = c * std::pow(vmin, e) / vmin;
      e = 1.0;
    }
    if (along != 0.0) {
      const double scale = (t - std::copysign(cc * std::pow(std::fabs(along), e), along)) / t;
      for (int32_t j = 0; j < 3; ++j) fg[j] *= scale;
      t *= scale;
    }
    const double slip = norm3(across);
    if (slip > kConeSlipLimit) {
      const double mu = r(kFeFriction);
      for (int32_t j = 0; j < 3; ++j) fg[j] -= mu * t * across[j] / slip;
      t = norm3(fg);
    }
  }
  for (int32_t j = 0; j < 3; ++j) fb[j] = fg[j];
  ROTATE_VEC_T_D(fb, gamma);
  return 0;
}

// The element's export: its points (fairlead, and the end point or the cone's four) and its
// tensions, scaled to the federation's force unit, as one update of the object (ib, group).
bool export_element(const float* real, const ForceElongationLayout& lay, bool cone,
                    const double* state, const double* gamma, double t, int32_t ib,
                    int32_t group) {
  auto r = [&](int32_t k) { return static_cast<double>(real[k - 1]); };
  double fair[3] = {r(kFeFairlead), r(kFeFairlead + 1), r(kFeFairlead + 2)};
  ROTATE_VEC_D(fair, gamma);
  double points[12];
  for (int32_t i = 0; i < 3; ++i) {
    points[i] = state[i] + fair[i];
    points[3 + i] = r(kFeEndPoint + i);
  }
  int32_t npoints = 2;
  if (cone) {
    const double reach = r(lay.cone_positions() + lay.nc - 1) + 1.0;
    for (int32_t i = 0; i < 3; ++i) {
      const double axis = r(lay.cone_axis() + i);
      points[3 + i] = points[i] - axis;
      points[6 + i] = r(kFeEndPoint + i);
      points[9 + i] = r(kFeEndPoint + i) + reach * axis;
    }
    npoints = 4;
  }
  const double scaled = t * federation_force_factor();
  const double tensions[2] = {scaled, scaled};
  const FederationValues items[2] = {{kHlaNodeCoordinates, points, 3 * npoints},
                                     {kHlaElementResults, tensions, cone ? 2 : 1}};
  return export_federation_object(kHlaPositioningGroup, ib, group, items, 2);
}

}  // namespace

void FOELM1(double time, int32_t* kint, float* real, const double* state, const double* gamma,
            const double* velloc, double* f, double& tension, int32_t iter, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t ib, int32_t group, int32_t iel,
            int32_t lpu, int32_t& ierr) {
  zero(f, tension);
  const StateCommit commit = commit_at(iter);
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
  const bool cone = w(kFeMethod) == kDockingCone;

  // Line vector from the fairlead to the end point in body axes, and the fairlead's velocity.
  const double fair[3] = {r(kFeFairlead), r(kFeFairlead + 1), r(kFeFairlead + 2)};
  double l[3] = {r(kFeEndPoint) - state[kStateX], r(kFeEndPoint + 1) - state[kStateY],
                 r(kFeEndPoint + 2) - state[kStateZ]};
  ROTATE_VEC_T_D(l, gamma);
  for (int32_t i = 0; i < 3; ++i) l[i] -= fair[i];
  double omega[3] = {velloc[3], velloc[4], velloc[5]}, fair_g[3] = {fair[0], fair[1], fair[2]};
  ROTATE_VEC_D(omega, gamma);
  ROTATE_VEC_D(fair_g, gamma);
  double lg[3] = {l[0], l[1], l[2]};
  ROTATE_VEC_D(lg, gamma);
  const ForceElongationLayout lay{w(kFePoints), w(kFeCurves)};
  double t = 0.0, fb[3] = {0.0, 0.0, 0.0};

  if (cone) {
    const int32_t status =
        docking_cone(kint, real, lay, gamma, l, lg, state + 6, omega, commit, module, fb, t, lpu);
    if (traced_error_exit(status < 0, "FOELM1", 150, lpu, ierr)) return;
  } else {
    double u[3];
    CROSS_PRODUCT_D(omega, fair_g, u);
    for (int32_t i = 0; i < 3; ++i) u[i] += state[kStateU + i];
    const double xl = norm3(l);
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
    const double damping =
        rate == 0.0 ? 0.0 : std::copysign(cc * std::pow(std::fabs(rate), e), rate);
    t = force + damping;
    if (w(kFeMethod) == kSaturatingElement) {
      float shifted = l0;
      if (t > fs[npt - 1]) {
        t = fs[npt - 1];
        shifted = static_cast<float>(xl - xs[npt - 1]);
      } else if (t < fs[0]) {
        t = fs[0];
        shifted = static_cast<float>(xl - xs[0]);
      }
      commit.set(l0, shifted);
    }
    if (xl > 0.0)
      for (int32_t i = 0; i < 3; ++i) fb[i] = t * l[i] / xl;
  }

  // Failure and activation. An element breaks in the time domain alone, as a line does (the
  // statics are the intact equilibrium the run starts from), under a tension or a push above
  // its breaking strength. It is activated at the first evaluation whose signed force is at
  // most its activation limit: a slack or pushing element is within any limit of 0 or more.
  if (mode == 1 && module == kDynamicModule && time >= r(kFeTime) &&
      std::fabs(t) > r(kFeLimit)) {
    w(kFeState) = 0;
    r(kFeTension) = 0.0f;
    report_failure(FailedItem::kPositioningElement, iel, ib, 0, time, std::fabs(t), r(kFeLimit),
                   lpu);
    return;
  }
  if (mode == 2 && w(kFeState) != 1) {
    if (t > r(kFeLimit)) {
      r(kFeTension) = 0.0f;
      return;
    }
    w(kFeState) = 1;
  }

  double fg[3] = {fb[0], fb[1], fb[2]};
  ROTATE_VEC_D(fg, gamma);
  r(kFeTension) = static_cast<float>(t);
  r(kFeTension + 1) = SAFE_ATAN2(static_cast<float>(fg[1]), static_cast<float>(fg[0]));
  r(kFeTension + 2) =
      t == 0.0 ? 0.0f : static_cast<float>(std::asin(std::clamp(-fg[2] / t, -1.0, 1.0)));
  for (int32_t i = 0; i < 3; ++i) f[i] = fb[i];
  CROSS_PRODUCT_D(fair, fb, f + 3);
  tension = t;
  if (!federation_export_wanted(module, hla_selected, hla_all, w(kFeHla))) return;
  traced_error_exit(!export_element(real, lay, cone, state, gamma, t, ib, group), "FOELM1", 300,
                    lpu, ierr);
}

}  // namespace vork
