// The mean wave drift force of one degree of freedom. Regular waves add A**2 D(beta, 2 pi / T)
// per component; an irregular sea integrates 2 S(w) D(w) over frequency, with the coefficients
// averaged over the spread directions (parametric spectra) or taken per table direction
// (numeric spectra). The heading derivative evaluates the force again at shifted headings;
// the spectrum of the sea is the same at every heading, and a parametric sea's force of each
// table direction alone is made once per sea and table (DriftWork::Unidirectional). Above the
// table's last frequency its last coefficients hold (drift_table_frequency), as in the time
// domain's drift series; below its first the first interval is continued.
#include "environment/wave_drift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "environment/spectra.h"
#include "environment/spreading.h"
#include "core/geometry.h"
#include "core/integration.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/spectrum_codes.h"
#include "platform/fio/fio.h"
#include "platform/fio/format.h"
#include "platform/process/runtime.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

constexpr float kDirectionTolerance = 1e-5f;         // [rad]
constexpr float kLargestDirectionStep = kQuarterPi;  // [rad], pi / 4

// Raw spectral values of the sea of one call (module state, so that the work array grows once
// and is then reused), and the last parametric spectrum computed with what it was computed from:
// the static equilibrium asks for the drift force of one sea at every pseudo-time step, and the
// spectrum (a fifth of that force's cost) is the same at every heading and every step.
struct DriftWork {
  std::vector<float> spectrum;
  struct Sea {
    bool held = false;
    int32_t iwasp = 0, nfreq = 0, count = 0;
    float dw = 0, grav = 0;
    float p[6] = {};
    // WAMSPC's answers.
    int32_t nf = 0, ishape = 0;
    float wmin_in = 0, wmax_in = 0;
    float dwl = 0, wmin = 0, wmax = 0;
    float par[6] = {};
    std::vector<float> s;
  } sea;
  // The force of a parametric sea from each direction of a coefficient table alone,
  // G_j = int 2 S(w) D(w, beta_j) dw, with what it was made from. The spreading average, the
  // interpolation of the coefficients to the spectrum's grid and the integration over frequency
  // are each a weighted sum of the coefficients, so that the force at any heading is the
  // spreading average of these G_j: made once per sea and table, each heading then costs one
  // average of ndrdir values instead of one per table frequency and a pass over the grid.
  struct Unidirectional {
    bool held = false;
    int32_t imeth = 0, iwasp = 0, count = 0, nfreq = 0, ndrdir = 0, ndrfrq = 0;
    float dw = 0, grav = 0;
    float p[6] = {};
    std::vector<float> drdir, drfrq, drcoef;
    std::vector<float> force;  // G_j per table direction
    std::vector<float> beyond;  // the part of G_j above the table's last frequency
    bool peak = false;         // the spectrum has a positive value, whose period is tchar
    float tchar = 0;
  };
  static constexpr int32_t kUnidirectional = 64;  // six modes of two seas on five bodies and more
  Unidirectional unidirectional[kUnidirectional];
  int32_t next_unidirectional = 0;
};

// The inputs of a parametric-sea call that its table's forces per direction are made from.
struct DriftCall {
  int32_t imeth, iwasp, count, nfreq, ndrdir, ndrfrq;
  float dw, grav;
  const float *p, *drdir, *drfrq, *drcoef;
};

// The parameters on the card of the parametric spectrum code iwasp; 0 for any other code.
int32_t parametric_count(int32_t iwasp) {
  for (const WaveSpectrumKind& k : kWaveSpectra)
    if (k.code == iwasp && k.count >= 1 && k.count <= 6) return k.count;
  return 0;
}

