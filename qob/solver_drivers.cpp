// Equation-solver drivers: one solver code selects the skyline solver (in the given order or
// after node renumbering) or the sparse multifrontal solver for preparation, element assembly
// and solution; the determinant routines report the conditioning of the factor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

constexpr int32_t kMaxElementDofs = 1000;  // MXNEDO

void message(int32_t lpu, std::string_view text) {
  if (lpu <= 0) return;
  sp::empty(lpu);
  Rec r;
  r.A("  ").A(text);
  sp::rec(lpu, r);
}

void message_value(int32_t lpu, std::string_view text, int32_t v) {
  if (lpu <= 0) return;
  sp::empty(lpu);
  Rec r;
  r.A("  ").A(text).I(v, 10);
  sp::rec(lpu, r);
}

void space_message(int32_t lpu, int32_t solver, int64_t required, bool show_required,
                   int64_t available) {
  if (lpu <= 0) return;
  sp::empty(lpu);
  sp::line(lpu, "  *** Scratch space exceeded  ****");
  Rec r;
  r.A("      Solver                    : ").I(solver, 10);
  sp::rec(lpu, r);
  if (show_required) {
    r.clear().A("      Required scratch space    : ").I(required, 10);
    sp::rec(lpu, r);
  }
  r.clear().A("      Available space           : ").I(available, 10);
  sp::rec(lpu, r);
}

// The sparse solver's control area (1-based words W(1..10)).
struct SparseArea {
  int32_t* w;
  int32_t* mspar() const { return w + w[0] - 1; }
  int32_t* eqmap() const { return w + w[1] - 1; }
  int32_t* msica() const { return w + w[2] - 1; }
  int32_t* mtrees() const { return w + w[3] - 1; }
  int32_t* msifa() const { return w + w[4] - 1; }
  int32_t* iwork() const { return w + w[5] - 1; }
};

void mprass_sparse(int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
                   const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
                   const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
                   int32_t lpu, int32_t& ierr) {
  const int64_t lw0 = lw;
  auto space = [&]() {
    space_message(lpu, 2, 0, false, lw0);
    --ierr;
  };
  auto failed = [&]() {
    message(lpu, "*** ERROR IN MPRASS ***");
    --ierr;
  };
  if (lw0 < 61) {
    space();
    return;
  }
  w[0] = 11;
  w[1] = 61;
  int32_t* mspar = w + 10;
  int32_t ie = 0;
  // The first phase needs 2 MPAR(3) + MPAR(1) words of scratch (nodes may carry no DOFs).
  const int64_t need_a = std::max<int64_t>(3LL * mpar[2], 2LL * mpar[2] + mpar[0]);
  if (lw0 - 61 < need_a) {
    space();
    return;
  }
  SPSPRP(madof, minex, mpmnpc, mmnpc, mpmceq, mmceq, msc, lpu, mpar, mspar, meqn, w + 60, ie);
  if (ie != 0) {
    failed();
    return;
  }
  w[2] = 61 + 2 * mspar[7];
  w[3] = w[2] + mspar[34];
  if (lw0 - w[3] < 3LL * mpar[2]) {
    space();
    return;
  }
  SPRSAS(mpar, mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, mspar, w + w[2] - 1, w + w[3] - 1,
         lpu, ie);
  if (ie != 0) {
    failed();
    return;
  }
  w[3] = w[2] + mspar[1];
  if (lw0 - w[3] < std::max(mspar[36], mspar[37])) {
    space();
    return;
  }
  SPRRNM(mspar, w + w[2] - 1, w + w[3] - 1, lpu, ie);
  if (ie != 0) {
    failed();
    return;
  }
  w[4] = w[3] + mspar[35];
  if (lw0 - w[4] < mspar[37]) {
    space();
    return;
  }
  double rstat[4];
  SPRTRS(mspar, w + w[2] - 1, w + w[3] - 1, meqn, mpar[2], w + w[4] - 1, rstat, lpu, ie);
  if (ie != 0) {
    failed();
    return;
  }
  w[4] = w[3] + mspar[3];
  w[5] = w[4] + mspar[2];
  if (lw0 - w[5] < 2LL * mspar[7] + 3LL * mspar[5] + 1) {
    space();
    return;
  }
  SPRSMB(mspar, w + w[2] - 1, w + w[3] - 1, w + w[4] - 1, meqn, w + w[5] - 1, lpu, ie);
  if (ie != 0) {
    failed();
    return;
  }
  w[5] = w[4] + mspar[2];
  SPR_INDEX_MAPS(w + w[2] - 1, w + w[3] - 1, meqn, mpar, mspar, w + w[1] - 1);
  const int64_t s = std::max<int64_t>({static_cast<int64_t>(mspar[13]) + 1, mspar[38], mspar[12]});
  if (lw0 - w[5] < s + mspar[7]) {
    space();
    return;
  }
  w[6] = static_cast<int32_t>(w[5] + s);
  w[7] = w[6] + mspar[7];
  w[8] = w[9] = 0;
  mpar[10] = mspar[7];
  // The real arrays: SM holds MSPAR(8) pivots and MSPAR(16) factor values; the factorisation
  // stack needs MSPAR(17) reals and the substitution one front (MSPAR(14)). One length serves
  // both, so that callers sizing either array from MPAR(12) are safe.
  const int64_t nreal = std::max<int64_t>({static_cast<int64_t>(mspar[15]) + mspar[7], mspar[16],
                                           mspar[13], 1});
  mpar[11] = static_cast<int32_t>(std::min<int64_t>(nreal, INT32_MAX));
  w[8] = mpar[11];
  SPRDG1(mspar, w + w[3] - 1, w + w[4] - 1, w + w[6] - 1, lpu, ie);
  if (ie != 0) {
    failed();
    return;
  }
  lw = w[7];
}

