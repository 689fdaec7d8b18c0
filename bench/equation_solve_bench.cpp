// The equation system of motion: EQSOLVE (assembly of the element matrices and vectors,
// factorisation, substitution and the body and global accelerations) for 20 uncoupled bodies
// and for one group of five hydrodynamically coupled bodies, against LAPACK's dposv on the same
// matrices: one 6 x 6 solve per uncoupled body and one 30 x 30 solve of the group, the matrix
// copied in each time as dposv overwrites it. Both sides do both systems per iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/allocation_counter.h"
#include "bench/bench_ratio.h"
#include "dynamics/test/equation_system_fixture.h"

extern "C" void dposv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda,
                       double* b, const int* ldb, int* info, std::size_t uplo_len);

namespace {

using vork::EquationSystem;
using vork::equation_test::Fixture;
using vork::equation_test::Model;

// One prepared system: its fixture, its arrays with the element matrices built, and the dense
// blocks (one per element) with their right-hand sides for the reference.
struct Prepared {
  std::unique_ptr<Fixture> f;
  EquationSystem eq{};
  std::vector<std::vector<double>> blocks, rhs;

  explicit Prepared(Model m) : f(std::make_unique<Fixture>(std::move(m))) {
    int32_t ierr = 0;
    vork::GEN_EQAMS(f->ws(), reinterpret_cast<double*>(f->ws()), f->ipdms.data(), 0, ierr);
    eq = vork::equation_system(f->ws(), f->ipdms.data());
    f->set_forces(3);
    vork::build_element_systems(eq, f->ws(), f->ipdms.data(), -1, f->m.module, f->gamini,
                                f->models, 0, ierr);
    if (ierr < 0) std::abort();
    for (int32_t e = 0; e < eq.nel; ++e) {
      const int32_t* t = eq.meltab + 3 * e;
      blocks.emplace_back(eq.elmat + (t[0] - 1), eq.elmat + (t[0] - 1) + t[2] * t[2]);
      rhs.emplace_back(eq.elvec + (t[1] - 1), eq.elvec + (t[1] - 1) + t[2]);
    }
  }
  void eqsolve(int32_t& ierr) {
    vork::solve_equation_system(eq, -1, f->idofcl.data(), f->statew.data(), f->gamma.data(),
                                f->accglb.data(), f->velloc.data(), 0, ierr);
  }
};

Prepared& uncoupled() {
  static Prepared p([] {
    Model m;
    m.nbody = 20;
    return m;
  }());
  return p;
}
Prepared& coupled() {
  static Prepared p([] {
    Model m;
    m.nbody = 5;
    for (int32_t i = 1; i <= 5; ++i)
      for (int32_t j = i + 1; j <= 5; ++j) m.couplings.push_back({i, j});
    m.coupling_scale = 0.1;
    return m;
  }());
  return p;
}

void BM_Eqsolve(benchmark::State& state) {
  Prepared& a = uncoupled();
  Prepared& b = coupled();
  int32_t ierr = 0;
  a.eqsolve(ierr);  // the solver's module state exists from the first call on
  b.eqsolve(ierr);
  const long long before = g_allocations.load();
  for (auto _ : state) {
    a.eqsolve(ierr);
    b.eqsolve(ierr);
    benchmark::DoNotOptimize(a.eq.accloc[0] + b.eq.accloc[0]);
  }
  if (ierr < 0) state.SkipWithError("EQSOLVE failed");
  // The framework's own few allocations around the loop show as a vanishing rate.
  const double per_iteration = static_cast<double>(g_allocations.load() - before) /
                               static_cast<double>(state.iterations());
  state.counters["allocs/iter"] = per_iteration;
  if (per_iteration >= 1.0) state.SkipWithError("EQSOLVE allocated");
}

void BM_Dposv(benchmark::State& state) {
  Prepared* systems[2] = {&uncoupled(), &coupled()};
  std::vector<double> work(30 * 30), x(30);
  for (auto _ : state) {
    for (Prepared* p : systems)
      for (std::size_t e = 0; e < p->blocks.size(); ++e) {
        const int n = static_cast<int>(p->rhs[e].size()), nrhs = 1;
        int info = 0;
        std::copy(p->blocks[e].begin(), p->blocks[e].end(), work.begin());
        std::copy(p->rhs[e].begin(), p->rhs[e].end(), x.begin());
        dposv_("L", &n, &nrhs, work.data(), &n, x.data(), &n, &info, 1);
        benchmark::DoNotOptimize(x[0]);
      }
  }
}

BENCHMARK(BM_Eqsolve);
BENCHMARK(BM_Dposv);

}  // namespace

int main(int argc, char** argv) {
  return vork::bench::run_with_ratio(argc, argv, "BM_Eqsolve", "BM_Dposv", "eqsolve/dposv", 2.0);
}
