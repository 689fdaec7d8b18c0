// Moment coupling: a rotational spring with a preset moment and a rate-dependent damper about
// one axis between two bodies. Real words (from 1): 1-3 the axis in body-1 axes (unit), 4 the
// moment at zero rotation [F L], 5 the stiffness [F L/rad], 6-9 damping coefficient and
// exponent for positive and for negative relative rates, 10-11 the averaged rates of the
// updates before last and last [rad/T], 12 the angle [rad], 13 the time of the last update,
// 14 the moment M, 15-17 the moment on body 1 (body-1 axes), 18-20 on body 2 (body-2 axes).
#include <algorithm>
#include <cmath>

#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "core/trace.h"
#include "frame/coupling_records.h"

namespace vork {

namespace {
// Time increments above this are a restart, not a step: the angle is kept [T].
constexpr double kLargestMomentStep = 100.0;
}  // namespace

void FOCPL10(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const int32_t b1 = rec[kCouplingEnd1Body - 1], b2 = rec[kCouplingEnd2Body - 1];
  const CouplingReals<double> w(real);
  const double* axis = w.at(kMomentAxis);
  const double m0 = w(kMomentInitial), stiffness = w(kMomentStiffness);
  const double cpos = w(kMomentPositiveDamping), expos = w(kMomentPositiveExponent);
  const double cneg = w(kMomentNegativeDamping), exneg = w(kMomentNegativeExponent);
  // The angle and moment advance once per step, in the call for the lower-numbered body; the
  // later iterations and the other body's call apply the moment so kept.
  if (c.ib == std::min(b1, b2)) c.commit().advance([&] {
    const double dt = c.dt > kLargestMomentStep ? 0.0 : c.dt;
    const double* r1 = cpl::body_gamma(c, b1);
    const double* r2 = cpl::body_gamma(c, b2);
    double g[3], a2[3];
    cpl::rot(r1, axis, g);
    cpl::rot_t(r2, g, a2);
    const double rate = cpl::dot(cpl::body_vel(c.velloc, b1) + 3, axis) -
                        cpl::dot(cpl::body_vel(c.velloc, b2) + 3, a2);
    const double q = (15.0 * rate - 4.0 * w(kMomentRateLast) + w(kMomentRateBeforeLast)) / 12.0;
    const double theta = w(kMomentAngle) + dt * q;
    double md = 0.0;
    if (c.module != 2) md = q > 0.0 ? -cpos * std::pow(q, expos) : cneg * std::pow(-q, exneg);
    const double m = m0 - theta * stiffness + md;
    w(kMomentValue) = m;
    for (int i = 0; i < 3; ++i) {
      w(kMomentOnBody1 + i) = m * axis[i];
      w(kMomentOnBody2 + i) = -m * a2[i];
    }
    w(kMomentRateBeforeLast) = w(kMomentRateLast);
    w(kMomentRateLast) = q;
    w(kMomentAngle) = theta;
    w(kMomentTime) = c.time;
  });
  const bool first = c.ib == b1;
  const double* moment = w.at(first ? kMomentOnBody1 : kMomentOnBody2);
  cpl::zero(out, kOutLawWords);
  out[kOutTension] = std::fabs(w(kMomentValue));
  cpl::rot(cpl::body_gamma(c, first ? b1 : b2), moment, out + kOutGlobalForce);
  cpl::copy3(moment, out + kOutBodyForce);
  // The exported object: the two body origins and the moment, once per evaluation.
  if (c.ib == std::min(b1, b2) && cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    traced_error_exit(cpl::export_ends(c, cpl::body_state(c, b1), cpl::body_state(c, b2),
                                       w(kMomentValue)) != 0,
                      "FOCPL10", 110, c.lpu, ierr);
}

}  // namespace vork
