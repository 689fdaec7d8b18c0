// The solver drivers for every solver code inside one work space (each array allocated with
// exactly the length the drivers report, guard words after each), against the dense reduced
// solve; inertia, determinants, pivot failures, factor reuse and the space checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::Dense;
using solver_test::System;

constexpr int32_t kGuard = 0x5a5a5a5a;

// One integer work space holding the solver control area and, behind it, the real arrays.
struct Workspace {
  std::vector<int32_t> ws;
  std::array<int32_t, 50> mpar{};
  std::vector<int32_t> meqn;
  int32_t code = 0, lw = 0, ierr = 0, lpu = 0;
  int32_t neq = 0, nrhs = 1, lrw = 0;
  size_t sm_at = 0, b_at = 0, rw_at = 0, end_at = 0;

  Workspace(const System& s, int32_t solver, int32_t nrhs_ = 1, int32_t lpu_ = 0,
            int32_t rwork_words = -1) {
    nrhs = nrhs_;
    lpu = lpu_;
    ws.assign(400000, 0);
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    lw = static_cast<int32_t>(ws.size());
    MPRASS(solver, ws.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
           s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), lpu, ierr);
    code = solver == -1 ? 1 : solver;
    if (ierr) return;
    neq = mpar[10];
    const int32_t nsm = mpar[11];
    lrw = rwork_words >= 0 ? rwork_words : (code == 2 ? mpar[11] : 1);
    // The caller's next array starts at the next free word W(LW+1): here an integer array of
    // guard words, then the real arrays of exactly the reported lengths, each followed by two
    // guard words.
    size_t at = (static_cast<size_t>(lw) + 3) & ~size_t(1);
    auto take = [&](size_t words) {
      const size_t p = at;
      at += words;
      ws[at] = ws[at + 1] = kGuard;
      at += 2;
      return p;
    };
    sm_at = take(2 * static_cast<size_t>(nsm));
    b_at = take(2 * static_cast<size_t>(neq) * nrhs);
    rw_at = take(2 * static_cast<size_t>(lrw));
    end_at = at;
    std::fill(ws.begin() + lw, ws.begin() + sm_at, kGuard);  // words right after the area
  }
  double* sm() { return reinterpret_cast<double*>(ws.data() + sm_at); }
  double* b() { return reinterpret_cast<double*>(ws.data() + b_at); }
  double* rw() { return reinterpret_cast<double*>(ws.data() + rw_at); }
  bool guards_intact() const {
    for (size_t p : {b_at - 2, rw_at - 2, end_at - 2})
      if (ws[p] != kGuard || ws[p + 1] != kGuard) return false;
    for (size_t p = lw; p < sm_at; ++p)
      if (ws[p] != kGuard) return false;
    return true;
  }
  void assemble(const System& s, int32_t nsv, bool loads) {
    std::fill(sm(), sm() + mpar[11], 0.0);
    std::fill(b(), b() + static_cast<size_t>(neq) * nrhs, 0.0);
    for (int32_t e = 1; e <= s.nel(); ++e) {
      MADDEM(code, s.em[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
             s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), ws.data(), e,
             s.element_dofs(e), lpu, nsv, sm(), b(), ierr);
      std::vector<int32_t> lst(1000);
      int32_t ie = 0;
      if (loads) {
        ADDEV(s.ev[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
              s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), e,
              s.element_dofs(e), lpu, b(), lst.data(), ie);
        ierr += ie;
      }
    }
  }
  int32_t ifail = -99, ifact = -99;
  double ratio = 0, logdet = 0;
  void solve(int32_t iflag, double tol1 = 1e-12) {
    const double tol[3] = {tol1, 0, 0};
    MSOLVE(code, iflag, ws.data(), ifail, sm(), b(), rw(), tol, neq, neq, nrhs, ifact, ratio,
           logdet, lpu, ierr);
  }
};

