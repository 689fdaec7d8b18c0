// Random constrained meshes through every solver code: nodes of 0 to 4 DOFs, elements of one
// to four distinct nodes (grounded springs, bars and larger couplings), status-2 DOFs,
// prescribed values and dependent DOFs with up to three masters anywhere in the mesh. Every solution, negative-pivot count and determinant is checked against the dense
// reduced solve, for positive definite and for indefinite systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::Dense;
using solver_test::System;

// Builds one mesh that depends only on the seed and shift, since every draw comes from the one
// generator; adding, dropping or reordering a draw changes everything drawn after it. Nodes come
// first, then elements, then constraints, because element sizes and DOF numbers need the nodes in
// place.
System random_mesh(uint32_t seed, double shift) {
  std::mt19937 rng(seed);
  auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
  System s;
  const int32_t nnode = pick(8, 30);
  for (int32_t k = 0; k < nnode; ++k) s.add_node(pick(0, 9) == 0 ? 0 : pick(1, 4));
  // Every node lies in some element, so that the positive definite case is regular.
  std::vector<int32_t> uncovered(nnode);
  for (int32_t k = 0; k < nnode; ++k) uncovered[k] = k + 1;
  std::shuffle(uncovered.begin(), uncovered.end(), rng);
  // Runs until every node is covered and there are at least nnode / 2 elements. Two draws in three
  // take a waiting node; the others may pick any node, which makes elements overlap.
  while (!uncovered.empty() || s.nel() < nnode / 2) {
    std::vector<int32_t> nodes;
    const int32_t nn = pick(1, 4);
    for (int32_t i = 0; i < nn; ++i) {
      int32_t k = pick(1, nnode);
      if (!uncovered.empty() && pick(0, 2) > 0) {
        k = uncovered.back();
        uncovered.pop_back();
      }
      // A repeated node is dropped, so an element may end with fewer than nn nodes. A node just
      // popped is still covered, as it is already in this element.
      if (std::find(nodes.begin(), nodes.end(), k) == nodes.end()) nodes.push_back(k);
    }
    // Added with an empty matrix because the DOF count is known only once the nodes are listed;
    // the real matrix follows below.
    s.add_element(nodes, {});
    const int32_t nd = s.element_dofs(s.nel());
    s.em.back() = solver_test::spd_matrix(nd, rng);
    // spd_matrix has eigenvalues of at least 0.5 nd, so a shift of 1.5 can turn only elements of
    // one or two DOFs negative: for nd = 2 the bound is 1.0 - 1.5 = -0.5, for nd = 3 it is 0.
    for (int32_t k = 0; k < nd; ++k) s.em.back()[k * nd + k] -= shift;
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& x : s.ev.back()) x = u(rng);
  }
  // The node renumbering needs every node to share an element with another node.
  for (int32_t k = 1; k <= nnode; ++k) {
    bool linked = false;
    for (int32_t e = 1; e <= s.nel() && !linked; ++e) {
      bool has_k = false, has_other = false;
      for (int32_t p = s.mpmnpc[e - 1]; p < s.mpmnpc[e]; ++p) {
        has_k = has_k || s.mmnpc[p - 1] == k;
        has_other = has_other || s.mmnpc[p - 1] != k;
      }
      linked = has_k && has_other;
    }
    if (linked) continue;
    // The last node wraps to node 1. The added element also links the neighbour, which the next
    // pass sees because nel() has grown.
    const int32_t other = k < nnode ? k + 1 : 1;
    s.add_element({k, other}, {});
    const int32_t nd = s.element_dofs(s.nel());
    s.em.back() = solver_test::spd_matrix(nd, rng);
    for (int32_t i = 0; i < nd; ++i) s.em.back()[i * nd + i] -= shift;
  }
  // Status 2 for some DOFs, then prescribed and dependent DOFs on distinct slaves.
  const int32_t ndof = s.ndof();
  // Must precede the constraints: constrain() sets a slave's status to 0, and a later 2 would make
  // Dense count that slave as free.
  for (int32_t d = 1; d <= ndof; ++d)
    if (pick(0, 7) == 0) s.msc[d - 1] = 2;
  std::vector<int32_t> dofs(ndof);
  for (int32_t d = 0; d < ndof; ++d) dofs[d] = d + 1;
  std::shuffle(dofs.begin(), dofs.end(), rng);
  const int32_t nslave = std::min(ndof / 4, pick(1, 6));
  std::set<int32_t> slaves(dofs.begin(), dofs.begin() + nslave);
  std::vector<int32_t> free;
  // Masters come only from DOFs that are not slaves, so no constraint depends on another. Dense
  // relies on this, as a slave has qof = -1.
  for (int32_t d = 1; d <= ndof; ++d)
    if (!slaves.count(d)) free.push_back(d);
  std::uniform_real_distribution<double> c(-1.0, 1.0);
  for (int32_t sl : slaves) {
    const int32_t nm = pick(0, 3);
    std::vector<std::pair<int32_t, double>> masters;
    std::set<int32_t> used;
    for (int32_t i = 0; i < nm && !free.empty(); ++i) {
      const int32_t m = free[pick(0, static_cast<int32_t>(free.size()) - 1)];
      // A repeated master is skipped, so a constraint may have fewer than nm; with none it is a
      // prescribed value.
      if (used.insert(m).second) masters.push_back({m, c(rng)});
    }
    s.constrain(sl, pick(0, 2) == 0 ? 0.0 : c(rng), masters);
  }
  return s;
}

