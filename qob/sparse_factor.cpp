// Sparse solver, multifrontal L D L^T factorisation. Supernodes are taken in postorder; each
// frontal matrix (packed lower triangle by columns) is formed on a stack in RWORK from the
// supernode's assembled block and its children's update matrices, its pivot columns are
// factorised densely with 1x1 pivots in the given order, and its Schur complement stays on the
// stack for the parent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fio/put.h"
#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using qob::put_too_small;

inline int64_t colstart(int64_t n, int64_t j) {  // 0-based start of column j (1-based)
  return (j - 1) * n - (j - 1) * (j - 2) / 2;
}

// Partial factorisation of a front of order n with ncol pivot columns. D holds the assembled
// diagonal on entry and the pivots on return. Returns 0 or -(k) for the failing column k.
int32_t SPR_FRONT_FACTOR(double* fr, int32_t n, int32_t ncol, double* D, double tol1,
                         double& tol2, int32_t& nneg) {
  // Pivot columns, left-looking inside the run.
  for (int32_t k = 1; k <= ncol; ++k) {
    double* ck = fr + colstart(n, k);  // ck[0] = diagonal, ck[r-k] = row r
    const int32_t len = n - k + 1;
    for (int32_t i = 1; i < k; ++i) {
      const double* src = fr + colstart(n, i) + (k - i);
      const double w = -src[0] * D[i - 1];
      if (w == 0.0) continue;
      for (int32_t r = 0; r < len; ++r) ck[r] += w * src[r];
    }
    const double d = ck[0];
    const double a = D[k - 1];
    if (std::fabs(d) <= tol1 * std::fabs(a) || d == 0.0) return -k;
    if (d < 0.0) ++nneg;
    D[k - 1] = d;
    tol2 = std::max(tol2, a / d);
    const double inv = 1.0 / d;
    for (int32_t r = 1; r < len; ++r) ck[r] *= inv;
  }
  // Trailing update of the update matrix: C -= L2 D L2^T, four source columns per pass.
  for (int32_t jj = ncol + 1; jj <= n; ++jj) {
    double* tj = fr + colstart(n, jj);
    const int32_t len = n - jj + 1;
    int32_t i = 1;
    for (; i + 3 <= ncol; i += 4) {
      const double* s0 = fr + colstart(n, i) + (jj - i);
      const double* s1 = fr + colstart(n, i + 1) + (jj - i - 1);
      const double* s2 = fr + colstart(n, i + 2) + (jj - i - 2);
      const double* s3 = fr + colstart(n, i + 3) + (jj - i - 3);
      const double w0 = -s0[0] * D[i - 1], w1 = -s1[0] * D[i];
      const double w2 = -s2[0] * D[i + 1], w3 = -s3[0] * D[i + 2];
      for (int32_t r = 0; r < len; ++r) tj[r] += w0 * s0[r] + w1 * s1[r] + w2 * s2[r] + w3 * s3[r];
    }
    for (; i <= ncol; ++i) {
      const double* s0 = fr + colstart(n, i) + (jj - i);
      const double w0 = -s0[0] * D[i - 1];
      if (w0 == 0.0) continue;
      for (int32_t r = 0; r < len; ++r) tj[r] += w0 * s0[r];
    }
  }
  return 0;
}