TEST(SolverDrivers, EverySolverCodeAgreesWithTheDenseSolve) {
  testing::ScopedRuntime rt;
  for (double shift : {0.0, 7.0}) {
    System s = solver_test::chain(12, 3, 21, shift);
    // A second coupling path makes the sparse structure more than a chain.
    std::mt19937 rng(5);
    s.add_element({2, 9}, solver_test::bar_matrix(3, 4.0, rng));
    Dense ref(s);
    int32_t nneg = 0;
    double logdet = 0;
    ref.inertia(nneg, logdet);
    if (shift > 0) {
      EXPECT_GT(nneg, 0);
    }
    const auto truth = ref.solve(0);
    for (int32_t solver : {1, -1, 2}) {
      SCOPED_TRACE(::testing::Message() << "solver " << solver << " shift " << shift);
      Workspace w(s, solver);
      ASSERT_EQ(w.ierr, 0);
      w.assemble(s, 1, true);
      ASSERT_EQ(w.ierr, 0);
      w.solve(3);
      ASSERT_EQ(w.ierr, 0);
      auto u = solver_test::dof_values(s, w.meqn, w.b(), ref.g[0]);
      EXPECT_LT(solver_test::max_rel_diff(u, truth), 1e-9);
      EXPECT_NEAR(w.logdet, logdet, 1e-8 * (1 + std::fabs(logdet)));
      EXPECT_GT(w.ratio, 0.0);
      if (w.code == 2) {
        EXPECT_EQ(w.ifact, nneg);  // the negative-pivot count
      } else {
        int32_t ours = 0;
        for (int32_t j = 1; j <= w.neq; ++j) ours += w.sm()[w.ws[j - 1] - 1] < 0;
        EXPECT_EQ(ours, nneg);
      }
      EXPECT_TRUE(w.guards_intact());
      if (solver == -1) {
        EXPECT_NE(rt->captured().find(" **** Node Renumbering: SWSNUM routine ....\n"
                                      "    > New PROFILE Length is"),
                  std::string::npos);
      }
      // A new right-hand side with the kept factor.
      std::vector<double> rhs(w.neq);
      for (int32_t i = 0; i < w.neq; ++i) rhs[i] = std::cos(0.3 * i);
      std::memcpy(w.b(), rhs.data(), rhs.size() * sizeof(double));
      w.ifact = -5;
      w.solve(4);
      ASSERT_EQ(w.ierr, 0);
      EXPECT_EQ(w.ifact, -5);  // no factorisation: result unchanged
      Workspace fresh(s, solver);
      fresh.assemble(s, 1, true);
      std::memcpy(fresh.b(), rhs.data(), rhs.size() * sizeof(double));
      fresh.solve(3);
      for (int32_t i = 0; i < w.neq; ++i) EXPECT_NEAR(w.b()[i], fresh.b()[i], 1e-10 * (1 + std::fabs(fresh.b()[i])));
    }
  }
}

// The log-determinant belongs to the factor: a factorisation without it still makes the pivot
// ratio and the same solution, and a substitution with the kept factor leaves both words.
TEST(SolverDrivers, DeterminantWordsFollowTheFactorisation) {
  const System s = solver_test::chain(10, 2, 13);
  for (int32_t solver : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "solver " << solver);
    Workspace with(s, solver), without(s, solver);
    with.assemble(s, 1, true);
    without.assemble(s, 1, true);
    with.solve(3);
    const double tol[3] = {1e-12, 0, 0};
    without.ratio = 0.0;
    without.logdet = -7.0;
    MSOLVE(without.code, 3, without.ws.data(), without.ifail, without.sm(), without.b(),
           without.rw(), tol, without.neq, without.neq, 1, without.ifact, without.ratio,
           without.logdet, without.lpu, without.ierr, false);
    ASSERT_EQ(with.ierr, 0);
    ASSERT_EQ(without.ierr, 0);
    EXPECT_EQ(without.logdet, -7.0);
    EXPECT_EQ(without.ratio, with.ratio);
    for (int32_t i = 0; i < with.neq; ++i) EXPECT_EQ(without.b()[i], with.b()[i]);
    // A substitution only: the words of the factorisation stay.
    with.ratio = 0.25;
    with.logdet = 3.5;
    for (int32_t i = 0; i < with.neq; ++i) with.b()[i] = 1.0 + i;
    with.solve(4);
    ASSERT_EQ(with.ierr, 0);
    EXPECT_EQ(with.ratio, 0.25);
    EXPECT_EQ(with.logdet, 3.5);
  }
}

