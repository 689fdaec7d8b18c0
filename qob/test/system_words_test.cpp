// Every word the preparation routines write, for one small system worked by hand from the
// definitions of MPAR, MSPAR, MSKY, MSICA and the control area.
//
// Four nodes of two DOFs in a chain of three elements {1,2}, {2,3}, {3,4}:
//   DOF:      1  2 | 3  4 | 5  6 | 7  8
//   status:   0  0 | 1  0 | 1  2 | 1  0
// Constraints: DOF 1 and DOF 2 prescribed (no masters), DOF 4 = c0 + t5 u5 + t7 u7. DOF 8 has
// status 0 and is no slave: it is held at zero.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/testing/testing.h"
#include "qob/solvers.h"

namespace vork {
namespace {

struct Chain {
  std::vector<int32_t> madof{1, 3, 5, 7, 9}, minex{101, 102, 103, 104}, mpmnpc{1, 3, 5, 7},
      mmnpc{1, 2, 2, 3, 3, 4}, msc{0, 0, 1, 0, 1, 2, 1, 0}, mpmceq{1, 2, 3, 6},
      mmceq{1, 2, 4, 5, 7};
  std::array<int32_t, 50> mpar{};
  std::vector<int32_t> meqn = std::vector<int32_t>(8, 99);
  int32_t ierr = 0;
  Chain() {
    mpar[0] = 4;  // nodes
    mpar[1] = 3;  // elements
    mpar[2] = 8;  // DOFs
    mpar[6] = 3;  // constraints
  }
  // The driver's preparation in W of `lw` words; returns the length kept.
  int32_t prepare(int32_t solver, std::vector<int32_t>& w) {
    int32_t lw = static_cast<int32_t>(w.size());
    MPRASS(solver, w.data(), lw, minex.data(), madof.data(), mpmnpc.data(), mmnpc.data(),
           msc.data(), mpmceq.data(), mmceq.data(), mpar.data(), meqn.data(), 0, ierr);
    return lw;
  }
  // MPAR as words 1..50 with the given words set and every other word 0.
  static std::array<int32_t, 50> words(std::initializer_list<std::pair<int, int32_t>> set) {
    std::array<int32_t, 50> w{};
    for (auto [k, v] : set) w[k - 1] = v;
    return w;
  }
};

// The counts of the statuses and constraints: 3 status-1 DOFs (3, 5, 7), 1 status-2 (6), 4
// status-0 (1, 2, 4, 8); MPAR(8) = 4 - 3 constraints = 1; 2 constraints without masters, 1 with;
// 4 equations; an element node list of 6 entries and a constraint-term list of 5.
const std::initializer_list<std::pair<int, int32_t>> kCounts = {
    {1, 4}, {2, 3}, {3, 8}, {4, 3}, {5, 1}, {6, 4}, {7, 3}, {8, 1}, {9, 2}, {10, 1}, {11, 4},
    {15, 6}, {16, 5}};

// PRASS numbers status-1 DOFs first in DOF order, then status-2. Every element couples a DOF of
// equation 1 (directly or through the masters of DOF 4), so every column top is 1: MSKY =
// 1, 3, 6, 10. The tallest column among equations 1..MPAR(4) = 3 is column 3 (height 3), whose
// DOF 7 lies in node 4.
TEST(SystemWords, PrassWritesEveryMparWord) {
  Chain c;
  std::vector<int32_t> msky(4, 0), meqlst(8, 0);
  PRASS(c.madof.data(), c.mpmnpc.data(), c.mmnpc.data(), c.msc.data(), c.mpmceq.data(),
        c.mmceq.data(), 0, c.mpar.data(), meqlst.data(), c.meqn.data(), msky.data(), c.ierr);
  ASSERT_EQ(c.ierr, 0);
  auto expect = Chain::words(kCounts);
  expect[11] = 10;  // MPAR(12): stored terms
  expect[12] = 3;   // MPAR(13): largest column height
  expect[13] = 4;   // MPAR(14): node of that column's DOF
  EXPECT_EQ(c.mpar, expect);
  EXPECT_EQ(c.meqn, (std::vector<int32_t>{-1, -2, 1, -3, 2, 4, 3, 0}));
  EXPECT_EQ(msky, (std::vector<int32_t>{1, 3, 6, 10}));
}

// PRASSX with the new node numbers 4, 3, 2, 1 numbers node 4 first (DOF 7 gets 1), then node 3
// (DOF 5 gets 2, status-2 DOF 6 gets MPAR(4)+1 = 4), then node 2 (DOF 3 gets 3). The column of
// equation 3 is again the tallest; its DOF 3 lies in node 2.
TEST(SystemWords, PrassxWritesEveryMparWord) {
  Chain c;
  std::vector<int32_t> msky(4, 0), meqlst(8, 0), mnnn{4, 3, 2, 1};
  PRASSX(c.madof.data(), c.minex.data(), c.mpmnpc.data(), c.mmnpc.data(), c.msc.data(),
         c.mpmceq.data(), c.mmceq.data(), mnnn.data(), 0, c.mpar.data(), meqlst.data(),
         c.meqn.data(), msky.data(), c.ierr);
  ASSERT_EQ(c.ierr, 0);
  auto expect = Chain::words(kCounts);
  expect[11] = 10;
  expect[12] = 3;
  expect[13] = 2;
  EXPECT_EQ(c.mpar, expect);
  EXPECT_EQ(c.meqn, (std::vector<int32_t>{-1, -2, 3, -3, 2, 4, 1, 0}));
  EXPECT_EQ(msky, (std::vector<int32_t>{1, 3, 6, 10}));
}

// The skyline driver: the same words and MPAR(20) = 4, the largest element (two nodes of two
// DOFs); the length kept is MPAR(11) and W holds MSKY.
TEST(SystemWords, SkylineDriverWritesMparTwentyAndTheLength) {
  Chain c;
  std::vector<int32_t> w(100, 0);
  const int32_t lw = c.prepare(kSkylineSolver, w);
  ASSERT_EQ(c.ierr, 0);
  auto expect = Chain::words(kCounts);
  expect[11] = 10;
  expect[12] = 3;
  expect[13] = 4;
  expect[19] = 4;
  EXPECT_EQ(c.mpar, expect);
  EXPECT_EQ(lw, 4);
  EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 5), (std::vector<int32_t>{1, 3, 6, 10, 0}));
}

