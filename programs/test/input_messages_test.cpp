// What the programs say when their input is wrong: where it is wrong (file, line, data group),
// what is allowed and what to do, on the print file and, in a batch run, on the terminal. Each
// case runs the real program on files in a temporary folder and reads its files back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
       "     LINE 130 OF FILE sys-TEST.dat\n"
       "     READING GOES ON AT LINE 139 OF FILE sys-TEST.dat\n",
       " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : LINE DAMQ\n"
       "     THE NEAREST KNOWN IDENTIFIER IS : LINE DAMP\n"
       "     LINE 130 OF FILE sys-TEST.dat\n"},
      {{{"WAVE FREQ FORC\n", "WAVE FREK FORC\n"}},
       "\n *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : WAVE FREK FORC \n"
       "     THE NEAREST KNOWN IDENTIFIER IS : WAVE FREQ FORC\n"
       "     LINE 150 OF FILE sys-TEST.dat\n"
       "     READING GOES ON AT LINE 161 OF FILE sys-TEST.dat\n",
       " *** INPUT ERROR, UNKNOWN DATA GROUP IDENTIFIER : WAVE FREK FORC\n"
       "     THE NEAREST KNOWN IDENTIFIER IS : WAVE FREQ FORC\n"
       "     LINE 150 OF FILE sys-TEST.dat\n"},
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

// A line set out at an anchor distance beyond its length (842 m or 1000 m for 850 m of chain,
// 146 m deep) reaches its anchor only stretched: the equilibrium's message says so, with the
// length, the distance from the fairlead and the least tension it would take there: the chain
// pulled straight needs EA (reach - length) / length, 2.7E3 and 9.4E4 kN, and more with its sag
// (the elastic catenary's 3.8E3 and 9.4E4 kN); and that a TMAX above it extends the table.
// With a TMAX of 10000 kN, over the 842 m line's tension, the equilibrium is found. A line
// within its length (820 m out, 833 m from the fairlead) whose table ends short of it, at a
// TMAX of 400 kN, keeps the advice on the table's range.
TEST(InputMessages, LineThatCannotReachItsAnchorSaysItsLength) {
  struct Case {
    const char* distance;
    const char* tmax;  // [kN], the largest tension of the line's table
    bool too_short;
    double needed;  // [kN], the straight chain's tension at its anchor (0: not asked)
  };
  constexpr double kEa = 0.25 * 3.14159265358979 * 0.076 * 0.076 * 2.1e8 * 0.52;  // [kN]
  for (const Case c : {Case{"842.0", "3000.0", true, 0}, Case{"1000.0", "3000.0", true, 0},
                       Case{"820.0", "400.0", false, 0}, Case{"842.0", "10000.0", false, -1}}) {
    SCOPED_TRACE(std::string(c.distance) + " m, TMAX " + c.tmax);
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
    const std::string print = read_file(dir / "prs-TEST.lis");
    if (c.needed < 0) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_TRUE(has(print, "Equilibrium positions have been found")) << print;
      EXPECT_FALSE(has(print, "* Attempt to extrapolate on line characteristics.\n")) << print;
      continue;
    }
    EXPECT_NE(r.status, 0);
    ASSERT_TRUE(has(print, "* Attempt to extrapolate on line characteristics.\n")) << print;
    // The fairlead 4 m below the waterline, the anchor 150 m: 146 m below it.
    const double reach = std::sqrt(std::stod(c.distance) * std::stod(c.distance) + 146.0 * 146.0);
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "* The line is taut: its unstretched length is   850.0 m,\n"
                  "* the distance from its fairlead to the anchor is %7.1f m: it reaches\n"
                  "* so far only stretched, and its table ends at its TMAX of 0.3000E+04 (kN).\n"
                  "* Stretched that far, its tension would be at least about ",
                  reach);
    const std::size_t at = print.find(expected);
    EXPECT_EQ(at != std::string::npos, c.too_short) << print;
    EXPECT_EQ(has(print, "* TMAX in the LINE CHARacteristics DATA.\n"), !c.too_short) << print;
    if (at == std::string::npos) continue;
    const double needed = std::stod(print.substr(at + std::strlen(expected)));
    const double straight = kEa * (reach - 850.0) / 850.0;
    EXPECT_GT(needed, 0.999 * straight) << print.substr(at, 800);
    EXPECT_LT(needed, 1.5 * straight) << print.substr(at, 800);
    EXPECT_TRUE(has(print.substr(at),
                    " (kN).\n* A TMAX above that in the LINE CHARacteristics DATA extends the "
                    "table"))
        << print.substr(at, 800);
  }
}

