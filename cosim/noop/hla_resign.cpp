#include "cosim/noop/hla_noop.h"

namespace vork {

// Programs that never join a federation have nothing to resign from.
void HLA_RESIGN_FEDERATE(int32_t& /*ierr*/) {}

}  // namespace vork
