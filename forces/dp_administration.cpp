// One DP step of one body: reference, controller, allocation.
#include "forces/dp_administration.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "forces/dp_controllers.h"
#include "forces/dp_kalman.h"
#include "forces/dp_reference.h"
#include "forces/external_forces.h"
#include "forces/module/force_module.h"
#include "forces/positioning_force.h"
#include "forces/thrust_allocation.h"
#include "forces/user_libraries.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/lowpass.h"
#include "core/random.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

// Computes the horizontal-plane force a body's positioning system demands and passes it to its
// thrusters. DYNPOS gets the reference first, then has ADMDP form the feed-forward force and run
// the selected controller, and finally calls the allocation, which also runs with a zero demand
// when the mode is off. ADMDP may replace the controller's result by a force received from the
// federation. The vectors between the stages live in one module block that is overwritten for each
// body, so bodies must be handled one after another; the kept manual forces and the saved random
// value outlast a call.
constexpr int32_t kFederationCapacity = 16;
constexpr int32_t kKalmanGains = 18;
constexpr int32_t kManualForceWords = 3;

// The module data of the DP step, shared by all bodies.
struct DpModule {
  float ff[3] = {};        // feed-forward force
  float meas[3] = {};      // measured position
  float force[3] = {};     // demanded DP force
  float vref[3] = {};      // reference velocity
  float gains[kKalmanGains] = {};
  float eps[3] = {};       // the Kalman filter's innovation
  float saved = 0.0f;      // the second value of the last Box-Muller pair
  // True while saved holds a value that GAUSS_RANDOM has not yet handed out.
  bool pending = false;
  std::vector<float> manual;  // per body: the last manual force accepted from the federation
};

DpModule& dp_module() { return rt().state<DpModule>(); }

// Three words per body, with ib counted from 1: body 2 owns elements 3 to 5. The array grows on
// demand with zeros, so a body without an accepted force yields zero. Growth can move the storage,
// so a pointer must not be held across a call for a higher body.
float* manual_force(int32_t ib) {
  std::vector<float>& m = dp_module().manual;
  if (static_cast<int64_t>(m.size()) < kManualForceWords * int64_t{ib})
    m.resize(kManualForceWords * static_cast<size_t>(ib), 0.0f);
  return m.data() + kManualForceWords * (ib - 1);
}

// The controller values to store, by controller type.
void store_range(int32_t type, int32_t& count, int32_t& first) {
  // first counts from word 60 of the work slice, so 76 stands for word 135. Any other type leaves
  // both outputs as the caller set them.
  if (type == kPidController || type == kVelocityController) {
    count = 12, first = 76;
  } else if (type == kKalmanFilter) {
    count = 24, first = 10;
  } else if (type == kExternalDpFunction) {
    count = 36, first = 1;
  }
}

void pid_family(int32_t type, const float* meas, float* rdyn, float* w, float dt,
                const float* vref, float* force) {
  // Word numbers count from 1, hence the shift by one.
  const auto at = [&](int32_t word) { return w + (word - 1); };
  if (type == kPidController) {
    DP_PID_CONTROLLER(meas, rdyn, rdyn + (kDpXloc - 1), at(kPidKp), at(kPidKv), at(kPidKi),
                      at(kPidWaveFilter1), at(kPidWaveFilter1 + 4), at(kPidWaveFilter2),
                      at(kPidWaveFilter2 + 4), at(kPidSurgeObserver), at(kPidSurgeObserver + 4),
                      at(kPidSwayObserver), at(kPidSwayObserver + 4), at(kPidHeadingObserver),
                      at(kPidHeadingObserver + 4), at(kPidPreviousMeasurement),
                      at(kPidFilter1States), at(kPidFilter2Inputs), at(kPidFilter2States),
                      at(kPidSurgeEstimate), at(kPidSwayEstimate), at(kPidHeadingEstimate),
                      at(kPidIntegral), dt, vref, force);
  } else {
    // Uses the same work layout as the PID branch but takes no kPidKi argument. A change to the
    // word positions therefore affects both controllers.
    DP_VELOCITY_CONTROLLER(
        meas, rdyn, rdyn + (kDpXloc - 1), at(kPidKp), at(kPidKv), at(kPidWaveFilter1),
        at(kPidWaveFilter1 + 4), at(kPidWaveFilter2), at(kPidWaveFilter2 + 4),
        at(kPidSurgeObserver), at(kPidSurgeObserver + 4), at(kPidSwayObserver),
        at(kPidSwayObserver + 4), at(kPidHeadingObserver), at(kPidHeadingObserver + 4),
        at(kPidPreviousMeasurement), at(kPidFilter1States), at(kPidFilter2Inputs),
        at(kPidFilter2States), at(kPidSurgeEstimate), at(kPidSwayEstimate),
        at(kPidHeadingEstimate), at(kPidIntegral), dt, vref, force);
  }
}

