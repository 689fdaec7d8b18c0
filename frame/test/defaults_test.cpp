#include <gtest/gtest.h>

#include <filesystem>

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
      {"\nLONGIDENTIFIER\nA1\n\n\nignored\n", 0, false, "LONGIDEN", "A1", "", ""},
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

}  // namespace
}  // namespace vork
