// The card-image reader and its value decoders.
#include "dialogue/card_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

constexpr int32_t kIn = 44;

// A card file on unit 44 with messages on the captured standard output (unit 6).
class CardReader : public ::testing::Test {
 protected:
  void cards(const std::string& text, int32_t message_unit = 6) {
    testing::write_file(dir_ / "cards.dat", text);
    fio::OpenSpec spec;
    spec.status = fio::Status::Old;
    ASSERT_EQ(fio::open(kIn, "cards.dat", spec), 0);
    FREAD_INIT();
    FREAD_SET_STATE(kFreadInputUnitWord, kIn);
    FREAD_SET_STATE(kFreadMessageUnitWord, message_unit);
  }
  std::string out() const { return rt().captured(); }
  int32_t column() const {
    int32_t c = -1;
    FREAD_GET_STATE(kFreadColumnWord, c);
    return c;
  }
  testing::ScopedRuntime rt_;
  testing::TempDir dir_;
};

int32_t packed(const char* four) {
  return static_cast<int32_t>(static_cast<uint32_t>(four[0]) | static_cast<uint32_t>(four[1]) << 8 |
                              static_cast<uint32_t>(four[2]) << 16 |
                              static_cast<uint32_t>(four[3]) << 24);
}

TEST_F(CardReader, CommentsContinuationSlashDollarAndEndOfCard) {
  cards("' a comment card\n"
        " ' not a comment\n"
        "1 & 99 ignored\n"
        "2\n"
        "1 / 3\n"
        "1 $ 2\n"
        "5\tx6\r\n");
  FREAD_NEXT_CARD();
  EXPECT_EQ(FREAD_CHAR_AT(2), '\'');
  FREAD_NEXT_CARD();
  int32_t a = -1, b = -1, c = -1;
  FREAD_INT2(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  FREAD_NEXT_CARD();
  a = b = c = -1;
  FREAD_INT3(a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, 3);
  FREAD_NEXT_CARD();
  a = b = c = -1;
  FREAD_INT3(a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  FREAD_INT1(b);  // the rest of the card stays ignored
  EXPECT_EQ(b, -1);
  char ignored[4] = {'k', 'e', 'e', 'p'};
  DECC1(FStr(ignored, 4), 4);  // by the text decoders too
  DECT1(FStr(ignored, 4), 4);
  EXPECT_EQ(std::string(ignored, 4), "keep");
  int32_t w = 0;
  FREAD_GET_STATE(kFreadRestIgnoredWord, w);
  EXPECT_EQ(w, 1);
  FREAD_NEXT_CARD();  // TAB and CR count as blanks
  EXPECT_EQ(FREAD_CHAR_AT(2), ' ');
  a = b = c = -1;
  FREAD_INT1(a);
  char t[4];
  DECC1(FStr(t, 4), 4);
  FREAD_INT1(c);  // past the last item: unchanged
  EXPECT_EQ(a, 5);
  EXPECT_EQ(std::string(t, 4), "x6  ");
  EXPECT_EQ(c, -1);
  EXPECT_EQ(FREAD_STATUS(), 0);
  EXPECT_EQ(out(), "");
  FREAD_NEXT_CARD();
  EXPECT_TRUE(FREAD_AT_EOF());
  FREAD_INT1(c);
  EXPECT_EQ(c, -1);
}

TEST_F(CardReader, IntegerLimits) {
  cards("2147483647 1999999999 -2147483647 +7 -0\n2147483648\n-2147483648\n");
  FREAD_NEXT_CARD();
  int32_t v[5] = {0, 0, 0, 0, 99};
  FREAD_INT5(v[0], v[1], v[2], v[3], v[4]);
  EXPECT_EQ(v[0], 2147483647);
  EXPECT_EQ(v[1], 1999999999);
  EXPECT_EQ(v[2], -2147483647);
  EXPECT_EQ(v[3], 7);
  EXPECT_EQ(v[4], 0);
  EXPECT_EQ(FREAD_STATUS(), 0);
  for (int k = 0; k < 2; ++k) {
    FREAD_NEXT_CARD();
    int32_t x = 0;
    FREAD_INT1(x);
    EXPECT_EQ(FREAD_STATUS(), -1);
    EXPECT_EQ(std::abs(x), 214748364);
  }
}

TEST_F(CardReader, IllegalCharacterReportInEnglishAndNorwegian) {
  cards("12x4 56\n12x4 56\n");
  FREAD_NEXT_CARD();
  int32_t a = 0, b = -1;
  FREAD_INT1(a);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(FREAD_STATUS(), -1);
  const std::string card = "12x4 56" + std::string(252, ' ');
  const std::string marks = "   *" + std::string(76, ' ');
  const std::string report = "\n  *** ERROR IN FREAD *** ILLEGAL CHARACTER\n " + card + "\n" +
                             marks + "\n     LINE 1 OF FILE cards.dat\n\n";
  EXPECT_EQ(out(), report);
  FREAD_INT1(b);  // digits after the first illegal character are not taken; report again
  EXPECT_EQ(b, 0);
  EXPECT_EQ(out(), report + report);
  FREAD_SET_STATE(kFreadMessageUnitWord, -6);
  FREAD_NEXT_CARD();
  FREAD_INT1(a);
  EXPECT_EQ(out().substr(2 * report.size()),
            "\n  *** FEIL I FREAD *** ULOVLIG TEGN\n " + card + "\n" + marks +
                "\n     LINJE 2 I FIL cards.dat\n\n");
}

// The marks of a card stay when its item list continues on the next card: the report shows
// them under the last card read.
TEST_F(CardReader, ContinuationKeepsTheMarks) {
  cards("12x4 &\n5\n");
  FREAD_NEXT_CARD();
  int32_t a = 0, b = -1;
  FREAD_INT2(a, b);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 0);  // digits after the illegal character are not taken
  EXPECT_EQ(FREAD_STATUS(), -1);
  EXPECT_EQ(out(), "\n  *** ERROR IN FREAD *** ILLEGAL CHARACTER\n 5" + std::string(258, ' ') +
                       "\n   *" + std::string(76, ' ') + "\n     LINE 2 OF FILE cards.dat\n\n");
}

// A record is cut to the card's 260 columns. Decoding that reaches the cut while the record
// held text there marks the card in error at column 261 (once), keeping what was read before.
TEST_F(CardReader, TextCutAtColumn260IsAnError) {
  auto at = [](int32_t col, const std::string& text, std::string line = "") {
    line.resize(static_cast<std::size_t>(col - 1), ' ');
    return line + text;
  };
  cards(at(258, "12345", "1") + "\n" +                // a number crossing the cut
        at(300, "3", "1 2") + "\n" +                  // an item wholly past it
        at(256, "12345", "7") + std::string(80, ' ') + "\t\n" +  // ends at 260, blanks after
        "'" + std::string(400, 'x') + "\n" +          // a comment card is never looked at
        at(259, "ABCDEF", "AB") + "\n" +              // a text item crossing the cut
        at(256, "FIELDXY", at(250, "AB")) + "\n" +    // a fixed field crossing the cut
        "9 &\n" + at(261, "4", "8") + "\n",          // a continuation card with text past it
        0);
  FREAD_NEXT_CARD();
  int32_t a = -1, b = -1, c = -1;
  FREAD_INT2(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 123);
  EXPECT_EQ(FREAD_STATUS(), -1);
  FREAD_INT1(c);  // counted once
  EXPECT_EQ(FREAD_STATUS(), -1);
  EXPECT_EQ(column(), 260);
  FREAD_RESTART_CARD();
  FREAD_INT2(a, b);
  EXPECT_EQ(FREAD_STATUS(), -1);

  FREAD_NEXT_CARD();
  a = b = c = -1;
  FREAD_INT2(a, b);  // the cut text is not reached
  EXPECT_EQ(FREAD_STATUS(), 0);
  FREAD_INT1(c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(FREAD_STATUS(), -1);

  FREAD_NEXT_CARD();
  a = b = c = -1;
  FREAD_INT3(a, b, c);
  EXPECT_EQ(b, 12345);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(FREAD_STATUS(), 0);

  FREAD_NEXT_CARD();  // skips the comment card
  char t[8];
  DECC1(FStr(t, 8), 8);
  EXPECT_EQ(FREAD_STATUS(), 0);
  DECC1(FStr(t, 8), 8);
  EXPECT_EQ(std::string(t, 8), "AB      ");
  EXPECT_EQ(FREAD_STATUS(), -1);

  FREAD_NEXT_CARD();
  char f7[7];
  DECT1(FStr(f7, 7), 5);
  EXPECT_EQ(std::string(f7, 5), "AB   ");
  EXPECT_EQ(FREAD_STATUS(), 0);
  DECT1(FStr(f7, 7), 7);
  EXPECT_EQ(std::string(f7, 7), "FIELD  ");
  EXPECT_EQ(FREAD_STATUS(), -1);

  FREAD_NEXT_CARD();
  a = b = c = -1;
  FREAD_INT3(a, b, c);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(FREAD_STATUS(), -1);
}

TEST_F(CardReader, MarksBeyondTheMarkerLineAreCountedOnly) {
  cards(std::string(99, ' ') + "7y\n");
  FREAD_NEXT_CARD();
  int32_t a = 0;
  FREAD_INT1(a);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(FREAD_STATUS(), -1);
  EXPECT_NE(out().find("\n" + std::string(80, ' ') + "\n"), std::string::npos);
}

// A REAL keeps nine integer digits (the tenth rounds) and nine fraction digits from the first
// significant one; a DOUBLE keeps what was written, to double precision.
TEST_F(CardReader, Reals) {
  struct Case {
    const char* item;
    double real;  // the value before rounding to single precision
    double dbl;
  };
  const Case cases[] = {
      {"1.5E3", 1500.0, 1500.0},
      {"-2.25", -2.25, -2.25},
      {".5", 0.5, 0.5},
      {"123456789499", 123456789000.0, 123456789499.0},
      {"123456789512", 123456790000.0, 123456789512.0},
      {"1234567890E-2", 12345678.9, 12345678.90},
      {"0.0000000001234", 1.234e-10, 1.234e-10},
      {"-.000123456789123", -1.23456789e-4, -1.23456789123e-4},
      {"3.14159265358979", 3.141592653, 3.14159265358979},
      {"2.718281828459045235360", 2.718281828, 2.718281828459045235360},
      {"12345678901234567890123", 1.23456789e22, 12345678901234567890123.0},
      {"1e-40", 1e-40, 1e-40},
      {"3.4E38", 3.4e38, 3.4e38},
      {"2.5e+2", 250.0, 250.0},
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.item) + "\n";
  cards(text + text);
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    float f = -1;
    FREAD_REAL1(f);
    EXPECT_EQ(f, static_cast<float>(c.real)) << c.item;
    EXPECT_EQ(FREAD_STATUS(), 0) << c.item;
  }
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    double d = -1;
    FREAD_DOUBLE1(d);
    EXPECT_EQ(d, c.dbl) << c.item;
    EXPECT_EQ(FREAD_STATUS(), 0) << c.item;
  }
}