// The feed-forward force: wind (filtered when asked) and measured lines.
void feed_forward(const int32_t* ikey, const float* state, int32_t* kdyn, const float* rdyn,
                  float dt, int32_t istep, const float* wind, const float* posi, const float* cpl,
                  float* dpwork, const int32_t* kcpl, const double* rcpl, float* ff) {
  // Picks surge, sway and yaw out of the six-component force vectors.
  const int32_t dof[3] = {0, 1, 5};
  for (int32_t c = 0; c < 3; ++c) ff[c] = 0.0f;
  const int32_t iwind = kdyn[kDpWind - 1];
  if (iwind != kWindIgnored) {
    for (int32_t c = 0; c < 3; ++c) ff[c] = wind[dof[c]];
    if (iwind == kWindFiltered) {
      for (int32_t c = 0; c < 3; ++c) {
        // Each component has three input and three output words of its own, while the filter
        // coefficients share one place. The new sample goes into in[0] before the call and the
        // filtered value is taken from out[0].
        float* in = dpwork + (kDpwWindInputs - 1) + 3 * c;
        float* out = dpwork + (kDpwWindOutputs - 1) + 3 * c;
        in[0] = ff[c];
        LOWPASS2_COEFFS(dt, rdyn[kDpWindFilter - 1], istep, in, out,
                        dpwork + (kDpwWindNumerator - 1), dpwork + (kDpwWindDenominator - 1));
        ff[c] = out[0];
      }
    }
  }
  const int32_t iline = kdyn[kDpLineTension - 1];
  // Line forces are added to the wind part, not put in its place. Codes other than these two add
  // nothing here.
  if (iline == kLineTensions) {
    for (int32_t c = 0; c < 3; ++c) ff[c] += posi[dof[c]] + cpl[dof[c]];
  } else if (iline == kEstimatedLines) {
    float h[3];
    DP_MEASUREMENT_NOISE(ikey, state, kdyn, rdyn, kcpl, rcpl, h);
    for (int32_t c = 0; c < 3; ++c) ff[c] += h[c];
  }
}

// Manual DP from the federation: the mode in "attackPoint", the force in "force". False after
// a failed read (IERR set by the caller).
bool manual_dp(int32_t* kdyn, const float* rdyn, const float* gamma,
               int32_t ib, float* force, int32_t lpu) {
  double v[6];
  int32_t st = read_federation_values(kHlaExternalForce, ib, kHlaAttackPoint, v, 3, "ADMDP ", lpu);
  if (st < 0) return false;
  if (st == 0) {
    // The 0.1 absorbs a value slightly below a whole number: 1.95 becomes 2.05 and gives mode 2,
    // while 2.95 becomes 3.05 and is refused. An accepted mode is stored in KDYN and so also holds
    // for later calls.
    const double mode = std::trunc(v[0] + 0.1);
    if (mode >= 1.0 && mode <= 2.0) {
      kdyn[kDpManual - 1] = static_cast<int32_t>(mode);
    } else {
      fio::Rec r;
      r.A(" *** WARNING, ADMDP: MANUAL DP MODE").F(static_cast<float>(v[0]), 12, 3)
          .A(" FROM THE FEDERATION REFUSED, MODE").I(kdyn[kDpManual - 1], 2).A(" KEPT");
      fio::put(lpu, r);
    }
  }
  // In any mode but manual on, the controller's force is replaced by zero, not passed through.
  if (kdyn[kDpManual - 1] != kManualDpOn) {
    force[0] = force[1] = force[2] = 0.0f;
    return true;
  }
  float* kept = manual_force(ib);
  st = read_federation_values(kHlaExternalForce, ib, kHlaForce, v, 6, "ADMDP ", lpu);
  if (st < 0) return false;
  // A positive status means the values were refused; the force accepted last for this body is then
  // used again.
  if (st == 0) {
    const double factor = federation_force_factor();
    float f[3], m[3], fb[3], mb[3];
    for (int32_t i = 0; i < 3; ++i) {
      f[i] = static_cast<float>(v[i] / factor);
      m[i] = static_cast<float>(v[3 + i] / factor);
    }
    // gamma turns body axes into global ones, so its transpose brings the received force and
    // moment into body axes.
    MULT_MAT3T_VEC3(gamma, f, fb);
    MULT_MAT3T_VEC3(gamma, m, mb);
    const float xloc = rdyn[kDpXloc - 1], yloc = rdyn[kDpYloc - 1];
    kept[0] = fb[0];
    kept[1] = fb[1];
    // Adds the moment of the force about the body origin for the point (xloc, yloc). With xloc 10,
    // yloc 0 and a sway force of 2, the yaw moment grows by 20.
    kept[2] = mb[2] + xloc * fb[1] - yloc * fb[0];
  }
  for (int32_t i = 0; i < 3; ++i) force[i] = kept[i];
  return true;
}

}  // namespace

