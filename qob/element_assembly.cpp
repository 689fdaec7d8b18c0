// Element assembly into a symmetric skyline system: equation numbering from the DOF status codes
// and constraint equations, the skyline profile, and the addition of element matrices and
// vectors through the constraint relations u(slave) = c0 + sum c(m) u(master m).
#include <algorithm>

#include "qob/solver_print.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;
namespace sp = solver_print;

constexpr int32_t kMaxMastersPrass = 299;
constexpr int32_t kMaxMastersPrassx = 300;

// Node index (1-based) and local DOF of global DOF idof; both 0 when no node holds it.
void FIND_NODE_DOF(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& node) {
  ldof = 0;
  node = 0;
  for (int32_t n = 1; n <= nnode; ++n) {
    if (madof[n] > idof) {
      if (madof[n - 1] <= idof) {
        ldof = idof - madof[n - 1] + 1;
        node = minex ? minex[n - 1] : n;
      }
      return;
    }
  }
}

// Number of DOFs of element iel (sum over its listed nodes).
int32_t element_dof_count(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                          int32_t iel) {
  int32_t n = 0;
  for (int32_t p = mpmnpc[iel - 1]; p < mpmnpc[iel]; ++p) {
    const int32_t node = mmnpc[p - 1];
    n += madof[node] - madof[node - 1];
  }
  return n;
}

// Fills the element equation list (NEDOF entries, already checked) and counts the entries of
// constraints with masters (nd) and without (np).
void ELEMENT_EQUATIONS(const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc,
                       const int32_t* mmnpc, const int32_t* mpmceq, int32_t iel, int32_t* meqlst,
                       int32_t& ndof, int32_t& nd, int32_t& np) {
  ndof = nd = np = 0;
  for (int32_t p = mpmnpc[iel - 1]; p < mpmnpc[iel]; ++p) {
    const int32_t node = mmnpc[p - 1];
    for (int32_t d = madof[node - 1]; d < madof[node]; ++d) {
      const int32_t e = meqn[d - 1];
      meqlst[ndof++] = e;
      if (e < 0) {
        const int32_t ic = -e;
        if (mpmceq[ic] - mpmceq[ic - 1] > 1) ++nd; else ++np;
      }
    }
  }
}

