// Sparse solver, multifrontal L D L^T factorisation. Supernodes are taken in postorder; each
// frontal matrix (packed lower triangle by columns) is formed on a stack in RWORK from the
// supernode's assembled block and its children's update matrices, its pivot columns are
// factorised densely with 1x1 pivots in the given order, and its Schur complement stays on the
// stack for the parent.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

void too_small(int32_t lpu, std::string_view what, int64_t have, int64_t need) {
  if (lpu <= 0) return;
  sp::empty(lpu);
  Rec r;
  r.A(what).I(have, 8).I(need, 8);
  sp::rec(lpu, r);
  sp::empty(lpu);
}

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

}  // namespace

void SPRFC1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, double* sm, double* tol,
            int32_t* iwork, double* rwork, int32_t lrwork, int32_t lpu, int32_t& ierr) {
  if (mspar[0] < 0) {
    mspar[0] = -6;
    ierr = -1;
    SPR_ERROR(30, "SPRFC1", 0, 0, 0, lpu, ierr);
    return;
  }
  mspar[0] = 6;
  ierr = 0;
  const int32_t S = mspar[10], neq = mspar[7], R = mspar[14];
  const int64_t need_mtrees = 4LL * S + 4;
  const int64_t need_msifa = static_cast<int64_t>(R) + 2LL * S + 2 + mspar[21];
  const int64_t need_rwork = std::max<int64_t>(mspar[16], 1);
  const bool bad_t = mspar[3] < need_mtrees;
  const bool bad_f = mspar[2] < need_msifa;
  const bool bad_r = lrwork < need_rwork;
  if (bad_t || bad_f || bad_r) {
    mspar[0] = -2;
    if (lpu > 0) {
      sp::empty(lpu);
      sp::line(lpu, " *** ERROR from SPRFC1");
      if (bad_t) too_small(lpu, "MTREES too small", mspar[3], need_mtrees);
      if (bad_f) too_small(lpu, "MSIFA too small", mspar[2], need_msifa);
      if (bad_r) too_small(lpu, "RWORK too small", lrwork, need_rwork);
    }
    ierr = -2;
    SPR_ERROR(36, "SPRFC1", 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t* M = mtrees - 1;
  const int32_t* cptr = M + S + 1;
  const int32_t* clist = M + 2 * S + 2;
  const int32_t* rptr = M + 3 * S + 3;
  const int32_t* rows = msifa - 1;
  const int32_t* bstart = rows + R;
  double* blocks = sm + neq;  // blocks[0] = SM(NEQ+1)
  const int64_t nfac = mspar[15];

  double tol1 = tol[0];
  double tol2 = 0.0, tsum = 0.0;
  int32_t nneg = 0;
  int32_t code = 0, feq = 0;

  // Assembled diagonal into SM(1..NEQ).
  for (int32_t s = 1; s <= S; ++s) {
    const int32_t ncol = M[s + 1] - M[s];
    const int32_t nrow = rptr[s + 1] - rptr[s];
    int64_t p = bstart[s] - 1;
    for (int32_t c = 0; c < ncol; ++c) {
      sm[M[s] + c - 1] = blocks[p];
      tsum += blocks[p];
      p += nrow - c;
    }
  }

  // The stack of fronts and update matrices grows downward from the top of RWORK.
  const int64_t top0 = mspar[16] + 1;  // 1-based stack top
  int64_t t = top0;
  double* rw = rwork - 1;                     // 1-based
  int64_t q = 1;
  for (int32_t s = 1; s <= S && code == 0; ++s) {
    const int32_t ncol = M[s + 1] - M[s];
    const int32_t nrow = rptr[s + 1] - rptr[s];
    const int32_t m = nrow - ncol;
    const int64_t F = static_cast<int64_t>(nrow) * (nrow + 1) / 2;
    const int64_t U = static_cast<int64_t>(m) * (m + 1) / 2;
    const int64_t P = F - U;
    if (t - F < 1) {
      code = -10;
      feq = M[s];
      break;
    }
    double* fr = rw + (t - F);  // fr[0 .. F-1]
    const int64_t t_front = t;  // the front ends at t_front - 1
    if (q + P - 1 > nfac) {
      code = -20;
      feq = M[s];
      break;
    }
    std::memcpy(fr, blocks + (q - 1), static_cast<size_t>(P) * sizeof(double));
    std::fill(fr + P, fr + F, 0.0);
    const int32_t* srows = rows + rptr[s] - 1;  // srows[1..nrow]
    // Children, last one first (it is on top of the stack).
    for (int32_t ic = cptr[s + 1] - 1; ic >= cptr[s]; --ic) {
      const int32_t c = clist[ic];
      const int32_t cn = rptr[c + 1] - rptr[c];
      const int32_t cw = M[c + 1] - M[c];
      const int32_t mc = cn - cw;
      const int64_t Uc = static_cast<int64_t>(mc) * (mc + 1) / 2;
      const double* upd = rw + t;
      if (mc == nrow) {
        for (int64_t k = 0; k < F; ++k) fr[k] += upd[k];
      } else {
        // Relative indices of the child's update rows in the parent's row list.
        const int32_t* crows = rows + rptr[c] - 1 + cw;  // crows[1..mc]
        int32_t* rel = iwork;  // rel[0..mc-1], 1-based positions
        int32_t pp = 1;
        for (int32_t k = 1; k <= mc && code == 0; ++k) {
          while (pp <= nrow && srows[pp] != crows[k]) ++pp;
          if (pp > nrow) {  // child rows not within the parent's: corrupt structure
            code = -40;
            feq = M[s];
          }
          rel[k - 1] = pp;
        }
        if (code != 0) break;
        int64_t u = 0;
        for (int32_t cc = 0; cc < mc; ++cc) {
          const int32_t pc = rel[cc];
          double* dst = fr + colstart(nrow, pc) - pc;  // dst[R] = front (R, pc)
          for (int32_t r = cc; r < mc; ++r) dst[rel[r]] += upd[u++];
        }
      }
      t += Uc;
    }
    if (code != 0) break;
    double* D = sm + M[s] - 1;
    const int32_t st = SPR_FRONT_FACTOR(fr, nrow, ncol, D, tol1, tol2, nneg);
    if (st < 0) {
      code = -30;
      feq = M[s] - st - 1;
      break;
    }
    std::memcpy(blocks + (q - 1), fr, static_cast<size_t>(P) * sizeof(double));
    q += P;
    if (m > 0) {
      // The update matrix (the last U values of the front) moves up to end at t - 1.
      if (t < t_front) {
        code = -40;
        feq = M[s];
        break;
      }
      std::memmove(rw + (t - U), fr + P, static_cast<size_t>(U) * sizeof(double));
      t -= U;
    }
  }
  if (code != 0) {
    ierr = -3;
    mspar[26] = feq;
    tol[1] = tol2;
    tol[2] = tsum;
    SPR_ERROR(40, "SPRFC1", 0, feq, code, lpu, ierr);
    return;
  }
  double dmin = 0.0;
  for (int32_t e = 1; e <= neq; ++e) dmin = (e == 1) ? sm[0] : std::min(dmin, sm[e - 1]);
  tol[1] = tol2 != 0.0 ? 1.0 / tol2 : 0.0;
  tol[2] = dmin != 0.0 ? tsum / dmin : 0.0;
  mspar[25] = nneg;
}

}  // namespace vork
