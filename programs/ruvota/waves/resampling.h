// Series read from files (imported wave and wind records, external-force and prescribed-motion
// series) put onto the simulation time step by linear interpolation between neighbouring
// samples, from the first sample on.
#pragma once

#include <cstdint>

namespace vork {

// x: nin samples at the interval dtin (T); y: at most nmax values at the interval dtout (T).
// nout = trunc((nin - 1) dtin / dtout + 1), formed in double precision from the single-precision
// intervals (so a ratio that falls just below a whole number loses the last sample), at most
// nmax; y(1) = x(1), y(i + 1) the interpolation at the input position 1 + i dtout / dtin, the
// last input sample where that position reaches nin; y(nout + 1..nmax) = 0. The position never
// reads beyond x(nin). No input samples or intervals that are not positive give nout = 0.
void RESAMPLE_LINEAR(const float* x, float dtin, int32_t nin, float dtout, int32_t nmax, float* y,
                     int32_t& nout);

}  // namespace vork
