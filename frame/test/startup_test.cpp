/*
 * Tests how a program run starts, how its print file is checked for write errors and how its work
 * space is sized. A start test sets up a ScopedRuntime, whose text is the terminal input, then a
 * TempDir as working directory, and writes VORK_DEF.DAT there if the case needs one, all before
 * start_program_run reads them. The outcome is then read from three places: the fields of
 * ProgramRun, the captured terminal output and the print file. The input texts are exact scripts,
 * one line for each answer, so a question added or dropped in the start-up dialogue shifts the
 * answers after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogue/tirs.h"
#include "frame/defaults.h"
#include "frame/program_frame.h"
#include "frame/startup.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;

// Unit 4 is closed first so that buffered records are in the file when it is read. A test
// therefore calls this only after its last write to the print file.
std::string print_file(const TempDir& dir, const std::string& name) {
  fio::close(4);
  return testing::read_file(dir / name);
}

TEST(Startup, VersionOptionPrintsOneLineAndNothingElse) {
  for (const char* option : {"--version", "-v"}) {
    ScopedRuntime rt;
    TempDir dir;
    // The option stands second and "-v" follows it, so it must be found behind another argument
    // and still print one line, not two.
    rt->args = {"first", option, "-v"};
    ProgramRun run;
    EXPECT_FALSE(start_program_run(run, kKeplan));
    EXPECT_EQ(run.ibatch, kVersionPrinted);
    // A false return with status 0 is a normal end, and ibatch tells the caller why there is no
    // run to go on with.
    EXPECT_EQ(run.ierr, 0);
    EXPECT_EQ(rt->captured(), "VORK 4.0.5 16-MAY-2013 11:51\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(fio::is_connected(4));
  }
}

// The match is exact in case and dashes. Any other word lets the run start normally, and the empty
// input line then accepts the default file names.
TEST(Startup, OtherSpellingsAreNotTheVersionOption) {
  for (const char* option : {"-V", "-version", "--Version", "v"}) {
    ScopedRuntime rt("\n");
    TempDir dir;
    rt->args = {option};
    ProgramRun run;
    EXPECT_TRUE(start_program_run(run, kKeplan)) << option;
    EXPECT_EQ(run.ierr, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "prs.lis"));
  }
}

TEST(Startup, InteractiveStartShowsBannerAndOpensPrintFile) {
  ScopedRuntime rt("\n");
  TempDir dir;
  // The lines of VORK_DEF.DAT go by position: batch word, system identifier, initial condition
  // identifier. The first is left empty here, which keeps the run interactive (ibatch 0).
  testing::write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_EQ(run.ifile, 3);
  EXPECT_EQ(run.iresu, 3);
  EXPECT_EQ(run.ibatch, 0);
  EXPECT_EQ(run.name_mode, 2);
  EXPECT_EQ(run.lpu, 4);
  EXPECT_EQ(run.term_out, 6);
  EXPECT_EQ(run.term_in, 5);
  EXPECT_EQ(run.sysid.trimmed(), "TEST");
  EXPECT_EQ(run.iniid.trimmed(), "A1");
  // This program's print file takes only the system identifier into its name; the time-domain
  // program's also takes the initial condition, as in prd-TEST-A1.lis.
  EXPECT_EQ(run.print_file_name.trimmed(), "prs-TEST.lis");
  EXPECT_EQ(run.run_date_text.trimmed(), "16-MAY-2013 11:51");
  EXPECT_EQ(run.run_date[0], 2013);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kLogUnit), 4);
  const std::string out = rt->captured();
  const std::string banner =
      "\n\n"
      "     ************************************************\n"
      "     *                                              *\n"
      "     *   K   K  EEEEE  PPPP   L       AAA   N   N   *\n"
      "     *   K  K   E      P   P  L      A   A  NN  N   *\n"
      "     *   KKK    EEEE   PPPP   L      AAAAA  N N N   *\n"
      "     *   K  K   E      P      L      A   A  N  NN   *\n"
      "     *   K   K  EEEEE  P      LLLLL  A   A  N   N   *\n"
      "     *                                              *\n"
      "     *     Version 4.0.5                            *\n"
      "     *                                              *\n"
      "     *                                              *\n"
      "     *     Module linked at 16-MAY-2013 11:51       *\n"
      "     ************************************************\n"
      "\n\n\n"
      "     System identifier  . . . . . . . . : TEST\n"
      "     Initial condition identifier . . . : A1\n";
  // Only the start of the output is compared, because the question about file names follows the
  // banner.
  EXPECT_EQ(out.substr(0, banner.size()), banner);
  EXPECT_NE(out.find("Use default file names ? (Y)"), std::string::npos);
  EXPECT_EQ(out.find("test print"), std::string::npos);  // IRESU 3: no test-print offer
  const std::string print = print_file(dir, "prs-TEST.lis");
  EXPECT_NE(print.find("!   File : prs-TEST.lis "), std::string::npos);
  EXPECT_NE(print.find("     VORK-KEPLAN               16-MAY-2013 11:51             PAGE :     1\n"),
            std::string::npos);
  EXPECT_NE(print.find("MODULE LINKED AT 16-MAY-2013 11:51"), std::string::npos);
}

TEST(Startup, DevelopmentVersionIsWarnedOf) {
  ScopedRuntime rt("\n");
  TempDir dir;
  ProgramRun run;
  run.version[1] = 1;
  run.version[2] = 0;
  ASSERT_TRUE(start_program_run(run, kRuvota));
  const std::string out = rt->captured();
  // The four rows are searched as one text, so the warning must also stand in its place, between
  // blank rows directly above the link date.
  EXPECT_NE(out.find("     *                                              *\n"
                     "     *     WARNING: this is a development version   *\n"
                     "     *                                              *\n"
                     "     *     Module linked at"),
            std::string::npos);
  EXPECT_NE(print_file(dir, "prd.lis").find("WARNING: DEVELOPMENT VERSION"), std::string::npos);
}

TEST(Startup, NoForNamesMakesEveryNameOfferedForChange) {
  // The first "n" refuses the default names (name_mode 1), the second declines to change the
  // offered print file name, so pro.lis is still the file created.
  ScopedRuntime rt("n\nn\n");
  TempDir dir;
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kZobane));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_EQ(run.name_mode, 1);
  EXPECT_NE(rt->captured().find(" Default file name for PRINT FILE\n is : pro.lis"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "pro.lis"));
}

// The word BATCH sets ibatch, hides the banner and lowers iresu from 3 to 0, but BatchModeFlag
// stays false without a command file, so the answer is still taken from the input.
TEST(Startup, BatchWordAloneHidesBannerButStillAsks) {
  ScopedRuntime rt("n\n");
  TempDir dir;
  testing::write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\n");
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  EXPECT_EQ(run.ibatch, 1);
  EXPECT_EQ(run.iresu, 0);
  EXPECT_EQ(run.name_mode, 1);  // the question was read: "n"
  EXPECT_FALSE(BatchModeFlag());
  EXPECT_EQ(rt->captured().find("*****"), std::string::npos);
}

TEST(Startup, BatchCommandFileMeansNoQuestionAndDefaultNames) {
  // The input is empty, so the default names (name_mode 2) can't come from an answer: the command
  // file on the fourth line of VORK_DEF.DAT must suppress the question.
  ScopedRuntime rt("");
  TempDir dir;
  testing::write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_TRUE(BatchModeFlag());
  EXPECT_EQ(run.name_mode, 2);
  EXPECT_EQ(run.batch_text1.trimmed(), "static.cmd");
  EXPECT_EQ(rt->captured(), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "prs-TEST.lis"));
}

// The time-domain program clears the batch flag and runs under forced batch instead.
TEST(Startup, TimeDomainProgramRunsUnderForcedBatch) {
  ScopedRuntime rt("");
  TempDir dir;
  // The fourth line is empty and the command file stands on the fifth, which is the one that
  // reaches batch_text2.
  testing::write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kRuvota));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_FALSE(BatchModeFlag());
  EXPECT_TRUE(BatchFromDefaults());
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kForcedBatch), 1);
  EXPECT_EQ(GET_TIRS_SWITCH(tirs::kBatch), 1);
  EXPECT_EQ(run.name_mode, 2);
  EXPECT_EQ(run.batch_text2.trimmed(), "runpar.txt");
  EXPECT_EQ(rt->captured(), "");
  EXPECT_TRUE(std::filesystem::exists(dir / "prd-TEST-A1.lis"));
}

TEST(Startup, EndOfBatchInputAtTheFirstQuestionFails) {
  ScopedRuntime rt("");
  TempDir dir;
  testing::write_file(dir / "VORK_DEF.DAT", "BATCH\n");
  ProgramRun run;
  // The start returns true although it fails; callers must look at ierr too, since the return
  // value alone doesn't report an error.
  ASSERT_TRUE(start_program_run(run, kPelgir));
  EXPECT_EQ(run.ierr, -1);
  EXPECT_FALSE(fio::is_connected(4));
  // No print file yet: the trace is shown on the terminal.
  EXPECT_NE(rt->captured().find(" *** ERROR RETURN FROM ROUTINE - INIMOD\n"
                                " *** AT OR NEAR LABEL 1800, IERR =   -1   ***\n"),
            std::string::npos);
}

// "@ RESULT 5" at the first question raises the result switch, and the test-print dialogue
// follows; the chosen names are upper-cased and listed on the print file.
TEST(Startup, TestPrintDialogueAfterResultCommand) {
  // In order: the command, an empty line for the default names, the count 2, then one line for
  // each routine. Name and level may be parted by a blank or a comma.
  ScopedRuntime rt("@ RESULT 5\n\n2\nfiladm 3\nMenu,1\n");
  TempDir dir;
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  ASSERT_EQ(run.ierr, 0) << rt->captured();
  EXPECT_EQ(run.iresu, 5);
  ASSERT_EQ(run.nrpri, 2);
  EXPECT_EQ(run.names[0].trimmed(), "FILADM");
  EXPECT_EQ(run.levels[0], 3);
  EXPECT_EQ(run.names[1].trimmed(), "MENU");
  EXPECT_EQ(run.levels[1], 1);
  EXPECT_NE(rt->captured().find("\n The module allows test print from maximum  10 routines\n"),
            std::string::npos);
  const std::string print = print_file(dir, "prs.lis");
  EXPECT_NE(print.find(" \n \n"
                       "     Test print is wanted from the following routines:\n"
                       "     -------------------------------------------------\n"
                       "     NAME      PRINT AMOUNT\n"
                       "     ----      ------------\n"
                       "     FILADM         3\n"
                       "     MENU           1\n"),
            std::string::npos);
}

// With range checking off the count can go past the table: only as many routines as the table
// holds are asked and stored.
TEST(Startup, TestPrintCountBeyondTheTableIsCut) {
  std::string answers = "@ RANGE OFF\n@ RESULT 5\n\n12\n";
  // Twelve answers are supplied so that input can't run out before the cut: r1 to r10 fill the
  // table, and r11 must not reach the print file.
  for (int k = 1; k <= 12; ++k) answers += "r" + std::to_string(k) + " 2\n";
  ScopedRuntime rt(answers);
  TempDir dir;
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  ASSERT_EQ(run.ierr, 0) << rt->captured();
  ASSERT_EQ(run.nrpri, kMaxTestPrintRoutines);
  EXPECT_EQ(run.names[kMaxTestPrintRoutines - 1].trimmed(), "R10");
  EXPECT_EQ(run.levels[kMaxTestPrintRoutines - 1], 2);
  const std::string print = print_file(dir, "prs.lis");
  EXPECT_NE(print.find("     R10            2\n"), std::string::npos);
  EXPECT_EQ(print.find("R11"), std::string::npos);
}

// With the file switch below 2 no names are asked, so no routine may be counted as selected.
TEST(Startup, TestPrintCountIsZeroWhenNoNamesAreAsked) {
  // The count 3 is answered but no names follow in the input.
  ScopedRuntime rt("@ RESULT 5\n\n3\n");
  TempDir dir;
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kPelgir));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_EQ(run.ifile, 1);
  EXPECT_EQ(run.nrpri, 0);
  EXPECT_EQ(print_file(dir, "pri.lis").find("Test print"), std::string::npos);
}

TEST(Startup, ExportProgramNeverOffersTestPrint) {
  // The script holds no count, though result switch 5 brings up the test-print question in the
  // other programs.
  ScopedRuntime rt("@ RESULT 5\n\n");
  TempDir dir;
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kWuxter));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_EQ(run.iresu, 5);
  EXPECT_EQ(run.nrpri, 0);
  EXPECT_EQ(rt->captured().find("test print"), std::string::npos);
}

TEST(Startup, UnwritablePrintFileFailsWithMessage) {
  ScopedRuntime rt("\n");
  TempDir dir;
  // A directory of the same name makes the opening fail whatever the user's permissions are, even
  // for root.
  std::filesystem::create_directory(dir / "prs.lis");
  ProgramRun run;
  ASSERT_TRUE(start_program_run(run, kKeplan));
  EXPECT_EQ(run.ierr, -1);
  EXPECT_NE(rt->captured().find(" *** ERROR ***  OPENING OF PRINT FILE\n     HAS FAILED\n"),
            std::string::npos);
}

// A print file that takes nothing (as on a full disk): the run is told, once, and fails.
TEST(Shutdown, PrintFileThatCannotBeWrittenMakesTheRunFail) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScopedRuntime rt;
  TempDir dir;
  ProgramRun run;
  // The name is set by hand because the unit is opened here without start_program_run, and the
  // error message takes it from the run.
  run.print_file_name.s().assign("/dev/full");
  // Opening /dev/full succeeds; only writing to it fails, with "No space left on device". The
  // error can therefore show up no earlier than the write or the check.
  ASSERT_EQ(fio::open(run.lpu, "/dev/full", fio::OpenSpec{}), 0);
  fio::write_record(run.lpu, "a record that never arrives");
  EXPECT_FALSE(check_print_file(run));
  EXPECT_EQ(run.ierr, -1);
  fio::write_record(run.lpu, "another one");
  // The second check still returns false, but the exact comparison below allows the message only
  // once.
  EXPECT_FALSE(check_print_file(run));
  EXPECT_EQ(rt->captured(), "\n *** ERROR ***  WRITING OF PRINT FILE /dev/full\n     HAS FAILED: No space left on device\n");
  fio::close(run.lpu);
}

TEST(Shutdown, WrittenPrintFilePassesTheCheck) {
  ScopedRuntime rt;
  TempDir dir;
  ProgramRun run;
  ASSERT_EQ(fio::open(run.lpu, "print.lis", fio::OpenSpec{}), 0);
  fio::write_record(run.lpu, "kept");
  // The check leaves the unit open and its position unchanged, so it can be made in the middle of
  // a run and later records are appended.
  EXPECT_TRUE(check_print_file(run));
  fio::write_record(run.lpu, "and appended");
  EXPECT_TRUE(check_print_file(run));
  EXPECT_EQ(run.ierr, 0);
  EXPECT_EQ(rt->captured(), "");
  EXPECT_EQ(print_file(dir, "print.lis"), "kept\nand appended\n");
}

// One unit of VORK_MEM gives 250000 words, and the result is held between min_words and 200000000.
// An unset, blank or non-integer value gives default_words instead.
TEST(WorkSpace, SizeFromEnvironment) {
  // For example 500 gives 125000000 words, and 3 gives 750000, raised to the minimum of 1000000.
  // 800 meets the upper limit exactly. Zero and negative numbers are valid integers, so they give
  // the minimum and not the default. 99999999999999 times 250000 would overflow 64 bits, yet must
  // end at the upper limit.
  struct Case {
    std::optional<std::string> value;
    int32_t default_words, min_words, expected;
  } cases[] = {
      {std::nullopt, 2000000, 1000000, 2000000},
      {"", 2000000, 1000000, 2000000},
      {"   ", 4000000, 1000000, 4000000},
      {"500", 2000000, 1000000, 125000000},
      {" 500 ", 2000000, 1000000, 125000000},
      {"1", 2000000, 1000000, 1000000},
      {"100000", 2000000, 1000000, 200000000},
      {"99999999999999", 2000000, 1000000, 200000000},
      {"abc", 2000000, 1000000, 2000000},
      {"2.5", 2000000, 1000000, 2000000},
      {"3", 4000000, 1000000, 1000000},
      {"1000", 4000000, 1000000, 200000000},
      {"1", 4000000, 1000, 250000},
      {"0", 4000000, 1000, 1000},
      {"-5", 4000000, 1000, 1000},
      {"800", 4000000, 1000, 200000000},
      {"2000", 4000000, 1000, 200000000},
  };
  for (const Case& c : cases) {
    ScopedRuntime rt;
    // The override replaces the real environment for this runtime only; an empty optional stands
    // for an unset variable, as distinct from an empty text.
    rt->env_override["VORK_MEM"] = c.value;
    EXPECT_EQ(work_space_words(c.default_words, c.min_words), c.expected)
        << (c.value ? *c.value : "<unset>");
  }
}

}  // namespace
}  // namespace vork
