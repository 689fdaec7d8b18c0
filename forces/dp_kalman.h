// The Kalman-filter DP controller (controller type 2): a constant-gain filter that estimates
// the low-frequency (LF) motion of the body, a slowly varying bias (a current velocity or a
// bias force) and the wave-frequency (HF) motion from the measured position, the HF part as
// three oscillators whose frequencies adapt; the demanded force is linear feedback of the LF
// estimate with bias and feed-forward compensation.
//
// The state vector X (24, DPWORK words 69 to 92): 1-3 LF x, y [L] (global) and heading [rad];
// 4-6 LF velocities (global) [L/T], heading rate [rad/T]; 7-9 the bias (ISTAT 0: current
// velocity, global, and a bias moment; ISTAT 1: bias force, body axes, and moment); 10-12 HF
// displacements (body axes) and heading; 13-15 HF velocities; 16-18 HF frequencies [rad/T];
// 19-21 the reference-point position error of the last feedback.
//
// The first 21 steps (n <= 20) only average the measured position and demand the thrust the
// filter knows (the thrusters' force at the start); the feedback starts with the 22nd step and
// the frequency adaptation at step 301, which keeps every frequency within [0.4, 1.25] times
// the mean of the three start frequencies.
#pragma once

#include <cstdint>

namespace vork {

// Words of the adaptation store (from DPWORK word 90), from 1.
enum KalmanAdaptationWord : int32_t {
  kKalOmegaLow = 1,
  kKalOmegaHigh = 2,
  kKalSensitivity = 3,   // S(1..6)
  kKalCovariance = 9,    // P(1..3)
  kKalMeanSquare = 12,   // Q(1..3)
};
inline constexpr int32_t kKalmanStartSteps = 20;    // n <= 20: averaging only
inline constexpr int32_t kKalmanAdaptationStep = 300;
inline constexpr float kKalmanLowFactor = 0.4f, kKalmanHighFactor = 1.25f;

// DP_KALMAN_CONTROLLER (23 arguments): X; measured position (3); RDYN (reference); RDYN word 4
// (XLOC, YLOC); DPWORK word 24 (the thrust force, 3); the feed-forward force (3); RDYN word 61
// (AMX, AMY, AMR); RDYN word 46 (DRAGX, DRAGY, DRAGM); RDYN word 49 (VTYP); RDYN word 64 (the
// feedback gains GMATX1, GMATY1, GMATD1, GMATX2, GMATY2, GMATD2); the gains G(18) scaled by the
// time step; DPWORK word 60 (the stiffness matrix, 3 x 3); time step [T]; reference mode (1);
// ISTAT; step counter n (0 at the first step; returned as min(n + 1, 301)); out: the demanded
// force (3); DPWORK word 90 (the adaptation store); the innovation store (3); the reference
// velocity (3, global); KDYN; RDYN; the HF switch (1 on).
void DP_KALMAN_CONTROLLER(float* x, const float* meas, const float* ref, const float* refpt,
                          const float* thrust, const float* ff, const float* mass,
                          const float* drag, const float* vtyp, const float* gmat,
                          const float* g, const float* stiffness, float dt, int32_t refmode,
                          int32_t istat, int32_t& n, float* force, float* adapt, float* eps,
                          const float* vref, const int32_t* kdyn, const float* rdyn,
                          int32_t hf);

// The force (x, y) [F] and moment [F L] of one estimated nonlinear line at LF pose x (3):
// `line` its RDYN data (anchor x, y; attachment x, y in body axes; k lengths; k tensions).
void KALMAN_LINE_FORCE(const float* x, const float* line, int32_t k, float* f);

}  // namespace vork