// WAMSPC with ICALC 1, or its answers of the last call with the same sea.
void sea_spectrum(DriftWork::Sea& m, int32_t iwasp, int32_t& nf, const float* p, int32_t& ishape,
                  float grav, float* s, float& dwl, float& wmin, float& wmax, float* par,
                  int32_t ipri, int32_t& st) {
  const int32_t count = parametric_count(iwasp);
  const bool same = m.held && count > 0 && m.iwasp == iwasp && m.nfreq == nf &&
                    m.count == count && m.dw == dwl && m.grav == grav &&
                    std::equal(p, p + count, m.p) && m.wmin_in == wmin && m.wmax_in == wmax;
  if (same) {
    nf = m.nf;
    ishape = m.ishape;
    dwl = m.dwl;
    wmin = m.wmin;
    wmax = m.wmax;
    std::copy_n(m.par, 6, par);
    std::copy(m.s.begin(), m.s.end(), s);
    st = 0;
    return;
  }
  m.held = false;
  const int32_t nfreq = nf;
  const float dw = dwl, wmin_in = wmin, wmax_in = wmax;
  WAMSPC(iwasp, nf, p, 1, ishape, grav, s, dwl, wmin, wmax, par, ipri, st);
  if (st != 0 || count == 0 || nf < 0 || nf > nfreq) return;
  try {
    m.s.assign(s, s + nf);
  } catch (const std::bad_alloc&) {
    return;
  }
  m.iwasp = iwasp;
  m.nfreq = nfreq;
  m.count = count;
  m.dw = dw;
  m.grav = grav;
  std::copy_n(p, count, m.p);
  m.wmin_in = wmin_in;
  m.wmax_in = wmax_in;
  m.nf = nf;
  m.ishape = ishape;
  m.dwl = dwl;
  m.wmin = wmin;
  m.wmax = wmax;
  std::copy_n(par, 6, m.par);
  m.held = true;
}

// The irregular condition's integer record is the reader's: the wind sea's spectrum, spreading
// and direction count at words 5, 6 and 13, the swell's at 7, 8 and 14, the numeric spectrum's
// frequency count at 9 (IrregularWaveWord).

void line(int32_t ipri, const fio::Rec& r) { fio::write_record(ipri, r.str()); }
void blank(int32_t ipri) { fio::write_record(ipri, ""); }

// The integral of f over the grid x (n points); a grid of one frequency (an empty sea) holds
// no energy.
bool integrate(int32_t n, const float* x, float* f, int32_t imeth, int32_t ipri, float& result) {
  result = 0.0f;
  if (n < 2) return true;
  const int32_t cnt[2] = {n, 0};
  int32_t st = 0;
  NUMINT(1, cnt, x, f, result, imeth, 0, ipri, st);
  return st == 0;
}

// The part of the integral of f over the grid x from the frequencies above `last`: f taken as 0
// at and below it (f is overwritten there).
bool integrate_beyond(int32_t n, const float* x, float* f, float last, int32_t imeth,
                      int32_t ipri, float& result) {
  result = 0.0f;
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    if (x[i] <= last) f[i] = 0.0f;
    else any = true;
  }
  return !any || integrate(n, x, f, imeth, ipri, result);
}

// The peak period of values v (stride apart) over the grid: from the first strict maximum
// above 0; tchar unchanged when no value is positive.
void peak_period(int32_t n, const float* v, int64_t stride, const float* grid, float& tchar) {
  float vmax = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const float x = v[i * stride];
    if (x > vmax) {
      vmax = x;
      tchar = grid[i];
      if (grid[i] > 0.0f) tchar = kTwoPi / grid[i];
    }
  }
}

