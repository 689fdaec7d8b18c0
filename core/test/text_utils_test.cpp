// Array, text and token utilities.
#include "core/text_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/testing.h"

namespace vork {
namespace {

// Exercises the array, sorting, norm and token routines on small inputs with known answers. Many
// cases place a sentinel just past the requested length, or preset a status or count, so that a
// write too far or a missing write shows up. Routines that report errors get a unit number and a
// status argument, and their text is read back from a fresh runtime. Here the fourth value, 9,
// must survive all three calls, which work in turn on the same array.
TEST(ConstantOps, ApplyToTheFirstNValues) {
  testing::ScopedRuntime r;
  float a[4] = {1.0f, 2.0f, 3.0f, 9.0f};
  int32_t ierr = 4;  // left as it was on success
  CONADD(a, 3, 0.5f, 6, ierr);
  EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{1.5f, 2.5f, 3.5f, 9.0f}));
  CONMUL(a, 3, 2.0f, 6, ierr);
  EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{3.0f, 5.0f, 7.0f, 9.0f}));
  CONSET(a, 2, -1.0f, 6, ierr);
  EXPECT_EQ(std::vector<float>(a, a + 4), (std::vector<float>{-1.0f, -1.0f, 7.0f, 9.0f}));
  EXPECT_EQ(ierr, 4);
  EXPECT_EQ(r->captured(), "");
}

TEST(ConstantOps, EmptyLengthIsAnError) {
  using Op = void (*)(float*, int32_t, float, int32_t, int32_t&);
  const std::pair<Op, const char*> ops[] = {{CONADD, "CONADD"}, {CONMUL, "CONMUL"},
                                            {CONSET, "CONSET"}};
  // A runtime per case keeps the captured text to one call, so the whole message can be compared
  // exactly. The array must stay unchanged when the length is zero or negative.
  for (const auto& [op, name] : ops) {
    for (int32_t n : {0, -3}) {
      testing::ScopedRuntime r;
      float a[2] = {1.0f, 2.0f};
      int32_t ierr = 0;
      op(a, n, 5.0f, 6, ierr);
      EXPECT_EQ(ierr, -1);
      EXPECT_EQ(a[0], 1.0f);
      EXPECT_EQ(a[1], 2.0f);
      EXPECT_EQ(r->captured(), std::string("\n *** ERROR RETURN FROM ROUTINE - ") + name +
                                   "\n *** AT OR NEAR LABEL  500, IERR =   -1   ***\n\n");
    }
  }
}

TEST(CopyIntArray, CopiesAndClearsStatus) {
  const int32_t src[3] = {7, -8, 9};
  int32_t dst[4] = {0, 0, 0, 42};
  // Unlike the constant operations, which leave the status alone on success, the copy resets it:
  // -5 must become 0. The 42 guards the element after the third.
  int32_t ierr = -5;
  COPY_INT_ARRAY(src, dst, 3, 6, ierr);
  EXPECT_EQ(std::vector<int32_t>(dst, dst + 4), (std::vector<int32_t>{7, -8, 9, 42}));
  EXPECT_EQ(ierr, 0);
}

TEST(IndexHeapSort, SmallCases) {
  const float v[3] = {3.0f, 1.0f, 2.0f};
  int32_t index[3] = {};
  INDEX_HEAP_SORT(3, v, index);
  // The result holds 1-based positions in ascending order of value and v itself is const: the
  // smallest, 1.0, is at position 2, then 2.0 at 3 and 3.0 at 1.
  EXPECT_EQ(std::vector<int32_t>(index, index + 3), (std::vector<int32_t>{2, 3, 1}));
  int32_t one = 0;
  INDEX_HEAP_SORT(1, v, &one);
  EXPECT_EQ(one, 1);
  // With no values to sort, the index array must not be written.
  int32_t untouched = 99;
  INDEX_HEAP_SORT(0, v, &untouched);
  EXPECT_EQ(untouched, 99);
}

