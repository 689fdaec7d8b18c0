// Sparse solver preparation on small fixtures: the ordering, supernodes, sizes, row lists and
// diagonal positions that follow from the structure by hand, and the error-status chain.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::System;

// The first three phases run directly.
struct Phases {
  std::array<int32_t, 50> mpar{}, mspar{};
  std::vector<int32_t> meqn, scratch, msica, iwork;
  int32_t ierr = 0;
  explicit Phases(const System& s, bool reorder = true, int32_t lpu = 0) {
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    scratch.assign(3 * s.ndof() + s.nnode(), 0);
    SPSPRP(s.madof.data(), s.minex.data(), s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(),
           s.mmceq.data(), s.msc.data(), lpu, mpar.data(), mspar.data(), meqn.data(), scratch.data(), ierr);
    if (ierr) return;
    msica.assign(mspar[34], 0);
    SPRSAS(mpar.data(), s.mpmnpc.data(), s.mmnpc.data(), s.madof.data(), s.msc.data(),
           s.mpmceq.data(), s.mmceq.data(), meqn.data(), mspar.data(), msica.data(), scratch.data(), lpu, ierr);
    if (ierr || !reorder) return;
    iwork.assign(mspar[36], 0);
    SPRRNM(mspar.data(), msica.data(), iwork.data(), lpu, ierr);
  }
  std::vector<int32_t> ordering() const {
    const int32_t nel = mspar[4], nsn = mspar[5], neq = mspar[7];
    const int32_t* o = msica.data() + nel + 2 * nsn + neq + 3;
    return std::vector<int32_t>(o, o + nsn);
  }
};

// The whole preparation through the driver, in an array of exactly the returned length.
struct Prepared {
  std::array<int32_t, 50> mpar{};
  std::vector<int32_t> w, meqn;
  int32_t lw = 0, ierr = 0;
  explicit Prepared(const System& s, int32_t lpu = 0) {
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    std::vector<int32_t> big(200000, 0);
    lw = static_cast<int32_t>(big.size());
    MPRASS(2, big.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
           s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), lpu, ierr);
    if (ierr == 0) w.assign(big.begin(), big.begin() + lw);
  }
  const int32_t* mspar() const { return w.data() + w[0] - 1; }
  int32_t sp(int32_t k) const { return mspar()[k - 1]; }
  const int32_t* mtrees() const { return w.data() + w[3] - 1; }
  const int32_t* msifa() const { return w.data() + w[4] - 1; }
  const int32_t* diag() const { return w.data() + w[6] - 1; }
};

std::vector<double> zeros(int32_t n) { return std::vector<double>(n * n, 0.0); }

System five_bodies() {
  System s;
  for (int32_t b = 0; b < 5; ++b) s.add_node(6);
  for (int32_t i = 1; i <= 5; ++i)
    for (int32_t j = i + 1; j <= 5; ++j)
      if (!(i == 1 && j == 2)) s.add_element({i, j}, zeros(12));
  return s;
}

TEST(SparsePreparation, SingleElementOrdersTheLastNodeFirst) {
  System s;
  for (int32_t k = 0; k < 5; ++k) s.add_node(2);
  s.add_element({1, 2, 3, 4, 5}, zeros(10));
  Phases p(s);
  ASSERT_EQ(p.ierr, 0);
  EXPECT_EQ(p.mspar[0], 2);
  EXPECT_EQ(p.mspar[5], 5);  // SPR nodes
  EXPECT_EQ(p.ordering(), (std::vector<int32_t>{5, 1, 2, 3, 4}));
  Phases q(s, false);  // without renumbering the order is the identity
  EXPECT_EQ(q.ordering(), (std::vector<int32_t>{1, 2, 3, 4, 5}));

  Prepared d(s);
  ASSERT_EQ(d.ierr, 0);
  EXPECT_EQ(d.sp(11), 1);   // one supernode
  EXPECT_EQ(d.sp(12), 1);   // one group
  EXPECT_EQ(d.sp(14), 10);  // front
  EXPECT_EQ(d.sp(13), 10);  // width
  EXPECT_EQ(d.sp(16), 55);
  EXPECT_EQ(d.sp(17), 55);
  // Node 5 holds equations 1 and 2, node 1 equations 3 and 4.
  EXPECT_EQ(d.meqn[8], 1);
  EXPECT_EQ(d.meqn[9], 2);
  EXPECT_EQ(d.meqn[0], 3);
  // Diagonal positions of a dense block of order 10.
  int32_t p0 = 1;
  for (int32_t j = 0; j < 10; ++j) {
    EXPECT_EQ(d.diag()[j], 10 + p0);
    p0 += 10 - j;
  }
}

