// Inside the general lines: the view of the reader's tables, the finite-element model of one
// line system while it is built, and the sections of a system in the three stores.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/system_records.h"
#include "lines/general_lines.h"
#include "sysfil/upward_calls.h"

namespace vork::gl {

// Kinds of line parts and line nodes as the reader stores them.
inline constexpr int32_t kSegmentPart = 1;
inline constexpr int32_t kComponentPart = 0;
inline constexpr int32_t kBodyLineNode = 1;
inline constexpr int32_t kFreeLineNode = 0;
inline constexpr int32_t kFixedLineNode = -1;
// Namespaces of the identifiers.
inline constexpr int32_t kBodyIdentifiers = 1;
inline constexpr int32_t kLineSystemIdentifiers = 2;
inline constexpr int32_t kLineIdentifiers = 3;
inline constexpr int32_t kLineNodeIdentifiers = 4;
inline constexpr int32_t kLineReferences = 8;
// The body status word (array 21) that marks a body with general lines; the force sums read it.
inline constexpr int32_t kGeneralLineFlagWord = 45;

// The reader's general-line tables.
struct Reader {
  const GeneralLineSubArrays& gl;
  int32_t line_nodes = 0;  // N, IKEY 196
  int32_t* ints(GeneralLineSlot s) const { return gl.integers[s - 1]; }
  float* reals(GeneralLineSlot s) const { return gl.reals[s - kGeneralLineIntSlots - 1]; }
  int32_t part_kind(int32_t p) const { return ints(kKglprt)[2 * p - 2]; }
  int32_t node_kind(int32_t g) const { return ints(kKglnod)[2 * g - 2]; }
  int32_t node_local(int32_t g) const { return ints(kKglnod)[2 * g - 1]; }
  int32_t node_body(int32_t g) const { return ints(kKglnbd)[g - 1]; }
};

// The finite-element model of one line system, as the set-up builds it.
struct SystemModel {
  int32_t nl = 0, nlnod = 0, nel = 0, ncomp = 0, nbot = 0, nelem = 0, nnode = 0, ndof = 0;
  int32_t nconn = 0, nprescribed = 0, prass_status = 0;
  bool bottom = false;
  std::vector<int32_t> elrange, ends, endnode, fenode;      // per line, per compact end node
  std::vector<int32_t> elnodes, elstart, eltype, icrsmt;    // A6, A14, A12, A3
  std::vector<int32_t> comp, botel;                         // A7, A13
  std::vector<int32_t> madof, msc, mmceq, mpmceq, mpar, meqn, msky;  // A15 A5 A16 A17 A18 A4 A19
  std::vector<float> eleng, linelen, pend;                  // B1, B2, B3
  std::vector<double> x;                                    // C1
};
// The model of system `sys`; with `coordinates` also the end positions (bodies placed by
// posini) and the straight start. False after a message.
bool build_system_model(const Reader& r, int32_t sys, const float* posini, bool coordinates,
                        SystemModel& s, int32_t lpu);
void topology(const Reader& r, int32_t sys, SystemModel& s);

// The section lengths of a system from its record; A1..A19, B1..B10, C1..C5.
struct SectionLengths {
  int64_t a[kSectionRows] = {}, b[10] = {}, c[5] = {};
};
SectionLengths section_lengths(const int32_t* record, int32_t curve_words);

// One system's sections in the stores.
struct Sections {
  const int32_t* table;  // the system's 57 words of the section table
  int32_t* a96;
  float* a97;
  double* a98;
  int32_t* A(int k) const { return a96 + table[k - 1] - 1; }
  float* B(int k) const { return a97 + table[kSectionRows + k - 1] - 1; }
  double* C(int k) const { return a98 + table[2 * kSectionRows + k - 1] - 1; }
};
inline Sections sections(const int32_t* glint, int32_t sys, int32_t* a96, float* a97,
                         double* a98) {
  return Sections{glint + static_cast<int64_t>(sys - 1) * kSectionRows * kSectionColumns, a96,
                  a97, a98};
}

// Line-system record words written by the set-up and the solver.
enum SystemModelWord : int32_t {
  kLsEndNodes = 3, kLsElements = 4, kLsComponents = 5, kLsNodes = 6, kLsDofs = 7,
  kLsForces = 8, kLsEquations = 9, kLsStiffness = 10, kLsBodies = 11, kLsMaxIterations = 20,
  kLsCurrentMode = 21, kLsCurrentCount = 22, kLsBottomElements = 23, kLsCableElements = 24,
  kLsConnections = 25,
};

}  // namespace vork::gl
