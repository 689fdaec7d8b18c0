// Fixed-elongation coupling and simple wire.
//
// Fixed elongation, real words (from 1): 1 FTIME, 2 BTENS, 3 EXP, 4-6 and 7-9 the local ends,
// 10 the stored tension, 11-13 the stored force on the higher-numbered body, 14 VEMIC, from 15
// the input characteristic (NPT distances, forces, damping coefficients), from 3 NPT + 15 the
// working characteristic of NPT + 3 points (distances, forces, damping coefficients, strokes).
//
// Simple wire, real words: 1 FTIME, 2 BTENS, 3-5 and 6-8 the local ends, 9 the stored tension,
// 10-12 the stored force on the higher-numbered body, 13 EA [F], 14 DAMPSW [F T], 15 RLEN [L],
// 16 FLEXC [L/F], 17 the -1.0 marker, 18-20 not used, from 21 one pair per guide point (its
// coupling point, its status).
#include <algorithm>
#include <cmath>

#include "lines/lookup/characteristic_interpolation.h"
#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "forces/element_failure.h"
#include "forces/heave_compensation.h"
#include "forces/winch.h"
#include "core/geometry.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/namespaces.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Namespace of the coupling-point names.
constexpr int32_t kCouplingPointNamespace = 20;
// Warnings of extrapolated fixed-elongation characteristics printed per run.
constexpr int32_t kExtrapolationWarnings = 100;

// What the equipment of an end adds to its line: its length [L] or the rate of that length
// [L/T].
enum class Equipment { kLength, kRate };
// The winch run length (winch present) and its speed, the compensator length (compensator
// present) and, when `second` and word 21 >= 1, the generic compensator's added length and its
// rate. The user library's compensation length comes without a rate: its rate counts as 0.
double equipment_length(const cpl::End& e, bool second, Equipment what = Equipment::kLength) {
  if (!e.point) return 0.0;
  const bool rate = what == Equipment::kRate;
  double l = 0.0;
  if (e.point_ints[kPointWinch - 1] > 0)
    l += e.point_reals[(rate ? kWinchSpeed : kWinchRunLength) - 1];
  if (!rate && e.point_ints[kPointCompensator - 1] > 0)
    l += e.point_reals[kWinchCompensationLength - 1];
  if (second && e.point_ints[kPointCompensatorType - 1] >= 1)
    l += e.equipment[rate ? int32_t{kHcState} + kHcAddedRate : int32_t{kHcAddedLength}];
  return l;
}
// Both ends; the second compensator length counts at one end only.
double equipment_lengths(const cpl::End& e1, const cpl::End& e2,
                         Equipment what = Equipment::kLength) {
  const bool second1 = e1.point && e1.point_ints[kPointCompensatorType - 1] >= 1;
  return equipment_length(e1, true, what) + equipment_length(e2, !second1, what);
}

bool has_tensioner(const cpl::End& e) {
  return e.point && e.point_ints[kPointTensioner - 1] == 1;
}

// The coupling's identifier, trimmed (empty when the namespace does not hold it).
struct CouplingName {
  char text[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int32_t n = 0;
  explicit CouplingName(int32_t icpl) {
    int32_t st = 0;
    if (NS_ID_EXISTS_AT(icpl, kCouplingNamespace)) NS_GET_ID(icpl, FStr(text, 8), kCouplingNamespace, st);
    n = 8;
    while (n > 0 && text[n - 1] == ' ') --n;
  }
  std::string_view view() const { return {text, static_cast<std::size_t>(n)}; }
};

// The run-length message of a wire whose unstretched length and flexibility are both zero.
void run_too_far(const CouplingCall& c) {
  fio::Rec r;
  r.A(" *** ERROR, Winch of coupling <").A(CouplingName(c.icpl).view())
      .A("> has been run to far (RLEN=0)");
  fio::put(c.lpu, r);
}

}  // namespace

// ---- Fixed-elongation coupling -------------------------------------------------------------

