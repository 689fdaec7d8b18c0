// Node renumbering: the profile of the skyline system shrinks, parts are numbered in turn, and
// the scratch and connectivity errors are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::System;

struct Renumbered {
  std::vector<int32_t> mnnn, iwork;
  int32_t istart = 0, ipct = 0, ierr = 0;
};

Renumbered renumber(const System& s, int32_t liwork = -1, int32_t iprint = 0, int32_t lpu = 0,
                    int32_t istart = 0) {
  Renumbered r;
  const int32_t n = s.nnode();
  if (liwork < 0) liwork = n + 56 * s.nel() + 100;
  r.iwork.assign(liwork + 1, -77);
  r.mnnn.assign(n, 0);
  r.istart = istart;
  SWSNUM(s.mpmnpc.data(), s.mmnpc.data(), s.minex.data(), s.msc.data(), s.madof.data(),
         r.iwork.data(), r.mnnn.data(), n, s.nel(), liwork, iprint, lpu, 2, r.istart, r.ipct, r.ierr);
  EXPECT_EQ(r.iwork[liwork], -77);  // nothing written past LIWORK
  return r;
}

// Stored skyline terms with the given node order (PRASS) and with MNNN (PRASSX).
int32_t stored_terms(const System& s, const std::vector<int32_t>* mnnn) {
  auto mpar = s.mpar();
  std::vector<int32_t> meqn(s.ndof()), msky(s.ndof()), lst(std::max(1000, s.nnode()));
  int32_t ierr = 0;
  if (mnnn)
    PRASSX(s.madof.data(), s.minex.data(), s.mpmnpc.data(), s.mmnpc.data(), s.msc.data(),
           s.mpmceq.data(), s.mmceq.data(), mnnn->data(), 0, mpar.data(), lst.data(), meqn.data(),
           msky.data(), ierr);
  else
    PRASS(s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(), s.msc.data(), s.mpmceq.data(),
          s.mmceq.data(), 0, mpar.data(), lst.data(), meqn.data(), msky.data(), ierr);
  EXPECT_EQ(ierr, 0);
  return mpar[11];
}

// A grid of nx x ny quadrilaterals with scrambled node numbers.
System grid(int32_t nx, int32_t ny, uint32_t seed) {
  const int32_t n = (nx + 1) * (ny + 1);
  std::vector<int32_t> perm(n);
  std::iota(perm.begin(), perm.end(), 1);
  std::mt19937 rng(seed);
  std::shuffle(perm.begin(), perm.end(), rng);
  System s;
  for (int32_t i = 0; i < n; ++i) s.add_node(2);
  auto id = [&](int32_t i, int32_t j) { return perm[j * (nx + 1) + i]; };
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i)
      s.add_element({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)},
                    std::vector<double>(64, 0.0));
  return s;
}

TEST(NodeRenumbering, ReducesTheProfileOfTwoMeshes) {
  testing::ScopedRuntime rt;
  // A scrambled grid and a chain numbered from both ends alternately.
  System g = grid(6, 4, 3);
  System c;
  const int32_t nc = 20;
  for (int32_t i = 0; i < nc; ++i) c.add_node(3);
  std::vector<int32_t> at(nc);
  for (int32_t k = 0; k < nc; ++k) at[k] = (k % 2 == 0) ? k / 2 + 1 : nc - k / 2;
  for (int32_t k = 0; k + 1 < nc; ++k) c.add_element({at[k], at[k + 1]}, std::vector<double>(36, 0.0));
  for (const System* s : {&g, &c}) {
    const size_t before = rt->captured().size();
    Renumbered r = renumber(*s, -1, 1, 6);
    ASSERT_EQ(r.ierr, 0);
    std::vector<int32_t> sorted = r.mnnn;
    std::sort(sorted.begin(), sorted.end());
    for (int32_t k = 0; k < s->nnode(); ++k) EXPECT_EQ(sorted[k], k + 1);
    EXPECT_LT(stored_terms(*s, &r.mnnn), stored_terms(*s, nullptr));
    // The percentage is the integer quotient of the printed profiles.
    const std::string out = rt->captured().substr(before);
    auto value = [&](const std::string& label) {
      const size_t p = out.find(label);
      EXPECT_NE(p, std::string::npos) << label;
      return std::stoi(out.substr(p + label.size(), 8));
    };
    const int32_t po = value("     Profile length for \"old\" numbering =");
    const int32_t pn = value("     Profile length for \"new\" numbering =");
    EXPECT_EQ(r.ipct, pn * 100 / po);
    EXPECT_LT(r.ipct, 100);
    EXPECT_NE(out.find("     LOCAL PRINT FROM RENUMBERING ROUTINE SWSNUM:\n"), std::string::npos);
  }
  // The chain is numbered along its length: bandwidth 2.
  Renumbered r = renumber(c);
  for (int32_t k = 0; k + 1 < nc; ++k) EXPECT_EQ(std::abs(r.mnnn[at[k] - 1] - r.mnnn[at[k + 1] - 1]), 1);
}

