// Trace, test-print and dump layouts against the print layouts of the error-return protocol.
#include "core/trace.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test/printed.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Runs the print writers with their output captured by printed() and compares the text with the
// exact layout, blanks and empty lines included. The traces come first, then the test-print lines
// with their scope object, the lookup of print levels, the dumps and the closing banner. Status
// values are checked as well, because only two of the calls here change one: the library trace
// given zero and IPRINT given a negative count. The helper supplies the runs of blanks in the
// banner's first line.
std::string blanks(int n) { return std::string(n, ' '); }

// The label is right-justified in four columns and the status in five, so 2000 fills its field and
// -1 gets three leading blanks.
TEST(TraceErrorReturn, ErrorTraceLayout) {
  int32_t ierr = -1;
  EXPECT_EQ(printed([&] { TRACE_ERROR_RETURN("FILADM", 2000, kOut, ierr); }),
            "\n"
            " *** ERROR RETURN FROM ROUTINE - FILADM\n"
            " *** AT OR NEAR LABEL 2000, IERR =   -1   ***\n"
            "\n");
  EXPECT_EQ(ierr, -1);
}

// Unlike the test-print lines, the trace prints the name as given, so CALCFOR keeps its seventh
// letter and its trailing blank.
TEST(TraceErrorReturn, WarningTraceAndFullName) {
  int32_t ierr = 3;
  EXPECT_EQ(printed([&] { TRACE_ERROR_RETURN("CALCFOR ", 100, kOut, ierr); }),
            "\n"
            " *** WARNING FROM ROUTINE - CALCFOR \n"
            " *** AT OR NEAR LABEL  100, IERR =    3   ***\n"
            "\n");
  EXPECT_EQ(ierr, 3);
}

TEST(TraceErrorReturn, SuccessWritesNothing) {
  int32_t ierr = 0;
  EXPECT_EQ(printed([&] { TRACE_ERROR_RETURN("FILADM", 2000, kOut, ierr); }), "");
  EXPECT_EQ(ierr, 0);
}

TEST(TraceErrorReturn, OverflowingFieldsShowAsterisks) {
  struct Case {
    int32_t label, ierr;
    const char* line;
  };
  // The rows sit on both sides of the field limits, where a minus sign takes a column. A label of
  // 9999 or -999 fits in four, while 10000 and -1000 turn into four asterisks; a status of -9999
  // fits in five, while -10000 and 100000 turn into five.
  const Case cases[] = {
      {10000, -1, " *** AT OR NEAR LABEL ****, IERR =   -1   ***"},
      {9999, -9999, " *** AT OR NEAR LABEL 9999, IERR =-9999   ***"},
      {-999, -10000, " *** AT OR NEAR LABEL -999, IERR =*****   ***"},
      {-1000, 100000, " *** AT OR NEAR LABEL ****, IERR =*****   ***"},
  };
  for (const Case& c : cases) {
    int32_t ierr = c.ierr;
    const std::string out = printed([&] { TRACE_ERROR_RETURN("X", c.label, kOut, ierr); });
    // The line breaks on both sides make the search match a whole record instead of a part of one.
    EXPECT_NE(out.find(std::string("\n") + c.line + "\n"), std::string::npos) << out;
  }
}

