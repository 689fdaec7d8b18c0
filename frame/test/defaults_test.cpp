#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/defaults.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::ScopedRuntime;
using testing::TempDir;

struct Defaults {
  FText<8> sysid, iniid;
  FText<72> text1, text2;
  int32_t ibatch = -7;
  int32_t ierr = 0;
  void read() { DEFLT(sysid.s(), iniid.s(), text1.s(), text2.s(), ibatch, 6, ierr); }
};

TEST(Defaults, MissingFileMeansNoDefaultsAndNoBatch) {
  ScopedRuntime rt;
  TempDir dir;
  Defaults d;
  d.read();
  EXPECT_EQ(d.ierr, 0);
  EXPECT_EQ(d.ibatch, 0);
  EXPECT_EQ(d.sysid.trimmed(), "");
  EXPECT_EQ(d.text1.trimmed(), "");
  EXPECT_FALSE(BatchModeFlag());
  EXPECT_FALSE(BatchFromDefaults());
  EXPECT_EQ(rt->captured(), "");
}

// The four cases of the file: the batch word alone, a batch command file, identifiers only,
// blank batch texts; plus the spellings of the batch word.
TEST(Defaults, BatchWordAndBatchTexts) {
  struct Case {
    const char* content;
    int32_t ibatch;
    bool batch_mode;
    const char *sysid, *iniid, *text1, *text2;
  } cases[] = {
      {"BATCH\n", 1, false, "", "", "", ""},
      {"batch\n", 1, false, "", "", "", ""},
      {"Batch\n", 0, false, "", "", "", ""},
      {" BATCH\n", 0, false, "", "", "", ""},
      {"BATCHES\n", 0, false, "", "", "", ""},
      {"\nTEST\nA1\nstatic.bat\n", 1, true, "TEST", "A1", "static.bat", ""},
      {"\nTEST\nA1\n\n  run   par.txt  \n", 1, true, "TEST", "A1", "", "run par.txt"},
      {"XYZ\nTEST\nA1\n", 0, false, "TEST", "A1", "", ""},
      {"BATCH\nTEST\nA1\n   \n    \n", 1, false, "TEST", "A1", "", ""},
      {"\r\nTEST\r\nA1\r\ncmd.bat\r\n", 1, true, "TEST", "A1", "cmd.bat", ""},
      {"\n  DEMO1234\nA1\n", 0, false, "DEMO1234", "A1", "", ""},
  };
  for (const Case& c : cases) {
    ScopedRuntime rt;
    TempDir dir;
    testing::write_file(dir / "VORK_DEF.DAT", c.content);
    Defaults d;
    d.read();
    EXPECT_EQ(d.ierr, 0) << c.content;
    EXPECT_EQ(d.ibatch, c.ibatch) << c.content;
    EXPECT_EQ(BatchModeFlag(), c.batch_mode) << c.content;
    EXPECT_EQ(BatchFromDefaults(), c.batch_mode) << c.content;
    EXPECT_EQ(d.sysid.trimmed(), c.sysid) << c.content;
    EXPECT_EQ(d.iniid.trimmed(), c.iniid) << c.content;
    EXPECT_EQ(d.text1.trimmed(), c.text1) << c.content;
    EXPECT_EQ(d.text2.trimmed(), c.text2) << c.content;
  }
}

