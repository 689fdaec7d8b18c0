// The static condition print of the static program (main menu "Print static condition"): the
// forces that the static force sum left in the work space for every body at its static position,
// as tables on the terminal and in the print file, followed by the static part of the static
// result file (static_result_file.h). The forces must be current: the caller evaluates them
// first (CALCFOR). Nothing of the model is changed.
//
// Per body, each section first to the terminal, then to the print file, for the destinations
// that are on: the general-line forces (global axes), the coupling element forces, the
// positioning element forces, the thruster forces and the table of the body's force kinds, in
// body axes or turned into global axes with the body's rotation matrix. Units are the generic
// labels "(F)" force and "(FL)" moment.
//
// Interactive: the positions table is shown and offered for the print file, the force tables go
// to the terminal and, when asked, to the print file; the axes of the body-force table are asked
// per body. Batch: nothing is asked and nothing written to the terminal, all tables go to the
// print file and the axes are those of the PRINT_RES command.
#pragma once

#include <cstdint>
#include <string_view>

#include "forces/force_sums.h"
#include "platform/fio/text.h"

namespace vork {

// The rows of the table "Static forces and moments on <body>" in print order, before the rule
// and the total: the label and the force slot the row prints (kCurrentRow: the sum of both
// current parts and the small bodies' current force). The last two rows stand only for a body
// with external forces and for a system coupled to the sister program's finite-element model.
inline constexpr int32_t kCurrentRow = 0;
enum BodyForceRowShown : int32_t { kRowAlways, kRowWithExternalForces, kRowWithFemModel };
struct BodyForceRow {
  std::string_view label;
  int32_t slot;
  BodyForceRowShown shown = kRowAlways;
};
inline constexpr BodyForceRow kBodyForceRows[] = {
    {"Drift W_wav", kDriftSlot},         {"Drift Swell", kSwellDriftSlot},
    {"Wind", kWindSlot},                 {"Current", kCurrentRow},
    {"Munk moment", kKinematicSlot},     {"Pos. elem.", kPositioningSlot},
    {"Thrusters", kThrusterSlot},        {"Couplings", kCouplingSlot},
    {"Gen. line", kGeneralLineSlot},     {"Stiffness", kStiffnessSlot},
    {"Grav/buoy", kWeightBuoyancySlot},  {"TiDep.Mass", kTankSlot},
    {"DEF-Volu.", kStripVolumeSlot},     {"DEF-Curr.", kStripWaveSlot},
    {"Specified", kSpecifiedSlot},       {"External", kExternalSlot, kRowWithExternalForces},
    {"GANTOR FEM", kFemSlot, kRowWithFemModel},
};

// Arguments, arrays by number from their first element:
//   bodies       array 20, the body key records; nikbdy (out) = IKEY(27), their length
//   ikey         the key data, array 11
//   status       array 21, the force-model flag records; nirbdy (out) = IKEY(28)
//   positions    array 22, static positions (x, y, z [L], roll, pitch, yaw [rad]) per body
//   offsets      per body the offsets of the static position from the initial one, the same
//                six components in double precision, for the static result file (or null)
//   gamma        array 664, body-to-global rotation matrices, 9 doubles by columns per body
//   sysid, iniid the system and initial-condition identifiers (8 characters each)
//   body_forces  array 150, L six-vectors per body in body axes [F, FL]
//   force_index  array 151, elem_forces array 152 (7 reals per element record)
//   line_forces  array 78, 10 reals per general line (FTOT, FX, FY, FZ global [F] first)
//   ngl (out)    = IKEY(209), the general-line solver units
//   nslot        L = IKEY(220), force slots per body
//   line_records array 77, 6 integers per general line (line system, line)
//   couplings    array 53, the coupling records
//   nbody (out)  = IKEY(26)
//   date_time    the run's 17-character date-and-time text
//   ifile, iresu, pair  the dialogue settings handed to YESNO and CONTINUE
// Status by the error-return protocol, trace "PRTSTACON" with labels 500 (questions), 700 (body
// loop), 1000 (couplings) and 2000 (result file).
void PRTSTACON(const int32_t* bodies, int32_t& nikbdy, const int32_t* ikey, const int32_t* status,
               int32_t& nirbdy, const float* positions, const double* offsets, const double* gamma, FCStr sysid,
               FCStr iniid, const double* body_forces, const int32_t* force_index,
               const float* elem_forces, const float* line_forces, int32_t& ngl, int32_t nslot,
               const int32_t* line_records, const int32_t* couplings, int32_t& nbody,
               FCStr date_time, int32_t& ifile, int32_t& iresu, int32_t* pair, int32_t lpu,
               int32_t term_out, int32_t& ierr);

}  // namespace vork