TEST(IndexHeapSort, OrdersRandomValuesWithTies) {
  std::mt19937 gen(12345);
  // Only 41 distinct values are possible, so the run with n = 100 must contain ties.
  std::uniform_int_distribution<int> d(-20, 20);
  for (int32_t n : {2, 5, 16, 17, 100}) {
    std::vector<float> v(n);
    for (float& x : v) x = static_cast<float>(d(gen)) * 0.5f;
    std::vector<int32_t> index(n);
    INDEX_HEAP_SORT(n, v.data(), index.data());
    std::vector<int32_t> seen = index;
    std::sort(seen.begin(), seen.end());
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], i + 1);  // a permutation of 1..n
    // Neighbours are compared with <=, so equal values may come in either order; the 1-based index
    // needs the -1 to reach v.
    for (int32_t i = 1; i < n; ++i) EXPECT_LE(v[index[i - 1] - 1], v[index[i] - 1]) << n;
  }
}

TEST(VectorNorm, Values) {
  const float x[3] = {3.0f, 4.0f, 12.0f};
  EXPECT_EQ(VECTOR_NORM(x, 2), 5.0f);
  // 9 + 16 + 144 = 169, whose root is exactly 13; a length of zero or less gives 0.
  EXPECT_EQ(VECTOR_NORM(x, 3), 13.0f);
  EXPECT_EQ(VECTOR_NORM(x, 0), 0.0f);
  EXPECT_EQ(VECTOR_NORM(x, -1), 0.0f);
}

TEST(UpperCaseText, OnlyLettersAToZ) {
  // Ten characters in a field of twelve, so two trailing blanks are expected; the byte above ASCII
  // must pass through unchanged.
  FText<12> t("Mg 4x_{z}\xe9");
  UPPER_CASE_TEXT(t);
  EXPECT_EQ(std::string(t.cs().view()), "MG 4X_{Z}\xe9  ");
}

TEST(IsBlankChar, BlankTabAndCarriageReturn) {
  EXPECT_TRUE(IS_BLANK_CHAR(' '));
  EXPECT_TRUE(IS_BLANK_CHAR('\t'));
  EXPECT_TRUE(IS_BLANK_CHAR('\r'));
  EXPECT_FALSE(IS_BLANK_CHAR('\n'));
  EXPECT_FALSE(IS_BLANK_CHAR('\0'));
  EXPECT_FALSE(IS_BLANK_CHAR('x'));
}

TEST(BatchTokenSplit, WordsTabsAndBlanks) {
  FText<16> tokens[20];
  int32_t n = -1;
  // The tab separates the words and the trailing carriage return counts as blank, so it must not
  // end up in the token "3".
  BATCH_TOKEN_SPLIT(FText<500>("  CALC_EQ\t3\r"), 20, tokens, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(std::string(tokens[0].cs().view()), "CALC_EQ         ");
  EXPECT_EQ(std::string(tokens[1].cs().view()), "3               ");

  FText<16> blank_tokens[3];
  // A blank line yields a count of 0 and must leave the slots as they were.
  blank_tokens[0].s().assign("keep");
  BATCH_TOKEN_SPLIT(FText<40>(""), 3, blank_tokens, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(blank_tokens[0].trimmed(), "keep");
}

TEST(BatchTokenSplit, LimitsAndLongTokens) {
  std::string line;
  // Twenty-five words against a limit of 20: the surplus is dropped, the count stops at 20 and the
  // 21st slot keeps its text.
  for (int k = 1; k <= 25; ++k) line += " W" + std::to_string(k);
  FText<4> tokens[21];
  tokens[20].s().assign("keep");
  int32_t n = 0;
  BATCH_TOKEN_SPLIT(line, 20, tokens, n);
  ASSERT_EQ(n, 20);
  EXPECT_EQ(std::string(tokens[0].cs().view()), "W1  ");
  EXPECT_EQ(std::string(tokens[19].cs().view()), "W20 ");
  EXPECT_EQ(tokens[20].trimmed(), "keep");

  // A token that ends the line, and one longer than its slot.
  char slots[2 * 3];
  // Slots are three characters wide and lie back to back without terminators: "ab" is padded to
  // "ab " and "ABCDEFG" is cut to "ABC".
  BATCH_TOKEN_SPLIT("ab ABCDEFG", 2, slots, 3, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(std::string(slots, 6), "ab ABC");

  // The count still holds 2 from the call before, so reading 0 shows that it is set even when no
  // slot is allowed.
  BATCH_TOKEN_SPLIT("a b", 0, slots, 3, n);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace vork
