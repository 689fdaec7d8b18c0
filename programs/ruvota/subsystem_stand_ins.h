// Routines of the time-domain program that belong to parts of it not built yet: the
// initialisation of the simulation
// (pregeneration of waves and wind by FFT) and the time loop. Each refuses with one line on the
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

// Menu item 4: the time-domain simulation; `warning` receives its warning indicator.
void ADM_TIMINT(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t& ifile, int32_t& iresu,
                int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& warning, int32_t& ierr);

}  // namespace vork
