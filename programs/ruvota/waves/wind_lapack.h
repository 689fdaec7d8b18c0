// The two LAPACK routines of the state-space wind (an eigen-decomposition and a complex solve of
// the wind model's 2 x 2 or 3 x 3 matrix), from the LAPACK library opened at their first call.
// They are the only LAPACK routines the time-domain program calls; the library is opened as
// platform/dynlib/lapack_library.h says, so that a run without state-space wind loads none.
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
