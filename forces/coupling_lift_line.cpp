// Lift line: the hoisting line between a crane tip and a lifted body, one straight line that may
// cross the water surface (dry part: weight in air; wet part: submerged weight and drag), elastic
// with connection flexibility and damping, never in compression.
//
// Real words (from 1): 1 FTIME, 2 BTENS, 3-5 and 6-8 the local ends, 9-12 and 13-16 the forces on
// end 1 and end 2 (magnitude, global x, y, z), 17 DIA, 18 EMOD, 19 EMFACT, 20 RLEN, 21 FLEXC,
// 22 DAMPSW [F T], 23 UWIA [F/L], 24 WATFAC, 25 CDN, 26 CDL, 27-29 the damping history (time,
// stretch, damping term).
#include <algorithm>
#include <cmath>

#include "environment/current.h"
#include "forces/coupling_laws.h"
#include "forces/coupling_line_ends.h"
#include "forces/element_failure.h"
#include "forces/heave_compensation.h"
#include "core/geometry.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// pi as the line's stiffness uses it: the single-precision 2 pi times 0.125 (times 4 below).

struct LineFrame {
  double m[9];  // columns x', y', z' (global components)
  // The columns are orthonormal, so the transpose is the inverse and to_global undoes to_line.
  void to_line(const double* g, double* l) const { cpl::rot_t(m, g, l); }
  void to_global(const double* l, double* g) const { cpl::rot(m, l, g); }
};

// e must be a unit vector and becomes z'. y' is e x global x and x' completes the right-handed
// set, so an upright line, e = (0, 0, 1), gets the global axes themselves.
LineFrame line_frame(const double* e) {
  LineFrame f;
  double y[3];
  const double x_axis[3] = {1.0, 0.0, 0.0};
  cpl::cross(e, x_axis, y);
  const double ny = cpl::norm(y);
  // A line along global x gives a zero product with no direction to normalise; global y takes its
  // place.
  if (ny > 0.0) {
    cpl::scale(1.0 / ny, y, y);
  } else {
    y[0] = 0.0;
    y[1] = 1.0;
    y[2] = 0.0;
  }
  double x[3];
  cpl::cross(y, e, x);
  for (int i = 0; i < 3; ++i) {
    f.m[i] = x[i];
    f.m[3 + i] = y[i];
    f.m[6 + i] = e[i];
  }
  return f;
}

void lerp3(const double* a, const double* b, double s, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] + s * (b[i] - a[i]);
}

}  // namespace

