// The force-elongation positioning element (type 1): a line from a fairlead on the body to a
// fixed point in space whose tension [F] follows a tabulated characteristic over the elongation
// x = |L| - L0 [L] plus a damping term sign(x') C(x) |x'|**e. Method 5 saturates: beyond the ends
// of its table the tension keeps the end force and the line slips (L0 moves). It can break
// (failure mode 1) or wait for its activation (mode 2).
//
// Records: the element integer record (ForceElongationWord) and real record (words below, and
// the tables placed by ForceElongationLayout from NPT points and NC curves).
#pragma once

#include <cstdint>

namespace vork {

enum ForceElongationWord : int32_t {
  kFeType = 1,           // 1
  kFeFailureMode = 2,    // 0 none, 1 failure, 2 activation
  kFeState = 3,          // 1 intact or activated, 0 broken or not yet activated
  kFePoints = 4,         // NPT per curve
  kFeCurves = 5,         // NC
  kFeMethod = 6,         // 1-3 ordinary, 4 docking cone, 5 saturating
  kFeInterpolation = 7,  // 1-4: force and damping linear or parabolic
  kFeContact = 8,        // docking cone contact state
  kFeHla = 9,
};
enum ForceElongationReal : int32_t {
  kFeTime = 1,           // earliest failure or activation time [T]
  kFeLimit = 2,          // breaking strength or activation limit [F]
  kFeExponent = 3,       // e of the damping term
  kFeTension = 4,        // out: T [F], then the horizontal direction and the vertical angle
  kFeFriction = 7,       // docking cone
  kFeFairlead = 9,       // [L], body axes
  kFeEndPoint = 12,      // [L], global
  kFeMinimumRate = 15,   // VEMIFI [L/T]: below it the damping is linear when e < 1
};
inline constexpr int32_t kSaturatingElement = 5;
inline constexpr int32_t kDockingCone = 4;
// Extrapolation warnings printed in one run.
inline constexpr int32_t kFeWarningLimit = 100;

struct ForceElongationLayout {
  int32_t npt, nc;
  int32_t k() const { return npt * nc; }
  int32_t distances() const { return 16; }
  int32_t forces() const { return 16 + k() + nc; }
  int32_t damping() const { return 2 * k() + nc + 16; }  // J
  int32_t reference_length() const { return damping() + k(); }
  // The docking cone's words: the axial positions p(1..NC) of its curves [L], its radius R0
  // [L], its global axis (3 words) and the axial force factors a(1..NC-1) between the curves.
  int32_t cone_positions() const { return 16 + k(); }
  int32_t cone_radius() const { return reference_length() + 1; }
  int32_t cone_axis() const { return reference_length() + 2; }
  int32_t axial_factors() const { return reference_length() + 5; }
};

// Contact states of the docking cone (word 8): only kConeContact gives a force. A pin that
// meets the cone beyond its radius is kConeOutside until it is back in front of the cone.
enum ConeContact : int32_t { kConeOutside = -1, kConeFree = 0, kConeContact = 1 };
// Module of the static runs, which leave the contact state at kConeFree.
inline constexpr int32_t kStaticConeModule = 2;
// Slip speed [L/T] above which the pin's friction acts.
inline constexpr double kConeSlipLimit = 1.0e-8;

// The element's body-axis force and moment about the body origin f and tension T at `time`;
// state: the body's 12 state words (position and, in words 7 to 9, global velocity); velloc
// its body-axis velocities (p, q, r read). Method 5 writes L0 back on iteration 0. Method 4, the
// docking cone, pushes the pin at the fairlead towards the cone axis (and a(i) times the force
// along it), damped along the force and with friction mu T across it; its contact state is kept
// on iteration 0 of dynamic runs and reset in static ones. A dynamic run with the HLA switches
// exports the element's points and tension(s) (times the federation force factor) to the object
// (kHlaPositioningGroup, ib, group). A type other than 1, a failing interpolation or a failed
// export: ierr = -1 and the trace "FOELM1". `iel`, the element's number on its body, names it
// in the report of its break (forces/element_failure.h).
void FOELM1(double time, int32_t* kint, float* real, const double* state, const double* gamma,
            const double* velloc, double* f, double& tension, int32_t iter, int32_t hla_selected,
            int32_t hla_all, int32_t module, int32_t ib, int32_t group, int32_t iel,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