TEST(SparsePreparation, DisjointNodes) {
  System s;
  const int32_t widths[] = {1, 3, 2, 4};
  for (int32_t w : widths) s.add_node(w);
  for (int32_t k = 1; k <= 4; ++k) s.add_element({k}, zeros(widths[k - 1]));
  Phases p(s);
  ASSERT_EQ(p.ierr, 0);
  EXPECT_EQ(p.ordering(), (std::vector<int32_t>{4, 3, 2, 1}));  // no neighbours: highest first
  Prepared d(s);
  ASSERT_EQ(d.ierr, 0);
  const int32_t S = d.sp(11);
  EXPECT_EQ(S, 4);
  EXPECT_EQ(d.mtrees()[2 * S + 2 + S], 4);  // root count closes the child list
  int32_t sum = 0;
  for (int32_t s1 = 1; s1 <= S; ++s1) {
    const int32_t w = d.mtrees()[s1] - d.mtrees()[s1 - 1];
    const int32_t f = d.mtrees()[3 * S + 3 + s1] - d.mtrees()[3 * S + 2 + s1];
    EXPECT_EQ(f, w);
    sum += w * (w + 1) / 2;
  }
  EXPECT_EQ(d.sp(16), sum);
}

TEST(SparsePreparation, FiveBodiesCoupledInAllPairsButOne) {
  // Minimum degree by hand: bodies 1 and 2 (degree 3, body 2 at the head) go first in one
  // pass; then 3, 4 and 5 have degree 2 and re-enter their list in that order, so body 5 is
  // eliminated; body 4 is then indistinguishable from body 3 and is numbered after it.
  Phases p(five_bodies());
  ASSERT_EQ(p.ierr, 0);
  EXPECT_EQ(p.ordering(), (std::vector<int32_t>{2, 1, 5, 3, 4}));
  Prepared d(five_bodies());
  ASSERT_EQ(d.ierr, 0);
  EXPECT_EQ(d.sp(8), 30);
  EXPECT_EQ(d.sp(6), 5);
  EXPECT_EQ(d.sp(7), 18);   // element-to-SPR-node list
  EXPECT_EQ(d.sp(11), 3);   // bodies 1 and 2 alone, 3-5 together
  EXPECT_EQ(d.sp(14), 24);
  EXPECT_EQ(d.sp(13), 18);
  EXPECT_EQ(d.sp(15), 24 + 24 + 18);
  EXPECT_EQ(d.sp(16), 429);
  EXPECT_EQ(d.sp(17), 513);
  EXPECT_EQ(d.sp(19), 9);
  EXPECT_EQ(d.sp(25), 12);
  EXPECT_EQ(d.sp(24), 2);
  // Sizes of the arrays.
  EXPECT_EQ(d.sp(2), d.sp(5) + d.sp(8) + 4 * d.sp(6) + 2 * d.sp(7) + 3);
  EXPECT_EQ(d.sp(3), 2 * 3 + 66 + 2);
  EXPECT_EQ(d.sp(4), 2 * d.sp(12) + 4 * 3 + 9 + 6);
  EXPECT_EQ(d.sp(39), std::max(12, 2) + 30 + 3 + 78);
  EXPECT_EQ(d.w[2], 61 + 60);
  EXPECT_EQ(d.w[3], d.w[2] + d.sp(2));
  EXPECT_EQ(d.w[4], d.w[3] + d.sp(4));
  EXPECT_EQ(d.w[5], d.w[4] + d.sp(3));
  EXPECT_EQ(d.w[6], d.w[5] + std::max({d.sp(14) + 1, d.sp(39), d.sp(13)}));
  EXPECT_EQ(d.lw, d.w[6] + 30);
  // The real work reported covers the factorisation stack (513), not only SM (459).
  EXPECT_EQ(d.mpar[11], 513);
  EXPECT_EQ(d.mpar[10], 30);
  // Row lists: each leaf has its own 6 equations and then the 18 of the root supernode.
  const int32_t* rows = d.msifa();
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(rows[j], j + 1);
  for (int32_t j = 6; j < 24; ++j) EXPECT_EQ(rows[j], j + 7);
  for (int32_t j = 0; j < 18; ++j) EXPECT_EQ(rows[48 + j], 13 + j);
  // Block starts 1, 130, 259; diagonal positions step by the front minus the column.
  EXPECT_EQ(rows[66], 1);
  EXPECT_EQ(rows[67], 130);
  EXPECT_EQ(rows[68], 259);
  EXPECT_EQ(d.diag()[0], 31);
  EXPECT_EQ(d.diag()[1], 31 + 24);
  EXPECT_EQ(d.diag()[2], 31 + 24 + 23);
  EXPECT_EQ(d.diag()[6], 30 + 130);
  EXPECT_EQ(d.diag()[12], 30 + 259);
  EXPECT_EQ(d.diag()[13], 30 + 259 + 18);
}

