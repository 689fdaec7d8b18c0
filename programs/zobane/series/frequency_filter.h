// Low-pass and high-pass filtering of one series in the frequency domain: the series is
// extended to a power-of-two length at least twice its own, transformed, weighted and
// transformed back. The extension is the series mirrored at its end and at its start, joined in
// the middle by a straight line where the power of two leaves room: the periodic series so made
// has no jump and no kink at either end of the original, so that its first and last values are
// filtered as the middle is (a series that simply ran on into its own start would carry its end
// into its start, and a trend would become a saw tooth).
//
// Weight w(f) of the low pass, f in cycles per time unit, fc the cut-off frequency and fcr the
// transition width (both [1/T]): for fcr / fc < 0.1 a linear transition over fc -+ fcr / 2 (an
// ideal cut at fc when fcr is 0); otherwise the smooth weight exp(-u) sum_{j<=K} u^j / j!,
// u = f^2 / (2 sigma^2), K = floor(0.5 (fc / fcr)^2 + 0.5), sigma = fc / sqrt((fc / fcr)^2 + 1)
// (fc when K is 0), 0 from u = 86 on. The high pass weighs with 1 - w(f).
#pragma once

#include <cstdint>
#include <string>

#include "programs/zobane/series/series_fetch.h"

namespace vork {

inline constexpr int32_t kLowPass = 0;
inline constexpr int32_t kHighPass = 1;

// Filters x(1..ntot) in place with time step dt [T]. nn >= ntot is a power of two, at least 2;
// the transform takes nn or, when that is shorter, filter_transform_length(ntot) points. A
// failed transform: IERR -1 traced "HIGLOW" (label 200), x partly processed.
void HIGLOW(float* x, int32_t ntot, float dt, int32_t nn, float fc, float fcr, int32_t ipass,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

// The transform length of a series of ntot values: the smallest power of two >= 2 ntot.
int32_t filter_transform_length(int32_t ntot);

// Why a filter with the cut-off period cutper [T] cannot be applied to n values dt [T] apart,
// or "" when it can. The series must hold four values at least; the cut-off must lie among the
// series' own frequencies: its period longer than two time steps (the Nyquist period) and
// shorter than the series itself.
std::string filter_band_fault(int32_t n, float dt, float cutper);

}  // namespace vork