// The barge's chain with its weight in air given in N/m (1130) where the system's forces are in
// kN: 850 m of it weigh 8.4e5 kN in water, 278 times its TMAX of 3000 kN. The table fails, and
// the message says that the weight per length may be in another unit, with the element, the
// weight, the ratio and the system's units. The chain with its weight right but a TMAX of 100 kN
// below the weight of its hanging part (146 m of 0.983 kN/m) fails the same way without that
// hint: there the advice on TMAX is the right one.
TEST(InputMessages, LineWeightInTheWrongUnitIsNamed) {
  struct Case {
    const char* weight;  // in air, per length
    const char* tmax;
    bool unit_hint;
  };
  for (const Case c : {Case{"1130.0", "3000.0", true}, Case{"1.13", "100.0", false}}) {
    SCOPED_TRACE(c.weight);
    TempDir dir;
    const auto r = StaticBatch{.system = barge_with({{" -150.0 3000.0 0.0\n",
                                                      std::string(" -150.0 ") + c.tmax + " 0.0\n"},
                                                     {" 0.52 1.13 0.87 ",
                                                      std::string(" 0.52 ") + c.weight + " 0.87 "}}),
                               .commands = "READ_SYS\nSTA_EXIT\n",
                               .sysid = "TEST",
                               .command_file = "static.cmd"}
                       .run(VORK_KEPLAN);
    EXPECT_NE(r.status, 0);
    const std::string print = read_file(dir / "prs-TEST.lis");
    ASSERT_TRUE(has(print, " Not possible to calculate line characteristics\n")) << print;
    ASSERT_TRUE(has(print, " Estimated minimum tension larger than specified max tension\n"))
        << print;
    EXPECT_TRUE(has(print, "TMAX = ")) << print;
    EXPECT_FALSE(has(print, "(F)")) << print;
    // 850 m x UWIA x 0.87 in water, against TMAX, as the system writes it (E10.3).
    const double weight = 850.0 * std::stod(c.weight) * 0.87;
    const int exponent = static_cast<int>(std::floor(std::log10(weight))) + 1;
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  " *** The weight in water of positioning element  1,  %.3fE+%02d (kN) over its "
                  "   850.0 (m),\n     is%8ld times its TMAX of ",
                  weight / std::pow(10.0, exponent), exponent,
                  std::lround(weight / std::stod(c.tmax)));
    EXPECT_EQ(has(print, expected), c.unit_hint) << expected << "\n" << print;
    EXPECT_EQ(has(print, "     Its weight per length UWIA may be given in another unit than the "
                         "system's:\n     the LINE CHARacteristics DATA take it in (kN/m), forces "
                         "in (kN) and lengths in (m).\n"),
              c.unit_hint)
        << print;
  }
}

// The barge in its storm with a table ending at a TMAX of 520 kN: the equilibrium lies inside
// the table, and the lee line leaves it on the way in the time-domain run. The first error line
// of the print file (what a load-case table shows) names the line and its body, the time and
// step (time = step x 0.5 s) and how far beyond the table's upper limit the distance lies (the
// printed distance less the printed limit, to their rounding); the advice on TMAX follows, and
// the trace of FOCAT only after it.
TEST(InputMessages, LineLeavingItsTableInTheTimeDomainSaysWhichWhenAndHowFar) {
  TempDir dir;
  const StaticBatch statics{
      .system = barge_with({{" -150.0 3000.0 0.0\n", " -150.0 520.0 0.0\n"}}),
      .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\nSTA_EXIT\n"};
  ASSERT_EQ(statics.run(VORK_KEPLAN).status, 0);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  EXPECT_NE(r.status, 0);
  const std::string print = read_file(dir / "prd-DEMO-A1.lis");
  const std::size_t error = print.find("ERROR");
  ASSERT_NE(error, std::string::npos) << print;
  const std::size_t begin = print.rfind('\n', error) + 1;
  const std::string first = print.substr(begin, print.find('\n', error) - begin);
  int element = 0, body = 0;
  long step = 0;
  double time = 0, beyond = 0;
  ASSERT_EQ(std::sscanf(first.c_str(),
                        " *** ERROR: positioning element %d of body %d has left its line "
                        "characteristic table at time %lf s, step %ld: %lf m beyond its upper limit",
                        &element, &body, &time, &step, &beyond),
            5)
      << first;
  EXPECT_EQ(body, 1);
  EXPECT_GE(element, 1);
  EXPECT_LE(element, 4);
  EXPECT_GT(step, 0);
  EXPECT_NEAR(time, 0.5 * step, 1e-6) << first;
  // The step may carry the line past its limit by less than the printed centimetre.
  EXPECT_GE(beyond, 0.0);
  const std::string rest = print.substr(begin);
  double distance = 0, upper = 0;
  const std::size_t d = rest.find("* Specified horisontal distance :");
  const std::size_t u = rest.find("* Upper limit in characteristics:");
  ASSERT_NE(d, std::string::npos) << rest;
  ASSERT_NE(u, std::string::npos) << rest;
  distance = std::stod(rest.substr(d + 33));
  upper = std::stod(rest.substr(u + 33));
  EXPECT_NEAR(beyond, distance - upper, 1.0) << rest;
  const std::size_t advice = rest.find("* TMAX in the LINE CHARacteristics DATA.\n");
  const std::size_t trace = rest.find(" *** ERROR RETURN FROM ROUTINE - FOCAT");
  ASSERT_NE(advice, std::string::npos) << rest;
  ASSERT_NE(trace, std::string::npos) << rest;
  EXPECT_LT(advice, trace);
}

}  // namespace
}  // namespace vork
