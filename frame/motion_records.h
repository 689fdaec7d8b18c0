// The motion records of the bodies, as the equation system writes them and the force sums,
// the analyses and the programs read them: the body state (12 doubles per body) and the mass
// model (108 singles per body). Word numbers are those of the layouts, from 1.
#pragma once

#include <cstdint>

namespace vork {

// ---- Body state: STATE (array 661), STATEW (721), STATOT (684), 12 doubles per body ----------

// Words of a body's state block.
enum StateWord : int32_t {
  kStatePosition = 1,  // 1-3 global position of the body origin [L]
  kStateAngles = 4,    // 4-6 roll, pitch, yaw [rad]
  kStateVelocity = 7,  // 7-9 global translational velocity [L/T]
  kStateRates = 10,    // 10-12 time derivatives of the angles [rad/T]
};
inline constexpr int32_t kStateWords = 12;

// Offsets (from 0) of the single words of a body's state block, for reads of one word: the
// yaw is state[kStateYaw], word 6; body 2's heave is state[kStateWords + kStateZ].
enum StateOffset : int32_t {
  kStateX = kStatePosition - 1,  // global position [L]
  kStateY,
  kStateZ,
  kStateRoll = kStateAngles - 1,  // [rad]
  kStatePitch,
  kStateYaw,
  kStateU = kStateVelocity - 1,  // global velocity [L/T]
  kStateV,
  kStateW,
  kStateRollRate = kStateRates - 1,  // [rad/T]
  kStatePitchRate,
  kStateYawRate,
};
static_assert(kStateYawRate == kStateWords - 1);
inline constexpr int32_t kMatrixWords = 9;    // GAMMA, GAMMAW, by columns
inline constexpr int32_t kVelocityWords = 6;  // VELLOC: body-axis velocity and rates
inline constexpr int32_t kStaticPositionWords = 6;

// Body ib's (from 1) block of a per-body array of `words` values.
template <class T>
inline T* body_block(T* first, int32_t words, int32_t ib) {
  return first + static_cast<int64_t>(words) * (ib - 1);
}
template <class T>
inline T* body_state_block(T* states, int32_t ib) { return body_block(states, kStateWords, ib); }
// Body ib's 3 x 3 matrix of GAMMA, GAMMAW and the other per-body rotation arrays.
template <class T>
inline T* body_rotation(T* rotations, int32_t ib) {
  return body_block(rotations, kMatrixWords, ib);
}
// Body ib's six values, one per degree of freedom, of a 6-per-body array: VELLOC, the
// accelerations, DOF flags and per-DOF coefficients.
inline constexpr int32_t kDofWords = 6;
template <class T>
inline T* body_dofs(T* values, int32_t ib) { return body_block(values, kDofWords, ib); }

// ---- Mass model (array 662): 108 singles per body -------------------------------------------

// Three 6 x 6 matrices about the body origin in body axes: the structural mass [M, M L, M L**2],
// the added mass, and the dry copy of the structural mass that the time-dependent masses restore
// from.
inline constexpr int32_t kMassModelWords = 108;
inline constexpr int32_t kMassBlockWords = 36;  // one 6 x 6 matrix
inline constexpr int32_t kStructuralMassWord = 1;
inline constexpr int32_t kAddedMassWord = 37;
inline constexpr int32_t kDryMassWord = 73;

// Each matrix is four 3 x 3 blocks of 9 words: rows 1-3 x columns 1-3, rows 4-6 x columns 1-3,
// rows 1-3 x columns 4-6, rows 4-6 x columns 4-6, each down its columns; the diagonal is words
// 1, 5, 9, 28, 32, 36. The word (from 0) of element (r, c) (from 0):
inline constexpr int32_t mass_block_word(int32_t r, int32_t c) {
  return 9 * ((r / 3) + 2 * (c / 3)) + (r % 3) + 3 * (c % 3);
}

// Body ib's (from 1) mass model, and its matrix starting at `word` (kStructuralMassWord,
// kAddedMassWord or kDryMassWord).
template <class T>
inline T* body_mass_model(T* models, int32_t ib) { return body_block(models, kMassModelWords, ib); }
template <class T>
inline T* body_mass_matrix(T* models, int32_t ib, int32_t word) {
  return body_mass_model(models, ib) + (word - 1);
}

}  // namespace vork
