// Body state transforms: see body_state.h.
#include "dynamics/body_state.h"

#include <cmath>
#include <limits>

#include "core/geometry.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/system_records.h"

namespace vork {

namespace {

// Matrix M of the auxiliary axis set by columns (rows (0, 0, 1), (0, 1, 0), (-1, 0, 0)).
constexpr double kAux[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};

// Body rates from the Euler rates, with the sines and cosines of roll and pitch given as
// (sin phi, cos phi, sin theta, cos theta).
template <class T>
void body_rates(const T* sines, const T* er, T* out) {
  const T sphi = sines[0], cphi = sines[1], sth = sines[2], cth = sines[3];
  out[0] = er[0] - er[2] * sth;
  out[1] = er[1] * cphi + er[2] * sphi * cth;
  out[2] = er[2] * cphi * cth - er[1] * sphi;
}

template <class T>
void body_rates_of_angles(const T* ang, const T* er, T* out) {
  const T sines[4] = {std::sin(ang[0]), std::cos(ang[0]), std::sin(ang[1]), std::cos(ang[1])};
  body_rates(sines, er, out);
}

// VELLOC of one body from its rates, translational velocity and rotation; `sines` those of its
// roll and pitch (body_rates).
void body_velocities(const double* st, const double* sines, const double* g, double* vl) {
  body_rates(sines, st + kStateRates - 1, vl + 3);
  for (int i = 0; i < 3; ++i) vl[i] = st[kStateVelocity - 1 + i];
  ROTATE_VEC_T_D(vl, g);
}

// The rotation of a body from its angles into g and its VELLOC, the sines taken once.
void rotation_and_velocities(const double* st, double* g, double* vl) {
  double sines[4];
  rot_matrix_with_roll_pitch_sines_d(st + kStateAngles - 1, g, sines);
  body_velocities(st, sines, g, vl);
}

// The angles of a body-to-global matrix; `angles` holds the previous ones. A matrix whose G31 lies
// within rounding of +-1 (a product of rotations at pitch +-90 degrees) is read as exactly there:
// only roll - yaw (pitch +90) or roll + yaw (pitch -90) is defined, and the previous roll splits
// it. Read otherwise, roll and yaw would come from atan2 of rounding noise. The split is made
// here in double throughout, yaw reduced to -pi..pi.
void principal_angles(const double* g, double* angles) {
  constexpr double kSingularTolerance = 4.0 * std::numeric_limits<double>::epsilon();
  if (1.0 - std::fabs(g[2]) > kSingularTolerance) {
    EULER_FROM_ROT_MATRIX(g, angles);
    return;
  }
  const double roll = angles[0];
  if (g[2] < 0.0) {  // pitch +90: G12 = sin(roll - yaw), G13 = cos(roll - yaw)
    angles[1] = kHalfPiD;
    angles[2] = WRAP_ANGLE_PI_D(roll - std::atan2(g[3], g[6]));
  } else {  // pitch -90: G12 = -sin(roll + yaw), G13 = -cos(roll + yaw)
    angles[1] = -kHalfPiD;
    angles[2] = WRAP_ANGLE_PI_D(std::atan2(-g[3], -g[6]) - roll);
  }
}

void copy(const double* from, double* to, int n) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace

void mat3_product(const double* a, const double* b, double* c, bool transpose_a) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += (transpose_a ? a[k + 3 * i] : a[i + 3 * k]) * b[k + 3 * j];
      c[i + 3 * j] = s;
    }
}

void BODY_RATES_FROM_EULER_D(const double* ang, const double* eulrate, double* out) {
  body_rates_of_angles(ang, eulrate, out);
}
void BODY_RATES_FROM_EULER(const float* ang, const float* eulrate, float* out) {
  body_rates_of_angles(ang, eulrate, out);
}

void EULER_ACCELERATIONS(const double* ang, const double* omega, const double* omegadot,
                         const double* eulrate, double* out) {
  const double sphi = std::sin(ang[0]), cphi = std::cos(ang[0]);
  double c = std::cos(ang[1]);
  if (std::fabs(c) < kMinCosPitch) c = c < 0.0 ? -kMinCosPitch : kMinCosPitch;
  const double tt = std::sin(ang[1]) / c;
  const double p_dot = omegadot[0], q_dot = omegadot[1], r_dot = omegadot[2];
  const double q = omega[1], r = omega[2];
  const double phidot = eulrate[0], thetadot = eulrate[1];
  const double w = q * sphi + r * cphi;
  const double common = phidot * (q * cphi - r * sphi) + q_dot * sphi + r_dot * cphi;
  out[0] = p_dot + w * thetadot / (c * c) + tt * common;
  out[1] = q_dot * cphi - w * phidot - r_dot * sphi;
  out[2] = (w * tt * thetadot + common) / c;
}

