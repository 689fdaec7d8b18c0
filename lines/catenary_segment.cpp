// Element and segment equations of the multi-segment catenary: the closed-form elastic
// catenary element, the arc element and the catenary turned to the resultant load, the march
// of one segment with and without current, the rebuild of a segment's interior nodes and the
// point force of a buoy or clump weight.
#include <cmath>

#include "frame/core/rotation.h"
#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"

namespace vork {

using namespace catenary;

namespace catenary {

float table_strain(int32_t nea, float ea, const float* ttab, const float* etab, float t) {
  if (nea < 2) return t / ea;
  float eps = 0;
  INTERPOLATE_WITH_ORIGIN(ttab, etab, nea, t, 0.0f, 0.0f, 4, kEndLinear, eps);
  return eps;
}

}  // namespace catenary

namespace {

// Start force (h, v) on an element from a tension t in direction a.
inline void start_force(float t, float a, float& h, float& v) {
  h = t * std::sin(a + kPi);
  v = t * std::cos(a + kPi);
}

// Stiffness at tension t: the constant EA, or the secant of the table.
inline float secant_ea(int32_t nea, float ea, const float* ttab, const float* etab, float t,
                       float& strain) {
  strain = table_strain(nea, ea, ttab, etab, t);
  if (nea < 2) return ea;
  return strain != 0.0f ? t / strain : ea;
}

// Submerged fraction of an element of length ds starting at z with direction elang.
float submerged_fraction(bool all_submerged, float z, float elang, float ds, float zsurf) {
  if (all_submerged) return 1.0f;
  // The vertical extent of the element is only formed when it can reach the surface.
  if (z < zsurf) {
    if (!(zsurf < z + ds) || !(std::fabs(elang) <= kHalfPi)) return 1.0f;
    const float dc = ds * std::cos(elang);
    return z + dc > zsurf && dc != 0.0f ? (zsurf - z) / dc : 1.0f;
  }
  if (!(zsurf > z - ds) || !(std::fabs(elang) >= kHalfPi)) return 0.0f;
  const float dc = ds * std::cos(elang);
  return z + dc <= zsurf && dc != 0.0f ? 1.0f - (zsurf - z) / dc : 0.0f;
}

// The current speed at height z: none, the single value, or the profile (zero outside it).
bool current_at(int32_t ncur, const float* vcur, const float* zcur, float z, float& vc,
                int32_t iout) {
  if (ncur < 1) {
    vc = 0;
  } else if (ncur == 1) {
    vc = vcur[0];
  } else {
    int32_t st = 0;
    LINEEX(zcur, vcur, ncur, z, 0.0f, 0.0f, kEndGivenValue, kEndGivenValue, vc, st, iout);
    if (st != 0) return false;
  }
  return true;
}

void impossible_input(int32_t iout, const char* routine, float sseg, int32_t nsel, int32_t nea,
                      float ea, const float* t1) {
  say(iout, std::string("** Error in routine ") + routine + " **");
  say(iout, "IMPOSSIBLE INPUT DATA :");
  say(iout, "SSEG   = ", sseg);
  say_int(iout, "NSEL   = ", nsel);
  if (nea >= 0) say_int(iout, "NEA    = ", nea);
  say(iout, "EA     = ", ea);
  if (t1) say(iout, "T1     = ", *t1);
}

}  // namespace

void ELASTIC_CATENARY_ELEMENT(float& t1, float h, float v, float w, float s, float ea,
                              float& t2, float& h2, float& v2, float& dx, float& dz,
                              float& stretched) {
  // A load in +z is the mirror image of one in -z.
  const bool mirror = w < 0.0f;
  if (mirror) {
    h = -h;
    v = -v;
  }
  const float aw = std::fabs(w);
  h2 = -h;
  v2 = aw * s - v;
  t1 = std::sqrt(h * h + v * v);
  t2 = std::sqrt(h * h + v2 * v2);
  const float ts = t1 + t2;
  if (!(ts > 0.0f)) {  // an unloaded element without tension: nothing moves
    dx = dz = 0;
    stretched = s;
  } else if (aw * s / ts >= 0.0001f) {
    float l;
    if (v2 / t2 <= -0.9f && -v / t1 <= -0.9f) {  // heading steeply down at both ends
      l = std::log((t1 + v) / (t2 - v2));
    } else {
      l = std::log((t2 + v2) / std::fmax(t1 - v, 1.0e-8f * t1));
    }
    dx = -h * (s / ea + l / aw);
    dz = (t2 - t1) * (1.0f / aw + ts / (2.0f * aw * ea));
    stretched = s + (h * h * l + v * t1 + v2 * t2) / (2.0f * aw * ea);
  } else {
    const float r = aw * s / ts;
    float ux = -h / t1 - h / t2;
    float uz = v2 / t2 - v / t1;
    const float n = std::sqrt(ux * ux + uz * uz);
    ux /= n;
    uz /= n;
    stretched = s * (1.0f + ts / (2.0f * ea));
    const float chord = stretched * (1.0f - (ux * r) * (ux * r) / 6.0f);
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

void CABEL1(float a0, float t1, float s, float qt, float qnw, float qnd, float ea, int32_t icode,
            float& chord, float& chdir, float& aend, float& t2, float& stretched,
            int32_t ifprnt, int32_t iout, int32_t& ierr) {
  ierr = 0;
  t2 = t1 - qt * s;
  if (t1 <= 0.0f || t2 <= 0.0f) {
    ierr = kTooLowTension;
    if (ifprnt == 1) {
      say(iout, "** Error in routine CABEL1 **");
      say(iout, "TOO LOW TENSION ");
      say(iout, "T1    = ", t1);
      say(iout, "T2    = ", t2);
      say(iout, "S     = ", s);
      say(iout, "QT    = ", qt);
    }
    return;
  }
  const float tm = 0.5f * (t1 + t2);
  const float eps = tm / ea;
  stretched = (1.0f + eps) * s;
  const float qn = qnw / (1.0f + eps) + qnd;
  const float fn = qnd * s * (1.0f + eps) + qnw * s;
  const float r = 0.5f * fn / tm;
  if (icode == kArcExactChord && r > 0.001f) {
    chord = ((t1 + t2) / qn) * std::log(r + std::sqrt(1.0f + r * r));
  } else {
    chord = stretched * (1.0f - r * r / 6.0f);
  }
  const float sin1 = 0.5f * fn / t1;
  const float sin2 = 0.5f * fn / t2;
  if (std::fabs(sin1) > 1.0f || std::fabs(sin2) > 1.0f) {
    ierr = kDeformationLimit;
    if (ifprnt == 1) {
      say(iout, "** Error in routine CABEL1 **");
      say(iout, "ELEMENT DEFORMATION LIMIT EXEEDED");
      say(iout, "T1    = ", t1);
      say(iout, "T2    = ", t2);
      say(iout, "S     = ", s);
      say(iout, "EPS   = ", eps);
      say(iout, "QNW   = ", qnw);
      say(iout, "QND   = ", qnd);
      say(iout, "QN    = ", qn);
      say(iout, "FN    = ", fn);
      say(iout, "SINALF= ", std::fabs(sin1) > 1.0f ? sin1 : sin2);
    }
    return;
  }
  chdir = CABLE_ANGLE_DIFF(a0, std::asin(sin1));
  aend = CABLE_ANGLE_DIFF(chdir, std::asin(sin2));
}

void ROTATED_CATENARY_ELEMENT(float a0, float t, float s, float qt, float qn, float elang,
                              float ea, float& chord, float& chdir, float& aend, float& t2,
                              float& stretched) {
  const float phi = std::atan2(qt, qn);
  const float g = CABLE_ANGLE_DIFF(elang, phi);
  const float b = CABLE_ANGLE_DIFF(a0, g);
  float t1, h2, v2, dx, dz;
  ELASTIC_CATENARY_ELEMENT(t1, -t * std::cos(b), t * std::sin(b), std::sqrt(qn * qn + qt * qt),
                           s, ea, t2, h2, v2, dx, dz, stretched);
  chord = std::sqrt(dx * dx + dz * dz);
  chdir = CABLE_ANGLE_DIFF(g, std::atan2(dz, dx));
  aend = CABLE_ANGLE_DIFF(g, std::atan2(v2, h2));
}

void CABLE_CHORD_END(float x, float z, float a, float len, float& xe, float& ze) {
  xe = x + len * std::sin(a);
  ze = z + len * std::cos(a);
}

namespace {

// Failure report of CURSEG: the local node reached, soft statuses kept, others made hard.
struct CursegFailure {
  int32_t ncur, noint, pass, idir;
  float sseg, esseg, z1seg, vc, zsurf;
};
void curseg_failed(const CursegFailure& f, int32_t node, int32_t ifprnt, int32_t iout,
                   int32_t& ierr) {
  if (!soft_catenary_failure(ierr)) ierr = kCatenaryHardFailure;
  if (ifprnt != 1 && soft_catenary_failure(ierr)) return;
  say(iout, "** Error in routine CURSEG **");
  say_int(iout, "ERROR IN CATENARY CALCULATIONS FOR LOCAL ELEMENT NO : ", node);
  say(iout, " CURSEG PARAMETERS BY ERROR RETURN FROM ROUTINE CABEL1");
  say_int(iout, "NCUR   = ", f.ncur);
  say_int(iout, "NOINT  = ", f.noint);
  say_int(iout, "INT    = ", f.pass);
  say_int(iout, "IDIR   = ", f.idir);
  say(iout, "SSEG   = ", f.sseg);
  say(iout, "ESSEG  = ", f.esseg);
  say(iout, "Z1SEG  = ", f.z1seg);
  say(iout, "VCUR   = ", f.vc);
  say(iout, "ZSURF  = ", f.zsurf);
}

}  // namespace

void CURSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, int32_t ncur, const float* vcur,
            const float* zcur, float astart, int32_t idir, int32_t noint, int32_t igeom,
            int32_t iform, int32_t ihalf, float angtol, int32_t istore, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t& ielfail,
            int32_t ifprnt, int32_t iout, int32_t& ierr) {
  ierr = 0;
  ielfail = 0;
  stretched = 0;
  if (!(sseg > 0.0f) || nsel < 1 || (nea == 1 && !(ea > 0.0f))) {
    ierr = kCatenarySegmentFailure;
    impossible_input(iout, "CURSEG", sseg, nsel, nea, ea, nullptr);
    return;
  }
  const float w = segdat[0], b = segdat[1];
  const float ds = sseg / static_cast<float>(nsel);
  angtol = std::fabs(angtol);
  if (noint < 1) noint = 1;
  float vc = ncur == 1 ? vcur[0] : 0.0f;

  int32_t node = idir == 1 ? 1 : nsel + 1;
  float* x = &nodcor[3 * (node - 1)];
  if (istore == 1) nodang[node - 1] = astart;
  float t = nodten[node - 1];
  float strain = 0;
  float eak = secant_ea(nea, ea, ttab, etab, t, strain);
  const float esseg = (1.0f + strain) * sseg;
  const float z1seg = x[2];
  const bool all_air = x[2] - esseg >= zsurf;
  const bool all_submerged = x[2] + esseg <= zsurf;
  CursegFailure report{ncur, noint, 0, idir, sseg, esseg, z1seg, vc, zsurf};

  float a = astart;
  for (int32_t e = 1; e <= nsel; ++e) {
    const int32_t next = node + idir;
    float* xs = &nodcor[3 * (node - 1)];
    float* xn = &nodcor[3 * (next - 1)];
    if (nea > 1) eak = secant_ea(nea, ea, ttab, etab, t, strain);
    float elang = igeom == 1 ? std::atan2(xn[0] - xs[0], xn[2] - xs[2]) : a;
    if (ihalf == 1) elang -= std::sin(elang) * (w - b) * ds / (2.0f * t);
    if (ncur >= 2 && !current_at(ncur, vcur, zcur, xs[2] + 0.5f * ds * std::cos(elang), vc, iout)) {
      ierr = kCatenaryHardFailure;
      report.vc = vc;
      curseg_failed(report, node, ifprnt, iout, ierr);
      ielfail = node;
      return;
    }
    report.vc = vc;
    float chord = 0, chdir = a, aout = a, t2 = t, se = ds;
    bool in_air = all_air;
    float dprev = 0;
    for (int32_t pass = 1; pass <= noint && !in_air; ++pass) {
      const float fr = submerged_fraction(all_submerged, xs[2], elang, ds, zsurf);
      if (fr <= 0.0001f) {
        in_air = true;
        break;
      }
      const float c = std::cos(elang), s = std::sin(elang);
      const float ws = w - fr * b;
      const float qt = segdat[3] * fr * std::fabs(vc * s) * vc * s - ws * c;
      const float qnw = ws * s;
      const float qnd = segdat[2] * fr * std::fabs(vc * c) * vc * c;
      if (iform == kRotatedCatenary) {
        ROTATED_CATENARY_ELEMENT(a, t, ds, qt, qnw + qnd, elang, eak, chord, chdir, aout, t2, se);
      } else {
        CABEL1(a, t, ds, qt, qnw, qnd, eak, iform, chord, chdir, aout, t2, se, ifprnt, iout, ierr);
        if (ierr != 0) {
          report.pass = pass;
          curseg_failed(report, node, ifprnt, iout, ierr);
          ielfail = node;
          return;
        }
      }
      const float d = std::fabs(CABLE_ANGLE_DIFF(elang, chdir));
      if (d <= angtol || (pass >= 2 && d >= dprev && d <= 0.034906585f)) break;
      dprev = d;
      elang = chdir;
    }
    if (in_air) {
      float h, v, t1, h2, v2, dx, dz;
      start_force(t, a, h, v);
      ELASTIC_CATENARY_ELEMENT(t1, h, v, w, ds, eak, t2, h2, v2, dx, dz, se);
      aout = std::atan2(h2, v2);
      xn[0] = xs[0] + dx;
      xn[2] = xs[2] + dz;
    } else {
      CABLE_CHORD_END(xs[0], xs[2], chdir, chord, xn[0], xn[2]);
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

void GRVSEG(const float* segdat, int32_t nea, float ea, const float* ttab, const float* etab,
            float sseg, int32_t nsel, float zsurf, float astart, int32_t idir, float* nodcor,
            float* nodten, float* nodang, float& aend, float& stretched, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  stretched = 0;
  int32_t node = idir == 1 ? 1 : nsel + 1;
  float t = nsel >= 1 ? nodten[node - 1] : 0.0f;
  if (!(sseg > 0.0f) || nsel < 1 || (nea == 1 && !(ea > 0.0f)) || !(t > 0.0f)) {
    ierr = kCatenaryHardFailure;
    impossible_input(iout, "GRVSEG", sseg, nsel, nea, ea, &t);
    return;
  }
  nodang[node - 1] = astart;
  float strain = 0;
  const float eak = secant_ea(nea, ea, ttab, etab, t, strain);
  const float ds = sseg / static_cast<float>(nsel);
  float h, v;
  start_force(t, astart, h, v);
  float a = astart;
  for (int32_t e = 1; e <= nsel; ++e) {
    const int32_t next = node + idir;
    float* xs = &nodcor[3 * (node - 1)];
    float* xn = &nodcor[3 * (next - 1)];
    const float fr = submerged_fraction(false, xs[2], a, ds, zsurf);
    float t1, t2, h2, v2, dx, dz, se;
    ELASTIC_CATENARY_ELEMENT(t1, h, v, segdat[0] - fr * segdat[1], ds, eak, t2, h2, v2, dx, dz,
                             se);
    a = std::atan2(h2, v2);
    nodten[next - 1] = t2;
    xn[0] = xs[0] + dx;
    xn[1] = 0;
    xn[2] = xs[2] + dz;
    nodang[next - 1] = a;
    h = -h2;
    v = -v2;
    stretched += se;
    node = next;
  }
  aend = a;
}

void CONSEG(float q, float ea, float sseg, int32_t nsel, float* nodcor, float* nodten,
            float* nodang, int32_t idir, int32_t iout, int32_t& ierr) {
  ierr = 0;
  const int32_t start = idir == 1 ? 1 : nsel + 1;
  float t = nsel >= 1 ? nodten[start - 1] : 0.0f;
  if (!(sseg > 0.0f) || nsel < 1 || !(ea > 0.0f) || !(t > 0.0f)) {
    ierr = kCatenaryHardFailure;
    impossible_input(iout, "CONSEG", sseg, nsel, -1, ea, &t);
    return;
  }
  const float* xs = &nodcor[3 * (start - 1)];
  float h, v;
  start_force(t, nodang[start - 1], h, v);
  const float ds = sseg / static_cast<float>(nsel);
  for (int32_t k = 1; k <= nsel - 1; ++k) {
    float t1, t2, h2, v2, dx, dz, se;
    ELASTIC_CATENARY_ELEMENT(t1, h, v, q, static_cast<float>(k) * ds, ea, t2, h2, v2, dx, dz, se);
    const int32_t n = start + k * idir;
    float* xn = &nodcor[3 * (n - 1)];
    nodten[n - 1] = t2;
    xn[0] = xs[0] + dx;
    xn[1] = 0;
    xn[2] = xs[2] + dz;
    nodang[n - 1] = std::atan2(h2, v2);
  }
}

void ADBUOY(int32_t np, const float* table, const float* vcur, const float* zcur, int32_t ncur,
            float z, float& t, float& a, int32_t iout, int32_t& ierr) {
  ierr = 0;
  auto label = [&](int32_t checkpoint) {
    fio::Rec r;
    r.A("ERROR IN ROUTINE ADBUOY, AT  LABEL = ").I(checkpoint, 5);
    fio::put(iout, r);
  };
  float y = 0;
  int32_t st = 0;
  LINEEX(table, table + np, np, z, 0.0f, 0.0f, kEndHoldValue, kEndHoldValue, y, st, iout);
  if (st != 0) {
    ierr = kCatenaryHardFailure;
    return label(100);
  }
  int32_t passed = 100;
  float v = 0;
  if (ncur >= 1 && z <= 0.0f) {
    if (ncur >= 2) passed = 200;
    if (!current_at(ncur, vcur, zcur, z, v, iout)) {
      ierr = kCatenaryHardFailure;
      return label(200);
    }
  }
  if (t < 0.0f) {
    ierr = kTooLowTension;
    label(passed);
    say(iout, "TOO LOW TENSION , T= ", t);
    return;
  }
  const float ch = table[2 * np], cv = table[2 * np + 1];
  const float hz = t * std::sin(a) - ch * std::fabs(v) * v;
  const float vt = t * std::cos(a) - cv * v * v + y;
  t = std::sqrt(hz * hz + vt * vt);
  a = SAFE_ATAN2(hz, vt);
}

}  // namespace vork
