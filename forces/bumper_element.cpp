// The bumper positioning element.
#include "forces/bumper_element.h"

#include "forces/external_forces.h"
#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "frame/core/rotation.h"
#include "frame/core/trace.h"

namespace vork {

void FOELM3(const int32_t* ki, float* kr, const double* state, const double* gamma,
            const double* velloc, double* out, double& normal, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t ib, int32_t group, int32_t lpu,
            int32_t& ierr) {
  const auto r = [&](int32_t w) { return kr + (w - 1); };
  const int32_t n = ki[kBuPointCount - 1];
  const double zero[12] = {}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float result[5], load1[6], load2[6];
  int32_t st = 0;
  FOBUMP(0, 1, r(kBuEnd1), r(kBuEnd2), state, gamma, velloc, r(kBuFixed1), r(kBuFixed2), zero,
         identity, zero, *r(kBuSmallestVelocity), *r(kBuDampingExponent),
         ki[kBuInterpolation - 1], n, r(kBuColumns), r(kBuColumns) + n, r(kBuColumns) + 2 * n,
         result, load1, load2, lpu, st);
  if (traced_error_exit(st < 0, "FOELM3", 100, lpu, ierr)) return;
  *r(kBuNormalForce) = result[0];
  if (federation_export_wanted(module, hla_selected, hla_all, ki[kBuExport - 1])) {
    double points[12];
    for (int32_t e = 0; e < 2; ++e) {
      double* p = points + 3 * e;
      for (int32_t i = 0; i < 3; ++i) p[i] = r(e == 0 ? kBuEnd1 : kBuEnd2)[i];
      ROTATE_VEC_D(p, gamma);
      for (int32_t i = 0; i < 3; ++i) {
        p[i] += state[i];
        points[6 + 3 * e + i] = r(e == 0 ? kBuFixed1 : kBuFixed2)[i];
      }
    }
    const double scaled = result[0] * federation_force_factor();
    const double tensions[2] = {scaled, scaled};
    const FederationValues items[2] = {{kHlaNodeCoordinates, points, 12},
                                       {kHlaElementResults, tensions, 2}};
    if (traced_error_exit(!export_federation_object(kHlaPositioningGroup, ib, group, items, 2),
                          "FOELM3", 200, lpu, ierr))
      return;
  }
  for (int32_t i = 0; i < 6; ++i) out[i] = load1[i];
  out[6] = out[7] = 0.0;
  normal = result[0];
}

}  // namespace vork
