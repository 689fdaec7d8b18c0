// The Euler step of the bodies and the parts of an acceleration evaluation around the solution:
// the stored-motion bodies, the storage of the motions and the overflow guard.
//
// States are 12 doubles per body (position of the origin in global axes [L], roll, pitch, yaw
// [rad], then their rates); accelerations 6 doubles per body. The result store is the one of
// EXCHANGE_RESULT_VALUES (forces/result_exchange.h).
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"

namespace vork {

// The motion-as-input code (word 150) the step knows; the body types are BodyTypeCode
// (frame/system_records.h).
inline constexpr int32_t kStoredMotionFromFile = 1;

// DOF classes of a body (IDOFCL): 2 integrates x, y, z only.
inline constexpr int32_t kTranslationsOnly = 2;

// Response kinds of the motion storage.
enum MotionResponse : int32_t {
  kPositionResponse = 29,
  kAccelerationResponse = 30,
  kLocalVelocityResponse = 32,
  kTotalPositionResponse = 33,
};

// Overflow guard limits: a translational acceleration above 1000 g, a rotational one above
// 0.7 / DT^2 is close to overflow.
inline constexpr double kTranslationLimitInG = 1000.0;
inline constexpr double kRotationLimitTimesDt2 = 0.7;

// The semi-implicit Euler update of every body not of type 4: velocity by DT times the
// acceleration, then position by DT times the new velocity, over 3 DOFs for IDOFCL 2, else 6.
// `bodies` are the body records (lrec words each, array 20). With `ieldof` (the eliminated
// degrees of freedom, array 81) a listed DOF is held where it is, in the global position and
// Euler angle it has, its velocity 0, whatever the others do: the body axes in which the
// equations hold it turn and heel with the body, the position does not.
void advance_bodies_euler(int32_t nbody, int32_t lrec, const int32_t* bodies,
                          const int32_t* idofcl, double dt, const double* accglb, double* statew,
                          const int32_t* ieldof = nullptr);

// What the overflow guard saw at its last trip, and whether the caller takes the trip over. The
// equilibrium search defers a trip while it may start again with a smaller pseudo-time step:
// then the guard writes nothing, the evaluation returns IERR -1 without traces, and the search
// reports. A trip is recorded whether deferred or not.
struct OverflowGuard {
  bool deferred = false;  // set by the caller for the duration of its stepping
  bool tripped = false;   // a trip since the caller last cleared it
  int32_t body = 0;       // the first offending body and DOF (1-6) of that trip
  int32_t dof = 0;
  double acceleration = 0;  // its body-axis acceleration [L/T**2] or [rad/T**2]
};
OverflowGuard& overflow_guard();

// ICHK = 1 when any body acceleration in body axes is close to overflow (limits above), with
// the message and one line per offending DOF on the print unit (none when the trip is
// deferred, see OverflowGuard); else 0.
void ACCELERATION_CHECK(const double* accloc, double dt, float grav, int32_t nbody, int32_t& ichk,
                        int32_t lpu);

// Moves the stored-motion bodies (type 4, from a motion file) to `time` [T] from the start of the
// run: STATE position and rates, GAMMA, VELLOC, and ACCLOC and ACCGLB from the second derivatives
// (prescribed_body_kinematics), all from the series the run preparation kept
// (dynamics/prescribed_motion.h). A body without a kept series: IERR -1, label 1100.
void UPD_STATE(int32_t lrec, const int32_t* bodies, double time, int32_t nbody, double* state,
               double* gamma, double* velloc, double* accloc, double* accglb, int32_t lpu,
               int32_t& ierr);

// Stores position (kind 29), global acceleration (30), body-axis velocity (32) and total
// position (33, not for IDOFCL 2) of every body in row KROW of the result block.
void STORE_MOTIONS(int32_t krow, int32_t nbody, int32_t lrec, int32_t ldim, int32_t nkind,
                   int32_t ignored, const int32_t* bodies, const int32_t* reqtab,
                   const int32_t* reqcodes, float* resbuf, const double* state,
                   const double* accglb, const double* velloc, const double* statot,
                   const int32_t* idofcl, int32_t lpu, int32_t& ierr);

}  // namespace vork