// Sorts the ends by height, works the loads in line axes, shares the transverse loads between the
// ends by moments about the lower end, and finds the axial forces from the stretch. l0 must be
// above zero, since several quotients divide by it.
void LIFTL(const double* p1, const double* va1, const double* vb1, const double* a1,
           const double* p2, const double* va2, const double* vb2, const double* a2,
           const int32_t* ikey92, int32_t nel, int32_t& damping_done, double* real, double t,
           float g, float rho, float tp, double l0, double* f1, double* f2, int32_t lpu,
           int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double dia = w(kLineDiameter), uwia = w(kLineWeight), flexc = w(kLineFlexibility);
  const double emod = w(kLineModulus), emfact = w(kLineModulusFactor);
  const double dampsw = w(kLineDamping), watfac = w(kLineWaterFactor);
  const double cdn = w(kLineNormalDrag), cdl = w(kLineAxialDrag);
  // 2 pi times 0.125 is pi / 4, so this is the circular section times the modulus: DIA = 0.1 gives
  // an area of 0.00785.
  const double ea = double{kTwoPi} * 0.125 * dia * dia * emod * emfact;
  const double mass = uwia / g, ws = uwia * watfac;
  // The ends by height.
  const bool first_up = p1[2] > p2[2];
  // From here on the ends are lower and upper; at equal heights end 2 counts as the upper one. The
  // same flag returns the forces to f1 and f2 at the end.
  const double* plo = first_up ? p2 : p1;
  const double* pup = first_up ? p1 : p2;
  const double* vblo = first_up ? vb2 : vb1;
  const double* vbup = first_up ? vb1 : vb2;
  const double* alo = first_up ? a2 : a1;
  const double* aup = first_up ? a1 : a2;
  double dvlo[3], dvup[3];
  cpl::sub(first_up ? va2 : va1, vblo, dvlo);
  cpl::sub(first_up ? va1 : va2, vbup, dvup);
  const double zlo = plo[2], zup = pup[2];
  // Water line.
  enum class Wet { kAir, kCrossing, kSubmerged } wet = Wet::kAir;
  double pc[3], vbc[3], dvc[3];
  cpl::copy3(plo, pc);
  cpl::copy3(vblo, vbc);
  cpl::copy3(dvlo, dvc);
  if (zlo < 0.0) {
    // The water surface is z = 0. Ends at -30 and 10 give s = 30 / 40 = 0.75 from the lower end;
    // with both ends under water s = 1 takes the upper end itself.
    const double s = zup > 0.0 ? std::fabs(zlo) / (zup - zlo) : 1.0;
    wet = zup > 0.0 ? Wet::kCrossing : Wet::kSubmerged;
    lerp3(plo, pup, s, pc);
    lerp3(vblo, vbup, s, vbc);
    lerp3(dvlo, dvup, s, dvc);
  }
  // Top of the wet part: the surface for a crossing line, zup for a submerged one, zlo for one in
  // air.
  const double zc = pc[2];
  double d[3], e[3];
  cpl::sub(pup, plo, d);
  double len = cpl::norm(d);
  cpl::scale(len > 0.0 ? 1.0 / len : 0.0, d, e);
  // Coinciding ends leave e zero, so the line is taken as upright to keep the frame valid.
  if (len == 0.0) e[2] = 1.0;
  const bool slack = len < l0;
  // A slack line counts as having its unstretched length, which makes the stretch below zero, not
  // negative.
  if (slack) len = l0;
  const LineFrame frame = line_frame(e);
  double vblo_l[3], vbc_l[3], dvc_l[3], aup_l[3], alo_l[3];
  frame.to_line(vblo, vblo_l);
  frame.to_line(vbc, vbc_l);
  frame.to_line(dvc, dvc_l);
  frame.to_line(aup, aup_l);
  frame.to_line(alo, alo_l);
  // Damping of the stretch rate, once per time.
  if (damping_done == 0) {
    // The first call takes the present stretch as its reference, so the update below finds no
    // change and damping starts from zero.
    w(kLineDampingTime) = 0.0;
    w(kLineDampingElongation) = len - l0;
    w(kLineDampingTerm) = 0.0;
    damping_done = 1;
  }
  double cdamp = w(kLineDampingTerm);
  // Further calls at the same time reuse the stored term: an update would divide by a zero time
  // step and overwrite the reference stretch.
  if (t > w(kLineDampingTime)) {
    const double ds = (len - l0) - w(kLineDampingElongation);
    // The strain rate times the damping constant: a stretch growing from 0.10 to 0.12 within 0.1
    // time units on l0 = 100 is a rate of 0.002.
    cdamp = l0 == 0.0 ? 0.0 : -dampsw * ds / ((t - w(kLineDampingTime)) * l0);
    w(kLineDampingTime) = t;
    w(kLineDampingElongation) = len - l0;
    w(kLineDampingTerm) = cdamp;
  }
  // Line and connection act as springs in series, l0 / EA + FLEXC. EA = 1000, l0 = 10 and FLEXC =
  // 0.01 give a stiffness of 1000 / 20 = 50, half that of the line alone. This tension serves the
  // wave speed of the drag zone; the end forces get their own below.
  const double te = std::max(0.0, (len - l0) * ea / (ea * flexc + l0) + cdamp);
  double ld = len, lw = 0.0;
  if (wet == Wet::kCrossing) {
    // Lengths divide as heights do, the line being straight: ends at -30 and 10 with len = 50 give
    // 12.5 dry and 37.5 wet.
    ld = (zup - zc) * len / (zup - zlo);
    lw = len - ld;
  } else if (wet == Wet::kSubmerged) {
    ld = 0.0;
    lw = len;
  }
  // Both forces are in line axes and act on the ends. z' points from the lower to the upper end,
  // so a pull is negative on the upper end and positive on the lower.
  double fup[3] = {}, flo[3] = {};
  if (slack) {
    // A slack line hangs on the upper end, and the lower end's force stays zero.
    double weight = ws * (zup - zlo);
    if (wet == Wet::kAir) weight = uwia * std::min(zup - zlo, l0);
    if (wet == Wet::kCrossing) weight = uwia * (zup - zc) + ws * (zc - zlo);
    fup[2] = -weight;
  } else {
    double fx = 0.0, fy = 0.0, fz = 0.0, mx = 0.0, my = 0.0;
    if (wet == Wet::kAir) {
      fz = -uwia * std::min(zup - zlo, l0);
      lw = 0.0;
      ld = len;
    } else {
      // Drag zone: a quarter of the transverse wave length for the period TP.
      double xdrag = mass * 1000.0 / l0 >= 1e-5 ? std::sqrt(te / mass) * tp * 0.25 : 0.0;
      // The drag zone cannot be longer than the wet part; at the cap zdrag equals zlo and the
      // whole wet part takes drag.
      xdrag = std::min(xdrag, lw);
      // Turns the length along the line into a level: zlo = -30, lw = 40 and xdrag = 20 give zdrag
      // = -15.
      const double zdrag = lw > 0.0 ? zlo * xdrag / lw : 0.0;
      const int32_t n = std::max(nel, 1);
      // The root narrows the diameter as the line stretches, keeping its volume constant.
      const double dl = lw / n, root = std::sqrt(l0 / len);
      const double kn = cdn * (0.5 * rho * dia * dl) * root;
      const double kl = cdl * (0.5 * rho * dia * dl) * root;
      // The factor l0 / len turns stretched into unstretched length, so stretching adds no weight:
      // with l0 = 100 and len = 102, a dry part of 51 weighs as 50.
      const double dry[3] = {0.0, 0.0, -uwia * ld * l0 / len};
      const double element[3] = {0.0, 0.0, -ws * lw * l0 / (len * n)};
      double dry_l[3], we[3];
      frame.to_line(dry, dry_l);
      frame.to_line(element, we);
      fx = dry_l[0];
      fy = dry_l[1];
      fz = dry_l[2];
      // Moment about the lower end; the dry part's load acts at its middle, beyond the whole wet
      // part.
      mx = fx * (lw + ld / 2.0);
      my = fy * (lw + ld / 2.0);
      for (int32_t k = 1; k <= n; ++k) {
        // Element midpoints from the top down: lw = 40 in 4 elements gives s = 35, 25, 15 and 5.
        const double s = lw - (k - 0.5) * dl;  // from the lower end along the line
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = plo[i] + s * e[i];
        if (p[2] < zdrag) {
          fz += we[2];
          continue;
        }
        // Line velocity: V_B linear in z from the lower end to the crossing point, V_A - V_B
        // from its crossing value down to zero at the drag level.
        const double fb = zc != zlo ? (p[2] - zlo) / (zc - zlo) : 1.0;
        const double fa = zc != zdrag ? (p[2] - zdrag) / (zc - zdrag) : 1.0;
        double vline[3];
        for (int i = 0; i < 3; ++i)
          vline[i] = vblo_l[i] + fb * (vbc_l[i] - vblo_l[i]) + fa * dvc_l[i];
        double cur[3] = {}, cur_l[3];
        if (ikey92 && ikey92[0] > 0) {
          float u = 0, v = 0, wv = 0;
          int32_t st = 0;
          GET_CURRENT(static_cast<float>(p[0]), static_cast<float>(p[1]),
                      static_cast<float>(p[2]), static_cast<float>(t), u, v, wv, st);
          // Leaves with f1 and f2 unset, so the caller has to test the status before using them.
          if (st < 0) {
            char l1[80], l2[80];
            CURMOD_ERRTXT(FStr(l1, 80), FStr(l2, 80), st);
            fio::blank(lpu);
            fio::put(lpu, std::string("     ") + std::string(l1, 80));
            fio::put(lpu, std::string("     ") + std::string(l2, 80));
            traced_error_exit(true, "LIFTL", 1010, lpu, ierr);
            return;
          }
          cur[0] = u;
          cur[1] = v;
          cur[2] = wv;
        }
        frame.to_line(cur, cur_l);
        const double u[3] = {cur_l[0] - vline[0], cur_l[1] - vline[1], cur_l[2] - vline[2]};
        // The normal drag is quadratic in the resultant, not per axis: u = (3, 4) gives up = 5 and
        // drag kn (15, 20).
        const double up = std::sqrt(u[0] * u[0] + u[1] * u[1]);
        const double tx = kn * u[0] * up + we[0], ty = kn * u[1] * up + we[1];
        fx += tx;
        fy += ty;
        fz += kl * u[2] * std::fabs(u[2]) + we[2];
        mx += tx * s;
        my += ty * s;
      }
    }
    // Lever rule between the ends: a transverse load of 10 at s = 75 on len = 100 puts 7.5 on the
    // upper end and 2.5 on the lower.
    fup[0] = mx / len;
    fup[1] = my / len;
    flo[0] = fx - mx / len;
    flo[1] = fy - my / len;
    // Axial: stretch from weight and inertia, the lower-end tension and the upper-end force.
    const double ez = e[2], a_up = aup_l[2], a_lo = alo_l[2];
    // Stretch under the line's own weight: each part carries on average half its own weight, and
    // the dry part also the full wet weight below it.
    const double sw = ez * ((lw / 2.0 + ld) * ws * lw / ea + 0.5 * (uwia * ld / ea) * ld);
    // With acceleration linear between the ends, integrating the inertia tension along the line
    // gives the weights 1/3 and 1/6; for equal end values they add up to the familiar 1/2.
    const double sa = (a_lo / 3.0 + a_up / 6.0) * ez * mass * len * len / ea;
    const double le = l0 + sw + sa;
    double tlo = std::max(0.0, (len - le) * ea / (le + ea * flexc) - cdamp);
    // Axial balance of weight, drag, lower tension and inertia at the mean acceleration. The
    // result is positive only when fz is, that is when axial drag exceeds the weight. The upper
    // end cannot be pushed, so the surplus goes to the lower end: fz = 5 and tlo = 2 without
    // acceleration give v = 3, then tlo = 5 and v = 0.
    double v = std::min(fz - tlo - (a_up + a_lo) * 0.5 * ez * mass * len, fz);
    if (v > 0.0) {
      tlo += v;
      v = 0.0;
    }
    fup[2] = v;
    flo[2] = tlo;
  }
  double gup[3], glo[3];
  frame.to_global(fup, gup);
  frame.to_global(flo, glo);
  double* fu = first_up ? f1 : f2;
  double* fl = first_up ? f2 : f1;
  fu[0] = cpl::norm(gup);
  fl[0] = cpl::norm(glo);
  cpl::copy3(gup, fu + 1);
  cpl::copy3(glo, fl + 1);
}

