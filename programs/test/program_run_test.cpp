// End-to-end runs of the five programs: start-up, the defaults file, the print file, the exit
// banner (or the export program's closing lines) and the exit status. What every program does
// alike is one test over the table of the programs; what only one of them does follows in tests
// of its own.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "frame/test/run_program.h"
#include "platform/process/process.h"

namespace vork {
namespace {

using testing::ends_with;
using testing::expect_version_line_only;
using testing::files_here;
using testing::read_file;
using testing::run_program;
using testing::RunningProgram;
using testing::TempDir;
using testing::write_file;

// A golden file of one program (test/data/<program>/<name>).
std::string golden(const std::string& program, const std::string& name) {
  return read_file(testing::data_path(program + "/" + name));
}

// One program and what its runs show.
struct Program {
  const char* name;         // the executable's name, lower case
  std::string path;         // the executable
  const char* driver;       // its routine name in traces
  const char* menu;         // the head of its main menu on the terminal
  const char* print_file;   // its print file with the identifiers TEST and A1
  const char* plain_print;  // its print file without identifiers
  bool banner;              // its print file and terminal end with the exit banner
  // An interactive run with the identifiers TEST and A1: its input and environment, and how its
  // terminal output ends.
  const char* interactive_input;
  std::map<std::string, std::string> interactive_env;
  std::string interactive_ending;
  // Only this program's assertions on the interactive run (terminal output, print file).
  void (*interactive_extra)(const std::string& output, const std::string& print);
  // Only this program's assertions on the batch run whose input ends.
  void (*batch_extra)(const std::string& output);
};

// The test names show the program only.
void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::string print_file_named(const char* name) {
  return "\n     PRINT FILE IS :\n     " + std::string(name) + "\n";
}

// A print file with the date of its page heading masked.
std::string masked_print_file(const std::filesystem::path& p, const std::string& program) {
  const std::regex date("(\n|^)(     VORK-" + program +
                        " {15})[ 0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}");
  return std::regex_replace(read_file(p), date, "$1$2DD-MMM-YYYY HH:MM");
}

const std::vector<Program>& programs() {
  static const std::vector<Program> table = {
      {"keplan",
       VORK_KEPLAN,
       "KEPLAN",
       " I->  KEPLAN main menu\n I\n I     99 : Terminate\n",
       "prs-TEST.lis",
       "prs.lis",
       true,
       "\n\n",
       {},
       golden("keplan", "exit_success.lis") + print_file_named("prs-TEST.lis"),
       [](const std::string& output, const std::string& print) {
         // The banner with the identifiers; the print file: the open report, page 1 under
         // today's heading, the full header.
         EXPECT_NE(output.find("     System identifier  . . . . . . . . : TEST\n"
                               "     Initial condition identifier . . . : A1\n"),
                   std::string::npos);
         EXPECT_EQ(print.find("\n\n     +-----"), 0u);
         EXPECT_TRUE(std::regex_search(
             print, std::regex("\n     VORK-KEPLAN {15}[ 0-9]{2}-[A-Z]{3}-[0-9]{4} "
                               "[0-9]{2}:[0-9]{2} {13}PAGE :     1\n\n\n")));
         EXPECT_NE(print.find("\n                               P E L G I R\n"), std::string::npos);
         EXPECT_NE(print.find("\n                  Version 4.0.5\n"), std::string::npos);
       },
       [](const std::string&) {}},
      {"pelgir",
       VORK_PELGIR,
       "PELGIR",
       " I->  PELGIR MAIN MENU\n",
       "pri-TEST.lis",
       "pri.lis",
       true,
       "\n\n",
       {},
       golden("pelgir", "exit_success.lis") + print_file_named("pri-TEST.lis"),
       [](const std::string&, const std::string&) {
         // The file switch is 1 in this program: the whole print file is the page heading
         // (today's date masked), the short header and the exit banner.
         EXPECT_EQ(masked_print_file("pri-TEST.lis", "PELGIR"),
                   golden("pelgir", "pelgir_short_header.lis"));
       },
       [](const std::string&) {}},
      {"ruvota",
       VORK_RUVOTA,
       "RUVOTA",
       " I->  RUVOTA main menu\n",
       "prd-TEST-A1.lis",
       "prd.lis",
       true,
       "\n\n",
       {},
       golden("ruvota", "exit_success.lis") + print_file_named("prd-TEST-A1.lis"),
       [](const std::string&, const std::string& print) {
         EXPECT_NE(print.find("DYNAMIC"), std::string::npos);
       },
       [](const std::string& output) {
         EXPECT_NE(output.find(" *** ERROR *** during RUVOTA simulation\n"), std::string::npos);
         EXPECT_TRUE(
             ends_with(output, "@STATUS \"FINISHED - ERROR TERMINATION\"         0          0\n"));
       }},
      // The output program writes its exit banner only with the file switch at 2 or more.
      {"zobane",
       VORK_ZOBANE,
       "ZOBANE",
       " I->  ZOBANE main menu\n",
       "pro-TEST-A1.lis",
       "pro.lis",
       false,
       "\n\n",
       {{"VORK_MEM", "1"}},
       print_file_named("pro-TEST-A1.lis"),
       [](const std::string&, const std::string&) {},
       [](const std::string&) {}},
      // The export program offers no test print ("@ RESULT 5" asks for it) and has no exit
      // banner: it ends by naming the print file.
      {"wuxter",
       VORK_WUXTER,
       "WUXTER",
       " I->  WUXTER main menu\n",
       "prx-TEST-A1.lis",
       "prx.lis",
       false,
       "@ RESULT 5\n\n\n",
       {},
       "Time series info has been written\n to file: prx-TEST-A1.lis\n",
       [](const std::string& output, const std::string&) {
         EXPECT_EQ(output.find("test print"), std::string::npos);
       },
       [](const std::string&) {}},
  };
  return table;
}

class ProgramRun : public ::testing::TestWithParam<Program> {};

// "-v" and "--version", alone, after another argument, and with a work-space size that is not a
// number: one line, no file, status 0.
TEST_P(ProgramRun, VersionOptionPrintsOneLineOnly) {
  const Program& p = GetParam();
  expect_version_line_only(p.path);
  expect_version_line_only(p.path, {"--other"});
  expect_version_line_only(p.path, {}, {{"VORK_MEM", "abc"}});
}

TEST_P(ProgramRun, InteractiveRunWritesThePrintFileAndEndsCleanly) {
  const Program& p = GetParam();
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  const auto r = run_program(p.path, {}, p.interactive_input, p.interactive_env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", p.print_file}));
  EXPECT_NE(r.output.find(p.menu), std::string::npos) << r.output;
  EXPECT_TRUE(ends_with(r.output, p.interactive_ending)) << r.output;
  const std::string print = read_file(dir / p.print_file);
  EXPECT_NE(print.find("     VORK-" + std::string(p.driver)), std::string::npos);
  if (p.banner) {
    EXPECT_TRUE(ends_with(print, golden(p.name, "exit_success.lis")));
  } else {
    EXPECT_EQ(r.output.find("EXIT FROM"), std::string::npos);
    EXPECT_EQ(print.find("EXIT FROM"), std::string::npos);
  }
  p.interactive_extra(r.output, print);
}

TEST_P(ProgramRun, MissingDefaultsFileGivesPlainNames) {
  const Program& p = GetParam();
  TempDir dir;
  const auto r = run_program(p.path, {}, "\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(files_here(), (std::vector<std::string>{p.plain_print}));
}

// Batch input that ends at the main menu: an error termination with the driver's trace on the
// print file and a non-zero exit status.
TEST_P(ProgramRun, EndOfBatchInputIsAnErrorTermination) {
  const Program& p = GetParam();
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  const auto r = run_program(p.path, {}, "\n");
  EXPECT_NE(r.status, 0);
  const std::string print = read_file(dir / p.plain_print);
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - " + std::string(p.driver) + "\n"),
            std::string::npos)
      << print;
  if (p.banner) {
    const std::string error = golden(p.name, "exit_error.lis");
    EXPECT_NE(r.output.find(error), std::string::npos) << r.output;
    EXPECT_TRUE(ends_with(print, error));
  }
  p.batch_extra(r.output);
}

// Interactive input that ends: the line reader gives up, the run stops abnormally.
TEST_P(ProgramRun, EndOfInteractiveInputStopsTheRun) {
  const Program& p = GetParam();
  TempDir dir;
  const auto r = run_program(p.path, {}, "");
  EXPECT_EQ(r.status, process::kAbnormalStop);
  EXPECT_TRUE(ends_with(r.output, "\n\n     Program terminated by routine TIRSRL\n\n")) << r.output;
}

TEST_P(ProgramRun, RerunReplacesThePrintFile) {
  const Program& p = GetParam();
  TempDir dir;
  run_program(p.path, {}, "\n\n");
  const std::string first = read_file(dir / p.plain_print);
  run_program(p.path, {}, "\n\n");
  EXPECT_EQ(read_file(dir / p.plain_print).size(), first.size());
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRun, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.driver);
                         });

// ---- The static-analysis program ----------------------------------------------------------

const std::string kKeplan = VORK_KEPLAN;

TEST(KeplanRun, BatchWordAloneHidesTheBannerButAsks) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\nA1\n");
  const auto r = run_program(kKeplan, {}, "n\nn\n\n");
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
  const auto r = run_program(kKeplan, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "");
  const std::string print = read_file(dir / "prs-TEST.lis");
  EXPECT_NE(print.find("VORK-KEPLAN"), std::string::npos);
  EXPECT_EQ(print.find("EXIT FROM"), std::string::npos);
}

