// Equation-solver drivers: one solver code selects the skyline solver (in the given order or
// after node renumbering) or the sparse multifrontal solver for preparation, element assembly
// and solution; the determinant routines report the conditioning of the factor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fio/put.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;

// The largest element the skyline drivers accept (their element equation list), and the
// element-size limit of MPRASS for every solver.
constexpr int32_t kMaxElementDofs = 1000;  // MXNEDO

// A driver message: an empty line, then the text indented 2 blanks.
void message(int32_t lpu, std::string_view text) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  Rec r;
  r.A("  ").A(text);
  fio::put(lpu, r);
}

void message_value(int32_t lpu, std::string_view text, int32_t v) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  Rec r;
  r.A("  ").A(text).I(v, 10);
  fio::put(lpu, r);
}

// The space message; the required space is shown for the element-size test only.
void space_message(int32_t lpu, int32_t solver, int64_t required, bool show_required,
                   int64_t available) {
  if (lpu <= 0) return;
  fio::blank(lpu);
  fio::put(lpu, "  *** Scratch space exceeded  ****");
  Rec r;
  r.A("      Solver                    : ").I(solver, 10);
  fio::put(lpu, r);
  if (show_required) {
    r.clear().A("      Required scratch space    : ").I(required, 10);
    fio::put(lpu, r);
  }
  r.clear().A("      Available space           : ").I(available, 10);
  fio::put(lpu, r);
}

// After a called routine: its failure (status ie not 0) writes "*** ERROR IN <driver> ***" and
// lowers IERR by one; true then.
bool driver_failed(std::string_view driver_line, int32_t ie, int32_t lpu, int32_t& ierr) {
  if (ie == 0) return false;
  message(lpu, driver_line);
  --ierr;
  return true;
}

constexpr std::string_view kMprassFailed = "*** ERROR IN MPRASS ***";
constexpr std::string_view kMaddemFailed = "*** ERROR IN MADDEM ***";
constexpr std::string_view kMsolveFailed = "*** ERROR IN MSOLVE ***";

// The sparse preparation: the phases in their fixed order, each after its space test, laying
// the SPR arrays into the control area W of LW0 words.
class SparsePreparation {
 public:
  SparsePreparation(int32_t* w, int64_t lw0, int32_t lpu, int32_t& ierr)
      : area_(w), lw0_(lw0), lpu_(lpu), ierr_(ierr) {}

  // LW0 - from >= need, else the space message and IERR lowered.
  bool fits(int64_t from, int64_t need) {
    if (lw0_ - from >= need) return true;
    space_message(lpu_, kSparseSolver, 0, false, lw0_);
    --ierr_;
    return false;
  }
  bool failed(int32_t ie) { return driver_failed(kMprassFailed, ie, lpu_, ierr_); }
  int32_t& word(SparseAreaWord k) { return area_[k]; }
  int32_t* at(SparseAreaWord k) { return area_.array(k); }

 private:
  SparseArea<int32_t> area_;
  int64_t lw0_;
  int32_t lpu_;
  int32_t& ierr_;
};