// Values printed with as many digits as their precision needs read back to themselves.
TEST_F(CardReader, PrintedValuesReadBackExactly) {
  std::mt19937_64 gen(11);
  std::vector<double> dbl;
  std::vector<float> real;
  std::string text;
  char buf[40];
  while (dbl.size() < 600) {
    const uint64_t bits = gen();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    std::snprintf(buf, sizeof buf, "%.17g ", x);
    text += buf;
    dbl.push_back(x);
    if (dbl.size() % 6 == 0) text += "\n";
  }
  while (real.size() < 600) {
    const uint32_t bits = static_cast<uint32_t>(gen());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    std::snprintf(buf, sizeof buf, "%.9g ", static_cast<double>(x));
    text += buf;
    real.push_back(x);
    if (real.size() % 6 == 0) text += "\n";
  }
  cards(text);
  for (std::size_t k = 0; k < dbl.size(); k += 6) {
    FREAD_NEXT_CARD();
    double d[6];
    FREAD_DOUBLE6(d[0], d[1], d[2], d[3], d[4], d[5]);
    ASSERT_EQ(FREAD_STATUS(), 0);
    for (int j = 0; j < 6; ++j) ASSERT_EQ(d[j], dbl[k + j]) << FREAD_CHAR_AT(1);
  }
  for (std::size_t k = 0; k < real.size(); k += 6) {
    FREAD_NEXT_CARD();
    float f[6];
    FREAD_REAL6(f[0], f[1], f[2], f[3], f[4], f[5]);
    ASSERT_EQ(FREAD_STATUS(), 0);
    for (int j = 0; j < 6; ++j) ASSERT_EQ(f[j], real[k + j]);
  }
}

