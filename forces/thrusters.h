// Thrusters: a thrust T [F] in a horizontal direction a [rad, body axes, from x towards y] at a
// point of the body. The thruster follows the demand of the thrust allocation (real words 16
// and 17) with its own dynamics: the thrust changes at a limited rate within its limits, the
// direction turns at a limited speed, and both ignore changes below a dead band; the achieved
// thrust range is scaled by a direction-dependent efficiency. Also the slipstream speed behind
// a propeller, which drives a rudder or foil placed in it.
//
// Records: the ThrusterRecord pair (9 integer words, 27 + 2 NSEC + 3 NDIR reals), with the
// limit set k = 2 the reader writes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "frame/thruster_types.h"

namespace vork {

enum ThrusterWord : int32_t {
  kThrType = 1,            // 1-3 fixed, 4-5 rotatable, 6-7 main screw with rudder
  kThrFailureMode = 2,     // 1: failure enabled
  kThrIntact = 3,          // 1 intact, 0 failed
  kThrLiftingSurface = 4,  // lifting surface in the slipstream, 0 none
  kThrLimitSet = 6,        // k, always 2
  kThrDirections = 7,      // NDIR of the efficiency table
  kThrSectors = 8,         // NSEC, forbidden sectors
  kThrHla = 9,             // EHLA
};
enum ThrusterReal : int32_t {
  kThrFailureTime = 1,     // FTIME [T]
  kThrPosition = 2,        // XTHR, YTHR, ZTHR [L], body axes
  kThrDirection = 5,       // current direction [rad]
  kThrThrust = 6,          // current thrust [F]
  kThrWeight = 7,          // FACALL, allocation weight
  kThrRangeTime = 8,       // TMIMA, time from minimum to maximum thrust [T]
  kThrDeadBand = 9,        // DBAND, relative to the thrust range
  kThrSmallestTurn = 10,   // ANGL [rad]
  kThrTurnRate = 11,       // ANGH [rad/T]
  kThrSlipstreamRatio = 13,  // distance to the lifting surface over the diameter (>= 0.7383)
  kThrDiameter = 14,       // DIAM [L]
  kThrDemandThrust = 16,   // [F], from the thrust allocation
  kThrDemandDirection = 17,  // [rad]
  kThrMinimum = 23,        // FMIN [F] (21 + k)
  kThrMaximum = 24,        // FMAX [F] (20 + 2 k)
  kThrEfficiencyTable = 27,  // NDIR directions [rad], then NDIR efficiencies (21 + 3 k)
  kThrFixedEfficiency = 28,  // FACT of types 1 to 3 (22 + 3 k)
};
// A thruster's two records as one view: W is int32_t or const int32_t, the real record float or
// const float alike. Word numbers are those of the layout, from 1. The limits stand in limit set
// k (integer word 6; the reader writes 2): the least thrust at real word 21 + k, the largest at
// 20 + 2 k, that is FMIN at 23 and FMAX at 24.
template <class W>
class ThrusterRecord {
 public:
  using R = std::conditional_t<std::is_const_v<W>, const float, float>;
  ThrusterRecord(W* ints, R* reals) : i_(ints), r_(reals) {}
  W& operator[](ThrusterWord w) const { return i_[w - 1]; }
  R& operator[](ThrusterReal w) const { return r_[w - 1]; }
  W* ints() const { return i_; }
  R* reals() const { return r_; }
  // XTHR, YTHR, ZTHR for i = 0, 1, 2 [L], body axes.
  R& position(int32_t i) const { return r_[kThrPosition - 1 + i]; }
  bool intact() const { return (*this)[kThrIntact] == 1; }
  // Types 4 to 7: both body-axis force components are its own, its direction turns.
  bool steered() const { return (*this)[kThrType] >= kFirstRotatableThruster; }
  // The limit that weighs it in the allocation, word 22 + k: FMIN of set 1, FMAX of set 2 [F].
  R& active_limit() const { return r_[22 + (*this)[kThrLimitSet] - 1]; }
  // DBAND times the thrust range FMAX - FMIN [F]: a change of thrust below it is ignored.
  float dead_band() const {
    return (*this)[kThrDeadBand] * ((*this)[kThrMaximum] - (*this)[kThrMinimum]);
  }