TEST(NodeRenumbering, PrioritiesOfASmallTreeWorkedByHand) {
  // Node 2 joined to nodes 1, 3 and 4. Start: node 1 (smallest degree, lowest index); its last
  // level {3, 4} gives the candidate 3, which becomes the end node. Distances from node 3:
  // 2, 1, 0, 2; priorities distance - 2 (degree + 1): -2, -7, -4, -2. Numbering node 1 raises
  // node 2 to -3 and queues 3 (-2) and 4 (0); node 4 is numbered next (raising node 2 to -1),
  // then node 2, then node 3. Profiles: old 4 + 4 = 8, new 3 + 4 = 7, so 87 per cent.
  System s;
  for (int32_t i = 0; i < 4; ++i) s.add_node(1);
  for (int32_t b : {1, 3, 4}) s.add_element({b == 1 ? 1 : 2, b == 1 ? 2 : b}, {0, 0, 0, 0});
  Renumbered r = renumber(s);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.mnnn, (std::vector<int32_t>{1, 3, 4, 2}));
  EXPECT_EQ(r.istart, s.minex[0]);
  EXPECT_EQ(r.ipct, 87);
}

TEST(NodeRenumbering, PartsAreNumberedInTurn) {
  // Two separate chains of 4 nodes: 1-2-3-4 and 5-6-7-8.
  System s;
  for (int32_t i = 0; i < 8; ++i) s.add_node(1);
  for (int32_t a : {1, 2, 3, 5, 6, 7}) s.add_element({a, a + 1}, {0, 0, 0, 0});
  Renumbered r = renumber(s, -1, 0, 0, s.minex[1]);  // start at node 2 of the first part
  ASSERT_EQ(r.ierr, 0);
  for (int32_t k = 0; k < 4; ++k) EXPECT_LE(r.mnnn[k], 4);
  for (int32_t k = 4; k < 8; ++k) EXPECT_GT(r.mnnn[k], 4);
  // The returned start node is the (automatic) one of the second part: an end of the chain.
  EXPECT_TRUE(r.istart == s.minex[4] || r.istart == s.minex[7]) << r.istart;
  // A start node that is not a node number is replaced by the automatic choice.
  Renumbered r2 = renumber(s, -1, 0, 0, 99999);
  EXPECT_EQ(r2.ierr, 0);
}

TEST(NodeRenumbering, OptionOneNumbersStatusTwoNodesLast) {
  // Chain 1-2-3-4-5; node 2 has only status-2 DOFs and is numbered after all others, which
  // leaves the parts {1} and {3, 4, 5}. Part 1 starts at node 1 (degree 1, lowest index); the
  // second part starts at node 5 (degree 1) with end node 3 and is numbered 5, 4, 3.
  System s;
  for (int32_t i = 0; i < 5; ++i) s.add_node(2);
  s.msc[s.dof(2, 1) - 1] = s.msc[s.dof(2, 2) - 1] = 2;
  s.msc[s.dof(5, 2) - 1] = 2;  // mixed statuses: numbered as usual
  for (int32_t a = 1; a <= 4; ++a) s.add_element({a, a + 1}, std::vector<double>(16, 0.0));
  std::vector<int32_t> mnnn(5), iwork(5 + 56 * 4 + 100);
  int32_t istart = 0, ipct = 0, ierr = 0;
  SWSNUM(s.mpmnpc.data(), s.mmnpc.data(), s.minex.data(), s.msc.data(), s.madof.data(),
         iwork.data(), mnnn.data(), 5, 4, static_cast<int32_t>(iwork.size()), 0, 0, 1, istart, ipct,
         ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mnnn, (std::vector<int32_t>{1, 5, 4, 3, 2}));
  EXPECT_EQ(istart, s.minex[4]);
}

TEST(NodeRenumbering, Errors) {
  testing::ScopedRuntime rt;
  // A node that shares no element.
  System s;
  for (int32_t i = 0; i < 3; ++i) s.add_node(1);
  s.add_element({1, 2}, {0, 0, 0, 0});
  Renumbered r = renumber(s, -1, 0, 6);
  EXPECT_EQ(r.ierr, -1);
  std::string out = rt->captured();
  EXPECT_NE(out.find(" *** ERROR RETURN DURING NODE RENUMBERING\n     No elements attached to node     103\n"),
            std::string::npos) << out;
  // One word short of the scratch need (L + 4 NNODE + 2 = 2 + 8 + 2 for two nodes).
  System t;
  t.add_node(1);
  t.add_node(1);
  t.add_element({1, 2}, {0, 0, 0, 0});
  r = renumber(t, 11, 0, 6);
  EXPECT_EQ(r.ierr, -1);
  out = rt->captured();
  EXPECT_NE(out.find("     Temporary scratch storage of      11  locations\n"
                     "     exceeded by       1  locations\n"),
            std::string::npos) << out;
  r = renumber(t, 12, 0, 6);
  EXPECT_EQ(r.ierr, 0);
  // A node index beyond NNODE.
  System u = t;
  u.mmnpc[1] = 5;
  r = renumber(u, -1, 0, 6);
  EXPECT_EQ(r.ierr, -1);
  EXPECT_NE(rt->captured().find("     Element       1  connected to node       5\n"
                                "     in problem with only       2  nodes\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
