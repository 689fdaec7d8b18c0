// The slowly varying wave drift force on a body and the damping that drift forces feel from the
// body's own low-frequency motion: the drift step of the dynamic force sum ("F-Drif", "F-Damp")
// and the second drift-damping model ("F-DamN"), with their routines.
//
// The drift force comes from the wave spectrum (WAVF2A, environment/wave_drift.h), from the
// body's constant drift record (18 singles: F0 at the reference heading, then its rate with
// heading [F/rad]), or from pregenerated channels (forces/wave_forces.h). Damping coefficients
// of the first model: 6 singles per body [T/L], of which DOFs 1, 2 and 6 are used; of the
// second: 9 singles per time point, the 3 x 3 matrix B by columns mapping (relative surge
// velocity, relative sway velocity, yaw rate) to (surge force, sway force, yaw moment).
// Frames: results in body axes; current and body velocities in global axes (STATE 7, 8).
#pragma once

#include <cstdint>
#include <vector>

#include "forces/wave_forces.h"
#include "core/geometry.h"

namespace vork {

// Model words of the method table (word 1) for the drift force and the drift damping.
inline constexpr int32_t kDriftInTimeDomain = 1;   // kind 17 word 1: computed now
inline constexpr int32_t kFirstDampingModel = 1;   // kind 28 word 1
inline constexpr int32_t kSecondDampingModel = 2;
inline constexpr int32_t kDriftByHeading = 4;      // kind 17 word 2 of pregenerated channels

// SELECT_DOF_FORCE: result_k = F0_k where flags_k = 1, else 0; with order > 1 the active
// components gain (psi - psiref) rate_k.
void SELECT_DOF_FORCE(int32_t order, const int32_t* flags, const float* f0, const float* rate,
                      float psi, float psiref, double* result);

// FOWADD: first drift-damping model. u = (U - xdot) cos beta + (V - ydot) sin beta with the
// current (U, V) at the body's x, y and z = 0 when icur >= 1; result (6 singles) = u F_k c_k
// for k = 1, 2, 6, zero elsewhere. A failing current: the current model's two message lines,
// IERR -1, trace "FOWADD" label 100.
void FOWADD(int32_t icur, double time, const float* fdrift, const double* state, float beta,
            const float* coef, float* result, int32_t lpu, int32_t& ierr);

// FOWAD2: second drift-damping model. Mode 1: (Fx, Fy, Mz) = -B (w_x, w_y, r) with the heading-
// frame velocities vhdg relative to the current; any other mode takes Fx, Fy, Mz from
// force(1), force(2), force(6). force := (Fx, Fy, 0, 0, 0, Mz) turned by rot (9 doubles by
// columns) transposed. A failing current: IERR -1, trace "FOWAD2" label 150.
void FOWAD2(int32_t icur, double time, const double* state, int32_t mode, const float* vhdg,
            const float* coef, float* force, const double* rot, int32_t lpu, int32_t& ierr);

// INWADD: the six coefficients at `arg` from a table of n rows (n x 7 singles by columns:
// argument, six coefficients), piecewise-linear. Failure: IERR -1, trace "INWADD" label 1100.
void INWADD(int32_t n, const float* table, float arg, float* result, int32_t lpu, int32_t& ierr);

// What WAVF2A needs of one sea part (wind sea or swell) besides the body's tables.
struct DriftSeaPart {
  const float* spectrum = nullptr;  // the part's spectrum parameters or numeric table
  const float* spreading = nullptr; // main direction [rad] and spreading exponent
  float mean_direction = 0;         // mean wave direction [rad], used by FOWADD
};

// Everything the drift step and the second damping model read, filled by the force sum.
struct DriftStepInput {
  int32_t ibdy = 1;
  double time = 0;                    // [T]
  const double* state = nullptr;      // the body's 12 state values
  const double* gamini = nullptr;     // the body's 18 GAMINI values
  const float* vhdg = nullptr;        // heading-frame velocity, 6 singles (second model)
  float ref_yaw = 0;                  // the body's reference yaw [rad]
  int32_t sel17 = 0, sel28 = 0;       // ForceSelection of kinds 17 and 28
  const int32_t* method17 = nullptr;  // method words 1, 2 of kind 17
  const int32_t* method28 = nullptr;  // of kind 28
  const int32_t* dof_flags = nullptr; // 6 drift DOF flags (1 active)
  const float* drift_record = nullptr;  // 18 singles
  int32_t damping_word = 0;           // the body's drift-damping word (>= 1: first model data)
  const float* damping = nullptr;     // 6 first-model coefficients
  int32_t icur = 0;                   // current switch
  // Waves: the regular wave (irew > 0) or the irregular sea (iirw > 0) and its parts.
  int32_t irew = 0, iirw = 0, nrew = 0;
  const float* regw = nullptr;
  const int32_t* irrec = nullptr;     // the irregular sea's integer record
  DriftSeaPart wind_sea, swell;
  int32_t imeth = 1;                  // integration method of WAVF2A
  int32_t nfreq = 0;                  // frequencies of the spectrum work array s (2 nfreq)
  float* s = nullptr;
  float dw = 0;
  float* uwork = nullptr;             // 5 NDIR work
  float* dbar = nullptr;              // ndrfrq work
  int32_t ndrdir = 0, ndrfrq = 0;     // the body's drift-coefficient tables
  const float* drdir = nullptr;
  const float* drfrq = nullptr;
  const float* drcoef[6] = {};        // per DOF, ndrdir x ndrfrq
  float grav = kStandardGravity;
  // Channels of the block.
  int32_t it = 1, isub = 1;
  double dt = 0, dtsub = 0;
  ResultBuffer rb;
  const HeadingTable* heads = nullptr;  // kHeadingTables tables of the body
  int32_t store = 0;                  // bit 0: store results
};

// The mean drift coefficients a difference-frequency QTF holds on its diagonal, as a drift-
// coefficient table: D_k(beta, w) = Re Q_k(w, w; beta, beta) [F/L**2, F L/L**2], the mean force
// of a wave component of unit amplitude, as the drift table's coefficients are (the imaginary
// part of a diagonal value is no part of the mean). `block` holds the nfreq frequencies
// [rad/T], the ndir directions [rad], then the table of DOF k + 1 at table(k), value (d, f) at
// (f - 1) ndir + d: the layout WAVF2A reads. flags[k] 1 where the QTF has the DOF's table.
struct QtfDiagonalDrift {
  int32_t ndir = 0, nfreq = 0;
  int32_t flags[6] = {};
  std::vector<float> block;
  const float* freqs() const { return block.data(); }
  const float* dirs() const { return block.data() + nfreq; }
  const float* table(int32_t k) const {
    return block.data() + nfreq + ndir + int64_t{k} * ndir * nfreq;
  }
};

// The diagonal of the QTF group of a body (its block: NFRE frequencies, NDIRX directions, then
// the complex table of DOF k + 1 at the 1-based word pointers[k] where given[k] is 1, pair
// values at PACKED_INDEX). ndr2 is NDR2X (1 for a table of one direction at a time, else
// NDIRX), nfre2 NFRE2 (1 for a table of the diagonal alone, else NFRE).
QtfDiagonalDrift qtf_diagonal_drift(const float* block, int32_t ndir, int32_t ndr2, int32_t nfre,
                                    int32_t nfre2, const int32_t* pointers, const int32_t* given);

// Newman's drift-damping tables of a body (the nine B_ij over wave direction and frequency, in
// the order B11, B21, B61, B12, B22, B62, B16, B26, B66) for the statics' spectral mean, each
// with a frequency added below its first (at 0, where that is above 0) and one above its last
// (kHeldAbove) that hold its end values: the time domain's coefficients stay at the table's end
// values outside it, where the drift integration would carry the end slopes on. `block` holds
// the nfreq frequencies [rad/T] (the added ones counted), the ndir directions [rad], then the
// table of B_ij number t + 1 at table(t), value (d, f) at (f - 1) ndir + d.
struct HeldDampingTables {
  static constexpr float kHeldAbove = 1.0e3f;  // [rad/T], above any spectrum's frequencies
  int32_t ndir = 0, nfreq = 0;
  bool given[9] = {};
  std::vector<float> block;
  const float* freqs() const { return block.data(); }
  const float* dirs() const { return block.data() + nfreq; }
  const float* table(int32_t t) const {
    return block.data() + nfreq + ndir + int64_t{t} * ndir * nfreq;
  }
};

// The held tables of a body's drift-damping block (its nfreq frequencies, ndir directions, then
// the nine tables at the 1-based word pointers[t] of the block, 0 for a table not given).
HeldDampingTables held_damping_tables(const float* block, int32_t ndir, int32_t nfreq,
                                      const int32_t* pointers);

// The drift step: drift force (slot 15) and first-model damping (slot 16) in body axes, both
// zero-filled first. On failure IERR -1 and `label` the step's label (1700 to 1735) for the
// sum's trace.
void drift_force_step(const DriftStepInput& in, double* drift, double* damping, int32_t& label,
                      int32_t lpu, int32_t& ierr);

// The second drift-damping model ("F-DamN"): when method word 1 of kind 28 is 2 and
// selection(28) >= 1. result (6 doubles, body axes) zero-filled first; labels 1800 to 1840.
void drift_damping_second_model(const DriftStepInput& in, double* result, int32_t& label,
                                int32_t lpu, int32_t& ierr);

}  // namespace vork
