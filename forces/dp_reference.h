// The DP reference of a body for the current step: the reference position and heading (RDYN
// words 1-3, [L] and [rad]) and the reference velocity (global x, y [L/T] and heading rate
// [rad/T]). The kind is KDYN words 8-9 (8 characters): "GLOBAL" (fixed), the name of another
// body (followed through a low-pass filter), "EXTREF" (a user library's dpref_), "HLAREF" (from
// the federation) or "GUIDANCE" (along waypoints, by straight lines joined by circular arcs or
// by line of sight, the path speed changed at a limited acceleration).
//
// Guidance state: the guidance record (9 integers: IGTYP, NWAYP, IWPTYP, IHRTYP, the segment k,
// the body's first waypoint, the arc flag, the started and finished flags) and RDYN words 7
// TSTART, 8 the angle turned on the arc, 9 the path speed U, 16-17 the moving point, 21 its
// heading, 22-23 and 27 its velocity (u, v, r) in its own axes, 34-35 AMAXX, AMAXY [L/T**2].
// Waypoints: 10 reals (XP, YP, ZP, VREF, PSI, RADT, RADA, LOSLEN, -, -).
#pragma once

#include <cstdint>

namespace vork {

enum GuidanceRecordWord : int32_t {
  kGuArc = 7,        // 1 while on a turning arc
  kGuFinished = 9,   // 1 once the last waypoint is reached
};
enum WaypointWord : int32_t {
  kWpX = 1, kWpY, kWpZ, kWpSpeed, kWpHeading, kWpTurnRadius, kWpAcceptance, kWpLosLength,
};
enum GuidanceRealWord : int32_t {
  kGuTurned = 8,       // theta [rad]
  kGuSpeed = 9,        // U [L/T]
  kGuPoint = 16,       // p (x, y)
  kGuHeading = 21,     // psi_r
  kGuVelocity = 22,    // u, v (then 24-26 carried)
  kGuRate = 27,        // r
};
inline constexpr int32_t kLinesAndArcs = 1, kLineOfSight = 2;
inline constexpr int32_t kTangentialHeading = 1, kWaypointHeading = 2;

// The set point of a DP body that follows another body (IDPMOD 2 with a body name for the
// reference): where KDYN word 13 is 2, set[0..1] := the other body's position (ref_state x, y)
// plus the offset RDYN 7-8 turned by its rotation matrix ref_gamma, that is the offset in the
// other body's axes; where word 14 is 2, set[2] := its heading plus RDYN 9 [rad]. The other
// words of `set` are left as they were. Returns kFollowsPosition and kFollowsHeading or'ed, 0
// when neither follows. REFDP passes this set point through its filter at every step; the
// static search holds it as it is, so that the statics and the run hold the same point.
inline constexpr int32_t kFollowsPosition = 1, kFollowsHeading = 2;
int32_t followed_set_point(const int32_t* kdyn, const float* rdyn, const float* ref_state,
                           const float* ref_gamma, float* set);

// REFDP (26 arguments): work space views and IPDMS; IKEY; the table of external parameter
// sets; DPWORK words 27, 36, 45, 54 (the relative-reference filter); body index; step counter
// (1 at the first step); HLA switch; KDYN; RDYN; measured position (3); guidance record;
// waypoint table (the body's first waypoint); body state (12); its rotation matrix; state (6)
// and rotation matrix of the reference body; time step; out: reference velocity (3); print
// unit; IERR. Failures: IERR -1, trace "REFDP " at 4000 (federation), 5100 (arcs), 5200 (line of
// sight) or 3000 (EXDPR).
void REFDP(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ikey,
           const int32_t* ptab, float* hin, float* hout, float* b, float* a, int32_t ib,
           int32_t istep, int32_t hla, int32_t* kdyn, float* rdyn, const float* meas,
           int32_t* guidance, float* waypoints, const float* state, const float* gamma,
           const float* ref_state, const float* ref_gamma, float dt, float* vref, int32_t lpu,
           int32_t& ierr);

// EXDPR (14): the user library's reference of body ib (parameter set iset of ptab); reference
// point (2) and reference (3) in and out, reference velocity out. Failure: IERR -1, "EXDPR ".
void EXDPR(int32_t* iw, float* rw, double* dw, const int32_t* ipdms, const int32_t* ikey,
           int32_t iset, const int32_t* ptab, int32_t ib, const float* meas, float* refpt,
           float* ref, float* vref, int32_t lpu, int32_t& ierr);

// One guidance step of each method (6 arguments). LOS: a zero-length segment gives IERR -1 and
// the trace "LOS       " at 1000.
void LOS(int32_t* guidance, float* waypoints, float* rdyn, float dt, int32_t lpu, int32_t& ierr);
void TURNINGARC(int32_t* guidance, float* waypoints, float* rdyn, float dt, int32_t lpu,
                int32_t& ierr);

// The path speed u towards `target` at the largest acceleration amax over dt (amax 0: no
// change).
void SPEED_RAMP(float target, float& u, float amax, float dt);

}  // namespace vork