TEST(LibTraceErrorReturn, ErrorWarningAndForgottenStatus) {
  int32_t ierr = -2;
  EXPECT_EQ(printed([&] { LIB_TRACE_ERROR_RETURN("SPLINE", 300, kOut, ierr); }),
            "\n"
            "   *** ERROR RETURN FROM ROUTINE - SPLINE - ***\n"
            "   *** AT OR NEAR LABEL  300, IERR =   -2   ***\n"
            "\n");
  EXPECT_EQ(ierr, -2);

  // The warning text is five characters shorter than the error text, and five more blanks after
  // the dash bring the closing asterisks to the same column.
  ierr = 1;
  EXPECT_EQ(printed([&] { LIB_TRACE_ERROR_RETURN("SPLINE", 300, kOut, ierr); }),
            "\n"
            "   *** WARNING FROM ROUTINE - SPLINE -      ***\n"
            "   *** AT OR NEAR LABEL  300, IERR =    1   ***\n"
            "\n");
  EXPECT_EQ(ierr, 1);

  // Zero takes the error branch. The label record is written before the status changes, so it
  // shows 0 with a question mark, and -1 is seen only after the call.
  ierr = 0;
  EXPECT_EQ(printed([&] { LIB_TRACE_ERROR_RETURN("SPLINE", 300, kOut, ierr); }),
            "\n"
            "   *** ERROR RETURN FROM ROUTINE - SPLINE - ***\n"
            "   *** AT OR NEAR LABEL  300, IERR =    0?  ***\n"
            "   *** NB - IERR DECREMENTED TO -1          ***\n"
            "\n");
  EXPECT_EQ(ierr, -1);
}

TEST(TestPrintLines, EntryAndExitAreLetterSpaced) {
  EXPECT_EQ(printed([] { TRACE_ENTER("FILADM", kOut); }),
            "\n\n     --- ENTERING ROUTINE  - F I L A D M  -\n\n\n");
  // Only the first six characters of a longer name; a short name is blank padded.
  EXPECT_EQ(printed([] { TRACE_LEAVE("CALCFOR ", kOut); }),
            "\n\n     --- LEAVING ROUTINE   - C A L C F O  -\n\n\n");
  // Three letters and three padding blanks still make twelve characters, so the closing dash stays
  // in the column it has for a six-letter name.
  EXPECT_EQ(printed([] { TRACE_ENTER("ABC", kOut); }),
            "\n\n     --- ENTERING ROUTINE  - A B C        -\n\n\n");
  EXPECT_EQ(printed([] { TRACE_ENTER_LEVEL("FILADM", 3, kOut); }),
            "\n\n   --- ENTERING LEVEL  3 ROUTINE  - F I L A D M  -\n\n\n");
  EXPECT_EQ(printed([] { TRACE_LEAVE_LEVEL("FILADM", 12, kOut); }),
            "\n\n   --- LEAVING LEVEL 12 ROUTINE   - F I L A D M  -\n\n\n");
}

TEST(TestPrintLines, ScopeWritesExitLineOnEveryReturn) {
  auto routine = [](int32_t level, bool fail) {
    TestPrintScope tp("FILADM", level, kOut);
    if (fail) return 1;
    return 0;
  };
  const std::string enter = "\n\n     --- ENTERING ROUTINE  - F I L A D M  -\n\n\n";
  const std::string leave = "\n\n     --- LEAVING ROUTINE   - F I L A D M  -\n\n\n";
  EXPECT_EQ(printed([&] { routine(1, true); }), enter + leave);
  EXPECT_EQ(printed([&] { routine(2, false); }), enter + leave);
  EXPECT_EQ(printed([&] { routine(0, false); }), "");
  // A name given as a temporary text is still there for the exit line.
  EXPECT_EQ(printed([] {
              // The string dies at the end of this declaration, but the exit line is written at
              // the end of the block, so the scope needs its own six characters.
              TestPrintScope tp(std::string("FILADM"), 1, kOut);
              std::string other(32, 'x');  // takes the freed storage of the temporary
              (void)other;
            }),
            enter + leave);
}