// A print file that cannot be opened: the message, the error banner, a non-zero status, and no
// print file named at the end.
TEST(KeplanRun, UnwritablePrintFileIsAnErrorTermination) {
  TempDir dir;
  std::filesystem::create_directory(dir / "prs.lis");
  const auto r = run_program(kKeplan, {}, "\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  OPENING OF PRINT FILE\n     HAS FAILED\n"),
            std::string::npos);
  EXPECT_NE(r.output.find(golden("keplan", "exit_error.lis")), std::string::npos);
  EXPECT_EQ(r.output.find("PRINT FILE IS"), std::string::npos) << r.output;
}

// The same in a batch run, where nothing else reaches the terminal: the message still does.
TEST(KeplanRun, UnwritablePrintFileInBatchIsReported) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  std::filesystem::create_directory(dir / "prs-TEST.lis");
  const auto r = run_program(kKeplan, {}, "");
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
  const auto r = run_program(kKeplan, {}, "n\ny\n/dev/full\n\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  WRITING OF PRINT FILE /dev/full\n     HAS FAILED\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(golden("keplan", "exit_error.lis")), std::string::npos);
}

TEST(KeplanRun, TestPrintTracesTheDriver) {
  TempDir dir;
  const auto r = run_program(kKeplan, {}, "@ RESULT 5\n\n1\nkeplan 1\n\n");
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

// A session recorded into a macro file with a nested recording ("@ OPEN" at a later question,
// "@ CLOSE" of the inner file): the files hold the answers by the questions they answered, the
// print file is the golden one (open report, page heading, full header, test-print table, the
// driver's entry and exit lines, exit banner), and replaying the outer file reproduces it.
TEST(KeplanRun, RecordedSessionReplaysToTheSamePrintFile) {
  TempDir dir;
  const auto recorded = run_program(kKeplan, {},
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
  const std::string session = golden("keplan", "keplan_session.lis");
  EXPECT_EQ(masked_print_file(dir / "mine.lis", "KEPLAN"), session);
  std::filesystem::remove(dir / "mine.lis");

  const auto replayed = run_program(kKeplan, {}, "@ DO session\n");
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(masked_print_file(dir / "mine.lis", "KEPLAN"), session);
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
  const auto r = run_program(kKeplan, {}, "@ DO session\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** MACRO file error              ***\n"
                          " *** Identifiers are not identical ***\n \n"
                          " Input is read from file : SESSION.MAC\n \n"
                          " Expected identifier   : KEPLAN main menu\n"
                          " Read from macro file  : 1 ' Specify number of routines\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(golden("keplan", "exit_error.lis")), std::string::npos);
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
    const auto r = run_program(kKeplan, {}, "@ DO missing\n\n\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(" Not possible to open file : missing.MAC\n"), std::string::npos);
    EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
  }
  {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "BATCH\n");
    const auto r = run_program(kKeplan, {}, "@ DO missing\n\n\n");
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(ends_with(r.output, " Not possible to open file : missing.MAC\n")) << r.output;
    EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT"}));
  }
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(KeplanRun, WorkSpaceThatCannotBeAllocatedEndsTheRun) {
  TempDir dir;
  const auto r = run_program(kKeplan, {}, "", {{"VORK_MEM", "100000"}}, "ulimit -v 400000; ");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(
      r.output,
      "\nERROR in routine KEPINIT_S: \nInitial allocation of 200000000 words memory failed.\n\n");
  EXPECT_TRUE(files_here().empty());
}
#endif

// ---- The input-processing program ---------------------------------------------------------

// A run that stops otherwise than through Terminate ends with the abnormal status, and its print
// file keeps every record written before the last prompt, then why the run stopped and the exit
// banner of an error termination. The causes: a stop signal at the main menu's prompt, the reader
// of the terminal output going away, the end of the input at an interactive prompt and, in
// batch, a macro file that cannot be opened.
TEST(PelgirRun, StoppedRunKeepsItsPrintFile) {
  // What the print file holds when the main menu is put: the page heading and the short header.
  const std::string whole = golden("pelgir", "pelgir_short_header.lis");
  const std::string success = golden("pelgir", "exit_success.lis");
  ASSERT_TRUE(ends_with(whole, success));
  const std::string before = whole.substr(0, whole.size() - success.size());
  const std::string error = golden("pelgir", "exit_error.lis");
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
    RunningProgram p(VORK_PELGIR, {});
    ASSERT_TRUE(p.wait_for("Use default file names ?")) << c.what << p.output();
    p.answer("\n");
    ASSERT_TRUE(p.wait_for("Select option")) << c.what << p.output();
    if (c.signal) p.signal(c.signal);
    if (c.close_output) p.close_output();
    p.answer(c.answer);
    if (c.close_input) p.close_input();
    EXPECT_EQ(p.finish(), process::kAbnormalStop) << c.what << p.output();
    EXPECT_EQ(masked_print_file(dir / "pri.lis", "PELGIR"), before + c.reason + error) << c.what;
  }
}

// ---- The time-domain program --------------------------------------------------------------

// A run-parameter file on line 5: the run is unattended under forced batch. Nothing is asked or
// shown but the exit banner and the final status line; default file names are used.
TEST(RuvotaRun, RunParameterFileRunsUnderForcedBatch) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  const auto r = run_program(VORK_RUVOTA, {}, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, golden("ruvota", "exit_success.lis") +
                          "@STATUS \"FINISHED - OK\"         0          0\n");
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", "prd-TEST-A1.lis"}));
}

// ---- The output program -------------------------------------------------------------------

// "@ FILE 3" at the first question raises the file switch: the open box, the full header and the
// exit banner reach the print file.
TEST(ZobaneRun, RaisedFileSwitchBringsTheExitBanner) {
  TempDir dir;
  const auto r = run_program(VORK_ZOBANE, {}, "@ FILE 3\n\n\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string success = golden("zobane", "exit_success.lis");
  EXPECT_NE(r.output.find(success), std::string::npos);
  const std::string print = read_file(dir / "pro.lis");
  EXPECT_NE(print.find("!   has been opened as PRINT FILE"), std::string::npos);
  EXPECT_NE(print.find("OUTPUT"), std::string::npos);
  EXPECT_TRUE(ends_with(print, success));
}

}  // namespace
}  // namespace vork
