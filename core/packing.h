// Packed text and array fill helpers.
//
// Texts kept in the integer work space are packed 4 characters per 32-bit word: word i holds
// characters 4i-3 .. 4i, the first in the least significant byte (the lowest-addressed byte of
// the little-endian word), positions the text does not fill are blanks (code 32). The words are
// built with shifts, so their values do not depend on the host's byte order.
#pragma once

#include <cstdint>

#include "platform/fio/text.h"

namespace vork {

// Packs `text` into nw = (n + 3) / 4 words (nothing for nw < 1): the words are first blanked,
// then word i takes text positions 4i-3 .. 4i, positions beyond the text's length reading as
// blanks. n only decides the number of words: the last word takes all four positions it covers.
// At most 64 words (256 characters) are packed; a larger n is cut there.
void PACK_TEXT_WORDS(FCStr text, int32_t* words, int32_t n);
// Unpacks min(nw, 64) words into `text`, which is blanked first and receives the first
// characters that fit; a negative nw counts as 0.
void UNPACK_TEXT_WORDS(FStr text, const int32_t* words, int32_t nw);
// Empty hooks called after the conversions (the namespace store calls NOOP_PACK_HOOK too).
void NOOP_PACK_HOOK();
void NOOP_PACK_HOOK_2();

// The four characters of a packed word, in storage order.
inline char packed_char(int32_t word, int k) {
  return static_cast<char>((static_cast<uint32_t>(word) >> (8 * k)) & 0xFFu);
}
// The word of four characters c[0..3], c[0] in the lowest byte.
inline int32_t pack_word(const char* c) {
  const auto b = [c](int k) { return static_cast<uint32_t>(static_cast<unsigned char>(c[k])); };
  return static_cast<int32_t>(b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24));
}
// A word of four blanks.
constexpr int32_t kBlankWord = 0x20202020;

// Sets the first n characters of `text` to blanks (n clamped to the text's length; nothing
// for n < 1).
void BLANK_FILL_TEXT(FStr text, int32_t n);
// Zero fills of n values (nothing for n < 1); the double fill clears n x m consecutive values.
void ZERO_INT_ARRAY(int32_t* a, int32_t n);
void ZERO_REAL_ARRAY(float* a, int32_t n);
void ZERO_DOUBLE_MATRIX(double* a, int32_t n, int32_t m);

// Replaces the n x m table (column by column) by its m x n transpose in the same storage, moving
// elements along cycles with one element in hand (no work array). TRANSPOSE_IN_PLACE takes
// elements of two 32-bit words (complex values, 2 n m words); the status is always 0 and the
// print unit is not used. REORDER_2D_ARRAY takes one-word elements.
void TRANSPOSE_IN_PLACE(int32_t* table, int32_t n, int32_t m, int32_t lpu, int32_t& ierr);
inline void TRANSPOSE_IN_PLACE(float* table, int32_t n, int32_t m, int32_t lpu, int32_t& ierr) {
  TRANSPOSE_IN_PLACE(reinterpret_cast<int32_t*>(table), n, m, lpu, ierr);
}
void REORDER_2D_ARRAY(int32_t* table, int32_t n, int32_t m);
inline void REORDER_2D_ARRAY(float* table, int32_t n, int32_t m) {
  REORDER_2D_ARRAY(reinterpret_cast<int32_t*>(table), n, m);
}

}  // namespace vork
