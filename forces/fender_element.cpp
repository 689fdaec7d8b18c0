// The fender positioning element.
#include "forces/fender_element.h"

#include "forces/external_forces.h"
#include "forces/federation_export.h"
#include "forces/positioning_force.h"
#include "core/rotation.h"
#include "core/trace.h"

namespace vork {

namespace {

// The global place of a record point: turned and moved with the body when it is on the body.
void global_point(const float* p, bool on_body, const double* state, const double* gamma,
                  double* out) {
  for (int32_t i = 0; i < 3; ++i) out[i] = p[i];
  if (!on_body) return;
  // The turn comes before the shift: p is taken about the body origin in body axes, and
  // state[0..2] then adds that origin's global position.
  ROTATE_VEC_D(out, gamma);
  for (int32_t i = 0; i < 3; ++i) out[i] += state[i];
}

// The export: the fender point and the point s along the normal from it, the plane point and
// the point s behind it, s the characteristic's range; the force magnitude twice.
bool export_fender(const float* kr, int32_t n, bool point_on_body, const double* state,
                   const double* gamma, double magnitude, int32_t ib, int32_t group) {
  const auto r = [&](int32_t w) { return kr + (w - 1); };
  double points[12], normal[3];
  global_point(r(kFenPoint), point_on_body, state, gamma, points);
  // Exactly one of the two points is on the body, so the flags are opposite and the fixed point
  // passes through unchanged.
  global_point(r(kFenPlanePoint), !point_on_body, state, gamma, points + 6);
  for (int32_t i = 0; i < 3; ++i) normal[i] = r(kFenNormal)[i];
  // The normal shares the plane's axes, so it turns only when the plane is on the body; being a
  // direction, it is never shifted.
  if (!point_on_body) ROTATE_VEC_D(normal, gamma);
  // Last distance minus first: a column from 0 to 0.5 gives s = 0.5.
  const double s = r(kFenColumns)[n - 1] - r(kFenColumns)[0];
  for (int32_t i = 0; i < 3; ++i) {
    points[3 + i] = points[i] + s * normal[i];
    points[9 + i] = points[6 + i] - s * normal[i];
  }
  // With the mass unit "Mg" a magnitude of 2.5 goes out as 2500.
  const double scaled = magnitude * federation_force_factor();
  const double tensions[2] = {scaled, scaled};
  const FederationValues items[2] = {{kHlaNodeCoordinates, points, 12},
                                     {kHlaElementResults, tensions, 2}};
  return export_federation_object(kHlaPositioningGroup, ib, group, items, 2);
}

}  // namespace

// FOFEN takes the fender point's side first and the plane's side second. The body's motion fills
// whichever side the record puts on the body, and the fixed side gets zero state, zero velocity
// and an identity rotation.
void FOELM2(int32_t* ki, float* kr, const double* state, const double* gamma,
            const double* velloc, double* out, double& magnitude, int32_t iter,
            int32_t hla_selected, int32_t hla_all, int32_t module, int32_t ib, int32_t group,
            int32_t lpu, int32_t& ierr) {
  const auto k = [&](int32_t w) -> int32_t& { return ki[w - 1]; };
  const auto r = [&](int32_t w) { return kr + (w - 1); };
  const bool point_on_body = k(kFenSide) == kFenderPointOnBody;
  const double zero[12] = {}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double* s1 = point_on_body ? state : zero;
  const double* g1 = point_on_body ? gamma : identity;
  const double* v1 = point_on_body ? velloc : zero;
  const double* s2 = point_on_body ? zero : state;
  const double* g2 = point_on_body ? identity : gamma;
  const double* v2 = point_on_body ? zero : velloc;
  // n also places the columns, stored one after another from word 39: with n = 5, distances are
  // words 39-43, forces 44-48 and damping 49-53.
  const int32_t n = k(kFenPointCount);
  float reserved2[6], result[6], load1[6], load2[6];
  int32_t st = 0;
  FOFEN(point_on_body ? 0 : 1, point_on_body ? 1 : 0, s1, g1, v1, r(kFenPoint), s2, g2,
        &k(kFenContact), r(kFenPlaneX), r(kFenPlaneY), *r(kFenHalfLengths),
        r(kFenHalfLengths)[1], v2, r(kFenNormal), r(kFenPlanePoint), *r(kFenSmallestVelocity),
        r(kFenAnchor), k(kFenFriction), *r(kFenFrictionStiffness), *r(kFenStaticFriction),
        *r(kFenDynamicFriction), *r(kFenDampingExponent), k(kFenModel), k(kFenFirst),
        r(kFenRollerAxis), r(kFenReserved), reserved2, k(kFenInterpolationCode), iter, n,
        r(kFenColumns), r(kFenColumns) + n, r(kFenColumns) + 2 * n, result, load1, load2, lpu,
        st);
  if (traced_error_exit(st != 0, "FOELM2", 100, lpu, ierr)) return;
  // The load on the fixed side is dropped.
  const float* load = point_on_body ? load1 : load2;
  // The export runs before the outputs are written, so its failure leaves out and magnitude as the
  // caller had them.
  if (federation_export_wanted(module, hla_selected, hla_all, k(kFenExport)) &&
      !export_fender(kr, n, point_on_body, state, gamma, result[0], ib, group)) {
    traced_error_exit(true, "FOELM2", 200, lpu, ierr);
    return;
  }
  for (int32_t i = 0; i < 6; ++i) out[i] = load[i];
  out[6] = result[4];
  out[7] = result[5];
  magnitude = result[0];
}

}  // namespace vork
