// The termination's resignation from the federation through the Java bridge. A run that never
// started the bridge gets -2 and no line, and its VM library is never loaded.
#include "core/hla_resign.h"

#include "cosim/java_bridge.h"
#include "cosim/visualisation_federate.h"

namespace vork {

void HLA_RESIGN_FEDERATE(int32_t& ierr) {
  ierr = resignFederate();
  publish_visualisation_log(ierr == 0);
}

}  // namespace vork
