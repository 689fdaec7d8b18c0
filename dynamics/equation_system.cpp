// The equation system of motion: layout (GEN_EQAMS), element matrices and vectors (BSMATR) and
// the assembly and solution (EQSOLVE). See equation_system.h for the arrays.
#include "dynamics/equation_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "dynamics/body_state.h"
#include "dynamics/mass_model.h"
#include "frame/allocation.h"
#include "core/install.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "platform/fio/put.h"
#include "platform/process/runtime.h"
#include "qob/database.h"
#include "qob/solvers.h"

namespace vork {

namespace {

using fio::Rec;

// ---- Grouping --------------------------------------------------------------------------------

// The coupling number of bodies i < j in array 17 (entry (j, i)).
inline int32_t pair_coupling(const int32_t* pairs, int32_t nbody, int32_t i, int32_t j) {
  return pairs[static_cast<int64_t>(i - 1) * nbody + (j - 1)];
}

// group[b - 1] = the element (1..nel) of body b: the connected components of the coupling graph,
// numbered in the order of their lowest body. root is work of nbody words. Returns nel.
int32_t group_bodies(int32_t nbody, int32_t nhcpl, const int32_t* pairs, int32_t* root,
                     int32_t* group) {
  for (int32_t b = 1; b <= nbody; ++b) root[b - 1] = b;
  auto find = [root](int32_t b) {
    while (root[b - 1] != b) {
      root[b - 1] = root[root[b - 1] - 1];
      b = root[b - 1];
    }
    return b;
  };
  if (nhcpl > 0 && pairs) {
    for (int32_t i = 1; i <= nbody; ++i)
      for (int32_t j = i + 1; j <= nbody; ++j) {
        if (pair_coupling(pairs, nbody, i, j) == 0) continue;
        const int32_t a = find(i), c = find(j);
        if (a != c) root[std::max(a, c) - 1] = std::min(a, c);  // the lowest body stays root
      }
  }
  int32_t nel = 0;
  for (int32_t b = 1; b <= nbody; ++b) {
    const int32_t r = find(b);
    group[b - 1] = r == b ? ++nel : group[r - 1];
  }
  return nel;
}

// The heap tables of the grouping (two of nbody words), with the messages of their failures.
class GroupTables {
 public:
  GroupTables(const char* routine, int32_t nbody, int32_t lpu, int32_t& ierr)
      : routine_(routine), lpu_(lpu) {
    root_ = new (std::nothrow) int32_t[std::max(nbody, 1)];
    if (!root_) {
      fail(1001, ierr);
      return;
    }
    group_ = new (std::nothrow) int32_t[std::max(nbody, 1)];
    if (!group_) fail(1002, ierr);
  }
  ~GroupTables() {
    delete[] root_;
    delete[] group_;
  }
  GroupTables(const GroupTables&) = delete;
  GroupTables& operator=(const GroupTables&) = delete;
  bool ok() const { return root_ && group_; }
  int32_t* root() const { return root_; }
  int32_t* group() const { return group_; }

