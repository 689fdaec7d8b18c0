// Test support of the thrust allocation and limitation: the thrusters of one body with records
// of 9 and 32 words one after the other, the DP record with every DOF allocated, and the
// allocation work for up to 20 thrusters.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "forces/thrust_allocation.h"
#include "forces/thrusters.h"
#include "sysfil/dp_system.h"

namespace vork::testing {

struct ThrusterLayout {
  static constexpr int32_t kN = 2 * kMaxThrustersPerBody;
  std::vector<int32_t> ki;
  std::vector<float> kr;
  std::vector<int32_t> kp, rp;
  int32_t kdyn[24] = {};
  std::vector<float> work = std::vector<float>(8 * kN, 0.0f);

  ThrusterLayout() {
    kdyn[kDpMode - 1] = 1, kdyn[kDpAllocation - 1] = 1;
    kdyn[kDpSurge - 1] = kdyn[kDpSway - 1] = kdyn[kDpYaw - 1] = 1;
  }
  int32_t nt() const { return static_cast<int32_t>(kp.size()); }
  float* reals(int32_t j) { return &kr[rp[j] - 1]; }
  const float* reals(int32_t j) const { return &kr[rp[j] - 1]; }
  // A thruster of `type` at (x, y) with FACALL, FMAX, its present direction and NSEC sectors.
  void add(int32_t type, float x, float y, float facall, float fmax, float dir = 0,
           int32_t nsec = 0) {
    kp.push_back(static_cast<int32_t>(ki.size()) + 1);
    rp.push_back(static_cast<int32_t>(kr.size()) + 1);
    ki.resize(ki.size() + 9, 0);
    kr.resize(kr.size() + 32, 0.0f);
    int32_t* k = &ki[kp.back() - 1];
    float* r = reals(nt() - 1);
    k[kThrType - 1] = type, k[kThrLimitSet - 1] = 2, k[kThrSectors - 1] = nsec;
    r[kThrPosition - 1] = x, r[kThrPosition] = y, r[kThrDirection - 1] = dir;
    r[kThrWeight - 1] = facall, r[kThrMaximum - 1] = fmax;
  }
  // ADMALO with the demand, for thrusters that follow it over h (0: the statics); its IERR.
  int32_t run(const float* tau, int32_t lpu = 6, float h = 0.0f) {
    int32_t ierr = 0;
    ADMALO(ki.data(), kr.data(), kp.data(), rp.data(), kdyn, tau, nt(), kN, work.data(), lpu,
           ierr, h);
    return ierr;
  }
  float thrust(int32_t j) const { return reals(j)[kThrDemandThrust - 1]; }
  float direction(int32_t j) const { return reals(j)[kThrDemandDirection - 1]; }
  // The (surge, sway, yaw) of thrusts t and directions a at the thrusters.
  void delivered(const float* t, const float* a, double* out) const {
    out[0] = out[1] = out[2] = 0;
    for (int32_t j = 0; j < nt(); ++j) {
      const float* r = reals(j);
      const double fx = t[j] * std::cos(a[j]), fy = t[j] * std::sin(a[j]);
      out[0] += fx, out[1] += fy;
      out[2] += r[kThrPosition - 1] * fy - r[kThrPosition] * fx;
    }
  }
  // The same for the commanded thrusts in the records.
  void delivered(double* out) const {
    std::vector<float> t, a;
    for (int32_t j = 0; j < nt(); ++j) t.push_back(thrust(j)), a.push_back(direction(j));
    delivered(t.data(), a.data(), out);
  }
};

}  // namespace vork::testing
