// Module state of the macro language shared by the answer reader, the commands and the replay
// check: the file name and repeat counts of every macro level.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork::tirs_detail {

constexpr int32_t kMaxLevels = 10;  // storage; the highest-level switch limits those in use

struct MacroLevel {
  FText<50> name;
  int32_t remaining = 0;  // replays still to run, the current one included
  int32_t total = 0;      // repeat count given to "@ DO"
};

struct MacroState {
  MacroLevel level[kMaxLevels + 1];  // 1-based
  bool command_from_macro = false;   // the command being run was read from a macro file
};

MacroState& macro_state();
// Unit of macro level `level` (the unit of level 1 + level - 1).
int32_t macro_unit(int32_t level);
// Writes " " + text as one line through WRITE_PROMPT_LINE.
void put_line(int32_t unit, FCStr text);

}  // namespace vork::tirs_detail