void mprass_sparse(int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
                   const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
                   const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
                   int32_t lpu, int32_t& ierr) {
  SparsePreparation prep(w, lw, lpu, ierr);
  SystemParams p(mpar);
  if (!prep.fits(0, kEquationMapsAt)) return;
  prep.word(kMsparStart) = kMsparAt;
  prep.word(kEquationMapsStart) = kEquationMapsAt;
  int32_t* mspar = prep.at(kMsparStart);
  const SparseParams sp(mspar);
  int32_t ie = 0;

  // Input preparation: 2 MPAR(3) + MPAR(1) words of scratch (nodes may carry no DOFs).
  const int64_t need_prepare = std::max<int64_t>(3LL * p.dofs(), 2LL * p.dofs() + p.nodes());
  if (!prep.fits(kEquationMapsAt, need_prepare)) return;
  SPSPRP(madof, minex, mpmnpc, mmnpc, mpmceq, mmceq, msc, lpu, mpar, mspar, meqn,
         prep.at(kEquationMapsStart), ie);
  if (prep.failed(ie)) return;

  // Symbolic assembly.
  prep.word(kMsicaStart) = kEquationMapsAt + 2 * sp.equations();
  prep.word(kMtreesStart) = prep.word(kMsicaStart) + sp[kMsicaNeed];
  if (!prep.fits(prep.word(kMtreesStart), 3LL * p.dofs())) return;
  SPRSAS(mpar, mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, mspar, prep.at(kMsicaStart),
         prep.at(kMtreesStart), lpu, ie);
  if (prep.failed(ie)) return;

  // Renumbering.
  prep.word(kMtreesStart) = prep.word(kMsicaStart) + sp[kMsicaLength];
  if (!prep.fits(prep.word(kMtreesStart),
                 std::max(sp[kRenumberingWork], sp[kTransformationWork])))
    return;
  SPRRNM(mspar, prep.at(kMsicaStart), prep.at(kMtreesStart), lpu, ie);
  if (prep.failed(ie)) return;

  // Transformation.
  prep.word(kMsifaStart) = prep.word(kMtreesStart) + sp[kMtreesGrant];
  if (!prep.fits(prep.word(kMsifaStart), sp[kTransformationWork])) return;
  double rstat[4];
  SPRTRS(mspar, prep.at(kMsicaStart), prep.at(kMtreesStart), meqn, p.dofs(),
         prep.at(kMsifaStart), rstat, lpu, ie);
  if (prep.failed(ie)) return;

  // Symbolic factorisation.
  prep.word(kMsifaStart) = prep.word(kMtreesStart) + sp[kMtreesLength];
  prep.word(kIworkStart) = prep.word(kMsifaStart) + sp[kMsifaLength];
  if (!prep.fits(prep.word(kIworkStart), 2LL * sp.equations() + 3LL * sp.spr_nodes() + 1)) return;
  SPRSMB(mspar, prep.at(kMsicaStart), prep.at(kMtreesStart), prep.at(kMsifaStart), meqn,
         prep.at(kIworkStart), lpu, ie);
  if (prep.failed(ie)) return;

  // Index maps, the integer work of the numeric phase and the diagonal positions.
  prep.word(kIworkStart) = prep.word(kMsifaStart) + sp[kMsifaLength];
  SPR_INDEX_MAPS(prep.at(kMsicaStart), prep.at(kMtreesStart), meqn, mpar, mspar,
                 prep.at(kEquationMapsStart));
  const int64_t work = std::max<int64_t>(
      {static_cast<int64_t>(sp[kLargestFront]) + 1, sp[kAssemblyWork], sp[kLargestWidth]});
  if (!prep.fits(prep.word(kIworkStart), work + sp.equations())) return;
  prep.word(kDiagonalsStart) = static_cast<int32_t>(prep.word(kIworkStart) + work);
  prep.word(kAreaEnd) = prep.word(kDiagonalsStart) + sp.equations();
  prep.word(kRealLength) = prep.word(kAreaSpare10) = 0;
  p.equations() = sp.equations();
  // The real arrays: SM holds MSPAR(8) pivots and MSPAR(16) factor values; the factorisation
  // stack needs MSPAR(17) reals and the substitution one front (MSPAR(14)). One length serves
  // both, so that callers sizing either array from MPAR(12) are safe.
  const int64_t nreal =
      std::max<int64_t>({static_cast<int64_t>(sp[kFactorEntries]) + sp.equations(),
                         sp[kStackPeak], sp[kLargestFront], 1});
  p[kMatrixLength] = static_cast<int32_t>(std::min<int64_t>(nreal, INT32_MAX));
  prep.word(kRealLength) = p[kMatrixLength];

  // Diagonal positions.
  SPRDG1(mspar, prep.at(kMtreesStart), prep.at(kMsifaStart), prep.at(kDiagonalsStart), lpu, ie);
  if (prep.failed(ie)) return;
  lw = prep.word(kAreaEnd);
}

