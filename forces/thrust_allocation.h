// Thrust allocation: the demanded DP force of a body (surge force [F], sway force [F], yaw
// moment [F L], body axes) distributed over its thrusters by weighted least squares. Each
// thruster owns two force components: a rotatable thruster or main screw with rudder (types 4
// to 7) both body-axis components, any other thruster one component along its present
// direction. The weight of a component is |FACALL x the active thrust limit|, so a thruster
// with a zero factor or limit receives nothing. The commanded thrust and direction go to real
// words 16 and 17 of each thruster record, where the thruster model takes them.
//
// The allocation work array (the caller's, at least 8 N reals; N the leading dimension, twice
// the largest thruster count):
//   1 .. 2 NT           result pairs (thrust, direction) of the thrusters
//   N + 1 .. 4 N        configuration matrix A, 3 rows by N columns (thruster j: 2j-1, 2j)
//   4 N + 1 .. 5 N      column weights w
//   5 N + 1 .. 8 N      weighted pseudo-inverse P, N rows by 3 columns
//
// The normal matrix M = A diag(w) A^T is 3 x 3. When it is singular relative to its own scale
// (a layout that cannot act in some combination of surge, sway and yaw), the allocation serves
// the reachable directions through the pseudo-inverse of M and writes a warning, instead of
// returning a zero inverse that would silently zero every thrust.
#pragma once

#include <cstdint>

#include "sysfil/dp_system.h"

