// End-to-end runs of the static-analysis program: start-up, defaults file, print file, exit
// banner and exit status.
#include <gtest/gtest.h>

#include <filesystem>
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

TEST(KeplanRun, VersionOptionPrintsOneLineOnly) {
  expect_version_line_only(kProgram);
}

TEST(KeplanRun, InteractiveRunWritesPrintFileAndEndsCleanly) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", "prs-TEST.lis"}));
  const std::string success = read_file(data_path("exit_success.lis"));
  // The terminal: banner with the identifiers, the default-names question, the menu, the exit
  // banner and the print-file name.
  EXPECT_NE(r.output.find("     System identifier  . . . . . . . . : TEST\n"
                          "     Initial condition identifier . . . : A1\n"),
            std::string::npos);
  EXPECT_NE(r.output.find(" I->  KEPLAN main menu\n I\n I     99 : Terminate\n"), std::string::npos);
  EXPECT_TRUE(ends_with(r.output, success + "\n     PRINT FILE IS :\n     prs-TEST.lis\n"))
      << r.output;
  // The print file: the open report, page 1 under today's heading, the header, the exit banner.
  const std::string print = read_file(dir / "prs-TEST.lis");
  EXPECT_EQ(print.find("\n\n     +-----"), 0u);
  EXPECT_TRUE(std::regex_search(
      print, std::regex("\n     VORK-KEPLAN {15}[ 0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2} {13}"
                        "PAGE :     1\n\n\n")));
  EXPECT_NE(print.find("\n                               P E L G I R\n"), std::string::npos);
  EXPECT_NE(print.find("\n                  Version 4.0.5\n"), std::string::npos);
  EXPECT_TRUE(ends_with(print, success));
}

TEST(KeplanRun, MissingDefaultsFileGivesPlainNames) {
  TempDir dir;
  const auto r = run_program(kProgram, {}, "\n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"prs.lis"}));
}

TEST(KeplanRun, BatchWordAloneHidesTheBannerButAsks) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\nA1\n");
  const auto r = run_program(kProgram, {}, "n\nn\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Module linked at"), std::string::npos);
  EXPECT_NE(r.output.find("Change default file name ?"), std::string::npos);
  EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
}

// A batch command file on line 4: no question, default names, nothing on the terminal, and no
// exit banner (the static program writes none in batch mode).
TEST(KeplanRun, BatchCommandFileRunsWithoutQuestions) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  const auto r = run_program(kProgram, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  const std::string print = read_file(dir / "prs-TEST.lis");
  EXPECT_NE(print.find("VORK-KEPLAN"), std::string::npos);
  EXPECT_EQ(print.find("EXIT FROM"), std::string::npos);
}

// Batch input that ends at the menu: error termination, trace, non-zero exit status.
TEST(KeplanRun, EndOfBatchInputIsAnErrorTermination) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\n");
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  const std::string error = read_file(data_path("exit_error.lis"));
  EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
  const std::string print = read_file(dir / "prs-TEST.lis");
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - KEPLAN\n"), std::string::npos);
  EXPECT_TRUE(ends_with(print, error));
}

// Interactive input that ends: the line reader gives up, the run stops abnormally.
TEST(KeplanRun, EndOfInteractiveInputStopsTheRun) {
  TempDir dir;
  const auto r = run_program(kProgram, {}, "");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(ends_with(r.output, "\n\n     Program terminated by routine TIRSRL\n\n")) << r.output;
}

// A print file that cannot be opened: the message, the error banner, a non-zero status, and no
// print file named at the end.
TEST(KeplanRun, UnwritablePrintFileIsAnErrorTermination) {
  TempDir dir;
  std::filesystem::create_directory(dir / "prs.lis");
  const auto r = run_program(kProgram, {}, "\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  OPENING OF PRINT FILE\n     HAS FAILED\n"),
            std::string::npos);
  EXPECT_NE(r.output.find(read_file(data_path("exit_error.lis"))), std::string::npos);
  EXPECT_EQ(r.output.find("PRINT FILE IS"), std::string::npos) << r.output;
}

// The same in a batch run, where nothing else reaches the terminal: the message still does.
TEST(KeplanRun, UnwritablePrintFileInBatchIsReported) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  std::filesystem::create_directory(dir / "prs-TEST.lis");
  const auto r = run_program(kProgram, {}, "");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  OPENING OF PRINT FILE\n     HAS FAILED\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "prs-TEST.lis"));
}

// A print file named by the user that takes nothing (as on a full disk): the run cannot end
// as a success.
TEST(KeplanRun, PrintFileThatCannotBeWrittenIsAnErrorTermination) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const auto r = run_program(kProgram, {}, "n\ny\n/dev/full\n\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  WRITING OF PRINT FILE /dev/full\n     HAS FAILED\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(read_file(data_path("exit_error.lis"))), std::string::npos);
}

