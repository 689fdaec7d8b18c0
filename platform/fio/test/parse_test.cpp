// Strict number parsers and list-directed record splitting.
#include "platform/fio/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace vork::fio {
namespace {

TEST(ParseInt, AcceptsSignedDigitsWithinInt32) {
  const std::pair<const char*, int32_t> ok[] = {
      {"0", 0}, {"42", 42}, {"+42", 42}, {"-42", -42}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int32_t>::min()},
  };
  for (auto [s, want] : ok) {
    // None of the expected results is -99, so a parser that returned true without storing a value
    // would fail the comparison below.
    int32_t v = -99;
    EXPECT_TRUE(parse_int(s, v)) << s;
    EXPECT_EQ(v, want) << s;
  }
}

TEST(ParseInt, Refuses) {
  for (const char* s : {"", "+", "-", " 1", "1 ", "1 2", "2147483648", "-2147483649", "1.0", "1e3",
                        "0x10", "12a", "99999999999999999999999"}) {
    // A refused text must leave the caller's variable as it was, so 5 has to survive every
    // failure, including "2147483648", which is one past the int32_t maximum.
    int32_t v = 5;
    EXPECT_FALSE(parse_int(s, v)) << s;
    EXPECT_EQ(v, 5) << s;
  }
  // The 64-bit range is asymmetric: 9223372036854775808 is read with a minus sign but refused
  // without one.
  int64_t w = 0;
  EXPECT_TRUE(parse_int64("-9223372036854775808", w));
  EXPECT_EQ(w, std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(parse_int64("9223372036854775808", w));
}

TEST(ParseReal, AcceptsTheFortranForms) {
  const std::pair<const char*, double> ok[] = {
      {"1", 1.0},        {"1.", 1.0},         {".5", 0.5},      {"-.5", -0.5},
      {"+2.5", 2.5},     {"1E3", 1000.0},     {"1e-3", 1e-3},   {"1.5E+02", 150.0},
      {"2D3", 2000.0},   {"2d-1", 0.2},       {"0", 0.0},       {"000.000e5", 0.0},
      {"1e-400", 0.0},   {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"0.1", 0.1},      {"123456789012345678901234567890", 1.2345678901234568e29},
  };
  for (auto [s, want] : ok) {
    double v = -99.0;
    EXPECT_TRUE(parse_real(s, v)) << s;
    EXPECT_EQ(v, want) << s;
  }
  // -0.0 == 0.0 holds, so a value comparison would miss a lost sign; only signbit shows it.
  double v = 0;
  ASSERT_TRUE(parse_real("-0.0", v));
  EXPECT_TRUE(std::signbit(v));
}

TEST(ParseReal, Refuses) {
  // Overflow and underflow differ: "1e400" is refused, while "1e-400" above reads as 0. "1+5" is
  // refused here, though parse_list_real takes such forms.
  for (const char* s : {"", "+", "-", ".", "e5", "1e", "1e+", "1.5.2", "1,5", " 1", "1 ", "1 .5",
                        "1e 5", "inf", "-inf", "Infinity", "nan", "NaN", "0x1p3", "0X10", "1e3x",
                        "1f", "1e400", "-1e999", "1+5", "--1", "1.0q0", "1e5.0"}) {
    double v = 7.0;
    EXPECT_FALSE(parse_real(s, v)) << s;
    EXPECT_EQ(v, 7.0) << s;
  }
  double v = 0;
  EXPECT_FALSE(parse_real("2D3", v, false));  // "D" only where allowed
}

// A sign after the digits starts the exponent, so "1.5+3" is 1.5 * 10**3 = 1500 and "2-1" is 0.2.
// The range rules stay those of parse_real: "1-400" gives 0 and "1+400" is refused.
TEST(ParseListReal, TakesASignedExponentWithoutItsLetter) {
  const std::pair<const char*, double> ok[] = {
      {"1.5+3", 1500.0}, {"2-1", 0.2},    {"-.5-2", -0.005}, {"7", 7.0},
      {"1.5E+3", 1500.0}, {"2d2", 200.0}, {"0+5", 0.0},      {"1-400", 0.0},
  };
  for (auto [s, want] : ok) {
    double v = -99.0;
    EXPECT_TRUE(parse_list_real(s, v)) << s;
    EXPECT_EQ(v, want) << s;
  }
  for (const char* s : {"1.5+", "1+-3", "1++3", "1e+3+2", "1+3.0", "1+400", "-", "."}) {
    double v = 7.0;
    EXPECT_FALSE(parse_list_real(s, v)) << s;
    EXPECT_EQ(v, 7.0) << s;
  }
}

// Correct rounding: every double printed with 17 digits reads back to itself.
TEST(ParseReal, RoundTripsPrintedDoubles) {
  std::mt19937_64 gen(7);
  char buf[40];
  for (int i = 0; i < 5000; ++i) {
    // Raw random bits reach every exponent, which a uniform range of values would not.
    uint64_t bits = gen();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    // Infinities and NaNs are skipped because parse_real refuses their printed texts.
    if (!std::isfinite(x)) continue;
    // This prints one digit before the point and 17 after it; 17 significant digits already
    // identify a double, so exact equality can be demanded.
    std::snprintf(buf, sizeof buf, "%.17e", x);
    double back = 0;
    ASSERT_TRUE(parse_real(buf, back)) << buf;
    ASSERT_EQ(back, x) << buf;
  }
}

// A wrong return value is reported here without stopping the test, and the items are handed back
// either way.
std::vector<ListItem> split(std::string_view rec, bool& slash, bool expect_ok = true) {
  std::vector<ListItem> items;
  EXPECT_EQ(split_list(rec, items, slash), expect_ok) << rec;
  return items;
}

// Renders the items as one string to compare, so "3*7 2*" becomes 7|7|7|<null>|<null>. Null is
// tested first, and the q: mark tells a quoted text from a bare one.
std::string show(const std::vector<ListItem>& items) {
  std::string s;
  for (const auto& it : items) {
    if (!s.empty()) s += '|';
    if (it.null) s += "<null>";
    else if (it.complex) s += "(" + std::string(it.text) + ")";
    else if (it.quoted) s += "q:" + it.value();
    else s += std::string(it.text);
  }
  return s;
}

TEST(SplitList, SeparatorsRepeatsNullsAndQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 2  3", "1|2|3"},
      {"1,2 , 3", "1|2|3"},
      {"1,,3", "1|<null>|3"},
      {",5", "<null>|5"},
      {"1,2,", "1|2"},  // the end of the record is no value
      {"3*7 2*", "7|7|7|<null>|<null>"},
      {"2*,9", "<null>|<null>|9"},
      {"'it''s' \"a\"\"b\"", "q:it's|q:a\"b"},
      {"'a, b/c'", "q:a, b/c"},
      {"(1.0, -2.5) 2*(0,1)", "(1.0, -2.5)|(0,1)|(0,1)"},
      {"  ", ""},
      {"NAME  value", "NAME|value"},
      {"\t4\t5", "4|5"},
  };
  for (auto [rec, want] : cases) {
    // Starts true so that split_list itself has to clear it for a record without a slash.
    bool slash = true;
    EXPECT_EQ(show(split(rec, slash)), want) << rec;
    EXPECT_FALSE(slash) << rec;
  }
}