 private:
  void fail(int32_t label, int32_t& ierr) {
    fio::put(lpu_, " *** ERROR in creating dynamic array");
    ierr = -1;
    TRACE_ERROR_RETURN(std::string_view(routine_), label, lpu_, ierr);
  }
  const char* routine_;
  int32_t lpu_;
  int32_t* root_ = nullptr;
  int32_t* group_ = nullptr;
};

// Node entries and the largest element of a grouping.
void group_counts(int32_t nbody, int32_t nel, const int32_t* group, int32_t* size,
                  int32_t& nnenod, int32_t& largest) {
  std::fill(size, size + nel, 0);
  for (int32_t b = 1; b <= nbody; ++b) ++size[group[b - 1] - 1];
  nnenod = nbody;
  largest = nel > 0 ? *std::max_element(size, size + nel) : 0;
}

void programming_error_head(int32_t lpu, const char* what) {
  fio::put(lpu, " *** PROGRAMMING ERROR ");
  fio::put(lpu, what);
}

// ---- Element matrices ------------------------------------------------------------------------

// The solve flag kept from call to call: 3 after an assembly (factorise and substitute); a call
// that does not assemble substitutes with the kept factor.
//
// Every evaluation assembles the mass, which for many bodies does not change from step to step
// (a structural mass and an added mass both fixed in body axes). The element matrices of the
// last factorisation and the factor itself are kept, so that an assembly of the same element
// matrices onto the same factor in the system matrix substitutes with that factor: the same
// bytes factorised give the same factor, so nothing computed changes. Kept for the skyline
// solver, whose factor lies wholly in the system matrix. A body whose added mass is given in
// its heading frame (kInfiniteFrequencyAddedMass, turned into body axes with its roll and pitch at
// every evaluation), tanks, and the coupled added mass turned between two bodies' axes change
// the matrix in every frame at once: the structural mass is fixed in body axes, the turned
// added mass in the heading frame, so no frame holds their sum constant and such a system is
// factorised at every evaluation.
//
// That factorisation is a 6 x 6 one per body when every element is one body with six free
// DOFs (the skyline system of uncoupled bodies, the moored barge's): the skyline then holds
// each body's block as a packed upper triangle of its own, and the system's assembly and
// solution are those of the blocks one by one. Such a system is solved block by block,
// without the generic assembly of each element's equation list and constraints: each block's
// terms are placed where MADDEM would add them onto the cleared matrix, and SKYSOL factorises
// and substitutes the block with the very operations of the whole profile's column (a block's
// column meets no row above the block). Each block keeps its element matrix and factor, so
// that an unchanged body substitutes while a turning one beside it factorises. A failure of a
// block (a zero pivot, pivots too small for the determinant) falls back to the whole system's
// solution, whose messages name the system's equation.
struct EquationSolveState {
  bool factorised = false;
  std::vector<double> elmat;   // the element matrices of the kept factor
  std::vector<double> factor;  // the system matrix after that factorisation
  // The body blocks' kept element matrices (36 words each), factors (21 words each, the packed
  // upper triangle) and whether block e holds one.
  std::vector<double> block_elmat;
  std::vector<double> block_factor;
  std::vector<char> block_kept;
};

// The words of the element matrices of nel elements laid out by ELEMENT_MATRIX_LAYOUT.
int64_t element_matrix_words(const int32_t* meltab, int32_t nel) {
  int64_t end = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t* t = meltab + kMeltabWords * (e - 1);
    end = std::max(end, int64_t{t[0]} - 1 + int64_t{t[2]} * t[2]);
  }
  return end;
}

bool same_words(const double* a, const std::vector<double>& kept, int64_t n) {
  return static_cast<int64_t>(kept.size()) == n &&
         std::memcmp(a, kept.data(), sizeof(double) * static_cast<std::size_t>(n)) == 0;
}
constexpr int32_t kFactoriseAndSolve = 3;
constexpr int32_t kSubstituteOnly = 4;

// One body's block: six equations, the 21 words of its packed upper triangle, and its profile
// on its own (MSKY of six equations each down from the first).
constexpr int32_t kBlockWords = 21;
constexpr int32_t kBlockMatrixWords = kBodyDofs * kBodyDofs;
constexpr int32_t kBlockProfile[kBodyDofs] = {1, 3, 6, 10, 15, 21};

// The first equation (from 0) of element e's block: the element is one body whose six DOFs are
// free, their equations follow one another and their columns start at the first of them.
// Else -1.
int32_t body_block(const int32_t* melptr, const int32_t* mnpc, const int32_t* mnodof,
                   const int32_t* mdofeq, const int32_t* meltab, const int32_t* msky,
                   int32_t neq, int32_t e) {
  if (melptr[e] - melptr[e - 1] != 1 || meltab[kMeltabWords * (e - 1) + 2] != kBodyDofs)
    return -1;
  const int32_t b = mnpc[melptr[e - 1] - 1];
  if (mnodof[b] - mnodof[b - 1] != kBodyDofs) return -1;
  const int32_t* eqs = mdofeq + (mnodof[b - 1] - 1);
  const int32_t first = eqs[0];
  if (first < 1 || first > neq - kBodyDofs + 1) return -1;
  const int32_t before = first > 1 ? msky[first - 2] : 0;
  for (int32_t k = 0; k < kBodyDofs; ++k)
    if (eqs[k] != first + k || msky[first - 1 + k] != before + kBlockProfile[k]) return -1;
  return first - 1;
}

}  // namespace

// ---- Layout ----------------------------------------------------------------------------------

void GET_NNENOD(int32_t nbody, int32_t nhcpl, const int32_t* pairs, int32_t& nnenod,
                int32_t& nel, int32_t& maxedof, int32_t lpu, int32_t& ierr) {
  nnenod = nel = maxedof = 0;
  if (nhcpl <= 0) {
    nel = nnenod = nbody;
    maxedof = nbody > 0 ? kBodyDofs : 0;
    return;
  }
  const GroupTables t("GET_NNENOD", nbody, lpu, ierr);
  if (!t.ok()) return;
  nel = group_bodies(nbody, nhcpl, pairs, t.root(), t.group());
  int32_t largest = 0;
  group_counts(nbody, nel, t.group(), t.root(), nnenod, largest);
  maxedof = kBodyDofs * largest;
}

void SUM_ELIMINATED_DOFS(const int32_t* ieldof, int32_t nbody, int32_t& npres, int32_t& npres2) {
  npres = 0;
  for (int32_t b = 1; b <= nbody; ++b) npres += ieldof[kEliminationWords * (b - 1)];
  npres2 = npres;
}