TEST(Iprint, LooksUpTheFirstSixCharacters) {
  testing::ScopedRuntime r;
  // FILADM stands twice, with levels 2 and 5, to show which entry wins, and INIPAG is fourth so
  // that a count of 3 leaves it out.
  const FCStr names[] = {"FILADM", "CALCFO", "FILADM", "INIPAG"};
  const int32_t levels[] = {2, 4, 5, 1};
  int32_t ierr = 0;
  EXPECT_EQ(IPRINT(4, names, levels, "FILADM", kOut, ierr), 2);  // first entry counts
  EXPECT_EQ(IPRINT(4, names, levels, "CALCFOR ", kOut, ierr), 4);
  EXPECT_EQ(IPRINT(4, names, levels, "filadm", kOut, ierr), 0);  // case-sensitive
  EXPECT_EQ(IPRINT(4, names, levels, "HEADFI", kOut, ierr), 0);
  EXPECT_EQ(IPRINT(3, names, levels, "INIPAG", kOut, ierr), 0);  // beyond NRPRI
  EXPECT_EQ(IPRINT(0, names, levels, "FILADM", kOut, ierr), 0);
  EXPECT_EQ(ierr, 0);
  fio::flush_all();
  EXPECT_EQ(r->captured(), "");
}

TEST(Iprint, NegativeCountIsReported) {
  const FCStr names[] = {"FILADM"};
  const int32_t levels[] = {2};
  int32_t ierr = 0;
  // Starts at 9 so that the returned 0 differs from an untouched variable.
  int32_t level = 9;
  EXPECT_EQ(printed([&] { level = IPRINT(-2, names, levels, "FILADM", kOut, ierr); }),
            "\n"
            " *** ERROR RETURN FROM ROUTINE - IPRINT\n"
            " *** AT OR NEAR LABEL  810, IERR =   -1   ***\n"
            "\n"
            "   NRPRI =         -2 Limitation of NRPRI : >= 0. !\n");
  EXPECT_EQ(level, 0);
  EXPECT_EQ(ierr, -1);
}

TEST(DumpWriters, Scalars) {
  // 7 is neither 0 nor -1, so a reset or an error status would show in the last check.
  int32_t ierr = 7;
  EXPECT_EQ(printed([&] {
              DUMP_INT("NDOF", 42, kOut, ierr);
              // The name is cut to NEGATI, and the sign with seven digits just fills the eight
              // columns.
              DUMP_INT("NEGATIVE", -1234567, kOut, ierr);
              DUMP_REAL("OMEGA", 123.4567f, kOut, ierr);
              DUMP_REAL("DEPTH", -0.5f, kOut, ierr);
              DUMP_DOUBLE("TIME", 123.456789012345, kOut, ierr);
              DUMP_TEXT("FILE", "abc.dat  ", kOut, ierr);
              DUMP_ARRAY_HEADER("TABLE", 12, kOut, ierr);
            }),
            "       NDOF   :       42\n"
            "       NEGATI : -1234567\n"
            "       OMEGA  :  1.23457E+02\n"
            "       DEPTH  : -5.00000E-01\n"
            "       TIME   :    1.2345678901E+02\n"
            "       FILE   : abc.dat  \n"
            "       TABLE (1:  12)  \n");
  EXPECT_EQ(ierr, 7);
}

TEST(DumpWriters, Lists) {
  int32_t ierr = 0;
  EXPECT_EQ(printed([&] {
              // Nine digits do not fit into eight columns, so 123456789 prints as eight asterisks.
              DUMP_INT_LIST("A", 1, "B", 22, "C", 333, "D", -4, "E", 123456789, kOut, ierr);
              DUMP_REAL_LIST("X", 1.0f, "Y", 2.5f, "Z", -3.0f, "U", 1e-10f, "V", 0.0f, kOut,
                             ierr);
            }),
            "       A      :        1\n"
            "       B      :       22\n"
            "       C      :      333\n"
            "       D      :       -4\n"
            "       E      : ********\n"
            "       X      :  1.00000E+00\n"
            "       Y      :  2.50000E+00\n"
            "       Z      : -3.00000E+00\n"
            "       U      :  1.00000E-10\n"
            "       V      :  0.00000E+00\n");
  EXPECT_EQ(ierr, 0);
}

