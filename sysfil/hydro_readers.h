// Readers of a body's hydrodynamic tables in the system description file: the transfer-function
// groups, the retardation functions, the hydrostatic stiffness and the damping matrices, the
// wave-drift damping and the wind and current force coefficients.
//
// Every reader is entered with its group's identifier card matched and returns with the next
// identifier that does not belong to the group current. `pass` 1 counts (the sizes from which
// the body's arrays are dimensioned) and stores nothing; pass 2 checks, echoes (at print_level 2
// or more) and stores. Each input error lowers IERR by one; the end of the file inside a group
// sets -999. A table place is passed with its room (a span; empty in the first scan), so that
// a table the first scan did not count is refused instead of being stored past its array.
//
// Units are the run's consistent ones; directions are read in degrees and stored in radians,
// frequencies in rad/T. Complex values are stored as (real part, imaginary part).
#pragma once

#include <cstdint>
#include <span>

#include "platform/fio/text.h"

namespace vork {

// ---- Transfer functions ---------------------------------------------------------------------

// The group kinds of the transfer-function reader.
enum TransferGroupKind : int32_t {
  kWaveForceTransfer = 1,    // "FIRS ORDE WAVE": first-order wave force transfer functions
  kMotionTransfer = 2,       // "FIRS ORDE MOTI": motion transfer functions
  kDriftForceCoefficients = 3,  // "SECO ORDE WAVE": wave-drift force coefficients (real)
  kQuadraticTransfer = 4,    // "QUAD TRAN FUNC": quadratic transfer functions of pairs
  kDriftDampingTables = 5,   // the nine tables of the wave-drift damping by Newman's method
  kDiffractedWave = 6,       // "FIRS ORDE DIFF": diffracted-wave kinematics at a point
};

// One transfer-function group (the transfer-function block layout: kind 6 first holds the three
// reals of its point card; then NFRE frequencies, NDIRX directions and one table per degree of
// freedom given, at the 1-based words of `pointers`). Tables of kinds 1, 2, 3 and 6 hold value
// (d, f) at (f - 1) NDIRX + d; kind 4 holds pairs at PACKED_INDEX. Results: ndirx, ndr2x, nfre,
// nfre2, modqtf, isym, the pointers (6 words), point_number (kind 6), block_size, the read
// flags (group, then one per table), entries (the largest entry count of a table, the size the
// integer work list needs), ndirx_copy, and for kind 4 in ringing mode ncol columns of four
// reals in `columns`. module 1 stores symmetric tables as read; any other code widens them to
// the full circle. An odd `skip` passes over the group (texts read, nothing stored).
void RETRAN(std::span<float> block, int32_t* text, int32_t& ndirx, int32_t& ndr2x, int32_t& nfre,
            int32_t& nfre2, int32_t& modqtf, int32_t* pointers, int32_t& point_number,
            int32_t& block_size, int32_t* flags, int32_t kind, std::span<int32_t> int_work,
            int32_t& entries, std::span<float> dir_work, int32_t& ndirx_copy,
            std::span<float> columns, int32_t& ncol, int32_t pass, int32_t module, int32_t& isym,
            int32_t skip, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// The direction list of a transfer-function group (ndir directions, degrees in, radians out at
// dirs[number - 1]). Results: dirs_read (1 complete, -1 faulty), first and last direction and
// the closing direction: first + 2 pi for unsymmetric input spanning at least 315 degrees with
// a gap, else last (stored at dirs[ndir] in the second scan).
void RETRDR(int32_t isym, float* dirs, int32_t* int_work, int32_t ndir, int32_t& dirs_read,
            int32_t kind, float& first, float& last, float& closing, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr);
// The frequency list (nfre frequencies, strictly increasing, at freqs[number - 1]).
void RETRFR(float* freqs, int32_t* int_work, int32_t nfre, int32_t& freqs_read, int32_t kind,
            int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);
// The table of degree of freedom `dof` at `table`; ndir is the row stride (the given
// directions are ndir - 1 when `closing` is set, whose values then copy direction 1 into
// direction ndir). table_read: 1 complete, -1 entries missing or faulty.
void RETRDF(float* table, int32_t* int_work, int32_t ndir, int32_t ndr2, int32_t nfre,
            int32_t nfre2, int32_t modqtf, int32_t itypin, int32_t& table_read, int32_t kind,
            int32_t dof, int32_t closing, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr);
// The acceleration table i omega times the velocity table: (re, im) -> (-omega im, omega re).
void DIFFERENTIATE_TRANSFER_FUNCTION(int32_t ndirx, int32_t nfre, const float* freqs,
                                     const float* velocity, float* acceleration);

// ---- Retardation functions ------------------------------------------------------------------

// Modes of the retardation reader.
enum RetardationMode : int32_t { kBodyRetardation = 0, kCouplingRetardation = 1 };

// "RETA FUNC" (mode 0) or "COUP RETA FUNC" (mode 1). Body mode: the value block holds the time
// delay TIMDEL [T] at word 1 and the element values from word 2; the index block 4 words per
// element (IELEM, JELEM, NRET, start); the two description lines go to `text`. Coupling mode:
// TIMDEL at word 37, values from word 38, (NRET, start = offset + word - 1) of element (a, b)
// at record words 12 a + 2 b + 3 and + 4. Results: read_flag, the largest NRET, the value
// words (1 + the sum of NRET), the index words (4 per element), the element count and the
// time-delay copy with its flag.
void RERETF(int32_t mode, FCStr body1, FCStr body2, std::span<int32_t> index,
            int32_t offset, std::span<float> values, int32_t* text, int32_t& read_flag,
            int32_t& max_nret, int32_t& value_words, int32_t& index_words, int32_t& elements,
            float& timdel_copy, int32_t& timdel_flag, int32_t pass, int32_t skip,
            int32_t print_level, int32_t term_switch, int32_t term_out, int32_t lpu,
            int32_t& ierr);

// ---- Hydrostatic stiffness and damping ------------------------------------------------------

// "HYDR STIF DATA": the 42-word stiffness block (XREF, YREF, ZREF [L]; PHI, THETA, PSI [rad];
// the 6 x 6 matrix column by column from word 7). size is 42 whenever the group is read.
void RESTIF(float* block, int32_t* text, int32_t& read_flag, int32_t& istmod, int32_t& size,
            int32_t pass, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr);
// Kinds of the damping reader.
enum DampingKind : int32_t { kLinearDampingKind = 1, kQuadraticDampingKind = 2 };
// "LINE DAMP" (kind 1) or "QUAD DAMP" (kind 2): the 6 x 6 matrix column by column, size 36.
void REDMP(float* block, int32_t* text, int32_t& read_flag, int32_t& size, int32_t kind,
           int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);

// ---- Wave-drift damping ---------------------------------------------------------------------

// Method codes of "WAVE DRIF DAMP".
enum DriftDampingMethod : int32_t { kDampingByPeriod = 1, kNewmanDamping = 2 };
// The texts, the method code and, for method 1, the table of NWADD periods: seven columns of
// NWADD (period [T], WADD1, WADD2 [T/L], WADD3 .. WADD6 = 0); size 7 NWADD.
void REWADD(std::span<float> table, int32_t* text, int32_t& method, int32_t& nwadd,
            int32_t& size, int32_t& read_flag, int32_t pass, int32_t print_level, int32_t lpu,
            int32_t& ierr);
// The rest of a method-2 group: the nine tables B11 .. B66 as a transfer-function block of
// kind 5, widened to the full circle for a symmetry code whichever program reads the file.
void REWAD2(std::span<float> block, int32_t& ndirx, int32_t& nfre, int32_t* pointers,
            int32_t& block_size, int32_t& read_flag, int32_t& isym, std::span<int32_t> int_work,
            int32_t& entries, std::span<float> dir_work, int32_t& ndirx_copy, int32_t pass,
            int32_t skip, int32_t print_level, int32_t term_switch, int32_t term_out,
            int32_t lpu, int32_t& ierr);

// ---- Wind and current force coefficients ----------------------------------------------------

// "WIND FORC COEF": WIAREA [L**2], ZCOEF [L], then seven columns of NWIDIR (directions [rad],
// WI1 .. WI6); size 7 NWIDIR + 2. module 2 widens a symmetric table to the full circle.
void REWICO(std::span<float> table, int32_t* text, int32_t& nwidir, int32_t& size,
            int32_t& read_flag, int32_t module, int32_t& iwisym, int32_t pass,
            int32_t print_level, int32_t lpu, int32_t& ierr);
// Kinds of the current coefficient reader.
enum CurrentCoefficientKind : int32_t { kLinearCurrentKind = 1, kQuadraticCurrentKind = 2 };
// "LINE CURR COEF" (kind 1: seven columns, size 7 NCUDIR) or "QUAD CURR COEF" (kind 2: ISTRIP
// as a real, RLTOT, RLORI [L], then seven columns; size 7 NCUDIR + 3).
void RECUCO(std::span<float> table, int32_t* text, int32_t& ncudir, int32_t& size,
            int32_t& read_flag, int32_t kind, int32_t module, int32_t& icusym, int32_t& istrip,
            int32_t pass, int32_t print_level, int32_t lpu, int32_t& ierr);

}  // namespace vork
