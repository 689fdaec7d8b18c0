// End-to-end runs of the export program: start-up without test print, print file, the closing
// lines in place of an exit banner, and exit status.
#include <gtest/gtest.h>

#include <string>

#include "frame/test/run_program.h"

namespace vork {
namespace {

using testing::ends_with;
using testing::expect_version_line_only;
using testing::files_here;
using testing::read_file;
using testing::run_program;
using testing::TempDir;
using testing::write_file;

// Runs the built program, whose path the build passes in as a macro, and judges it from outside by
// its exit status, its output and its print file.
const std::string kProgram = VORK_PROGRAM;

TEST(WuxterRun, VersionOptionPrintsOneLineOnly) {
  expect_version_line_only(kProgram);
}

TEST(WuxterRun, RunEndsByNamingThePrintFileAndOffersNoTestPrint) {
  TempDir dir;
  // The second and third lines of the definition file reappear in the print file's name,
  // prx-TEST-A1.lis.
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "@ RESULT 5\n\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" I->  WUXTER main menu\n"), std::string::npos);
  EXPECT_EQ(r.output.find("test print"), std::string::npos);
  EXPECT_EQ(r.output.find("EXIT FROM"), std::string::npos);
  EXPECT_TRUE(ends_with(r.output, "Time series info has been written\n to file: prx-TEST-A1.lis\n"));
  EXPECT_NE(read_file(dir / "prx-TEST-A1.lis").find("     VORK-WUXTER"), std::string::npos);
}

TEST(WuxterRun, EndOfBatchInputIsAnErrorTermination) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  // The input is a single empty line, so the program meets the end of its input while still
  // asking. In batch that must give a nonzero status and an error line in prx.lis.
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(read_file(dir / "prx.lis").find(" *** ERROR RETURN FROM ROUTINE - WUXTER\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
