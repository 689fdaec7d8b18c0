// End-to-end runs of the time-domain program: start-up, forced batch from the defaults file,
// print file, exit banner, status line and exit status.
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

TEST(RuvotaRun, VersionOptionPrintsOneLineOnly) {
  expect_version_line_only(kProgram);
}

TEST(RuvotaRun, InteractiveRunEndsWithBannerAndPrintFileName) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" I->  RUVOTA main menu\n"), std::string::npos);
  const std::string success = read_file(data_path("exit_success.lis"));
  EXPECT_TRUE(ends_with(r.output, success + "\n     PRINT FILE IS :\n     prd-TEST-A1.lis\n"))
      << r.output;
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  EXPECT_NE(print.find("     VORK-RUVOTA"), std::string::npos);
  EXPECT_NE(print.find("DYNAMIC"), std::string::npos);
  EXPECT_TRUE(ends_with(print, success));
}

// A run-parameter file on line 5: the run is unattended under forced batch. Nothing is asked or
// shown but the exit banner and the final status line; default file names are used.
TEST(RuvotaRun, RunParameterFileRunsUnderForcedBatch) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  const auto r = run_program(kProgram, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, read_file(data_path("exit_success.lis")) +
                          "@STATUS \"FINISHED - OK\"         0          0\n");
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", "prd-TEST-A1.lis"}));
}

TEST(RuvotaRun, EndOfBatchInputIsAnErrorTermination) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR *** during RUVOTA simulation\n"), std::string::npos);
  EXPECT_NE(r.output.find(read_file(data_path("exit_error.lis"))), std::string::npos);
  EXPECT_TRUE(ends_with(r.output, "@STATUS \"FINISHED - ERROR TERMINATION\"         0          0\n"));
  EXPECT_NE(read_file(dir / "prd.lis").find(" *** ERROR RETURN FROM ROUTINE - RUVOTA\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
