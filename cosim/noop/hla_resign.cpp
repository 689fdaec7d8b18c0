#include "core/hla_resign.h"
#include "cosim/noop/hla_noop.h"
#include "cosim/noop/null_bridge.h"

namespace vork {

// Programs that never join a federation have nothing to resign from: the binding reaches the
// do-nothing entry, which leaves the status as it was.
void HLA_RESIGN_FEDERATE(int32_t& ierr) { NULL_RESIGN_FEDERATE(ierr); }

}  // namespace vork