void BUILD_EQAMS(int32_t nbody, int32_t /*lrec*/, int32_t nel, const int32_t* pairs,
                 const int32_t* /*bodies*/, const int32_t* ieldof, int32_t nnenod, int32_t npres,
                 int32_t /*npres2*/, int32_t* mspar, int32_t* melptr, int32_t* mnpc, int32_t* msc,
                 int32_t* mnodof, int32_t* mpmceq, int32_t* mcondof, double* conval, int32_t lpu,
                 int32_t& ierr) {
  mspar[kNodes - 1] = nbody;
  mspar[kElements - 1] = nel;
  mspar[kDofs - 1] = kBodyDofs * nbody;
  mspar[kConstraints - 1] = npres;

  // The grouping again, checked against the counting pass.
  const GroupTables t("BUILD_EQAMS", nbody, lpu, ierr);
  if (!t.ok()) return;
  // Without a coupling table (no hydrodynamic couplings) every body is its own element.
  const int32_t mbdsys = group_bodies(nbody, 1, pairs, t.root(), t.group());
  int32_t mnenod = 0, largest = 0;
  // A count of the building pass that differs from the counting pass's.
  auto mismatch = [&](const char* what, const char* mine, int32_t a, const char* previous,
                      int32_t b, int32_t label) {
    if (a == b) return false;
    programming_error_head(lpu, what);
    fio::put(lpu, Rec().A(" This routine           (").A(mine).A(") : ").I(a, 6));
    fio::put(lpu, Rec().A(" Previous determination (").A(previous).A(") : ").I(b, 6));
    ierr = -1;
    TRACE_ERROR_RETURN("BUILD_EQAMS", label, lpu, ierr);
    return true;
  };
  if (mismatch(" Mismatch in determined number of body systems", "MBDSYS", mbdsys, "NBDSYS", nel,
               7100))
    return;
  group_counts(nbody, nel, t.group(), t.root(), mnenod, largest);
  if (mismatch(" Mismatch in determined size of array MNPC", "MNENOD", mnenod, "NNENOD", nnenod,
               7200))
    return;

  // Element node lists: each group's bodies in increasing order.
  melptr[0] = 1;
  for (int32_t e = 1; e <= nel; ++e) melptr[e] = melptr[e - 1] + t.root()[e - 1];
  int32_t* next = t.root();  // reused as the fill position of each element
  for (int32_t e = 1; e <= nel; ++e) next[e - 1] = melptr[e - 1];
  for (int32_t b = 1; b <= nbody; ++b) mnpc[next[t.group()[b - 1] - 1]++ - 1] = b;

  std::fill(msc, msc + kBodyDofs * nbody, 1);
  int32_t k = 0;
  for (int32_t b = 1; b <= nbody; ++b) {
    const int32_t* e = ieldof + kEliminationWords * (b - 1);
    if (e[0] < 1 || e[0] > kBodyDofs) continue;
    for (int32_t dof = 1; dof <= kBodyDofs; ++dof) {
      if (std::find(e + 1, e + 1 + e[0], dof) == e + 1 + e[0]) continue;
      const int32_t g = kBodyDofs * (b - 1) + dof;
      if (msc[g - 1] == 0 || k >= npres) continue;  // listed twice: prescribed once
      msc[g - 1] = 0;
      ++k;
      mpmceq[k - 1] = k;
      mcondof[k - 1] = g;
      conval[k - 1] = 0.0;
    }
  }
  if (npres > 0) mpmceq[npres] = mpmceq[npres - 1] + 1;
  for (int32_t i = 1; i <= nbody + 1; ++i) mnodof[i - 1] = kBodyDofs * (i - 1) + 1;
}

void ELEMENT_MATRIX_LAYOUT(const int32_t* melptr, int32_t* meltab, int32_t nel, int32_t& nsq,
                           int32_t& nsum) {
  nsq = nsum = 0;
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t d = kBodyDofs * (melptr[e] - melptr[e - 1]);
    int32_t* t = meltab + kMeltabWords * (e - 1);
    t[0] = 1 + nsq;
    t[1] = 1 + nsum;
    t[2] = d;
    nsq += d * d;
    nsum += d;
  }
}

void PRESCRIBE_ALL_DOFS(int32_t* mspar, int32_t n, int32_t* mdofeq) {
  mspar[kPrescribedConstraints - 1] = n;
  mspar[kConstraintTermListLength - 1] = n;
  for (int32_t k = 1; k <= n; ++k) mdofeq[k - 1] = -k;
}

namespace {

// The arrays GEN_EQAMS creates: each defined, given storage, zeroed and entered into IPDMS.
class EquationArrays {
 public:
  EquationArrays(int32_t* iw, int32_t* ipdms, int32_t lpu) : iw_(iw), ipdms_(ipdms), lpu_(lpu) {}

