// Irregular-wave spectra: the spectrum shapes, their evaluation on a frequency grid (SISPEC),
// the two-peak spectrum from Hs and Tp, and the spectra of a sea by its type code (WAMSPC) or
// from a numeric table (WANSPC).
//
// Frequencies are angular [rad/T], spectral densities [L**2 T/rad], single precision, in the
// system's consistent units (shapes 7 and 8 take metres and seconds and convert to feet inside).
// Grids are evenly spaced; a caller passing WMIN = 100 and WMAX = 0 gets the spectrum's own
// frequency window.
#pragma once

#include <cstdint>

#include "frame/spectrum_codes.h"

namespace vork {

namespace spectra_detail {
// trunc(x) as an integer (towards zero), held within the int32 range; 0 for a NaN.
inline int32_t itrunc(float x) {
  if (!(x == x)) return 0;
  if (x >= 2147483520.0f) return INT32_MAX;
  if (x <= -2147483520.0f) return -INT32_MAX;
  return static_cast<int32_t>(x);
}
}  // namespace spectra_detail

// SISPEC (S, NFREQ, WMIN, WMAX, DW, PAR, GRAV, ISHAPE, NTAB, PI, IPRI, IERR): the shape ISHAPE
// on a grid of at most NFREQ (in) frequencies; out: NFREQ values written (1 for an empty sea,
// whose value is 0), WMIN and WMAX the first and last grid frequency. NFREQ = 1 asks for the
// single value at WMIN; two negative bounds give the grid -WMIN + (i - 1) DW; bounds not below
// zero are merged with the shape's window. Warns when NFREQ DW does not span that window.
// IERR 0, or -1 for an unknown shape, bounds of different signs, an increment that is not
// positive, parameters without a frequency window, or a grid without frequencies.
void SISPEC(float* s, int32_t& nfreq, float& wmin, float& wmax, float& dw, const float* par,
            float grav, int32_t ishape, int32_t ntab, float pi, int32_t ipri, int32_t& ierr);

// Shape functions of one frequency w [rad/T] (PM_GENERAL: f [1/T], per cycle).
// Pierson-Moskowitz; form 2 the one-parameter form (Hs), any other the ISSC form (Hs, T).
// A frequency not above 0 is evaluated, and left in w, as 0.0001.
float SPECTRUM_PM(float hs, float t, float& w, int32_t form, float grav);
// JONSWAP; parameters not above 0 are replaced by the defaults 0.008, 1.25, 3.3, 0.07, 0.09.
float SPECTRUM_JONSWAP(float& wp, float& alpha, float& beta, float& gamma, float& siga, float& sigb,
                       float w, float grav);
// Scott form about w0; defaults a 0.214, b 0.065, c 0.26, lower -0.26, upper 1.65.
float SPECTRUM_BOUNDED_PEAK(float& a, float& b, float& c, float hs, float w0, float& lower,
                            float& upper, float w);
// Linear in the table (ntab frequencies, then ntab values); 0 outside it. ipos (1-based) is the
// search start, carried from one ascending frequency to the next.
float SPECTRUM_NUMERIC(const float* table, float w, int32_t& ipos, int32_t ntab);
// Ochi-Hubble: two components of heights h[2], modal frequencies wm[2], shape factors lam[2].
float SPECTRUM_TWO_PEAK(const float* h, const float* wm, const float* lam, float w);
float SPECTRUM_PM_GENERAL(float h, float t, float f);
// Fetch-limited wind sea in feet and seconds: wind speed u [ft/s], fetch f [ft].
float FETCH_WAVE_HEIGHT(float u, float f);
float FETCH_WAVE_PERIOD(float u, float f);

// The two-peak spectrum (wind sea and swell) of Hs [m] and Tp [s] on the grid w0 + (i - 1) dw;
// iang 1: angular frequencies and densities per rad/T, otherwise per cycle.
void TWOPEAK_SPECTRUM(int32_t iang, int32_t nfreq, float w0, float dw, float* s, float hs,
                      float tp);
// The component parameters (height, peak period, peak enhancement, exponents N and M) of the
// primary and secondary peak, and whether the sea is wind dominated; iprflg > 0 shows them.
void TWOPEAK_PARAMS(int32_t iprflg, float hs, float tp, float& hm0_1, float& tp_1, float& gamma_1,
                    float& n_1, float& m_1, float& hm0_2, float& tp_2, float& gamma_2, float& n_2,
                    float& m_2, int32_t& iwdom);
// One component on the grid: k = 0 writes s, k = 1 adds to it.
void TWOPEAK_COMPONENT(int32_t iang, int32_t k, float hm0, float tp, float gamma, float n, float m,
                       float w0, float dw, int32_t nfreq, float* s);
float TWOPEAK_GAMMA(float x);

struct WaveSpectrumKind;
// The row of the spectrum type code IWASP when it has a parametric spectrum (frame/
// spectrum_codes.h); for any other code nullptr, with the message on unit, IERR -1 and the
// trace of `routine` at `label`.
const WaveSpectrumKind* parametric_spectrum_row(int32_t iwasp, const char* routine, int32_t label,
                                                int32_t unit, int32_t& ierr);

// WAMSPC (IWASP, NFREQ, P, ICALC, ISHAPE, GRAV, S, DW, WMIN, WMAX, PAR, IPRI, IERR): the shape
// code and its six parameters for the sea's type code and parameters P; with ICALC = 1 also the
// spectrum by SISPEC. IERR -1 for an unknown code (trace 100) or a failing SISPEC (trace 210).
void WAMSPC(int32_t iwasp, int32_t& nfreq, const float* p, int32_t icalc, int32_t& ishape,
            float grav, float* s, float& dw, float& wmin, float& wmax, float* par, int32_t ipri,
            int32_t& ierr);

// WANSPC (NTAB, NCOL, FRQ, VAL, NFREQ, S, DW, WMIN, WMAX, IPRI, IERR): the numeric spectrum
// (columns of ntab values over the ascending frequencies frq) on the multiples of dw that span
// the table, at most NFREQ (in) of them; S((i - 1) NCOL + j). Linear, extrapolated from the end
// intervals, negative values as 0. IERR -1 (trace 300) for a failing interpolation, an
// increment that is not positive, or a grid without frequencies.
void WANSPC(int32_t ntab, int32_t ncol, const float* frq, const float* val, int32_t& nfreq,
            float* s, float dw, float& wmin, float& wmax, int32_t ipri, int32_t& ierr);

}  // namespace vork
