// Sparse solver, element assembly: adds T^T E T of one element into the supernodal factor
// storage SM and -T^T E g into the right-hand sides, T expressing every element DOF through the
// equations (a dependent DOF through its masters) and g holding the prescribed constants.
// Two small tables built per call (local index of each equation, SM position of each pair of
// local indices) make every addition two look-ups.
#include <algorithm>

#include "qob/solvers.h"

namespace vork {

namespace {

constexpr FCStr kName("SPRADM", 6);

inline int64_t packed(int64_t n, int64_t a, int64_t b) {
  // a <= b, 1-based: position of (a, b) in a packed triangle of order n, from 0
  return n * (a - 1) - (a - 1) * (a - 2) / 2 + (b - a);
}

int32_t prescribed_ordinal(const int32_t* mpmceq, int32_t c) {
  if (mpmceq[c] - mpmceq[c - 1] > 1) return 0;
  int32_t m = 0;
  for (int32_t i = 1; i <= c; ++i)
    if (mpmceq[i] - mpmceq[i - 1] == 1) ++m;
  return m;
}

}  // namespace

void SPRADM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* mspar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msica,
            const int32_t* mtrees, const int32_t* msifa, const int32_t* meqmap, double* sm,
            double* b, int32_t* iwork, int32_t iel, int32_t nedof, int32_t lpu, int32_t nsv,
            int32_t& ierr) {
  ierr = 0;
  if (iel < 1 || iel > mpar[1]) {
    ierr = -1;
    SPR_ERROR(22, kName, 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t neq = mpar[10];
  const int64_t l39 = mspar[38];
  const int32_t* xelsn = msica + mspar[40] - 2;  // 1-based
  const int32_t* elsn = msica + mspar[41] - 2;
  const int32_t* xsndof = msica + mspar[42] - 2;
  const int32_t* sndof = msica + mspar[43] - 2;
  const int32_t* M = mtrees + mspar[44] - 2;
  const int32_t* rptr = mtrees + mspar[45] - 2;
  const int32_t* rows = msifa + mspar[46] - 2;
  const int32_t* bstart = msifa + mspar[47] - 2;
  int32_t* iw = iwork - 1;
  double* smf = sm + neq - 1;  // smf[pos] = SM(NEQ + pos)

  int64_t nn = 0;
  int64_t base = nedof;
  int64_t H = 0;
  const int32_t* loc = nullptr;
  if (nsv < 0) {
    if (l39 < nedof) {
      ierr = -1;
      SPR_ERROR(34, kName, 0, 0, 0, lpu, ierr);
      return;
    }
  } else {
    const int32_t K = xelsn[iel + 1] - xelsn[iel];
    base = std::max(nedof, K);
    if (l39 < base) {
      ierr = -1;
      SPR_ERROR(34, kName, 0, 0, 0, lpu, ierr);
      return;
    }
    for (int32_t k = 1; k <= K; ++k) {
      const int32_t x = elsn[xelsn[iel] + k - 1];
      iw[k] = meqn[sndof[xsndof[x]] - 1];
      nn += xsndof[x + 1] - xsndof[x];
    }
    if (K > 1) {
      int32_t flag = 0;
      SPR_SORT_ASCENDING(K, iw + 1, flag);
      if (flag != 0) {
        ierr = -2;
        SPR_ERROR(23, kName, 0, 0, 0, lpu, ierr);
        return;
      }
    }
    const int64_t I = base + 1;
    H = I + neq;
    const int64_t L = H + nn * (nn + 1) / 2;
    if (l39 < base + neq + nn * (nn + 1) / 2 + static_cast<int64_t>(K) * (K + 1) / 2) {
      ierr = -1;
      SPR_ERROR(34, kName, 0, 0, 0, lpu, ierr);
      return;
    }
    // Node-pair table.
    for (int32_t k = 1; k <= K; ++k) {
      const int32_t fk = iw[k];
      const int32_t J = meqmap[neq + fk - 1];
      const int32_t first = M[J], ncol = M[J + 1] - M[J];
      const int32_t nrow = rptr[J + 1] - rptr[J];
      const int64_t c = fk - first;
      const int64_t d = bstart[J] + c * nrow - c * (c - 1) / 2;
      iw[L + packed(K, k, k)] = static_cast<int32_t>(d);
      int32_t ri = ncol;
      int64_t cp = d + (first + ncol - fk);
      for (int32_t k2 = k + 1; k2 <= K; ++k2) {
        const int32_t f2 = iw[k2];
        if (f2 < first + ncol) {
          iw[L + packed(K, k, k2)] = static_cast<int32_t>(d + (f2 - fk));
          continue;
        }
        bool found = false;
        while (ri < nrow) {
          const int32_t row = rows[rptr[J] + ri];
          if (row > f2) break;
          if (row == f2) {
            iw[L + packed(K, k, k2)] = static_cast<int32_t>(cp);
            found = true;
          }
          const int32_t y = meqmap[row - 1];
          const int32_t step = xsndof[y + 1] - xsndof[y];
          ri += step;
          cp += step;
          if (found) break;
        }
        if (!found) {  // the row lists do not hold this coupling
          ierr = -2;
          SPR_ERROR(23, kName, 0, 0, 0, lpu, ierr);
          return;
        }
      }
    }
    // Local index map.
    int32_t* lmap = iw + I - 1;  // lmap[e]
    int32_t next = 0;
    for (int32_t k = 1; k <= K; ++k) {
      const int32_t fk = iw[k];
      const int32_t y = meqmap[fk - 1];
      const int32_t nk = xsndof[y + 1] - xsndof[y];
      for (int32_t j = 0; j < nk; ++j) lmap[fk + j] = ++next;
    }
    loc = lmap;
    // Position table.
    for (int32_t k = 1; k <= K; ++k) {
      const int32_t fk = iw[k];
      const int32_t J = meqmap[neq + fk - 1];
      const int32_t nrow = rptr[J + 1] - rptr[J];
      const int64_t c = fk - M[J];
      const int32_t y = meqmap[fk - 1];
      const int32_t nk = xsndof[y + 1] - xsndof[y];
      int64_t dk = iw[L + packed(K, k, k)];
      for (int32_t i = 0; i < nk; ++i) {
        const int32_t a = lmap[fk + i];
        for (int32_t j = i; j < nk; ++j)
          iw[H + packed(nn, a, lmap[fk + j])] = static_cast<int32_t>(dk + (j - i));
        dk += nrow - (c + i);
      }
      for (int32_t k2 = k + 1; k2 <= K; ++k2) {
        const int32_t f2 = iw[k2];
        const int32_t y2 = meqmap[f2 - 1];
        const int32_t n2 = xsndof[y2 + 1] - xsndof[y2];
        int64_t e0 = iw[L + packed(K, k, k2)];
        for (int32_t i = 0; i < nk; ++i) {
          const int32_t a = lmap[fk + i];
          for (int32_t j = 0; j < n2; ++j)
            iw[H + packed(nn, a, lmap[f2 + j])] = static_cast<int32_t>(e0 + j);
          e0 += nrow - c - i - 1;
        }
      }
    }
  }

  const int32_t ansv = nsv < 0 ? -nsv : nsv;
  if (!(ansv < 2 || ansv == mpar[8])) {
    ierr = -2;
    SPR_ERROR(57, kName, 0, iel, nsv, lpu, ierr);
    return;
  }
  // Element equation numbers (counted first so that a wrong NEDOF writes nothing).
  int32_t ndof = 0, nd = 0, np = 0;
  for (int32_t p = mpmnpc[iel - 1]; p < mpmnpc[iel]; ++p) {
    const int32_t node = mmnpc[p - 1];
    ndof += madof[node] - madof[node - 1];
  }
  if (ndof != nedof) {
    ierr = -3;
    SPR_ERROR(22, kName, 0, 0, 0, lpu, ierr);
    return;
  }
  int32_t* e = iw;  // e[1..nedof]
  {
    int32_t k = 0;
    for (int32_t p = mpmnpc[iel - 1]; p < mpmnpc[iel]; ++p) {
      const int32_t node = mmnpc[p - 1];
      for (int32_t d = madof[node - 1]; d < madof[node]; ++d) {
        const int32_t q = meqn[d - 1];
        e[++k] = q;
        if (q < 0) {
          if (mpmceq[-q] - mpmceq[-q - 1] > 1) ++nd;
          else ++np;
        }
      }
    }
  }
  auto pos = [&](int32_t e1, int32_t e2) -> int64_t {
    int32_t a = loc[e1], bb = loc[e2];
    if (a > bb) std::swap(a, bb);
    return iw[H + packed(nn, a, bb)];
  };

  if (nsv >= 0) {
    for (int32_t i = 1; i <= nedof; ++i) {
      const int32_t ei = e[i];
      if (ei <= 0) continue;
      const double* col = em + static_cast<int64_t>(i - 1) * nedof - 1;
      for (int32_t j = 1; j <= i; ++j) {
        const int32_t ej = e[j];
        if (ej > 0) smf[pos(ei, ej)] += col[j];
      }
    }
  }
  if (nd + np == 0 || !(np > 0 || nsv >= -1)) return;
  for (int32_t i = 1; i <= nedof; ++i) {
    if (e[i] >= 0) continue;
    const int32_t c = -e[i];
    const int32_t p0 = mpmceq[c - 1], p1 = mpmceq[c];
    const double* col = em + static_cast<int64_t>(i - 1) * nedof - 1;
    const double c0 = ttcc[p0 - 1];
    if (nsv != 0 && c0 != 0.0) {
      int64_t o = -1;
      if (ansv == 1) {
        o = 0;
      } else {
        const int32_t m = prescribed_ordinal(mpmceq, c);
        if (m > 0) o = static_cast<int64_t>(neq) * (m - 1);
      }
      if (o >= 0) {
        double* bo = b + o - 1;
        for (int32_t j = 1; j <= nedof; ++j) {
          const int32_t ej = e[j];
          if (ej > 0) {
            bo[ej] -= c0 * col[j];
          } else if (ej < 0) {
            for (int32_t q = mpmceq[-ej - 1] + 1; q < mpmceq[-ej]; ++q)
              bo[meqn[mmceq[q - 1] - 1]] -= c0 * ttcc[q - 1] * col[j];
          }
        }
      }
    }
    if (nsv < 0) continue;
    for (int32_t pk = p0 + 1; pk < p1; ++pk) {
      const double tk = ttcc[pk - 1];
      const int32_t mk = meqn[mmceq[pk - 1] - 1];
      for (int32_t j = 1; j <= nedof; ++j) {
        const int32_t ej = e[j];
        if (ej > 0) {
          if (ej == mk) smf[pos(mk, mk)] += 2.0 * tk * col[j];
          else smf[pos(ej, mk)] += tk * col[j];
        } else if (ej < 0) {
          for (int32_t q = mpmceq[-ej - 1] + 1; q < mpmceq[-ej]; ++q) {
            const int32_t qe = meqn[mmceq[q - 1] - 1];
            if (qe <= mk) smf[pos(qe, mk)] += ttcc[q - 1] * tk * col[j];
          }
        }
      }
    }
  }
}

}  // namespace vork
