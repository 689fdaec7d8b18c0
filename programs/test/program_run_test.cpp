// End-to-end runs of the five programs: start-up, the defaults file, the print file, the exit
// banner (or the export program's closing lines) and the exit status. What every program does
// alike is one test over the table of the programs; what only one of them does follows in tests
// of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/install.h"
#include "frame/initial_condition.h"
#include "frame/test/example_runs.h"
#include "programs/test/output_programs_run.h"
#include "platform/fio/fio.h"
#include "platform/gpgs/display_list.h"
#include "platform/gpgs/test/text_boxes.h"
#include "platform/process/process.h"
#include "qob/database.h"

namespace vork {
namespace {

using namespace testing;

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
  // The input of a run that takes every default and ends at the main menu.
  const char* plain_input;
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

// The CPU seconds of a CPU-time log (F9.3 after the 32-character item text) masked as "#.###".
std::string masked_cpu_log(const std::string& text) {
  const std::regex seconds("(\n     [A-Za-z][A-Za-z ]{31}) {0,4}[0-9]+\\.[0-9]{3}(?=\n)");
  return std::regex_replace(text, seconds, "$1    #.###");
}

// A print file with the date of its page heading and the seconds of its CPU-time log masked.
std::string masked_print_file(const std::filesystem::path& p, const std::string& program) {
  const std::regex date("(\n|^)(     VORK-" + program +
                        " {15})[ 0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}");
  return masked_cpu_log(std::regex_replace(read_file(p), date, "$1$2DD-MMM-YYYY HH:MM"));
}

// The static program asks for the plotting parameters after start-up ("y" keeps the defaults)
// and its main menu has no default: 99 terminates.
const char* const kKeplanPlainInput = "\ny\n99\n";

// The input program asks whether to keep the plotting parameters after start-up; its main menu
// takes Terminate by default.
const char* const kPelgirPlainInput = "\n\n\n";

// The input program's print file of a run that terminates at once: the page heading and short
// header, the CPU-time log (seconds masked) and the exit banner.
std::string pelgir_print_file() {
  const std::string whole = golden("pelgir", "pelgir_short_header.lis");
  const std::string success = golden("pelgir", "exit_success.lis");
  return whole.substr(0, whole.size() - success.size()) + golden("pelgir", "cpu_log.lis") +
         success;
}

const std::vector<Program>& programs() {
  static const std::vector<Program> table = {
      {"keplan",
       VORK_KEPLAN,
       "KEPLAN",
       " I->  KEPLAN main menu\n I\n I      1 : Read system description file\n",
       "prs-TEST.lis",
       "prs.lis",
       true,
       kKeplanPlainInput,
       kKeplanPlainInput,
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
       kPelgirPlainInput,
       kPelgirPlainInput,
       {},
       golden("pelgir", "exit_success.lis") + print_file_named("pri-TEST.lis"),
       [](const std::string& output, const std::string&) {
         // The file switch is 1 in this program: the whole print file is the page heading
         // (today's date masked), the short header, the CPU-time log and the exit banner.
         EXPECT_EQ(masked_print_file("pri-TEST.lis", "PELGIR"), pelgir_print_file());
         EXPECT_NE(masked_cpu_log(output).find(golden("pelgir", "cpu_log.lis")),
                   std::string::npos);
         EXPECT_NE(output.find("The following default plotting parameters are used:\n" +
                               std::string(51, '-') +
                               "\nScreen device                 :   72\n"
                               "Plotting device               :   90\n"
                               "Plot file                     : vork.plt\n"),
                   std::string::npos);
       },
       [](const std::string&) {}},
      {"ruvota",
       VORK_RUVOTA,
       "RUVOTA",
       " I->  RUVOTA main menu\n",
       "prd-TEST-A1.lis",
       "prd.lis",
       true,
       // Its main menu offers item 1 by default: 99 terminates.
       "\n99\n",
       "\n99\n",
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
       // Default names, the default plotting values, then Terminate (item 1 is the default).
       "\n\n99\n",
       "\n\n99\n",
       {{"VORK_MEM", "1"}},
       print_file_named("pro-TEST-A1.lis"),
       [](const std::string&, const std::string&) {},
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
  const auto r = run_program(p.path, {}, p.plain_input);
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
  run_program(p.path, {}, p.plain_input);
  const std::string first = read_file(dir / p.plain_print);
  run_program(p.path, {}, p.plain_input);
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
  const auto r = run_program(kKeplan, {}, "n\nn\ny\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("Module linked at"), std::string::npos);
  EXPECT_NE(r.output.find("Change default file name ?"), std::string::npos);
  EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
}

// How often `what` stands in `text`.
std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The bundled barge as the system description file of the identifier TEST.
void copy_barge_system(const TempDir& dir) {
  std::filesystem::copy_file(example_file("sys-DEMO.dat"), dir / "sys-TEST.dat");
}

// A batch command file on line 4: no question, default names, nothing on the terminal; the run
// ends with the CPU-time log and no exit banner (the static program writes none in batch mode).
TEST(KeplanRun, BatchCommandFileRunsWithoutQuestions) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  write_file(dir / "static.cmd", "# nothing to do\nSTA_EXIT\n");
  const auto r = run_program(kKeplan, {}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  const std::string print = masked_print_file(dir / "prs-TEST.lis", "KEPLAN");
  EXPECT_NE(print.find("VORK-KEPLAN"), std::string::npos);
  EXPECT_TRUE(ends_with(print, golden("keplan", "cpu_log.lis"))) << print;
  EXPECT_EQ(print.find("EXIT FROM"), std::string::npos);
}

// A failed batch run writes no banner either, but its exit status tells: a command file that
// cannot be opened, an unknown command word, and a second command that fails, after which the
// run ends (the third command is not run). Each print file ends with the CPU-time log.
TEST(KeplanRun, FailedBatchRunsExitNonZero) {
  struct Case {
    const char* what;
    const char* commands;  // nullptr: no command file
    const char* printed;
    int driver_traces;     // traces of the driver
    const char* absent;    // what a command after the failure would have printed
    const char* told;      // the terminal's first line on the failure
  } cases[] = {
      {"missing file", nullptr, "\n\n\n     Error OPENing file static.cmd\n", 1, "",
       " *** ERROR *** the KEPLAN batch commands of static.cmd cannot be read\n"},
      {"unknown word", "STA_EXITS\n", " *** ERROR RETURN FROM ROUTINE - READSTATICPAR\n", 1, "",
       " *** ERROR *** during KEPLAN batch command on line 1 of static.cmd\n"},
      // READ_INI without an initial condition file.
      {"failed second command", "READ_SYS\nREAD_INI\nCALC_EQ 100 0.1 0.1 1 10 1\nSTA_EXIT\n",
       " *** AT OR NEAR LABEL 2000, IERR =   -1   ***\n", 1, "Equilibrium positions",
       " *** ERROR *** during KEPLAN batch command on line 2 of static.cmd\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
    if (c.commands) write_file(dir / "static.cmd", c.commands);
    copy_barge_system(dir);
    const auto r = run_program(kKeplan, {}, "");
    EXPECT_NE(r.status, 0) << c.what;
    // The terminal of a batch run shows the failure only, and where to read on.
    EXPECT_EQ(r.output.find(std::string("\n") + c.told), 0u) << c.what << r.output;
    EXPECT_TRUE(ends_with(r.output, "\n     For further information confer PRINT FILE : prs-TEST.lis\n"))
        << c.what << r.output;
    const std::string print = masked_print_file(dir / "prs-TEST.lis", "KEPLAN");
    EXPECT_NE(print.find(c.printed), std::string::npos) << c.what << print;
    EXPECT_EQ(occurrences(print, "ERROR RETURN FROM ROUTINE - KEPLAN"),
              static_cast<std::size_t>(c.driver_traces))
        << c.what;
    EXPECT_TRUE(ends_with(print, golden("keplan", "cpu_log.lis"))) << c.what;
    EXPECT_EQ(print.find("EXIT FROM"), std::string::npos) << c.what;
    if (*c.absent) {
      EXPECT_EQ(print.find(c.absent), std::string::npos) << c.what;
    }
  }
}

// Commands from a controlling process on a pipe ("gbatch" on line 4): one status line per
// command, each flushed at once (the test waits for it before it sends the next command): -1
// after a READ_SYS that fails (no system file yet), then 0, 0 after a command that has nothing to
// do, 1 after a CALC_EQ whose two steps find no equilibrium, 0 on STA_EXIT. The failed READ_SYS
// was reported and the run went on; the equilibrium that was not found makes it end non-zero.
TEST(KeplanRun, GbatchAnswersOneStatusLinePerCommand) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\ngbatch\n");
  RunningProgram p(kKeplan, {});
  // One free-format integer each.
  const std::string failed = "          -1\n", done = "           0\n";
  const std::string not_found = "           1\n";
  p.answer("READ_SYS\n");
  ASSERT_TRUE(p.wait_for(failed, 20)) << p.output();
  copy_barge_system(dir);
  p.answer("READ_SYS\n");
  ASSERT_TRUE(p.wait_for(done, 20)) << p.output();
  p.answer("MOD_ACT_DP BARGE 1\n");
  ASSERT_TRUE(p.wait_for(done, 20)) << p.output();
  p.answer("CALC_EQ 150.0 0.0001 0.0001 1.0 2 1\n");
  ASSERT_TRUE(p.wait_for(not_found, 20)) << p.output();
  p.answer("STA_EXIT\n");
  EXPECT_EQ(p.finish(), process::kErrorStop);
  EXPECT_EQ(p.output(), failed + done + done + not_found + done);
}

// An interactive session: an item before any read is refused with the not-read message; once
// the system is read the items run; a failing item (writing the initial condition file, whose
// temporary name is taken by a directory) shows the failure message, after which item 5 is
// refused with the failed-before message, and so is the visualisation item. The run ends with
// the CPU-time log, the banner and the print-file name.
TEST(KeplanRun, InteractiveSessionFollowsTheReadState) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  copy_barge_system(dir);
  std::filesystem::create_directory(dir / "ini-TEST-A1.qob.part");
  const auto r = run_program(kKeplan, {}, "\ny\n4\n1\n8\n\n5\n9\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string out = masked_cpu_log(r.output);
  const std::string plotting =
      "\nThe following default plotting parameters are used:\n" + std::string(51, '-') +
      "\n\nScreen device                 :   72\nPlotting device               :   90\n"
      "Plot file                     : vork.plt\n";
  const std::string not_read =
      " *** ERROR ***, SYSFIL OR INIFIL MUST BE\n"
      "     SUCCESSFULLY READ BEFORE EXECUTING THIS COMMAND\n";
  const std::string failed =
      " *** ERROR *** DURING EXECUTION OF : Write initial condition file" +
      std::string(60 - 28, ' ') + "\n     FURTHER INFORMATION ON PRINT FILE : prs-TEST.lis" +
      std::string(60 - 12, ' ') + "\n";
  const std::string failed_before =
      " *** ERROR ***, THE PREVIOUS OPERATION FAILED\n"
      "     IT IS NECCESSARY TO READ SYSFIL OR INIFIL\n"
      "     AGAIN BEFORE EXECUTING THIS COMMAND\n";
  std::size_t at = 0;
  for (const std::string& step :
       {plotting, std::string(" I      9 : Write file for visualization\n"), not_read,
        std::string("READING SYSTEM DESCRIPTION FILE IS TERMINATED"), failed, failed_before,
        failed_before}) {
    const std::size_t found = out.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << "\n---\n" << out.substr(at);
    at = found + step.size();
  }
  const std::string ending = golden("keplan", "cpu_log.lis") +
                             golden("keplan", "exit_success.lis") +
                             print_file_named("prs-TEST.lis");
  EXPECT_TRUE(ends_with(out, ending)) << out;
  // The print file has the refusals (after their two blank lines), not the terminal's notes.
  const std::string print = masked_print_file(dir / "prs-TEST.lis", "KEPLAN");
  EXPECT_NE(print.find("\n\n\n" + not_read), std::string::npos);
  EXPECT_NE(print.find("\n\n\n" + failed_before), std::string::npos);
  EXPECT_EQ(print.find("DURING EXECUTION OF"), std::string::npos);
  EXPECT_EQ(print.find("Visualization not possible"), std::string::npos);
  // What stood under the temporary name is left alone.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ini-TEST-A1.qob.part"));
  EXPECT_TRUE(ends_with(print, golden("keplan", "cpu_log.lis") +
                                   golden("keplan", "exit_success.lis")));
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
  const auto r = run_program(kKeplan, {}, "n\ny\n/dev/full\ny\n99\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find(" *** ERROR ***  WRITING OF PRINT FILE /dev/full\n     HAS FAILED: No space left on device\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(golden("keplan", "exit_error.lis")), std::string::npos);
}

TEST(KeplanRun, TestPrintTracesTheDriver) {
  TempDir dir;
  const auto r = run_program(kKeplan, {}, "@ RESULT 5\n\n1\nkeplan 1\ny\n99\n");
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
                                    "y\n"
                                    "Terminate\n");
  EXPECT_EQ(recorded.status, 0) << recorded.output;
  EXPECT_EQ(read_file(dir / "SESSION.MAC"),
            " @ RESULT 5\n"
            " n                     ' Use default file names ? (Y)\n"
            " @ DO NAMES.MAC\n"
            " 1                                    ' Specify number of routines\n"
            " keplan 1                             ' Specify routines and print amount\n"
            " y                     ' Use default values ? (N)\n"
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
  EXPECT_NE(replayed.output.find(" I->  Select option > Terminate\n"), std::string::npos);
}

// The same macro file replayed where the questions have changed (a batch run that names no
// file and asks no test print, so the plotting question comes where the file has the number of
// routines): the mismatch is reported on the terminal and in the print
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
                          " Expected identifier   : Use default values ? (N)\n"
                          " Read from macro file  : 1 ' Specify number of routines\n"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(golden("keplan", "exit_error.lis")), std::string::npos);
  const std::string print = read_file(dir / "prs.lis");
  EXPECT_NE(print.find("  *** MACRO file error ***\n"
                       "  *** Identifiers are not identical\n"
                       "  Expected identifier   : Use default values ? (N)\n"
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
    const auto r = run_program(kKeplan, {}, "@ DO missing\n" + std::string(kKeplanPlainInput));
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

// The arrays 11 to 99 and 150 to 649 of the initial condition file ini-<sysid>-<iniid>.qob read
// back by the reader of the other programs, each as its number and its words; the file's own
// name (array 14 words 46-60) blanked, since two files differ there by design.
std::vector<std::vector<int32_t>> initial_condition_arrays(const char* iniid,
                                                           const char* sysid = "DEMO") {
  testing::ScopedRuntime runtime;
  constexpr int32_t kWords = 2000000;
  WorkspaceBlock block(kWords);
  std::vector<int32_t> ipdms(1000, 0);
  char ident[23];
  int32_t ifile = 0, iresu = 0, ierr = 0;
  fio::OpenSpec spec;
  spec.status = fio::Status::Replace;
  fio::open(GET_INSTALL_PARAM(kPrintUnitParam), "read-back.lis", spec);
  REAINI(FCStr(std::string_view(sysid)), FCStr(std::string_view(iniid)), block.data(),
         ipdms.data(), kWords, 2, 0, 0, FStr(ident, 23), ifile, iresu, 1, 6,
         GET_INSTALL_PARAM(kPrintUnitParam), ierr);
  fio::close_all();
  std::filesystem::remove("read-back.lis");
  EXPECT_EQ(ierr, 0) << iniid;
  std::vector<std::vector<int32_t>> out;
  const int32_t* m = block.data();
  for (int32_t n = 11; n <= 649; ++n) {
    if (n == 100) n = 150;
    const int32_t p = DMS_INQUIRE(m, n, kInquirePointer);
    if (ierr != 0 || p <= 0) continue;
    std::vector<int32_t> a{n};
    a.insert(a.end(), m + (p - 1),
             m + (p - 1) + DMS_INQUIRE(m, n, kInquireElements) * DMS_INQUIRE(m, n, 2));
    if (n == 14 && a.size() > 61) std::fill(a.begin() + 46, a.begin() + 61, 0);
    out.push_back(a);
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The numbers of a line from column `from` (0-based); "--" stands for a zero component.
std::vector<double> numbers_of(const std::string& line, std::size_t from = 0) {
  std::istringstream in(line.substr(std::min(from, line.size())));
  std::vector<double> v;
  for (std::string t; in >> t;) v.push_back(t == "--" ? 0.0 : std::stod(t));
  return v;
}

// The demo chain on the bundled barge (examples/moored-barge, as scripts/demo runs it): READ_SYS,
// CALC_EQ, CALC_EIG for the barge, PRINT_RES, WRITE_INI, STA_EXIT in batch, with nothing on the
// terminal and status 0. It writes the print file, the static result file (an eigen part, then
// a static part) and the initial condition file, whose arrays a second run (READ_INI, WRITE_INI
// under another identifier) carries over unchanged.
//
// Independent checks of the numbers: at the equilibrium found the total static force on the
// barge (slot 29) is within what the equilibrium tolerances allow; the heave period is that of
// the hydrostatic stiffness and the heave added mass of the example, 2 pi sqrt((m + a33) / c33)
// with m = 12300 t, a33 = 0.8 pi/8 rho B**2 L and c33 = rho g Awp, the catenaries adding well
// under 0.1 % to the heave stiffness; the roll and pitch periods follow likewise from the
// inertia, added inertia and restoring of the sys file; and the hydrostatic restoring force at
// the equilibrium is the sys file's stiffness times the offset found.
TEST(KeplanRun, BatchChainOnTheMooredBarge) {
  TempDir dir;
  for (const char* name : {"sys-DEMO.dat", "VORK_DEF.DAT", "static.cmd"})
    std::filesystem::copy_file(example_file(name), dir / name);
  const auto r = run_program(kKeplan, {}, "", bridge_environment());
  const std::string print = masked_print_file(dir / "prs-DEMO.lis", "KEPLAN");
  ASSERT_EQ(r.status, 0) << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", "ini-DEMO-A1.qob",
                                                    "prs-DEMO.lis", "psc-DEMO-A1.lis",
                                                    "static.cmd", "sys-DEMO.dat",
                                                    "vis-DEMO-A1.ldat"}));
  const std::string border = "     +" + std::string(63, '-') + "+\n";
  // WRITE_VIS: the log of the equilibrium, its barge object and its four mooring lines.
  EXPECT_NE(print.find("\n\n" + border + "     !   Visualization data is successfully written to:" +
                       std::string(14, ' ') + "!\n     !   vis-DEMO-A1.ldat" +
                       std::string(44, ' ') + "!\n" + border),
            std::string::npos);
  const std::string log = read_file(dir / "vis-DEMO-A1.ldat");
  EXPECT_NE(log.find(" BARGE\n"), std::string::npos) << log.substr(0, 2000);
  EXPECT_NE(log.find(" Positioning_1_BARGE_CatenarySystem\n"), std::string::npos);
  EXPECT_NE(print.find("\n\n" + border + "     !   Initial condition is successfully written to :" +
                       std::string(14, ' ') + "!\n     !   ini-DEMO-A1.qob" +
                       std::string(45, ' ') + "!\n" + border),
            std::string::npos);
  EXPECT_TRUE(ends_with(print, golden("keplan", "cpu_log.lis")));

  // The static result file: its parts, the eigen part before the static part
  const std::vector<std::string> psc = lines_of(read_file(dir / "psc-DEMO-A1.lis"));
  std::vector<std::string> kinds;
  std::size_t eigen = 0, statics = 0;
  for (std::size_t k = 0; k + 1 < psc.size(); ++k) {
    if (psc[k].rfind("'FILEPART", 0) != 0) continue;
    kinds.push_back(psc[k + 1].substr(0, 4));
    (kinds.back() == "EIVA" ? eigen : statics) = k;
    EXPECT_EQ(psc[k - 2].substr(0, 13), "VORK_PSC_FILE");
  }
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.front(), "EIVA");
  EXPECT_EQ(kinds.back(), "SFOR");

  // The heave, roll and pitch periods: each the mode whose component of that motion is largest
  std::vector<double> periods;
  std::vector<double> heave, roll, pitch;
  for (std::size_t k = eigen; k < psc.size() && k < statics; ++k) {
    if (psc[k].rfind("Body    Mode  Excursion", 0) == 0) periods = numbers_of(psc[k], 23);
    if (psc[k].rfind("BARGE   HEAVE", 0) == 0) heave = numbers_of(psc[k], 23);
    if (psc[k].rfind("BARGE   ROLL", 0) == 0) roll = numbers_of(psc[k], 23);
    if (psc[k].rfind("BARGE   PITCH", 0) == 0) pitch = numbers_of(psc[k], 23);
  }
  ASSERT_EQ(periods.size(), 6u);
  ASSERT_EQ(heave.size(), 6u);
  ASSERT_EQ(roll.size(), 6u);
  ASSERT_EQ(pitch.size(), 6u);
  const auto largest = [](const std::vector<double>& component) {
    std::size_t mode = 0;
    for (std::size_t j = 1; j < component.size(); ++j)
      if (std::fabs(component[j]) > std::fabs(component[mode])) mode = j;
    return mode;
  };
  const double pi = 3.14159265358979, rho = 1.025, g = 9.81;
  const double heave_period =
      2 * pi * std::sqrt((12300.0 + 0.8 * pi / 8 * rho * 30 * 30 * 100) / (rho * g * 3000));
  EXPECT_NEAR(periods[largest(heave)], heave_period, 0.005 * heave_period);
  // Roll and pitch from the sys file's inertia about the body origin, infinite-frequency added
  // inertia and hydrostatic stiffness. The centre of gravity 1 m below the origin couples them
  // with sway and surge, which the soft mooring leaves free at these periods: the translation
  // follows, and the inertia loses (m zg)**2 / (m + a) with a the sway or surge added mass.
  const double m = 12300.0, zg = -1.0;
  const auto rotation_period = [&](double inertia, double added, double stiffness,
                                   double translation_added) {
    const double effective = inertia + added - (m * zg) * (m * zg) / (m + translation_added);
    return 2 * pi * std::sqrt(effective / stiffness);
  };
  const double roll_period = rotation_period(1.368375e6, 3.4e5, 2.1418e6, 2576.0);
  const double pitch_period = rotation_period(7.6998e6, 2.42e7, 2.5017e7, 615.0);
  EXPECT_NEAR(periods[largest(roll)], roll_period, 0.005 * roll_period);
  EXPECT_NEAR(periods[largest(pitch)], pitch_period, 0.005 * pitch_period);

  // The total static force at the equilibrium, against the tolerances of CALC_EQ: accelerations
  // below tol w**2 with w = 2 pi / 150 s, times the largest mass with added mass (surge 12915 t,
  // heave 41300 t; pitch 3.2E7 t m2), with a factor 2 for the last step's change.
  std::vector<double> total, restoring, at;
  for (std::size_t k = statics; k < psc.size(); ++k) {
    if (psc[k].rfind("'  XGLOB", 0) == 0) at = numbers_of(psc[k + 1]);
    if (psc[k].rfind("'Body forces", 0) != 0) continue;
    const std::size_t slots = static_cast<std::size_t>(numbers_of(psc[k + 1])[0]);
    ASSERT_GE(slots, 29u);
    restoring = numbers_of(psc[k + 1 + 4]);
    total = numbers_of(psc[k + 1 + 29]);
    break;
  }
  ASSERT_EQ(total.size(), 6u);
  const double w2 = std::pow(2 * pi / 150.0, 2);
  const double force_bound = 2 * 0.01 * w2 * 41300.0;
  const double moment_bound = 2 * 0.01 * pi / 180 * w2 * 3.2e7;
  for (int j = 0; j < 3; ++j) EXPECT_LE(std::fabs(total[j]), force_bound) << j;
  for (int j = 3; j < 6; ++j) EXPECT_LE(std::fabs(total[j]), moment_bound) << j;
  // The hydrostatic restoring at the equilibrium (slot 4, in the barge's axes) against the
  // linear stiffness of the sys file about the body origin at the global origin times the
  // offset reported: 3.0166E4 kN/m in heave, 2.1418E6 and 2.5017E7 kN m/rad in roll and pitch.
  // The roll and pitch of a few 1E-4 rad turn the heave force by as much into surge and sway.
  ASSERT_EQ(at.size(), 6u);
  ASSERT_EQ(restoring.size(), 6u);
  const double heave_force = -3.0166e4 * at[2], roll_moment = -2.1418e6 * at[3] * pi / 180,
               pitch_moment = -2.5017e7 * at[4] * pi / 180;
  ASSERT_GT(std::fabs(heave_force), 100.0);  // the mooring's pull sinks the barge by some 4 cm
  EXPECT_NEAR(restoring[2], heave_force, 1e-3 * std::fabs(heave_force));
  EXPECT_NEAR(restoring[3], roll_moment, 1e-3 * std::fabs(roll_moment) + 0.1);
  EXPECT_NEAR(restoring[4], pitch_moment, 1e-3 * std::fabs(pitch_moment) + 0.1);
  const double phi = at[3] * pi / 180, theta = at[4] * pi / 180;
  const double turned = 1e-5 * std::fabs(heave_force);
  EXPECT_NEAR(restoring[0], -heave_force * std::sin(theta), turned);
  EXPECT_NEAR(restoring[1], heave_force * std::sin(phi) * std::cos(theta), turned);

  // The initial condition file carried over by a second run
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\nagain.cmd\n");
  write_file(dir / "again.cmd", "READ_INI\nWRITE_INI B2\nSTA_EXIT\n");
  const auto again = run_program(kKeplan, {}, "");
  ASSERT_EQ(again.status, 0) << read_file(dir / "prs-DEMO.lis");
  const auto first = initial_condition_arrays("A1");
  const auto second = initial_condition_arrays("B2");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t k = 0; k < first.size(); ++k) {
    ASSERT_EQ(second[k].size(), first[k].size()) << "array " << first[k][0];
    const auto differs = std::mismatch(first[k].begin(), first[k].end(), second[k].begin());
    EXPECT_TRUE(differs.first == first[k].end())
        << "array " << first[k][0] << " word " << (differs.first - first[k].begin()) << ": "
        << (differs.first == first[k].end() ? 0 : *differs.first) << " then "
        << (differs.first == first[k].end() ? 0 : *differs.second);
  }
}

// The two variants of the bundled barge through the example's command file in batch: held by
// four thrusters under PID DP with its mooring in place, and with one general line added. Both
// run READ_SYS, CALC_EQ, CALC_EIG, PRINT_RES and WRITE_INI with status 0 and find their
// equilibrium; the DP-held barge stays on its reference (the global origin at heading 0) within
// the position tolerance of CALC_EQ, and the static condition prints the general line's forces.
// The general line of sys-GLBARGE.dat at the equilibrium against the catenary of a chain that
// rests on the bed up to its touch-down point: 340 m of chain weighing w = 1.13 x 0.87 kN/m in
// water from the anchor (0, 300, -150) to the fairlead (0, 15, -4) in the barge's axes. Its end
// force on the barge (the general line's row of the element forces: tension, then the force on
// the body) has the vertical part V = w sqrt(h**2 + 2 h H / w) of its horizontal part H over the
// fairlead's height h above the bed, and H spans the horizontal distance X to the anchor:
// X = L - s + (H / w) asinh(s w / H) with s = V / w the length hanging. The finite elements, the
// line's stretch, the bed springs and the current make up a few percent of H (which the span
// decides steeply: a metre more chain lowers it by 4 %), under a percent of V.
void expect_general_line_is_a_catenary(const std::vector<std::string>& psc,
                                       const std::vector<double>& at) {
  const double pi = 3.14159265358979, w = 1.13 * 0.87, length = 340.0;
  const auto counts = std::find_if(psc.begin(), psc.end(), [](const std::string& l) {
    return l.rfind("'  NELM", 0) == 0;
  });
  const auto forces = std::find_if(psc.begin(), psc.end(), [](const std::string& l) {
    return l.rfind("'Element forces", 0) == 0;
  });
  ASSERT_TRUE(counts != psc.end() && counts + 1 != psc.end());
  const std::vector<double> n = numbers_of(*(counts + 1));
  ASSERT_EQ(n.size(), 6u);
  ASSERT_EQ(n[3], 1.0);  // one general line, after the catenaries, couplings and thrusters
  const std::size_t row = static_cast<std::size_t>(n[0] + n[1] + n[2]) + 1;
  ASSERT_TRUE(forces != psc.end() && psc.end() - forces > static_cast<std::ptrdiff_t>(row));
  const std::vector<double> f = numbers_of(*(forces + row));
  ASSERT_GE(f.size(), 4u);
  const double horizontal = std::hypot(f[1], f[2]), vertical = -f[3];
  EXPECT_NEAR(f[0], std::hypot(horizontal, vertical), 1e-3 * f[0]);

  // The fairlead in global axes: the body's rotation (roll, pitch, yaw in degrees) about its
  // origin at `at`.
  const double phi = at[3] * pi / 180, theta = at[4] * pi / 180, psi = at[5] * pi / 180;
  const double local[3] = {0.0, 15.0, -4.0};
  const double r[3][3] = {
      {std::cos(psi) * std::cos(theta),
       std::cos(psi) * std::sin(theta) * std::sin(phi) - std::sin(psi) * std::cos(phi),
       std::cos(psi) * std::sin(theta) * std::cos(phi) + std::sin(psi) * std::sin(phi)},
      {std::sin(psi) * std::cos(theta),
       std::sin(psi) * std::sin(theta) * std::sin(phi) + std::cos(psi) * std::cos(phi),
       std::sin(psi) * std::sin(theta) * std::cos(phi) - std::cos(psi) * std::sin(phi)},
      {-std::sin(theta), std::cos(theta) * std::sin(phi), std::cos(theta) * std::cos(phi)}};
  double fair[3];
  for (int i = 0; i < 3; ++i)
    fair[i] = at[i] + r[i][0] * local[0] + r[i][1] * local[1] + r[i][2] * local[2];
  const double h = fair[2] + 150.0, span = std::hypot(fair[0], 300.0 - fair[1]);

  EXPECT_NEAR(vertical, w * std::sqrt(h * h + 2 * h * horizontal / w), 0.02 * vertical);
  const auto catenary_span = [&](double tension) {
    const double a = tension / w, hanging = std::sqrt(h * h + 2 * h * a);
    return length - hanging + a * std::asinh(hanging / a);
  };
  double low = 1.0, high = 10000.0;  // the span grows with the horizontal tension
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (catenary_span(mid) < span ? low : high) = mid;
  }
  EXPECT_NEAR(horizontal, low, 0.05 * low) << "span " << span << " height " << h;
}

TEST(KeplanRun, BatchChainOnTheBargeVariants) {
  struct Case {
    std::string id;
    const char* printed;  // what the print file shows of the variant
  } cases[] = {{"DPBARGE", "     == DYNAMIC POSITIONING SYSTEM =="},
               {"GLBARGE", "GENERAL LINE FORCES"}};
  for (const Case& c : cases) {
    TempDir dir;
    std::filesystem::copy_file(example_file("sys-" + c.id + ".dat"), dir / ("sys-" + c.id + ".dat"));
    std::filesystem::copy_file(example_file("static.cmd"), dir / "static.cmd");
    write_file(dir / "VORK_DEF.DAT", "\n" + c.id + "\nA1\nstatic.cmd\n");
    const auto r = run_program(kKeplan, {}, "", bridge_environment());
    const std::string print = read_file(dir / ("prs-" + c.id + ".lis"));
    ASSERT_EQ(r.status, 0) << c.id << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
    EXPECT_EQ(r.output, "") << c.id;
    EXPECT_TRUE(std::filesystem::exists(dir / ("ini-" + c.id + "-A1.qob"))) << c.id;
    EXPECT_NE(print.find("     Equilibrium positions have been found"), std::string::npos) << c.id;
    EXPECT_EQ(print.find("NOT been found"), std::string::npos) << c.id;
    EXPECT_EQ(print.find("*** ERROR"), std::string::npos) << c.id;
    EXPECT_EQ(print.find("** Warning from routine"), std::string::npos) << c.id;
    EXPECT_NE(print.find(c.printed), std::string::npos) << c.id;
    EXPECT_NE(print.find("Natural periods in top row"), std::string::npos) << c.id;
    const std::vector<std::string> psc = lines_of(read_file(dir / ("psc-" + c.id + "-A1.lis")));
    const auto heading = std::find_if(psc.begin(), psc.end(), [](const std::string& l) {
      return l.rfind("'  XGLOB", 0) == 0;
    });
    ASSERT_TRUE(heading != psc.end() && heading + 1 != psc.end()) << c.id;
    const std::vector<double> at = numbers_of(*(heading + 1));
    ASSERT_EQ(at.size(), 6u) << c.id;
    if (c.id == "DPBARGE") {
      // Without integral action the controller holds the barge where its position term (100 kN/m)
      // takes what the mooring does not, off its reference (the README's 2.10 m and 0.38 m).
      EXPECT_NEAR(at[0], 2.10, 0.05) << at[0] << " " << at[1];
      EXPECT_NEAR(at[1], 0.38, 0.05) << at[0] << " " << at[1];
      EXPECT_LE(std::fabs(at[5]), 0.3) << at[5];
    } else {
      // The line pulls the barge towards its anchor on the port side.
      EXPECT_GT(at[1], 1.0) << at[1];
      expect_general_line_is_a_catenary(psc, at);
    }
  }
}

// Item 8 at the terminal: the identifier typed names the file, the three lines typed are its
// description TXINI (array 13 words 46-90, echoed on the print file), and the system text
// TXSYS (words 1-45) stays that of the system file.
TEST(KeplanRun, InteractiveWriteTakesIdentifierAndDescription) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  copy_barge_system(dir);
  const auto r =
      run_program(kKeplan, {}, "\ny\n1\n8\nB7\nFirst line\nSecond line\nThird line\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir / "prs-TEST.lis");
  const auto line = [](const std::string& t) { return t + std::string(60 - t.size(), ' '); };
  // Blank lines are records of one blank here.
  EXPECT_NE(print.find("\n \n \nInitilal condition text - TXINI\n" + std::string(31, '-') +
                       "\n \n" + line("First line") + "\n" + line("Second line") + "\n" +
                       line("Third line") + "\n"),
            std::string::npos)
      << print;
  const auto arrays = initial_condition_arrays("B7", "TEST");
  const auto text = std::find_if(arrays.begin(), arrays.end(),
                                 [](const std::vector<int32_t>& a) { return a[0] == 13; });
  ASSERT_NE(text, arrays.end());
  ASSERT_GE(text->size(), 91u);
  std::string txsys, txini;
  for (std::size_t w = 1; w <= 90; ++w)
    for (int b = 0; b < 4; ++b)
      (w <= 45 ? txsys : txini) +=
          static_cast<char>((static_cast<uint32_t>((*text)[w]) >> (8 * b)) & 0xFFu);
  EXPECT_EQ(txini, line("First line") + line("Second line") + line("Third line"));
  EXPECT_EQ(txsys.substr(0, 60), line("Moored barge")) << txsys;
}

// The barge read and written as ini-TEST-A1.qob by a batch run (the defaults file is left
// for an interactive run with the identifiers TEST and A1).
bool write_barge_initial_condition(const TempDir& dir) {
  const bool written = StaticBatch{.sysid = "TEST"}.run(kKeplan).status == 0;
  EXPECT_TRUE(written) << read_file(dir / "prs-TEST.lis");
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  std::filesystem::remove(dir / "prs-TEST.lis");
  return written;
}

// A read of an initial condition file that fails after it has begun to fill the data base (the
// file is cut just after its control matrix, 40 records of 128 words) leaves no usable system:
// the failure message, then the next item is refused with the not-read message, not run on the
// half-read arrays.
TEST(KeplanRun, FailedReadThatTouchedTheDataBaseLeavesNoSystem) {
  TempDir dir;
  ASSERT_TRUE(write_barge_initial_condition(dir));
  std::string bytes = read_file(dir / "ini-TEST-A1.qob");
  ASSERT_GT(bytes.size(), 41u * 512u);
  bytes.resize(41 * 512);
  write_file(dir / "ini-TEST-A1.qob", bytes);
  const auto r = run_program(kKeplan, {}, "\ny\n1\n2\n4\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::size_t failed =
      r.output.find(" *** ERROR *** DURING EXECUTION OF : Read initial condition file");
  ASSERT_NE(failed, std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" *** ERROR ***, SYSFIL OR INIFIL MUST BE\n", failed),
            std::string::npos)
      << r.output;
}

// An initial condition file prepared for coupled analysis (key word 223 set to 1 in the file:
// the key data is the first array after the control matrix) refuses the equilibrium and the
// visualisation with the coupled-analysis box on the terminal; reading the system description
// file afterwards makes them available again.
TEST(KeplanRun, CoupledAnalysisInitialConditionRefusesTheAnalyses) {
  TempDir dir;
  ASSERT_TRUE(write_barge_initial_condition(dir));
  std::string bytes = read_file(dir / "ini-TEST-A1.qob");
  int32_t book_keeping = 0;
  fio::words_from_le(reinterpret_cast<const unsigned char*>(bytes.data()) + 4, 1, &book_keeping);
  const std::size_t key_data = static_cast<std::size_t>((book_keeping + 127) / 128) * 512;
  const int32_t coupled = 1;
  ASSERT_GT(bytes.size(), key_data + 223 * 4);
  fio::words_to_le(&coupled, 1,
                   reinterpret_cast<unsigned char*>(bytes.data()) + key_data + 222 * 4);
  write_file(dir / "ini-TEST-A1.qob", bytes);
  // The program away from the build, so that no bridge library stands beside it.
  std::filesystem::create_directory(dir / "bin");
  std::filesystem::copy_file(kKeplan, dir / "bin" / "keplan");
  const auto r = run_program((dir / "bin" / "keplan").string(), {}, "\ny\n2\n5\n9\n1\n9\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string border = "     !" + std::string(61, '-') + "!\n";
  const std::string box = "\n\n" + border +
                          "     !  WARNING: Specified option is illegal when VORK is applied  !\n"
                          "     !           in combination with GANTOR for coupled analysis.  !\n" +
                          border;
  const std::size_t reread = r.output.find("READING SYSTEM DESCRIPTION FILE IS TERMINATED");
  ASSERT_NE(reread, std::string::npos) << r.output;
  EXPECT_EQ(occurrences(r.output.substr(0, reread), box), 2u) << r.output;
  EXPECT_EQ(r.output.find(box, reread), std::string::npos);
  // The visualisation runs again: without the bridge's library it fails with its message.
  EXPECT_NE(r.output.find(" *** ERROR *** DURING EXECUTION OF : Write file for visualization",
                          reread),
            std::string::npos)
      << r.output;
}

#if !defined(__SANITIZE_ADDRESS__)
// VORK_MEM in megabytes, a quarter of a million words each: 500 asks 125,000,000 words, and
// every value above the maximum asks 200,000,000. Under a 400 MB limit neither can be had; the
// message names the words asked, and the run ends before anything else.
TEST(KeplanRun, WorkSpaceThatCannotBeAllocatedEndsTheRun) {
  const struct {
    const char* megabytes;
    const char* words;
  } cases[] = {{"100000", "200000000"}, {"500", "125000000"}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto r = run_program(kKeplan, {}, "", {{"VORK_MEM", c.megabytes}}, "ulimit -v 400000; ");
    EXPECT_NE(r.status, 0) << c.megabytes;
    EXPECT_EQ(r.output, "\nERROR in routine KEPINIT_S: \nInitial allocation of " +
                            std::string(c.words) + " words memory failed.\n\n");
    EXPECT_TRUE(files_here().empty());
  }
}
#endif

// ---- The input-processing program ---------------------------------------------------------

// A run that stops otherwise than through Terminate ends with the abnormal status, and its print
// file keeps every record written before the last prompt, then why the run stopped and the exit
// banner of an error termination. The causes: a stop signal at the main menu's prompt, the reader
// of the terminal output going away, the end of the input at a prompt (the answers come from a
// pipe: the run ends at the first end, naming the question) and, in batch, a macro file that
// cannot be opened.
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
      {"end of input", 0, "", false, true, "",
       "\n *** THE ANSWERS FILE ENDS BEFORE AN ANSWER TO \"PELGIR MAIN MENU\"\n"
       " *** THE RUN ON AN ANSWERS FILE ENDS\n"},
      {"missing macro file", 0, "@ DO nofile\n", false, false, "BATCH\n",
       "\n Not possible to open file : nofile.MAC\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (*c.defaults) write_file(dir / "VORK_DEF.DAT", c.defaults);
    RunningProgram p(VORK_PELGIR, {});
    ASSERT_TRUE(p.wait_for("Use default file names ?")) << c.what << p.output();
    p.answer("\n");
    ASSERT_TRUE(p.wait_for("Use default values ?")) << c.what << p.output();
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

// Answer 2 of the main menu does nothing and shows the menu again; Terminate right after it.
TEST(PelgirRun, NotImplementedItemShowsTheMenuAgain) {
  TempDir dir;
  const auto r = run_program(VORK_PELGIR, {}, "\n\n2\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(occurrences(r.output, " I->  PELGIR MAIN MENU\n"), 2u);
  const std::string menu_end = "Select option ( 99 ) :  \n I->  PELGIR MAIN MENU";
  EXPECT_NE(r.output.find(menu_end), std::string::npos) << r.output;
  EXPECT_EQ(masked_print_file(dir / "pri.lis", "PELGIR"), pelgir_print_file());
}

// An item that fails: in a dialogue run on an answers file the two lines on the terminal, and
// the run ends there (its later answers were meant for questions that do not come) with the
// failed item named and a non-zero status; in batch the run ends at once with the error trace.
TEST(PelgirRun, FailedItemOnAnAnswersFileAndInBatch) {
  {
    TempDir dir;
    // The environment editor's "Read from file" on a file that does not exist, then item 2
    // (nothing to do), which is not reached.
    const auto r = run_program(VORK_PELGIR, {}, "\n\n3\n1\n2\n99\n");
    EXPECT_NE(r.status, 0) << r.output;
    const std::size_t failed =
        r.output.find("\n *** ERROR *** DURING EXECUTION OF : Environment data "
                      "manipulation" + std::string(31, ' ') +
                      "\n     FURTHER INFORMATION ON PRINT FILE : pri.lis");
    ASSERT_NE(failed, std::string::npos) << r.output;
    EXPECT_EQ(occurrences(r.output.substr(failed), " I->  PELGIR MAIN MENU\n"), 0u) << r.output;
    const std::string named =
        " *** AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED: Environment data manipulation";
    EXPECT_NE(r.output.find(named), std::string::npos) << r.output;
    const std::string print = read_file(dir / "pri.lis");
    EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - INPENV"), std::string::npos);
    EXPECT_NE(print.find(named), std::string::npos) << print;
  }
  {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nbatch\n");
    const auto r = run_program(VORK_PELGIR, {}, "3\n1\n99\n");
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("DURING EXECUTION OF"), std::string::npos);
    const std::string print = read_file(dir / "pri-TEST.lis");
    EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - PELGIR\n *** AT OR NEAR LABEL 3000"),
              std::string::npos)
        << print;
    EXPECT_TRUE(ends_with(print, golden("pelgir", "exit_error.lis")));
  }
}

// A body from a file that gives no water depth (BLENOD output) written into a new system
// description file: the file gets DEPTH 100.0, and the terminal and the print file say so.
TEST(PelgirRun, NewSystemFileWithoutAKnownDepthSaysWhatItWrites) {
  TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(VORK_TEST_DATA) / ".." / ".." / "pelgir" /
                                 "test" / "data" / "blenod_barge.out",
                             dir / "blenod.out");
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  // The import with 2 directions, 2 frequencies and L = 50 (counts the file does not give),
  // then the write of all groups into the new file.
  const auto r = run_program(VORK_PELGIR, {},
                             "\n\n1\nBARGE 1\n2\n6\ny\nblenod.out\n\n\n\n\n2\n2\n50\n" +
                                 std::string(80, '\n') + "0\n7\n1\n\n\n2\n0\n0\ny\n99\n");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string told = "No water depth is known for the new system description file: DEPTH "
                           "100.0 is";
  EXPECT_NE(r.output.find(told), std::string::npos) << r.output;
  EXPECT_NE(read_file(dir / "pri-PUB.lis").find(told), std::string::npos);
  const std::string sys = read_file(dir / "sys-PUB.dat");
  const std::size_t depth = sys.find("'DEPTH  DIRSLO   SLOPE\n");
  ASSERT_NE(depth, std::string::npos) << sys;
  EXPECT_EQ(numbers_of(sys.substr(depth + 23, sys.find('\n', depth + 23) - depth - 23)),
            std::vector<double>{100.0});
  EXPECT_NE(sys.find("FORCE TRANSFER FUNCTION"), std::string::npos);
}

// The generic unit labels that the units m, s and Mg print in their SI form, as the unit-label
// table lists them ("(F)" becomes "(kN)", "(L)" "(m)", "(DEG)" "(deg)").
const char* const kGenericUnitLabels[] = {
    "(F)",      "(F/L)",    "(FL)",      "(FL/L)",      "(FT/L)",      "(FTT/L)",     "(FLT)",
    "(FLTT)",   "(F/T)",    "(FL/T)",    "(F/LT)",      "(FT2/L3)",    "(FT2/L2)",    "(F/L2)",
    "(FT/L2)",  "(F(T/L)**2)", "(FLT**2)", "(L)",       "(L**2)",      "(L*L)",       "(L**3)",
    "(LL)",     "(L3)",     "(A)",       "(M)",         "(M/L)",       "(ML)",        "(ML**2)",
    "(M/L**3)", "(M/V)",    "(T)",       "(T/L)",       "(V)",         "(L/T)",       "(L/T*T)",
    "(rad/T)",  "(rad/T*T)", "(DEG)",    "(DEG/T)",     "(deg/T)",     "(DEG/T*T)",   "(deg/T*T)",
    "(L**2*T/rad)", "(L**2/T*rad)", "(L**2/T**3*rad)", "(rad*T)", "(rad/T**3)", "(deg*T)",
    "(deg/T**3)", "(DEG*T)", "(DEG/T**3)", "(1/T)"};

// The lines of a print file that still show a generic unit label.
std::vector<std::string> generic_label_lines(const std::string& print) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(print))
    for (const char* label : kGenericUnitLabels)
      if (line.find(label) != std::string::npos) {
        found.push_back(line);
        break;
      }
  return found;
}

