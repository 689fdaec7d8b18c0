// Spectral analysis of one series: the one-sided power spectral density by a smoothed
// periodogram (its integral over the angular frequency is the variance), its moments and the
// parameters derived from them: standard deviation, band width, average and zero-crossing
// periods, expected average of the maxima and expected largest value over given durations.
// Frequencies are angular [rad/T]; a density of a quantity in (U) is in (U**2 T/rad).
#pragma once

#include <cstdint>

namespace vork {

// Spectral-parameter record (7 reals) and moment record (5 reals: m0 .. m4).
enum SpectralParamWord : int32_t {
  kSpecStdDev = 1,    // sqrt(m0)
  kSpecBandWidth = 2, // eps^2 = 1 - m2^2 / (m0 m4)
  kSpecTaver = 3,     // 2 pi m0 / m1 [T]
  kSpecTz = 4,        // 2 pi sqrt(m0 / m2) [T]
  kSpecZavmax = 5,    // sqrt(pi m0 / 2)
  kSpecZlarg1 = 6,    // expected largest maximum above the mean over the first duration
  kSpecZlarg2 = 7,    // ... over the second
};

// Status of SPECTX.
enum SpectxStatus : int32_t { kSpectrumDone = 0, kSeriesShortened = 1, kNoSpectrum = 2 };

// The number of leading values of a series of n that the spectrum takes: the largest power of
// two not above n (found by doubling from 1, at most 30 times).
int32_t spectral_values(int32_t n);

// The smoothed periodogram of x(1..n) with smoothing parameter m, in place: x needs room for
// Nu + 2 reals, Nu the largest power of two not above n (only the first Nu values are used, with
// a warning). On exit x(1..nf) holds the densities at w1, w1 + dw, ... n <= 4 m + 4: no analysis
// (status kNoSpectrum, message), nothing changed.
void SPECTX(int32_t n, float dt, float& w1, float& dw, float* x, int32_t m, int32_t& nf,
            int32_t iprint, int32_t& status, int32_t lpu);

// Accumulates the spectra of segments into s: iop 0 starts (nf = n/2 + 1, s zeroed), iop > 0
// adds a segment, iop < 0 averages over -iop segments. The series x is left unchanged: the
// transform works in a buffer of its own of n + 2 reals.
void ACSPEC(int32_t& iop, int32_t lpu, int32_t iprint, int32_t m, int32_t trace, int32_t n,
            float dt, const float* x, int32_t& nf, float& w1, float& dw, float* s);

// Where SPEMOM takes the frequencies of the densities from.
enum SpectrumFrequencyMode : int32_t {
  kEvenFrequencies = 1,    // built from w1 and dw
  kListedFrequencies = 2,  // taken from `freq`
};
// Trapezoidal moments m0 .. m4 of the nf densities s at the frequencies of the
// SpectrumFrequencyMode `mode`. eps2 = 1 - m2^2 / (m0 m4), not below 0; 1 when m0 <= 1e-5.
void SPEMOM(const float* s, const float* freq, float w1, int32_t nf, float dw, int32_t mode,
            float& m0, float& m1, float& m2, float& m3, float& m4, float& eps2, int32_t lpu,
            int32_t& status);

// The spectral parameters (7 words) and moments (5 words) of a spectrum, the expected largest
// value for each of ndur durations (at most 2).
void SPEPAR(int32_t nf, const float* freq, const float* s, int32_t ndur, const float* durations,
            float* params, float* moments, int32_t trace, int32_t lpu);

}  // namespace vork
