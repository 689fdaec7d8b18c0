// A positioning line given by its LineCharacteristicTable (positioning elements of types 3 to
// 6): line tension T [F] and line angle at the fairlead theta [rad, downwards from the
// horizontal] over the horizontal distance XH and the vertical distance ZV [L] from fairlead to
// anchor. The force only interpolates in the table. With line dynamics (type 5) an elastic
// spring W [F/L] in series with a quadratic damper (c v|v| + k x = W D) adds a dynamic tension
// to the table's, D being the fairlead's displacement along the line since the first step: the
// damper's lag behind its equilibrium W D / k times W, W (W D / k - x). The state keeps the
// model's increment W (D - x) over the first step's tension; its quasi-static share
// W D (k - W) / k is the slope of the table along one direction only (the perturbation the
// coefficients were made from), so the table stands in for it: a slow motion gives the table's
// tension, a fast one the table's and the axial spring's W D less that share.
//
// Records: the catenary line record (frame/system_records.h, CatenaryLineRecord); the caller
// keeps ten line-dynamics words per element (LineDynamicsState).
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
  kLdInitialised = 9,         // 1 once initialised (a run that starts after step 1 starts there)
  kLdStaticTension0 = 10,     // T0 at initialisation [F]
};
inline constexpr int32_t kLineDynamicsWords = 10;

// One element's line-dynamics state, its words by name; F is float or const float.
template <class F>
class LineDynamicsState {
 public:
  explicit LineDynamicsState(F* words) : s_(words) {}
  F& operator[](LineDynamicsWord k) const { return s_[k - 1]; }
  F* words() const { return s_; }
  // Every word zero, as before the state's first step.
  void clear() const {
    for (int32_t i = 0; i < kLineDynamicsWords; ++i) s_[i] = 0.0f;
  }

 private:
  F* s_;
};

// The words of element iel's state (from 1) among the states of a body's elements, which lie
// one after another from `first`.
template <class F>
F* line_dynamics_words(F* first, int32_t iel) {
  return first + static_cast<int64_t>(iel - 1) * kLineDynamicsWords;
}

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
// dt = W (D - x'), by line_damper_advance.
void LINE_DYNAMICS_UPDATE(float h, float w, float& x, float& dl, float& cl, float& kl, float& dt,
                          float d, float c, float k);

// The damper over a step h from the last update (dl, cl, kl, xl) to (d, c, k), D, c and k
// changing linearly over it: line_damper_substeps sub-steps, each solved implicitly in closed
// form (c v|v| + k b v = W D - k x0 is a quadratic in v), by the trapezoidal rule where its
// linearised time constant 2 c |v| / k is at least half the sub-step, else by backward Euler.
// At a step much longer than the damper's time constant the trapezoidal rule alone rings from
// step to step about the damper's equilibrium; the sub-steps and the fallback never do.
// Returns x'. k must be positive (x is kept otherwise).
double line_damper_advance(double h, double w, double xl, double dl, double cl, double kl, double d,
                           double c, double k);
// Sub-steps of the damper over h: twice the time constant at the forced damper velocity
// W |d - dl| / (k h) per sub-step, h^2 k^2 / (4 c W |d - dl|) of them, 1 to kMaxDamperSubsteps.
inline constexpr int32_t kMaxDamperSubsteps = 32;
int32_t line_damper_substeps(double h, double w, double dl, double d, double c, double k);

// The force of catenary line iel of body ib: f the body-axis force and moment about the body
// origin, tension T; real words 4 to 6 receive T, the horizontal direction to the anchor and
// theta. mode kLineDynamicsMode advances `dynamics` (10 words, which must be given) on iteration 0;
// its tension (the table's and the dynamic part) never falls below zero (a slack line). A line with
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
