// Sparse solver, symbolic assembly: the SPR nodes with their DOF lists, the list of distinct
// SPR nodes each element couples, and the identity ordering, in the first sections of MSICA.
#include <algorithm>

#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

constexpr FCStr kWorker("SPRSA1", 6);

// A failure of SPRSA1: MSPAR(1) = -1, IERR the given status, the message of `code`.
void assembly_failed(int32_t* mspar, int32_t status, int32_t code, int32_t lpu, int32_t& ierr) {
  SparseParams(mspar).status() = kSprAssemblyFailed;
  ierr = status;
  SPR_ERROR(code, kWorker, 0, 0, 0, lpu, ierr);
}

// The SPR nodes and their DOF lists, node by node: a free DOF that is a master of some
// constraint is an SPR node of its own, as it is met; then the node's other status-1 DOFs form
// one SPR node and its other status-2 DOFs another (chained through s2 while the node is
// scanned). s1 holds the master count of each DOF; s2 receives the SPR node of each DOF (-1
// for a slave of a constraint with masters, else 0). False after a failure.
bool build_spr_nodes(const int32_t* madof, const int32_t* msc, const int32_t* mpmceq,
                     const int32_t* meqn, int32_t nnode, int32_t neq, int32_t nsn, int32_t* mspar,
                     int32_t* xsndof, int32_t* sndof, const int32_t* s1, int32_t* s2, int32_t lpu,
                     int32_t& ierr) {
  int32_t k = 0, pos = 1;
  xsndof[0] = 1;
  // Room for one more SPR node, and for one more DOF in the DOF lists.
  auto node_room = [&]() {
    if (k + 1 <= nsn) return true;
    assembly_failed(mspar, -1, kSprQobInconsistent, lpu, ierr);
    return false;
  };
  auto add_dof = [&](int32_t d) {
    if (pos > neq) {
      assembly_failed(mspar, -2, kSprMsicaCorrupt, lpu, ierr);
      return false;
    }
    sndof[(pos++) - 1] = d;
    return true;
  };
  for (int32_t n = 1; n <= nnode; ++n) {
    int32_t head[2] = {0, 0}, tail[2] = {0, 0};  // status-1 and status-2 chains
    for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
      const int32_t e = meqn[d - 1];
      if (e < 0) {
        s2[d - 1] = qob::master_count(mpmceq, -e) > 0 ? -1 : 0;
      } else if (e > 0) {
        const int32_t st = msc[d - 1];
        if (st != kFreeDof && st != kLateFreeDof) continue;
        if (s1[d - 1] == 0) {
          const int32_t c = st - kFreeDof;
          s2[d - 1] = 0;
          if (head[c] == 0) head[c] = d;
          else s2[tail[c] - 1] = d;
          tail[c] = d;
        } else {
          if (!node_room() || !add_dof(d)) return false;
          ++k;
          xsndof[k] = pos;
          s2[d - 1] = k;
        }
      }
    }
    for (int32_t c = 0; c < 2; ++c) {
      if (head[c] == 0) continue;
      if (!node_room()) return false;
      ++k;
      int32_t d = head[c];
      while (d != 0) {
        const int32_t next = (d == tail[c]) ? 0 : s2[d - 1];
        if (!add_dof(d)) return false;
        s2[d - 1] = k;
        d = next;
      }
      xsndof[k] = pos;
    }
  }
  if (k < nsn) {
    assembly_failed(mspar, -1, kSprQobInconsistent, lpu, ierr);
    return false;
  }
  return true;
}

