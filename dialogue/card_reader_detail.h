// Internals shared by the card reader and its value decoders.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialogue/card_reader.h"

namespace vork::fread_detail {

FreadState& st();
// One record on the absolute message unit: English for a positive unit, Norwegian for a
// negative one; nothing for unit 0.
void message(const FreadState& s, std::string_view english, std::string_view norwegian);
// Lowers the status by one (it never reaches the end-of-file value this way).
void lower_status(FreadState& s);
// Reads the next record into the card (TAB and CR blanked) and notes text cut beyond column
// 260; false at end of file or error.
bool read_card(FreadState& s);
// Decoding that wants the columns past 260 up to `upto` marks the card in error at column 261
// when the record held text there (once per card): the value would otherwise be cut silently.
// The marker line does not reach that column; the status tells.
constexpr int32_t kAnyColumn = INT32_MAX;
void mark_cut_text(FreadState& s, int64_t upto);
// The next non-blank column after the current one, or 0 when the card has no more items (text
// cut beyond column 260 is then marked).
int32_t next_nonblank(FreadState& s);
// Reads a continuation card after "&" (no comment test) and restarts the column; at end of file
// runs the end-of-file handling and returns false.
bool read_continuation(FreadState& s);

}  // namespace vork::fread_detail
