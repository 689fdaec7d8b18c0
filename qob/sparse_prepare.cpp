// Sparse solver, first preparation phase: checks of the equation-system description, the
// equation numbers, and the count of SPR nodes (the groups of equations of one node that the
// ordering treats as one vertex) with the sizes of the next phase's arrays.
#include "qob/solvers.h"

namespace vork {

namespace {

constexpr int32_t kMaxMasters = 300;

// SPR-node grouping and counting; scratch: count per DOF, count per node, SPR node per DOF.
void SPR_NODE_COUNTS(const int32_t* mpar, const int32_t* mpmnpc, const int32_t* mmnpc,
                     const int32_t* madof, const int32_t* msc, const int32_t* mpmceq,
                     const int32_t* mmceq, const int32_t* meqn, int32_t nel, int32_t nnode,
                     int32_t ndof, int32_t* mspar, int32_t& nconn, int32_t* dofcount,
                     int32_t* nodecount, int32_t* sprnode) {
  for (int32_t i = 0; i < 50; ++i) mspar[i] = 0;
  for (int32_t i = 0; i < ndof; ++i) dofcount[i] = 0;
  bool any_masters = false;
  for (int32_t c = 1; c <= mpar[6]; ++c)
    for (int32_t p = mpmceq[c - 1] + 1; p < mpmceq[c]; ++p) {
      ++dofcount[mmceq[p - 1] - 1];
      any_masters = true;
    }
  int32_t nsn = 0;
  for (int32_t n = 1; n <= nnode; ++n) {
    int32_t s1 = 0, s2 = 0;
    const int32_t before = nsn;
    for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
      const int32_t e = meqn[d - 1];
      int32_t& sn = sprnode[d - 1];
      if (e > 0) {
        if (dofcount[d - 1] > 0) {
          sn = ++nsn;
        } else if (msc[d - 1] == 1) {
          if (s1 == 0) s1 = ++nsn;
          sn = s1;
        } else {
          if (s2 == 0) s2 = ++nsn;
          sn = s2;
        }
      } else if (e < 0) {
        sn = (mpmceq[-e] - mpmceq[-e - 1] > 1) ? -1 : 0;
      } else {
        sn = 0;
      }
    }
    nodecount[n - 1] = nsn - before;
  }
  int64_t len = 0;
  if (any_masters) {
    int32_t* mark = dofcount;
    for (int32_t i = 0; i < ndof; ++i) mark[i] = 0;
    for (int32_t e = 1; e <= nel; ++e) {
      for (int32_t p = mpmnpc[e - 1]; p < mpmnpc[e]; ++p) {
        const int32_t n = mmnpc[p - 1];
        for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
          const int32_t s = sprnode[d - 1];
          if (s > 0) {
            if (mark[s - 1] != e) {
              mark[s - 1] = e;
              ++len;
            }
          } else if (s < 0) {
            const int32_t c = -meqn[d - 1];
            for (int32_t q = mpmceq[c - 1] + 1; q < mpmceq[c]; ++q) {
              const int32_t sm = sprnode[mmceq[q - 1] - 1];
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
    for (int32_t p = 1; p <= mpar[14]; ++p) len += nodecount[mmnpc[p - 1] - 1];
  }
  nconn = static_cast<int32_t>(len);
  mspar[4] = mpar[1];
  mspar[5] = nsn;
  mspar[6] = nconn;
  mspar[7] = mpar[10];
}

}  // namespace

void SPR_FIND_NODE(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& inod) {
  ldof = 0;
  inod = 0;
  for (int32_t n = 1; n <= nnode; ++n) {
    if (madof[n] > idof) {
      if (madof[n - 1] <= idof) {
        ldof = idof - madof[n - 1] + 1;
        inod = minex[n - 1];
      }
      return;
    }
  }
}

void SPRSEQ(const int32_t* madof, const int32_t* minex, const int32_t* mpmceq, const int32_t* mmceq,
            const int32_t* msc, int32_t lpu, int32_t* mpar, int32_t* meqn, int32_t& ierr) {
  ierr = 0;
  const int32_t nnode = mpar[0];
  const int32_t ndof = mpar[2];
  int32_t n0 = 0, n1 = 0, n2 = 0;
  for (int32_t i = 1; i <= ndof; ++i) {
    const int32_t s = msc[i - 1];
    if (s == 1) ++n1;
    else if (s == 2) ++n2;
    else if (s == 0) {
      ++n0;
      meqn[i - 1] = 0;
    } else {
      --ierr;
      int32_t ldof, node;
      SPR_FIND_NODE(madof, minex, nnode, i, ldof, node);
      SPR_ERROR(1, "SPRSEQ", s, ldof, node, lpu, ierr);
    }
  }
  if (ierr < 0) return;
  mpar[3] = n1;
  mpar[4] = n2;
  mpar[5] = n0;
  mpar[7] = n0 - mpar[6];
  mpar[10] = n1 + n2;
  mpar[15] = 0;
  int32_t nwithout = 0, nwith = 0;
  for (int32_t i = 1; i <= mpar[6]; ++i) {
    const int32_t nm = mpmceq[i] - mpmceq[i - 1] - 1;
    const int32_t slave = mmceq[mpmceq[i - 1] - 1];
    int32_t ldof = 0, node = 0;
    if (slave >= 1 && slave <= ndof) SPR_FIND_NODE(madof, minex, nnode, slave, ldof, node);
    if (nm > kMaxMasters) {
      --ierr;
      SPR_ERROR(2, "SPRSEQ", ldof, node, nm, lpu, ierr);
    } else if (slave < 1 || slave > ndof) {
      --ierr;
      SPR_ERROR(3, "SPRSEQ", slave, 0, 0, lpu, ierr);
    } else if (msc[slave - 1] != 0) {
      --ierr;
      SPR_ERROR(4, "SPRSEQ", ldof, node, 0, lpu, ierr);
    } else {
      meqn[slave - 1] = -i;
      if (nm == 0) {
        ++nwithout;
      } else if (nm > 0) {
        ++nwith;
        for (int32_t p = mpmceq[i - 1] + 1; p < mpmceq[i]; ++p) {
          const int32_t m = mmceq[p - 1];
          // A master outside the DOF range is refused like a coupling to a specified DOF.
          if (m < 1 || m > ndof || msc[m - 1] <= 0) {
            --ierr;
            SPR_ERROR(6, "SPRSEQ", ldof, node, 0, lpu, ierr);
          }
        }
      } else {
        --ierr;
        SPR_ERROR(5, "SPRSEQ", 0, 0, 0, lpu, ierr);
      }
    }
  }
  if (ierr < 0) return;
  if (mpar[6] > 0) mpar[15] = mpmceq[mpar[6]] - 1;
  mpar[8] = nwithout;
  mpar[9] = nwith;
  int32_t e1 = 0, e2 = mpar[3];
  for (int32_t i = 1; i <= ndof; ++i) {
    if (msc[i - 1] == 1) meqn[i - 1] = ++e1;
    else if (msc[i - 1] == 2) meqn[i - 1] = ++e2;
  }
}

void SPSPRP(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msc, int32_t lpu,
            int32_t* mpar, int32_t* mspar, int32_t* meqn, int32_t* scratch, int32_t& ierr) {
  ierr = 0;
  const int32_t nd = madof[mpar[0]] - 1;
  if (nd != mpar[2]) {
    ierr = -1;
    SPR_ERROR(7, "SPSPRP", nd, 0, 0, lpu, ierr);
    return;
  }
  mpar[14] = mpmnpc[mpar[1]] - 1;
  SPRSEQ(madof, minex, mpmceq, mmceq, msc, lpu, mpar, meqn, ierr);
  if (ierr < 0) return;
  const int32_t ndof = mpar[2];
  int32_t nconn = 0;
  SPR_NODE_COUNTS(mpar, mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, mpar[1], mpar[0], ndof,
                  mspar, nconn, scratch, scratch + ndof, scratch + ndof + mpar[0]);
  mspar[34] = mspar[4] + 4 * mspar[5] + 2 * mspar[6] + mspar[7] + 3;
  mspar[35] = 6 * mspar[5] + mpar[1] + 6;
}

}  // namespace vork
