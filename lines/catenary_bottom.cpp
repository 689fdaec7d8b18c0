// Two special cases of a catenary shot: a stiff segment solved as one rigid bar in moment
// balance (RIGEL2), and the sea-floor contact after a march from end 2 (BOTTAN), which finds
// where the suspended line becomes tangent to the floor and lays the rest of the line, down
// to end 1, along the floor with friction and slope.
#include <cmath>
#include <type_traits>

#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"

namespace vork {
namespace catenary {
namespace {

constexpr float kStiffAngleStep = 0.17453294f;      // 10 degrees
constexpr int32_t kStiffMaxSteps = 36;
constexpr float kStiffFirstWidth = 0.34906587f;     // 20 degrees

// Moment about the far end of a rigid bar at angle phi (see RIGEL2).
template <class R>
struct BarMoment {
  R sseg, fx, fz, dn;
  R operator()(R phi, R vc) const {
    const R c = std::cos(phi), s = std::sin(phi);
    return sseg * (fz * s + fx * c + dn * std::fabs(vc * c) * vc * c);
  }
};

void rigel2_no_equilibrium(int32_t ifprnt, int32_t iout, double t0, double a, double sseg,
                           const float* segdat, double vc) {
  if (ifprnt != 1) return;
  say(iout, {
      {"** Error in routine RIGEL2 **"},
      {" TOO LOW TENSION IN STIFF ELEMENT,NO EQULIBRIUM POSITION FOUND"},
      {"Tension at element node 1 , T1    = ", t0},
      {"Force direction at node 1 , AT1   = ", a * kRoundedDegreesPerRadian},
      {"Element length              SSEG  = ", sseg},
      {"Weight pr. unit length      W     = ", segdat[0]},
      {"Buoyancy pr. unit length    B     = ", segdat[1]},
      {"Current speed               VCUR  = ", vc}});
}

}  // namespace

template <class R>
void rigel2(const float* segdat, R* nodcor, R* nodten, R a, R sseg, R alim, int32_t maxint,
            int32_t ncur, int32_t nsel, const float* vcur, const float* zcur, int32_t idir,
            R& phi, R& aend, int32_t& nit, R& width, int32_t ifprnt, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  nit = 0;
  if (!(sseg > R(0)) || nsel < 1) {
    ierr = kCatenaryHardFailure;
    say(iout, {
        {"** Error in routine RIGEL2 **"},
        {"IMPOSSIBLE INPUT DATA :"},
        {"SSEG   = ", sseg},
        {"NSEL   = ", nsel}});
    return;
  }
  const R ws = segdat[0] - segdat[1];  // a stiff segment is taken fully submerged
  const R ds = sseg / static_cast<R>(nsel);
  R vc = ncur == 1 ? R(vcur[0]) : R(0);
  const int32_t start = idir == 1 ? 0 : nsel;  // 0-based local node
  const R z0 = nodcor[3 * start + 2];
  const R t0 = nodten[start];
  const BarMoment<R> moment{sseg, t0 * std::sin(a), -(t0 * std::cos(a) + R(0.5) * ws * sseg),
                         -R(0.5) * segdat[2] * sseg};

  // Stepping by 10 degrees until the moment changes sign, then Pegasus regula falsi.
  bool bracket = false;
  R phi1 = 0, m1 = 0, phi2 = 0, m2 = 0;
  R step = kStiffAngleStep;
  int32_t steps = 0;
  R wprev = kStiffFirstWidth;
  width = kStiffFirstWidth;
  const R alfco = phi;
  for (;;) {
    ++nit;
    if (!bracket && ncur > 1) {
      int32_t st = 0;
      float v = 0;
      LINEEX(zcur, vcur, ncur, static_cast<float>(z0 + R(0.5) * sseg * std::cos(phi)), 0.0f, 0.0f,
             kEndGivenValue, kEndGivenValue, v, st, iout);
      vc = v;
      if (st != 0) {
        ierr = kCatenaryHardFailure;
        say(iout, "** Error in routine RIGEL2 **");
        return;
      }
    }
    const R m = moment(phi, vc);
    if (m == R(0)) break;
    bool done = false;
    if (!bracket) {
      if (nit == 1) {
        step = m < R(0) ? -kStiffAngleStep : kStiffAngleStep;
      } else if ((m < R(0)) != (m1 < R(0))) {
        bracket = true;
        phi2 = phi;
        m2 = m;
      }
      if (!bracket) {
        if (++steps > kStiffMaxSteps) {
          ierr = kTooLowTension;
          rigel2_no_equilibrium(ifprnt, iout, t0, a, sseg, segdat, vc);
          return;
        }
        phi1 = phi;
        m1 = m;
      }
    } else {
      if (pegasus_end1_takes_end2(m1, m2, m)) {
        phi1 = phi2;
        m1 = m2;
      }
      phi2 = phi;
      m2 = m;
      width = std::fabs(phi1 - phi);
      done = width >= wprev || width <= alim || m1 == m2;
      wprev = width;
    }
    if (done) break;
    if (nit >= maxint) {
      // The iteration limit: warn, and finish the segment from the last iterate so that the
      // march goes on from a consistent end force and node set.
      ierr = kCatenaryWarning;
      say(iout, {
          {"** Warning from routine RIGEL2 **"},
          {"NO EQULIBRIUM POSITION FOUND WITHIN SPECIFIED"},
          {"ITERATION LIMITS FOR STIFF ELEMENT "},
          {"Max no of iterations MAXINT = ", maxint},
          {"Start value          ALFCO  = ", alfco * kRoundedDegreesPerRadian},
          {"Error limit          ALIM   = ", alim * kRoundedDegreesPerRadian}});
      break;
    }
    phi = bracket ? (phi2 * m1 - phi1 * m2) / (m1 - m2) : phi + step;
  }

  // In double precision without current the moment sseg (Fz sin phi + Fx cos phi) vanishes
  // where phi = atan2(-Fx, Fz) (or half a turn from it): the root the iteration approached is
  // taken exactly, so that the bar's angle does not carry the iteration's stopping width ALIM,
  // which would move the line's far end by ALIM times the bar's length.
  if constexpr (std::is_same_v<R, double>) {
    if (vc == R(0) && (moment.fx != R(0) || moment.fz != R(0))) {
      R delta = wrap_angle(std::atan2(-moment.fx, moment.fz) - phi);
      const R half_pi = AngleConstants<R>::half_pi;
      if (delta > half_pi) delta -= AngleConstants<R>::pi;
      if (delta < -half_pi) delta += AngleConstants<R>::pi;
      phi += delta;
    }
  }

  // End force with the final angle.
  const R c = std::cos(phi), s = std::sin(phi);
  const R ft = sseg * (segdat[3] * std::fabs(vc * s) * vc * s - ws * c);
  const R fn = sseg * (ws * s + segdat[2] * std::fabs(vc * c) * vc * c);
  const R r = R(0.5) * fn / t0;
  if (!(std::fabs(r) <= R(1))) {
    ierr = kTooLowTension;
    rigel2_no_equilibrium(ifprnt, iout, t0, a, sseg, segdat, vc);
    return;
  }
  const R psi = std::asin(r);
  phi = wrap_angle(phi);
  const R axial = t0 * std::cos(psi) - ft;
  const R t2 = std::sqrt(R(0.25) * fn * fn + axial * axial);
  if (t2 == R(0)) {
    ierr = kTooLowTension;
    if (ifprnt == 1) {
      say(iout, {
          {"** Error in routine RIGEL2 **"},
          {" TOO LOW TENSION IN STIFF ELEMENT"},
          {"Tension at element node 1 , T1 = ", t0},
          {"Tension at element node 2 , T2 = ", t2},
          {"Force direction at node 1 , AT1= ", a * kRoundedDegreesPerRadian}});
    }
    return;
  }
  aend = wrap_angle(phi - std::atan2(R(0.5) * fn, axial));

  // Nodes along the bar; interior tensions fall linearly by the tangential load.
  const R sx = ds * s, sz = ds * c;
  int32_t node = start;
  for (int32_t k = 1; k <= nsel; ++k) {
    const int32_t next = node + idir;
    nodcor[3 * next] = nodcor[3 * node] + sx;
    nodcor[3 * next + 1] = 0;
    nodcor[3 * next + 2] = nodcor[3 * node + 2] + sz;
    nodten[next] = k < nsel ? t0 * std::cos(psi) - static_cast<R>(k) * ft / static_cast<R>(nsel) : t2;
    node = next;
  }
}

namespace {

void bottan_label(int32_t iout, int32_t label) {
  fio::Rec r;
  r.A("** Error in routine BOTTAN **, LABEL = ").I(label, 5);
  fio::put(iout, r);
}

// Tangent indicator of direction a against the floor normal: changes sign where the line
// direction crosses the floor direction.
template <class R>
inline R indicator(const R* normal, R a) {
  return normal[0] * std::cos(a) + normal[1] * std::sin(a);
}

// Stop tests of the tangent-point iteration: a stalled change of the length ratio, a small
// indicator, a stalled small indicator. Single precision keeps the family's limits; double
// precision iterates to the double indicator, so that the tangent point and the grounded
// length do not carry the indicator limit times the radius of curvature H/w.
template <class R>
struct TangentLimits;
template <>
struct TangentLimits<float> {
  static constexpr float ratio_stall = 0.001f, small = 0.0001f, stall = 0.001f;
};
template <>
struct TangentLimits<double> {
  static constexpr double ratio_stall = 1.0e-11, small = 1.0e-13, stall = 1.0e-11;
};

// One flexible element or segment marched with the shot's element controls.
template <class R>
void march_curseg(const BasicMultiSegmentLine<R>& line, const BasicMarchRealControls<R>& rc,
                  const MarchControls& ic, const CableSegmentRecord& rec, R sseg,
                  int32_t nsel, int32_t first_node, R astart, R& aend, R& se,
                  int32_t ifprnt, int32_t iout, int32_t& ierr) {
  const SegmentStiffness k = stiffness_of(line, rec);
  int32_t ifail = 0;
  curseg<R>(rec.segdat, k.nea, k.ea, k.ttab, k.etab, sseg, nsel, rc.zsurf, line.ncur, line.vcur,
         line.zcur, astart, -1, ic.noint, 0, ic.formulation, ic.half_step, rc.angtol, 1,
         &node_x(line, first_node), &node_t(line, first_node), &node_a(line, first_node), aend,
         se, ifail, ifprnt, iout, ierr);
}

// Rebuilds the interior nodes of a segment marked as not computed.
template <class R>
bool complete_marked(const BasicMultiSegmentLine<R>& line, const CableSegmentRecord& rec,
                     R zsurf, int32_t idir, R& load, int32_t iout) {
  if (rec.nsel <= 1 || rec.ieltyp == kStiffSegment ||
      node_t(line, rec.iel1 + 1) > kNotComputedTensionMark)
    return true;
  const R z = node_z(line, rec.iel1);
  if (z > zsurf) load = rec.segdat[0];
  if (z < zsurf) load = rec.segdat[0] - rec.segdat[1];
  int32_t st = 0;
  conseg<R>(load, R(line.eatab[rec.ipeaf - 1]), R(rec.slgth), rec.nsel, &node_x(line, rec.iel1),
         &node_t(line, rec.iel1), &node_a(line, rec.iel1), idir, iout, st);
  return st == 0;
}

// A segment that carries the uniform load W - B along its whole length in the solution: constant
// stiffness, no current, a downward load and both ends under water (the highest point of such a
// segment is one of its ends). Its nodes then follow from its top node by the closed form.
// On a march towards the floor the segment holding end 1 needs its top node under water only,
// as the march took it (GRVSEG): the floor takes what lies beyond the tangent point.
template <class R>
bool uniform_submerged(const BasicMultiSegmentLine<R>& line, const CableSegmentRecord& rec,
                       R zsurf, bool floor_end = false) {
  return line.ncur < 1 && rec.iea < 2 && rec.ieltyp != kStiffSegment &&
         rec.segdat[0] - rec.segdat[1] > 0.0f &&
         ((floor_end && rec.iel1 == 1) || node_z(line, rec.iel1) < zsurf) &&
         node_z(line, rec.iel2 + 1) < zsurf;
}

// Node `node` of the segment placed by the closed form from the segment's top node (iel2 + 1),
// k elements below it.
template <class R>
void node_from_top(const BasicMultiSegmentLine<R>& line, const CableSegmentRecord& rec,
                   int32_t k) {
  const int32_t top = rec.iel2 + 1, node = top - k;
  const R t = node_t(line, top), a = node_a(line, top);
  const R h = t * std::sin(a + AngleConstants<R>::pi), v = t * std::cos(a + AngleConstants<R>::pi);
  const R ds = R(rec.slgth) / static_cast<R>(rec.nsel);
  R t1, t2, h2, v2, dx, dz, se;
  elastic_element<R>(t1, h, v, R(rec.segdat[0]) - R(rec.segdat[1]), static_cast<R>(k) * ds,
                     R(line.eatab[rec.ipeaf - 1]), t2, h2, v2, dx, dz, se);
  node_x(line, node) = node_x(line, top) + dx;
  node_y(line, node) = 0;
  node_z(line, node) = node_z(line, top) + dz;
  node_t(line, node) = t2;
  node_a(line, node) = std::atan2(h2, v2);
}

// The stretched length of the suspended solution of a uniform segment's part from node `top`
// down over n elements.
template <class R>
R stretched_below(const BasicMultiSegmentLine<R>& line, const CableSegmentRecord& rec,
                  int32_t top, int32_t n) {
  const R t = node_t(line, top), a = node_a(line, top);
  const R h = t * std::sin(a + AngleConstants<R>::pi), v = t * std::cos(a + AngleConstants<R>::pi);
  const R ds = R(rec.slgth) / static_cast<R>(rec.nsel);
  R t1, t2, h2, v2, dx, dz, se;
  elastic_element<R>(t1, h, v, R(rec.segdat[0]) - R(rec.segdat[1]), static_cast<R>(n) * ds,
                     R(line.eatab[rec.ipeaf - 1]), t2, h2, v2, dx, dz, se);
  return se;
}

}  // namespace

// The nodes of a uniform touch-down segment between the touch-down point and its top node,
// which the one-element march and the sea-floor contact leave out, from the top node.
void complete_touch_down_segment(const BasicMultiSegmentLine<double>& line, int32_t itdel,
                                 double zsurf, int32_t iout, int32_t& ierr) {
  ierr = 0;
  for (int32_t k = 1; k <= line.nmlseg; ++k) {
    CableSegmentRecord rec;
    CABDAT(line.segtab, line.nsgdim, line.crstab, line.ncrdim, line.crsptr, line.linseg[k - 1],
           line.ncrs, line.slgth, line.nseg, rec, iout, ierr);
    if (ierr != 0) return;
    if (itdel < rec.iel1 || itdel > rec.iel2) continue;
    if (!uniform_submerged(line, rec, zsurf)) return;
    for (int32_t node = itdel + 2; node <= rec.iel2; ++node)
      node_from_top(line, rec, rec.iel2 + 1 - node);
    return;
  }
}

template <class R>
void grvpos(const BasicMultiSegmentLine<R>& line, int32_t idir, R zsurf, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  R load = 0;
  for (int32_t k = 1; k <= line.nmlseg; ++k) {
    CableSegmentRecord rec;
    CABDAT(line.segtab, line.nsgdim, line.crstab, line.ncrdim, line.crsptr, line.linseg[k - 1],
           line.ncrs, line.slgth, line.nseg, rec, iout, ierr);
    if (k == 1) load = rec.segdat[0] - rec.segdat[1];
    if (ierr != 0 || !complete_marked(line, rec, zsurf, idir, load, iout)) {
      say(iout, "** Error in routine GRVPOS **");
      ierr = kCatenaryHardFailure;
      return;
    }
  }
}

namespace {

// One sea-floor contact after a march from end 2, its steps in the order they run: the floor
// reached, the crossing found, the touch-down element, the tangent point, the suspended length
// now on the floor, the floor direction and the line laid on the floor. A step returns false
// once the contact is done: the line does not reach the floor, or a failure (its label written,
// the status set).
template <class R>
struct FloorContact {
  using Limits = TangentLimits<R>;

