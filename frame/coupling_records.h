// The real words of a coupling (array 54, from the coupling's integer word 6), one enumeration
// per coupling type, numbered from 1 as the layout counts them, with the codes of the state
// words a law keeps and the branch-point table of the multiple wires (array 71). The coupling
// readers and checks (sysfil/) write them and the force laws (forces/) read and update them
// through these names; the integer record's words are named in frame/system_records.h
// (CouplingWord), as are a coupling point's (CouplingPointReal).
//
// Units: lengths [L], forces [F], times [T], velocities [L/T]; body-axis points are in the
// axes of the body that carries them. Every real word is double precision.
#pragma once

#include <cstdint>

#include "frame/system_records.h"

namespace vork {

// Failure or activation words shared by the line couplings (1, 2, 3, 4, 7, 8, 9).
enum CouplingFailureReal : int32_t {
  kFailTime = 1,      // FTIME, the earliest time of failure or activation [T]
  kFailForce = 2,     // BTENS (F_FAIL), the breaking strength or activation limit [F]
};

// Fixed elongation (type 1), n = NPT points.
enum FixedElongationReal : int32_t {
  kFixedExponent = 3,        // EXP, the velocity exponent of the damping [-]
  kFixedEnd1 = 4,            // 4-6 end 1 [L]
  kFixedEnd2 = 7,            // 7-9 end 2 [L]
  kFixedTension = 10,        // the stored tension [F]
  kFixedForce = 11,          // 11-13 the stored global force on the higher-numbered body [F]
  kFixedMinVelocity = 14,    // VEMIC, below which damping is linear [L/T]
  kFixedCharacteristic = 15, // n distances [L], n forces [F], n damping coefficients
};
// The columns of a characteristic: the input one of n points from kFixedCharacteristic, the
// working one of n + 3 points (the input extended by two points before and one after, or the
// series characteristic of a tensioner at one end) after it, the strokes only in the working one.
enum FixedCharacteristicColumn : int32_t {
  kColumnDistance = 0,  // [L]
  kColumnForce = 1,     // [F]
  kColumnDamping = 2,   // [F (T/L)**EXP]
  kColumnStroke = 3,    // the tensioner's stroke [L], working characteristic only
};
// First word of the working characteristic.
inline constexpr int32_t fixed_working_characteristic(int32_t n) {
  return kFixedCharacteristic + 3 * n;
}
inline constexpr int32_t fixed_working_column(int32_t n, FixedCharacteristicColumn k) {
  return fixed_working_characteristic(n) + k * (n + 3);
}
// The words of the record, 7 n + 26: up to the last stroke.
inline constexpr int32_t fixed_elongation_words(int32_t n) {
  return fixed_working_column(n, kColumnStroke) + n + 2;
}
static_assert(fixed_elongation_words(2) == 7 * 2 + 26);

// Simple wire (type 2).
enum SimpleWireReal : int32_t {
  kWireEnd1 = 3,              // 3-5 end 1 [L]
  kWireEnd2 = 6,              // 6-8 end 2 [L]
  kWireTension = 9,           // the stored tension [F]
  kWireForce = 10,            // 10-12 the stored global force on the higher-numbered body [F]
  kWireEa = 13,               // EA, the axial stiffness [F]
  kWireDamping = 14,          // DAMPSW [F T]
  kWireLength = 15,           // RLEN, the unstretched length [L] (-999 when not given)
  kWireFlexibility = 16,      // FLEXC, the connection flexibility [L/F]
  kWireMarker = 17,           // -1.0 as read
  kWireUnused = 18,           // 18-20 not used, zero as read: the record keeps their place
                              // so that the guide pairs stay at 21 in every stored layout
  kWireGuidePairs = 21,       // per guide point: its name index (namespace 21), its state
};
// The state of a guide point, the second real of its pair.
enum WireGuideState : int32_t {
  kGuideActive = 2,      // "ACTIVE": the wire runs through the guide and bears on the hole rim
  kGuideFree = 3,        // active, the wire passing freely through the hole (set by the law)
  kGuideNotActive = -1,  // "NOT ACTIVE": ignored
  kGuideNotEntered = -2, // "NOT ENTERED": enters when the wire crosses the hole
};

// Branch of a multiple wire (type 3).
enum BranchReal : int32_t {
  kBranchEnd = 3,             // 3-5 the body end [L] (a point's position when at a point)
  kBranchTension = 6,         // the stored tension [F]
  kBranchForce = 7,           // 7-9 the stored global force [F]
  kBranchEa = 10,             // EA [F]
  kBranchDamping = 11,        // DAMPMW [F T]
  kBranchLength = 12,         // RLEN [L]
  kBranchFlexibility = 13,    // FLEXC [L/F]
  kBranchMarker = 14,         // -1.0 as read
  kBranchDampingTime = 15,    // damping history: time [T], elongation [L], force [F]
  kBranchDampingElongation = 16,
  kBranchDampingForce = 17,
};

// External coupling function (type 4) and lift line (type 7).
enum LineCouplingReal : int32_t {
  kLineEnd1 = 3,              // 3-5 end 1 [L]
  kLineEnd2 = 6,              // 6-8 end 2 [L]
  kLineEnd1Force = 9,         // 9-12 the force on end 1: magnitude, global x, y, z [F]
  kLineEnd2Force = 13,        // 13-16 on end 2
  kLineDiameter = 17,         // DIA [L]
  kLineModulus = 18,          // EMOD [F/L**2]
  kLineModulusFactor = 19,    // EMFACT [-]
  kLineLength = 20,           // RLEN, the initial segment length [L]
  kLineFlexibility = 21,      // FLEXC [L/F]
  kLineDamping = 22,          // DAMPSW [F T]
  kLineWeight = 23,           // UWIA, the weight in air per length [F/L]
  kLineWaterFactor = 24,      // WATFAC, weight in water over weight in air [-]
  kLineNormalDrag = 25,       // CDN [-]
  kLineAxialDrag = 26,        // CDL [-]
  kLineDampingTime = 27,      // damping history: time [T], elongation [L], damping term
  kLineDampingElongation = 28,
  kLineDampingTerm = 29,
};

// Fender (type 5), n = NPT points; words from 23 + 3 n are counted from 3 n (FenderTailReal).
enum FenderReal : int32_t {
  kFenderExponent = 3,        // EXPD [-]
  kFenderBodyPoint = 4,       // 4-6 XF1..ZF1, the fender point (body-1 axes) [L]
  kFenderPlanePoint = 7,      // 7-9 XP2..ZP2, the plane point (body-2 axes) [L]
  kFenderResult = 10,         // 10-13 |F| and the global force [F]
  kFenderOtherLoad = 14,      // 14-19 force and moment on the other body (its axes)
  kFenderNormalForce = 20,    // N [F]
  kFenderFrictionForce = 21,  // F_f [F]
  kFenderMinVelocity = 22,    // VEMIN [L/T]
  kFenderCharacteristic = 23, // n distances [L], n forces [F], n damping coefficients
};
enum FenderTailReal : int32_t {
  kFenderDynamicFriction = 23,  // DYFRIC [-]
  kFenderStaticFriction = 24,   // STFRIC [-]
  kFenderStiffness = 25,        // STIFF, of the friction spring [F/L]
  kFenderNormal = 26,           // 26-28 the unit plane normal (body-2 axes)
  kFenderRollerAxis = 29,       // 29-31 the roller axis (body-2 axes)
  kFenderContactPoints = 32,    // 32-37 the contact point, global and in body-2 axes
  kFenderNormalAndAnchor = 38,  // 38-43 the normal, global, and the anchor
  kFenderAnchor = 44,           // 44-46 the friction anchor (body-2 axes) [L]
  kFenderPlaneX = 47,           // 47-49 UVX, the unit plane x axis
  kFenderPlaneY = 50,           // 50-52 the plane y axis (normal x UVX)
  kFenderHalfX = 53,            // XDIM / 2 [L]
  kFenderHalfY = 54,            // YDIM / 2 [L]
};
inline constexpr int32_t fender_tail(int32_t n, FenderTailReal k) { return 3 * n + k; }

// The fender's integer words: the contact state (word 25, the first of the pair with the clear
// flag), the friction state (word 22) and the model IFTYP (word 21).
enum FenderContact : int32_t {
  kFenderStart = -2,  // before the first evaluation
  kFenderFree = 0,    // may touch
  kFenderLost = -1,   // went past the plane's edge while behind it; no force until clear
};
enum FenderFriction : int32_t { kFenderSticking = 0, kFenderSliding = 1 };
enum FenderModel : int32_t { kFenderPoint = 1, kFenderRoller = 2 };

// Bumper (type 6), n = NPCHA points.
enum BumperReal : int32_t {
  kBumperExponent = 3,        // EXPD [-]
  kBumperA1 = 4,              // 4-6, 7-9 the bumper's ends on body 1 [L]
  kBumperA2 = 7,
  kBumperB1 = 10,             // 10-12, 13-15 the segment's ends on body 2 [L]
  kBumperB2 = 13,
  kBumperResult = 16,         // 16-19 |F| and the global force on the lower-numbered body [F]
  kBumperOtherLoad = 20,      // 20-25 force and moment on the other body (its axes)
  kBumperMinVelocity = 28,    // VEMIN [L/T]
  kBumperCharacteristic = 29, // n distances [L], n forces [F], n damping coefficients
};

// Docking cone (type 8), m = NPT points per station, k = NAXD stations; words from
// K = 3 m k + k + 15 are counted from K (ConeTailReal).
enum DockingConeReal : int32_t {
  kConeExponent = 3,          // EXP [-]
  kConePin = 4,               // 4-6 the pin (body-1 axes) [L]
  kConeEnd = 7,               // 7-9 the cone end point (body-2 axes) [L]
  kConeResult = 10,           // 10-13 |F| and the global force on the higher-numbered body [F]
  kConeMinVelocity = 14,      // VEMIC [L/T]
  kConeCharacteristic = 15,   // distances (m per station), k axial distances, forces, damping
};
enum ConeTailReal : int32_t {
  kConeFriction = 0,          // AMY [-]
  kConeRadius = 1,            // RADMAX, the radius at the mouth [L]
  kConeDirection = 2,         // 2-4 the unit cone direction (body-2 axes)
  kConeSlopes = 5,            // the wall slopes dR/dZ between the stations (k - 1)
};
inline constexpr int32_t cone_tail(int32_t m, int32_t k) { return 3 * m * k + k + 15; }

// The cone's contact state (integer word 23). The positioning element's docking cone keeps the
// same three codes (ConeContact).
enum DockingContact : int32_t {
  kDockingFree = 0,     // the pin before the mouth (at the start)
  kDockingInside = 1,   // entered within RADMAX: the wall acts
  kDockingMissed = -1,  // crossed the mouth outside RADMAX: no force until it is back out
};

// Ratchet (type 9).
enum RatchetReal : int32_t {
  kRatchetEnd1 = 3,           // 3-5 end 1 [L]
  kRatchetEnd2 = 6,           // 6-8 end 2 [L]
  kRatchetMinForce = 13,      // RFMIN [F]
  kRatchetStiffness = 14,     // RSTIFF [F/L]
  kRatchetDamping = 15,       // RDAMP [F (T/L)**REXP]
  kRatchetExponent = 16,      // REXP [-]
  kRatchetStart = 17,         // TSTART [T]
  kRatchetLength = 18,        // state: the locked length [L]
  kRatchetLastRate = 19,      // state: the length rate at the last commit [L/T]
  kRatchetLastTime = 20,      // state: the time of the last commit [T]
  kRatchetMinVelocity = 21,   // VEMIC [L/T]
  kRatchetTension = 22,       // the stored axial force [F]
  kRatchetForce = 23,         // 23-25 the stored global force on the higher-numbered body [F]
};

// Moment coupling (type 10).
enum MomentReal : int32_t {
  kMomentAxis = 1,            // 1-3 the unit axis (body-1 axes)
  kMomentInitial = 4,         // RMOM0, the moment at zero rotation [F L]
  kMomentStiffness = 5,       // RMOMK [F L/rad]
  kMomentPositiveDamping = 6, // CPOS, EXPOS: for a positive relative rate
  kMomentPositiveExponent = 7,
  kMomentNegativeDamping = 8, // CNEG, EXNEG: for a negative rate
  kMomentNegativeExponent = 9,
  kMomentRateBeforeLast = 10, // the averaged rate of the update before last [rad/T]
  kMomentRateLast = 11,       // of the last update [rad/T]
  kMomentAngle = 12,          // the angle [rad]
  kMomentTime = 13,           // the time of the last update [T]
  kMomentValue = 14,          // the moment M [F L]
  kMomentOnBody1 = 15,        // 15-17 the moment on body 1 (body-1 axes)
  kMomentOnBody2 = 18,        // 18-20 on body 2 (body-2 axes)
};

// The branch-point table (array 71): one integer record of NCPL + 6 words per branch point of
// the multiple wires, written by the checks after reading and read by the branch law; its
// position is in array 72 (3 single-precision values, vertical -9999.0 while not located).
enum BranchPointWord : int32_t {
  kBranchPointName = 1,      // CHBRAN, 8 characters packed in words 1-2 (3-4 not written)
  kBranchPointWires = 5,     // the multiple-wire couplings meeting at the point
  kBranchPointChecked = 6,   // 1 once the point has passed its checks (0: no branch force)
  kBranchPointCouplings = 7, // from 7, the numbers of those couplings in coupling order
};
inline constexpr int32_t kBranchPointFixedWords = 6;  // the record is NCPL + 6 words
inline constexpr int32_t branch_point_record_words(int32_t ncpl) {
  return ncpl + kBranchPointFixedWords;
}

// A coupling's real word k (from 1), the record's named view: r(kWireEa), r.at(kWireEnd1).
template <class R>
class CouplingReals {
 public:
  explicit CouplingReals(R* first) : r_(first) {}
  R& operator()(int32_t k) const { return r_[k - 1]; }
  R* at(int32_t k) const { return r_ + (k - 1); }

 private:
  R* r_;
};

}  // namespace vork
