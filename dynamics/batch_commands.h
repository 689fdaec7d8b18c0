// The batch command block of the static program: the command read last from the batch command
// file and its parameters, which the routines that ask questions in an interactive run take as
// their answers in a batch run. The static program's command reader writes it; the equilibrium
// iteration, the eigenvalue analysis and the modification and print dialogues read it. It lives
// here, below the static program, because the equilibrium and eigenvalue routines read it too.
#pragma once

#include <cstdint>

namespace vork {

// Command codes returned by the batch command reader (0: none read yet).
enum BatchCommand : int32_t {
  kBatchNoCommand = 0,
  kBatchReadSys = 1,
  kBatchReadIni = 2,
  kBatchModifyEnv = 3,
  kBatchModIniPos = 4,
  kBatchModifyDof = 5,
  kBatchModActDp = 6,
  kBatchModifyCpl = 7,
  kBatchPrintRes = 8,
  kBatchCalcEq = 9,
  kBatchCalcEig = 10,
  kBatchWriteIni = 11,
  kBatchWriteVis = 12,
  kBatchStaExit = 13,
};

// Sub-options of the modify/present menu that the batch commands drive.
enum BatchModifyOption : int32_t {
  kModifyEnvironment = 1,
  kModifyInitialPosition = 2,
  kModifyEliminatedDof = 3,
  kModifyActiveDp = 6,
  kModifyCoupling = 7,
};

struct BatchCommandBlock {
  int32_t command = kBatchNoCommand;
  int32_t modify_option = 0;
  // Environment selections (namespace indices, 0 = exclude that kind).
  int32_t irregular_wave = 0, regular_wave = 0, wind = 0, current = 0;
  int32_t body = 0;            // namespace-1 index
  int32_t dof = 0;             // 1 to 6
  float position_value = 0;    // [L] or [deg]
  bool eliminate = false;
  bool dp_active = false;
  int32_t coupling = 0;        // namespace-10 index
  float coupling_value = 0;
  int32_t print_option = 0;    // 1: body forces in global axes
  // CALC_EQ: natural period [T], position tolerance [L], direction tolerance [deg], time
  // increment [T], maximum number of steps, critical damping (1 = yes).
  float natural_period = 100.0f, position_tolerance = 0.1f, direction_tolerance = 0.1f,
        time_increment = 1.0f;
  int32_t max_steps = 10000;
  int32_t critical_damping = 1;
  // CALC_EIG: mode flags (surge .. yaw, 1 includes the mode) and secant excursions
  // (translations [L], rotations [deg]).
  int32_t mode_flags[6] = {};
  float excursions[6] = {};
  char ini_id[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // WRITE_INI, blank when absent
  // Set by the equilibrium iteration in a batch run: the last CALC_EQ found its equilibrium.
  bool equilibrium_found = false;
  // Set by the eigenvalue analysis in a batch run: the last one gave no natural periods (the
  // Jacobi iteration did not converge, or the mass matrix is not positive definite).
  bool eigen_analysis_failed = false;
  // Set by the static program once a system or initial condition is read in a batch run:
  // from then on the command reader takes every command, before it only the reading ones.
  bool system_read = false;
};

// The run's block (one per Runtime).
BatchCommandBlock& batch_command_block();

}  // namespace vork
