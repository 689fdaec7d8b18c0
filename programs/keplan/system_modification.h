// The static program's "Modify/present system" item: the menu MODSYS and two of its actions,
// the environment selection SELENV (which wave, wind and current conditions are in force) and
// the initial positions INIPOS (the static position each body starts from). The other actions
// live beside it: ELIDOF (dof_elimination.h), INIDP (dp_modification.h), MODCPL
// (coupling_modification.h), RESFOR (restoring_forces.h) and the positioning-system dialogue
// MODPOS (lines/positioning_modification.h).
//
// In a batch run nothing is asked: every action takes its answers from batch_command_block()
// (the modify sub-option chooses the action, the MODIFY_ENV, MOD_INI_POS, MODIFY_DOF,
// MOD_ACT_DP and MODIFY_CPL fields its values).
//
// Arrays read or written (work-space element pointers in IPDMS):
//   11 IKEY (words 90-94 the conditions in force), 20 body key records, 22 static positions
//   (6 singles per body: x, y, z [L], roll, pitch, yaw [rad]), 53/54 coupling records (a moment
//   coupling's carried state is cleared with a new position), 60 irregular-wave records
//   (14 words), 65 regular-wave records (7 words), 69 wind records (16 words).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"
#include "lines/characteristics_plot.h"

namespace vork {

// Actions of the modify/present menu; the interactive menu offers the first six, the coupling
// system is reached from the batch command MODIFY_CPL only.
enum ModifyAction : int32_t {
  kModifyReturn = 0,
  kSelectEnvironment = 1,
  kInitialPositions = 2,
  kEliminateDof = 3,
  kPositioningSystem = 4,
  kRestoringForce = 5,
  kDynamicPositioning = 6,
  kCouplingSystem = 7,
};

// The modify/present menu. ws: the work space (seen as int32, float and double through
// qob/workspace.h), ipdms: the element pointers of its arrays, ikey: the key data (array 11).
// plot: the driver's graphics settings, handed to the plots of the positioning, restoring-force
// and coupling actions. dialogue: the prompts' switches. iterm: the terminal output unit; tp:
// the test-print table. Interactively the menu comes back after each action until "Return";
// in a batch run the one action of the command runs. IERR: -1 with the trace "MODSYS" and the
// action's label (2000 ... 7000) when an action fails (SELENV's own status in batch, without
// the trace); a warning of an action is cleared on return.
void MODSYS(int32_t* ws, int32_t* ipdms, int32_t* ikey, const CurvePlotDevices& plot,
            DialogueArgs& dialogue, int32_t iterm, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

// The environment selection: which irregular or regular wave, wind and current condition is in
// force. ws/ipdms: the work space (names from namespaces 11 to 14, the current model through
// INICM); iirw array 60, irewav array 65, iwinpa array 69. Writes IKEY words 90 to 94 and reports
// the changes on the print unit. IERR -1 with the trace "SELENV" and its label (100 more than
// 50 conditions of a kind, 1000 ... 5200 a failing question, module or look-up).
void SELENV(int32_t* ws, int32_t* ipdms, int32_t* ikey, const int32_t* iirw,
            const int32_t* irewav, const int32_t* iwinpa, DialogueArgs& dialogue,
            int32_t lpu, int32_t& ierr);

// The initial positions: for each body the question whether to move it, then its coordinates
// (a type-3 body x, y, z and heading; any other body all six), echoed on the print unit and
// stored in posini (array 22; rotations in radians). A moment coupling attached to a moved body
// starts its carried state from 0 again (arrays 53 and 54 of ws/ipdms). In a batch run only the
// body of the command moves, in its one degree of freedom; a rotation that a type-3 body does
// not have is refused (IERR -1). IERR -1 with the trace "INIPOS" and the label of the failing
// question or look-up (1100, 1200).
void INIPOS(int32_t nbdy, int32_t nikbdy, const int32_t* ikbdy, float* posini, int32_t* ws,
            const int32_t* ipdms, DialogueArgs& dialogue, int32_t lpu, int32_t& ierr);

}  // namespace vork