// The skyline preparation after node renumbering. The layout of W while it works: MNNN from
// W(6), then the element equation list, the renumbering scratch (NNODE + 56 NEL + 100 words)
// and the new MSKY, which finally moves down to W(1).
void mprass_renumbered(int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
                       const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
                       const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
                       int32_t lpu, int32_t& ierr) {
  constexpr int32_t kMnnnAt = 6;
  const SystemParams p(mpar);
  const int32_t nnode = p.nodes(), nel = p.elements();
  const int64_t lw0 = lw;
  const int64_t w2 = nnode + kMnnnAt;
  const int64_t w3 = w2 + std::max(nnode, kMaxElementDofs);
  const int64_t lrenum = static_cast<int64_t>(nnode) + 56LL * nel + 100;
  const int64_t w4 = w3 + lrenum;
  if (lw0 < static_cast<int64_t>(p.dofs()) + w4 || w4 > INT32_MAX || lw0 < kMnnnAt) {
    space_message(lpu, kRenumberedSkylineSolver, 0, false, lw0);
    --ierr;
    return;
  }
  // Words W(1..4): where MNNN, the element equation list, the scratch and the new MSKY begin.
  enum : int32_t { kMnnnWord = 1, kEquationListWord, kScratchWord, kNewMskyWord };
  w[kMnnnWord - 1] = kMnnnAt;
  w[kEquationListWord - 1] = static_cast<int32_t>(w2);
  w[kScratchWord - 1] = static_cast<int32_t>(w3);
  w[kNewMskyWord - 1] = static_cast<int32_t>(w4);
  int32_t* mnnn = w + kMnnnAt - 1;
  for (int32_t k = 1; k <= nnode; ++k) mnnn[k - 1] = k;
  int32_t istart = 0, ipct = 0, ie = 0;
  constexpr int32_t kLocalPrint = 1, kAllNodes = 2;
  SWSNUM(mpmnpc, mmnpc, minex, msc, madof, w + w3 - 1, mnnn, nnode, nel,
         static_cast<int32_t>(lrenum), kLocalPrint, lpu, kAllNodes, istart, ipct, ie);
  if (driver_failed(kMprassFailed, ie, lpu, ierr)) return;
  {
    std::string t;
    fio::put_list_text(t, "**** Node Renumbering: SWSNUM routine ....");
    fio::put(6, t);
    t.clear();
    fio::put_list_text(t, "   > New PROFILE Length is");
    fio::put_list_int(t, ipct);
    fio::put_list_text(t, "% of the Old");
    fio::put(6, t);
    fio::blank(6);
    if (lpu > 0) {
      fio::blank(lpu);
      fio::put(lpu, t);
    }
  }
  PRASSX(madof, minex, mpmnpc, mmnpc, msc, mpmceq, mmceq, mnnn, lpu, mpar, w + w2 - 1, meqn,
         w + w4 - 1, ie);
  if (driver_failed(kMprassFailed, ie, lpu, ierr)) return;
  std::memmove(w, w + w4 - 1, static_cast<size_t>(p.equations()) * sizeof(int32_t));
  lw = p.equations();
}

// The node and element pointers must start at 1 and never decrease, and every entry of the
// element node list must name a node: every solver reads the DOFs of the listed nodes, so a
// corrupt description is refused before any of them runs. Returns false after the messages.
bool description_consistent(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                            const int32_t* mpar, int32_t lpu) {
  const SystemParams p(mpar);
  const int32_t nnode = p.nodes(), nel = p.elements();
  bool ok = nnode >= 0 && nel >= 0 && madof[0] == 1 && mpmnpc[0] == 1;
  for (int32_t n = 1; ok && n <= nnode; ++n) ok = madof[n] >= madof[n - 1];
  for (int32_t e = 1; ok && e <= nel; ++e) ok = mpmnpc[e] >= mpmnpc[e - 1];
  if (!ok) {
    message(lpu, kMprassFailed);
    message(lpu, "*** INCONSISTENT NODE OR ELEMENT POINTERS ***");
    return false;
  }
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t q = mpmnpc[e - 1]; q < mpmnpc[e]; ++q) {
      const int32_t node = mmnpc[q - 1];
      if (node < 1 || node > nnode) {
        message(lpu, kMprassFailed);
        message_value(lpu, "*** ILLEGAL NODE    : ", node);
        message_value(lpu, "*** IN ELEMENT      : ", e);
        return false;
      }
    }
  return true;
}

void illegal_solver(std::string_view driver_line, int32_t isolvr, int32_t lpu, int32_t& ierr) {
  message(lpu, driver_line);
  message_value(lpu, "*** ILLEGAL SOLVER  : ", isolvr);
  --ierr;
}

}  // namespace

