// Version text, the two date texts and the process services.
#include "core/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/testing/testing.h"

namespace vork {
namespace {

// ierr starts at 5 to show that success resets it. The text is padded with blanks to its full
// length, and the remark loses its blanks on both sides before it is joined with a dot.
TEST(ModuleVersionText, PlainAndWithRemark) {
  const int32_t v[3] = {4, 0, 5};
  FText<42> text;
  int32_t ierr = 5;
  MODULE_VERSION_TEXT(v, FText<32>(""), text, ierr);
  EXPECT_EQ(std::string(text.cs().view()), "4.0.5" + std::string(37, ' '));
  EXPECT_EQ(ierr, 0);

  MODULE_VERSION_TEXT(v, FText<32>("   beta  "), text, ierr);
  EXPECT_EQ(text.trimmed(), "4.0.5.beta");
  EXPECT_EQ(ierr, 0);

  // "10.99.0" fills seven of the eight characters, so only the dot of the remark still fits.
  // Cutting the remark is not an error: ierr stays 0.
  const int32_t w[3] = {10, 99, 0};
  FText<8> eight;
  MODULE_VERSION_TEXT(w, FText<32>(""), eight, ierr);
  EXPECT_EQ(std::string(eight.cs().view()), "10.99.0 ");
  // The remark is cut to the text's length.
  MODULE_VERSION_TEXT(w, FText<32>("release"), eight, ierr);
  EXPECT_EQ(std::string(eight.cs().view()), "10.99.0.");
  EXPECT_EQ(ierr, 0);
}

// Components of 100 and -1 are refused, while 99 passes in the test above. A failure replaces the
// old text with eight dashes and blanks, so no stale version remains.
TEST(ModuleVersionText, Failures) {
  const int32_t bad[][3] = {{100, 0, 0}, {4, -1, 5}, {4, 0, 100}};
  for (const auto& v : bad) {
    FText<12> text("old text");
    int32_t ierr = 0;
    MODULE_VERSION_TEXT(v, FText<32>(""), text, ierr);
    EXPECT_EQ(std::string(text.cs().view()), "--------    ");
    EXPECT_EQ(ierr, -1);
  }
  // A text of seven characters is refused even though "4.0.5" would fit in it, and the dashes are
  // cut to its length.
  const int32_t good[3] = {4, 0, 5};
  FText<7> seven;
  int32_t ierr = 0;
  MODULE_VERSION_TEXT(good, FText<32>(""), seven, ierr);
  EXPECT_EQ(std::string(seven.cs().view()), "-------");
  EXPECT_EQ(ierr, -1);
}

// Two-digit years turn at 50: 50 gives 1950 and 49 gives 2049, while a four-digit year stays as it
// is. Day and hour are padded with a blank, not a zero.
TEST(FormatDate, StoredDates) {
  struct Case {
    int32_t in[5];
    int32_t year;
    const char* text;
  };
  const Case cases[] = {
      {{13, 5, 16, 11, 51}, 2013, "16-MAY-2013 11:51"},
      {{99, 12, 5, 9, 5}, 1999, " 5-DEC-1999  9:05"},
      {{50, 1, 31, 0, 0}, 1950, "31-JAN-1950  0:00"},
      {{49, 2, 1, 23, 59}, 2049, " 1-FEB-2049 23:59"},
      {{2026, 12, 5, 9, 5}, 2026, " 5-DEC-2026  9:05"},
  };
  for (const Case& c : cases) {
    // FORMAT_DATE writes the full year back into its first element, so each case works on a copy.
    int32_t d[5];
    std::memcpy(d, c.in, sizeof d);
    FText<17> text;
    FORMAT_DATE(d, text);
    EXPECT_EQ(std::string(text.cs().view()), c.text);
    EXPECT_EQ(d[0], c.year);
  }
}

TEST(CurrentDateTime, FixedClock) {
  testing::ScopedRuntime r;
  FText<17> text;
  int32_t clock[6] = {};
  CURRENT_DATE_TIME(text, clock);
  EXPECT_EQ(std::string(text.cs().view()), "16-MAY-2013 11:51");
  const int32_t expected[6] = {2013, 5, 16, 11, 51, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(clock[k], expected[k]) << k;

  // std::tm counts years from 1900 and months from 0, so month 11 is December. Unlike FORMAT_DATE,
  // this text pads day and hour with zeros; the seconds appear only in clock[5].
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  r->fixed_time = t;
  CURRENT_DATE_TIME(text, clock);
  EXPECT_EQ(std::string(text.cs().view()), "05-DEC-2026 09:05");
  EXPECT_EQ(clock[5], 7);
}

TEST(ProcessServices, CpuTime) {
  testing::ScopedRuntime r;
  r->fixed_cpu_seconds = 12.5;
  EXPECT_FLOAT_EQ(CPU_SECONDS_SINCE(2.0f), 10.5f);
  // 12.5 s of processor time give 625 ticks, that is 50 ticks per second.
  EXPECT_EQ(CLOCK_TICKS(), 625);
}

TEST(ProcessServices, EnvironmentValues) {
  testing::ScopedRuntime r;
  r->env_override["VORK_MEM"] = std::string("4000000");
  // nullopt stands for a variable that is not set, as opposed to one that is set to blanks;
  // GET_ENV_VALUE reports length 0 for both.
  r->env_override["VORK_UNSET"] = std::nullopt;
  r->env_override["VORK_BLANK"] = std::string("   ");

  FText<20> value("old");
  int32_t length = -1;
  GET_ENV_VALUE("VORK_MEM  ", value, length);
  EXPECT_EQ(std::string(value.cs().view()), "4000000             ");
  EXPECT_EQ(length, 7);

  // The length returned is that of the stored part, 4, not the 7 characters of the full value.
  FText<4> shorter;
  GET_ENV_VALUE("VORK_MEM", shorter, length);
  EXPECT_EQ(std::string(shorter.cs().view()), "4000");
  EXPECT_EQ(length, 4);

  for (const char* name : {"VORK_UNSET", "VORK_BLANK", "          "}) {
    GET_ENV_VALUE(FCStr(name, std::strlen(name)), value, length);
    EXPECT_EQ(std::string(value.cs().view()), std::string(20, ' ')) << name;
    EXPECT_EQ(length, 0) << name;
  }

  // GETENV_COPY leaves the buffer alone when the variable is not set. The size includes the
  // terminating null: seven digits just fit in 8 bytes, and 4 bytes keep three digits.
  char buffer[8] = "keep";
  GETENV_COPY("VORK_UNSET", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "keep");
  GETENV_COPY("VORK_MEM", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "4000000");
  char tiny[4] = "abc";
  GETENV_COPY("VORK_MEM", tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "400");
}

}  // namespace
}  // namespace vork
