// Specified forces of a body: time functions summed into one value and applied along a degree
// of freedom or a direction, with the federation export of the time domain.
#include "forces/specified_forces.h"

#include <cmath>

#include "forces/external_forces.h"
#include "forces/federation_export.h"
#include "forces/force_sums.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/trace.h"

namespace vork {

namespace {

// The sum of the active components at t [T]; with `mean`, the value the statics take for the
// force's mean in the time domain: a constant at its value whatever its switching times (the
// statics hold it on), a harmonic at its mean 0, a ramp at its value at switch-on, 0.
bool component_sum(const int32_t* kspf, const float* rspf, float t, bool mean, float& s) {
  const int32_t n = kspf[kSpfComponents - 1];
  const float* ton = rspf + (kSpfTimes - 1);
  const float* toff = ton + n;
  const float* p1 = toff + n;
  const float* p2 = p1 + n;
  const float* p3 = p2 + n;
  s = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t type = kspf[kSpfTypes - 1 + i];
    if (type < kConstantComponent || type > kRampComponent) return false;
    if (mean) {
      if (type == kConstantComponent) s += p1[i];
      continue;
    }
    if (!(ton[i] <= t && t < toff[i])) continue;
    switch (type) {
      case kConstantComponent: s += p1[i]; break;
      case kHarmonicComponent: s += p1[i] * std::cos(kTwoPi * t / p2[i] + p3[i]); break;
      default: s += (t - ton[i]) * p1[i]; break;
    }
  }
  return true;
}

// The attack point and the global force and moment, times the force factor, to the force's
// federation object.
bool export_force(const float* point, const float* r, const float* w, int32_t ibdy, int32_t j) {
  float global[6];
  MULT_MAT3_VEC3(r, w, global);
  MULT_MAT3_VEC3(r, w + 3, global + 3);
  const double factor = federation_force_factor();
  double p[3], fm[6];
  for (int32_t i = 0; i < 3; ++i) p[i] = point[i];
  for (int32_t i = 0; i < 6; ++i) fm[i] = global[i] * factor;
  const FederationValues items[2] = {{kHlaAttackPoint, p, 3}, {kHlaForce, fm, 6}};
  return export_federation_object(kHlaSpecifiedForce, ibdy, j, items, 2);
}

}  // namespace

bool static_specified_value(const int32_t* kspf, const float* rspf, float& value) {
  return component_sum(kspf, rspf, 0.0f, true, value);
}

void FOSPEF(const int32_t* kspf, const float* rspf, double time, const double* gamma,
            int32_t ibdy, int32_t j, int32_t hla_active, int32_t forced_export, int32_t stage,
            double* f, float& scalar, int32_t lpu, int32_t& ierr) {
  const float t = static_cast<float>(time);
  float w[6] = {};
  float r[9];
  for (int32_t i = 0; i < 9; ++i) r[i] = static_cast<float>(gamma[i]);
  float s = 0.0f;
  if (traced_error_exit(!component_sum(kspf, rspf, t, stage == kStaticStage, s), "FOSPEF", 400,
                        lpu, ierr))
    return;
  const int32_t method = kspf[kSpfMethod - 1];
  const int32_t dof = kspf[kSpfDof - 1];
  if (method == kAlongDof) {
    if (traced_error_exit(dof < 1 || dof > 6, "FOSPEF", 950, lpu, ierr)) return;
    w[dof - 1] = s;
  } else if (method == kBodyDirection || method == kGlobalDirection) {
    const float* un = rspf + (kSpfDirection - 1);
    float d[3] = {un[0], un[1], un[2]};
    if (method == kGlobalDirection) MULT_MAT3T_VEC3(r, un, d);
    if (dof == 1) {
      for (int32_t i = 0; i < 3; ++i) w[3 + i] = s * d[i];
    } else {
      for (int32_t i = 0; i < 3; ++i) w[i] = s * d[i];
      CROSS_PRODUCT(rspf + (kSpfPoint - 1), w, w + 3);
    }
  } else {
    traced_error_exit(true, "FOSPEF", 950, lpu, ierr);
    return;
  }
  for (int32_t i = 0; i < 6; ++i) f[i] = w[i];
  scalar = s;
  const bool exported = kspf[kSpfHla - 1] == 1 && hla_active == 1;
  if (stage == kTimeDomainStage && (exported || forced_export == 1))
    traced_error_exit(!export_force(rspf + (kSpfPoint - 1), r, w, ibdy, j), "FOSPEF", 950, lpu,
                      ierr);
}

}  // namespace vork

namespace vork {

void specified_force_of_body(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t k,
                             double time, const double* gamma, int32_t stage, double* f,
                             float& scalar, int32_t lpu, int32_t& ierr) {
  const ForceRoutines& routines = force_routines();
  if (routines.fospef) {
    routines.fospef(ib, k, f, scalar, lpu, ierr);
    return;
  }
  int32_t* ints = nullptr;
  float* reals = nullptr;
  side_force_records(ws, ipdms, ib, k, false, ints, reals);
  const SideForceLinks& links = side_force_links();
  FOSPEF(ints, reals, time, gamma, ib, k, links.hla_active, links.forced_export, stage, f,
         scalar, lpu, ierr);
}

}  // namespace vork