// The demo chain on the bundled barge: pelgir imports the TERPAX file, computes the retardation
// and motion transfer functions and writes the hydrodynamic groups into sys-DEMO.dat, the
// mooring and the environment kept; keplan reads that file without error, and the heave period
// it finds is 2 pi sqrt((m + a33) / c33) with the a33 pelgir wrote. In the demo's units m, s and
// Mg neither print file shows a generic unit label.
TEST(PelgirRun, DemoChainIntoTheStaticProgram) {
  TempDir dir;
  for (const char* name : {"sys-DEMO.dat", "static.cmd", "terpax_to_vork.dat"})
    std::filesystem::copy_file(example_file(name), dir / name);
  std::filesystem::copy_file(example_file("pelgir.VORK_DEF.DAT"), dir / "VORK_DEF.DAT");
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir.answers")));
  ASSERT_EQ(p.status, 0) << p.output;
  const std::string sys = read_file(dir / "sys-DEMO.dat");
  for (const char* kept : {"ENVI DATA SPEC", "WIND FORC COEF", "LINE DAMP\nViscous damping"})
    EXPECT_NE(sys.find(kept), std::string::npos) << kept;
  // The mooring read back from the file and written again by the input program.
  for (const char* written : {"FIRST ORDER MOTION TRANSFER FUNCTION", "RETARDATION FUNCTION",
                              "ADDED MASS INFINITE", "SECOND ORDER WAVE DRIFT",
                              "POSITIONING SYSTEM DATA", " CATENARY SYSTEM DATA"})
    EXPECT_NE(sys.find(written), std::string::npos) << written;
  EXPECT_EQ(sys.find("POSI SYST DATA"), std::string::npos);
  // The RAO file and the heave-RAO plot with its PostScript copy.
  for (const char* file : {"gantor.rao", "vork.plt", "vork.ps"})
    EXPECT_TRUE(std::filesystem::exists(dir / file)) << file;
  // The plot's page is legible, measured on its display list: its texts (the legend's five
  // labels among them, whole) inside the sheet and none over another.
  std::vector<gpgs::Page> pages;
  std::string error;
  ASSERT_TRUE(gpgs::read_metafile((dir / "vork.plt").string(), pages, error)) << error;
  ASSERT_EQ(pages.size(), 1u);
  for (const std::string& fault : gpgs::layout_faults(pages[0])) ADD_FAILURE() << fault;
  int32_t labels = 0;
  for (const gpgs::TextBox& b : gpgs::text_boxes(pages[0]))
    labels += b.text.rfind("Ampl. ratio (m/m),", 0) == 0 && b.text.substr(b.text.size() - 4) == " deg";
  EXPECT_EQ(labels, 5);
  EXPECT_EQ(generic_label_lines(read_file(dir / "pri-DEMO.lis")), std::vector<std::string>{});
  // a33 as written: row 3 of the added mass at infinite frequency.
  const std::size_t am = sys.find(" ADDED MASS INFINITE");
  ASSERT_NE(am, std::string::npos);
  std::istringstream rows(sys.substr(sys.find("'  ami1", am)));
  std::string line;
  std::getline(rows, line);
  for (int k = 0; k < 3; ++k) std::getline(rows, line);
  const double a33 = numbers_of(line)[2];
  EXPECT_NEAR(a33, 29000.0, 0.02 * 29000.0);

  std::filesystem::copy_file(example_file("VORK_DEF.DAT"), dir / "VORK_DEF.DAT",
                             std::filesystem::copy_options::overwrite_existing);
  const auto k = run_program(kKeplan, {}, "", bridge_environment());
  const std::string print = read_file(dir / "prs-DEMO.lis");
  ASSERT_EQ(k.status, 0) << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
  EXPECT_EQ(print.find("*** ERROR"), std::string::npos);
  EXPECT_EQ(generic_label_lines(print), std::vector<std::string>{});
  for (const char* si : {"(kN)", "(kNm)", "(m)", "(deg)"})
    EXPECT_NE(print.find(si), std::string::npos) << si;
  const std::vector<std::string> psc = lines_of(read_file(dir / "psc-DEMO-A1.lis"));
  std::vector<double> periods, heave;
  for (const std::string& l : psc) {
    if (l.rfind("Body    Mode  Excursion", 0) == 0 && periods.empty()) periods = numbers_of(l, 23);
    if (l.rfind("BARGE   HEAVE", 0) == 0 && heave.empty()) heave = numbers_of(l, 23);
  }
  ASSERT_EQ(periods.size(), 6u);
  ASSERT_EQ(heave.size(), 6u);
  std::size_t mode = 0;
  for (std::size_t j = 1; j < 6; ++j)
    if (std::fabs(heave[j]) > std::fabs(heave[mode])) mode = j;
  const double pi = 3.14159265358979, rho = 1.025, g = 9.81;
  const double period = 2 * pi * std::sqrt((12300.0 + a33) / (rho * g * 3000));
  EXPECT_NEAR(periods[mode], period, 0.005 * period);
}

