#include "cosim/zedp_message_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/fio/format.h"
#include "platform/fio/parse.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

std::string message() {
  int32_t n = 0;
  ZEDP_MSGBUF_LENGTH(n);
  std::string s(static_cast<size_t>(n) + 3, '#');
  ZEDP_MSGBUF_GET_TEXT(s.data(), n + 3);
  return s;
}

TEST(ZedpBuffer, ComposesRecordsOfFieldsEndedByCrLf) {
  testing::ScopedRuntime rt;
  int32_t n = 4;
  ZEDP_MSGBUF_RESET(n);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(zedp_send_capacity(), 10);
  ZEDP_MSGBUF_ADD_INT(1);
  ZEDP_MSGBUF_ADD_REAL(2.5f);
  ZEDP_MSGBUF_ADD_TEXT("ABC");
  ZEDP_MSGBUF_END_RECORD();
  ZEDP_MSGBUF_LENGTH(n);
  EXPECT_EQ(n, 14);  // the final line feed is not counted
  EXPECT_EQ(message(), "1,2.50000,ABC\r   ");
  // The buffer grew by half plus one: 10 -> 16 for the 12 characters of the second field.
  EXPECT_EQ(zedp_send_capacity(), 16);
  // A second record; integers too wide for I8 go out as asterisks, texts cut to 24 characters
  // and sent without leading blanks, an empty text as an empty field, negative reals.
  ZEDP_MSGBUF_ADD_INT(123456789);
  ZEDP_MSGBUF_ADD_TEXT("  abcdefghijklmnopqrstuvwxyz0123");
  ZEDP_MSGBUF_ADD_TEXT("");
  ZEDP_MSGBUF_ADD_REAL(-0.000004f);
  ZEDP_MSGBUF_END_RECORD();
  EXPECT_EQ(message(), "1,2.50000,ABC\r\n********,abcdefghijklmnopqrstuv,,-0.00000\r   ");
  // A reset keeps a buffer that is large enough and starts a new message.
  n = 20;
  const int32_t capacity = zedp_send_capacity();
  ZEDP_MSGBUF_RESET(n);
  EXPECT_EQ(zedp_send_capacity(), capacity);
  ZEDP_MSGBUF_ADD_TEXT("$NEWMD");
  ZEDP_MSGBUF_END_RECORD();
  EXPECT_EQ(message(), "$NEWMD\r   ");
}

TEST(ZedpBuffer, GrowsByHalfOrToTheNeed) {
  testing::ScopedRuntime rt;
  int32_t n = 10;
  ZEDP_MSGBUF_RESET(n);
  ZEDP_MSGBUF_ADD_TEXT("abcde");            // needs 7
  EXPECT_EQ(zedp_send_capacity(), 10);
  ZEDP_MSGBUF_ADD_TEXT(std::string(30, 'x'));  // 24 of them: needs 7 + 24 + 1 = 32
  EXPECT_EQ(zedp_send_capacity(), 32);
}

