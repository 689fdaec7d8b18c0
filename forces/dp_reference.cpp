// The DP reference of a body and the guidance along waypoints.
#include "forces/dp_reference.h"

#include <cmath>
#include <cstring>

#include "forces/dp_administration.h"
#include "forces/module/force_module.h"
#include "forces/user_libraries.h"
#include "core/geometry.h"
#include "core/hla_bindings.h"
#include "core/lowpass.h"
#include "core/packing.h"
#include "core/rotation.h"
#include "core/trace.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/fio/format.h"
#include "sysfil/dp_system.h"

namespace vork {

namespace {

// The reference-point positions of the federation are refused beyond this size [L].
constexpr double kLargestReference = 1e7;

// Angle of the line from the first point to the second, counter-clockwise from the global x axis.
float direction(float x0, float y0, float x1, float y1) { return SAFE_ATAN2(y1 - y0, x1 - x0); }

// The moving reference of the guidance, as it stands in the DP records.
struct Guide {
  // The three pointers reach into the caller's records, while the other members are working
  // copies. Changes to the copies take effect only through store(), so a return before it leaves
  // the point, speed and segment as they were.
  int32_t* g;
  float* wp;    // the body's first waypoint
  float* rdyn;
  int32_t k, n;
  float px, py, speed, heading, u, v, r;

