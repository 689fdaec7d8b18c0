// What the programs say when their input is wrong: where it is wrong (file, line, data group),
// what is allowed and what to do, on the print file and, in a batch run, on the terminal. Each
// case runs the real program on files in a temporary folder and reads its files back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The barge's system text with the first occurrence of each `from` replaced by its `to`.
std::string barge_with(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  for (const auto& [from, to] : changes) {
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

// Two misspelt identifiers, a body sub-group and a transfer-function sub-group. The first is one
// error that names the nearest identifier and the line, and the reading goes on at the next
// known group; no title line or valid group is called illegal. After that error the body ends
// where the second stands, without a follow-on error; with the first mended, the second is
// reported the same way. The batch run tells the terminal which command failed, the error's
// first lines and its place, and where to read on.
TEST(InputMessages, MisspeltIdentifierIsOneErrorAndTheReadingGoesOn) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> changes;
    std::string printed;
    std::string told;
  };
  const Case cases[] = {
      {{{"LINE DAMP\n", "LINE DAMQ\n"}, {"WAVE FREQ FORC\n", "WAVE FREK FORC\n"}},
       "\n *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : LINE DAMQ      \n"
       "     THE NEAREST KNOWN IDENTIFIER IS : LINE DAMP\n"
       "     LINE 102 OF FILE sys-TEST.dat\n"
       "     READING GOES ON AT LINE 111 OF FILE sys-TEST.dat\n",
       " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : LINE DAMQ\n"
       "     THE NEAREST KNOWN IDENTIFIER IS : LINE DAMP\n"
       "     LINE 102 OF FILE sys-TEST.dat\n"},
      {{{"WAVE FREQ FORC\n", "WAVE FREK FORC\n"}},
       "\n *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : WAVE FREK FORC \n"
       "     THE NEAREST KNOWN IDENTIFIER IS : WAVE FREQ FORC\n"
       "     LINE 122 OF FILE sys-TEST.dat\n"
       "     READING GOES ON AT LINE 133 OF FILE sys-TEST.dat\n",
       " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : WAVE FREK FORC\n"
       "     THE NEAREST KNOWN IDENTIFIER IS : WAVE FREQ FORC\n"
       "     LINE 122 OF FILE sys-TEST.dat\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = StaticBatch{.system = barge_with(c.changes),
                               .commands = "READ_SYS\nWRITE_INI\nSTA_EXIT\n",
                               .sysid = "TEST",
                               .command_file = "static.cmd"}
                       .run(VORK_KEPLAN);
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "ini-TEST-A1.qob"));
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_TRUE(has(print, c.printed)) << print;
    EXPECT_EQ(count_of(print, "INPUT ERROR"), 1u) << print;
    EXPECT_EQ(count_of(print, "ILLEGAL"), 0u) << print;
    EXPECT_EQ(r.output, "\n *** ERROR *** during KEPLAN batch command on line 1 of static.cmd\n" +
                            c.told +
                            "\n     For further information confer PRINT FILE : prs-TEST.lis\n");
  }
}

// A file that a run reads and that is not there is named with the system's reason and what to
// do: the initial condition file comes from keplan, the system description file from the user.
TEST(InputMessages, MissingFilesAreNamedWithWhatToDo) {
  {
    TempDir dir;
    const auto r = StaticBatch{.commands = "READ_INI\nSTA_EXIT\n",
                               .sysid = "BUOY2",
                               .command_file = "static.cmd"}
                       .run(VORK_KEPLAN);
    EXPECT_NE(r.status, 0);
    const std::string print = read_file(dir / "prs-BUOY2.lis");
    EXPECT_TRUE(has(print, " *** ERROR DURING OPENING OF FILE UNIT   16\n"
                           "     FILE  ini-BUOY2-A1.qob\n"
                           "     ERROR CODE =    3  (SYSTEM PARAMETER)\n"
                           "     REASON: THE FILE DOES NOT EXIST\n"))
        << print;
    EXPECT_TRUE(has(print, " *** ERROR ***  OPENING OF INITIAL CONDITION FILE\n     HAS FAILED\n"
                           "     RUN KEPLAN FIRST: ITS WRITE_INI WRITES THIS FILE\n"))
        << print;
    EXPECT_TRUE(has(r.output, "during KEPLAN batch command on line 1 of static.cmd\n")) << r.output;
  }
  {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", "\nBUOY2\nA1\nstatic.cmd\n");
    write_file(dir / "static.cmd", "READ_SYS\nSTA_EXIT\n");
    const auto r = run_program(VORK_KEPLAN, {}, "");
    EXPECT_NE(r.status, 0);
    const std::string print = read_file(dir / "prs-BUOY2.lis");
    EXPECT_TRUE(has(print, "     FILE  sys-BUOY2.dat\n     ERROR CODE =    3  (SYSTEM PARAMETER)\n"
                           "     REASON: THE FILE DOES NOT EXIST\n"))
        << print;
    EXPECT_TRUE(has(print, " *** ERROR ***  OPENING OF SYSTEM DESCRIPTION FILE\n     HAS FAILED\n"
                           "     CHECK THE SYSTEM IDENTIFIER AND THE WORKING DIRECTORY"))
        << print;
  }
}

