// Sparse solver, transformation: elimination tree of the SPR nodes, postorder, column counts,
// fundamental supernodes, the children order that keeps the multifrontal stack small, the
// element assembly sequence and the final equation numbers (every supernode owns a run of
// consecutive equations).
#include <algorithm>
#include <cstdint>

#include "qob/solvers.h"

namespace vork {

namespace {

inline int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }
inline int64_t tri(int64_t f) { return f * (f + 1) / 2; }
inline int64_t block_size(int64_t f, int64_t w) { return f * w - w * (w - 1) / 2; }

void space_error(int32_t* mspar, int32_t code, int32_t status, int32_t lpu, int32_t& ierr) {
  mspar[0] = status;
  ierr = -2;
  SPR_ERROR(code, "SPRTRS", 0, 0, 0, lpu, ierr);
}

}  // namespace

void SPR_COPY_INTEGERS(int32_t n, const int32_t* x, int32_t incx, int32_t* y, int32_t incy) {
  if (n <= 0) return;
  int64_t ix = incx >= 0 ? 0 : static_cast<int64_t>(-incx) * (n - 1);
  int64_t iy = incy >= 0 ? 0 : static_cast<int64_t>(-incy) * (n - 1);
  for (int32_t k = 0; k < n; ++k, ix += incx, iy += incy) y[iy] = x[ix];
}

void SPR_SORT_ASCENDING(int32_t n, int32_t* list, int32_t& flag) {
  flag = 0;
  if (n < 1) {
    flag = -1;
    return;
  }
  if (n == 1) return;
  int32_t stack[2 * 25];
  int32_t sp = 0;
  int32_t lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo + 1 >= 10) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (list[mid] < list[lo]) std::swap(list[mid], list[lo]);
      if (list[hi] < list[lo]) std::swap(list[hi], list[lo]);
      if (list[hi] < list[mid]) std::swap(list[hi], list[mid]);
      const int32_t pivot = list[mid];
      int32_t i = lo, j = hi;
      while (i <= j) {
        while (list[i] < pivot) ++i;
        while (list[j] > pivot) --j;
        if (i <= j) {
          std::swap(list[i], list[j]);
          ++i;
          --j;
        }
      }
      // [lo, j] and [i, hi]: stack the larger, go on with the smaller.
      int32_t al = lo, ah = j, bl = i, bh = hi;
      if (ah - al > bh - bl) {
        std::swap(al, bl);
        std::swap(ah, bh);
      }
      if (sp >= 25) {
        flag = -1;
        return;
      }
      stack[2 * sp] = bl;
      stack[2 * sp + 1] = bh;
      ++sp;
      lo = al;
      hi = ah;
      continue;
    }
    if (sp == 0) break;
    --sp;
    lo = stack[2 * sp];
    hi = stack[2 * sp + 1];
  }
  for (int32_t i = 1; i < n; ++i) {
    const int32_t v = list[i];
    int32_t j = i - 1;
    while (j >= 0 && list[j] > v) {
      list[j + 1] = list[j];
      --j;
    }
    list[j + 1] = v;
  }
}

