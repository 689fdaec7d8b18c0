// The time-domain federate's exchange around one step:
//   RATIO hla-updates/bare-bindings <CPU time ratio> target 1.7
// VORK_HLA_UPDATES in mode 1 (the commanded set tensions of two tensioners in, their feedback
// out; the motion of two controllable connections in) and in mode 2 (a body moved by another
// federate taken in, three published bodies out stamped with the step's time, the time
// advance), against the same federation calls with the same value counts made directly on
// handles and buffers prepared beforehand, with the same arithmetic on the bodies' states
// written out. Under both sides lies one in-process federation that does no more than keep the
// values it is given (no Java VM), so that the ratio shows what the exchange adds to the calls
// and the arithmetic. Before timing, one step of each side must leave the same values in the
// federation and the work space; either side fails when it allocates in its loop or when a
// call fails.
//
// The ratio comes from short batches of kBatchSteps steps of each side in turn on one fixture
// (interleaved_pairs, the median of the pairs' ratios), not from the two benchmarks' own runs:
// a side lasts a third of a microsecond, and two runs of a twentieth of a second each met the
// load of a shared machine at different moments, which moved their median between 1.1 and 1.6 from
// one program run to the next. Batches of a millisecond or so, taken in turn a few thousand
// times, meet the same load. What the batches cannot take out is the core a run lands on: beside
// a busy neighbour (the other hardware thread of the same core) the exchange, which walks the
// work space and the federate's tables, slows more than the bare side, which holds everything
// in a few registers and arrays. Runs held to one core give one median within a few hundredths
// (1.20 to 1.30 on three cores of a busy machine), runs left to the scheduler 1.1 to 1.5, and
// runs held to the core they started on 1.56 four times in six. The target is therefore 1.7:
// the exchange's own cost (1.10 to 1.16 of the bare calls in the release build) with the room
// such a core takes; a ratio above it is the exchange's, not the machine's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "cosim/kav_federation.h"
#include "cosim/kav_object_model.h"
#include "dynamics/body_state.h"
#include "dynamics/equation_system.h"
#include "dynamics/mass_model.h"
#include "forces/winch.h"
#include "frame/system_records.h"
#include "programs/ruvota/federate/run_federates.h"
#include "programs/ruvota/federate/time_domain_federate.h"
#include "qob/workspace.h"

namespace vork {
namespace {

constexpr int32_t kBodies = 4;           // bodies 1-3 published, body 4 moved by the federation
constexpr int32_t kDrivenBody = 4;
constexpr int32_t kPoints = 4;           // points 1-2 tensioners, 3-4 controllable connections
constexpr int32_t kPointRealWords = 24;  // reals per point: the winch words and a tensioner block
constexpr int32_t kMaxObjects = 32;
constexpr int32_t kMaxAttributeHandles = 64;
constexpr int32_t kSlotValues = 12;
constexpr double kDt = 0.05;  // [T]

// A federation that keeps the last values of every (object, attribute) in a fixed table and
// answers every other call with success: the least a federation can do. The calls of the step
// are kept out of line, so that the bare loop calls them as the program does and does not take
// their bodies in (a real federation lies behind its interface in another library).
class KeepingFederation final : public KavFederation {
 public:
  struct Slot {
    double v[kSlotValues];
    int32_t n = 0;
  };
  int64_t sends = 0;
  double granted = 0;

  Slot& slot(int32_t o, int32_t a) { return slots_[o][a]; }
  bool in_range(int32_t o, int32_t a) const {
    return o > 0 && o < kMaxObjects && a > 0 && a < kMaxAttributeHandles;
  }

