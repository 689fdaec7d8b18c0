// The calculations on the body held in memory:
// - retardation functions K(t) = (2/pi) int_0^inf B(w) cos(w t) dw from the frequency-dependent
//   damping (RETARD with FORW, CUTRET, INFMAS), with the added mass at infinite frequency
//   A-inf = mean over the input frequencies of A(w) - (A(w) - A-inf) of the back transform;
// - frequency-dependent added mass and damping from retardation functions (CMADAM with BACK):
//   B(w) = int_0^inf K(t) cos(w t) dt, A(w) = A-inf - (1/w) int_0^inf K(t) sin(w t) dt;
// - motion transfer functions X = F / (K - w^2 (M + A) + i w B) per wave frequency and
//   direction (RAOCAL with CMOTV and the full-pivoting solver SOLVE_FULL_PIVOTING).
// Units: frequencies w [rad/T], FORW's damping table in Hz; time step [T]; matrices 6 x 6
// column by column.
#pragma once

#include <cstdint>

#include "programs/pelgir/body_data.h"

namespace vork::pelgir {

// Length of the transforms.
inline constexpr int32_t kTransformLength = 8192;
// FORW's damping table holds 8 points more than the input frequencies; with its spline
// coefficients it takes kForwTableReals(nfreq) reals, which RETARD takes from the work space
// as array kForwTableArray while it runs, so that the number of frequencies is limited only by
// the work space.
inline constexpr int32_t kForwExtraPoints = 8;
constexpr int32_t kForwTableReals(int32_t nfreq) { return 4 * (nfreq + kForwExtraPoints); }
inline constexpr int32_t kForwTableArray = 106;

// Retardation functions of all NPAIR pairs of KAMDA/RAMDA into KRETF/RRETF and RAINF;
// nretf (KBODY(78)) receives NPAIR.
void RETARD(Session& s, int32_t nfreq, int32_t npair, int32_t& nretf, int32_t& ierr);

// The retardation function of one element from its damping B(1..nfreq) at w(1..nfreq):
// ret(1..n+2) receives K(k dt), k = 0 .. n-1, with K(0) halved. n = kTransformLength.
// table: kForwTableReals(nfreq) reals of working storage (null: FORW's own, grown as needed).
void FORW(int32_t nfreq, const float* w, const float* b, int32_t idof1, int32_t idof2, float dt,
          int32_t n, float* ret, int32_t lpu, int32_t& ierr, float* table = nullptr);

// The number of values kept, where the running sum has a local minimum after the function has
// died out, and the kept values corrected to sum to zero; nret = n uncorrected when the search
// reaches the end, 1 for a function without a value above the threshold.
void CUTRET(float* ret, int32_t n, int32_t& nret, int32_t lpu, int32_t& ierr);

// A-inf(idof1, idof2) into ainf and the required damping of a diagonal element into creq.
void INFMAS(const float* a, const float* w, int32_t nfreq, const float* a100, const float* w100,
            int32_t n100, int32_t idof1, int32_t idof2, float* ainf, const float* b100,
            float* creq, int32_t lpu, int32_t& ierr);

// A(w) - A-inf into aout and B(w) into bout at wout(1..nout) from ret(1..nret), time step dt.
void BACK(float dt, const float* ret, int32_t nret, int32_t nout, const float* wout, float* aout,
          float* bout, int32_t lpu, int32_t& ierr);

// Added mass and damping of all NRETF functions at 40 fixed frequencies 0.03 .. 2.50 rad/T;
// nfreq and npair (KBODY(87), (88)) receive 40 and NRETF.
void CMADAM(Session& s, int32_t& nfreq, int32_t& npair, int32_t nretf, int32_t& ierr);

// Motion transfer functions into rmotrf with the layout of rwftrf.
void RAOCAL(int32_t* kbody, int32_t* kstat, const float* rcog, const float* rmass,
            const int32_t* kamda, const float* ramda, const float* rstif, const float* rwftrf,
            float* rmotrf, int32_t ldamp, const float* rldamp, int32_t level, int32_t lpu,
            int32_t& ierr);

// The rigid-body mass matrix about the body origin (6 x 6, column by column) from the centre
// of gravity and RMASS (M, RIXX, RIYX, RIYY, RIZX, RIZY, RIZZ).
void rigid_body_mass(const float* rcog, const float* rmass, float* mm);

// (-w^2 AM + i w (BD + BD2) + K) X = F + F2 solved as one real system of order 12; F receives
// F + F2. Complex values as (re, im) pairs. A singular system is reported on lpu.
void CMOTV(float w, const float* am, const float* bd, const float* bd2, const float* k, float* f,
           const float* f2, int32_t iprt, int32_t lpu, float* x);

// Gauss-Jordan elimination with full pivoting: b receives the solution, a the inverse; info 1,
// or 2 when a is singular. work holds 3 n integers.
void SOLVE_FULL_PIVOTING(float* a, int32_t lda, int32_t n, float* b, int32_t nrhs, int32_t& info,
                         int32_t* work);

}  // namespace vork::pelgir
