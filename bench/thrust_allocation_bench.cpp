// The thrust allocation of one DP step: ADMALO for eight rotatable thrusters (configuration,
// weighted pseudo-inverse, thrust and direction per thruster, written to the thruster records)
// against the same weighted least squares solved in the benchmark with LAPACK's dposv on the
// normal equations A W A^T lambda = tau, f = W A^T lambda, with the same conversion to thrust
// and direction. The demand changes every iteration so that nothing is hoisted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "forces/thrust_allocation.h"
#include "forces/thrusters.h"
#include "qob/lapack.h"
#include "sysfil/dp_system.h"

namespace {

constexpr int32_t kThrusters = 8, kN = 2 * kThrusters;

struct Layout {
  std::vector<int32_t> ki = std::vector<int32_t>(9 * kThrusters, 0);
  std::vector<float> kr = std::vector<float>(28 * kThrusters, 0.0f);
  int32_t kp[kThrusters], rp[kThrusters];
  int32_t kdyn[24] = {};
  std::vector<float> work = std::vector<float>(8 * kN, 0.0f);
  Layout() {
    for (int32_t j = 0; j < kThrusters; ++j) {
      kp[j] = 9 * j + 1, rp[j] = 28 * j + 1;
      int32_t* k = &ki[kp[j] - 1];
      float* r = &kr[rp[j] - 1];
      k[vork::kThrType - 1] = 4, k[vork::kThrLimitSet - 1] = 2;
      const double a = 2 * M_PI * j / kThrusters;
      r[vork::kThrPosition - 1] = static_cast<float>(40 * std::cos(a));
      r[vork::kThrPosition] = static_cast<float>(12 * std::sin(a));
      r[vork::kThrWeight - 1] = 1.0f + 0.1f * static_cast<float>(j);
      r[vork::kThrMaximum - 1] = 300;
    }
    kdyn[vork::kDpMode - 1] = 1, kdyn[vork::kDpAllocation - 1] = 1;
    kdyn[vork::kDpSurge - 1] = kdyn[vork::kDpSway - 1] = kdyn[vork::kDpYaw - 1] = 1;
  }
};

void demand(int64_t i, float* tau) {
  tau[0] = 100.0f + static_cast<float>(i % 7);
  tau[1] = -40.0f + static_cast<float>(i % 5);
  tau[2] = 900.0f + static_cast<float>(i % 3);
}

void BM_Admalo(benchmark::State& state) {
  Layout l;
  float tau[3];
  int32_t ierr = 0;
  const long long before = g_allocations.load();
  int64_t i = 0;
  for (auto _ : state) {
    demand(i++, tau);
    vork::ADMALO(l.ki.data(), l.kr.data(), l.kp, l.rp, l.kdyn, tau, kThrusters, kN,
                 l.work.data(), 6, ierr);
    benchmark::DoNotOptimize(l.kr[vork::kThrDemandThrust - 1]);
  }
  const double per_iteration = static_cast<double>(g_allocations.load() - before) /
                               static_cast<double>(state.iterations());
  state.counters["allocs/iter"] = per_iteration;
  if (per_iteration >= 1.0) state.SkipWithError("ADMALO allocated");
  if (ierr != 0) state.SkipWithError("ADMALO failed");
}

void BM_Dposv(benchmark::State& state) {
  Layout l;
  float tau[3];
  int64_t i = 0;
  for (auto _ : state) {
    demand(i++, tau);
    // The configuration and weights from the records, the normal matrix, its solve.
    double a[3 * kN], w[kN], m[9] = {}, lam[3] = {tau[0], tau[1], tau[2]};
    for (int32_t j = 0; j < kThrusters; ++j) {
      const float* r = &l.kr[l.rp[j] - 1];
      const int32_t* k = &l.ki[l.kp[j] - 1];
      const double cap = std::fabs(r[vork::kThrWeight - 1] * r[22 + k[vork::kThrLimitSet - 1] - 1]);
      const double x = r[vork::kThrPosition - 1], y = r[vork::kThrPosition];
      double* c1 = a + 3 * (2 * j);
      double* c2 = a + 3 * (2 * j + 1);
      c1[0] = 1, c1[1] = 0, c1[2] = -y;
      c2[0] = 0, c2[1] = 1, c2[2] = x;
      w[2 * j] = w[2 * j + 1] = cap;
    }
    for (int32_t c = 0; c < kN; ++c)
      for (int32_t p = 0; p < 3; ++p)
        for (int32_t q = 0; q <= p; ++q) m[p + 3 * q] += a[3 * c + p] * w[c] * a[3 * c + q];
    const int three = 3, one = 1;
    int info = 0;
    dposv_("L", &three, &one, m, &three, lam, &three, &info);
    for (int32_t j = 0; j < kThrusters; ++j) {
      double f[2];
      for (int32_t s = 0; s < 2; ++s) {
        const double* col = a + 3 * (2 * j + s);
        f[s] = w[2 * j + s] * (col[0] * lam[0] + col[1] * lam[1] + col[2] * lam[2]);
      }
      float* r = &l.kr[l.rp[j] - 1];
      r[vork::kThrDemandThrust - 1] = static_cast<float>(std::sqrt(f[0] * f[0] + f[1] * f[1]));
      r[vork::kThrDemandDirection - 1] = static_cast<float>(std::atan2(f[1], f[0]));
    }
    benchmark::DoNotOptimize(l.kr[vork::kThrDemandThrust - 1]);
  }
}

BENCHMARK(BM_Admalo);
BENCHMARK(BM_Dposv);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_Admalo", "BM_Dposv", "admalo/dposv", 1.5);
}
