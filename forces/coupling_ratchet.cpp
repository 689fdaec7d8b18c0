// Ratchet coupling: a one-way spring between two points on two bodies. A tension ratchet (kind
// 1) lets the points approach freely and, once locked, resists their separation with a
// stiffness [F/L], a minimum force [F] and damping; a compression ratchet (kind -1) is the
// mirror image. While locked its reference length follows the free direction.
// Real words (from 1): 1 FTIME, 2 F_FAIL, 3-5 and 6-8 the ends in their bodies' axes, 13 RFMIN,
// 14 RSTIFF, 15 RDAMP, 16 REXP, 17 TSTART, 18 the reference length, 19 the last rate, 20 the
// last time, 21 VEMIC, 22 the signed force (positive pulls the ends together), 23-25 the force
// on the higher-numbered body (global).
#include <algorithm>
#include <cmath>

#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "forces/element_failure.h"
#include "core/trace.h"
#include "frame/coupling_records.h"

namespace vork {

void FOCPL9(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double fmin = w(kRatchetMinForce), stiffness = w(kRatchetStiffness);
  const double rdamp = w(kRatchetDamping), rexp = w(kRatchetExponent);
  const double tstart = w(kRatchetStart), vemic = w(kRatchetMinVelocity);
  const int32_t b1 = rec[kCouplingEnd1Body - 1], b2 = rec[kCouplingEnd2Body - 1];
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kRatchetCoupling, "FOCPL9", 90, c.lpu, ierr))
    return;
  if (traced_error_exit(b1 == b2, "FOCPL9", 110, c.lpu, ierr)) return;
  if (rec[kCouplingFailureMode - 1] == kFailureMode && rec[kCouplingActive - 1] == 0) return;
  cpl::End e1, e2;
  cpl::resolve_end(c, rec, real, 1, kRatchetEnd1, e1);
  cpl::resolve_end(c, rec, real, 2, kRatchetEnd1, e2);
  const bool ib_first = c.ib == e1.body;
  const double* lever = ib_first ? e1.local : e2.local;
  if (c.ib != std::min(b1, b2)) return cpl::stored_output(c, c.ib, w.at(kRatchetTension), lever, out);
  const cpl::End& a = ib_first ? e1 : e2;
  const cpl::End& b = ib_first ? e2 : e1;
  double va[3], vb[3], d[3], dv[3];
  cpl::point_velocity(c, a.body, c.velloc, a.local, va);
  cpl::point_velocity(c, b.body, c.velloc, b.local, vb);
  cpl::sub(a.global, b.global, d);
  cpl::sub(va, vb, dv);
  const double len = cpl::norm(d);
  const double v = len > 0.0 ? cpl::dot(dv, d) / len : 0.0;  // positive while separating
  const int32_t s = rec[kRatchetKind - 1];
  const double t = c.time;
  // The state (lock, reference length, last rate and time, broken) advances only at the first
  // iteration of a step; later iterations evaluate the same law on the kept state.
  const StateCommit commit = c.commit();
  int32_t locked = rec[kRatchetLocked - 1];
  double r = w(kRatchetLength);
  if (locked == 1 && t <= 0.0) r = len;
  if (locked != 1 && t > w(kRatchetLastTime) && t >= tstart && w(kRatchetLastRate) * s <= 0.0 &&
      v * s >= 0.0) {
    locked = 1;
    r = len;
  }
  if (s == 1 ? len < r : len > r) r = len;
  double f = s * fmin;
  if (t > 0.0 && t >= tstart) {
    if (locked == 1) {
      bool damped = false;
      if (s == 1) {
        f = (len - r) * stiffness + fmin;
        if (f < fmin) {
          f = fmin;
        } else {
          damped = v > 0.0;
        }
      } else {
        f = std::min((len - r) * stiffness - fmin, -fmin);
        damped = v < 0.0;
      }
      if (damped) {
        double cd = rdamp, ex = rexp;
        if (rexp < 1.0 && std::fabs(v) < vemic) {
          cd = rdamp * std::pow(vemic, rexp) / vemic;
          ex = 1.0;
        }
        f += (v >= 0.0 ? 1.0 : -1.0) * cd * std::pow(std::max(std::fabs(v), 1e-8), ex);
      }
    }
    if (rec[kCouplingFailureMode - 1] == kFailureMode && failure_time_reached(c, w(kFailTime)) &&
        std::fabs(f) > w(kFailForce)) {
      commit.set(rec[kCouplingActive - 1], 0);
      std::fill_n(w.at(kRatchetTension), 4, 0.0);
      if (commit.due())
        report_failure(FailedItem::kCoupling, c.icpl, e1.body, e2.body, c.time, std::fabs(f),
                       w(kFailForce), c.lpu);
      return;
    }
  } else if (t <= 0.0) {
    r = len;
  }
  commit.set(rec[kRatchetLocked - 1], locked);
  commit.set(w(kRatchetLastRate), v);
  commit.set(w(kRatchetLastTime), t);
  commit.set(w(kRatchetLength), r);
  out[kOutTension] = f;
  if (len > 0.0)
    for (int i = 0; i < 3; ++i) out[kOutGlobalForce + i] = -f * d[i] / len;
  cpl::body_axis_output(c, c.ib, a.local, out);
  w(kRatchetTension) = f;
  for (int i = 0; i < 3; ++i) w(kRatchetForce + i) = -out[kOutGlobalForce + i];
  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    traced_error_exit(cpl::export_ends(c, e1.global, e2.global, f) != 0, "FOCPL9", 110, c.lpu,
                      ierr);
}

}  // namespace vork