namespace vork {

inline constexpr int32_t kMaxThrustersPerBody = 20;
// Relative size of the smallest eigenvalue of the normal matrix below which the direction
// belonging to it counts as unreachable.
inline constexpr double kUnreachableDirection = 1e-6;
// With a unit diagonal the determinant bounds the smallest eigenvalue (at least det / 9, the
// largest being at most 3): a determinant at least this is clear of an unreachable direction.
inline constexpr double kClearDeterminant = 9.0 * kUnreachableDirection;

// The normal matrix m (3 x 3 by columns) scaled to a unit diagonal over the DOFs flagged in dof
// whose diagonal term is positive, so that the test of a reachable direction does not depend on
// the units of forces and moments: d (3) the scale factors, 0 for the others, whose rows and
// columns of s are zero with a diagonal 1. Returns the determinant of s.
double scaled_normal_determinant(const float* m, const int32_t* dof, double* d, double s[3][3]);

// Words of the allocation work array, from 1, for leading dimension n.
inline int32_t allocation_matrix_word(int32_t n) { return n + 1; }
inline int32_t allocation_weight_word(int32_t n) { return 4 * n + 1; }
inline int32_t allocation_inverse_word(int32_t n) { return 5 * n + 1; }

// ADMALO (11 arguments): thruster integer and real arrays, the body's lists of record starts
// (from 1) into them, the body's KDYN slice (IDPMOD word 1, flags IFO1, IFO2, IFO6 words 15 to
// 17, ITALOC word 21), the demand (3), the thruster count nt, the leading dimension n, the work
// array, print unit, IERR. With the DP system on and ITALOC >= 1 it allocates; with IDPMOD 0
// the thrusts of the result pairs become 0 (directions kept); in every case the pairs go to
// real words 16 and 17. A failing ALLINI or ALLOC_THR: IERR -1, trace "ADMALO" 100 or 2000; no
// work array or a leading dimension below twice the thrusters: a line, IERR -1, trace 50.
// h: the time step over which the thrusters follow the demand (the DP step of the time domain).
// With h > 0 the least squares corrects the present forces of the turning thrusters (types 4 to
// 7) onto the demand, f = f0 + P (tau - A f0), so that a share among them that cancels stays
// (for thrusters that turn half round within h, fading over TMIMA where their total thrust
// passes twice what the demand needs of them),
// and they are allocated as thrusters that turn at their own speed: each aims at its wanted force's direction (or, where FMIN < 0, at its reverse with
// the thrust reversed, whichever lies nearer its present direction; a wanted force within the
// dead band keeps the present direction) and is asked only for the part of the wanted force
// along the direction it reaches over h (not below 0 where FMIN >= 0). Where those commands
// leave the demand short over h but the thrusters can reach it within h (each turned at most
// its turning speed times h either way, its thrust at its rate), they are given what reaches
// it. h 0 (the statics): the thrusters stand on the least-squares solution.
// total_limit: THRMAX [F] (total_thrust_limit), applied with IMAXTH 1 (KDYN word 3) on the
// allocated pairs in both cases: the total thrust, sum of |T| over the intact thrusters each held
// within what it gives, above the limit scales every thrust by limit / total. Without
// `cut_total` (the time domain) the first cut of a run writes " *** WARNING, THRUST ALLOCATION:
// THE TOTAL THRUST ... EXCEEDS THRMAX ... (SAID ONCE PER RUN)"; with it (the statics, which say
// the cut of the state they end on, not of every evaluation on the way) nothing is written and
// the total before the cut goes there [F], 0 without a cut. A failing efficiency table there:
// IERR -1, trace "ADMALO" 3000. In the time domain the limit holds for the thrust the thrusters
// reach over h (their rate and dead band can leave more than a scaled command asks: the common
// factor is lowered until it does), and each step is counted against the demand
// (allocation_shortfall); a failing efficiency table there: trace "ADMALO" 4000.
void ADMALO(const int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
            const int32_t* kdyn, const float* demand, int32_t nt, int32_t n, float* work,
            int32_t lpu, int32_t& ierr, float h = 0.0f, float total_limit = 0.0f,
            float* cut_total = nullptr);

// The total thrust limit of a body's DP records: THRMAX [F] (RDYN word 11) with IMAXTH 1 (KDYN
// word 3), else 0 (none).
inline float total_thrust_limit(const int32_t* kdyn, const float* rdyn) {
  return kdyn[kDpThrustLimit - 1] == 1 ? rdyn[kDpMaxThrust - 1] : 0.0f;
}

// The time domain's check of the allocation against the demand: a step at which the thrusters,
// after their rate, dead band and turning, give less than the demand by more than this share of
// it (and their dead bands) counts as short.
inline constexpr double kShortfallShare = 0.02;
struct AllocationShortfall {
  int32_t steps = 0;          // body steps allocated in the time domain
  int32_t short_steps = 0;    // of them short of the demand
  double largest_force = 0;   // the largest shortfall of surge and sway force [F]
  double largest_moment = 0;  // and of yaw moment [F L]
};
// The run's count, set to nothing at a run's start, and its report at the end on the print unit:
// " *** WARNING, THRUST ALLOCATION: THE THRUSTERS FELL SHORT OF THE DEMANDED DP FORCE AT n OF m
// BODY STEPS" with the largest shortfalls, or the line that they gave it at every step; nothing
// without a DP allocation.
void reset_allocation_shortfall();
const AllocationShortfall& allocation_shortfall();
void report_allocation_shortfall(int32_t lpu);

// ALLINI (12): P (n x 3), A (3 x n) and w (n) of the configuration for the DOF flags (3).
// More than 20 thrusters: the two-line error, IERR -1. An unreachable direction: IERR 1 and,
// the first time in a run, the warning " *** WARNING, THRUST ALLOCATION: THE THRUSTERS DO NOT
// REACH ALL ALLOCATED" / "     DEGREES OF FREEDOM; RANK r OF m, ..."; P then serves the
// reachable part of the demand.
void ALLINI(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
            const int32_t* rthr_ptr, int32_t nt, int32_t n, const int32_t* dof, float* p,
            float* a, float* w, int32_t lpu, int32_t& ierr);

// ALLOC_THR (11): f = P tau, then (thrust, direction) per thruster into `pairs`.
void ALLOC_THR(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
               const int32_t* rthr_ptr, int32_t nt, int32_t n, const float* p, const float* tau,
               float* pairs, int32_t lpu, int32_t& ierr);

// The 2 nt force components turned into thrust (signed for fixed thrusters) and direction:
// types 4 to 7 |(f1, f2)| at SAFE_ATAN2(f2, f1); others f1 along their present direction.
void THRUST_FROM_COMPONENTS(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                            const int32_t* rthr_ptr, int32_t nt, const float* f, float* dir,
                            float* thrust);

// ALLOCA (13): f = f0 + diag(w) A^T M^-1 (tau - A f0) for a (3 x nc, leading dimension 3),
// weights w (nc), the DOF flags; three work matrices of ld x 3. A singular M: IERR -1, trace
// "ALLOCA" 1100.
void ALLOCA(int32_t ld, float* a, const float* w, int32_t nc, const float* f0, const float* tau,
            const int32_t* dof, float* f, float* w1, float* w2, float* w3, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