  const BasicMultiSegmentLine<R>& line;
  BasicMarchRealControls<R>& rc;
  const MarchControls& ic;
  const int32_t ifprnt, ibtang;
  const R fric;       // friction coefficient on the floor
  R& floor_angle;     // direction of the floor [rad]
  int32_t& itdel;     // out: the touch-down element
  R& floor_length;    // out: the length on the floor beyond the tangent point [L]
  const int32_t iprint;
  int32_t& ieler;
  const int32_t iout;
  int32_t& ierr;
  R normal[2] = {0, 0};  // the floor normal
  R load = 0;            // the load of the marked segments rebuilt [F/L]
  CableSegmentRecord td{};              // the touch-down segment
  int32_t td_index = 0;                 // its place in LINSEG
  int32_t node_i = 0;                   // its first node past the crossing
  int32_t j = 0;                        // the touch-down element, before node i
  R dsel = 0;                           // the touch-down segment's element length [L]
  R ai = 0;                             // the direction at node i [rad]
  R saved_j[5] = {0, 0, 0, 0, 0};       // node j's suspended x, z, tension, direction and y
  R l1 = 0, f1 = 0, l2 = 0, f2 = 0;     // the bracket of the tangent point: lengths, indicators
  R dp = 0;                             // the length from node i to the tangent point [L]
  R aend = 0;                           // the direction at the tangent point [rad]
  R se_dp = 0;                          // the stretched length of that partial element [L]
  R xt = 0, zt = 0, tt = 0;             // the tangent point [L] and its tension [F]
  R correction = 0;                     // the suspended stretched length now on the floor [L]
  R e = 0, s = 0, c = 0;                // the floor direction towards end 1, its sine and cosine

