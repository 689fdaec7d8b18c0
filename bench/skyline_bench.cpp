// Skyline assembly + factorisation + solution of a chain of 10^4 nodes with 3 DOFs each,
// against LAPACK's banded dpbsv on the same matrix (band assembled from the same elements).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "qob/lapack.h"
#include "qob/solvers.h"

namespace {

constexpr int kNodes = 10000;
constexpr int kDof = 3;
constexpr int kNe = 2 * kDof;  // element DOFs

// Node numbers and start positions stored in these arrays count from 1, while the containers are
// indexed from 0. One generator feeds the element matrices and then the load, so changing the
// draws changes the whole problem.
struct Chain {
  std::vector<int32_t> madof, mpmnpc, mmnpc, msc, mpmceq{1}, mmceq, meqn, msky, meqlst;
  std::vector<double> ttcc{0.0};
  std::vector<std::vector<double>> em;
  std::array<int32_t, 50> mpar{};
  std::vector<double> load;

  Chain() {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 0; n <= kNodes; ++n) madof.push_back(1 + kDof * n);
    for (int e = 0; e + 1 < kNodes; ++e) {
      // Start of this element's node pair in mmnpc, counted from 1: the first element gets 1, the
      // second 3. The entry pushed after the loop closes the last element's range.
      mpmnpc.push_back(static_cast<int32_t>(mmnpc.size()) + 1);
      mmnpc.push_back(e + 1);
      mmnpc.push_back(e + 2);
      // Bar stiffness plus a grounding spring and a little SPD coupling.
      std::vector<double> a(kNe * kNe), m(kNe * kNe, 0.0);
      for (auto& x : a) x = 0.1 * u(rng);
      for (int i = 0; i < kNe; ++i)
        for (int j = 0; j < kNe; ++j) {
          double t = 0;
          // Sums the product of a's transpose with a, which is symmetric and has no negative
          // eigenvalues, so it cannot undo the definiteness added below.
          for (int k = 0; k < kNe; ++k) t += a[k * kNe + i] * a[k * kNe + j];
          m[j * kNe + i] = t;
        }
      for (int i = 0; i < kDof; ++i) {
        // The 11 and -10 terms tie equal DOFs of the two nodes with eigenvalues 11 - 10 = 1 and 11
        // + 10 = 21, so the matrix is positive definite, as dpbsv's Cholesky factorisation
        // requires.
        m[i * kNe + i] += 11.0;
        m[(i + kDof) * kNe + i + kDof] += 11.0;
        m[(i + kDof) * kNe + i] -= 10.0;
        m[i * kNe + i + kDof] -= 10.0;
      }
      em.push_back(m);
    }
    mpmnpc.push_back(static_cast<int32_t>(mmnpc.size()) + 1);
    msc.assign(kNodes * kDof, 1);
    meqn.assign(kNodes * kDof, 0);
    msky.assign(kNodes * kDof, 0);
    meqlst.assign(1000, 0);
    mpar[0] = kNodes;
    mpar[1] = kNodes - 1;
    mpar[2] = kNodes * kDof;
    int32_t ierr = 0;
    vork::PRASS(madof.data(), mpmnpc.data(), mmnpc.data(), msc.data(), mpmceq.data(), mmceq.data(),
                0, mpar.data(), meqlst.data(), meqn.data(), msky.data(), ierr);
    load.resize(kNodes * kDof);
    for (auto& x : load) x = u(rng);
  }
};

Chain& chain() {
  // Built on the first call and shared, so both benchmarks solve the same system and its
  // preparation stays outside their timed loops.
  static Chain c;
  return c;
}

void BM_SkylineAssembleSolve(benchmark::State& state) {
  Chain& c = chain();
  const int32_t neq = c.mpar[10];
  std::vector<double> a(c.mpar[11]), b(neq);
  for (auto _ : state) {
    std::fill(a.begin(), a.end(), 0.0);
    b = c.load;
    int32_t ierr = 0, ifail = 0;
    for (int32_t e = 1; e <= c.mpar[1]; ++e)
      vork::ADDEM(c.em[e - 1].data(), c.ttcc.data(), c.mpar.data(), c.madof.data(), c.meqn.data(),
                  c.mpmnpc.data(), c.mmnpc.data(), c.mpmceq.data(), c.mmceq.data(), c.msky.data(), e,
                  kNe, 0, 0, a.data(), b.data(), c.meqlst.data(), ierr);
    vork::SKYSOL(a.data(), b.data(), c.msky.data(), 0.0, neq, neq, 1, 0, 3, ifail, ierr);
    if (ierr != 0) state.SkipWithError("SKYSOL failed");
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_SkylineAssembleSolve)->Unit(benchmark::kMillisecond);

void BM_LapackDpbsv(benchmark::State& state) {
  Chain& c = chain();
  // An element spans two consecutive nodes, so an entry lies at most 5 columns from the diagonal,
  // which gives 6 stored rows per column.
  const int n = kNodes * kDof, kd = kNe - 1, ldab = kd + 1, nrhs = 1;
  std::vector<double> ab(static_cast<size_t>(ldab) * n), b(n);
  for (auto _ : state) {
    std::fill(ab.begin(), ab.end(), 0.0);
    b = c.load;
    // Upper band storage: A(i,j), i <= j, at ab[kd + i - j + j*ldab] (0-based i, j).
    for (int e = 0; e + 1 < kNodes; ++e) {
      const int d0 = e * kDof;
      const double* m = c.em[e].data();
      // Neighbouring elements share a node, hence the addition. For e = 1, ii = 0, jj = 5, entry
      // A(3,8) goes to ab[5 + 0 - 5 + 8 * 6] = ab[48].
      for (int jj = 0; jj < kNe; ++jj)
        for (int ii = 0; ii <= jj; ++ii) ab[kd + ii - jj + static_cast<size_t>(d0 + jj) * ldab] += m[jj * kNe + ii];
    }
    int info = 0;
    // dpbsv leaves the factor in ab and the solution in b, which is why both are refilled on every
    // pass.
    dpbsv_("U", &n, &kd, &nrhs, ab.data(), &ldab, b.data(), &n, &info);
    if (info != 0) state.SkipWithError("dpbsv failed");
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_LapackDpbsv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_SkylineAssembleSolve", "BM_LapackDpbsv",
                                     "skyline/dpbsv-chain-10000x3", 1.5);
}
