// The cable equilibrium iteration, its band solver and the analysis driver: chains against the
// exact elastic catenary in both storage forms, free-node balance and reactions, the bottom
// spring against its closed-form penetration, the band solver against LAPACK, and the
// increment sequences of the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lines/cable_fe.h"
#include "lines/test/cable_fixture.h"
#include "platform/testing/testing.h"
#include "qob/lapack.h"

namespace vork {
namespace {

using testing::Chain;

// The chain between the two ends of the catenary (h0, va), sagged at the start, solved in one
// increment.
void solve_chain(Chain& ch, bool skyline, int32_t& ierr) {
  if (skyline)
    ch.use_skyline();
  else
    ch.use_band();
  CableSolverControl ctl;
  ctl.maxit = 200;
  ctl.tolnor = 1e-9f;
  const CableLoadModification lm;
  BCAFE3(ch.m, ch.mat, ctl, lm, 0, 0, 6, ierr);
}

TEST(CableSolver, ChainsGiveTheEndForcesOfTheElasticCatenary) {
  const double h0 = 150.0, va = -40.0, w = 1.2, l = 400.0, ea = 2e5;
  const testing::CatenarySpan s = testing::elastic_catenary(h0, va, w, l, ea);
  const double p1[3] = {0.0, 0.0, -120.0};
  const double p2[3] = {s.x, 0.0, p1[2] + s.z};
  const double scale = std::hypot(h0, va + w * l);
  for (bool skyline : {false, true}) {
    for (int32_t n : {1, 10, 50}) {
      testing::ScopedRuntime rt;
      Chain ch(n, p1, p2, l, static_cast<float>(w), 0.0f, static_cast<float>(ea), 0.2 * l);
      int32_t ierr = 0;
      solve_chain(ch, skyline, ierr);
      ASSERT_EQ(ierr, 0) << n << " skyline " << skyline << "\n" << rt->captured();
      const double* first = ch.fend.data();
      const double* last = ch.fend.data() + 6 * (n - 1);
      EXPECT_NEAR(first[0], -h0, 1e-6 * scale) << n << " " << skyline;
      EXPECT_NEAR(first[2], -va, 1e-6 * scale) << n << " " << skyline;
      EXPECT_NEAR(last[3], h0, 1e-6 * scale) << n << " " << skyline;
      EXPECT_NEAR(last[5], va + w * l, 1e-6 * scale) << n << " " << skyline;
      // A node at unstretched arc length s lies on the catenary of the first s of the line.
      if (n == 10) {
        const testing::CatenarySpan part = testing::elastic_catenary(h0, va, w, 0.3 * l, ea);
        EXPECT_NEAR(ch.x[3 * 3], p1[0] + part.x, 1e-6 * l);
        EXPECT_NEAR(ch.x[3 * 3 + 2], p1[2] + part.z, 1e-6 * l);
      }
    }
  }
}

// Sum of the element end forces acting at each node: zero at free nodes; minus the reaction
// at fixed ones.
std::vector<double> node_sums(const Chain& ch) {
  std::vector<double> s(3 * ch.nnod, 0.0);
  for (int32_t e = 0; e < ch.nel; ++e)
    for (int end = 0; end < 2; ++end)
      for (int c = 0; c < 3; ++c) s[3 * (ch.conn[2 * e + end] - 1) + c] += ch.fend[6 * e + 3 * end + c];
  return s;
}

TEST(CableSolver, FreeNodesBalanceAndReactionsCarryTheLoad) {
  const double p1[3] = {0.0, 0.0, -100.0}, p2[3] = {250.0, 40.0, -10.0};
  for (bool skyline : {false, true}) {
    testing::ScopedRuntime rt;
    Chain ch(20, p1, p2, 320.0, 2.0f, 0.5f, 1e6f, 10.0, 1.5f, 0.3f);
    // A three-component current profile; its vertical part is ignored by the normal drag only
    // in direction, so the loads vary along the line.
    ch.curlev = {0.0f, -100.0f};
    ch.cux = {1.0f, 0.2f};
    ch.cuy = {0.5f, 0.0f};
    ch.cuz = {0.0f, 0.0f};
    ch.m.lcur = kCableCurrentProfile3;
    int32_t ierr = 0;
    solve_chain(ch, skyline, ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    const std::vector<double> s = node_sums(ch);
    double reaction[3] = {0, 0, 0}, load[3] = {0, 0, 0};
    for (int32_t k = 2; k < ch.nnod; ++k)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[3 * (k - 1) + c], 0.0, 1e-6) << k << " " << c;
    for (int32_t k : {1, ch.nnod})
      for (int c = 0; c < 3; ++c) reaction[c] += s[3 * (k - 1) + c];
    for (int32_t e = 0; e < ch.nel; ++e)
      for (int c = 0; c < 3; ++c) load[c] += ch.q[3 * e + c] * ch.eleng[e];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(reaction[c], -load[c], 1e-6 * 640.0) << c;
    // The weight less buoyancy is the vertical load; the drag pushes downstream.
    EXPECT_NEAR(load[2], -1.5 * 320.0, 0.05 * 480.0);
    EXPECT_GT(load[0], 0.0);
  }
}

TEST(CableSolver, LineOnTheBottomSinksByItsWeightOverTheSpringStiffness) {
  // A slightly stretched horizontal line with both ends on a flat bottom: every interior node
  // carries w l of weight on a spring of stiffness kb.
  const double p1[3] = {0.0, 0.0, -100.0}, p2[3] = {100.05, 0.0, -100.0};
  const float w = 2.0f, kb = 4000.0f;
  for (bool skyline : {false, true}) {
    testing::ScopedRuntime rt;
    Chain ch(10, p1, p2, 100.0, w, 0.0f, 1e5f);
    ch.bot = {0, 0, -100, 0, 0, 1, kb, 0.1f, 1e-6f, 0, 0, 0};
    if (skyline)
      ch.use_skyline(true);
    else
      ch.use_band();
    ch.m.ibot = 1;
    CableSolverControl ctl;
    ctl.maxit = 100;
    ctl.tolnor = 1e-10f;
    int32_t ierr = 0;
    BCAFE3(ch.m, ch.mat, ctl, CableLoadModification{}, 0, 0, 6, ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    for (int32_t k = 2; k < ch.nnod; ++k)
      EXPECT_NEAR(ch.x[3 * k - 1], -100.0 - w * 10.0 / kb, 2e-5) << k << " skyline " << skyline;
  }
}

// A random symmetric positive band matrix of n rows and mb columns.
std::vector<double> random_band(int32_t n, int32_t mb, std::mt19937& gen) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<size_t>(n) * mb, 0.0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 1; k < mb && i + k < n; ++k) a[i + static_cast<size_t>(k) * n] = u(gen);
  for (int32_t i = 0; i < n; ++i) a[i] = 2.0 * mb + u(gen);
  return a;
}

TEST(CableSolver, BandSolverAgreesWithLapack) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (auto [n, mb] : {std::pair{1, 1}, {6, 3}, {40, 6}, {200, 9}, {30, 30}}) {
    std::vector<double> a = random_band(n, mb, gen), b(n);
    for (double& v : b) v = u(gen);
    // LAPACK upper band storage: AB(kd + 1 + i - j, j) = A(i, j).
    const int kd = mb - 1, ldab = mb, nn = n, nrhs = 1;
    std::vector<double> ab(static_cast<size_t>(ldab) * n, 0.0), x = b;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t k = 0; k < mb && i + k < n; ++k) ab[(kd - k) + static_cast<size_t>(i + k) * ldab] = a[i + static_cast<size_t>(k) * n];
    int info = 0;
    dpbsv_("U", &nn, &kd, &nrhs, ab.data(), &ldab, x.data(), &nn, &info);
    ASSERT_EQ(info, 0);
    int32_t op = 2, ierr = 0;
    BANSOL(a.data(), b.data(), 1e-12, n, mb, 1, 0, op, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-12 * (1.0 + std::fabs(x[i]))) << n << " " << mb;
  }
  // A zero pivot, a loss of significance, bad dimensions; a code below 1 counts negative pivots.
  std::vector<double> a = {1.0, 1.0, 1.0, 0.0};  // [[1, 1], [1, 1]]
  std::vector<double> b = {1.0, 1.0};
  int32_t op = 2, ierr = 0;
  BANSOL(a.data(), b.data(), 0.0, 2, 2, 1, 0, op, ierr);
  EXPECT_EQ(ierr, -2);
  a = {1.0, 1.0 + 1e-12, 1.0, 0.0};
  BANSOL(a.data(), b.data(), 1e-6, 2, 2, 1, 0, op, ierr);
  EXPECT_EQ(ierr, -3);
  BANSOL(a.data(), b.data(), 1e-6, 0, 2, 1, 0, op, ierr);
  EXPECT_EQ(ierr, -1);
  a = {1.0, -1.0, 0.0, 0.0};
  op = -2;
  BANSOL(a.data(), b.data(), 0.0, 2, 2, 1, 0, op, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(op, 1);
}