// ---- The time-domain program --------------------------------------------------------------

// A run-parameter file on line 5: the run is unattended under forced batch. Nothing is asked;
// item 1 finds no initial condition file, and the run ends with its status lines and the error
// termination. Default file names are used. (The runs on an initial condition file are in
// programs/ruvota/test.)
TEST(RuvotaRun, RunParameterFileRunsUnderForcedBatch) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  const auto r = run_program(VORK_RUVOTA, {}, "");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.output.rfind("@STATUS \"Read initial condition file   \"         0          0\n", 0),
            0u)
      << r.output;
  EXPECT_NE(r.output.find(golden("ruvota", "exit_error.lis")), std::string::npos);
  EXPECT_TRUE(ends_with(r.output, "@STATUS \"FINISHED - ERROR TERMINATION\"         0          0\n"));
  EXPECT_EQ(r.output.find("Select option"), std::string::npos);
  EXPECT_EQ(files_here(), (std::vector<std::string>{"VORK_DEF.DAT", "prd-TEST-A1.lis"}));
}

// ---- The output program -------------------------------------------------------------------

// "@ FILE 3" at the first question raises the file switch: the open box, the full header and the
// exit banner reach the print file.
TEST(ZobaneRun, RaisedFileSwitchBringsTheExitBanner) {
  TempDir dir;
  const auto r = run_program(VORK_ZOBANE, {}, "@ FILE 3\n\n\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string success = golden("zobane", "exit_success.lis");
  EXPECT_NE(r.output.find(success), std::string::npos);
  const std::string print = read_file(dir / "pro.lis");
  EXPECT_NE(print.find("!   has been opened as PRINT FILE"), std::string::npos);
  EXPECT_NE(print.find("OUTPUT"), std::string::npos);
  EXPECT_TRUE(ends_with(print, success));
}

// The series of response kind `kind`, channel `channel` of body 1 in the export program's
// direct-access file `tda` of series of `samples` values each, found by the list file `list` that
// the export writes beside it ("Series number at file", then its body, response and channel).
std::vector<float> exported_series(const std::filesystem::path& tda,
                                   const std::filesystem::path& list, int kind, int channel,
                                   int samples) {
  std::istringstream in(read_file(list));
  int series = 0, body = 0, response = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (line.rfind("** ", 0) != 0 || colon == std::string::npos) continue;
    const std::string what = line.substr(3, line.find_last_not_of(' ', colon - 1) - 2);
    std::istringstream words(line.substr(colon + 1));
    int value = 0;
    if (!(words >> value)) continue;
    if (what == "Series number at file") series = value;
    if (what == "Body number") body = value;
    if (what == "Response number") response = value;
    if (what == "Channel number" && body == 1 && response == kind && value == channel) {
      const std::string bytes = read_file(tda);
      const std::size_t at = 4 * static_cast<std::size_t>(samples) * (series - 1);
      std::vector<int32_t> words(static_cast<std::size_t>(samples));
      if (series < 1 || bytes.size() < at + 4 * words.size()) return {};
      fio::words_from_le(reinterpret_cast<const unsigned char*>(bytes.data()) + at, samples,
                         words.data());
      std::vector<float> out;
      for (int32_t word : words) out.push_back(std::bit_cast<float>(word));
      return out;
    }
  }
  return {};
}

