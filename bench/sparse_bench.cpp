// Sparse multifrontal solution (MADDEM + MSOLVE, solver code 2) of 200 six-DOF nodes, each
// coupled to its two neighbours and every tenth to a common hub, against LAPACK's dense dsysv
// on the same matrix (assembled densely from the same element matrices) and against CHOLMOD's
// sparse Cholesky factorisation and solve (assembled into its fixed pattern, ordered and
// analysed once outside the timing, as MPRASS prepares ours once).
#include <benchmark/benchmark.h>
#include <cholmod.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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

// Holds one model for all the solvers compared here. The constructor fills the topology first,
// then MPRASS derives meqn, w and the sizes in mpar from it, so a change to the topology needs
// another MPRASS call. Node numbers in pairs count from 1.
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
    // Pairs (1,2) to (198,199) make the chain and leave out node 200; the next loop ties nodes 10,
    // 20, ..., 190 to it. That gives 198 + 19 = 217 elements.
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
        // Equal DOFs of the two nodes get a block with eigenvalues 6 - 5 = 1 and 6 + 5 = 11. Added
        // to the semidefinite product above, it makes the matrix positive definite, which
        // CHOLMOD's Cholesky needs although dsysv does not.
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
    // w carries the result of MPRASS to the later MADDEM and MSOLVE calls, so it must not be
    // reused as scratch space.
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

// Our assembly and solution into `b` (equation order); false when MSOLVE fails.
struct OurSolve {
  explicit OurSolve(Structure& s) : s(s), sm(s.mpar[11]), rw(s.mpar[11]), b(s.mpar[10]) {}
  bool run() {
    const int32_t neq = s.mpar[10];
    const double tol[3] = {1e-12, 0, 0};
    std::fill(sm.begin(), sm.end(), 0.0);
    int32_t ierr = 0, ifail = 0, ifact = 0;
    for (int32_t e = 1; e <= s.mpar[1]; ++e)
      vork::MADDEM(2, s.em[e - 1].data(), s.ttcc.data(), s.mpar.data(), s.madof.data(), s.meqn.data(),
                   s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), s.w.data(), e,
                   kNe, 0, 0, sm.data(), b.data(), ierr);
    // Loads are in DOF order and the solver works in equation order, so each is scattered through
    // the 1-based meqn: a DOF with equation 7 goes to b[6]. The assignment comes after MADDEM,
    // which is also handed b, so that the right-hand side holds the loads alone.
    for (int d = 0; d < kNodes * kDof; ++d) b[s.meqn[d] - 1] = s.load[d];
    double ratio = 0, logdet = 0;
    vork::MSOLVE(2, 3, s.w.data(), ifail, sm.data(), b.data(), rw.data(), tol, neq, neq, 1, ifact,
                 ratio, logdet, 0, ierr);
    return ierr == 0;
  }
  // The solution at degree of freedom d (0-based).
  double x(int d) const { return b[s.meqn[d] - 1]; }
  Structure& s;
  std::vector<double> sm, rw, b;
};