  bool initialized() override { return true; }
  void init(const std::string&, bool, int32_t& st) override { st = 0; }
  void join(const std::string&, int32_t, const std::string&, const std::string&, double,
            int32_t& st) override { st = 0; }
  void join_logging(const std::string&, const std::string&, double, int32_t& st) override {
    st = 0;
  }
  void sync_achieved(const std::string&, int32_t& st) override { st = 0; }
  void class_handle(const std::string&, int32_t& h, int32_t& st) override { h = -1, st = -2; }
  void attribute_handle(int32_t, const std::string&, int32_t& h, int32_t& st) override {
    h = -1, st = -2;
  }
  void publish(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& st) override { st = 0; }
  void subscribe(int32_t, const int32_t*, const int32_t*, int32_t, int32_t& st) override {
    st = 0;
  }
  void register_object(const std::string&, int32_t, int32_t& h, int32_t& st) override {
    h = -1, st = -2;
  }
  void initialize_attributes(int32_t, const int32_t*, const int32_t*, int32_t,
                             int32_t& st) override { st = 0; }
  void update_integer(int32_t, int32_t, const int32_t*, int32_t, int32_t& st) override { st = 0; }
  void update_float(int32_t, int32_t, const float*, int32_t, int32_t& st) override { st = 0; }
  [[gnu::noinline]] void update_double(int32_t o, int32_t a, const double* v, int32_t n,
                                       int32_t& st) override {
    if (!in_range(o, a) || n > kSlotValues) {
      st = -2;
      return;
    }
    Slot& s = slots_[o][a];
    std::copy(v, v + n, s.v);
    s.n = n;
    st = 0;
  }
  void update_character(int32_t, int32_t, FCStr, int32_t& st) override { st = 0; }
  [[gnu::noinline]] void send(int32_t, int32_t& st) override {
    ++sends;
    st = 0;
  }
  [[gnu::noinline]] void send_at(int32_t, double, int32_t& st) override {
    ++sends;
    st = 0;
  }
  void get_object(const std::string&, int32_t, int32_t& h, int32_t& st) override {
    h = -1, st = -2;
  }
  void get_integer(int32_t, int32_t, int32_t*, int32_t, int32_t& count, int32_t& st) override {
    count = 0, st = -3;
  }
  [[gnu::noinline]] void get_double(int32_t o, int32_t a, double* v, int32_t capacity,
                                    int32_t& count, int32_t& st) override {
    count = 0;
    if (!in_range(o, a)) {
      st = -2;
      return;
    }
    const Slot& s = slots_[o][a];
    if (s.n == 0) {
      st = -3;
      return;
    }
    count = s.n;
    std::copy(s.v, s.v + std::min(s.n, capacity), v);
    st = 0;
  }
  void is_updated(int32_t, int32_t, int32_t& u, int32_t& st) override { u = 0, st = 0; }
  void divest(int32_t, int32_t, int32_t, int32_t& st) override { st = 0; }
  void acquire(int32_t, int32_t, int32_t, int32_t& st) override { st = 0; }
  [[gnu::noinline]] void request_time_advance(double t, int32_t& st) override {
    granted = t;
    st = 0;
  }
  void error_message(FStr text) override { text.fill(); }
  void detailed_error_message(FStr text) override { text.fill(); }

 private:
  std::array<std::array<Slot, kMaxAttributeHandles>, kMaxObjects> slots_{};
};

// The fixture's work space: the key data, the coupling-point records and reals, and the bodies'
// motion arrays, placed by hand; and the federate's tables and handles as a start-up leaves
// them.
struct Fixture {
  WorkspaceBlock block{20000};
  std::vector<int32_t> ipdms = std::vector<int32_t>(1000, 0);
  KeepingFederation fed;
  int32_t cursor = 1;  // next free int32 word

  // Array n of `words` int32 words (doubles: `words` is twice the count), 8-byte aligned.
  void place(int32_t n, int32_t words, bool doubles) {
    cursor += (cursor - 1) % 2;
    ipdms[n - 1] = doubles ? (cursor + 1) / 2 : cursor;
    cursor += words;
  }
  WorkspaceArrays arrays() { return {block.data(), ipdms.data()}; }

