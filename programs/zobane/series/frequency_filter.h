// Low-pass and high-pass filtering of one series in the frequency domain: the series is
// extended to a power-of-two length by a straight line back to its first value (so the periodic
// extension has no jump), transformed, weighted and transformed back.
//
// Weight w(f) of the low pass, f in cycles per time unit, fc the cut-off frequency and fcr the
// transition width (both [1/T]): for fcr / fc < 0.1 a linear transition over fc -+ fcr / 2 (an
// ideal cut at fc when fcr is 0); otherwise the smooth weight exp(-u) sum_{j<=K} u^j / j!,
// u = f^2 / (2 sigma^2), K = floor(0.5 (fc / fcr)^2 + 0.5), sigma = fc / sqrt((fc / fcr)^2 + 1)
// (fc when K is 0), 0 from u = 86 on. The high pass weighs with 1 - w(f).
#pragma once

#include <cstdint>

#include "programs/zobane/series/series_fetch.h"

namespace vork {

inline constexpr int32_t kLowPass = 0;
inline constexpr int32_t kHighPass = 1;

// Filters x(1..ntot) in place with time step dt [T] over nn >= ntot points (a power of two, at
// least 2). A failed transform: IERR -1 traced "HIGLOW" (label 200), x partly processed.
void HIGLOW(float* x, int32_t ntot, float dt, int32_t nn, float fc, float fcr, int32_t ipass,
            const TestPrintSelection& tp, int32_t lpu, int32_t& ierr);

}  // namespace vork
