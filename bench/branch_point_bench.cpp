// The branch point of a three-branch multiple wire following a moving body: FOCPL3's location
// of the point (warm started from the point found at the previous evaluation) over a circle of
// body 1's positions, against a plain Newton solve of the same branch forces written here (the
// same tensions k (D - L0) and the same nominal weight of 1), warm started the same way. FOCPL3
// balances the point in double precision to a hundred-millionth of the largest tension (its
// undamped branches let it do so from the previous point, without its single-precision
// search), so the plain solve iterates to that unbalance too: both sides deliver the same
// point. Heap allocations during FOCPL3's evaluations are counted (none).
//
// Ends with:
//   RATIO focpl3/newton <time ratio> target 3
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "forces/coupling_laws.h"
#include "frame/system_records.h"
#include "platform/process/runtime.h"

namespace {

using namespace vork;

constexpr int32_t kBranches = 3;
constexpr int32_t kRealsPer = 40;
constexpr int32_t kPositions = 10000;  // evaluations per pass over the circle
constexpr double kRadius = 20.0, kRlen = 18.0, kEa = 1.0e6;

// Body i's position at step s: body 1 on a circle of radius 1 about its rest position.
void body_position(int32_t i, int32_t s, double* p) {
  const double a = 2.0 * 3.14159265358979 * (i - 1) / kBranches;
  p[0] = kRadius * std::cos(a);
  p[1] = kRadius * std::sin(a);
  p[2] = 0.0;
  if (i == 1) {
    const double phi = 2.0 * 3.14159265358979 * s / kPositions;
    p[0] += std::cos(phi);
    p[2] += std::sin(phi);
  }
}

// Three branches (couplings 1 to 3) from the origins of bodies 1 to 3 to branch point 1.
struct BranchSystem {
  std::vector<double> state = std::vector<double>(12 * kBranches, 0.0);
  std::vector<double> gamma = std::vector<double>(9 * kBranches, 0.0);
  std::vector<double> vel = std::vector<double>(6 * kBranches, 0.0);
  std::vector<double> reals = std::vector<double>(kRealsPer * kBranches, 0.0);
  std::vector<double> store = std::vector<double>(6 * 29 * kBranches, 0.0);
  std::vector<int32_t> ints = std::vector<int32_t>(kCouplingRecordWords * kBranches, 0);
  std::vector<int32_t> ikey = std::vector<int32_t>(200, 0);
  std::vector<int32_t> bp = std::vector<int32_t>(kBranches + 6, 0);
  std::vector<float> position = {0.0f, 0.0f, -9999.0f};
  CouplingCall c;
  double out[kCouplingOutputWords] = {};
  BranchSystem() {
    ikey[kNcpl - 1] = kBranches;
    bp[4] = kBranches;
    bp[5] = 1;
    for (int32_t k = 1; k <= kBranches; ++k) {
      bp[5 + k] = k;
      int32_t* rec = ints.data() + kCouplingRecordWords * (k - 1);
      rec[kCouplingType - 1] = kMultipleWireCoupling;
      rec[kCouplingDataStart - 1] = 1 + kRealsPer * (k - 1);
      rec[kCouplingEnd1Body - 1] = 1;
      rec[kCouplingEnd2Body - 1] = k;
      rec[kBranchMaster - 1] = k == 1 ? 1 : 0;  // the first branch's call locates the point
      double* r = reals.data() + kRealsPer * (k - 1);
      r[9] = kEa;
      r[11] = kRlen;
      for (int i = 0; i < 3; ++i) gamma[9 * (k - 1) + 4 * i] = 1.0;
    }
    c.state = state.data();
    c.gamma = gamma.data();
    c.velloc = vel.data();
    c.coupling_ints = ints.data();
    c.coupling_reals = reals.data();
    c.store = store.data();
    c.nfkind = 29;
    c.ikey = ikey.data();
    c.branch_ints = bp.data();
    c.branch_positions = position.data();
    c.ib = 1;
    c.icpl = 1;
    c.module = 2;
    move(0);
  }
  void move(int32_t s) {
    for (int32_t i = 1; i <= kBranches; ++i) body_position(i, s, state.data() + 12 * (i - 1));
  }
  // One evaluation at step s; the branch point's position.
  bool evaluate(int32_t s) {
    move(s);
    c.time = s;
    char name[8];
    int32_t ierr = 0;
    FOCPL(c, out, FStr(name, 8), ierr);
    return ierr == 0;
  }
};

// The reference: Newton on F(x) = sum T_i u_i + (0, 0, -1) = 0 with the analytic Jacobian.
struct Newton {
  double x[3] = {0.0, 0.0, -1.0};
  int32_t iterations = 0;
  void solve(int32_t s) {
    double ends[kBranches][3];
    for (int32_t i = 1; i <= kBranches; ++i) body_position(i, s, ends[i - 1]);
    const double k = kEa / kRlen;
    for (int it = 0; it < 50; ++it) {
      double f[3] = {0.0, 0.0, -1.0}, j[9] = {}, largest = 0.0;
      for (const auto& p : ends) {
        double d[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const double t = std::max(0.0, k * (len - kRlen));
        if (t <= 0.0) continue;
        largest = std::max(largest, t);
        for (int a = 0; a < 3; ++a) {
          d[a] /= len;
          f[a] -= t * d[a];
        }
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            j[3 * b + a] += k * d[a] * d[b] + (t / len) * ((a == b ? 1.0 : 0.0) - d[a] * d[b]);
      }
      if (std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]) <= 1.0e-8 * largest) return;
      ++iterations;
      // x += J^-1 f by Cramer's rule.
      const double det = j[0] * (j[4] * j[8] - j[7] * j[5]) - j[3] * (j[1] * j[8] - j[7] * j[2]) +
                         j[6] * (j[1] * j[5] - j[4] * j[2]);
      if (det == 0.0) return;
      double dx[3];
      for (int col = 0; col < 3; ++col) {
        double m[9];
        for (int q = 0; q < 9; ++q) m[q] = j[q];
        for (int r = 0; r < 3; ++r) m[3 * col + r] = f[r];
        dx[col] = (m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) +
                   m[6] * (m[1] * m[5] - m[4] * m[2])) /
                  det;
      }
      for (int a = 0; a < 3; ++a) x[a] += dx[a];
    }
  }
};

