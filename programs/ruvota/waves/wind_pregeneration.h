// The wind series by FFT of "Initialize simulation" (wind method 1): for every body whose wind
// velocity is pregenerated, the along-wind series (and for a two-dimensional wind the across-wind
// series) synthesised from the active wind condition or read from a file, stored as the body's
// wind velocity channels on the time series file.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The stored series are wind velocities [L/T] in the wind condition's direction (along) and
// across it. work: array 751 of nwork reals (2 NT + NT/2 + 2 needed). Reads IKEY, the body records (20,
// 21, 22), the wind coefficients (34), the wind conditions (69, 70), SimIntParams, SimRealParams,
// CalcIntParams and the channel tables through IPDMS. IERR 0, or -1 with the trace "PREWIN"
// (900 the work too small, 1000 a body's series).
void PREWIN(int32_t* iwa, int32_t* ipdms, int32_t* key, float* work, int32_t nwork, int32_t lpu,
            int32_t& ierr);

}  // namespace vork