TEST(SolverDrivers, SeveralRightHandSidesOnePerPrescribedConstraint) {
  System s = solver_test::chain(8, 2, 9);
  Dense ref(s, true, false);
  for (int32_t solver : {1, 2}) {
    Workspace w(s, solver, 2);
    ASSERT_EQ(w.mpar[8], 2);
    w.assemble(s, 2, false);
    w.solve(3);
    ASSERT_EQ(w.ierr, 0);
    for (int32_t m = 1; m <= 2; ++m) {
      auto u = solver_test::dof_values(s, w.meqn, w.b() + (m - 1) * w.neq, ref.g[m]);
      EXPECT_LT(solver_test::max_rel_diff(u, ref.solve(m)), 1e-10) << solver << " " << m;
    }
  }
}

System five_bodies(uint32_t seed) {
  std::mt19937 rng(seed);
  System s;
  for (int32_t b = 0; b < 5; ++b) s.add_node(6);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int32_t i = 1; i <= 5; ++i)
    for (int32_t j = i + 1; j <= 5; ++j)
      if (!(i == 1 && j == 2)) {
        std::vector<double> load(12);
        for (auto& x : load) x = u(rng);
        s.add_element({i, j}, solver_test::spd_matrix(12, rng), load);
      }
  return s;
}