// Status check and numbering in DOF order (PRASS).
void EQUATION_NUMBERS(const int32_t* madof, const int32_t* msc, const int32_t* mpmceq,
                      const int32_t* mmceq, int32_t lpu, int32_t* mpar, int32_t* meqn,
                      int32_t& ierr) {
  (void)madof;
  const int32_t ndof = mpar[2];
  int32_t n0 = 0, n1 = 0, n2 = 0;
  for (int32_t i = 1; i <= ndof; ++i) {
    const int32_t s = msc[i - 1];
    if (s == 0) {
      meqn[i - 1] = 0;
      ++n0;
    } else if (s == 1) {
      ++n1;
    } else if (s == 2) {
      ++n2;
    } else {
      ASSEMBLY_ERROR(1, i, 0, lpu, ierr);
    }
  }
  if (ierr == 0) {
    mpar[3] = n1;
    mpar[4] = n2;
    mpar[5] = n0;
    mpar[7] = n0 - mpar[6];
    mpar[10] = n1 + n2;
    mpar[15] = 0;
  }
  int32_t nwithout = 0, nwith = 0;
  for (int32_t i = 1; i <= mpar[6]; ++i) {
    const int32_t nm = mpmceq[i] - mpmceq[i - 1] - 1;
    const int32_t slave = mmceq[mpmceq[i - 1] - 1];
    if (nm > kMaxMastersPrass) {
      ASSEMBLY_ERROR(2, slave, nm, lpu, ierr);
    } else if (slave < 1 || slave > ndof) {
      ASSEMBLY_ERROR(3, slave, 0, lpu, ierr);
    } else if (msc[slave - 1] != 0) {
      ASSEMBLY_ERROR(4, slave, 0, lpu, ierr);
    } else {
      meqn[slave - 1] = -i;
      if (nm == 0) {
        ++nwithout;
      } else if (nm > 0) {
        ++nwith;
        for (int32_t p = mpmceq[i - 1] + 1; p < mpmceq[i]; ++p) {
          const int32_t m = mmceq[p - 1];
          // A master outside the DOF range is refused as a coupling to a specified DOF.
          if (m < 1 || m > ndof || msc[m - 1] <= 0) ASSEMBLY_ERROR(6, slave, 0, lpu, ierr);
        }
      } else {
        ASSEMBLY_ERROR(5, 0, 0, lpu, ierr);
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

// Status check and numbering in the new node order (PRASSX).
void EQUATION_NUMBERS_NODE_ORDER(const int32_t* madof, const int32_t* minex, const int32_t* msc,
                                 const int32_t* mpmceq, const int32_t* mmceq,
                                 const int32_t* mnnn, int32_t lpu, int32_t* mpar, int32_t* meqn,
                                 int32_t* inv, int32_t& ierr) {
  const int32_t nnode = mpar[0];
  const int32_t ndof = mpar[2];
  int32_t n0 = 0, n1 = 0, n2 = 0;
  for (int32_t i = 1; i <= ndof; ++i) meqn[i - 1] = 0;
  for (int32_t i = 1; i <= ndof; ++i) {
    const int32_t s = msc[i - 1];
    if (s == 0) ++n0;
    else if (s == 1) ++n1;
    else if (s == 2) ++n2;
    else {
      int32_t ldof, node;
      FIND_NODE_DOF(madof, minex, nnode, i, ldof, node);
      ASSEMBLY_ERROR(21, ldof, node, lpu, ierr);
    }
  }
  if (ierr == 0) {
    mpar[3] = n1;
    mpar[4] = n2;
    mpar[5] = n0;
    mpar[7] = n0 - mpar[6];
    mpar[10] = n1 + n2;
    mpar[15] = 0;
  }
  int32_t nwithout = 0, nwith = 0;
  for (int32_t i = 1; i <= mpar[6]; ++i) {
    const int32_t nm = mpmceq[i] - mpmceq[i - 1] - 1;
    const int32_t slave = mmceq[mpmceq[i - 1] - 1];
    int32_t ldof = 0, node = 0;
    if (slave >= 1 && slave <= ndof) FIND_NODE_DOF(madof, minex, nnode, slave, ldof, node);
    if (nm > kMaxMastersPrassx) {
      ASSEMBLY_ERROR(22, ldof, node, lpu, ierr);
    } else if (slave < 1 || slave > ndof) {
      ASSEMBLY_ERROR(23, slave, 0, lpu, ierr);
    } else if (msc[slave - 1] != 0) {
      ASSEMBLY_ERROR(24, ldof, node, lpu, ierr);
    } else {
      meqn[slave - 1] = -i;
      if (nm == 0) {
        ++nwithout;
      } else if (nm > 0) {
        ++nwith;
        for (int32_t p = mpmceq[i - 1] + 1; p < mpmceq[i]; ++p) {
          const int32_t m = mmceq[p - 1];
          if (m < 1 || m > ndof || msc[m - 1] <= 0) ASSEMBLY_ERROR(26, ldof, node, lpu, ierr);
        }
      } else {
        ASSEMBLY_ERROR(25, i, 0, lpu, ierr);
      }
    }
  }
  if (ierr < 0) return;
  if (mpar[6] > 0) mpar[15] = mpmceq[mpar[6]] - 1;
  mpar[8] = nwithout;
  mpar[9] = nwith;

  // Invert MNNN; a number outside 1..NNODE ends the numbering.
  for (int32_t k = 1; k <= nnode; ++k) inv[k - 1] = 0;
  for (int32_t k = 1; k <= nnode; ++k) {
    const int32_t nn = mnnn[k - 1];
    if (nn > nnode || nn < 1) {
      ASSEMBLY_ERROR(28, minex ? minex[k - 1] : k, nn, lpu, ierr);
      return;
    }
    inv[nn - 1] = k;
  }
  int32_t e1 = 0, e2 = mpar[3];
  for (int32_t nn = 1; nn <= nnode; ++nn) {
    const int32_t k = inv[nn - 1];
    if (k == 0) {  // two nodes share one new number
      ASSEMBLY_ERROR(29, 0, 0, lpu, ierr);
      return;
    }
    for (int32_t d = madof[k - 1]; d < madof[k]; ++d) {
      if (msc[d - 1] == 1) {
        if (meqn[d - 1] > 0) {
          ASSEMBLY_ERROR(29, 0, 0, lpu, ierr);
          return;
        }
        meqn[d - 1] = ++e1;
      } else if (msc[d - 1] == 2) {
        if (meqn[d - 1] > 0) {
          ASSEMBLY_ERROR(29, 0, 0, lpu, ierr);
          continue;
        }
        meqn[d - 1] = ++e2;
      }
    }
  }
}

// Column tops from the element equation lists, then the diagonal positions.
void SKYLINE_PROFILE(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                     const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn,
                     int32_t* mpar, int32_t* meqlst, int32_t* msky) {
  const int32_t neq = mpar[10];
  for (int32_t j = 1; j <= neq; ++j) msky[j - 1] = j;  // top(j)
  for (int32_t iel = 1; iel <= mpar[1]; ++iel) {
    int32_t ndof, nd, np;
    ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
    int32_t m = neq;
    for (int32_t k = 0; k < ndof; ++k) {
      const int32_t e = meqlst[k];
      if (e > 0) m = std::min(m, e);
      else if (e < 0 && nd > 0) {
        for (int32_t p = mpmceq[-e - 1] + 1; p < mpmceq[-e]; ++p)
          m = std::min(m, meqn[mmceq[p - 1] - 1]);
      }
    }
    for (int32_t k = 0; k < ndof; ++k) {
      const int32_t e = meqlst[k];
      if (e > 0) {
        msky[e - 1] = std::min(msky[e - 1], m);
      } else if (e < 0 && nd > 0) {
        for (int32_t p = mpmceq[-e - 1] + 1; p < mpmceq[-e]; ++p) {
          const int32_t me = meqn[mmceq[p - 1] - 1];
          msky[me - 1] = std::min(msky[me - 1], m);
        }
      }
    }
  }
  int32_t prev = 0;
  for (int32_t j = 1; j <= neq; ++j) {
    prev += j - msky[j - 1] + 1;
    msky[j - 1] = prev;
  }
  mpar[11] = neq > 0 ? msky[neq - 1] : 0;
}

void SKYLINE_STATISTICS(const int32_t* madof, const int32_t* meqn, const int32_t* msky,
                        int32_t* mpar) {
  mpar[12] = 0;
  mpar[13] = 0;
  if (mpar[3] <= 0) return;
  int32_t best = 0, jbest = 0;
  for (int32_t j = 1; j <= mpar[3]; ++j) {
    const int32_t h = msky[j - 1] - (j > 1 ? msky[j - 2] : 0);
    if (h > best) {
      best = h;
      jbest = j;
    }
  }
  mpar[12] = best;
  for (int32_t d = 1; d <= mpar[2]; ++d) {
    if (meqn[d - 1] == jbest) {
      for (int32_t n = 1; n <= mpar[0]; ++n) {
        if (madof[n] > d) {
          mpar[13] = n;
          break;
        }
      }
      break;
    }
  }
}

// Position of the ordinal of constraint ic among the constraints without masters (0 when
// ic has masters).
int32_t PRESCRIBED_ORDINAL(const int32_t* mpmceq, int32_t ic) {
  if (mpmceq[ic] - mpmceq[ic - 1] > 1) return 0;
  int32_t m = 0;
  for (int32_t i = 1; i <= ic; ++i)
    if (mpmceq[i] - mpmceq[i - 1] == 1) ++m;
  return m;
}

inline int32_t sky_pos(const int32_t* msky, int32_t a, int32_t b) {
  // stored term of row min(a,b), column max(a,b), 0-based position
  const int32_t lo = a < b ? a : b;
  const int32_t hi = a < b ? b : a;
  return msky[hi - 1] - hi + lo - 1;
}

}  // namespace

void ASSEMBLY_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t lpu, int32_t& ierr) {
  --ierr;
  if (lpu <= 0) return;
  sp::empty(lpu, 3);
  sp::line(lpu, " *** ERROR return from a QOB library routine");
  Rec r;
  auto msg = [&](std::string_view t) {
    r.clear().A("     ").A(t);
    sp::rec(lpu, r);
  };
  auto detected = [&](std::string_view t) {
    sp::empty(lpu);
    msg(t);
  };
  switch (code) {
    case 1:
      sp::empty(lpu);
      r.clear().A("     Illegal status code encountered for  d o f  no.").I(v1, 8);
      sp::rec(lpu, r);
      break;
    case 2:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 8).A(" is coupled to too many (=").I(v2, 4).A(" master  d o f s");
      sp::rec(lpu, r);
      break;
    case 3:
      sp::empty(lpu);
      r.clear().A("     Illegal  d o f  (no.=").I(v1, 8).A(" ) is constrained");
      sp::rec(lpu, r);
      break;
    case 4:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 8).A(" is constrained but not specified (in MSC)");
      sp::rec(lpu, r);
      break;
    case 5:
      sp::empty(lpu);
      msg("Control matrix  MPMCEQ  in error");
      break;
    case 6:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 8).A(" is coupled to a specified  d o f");
      sp::rec(lpu, r);
      break;
    case 7:
      sp::empty(lpu);
      r.clear().A("     Illegal or inconsistent no. of  d o f s (=").I(v1, 8).A(" )");
      sp::rec(lpu, r);
      break;
    case 11:
    case 12:
      sp::empty(lpu);
      msg("Inconsistent control information encountered");
      r.clear().A("     during assembly of element no.").I(v1, 8);
      sp::rec(lpu, r);
      detected(code == 11 ? "Detected by subroutine ADDEM" : "Detected by subroutine ADDEV");
      break;
    case 13:
      sp::empty(lpu);
      r.clear().A("     Incorrect superelement dimension  (=").I(v1, 8).A(" )");
      sp::rec(lpu, r);
      detected("Detected by subroutine  EXSEM, EXSEV or INSEV");
      break;
    case 14:
      sp::empty(lpu);
      r.clear().A("     Incorrect dimension (NEQ =").I(v1, 8).A("  or  NDOF2 =").I(v2, 8).A(")");
      sp::rec(lpu, r);
      detected("Detected by subroutine GETS22");
      break;
    case 15:
      sp::empty(lpu);
      msg("Incorrect profile definition  (MSKY in error)");
      detected("Detected by subroutine GETS22 OR GETS12");
      break;
    case 16:
      sp::empty(lpu);
      msg("Incorrect dimension parameter(s)");
      r.clear().A("     NEQ  and/or  NDOF1 =").I(v1, 8).A("  and/or  NDOF2 =").I(v2, 8);
      sp::rec(lpu, r);
      detected("Detected by subroutine GETS12");
      break;
    case 17:
      sp::empty(lpu);
      r.clear().A("     Incorrect value of argument NSV (=").I(v2, 8).A(")");
      sp::rec(lpu, r);
      r.clear().A("     when calling  ADDEM  for element ").I(v1, 8);
      sp::rec(lpu, r);
      break;
    case 18:
      sp::empty(lpu);
      r.clear().A("     Illegal node number (=").I(v1, 8).A(" ) or inconsistent");
      sp::rec(lpu, r);
      msg("control information encountered during assembly");
      detected("Detected by subroutine ADDNV");
      break;
    case 21:
      sp::empty(lpu);
      r.clear().A("     Illegal status code encontered for  d o f  no.").I(v1, 3).A(" of node").I(v2, 8);
      sp::rec(lpu, r);
      break;
    case 22:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 3).A(" of node").I(v2, 8).A(" is coupled to too many master  d o f s");
      sp::rec(lpu, r);
      break;
    case 23:
      sp::empty(lpu);
      r.clear().A("     Nonexisting  d o f (no.").I(v1, 8).A(") is constrained");
      sp::rec(lpu, r);
      break;
    case 24:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 3).A(" of node").I(v2, 8).A(" is constrained,");
      sp::rec(lpu, r);
      msg("but not specified (in MSC)");
      break;
    case 25:
      sp::empty(lpu);
      msg("Control matrix MPMCEQ appears to be in error");
      break;
    case 26:
      sp::empty(lpu);
      r.clear().A("     D o f  no.").I(v1, 3).A(" of node").I(v2, 8).A(" is coupled to a specified  d o f");
      sp::rec(lpu, r);
      break;
    case 27:
      sp::empty(lpu);
      r.clear().A("     Illegal or inconsistent number of  d o f s (=").I(v1, 8).A(")");
      sp::rec(lpu, r);
      break;
    case 28:
      sp::empty(lpu);
      r.clear().A("     Active node").I(v1, 8).A(" has been assigned to an internal");
      sp::rec(lpu, r);
      r.clear().A("     number (=").I(v2, 8).A(" ) which is too large");
      sp::rec(lpu, r);
      break;
    case 29:
      sp::empty(lpu);
      msg("Control matrix MNNN (new node numbers) appears");
      msg("to be incorrect/corrupt");
      break;
    default:
      break;
  }
  if (code >= 1 && code <= 10) detected("Detected by subroutine PRASS, directly or indirectly");
  if (code >= 21 && code <= 30) detected("Detected by subroutine PRASSX, directly or indirectly");
}