void MPRASS(int32_t isolvr, int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
            const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
            const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
            int32_t lpu, int32_t& ierr) {
  if (!description_consistent(madof, mpmnpc, mmnpc, mpar, lpu)) {
    --ierr;
    return;
  }
  ELEMENT_MAX_DOFS(madof, mpmnpc, mmnpc, mpar);
  const SystemParams p(mpar);
  if (p[kLargestElementDofs] > kMaxElementDofs) {
    message(lpu, kMprassFailed);
    space_message(lpu, isolvr, p[kLargestElementDofs], true, kMaxElementDofs);
    --ierr;
    return;
  }
  if (isolvr == kSkylineSolver) {
    if (lw < p.dofs()) {
      space_message(lpu, isolvr, 0, false, lw);
      --ierr;
      return;
    }
    int32_t meqlst[kMaxElementDofs];
    int32_t ie = 0;
    PRASS(madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, lpu, mpar, meqlst, meqn, w, ie);
    if (driver_failed(kMprassFailed, ie, lpu, ierr)) return;
    lw = p.equations();
  } else if (isolvr == kRenumberedSkylineSolver) {
    mprass_renumbered(w, lw, minex, madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, mpar, meqn, lpu,
                      ierr);
  } else if (isolvr == kSparseSolver) {
    mprass_sparse(w, lw, minex, madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, mpar, meqn, lpu, ierr);
  } else {
    illegal_solver(kMprassFailed, isolvr, lpu, ierr);
  }
}

void MADDEM(int32_t isolvr, const double* em, const double* ttcc, const int32_t* mpar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, int32_t* w, int32_t iel, int32_t nedof,
            int32_t lpu, int32_t nsv, double* sm, double* rhs, int32_t& ierr) {
  if (isolvr == kNoSolver) return;
  int32_t ie = 0;
  if (isolvr == kSkylineSolver) {
    if (nedof > kMaxElementDofs) {
      if (lpu > 0) {
        message(lpu, kMaddemFailed);
        fio::blank(lpu);
        Rec r;
        r.A("  *** ILLEGAL NEDOF =").I(nedof, 10).A(" > ").I(kMaxElementDofs, 10).A(" = MXNEDO ***");
        fio::put(lpu, r);
      }
      --ierr;
      return;
    }
    int32_t meqlst[kMaxElementDofs];
    ADDEM(em, ttcc, mpar, madof, meqn, mpmnpc, mmnpc, mpmceq, mmceq, w, iel, nedof, lpu, nsv, sm,
          rhs, meqlst, ie);
  } else if (isolvr == kSparseSolver) {
    const SparseArea<int32_t> a(w);
    SPRADM(em, ttcc, mpar, a.mspar(), madof, meqn, mpmnpc, mmnpc, mpmceq, mmceq, a.msica(),
           a.mtrees(), a.msifa(), a.eqmap(), sm, rhs, a.iwork(), iel, nedof, lpu, nsv, ie);
  } else {
    illegal_solver(kMaddemFailed, isolvr, lpu, ierr);
    return;
  }
  driver_failed(kMaddemFailed, ie, lpu, ierr);
}

void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, const double* tol, int32_t neq, int32_t neq1, int32_t nrhs,
            int32_t& ifact, double& ratio, double& logdet, int32_t lpu, int32_t& ierr,
            bool log_determinant) {
  const int32_t lrwork = (isolvr == kSparseSolver && w) ? SparseArea<int32_t>(w)[kRealLength] : 0;
  MSOLVE(isolvr, iflag, w, ifail, sm, b, rwork, lrwork, tol, neq, neq1, nrhs, ifact, ratio, logdet,
         lpu, ierr, log_determinant);
}

namespace {
void determinant(double& ratio, double& logdet, const double* a, const int32_t* msky, int32_t neq,
                 int32_t lpu, int32_t& ierr, std::string_view name, bool logarithm = true);
}  // namespace