TEST(CableSolver, ArtificialStiffnessAndNorms) {
  EXPECT_DOUBLE_EQ(ASTFAC(1, 10, 1, 2.0), 1.0);
  EXPECT_DOUBLE_EQ(ASTFAC(4, 10, 1, 2.0), 1.0 / 16.0);
  EXPECT_DOUBLE_EQ(ASTFAC(3, 10, 2, 2.0), 1.0 / 8.0);
  EXPECT_DOUBLE_EQ(ASTFAC(10, 10, 3, 5.0), 0.0);
  const double v[3] = {3.0, -4.0, 1.0};
  EXPECT_DOUBLE_EQ(VECNRM(v, 3, 1), 8.0);
  EXPECT_DOUBLE_EQ(VECNRM(v, 3, 2), std::sqrt(26.0));
  EXPECT_DOUBLE_EQ(VECNRM(v, 3, 3), 4.0);
  const int32_t codes[6] = {1, 0, -2, 0, 1, 0};
  int32_t eqn[6], neq, nneg, nfix;
  EQNUMB(codes, 6, eqn, neq, nneg, nfix);
  EXPECT_EQ(neq, 3);
  EXPECT_EQ(nneg, 1);
  EXPECT_EQ(nfix, 2);
  EXPECT_EQ(eqn[2], -2);
  EXPECT_EQ(eqn[5], 3);
}