// An identifier longer than its 8 characters would name other files than the user's: it is
// refused by name before any file is opened, the print file included.
TEST(InputMessages, LongIdentifierIsRefusedBeforeAnyFileIsOpened) {
  for (const char* line : {"\nDEMOLONGER\nA1\nstatic.cmd\n", "\nDEMO\n  INITIAL01\nstatic.cmd\n"}) {
    TempDir dir;
    write_file(dir / "VORK_DEF.DAT", line);
    write_file(dir / "static.cmd", "READ_SYS\nSTA_EXIT\n");
    write_file(dir / "sys-DEMOLONG.dat", read_file(example_file("sys-DEMO.dat")));
    const auto r = run_program(VORK_KEPLAN, {}, "");
    EXPECT_NE(r.status, 0) << line;
    const bool system = std::string(line).find("LONGER") != std::string::npos;
    EXPECT_TRUE(has(r.output, system ? " *** ERROR ***  LINE 2 OF VORK_DEF.DAT\n"
                                       "     THE SYSTEM IDENTIFIER DEMOLONGER IS LONGER THAN 8"
                                       " CHARACTERS\n"
                                     : " *** ERROR ***  LINE 3 OF VORK_DEF.DAT\n"
                                       "     THE INITIAL CONDITION IDENTIFIER INITIAL01 IS LONGER"
                                       " THAN 8 CHARACTERS\n"))
        << r.output;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"VORK_DEF.DAT", "static.cmd", "sys-DEMOLONG.dat"}))
        << line;
  }
}

// A line set out at an anchor distance beyond its length (1000 m for 850 m of chain, 146 m
// deep) cannot reach its anchor at any tension: the equilibrium's message says so, with the
// length and the distance from the fairlead, and not that a larger TMAX would help. A line within
// its length (820 m out, 833 m from the fairlead) whose table ends short of it, at a TMAX of
// 400 kN, keeps the advice on the table's range.
TEST(InputMessages, LineThatCannotReachItsAnchorSaysItsLength) {
  struct Case {
    const char* distance;
    const char* tmax;  // [kN], the largest tension of the line's table
    bool too_short;
  };
  for (const Case c : {Case{"1000.0", "3000.0", true}, Case{"820.0", "400.0", false}}) {
    TempDir dir;
    const auto r = StaticBatch{.system = barge_with({{"\n1 1 1 0 0\n", "\n1 1 2 0 0\n"},
                                                     {"\n45.0 373.4 0.0\n",
                                                      std::string("\n45.0 ") + c.distance +
                                                          " 0.0\n"},
                                                     {" -150.0 3000.0 0.0\n",
                                                      std::string(" -150.0 ") + c.tmax +
                                                          " 0.0\n"}}),
                               .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                           "STA_EXIT\n",
                               .sysid = "TEST",
                               .command_file = "static.cmd"}
                       .run(VORK_KEPLAN);
    EXPECT_NE(r.status, 0) << c.distance;
    const std::string print = read_file(dir / "prs-TEST.lis");
    ASSERT_TRUE(has(print, "* Attempt to extrapolate on line characteristics.\n")) << print;
    // The fairlead 4 m below the waterline, the anchor 150 m: 146 m below it.
    const double reach = std::sqrt(std::stod(c.distance) * std::stod(c.distance) + 146.0 * 146.0);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "* The line cannot reach its anchor: its length is   850.0 m,\n"
                  "* the distance from its fairlead to the anchor is %7.1f m.\n",
                  reach);
    EXPECT_EQ(has(print, expected), c.too_short) << print;
    EXPECT_EQ(has(print, "* TMAX in the LINE CHARacteristics DATA.\n"), !c.too_short) << print;
  }
}

}  // namespace
}  // namespace vork
