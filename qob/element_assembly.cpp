// Element assembly into a symmetric skyline system: equation numbering from the DOF status codes
// and constraint equations, the skyline profile, and the addition of element matrices and
// vectors through the constraint relations u(slave) = c0 + sum c(m) u(master m).
#include <algorithm>

#include "platform/fio/put.h"
#include "qob/equation_numbering.h"
#include "qob/message_catalogue.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using qob::master_count;

// The most masters a constraint may have: PRASS accepts 299, PRASSX 300.
constexpr qob::NumberingRules kPrassRules{299, false};
constexpr qob::NumberingRules kPrassxRules{300, false};

// Number of DOFs of element iel (sum over its listed nodes).
int32_t element_dof_count(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                          int32_t iel) {
  int32_t n = 0;
  for (int32_t p = mpmnpc[iel - 1]; p < mpmnpc[iel]; ++p) {
    const int32_t node = mmnpc[p - 1];
    // MADOF holds the first DOF of each node plus one closing entry, so successive entries differ
    // by the DOF count: with MADOF = 1, 4, 7 node 2 has 7 - 4 = 3 DOFs.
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
      // A positive entry is an equation number and a negative one is minus a constraint number;
      // zero is neither and is counted in neither total. The counts are per DOF, so two DOFs of
      // the element under constraints with masters give nd = 2.
      if (e < 0) {
        if (master_count(mpmceq, -e) > 0) ++nd; else ++np;
      }
    }
  }
}

// The messages of PRASS: the DOF number itself.
struct PrassReports {
  int32_t lpu;
  // A reference to the caller's counter, so a report made inside the shared check is seen by the
  // routines here that test IERR afterwards.
  int32_t& ierr;
  void illegal_status(int32_t dof, int32_t) { ASSEMBLY_ERROR(kIllegalStatus, dof, 0, lpu, ierr); }
  void too_many_masters(int32_t slave, int32_t nm) {
    ASSEMBLY_ERROR(kTooManyMasters, slave, nm, lpu, ierr);
  }
  void illegal_slave(int32_t slave) { ASSEMBLY_ERROR(kIllegalSlave, slave, 0, lpu, ierr); }
  void slave_not_specified(int32_t slave) {
    ASSEMBLY_ERROR(kSlaveNotSpecified, slave, 0, lpu, ierr);
  }
  void master_specified(int32_t slave) { ASSEMBLY_ERROR(kMasterSpecified, slave, 0, lpu, ierr); }
  void corrupt_constraint(int32_t) { ASSEMBLY_ERROR(kCorruptConstraints, 0, 0, lpu, ierr); }
};

// The messages of PRASSX: a DOF as its position in its node and the node number.
struct PrassxReports {
  const int32_t* madof;
  const int32_t* minex;
  int32_t nnode, ndof, lpu;
  int32_t& ierr;
  // A DOF outside 1..NDOF is not looked up, since it belongs to no node; the message then shows 0
  // for both position and node.
  void at_node(int32_t code, int32_t dof) {
    int32_t ldof = 0, node = 0;
    if (dof >= 1 && dof <= ndof) qob::find_node_dof(madof, minex, nnode, dof, ldof, node);
    ASSEMBLY_ERROR(code, ldof, node, lpu, ierr);
  }
  void illegal_status(int32_t dof, int32_t) { at_node(kIllegalStatusOfNode, dof); }
  void too_many_masters(int32_t slave, int32_t) { at_node(kTooManyMastersOfNode, slave); }
  // The number is printed as it stands, without the node lookup, because a DOF that does not exist
  // has no node to name.
  void illegal_slave(int32_t slave) { ASSEMBLY_ERROR(kNonexistingSlave, slave, 0, lpu, ierr); }
  void slave_not_specified(int32_t slave) { at_node(kSlaveOfNodeNotSpecified, slave); }
  void master_specified(int32_t slave) { at_node(kMasterOfNodeSpecified, slave); }
  void corrupt_constraint(int32_t c) {
    ASSEMBLY_ERROR(kCorruptConstraintPointers, c, 0, lpu, ierr);
  }
};

