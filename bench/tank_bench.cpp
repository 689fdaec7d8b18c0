// The liquid centre of gravity of a three-portion tank (a box across the centre plane, a box
// on one side and a vertical cylinder on top) at trim and heel, as the time-dependent mass asks
// for it after the tank is defined: CALCCOG5 in mode 1 against the same MEMBER_VOLUME calls of
// its level solve driven directly (the planes of the solve's evaluations taken beforehand).
// The overhead of the entry, the level solve and the plane placement is what the ratio shows.
// Heap allocations during the calls are counted (they must be none).
//
// Ends with:
//   RATIO calccog5/member-volume <time ratio> target 1.3
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "dynamics/time_dependent_mass.h"
#include "platform/process/runtime.h"
#include "tank/tank_geometry.h"

namespace {

using namespace vork;

constexpr float kRho = 1.025f, kTrim = 2.5f, kHeel = 8.0f;
constexpr int32_t kPrintUnit = 6;

struct ThreePortions {
  int32_t itype[5] = {2, 2, 1, 0, 0}, iadd[5] = {1, 1, 1, 0, 0};
  float posdim[35] = {0,  12, -8, 3,  -2, -3, 0,   // box x 0..12, y -3..3, z -8..-2
                      2,  8,  -8, -3, -5, -6, 0,   // box x 2..8, y -6..-3, z -8..-5
                      6,  0,  -2, 3,  4,  2,  2};  // vertical cylinder on top
  float cog[3] = {}, volume = 0;
  int32_t ierr = 0;
  void call(int32_t mode, float mass) {
    CALCCOG5(1, 1, mode, 5, 3, mass, kRho, 5, kTrim, kHeel, itype, iadd, posdim, cog, volume,
             kPrintUnit, ierr);
  }
};

// One evaluation of the level solve: the plane and the member calls it makes.
struct Evaluation {
  double a, b, c, d;
};

// Defines the tank, solves once at half filling and records the planes of that solve.
bool set_up(ThreePortions& t, std::vector<Evaluation>& planes, float& mass) {
  t.call(0, 0);
  if (t.ierr != 0) return false;
  mass = 0.5f * t.volume * kRho;
  t.call(1, mass);
  if (t.ierr != 0) return false;
  TdmTank& s = tdm_tank();
  const tank::TankColumn& col = s.tanks[1];
  const float tslope = 300.0f * std::tan(kTrim * 3.1415927f / 180);
  planes.clear();
  for (int32_t n = 1; n <= s.nsolve; ++n) {
    float m = 0, x = 0, y = 0, z = 0;
    int32_t ifail = 0;
    VOLUME_BELOW_PLANE(1, tslope, kHeel, 0, 1, kRho, s.solve_level[n], 1, col.xref, col.yref,
                       col.zref, m, x, y, z, ifail, 0, 2);
    if (ifail != 0) return false;
    planes.push_back({s.plane_a, s.plane_b, s.plane_c, s.plane_d});
  }
  return !planes.empty();
}

// The member calls of one evaluation, as the level solve makes them.
float member_volumes(const Evaluation& e) {
  TdmTank& s = tdm_tank();
  const tank::TankColumn& col = s.tanks[1];
  s.plane_a = e.a, s.plane_b = e.b, s.plane_c = e.c, s.plane_d = e.d;
  float total = 0;
  for (int32_t j = 1; j <= s.nmemb; ++j) {
    const int32_t k = std::abs(col.member[j]), kind = col.mkind[j];
    if (k == 0) continue;
    float v = 0, x = 0, y = 0, z = 0;
    if (kind != tank::kMirroredSide) {
      MEMBER_VOLUME(1, k, v, x, y, z, nullptr, 2, kind == tank::kConeMember, 3);
      total += v;
    }
    if (kind == tank::kMirroredSide || kind == tank::kBothSides) {
      s.plane_b = -s.plane_b;
      MEMBER_VOLUME(1, k, v, x, y, z, nullptr, 2, false, 3);
      s.plane_b = -s.plane_b;
      total += v;
    }
  }
  return total;
}

void BM_Calccog5(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  ThreePortions t;
  std::vector<Evaluation> planes;
  float mass = 0;
  if (!set_up(t, planes, mass)) {
    state.SkipWithError("tank set-up failed");
    return;
  }
  const long long before = g_allocations.load();
  for (auto _ : state) {
    t.call(1, mass);
    benchmark::DoNotOptimize(t.cog);
  }
  state.counters["evaluations"] = benchmark::Counter(static_cast<double>(planes.size()));
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Calccog5)->Unit(benchmark::kMicrosecond);

void BM_MemberVolume(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  ThreePortions t;
  std::vector<Evaluation> planes;
  float mass = 0;
  if (!set_up(t, planes, mass)) {
    state.SkipWithError("tank set-up failed");
    return;
  }
  for (auto _ : state) {
    float v = 0;
    for (const Evaluation& e : planes) v += member_volumes(e);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_MemberVolume)->Unit(benchmark::kMicrosecond);

// Both sides must run: the tank defines and the replayed member calls hold the liquid volume
// of the solve's last evaluation.
bool sides_agree() {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  ThreePortions t;
  std::vector<Evaluation> planes;
  float mass = 0;
  if (!set_up(t, planes, mass)) return false;
  const float v = member_volumes(planes.back());
  std::printf("full volume %.3f, %zu evaluations, liquid volume %.4f of %.4f\n", t.volume,
              planes.size(), v, mass / kRho);
  return std::fabs(v - mass / kRho) <= 1e-4f * mass / kRho;
}

}  // namespace

int main(int argc, char** argv) {
  if (!sides_agree()) {
    std::fprintf(stderr, "tank_bench: the tank or its replayed member calls failed\n");
    vork::bench::print_ratio("calccog5/member-volume", 0.0, 0.0, 1.3);
    return 1;
  }
  return vork::bench::run_with_ratio(argc, argv, "BM_Calccog5", "BM_MemberVolume",
                                     "calccog5/member-volume", 1.3);
}
