// Internals shared by the card reader and its value decoders.
#pragma once

#include <string_view>

#include "dialogue/card_reader.h"

namespace vork::fread_detail {

FreadState& st();
// One record on the absolute message unit: English for a positive unit, Norwegian for a
// negative one; nothing for unit 0.
void message(const FreadState& s, std::string_view english, std::string_view norwegian);
// Lowers the status by one (it never reaches the end-of-file value this way).
void lower_status(FreadState& s);
// Reads the next record into the card (TAB and CR blanked); false at end of file or error.
bool read_card(FreadState& s);
// Reads a continuation card after "&" (no comment test) and restarts the column; at end of file
// runs the end-of-file handling and returns false.
bool read_continuation(FreadState& s);

}  // namespace vork::fread_detail
