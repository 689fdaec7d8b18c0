// One equilibrium run of the cable iteration (BCAFE3, band storage, BANSOL) on a 3000-element
// line hanging between two fixed ends, from its equilibrium disturbed by a sine of amplitude 2
// (the run of a time step or a static iteration that starts near the last solution), against
// the same element
// assembly (CAST3D per element into LAPACK's upper band storage) followed by LAPACK dpbsv,
// written here, for the same number of passes. Both must reach the same end forces.
//
// Ends with:
//   RATIO bcafe3/assembly+dpbsv <time ratio> target 1.5
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/bench_ratio.h"
#include "lines/cable_fe.h"
#include "platform/process/runtime.h"
#include "qob/lapack.h"

namespace {

using namespace vork;

constexpr int32_t kElements = 3000;
constexpr double kLength = 3000.0, kSpan = 2400.0, kHeight = 600.0, kSag = 300.0;
constexpr float kWeight = 1.0f, kEa = 1.0e7f;

// The line: node 1 and node n + 1 fixed, interior nodes on a parabola below the chord.
struct Line {
  int32_t nnod = kElements + 1, ndof = 3 * (kElements + 1), neq = 0, mb = 0;
  std::vector<int32_t> conn, icrsmt, codes, eqn;
  std::vector<float> eleng, ea{kEa}, crs{kWeight, 0, 0, 0, 0, 0}, q;
  std::vector<double> x, x0, fend, band, rhs, rhs0, unbal;
  CableFeModel m;
  CableMatrix mat;
  Line() {
    for (int32_t e = 1; e <= kElements; ++e) conn.push_back(e), conn.push_back(e + 1);
    icrsmt.assign(kElements, 1);
    eleng.assign(kElements, static_cast<float>(kLength / kElements));
    x0.resize(3 * nnod);
    for (int32_t k = 0; k < nnod; ++k) {
      const double s = static_cast<double>(k) / kElements;
      x0[3 * k] = kSpan * s;
      x0[3 * k + 1] = 0.0;
      x0[3 * k + 2] = -kHeight + kHeight * s - 4.0 * kSag * s * (1.0 - s);
    }
    x = x0;
    codes.assign(ndof, 0);
    for (int c = 0; c < 3; ++c) codes[c] = codes[ndof - 3 + c] = 1;
    eqn.assign(ndof, 0);
    int32_t nneg = 0, nfix = 0;
    EQNUMB(codes.data(), ndof, eqn.data(), neq, nneg, nfix);
    BANDWD(conn.data(), kElements, eqn.data(), 2, 6, mb);
    q.assign(3 * kElements, 0.0f);
    fend.assign(6 * kElements, 0.0);
    band.assign(static_cast<size_t>(neq) * mb, 0.0);
    rhs.assign(neq, 0.0), rhs0 = rhs, unbal = rhs;
    m.nel = kElements, m.nnod = nnod, m.ndof = ndof, m.neq = neq;
    m.conn = conn.data(), m.icrsmt = icrsmt.data(), m.eleng = eleng.data(), m.ea = ea.data();
    m.crs = crs.data(), m.x = x.data(), m.eqn = eqn.data(), m.q = q.data(), m.fend = fend.data();
    mat.mb = mb, mat.a = band.data(), mat.length = int64_t{neq} * mb;
    mat.rhs = rhs.data(), mat.rhs0 = rhs0.data(), mat.unbal = unbal.data();
  }
};

// The same passes with the assembly and the band solve of LAPACK.
struct Reference {
  Line& l;
  std::vector<double> ab;
  explicit Reference(Line& line) : l(line), ab(static_cast<size_t>(line.mb) * line.neq) {}
  int32_t run(int32_t passes) {
    const int kd = l.mb - 1, ldab = l.mb, n = l.neq, one = 1;
    double em[36], f[6];
    int32_t used = 0;
    for (int32_t it = 0; it < passes; ++it) {
      std::fill(ab.begin(), ab.end(), 0.0);
      std::fill(l.rhs.begin(), l.rhs.end(), 0.0);
      for (int32_t e = 0; e < kElements; ++e) {
        const float qe[3] = {0.0f, 0.0f, -kWeight};
        int32_t ierr = 0;
        const int32_t n1 = l.conn[2 * e], n2 = l.conn[2 * e + 1];
        CAST3D(&l.x[3 * (n1 - 1)], &l.x[3 * (n2 - 1)], l.eleng[e], kEa, qe, 1e-16, f, em, 0, ierr);
        int32_t eq[6];
        for (int c = 0; c < 3; ++c) eq[c] = l.eqn[3 * (n1 - 1) + c], eq[3 + c] = l.eqn[3 * (n2 - 1) + c];
        for (int i = 0; i < 6; ++i) {
          if (eq[i] <= 0) continue;
          l.rhs[eq[i] - 1] -= f[i];
          for (int j = 0; j < 6; ++j)
            if (eq[j] >= eq[i]) ab[(kd + eq[i] - eq[j]) + static_cast<size_t>(eq[j] - 1) * ldab] += em[i + 6 * j];
        }
      }
      int info = 0;
      dpbsv_("U", &n, &kd, &one, ab.data(), &ldab, l.rhs.data(), &n, &info);
      for (int32_t d = 0; d < l.ndof; ++d)
        if (l.eqn[d] > 0) l.x[d] += l.rhs[l.eqn[d] - 1];
      ++used;
    }
    return used;
  }
};

int32_t g_passes = 0;
std::vector<double> g_start;

// The start of the runs: the equilibrium reached from the parabola, disturbed.
bool prepare_start() {
  Line l;
  CableSolverControl ctl;
  ctl.maxit = 200;
  ctl.tolnor = 1e-9f;
  int32_t ierr = 0;
  BCAFE3(l.m, l.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
  g_start = l.x;
  for (int32_t k = 1; k < l.nnod - 1; ++k)
    g_start[3 * k + 2] += 2.0 * std::sin(3.14159265358979 * 4.0 * k / kElements);
  return ierr == 0;
}

void BM_Bcafe3(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  Line l;
  for (auto _ : state) {
    l.x = g_start;
    CableSolverControl ctl;
    ctl.maxit = g_passes;
    ctl.tolnor = 0.0f;
    int32_t ierr = 0;
    BCAFE3(l.m, l.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
    benchmark::DoNotOptimize(l.x.data());
  }
}
BENCHMARK(BM_Bcafe3)->Unit(benchmark::kMillisecond);

void BM_AssemblyDpbsv(benchmark::State& state) {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  Line l;
  Reference ref(l);
  for (auto _ : state) {
    l.x = g_start;
    benchmark::DoNotOptimize(ref.run(g_passes));
  }
}
BENCHMARK(BM_AssemblyDpbsv)->Unit(benchmark::kMillisecond);

// The iteration converges; the reference run of as many passes reaches the same line.
bool same_solution() {
  const auto r = Runtime::scripted();
  RuntimeScope scope(*r);
  if (!prepare_start()) return false;
  Line a;
  a.x = g_start;
  CableSolverControl ctl;
  ctl.maxit = 100;
  ctl.tolnor = 1e-8f;
  int32_t ierr = 0;
  BCAFE3(a.m, a.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
  g_passes = ctl.maxit;
  Line b;
  b.x = g_start;
  Reference ref(b);
  ref.run(g_passes);
  double worst = 0.0;
  for (size_t i = 0; i < a.x.size(); ++i) worst = std::max(worst, std::fabs(a.x[i] - b.x[i]));
  std::printf("BCAFE3 status %d after %d passes; largest coordinate difference %.3g\n", ierr,
              g_passes, worst);
  return ierr == 0 && worst < 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!same_solution()) {
    std::printf("the two runs disagree\n");
    return 1;
  }
  return vork::bench::run_with_ratio(argc, argv, "BM_Bcafe3", "BM_AssemblyDpbsv",
                                     "bcafe3/assembly+dpbsv", 1.5);
}
