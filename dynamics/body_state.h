// The motion of every body in the work space and its kinematic transforms: the state arrays and
// their conventions, the auxiliary axis set in which a body pitched near 90 degrees is stepped,
// Euler-angle and body-rate conversions, the 3 x 3 and 6-vector helpers of the force routines,
// and the exchange between the stored static positions and the state.
//
// Per body, all double unless noted (slot i of an array is the block of body i):
//   STATE  (array 661, 12): global position of the body origin [L]; roll phi, pitch theta, yaw psi
//          [rad]; global translational velocity [L/T]; time derivatives of the angles [rad/T].
//   STATEW (721, 12): the working copy the time step integrates; angles and rates in the
//          auxiliary axis set for a body flagged in IAUXAX (724, int32, 1 flagged).
//   GAMMA  (664, 9): body to global rotation G = Rz(psi) Ry(theta) Rx(phi), by columns;
//          GAMMAW (722, 9) the matrix of STATEW.
//   VELLOC (667, 6): body-axis translational velocity [L/T] and angular velocity p, q, r [rad/T].
//   POSSTA (22, 6 single): static position x, y, z [L], roll, pitch, yaw [rad].
// The auxiliary axis set is the global set turned +90 degrees about the global y axis: its matrix
// M has rows (0, 0, 1), (0, 1, 0), (-1, 0, 0); GAMMAW = M^T GAMMA. Positions and translational
// velocities stay global in both copies.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "frame/motion_records.h"

namespace vork {

// The state block layout: frame/motion_records.h.

// Values of IAUXAX.
inline constexpr int32_t kOrdinaryAxes = 0;
inline constexpr int32_t kAuxiliaryAxes = 1;
// Pitch magnitudes, as single precision, between which a body is stepped in the auxiliary
// set: pi/4 itself stays ordinary, 3 pi/4 itself switches.
inline constexpr float kAuxiliaryPitchLow = kQuarterPi;
inline constexpr float kAuxiliaryPitchHigh = kThreeQuarterPi;
// Smallest |cos(pitch)| used by EULER_ACCELERATIONS, so that 90 degrees divides by no zero.
inline constexpr double kMinCosPitch = 1e-8;


// Values of IRFLAG of UPDATE_BODY_TRANSFORMS: 1 recomputes the rotation and body rates.
inline constexpr int32_t kRefreshRotation = 1;

// Modes of STAPOS.
enum StaticPositionMode : int32_t {
  kLoadStaticPosition = 1,   // both state copies from POSSTA, velocities zero
  kStoreStaticPosition = 2,  // POSSTA from STATE1 1-6
};

// Euler rates from the body angular velocity (phi dot = p + tan(theta)(q sphi + r cphi), ...).
inline void SLOPE_TRANSFORM(const double* ang, const double* omega, double* out) {
  EULER_RATES_FROM_BODY_RATES(ang, omega, out);
}

// Body angular velocity (p, q, r) from the angles and their rates:
// p = phidot - psidot stheta; q = thetadot cphi + psidot sphi ctheta;
// r = psidot cphi ctheta - thetadot sphi.
void BODY_RATES_FROM_EULER_D(const double* ang, const double* eulrate, double* out);
void BODY_RATES_FROM_EULER(const float* ang, const float* eulrate, float* out);

// Second derivatives of (phi, theta, psi) from the angles, the body angular velocity omega, its
// derivative omegadot and the Euler rates (only phidot and thetadot are used).
void EULER_ACCELERATIONS(const double* ang, const double* omega, const double* omegadot,
                         const double* eulrate, double* out);

// SLOPE_TRANSFORM into `rates`, then EULER_ACCELERATIONS on those rates into `out`, to the bit,
// with the sines and cosines of the angles taken once.
void EULER_RATES_AND_ACCELERATIONS(const double* ang, const double* omega, const double* omegadot,
                                   double* rates, double* out);

// For each body with irflag 1: GAMMA from the angles and VELLOC 4-6 from angles and rates; for
// every body VELLOC 1-3 = GAMMA^T STATE 7-9.
void UPDATE_BODY_TRANSFORMS(int32_t nbody, const int32_t* irflag, const double* state,
                            double* gamma, double* velloc);

// Prepares STATEW, GAMMAW and IAUXAX before a step: a body whose pitch magnitude lies in
// (pi/4, 3 pi/4] is flagged and carried over into the auxiliary axis set, the others copied.
void PRESTEP_EULER_SWITCH(int32_t nbody, const double* state, const double* velloc,
                          const double* gamma, int32_t* iauxax, double* statew, double* gammaw);

// Brings the step result in STATEW back into STATE and refreshes GAMMA and VELLOC. lrec is the
// body-record length IKEY(27), bodies the body records (array 20); a body of IBDTYP 4 takes its
// transforms from STATE and ignores STATEW. Roll and yaw of ordinary bodies are reduced to
// -pi..pi; a flagged body gets the principal angles of its new rotation.
void POSTSTEP_EULER_UPDATE(int32_t nbody, int32_t lrec, const int32_t* bodies, double* state,
                           double* velloc, double* gamma, const int32_t* iauxax,
                           const double* statew, double* gammaw);

// A body moved as given, from its STATE (12) and the second derivatives `dd` of its six
// coordinates (global translation [L/T**2], angles [rad/T**2]): its GAMMA and VELLOC; ACCGLB =
// dd, in the convention of the solved bodies (global translation, angle accelerations); ACCLOC
// the body-axis translational acceleration G^T dd(1..3) and the derivative of the body rates
// (p, q, r) [rad/T**2].
void prescribed_body_kinematics(const double* st, const double* dd, double* g, double* vl,
                                double* accloc, double* accglb);

// c = a b, or a^T b with transpose_a, for 3 x 3 matrices by columns; c must not alias a or b.
void mat3_product(const double* a, const double* b, double* c, bool transpose_a);

// The force half f(1..3) and moment half f(4..6) replaced by T times (or T^T times) themselves;
// the result may overwrite the input.
void MULT_MAT3_VEC6(float* f, const float* t);
void MULT_MAT3T_VEC6(float* f, const float* t);

// MODE 1: components 1-6 of state1 and state2 (12 per body) = POSSTA, 7-12 = 0; MODE 2:
// POSSTA = state1 1-6 in single precision. Other modes: IERR -1, trace "STAPOS" label 1050;
// with nbody < 1 nothing is examined.
void STAPOS(int32_t nbody, float* possta, double* state1, double* state2, int32_t mode, int32_t lpu,
            int32_t& ierr);

// out = ang and found = 0; when ang reduced to [0, 2 pi) lies in one of the n sectors
// (a(k), b(k)), the first such sector's limit nearer to it and found = 1.
void FIRST_SECTOR_LIMIT(int32_t n, const float* a, const float* b, float ang, float& out,
                        int32_t& found);

// iflag 0: vel = (x3 - x2) / dt, acc = (x1 + x3 - 2 x2) / (2 dt^2), then x1 = x2, x2 = x3; other
// flags do nothing. Six components each.
void THREE_POINT_DIFFERENCE(float dt, int32_t iflag, float* x1, float* x2, float* vel, float* acc,
                            const float* x3);

}  // namespace vork
