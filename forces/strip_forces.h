// Force terms of one slender-element strip, each six single-precision values (Fx, Fy, Fz, Mx,
// My, Mz) in body axes with moments about the body origin, and the 6 x 6 block helpers.
//
// Element axes: x from end point 1 to end point 2; E (9, by columns) maps body axes to element
// axes, v(element) = E v(body). T maps body axes to global axes. A BlockMatrix66 is a 6 x 6
// matrix as four 3 x 3 blocks of 9 values, each by columns, in the order upper-left
// (translation-translation), lower-left, upper-right, lower-right.
#pragma once

#include <cstdint>

namespace vork {

// Wave-particle models of a strip (IWDHF) that bring the particle acceleration.
inline constexpr bool strip_model_has_inertia(int32_t iwdhf) { return iwdhf == 2 || iwdhf == 4; }
// Cross-flow speeds squared below this are taken as no cross flow [L**2/T**2].
inline constexpr float kCrossFlowSpeed2Min = 1.0e-12f;

// What the drag and inertia of a strip take from the body and the time rather than from the
// strip, converted once for all strips of a body: the body-to-global rotation t, the angular
// velocity omega (global), the body position and velocity (state 1-3, 7-9) in single precision,
// the wave ramp and its square root.
struct StripBodyMotion {
  float t[9];
  float omega[3];
  float position[3];
  float velocity[3];
  float ramp;
  float root_ramp;
  StripBodyMotion(const double* t, const double* omega, const double* state, float ramp);
};

// CALWFC with the body motion already converted (same arguments otherwise).
void strip_drag_inertia(const StripBodyMotion& body, float* f, double time, const float* acc,
                        const float* vel, int32_t iwdhf, const float* c0, const float* cd,
                        int32_t ifoadd, float vwet, float rho, float v0, const float* am0,
                        const float* amw, const float* c2, const float* c1, int32_t icurr,
                        float* vrel, const float* e, const float* r, int32_t module,
                        int32_t lpu, int32_t& ierr);

// Drag and inertia of a strip. acc, vel: particle acceleration and velocity (global); omega:
// body angular velocity (global); ramp: wave ramp factor (velocity counts sqrt(ramp),
// acceleration ramp); c0: inertia point, cd: drag point (body axes); t: body-to-global
// rotation; rho water density; v0, vwet, am0, amw, c2, c1 from the wetting; icurr >= 1 asks the
// current at the strip; vrel (out): relative velocity global (1-3) and in element axes (4-6);
// e: element axes; state: BodyState (12); r: lever arm of the strip mid-point (global
// orientation); module 3 dynamic (inertia), 2 static. A failing current query: message,
// ierr = -1, trace "CALWFC" 100, f untouched.
void CALWFC(float* f, double time, const float* acc, const float* vel, const double* omega,
            int32_t iwdhf, float ramp, const float* c0, const float* cd, int32_t ifoadd,
            float vwet, const double* t, float rho, float v0, const float* am0,
            const float* amw, const float* c2, const float* c1, int32_t icurr, float* vrel,
            const float* e, const double* state, const float* r, int32_t module, int32_t lpu,
            int32_t& ierr);

// Buoyancy rho g vol at c plus the weight g m ds at p (body axes), t body-to-global (singles).
void DHF_VOLUME_FORCE(float* f, const float* t, float rho, float g, float vol, const float* c,
                      const float* p, float m, float ds);

// Slamming of a strip entering the water: record the depth-coefficient table from ZCOEF, n its
// positions, am the slamming added masses (AMX, AMY, AMZ times the strip length), vrel from
// CALWFC, points the global strip points (mid-point first), eta the elevation, e the element
// axes, attack the attack point (body axes). ierr is that of AMGRAD; the force is computed
// regardless.
void DHF_SLAM_FORCE(float* f, float* record, int32_t n, const float* am, const float* vrel,
                    const float* points, float eta, const float* e, const float* attack,
                    int32_t lpu, int32_t& ierr);

// Adds the element-axis added mass diag(ax, ay, az) of a strip at lever arm r (body axes) to
// the BlockMatrix66 `block`.
void DHF_ADDED_MASS_BLOCK(float ax, float ay, float az, const float* r, const float* e,
                          float* block);

// y = A x of a 3 x 3 matrix by columns, each element summed from zero in element order (the
// order of MATRIX_PRODUCT, whose results it gives bit for bit) and written in place for the
// small products of every evaluation.
inline void mat3_times(const double* a, const double* x, double* y) {
  for (int32_t i = 0; i < 3; ++i) {
    double s = 0.0;
    for (int32_t k = 0; k < 3; ++k) s += a[i + 3 * k] * x[k];
    y[i] = s;
  }
}

// y_top = B11 x_top + B12 x_bottom, y_bottom = B21 x_top + B22 x_bottom (3 x 3 blocks by
// columns, double). Outputs must not alias inputs.
inline void MULT_BLOCK6_VEC6(const double* b11, const double* b21, const double* b12,
                             const double* b22, const double* x_top, const double* x_bottom,
                             double* y_top, double* y_bottom) {
  double t[3], u[3];
  mat3_times(b11, x_top, y_top);
  mat3_times(b12, x_bottom, t);
  mat3_times(b21, x_top, y_bottom);
  mat3_times(b22, x_bottom, u);
  for (int32_t i = 0; i < 3; ++i) {
    y_top[i] += t[i];
    y_bottom[i] += u[i];
  }
}

}  // namespace vork
