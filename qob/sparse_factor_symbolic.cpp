// Sparse solver, symbolic factorisation: the sorted row list of every supernode (its own
// equations, then those merged from its children and from the elements assembled into it, at
// the granularity of SPR nodes) and the start of every supernode's block of factor values.
#include <algorithm>

#include "platform/fio/put.h"
#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using qob::put_too_small;

// The maps of the row-structure builder, carved from IWORK (2 NEQ + 3 NSN + 1 words), 1-based:
// position of each SPR node in the order, SPR-node position of each equation, marks per
// position, first equation of each position, and a buffer of collected positions.
struct RowMaps {
  int32_t* posof;  // NSN
  int32_t* eqpos;  // NEQ
  int32_t* mark;   // NSN
  int32_t* feq;    // NSN + 1
  int32_t* buf;    // NEQ (positions, at most NSN)
};

RowMaps carve_maps(int32_t* iwork, int32_t n, int32_t neq) {
  RowMaps m;
  m.posof = iwork - 1;
  m.eqpos = m.posof + n;
  m.mark = m.eqpos + neq;
  m.feq = m.mark + n;
  m.buf = m.feq + n + 1;
  return m;
}

// The length checks of SPRSMB, each short array printed; true when all pass.
bool symbolic_lengths_ok(const SparseParams<int32_t>& sp, const MsicaLayout& lay,
                         const MtreesLayout& mt, const MsifaLayout& mf, int32_t lpu) {
  const int64_t need_msica = lay.element_nodes() + lay.nc - 1;
  const int64_t need_mtrees = mt.length();
  const int64_t need_msifa = mf.length(lay.neq);
  bool ok = true;
  if (sp[kMsicaLength] < need_msica) {
    put_too_small(lpu, "MSICA too small", sp[kMsicaLength], need_msica);
    ok = false;
  }
  if (sp[kMtreesLength] < need_mtrees) {
    put_too_small(lpu, "MTREES too small", sp[kMtreesLength], need_mtrees);
    ok = false;
  }
  if (sp[kMsifaLength] < need_msifa) {
    put_too_small(lpu, "MSIFA too small", sp[kMsifaLength], need_msifa);
    ok = false;
  }
  return ok;
}

// The row lists of every supernode, group by group, at the granularity of SPR nodes: its own
// equations, then those of its children's rows above its block, then those of the elements
// of the group it receives. Returns 0, or -1 when the row lists pass R entries, -2 when a
// supernode ends with fewer rows than its front.
int32_t build_row_lists(const MsicaLayout& lay, const MtreesLayout& mt, const MsifaLayout& mf,
                        const int32_t* msica, int32_t* mtrees, int32_t* msifa,
                        const RowMaps& maps) {
  const int32_t n = static_cast<int32_t>(lay.nsn), neq = static_cast<int32_t>(lay.neq);
  const int32_t S = static_cast<int32_t>(mt.s), G = static_cast<int32_t>(mt.g);
  const int32_t R = static_cast<int32_t>(mf.r);
  const int32_t* xelsn = section(msica, lay.element_pointers());
  const int32_t* xsndof = section(msica, lay.node_dof_pointers());
  const int32_t* order = section(msica, lay.ordering());
  const int32_t* elsn = section(msica, lay.element_nodes());
  const int32_t* M = section(mtrees, mt.first_equations());
  const int32_t* cptr = section(mtrees, mt.child_pointers());
  const int32_t* clist = section(mtrees, mt.child_list());
  int32_t* rptr = section(mtrees, mt.row_pointers());  // fronts, turned into pointers
  const int32_t* eseq = section(mtrees, mt.element_sequence());
  const int32_t* gstart = section(mtrees, mt.group_starts());
  const int32_t* gsup = section(mtrees, mt.group_supernodes());
  int32_t* rows = section(msifa, mf.row_lists());
  int32_t* bstart = section(msifa, mf.block_starts());
  int32_t *posof = maps.posof, *eqpos = maps.eqpos, *mark = maps.mark, *feq = maps.feq,
          *buf = maps.buf;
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
  (void)neq;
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
  int32_t g = 1;
  for (int32_t s = 1; s <= S; ++s) {
    const int32_t a = M[s], b = M[s + 1] - 1, w = b - a + 1;
    const int32_t f = rptr[s + 1] - rptr[s];
    if (R < rptr[s] + f - 1) return -1;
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
    if (known != f) return -2;
    std::sort(buf + 1, buf + nb + 1);
    int32_t q = w;
    for (int32_t i = 1; i <= nb; ++i)
      for (int32_t eq = feq[buf[i]]; eq < feq[buf[i] + 1]; ++eq) rl[++q] = eq;
  }
  return 0;
}

}  // namespace

