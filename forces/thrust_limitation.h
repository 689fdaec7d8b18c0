// Thrust limitation: a post-processing stage of a thrust allocation (forces/thrust_allocation.h)
// that keeps the commanded thrusts within their limits and the commanded direction of a
// thruster out of its forbidden sectors. No DP step calls it: the DP step and the static DP
// force hand the unlimited allocation to the thrusters.
//
// LIMIT_MAGN marks every thruster whose thrust exceeds its limit (rotatable thrusters and main
// screws with rudder: FMAX on the magnitude; fixed thrusters: FMIN .. FMAX on the signed
// thrust), holds it at the limit in its direction, and distributes the rest of the demand over
// the unmarked thrusters by weighted least squares (a symmetric positive definite 3 x 3 solve),
// until no unmarked thruster exceeds its limit. LIMIT_DIR treats the one thruster with forbidden
// sectors, when its direction (for a main screw with rudder: its rudder angle tan(a) / RUCOEF)
// lies strictly inside a sector, as a fixed thruster at each sector edge in turn and keeps the
// edge whose limited allocation reaches the larger fraction of the demand (both the full
// demand: the smaller sum f^2 / w).
//
// Records: KTHR word 7 NDIR, word 8 NSEC; RTHR from word 27 + 3 NDIR the NSEC sector starts,
// then the NSEC ends [rad]; word 31 RUCOEF [1/rad] of a main screw with rudder.
#pragma once

#include <cstdint>

namespace vork {

// Thrust and direction back to the two force components per thruster: kinds 4 to 7
// (T cos a, T sin a), the others (T, 0).
void THRUST_COMPONENTS(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                       const int32_t* rthr_ptr, int32_t nt, const float* thrust,
                       const float* dir, float* f);

// -1 when the rudder angle of a main screw with rudder (types 6, 7) for the direction `dir`
// lies strictly inside one of its forbidden sectors, else 0.
int32_t RUDDER_SECTOR_TEST(const int32_t* kthr, const float* rthr, float dir);

// LIMIT_MAGN (14 arguments): thruster records and lists, nt, the demand (3), the leading
// dimension n and the allocation work of ADMALO (A and w as ALLINI left them), the thrusts and
// directions (in and out), the DOF flags (3), out: the reached fraction of the demand (the
// smallest over the allocated, demanded DOFs, within 0 .. 1), print unit, IERR. More than 20
// thrusters: " LIMIT_MAGN: To little local memory", IERR -1. A singular reduced matrix:
// " *** SINGULAR MATRIX: RR ***", IERR -1, trace "LIMIT_MAGN" 1000.
void LIMIT_MAGN(const int32_t* kthr, const float* rthr, const int32_t* kthr_ptr,
                const int32_t* rthr_ptr, int32_t nt, const float* tau, int32_t n,
                const float* work, float* thrust, float* dir, const int32_t* dof,
                float& fraction, int32_t lpu, int32_t& ierr);

// LIMIT_DIR (13): thruster records and lists, nt, the leading dimension n, the demand (3), the
// thrusts and directions (in and out), the allocation work (8 n), the DOF flags, print unit,
// IERR. A second thruster with sectors: IERR -1, trace "LIMIT_DIR" 8000. More than 20
// thrusters: "LIMIT_DIR" and " Too little local space (MTHR) reserved", IERR -1.
void LIMIT_DIR(int32_t* kthr, float* rthr, const int32_t* kthr_ptr, const int32_t* rthr_ptr,
               int32_t nt, int32_t n, const float* tau, float* thrust, float* dir, float* work,
               const int32_t* dof, int32_t lpu, int32_t& ierr);

}  // namespace vork
