// The integration preparation of a time-domain run, once per run inside the run preparation:
// PREINT creates and clears every work array of the time loop and the per-step force routines
// (arrays 660 to 724, the wave work arrays 768 to 788 of the cosine-series methods), lets the
// body dynamics prepare the equation system (PRPEQM) and load the static positions into the
// start state (STAPOS), resamples the retardation kernels of the bodies
// (PREPARE_BODY_RETARDATION) and of the hydrodynamic couplings (INRETH) onto the time step DT,
// and fills the DP controller block of every body with a DP system (PREPARE_DP_CONTROLLERS).
//
// Layouts it fills (the per-step code reads them the same way):
//   690 per body from P_b (body-record word 115): the body's input interval, then per kernel
//       its m values and one working word; 689 per kernel (the record of array 27 at the same
//       place): two index words, m, the offset o of its values from P_b. Word 116 of the body
//       record is the history length NH, 668 per body (first element of its 6 NH velocity
//       history in 669, NH).
//   713 per coupling kernel its m values and two working words; 712 the coupling records of
//       array 79 with (m, position in 713) in place of each present kernel's (n, p).
//   676 per DP body from 675(b): the DPWORK slice (forces/dp_work_block.h).
// Retardation is prepared for a body that has kernels (body word 12 > 0) and whose retardation
// force is computed in the time domain (ChannelKindTable(8, b) = 2): the rule by which the work
// sizes were reserved.
//
// The resampling scratch 672 holds grids of S values, S the longest input or output grid of any
// kernel (bodies and couplings): six stretches of S words; a scratch too small is refused.
#pragma once

#include <cstdint>

#include "forces/dp_work_block.h"

namespace vork {

// Arrays of the integration preparation.
enum IntegrationArray : int32_t {
  kVelocityRingArray = 668,     // I  2 per body: first element of the history, NH
  kVelocityHistoryArray = 669,  // R  the velocity histories
  kResamplingScratchArray = 672,
  kDpBlockStartArray = 675,     // I  per body: start of its DP block in 676 (0 none)
  kDpBlockArray = 676,          // R  DPWORK slices
  kKernelTableArray = 689,      // I  body kernel records
  kKernelValueArray = 690,      // R  resampled body kernels
  kCouplingKernelTableArray = 712,
  kCouplingKernelValueArray = 713,
};

// Body-record words written here: the start of the body's resampled block in 690, and the
// history length NH (the largest resampled kernel length of the body).
inline constexpr int32_t kResampledKernelStartWord = 115;
inline constexpr int32_t kHistoryLengthWord = 116;

// One second-order section of the DP filters, x'' + 2 zeta w x' + w^2 x = 0 with the damping
// ratio zeta below, over one step DT exactly: q and r the displacement's dependence on the start
// displacement and velocity, p the velocity's on the start velocity.
inline constexpr float kDpFilterDamping = 0.7f;
struct DpFilterSection {
  float p, q, r;
};
DpFilterSection dp_filter_section(float w, float dt);

// Resampled length of a kernel of n values at interval dt_in on the grid dt:
// trunc((n - 1) dt_in / dt + 1), in single precision.
int32_t resampled_length(int32_t n, float dt_in, float dt);

// The common resampling of one kernel: n input values (y, doubled and halved back in place) at
// dt_in onto m values at dt (out), the first output made minus the sum of the others. grid holds
// n input abscissae and m output abscissae from grid_out; work1 2n, work2 2m floats. `removed`,
// when given, gets the integral of the resampled kernel before its first value is replaced: the
// damping at zero frequency that the replacement takes off every frequency. Returns the status
// of the spline (0, or negative).
int32_t resample_kernel(float* y, int32_t n, float dt_in, float dt, int32_t m, float* out,
                        float* grid_in, float* grid_out, float* work1, float* work2,
                        int32_t lpu, double* removed = nullptr);

// The largest damping |B(w)| of a table of n values dt_in apart (the first the trapezoid weight
// of t = 0, half of K(0)): B(w) = dt_in (y_0 + sum y_j cos(w j dt_in)) over 0 <= w <= pi / dt_in.
double largest_table_damping(const float* y, int32_t n, float dt_in);

// The share of its largest damping above which a table's integral is warned about.
inline constexpr double kZeroIntegralShare = 0.03;

void PREINT(int32_t* iw, int32_t* ipdms, int32_t lpu, int32_t& ierr);

void PREPARE_BODY_RETARDATION(int32_t* rings, int32_t nikbdy, int32_t* bodies, int32_t nb,
                              const int32_t* kernels_in, float* values_in, int32_t* kernels,
                              float* values, float dt, const int32_t* kinds, int32_t nresp,
                              float* scratch, int32_t stride, int32_t lpu, int32_t& ierr);

void INRETH(int32_t nikhcp, int32_t nhcpl, const int32_t* records_in, float* reals_in,
            int32_t* records, float* values, float dt, float* scratch, int32_t stride,
            int32_t lpu, int32_t& ierr);

void PREPARE_DP_CONTROLLERS(const int32_t* ikey, int32_t nikbdy, const int32_t* bodies,
                            int32_t nirbdy, const int32_t* status, const double* state,
                            const float* mass, const float* added_mass, const float* cog,
                            const int32_t* dp_records, const float* dp_reals, const float* sim_real,
                            int32_t nb, const float* thruster_reals, int32_t* block_start,
                            float* blocks, int32_t lpu, int32_t& ierr);

// For each body: the position (state words 1-3) in body axes by the transposed rotation (9 per
// body, by columns); with flag 1 the rotation is first built from the angles and the body-axis
// angular velocities follow (6 values per body out, else 3 used).
void BODY_STATE_TO_BODY_AXES(int32_t nb, const int32_t* flags, const double* states,
                             double* rotations, double* out);

}  // namespace vork