// The sparse preparation phase by phase. SPR nodes: DOF 3 (node 2's status-1 group), DOF 5 (a
// master: its own), DOF 6 (node 3's status-2 group), DOF 7 (a master). Elements list the SPR
// nodes they reach, DOF 4 standing for its masters: e1 {1, 2, 4}, e2 {1, 2, 4, 3}, e3 {2, 3, 4}
// (10 entries).
TEST(SystemWords, SparsePhasesWriteTheirMsparWordsAndMsica) {
  testing::ScopedRuntime rt;
  Chain c;
  std::array<int32_t, 50> mspar{};
  mspar.fill(-7);  // zeroed by the first phase
  std::vector<int32_t> scratch(24, 0);
  SPSPRP(c.madof.data(), c.minex.data(), c.mpmnpc.data(), c.mmnpc.data(), c.mpmceq.data(),
         c.mmceq.data(), c.msc.data(), 0, c.mpar.data(), mspar.data(), c.meqn.data(),
         scratch.data(), c.ierr);
  ASSERT_EQ(c.ierr, 0);
  EXPECT_EQ(c.mpar, Chain::words(kCounts));
  EXPECT_EQ(c.meqn, (std::vector<int32_t>{-1, -2, 1, -3, 2, 4, 3, 0}));
  // MSPAR(35) = NEL + 4 NSN + 2 NC + NEQ + 3 = 3 + 16 + 20 + 4 + 3; MSPAR(36) = 6 NSN + NEL + 6.
  EXPECT_EQ(mspar, Chain::words({{5, 3}, {6, 4}, {7, 10}, {8, 4}, {35, 46}, {36, 33}}));

  std::vector<int32_t> msica(46, -1);
  SPRSAS(c.mpar.data(), c.mpmnpc.data(), c.mmnpc.data(), c.madof.data(), c.msc.data(),
         c.mpmceq.data(), c.mmceq.data(), c.meqn.data(), mspar.data(), msica.data(),
         scratch.data(), 0, c.ierr);
  ASSERT_EQ(c.ierr, 0);
  // MSPAR(2) = 4 NSN + 2 NC + NEL + NEQ + 3; MSPAR(24) = 4 (e2); MSPAR(37) =
  // 2 (NC + 4 NSN) + 3 NEL = 61; MSPAR(38) = max(NSN, NEL) + 8 NSN + 1 = 37.
  EXPECT_EQ(mspar, Chain::words({{1, 1}, {2, 46}, {5, 3}, {6, 4}, {7, 10}, {8, 4}, {24, 4},
                                 {35, 46}, {36, 33}, {37, 61}, {38, 37}}));
  const std::vector<int32_t> filled(msica.begin(), msica.begin() + 32);
  EXPECT_EQ(filled, (std::vector<int32_t>{
                        1, 4, 8, 11,                    // element pointers (words 1..4)
                        -1, -1, -1, -1, -1,             // SPR-node element pointers: not yet
                        1, 2, 3, 4, 5,                  // SPR-node DOF pointers (10..14)
                        3, 5, 6, 7,                     // DOF list (15..18)
                        1, 2, 3, 4,                     // identity ordering (19..22)
                        1, 2, 4, 1, 2, 4, 3, 2, 3, 4})); // element lists (23..32)

  // The four SPR nodes are all coupled by e2: whatever the order, one supernode of width and
  // front 4 receives all three elements; its factor holds 4 x 5 / 2 = 10 values.
  std::vector<int32_t> iwork(61, 0), mtrees(33, 0), iw2(37, 0);
  SPRRNM(mspar.data(), msica.data(), iwork.data(), 0, c.ierr);
  ASSERT_EQ(c.ierr, 0);
  EXPECT_EQ(mspar[0], kSprRenumbered);
  double rstat[4];
  SPRTRS(mspar.data(), msica.data(), mtrees.data(), c.meqn.data(), 8, iw2.data(), rstat, 0, c.ierr);
  ASSERT_EQ(c.ierr, 0);
  // MSPAR(3) = 2 S + MSPAR(15) + NEQ + 2 = 12; MSPAR(4) = 2 G + 4 S + NE + 6 = 15; the stack
  // holds one front of 10 values at most, one matrix; MSPAR(20) = F = 10; MSPAR(25) = 4.
  EXPECT_EQ(mspar, Chain::words({{1, 3}, {2, 46}, {3, 12}, {4, 15}, {5, 3}, {6, 4}, {7, 10},
                                 {8, 4}, {11, 1}, {12, 1}, {13, 4}, {14, 4}, {15, 4}, {16, 10},
                                 {17, 10}, {18, 1}, {19, 3}, {20, 10}, {24, 4}, {25, 4},
                                 {35, 46}, {36, 33}, {37, 61}, {38, 37}}));
}

