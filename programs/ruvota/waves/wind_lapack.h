// The two LAPACK routines of the state-space wind (an eigen-decomposition and a complex solve of
// the wind model's 2 x 2 or 3 x 3 matrix), from the LAPACK library opened at their first call.
// They are the only LAPACK routines the time-domain program calls; linked, the library and the
// BLAS and Fortran run-time libraries it brings would be loaded at every start, which costs a
// run that uses no state-space wind about 2 ms of CPU time.
//
// The library is the one the build found (VORK_LAPACK_LIBRARY), else the system's
// liblapack.so.3. A threaded BLAS loaded with it runs on one thread unless the user chose a
// count (OPENBLAS_NUM_THREADS, GOTO_NUM_THREADS or OMP_NUM_THREADS), as in every program.
#ifndef VORK_PROGRAMS_RUVOTA_WAVES_WIND_LAPACK_H
#define VORK_PROGRAMS_RUVOTA_WAVES_WIND_LAPACK_H

#include <string>

#include "qob/lapack.h"

namespace vork {

struct WindLapack {
  decltype(&::sgeev_) sgeev = nullptr;
  decltype(&::cgesv_) cgesv = nullptr;
};

// The routines, the library opened at the first call; null when it could not be opened or lacks
// one of them, `why` then saying which (at every later call too).
const WindLapack* wind_lapack(std::string& why);

}  // namespace vork

#endif  // VORK_PROGRAMS_RUVOTA_WAVES_WIND_LAPACK_H