UserDpRoutines& user_dp_routines() { return rt().state<UserDpRoutines>(); }

int32_t CALL_USER_DPEXFO(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                         float* rdyn, float* refpt, float* ctrl, const float* vref, float* force,
                         int32_t& ierr) {
  const UserDpRoutines& u = user_dp_routines();
  // A routine in the table takes precedence over the loaded user library. The return value tells
  // whether the call took place, and ierr carries the routine's own status, so callers must test
  // both.
  if (!u.dpexfo)
    return user_library_dpexfo(slot, first, nparam, meas, rdyn, refpt, ctrl, vref, force, ierr);
  // first is an offset from 0 into the parameter lists; a missing list is passed on as null, not
  // as an offset from null.
  ierr = u.dpexfo(slot, nparam, u.iparam ? u.iparam + first : nullptr,
                  u.rparam ? u.rparam + first : nullptr, meas, rdyn, refpt, ctrl, vref, force);
  return 0;
}

int32_t CALL_USER_DPREF(int32_t slot, int32_t first, int32_t nparam, const float* meas,
                        float* refpt, float* ref, float* vref, int32_t& ierr) {
  const UserDpRoutines& u = user_dp_routines();
  if (!u.dpref) return user_library_dpref(slot, first, nparam, meas, refpt, ref, vref, ierr);
  ierr = u.dpref(slot, nparam, u.iparam ? u.iparam + first : nullptr,
                 u.rparam ? u.rparam + first : nullptr, meas, refpt, ref, vref);
  return 0;
}

int32_t read_federation_values(int32_t kind, int32_t ib, int32_t attribute, double* values,
                               int32_t capacity, const char* routine, int32_t lpu,
                               double largest) {
  double buf[kFederationCapacity];
  // The local buffer bounds the read, so a request for more than 16 values is cut to 16 and later
  // elements of values stay untouched.
  if (capacity > kFederationCapacity) capacity = kFederationCapacity;
  int32_t count = 0;
  const int32_t st = HLA_GET_DOUBLE_ATTRIBUTE(hla_object_handle(kind, ib),
                                              hla_attribute_handle(kind, attribute), buf,
                                              capacity, count);
  // A positive bridge code is turned into kBridgeFailed, because callers take a positive result
  // for refused values.
  if (st != kBridgeOk) return st < 0 ? st : kBridgeFailed;
  // The count is checked before the loop, which keeps the loop inside the buffer. An empty answer
  // is refused as well.
  bool good = count >= 1 && count <= capacity;
  for (int32_t i = 0; good && i < count; ++i)
    good = std::isfinite(buf[i]) && std::fabs(buf[i]) <= largest;
  if (!good) {
    fio::Rec r;
    r.A(" *** WARNING, ").A(routine).A(": FEDERATION VALUES REFUSED (COUNT").I(count, 6)
        .A(", CAPACITY").I(capacity, 3).A(", OR A VALUE NOT FINITE OR OUT OF RANGE),");
    fio::put(lpu, r);
    r.clear().A("     THE PREVIOUS VALUES ARE KEPT");
    fio::put(lpu, r);
    return 1;
  }
  // A short answer is accepted and padded with zeros: two values for a capacity of 3 give a third
  // value of 0.
  for (int32_t i = 0; i < capacity; ++i) values[i] = i < count ? buf[i] : 0.0;
  return 0;
}

