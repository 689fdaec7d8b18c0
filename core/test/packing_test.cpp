// Packed text, fill helpers and in-place transposes.
#include "core/packing.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/fio/fio.h"

namespace vork {
namespace {

// Checks text packed four characters to a 32-bit word, the blank and zero fill helpers, and
// transposes done in place. Unused words are preset to kSentinel, so that a write past the
// intended end shows up. Text tests pack, then look at the words or unpack them again, and cover
// counts that are zero, negative or above the 64-word limit. The transposes are compared with
// written-out layouts and with the index definition b(j, i) = a(i, j).
constexpr int32_t kSentinel = 0x5A5A5A5A;

TEST(PackText, FirstCharacterInTheLowestByte) {
  int32_t w[2] = {kSentinel, kSentinel};
  PACK_TEXT_WORDS("ABCDE", w, 5);
  // 'A' is 0x41 and ends up in the lowest byte. The five characters need two words, the second
  // padded with blanks (0x20).
  EXPECT_EQ(w[0], 0x44434241);  // 'D' 'C' 'B' 'A' from the top byte down
  EXPECT_EQ(w[1], 0x20202045);  // 'E' and three blanks
  // As the words go to a direct-access file, the bytes read as the text.
  unsigned char bytes[8];
  // Writing the lowest byte first restores the reading order of the text.
  fio::words_to_le(w, 2, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 8), "ABCDE   ");
}

TEST(PackText, CountDecidesTheWordsOnly) {
  int32_t w[3] = {kSentinel, kSentinel, kSentinel};
  // The count 5 is rounded up to two words, and these are filled from the text itself, so 'F', 'G'
  // and 'H' are copied too. A caller that wants exactly five characters must shorten the text.
  PACK_TEXT_WORDS("ABCDEFGH", w, 5);  // the last word is not blanked beyond n
  EXPECT_EQ(w[1], pack_word("EFGH"));
  EXPECT_EQ(w[2], kSentinel);
  // A count of zero or less yields no words, so the target stays untouched.
  for (int32_t n : {0, -1, -4}) {
    int32_t v[1] = {kSentinel};
    PACK_TEXT_WORDS("ABCD", v, n);
    EXPECT_EQ(v[0], kSentinel) << n;
  }
  int32_t blank[2];
  PACK_TEXT_WORDS("", blank, 8);
  EXPECT_EQ(blank[0], kBlankWord);
  EXPECT_EQ(blank[1], kBlankWord);
}

TEST(PackText, AtMost64Words) {
  // A request beyond 256 characters is cut at 64 words; the words after them stay untouched,
  // also for a count so large that (n + 3) would wrap round in 32 bits.
  const std::string text(300, 'Q');
  // 257 is the first count that would need a 65th word, and 2147483647 is the largest a 32-bit
  // integer can hold.
  for (int32_t n : {300, 257, 2147483647}) {
    std::vector<int32_t> w(80, kSentinel);
    PACK_TEXT_WORDS(text, w.data(), n);
    EXPECT_EQ(w[63], pack_word("QQQQ")) << n;
    EXPECT_EQ(w[64], kSentinel) << n;
  }
}

TEST(UnpackText, ShorterAndLongerTexts) {
  int32_t w[3];
  PACK_TEXT_WORDS("ABCDEFGHIJKL", w, 12);
  char ten[10];
  // Three words carry twelve characters, and the last two do not fit in a text of ten and are
  // dropped.
  UNPACK_TEXT_WORDS(FStr(ten, 10), w, 3);
  EXPECT_EQ(std::string(ten, 10), "ABCDEFGHIJ");
  char twenty[20];
  std::fill(twenty, twenty + 20, 'x');
  UNPACK_TEXT_WORDS(FStr(twenty, 20), w, 3);
  // A longer text is filled with blanks after the twelve characters, so nothing of its old content
  // remains.
  EXPECT_EQ(std::string(twenty, 20), "ABCDEFGHIJKL        ");
  UNPACK_TEXT_WORDS(FStr(twenty, 20), w, 0);
  EXPECT_EQ(std::string(twenty, 20), std::string(20, ' '));
  // The text is filled with 'x' again, since the blanks left by the previous call would let a call
  // that does nothing pass.
  std::fill(twenty, twenty + 20, 'x');
  UNPACK_TEXT_WORDS(FStr(twenty, 20), w, -2);
  EXPECT_EQ(std::string(twenty, 20), std::string(20, ' '));
}

TEST(UnpackText, AtMost64Words) {
  std::vector<int32_t> w(70);
  for (int32_t i = 0; i < 70; ++i) {
    // Each word starts with a different character, so the test can tell which word reached which
    // place.
    const char c[4] = {static_cast<char>('!' + i), 'b', 'c', 'd'};
    w[i] = pack_word(c);
  }
  std::string text(300, 'x');
  UNPACK_TEXT_WORDS(FStr(text), w.data(), 70);
  // Word 63 is the last one unpacked and starts at character 63 * 4 = 252. Words 64 to 69 are
  // ignored, and the remaining 300 - 256 = 44 characters become blanks.
  EXPECT_EQ(text[252], static_cast<char>('!' + 63));
  EXPECT_EQ(text.substr(253, 3), "bcd");
  EXPECT_EQ(text.substr(256), std::string(44, ' '));
}

TEST(PackText, RoundTripAndByteValues) {
  std::string text(256, ' ');
  for (int i = 0; i < 256; ++i) text[i] = static_cast<char>(i);  // every byte value, 0..255
  std::vector<int32_t> w(64);
  PACK_TEXT_WORDS(text, w.data(), 256);
  // The last four bytes are 0xFC to 0xFF, lowest first. If char were widened with its sign, the
  // upper bytes of the word would be spoilt.
  EXPECT_EQ(w[63], static_cast<int32_t>(0xFFFEFDFCu));  // high characters stay unsigned bytes
  std::string back(256, '?');
  UNPACK_TEXT_WORDS(FStr(back), w.data(), 64);
  EXPECT_EQ(back, text);
  for (int n : {4, 60, 120}) {
    std::string t;
    for (int i = 0; i < n; ++i) t += static_cast<char>('A' + i % 26);
    std::vector<int32_t> v(n / 4);
    PACK_TEXT_WORDS(t, v.data(), n);
    std::string u(n, '?');
    UNPACK_TEXT_WORDS(FStr(u), v.data(), n / 4);
    EXPECT_EQ(u, t);
  }
}

TEST(FillHelpers, CountsAndLimits) {
  char t[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  BLANK_FILL_TEXT(FStr(t, 6), 3);
  EXPECT_EQ(std::string(t, 6), "   def");
  // The text passed here is just four characters long, so the count 9 must not reach 'e' and 'f'
  // behind it.
  BLANK_FILL_TEXT(FStr(t, 4), 9);  // clamped to the text's length
  EXPECT_EQ(std::string(t, 6), "    ef");
  BLANK_FILL_TEXT(FStr(t, 6), -1);
  EXPECT_EQ(std::string(t, 6), "    ef");

  int32_t iv[3] = {1, 2, 3};
  ZERO_INT_ARRAY(iv, 2);
  EXPECT_EQ(std::vector<int32_t>(iv, iv + 3), (std::vector<int32_t>{0, 0, 3}));
  ZERO_INT_ARRAY(iv + 2, 0);
  EXPECT_EQ(iv[2], 3);
  float rv[3] = {1, 2, 3};
  ZERO_REAL_ARRAY(rv, 3);
  EXPECT_EQ(std::vector<float>(rv, rv + 3), (std::vector<float>{0, 0, 0}));

  // One element more than the 3 x 4 matrix needs guards the end.
  std::vector<double> d(13, 7.0);
  ZERO_DOUBLE_MATRIX(d.data(), 3, 4);
  EXPECT_EQ(std::count(d.begin(), d.end(), 0.0), 12);
  EXPECT_EQ(d[12], 7.0);
  std::vector<double> e(6, 7.0);
  ZERO_DOUBLE_MATRIX(e.data(), 0, 4);
  // The product of -2 and -3 is 6, so testing the product alone would clear the whole array. Each
  // dimension has to be checked by itself.
  ZERO_DOUBLE_MATRIX(e.data(), -2, -3);
  EXPECT_EQ(std::count(e.begin(), e.end(), 7.0), 6);
}

TEST(Transpose, TwoWordElements) {
  // Element (i, j) holds the pair (i, j); 2 x 3 stored column by column.
  std::vector<int32_t> t = {1, 1, 2, 1, 1, 2, 2, 2, 1, 3, 2, 3};
  int32_t ierr = -7;
  // Each pair moves as a unit and keeps its inner order. Element (1, 2), third in the input,
  // becomes second in the result.
  TRANSPOSE_IN_PLACE(t.data(), 2, 3, 6, ierr);
  EXPECT_EQ(t, (std::vector<int32_t>{1, 1, 1, 2, 1, 3, 2, 1, 2, 2, 2, 3}));
  EXPECT_EQ(ierr, 0);

  std::vector<float> sq(18);
  for (int k = 0; k < 18; ++k) sq[k] = static_cast<float>(k);
  ierr = -7;
  TRANSPOSE_IN_PLACE(sq.data(), 3, 3, 6, ierr);
  // In pairs, the input is numbered 0 to 8, and the pair {6, 7} at place 3 changes places with {2,
  // 3} at place 1. The diagonal pairs stay.
  const std::vector<float> mirrored = {0, 1, 6, 7, 12, 13, 2, 3, 8, 9, 14, 15, 4, 5, 10, 11, 16, 17};
  EXPECT_EQ(sq, mirrored);
  EXPECT_EQ(ierr, 0);

  // A single row and a single column have the same layout in memory, so nothing may move, yet the
  // call must still report success.
  for (auto [n, m] : {std::pair{1, 5}, std::pair{5, 1}}) {
    std::vector<int32_t> line(10);
    std::iota(line.begin(), line.end(), 0);
    const auto before = line;
    ierr = -7;
    TRANSPOSE_IN_PLACE(line.data(), n, m, 6, ierr);
    EXPECT_EQ(line, before);
    EXPECT_EQ(ierr, 0);
  }
}

TEST(Transpose, OneWordElements) {
  std::vector<int32_t> t(12);
  std::iota(t.begin(), t.end(), 0);
  REORDER_2D_ARRAY(t.data(), 3, 4);
  // Element (i, j) moves from i + 3 * j to j + 4 * i, so the value 3, at row 0 and column 1, lands
  // at index 1.
  EXPECT_EQ(t, (std::vector<int32_t>{0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11}));
}

TEST(Transpose, RectangularTablesAgainstTheDefinition) {
  for (int n = 1; n <= 9; ++n) {
    for (int m = 1; m <= 9; ++m) {
      std::vector<float> a(n * m);
      // Distinct values make each misplaced element visible.
      for (int k = 0; k < n * m; ++k) a[k] = static_cast<float>(k) + 0.25f;
      std::vector<float> b = a;
      // All shapes from 1 x 1 to 9 x 9 are covered, with square, single-row and single-column
      // tables among them.
      REORDER_2D_ARRAY(b.data(), n, m);
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) ASSERT_EQ(b[j + m * i], a[i + n * j]) << n << "x" << m;
      // Transposing back restores the table.
      REORDER_2D_ARRAY(b.data(), m, n);
      // The second call swaps the dimensions, because the table is now m by n. Passing the old
      // ones would scramble any table that is not square.
      ASSERT_EQ(b, a) << n << "x" << m;
    }
  }
}

}  // namespace
}  // namespace vork