// The space checks of SPRFC1, each short array printed after the routine's line; true when all
// pass.
bool factor_lengths_ok(const SparseParams<int32_t>& sp, int32_t lrwork, int32_t lpu) {
  const int32_t S = sp.supernodes();
  const int64_t need_mtrees = 4LL * S + 4;
  const int64_t need_msifa =
      static_cast<int64_t>(sp.row_list_length()) + 2LL * S + 2 + sp[kPanelListLength];
  const int64_t need_rwork = std::max<int64_t>(sp[kStackPeak], 1);
  const bool bad_t = sp[kMtreesLength] < need_mtrees;
  const bool bad_f = sp[kMsifaLength] < need_msifa;
  const bool bad_r = lrwork < need_rwork;
  if (!(bad_t || bad_f || bad_r)) return true;
  if (lpu > 0) {
    fio::blank(lpu);
    fio::put(lpu, " *** ERROR from SPRFC1");
    if (bad_t) put_too_small(lpu, "MTREES too small", sp[kMtreesLength], need_mtrees);
    if (bad_f) put_too_small(lpu, "MSIFA too small", sp[kMsifaLength], need_msifa);
    if (bad_r) put_too_small(lpu, "RWORK too small", lrwork, need_rwork);
  }
  return false;
}

// The assembled diagonal into SM(1..NEQ); returns its sum.
double extract_diagonal(const qob::Supernodes& sn, double* sm) {
  const double* blocks = sm + sn.neq;
  double sum = 0.0;
  for (int32_t s = 1; s <= sn.S; ++s) {
    const int32_t ncol = sn.ncol(s), nrow = sn.nrow(s);
    int64_t p = sn.bstart[s] - 1;
    for (int32_t c = 0; c < ncol; ++c) {
      sm[sn.M[s] + c - 1] = blocks[p];
      sum += blocks[p];
      p += nrow - c;
    }
  }
  return sum;
}

// Adds the update matrices of the children of s (the last child's on top of the stack at
// RWORK(t)) into its front fr, popping them. Returns 0 or kStackOverlap when a child's rows
// do not lie within the parent's (a corrupt structure).
int32_t extend_add_children(const qob::Supernodes& sn, int32_t s, double* fr, const double* rw,
                            int64_t& t, int32_t* iwork) {
  const int32_t nrow = sn.nrow(s);
  const int64_t F = static_cast<int64_t>(nrow) * (nrow + 1) / 2;
  const int32_t* srows = sn.rows + sn.rptr[s] - 1;  // srows[1..nrow]
  for (int32_t ic = sn.cptr[s + 1] - 1; ic >= sn.cptr[s]; --ic) {
    const int32_t c = sn.clist[ic];
    const int32_t cw = sn.ncol(c);
    const int32_t mc = sn.nrow(c) - cw;
    const int64_t Uc = static_cast<int64_t>(mc) * (mc + 1) / 2;
    const double* upd = rw + t;
    if (mc == nrow) {
      for (int64_t k = 0; k < F; ++k) fr[k] += upd[k];
    } else {
      // Relative indices of the child's update rows in the parent's row list.
      const int32_t* crows = sn.rows + sn.rptr[c] - 1 + cw;  // crows[1..mc]
      int32_t* rel = iwork;  // rel[0..mc-1], 1-based positions
      int32_t pp = 1;
      for (int32_t k = 1; k <= mc; ++k) {
        while (pp <= nrow && srows[pp] != crows[k]) ++pp;
        if (pp > nrow) return kStackOverlap;
        rel[k - 1] = pp;
      }
      int64_t u = 0;
      for (int32_t cc = 0; cc < mc; ++cc) {
        const int32_t pc = rel[cc];
        double* dst = fr + colstart(nrow, pc) - pc;  // dst[R] = front (R, pc)
        for (int32_t r = cc; r < mc; ++r) dst[rel[r]] += upd[u++];
      }
    }
    t += Uc;
  }
  return 0;
}

