// Sparse numeric phase: assembly options and errors, factorisation statistics and checks, and
// grid meshes (whose ordering exercises element absorption, merging and storage compaction)
// against the dense reduced solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::Dense;
using solver_test::System;

// Fixture for the sparse path: the constructor runs the preparation, assemble() fills sm and b,
// and the tests then pass the same arrays to the factorisation and the two substitutions. w
// carries the control data from one routine to the next, so one object must serve a whole
// sequence.
struct Sparse {
  std::array<int32_t, 50> mpar{};
  std::vector<int32_t> w, meqn;
  std::vector<double> sm, b, rw;
  int32_t ierr = 0, lpu = 0;
  explicit Sparse(const System& s, int32_t lpu_ = 0) : lpu(lpu_) {
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    w.assign(300000, 0);
    // lw goes in as the capacity of w and comes back as the number of words to keep, which the
    // resize below relies on.
    int32_t lw = static_cast<int32_t>(w.size());
    MPRASS(2, w.data(), lw, s.minex.data(), s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(),
           s.msc.data(), s.mpmceq.data(), s.mmceq.data(), mpar.data(), meqn.data(), lpu, ierr);
    w.resize(lw);
    // MPAR(12) is the real storage length, known only after MPRASS has run.
    sm.assign(mpar[11], 0.0);
    rw.assign(mpar[11], 0.0);
  }
  // W(1) holds the 1-based position of MSPAR inside w, hence the - 1: a value of 11 gives w.data()
  // + 10.
  int32_t* mspar() { return w.data() + w[0] - 1; }
  // The same 1-based conversion for W(k). Areas 4 and 5 are MTREES and MSIFA, and area 6 is
  // integer work space.
  int32_t* area(int32_t k) { return w.data() + w[k - 1] - 1; }
  // Adds one element into sm and b and returns its own error code, leaving the ierr of the
  // preparation alone. b has no storage until assemble() has sized it, so assemble() comes first.
  int32_t add(const System& s, int32_t e, const double* em, int32_t nedof, int32_t nsv) {
    int32_t ie = 0;
    SPRADM(em, s.ttcc.data(), mpar.data(), mspar(), s.madof.data(), meqn.data(), s.mpmnpc.data(),
           s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), area(3), area(4), area(5), area(2),
           sm.data(), b.data(), area(6), e, nedof, lpu, nsv, ie);
    return ie;
  }
  // Starts from zero and adds all elements. NSV 0 adds only the matrix, 1 adds the matrix and one
  // right-hand side, and a negative value only right-hand sides. nrhs must provide the columns
  // that NSV asks for.
  void assemble(const System& s, int32_t nsv, int32_t nrhs) {
    std::fill(sm.begin(), sm.end(), 0.0);
    // MPAR(11) is the number of equations, so the right-hand sides lie column after column with
    // that as leading dimension.
    b.assign(static_cast<size_t>(mpar[10]) * nrhs, 0.0);
    // A failed ASSERT leaves only this function; the calling test goes on.
    for (int32_t e = 1; e <= s.nel(); ++e) ASSERT_EQ(add(s, e, s.em[e - 1].data(), s.element_dofs(e), nsv), 0);
  }
};