void EULER_RATES_AND_ACCELERATIONS(const double* ang, const double* omega, const double* omegadot,
                                   double* rates, double* out) {
  // The pitch read once, so that its sine and cosine come from one call.
  const double theta = ang[1];
  const double sphi = std::sin(ang[0]), cphi = std::cos(ang[0]);
  const double sth = std::sin(theta), cth = std::cos(theta);
  const double q = omega[1], r = omega[2];
  const double w = q * sphi + r * cphi;
  rates[0] = omega[0] + w * std::tan(theta);
  rates[1] = q * cphi - r * sphi;
  rates[2] = w / cth;
  const double c = std::fabs(cth) < kMinCosPitch ? (cth < 0.0 ? -kMinCosPitch : kMinCosPitch) : cth;
  const double tt = sth / c;
  const double p_dot = omegadot[0], q_dot = omegadot[1], r_dot = omegadot[2];
  const double phidot = rates[0], thetadot = rates[1];
  const double common = phidot * (q * cphi - r * sphi) + q_dot * sphi + r_dot * cphi;
  out[0] = p_dot + w * thetadot / (c * c) + tt * common;
  out[1] = q_dot * cphi - w * phidot - r_dot * sphi;
  out[2] = (w * tt * thetadot + common) / c;
}

void UPDATE_BODY_TRANSFORMS(int32_t nbody, const int32_t* irflag, const double* state,
                            double* gamma, double* velloc) {
  for (int32_t b = 0; b < nbody; ++b) {
    const double* st = state + kStateWords * b;
    double* g = gamma + kMatrixWords * b;
    double* vl = velloc + kVelocityWords * b;
    if (irflag[b] == kRefreshRotation) {
      double sines[4];
      rot_matrix_with_roll_pitch_sines_d(st + kStateAngles - 1, g, sines);
      body_rates(sines, st + kStateRates - 1, vl + 3);
    }
    for (int i = 0; i < 3; ++i) vl[i] = st[kStateVelocity - 1 + i];
    ROTATE_VEC_T_D(vl, g);
  }
}

void PRESTEP_EULER_SWITCH(int32_t nbody, const double* state, const double* velloc,
                          const double* gamma, int32_t* iauxax, double* statew, double* gammaw) {
  for (int32_t b = 0; b < nbody; ++b) {
    const double* st = state + kStateWords * b;
    const double* g = gamma + kMatrixWords * b;
    double* sw = statew + kStateWords * b;
    double* gw = gammaw + kMatrixWords * b;
    const float t = std::fabs(WRAP_ANGLE_PI(static_cast<float>(st[kStateAngles])));
    if (t > kAuxiliaryPitchLow && t <= kAuxiliaryPitchHigh) {
      iauxax[b] = kAuxiliaryAxes;
      copy(st, sw, 3);
      copy(st + kStateVelocity - 1, sw + kStateVelocity - 1, 3);
      mat3_product(kAux, g, gw, true);
      double* ang = sw + kStateAngles - 1;
      ang[0] = ang[1] = ang[2] = 0.0;
      EULER_FROM_ROT_MATRIX(gw, ang);
      SLOPE_TRANSFORM(ang, velloc + kVelocityWords * b + 3, sw + kStateRates - 1);
    } else {
      iauxax[b] = kOrdinaryAxes;
      copy(st, sw, kStateWords);
      copy(g, gw, kMatrixWords);
    }
  }
}

void POSTSTEP_EULER_UPDATE(int32_t nbody, int32_t lrec, const int32_t* bodies, double* state,
                           double* velloc, double* gamma, const int32_t* iauxax,
                           const double* statew, double* gammaw) {
  for (int32_t b = 0; b < nbody; ++b) {
    double* st = state + kStateWords * b;
    double* g = gamma + kMatrixWords * b;
    double* vl = velloc + kVelocityWords * b;
    const double* sw = statew + kStateWords * b;
    double* gw = gammaw + kMatrixWords * b;
    if (BodyKeyRecord<const int32_t>(bodies, lrec, b + 1)[kBodyType] == kMotionInputBody) {
      rotation_and_velocities(st, g, vl);
      continue;
    }
    // The body rates are those of the angles stepped, in either axis set.
    double sines[4];
    rot_matrix_with_roll_pitch_sines_d(sw + kStateAngles - 1, gw, sines);
    if (iauxax[b] == kAuxiliaryAxes) {
      // Positions and velocities are global in both copies, so the body-axis velocity comes
      // from the body-to-global matrix, not from the matrix of the auxiliary angles.
      mat3_product(kAux, gw, g, false);
      body_velocities(sw, sines, g, vl);
      // The previous angles stay in place: at pitch +-90 degrees the roll is kept.
      principal_angles(g, st + kStateAngles - 1);
      copy(sw, st, 3);
      copy(sw + kStateVelocity - 1, st + kStateVelocity - 1, 3);
      SLOPE_TRANSFORM(st + kStateAngles - 1, vl + 3, st + kStateRates - 1);
    } else {
      body_velocities(sw, sines, gw, vl);
      copy(sw, st, 3);
      copy(gw, g, kMatrixWords);
      st[kStateAngles - 1] = WRAP_ANGLE_PI_D(sw[kStateAngles - 1]);
      st[kStateAngles] = sw[kStateAngles];
      st[kStateAngles + 1] = WRAP_ANGLE_PI_D(sw[kStateAngles + 1]);
      copy(sw + kStateVelocity - 1, st + kStateVelocity - 1, 6);
    }
  }
}