  Fixture() {
    place(kKeyArray, 400, false);
    place(kCouplingPointArray, kPoints * kCouplingPointRecordWords, false);
    place(kCouplingPointReals, kPoints * kPointRealWords, false);
    place(kStateArray, 2 * 12 * kBodies, true);
    place(kGammaArray, 2 * 9 * kBodies, true);
    place(kVellocArray, 2 * 6 * kBodies, true);
    place(kAcclocArray, 2 * 6 * kBodies, true);
    place(kAccglbArray, 2 * 6 * kBodies, true);
    const WorkspaceArrays a = arrays();
    KeyData<int32_t> key = a.key();
    key[kNbdy] = kBodies;
    key[kNikbdy] = 1;
    key[kCouplingPointCount] = kPoints;
    key[kNikcpt] = kCouplingPointRecordWords;
    key[kHlaFlag] = 1;
    key[kFemCoupledBodies] = 0;
    for (int32_t p = 1; p <= kPoints; ++p) {
      CouplingPointRecord<int32_t> r(a.ints(kCouplingPointArray) +
                                     (p - 1) * kCouplingPointRecordWords);
      r[kPointDataStart] = 1 + (p - 1) * kPointRealWords;
      r[kPointRunIntervals] = 0;
      float* block = a.reals(kCouplingPointReals) + (p - 1) * kPointRealWords +
                     (kWinchIntervals - 1);
      block[kTensionerTarget] = 300.0f;
      block[kTensionerSetTension] = 290.0f + p;
      block[kTensionerPosition] = 0.1f * p;
    }
    // Bodies turned about z by a few degrees, moving and accelerating.
    for (int32_t ib = 1; ib <= kBodies; ++ib) {
      double* x = a.doubles(kStateArray) + 12 * (ib - 1);
      const double yaw = 0.05 * ib;
      for (int32_t i = 0; i < 12; ++i) x[i] = 0.01 * (i + 1) * ib;
      x[5] = yaw;
      double* g = a.doubles(kGammaArray) + 9 * (ib - 1);
      const double c = std::cos(yaw), s = std::sin(yaw);
      const double r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};  // by columns
      std::copy(r, r + 9, g);
      for (int32_t i = 0; i < 6; ++i) {
        a.doubles(kVellocArray)[6 * (ib - 1) + i] = 0.1 * (i + 1);
        a.doubles(kAcclocArray)[6 * (ib - 1) + i] = 0.01 * (i + 1);
      }
    }
    set_kav_federation(&fed);
    TimeDomainFederate& f = time_domain_federate();
    f.joined = true;
    f.full = true;
    f.force_factor = 1000.0f;
    f.advance_time = 0;
    KavTableSizes sizes;
    sizes.bodies = kBodies;
    sizes.coupling_points = kPoints;
    f.tables.allocate(sizes);
    f.point_motion.assign(12 * kPoints, 0.0);
    // Handles as the bridge would make them: attributes numbered through, objects likewise.
    int32_t next = 1;
    for (int32_t c = 0; c < kKavClassCount; ++c) {
      f.handles.class_handle[c] = 100 + c;
      const KavClassSpec& spec = kav_class(static_cast<KavClass>(c));
      for (int32_t k = 0; k < spec.attribute_count; ++k)
        f.handles.attribute[c][k] = next++;
    }
    int32_t object = 1;
    for (int32_t ib = 1; ib <= kBodies; ++ib) {
      if (ib == kDrivenBody)
        f.tables.foreign_body(ib) = object++;
      else
        f.tables.body(ib) = object++;
    }
    f.tables.tensioner(1) = object++;
    f.tables.tensioner(2) = object++;
    f.tables.connection(3) = object++;
    f.tables.connection(4) = object++;
    // What the other federates sent: the set tensions, the connections' motion and the driven
    // body's state with its estimates.
    const KavHandles& h = f.handles;
    const auto put = [&](int32_t o, KavClass c, int32_t attr, int32_t n, double base) {
      KeepingFederation::Slot& s = fed.slot(o, h.attr(c, attr));
      for (int32_t i = 0; i < n; ++i) s.v[i] = base + 0.1 * i;
      s.n = n;
    };
    for (int32_t p = 1; p <= 2; ++p)
      put(f.tables.tensioner(p), KavClass::kOneAxisControllable, kav::kValue, 1, 3.1e5);
    for (int32_t p = 3; p <= 4; ++p) {
      put(f.tables.connection(p), KavClass::kControllableConnection, kav::kConnPosition, 6, p);
      put(f.tables.connection(p), KavClass::kControllableConnection, kav::kConnVelocity, 6, 0.0);
    }
    for (int32_t attr : {kav::kPosition, kav::kVelocity, kav::kAcceleration, kav::kEstPosition,
                         kav::kEstVelocity})
      put(f.tables.foreign_body(kDrivenBody), KavClass::kBody, attr, 6, 0.01 * (attr + 1));
    // The start-up ends by listing the objects of the exchange.
    prepare_hla_step_lists(block.data(), ipdms.data());
  }
  ~Fixture() {
    set_kav_federation(nullptr);
    time_domain_federate().tables.release();
    time_domain_federate().step = HlaStepLists{};
    time_domain_federate().joined = false;
  }
};

// Both sides fail when their loop allocated or a call failed.
bool clean(benchmark::State& st, long long allocations_before, bool ok) {
  if (!ok) {
    st.SkipWithError("a federation call failed");
    return false;
  }
  if (g_allocations.load() != allocations_before) {
    st.SkipWithError("the loop allocated");
    return false;
  }
  return true;
}

void BM_HlaUpdates(benchmark::State& st) {
  Fixture fx;
  int32_t* iw = fx.block.data();
  const int32_t* ipdms = fx.ipdms.data();
  constexpr int32_t lpu = 6;
  int32_t step = 1, ierr = 0;
  bool ok = true;
  const long long before = g_allocations.load();
  for (auto _ : st) {
    ++step;
    VORK_HLA_UPDATES(step, kDt, iw, ipdms, 0, 1, lpu, ierr);
    VORK_HLA_UPDATES(step, kDt, iw, ipdms, 0, 2, lpu, ierr);
    ok = ok && ierr == 0;
  }
  benchmark::DoNotOptimize(fx.fed.sends);
  if (!clean(st, before, ok && fx.fed.granted == step * kDt)) return;
}
BENCHMARK(BM_HlaUpdates);

// The same calls, on handles and buffers made before the loop, through the interface the
// program reaches the federation by, and the same arithmetic written here: the tensioners'
// feedback from their blocks and their commands back into them, the connections' motion into
// its table, the driven body's state, body-axis velocities, Euler rates and accelerations from
// what its federate sent, and each published body's velocity and acceleration turned to global
// axes with the estimates one step ahead.
struct Bare {
  KavFederation& fed;
  double* point_motion;
  float* point_reals;
  double *state, *gamma, *velloc, *accloc, *accglb;
  double force_factor;
  int32_t value, feedback, cpos, cvel, body_attr[5];
  int32_t tensioners[2], connections[2], published[3], driven;

