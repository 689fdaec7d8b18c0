// The bumper positioning element.
#include "forces/bumper_element.h"

#include <algorithm>
#include <vector>

#include "forces/external_forces.h"
#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "platform/process/runtime.h"

namespace vork {

namespace {

// The characteristic's columns in double, grown to the longest once so that no evaluation
// allocates.
struct BumperScratch {
  std::vector<double> columns;
};

}  // namespace

void FOELM3(const int32_t* ki, float* kr, const double* state, const double* gamma,
            const double* velloc, double* out, double& normal, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t ib, int32_t group, int32_t lpu,
            int32_t& ierr) {
  const auto r = [&](int32_t w) { return kr + (w - 1); };
  const int32_t n = ki[kBuPointCount - 1];
  const double zero[12] = {}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The contact is evaluated in double on the element's single-precision values: in single
  // precision the gap between segments some tens of metres from the origin is resolved to a few
  // micrometres only, and a stiff characteristic turns that into a force that no tight static
  // tolerance can balance.
  BumperScratch& sc = rt().state<BumperScratch>();
  if (sc.columns.size() < static_cast<size_t>(3 * std::max(n, 0)))
    sc.columns.resize(static_cast<size_t>(3 * std::max(n, 0)));
  double ends[12];
  for (int32_t i = 0; i < 6; ++i) {
    ends[i] = *r(kBuEnd1 + i);
    ends[6 + i] = *r(kBuFixed1 + i);
  }
  for (int32_t i = 0; i < 3 * n; ++i) sc.columns[i] = *r(kBuColumns + i);
  double result[5], load1[6], load2[6];
  int32_t st = 0;
  FOBUMP_D(0, 1, ends, ends + 3, state, gamma, velloc, ends + 6, ends + 9, zero, identity, zero,
           double{*r(kBuSmallestVelocity)}, double{*r(kBuDampingExponent)},
           ki[kBuInterpolation - 1], n, sc.columns.data(), sc.columns.data() + n,
           sc.columns.data() + 2 * n, result, load1, load2, lpu, st);
  if (traced_error_exit(st < 0, "FOELM3", 100, lpu, ierr)) return;
  *r(kBuNormalForce) = static_cast<float>(result[0]);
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
