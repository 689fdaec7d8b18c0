// The slender-element forces of one body with 2000 strips (10 inclined cylinders of 200 strips
// through the surface) in the time domain, with strip-by-strip stored kinematics (velocity,
// acceleration and elevation of every strip from the result buffer, requested element by
// element and strip by strip), against a plain Morison loop over the same strips written here:
// strip mid-points, the relative velocity in element axes, cross-flow and axial drag, inertia of
// the wet strips and the moments about the body origin, reading the kinematics from a flat
// array. Heap allocations during FODHF are counted and must be none. A run with 4000 strips
// shows the cost per strip staying flat.
//
// Ends with: RATIO fodhf/plain-morison <CPU time ratio> target 2
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "forces/slender_elements.h"
#include "forces/strip_kinematics.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"

namespace {

using namespace vork;

constexpr int32_t kElements = 10;
constexpr int32_t kKinds = 30;
constexpr float kRho = 1.025f, kG = 9.81f;
constexpr float kArea = 0.5f, kC2 = 0.6f, kC1 = 0.01f, kAm = 0.5f, kMass = 0.3f;

struct Fixture {
  int32_t strips;  // per element
  std::vector<int32_t> kdhf, groups = {kElements, 0};
  std::vector<float> rdhf, frames;
  std::vector<int32_t> body = std::vector<int32_t>(200, 0);
  std::vector<int32_t> directory = std::vector<int32_t>(2 * kKinds, 0);
  std::vector<int32_t> codes;
  std::vector<float> cells, flat;  // the buffer (one row) and the same values by strip
  double state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double velloc[6] = {0.4, -0.2, 0.1, 0.01, -0.02, 0.03};
  float slam[6], wave[6], vol[6], total[6], added[36];