TEST(CableSolver, FirstPassDerivesTheArtificialStiffnessAndZeroLimitOnlyAssembles) {
  const double p1[3] = {0, 0, -50}, p2[3] = {60, 0, 0};
  Chain ch(4, p1, p2, 100.0, 1.0f, 0.0f, 1e5f, 10.0);
  ch.use_band();
  const std::vector<double> x0 = ch.x;
  CableSolverControl ctl;
  ctl.maxit = 0;
  int32_t ierr = 0;
  BCAFE3(ch.m, ch.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ctl.maxit, 1);
  EXPECT_EQ(ch.x, x0);
  double mean = 0.0;
  for (int32_t i = 0; i < ch.m.neq; ++i) mean += ch.band[i];
  mean /= ch.m.neq;
  ctl = CableSolverControl{};
  ctl.maxit = 1;
  ctl.idiag = 1;
  ctl.astif = 0.0f;
  ctl.cofac = 1.0f;
  BCAFE3(ch.m, ch.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
  EXPECT_NEAR(ctl.astif, mean, 1e-5 * std::fabs(mean));
  // No unknowns: one assembly, nothing solved.
  Chain fixed(1, p1, p2, 100.0, 1.0f, 0.0f, 1e5f);
  fixed.use_band();
  ctl = CableSolverControl{};
  BCAFE3(fixed.m, fixed.mat, ctl, CableLoadModification{}, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ctl.maxit, 0);
}

// The "Increment no" lines of a driver run: (increment, scaling factor) pairs.
std::vector<std::pair<int, double>> increments(const std::string& out) {
  std::vector<std::pair<int, double>> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Increment no : ", 0) != 0) continue;
    v.emplace_back(std::stoi(line.substr(15, 3)), std::stod(line.substr(line.find("Scaling factor : ") + 17)));
  }
  return v;
}

