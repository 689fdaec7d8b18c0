// Wave loads computed at every evaluation time of a time step (wave methods 2, 3 and 4): the
// wave elevation and particle kinematics at points, and the first-order forces and motions,
// diffracted waves, slowly varying drift forces and drift damping of each body from its
// transfer-function and coefficient tables, written into the BlockBuffer row of the evaluation
// through EXCHANGE_RESULT_VALUES, where the force sum of the same step reads them back.
//
// Sea description: cosine-series components of the wind sea and the swell (methods 2 and 3) or
// the regular waves, or the component list of the visualisation method (method 4). A complex
// amplitude X (a (real, imaginary) pair of floats, tables with the direction index fastest)
// stands for Re(X exp(+i w t)); a component propagating in direction beta (radians from the
// global x axis) has the phase -k (x cos beta + y sin beta) at the point (x, y). Directions
// relative to a body are beta - psi in [0, 2 pi), psi its yaw; coefficient tables are
// interpolated linearly and never across their ends. Stored values are single precision,
// sums are formed in double.
//
// Not re-entrant: the routines keep per-run interpolation placements and per-body direction
// buffers in the module state of the run (rt().state), built at the first evaluation of a run
// and reused without allocation afterwards.
#pragma once

#include <cstdint>

#include "programs/ruvota/waves/component_codes.h"