  int32_t* ints(int32_t n, int64_t count, int32_t& ierr) {
    const int32_t s = create(n, count, kIntWordsParam, ierr);
    return ierr < 0 ? nullptr : &vork::iw(iw_, s);
  }
  double* doubles(int32_t n, int64_t count, int32_t& ierr) {
    const int32_t s = create(n, count, kDoubleWordsParam, ierr);
    return ierr < 0 ? nullptr : &dw(iw_, s);
  }
  // The first free word of the store and the words after it.
  int32_t free_start() const { return qob::next_free_word(iw_); }
  int32_t free_words() const { return static_cast<int32_t>(qob::free_words(iw_)); }

 private:
  int32_t create(int32_t n, int64_t count, InstallParam words, int32_t& ierr) {
    const int32_t nwpe = GET_INSTALL_PARAM(words);
    int32_t start = 0;
    if (count < 1) count = 1;
    if (count * nwpe > INT32_MAX) {
      ierr = -1;
    } else {
      DEFAL1(iw_, n, static_cast<int32_t>(count), nwpe, start, n, ierr);
    }
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("GEN_EQAMS", n, lpu_, ierr);
      return 0;
    }
    std::fill(iw_ + static_cast<int64_t>(start - 1) * nwpe,
              iw_ + static_cast<int64_t>(start - 1 + count) * nwpe, 0);
    ipdms_[n - 1] = start;
    return start;
  }

  int32_t* iw_;
  int32_t* ipdms_;
  int32_t lpu_;
};

}  // namespace

void GEN_EQAMS(int32_t* iw, double* /*dw*/, int32_t* ipdms, int32_t lpu, int32_t& ierr) {
  const ArraySlots<const int32_t> slots(ipdms);
  int32_t* ikey = &vork::iw(iw, slots[kKeyArray]);
  const int32_t nbody = ikey[kNbdy - 1];
  const int32_t lrec = ikey[kNikbdy - 1];
  const int32_t nhcpl = ikey[kNhcpl - 1];
  const int32_t* pairs = nhcpl > 0 ? &vork::iw(iw, slots[kBodyPairArray]) : nullptr;
  const int32_t* bodies = &vork::iw(iw, slots[kIkbdy]);
  const int32_t* ieldof = &vork::iw(iw, slots[kMoelim]);

  int32_t nnenod = 0, nel = 0, maxedof = 0;
  GET_NNENOD(nbody, nhcpl, pairs, nnenod, nel, maxedof, lpu, ierr);
  if (traced_failure("GEN_EQAMS", kMsparArray, lpu, ierr)) return;
  int32_t npres = 0, npres2 = 0;
  SUM_ELIMINATED_DOFS(ieldof, nbody, npres, npres2);

  EquationArrays a(iw, ipdms, lpu);
  const int64_t ndof = int64_t{kBodyDofs} * nbody;
  int32_t* mspar = a.ints(kMsparArray, kMsparWords, ierr);
  if (ierr < 0) return;
  int32_t* melptr = a.ints(kMelptrArray, int64_t{nel} + 1, ierr);
  if (ierr < 0) return;
  int32_t* mnpc = a.ints(kMnpcArray, nnenod, ierr);
  if (ierr < 0) return;
  int32_t* msc = a.ints(kMscArray, ndof, ierr);
  if (ierr < 0) return;
  int32_t* mnodof = a.ints(kMnodofArray, int64_t{nbody} + 1, ierr);
  if (ierr < 0) return;
  int32_t* mpmceq = a.ints(kMpmceqArray, int64_t{npres} + 1, ierr);
  if (ierr < 0) return;
  int32_t* mcondof = a.ints(kMcondofArray, std::max(npres, 1), ierr);
  if (ierr < 0) return;
  double* conval = a.doubles(kConvalArray, std::max(npres, 1), ierr);
  if (ierr < 0) return;
  int32_t* mdofeq = a.ints(kMdofeqArray, ndof, ierr);
  if (ierr < 0) return;

  BUILD_EQAMS(nbody, lrec, nel, pairs, bodies, ieldof, nnenod, npres, npres2,
              mspar, melptr, mnpc, msc, mnodof, mpmceq, mcondof, conval, lpu, ierr);
  if (traced_failure("GEN_EQAMS", kMdofeqArray, lpu, ierr)) return;

  if (!a.ints(kMeleqArray, maxedof, ierr)) return;
  int32_t* nodes = a.ints(kNodeNumberArray, nbody, ierr);
  if (ierr < 0) return;
  for (int32_t b = 1; b <= nbody; ++b) nodes[b - 1] = b;

  const int32_t code = nhcpl > 0 ? kEquationSparse : kEquationSkyline;
  int32_t lsolvs = 1;
  if (mspar[kDofs - 1] == npres) {
    PRESCRIBE_ALL_DOFS(mspar, mspar[kDofs - 1], mdofeq);
    if (!a.ints(kMsolvsArray, 1, ierr)) return;
  } else {
    // The solver lays its structure into the free space, which then becomes array 702.
    const int32_t start = a.free_start();
    lsolvs = a.free_words();
    MPRASS(code, &vork::iw(iw, start), lsolvs, nodes, mnodof, melptr, mnpc, msc, mpmceq, mcondof,
           mspar, mdofeq, lpu, ierr);
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("GEN_EQAMS", kMsolvsArray, lpu, ierr);
      return;
    }
    // The structure must stay where the solver built it: claimed without zeroing.
    int32_t s = 0;
    DEFAL1(iw, kMsolvsArray, std::max(lsolvs, 1), GET_INSTALL_PARAM(kIntWordsParam), s,
           kMsolvsArray, ierr);
    if (ierr >= 0 && s != start) ierr = -1;
    if (ierr < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("GEN_EQAMS", kMsolvsArray, lpu, ierr);
      return;
    }
    ipdms[kMsolvsArray - 1] = s;
  }
  const int32_t nsm = mspar[kDofs - 1] == npres ? 1 : mspar[kMatrixLength - 1];
  if (!a.doubles(kSysmatArray, nsm, ierr)) return;
  if (!a.doubles(kSyswrkArray, nsm, ierr)) return;
  if (!a.doubles(kSysvecArray, mspar[kEquations - 1], ierr)) return;
  int32_t* meltab = a.ints(kMeltabArray, int64_t{kMeltabWords} * nel, ierr);
  if (ierr < 0) return;
  int32_t nsq = 0, nsum = 0;
  ELEMENT_MATRIX_LAYOUT(melptr, meltab, nel, nsq, nsum);
  if (!a.doubles(kElmatArray, nsq, ierr)) return;
  if (!a.doubles(kElvecArray, nsum, ierr)) return;
  if (!a.doubles(kBodforArray, int64_t{kBodforWords} * nbody, ierr)) return;
  if (!a.doubles(kBodstfArray, int64_t{kBodstfWords} * nbody, ierr)) return;
  if (!a.doubles(kAcclocArray, ndof, ierr)) return;

  ikey[kElmatSize - 1] = nsq;
  ikey[kElvecSize - 1] = nsum;
  ikey[kNnenod - 1] = nnenod;
  ikey[kNpres - 1] = npres;
  ikey[kMaxedof - 1] = maxedof;
  ikey[kMsolvsLength - 1] = lsolvs;
  ikey[kEquationSolverCode - 1] = code;
  rt().reset_state<EquationSolveState>();
}

