// The run's batch command block.
#include "dynamics/batch_commands.h"

#include "platform/process/runtime.h"

namespace vork {

BatchCommandBlock& batch_command_block() { return rt().state<BatchCommandBlock>(); }

}  // namespace vork
