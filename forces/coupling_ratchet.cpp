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
#include "frame/core/trace.h"

namespace vork {

namespace {
enum RatchetWord : int32_t { kRatchetKind = 17, kRatchetLocked = 20 };
}  // namespace

void FOCPL9(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const auto w = [real](int32_t k) -> double& { return real[k - 1]; };
  const int32_t b1 = rec[kCouplingWord15 - 1], b2 = rec[kCouplingWord16 - 1];
  cpl::zero(out, 10);
  if (traced_error_exit(rec[kCouplingType - 1] != kRatchetCoupling, "FOCPL9", 90, c.lpu, ierr))
    return;
  if (traced_error_exit(b1 == b2, "FOCPL9", 110, c.lpu, ierr)) return;
  if (rec[kCouplingFailureMode - 1] == 1 && rec[kCouplingActive - 1] == 0) return;
  cpl::End e1, e2;
  cpl::resolve_end(c, rec, real, 1, 3, e1);
  cpl::resolve_end(c, rec, real, 2, 3, e2);
  const bool ib_first = c.ib == e1.body;
  const double* lever = ib_first ? e1.local : e2.local;
  if (c.ib != std::min(b1, b2)) return cpl::stored_output(c, c.ib, real + 21, lever, out);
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
  const bool commit = c.iter == 0;
  int32_t locked = rec[kRatchetLocked - 1];
  double r = w(18);
  if (locked == 1 && t <= 0.0) r = len;
  if (locked != 1 && t > w(20) && t >= w(17) && w(19) * s <= 0.0 && v * s >= 0.0) {
    locked = 1;
    r = len;
  }
  if (s == 1 ? len < r : len > r) r = len;
  double f = s * w(13);
  if (t > 0.0 && t >= w(17)) {
    if (locked == 1) {
      bool damped = false;
      if (s == 1) {
        f = (len - r) * w(14) + w(13);
        if (f < w(13)) {
          f = w(13);
        } else {
          damped = v > 0.0;
        }
      } else {
        f = std::min((len - r) * w(14) - w(13), -w(13));
        damped = v < 0.0;
      }
      if (damped) {
        double cd = w(15), ex = w(16);
        if (w(16) < 1.0 && std::fabs(v) < w(21)) {
          cd = w(15) * std::pow(w(21), w(16)) / w(21);
          ex = 1.0;
        }
        f += (v >= 0.0 ? 1.0 : -1.0) * cd * std::pow(std::max(std::fabs(v), 1e-8), ex);
      }
    }
    if (rec[kCouplingFailureMode - 1] == 1 && t >= w(1) && std::fabs(f) > w(2)) {
      if (commit) rec[kCouplingActive - 1] = 0;
      for (int i = 22; i <= 25; ++i) w(i) = 0.0;
      return;
    }
  } else if (t <= 0.0) {
    r = len;
  }
  if (commit) {
    rec[kRatchetLocked - 1] = locked;
    w(19) = v;
    w(20) = t;
    w(18) = r;
  }
  out[0] = f;
  if (len > 0.0)
    for (int i = 0; i < 3; ++i) out[1 + i] = -f * d[i] / len;
  cpl::body_axis_output(c, c.ib, a.local, out);
  w(22) = f;
  for (int i = 0; i < 3; ++i) w(23 + i) = -out[1 + i];
  if (c.module == 3 && c.hla_all == 1)
    traced_error_exit(cpl::export_ends(c, e1.global, e2.global, f) != 0, "FOCPL9", 110, c.lpu,
                      ierr);
}

}  // namespace vork
