// Routines of the time-domain program that belong to parts of it not built yet: the wave
// component list of the visualisation wave method and the time loop. Each refuses with one line on the
// print unit naming what is missing and IERR -1, so that no run reports success for work it did
// not do. Their owners replace them here.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// The wave component list of the visualisation wave method (wave method 4), built during the
// initialisation in place of the FFT pregeneration: iwa, rwa and cwa the work space as integers,
// reals and complex pairs, IPDMS, IKEY, the system constants, the irregular-wave record array 60
// and arrays 61 to 64, SimIntParams and SimRealParams.
void INIWAV(int32_t* iwa, float* rwa, float* cwa, int32_t* ipdms, int32_t* ikey, float* a12,
            int32_t* a60, float* a61, float* a62, float* a63, float* a64, int32_t* isim,
            float* rsim, int32_t lpu, int32_t& ierr);

// Menu item 4: the time-domain simulation; `warning` receives its warning indicator.
void ADM_TIMINT(int32_t* iwa, int32_t nwork, int32_t* ipdms, int32_t& ifile, int32_t& iresu,
                int32_t ibatch, int32_t term_out, int32_t lpu, int32_t& warning, int32_t& ierr);

}  // namespace vork