namespace vork {

// ---- Point kinematics --------------------------------------------------------------------

// Elevation and particle motion at (x, y, z) [L] (z up, 0 at the mean free surface) of the
// wind sea and the swell (or the regular waves when IKEY(91) < 1 and IKEY(90) >= 1). Channel
// codes: elevation 0 summed, n the direction n alone; particle motion 10 n + c, c 1 u, 2 v,
// 3 w [L/T], 4..6 the accelerations [L/T**2]; a first particle-motion code >= 10001 gives
// component p in channel p and the summed elevation in elevation channel 1. The four flags:
// elevation per direction, elevation total, particle motion per direction, total. The work
// arrays are not needed (the sums run per channel in double) and may be null. IERR 1 without
// channels, -1 for a depth <= 0, a missing direction or a point > 5 % below the sea floor.
void WTDEVA(float depth, float x, float y, float z, const int32_t* ikey, const int32_t* rew_records,
            const float* rew_values, const float* k1, const float* k2, int32_t ld, int32_t nwstd1,
            int32_t nwstd2, int32_t ndir1, int32_t ndir2, const float* dirs1, const float* dirs2,
            const float* amp1, const float* amp2, const float* freq767, int32_t nchel,
            int32_t nchva, int32_t el_dir, int32_t el_tot, int32_t va_dir, int32_t va_tot,
            const int32_t* el_codes, const int32_t* va_codes, float* el_work, float* va_work,
            float* el_out, float* va_out, int32_t lpu, int32_t& ierr);

// The depth factors of linear waves of wave number k [1/L] at z <= 0 [L] in depth h [L], the
// sea's own rule: a (horizontal) and b (vertical) exp(k z) where the wave length is below the
// depth, else cosh(k (z + h)) / sinh(k h) and sinh(k (z + h)) / sinh(k h); 0 below the sea
// floor, where -k z reaches the decay limit 15, and for k <= 0.
void wave_depth_factors(double k, float z, float h, double& a, double& b);

// The component-list twin of WTDEVA: nca components of frequency w, amplitude amp (advanced to
// the time), wave-number vector (kx, ky), length k and directions dirs (theta, cos, sin blocks).
void WVIEVA(float depth, float x, float y, float z, int32_t nca, const float* w, const float* amp,
            const float* kx, const float* ky, const float* k, const float* dirs, int32_t nchel,
            int32_t nchva, int32_t el_dir, int32_t el_tot, int32_t va_dir, int32_t va_tot,
            const int32_t* el_codes, const int32_t* va_codes, float* el_work, float* va_work,
            float* el_out, float* va_out, int32_t lpu, int32_t& ierr);

// ---- Coefficient tables over component lists ---------------------------------------------

// Codes of MUCOVI (ComponentCode): 1 a, 2 |a|^2, 3 H a, 4 |H a|^2, 5 D |a|^2, 6 sqrt|D| a
// (element i when D >= 0, else n + i), 7 csqrt(D) a. Components in ascending frequency. IERR is
// left as passed on success; -1 with a trace on failure.
void MUCOVI(int32_t icode, int32_t n, const float* w, const float* beta, const float* amp,
            int32_t nr, const float* tdir, int32_t ntfrq, const float* tfreq, const float* h,
            const float* d, float* out, int32_t lpu, int32_t& ierr);

// ---- Body responses ----------------------------------------------------------------------

// Mode 1 first order (kinds 5, 12, 31), 2 slowly varying drift force (17), 3 drift damping (28)
// of body `ibody` at evaluation time `time`, from the sea shifted to the body's position with
// directions relative to its heading (dirs1, dirs2: at least the first block; they may be
// shifted by whole turns). Stores the values into row `irow` of the BlockBuffer. The work
// arrays A, B, C and the body record are not needed (the sums run in double) and may be null.
void WTDFRC(int32_t mode, const int32_t* ikey, int32_t iresp, int32_t ibody, int32_t irow,
            int32_t ldim, float time, int32_t icurr, int32_t nwstd1, int32_t nwstd2,
            const int32_t* rew_records, int32_t ndir1, int32_t ndir2, float* dirs1, float* dirs2,
            const float* amp1, const float* amp2, const float* freq767, int32_t nchan,
            const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* body_record, float* work_a, float* work_b,
            float* work_c, const float* regular_freqs, float* block_buffer, int32_t lpu,
            int32_t& ierr);

// Sum over the n directions of csqrt(D(beta_j, last table frequency)) times the amplitudes of
// columns r + 1 .. ncol of direction j (amp: n rows, ncol columns, complex); result complex.
void ADD_ABOVE_TABLE_DRIFT(int32_t n, const float* beta, int32_t r, int32_t ncol,
                           const float* amp, int32_t nr, const float* tdir, int32_t ntfrq,
                           const float* d, float* result);

// The component-list twin of WTDFRC (method 4): relative directions rel, local amplitudes amp.
void WVIFRC(int32_t mode, int32_t iresp, int32_t ibody, int32_t irow, int32_t ldim, float time,
            int32_t icurr, int32_t nca, const float* w, const float* rel, const float* amp,
            int32_t nchan, const int32_t* codes, int32_t nr, int32_t ntfrq, const int32_t* starts,
            const float* tdir, const float* tfreq, const float* values, int32_t nresp,
            const int32_t* stored, const int32_t* code_list, const double* velocities,
            const float* state, const int32_t* body_record, float* work_a, float* work_b,
            float* work_c, float* block_buffer, int32_t lpu, int32_t& ierr);

// ---- Per-step drivers --------------------------------------------------------------------

// Wave methods 2 and 3: every time-domain wave channel of evaluation time t (row `irow`).
// Array 12 element 4 the depth; arrays by their first element; the complex arrays as float
// pairs. IERR -1 on failure (8010 no wind-sea frequencies, 8000 a failing routine).
void WTDRES(int32_t* iwa, float* rwa, float* cwa, const int32_t* ipdms, const int32_t* ikey,
            const float* constants, int32_t irow, double t, int32_t nikbdy,
            const int32_t* body_records, const int32_t* irw_records, const int32_t* rew_records,
            const float* rew_values, const int32_t* sim_int, const int32_t* calc_int,
            int32_t nresp, const int32_t* methods, const int32_t* kinds, const int32_t* stored,
            const int32_t* code_list, const double* states, const float* a32, const float* a33,
            const float* a38, const int32_t* a51, const float* a52, const float* a58,
            const float* dirs1, const float* dirs2, const float* freq767, const float* cos1,
            const float* cos2, float* local1, float* local2, float* work_a, float* work_b,
            float* work_c, float* step1, float* step2, const float* k1, const float* k2,
            const float* regular_freqs, float* block_buffer, int32_t lpu, int32_t& ierr);

// Wave method 4: the same on the component list of the visualisation method. IERR -1 for
// NCA < 1 (8100) or a failing routine (8000).
void WTDVIS(int32_t* iwa, float* rwa, float* cwa, double* dwa, const int32_t* ipdms,
            const int32_t* ikey, const float* constants, int32_t irow, double t, int32_t nikbdy,
            int32_t nik21, const int32_t* body_records, const int32_t* a21,
            const int32_t* sim_int, const int32_t* calc_int, int32_t nresp,
            const int32_t* methods, const int32_t* kinds, const int32_t* stored,
            const int32_t* code_list, const double* states, const float* a32, const float* a33,
            const float* a38, const int32_t* a51, const float* a52, const float* a87,
            const float* a58, const float* a59, const float* kx, const float* ky,
            const float* dirs, const float* amp0, float* local, float* step, float* rel,
            const float* w, float* work_a, float* work_b, float* work_c, float* block_buffer,
            int32_t lpu, int32_t& ierr);

// Length (complex elements, at least 1) of the drift work arrays 773 and 779 of wave methods 2
// and 3: large enough for the larger sea (or the regular waves), as array 774.
int32_t drift_work_length(int32_t nwt1, int32_t nwt2, int32_t nregwa, int32_t ndir1,
                          int32_t ndir2, bool irregular);

}  // namespace vork