  Guide(int32_t* guidance, float* waypoints, float* rd)
      : g(guidance), wp(waypoints), rdyn(rd), k(guidance[kGuCurrent - 1]),
        n(guidance[kGuWaypoints - 1]), px(rd[kGuPoint - 1]), py(rd[kGuPoint]),
        speed(rd[kGuSpeed - 1]), heading(rd[kGuHeading - 1]), u(rd[kGuVelocity - 1]),
        v(rd[kGuVelocity]), r(rd[kGuRate - 1]) {}
  // Waypoints count from 1 and take ten words each, with words also from 1: word 1 of waypoint 3
  // is wp[20].
  float w(int32_t i, WaypointWord word) const { return wp[10 * (i - 1) + word - 1]; }
  // Segment k runs from waypoint k to k + 1, so with n = 4 the last segment is k = 3. Code that
  // reads waypoint k + 2 must exclude this case first.
  bool last() const { return k >= n - 1; }
  bool tangential() const { return g[kGuHeadingType - 1] == kTangentialHeading; }
  float distance_to_next() const {
    return std::hypot(w(k + 1, kWpX) - px, w(k + 1, kWpY) - py);
  }
  // The largest acceleration along the path direction chi.
  float largest_acceleration(float chi) const {
    const float ax = rdyn[kDpMaxAcceleration - 1], ay = rdyn[kDpMaxAcceleration];
    // A tangential heading points along the path, so only the surge limit matters.
    if (tangential()) return ax;
    const float a = chi - heading;
    // Surge and sway limits are combined as the axes of an ellipse. With limits 0.02 and 0.01 and
    // the path 60 degrees off the heading, x = 0.01 and y = 0.0087, giving 0.0132.
    const float x = ax * std::cos(a), y = ay * std::sin(a);
    return std::sqrt(x * x + y * y);
  }
  // Puts the point exactly on the end waypoint, so k must still be the last segment. The flag
  // makes later guidance calls return at once and the reference stays there.
  void finish() {
    px = w(k + 1, kWpX);
    py = w(k + 1, kWpY);
    u = v = r = 0.0f;
    for (int32_t i = 24; i <= 26; ++i) rdyn[i - 1] = 0.0f;
    g[kGuFinished - 1] = 1;
  }
  // Heading and velocity of the reference moving along the direction chi at the path speed.
  void steer(float chi) {
    if (tangential()) {
      heading = chi;
      u = speed;
    } else {
      heading = w(k, kWpHeading);
      // Path velocity resolved in the axes of the reference heading. With heading 90 degrees and
      // chi = 0 the body moves to its starboard side: u = 0 and v = -speed.
      u = speed * std::cos(heading - chi);
      v = -speed * std::sin(heading - chi);
    }
  }
  // The moving point is written twice: as the set point the controllers read and as the guidance's
  // own memory for the next step.
  void store() const {
    rdyn[kDpXref - 1] = px;
    rdyn[kDpYref - 1] = py;
    rdyn[kDpDref - 1] = heading;
    rdyn[kGuSpeed - 1] = speed;
    rdyn[kGuPoint - 1] = px;
    rdyn[kGuPoint] = py;
    rdyn[kGuHeading - 1] = heading;
    rdyn[kGuVelocity - 1] = u;
    rdyn[kGuVelocity] = v;
    rdyn[kGuRate - 1] = r;
    g[kGuCurrent - 1] = k;
  }
};

// The guidance's start: the moving point at the first waypoint, at rest, on the present set
// heading (or the first waypoint's heading where the heading is fixed per waypoint), on the
// first segment and off any arc.
void start_guidance(int32_t* guidance, const float* waypoints, float* rdyn) {
  // The first waypoint number counts from 1 in an array shared by the bodies. Widening before the
  // multiplication keeps the offset from overflowing 32 bits.
  const float* first = waypoints + (static_cast<int64_t>(guidance[kGuFirst - 1]) - 1) * 10;
  rdyn[kGuPoint - 1] = first[kWpX - 1];
  rdyn[kGuPoint] = first[kWpY - 1];
  rdyn[kGuHeading - 1] = guidance[kGuHeadingType - 1] == kWaypointHeading
                             ? first[kWpHeading - 1]
                             : rdyn[kDpDref - 1];
  rdyn[kGuTurned - 1] = rdyn[kGuSpeed - 1] = 0.0f;
  rdyn[kGuVelocity - 1] = rdyn[kGuVelocity] = rdyn[kGuRate - 1] = 0.0f;
  guidance[kGuCurrent - 1] = 1;
  guidance[kGuArc - 1] = 0;
  guidance[kGuFinished - 1] = 0;
}

// Kinds are eight characters, blank-padded and without a terminating null, so they are compared as
// bytes. A name may have at most eight characters; GUIDANCE fills them all.
bool kind_is(const char* kind, const char* name) {
  char padded[8];
  std::memset(padded, ' ', 8);
  std::memcpy(padded, name, std::strlen(name));
  return std::memcmp(kind, padded, 8) == 0;
}

}  // namespace

void SPEED_RAMP(float target, float& u, float amax, float dt) {
  // Without an acceleration limit the speed is left alone, which also avoids the division by zero
  // below.
  if (amax == 0.0f) return;
  const float d = target - u;
  // The target is taken exactly once it is within one step, so the speed does not oscillate about
  // it. With amax = 0.1 and dt = 1, a speed of 1.0 heading for 2 becomes 1.1, and 1.95 becomes 2.
  if (std::fabs(d) / amax <= dt) {
    u = target;
  } else {
    u += std::copysign(std::fabs(amax * dt), d);
  }
}

// Moves the point along the segment until it is one tangent length from the next waypoint, then
// round a circular arc until the turn is complete, and then onto the next segment. The angle
// turned and the arc flag carry this progress from call to call.
void TURNINGARC(int32_t* guidance, float* waypoints, float* rdyn, float dt, int32_t, int32_t&) {
  if (guidance[kGuFinished - 1] == 1) return;
  Guide q(guidance, waypoints, rdyn);
  const bool on_arc = guidance[kGuArc - 1] == 1;
  float theta = rdyn[kGuTurned - 1];
  // On an arc the point is off the straight line, so the direction is that of the segment itself
  // and stays fixed while theta grows. Off the arc it is aimed from the point at the next
  // waypoint, which takes out any offset left by the arc.
  const float chi = on_arc ? direction(q.w(q.k, kWpX), q.w(q.k, kWpY), q.w(q.k + 1, kWpX),
                                       q.w(q.k + 1, kWpY))
                           : direction(q.px, q.py, q.w(q.k + 1, kWpX), q.w(q.k + 1, kWpY));
  const float len = q.distance_to_next();
  const float amax = q.largest_acceleration(on_arc ? chi + theta : chi);
  // Braking starts on the last segment when the stopping distance v^2 / (2 a) exceeds the way
  // left: speed 2 and amax 0.1 need 20.
  const bool stopping = q.last() && std::fabs(q.speed * q.speed / (2.0f * amax)) > len;
  SPEED_RAMP(stopping ? 0.0f : q.w(q.k, kWpSpeed), q.speed, amax, dt);
  float turn = 0.0f;
  if (!q.last()) {
    turn = direction(q.w(q.k + 1, kWpX), q.w(q.k + 1, kWpY), q.w(q.k + 2, kWpX),
                     q.w(q.k + 2, kWpY)) - chi;
    // Reduced to the shorter way round: from 170 to -170 degrees the turn is +20, not -340.
    if (turn > kPi) turn -= kTwoPi;
    if (turn < -kPi) turn += kTwoPi;
  }
  // Tangent of half the angle between the two segments. Its sign follows the turn, so rho, and
  // with it the rate of turn, is negative for a clockwise turn.
  const float t = std::tan((kPi - turn) / 2.0f);
  const float rho = std::copysign(q.w(q.k + 1, kWpTurnRadius), t);
  // Distance from the waypoint at which the arc begins: radius 50 and a 60 degree turn give 50 /
  // 1.732 = 28.9. The lower bound of 1.1 steps makes sure a nearly straight corner is noticed
  // before the point steps over the waypoint.
  const float tangent = std::fmax(std::fabs(rho / t), 1.1f * q.speed * dt);
  int32_t arc = on_arc ? 1 : 0;
  if (q.last() && len <= 1.1f * q.speed * dt) {
    q.finish();
  } else if (!on_arc && len > tangent) {
    q.px += q.speed * dt * std::cos(chi);
    q.py += q.speed * dt * std::sin(chi);
    q.steer(chi);
  } else {
    arc = 1;
    const float omega = q.speed / rho, dtheta = omega * dt;
    theta += dtheta;
    // The step that would pass the full turn only closes the arc and selects the next segment; the
    // point itself moves again at the next call.
    if (std::fabs(theta) > std::fabs(turn)) {
      theta = 0.0f;
      if (q.k < q.n - 1) ++q.k;
      arc = 0;
    } else {
      float dx, dy;
      // theta already includes dtheta, so the step laid out at -dtheta and turned by chi + theta
      // follows the path direction at the beginning of the step. The heading set by steer is that
      // at its end.
      ROTATE_2D(q.speed * dt * std::cos(dtheta), -q.speed * dt * std::sin(dtheta), dx, dy,
                chi + theta);
      q.px += dx;
      q.py += dy;
      q.steer(chi + theta);
      q.r = q.tangential() ? omega : -omega;
    }
  }
  q.store();
  // Arc progress is not part of Guide, so store() does not save it.
  rdyn[kGuTurned - 1] = theta;
  guidance[kGuArc - 1] = arc;
}

void LOS(int32_t* guidance, float* waypoints, float* rdyn, float dt, int32_t lpu, int32_t& ierr) {
  if (guidance[kGuFinished - 1] == 1) return;
  Guide q(guidance, waypoints, rdyn);
  const float x0 = q.w(q.k, kWpX), y0 = q.w(q.k, kWpY);
  const float dx = q.w(q.k + 1, kWpX) - x0, dy = q.w(q.k + 1, kWpY) - y0;
  const float seg = std::hypot(dx, dy);
  // A segment without length has no direction and would divide by zero below. The error return
  // comes before store(), so the guidance records keep their values.
  if (seg == 0.0f) {
    traced_error_exit(true, "LOS       ", 1000, lpu, ierr);
    return;
  }
  const float qx = q.px - x0, qy = q.py - y0;
  const float dot = qx * dx + qy * dy;
  const float along = dot == 0.0f ? 0.0f : dot / seg;
  // The aim is a point on the segment's line, ahead of the moving point's projection. For a
  // segment from (0, 0) to (100, 0), a point at (30, 10) and a length of 40, the aim is (70, 0)
  // and chi is -14 degrees. A shorter length returns to the line more steeply.
  const float ahead = along + q.w(q.k, kWpLosLength);
  float chi = direction(q.px, q.py, x0 + dx / seg * ahead, y0 + dy / seg * ahead);
  const float len = q.distance_to_next();
  if (len < q.w(q.k + 1, kWpAcceptance)) {
    if (q.k < q.n - 1) {
      ++q.k;
    } else {
      // Near the end of the last segment the aim ahead could lie beyond the end waypoint, so the
      // point is steered at the waypoint itself.
      chi = direction(q.px, q.py, q.w(q.k + 1, kWpX), q.w(q.k + 1, kWpY));
    }
  }
  const float amax = q.largest_acceleration(chi);
  const bool stopping = q.last() && len < std::fabs(q.speed * q.speed / (2.0f * amax));
  SPEED_RAMP(stopping ? 0.0f : q.w(q.k, kWpSpeed), q.speed, amax, dt);
  // The way covered in one step at full acceleration, with a tenth added: speed 2, amax 0.1 and dt
  // = 0.5 give 1.1 * 1.0125 = 1.114.
  if (q.last() && len < 1.1f * (q.speed * dt + 0.5f * amax * dt * dt)) {
    q.finish();
    // This close to the waypoint the direction towards it is ill-defined, so the final tangential
    // heading is taken from the whole segment.
    q.heading = q.tangential() ? direction(q.w(q.k, kWpX), q.w(q.k, kWpY), q.w(q.k + 1, kWpX),
                                           q.w(q.k + 1, kWpY))
                               : q.w(q.k, kWpHeading);
  } else {
    q.px += q.speed * dt * std::cos(chi);
    q.py += q.speed * dt * std::sin(chi);
    q.steer(chi);
  }
  q.store();
}

void EXDPR(int32_t*, float*, double*, const int32_t*, const int32_t* ikey, int32_t iset,
           const int32_t* ptab, int32_t ib, const float* meas, float* refpt, float* ref,
           float* vref, int32_t lpu, int32_t& ierr) {
  SET_STOR_BODY(ib);
  const KeyData<const int32_t> key(ikey);
  // Body slots come after those counted by the four keys: with counts 3, 2, 1 and 4, body 2 has
  // slot 12.
  const int32_t slot =
      key[kNbdy] + key[kNcpl] + key[kExtForceGroupCount] + key[kCouplingPointCount] + ib;
  // ptab holds running offsets, so a set ends where the next begins: with 0, 3, 8 set 2 starts at
  // 3 and has 5 entries. No set or no table gives an empty range.
  const int32_t first = iset >= 1 && ptab ? ptab[iset - 1] : 0;
  const int32_t count = iset >= 1 && ptab ? ptab[iset] - first : 0;
  int32_t user = 0;
  const int32_t st = CALL_USER_DPREF(slot, first, count, meas, refpt, ref, vref, user);
  // st tells whether the call itself worked and user is the routine's own code. Only the latter
  // gets the detailed report, but either one, if negative, is passed on as an error.
  if (st == 0 && user < 0) {
    fio::Rec what;
    what.A("DP REFERENCE OF BODY").I(ib, 4);
    report_user_routine_error(what.str(), "dpref_",
                              user_dp_routines().dpref ? nullptr
                                                       : user_library_table().slot(slot),
                              user, lpu);
  }
  traced_error_exit(st < 0 || user < 0, "EXDPR ", 100, lpu, ierr);
}

int32_t followed_set_point(const int32_t* kdyn, const float* rdyn, const float* ref_state,
                           const float* ref_gamma, float* set) {
  if (kdyn[kDpMode - 1] != 2) return 0;
  int32_t follows = 0;
  if (kdyn[kDpXyReference - 1] == 2) {
    // The position offset is given in the axes of the followed body, so it swings round with that
    // body before its position is added.
    const float off[3] = {rdyn[kDpGlobalXref - 1], rdyn[kDpGlobalYref - 1], 0.0f};
    float g[3];
    MULT_MAT3_VEC3(ref_gamma, off, g);
    set[0] = ref_state[kStateX] + g[0];
    set[1] = ref_state[kStateY] + g[1];
    follows |= kFollowsPosition;
  }
  if (kdyn[kDpHeadingReference - 1] == 2) {
    set[2] = rdyn[kDpGlobalDref - 1] + ref_state[kStateYaw];
    follows |= kFollowsHeading;
  }
  // Only the parts of set named by the returned bits have been written; the caller must test a bit
  // before reading its values.
  return follows;
}

void REFDP(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ikey,
           const int32_t* ptab, float* hin, float* hout, float* b, float* a, int32_t ib,
           int32_t istep, int32_t hla, int32_t* kdyn, float* rdyn, const float* meas,
           int32_t* guidance, float* waypoints, const float* state, const float* gamma,
           const float* ref_state, const float* ref_gamma, float dt, float* vref, int32_t lpu,
           int32_t& ierr) {
  char kind[8];
  UNPACK_TEXT_WORDS(FStr(kind, 8), kdyn + (kDpReference - 1), 2);
  if (kind_is(kind, "GLOBAL")) return;
  const float poslpt = rdyn[kDpPositionFilter - 1];
  float set[3];
  // Following another body is handled before the reference kind is considered, so an external
  // routine is handed the followed, filtered set point as its starting values.
  const int32_t follows = followed_set_point(kdyn, rdyn, ref_state, ref_gamma, set);
  if (follows & kFollowsPosition) {
    hin[0] = set[0];
    hin[3] = set[1];
    LOWPASS2_COEFFS(dt, poslpt, istep - 1, hin, hout, b, a);
    // The filter records are laid side by side: three words of input and output history per
    // channel and two of each coefficient, for x, y and heading in turn.
    LOWPASS2_COEFFS(dt, poslpt, istep - 1, hin + 3, hout + 3, b + 2, a + 2);
    rdyn[kDpXref - 1] = hout[0];
    rdyn[kDpYref - 1] = hout[3];
    // The reference velocity is a difference of filtered positions and needs an earlier value,
    // which the first step does not have.
    if (istep >= 2) {
      vref[0] = (hout[0] - hout[2]) / dt;
      vref[1] = (hout[3] - hout[5]) / dt;
    }
  }
  if (follows & kFollowsHeading) {
    hin[6] = set[2];
    LOWPASS2_COEFFS(dt, poslpt, istep - 1, hin + 6, hout + 6, b + 4, a + 4);
    rdyn[kDpDref - 1] = hout[6];
  }
  if (kind_is(kind, "EXTREF")) {
    float pt[2] = {rdyn[kDpXloc - 1], rdyn[kDpYloc - 1]};
    // The user routine works on copies of the reference and its point, which are copied back only
    // after the error test, so a failed call does not alter them in rdyn.
    float rf[3] = {rdyn[0], rdyn[1], rdyn[2]};
    int32_t st = 0;
    EXDPR(iw, rw, dw, ipdms, ikey, kdyn[kDpReferenceLibrary - 1], ptab, ib, meas, pt, rf, vref,
          lpu, st);
    if (traced_error_exit(st < 0, "REFDP ", 3000, lpu, ierr)) return;
    rdyn[kDpXloc - 1] = pt[0];
    rdyn[kDpYloc - 1] = pt[1];
    for (int32_t i = 0; i < 3; ++i) rdyn[i] = rf[i];
    return;
  }
  if (kind_is(kind, "HLAREF") && hla == 1) {
    double pos[6], vel[6];
    int32_t st = read_federation_values(kHlaReferencePoint, ib, kHlaPosition, pos, 6, "REFDP ",
                                        lpu, kLargestReference);
    if (st == 0) {
      rdyn[0] = static_cast<float>(pos[0]);
      rdyn[1] = static_cast<float>(pos[1]);
      // Of the six values 0 and 1 are the horizontal position and 5 is the heading.
      rdyn[2] = static_cast<float>(pos[5]);
    }
    // Zero means values were read. A positive status keeps the earlier reference without being an
    // error, and the velocity is still tried; a negative one skips it.
    if (st >= 0)
      st = read_federation_values(kHlaReferencePoint, ib, kHlaVelocity, vel, 6, "REFDP ", lpu,
                                  kLargestReference);
    if (st == 0) {
      vref[0] = static_cast<float>(vel[0]);
      vref[1] = static_cast<float>(vel[1]);
      vref[2] = static_cast<float>(vel[5]);
    }
    traced_error_exit(st < 0, "REFDP ", 4000, lpu, ierr);
    return;
  }
  if (kind_is(kind, "GUIDANCE")) {
    const float t0 = rdyn[kDpGuidanceStart - 1];
    // Starts once, at the first step whose time reaches t0: with dt = 0.5 and t0 = 10 that is step
    // 20. Until then the reference is left as it stands.
    if (guidance[kGuStarted - 1] != 1 && t0 <= static_cast<float>(istep) * dt) {
      guidance[kGuStarted - 1] = 1;
      // Waypoints given relative to the body are overwritten with global ones, using its pose at
      // the start. The started flag matters here, as a second pass would turn and shift them
      // again.
      if (guidance[kGuWaypointType - 1] == 1) {
        for (int32_t w = 0; w < guidance[kGuWaypoints - 1]; ++w) {
          float* p = waypoints + (static_cast<int64_t>(guidance[kGuFirst - 1]) - 1 + w) * 10;
          float g[3];
          MULT_MAT3_VEC3(gamma, p, g);
          for (int32_t i = 0; i < 3; ++i) p[i] = g[i] + state[i];
        }
      }
      start_guidance(guidance, waypoints, rdyn);
    }
    if (guidance[kGuStarted - 1] != 1) return;
    // TURNINGARC and LOS count waypoints from the body's own first one, so they get a pointer to
    // it.
    float* first = waypoints + (static_cast<int64_t>(guidance[kGuFirst - 1]) - 1) * 10;
    int32_t st = 0;
    const bool arcs = guidance[kGuType - 1] == kLinesAndArcs;
    if (arcs) {
      TURNINGARC(guidance, first, rdyn, dt, lpu, st);
    } else {
      LOS(guidance, first, rdyn, dt, lpu, st);
    }
    if (traced_error_exit(st < 0, "REFDP ", arcs ? 5100 : 5200, lpu, ierr)) return;
    // The guidance keeps its velocity in body axes, while vref is global. After the finish the
    // stored velocity is zero, so vref becomes zero as well.
    const float local[3] = {rdyn[kGuVelocity - 1], rdyn[kGuVelocity], 0.0f};
    float g[3];
    MULT_MAT3_VEC3(gamma, local, g);
    vref[0] = g[0];
    vref[1] = g[1];
    vref[2] = rdyn[kGuRate - 1];
  }
}

}  // namespace vork