TEST(KeplanRun, TestPrintTracesTheDriver) {
  TempDir dir;
  const auto r = run_program(kProgram, {}, "@ RESULT 5\n\n1\nkeplan 1\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir / "prs.lis");
  EXPECT_NE(print.find("     KEPLAN         1\n"), std::string::npos);
  const auto enter = print.find("\n\n     --- ENTERING ROUTINE  - K E P L A N  -\n\n\n");
  const auto leave = print.find("\n\n     --- LEAVING ROUTINE   - K E P L A N  -\n\n\n");
  EXPECT_NE(enter, std::string::npos);
  EXPECT_NE(leave, std::string::npos);
  EXPECT_LT(enter, leave);
  EXPECT_LT(leave, print.find("EXIT FROM"));
}

std::string without_heading_time(const std::string& print) {
  return std::regex_replace(print,
                            std::regex("(\n     VORK-KEPLAN {15})[ 0-9]{2}-[A-Z]{3}-[0-9]{4} "
                                       "[0-9]{2}:[0-9]{2}"),
                            "$1DD-MMM-YYYY HH:MM");
}

// A session recorded into a macro file with a nested recording ("@ OPEN" at a later question,
// "@ CLOSE" of the inner file): the files hold the answers by the questions they answered, the
// print file is the golden one (open report, page heading, full header, test-print table, the
// driver's entry and exit lines, exit banner), and replaying the outer file reproduces it.
TEST(KeplanRun, RecordedSessionReplaysToTheSamePrintFile) {
  TempDir dir;
  const auto recorded = run_program(kProgram, {},
                                    "@ OPEN session\n"
                                    "@ RESULT 5\n"
                                    "n\n"
                                    "@ OPEN names\n"
                                    "y\n"
                                    "mine.lis\n"
                                    "@ CLOSE\n"
                                    "1\n"
                                    "keplan 1\n"
                                    "Terminate\n");
  EXPECT_EQ(recorded.status, 0) << recorded.output;
  EXPECT_EQ(read_file(dir / "SESSION.MAC"),
            " @ RESULT 5\n"
            " n                     ' Use default file names ? (Y)\n"
            " @ DO NAMES.MAC\n"
            " 1                                    ' Specify number of routines\n"
            " keplan 1                             ' Specify routines and print amount\n"
            " Terminate                     ' KEPLAN main menu\n");
  EXPECT_EQ(read_file(dir / "NAMES.MAC"),
            " y                     ' Change default file name ? (N)\n"
            " mine.lis\n"
            " @ CLOSE\n");
  const std::string golden = read_file(data_path("keplan_session.lis"));
  const std::string first = read_file(dir / "mine.lis");
  EXPECT_EQ(without_heading_time(first), golden);
  std::filesystem::remove(dir / "mine.lis");

  const auto replayed = run_program(kProgram, {}, "@ DO session\n");
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(without_heading_time(read_file(dir / "mine.lis")), golden);
  EXPECT_NE(replayed.output.find(" ** Macro file NAMES.MAC is closed **\n"), std::string::npos);
  EXPECT_NE(replayed.output.find(" I->  Select option ( 99 ) > Terminate\n"), std::string::npos);
}

// The same macro file replayed where the questions have changed (a batch run that names no
// file and asks no test print): the mismatch is reported on the terminal and in the print
// file, the replay ends and so does the run, with an error termination.
TEST(KeplanRun, ReplayWithAChangedQuestionStopsABatchRun) {
  TempDir dir;
  write_file(dir / "SESSION.MAC",
             " y                     ' Use default file names ? (Y)\n"
             " 1                                    ' Specify number of routines\n"
             " Terminate                     ' KEPLAN main menu\n");
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  const auto r = run_program(kProgram, {}, "@ DO session\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** MACRO file error              ***\n"
                          " *** Identifiers are not identical ***\n \n"
                          " Input is read from file : SESSION.MAC\n \n"
                          " Expected identifier   : KEPLAN main menu\n"
                          " Read from macro file  : 1 ' Specify number of routines\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(read_file(data_path("exit_error.lis"))), std::string::npos);
  const std::string print = read_file(dir / "prs.lis");
  EXPECT_NE(print.find("  *** MACRO file error ***\n"
                       "  *** Identifiers are not identical\n"
                       "  Expected identifier   : KEPLAN main menu\n"
                       "  Read from macro file  : 1 ' Specify number of routines\n"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - KEPLAN\n"), std::string::npos);
}

// A macro file that does not exist: interactively a message and the question again; in a
// batch run the message and an abnormal stop before anything else is done.
TEST(KeplanRun, MissingMacroFileIsAMessage) {
  {
    TempDir dir;
    const auto r = run_program(kProgram, {}, "@ DO missing\n\n\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Not possible to open file : missing.MAC\n"), std::string::npos);
    EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
  }
  {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "BATCH\n");
    const auto r = run_program(kProgram, {}, "@ DO missing\n\n\n");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(ends_with(r.output, " Not possible to open file : missing.MAC\n")) << r.output;
    EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT"}));
  }
}

TEST(KeplanRun, RerunReplacesThePrintFile) {
  TempDir dir;
  run_program(kProgram, {}, "\n\n");
  const std::string first = read_file(dir / "prs.lis");
  run_program(kProgram, {}, "\n\n");
  EXPECT_EQ(read_file(dir / "prs.lis").size(), first.size());
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(KeplanRun, WorkSpaceThatCannotBeAllocatedEndsTheRun) {
  TempDir dir;
  const auto r = run_program(kProgram, {}, "", {{"VORK_MEM", "100000"}}, "ulimit -v 400000; ");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.output,
            "\nERROR in routine KEPINIT_S: \nInitial allocation of 200000000 words memory failed.\n\n");
  EXPECT_TRUE(files_here().empty());
}
#endif

}  // namespace
}  // namespace vork