// The table's G_j of the call's sea (DriftWork::Unidirectional), made now if none is kept;
// nullptr (with the failing routine's message) when the spectrum, the memory or the
// interpolation fails. s (2 nfreq) and dbar (ndrfrq) are the call's work. What is not `keep`
// (a sea or table that the kept answers do not hold) is made and not kept.
const DriftWork::Unidirectional* unidirectional_forces(DriftWork& w, const DriftCall& c, bool keep,
                                                       float* s, float* dbar, int32_t ipri) {
  const std::size_t table = static_cast<std::size_t>(c.ndrdir) * static_cast<std::size_t>(c.ndrfrq);
  for (const DriftWork::Unidirectional& u : w.unidirectional) {
    if (!keep) break;
    if (u.held && u.imeth == c.imeth && u.iwasp == c.iwasp && u.count == c.count &&
        u.nfreq == c.nfreq && u.ndrdir == c.ndrdir && u.ndrfrq == c.ndrfrq && u.dw == c.dw &&
        u.grav == c.grav && std::equal(c.p, c.p + c.count, u.p) && u.drcoef.size() == table &&
        // the coefficients first: the tables of one body's modes differ there at once
        std::equal(u.drcoef.begin(), u.drcoef.end(), c.drcoef) &&
        std::equal(u.drdir.begin(), u.drdir.end(), c.drdir) &&
        std::equal(u.drfrq.begin(), u.drfrq.end(), c.drfrq))
      return &u;
  }
  DriftWork::Unidirectional& u = w.unidirectional[w.next_unidirectional];
  u.held = false;
  int32_t nf = c.nfreq, ishape = 0, st = 0;
  float wmin = 100.0f, wmax = 0.0f, dwl = c.dw, par[6] = {0, 0, 0, 0, 0, 0};
  sea_spectrum(w.sea, c.iwasp, nf, c.p, ishape, c.grav, s, dwl, wmin, wmax, par, ipri, st);
  if (st != 0) return nullptr;
  const int32_t n = nf;
  std::vector<float>& raw = w.spectrum;
  const int32_t ndrdir = std::max(c.ndrdir, 0), ndrfrq = std::max(c.ndrfrq, 0);
  try {
    if (raw.size() < static_cast<std::size_t>(n)) raw.resize(static_cast<std::size_t>(n));
    if (keep) {
      u.drdir.assign(c.drdir, c.drdir + ndrdir);
      u.drfrq.assign(c.drfrq, c.drfrq + ndrfrq);
      u.drcoef.assign(c.drcoef, c.drcoef + table);
    }
    u.force.assign(static_cast<std::size_t>(ndrdir), 0.0f);
    u.beyond.assign(static_cast<std::size_t>(ndrdir), 0.0f);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  float* grid = s + c.nfreq;  // grid frequencies behind the spectral values
  for (int32_t i = 0; i < n; ++i) {
    raw[i] = s[i];
    grid[i] = static_cast<float>(i) * c.dw + wmin;
  }
  float tch = std::numeric_limits<float>::quiet_NaN();  // stays so when no value is positive
  peak_period(n, raw.data(), 1, grid, tch);
  // The coefficients of each table direction at the grid's rising frequencies: LINT1's
  // interval found by a walk up the rising table instead of a halving at every frequency (the
  // same interval, the same arithmetic); a table that does not rise goes through LINT1. Above
  // the table's last frequency its last coefficients hold (drift_table_frequency).
  const float* drfrq = c.drfrq;
  const float last = ndrfrq >= 1 ? drfrq[ndrfrq - 1] : 0.0f;
  const bool rising = ndrfrq >= 2 && std::is_sorted(drfrq, drfrq + ndrfrq) &&
                      drfrq[0] < drfrq[ndrfrq - 1];
  for (int32_t j = 0; j < ndrdir; ++j) {
    for (int32_t k = 0; k < ndrfrq; ++k) dbar[k] = c.drcoef[static_cast<int64_t>(k) * ndrdir + j];
    int32_t below = 0;  // table frequencies at or below the last grid frequency
    for (int32_t i = 0; i < n; ++i) {
      float dbv = 0.0f;
      const float wq = drift_table_frequency(grid[i], drfrq, ndrfrq);
      if (rising) {
        if (i > 0 && grid[i] < grid[i - 1]) below = 0;
        while (below < ndrfrq && drfrq[below] <= wq) ++below;
        const int32_t at = below == 0 ? 1 : below == ndrfrq ? ndrfrq - 1 : below;
        const float slope = (dbar[at] - dbar[at - 1]) / (drfrq[at] - drfrq[at - 1]);
        dbv = dbar[at - 1] + slope * (wq - drfrq[at - 1]);
      } else {
        float slope = 0.0f;
        LINT1(drfrq, dbar, ndrfrq, wq, dbv, slope, ipri, st);
        if (st != 0) return nullptr;
      }
      s[i] = 2.0f * dbv * raw[i];
    }
    if (!integrate(n, grid, s, c.imeth, ipri, u.force[j])) return nullptr;
    if (!integrate_beyond(n, grid, s, last, c.imeth, ipri, u.beyond[j])) return nullptr;
  }
  u.imeth = c.imeth, u.iwasp = c.iwasp, u.count = c.count, u.nfreq = c.nfreq;
  u.ndrdir = c.ndrdir, u.ndrfrq = c.ndrfrq, u.dw = c.dw, u.grav = c.grav;
  std::copy_n(c.p, c.count, u.p);
  u.peak = !std::isnan(tch);
  u.tchar = tch;
  if (!keep) return &u;
  u.held = true;
  w.next_unidirectional = (w.next_unidirectional + 1) % DriftWork::kUnidirectional;
  return &u;
}

}  // namespace

