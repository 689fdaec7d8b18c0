// The eigenvalue analysis of the static program: natural periods and mode shapes of the rigid-
// body modes of the bodies about their present static positions. The mass matrix is the
// structural plus added mass of the body mass models; the stiffness matrix is a secant
// stiffness K = -dF/dx from re-evaluating the static forces of all bodies with each selected
// degree of freedom moved by a small excursion, kept as it is (a follower towline or the
// current's moment make it non-symmetric); K phi = lambda M phi is solved as a general real
// eigenproblem (LAPACK's dggev, opened at the first analysis) and T = 2 pi / sqrt(lambda) for a
// real positive lambda. A negative or complex lambda is a mode that grows: no period.
//
// Mode numbering: the included modes (flag ICAL(i, j) = 1 for DOF j = 1 surge .. 6 yaw of body
// i; a small-volume body, type 3, offers only DOFs 1-3) are numbered 1..F in body order and,
// within a body, in DOF order; M and K are F x F by columns with leading dimension F, Phi holds
// one mode per column. Excursions: translations [L], rotations [rad] (asked and printed in
// degrees).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"
#include "dynamics/static_analysis.h"

namespace vork {

// The analysis over the work space with the work areas M, K (N x N), lambda (N), Phi (N x N), e
// (N) and ical (6 per body), N = 6 bodies. Interactive: the modes of each body are asked;
// batch: only the CALC_EIG body takes part, with its mode flags and excursions, and the result
// goes to the print file and the static result file (PRT_PSCFILE2). No mode included: nothing
// is done. A mass matrix that is not positive definite and a solver that fails (or cannot be
// opened) are warnings (interactive lines, no results, no error status). Failure: IERR -1, trace "EIGVAL" 1000
// (identifier), or the failing routine's own.
void EIGVAL(int32_t* ws, const int32_t* ipdms, float* m, float* k, float* lam, float* phi,
            float* e, int32_t* ical, const StaticRunTexts& texts, DialogueArgs& dialogue,
            int32_t lut, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// M(r, c) = structural + added mass of the body's model for each pair of its included DOFs;
// entries between bodies zero. `models` 108 singles per body (array 662).
void EIMASS(const float* models, int32_t nbody, int32_t nf, const int32_t* ical, float* m,
            int32_t lpu, int32_t& ierr);

// The secant stiffness K (F x F, as evaluated, not symmetrised) and the excursions e (F): for each included DOF
// of each body (batch: of the CALC_EIG body) two static force sweeps of all bodies, translations
// at +e/2 and -e/2 along the body axis, rotations at +e and 0 of the Euler angle; K(r, k) =
// -(R(s = 1) - R(s = 2)) / e with R the sum of the three force vectors. Positions and
// rotations are restored after every excursion. Failure: IERR -1, trace "EISTIF" 950 (yes/no),
// 2000 (excursion prompt), 2001 (general lines, force sweep).
void EISTIF(int32_t* ws, const int32_t* ipdms, int32_t nf, const int32_t* ical, float* k,
            float* e, DialogueArgs& dialogue, int32_t lut, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

// Periods over lambda (T = 6.2831855 / sqrt(lambda); lambda <= 0 has no period: 0 is stored and
// the table shows the marker kNoPeriodMarker), rotational rows of Phi in degrees, every mode
// scaled to a largest component of +1, the table on the terminal (interactive), the
// print file (interactive when asked, always in batch) and, in batch, the CALC_EIG body's part of
// the static result file. Failure: IERR -1, trace "EIPRT" 4000.
void EIPRT(const int32_t* ws, const int32_t* ipdms, int32_t nf, const int32_t* ical, float* lam,
           float* phi, const float* e, const StaticRunTexts& texts, DialogueArgs& dialogue,
           int32_t lut, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// What the period row shows for a mode without a period (lambda <= 0 or complex, a mode that
// grows): seven characters, in the place of the F7.2 value.
inline constexpr char kNoPeriodMarker[] = " UNSTAB";

}  // namespace vork
