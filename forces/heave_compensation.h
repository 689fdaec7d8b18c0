// The generic hydraulic heave compensator of a coupling point (point kind "HC VORK"): a cylinder
// whose stroke [L], driven by feedback on the error between its target and its position and by
// feed-forward on the velocity and acceleration of the point's vertical displacement, pays out
// or hauls in line so that a lifted object moves less with the crane tip. The lift line reads
// the added line length [L] and its acceleration [L/T**2] from the point's reals.
//
// Records: the coupling-point record (array 157, CouplingPointRecord; words 2 body, 9 run
// intervals N, 21 ITYPE, 22 LIMOD, 24 wire parts crane to hook, 25 wires round the cylinder,
// 26 updated mark) and its reals (array 158): position 1-3, the compensator block from word
// 13 + 3 N, laid out by CompensatorReal. Compensators of the library kind ("HC DLL") act through
// the winch run and are not handled here.
//
// All arithmetic is single precision. Stability: the valve and LP filters are first-order lags
// with weights 1 - exp(-dtc/T), stable for every step; the valve opening stays within [-1, 1]
// and the cylinder within half its stroke either side.
#pragma once

#include <cstdint>

#include "frame/heave_compensator_modes.h"

namespace vork {

// The limitation mode LIMOD (point word 22) is CompensatorLimit, frame/heave_compensator_modes.h.

// Offsets in the compensator block at 13 + 3 N of the point's reals (word 13 + 3 N + offset).
enum CompensatorReal : int32_t {
  kHcFactor = 0,           // reduction factor at high sea states
  kHcAmplitudeLimit = 1,   // clipping level AMPMAX [L]
  kHcStroke = 2,           // stroke length of the cylinder [L]
  kHcCylinderArea = 3,     // cylinder cross-section area [L**2]
  kHcFilterTime = 4,       // time constant of the LP filter [T]
  kHcFeedbackGain = 5,     // amplification in feedback
  kHcFeedbackDerivative = 6,   // time derivative in feedback [T]
  kHcFeedForwardGain = 7,  // amplification in feed-forward
  kHcFeedForwardDerivative = 8,  // time derivative in feed-forward [T]
  kHcValveFlow = 9,        // characteristics of valve: flow per unit opening [L**3/T]
  kHcValveTime = 10,       // valve time constant [T]
  kHcCylinderPosition = 11,  // written [L]
  kHcAddedLength = 12,     // written: added line length L_hc [L], the coupling's compensator length
  kHcCylinderVelocity = 13,  // written [L/T]
  kHcCylinderTarget = 14,  // written [L]
  kHcState = 15,           // S0 .. S12, 13 values (HcState)
};
// The compensator state S0 .. S12 (offsets from kHcState).
enum HcState : int32_t {
  kHcZ = 0,              // S0: global z of the point [L], written every step
  kHcReferenceZ = 1,     // S1: z of the point at the first step [L]
  kHcError = 2,          // S2: control error of the last step [L]
  kHcErrorRate = 3,      // S3: filtered time derivative of the error [L/T]
  kHcLastPosition = 4,   // S4: cylinder position of the last step [L]
  kHcDisplacement2 = 5,  // S5: point displacement two steps back [L]
  kHcValve = 6,          // S6: valve opening of the last step, within [-1, 1]
  kHcDisplacement1 = 7,  // S7: point displacement of the last step [L]
  kHcFeedForward = 8,    // S8: filtered feed-forward signal
  kHcAdded1 = 9,         // S9: added length one step back [L]
  kHcAdded2 = 10,        // S10: added length two steps back [L]
  kHcAddedRate = 11,     // S11: rate of change of the added length [L/T]
  kHcAddedAcceleration = 12,  // S12: acceleration of the added length, within [-1, 1] [L/T**2]
  kHcStateWords = 13,
};
// The state S0 .. S12 of a compensator block.
inline float* hc_state(float* block) { return block + kHcState; }

// One step of the compensator's control and hydraulics. s: S0 .. S12 (S0 set by the caller);
// t the time of the evaluation, dtc the simulation step, dts the evaluation's time increment
// [T]; limod, nh (wire parts crane to hook), nc (wires round the cylinder). Outputs: the
// cylinder position y, velocity, target, and the added length (in: its previous value).
// At t = 0 the state is reset (S1 = S0, S2, S4 to S12 zero; S3 kept). A step, wire count or
// cylinder area that is not positive cannot be stepped: ierr = -1, nothing changed.
void HC_GENERIC_STEP(float* s, float t, float dtc, float dts, int32_t limod, int32_t nh,
                     int32_t nc, float& y, float& y_velocity, float& y_target, float& added,
                     float k_fb, float t_fb, float k_ff, float t_ff, float q_valve,
                     float t_valve, float t_lp, float amp_max, float factor, float stroke,
                     float area, int32_t& ierr);

// Advances every generic compensator (point word 21 non-zero) of the ncp coupling points by one
// step: S0 = body z + (R local)_z from the body's state and rotation matrix (12 and 9 doubles
// per body), word 26 = 1, then HC_GENERIC_STEP. Called by the body loop once per dynamic
// evaluation before the forces are summed. A failing step: ierr = -1, a line naming the point
// and the trace "HC_T" at 1000 + the point's number.
void HC_T(const double* gamma, const double* state, float t, float dtc, float dts, int32_t ncp,
          int32_t nrec, int32_t* kcp, float* rcp, int32_t lpu, int32_t& ierr);

}  // namespace vork
