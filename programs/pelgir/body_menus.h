// Body data manipulation: the body menu INPBDY, which owns the body's lifetime, and its
// sub-menus for where the data come from (REABDY), the calculations on the body (MODBDY), the
// list of the groups present (LSTBDY) and where the body goes (WRIBDY); beside them the entry of
// the environment editor.
#pragma once

#include <cstdint>
#include <string_view>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// The plotting parameters of the run and the two flags that the presentation sets: the screen
// device was used, a plot file written.
struct PlotState {
  bool screen_used = false;
  bool plot_written = false;
  int32_t screen = 72, plotter = 90;  // device numbers
  FText<23> plot_file{"vork.plt"};
  int32_t plot_unit = 45;
  // The page foot's texts: body label (the body's identifier), maker, program, run date.
  FText<23> body_label, maker{"BRENTALO"}, program{"VORK-PELGIR"};
  FText<17> run_date;
  // The curve plot's device states, kept across plots.
  int32_t screen_state = 0, plot_state = 0;
};

// Each returns IERR 0, or -1 after an error of anything it called, traced with its own name.
void INPBDY(Session& s, PlotState& plot, int32_t& ierr);
void REABDY(Session& s, int32_t& ierr);
void MODBDY(Session& s, int32_t& ierr);
void LSTBDY(Session& s, int32_t& ierr);
void WRIBDY(Session& s, int32_t& ierr);
void INPENV(Session& s, int32_t& ierr);

// The "Motion transfer functions (RAO)" item after its checks: RMOTRF made again with room for
// every DOF block of the excitation, a zero linear damping when there is none, then RAOCAL.
bool motion_transfer_functions(Session& s, int32_t& ierr);

// A capability that this build does not have: one line on the terminal and the print file
// naming it, IERR -1 and the trace of `routine` at `label`.
void not_available(const Session& s, FCStr routine, int32_t label, std::string_view what,
                   int32_t& ierr);

}  // namespace vork::pelgir
