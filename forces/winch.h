// Active equipment of coupling points: a winch that pays out or hauls in line, by run intervals
// or by speeds commanded over the federation, within its acceleration limit [L/T**2], speed
// limit [L/T] and run-length limits [L]; and a tensioner whose set tension [F] ramps towards
// its target at a given rate [F/T]; and the coupling points whose position follows the
// federation. The coupling force routines read the run lengths, set tensions and positions kept
// here.
//
// Records: the coupling-point record (array 157, CouplingPointRecord) and its reals (array
// 158) from word 1 of the point: position 1-3, winch limits 4-7, run length 8, clock 9, speed
// 10, compensator length 11 and level 12, the run intervals from 13 (starts, ends, speeds of N
// intervals), the tensioner block from 13 + 3 N.
#pragma once

#include <cstdint>

namespace vork {

// Reals of a point's winch and tensioner (words from 1; the tensioner's from 13 + 3 N).
enum WinchReal : int32_t {
  kWinchAccelerationLimit = 4,
  kWinchSpeedLimit = 5,
  kWinchHaulInLimit = 6,     // the run length may not go below minus this
  kWinchPayOutLimit = 7,     // largest run length
  kWinchRunLength = 8,       // positive: line paid out
  kWinchClock = 9,           // time of the last update
  kWinchSpeed = 10,
  kWinchCompensationLength = 11,  // from the user library's heave compensation [L]
  kWinchReferenceHeight = 12,     // height the compensation holds [L]
  kWinchIntervals = 13,      // starts, ends and speeds of the N run intervals
};
enum TensionerReal : int32_t {  // offsets from 13 + 3 N
  kTensionerReference = 0,   // divisor of the stiffness [F]
  kTensionerRampRate = 1,    // [F/T]
  kTensionerStiffnessFactor = 2,
  kTensionerStrokeLength = 3,  // [L]
  kTensionerTarget = 4,      // target set tension [F]
  kTensionerSetTension = 5,  // current set tension T0 [F]
  kTensionerClock = 6,       // time of the last update
  kTensionerPosition = 7,    // current stroke position [L]
};
// A winch at rest: speeds below this [L/T].
inline constexpr float kWinchStopped = 1.0e-9f;

// Whether the import of winch commands from the federation is on: a commanded winch reads its
// speed only then. The calls go through the federation bindings (core/hla_bindings.h):
// the point's object (kHlaCouplingPoint, its number), attribute kHlaWinchSpeedCommand read, and
// kHlaWinchState written as the pair (speed, run length) and sent.
struct WinchFederation {
  bool import_on = false;  // on for every commanded winch, object or not
};
WinchFederation& winch_federation();
// The import is on for the winch of point j when the switch is set or when the federation has an
// object for the point (the federate's start-up registered the winch and gave its command away).
bool winch_commands_imported(int32_t j);

// What a read of values from the federation gave.
enum FederationRead : int32_t {
  kFederationReceived = 0,  // n finite values received
  kFederationKept = 1,      // nothing new, or a value refused: the caller keeps its previous one
  kFederationFailed = -1,   // the call failed (not joined, or the bridge's failure)
};
// Reads exactly n values (n <= 16) of `attribute` of `object` into values. A read without a
// value yet (kBridgeNoValue) is kept silently; a value of another length or with a value that is
// not finite is refused with the warning " *** WARNING, <what> <number> REFUSED, PREVIOUS VALUE
// KEPT" and ierr = 1 when it was 0; values are then left as they were.
FederationRead read_federation_values(int64_t object, int64_t attribute, double* values,
                                      int32_t n, const char* what, int32_t number, int32_t lpu,
                                      int32_t& ierr);

// Values of a controllable connection's position and of its velocity: x, y, z and three
// rotations (zeros at start).
inline constexpr int32_t kConnectionMotionValues = 6;

// The coupling points that follow the federation (record word 5 = 1, among the ncp points of
// nrec words in kcp, reals in rcp): each point's position (reals 1-3) becomes the received
// position plus (dtsim / nsub)(isub - 1) times the received velocity (attributes kHlaPosition
// and kHlaVelocity of its kHlaControlledPoint object, kConnectionMotionValues each, of which the
// first three are the translation); when the point's coupling (word 11) is a branch of a multiple wire (type 3;
// kcpl, ncrec words a record), the position goes into that branch's end point (words 3-5 of its
// data in rcpl, array 54) too. A value of another length is refused like a non-finite one. A refused value keeps the
// previous position with a warning (ierr 1); a failed call: ierr = -1 and the trace
// "COUPLING_POINT_FEDERATION_UPDATE" at 100.
void COUPLING_POINT_FEDERATION_UPDATE(double dtsim, int32_t nsub, int32_t isub, int32_t ncp,
                                      int32_t nrec, const int32_t* kcp, float* rcp,
                                      int32_t ncrec, const int32_t* kcpl, double* rcpl,
                                      int32_t lpu, int32_t& ierr);

// Advances the winches of the ncp coupling points (records of nrec words in kcp, reals in rcp)
// to `time`. A commanded winch reads its speed from the federation (read_federation_values):
// without a new value, or with one refused (ierr 1 and the warning), the previous speed is
// kept; a failed federation call: ierr = -1 and the trace "RUNWI " at 100. A library compensator calls the slot's hcomp_ (IERR -1 without a library or routine;
// the routine's negative IERR ends the pass unstored). state
// and gamma (12 and 9 doubles per body) place the compensators' points; stage and iter gate
// them.
void RUNWI(float time, int32_t stage, int32_t iter, int32_t nrec, int32_t ncp, int32_t* kcp,
           float* rcp, const double* state, const double* gamma, int32_t lpu, int32_t& ierr);

// Ramps the set tension of every tensioner of the ncp points towards its target at `time`. A
// changed set tension of a fixed-elongation coupling rebuilds the coupling's working
// characteristic (its data in rcpl, array 54, from words 3 NPT + 15, 4 NPT + 18, 5 NPT + 21 and
// 6 NPT + 24) in series with the tensioner, whose stiffness is the set tension times the
// stiffness factor over the reference force; other coupling types than the simple wire (which
// applies the tensioner itself) are not part of this build. Failure: ierr = -1 (with a line for
// a type not handled) and the trace "PT_F  " at 1000 plus the tensioners handled. kcpl: the
// coupling records (ncrec words).
void PT_F(float time, int32_t ncp, int32_t nrec, int32_t* kcp, float* rcp, int32_t ncrec,
          const int32_t* kcpl, double* rcpl, int32_t lpu, int32_t& ierr);

}  // namespace vork
