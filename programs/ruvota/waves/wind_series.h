// Wind velocity series by inverse FFT: a mean wind from the power-law profile at the body's
// height plus gusts from a wind spectrum weighted by the aerodynamic admittance of the body's
// wind area, with random phases restarted from the body's seed words.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Spectrum s [L**2/T**2 per rad/T] of type 1..6 at the lines (i1 + m) dw, m = 1..nf, dw
// [rad/T]; u [L/T] is the mean wind at the body's height z [L] (types 1-3), rec the wind
// condition's real record (Pn = rec[n - 1]).
void WINDSP(int32_t type, float u, float z, const float* rec, int32_t i1, int32_t nf, float dw,
            float* s, int32_t lpu, int32_t& ierr);
// Aerodynamic admittance w [-] of a wind area [L**2] in a mean wind u [L/T] at the same lines.
void WIND_ADMITTANCE(float u, float area, int32_t i1, int32_t nf, float dw, float* w, int32_t lpu,
                     int32_t& ierr);
// Across-wind spectrum sv [L**2/T**2 per rad/T] at the same lines: u [L/T], z [L], kappa the
// surface drag coefficient [-], c the spectrum's constant [-].
void LATERAL_WIND_SPECTRUM(float u, float z, float kappa, float c, int32_t i1, int32_t nf,
                           float dw, float* sv);

// The seed words of seed base s: 2 s + 1 (along-wind) and 2 s + 3 (across-wind), formed in 64
// bits and folded into the positive range of the generator, so that every body restarts it.
int32_t wind_seed_word(int32_t s, int32_t offset);

// One body's wind: what the synthesis needs of the body, its wind condition and the grid.
struct BodyWindInput {
  FCStr name;
  int32_t method = 0;      // wind velocity method of the wind force (1 constant)
  int32_t type = 0;        // wind spectrum type
  int32_t components = 1;  // 1 along-wind only, 2 also across-wind
  // wind condition: beta [rad], zref [L], alpha [-], Uref [L/T], P5, kappa [-], P7
  const float* rec = nullptr;
  float z = 0.0f, area = 0.0f;  // height of the wind area's centre [L], the area [L**2]
  int32_t nt = 0;
  float dt = 0.0f;  // [T]
  int32_t seed_base = 0;
};

// Synthesises the along-wind series (NT values in `along`, room for NT + 2) and, for a
// two-component wind, the across-wind series (`across`, NT + 2); `weights` and `phase_spec`
// are work of NT/2 and NT + 2 values. made is false for the spectrum types of the wind module
// (10 and above), which make no series here.
void wind_series_by_fft(const BodyWindInput& in, float* along, float* across, float* weights,
                        float* phase_spec, bool& made, int32_t lpu, int32_t& ierr);

// The same in two steps, so that both components can use one series buffer in turn: the lines
// of the along-wind series (and its series in `along`), then the across-wind series from them.
struct WindLines {
  // mean wind at the body [L/T], line step [rad/T], amplitude factor sqrt(M dw) [sqrt(rad/T)]
  float u = 0.0f, dw = 0.0f, famp = 0.0f;
  int32_t i1 = 0, nf = 0;                  // lines (i1 + 1) dw .. (i1 + nf) dw
  bool constant = false;                   // the constant wind method: no gusts
};
void wind_along_series(const BodyWindInput& in, float* along, float* weights, float* phase_spec,
                       WindLines& lines, bool& made, int32_t lpu, int32_t& ierr);
void wind_across_series(const BodyWindInput& in, const WindLines& lines, float* across,
                        const float* weights, float* phase_spec, int32_t lpu, int32_t& ierr);

// FFT low-pass filter of the first NT' values of series(1..n) (time step dt [T], cut-off wc
// [rad/T]), NT' the largest power of two not above n (fewer than n: the warning IERR 1): the lines from int(wc / dw) up to NT'/2 - 1 removed
// (the Nyquist line kept), then with step > 1 every step-th value kept; nout the values left.
// IERR -1 with the trace "FILTLP" when the transform fails.
void FILTLP(int32_t n, float dt, float* series, float wc, int32_t step, int32_t& nout,
            int32_t lpu, int32_t& ierr);

}  // namespace vork