void warn_drift_table_below_peak(FCStr body, FCStr group, float last, float tpeak, int32_t lpu) {
  if (!(tpeak > 0.0f) || !(last < kTwoPi / tpeak)) return;
  fio::Rec r;
  r.A(" *** WARNING, BODY ").A(body.trimmed()).A(" (group ").A(group.trimmed())
      .A("): ITS DRIFT TABLE STOPS AT").F(last, 7, 3).A(" rad/s, BELOW THE SEA'S PEAK FREQUENCY")
      .F(kTwoPi / tpeak, 7, 3).A(" rad/s; ABOVE IT THE LAST COEFFICIENTS ARE HELD");
  line(lpu, r);
}

void warn_drift_beyond_table(FCStr body, FCStr group, const float* force, const float* beyond,
                             float last, int32_t lpu) {
  const float total = std::hypot(force[0], force[1]), above = std::hypot(beyond[0], beyond[1]);
  if (!(above > kDriftBeyondTableShare * total)) return;
  fio::Rec r;
  r.A(" *** WARNING, BODY ").A(body.trimmed()).A(" (group ").A(group.trimmed()).A("):")
      .F(total > 0.0f ? 100.0f * above / total : 100.0f, 6, 1)
      .A(" % OF ITS HORIZONTAL MEAN WAVE DRIFT COMES FROM ABOVE THE TABLE'S LAST FREQUENCY")
      .F(last, 7, 3).A(" rad/s, WHERE ITS LAST COEFFICIENTS ARE HELD");
  line(lpu, r);
}

void check_drift_direction(int32_t ndir, const float* darr, float& dir, float eps, float dmax,
                           int32_t lpu, int32_t& ierr) {
  if (ndir == 1) return;
  CHKDIR(ndir, darr, dir, eps, dmax, lpu, ierr);
}

