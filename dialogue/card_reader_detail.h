// Internals shared by the card reader and its value decoders.
#pragma once

#include <cstdint>
#include <string_view>

#include "dialogue/card_reader.h"
#include "platform/process/runtime.h"

namespace vork::fread_detail {

// The reader's state in the runtime of the run, looked up once per runtime instead of at every
// entry (every item of every card calls one). The state forgets itself here when it goes, with
// its runtime or by FREAD_INIT, so that the pointer never outlives it.
struct StateCache {
  const Runtime* runtime = nullptr;
  FreadState* state = nullptr;
};
extern StateCache g_state_cache;
FreadState& state_of(Runtime& r);
inline FreadState& st() {
  Runtime& r = rt();
  if (&r == g_state_cache.runtime && g_state_cache.state != nullptr) return *g_state_cache.state;
  return state_of(r);
}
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
inline int32_t next_nonblank(FreadState& s) {
  int32_t col = s.column() + 1;
  if (col < 1) col = 1;
  if (col <= s.last_nonblank) {
    // The card's last non-blank column ends the search.
    while (s.card[col - 1] == ' ') ++col;
    return col;
  }
  mark_cut_text(s, kAnyColumn);
  return 0;
}
// Reads a continuation card after "&" (no comment test) and restarts the column; at end of file
// runs the end-of-file handling and returns false.
bool read_continuation(FreadState& s);
// FREAD_NEXT_ITEM on the reader's state: `wanted` and the result a FreadItemFlag. Inline, so
// that the value decoders find their items without a call per item.
inline int32_t next_item(FreadState& s, int32_t wanted) {
  if (s.status() == kFreadEof) return kFreadNoItem;
  for (;;) {
    const int32_t col = next_nonblank(s);
    if (col == 0) {
      s.column() = kCardColumns;
      return kFreadNoItem;
    }
    s.column() = col;
    const char c = s.card[col - 1];
    // A value always treats them as control characters; a text only while their mode is on.
    const bool value = wanted == kFreadValueWanted;
    if (c == '/' && (s.mode_slash || value)) return kFreadNoItem;
    if (c == '&' && (s.mode_amp || value)) {
      if (!read_continuation(s)) return kFreadNoItem;
      continue;
    }
    if (c == '$' && (s.mode_dollar || value)) {
      s.rest_ignored() = 1;
      return kFreadRestIgnored;
    }
    return kFreadItemFound;
  }
}

}  // namespace vork::fread_detail