void SPRTRS(int32_t* mspar, int32_t* msica, int32_t* mtrees, int32_t* meqn, int32_t ndof,
            int32_t* iwork, double* rstat, int32_t lpu, int32_t& ierr) {
  (void)ndof;
  if (mspar[0] < 0) {
    mspar[0] = -3;
    ierr = -1;
    SPR_ERROR(30, "SPRTRS", 0, 0, 0, lpu, ierr);
    return;
  }
  ierr = 0;
  const int32_t nel = mspar[4], n = mspar[5], nc = mspar[6], neq = mspar[7];
  const int32_t l36 = mspar[35], l38 = mspar[37];
  const int64_t elsn_start = static_cast<int64_t>(nel) + 3LL * n + neq + 4;
  if (mspar[1] < elsn_start + 2LL * nc + n - 1) {
    space_error(mspar, 31, -2, lpu, ierr);
    return;
  }
  if (l38 < 5LL * n) {
    space_error(mspar, 31, -3, lpu, ierr);
    return;
  }
  // MSICA sections (1-based views).
  const int32_t* xelsn = msica - 1;
  int32_t* xsnel = msica + nel + 1 - 1;
  const int32_t* xsndof = msica + nel + n + 2 - 1;
  const int32_t* sndof = msica + nel + 2 * n + 3 - 1;
  int32_t* order = msica + nel + 2 * n + neq + 3 - 1;
  const int32_t* elsn = msica + elsn_start - 1 - 1;
  int32_t* snel = msica + elsn_start + nc - 1 - 1;
  if (mspar[0] == 1) SPR_NODE_ELEMENT_LISTS(xelsn + 1, elsn + 1, xsnel + 1, snel + 1, nel, n, nc, iwork);
  mspar[0] = 3;
  if (rstat)
    for (int k = 0; k < 4; ++k) rstat[k] = 0.0;
  if (n == 0) {
    // No free equations: an empty tree of no supernodes, groups or sequenced elements. Its
    // MTREES (6 words) and MSIFA (2 words) sections are those of the general layout, so that
    // the later phases accept it as they accept any other structure.
    int32_t* M = mtrees - 1;
    M[1] = neq + 1;  // first equation after the last supernode
    M[2] = 1;        // child pointer
    M[3] = 0;        // root count
    M[5] = 1;        // end of the element groups in the (empty) element sequence
    M[6] = 1;        // supernode after the last group
    mspar[9] = mspar[10] = mspar[11] = 0;
    mspar[2] = neq + 2;
    mspar[3] = 6;
    return;
  }
  // The work below keeps eight arrays of NSN words and one of max(NSN, NEL) + 1 words in
  // IWORK, and MTREES grows to 6 x NSN + NEL + 6 words at most: the lengths the symbolic
  // assembly sets. Shorter arrays (inconsistent control data) are refused before any of that
  // work starts, so that nothing is written past either array.
  if (l36 < 6LL * n + nel + 6 || l38 < 8LL * n + std::max(n, nel) + 1) {
    space_error(mspar, 33, -3, lpu, ierr);
    return;
  }

  // IWORK regions A..H of n words, then the extra region.
  int32_t* A = iwork - 1;
  int32_t* B = A + n;
  int32_t* C = B + n;
  int32_t* D = C + n;
  int32_t* E = D + n;
  int32_t* F = E + n;
  int32_t* G = F + n;
  int32_t* H = G + n;
  int32_t* X = H + n;  // max(n, nel) + 1 words
  int32_t* invp = A;
  int32_t* parent = B;

  // Elimination tree in the given order.
  for (int32_t k = 1; k <= n; ++k) invp[order[k]] = k;
  {
    int32_t* anc = C;
    for (int32_t k = 1; k <= n; ++k) {
      parent[k] = 0;
      anc[k] = 0;
      const int32_t x = order[k];
      for (int32_t p = xsnel[x]; p < xsnel[x + 1]; ++p) {
        const int32_t el = snel[p];
        for (int32_t q = xelsn[el]; q < xelsn[el + 1]; ++q) {
          int32_t r = invp[elsn[q]];
          if (r >= k) continue;
          while (anc[r] != 0 && anc[r] != k) {
            const int32_t t = anc[r];
            anc[r] = k;
            r = t;
          }
          if (anc[r] == 0) {
            anc[r] = k;
            parent[r] = k;
          }
        }
      }
    }
  }
  // Children lists (increasing), then the postorder from node n, roots downwards.
  {
    int32_t* head = G;
    int32_t* sib = H;
    for (int32_t k = 1; k <= n; ++k) head[k] = sib[k] = 0;
    for (int32_t i = n - 1; i >= 1; --i) {
      const int32_t p = parent[i];
      if (p) {
        sib[i] = head[p];
        head[p] = i;
      }
    }
    int32_t* plist = F;
    int32_t* stack = C;
    int32_t t = 0;
    for (int32_t r = n; r >= 1; --r) {
      if (parent[r] != 0) continue;
      int32_t sp = 0;
      stack[++sp] = r;
      while (sp > 0) {
        const int32_t v = stack[sp];
        const int32_t c = head[v];
        if (c) {
          head[v] = sib[c];
          stack[++sp] = c;
        } else {
          plist[++t] = v;
          --sp;
        }
      }
    }
    int32_t* invpost = A;
    for (int32_t k = 1; k <= n; ++k) invpost[plist[k]] = k;
    for (int32_t k = 1; k <= n; ++k) {
      D[k] = order[plist[k]];
      const int32_t p = parent[plist[k]];
      E[k] = p ? invpost[p] : 0;
    }
    for (int32_t k = 1; k <= n; ++k) {
      order[k] = D[k];
      parent[k] = E[k];
    }
    for (int32_t k = 1; k <= n; ++k) invp[order[k]] = k;
  }
  if (l36 < 6LL * n + nel + 5 || l38 < 9LL * n + 1) {
    space_error(mspar, 33, -3, lpu, ierr);
    return;
  }

  // Column counts in SPR nodes (cntS) and in equations (cntE) by row-subtree walks.
  int32_t* wt = C;
  int32_t* cntS = D;
  int32_t* cntE = E;
  {
    int32_t* mark = F;
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t x = order[k];
      wt[k] = xsndof[x + 1] - xsndof[x];
      cntS[k] = 1;
      cntE[k] = wt[k];
      mark[k] = 0;
    }
    for (int32_t i = 1; i <= n; ++i) {
      mark[i] = i;
      const int32_t x = order[i];
      for (int32_t p = xsnel[x]; p < xsnel[x + 1]; ++p) {
        const int32_t el = snel[p];
        for (int32_t q = xelsn[el]; q < xelsn[el + 1]; ++q) {
          int32_t r = invp[elsn[q]];
          if (r >= i) continue;
          while (mark[r] != i) {
            mark[r] = i;
            ++cntS[r];
            cntE[r] += wt[i];
            r = parent[r];
          }
        }
      }
    }
  }
  if (l38 < 8LL * n + 2) {
    space_error(mspar, 34, -3, lpu, ierr);
    return;
  }
  // Fundamental supernodes.
  int32_t* nchild = G;
  int32_t* snode = H;
  for (int32_t k = 1; k <= n; ++k) nchild[k] = 0;
  for (int32_t k = 1; k <= n; ++k)
    if (parent[k]) ++nchild[parent[k]];
  int32_t S = 0;
  int32_t* sfirst = X;  // S+1
  for (int32_t k = 1; k <= n; ++k) {
    if (k > 1 && parent[k - 1] == k && nchild[k] == 1 && cntS[k - 1] == cntS[k] + 1) {
      snode[k] = S;
    } else {
      snode[k] = ++S;
      sfirst[S] = k;
    }
  }
  sfirst[S + 1] = n + 1;
  int32_t* sw = A;
  int32_t* sf = D;  // overwrites cntS, read no more
  int32_t* spar = B;
  for (int32_t s = 1; s <= S; ++s) {
    int32_t w = 0;
    for (int32_t k = sfirst[s]; k < sfirst[s + 1]; ++k) w += wt[k];
    sw[s] = w;
    sf[s] = cntE[sfirst[s]];
    const int32_t p = parent[sfirst[s + 1] - 1];
    spar[s] = p ? snode[p] : 0;
  }
  // MTREES sections (1-based view).
  int32_t* M = mtrees - 1;
  if (l36 < 6LL * S + 5 || l38 < 2LL * n + 4LL * S + 1) {
    space_error(mspar, 33, -3, lpu, ierr);
    return;
  }
  int32_t* cptr = M + S + 1;       // S+1 pointers into the child list (1-based)
  int32_t* clist = M + 2 * S + 2;  // S+1 entries
  int32_t* front = M + 3 * S + 3;
  {
    int32_t* cc = G;  // children count per supernode
    for (int32_t s = 1; s <= S; ++s) cc[s] = 0;
    int32_t nroot = 0;
    for (int32_t s = 1; s <= S; ++s) {
      if (spar[s]) ++cc[spar[s]];
      else ++nroot;
    }
    cptr[1] = 1;
    for (int32_t s = 1; s <= S; ++s) cptr[s + 1] = cptr[s] + cc[s];
    for (int32_t s = 1; s <= S; ++s) cc[s] = cptr[s];
    int32_t rpos = cptr[S + 1];
    for (int32_t s = 1; s <= S; ++s) {
      if (spar[s]) clist[cc[spar[s]]++] = s;
      else clist[rpos++] = -s;
    }
    clist[S + 1] = nroot;
    for (int32_t s = 1; s <= S; ++s) {
      front[s] = sf[s];
      M[s] = sfirst[s];
    }
    M[S + 1] = n + 1;
  }

  // Children order by decreasing peak - update size; peaks of the multifrontal stack.
  int32_t* peak = E;  // clamped values
  int32_t* usz = F;
  for (int32_t s = 1; s <= S; ++s) {
    const int64_t Fs = tri(sf[s]);
    const int32_t c0 = cptr[s], c1 = cptr[s + 1];
    int64_t pk = Fs;
    if (c1 > c0) {
      for (int32_t i = c0 + 1; i < c1; ++i) {
        const int32_t v = clist[i];
        const int64_t kv = static_cast<int64_t>(peak[v]) - usz[v];
        int32_t j = i - 1;
        while (j >= c0 && static_cast<int64_t>(peak[clist[j]]) - usz[clist[j]] < kv) {
          clist[j + 1] = clist[j];
          --j;
        }
        clist[j + 1] = v;
      }
      int64_t sumu = 0;
      pk = 0;
      for (int32_t i = c0; i < c1; ++i) {
        pk = std::max(pk, sumu + peak[clist[i]]);
        sumu += usz[clist[i]];
      }
      pk = std::max(pk, sumu + Fs);
    }
    peak[s] = clamp32(pk);
    usz[s] = clamp32(tri(sf[s] - sw[s]));
  }
  // Renumber the supernodes in the postorder that visits children in the new order,
  // the highest root first.
  int32_t* newnum = G;
  int32_t* oldof = H;
  {
    int32_t* stack = B;
    int32_t* iter = C;
    for (int32_t s = 1; s <= S; ++s) iter[s] = cptr[s];
    int32_t t = 0;
    const int32_t r0 = cptr[S + 1];
    for (int32_t ir = r0 + clist[S + 1] - 1; ir >= r0; --ir) {
      const int32_t r = -clist[ir];
      int32_t sp = 0;
      stack[++sp] = r;
      while (sp > 0) {
        const int32_t v = stack[sp];
        if (iter[v] < cptr[v + 1]) {
          stack[++sp] = clist[iter[v]++];
        } else {
          ++t;
          newnum[v] = t;
          oldof[t] = v;
          --sp;
        }
      }
    }
  }
  // Permuted child lists in the spare MTREES space, then copied back.
  {
    int32_t* nptr = M + 4 * S + 4;  // S+1
    int32_t* nlist = nptr + S + 1;  // S+1
    nptr[1] = 1;
    int32_t pos = 1;
    for (int32_t t = 1; t <= S; ++t) {
      const int32_t s = oldof[t];
      for (int32_t i = cptr[s]; i < cptr[s + 1]; ++i) nlist[pos++] = newnum[clist[i]];
      nptr[t + 1] = pos;
    }
    const int32_t nroot = clist[S + 1];
    const int32_t r0 = pos;
    for (int32_t i = cptr[S + 1]; i < cptr[S + 1] + nroot; ++i) nlist[pos++] = newnum[-clist[i]];
    int32_t flag = 0;
    if (nroot > 1) SPR_SORT_ASCENDING(nroot, nlist + r0, flag);
    if (flag != 0) {
      ierr = -3;
      SPR_ERROR(23, "SPRTRS", 0, 0, 0, lpu, ierr);
      return;
    }
    for (int32_t i = r0; i < pos; ++i) nlist[i] = -nlist[i];
    nlist[S + 1] = nroot;
    for (int32_t i = 1; i <= S + 1; ++i) {
      cptr[i] = nptr[i];
      clist[i] = nlist[i];
    }
    // SPR-node order, widths and fronts in the new supernode order.
    int32_t* nord = C;
    int32_t* nw = E;
    int32_t* nf = F;
    int32_t k = 0;
    for (int32_t t = 1; t <= S; ++t) {
      const int32_t s = oldof[t];
      M[t] = k + 1;
      for (int32_t j = sfirst[s]; j < sfirst[s + 1]; ++j) nord[++k] = order[j];
      nw[t] = sw[s];
      nf[t] = sf[s];
    }
    M[S + 1] = n + 1;
    for (int32_t j = 1; j <= n; ++j) order[j] = nord[j];
    for (int32_t t = 1; t <= S; ++t) {
      sw[t] = nw[t];
      sf[t] = nf[t];
      front[t] = nf[t];
    }
  }
  if (l36 < 6LL * S + nel + 6 || l38 < static_cast<int64_t>(n) + S + nel) {
    space_error(mspar, 33, -3, lpu, ierr);
    return;
  }

  // Element sequence and groups.
  int32_t ne_placed = 0;
  for (int32_t e = 1; e <= nel; ++e)
    if (xelsn[e + 1] > xelsn[e]) ++ne_placed;
  int32_t* placed = X;
  for (int32_t e = 1; e <= nel; ++e) placed[e] = 0;
  int32_t* eseq = M + 4 * S + 4;  // eseq[1..NE]
  int32_t ng = 0;
  int32_t pos = 0;
  int64_t sumF = 0;
  int32_t maxeq = 0;
  {
    // Group starts and supernodes are written behind the sequence.
    int32_t* gstart = eseq + ne_placed;  // [1..G+1]
    // The group count is at most S; the supernode list goes after G+1 starts, so collect the
    // supernodes first into B and place them afterwards.
    int32_t* gsn = B;
    for (int32_t t = 1; t <= S; ++t) {
      const int32_t before = pos;
      for (int32_t k = M[t]; k < M[t + 1]; ++k) {
        const int32_t x = order[k];
        for (int32_t p = xsnel[x]; p < xsnel[x + 1]; ++p) {
          const int32_t el = snel[p];
          if (placed[el]) continue;
          placed[el] = 1;
          eseq[++pos] = el;
          int32_t neqe = 0;
          for (int32_t q = xelsn[el]; q < xelsn[el + 1]; ++q) {
            const int32_t y = elsn[q];
            neqe += xsndof[y + 1] - xsndof[y];
          }
          maxeq = std::max(maxeq, neqe);
        }
      }
      if (pos > before) {
        ++ng;
        gstart[ng] = before + 1;
        gsn[ng] = t;
        sumF += tri(sf[t]);
      }
    }
    gstart[ng + 1] = pos + 1;
    int32_t* gsup = gstart + ng + 1;
    for (int32_t g = 1; g <= ng; ++g) gsup[g] = gsn[g];
    gsup[ng + 1] = S + 1;
  }
  mspar[18] = pos;
  mspar[19] = clamp32(sumF);
  mspar[24] = maxeq;

  // First equation of each supernode; sizes; stack simulation.
  {
    int32_t e = 1;
    for (int32_t t = 1; t <= S; ++t) {
      M[t] = e;
      e += sw[t];
    }
    M[S + 1] = e;
  }
  int32_t maxf = 0, maxw = 0;
  int64_t sumf = 0, nfac = 0;
  int64_t stack_total = 0, stack_peak = 0;
  int32_t mats = 0, mats_peak = 0;
  for (int32_t t = 1; t <= S; ++t) {
    maxf = std::max(maxf, sf[t]);
    maxw = std::max(maxw, sw[t]);
    sumf += sf[t];
    nfac += block_size(sf[t], sw[t]);
    stack_total += tri(sf[t]);
    ++mats;
    stack_peak = std::max(stack_peak, stack_total);
    mats_peak = std::max(mats_peak, mats);
    for (int32_t i = cptr[t]; i < cptr[t + 1]; ++i) {
      const int32_t c = clist[i];
      stack_total -= tri(sf[c] - sw[c]);
      --mats;
    }
    stack_total -= block_size(sf[t], sw[t]);
    if (sf[t] == sw[t]) --mats;
  }
  mspar[13] = maxf;
  mspar[12] = maxw;
  mspar[14] = clamp32(sumf);
  mspar[15] = clamp32(nfac);
  mspar[16] = clamp32(stack_peak);
  mspar[17] = mats_peak;

  // New equation numbers: SPR nodes in the final order, DOFs in DOF-list order.
  {
    int32_t e = 0;
    for (int32_t k = 1; k <= n; ++k) {
      const int32_t x = order[k];
      for (int32_t p = xsndof[x]; p < xsndof[x + 1]; ++p) meqn[sndof[p] - 1] = ++e;
    }
  }
  mspar[9] = 0;
  mspar[10] = S;
  mspar[11] = ng;
  mspar[2] = clamp32(2LL * S + mspar[14] + neq + 2);
  mspar[3] = 2 * ng + 4 * S + pos + 6;
}

}  // namespace vork
