// Restoring forces: how the static forces on one body change when the body is moved away from
// its present position, offset horizontally along a global direction or turned about the
// vertical axis. The forces at each point of the excursion are computed with the static force
// sum, plotted and, on request, tabled on the print unit and the terminal. The body is put back
// exactly where it was; the model is not changed.
//
// Arrays: 661 STATE and 664 GAMMA of the body (doubles), the work arrays 111 to 115 defined for
// one computation and released after it (111: 3 integers per curve; 112: abscissae, 113: the
// force component of each curve, npts per curve; 114, 115: plot work).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"
#include "lines/characteristics_plot.h"
#include "platform/fio/text.h"

namespace vork {

// Excursion kinds (odd: horizontal offset, even: rotation about the vertical).
enum ExcursionKind : int32_t { kHorizontalTranslation = 1, kHorizontalRotation = 2 };

// Length of the title, label and curve-name texts.
inline constexpr int32_t kRestoringTextLength = 70;

// The restoring-force task: the body list, the body prompt (0 ends), the excursion and its
// parameters, the computation, plot and optional print, until the body prompt is answered 0.
// IERR -1 with the trace "RESFOR" and the label of the failing step (50, 300, 1100, 1200,
// 1210-1232, 1240, 1250, 1260, 1270).
void RESFOR(int32_t* ws, int32_t* ipdms, const CurvePlotDevices& plot, DialogueArgs& dialogue,
            int32_t iterm, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// The forces of body ib at npts points from start to stop of the excursion `kind` (direction
// [rad] of an offset). ndof curves (6, or 3 for a type-3 body): records (3 per curve, the first
// npts), x (npts per curve, the excursion [L] or [deg]), f (npts per curve: inline, transverse
// and vertical force [F] in the axes of the offset direction (body axes for a rotation), then
// Mx, My, Mz [FL]). title, label, curve_names[ndof]: kRestoringTextLength characters. The body's
// position values and rotation matrix are restored afterwards; after a failing force sum the body
// keeps the failed point, IERR -1 with the trace "DATRES".
void DATRES(int32_t* ws, const int32_t* ipdms, int32_t ib, int32_t ndof, int32_t kind,
            float direction, int32_t npts, float start, float stop, int32_t* records, float* x,
            float* f, FStr title, FStr label, const FStr* curve_names, int32_t lpu,
            int32_t& ierr);

// The table of npts points of ndof curves (x and f as DATRES fills them), first on the print
// unit, then on the terminal with a pause every 20 rows. body: the body's 8-character name.
void PRINT_RESTORING_FORCES(int32_t npts, int32_t ndof, int32_t kind, const float* x,
                            const float* f, FCStr title, FCStr label, FCStr body,
                            DialogueArgs& dialogue, int32_t iterm, int32_t lpu, int32_t& ierr);

}  // namespace vork
