// Sparse solver, symbolic factorisation: the sorted row list of every supernode (its own
// equations, then those merged from its children and from the elements assembled into it, at
// the granularity of SPR nodes) and the start of every supernode's block of factor values.
#include <algorithm>

#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

void too_small(int32_t lpu, std::string_view what, int32_t have, int64_t need) {
  if (lpu <= 0) return;
  sp::empty(lpu);
  Rec r;
  r.A(what).I(have, 8).I(need, 8);
  sp::rec(lpu, r);
  sp::empty(lpu);
}

}  // namespace

void SPRSMB(int32_t* mspar, const int32_t* msica, int32_t* mtrees, int32_t* msifa,
            const int32_t* meqn, int32_t* iwork, int32_t lpu, int32_t& ierr) {
  (void)meqn;
  if (mspar[0] < 0) {
    mspar[0] = -4;
    ierr = -1;
    SPR_ERROR(30, "SPRSMB", 0, 0, 0, lpu, ierr);
    return;
  }
  mspar[0] = 4;
  ierr = 0;
  const int32_t nel = mspar[4], n = mspar[5], nc = mspar[6], neq = mspar[7];
  const int32_t S = mspar[10], G = mspar[11], R = mspar[14], NE = mspar[18];
  const int64_t elsn_start = static_cast<int64_t>(nel) + 3LL * n + neq + 4;
  const int64_t need_msica = elsn_start + nc - 1;
  const int64_t need_mtrees = 2LL * G + 4LL * S + NE + 6;
  const int64_t need_msifa = static_cast<int64_t>(neq) + 2LL * S + R + 2;
  bool bad = false;
  if (mspar[1] < need_msica) {
    too_small(lpu, "MSICA too small", mspar[1], need_msica);
    bad = true;
  }
  if (mspar[3] < need_mtrees) {
    too_small(lpu, "MTREES too small", mspar[3], need_mtrees);
    bad = true;
  }
  if (mspar[2] < need_msifa) {
    too_small(lpu, "MSIFA too small", mspar[2], need_msifa);
    bad = true;
  }
  if (bad) {
    mspar[0] = -2;
    ierr = -2;
    SPR_ERROR(35, "SPRSMB", 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t* xelsn = msica - 1;
  const int32_t* xsndof = msica + nel + n + 2 - 1;
  const int32_t* order = msica + nel + 2 * n + neq + 3 - 1;
  const int32_t* elsn = msica + elsn_start - 1 - 1;
  int32_t* M = mtrees - 1;
  const int32_t* cptr = M + S + 1;
  const int32_t* clist = M + 2 * S + 2;
  int32_t* rptr = M + 3 * S + 3;  // fronts, turned into pointers
  const int32_t* eseq = M + 4 * S + 4;
  const int32_t* gstart = eseq + NE;
  const int32_t* gsup = gstart + G + 1;
  int32_t* rows = msifa - 1;
  int32_t* bstart = rows + R;

  // Maps: position of each SPR node, SPR-node position of each equation, first equation of
  // each position, marks, and a buffer of collected positions.
  int32_t* posof = iwork - 1;    // n
  int32_t* eqpos = posof + n;    // neq
  int32_t* mark = eqpos + neq;   // n
  int32_t* feq = mark + n;       // n+1
  int32_t* buf = feq + n + 1;    // neq (positions, at most n)
  {
    int32_t e = 1;
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t x = order[k];
      posof[x] = k;
      feq[k] = e;
      const int32_t nx = xsndof[x + 1] - xsndof[x];
      for (int32_t j = 0; j < nx; ++j) eqpos[e + j] = k;
      e += nx;
      mark[k] = 0;
    }
    feq[n + 1] = e;
  }
  {
    int32_t p = 1;
    for (int32_t s = 1; s <= S; ++s) {
      const int32_t f = rptr[s];
      rptr[s] = p;
      p += f;
    }
    rptr[S + 1] = p;
  }
  bstart[1] = 1;
  int32_t builder = 0;
  int32_t g = 1;
  for (int32_t s = 1; s <= S && builder == 0; ++s) {
    const int32_t a = M[s], b = M[s + 1] - 1, w = b - a + 1;
    const int32_t f = rptr[s + 1] - rptr[s];
    if (R < rptr[s] + f - 1) {
      builder = -1;
      break;
    }
    int32_t* rl = rows + rptr[s] - 1;  // rl[1..f]
    for (int32_t j = 0; j < w; ++j) rl[1 + j] = a + j;
    bstart[s + 1] = bstart[s] + (f * w - w * (w - 1) / 2);
    int32_t known = w;
    int32_t nb = 0;
    auto take = [&](int32_t P) {
      if (mark[P] == s) return;
      mark[P] = s;
      buf[++nb] = P;
      known += feq[P + 1] - feq[P];
    };
    for (int32_t i = cptr[s]; i < cptr[s + 1] && known < f; ++i) {
      const int32_t c = clist[i];
      const int32_t wc = M[c + 1] - M[c];
      for (int32_t q = rptr[c] + wc; q < rptr[c + 1]; ++q) {
        const int32_t eq = rows[q];
        if (eq > b) take(eqpos[eq]);
      }
    }
    while (g <= G && gsup[g] < s) ++g;
    if (known < f && g <= G && gsup[g] == s) {
      for (int32_t q = gstart[g]; q < gstart[g + 1]; ++q) {
        const int32_t el = eseq[q];
        for (int32_t t = xelsn[el]; t < xelsn[el + 1]; ++t) {
          const int32_t P = posof[elsn[t]];
          if (feq[P + 1] > feq[P] && feq[P] > b) take(P);
        }
      }
    }
    if (known != f) {
      builder = -2;
      break;
    }
    std::sort(buf + 1, buf + nb + 1);
    int32_t q = w;
    for (int32_t i = 1; i <= nb; ++i)
      for (int32_t eq = feq[buf[i]]; eq < feq[buf[i] + 1]; ++eq) rl[++q] = eq;
  }
  if (builder != 0) {
    int32_t e2 = builder;
    SPR_ERROR(23, "SPRSMB", 0, 0, 0, lpu, e2);
    ierr = -3;
    return;
  }
  for (int32_t s = 1; s <= S; ++s) bstart[S + 1 + s] = 0;
  mspar[21] = 0;
  mspar[2] = 2 * S + R + 2;
}

void ELEMENT_MAX_DOFS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                      int32_t* mpar) {
  int32_t best = 0;
  for (int32_t e = 1; e <= mpar[1]; ++e) {
    int64_t n = 0;
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
      const int32_t node = mmnpc[p - 1];
      n += madof[node] - madof[node - 1];
    }
    best = std::max<int32_t>(best, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  }
  mpar[19] = best;
}

