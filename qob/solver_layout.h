// Named words of the equation-system parameter array MPAR, of the sparse solver's parameter
// array MSPAR and of the sparse solver's control area, the layouts of its integer arrays MSICA,
// MTREES and MSIFA, and the code families of the solvers. Word numbers are those of the
// layouts, from 1, so that a reviewer can hold them against the data model; the views are
// templated on constness (W = int32_t or const int32_t) and cost nothing.
#pragma once

#include <cstdint>

namespace vork {

// ---------------------------------------------------------------- code families

// The solver code of the drivers.
enum SolverCode : int32_t {
  kNoSolver = 0,                  // MADDEM and MSOLVE do nothing; illegal for MPRASS
  kSkylineSolver = 1,             // skyline solver in the given equation order
  kRenumberedSkylineSolver = -1,  // skyline solver after node renumbering (MPRASS only)
  kSparseSolver = 2,              // sparse multifrontal solver
};

// IFLAG of SKYSOL and MSOLVE: the work done.
enum SolveWork : int32_t {
  kFactorise = 1,
  kFactoriseForward = 2,  // and forward substitution with division by the pivots
  kFactoriseSolve = 3,    // and forward and back substitution
  kSubstitute = 4,        // forward and back substitution with an existing factor
  kForwardOnly = 5,
  kBackOnly = 6,
};
inline bool factorises(int32_t iflag) { return iflag >= kFactorise && iflag <= kFactoriseSolve; }
inline bool substitutes_forward(int32_t iflag) {
  return iflag >= kFactoriseForward && iflag <= kForwardOnly;
}
inline bool substitutes_back(int32_t iflag) {
  return iflag == kFactoriseSolve || iflag == kSubstitute || iflag == kBackOnly;
}

// NSV of the element assembly: what is added. Besides these, +-MPAR(9) adds one right-hand
// side per constraint without masters; a negative NSV adds right-hand sides only.
enum AssemblyTerms : int32_t {
  kMatrixOnly = 0,
  kOneRightHandSide = 1,  // the matrix and one right-hand side (-1: the right-hand side only)
};

// DOF status codes of MSC.
enum DofStatus : int32_t {
  kSpecifiedDof = 0,  // prescribed or constrained
  kFreeDof = 1,
  kLateFreeDof = 2,   // free, numbered after all status-1 DOFs
};

// ---------------------------------------------------------------- MPAR

enum MparWord : int32_t {
  kNodes = 1,
  kElements = 2,
  kDofs = 3,
  kFreeDofs = 4,              // status 1
  kLateFreeDofs = 5,          // status 2
  kSpecifiedDofs = 6,         // status 0
  kConstraints = 7,           // constraint equations
  kUnconstrainedSpecified = 8,  // status-0 DOFs minus constraint equations
  kPrescribedConstraints = 9,   // constraint equations without masters
  kDependentConstraints = 10,   // constraint equations with masters
  kEquations = 11,
  kMatrixLength = 12,         // stored matrix terms (skyline) or SM length (sparse)
  kLargestColumn = 13,        // skyline: largest column height among equations 1..MPAR(4)
  kLargestColumnNode = 14,    // skyline: index of the node holding that column's DOF
  kElementNodeListLength = 15,
  kConstraintTermListLength = 16,
  kLargestElementDofs = 20,
};

template <class W>
class SystemParams {
 public:
  explicit SystemParams(W* mpar) : p_(mpar) {}
  W& operator[](MparWord w) const { return p_[w - 1]; }
  W& nodes() const { return (*this)[kNodes]; }
  W& elements() const { return (*this)[kElements]; }
  W& dofs() const { return (*this)[kDofs]; }
  W& constraints() const { return (*this)[kConstraints]; }
  W& prescribed_constraints() const { return (*this)[kPrescribedConstraints]; }
  W& equations() const { return (*this)[kEquations]; }