// The value printed after "- `name` =" at or after `from` in an output program's print file.
double printed(const std::string& print, const std::string& name, std::size_t from) {
  const std::size_t at = print.find("- " + name + std::string(7 - name.size(), ' ') + "=", from);
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return 0.0;
  const std::size_t end = print.find('\n', at);
  return numbers_of(print.substr(at + 10, std::min<std::size_t>(11, end - at - 10)))[0];
}

// The demo's chain from the static program to the two programs that read the results: keplan
// writes the barge's initial condition, ruvota simulates the example's run parameters over 512
// steps, zobane analyses the stored series with the example's answers, and wuxter exports every
// stored series to a direct-access file with the example's answers. The exported surge and the
// exported force of the mooring are the channels of the time series file read back through its
// own record layer, value for value; and zobane's statistics of them (the count, the moments
// about the mean with the variance over the count, the extremes) are those computed here from
// the exported rows, to the four digits printed.
TEST(ZobaneRun, StatisticsOfTheSimulatedBargeAreThoseOfItsExportedSeries) {
  TempDir dir;
  ASSERT_EQ(StaticBatch{}.run(kKeplan).status, 0);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output;
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  const auto z = run_program(VORK_ZOBANE, {}, read_file(example_file("zobane-analysis.answers")),
                             {{"VORK_GPGS_SCREEN", "png"}});
  ASSERT_EQ(z.status, 0) << z.output;
  const auto w = run_program(VORK_WUXTER, {}, read_file(example_file("wuxter.answers")));
  ASSERT_EQ(w.status, 0) << w.output;
  const std::string print = read_file(dir / "pro-DEMO-A1.lis");
  constexpr int kSamples = 512;
  struct Case {
    const char* what;
    int kind, channel;
    std::size_t from;  // where zobane's statistics of the series begin on its print file
    bool full;         // the full statistics (moments and counts), or the time series' summary
  } cases[] = {
      {"surge", 29, 1, print.find("Statistics of samplings points :"), true},
      {"mooring force", 20, 1, print.rfind("Time series statistics:"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.from, std::string::npos) << print;
    const std::vector<float> x =
        exported_series(dir / "s_DEMO_002.tda", dir / "s_DEMO_002.txt", c.kind, c.channel,
                        kSamples);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(kSamples));
    const StoredSeries stored = stored_channel("pre-DEMO-A1.qob", c.kind, 1, c.channel);
    EXPECT_EQ(stored.values, x);

    double mean = 0, m2 = 0, m3 = 0, m4 = 0;
    for (float v : x) mean += v;
    mean /= kSamples;
    for (float v : x) {
      const double d = v - mean;
      m2 += d * d / kSamples;
      m3 += d * d * d / kSamples;
      m4 += d * d * d * d / kSamples;
    }
    const double sd = std::sqrt(m2);
    ASSERT_GT(sd, 0.0);
    const auto four_digits = [](double v) { return 6e-4 * std::fabs(v) + 1e-4; };
    EXPECT_NEAR(printed(print, "AVERAG", c.from), mean, four_digits(mean) + 1e-4 * sd);
    EXPECT_NEAR(printed(print, "STADEV", c.from), sd, four_digits(sd));
    EXPECT_NEAR(printed(print, "RMAX", c.from), *std::max_element(x.begin(), x.end()),
                four_digits(*std::max_element(x.begin(), x.end())));
    EXPECT_NEAR(printed(print, "RMIN", c.from), *std::min_element(x.begin(), x.end()),
                four_digits(*std::min_element(x.begin(), x.end())));
    if (!c.full) continue;
    EXPECT_EQ(printed(print, "NP", c.from), kSamples);
    const double skewness = m3 / (m2 * sd), excess = m4 / (m2 * m2) - 3;
    EXPECT_NEAR(printed(print, "SKEWNS", c.from), skewness, four_digits(skewness));
    EXPECT_NEAR(printed(print, "EXCESS", c.from), excess, four_digits(excess));
  }
}