  explicit Bare(Fixture& fx)
      : fed(kav_federation()), point_motion(time_domain_federate().point_motion.data()),
        point_reals(fx.arrays().reals(kCouplingPointReals)),
        state(fx.arrays().doubles(kStateArray)), gamma(fx.arrays().doubles(kGammaArray)),
        velloc(fx.arrays().doubles(kVellocArray)), accloc(fx.arrays().doubles(kAcclocArray)),
        accglb(fx.arrays().doubles(kAccglbArray)) {
    TimeDomainFederate& f = time_domain_federate();
    const KavHandles& h = f.handles;
    force_factor = f.force_factor;
    value = h.attr(KavClass::kOneAxisControllable, kav::kValue);
    feedback = h.attr(KavClass::kOneAxisControllable, kav::kFeedback);
    cpos = h.attr(KavClass::kControllableConnection, kav::kConnPosition);
    cvel = h.attr(KavClass::kControllableConnection, kav::kConnVelocity);
    for (int32_t k = 0; k < 5; ++k) body_attr[k] = h.attr(KavClass::kBody, k);
    tensioners[0] = f.tables.tensioner(1);
    tensioners[1] = f.tables.tensioner(2);
    connections[0] = f.tables.connection(3);
    connections[1] = f.tables.connection(4);
    for (int32_t ib = 1; ib <= 3; ++ib) published[ib - 1] = f.tables.body(ib);
    driven = f.tables.foreign_body(kDrivenBody);
  }

  // r v with r by columns, or its transpose.
  static void turn(const double* r, const double* v, double* out, bool transpose) {
    for (int32_t i = 0; i < 3; ++i)
      out[i] = transpose ? r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2]
                         : r[i] * v[0] + r[i + 3] * v[1] + r[i + 6] * v[2];
  }