void FOCPL1(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double exponent = w(kFixedExponent), vemic = w(kFixedMinVelocity);
  const double ftime = w(kFailTime), limit = w(kFailForce);
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kFixedElongationCoupling, "FOCPL1", 90, c.lpu,
                        ierr))
    return;
  cpl::End e1, e2;
  cpl::resolve_end(c, rec, real, 1, kFixedEnd1, e1);
  cpl::resolve_end(c, rec, real, 2, kFixedEnd1, e2);
  if (traced_error_exit(e1.body == e2.body, "FOCPL1", 110, c.lpu, ierr)) return;
  const int32_t mode = rec[kCouplingFailureMode - 1];
  if ((mode == kFailureMode && rec[kCouplingActive - 1] == 0) ||
      (mode == kActivationMode && c.time < ftime))
    return;
  const bool first_lower = e1.body < e2.body;
  const cpl::End& a = first_lower ? e1 : e2;
  const cpl::End& b = first_lower ? e2 : e1;
  if (c.ib != a.body) return cpl::stored_output(c, c.ib, w.at(kFixedTension), b.local, out);
  double va[3], vb[3], ab[3], dv[3];
  cpl::point_velocity(c, a.body, c.velloc, a.local, va);
  cpl::point_velocity(c, b.body, c.velloc, b.local, vb);
  cpl::sub(a.global, b.global, ab);
  cpl::sub(va, vb, dv);
  const double dist = cpl::norm(ab);
  const double v = dist < 1e-8 ? 0.0 : cpl::dot(dv, ab) / dist;
  const double d = dist - equipment_lengths(e1, e2);

  // The working characteristic at d: force, the tensioner's stroke, the damping coefficient.
  const int32_t npt = rec[kCouplingPoints - 1], m = npt + 3;
  const double* xs = w.at(fixed_working_column(npt, kColumnDistance));
  const double* fs = w.at(fixed_working_column(npt, kColumnForce));
  const double* cs = w.at(fixed_working_column(npt, kColumnDamping));
  const double* ss = w.at(fixed_working_column(npt, kColumnStroke));
  const bool linear = rec[kFixedInterpolation - 1] == 1 || rec[kFixedInterpolation - 1] == 2;
  const auto table = [&](const double* ys, double& y) {
    int32_t st = 0;
    if (linear) {
      double slope = 0;
      LINT1(xs, ys, m, m, d, y, slope, c.lpu, st);
    } else {
      float yf = 0;
      PARINT_D(static_cast<float>(d), m, xs, ys, yf, c.lpu, st);
      y = yf;
    }
    return st >= 0;
  };
  double force = 0, stroke = 0, damping = 0;
  if (traced_error_exit(!table(fs, force), "FOCPL1", 120, c.lpu, ierr)) return;
  // The stroke belongs to the point that carries a tensioner (the higher-numbered of the two
  // when both do); a plain point or a guide has no stroke word.
  const cpl::End* tens = nullptr;
  if (has_tensioner(e1)) tens = &e1;
  if (has_tensioner(e2) && (!tens || e2.point > tens->point)) tens = &e2;
  if (tens) {
    if (traced_error_exit(!table(ss, stroke), "FOCPL1", 120, c.lpu, ierr)) return;
    tens->equipment[kTensionerPosition] = static_cast<float>(stroke);
  }
  if (traced_error_exit(!table(cs, damping), "FOCPL1", 120, c.lpu, ierr)) return;
  if ((d < xs[0] || d > xs[m - 1]) &&
      cpl::coupling_warnings().fixed_elongation_extrapolations++ < kExtrapolationWarnings) {
    fio::Rec r1, r2, r3;
    r1.A(" WARNING - FIXEd ELONgation COUPling. ICPL =").I(c.icpl, 4);
    r2.X(5).A("Distance ").F(d, 10, 2).A(" => Lin. extrapolation");
    r3.X(5).A("Dist1 =").F(xs[0], 10, 2).X(5).A("Dist2 =").F(xs[m - 1], 10, 2);
    fio::put(c.lpu, r1);
    fio::put(c.lpu, r2);
    fio::put(c.lpu, r3);
    // Which coupling and table: its distances are those between the coupling's ends.
    fio::Rec r4, r5;
    r4.X(5).A("Coupling ").A(CouplingName(c.icpl).view());
    if (rec[kFixedTableLine - 1] > 0)
      r4.A(", characteristic from line ").I(rec[kFixedTableLine - 1], 0)
          .A(" of the system description file");
    r5.X(5).A("(its distances are those between the coupling's two ends)");
    fio::put(c.lpu, r4);
    fio::put(c.lpu, r5);
  }
  // Damping, linear below VEMIC when the exponent is below 1.
  double cd = damping, ex = exponent;
  if (exponent < 1.0 && std::fabs(v) < vemic) {
    cd = damping * std::pow(vemic, exponent) / vemic;
    ex = 1.0;
  }
  const double t = force + (v >= 0.0 ? 1.0 : -1.0) * cd * std::pow(std::max(std::fabs(v), 1e-8), ex);
  if (mode == kFailureMode && failure_time_reached(c, ftime) && std::fabs(t) > limit) {
    rec[kCouplingActive - 1] = 0;
    std::fill_n(w.at(kFixedTension), 4, 0.0);
    report_failure(FailedItem::kCoupling, c.icpl, e1.body, e2.body, c.time, std::fabs(t), limit,
                   c.lpu);
    return;
  }
  if (mode == kActivationMode && rec[kCouplingActive - 1] == 0) {
    if (std::fabs(t) > limit) {
      std::fill_n(w.at(kFixedTension), 4, 0.0);
      return;
    }
    rec[kCouplingActive - 1] = 1;
  }
  out[kOutTension] = t;
  if (dist >= 1e-8)
    for (int i = 0; i < 3; ++i) out[kOutGlobalForce + i] = -t * ab[i] / dist;
  cpl::body_axis_output(c, a.body, a.local, out);
  w(kFixedTension) = t;
  for (int i = 0; i < 3; ++i) w(kFixedForce + i) = -out[kOutGlobalForce + i];
  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    traced_error_exit(cpl::export_ends(c, e1.global, e2.global, t) != 0, "FOCPL1", 200, c.lpu,
                      ierr);
}