 private:
  W* i_;
  R* r_;
};

// The thrust capacity that the federation and the visualisation log show for a thruster: its
// largest thrust FMAX [F], the upper limit the thruster dynamics hold the thrust to.
inline float thruster_capacity(const float* reals) { return reals[kThrMaximum - 1]; }

// One thruster: with `dynamics` 1 the dynamics advance over dt first; then its body-axis force
// and moment about the body origin (f, 6 values) and (thrust, direction) from its kThrThrust and
// kThrDirection words. A failed thruster gives zeros. Module 3 with the HLA switches (all
// objects, or the selected ones and the thruster's flag) exports the force and moment in global
// axes times the run's federation force factor as attribute kHlaThrusterForce of the object
// (kHlaThruster, ib, k); a failed export: ierr = -1 and the trace "FOTHR".
void FOTHR(const int32_t* kthr, float* rthr, double* f, double* thrust_direction, float dt,
           const double* gamma, int32_t module, int32_t dynamics, int32_t ib, int32_t k,
           int32_t hla_selected, int32_t hla_all, int32_t lpu, int32_t& ierr);
// Advances direction (types 4 to 7) and thrust towards the demand over h.
void THRDYN(const int32_t* kthr, float* rthr, const float* demand, float h, int32_t lpu,
            int32_t& ierr);
// Thrust (real word 6) towards td over h within f times the limits of set k, outside the dead
// band only.
void THRUST_RATE_LIMIT(float* rthr, float td, int32_t k, float h, float f);
// The thrust THRUST_RATE_LIMIT reaches, the record unchanged.
float rate_limited_thrust(const float* rthr, float td, int32_t k, float h, float f);
// The thrust t [F] and direction a [rad] that THRDYN reaches over h for the demand (td, ad),
// the record unchanged: what the thruster will give this step for a command. A failing
// efficiency table: IERR -1, trace "THRDYN"; returns false (a the direction reached).
bool reached_by_dynamics(const int32_t* kthr, const float* rthr, float td, float ad, float h,
                         float& t, float& a, int32_t lpu, int32_t& ierr);
// The direction a thruster turning towards ad reaches over h from its present direction (real
// word 5) at its turning speed, ignoring a turn below its smallest: into (-pi, pi].
float turned_direction(const float* rthr, float ad, float h);
// Direction (real word 5) towards ad over h at the limited turning speed, into (-pi, pi]; the
// efficiency f at the new direction.
void THRROT(const int32_t* kthr, float* rthr, float ad, float h, float& f, int32_t lpu,
            int32_t& ierr);
// Efficiency at direction a [rad] of a rotatable thruster's table (1 without one).
void direction_efficiency(const int32_t* kthr, const float* rthr, float a, float& f, int32_t lpu,
                          int32_t& ierr);
// The thruster at rest on its demand, as the statics take it: types 4 to 7 turn to the demanded
// direction (real word 17, into (-pi, pi]), and the thrust (word 6) becomes the demanded thrust
// (word 16) held within the limits of the thruster times its efficiency there; no rate,
// turning speed or dead band (a static state has no time). A failed thruster is left alone. A
// failing efficiency table: IERR -1, trace "THRDYN"; returns false.
bool settle_thruster_on_demand(const int32_t* kthr, float* rthr, int32_t lpu, int32_t& ierr);
// Speed [L/T] of the slipstream behind the propeller at the thruster's lifting surface, for a
// thrust T in water of density rho; 0 for a negative thrust.
void THRUSTER_SLIPSTREAM_VELOCITY(float rho, const float* rthr, float thrust, float& v);

}  // namespace vork
