// Catenary line configuration (CONFLI) and line-dynamics coefficients (CONFLD): the line
// model of the multi-segment catenary solver built from a catenary line record, the solver's
// controls, the retry in the opposite marching direction and the reduction of the node results.
#include "lines/line_configuration.h"

#include <algorithm>

#include <cmath>
#include <vector>

#include "core/trace.h"
#include "frame/system_records.h"
#include "lines/catenary.h"
#include "lines/catenary_detail.h"
#include "lines/lookup/table_lookup.h"
#include "platform/process/runtime.h"

namespace vork {

using namespace catenary;

namespace {

// Solver controls and scratch of the configuration routines, kept between calls.
struct LineConfigurationState {
  int32_t ishctl[2] = {};
  float rshctl[3] = {};
  int32_t ilnctl[9] = {};
  float rlnctl[8] = {};
  float bndcor[4] = {};
  std::vector<float> base_tension, base_angle;  // CONFLD: the base state's node values
};
LineConfigurationState& config_state() { return rt().state<LineConfigurationState>(); }

constexpr float kAngleAccuracy = 0.0001667f;  // stiff segments [rad]
// Horizontal and vertical [L]; the solver accepts less on a stiff line, so that the tension of
// an accepted line is within 2e-6 of the exact one (kRelativeTension, lines/catenary.h).
constexpr float kMissLimit = 0.01f;
constexpr float kDirectionAccuracy = 1.0e-8f;  // element direction sub-iteration [rad]
constexpr int32_t kStiffIterations = 25;
constexpr int32_t kDistanceIterations = 30;
constexpr int32_t kAngleShots = 30;

using LineView = CatenaryLineRecord<const int32_t>;

// Elements of segment s in the solver's model.
int32_t model_elements(const LineView& rec, int32_t s, int32_t one_element) {
  return one_element != 0 ? 1 : rec.segment_elements(s);
}

void input_error(int32_t iout, int32_t mode, int32_t start, int32_t nseg, int32_t nnel,
                 const char* extra_label, int32_t extra) {
  say(iout, {
      {"*** ERROR INPUT PARAMETERS ***"},
      {"INILIN = ", mode},
      {"IDEFA  = ", start},
      {"NSEG   = ", nseg},
      {"NNEL   = ", nnel},
      DumpLine::only_if(extra_label, {extra_label ? extra_label : "", extra})});
}

// The line model of the solver from the record; false when a work array is too small.
bool build_line_model(const LineView& rec, int32_t nseg, int32_t one_element, int32_t nbuoy,
                      int32_t nbtdim, float* buoytb, int32_t* buoynp, float rhow,
                      int32_t* segtab, float* crstab, int32_t neatab, float* eatab, float* slgth,
                      int32_t* linseg, int32_t* crsptr, float& smslin, int32_t iout) {
  int32_t el = 0;
  int32_t ea_at = 1;
  smslin = 0;
  for (int32_t s = 1; s <= nseg; ++s) {
    int32_t* col = segtab + 5 * (s - 1);
    const int32_t nel = model_elements(rec, s, one_element);
    col[0] = rec.segment_type(s);
    col[1] = el + 1;
    col[2] = el + nel;
    col[3] = s;
    col[4] = rec.segment_buoy(s);
    el += nel;
    const float uwia = rec.segment_value(kSegmentWeight, s);
    const float dia = rec.segment_value(kSegmentDiameter, s);
    float* cs = crstab + 4 * (s - 1);
    cs[0] = uwia;
    cs[1] = (1.0f - rec.segment_value(kSegmentWaterFactor, s)) * uwia;
    cs[2] = 0.5f * rhow * dia * rec.segment_value(kSegmentNormalDrag, s);
    cs[3] = 0.5f * rhow * dia * rec.segment_value(kSegmentTangentialDrag, s);
    const int32_t nea = rec.segment_curve_points(s);
    const int32_t words = nea == 0 ? 1 : 2 * nea;
    if (ea_at - 1 + words > neatab) {
      say(iout, {
          {"*** ERROR, TOO SMALL TABLE FOR THE SEGMENTS' STIFFNESS DATA"},
          {"NEATAB = ", neatab}});
      return false;
    }
    crsptr[2 * (s - 1)] = ea_at;
    crsptr[2 * (s - 1) + 1] = nea == 0 ? 1 : nea;
    if (nea == 0) {
      eatab[ea_at - 1] = 0.25f * kPi * dia * dia * rec.segment_value(kSegmentElasticity, s) *
                         rec.segment_value(kSegmentElasticityFactor, s);
    } else {
      for (int32_t k = 1; k <= nea; ++k) {
        eatab[ea_at - 1 + k - 1] = rec.curve_tension(s, k);
        eatab[ea_at - 1 + nea + k - 1] = rec.curve_strain(s, k);
      }
    }
    ea_at += words;
    slgth[s - 1] = rec.segment_value(kSegmentLength, s);
    smslin += slgth[s - 1];
    linseg[s - 1] = s;
  }
  for (int32_t b = 1; b <= nbuoy; ++b) {
    const int32_t nfz = rec.buoy_points(b);
    if (2 * nfz + 2 > nbtdim) {
      say(iout, {
          {"*** ERROR, TOO SHORT BUOY TABLE COLUMN"},
          {"NFZ    = ", nfz},
          {"NBTDIM = ", nbtdim}});
      return false;
    }
    float* col = buoytb + static_cast<int64_t>(b - 1) * nbtdim;
    for (int32_t k = 1; k <= nfz; ++k) {
      col[k - 1] = rec.buoy_depth(b, k);
      col[nfz + k - 1] = -rec.buoy_force(b, k);
    }
    col[2 * nfz] = 0;  // no drag on the buoy: the static line takes no current
    col[2 * nfz + 1] = 0;
    buoynp[2 * (b - 1)] = nfz;
    buoynp[2 * (b - 1) + 1] = 0;
  }
  return true;
}

}  // namespace

void CONFLI(int32_t mode, float zanchor, float zfair, int32_t nseg, int32_t one_element,
            const int32_t* kelm, const float* relm, int32_t kcat, int32_t nbuoy, int32_t nbtdim,
            float* buoytb, int32_t* buoynp, int32_t /*ncurlev*/, const float* curvel,
            const float* curlev, float rhow, int32_t* segtab, float* crstab, int32_t neatab,
            float* eatab, float* slgth, int32_t* linseg, int32_t* crsptr, float* nodcor,
            float* nodten, float* nodang, float& x, float& t, float& fh, float& suspended,
            float& beyond, float& tanchor, int32_t start, float& a, int32_t& itdel, int32_t iout,
            int32_t& ierr) {
  ierr = 0;
  const LineView rec(kelm, relm, nbuoy);
  int32_t nnel = 0;
  bool counts_ok = nseg > 0;
  for (int32_t s = 1; counts_ok && s <= nseg; ++s) {
    const int32_t nel = model_elements(rec, s, one_element);
    if (nel < 1) counts_ok = false;
    nnel += nel;
  }
  const bool layout_ok = nseg <= 0 || rec.layout().k0() == kcat;
  if ((mode != kGivenTopTension && mode != kGivenDistance) || (start != 0 && start != 1) ||
      !counts_ok || !layout_ok) {
    input_error(iout, mode, start, nseg, counts_ok ? nnel : 0, layout_ok ? nullptr : "KCAT   = ",
                kcat);
    ierr = kCatenaryHardFailure;
    TRACE_ERROR_RETURN("CONFLI", 100, iout, ierr);
    return;
  }
  float smslin = 0;
  if (!build_line_model(rec, nseg, one_element, nbuoy, nbtdim, buoytb, buoynp, rhow, segtab,
                        crstab, neatab, eatab, slgth, linseg, crsptr, smslin, iout)) {
    ierr = kCatenaryHardFailure;
    TRACE_ERROR_RETURN("CONFLI", 200, iout, ierr);
    return;
  }

  LineConfigurationState& cs = config_state();
  const int32_t ibotco = rec[kLineBottomContact];
  cs.ishctl[0] = start;
  cs.ishctl[1] = mode == kGivenTopTension ? 1 : kDistanceIterations;
  cs.rshctl[0] = kMissLimit;
  cs.rshctl[1] = t;
  cs.rshctl[2] = a;
  const int32_t ilnctl[9] = {0, kStiffIterations, 1, 0, kRotatedCatenary, kAngleShots,
                             2 * ibotco, -1, 0};
  for (int i = 0; i < 9; ++i) cs.ilnctl[i] = ilnctl[i];
  // The real controls and the ends in double: the sea-floor direction is SLOPE + pi/2 exactly.
  const double rlnctl[8] = {kAngleAccuracy,
                            0.0,
                            kMissLimit,
                            kDirectionAccuracy,
                            double(rec.seabed_slope()) + AngleConstants<double>::half_pi,
                            rec.segment_value(kSegmentFriction, 1),
                            0.0,
                            0.0};
  double rl[8];
  const double bndcor[4] = {0.0, zanchor, x, zfair};
  for (int i = 0; i < 4; ++i) cs.bndcor[i] = static_cast<float>(bndcor[i]);
  const MultiSegmentLine line{segtab, 5,      crstab, 4,      nnel,   nseg,   nseg,   crsptr,
                              eatab,  slgth,  2,      buoynp, nbtdim, buoytb, linseg, nseg,
                              curvel, curlev, 0,      smslin, nodcor, nodten, nodang};
  auto solve = [&](int32_t unit, int32_t& st) {
    for (int i = 0; i < 8; ++i) rl[i] = rlnctl[i];
    cabfix_on_scratch(line, cs.ishctl, cs.rshctl, cs.ilnctl, rl, bndcor, 0, unit, st);
    for (int i = 0; i < 8; ++i) cs.rlnctl[i] = static_cast<float>(rl[i]);
  };
  int32_t st = 0;
  // A line without bottom contact is shot again from the other end when the first shot does not
  // solve it: the first shot's messages are kept back (unit 0 takes nothing), so a line that the
  // retry solves prints nothing, and one that the retry does not solve shows the retry's.
  solve(ibotco == 0 ? 0 : iout, st);
  bool reversed = false;
  if (st != 0 && ibotco == 0) {
    cs.ilnctl[kShootDirection - 1] = 1;
    cs.ishctl[0] = 0;
    reversed = true;
    solve(iout, st);
  }
  // A line whose last shot missed the accepted limit (status 1) is not solved either.
  if (st != 0) {
    ierr = soft_catenary_failure(st) ? st : kCatenaryHardFailure;
    if (!soft_catenary_failure(st)) TRACE_ERROR_RETURN("CONFLI", 300, iout, ierr);
    return;
  }
  // The results from the double nodes of the solution, each rounded once.
  const CatenaryScratch& w = rt().state<CatenaryScratch>();
  const int32_t last = nnel + 1;
  const double ad = wrap_angle(w.ang[last - 1] + (reversed ? AngleConstants<double>::pi : 0.0));
  x = static_cast<float>(w.cor[3 * (last - 1)] - w.cor[0]);
  t = static_cast<float>(w.ten[last - 1]);
  a = static_cast<float>(ad);
  fh = static_cast<float>(std::sin(ad) * w.ten[last - 1]);
  beyond = static_cast<float>(rl[kFloorLength - 1]);
  suspended = static_cast<float>(rl[kStretchedLength - 1] - rl[kFloorLength - 1]);
  tanchor = static_cast<float>(w.ten[0]);
  itdel = cs.ilnctl[kTouchDownElement - 1];
}

namespace {

void coefficient_error(int32_t iout, const char* what, float v1, const char* l1, float v2,
                       const char* l2) {
  say(iout, {
      {"*** ERROR, LINE DYNAMICS COEFFICIENTS CANNOT BE FORMED"},
      {what},
      {l1, v1},
      {l2, v2}});
}

}  // namespace

void CONFLD(int32_t mode, float zanchor, float zfair, int32_t nseg, int32_t one_element,
            const int32_t* kelm, float* relm, int32_t kcat, int32_t nbuoy, int32_t nbtdim,
            float* buoytb, int32_t* buoynp, int32_t ncurlev, const float* curvel,
            const float* curlev, float rhow, int32_t* segtab, float* crstab, int32_t neatab,
            float* eatab, float* slgth, int32_t* linseg, int32_t* crsptr, float* profile,
            float* nodten, float* nodang, float* relative, float* base, float* perturbed,
            float& x, float& t, float& fh, float& beyond, int32_t start, float& a,
            int32_t& itdel, float& drag, float& stiffness, int32_t /*nnel*/,
            const float* /*constants*/, int32_t iout, int32_t& ierr) {
  ierr = 0;
  // Base state.
  float suspended = 0, tanchor = 0;
  CONFLI(mode, zanchor, zfair, nseg, one_element, kelm, relm, kcat, nbuoy, nbtdim, buoytb,
         buoynp, ncurlev, curvel, curlev, rhow, segtab, crstab, neatab, eatab, slgth, linseg,
         crsptr, base, nodten, nodang, x, t, fh, suspended, beyond, tanchor, start, a, itdel,
         iout, ierr);
  if (ierr != 0) return;
  const LineView rec(kelm, relm, nbuoy);
  const int32_t nodes = segtab[5 * (nseg - 1) + 2] + 1;
  if (std::fabs(base[0]) > 0.01f) {
    const float shift = base[0];
    for (int32_t k = 0; k < nodes; ++k) base[3 * k] -= shift;
  }
  LineConfigurationState& cs = config_state();
  cs.base_tension.assign(nodten, nodten + nodes);
  cs.base_angle.assign(nodang, nodang + nodes);

  // Perturbed state: the fairlead moved one length unit along the line, away from the anchor.
  const float n = a + vork::kHalfPi;
  const float dx = std::cos(n), dz = std::fabs(std::sin(n));
  float xp = x + dx, tp = t, fhp = 0, susp = 0, beyp = 0, tap = 0, ap = a;
  int32_t itdp = 0;
  CONFLI(kGivenDistance, zanchor, zfair + dz, nseg, one_element, kelm, relm, kcat, nbuoy, nbtdim,
         buoytb, buoynp, ncurlev, curvel, curlev, rhow, segtab, crstab, neatab, eatab, slgth,
         linseg, crsptr, perturbed, nodten, nodang, xp, tp, fhp, susp, beyp, tap, 1, ap, itdp,
         iout, ierr);
  if (ierr != 0) return;

  // The base state is the profile of the point (x from its first node), tensions and
  // directions included.
  for (int32_t k = 0; k < 3 * nodes; ++k) profile[k] = base[k] - (k % 3 == 0 ? base[0] : 0.0f);
  for (int32_t k = 0; k < nodes; ++k) {
    nodten[k] = cs.base_tension[k];
    nodang[k] = cs.base_angle[k];
  }

  // Stiffness: axial ka in series with the geometric kg gives the top-tension change kc.
  float compliance = 0, total = 0;
  for (int32_t s = 1; s <= nseg; ++s) {
    const float dia = rec.segment_value(kSegmentDiameter, s);
    compliance += rec.segment_value(kSegmentLength, s) /
                  (rec.segment_value(kSegmentElasticity, s) * kPi * dia * dia * 0.25f *
                   rec.segment_value(kSegmentElasticityFactor, s));
    total += rec.segment_value(kSegmentLength, s);
  }
  const float ka = 1.0f / compliance;
  relm[rec.layout().max_tension() - 2] = ka;
  const float kc = tp - t;

  // Moment arm of the perturbed fairlead about the reference point.
  float bx = 0, bz = 0;
  if (rec[kLineBottomContact] != 0) {
    const float bl = total - susp;
    // The floor the solver lays runs at SLOPE below the horizontal towards the fairlead.
    bx = bl * std::cos(rec.seabed_slope());
    bz = -bl * std::sin(rec.seabed_slope());
  }
  const float xc = x + dx - bx, zc = zfair + dz - zanchor - bz;
  const float c = std::sqrt(xc * xc + zc * zc);
  const float d = c * std::sin(-(std::atan(zc / xc) + n));

  // Both states relative to the reference point.
  const float x0 = base[0];
  for (int32_t k = 0; k < nodes; ++k) {
    base[3 * k] -= bx + x0;
    base[3 * k + 2] -= zanchor + bz;
    relative[3 * k] = perturbed[3 * k] - bx;
    relative[3 * k + 1] = perturbed[3 * k + 1];
    relative[3 * k + 2] = perturbed[3 * k + 2] - zanchor - bz;
  }

  // Drag sum over the suspended elements from the touch-down element on.
  const int32_t first_el = itdel > 0 ? itdel : 1;
  float sum = 0;
  for (int32_t s = 1; s <= nseg; ++s) {
    const int32_t e1 = segtab[5 * (s - 1) + 1], e2 = segtab[5 * (s - 1) + 2];
    if (e2 < first_el) continue;
    float sn = 0, sl = 0;
    for (int32_t e = e1 > first_el ? e1 : first_el; e <= e2; ++e) {
      const float* b0 = &base[3 * (e - 1)];
      const float* b1 = &base[3 * e];
      const float* p0 = &relative[3 * (e - 1)];
      const float* p1 = &relative[3 * e];
      const float mbx = 0.5f * (b0[0] + b1[0]), mbz = 0.5f * (b0[2] + b1[2]);
      const float ux = 0.5f * (p0[0] + p1[0]) - mbx, uz = 0.5f * (p0[2] + p1[2]) - mbz;
      float tx = 0.5f * ((b1[0] - b0[0]) + (p1[0] - p0[0]));
      float tz = 0.5f * ((b1[2] - b0[2]) + (p1[2] - p0[2]));
      const float tl = std::sqrt(tx * tx + tz * tz);
      if (!(tl > 0.0f)) continue;
      tx /= tl;
      tz /= tl;
      const float ut = ux * tx + uz * tz;
      const float unx = ux - ut * tx, unz = uz - ut * tz;
      const float dn = std::sqrt(unx * unx + unz * unz);
      if (dn > 0.0f) sn += dn * dn * (mbx * unz / dn - mbz * unx / dn);
      sl += ut * ut * (mbx * tz - mbz * tx);
    }
    const float len = rec.segment_value(kSegmentLength, s) / static_cast<float>(e2 - e1 + 1);
    sum += len * rec.segment_value(kSegmentDiameter, s) *
           (rec.segment_value(kSegmentNormalDrag, s) * sn +
            rec.segment_value(kSegmentTangentialDrag, s) * sl);
  }
  switch (line_dynamics_coefficients(ka, kc, d, rhow, sum, drag, stiffness)) {
    case kDynamicsStiffnessUndefined:
      coefficient_error(iout, "TOP-TENSION STIFFNESS KC NOT BELOW THE AXIAL STIFFNESS KA", ka,
                        "KA     = ", kc, "KC     = ");
      ierr = kCatenaryHardFailure;
      TRACE_ERROR_RETURN("CONFLD", 500, iout, ierr);
      return;
    case kDynamicsNoMomentArm:
      coefficient_error(iout, "NO MOMENT ARM ABOUT THE REFERENCE POINT", xc, "XC     = ", zc,
                        "ZC     = ");
      ierr = kCatenaryHardFailure;
      TRACE_ERROR_RETURN("CONFLD", 510, iout, ierr);
      return;
    default:
      return;
  }
}

int32_t line_dynamics_coefficients(float ka, float kc, float d, float rhow, float drag_sum,
                                   float& drag, float& stiffness) {
  if (!(ka > kc) || !std::isfinite(ka) || !std::isfinite(kc)) return kDynamicsStiffnessUndefined;
  if (!(d != 0.0f) || !std::isfinite(d)) return kDynamicsNoMomentArm;
  const float kg = ka * kc / (ka - kc);
  const float r = ka / (ka + kg);
  stiffness = ka + kg;
  drag = 0.5f * rhow * drag_sum / (r * r) / d;
  return kDynamicsCoefficientsOk;
}

}  // namespace vork