  bool failed_inside() {
    bottan_label(iout, 7000);
    ierr = kCatenaryHardFailure;
    return false;
  }

  // Segment k of the line.
  bool segment(int32_t k, CableSegmentRecord& rec) {
    CABDAT(line.segtab, line.nsgdim, line.crstab, line.ncrdim, line.crsptr, line.linseg[k - 1],
           line.ncrs, line.slgth, line.nseg, rec, iout, ierr);
    return ierr == 0 || failed_inside();
  }

  // The input checked and the results cleared; whether the line reaches the floor: turned past
  // the floor direction at end 1, which lies at a smaller x than end 2.
  bool reaches_floor() {
    const R half_pi = AngleConstants<R>::half_pi;
    ierr = 0;
    if (line.nmlseg < 1) {
      bottan_label(iout, 7010);
      say(iout, {
          {"IMPOSSIBLE INPUT PARAMETERS :"},
          {"NMLSEG =", line.nmlseg}});
      ierr = kCatenaryHardFailure;
      return false;
    }
    itdel = 0;
    floor_length = 0;
    ieler = 0;
    floor_angle = wrap_angle(floor_angle);
    normal[0] = std::cos(floor_angle - half_pi);
    normal[1] = std::sin(floor_angle - half_pi);
    const int32_t last = line.nnel + 1;
    return indicator<R>(normal, node_a(line, 1)) > R(0) && node_x(line, 1) < node_x(line, last);
  }