TEST(SparsePreparation, MastersAndConstraintsFormTheirOwnSprNodes) {
  System s;
  s.add_node(3);
  s.add_node(3);
  s.add_node(2);
  s.add_element({1, 2}, zeros(6));
  s.add_element({2, 3}, zeros(5));
  // DOF 5 of node 2 is a master of a constraint on DOF 7 (node 3); node 3's DOF 8 is fixed.
  s.constrain(7, 0.0, {{5, 2.0}});
  s.prescribe(8, 1.0);
  Phases p(s, false);
  ASSERT_EQ(p.ierr, 0);
  // Node 1: one shared group; node 2: the master alone, then the others; node 3: none.
  EXPECT_EQ(p.mspar[5], 3);
  const int32_t nel = 2, nsn = 3;
  const int32_t* xsndof = p.msica.data() + nel + nsn + 2;
  const int32_t* sndof = p.msica.data() + nel + 2 * nsn + 3;
  EXPECT_EQ(xsndof[1] - xsndof[0], 3);
  EXPECT_EQ(sndof[xsndof[1] - 1], 5);  // the master first
  EXPECT_EQ(xsndof[3] - xsndof[2], 2);
  // Element 2 couples node 2's two SPR nodes only (the constraint adds the master once).
  const int32_t* xel = p.msica.data();
  EXPECT_EQ(xel[2] - xel[1], 2);
  EXPECT_EQ(p.mpar[8], 1);
  EXPECT_EQ(p.mpar[9], 1);
}

