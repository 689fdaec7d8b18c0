// Equation solvers: element assembly into a skyline system, the skyline L D L^T solver, node
// renumbering for a small profile, the sparse multifrontal solver (preparation, assembly,
// factorisation and substitution) and the drivers that choose between them by solver code.
//
// Every routine works in the caller's arrays: integer and real work arrays are passed as
// pointers to their first element and addressed from 1 as in the layouts below (element k of
// an array is p[k-1]). Nothing allocates.
//
// Common arguments of the equation-system description:
//   MPAR    parameter array of the system (1 nodes, 2 elements, 3 DOFs, 4..11 counts written
//           by the preparation, 12 stored matrix length, 15 element-node list length,
//           16 constraint-term list length, 20 largest element DOF count)
//   MADOF   node DOF pointers (MPAR(1)+1 words, last = MPAR(3)+1)
//   MINEX   external node numbers (messages, start node)
//   MPMNPC  element node pointers (MPAR(2)+1 words), MMNPC the element node list
//   MSC     DOF status: 0 specified, 1 free, 2 free (numbered after all status-1 DOFs)
//   MPMCEQ  constraint pointers (MPAR(7)+1 words), MMCEQ the constraint-term list: the first
//           term of constraint i is its slave DOF, the following ones its master DOFs
//   TTCC    constraint coefficients, parallel to MMCEQ: the slave's entry holds the constant
//           c0, each master's entry its coefficient
//   MEQN    per DOF: equation number (> 0), -i for the slave of constraint i, 0 fixed at zero
#pragma once

#include <cstdint>

#include "platform/fio/text.h"
#include "qob/solver_layout.h"

namespace vork {

// ---------------------------------------------------------------- skyline assembly
// Codes of ASSEMBLY_ERROR. Codes 1 to 10 belong to PRASS, 21 to 30 to PRASSX; 13 to 16 and 18
// belong to routines this system does not contain, only their messages are part of it.
enum AssemblyMessage : int32_t {
  kIllegalStatus = 1,
  kTooManyMasters = 2,
  kIllegalSlave = 3,
  kSlaveNotSpecified = 4,
  kCorruptConstraints = 5,
  kMasterSpecified = 6,
  kDofCountMismatch = 7,
  kLastPrassMessage = 10,
  kInconsistentElementAddem = 11,
  kInconsistentElementAddev = 12,
  kSuperelementDimension = 13,
  kSubmatrixDimension = 14,
  kProfileDefinition = 15,
  kSubmatrixParameters = 16,
  kIllegalNsv = 17,
  kIllegalNodeNumber = 18,
  kIllegalStatusOfNode = 21,
  kTooManyMastersOfNode = 22,
  kNonexistingSlave = 23,
  kSlaveOfNodeNotSpecified = 24,
  kCorruptConstraintPointers = 25,
  kMasterOfNodeSpecified = 26,
  kNumberOfDofsMismatch = 27,
  kNewNumberTooLarge = 28,
  kCorruptNewNumbers = 29,
  kLastPrassxMessage = 30,
};

// Message routine of the assembly routines; lowers IERR by one.
void ASSEMBLY_ERROR(int32_t code, int32_t v1, int32_t v2, int32_t lpu, int32_t& ierr);

// Skyline control data in the given node order. MSKY gets MPAR(11) diagonal positions;
// meqlst is a work list of at least the largest element DOF count.
void PRASS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
           const int32_t* mpmceq, const int32_t* mmceq, int32_t lpu, int32_t* mpar,
           int32_t* meqlst, int32_t* meqn, int32_t* msky, int32_t& ierr);

// The same with the new node numbers MNNN of the node renumbering; meqlst must hold at least
// max(MPAR(1), largest element DOF count) words.
void PRASSX(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* mnnn,
            int32_t lpu, int32_t* mpar, int32_t* meqlst, int32_t* meqn, int32_t* msky,
            int32_t& ierr);

