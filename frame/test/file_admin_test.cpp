/*
 * Checks how FILADM and default_file_name name, open and close the files of a run, and where the
 * reports of that go. A test scripts the typed answers through ScopedRuntime, calls FILADM with
 * the batch level, terminal unit 6 and print unit 4 as its last inputs, then compares the status,
 * the name handed back, the captured terminal text, the print file and the directory. Tests that
 * let FILADM open the print file itself take a bare TempDir, because unit 4 has to be free; the
 * others hold a PrintFile on that unit to catch the messages.
 */
#include "frame/file_admin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogue/tirs.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "frame/test/print_test_support.h"
#include "frame/test/run_program.h"
#include "platform/fio/fio.h"

namespace vork {
namespace {

using testing::PrintFile;
using testing::ScopedRuntime;
using testing::TempDir;

// The rows pin which identifiers enter a name: the print file of kKeplan leaves out the initial
// condition identifier even when one is given (prs-TEST.lis), that of kRuvota carries it
// (prd-TEST-A1.lis). An empty identifier drops out together with its hyphen, leaving prs.lis or
// prd-A1.lis, and blanks are squeezed, so " A  B" gives "A B". kAsciiFile has no default name at
// all.
TEST(FileAdmin, DefaultNames) {
  struct Case {
    int32_t module, kind;
    std::string_view sysid, iniid, expected;
  } cases[] = {
      {kKeplan, kPrintFile, "TEST", "A1", "prs-TEST.lis"},
      {kKeplan, kInitialConditionFile, "TEST", "A1", "ini-TEST-A1.qob"},
      {kKeplan, kSystemDescriptionFile, "TEST", "A1", "sys-TEST.dat"},
      {kRuvota, kPrintFile, "TEST", "A1", "prd-TEST-A1.lis"},
      {kRuvota, kPlotFile, "TEST", "A1", "pld-TEST-A1.ffi"},
      {kPelgir, kPrintFile, "TEST", "A1", "pri-TEST.lis"},
      {kPelgir, kPlotFile, "TEST", "A1", "pli-TEST.ffi"},
      {kZobane, kPrintFile, "TEST", "A1", "pro-TEST-A1.lis"},
      {kWuxter, kPrintFile, "TEST", "A1", "prx-TEST-A1.lis"},
      {kRuvota, kPregeneratedDataFile, "TEST", "A1", "pre-TEST-A1.qob"},
      {kRuvota, kTimeSeriesFile, "TEST", "A1", "tsf-TEST-A1.ffi"},
      {kKeplan, kInputFile, "TEST", "A1", "inp-TEST.dat"},
      {kKeplan, kEnvironmentTimeSeriesFile, "TEST", "A1", "ets-TEST-A1.ffi"},
      {kKeplan, kPrintFile, "", "", "prs.lis"},
      {kRuvota, kPrintFile, "", "A1", "prd-A1.lis"},
      {kRuvota, kPrintFile, " A  B", "A1", "prd-A B-A1.lis"},
      {kKeplan, kAsciiFile, "TEST", "A1", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(default_file_name(c.module, c.kind, c.sysid, c.iniid), c.expected)
        << c.module << " " << c.kind;
}

std::string box(const std::string& name, const std::string& text) {
  const std::string edge = "     +" + std::string(71, '-') + "+";
  std::string padded_name = name;
  padded_name.resize(60, ' ');
  std::string padded_text = text;
  padded_text.resize(30, ' ');
  return "\n\n" + edge + "\n     !   File : " + padded_name + " !\n     !   has been opened as " +
         padded_text + std::string(19, ' ') + "!\n" + edge + "\n";
}

// The print file opened under its default name, reported in the box on the file and the
// terminal.
TEST(FileAdmin, OpensPrintFileUnderDefaultNameWithBox) {
  ScopedRuntime rt;
  TempDir dir;
  FText<60> name;
  // A file switch of 3 asks for the framed box; the next test passes 1 and gets a single line
  // instead.
  int32_t ifile = 3, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpen, kDefaultNameAsIs, kPrintFile, "TEST", "A1", name.s(), ifile, iresu, 0,
         6, 4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(name.trimmed(), "prs-TEST.lis");
  EXPECT_TRUE(fio::is_connected(4));
  // The report lies in the very file that was opened, so the unit is closed before the file is
  // read back.
  fio::close(4);
  EXPECT_EQ(testing::read_file(dir / "prs-TEST.lis"), box("prs-TEST.lis", "PRINT FILE"));
  // With batch level 0 the terminal receives the same box as the file.
  EXPECT_EQ(rt->captured(), box("prs-TEST.lis", "PRINT FILE"));
}

// The name ini-TEST-A1.qob has 15 characters, so 15 blanks fill up its 30 columns at the end of
// the expected line.
TEST(FileAdmin, FileSwitchOneReportsOneLineOnThePrintFile) {
  ScopedRuntime rt;
  PrintFile pf;
  FText<60> name;
  int32_t ifile = 1, iresu = 3, ierr = 0;
  FILADM(kZobane, kFileOpen, kDefaultNameAsIs, kInitialConditionFile, "TEST", "A1", name.s(), ifile,
         iresu, 1, 6, 4, ierr);
  EXPECT_EQ(ierr, 0);
  // FILADM has opened the initial condition file on unit 16, a unit the caller never passes in.
  fio::close(16);
  EXPECT_TRUE(std::filesystem::exists("ini-TEST-A1.qob"));
  // Nine blanks, the kind's text in 30 columns, ": " and the first 30 characters of the name.
  EXPECT_EQ(pf.contents(), "\n         INITIAL CONDITION FILE        : ini-TEST-A1.qob" +
                               std::string(15, ' ') + "\n");
  EXPECT_EQ(rt->captured(), "");  // batch: nothing on the terminal
}

TEST(FileAdmin, ChangedNameIsAskedAndSqueezed) {
  // The first answer accepts the change, the second is the new name with leading and doubled
  // blanks, which must come back as "my file.dat".
  ScopedRuntime rt("y\n  my   file.dat\n");
  PrintFile pf;
  FText<60> name;
  int32_t ifile = 3, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpen, kOfferDefaultName, kSystemDescriptionFile, "TEST", "A1", name.s(),
         ifile, iresu, 0, 6, 4, ierr);
  // The system description file must exist: the open fails with the messages and the trace.
  EXPECT_LT(ierr, 0);
  // The typed name is handed back although the open failed, so the caller can tell which file was
  // meant.
  EXPECT_EQ(name.trimmed(), "my file.dat");
  const std::string out = rt->captured();
  EXPECT_NE(out.find(" Default file name for SYSTEM DESCRIPTION FILE\n is : sys-TEST.dat\n"),
            std::string::npos);
  EXPECT_NE(out.find("Change default file name ?"), std::string::npos);
  EXPECT_NE(out.find(" *** ERROR ***  OPENING OF SYSTEM DESCRIPTION FILE\n     HAS FAILED\n"),
            std::string::npos);
  // At batch level 0 the failure is reported twice, on the terminal and on the print file.
  const std::string print = pf.contents();
  EXPECT_NE(print.find(" *** ERROR ***  OPENING OF SYSTEM DESCRIPTION FILE\n     HAS FAILED\n"),
            std::string::npos);
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - FILADM\n *** AT OR NEAR LABEL 3000,"),
            std::string::npos);
}

// A typed name longer than the 60 columns of its field is refused, not cut to another name: at
// the terminal the question comes again, in batch the prompt fails (label 2050). Trailing blanks
// beyond the field are no part of the name. Nothing is created under a cut name.
TEST(FileAdmin, TypedNameLongerThanItsFieldIsRefused) {
  // 56 letters and the 4 characters of ".lis" just fill the field of 60; one letter more makes 61
  // and must be refused.
  const std::string fits = std::string(56, 'a') + ".lis";  // 60 characters
  const std::string longer = std::string(57, 'a') + ".lis";
  const std::string refusal =
      "\n *** ERROR ***  NAME OF PRINT FILE\n     IS LONGER THAN 60 CHARACTERS\n";
  struct Case {
    std::string answers;
    int32_t ibatch;
    std::string opened;  // "" when the call fails
    bool refused;
  } cases[] = {
      {"y\n" + longer + "\nshort.lis\n", 0, "short.lis", true},
      {"y\n" + fits + "\n", 0, fits, false},
      {"y\n" + fits + "    \n", 0, fits, false},
      {"y\n" + longer + "\nshort.lis\n", 1, "", true},
  };
  for (const Case& c : cases) {
    // Runtime and directory are made anew for each case, so the captured text and the file listing
    // belong to that case alone.
    ScopedRuntime rt(c.answers);
    TempDir dir;
    // The dialogue routines keep a batch switch of their own, set here to the same level that
    // FILADM receives as an argument.
    SET_TIRS_SWITCH(tirs::kBatch, c.ibatch);
    FText<60> name;
    int32_t ifile = 3, iresu = 3, ierr = 0;
    FILADM(kKeplan, kFileOpen, kOfferDefaultName, kPrintFile, "TEST", "", name.s(), ifile, iresu,
           c.ibatch, 6, 4, ierr);
    const std::string out = rt->captured();
    // The refusal is looked for on the terminal in the batch case too, since the print file is not
    // open yet when its name is being asked.
    EXPECT_EQ(out.find(refusal) != std::string::npos, c.refused) << c.answers << out;
    if (c.opened.empty()) {
      EXPECT_EQ(ierr, -1);
      EXPECT_NE(out.find(" *** AT OR NEAR LABEL 2050,"), std::string::npos) << out;
      // After the failed prompt the name still holds the default, and the unused answer short.lis
      // has created no file.
      EXPECT_EQ(name.trimmed(), "prs-TEST.lis");
      EXPECT_TRUE(testing::files_here().empty());
      continue;
    }
    EXPECT_EQ(ierr, 0) << c.answers;
    EXPECT_EQ(name.trimmed(), c.opened);
    fio::close(4);
    // Comparing the whole listing, not just the presence of the wanted file, shows that no second
    // file appeared under a shortened name.
    EXPECT_EQ(testing::files_here(), std::vector<std::string>{c.opened}) << c.answers;
  }
}

// The print file itself cannot be opened: the print unit has no file to take the messages, so
// the terminal gets them, in batch too, and the directory in the file's place is left alone.
TEST(FileAdmin, FailedPrintFileIsReportedOnTheTerminalInBatch) {
  for (const int32_t ibatch : {1, 0}) {
    ScopedRuntime rt;
    TempDir dir;
    // A directory under the default name makes the open fail.
    std::filesystem::create_directory(dir / "prs-TEST.lis");
    FText<60> name;
    int32_t ifile = 3, iresu = 0, ierr = 0;
    FILADM(kKeplan, kFileOpen, kDefaultNameAsIs, kPrintFile, "TEST", "", name.s(), ifile, iresu,
           ibatch, 6, 4, ierr);
    EXPECT_LT(ierr, 0);
    EXPECT_FALSE(fio::is_connected(4));
    const std::string out = rt->captured();
    const std::string message = "\n *** ERROR ***  OPENING OF PRINT FILE\n     HAS FAILED\n";
    // This has to stop the test when the message is absent: find and rfind would then both return
    // npos, and the comparison below would pass.
    ASSERT_NE(out.find(message), std::string::npos) << ibatch << "\n" << out;
    EXPECT_EQ(out.find(message), out.rfind(message)) << "written once";
    EXPECT_NE(out.find(" *** ERROR RETURN FROM ROUTINE - FILADM\n *** AT OR NEAR LABEL 3000,"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "prs-TEST.lis"));
  }
}

// The print file is offered for a change, yet no answer is scripted: the batch flag settles the
// question, and batch level 1 keeps the terminal empty.
TEST(FileAdmin, BatchModeTakesTheDefaultNameWithoutAsking) {
  ScopedRuntime rt;
  TempDir dir;
  run_batch_flags().BatchModeFlag = true;
  FText<60> name;
  int32_t ifile = 3, iresu = 0, ierr = 0;
  FILADM(kRuvota, kFileOpen, kOfferDefaultName, kPrintFile, "TEST", "A1", name.s(), ifile, iresu, 1,
         6, 4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(name.trimmed(), "prd-TEST-A1.lis");
  EXPECT_EQ(rt->captured(), "");
}

TEST(FileAdmin, BatchModeWithTheDialogueAtTheTerminalStillNotesTheDefaultName) {
  // The batch flag only answers the change question; with IBATCH 0 the note of the default name
  // and the open report go to the terminal, and no question is put.
  ScopedRuntime rt;
  TempDir dir;
  run_batch_flags().BatchModeFlag = true;
  FText<60> name;
  int32_t ifile = 3, iresu = 0, ierr = 0;
  FILADM(kKeplan, kFileOpen, kOfferDefaultName, kPrintFile, "TEST", "A1", name.s(), ifile, iresu, 0,
         6, 4, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(name.trimmed(), "prs-TEST.lis");
  const std::string out = rt->captured();
  // rfind with start position 0 matches only at the beginning, so the note has to be the first
  // thing on the terminal.
  EXPECT_EQ(out.rfind("\n Default file name for PRINT FILE\n is : prs-TEST.lis\n", 0), 0u) << out;
  EXPECT_EQ(out.find("Change default file name ?"), std::string::npos);
  EXPECT_NE(out.find("     !   has been opened as PRINT FILE"), std::string::npos);
}

// Unlike the two tests above, the batch flag is not set here, so batch level 1 alone does not
// suppress the question and the missing answer is an error. The label tells the failing step: 2000
// for the change question, 2050 for the name prompt, 3000 for the open.
TEST(FileAdmin, EndOfBatchInputAtTheChangeQuestionFails) {
  ScopedRuntime rt("");
  PrintFile pf;
  SET_TIRS_SWITCH(tirs::kBatch, 1);
  FText<60> name;
  int32_t ifile = 3, iresu = 0, ierr = 0;
  FILADM(kRuvota, kFileOpen, kOfferDefaultName, kPlotFile, "TEST", "A1", name.s(), ifile, iresu, 1,
         6, 4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(pf.contents().find(" *** AT OR NEAR LABEL 2000, IERR =   -1   ***"), std::string::npos);
}

// The quiet mode leaves the negative status as the only sign of failure; even at batch level 0
// neither output gets a message.
TEST(FileAdmin, SilentOpenOfMissingFileWritesNothing) {
  ScopedRuntime rt;
  PrintFile pf;
  FText<60> name("missing.dat");
  int32_t ifile = 3, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpenQuietly, kCallerName, kSystemDescriptionFile, "", "", name.s(), ifile,
         iresu, 0, 6, 4, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(pf.contents(), "");
  EXPECT_EQ(rt->captured(), "");
}

// A plain open of an ASCII file creates it, as the close test at the end relies on; this mode must
// fail instead and leave the directory without the file.
TEST(FileAdmin, ExistingFileModeRefusesAMissingFile) {
  ScopedRuntime rt;
  PrintFile pf;
  FText<60> name("absent.txt");
  int32_t ifile = 1, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpenExisting, kDefaultNameAsIs, kAsciiFile, "", "", name.s(), ifile, iresu,
         1, 6, 4, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(name.trimmed(), "absent.txt");  // kind 9 keeps the caller's name
  EXPECT_FALSE(std::filesystem::exists("absent.txt"));
  EXPECT_NE(pf.contents().find("OPENING OF ASCII FILE\n     HAS FAILED"), std::string::npos);
}

// Input and environment time series files do have default names in the table of the first test,
// but FILADM refuses to open them. Each kind fails at a label of its own, which the trace must
// show.
TEST(FileAdmin, KindsThatCannotBeOpened) {
  const std::pair<int32_t, int32_t> cases[] = {{kInputFile, 2100},
                                               {kEnvironmentTimeSeriesFile, 2200},
                                               {kAsciiCloseOnlyFile, 2900}};
  for (const auto& [kind, label] : cases) {
    ScopedRuntime rt;
    PrintFile pf;
    FText<60> name("x.dat");
    int32_t ifile = 1, iresu = 3, ierr = 0;
    FILADM(kKeplan, kFileOpen, kCallerName, kind, "", "", name.s(), ifile, iresu, 0, 6, 4, ierr);
    EXPECT_EQ(ierr, -1);
    const std::string print = pf.contents();
    EXPECT_NE(print.find("HAS NOT BEEN DEFINED"), std::string::npos) << kind;
    EXPECT_NE(print.find("LABEL " + std::to_string(label)), std::string::npos) << kind;
    EXPECT_NE(rt->captured().find("HAS NOT BEEN DEFINED"), std::string::npos) << kind;
  }
}

TEST(FileAdmin, KindWithoutPropertiesHasNoDefaultNameAndClosesNothing) {
  ScopedRuntime rt;
  PrintFile pf;
  FText<60> name;
  int32_t ifile = 1, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpen, kDefaultNameAsIs, 11, "TEST", "", name.s(), ifile, iresu, 1, 6, 4,
         ierr);
  EXPECT_EQ(ierr, -1);
  // Cleared so that the -1 checked next can only come from the close call.
  ierr = 0;
  FILADM(kKeplan, kFileClose, kCallerName, 13, "TEST", "", name.s(), ifile, iresu, 1, 6, 4, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(fio::is_connected(4));  // the print unit, last kind's unit, stays open
  EXPECT_NE(pf.contents().find("LABEL 1000"), std::string::npos);
}

TEST(FileAdmin, CloseModeClosesTheKindsUnit) {
  ScopedRuntime rt;
  PrintFile pf;
  FText<60> name("data.txt");
  int32_t ifile = 1, iresu = 3, ierr = 0;
  FILADM(kKeplan, kFileOpen, kCallerName, kAsciiFile, "", "", name.s(), ifile, iresu, 1, 6, 4,
         ierr);
  EXPECT_EQ(ierr, 0);
  // Checked before the close, so that the later check for a free unit 44 proves that the close did
  // it.
  EXPECT_TRUE(fio::is_connected(44));
  FILADM(kKeplan, kFileClose, kCallerName, kAsciiFile, "", "", name.s(), ifile, iresu, 1, 6, 4,
         ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(fio::is_connected(44));
  // Closing only releases the unit; the file stays in the directory.
  EXPECT_TRUE(std::filesystem::exists("data.txt"));
}

}  // namespace
}  // namespace vork
