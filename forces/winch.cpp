// Winches and tensioners of the coupling points.
#include "forces/winch.h"

#include <algorithm>
#include <cmath>

#include "frame/core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"

namespace vork {

WinchFederation& winch_federation() { return rt().state<WinchFederation>(); }

namespace {

// The reals of one point from its word 1 (p[w - 1] is word w).
struct PointReals {
  float* p;
  int32_t n;  // run intervals
  float& operator[](WinchReal w) const { return p[w - 1]; }
  float& start(int32_t i) const { return p[kWinchIntervals - 1 + i - 1]; }
  float& end(int32_t i) const { return p[kWinchIntervals - 1 + n + i - 1]; }
  float& speed(int32_t i) const { return p[kWinchIntervals - 1 + 2 * n + i - 1]; }
  float& tensioner(TensionerReal w) const { return p[kWinchIntervals - 1 + 3 * n + w]; }
};

// The commanded speed of point j, or the previous speed with a warning when the federation's
// value is not one finite number.
bool commanded_speed(int32_t j, float previous, float& v, int32_t lpu, int32_t& ierr) {
  WinchFederation& fed = winch_federation();
  if (!fed.read || !fed.write) {
    fio::put(lpu, " *** ERROR, NOT YET AVAILABLE : HLA IMPORT OF WINCH COMMANDS");
    return false;
  }
  constexpr int32_t kCapacity = 1;
  double value[kCapacity] = {};
  int32_t count = 0;
  if (fed.read(j, value, kCapacity, count) != 0) return false;
  if (count != kCapacity || !std::isfinite(value[0])) {
    fio::Rec r;
    r.A(" *** WARNING, WINCH COMMAND OF COUPLING POINT").I(j, 5)
        .A(" REFUSED, PREVIOUS SPEED KEPT");
    fio::put(lpu, r);
    if (ierr == 0) ierr = 1;
    v = previous;
    return true;
  }
  v = static_cast<float>(value[0]);
  return true;
}

}  // namespace

void RUNWI(float time, int32_t stage, int32_t iter, int32_t nrec, int32_t ncp, int32_t* kcp,
           float* rcp, const double* /*state*/, const double* /*gamma*/, int32_t lpu,
           int32_t& ierr) {
  for (int32_t j = 1; j <= ncp; ++j) {
    CouplingPointRecord<int32_t> point(kcp + static_cast<int64_t>(j - 1) * nrec);
    const PointReals r{rcp + (point[kPointDataStart] - 1), point[kPointRunIntervals]};
    if (point[kPointCompensator] == kLibraryCompensator && stage < 2 && iter == 0) {
      fio::put(lpu, " *** ERROR, NOT YET AVAILABLE : USER LIBRARY MOTION COMPENSATOR");
      ierr = -1;
      return;
    }
    const int32_t kind = point[kPointWinch];
    if (kind <= kNoWinch) continue;
    const int32_t n = r.n;
    float tl = r[kWinchClock];
    if (n > 0 && tl < r.start(1)) tl = r.start(1);
    const float dt = time - tl, dtp = std::max(dt, 0.0f);
    const float acc = r[kWinchAccelerationLimit], vmax = r[kWinchSpeedLimit];
    const float v_old = r[kWinchSpeed];
    const float vhi = std::min(v_old + dtp * acc, vmax);
    const float vlo = std::max(v_old - dtp * acc, -vmax);
    const float haul = r[kWinchHaulInLimit], pay = r[kWinchPayOutLimit];
    const float l_old = r[kWinchRunLength];
    if (kind == kHlaControlledWinch) {
      if (!winch_federation().import_on) continue;
      float cmd = 0.0f;
      if (!commanded_speed(j, v_old, cmd, lpu, ierr)) {
        traced_error_exit(true, "RUNWI ", 100, lpu, ierr);
        return;
      }
      const float v = std::clamp(cmd, vlo, vhi);
      const float l = std::clamp(l_old + v * dt, -haul, pay);
      r[kWinchRunLength] = l;
      r[kWinchClock] = time;
      r[kWinchSpeed] = v;
      const double back[2] = {v, l};
      if (winch_federation().write(j, back, 2) != 0) {
        traced_error_exit(true, "RUNWI ", 100, lpu, ierr);
        return;
      }
      continue;
    }
    if (kind != kPredefinedRunning || n <= 0) continue;
    int32_t i = 0;
    for (int32_t k = 1; k <= n && i == 0; ++k)
      if (r.start(k) < time && (k == n || time <= r.start(k + 1))) i = k;
    if (i == 0) continue;
    float target = time <= r.end(i) ? r.speed(i) : 0.0f;
    if (l_old < -haul || l_old > pay) target = 0.0f;
    const float v = std::clamp(target, vlo, vhi);
    const float step = tl < r.start(i) ? time - r.start(i) : dt;
    r[kWinchSpeed] = v;
    r[kWinchRunLength] = l_old + v * step;
    r[kWinchClock] = std::fabs(v) < kWinchStopped && i < n ? r.start(i + 1) : time;
  }
}

void PT_F(float time, int32_t ncp, int32_t nrec, int32_t* kcp, float* rcp, int32_t ncrec,
          const int32_t* kcpl, int32_t lpu, int32_t& ierr) {
  int32_t handled = 0;
  for (int32_t j = 1; j <= ncp; ++j) {
    CouplingPointRecord<int32_t> point(kcp + static_cast<int64_t>(j - 1) * nrec);
    const int32_t coupling = point[kPointCoupling];
    if (point[kPointTensioner] == 0 || coupling == 0) continue;
    ++handled;
    const PointReals r{rcp + (point[kPointDataStart] - 1), point[kPointRunIntervals]};
    const float tl = r.tensioner(kTensionerClock);
    r.tensioner(kTensionerClock) = time;
    const float target = r.tensioner(kTensionerTarget);
    float& t0 = r.tensioner(kTensionerSetTension);
    if (t0 == target || !(time > tl)) continue;
    const float change = r.tensioner(kTensionerRampRate) * (time - tl), before = t0;
    t0 = t0 < target ? std::min(t0 + change, target) : std::max(t0 - change, target);
    if (t0 == before) continue;
    const int32_t type =
        CouplingRecord<const int32_t>(kcpl + static_cast<int64_t>(coupling - 1) * ncrec)[kCouplingType];
    if (type == kSimpleWireCoupling) continue;  // the simple wire applies the tensioner itself
    fio::Rec m;
    m.A(" *** ERROR, NOT YET AVAILABLE : TENSIONER CHARACTERISTIC OF COUPLING TYPE").I(type, 3);
    fio::put(lpu, m);
    traced_error_exit(true, "PT_F  ", 1000 + handled, lpu, ierr);
    return;
  }
}

}  // namespace vork
