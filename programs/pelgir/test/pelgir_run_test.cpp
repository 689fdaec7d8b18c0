// End-to-end runs of the input-processing program: start-up, print file, exit banner and exit
// status.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <string>

#include "frame/test/run_program.h"
#include "platform/process/process.h"

namespace vork {
namespace {

using testing::data_path;
using testing::ends_with;
using testing::expect_version_line_only;
using testing::files_here;
using testing::read_file;
using testing::run_program;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

const std::string kProgram = VORK_PROGRAM;

// A print file with the date of its page heading masked.
std::string print_file(const std::filesystem::path& p) {
  static const std::regex date(
      "^(     VORK-PELGIR {15})[ 0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}");
  return std::regex_replace(read_file(p), date, "$1DD-MMM-YYYY HH:MM");
}

// What the print file holds when the main menu is put: the page heading and the short header.
std::string print_file_at_main_menu() {
  const std::string whole = read_file(data_path("pelgir_short_header.lis"));
  const std::string success = read_file(data_path("exit_success.lis"));
  EXPECT_TRUE(ends_with(whole, success));
  return whole.substr(0, whole.size() - success.size());
}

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
  const std::string print = print_file(dir / "pri-TEST.lis");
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

// A run that stops otherwise than through Terminate ends with the abnormal status, and its print
// file keeps every record written before the last prompt, then why the run stopped and the exit
// banner of an error termination. The causes: a stop signal at the main menu's prompt, the reader
// of the terminal output going away, the end of the input at an interactive prompt and, in
// batch, a macro file that cannot be opened.
TEST(PelgirRun, StoppedRunKeepsItsPrintFile) {
  const std::string before = print_file_at_main_menu();
  const std::string error = read_file(data_path("exit_error.lis"));
  struct Case {
    const char* what;
    int signal;            // sent at the main menu's prompt (0: none)
    const char* answer;    // then given to it
    bool close_output;     // before the answer
    bool close_input;      // after it
    const char* defaults;  // VORK_DEF.DAT ("": none)
    const char* reason;    // on the print file between the records and the banner
  } cases[] = {
      {"SIGTERM", SIGTERM, "", false, false, "", "\n *** RUN STOPPED BY SIGNAL SIGTERM\n"},
      {"SIGINT", SIGINT, "", false, false, "", "\n *** RUN STOPPED BY SIGNAL SIGINT\n"},
      {"SIGHUP", SIGHUP, "", false, false, "", "\n *** RUN STOPPED BY SIGNAL SIGHUP\n"},
      {"broken pipe", 0, "x\n", true, false, "", "\n *** RUN STOPPED BY SIGNAL SIGPIPE\n"},
      {"end of input", 0, "", false, true, "", "\n     Program terminated by routine TIRSRL\n"},
      {"missing macro file", 0, "@ DO nofile\n", false, false, "BATCH\n",
       "\n Not possible to open file : nofile.MAC\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (*c.defaults) write_file(dir / "VORK_DEF.DAT", c.defaults);
    RunningProgram p(kProgram, {});
    ASSERT_TRUE(p.wait_for("Use default file names ?")) << c.what << p.output();
    p.answer("\n");
    ASSERT_TRUE(p.wait_for("Select option")) << c.what << p.output();
    if (c.signal) p.signal(c.signal);
    if (c.close_output) p.close_output();
    p.answer(c.answer);
    if (c.close_input) p.close_input();
    EXPECT_EQ(p.finish(), process::kAbnormalStop) << c.what << p.output();
    EXPECT_EQ(print_file(dir / "pri.lis"), before + c.reason + error) << c.what;
  }
}

}  // namespace
}  // namespace vork
