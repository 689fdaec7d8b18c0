// Sea component sets: the wave components of a regular or irregular sea state laid on the FFT grid
// of the pregeneration (frequency (m - 1) dw in bin m, dw = 2 pi / (NT DT)) and on the cosine-series
// grid of the per-step wave forces. A complex amplitude X stands for Re(X exp(+i w t)); the FFT-grid
// amplitudes carry the factor sqrt(NT) / 2 of the inverse transform, so that the series come out in
// physical units. Complex tables are (real, imaginary) pairs with the direction index fastest.
#pragma once

#include <cstdint>

namespace vork {

// The work-space arrays 760 to 767 of one sea state.
struct SeaComponentSet {
  float* freq760 = nullptr;     // 1 dw; 2, 3 wind-sea bounds; 4, 5 swell bounds
  float* dirs761 = nullptr;     // wind-sea directions, then sines and cosines
  float* dirs762 = nullptr;     // swell directions, same layout
  float* fft763 = nullptr;      // wind-sea FFT amplitudes A1(NDIR1, NWASP1)
  float* fft764 = nullptr;      // swell FFT amplitudes A2(NDIR2, NWASP2)
  float* cos765 = nullptr;      // wind-sea cosine-series amplitudes
  float* cos766 = nullptr;      // swell cosine-series amplitudes
  float* cosfreq767 = nullptr;  // 1 dw1; 2, 3 wind-sea bounds; 4, 5 swell bounds; 6 dw2
};

// The irregular sea of one condition: the record of array 60 (14 words) and the spectrum
// parameters and direction records of both seas (arrays 61 to 64 from the record's starts).
struct IrregularSeaInput {
  const int32_t* record60 = nullptr;
  const float* wind_params = nullptr;
  const float* swell_params = nullptr;
  const float* wind_dirs = nullptr;
  const float* swell_dirs = nullptr;
};

// Scratch arrays of WAVFCI: spectrum values (781, 782), spreading weights (783, 784) and cosine
// spectrum values (786, 787).
struct SeaComponentScratch {
  float* s781 = nullptr;
  float* s782 = nullptr;
  float* w783 = nullptr;
  float* w784 = nullptr;
  float* s786 = nullptr;
  float* s787 = nullptr;
};

// Sizes (in words) that arrays 761 to 766 need for one irregular condition; `nfreq_numeric` is
// the number of table frequencies of a numerical wind-sea spectrum.
struct SeaComponentSizes {
  int32_t w761, w762, w763, w764, w765, w766;
};
SeaComponentSizes sea_component_sizes(const int32_t* record60, int32_t metwav, int32_t nt,
                                      int32_t nwt1, int32_t nwt2);

// Ascending sort of XAR(NOBS) by bubble passes, equal values keeping their order; IAR receives
// the original positions (1-based) in sorted order.
void BOBL2(float* xar, int32_t* iar, int32_t nobs, int32_t lpu, int32_t& ierr);

// Frequency range (WMIN, WMAX) [rad/T] of the cosine-series components of the parametric
// spectrum `code` with parameters p; IERR -1 with a message on lpu for a code without one.
void SPECTRUM_FREQ_RANGE(int32_t code, const float* p, float& wmin, float& wmax, int32_t lpu,
                         int32_t& ierr);

// Regular wave of n components (amplitudes, periods, phases, directions; iscr n words of scratch)
// into the set; isim array 650, rsim array 658; ndir1 out.
void WAVFCH(int32_t n, const float* amp, const float* per, const float* pha, const float* dir,
            int32_t* iscr, int32_t* isim, float* rsim, int32_t& ndir1, const SeaComponentSet& set,
            int32_t lpu, int32_t& ierr);

// Irregular wave into the set; isim array 650, rsim array 658, a12 array 12 (gravity first).
void WAVFCI(const IrregularSeaInput& sea, int32_t* isim, float* rsim, const float* a12,
            const SeaComponentSet& set, const SeaComponentScratch& scr, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