// Status check and numbering in DOF order (PRASS).
void EQUATION_NUMBERS(const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq,
                      int32_t lpu, int32_t* mpar, int32_t* meqn, int32_t& ierr) {
  PrassReports report{lpu, ierr};
  if (!qob::check_statuses_and_constraints(msc, mpmceq, mmceq, mpar, meqn, kPrassRules, report,
                                           ierr))
    return;
  qob::number_in_dof_order(msc, mpar, meqn);
}

// Status check and numbering in the new node order (PRASSX).
void EQUATION_NUMBERS_NODE_ORDER(const int32_t* madof, const int32_t* minex, const int32_t* msc,
                                 const int32_t* mpmceq, const int32_t* mmceq,
                                 const int32_t* mnnn, int32_t lpu, int32_t* mpar, int32_t* meqn,
                                 int32_t* inv, int32_t& ierr) {
  const SystemParams p(mpar);
  const int32_t nnode = p.nodes();
  // Clearing comes before the check because the numbering below takes a positive MEQN entry to
  // mean that the DOF already has its equation; leftovers from an earlier call would be reported
  // as a corrupt MNNN.
  for (int32_t i = 1; i <= p.dofs(); ++i) meqn[i - 1] = 0;
  PrassxReports report{madof, minex, nnode, p.dofs(), lpu, ierr};
  if (!qob::check_statuses_and_constraints(msc, mpmceq, mmceq, mpar, meqn, kPrassxRules, report,
                                           ierr))
    return;

  // Invert MNNN; a number outside 1..NNODE ends the numbering.
  for (int32_t k = 1; k <= nnode; ++k) inv[k - 1] = 0;
  for (int32_t k = 1; k <= nnode; ++k) {
    const int32_t nn = mnnn[k - 1];
    if (nn > nnode || nn < 1) {
      ASSEMBLY_ERROR(kNewNumberTooLarge, minex ? minex[k - 1] : k, nn, lpu, ierr);
      return;
    }
    // A repeated new number overwrites the earlier node here without a report. As all numbers lie
    // in 1..NNODE, a repeat must leave another number unused, and its zero is found below: MNNN =
    // 2, 2, 1 gives INV = 3, 2, 0, so the error appears at new number 3.
    inv[nn - 1] = k;
  }
  // Two counters run side by side: free DOFs take 1, 2, ... and late free DOFs continue after the
  // last free equation. With 10 free DOFs the first late one gets equation 11, wherever its node
  // stands in the new order.
  int32_t e1 = 0, e2 = p[kFreeDofs];
  for (int32_t nn = 1; nn <= nnode; ++nn) {
    const int32_t k = inv[nn - 1];
    if (k == 0) {  // two nodes share one new number
      ASSEMBLY_ERROR(kCorruptNewNumbers, 0, 0, lpu, ierr);
      return;
    }
    for (int32_t d = madof[k - 1]; d < madof[k]; ++d) {
      if (msc[d - 1] == kFreeDof) {
        if (meqn[d - 1] > 0) {
          ASSEMBLY_ERROR(kCorruptNewNumbers, 0, 0, lpu, ierr);
          return;
        }
        meqn[d - 1] = ++e1;
      } else if (msc[d - 1] == kLateFreeDof) {
        if (meqn[d - 1] > 0) {
          ASSEMBLY_ERROR(kCorruptNewNumbers, 0, 0, lpu, ierr);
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
  SystemParams p(mpar);
  const int32_t neq = p.equations();
  // MSKY serves first as the list of column tops and only at the end as diagonal positions.
  // Starting each top at its own diagonal gives a column that no element touches a height of 1.
  for (int32_t j = 1; j <= neq; ++j) msky[j - 1] = j;  // top(j)
  for (int32_t iel = 1; iel <= p.elements(); ++iel) {
    int32_t ndof, nd, np;
    ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
    // The smallest equation the element reaches, directly or through the masters of its
    // constrained DOFs. NEQ is only a starting bound that any equation found can lower.
    int32_t m = neq;
    for (int32_t k = 0; k < ndof; ++k) {
      const int32_t e = meqlst[k];
      if (e > 0) m = std::min(m, e);
      else if (e < 0 && nd > 0) {
        for (int32_t q = mpmceq[-e - 1] + 1; q < mpmceq[-e]; ++q)
          m = std::min(m, meqn[mmceq[q - 1] - 1]);
      }
    }
    // The element couples all its equations with one another, so each of their columns must reach
    // up to m. Equations 3, 7 and 5 give m = 3, and column 7 then holds at least rows 3 to 7, five
    // words. Masters get the same treatment because ADDEM adds a slave's terms to their columns;
    // without it those terms would fall outside the profile.
    for (int32_t k = 0; k < ndof; ++k) {
      const int32_t e = meqlst[k];
      if (e > 0) {
        msky[e - 1] = std::min(msky[e - 1], m);
      } else if (e < 0 && nd > 0) {
        for (int32_t q = mpmceq[-e - 1] + 1; q < mpmceq[-e]; ++q) {
          // The equation number of a master is used as an index without a test, so this relies on
          // the status check having refused constraints whose masters have no equation.
          const int32_t me = meqn[mmceq[q - 1] - 1];
          msky[me - 1] = std::min(msky[me - 1], m);
        }
      }
    }
  }
  int32_t prev = 0;
  for (int32_t j = 1; j <= neq; ++j) {
    // The top of column j is read before its diagonal position replaces it, which lets the
    // conversion work in place. Tops 1, 1, 2 are heights 1, 2, 2 and become diagonal positions 1,
    // 3, 5; the last one is also the matrix length.
    prev += j - msky[j - 1] + 1;
    msky[j - 1] = prev;
  }
  p[kMatrixLength] = neq > 0 ? msky[neq - 1] : 0;
}

void SKYLINE_STATISTICS(const int32_t* madof, const int32_t* meqn, const int32_t* msky,
                        int32_t* mpar) {
  SystemParams p(mpar);
  // Both words are cleared first, so they read 0 when there are no free DOFs. Only the columns of
  // free equations are compared; those of the late free DOFs are left out.
  p[kLargestColumn] = 0;
  p[kLargestColumnNode] = 0;
  if (p[kFreeDofs] <= 0) return;
  int32_t best = 0, jbest = 0;
  for (int32_t j = 1; j <= p[kFreeDofs]; ++j) {
    // The height is the distance between successive diagonal positions: MSKY = 1, 3, 5 gives 1, 2,
    // 2. The strict comparison below keeps the first of equal columns, here column 2.
    const int32_t h = msky[j - 1] - (j > 1 ? msky[j - 2] : 0);
    if (h > best) {
      best = h;
      jbest = j;
    }
  }
  p[kLargestColumn] = best;
  for (int32_t d = 1; d <= p.dofs(); ++d) {
    if (meqn[d - 1] == jbest) {
      for (int32_t n = 1; n <= p.nodes(); ++n) {
        // The first node whose successor starts beyond d owns DOF d: with MADOF = 1, 4, 7 and d =
        // 4, node 1 fails (4 > 4) and node 2 fits (7 > 4). Nodes without DOFs are passed over.
        if (madof[n] > d) {
          p[kLargestColumnNode] = n;
          break;
        }
      }
      break;
    }
  }
}

inline int32_t sky_pos(const int32_t* msky, int32_t a, int32_t b) {
  // stored term of row min(a,b), column max(a,b), 0-based position
  const int32_t lo = a < b ? a : b;
  const int32_t hi = a < b ? b : a;
  // With MSKY = 1, 3, 5 the term (2, 3) is at 5 - 3 + 2 - 1 = 3, just before the diagonal at 4.
  // The row must not lie above the top of the column: if column 3 starts at row 2, the term (1, 3)
  // gives 2, which is the diagonal of column 2. Nothing here tests this, so MSKY must come from
  // the same element lists and constraints as the assembly.
  return msky[hi - 1] - hi + lo - 1;
}

// The free-free terms of the upper triangle of the element matrix em (nedof x nedof, by
// columns) added to the skyline sysm, column by column and from the top, for the equation list e.
// A term whose row equation lies above its column equation belongs to that column; one below it
// to the column of its row. The arrays never overlap, which lets the additions run without
// reloading the lists after every store.
inline void add_free_terms(const double* __restrict em, const int32_t* __restrict e,
                           const int32_t* __restrict msky, int32_t nedof,
                           double* __restrict sysm) {
  for (int32_t c = 0; c < nedof; ++c) {
    const int32_t ec = e[c];
    if (ec <= 0) continue;
    const double* col = em + static_cast<int64_t>(c) * nedof;
    // The same position as in sky_pos with the part that depends on the column taken out of the
    // inner loop; a change to the storage order has to be made in both places.
    double* colc = sysm + (msky[ec - 1] - ec - 1);  // colc[r] = A(r, ec), 1-based r <= ec
    for (int32_t r = 0; r <= c; ++r) {
      const int32_t er = e[r];
      if (er <= 0) continue;
      if (er <= ec) colc[er] += col[r];
      else sysm[sky_pos(msky, er, ec)] += col[r];
    }
  }
}

// The lines of every assembly message, values in their fields (the first and second value in
// order unless stated); each block (the message, then a "Detected by" line) follows an empty
// line.
constexpr qob::MessageRow kAssemblyMessages[] = {
    {kIllegalStatus, "Illegal status code encountered for  d o f  no.{1:8}"},
    {kTooManyMasters, "D o f  no.{1:8} is coupled to too many (={2:4} master  d o f s"},
    {kIllegalSlave, "Illegal  d o f  (no.={1:8} ) is constrained"},
    {kSlaveNotSpecified, "D o f  no.{1:8} is constrained but not specified (in MSC)"},
    {kCorruptConstraints, "Control matrix  MPMCEQ  in error"},
    {kMasterSpecified, "D o f  no.{1:8} is coupled to a specified  d o f"},
    {kDofCountMismatch, "Illegal or inconsistent no. of  d o f s (={1:8} )"},
    {kInconsistentElementAddem,
     "Inconsistent control information encountered\n"
     "during assembly of element no.{1:8}\n"
     "\n"
     "Detected by subroutine ADDEM"},
    {kInconsistentElementAddev,
     "Inconsistent control information encountered\n"
     "during assembly of element no.{1:8}\n"
     "\n"
     "Detected by subroutine ADDEV"},
    {kSuperelementDimension,
     "Incorrect superelement dimension  (={1:8} )\n"
     "\n"
     "Detected by subroutine  EXSEM, EXSEV or INSEV"},
    {kSubmatrixDimension,
     "Incorrect dimension (NEQ ={1:8}  or  NDOF2 ={2:8})\n"
     "\n"
     "Detected by subroutine GETS22"},
    {kProfileDefinition,
     "Incorrect profile definition  (MSKY in error)\n"
     "\n"
     "Detected by subroutine GETS22 OR GETS12"},
    {kSubmatrixParameters,
     "Incorrect dimension parameter(s)\n"
     "NEQ  and/or  NDOF1 ={1:8}  and/or  NDOF2 ={2:8}\n"
     "\n"
     "Detected by subroutine GETS12"},
    {kIllegalNsv,
     "Incorrect value of argument NSV (={2:8})\n"
     "when calling  ADDEM  for element {1:8}"},
    {kIllegalNodeNumber,
     "Illegal node number (={1:8} ) or inconsistent\n"
     "control information encountered during assembly\n"
     "\n"
     "Detected by subroutine ADDNV"},
    {kIllegalStatusOfNode, "Illegal status code encontered for  d o f  no.{1:3} of node{2:8}"},
    {kTooManyMastersOfNode, "D o f  no.{1:3} of node{2:8} is coupled to too many master  d o f s"},
    {kNonexistingSlave, "Nonexisting  d o f (no.{1:8}) is constrained"},
    {kSlaveOfNodeNotSpecified,
     "D o f  no.{1:3} of node{2:8} is constrained,\n"
     "but not specified (in MSC)"},
    {kCorruptConstraintPointers, "Control matrix MPMCEQ appears to be in error"},
    {kMasterOfNodeSpecified, "D o f  no.{1:3} of node{2:8} is coupled to a specified  d o f"},
    {kNumberOfDofsMismatch, "Illegal or inconsistent number of  d o f s (={1:8})"},
    {kNewNumberTooLarge,
     "Active node{1:8} has been assigned to an internal\n"
     "number (={2:8} ) which is too large"},
    {kCorruptNewNumbers,
     "Control matrix MNNN (new node numbers) appears\n"
     "to be incorrect/corrupt"},
};

}  // namespace

void ASSEMBLY_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t lpu, int32_t& ierr) {
  constexpr int kIndent = 5;
  // The counter is lowered before the print unit is looked at, so callers that test IERR see the
  // error even when printing is switched off by a unit of zero or less.
  --ierr;
  if (lpu <= 0) return;
  fio::blank(lpu, 3);
  fio::put(lpu, " *** ERROR return from a QOB library routine");
  const std::string_view text = qob::message_text(kAssemblyMessages, code);
  // A code without a row in the table still gets the headline, but no text of its own.
  if (!text.empty()) {
    fio::blank(lpu);
    qob::put_message_lines(lpu, text, kIndent, {v1, v2});
  }
  // The routine that detected codes 1..10 and 21..30.
  if (code >= 1 && code <= kLastPrassMessage)
    qob::put_message_lines(lpu, "\nDetected by subroutine PRASS, directly or indirectly", kIndent,
                           {});
  if (code >= kIllegalStatusOfNode && code <= kLastPrassxMessage)
    qob::put_message_lines(lpu, "\nDetected by subroutine PRASSX, directly or indirectly", kIndent,
                           {});
}

namespace {

// The checks and MPAR words common to PRASS and PRASSX: the DOF count (else error `code`) and
// MPAR(15).
bool dof_count_consistent(const int32_t* madof, const int32_t* mpmnpc, int32_t code,
                          int32_t lpu, int32_t* mpar, int32_t& ierr) {
  SystemParams p(mpar);
  // The closing entry of MADOF is one past the last DOF: MADOF = 1, 4, 7 for two nodes means 6
  // DOFs, which must agree with the count in MPAR before any array is run through by either of
  // them.
  const int32_t nd = madof[p.nodes()] - 1;
  if (nd != p.dofs()) {
    ASSEMBLY_ERROR(code, nd, 0, lpu, ierr);
    return false;
  }
  p[kElementNodeListLength] = mpmnpc[p.elements()] - 1;
  return true;
}

}  // namespace

void PRASS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
           const int32_t* mpmceq, const int32_t* mmceq, int32_t lpu, int32_t* mpar,
           int32_t* meqlst, int32_t* meqn, int32_t* msky, int32_t& ierr) {
  ierr = 0;
  // The steps depend on one another: the numbering needs consistent counts, the profile needs the
  // equation numbers, and the statistics need the finished diagonal positions. MEQLST is scratch
  // space that must hold the DOFs of the largest element.
  if (!dof_count_consistent(madof, mpmnpc, kDofCountMismatch, lpu, mpar, ierr)) return;
  EQUATION_NUMBERS(msc, mpmceq, mmceq, lpu, mpar, meqn, ierr);
  // After a numbering error MEQN may be incomplete, and the profile would use its entries as
  // indices. MSKY and the matrix length in MPAR are therefore not set on this path.
  if (ierr < 0) return;
  SKYLINE_PROFILE(madof, mpmnpc, mmnpc, mpmceq, mmceq, meqn, mpar, meqlst, msky);
  SKYLINE_STATISTICS(madof, meqn, msky, mpar);
}

void PRASSX(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* mnnn,
            int32_t lpu, int32_t* mpar, int32_t* meqlst, int32_t* meqn, int32_t* msky,
            int32_t& ierr) {
  ierr = 0;
  if (!dof_count_consistent(madof, mpmnpc, kNumberOfDofsMismatch, lpu, mpar, ierr)) return;
  // The inverse of MNNN is kept in the element equation list (at least MPAR(1) words here).
  EQUATION_NUMBERS_NODE_ORDER(madof, minex, msc, mpmceq, mmceq, mnnn, lpu, mpar, meqn, meqlst,
                              ierr);
  // From here on the inverse numbering is no longer needed, and the profile overwrites it with the
  // equation lists of the elements. MEQLST must therefore be large enough for both uses.
  if (ierr < 0) return;
  SKYLINE_PROFILE(madof, mpmnpc, mmnpc, mpmceq, mmceq, meqn, mpar, meqlst, msky);
  SKYLINE_STATISTICS(madof, meqn, msky, mpar);
}

void ADDEM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* madof,
           const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* mpmceq,
           const int32_t* mmceq, const int32_t* msky, int32_t iel, int32_t nedof, int32_t lpu,
           int32_t nsv, double* sysm, double* rhs, int32_t* meqlst, int32_t& ierr) {
  // Adds the element matrix as T'KT, where T expresses the element DOFs through the equations, and
  // moves the constants c0 to the right-hand side. NSV = 0 leaves the right-hand side alone, a
  // positive value does both and a negative one only the right-hand side. SYSM and RHS are added
  // to, not cleared.
  ierr = 0;
  const SystemParams p(mpar);
  if (iel < 1 || iel > p.elements()) {
    ASSEMBLY_ERROR(kInconsistentElementAddem, iel, 0, lpu, ierr);
    return;
  }
  const int32_t ansv = nsv < 0 ? -nsv : nsv;
  if (!(ansv == kMatrixOnly || ansv == kOneRightHandSide || ansv == p.prescribed_constraints())) {
    ASSEMBLY_ERROR(kIllegalNsv, iel, nsv, lpu, ierr);
    return;
  }
  // NEDOF is the column stride of the element matrix and the bound of the loops over MEQLST, so a
  // mismatch with the node list would pair terms with the wrong equations.
  if (element_dof_count(madof, mpmnpc, mmnpc, iel) != nedof) {
    ASSEMBLY_ERROR(kInconsistentElementAddem, iel, 0, lpu, ierr);
    return;
  }
  int32_t ndof, nd, np;
  ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
  const int32_t neq = p.equations();
  const int32_t* e = meqlst;

  // Free-free terms from the upper triangle.
  if (nsv >= 0) add_free_terms(em, e, msky, nedof, sysm);

  // Without constrained DOFs the free terms were the whole contribution. With NSV below -1 only
  // right-hand sides per prescribed constraint are wanted, so an element that has no constraint
  // without masters is finished too.
  if (nd + np == 0 || !(np > 0 || nsv >= -1)) return;
  for (int32_t c = 0; c < nedof; ++c) {
    if (e[c] >= 0) continue;
    const int32_t ic = -e[c];
    const double* col = em + static_cast<int64_t>(c) * nedof;
    const int32_t p0 = mpmceq[ic - 1];
    const int32_t p1 = mpmceq[ic];
    if (nsv != 0) {
      // The first position of a constraint's range in TTCC holds c0; the master coefficients
      // follow from p0 + 1 on, in step with the master DOFs in MMCEQ.
      const double c0 = ttcc[p0 - 1];
      if (c0 != 0.0) {
        double* v = nullptr;
        if (ansv == kOneRightHandSide) {
          v = rhs;
        } else {
          // Each prescribed constraint has its own column of NEQ words in RHS: ordinal 3 with NEQ
          // = 10 starts 20 words in. A constraint whose ordinal is not positive has no column and
          // leaves v null, so its constant is not used in this mode.
          const int32_t m = qob::prescribed_ordinal(mpmceq, ic);
          if (m > 0) v = rhs + static_cast<int64_t>(m - 1) * neq;
        }
        if (v) {
          for (int32_t r = 0; r < nedof; ++r) {
            const int32_t er = e[r];
            if (er > 0) {
              // The known part c0 of the slave's displacement times its matrix column is a load
              // moved to the other side, hence the minus: c0 = 0.5 and a term of 8 lower the entry
              // by 4. Rows that are slaves themselves pass their share on to their masters,
              // weighted by the coefficients.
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
      // All rows are run through, not just those up to c, so the element matrix must be filled in
      // both triangles for the columns of constrained DOFs, although the free terms above read the
      // upper one only.
      for (int32_t r = 0; r < nedof; ++r) {
        const int32_t er = e[r];
        if (er > 0) {
          // T'KT has this term twice, at (er, me) and at (me, er), of which the skyline stores
          // one. When the free equation is itself the master, both fall on the same diagonal word,
          // hence the factor: cm = 0.5 and a term of 4 add 2 * 0.5 * 4 = 4.
          sysm[sky_pos(msky, er, me)] += (er == me ? 2.0 : 1.0) * cm * col[r];
        } else if (er < 0) {
          const int32_t q0 = mpmceq[-er - 1], q1 = mpmceq[-er];
          for (int32_t q = q0 + 1; q < q1; ++q) {
            const double cq = ttcc[q - 1];
            if (cq == 0.0) continue;
            const int32_t qe = meqn[mmceq[q - 1] - 1];
            // Each ordered pair of constrained DOFs is visited, so both halves of the product turn
            // up and only the upper one is kept. For one slave with masters in equations 2 and 5
            // the pairs (2, 2), (2, 5) and (5, 5) are added, while (5, 2) is dropped as the mirror
            // of (2, 5). No factor 2 is needed here.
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
  // The range test has to come first: the DOF count reads MPMNPC at the element number, and the
  // short circuit keeps it from doing so for a number out of range.
  if (iel < 1 || iel > SystemParams(mpar).elements() ||
      element_dof_count(madof, mpmnpc, mmnpc, iel) != nedof) {
    ASSEMBLY_ERROR(kInconsistentElementAddev, iel, 0, lpu, ierr);
    return;
  }
  int32_t ndof, nd, np;
  ELEMENT_EQUATIONS(madof, meqn, mpmnpc, mmnpc, mpmceq, iel, meqlst, ndof, nd, np);
  for (int32_t j = 0; j < nedof; ++j) {
    const int32_t e = meqlst[j];
    if (e > 0) {
      sysv[e - 1] += ev[j];
    } else if (e < 0) {
      // A load on a slave goes to its masters in proportion to their coefficients: 10 with two
      // coefficients of 0.5 adds 5 to each. The loop starts after the position of c0, which plays
      // no part here, and is empty for a constraint without masters, so a load on such a DOF is
      // left out of SYSV.
      for (int32_t q = mpmceq[-e - 1] + 1; q < mpmceq[-e]; ++q)
        sysv[meqn[mmceq[q - 1] - 1] - 1] += ttcc[q - 1] * ev[j];
    }
  }
}

}  // namespace vork