// ---- Element matrices and vectors ------------------------------------------------------------

void BSMATR(int32_t iassem, int32_t module, int32_t nnode, int32_t nedof, const int32_t* nodes,
            int32_t nbody, int32_t lrec, const int32_t* bodies, int32_t nhcpl, int32_t lhcpl,
            const int32_t* hcpl_records, const float* hcpl_reals, const int32_t* pairs,
            const double* gamini, const float* mass_models, const double* bodfor, double* elvec,
            double* elmat, int32_t lpu, int32_t& ierr) {
  const bool matrix = assemble_matrix(iassem);
  const int64_t ld = nedof;
  // A body on its own with its moments writes every word below.
  const bool whole = nnode == 1 && nedof == kBodyDofs &&
                     BodyKeyRecord<const int32_t>(bodies, lrec, nodes[0]).word(kElementModeWord) !=
                         kTranslationsOnlyElement;
  if (matrix && !whole) std::fill(elmat, elmat + ld * nedof, 0.0);
  if (!whole) std::fill(elvec, elvec + nedof, 0.0);

  for (int32_t s = 1; s <= nnode; ++s) {
    const int32_t b = nodes[s - 1];
    const bool translations_only =
        BodyKeyRecord<const int32_t>(bodies, lrec, b).word(kElementModeWord) ==
        kTranslationsOnlyElement;
    const int32_t nc = translations_only ? 3 : kBodyDofs;
    const double* f = bodfor + kBodforWords * static_cast<int64_t>(b - 1);
    double* v = elvec + kBodyDofs * (s - 1);
    for (int32_t c = 0; c < nc; ++c) v[c] = f[c] + f[6 + c] + f[12 + c];
    if (!matrix) continue;
    const float* ms = mass_models + kMassModelWords * static_cast<int64_t>(b - 1) +
                      (kStructuralMassWord - 1);
    const float* ma = ms + (kAddedMassWord - kStructuralMassWord);
    double* d = elmat + kBodyDofs * (s - 1) * (ld + 1);
    // Block by block of three (mass_block_word's layout): one block without the moments.
    const int32_t nb = nc / 3;
    for (int32_t bc = 0; bc < nb; ++bc)
      for (int32_t br = 0; br < nb; ++br) {
        const int32_t w = mass_block_word(3 * br, 3 * bc);
        double* db = d + 3 * br + ld * 3 * bc;
        for (int32_t j = 0; j < 3; ++j)
          for (int32_t i = 0; i < 3; ++i)
            db[i + ld * j] = double{ms[w + i + 3 * j]} + double{ma[w + i + 3 * j]};
      }
  }
  if (!matrix || nnode < 2) return;

  // Coupled added mass between the bodies of the group.
  for (int32_t s = 1; s <= nnode; ++s)
    for (int32_t t = s + 1; t <= nnode; ++t) {
      const int32_t bs = nodes[s - 1], bt = nodes[t - 1];
      const int32_t c = pair_coupling(pairs, nbody, std::min(bs, bt), std::max(bs, bt));
      if (c == 0) continue;  // bodies of one group without a coupling of their own
      const WordRecord<const int32_t, HydroCouplingWord> rec(
          c >= 1 && c <= nhcpl ? hcpl_records + static_cast<int64_t>(c - 1) * lhcpl : nullptr);
      if (c < 0 || c > nhcpl || rec[kHcRealOffset] < 1) {
        programming_error_head(lpu, " Assumed hydrodynamic coupling ");
        fio::put(lpu, Rec().A(" between body number : ").I(bs, 6));
        fio::put(lpu, Rec().A(" and     body number : ").I(bt, 6));
        fio::put(lpu, " NOT found");
        ierr = -1;
        TRACE_ERROR_RETURN("BSMATR", 7100, lpu, ierr);
        return;
      }
      const float* cm = hcpl_reals + (rec[kHcRealOffset] - 1);
      double block[36];
      for (int32_t k = 0; k < 36; ++k) block[k] = cm[k];
      if (module == kTimeDomainModule)
        ROTATE_MATRIX66_D_TO(gamini + kGaminiWords * static_cast<int64_t>(bs - 1) + 9, block,
                             gamini + kGaminiWords * static_cast<int64_t>(bt - 1) + 9);
      double* st = elmat + kBodyDofs * (s - 1) + ld * kBodyDofs * (t - 1);
      double* ts = elmat + kBodyDofs * (t - 1) + ld * kBodyDofs * (s - 1);
      for (int32_t j = 0; j < 6; ++j)
        for (int32_t i = 0; i < 6; ++i) {
          st[i + ld * j] = block[i + 6 * j];
          ts[j + ld * i] = block[i + 6 * j];
        }
    }
}

