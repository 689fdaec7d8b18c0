// The memory (radiation) part of the hydrodynamic force: the convolution of a body's past
// velocities with retardation kernels given at the simulation time step, and the cross term of
// a hydrodynamic coupling, the convolution of the other body's velocity history with the
// coupling's kernels.
//
// Data read:
// - kernel descriptors, 4 integers each (i, j, L, s): force component i (1..6) receives
//   velocity component j (1..6) convolved with a kernel of L samples whose values start at
//   element s (1-based) of the value table;
// - kernel values (single precision): element s is K_0, the weight of the current velocity,
//   s + 1 .. s + L - 1 the weights of the previous L - 1 steps, newest first, and s + L a
//   working slot holding the cached sum over the history of the current step (coupling
//   kernels have two working slots, s + L for body B's side and s + L + 1 for body A's);
// - the velocity history of a body: NH x 6 singles, one column of NH rows per component, a
//   ring whose pointer p (1..NH) marks the newest row; a ring-pointer table holds per body the
//   pair (first element of its history in the history store, p).
//
// A history must hold at least L rows for a kernel of L samples: with fewer, the oldest weight
// would meet the current velocity again. Such a kernel is refused at the first evaluation of a
// step, naming the body (IERR -1); nothing is read past the history.
//
// Units: velocities [L/T] and [rad/T], time step DT [T]; kernels [F T / L] per component pair;
// results [F] and [FL] in body axes.
#pragma once

#include <cstdint>

namespace vork {

inline constexpr int32_t kKernelDescriptorWords = 4;
// Body key record word of the velocity-history length NH (set by the time-domain preparation).
inline constexpr int32_t kVelocityHistoryLengthWord = 116;
// Words of a ring-pointer entry: first element of the body's history, then the ring pointer.
inline constexpr int32_t kRingEntryWords = 2;
// First word of the 6 x 6 table of (L, s) pairs of a hydrodynamic-coupling record: the pair of
// force component n of body A and velocity component m of body B is at word
// kCouplingKernelTable + 12 (n - 1) + 2 (m - 1); body B reads the table transposed.
inline constexpr int32_t kCouplingKernelTable = 17;

// RETARDATION_FORCE_REF: u = (R1 v, omega) from VELLOC (v turned by the first GAMINI matrix R1
// into the reference-heading frame, omega left in body axes); at the first evaluation of a step
// (ITER = 0, ISUB = 1) u is written at history row p and the sums over the past rows are formed
// and cached; F_i = -DT sum over the body's kernels of (K_0 u_j + S); result = F with both halves
// turned back by R1 transposed. hist points at the body's history (element 1 of NH x 6),
// values at element 1 of the table the descriptors' s index. ibdy names the body in messages.
void RETARDATION_FORCE_REF(int32_t nker, const int32_t* desc, float* values, int32_t ip,
                           int32_t nh, float* hist, const double* velloc, double* result,
                           int32_t iter, int32_t isub, const double* gamini1, double dt,
                           int32_t ibdy, int32_t lpu, int32_t& ierr);

// RETARDATION_FORCE_HDG: the same with u the heading-frame velocity (6 singles, both halves of
// VELLOC turned by the second GAMINI matrix R2 by the caller) and the result turned back by R2
// transposed.
void RETARDATION_FORCE_HDG(int32_t nker, const int32_t* desc, float* values, int32_t ip,
                           int32_t nh, float* hist, const float* vhdg, double* result,
                           int32_t iter, int32_t isub, const double* gamini2, double dt,
                           int32_t ibdy, int32_t lpu, int32_t& ierr);

// COUPLING_RETARDATION_SUM: the six single-precision sums -(K_0 u_m + S) DT of one coupling
// side over the other body's history (nh rows at hist, ring pointer ip) and velocity u (6
// singles). is_a: this body is body A (reads the table as stored, caches in s + L + 1), else
// body B (transposed, caches in s + L). rec17 points at record word kCouplingKernelTable; s
// indexes `values` from 1. ibdy: the body whose history is read, named when a kernel is
// longer than that history (IERR -1).
void COUPLING_RETARDATION_SUM(int32_t is_a, double dt, const int32_t* rec17, float* values,
                              int32_t ip, int32_t iter, int32_t isub, int32_t nh, float* hist,
                              const float* u, float* result, int32_t ibdy, int32_t lpu,
                              int32_t& ierr);

// HYDRO_COUPLING_FORCE: the force on body ibdy from the first hydrodynamic coupling that names
// it (body words of the reader's coupling record layout, frame/system_records.h). A coupling
// without any kernel (every L < 1) does not apply. The other body D's velocity is turned into
// D's history frame (roll, pitch and, when method word 2 of D's kind 8 is 1, yaw minus D's
// reference yaw, else yaw 0; the angular velocity turned too unless that word is 1), written at
// D's ring row at the first evaluation of a step, and convolved; the result is turned into
// ibdy's axes by its second GAMINI matrix transposed. applied = 1 when a coupling applied.
// Arrays: bodyrec (nbody records of lbody words), hcpl (ncpl records of lhcp words), values
// (the coupling kernel values, s from 1), rings (kRingEntryWords per body), hist_store (the
// history store, indexed by the ring entries from 1), velloc (6 per body), state (12 per body),
// method (2 words per body and response kind, (kind, body) pair at 2 (nresp (b - 1) + k - 1)),
// refpos (6 per body, the 6th the reference yaw). The status reports a refused kernel only.
void HYDRO_COUPLING_FORCE(int32_t lbody, const int32_t* bodyrec, int32_t ibdy, int32_t nbody,
                          int32_t lhcp, int32_t ncpl, const int32_t* hcpl, float* values,
                          const int32_t* rings, float* hist_store, const double* velloc,
                          double* result, int32_t iter, int32_t isub, const double* state,
                          const double* gamini2, double dt, int32_t& applied, int32_t nresp,
                          const int32_t* method, const float* refpos, int32_t lpu,
                          int32_t& ierr);

}  // namespace vork
