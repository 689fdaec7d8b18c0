// The static force sum of the static program as every static evaluation reaches it: the
// equilibrium iteration and its acceptance test (through GLBACC), the secant stiffness of the
// eigenvalue analysis and the static forces of the print (directly). It is the body_force_sum()
// of the static program (dynamics/euler_step.h): for body ib it fills the positioning context
// (forces/positioning_force.h) from the work space (the body's element and thruster pointer
// lists, STATE, GAMMA, VELLOC, time, module 2), and once per evaluation (at body 1, since every
// evaluation visits the bodies in increasing order) the coupling context, then runs FORESS with
// the body's slots of array 150 (IKEY(220) force kinds per body) and its element records in
// array 152. Nothing is allocated per evaluation: the call structures live in the module state
// and point into the work space.
//
// Arrays read (element pointers in IPDMS): the reader's system arrays, 661 STATE, 664 GAMMA,
// 665 GAMINI, 667 VELLOC, 662 mass models, 80 DOF classes, 86 critical damping, 76 general-line
// forces, 677 drift records, 153 static DP flags, 672 force work, 53/54 couplings, 157/158
// coupling points, 12 constants; written: 150, 152 (and what the force models keep). The static
// DP force has an allocation work of its own (8 N singles, N = 2 MAXTHR, IKEY word 74), and
// every sweep leaves in static_dp_shortfall() the bodies whose thrusters fell short of their DP
// demand (forces/static_dp.h).
#pragma once

#include <cstdint>
#include <vector>

#include "dynamics/mass_model.h"
#include "forces/force_sums.h"

namespace vork {

// Binds the static force sum to the arrays of the present system and installs it as
// body_force_sum(); the first call of a run also calls every routine installer of the force
// sums' table once (install_static_force_routines). Called by every preparation of a static
// analysis, before PRPFOCAL writes into the working arrays: the state, rotation, velocity and
// acceleration arrays must be defined with two words per element (double precision), the mass
// models and the critical damping with one, each with room for every body; a work space laid out
// otherwise is refused with a line naming the array, IERR -1, trace "STATIC_SUM".
void prepare_static_force_evaluation(int32_t* ws, const int32_t* ipdms, int32_t lpu,
                                     int32_t& ierr);

// The preparation of every static analysis: the working arrays checked and the sum bound
// (above), then the force calculation prepared (PRPFOCAL). Failure: IERR -1 (traced by the
// routine that failed).
void prepare_static_analysis(int32_t* ws, const int32_t* ipdms, const TestPrintTable& tp,
                             int32_t lut, int32_t lpu, int32_t& ierr);

// The routine installers of the static program, called once per run before the first sum:
// install_coupling_laws() (the coupling laws of every type) and install_positioning_routines()
// (FOCPL, FOPOSI, the positioning elements and thrusters).
void install_static_force_routines();

// The evaluation's options: the FORESS mode (velocity-dependent kinds included, so that the
// critical damping of the equilibrium iteration acts; at rest they are zero) and the
// time-dependent-mass print flag that CALCFOR hands on.
struct StaticForceOptions {
  StaticForceMode mode = kStaticVelocity;
  int32_t tdm_print = 0;
  bool solve_tanks = false;  // ForceSumCall::solve_tanks of every evaluation
};
StaticForceOptions& static_force_options();

// The BodyForceSum entry: FORESS of body ib for the current state. Module 3, or a call before
// the preparation, fails with a line, IERR -1.
void static_body_force_sum(int32_t module, int32_t ib, double time, double dt, int32_t iter,
                           int32_t icall, double* force, float* stiffness, int32_t lpu,
                           int32_t& ierr);

// A single-precision view of array n, also of one defined with two words per element (array
// 677 is): its element pointer counts in the unit of its elements. Null when n is not defined.
float* single_view(int32_t* ws, const int32_t* ipdms, int32_t n);

// The arrays every force sum reads, over the present system: the work space, the state, the
// transforms, the mass model, the force work and the force-kind store (null where absent).
void bind_force_sum_arrays(int32_t* ws, const int32_t* ipdms, ForceSumCall& call);

// The drift inputs of every body with drift tables for the irregular sea in use (none without
// one): the body's drift tables, the sea parts and the frequency and direction work of the
// spectral drift integration, laid out at the start of `work` (nwork singles). False when the
// work does not hold them; the other inputs are filled all the same. `need`, when given, gets
// the singles of work the largest body asks for. A body without drift tables whose entry of
// `from_qtf` holds a table (the statics' diagonal of its QTF) takes that one.
bool bind_drift_inputs(int32_t* ws, const int32_t* ipdms, float* work, int32_t nwork,
                       std::vector<DriftStepInput>& drift, int32_t* need = nullptr,
                       const std::vector<QtfDiagonalDrift>* from_qtf = nullptr);

// The coupling context of one evaluation (forces/positioning_force.h) over the arrays of `call`
// and the work space, for the sum of `module` (2 static, 3 dynamic); no federate is joined.
void fill_coupling_context(int32_t* ws, const int32_t* ipdms, const ForceSumCall& call,
                           int32_t module, const int32_t* sum_values, int32_t iter, double time,
                           double dt, int32_t lpu);
// The positioning context of body ib: its element and thruster records through the pointer
// lists of its key record.
void fill_positioning_context(int32_t* ws, const int32_t* ipdms, const ForceSumCall& call,
                              int32_t module, int32_t ib, double time, double dt, int32_t iter,
                              int32_t lpu);

// Every body's rotation matrix (664) and body-axis velocities (667) from its state (661).
void refresh_body_transforms(int32_t* ws, const int32_t* ipdms);
// The stored static positions (22) into the state and its second copy (661, 684), velocities
// zero (STAPOS mode 1), and the transforms refreshed. Failure: STAPOS's status.
void static_positions_into_state(int32_t* ws, const int32_t* ipdms, int32_t lpu, int32_t& ierr);

// One sweep of the static sum over all bodies in increasing order at the current state, the
// force vectors into `forces` (kSweepForceWords doubles per body, may be null) and the 6 x 6
// stiffness blocks into `stiffness` (36 singles per body, zeroed here; may be null). Failure:
// IERR -1.
// A body's forces of a sweep: three 6-component force vectors, whose sum is the body's force.
inline constexpr int32_t kSweepForceWords = 18;
template <class T>
inline T* body_sweep_forces(T* forces, int32_t ib) {
  return body_block(forces, kSweepForceWords, ib);
}
void static_force_sweep(int32_t nbody, double time, double dt, int32_t iter, double* forces,
                        float* stiffness, int32_t lpu, int32_t& ierr);

// The general lines of the system (IKEY(209) > 0) solved by GELIFO in its static mode at the
// current state, time 0 and increment 1000.0, so that the next sweep takes their forces; a
// system without them is left alone. Returns false when GELIFO fails (IERR -1, traced there).
bool solve_static_general_lines(int32_t* ws, const int32_t* ipdms, int32_t lpu, int32_t& ierr);

}  // namespace vork
