// Docking cone: a pin on body 1 guided into a funnel on body 2. Once the pin has entered the
// mouth (axial distance z > 0 within RADMAX of the axis), the wall pushes it toward the axis and
// back out along it with a force read from radial characteristics at axial stations, plus
// damping and Coulomb friction at the contact.
//
// Real words (from 1), m = NPT points per characteristic, k = NAXD stations,
// K = 3 m k + k + 15: 1 FTIME, 2 BTENS, 3 EXP, 4-6 the pin (body-1 axes), 7-9 the cone end
// point (body-2 axes), 10-13 the force magnitude and the global force on the higher-numbered
// body, 14 VEMIC, from 15 the DISTANCE columns (m per station), then the k axial distances, the
// FORCE and the DAMPING columns; K AMY, K + 1 RADMAX, K + 2 .. K + 4 the cone direction (body-2
// axes), from K + 5 the wall slopes dR/dZ between the stations.
#include <algorithm>
#include <cmath>

#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "forces/element_failure.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/coupling_records.h"

namespace vork {

namespace {

struct ConeReals {
  double* r;
  int32_t m, k;
  double& operator()(int32_t w) const { return r[w - 1]; }
  const double* at(int32_t w) const { return r + (w - 1); }
  // Station i's distances, the axial distances, station i's forces and damping coefficients.
  const double* distance(int32_t i) const { return at(kConeCharacteristic) + m * (i - 1); }
  const double* axial() const { return at(kConeCharacteristic) + m * k; }
  const double* force(int32_t i) const { return axial() + k + m * (i - 1); }
  const double* damping(int32_t i) const { return axial() + k + m * k + m * (i - 1); }
  int32_t tail(ConeTailReal w) const { return cone_tail(m, k) + w; }  // word K + w
};

// Force and damping coefficient of station i at radial distance x; false on failure.
bool station_value(const ConeReals& c, int32_t i, double x, double& f, double& d, int32_t lpu) {
  const float xs = static_cast<float>(x);
  float yf = 0, yd = 0;
  int32_t check = 0, st = 0;
  LININT(c.force(i), &yf, c.distance(i), &xs, c.m, 1, check, lpu, st);
  check = 0;
  if (st >= 0) LININT(c.damping(i), &yd, c.distance(i), &xs, c.m, 1, check, lpu, st);
  f = yf;
  d = yd;
  return st >= 0;
}

// The wall radius of station i: the distance just before the first positive force.
double wall_radius(const ConeReals& c, int32_t i) {
  const double* x = c.distance(i);
  const double* f = c.force(i);
  for (int32_t j = 1; j < c.m; ++j)
    if (f[j] > 0.0) return x[j - 1];
  return x[c.m - 1];
}

}  // namespace

void FOCPL8(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kDockingConeCoupling, "FOCPL8", 90, c.lpu, ierr))
    return;
  const int32_t b1 = rec[kCouplingEnd1Body - 1], b2 = rec[kCouplingEnd2Body - 1];
  if (traced_error_exit(b1 == b2, "FOCPL8", 110, c.lpu, ierr)) return;
  const ConeReals cr{real, rec[kCouplingPoints - 1], rec[kConeStations - 1]};
  if (traced_error_exit(cr.m < 2 || cr.k < 1, "FOCPL8", 110, c.lpu, ierr)) return;
  const double expo = cr(kConeExponent), vemic = cr(kConeMinVelocity);
  const double amy = cr(cr.tail(kConeFriction)), radmax = cr(cr.tail(kConeRadius));
  const double ftime = cr(kFailTime), limit = cr(kFailForce);
  const int32_t mode = rec[kCouplingFailureMode - 1];
  if ((mode == kFailureMode && rec[kCouplingActive - 1] == 0) ||
      (mode == kActivationMode && c.time < ftime))
    return;
  const double* r1 = cpl::body_gamma(c, b1);
  const double* r2 = cpl::body_gamma(c, b2);
  double p1[3], p2[3];
  const double* pin = cr.at(kConePin);
  const double* cone_end = cr.at(kConeEnd);
  double* stored = real + (kConeResult - 1);
  cpl::rot(r1, pin, p1);
  cpl::rot(r2, cone_end, p2);
  for (int i = 0; i < 3; ++i) {
    p1[i] += cpl::body_state(c, b1)[i];
    p2[i] += cpl::body_state(c, b2)[i];
  }
  int32_t& contact = rec[kConeContactState - 1];
  // The lever of the force on IB: for the pin its own end, for the cone the pin's position in
  // the cone's axes. The wall force is zero unless the pin is inside, so the lever need not ask
  // the contact state, which the static analysis does not keep from one evaluation to the next.
  const auto lever = [&](double* l) {
    if (c.ib == b2) {
      double d[3];
      cpl::sub(p1, p2, d);
      cpl::rot_t(r2, d, l);
      for (int i = 0; i < 3; ++i) l[i] += cone_end[i];
    } else {
      cpl::copy3(c.ib == b1 ? pin : cone_end, l);
    }
  };
  if (c.ib != std::min(b1, b2)) {
    double l[3];
    lever(l);
    return cpl::stored_output(c, c.ib, stored, l, out);
  }
  // Geometry and contact state.
  double a[3], d[3], rho[3];
  cpl::rot(r2, cr.at(cr.tail(kConeDirection)), a);
  cpl::sub(p1, p2, d);
  const double z = cpl::dot(d, a);
  for (int i = 0; i < 3; ++i) rho[i] = d[i] - z * a[i];
  const double r = std::sqrt(std::max(cpl::dot(rho, rho), 0.0));
  int32_t s = contact;
  if (s == kDockingFree) {
    if (z > 0.0) s = r <= radmax ? kDockingInside : kDockingMissed;
  } else if (z < 0.0) {
    s = kDockingFree;
  }
  c.commit().set(contact, c.module == 2 ? kDockingFree : s);
  double f[3] = {};
  if (s == kDockingInside) {
    const int32_t k = cr.k;
    int32_t i = k < 2 ? 1 : std::clamp(BISECT_SEARCH_D(cr.axial(), k, z), 1, k);
    const double q = i < k ? cr(cr.tail(kConeSlopes) + (i - 1)) : 0.0;
    double f0 = 0.0, cd = 0.0;
    bool ok = true;
    if (i == k || k == 1) {
      ok = station_value(cr, i, r, f0, cd, c.lpu);
    } else {
      const double z1 = cr.axial()[i - 1], z2 = cr.axial()[i];
      if (z2 != z1) {
        const double rw1 = wall_radius(cr, i), rw2 = wall_radius(cr, i + 1);
        const double u = (z - z1) / (z2 - z1);
        const double p = r - (rw1 + u * (rw2 - rw1));
        double fa = 0, ca = 0, fb = 0, cb = 0;
        ok = station_value(cr, i, rw1 + p, fa, ca, c.lpu) &&
             station_value(cr, i + 1, rw2 + p, fb, cb, c.lpu);
        f0 = fa + u * (fb - fa);
        cd = ca + u * (cb - ca);
      }
    }
    if (traced_error_exit(!ok, "FOCPL8", 110, c.lpu, ierr)) return;
    if (f0 > 0.0) {
      const double sigma = c.ib == b1 ? -1.0 : 1.0;
      for (int j = 0; j < 3; ++j) f[j] = sigma * f0 * ((r > 0.0 ? rho[j] / r : 0.0) - q * a[j]);
      const double fn = cpl::norm(f);
      if (cd > 0.0 && fn > 0.0) {
        // The pin's velocity relative to the cone material at the pin.
        double v1[3], w2[3], rel[3], v2[3], w[3];
        cpl::point_velocity(c, b1, c.velloc, pin, v1);
        cpl::rot(r2, cpl::body_vel(c.velloc, b2) + 3, w2);
        cpl::sub(p1, cpl::body_state(c, b2), rel);
        cpl::cross(w2, rel, v2);
        for (int j = 0; j < 3; ++j) w[j] = v1[j] - v2[j] - cpl::body_state(c, b2)[6 + j];
        double fh[3];
        cpl::scale(1.0 / fn, f, fh);
        const double vn = cpl::dot(w, fh);
        double cc = cd, ex = expo;
        if (expo < 1.0 && std::fabs(vn) < vemic) {
          cc = cd * std::pow(vemic, expo) / vemic;
          ex = 1.0;
        }
        const double damp = (vn >= 0.0 ? 1.0 : -1.0) * sigma * cc * std::pow(std::fabs(vn), ex);
        for (int j = 0; j < 3; ++j) f[j] += damp * fh[j];
        double wt[3];
        for (int j = 0; j < 3; ++j) wt[j] = w[j] - vn * fh[j];
        const double wn = cpl::norm(wt), fm = cpl::norm(f);
        if (wn > 1e-8 && fm > 0.0)
          for (int j = 0; j < 3; ++j) f[j] += sigma * amy * fm * wt[j] / wn;
      }
    }
  }
  out[kOutTension] = cpl::norm(f);
  cpl::copy3(f, out + kOutGlobalForce);
  if (mode == kFailureMode && failure_time_reached(c, ftime) && out[kOutTension] > limit) {
    rec[kCouplingActive - 1] = 0;
    report_failure(FailedItem::kCoupling, c.icpl, b1, b2, c.time, out[kOutTension], limit,
                   c.lpu);
    cpl::zero(out, kOutLawWords);
    cpl::zero(stored, 4);
    return;
  }
  if (mode == kActivationMode && rec[kCouplingActive - 1] == 0) {
    if (out[kOutTension] > limit) {
      cpl::zero(out, kOutLawWords);
      cpl::zero(stored, 4);
      return;
    }
    rec[kCouplingActive - 1] = 1;
  }
  double l[3];
  lever(l);
  cpl::body_axis_output(c, c.ib, l, out);
  cr(kConeResult) = out[kOutTension];
  for (int j = 0; j < 3; ++j) cr(kConeResult + 1 + j) = -f[j];
  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1])) {
    const double reach = cr.axial()[cr.k - 1] + 1.0;
    double pts[12];
    for (int j = 0; j < 3; ++j) {
      pts[j] = p1[j];
      pts[3 + j] = p1[j] - a[j];
      pts[6 + j] = p2[j];
      pts[9 + j] = p2[j] + reach * a[j];
    }
    const double t = cr(kConeResult) * cpl::federation_force_factor(c);
    const double results[2] = {t, t};
    if (traced_error_exit(cpl::export_coupling(c.icpl, pts, 4, results, 2) != 0, "FOCPL8", 110,
                          c.lpu, ierr))
      return;
  }
}

}  // namespace vork
