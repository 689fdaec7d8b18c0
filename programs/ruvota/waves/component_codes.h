// The computation codes of the coefficient-table sums over wave components (UNDIRC, MUCOVI): what
// a table makes of a component's complex amplitude a, with H a complex transfer function and D a
// real coefficient of the table.
#pragma once

#include <cstdint>

namespace vork {

enum ComponentCode : int32_t {
  kAmplitudeCode = 1,         // a
  kSquaredAmplitudeCode = 2,  // |a|^2
  kTransferCode = 3,          // H a
  kSquaredTransferCode = 4,   // |H a|^2 (MUCOVI only)
  kDriftCode = 5,             // D |a|^2
  kRootDriftCode = 6,         // sqrt|D| a (MUCOVI only)
  kComplexRootDriftCode = 7,  // csqrt(D) a
};

}  // namespace vork