// Every page the demo leaves, as a report would take it: pelgir's RAO page and zobane's analysis
// pages behind it in vork.plt, zobane's snapshot drawn from its plot file, and wuxter's series
// pages (on the plotting device that keeps its plot file). Drawn to PNG and SVG and checked on
// what those renderers set: no text over another or off the sheet, a name on every Y axis, and
// each curve of a legend in a colour of its own and its legend line in the same, while
// PostScript tells them apart by line type alone. The plot file keeps the texts as given.
TEST(DemoPictures, EveryPageIsFitForAReport) {
  TempDir dir;
  for (const char* name : {"sys-DEMO.dat", "static.cmd", "terpax_to_vork.dat"})
    std::filesystem::copy_file(example_file(name), dir / name);
  std::filesystem::copy_file(example_file("pelgir.VORK_DEF.DAT"), dir / "VORK_DEF.DAT");
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir.answers")));
  ASSERT_EQ(p.status, 0) << p.output;
  ASSERT_EQ(StaticBatch{}.run(kKeplan).status, 0);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output;
  write_file(dir / "VORK_DEF.DAT", "\nDEMO\nA1\n");
  ASSERT_NO_FATAL_FAILURE(output_road_test::run_output_programs_keeping_plot_files());

  struct Source {
    const char* file;
    std::size_t pages;
    int y_axes;  // per page
  } sources[] = {{"vork.plt", 8, 1}, {"snapshot.plt", 1, 1}, {"gpgs_80.plt", 4, 3}};
  bool spectrum_text = false;
  for (const Source& src : sources) {
    std::vector<gpgs::Page> pages;
    std::string error;
    ASSERT_TRUE(gpgs::read_metafile((dir / src.file).string(), pages, error)) << src.file << error;
    EXPECT_GE(pages.size(), src.pages) << src.file;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      SCOPED_TRACE(std::string(src.file) + " page " + std::to_string(k + 1));
      const gpgs::Page& page = pages[k];
      for (const std::string& fault : gpgs::layout_faults(page)) ADD_FAILURE() << fault;
      for (const char* ext : {".png", ".svg"}) {
        const std::string out = "page" + std::to_string(k + 1) + ext;
        ASSERT_TRUE(gpgs::render_page(page, out, gpgs::format_of(out), error)) << error;
        EXPECT_GT(std::filesystem::file_size(out), 1000u);
      }
      std::vector<gpgs::DrawnText> texts;
      std::vector<gpgs::DrawnLine> lines, ps_lines;
      gpgs::drawn_page(page, gpgs::Format::kSvg, texts, lines);
      gpgs::drawn_page(page, gpgs::Format::kPostScript, texts, ps_lines);
      // Y axis names: turned texts with a letter in them (turned numbers have none).
      int names = 0;
      for (const gpgs::Element& e : page.pictures[0].elements) {
        if (e.kind != gpgs::Element::kText) continue;
        spectrum_text = spectrum_text || e.text.s.find("Spectrum (m2s/rad)") != std::string::npos;
        EXPECT_EQ(e.text.s.find("No curve"), std::string::npos);
        if (std::fabs(e.text.angle - 90) > 1) continue;
        const bool name = std::any_of(e.text.s.begin(), e.text.s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        names += name;
        // wuxter's panels: the channel's explanation with its unit, "... (m)".
        if (name && std::string(src.file) == "gpgs_80.plt") {
          EXPECT_TRUE(e.text.s.find(" (") != std::string::npos && e.text.s.back() == ')')
              << e.text.s;
        }
      }
      EXPECT_EQ(names, src.y_axes);
      // The legend's curves (more points than a frame) and their legend lines (two points).
      std::vector<std::size_t> curves;
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].points > 5 && lines[i].line_type != 1) curves.push_back(i);
      for (std::size_t a = 0; a < curves.size(); ++a) {
        const gpgs::DrawnLine& ca = lines[curves[a]];
        EXPECT_NE(ca.rgb, 0u) << "a dashed curve in black";
        EXPECT_EQ(ps_lines[curves[a]].rgb, 0u) << "PostScript keeps black";
        bool sample = false;
        for (const gpgs::DrawnLine& l : lines)
          sample = sample || (l.points == 2 && l.rgb == ca.rgb && l.line_type == ca.line_type);
        EXPECT_TRUE(sample) << "no legend line in the colour and style of curve " << a;
        for (std::size_t b = a + 1; b < curves.size(); ++b) {
          const gpgs::DrawnLine& cb = lines[curves[b]];
          if (ca.line_type == cb.line_type) continue;  // one pen drawn in pieces
          EXPECT_NE(ca.rgb, cb.rgb) << "curves " << a << " and " << b;
        }
      }
    }
  }
  EXPECT_TRUE(spectrum_text);
}