// A sign, a point or an exponent standing alone, by the rules of each kind: an integer takes a
// lone sign as 0 and marks every other character; a real needs no digit in any of its parts.
// An item with no digit before its exponent, or an exponent with no digit, is no number: it is
// marked and the variable keeps its preset, so that a value written as "-" is not taken for 0.
TEST_F(CardReader, ItemsWithoutDigitsAreNoNumbers) {
  constexpr float kKept = -7.0f;
  struct Case {
    const char* item;
    int32_t ivalue, istatus;  // as INTEGER
    bool number;              // a REAL and DOUBLE value (else kept, status -1)
    double rvalue;
  };
  const Case cases[] = {
      {"-", -7, -1, false, 0.0},   {"+", -7, -1, false, 0.0},  {".", -7, -1, false, 0.0},
      {"-.", -7, -1, false, 0.0},  {"E", -7, -1, false, 0.0},  {"e5", 0, -1, false, 0.0},
      {"+E3", 0, -1, false, 0.0}, {"1E", 1, -1, false, 0.0},  {"1.5E", 1, -2, false, 0.0},
      {"1E+", 1, -2, false, 0.0},  {".5", 0, -1, true, 0.5},   {"5.", 5, -1, true, 5.0},
      {"-0", 0, 0, true, -0.0},    {"+2e-1", 2, -2, true, 0.2},
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.item) + "\n";
  cards(text + text + text, 0);
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    int32_t v = -7;
    FREAD_INT1(v);
    EXPECT_EQ(v, c.ivalue) << c.item;
    EXPECT_EQ(FREAD_STATUS(), c.istatus) << c.item;
  }
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    float f = kKept;
    FREAD_REAL1(f);
    EXPECT_EQ(f, c.number ? static_cast<float>(c.rvalue) : kKept) << c.item;
    EXPECT_EQ(std::signbit(f), std::signbit(c.number ? c.rvalue : kKept)) << c.item;
    EXPECT_EQ(FREAD_STATUS(), c.number ? 0 : -1) << c.item;
  }
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    double d = kKept;
    FREAD_DOUBLE1(d);
    EXPECT_EQ(d, c.number ? c.rvalue : kKept) << c.item;
    EXPECT_EQ(FREAD_STATUS(), c.number ? 0 : -1) << c.item;
  }
}

