// The coupling system of the static program's modify/present menu: the unstretched length of
// the restoring wires (simple wires and multiple-wire branches marked restoring by word 23),
// changed before an equilibrium search, and, interactively, the coupling list with the plot
// and table of each tabulated characteristic (fixed elongation, fender, bumper, docking cone).
//
// Records read or written: array 53, the couplings' integer records (IKEY(59) words each; word 5
// the type, 6 the first real word in array 54, 15/16 the end bodies, 17 the points of the
// characteristic, 22 a docking cone's axial stations, 23 the restoring mark); array 54, the
// couplings' double-precision data (a simple wire's length at its real word 15, a branch's at
// real word 12).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"
#include "lines/characteristics_plot.h"
#include "platform/fio/text.h"

namespace vork {

// Length of a coupling's plot title.
inline constexpr int32_t kCouplingTitleLength = 99;

// True for a coupling whose unstretched length the modification can change: a simple wire or
// a multiple-wire branch with word 23 = 1 (that word means other things for other types).
bool is_restoring_coupling(const int32_t* coupling_record);

// The coupling-system menu: 1 the length of every restoring coupling (batch: the coupling of
// the MODIFY_CPL command only), 2 the list and characteristics (COUSYS). A coupling named by
// the batch command that is not restoring: "THIS IS NOT A RESTORING COUPLING", IERR -2.
// ikcpl array 53, dcpl array 54; ws/ipdms the work space for the plot arrays. IERR -1 with the
// trace "MODCPL" on a failing call.
void MODCPL(const int32_t* ikey, int32_t* ws, int32_t* ipdms, const int32_t* ikcpl,
            double* dcpl, const CurvePlotDevices& plot, DialogueArgs& dialogue, int32_t iterm,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// The new unstretched length of one restoring coupling whose integer record starts at word
// `start` of ikcpl and whose real data at word p of dcpl: the batch value, or the answer to
// "Unstretched length of <name> (L)" with the present length as default. IERR -1 with the trace
// "MOCPLL" and label 1200 when the question fails (the length unchanged).
void MOCPLL(int32_t start, int32_t p, const int32_t* ikcpl, double* dcpl, FCStr name,
            DialogueArgs& dialogue, int32_t lpu, int32_t& ierr);

// The coupling list on the terminal, the choice of tabulated couplings one after another, each
// plotted and on request printed. Arguments as MODCPL. IERR -1 with the trace "COUSYS".
void COUSYS(const int32_t* ikey, int32_t* ws, int32_t* ipdms, const int32_t* ikcpl,
            const double* dcpl, const CurvePlotDevices& plot, DialogueArgs& dialogue,
            int32_t iterm, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// One characteristic into the plot arrays: ncurves (2) curves of n points; k the docking cone's
// axial stations (0 otherwise); type the coupling type; p its first real word in dcpl. records
// (array 111, 3 words per curve), x (112) the distances for both curves, y (113) force and
// damping. x_labels, curve_names: one per curve; title (title_length characters): "Char. for
// <name> between <body1> and <body2>", blanks squeezed.
void FILL_COUPLING_PLOT(int32_t ncurves, int32_t n, int32_t k, int32_t type, const double* dcpl,
                        FCStr name, int32_t p, FCStr body1, FCStr body2, int32_t* records,
                        float* x, float* y, const FStr* x_labels, const FStr* curve_names,
                        FStr title, int32_t title_length);

// The characteristic table (distance, force, damping of n points; y holds the n forces then the
// n dampings), first on the print unit, then on the terminal, where it pauses before row 14 and
// every 20 rows after it. IERR negative when a pause fails.
void PRINT_COUPLING_TABLE(int32_t n, const float* x, const float* y, FCStr title,
                          DialogueArgs& dialogue, int32_t ident, int32_t iterm, int32_t lpu,
                          int32_t& ierr);

}  // namespace vork