// Adds element matrix EM (NEDOF x NEDOF by columns) into the skyline matrix SYSM and the
// prescribed-value terms into the right-hand sides RHS, as NSV selects (0 matrix only,
// 1 matrix and one right-hand side, -1 right-hand side only, +-MPAR(9) one vector per
// prescribed constraint).
void ADDEM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* madof,
           const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* mpmceq,
           const int32_t* mmceq, const int32_t* msky, int32_t iel, int32_t nedof, int32_t lpu,
           int32_t nsv, double* sysm, double* rhs, int32_t* meqlst, int32_t& ierr);

// Adds element vector EV into the system vector SYSV.
void ADDEV(const double* ev, const double* ttcc, const int32_t* mpar, const int32_t* madof,
           const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* mpmceq,
           const int32_t* mmceq, int32_t iel, int32_t nedof, int32_t lpu, double* sysv,
           int32_t* meqlst, int32_t& ierr);

// ---------------------------------------------------------------- skyline solver
// Sum of X(1+k*incx) * Y(1+k*incy), k = 0..n-1, in element order; 0 for n <= 0.
double STRIDED_DOT(const double* x, const double* y, int32_t incx, int32_t incy, int32_t n);

// L D L^T of the skyline matrix A (first NEQ1 of NEQ equations eliminated) and substitution
// of NRHS right-hand sides in B. IFLAG 1 factorise, 2 + forward, 3 + back, 4 forward and back,
// 5 forward, 6 back. ifail receives the failing equation.
void SKYSOL(double* a, double* b, const int32_t* msky, double eps, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t lpu, int32_t iflag, int32_t& ifail, int32_t& ierr);

// ---------------------------------------------------------------- node renumbering
// Profile-reducing node numbering. MNNN(k) receives the new number of node k; istart is an
// external node number (0 automatic), on return the start node of the last part numbered;
// ipct = 100 x new profile / old profile. IERR 0 or -1.
void SWSNUM(const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* minex, const int32_t* msc,
            const int32_t* madof, int32_t* iwork, int32_t* mnnn, int32_t nnode, int32_t nel,
            int32_t liwork, int32_t iprint, int32_t lpu, int32_t iopt, int32_t& istart,
            int32_t& ipct, int32_t& ierr);

// ---------------------------------------------------------------- sparse solver
// Codes of SPR_ERROR: up to kLastQobMessage errors of the equation-system description (the QOB
// header), from kFirstSprWarning warnings, between them errors of the solver's own structures.
enum SprMessage : int32_t {
  kSprIllegalStatus = 1,
  kSprTooManyMasters = 2,
  kSprIllegalSlave = 3,
  kSprSlaveNotSpecified = 4,
  kSprCorruptConstraints = 5,
  kSprMasterSpecified = 6,
  kSprDofCountMismatch = 7,
  kLastQobMessage = 20,
  kSprParamsMismatch = 21,        // MPAR and MSPAR disagree
  kSprQobInconsistent = 22,       // the QOB control structures
  kSprSprInconsistent = 23,       // the SPR control structures
  kSprOrderMismatch = 24,
  kSprIllegalIflag = 25,
  kSprIllegalKsa = 26,
  kSprErrorNotCleared = 30,       // a phase called after a failed one
  kSprMsicaShort = 31,            // MSICA and/or IWORK
  kSprMsicaCorrupt = 32,
  kSprMtreesShort = 33,           // MTREES and/or IWORK
  kSprIworkShort = 34,
  kSprSymbolicArraysShort = 35,   // MSICA/MTREES/MSIFA and/or IWORK
  kSprFactorArraysShort = 36,     // MTREES/MSIFA/SM and/or IWORK/RWORK
  kSprSolveArraysShort = 37,      // MTREES/MSIFA/SM/B and/or IWORK/RWORK
  kSprMtreesMsifaShort = 38,
  kSprFactorisationStopped = 40,  // I2 the equation, I3 a FactorFailure
  kSprIllegalNsv = 57,
  kFirstSprWarning = 60,
  kSprNotPositiveDefinite = 60,   // I3 the negative pivots
};

