/*
 * Drives the echo routines against a real print file and compares the text they leave there. Each
 * run builds a fresh runtime and print file, passes the file's unit to the calls, then reads the
 * contents back. One test compares a long series of calls with a stored listing; the others
 * compute the expected text in place.
 */
#include <gtest/gtest.h>

#include "core/unit_labels.h"
#include "frame/echo.h"
#include "frame/test/print_test_support.h"

namespace vork {
namespace {

using testing::PrintFile;
using testing::ScopedRuntime;

// Every echo layout against lines composed field by field from the layout rules.
TEST(Echo, LinesMatchGolden) {
  ScopedRuntime rt;
  PrintFile pf;
  const int32_t u = pf.unit();
  ECHO_REAL_PARAM("Water depth", "DEPTH", 12.5f, 0, "(L)", u);
  ECHO_REAL_PARAM("Wind force", "FWIND", 1500.0f, 0, "(F)", u);
  ECHO_REAL_PARAM("Drag coefficient", "CDRAG", 0.05f, 1, "(F)", u);
  ECHO_REAL_PARAM("Axial stiffness", "EA", -123456.0f, 0, "(F)", u);
  ECHO_REAL_PARAM("Ratio", "RATIO", 1.0f, 0, "     ", u);
  ECHO_REAL_PARAM("Current speed", "CURSPD", 9999.6f, 0, "(V)", u);
  // 999 and 1000 lie either side of the step from three to four digits; -99 and -100 do the same
  // with a sign.
  ECHO_INT_PARAM("Number of bodies", "NBODY", 999, 0, " ", u);
  ECHO_INT_PARAM("Number of steps", "NSTEP", 1000, 0, "", u);
  ECHO_INT_PARAM("Offset", "IOFF", -100, 0, "", u);
  ECHO_INT_PARAM("Integration method", "INTMET", 2, 0, "Newmark integration", u);
  ECHO_INT_PARAM("Solver code", "ISOLV", 7, 1, "Skyline", u);
  ECHO_INT_PARAM("Explanation cut", "ICUT", -99, 0, "abcdefghijklmnopqrstuvwxyz", u);
  // The array has no terminating null, so the length 8 passed to FCStr is what bounds the text.
  char value[8] = {'V', 'E', 'S', 'S', 'E', 'L', ' ', ' '};
  ECHO_TEXT_PARAM("Body identifier", "BODYID", FCStr(value, 8), 0, u);
  ECHO_TEXT_PARAM("Body identifier", "BODYID", FCStr(value, 8), 1, u);
  ECHO_TEXT_PARAM("          ", "EMPTY", "X", 0, u);
  ECHO_TEXT_PARAM("A description of thirty-six letters.", "LONG", "X", 0, u);
  // 35 columns of text plus three trailing blanks, against 36 non-blank-ended columns in the call
  // before.
  ECHO_TEXT_PARAM("A description of exactly 35 columns   ", "EXACT", "X", 0, u);
  ECHO_TEXT_PARAM("Long name", "LONGNAME", "X", 0, u);
  WRITE_BLANK_LINES(2, u);
  WRITE_BLANK_LINES(0, u);
  WRITE_BLANK_LINES(-3, u);
  WRITE_TEXT_LINE("Hello     ", u);
  WRITE_TEXT_LINE("          ", u);
  // The whole file is compared at once, so adding, dropping or reordering a call above needs the
  // same change in echo_lines.lis.
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("echo_lines.lis")));
}

// A text line keeps every column up to its last non-blank one, for lines of any length.
TEST(Echo, TextLinesOfAnyLength) {
  for (const std::size_t n : {1, 255, 256, 257, 400}) {
    ScopedRuntime rt;
    PrintFile pf;
    std::string text(n, ' ');
    for (std::size_t i = 0; i < n; i += 7) text[i] = static_cast<char>('A' + i % 26);
    // Letters fall on every seventh column only; for n = 256 the last is at index 252, so without
    // this the text would end in blanks.
    text[n - 1] = 'Z';
    WRITE_TEXT_LINE(text + "   ", pf.unit());
    EXPECT_EQ(pf.contents(), "     " + text + "\n") << n;
  }
}

// The unit label follows the run's units: SI with kilograms, generic with other units.
TEST(Echo, RealLabelFollowsTheRunUnits) {
  struct Case {
    std::string_view length, time, mass, label, expected_tail;
  } cases[] = {
      {"M", "S", "kg", "(F)", "(N)"},
      {"m", "s", "MG", "(F/L2)", "(kN/m2)"},
      {"mm", "s", "kg", "(F)", "(F)"},
      {"m", "h", "kg", "(M/L**3)", "(M/L**3)"},
      {"m", "s", "lb", "(F)", "(F)"},
  };
  for (const Case& c : cases) {
    ScopedRuntime rt;
    PrintFile pf;
    set_unit_names(c.length, c.time, c.mass);
    ECHO_REAL_PARAM("Force", "F", 2.0f, 0, c.label, pf.unit());
    const std::string line = pf.contents();
    // Takes the label and the newline from the end of the line: for "(kN/m2)" the last 7 + 1
    // characters.
    EXPECT_EQ(line.substr(line.size() - 1 - std::string(c.expected_tail).size()),
              std::string(c.expected_tail) + "\n")
        << c.length << " " << c.time << " " << c.mass;
  }
}

}  // namespace
}  // namespace vork
