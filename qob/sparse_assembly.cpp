// Sparse solver, element assembly: adds T^T E T of one element into the supernodal factor
// storage SM and -T^T E g into the right-hand sides, T expressing every element DOF through the
// equations (a dependent DOF through its masters) and g holding the prescribed constants.
// Two small tables built per call (local index of each equation, SM position of each pair of
// local indices) make every addition two look-ups.
#include <algorithm>

#include "qob/solver_common.h"
#include "qob/solvers.h"

namespace vork {

namespace {

constexpr FCStr kName("SPRADM", 6);

inline int64_t packed(int64_t n, int64_t a, int64_t b) {
  // a <= b, 1-based: position of (a, b) in a packed triangle of order n, from 0
  return n * (a - 1) - (a - 1) * (a - 2) / 2 + (b - a);
}

// A failure of SPRADM: IERR and the message of `code` (values I2 and I3).
void assembly_failed(int32_t status, int32_t code, int32_t i2, int32_t i3, int32_t lpu,
                     int32_t& ierr) {
  ierr = status;
  SPR_ERROR(code, kName, 0, i2, i3, lpu, ierr);
}

// The structures SPRADM reads, as 1-based section views through the start words of MSPAR.
struct Structure {
  int32_t neq;
  const int32_t* xelsn;   // element pointers
  const int32_t* elsn;    // element-to-SPR-node list
  const int32_t* xsndof;  // SPR-node DOF pointers
  const int32_t* sndof;   // SPR-node DOF list
  const int32_t* M;       // first equation of each supernode
  const int32_t* rptr;    // supernode row pointers
  const int32_t* rows;    // row lists
  const int32_t* bstart;  // block starts
  const int32_t* meqmap;  // SPR node of each equation, then supernode of each factor column

  Structure(const int32_t* mpar, const int32_t* mspar, const int32_t* msica,
            const int32_t* mtrees, const int32_t* msifa, const int32_t* eqmap)
      : neq(SystemParams(mpar).equations()), meqmap(eqmap) {
    const SparseParams sp(mspar);
    xelsn = section(msica, sp[kElementPointersStart]);
    elsn = section(msica, sp[kElementNodesStart]);
    xsndof = section(msica, sp[kNodeDofPointersStart]);
    sndof = section(msica, sp[kNodeDofsStart]);
    M = section(mtrees, sp[kFirstEquationsStart]);
    rptr = section(mtrees, sp[kRowPointersStart]);
    rows = section(msifa, sp[kRowListsStart]);
    bstart = section(msifa, sp[kBlockStartsStart]);
  }
  // Equations of the SPR node holding equation e.
  int32_t node_size(int32_t e) const {
    const int32_t y = meqmap[e - 1];
    return xsndof[y + 1] - xsndof[y];
  }
  int32_t supernode(int32_t e) const { return meqmap[neq + e - 1]; }
};

// The tables of one element in IWORK (1-based, iw[k] = IWORK(k)): the K sorted lowest
// equations of the element's SPR nodes from 1, the local index map of the NN equations at I,
// the position table at H and the SPR-node pair table at L.
class ElementTables {
 public:
  ElementTables(const Structure& st, int32_t* iwork) : st_(st), iw_(iwork - 1) {}

  int32_t& iw(int64_t k) const { return iw_[k]; }
  // Lowest equation of each SPR node of element iel, and NN.
  void lowest_equations(const int32_t* meqn, int32_t iel) {
    K_ = st_.xelsn[iel + 1] - st_.xelsn[iel];
    nn_ = 0;
    for (int32_t k = 1; k <= K_; ++k) {
      const int32_t x = st_.elsn[st_.xelsn[iel] + k - 1];
      iw_[k] = meqn[st_.sndof[st_.xsndof[x]] - 1];
      nn_ += st_.xsndof[x + 1] - st_.xsndof[x];
    }
  }
  int32_t nodes() const { return K_; }
  int64_t equations() const { return nn_; }
  // Words the tables need behind the first `base` words.
  int64_t need(int64_t base) const {
    return base + st_.neq + nn_ * (nn_ + 1) / 2 + static_cast<int64_t>(K_) * (K_ + 1) / 2;
  }
  void place(int64_t base) {
    I_ = base + 1;
    H_ = I_ + st_.neq;
    L_ = H_ + nn_ * (nn_ + 1) / 2;
  }
  bool node_pair_table();
  void local_index_map();
  void position_table();
  // SM position (from SM(NEQ+1)) of the coefficient of equations e1 and e2 of the element.
  int64_t pos(int32_t e1, int32_t e2) const {
    int32_t a = iw_[I_ + e1 - 1], b = iw_[I_ + e2 - 1];
    if (a > b) std::swap(a, b);
    return iw_[H_ + packed(nn_, a, b)];
  }