// The driver lays the arrays into W: W(3) = 61 + 2 NEQ = 69, W(4) = W(3) + MSPAR(2) = 115,
// W(5) = W(4) + MSPAR(4) = 130, W(6) = W(5) + MSPAR(3) = 138 (MSPAR(3) = 2 S + R + 2 = 8
// after the symbolic factorisation), W(7) = W(6) + max(MSPAR(14) + 1, MSPAR(39), MSPAR(13)) =
// 138 + 28, W(8) = W(7) + NEQ = 170; W(9) keeps the real length MPAR(12) = MSPAR(16) + NEQ.
// MSPAR(39) = max(MPAR(20), MSPAR(24)) + NEQ + 4 x 5 / 2 + 4 x 5 / 2 = 4 + 4 + 10 + 10.
TEST(SystemWords, SparseDriverWritesTheControlAreaAndEveryMsparWord) {
  Chain c;
  std::vector<int32_t> w(400, 0);
  const int32_t lw = c.prepare(kSparseSolver, w);
  ASSERT_EQ(c.ierr, 0);
  EXPECT_EQ(lw, 170);
  EXPECT_EQ(std::vector<int32_t>(w.begin(), w.begin() + 10),
            (std::vector<int32_t>{11, 61, 69, 115, 130, 138, 166, 170, 14, 0}));
  auto expect = Chain::words(kCounts);
  expect[11] = 14;  // MPAR(12)
  expect[19] = 4;   // MPAR(20)
  EXPECT_EQ(c.mpar, expect);
  const std::array<int32_t, 50> mspar = [&] {
    std::array<int32_t, 50> m{};
    for (int k = 0; k < 50; ++k) m[k] = w[10 + k];
    return m;
  }();
  // Section starts: MSPAR(42) = NEQ + MSPAR(44) + NSN = 23, MSPAR(43) = NEL + NSN + 3 = 10,
  // MSPAR(44) = NEL + 2 NSN + 4 = 15, MSPAR(46) = 3 S + 4 = 7, MSPAR(48) = R + 1 = 5.
  EXPECT_EQ(mspar, Chain::words({{1, kSprDiagonals}, {2, 46}, {3, 8}, {4, 15}, {5, 3}, {6, 4},
                                 {7, 10}, {8, 4}, {11, 1}, {12, 1}, {13, 4}, {14, 4}, {15, 4},
                                 {16, 10}, {17, 10}, {18, 1}, {19, 3}, {20, 10}, {24, 4},
                                 {25, 4}, {35, 46}, {36, 33}, {37, 61}, {38, 37}, {39, 28},
                                 {41, 1}, {42, 23}, {43, 10}, {44, 15}, {45, 1}, {46, 7},
                                 {47, 1}, {48, 5}}));
  // MTREES (words 115..129): first equations 1, 5; child pointers 1, 1; child list: the root
  // -1 and the root count 1; row pointers 1, 5; three sequenced elements; group starts 1, 4;
  // group supernodes 1, 2.
  const int32_t* mt = w.data() + 114;
  EXPECT_EQ(std::vector<int32_t>(mt, mt + 8), (std::vector<int32_t>{1, 5, 1, 1, -1, 1, 1, 5}));
  EXPECT_EQ(std::vector<int32_t>(mt + 11, mt + 15), (std::vector<int32_t>{1, 4, 1, 2}));
  // MSIFA (words 130..137): the row list 1..4, block starts 1 and 1 + 4 x 4 - 4 x 3 / 2 = 11,
  // the panel start 0.
  const int32_t* mf = w.data() + 129;
  EXPECT_EQ(std::vector<int32_t>(mf, mf + 7), (std::vector<int32_t>{1, 2, 3, 4, 1, 11, 0}));
  // Diagonal positions NEQ + p_j with p_0 = 1, p_(j+1) = p_j + 4 - j: 5, 9, 12, 14; the
  // supernode of every factor column is 1.
  EXPECT_EQ(std::vector<int32_t>(w.begin() + 165, w.begin() + 169),
            (std::vector<int32_t>{5, 9, 12, 14}));
  EXPECT_EQ(std::vector<int32_t>(w.begin() + 64, w.begin() + 68), (std::vector<int32_t>(4, 1)));
}

}  // namespace
}  // namespace vork