 private:
  W* p_;
};

// ---------------------------------------------------------------- MSPAR

constexpr int32_t kSparseParamWords = 50;

enum MsparWord : int32_t {
  kSprStatus = 1,            // SprPhase or a failure status
  kMsicaLength = 2,
  kMsifaLength = 3,
  kMtreesLength = 4,
  kSprElements = 5,          // MPAR(2)
  kSprNodes = 6,
  kConnectivityLength = 7,   // element-to-SPR-node list
  kSprEquations = 8,         // MPAR(11)
  kCacheSize = 9,            // kilobytes for panels; never set here (0: no panels)
  kSprSpare10 = 10,          // unused, set 0
  kSupernodes = 11,
  kElementGroups = 12,
  kLargestWidth = 13,
  kLargestFront = 14,
  kRowListLength = 15,       // sum of the fronts
  kFactorEntries = 16,       // diagonal included
  kStackPeak = 17,           // reals of RWORK the factorisation uses
  kMatricesPeak = 18,
  kSequencedElements = 19,
  kGroupFrontSum = 20,       // sum of f(f+1)/2 over the supernodes that receive elements
  kPanelListLength = 22,     // 0: no panels
  kLargestElementNodes = 24,
  kLargestElementEquations = 25,
  kNegativePivots = 26,      // after a successful factorisation
  kFailedEquation = 27,      // after a failed factorisation
  kMsicaNeed = 35,           // MSICA words the symbolic assembly needs
  kMtreesGrant = 36,         // MTREES words granted to the transformation
  kRenumberingWork = 37,     // IWORK words of SPRRNM
  kTransformationWork = 38,  // IWORK words of SPRTRS
  kAssemblyWork = 39,        // IWORK words of the element assembly
  kElementPointersStart = 41,  // section starts for the numeric phase
  kElementNodesStart = 42,
  kNodeDofPointersStart = 43,
  kNodeDofsStart = 44,
  kFirstEquationsStart = 45,
  kRowPointersStart = 46,
  kRowListsStart = 47,
  kBlockStartsStart = 48,
};

template <class W>
class SparseParams {
 public:
  explicit SparseParams(W* mspar) : p_(mspar) {}
  W& operator[](MsparWord w) const { return p_[w - 1]; }
  W& status() const { return (*this)[kSprStatus]; }
  W& elements() const { return (*this)[kSprElements]; }
  W& spr_nodes() const { return (*this)[kSprNodes]; }
  W& connectivity() const { return (*this)[kConnectivityLength]; }
  W& equations() const { return (*this)[kSprEquations]; }
  W& supernodes() const { return (*this)[kSupernodes]; }
  W& groups() const { return (*this)[kElementGroups]; }
  W& row_list_length() const { return (*this)[kRowListLength]; }
  W& sequenced() const { return (*this)[kSequencedElements]; }

 private:
  W* p_;
};

// MSPAR(1): the last phase that completed. A failing phase leaves it negative (SprFailure),
// and a phase called after a failure sets it to minus its own phase value.
enum SprPhase : int32_t {
  kSprPrepared = 0,        // SPSPRP (all of MSPAR zeroed)
  kSprAssembled = 1,       // SPRSAS
  kSprRenumbered = 2,      // SPRRNM (optional)
  kSprTransformed = 3,     // SPRTRS
  kSprFactorSymbolic = 4,  // SPRSMB
  kSprFactorised = 6,      // SPRFC1
  kSprSubstituted = 7,     // SPRFS1 or SPRBS1
  kSprDiagonals = 66,      // SPRDG1
};
enum SprFailure : int32_t {
  kSprAssemblyFailed = -1,        // SPRSAS
  kSprArrayTooShort = -2,
  kSprTransformationFailed = -3,  // SPRTRS
};

// ---------------------------------------------------------------- the sparse control area

// Words W(1..10) of the control area MPRASS lays out for the sparse solver.
enum SparseAreaWord : int32_t {
  kMsparStart = 1,     // 11
  kEquationMapsStart = 2,  // 61
  kMsicaStart = 3,
  kMtreesStart = 4,
  kMsifaStart = 5,
  kIworkStart = 6,     // integer work of the numeric phase
  kDiagonalsStart = 7,
  kAreaEnd = 8,        // first word after the diagonal positions: the length kept, plus 1
  kRealLength = 9,     // the real work length MSOLVE gives the factorisation
  kAreaSpare10 = 10,   // unused, set 0
};
constexpr int32_t kMsparAt = 11;
constexpr int32_t kEquationMapsAt = kMsparAt + kSparseParamWords;

template <class W>
class SparseArea {
 public:
  explicit SparseArea(W* w) : w_(w) {}
  W& operator[](SparseAreaWord k) const { return w_[k - 1]; }
  // The array that begins at the word W(k) names.
  W* array(SparseAreaWord k) const { return w_ + (*this)[k] - 1; }
  W* mspar() const { return array(kMsparStart); }
  W* eqmap() const { return array(kEquationMapsStart); }
  W* msica() const { return array(kMsicaStart); }
  W* mtrees() const { return array(kMtreesStart); }
  W* msifa() const { return array(kMsifaStart); }
  W* iwork() const { return array(kIworkStart); }
  W* diagonals() const { return array(kDiagonalsStart); }

