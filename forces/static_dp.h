// Two routines of the static force sum. STADP stands for a body's dynamic positioning system at
// equilibrium: from the position and heading errors it forms the force the controller would
// demand, takes away the environmental and mooring forces the DP system balances, optionally
// seeds the integral action, and hands the demand to the thrust allocation. WAVETP finds the
// characteristic wave period of the selected sea (the period of the largest regular component
// or the spectral peak period) and leaves the spectrum on its frequency axis in a work array.
//
// DP records, taken through their view DpRecord (sysfil/dp_system.h; frame: body axes; forces
// [F], moments [FL], positions [L], angles [rad]): integer words 2 controller type, 4 ILINE,
// 5 IWIND, 7 seeding switch; real values 1-3 XREF, YREF, DREF, 4-5 XLOC, YLOC, 13-15 the
// integral states, 46-48 PID position gains, 52-54 PID integral gains (Kalman type: 52-60 the
// external stiffness by rows), 64-66 and 76-78 the Kalman-type position and integral gains.
#pragma once

#include <cstdint>

#include "forces/dp_administration.h"
#include "platform/fio/text.h"
#include "sysfil/dp_system.h"

namespace vork {

// The DP records' words are named in sysfil/dp_system.h (the controller types, IWIND, the
// seeding word 7), forces/dp_administration.h (ILINE, the Kalman filter's) and
// forces/dp_work_block.h (the PID gains).
// ILINE codes.
inline constexpr int32_t kLineNotMeasured = 0, kLineMeasured = 1, kLineStiffness = 2;
// IWIND codes: from 2 on the wind force is measured.
inline constexpr int32_t kWindNotMeasured = 1, kWindMeasured = 2;

// The five accumulators STADP takes from the static sum, 6 singles each.
struct DpEnvironment {
  const float* wind;
  const float* drift;     // wind-sea drift with drift damping
  const float* current;   // with small-body forces
  const float* posi;      // positioning elements
  const float* cpl;       // couplings
  // Every mean force on the body but its thrusters (6 singles, body axes; may be null): what
  // a PID controller's integral action holds at rest, at its set point.
  const float* held = nullptr;
};

// The demanded (surge force, sway force, yaw moment) of STADP's first steps, seeding the
// integral states (real values 13-15) when asked. Returns 1 with a demand, 0 for a velocity
// controller (which demands nothing), -1 for an unknown controller type. Values 52-60 are read
// as the external stiffness only for the Kalman type, whose record holds them. A PID controller
// with integral action in an axis (its integral gain > 0) sits at rest at its set point in that
// axis: when `env.held` is given the demand takes away every mean force there, and the seed of
// the integral is the thrust that balances them all (environment, couplings, lines, specified
// and external forces), given as the force at the held point XLOC, YLOC, as the time domain
// applies it. A PID axis without integral action takes nothing away: the time domain's PID
// takes no feed forward, and the equilibrium is where its position term holds the mean forces.
int32_t dp_demanded_force(const DpRecord<const int32_t, float>& dp, const double* state,
                          const double* gamma, float mass, float inertia, const DpEnvironment& env,
                          float* demand);

// A PID system that allocates force in an axis with neither a position nor an integral gain
// there holds nothing in it, in the statics as in the time domain: a warning on lpu for each
// such axis, naming the body and the controller's group. True when one was given.
bool warn_dp_axes_without_gains(const DpRecord<const int32_t, float>& dp, FCStr body,
                                int32_t lpu);

// STADP (20 arguments): DP records, STATE, GAMMA, surge mass m and yaw inertia I (rigid plus
// added), the accumulators (and `held`, DpEnvironment::held), the thruster arrays with the body's lists of record starts into
// them, the thruster count, the leading dimension (twice MAXTHR) and the work array (8 of it)
// of the thrust allocation ADMALO (forces/thrust_allocation.h), print unit, IERR. A failing
// ADMALO: IERR -1, trace "STADP ". After the allocation the thrusters stand on it: each is
// settled on its set points within its limits (settle_thruster_on_demand, forces/thrusters.h),
// so that the static sum's thruster step gives the allocated force, and what they deliver is
// held against the demand (static_dp_shortfall()).
void STADP(const DpRecord<const int32_t, float>& dp, const double* state, const double* gamma,
           float mass, float inertia, const float* wind, const float* drift, const float* current,
           const float* posi, const float* cpl, const int32_t* kthr, float* rthr,
           const int32_t* kthr_ptr, const int32_t* rthr_ptr, int32_t nthr, int32_t nsize,
           float* work, int32_t lpu, int32_t& ierr, const float* held = nullptr);

// What the thrusters of DP-held bodies fail to deliver. STADP sets `last` when the settled
// thrusters give a surge force, sway force or yaw moment of an allocated DOF that differs from
// its demand by more than kDpDemandTolerance of the demand's size (its horizontal force plus its
// moment over the thrusters' largest arm; a moment weighed by that arm), with the demand and the
// delivery (Fx, Fy [F], Mz [FL], body axes). The caller of the static sum books `last` for the
// body after each body's sum (book_static_dp_shortfall) and clears the record at body 1 of a
// sweep: `bodies` counts the bodies short of their demand, `ib` and the two vectors are the
// first one's. An equilibrium with such a body is no DP equilibrium. The cut of the total
// thrust to THRMAX (ADMALO's total_limit) is booked the same way: STADP sets `last_cut` to the
// total before the cut, `cut_bodies` counts the bodies cut, `cut_ib` and the two values are the
// first one's; so that what the statics say of it holds at the state they end on.
inline constexpr float kDpDemandTolerance = 1.0e-3f;
struct StaticDpShortfall {
  bool last = false;
  float last_demand[3] = {0, 0, 0};
  float last_delivered[3] = {0, 0, 0};
  float last_cut = 0;    // the total thrust the last allocation cut to THRMAX, 0 for none [F]
  float last_limit = 0;  // its THRMAX [F]
  int32_t bodies = 0;
  int32_t ib = 0;
  float demand[3] = {0, 0, 0};
  float delivered[3] = {0, 0, 0};
  int32_t cut_bodies = 0;
  int32_t cut_ib = 0;
  float cut_total = 0, cut_limit = 0;  // [F]
};
StaticDpShortfall& static_dp_shortfall();
// Books the last STADP's shortfall and cut, if any, for body ib, and clears `last`, `last_cut`.
void book_static_dp_shortfall(int32_t ib);

// WAVETP (13 arguments): irew, iirw the selected regular and irregular wave (one of them > 0);
// nrew and regw (amplitudes 1..n, then periods) of the regular wave; irrec the irregular
// wave's integer record and spectrum the sea's spectrum data (parameters, or frequencies,
// directions and values per direction of a numeric table); nfreq frequencies of the work
// array (2 nfreq singles: S(w_j), then w_j); dw the frequency step [rad/T]; grav [L/T**2]; tper the period [T]
// (left unchanged when nothing is found). IERR -1 with trace "WAVETP" label 100 (both waves, no
// wind-sea direction, no frequencies), 300 or 400 (a failing spectrum).
void WAVETP(int32_t irew, int32_t iirw, int32_t nrew, const float* regw, const int32_t* irrec,
            const float* spectrum, int32_t nfreq, float* work, float dw, float grav, float& tper,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
