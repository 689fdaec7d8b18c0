// The kinematic force of a body: the velocity-dependent inertia (Coriolis and centripetal)
// terms of equations of motion written with body-axis velocities. The rigid-body mass always
// contributes; the added mass contributes by the body's added-mass option, with the body's
// slow motion alone: its velocity low-pass filtered (relative to the current in the momentum),
// so that the products of the wave-frequency motions, whose mean the drift table holds, are
// not counted again.
#pragma once

#include <cstdint>

#include "frame/motion_records.h"

namespace vork {

// The block layout of a 6 x 6 mass matrix (mass_block_word): frame/motion_records.h.
// The reader's 6 x 6 added-mass matrix (36 values column by column) into the block layout, as
// the mass model, the dynamic sum and KINFOR read it. `blocks` must not overlap `by_columns`.
void added_mass_into_blocks(const float* by_columns, float* blocks);

// Added-mass options of a body for the kinematic force.
inline constexpr int32_t kKinAddedMassNone = 0;
inline constexpr int32_t kKinAddedMassBody = 1;     // added mass given in body axes
inline constexpr int32_t kKinAddedMassHeading = 2;  // added mass given in the heading frame

// KINFOR: the kinematic force f (6 doubles, body axes, moments about the body origin).
//   iheave   heave flag: 0 drops the heave part of v_r x p1 when isurf is 1
//   isurf    surface-current flag: 1 asks the current at z = 0
//   icurr    current switch of the key data (> 0: a current is defined)
//   iamopt   added-mass option (kKinAddedMass*)
//   mass     body mass record: words 1-36 rigid-body mass M, 37-72 added mass A, each as four
//            3 x 3 blocks (11, 21, 12, 22) by columns
//   amsep    added-mass matrix in the heading frame (36 values, same layout), option 2
//   gamma    body-to-global rotation (9, by columns); state (12), velloc (6: u, v, w, p, q, r)
//   gamini   the two matrices of the body (18); option 2 uses words 10-18 (body to heading)
//   time     [T]
// A failing current query: message lines, ierr = -1, trace "KINFOR" 2000, f zero.
void KINFOR(int32_t iheave, int32_t isurf, int32_t icurr, int32_t iamopt, const float* mass,
            const float* amsep, const double* gamma, const double* state, const double* velloc,
            const double* gamini, double time, double* f, int32_t ibdy, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