// Replies as the controller may send them: the part before the last "*" is split at commas;
// the last field loses its trailing blanks only.
TEST(ZedpBuffer, TakesRepliesApart) {
  testing::ScopedRuntime rt;
  struct Case {
    std::string reply;
    int32_t load_status;   // 0: not written
    std::vector<std::string> fields;
  } cases[] = {
      {"A,12,3.5*7F", 0, {"A", "12", "3.5"}},
      {"A,,B", -2, {"A"}},
      {"*X", 0, {"*X"}},
      {"5,6,", 0, {"5", "6,"}},
      {" 7 , x  ", 0, {" 7 ", " x"}},
      {"1,2,   ", -2, {"1", "2"}},
      {"", 0, {}},
      {"*", 0, {"*"}},
      {"9*", 0, {"9"}},
      {"5,6,,", 0, {"5", "6", ","}},  // the comma that ends the usable part stays
  };
  for (const Case& c : cases) {
    int32_t status = 0;
    ZEDP_MSGBUF_LOAD_REPLY(c.reply.data(), static_cast<int32_t>(c.reply.size()), status);
    EXPECT_EQ(status, c.load_status) << c.reply;
    int32_t count = -1;
    ZEDP_MSGBUF_FIELD_COUNT(count);
    ASSERT_EQ(count, static_cast<int32_t>(c.fields.size())) << c.reply;
    for (const std::string& f : c.fields) {
      char text[8];
      ZEDP_MSGBUF_READ_TEXT(text, 8, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(std::string(text, 8), (f + std::string(8, ' ')).substr(0, 8)) << c.reply;
    }
    char text[4] = {'q', 'q', 'q', 'q'};
    ZEDP_MSGBUF_READ_TEXT(text, 4, status);
    EXPECT_EQ(status, -1) << c.reply;
    EXPECT_EQ(std::string(text, 4), "qqqq");
  }
}

TEST(ZedpBuffer, ReadsNumbersListDirected) {
  testing::ScopedRuntime rt;
  int32_t status = 0;
  const std::string good = "$ZEDP,  2 ,1500.0,90,abc,nan,1e39,6,";
  ZEDP_MSGBUF_LOAD_REPLY(good.data(), static_cast<int32_t>(good.size()), status);
  int32_t i = -1;
  float x = -1;
  ZEDP_MSGBUF_READ_INT(i, status);
  EXPECT_EQ(status, -2);  // "$ZEDP" is no integer; the index has moved on
  EXPECT_EQ(i, -1);
  ZEDP_MSGBUF_READ_INT(i, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(i, 2);
  ZEDP_MSGBUF_READ_REAL(x, status);
  EXPECT_EQ(x, 1500.0f);
  ZEDP_MSGBUF_READ_REAL(x, status);
  EXPECT_EQ(x, 90.0f);
  for (int k = 0; k < 3; ++k) {  // abc, nan and a value beyond single precision
    ZEDP_MSGBUF_READ_REAL(x, status);
    EXPECT_EQ(status, -2) << k;
    EXPECT_EQ(x, 90.0f);
  }
  ZEDP_MSGBUF_READ_INT(i, status);  // "6," read list-directed is 6
  EXPECT_EQ(status, 0);
  EXPECT_EQ(i, 6);
  ZEDP_MSGBUF_SKIP_FIELD(status);
  EXPECT_EQ(status, -1);
  ZEDP_MSGBUF_REWIND();
  ZEDP_MSGBUF_SKIP_FIELD(status);
  EXPECT_EQ(status, 0);
  ZEDP_MSGBUF_READ_INT(i, status);
  EXPECT_EQ(i, 2);
}

// Every real goes out as its F20.5 field without blanks: the field as the general edit makes it,
// for ties of the rounding (odd multiples of 1/64 and of 1/2**k), both signs of zero, the
// smallest and the largest values, those beyond the field, the non-finite ones, and for floats
// of every exponent drawn at random.
TEST(ZedpBuffer, RealsGoOutAsTheirGeneralFixedEdit) {
  testing::ScopedRuntime rt;
  std::vector<float> xs = {0.0f, -0.0f, 1.0f / 64, 3.0f / 64, -5.0f / 64, 0.5e-5f, 0.000004f,
                           -0.000004f, 0.000005f, 0.0000049999f, 0.99999499f, 9.999995f,
                           1500.0f, 90.0f, 123456.789f, 9999998976.0f, 1e10f, -1e10f, 3e12f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (int k = 1; k <= 24; ++k)
    for (int odd : {1, 3, 7, 1023}) xs.push_back(std::ldexp(static_cast<float>(odd), -k));
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float x;
    std::memcpy(&x, &bits, sizeof x);
    xs.push_back(x);
  }
  for (float x : xs) {
    std::string field;
    fio::put_F(field, x, 20, 5);
    field.erase(0, field.find_first_not_of(' '));
    int32_t n = 40;
    ZEDP_MSGBUF_RESET(n);
    ZEDP_MSGBUF_ADD_REAL(x);
    ZEDP_MSGBUF_ADD_TEXT("E");
    ZEDP_MSGBUF_LENGTH(n);  // up to the last field's comma
    std::string sent(static_cast<size_t>(n), ' ');
    ZEDP_MSGBUF_GET_TEXT(sent.data(), n);
    ASSERT_EQ(sent, field + ",E") << std::hexfloat << x;
  }
}

// Every number field reads as the general list-directed read takes it: the same value, and
// refused where that read refuses it; for the controller's own forms, signs, zeros, a point
// at either end, digits past the double's exact integers, exponents, and fields that are no
// number.
TEST(ZedpBuffer, NumbersReadAsTheGeneralReadTakesThem) {
  testing::ScopedRuntime rt;
  std::vector<std::string> items = {"1500.0", "90", "0.0", "-0.0", "+0.0", "5.", ".5", "-.5",
                                    "+12.25", "0.1", "0.30000001", "3.4028235e38", "3.5e38",
                                    "123456789012345", "1234567890123456", "0.000000000000001",
                                    "9007199254740993", "1.0e5", "1.0d5", "1.0+5", ".", "-",
                                    "+", "1.2.3", "1-2", "abc", "nan", "inf", "0x10", "--1"};
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) {
    std::string t = random() % 3 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 17);
    const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) t += '.';
      t += static_cast<char>('0' + random() % 10);
    }
    items.push_back(t);
  }
  for (const std::string& item : items) {
    const std::string reply = "$R," + item + ",";
    int32_t status = 0;
    ZEDP_MSGBUF_LOAD_REPLY(reply.data(), static_cast<int32_t>(reply.size()), status);
    ZEDP_MSGBUF_SKIP_FIELD(status);
    float x = -7.0f;
    ZEDP_MSGBUF_READ_REAL(x, status);
    double v = 0;
    const bool reads = fio::parse_list_real(item, v) &&
                       std::fabs(v) <= std::numeric_limits<float>::max();
    ASSERT_EQ(status == 0, reads) << item;
    if (reads) {
      ASSERT_EQ(x, static_cast<float>(v)) << item;
      ASSERT_EQ(std::signbit(x), std::signbit(v)) << item;
    }
  }
}

}  // namespace
}  // namespace vork