void BM_SparseMsolve(benchmark::State& state) {
  OurSolve ours(structure());
  for (auto _ : state) {
    if (!ours.run()) state.SkipWithError("MSOLVE failed");
    benchmark::DoNotOptimize(ours.b.data());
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
  // A call with lwork = -1 only asks for the best workspace size, returned in wq; nothing is
  // factorised yet.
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
          // ii / 6 picks the node of the pair and ii % 6 its DOF. For pair (10,200), ii = 7 gives
          // 1194 + 1 = 1195. Both triangles are filled, though "L" makes dsysv read only the lower
          // one.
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

// The lower triangle of the matrix in CHOLMOD's compressed columns, with the place in it of
// every element-matrix entry on or below the diagonal (-1 above it).
struct CholmodSystem {
  CholmodSystem(Structure& s, int supernodal) : s(s) {
    const int n = kNodes * kDof;
    cholmod_start(&c);
    // cholmod_start sets the defaults, so this choice must come after it, and before
    // cholmod_analyze, which acts on it.
    c.supernodal = supernodal;
    std::map<std::pair<int, int>, int> entries;  // (column, row) -> place, in column order
    auto global = [&](size_t e, int i) {
      const int node = i < kDof ? s.pairs[e].first : s.pairs[e].second;
      return (node - 1) * kDof + i % kDof;
    };
    // Elements meeting at a node name the same positions, and the map keeps each once. Its order
    // by column, then row, is what lets the matrix be declared sorted and packed below; the -1
    // there says that the lower triangle is stored.
    for (size_t e = 0; e < s.pairs.size(); ++e)
      for (int jj = 0; jj < kNe; ++jj)
        for (int ii = 0; ii < kNe; ++ii)
          if (global(e, ii) >= global(e, jj)) entries[{global(e, jj), global(e, ii)}] = 0;
    a = cholmod_allocate_sparse(n, n, entries.size(), 1, 1, -1, CHOLMOD_REAL, &c);
    auto* ap = static_cast<int*>(a->p);
    auto* ai = static_cast<int*>(a->i);
    int k = 0;
    // ap[column + 1] is overwritten by each entry of the column and ends as the position after its
    // last one.
    for (auto& [cr, slot] : entries) {
      slot = k;
      ai[k++] = cr.second;
      ap[cr.first + 1] = k;
    }
    for (int j = 1; j <= n; ++j) ap[j] = std::max(ap[j], ap[j - 1]);
    // place follows the storage order of the element matrices, element by element and column by
    // column, so run() can walk both with one counter.
    for (size_t e = 0; e < s.pairs.size(); ++e)
      for (int jj = 0; jj < kNe; ++jj)
        for (int ii = 0; ii < kNe; ++ii) {
          const int gi = global(e, ii), gj = global(e, jj);
          place.push_back(gi >= gj ? entries[{gj, gi}] : -1);
        }
    b = cholmod_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
    l = cholmod_analyze(a, &c);
  }
  // The objects are freed before cholmod_finish because each release needs the common block. x, y
  // and e are still null if run() was never called, which the free routine accepts.
  ~CholmodSystem() {
    cholmod_free_factor(&l, &c);
    cholmod_free_sparse(&a, &c);
    cholmod_free_dense(&b, &c);
    cholmod_free_dense(&x, &c);
    cholmod_free_dense(&y, &c);
    cholmod_free_dense(&e, &c);
    cholmod_finish(&c);
  }
  bool run() {
    auto* ax = static_cast<double*>(a->x);
    std::fill(ax, ax + a->nzmax, 0.0);
    size_t k = 0;
    // Entries above the diagonal are skipped because their mirror images carry the same values
    // into the stored triangle.
    for (const auto& m : s.em)
      for (int q = 0; q < kNe * kNe; ++q, ++k)
        if (place[k] >= 0) ax[place[k]] += m[q];
    std::copy(s.load.begin(), s.load.end(), static_cast<double*>(b->x));
    // cholmod_factorize can return true for a matrix that is not positive definite and report it
    // in c.status, hence the second test. cholmod_solve2 allocates x, y and e on the first run and
    // reuses them later.
    return cholmod_factorize(a, l, &c) && c.status == CHOLMOD_OK &&
           cholmod_solve2(CHOLMOD_A, l, b, nullptr, &x, nullptr, &y, &e, &c);
  }
  Structure& s;
  cholmod_common c;
  cholmod_sparse* a = nullptr;
  cholmod_factor* l = nullptr;
  cholmod_dense *b = nullptr, *x = nullptr, *y = nullptr, *e = nullptr;
  std::vector<int> place;
};

// CHOLMOD's factorisation as it chooses it for this matrix (supernodal or simplicial), then
// each of the two forced; the solution is held against ours once.
void BM_Cholmod(benchmark::State& state) {
  CholmodSystem ch(structure(), static_cast<int>(state.range(0)));
  OurSolve ours(structure());
  if (!ch.run() || !ours.run()) {
    state.SkipWithError("solution failed");
    return;
  }
  double diff = 0, norm = 0;
  for (int d = 0; d < kNodes * kDof; ++d) {
    // ch.x is in DOF order, while ours.x(d) goes through the equation numbers, so both values
    // belong to the same unknown.
    diff = std::max(diff, std::fabs(static_cast<double*>(ch.x->x)[d] - ours.x(d)));
    norm = std::max(norm, std::fabs(ours.x(d)));
  }
  if (!(diff <= 1e-9 * norm)) {
    state.SkipWithError("CHOLMOD and MSOLVE solutions differ");
    return;
  }
  for (auto _ : state) {
    if (!ch.run()) state.SkipWithError("CHOLMOD failed");
    benchmark::DoNotOptimize(ch.x->x);
  }
}
BENCHMARK(BM_Cholmod)
    ->Arg(CHOLMOD_AUTO)
    ->Arg(CHOLMOD_SIMPLICIAL)
    ->Arg(CHOLMOD_SUPERNODAL)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // BENCHMARK names each benchmark after its function, so renaming a function means changing these
  // strings too.
  return vork::bench::run_with_ratios(
      argc, argv,
      {{"BM_SparseMsolve", "BM_LapackDsysv", "sparse/dsysv-200x6-hub", 0.2},
       {"BM_SparseMsolve", "BM_Cholmod", "sparse/cholmod", 2}});
}