void WAVF2A(int32_t icode, int32_t imeth, int32_t irew, int32_t iirw, int32_t isea, int32_t nrew,
            const float* regw, const int32_t* irrec, const float* p, const float* dirpar,
            int32_t nfreq, float* s, float dw, float* uwork, float* dbar, int32_t ndrdir,
            int32_t ndrfrq, const float* drdir, const float* drfrq, const float* drcoef, float grav,
            float head, float dhead, float& fdrift, float& dfdhead, float& tchar, int32_t ipri,
            int32_t& ierr, float* beyond) {
  ierr = 0;
  if (icode == kDriftNothing) return;
  // The messages' records are made on the roads that print them only (a record reserves its
  // line): the equilibrium search calls this at every step of its search.
  auto fail = [&](int32_t label) {
    ierr = -1;
    TRACE_ERROR_RETURN("WAVF2A", label, ipri, ierr);
    fio::Rec r;
    r.X(7).A("Calculation of WAVE DRIFT FORCE");
    line(ipri, r);
  };
  if (icode < kDriftForce || icode > kDriftCentralDerivative) {
    blank(ipri);
    fio::Rec r;
    r.X(7).A("ICODE = ").I(icode, 5).A(" Computation code ");
    line(ipri, r);
    blank(ipri);
    fio::write_record(ipri, "must  be : -1 < ICODE < 4 ");
    return fail(8010);
  }
  if (icode >= kDriftForwardDerivative && dhead == 0.0f) {
    blank(ipri);
    fio::Rec r;
    r.X(7).A("ICODE = ").I(icode, 5).A(" Derivation code ");
    line(ipri, r);
    blank(ipri);
    fio::write_record(ipri, "> 1 means derivation w.r. vessel heading");
    r.clear().X(7).A(" direction increment = ").E(dhead, 10, 5).A(" out of order");
    line(ipri, r);
    return fail(8060);
  }
  if (irew <= 0 && iirw <= 0) {
    fdrift = 0.0f;
    dfdhead = 0.0f;
    if (beyond) *beyond = 0.0f;
    return;
  }
  if (irew > 0 && iirw > 0) {
    blank(ipri);
    fio::Rec r;
    r.X(7).A("ERROR in wave parameters, IREW = ").I(irew, 5).A(" IIRW = ").I(iirw, 5);
    line(ipri, r);
    r.clear().X(7).A("One of the parameters must be > 0 and the other = 0");
    line(ipri, r);
    blank(ipri);
    return fail(110);
  }

  // The irregular sea: its spectrum code, spreading code and number of directions.
  const bool regular = irew > 0;
  int32_t iwasp = 0, ispr = 0, ndir = 0, ntab = 0;
  if (!regular) {
    const bool wind_sea = isea == 1;
    iwasp = irrec[(wind_sea ? kWindSeaSpectrum : kSwellSpectrum) - 1];
    ispr = irrec[(wind_sea ? kWindSeaSpreading : kSwellSpreading) - 1];
    ndir = irrec[(wind_sea ? kWindSeaDirections : kSwellDirections) - 1];
    if (iwasp >= kSpectrumNumeric) ntab = irrec[kNumericFrequencies - 1];
    if (ndir <= 0) {
      blank(ipri);
      fio::Rec r;
      r.X(7).A("NDIR1 = ").I(ndir, 5).A(" Number of direction(s) for wind sea ");
      line(ipri, r);
      r.clear().X(7).A("description must be > 0 ");
      line(ipri, r);
      return fail(110);
    }
    if (nfreq <= 0) {
      blank(ipri);
      fio::Rec r;
      r.X(7).A("No. of frequencies = ").I(nfreq, 5).A(" must be > 0 ");
      line(ipri, r);
      blank(ipri);
      return fail(110);
    }
  }

  // A parametric sea's forces per table direction are kept for the sea and table.
  DriftWork& work = rt().state<DriftWork>();
  const int32_t count = regular ? 0 : parametric_count(iwasp);
  const bool keepable = !regular && iwasp < kSpectrumNumeric && count > 0 && ndrdir >= 1 &&
                        ndrfrq >= 1;
  const DriftCall call{imeth, iwasp, count, nfreq, ndrdir, ndrfrq, dw, grav, p, drdir, drfrq,
                       drcoef};
  std::vector<float>& raw = work.spectrum;
  float* grid = s + nfreq;  // grid frequencies behind the spectral values
  const DriftWork::Unidirectional* uni = nullptr;  // a parametric sea's forces per direction
  float tch = tchar;
  float force[3] = {0.0f, 0.0f, 0.0f};
  float tail = 0.0f;  // the part of force[0] above the table's last frequency
  const float last = ndrfrq >= 1 ? drfrq[ndrfrq - 1] : 0.0f;
  int32_t n = 0;  // grid frequencies of the sea's spectrum
  for (int32_t k = 1; k <= icode; ++k) {
    const float delta = k == 1 ? -head : k == 2 ? -(head + dhead) : dhead - head;
    float& fk = force[k - 1];
    fk = 0.0f;
    if (regular) {
      if (ndrdir < 1) return fail(200);
      float amax = 0.0f;
      for (int32_t j = 0; j < nrew; ++j) {
        const float amp = regw[j], per = regw[nrew + j], dir = regw[3 * nrew + j];
        float beta = ANGLE_MOD_2PI(delta + dir);
        if (ndrdir > 1 && (beta < drdir[0] - kDirectionTolerance ||
                           beta > drdir[ndrdir - 1] + kDirectionTolerance)) {
          return fail(200);
        }
        int32_t st = 0;
        check_drift_direction(ndrdir, drdir, beta, kDirectionTolerance, kLargestDirectionStep,
                              ipri, st);
        if (st != 0) return fail(200);
        float d = 0.0f, s1 = 0.0f, s2 = 0.0f;
        const float w = kTwoPi / per;
        LINT2(drdir, drfrq, drcoef, ndrdir, ndrdir, ndrfrq, 0, beta,
              drift_table_frequency(w, drfrq, ndrfrq), d, s1, s2, ipri, st);
        if (st != 0) return fail(200);
        fk += amp * amp * d;
        if (k == 1 && w > last) tail += amp * amp * d;
        if (amp > amax) {
          amax = amp;
          tch = per;
        }
      }
    } else if (iwasp < kSpectrumNumeric) {
      // The spreading average, about the relative main direction, of the force of each table
      // direction alone.
      if (k == 1) {
        uni = unidirectional_forces(work, call, keepable, s, dbar, ipri);
        if (!uni) return fail(300);
        if (uni->peak) tch = uni->tchar;
      }
      const float spread[2] = {ANGLE_MOD_2PI(delta + dirpar[0]), dirpar[1]};
      int32_t nd = ndir, st = 0;
      UNDIR(ispr, nd, spread, 1, 1, ndrdir, drdir, uni->force.data(), 1, &fk, 1, uwork, ipri,
            st);
      if (st != 0) return fail(300);
      if (k == 1 && beyond) {
        nd = ndir;
        UNDIR(ispr, nd, spread, 1, 1, ndrdir, drdir, uni->beyond.data(), 1, &tail, 1, uwork, ipri,
              st);
        if (st != 0) return fail(300);
      }
    } else if (iwasp == kSpectrumNumeric) {
      // One spectrum per table direction, each with the coefficients at its own direction.
      const float* frq = p;
      const float* dirs = p + ntab;
      const float* val = p + ntab + ndir;
      for (int32_t d = 0; d < ndir; ++d) {
        float beta = ANGLE_MOD_2PI(delta + dirs[d]);
        int32_t st = 0;
        check_drift_direction(ndrdir, drdir, beta, kDirectionTolerance, kLargestDirectionStep,
                              ipri, st);
        if (st != 0) return fail(400);
        if (k == 1 && d == 0) {
          const int64_t need = static_cast<int64_t>(nfreq) * ndir;
          try {
            if (static_cast<int64_t>(raw.size()) < need) raw.resize(static_cast<std::size_t>(need));
          } catch (const std::exception&) {
            return fail(400);
          }
          int32_t nf = nfreq;
          float wmin = 0.0f, wmax = 0.0f;
          WANSPC(ntab, ndir, frq, val, nf, raw.data(), dw, wmin, wmax, ipri, st);
          if (st != 0) return fail(400);
          n = nf;
          for (int32_t i = 0; i < n; ++i) grid[i] = static_cast<float>(i) * dw + wmin;
          for (int32_t c = 0; c < ndir; ++c) peak_period(n, raw.data() + c, ndir, grid, tch);
        }
        for (int32_t i = 0; i < n; ++i) {
          float dv = 0.0f, s1 = 0.0f, s2 = 0.0f;
          LINT2(drdir, drfrq, drcoef, ndrdir, ndrdir, ndrfrq, 0, beta,
                drift_table_frequency(grid[i], drfrq, ndrfrq), dv, s1, s2, ipri, st);
          if (st != 0) return fail(400);
          s[i] = 2.0f * dv * raw[static_cast<int64_t>(i) * ndir + d];
        }
        float part = 0.0f;
        if (!integrate(n, grid, s, imeth, ipri, part)) return fail(400);
        fk += part;
        if (k == 1 && beyond) {
          if (!integrate_beyond(n, grid, s, last, imeth, ipri, part)) return fail(400);
          tail += part;
        }
      }
    }
  }

  fdrift = force[0];
  if (beyond) *beyond = tail;
  if (icode == kDriftForwardDerivative) dfdhead = (force[1] - force[0]) / dhead;
  if (icode == kDriftCentralDerivative) dfdhead = (force[1] - force[2]) / (2.0f * dhead);
  tchar = tch;
}

}  // namespace vork