// A card that ends before every value a group needs is refused while the values are required;
// a "/" still gives no value by design, and without the requirement the presets stay.
TEST_F(CardReader, RequiredValuesMissingAtTheEndOfTheCard) {
  cards("1.0 2.0\n1.0 / 3.0\n1.0 2.0\n4.0 &\n5.0 6.0\n");
  float a = -1, b = -1, c = -1;
  {
    const FreadValuesRequired required;
    FREAD_NEXT_CARD();
    FREAD_REAL3(a, b, c);
    EXPECT_EQ(FREAD_STATUS(), -1);
    EXPECT_EQ(c, -1.0f);
    EXPECT_EQ(out(), "\n  *** ERROR IN FREAD *** TOO FEW VALUES ON THE CARD\n 1.0 2.0" +
                         std::string(252, ' ') + "\n " + std::string(79, ' ') +
                         "\n      1 VALUE(S) MISSING AT THE END OF THE CARD"
                         "\n     LINE 1 OF FILE cards.dat\n\n");
    FREAD_NEXT_CARD();
    FREAD_REAL3(a, b, c);
    EXPECT_EQ(FREAD_STATUS(), 0);
    EXPECT_EQ(c, 3.0f);
  }
  FREAD_NEXT_CARD();
  c = -1;
  FREAD_REAL3(a, b, c);
  EXPECT_EQ(FREAD_STATUS(), 0);
  EXPECT_EQ(c, -1.0f);
  const FreadValuesRequired required;
  FREAD_NEXT_CARD();
  FREAD_REAL3(a, b, c);  // continued on the next card
  EXPECT_EQ(FREAD_STATUS(), 0);
  EXPECT_EQ(c, 6.0f);
}

// The end of a card's values: an item after them (a number split by a blank, a "/" for no
// variable, an item on the continuation card) is an error of the card, reported with the first
// one marked and its place; the end of the card, a "$" item and the end of the file are not.
TEST_F(CardReader, ValuesEndRefusesItemsAfterTheLastValue) {
  struct Case {
    const char* card;
    int32_t status;    // after the decoding of three reals and the end of the values
    int32_t marked;    // column of the "*" (0: none)
    float third;       // the third value decoded
  };
  const Case cases[] = {
      {"1.0 2.0 1.1300 +06", -1, 16, 1.13f},  // 1.1300E+06 split in two
      {"1.0 2.0 3.0", 0, 0, 3.0f},
      {"1.0 2.0 3.0 4 5", -2, 13, 3.0f},
      {"1.0 2.0 3.0 /", -1, 13, 3.0f},
      {"1.0 2.0 3.0 $ 4 5", 0, 0, 3.0f},
      {"1.0 2.0 3.0 &", -1, 0, 3.0f},  // the continuation card holds the item
  };
  std::string text;
  for (const Case& c : cases) text += std::string(c.card) + "\n";
  cards(text + "7\n");
  for (const Case& c : cases) {
    const std::size_t before = out().size();
    float a = 0, b = 0, v = 0;
    FREAD_NEXT_CARD();
    FREAD_REAL3(a, b, v);
    fread_values_end();
    EXPECT_EQ(FREAD_STATUS(), c.status) << c.card;
    EXPECT_EQ(v, c.third) << c.card;
    const std::string printed = out().substr(before);
    if (c.status == 0) {
      EXPECT_EQ(printed, "") << c.card;
      continue;
    }
    EXPECT_NE(printed.find("  *** ERROR IN FREAD *** TOO MANY VALUES ON THE CARD\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find(" VALUE(S) TOO MANY ON THE CARD (A BLANK IN A NUMBER MAKES TWO)\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("     LINE "), std::string::npos) << printed;
    if (c.marked > 0) {
      EXPECT_NE(printed.find("\n " + std::string(c.marked - 1, ' ') + "*"), std::string::npos)
          << printed;
    }
  }
  // At the end of the file nothing is read and nothing is said.
  FREAD_NEXT_CARD();
  const std::size_t before = out().size();
  fread_values_end();
  EXPECT_TRUE(FREAD_AT_EOF());
  EXPECT_EQ(out().size(), before);
}

TEST_F(CardReader, RealsOutOfRangeOrMalformedAreIllegal) {
  struct Case {
    const char* item;
    bool single, dbl;  // illegal as REAL, as DOUBLE PRECISION
  };
  const Case cases[] = {{"1E50", true, false},  {"1E400", true, true}, {"1D5", true, true},
                        {"1.2.3", true, true},  {"1-2", true, true},   {"4E5-", true, true},
                        {"3.5E38", true, false}, {"inf", true, true}};
  std::string text;
  for (const Case& c : cases) text += std::string(c.item) + "\n";
  cards(text + text, 0);
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    float f = 0;
    FREAD_REAL1(f);
    EXPECT_EQ(FREAD_STATUS() < 0, c.single) << c.item;
    EXPECT_FALSE(std::isinf(f)) << c.item;
  }
  for (const Case& c : cases) {
    FREAD_NEXT_CARD();
    double d = 0;
    FREAD_DOUBLE1(d);
    EXPECT_EQ(FREAD_STATUS() < 0, c.dbl) << c.item;
  }
}