// Why the multifrontal factorisation stopped (I3 of kSprFactorisationStopped).
enum FactorFailure : int32_t {
  kRealWorkShort = -10,       // a front does not fit below the stack top of RWORK
  kFactorSpaceShort = -20,    // the factor blocks exceed MSPAR(16) values
  kPivotBelowThreshold = -30,
  kStackOverlap = -40,        // the stack top lies inside the front (same text as -10)
};

// Message routine of the sparse solver (name: 6 characters).
void SPR_ERROR(int32_t code, FCStr name, int32_t i1, int32_t i2, int32_t i3, int32_t lpu,
               int32_t ierr);

// Preparation, phase 1: checks, equation numbers, SPR-node counts. scratch: 2 MPAR(3) + MPAR(1)
// words (the driver gives at least 3 MPAR(3)).
void SPSPRP(const int32_t* madof, const int32_t* minex, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msc, int32_t lpu,
            int32_t* mpar, int32_t* mspar, int32_t* meqn, int32_t* scratch, int32_t& ierr);
void SPRSEQ(const int32_t* madof, const int32_t* minex, const int32_t* mpmceq, const int32_t* mmceq,
            const int32_t* msc, int32_t lpu, int32_t* mpar, int32_t* meqn, int32_t& ierr);
void SPR_FIND_NODE(const int32_t* madof, const int32_t* minex, int32_t nnode, int32_t idof,
                   int32_t& ldof, int32_t& inod);

// Phase 2: symbolic assembly into MSICA. scratch: 2 MPAR(3) words.
void SPRSAS(const int32_t* mpar, const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* madof,
            const int32_t* msc, const int32_t* mpmceq, const int32_t* mmceq, const int32_t* meqn,
            int32_t* mspar, int32_t* msica, int32_t* scratch, int32_t lpu, int32_t& ierr);

// Phase 3 (optional): multiple minimum degree ordering. iwork: MSPAR(37) words.
void SPRRNM(int32_t* mspar, int32_t* msica, int32_t* iwork, int32_t lpu, int32_t& ierr);
void SPR_NODE_ELEMENT_LISTS(const int32_t* xelnd, const int32_t* elnd, int32_t* xndel,
                            int32_t* ndel, int32_t nel, int32_t nsn, int32_t nc, int32_t* scratch);

// Phase 4: elimination tree, supernodes, assembly sequence, final equation numbers.
// mtrees: MSPAR(36) words while working; iwork: MSPAR(38) words. rstat: 4 statistics reals.
void SPRTRS(int32_t* mspar, int32_t* msica, int32_t* mtrees, int32_t* meqn, int32_t ndof,
            int32_t* iwork, double* rstat, int32_t lpu, int32_t& ierr);
void SPR_SORT_ASCENDING(int32_t n, int32_t* list, int32_t& flag);
void SPR_COPY_INTEGERS(int32_t n, const int32_t* x, int32_t incx, int32_t* y, int32_t incy);

// Phase 5: row lists and factor block starts. iwork: 2 NEQ + 3 NSN + 1 words.
void SPRSMB(int32_t* mspar, const int32_t* msica, int32_t* mtrees, int32_t* msifa,
            const int32_t* meqn, int32_t* iwork, int32_t lpu, int32_t& ierr);

// Index maps and diagonal positions.
void ELEMENT_MAX_DOFS(const int32_t* madof, const int32_t* mpmnpc, const int32_t* mmnpc,
                      int32_t* mpar);
void SPR_INDEX_MAPS(const int32_t* msica, const int32_t* mtrees, const int32_t* meqn,
                    const int32_t* mpar, int32_t* mspar, int32_t* meqmap);
void SPRDG1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, int32_t* mdiag,
            int32_t lpu, int32_t& ierr);

// Numeric phase. SM: MSPAR(8) pivots followed by MSPAR(16) factor values.
void SPRADM(const double* em, const double* ttcc, const int32_t* mpar, const int32_t* mspar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, const int32_t* msica,
            const int32_t* mtrees, const int32_t* msifa, const int32_t* meqmap, double* sm,
            double* b, int32_t* iwork, int32_t iel, int32_t nedof, int32_t lpu, int32_t nsv,
            int32_t& ierr);