void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, int32_t lrwork, const double* tol, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t& ifact, double& ratio, double& logdet, int32_t lpu,
            int32_t& ierr, bool log_determinant) {
  if (iflag < kFactorise || iflag > kBackOnly) {
    message(lpu, kMsolveFailed);
    message_value(lpu, "*** ILLEGAL IFLAG   : ", iflag);
    --ierr;
    return;
  }
  // The driver's own tolerance words: the solvers write behind TOL(1) into them.
  double dtol[3] = {tol[0], 0.0, 0.0};
  if (isolvr == kNoSolver) return;
  int32_t ie = 0;
  if (isolvr == kSkylineSolver) {
    SKYSOL(sm, b, w, dtol[0], neq, neq1, nrhs, lpu, iflag, ifact, ie);
    // The determinant is the factor's: a call that only substitutes leaves it as it stands.
    if (ie == 0 && factorises(iflag))
      determinant(ratio, logdet, sm, w, neq, lpu, ie, "SKYDET", log_determinant);
    const int32_t st = ie;
    if (driver_failed(kMsolveFailed, ie, lpu, ierr)) {
      ifail = 0;
      // A zero pivot, a failed stability test or a corrupt MSKY names its equation.
      if (st == -2 || st == -3 || st == -4) {
        ifail = std::abs(ifact);
        ierr = st;
      }
    }
    return;
  }
  if (isolvr == kSparseSolver) {
    const SparseArea<int32_t> a(w);
    SparseParams sp(a.mspar());
    if (factorises(iflag)) {
      SPRFC1(a.mspar(), a.mtrees(), a.msifa(), sm, dtol, a.iwork(), rwork, lrwork, lpu, ie);
      if (ie == 0) ifact = sp[kNegativePivots];
    }
    if (ie == 0 && substitutes_forward(iflag))
      SPRFS1(a.mspar(), a.mtrees(), a.msifa(), sm, b, neq, nrhs, a.iwork(), rwork, lrwork, lpu, ie);
    if (ie == 0 && substitutes_back(iflag))
      SPRBS1(a.mspar(), a.mtrees(), a.msifa(), sm, b, neq, nrhs, a.iwork(), rwork, lrwork, lpu, ie);
    if (ie == 0 && factorises(iflag))
      determinant(ratio, logdet, sm, nullptr, neq, lpu, ie, "SPRDET", log_determinant);
    const int32_t st = ie;
    if (driver_failed(kMsolveFailed, ie, lpu, ierr)) {
      ifail = 0;
      // A stopped factorisation names its equation.
      if (st == -3) {
        ifail = sp[kFailedEquation];
        ierr = -3;
      }
    }
    return;
  }
  illegal_solver(kMsolveFailed, isolvr, lpu, ierr);
}

namespace {

// The pivots' ratio and, with `logarithm`, their log-determinant; the pivot test either way.
void determinant(double& ratio, double& logdet, const double* a, const int32_t* msky, int32_t neq,
                 int32_t lpu, int32_t& ierr, std::string_view name, bool logarithm) {
  double sum = 0.0, dmax = 0.0, dmin = 0.0;
  for (int32_t i = 1; i <= neq; ++i) {
    const double d = std::fabs(msky ? a[msky[i - 1] - 1] : a[i - 1]);
    if (logarithm) sum += std::log10(d);
    if (i == 1) {
      dmax = dmin = d;
    } else {
      dmax = std::max(dmax, d);
      dmin = std::min(dmin, d);
    }
  }
  if (logarithm) logdet = sum;
  if (dmax < kSmallestLargestPivot) {
    ierr = -1;
    if (lpu > 0) {
      fio::blank(lpu, 2);
      Rec r;
      r.A("***ERROR IN SUBROUTINE ").A(name).A("DIAGONAL TERMS IN STIFFNESS MATRIX IS UNREASONABLE LOW")
          .E(dmax, 12, 5);
      fio::put(lpu, r);
    }
    return;
  }
  ratio = dmin / dmax;
}

}  // namespace

void SKYDET(double& ratio, double& logdet, const double* a, const int32_t* msky, int32_t neq,
            int32_t lpu, int32_t& ierr) {
  determinant(ratio, logdet, a, msky, neq, lpu, ierr, "SKYDET");
}

void SPRDET(double& ratio, double& logdet, const double* d, int32_t neq, int32_t lpu,
            int32_t& ierr) {
  determinant(ratio, logdet, d, nullptr, neq, lpu, ierr, "SPRDET");
}

void MATRIX_PRODUCT(const double* a, const double* b, double* c, int32_t m, int32_t l, int32_t n,
                    int32_t mode) {
  if (m < 1 || l < 1 || n < 1) return;
  for (int32_t j = 0; j < n; ++j) {
    const double* bj = b + static_cast<int64_t>(j) * l;
    for (int32_t i = 0; i < m; ++i) {
      // Row i of A with column j of B, summed in element order as STRIDED_DOT sums them; here,
      // so that the small products of the force sums make no call per element.
      double s = 0.0;
      for (int32_t k = 0; k < l; ++k) s += a[i + static_cast<int64_t>(k) * m] * bj[k];
      double& cij = c[static_cast<int64_t>(j) * m + i];
      if (mode == 0) cij = s;
      else if (mode > 0) cij += s;
      else cij -= s;
    }
  }
}

}  // namespace vork