  // In double precision a uniform segment whose interior is not computed: the indicator times
  // the tension is linear in the distance s below the top node, zero at s0; the nodes less
  // than s0 below the top have crossed, and the two around s0 follow from the top node.
  // Whether the crossing was found so.
  bool crossing_in_closed_form(const CableSegmentRecord& rec) {
    const int32_t top = rec.iel2 + 1;
    if (!(rec.nsel > 1 && node_t(line, rec.iel1 + 1) <= kNotComputedTensionMark &&
          normal[0] > R(0) && uniform_submerged(line, rec, rc.zsurf, ic.floor_end == 1)))
      return false;
    const R t = node_t(line, top), a = node_a(line, top);
    const R h = t * std::sin(a + AngleConstants<R>::pi);
    const R v = t * std::cos(a + AngleConstants<R>::pi);
    const R ws = R(rec.segdat[0]) - R(rec.segdat[1]);
    const R ds = R(rec.slgth) / static_cast<R>(rec.nsel);
    const R s0 = (normal[0] * v + normal[1] * h) / (normal[0] * ws);
    const bool inside = s0 > R(0) && s0 < static_cast<R>(rec.nsel) * ds;
    const int32_t above = inside ? static_cast<int32_t>(std::ceil(s0 / ds)) - 1 : -1;
    if (!(inside && above >= 0 && above < rec.nsel)) return false;
    node_i = top - above;
    node_from_top(line, rec, above);
    node_from_top(line, rec, above + 1);
    return true;
  }