void PRASS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
           const int32_t* mpmceq, const int32_t* mmceq, int32_t lpu, int32_t* mpar,
           int32_t* meqlst, int32_t* meqn, int32_t* msky, int32_t& ierr) {
  ierr = 0;
  const int32_t nd = madof[mpar[0]] - 1;
  if (nd != mpar[2]) {
    ASSEMBLY_ERROR(7, nd, 0, lpu, ierr);
    return;
  }
  mpar[14] = mpmnpc[mpar[1]] - 1;
  EQUATION_NUMBERS(madof, msc, mpmceq, mmceq, lpu, mpar, meqn, ierr);
  if (ierr < 0) return;
  SKYLINE_PROFILE(madof, mpmnpc, mmnpc, mpmceq, mmceq, meqn, mpar, meqlst, msky);
  SKYLINE_STATISTICS(madof, meqn, msky, mpar);
}

void PRASSX(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* mnnn,
            int32_t lpu, int32_t* mpar, int32_t* meqlst, int32_t* meqn, int32_t* msky,
            int32_t& ierr) {
  ierr = 0;
  const int32_t nd = madof[mpar[0]] - 1;
  if (nd != mpar[2]) {
    ASSEMBLY_ERROR(27, nd, 0, lpu, ierr);
    return;
  }
  mpar[14] = mpmnpc[mpar[1]] - 1;
  // The inverse of MNNN is kept in the element equation list (at least MPAR(1) words here).
  EQUATION_NUMBERS_NODE_ORDER(madof, minex, msc, mpmceq, mmceq, mnnn, lpu, mpar, meqn, meqlst,
                              ierr);
  if (ierr < 0) return;
  SKYLINE_PROFILE(madof, mpmnpc, mmnpc, mpmceq, mmceq, meqn, mpar, meqlst, msky);
  SKYLINE_STATISTICS(madof, meqn, msky, mpar);
}