// The distinct SPR nodes of every element, a slave of a constraint with masters standing for
// the SPR nodes of its masters; mark (one word per SPR node) holds the element last listed.
// Returns the list length, or -1 after a failure; maxlen receives the longest element list.
int32_t build_element_lists(const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* madof,
                            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn,
                            int32_t nel, int32_t nconn, int32_t* mspar, int32_t* xelsn,
                            int32_t* elsn, const int32_t* s2, int32_t* mark, int32_t& maxlen,
                            int32_t lpu, int32_t& ierr) {
  int32_t pos = 1;
  xelsn[0] = 1;
  maxlen = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    auto append = [&](int32_t s) {
      if (mark[s - 1] == e) return true;
      if (pos > nconn) {
        assembly_failed(mspar, -3, kSprMsicaCorrupt, lpu, ierr);
        return false;
      }
      mark[s - 1] = e;
      elsn[(pos++) - 1] = s;
      return true;
    };
    for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
      const int32_t n = mmnpc[p - 1];
      for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
        const int32_t s = s2[d - 1];
        if (s > 0) {
          if (!append(s)) return -1;
        } else if (s < 0) {
          const int32_t c = -meqn[d - 1];
          for (int32_t q = mpmceq[c - 1] + 1; q < mpmceq[c]; ++q) {
            const int32_t sm = s2[mmceq[q - 1] - 1];
            if (sm > 0 && !append(sm)) return -1;
          }
        }
      }
    }
    xelsn[e] = pos;
    maxlen = std::max(maxlen, xelsn[e] - xelsn[e - 1]);
  }
  return pos - 1;
}

void SPRSA1(const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* madof, const int32_t* msc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn, int32_t nel,
            int32_t nnode, int32_t ndof, int32_t neq, int32_t nceq, int32_t nmmnpc, int32_t& nconn,
            int32_t nsn, int32_t* mspar, int32_t* xelsn, int32_t* elsn, int32_t* xsndof,
            int32_t* sndof, int32_t* order, int32_t* s1, int32_t* s2, int32_t lpu, int32_t& ierr) {
  (void)nmmnpc;
  ierr = 0;
  for (int32_t i = 0; i < ndof; ++i) s1[i] = s2[i] = 0;
  for (int32_t c = 1; c <= nceq; ++c)
    for (int32_t p = mpmceq[c - 1] + 1; p < mpmceq[c]; ++p) ++s1[mmceq[p - 1] - 1];
  if (!build_spr_nodes(madof, msc, mpmceq, meqn, nnode, neq, nsn, mspar, xsndof, sndof, s1, s2,
                       lpu, ierr))
    return;
  int32_t* mark = s1;
  for (int32_t i = 0; i < ndof; ++i) mark[i] = 0;
  int32_t maxlen = 0;
  const int32_t len = build_element_lists(mpmnpc, mmnpc, madof, mpmceq, mmceq, meqn, nel, nconn,
                                          mspar, xelsn, elsn, s2, mark, maxlen, lpu, ierr);
  if (len < 0) return;
  for (int32_t i = 1; i <= nsn; ++i) order[i - 1] = i;
  SparseParams sp(mspar);
  sp.status() = kSprAssembled;
  sp[kMsicaLength] = sp[kMsifaLength] = sp[kMtreesLength] = 0;
  nconn = len;
  sp.connectivity() = nconn;
  sp[kLargestElementNodes] = maxlen;
}

}  // namespace

void SPRSAS(const int32_t* mpar, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* madof,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn,
            int32_t* mspar, int32_t* msica, int32_t* scratch, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  const SystemParams p(mpar);
  SparseParams sp(mspar);
  if (p.elements() != sp.elements() || p.equations() != sp.equations()) {
    sp.status() = kSprAssemblyFailed;
    ierr = -4;
    SPR_ERROR(kSprParamsMismatch, "SPRSAS", 0, 0, 0, lpu, ierr);
    return;
  }
  const MsicaLayout lay = MsicaLayout::of(mspar);
  const int32_t nel = sp.elements(), nsn = sp.spr_nodes(), neq = sp.equations();
  int32_t nconn = sp.connectivity();
  const int32_t ndof = p.dofs();
  SPRSA1(mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, nel, p.nodes(), ndof, neq,
         p.constraints(), p[kElementNodeListLength], nconn, nsn, mspar,
         first_entry(msica, lay.element_pointers()), first_entry(msica, lay.element_nodes()),
         first_entry(msica, lay.node_dof_pointers()), first_entry(msica, lay.node_dofs()),
         first_entry(msica, lay.ordering()), scratch, scratch + ndof, lpu, ierr);
  if (ierr != 0) return;
  sp[kMsicaLength] = 4 * nsn + 2 * sp.connectivity() + nel + neq + 3;
  sp[kRenumberingWork] = 2 * (sp.connectivity() + 4 * nsn) + 3 * nel;
  sp[kTransformationWork] = std::max(nsn, nel) + 8 * nsn + 1;
}

}  // namespace vork