// Runs of digits are taken several characters at a time where the card has room and one by
// one near its end: the same items at the start of the card and at every column up to its
// end give the same values, those of strtod for a DOUBLE, and a character next to a digit
// that is none is marked, the digits after it not taken.
TEST_F(CardReader, DigitRunsAtEveryColumn) {
  struct Case {
    const char* item;
    double real;    // the value of a REAL before rounding to single precision
    double dbl;     // of a DOUBLE; NAN: strtod's
    int32_t status;
  };
  const Case cases[] = {
      {"7", 7.0, NAN, 0},
      {"12345678", 12345678.0, NAN, 0},
      {"123456789", 123456789.0, NAN, 0},
      {"-1234567.8", -1234567.8, NAN, 0},
      {"0.00012345678", 1.2345678e-4, NAN, 0},
      {"87654321.12345678", 87654321.12345678, NAN, 0},
      {"1234567890123.5", 1234567890000.0, NAN, 0},
      {"123456781234567", 123456781e6, NAN, 0},
      {"9.87654321E-07", 9.87654321e-7, NAN, 0},
      {"00000000012.5", 12.5, NAN, 0},
      {"+3.0000000000001", 3.0, NAN, 0},
      {"0.5E+10", 0.5e10, NAN, 0},
      {"1234567\xB0" "89", 1234567.0, 1234567.0, -1},  // its low seven bits read "0"
      {"12345678:9", 12345678.0, 12345678.0, -1},
      {"1.2345678/12", 1.2345678, 1.2345678, -1},
      {"9876543.21\x7F", 9876543.21, 9876543.21, -1},
  };
  std::vector<std::pair<const Case*, int32_t>> placed;
  std::string text;
  for (const Case& c : cases) {
    const int32_t len = static_cast<int32_t>(std::strlen(c.item));
    std::vector<int32_t> cols = {1, 2, 3};
    for (int32_t col = 240; col + len - 1 <= 260; ++col) cols.push_back(col);
    for (int32_t col : cols) {
      text += std::string(static_cast<std::size_t>(col - 1), ' ') + c.item + "\n";
      placed.emplace_back(&c, col);
    }
  }
  cards(text, 0);
  for (const auto& [c, col] : placed) {
    const std::string where = std::string(c->item) + " at column " + std::to_string(col);
    const int32_t last = col + static_cast<int32_t>(std::strlen(c->item)) - 1;
    FREAD_NEXT_CARD();
    double d = -1;
    FREAD_DOUBLE1(d);
    EXPECT_EQ(d, std::isnan(c->dbl) ? std::strtod(c->item, nullptr) : c->dbl) << where;
    EXPECT_EQ(FREAD_STATUS(), c->status) << where;
    EXPECT_EQ(column(), last) << where;
    FREAD_RESTART_CARD();
    float f = -1;
    FREAD_REAL1(f);
    EXPECT_EQ(f, static_cast<float>(c->real)) << where;
    EXPECT_EQ(FREAD_STATUS(), c->status) << where;
    EXPECT_EQ(column(), last) << where;
  }
}

TEST_F(CardReader, SlashInSixRealsLeavesExactlyOneUnchanged) {
  cards("1 / 3 4 5 6\n");
  FREAD_NEXT_CARD();
  float v[6] = {-1, -1, -1, -1, -1, -1};
  FREAD_REAL6(v[0], v[1], v[2], v[3], v[4], v[5]);
  const float expect[6] = {1, -1, 3, 4, 5, 6};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k], expect[k]) << k;
}

TEST_F(CardReader, PackedWordsAndOptions) {
  cards("ABCDEF AB 1AB\nabcd\nabcd\n", 0);
  FREAD_NEXT_CARD();
  int32_t a = 0, b = 0, c = 0;
  FREAD_WORD3(a, b, c);
  EXPECT_EQ(a, packed("ABCD"));
  EXPECT_EQ(b, packed("AB  "));
  EXPECT_EQ(c, packed("1AB "));  // marked but packed
  EXPECT_EQ(FREAD_STATUS(), -1);
  FREAD_NEXT_CARD();
  FREAD_WORD1(a);
  EXPECT_EQ(FREAD_STATUS(), -1);  // lower-case first letter without option 1
  EXPECT_EQ(a, packed("abcd"));
  FREAD_SET_OPTIONS("ON", "X", "X", "X");
  FREAD_NEXT_CARD();
  FREAD_WORD1(a);
  EXPECT_EQ(FREAD_STATUS(), 0);
  EXPECT_EQ(a, packed("ABCD"));
  int32_t code = '|';
  FREAD_UPCASE(code);
  EXPECT_EQ(code, '|');
  FREAD_SET_OPTIONS("X", "X", "X", "NOR");
  FREAD_UPCASE(code);
  EXPECT_EQ(code, '\\');
}

