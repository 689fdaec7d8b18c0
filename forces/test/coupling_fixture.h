// A small system for the coupling laws: bodies at rest with identity rotation (or turned and
// spinning where a test says so), coupling records
// of 40 words with their reals, coupling points, the force sums' store and a recording
// federation. Each coupling's reals start at its own block of kRealsPerCoupling values.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "forces/coupling_dispatch.h"
#include "core/hla_bindings.h"
#include "core/packing.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "platform/fio/fio.h"
#include "frame/system_records.h"

namespace vork::testing {

inline constexpr int32_t kRealsPerCoupling = 400;
inline constexpr int32_t kSlots = 29;

// The federation as a test sees it: every update and send, in order.
struct HlaRecorder {
  struct Update {
    HlaHandle object, attribute;
    std::vector<double> values;
  };
  static inline std::vector<Update> updates;
  static inline int32_t sends = 0;
  static inline int32_t fail_status = 0;  // returned by updates when set
  static int32_t update(HlaHandle o, HlaHandle a, const double* v, int32_t n) {
    updates.push_back({o, a, std::vector<double>(v, v + n)});
    return fail_status;
  }
  static int32_t send(HlaHandle) {
    ++sends;
    return 0;
  }
  static HlaHandle object(int32_t kind, int32_t a, int32_t) { return 100 * kind + a; }
  static HlaHandle attribute(int32_t, int32_t attribute) { return attribute; }
  static void join() {
    updates.clear();
    sends = 0;
    fail_status = 0;
    HlaBindings& b = hla_bindings();
    b.update_double_attribute = update;
    b.send_object_updates = send;
    b.object_handle = object;
    b.attribute_handle = attribute;
  }
  static const std::vector<double>& values(HlaAttribute a) {
    for (auto it = updates.rbegin(); it != updates.rend(); ++it)
      if (it->attribute == a) return it->values;
    static const std::vector<double> none;
    return none;
  }
};

// What `f` writes on standard output under the test's own runtime `r` (its laws, counters and
// federation kept).
template <class F>
std::string written(ScopedRuntime& r, F f) {
  fio::flush_all();
  const std::size_t before = r->captured().size();
  f();
  fio::flush_all();
  return r->captured().substr(before);
}

struct CouplingFixture {
  int32_t nb, ncpl;
  std::vector<double> state, gamma, vel, vel_b, acc, reals, store;
  std::vector<int32_t> ints, ikey, kcp;
  std::vector<float> rcp;
  double out[kCouplingOutputWords] = {};
  float gravity_density[2] = {9.81f, 1.025f};
  CouplingCall c;

  explicit CouplingFixture(int32_t bodies = 2, int32_t couplings = 1, int32_t points = 0)
      : nb(bodies), ncpl(couplings), state(kStateWords * bodies, 0.0), gamma(kMatrixWords * bodies, 0.0),
        vel(6 * bodies, 0.0), vel_b(6 * bodies, 0.0), acc(6 * bodies, 0.0),
        reals(kRealsPerCoupling * couplings, 0.0), store(6 * kSlots * bodies, 0.0),
        ints(kCouplingRecordWords * couplings, 0), ikey(200, 0),
        kcp(kCouplingPointRecordWords * (points > 0 ? points : 1), 0),
        rcp(80 * (points > 0 ? points : 1), 0.0f) {
    for (int32_t b = 0; b < bodies; ++b)
      for (int i = 0; i < 3; ++i) gamma[9 * b + 4 * i] = 1.0;
    for (int32_t k = 1; k <= couplings; ++k) rec(k)[kCouplingDataStart - 1] = 1 + (k - 1) * kRealsPerCoupling;
    for (int32_t j = 1; j <= points; ++j) point(j)[kPointDataStart - 1] = 1 + 80 * (j - 1);
    ikey[kNbdy - 1] = bodies;
    ikey[kNcpl - 1] = couplings;
    c.state = state.data();
    c.gamma = gamma.data();
    c.velloc = vel.data();
    c.second_velloc = vel_b.data();
    c.accloc = acc.data();
    c.coupling_ints = ints.data();
    c.coupling_reals = reals.data();
    c.point_ints = kcp.data();
    c.point_reals = rcp.data();
    c.store = store.data();
    c.nfkind = kSlots;
    c.ikey = ikey.data();
    c.gravity_density = gravity_density;
    c.lpu = kOut;
    c.module = 3;
  }
  int32_t* rec(int32_t k = 1) { return ints.data() + kCouplingRecordWords * (k - 1); }
  // Real word w of coupling k (from 1).
  double& real(int32_t w, int32_t k = 1) { return reals[kRealsPerCoupling * (k - 1) + w - 1]; }
  int32_t* point(int32_t j) { return kcp.data() + kCouplingPointRecordWords * (j - 1); }
  float* point_real(int32_t j) { return rcp.data() + 80 * (j - 1); }
  void place(int32_t ib, double x, double y, double z) {
    state[kStateWords * (ib - 1)] = x;
    state[kStateWords * (ib - 1) + 1] = y;
    state[kStateWords * (ib - 1) + 2] = z;
  }
  // Global translational velocity (state) and body-axis velocities (identity rotation).
  void move(int32_t ib, double vx, double vy, double vz) {
    for (int i = 0; i < 3; ++i)
      body_state_block(state.data(), ib)[6 + i] = body_dofs(vel.data(), ib)[i] =
          (i == 0 ? vx : i == 1 ? vy : vz);
  }
  // Body ib turned by yaw psi [rad] about the global z axis: its rotation (body to global, by
  // columns) Rz(psi).
  void turn(int32_t ib, double psi) {
    double* g = body_rotation(gamma.data(), ib);
    const double cs = std::cos(psi), sn = std::sin(psi);
    const double r[9] = {cs, sn, 0, -sn, cs, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) g[i] = r[i];
  }
  // Body-axis angular velocity p, q, r [rad/T] of body ib.
  void spin(int32_t ib, double p, double q, double r) {
    double* v = body_dofs(vel.data(), ib) + 3;
    v[0] = p;
    v[1] = q;
    v[2] = r;
  }
  void two_bodies(int32_t type, int32_t b1 = 1, int32_t b2 = 2, int32_t k = 1) {
    rec(k)[kCouplingType - 1] = type;
    rec(k)[kCouplingEnd1Body - 1] = b1;
    rec(k)[kCouplingEnd2Body - 1] = b2;
  }
  double slot18(int32_t ib, int32_t i) const { return store[6 * ((ib - 1) * kSlots + 17) + i]; }
  // One dispatcher call for body ib: ierr, the output in `out`.
  int32_t eval(int32_t ib, int32_t k = 1) {
    c.ib = ib;
    c.icpl = k;
    char name[8];
    int32_t ierr = 0;
    for (double& v : out) v = 0.0;
    FOCPL(c, out, FStr(name, 8), ierr);
    return ierr;
  }
  void mass_unit(const char* unit) { ikey[kMasuni - 1] = pack_word(unit); }
};

}  // namespace vork::testing
