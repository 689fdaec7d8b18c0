// Wind conditions: the spectrum winds of types 1 to 6 with their defaults and limits, and the
// wind fields of types 10 to 12 with their profiles, grids and wind input files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry.h"
#include "sysfil/test/environment_fixture.h"

namespace vork {
namespace {

using testing::EnvironmentRead;
using testing::echo_line;
using testing::trace_at;

// Runs the environment reader over small card decks built in memory and checks what its two scans
// leave behind. A deck is the title lines followed by one or more wind groups, and constructing an
// EnvironmentRead performs both scans. The tests then compare the error counts, the integer
// records in a69, the real blocks in a70 and the printed text. The blocks share one stride, which
// the first scan settles from the largest condition, so several tests put a second condition
// beside the one under test.
const std::string kTitles = "Winds\nof the site\nfor the tests\n";

// The cards must end with their own newline, because the next group is appended directly behind
// them.
std::string wind(const std::string& name, const std::string& cards) {
  return "WIND SPEC\n" + name + "\n" + cards;
}

// Both n and first count from 1. With a stride of 31, block(e, 2, 8, 9) starts at 31 + 8 - 1 = 38
// and copies elements 38 to 46. The range is not checked, so it has to lie inside a70.
std::vector<float> block(const EnvironmentRead& e, int32_t n, int first, int count) {
  const int64_t start = int64_t{n - 1} * e.key(kWindRecordReals) + first - 1;
  return std::vector<float>(e.a70.v.begin() + start, e.a70.v.begin() + start + count);
}

struct SpectrumCase {
  const char* what;
  std::string card;   // type and parameter cards
  // Range errors count down from 0, so one refused item gives -1.
  int32_t ierr;       // of the second scan
  // In order: direction in radians, reference height, profile exponent, velocity, stability
  // parameter, drag and frequency parameter. A refused value is still expected here, as the reader
  // stores it.
  std::vector<float> words;  // block words 1 to 7
  // Left empty, it skips the search for an error echo.
  std::string error_name = "";  // the parameter echoed in error
};

TEST(Wind, SpectrumTypes) {
  // Limits are tested from both sides: exponent 1.0 passes and 1.01 fails, stability 100 passes
  // and 100.5 fails. Items a type ignores must leave the preset, so type 5 given 50, 0.5 and 99
  // still expects 10, 0.11 and 0.
  const SpectrumCase cases[] = {
      {"type 1 given the direction and the reference height only: the defaults", "1\n30 15\n", 0,
       {30 * kRadiansPerDegree, 15, 0.11f, 0, 1200, 0.002f, 0}},
      {"type 4: the second item is read and not used", "4\n30 50 0.2 20 99 0.003\n", 0,
       {30 * kRadiansPerDegree, 10, 0.2f, 20, 99, 0.003f, 0}},
      {"type 5: only direction, velocity and drag are read", "5\n30 50 0.5 20 99 0.003\n", 0,
       {30 * kRadiansPerDegree, 10, 0.11f, 20, 0, 0.003f, 0}},
      {"type 6 with its own profile exponent", "6\n30 0.05 / 20\n", 0,
       {30 * kRadiansPerDegree, 10, 0.125f, 20, 20, 0.002f, 0.05f}},
      {"type 6, frequency parameter 0.01", "6\n0 0.01\n", 0, {0, 10, 0.125f, 0, 20, 0.002f, 0.01f}},
      {"type 6, frequency parameter 0.1", "6\n0 0.1\n", 0, {0, 10, 0.125f, 0, 20, 0.002f, 0.1f}},
      {"type 6, frequency parameter 0.2", "6\n0 0.2\n", -1,
       {0, 10, 0.125f, 0, 20, 0.002f, 0.2f}, "FREPA"},
      {"profile exponent 1.0", "1\n0 10 1.0\n", 0, {0, 10, 1.0f, 0, 1200, 0.002f, 0}},
      {"profile exponent 1.01", "1\n0 10 1.01\n", -1, {0, 10, 1.01f, 0, 1200, 0.002f, 0},
       "ALPHWI"},
      {"stability parameter 100", "4\n0 0 0.1 0 100\n", 0, {0, 10, 0.1f, 0, 100, 0.002f, 0}},
      {"stability parameter 100.5", "4\n0 0 0.1 0 100.5\n", -1,
       {0, 10, 0.1f, 0, 100.5f, 0.002f, 0}, "GAMMA"},
      {"a negative velocity", "2\n0 10 0.1 -1\n", -1, {0, 10, 0.1f, -1, 1200, 0.002f, 0},
       "WINREF"},
      {"a reference height of 0", "3\n0 0\n", -1, {0, 0, 0.11f, 0, 1200, 0.002f, 0}, "ZREF"},
      {"type 8 reads nothing of its card", "8\n1 2 3\n", -1, {0, 10, 0.11f, 0, 1200, 0.002f, 0},
       "IWITYP"},
      {"type 0 reads its card as types 1 to 3", "0\n45 20\n", -1,
       {45 * kRadiansPerDegree, 20, 0.11f, 0, 1200, 0.002f, 0}, "IWITYP"},
  };
  for (const SpectrumCase& c : cases) {
    SCOPED_TRACE(c.what);
    // W2 follows each case so that a refused first condition can be seen not to stop the reading.
    const EnvironmentRead e(kTitles + wind("W1", c.card) + wind("W2", "1\n0\n"));
    // The first scan is expected to end without error even for the refused values; their ranges
    // are judged in the second.
    e.expect_read(0, c.ierr);
    EXPECT_EQ(e.key(kWindRecordReals), 16);
    EXPECT_EQ(block(e, 1, 1, 7), c.words);
    // stoi stops at the newline after the type card, so only the type is compared.
    EXPECT_EQ(e.a69[4], std::stoi(c.card));  // the type
    if (!c.error_name.empty()) {
      const std::size_t at = e.second.print.find(" - " + c.error_name);
      // Without a match the substr below would throw, so the test stops here and prints what was
      // read.
      ASSERT_NE(at, std::string::npos) << e.second.print;
      const std::size_t end = e.second.print.find('\n', at);
      // The search is confined to the echo line of this parameter, so an error marker on another
      // line cannot satisfy it.
      EXPECT_NE(e.second.print.substr(at, end - at).find(" *** ERROR"), std::string::npos);
    }
    // A refused condition still counts as one.
    EXPECT_EQ(e.counted(kNwista), 2);
  }
}

// Type 10 with three profile levels beside a type 1: every block is 16 + 5 x 3 = 31 words, and
// the two blocks are 31 words apart.
TEST(Wind, UniformFieldWithProfile) {
  const std::string type10 =
      "10\n90\n12 1 0.5\n3\n10 1.0 0.1 0.2\n20 1.1 0.2 0.3\n30 1.2 0.3 0.4\n-5\n4\n2.5\n";
  const EnvironmentRead e(kTitles + wind("W1", "1\n30 15\n") + wind("W2", type10), 2);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  EXPECT_EQ(e.key(kWindRecordReals), 31);
  EXPECT_EQ(block(e, 2, 1, 1), std::vector<float>{90 * kRadiansPerDegree});
  // Words 8 to 16, the end of the fixed part: the velocity card 12 1 0.5 comes first, -5 lands in
  // word 13 and 2.5 in word 16.
  EXPECT_EQ(block(e, 2, 8, 9), (std::vector<float>{12, 1, 0.5f, 0, 0, -5, 1, 1, 2.5f}));
  // Each level takes five words: the height, a zero, then its three factors. Level 2 therefore
  // starts at word 22 with 20.
  EXPECT_EQ(block(e, 2, 17, 15), (std::vector<float>{10, 0, 1.0f, 0.1f, 0.2f, 20, 0, 1.1f, 0.2f,
                                                     0.3f, 30, 0, 1.2f, 0.3f, 0.4f}));
  EXPECT_EQ(block(e, 1, 2, 1), std::vector<float>{15});
  // The second integer record starts at element 16, which puts its type, 10, at element 20, the
  // same fifth place as a69[4] in the first record. The 3 after it is the level count and the 4 is
  // NZ.
  EXPECT_EQ(std::vector<int32_t>(e.a69.v.begin() + 16, e.a69.v.begin() + 26),
            (std::vector<int32_t>{0, 0, 0, 0, 10, 3, 1, 1, 4, -999}));
  EXPECT_TRUE(e.printed(echo_line("NUMBER OF VELOCITY PROFILE Z-LEVELS", "NZPROF", "  3")));
  EXPECT_TRUE(e.printed("     VELOCITY PROFILE LEVELS\n     -------------------------------\n \n"
                        "       ZLEV       UFACT       VFACT       WFACT\n"
                        "       (L)        (1)         (1)         (1)\n"
                        "     --------   ---------   ---------   ---------\n"
                        "       0.100E+02   0.100E+01   0.100E+00   0.200E+00\n"));
  EXPECT_TRUE(e.printed(echo_line("NUMBER OF VERTICAL SUBDIVISIONS", "NZ", "  4")));
}

// Fixed: a negative number of profile levels made the block shorter than its 16 fixed words,
// so that the second scan wrote over the next condition's block. It is an input error of both
// scans now.
TEST(Wind, NegativeProfileLevelsAreRefused) {
  // Taken at face value, -3 levels would give a block of 16 - 15 = 1 word.
  const EnvironmentRead e(kTitles + wind("W1", "10\n0\n1 0 0\n-3\n0\n1\n1\n") +
                          wind("W2", "1\n0\n"));
  // The first scan has to refuse it, since that scan sets the block size.
  EXPECT_EQ(e.first.ierr, -1) << e.first.print;
  EXPECT_EQ(e.key(kWindRecordReals), 16);
  EXPECT_NE(e.first.print.find(echo_line("NUMBER OF VELOCITY PROFILE Z-LEVELS", "NZPROF", " -3") +
                               " *** ERROR"),
            std::string::npos)
      << e.first.print;
}

// Stops before the grid cards, so a test can append its own point counts, lengths and slices. The
// file names must match those handed to EnvironmentRead.
const std::string kBoxCards = "12\n45\n11.5\n1\n0 1 1 1 1\nu.bin\nv.bin\nw.bin\n0 -50 -100\n";

TEST(Wind, BoxField) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"u.bin", "u"}, {"v.bin", "v"}, {"w.bin", "w"}};
  const EnvironmentRead e(kTitles + wind("BOX", kBoxCards + "64 32 16\n640 100 200\n5\n"), 2,
                          files);
  ASSERT_EQ(e.second.ierr, 0) << e.second.print;
  // The 16 fixed words and five more, which hold the items of the card 0 1 1 1 1.
  EXPECT_EQ(e.key(kWindRecordReals), 21);
  // The leading 1, 2, 3 are the name indices of the three files; the grid counts and the 5 slices
  // close the record.
  EXPECT_EQ(std::vector<int32_t>(e.a69.v.begin(), e.a69.v.begin() + 10),
            (std::vector<int32_t>{1, 2, 3, 0, 12, 1, 64, 32, 16, 5}));
  // Words 14 to 16 are grid spacings, length over points: 640 / 64 = 10, 100 / 32 = 3.125 and 200
  // / 16 = 12.5.
  EXPECT_EQ(block(e, 1, 8, 14), (std::vector<float>{11.5f, 0, 0, 0, -50, -100, 10, 100.0f / 32,
                                                    12.5f, 0, 1, 1, 1, 1}));
  EXPECT_EQ(e.names[27], 3);
  EXPECT_TRUE(e.printed("     DOMAIN BORDER . . . . . . . :  0.000E+00  -0.500E+02  -0.100E+03\n"));
  EXPECT_TRUE(e.printed("     NUMBER OF GRID POINTS . . . :       64          32          16\n"));
  EXPECT_TRUE(e.printed("     NO OF SLICES IN MEMORY. . . :         5\n"));
  EXPECT_TRUE(e.printed("     WIND INPUT FILE . . . . . . . . . . - CHWF\n     v.bin\n"));

  // A grid without points ends the reading.
  const EnvironmentRead z(kTitles + wind("BOX", kBoxCards + "64 32 0\n640 100 200\n5\n"), 1, files);
  EXPECT_EQ(z.first.ierr, 0);
  // Unlike a counted range error, this one ends the scan with -999.
  EXPECT_EQ(z.second.ierr, -999);
  EXPECT_TRUE(z.printed(
      "     *** ERROR *** NUMBER OF GRID POINTS     NUMBER OF GRID POINTS . . . :       64    "
      "      32           0        NX, NY AND NZ MUST ALL BE GREATER THAN 0\n"))
      << z.second.print;
  EXPECT_TRUE(z.printed(trace_at("REAWND", 8056)));
}

