// Sparse solver, symbolic assembly: the SPR nodes with their DOF lists, the list of distinct
// SPR nodes each element couples, and the identity ordering, in the first sections of MSICA.
#include <algorithm>

#include "qob/solvers.h"

namespace vork {

namespace {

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

  int32_t k = 0, pos = 1;
  xsndof[0] = 1;
  auto new_node = [&]() -> bool {
    if (k + 1 > nsn) {
      mspar[0] = -1;
      ierr = -1;
      SPR_ERROR(22, "SPRSA1", 0, 0, 0, lpu, ierr);
      return false;
    }
    return true;
  };
  auto add_dof = [&](int32_t d) -> bool {
    if (pos > neq) {
      mspar[0] = -1;
      ierr = -2;
      SPR_ERROR(32, "SPRSA1", 0, 0, 0, lpu, ierr);
      return false;
    }
    sndof[(pos++) - 1] = d;
    return true;
  };
  for (int32_t n = 1; n <= nnode; ++n) {
    int32_t head[2] = {0, 0}, tail[2] = {0, 0};
    for (int32_t d = madof[n - 1]; d < madof[n]; ++d) {
      const int32_t e = meqn[d - 1];
      if (e < 0) {
        s2[d - 1] = (mpmceq[-e] - mpmceq[-e - 1] > 1) ? -1 : 0;
      } else if (e > 0) {
        const int32_t st = msc[d - 1];
        if (st != 1 && st != 2) continue;
        if (s1[d - 1] == 0) {
          const int32_t c = st - 1;
          s2[d - 1] = 0;
          if (head[c] == 0) head[c] = d;
          else s2[tail[c] - 1] = d;
          tail[c] = d;
        } else {
          if (!new_node() || !add_dof(d)) return;
          ++k;
          xsndof[k] = pos;
          s2[d - 1] = k;
        }
      }
    }
    for (int32_t c = 0; c < 2; ++c) {
      if (head[c] == 0) continue;
      if (!new_node()) return;
      ++k;
      int32_t d = head[c];
      while (d != 0) {
        const int32_t next = (d == tail[c]) ? 0 : s2[d - 1];
        if (!add_dof(d)) return;
        s2[d - 1] = k;
        d = next;
      }
      xsndof[k] = pos;
    }
  }
  if (k < nsn) {
    mspar[0] = -1;
    ierr = -1;
    SPR_ERROR(22, "SPRSA1", 0, 0, 0, lpu, ierr);
    return;
  }

  // Element lists of distinct SPR nodes.
  int32_t* mark = s1;
  for (int32_t i = 0; i < ndof; ++i) mark[i] = 0;
  pos = 1;
  xelsn[0] = 1;
  int32_t maxlen = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    auto append = [&](int32_t s) -> bool {
      if (mark[s - 1] == e) return true;
      if (pos > nconn) {
        mspar[0] = -1;
        ierr = -3;
        SPR_ERROR(32, "SPRSA1", 0, 0, 0, lpu, ierr);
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
          if (!append(s)) return;
        } else if (s < 0) {
          const int32_t c = -meqn[d - 1];
          for (int32_t q = mpmceq[c - 1] + 1; q < mpmceq[c]; ++q) {
            const int32_t sm = s2[mmceq[q - 1] - 1];
            if (sm > 0 && !append(sm)) return;
          }
        }
      }
    }
    xelsn[e] = pos;
    maxlen = std::max(maxlen, xelsn[e] - xelsn[e - 1]);
  }
  for (int32_t i = 1; i <= nsn; ++i) order[i - 1] = i;
  mspar[0] = 1;
  mspar[1] = mspar[2] = mspar[3] = 0;
  nconn = pos - 1;
  mspar[6] = nconn;
  mspar[23] = maxlen;
}

}  // namespace

void SPRSAS(const int32_t* mpar, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* madof,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn,
            int32_t* mspar, int32_t* msica, int32_t* scratch, int32_t lpu, int32_t& ierr) {
  ierr = 0;
  if (mpar[1] != mspar[4] || mpar[10] != mspar[7]) {
    mspar[0] = -1;
    ierr = -4;
    SPR_ERROR(21, "SPRSAS", 0, 0, 0, lpu, ierr);
    return;
  }
  const int32_t nel = mspar[4], nsn = mspar[5], neq = mspar[7];
  int32_t nconn = mspar[6];
  const int32_t ndof = mpar[2];
  int32_t* xelsn = msica;                              // 1
  int32_t* xsndof = msica + nel + nsn + 2;             // NEL+NSN+3
  int32_t* sndof = msica + nel + 2 * nsn + 3;          // NEL+2NSN+4
  int32_t* order = msica + nel + 2 * nsn + neq + 3;    // NEL+2NSN+NEQ+4
  int32_t* elsn = msica + nel + 3 * nsn + neq + 3;     // NEL+3NSN+NEQ+4
  SPRSA1(mpmnpc, mmnpc, madof, msc, mpmceq, mmceq, meqn, nel, mpar[0], ndof, neq, mpar[6], mpar[14],
         nconn, nsn, mspar, xelsn, elsn, xsndof, sndof, order, scratch, scratch + ndof, lpu, ierr);
  if (ierr != 0) return;
  mspar[1] = 4 * nsn + 2 * mspar[6] + nel + neq + 3;
  mspar[36] = 2 * (mspar[6] + 4 * nsn) + 3 * nel;
  mspar[37] = std::max(nsn, nel) + 8 * nsn + 1;
}

}  // namespace vork