TEST_F(CardReader, TextDecoders) {
  cards("ABCDEFGHIJKL next\n"
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWX\n"
        "          AB  CDE FG\n"
        "/AB 5\n",
        6);
  FREAD_NEXT_CARD();
  char t8[8], t10[10], t4[4];
  DECC1(FStr(t8, 8), 8);
  EXPECT_EQ(std::string(t8, 8), "ABCDEFGH");
  DECC1(FStr(t4, 4), 4);
  EXPECT_EQ(std::string(t4, 4), "next");
  FREAD_NEXT_CARD();
  DECC1(FStr(t10, 10), 20);
  EXPECT_EQ(std::string(t10, 10), "0123456789");
  EXPECT_EQ(out(),
            "\n\n *** WARNING FROM DECC1\n"
            "     ACTUAL LENGTH OF INPUT STRING IS:   10\n"
            "     SPECIFIED LENGTH (NW)           :   20\n"
            "     10 CHARACTERS ARE DECODED\n");
  FREAD_NEXT_CARD();
  char f5[5];
  DECT1(FStr(f5, 5), 5);
  EXPECT_EQ(std::string(f5, 5), "AB  C");
  EXPECT_EQ(column(), 16);
  DECC1(FStr(t4, 4), 4);  // the next item is searched from column 17, inside "CDE"
  EXPECT_EQ(std::string(t4, 4), "E   ");
  FREAD_NEXT_CARD();
  FREAD_SET_MODE("/", "OFF");
  DECC1(FStr(t4, 4), 4);
  EXPECT_EQ(std::string(t4, 4), "/AB ");
  FREAD_RESTART_CARD();
  int32_t v = -1;
  FREAD_INT1(v);  // as a number "/" still gives no value
  EXPECT_EQ(v, -1);
  EXPECT_EQ(FREAD_STATUS(), 0);
  const std::size_t before = out().size();
  DECC1(FStr(t4, 4), 0);
  EXPECT_EQ(FREAD_STATUS(), -1);
  EXPECT_EQ(out().substr(before), "\n\n *** ERROR IN DECC1 ***\n     PARAMETER NW OUT OF RANGE\n");
}

TEST_F(CardReader, KeywordLeavesANumberForTheNextDecoding) {
  cards("12 BODY\n  &\nwind 3\n");
  FREAD_NEXT_CARD();
  int32_t w = 0, k = 5, n = 0;
  FREAD_KEYWORD(w, k);
  EXPECT_EQ(k, -1);
  FREAD_INT1(n);
  EXPECT_EQ(n, 12);
  FREAD_KEYWORD(w, k);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(w, packed("BODY"));
  FREAD_NEXT_CARD();
  FREAD_SET_OPTIONS("X", "ON", "X", "X");
  FREAD_KEYWORD(w, k);  // "&" continues; upper-casing with option 2 decides the letter test
  EXPECT_EQ(k, 0);
  EXPECT_EQ(FREAD_STATUS(), -1);  // the word itself is packed without option 1: marked
}

TEST_F(CardReader, EndOfFileWarningInNorwegianAndTheLimit) {
  cards("1\n", -4);
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  ASSERT_EQ(fio::open(4, "print.lis", spec), 0);
  FREAD_NEXT_CARD();
  FREAD_NEXT_CARD();
  EXPECT_TRUE(FREAD_AT_EOF());
  fio::flush_all();
  EXPECT_EQ(testing::read_file(dir_ / "print.lis"),
            "\n\n *** ADVARSEL FRA FREAD - SLUTT P] FIL\n"
            "     INGEN DEKODING AV DETTE KORTBILDET\n"
            "     ETTER LINJE 1, DEN SISTE I FIL cards.dat\n");
  FREAD_SET_STATE(kFreadMessageUnitWord, 6);
  FREAD_SET_EOF_WARNING(0);
  for (int k = 2; k <= 10; ++k) FREAD_NEXT_CARD();
  EXPECT_EQ(out(), "");
  EXPECT_THROW(FREAD_NEXT_CARD(), StopRequested);  // the eleventh
  EXPECT_EQ(out(), " *** PROGRAM ABORTED BY FREAD!\n");
  FREAD_SET_EOF_LIMIT(-1);
  for (int k = 0; k < 50; ++k) FREAD_NEXT_CARD();
  EXPECT_TRUE(FREAD_AT_EOF());
}

TEST_F(CardReader, SkipCardsToTheNextLetterCard) {
  cards("3.5 bad\n1\n2\n 3\nNEXT GROUP\n");
  FREAD_NEXT_CARD();
  FREAD_SKIP_CARDS(1);
  EXPECT_EQ(out(), "\n\n *** ERROR - THIS CARD IMAGE IS ILLEGAL :\n 3.5 bad" +
                       std::string(72, ' ') + "\n     LINE 1 OF FILE cards.dat\n THE    3 CARD IMAGES SUBSEQUENT TO THIS ARE SKIPPED\n");
  EXPECT_TRUE(FREAD_LETTER_CARD());
  char t[4];
  DECC1(FStr(t, 4), 4);
  EXPECT_EQ(std::string(t, 4), "NEXT");
  FREAD_SKIP_CARDS(0);
  EXPECT_TRUE(FREAD_AT_EOF());
}


