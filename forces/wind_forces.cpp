// Wind velocity at a body and at a turbine's blade elements, and the wind-coefficient force.
#include "forces/wind_forces.h"

#include <cmath>

#include "environment/wind.h"
#include "forces/current_forces.h"
#include "forces/result_exchange.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"

namespace vork {

// Both routes give w in global axes: a wind field fills it directly, while a uniform wind is built
// as components along and across beta and then turned. The body's velocity is not taken off here;
// FOWIFO does that.
void WIND_AT_BODY(int32_t ibdy, double time, const double* state, int32_t wind_type,
                  int32_t option, int32_t nstored, const int32_t* comps, int32_t it,
                  int32_t store, const ResultBuffer& rb, const float* wind_data,
                  const float* wind_record, float* w, int32_t lpu, int32_t& ierr) {
  w[0] = w[1] = w[2] = 0.0f;
  const float beta = wind_record[0];
  const float c = std::cos(beta), s = std::sin(beta);
  if (wind_type >= kWindFieldType) {
    int32_t st = 0;
    GET_WIND(time, state, w, st);
    if (traced_error_exit(st < 0, "WIND_AT_BODY", 1310, lpu, ierr)) return;
    if ((store & 1) != 0) {
      // Turns the global wind by minus beta for storage only; w itself stays global. With beta =
      // pi/2 and w = (0, 5, 0) this gives (5, 0, 0), all of it along the wind direction.
      float along[3] = {w[0] * c + w[1] * s, w[1] * c - w[0] * s, w[2]};
      // The clamp keeps the exchange within the three values of along, and a negative count stores
      // none.
      const int32_t n = nstored < 0 ? 0 : nstored > 3 ? 3 : nstored;
      EXCHANGE_RESULT_VALUES(kResultStore, along, n, comps, kWindVelocityKind, ibdy, it, rb.rows,
                             rb.directory, rb.components, rb.width, rb.buffer, lpu, st);
      if (traced_error_exit(st < 0, "WIND_AT_BODY", 1310, lpu, ierr)) return;
    }
    return;
  }
  float u = 0.0f, v = 0.0f;
  if (option == kWindPowerLaw) {
    // Power law from the reference height; no wind at or below the surface.
    const float zw = wind_data[0], zref = wind_record[1];
    // Both heights must be positive, as the ratio is raised to a real power. With height 40,
    // reference height 10, exponent 0.5 and reference speed 10, u = 10 * 4^0.5 = 20.
    if (zw > 0.0f && zref > 0.0f) u = wind_record[3] * std::pow(zw / zref, wind_record[2]);
  } else {
    float uv[2];
    int32_t st = 0;
    fetch_channel(uv, 2, comps[0], kWindVelocityKind, ibdy, it, rb, lpu, st);
    if (traced_error_exit(st < 0, "WIND_AT_BODY", 1320, lpu, ierr)) return;
    u = uv[0];
    v = uv[1];
  }
  // The inverse of the turn used for storing: u blows along beta and v a quarter turn from it
  // towards global y.
  w[0] = u * c - v * s;
  w[1] = v * c + u * s;
  w[2] = 0.0f;
}

void WIND_AT_ROTOR(double time, const double* state, const double* gamma, int32_t wind_type,
                   const float* w, const RotorElementPoints& points, int32_t lpu,
                   int32_t& ierr) {
  // For a uniform wind this one turned vector serves every point; in a wind field the loop
  // overwrites it point by point.
  double wb[3] = {w[0], w[1], w[2]};
  ROTATE_VEC_T_D(wb, gamma);
  for (int32_t k = 0; k < points.n; ++k) {
    double* out = points.winds + 3 * static_cast<int64_t>(k);
    if (wind_type >= kWindFieldType) {
      const double* p = points.positions + 3 * static_cast<int64_t>(k);
      // Positions come in rotor order (body y, z, x), so they are put back to body x, y, z before
      // GAMMA applies.
      double x[3] = {p[2], p[0], p[1]};
      ROTATE_VEC_D(x, gamma);
      for (int32_t c = 0; c < 3; ++c) x[c] += state[c];
      float wp[3];
      int32_t st = 0;
      GET_WIND(time, x, wp, st);
      if (traced_error_exit(st < 0, "WIND_AT_ROTOR", 0, lpu, ierr)) return;
      wb[0] = wp[0];
      wb[1] = wp[1];
      wb[2] = wp[2];
      ROTATE_VEC_T_D(wb, gamma);
    }
    // Back to rotor order: a body-axis wind of (8, 1, 0) is written as (1, 0, 8).
    out[0] = wb[1];
    out[1] = wb[2];
    out[2] = wb[0];
  }
}

void FOWIFO(const float* w, int32_t ndir, const float* table, const double* state,
            const int32_t* option, float* work, int32_t nwork, float* result, int32_t lpu,
            int32_t& ierr) {
  for (int32_t k = 0; k < 6; ++k) result[k] = 0.0f;
  float u = w[0], v = w[1];
  // Only the horizontal components enter the force, so surge and sway velocity suffice for the
  // relative wind.
  if (option[0] == kWindRelative) {
    u -= static_cast<float>(state[kStateU]);
    v -= static_cast<float>(state[kStateV]);
  }
  const float two_pi = 2.0f * DEG_TO_RAD(180.0f);
  float theta = std::fmod(SAFE_ATAN2(v, u) - static_cast<float>(state[kStateYaw]), two_pi);
  // fmod keeps the sign of its dividend, so a negative angle is moved up one turn: wind at 0.5 rad
  // and yaw 1.0 give -0.5, which becomes about 5.78.
  if (theta < 0.0f) theta += two_pi;
  const float speed = std::sqrt(u * u + v * v);
  int32_t st = 0;
  DRAGFO(theta, speed, ndir, table, option[1], 2, result, work, nwork, lpu, st);
  traced_error_exit(st < 0, "FOWIFO", 500, lpu, ierr);
}

}  // namespace vork
