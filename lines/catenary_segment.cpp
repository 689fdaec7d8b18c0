// Element and segment equations of the multi-segment catenary: the closed-form elastic
// catenary element, the arc element and the catenary turned to the resultant load, the march
// of one segment with and without current, the rebuild of a segment's interior nodes and the
// point force of a buoy or clump weight.
#include <cmath>
#include <string>
#include <type_traits>

#include "core/rotation.h"
#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

using namespace catenary;

namespace catenary {

// With nea below 2 the strain is t / ea and neither table is read; otherwise ea is not used here.
float table_strain(int32_t nea, float ea, const float* ttab, const float* etab, float t) {
  if (nea < 2) return t / ea;
  float eps = 0;
  INTERPOLATE_WITH_ORIGIN(ttab, etab, nea, t, 0.0f, 0.0f, 4, kEndLinear, eps);
  return eps;
}

// The same in double: the table is interpolated in double between its single-precision points.
double table_strain(int32_t nea, float ea, const float* ttab, const float* etab, double t) {
  if (nea < 2) return t / ea;
  int32_t j = 0;
  // j counts the table points passed, so 0 is below the first, nea or more is beyond the last, and
  // otherwise points j - 1 and j bracket t. Rounding t to single precision can pick the
  // neighbouring interval near a point, which hardly matters because both lines meet there.
  LOCATE_IN_TABLE(ttab, nea, static_cast<float>(t), j);
  auto two_point = [t](double x1, double y1, double x2, double y2) {
    // Equal abscissas return y1 instead of dividing by zero. Between (100, 0.001) and (200,
    // 0.003), t = 150 gives (50 * 0.003 + 0.001 * 50) / 100 = 0.002.
    return x1 == x2 ? y1 : ((t - x1) * y2 + y1 * (x2 - t)) / (x2 - x1);
  };
  // Below the first point: through the origin when that point's tension is positive.
  if (j == 0) return ttab[0] <= 0.0f ? 0.0 : two_point(0.0, 0.0, ttab[0], etab[0]);
  // The line through the last two points is extended. With (100, 0.001) and (200, 0.003) as those
  // points, t = 250 gives 0.004. At least two points exist here because nea < 2 has already
  // returned.
  if (j >= nea) return two_point(ttab[nea - 2], etab[nea - 2], ttab[nea - 1], etab[nea - 1]);
  return two_point(ttab[j - 1], etab[j - 1], ttab[j], etab[j]);
}

namespace {

// Start force (h, v) on an element from a tension t in direction a.
template <class R>
inline void start_force(R t, R a, R& h, R& v) {
  // Adding pi reverses the direction: the tension pulls end 1 away from the element. For a line
  // heading straight up (a = 0) this gives h = 0 and v = -t.
  h = t * std::sin(a + AngleConstants<R>::pi);
  v = t * std::cos(a + AngleConstants<R>::pi);
}

// Stiffness at tension t: the constant EA, or the secant of the table.
template <class R>
inline R secant_ea(int32_t nea, float ea, const float* ttab, const float* etab, R t, R& strain) {
  strain = table_strain(nea, ea, ttab, etab, t);
  if (nea < 2) return ea;
  // The secant lets the linear element equations reproduce the table's strain at exactly this
  // tension. It holds for that tension only, so it has to be renewed when t changes.
  return strain != R(0) ? t / strain : R(ea);
}

// Submerged fraction of an element of length ds starting at z with direction elang.
template <class R>
R submerged_fraction(bool all_submerged, R z, R elang, R ds, R zsurf) {
  if (all_submerged) return 1;
  // The vertical extent of the element is only formed when it can reach the surface.
  const R half_pi = AngleConstants<R>::half_pi;
  // The heading tests compare |elang| with pi / 2, so elang must lie within -pi to pi. Starting
  // under water at z = -3 with zsurf = 0, ds = 10 and elang = 0, the fraction is 3 / 10 = 0.3.
  if (z < zsurf) {
    if (!(zsurf < z + ds) || !(std::fabs(elang) <= half_pi)) return 1;
    const R dc = ds * std::cos(elang);
    return z + dc > zsurf && dc != R(0) ? (zsurf - z) / dc : R(1);
  }
  // Starting at or above the surface, only a downward heading gets wet. For z = 2, zsurf = 0, ds =
  // 10 and elang = pi, dc is -10 and the fraction is 1 - 0.2 = 0.8.
  if (!(zsurf > z - ds) || !(std::fabs(elang) >= half_pi)) return 0;
  const R dc = ds * std::cos(elang);
  return z + dc <= zsurf && dc != R(0) ? R(1) - (zsurf - z) / dc : R(0);
}

// The current speed at height z: none, the single value, or the profile (zero outside it).
template <class R>
bool current_at(int32_t ncur, const float* vcur, const float* zcur, R z, R& vc, int32_t iout) {
  if (ncur < 1) {
    vc = 0;
  } else if (ncur == 1) {
    vc = vcur[0];
  } else {
    // Heights outside the profile take the given value 0 at both ends. A nonzero lookup status is
    // passed on as false, and the callers turn it into a hard failure.
    int32_t st = 0;
    float v = 0;
    LINEEX(zcur, vcur, ncur, static_cast<float>(z), 0.0f, 0.0f, kEndGivenValue, kEndGivenValue,
           v, st, iout);
    vc = v;
    if (st != 0) return false;
  }
  return true;
}

// A negative nea or a null t1 drops its line from the dump, for callers that have no such value.
void impossible_input(int32_t iout, const char* routine, float sseg, int32_t nsel, int32_t nea,
                      float ea, const float* t1) {
  // The lines hold only views of their labels. The temporary string with the routine name lives
  // until say returns, so this list must not be stored for later use.
  say(iout, {
      {std::string("** Error in routine ") + routine + " **"},
      {"IMPOSSIBLE INPUT DATA :"},
      {"SSEG   = ", sseg},
      {"NSEL   = ", nsel},
      DumpLine::only_if(nea >= 0, {"NEA    = ", nea}),
      {"EA     = ", ea},
      DumpLine::only_if(t1, {"T1     = ", t1 ? *t1 : 0.0f})});
}

}  // namespace

// Exact solution for a uniform load w per unstretched length, positive downwards, from the force
// (h, v) on end 1. Equilibrium gives the force at end 2, and the end tensions then give the
// offsets. Example with h = -5, v = 0, w = 1, s = 12 and a very large ea: v2 = 12, t1 = 5, t2 =
// 13, dz = 8 and dx = 5 * ln 5, about 8.05.
template <class R>
void elastic_element(R& t1, R h, R v, R w, R s, R ea, R& t2, R& h2, R& v2, R& dx, R& dz,
                     R& stretched) {
  // A load in +z is the mirror image of one in -z.
  const bool mirror = w < R(0);
  // Both force components are reversed, which turns the whole problem by half a turn. Tensions and
  // stretched length are unaffected; h2, v2, dx and dz must be turned back at the end.
  if (mirror) {
    h = -h;
    v = -v;
  }
  const R aw = std::fabs(w);
  h2 = -h;
  v2 = aw * s - v;
  t1 = std::sqrt(h * h + v * v);
  t2 = std::sqrt(h * h + v2 * v2);
  const R ts = t1 + t2;
  if (!(ts > R(0))) {  // an unloaded element without tension: nothing moves
    dx = dz = 0;
    stretched = s;
  } else if (aw * s / ts >= R(0.0001)) {
    R l;
    // Both forms of l are equal, since (t2 + v2)(t2 - v2) and (t1 - v)(t1 + v) are both h * h.
    // Heading steeply down, t2 + v2 and t1 - v are small differences of large numbers, so the sums
    // are used instead.
    if (v2 / t2 <= R(-0.9) && -v / t1 <= R(-0.9)) {  // heading steeply down at both ends
      l = std::log((t1 + v) / (t2 - v2));
    } else {
      // With a vertical start heading down, t1 - v is zero; the floor of 1.0e-8 * t1 keeps the
      // division finite.
      l = std::log((t2 + v2) / std::fmax(t1 - v, R(1.0e-8) * t1));
    }
    dx = -h * (s / ea + l / aw);
    dz = (t2 - t1) * (R(1) / aw + ts / (R(2) * aw * ea));
    stretched = s + (h * h * l + v * t1 + v2 * t2) / (R(2) * aw * ea);
  } else {
    // Under a load this small against the tension, the closed form would divide tiny differences
    // by aw, or by zero for w = 0. The element is taken as a flat arc instead, along the mean of
    // the two end directions. The chord is shortened by the series of sin(x) / x, where x = ux * r
    // is half the angle turned.
    const R r = aw * s / ts;
    R ux = -h / t1 - h / t2;
    R uz = v2 / t2 - v / t1;
    const R n = std::sqrt(ux * ux + uz * uz);
    ux /= n;
    uz /= n;
    stretched = s * (R(1) + ts / (R(2) * ea));
    const R chord = stretched * (R(1) - (ux * r) * (ux * r) / R(6));
    dx = ux * chord;
    dz = uz * chord;
  }
  if (mirror) {
    h2 = -h2;
    v2 = -v2;
    dx = -dx;
    dz = -dz;
  }
}

namespace {

// Arc element under constant tangential and normal loads. The tension drops by qt * s along it,
// and the chord and end directions follow from the normal load shared equally by the ends. On a
// failure chdir and aend are not set, so callers must test ierr first.
template <class R>
void cabel1(R a0, R t1, R s, R qt, R qnw, R qnd, R ea, int32_t icode, R& chord, R& chdir,
            R& aend, R& t2, R& stretched, int32_t ifprnt, int32_t iout, int32_t& ierr) {
  ierr = 0;
  t2 = t1 - qt * s;
  if (t1 <= R(0) || t2 <= R(0)) {
    ierr = kTooLowTension;
    if (ifprnt == 1) {
      say(iout, {
          {"** Error in routine CABEL1 **"},
          {"TOO LOW TENSION "},
          {"T1    = ", t1},
          {"T2    = ", t2},
          {"S     = ", s},
          {"QT    = ", qt}});
    }
    return;
  }
  const R tm = R(0.5) * (t1 + t2);
  const R eps = tm / ea;
  stretched = (R(1) + eps) * s;
  // qnw acts per unstretched length and qnd per stretched length. qn brings both to the stretched
  // length, and fn is the total normal force, equal to qn * stretched.
  const R qn = qnw / (R(1) + eps) + qnd;
  const R fn = qnd * s * (R(1) + eps) + qnw * s;
  const R r = R(0.5) * fn / tm;
  // The exact chord is stretched * asinh(r) / r, and the other branch is the start of its series.
  // The limit on r avoids 0 / 0 for a vanishing normal load. At r = 0.1 the factors are 0.998341
  // and 0.998333.
  if (icode == kArcExactChord && r > R(0.001)) {
    chord = ((t1 + t2) / qn) * std::log(r + std::sqrt(R(1) + r * r));
  } else {
    chord = stretched * (R(1) - r * r / R(6));
  }
  // Each end balances half the normal load, so these are the sines of the angles between chord and
  // end tangents. A value beyond 1 means the tension cannot carry the load, and asin would have no
  // result.
  const R sin1 = R(0.5) * fn / t1;
  const R sin2 = R(0.5) * fn / t2;
  if (std::fabs(sin1) > R(1) || std::fabs(sin2) > R(1)) {
    ierr = kDeformationLimit;
    if (ifprnt == 1) {
      say(iout, {
          {"** Error in routine CABEL1 **"},
          {"ELEMENT DEFORMATION LIMIT EXEEDED"},
          {"T1    = ", t1},
          {"T2    = ", t2},
          {"S     = ", s},
          {"EPS   = ", eps},
          {"QNW   = ", qnw},
          {"QND   = ", qnd},
          {"QN    = ", qn},
          {"FN    = ", fn},
          {"SINALF= ", std::fabs(sin1) > R(1) ? sin1 : sin2}});
    }
    return;
  }
  // Positive normal load reduces the angle, once from start to chord and again from chord to end.
  // With t1 = t2 = 100 and fn = 20 each step is asin(0.1), about 0.1002 rad.
  chdir = angle_diff(a0, std::asin(sin1));
  aend = angle_diff(chdir, std::asin(sin2));
}

// Works in a frame whose vertical is opposite to the resultant load, so the plain catenary
// applies. g is the direction of that frame's horizontal axis and b the start direction measured
// from it. For weight alone g comes out as pi / 2, and the force passed on equals that of
// start_force.
template <class R>
void rotated_element(R a0, R t, R s, R qt, R qn, R elang, R ea, R& chord, R& chdir, R& aend,
                     R& t2, R& stretched) {
  const R phi = std::atan2(qt, qn);
  const R g = angle_diff(elang, phi);
  const R b = angle_diff(a0, g);
  R t1, h2, v2, dx, dz;
  elastic_element<R>(t1, -t * std::cos(b), t * std::sin(b), std::sqrt(qn * qn + qt * qt), s, ea,
                     t2, h2, v2, dx, dz, stretched);
  chord = std::sqrt(dx * dx + dz * dz);
  chdir = angle_diff(g, std::atan2(dz, dx));
  aend = angle_diff(g, std::atan2(v2, h2));
}

// Failure report of CURSEG: the local node reached, soft statuses kept, others made hard.
struct CursegFailure {
  // Values for the dump, filled once before the march; only pass and vc are renewed as it
  // proceeds.
  int32_t ncur, noint, pass, idir;
  double sseg, esseg, z1seg, vc, zsurf;
};
void curseg_failed(const CursegFailure& f, int32_t node, int32_t ifprnt, int32_t iout,
                   int32_t& ierr) {
  // The status must be settled before the print test: a soft failure is reported only when ifprnt
  // is 1, while a hard one is reported regardless.
  if (!soft_catenary_failure(ierr)) ierr = kCatenaryHardFailure;
  if (ifprnt != 1 && soft_catenary_failure(ierr)) return;
  say(iout, {
      {"** Error in routine CURSEG **"},
      {"ERROR IN CATENARY CALCULATIONS FOR LOCAL ELEMENT NO : ", node},
      {" CURSEG PARAMETERS BY ERROR RETURN FROM ROUTINE CABEL1"},
      {"NCUR   = ", f.ncur},
      {"NOINT  = ", f.noint},
      {"INT    = ", f.pass},
      {"IDIR   = ", f.idir},
      {"SSEG   = ", f.sseg},
      {"ESSEG  = ", f.esseg},
      {"Z1SEG  = ", f.z1seg},
      {"VCUR   = ", f.vc},
      {"ZSURF  = ", f.zsurf}});
}

}  // namespace

// Marches from node 1 (idir = 1) or node nsel + 1 (idir = -1), starting from the coordinates and
// tension stored there. Each element's end tension and direction start the next. Within an element
// the loads depend on its direction, so direction and loads are iterated up to noint passes. On
// failure ielfail is the node where the element began, and nodes already passed keep their new
// values.
template <class R>
void curseg(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            R sseg, int32_t nsel, R zsurf, int32_t ncur, const float* vcur, const float* zcur,
            R astart, int32_t idir, int32_t noint, int32_t igeom, int32_t iform, int32_t ihalf,
            R angtol, int32_t istore, R* nodcor, R* nodten, R* nodang, R& aend, R& stretched,
            int32_t& ielfail, int32_t ifprnt, int32_t iout, int32_t& ierr) {
  ierr = 0;
  ielfail = 0;
  stretched = 0;
  if (!(sseg > R(0)) || nsel < 1 || (nea == 1 && !(ea > 0.0f))) {
    ierr = kCatenarySegmentFailure;
    impossible_input(iout, "CURSEG", static_cast<float>(sseg), nsel, nea, ea, nullptr);
    return;
  }
  const R w = segdat[0], b = segdat[1];
  const R ds = sseg / static_cast<R>(nsel);
  angtol = std::fabs(angtol);
  // At least one pass is needed, since without it the chord of a wet element would stay 0 and the
  // next node would fall on this one.
  if (noint < 1) noint = 1;
  R vc = ncur == 1 ? R(vcur[0]) : R(0);

  int32_t node = idir == 1 ? 1 : nsel + 1;
  R* x = &nodcor[3 * (node - 1)];
  if (istore == 1) nodang[node - 1] = astart;
  R t = nodten[node - 1];
  R strain = 0;
  R eak = secant_ea(nea, ea, ttab, etab, t, strain);
  const R esseg = (R(1) + strain) * sseg;
  const R z1seg = x[2];
  // No point of the segment can be further from the start than its stretched length, estimated at
  // the start tension. A start at -50 with esseg = 40 and zsurf = 0 is therefore submerged
  // throughout, and the per-element surface test can be skipped.
  const bool all_air = x[2] - esseg >= zsurf;
  const bool all_submerged = x[2] + esseg <= zsurf;
  CursegFailure report{ncur, noint, 0, idir, double(sseg), double(esseg), double(z1seg),
                       double(vc), double(zsurf)};

  R a = astart;
  for (int32_t e = 1; e <= nsel; ++e) {
    const int32_t next = node + idir;
    R* xs = &nodcor[3 * (node - 1)];
    R* xn = &nodcor[3 * (next - 1)];
    // Only a table needs a new stiffness as the tension changes; a constant EA keeps the value
    // found before the loop.
    if (nea > 1) eak = secant_ea(nea, ea, ttab, etab, t, strain);
    // With igeom = 1 the first guess points to the next node's stored position, which must be read
    // before this element overwrites it. Otherwise the guess is the direction at the element's
    // start.
    R elang = igeom == 1 ? std::atan2(xn[0] - xs[0], xn[2] - xs[2]) : a;
    // Turns the guess by half the angle that the submerged weight bends the element, approximating
    // its chord. With w - b = 2, ds = 10, t = 100 and elang = pi / 2 the correction is 0.1 rad.
    if (ihalf == 1) elang -= std::sin(elang) * (w - b) * ds / (R(2) * t);
    // The profile is read once per element, at the mid-height of the guessed direction, and the
    // passes below keep that speed.
    if (ncur >= 2 && !current_at(ncur, vcur, zcur, xs[2] + R(0.5) * ds * std::cos(elang), vc, iout)) {
      ierr = kCatenaryHardFailure;
      report.vc = vc;
      curseg_failed(report, node, ifprnt, iout, ierr);
      ielfail = node;
      return;
    }
    report.vc = vc;
    R chord = 0, chdir = a, aout = a, t2 = t, se = ds;
    bool in_air = all_air;
    R dprev = 0;
    for (int32_t pass = 1; pass <= noint && !in_air; ++pass) {
      const R fr = submerged_fraction(all_submerged, xs[2], elang, ds, zsurf);
      // An element with practically no wet part leaves the iteration, even on a later pass, and is
      // solved below with its full weight and no current.
      if (fr <= R(0.0001)) {
        in_air = true;
        break;
      }
      const R c = std::cos(elang), s = std::sin(elang);
      const R ws = w - fr * b;
      // Drag is |u| * u for the current component along the element (vc * s) or across it (vc *
      // c), so it keeps the current's sign. The weight enters as -ws * c, which makes the tension
      // grow on the way up.
      const R qt = segdat[3] * fr * std::fabs(vc * s) * vc * s - ws * c;
      const R qnw = ws * s;
      const R qnd = segdat[2] * fr * std::fabs(vc * c) * vc * c;
      if (iform == kRotatedCatenary) {
        rotated_element<R>(a, t, ds, qt, qnw + qnd, elang, eak, chord, chdir, aout, t2, se);
      } else {
        cabel1<R>(a, t, ds, qt, qnw, qnd, eak, iform, chord, chdir, aout, t2, se, ifprnt, iout,
                  ierr);
        if (ierr != 0) {
          report.pass = pass;
          curseg_failed(report, node, ifprnt, iout, ierr);
          ielfail = node;
          return;
        }
      }
      const R d = std::fabs(angle_diff(elang, chdir));
      // From the second pass on, a change that no longer shrinks is accepted if it is at most
      // 0.0349 rad, which ends small oscillations. If the passes run out, the last result is used
      // without an error status.
      if (d <= angtol || (pass >= 2 && d >= dprev && d <= R(0.034906585))) break;
      dprev = d;
      elang = chdir;
    }
    if (in_air) {
      R h, v, t1, h2, v2, dx, dz;
      start_force(t, a, h, v);
      elastic_element<R>(t1, h, v, w, ds, eak, t2, h2, v2, dx, dz, se);
      // Directions are measured from +z, so the horizontal component is the first argument of
      // atan2.
      aout = std::atan2(h2, v2);
      xn[0] = xs[0] + dx;
      xn[2] = xs[2] + dz;
    } else {
      xn[0] = xs[0] + chord * std::sin(chdir);
      xn[2] = xs[2] + chord * std::cos(chdir);
    }
    xn[1] = 0;
    nodten[next - 1] = t2;
    if (istore == 1) nodang[next - 1] = aout;
    a = aout;
    t = t2;
    stretched += se;
    node = next;
  }
  aend = a;
}

// March without current. The force at each element's end is carried on to the next instead of an
// angle, so no iteration is needed. One stiffness, taken at the start tension, serves the whole
// segment, unlike in curseg.
template <class R>
void grvseg(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            R sseg, int32_t nsel, R zsurf, R astart, int32_t idir, R* nodcor, R* nodten,
            R* nodang, R& aend, R& stretched, int32_t iout, int32_t& ierr, bool floor_end) {
  ierr = 0;
  stretched = 0;
  int32_t node = idir == 1 ? 1 : nsel + 1;
  // nsel is tested before the start node is addressed, because with idir = -1 that index depends
  // on it.
  R t = nsel >= 1 ? nodten[node - 1] : R(0);
  if (!(sseg > R(0)) || nsel < 1 || (nea == 1 && !(ea > 0.0f)) || !(t > R(0))) {
    ierr = kCatenaryHardFailure;
    const float tf = static_cast<float>(t);
    impossible_input(iout, "GRVSEG", static_cast<float>(sseg), nsel, nea, ea, &tf);
    return;
  }
  nodang[node - 1] = astart;
  R strain = 0;
  const R eak = secant_ea(nea, ea, ttab, etab, t, strain);
  const R ds = sseg / static_cast<R>(nsel);
  R h, v;
  start_force(t, astart, h, v);
  R a = astart;
  // In double precision a segment that lies under water whole carries the uniform load W - B,
  // and the elastic catenary over its whole length is exact: the march takes one element and
  // marks the interior nodes as not computed, for the sea-floor contact and the completion of
  // the solved line to fill in. Under a downward load the segment's highest point is one of its
  // ends, so both ends under the surface put the whole segment there. The segment holding end 1
  // of a march towards the floor needs its top under water only: of its line the floor takes
  // what lies beyond the tangent point, and the part above it hangs between two points under
  // water; a shot that does not reach the floor must still meet end 1 under water.
  if constexpr (std::is_same_v<R, double>) {
    const R w = R(segdat[0]) - R(segdat[1]);
    R* xs = &nodcor[3 * (node - 1)];
    R t1, t2, h2, v2, dx, dz, se;
    if (nsel >= 2 && w > R(0) && xs[2] < zsurf) {
      elastic_element<R>(t1, h, v, w, sseg, eak, t2, h2, v2, dx, dz, se);
    }
    // The conditions of the trial above are repeated so that dz is read only when the trial has
    // set it.
    if (nsel >= 2 && w > R(0) && xs[2] < zsurf && (floor_end || xs[2] + dz < zsurf)) {
      const int32_t end = idir == 1 ? nsel + 1 : 1;
      R* xn = &nodcor[3 * (end - 1)];
      stretched = se;
      xn[0] = xs[0] + dx;
      xn[1] = 0;
      xn[2] = xs[2] + dz;
      nodten[end - 1] = t2;
      aend = std::atan2(h2, v2);
      nodang[end - 1] = aend;
      // The mark sits at node 2, an interior node for either march direction because nsel is at
      // least 2. The other interior nodes keep their old contents, so a reader must check the mark
      // first.
      nodten[1] = kNotComputedTensionMark;
      return;
    }
  }
  for (int32_t e = 1; e <= nsel; ++e) {
    const int32_t next = node + idir;
    R* xs = &nodcor[3 * (node - 1)];
    R* xn = &nodcor[3 * (next - 1)];
    // The wet fraction uses the direction at the element's start and is not refined afterwards.
    const R fr = submerged_fraction(false, xs[2], a, ds, zsurf);
    R t1, t2, h2, v2, dx, dz, se;
    elastic_element<R>(t1, h, v, segdat[0] - fr * segdat[1], ds, eak, t2, h2, v2, dx, dz, se);
    a = std::atan2(h2, v2);
    nodten[next - 1] = t2;
    xn[0] = xs[0] + dx;
    xn[1] = 0;
    xn[2] = xs[2] + dz;
    nodang[next - 1] = a;
    // The next element feels the opposite of the force on this one's end.
    h = -h2;
    v = -v2;
    stretched += se;
    node = next;
  }
  aend = a;
}

// Fills only the interior nodes, for a uniform load q and constant ea. The start node must already
// hold its position, tension and direction; the far end node is left untouched.
template <class R>
void conseg(R q, R ea, R sseg, int32_t nsel, R* nodcor, R* nodten, R* nodang, int32_t idir,
            int32_t iout, int32_t& ierr) {
  ierr = 0;
  const int32_t start = idir == 1 ? 1 : nsel + 1;
  R t = nsel >= 1 ? nodten[start - 1] : R(0);
  if (!(sseg > R(0)) || nsel < 1 || !(ea > R(0)) || !(t > R(0))) {
    ierr = kCatenaryHardFailure;
    const float tf = static_cast<float>(t);
    impossible_input(iout, "CONSEG", static_cast<float>(sseg), nsel, -1, static_cast<float>(ea),
                     &tf);
    return;
  }
  const R* xs = &nodcor[3 * (start - 1)];
  R h, v;
  start_force(t, nodang[start - 1], h, v);
  const R ds = sseg / static_cast<R>(nsel);
  // Each node is solved from the start with an element of length k * ds, so rounding does not
  // build up from node to node. For nsel = 4 and idir = -1 the start is node 5 and nodes 4, 3 and
  // 2 are written.
  for (int32_t k = 1; k <= nsel - 1; ++k) {
    R t1, t2, h2, v2, dx, dz, se;
    elastic_element<R>(t1, h, v, q, static_cast<R>(k) * ds, ea, t2, h2, v2, dx, dz, se);
    const int32_t n = start + k * idir;
    R* xn = &nodcor[3 * (n - 1)];
    nodten[n - 1] = t2;
    xn[0] = xs[0] + dx;
    xn[1] = 0;
    xn[2] = xs[2] + dz;
    nodang[n - 1] = std::atan2(h2, v2);
  }
}

// Passes a line's tension and direction across a point force. The table holds np heights, then np
// vertical forces, then the horizontal and vertical drag factors. On failure t and a keep their
// incoming values.
template <class R>
void adbuoy(int32_t np, const float* table, const float* vcur, const float* zcur, int32_t ncur,
            R z, R& t, R& a, int32_t iout, int32_t& ierr) {
  ierr = 0;
  auto label = [&](int32_t checkpoint) {
    fio::Rec r;
    r.A("ERROR IN ROUTINE ADBUOY, AT  LABEL = ").I(checkpoint, 5);
    fio::put(iout, r);
  };
  float yf = 0;
  int32_t st = 0;
  LINEEX(table, table + np, np, static_cast<float>(z), 0.0f, 0.0f, kEndHoldValue, kEndHoldValue,
         yf, st, iout);
  if (st != 0) {
    ierr = kCatenaryHardFailure;
    return label(100);
  }
  R y = yf;
  // In double precision the table is interpolated in double between its points, so that the
  // point force varies smoothly with the node's height (the single-precision height would make
  // it a staircase that the far end of the line feels).
  if constexpr (std::is_same_v<R, double>) {
    int32_t j = 0;
    LOCATE_IN_TABLE(table, np, static_cast<float>(z), j);
    // Outside the table, or between equal heights, y keeps the end or looked-up value from LINEEX.
    if (j >= 1 && j < np && table[j] != table[j - 1]) {
      const double z1 = table[j - 1], z2 = table[j];
      const double y1 = table[np + j - 1], y2 = table[np + j];
      y = y1 + (z - z1) * (y2 - y1) / (z2 - z1);
    }
  }
  int32_t passed = 100;
  R v = 0;
  // Current acts on the body only at or below z = 0; above it v stays 0 and both drag terms
  // vanish.
  if (ncur >= 1 && z <= R(0)) {
    if (ncur >= 2) passed = 200;
    if (!current_at(ncur, vcur, zcur, z, v, iout)) {
      ierr = kCatenaryHardFailure;
      return label(200);
    }
  }
  if (t < R(0)) {
    ierr = kTooLowTension;
    label(passed);
    say(iout, "TOO LOW TENSION , T= ", t);
    return;
  }
  const R ch = table[2 * np], cv = table[2 * np + 1];
  // The outgoing tension is the incoming one minus the outside force, so a positive y pulls down
  // and turns the line upwards. With t = 5, a = pi / 2, y = 12 and no current, the new tension is
  // 13 and the new angle atan2(5, 12), about 0.395.
  const R hz = t * std::sin(a) - ch * std::fabs(v) * v;
  const R vt = t * std::cos(a) - cv * v * v + y;
  t = std::sqrt(hz * hz + vt * vt);
  if constexpr (std::is_same_v<R, float>) {
    a = SAFE_ATAN2(hz, vt);
  } else {
    // Zeros can carry a sign, and atan2 could then return pi; a vanished force gets direction 0
    // instead.
    a = hz == 0.0 && vt == 0.0 ? 0.0 : std::atan2(hz, vt);
  }
}

// The templates are defined only in this source, so both precisions must be instantiated here for
// other sources to link. A changed signature has to be changed in this list too.
#define VORK_CATENARY_SEGMENT(R)                                                               \
  template void elastic_element<R>(R&, R, R, R, R, R, R&, R&, R&, R&, R&, R&);                 \
  template void curseg<R>(const float*, int32_t, float, const float*, const float*, R, int32_t, \
                          R, int32_t, const float*, const float*, R, int32_t, int32_t, int32_t, \
                          int32_t, int32_t, R, int32_t, R*, R*, R*, R&, R&, int32_t&, int32_t,  \
                          int32_t, int32_t&);                                                  \
  template void grvseg<R>(const float*, int32_t, float, const float*, const float*, R, int32_t, \
                          R, R, int32_t, R*, R*, R*, R&, R&, int32_t, int32_t&, bool);          \
  template void conseg<R>(R, R, R, int32_t, R*, R*, R*, int32_t, int32_t, int32_t&);           \
  template void adbuoy<R>(int32_t, const float*, const float*, const float*, int32_t, R, R&,   \
                          R&, int32_t, int32_t&);
VORK_CATENARY_SEGMENT(float)
VORK_CATENARY_SEGMENT(double)
#undef VORK_CATENARY_SEGMENT

}  // namespace catenary