  // The segment holding the crossing (from end 1, the first whose last node has crossed the
  // floor direction, its marked interior rebuilt) and its first node past the crossing.
  bool find_crossing() {
    for (int32_t k = 1; k <= line.nmlseg && td_index == 0; ++k) {
      CableSegmentRecord rec;
      if (!segment(k, rec)) return false;
      if (!(indicator<R>(normal, node_a(line, rec.iel2 + 1)) < R(0))) continue;
      if constexpr (std::is_same_v<R, double>) {
        if (crossing_in_closed_form(rec)) {
          td = rec;
          td_index = k;
          break;
        }
      }
      if (!complete_marked(line, rec, rc.zsurf, -1, load, iout)) return failed_inside();
      for (int32_t i = rec.iel1; i <= rec.iel2 + 1; ++i) {
        if (indicator<R>(normal, node_a(line, i)) < R(0)) {
          node_i = i;
          break;
        }
      }
      td = rec;
      td_index = k;
    }
    return td_index != 0 && node_i > 1;
  }

  // The touch-down element, refused in a stiff segment; node j's suspended values kept, as the
  // partial marches overwrite them.
  bool touch_down_element() {
    j = node_i - 1;
    if (td.ieltyp == kStiffSegment) {
      ierr = kCatenarySegmentFailure;
      if (ifprnt == 1) {
        bottan_label(iout, 7020);
        say(iout, {
            {"BOTTOM NODE WITHIN A STIFF SEGMENT"},
            {"GLOBAL SEGMENT NO: ", line.linseg[td_index - 1]}});
      }
      return false;
    }
    itdel = j;
    dsel = R(td.slgth) / static_cast<R>(td.nsel);
    ai = node_a(line, node_i);
    saved_j[0] = node_x(line, j);
    saved_j[1] = node_z(line, j);
    saved_j[2] = node_t(line, j);
    saved_j[3] = node_a(line, j);
    saved_j[4] = node_y(line, j);
    return true;
  }

