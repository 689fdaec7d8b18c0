// Current drag on a body from tables of six direction-dependent force coefficients (surge,
// sway, heave, roll, pitch, yaw over the flow direction relative to the body's heading), and the
// evaluation of one such table that the wind force uses as well.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "platform/fio/text.h"

namespace vork {

// Interpolation options of a coefficient table over direction.
inline constexpr int32_t kDragLinear = 1;  // piecewise-linear
inline constexpr int32_t kDragSpline = 2;  // cubic spline, work array of at least 2 n values
// Largest step between two table directions that may be interpolated [rad] (pi/4), and the
// tolerance of the direction check [rad].
inline constexpr float kDragMaxDirectionStep = kQuarterPi;
inline constexpr float kDragDirectionTolerance = 1.0e-5f;

// The six forces of a coefficient table for a flow of direction `dir` [rad] and speed `speed`
// [L/T]. table: n increasing directions [rad], then six columns of n coefficients. imeth:
// kDragLinear or kDragSpline. imodel 1: force = C speed; otherwise C speed**2. work: nwork
// reals (kDragSpline needs 2 n). dir may be moved by a full turn into the table's range. A
// direction outside the table or between directions too far apart, a short work array, an
// unknown method or a failing spline: ierr = -1 with message and the trace "DRAGFO".
void DRAGFO(float& dir, float speed, int32_t n, const float* table, int32_t imeth,
            int32_t imodel, float* result, float* work, int32_t nwork, int32_t lpu,
            int32_t& ierr);

// The current forces on one body as two body-axis force vectors (double): f1 linear in the
// speed from the first coefficient set, f2 quadratic from the second. icurr > 0: a current is
// defined (asked at the body's x, y and z = 0 at `time`). isel1/isel2 > 0: the set is present.
// head1/head2: word 1 velocity option (kCurrentRelative: the current relative to the body's
// global velocity), word 2 the interpolation option. n1/n2 directions; table1: directions and
// six columns; table2: the strip switch, hull length and aft distance, then as table1. state:
// the body's 12 state words (x, y, z, angles, their rates). work/nwork: the spline work array.
// iyaw: yaw-moment switch of the strip model. A second set whose table2 word 1 exceeds 0.5 uses
// the cross-flow strip model (DRAGF2) with the body's yaw rate.
inline constexpr int32_t kCurrentRelative = 2;

// The report of a failing current query (status of GET_CURRENT) by the current-dependent
// forces: a blank line, the model's two message lines indented five blanks, ierr = -1 and the
// trace of `name` at `label`.
void current_failure_message(int32_t status, FCStr name, int32_t label, int32_t lpu,
                             int32_t& ierr);
void FOCURR(int32_t icurr, double time, int32_t isel1, const int32_t* head1, int32_t n1,
            const float* table1, int32_t isel2, const int32_t* head2, int32_t n2,
            const float* table2, const double* state, float* work, int32_t nwork, double* f1,
            double* f2, int32_t iyaw, int32_t lpu, int32_t& ierr);

}  // namespace vork