TEST(SplitList, SlashEndsTheList) {
  bool slash = false;
  EXPECT_EQ(show(split("1 2 / 3 4", slash)), "1|2");
  EXPECT_TRUE(slash);
  EXPECT_EQ(show(split("5/", slash)), "5");
  EXPECT_TRUE(slash);
  // The slash inside the quotes is text; only the one after them ends the list.
  EXPECT_EQ(show(split("'a/b' /", slash)), "q:a/b");
  EXPECT_TRUE(slash);
}

TEST(SplitList, MalformedRecords) {
  // Only the false return is checked; what items and slash hold after a failure is left open.
  for (const char* rec : {"'open", "\"open''", "(1,2", "(1 2)", "(1,2,3)", "0*5", "'a'b", "(1,2)x",
                          "9999999*1"}) {
    bool slash = false;
    split(rec, slash, false);
  }
}

TEST(SplitList, ComplexParts) {
  bool slash = false;
  // Splitting checks just the shape of a complex item, so "(1,x)" passes here and is refused only
  // by parse_complex.
  auto items = split("( 1.5 , -2E1 ) (1,x)", slash);
  ASSERT_EQ(items.size(), 2u);
  double re = 0, im = 0;
  ASSERT_TRUE(parse_complex(items[0], re, im));
  EXPECT_EQ(re, 1.5);
  EXPECT_EQ(im, -20.0);
  EXPECT_FALSE(parse_complex(items[1], re, im));
}

}  // namespace
}  // namespace vork::fio