 private:
  const Structure& st_;
  int32_t* iw_;
  int32_t K_ = 0;
  int64_t nn_ = 0, I_ = 0, H_ = 0, L_ = 0;
};

// For each SPR node k: the position of the diagonal of its lowest equation, then of its
// coupling with every later node k', walking the row list of its supernode with one cursor.
// False when the row lists do not hold a coupling.
bool ElementTables::node_pair_table() {
  for (int32_t k = 1; k <= K_; ++k) {
    const int32_t fk = iw_[k];
    const int32_t J = st_.supernode(fk);
    const int32_t first = st_.M[J], ncol = st_.M[J + 1] - st_.M[J];
    const int32_t nrow = st_.rptr[J + 1] - st_.rptr[J];
    const int64_t c = fk - first;
    const int64_t d = st_.bstart[J] + c * nrow - c * (c - 1) / 2;
    iw_[L_ + packed(K_, k, k)] = static_cast<int32_t>(d);
    int32_t ri = ncol;
    int64_t cp = d + (first + ncol - fk);
    for (int32_t k2 = k + 1; k2 <= K_; ++k2) {
      const int32_t f2 = iw_[k2];
      if (f2 < first + ncol) {
        iw_[L_ + packed(K_, k, k2)] = static_cast<int32_t>(d + (f2 - fk));
        continue;
      }
      bool found = false;
      while (ri < nrow) {
        const int32_t row = st_.rows[st_.rptr[J] + ri];
        if (row > f2) break;
        if (row == f2) {
          iw_[L_ + packed(K_, k, k2)] = static_cast<int32_t>(cp);
          found = true;
        }
        const int32_t step = st_.node_size(row);
        ri += step;
        cp += step;
        if (found) break;
      }
      if (!found) return false;
    }
  }
  return true;
}

// The equations of node k, in sorted node order, get the next local indices.
void ElementTables::local_index_map() {
  int32_t* lmap = iw_ + I_ - 1;  // lmap[e]
  int32_t next = 0;
  for (int32_t k = 1; k <= K_; ++k) {
    const int32_t fk = iw_[k];
    const int32_t nk = st_.node_size(fk);
    for (int32_t j = 0; j < nk; ++j) lmap[fk + j] = ++next;
  }
}

// Positions of every pair of local indices: within one node from its diagonal entry, between
// two nodes from their pair entry, column by column.
void ElementTables::position_table() {
  const int32_t* lmap = iw_ + I_ - 1;
  for (int32_t k = 1; k <= K_; ++k) {
    const int32_t fk = iw_[k];
    const int32_t J = st_.supernode(fk);
    const int32_t nrow = st_.rptr[J + 1] - st_.rptr[J];
    const int64_t c = fk - st_.M[J];
    const int32_t nk = st_.node_size(fk);
    int64_t dk = iw_[L_ + packed(K_, k, k)];
    for (int32_t i = 0; i < nk; ++i) {
      const int32_t a = lmap[fk + i];
      for (int32_t j = i; j < nk; ++j)
        iw_[H_ + packed(nn_, a, lmap[fk + j])] = static_cast<int32_t>(dk + (j - i));
      dk += nrow - (c + i);
    }
    for (int32_t k2 = k + 1; k2 <= K_; ++k2) {
      const int32_t f2 = iw_[k2];
      const int32_t n2 = st_.node_size(f2);
      int64_t e0 = iw_[L_ + packed(K_, k, k2)];
      for (int32_t i = 0; i < nk; ++i) {
        const int32_t a = lmap[fk + i];
        for (int32_t j = 0; j < n2; ++j)
          iw_[H_ + packed(nn_, a, lmap[f2 + j])] = static_cast<int32_t>(e0 + j);
        e0 += nrow - c - i - 1;
      }
    }
  }
}

// The free part: the upper triangle of E between free DOFs.
void add_free_part(const double* em, const int32_t* e, int32_t nedof, const ElementTables& t,
                   double* smf) {
  for (int32_t i = 1; i <= nedof; ++i) {
    const int32_t ei = e[i];
    if (ei <= 0) continue;
    const double* col = em + static_cast<int64_t>(i - 1) * nedof - 1;
    for (int32_t j = 1; j <= i; ++j) {
      const int32_t ej = e[j];
      if (ej > 0) smf[t.pos(ei, ej)] += col[j];
    }
  }
}

// The constraint part: for every constrained DOF i, the right-hand side of its constant and
// (NSV >= 0) the matrix terms of its masters.
void add_constraint_part(const double* em, const double* ttcc, const int32_t* meqn,
                         const int32_t* mpmceq, const int32_t* mmceq, const int32_t* e,
                         int32_t nedof, int32_t neq, int32_t nsv, const ElementTables& t,
                         double* smf, double* b) {
  const int32_t ansv = nsv < 0 ? -nsv : nsv;
  for (int32_t i = 1; i <= nedof; ++i) {
    if (e[i] >= 0) continue;
    const int32_t c = -e[i];
    const int32_t p0 = mpmceq[c - 1], p1 = mpmceq[c];
    const double* col = em + static_cast<int64_t>(i - 1) * nedof - 1;
    const double c0 = ttcc[p0 - 1];
    if (nsv != 0 && c0 != 0.0) {
      int64_t o = -1;
      if (ansv == kOneRightHandSide) {
        o = 0;
      } else {
        const int32_t m = qob::prescribed_ordinal(mpmceq, c);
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
          if (ej == mk) smf[t.pos(mk, mk)] += 2.0 * tk * col[j];
          else smf[t.pos(ej, mk)] += tk * col[j];
        } else if (ej < 0) {
          for (int32_t q = mpmceq[-ej - 1] + 1; q < mpmceq[-ej]; ++q) {
            const int32_t qe = meqn[mmceq[q - 1] - 1];
            if (qe <= mk) smf[t.pos(qe, mk)] += ttcc[q - 1] * tk * col[j];
          }
        }
      }
    }
  }
}

}  // namespace