void ADDEM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* madof,
           const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* mpmceq,
           const int32_t* mmceq, const int32_t* msky, int32_t iel, int32_t nedof, int32_t lpu,
           int32_t nsv, double* sysm, double* rhs, int32_t* meqlst, int32_t& ierr) {
  ierr = 0;
  if (iel < 1 || iel > mpar[1]) {
    ASSEMBLY_ERROR(11, iel, 0, lpu, ierr);
    return;
  }
  const int32_t ansv = nsv < 0 ? -nsv : nsv;
  if (!(ansv == 0 || ansv == 1 || ansv == mpar[8])) {
    ASSEMBLY_ERROR(17, iel, nsv, lpu, ierr);
    return;
  }
  if (element_dof_count(madof, mpmnpc, mmnpc, iel) != nedof) {
    ASSEMBLY_ERROR(11, iel, 0, lpu, ierr);
    return;
  }
  int32_t ndof, nd, np;
  ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
  const int32_t neq = mpar[10];
  const int32_t* e = meqlst;

  // Free-free terms from the upper triangle.
  if (nsv >= 0) {
    for (int32_t c = 0; c < nedof; ++c) {
      const int32_t ec = e[c];
      if (ec <= 0) continue;
      const double* col = em + static_cast<int64_t>(c) * nedof;
      for (int32_t r = 0; r <= c; ++r) {
        const int32_t er = e[r];
        if (er > 0) sysm[sky_pos(msky, er, ec)] += col[r];
      }
    }
  }

  if (nd + np == 0 || !(np > 0 || nsv >= -1)) return;
  for (int32_t c = 0; c < nedof; ++c) {
    if (e[c] >= 0) continue;
    const int32_t ic = -e[c];
    const double* col = em + static_cast<int64_t>(c) * nedof;
    const int32_t p0 = mpmceq[ic - 1];
    const int32_t p1 = mpmceq[ic];
    if (nsv != 0) {
      const double c0 = ttcc[p0 - 1];
      if (c0 != 0.0) {
        double* v = nullptr;
        if (ansv == 1) {
          v = rhs;
        } else {
          const int32_t m = PRESCRIBED_ORDINAL(mpmceq, ic);
          if (m > 0) v = rhs + static_cast<int64_t>(m - 1) * neq;
        }
        if (v) {
          for (int32_t r = 0; r < nedof; ++r) {
            const int32_t er = e[r];
            if (er > 0) {
              v[er - 1] -= c0 * col[r];
            } else if (er < 0) {
              const int32_t q0 = mpmceq[-er - 1], q1 = mpmceq[-er];
              for (int32_t q = q0 + 1; q < q1; ++q)
                v[meqn[mmceq[q - 1] - 1] - 1] -= c0 * ttcc[q - 1] * col[r];
            }
          }
        }
      }
    }
    if (nsv < 0) continue;
    for (int32_t p = p0 + 1; p < p1; ++p) {
      const double cm = ttcc[p - 1];
      if (cm == 0.0) continue;
      const int32_t me = meqn[mmceq[p - 1] - 1];
      for (int32_t r = 0; r < nedof; ++r) {
        const int32_t er = e[r];
        if (er > 0) {
          sysm[sky_pos(msky, er, me)] += (er == me ? 2.0 : 1.0) * cm * col[r];
        } else if (er < 0) {
          const int32_t q0 = mpmceq[-er - 1], q1 = mpmceq[-er];
          for (int32_t q = q0 + 1; q < q1; ++q) {
            const double cq = ttcc[q - 1];
            if (cq == 0.0) continue;
            const int32_t qe = meqn[mmceq[q - 1] - 1];
            if (qe <= me) sysm[sky_pos(msky, qe, me)] += cq * cm * col[r];
          }
        }
      }
    }
  }
}

void ADDEV(const double* ev, const double* ttcc, const int32_t* mpar, const int32_t* madof,
           const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* mpmceq,
           const int32_t* mmceq, int32_t iel, int32_t nedof, int32_t lpu, double* sysv,
           int32_t* meqlst, int32_t& ierr) {
  ierr = 0;
  if (iel < 1 || iel > mpar[1] || element_dof_count(madof, mpmnpc, mmnpc, iel) != nedof) {
    ASSEMBLY_ERROR(12, iel, 0, lpu, ierr);
    return;
  }
  int32_t ndof, nd, np;
  ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
  for (int32_t j = 0; j < nedof; ++j) {
    const int32_t e = meqlst[j];
    if (e > 0) {
      sysv[e - 1] += ev[j];
    } else if (e < 0) {
      for (int32_t q = mpmceq[-e - 1] + 1; q < mpmceq[-e]; ++q)
        sysv[meqn[mmceq[q - 1] - 1] - 1] += ttcc[q - 1] * ev[j];
    }
  }
}

}  // namespace vork