void mprass_renumbered(int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
                       const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
                       const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
                       int32_t lpu, int32_t& ierr) {
  const int32_t nnode = mpar[0], nel = mpar[1];
  const int64_t lw0 = lw;
  const int64_t w2 = nnode + 6;
  const int64_t w3 = w2 + std::max(nnode, kMaxElementDofs);
  const int64_t lrenum = static_cast<int64_t>(nnode) + 56LL * nel + 100;
  const int64_t w4 = w3 + lrenum;
  if (lw0 < static_cast<int64_t>(mpar[2]) + w4 || w4 > INT32_MAX || lw0 < 6) {
    space_message(lpu, -1, 0, false, lw0);
    --ierr;
    return;
  }
  w[0] = 6;
  w[1] = static_cast<int32_t>(w2);
  w[2] = static_cast<int32_t>(w3);
  w[3] = static_cast<int32_t>(w4);
  int32_t* mnnn = w + 5;
  for (int32_t k = 1; k <= nnode; ++k) mnnn[k - 1] = k;
  int32_t istart = 0, ipct = 0, ie = 0;
  SWSNUM(mpmnpc, mmnpc, minex, msc, madof, w + w3 - 1, mnnn, nnode, nel,
         static_cast<int32_t>(lrenum), 1, lpu, 2, istart, ipct, ie);
  if (ie != 0) {
    message(lpu, "*** ERROR IN MPRASS ***");
    --ierr;
    return;
  }
  {
    std::string t;
    fio::put_list_text(t, "**** Node Renumbering: SWSNUM routine ....");
    fio::write_record(6, t);
    t.clear();
    fio::put_list_text(t, "   > New PROFILE Length is");
    fio::put_list_int(t, ipct);
    fio::put_list_text(t, "% of the Old");
    fio::write_record(6, t);
    fio::write_record(6, "");
    if (lpu > 0) {
      fio::write_record(lpu, "");
      fio::write_record(lpu, t);
    }
  }
  PRASSX(madof, minex, mpmnpc, mmnpc, msc, mpmceq, mmceq, mnnn, lpu, mpar, w + w2 - 1, meqn,
         w + w4 - 1, ie);
  if (ie != 0) {
    message(lpu, "*** ERROR IN MPRASS ***");
    --ierr;
    return;
  }
  std::memmove(w, w + w4 - 1, static_cast<size_t>(mpar[10]) * sizeof(int32_t));
  lw = mpar[10];
}