  // One step; the count of failed calls.
  int32_t step(int32_t m) {
    int32_t count = 0, status = 0, failures = 0;
    for (int32_t t = 0; t < 2; ++t) {
      const int32_t o = tensioners[t];
      float* block = point_reals + t * kPointRealWords + (kWinchIntervals - 1);
      double in = 0.0;
      fed.get_double(o, value, &in, 1, count, status);
      failures += status != 0;
      block[kTensionerTarget] = static_cast<float>(in / force_factor);
      const double fb[2] = {force_factor * block[kTensionerSetTension], block[kTensionerPosition]};
      fed.update_double(o, feedback, fb, 2, status);
      failures += status != 0;
      fed.send(o, status);
      failures += status != 0;
    }
    for (int32_t c = 0; c < 2; ++c) {
      double* motion = point_motion + 12 * (2 + c);
      fed.get_double(connections[c], cpos, motion, 6, count, status);
      failures += status != 0;
      fed.get_double(connections[c], cvel, motion + 6, 6, count, status);
      failures += status != 0;
    }
    {
      // The driven body: its estimates stand for its position and velocity.
      const int32_t k = kDrivenBody - 1;
      double* x = state + 12 * k;
      const double* g = gamma + 9 * k;
      double ep[6], ev[6], pos[6], vel[6], acc[6];
      const int32_t order[5] = {kav::kEstPosition, kav::kEstVelocity, kav::kPosition,
                                kav::kVelocity, kav::kAcceleration};
      double* into[5] = {ep, ev, pos, vel, acc};
      for (int32_t a = 0; a < 5; ++a) {
        fed.get_double(driven, body_attr[order[a]], into[a], 6, count, status);
        failures += status != 0;
      }
      for (int32_t i = 0; i < 6; ++i) x[i] = ep[i];
      for (int32_t i = 0; i < 3; ++i) x[6 + i] = ev[i];
      double* lv = velloc + 6 * k;
      turn(g, ev, lv, true);
      turn(g, ev + 3, lv + 3, true);
      // Euler rates from the body rates, then the Euler accelerations.
      const double sphi = std::sin(x[3]), cphi = std::cos(x[3]);
      const double sth = std::sin(x[4]);
      double cth = std::cos(x[4]);
      const double p = lv[3], q = lv[4], r = lv[5];
      const double w = q * sphi + r * cphi;
      x[9] = p + std::tan(x[4]) * w;
      x[10] = q * cphi - r * sphi;
      x[11] = w / cth;
      if (std::fabs(cth) < kMinCosPitch) cth = cth < 0.0 ? -kMinCosPitch : kMinCosPitch;
      const double tt = sth / cth;
      const double* wd = acc + 3;
      const double common = x[9] * (q * cphi - r * sphi) + wd[1] * sphi + wd[2] * cphi;
      double* ag = accglb + 6 * k;
      for (int32_t i = 0; i < 3; ++i) ag[i] = acc[i];
      ag[3] = wd[0] + w * x[10] / (cth * cth) + tt * common;
      ag[4] = wd[1] * cphi - w * x[9] - wd[2] * sphi;
      ag[5] = (w * tt * x[10] + common) / cth;
    }
    const double t = m * kDt;
    for (int32_t b = 0; b < 3; ++b) {
      const double* x = state + 12 * b;
      const double* g = gamma + 9 * b;
      double out[5][6];
      turn(g, velloc + 6 * b, out[1], false);
      turn(g, velloc + 6 * b + 3, out[1] + 3, false);
      turn(g, accloc + 6 * b, out[2], false);
      turn(g, accloc + 6 * b + 3, out[2] + 3, false);
      for (int32_t i = 0; i < 6; ++i) {
        out[0][i] = x[i];
        out[3][i] = x[i] + kDt * out[1][i];
        out[4][i] = out[1][i] + kDt * out[2][i];
      }
      for (int32_t k = 0; k < 5; ++k) {
        fed.update_double(published[b], body_attr[k], out[k], 6, status);
        failures += status != 0;
      }
      fed.send_at(published[b], t, status);
      failures += status != 0;
    }
    fed.request_time_advance(t, status);
    failures += status != 0;
    return failures;
  }
};

