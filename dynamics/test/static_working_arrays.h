// The working arrays of the static analyses defined for a system just read, each with the
// element type the body motion, the force sums and the analyses read it with (the state arrays
// in double precision), for the tests and the equilibrium benchmark.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dynamics/mass_model.h"
#include "frame/allocation.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "qob/workspace.h"

namespace vork::testing {

// IERR of the first definition that does not fit, else 0.
inline void define_static_working_arrays(int32_t* ws, int32_t* ipdms, int32_t& ierr) {
  const int64_t n = KeyData<const int32_t>(&iw(ws, ipdms[kKeyArray - 1]))[kNbdy];
  struct Array {
    int32_t number;
    int64_t count;
    int32_t words;
  };
  // 672: the spectrum grid (2 x 1000), the direction and frequency work of the drift.
  const Array arrays[] = {
      {kStateArray, kStateWords * n, 2},  {kMassModelArray, kMassModelWords * n, 1}, {kGammaArray, kMatrixWords * n, 2},
      {kGaminiArray, 18 * n, 2}, {kAccglbArray, 6 * n, 2},      {kVellocArray, 6 * n, 2},
      {672, 4000, 1},            {677, 18 * n, 2},              {86, 6 * n, 1},
      {kStatotArray, kStateWords * n, 2}, {kStatewArray, kStateWords * n, 2}, {kGammawArray, kMatrixWords * n, 2},
      {kIauxaxArray, n, 1},      {100, 18 * n + kMassModelWords * n * n, 1},
  };
  for (const Array& a : arrays) {
    int32_t start = 0;
    DEFAL1(ws, a.number, static_cast<int32_t>(std::max<int64_t>(a.count, 1)), a.words, start,
           a.number, ierr);
    if (ierr < 0) return;
    ipdms[a.number - 1] = start;
  }
}

}  // namespace vork::testing