  // In double precision, an element of constant stiffness, fully submerged and without current
  // carries the uniform load W - B: the force at distance s from node i is (-H, (W - B) s - V),
  // so the indicator times the tension is linear in s and the tangent point is its root, the
  // partial element from node i to it in closed form. Whether the tangent point was found so.
  bool tangent_in_closed_form() {
    const R ws = R(td.segdat[0]) - R(td.segdat[1]);
    const R ti = node_t(line, node_i);
    const bool uniform = line.ncur < 1 && td.iea < 2 && ws > R(0) && normal[0] != R(0) &&
                         node_z(line, node_i) + dsel * (R(1) + ti / line.eatab[td.ipeaf - 1]) <=
                             rc.zsurf;
    if (!uniform) return false;
    const R h = ti * std::sin(ai + AngleConstants<R>::pi);
    const R v = ti * std::cos(ai + AngleConstants<R>::pi);
    const R root = (normal[0] * v + normal[1] * h) / (normal[0] * ws);
    if (!(root > R(0) && root <= dsel)) return false;
    dp = root;
    R t1, t2, h2, v2, dx, dz;
    elastic_element<R>(t1, h, v, ws, dp, R(line.eatab[td.ipeaf - 1]), t2, h2, v2, dx, dz, se_dp);
    aend = std::atan2(h2, v2);
    node_x(line, j) = node_x(line, node_i) + dx;
    node_y(line, j) = 0;
    node_z(line, j) = node_z(line, node_i) + dz;
    node_t(line, j) = t2;
    node_a(line, j) = aend;
    return true;
  }

  // The tangent point not found within the iteration limit (after iteration `it`).
  bool tangent_point_failure(int32_t it) {
    ierr = kCatenaryHardFailure;
    bottan_label(iout, 7050);
    say(iout, "THE TANGENT POINT IS CALCULATED TO BE IN GLOBAL");
    fio::Rec r;
    r.A("ELEMENT NO : ").I(j, 5).A(" IN GLOBAL SEGMENT NO : ").I(line.linseg[td_index - 1], 5);
    fio::put(iout, r);
    say(iout, {
        {"BUT NO TANGENT POINT OBTAINED IN THE ITERATION WITHIN"},
        {"SPECIFIED ERROR LIMIT"},
        {"ISHOTT = ", it > 30 ? 30 : it}});
    fio::put(iout, fio::Rec().A("DP  = ").E(f2, 13, 5).E(dp, 13, 5));
    fio::put(iout, fio::Rec().A("DP2 = ").E(f2, 13, 5).E(l2, 13, 5));
    fio::put(iout, fio::Rec().A("DP1 = ").E(f1, 13, 5).E(l1, 13, 5));
    say(iout, {
        {"ALFL   = ", floor_angle * kRoundedDegreesPerRadian},
        {"EPS1   = ", static_cast<float>(Limits::small)}});
    if (j == td.iel1 && td.ibuoy > 0) {
      say(iout, {
          {"ERROR IS MOST PROBABLY CAUSED BY NODE COMPONENT"},
          {" AT 1. SEGMENT END"}});
    }
    return false;
  }

  // Pegasus regula falsi on the length DP from node i towards node j, a partial element marched
  // per iteration.
  bool iterate_tangent_point() {
    R fprev = 0, rprev = 0, drprev = 0;
    int32_t it = 1;
    for (; it <= 30; ++it) {
      dp = (l1 * f2 - l2 * f1) / (f2 - f1);
      if (!(dp > R(0)) || dp > dsel) break;
      march_curseg<R>(line, rc, ic, td, dp, 1, j, ai, aend, se_dp, ifprnt, iout, ierr);
      if (ierr != 0) return failed_inside();
      const R f = indicator<R>(normal, aend);
      const R ratio = dp / dsel;
      if (iprint >= 3) {
        fio::Rec r;
        r.A("  ITT  = ").I(it, 4).A(" DP = ").E(f, 13, 5).A("   SET/SEL = ").E(ratio, 13, 5);
        fio::put(iout, r);
      }
      const R dr = std::fabs(ratio - rprev);
      if ((it > 2 && dr < Limits::ratio_stall && dr >= drprev) || std::fabs(f) < Limits::small ||
          (it > 1 && std::fabs(f) < Limits::stall && std::fabs(f) >= std::fabs(fprev)))
        return true;
      drprev = dr;
      rprev = ratio;
      fprev = f;
      if (pegasus_end1_takes_end2(f1, f2, f)) {
        l1 = l2;
        f1 = f2;
      }
      l2 = dp;
      f2 = f;
    }
    return tangent_point_failure(it);
  }

