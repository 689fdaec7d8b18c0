// The equation system of motion against a dense LAPACK solve of the full mass matrix built from
// its definition: body grouping by hydrodynamic coupling, prescribed DOFs, bodies without
// moments, the coupled added mass in both modules, and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/test/equation_system_fixture.h"
#include "core/test/printed.h"
#include "platform/testing/testing.h"
#include "qob/lapack.h"
#include "qob/solvers.h"

namespace vork {
namespace {

using equation_test::Fixture;
using equation_test::Model;
using testing::kOut;
using testing::printed;

// Accelerations of the dense system with the prescribed DOFs (value 0) removed.
std::vector<double> dense_accelerations(Fixture& f) {
  std::vector<double> mm, rhs;
  f.dense(mm, rhs);
  const int32_t nd = 6 * f.m.nbody;
  std::vector<int32_t> free;
  for (int32_t d = 1; d <= nd; ++d) {
    const auto& e = static_cast<int32_t>(f.m.eliminated.size()) >= (d - 1) / 6 + 1
                        ? f.m.eliminated[(d - 1) / 6]
                        : std::vector<int32_t>{};
    if (std::find(e.begin(), e.end(), (d - 1) % 6 + 1) == e.end()) free.push_back(d - 1);
  }
  const int n = static_cast<int>(free.size());
  std::vector<double> a(static_cast<size_t>(n) * n), b(n);
  for (int i = 0; i < n; ++i) {
    b[i] = rhs[free[i]];
    for (int j = 0; j < n; ++j) a[i + static_cast<size_t>(n) * j] = mm[free[i] + static_cast<size_t>(nd) * free[j]];
  }
  std::vector<int> ipiv(std::max(n, 1));
  int nrhs = 1, info = 0;
  if (n > 0) dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
  EXPECT_EQ(info, 0);
  std::vector<double> x(nd, 0.0);
  for (int i = 0; i < n; ++i) x[free[i]] = b[i];
  return x;
}

// GEN_EQAMS, BSMATR over every element and EQSOLVE; IERR of the whole.
int32_t solve(Fixture& f, EquationSystem& eq, int32_t lpu = 0) {
  int32_t ierr = 0;
  GEN_EQAMS(f.ws(), reinterpret_cast<double*>(f.ws()), f.ipdms.data(), lpu, ierr);
  if (ierr < 0) return ierr;
  eq = equation_system(f.ws(), f.ipdms.data());
  f.set_forces(f.m.seed + 1);
  build_element_systems(eq, f.ws(), f.ipdms.data(), -1, f.m.module, f.gamini, f.models, lpu, ierr);
  if (ierr < 0) return ierr;
  solve_equation_system(eq, -1, f.idofcl.data(), f.statew.data(), f.gamma.data(),
                        f.accglb.data(), f.velloc.data(), lpu, ierr);
  return ierr;
}

void expect_dense(Fixture& f, const EquationSystem& eq) {
  const std::vector<double> x = dense_accelerations(f);
  for (int32_t d = 0; d < 6 * f.m.nbody; ++d)
    EXPECT_NEAR(eq.accloc[d], x[d], 1e-10 * (1.0 + std::abs(x[d]))) << "DOF " << d + 1;
  // Translational accelerations in global axes: GAMMA ACCLOC.
  for (int32_t b = 0; b < f.m.nbody; ++b)
    for (int32_t i = 0; i < 3; ++i) {
      double g = 0.0;
      for (int32_t k = 0; k < 3; ++k) g += f.gamma[9 * b + i + 3 * k] * eq.accloc[6 * b + k];
      EXPECT_NEAR(f.accglb[6 * b + i], g, 1e-10 * (1.0 + std::abs(g)));
    }
  // At rest the angles' second derivatives are the Euler rates of the angular acceleration;
  // bodies that integrate translations only keep theirs.
  for (int32_t b = 0; b < f.m.nbody; ++b) {
    double e[3] = {-7.0, -7.0, -7.0};
    if (f.idofcl[b] == kSixDofClass) SLOPE_TRANSFORM(&f.statew[kStateWords * b + kStateRoll], &eq.accloc[6 * b + 3], e);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(f.accglb[6 * b + 3 + i], e[i], 1e-10 * (1.0 + std::abs(e[i])));
  }
}

struct GroupingCase {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> couplings;
  std::vector<int32_t> melptr, mnpc;
  int32_t code;
};

TEST(EquationSystem, ThreeBodiesGroupByConnectedCouplingsAndMatchTheDenseSolve) {
  const GroupingCase cases[] = {
      {"uncoupled", {}, {1, 2, 3, 4}, {1, 2, 3}, kEquationSkyline},
      {"all pairs", {{1, 2}, {1, 3}, {2, 3}}, {1, 4}, {1, 2, 3}, kEquationSparse},
      {"1-3 and 2-3", {{1, 3}, {2, 3}}, {1, 4}, {1, 2, 3}, kEquationSparse},
      {"1-2 and 2-3", {{1, 2}, {2, 3}}, {1, 4}, {1, 2, 3}, kEquationSparse},
      {"1-2 and 1-3", {{1, 2}, {1, 3}}, {1, 4}, {1, 2, 3}, kEquationSparse},
      {"1-3 only", {{1, 3}}, {1, 3, 4}, {1, 3, 2}, kEquationSparse},
  };
  for (int32_t module : {kTimeDomainModule, kStaticModule})
    for (const GroupingCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (module == kStaticModule ? " statics" : " time domain"));
      testing::ScopedRuntime rt;
      Model m;
      m.nbody = 3;
      m.couplings = c.couplings;
      m.module = module;
      Fixture f(m);
      ASSERT_EQ(f.ierr, 0);
      EquationSystem eq{};
      ASSERT_EQ(solve(f, eq), 0);
      const int32_t nel = static_cast<int32_t>(c.melptr.size()) - 1;
      EXPECT_EQ(eq.nel, nel);
      EXPECT_EQ(std::vector<int32_t>(eq.melptr, eq.melptr + nel + 1), c.melptr);
      EXPECT_EQ(std::vector<int32_t>(eq.mnpc, eq.mnpc + 3), c.mnpc);
      const int32_t* ikey = &iw(f.ws(), f.ipdms[kKeyArray - 1]);
      EXPECT_EQ(ikey[kEquationSolverCode - 1], c.code);
      int32_t sq = 0, sum = 0, largest = 0;
      for (int32_t e = 0; e < nel; ++e) {
        const int32_t d = 6 * (c.melptr[e + 1] - c.melptr[e]);
        EXPECT_EQ(eq.meltab[3 * e], 1 + sq);
        EXPECT_EQ(eq.meltab[3 * e + 1], 1 + sum);
        EXPECT_EQ(eq.meltab[3 * e + 2], d);
        sq += d * d;
        sum += d;
        largest = std::max(largest, d);
      }
      EXPECT_EQ(ikey[kElmatSize - 1], sq);
      EXPECT_EQ(ikey[kElvecSize - 1], sum);
      EXPECT_EQ(ikey[kNnenod - 1], 3);
      EXPECT_EQ(ikey[kNpres - 1], 0);
      EXPECT_EQ(ikey[kMaxedof - 1], largest);
      EXPECT_EQ(eq.mspar[kEquations - 1], 18);
      expect_dense(f, eq);
    }
}

TEST(EquationSystem, PrescribedDofsAndBodiesWithoutMomentsTakeNoAcceleration) {
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 3;
  m.couplings = {{1, 2}};
  // Body 2 a three-DOF body (no moments, DOFs 4-6 prescribed), body 3 motion as input.
  m.eliminated = {{}, {4, 5, 6}, {1, 2, 3, 4, 5, 6}};
  m.element_mode = {0, kTranslationsOnlyElement, 0};
  Fixture f(m);
  f.idofcl[1] = kThreeDofClass;
  EquationSystem eq{};
  ASSERT_EQ(solve(f, eq), 0);
  const int32_t* ikey = &iw(f.ws(), f.ipdms[kKeyArray - 1]);
  EXPECT_EQ(ikey[kNpres - 1], 9);
  EXPECT_EQ(eq.mspar[kConstraints - 1], 9);
  EXPECT_EQ(eq.mspar[kEquations - 1], 9);
  // The prescribed DOFs in body order: 10, 11, 12, then 13 to 18, each with the equation -k.
  const std::vector<int32_t> dofs = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  EXPECT_EQ(std::vector<int32_t>(eq.mcondof, eq.mcondof + 9), dofs);
  for (int32_t k = 1; k <= 9; ++k) {
    EXPECT_EQ(eq.mpmceq[k - 1], k);
    EXPECT_EQ(eq.msc[dofs[k - 1] - 1], 0);
    EXPECT_EQ(eq.mdofeq[dofs[k - 1] - 1], -k);
  }
  EXPECT_EQ(eq.mpmceq[9], 10);
  // Body 2's moment components in its element vector are zero.
  const int32_t* t = eq.meltab;  // element (1, 2)
  for (int32_t c = 9; c < 12; ++c) EXPECT_EQ(eq.elvec[t[1] - 1 + c], 0.0);
  expect_dense(f, eq);
  for (int32_t d = 9; d < 18; ++d) EXPECT_EQ(eq.accloc[d], 0.0);
}

TEST(EquationSystem, ASingleMotionInputBodyNeedsNoSolver) {
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 1;
  m.eliminated = {{1, 2, 3, 4, 5, 6}};
  Fixture f(m);
  EquationSystem eq{};
  ASSERT_EQ(solve(f, eq), 0);
  EXPECT_EQ(eq.mspar[kDofs - 1], 6);
  EXPECT_EQ(eq.mspar[kPrescribedConstraints - 1], 6);
  EXPECT_EQ(eq.mspar[kConstraintTermListLength - 1], 6);
  EXPECT_EQ(DMS_INQUIRE(f.ws(), kMsolvsArray, kInquireElements), 1);
  for (int32_t d = 0; d < 6; ++d) {
    EXPECT_EQ(eq.mdofeq[d], -(d + 1));
    EXPECT_EQ(eq.accloc[d], 0.0);
  }
}

TEST(EquationSystem, SubstitutionWithoutAssemblyReusesTheFactor) {
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 2;
  m.couplings = {{1, 2}};
  Fixture f(m);
  EquationSystem eq{};
  ASSERT_EQ(solve(f, eq), 0);
  // New forces, vector only: the kept factor gives the dense answer for them.
  f.set_forces(99);
  int32_t ierr = 0;
  build_element_systems(eq, f.ws(), f.ipdms.data(), 0, f.m.module, f.gamini, f.models, 0, ierr);
  solve_equation_system(eq, 0, f.idofcl.data(), f.statew.data(), f.gamma.data(), f.accglb.data(),
                        f.velloc.data(), 0, ierr);
  ASSERT_EQ(ierr, 0);
  expect_dense(f, eq);
}

// Every evaluation assembles; an assembly of the same element matrices onto the factor still in
// the system matrix substitutes with it. Each answer holds against the dense solve of its own
// masses and forces: new forces on the same masses, a changed added mass, and a system matrix
// overwritten behind the solver's back (a work space put back as it was before the factor).
TEST(EquationSystem, AssemblyOfUnchangedMassesKeepsTheAnswerOfTheirFactor) {
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 2;  // uncoupled: the skyline solver
  Fixture f(m);
  EquationSystem eq{};
  ASSERT_EQ(solve(f, eq), 0);
  expect_dense(f, eq);
  const int32_t* ikey = &iw(f.ws(), f.ipdms[kKeyArray - 1]);
  ASSERT_EQ(ikey[kEquationSolverCode - 1], kEquationSkyline);
  auto assemble_and_solve = [&](unsigned seed) {
    f.set_forces(seed);
    int32_t ierr = 0;
    build_element_systems(eq, f.ws(), f.ipdms.data(), -1, f.m.module, f.gamini, f.models, 0,
                          ierr);
    solve_equation_system(eq, -1, f.idofcl.data(), f.statew.data(), f.gamma.data(),
                          f.accglb.data(), f.velloc.data(), 0, ierr);
    return ierr;
  };
  for (const char* change : {"forces", "added mass", "system matrix"}) {
    SCOPED_TRACE(change);
    if (std::string(change) == "added mass")
      f.models[kAddedMassWord - 1 + mass_block_word(2, 2)] *= 1.5f;
    if (std::string(change) == "system matrix")
      std::fill(eq.sysmat, eq.sysmat + eq.mspar[kMatrixLength - 1], 0.0);
    ASSERT_EQ(assemble_and_solve(40 + static_cast<unsigned>(change[0])), 0);
    expect_dense(f, eq);
  }
}

// The whole system's assembly and skyline solution of the element matrices and vectors in hand
// (MADDEM and ADDEV onto a cleared copy of the system's matrix and vector, then MSOLVE).
void whole_system_solution(const EquationSystem& eq, std::vector<double>& factor,
                           std::vector<double>& x) {
  const int32_t neq = eq.mspar[kEquations - 1];
  factor.assign(eq.mspar[kMatrixLength - 1], 0.0);
  x.assign(neq, 0.0);
  int32_t ierr = 0;
  for (int32_t e = 1; e <= eq.nel; ++e) {
    const int32_t* t = eq.meltab + kMeltabWords * (e - 1);
    MADDEM(kSkylineSolver, eq.elmat + (t[0] - 1), eq.conval, eq.mspar, eq.mnodof, eq.mdofeq,
           eq.melptr, eq.mnpc, eq.mpmceq, eq.mcondof, eq.msolvs, e, t[2], 0, 0, factor.data(),
           x.data(), ierr);
    ADDEV(eq.elvec + (t[1] - 1), eq.conval, eq.mspar, eq.mnodof, eq.mdofeq, eq.melptr, eq.mnpc,
          eq.mpmceq, eq.mcondof, e, t[2], 0, x.data(), eq.meleq, ierr);
  }
  const double tol[3] = {0.0, 0.0, 0.0};
  int32_t ifail = 0, ifact = 0;
  double ratio = 0.0, logdet = 0.0;
  MSOLVE(kSkylineSolver, kFactoriseSolve, eq.msolvs, ifail, factor.data(), x.data(), eq.syswrk,
         tol, neq, neq, 1, ifact, ratio, logdet, 0, ierr);
  EXPECT_EQ(ierr, 0);
}

bool same_words(const double* a, const std::vector<double>& b) {
  return std::memcmp(a, b.data(), sizeof(double) * b.size()) == 0;
}

// Uncoupled bodies of six free DOFs are solved body block by body block. That path stands in for
// the whole system's only because it changes no bit of the factor or the solution (the programs'
// stored time series are held to them): each state of the masses and forces against the whole
// system's solution of the same element matrices, word for word. The blocks keep their factors:
// one body's changed mass factorises that block alone, and a cleared system matrix gets the kept
// factors back.
TEST(EquationSystem, UncoupledBodiesSolvedBlockByBlockGiveTheWholeSystemsWords) {
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 3;
  Fixture f(m);
  EquationSystem eq{};
  ASSERT_EQ(solve(f, eq), 0);
  const int32_t* ikey = &iw(f.ws(), f.ipdms[kKeyArray - 1]);
  ASSERT_EQ(ikey[kEquationSolverCode - 1], kEquationSkyline);
  const int32_t neq = eq.mspar[kEquations - 1];
  for (const char* change : {"none", "forces", "body 2's added mass", "system matrix"}) {
    SCOPED_TRACE(change);
    const std::string c = change;
    if (c == "forces") f.set_forces(77);
    if (c == "body 2's added mass")
      f.models[kMassModelWords + kAddedMassWord - 1 + mass_block_word(4, 4)] *= 1.5f;
    int32_t ierr = 0;
    build_element_systems(eq, f.ws(), f.ipdms.data(), -1, f.m.module, f.gamini, f.models, 0,
                          ierr);
    ASSERT_EQ(ierr, 0);
    if (c == "system matrix") std::fill(eq.sysmat, eq.sysmat + eq.mspar[kMatrixLength - 1], 0.0);
    std::vector<double> factor, x;
    whole_system_solution(eq, factor, x);
    ASSERT_TRUE(solve_body_blocks(eq.mspar, eq.melptr, eq.mnpc, eq.mnodof, eq.mdofeq, eq.msolvs,
                                  eq.meltab, eq.elmat, eq.elvec, eq.sysmat, eq.sysvec, eq.nel));
    EXPECT_TRUE(same_words(eq.sysmat, factor));
    EXPECT_TRUE(same_words(eq.sysvec, x));
    // EQSOLVE takes the same path: its accelerations are the dense solve's.
    solve_equation_system(eq, -1, f.idofcl.data(), f.statew.data(), f.gamma.data(),
                          f.accglb.data(), f.velloc.data(), 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_TRUE(std::memcmp(eq.sysvec, x.data(), sizeof(double) * neq) == 0);
    expect_dense(f, eq);
  }
}

// Systems that are not body blocks go the whole system's way and still solve; a body block that
// cannot be factorised is reported as the whole system reports it, by its equation there.
TEST(EquationSystem, OtherSkylineSystemsAndFailingBlocksTakeTheWholeSystemsSolution) {
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> eliminated;
    std::vector<int32_t> element_mode;
  };
  const Case cases[] = {
      {"a body with prescribed DOFs", {{}, {4, 5, 6}, {}}, {0, kTranslationsOnlyElement, 0}},
      {"a body moved as given", {{}, {}, {1, 2, 3, 4, 5, 6}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedRuntime rt;
    Model m;
    m.nbody = 3;
    m.eliminated = c.eliminated;
    m.element_mode = c.element_mode;
    Fixture f(m);
    EquationSystem eq{};
    ASSERT_EQ(solve(f, eq), 0);
    EXPECT_FALSE(solve_body_blocks(eq.mspar, eq.melptr, eq.mnpc, eq.mnodof, eq.mdofeq,
                                   eq.msolvs, eq.meltab, eq.elmat, eq.elvec, eq.sysmat,
                                   eq.sysvec, eq.nel));
    expect_dense(f, eq);
  }
  // Body 2 without mass: the zero pivot of the system's equation 7.
  testing::ScopedRuntime rt;
  Model m;
  m.nbody = 3;
  Fixture f(m);
  std::fill(f.models + kMassModelWords, f.models + 2 * kMassModelWords, 0.0f);
  EquationSystem eq{};
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = solve(f, eq, kOut); });
  EXPECT_EQ(ierr, -1);
  ASSERT_EQ(eq.mdofeq[6], 7);
  EXPECT_NE(out.find("     ZERO PIVOT ELEMENT IN EQUATION     7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("EQSOLVE"), std::string::npos) << out;
}

TEST(EquationSystem, FailuresReportTheirRoutineAndLabel) {
  {
    // A zero mass matrix cannot be factorised.
    testing::ScopedRuntime rt;
    Model m;
    m.nbody = 1;
    Fixture f(m);
    std::fill(f.models, f.models + kMassModelWords, 0.0f);
    EquationSystem eq{};
    int32_t ierr = 0;
    const std::string out = printed([&] { ierr = solve(f, eq, kOut); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("EQSOLVE"), std::string::npos) << out;
    EXPECT_NE(out.find("2500"), std::string::npos) << out;
  }
  {
    // A coupling number in the body-pair table beyond the couplings.
    testing::ScopedRuntime rt;
    Model m;
    m.nbody = 2;
    m.couplings = {{1, 2}};
    Fixture f(m);
    int32_t* pairs = &iw(f.ws(), f.ipdms[kBodyPairArray - 1]);
    pairs[1] = pairs[2] = 5;
    EquationSystem eq{};
    int32_t ierr = 0;
    const std::string out = printed([&] { ierr = solve(f, eq, kOut); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find(" *** PROGRAMMING ERROR \n Assumed hydrodynamic coupling \n"), std::string::npos) << out;
    EXPECT_NE(out.find(" NOT found"), std::string::npos);
    EXPECT_NE(out.find("BSMATR"), std::string::npos);
  }
  {
    // A work space too small for the element matrices: GEN_EQAMS names the array.
    testing::ScopedRuntime rt;
    Model m;
    m.nbody = 40;
    Fixture f(m, 18000);
    ASSERT_EQ(f.ierr, 0);
    EquationSystem eq{};
    int32_t ierr = 0;
    const std::string out = printed([&] { ierr = solve(f, eq, kOut); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("GEN_EQAMS"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vork