// The multifrontal loop over the supernodes in order, with the stack of fronts and update
// matrices growing downward from the top of RWORK. Returns 0 or a FactorFailure with the
// equation in feq.
int32_t multifrontal(const SparseParams<int32_t>& sp, const qob::Supernodes& sn, double* sm,
                     double tol1, double& tol2, int32_t& nneg, int32_t* iwork, double* rwork,
                     int32_t& feq) {
  double* blocks = sm + sn.neq;  // blocks[0] = SM(NEQ+1)
  const int64_t nfac = sp[kFactorEntries];
  int64_t t = static_cast<int64_t>(sp[kStackPeak]) + 1;  // 1-based stack top
  double* rw = rwork - 1;                                // 1-based
  int64_t q = 1;
  for (int32_t s = 1; s <= sn.S; ++s) {
    const int32_t ncol = sn.ncol(s), nrow = sn.nrow(s);
    const int32_t m = nrow - ncol;
    const int64_t F = static_cast<int64_t>(nrow) * (nrow + 1) / 2;
    const int64_t U = static_cast<int64_t>(m) * (m + 1) / 2;
    const int64_t P = F - U;
    feq = sn.M[s];
    // Front allocation.
    if (t - F < 1) return kRealWorkShort;
    double* fr = rw + (t - F);  // fr[0 .. F-1]
    const int64_t t_front = t;  // the front ends at t_front - 1
    if (q + P - 1 > nfac) return kFactorSpaceShort;
    std::memcpy(fr, blocks + (q - 1), static_cast<size_t>(P) * sizeof(double));
    std::fill(fr + P, fr + F, 0.0);
    // Children, last one first (it is on top of the stack).
    if (extend_add_children(sn, s, fr, rw, t, iwork) != 0) return kStackOverlap;
    // Partial factorisation of the front.
    double* D = sm + sn.M[s] - 1;
    const int32_t st = SPR_FRONT_FACTOR(fr, nrow, ncol, D, tol1, tol2, nneg);
    if (st < 0) {
      feq = sn.M[s] - st - 1;
      return kPivotBelowThreshold;
    }
    std::memcpy(blocks + (q - 1), fr, static_cast<size_t>(P) * sizeof(double));
    q += P;
    if (m > 0) {
      // The update matrix (the last U values of the front) moves up to end at t - 1.
      if (t < t_front) return kStackOverlap;
      std::memmove(rw + (t - U), fr + P, static_cast<size_t>(U) * sizeof(double));
      t -= U;
    }
  }
  feq = 0;
  return 0;
}

}  // namespace

void SPRFC1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, double* sm, double* tol,
            int32_t* iwork, double* rwork, int32_t lrwork, int32_t lpu, int32_t& ierr) {
  if (qob::preceding_spr_error(mspar, kSprFactorised, "SPRFC1", lpu, ierr)) return;
  SparseParams sp(mspar);
  sp.status() = kSprFactorised;
  ierr = 0;
  if (!factor_lengths_ok(sp, lrwork, lpu)) {
    sp.status() = kSprArrayTooShort;
    ierr = -2;
    SPR_ERROR(kSprFactorArraysShort, "SPRFC1", 0, 0, 0, lpu, ierr);
    return;
  }
  const qob::Supernodes sn(sp, mtrees, msifa);
  const double tsum = extract_diagonal(sn, sm);
  double tol2 = 0.0;
  int32_t nneg = 0, feq = 0;
  const int32_t code = multifrontal(sp, sn, sm, tol[0], tol2, nneg, iwork, rwork, feq);
  if (code != 0) {
    ierr = -3;
    sp[kFailedEquation] = feq;
    tol[1] = tol2;
    tol[2] = tsum;
    SPR_ERROR(kSprFactorisationStopped, "SPRFC1", 0, feq, code, lpu, ierr);
    return;
  }
  // Statistics: 1 / the largest a/d, and the sum of the assembled diagonal over the smallest
  // (signed) pivot.
  const int32_t neq = sn.neq;
  double dmin = 0.0;
  for (int32_t e = 1; e <= neq; ++e) dmin = (e == 1) ? sm[0] : std::min(dmin, sm[e - 1]);
  tol[1] = tol2 != 0.0 ? 1.0 / tol2 : 0.0;
  tol[2] = dmin != 0.0 ? tsum / dmin : 0.0;
  sp[kNegativePivots] = nneg;
}

}  // namespace vork