TEST(CableAnalysisDriver, IncrementSequences) {
  const double p1[3] = {0, 0, -50}, p2[3] = {60, 0, 0};
  struct Run {
    int32_t method;
    float ds, dsmin, dsmax;
    std::vector<double> factors;  // expected remaining fractions; empty: check count only
    int32_t max_increments;
  };
  const Run runs[] = {
      {1, 0.25f, 0.01f, 1.0f, {0.75, 0.5, 0.25, 0.0}, 4},
      {1, 2.0f, 0.01f, 1.0f, {0.0}, 1},
      {3, 0.1f, 0.01f, 1.0f, {0.0}, 1},
      {2, 0.2f, 0.05f, 0.5f, {}, 20},
  };
  for (const Run& r : runs) {
    testing::ScopedRuntime rt;
    Chain ch(6, p1, p2, 100.0, 1.0f, 0.0f, 1e5f, 10.0);
    ch.use_band();
    CableAnalysis an;
    an.print_level = 1;
    an.lpu = 6;
    an.ictl[2] = r.method;
    an.inctl[0] = r.ds, an.inctl[2] = r.dsmin, an.inctl[3] = r.dsmax;
    an.tolnor = 1e-8f;
    an.dump_mode = 2;
    int32_t iterations = 0, ierr = 0;
    VORK_CASANA(ch.m, ch.mat, an, iterations, ierr);
    ASSERT_EQ(ierr, 0) << rt->captured();
    const auto inc = increments(rt->captured());
    ASSERT_FALSE(inc.empty());
    EXPECT_LE(static_cast<int32_t>(inc.size()), r.max_increments);
    EXPECT_DOUBLE_EQ(inc.back().second, 0.0);
    if (!r.factors.empty()) {
      ASSERT_EQ(inc.size(), r.factors.size());
      for (size_t i = 0; i < inc.size(); ++i) EXPECT_NEAR(inc[i].second, r.factors[i], 1e-6);
    }
    EXPECT_GT(iterations, 0);
    // The same equilibrium as a single increment gives.
    Chain one(6, p1, p2, 100.0, 1.0f, 0.0f, 1e5f, 10.0);
    int32_t st = 0;
    solve_chain(one, false, st);
    for (size_t i = 0; i < one.x.size(); ++i) EXPECT_NEAR(ch.x[i], one.x[i], 1e-5);
  }
}

TEST(CableAnalysisDriver, RefusesAnInconsistentPerNodeCurrent) {
  testing::ScopedRuntime rt;
  const double p1[3] = {0, 0, -50}, p2[3] = {60, 0, 0};
  Chain ch(3, p1, p2, 100.0, 1.0f, 0.0f, 1e5f, 10.0);
  ch.cux.assign(3, 0.0f), ch.cuy = ch.cux, ch.cuz = ch.cux, ch.curlev = ch.cux;
  ch.use_band();
  ch.m.lcur = kCableCurrentPerNode;
  CableAnalysis an;
  an.lpu = 6;
  int32_t it = 0, ierr = 0;
  VORK_CASANA(ch.m, ch.mat, an, it, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_NE(rt->captured().find("Iconsistent current specification"), std::string::npos);
  // One velocity per node is accepted.
  ch.cux.assign(4, 0.0f), ch.cuy = ch.cux, ch.cuz = ch.cux, ch.curlev = ch.cux;
  ch.use_band();
  ch.m.lcur = kCableCurrentPerNode;
  VORK_CASANA(ch.m, ch.mat, an, it, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace vork