// Prepares, assembles and solves one system. The constructor stops at the first error, so the
// results count only when ierr is 0. After MSOLVE, b holds the solution by equation number.
struct Solved {
  std::vector<int32_t> w, meqn;
  std::vector<double> sm, b, rw;
  std::array<int32_t, 50> mpar{};
  int32_t ierr = 0, ifail = 0, ifact = 0, code = 0;
  double ratio = 0, logdet = 0;

  Solved(const System& s, int32_t solver) {
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    w.assign(100000, 0);
    int32_t lw = static_cast<int32_t>(w.size());
    MPRASS(solver, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
           s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), 0, ierr);
    if (ierr) return;
    w.resize(lw);  // exactly the returned length
    // -1 differs from 1 only in the preparation call; assembly and solution use code 1 for both.
    code = solver == -1 ? 1 : solver;
    const int32_t neq = mpar[10];
    sm.assign(mpar[11], 0.0);
    b.assign(neq, 0.0);
    rw.assign(code == 2 ? mpar[11] : 1, 0.0);
    std::vector<int32_t> lst(1000);
    for (int32_t e = 1; e <= s.nel() && ierr == 0; ++e) {
      MADDEM(code, s.em[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
             s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), w.data(), e,
             s.element_dofs(e), 0, 1, sm.data(), b.data(), ierr);
      ADDEV(s.ev[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
            s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), e, s.element_dofs(e),
            0, b.data(), lst.data(), ierr);
    }
    if (ierr) return;
    const double tol[3] = {0.0, 0.0, 0.0};
    MSOLVE(code, 3, w.data(), ifail, sm.data(), b.data(), rw.data(), tol, neq, neq, 1, ifact, ratio,
           logdet, 0, ierr);
  }
  int32_t negative_pivots() const {
    if (code == 2) return ifact;
    int32_t n = 0;
    // The first neq entries of w are 1-based positions of the diagonal terms in sm, which hold the
    // pivots after the factorisation.
    for (int32_t j = 1; j <= mpar[10]; ++j) n += sm[w[j - 1] - 1] < 0.0;
    return n;
  }
};

TEST(SolverRandomMeshes, EverySolverAgreesWithTheDenseSolve) {
  testing::ScopedRuntime rt;  // the renumbering reports on the terminal
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (double shift : {0.0, 1.5}) {
      const System s = random_mesh(seed, shift);
      const Dense ref(s);
      if (ref.nq == 0) continue;
      int32_t nneg = 0;
      double logdet = 0;
      ref.inertia(nneg, logdet);
      const auto truth = ref.solve(0);
      for (int32_t solver : {1, -1, 2}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " shift " << shift << " solver "
                                          << solver);
        Solved r(s, solver);
        ASSERT_EQ(r.ierr, 0);
        // Checked before dof_values, which indexes b through meqn.
        ASSERT_EQ(r.mpar[10], ref.nq);
        const auto u = solver_test::dof_values(s, r.meqn, r.b.data(), ref.g[0]);
        EXPECT_LT(solver_test::max_rel_diff(u, truth), 1e-8);
        // By Sylvester's law of inertia the negative pivots of a symmetric factorisation are as
        // many as the negative eigenvalues, whatever the equation order.
        EXPECT_EQ(r.negative_pivots(), nneg);
        EXPECT_NEAR(r.logdet, logdet, 1e-8 * (1.0 + std::fabs(logdet)));
      }
    }
  }
}

}  // namespace
}  // namespace vork