// Every card length from 1 to 260 columns, after a card of the full width and after a short
// one: each column holds what the record holds there, and blanks after it.
TEST_F(CardReader, CardsOfEveryLengthHoldTheirRecordColumnByColumn) {
  const auto record = [](int32_t n, int32_t shift) {
    std::string r;
    for (int32_t c = 1; c <= n; ++c) r += static_cast<char>('!' + (c * 7 + shift) % 90);
    std::replace(r.begin(), r.end(), '\'', 'Q');  // no comment card
    return r;
  };
  std::string text;
  for (int32_t n = 1; n <= kCardColumns; ++n)
    text += record(kCardColumns, 1) + "\n" + record(n, n) + "\n" + record(3, 0) + "\n" +
            record(n, 2 * n) + "\n";
  cards(text, 0);
  for (int32_t n = 1; n <= kCardColumns; ++n) {
    for (int32_t k = 0; k < 4; ++k) {
      FREAD_NEXT_CARD();
      const std::string want = k == 0   ? record(kCardColumns, 1)
                               : k == 2 ? record(3, 0)
                                        : record(n, k == 1 ? n : 2 * n);
      std::string got;
      for (int32_t c = 1; c <= kCardColumns; ++c) got += static_cast<char>(FREAD_CHAR_AT(c));
      ASSERT_EQ(got, want + std::string(kCardColumns - want.size(), ' ')) << n << " " << k;
    }
  }
}

// The identifier's three words read at once are the three 4-character texts DECC1 reads, with
// the card's column and status after them the same: words short and long, fewer than three,
// "/" and "$" items, a continuation, lower case with upcasing on, and a continuation at the end.
TEST_F(CardReader, IdentifierWordsAreThoseOfThreeTextDecodings) {
  const std::string text =
      "LINE DATA\nLINE CHAR DATA 5\n  ab  c\nABCDEFGH IJ KLMNOPQ R\n/ X Y\nA $ B C\n"
      "A &\n B C D\n$\n\nA/B C\nline data\nWORD &\n";
  struct Read {
    std::string ident;
    int32_t column, status;
  };
  const auto read_all = [&](bool at_once) {
    fio::close(kIn, true);  // each road reads the file from its start
    cards(text, 0);
    std::vector<Read> reads;
    for (int k = 0; k < 12; ++k) {
      FREAD_NEXT_CARD();
      if (k == 10) FREAD_SET_OPTIONS("OFF", "ON", "OFF", "ENG");
      char ident[12];
      if (at_once) {
        fread_identifier_words(ident);
      } else {
        for (int w = 0; w < 3; ++w) {
          FStr word(ident + 4 * w, 4);
          word.fill(' ');
          DECC1(word, 4);
        }
      }
      reads.push_back({std::string(ident, 12), column(), FREAD_STATUS()});
    }
    return reads;
  };
  const std::vector<Read> three = read_all(false), once = read_all(true);
  ASSERT_EQ(three.size(), once.size());
  for (std::size_t k = 0; k < three.size(); ++k) {
    EXPECT_EQ(once[k].ident, three[k].ident) << "card " << k;
    EXPECT_EQ(once[k].column, three[k].column) << "card " << k;
    EXPECT_EQ(once[k].status, three[k].status) << "card " << k;
  }
  // The texts themselves, so that both roads cannot be wrong together.
  EXPECT_EQ(three[0].ident, "LINEDATA    ");
  EXPECT_EQ(three[2].ident, "ab  c       ");
  EXPECT_EQ(three[3].ident, "ABCDIJ  KLMN");
  EXPECT_EQ(three[6].ident, "A   B   C   ");
  EXPECT_EQ(three[10].ident, "LINEDATA    ");
  EXPECT_EQ(three[11].status, kFreadEof);
}

// A card holds its own record only: the columns a longer card before it held are blank, TAB
// and CR are blanks, a card of blanks has no item, and an item in column 260 is found.
TEST_F(CardReader, ACardHoldsOnlyItsOwnRecord) {
  const std::string long_card = "LONG" + std::string(150, ' ') + "99\t\t  ";
  cards(long_card + "\n7\n\t \r\n" + std::string(259, ' ') + "8\n \tWORD\n");
  FREAD_NEXT_CARD();
  char t[4];
  DECC1(FStr(t, 4), 4);
  EXPECT_EQ(std::string(t, 4), "LONG");
  int32_t a = -1, b = -1;
  FREAD_INT2(a, b);
  EXPECT_EQ(a, 99);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(column(), kCardColumns);

  FREAD_NEXT_CARD();
  EXPECT_FALSE(FREAD_LETTER_CARD());
  a = b = -1;
  FREAD_INT2(a, b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, -1);
  for (int32_t col : {2, 155, 156, 157, 160, kCardColumns}) {
    EXPECT_EQ(FREAD_CHAR_AT(col), ' ') << col;
    int32_t word = 0;
    FREAD_GET_STATE(kFreadStateWords + col, word);
    EXPECT_EQ(word, ' ') << col;
  }

  FREAD_NEXT_CARD();
  EXPECT_FALSE(FREAD_LETTER_CARD());
  a = -1;
  FREAD_INT1(a);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(FREAD_CHAR_AT(1), ' ');

  FREAD_NEXT_CARD();
  a = -1;
  FREAD_INT1(a);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(column(), kCardColumns);

  FREAD_NEXT_CARD();
  EXPECT_TRUE(FREAD_LETTER_CARD());
  DECC1(FStr(t, 4), 4);
  EXPECT_EQ(std::string(t, 4), "WORD");
  EXPECT_EQ(FREAD_STATUS(), 0);
  EXPECT_EQ(out(), "");
}