namespace vork {

// Module codes of the acceleration evaluation: the force sum it runs.
inline constexpr int32_t kStaticForceModule = 2;   // FORESS
inline constexpr int32_t kDynamicForceModule = 3;  // FORES

// The force sum of one body as the evaluation calls it, installed by the program that prepared
// the force calculation of the run: the body's three force vectors (18 doubles, body axes about
// the origin) and its 6 x 6 stiffness block (36 singles, zeroed by the caller; left zero when the
// body has none) for the current STATE, GAMMA, VELLOC and GAMINI. While empty, an evaluation fails
// with a line saying so.
struct BodyForceSum {
  void (*sum)(int32_t module, int32_t ibody, double time, double dt, int32_t iter,
              int32_t icall, double* force, float* stiffness, int32_t lpu,
              int32_t& ierr) = nullptr;
};
BodyForceSum& body_force_sum();

// Whether the static evaluations copy the body data into the force module (STOR_BODYDATA), for
// the user routines whom alone the copies serve. The equilibrium iteration turns the copies off
// while it steps without user routines.
struct StaticBodyCopies {
  bool made = true;
};
StaticBodyCopies& static_body_copies();

// Everything before the solution, in this order: the stored-motion bodies, the tensioners
// (PT_F), the articulated members placed from their masters (ARTSTR, both modules), the total
// motion (PREMO1) and the heave compensators (HC_T), the force-module body data (both modules,
// the static one while static_body_copies() asks for it), the coupling points that follow the
// federation (with IKEY(138) = 1) and the winches (RUNWI);
// the steps without "both modules" are dynamic only, and the coupling-point steps run when the
// system has coupling points. Then SYMATR. ichk 1 (the diagnostic re-entry) runs SYMATR only. A
// dynamic evaluation needs the time-domain arrays (result store 653-660, total motion 684, 714,
// 715, 718): a missing one is refused with a line. A failing step returns with its own status;
// a system with general lines has them solved by GELIFO before the force sums.
void VORK_BODY(int32_t module, int32_t istore, int32_t iassem, int32_t ichk, int32_t* iw,
               const int32_t* ipdms, double time, int32_t istep, double dt, int32_t idum,
               int32_t krow, int32_t isub, int32_t nsub, int32_t icall, const TestPrintTable& tp,
               int32_t lpu, int32_t& ierr);

// The force sums of every body into arrays 709 and 710, the element matrices of the equation
// system and the articulated members' elements carried over to their masters. MODULE other than
// 2 or 3 is refused with its message.
void SYMATR(int32_t module, int32_t iassem, int32_t* iw, const int32_t* ipdms, double time,
            double dt, int32_t idum, int32_t icall, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

// One evaluation of ACCGLB and ACCLOC for the current state; stores the motions when the lowest
// bit of istore is set (dynamic) and clears istore; the overflow guard ends the evaluation with
// one diagnostic re-entry.
void GLBACC(int32_t module, int32_t& istore, int32_t icall, int32_t* iw, const int32_t* ipdms,
            double time, int32_t istep, double dt, int32_t idum, int32_t krow, int32_t isub,
            int32_t nsub, const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// One semi-implicit Euler step of every body from TIME to TIME + DT: the auxiliary axis switch,
// one evaluation (ICALL 1, IDUM 0), the velocity then position update, the state brought back.
void EULMOD(int32_t* iw, const int32_t* ipdms, double time, int32_t krow, int32_t istep,
            int32_t isub, int32_t nsub, double dt, int32_t nbody, const int32_t* idofcl,
            int32_t& istore, int32_t module, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