TEST(DumpWriters, IntArrayEmptyAndTwoRecords) {
  int32_t ierr = 0;
  const int32_t v[] = {1, -2, 30, 400, 5000, 60000, -7000000};
  // A count of zero still prints the heading, with no value records after it.
  EXPECT_EQ(printed([&] { DUMP_INT_ARRAY("INDEX", v, 0, kOut, ierr); }),
            "\n       ARRAY INDEX (1:      0)  \n\n");
  // Five values fill a record: the one at index 4 closes the first, and the one at index 6, the
  // last, closes the second.
  EXPECT_EQ(printed([&] { DUMP_INT_ARRAY("INDEX", v, 7, kOut, ierr); }),
            "\n       ARRAY INDEX (1:      7)  \n\n"
            "            1           -2           30          400         5000\n"
            "        60000     -7000000\n");
  EXPECT_EQ(ierr, 0);
}

TEST(DumpWriters, RealDoubleAndComplexArrays) {
  int32_t ierr = 0;
  const float r[] = {123.46f, -123.46f, 0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
  const double d[] = {0.5, -1.0e-3};
  const float c[] = {1.5f, -2.0f, 0.0f, 1.0e5f, 3.0f, 4.0f, 5.0f, -6.0f};
  // Here the mantissa starts with 0, unlike the scalar dumps: 123.46 with four decimals becomes
  // 0.1235E+03.
  EXPECT_EQ(printed([&] { DUMP_REAL_ARRAY("FORCE", r, 7, kOut, ierr); }),
            "\n       ARRAY FORCE (1:      7)  \n\n"
            "  0.1235E+03 -0.1235E+03  0.0000E+00  0.1000E+01  0.2000E+01  0.3000E+01\n"
            "  0.4000E+01\n");
  EXPECT_EQ(printed([&] { DUMP_DOUBLE_ARRAY("STIFFNESS", d, 2, kOut, ierr); }),
            "\n       ARRAY STIFFN(1:      2)  \n\n"
            "  0.5000E+00 -0.1000E-02\n");
  // The count is of complex values, so 4 reads all eight floats, three pairs in the first record
  // and one in the second.
  EXPECT_EQ(printed([&] { DUMP_COMPLEX_ARRAY("RAO", c, 4, kOut, ierr); }),
            "\n       ARRAY RAO   (1:      4)  \n\n"
            "    0.15000E+01 -0.20000E+01    0.00000E+00  0.10000E+06    0.30000E+01  0.40000E+01\n"
            "    0.50000E+01 -0.60000E+01\n");
  EXPECT_EQ(printed([&] { DUMP_REAL_ARRAY("EMPTY", r, -1, kOut, ierr); }),
            "\n       ARRAY EMPTY (1:     -1)  \n\n");
  EXPECT_EQ(ierr, 0);
}

TEST(ModuleCompletedBanner, KnownAndUnknownModules) {
  // Six characters and 18 blanks put the text at column 25, and the line ends at column 76 like
  // the three module lines expected below.
  const std::string head = "\n\n   ---" + blanks(18) + " C O N G R A T U L A T I O N S " +
                           blanks(18) + "---\n";
  EXPECT_EQ(printed([] { MODULE_COMPLETED_BANNER("KEPLAN", kOut); }),
            head + "   --- THE GANTOR STATIC MODULE  K E P L A N   IS SUCCESSFULLY COMPLETED ---\n\n\n");
  EXPECT_EQ(printed([] { MODULE_COMPLETED_BANNER("RUVOTA", kOut); }),
            head + "   --- THE GANTOR DYNAMIC MODULE  R U V O T A  IS SUCCESSFULLY COMPLETED ---\n\n\n");
  EXPECT_EQ(printed([] { MODULE_COMPLETED_BANNER("MYMOD", kOut); }),
            head + "   --- AN UNKNOWN GANTOR MODULE      MYMOD     IS SUCCESSFULLY COMPLETED ---\n\n\n");
}

}  // namespace
}  // namespace vork