// ---- Assembly and solution -------------------------------------------------------------------

bool solve_body_blocks(const int32_t* mspar, const int32_t* melptr,
                       const int32_t* mnpc, const int32_t* mnodof, const int32_t* mdofeq,
                       const int32_t* msky, const int32_t* meltab, const double* elmat,
                       const double* elvec, double* sysmat, double* sysvec, int32_t nel) {
  EquationSolveState& st = rt().state<EquationSolveState>();
  const int32_t neq = mspar[kEquations - 1];
  if (nel < 1 || int64_t{neq} != int64_t{kBodyDofs} * nel ||
      int64_t{mspar[kMatrixLength - 1]} != int64_t{kBlockWords} * nel)
    return false;
  const auto n = static_cast<std::size_t>(nel);
  if (st.block_kept.size() != n) {
    st.block_elmat.assign(kBlockMatrixWords * n, 0.0);
    st.block_factor.assign(kBlockWords * n, 0.0);
    st.block_kept.assign(n, 0);
  }
  bool factorised = false;
  double dmax = 0.0;
  for (int32_t e = 1; e <= nel; ++e) {
    const int32_t e0 = body_block(melptr, mnpc, mnodof, mdofeq, meltab, msky, neq, e);
    if (e0 < 0) return false;
    const int32_t* t = meltab + kMeltabWords * (e - 1);
    const double* em = elmat + (t[0] - 1);
    const double* ev = elvec + (t[1] - 1);
    double* a = sysmat + (e0 > 0 ? msky[e0 - 1] : 0);
    double* b = sysvec + e0;
    // Onto the cleared vector and matrix, as ADDEV and MADDEM add them.
    for (int32_t k = 0; k < kBodyDofs; ++k) b[k] = 0.0 + ev[k];
    double* kept_elmat = st.block_elmat.data() + kBlockMatrixWords * (e - 1);
    double* kept_factor = st.block_factor.data() + kBlockWords * (e - 1);
    char& kept = st.block_kept[e - 1];
    const bool same =
        kept && std::memcmp(em, kept_elmat, sizeof(double) * kBlockMatrixWords) == 0;
    if (same) {
      std::copy(kept_factor, kept_factor + kBlockWords, a);
    } else {
      for (int32_t c = 0; c < kBodyDofs; ++c)
        for (int32_t r = 0; r <= c; ++r) a[c * (c + 1) / 2 + r] = 0.0 + em[r + kBodyDofs * c];
    }
    int32_t ifail = 0, ie = 0;
    SKYSOL(a, b, kBlockProfile, 0.0, kBodyDofs, kBodyDofs, 1, 0,
           same ? kSubstituteOnly : kFactoriseAndSolve, ifail, ie);
    if (ie != 0) {
      kept = 0;
      return false;
    }
    for (int32_t k = 0; k < kBodyDofs; ++k) {
      const double d = std::fabs(a[kBlockProfile[k] - 1]);
      if (!std::isfinite(d)) return false;
      dmax = std::max(dmax, d);
    }
    if (same) continue;
    factorised = true;
    std::copy(em, em + kBlockMatrixWords, kept_elmat);
    std::copy(a, a + kBlockWords, kept_factor);
    kept = 1;
  }
  if (factorised && dmax < kSmallestLargestPivot) return false;
  st.factorised = true;
  st.elmat.clear();
  st.factor.clear();
  return true;
}

