// The equation system of motion M a = F of all bodies: bodies are the nodes (6 DOFs each) of a
// finite-element style model whose elements are the body systems, a body on its own or a group
// of bodies joined by hydrodynamic coupling. M holds each body's structural and added mass and
// the coupled added mass between the bodies of one group; F the summed forces.
//
// GEN_EQAMS lays the system out once per run in data-base arrays 691 to 711; at every
// evaluation BSMATR forms one element's matrix and vector from the mass models (array 662,
// dynamics/mass_model.h) and the force sum's BODFOR, and EQSOLVE assembles, solves with the
// data-base solvers and turns the solution into body and global accelerations.
//
// Grouping: the bodies of one element are a connected component of the hydrodynamic-coupling
// graph (array 17), listed in increasing body number; elements come in the order of their
// lowest body. A pair of bodies of one group without a coupling of its own gets zero blocks.
//
// Arrays of GEN_EQAMS (I int32, D double):
//   691 MSPAR   I 50        1 nodes NBODY, 2 elements NEL, 3 DOFs 6 NBODY, 7 prescribed DOFs;
//                           11 NEQ and 12 the stored matrix length (from the solver set-up)
//   692 MELPTR  I NEL+1     start of each element's node list in MNPC
//   693 MNPC    I NNENOD    body numbers of every element
//   694 MSC     I 6 NBODY   1 free, 0 prescribed
//   695 MNODOF  I NBODY+1   first global DOF of each body: 1, 7, 13, ...
//   696 MPMCEQ  I NPRES+1   pointer of each prescribed DOF to its entry
//   697 MCONDOF I NPRES|1   global DOF 6 (body - 1) + dof of each prescribed DOF
//   698 CONVAL  D NPRES|1   its prescribed value (0)
//   699 MDOFEQ  I 6 NBODY   equation of each DOF; prescribed DOF k: -k
//   700 MELEQ   I MAXEDOF   equation numbers of one element (work)
//   701         I NBODY     body numbers as external node numbers of the solver's messages
//   702 MSOLVS  I           the solver's structure (1 word when every DOF is prescribed)
//   703 SYSMAT  D MSPAR(12) system matrix;  704 SYSWRK D the same, the solver's work
//   705 SYSVEC  D NEQ       right-hand side, overwritten by the solution
//   706 MELTAB  I 3 NEL     per element: start in ELMAT, start in ELVEC, DOF count
//   707 ELMAT   D           element matrices by columns;  708 ELVEC D element vectors
//   709 BODFOR  D 18 NBODY  three force vectors of 6 components per body [F, F L]
//   710 BODSTF  D 36 NBODY  the body's 6 x 6 block from the force sum
//   711 ACCLOC  D 6 NBODY   solved accelerations in body axes [L/T**2, rad/T**2]
#pragma once

#include <cstdint>

#include "frame/module_codes.h"
#include "qob/solver_layout.h"

