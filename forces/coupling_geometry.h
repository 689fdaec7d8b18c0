// What the coupling laws share: small vector helpers in double precision, the body blocks of
// the dispatcher's arrays, the ends of a coupling (by coupling point or by body and local
// coordinates), the output of the call for the higher-numbered body from a stored global force,
// and the HLA export of a coupling's points and results.
//
// Vectors are 3 doubles; matrices 3 x 3 by columns, body to global.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "forces/coupling_dispatch.h"
#include "core/rotation.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork::cpl {

inline double dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline double norm(const double* a) { return std::sqrt(dot(a, a)); }
inline void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
               z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
inline void sub(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}
inline void scale(double s, const double* a, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = s * a[i];
}
inline void copy3(const double* a, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i];
}
inline void zero(double* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0.0;
}
// out = R v and out = R^T v, by the frame's rotations (out may be v).
inline void rot(const double* r, const double* v, double* out) {
  copy3(v, out);
  ROTATE_VEC_D(out, r);
}
inline void rot_t(const double* r, const double* v, double* out) {
  copy3(v, out);
  ROTATE_VEC_T_D(out, r);
}

// Body blocks of the dispatcher's arrays (ib from 1).
inline const double* body_state(const CouplingCall& c, int32_t ib) {
  return body_state_block(c.state, ib);
}
inline const double* body_gamma(const CouplingCall& c, int32_t ib) {
  return body_block(c.gamma, kMatrixWords, ib);
}
inline const double* body_vel(const double* v6, int32_t ib) {
  return body_block(v6, kVelocityWords, ib);
}

// One end of a coupling.
struct End {
  int32_t body = 0;
  int32_t point = 0;      // coupling point, 0 for a body end
  float* point_reals = nullptr;  // the point's reals from its word 1
  int32_t* point_ints = nullptr;
  float* equipment = nullptr;    // the point's tensioner or compensator block (PointBlockReal)
  double local[3] = {};   // in the body's axes [L]
  double global[3] = {};  // [L]
};

// End `which` (1 or 2) of the coupling: its coupling point (integer word 29 or 30) when
// positive, else the body of word 15 or 16 and the local coordinates from real word
// `local_word` (end 1) or local_word + 3 (end 2). Fills the global position from the state.
inline void resolve_end(const CouplingCall& c, const int32_t* rec, const double* reals,
                        int32_t which, int32_t local_word, End& e) {
  const int32_t point = rec[(which == 1 ? kCouplingPoint1 : kCouplingPoint2) - 1];
  if (point > 0) {
    e.point = point;
    const CouplingPointRecord<int32_t> record(c.point_ints, c.point_record_words, point);
    e.point_ints = record.data();
    e.point_reals = record.reals_in(c.point_reals);
    e.equipment = point_equipment_block(record, c.point_reals);
    e.body = record[kPointBody];
    for (int i = 0; i < 3; ++i) e.local[i] = e.point_reals[i];
  } else {
    e.point = 0;
    e.point_ints = nullptr;
    e.point_reals = nullptr;
    e.equipment = nullptr;
    e.body = rec[(which == 1 ? kCouplingEnd1Body : kCouplingEnd2Body) - 1];
    const double* l = reals + (local_word - 1) + (which == 1 ? 0 : 3);
    for (int i = 0; i < 3; ++i) e.local[i] = l[i];
  }
  // A free end (no body) has no motion to follow: it stays where its coordinates put it.
  if (e.body < 1) {
    copy3(e.local, e.global);
    return;
  }
  double rl[3];
  rot(body_gamma(c, e.body), e.local, rl);
  const double* s = body_state(c, e.body);
  for (int i = 0; i < 3; ++i) e.global[i] = s[i] + rl[i];
}

// The body whose call computes a coupling between two ends and sends its object: the
// lower-numbered of the ends' bodies. An end not connected (end state 0) hangs from no body,
// whatever its body word still names, so a line held by one body is worked, and sent, in that
// body's call; 0 when neither end is connected.
inline int32_t computing_body(const End& e1, const End& e2, int32_t state1, int32_t state2) {
  const int32_t b1 = state1 != 0 ? e1.body : 0, b2 = state2 != 0 ? e2.body : 0;
  if (b1 < 1) return b2 < 1 ? 0 : b2;
  return b2 < 1 ? b1 : std::min(b1, b2);
}

// Global velocity of the body-fixed point at `local`: the translational velocity (state
// components 7-9) plus (R w) x (R local), w the body-axis angular velocity of `vel6`.
inline void point_velocity(const CouplingCall& c, int32_t ib, const double* vel6,
                           const double* local, double* v) {
  const double* r = body_gamma(c, ib);
  double w[3], rl[3];
  rot(r, body_vel(vel6, ib) + 3, w);
  rot(r, local, rl);
  cross(w, rl, v);
  const double* s = body_state(c, ib);
  for (int i = 0; i < 3; ++i) v[i] += s[6 + i];
}

// Output words 5-10 from the global force in words 2-4: the force in the axes of body ib and
// its moment about the body origin through `lever` (body axes).
inline void body_axis_output(const CouplingCall& c, int32_t ib, const double* lever, double* out) {
  rot_t(body_gamma(c, ib), out + kOutGlobalForce, out + kOutBodyForce);
  cross(lever, out + kOutBodyForce, out + kOutBodyMoment);
}

// The call for the higher-numbered body: words 1-4 from the stored tension and global force,
// words 5-10 in body ib's axes about its origin through `lever`.
inline void stored_output(const CouplingCall& c, int32_t ib, const double* stored,
                          const double* lever, double* out) {
  for (int i = 0; i < 4; ++i) out[i] = stored[i];
  body_axis_output(c, ib, lever, out);
}

// Whether this evaluation exports the coupling: dynamic sum and (export-all, or the system
// switch and the coupling's EHLA).
inline bool export_selected(const CouplingCall& c, int32_t ehla) {
  return c.module == 3 && (c.hla_all == 1 || (c.hla_system == 1 && ehla == 1));
}

// The federation force factor of the system's mass unit (key words 9-10): 1000 for "Mg".
double federation_force_factor(const CouplingCall& c);

// Writes "nodeCoordinates" (np points, 3 values each) and "elementResults" (nr values) of
// coupling icpl's object and sends them; the status of the first failing call, else 0.
int32_t export_coupling(int32_t icpl, const double* points, int32_t np, const double* results,
                        int32_t nr);

// The export of a two-point coupling: its ends p1, p2 and one value times the force factor.
int32_t export_ends(const CouplingCall& c, const double* p1, const double* p2, double value);

// Run-wide warning counters of the coupling laws (each stops printing at its limit).
struct CouplingWarnings {
  int32_t fixed_elongation_extrapolations = 0;  // limit 100
  int32_t branch_point_searches = 0;            // limit 1000
};
CouplingWarnings& coupling_warnings();

}  // namespace vork::cpl