// A grid of nx x ny quadrilaterals with nd DOFs per node, edges prescribed, some ties.
System grid(int32_t nx, int32_t ny, int32_t nd, uint32_t seed, double shift) {
  std::mt19937 rng(seed);
  System s;
  for (int32_t k = 0; k < (nx + 1) * (ny + 1); ++k) s.add_node(nd);
  // 1-based node numbers, row by row: in a 3 x 2 grid id(3, 2) = 2 * 4 + 3 + 1 = 12, the last
  // node.
  auto id = [&](int32_t i, int32_t j) { return j * (nx + 1) + i + 1; };
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      auto m = solver_test::spd_matrix(4 * nd, rng);
      // Subtracting shift from the diagonal lowers each eigenvalue of the element matrix by shift,
      // so a large enough value makes the assembled matrix indefinite and gives the inertia check
      // negative pivots to count.
      for (int32_t k = 0; k < 4 * nd; ++k) m[k * 4 * nd + k] -= shift;
      std::vector<double> load(4 * nd, 0.1);
      s.add_element({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}, m, load);
    }
  // The first DOF of each node on the left edge gets a value growing with the row, so all rows but
  // j = 0 contribute to the right-hand side.
  for (int32_t j = 0; j <= ny; ++j) s.prescribe(s.dof(id(0, j), 1), 0.01 * j);
  // Ties the first DOF of the far corner to two interior DOFs. In the 3 x 2 grid with nd = 1 both
  // terms name node 6, because id(1, 1) is also the middle node, so that case covers a repeated
  // master.
  s.constrain(s.dof(id(nx, ny), 1), 0.0, {{s.dof(id(nx / 2, ny / 2), 1), 1.0}, {s.dof(id(1, 1), nd), 0.5}});
  return s;
}

TEST(SparseSolver, GridMeshesAgreeWithTheDenseSolve) {
  for (auto [nx, ny, nd, shift] : {std::tuple{3, 2, 1, 0.0}, std::tuple{12, 9, 2, 0.0},
                                   std::tuple{10, 10, 3, 2.0}, std::tuple{25, 4, 1, 0.0}}) {
    SCOPED_TRACE(::testing::Message() << nx << "x" << ny << " nd " << nd);
    System s = grid(nx, ny, nd, 17 + nx, shift);
    Sparse sp(s);
    ASSERT_EQ(sp.ierr, 0);
    // This must precede the element loads below, because assemble() resets b to zero.
    sp.assemble(s, 1, 1);
    for (int32_t e = 1; e <= s.nel(); ++e) {
      std::vector<int32_t> lst(1000);
      int32_t ie = 0;
      ADDEV(s.ev[e - 1].data(), s.ttcc.data(), sp.mpar.data(), s.madof.data(), sp.meqn.data(),
            s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), e, s.element_dofs(e),
            0, sp.b.data(), lst.data(), ie);
    }
    // TOL(1) is the threshold for the absolute pivot size; the other two entries are results, as
    // the statistics test shows.
    double tol[3] = {1e-13, 0, 0};
    // The stack needs exactly MSPAR(17) reals; a guard behind them stays untouched.
    const int32_t need = sp.mspar()[16];
    std::vector<double> stack(need + 1, 0.0);
    stack[need] = 12345.0;
    // SPRFC1 replaces the assembled matrix in sm by its factor. SPRFS1 and SPRBS1 then work on b
    // in place, forward pass first, so the order of the three calls is fixed.
    SPRFC1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), tol, sp.area(6), stack.data(), need,
           0, sp.ierr);
    ASSERT_EQ(sp.ierr, 0);
    EXPECT_EQ(stack[need], 12345.0);
    SPRFS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), sp.b.data(), sp.mpar[10], 1, sp.area(6),
           sp.rw.data(), static_cast<int32_t>(sp.rw.size()), 0, sp.ierr);
    SPRBS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), sp.b.data(), sp.mpar[10], 1, sp.area(6),
           sp.rw.data(), static_cast<int32_t>(sp.rw.size()), 0, sp.ierr);
    ASSERT_EQ(sp.ierr, 0);
    Dense ref(s);
    // The comparison is by DOF and not by equation: meqn takes the sparse numbering back to DOFs,
    // so the two solves need not order their equations alike.
    EXPECT_LT(solver_test::max_rel_diff(solver_test::dof_values(s, sp.meqn, sp.b.data(), ref.g[0]),
                                        ref.solve(0)), 1e-8);
    int32_t nneg = 0;
    double logdet = 0;
    ref.inertia(nneg, logdet);
    // The number of negative pivots equals the number of negative eigenvalues, whatever the
    // elimination order, so the sparse and the dense count can be compared directly.
    EXPECT_EQ(sp.mspar()[25], nneg);
    // The factor has fewer entries than the dense triangle.
    const int32_t neq = sp.mpar[10];
    // The full triangle has neq * (neq + 1) / 2 entries and the bound is half of that: for neq =
    // 60, 915 out of 1830. The 3 x 2 mesh has just 12 DOFs and skips the check, as a small factor
    // can fill its triangle.
    if (neq > 50) {
      EXPECT_LT(sp.mspar()[15], neq * (neq + 1) / 4);
    }
  }
}