void BM_BareBindings(benchmark::State& st) {
  Fixture fx;
  Bare bare(fx);
  int32_t step = 1, failures = 0;
  const long long before = g_allocations.load();
  for (auto _ : st) failures += bare.step(++step);
  benchmark::DoNotOptimize(fx.fed.sends);
  if (!clean(st, before, failures == 0)) return;
}
BENCHMARK(BM_BareBindings);

// What one step leaves: every slot of the federation and the bodies' motion arrays.
std::vector<double> after_one_step(bool bare_side) {
  Fixture fx;
  int32_t ierr = 0;
  if (bare_side) {
    if (Bare(fx).step(2) != 0) return {};
  } else {
    VORK_HLA_UPDATES(2, kDt, fx.block.data(), fx.ipdms.data(), 0, 1, 6, ierr);
    if (ierr == 0) VORK_HLA_UPDATES(2, kDt, fx.block.data(), fx.ipdms.data(), 0, 2, 6, ierr);
    if (ierr != 0) return {};
  }
  std::vector<double> v;
  for (int32_t o = 1; o < kMaxObjects; ++o)
    for (int32_t a = 1; a < kMaxAttributeHandles; ++a) {
      const KeepingFederation::Slot& s = fx.fed.slot(o, a);
      v.insert(v.end(), s.v, s.v + s.n);
    }
  const WorkspaceArrays w = fx.arrays();
  for (int32_t n : {kStateArray, kVellocArray, kAccglbArray}) {
    const double* d = w.doubles(n);
    v.insert(v.end(), d, d + (n == kStateArray ? 12 : 6) * kBodies);
  }
  const double* pm = time_domain_federate().point_motion.data();
  v.insert(v.end(), pm, pm + 12 * kPoints);
  const float* pr = w.reals(kCouplingPointReals);
  v.insert(v.end(), pr, pr + kPoints * kPointRealWords);
  v.push_back(fx.fed.granted);
  return v;
}

// Whether the two sides leave the same values, to rounding.
bool sides_agree() {
  const std::vector<double> ours = after_one_step(false), theirs = after_one_step(true);
  if (ours.empty() || ours.size() != theirs.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i)
    if (!(std::fabs(ours[i] - theirs[i]) <= 1e-12 * std::max(1.0, std::fabs(ours[i]))))
      return false;
  return true;
}

constexpr int32_t kBatchSteps = 2000;
constexpr const char* kWhat = "hla-updates/bare-bindings";
constexpr double kTarget = 1.7;

// The comparison: batches of kBatchSteps steps of each side in turn, on one fixture whose step
// count both sides carry on, each batch timed by the CPU time of this thread. False when a side
// failed or allocated (the RATIO line then says FAILED).
bool interleaved_comparison() {
  Fixture fx;
  Bare bare(fx);
  int32_t* iw = fx.block.data();
  const int32_t* ipdms = fx.ipdms.data();
  int32_t step = 1;
  const long long before = g_allocations.load();
  const auto ours = [&] {
    return bench::thread_cpu_of([&] {
      int32_t ierr = 0;
      for (int32_t i = 0; i < kBatchSteps && ierr == 0; ++i) {
        ++step;
        VORK_HLA_UPDATES(step, kDt, iw, ipdms, 0, 1, 6, ierr);
        if (ierr == 0) VORK_HLA_UPDATES(step, kDt, iw, ipdms, 0, 2, 6, ierr);
      }
      return ierr == 0 && fx.fed.granted == step * kDt;
    });
  };
  const auto theirs = [&] {
    return bench::thread_cpu_of([&] {
      int32_t failures = 0;
      for (int32_t i = 0; i < kBatchSteps; ++i) failures += bare.step(++step);
      return failures == 0;
    });
  };
  const std::optional<double> r = bench::interleaved_pairs(kWhat, ours, theirs, kTarget);
  benchmark::DoNotOptimize(fx.fed.sends);
  if (g_allocations.load() != before) {
    std::fprintf(stderr, "federate_bench: a side allocated in its steps\n");
    return false;
  }
  return r.has_value();
}

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  if (!vork::sides_agree()) {
    std::fprintf(stderr, "federate_bench: the two sides leave different values after a step\n");
    std::printf("RATIO %s FAILED\n", vork::kWhat);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  vork::bench::RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  bool ok = !rep.any_failed();
  ok = vork::interleaved_comparison() && ok;
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