float GAUSS_RANDOM(int32_t& seed) {
  DpModule& m = dp_module();
  // The saved value is returned without touching seed, even if it came from another caller's seed.
  if (m.pending) {
    m.pending = false;
    return m.saved;
  }
  float u1 = 0.0f;
  // The logarithm of zero is minus infinity, so a zero draw is repeated; each repeat advances the
  // seed.
  do {
    u1 = RANDOM_UNIFORM(0.0f, 1.0f, 1, seed);
  } while (u1 <= 0.0f);
  const float u2 = RANDOM_UNIFORM(0.0f, 1.0f, 1, seed);
  // With u1 = 0.1353 the radius is about 2; u2 = 0.25 then gives an angle of pi/2, so about 0 is
  // returned and about 2 is saved.
  const float r = std::sqrt(-2.0f * std::log(u1));
  const float angle = kTwoPi * u2;
  m.saved = r * std::sin(angle);
  m.pending = true;
  return r * std::cos(angle);
}

void reset_gauss_random() {
  DpModule& m = dp_module();
  // Clearing the flag is what discards the value, since saved is read only while pending is set.
  m.pending = false;
  m.saved = 0.0f;
}

void DP_MEASUREMENT_NOISE(const int32_t* ikey, const float* state, int32_t* kdyn,
                          const float* rdyn, const int32_t* kcpl, const double* rcpl,
                          float* force) {
  force[0] = force[1] = force[2] = 0.0f;
  const int32_t nnl = kdyn[kDpEstimatedLines - 1];
  int32_t offset = 0;
  // Each estimated line takes 2 n + 4 real words ahead of the hawser data. Two lines with 3 and 5
  // points take 10 + 14 = 24 words, so the hawsers start at word 112 of RDYN.
  for (int32_t j = 1; j <= nnl; ++j) offset += 2 * kdyn[kDpEstimatedLines - 1 + j] + 4;
  // The hawser count follows the point counts: with two lines it is word 28 and the records start
  // at word 29.
  const int32_t nh = kdyn[2 * nnl + 24 - 1];
  if (nh <= 0 || !kcpl || !rcpl) return;
  const float c = std::cos(state[kStateYaw]), s = std::sin(state[kStateYaw]);
  const int32_t reclen = ikey[kNikcpl - 1];
  for (int32_t j = 1; j <= nh; ++j) {
    // Three integers per hawser: the seed, the coupling number counted from 1 and the sign. The
    // real record holds sigma and the two lever arms.
    int32_t* h = kdyn + (2 * nnl + 25 - 1) + 3 * (j - 1);
    const float* hr = rdyn + (kDpLineTables - 1) + offset + 3 * (j - 1);
    const int32_t* rec = kcpl + static_cast<int64_t>(h[1] - 1) * reclen;
    const int32_t type = rec[kCouplingType - 1];
    const int32_t p = rec[kCouplingDataStart - 1];
    int32_t seed = h[0];
    // Both draws come before the type test, so an unsupported coupling also uses up its two
    // values. With nothing pending at entry, each hawser thus consumes one whole pair from its own
    // seed.
    const float g1 = GAUSS_RANDOM(seed), g2 = GAUSS_RANDOM(seed);
    // The advanced seed goes back into KDYN; without this the same noise would be drawn at each
    // step.
    h[0] = seed;
    const float sigma = hr[0], e = static_cast<float>(h[2]);
    int32_t first = 0;
    if (type == kFixedElongationCoupling) {  // the hawser's stored global force
      first = p + kFixedForce - 1;
    } else if (type == kSimpleWireCoupling) {
      first = p + kWireForce - 1;
    } else {
      continue;
    }
    // Noise is added to the global components, before the rotation into body axes. At a yaw of 90
    // degrees a global y force of 10 becomes a surge force of 10.
    const float fx = e * static_cast<float>(rcpl[first - 1]) + sigma * g1;
    const float fy = e * static_cast<float>(rcpl[first]) + sigma * g2;
    const float x = fx * c + fy * s, y = fy * c - fx * s;
    force[0] += x;
    force[1] += y;
    force[2] += hr[1] * y - hr[2] * x;
  }
}

