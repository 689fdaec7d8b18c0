// The static forces of the static program: every body put at its stored static position and its
// static force sum evaluated, so that the per-body, per-kind forces (array 150) and the element
// forces (array 152, through the index of array 151) are current before the static condition is
// printed (menu item 4) or the initial condition and visualisation files are written (items 8,
// 9).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"

namespace vork {

// The force-calculation preparation (PRPFOCAL and the static force sum installed), the static
// positions into the state (STAPOS mode 1, velocities zero) with rotation matrices and body-axis
// velocities refreshed, the general lines when IKEY(209) > 0, FORESS for every body in turn (time
// 0.0, increment 1000.0, iteration 0), then the user libraries closed. `tdm_print` (1 for item 4,
// else 0) is handed to the time-dependent mass model. `lut` is the terminal unit. Failure: IERR
// -1 and the trace "CALCFOR " with the label of the step (50, 100, 600, 1000, 7200); the
// remaining steps are skipped.
void CALCFOR(int32_t* ws, int32_t* ipdms, int32_t tdm_print, int32_t lut,
             const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
