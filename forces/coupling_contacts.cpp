// Fender and bumper contacts and their couplings.
#include "forces/coupling_contacts.h"

#include <algorithm>
#include <cmath>

#include "lines/lookup/characteristic_interpolation.h"
#include "forces/coupling_geometry.h"
#include "forces/state_commit.h"
#include "core/interpolation.h"
#include "core/trace.h"
#include "frame/coupling_records.h"
#include "frame/motion_records.h"
#include "platform/fio/put.h"

namespace vork {

namespace {

// Vector helpers in the contact's precision.
template <class R>
R dot3(const R* a, const R* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// The three components are formed in locals before c is written, so c may be the same array as a
// or b.
template <class R>
void cross3(const R* a, const R* b, R* c) {
  const R x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
          z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
template <class R>
void zero_n(R* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = R(0);
}

// A body side in the contact's precision: position, rotation (identity and zero position for
// the earth) and the global velocities.
template <class R>
struct Side {
  // The defaults describe the earth: identity rotation, zero position and no motion. An earth side
  // therefore goes through the same formulas as a body without special cases.
  bool earth = true;
  R pos[3] = {R(0), R(0), R(0)};
  R m[9] = {R(1), R(0), R(0), R(0), R(1), R(0), R(0), R(0), R(1)};
  R vel[3] = {R(0), R(0), R(0)};    // global translational velocity
  R omega[3] = {R(0), R(0), R(0)};  // global angular velocity

  // For the earth the constructor returns before it reads state, gamma or vel6. For a body the
  // translational velocity comes from the state, and only words 3 to 5 of vel6 are used.
  Side(int32_t earth_flag, const double* state, const double* gamma, const double* vel6) {
    earth = earth_flag == 1;
    if (earth) return;
    for (int i = 0; i < 9; ++i) m[i] = static_cast<R>(gamma[i]);
    for (int i = 0; i < 3; ++i) {
      pos[i] = static_cast<R>(state[i]);
      vel[i] = static_cast<R>(state[kStateU + i]);
    }
    // The angular velocity is given in body axes and turned to global here, so m must already be
    // filled. Without vel6 omega stays zero and the side only translates.
    if (vel6) {
      R w[3] = {static_cast<R>(vel6[3]), static_cast<R>(vel6[4]), static_cast<R>(vel6[5])};
      turn(w, omega);
    }
  }
  // M is stored by columns: the local vector (1, 0, 0) turns into m[0], m[1], m[2].
  void turn(const R* v, R* out) const {  // out = M v
    for (int i = 0; i < 3; ++i) out[i] = m[i] * v[0] + m[3 + i] * v[1] + m[6 + i] * v[2];
  }
  // The transpose is the inverse of a rotation, so this takes global vectors back to the side's
  // axes. It does not subtract the position; callers do that first when they pass a point.
  void turn_back(const R* v, R* out) const {  // out = M^T v
    for (int i = 0; i < 3; ++i)
      out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
  }
  void place(const R* local, R* out) const {  // global point of a side point
    turn(local, out);
    for (int i = 0; i < 3; ++i) out[i] += pos[i];
  }
  // Global velocity of the side's material at the global point p.
  void velocity_at(const R* p, R* out) const {
    // Rigid-body velocity: translation plus omega x r, with r measured from the side's origin.
    const R r[3] = {p[0] - pos[0], p[1] - pos[1], p[2] - pos[2]};
    cross3(omega, r, out);
    for (int i = 0; i < 3; ++i) out[i] += vel[i];
  }
  // Force f (global) on the side applied at the global point p: force and moment in its axes.
  void load(const R* f, const R* p, R* out) const {
    // The force is turned into out[0..2] first because the moment lever x force reads it from
    // there. The moment is about the side's origin, and out must hold six words.
    turn_back(f, out);
    const R g[3] = {p[0] - pos[0], p[1] - pos[1], p[2] - pos[2]};
    R lever[3];
    turn_back(g, lever);
    cross3(lever, out, out + 3);
  }
};

// The overloads let the contact templates call one name for float and double tables. The abscissa
// and the result are float in both, so a double contact also gets its table values in single
// precision.
void table_linear(float x, int32_t n, const float* xs, const float* ys, float& y, int32_t lpu,
                  int32_t& ierr) {
  int32_t check = 0;
  LININT(ys, &y, xs, &x, n, 1, check, lpu, ierr);
}
void table_linear(float x, int32_t n, const double* xs, const double* ys, float& y, int32_t lpu,
                  int32_t& ierr) {
  int32_t check = 0;
  LININT(ys, &y, xs, &x, n, 1, check, lpu, ierr);
}
void table_parabolic(float x, int32_t n, const float* xs, const float* ys, float& y, int32_t lpu,
                     int32_t& ierr) {
  PARINT(x, n, xs, ys, y, lpu, ierr);
}
void table_parabolic(float x, int32_t n, const double* xs, const double* ys, float& y,
                     int32_t lpu, int32_t& ierr) {
  PARINT_D(x, n, xs, ys, y, lpu, ierr);
}

// Force and damping coefficient of the characteristic at x, as INTPOM selects; the failing
// label (112, 114, 122, 124) on failure, else 0.
template <class R>
int32_t characteristic(R x, int32_t intpom, int32_t n, const R* distance, const R* force,
                       const R* damping, R& f0, R& c, int32_t lpu) {
  // Force is read before damping, and the first failure ends the call. On a failure f0 and c are
  // left as the caller set them.
  const float xs = static_cast<float>(x);
  float yf = 0, yc = 0;
  int32_t st = 0;
  // A characteristic needs two points whichever interpolation reads it; the table routine's
  // message names the count.
  if (n < 2) {
    table_parabolic(xs, n, distance, force, yf, lpu, st);
    return parabolic_force(intpom) ? 114 : 112;
  }
  if (parabolic_force(intpom)) {
    table_parabolic(xs, n, distance, force, yf, lpu, st);
    if (st < 0) return 114;
  } else {
    table_linear(xs, n, distance, force, yf, lpu, st);
    if (st < 0) return 112;
  }
  if (parabolic_damping(intpom)) {
    table_parabolic(xs, n, distance, damping, yc, lpu, st);
    if (st < 0) return 124;
  } else {
    table_linear(xs, n, distance, damping, yc, lpu, st);
    if (st < 0) return 122;
  }
  f0 = static_cast<R>(yf);
  c = static_cast<R>(yc);
  return 0;
}

// Damping of a contact closing at the normal rate vn (negative while closing): with expd < 1
// and |vn| < vemin the law is linear with the coefficient's value at vemin.
template <class R>
R contact_damping(R c, R expd, R vemin, R vn) {
  // The linear branch meets the power law at vemin. With c = 100, expd = 0.5 and vemin = 0.01 the
  // coefficient becomes 100 * 0.1 / 0.01 = 1000, so a rate of 0.01 gives 10 by either law and
  // 0.005 gives 5. With vemin = 0 the branch cannot be entered, so there is no division by zero.
  R e = expd;
  if (expd < R(1) && std::fabs(vn) < vemin) {
    c = c * std::pow(vemin, expd) / vemin;
    e = R(1);
  }
  // Without this, pow(0, 0) = 1 would give a contact at rest a damping force when both expd and
  // vemin are 0.
  if (vn == R(0)) return R(0);
  const R sign = vn >= R(0) ? R(1) : R(-1);
  // The result opposes the motion: positive while closing, negative while separating.
  return -sign * c * std::pow(std::fabs(vn), e);
}

// The normal force of a contact at `delta`: the characteristic plus the damping of the rate
// at which side 1's point p1 leaves side 2's point p2 along `normal` (pointing from side 2
// toward side 1). 0, or the label of the failing interpolation.
template <class R>
int32_t normal_force(const Side<R>& s1, const R* p1, const Side<R>& s2, const R* p2,
                     const R* normal, R delta, int32_t intpom, int32_t n, const R* distance,
                     const R* force, const R* damping, R expd, R vemin, R& nforce, int32_t lpu) {
  // Only the relative velocity along the normal enters the damping. The sum can be negative when a
  // separating contact's damping exceeds its table force, so both callers drop a force that is not
  // positive.
  R v1[3], v2[3];
  s1.velocity_at(p1, v1);
  s2.velocity_at(p2, v2);
  const R vrel[3] = {v1[0] - v2[0], v1[1] - v2[1], v1[2] - v2[2]};
  R f0 = R(0), c = R(0);
  const int32_t label = characteristic(delta, intpom, n, distance, force, damping, f0, c, lpu);
  nforce = f0 + contact_damping(c, expd, vemin, dot3(vrel, normal));
  return label;
}

}  // namespace

// Both sides are brought to global axes, and the fender point's distance from side 2's plane
// decides contact and gives the normal force. Friction is a spring from the contact point to an
// anchor kept in side 2's axes, limited by the normal force. The contact and friction states carry
// over between steps and go through the commit object, so repeated evaluations of a step start
// from the same values.
template <class R>
void fender_contact(int32_t earth1, int32_t earth2, const double* state1, const double* gamma1,
                    const double* vel1, const R* fender_point, const double* state2,
                    const double* gamma2, int32_t* contact, const R* plane_x, const R* plane_y,
                    R half_x, R half_y, const double* vel2, const R* normal, const R* plane_point,
                    R vemin, R* anchor, int32_t& friction_state, R stiff, R stfric, R dyfric,
                    R expd, int32_t iftyp, int32_t& first_done, const R* roller_axis,
                    R* reserved1, R* reserved2, int32_t intpom, int32_t iter, int32_t n,
                    const R* distance, const R* force, const R* damping, R* result, R* load1,
                    R* load2, int32_t lpu, int32_t& ierr) {
  if (earth1 == 1 && earth2 == 1) {
    fio::put(lpu, " *** ERROR - Both bodies cannot be \"earth\"");
    traced_error_exit(true, "FOFEN", 100, lpu, ierr);
    return;
  }
  const StateCommit commit = commit_at(iter);
  // A start state is handled as free from here on; `start` keeps the difference for the one test
  // that needs it in the contact decision.
  int32_t prev = contact[0];
  const bool start = prev == kFenderStart;
  if (start) prev = kFenderFree;

  // Plane and fender point in global axes.
  const Side<R> s1(earth1, state1, gamma1, vel1), s2(earth2, state2, gamma2, vel2);
  // The plane point, normal and in-plane axes belong to side 2 and the fender point to side 1, so
  // each is moved with its own side.
  R p0[3], nrm[3], ex[3], ey[3], f1[3];
  s2.place(plane_point, p0);
  s2.turn(normal, nrm);
  s2.turn(plane_x, ex);
  s2.turn(plane_y, ey);
  s1.place(fender_point, f1);
  const R d[3] = {f1[0] - p0[0], f1[1] - p0[1], f1[2] - p0[2]};
  // The plane is a rectangle centred on the plane point; a fender point exactly on its edge still
  // counts as inside.
  const bool outside = std::fabs(dot3(d, ey)) > half_y || std::fabs(dot3(d, ex)) > half_x;
  const R delta = dot3(d, nrm);  // penetration, negative behind the plane
  // The foot of the perpendicular from the fender point to the plane. Side 2's load acts here, and
  // friction slip is measured from here.
  const R cp[3] = {f1[0] - delta * nrm[0], f1[1] - delta * nrm[1], f1[2] - delta * nrm[2]};
  R r2[3];  // the contact point in side-2 axes
  {
    const R g[3] = {cp[0] - s2.pos[0], cp[1] - s2.pos[1], cp[2] - s2.pos[2]};
    s2.turn_back(g, r2);
  }
  const R d_first = distance[0], d_contact = distance[n - 1];
  // The anchor starts at the present contact point, so the friction spring begins unstretched.
  // This runs at the first evaluation whether or not it commits.
  if (first_done == 0) {
    contact[1] = delta > d_contact ? 1 : 0;
    for (int i = 0; i < 3; ++i) anchor[i] = r2[i];
  }

  // Contact decision.
  int32_t state = prev;
  bool touching = false;
  // A fender that starts nearer than the first table distance is marked lost, so the run does not
  // begin with a contact the table does not cover.
  if (start && delta < d_first) {
    state = kFenderLost;
  } else if (prev == kFenderLost) {
    // A lost fender becomes free only if the last committed evaluation found it clear (beyond the
    // table or off the plane) and it is now over the plane at or above the first distance. With a
    // table from 0 to 2, a point that left the edge and returns at 1.2 becomes free but carries no
    // force in this evaluation. One that returns at -0.2 stays lost and, once committed, loses its
    // clear flag.
    if (contact[1] == 1 && !outside && delta >= d_first) state = kFenderFree;
  } else if (outside) {
    // Off the plane, a point nearer than the last table distance is lost, so moving back over the
    // plane does not load it at once.
    state = delta >= d_contact ? kFenderFree : kFenderLost;
  } else {
    touching = delta < d_contact;
  }

  zero_n(result, 6);
  zero_n(load1, 6);
  zero_n(load2, 6);
  R fglob[3] = {R(0), R(0), R(0)}, nforce = R(0), ffric = R(0);
  if (touching) {
    const int32_t label = normal_force(s1, f1, s2, p0, nrm, delta, intpom, n, distance, force,
                                       damping, expd, vemin, nforce, lpu);
    // A failed interpolation leaves before the commits at the end, so the contact state is
    // unchanged and the results and loads are zero.
    if (traced_error_exit(label != 0, "FOFEN", label, lpu, ierr)) return;
    // A contact can only push. When damping cancels the table force it is handled as open,
    // friction included.
    touching = nforce > R(0);
  }
  if (!touching) {
    // While there is no contact the anchor follows the contact point, so the next touch starts
    // with no stored friction.
    commit.set(friction_state, kFenderSliding);
    commit.set_n(anchor, r2, 3);
  } else if (stfric <= R(0)) {
    // Without static friction only the normal force acts, and the anchor is not moved.
    commit.set(friction_state, kFenderSliding);
    for (int i = 0; i < 3; ++i) fglob[i] = nforce * nrm[i];
  } else {
    // The slip points from the contact point to the anchor, so friction pulls side 1 back toward
    // it. It is taken in side 2's axes, so the two sides moving together produce no slip.
    R slip[3] = {anchor[0] - r2[0], anchor[1] - r2[1], anchor[2] - r2[2]};
    R dist = R(0), sign = R(1);
    if (iftyp == kFenderRoller) {
      // A roller resists only along its axis and turns freely across it. The axis must be of unit
      // length, since sigma is used directly as the distance; its sign gives the direction of the
      // force.
      const R sigma = dot3(slip, roller_axis);
      for (int i = 0; i < 3; ++i) slip[i] = sigma * roller_axis[i];
      dist = std::fabs(sigma);
      sign = sigma < R(0) ? R(-1) : R(1);
    } else {
      dist = std::sqrt(dot3(slip, slip));
    }
    // With stiff = 1000, nforce = 100, stfric = 0.3 and dyfric = 0.2 the limits are fs = 30 and fk
    // = 20. A sticking contact stretched 0.025 holds 25; at 0.035 the trial of 35 exceeds fs, so
    // it slides and the force drops to 20.
    const R trial = stiff * dist, fs = nforce * stfric, fk = nforce * dyfric;
    if (friction_state == kFenderSliding) {
      // Sliding ends only when the spring force falls below the dynamic limit. Testing against fk
      // here and fs while sticking keeps the state from switching back and forth when fs is above
      // fk.
      if (std::fabs(trial) < fk) {
        ffric = trial;
        commit.set(friction_state, kFenderSticking);
      } else {
        ffric = fk;
      }
      // While sliding, the anchor is dragged to the distance at which the spring carries exactly
      // ffric: 20 / 1000 = 0.02 from the contact point in the example above. If the contact has
      // just begun to stick, ffric / stiff equals dist and the stretch is kept. Zero stretch or
      // zero stiffness would divide by zero, so the anchor then goes to the contact point.
      commit.advance([&] {
        const bool moved = dist > R(1e-20) && stiff > R(0);
        for (int i = 0; i < 3; ++i)
          anchor[i] = moved ? r2[i] + (ffric / stiff) * slip[i] / dist : r2[i];
      });
    } else if (std::fabs(trial) <= fs) {
      ffric = trial;
    } else {
      // The force drops to the dynamic limit at once, but the anchor is dragged only by
      // evaluations that begin in the sliding state.
      ffric = fk;
      commit.set(friction_state, kFenderSliding);
    }
    for (int i = 0; i < 3; ++i) fglob[i] = nforce * nrm[i];
    if (iftyp == kFenderRoller) {
      R ag[3];
      s2.turn(roller_axis, ag);
      for (int i = 0; i < 3; ++i) fglob[i] += sign * ffric * ag[i];
    } else if (dist > R(1e-20)) {
      R sg[3];
      s2.turn(slip, sg);
      for (int i = 0; i < 3; ++i) fglob[i] += ffric * sg[i] / dist;
    }
  }
  if (touching) {
    // Words 0 to 3 are the size and the global components of the force on side 1; words 4 and 5
    // are its normal and friction parts. Side 2 gets the opposite force at the contact point, and
    // an earth side keeps a zero load.
    result[0] = std::sqrt(dot3(fglob, fglob));
    for (int i = 0; i < 3; ++i) result[1 + i] = fglob[i];
    result[4] = nforce;
    result[5] = ffric;
    if (!s1.earth) s1.load(fglob, f1, load1);
    const R back[3] = {-fglob[0], -fglob[1], -fglob[2]};
    if (!s2.earth) s2.load(back, cp, load2);
  }
  // Like the friction state, the contact state advances only at committed evaluations, so that
  // the later iterations of a step see the state the step started from.
  commit.advance([&] {
    // The clear flag is set when the point is beyond the last table distance or off the plane; the
    // next step's test for a lost fender reads it.
    contact[0] = state;
    contact[1] = delta > d_contact ? 1 : (outside ? 1 : 0);
    for (int i = 0; i < 3; ++i) {
      reserved1[i] = cp[i];
      reserved1[3 + i] = r2[i];
      reserved2[i] = nrm[i];
      reserved2[3 + i] = anchor[i];
    }
  });
  // This is set even when the evaluation does not commit, so a later iteration does not move the
  // anchor to a new starting point.
  first_done = 1;
}

// Each bumper is a straight segment on its side. The function finds the common normal of the two
// lines, their distance and the points where that normal meets them, then applies the
// characteristic there. It keeps no state between evaluations, so it needs no commit handling.
template <class R>
void bumper_contact(int32_t earth1, int32_t earth2, const R* a1l, const R* a2l,
                    const double* state1, const double* gamma1, const double* vel1, const R* b1l,
                    const R* b2l, const double* state2, const double* gamma2, const double* vel2,
                    R vemin, R expd, int32_t intpom, int32_t n, const R* distance, const R* force,
                    const R* damping, R* result, R* load1, R* load2, int32_t lpu,
                    int32_t& ierr) {
  zero_n(result, 5);
  zero_n(load1, 6);
  zero_n(load2, 6);
  const Side<R> s1(earth1, state1, gamma1, vel1), s2(earth2, state2, gamma2, vel2);
  R a1[3], a2[3], b1[3], b2[3];
  s1.place(a1l, a1);
  s1.place(a2l, a2);
  s2.place(b1l, b1);
  s2.place(b2l, b2);
  R u[3], v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = a2[i] - a1[i];
    v[i] = b2[i] - b1[i];
    w[i] = b1[i] - a1[i];
  }
  // Common normal and, for parallel segments, the contact points.
  R c[3], nrm[3], pa[3], pb[3], s = R(0), t = R(0);
  cross3(u, v, c);
  // Only an exactly zero cross product, or one that is not a number, counts as parallel; nearly
  // parallel segments take the general path and its determinant test.
  const bool parallel = !(dot3(c, c) > R(0));
  if (!parallel) {
    const R len = std::sqrt(dot3(c, c));
    for (int i = 0; i < 3; ++i) nrm[i] = c[i] / len;
  } else {
    // (u x w) x u is the part of w across u, scaled by u's squared length. It is zero when both
    // segments lie on one line or u has no length; then there is no normal and the call fails.
    R uw[3];
    cross3(u, w, uw);
    cross3(uw, u, c);
    if (!(dot3(c, c) > R(0))) {
      fio::blank(lpu);
      fio::put(lpu, " Lines are overlapping");
      traced_error_exit(true, "FOBUMP", 110, lpu, ierr);
      return;
    }
    const R* q1 = b1;
    const R* q2 = b2;
    // The second segment's ends are swapped if needed so that both segments run the same way,
    // since t is measured along u.
    if (dot3(u, v) < R(0)) {
      q1 = b2;
      q2 = b1;
    }
    const R uu = dot3(u, u), ul = std::sqrt(uu);
    R m[3], qv[3];
    for (int i = 0; i < 3; ++i) {
      m[i] = (a2[i] + q1[i]) / R(2);
      qv[i] = q2[i] - q1[i];
    }
    const R ma[3] = {m[0] - a1[0], m[1] - a1[1], m[2] - a1[2]};
    const R mb[3] = {m[0] - q1[0], m[1] - q1[1], m[2] - q1[2]};
    s = dot3(ma, u) / uu;
    t = (dot3(mb, u) / ul) / std::sqrt(dot3(qv, qv));
    // Both points are projections of the same point m, so the gap is perpendicular to the
    // segments. It cannot be zero here because segments on one line have already been refused.
    R gap[3];
    for (int i = 0; i < 3; ++i) {
      pa[i] = a1[i] + s * u[i];
      pb[i] = q1[i] + t * qv[i];
      gap[i] = pb[i] - pa[i];
    }
    const R gl = std::sqrt(dot3(gap, gap));
    for (int i = 0; i < 3; ++i) nrm[i] = gap[i] / gl;
  }
  R delta = dot3(w, nrm);
  // After the flip the normal points from side 1's line to side 2's and delta is a distance, as
  // the table and the force signs below expect.
  if (delta < R(0)) {
    delta = -delta;
    for (int i = 0; i < 3; ++i) nrm[i] = -nrm[i];
  }
  // At or beyond the last table distance the segments do not touch, and the zeroed results stand.
  if (delta >= distance[n - 1]) return;
  if (!parallel) {
    // s u - t v = w - delta n on the two equations of the largest determinant.
    const R dx = std::fabs(u[1] * v[2] - u[2] * v[1]);
    const R dy = std::fabs(u[2] * v[0] - u[0] * v[2]);
    const R dz = std::fabs(u[1] * v[0] - u[0] * v[1]);
    // The coordinate whose removal leaves the largest determinant is dropped, so the division is
    // as well conditioned as it can be. For u = (1, 0, 0) and v = (0, 1, 0) only dz is nonzero, so
    // x and y are kept.
    int i = 1, j = 2;  // x dropped
    R best = dx;
    if (dy > best) {
      i = 0;
      j = 2;
      best = dy;
    }
    if (dz > best) {
      i = 0;
      j = 1;
    }
    const R rhs[3] = {w[0] - delta * nrm[0], w[1] - delta * nrm[1], w[2] - delta * nrm[2]};
    const R det = -u[i] * v[j] + v[i] * u[j];
    if (traced_error_exit(std::fabs(det) < R(1e-12), "FOBUMP", 130, lpu, ierr)) return;
    // Continuing that case with a1 at the origin and b1 = (0.3, -0.4, 0.1): delta = 0.1, rhs =
    // (0.3, -0.4, 0) and det = -1, which gives s = 0.3 and t = 0.4. The points are then (0.3, 0,
    // 0) and (0.3, 0, 0.1).
    s = (-rhs[i] * v[j] + v[i] * rhs[j]) / det;
    t = (u[i] * rhs[j] - rhs[i] * u[j]) / det;
    for (int k = 0; k < 3; ++k) {
      pa[k] = a1[k] + s * u[k];
      pb[k] = b1[k] + t * v[k];
    }
  }
  // The common normal must meet both segments strictly between their ends. A meeting point at an
  // end or beyond it gives no force, however close the segments are.
  if (!(s > R(0) && s < R(1) && t > R(0) && t < R(1))) return;
  // normal_force expects the normal to point from side 2 toward side 1, the reverse of nrm; with
  // the wrong sign, damping would pull while the segments close.
  const R toward_a[3] = {-nrm[0], -nrm[1], -nrm[2]};
  R nforce = R(0);
  const int32_t label = normal_force(s1, pa, s2, pb, toward_a, delta, intpom, n, distance, force,
                                     damping, expd, vemin, nforce, lpu);
  if (traced_error_exit(label != 0, "FOBUMP", label, lpu, ierr)) return;
  if (!(nforce > R(0))) return;
  result[0] = nforce;
  R f_a[3], f_b[3];
  for (int k = 0; k < 3; ++k) {
    // The forces are equal and opposite and act along the line joining pa and pb, so the pair adds
    // no net moment.
    f_a[k] = -nforce * nrm[k];
    f_b[k] = nforce * nrm[k];
    result[1 + k] = f_a[k];
  }
  if (!s1.earth) s1.load(f_a, pa, load1);
  if (!s2.earth) s2.load(f_b, pb, load2);
}

// Both precisions: the double members serve the couplings, the single ones the positioning
// elements.
#define VORK_CONTACTS(R)                                                                        \
  template void fender_contact<R>(                                                              \
      int32_t, int32_t, const double*, const double*, const double*, const R*, const double*,   \
      const double*, int32_t*, const R*, const R*, R, R, const double*, const R*, const R*, R,  \
      R*, int32_t&, R, R, R, R, int32_t, int32_t&, const R*, R*, R*, int32_t, int32_t, int32_t, \
      const R*, const R*, const R*, R*, R*, R*, int32_t, int32_t&);                             \
  template void bumper_contact<R>(int32_t, int32_t, const R*, const R*, const double*,          \
                                  const double*, const double*, const R*, const R*,             \
                                  const double*, const double*, const double*, R, R, int32_t,   \
                                  int32_t, const R*, const R*, const R*, R*, R*, R*, int32_t,   \
                                  int32_t&);
// The template bodies are in this source file, so other files can link only against the precisions
// instantiated here.
VORK_CONTACTS(float)
VORK_CONTACTS(double)
#undef VORK_CONTACTS

// ---- The couplings -------------------------------------------------------------------------

namespace {

// Real words of a fender coupling (from 1), n the points of its characteristic.
struct FenderReals {
  // A view of the caller's record, not a copy: writes through it persist in the coupling. n must
  // match the stored characteristic, because it places both the columns and the tail words.
  double* r;
  int32_t n;
  double& operator()(int32_t w) const { return r[w - 1]; }
  double* at(int32_t w) const { return r + (w - 1); }
  // Column k of the characteristic: 0 distance, 1 force, 2 damping.
  double* column(int32_t k) const { return at(kFenderCharacteristic + k * n); }
  double* tail(FenderTailReal k) const { return at(fender_tail(n, k)); }
  double& operator[](FenderTailReal k) const { return *tail(k); }
};

}  // namespace

// The contact is computed once per pair, in the call for the lower-numbered body, which stores the
// other body's load in the record. The call for the higher-numbered body only reads that back, so
// it must come second in the same evaluation.
void FOCPL5(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const int32_t b1 = rec[kCouplingEnd1Body - 1], b2 = rec[kCouplingEnd2Body - 1];
  const FenderReals f{real, rec[kCouplingPoints - 1]};
  if (c.ib == std::min(b1, b2)) {
    double result[6], load1[6], load2[6];
    int32_t st = 0;
    // The model's inputs, in its argument order.
    const double* state1 = cpl::body_state(c, b1);
    const double* gamma1 = cpl::body_gamma(c, b1);
    const double* vel1 = cpl::body_vel(c.velloc, b1);
    const double* state2 = cpl::body_state(c, b2);
    const double* gamma2 = cpl::body_gamma(c, b2);
    const double* vel2 = cpl::body_vel(c.velloc, b2);
    int32_t* contact_pair = rec + (kFenderContact - 1);  // contact state, clear flag
    int32_t& friction_state = rec[kFenderFrictionState - 1];
    int32_t& first_done = rec[kFenderFirstEvaluation - 1];
    const int32_t iftyp = rec[kFenderKind - 1], intpom = rec[kFenderInterpolation - 1];
    // Both earth flags are 0 because the two ends are bodies. The contact, friction and
    // first-evaluation words are passed in place, so the state the contact advances stays in the
    // record.
    FOFEN_D(0, 0, state1, gamma1, vel1, f.at(kFenderBodyPoint), state2, gamma2, contact_pair,
            f.tail(kFenderPlaneX), f.tail(kFenderPlaneY), f[kFenderHalfX], f[kFenderHalfY], vel2,
            f.tail(kFenderNormal), f.at(kFenderPlanePoint), f(kFenderMinVelocity),
            f.tail(kFenderAnchor), friction_state, f[kFenderStiffness],
            f[kFenderStaticFriction], f[kFenderDynamicFriction], f(kFenderExponent), iftyp,
            first_done, f.tail(kFenderRollerAxis), f.tail(kFenderContactPoints),
            f.tail(kFenderNormalAndAnchor), intpom, c.iter, f.n, f.column(0), f.column(1),
            f.column(2), result, load1, load2, c.lpu, st);
    // On failure the function returns before storing anything, so the force words in the record
    // keep their earlier values.
    if (traced_error_exit(st != 0, "FOCPL5", 100, c.lpu, ierr)) return;
    f(kFenderNormalForce) = result[4];
    f(kFenderFrictionForce) = result[5];
    const double* mine = c.ib == b1 ? load1 : load2;
    const double* other = c.ib == b1 ? load2 : load1;
    for (int i = 0; i < 6; ++i) {
      f(kFenderOtherLoad + i) = other[i];
      out[kOutBodyForce + i] = mine[i];
    }
    // These four words are the force on end 1 and are repeated unchanged in the other body's call;
    // only the body-axis loads differ between the two.
    for (int i = 0; i < 4; ++i) f(kFenderResult + i) = out[i] = result[i];
  } else {
    for (int i = 0; i < 4; ++i) out[i] = f(kFenderResult + i);
    for (int i = 0; i < 6; ++i) out[kOutBodyForce + i] = f(kFenderOtherLoad + i);
    // The export sits in the second call alone, so a coupling is sent once per evaluation, using
    // the force the first call stored.
    if (cpl::export_selected(c, rec[kCouplingHlaExport - 1])) {
      // The fender point and the plane point, each with a point one stroke off the plane.
      double pts[12], nrm[3];
      // The stroke is the span of the table: distances from 0.5 to 2 place the extra points 1.5
      // from their base points, one along the normal and one against it.
      const double stroke = f.column(0)[f.n - 1] - f.column(0)[0];
      cpl::rot(cpl::body_gamma(c, b2), f.tail(kFenderNormal), nrm);
      cpl::rot(cpl::body_gamma(c, b1), f.at(kFenderBodyPoint), pts);
      cpl::rot(cpl::body_gamma(c, b2), f.at(kFenderPlanePoint), pts + 6);
      for (int i = 0; i < 3; ++i) {
        pts[i] += cpl::body_state(c, b1)[i];
        pts[6 + i] += cpl::body_state(c, b2)[i];
        pts[3 + i] = pts[i] + stroke * nrm[i];
        pts[9 + i] = pts[6 + i] - stroke * nrm[i];
      }
      const double t = f(kFenderResult) * cpl::federation_force_factor(c);
      const double tensions[2] = {t, t};
      if (traced_error_exit(cpl::export_coupling(c.icpl, pts, 4, tensions, 2) != 0, "FOCPL5",
                            200, c.lpu, ierr))
        return;
    }
  }
  // Both branches get here, so each body's call reports the stored normal and friction forces.
  out[kOutFenderNormal] = f(kFenderNormalForce);
  out[kOutFenderFriction] = f(kFenderFrictionForce);
}

// As for the fender, the lower-numbered body's call does the work and saves the other load, so it
// must run first. Here the global force is also turned round for the second body.
void FOCPL6(const CouplingCall& c, int32_t* rec, double* real, double* out, int32_t& ierr) {
  const int32_t b1 = rec[kCouplingEnd1Body - 1], b2 = rec[kCouplingEnd2Body - 1];
  const int32_t n = rec[kCouplingPoints - 1];
  const CouplingReals<double> w(real);
  if (c.ib != std::min(b1, b2)) {
    out[kOutTension] = w(kBumperResult);
    for (int i = 0; i < 3; ++i) out[kOutGlobalForce + i] = -w(kBumperResult + 1 + i);
    for (int i = 0; i < 6; ++i) out[kOutBodyForce + i] = w(kBumperOtherLoad + i);
    return;
  }
  double result[5], load1[6], load2[6];
  int32_t st = 0;
  const double* distance = w.at(kBumperCharacteristic);
  FOBUMP_D(0, 0, w.at(kBumperA1), w.at(kBumperA2), cpl::body_state(c, b1),
           cpl::body_gamma(c, b1), cpl::body_vel(c.velloc, b1), w.at(kBumperB1),
           w.at(kBumperB2), cpl::body_state(c, b2), cpl::body_gamma(c, b2),
           cpl::body_vel(c.velloc, b2), w(kBumperMinVelocity), w(kBumperExponent),
           rec[kBumperInterpolation - 1], n, distance, distance + n, distance + 2 * n, result,
           load1, load2, c.lpu, st);
  if (traced_error_exit(st != 0, "FOCPL6", 100, c.lpu, ierr)) return;
  // Words 2-4 carry the force on the evaluated body, so the call for the other body, which
  // negates them, gets its own force whichever end is lower-numbered.
  const double sign = c.ib == b1 ? 1.0 : -1.0;
  out[kOutTension] = result[0];
  // If end 1 is body 5 and end 2 is body 2, body 2 is evaluated first, with sign -1, and gets the
  // force on end 2. Body 5's call negates the stored words and gets the force on end 1.
  for (int i = 0; i < 3; ++i) out[kOutGlobalForce + i] = sign * result[1 + i];
  const double* mine = c.ib == b1 ? load1 : load2;
  const double* other = c.ib == b1 ? load2 : load1;
  for (int i = 0; i < 6; ++i) {
    w(kBumperOtherLoad + i) = other[i];
    out[kOutBodyForce + i] = mine[i];
  }
  // The copy is taken from out after the sign has been applied, and it relies on the tension and
  // the three global components being the first four words of out.
  for (int i = 0; i < 4; ++i) w(kBumperResult + i) = out[i];
  if (cpl::export_selected(c, rec[kCouplingHlaExport - 1])) {
    double pts[12];
    const double* locals[4] = {w.at(kBumperA1), w.at(kBumperA2), w.at(kBumperB1),
                               w.at(kBumperB2)};
    // The first two points are the ends of end 1's segment and the last two those of end 2's, so
    // each pair is moved with its own body.
    for (int k = 0; k < 4; ++k) {
      const int32_t b = k < 2 ? b1 : b2;
      cpl::rot(cpl::body_gamma(c, b), locals[k], pts + 3 * k);
      for (int i = 0; i < 3; ++i) pts[3 * k + i] += cpl::body_state(c, b)[i];
    }
    const double t = w(kBumperResult) * cpl::federation_force_factor(c);
    const double tensions[2] = {t, t};
    if (traced_error_exit(cpl::export_coupling(c.icpl, pts, 4, tensions, 2) != 0, "FOCPL6", 100,
                          c.lpu, ierr))
      return;
  }
}

}  // namespace vork
