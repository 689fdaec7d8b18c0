// Sparse multifrontal solution (MADDEM + MSOLVE, solver code 2) of 200 six-DOF nodes, each
// coupled to its two neighbours and every tenth to a common hub, against LAPACK's dense dsysv
// on the same matrix (assembled densely from the same element matrices).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "bench/bench_ratio.h"
#include "qob/lapack.h"
#include "qob/solvers.h"

namespace {

constexpr int kNodes = 200;
constexpr int kDof = 6;
constexpr int kNe = 2 * kDof;
constexpr int kHub = kNodes;  // the last node is the hub

struct Structure {
  std::vector<int32_t> madof, minex, mpmnpc, mmnpc, msc, mpmceq{1}, mmceq, meqn, w;
  std::vector<double> ttcc{0.0};
  std::vector<std::vector<double>> em;
  std::vector<std::pair<int, int>> pairs;
  std::array<int32_t, 50> mpar{};
  std::vector<double> load;
  int32_t lw = 0;

  Structure() {
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n = 0; n <= kNodes; ++n) madof.push_back(1 + kDof * n);
    for (int n = 1; n <= kNodes; ++n) minex.push_back(n);
    for (int i = 1; i < kHub - 1; ++i) pairs.push_back({i, i + 1});
    for (int i = 10; i < kHub; i += 10) pairs.push_back({i, kHub});
    for (auto [a, b] : pairs) {
      mpmnpc.push_back(static_cast<int32_t>(mmnpc.size()) + 1);
      mmnpc.push_back(a);
      mmnpc.push_back(b);
      std::vector<double> r(kNe * kNe), m(kNe * kNe, 0.0);
      for (auto& x : r) x = 0.2 * u(rng);
      for (int i = 0; i < kNe; ++i)
        for (int j = 0; j < kNe; ++j) {
          double t = 0;
          for (int k = 0; k < kNe; ++k) t += r[k * kNe + i] * r[k * kNe + j];
          m[j * kNe + i] = t;
        }
      for (int i = 0; i < kDof; ++i) {
        m[i * kNe + i] += 6.0;
        m[(i + kDof) * kNe + i + kDof] += 6.0;
        m[(i + kDof) * kNe + i] -= 5.0;
        m[i * kNe + i + kDof] -= 5.0;
      }
      em.push_back(m);
    }
    mpmnpc.push_back(static_cast<int32_t>(mmnpc.size()) + 1);
    msc.assign(kNodes * kDof, 1);
    meqn.assign(kNodes * kDof, 0);
    mpar[0] = kNodes;
    mpar[1] = static_cast<int32_t>(pairs.size());
    mpar[2] = kNodes * kDof;
    w.assign(400000, 0);
    lw = static_cast<int32_t>(w.size());
    int32_t ierr = 0;
    vork::MPRASS(2, w.data(), lw, minex.data(), madof.data(), mpmnpc.data(), mmnpc.data(),
                 msc.data(), mpmceq.data(), mmceq.data(), mpar.data(), meqn.data(), 0, ierr);
    load.resize(kNodes * kDof);
    for (auto& x : load) x = u(rng);
  }
};

Structure& structure() {
  static Structure s;
  return s;
}

void BM_SparseMsolve(benchmark::State& state) {
  Structure& s = structure();
  const int32_t neq = s.mpar[10];
  std::vector<double> sm(s.mpar[11]), rw(s.mpar[11]), b(neq);
  const double tol[3] = {1e-12, 0, 0};
  for (auto _ : state) {
    std::fill(sm.begin(), sm.end(), 0.0);
    int32_t ierr = 0, ifail = 0, ifact = 0;
    for (int32_t e = 1; e <= s.mpar[1]; ++e)
      vork::MADDEM(2, s.em[e - 1].data(), s.ttcc.data(), s.mpar.data(), s.madof.data(), s.meqn.data(),
                   s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), s.w.data(), e,
                   kNe, 0, 0, sm.data(), b.data(), ierr);
    for (int d = 0; d < kNodes * kDof; ++d) b[s.meqn[d] - 1] = s.load[d];
    double ratio = 0, logdet = 0;
    vork::MSOLVE(2, 3, s.w.data(), ifail, sm.data(), b.data(), rw.data(), tol, neq, neq, 1, ifact,
                 ratio, logdet, 0, ierr);
    if (ierr != 0) state.SkipWithError("MSOLVE failed");
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_SparseMsolve)->Unit(benchmark::kMillisecond);

void BM_LapackDsysv(benchmark::State& state) {
  Structure& s = structure();
  const int n = kNodes * kDof, nrhs = 1;
  std::vector<double> a(static_cast<size_t>(n) * n), b(n);
  std::vector<int> ipiv(n);
  int lwork = -1, info = 0;
  double wq = 0;
  dsysv_("L", &n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &wq, &lwork, &info);
  lwork = static_cast<int>(wq);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    std::fill(a.begin(), a.end(), 0.0);
    b = s.load;
    for (size_t e = 0; e < s.pairs.size(); ++e) {
      const int d[2] = {(s.pairs[e].first - 1) * kDof, (s.pairs[e].second - 1) * kDof};
      const double* m = s.em[e].data();
      for (int jj = 0; jj < kNe; ++jj)
        for (int ii = 0; ii < kNe; ++ii) {
          const int gi = d[ii / kDof] + ii % kDof, gj = d[jj / kDof] + jj % kDof;
          a[static_cast<size_t>(gj) * n + gi] += m[jj * kNe + ii];
        }
    }
    dsysv_("L", &n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, work.data(), &lwork, &info);
    if (info != 0) state.SkipWithError("dsysv failed");
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_LapackDsysv)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_SparseMsolve", "BM_LapackDsysv",
                                     "sparse/dsysv-200x6-hub", 0.2);
}
