// General lines: three-dimensional lines of cable finite elements between line nodes that are
// free, fixed or attached to bodies, grouped into line systems. The set-up (ESGLIN after the
// general-line group is read, GLSINI once the bodies are placed) resolves the references of the
// reader's tables, numbers the finite-element nodes, elements and degrees of freedom of every
// system, lays the systems out in three stores (integer array 96, single 97, double 98) through
// the section table (array 95, 19 x 3 per system), records each line end on a body and solves
// every system once. DP_CABLE_SOLVER solves all systems for the present body positions (skyline
// variant of the cable analysis), with a retry and, with bottom contact, a continuation in the
// lump factor, and turns the element end forces at the attachments into body forces.
//
// Records: the reader's general-line sub-arrays (frame/system_records.h, GeneralLineSlot), the
// line-system record (LineSystemRecord, 25 words), the body key record words 144 (line ends on
// the body) and 145 (the body's first attachment), status word 45 (1 when a line is attached),
// the attachment records of arrays 77 (6 words) and 78 (10 reals) per line end, the body force
// accumulators of array 76 (6 reals per body: force and moment about the body origin, body axes)
// and the element force records (arrays 151, 152). Lengths [L], forces [F], global axes z up.
#pragma once

#include <cstdint>
#include <vector>

#include "sysfil/upward_calls.h"

namespace vork {

// Sections of one line system in the stores: A (integer store, 19), B (single store, 10),
// C (double store, 10) as start indices from 1 in column 1, 2 and 3 of the section table.
inline constexpr int32_t kSectionRows = 19;
inline constexpr int32_t kSectionColumns = 3;

// GeneralLineAttachment (6 integers per line end).
enum AttachmentWord : int32_t {
  kAtSystem = 1, kAtLineId = 2, kAtElement = 3, kAtEnd = 4, kAtNode = 5, kAtLocal = 6,
};
inline constexpr int32_t kAttachmentWords = 6;
// GeneralLineAttachmentForce (10 singles per line end).
enum AttachmentForceWord : int32_t {
  kAfTotal = 1, kAfGlobal = 2, kAfBody = 5, kAfPoint = 8,
};
inline constexpr int32_t kAttachmentForceWords = 10;

// Renumbers the numbers of `list` (n, each 1..largest) 1, 2, ... in ascending order of their
// value into `renumbered`; count receives how many differ. work (largest) must be zero on entry
// and is zero again on return; map (largest) receives the new number of each old one.
void COMPACT_RENUMBER(const int32_t* list, int32_t n, int32_t largest, int32_t* renumbered,
                      int32_t& count, int32_t* work, int32_t* map);
// The numbers that occur in the list, ascending, into `used`. work as above.
void USED_NUMBER_LIST(const int32_t* list, int32_t n, int32_t largest, int32_t unused,
                      int32_t* used, int32_t* work);

// The solve of all line systems. mode 0 static, 1 dynamic; module 2 static analysis, 3 time
// domain; `state` 12 doubles per body (position, angles, velocities). Writes the body force
// accumulators, the attachment force records and the element force records.
struct GeneralLineSolve {
  int32_t mode = 0, module = 2;
  double time = 0, dt = 0;
  int32_t storage = 1, substep = 0;
  int32_t current = 0;     // IKEY 92: above 0 a current is defined
  int32_t cosim = 0;       // IKEY 138
  int32_t keep_previous = 0;
  int32_t store_results = 0;
};
void DP_CABLE_SOLVER(const GeneralLineSolve& s, int32_t* ikey, const int32_t* ikbdy,
                     const double* state, const GeneralLineSubArrays& gl, const int32_t* glint,
                     int32_t* a96, float* a97, double* a98, int32_t* a77, float* a78, float* a76,
                     const int32_t* efidx, float* efrec, int32_t lpu, int32_t& ierr);

// The lump factors of the analyses of the last system DP_CABLE_SOLVER solved, in order (at
// most 16 kept; count counts them all).
struct LumpTrace {
  float factors[16] = {};
  int32_t count = 0;
};
LumpTrace last_lump_factors();

// The line systems whose lines run with line dynamics in the time domain (1 per system, from
// 1; none when empty): the time-domain solve (module 3) leaves them out, their element end
// forces and node coordinates written by the dynamic lines before each solve. Set by the
// time-domain run's preparation, empty everywhere else.
struct GeneralLineDynamicSystems {
  std::vector<uint8_t> dynamic;
  bool of(int32_t sys) const {
    return sys >= 1 && sys <= static_cast<int32_t>(dynamic.size()) && dynamic[sys - 1] != 0;
  }
};
GeneralLineDynamicSystems& general_line_dynamic_systems();

// The general-line sub-arrays of the work space (the reader's tables through the pointer table,
// array 73).
GeneralLineSubArrays general_line_sub_arrays(int32_t* iw, const int32_t* ipdms);

// The line forces on body ib: the table of its attachments on `lu` (and on lpu with echo 1).
void PRT_GENLIN(int32_t ib, int32_t echo, const int32_t* a77, const float* a78,
                const int32_t* ikbdy, int32_t nikbdy, int32_t lu, int32_t lpu, int32_t& ierr);

// The general-line force step of the force evaluations: DP_CABLE_SOLVER on the arrays of the
// work space (module 2 static, 3 time domain), its body forces in array 76 for the force sums.
// `state` is the body state of the evaluation (12 doubles per body).
void GELIFO(int32_t module, int32_t istore, int32_t isub, double time, double dt, int32_t* iw,
            const int32_t* ipdms, const double* state, int32_t lpu, int32_t& ierr);

// The co-simulation stores of the general lines: node coordinates and element tensions of the
// system being exported, grown to the largest system once.
struct GeneralLineExport {
  std::vector<double> coordinates, tensions;
};
GeneralLineExport& general_line_export();

// Node coordinates (3 per node) and element tensions into the export stores: tension(e) =
// 0.5 (|end-1 force| + |end-2 force|) times the force factor for the nel cable elements at
// stride positions, 0 for the nelem - nel component and bottom elements.
void STORE_CABLE_RESULTS(const double* x, const double* fend, int32_t nnode, int32_t nel,
                         int32_t nelem, int32_t stride, double factor, double* coords,
                         double* tensions);

}  // namespace vork
