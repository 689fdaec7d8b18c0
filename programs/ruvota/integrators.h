// One time step of all bodies: STEP divides the step of the time loop into NEXTRA equal
// sub-steps and integrates each with the run's method (CalcIntParams word 7): 1 the
// semi-implicit Euler step EULMOD of the body dynamics, 2 the two-stage Runge-Kutta-Nystrom step
// RK2MOD, 3 the Newmark predictor-corrector NWMKPC. Accelerations come from GLBACC, which
// evaluates the dynamic force sums (module 3) and solves the equations of motion.
//
// Arrays (element pointers in IPDMS): STATE 661 and the integration state STATEW 721 (12 doubles
// per body: positions [L], angles [rad], then their rates), the accelerations ACCGLB 666 (6 per
// body), the saved values of the sub-step 673 (12 per body: the start state, or RK2MOD's stage-1
// increments) and 674 (6 per body: NWMKPC's start accelerations). A body of type 4 (motion as
// input, body-record word 5) is never integrated; a body of DOF class 2 (array 80) only in x, y, z.
//
// Orders: Euler is first order, RK2MOD and NWMKPC (BETA 1/6, GAMMA 1/2, one corrector pass)
// second order in the sub-step h for the position and velocity of a smooth motion.
#pragma once

#include <cstdint>

#include "dynamics/mass_model.h"

namespace vork {

// The motion store word of one time step: every bit set at the step's start, so that the first
// evaluation of the step (at (m - 1) DT, sub-step 1) stores the motions of block row k; GLBACC
// clears it after storing.
inline constexpr int32_t kStoreAllResults = -1;

// Integration methods (INTMET).
enum IntegrationMethod : int32_t { kEulerMethod = 1, kRungeKuttaMethod = 2, kNewmarkMethod = 3 };

// Sub-step i of NEXTRA: start and end time, with the last sub-step ending at m DT exactly.
struct SubStep {
  double t0, t1, h;
};
SubStep sub_step(int32_t m, double dt, int32_t nextra, int32_t i);

// Step m of the run (block row k): NEXTRA sub-steps of DT / NEXTRA with the method INTMET.
// NEXTRA <= 0 performs none. An INTMET outside 1..3: IERR -1, trace "STEP  " 1000; a failing
// integrator: IERR -1, trace "STEP  " 1100, 1200 or 1300.
void STEP(int32_t* iw, const int32_t* ipdms, int32_t k, int32_t m, const int32_t* calc_int_params,
          const float* sim_real_params, int32_t nb, const int32_t* idofcl,
          const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

// One Runge-Kutta-Nystrom sub-step from t0 (sub-step i of nextra, length h; step end time tend
// = m DT): x = x0 + h v0 + h^2 (a0/3 + a1/6), v = v0 + h (a0 + a1)/2, a1 at the predicted state
// x0 + h v0 + h^2 a0/4, v0 + h a0 and the end time. istore is the step's store word. IERR -1,
// trace "RK2MOD" 500 or 1500.
void RK2MOD(int32_t* iw, const int32_t* ipdms, double t0, double t1, int32_t k, int32_t m,
            int32_t i, double h, int32_t nextra, double tend, int32_t nb, const int32_t* idofcl,
            int32_t& istore, int32_t module, const TestPrintTable& tp, int32_t lpu,
            int32_t& ierr);

// One Newmark sub-step: predictor x0 + h v0 + h^2 a0/2, v0 + h a0; then niter corrector passes
// x = x0 + h v0 + (1/2 - beta) h^2 a0 + beta h^2 a1, v = v0 + (1 - gamma) h a0 + gamma h a1 with
// a1 at the end time. IERR -1, trace "NWMKPC" 1200 or 2200.
void NWMKPC(int32_t* iw, const int32_t* ipdms, double t0, double t1, int32_t k, int32_t m,
            int32_t i, double h, int32_t nextra, double tend, int32_t niter, float beta,
            float gamma, int32_t nb, const int32_t* idofcl, int32_t& istore, int32_t module,
            const TestPrintTable& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