// The node and element pointers must start at 1 and never decrease, and every entry of the
// element node list must name a node: every solver reads the DOFs of the listed nodes, so a
// corrupt description is refused before any of them runs. Returns false after the messages.
bool description_consistent(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                            const int32_t* mpar, int32_t lpu) {
  const int32_t nnode = mpar[0], nel = mpar[1];
  bool ok = nnode >= 0 && nel >= 0 && madof[0] == 1 && mpmnpc[0] == 1;
  for (int32_t n = 1; ok && n <= nnode; ++n) ok = madof[n] >= madof[n - 1];
  for (int32_t e = 1; ok && e <= nel; ++e) ok = mpmnpc[e] >= mpmnpc[e - 1];
  if (!ok) {
    message(lpu, "*** ERROR IN MPRASS ***");
    message(lpu, "*** INCONSISTENT NODE OR ELEMENT POINTERS ***");
    return false;
  }
  for (int32_t e = 1; e <= nel; ++e)
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
      const int32_t node = mmnpc[p - 1];
      if (node < 1 || node > nnode) {
        message(lpu, "*** ERROR IN MPRASS ***");
        message_value(lpu, "*** ILLEGAL NODE    : ", node);
        message_value(lpu, "*** IN ELEMENT      : ", e);
        return false;
      }
    }
  return true;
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
  if (mpar[19] > kMaxElementDofs) {
    message(lpu, "*** ERROR IN MPRASS ***");
    space_message(lpu, isolvr, mpar[19], true, kMaxElementDofs);
    --ierr;
    return;
  }
  if (isolvr == 1) {
    if (lw < mpar[2]) {
      space_message(lpu, isolvr, 0, false, lw);
      --ierr;
      return;
    }
    int32_t meqlst[kMaxElementDofs];
    int32_t ie = 0;
    PRASS(madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, lpu, mpar, meqlst, meqn, w, ie);
    if (ie != 0) {
      message(lpu, "*** ERROR IN MPRASS ***");
      --ierr;
      return;
    }
    lw = mpar[10];
  } else if (isolvr == -1) {
    mprass_renumbered(w, lw, minex, madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, mpar, meqn, lpu,
                      ierr);
  } else if (isolvr == 2) {
    mprass_sparse(w, lw, minex, madof, mpmnpc, mmnpc, msc, mpmceq, mmceq, mpar, meqn, lpu, ierr);
  } else {
    message(lpu, "*** ERROR IN MPRASS ***");
    message_value(lpu, "*** ILLEGAL SOLVER  : ", isolvr);
    --ierr;
  }
}

void MADDEM(int32_t isolvr, const double* em, const double* ttcc, const int32_t* mpar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, int32_t* w, int32_t iel, int32_t nedof,
            int32_t lpu, int32_t nsv, double* sm, double* rhs, int32_t& ierr) {
  if (isolvr == 0) return;
  int32_t ie = 0;
  if (isolvr == 1) {
    if (nedof > kMaxElementDofs) {
      if (lpu > 0) {
        message(lpu, "*** ERROR IN MADDEM ***");
        sp::empty(lpu);
        Rec r;
        r.A("  *** ILLEGAL NEDOF =").I(nedof, 10).A(" > ").I(kMaxElementDofs, 10).A(" = MXNEDO ***");
        sp::rec(lpu, r);
      }
      --ierr;
      return;
    }
    int32_t meqlst[kMaxElementDofs];
    ADDEM(em, ttcc, mpar, madof, meqn, mpmnpc, mmnpc, mpmceq, mmceq, w, iel, nedof, lpu, nsv, sm,
          rhs, meqlst, ie);
  } else if (isolvr == 2) {
    const SparseArea a{w};
    SPRADM(em, ttcc, mpar, a.mspar(), madof, meqn, mpmnpc, mmnpc, mpmceq, mmceq, a.msica(),
           a.mtrees(), a.msifa(), a.eqmap(), sm, rhs, a.iwork(), iel, nedof, lpu, nsv, ie);
  } else {
    message(lpu, "*** ERROR IN MADDEM ***");
    message_value(lpu, "*** ILLEGAL SOLVER  : ", isolvr);
    --ierr;
    return;
  }
  if (ie != 0) {
    message(lpu, "*** ERROR IN MADDEM ***");
    --ierr;
  }
}

