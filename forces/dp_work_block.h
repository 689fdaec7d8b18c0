// The DP block of a body: its slice of DPWORK (array 676, single precision), which the
// integration preparation of the time-domain program fills once per run and the DP stages
// (DYNPOS and below) read and advance at every step. Array 675 holds per body the first word
// of its slice in 676 (0: the body has no DP controller). Word numbers from 1 of the slice.
//
// Words 1 to 59 are common to the controller types; from word 60 each type has its own area.
// Positions [L], heading [rad], forces [F], moment [F L], angular frequencies [rad/T]; the
// 3 x 3 matrices are stored by columns.
#pragma once

#include <cstdint>

#include "sysfil/dp_system.h"

namespace vork {

enum DpWorkWord : int32_t {
  kDpwWindNumerator = 1,     // b0, b1, b2 of the wind filter (low-pass filtered wind only)
  kDpwWindDenominator = 4,   // a1, a2
  kDpwWindInputs = 6,        // three words per component (surge, sway, yaw)
  kDpwWindOutputs = 15,
  kDpwThrustForce = 24,      // sum over the thrusters of T cos a, T sin a, T (x sin a - y cos a)
  kDpwReferenceInputs = 27,  // relative-reference filter: inputs x, y, heading (3 each)
  kDpwReferenceOutputs = 36,
  kDpwReferenceNumerator = 45,
  kDpwReferenceDenominator = 54,
  kDpwController = 60,       // the controller area
};

// The controller area of the PID and velocity controllers (and of any type outside 1 to 5,
// which is prepared as a PID controller).
enum DpControllerWork : int32_t {
  kPidKp = 60,              // PID: Kp; velocity controller: Kv
  kPidKv = 69,              // PID: Kv; velocity controller: Ki
  kPidKi = 78,              // PID only
  kPidWaveFilter1 = 87,     // F1 (4), g1 (91-92): the notch at the wave frequency
  kPidWaveFilter2 = 93,     // F2 (4), g2 (97-98): the notch at 1.5 times it
  kPidSurgeObserver = 99,   // Fx, gx
  kPidSwayObserver = 105,   // Fy, gy
  kPidHeadingObserver = 111,  // Fpsi, gpsi
  kPidPreviousMeasurement = 117,  // x, y, heading
  kPidFilter1States = 120,  // two words per coordinate
  kPidFilter2Inputs = 126,
  kPidFilter2States = 129,
  kPidSurgeEstimate = 135,  // previous input, x^, u^ [L/T]
  kPidSwayEstimate = 138,   // previous input, y^, v^ [L/T]
  kPidHeadingEstimate = 141,  // previous input, psi^, r^ [rad/T]
  kPidIntegral = 144,       // (surge, sway, yaw); starts at Ki^-1 times the initial forces
};
// One filter or observer set of six words: the transition matrix F (4) and the input vector g.
inline constexpr int32_t kDpFilterSetWords = 6;

// The controller area of the Kalman filter.
enum DpKalmanWork : int32_t {
  kDpwKalmanStiffness = 60,    // the external stiffness matrix STF (3 x 3)
  kDpwKalmanState = 69,        // X(1..21), below (X(22..24) would overlay the adaptation store)
  kDpwKalmanAdaptation = 90,
};
// Words of the Kalman state X from 1 (word kDpwKalmanState + k - 1 of the block) that the
// preparation sets: the low-frequency position, the current velocity [L/T] or bias force [F]
// (by ISTAT; its yaw word the bias moment [F L]) and the three high-frequency estimators.
enum DpKalmanStateWord : int32_t {
  kKalmanPosition = 1,         // x, y, heading
  kKalmanBias = 7,
  kKalmanWaveFrequency = 16,   // surge, sway, yaw [rad/T]
};

// RDYN words of the PID and velocity controllers ("PID CONT DATA", "VELO CONT DATA") from
// which the preparation builds their area: three gains (surge [F/L], sway [F/L], yaw [F L/rad]
// for position, per unit velocity and per unit integral), the filter frequencies [1/T] and the
// wave filter's strength.
enum DpPidRealWord : int32_t {
  kDpPidPositionGain = 46,     // RKPOSX, RKPOSY, RKPOSM
  kDpPidVelocityGain = 49,     // RKVELX, RKVELY, RKVELM
  kDpPidIntegralGain = 52,     // RKINTX, RKINTY, RKINTM
  kDpPidWaveFrequency = 55,    // 1/TCWF
  kDpPidObserverFrequency = 56,  // 1/TFILTX, 1/TFILTY, 1/TFILTM
  kDpPidWaveFilterStrength = 59,  // ETAWF
};

// Words of a body's DP block by controller type.
inline constexpr int32_t kDpPidBlockWords = 146;      // PID, velocity, types outside 1 to 5
inline constexpr int32_t kDpKalmanBlockWords = 106;
inline constexpr int32_t kDpExternalBlockWords = 95;  // the user library's controller
inline constexpr int32_t kDpLinkBlockWords = 59;      // the external controller link: no area
constexpr int32_t dp_block_words(int32_t controller_type) {
  switch (controller_type) {
    case kKalmanFilter: return kDpKalmanBlockWords;
    case kExternalDpFunction: return kDpExternalBlockWords;
    case kZedpController: return kDpLinkBlockWords;
    default: return kDpPidBlockWords;
  }
}

}  // namespace vork
