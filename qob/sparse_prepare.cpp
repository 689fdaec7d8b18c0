// Sparse solver, first preparation phase: checks of the equation-system description, the
// equation numbers, and the count of SPR nodes (the groups of equations of one node that the
// ordering treats as one vertex) with the sizes of the next phase's arrays.
#include "qob/equation_numbering.h"
#include "qob/solvers.h"

namespace vork {

namespace {

// A constraint may have up to 300 masters.
constexpr qob::NumberingRules kSprRules{300, true};

// SPR-node grouping and counting; scratch: count per DOF, count per node, SPR node per DOF.
void SPR_NODE_COUNTS(const int32_t* mpar, const int32_t* mpmnpc, const int32_t* mmnpc,
                     const int32_t* madof, const int32_t* msc, const int32_t* mpmceq,
                     const int32_t* mmceq, const int32_t* meqn, int32_t nel, int32_t nnode,
                     int32_t ndof, int32_t* mspar, int32_t& nconn, int32_t* dofcount,
                     int32_t* nodecount, int32_t* sprnode) {
  const SystemParams p(mpar);
  // Clearing comes first, so MSPAR words that neither this function nor SPSPRP sets afterwards are
  // zero.
  for (int32_t i = 0; i < kSparseParamWords; ++i) mspar[i] = 0;
  for (int32_t i = 0; i < ndof; ++i) dofcount[i] = 0;
  bool any_masters = false;
  // The first entry of a constraint's range is not a master and is skipped: pointers 5 and 8 give
  // masters at entries 6 and 7.
  for (int32_t c = 1; c <= p.constraints(); ++c)
    for (int32_t q = mpmceq[c - 1] + 1; q < mpmceq[c]; ++q) {
      ++dofcount[mmceq[q - 1] - 1];
      any_masters = true;
    }
  int32_t nsn = 0;
  for (int32_t n = 1; n <= nnode; ++n) {
    // Reset for each node, so a group never spans two nodes; zero means the group has no SPR node
    // yet.
    int32_t s1 = 0, s2 = 0;
    const int32_t before = nsn;
    for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
      const int32_t e = meqn[d - 1];
      int32_t& sn = sprnode[d - 1];
      if (e > 0) {
        // The master test precedes the status test. With statuses 1, 1, 2 and the second DOF a
        // master, the DOFs get SPR nodes 1, 2 and 3. SPRSA1 numbers a node's masters first, so
        // only the counts have to agree; it fails if its total differs.
        if (dofcount[d - 1] > 0) {
          sn = ++nsn;
        } else if (msc[d - 1] == kFreeDof) {
          if (s1 == 0) s1 = ++nsn;
          sn = s1;
        } else {
          if (s2 == 0) s2 = ++nsn;
          sn = s2;
        }
      } else if (e < 0) {
        // A negative equation number is the negated constraint number; -1 makes the count below
        // look up the masters instead.
        sn = qob::master_count(mpmceq, -e) > 0 ? -1 : 0;
      } else {
        sn = 0;
      }
    }
    nodecount[n - 1] = nsn - before;
  }
  int64_t len = 0;
  if (any_masters) {
    // The master counts are no longer needed, and the array is long enough because every SPR node
    // holds at least one DOF.
    int32_t* mark = dofcount;
    for (int32_t i = 0; i < ndof; ++i) mark[i] = 0;
    for (int32_t e = 1; e <= nel; ++e) {
      for (int32_t q = mpmnpc[e - 1]; q < mpmnpc[e]; ++q) {
        const int32_t n = mmnpc[q - 1];
        for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
          const int32_t s = sprnode[d - 1];
          if (s > 0) {
            // The mark keeps the last element that counted this SPR node, so nothing is cleared
            // between elements: an element meeting SPR nodes 5, 5, 7 adds 2.
            if (mark[s - 1] != e) {
              mark[s - 1] = e;
              ++len;
            }
          } else if (s < 0) {
            const int32_t c = -meqn[d - 1];
            for (int32_t t = mpmceq[c - 1] + 1; t < mpmceq[c]; ++t) {
              // A master may belong to a later node, so all SPR nodes must be assigned before this
              // loop; masters without an equation add nothing.
              const int32_t sm = sprnode[mmceq[t - 1] - 1];
              if (sm > 0 && mark[sm - 1] != e) {
                mark[sm - 1] = e;
                ++len;
              }
            }
          }
        }
      }
    }
  } else {
    // Without masters no SPR node is shared between nodes, so the sum suffices. A node repeated
    // within an element counts twice, which leaves nconn an upper bound for SPRSA1.
    for (int32_t q = 1; q <= p[kElementNodeListLength]; ++q) len += nodecount[mmnpc[q - 1] - 1];
  }
  nconn = static_cast<int32_t>(len);
  SparseParams sp(mspar);
  sp.elements() = p.elements();
  sp.spr_nodes() = nsn;
  sp.connectivity() = nconn;
  sp.equations() = p.equations();
}