void SPRSMB(int32_t* mspar, const int32_t* msica, int32_t* mtrees, int32_t* msifa,
            const int32_t* meqn, int32_t* iwork, int32_t lpu, int32_t& ierr) {
  (void)meqn;
  if (qob::preceding_spr_error(mspar, kSprFactorSymbolic, "SPRSMB", lpu, ierr)) return;
  SparseParams sp(mspar);
  sp.status() = kSprFactorSymbolic;
  ierr = 0;
  const MsicaLayout lay = MsicaLayout::of(mspar);
  const MtreesLayout mt{sp.supernodes(), sp.groups(), sp.sequenced()};
  const MsifaLayout mf{sp.supernodes(), sp.row_list_length()};
  if (!symbolic_lengths_ok(sp, lay, mt, mf, lpu)) {
    sp.status() = kSprArrayTooShort;
    ierr = -2;
    SPR_ERROR(kSprSymbolicArraysShort, "SPRSMB", 0, 0, 0, lpu, ierr);
    return;
  }
  const RowMaps maps =
      carve_maps(iwork, static_cast<int32_t>(lay.nsn), static_cast<int32_t>(lay.neq));
  const int32_t builder = build_row_lists(lay, mt, mf, msica, mtrees, msifa, maps);
  if (builder != 0) {
    // Reported with the builder's status, then IERR -3; MSPAR(1) stays 4.
    int32_t status = builder;
    SPR_ERROR(kSprSprInconsistent, "SPRSMB", 0, 0, 0, lpu, status);
    ierr = -3;
    return;
  }
  // Panels: this system never sets the cache size, so none are recorded.
  int32_t* panel_starts = section(msifa, mf.panel_starts());
  for (int32_t s = 1; s <= mt.s; ++s) panel_starts[s] = 0;
  sp[kPanelListLength] = 0;
  sp[kMsifaLength] = static_cast<int32_t>(mf.length(sp[kPanelListLength]));
}

void ELEMENT_MAX_DOFS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                      int32_t* mpar) {
  SystemParams p(mpar);
  int32_t best = 0;
  for (int32_t e = 1; e <= p.elements(); ++e) {
    int64_t n = 0;
    for (int32_t q = mpmnpc[e - 1]; q < mpmnpc[e]; ++q) {
      const int32_t node = mmnpc[q - 1];
      n += madof[node] - madof[node - 1];
    }
    best = std::max<int32_t>(best, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  }
  p[kLargestElementDofs] = best;
}

void SPR_INDEX_MAPS(const int32_t* msica, const int32_t* mtrees, const int32_t* meqn,
                    const int32_t* mpar, int32_t* mspar, int32_t* meqmap) {
  SparseParams sp(mspar);
  const MsicaLayout lay = MsicaLayout::of(mspar);
  const int32_t n = sp.spr_nodes(), neq = sp.equations(), S = sp.supernodes();
  const MtreesLayout mt{S};
  const MsifaLayout mf{S, sp.row_list_length()};
  sp[kElementPointersStart] = static_cast<int32_t>(lay.element_pointers());
  sp[kNodeDofPointersStart] = static_cast<int32_t>(lay.node_dof_pointers());
  sp[kNodeDofsStart] = static_cast<int32_t>(lay.node_dofs());
  sp[kElementNodesStart] = static_cast<int32_t>(lay.element_nodes());
  sp[kFirstEquationsStart] = static_cast<int32_t>(mt.first_equations());
  sp[kRowPointersStart] = static_cast<int32_t>(mt.row_pointers());
  sp[kRowListsStart] = static_cast<int32_t>(mf.row_lists());
  sp[kBlockStartsStart] = static_cast<int32_t>(mf.block_starts());
  const int32_t* xsndof = section(msica, lay.node_dof_pointers());
  const int32_t* sndof = section(msica, lay.node_dofs());
  for (int32_t k = 1; k <= n; ++k)
    for (int32_t q = xsndof[k]; q < xsndof[k + 1]; ++q) meqmap[meqn[sndof[q] - 1] - 1] = k;
  for (int32_t s = 1; s <= S; ++s)
    for (int32_t e = mtrees[s - 1]; e < mtrees[s]; ++e) meqmap[neq + e - 1] = s;
  const int64_t k24 = sp[kLargestElementNodes], k25 = sp[kLargestElementEquations];
  const int64_t need = std::max<int64_t>(SystemParams(mpar)[kLargestElementDofs], k24) + neq +
                       k24 * (k24 + 1) / 2 + k25 * (k25 + 1) / 2;
  sp[kAssemblyWork] = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
}

void SPRDG1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, int32_t* mdiag,
            int32_t lpu, int32_t& ierr) {
  if (qob::preceding_spr_error(mspar, kSprDiagonals, "SPRDG1", lpu, ierr)) return;
  SparseParams sp(mspar);
  sp.status() = kSprDiagonals;
  ierr = 0;
  const int32_t S = sp.supernodes(), neq = sp.equations(), R = sp.row_list_length();
  const MtreesLayout mt{S};
  const MsifaLayout mf{S, R};
  const int64_t need_mtrees = 4LL * S + 4, need_msifa = static_cast<int64_t>(R) + S + 2;
  const bool short_mtrees = sp[kMtreesLength] < need_mtrees;
  const bool short_msifa = sp[kMsifaLength] < need_msifa;
  if (short_mtrees || short_msifa) {
    sp.status() = kSprArrayTooShort;
    if (lpu > 0) {
      fio::blank(lpu);
      fio::put(lpu, " *** ERROR from SPRDG1");
      if (short_mtrees) put_too_small(lpu, "MTREES too small", sp[kMtreesLength], need_mtrees);
      if (short_msifa) put_too_small(lpu, "MSIFA too small", sp[kMsifaLength], need_msifa);
    }
    ierr = -2;
    SPR_ERROR(kSprFactorArraysShort, "SPRDG1", 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t* M = section(mtrees, mt.first_equations());
  const int32_t* rptr = section(mtrees, mt.row_pointers());
  const int32_t* bstart = section(msifa, mf.block_starts());
  for (int32_t s = 1; s <= S; ++s) {
    const int32_t a = M[s];
    const int32_t w = M[s + 1] - a;
    const int32_t f = rptr[s + 1] - rptr[s];
    int32_t p = bstart[s];
    for (int32_t j = 0; j < w; ++j) {
      mdiag[a + j - 1] = neq + p;
      p += f - j;
    }
  }
}

}  // namespace vork