namespace vork {

// Data-base numbers of the equation-system arrays.
enum EquationArray : int32_t {
  kMsparArray = 691,
  kMelptrArray = 692,
  kMnpcArray = 693,
  kMscArray = 694,
  kMnodofArray = 695,
  kMpmceqArray = 696,
  kMcondofArray = 697,
  kConvalArray = 698,
  kMdofeqArray = 699,
  kMeleqArray = 700,
  kNodeNumberArray = 701,
  kMsolvsArray = 702,
  kSysmatArray = 703,
  kSyswrkArray = 704,
  kSysvecArray = 705,
  kMeltabArray = 706,
  kElmatArray = 707,
  kElvecArray = 708,
  kBodforArray = 709,
  kBodstfArray = 710,
  kAcclocArray = 711,
};

// Words of IKEY written by GEN_EQAMS.
enum EquationKeyWord : int32_t {
  kElmatSize = 211,
  kElvecSize = 212,
  kNnenod = 213,
  kNpres = 214,
  kMaxedof = 215,
  kMsolvsLength = 216,
  kEquationSolverCode = 217,
};

// Words of MSPAR, the equation-system parameter array: qob's MparWord (qob/solver_layout.h).
inline constexpr int32_t kMsparWords = 50;

// The solver codes GEN_EQAMS chooses: the sparse solver when any body is hydrodynamically
// coupled, else the skyline solver in the given order.
inline constexpr int32_t kEquationSkyline = 1;
inline constexpr int32_t kEquationSparse = 2;

// Per element of MELTAB: start in ELMAT, start in ELVEC, element DOF count.
inline constexpr int32_t kMeltabWords = 3;
inline constexpr int32_t kBodyDofs = 6;
inline constexpr int32_t kBodforWords = 18;  // three force vectors of 6 per body
inline constexpr int32_t kBodstfWords = 36;
inline constexpr int32_t kGaminiWords = 18;  // two rotation matrices per body (array 665)
inline constexpr int32_t kEliminationWords = 7;  // IELDOF (array 81): count, up to 6 DOFs

// Body-record word 6: the value 3 leaves a body's moments and rotational mass out of its element.
inline constexpr int32_t kElementModeWord = 6;
inline constexpr int32_t kTranslationsOnlyElement = 3;

// MODULE of BSMATR: 3 the time domain (coupled added mass turned between the bodies' axes),
// 2 the statics (used as stored).
inline constexpr int32_t kTimeDomainModule = kDynamicModule;

// IASSEM: the lowest bit set assembles and factorises the matrix again.
inline bool assemble_matrix(int32_t iassem) { return (iassem & 1) != 0; }

// Builds arrays 691 to 711 (their start indices into IPDMS) and IKEY 211-217. Reads IKEY 26
// NBODY, 27 the body-record length and 129 the number of hydrodynamic couplings, array 17 and
// IELDOF (array 81). Failure: IERR -1, trace "GEN_EQAMS" with the array number as label.
void GEN_EQAMS(int32_t* iw, double* dw, int32_t* ipdms, int32_t lpu, int32_t& ierr);

// Counts of the grouping: node entries NNENOD, elements NEL, MAXEDOF = 6 x the largest element.
// pairs is array 17 (NBODY x NBODY, entry (j, i) the coupling of bodies i < j, or 0).
void GET_NNENOD(int32_t nbody, int32_t nhcpl, const int32_t* pairs, int32_t& nnenod,
                int32_t& nel, int32_t& maxedof, int32_t lpu, int32_t& ierr);

// NPRES and NPRES2 = the sum of word 1 of IELDOF over all bodies.
void SUM_ELIMINATED_DOFS(const int32_t* ieldof, int32_t nbody, int32_t& npres, int32_t& npres2);

// Fills MSPAR 1-3 and 7, MELPTR, MNPC, MSC, MNODOF and the prescribed DOFs (MPMCEQ, MCONDOF,
// CONVAL) from the grouping and IELDOF; checks the counts against GET_NNENOD's.
void BUILD_EQAMS(int32_t nbody, int32_t lrec, int32_t nel, const int32_t* pairs,
                 const int32_t* bodies, const int32_t* ieldof, int32_t nnenod, int32_t npres,
                 int32_t npres2, int32_t* mspar, int32_t* melptr, int32_t* mnpc, int32_t* msc,
                 int32_t* mnodof, int32_t* mpmceq, int32_t* mcondof, double* conval, int32_t lpu,
                 int32_t& ierr);

// MELTAB of every element; nsq and nsum the sizes of ELMAT and ELVEC.
void ELEMENT_MATRIX_LAYOUT(const int32_t* melptr, int32_t* meltab, int32_t nel, int32_t& nsq,
                           int32_t& nsum);

// Every DOF prescribed: MSPAR 9 and 16 = n, MDOFEQ(k) = -k.
void PRESCRIBE_ALL_DOFS(int32_t* mspar, int32_t n, int32_t* mdofeq);

// One element of nnode bodies (nodes) and nedof = 6 nnode DOFs: the vector always, the matrix
// (by columns) when IASSEM asks for it. bodies: array 20 (records of lrec words); hcpl_records
// array 79 (records of lhcpl words, word 16 the first element of the coupling's 36 reals in
// hcpl_reals, array 83, column by column); pairs array 17; gamini array 665 (18 per body: the
// second matrix turns roll and pitch); mass_models array 662; bodfor array 709.
// A coupling number in array 17 outside 1..nhcpl (or a coupling without its reals):
// " *** PROGRAMMING ERROR ", IERR -1, label 7100.
void BSMATR(int32_t iassem, int32_t module, int32_t nnode, int32_t nedof, const int32_t* nodes,
            int32_t nbody, int32_t lrec, const int32_t* bodies, int32_t nhcpl, int32_t lhcpl,
            const int32_t* hcpl_records, const float* hcpl_reals, const int32_t* pairs,
            const double* gamini, const float* mass_models, const double* bodfor, double* elvec,
            double* elmat, int32_t lpu, int32_t& ierr);

// Assembles the element matrices (IASSEM set) and vectors, solves with the solver of isolvr and
// writes ACCLOC (prescribed DOFs their value) and ACCGLB: 1-3 = GAMMA ACCLOC 1-3; for bodies of
// IDOFCL 1, 4-6 the second derivatives of the STATEW angles. Without IASSEM the factor of the
// last assembly is substituted again. Failure: IERR -1, trace "EQSOLVE" 2000 (assembly) or 2500
// (solution).
void EQSOLVE(int32_t isolvr, int32_t iassem, const int32_t* idofcl, const double* statew,
             const double* gamma, double* accglb, const double* velloc, int32_t* mspar,
             const int32_t* melptr, const int32_t* mnpc, const int32_t* msc,
             const int32_t* mnodof, const int32_t* mpmceq, const int32_t* mcondof,
             const double* conval, const int32_t* mdofeq, int32_t* meleq, int32_t* msolvs,
             double* sysmat, double* syswrk, double* sysvec, const int32_t* meltab,
             const double* elmat, const double* elvec, double* accloc, int32_t nbody,
             int32_t nel, int32_t lpu, int32_t& ierr);

// EQSOLVE's solution, with IASSEM set, of a skyline system whose every element is one body with
// six free DOFs, their equations one after the other in a profile of their own (the uncoupled
// bodies without prescribed DOFs): each body's 6 x 6 block assembled, factorised and
// substituted on its own with the operations of the whole system's solution, so that SYSMAT
// and SYSVEC hold, word for word, the factor and solution of MADDEM, ADDEV and MSOLVE. A
// block whose element matrix is the one of its kept factor substitutes with that factor. False,
// with SYSMAT and SYSVEC to be assembled again, for any other system and for a block that
// fails (a zero pivot, pivots below the determinant's test): the whole system's solution then
// reports it. msky is the solver's structure (array 702).
bool solve_body_blocks(const int32_t* mspar, const int32_t* melptr, const int32_t* mnpc,
                       const int32_t* mnodof, const int32_t* mdofeq, const int32_t* msky,
                       const int32_t* meltab, const double* elmat, const double* elvec,
                       double* sysmat, double* sysvec, int32_t nel);

// The arrays of GEN_EQAMS, resolved once from IPDMS, and the two per-evaluation steps over
// them: every element through BSMATR, then EQSOLVE. Nothing allocates.
struct EquationSystem {
  int32_t* mspar;
  int32_t* melptr;
  int32_t* mnpc;
  int32_t* msc;
  int32_t* mnodof;
  int32_t* mpmceq;
  int32_t* mcondof;
  double* conval;
  int32_t* mdofeq;
  int32_t* meleq;
  int32_t* msolvs;
  double* sysmat;
  double* syswrk;
  double* sysvec;
  int32_t* meltab;
  double* elmat;
  double* elvec;
  double* bodfor;
  double* bodstf;
  double* accloc;
  int32_t solver_code;
  int32_t nbody;
  int32_t nel;
};
EquationSystem equation_system(int32_t* iw, const int32_t* ipdms);

// BSMATR for every element of the system. The reader's arrays (17, 20, 79, 83, IKEY) come from
// IPDMS; gamini and mass_models are arrays 665 and 662.
void build_element_systems(const EquationSystem& eq, int32_t* iw, const int32_t* ipdms,
                           int32_t iassem, int32_t module, const double* gamini,
                           const float* mass_models, int32_t lpu, int32_t& ierr);

// EQSOLVE over the system's arrays.
void solve_equation_system(const EquationSystem& eq, int32_t iassem, const int32_t* idofcl,
                           const double* statew, const double* gamma, double* accglb,
                           const double* velloc, int32_t lpu, int32_t& ierr);

}  // namespace vork