// ---- Simple wire ------------------------------------------------------------------------------

namespace {

// Guides per wire this build evaluates.
constexpr int32_t kMaxGuides = 64;


struct Guide {
  int32_t point = 0;
  int32_t body = 0;
  int32_t* ints = nullptr;
  float* reals = nullptr;
  double centre[3] = {}, axis[3] = {}, contact[3] = {};
  double radius = 0;
};

struct WireGuides {
  double* pairs = nullptr;  // real word 21 of the wire
  int32_t n = 0;
  Guide g[kMaxGuides];
  int32_t status(int32_t k) const { return static_cast<int32_t>(pairs[2 * k + 1]); }
  void set_status(int32_t k, int32_t s) const { pairs[2 * k + 1] = s; }
};

// The guide's crossing test of the segment from `from` to `to`: crossing point, D1, D2, side.
struct Crossing {
  double p[3] = {};
  double d1 = 0, d2 = 0;
  int32_t side = 0;
};
Crossing crossing(const Guide& g, const double* from, const double* to) {
  Crossing x;
  PATH_PLANE_CROSSING(from, to, g.centre, g.axis, x.p, x.d1, x.d2, x.side);
  return x;
}
bool near_hole(const Guide& g, const Crossing& x) {
  return x.d1 <= g.radius + 0.01 && x.d2 < std::max(0.1, g.radius + 0.01);
}

// "(/,1X,A,' ENTERING coupling',I3,' at t =',F13.3)" and its LEAVING twin; false when the
// guide's name cannot be fetched.
bool guide_message(const CouplingCall& c, const Guide& g, const char* what) {
  char name[32];
  for (char& ch : name) ch = ' ';
  int32_t st = 0;
  NS_GET_ID(g.ints[kPointName - 1], FStr(name, 32), kCouplingPointNamespace, st);
  if (st < 0) return false;
  fio::blank(c.lpu);
  fio::Rec r;
  r.X(1).A(std::string_view(name, 32)).A(what).I(c.icpl, 3).A(" at t =").F(c.time, 13, 3);
  fio::put(c.lpu, r);
  return true;
}

// Guides entering at the two ends of the list and the outermost active guides leaving.
bool guides_enter_and_leave(const CouplingCall& c, const WireGuides& gs, const double* end1,
                            const double* end2) {
  const int32_t n = gs.n;
  const auto first_active = [&]() {
    for (int32_t k = 0; k < n; ++k)
      if (gs.status(k) >= kGuideActive) return k;
    return n;
  };
  const auto last_active = [&]() {
    for (int32_t k = n - 1; k >= 0; --k)
      if (gs.status(k) >= kGuideActive) return k;
    return int32_t{-1};
  };
  const auto enter = [&](int32_t k, const double* from, const double* to) {
    if (gs.status(k) != kGuideNotEntered) return true;
    const Crossing x = crossing(gs.g[k], from, to);
    if (x.side != 1 || !near_hole(gs.g[k], x)) return true;
    gs.set_status(k, kGuideActive);
    return guide_message(c, gs.g[k], " ENTERING coupling");
  };
  int32_t fa = first_active();
  for (int32_t k = 0; k < fa; ++k)
    if (!enter(k, end1, fa < n ? gs.g[fa].centre : end2)) return false;
  int32_t la = last_active();
  for (int32_t k = n - 1; k > la; --k)
    if (!enter(k, end2, la >= 0 ? gs.g[la].centre : end1)) return false;
  const auto leave = [&](int32_t k, const double* from, const double* to) {
    const Crossing x = crossing(gs.g[k], from, to);
    if (x.side == 1 || !near_hole(gs.g[k], x)) return true;
    gs.set_status(k, kGuideNotEntered);
    return guide_message(c, gs.g[k], "  LEAVING coupling");
  };
  fa = first_active();
  if (fa < n) {
    int32_t next = fa + 1;
    while (next < n && gs.status(next) < kGuideActive) ++next;
    if (!leave(fa, end1, next < n ? gs.g[next].centre : end2)) return false;
  }
  la = last_active();
  if (la >= 0) {
    int32_t prev = la - 1;
    while (prev >= 0 && gs.status(prev) < kGuideActive) --prev;
    if (!leave(la, end2, prev >= 0 ? gs.g[prev].centre : end1)) return false;
  }
  return true;
}

// Contact points of the active guides: the crossing point where the wire passes through the
// hole freely (status 3), else on the rim where it bears on it (a wire bent round the guide,
// its two neighbours on one side of the guide's plane, bears on the rim even when the
// mirrored crossing lies at the centre). Without deflection the wire runs through the centres.
void guide_contacts(const CouplingCall& c, const WireGuides& gs, bool deflect,
                    const double* end1, const double* end2) {
  const double* prev = end1;
  for (int32_t k = 0; k < gs.n; ++k) {
    if (gs.status(k) < kGuideActive) continue;
    Guide& g = const_cast<Guide&>(gs.g[k]);
    if (!deflect) {
      cpl::copy3(g.centre, g.contact);
    } else {
      int32_t next = k + 1;
      while (next < gs.n && gs.status(next) < kGuideActive) ++next;
      const Crossing x = crossing(g, prev, next < gs.n ? gs.g[next].centre : end2);
      if (x.side == 1 && x.d1 <= g.radius) {
        gs.set_status(k, kGuideFree);
        cpl::copy3(x.p, g.contact);
      } else {
        gs.set_status(k, kGuideActive);
        double u[3] = {1.0, 0.0, 0.0};
        if (x.d1 >= 1e-8) {
          for (int i = 0; i < 3; ++i) u[i] = (x.p[i] - g.centre[i]) / x.d1;
        } else if (std::fabs(g.axis[0]) > 0.001 || std::fabs(g.axis[1]) > 0.001) {
          const double h = std::sqrt(g.axis[0] * g.axis[0] + g.axis[1] * g.axis[1]);
          u[0] = g.axis[1] / h;
          u[1] = -g.axis[0] / h;
        }
        for (int i = 0; i < 3; ++i) g.contact[i] = g.centre[i] + g.radius * u[i];
      }
    }
    double rel[3], local[3];
    cpl::sub(g.contact, cpl::body_state(c, g.body), rel);
    cpl::rot_t(cpl::body_gamma(c, g.body), rel, local);
    for (int i = 0; i < 3; ++i) {
      g.reals[kGuideContact - 1 + i] = static_cast<float>(g.contact[i]);
      g.reals[kGuideContactLocal - 1 + i] = static_cast<float>(local[i]);
    }
    prev = g.contact;
  }
}

// The tensioner law at an end: a soft band of width kT s around the set tension T0.
double tensioner_tension(const cpl::End& e, double k, double e_wire, double t) {
  float* b = e.equipment;
  const double t0 = b[kTensionerSetTension];
  const double kt = std::max(1.0, t0 * b[kTensionerStiffnessFactor] / b[kTensionerReference]);
  const double s = b[kTensionerStrokeLength], band = kt * s / 2.0;
  const double flo = std::max(0.0, t0 - band), fhi = t0 + band;
  b[kTensionerPosition] = 0.0f;
  if (t < flo) return t;
  const double k2 = kt * k / (kt + k), e1 = flo / k, e2 = (fhi - flo) / k2 + e1;
  if (e_wire < e2) {
    b[kTensionerPosition] = static_cast<float>(e_wire - e1);
    return (e_wire - e1) * k2 + flo;
  }
  b[kTensionerPosition] = static_cast<float>(s);
  return (e_wire - e2) * k + fhi;
}

// The wire's guides from its record: each one's point, body and radius, its centre and axis
// in global axes (stored in its point's reals too).
void place_guides(const CouplingCall& c, const CouplingReals<double>& w, const int32_t* rec,
                  WireGuides& gs) {
  gs.pairs = w.at(kWireGuidePairs);
  gs.n = std::min(rec[kWireGuides - 1], kMaxGuides);
  for (int32_t k = 0; k < gs.n; ++k) {
    Guide& g = gs.g[k];
    g.point = static_cast<int32_t>(gs.pairs[2 * k]);
    const CouplingPointRecord<int32_t> point(c.point_ints, c.point_record_words, g.point);
    g.ints = point.data();
    g.reals = point.reals_in(c.point_reals);
    g.body = g.ints[kPointBody - 1];
    g.radius = g.reals[kGuideRadius - 1];
    const float* at = g.reals + (kPointPosition - 1);
    const float* normal = g.reals + (kGuideNormal - 1);
    const double local[3] = {at[0], at[1], at[2]};
    const double axis[3] = {normal[0], normal[1], normal[2]};
    cpl::rot(cpl::body_gamma(c, g.body), local, g.centre);
    for (int i = 0; i < 3; ++i) g.centre[i] += cpl::body_state(c, g.body)[i];
    cpl::rot(cpl::body_gamma(c, g.body), axis, g.axis);
    for (int i = 0; i < 3; ++i) {
      g.reals[kGuideGlobalPosition - 1 + i] = static_cast<float>(g.centre[i]);
      g.reals[kGuideGlobalNormal - 1 + i] = static_cast<float>(g.axis[i]);
    }
  }
}

// The wire from end 1 over the bearing guides to end 2: its length [L] and the rate of that
// length [L/T], from the velocities of the bodies at its points (a contact point moves with its
// guide's body); with `moving` false the rate is left at zero (no velocities are taken).
void wire_length(const CouplingCall& c, const WireGuides& gs, const cpl::End& e1,
                 const cpl::End& e2, bool moving, double& len, double& len_rate) {
  const double* prev = e1.global;
  double prev_v[3] = {};
  if (moving) cpl::point_velocity(c, e1.body, c.velloc, e1.local, prev_v);
  const auto add = [&](const double* p, int32_t body, const double* local) {
    double d[3], v[3] = {};
    cpl::sub(p, prev, d);
    const double q = cpl::dot(d, d);
    if (moving) cpl::point_velocity(c, body, c.velloc, local, v);
    if (q > 1e-10) {
      const double n = std::sqrt(q);
      len += n;
      double dv[3];
      cpl::sub(v, prev_v, dv);
      len_rate += cpl::dot(dv, d) / n;
    }
    prev = p;
    cpl::copy3(v, prev_v);
  };
  for (int32_t k = 0; k < gs.n; ++k) {
    if (gs.status(k) != kGuideActive) continue;
    const float* at = gs.g[k].reals + (kGuideContactLocal - 1);
    const double local[3] = {at[0], at[1], at[2]};
    add(gs.g[k].contact, gs.g[k].body, local);
  }
  add(e2.global, e2.body, e2.local);
}

// The forces of a wire of tension t [F]: along its first and last segments on its ends (fa on
// the lower-numbered body, fb on the other), and T (u_in + u_out) on each bearing guide, added
// to its body's coupling slot of the store with its moment.
void wire_forces(const CouplingCall& c, const WireGuides& gs, const cpl::End& e1,
                 const cpl::End& e2, double t, bool first_lower, double* fa, double* fb) {
  const double* next1 = e2.global;
  const double* prev2 = e1.global;
  for (int32_t k = 0; k < gs.n; ++k)
    if (gs.status(k) == kGuideActive) {
      if (next1 == e2.global) next1 = gs.g[k].contact;
      prev2 = gs.g[k].contact;
    }
  double d1[3], d2[3];
  cpl::sub(next1, e1.global, d1);
  cpl::sub(prev2, e2.global, d2);
  const double n1 = cpl::norm(d1), n2 = cpl::norm(d2);
  double f1[3] = {}, f2[3] = {};
  if (n1 > 0.0) cpl::scale(t / n1, d1, f1);
  if (n2 > 0.0) cpl::scale(t / n2, d2, f2);
  cpl::copy3(first_lower ? f1 : f2, fa);
  cpl::copy3(first_lower ? f2 : f1, fb);
  const double* prev = e1.global;
  for (int32_t k = 0; k < gs.n; ++k) {
    if (gs.status(k) != kGuideActive) continue;
    const Guide& g = gs.g[k];
    int32_t nx = k + 1;
    while (nx < gs.n && gs.status(nx) != kGuideActive) ++nx;
    const double* next = nx < gs.n ? gs.g[nx].contact : e2.global;
    double ui[3], uo[3], fg[3] = {}, fl[6];
    cpl::sub(prev, g.contact, ui);
    cpl::sub(next, g.contact, uo);
    const double ni = cpl::norm(ui), no = cpl::norm(uo);
    for (int i = 0; i < 3; ++i)
      fg[i] = t * ((ni > 0.0 ? ui[i] / ni : 0.0) + (no > 0.0 ? uo[i] / no : 0.0));
    cpl::rot_t(cpl::body_gamma(c, g.body), fg, fl);
    const float* at = g.reals + (kPointPosition - 1);
    const double local[3] = {at[0], at[1], at[2]};
    cpl::cross(local, fl, fl + 3);
    double* slot = c.store + 6 * (static_cast<int64_t>(g.body - 1) * c.nfkind +
                                  (kCouplingStoreSlot - 1));
    for (int i = 0; i < 6; ++i) slot[i] += fl[i];
    prev = g.contact;
  }
}

// The wire's points (end 1, each guide's contact or, where it bears not, the point before,
// end 2) and its tension on every piece to the federation; an unconnected wire exports zero
// points.
void export_wire(const CouplingCall& c, const WireGuides& gs, const cpl::End& e1,
                 const cpl::End& e2, double t, bool unconnected, int32_t& ierr) {
  double pts[3 * (kMaxGuides + 2)] = {}, tensions[kMaxGuides + 1] = {};
  if (!unconnected) {
    cpl::copy3(e1.global, pts);
    for (int32_t k = 0; k < gs.n; ++k)
      cpl::copy3(gs.status(k) >= kGuideActive ? gs.g[k].contact : pts + 3 * k, pts + 3 * (k + 1));
    cpl::copy3(e2.global, pts + 3 * (gs.n + 1));
  }
  const double tension = t * cpl::federation_force_factor(c);
  for (int32_t k = 0; k <= gs.n; ++k) tensions[k] = tension;
  traced_error_exit(cpl::export_coupling(c.icpl, pts, gs.n + 2, tensions, gs.n + 1) != 0,
                    "FOCPL2", 200, c.lpu, ierr);
}

}  // namespace

