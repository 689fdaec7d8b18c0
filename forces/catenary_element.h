// A positioning line given by its LineCharacteristicTable (positioning elements of types 3 to
// 6): line tension T [F] and line angle at the fairlead theta [rad, downwards from the
// horizontal] over the horizontal distance XH and the vertical distance ZV [L] from fairlead to
// anchor. The force only interpolates in the table. With line dynamics (type 5) an elastic
// spring W [F/L] in series with a quadratic damper (c v|v| + k x = W D) adds a dynamic tension
// W (D - x) to the static tension of the first step, D being the fairlead's displacement along
// the line since then.
//
// Records: the catenary line record (frame/system_records.h, CatenaryLineRecord); the caller
// keeps ten line-dynamics words per element (LineDynamicsWord).
#pragma once

#include <cstdint>

namespace vork {

// The line-dynamics state of one element, words from 1.
enum LineDynamicsWord : int32_t {
  kLdDamperDisplacement = 1,  // x [L]
  kLdDisplacement = 2,        // D of the last update [L]
  kLdDamping = 3,             // c of the last update [F T**2/L**2]
  kLdStiffness = 4,           // k of the last update [F/L]
  kLdTension = 6,             // dynamic tension increment [F]
  kLdHorizontal0 = 7,         // XH at initialisation [L]
  kLdVertical0 = 8,           // ZV at initialisation [L]
  kLdStaticTension0 = 10,     // T0 at initialisation [F]
};
inline constexpr int32_t kLineDynamicsWords = 10;

// FOCAT reads its table only between the first and the last horizontal distance, both
// included; a distance outside (or not a number) is refused.
inline bool catenary_table_covers(float distance, const float* distances, int32_t n) {
  return distance >= distances[0] && distance <= distances[n - 1];
}

// FOCAT records, at every evaluation of an intact line, its tension in the pretension word
// (kLinePretension), the plan direction from fairlead to anchor in the direction word
// (kLineDirection, global axes) and the line angle at the fairlead [rad] in this word.
inline constexpr int32_t kLineFairleadAngle = 6;

// Modes of FOCAT.
inline constexpr int32_t kStaticTableMode = 1;
inline constexpr int32_t kLineDynamicsMode = 2;

// The trapezoidal step over h of the damper equation c v|v| + k x = W D, v = dx/dt, from the
// last update (dl, cl, kl, xl) to the new (d, c, k): x. With cl or c exactly 0 the closed form
// (kl xl + W (d - dl)) / k; otherwise at most 50 corrections to 1.0E-7.
void LINE_DAMPER_DISPLACEMENT(float h, float w, float dl, float cl, float kl, float xl, float d,
                              float c, float k, float& x);
// Advances the state words x, D, c, k (updated to the new values) and the tension increment
// dt = W (D - x').
void LINE_DYNAMICS_UPDATE(float h, float w, float& x, float& dl, float& cl, float& kl, float& dt,
                          float d, float c, float k);

// The force of catenary line iel of body ib: f the body-axis force and moment about the body
// origin, tension T; real words 4 to 6 receive T, the horizontal direction to the anchor and
// theta. mode kLineDynamicsMode advances `dynamics` (10 words) on iteration 0. A line with
// failure enabled breaks once time >= its failure time and T exceeds its breaking strength.
// XH outside the table, a type outside 3 to 6 or a failing interpolation: the message, zero
// force, ierr = -1 and the trace "FOCAT". In dynamic runs an exported line appends its stored
// profile (segments: the line-profile storage; its fairlead and anchor when it keeps none) to
// the body's catenary-system lists, which are reset at the body's first line (icat 1) and sent
// at its last (icat = ncat) whatever happens to that line; a failing send is an error.
void FOCAT(float time, int32_t iel, int32_t* kint, float* real, const float* segments,
           const double* state, const double* gamma, double* f, double& tension, float dt,
           float* dynamics, int32_t mode, int32_t istep, int32_t iter, int32_t module, int32_t ib,
           int32_t group, int32_t ncat, int32_t icat, int32_t hla_selected, int32_t hla_all,
           int32_t lpu, int32_t& ierr);

}  // namespace vork
