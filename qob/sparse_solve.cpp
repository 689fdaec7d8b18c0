// Sparse solver, forward substitution with diagonal scaling (y = D^-1 L^-1 b) and back
// substitution (x = L^-T y) with the supernodal factor, one right-hand side at a time: every
// supernode gathers its rows into a dense work vector, works on its packed block and scatters.
#include <algorithm>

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

bool check(int32_t* mspar, int32_t ldb, int32_t lrwork, bool forward, int32_t lpu, int32_t& ierr) {
  if (mspar[0] < 0) {
    mspar[0] = -7;
    ierr = -1;
    SPR_ERROR(30, forward ? "SPRFS1" : "SPRBS1", 0, 0, 0, lpu, ierr);
    return false;
  }
  mspar[0] = 7;
  ierr = 0;
  const int32_t S = mspar[10], neq = mspar[7];
  const bool bt = mspar[3] < 4 * S + 4;
  const bool bf = mspar[2] < mspar[14];
  const bool bl = ldb < neq;
  const bool br = lrwork < mspar[13];
  if (!(bt || bf || bl || br)) return true;
  mspar[0] = -2;
  if (lpu > 0) {
    sp::empty(lpu);
    sp::line(lpu, forward ? " *** ERROR from SPRFS1" : " *** ERROR FROM SPRBS1");
    if (bt) too_small(lpu, forward ? "MTREES too small" : "MTREES TOO SHORT", mspar[3], 4LL * S + 4);
    if (bf) too_small(lpu, forward ? "MSIFA too small" : "MSIFA TOO SHORT", mspar[2], mspar[14]);
    if (bl) too_small(lpu, "LDB < NEQ ", ldb, neq);
    if (br) too_small(lpu, forward ? "RWORK too small" : "RWORK TOO SHORT", lrwork, mspar[13]);
  }
  ierr = -2;
  SPR_ERROR(37, forward ? "SPRFS1" : "SPRBS1", 0, 0, 0, lpu, ierr);
  return false;
}

}  // namespace

void SPRFS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr) {
  (void)iwork;
  if (!check(mspar, ldb, lrwork, true, lpu, ierr)) return;
  const int32_t S = mspar[10], neq = mspar[7];
  const int32_t* M = mtrees - 1;
  const int32_t* rptr = M + 3 * S + 3;
  const int32_t* rows = msifa - 1;
  const double* blocks = sm + neq;
  for (int32_t k = 0; k < nrhs; ++k) {
    double* col = b + static_cast<int64_t>(k) * ldb - 1;  // 1-based by equation
    int64_t q = 0;
    for (int32_t s = 1; s <= S; ++s) {
      const int32_t ncol = M[s + 1] - M[s];
      const int32_t nrow = rptr[s + 1] - rptr[s];
      const int32_t* rl = rows + rptr[s] - 1;  // rl[1..nrow]
      double* w = rwork;
      for (int32_t r = 0; r < nrow; ++r) w[r] = col[rl[r + 1]];
      // Unit lower triangular solve in the pivot block and update of the remaining rows.
      const double* blk = blocks + q;
      int64_t cs = 0;  // start of column c in the block
      for (int32_t c = 0; c < ncol; ++c) {
        const double wc = w[c];
        const double* lc = blk + cs - c;  // lc[r] = L(r, c), r >= c
        if (wc != 0.0)
          for (int32_t r = c + 1; r < nrow; ++r) w[r] -= wc * lc[r];
        cs += nrow - c;
      }
      cs = 0;
      for (int32_t c = 0; c < ncol; ++c) {
        w[c] /= blk[cs];
        cs += nrow - c;
      }
      for (int32_t r = 0; r < nrow; ++r) col[rl[r + 1]] = w[r];
      q += cs;
    }
  }
}

void SPRBS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr) {
  (void)iwork;
  if (!check(mspar, ldb, lrwork, false, lpu, ierr)) return;
  const int32_t S = mspar[10], neq = mspar[7];
  const int32_t* M = mtrees - 1;
  const int32_t* rptr = M + 3 * S + 3;
  const int32_t* rows = msifa - 1;
  const double* blocks = sm + neq;
  for (int32_t k = 0; k < nrhs; ++k) {
    double* col = b + static_cast<int64_t>(k) * ldb - 1;
    int64_t q = mspar[15];
    for (int32_t s = S; s >= 1; --s) {
      const int32_t ncol = M[s + 1] - M[s];
      const int32_t nrow = rptr[s + 1] - rptr[s];
      const int64_t bsz = static_cast<int64_t>(ncol) * nrow - static_cast<int64_t>(ncol) * (ncol - 1) / 2;
      q -= bsz;
      const double* blk = blocks + q;
      const int32_t* rl = rows + rptr[s] - 1;
      double* w = rwork;
      for (int32_t r = 0; r < nrow; ++r) w[r] = col[rl[r + 1]];
      for (int32_t c = ncol - 1; c >= 0; --c) {
        const int64_t cs = static_cast<int64_t>(c) * nrow - static_cast<int64_t>(c) * (c - 1) / 2;
        const double* lc = blk + cs - c;
        double sum = 0.0;
        for (int32_t r = c + 1; r < nrow; ++r) sum += lc[r] * w[r];
        w[c] -= sum;
      }
      for (int32_t r = 0; r < ncol; ++r) col[rl[r + 1]] = w[r];
    }
  }
}

}  // namespace vork
