// Active equipment of coupling points: a winch that pays out or hauls in line, by run intervals
// or by speeds commanded over the federation, within its acceleration limit [L/T**2], speed
// limit [L/T] and run-length limits [L]; and a tensioner whose set tension [F] ramps towards
// its target at a given rate [F/T]. The coupling force routines read the run lengths and set
// tensions kept here.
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

// The federation's side of commanded winches: whether the import of winch commands is on, and
// the two calls on the point's object. `read` fills at most `capacity` values and gives their
// count (status 0 success, -2 failure, -3 no value); `write` updates the (speed, run length)
// attribute and sends it (status 0 success). Unset calls fail the commanded winch.
struct WinchFederation {
  bool import_on = false;
  int32_t (*read)(int32_t point, double* values, int32_t capacity, int32_t& count) = nullptr;
  int32_t (*write)(int32_t point, const double* values, int32_t n) = nullptr;
};
WinchFederation& winch_federation();

// Advances the winches of the ncp coupling points (records of nrec words in kcp, reals in rcp)
// to `time`. A commanded speed that is not finite or does not fit is refused with a warning
// (ierr 1) and the previous speed is kept; a failed federation call: ierr = -1 and the trace
// "RUNWI " at 100. A library compensator is not part of this build: ierr = -1 and a line. state
// and gamma (12 and 9 doubles per body) place the compensators' points; stage and iter gate
// them.
void RUNWI(float time, int32_t stage, int32_t iter, int32_t nrec, int32_t ncp, int32_t* kcp,
           float* rcp, const double* state, const double* gamma, int32_t lpu, int32_t& ierr);

// Ramps the set tension of every tensioner of the ncp points towards its target at `time`.
// A changed set tension of a coupling that is not a simple wire needs its working
// characteristic rebuilt, which is not part of this build: ierr = -1, a line and the trace
// "PT_F  " at 1000 plus the tensioners handled. kcpl: the coupling records (ncrec words).
void PT_F(float time, int32_t ncp, int32_t nrec, int32_t* kcp, float* rcp, int32_t ncrec,
          const int32_t* kcpl, int32_t lpu, int32_t& ierr);

}  // namespace vork