TEST(SparseSolver, FactorisationStatisticsAndChecks) {
  testing::ScopedRuntime rt;
  // A diagonal system: every pivot equals its diagonal, TOL(2) = 1, and the forward pass
  // divides by the pivots while the back pass changes nothing.
  System s;
  for (int32_t k = 1; k <= 4; ++k) s.add_node(1);
  // Each element is a 1 x 1 matrix on its own node, so the equations are uncoupled with diagonals
  // 1, 2, 3 and 4.
  for (int32_t k = 1; k <= 4; ++k) s.add_element({k}, {double(k)});
  Sparse sp(s, 6);
  sp.assemble(s, 0, 1);
  double tol[3] = {0.0, 0, 0};
  int32_t ierr = 0;
  SPRFC1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), tol, sp.area(6), sp.rw.data(), 10, 6, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(tol[1], 1.0);
  EXPECT_DOUBLE_EQ(tol[2], 10.0 / 1.0);
  // With LDB = 4 and one right-hand side only the first four values belong to the system; the 9s
  // lie behind it.
  std::vector<double> b{1, 1, 1, 1, 9, 9, 9, 9};
  SPRFS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), b.data(), 4, 1, sp.area(6), sp.rw.data(), 10, 6, ierr);
  // Taking the pivots from the start of sm keeps the check independent of the order in which the
  // preparation numbered the equations.
  for (int32_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(b[k], 1.0 / sp.sm[k]);
  std::vector<double> c = b;
  SPRBS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), c.data(), 4, 1, sp.area(6), sp.rw.data(), 10, 6, ierr);
  EXPECT_EQ(c, b);
  // Two columns with LDB > NEQ: the values between NEQ and LDB are never touched.
  std::vector<double> two{2, 2, 2, 2, -7, 3, 3, 3, 3, -7};
  // The leading dimension is 5 for 4 equations, so indices 4 and 9 are the gaps behind the two
  // columns.
  SPRFS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), two.data(), 5, 2, sp.area(6), sp.rw.data(), 10, 6, ierr);
  EXPECT_EQ(two[4], -7.0);
  EXPECT_EQ(two[9], -7.0);
  // LDB = NEQ - 1 and a short MTREES are refused.
  SPRFS1(sp.mspar(), sp.area(4), sp.area(5), sp.sm.data(), b.data(), 3, 1, sp.area(6), sp.rw.data(), 10, 6, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_NE(rt->captured().find("LDB < NEQ        3       4\n"), std::string::npos);
  int32_t* mspar = sp.mspar();
  // The true length of MTREES is kept because the next lines falsify it in the shared control
  // area; later calls read the same word.
  const int32_t keep = mspar[3];
  mspar[0] = 66;
  // One word too few: with MSPAR(11) = 4 the length becomes 4 * 4 + 3 = 19, where the message asks
  // for 20. Only the stated length shrinks, not the array.
  mspar[3] = 4 * mspar[10] + 3;
  SPRFC1(mspar, sp.area(4), sp.area(5), sp.sm.data(), tol, sp.area(6), sp.rw.data(), 10, 6, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(mspar[0], -2);
  mspar[3] = keep;
  EXPECT_NE(rt->captured().find(" *** ERROR from SPRFC1\n\nMTREES too small      19      20\n"), std::string::npos)
      << rt->captured();
  // The back substitution names its failing checks in its own words, in check order, and
  // leaves B alone.
  const size_t before = rt->captured().size();
  // The refused call left its error code in MSPAR(1), so a status is put back before the next
  // routine is tried.
  mspar[0] = 6;
  mspar[3] = 4 * mspar[10] + 3;
  std::vector<double> c0 = c;
  // Both faults are present at once, the short MTREES and LDB = 3, so the expected text shows that
  // the first failing check does not hide the second.
  SPRBS1(mspar, sp.area(4), sp.area(5), sp.sm.data(), c.data(), 3, 1, sp.area(6), sp.rw.data(), 10, 6, ierr);
  mspar[3] = keep;
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(mspar[0], -2);
  EXPECT_EQ(c, c0);
  // The captured text grows over the whole test; cutting at before leaves only what SPRBS1 wrote.
  EXPECT_EQ(rt->captured().substr(before),
            "\n *** ERROR FROM SPRBS1\n"
            "\nMTREES TOO SHORT      19      20\n\n"
            "\nLDB < NEQ        3       4\n\n"
            "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRBS1\n"
            "     WITH ERROR FLAG :   -2\n\n"
            "     MTREES/MSIFA/SM/B, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n\n");
}

TEST(SparseSolver, AssemblyOptionsAndErrors) {
  testing::ScopedRuntime rt;
  System s = solver_test::chain(6, 2, 8);
  s.prescribe(s.dof(6, 1), 0.0);  // a prescribed value of exactly zero adds nothing
  Sparse full(s, 6), mat(s, 6), vec(s, 6);
  // MPAR(9) counts the constraints without masters. The value 3 is what makes NSV = 3 and -3 valid
  // further down and NSV = 2 invalid.
  ASSERT_EQ(full.mpar[8], 3);
  full.assemble(s, 1, 1);
  mat.assemble(s, 0, 1);
  vec.assemble(s, -1, 1);
  // The combined run must equal its two halves exactly: the matrix from NSV = 0 and the right-hand
  // side from NSV = -1, with the array not asked for left at zero.
  EXPECT_EQ(full.sm, mat.sm);
  for (double v : vec.sm) EXPECT_EQ(v, 0.0);
  for (double v : mat.b) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(full.b, vec.b);
  // One vector per prescribed constraint: NSV = MPAR(9) adds the matrix, -MPAR(9) only the
  // same right-hand sides.
  Sparse each(s, 6), each_vec(s, 6);
  // Three columns are allocated to match the three vectors; the matrix must come out the same as
  // with a single one.
  each.assemble(s, 3, 3);
  each_vec.assemble(s, -3, 3);
  EXPECT_EQ(each.sm, mat.sm);
  for (double v : each_vec.sm) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(each.b, each_vec.b);
  // NSV = 2 while MPAR(9) = 3, an element number out of range and a wrong NEDOF change nothing.
  const std::vector<double> sm0 = full.sm, b0 = full.b;
  EXPECT_EQ(full.add(s, 1, s.em[0].data(), 4, 2), -2);
  EXPECT_EQ(full.add(s, 0, s.em[0].data(), 4, 1), -1);
  // Element 1 has 4 DOFs, so 3 contradicts the control data. Each of the three refusals has its
  // own code, and sm and b must still equal the copies taken before.
  EXPECT_EQ(full.add(s, 1, s.em[0].data(), 3, 1), -3);
  EXPECT_EQ(full.sm, sm0);
  EXPECT_EQ(full.b, b0);
  const std::string out = rt->captured();
  EXPECT_NE(out.find(" *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRADM\n"
                     "     WITH ERROR FLAG :   -2\n\n"
                     "     INCORRECT VALUE OF ARGUMENT NSV (=     2)\n"
                     "     FOR ELEMENT            1\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("     INCONSISTENCY IN CONTROL DATA, CHECK QOB CONTROL STRUCTURES\n"), std::string::npos);
}

TEST(SparseSolver, SprErrorLayouts) {
  testing::ScopedRuntime rt;
  // The sign of the last argument chooses the wording: a positive IERR prints a warning, a
  // negative one an error return. Code 10 has no text of its own, so only the header appears.
  SPR_ERROR(10, "ABCDEF", 0, 0, 0, 6, 1);
  // For code 40, I2 is the equation and I3 selects an explanation; -5 selects none, while the
  // table in the next test covers -10 to -40.
  SPR_ERROR(40, "SPRFC1", 0, 17, -5, 6, -3);
  SPR_ERROR(60, "SPRFC1", 0, 0, 4, 6, 1);
  SPR_ERROR(31, "SPRTRS", 0, 0, 0, 0, -2);  // LPU 0: nothing
  SPR_ERROR(31, "SPRTRS", 0, 0, 0, 6, 0);   // IERR 0: nothing
  // Comparing the entire output also proves that the two calls with LPU 0 and IERR 0 printed
  // nothing.
  EXPECT_EQ(rt->captured(),
            "\n\n\n *** WARNING from QOB library routine ABCDEF\n"
            "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRFC1\n"
            "     WITH ERROR FLAG :   -3\n\n"
            "     OCCURED IN EQUATION:          17\n\n"
            "\n\n\n ** WARNING FROM  Q O B / SPR  LIBRARY ROUTINESPRFC1\n\n"
            "     THE STIFFNESS MATRIX IS NOT POSITIVE DEFINITE\n"
            "     THERE ARE :            4    NEGATIVE PIVOTS\n");
}

// The code lines of the remaining messages, each after its header: values in their fields, codes 1 to 7 indented 5, codes 21 and above 4 blanks
// before their own leading blank.
TEST(SparseSolver, SprErrorCodeLines) {
  const std::string qob = "\n\n\n *** ERROR return from QOB library routine SPRSEQ\n";
  const std::string spr = "\n\n\n *** ERROR RETURN FROM  Q O B / SPR  LIBRARY ROUTINE : SPRXXX\n"
                          "     WITH ERROR FLAG :   -3\n\n";
  struct Case {
    int32_t code, i1, i2, i3;
    std::string expected;
  };
  // The arguments are not printed in order for each code: code 24 shows I3 before I2. Codes 50 and
  // 59 expect the bare header although all three values are set.
  const Case cases[] = {
      {1, 5, 2, 17, qob + "     Illegal status code encountered for\n"
                          "     DOF number   2 of node      17\n"},
      {2, 3, 12, 301, qob + "     DOF number   3 of node      12\n"
                            "     is coupled to too many (= 301) master DOFs\n"},
      {3, 44, 0, 0, qob + "     Illegal DOF (number      44) is constrained\n"},
      {4, 1, 9, 0, qob + "     DOF number   1 of node       9\n"
                         "     is constrained but not specified (in MSC)\n"},
      {5, 0, 0, 0, qob + "     Control matrix MPMCEQ is in error (corrupt?)\n"},
      {6, 2, 8, 0, qob + "     DOF number   2 of node       8\n"
                         "     is coupled to a specified DOF\n"},
      {7, 9, 0, 0, qob + "     Illegal or inconsistent number of DOFs (=       9)\n"},
      {21, 0, 0, 0, spr + "     INCONSISTENCY IN CONTROL DATA, CHECK MPAR AND MSPAR\n\n"},
      {22, 0, 0, 0, spr + "     INCONSISTENCY IN CONTROL DATA, CHECK QOB CONTROL STRUCTURES\n\n"},
      {23, 0, 0, 0, spr + "     INCONSISTENCY IN CONTROL DATA, CHECK SPR CONTROL STRUCTURES\n\n"},
      {24, 0, 5, 3, spr + "     INCONSISTENCY IN CONTROL DATA\n"
                          "     ORDER OF B, C IS GIVEN AS :            3\n"
                          "     ORDER OF A IS GIVEN AS    :            5\n"
                          " ORDER OF B,C MUST BE GREATER THAN OR EQUAL TO ORDER OF A\n"},
      {25, 9, 4, 0, spr + "     OPTION IFLAG IS SET TO AN ILLEGAL VALUE\n"
                          "     THE VALUE IS :            9\n"
                          "     NUMBER OF COLUMNS IN RECTANGULAR MATRIX :           4\n"},
      {26, 7, 0, 0, spr + "     OPTION KSA IS SET TO AN ILLEGAL VALUE\n"
                          "     THE VALUE IS :            7\n"},
      {30, 0, 0, 0, spr + "     ERROR FROM PRECEEDING  Q O B / SPR  ROUTINE IS NOT CLEARED\n\n"},
      {31, 0, 0, 0, spr + "     MSICA, AND/OR IWORK: NOT GREAT ENOUGH\n\n"},
      {32, 0, 0, 0, spr + "     MSICA: NOT GREAT ENOUGH, PROBABLY CAUSED BY CORRUPTED"
                          " QOB CONTROL STRUCTURES\n\n"},
      {33, 0, 0, 0, spr + "     MTREES, AND/OR IWORK: NOT GREAT ENOUGH\n\n"},
      {34, 0, 0, 0, spr + "     IWORK: NOT GREAT ENOUGH\n\n"},
      {35, 0, 0, 0, spr + "     MSICA/MTREES/MSIFA, AND/OR IWORK: NOT GREAT ENOUGH\n\n"},
      {36, 0, 0, 0, spr + "     MTREES/MSIFA/SM, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n\n"},
      {37, 0, 0, 0, spr + "     MTREES/MSIFA/SM/B, AND/OR IWORK/RWORK: NOT GREAT ENOUGH\n\n"},
      {38, 0, 0, 0, spr + "     MTREES/MSIFA: NOT GREAT ENOUGH\n\n"},
      {40, 0, 8, -10, spr + "     INSUFFICIENT REAL WORKSPACE, CHECK SPR CONTROL STRUCTURES\n\n"
                            "     OCCURED IN EQUATION:           8\n\n"},
      {40, 0, 8, -20, spr + "     INSUFFICIENT SPACE FOR FACTORS, CHECK SPR CONTROL STRUCTURES\n\n"
                            "     OCCURED IN EQUATION:           8\n\n"},
      {40, 0, 8, -30, spr + "     ABSOLUTE PIVOT VALUE REDUCED TO SIZE LESS THAN"
                            " OR EQUAL TO THE THRESHOLD VALUE GIVEN BY TOL(1)\n\n"
                            "     OCCURED IN EQUATION:           8\n\n"},
      {40, 0, 8, -40, spr + "     INSUFFICIENT REAL WORKSPACE, CHECK SPR CONTROL STRUCTURES\n\n"
                            "     OCCURED IN EQUATION:           8\n\n"},
      {50, 1, 2, 3, spr},
      {57, 0, 8, 5, spr + "     INCORRECT VALUE OF ARGUMENT NSV (=     5)\n"
                          "     FOR ELEMENT            8\n"},
      {59, 1, 2, 3, spr},
  };
  for (const Case& c : cases) {
    // A new runtime for each case, so the captured text holds that one message only.
    testing::ScopedRuntime rt;
    // Codes up to 20 belong to the first header, the rest to the second, which also prints the
    // flag; the name and IERR must match the strings built above.
    SPR_ERROR(c.code, c.code <= 20 ? "SPRSEQ" : "SPRXXX", c.i1, c.i2, c.i3, 6, c.code <= 20 ? -1 : -3);
    EXPECT_EQ(rt->captured(), c.expected) << "code " << c.code << " I3 " << c.i3;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

TEST(SparseSolver, SortAscending) {
  std::mt19937 rng(3);
  for (int32_t n : {1, 2, 9, 10, 11, 100, 5000}) {
    std::vector<int32_t> v(n);
    // Only 101 different values are possible, so the 5000-element case is certain to contain
    // duplicates.
    std::uniform_int_distribution<int32_t> u(-50, 50);
    for (auto& x : v) x = u(rng);
    std::vector<int32_t> ref = v;
    std::sort(ref.begin(), ref.end());
    // A nonzero start shows that the routine itself sets the flag to 0.
    int32_t flag = 5;
    SPR_SORT_ASCENDING(n, v.data(), flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(v, ref) << n;
  }
  int32_t flag = 0, dummy = 0;
  // An empty list is reported with -1 and not treated as sorted; dummy merely supplies a valid
  // address.
  SPR_SORT_ASCENDING(0, &dummy, flag);
  EXPECT_EQ(flag, -1);
}

}  // namespace
}  // namespace vork
