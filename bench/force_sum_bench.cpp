// The dynamic force sum on one body with 36 retardation kernels of 2000 samples each (every
// pair of the six velocity and force components), pregenerated wave drift, wind from the wind
// coefficients and linear and quadratic current: 10^4 FORES evaluations, four sub-steps per
// time step, against the same convolution written as a plain loop over a flat history (the
// whole run's velocities in one array, the sums over the past formed once per step as the sum
// does, the current-velocity term at every evaluation). Heap allocations during the
// evaluations are counted and must be none.
//
// Ends with: RATIO fores/plain-convolution <time ratio> target 1.3
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "environment/current.h"
#include "forces/current_forces.h"
#include "forces/drift_forces.h"
#include "forces/force_sums.h"
#include "forces/retardation_forces.h"
#include "forces/upward_calls.h"
#include "forces/wind_forces.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"

namespace {

using namespace vork;

constexpr int32_t kKernels = 36, kSamples = 2000, kHistory = kSamples;
constexpr int32_t kSubSteps = 4, kSteps = 2500;  // 10^4 evaluations
constexpr int32_t kNfkind = 29, kKinds = 30, kRows = 100;
constexpr double kDt = 0.1;  // [s]
constexpr int32_t kBlock = 4096;  // work-space words per data-base array of the fixture

float kernel_value(int32_t k, int32_t m) {
  return 1e-3f * static_cast<float>((k % 7) + 1) * std::exp(-0.002f * static_cast<float>(m));
}
double surge_velocity(int32_t n) { return std::sin(0.05 * n) + 0.3 * std::cos(0.013 * n); }

// One body in a work space laid out by IPDMS, and the time-domain arrays of FORES. Unlike the
// tests' two-body fixture it holds one body with kernels and histories of full length, and
// needs no data base: each array gets a block of its own.
struct Fixture {
  std::vector<int32_t> ws = std::vector<int32_t>(static_cast<size_t>(kBlock) * 200, 0);
  std::vector<int32_t> ipdms = std::vector<int32_t>(200, 1);
  std::vector<int32_t> desc;
  std::vector<float> values;
  std::vector<float> history = std::vector<float>(6 * kHistory, 0.0f);
  std::vector<int32_t> rings = {1, 1};
  std::vector<int32_t> selection = std::vector<int32_t>(kKinds, 0);
  std::vector<int32_t> method = std::vector<int32_t>(2 * kKinds, 1);
  std::vector<int32_t> reqtab = std::vector<int32_t>(2 * kKinds, 0);
  std::vector<int32_t> reqcodes = {1, 2, 3, 4, 5, 6};
  std::vector<float> buffer = std::vector<float>(6 * kRows, 0.0f);
  double state[kStateWords] = {}, velloc[6] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double gamini[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  double force[18] = {}, store[6 * kNfkind] = {};
  float stiffness[36] = {}, work[64] = {};
  float wind_record[4] = {0.3f, 10.0f, 0.12f, 15.0f};
  int32_t dof_flags[6] = {1, 1, 0, 0, 0, 1};
  float drift_record[18] = {};
  float damping[6] = {};
  DriftStepInput drift;
  DynamicForceCall call;

  int32_t* array(SystemArray a) { return ws.data() + (ipdms[a - 1] - 1); }
  float* reals(SystemArray a) { return reinterpret_cast<float*>(array(a)); }

  Fixture() {
    for (int32_t a = 1; a <= 200; ++a) ipdms[a - 1] = (a - 1) * kBlock + 1;
    int32_t* key = array(kKeyArray);
    key[kNbdy - 1] = 1;
    key[kNikbdy - 1] = kFixedBodyWords;
    key[kNirbdy - 1] = kBodyStatusWords;
    key[kIcusta - 1] = 1;
    int32_t* body = array(kIkbdy);
    body[kRetardationElements - 1] = kKernels;
    body[kRetardationIndexStart - 1] = 1;
    body[kRetardationStart - 1] = 1;
    body[kVelocityHistoryLengthWord - 1] = kHistory;
    body[kWindDirs - 1] = 9;
    body[kWindStart - 1] = 1;
    body[kLinCurrentDirs - 1] = 9;
    body[kLinCurrentStart - 1] = 1;
    body[kQuadCurrentDirs - 1] = 9;
    body[kQuadCurrentStart - 1] = 1;
    reals(kConstantArray)[0] = 9.81f;
    reals(kConstantArray)[1] = 1.025f;
    // Coefficient tables over 0 .. 360 degrees by 45: the wind table after its admittance
    // area and reference height, the quadratic current table after its strip switch, hull
    // length and aft distance.
    float* wind = reals(kWico);
    wind[0] = 200.0f;
    wind[kWindTableHeight] = 10.0f;
    float* c1 = reals(kC1co);
    float* c2 = reals(kC2co) + 3;
    for (int32_t i = 0; i < 9; ++i) {
      const float dir = 0.7853982f * i;
      for (float* t : {wind + kWindTableRows, c1, c2}) {
        t[i] = dir;
        for (int32_t k = 1; k <= 6; ++k) t[9 * k + i] = 0.1f * k * std::cos(dir + k);
      }
    }
    for (int32_t k = 0; k < kKernels; ++k) {
      const int32_t start = static_cast<int32_t>(values.size()) + 1;
      desc.insert(desc.end(), {k % 6 + 1, k / 6 + 1, kSamples, start});
      for (int32_t m = 0; m < kSamples; ++m) values.push_back(kernel_value(k, m));
      values.push_back(0.0f);
    }
    for (int32_t r = 0; r < kRows; ++r)
      for (int32_t c = 0; c < 6; ++c)
        buffer[static_cast<size_t>(c) * kRows + r] = std::sin(0.1f * r + c);
    reqtab[2 * (kDriftResponse - 1)] = 6;
    reqtab[2 * (kDriftResponse - 1) + 1] = 1;
    selection[kRetardationResponse - 1] = kSelected;
    selection[kWindResponse - 1] = kSelected;
    selection[kLinearCurrentResponse - 1] = kSelected;
    selection[kQuadCurrentResponse - 1] = kSelected;
    selection[kDriftResponse - 1] = 1;
    method[2 * (kLinearCurrentResponse - 1)] = kCurrentRelative;
    method[2 * (kQuadCurrentResponse - 1)] = kCurrentRelative;
    method[2 * (kDriftResponse - 1)] = 2;  // pregenerated, fetched
    method[2 * (kDriftDampingResponse - 1)] = kFirstDampingModel;
    drift.dof_flags = dof_flags;
    drift.drift_record = drift_record;
    drift.damping = damping;

    call.ws = ws.data();
    call.ipdms = ipdms.data();
    call.dt = kDt;
    call.state = state;
    call.velloc = velloc;
    call.gamma = gamma;
    call.gamini = gamini;
    call.drift = &drift;
    call.wind = WindInput{1, 2, wind_record};
    call.work = work;
    call.nwork = 64;
    call.force = force;
    call.stiffness = stiffness;
    call.kind_store = store;
    call.nfkind = kNfkind;
    call.nsub = kSubSteps;
    call.rb = ResultBuffer{kRows, reqtab.data(), reqcodes.data(), kKinds, buffer.data()};
    call.selection = selection.data();
    call.method = method.data();
    call.history_store = history.data();
    call.rings = rings.data();
    call.kernel_index = desc.data();
    call.kernel_values = values.data();
  }
};

void set_uniform_current() {
  CurrentModel& m = rt().state<CurrentModel>();
  m.imodel = kUniformCurrent;
  m.npoints = 1;
  m.vel[0] = {0.8f};
  m.vel[1] = {0.2f};
  m.vel[2] = {0.0f};
}

// One run of kSteps steps through FORES; the surge of the body's total force summed.
double run_fores(Fixture& f, int32_t& ierr) {
  double sum = 0;
  for (int32_t n = 1; n <= kSteps; ++n) {
    f.call.istep = n;
    f.call.it = (n - 1) % (kRows - 2) + 2;
    for (int32_t s = 1; s <= kSubSteps; ++s) {
      f.call.isub = s;
      f.call.time = (n - 1 + (s - 1) / static_cast<double>(kSubSteps)) * kDt;
      f.velloc[0] = surge_velocity(n) + 0.01 * s;
      f.velloc[1] = 0.5 * f.velloc[0];
      f.velloc[5] = 0.01 * f.velloc[0];
      FORES(f.call, ierr);
      if (ierr < 0) return sum;
      sum += f.store[6 * (kNfkind - 1)];
    }
  }
  return sum;
}

void BM_Fores(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  set_uniform_current();
  Fixture f;
  int32_t ierr = 0;
  run_fores(f, ierr);  // warm-up: the module state of the sums is made here
  if (ierr < 0) {
    std::fputs(r->captured().c_str(), stderr);
    state.SkipWithError("FORES failed");
    return;
  }
  // Every kind of the comparison must have answered.
  for (int32_t slot : {kRetardationSlot, kWindSlot, kLinearCurrentSlot, kQuadCurrentSlot,
                       kDriftSlot}) {
    const double* v = f.store + 6 * (slot - 1);
    if (v[0] == 0 && v[1] == 0 && v[5] == 0) {
      std::fprintf(stderr, "force kind slot %d is empty\n", slot);
      state.SkipWithError("a force kind did not answer");
      return;
    }
  }
  const long long before = g_allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(run_fores(f, ierr));
  const double n = static_cast<double>(g_allocations.load() - before);
  state.counters["allocs/eval"] =
      benchmark::Counter(n / (static_cast<double>(state.iterations()) * kSteps * kSubSteps));
  if (ierr < 0) state.SkipWithError("FORES failed");
}
BENCHMARK(BM_Fores)->Unit(benchmark::kMillisecond);

// The same 36 convolutions over a flat history: row t holds the velocities of step t.
void BM_PlainConvolution(benchmark::State& state) {
  Fixture f;
  const int32_t rows = kSteps + kSamples;
  std::vector<float> flat(static_cast<size_t>(6) * rows, 0.0f);
  for (auto _ : state) {
    double sum = 0;
    for (int32_t n = 1; n <= kSteps; ++n) {
      const int32_t t = kSamples + n - 1;  // this step's row
      float cached[kKernels];
      for (int32_t s = 1; s <= kSubSteps; ++s) {
        float u[6] = {static_cast<float>(surge_velocity(n) + 0.01 * s), 0, 0, 0, 0, 0};
        u[1] = 0.5f * u[0];
        u[5] = 0.01f * u[0];
        if (s == 1) {
          for (int32_t c = 0; c < 6; ++c) flat[static_cast<size_t>(c) * rows + t] = u[c];
          for (int32_t k = 0; k < kKernels; ++k) {
            const float* kv = f.values.data() + (f.desc[4 * k + 3] - 1);
            const float* h = flat.data() + static_cast<size_t>(f.desc[4 * k + 1] - 1) * rows + t;
            float acc = 0.0f;
            for (int32_t m = 1; m < kSamples; ++m) acc += kv[m] * h[-m];
            cached[k] = acc;
          }
        }
        double out[6] = {};
        for (int32_t k = 0; k < kKernels; ++k) {
          const float k0 = f.values[f.desc[4 * k + 3] - 1];
          const double term = static_cast<double>(k0) * u[f.desc[4 * k + 1] - 1] + cached[k];
          out[f.desc[4 * k] - 1] -= term * kDt;
        }
        sum += out[0];
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainConvolution)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_Fores", "BM_PlainConvolution",
                                     "fores/plain-convolution", 1.3);
}
