// The mean wave drift force on a body in one degree of freedom, from its drift coefficients
// (a force per squared wave amplitude, over relative wave direction [rad] and angular frequency
// [rad/T]) and the waves of the environment, at the body's heading; on request its derivative
// with respect to the heading, by a forward or central difference.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Computation codes of WAVF2A.
enum DriftComputation : int32_t {
  kDriftNothing = 0,
  kDriftForce = 1,
  kDriftForwardDerivative = 2,  // force and (F(psi + dpsi) - F(psi)) / dpsi
  kDriftCentralDerivative = 3,  // force and (F(psi + dpsi) - F(psi - dpsi)) / (2 dpsi)
};

// A wave direction `dir` [rad] checked against the ndir directions `darr` of a drift (or QTF or
// drift-damping) coefficient table: a table of one direction holds for every direction, which
// is left as it is (the reading has warned of it once); a table of two or more keeps CHKDIR's
// rule (a turn of 2 pi added where that brings it inside, else ierr -1 with CHKDIR's message).
void check_drift_direction(int32_t ndir, const float* darr, float& dir, float eps, float dmax,
                           int32_t lpu, int32_t& ierr);

// The frequency at which a drift (or drift-damping) table of nfreq rising frequencies freqs
// gives its coefficients for a wave of frequency w [rad/T]: w itself inside the table and below
// it (where the first interval is continued), the last frequency above it, where the table's
// last coefficients hold. The statics' mean drift and the time domain's drift series both take
// the table so.
inline float drift_table_frequency(float w, const float* freqs, int32_t nfreq) {
  return nfreq >= 1 && w > freqs[nfreq - 1] ? freqs[nfreq - 1] : w;
}

// The share of a body's mean drift in a degree of freedom that may come from above its drift
// table's last frequency before the programs warn of it.
inline constexpr float kDriftBeyondTableShare = 0.05f;

// The warnings of a body's drift table against an irregular sea, on lpu, each naming the body
// and the group that holds the table's frequencies (`group`): the table stops at `last`
// [rad/T] below the sea's peak frequency 2 pi / `tpeak` (nothing said for tpeak <= 0); more than
// kDriftBeyondTableShare of the horizontal mean drift, the surge and sway forces `force`, comes
// from above it (`beyond`, their parts WAVF2A gives; a degree of freedom without a table 0).
void warn_drift_table_below_peak(FCStr body, FCStr group, float last, float tpeak, int32_t lpu);
void warn_drift_beyond_table(FCStr body, FCStr group, const float* force, const float* beyond,
                             float last, int32_t lpu);

// WAVF2A: the 28 arguments in their order.
//   icode, imeth (1 trapezoid, 2 Simpson), irew > 0 regular waves, iirw > 0 an irregular sea,
//   isea (1 wind sea, other swell), nrew and regw (amplitudes, periods, phases, directions),
//   irrec the irregular condition's integer record, p the sea's spectrum parameters or numeric
//   table (frequencies, directions, values per direction), dirpar (main direction, cosine
//   exponent), nfreq and s (2 nfreq work: spectrum, then grid), dw the grid increment, uwork
//   (5 NDIR work), dbar (ndrfrq work), ndrdir, ndrfrq, drdir, drfrq, drcoef (ndrdir x ndrfrq,
//   direction fastest), grav, head psi [rad], dhead dpsi [rad], fdrift (out), dfdhead (out,
//   codes 2 and 3), tchar (in/out: period of the largest regular component or of the spectral
//   peak), ipri, ierr (0 or -1; on failure the outputs keep what they had). The coefficients
//   are taken at drift_table_frequency. `beyond` (out, when given): the part of fdrift from the
//   frequencies above the table's last, where its last coefficients are held.
void WAVF2A(int32_t icode, int32_t imeth, int32_t irew, int32_t iirw, int32_t isea, int32_t nrew,
            const float* regw, const int32_t* irrec, const float* p, const float* dirpar,
            int32_t nfreq, float* s, float dw, float* uwork, float* dbar, int32_t ndrdir,
            int32_t ndrfrq, const float* drdir, const float* drfrq, const float* drcoef, float grav,
            float head, float dhead, float& fdrift, float& dfdhead, float& tchar, int32_t ipri,
            int32_t& ierr, float* beyond = nullptr);

}  // namespace vork
