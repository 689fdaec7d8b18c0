// Text and token utilities shared by the dialogue, the start-up, the unit labels and the
// readers: in-place upper-casing, the blank test of the card reader and the splitting of a
// command line into blank-separated tokens. The array utilities live in array_utils.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array_utils.h"
#include "platform/fio/text.h"

namespace vork {

// Letters a..z become A..Z in place; every other character stays.
void UPPER_CASE_TEXT(FStr text);

// True for a blank, a horizontal tab (code 9) or a carriage return (code 13).
bool IS_BLANK_CHAR(char c);

// Splits `line` into its blank-separated words (blank as IS_BLANK_CHAR says). Token k (0-based)
// is stored, cut or blank padded, in characters k*token_len .. (k+1)*token_len-1 of `tokens`
// (an array of max_tokens texts of token_len characters). Words beyond max_tokens are ignored;
// `ntokens` is the number stored. Token slots beyond it are not touched.
void BATCH_TOKEN_SPLIT(FCStr line, int32_t max_tokens, char* tokens, int32_t token_len,
                       int32_t& ntokens);

// The same for an array of FText<N> tokens.
template <std::size_t N>
void BATCH_TOKEN_SPLIT(FCStr line, int32_t max_tokens, FText<N>* tokens, int32_t& ntokens) {
  static_assert(sizeof(FText<N>) == N);
  BATCH_TOKEN_SPLIT(line, max_tokens, tokens[0].buf, static_cast<int32_t>(N), ntokens);
}

}  // namespace vork
