// Per-evaluation total motion of the bodies: the integrated state holds the low-frequency
// motion; bodies with first-order wave-frequency motion (response kind 31, surge, sway, heave in
// body axes [L] and roll, pitch, yaw increments [rad]) get it superposed, read from the stored
// series of the block buffer or interpolated over the body's motion headings, scaled by the
// start-up ramp. The total-motion arrays STATOT (684, 12 doubles per body), GAMTOT (714, 9),
// VELTOT (715, 6) and ACCTOT (718, 6) are laid out as STATE, GAMMA, VELLOC and ACCLOC
// (dynamics/body_state.h) and handed to the dynamic force sum.
#pragma once

#include <cstdint>

namespace vork {

// Arrays of the total motion beside STATOT (684), and the tables of the time-domain result store
// that choose the wave-frequency motion: per (kind, body) one selection word (653, positive when
// the kind is active) and two method words (654, the second the source); the heading lists of
// the motion transfer functions (685 counts, 686 headings).
enum TotalMotionArray : int32_t {
  kStorageSelectionArray = 653,
  kStorageMethodArray = 654,
  kHeadingCountArray = 685,
  kHeadingValueArray = 686,
  kGamtotArray = 714,
  kVeltotArray = 715,
  kAcctotArray = 718,
};

// Response kind of the wave-frequency body motion and its source words (array 654, word 2).
inline constexpr int32_t kWaveMotionKind = 31;
enum WaveMotionSource : int32_t {
  kWaveMotionStored = 1,    // the stored series of the block buffer
  kWaveMotionHeadings = 2,  // interpolated over the body's motion heading list
};
// Heading list of the first-order motion among the 7 lists of a body (arrays 685, 686).
inline constexpr int32_t kMotionHeadingList = 2;
inline constexpr int32_t kHeadingListsPerBody = 7;
// Bit of ISTORE that stores the wave-frequency positions.
inline constexpr int32_t kStoreWaveMotionBit = 1;

// The total motion of all nbody bodies at sub-step isub (1..nsub) of step istep, block row krow
// (1..ldim) of the block buffer (ldim rows, nkind kinds per body, reqtab/reqcodes its request
// tables, resbuf the buffer). dtsim [T] the time step; nramp the ramp length in steps. kinds
// (array 653) one word per (kind, body), methods (654) two; counts (685) and headings (686, maxdir
// = IKEY(97) per list) the heading lists, which may be null when no body interpolates over them. The motion at the sub-step is the quadratic through the
// three block rows around krow (its value, rate and curvature), at every sub-step; a block of
// fewer than three rows gives the row's position only. With bit 1 of istore the ramped positions
// are stored as kind 31, codes 1-6, except for bodies whose source is the stored series itself.
// IERR -1 with the trace "PREMO1" and its label on a
// failed fetch, interpolation or store; the body loop ends there.
void PREMO1(double dtsim, int32_t krow, int32_t istep, int32_t isub, int32_t nsub, int32_t nramp,
            int32_t ldim, int32_t nkind, int32_t maxdir, const int32_t* counts,
            const float* headings, int32_t nbody, const int32_t* kinds, const int32_t* methods,
            const int32_t* reqtab, const int32_t* reqcodes, const double* state,
            const double* gamma, double* gamtot, int32_t istore, float* resbuf, double* statot,
            double* veltot, const double* velloc, const double* accloc, double* acctot, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
