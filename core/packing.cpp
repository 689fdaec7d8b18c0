#include "core/packing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vork {

namespace {

constexpr int32_t kMaxWords = 64;

struct Pair {
  int32_t w[2];
};

// In-place transpose of an n x m table of elements T (column by column): element (i, j) at
// linear position i + n j (0-based) goes to j + m i. Each cycle of the permutation is moved
// once, from its smallest position.
template <class T>
void transpose(T* a, int32_t n, int32_t m) {
  if (n <= 1 || m <= 1) return;
  if (n == m) {
    const int64_t nn = n;
    for (int64_t j = 0; j < nn; ++j)
      for (int64_t i = j + 1; i < nn; ++i) std::swap(a[i + nn * j], a[j + nn * i]);
    return;
  }
  const int64_t total = static_cast<int64_t>(n) * m;
  const auto dest = [n, m](int64_t p) { return p / n + m * (p % n); };
  // The first and the last element stay where they are.
  for (int64_t s = 1; s < total - 1; ++s) {
    int64_t q = dest(s);
    while (q > s) q = dest(q);
    if (q < s) continue;  // the cycle was moved from a smaller position
    T hand = a[s];
    int64_t p = s;
    do {
      q = dest(p);
      std::swap(hand, a[q]);
      p = q;
    } while (p != s);
  }
}

}  // namespace

void NOOP_PACK_HOOK() {}
void NOOP_PACK_HOOK_2() {}

void PACK_TEXT_WORDS(FCStr text, int32_t* words, int32_t n) {
  // One conversion handles at most 64 words, as unpacking does: a longer request is cut there
  // (counted in 64 bits, so that a count near the int32 limit cannot wrap round either).
  const int64_t nw = std::min<int64_t>((static_cast<int64_t>(n) + 3) / 4, kMaxWords);
  if (nw < 1) return;
  const std::size_t len = text.size();
  for (int64_t i = 0; i < nw; ++i) {
    char c[4];
    for (int k = 0; k < 4; ++k) {
      const std::size_t pos = static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(k);
      c[k] = pos < len ? text[pos] : ' ';
    }
    words[i] = pack_word(c);
  }
  NOOP_PACK_HOOK_2();
}

void UNPACK_TEXT_WORDS(FStr text, const int32_t* words, int32_t nw) {
  BLANK_FILL_TEXT(text, text.len());
  const int32_t k = std::clamp(nw, 0, kMaxWords);
  const std::size_t nchar = std::min(text.size(), static_cast<std::size_t>(k) * 4);
  for (std::size_t pos = 0; pos < nchar; ++pos) {
    text[pos] = packed_char(words[pos / 4], static_cast<int>(pos % 4));
  }
  NOOP_PACK_HOOK();
}

void BLANK_FILL_TEXT(FStr text, int32_t n) {
  if (n < 1) return;
  std::memset(text.data(), ' ', std::min(text.size(), static_cast<std::size_t>(n)));
}

void ZERO_INT_ARRAY(int32_t* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0;
}

void ZERO_REAL_ARRAY(float* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0.0f;
}

void ZERO_DOUBLE_MATRIX(double* a, int32_t n, int32_t m) {
  if (n < 1 || m < 1) return;  // n x m is 0 or less (two negative factors included)
  const int64_t total = static_cast<int64_t>(n) * m;
  for (int64_t i = 0; i < total; ++i) a[i] = 0.0;
}

void TRANSPOSE_IN_PLACE(int32_t* table, int32_t n, int32_t m, int32_t /*lpu*/, int32_t& ierr) {
  ierr = 0;
  transpose(reinterpret_cast<Pair*>(table), n, m);
}

void REORDER_2D_ARRAY(int32_t* table, int32_t n, int32_t m) { transpose(table, n, m); }

}  // namespace vork
