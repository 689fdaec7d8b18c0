// Routines of the time-domain program that belong to parts of it not built yet: the
// initialisation of the simulation
// (pregeneration of waves and wind by FFT) and the wave loads computed per time step. Each refuses with one line on the
// print unit naming what is missing and IERR -1, so that no run reports success for work it did
// not do. Their owners replace them here.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Menu item 3: initialisation of the simulation, creating the pregenerated data file (left open
// on its unit) and the time series file.
void SIMINI(int32_t* iwa, int32_t* ipdms, int32_t& ifile, int32_t& iresu, int32_t ibatch,
            int32_t term_out, int32_t lpu, int32_t& ierr);

// The wave loads of one evaluation of a time step computed in the time domain, into block row
// `row` at time t: wave methods 2 and 3 (WTDRES) and 4 (WTDVIS).
void WTDRES(int32_t* iw, const int32_t* ipdms, int32_t row, double t, int32_t lpu, int32_t& ierr);
void WTDVIS(int32_t* iw, const int32_t* ipdms, int32_t row, double t, int32_t lpu, int32_t& ierr);

}  // namespace vork
