// Test-print dump of the system model held in the work space: key data by name, the run times
// of the programs, constants, descriptive texts, file names, body key records and every system
// array with its length. Changes nothing.
#pragma once

#include <cstdint>

namespace vork {

// iw, rw, dw: the work space as int32, float and double elements (element v of an array whose
// start index is v is iw[v-1], rw[v-1] or dw[v-1]); ikey: the key data (IKEY(k) = ikey[k-1]);
// ipdms: the start indices (IPDMS(N) = ipdms[N-1]). mode 1 prints the banner, the key data and
// the run times only.
void DMPSYS(const int32_t* iw, const float* rw, const double* dw, const int32_t* ikey,
            const int32_t* ipdms, int32_t mode, int32_t lpu, int32_t& ierr);

}  // namespace vork