  // The tangent point on the touch-down element, bracketed between node j and node i (the
  // whole element first when it starts its segment at a buoy); node j then gets its suspended
  // values back.
  bool tangent_point() {
    l1 = dsel;
    f1 = indicator<R>(normal, saved_j[3]);
    l2 = 0;
    f2 = indicator<R>(normal, ai);
    dp = dsel;
    aend = ai;
    se_dp = 0;
    bool iterate = true;
    if (j == td.iel1 && td.ibuoy > 0) {
      march_curseg<R>(line, rc, ic, td, dsel, 1, j, ai, aend, se_dp, ifprnt, iout, ierr);
      if (ierr != 0) return failed_inside();
      iterate = indicator<R>(normal, aend) > R(0);
    }
    if constexpr (std::is_same_v<R, double>) {
      if (iterate && tangent_in_closed_form()) iterate = false;
    }
    if (iterate && !iterate_tangent_point()) return false;
    xt = node_x(line, j);
    zt = node_z(line, j);
    tt = node_t(line, j);
    node_x(line, j) = saved_j[0];
    node_z(line, j) = saved_j[1];
    node_t(line, j) = saved_j[2];
    node_a(line, j) = saved_j[3];
    node_y(line, j) = saved_j[4];
    return true;
  }

  // Suspended stretched length of the part now on the floor: the segments from end 1 up to
  // the touch-down element, marched again from their end nodes (anchor side first, so that
  // every end node still holds the suspended solution when it is used).
  bool suspended_length_on_floor() {
    R suspended_part = 0;
    for (int32_t k = 1; k <= td_index; ++k) {
      CableSegmentRecord rec;
      if (!segment(k, rec)) return false;
      if (rec.ieltyp == kStiffSegment) {
        suspended_part += rec.slgth;
        continue;
      }
      int32_t nsel = rec.nsel;
      R sseg = rec.slgth;
      if (k == td_index) {
        nsel = j - rec.iel1 + 1;
        sseg = dsel * static_cast<R>(nsel);
      }
      if constexpr (std::is_same_v<R, double>) {
        if (uniform_submerged(line, rec, rc.zsurf, ic.floor_end == 1)) {
          suspended_part += stretched_below(line, rec, rec.iel1 + nsel, nsel);
          continue;
        }
      }
      R a_end = 0, se = 0;
      march_curseg<R>(line, rc, ic, rec, sseg, nsel, rec.iel1, node_a(line, rec.iel1 + nsel),
                      a_end, se, ifprnt, iout, ierr);
      if (ierr != 0) return failed_inside();
      suspended_part += se;
    }
    correction = suspended_part - se_dp;
    return true;
  }

  // Floor direction from the tangent point towards end 1.
  void floor_direction() {
    e = floor_angle;
    if (std::fabs(angle_diff(e, aend)) > AngleConstants<R>::half_pi)
      e = floor_angle - AngleConstants<R>::pi;
    s = std::sin(e);
    c = std::cos(e);
  }

  // Segment k laid on the floor from its last element (j in the touch-down segment) back to its
  // first, the running tension and the floor length carried on.
  bool lay_segment(int32_t k, R& running, R& length) {
    CableSegmentRecord rec;
    if (!segment(k, rec)) return false;
    const SegmentStiffness stiff = stiffness_of(line, rec);
    const R ds = R(rec.slgth) / static_cast<R>(rec.nsel);
    // Along-floor weight towards end 1 and the friction opposing the pull from end 2, both per
    // unit length: the tension grows with height along the floor as on any support without
    // shear, and friction takes off its share.
    const R wsub = R(rec.segdat[0]) - R(rec.segdat[1]);
    const R along = -wsub * c;
    const R fr = fric * (-wsub) * s > R(0) ? fric * (-wsub) * s : R(0);
    const int32_t last_el = k == td_index ? j : rec.iel2;
    R strain_const = 0;
    if (ibtang == kBottomNoFriction)
      strain_const = table_strain(stiff.nea, stiff.ea, stiff.ttab, stiff.etab, tt);
    for (int32_t el = last_el; el >= rec.iel1; --el) {
      const bool touch = k == td_index && el == j;
      const R l = touch ? dsel - dp : ds;
      R tnew = running, strain = strain_const;
      if (ibtang == kBottomFrictionSlope) {
        tnew = running - (along + fr) * l;
        if (!(tnew > R(0))) tnew = 0;
        const R mean = R(0.5) * (running + tnew);
        strain = stiff.nea < 2 ? mean / stiff.ea
                               : table_strain(stiff.nea, stiff.ea, stiff.ttab, stiff.etab, mean);
      } else {
        tnew = tt;
      }
      const R stretched = l * (R(1) + strain);
      const R ox = touch ? xt : node_x(line, el + 1);
      const R oz = touch ? zt : node_z(line, el + 1);
      node_x(line, el) = ox + stretched * s;
      node_y(line, el) = 0;
      node_z(line, el) = oz + stretched * c;
      node_t(line, el) = tnew;
      node_a(line, el) = e;
      length += stretched;
      running = tnew;
    }
    if (rec.ibuoy > 0 && ibtang == kBottomFrictionSlope) {
      R f = 0, a = 0;
      adbuoy<R>(buoy_points(line, rec.ibuoy), buoy_table(line, rec.ibuoy), nullptr, nullptr, 0,
                node_z(line, rec.iel1), f, a, iout, ierr);
      if (ierr != 0) return failed_inside();
      // The point force on the floor: its weight along the floor and its friction.
      const R ff = fric * -f * s > R(0) ? fric * -f * s : R(0);
      running = std::fmax(R(0), running + f * c - ff);
    }
    return true;
  }

