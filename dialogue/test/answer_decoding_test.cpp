/*
 * Checks how answer texts become numbers, comparing the real, the integer and the status that come
 * back. The DecodeValue tests go through decode(), which calls DECODE_VALUE or, for integer
 * answers, decode_integer_value; the ReadNumberText tests call READ_NUMBER_TEXT directly. The two
 * roads differ on purpose in the expected values: one takes "1E" as 1 and holds large values at a
 * maximum, the other refuses both. Outputs are mostly preset to values no case expects, so that an
 * output left untouched shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogue/tirs.h"

namespace vork {
namespace {

struct Decoded {
  float r = -999.f;
  int32_t i = -999;
  int32_t st = -999;
  std::string text;
};

// A negative n means the whole text, while 0 is passed on as it is, so that the refusal of an
// empty length can be tested. The text is a copy because the decoder changes it in place.
Decoded decode(std::string text, int32_t n = -1, bool integer = false) {
  Decoded d;
  if (n < 0) n = static_cast<int32_t>(text.size());
  if (integer) {
    decode_integer_value(d.r, d.i, text, n, d.st);
  } else {
    DECODE_VALUE(d.r, d.i, text, n, d.st);
  }
  // Taken after the call, so it shows the upper-casing.
  d.text = text;
  return d;
}

struct Case {
  const char* text;
  float r;
  int32_t i;
};

TEST(DecodeValue, Numbers) {
  // The large values fit an exponent held at 38 before the result is held at 1.7E38: 1E50 gives
  // 1E38, while 9E40 becomes 9E38 and then 1.7E38. The integer is cut towards zero, and is 0 with
  // status 0 when the real is too large for it.
  const Case cases[] = {
      {"12", 12.0f, 12},           {"-3.7", -3.7f, -3},       {".5", 0.5f, 0},
      {"1.5E3", 1500.0f, 1500},    {"2E-2", 0.02f, 0},        {"E5", 100000.0f, 100000},
      {"1E50", 1.0e38f, 0},        {"9E40", 1.7e38f, 0},      {"1 2", 12.0f, 12},
      {"3000000000", 3.0e9f, 0},   {"1.9", 1.9f, 1},          {"-1.9", -1.9f, -1},
      {"+7", 7.0f, 7},             {"5.", 5.0f, 5},           {"  42  ", 42.0f, 42},
      {"1.5E+3", 1500.0f, 1500},   {"0.1", 0.1f, 0},          {"-0", 0.0f, 0},
      // The largest single-precision value the decoder gives is 1.7E38, with its sign.
      {"100E37", 1.7e38f, 0},      {"-9E40", -1.7e38f, 0},    {"-100E37", -1.7e38f, 0},
      {"1.5E38", 1.5e38f, 0},      {"1E-50", 0.0f, 0},
      {"1234567890123456789012345678901234567890123", 1.7e38f, 0},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.text);
    EXPECT_EQ(d.st, 0) << c.text;
    // Exact comparison, but -0 and 0 compare equal, so the sign of a zero is not tested here.
    EXPECT_EQ(d.r, c.r) << c.text;
    EXPECT_EQ(d.i, c.i) << c.text;
  }
}

TEST(DecodeValue, IntegersAreExact) {
  const Decoded a = decode("123456789");
  EXPECT_EQ(a.st, 0);
  EXPECT_EQ(a.i, 123456789);
  EXPECT_EQ(a.r, 123456789.0f);  // the real keeps its single-precision rounding
  const Decoded b = decode("2147483647");
  EXPECT_EQ(b.st, 0);
  EXPECT_EQ(b.i, 2147483647);
  const Decoded c = decode("-2147483648");
  EXPECT_EQ(c.i, INT32_MIN);
  // 16777217 is 2**24 + 1, which single precision cannot hold; the integer would be 16777216 if it
  // were taken from the real.
  const Decoded d = decode("16777217");
  EXPECT_EQ(d.i, 16777217);
  const Decoded f = decode("0000000000000012");
  EXPECT_EQ(f.i, 12);
}

// The text goes through the formatted real read into a REAL: a field without digits reads as
// 0, a mantissa is 1 only when the E stands first, and the integer is the REAL truncated while
// its magnitude is below 2**31. Floats near 2**31 are 128 apart: 2147483583 rounds down to
// 2147483520, 2147483584 (the midpoint) to even, which is 2**31.
TEST(DecodeValue, FollowsTheRealRead) {
  // "0.99999999" rounds to 1 in single precision before the cut, so its integer is 1 and not 0. "
  // E5" gives 0 because the blank stands before the E, while the blank in "2.5E 1" is passed over.
  const Case cases[] = {
      {"0.99999999", 1.0f, 1},
      {"2147483647.5", 2147483648.0f, 0},
      {"2147483647.0", 2147483648.0f, 0},
      {"-2147483647.5", -2147483648.0f, 0},
      {"2147483583.0", 2147483520.0f, 2147483520},
      {"2147483584.0", 2147483648.0f, 0},
      {"2147483584", 2147483648.0f, 2147483584},  // an integer literal stays exact
      {"16777217.0", 16777216.0f, 16777216},
      {".", 0.0f, 0},
      {"+", 0.0f, 0},
      {"-", 0.0f, 0},
      {"+.", 0.0f, 0},
      {"E", 1.0f, 1},
      {"1E", 1.0f, 1},
      {"1E.", 1.0f, 1},
      {"1E+", 1.0f, 1},
      {"2.5E 1", 25.0f, 25},
      {" E5", 0.0f, 0},
      {"+E5", 0.0f, 0},
      {".E5", 0.0f, 0},
      {"- 1.5", -1.5f, -1},
  };
  for (const Case& c : cases) {
    const Decoded d = decode(c.text);
    EXPECT_EQ(d.st, 0) << c.text;
    EXPECT_EQ(d.r, c.r) << c.text;
    EXPECT_EQ(d.i, c.i) << c.text;
  }
}

TEST(DecodeValue, IntegerAnswersOutsideInt32AreRefused) {
  EXPECT_EQ(decode("2147483647", -1, true).st, 0);
  EXPECT_EQ(decode("2147483647", -1, true).i, 2147483647);
  // DECODE_VALUE reports such a value with status 0 and integer 0; decode_integer_value turns it
  // into status 1.
  EXPECT_EQ(decode("2147483648", -1, true).st, 1);
  EXPECT_EQ(decode("-2147483649", -1, true).st, 1);
  EXPECT_EQ(decode("3E9", -1, true).st, 1);
  EXPECT_EQ(decode("1.9", -1, true).i, 1);
  EXPECT_EQ(decode("2147483647.5", -1, true).st, 1);  // the REAL is 2**31
  EXPECT_EQ(decode("2147483648", -1, false).st, 0);  // fine as a real
}

TEST(DecodeValue, Failures) {
  // "1D3" and "1.5-2" are refused here, although READ_NUMBER_TEXT takes a D exponent and a signed
  // exponent without its letter.
  const char* not_numbers[] = {"abc", "1.2.3", "1E2E3", "1D3", "--1", "1.5-2", "1+", "1E1.2.",
                               "inf", "nan", "0x10", "1-2", "12a"};
  for (const char* t : not_numbers) EXPECT_EQ(decode(t).st, 1) << t;
  // Blank text has its own status, -1, and a length of 0 or 51 gives 2, apart from the 1 of a
  // malformed number.
  EXPECT_EQ(decode("    ").st, -1);
  EXPECT_EQ(decode("12", 0).st, 2);
  EXPECT_EQ(decode(std::string(51, '1'), 51).st, 2);
  const Decoded d = decode("12", 0);
  EXPECT_EQ(d.i, -999);  // nothing set
}

TEST(DecodeValue, UpperCasesTheWholeText) {
  // Only the first three characters are decoded, yet the letters after them are changed as well.
  const Decoded d = decode("1e3 abc", 3);
  EXPECT_EQ(d.st, 0);
  EXPECT_EQ(d.r, 1000.0f);
  EXPECT_EQ(d.text, "1E3 ABC");
}

TEST(ReadNumberText, FreeFormat) {
  float r = 0;
  int32_t i = 0, st = 9;
  READ_NUMBER_TEXT(r, i, "12", 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i, 12);
  // Status -1 still delivers the real; only the integer does not fit and is set to 0.
  READ_NUMBER_TEXT(r, i, " 3E9", 4, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(r, 3.0e9f);
  EXPECT_EQ(i, 0);
  // The comma ends the value, so the 7 is not looked at.
  READ_NUMBER_TEXT(r, i, "  -2.5,7", 8, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r, -2.5f);
  EXPECT_EQ(i, -2);
  READ_NUMBER_TEXT(r, i, "1.5D2 x", 7, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(r, 150.0f);
  // "1e99" fails here and is not held at a maximum as in DECODE_VALUE.
  for (const char* t : {"x", "   ", ",5", "/", "1e", "1e99", "inf"}) {
    READ_NUMBER_TEXT(r, i, std::string_view(t), static_cast<int32_t>(std::strlen(t)), st);
    EXPECT_EQ(st, 1) << t;
  }
  READ_NUMBER_TEXT(r, i, "5", 0, st);
  EXPECT_EQ(st, 1);
}

// What a list-directed read of one REAL takes: a signed exponent without its letter, "r*value"
// for the value, and 2**31 tested on the REAL (2147483600 rounds to 2**31 in single precision).
TEST(ReadNumberText, ListDirectedForms) {
  struct Row {
    const char* text;
    int32_t st;
    float r;
    int32_t i;
  };
  // "2-1" is 2E-1, so 0.2. In "1*-7 8" the count 1 applies to -7 and the 8 is left. 2147483583
  // gives 2147483520 because the integer comes from the rounded real, where DECODE_VALUE keeps a
  // literal exact. "4E38" is above the largest single-precision value, about 3.4E38.
  const Row rows[] = {
      {"1.5+3", 0, 1500.0f, 1500},          {"2-1", 0, 0.2f, 0},
      {"-4.5D-1", 0, -0.45f, 0},            {"2*3.5", 0, 3.5f, 3},
      {"1*-7 8", 0, -7.0f, -7},             {"2147483600", -1, 2147483648.0f, 0},
      {"2147483583", 0, 2147483520.0f, 2147483520},
      {"-2147483584", -1, -2147483648.0f, 0},
      {"2*", 1, -9.0f, -9},                 {"2*,5", 1, -9.0f, -9},
      {"0*3", 1, -9.0f, -9},                {"+2*3", 1, -9.0f, -9},
      {"*3", 1, -9.0f, -9},                 {"1.5+", 1, -9.0f, -9},
      {"+", 1, -9.0f, -9},                  {".", 1, -9.0f, -9},
      {"'12'", 1, -9.0f, -9},               {"4E38", 1, -9.0f, -9},
  };
  for (const Row& row : rows) {
    // Preset anew for each row: the -9 expected with status 1 proves that a failed read leaves
    // both values alone.
    float r = -9.0f;
    int32_t i = -9, st = 9;
    READ_NUMBER_TEXT(r, i, std::string_view(row.text), static_cast<int32_t>(std::strlen(row.text)),
                     st);
    EXPECT_EQ(st, row.st) << row.text;
    EXPECT_EQ(r, row.r) << row.text;
    EXPECT_EQ(i, row.i) << row.text;
  }
}

}  // namespace
}  // namespace vork