void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, const double* tol, int32_t neq, int32_t neq1, int32_t nrhs,
            int32_t& ifact, double& ratio, double& logdet, int32_t lpu, int32_t& ierr) {
  const int32_t lrwork = (isolvr == 2 && w) ? w[8] : 0;
  MSOLVE(isolvr, iflag, w, ifail, sm, b, rwork, lrwork, tol, neq, neq1, nrhs, ifact, ratio, logdet,
         lpu, ierr);
}

void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, int32_t lrwork, const double* tol, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t& ifact, double& ratio, double& logdet, int32_t lpu,
            int32_t& ierr) {
  if (iflag < 1 || iflag > 6) {
    message(lpu, "*** ERROR IN MSOLVE ***");
    message_value(lpu, "*** ILLEGAL IFLAG   : ", iflag);
    --ierr;
    return;
  }
  double dtol[3] = {tol[0], 0.0, 0.0};
  if (isolvr == 0) return;
  int32_t ie = 0;
  auto fail = [&]() {
    message(lpu, "*** ERROR IN MSOLVE ***");
    ifail = 0;
    --ierr;
  };
  if (isolvr == 1) {
    SKYSOL(sm, b, w, dtol[0], neq, neq1, nrhs, lpu, iflag, ifact, ie);
    if (ie == 0) SKYDET(ratio, logdet, sm, w, neq, lpu, ie);
    if (ie != 0) {
      const int32_t st = ie;
      fail();
      if (st == -2 || st == -3 || st == -4) {
        ifail = std::abs(ifact);
        ierr = st;
      }
    }
    return;
  }
  if (isolvr == 2) {
    const SparseArea a{w};
    int32_t* mspar = a.mspar();
    if (iflag <= 3) {
      SPRFC1(mspar, a.mtrees(), a.msifa(), sm, dtol, a.iwork(), rwork, lrwork, lpu, ie);
      if (ie == 0) ifact = mspar[25];
    }
    if (ie == 0 && iflag >= 2 && iflag <= 5)
      SPRFS1(mspar, a.mtrees(), a.msifa(), sm, b, neq, nrhs, a.iwork(), rwork, lrwork, lpu, ie);
    if (ie == 0 && (iflag == 3 || iflag == 4 || iflag == 6))
      SPRBS1(mspar, a.mtrees(), a.msifa(), sm, b, neq, nrhs, a.iwork(), rwork, lrwork, lpu, ie);
    if (ie == 0) SPRDET(ratio, logdet, sm, neq, lpu, ie);
    if (ie != 0) {
      const int32_t st = ie;
      fail();
      if (st == -3) {
        ifail = mspar[26];
        ierr = -3;
      }
    }
    return;
  }
  message(lpu, "*** ERROR IN MSOLVE ***");
  message_value(lpu, "*** ILLEGAL SOLVER  : ", isolvr);
  --ierr;
}

namespace {

void determinant(double& ratio, double& logdet, const double* a, const int32_t* msky, int32_t neq,
                 int32_t lpu, int32_t& ierr, std::string_view name) {
  double sum = 0.0, dmax = 0.0, dmin = 0.0;
  for (int32_t i = 1; i <= neq; ++i) {
    const double d = std::fabs(msky ? a[msky[i - 1] - 1] : a[i - 1]);
    sum += std::log10(d);
    if (i == 1) {
      dmax = dmin = d;
    } else {
      dmax = std::max(dmax, d);
      dmin = std::min(dmin, d);
    }
  }
  logdet = sum;
  if (dmax < 1.0e-38) {
    ierr = -1;
    if (lpu > 0) {
      sp::empty(lpu, 2);
      Rec r;
      r.A("***ERROR IN SUBROUTINE ").A(name).A("DIAGONAL TERMS IN STIFFNESS MATRIX IS UNREASONABLE LOW")
          .E(dmax, 12, 5);
      sp::rec(lpu, r);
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
    for (int32_t i = 0; i < m; ++i) {
      const double s = STRIDED_DOT(a + i, b + static_cast<int64_t>(j) * l, m, 1, l);
      double& cij = c[static_cast<int64_t>(j) * m + i];
      if (mode == 0) cij = s;
      else if (mode > 0) cij += s;
      else cij -= s;
    }
  }
}

}  // namespace vork