// scripts/bench ends non-zero exactly when a comparison is over its target or a side failed:
// the summary it ends with, on the lines of two benchmark programs, at both sides of a target.
TEST(BenchSummary, AComparisonOverItsTargetOrFailedFailsTheRun) {
  const std::string summary =
      shell_quote((std::filesystem::path(VORK_SOURCE_ROOT) / "scripts" / "ratio-summary").string());
  struct Case {
    const char* lines;
    int status;
    const char* said;
  } cases[] = {
      {"RATIO a/b 1.5 target 1.5\nRATIO c/d 0.2 target 1\n", 0,
       "== every one of 3 comparisons within its target"},
      {"RATIO a/b 1.501 target 1.5\nRATIO c/d 0.2 target 1\n", 1,
       "== 1 of 3 comparisons over their targets or failed:\n   y_bench: RATIO a/b 1.501 target 1.5"},
      {"RATIO c/d FAILED\n", 1, "   y_bench: RATIO c/d FAILED"},
      {"SPREAD a/b 0.9 .. 1.7\nRATIO a/b 0.95 target 1\n", 0, "within its target"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    write_file(dir / "out.txt", std::string("== build-bench/bench/x_bench\nRATIO x/y 0.5 target 2\n"
                                            "== build-bench/bench/y_bench\n") + c.lines);
    const auto r = run_program("/bin/sh", {"-c", summary + " out.txt"}, "");
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace vork