// TAB and CR are blanks wherever they stand on the card, in the first eight columns, across a
// word of eight and in the columns after the last full word; a card ending in them ends at its
// last other character. Another control character is no blank: it is illegal.
TEST_F(CardReader, TabAndCarriageReturnAreBlanksAtEveryColumn) {
  std::string text;
  for (const char control : {'\t', '\r'})
    for (int32_t col = 2; col <= 30; ++col)
      text += "1" + std::string(static_cast<std::size_t>(col - 2), ' ') + control + "2" +
              std::string(static_cast<std::size_t>(col % 3), control) + "\n";
  cards(text + "3\x01\n");
  for (const char control : {'\t', '\r'})
    for (int32_t col = 2; col <= 30; ++col) {
      FREAD_NEXT_CARD();
      int32_t a = -1, b = -1, c = -1;
      FREAD_INT3(a, b, c);
      EXPECT_EQ(FREAD_STATUS(), 0) << int(control) << " at " << col;
      EXPECT_EQ(a, 1);
      EXPECT_EQ(b, 2);
      EXPECT_EQ(c, -1);
      EXPECT_EQ(FREAD_CHAR_AT(col), ' ');
    }
  FREAD_NEXT_CARD();
  int32_t a = -1;
  FREAD_INT1(a);
  EXPECT_LT(FREAD_STATUS(), 0);
}

// Plain numbers (digits and at most one point) read as the same numbers written with an
// exponent, which the general decoding reads; with at most nine digits both are the correctly
// rounded value of the decimal number.
TEST_F(CardReader, PlainNumbersReadAsTheirExponentForms) {
  std::vector<std::string> items = {"0",    "-0",      "-0.0",       "+.5",        "5.",
                                    "007",  "000000000", "0000000000", "123456789", "1234567890",
                                    "99999999.9", "-.000000001", "373.4", "4.0000000001"};
  std::mt19937_64 gen(73);
  std::uniform_int_distribution<int> ndigits(1, 12), digit(0, 9), sign(0, 2);
  while (items.size() < 600) {
    const int n = ndigits(gen);
    std::string x = sign(gen) == 0 ? "-" : (sign(gen) == 0 ? "+" : "");
    const int point = std::uniform_int_distribution<int>(0, n + 1)(gen);  // n + 1: none
    for (int i = 0; i < n; ++i) {
      if (i == point) x += '.';
      x += static_cast<char>('0' + digit(gen));
    }
    if (point == n) x += '.';
    items.push_back(x);
  }
  std::string text;
  for (const std::string& x : items) text += x + " " + x + "E0 " + x + "e+00\n";
  cards(text + text);
  for (const std::string& x : items) {
    FREAD_NEXT_CARD();
    float f[3] = {-7, -7, -7};
    FREAD_REAL3(f[0], f[1], f[2]);
    ASSERT_EQ(FREAD_STATUS(), 0) << x;
    EXPECT_EQ(std::bit_cast<uint32_t>(f[0]), std::bit_cast<uint32_t>(f[1])) << x;
    EXPECT_EQ(std::bit_cast<uint32_t>(f[0]), std::bit_cast<uint32_t>(f[2])) << x;
    const std::size_t digits = static_cast<std::size_t>(
        std::count_if(x.begin(), x.end(), [](char c) { return c >= '0' && c <= '9'; }));
    if (digits <= 9) {
      EXPECT_EQ(std::bit_cast<uint32_t>(f[0]),
                std::bit_cast<uint32_t>(static_cast<float>(std::strtod(x.c_str(), nullptr))))
          << x;
    }
  }
  for (const std::string& x : items) {
    FREAD_NEXT_CARD();
    double d[3] = {-7, -7, -7};
    FREAD_DOUBLE3(d[0], d[1], d[2]);
    ASSERT_EQ(FREAD_STATUS(), 0) << x;
    EXPECT_EQ(std::bit_cast<uint64_t>(d[0]), std::bit_cast<uint64_t>(d[1])) << x;
    EXPECT_EQ(std::bit_cast<uint64_t>(d[0]), std::bit_cast<uint64_t>(d[2])) << x;
    EXPECT_EQ(std::bit_cast<uint64_t>(d[0]), std::bit_cast<uint64_t>(std::strtod(x.c_str(), nullptr)))
        << x;
  }
}

// The reader's state belongs to its runtime: a new one, also one made where the last stood or
// within another's scope, starts from the initial state, and the other's is kept.
TEST(CardReaderState, EveryRuntimeHasItsOwn) {
  for (int run = 0; run < 4; ++run) {
    testing::ScopedRuntime outer;
    int32_t unit = 0;
    FREAD_GET_STATE(kFreadInputUnitWord, unit);
    EXPECT_EQ(unit, 5) << run;
    FREAD_SET_STATE(kFreadInputUnitWord, 40 + run);
    {
      testing::ScopedRuntime inner;
      FREAD_GET_STATE(kFreadInputUnitWord, unit);
      EXPECT_EQ(unit, 5);
      FREAD_SET_STATE(kFreadInputUnitWord, 77);
    }
    FREAD_GET_STATE(kFreadInputUnitWord, unit);
    EXPECT_EQ(unit, 40 + run);
    FREAD_INIT();
    FREAD_GET_STATE(kFreadInputUnitWord, unit);
    EXPECT_EQ(unit, 5);
  }
}

}  // namespace
}  // namespace vork