TEST(SparsePreparation, ErrorStatusPropagates) {
  testing::ScopedRuntime rt;
  Prepared d(five_bodies());
  ASSERT_EQ(d.ierr, 0);
  std::vector<int32_t> w = d.w;
  int32_t* mspar = w.data() + w[0] - 1;
  mspar[0] = -1;  // as after a failed symbolic assembly
  const std::vector<int32_t> before = w;
  int32_t ierr = 0;
  std::vector<int32_t> iw(2000, 0);
  std::vector<double> sm(600, 0.0), rw(600, 0.0), b(30, 0.0);
  double tol[3] = {0, 0, 0};
  SPRRNM(mspar, w.data() + w[2] - 1, iw.data(), 6, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(mspar[0], -2);
  SPRTRS(mspar, w.data() + w[2] - 1, w.data() + w[3] - 1, d.meqn.data(), 30, iw.data(), nullptr, 6, ierr);
  EXPECT_EQ(mspar[0], -3);
  SPRSMB(mspar, w.data() + w[2] - 1, w.data() + w[3] - 1, w.data() + w[4] - 1, d.meqn.data(), iw.data(), 6, ierr);
  EXPECT_EQ(mspar[0], -4);
  SPRDG1(mspar, w.data() + w[3] - 1, w.data() + w[4] - 1, w.data() + w[6] - 1, 6, ierr);
  EXPECT_EQ(mspar[0], -66);
  SPRFC1(mspar, w.data() + w[3] - 1, w.data() + w[4] - 1, sm.data(), tol, iw.data(), rw.data(), 600, 6, ierr);
  EXPECT_EQ(mspar[0], -6);
  SPRFS1(mspar, w.data() + w[3] - 1, w.data() + w[4] - 1, sm.data(), b.data(), 30, 1, iw.data(), rw.data(), 600, 6, ierr);
  EXPECT_EQ(mspar[0], -7);
  EXPECT_EQ(ierr, -1);
  for (size_t k = 0; k < w.size(); ++k)
    if (&w[k] != mspar) {
      EXPECT_EQ(w[k], before[k]) << k;
    }
  const std::string out = rt->captured();
  EXPECT_NE(out.find("\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRTRS\n"
                     "     WITH ERROR FLAG :   -1\n\n"
                     "     ERROR FROM PRECEEDING  Q O B / SPR  ROUTINE IS NOT CLEARED\n\n"),
            std::string::npos) << out;
}

TEST(SparsePreparation, TransformationRefusesShortWorkArraysWithoutOverrun) {
  // MSPAR(38) shorter than the transformation's work (inconsistent control data): refused
  // with code 33 before anything is written past the array, whether the length passes only
  // the first check (5 NSN) or also 9 NSN + 1 (nine elements need more than that here).
  testing::ScopedRuntime rt;
  constexpr int32_t kGuard = 0x5a5a5a5a;
  Phases p(five_bodies());
  ASSERT_EQ(p.ierr, 0);
  const int32_t n = p.mspar[5];
  ASSERT_EQ(p.mspar[37], 9 + 8 * n + 1);  // max(NSN, NEL) + 8 NSN + 1 with NEL = 9
  for (int32_t len : {5 * n, 9 * n + 1}) {
    SCOPED_TRACE(len);
    auto mspar = p.mspar;
    auto msica = p.msica;
    auto meqn = p.meqn;
    mspar[37] = len;
    std::vector<int32_t> mtrees(mspar[35] + 4, kGuard), iw(len + 4, kGuard);
    int32_t ierr = 0;
    SPRTRS(mspar.data(), msica.data(), mtrees.data(), meqn.data(), 30, iw.data(), nullptr, 6, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(mspar[0], -3);
    for (int32_t k = len; k < len + 4; ++k) EXPECT_EQ(iw[k], kGuard) << k;
    for (int32_t k = mspar[35]; k < mspar[35] + 4; ++k) EXPECT_EQ(mtrees[k], kGuard) << k;
  }
  EXPECT_NE(rt->captured().find("     MTREES, AND/OR IWORK: NOT GREAT ENOUGH\n"), std::string::npos);
  // The lengths the symbolic assembly set pass.
  auto mspar = p.mspar;
  auto msica = p.msica;
  auto meqn = p.meqn;
  std::vector<int32_t> mtrees(mspar[35]), iw(mspar[37]);
  int32_t ierr = 0;
  SPRTRS(mspar.data(), msica.data(), mtrees.data(), meqn.data(), 30, iw.data(), nullptr, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mspar[16], 513);
}

// The length checks of the symbolic factorisation and of the diagonal pointers: an MSIFA of
// exactly NEQ + 2S + R + 2 words passes, one word less is refused with its own line before the
// message; the diagonal pointers refuse a short MTREES and MSIFA, each with its line.
TEST(SparsePreparation, SymbolicFactorAndDiagonalLengthChecks) {
  testing::ScopedRuntime rt;
  Phases p(five_bodies());
  ASSERT_EQ(p.ierr, 0);
  std::vector<int32_t> mtrees(p.mspar[35]), iw(p.mspar[37]);
  int32_t ierr = 0;
  SPRTRS(p.mspar.data(), p.msica.data(), mtrees.data(), p.meqn.data(), 30, iw.data(), nullptr, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const int32_t S = p.mspar[10], R = p.mspar[14], neq = p.mspar[7];
  const int32_t need = neq + 2 * S + R + 2;
  ASSERT_EQ(p.mspar[2], need);
  std::vector<int32_t> msifa(need), iw2(2 * neq + 3 * p.mspar[5] + 1);
  auto field = [](int32_t v) {
    std::string t = std::to_string(v);
    return std::string(8 - t.size(), ' ') + t;
  };
  auto mspar = p.mspar;
  mspar[2] = need - 1;
  SPRSMB(mspar.data(), p.msica.data(), mtrees.data(), msifa.data(), p.meqn.data(), iw2.data(), 6, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(mspar[0], -2);
  EXPECT_EQ(rt->captured(),
            "\nMSIFA too small" + field(need - 1) + field(need) + "\n\n"
            "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRSMB\n"
            "     WITH ERROR FLAG :   -2\n\n"
            "     MSICA/MTREES/MSIFA, AND/OR IWORK: NOT GREAT ENOUGH\n\n");
  mspar = p.mspar;
  SPRSMB(mspar.data(), p.msica.data(), mtrees.data(), msifa.data(), p.meqn.data(), iw2.data(), 6, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mspar[0], 4);

  const size_t before = rt->captured().size();
  std::vector<int32_t> diag(neq, 0);
  const int32_t lt = mspar[3], lf = mspar[2];
  mspar[3] = 4 * S + 3;
  mspar[2] = R + S + 1;
  SPRDG1(mspar.data(), mtrees.data(), msifa.data(), diag.data(), 6, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(mspar[0], -2);
  EXPECT_EQ(diag, std::vector<int32_t>(neq, 0));
  EXPECT_EQ(rt->captured().substr(before),
            "\n *** ERROR from SPRDG1\n"
            "\nMTREES too small" + field(4 * S + 3) + field(4 * S + 4) + "\n\n"
            "\nMSIFA too small" + field(R + S + 1) + field(R + S + 2) + "\n\n"
            "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRDG1\n"
            "     WITH ERROR FLAG :   -2\n\n"
            "     MTREES/MSIFA/SM, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n\n");
  mspar[0] = 4;
  mspar[3] = lt;
  mspar[2] = lf;
  SPRDG1(mspar.data(), mtrees.data(), msifa.data(), diag.data(), 6, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mspar[0], 66);
}

TEST(SparsePreparation, InputErrors) {
  testing::ScopedRuntime rt;
  // Two illegal status codes, a master limit of 300 accepted and 301 refused.
  System s = solver_test::chain(5, 2, 1);
  s.msc[2] = 4;
  s.msc[3] = 9;
  Phases p(s, true, 6);
  EXPECT_EQ(p.ierr, -2);
  std::string out = rt->captured();
  EXPECT_NE(out.find(" *** ERROR return from QOB library routine SPRSEQ\n"
                     "     Illegal status code encountered for\n"
                     "     DOF number   1 of node     102\n"),
            std::string::npos) << out;
  for (int32_t nm : {300, 301}) {
    System t;
    t.add_node(nm + 1);
    t.add_element({1}, zeros(nm + 1));
    std::vector<std::pair<int32_t, double>> masters;
    for (int32_t i = 2; i <= nm + 1; ++i) masters.push_back({i, 1.0});
    t.constrain(1, 0.0, masters);
    Phases q(t, false);
    EXPECT_EQ(q.ierr, nm == 300 ? 0 : -1);
  }
  // DOF pointers that disagree with MPAR(3).
  System u = solver_test::chain(4, 1, 1);
  u.madof.back() += 1;
  Phases r(u, true, 6);
  EXPECT_EQ(r.ierr, -1);
  EXPECT_NE(rt->captured().find("     Illegal or inconsistent number of DOFs (=       5)\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