void EQSOLVE(int32_t isolvr, int32_t iassem, const int32_t* idofcl, const double* statew,
             const double* gamma, double* accglb, const double* velloc, int32_t* mspar,
             const int32_t* melptr, const int32_t* mnpc, const int32_t* /*msc*/,
             const int32_t* mnodof, const int32_t* mpmceq, const int32_t* mcondof,
             const double* conval, const int32_t* mdofeq, int32_t* meleq, int32_t* msolvs,
             double* sysmat, double* syswrk, double* sysvec, const int32_t* meltab,
             const double* elmat, const double* elvec, double* accloc, int32_t nbody,
             int32_t nel, int32_t lpu, int32_t& ierr) {
  const int32_t neq = mspar[kEquations - 1];
  bool matrix = assemble_matrix(iassem);
  EquationSolveState& state = rt().state<EquationSolveState>();
  const bool blocks = matrix && neq > 0 && isolvr == kSkylineSolver &&
                      solve_body_blocks(mspar, melptr, mnpc, mnodof, mdofeq, msolvs,
                                        meltab, elmat, elvec, sysmat, sysvec, nel);
  if (neq > 0 && !blocks) {
    const double tol[3] = {0.0, 0.0, 0.0};
    const int32_t nsm = mspar[kMatrixLength - 1];
    const bool keeps = isolvr == kSkylineSolver;
    const int64_t nsq = keeps ? element_matrix_words(meltab, nel) : 0;
    if (matrix && keeps && state.factorised && same_words(elmat, state.elmat, nsq) &&
        same_words(sysmat, state.factor, nsm))
      matrix = false;
    if (matrix) std::fill(sysmat, sysmat + nsm, 0.0);
    std::fill(sysvec, sysvec + neq, 0.0);
    int32_t ie = 0;
    for (int32_t e = 1; e <= nel && ie >= 0; ++e) {
      const int32_t* t = meltab + kMeltabWords * (e - 1);
      if (matrix)
        MADDEM(isolvr, elmat + (t[0] - 1), conval, mspar, mnodof, mdofeq, melptr, mnpc, mpmceq,
               mcondof, msolvs, e, t[2], lpu, 0, sysmat, sysvec, ie);
      if (ie >= 0)
        ADDEV(elvec + (t[1] - 1), conval, mspar, mnodof, mdofeq, melptr, mnpc, mpmceq, mcondof, e,
              t[2], lpu, sysvec, meleq, ie);
    }
    if (ie < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("EQSOLVE", 2000, lpu, ierr);
      return;
    }
    if (matrix) state.factorised = false;
    if (!matrix && !state.factorised) {
      // Nothing factorised to substitute with.
      ierr = -1;
      TRACE_ERROR_RETURN("EQSOLVE", 2500, lpu, ierr);
      return;
    }
    int32_t ifail = 0, ifact = 0;
    double ratio = 0.0, logdet = 0.0;
    // The motion needs no determinant of the mass.
    constexpr bool kNoLogDeterminant = false;
    MSOLVE(isolvr, matrix ? kFactoriseAndSolve : kSubstituteOnly, msolvs, ifail, sysmat, sysvec,
           syswrk, nsm, tol, neq, neq, 1, ifact, ratio, logdet, lpu, ie, kNoLogDeterminant);
    if (ie < 0) {
      ierr = -1;
      TRACE_ERROR_RETURN("EQSOLVE", 2500, lpu, ierr);
      return;
    }
    if (matrix && keeps) {
      state.elmat.assign(elmat, elmat + nsq);
      state.factor.assign(sysmat, sysmat + nsm);
    }
    state.factorised = true;
  }

  DOF_MAP_APPLY(kBodyDofs * nbody, 0, accloc, sysvec, 0, mdofeq, conval);
  for (int32_t b = 1; b <= nbody; ++b) {
    const int64_t o6 = kBodyDofs * static_cast<int64_t>(b - 1);
    double* ag = accglb + o6;
    const double* al = accloc + o6;
    for (int32_t i = 0; i < 3; ++i) ag[i] = al[i];
    ROTATE_VEC_D(ag, gamma + kMatrixWords * static_cast<int64_t>(b - 1));
    if (idofcl[b - 1] == kSixDofClass) {
      const double* sw = statew + kStateWords * static_cast<int64_t>(b - 1);
      EULER_ACCELERATIONS(sw + kStateAngles - 1, velloc + o6 + 3, al + 3, sw + kStateRates - 1,
                          ag + 3);
    }
  }
}