void ELASTIC_CATENARY_ELEMENT(float& t1, float h, float v, float w, float s, float ea,
                              float& t2, float& h2, float& v2, float& dx, float& dz,
                              float& stretched) {
  elastic_element<float>(t1, h, v, w, s, ea, t2, h2, v2, dx, dz, stretched);
}

void CABEL1(float a0, float t1, float s, float qt, float qnw, float qnd, float ea, int32_t icode,
            float& chord, float& chdir, float& aend, float& t2, float& stretched,
            int32_t ifprnt, int32_t iout, int32_t& ierr) {
  cabel1<float>(a0, t1, s, qt, qnw, qnd, ea, icode, chord, chdir, aend, t2, stretched, ifprnt,
                iout, ierr);
}

void ROTATED_CATENARY_ELEMENT(float a0, float t, float s, float qt, float qn, float elang,
                              float ea, float& chord, float& chdir, float& aend, float& t2,
                              float& stretched) {
  rotated_element<float>(a0, t, s, qt, qn, elang, ea, chord, chdir, aend, t2, stretched);
}

// The angle is measured from +z, so sin gives the x part: len = 10 and a = pi / 2 move x by 10 and
// leave z practically unchanged.
void CABLE_CHORD_END(float x, float z, float a, float len, float& xe, float& ze) {
  xe = x + len * std::sin(a);
  ze = z + len * std::cos(a);
}

void CURSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, int32_t ncur, const float* vcur,
            const float* zcur, float astart, int32_t idir, int32_t noint, int32_t igeom,
            int32_t iform, int32_t ihalf, float angtol, int32_t istore, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t& ielfail,
            int32_t ifprnt, int32_t iout, int32_t& ierr) {
  curseg<float>(segdat, nea, ea, ttab, etab, sseg, nsel, zsurf, ncur, vcur, zcur, astart, idir,
                noint, igeom, iform, ihalf, angtol, istore, nodcor, nodten, nodang, aend,
                stretched, ielfail, ifprnt, iout, ierr);
}

// In single precision the march always goes element by element, so the interior nodes are computed
// and no mark is set.
void GRVSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, float astart, int32_t idir, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t iout,
            int32_t& ierr) {
  grvseg<float>(segdat, nea, ea, ttab, etab, sseg, nsel, zsurf, astart, idir, nodcor, nodten,
                nodang, aend, stretched, iout, ierr);
}

void CONSEG(float q, float ea, float sseg, int32_t nsel, float* nodcor, float* nodten,
            float* nodang, int32_t idir, int32_t iout, int32_t& ierr) {
  conseg<float>(q, ea, sseg, nsel, nodcor, nodten, nodang, idir, iout, ierr);
}

void ADBUOY(int32_t np, const float* table, const float* vcur, const float* zcur, int32_t ncur,
            float z, float& t, float& a, int32_t iout, int32_t& ierr) {
  adbuoy<float>(np, table, vcur, zcur, ncur, z, t, a, iout, ierr);
}

}  // namespace vork
