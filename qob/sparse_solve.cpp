// Sparse solver, forward substitution with diagonal scaling (y = D^-1 L^-1 b) and back
// substitution (x = L^-T y) with the supernodal factor, one right-hand side at a time: every
// supernode gathers its rows into a dense work vector, works on its packed block and scatters.
#include <algorithm>

#include "platform/fio/put.h"
#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using qob::put_too_small;

// The texts of the two substitutions' checks, which differ by design in their spelling.
struct CheckTexts {
  FCStr name;
  std::string_view header, mtrees, msifa, rwork;
};
constexpr CheckTexts kForward{FCStr("SPRFS1", 6), " *** ERROR from SPRFS1", "MTREES too small",
                              "MSIFA too small", "RWORK too small"};
constexpr CheckTexts kBack{FCStr("SPRBS1", 6), " *** ERROR FROM SPRBS1", "MTREES TOO SHORT",
                           "MSIFA TOO SHORT", "RWORK TOO SHORT"};

// The common start of both substitutions: the status test and the length checks.
bool check(int32_t* mspar, int32_t ldb, int32_t lrwork, const CheckTexts& texts, int32_t lpu,
           int32_t& ierr) {
  if (qob::preceding_spr_error(mspar, kSprSubstituted, texts.name, lpu, ierr)) return false;
  SparseParams sp(mspar);
  sp.status() = kSprSubstituted;
  ierr = 0;
  const int32_t S = sp.supernodes(), neq = sp.equations();
  const bool bt = sp[kMtreesLength] < 4 * S + 4;
  const bool bf = sp[kMsifaLength] < sp.row_list_length();
  const bool bl = ldb < neq;
  const bool br = lrwork < sp[kLargestFront];
  if (!(bt || bf || bl || br)) return true;
  sp.status() = kSprArrayTooShort;
  if (lpu > 0) {
    fio::blank(lpu);
    fio::put(lpu, texts.header);
    if (bt) put_too_small(lpu, texts.mtrees, sp[kMtreesLength], 4LL * S + 4);
    if (bf) put_too_small(lpu, texts.msifa, sp[kMsifaLength], sp.row_list_length());
    if (bl) put_too_small(lpu, "LDB < NEQ ", ldb, neq);
    if (br) put_too_small(lpu, texts.rwork, lrwork, sp[kLargestFront]);
  }
  ierr = -2;
  SPR_ERROR(kSprSolveArraysShort, texts.name, 0, 0, 0, lpu, ierr);
  return false;
}

// The values of the listed equations (rl[1..n]) to the work vector and back.
void SPR_GATHER_VALUES(int32_t n, const int32_t* rl, const double* col, double* w) {
  for (int32_t r = 0; r < n; ++r) w[r] = col[rl[r + 1]];
}
void SPR_SCATTER_VALUES(int32_t n, const int32_t* rl, const double* w, double* col) {
  for (int32_t r = 0; r < n; ++r) col[rl[r + 1]] = w[r];
}

// One column (1-based by equation) through all supernodes in order: gather, unit lower
// triangular solve in the pivot block with the update of the remaining rows, division by the
// pivots, scatter.
void SPR_FORWARD_COLUMN(const qob::Supernodes& sn, const double* blocks, double* col,
                        double* w) {
  int64_t q = 0;
  for (int32_t s = 1; s <= sn.S; ++s) {
    const int32_t ncol = sn.ncol(s), nrow = sn.nrow(s);
    const int32_t* rl = sn.rows + sn.rptr[s] - 1;  // rl[1..nrow]
    SPR_GATHER_VALUES(nrow, rl, col, w);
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
    SPR_SCATTER_VALUES(nrow, rl, w, col);
    q += cs;
  }
}

// One column through all supernodes in reverse order: the rows after a supernode's pivot rows
// hold values of later supernodes, already final.
void SPR_BACK_COLUMN(const qob::Supernodes& sn, const double* blocks, int64_t nfac, double* col,
                     double* w) {
  int64_t q = nfac;
  for (int32_t s = sn.S; s >= 1; --s) {
    const int32_t ncol = sn.ncol(s), nrow = sn.nrow(s);
    const int64_t bsz = static_cast<int64_t>(ncol) * nrow - static_cast<int64_t>(ncol) * (ncol - 1) / 2;
    q -= bsz;
    const double* blk = blocks + q;
    const int32_t* rl = sn.rows + sn.rptr[s] - 1;
    SPR_GATHER_VALUES(nrow, rl, col, w);
    for (int32_t c = ncol - 1; c >= 0; --c) {
      const int64_t cs = static_cast<int64_t>(c) * nrow - static_cast<int64_t>(c) * (c - 1) / 2;
      const double* lc = blk + cs - c;
      double sum = 0.0;
      for (int32_t r = c + 1; r < nrow; ++r) sum += lc[r] * w[r];
      w[c] -= sum;
    }
    SPR_SCATTER_VALUES(ncol, rl, w, col);
  }
}

}  // namespace

void SPRFS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr) {
  (void)iwork;
  if (!check(mspar, ldb, lrwork, kForward, lpu, ierr)) return;
  const qob::Supernodes sn(SparseParams<int32_t>(mspar), mtrees, msifa);
  for (int32_t k = 0; k < nrhs; ++k)
    SPR_FORWARD_COLUMN(sn, sm + sn.neq, b + static_cast<int64_t>(k) * ldb - 1, rwork);
}

void SPRBS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr) {
  (void)iwork;
  if (!check(mspar, ldb, lrwork, kBack, lpu, ierr)) return;
  const SparseParams sp(mspar);
  const qob::Supernodes sn(sp, mtrees, msifa);
  for (int32_t k = 0; k < nrhs; ++k)
    SPR_BACK_COLUMN(sn, sm + sn.neq, sp[kFactorEntries], b + static_cast<int64_t>(k) * ldb - 1,
                    rwork);
}

}  // namespace vork