void EXDPFO(int32_t*, float*, double*, const int32_t*, int32_t iset, const int32_t* ptab,
            int32_t ib, const float* meas, float* rdyn, float* refpt, float* ctrl,
            const float* vref, float* force, int32_t lpu, int32_t& ierr) {
  SET_STOR_BODY(ib);
  // ptab holds running totals: with 0, 4, 9 the second set starts at offset 4 and has 5
  // parameters. Without a set or a table the routine gets no parameters.
  const int32_t first = iset >= 1 && ptab ? ptab[iset - 1] : 0;
  const int32_t count = iset >= 1 && ptab ? ptab[iset] - first : 0;
  int32_t user = 0;
  const int32_t st = CALL_USER_DPEXFO(ib, first, count, meas, rdyn, refpt, ctrl, vref, force, user);
  // Reports a failure of the user routine itself. A call that could not be made has a negative st
  // and goes straight to the trace below.
  if (st == 0 && user < 0) {
    UserLibraryTable& t = user_library_table();
    fio::Rec what;
    what.A("DP CONTROLLER OF BODY").I(ib, 4);
    report_user_routine_error(what.str(), "dpexfo_",
                              user_dp_routines().dpexfo ? nullptr
                                                        : t.slot(t.slot_of(kDpForceSlots, ib)),
                              user, lpu);
  }
  traced_error_exit(st < 0 || user < 0, "EXDPFO", 100, lpu, ierr);
}

void ADMDP(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ptab,
           int32_t* kdyn, float* rdyn, const float* state, const float* gamma, float dt,
           int32_t istep, const float* wind, const float* posi, const float* cpl, float* force,
           int32_t hf, float* dpwork, float* vref, int32_t ib, int32_t module, int32_t hla,
           int32_t& count, int32_t& first, const int32_t* kcpl, const double* rcpl,
           const int32_t* ikey, int32_t lpu, int32_t& ierr) {
  DpModule& m = dp_module();
  // Only the Kalman branch reads this force, but it is formed for each type, so the hawser seeds
  // advance under the other controllers too.
  feed_forward(ikey, state, kdyn, rdyn, dt, istep, wind, posi, cpl, dpwork, kcpl, rcpl, m.ff);
  float* meas = m.meas;
  meas[0] = state[kStateX];
  meas[1] = state[kStateY];
  meas[2] = state[kStateYaw];
  // Taken before the federation is read. A switch to manual received in this call changes the
  // force at once, but the reference follows the measured position only from the next call.
  const int32_t imadp = kdyn[kDpManual - 1];
  if (imadp == kManualDpOn) {
    for (int32_t i = 0; i < 3; ++i) {
      vref[i] = 0.0f;
      rdyn[i] = meas[i];
    }
  }
  const int32_t type = kdyn[kDpType - 1];
  switch (type) {
    case kPidController:
    case kVelocityController:
      pid_family(type, meas, rdyn, dpwork, dt, vref, force);
      break;
    case kKalmanFilter: {
      // Scaled into a separate array because RDYN must keep the unscaled gains; scaling in place
      // with a step of 0.5 would halve them again at each call.
      for (int32_t i = 0; i < kKalmanGains; ++i) m.gains[i] = rdyn[kDpFilterGain - 1 + i] * dt;
      // The controller counts steps from 0, whereas istep starts at 1.
      int32_t n = istep - 1;
      const auto r = [&](int32_t w) { return rdyn + (w - 1); };
      const auto w = [&](int32_t word) { return dpwork + (word - 1); };
      DP_KALMAN_CONTROLLER(w(kDpwKalmanState), meas, rdyn, r(kDpXloc), w(kDpwThrustForce), m.ff,
                           r(kDpMass), r(kDpDrag), r(kDpNominalVelocity), r(kDpFeedbackGain),
                           m.gains, w(kDpwController), dt, 1, kdyn[kDpBiasModel - 1], n, force,
                           w(kDpwKalmanAdaptation), m.eps, vref, kdyn, rdyn, hf);
      break;
    }
    case kExternalDpFunction: {
      int32_t st = 0;
      EXDPFO(iw, rw, dw, ipdms, kdyn[kDpControllerLibrary - 1], ptab, ib, meas, rdyn,
             rdyn + (kDpXloc - 1), dpwork + (kDpwController - 1), vref, force, lpu, st);
      if (traced_error_exit(st < 0, "ADMDP ", 3000, lpu, ierr)) return;
      break;
    }
    case kZedpController:
      traced_error_exit(true, "ADMDP ", 4000, lpu, ierr);
      return;
    default:
      ierr = -1;
      return;
  }
  store_range(type, count, first);
  // Runs after the controller, so the controller still updates its work words while its force is
  // overridden. With a stored mode of 0 the federation is not asked, so it cannot switch manual
  // control on by itself.
  if (imadp >= 1 && module == kDynamicModule && hla == 1 &&
      !manual_dp(kdyn, rdyn, gamma, ib, force, lpu))
    traced_error_exit(true, "ADMDP ", 1000 * type, lpu, ierr);
}