// The messages of SPRSEQ, each with IERR lowered first: a DOF as its position in its node and
// the node number.
struct SprseqReports {
  const int32_t* madof;
  const int32_t* minex;
  int32_t nnode, ndof, lpu;
  int32_t& ierr;
  void report(int32_t code, int32_t dof, int32_t value) {
    // Lowered before the message because SPR_ERROR prints nothing while ierr is zero.
    --ierr;
    int32_t ldof = 0, node = 0;
    // A DOF outside 1..ndof is reported as DOF 0 of node 0.
    if (dof >= 1 && dof <= ndof) SPR_FIND_NODE(madof, minex, nnode, dof, ldof, node);
    // The text for this code reads the DOF and node from values 2 and 3, the others from 1 and 2.
    if (code == kSprIllegalStatus)
      SPR_ERROR(code, "SPRSEQ", value, ldof, node, lpu, ierr);
    else
      SPR_ERROR(code, "SPRSEQ", ldof, node, value, lpu, ierr);
  }
  void illegal_status(int32_t dof, int32_t status) { report(kSprIllegalStatus, dof, status); }
  void too_many_masters(int32_t slave, int32_t nm) { report(kSprTooManyMasters, slave, nm); }
  void illegal_slave(int32_t slave) {
    --ierr;
    SPR_ERROR(kSprIllegalSlave, "SPRSEQ", slave, 0, 0, lpu, ierr);
  }
  void slave_not_specified(int32_t slave) { report(kSprSlaveNotSpecified, slave, 0); }
  void master_specified(int32_t slave) { report(kSprMasterSpecified, slave, 0); }
  void corrupt_constraint(int32_t) {
    --ierr;
    SPR_ERROR(kSprCorruptConstraints, "SPRSEQ", 0, 0, 0, lpu, ierr);
  }
};

}  // namespace

void SPR_FIND_NODE(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& inod) {
  qob::find_node_dof(madof, minex, nnode, idof, ldof, inod);
}

void SPRSEQ(const int32_t* madof, const int32_t* minex, const int32_t* mpmceq, const int32_t* mmceq,
            const int32_t* msc, int32_t lpu, int32_t* mpar, int32_t* meqn, int32_t& ierr) {
  ierr = 0;
  const SystemParams p(mpar);
  SprseqReports report{madof, minex, p.nodes(), p.dofs(), lpu, ierr};
  if (!qob::check_statuses_and_constraints(msc, mpmceq, mmceq, mpar, meqn, kSprRules, report,
                                           ierr))
    return;
  qob::number_in_dof_order(msc, mpar, meqn);
}

void SPSPRP(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msc, int32_t lpu,
            int32_t* mpar, int32_t* mspar, int32_t* meqn, int32_t* scratch, int32_t& ierr) {
  ierr = 0;
  SystemParams p(mpar);
  // The last pointer is one past the last DOF: {1, 4, 7} means two nodes and 6 DOFs.
  const int32_t nd = madof[p.nodes()] - 1;
  if (nd != p.dofs()) {
    ierr = -1;
    SPR_ERROR(kSprDofCountMismatch, "SPSPRP", nd, 0, 0, lpu, ierr);
    return;
  }
  p[kElementNodeListLength] = mpmnpc[p.elements()] - 1;
  SPRSEQ(madof, minex, mpmceq, mmceq, msc, lpu, mpar, meqn, ierr);
  if (ierr < 0) return;
  const int32_t ndof = p.dofs();
  int32_t nconn = 0;
  // Scratch needs 2 * ndof + nodes words, split into the three work arrays.
  SPR_NODE_COUNTS(mpar, mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, p.elements(), p.nodes(),
                  ndof, mspar, nconn, scratch, scratch + ndof, scratch + ndof + p.nodes());
  SparseParams sp(mspar);
  // Must follow SPR_NODE_COUNTS, which clears MSPAR and sets these counts. With 2 elements, 3 SPR
  // nodes, connectivity 4 and 6 equations: 2 + 12 + 8 + 6 + 3 = 31.
  sp[kMsicaNeed] = sp.elements() + 4 * sp.spr_nodes() + 2 * sp.connectivity() + sp.equations() + 3;
  sp[kMtreesGrant] = 6 * sp.spr_nodes() + p.elements() + 6;
}

}  // namespace vork