struct FileCase {
  const char* what;
  std::string cards;
  // Name and content of each file provided for the run; an empty list makes the named file
  // missing.
  std::vector<std::pair<std::string, std::string>> files;
  int32_t ierr;
  std::vector<std::string> printed;
};

TEST(Wind, InputFiles) {
  // The duplicate identifier case gives its second condition type 1, which names no file, so the
  // rule on repeated file names cannot be what refuses it.
  const FileCase cases[] = {
      {"a name with a slash and a dollar is kept whole", wind("H1", "11\n30\nwind/a$b &c.asc\n"),
       {{"wind/a$b &c.asc", "x"}}, 0, {"     wind/a$b &c.asc\n"}},
      {"a file that does not exist", wind("H1", "11\n30\nmissing.asc\n"), {}, -999,
       {"\n\n     *** ERROR ***  SPECIFIED WIND FILE DOES NOT EXIST:\n     missing.asc\n",
        trace_at("REAWND", 8054)}},
      {"one file named by two conditions",
       wind("H1", "11\n30\nw.asc\n") + wind("H2", "11\n40\nw.asc\n"), {{"w.asc", "x"}}, -999,
       {"\n\n     *** ERROR ***  MULTIPLE USE OF WINDMOD FILENAME : w.asc\n",
        trace_at("REAWND", 8055)}},
      {"two wind conditions of one identifier",
       wind("H1", "11\n30\nw.asc\n") + wind("H1", "1\n0\n"), {{"w.asc", "x"}}, -999,
       {"\n\n     *** ERROR ***  MULTIPLE USE OF WIND IDETNIFIER : H1      \n",
        trace_at("REAWND", 8050)}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvironmentRead e(kTitles + c.cards, 2, c.files);
    e.expect_read(0, c.ierr, c.printed);
  }
}

// The first scan names each wind condition in a box at print level 4.
TEST(Wind, FirstScanBox) {
  // The box is looked for in the first scan's own print.
  const EnvironmentRead e(kTitles + wind("GUSTY", "1\n0\n"), 4);
  EXPECT_NE(e.first.print.find("\n     +--------------------------------------------+\n"
                               "     !    WIND  1  -  IDENTIFIER : GUSTY          !\n"
                               "     +--------------------------------------------+\n"),
            std::string::npos)
      << e.first.print;
}

}  // namespace
}  // namespace vork
