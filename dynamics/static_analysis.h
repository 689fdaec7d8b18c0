// The static analyses of the static program: the driver EQUILI through which the program reaches
// them, the equilibrium iteration (a pseudo-dynamic relaxation: the bodies are released from their
// static positions and stepped with the static force sum and an added critical damping until
// velocities and accelerations are small against tolerances derived from a typical natural
// period, then a check with zero velocities confirms the residual accelerations), its acceptance
// test and the critical damping.
//
// Arrays read or written (work-space element pointers in IPDMS):
//   22  static positions, 6 singles per body: start and result of the iteration
//   661 STATE, 666 ACCGLB, 667 VELLOC, 711 ACCLOC (doubles; dynamics/body_state.h)
//   662 mass models (108 singles per body), 86 critical damping (6 singles per body)
//   80  DOF class, 81 eliminated DOFs (7 words per body), 677 force-calculation record (18 per
//       body, words 13-18 the positions when IKEY(87) is 1), 53/54 the coupling records.
// The working arrays (661 on) must have been defined for the present system (DMSDYNSTA); the
// equation system (691 on) is built here and released after every equilibrium iteration.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "dynamics/mass_model.h"
#include "platform/fio/text.h"

namespace vork {

// Modes of EQUILI. Any other non-zero value is an equilibrium.
enum StaticAnalysisMode : int32_t {
  kPrepareOnly = 0,          // prepare the force calculation and close again
  kEquilibriumMode = 1,      // EQUINT; in a batch run the eigenvalue analysis follows at once
  kEigenvalueMode = 2,       // EIGVAL (dynamics/eigenvalues.h)
  kMooringOptimisationMode = 3,  // ADMOPT (dynamics/mooring_optimisation.h)
};

// The dialogue arguments every prompt of the analyses takes (dialogue/tirs.h): the two program
// switches handed back by the prompts and the caller's switch pair.
struct DialogueArgs {
  int32_t ifile = 0;
  int32_t iresu = 0;
  int32_t pair[2] = {0, 0};
};

// The texts the eigenvalue analysis hands unchanged to the static result file: the system and
// initial-condition identifiers (8 characters) and the run's date-and-time text (17).
struct StaticRunTexts {
  FCStr sysid;
  FCStr iniid;
  FCStr date_time;
};

// The static analysis driver of the static program (menu items "Equilibrium calculation",
// "Eigen value calculation", "Mooring system optimization", batch CALC_EQ and CALC_EIG):
// prepares the force calculation (PRPFOCAL, and the static force sum as the evaluation's
// body_force_sum()), runs the analysis of `mode` (StaticAnalysisMode), and closes the user
// libraries when a preparation has succeeded in this or an earlier call. After an equilibrium
// iteration the last positions become the static positions (found or not) and the equation
// system's arrays from 691 on are released. In a batch run (BatchModeFlag) nothing is asked:
// the parameters are those of batch_command_block() and an equilibrium is always followed by the
// eigenvalue analysis. `lut` is the terminal output unit. Failure: IERR -1 and the trace
// "EQUILI" with the label of the failing step (501, 1050, 1100, 1200, 2000, 2050, 4100, 7200).
void EQUILI(int32_t* ws, int32_t* ipdms, int32_t mode, const StaticRunTexts& texts,
            DialogueArgs& dialogue, int32_t lut, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

// The static positions the last equilibrium iteration found, in the double precision of STATE
// (6 per body), beside the single-precision static positions it stored from them.
struct StaticEquilibriumPositions {
  std::vector<double> precise;
  std::vector<float> stored;
};
StaticEquilibriumPositions& static_equilibrium_positions();

// The static positions of nbody bodies (array 22) in double precision into `out` (6 per body):
// a body whose stored positions are still those of the last equilibrium iteration takes that
// iteration's double values, any other its single-precision ones.
void precise_static_positions(const float* positions, int32_t nbody, double* out);

// Equilibrium parameters and the tolerance block derived from them.
struct EquilibriumParameters {
  float natural_period = 100.0f;      // typical maximum natural period T [T]
  float position_tolerance = 0.1f;    // [L]
  float direction_tolerance = 0.1f;   // [deg]
  float time_increment = 1.0f;        // pseudo-time step [T]
  int32_t max_steps = 10000;          // 1 to 10,000,000
  bool critical_damping = true;
};
// With w = 2 pi / T and the direction tolerance in radians: v_t = tol_pos w, v_r = tol_dir w,
// a_t = tol_pos w**2, a_r = tol_dir w**2 (single precision).
struct EquilibriumTolerances {
  float velocity_translation = 0;      // [L/T]
  float velocity_rotation = 0;         // [rad/T]
  float acceleration_translation = 0;  // [L/T**2]
  float acceleration_rotation = 0;     // [rad/T**2]
};
EquilibriumTolerances equilibrium_tolerances(const EquilibriumParameters& p);

// The limit rules of the equilibrium iteration.
// A step is a candidate for the acceptance test when ERR1 is at most 1 and ERR2 below 1.
inline bool equilibrium_candidate(float err1, float err2) { return err1 <= 1.0f && err2 < 1.0f; }
// ERR1 and ERR2 of a step over all bodies and DOFs, in single precision, from the body-axis
// velocities and accelerations (6 per body: three translations, then roll, pitch and yaw): the
// largest |v| / v_t + |a| / a_t of the translations and |v| / v_r + |a| / a_r of the rotations;
// and whether the step is a candidate for the acceptance test. The measures only grow over the
// bodies: unless `full` (the last step, whose measures are shown when no equilibrium is found),
// the sweep stops at the body that makes the step no candidate, and the measures then hold
// that much.
bool error_measures(const double* velloc, const double* accloc, int32_t nbody,
                    const EquilibriumTolerances& t, bool full, float& err1, float& err2);
// Steps between two acceptance tests.
inline constexpr int32_t kAcceptanceInterval = 1000;
// The acceptance test runs at a candidate step k once `since_test` steps (counted with this
// one) have passed since the last test, and at the last step whatever the count.
inline bool acceptance_due(bool candidate, int32_t since_test, int32_t k, int32_t max_steps) {
  return candidate && (since_test >= kAcceptanceInterval || k >= max_steps);
}
// ACCEPT_EQ keeps a DOF whose released acceleration is within its tolerance, at it included;
// a non-finite acceleration fails.
inline bool acceleration_accepted(double acceleration, float limit) {
  return std::fabs(acceleration) <= limit;
}

// The equilibrium iteration over the arrays of the work space (the equation system must have
// been built by GEN_EQAMS and the static positions loaded into the state). Interactive: the five
// parameters and "Add critical damping ?" are asked; batch: taken from the CALC_EQ command, and
// the batch equilibrium-found flag is set false on entry and true when accepted. The result is
// written in words on the print unit (and the terminal, interactive). Not finding the
// equilibrium is no error. Failure: IERR -1, trace "EQUINT" 100 (prompt), 900 (yes/no), 2000
// (step or acceptance test), 1000-1006 (work storage).
void EQUINT(int32_t* ws, int32_t* ipdms, DialogueArgs& dialogue, int32_t lut,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// True while EQUINT steps the bodies: the external-force routine of the static sum asks here
// whether an equilibrium iteration is running (array 657 and its IPDMS slot are left alone).
bool equilibrium_running();

// The acceptance test at a candidate step: accelerations (666), state velocities (661 words
// 7-12) and body-axis velocities (667) set to zero, one evaluation (GLBACC, static, time 0.0,
// step and iteration 1), then every free, non-eliminated DOF of every body tested against a_t
// (translations) or a_r (rotations); everything saved is restored in both outcomes. `free_dofs`
// per body (0 type 4, 3 type 3, else 6), `eliminated` 6 flags per body (1: eliminated); the four
// save areas hold 6 singles, 12, 6 and 6 doubles per body. Failure of the evaluation: IERR -1,
// trace "ACCEPT_EQ" 1000, nothing restored.
void ACCEPT_EQ(int32_t* ws, int32_t* ipdms, double dt, const EquilibriumTolerances& tol,
               const int32_t* free_dofs, const int32_t* eliminated, float* save_positions,
               double* save_state, double* save_accglb, double* save_velloc, bool& accepted,
               const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// Critical damping of every body: c_j = 2 w (M_dd + A_dd) with d the diagonal words 1, 5, 9, 28,
// 32, 36 of the structural (words 1-36) and added (37-72) mass of its 108-word model; six values
// per body into `damping` (array 86).
void CRITICAL_DAMPING(int32_t nbody, const float* mass_models, float omega, float* damping,
                      int32_t lpu, int32_t& ierr);

// Frees the user force libraries loaded for the system. Idempotent: a library already closed is
// not closed again, and the next force preparation loads what is not loaded. The loader belongs
// to the co-simulation links, which this build does not have, so nothing is ever loaded and this
// least form only counts what it would close (nothing). Failure: the message "*** ERROR *** IN
// CLOSING LIBRARY, LIBRARY NOT FOUND" and a negative status.
void CLOSE_USER_LIBRARIES(int32_t lut, int32_t lpu, int32_t& ierr);

}  // namespace vork
