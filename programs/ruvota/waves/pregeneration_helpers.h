// Small routines of the wave pregeneration: the coverage warning of a body's transfer functions,
// the peak period of a component set (the phase shift of a table to another point is in core),
// the conversion between mean-drift and QTF tables, and two helpers for spectrum columns.
#pragma once

#include <cstdint>

#include "core/wave_phase_shift.h"
#include "platform/fio/text.h"

namespace vork {

// Warns on the terminal (levte >= 2) and print unit (levpr >= 2) when the transfer-function
// frequencies freq(1..nfreq) do not cover the spectrum's range.
void TRFINF(FCStr name, FCStr title, float wlo, float whi, int32_t icode, const float* param,
            const float* freq, int32_t nfreq, int32_t levpr, int32_t levte, int32_t lute,
            int32_t lupr, int32_t& ierr);

// Peak period of sea isea (1 wind sea, 2 swell) from its NDIR x NWASP complex components;
// work holds NWASP reals, zero on entry.
void SPEAK(int32_t isea, int32_t nwasp, int32_t ndir, const float* a, const float* frec,
           float& tpeak, float* work, int32_t lupr, int32_t& ierr);

// Mode 1: QTF table to mean-drift table, the real parts of its diagonal; the tables of the
// degrees of freedom present are packed behind the header in their order, so that
// nd + nf + 6 nd nf reals hold any. Mode 2: mean-drift table to QTF table. Starts are 1-based
// positions in their tables.
void CONVERT_DRIFT_QTF_TABLE(int32_t mode, int32_t& ndd, int32_t& nfd, int32_t* startd,
                             int32_t* swd, float* drift, int32_t& ndq, int32_t& pairdq,
                             int32_t& nfq, int32_t& pairfq, int32_t* startq, int32_t* swq,
                             float* qtf);

// count complex values set to zero.
void CLEAR_COMPLEX_ARRAY(float* a, int32_t count);
// Moves complex elements 1..m to k + 1..k + m and zeroes the rest of the nf elements.
void SHIFT_COMPLEX_ARRAY(int32_t nf, int32_t m, int32_t k, float* a, int32_t lupr, int32_t& ierr);

}  // namespace vork
