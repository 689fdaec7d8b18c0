// The PID and velocity DP controllers (controller types 1 and 5). The measured position (x, y
// [L] and heading [rad], global) passes two cascaded second-order wave filters, each of which
// subtracts its own output from its input; three second-order observers then estimate
// position and velocity in body axes, and the demanded force (surge [F], sway [F], yaw moment
// about the body origin [F L]) comes from the errors of the body-fixed reference point (XLOC,
// YLOC). The PID controller feeds back position, velocity and the integral of the position
// error; the velocity controller the velocity error and its integral. The integral has no
// limit and no reset, the heading error is a plain difference (not reduced to +-pi), and the
// demand is not limited here (the thrusters limit what they deliver).
//
// All matrices are column-major; the 2 x 2 filter transition matrices and input vectors and the
// 3 x 3 gains come from the DP preparation of the time-domain program. One filter step with
// transition F, input g, state s (2), previous input p and new input z is
//   s := F s + g (z + p) / 2;  p := z.
#pragma once

#include <cstdint>

#include "forces/dp_work_block.h"

namespace vork {

// DP_PID_CONTROLLER (27 arguments): measured position (3); RDYN (XREF, YREF, DREF); RDYN word 4
// (XLOC, YLOC); the DPWORK sections Kp, Kv, Ki, F1, g1, F2, g2, Fx, gx, Fy, gy, Fpsi, gpsi,
// previous measurement, first-filter states, previous second-filter inputs, second-filter
// states, surge, sway and heading observer, integrals; time step [T]; reference velocity (3);
// out: the demanded force (3).
void DP_PID_CONTROLLER(const float* meas, const float* ref, const float* refpt, const float* kp,
                       const float* kv, const float* ki, const float* f1, const float* g1,
                       const float* f2, const float* g2, const float* fx, const float* gx,
                       const float* fy, const float* gy, const float* fpsi, const float* gpsi,
                       float* prev, float* s1, float* p2, float* s2, float* obx, float* oby,
                       float* obpsi, float* integral, float dt, const float* vref, float* force);

// DP_VELOCITY_CONTROLLER (26): the same without Ki; `ref` is passed and not read.
void DP_VELOCITY_CONTROLLER(const float* meas, const float* ref, const float* refpt,
                            const float* kv, const float* ki, const float* f1, const float* g1,
                            const float* f2, const float* g2, const float* fx, const float* gx,
                            const float* fy, const float* gy, const float* fpsi,
                            const float* gpsi, float* prev, float* s1, float* p2, float* s2,
                            float* obx, float* oby, float* obpsi, float* integral, float dt,
                            const float* vref, float* force);

// One discrete filter step, as above.
void dp_filter_step(const float* f, const float* g, float* s, float& p, float z);

}  // namespace vork