void DYNPOS(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ikey,
            const int32_t* ptab, int32_t ib, float dt, int32_t istep, int32_t hla, int32_t* kdyn,
            float* rdyn, const float* state, const float* gamma, const float* ref_state,
            const float* ref_gamma, int32_t* guidance, float* waypoints, const float* wind,
            const float* posi, const float* cpl, int32_t hf, int32_t module, float* dpwork,
            const int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
            int32_t nt, int32_t n, float* work, int32_t& count, int32_t& first, int32_t lpu,
            int32_t& ierr) {
  // Reports an empty range of values to store and leaves the thruster records and ierr untouched.
  if (kdyn[kDpType - 1] == kZedpController) {
    count = 0;
    first = 1;
    return;
  }
  DpModule& m = dp_module();
  float* force = m.force;
  int32_t st = 0;
  // With the mode off, reference and controller are skipped and count and first keep the caller's
  // values. Allocation still follows, so the thrusters receive a demand of zero.
  if (kdyn[kDpMode - 1] < 1) {
    force[0] = force[1] = force[2] = 0.0f;
  } else {
    const float meas[3] = {state[kStateX], state[kStateY], state[kStateYaw]};
    const auto w = [&](int32_t word) { return dpwork + (word - 1); };
    // Must precede ADMDP, which takes the reference in RDYN and the reference velocity in m.vref.
    REFDP(iw, rw, dw, ipdms, ikey, ptab, w(kDpwReferenceInputs), w(kDpwReferenceOutputs),
          w(kDpwReferenceNumerator), w(kDpwReferenceDenominator), ib, istep, hla, kdyn, rdyn,
          meas, guidance, waypoints, state, gamma, ref_state, ref_gamma, dt, m.vref, lpu, st);
    if (traced_error_exit(st < 0, "DYNPOS", 100, lpu, ierr)) return;
    // IPDMS holds positions counted from 1 in the work arrays. Without it both pointers are null
    // and the measured hawser force stays zero.
    const int32_t* kcpl = ipdms ? iw + (ipdms[kKcpl - 1] - 1) : nullptr;
    const double* rcpl = ipdms ? dw + (ipdms[kRcpl - 1] - 1) : nullptr;
    ADMDP(iw, rw, dw, ipdms, ptab, kdyn, rdyn, state, gamma, dt, istep, wind, posi, cpl, force,
          hf, dpwork, m.vref, ib, module, hla, count, first, kcpl, rcpl, ikey, lpu, st);
    if (traced_error_exit(st < 0, "DYNPOS", 200, lpu, ierr)) return;
  }
  ADMALO(kthr, rthr, kthr_ptr, rthr_ptr, kdyn, force, nt, n, work, lpu, st, dt,
         total_thrust_limit(kdyn, rdyn));
  traced_error_exit(st < 0, "DYNPOS", 300, lpu, ierr);
}

}  // namespace vork
