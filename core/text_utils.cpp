/*
 * Scans texts one character at a time: upper-casing rewrites letters in place, and the splitter
 * notes where a word starts and stores it once a blank or the line end closes it.
 */
#include "core/text_utils.h"

#include <cstring>

namespace vork {

void UPPER_CASE_TEXT(FStr text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'a' && c <= 'z') text[i] = static_cast<char>(c - 'a' + 'A');
  }
}

bool IS_BLANK_CHAR(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void BATCH_TOKEN_SPLIT(FCStr line, int32_t max_tokens, char* tokens, int32_t token_len,
                       int32_t& ntokens) {
  ntokens = 0;
  const auto store = [&](std::size_t first, std::size_t end) {
    if (token_len < 1) return;
    // The count was raised when the word began, so the second word (ntokens = 2) goes to offset
    // token_len.
    FStr slot(tokens + static_cast<std::size_t>(ntokens - 1) * static_cast<std::size_t>(token_len),
              static_cast<std::size_t>(token_len));
    slot.assign(FCStr(line.data() + first, end - first));
  };
  bool inside = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool blank = IS_BLANK_CHAR(line[i]);
    if (!inside) {
      if (blank) continue;
      if (ntokens >= max_tokens) return;
      inside = true;
      start = i;
      ++ntokens;
    } else if (blank) {
      store(start, i);
      inside = false;
    }
  }
  // A word that runs to the end of the line has no blank to close it.
  if (inside) store(start, line.size());
}

}  // namespace vork
