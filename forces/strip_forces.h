// Force terms of one slender-element strip, each six single-precision values (Fx, Fy, Fz, Mx,
// My, Mz) in body axes with moments about the body origin, and the 6 x 6 block helpers.
//
// Element axes: x from end point 1 to end point 2; E (9, by columns) maps body axes to element
// axes, v(element) = E v(body). T maps body axes to global axes. A BlockMatrix66 is a 6 x 6
// matrix as four 3 x 3 blocks of 9 values, each by columns, in the order upper-left
// (translation-translation), lower-left, upper-right, lower-right.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/geometry.h"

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

// f(1..3) += force, f(4..6) += arm x force.
inline void add_force_at(float* f, const float* force, const float* arm) {
  float m[3];
  CROSS_PRODUCT(arm, force, m);
  for (int32_t i = 0; i < 3; ++i) {
    f[i] += force[i];
    f[3 + i] += m[i];
  }
}

// G = E T^T (by columns), which turns a global vector into element axes, worked out once for
// all strips of an element: G(i, j) = sum_k E(i, k) T(j, k).
inline void element_axes_of_global(const float* t, const float* e, float* g) {
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i)
      g[i + 3 * j] = e[i] * t[j] + e[i + 3] * t[j + 3] + e[i + 6] * t[j + 6];
}

// The current at the strip's lever arm r (global orientation) from the body position, the
// depth taken no higher than z = 0. False on a failing query: its message, ierr = -1 and the
// trace "CALWFC" 100.
bool strip_current(const StripBodyMotion& body, const float* r, double time, int32_t lpu,
                   int32_t& ierr, float* cur);

// CALWFC with the body motion already converted and ge = E T^T of element_axes_of_global (same
// arguments otherwise). Inline, as the next one: the element loop runs them for every strip of
// every step. Without a current FODHF works both out four strips side by side
// (forces/slender_elements.cpp) in the same order of operations: a change here goes there too
// (the slender-element test holds the two to the bit).
[[gnu::always_inline]] inline void strip_drag_inertia(
    const StripBodyMotion& body, float* f, double time, const float* acc, const float* vel,
    int32_t iwdhf, const float* c0, const float* cd, int32_t ifoadd, float vwet, float rho,
    float v0, const float* am0, const float* amw, const float* c2, const float* c1, int32_t icurr,
    float* vrel, const float* e, const float* ge, const float* r, int32_t module, int32_t lpu,
    int32_t& ierr) {
  const float ramp = body.ramp;
  float fi[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t i = 0; i < 6; ++i) vrel[i] = 0.0f;
  const bool dynamic = module == 3;

  // Particle acceleration in element axes, ramped.
  float a[3] = {0.0f, 0.0f, 0.0f};
  if (dynamic) {
    const float ag[3] = {ramp * acc[0], ramp * acc[1], ramp * acc[2]};
    MULT_MAT3_VEC3(ge, ag, a);
  }
  // Transverse inertia to the surface (IFOADD 1) or to z = 0.
  const float vt = ifoadd == 1 ? vwet : v0;
  const float amy = ifoadd == 1 ? amw[1] : am0[1];
  const float amz = ifoadd == 1 ? amw[2] : am0[2];

  // Strip velocity (global): body translation plus rotation about the body origin.
  float vs[3];
  CROSS_PRODUCT(body.omega, r, vs);
  for (int32_t i = 0; i < 3; ++i) vs[i] += body.velocity[i];

  // The particle velocity counts with the square root of the ramp, the acceleration with it.
  // Without a current nothing is subtracted for it (v - 0 is v, to the bit).
  const float uw = iwdhf >= 1 ? body.root_ramp : 0.0f;
  if (icurr >= 1) {
    float cur[3] = {0.0f, 0.0f, 0.0f};
    if (!strip_current(body, r, time, lpu, ierr, cur)) return;
    for (int32_t i = 0; i < 3; ++i) vrel[i] = vs[i] - cur[i] - uw * vel[i];
  } else {
    for (int32_t i = 0; i < 3; ++i) vrel[i] = vs[i] - uw * vel[i];
  }
  float* v = vrel + 3;
  MULT_MAT3_VEC3(ge, vrel, v);

  if (dynamic && strip_model_has_inertia(iwdhf)) {
    fi[0] = (rho * v0 + am0[0]) * a[0];
    fi[1] = (rho * vt + amy) * a[1];
    fi[2] = (rho * vt + amz) * a[2];
  }
  // Drag: longitudinal in its own speed, transverse by the cross-flow principle.
  const float cross2 = v[1] * v[1] + v[2] * v[2];
  const float vn = cross2 < kCrossFlowSpeed2Min ? 0.0f : std::sqrt(cross2);
  const float fd[3] = {-std::fabs(v[0]) * v[0] * c2[0] - c1[0] * v[0],
                       -v[1] * c2[1] * vn - c1[1] * v[1], -v[2] * c2[2] * vn - c1[2] * v[2]};
  float fdb[3], fib[3];
  MULT_MAT3T_VEC3(e, fd, fdb);
  MULT_MAT3T_VEC3(e, fi, fib);
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0f;
  add_force_at(f, fdb, cd);
  add_force_at(f, fib, c0);
}

// Buoyancy rho g vol at c plus the weight g m ds at p (body axes), t body-to-global (singles).
inline void DHF_VOLUME_FORCE(float* f, const float* t, float rho, float g, float vol,
                             const float* c, const float* p, float m, float ds) {
  for (int32_t i = 0; i < 6; ++i) f[i] = 0.0f;
  // Both act along the global z axis: in body axes they are the third row of T (T(3, i) is
  // t[3 i + 2]) times their size, the zero terms of T^T (0, 0, z) adding nothing to a finite
  // rotation.
  const float up = rho * g * vol, down = -g * m * ds;
  float fb[3], wb[3];
  for (int32_t i = 0; i < 3; ++i) {
    fb[i] = t[3 * i + 2] * up;
    wb[i] = t[3 * i + 2] * down;
  }
  add_force_at(f, fb, c);
  add_force_at(f, wb, p);
}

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
