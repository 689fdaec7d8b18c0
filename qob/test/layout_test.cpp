// The typed views over the store's control matrix, MPAR, MSPAR and the sparse control area,
// and the section layouts of MSICA, MTREES and MSIFA, each against word numbers worked out by
// hand from the layouts (not from the views themselves).
#include <gtest/gtest.h>

#include <vector>

#include "qob/solver_layout.h"
#include "qob/store_layout.h"
#include "qob/workspace.h"

namespace vork {
namespace {

// The store of the system-description reader: NLA = 1000 with file columns, a book-keeping of
// 5000 words. Array 6 is words 1..1000, array 7 1001..2000, array 8 2001..3000, array 9
// 3001..4000, array 10 4001..5000; entry N of array A is word x 1000 + N.
TEST(StoreView, WordsOfAStoreOfThousandArraysWithFileColumns) {
  std::vector<int32_t> w(6000, 0);
  w[0] = 2000;   // MCM(1) = 2 NLA
  w[1] = 5000;   // MCM(2)
  w[2] = -3;     // MCM(3)
  w[3] = 16;     // MCM(4)
  w[4] = 1;      // MCM(5)
  for (int k = 6; k <= 10; ++k) w[k - 1] = 1000;
  w[150 - 1] = 7;            // elements of array 150
  w[1000 + 150 - 1] = 2;     // its words per element
  w[2000 + 150 - 1] = 5101;  // its pointer in words
  w[3000 + 150 - 1] = 31;    // its file unit
  w[4000 + 150 - 1] = 45;    // its first record
  w[2000 + 1 - 1] = 5115;    // next free word
  w[2000 + 2 - 1] = 6000;    // NWIWA
  w[2000 + 3 - 1] = 5200;    // largest use
  w[2000 + 5 - 1] = 5900;    // name table
  w[3000 + 2 - 1] = 17;      // unit of file slot 2
  w[4000 + 2 - 1] = 88;      // its next free record
  for (int a = 6; a <= 10; ++a) w[2000 + a - 1] = (a - 6) * 1000 + 1;  // the arrays 6..10
  w[2000 + 11 - 1] = 5001;   // array 11 begins on word 5001
  w[5004 - 1] = 424242;     // and its element 4 is word 5004

  const qob::ConstStore s(w.data());
  EXPECT_EQ(s.nla(), 1000);
  EXPECT_EQ(s.bk_size(), 5000);
  EXPECT_EQ(s.first_free_word(), 5001);
  EXPECT_EQ(s.error_count(), -3);
  EXPECT_EQ(s.print_unit(), 16);
  EXPECT_EQ(s.zero_flag(), qob::kKeepReleased);
  EXPECT_FALSE(s.zeroes_released());
  EXPECT_TRUE(s.has_files());
  EXPECT_EQ(s.elements(150), 7);
  EXPECT_EQ(s.nwpe(150), 2);
  EXPECT_EQ(s.ptr(150), 5101);
  EXPECT_EQ(s.unit(150), 31);
  EXPECT_EQ(s.address(150), 45);
  EXPECT_EQ(s.next_free(), 5115);
  EXPECT_EQ(s.nwiwa(), 6000);
  EXPECT_EQ(s.largest_use(), 5200);
  EXPECT_EQ(s.name_table(), 5900);
  EXPECT_EQ(s.slot_unit(2), 17);
  EXPECT_EQ(s.slot_next(2), 88);
  EXPECT_EQ(s.primary_pointer(11), 5001);  // word MCM(1) + 11 = 2011
  EXPECT_EQ(s.element(11, 4), 424242);
  EXPECT_EQ(DMS_GET(w.data(), 11, 4), 424242);
  EXPECT_EQ(DMS_GET(w.data(), 8, 2), 6000);

  qob::Store m(w.data());
  m.error_count() = -4;
  m[qob::kPrintUnit] = 6;
  EXPECT_EQ(w[2], -4);
  EXPECT_EQ(w[3], 6);
  DMS_SET(w.data(), 11, 9, -5);
  EXPECT_EQ(w[5009 - 1], -5);
}

// MPAR and MSPAR words are those of the layouts, from 1.
TEST(ParameterViews, WordNumbersOfMparAndMspar) {
  std::vector<int32_t> mpar(50, 0), mspar(50, 0);
  for (int k = 0; k < 50; ++k) {
    mpar[k] = 100 + k + 1;
    mspar[k] = 200 + k + 1;
  }
  const SystemParams p(mpar.data());
  EXPECT_EQ(p.nodes(), 101);
  EXPECT_EQ(p.elements(), 102);
  EXPECT_EQ(p.dofs(), 103);
  EXPECT_EQ(p[kFreeDofs], 104);
  EXPECT_EQ(p[kLateFreeDofs], 105);
  EXPECT_EQ(p[kSpecifiedDofs], 106);
  EXPECT_EQ(p.constraints(), 107);
  EXPECT_EQ(p[kUnconstrainedSpecified], 108);
  EXPECT_EQ(p.prescribed_constraints(), 109);
  EXPECT_EQ(p[kDependentConstraints], 110);
  EXPECT_EQ(p.equations(), 111);
  EXPECT_EQ(p[kMatrixLength], 112);
  EXPECT_EQ(p[kLargestColumn], 113);
  EXPECT_EQ(p[kLargestColumnNode], 114);
  EXPECT_EQ(p[kElementNodeListLength], 115);
  EXPECT_EQ(p[kConstraintTermListLength], 116);
  EXPECT_EQ(p[kLargestElementDofs], 120);

  const SparseParams sp(mspar.data());
  EXPECT_EQ(sp.status(), 201);
  EXPECT_EQ(sp[kMsicaLength], 202);
  EXPECT_EQ(sp[kMsifaLength], 203);
  EXPECT_EQ(sp[kMtreesLength], 204);
  EXPECT_EQ(sp.elements(), 205);
  EXPECT_EQ(sp.spr_nodes(), 206);
  EXPECT_EQ(sp.connectivity(), 207);
  EXPECT_EQ(sp.equations(), 208);
  EXPECT_EQ(sp.supernodes(), 211);
  EXPECT_EQ(sp.groups(), 212);
  EXPECT_EQ(sp[kLargestWidth], 213);
  EXPECT_EQ(sp[kLargestFront], 214);
  EXPECT_EQ(sp.row_list_length(), 215);
  EXPECT_EQ(sp[kFactorEntries], 216);
  EXPECT_EQ(sp[kStackPeak], 217);
  EXPECT_EQ(sp.sequenced(), 219);
  EXPECT_EQ(sp[kPanelListLength], 222);
  EXPECT_EQ(sp[kLargestElementNodes], 224);
  EXPECT_EQ(sp[kLargestElementEquations], 225);
  EXPECT_EQ(sp[kNegativePivots], 226);
  EXPECT_EQ(sp[kFailedEquation], 227);
  EXPECT_EQ(sp[kMsicaNeed], 235);
  EXPECT_EQ(sp[kMtreesGrant], 236);
  EXPECT_EQ(sp[kRenumberingWork], 237);
  EXPECT_EQ(sp[kTransformationWork], 238);
  EXPECT_EQ(sp[kAssemblyWork], 239);
  EXPECT_EQ(sp[kElementPointersStart], 241);
  EXPECT_EQ(sp[kBlockStartsStart], 248);
}

// The control area: W(k) names the word where an array begins; MSPAR begins on W(11).
TEST(ParameterViews, SparseControlArea) {
  std::vector<int32_t> w(200, 0);
  const int32_t starts[10] = {11, 61, 69, 115, 130, 138, 166, 170, 14, 0};
  for (int k = 0; k < 10; ++k) w[k] = starts[k];
  const SparseArea<int32_t> a(w.data());
  EXPECT_EQ(a.mspar(), w.data() + 10);
  EXPECT_EQ(a.eqmap(), w.data() + 60);
  EXPECT_EQ(a.msica(), w.data() + 68);
  EXPECT_EQ(a.mtrees(), w.data() + 114);
  EXPECT_EQ(a.msifa(), w.data() + 129);
  EXPECT_EQ(a.iwork(), w.data() + 137);
  EXPECT_EQ(a.diagonals(), w.data() + 165);
  EXPECT_EQ(a[kAreaEnd], 170);
  EXPECT_EQ(a[kRealLength], 14);
  EXPECT_EQ(kMsparAt, 11);
  EXPECT_EQ(kEquationMapsAt, 61);
}

// MSICA of NEL = 3 elements, NSN = 4 SPR nodes, NEQ = 4 equations and NC = 10 list entries:
// element pointers 1..4, SPR-node element pointers 5..9, DOF pointers 10..14, DOF list 15..18,
// ordering 19..22, element-to-SPR-node list 23..32, SPR-node-to-element list 33..42, and 4
// unused words: 46 in all (4 NSN + 2 NC + NEL + NEQ + 3).
TEST(SectionLayouts, MsicaOfThreeElementsAndFourSprNodes) {
  std::vector<int32_t> mspar(50, 0);
  mspar[4] = 3;
  mspar[5] = 4;
  mspar[6] = 10;
  mspar[7] = 4;
  const MsicaLayout lay = MsicaLayout::of(mspar.data());
  EXPECT_EQ(lay.element_pointers(), 1);
  EXPECT_EQ(lay.node_element_pointers(), 5);
  EXPECT_EQ(lay.node_dof_pointers(), 10);
  EXPECT_EQ(lay.node_dofs(), 15);
  EXPECT_EQ(lay.ordering(), 19);
  EXPECT_EQ(lay.element_nodes(), 23);
  EXPECT_EQ(lay.node_elements(), 33);
  EXPECT_EQ(lay.length(), 46);
  std::vector<int32_t> msica(46);
  for (int k = 0; k < 46; ++k) msica[k] = k + 1;  // each word holds its own number
  EXPECT_EQ(section(msica.data(), lay.ordering())[1], 19);
  EXPECT_EQ(section(msica.data(), lay.ordering())[4], 22);
  EXPECT_EQ(*first_entry(msica.data(), lay.element_nodes()), 23);
}

// MTREES of S = 2 supernodes, G = 1 group and NE = 3 sequenced elements: first equations 1..3,
// child pointers 4..6, child list 7..9, row pointers 10..12, element sequence 13..15, group
// starts 16..17, group supernodes 18..19: 2 G + 4 S + NE + 6 = 19 words. MSIFA of S = 2 and
// R = 7 row-list entries: row lists 1..7, block starts 8..10, panel starts 11..12, then the
// panels: 2 S + R + 2 = 13 words without panels.
TEST(SectionLayouts, MtreesAndMsifa) {
  const MtreesLayout mt{2, 1, 3};
  EXPECT_EQ(mt.first_equations(), 1);
  EXPECT_EQ(mt.child_pointers(), 4);
  EXPECT_EQ(mt.child_list(), 7);
  EXPECT_EQ(mt.row_pointers(), 10);
  EXPECT_EQ(mt.element_sequence(), 13);
  EXPECT_EQ(mt.group_starts(), 16);
  EXPECT_EQ(mt.group_supernodes(), 18);
  EXPECT_EQ(mt.length(), 19);
  const MsifaLayout mf{2, 7};
  EXPECT_EQ(mf.row_lists(), 1);
  EXPECT_EQ(mf.block_starts(), 8);
  EXPECT_EQ(mf.panel_starts(), 11);
  EXPECT_EQ(mf.panel_list(), 13);
  EXPECT_EQ(mf.length(0), 13);
}

// The work each IFLAG asks for.
TEST(CodeFamilies, SolveWorkOfEveryIflag) {
  struct Case {
    int32_t iflag;
    bool factor, forward, back;
  };
  const Case cases[] = {{0, false, false, false},        {kFactorise, true, false, false},
                        {kFactoriseForward, true, true, false}, {kFactoriseSolve, true, true, true},
                        {kSubstitute, false, true, true},       {kForwardOnly, false, true, false},
                        {kBackOnly, false, false, true},        {7, false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(factorises(c.iflag), c.factor) << c.iflag;
    EXPECT_EQ(substitutes_forward(c.iflag), c.forward) << c.iflag;
    EXPECT_EQ(substitutes_back(c.iflag), c.back) << c.iflag;
  }
}

}  // namespace
}  // namespace vork