 private:
  W* w_;
};

// ---------------------------------------------------------------- sections of MSICA, MTREES, MSIFA

// Entry k of the section that begins at word `start` of an array is section(array, start)[k];
// first_entry gives the address of that word, as an array is handed to a routine.
template <class W>
W* section(W* array, int64_t start) {
  return array + (start - 2);
}
template <class W>
W* first_entry(W* array, int64_t start) {
  return array + (start - 1);
}

// MSICA after the symbolic assembly and the renumbering (NEL = MSPAR(5), NSN = MSPAR(6),
// NEQ = MSPAR(8), NC = MSPAR(7)): the first word of each section.
struct MsicaLayout {
  int64_t nel, nsn, neq, nc;

  template <class W>
  static MsicaLayout of(W* mspar) {
    const SparseParams<W> p(mspar);
    return {p.elements(), p.spr_nodes(), p.equations(), p.connectivity()};
  }
  int64_t element_pointers() const { return 1; }                 // NEL+1 pointers
  int64_t node_element_pointers() const { return nel + 2; }      // NSN+1 pointers
  int64_t node_dof_pointers() const { return nel + nsn + 3; }    // NSN+1 pointers
  int64_t node_dofs() const { return nel + 2 * nsn + 4; }        // NEQ global DOF numbers
  int64_t ordering() const { return nel + 2 * nsn + neq + 4; }   // NSN: the k-th eliminated
  int64_t element_nodes() const { return nel + 3 * nsn + neq + 4; }  // NC entries
  int64_t node_elements() const { return element_nodes() + nc; }     // NC entries
  // MSPAR(2), which counts NSN unused words at the end.
  int64_t length() const { return node_elements() + nc + nsn - 1; }
};

// MTREES of S supernodes, G element groups and NE sequenced elements.
struct MtreesLayout {
  int64_t s, g = 0, ne = 0;

  int64_t first_equations() const { return 1; }         // S+1, the last NEQ+1
  int64_t child_pointers() const { return s + 2; }       // S+1
  int64_t child_list() const { return 2 * s + 3; }       // S+1: children, roots, root count
  int64_t row_pointers() const { return 3 * s + 4; }     // S+1: fronts until SPRSMB
  int64_t element_sequence() const { return 4 * s + 5; } // NE
  int64_t group_starts() const { return element_sequence() + ne; }  // G+1
  int64_t group_supernodes() const { return group_starts() + g + 1; }  // G+1
  int64_t length() const { return 2 * g + 4 * s + ne + 6; }
};

// MSIFA of S supernodes whose row lists hold R entries.
struct MsifaLayout {
  int64_t s, r;

  int64_t row_lists() const { return 1; }               // R
  int64_t block_starts() const { return r + 1; }        // S+1, the first 1
  int64_t panel_starts() const { return r + s + 2; }    // S
  int64_t panel_list() const { return r + 2 * s + 2; }  // MSPAR(22)
  int64_t length(int64_t panels) const { return 2 * s + r + panels + 2; }
};

}  // namespace vork