// ---- The system over its arrays --------------------------------------------------------------

EquationSystem equation_system(int32_t* iw, const int32_t* ipdms) {
  const ArraySlots<const int32_t> slots(ipdms);
  auto ints = [&](int32_t n) { return &vork::iw(iw, slots.slot(n)); };
  auto doubles = [&](int32_t n) { return &dw(iw, slots.slot(n)); };
  const int32_t* ikey = ints(kKeyArray);
  EquationSystem eq{};
  eq.mspar = ints(kMsparArray);
  eq.melptr = ints(kMelptrArray);
  eq.mnpc = ints(kMnpcArray);
  eq.msc = ints(kMscArray);
  eq.mnodof = ints(kMnodofArray);
  eq.mpmceq = ints(kMpmceqArray);
  eq.mcondof = ints(kMcondofArray);
  eq.conval = doubles(kConvalArray);
  eq.mdofeq = ints(kMdofeqArray);
  eq.meleq = ints(kMeleqArray);
  eq.msolvs = ints(kMsolvsArray);
  eq.sysmat = doubles(kSysmatArray);
  eq.syswrk = doubles(kSyswrkArray);
  eq.sysvec = doubles(kSysvecArray);
  eq.meltab = ints(kMeltabArray);
  eq.elmat = doubles(kElmatArray);
  eq.elvec = doubles(kElvecArray);
  eq.bodfor = doubles(kBodforArray);
  eq.bodstf = doubles(kBodstfArray);
  eq.accloc = doubles(kAcclocArray);
  eq.solver_code = ikey[kEquationSolverCode - 1];
  eq.nbody = ikey[kNbdy - 1];
  eq.nel = eq.mspar[kElements - 1];
  return eq;
}

void build_element_systems(const EquationSystem& eq, int32_t* iw, const int32_t* ipdms,
                           int32_t iassem, int32_t module, const double* gamini,
                           const float* mass_models, int32_t lpu, int32_t& ierr) {
  const ArraySlots<const int32_t> slots(ipdms);
  const int32_t* ikey = &vork::iw(iw, slots[kKeyArray]);
  const int32_t nhcpl = ikey[kNhcpl - 1];
  const int32_t* pairs = nhcpl > 0 ? &vork::iw(iw, slots[kBodyPairArray]) : nullptr;
  const int32_t* records = nhcpl > 0 ? &vork::iw(iw, slots[kHydroCouplingArray]) : nullptr;
  const float* reals = nhcpl > 0 ? &rw(iw, slots[kHydroCouplingReals]) : nullptr;
  const int32_t* bodies = &vork::iw(iw, slots[kIkbdy]);
  for (int32_t e = 1; e <= eq.nel; ++e) {
    const int32_t* t = eq.meltab + kMeltabWords * (e - 1);
    const int32_t p = eq.melptr[e - 1];
    BSMATR(iassem, module, eq.melptr[e] - p, t[2], eq.mnpc + (p - 1), eq.nbody, ikey[kNikbdy - 1],
           bodies, nhcpl, ikey[kNikhcp - 1], records, reals, pairs, gamini, mass_models,
           eq.bodfor, eq.elvec + (t[1] - 1), eq.elmat + (t[0] - 1), lpu, ierr);
    if (ierr < 0) return;
  }
}

void solve_equation_system(const EquationSystem& eq, int32_t iassem, const int32_t* idofcl,
                           const double* statew, const double* gamma, double* accglb,
                           const double* velloc, int32_t lpu, int32_t& ierr) {
  EQSOLVE(eq.solver_code, iassem, idofcl, statew, gamma, accglb, velloc, eq.mspar, eq.melptr,
          eq.mnpc, eq.msc, eq.mnodof, eq.mpmceq, eq.mcondof, eq.conval, eq.mdofeq, eq.meleq,
          eq.msolvs, eq.sysmat, eq.syswrk, eq.sysvec, eq.meltab, eq.elmat, eq.elvec, eq.accloc,
          eq.nbody, eq.nel, lpu, ierr);
}

}  // namespace vork