// L D L^T factorisation. tol: TOL(1) in (pivot threshold), TOL(2), TOL(3) out. rwork holds
// lrwork reals; at least MSPAR(17) are needed. IERR 0, -1, -2 (arrays short), -3 (stopped;
// equation in MSPAR(27)).
void SPRFC1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, double* sm, double* tol,
            int32_t* iwork, double* rwork, int32_t lrwork, int32_t lpu, int32_t& ierr);

// Forward substitution with diagonal scaling / back substitution of NRHS columns of B
// (leading dimension LDB). rwork: at least MSPAR(14) reals.
void SPRFS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr);
void SPRBS1(int32_t* mspar, const int32_t* mtrees, const int32_t* msifa, const double* sm,
            double* b, int32_t ldb, int32_t nrhs, int32_t* iwork, double* rwork, int32_t lrwork,
            int32_t lpu, int32_t& ierr);

// ---------------------------------------------------------------- drivers
// Solver codes: 1 skyline, -1 skyline after node renumbering (preparation only), 2 sparse,
// 0 nothing (refused by MPRASS).
//
// MPRASS lays the solver's control data into W (LW words available); on return LW is the
// length the caller keeps. MPAR(11) is the number of equations and MPAR(12) the length of
// real array to give both to the system matrix and, for the sparse solver, to the real work
// array of MSOLVE (for code 2 also kept in W(9)).
void MPRASS(int32_t isolvr, int32_t* w, int32_t& lw, const int32_t* minex, const int32_t* madof,
            const int32_t* mpmnpc, const int32_t* mmnpc, const int32_t* msc,
            const int32_t* mpmceq, const int32_t* mmceq, int32_t* mpar, int32_t* meqn,
            int32_t lpu, int32_t& ierr);

void MADDEM(int32_t isolvr, const double* em, const double* ttcc, const int32_t* mpar,
            const int32_t* madof, const int32_t* meqn, const int32_t* mpmnpc, const int32_t* mmnpc,
            const int32_t* mpmceq, const int32_t* mmceq, int32_t* w, int32_t iel, int32_t nedof,
            int32_t lpu, int32_t nsv, double* sm, double* rhs, int32_t& ierr);

// The real work array RWORK holds the MPAR(12) reals MPRASS reported (recorded in W(9)).
// RATIO and LOGDET describe the factor: a call that factorises sets them (LOGDET only with
// log_determinant; the pivot test is made either way), one that only substitutes leaves them
// as they are.
void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, const double* tol, int32_t neq, int32_t neq1, int32_t nrhs,
            int32_t& ifact, double& ratio, double& logdet, int32_t lpu, int32_t& ierr,
            bool log_determinant = true);
// The same with the length of RWORK given explicitly.
void MSOLVE(int32_t isolvr, int32_t iflag, int32_t* w, int32_t& ifail, double* sm, double* b,
            double* rwork, int32_t lrwork, const double* tol, int32_t neq, int32_t neq1,
            int32_t nrhs, int32_t& ifact, double& ratio, double& logdet, int32_t lpu,
            int32_t& ierr, bool log_determinant = true);

// The smallest largest pivot magnitude that SKYDET and SPRDET (and so MSOLVE after a
// factorisation) take as a factor; below it they fail with IERR -1.
inline constexpr double kSmallestLargestPivot = 1.0e-38;
void SKYDET(double& ratio, double& logdet, const double* a, const int32_t* msky, int32_t neq,
            int32_t lpu, int32_t& ierr);
void SPRDET(double& ratio, double& logdet, const double* d, int32_t neq, int32_t lpu,
            int32_t& ierr);

// C (M x N) = / += / -= A (M x L) B (L x N) for mode 0 / > 0 / < 0.
void MATRIX_PRODUCT(const double* a, const double* b, double* c, int32_t m, int32_t l, int32_t n,
                    int32_t mode);

}  // namespace vork