// The worker body's call computes the line and stores both end forces in the real words; a call
// for the other body reads them from there. An early return leaves the output zero.
void FOCPL7(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const CouplingReals<double> w(real);
  const double rlen = w(kLineLength), ftime = w(kFailTime), limit = w(kFailForce);
  cpl::zero(out, kOutLawWords);
  if (traced_error_exit(rec[kCouplingType - 1] != kLiftLineCoupling || !c.gravity_density,
                        "FOCPL7", 100, c.lpu, ierr))
    return;
  cpl::LineEnd e1, e2;
  cpl::resolve_end(c, rec, real, 1, kLineEnd1, e1);
  // The base word is that of end 1 for both ends; end 2's local coordinates lie three words
  // further on.
  cpl::resolve_end(c, rec, real, 2, kLineEnd1, e2);
  int32_t& s1 = rec[kCouplingEnd1State - 1];
  int32_t& s2 = rec[kCouplingEnd2State - 1];
  // A free end hangs from no body: the line is held by one body, worked and sent in its call.
  const bool free_end = s1 == 0 || s2 == 0;
  if (!free_end && traced_error_exit(e1.body == e2.body, "FOCPL7", 110, c.lpu, ierr)) return;
  const int32_t worker = cpl::computing_body(e1, e2, s1, s2);
  const int32_t mode = rec[kCouplingFailureMode - 1];
  if (mode == kFailureMode && rec[kCouplingActive - 1] == 0) return;
  const cpl::LineEnd* comp = nullptr;
  if (s1 != 0 && s2 != 0) {
    const bool c1 = cpl::has_generic_compensator(e1), c2 = cpl::has_generic_compensator(e2);
    if (c1 && c2) {
      cpl::line_message(c.lpu, "*** ERROR, Number of heave compensators > 1");
      traced_error_exit(true, "FOCPL7", 110, c.lpu, ierr);
      return;
    }
    comp = c1 ? &e1 : (c2 ? &e2 : nullptr);
    if (comp) {
      // Upper is judged by the heights of the body origins here, whereas LIFTL compares the line
      // ends themselves.
      const int32_t upper =
          cpl::body_state(c, e1.body)[2] < cpl::body_state(c, e2.body)[2] ? e2.body : e1.body;
      if (comp->body != upper) {
        cpl::line_message(c.lpu, "*** ERROR, Heave comp. HC_V NOT at upper end");
        traced_error_exit(true, "FOCPL7", 110, c.lpu, ierr);
        return;
      }
    }
    // LIFTL gets the ends in order of body number, not of end number; its forces are mapped back
    // to ends 1 and 2 afterwards.
    const bool first_lower = e1.body < e2.body;
    if (c.ib == worker) {
      const double dist = [&] {
        double d[3];
        cpl::sub(e1.global, e2.global, d);
        return cpl::norm(d);
      }();
      double l0 = rlen + cpl::run_lengths(e1) + cpl::run_lengths(e2);
      if (comp) l0 += cpl::compensator_block(*comp)[kHcAddedLength];
      // Winch and compensator can shorten the line to nothing or below; the floor keeps LIFTL's
      // divisions valid. RLEN = 100 with -99.5 added gives 1, not 0.5.
      if (l0 / rlen < 0.01) l0 = 0.01 * rlen;
      if (mode == kActivationMode && c.time < ftime) return;
      if (s1 == 1 || s2 == 1) {
        // State 1 waits to be connected: it becomes 2 once the ends are within the unstretched
        // length, so the line starts without stretch.
        if (dist <= l0) {
          if (s1 == 1) s1 = 2;
          if (s2 == 1) s2 = 2;
        }
      }
      if (s1 == 2 && s2 == 2) {
        const bool accelerations = rec[kLineAccelerations - 1] == 1 && c.module == 3;
        for (cpl::LineEnd* e : {&e1, &e2}) {
          cpl::line_end_velocity(c, c.velloc, *e, e->va);
          // Without a second set both velocities are equal, and their difference in LIFTL
          // vanishes.
          cpl::line_end_velocity(c, c.second_velloc ? c.second_velloc : c.velloc, *e, e->vb);
          if (accelerations) {
            cpl::line_end_acceleration(c, *e, e->acc);
            if (e == comp) e->acc[2] -= hc_state(cpl::compensator_block(*e))[kHcAddedAcceleration];
          }
        }
        // The ends must differ in height by at least a tenth of RLEN, for instance 10 on a line of
        // 100.
        if (std::fabs(e1.global[2] - e2.global[2]) / rlen < 0.1) {
          cpl::line_message(c.lpu, "*** ERROR, vertical dist. is too small");
          traced_error_exit(true, "FOCPL7", 300, c.lpu, ierr);
          return;
        }
        cpl::LineEnd& upper = e1.global[2] > e2.global[2] ? e1 : e2;
        // Has to follow the velocity loop, which would fill vb again.
        if (cpl::drops_upper_vb(c, upper.body)) cpl::zero(upper.vb, 3);
        cpl::LineEnd& a = first_lower ? e1 : e2;
        cpl::LineEnd& b = first_lower ? e2 : e1;
        double fa[4], fb[4];
        int32_t st = 0;
        LIFTL(a.global, a.va, a.vb, a.acc, b.global, b.va, b.vb, b.acc,
              c.ikey ? c.ikey + (kIcusta - 1) : nullptr, rec[kLineElements - 1],
              rec[kLineDampingStarted - 1], real, c.time, c.gravity_density[0],
              c.gravity_density[1], c.period, l0, fa, fb, c.lpu, st);
        if (traced_error_exit(st < 0, "FOCPL7", 500, c.lpu, ierr)) return;
        const double* f_end1 = first_lower ? fa : fb;
        const double* f_end2 = first_lower ? fb : fa;
        for (int i = 0; i < 4; ++i) {
          w(kLineEnd1Force + i) = f_end1[i];
          w(kLineEnd2Force + i) = f_end2[i];
        }
        const bool over = w(kLineEnd1Force) > limit || w(kLineEnd2Force) > limit;
        if (mode == kFailureMode && failure_time_reached(c, ftime) && over) {
          rec[kCouplingActive - 1] = 0;
          // Reported before the forces are cleared, since the message takes their larger
          // magnitude.
          report_failure(FailedItem::kCoupling, c.icpl, e1.body, e2.body, c.time,
                         std::max(w(kLineEnd1Force), w(kLineEnd2Force)), limit, c.lpu);
          std::fill_n(w.at(kLineEnd1Force), 8, 0.0);
          return;
        }
        if (mode == kActivationMode && rec[kCouplingActive - 1] == 0) {
          // A line too heavily loaded at activation stays inactive with zero forces, and a later
          // call tries again.
          if (over) {
            std::fill_n(w.at(kLineEnd1Force), 8, 0.0);
            return;
          }
          rec[kCouplingActive - 1] = 1;
        }
      }
    }
  }
  const bool idle = s1 == 0 || s1 == 1 || s2 == 0 || s2 == 1;
  // Clears forces left from an earlier connected state, which would otherwise still be applied.
  if (idle)
    std::fill_n(w.at(kLineEnd1Force), 8, 0.0);
  const bool ib_first = c.ib == e1.body;
  for (int i = 0; i < 4; ++i) out[i] = ib_first ? w(kLineEnd1Force + i) : w(kLineEnd2Force + i);
  cpl::body_axis_output(c, c.ib, ib_first ? e1.local : e2.local, out);
  if (c.ib == worker && cpl::export_selected(c, rec[kCouplingHlaExport - 1]))
    traced_error_exit(cpl::export_line(c, e1, e2, real, idle) != 0, "FOCPL7", 3000, c.lpu, ierr);
}

}  // namespace vork
