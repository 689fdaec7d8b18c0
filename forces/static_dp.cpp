// The static DP force and the characteristic wave period of the static force sum.
#include "forces/static_dp.h"

#include <algorithm>
#include <cmath>

#include "environment/spectra.h"
#include "forces/thrust_allocation.h"
#include "forces/thrusters.h"
#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/environment_readers.h"

namespace vork {

namespace {

constexpr float kParametricStart = 100.0f;  // asks the spectrum for its own frequency window

// The Kalman type's integral gains, the third triple of its filter gains (RDYN words 76-78).
constexpr int32_t kKalmanIntegralGain = kDpFilterGain + 6;
// The integral states the seeding writes: the initial forces' words (RDYN 13-15).
constexpr int32_t kIntegralState = kDpInitialForce;

bool any_positive(const float* rdp, int32_t first) {
  return rdp[first - 1] > 0.0f || rdp[first] > 0.0f || rdp[first + 1] > 0.0f;
}

// The peak period of the last parametric sea WAVETP was asked for, with what it was made from:
// the static sum asks for it at every evaluation of the equilibrium search, of a sea that stays.
struct KeptWavePeriod {
  bool held = false;
  int32_t type = 0, count = 0, nfreq = 0;
  float dw = 0, grav = 0;
  float p[6] = {};
  bool found = false;  // a positive spectral value, at the period tper
  float tper = 0;
};

// The peak period of n spectral values over the frequency axis: 2 pi / w at the first largest
// positive value (w itself when not above 0); tper unchanged without a positive value.
void peak_period(int32_t n, const float* s, const float* w, float& tper) {
  float smax = 0.0f;
  for (int32_t j = 0; j < n; ++j) {
    if (s[j] > smax) {
      smax = s[j];
      tper = w[j] > 0.0f ? kTwoPi / w[j] : w[j];
    }
  }
}

// The thrusters of a body at rest on the set points of its allocation, and what they deliver
// (Fx, Fy, Mz of T (cos a, sin a) at (x, y)) held against the demand of the allocated DOFs.
// False when a thruster cannot be settled (IERR -1).
bool settle_on_allocation(const DpRecord<const int32_t, float>& dp, const float* demand, const int32_t* kthr,
                          float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
                          int32_t nthr, int32_t lpu, int32_t& ierr) {
  double delivered[3] = {0, 0, 0};
  float arm = 1.0f;  // [L], the largest horizontal distance of a thruster, at least 1
  for (int32_t j = 0; j < nthr; ++j) {
    const int32_t* k = kthr + (kthr_ptr[j] - 1);
    float* r = rthr + (rthr_ptr[j] - 1);
    if (!settle_thruster_on_demand(k, r, lpu, ierr)) return false;
    const float* p = r + (kThrPosition - 1);
    arm = std::max(arm, std::sqrt(p[0] * p[0] + p[1] * p[1]));
    if (k[kThrIntact - 1] != 1) continue;
    const double t = r[kThrThrust - 1], a = r[kThrDirection - 1];
    const double fx = t * std::cos(a), fy = t * std::sin(a);
    delivered[0] += fx;
    delivered[1] += fy;
    delivered[2] += p[0] * fy - p[1] * fx;
  }
  const float force_size =
      std::sqrt(demand[0] * demand[0] + demand[1] * demand[1]) + std::fabs(demand[2]) / arm;
  bool short_of = false;
  for (int32_t d = 0; d < 3; ++d) {
    const float size = d < 2 ? force_size : force_size * arm;
    const float miss = std::fabs(static_cast<float>(delivered[d]) - demand[d]);
    if (dp.word(kDpSurge + d) == 1 && miss > kDpDemandTolerance * size + 1.0e-6f) short_of = true;
  }
  StaticDpShortfall& sf = static_dp_shortfall();
  sf.last = short_of;
  for (int32_t d = 0; d < 3; ++d) {
    sf.last_demand[d] = demand[d];
    sf.last_delivered[d] = static_cast<float>(delivered[d]);
  }
  return true;
}

}  // namespace

int32_t dp_demanded_force(const DpRecord<const int32_t, float>& dp, const double* state,
                          const double* gamma, float mass, float inertia, const DpEnvironment& env,
                          float* demand) {
  demand[0] = demand[1] = demand[2] = 0.0f;
  const int32_t type = dp.type();
  if (type == kVelocityController) return 0;
  if (type < kPidController || type > kZedpController) return -1;
  const int32_t iline = dp.word(kDpLineTension);
  const int32_t iwind = dp[kDpWind];
  const bool kalman = type == kKalmanFilter;

  // Errors of the reference point in body axes.
  double pos[3] = {state[kStateX], state[kStateY], state[kStateZ]};
  double ref[3] = {dp[kDpXref], dp[kDpYref], 0.0};
  ROTATE_VEC_T_D(pos, gamma);
  ROTATE_VEC_T_D(ref, gamma);
  const float xloc = dp[kDpXloc], yloc = dp[kDpYloc];
  const float e[3] = {static_cast<float>(pos[0] + xloc - ref[0]),
                      static_cast<float>(pos[1] + yloc - ref[1]),
                      WRAP_ANGLE_PI(static_cast<float>(state[kStateYaw]) - dp[kDpDref])};
  float f[3] = {0.0f, 0.0f, 0.0f};
  if (type == kPidController) {
    const float* k = &dp.real(kDpPidPositionGain);
    const float j = (xloc * xloc + yloc * yloc) * mass + inertia;
    f[0] = -(k[0] + k[2] * mass * yloc / j) * e[0];
    f[1] = -(k[1] + k[2] * mass * xloc / j) * e[1];
    f[2] = -(k[1] * xloc + k[0] * yloc + k[2]) * e[2];
  } else if (kalman) {
    for (int32_t c = 0; c < 3; ++c) f[c] = e[c] * dp.real(kDpFeedbackGain + c);
  }

  // What the DP system is to balance: always drift and current; wind when it is measured;
  // lines as measured or (Kalman type) through the external stiffness.
  // A PID axis with integral action balances every mean force. A PID axis without it balances
  // nothing: the time domain's PID controller takes no feed forward, so that it settles where
  // its position term alone holds the mean forces (an offset of F / Kp), and so do the statics.
  const int32_t dof[3] = {0, 1, 5};
  float balanced[3] = {0.0f, 0.0f, 0.0f};  // the environmental forces taken away
  for (int32_t c = 0; c < 3; ++c) {
    const int32_t k = dof[c];
    if (type == kPidController && !(dp.real(kDpPidIntegralGain + c) > 0.0f)) continue;
    if (type == kPidController && env.held) {
      balanced[c] = env.held[k];
      f[c] -= balanced[c];
      continue;
    }
    balanced[c] = env.drift[k] + env.current[k];
    if (iwind >= kWindMeasured) balanced[c] += env.wind[k];
    if (iline == kLineMeasured) balanced[c] += env.posi[k] + env.cpl[k];
    f[c] -= balanced[c];
    if (iline == kLineStiffness && kalman) {
      const float* row = &dp.real(kDpStiffness + 3 * c);
      f[c] -= row[0] * e[0] + row[1] * e[1] + row[2] * e[2];
    }
  }

  // Seeding of the integral action with the mean forces it has to carry. The Kalman filter's
  // bias (and an outside controller's) is the environmental force that the measurements leave
  // out, which its controller subtracts. The PID controller has no feed-forward in the time
  // domain and adds its integral action to the demand: its integral starts at the thrust that
  // balances what the demand above takes away (the rest is carried by its position term at the
  // equilibrium's offset), so that the run goes on from the static balance. Seeded with the
  // environmental force itself, the run would start by asking every thruster for the reverse of
  // the static balance.
  const bool gains = type == kPidController ? any_positive(dp.reals(), kDpPidIntegralGain)
                     : kalman               ? any_positive(dp.reals(), kKalmanIntegralGain)
                                            : true;
  if (dp[kDpNoInitialForce] == 1 && gains) {
    for (int32_t c = 0; c < 3; ++c) {
      const int32_t k = dof[c];
      float seed = env.drift[k] + env.current[k];
      if (iline == kLineNotMeasured) seed += env.posi[k] + env.cpl[k];
      if (iwind == kWindNotMeasured) seed += env.wind[k];
      dp.real(kIntegralState + c) = type == kPidController ? -balanced[c] : seed;
    }
    // The PID's integral force acts at the held point: its moment there.
    if (type == kPidController)
      dp.real(kIntegralState + 2) +=
          yloc * dp.real(kIntegralState) - xloc * dp.real(kIntegralState + 1);
  }
  for (int32_t c = 0; c < 3; ++c) demand[c] = f[c];
  return 1;
}

bool warn_dp_axes_without_gains(const DpRecord<const int32_t, float>& dp, FCStr body,
                                int32_t lpu) {
  if (!dp || dp.type() != kPidController || !dp.is_on()) return false;
  static constexpr const char* kAxis[3] = {"SURGE", "SWAY", "YAW"};
  bool any = false;
  for (int32_t c = 0; c < 3; ++c) {
    if (dp.word(kDpSurge + c) != 1) continue;
    if (dp.real(kDpPidPositionGain + c) > 0.0f || dp.real(kDpPidIntegralGain + c) > 0.0f) continue;
    fio::Rec r;
    r.A(" *** WARNING, BODY ").A(body.trimmed()).A(" (group PID CONT DATA): NO POSITION AND NO ")
        .A("INTEGRAL GAIN IN ").A(kAxis[c])
        .A(": ITS DP SYSTEM HOLDS NOTHING THERE, THE BODY GOES WHERE THE OTHER FORCES TAKE IT");
    fio::put(lpu, r);
    any = true;
  }
  return any;
}

void STADP(const DpRecord<const int32_t, float>& dp, const double* state, const double* gamma,
           float mass, float inertia, const float* wind, const float* drift, const float* current,
           const float* posi, const float* cpl, const int32_t* kthr, float* rthr,
           const int32_t* kthr_ptr, const int32_t* rthr_ptr, int32_t nthr, int32_t nsize,
           float* work, int32_t lpu, int32_t& ierr, const float* held) {
  StaticDpShortfall& sf = static_dp_shortfall();
  sf.last = false;
  sf.last_cut = 0.0f;
  const DpEnvironment env{wind, drift, current, posi, cpl, held};
  float demand[3];
  const int32_t st = dp_demanded_force(dp, state, gamma, mass, inertia, env, demand);
  if (st == 0) return;
  if (st < 0) {
    fio::Rec r;
    r.A(" *** ERROR: unknown DP controller type").I(dp.type(), 6);
    fio::put(lpu, r);
    traced_error_exit(true, "STADP ", 50, lpu, ierr);
    return;
  }
  int32_t ia = 0;
  sf.last_limit = total_thrust_limit(dp.ints(), dp.reals());
  ADMALO(kthr, rthr, kthr_ptr, rthr_ptr, dp.ints(), demand, nthr, nsize, work, lpu, ia, 0.0f,
         sf.last_limit, &sf.last_cut);
  if (traced_error_exit(ia < 0, "STADP ", 100, lpu, ierr)) return;
  if (!dp.is_on() || dp[kDpAllocation] < 1) return;  // nothing allocated
  if (!settle_on_allocation(dp, demand, kthr, rthr, kthr_ptr, rthr_ptr, nthr, lpu, ierr))
    traced_error_exit(true, "STADP ", 200, lpu, ierr);
}

StaticDpShortfall& static_dp_shortfall() { return rt().state<StaticDpShortfall>(); }

void book_static_dp_shortfall(int32_t ib) {
  StaticDpShortfall& sf = static_dp_shortfall();
  if (sf.last_cut > 0.0f && sf.cut_bodies++ == 0) {
    sf.cut_ib = ib;
    sf.cut_total = sf.last_cut;
    sf.cut_limit = sf.last_limit;
  }
  sf.last_cut = 0.0f;
  if (!sf.last) return;
  sf.last = false;
  if (sf.bodies++ > 0) return;
  sf.ib = ib;
  std::copy_n(sf.last_demand, 3, sf.demand);
  std::copy_n(sf.last_delivered, 3, sf.delivered);
}

void WAVETP(int32_t irew, int32_t iirw, int32_t nrew, const float* regw, const int32_t* irrec,
            const float* spectrum, int32_t nfreq, float* work, float dw, float grav, float& tper,
            int32_t lpu, int32_t& ierr) {
  fio::Rec r;
  if (irew > 0 && iirw > 0) {
    r.A(" ERROR in wave parameters, IREW = ").I(irew, 5).A("  IIRW = ").I(iirw, 5);
    fio::put(lpu, r);
    fio::put(lpu, " One of the parameters must be > 0 and the other = 0");
    traced_error_exit(true, "WAVETP", 100, lpu, ierr);
    return;
  }
  if (irew > 0) {
    float amax = 0.0f;
    for (int32_t j = 0; j < nrew; ++j) {
      if (regw[j] > amax) {
        amax = regw[j];
        tper = regw[nrew + j];
      }
    }
    return;
  }
  if (iirw <= 0) return;
  const int32_t ndir1 = irrec[kWindSeaDirections - 1];
  if (ndir1 < 1) {
    r.A(" NDIR1 = ").I(ndir1, 5).A(" Number of direction(s) for wind sea ");
    fio::put(lpu, r);
    fio::put(lpu, " description must be > 0 ");
    traced_error_exit(true, "WAVETP", 100, lpu, ierr);
    return;
  }
  if (nfreq < 1) {
    r.A(" No. of frequencies = ").I(nfreq, 5).A(" must be > 0 ");
    fio::put(lpu, r);
    traced_error_exit(true, "WAVETP", 100, lpu, ierr);
    return;
  }
  const int32_t type = irrec[kWindSeaSpectrum - 1];
  float* s = work;
  float* w = work + nfreq;
  int32_t st = 0;
  if (type < kSpectrumNumeric) {
    const WaveSpectrumKind* kind = wave_spectrum(type);
    const int32_t count = kind && kind->count <= 6 ? kind->count : 0;
    KeptWavePeriod& kept = rt().state<KeptWavePeriod>();
    if (count > 0 && kept.held && kept.type == type && kept.count == count &&
        kept.nfreq == nfreq && kept.dw == dw && kept.grav == grav &&
        std::equal(spectrum, spectrum + count, kept.p)) {
      if (kept.found) tper = kept.tper;
      return;
    }
    kept.held = false;
    int32_t nf = nfreq, ishape = 0;
    float w0 = kParametricStart, w1 = 0.0f, step = dw, par[6] = {0, 0, 0, 0, 0, 0};
    WAMSPC(type, nf, spectrum, 1, ishape, grav, s, step, w0, w1, par, lpu, st);
    if (traced_error_exit(st < 0, "WAVETP", 300, lpu, ierr)) return;
    for (int32_t j = nf < 0 ? 0 : nf; j < nfreq; ++j) s[j] = 0.0f;
    for (int32_t j = 0; j < nfreq; ++j) w[j] = w0 + static_cast<float>(j) * step;
    float found = std::nanf("");
    peak_period(nfreq, s, w, found);
    if (!std::isnan(found)) tper = found;
    // A spectrum that warned (st > 0) is made again, so that each call says so.
    if (count > 0 && st == 0) {
      kept = {true, type, count, nfreq, dw, grav, {}, !std::isnan(found), found};
      std::copy_n(spectrum, count, kept.p);
    }
  } else if (type == kSpectrumNumeric) {
    const int32_t ntab = irrec[kNumericFrequencies - 1];
    const float* frq = spectrum;
    const float* val = spectrum + ntab + ndir1;
    for (int32_t k = 0; k < ndir1; ++k) {
      int32_t nf = nfreq;
      float wmin = 0.0f, wmax = 0.0f;
      WANSPC(ntab, 1, frq, val + static_cast<int64_t>(k) * ntab, nf, s, dw, wmin, wmax, lpu, st);
      if (traced_error_exit(st != 0, "WAVETP", 400, lpu, ierr)) return;
      for (int32_t j = nf < 0 ? 0 : nf; j < nfreq; ++j) s[j] = 0.0f;
      if (k == 0) {
        for (int32_t j = 0; j < nfreq; ++j) w[j] = wmin + static_cast<float>(j) * dw;
      }
      peak_period(nfreq, s, w, tper);
    }
  }
}

}  // namespace vork
