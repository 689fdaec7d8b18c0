// The time-domain federate's exchange around one step:
//   RATIO hla-updates/bare-bindings <time ratio> target 1.3
// VORK_HLA_UPDATES in mode 1 (the commanded set tensions of two tensioners in, their feedback
// out; the motion of two controllable connections in) and in mode 2 (a body moved by another
// federate taken in, three published bodies out stamped with the step's time, the time
// advance), against the same federation calls with the same value counts made directly on
// handles and buffers prepared beforehand. Under both sides lies one in-process federation that
// does no more than keep the values it is given (no Java VM), so that the ratio shows what the
// exchange adds to the calls. Either side fails when it allocates in its loop or when a call
// fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "cosim/kav_federation.h"
#include "cosim/kav_object_model.h"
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
// answers every other call with success: the least a federation can do.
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
  void update_double(int32_t o, int32_t a, const double* v, int32_t n, int32_t& st) override {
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
  void send(int32_t, int32_t& st) override {
    ++sends;
    st = 0;
  }
  void send_at(int32_t, double, int32_t& st) override {
    ++sends;
    st = 0;
  }
  void get_object(const std::string&, int32_t, int32_t& h, int32_t& st) override {
    h = -1, st = -2;
  }
  void get_integer(int32_t, int32_t, int32_t*, int32_t, int32_t& count, int32_t& st) override {
    count = 0, st = -3;
  }
  void get_double(int32_t o, int32_t a, double* v, int32_t capacity, int32_t& count,
                  int32_t& st) override {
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
  void request_time_advance(double t, int32_t& st) override {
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

// The same calls, on handles and buffers made before the loop.
void BM_BareBindings(benchmark::State& st) {
  Fixture fx;
  TimeDomainFederate& f = time_domain_federate();
  const KavHandles& h = f.handles;
  KavFederation& fed = fx.fed;
  const int32_t value = h.attr(KavClass::kOneAxisControllable, kav::kValue);
  const int32_t feedback = h.attr(KavClass::kOneAxisControllable, kav::kFeedback);
  const int32_t cpos = h.attr(KavClass::kControllableConnection, kav::kConnPosition);
  const int32_t cvel = h.attr(KavClass::kControllableConnection, kav::kConnVelocity);
  std::array<int32_t, 5> body_attr;
  for (int32_t k = 0; k < 5; ++k) body_attr[k] = h.attr(KavClass::kBody, k);
  const int32_t tensioners[2] = {f.tables.tensioner(1), f.tables.tensioner(2)};
  const int32_t connections[2] = {f.tables.connection(3), f.tables.connection(4)};
  const int32_t published[3] = {f.tables.body(1), f.tables.body(2), f.tables.body(3)};
  const int32_t driven = f.tables.foreign_body(kDrivenBody);
  double in[6], out[5][6] = {}, fb[2] = {1, 2};
  int32_t step = 1, count = 0, status = 0, failures = 0;
  const long long before = g_allocations.load();
  for (auto _ : st) {
    ++step;
    for (int32_t o : tensioners) {
      fed.get_double(o, value, in, 1, count, status);
      failures += status != 0;
      fed.update_double(o, feedback, fb, 2, status);
      failures += status != 0;
      fed.send(o, status);
      failures += status != 0;
    }
    for (int32_t o : connections) {
      fed.get_double(o, cpos, in, 6, count, status);
      failures += status != 0;
      fed.get_double(o, cvel, in, 6, count, status);
      failures += status != 0;
    }
    for (int32_t a : {body_attr[kav::kEstPosition], body_attr[kav::kEstVelocity],
                      body_attr[kav::kPosition], body_attr[kav::kVelocity],
                      body_attr[kav::kAcceleration]}) {
      fed.get_double(driven, a, in, 6, count, status);
      failures += status != 0;
    }
    const double t = step * kDt;
    for (int32_t o : published) {
      for (int32_t k = 0; k < 5; ++k) {
        fed.update_double(o, body_attr[k], out[k], 6, status);
        failures += status != 0;
      }
      fed.send_at(o, t, status);
      failures += status != 0;
    }
    fed.request_time_advance(t, status);
    failures += status != 0;
    benchmark::DoNotOptimize(in);
  }
  benchmark::DoNotOptimize(fx.fed.sends);
  if (!clean(st, before, failures == 0)) return;
}
BENCHMARK(BM_BareBindings);

}  // namespace
}  // namespace vork

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_HlaUpdates", "BM_BareBindings",
                                     "hla-updates/bare-bindings", 1.3);
}