TEST(SolverDrivers, FiveBodiesRunInACorrectlySizedArrayAndRefuseAShortOne) {
  testing::ScopedRuntime rt;
  System s = five_bodies(4);
  Dense ref(s);
  Workspace w(s, 2);
  ASSERT_EQ(w.ierr, 0);
  ASSERT_EQ(w.mpar[11], 513);
  w.assemble(s, 1, true);
  w.solve(3);
  ASSERT_EQ(w.ierr, 0);
  EXPECT_TRUE(w.guards_intact());
  EXPECT_LT(solver_test::max_rel_diff(solver_test::dof_values(s, w.meqn, w.b(), ref.g[0]), ref.solve(0)), 1e-10);

  // The old report, MSPAR(16) + MSPAR(8) = 459 reals, is refused before anything is written.
  Workspace v(s, 2, 1, 6, 459);
  ASSERT_EQ(v.ierr, 0);
  v.assemble(s, 1, true);
  const double tol[3] = {0, 0, 0};
  std::fill(v.rw(), v.rw() + 459, 0.25);
  MSOLVE(2, 3, v.ws.data(), v.ifail, v.sm(), v.b(), v.rw(), 459, tol, v.neq, v.neq, 1, v.ifact,
         v.ratio, v.logdet, 6, v.ierr);
  EXPECT_LT(v.ierr, 0);
  EXPECT_TRUE(v.guards_intact());
  for (int32_t k = 0; k < 459; ++k) ASSERT_EQ(v.rw()[k], 0.25);
  const std::string out = rt->captured();
  EXPECT_NE(out.find(" *** ERROR from SPRFC1\n\nRWORK too small     459     513\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  *** ERROR IN MSOLVE ***"), std::string::npos);
  // The substitution alone checks its work vector too.
  int32_t ierr = 0;
  int32_t* mspar = v.ws.data() + v.ws[0] - 1;
  mspar[0] = 66;
  std::vector<double> small(23);
  SPRFS1(mspar, v.ws.data() + v.ws[3] - 1, v.ws.data() + v.ws[4] - 1, v.sm(), v.b(), v.neq, 1,
         v.ws.data() + v.ws[5] - 1, small.data(), 23, 6, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST(SolverDrivers, PivotFailuresStopAtTheNamedEquation) {
  testing::ScopedRuntime rt;
  // Sparse: one element [4 2; 2 2]; the second pivot 1 meets TOL(1) = 0.5 of |a| = 2 exactly.
  System s;
  s.add_node(2);
  s.add_element({1}, {4.0, 2.0, 2.0, 2.0});
  for (double tol : {0.5, 0.49}) {
    Workspace w(s, 2, 1, 6);
    w.assemble(s, 0, false);
    w.b()[0] = w.b()[1] = 1.0;
    w.solve(3, tol);
    if (tol == 0.5) {
      EXPECT_EQ(w.ierr, -3);
      EXPECT_EQ(w.ifail, 2);
    } else {
      EXPECT_EQ(w.ierr, 0);
      EXPECT_NEAR(w.b()[1], 0.5, 1e-14);
    }
  }
  EXPECT_NE(rt->captured().find(
                "     ABSOLUTE PIVOT VALUE REDUCED TO SIZE LESS THAN OR EQUAL TO THE THRESHOLD VALUE GIVEN BY TOL(1)\n\n"
                "     OCCURED IN EQUATION:           2\n"),
            std::string::npos) << rt->captured();
  // Skyline: 20 separate springs, the 17th of zero stiffness.
  System d;
  for (int32_t k = 0; k < 20; ++k) d.add_node(1);
  for (int32_t k = 1; k <= 20; ++k) d.add_element({k}, {k == 17 ? 0.0 : 1.0 * k});
  Workspace w(d, 1, 1, 6);
  w.assemble(d, 0, false);
  w.solve(3);
  EXPECT_EQ(w.ierr, -3);
  EXPECT_EQ(w.ifail, 17);
}

TEST(SolverDrivers, DeterminantFailureBelowTheSmallestReal) {
  testing::ScopedRuntime rt;
  System s = solver_test::chain(5, 1, 3);
  for (auto& m : s.em)
    for (auto& x : m) x *= 1e-41;
  for (int32_t solver : {1, 2}) {
    Workspace w(s, solver, 1, 6);
    w.assemble(s, 0, false);
    w.ierr = 0;
    w.solve(3, 0.0);
    EXPECT_EQ(w.ierr, -1);
    EXPECT_EQ(w.ifail, 0);
  }
  const std::string out = rt->captured();
  EXPECT_NE(out.find("\n\n***ERROR IN SUBROUTINE SKYDETDIAGONAL TERMS IN STIFFNESS MATRIX IS UNREASONABLE LOW"),
            std::string::npos) << out;
  EXPECT_NE(out.find("***ERROR IN SUBROUTINE SPRDETDIAGONAL TERMS IN STIFFNESS MATRIX IS UNREASONABLE LOW"),
            std::string::npos);
}

TEST(SolverDrivers, CodesLimitsAndSpace) {
  testing::ScopedRuntime rt;
  System s = solver_test::chain(5, 2, 3);
  std::vector<int32_t> w(5000);
  auto mpar = s.mpar();
  std::vector<int32_t> meqn(s.ndof());
  auto prass = [&](int32_t code, int32_t lw) {
    int32_t ierr = 0;
    MPRASS(code, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
           s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), 6, ierr);
    return ierr;
  };
  EXPECT_EQ(prass(0, 5000), -1);
  EXPECT_EQ(prass(7, 5000), -1);
  EXPECT_EQ(prass(1, s.ndof() - 1), -1);
  EXPECT_EQ(prass(1, s.ndof()), 0);
  EXPECT_EQ(prass(2, 100), -1);
  std::string out = rt->captured();
  EXPECT_NE(out.find("\n  *** ERROR IN MPRASS ***\n\n  *** ILLEGAL SOLVER  :          0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  *** Scratch space exceeded  ****\n"
                     "      Solver                    :          1\n"
                     "      Available space           :          9\n"),
            std::string::npos) << out;
  // Codes 0 do nothing in assembly and solution, but IFLAG 7 is still refused.
  int32_t ierr = 0, ifail = 0, ifact = 0;
  double ratio = 0, logdet = 0, tol[3] = {0, 0, 0};
  MSOLVE(0, 3, w.data(), ifail, nullptr, nullptr, nullptr, tol, 1, 1, 1, ifact, ratio, logdet, 6, ierr);
  EXPECT_EQ(ierr, 0);
  MADDEM(0, nullptr, nullptr, mpar.data(), s.madof.data(), meqn.data(), s.mpmnpc.data(),
         s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), w.data(), 1, 4, 6, 1, nullptr, nullptr,
         ierr);
  EXPECT_EQ(ierr, 0);
  MSOLVE(0, 7, w.data(), ifail, nullptr, nullptr, nullptr, tol, 1, 1, 1, ifact, ratio, logdet, 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(rt->captured().find("  *** ILLEGAL IFLAG   :          7\n"), std::string::npos);
  // The skyline assembly takes elements of at most 1000 DOFs; the sparse one has no limit.
  MADDEM(1, nullptr, nullptr, mpar.data(), s.madof.data(), meqn.data(), s.mpmnpc.data(),
         s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), w.data(), 1, 1001, 6, 0, nullptr,
         nullptr, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_NE(rt->captured().find("\n  *** ERROR IN MADDEM ***\n"
                                "\n  *** ILLEGAL NEDOF =      1001 >       1000 = MXNEDO ***\n"),
            std::string::npos) << rt->captured();
  // An element of 1001 DOFs is refused by the preparation for every code.
  System big;
  big.add_node(1001);
  big.add_element({1}, std::vector<double>(1001 * 1001, 0.0));
  auto bp = big.mpar();
  std::vector<int32_t> bw(20000), beq(1001);
  for (int32_t code : {1, -1, 2}) {
    int32_t e = 0, lw = 20000;
    MPRASS(code, bw.data(), lw, big.minex.data(), big.madof.data(), big.mpmnpc.data(),
           big.mmnpc.data(), big.msc.data(), big.mpmceq.data(), big.mmceq.data(), bp.data(),
           beq.data(), 6, e);
    EXPECT_EQ(e, -1);
  }
  EXPECT_NE(rt->captured().find("      Required scratch space    :       1001\n"
                                "      Available space           :       1000\n"),
            std::string::npos);
}

TEST(SolverDrivers, CorruptDescriptionIsRefusedBeforeAnySolverReadsIt) {
  // An element naming node 0 or a node beyond MPAR(1), or node DOF pointers that decrease:
  // every solver code refuses the description without reading past the caller's arrays.
  testing::ScopedRuntime rt;
  const System good = solver_test::chain(4, 2, 3);
  for (int32_t code : {1, -1, 2}) {
    for (int32_t bad : {0, 5, -1}) {
      SCOPED_TRACE(::testing::Message() << "code " << code << " bad " << bad);
      System s = good;
      if (bad >= 0) s.mmnpc[3] = bad;  // element 2, second node
      else s.madof[2] = s.madof[1] - 1;
      auto mpar = s.mpar();
      std::vector<int32_t> meqn(s.ndof()), w(20000, kGuard);
      int32_t ierr = 0, lw = static_cast<int32_t>(w.size());
      MPRASS(code, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
             s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), 6, ierr);
      EXPECT_EQ(ierr, -1);
      EXPECT_EQ(lw, 20000);
    }
  }
  const std::string out = rt->captured();
  EXPECT_NE(out.find("\n  *** ERROR IN MPRASS ***\n\n  *** ILLEGAL NODE    :          5\n\n"
                     "  *** IN ELEMENT      :          2\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("  *** INCONSISTENT NODE OR ELEMENT POINTERS ***\n"), std::string::npos);
}

TEST(SolverDrivers, SparseScratchCheckCountsNodesWithoutDofs) {
  // Many nodes carry no DOFs: the first phase's scratch is 2 MPAR(3) + MPAR(1) words.
  testing::ScopedRuntime rt;
  System s;
  s.add_node(2);
  s.add_node(2);
  for (int32_t k = 0; k < 40; ++k) s.add_node(0);
  std::mt19937 rng(1);
  s.add_element({1, 2}, solver_test::spd_matrix(4, rng));
  auto mpar = s.mpar();
  std::vector<int32_t> meqn(s.ndof());
  // 80 words pass a check of 3 MPAR(3) = 12 scratch words but not the 50 the phase writes.
  std::vector<int32_t> w(2000, kGuard);
  int32_t ierr = 0, lw = 80;
  MPRASS(2, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
         s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), 6, ierr);
  EXPECT_EQ(ierr, -1);
  for (int32_t k = 80; k < 2000; ++k) ASSERT_EQ(w[k], kGuard) << k;
  EXPECT_NE(rt->captured().find("      Available space           :         80\n"), std::string::npos);
  lw = static_cast<int32_t>(w.size());
  ierr = 0;
  MPRASS(2, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
         s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), 6, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(SolverDrivers, SystemWithoutFreeEquationsIsPreparedByEverySolver) {
  // Every DOF prescribed: no equations, no SPR nodes and no supernodes; the preparation and
  // the assembly of every solver succeed and add nothing.
  testing::ScopedRuntime rt;
  std::mt19937 rng(4);
  System s;
  for (int32_t k = 0; k < 3; ++k) s.add_node(2);
  for (int32_t k = 1; k < 3; ++k) s.add_element({k, k + 1}, solver_test::bar_matrix(2, 3.0, rng));
  for (int32_t d = 1; d <= s.ndof(); ++d) s.prescribe(d, 0.5);
  for (int32_t solver : {1, -1, 2}) {
    SCOPED_TRACE(solver);
    Workspace w(s, solver, 1, 6);
    ASSERT_EQ(w.ierr, 0);
    EXPECT_EQ(w.mpar[10], 0);
    w.assemble(s, 1, false);
    EXPECT_EQ(w.ierr, 0);
    EXPECT_TRUE(w.guards_intact());
  }
}

TEST(SolverDrivers, MatrixProduct) {
  const double a[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
  const double b[3] = {1, -1, 2};          // 3 x 1
  double c[2] = {100, 100};
  MATRIX_PRODUCT(a, b, c, 2, 3, 1, 0);
  EXPECT_DOUBLE_EQ(c[0], 1 - 3 + 10);
  EXPECT_DOUBLE_EQ(c[1], 2 - 4 + 12);
  MATRIX_PRODUCT(a, b, c, 2, 3, 1, -1);
  EXPECT_DOUBLE_EQ(c[0], 0.0);
  EXPECT_DOUBLE_EQ(c[1], 0.0);
  MATRIX_PRODUCT(a, b, c, 2, 3, 1, 1);
  EXPECT_DOUBLE_EQ(c[1], 10.0);
  MATRIX_PRODUCT(a, b, c, 0, 3, 1, 0);
  EXPECT_DOUBLE_EQ(c[1], 10.0);
}

// Each element of the product is, to the bit, the dot product STRIDED_DOT forms of the row and
// the column (the force sums' results must not depend on which of the two a routine calls),
// for shapes with one row, with inner lengths of the dot product's unrolled and plain loops.
TEST(SolverDrivers, MatrixProductSumsAsTheDotProductDoes) {
  for (const auto [m, l, n] : {std::array{3, 3, 1}, {1, 7, 2}, {6, 6, 6}, {4, 11, 3}}) {
    std::vector<double> a(static_cast<size_t>(m) * l), b(static_cast<size_t>(l) * n);
    for (size_t i = 0; i < a.size(); ++i) a[i] = std::sin(1.7 * i + m) * 1e3 / (1 + i);
    for (size_t i = 0; i < b.size(); ++i) b[i] = std::cos(0.9 * i + l) / 3.0;
    std::vector<double> c(static_cast<size_t>(m) * n);
    MATRIX_PRODUCT(a.data(), b.data(), c.data(), m, l, n, 0);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < m; ++i) {
        const double dot = STRIDED_DOT(a.data() + i, b.data() + j * l, m, 1, l);
        EXPECT_EQ(std::memcmp(&c[j * m + i], &dot, sizeof dot), 0)
            << m << "x" << l << "x" << n << " (" << i << ", " << j << ")";
      }
  }
}

}  // namespace
}  // namespace vork
