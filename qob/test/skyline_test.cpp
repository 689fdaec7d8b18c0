// Skyline assembly and solver against a dense reduced solve of the same constrained systems.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/testing/testing.h"
#include "qob/solvers.h"
#include "qob/test/solver_fixtures.h"

namespace vork {
namespace {

using solver_test::Dense;
using solver_test::System;

// Carries one system through preparation and assembly. The constructor runs PRASS, which fills
// mpar, meqn and msky; assemble needs these and leaves the matrix in a and the right-hand sides in
// b, ready for SKYSOL. The upper triangle is stored column by column, each column ending at its
// diagonal, and msky[j - 1] is the 1-based position of diagonal j in a.
struct Skyline {
  std::array<int32_t, 50> mpar{};
  std::vector<int32_t> meqn, msky, meqlst;
  std::vector<double> a, b;
  int32_t ierr = 0;

  // The system's control array is copied, since PRASS writes its counts into it: the number of
  // equations to MPAR(11) and of stored terms to MPAR(12). A preparation error stays in ierr for
  // the test to check; assembly must not follow it.
  explicit Skyline(const System& s, int32_t lpu = 0) {
    mpar = s.mpar();
    meqn.assign(s.ndof(), 0);
    msky.assign(s.ndof() + 1, 0);
    meqlst.assign(1000, 0);
    PRASS(s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(), s.msc.data(), s.mpmceq.data(),
          s.mmceq.data(), lpu, mpar.data(), meqlst.data(), meqn.data(), msky.data(), ierr);
  }
  int32_t neq() const { return mpar[10]; }
  // nsv selects what ADDEM builds: 0 the matrix only, 1 the matrix and one right-hand side,
  // MPAR(9) the matrix and one vector per prescribed constraint, and a negative value the
  // right-hand sides only. nrhs must provide a column of b for each vector. loads adds the element
  // load vectors as well.
  void assemble(const System& s, int32_t nsv, int32_t nrhs, bool loads) {
    // ADDEM and ADDEV add to what is already there, so both arrays start from zero.
    a.assign(mpar[11], 0.0);
    b.assign(static_cast<size_t>(neq()) * nrhs, 0.0);
    // The library counts elements from 1, the fixture's vectors from 0.
    for (int32_t e = 1; e <= s.nel(); ++e) {
      ADDEM(s.em[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
            s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), msky.data(), e,
            s.element_dofs(e), 0, nsv, a.data(), b.data(), meqlst.data(), ierr);
      ASSERT_EQ(ierr, 0);
      if (loads) {
        ADDEV(s.ev[e - 1].data(), s.ttcc.data(), mpar.data(), s.madof.data(), meqn.data(),
              s.mpmnpc.data(), s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), e,
              s.element_dofs(e), 0, b.data(), meqlst.data(), ierr);
        ASSERT_EQ(ierr, 0);
      }
    }
  }
};

TEST(Skyline, ConstrainedSystemsAgreeWithDenseSolve) {
  // Without a shift the reduced matrix has only positive pivots; the shift 6 makes it indefinite,
  // so that factorisation through negative pivots is covered too.
  for (double shift : {0.0, 6.0}) {
    SCOPED_TRACE(shift);
    System s = solver_test::chain(9, 3, 7, shift);
    Skyline k(s);
    ASSERT_EQ(k.ierr, 0);
    // 27 DOFs less three constraints without masters, one with masters and one status-2 DOF leave
    // 22.
    EXPECT_EQ(k.mpar[3], 3 * 9 - 3 - 1 - 1);  // status-1 DOFs
    EXPECT_EQ(k.mpar[4], 1);                  // status-2
    EXPECT_EQ(k.mpar[8], 3);                  // constraints without masters
    EXPECT_EQ(k.mpar[9], 1);                  // with masters
    EXPECT_EQ(k.mpar[15], 3 + 3);             // constraint terms
    k.assemble(s, 1, 1, true);
    int32_t ifail = 0, ierr = 0;
    // IFLAG 3 factorises and then substitutes forward and back, so a ends as the factor and b as
    // the solution.
    SKYSOL(k.a.data(), k.b.data(), k.msky.data(), 1e-12, k.neq(), k.neq(), 1, 0, 3, ifail, ierr);
    ASSERT_EQ(ierr, 0);
    Dense ref(s);
    // b holds one value per equation. Bringing it to DOF numbering with MEQN lets the comparison
    // cover the constrained DOFs as well.
    auto u = solver_test::dof_values(s, k.meqn, k.b.data(), ref.g[0]);
    EXPECT_LT(solver_test::max_rel_diff(u, ref.solve(0)), 1e-10);
    // Negative pivots = negative eigenvalues; log10 |det| from the pivots.
    int32_t nneg = 0, ours = 0;
    double logdet = 0, ratio = 0, ourlog = 0;
    ref.inertia(nneg, logdet);
    // After the factorisation the diagonal positions hold the pivots. Their signs count the
    // negative eigenvalues because a symmetric factorisation with a diagonal middle matrix
    // preserves the inertia.
    for (int32_t j = 1; j <= k.neq(); ++j) ours += k.a[k.msky[j - 1] - 1] < 0;
    EXPECT_EQ(ours, nneg);
    // SKYDET works from the pivots, so it has to run after SKYSOL has factorised a.
    SKYDET(ratio, ourlog, k.a.data(), k.msky.data(), k.neq(), 0, ierr);
    EXPECT_EQ(ierr, 0);
    // The absolute part of the tolerance keeps the test meaningful when the logarithm is close to
    // zero.
    EXPECT_NEAR(ourlog, logdet, 1e-9 * std::fabs(logdet) + 1e-9);
    EXPECT_GT(ratio, 0.0);
    EXPECT_LE(ratio, 1.0);
    EXPECT_EQ(nneg > 0, shift > 0.0);
  }
}

TEST(Skyline, OneVectorPerPrescribedConstraintAndFactorReuse) {
  System s = solver_test::chain(7, 2, 3);
  Skyline k(s);
  ASSERT_EQ(k.ierr, 0);
  // MPAR is counted from 1 in the library, so MPAR(9) is mpar[8].
  const int32_t nrhs = k.mpar[8];  // NSV = MPAR(9) = 2
  ASSERT_EQ(nrhs, 2);
  k.assemble(s, nrhs, nrhs, false);
  // SKYSOL overwrites the matrix with its factor, and the residual below needs the original terms.
  std::vector<double> a0 = k.a;
  int32_t ifail = 0, ierr = 0;
  SKYSOL(k.a.data(), k.b.data(), k.msky.data(), 0.0, k.neq(), k.neq(), nrhs, 0, 3, ifail, ierr);
  ASSERT_EQ(ierr, 0);
  Dense ref(s, true, false);
  for (int32_t m = 1; m <= nrhs; ++m) {
    // The solutions lie one after another in b, NEQ values each, so vector m starts at (m - 1) *
    // NEQ. Its reference values are g[m]; g[0] belongs to the single combined vector used in the
    // test above.
    auto u = solver_test::dof_values(s, k.meqn, k.b.data() + (m - 1) * k.neq(), ref.g[m]);
    EXPECT_LT(solver_test::max_rel_diff(u, ref.solve(m)), 1e-10) << m;
  }
  // A new right-hand side with the kept factor (IFLAG 4), then forward and back separately.
  std::vector<double> rhs(k.neq());
  for (int32_t i = 0; i < k.neq(); ++i) rhs[i] = std::sin(1.0 + i);
  std::vector<double> x = rhs, y = rhs;
  SKYSOL(k.a.data(), x.data(), k.msky.data(), 0.0, k.neq(), k.neq(), 1, 0, 4, ifail, ierr);
  ASSERT_EQ(ierr, 0);
  // IFLAG 5 does only the forward step and 6 only the back step, both on the same vector, so
  // together they must reproduce the IFLAG 4 result.
  SKYSOL(k.a.data(), y.data(), k.msky.data(), 0.0, k.neq(), k.neq(), 1, 0, 5, ifail, ierr);
  SKYSOL(k.a.data(), y.data(), k.msky.data(), 0.0, k.neq(), k.neq(), 1, 0, 6, ifail, ierr);
  // Residual of the original matrix.
  double worst = 0;
  for (int32_t i = 1; i <= k.neq(); ++i) {
    double r = -rhs[i - 1];
    for (int32_t j = 1; j <= k.neq(); ++j) {
      // Only the upper triangle is stored, so the term (i, j) is looked up with the smaller index
      // as row and the larger as column.
      const int32_t lo = std::min(i, j), hi = std::max(i, j);
      // The column height is the distance between neighbouring diagonals, and top is the first
      // stored row. With MSKY = 1, 3 column 2 has height 2, so top = 2 - 2 + 1 = 1.
      const int32_t top = hi - (k.msky[hi - 1] - (hi > 1 ? k.msky[hi - 2] : 0)) + 1;
      // Rows above top are zeros that are not stored. For row 1 of column 2 with its diagonal at 3
      // the index is 3 - 2 + 1 - 1 = 1, the second term of the array.
      if (lo >= top) r += a0[k.msky[hi - 1] - hi + lo - 1] * x[j - 1];
    }
    worst = std::max(worst, std::fabs(r));
    EXPECT_NEAR(x[i - 1], y[i - 1], 1e-12 * (1 + std::fabs(x[i - 1])));
  }
  EXPECT_LT(worst, 1e-10);
}

TEST(Skyline, MatrixOnlyAndRightHandSideOnlyAddUp) {
  System s = solver_test::chain(6, 2, 11);
  Skyline full(s), mat(s), vec(s);
  // The same elements are added in the same order in each variant, which is why the sums are
  // compared for exact equality and not within a tolerance.
  full.assemble(s, 1, 1, false);
  mat.assemble(s, 0, 1, false);
  vec.assemble(s, -1, 1, false);
  EXPECT_EQ(full.a, mat.a);
  for (double v : mat.b) EXPECT_EQ(v, 0.0);
  for (double v : vec.a) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(full.b, vec.b);
  // The same with one vector per prescribed constraint: NSV = MPAR(9) and -MPAR(9).
  const int32_t np = full.mpar[8];
  ASSERT_EQ(np, 2);
  Skyline each(s), each_vec(s);
  // The matrix does not depend on how many vectors are formed, so it must equal the one assembled
  // alone.
  each.assemble(s, np, np, false);
  each_vec.assemble(s, -np, np, false);
  EXPECT_EQ(each.a, mat.a);
  for (double v : each_vec.a) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(each.b, each_vec.b);
}

TEST(Skyline, CondensationKeepsTheReducedMatrix) {
  // Eliminating NEQ1 < NEQ equations leaves the Schur complement of the rest.
  System s = solver_test::chain(6, 2, 5);
  Skyline k(s);
  k.assemble(s, 1, 1, true);
  // The last two equations stay, a remainder small enough to be solved by hand.
  const int32_t neq = k.neq(), neq1 = neq - 2;
  // Both arrays are copied before SKYSOL changes them, for the ordinary complete solve at the end.
  std::vector<double> full = k.a, rhs = k.b;
  int32_t ifail = 0, ierr = 0;
  // IFLAG 2 factorises and reduces the right-hand side but does not substitute back. With NEQ1
  // below NEQ the last two equations then hold the condensed matrix and the condensed loads.
  SKYSOL(k.a.data(), k.b.data(), k.msky.data(), 0.0, neq, neq1, 1, 0, 2, ifail, ierr);
  ASSERT_EQ(ierr, 0);
  // Solve the 2 x 2 condensed system, put it in place and back-substitute.
  auto at = [&](const std::vector<double>& a, int32_t i, int32_t j) {
    // i must not exceed j and must lie within the stored part of column j. With diagonal 2 at
    // position 3, the term (1, 2) is found at index 3 - 2 + 1 - 1 = 1.
    return a[k.msky[j - 1] - j + i - 1];
  };
  const double a11 = at(k.a, neq - 1, neq - 1), a12 = at(k.a, neq - 1, neq), a22 = at(k.a, neq, neq);
  // Cramer's rule for the symmetric pair. Both loads were saved beforehand because the first
  // result overwrites b[neq - 2], which the second still needs.
  const double det = a11 * a22 - a12 * a12;
  const double b1 = k.b[neq - 2], b2 = k.b[neq - 1];
  k.b[neq - 2] = (b1 * a22 - a12 * b2) / det;
  k.b[neq - 1] = (a11 * b2 - a12 * b1) / det;
  // Back substitution with the same NEQ1 takes the two values just stored as known and recovers
  // the eliminated unknowns from them.
  SKYSOL(k.a.data(), k.b.data(), k.msky.data(), 0.0, neq, neq1, 1, 0, 6, ifail, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<double> x = rhs;
  // The condensed route never alters MSKY, so it still describes the saved matrix.
  SKYSOL(full.data(), x.data(), k.msky.data(), 0.0, neq, neq, 1, 0, 3, ifail, ierr);
  for (int32_t i = 0; i < neq; ++i) EXPECT_NEAR(k.b[i], x[i], 1e-10 * (1 + std::fabs(x[i])));
}

TEST(Skyline, FailureMessages) {
  testing::ScopedRuntime rt;
  // Zero pivot in equation 3 of a diagonal matrix.
  std::vector<int32_t> msky{1, 2, 3, 4};
  std::vector<double> a{1.0, 2.0, 0.0, 4.0}, b(4, 1.0);
  int32_t ifail = 0, ierr = 0;
  // With diagonals at 1, 2, 3, 4 every column has height 1, so nothing is stored beside the
  // diagonal. IFAIL names the equation at fault.
  SKYSOL(a.data(), b.data(), msky.data(), 0.0, 4, 4, 1, 6, 3, ifail, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(ifail, 3);
  EXPECT_EQ(b[0], 1.0);  // right-hand side untouched
  // A zero diagonal of height 1 beyond NEQ1 still fails.
  a = {1.0, 2.0, 3.0, 0.0};
  // NEQ1 = 2 stops the elimination after equation 2, but the diagonals of the remaining equations
  // are examined too.
  SKYSOL(a.data(), b.data(), msky.data(), 0.0, 4, 2, 1, 6, 1, ifail, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(ifail, 4);
  // Stability: [1 1; 1 1+1e-9] loses all but 1e-9 of the second diagonal.
  std::vector<int32_t> m2{1, 3};
  // The terms are A(1,1), A(1,2) and A(2,2). The second pivot is 1 + 1e-9 - 1 * 1 / 1 = 1e-9,
  // which is below EPS = 1e-6 times its diagonal.
  std::vector<double> a2{1.0, 1.0, 1.0 + 1e-9};
  SKYSOL(a2.data(), b.data(), m2.data(), 1e-6, 2, 2, 1, 6, 1, ifail, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(ifail, 2);
  // The matrix is set again because the previous call worked in place.
  a2 = {1.0, 1.0, 1.0 + 1e-9};
  SKYSOL(a2.data(), b.data(), m2.data(), 0.0, 2, 2, 1, 6, 1, ifail, ierr);
  EXPECT_EQ(ierr, 0);  // EPS = 0: no stability test
  // Column taller than its index.
  std::vector<int32_t> m3{1, 4};
  std::vector<double> a3{1.0, 0.0, 0.0, 1.0};
  // Column 2 would have 4 - 1 = 3 terms, but only rows 1 and 2 exist for it.
  SKYSOL(a3.data(), b.data(), m3.data(), 0.0, 2, 2, 1, 6, 1, ifail, ierr);
  EXPECT_EQ(ierr, -2);
  // NEQ1 = 3 exceeds NEQ = 2. MSKY is still the corrupt one, so the result -1 shows that the
  // parameters are checked before the profile.
  SKYSOL(a3.data(), b.data(), m3.data(), 0.0, 2, 3, 1, 6, 1, ifail, ierr);
  EXPECT_EQ(ierr, -1);
  // A corrupt MSKY is refused before anything is read through it, also by the substitutions
  // alone (a column taller than its index, a first entry other than 1, a decreasing entry);
  // B stays untouched.
  for (const auto& [mk, iflag, j] : {std::tuple{std::vector<int32_t>{1, 4}, 4, 2},
                                     std::tuple{std::vector<int32_t>{1, 4}, 6, 2},
                                     std::tuple{std::vector<int32_t>{0, 2}, 5, 1},
                                     std::tuple{std::vector<int32_t>{0, 2}, 1, 1},
                                     std::tuple{std::vector<int32_t>{1, 3, 2}, 3, 3},
                                     std::tuple{std::vector<int32_t>{1, 3, 2}, 4, 3}}) {
    SCOPED_TRACE(iflag);
    // The profile 1, 4 points at a fourth term, while this array has only three, so the check has
    // to come before the first access.
    std::vector<double> a4{2.0, 0.5, 3.0}, b4(3, 1.0);
    const int32_t n4 = static_cast<int32_t>(mk.size());
    // Cleared so that the equation number left by the previous case cannot satisfy the check.
    ifail = 0;
    SKYSOL(a4.data(), b4.data(), mk.data(), 0.0, n4, n4, 1, 6, iflag, ifail, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(ifail, j);
    EXPECT_EQ(b4, std::vector<double>(3, 1.0));
  }
  // The capture holds the messages of all the calls above, so each block is searched for and the
  // whole text is not compared.
  const std::string out = rt->captured();
  EXPECT_NE(out.find(" *** ERROR RETURN FROM  Q O B  LIBRARY ROUTINE SKYSOL\n"), std::string::npos);
  EXPECT_NE(out.find("\n     ZERO PIVOT ELEMENT IN EQUATION     3\n"), std::string::npos);
  // The diagonal 1 + 1e-9 prints as 1.0000E+00 with four decimals; the pivot that remains of it is
  // 1e-9.
  EXPECT_NE(out.find("\n     EQUATION     2  FAILED THE STABILITY TEST\n"
                     "     EPS =  1.0000E-06     A(I,I) =  1.0000E+00     D(I,I) =  1.0000E-09\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n     INCORRECT ENTRIES IN MSKY :  J   MSKY(J-1)  MSKY(J)\n"
                     "                                  2          1        4\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n     ILLEGAL PARAMETER(S) :  NEQ    NEQ1    NRHS   IFLAG\n"
                     "                               2       3       1       1\n"),
            std::string::npos);
}

TEST(Skyline, PreparationErrors) {
  testing::ScopedRuntime rt;
  // Master-count limit: 299 masters pass PRASS, 300 fail; PRASSX takes 300, not 301.
  for (int32_t nm : {299, 300, 301}) {
    // One node carries all the DOFs: DOF 1 is constrained and DOFs 2 to nm + 1 are its masters,
    // which makes exactly nm of them.
    System s;
    s.add_node(nm + 1);
    s.add_element({1}, std::vector<double>((nm + 1) * (nm + 1), 0.0));
    std::vector<std::pair<int32_t, double>> masters;
    for (int32_t i = 2; i <= nm + 1; ++i) masters.push_back({i, 1.0});
    s.constrain(1, 0.0, masters);
    auto mpar = s.mpar();
    // The single node keeps the number 1 in MNNN, so PRASSX works on the same order as PRASS.
    std::vector<int32_t> meqn(s.ndof()), msky(s.ndof()), lst(1000), mnnn{1};
    int32_t ierr = 0;
    PRASS(s.madof.data(), s.mpmnpc.data(), s.mmnpc.data(), s.msc.data(), s.mpmceq.data(),
          s.mmceq.data(), 6, mpar.data(), lst.data(), meqn.data(), msky.data(), ierr);
    EXPECT_EQ(ierr, nm == 299 ? 0 : -1) << nm;
    // PRASSX runs even where PRASS has just failed. With 300 masters it is expected to return 0,
    // so it must not carry over the -1 left in ierr.
    PRASSX(s.madof.data(), s.minex.data(), s.mpmnpc.data(), s.mmnpc.data(), s.msc.data(),
           s.mpmceq.data(), s.mmceq.data(), mnnn.data(), 6, mpar.data(), lst.data(), meqn.data(),
           msky.data(), ierr);
    EXPECT_EQ(ierr, nm <= 300 ? 0 : -1) << nm;
  }
  std::string out = rt->captured();
  EXPECT_NE(out.find("     D o f  no.       1 is coupled to too many (= 300 master  d o f s\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("\n     Detected by subroutine PRASS, directly or indirectly\n"), std::string::npos);
  EXPECT_NE(out.find("Detected by subroutine PRASSX, directly or indirectly\n"), std::string::npos);

  // A master outside the DOF range is refused like a coupling to a specified DOF.
  {
    System t = solver_test::chain(5, 1, 1);
    // The system has 5 nodes with one DOF each, so 99 is no DOF number. The constrained DOF, 3, is
    // the one reported.
    t.mmceq.back() = 99;
    Skyline k(t, 6);
    EXPECT_EQ(k.ierr, -1);
    EXPECT_NE(rt->captured().find("     D o f  no.       3 is coupled to a specified  d o f\n"),
              std::string::npos);
  }
  // Two illegal status codes: two messages, IERR = -2.
  System s = solver_test::chain(5, 1, 1);
  // msc is counted from 0 here, so these entries belong to DOFs 2 and 5, the numbers expected in
  // the messages.
  s.msc[1] = 3;
  s.msc[4] = 7;
  // The capture already holds the earlier messages; only the text from this position on belongs to
  // the next call.
  const size_t before = rt->captured().size();
  Skyline k(s, 6);
  // The scan goes on after the first illegal code and the status drops by one for each.
  EXPECT_EQ(k.ierr, -2);
  out = rt->captured().substr(before);
  EXPECT_NE(out.find("Illegal status code encountered for  d o f  no.       2\n"), std::string::npos);
  EXPECT_NE(out.find("Illegal status code encountered for  d o f  no.       5\n"), std::string::npos);
}

// Every message block of the assembly message routine: the header, then each block after an
// empty line, every line indented 5, values in their fields, and the
// "Detected by" line of the code's group; IERR goes down by one per call, printed or not.
TEST(Skyline, AssemblyErrorLayouts) {
  const std::string hdr = "\n\n\n *** ERROR return from a QOB library routine\n";
  const std::string prass = "\n     Detected by subroutine PRASS, directly or indirectly\n";
  const std::string prassx = "\n     Detected by subroutine PRASSX, directly or indirectly\n";
  struct Case {
    // What v1 and v2 stand for depends on the code: for 21 they are a DOF and its node, for 17 an
    // element and the NSV value.
    int32_t code, v1, v2;
    std::string expected;
  };
  // Codes without a text of their own still get the line of their group: 8 and 10 end with the
  // PRASS line and 30 with the PRASSX line, while 0, 19, 20 and 31 give the header alone.
  const Case cases[] = {
      {0, 9, 0, hdr},
      {1, 9, 0, hdr + "\n     Illegal status code encountered for  d o f  no.       9\n" + prass},
      {2, 9, 300, hdr + "\n     D o f  no.       9 is coupled to too many (= 300 master  d o f s\n" +
                      prass},
      {3, 44, 0, hdr + "\n     Illegal  d o f  (no.=      44 ) is constrained\n" + prass},
      {4, 6, 0, hdr + "\n     D o f  no.       6 is constrained but not specified (in MSC)\n" + prass},
      {5, 0, 0, hdr + "\n     Control matrix  MPMCEQ  in error\n" + prass},
      {6, 9, 0, hdr + "\n     D o f  no.       9 is coupled to a specified  d o f\n" + prass},
      {7, 9, 0, hdr + "\n     Illegal or inconsistent no. of  d o f s (=       9 )\n" + prass},
      {8, 0, 0, hdr + prass},
      {10, 0, 0, hdr + prass},
      {11, 9, 0, hdr + "\n     Inconsistent control information encountered\n"
                       "     during assembly of element no.       9\n"
                       "\n     Detected by subroutine ADDEM\n"},
      {12, 9, 0, hdr + "\n     Inconsistent control information encountered\n"
                       "     during assembly of element no.       9\n"
                       "\n     Detected by subroutine ADDEV\n"},
      {13, 7, 0, hdr + "\n     Incorrect superelement dimension  (=       7 )\n"
                       "\n     Detected by subroutine  EXSEM, EXSEV or INSEV\n"},
      {14, 3, 4, hdr + "\n     Incorrect dimension (NEQ =       3  or  NDOF2 =       4)\n"
                       "\n     Detected by subroutine GETS22\n"},
      {15, 0, 0, hdr + "\n     Incorrect profile definition  (MSKY in error)\n"
                       "\n     Detected by subroutine GETS22 OR GETS12\n"},
      {16, 3, 4, hdr + "\n     Incorrect dimension parameter(s)\n"
                       "     NEQ  and/or  NDOF1 =       3  and/or  NDOF2 =       4\n"
                       "\n     Detected by subroutine GETS12\n"},
      {17, 9, -2, hdr + "\n     Incorrect value of argument NSV (=      -2)\n"
                        "     when calling  ADDEM  for element        9\n"},
      {18, 9, 0, hdr + "\n     Illegal node number (=       9 ) or inconsistent\n"
                       "     control information encountered during assembly\n"
                       "\n     Detected by subroutine ADDNV\n"},
      {19, 0, 0, hdr},
      {20, 0, 0, hdr},
      {21, 2, 40, hdr + "\n     Illegal status code encontered for  d o f  no.  2 of node      40\n" + prassx},
      {22, 2, 40, hdr + "\n     D o f  no.  2 of node      40 is coupled to too many master  d o f s\n" +
                      prassx},
      {23, 11, 0, hdr + "\n     Nonexisting  d o f (no.      11) is constrained\n" + prassx},
      {24, 2, 40, hdr + "\n     D o f  no.  2 of node      40 is constrained,\n"
                        "     but not specified (in MSC)\n" + prassx},
      {25, 1, 0, hdr + "\n     Control matrix MPMCEQ appears to be in error\n" + prassx},
      {26, 2, 40, hdr + "\n     D o f  no.  2 of node      40 is coupled to a specified  d o f\n" + prassx},
      {27, 5, 0, hdr + "\n     Illegal or inconsistent number of  d o f s (=       5)\n" + prassx},
      {28, 40, 12, hdr + "\n     Active node      40 has been assigned to an internal\n"
                         "     number (=      12 ) which is too large\n" + prassx},
      {29, 0, 0, hdr + "\n     Control matrix MNNN (new node numbers) appears\n"
                       "     to be incorrect/corrupt\n" + prassx},
      {30, 0, 0, hdr + prassx},
      {31, 0, 0, hdr},
  };
  for (const Case& c : cases) {
    // A new runtime per case keeps the capture down to one message, so the whole text can be
    // compared.
    testing::ScopedRuntime rt;
    // Starting from -2 distinguishes counting down, which gives -3, from setting the status to -1.
    int32_t ierr = -2;
    ASSEMBLY_ERROR(c.code, c.v1, c.v2, 6, ierr);
    EXPECT_EQ(ierr, -3);
    EXPECT_EQ(rt->captured(), c.expected) << "code " << c.code;
    ASSEMBLY_ERROR(c.code, c.v1, c.v2, 0, ierr);  // no print unit: only the count
    EXPECT_EQ(ierr, -4);
    EXPECT_EQ(rt->captured(), c.expected) << "code " << c.code;
  }
}

TEST(Skyline, AssemblyRejectsBadArguments) {
  testing::ScopedRuntime rt;
  System s = solver_test::chain(4, 2, 2);
  Skyline k(s);
  k.assemble(s, 1, 1, false);
  const std::vector<double> a0 = k.a;
  // Four DOFs per element need 16 matrix terms and 4 vector terms. All are nonzero, so a term
  // added by mistake would change the matrix.
  std::vector<double> em(16, 1.0), ev(4, 1.0);
  int32_t ierr = 0;
  // The two element numbers just outside the valid range 1 to NEL.
  for (int32_t iel : {0, s.nel() + 1}) {
    ADDEM(em.data(), s.ttcc.data(), k.mpar.data(), s.madof.data(), k.meqn.data(), s.mpmnpc.data(),
          s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), k.msky.data(), iel, 4, 6, 0, k.a.data(),
          k.b.data(), k.meqlst.data(), ierr);
    EXPECT_EQ(ierr, -1);
    ADDEV(ev.data(), s.ttcc.data(), k.mpar.data(), s.madof.data(), k.meqn.data(), s.mpmnpc.data(),
          s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), iel, 4, 6, k.b.data(), k.meqlst.data(), ierr);
    EXPECT_EQ(ierr, -1);
  }
  // A wrong NEDOF and an NSV that is not 0, 1 or MPAR(9) leave the matrix alone.
  ADDEM(em.data(), s.ttcc.data(), k.mpar.data(), s.madof.data(), k.meqn.data(), s.mpmnpc.data(),
        s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), k.msky.data(), 1, 3, 6, 0, k.a.data(),
        k.b.data(), k.meqlst.data(), ierr);
  // The element has 4 DOFs, but 3 were passed.
  EXPECT_EQ(ierr, -1);
  ADDEM(em.data(), s.ttcc.data(), k.mpar.data(), s.madof.data(), k.meqn.data(), s.mpmnpc.data(),
        s.mmnpc.data(), s.mpmceq.data(), s.mmceq.data(), k.msky.data(), 1, 4, 6, 3, k.a.data(),
        k.b.data(), k.meqlst.data(), ierr);
  EXPECT_EQ(ierr, -1);
  // None of the four refused ADDEM calls may have added a term, so the arguments must be checked
  // before the matrix is touched.
  EXPECT_EQ(k.a, a0);
  const std::string out = rt->captured();
  EXPECT_NE(out.find("     during assembly of element no.       0\n\n     Detected by subroutine ADDEM\n"),
            std::string::npos) << out;
  EXPECT_NE(out.find("Detected by subroutine ADDEV\n"), std::string::npos);
  EXPECT_NE(out.find("     Incorrect value of argument NSV (=       3)\n"
                     "     when calling  ADDEM  for element        1\n"),
            std::string::npos);
}


// A full profile is factorised by its own walk (six equations by one whose size is fixed): the
// same dense systems (random, symmetric, with a dominant diagonal; then one whose pivot vanishes
// and two that fail the stability test) solved once in full profile and once behind a decoupled
// first equation, whose columns start below row 1 and take the general walk, give the same bits
// and the same statuses, and so does a second right-hand side substituted with each factor.
TEST(Skyline, FullProfileAgreesBitForBitWithTheGeneralWalk) {
  // The fixed seed gives the same matrices in every run.
  std::mt19937 g(5);
  std::uniform_real_distribution<double> u(-1, 1);
  // The arrays are taken by value because SKYSOL works in place. The caller keeps its originals
  // and receives the factor and the solution as a pair.
  const auto solve = [](std::vector<double> a, std::vector<double> b, std::vector<int32_t> msky,
                        int32_t neq, double eps, int32_t& ifail, int32_t& ierr) {
    SKYSOL(a.data(), b.data(), msky.data(), eps, neq, neq, 1, 0, 3, ifail, ierr);
    return std::make_pair(a, b);
  };
  for (int32_t trial = 0; trial < 14; ++trial) {
    // Trials 0 to 7 cover the sizes 1 to 8 and trials 8 to 13 the sizes 1 to 6. Six equations
    // therefore occur twice: trial 5 succeeds, and trial 13 fails the stability test, so the
    // fixed-size walk is tested on both outcomes.
    const int32_t n = 1 + trial % 8;
    std::vector<double> dense(size_t(n) * n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i <= j; ++i)
        dense[i + n * j] = dense[j + n * i] = i == j ? 4.0 + u(g) : u(g);
    double eps = 1e-12;
    if (trial == 10) dense[0] = 0.0;  // pivot 1 is 0
    // The first pivot equals its diagonal and passes; a later one, reduced by the elimination,
    // does not. Both trials have more than one equation, 4 and 6.
    if (trial == 11 || trial == 13) eps = 1.0;  // every pivot below its diagonal fails the test
    // Full profile: column j holds rows 1 .. j. Behind the decoupled equation 1: rows 2 .. j + 1.
    std::vector<double> a, a1 = {2.0}, b, b1 = {3.0};
    std::vector<int32_t> msky, msky1 = {1};
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t i = 0; i <= j; ++i) {
        a.push_back(dense[i + n * j]);
        a1.push_back(dense[i + n * j]);
      }
      // Taken right after the diagonal was appended, so the size is its 1-based position. For two
      // equations this gives 1, 3 for the full profile and 1, 2, 4 behind the extra equation.
      msky.push_back(static_cast<int32_t>(a.size()));
      msky1.push_back(static_cast<int32_t>(a1.size()));
      b.push_back(u(g));
      b1.push_back(b.back());
    }
    int32_t ifail = 0, ierr = 0, ifail1 = 0, ierr1 = 0;
    const auto [fa, fb] = solve(a, b, msky, n, eps, ifail, ierr);
    const auto [ga, gb] = solve(a1, b1, msky1, n + 1, eps, ifail1, ierr1);
    EXPECT_EQ(ierr, ierr1) << trial;
    // The extra equation moves every number up by one, but 0 means no failure and must stay 0. In
    // trial 10 the failing equation is 1 in one system and 2 in the other.
    EXPECT_EQ(ifail + (ifail ? 1 : 0), ifail1) << trial;
    EXPECT_EQ(ierr, trial == 10 ? -3 : trial == 11 || trial == 13 ? -4 : 0) << trial;
    // After a failure the factor is incomplete, so only the statuses are compared.
    if (ierr != 0) continue;
    // The first term belongs to the extra equation and is left out. The comparison is exact, so
    // both walks must do the arithmetic in an order that rounds alike.
    EXPECT_EQ(std::vector<double>(ga.begin() + 1, ga.end()), fa) << trial;
    EXPECT_EQ(std::vector<double>(gb.begin() + 1, gb.end()), fb) << trial;
    // One draw feeds both vectors, so the two right-hand sides are identical apart from the extra
    // first entry.
    for (int32_t i = 0; i < n; ++i) b[i] = b1[i + 1] = u(g);
    b[n / 2] = b1[n / 2 + 1] = 0.0;  // a zero that back substitution passes over
    // The factors are copied because the bindings above are const and SKYSOL takes its matrix
    // through a pointer it may write to, even when IFLAG 4 only substitutes.
    std::vector<double> ffactor = fa, gfactor = ga;
    SKYSOL(ffactor.data(), b.data(), msky.data(), eps, n, n, 1, 0, 4, ifail, ierr);
    SKYSOL(gfactor.data(), b1.data(), msky1.data(), eps, n + 1, n + 1, 1, 0, 4, ifail1, ierr1);
    EXPECT_EQ(std::vector<double>(b1.begin() + 1, b1.end()), b) << trial;
  }
}
}  // namespace
}  // namespace vork
