// End-to-end runs of the input-processing program: start-up, print file, exit banner and exit
// status.
#include <gtest/gtest.h>

#include <regex>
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

TEST(PelgirRun, VersionOptionPrintsOneLineOnly) {
  expect_version_line_only(kProgram, {"--other"});
}

// The file switch is 1 in this program: the print file gets the heading and the short header,
// no open report.
TEST(PelgirRun, InteractiveRunWritesShortHeader) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" I->  PELGIR MAIN MENU\n"), std::string::npos);
  const std::string success = read_file(data_path("exit_success.lis"));
  EXPECT_TRUE(ends_with(r.output, success + "\n     PRINT FILE IS :\n     pri-TEST.lis\n"));
  // The whole print file: page heading (today's date masked), short header, exit banner.
  const std::string print = std::regex_replace(
      read_file(dir / "pri-TEST.lis"),
      std::regex("^(     VORK-PELGIR {15})[ 0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}"),
      "$1DD-MMM-YYYY HH:MM");
  EXPECT_EQ(print, read_file(data_path("pelgir_short_header.lis")));
  EXPECT_TRUE(ends_with(print, success));
}

TEST(PelgirRun, EndOfBatchInputIsAnErrorTermination) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  const std::string error = read_file(data_path("exit_error.lis"));
  EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
  EXPECT_TRUE(ends_with(read_file(dir / "pri.lis"), error));
}

}  // namespace
}  // namespace vork