void SPRADM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* mspar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msica,
            const int32_t* mtrees, const int32_t* msifa, const int32_t* meqmap, double* sm,
            double* b, int32_t* iwork, int32_t iel, int32_t nedof, int32_t lpu, int32_t nsv,
            int32_t& ierr) {
  ierr = 0;
  const SystemParams p(mpar);
  if (iel < 1 || iel > p.elements()) return assembly_failed(-1, kSprQobInconsistent, 0, 0, lpu, ierr);
  const Structure st(mpar, mspar, msica, mtrees, msifa, meqmap);
  const int32_t neq = st.neq;
  const int64_t work = SparseParams(mspar)[kAssemblyWork];
  ElementTables tables(st, iwork);

  // Position tables (none for a right-hand side only).
  if (nsv < 0) {
    if (work < nedof) return assembly_failed(-1, kSprIworkShort, 0, 0, lpu, ierr);
  } else {
    tables.lowest_equations(meqn, iel);
    const int32_t K = tables.nodes();
    const int64_t base = std::max(nedof, K);
    if (work < base) return assembly_failed(-1, kSprIworkShort, 0, 0, lpu, ierr);
    if (K > 1) {
      int32_t flag = 0;
      SPR_SORT_ASCENDING(K, &tables.iw(1), flag);
      if (flag != 0) return assembly_failed(-2, kSprSprInconsistent, 0, 0, lpu, ierr);
    }
    if (work < tables.need(base)) return assembly_failed(-1, kSprIworkShort, 0, 0, lpu, ierr);
    tables.place(base);
    // A coupling the row lists do not hold.
    if (!tables.node_pair_table()) return assembly_failed(-2, kSprSprInconsistent, 0, 0, lpu, ierr);
    tables.local_index_map();
    tables.position_table();
  }

  const int32_t ansv = nsv < 0 ? -nsv : nsv;
  if (!(ansv <= kOneRightHandSide || ansv == p.prescribed_constraints()))
    return assembly_failed(-2, kSprIllegalNsv, iel, nsv, lpu, ierr);
  // Element equation numbers (counted first so that a wrong NEDOF writes nothing).
  int32_t ndof = 0, nd = 0, np = 0;
  for (int32_t q = mpmnpc[iel - 1]; q < mpmnpc[iel]; ++q) {
    const int32_t node = mmnpc[q - 1];
    ndof += madof[node] - madof[node - 1];
  }
  if (ndof != nedof) return assembly_failed(-3, kSprQobInconsistent, 0, 0, lpu, ierr);
  int32_t* e = &tables.iw(0);  // e[1..nedof]
  {
    int32_t k = 0;
    for (int32_t q = mpmnpc[iel - 1]; q < mpmnpc[iel]; ++q) {
      const int32_t node = mmnpc[q - 1];
      for (int32_t d = madof[node - 1]; d < madof[node]; ++d) {
        const int32_t eq = meqn[d - 1];
        e[++k] = eq;
        if (eq < 0) {
          if (qob::master_count(mpmceq, -eq) > 0) ++nd;
          else ++np;
        }
      }
    }
  }
  double* smf = sm + neq - 1;  // smf[pos] = SM(NEQ + pos)
  if (nsv >= 0) add_free_part(em, e, nedof, tables, smf);
  if (nd + np == 0 || !(np > 0 || nsv >= -1)) return;
  add_constraint_part(em, ttcc, meqn, mpmceq, mmceq, e, nedof, neq, nsv, tables, smf, b);
}

}  // namespace vork