// An identifier longer than its 8 characters would name other files than the user's: it is
// refused by name (leading and trailing blanks do not count), its field left blank, and start-up
// is told to stop.
TEST(Defaults, IdentifierLongerThanItsFieldIsRefused) {
  struct Case {
    const char* content;
    const char* message;  // "" when accepted
  } cases[] = {
      {"\nLONGIDENTIFIER\nA1\n",
       "\n *** ERROR ***  LINE 2 OF VORK_DEF.DAT\n"
       "     THE SYSTEM IDENTIFIER LONGIDENTIFIER IS LONGER THAN 8 CHARACTERS\n"
       "     GIVE AN IDENTIFIER OF AT MOST 8 CHARACTERS: IT NAMES THE RUN'S FILES\n"},
      {"\nTEST\n  A1234567X  \n",
       "\n *** ERROR ***  LINE 3 OF VORK_DEF.DAT\n"
       "     THE INITIAL CONDITION IDENTIFIER A1234567X IS LONGER THAN 8 CHARACTERS\n"
       "     GIVE AN IDENTIFIER OF AT MOST 8 CHARACTERS: IT NAMES THE RUN'S FILES\n"},
      {"\n  ABCDEFGH   \nA1\n", ""},
  };
  for (const Case& c : cases) {
    ScopedRuntime rt;
    TempDir dir;
    testing::write_file(dir / "VORK_DEF.DAT", c.content);
    Defaults d;
    d.read();
    const bool refused = *c.message != '\0';
    EXPECT_EQ(run_batch_flags().identifier_refused, refused) << c.content;
    EXPECT_EQ(rt->captured(), c.message) << c.content;
    if (!refused) {
      EXPECT_EQ(d.sysid.trimmed(), "ABCDEFGH");
    }
  }
}

// A defaults file that cannot be read is no reason to stop: whatever was read stays, no batch.
TEST(Defaults, UnreadableFileGivesNoBatch) {
  ScopedRuntime rt;
  TempDir dir;
  std::filesystem::create_directory(dir / "VORK_DEF.DAT");
  Defaults d;
  d.read();
  EXPECT_EQ(d.ibatch, 0);
  EXPECT_FALSE(BatchModeFlag());
  EXPECT_LE(d.ierr, 0);
}

// Lines 2 to 5 become file names and are shown on the terminal: a control character within the
// field refuses the line as unreadable, with a message that does not repeat the raw bytes. The
// lines before it stay; the line and those after it are blank and the run is not in batch. A
// control character beyond the field is cut away with the rest of the line.
TEST(Defaults, ControlCharactersAreRefused) {
  using namespace std::string_literals;
  struct Case {
    std::string content;
    int line;  // refused line, 0: none
    const char *sysid, *iniid, *text1;
  } cases[] = {
      {"\nTE\0ST\nA1\ncmd.bat\n"s, 2, "", "", ""},
      {"\nTEST\nA\x1b[2J\ncmd.bat\n"s, 3, "TEST", "", ""},
      {"\nTEST\nA\t1\n"s, 3, "TEST", "", ""},
      {"\nTEST\nA1\ncmd\x7f.bat\n"s, 4, "TEST", "A1", ""},
      {"BATCH\nTEST\nA1\n\nrun\x01.par\n"s, 5, "TEST", "A1", ""},
      {"\nTESTTEST\x1b\nA1\ncmd.bat\n"s, 0, "TESTTEST", "A1", "cmd.bat"},
  };
  for (const Case& c : cases) {
    ScopedRuntime rt;
    TempDir dir;
    testing::write_file(dir / "VORK_DEF.DAT", c.content);
    Defaults d;
    d.read();
    EXPECT_EQ(d.sysid.trimmed(), c.sysid) << c.line;
    EXPECT_EQ(d.iniid.trimmed(), c.iniid) << c.line;
    EXPECT_EQ(d.text1.trimmed(), c.text1) << c.line;
    EXPECT_EQ(d.text2.trimmed(), "") << c.line;
    if (c.line == 0) {
      EXPECT_EQ(d.ierr, 0);
      EXPECT_TRUE(BatchModeFlag());
      EXPECT_EQ(rt->captured(), "");
      continue;
    }
    EXPECT_EQ(d.ierr, -1) << c.line;
    EXPECT_FALSE(BatchModeFlag()) << c.line;
    EXPECT_EQ(rt->captured(), "\n *** ERROR ***  LINE " + std::to_string(c.line) +
                                  " OF VORK_DEF.DAT\n     HOLDS A CONTROL CHARACTER\n"
                                  "\n *** ERROR RETURN FROM ROUTINE - DEFLT\n"
 " *** AT OR NEAR LABEL 2000, IERR =   -1   ***\n\n")
        << c.line;
  }
}

}  // namespace
}  // namespace vork