void FOCPL2(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double ea = w(kWireEa), flexc = w(kWireFlexibility), rlen = w(kWireLength);
  const double dampsw = w(kWireDamping), ftime = w(kFailTime), limit = w(kFailForce);
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kSimpleWireCoupling, "FOCPL2", 100, c.lpu, ierr))
    return;
  if (c.module == 3 && rec[kWireRestoring - 1] == 1) return;
  cpl::End e1, e2;
  cpl::resolve_end(c, rec, real, 1, kWireEnd1, e1);
  cpl::resolve_end(c, rec, real, 2, kWireEnd1, e2);
  int32_t& end1 = rec[kCouplingEnd1State - 1];
  int32_t& end2 = rec[kCouplingEnd2State - 1];
  const bool unconnected = end1 == 0 || end2 == 0;
  if (!unconnected && traced_error_exit(e1.body == e2.body, "FOCPL2", 110, c.lpu, ierr)) return;
  const int32_t mode = rec[kCouplingFailureMode - 1];
  if (!unconnected && mode == kFailureMode && rec[kCouplingActive - 1] == 0) return;
  // A wire with a free end pulls nothing, also on the body that reads the stored tension.
  if (unconnected) std::fill_n(w.at(kWireTension), 4, 0.0);
  const bool first_lower = e1.body < e2.body;
  const cpl::End& a = first_lower ? e1 : e2;
  const cpl::End& b = first_lower ? e2 : e1;
  // A free wire is worked, and sent, by the body that still holds it.
  const int32_t worker = unconnected ? cpl::computing_body(e1, e2, end1, end2) : a.body;
  if (c.ib != worker) return cpl::stored_output(c, c.ib, w.at(kWireTension), b.local, out);

  // Guides: positions and axes refreshed, entering and leaving, contact points.
  WireGuides gs;
  place_guides(c, w, rec, gs);
  double t = 0.0;
  int32_t active = 0;
  bool force = !unconnected;
  if (force) {
    if (traced_error_exit(!guides_enter_and_leave(c, gs, e1.global, e2.global), "FOCPL2", 120,
                          c.lpu, ierr))
      return;
    for (int32_t k = 0; k < gs.n; ++k) active += gs.status(k) >= kGuideActive ? 1 : 0;
    if (active > 0) guide_contacts(c, gs, rec[kWireGuidesWithHole - 1] != 0, e1.global, e2.global);
  }
  double len = 0.0, len_rate = 0.0;
  wire_length(c, gs, e1, e2, force, len, len_rate);
  if (force && mode == kActivationMode && rec[kCouplingActive - 1] == 0 && c.time < ftime) return;
  double e = 0.0, l0 = 0.0;
  if (force) {
    l0 = std::max(0.0, rlen + equipment_lengths(e1, e2));
    if (end1 == 1 && len <= l0) end1 = 2;
    if (end2 == 1 && len <= l0) end2 = 2;
    force = end1 == 2 && end2 == 2;
  }
  if (force) {
    const double denominator = ea * flexc + l0;
    if (!(denominator > 0.0)) {
      run_too_far(c);
      traced_error_exit(true, "FOCPL2", 70, c.lpu, ierr);
      return;
    }
    const double k = ea / denominator;
    e = len - l0;
    t = std::max(0.0, k * e);
    if (has_tensioner(e1)) t = tensioner_tension(e1, k, e, t);
    if (has_tensioner(e2)) t = tensioner_tension(e2, k, e, t);
    if (mode == kFailureMode && failure_time_reached(c, ftime) && t > limit) {
      rec[kCouplingActive - 1] = 0;
      std::fill_n(w.at(kWireTension), 4, 0.0);
      report_failure(FailedItem::kCoupling, c.icpl, e1.body, e2.body, c.time, t, limit, c.lpu);
      return;
    }
    // Damping DAMPSW de/dt / L0 of the elongation rate at this evaluation's own time: the rate
    // of the wire's length less that of the equipment's. It acts while the wire is taut; the
    // tension it gives is the one applied and stored; it keeps no history between evaluations.
    const double rate = len_rate - equipment_lengths(e1, e2, Equipment::kRate);
    const double fd = l0 == 0.0 ? 0.0 : dampsw * rate / l0;
    if (t > 0.0) t += fd;
    t = std::max(0.0, t);
    if (mode == kActivationMode && rec[kCouplingActive - 1] == 0) {
      if (t > limit) {
        std::fill_n(w.at(kWireTension), 4, 0.0);
        return;
      }
      w(kWireLength) = len;
      rec[kCouplingActive - 1] = 1;
    }
  }

  // Forces: along the first and last wire segments; the bearing guides take T (u_in + u_out).
  double fa[3] = {}, fb[3] = {};
  out[kOutTension] = t;
  if (t != 0.0) wire_forces(c, gs, e1, e2, t, first_lower, fa, fb);
  for (int i = 0; i < 3; ++i) out[kOutGlobalForce + i] = fa[i];
  const cpl::End& own = c.ib == a.body ? a : b;
  cpl::body_axis_output(c, own.body, own.local, out);
  w(kWireTension) = t;
  for (int i = 0; i < 3; ++i) w(kWireForce + i) = fb[i];

  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    export_wire(c, gs, e1, e2, t, unconnected, ierr);
}

}  // namespace vork