void SPR_INDEX_MAPS(const int32_t* msica, const int32_t* mtrees, const int32_t* meqn,
                    const int32_t* mpar, int32_t* mspar, int32_t* meqmap) {
  const int32_t nel = mspar[4], n = mspar[5], neq = mspar[7], S = mspar[10];
  mspar[40] = 1;
  mspar[42] = nel + n + 3;
  mspar[43] = nel + 2 * n + 4;
  mspar[41] = neq + mspar[43] + n;
  mspar[44] = 1;
  mspar[45] = 3 * S + 4;
  mspar[46] = 1;
  mspar[47] = mspar[14] + 1;
  const int32_t* xsndof = msica + nel + n + 2 - 1;
  const int32_t* sndof = msica + nel + 2 * n + 3 - 1;
  for (int32_t k = 1; k <= n; ++k)
    for (int32_t p = xsndof[k]; p < xsndof[k + 1]; ++p) meqmap[meqn[sndof[p] - 1] - 1] = k;
  for (int32_t s = 1; s <= S; ++s)
    for (int32_t e = mtrees[s - 1]; e < mtrees[s]; ++e) meqmap[neq + e - 1] = s;
  const int64_t k24 = mspar[23], k25 = mspar[24];
  const int64_t need = std::max<int64_t>(mpar[19], k24) + neq + k24 * (k24 + 1) / 2 + k25 * (k25 + 1) / 2;
  mspar[38] = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
}

void SPRDG1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, int32_t* mdiag,
            int32_t lpu, int32_t& ierr) {
  if (mspar[0] < 0) {
    mspar[0] = -66;
    ierr = -1;
    SPR_ERROR(30, "SPRDG1", 0, 0, 0, lpu, ierr);
    return;
  }
  mspar[0] = 66;
  ierr = 0;
  const int32_t S = mspar[10], neq = mspar[7], R = mspar[14];
  const bool short_mtrees = mspar[3] < 4 * S + 4;
  const bool short_msifa = mspar[2] < R + S + 2;
  if (short_mtrees || short_msifa) {
    mspar[0] = -2;
    if (lpu > 0) {
      sp::empty(lpu);
      sp::line(lpu, " *** ERROR from SPRDG1");
      if (short_mtrees) too_small(lpu, "MTREES too small", mspar[3], 4LL * S + 4);
      if (short_msifa) too_small(lpu, "MSIFA too small", mspar[2], static_cast<int64_t>(R) + S + 2);
    }
    ierr = -2;
    SPR_ERROR(36, "SPRDG1", 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t* rptr = mtrees + 3 * S + 3 - 1;
  for (int32_t s = 1; s <= S; ++s) {
    const int32_t a = mtrees[s - 1];
    const int32_t w = mtrees[s] - a;
    const int32_t f = rptr[s + 1] - rptr[s];
    int32_t p = msifa[R + s - 1];
    for (int32_t j = 0; j < w; ++j) {
      mdiag[a + j - 1] = neq + p;
      p += f - j;
    }
  }
}

}  // namespace vork