void BM_Focpl3(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  BranchSystem sys;
  sys.evaluate(0);  // located once, the scratch in place before counting
  const long long before = g_allocations.load();
  for (auto _ : state) {
    for (int32_t s = 1; s <= kPositions; ++s)
      if (!sys.evaluate(s)) state.SkipWithError("FOCPL3 failed");
    benchmark::DoNotOptimize(sys.position.data());
  }
  state.counters["allocs/eval"] = benchmark::Counter(
      static_cast<double>(g_allocations.load() - before) /
      (static_cast<double>(state.iterations()) * kPositions));
}
BENCHMARK(BM_Focpl3)->Unit(benchmark::kMillisecond);

void BM_Newton(benchmark::State& state) {
  Newton n;
  n.solve(0);
  for (auto _ : state) {
    for (int32_t s = 1; s <= kPositions; ++s) n.solve(s);
    benchmark::DoNotOptimize(n.x);
  }
}
BENCHMARK(BM_Newton)->Unit(benchmark::kMillisecond);

// Both follow the body to the same point before their times are compared.
bool same_path() {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  BranchSystem sys;
  Newton n;
  double worst = 0.0;
  for (int32_t s = 0; s <= kPositions; s += 100) {
    if (!sys.evaluate(s)) return false;
    n.solve(s);
    for (int a = 0; a < 3; ++a) worst = std::max(worst, std::fabs(sys.position[a] - n.x[a]));
  }
  std::printf("largest difference of the branch point: %.2e\n", worst);
  return worst <= 1e-3;
}

}  // namespace

int main(int argc, char** argv) {
  if (!same_path()) {
    std::printf("the two solves disagree\n");
    return 1;
  }
  return vork::bench::run_with_ratio(argc, argv, "BM_Focpl3", "BM_Newton", "focpl3/newton", 3);
}
