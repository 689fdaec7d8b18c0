// End-to-end runs of the output program: start-up, print file, the exit banner that only a file
// switch of 2 or more brings, and exit status.
#include <gtest/gtest.h>

#include <string>

#include "frame/test/run_program.h"

namespace vork {
namespace {

using testing::data_path;
using testing::ends_with;
using testing::expect_version_line_only;
using testing::files_here;
using testing::read_file;
using testing::run_program;
using testing::TempDir;
using testing::write_file;

const std::string kProgram = VORK_PROGRAM;

TEST(ZobaneRun, VersionOptionPrintsOneLineOnly) {
  expect_version_line_only(kProgram, {}, {{"VORK_MEM", "abc"}});
}

TEST(ZobaneRun, DefaultFileSwitchWritesNoExitBanner) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "\n\n", {{"VORK_MEM", "1"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" I->  ZOBANE main menu\n"), std::string::npos);
  EXPECT_EQ(r.output.find("EXIT FROM"), std::string::npos);
  EXPECT_TRUE(ends_with(r.output, "\n     PRINT FILE IS :\n     pro-TEST-A1.lis\n"));
  EXPECT_EQ(read_file(dir / "pro-TEST-A1.lis").find("EXIT FROM"), std::string::npos);
}

// "@ FILE 3" at the first question raises the file switch: the open box, the full header and the
// exit banner reach the print file.
TEST(ZobaneRun, RaisedFileSwitchBringsTheExitBanner) {
  TempDir dir;
  const auto r = run_program(kProgram, {}, "@ FILE 3\n\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string success = read_file(data_path("exit_success.lis"));
  EXPECT_NE(r.output.find(success), std::string::npos);
  const std::string print = read_file(dir / "pro.lis");
  EXPECT_NE(print.find("!   has been opened as PRINT FILE"), std::string::npos);
  EXPECT_NE(print.find("OUTPUT"), std::string::npos);
  EXPECT_TRUE(ends_with(print, success));
}

TEST(ZobaneRun, EndOfBatchInputIsAnErrorTermination) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(read_file(dir / "pro.lis").find(" *** ERROR RETURN FROM ROUTINE - ZOBANE\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