  // The line laid on the floor, from the touch-down element back to end 1, from the tangent
  // point's tension; the suspended stretched length then takes the floor length for the part
  // it had in suspension.
  void lay_on_floor() {
    R running = tt;
    R length = 0;
    for (int32_t k = td_index; k >= 1; --k)
      if (!lay_segment(k, running, length)) return;
    floor_length = length;
    rc.stretched = rc.stretched + length - correction;
    if (iprint >= 3) say(iout, " ------------------------------------------------------------");
  }
};

}  // namespace

template <class R>
void bottan(const BasicMultiSegmentLine<R>& line, BasicMarchRealControls<R>& rc,
            const MarchControls& ic, int32_t ifprnt, int32_t ibtang, R fric, R& floor_angle,
            int32_t& itdel, R& floor_length, int32_t iprint, int32_t& ieler, int32_t iout,
            int32_t& ierr) {
  FloorContact<R> contact{line,         rc,     ic,    ifprnt, ibtang, fric, floor_angle,
                          itdel,        floor_length, iprint, ieler,  iout,  ierr};
  if (!contact.reaches_floor() || !contact.find_crossing() || !contact.touch_down_element() ||
      !contact.tangent_point() || !contact.suspended_length_on_floor())
    return;
  contact.floor_direction();
  contact.lay_on_floor();
}

#define VORK_CATENARY_BOTTOM(R)                                                                \
  template void rigel2<R>(const float*, R*, R*, R, R, R, int32_t, int32_t, int32_t, const float*, \
                          const float*, int32_t, R&, R&, int32_t&, R&, int32_t, int32_t,        \
                          int32_t&);                                                           \
  template void grvpos<R>(const BasicMultiSegmentLine<R>&, int32_t, R, int32_t, int32_t&);      \
  template void bottan<R>(const BasicMultiSegmentLine<R>&, BasicMarchRealControls<R>&,          \
                          const MarchControls&, int32_t, int32_t, R, R&, int32_t&, R&, int32_t, \
                          int32_t&, int32_t, int32_t&);
VORK_CATENARY_BOTTOM(float)
VORK_CATENARY_BOTTOM(double)
#undef VORK_CATENARY_BOTTOM

}  // namespace catenary

void RIGEL2(const float* segdat, float* nodcor, float* nodten, float a, float sseg, float alim,
            int32_t maxint, int32_t ncur, int32_t nsel, const float* vcur, const float* zcur,
            int32_t idir, float& phi, float& aend, int32_t& nit, float& width, int32_t ifprnt,
            int32_t iout, int32_t& ierr) {
  catenary::rigel2<float>(segdat, nodcor, nodten, a, sseg, alim, maxint, ncur, nsel, vcur, zcur,
                          idir, phi, aend, nit, width, ifprnt, iout, ierr);
}

void GRVPOS(const MultiSegmentLine& line, int32_t idir, float zsurf, int32_t iout,
            int32_t& ierr) {
  catenary::grvpos<float>(line, idir, zsurf, iout, ierr);
}

void BOTTAN(const MultiSegmentLine& line, MarchRealControls& rc, const MarchControls& ic,
            int32_t ifprnt, int32_t ibtang, float fric, float& floor_angle, int32_t& itdel,
            float& floor_length, int32_t iprint, int32_t& ieler, int32_t iout, int32_t& ierr) {
  catenary::bottan<float>(line, rc, ic, ifprnt, ibtang, fric, floor_angle, itdel, floor_length,
                          iprint, ieler, iout, ierr);
}

}  // namespace vork