void prescribed_body_kinematics(const double* st, const double* dd, double* g, double* vl,
                                double* accloc, double* accglb) {
  rotation_and_velocities(st, g, vl);
  for (int i = 0; i < 6; ++i) accglb[i] = dd[i];
  for (int i = 0; i < 3; ++i) accloc[i] = dd[i];
  ROTATE_VEC_T_D(accloc, g);
  // The time derivative of p = phidot - psidot sth, q = thetadot cphi + psidot sphi cth,
  // r = psidot cphi cth - thetadot sphi.
  const double* ang = st + kStateAngles - 1;
  const double* e = st + kStateRates - 1;
  const double* ee = dd + 3;
  const double sphi = std::sin(ang[0]), cphi = std::cos(ang[0]);
  const double sth = std::sin(ang[1]), cth = std::cos(ang[1]);
  accloc[3] = ee[0] - ee[2] * sth - e[2] * e[1] * cth;
  accloc[4] = ee[1] * cphi - e[1] * e[0] * sphi + ee[2] * sphi * cth +
              e[2] * (e[0] * cphi * cth - e[1] * sphi * sth);
  accloc[5] = ee[2] * cphi * cth - e[2] * (e[0] * sphi * cth + e[1] * cphi * sth) -
              ee[1] * sphi - e[1] * e[0] * cphi;
}

void MULT_MAT3_VEC6(float* f, const float* t) {
  const float v[6] = {f[0], f[1], f[2], f[3], f[4], f[5]};
  MULT_MAT3_VEC3(t, v, f);
  MULT_MAT3_VEC3(t, v + 3, f + 3);
}

void MULT_MAT3T_VEC6(float* f, const float* t) {
  const float v[6] = {f[0], f[1], f[2], f[3], f[4], f[5]};
  MULT_MAT3T_VEC3(t, v, f);
  MULT_MAT3T_VEC3(t, v + 3, f + 3);
}

void STAPOS(int32_t nbody, float* possta, double* state1, double* state2, int32_t mode, int32_t lpu,
            int32_t& ierr) {
  ierr = 0;
  if (nbody < 1) return;
  if (mode == kLoadStaticPosition) {
    for (int32_t b = 0; b < nbody; ++b)
      for (int32_t i = 0; i < kStateWords; ++i) {
        const double v = i < kStaticPositionWords ? static_cast<double>(possta[6 * b + i]) : 0.0;
        state1[kStateWords * b + i] = v;
        state2[kStateWords * b + i] = v;
      }
  } else if (mode == kStoreStaticPosition) {
    for (int32_t b = 0; b < nbody; ++b)
      for (int32_t i = 0; i < kStaticPositionWords; ++i)
        possta[6 * b + i] = static_cast<float>(state1[kStateWords * b + i]);
  } else {
    traced_error_exit(true, "STAPOS", 1050, lpu, ierr);
  }
}

void FIRST_SECTOR_LIMIT(int32_t n, const float* a, const float* b, float ang, float& out,
                        int32_t& found) {
  out = ang;
  found = 0;
  const float t = ANGLE_MOD_2PI(ang);
  for (int32_t k = 0; k < n; ++k) {
    bool inside = false;
    float limit = 0.0f;
    ANGLE_IN_SECTOR(t, a[k], b[k], inside, limit);
    if (inside) {
      out = limit;
      found = 1;
      return;
    }
  }
}

void THREE_POINT_DIFFERENCE(float dt, int32_t iflag, float* x1, float* x2, float* vel, float* acc,
                            const float* x3) {
  if (iflag != 0) return;
  for (int i = 0; i < 6; ++i) {
    vel[i] = (x3[i] - x2[i]) / dt;
    acc[i] = (x1[i] + x3[i] - 2.0f * x2[i]) / (2.0f * dt * dt);
    x1[i] = x2[i];
    x2[i] = x3[i];
  }
}

}  // namespace vork