  explicit Fixture(int32_t per_element) : strips(per_element) {
    body[kDistGroupCountOfBody - 1] = 1;
    for (int32_t e = 0; e < kElements; ++e) {
      const int32_t k[8] = {strips, 0, 0, 0, 1, 2, 1, 0};
      kdhf.insert(kdhf.end(), k, k + 8);
      // From (x, -3, -30) to (x + 6, 3, 6): 36 of its length below the surface of 36.5.
      const float x = 5.0f * e;
      float r[20] = {kArea, kMass, x, -3, -30, x + 6, 3, 6, 0, 0, 0,
                     kC2,   kC2,   kC2, kC1, kC1, kC1, kAm, kAm, kAm};
      rdhf.insert(rdhf.end(), r, r + 20);
      const float len = std::sqrt(36.0f + 36.0f + 1296.0f);
      const float ex[3] = {6 / len, 6 / len, 36 / len};
      const float ey[3] = {0.7071068f, -0.7071068f, 0};
      const float ez[3] = {ex[1] * ey[2] - ex[2] * ey[1], ex[2] * ey[0] - ex[0] * ey[2],
                           ex[0] * ey[1] - ex[1] * ey[0]};
      for (int32_t c = 0; c < 3; ++c) frames.insert(frames.end(), {ex[c], ey[c], ez[c]});
    }
    for (int32_t e = 1; e <= kElements; ++e)
      for (int32_t j = 1; j <= strips; ++j)
        for (int32_t k = 1; k <= 7; ++k) {
          codes.push_back(strip_kinematics_code(e, j, k));
          const float z = -30.0f + 36.0f * (j - 0.5f) / strips;
          const float decay = std::exp(0.05f * std::min(z, 0.0f));
          const float v = k == 7 ? 0.8f : (k <= 3 ? 0.6f : 0.3f) * decay * (k % 2 ? 1.0f : -0.5f);
          cells.push_back(v);
        }
    flat = cells;
    directory[2 * (kStripKinematicsKind - 1)] = static_cast<int32_t>(codes.size());
    directory[2 * (kStripKinematicsKind - 1) + 1] = 1;
  }
  ResultBuffer buffer() {
    return ResultBuffer{1, directory.data(), codes.data(), kKinds, cells.data()};
  }
  int32_t fodhf() {
    int32_t ierr = 0;
    std::fill(added, added + 36, 0.0f);
    FODHF(1, kdhf.data(), rdhf.data(), nullptr, 0, kRho, kG, kDynamicModule, body.data(),
          groups.data(), nullptr, nullptr, frames.data(), slam, wave, vol, added,
          SlenderMotion{state, gamma, velloc}, total, 1, 1, 0.0, buffer(), 1.0f, 0, 0, 6, ierr);
    return ierr;
  }
};

void run_fodhf(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  Fixture f(static_cast<int32_t>(state.range(0)) / kElements);
  if (f.fodhf() < 0) {
    std::fputs(r->captured().c_str(), stderr);
    state.SkipWithError("FODHF failed");
    return;
  }
  const long long before = g_allocations.load();
  for (auto _ : state) {
    f.fodhf();
    benchmark::DoNotOptimize(f.total);
  }
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["ns/strip"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * state.iterations(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_Fodhf(benchmark::State& state) { run_fodhf(state); }
BENCHMARK(BM_Fodhf)->Arg(2000)->Unit(benchmark::kMicrosecond);
void BM_FodhfDoubleLength(benchmark::State& state) { run_fodhf(state); }
BENCHMARK(BM_FodhfDoubleLength)->Arg(4000)->Unit(benchmark::kMicrosecond);

// The Morison force of the same strips in a plain loop.
void BM_PlainMorison(benchmark::State& state) {
  Fixture f(2000 / kElements);
  const double* w = f.velloc + 3;
  for (auto _ : state) {
    double force[6] = {};
    for (int32_t e = 0; e < kElements; ++e) {
      const float* re = f.rdhf.data() + 20 * e;
      const float* ex = f.frames.data() + 9 * e;  // E by columns
      const float dx = re[5] - re[2], dy = re[6] - re[3], dz = re[7] - re[4];
      const float ds = std::sqrt(dx * dx + dy * dy + dz * dz) / f.strips;
      for (int32_t j = 1; j <= f.strips; ++j) {
        const float t = (j - 0.5f) / f.strips;
        const float m[3] = {re[2] + t * dx, re[3] + t * dy, re[4] + t * dz};
        if (m[2] > 0.0f) continue;  // dry
        const float* kin = f.flat.data() + 7 * (static_cast<size_t>(e) * f.strips + j - 1);
        // Relative velocity of the water to the strip, then in element axes.
        const float vs[3] = {static_cast<float>(f.velloc[0] + w[1] * m[2] - w[2] * m[1]),
                             static_cast<float>(f.velloc[1] + w[2] * m[0] - w[0] * m[2]),
                             static_cast<float>(f.velloc[2] + w[0] * m[1] - w[1] * m[0])};
        float v[3], a[3];
        for (int32_t i = 0; i < 3; ++i) {
          v[i] = ex[i] * (kin[0] - vs[0]) + ex[3 + i] * (kin[1] - vs[1]) + ex[6 + i] * (kin[2] - vs[2]);
          a[i] = ex[i] * kin[3] + ex[3 + i] * kin[4] + ex[6 + i] * kin[5];
        }
        const float vn = std::sqrt(v[1] * v[1] + v[2] * v[2]);
        const float cm = (kRho * kArea + kAm) * ds;
        const float fe[3] = {std::fabs(v[0]) * v[0] * kC2 * ds + kC1 * ds * v[0] + cm * a[0],
                             v[1] * vn * kC2 * ds + kC1 * ds * v[1] + cm * a[1],
                             v[2] * vn * kC2 * ds + kC1 * ds * v[2] + cm * a[2]};
        float fb[3];
        for (int32_t i = 0; i < 3; ++i)
          fb[i] = ex[3 * i] * fe[0] + ex[3 * i + 1] * fe[1] + ex[3 * i + 2] * fe[2];
        force[0] += fb[0], force[1] += fb[1], force[2] += fb[2];
        force[3] += m[1] * fb[2] - m[2] * fb[1];
        force[4] += m[2] * fb[0] - m[0] * fb[2];
        force[5] += m[0] * fb[1] - m[1] * fb[0];
      }
    }
    benchmark::DoNotOptimize(force);
  }
}
BENCHMARK(BM_PlainMorison)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratios(
      argc, argv, {{"BM_Fodhf", "BM_PlainMorison", "fodhf/plain-morison", 2.0, 1.0, true}});
}
