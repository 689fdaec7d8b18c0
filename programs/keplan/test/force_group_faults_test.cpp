// A body's thrusters, lifting surface, specified force and external force in the static
// program's reading, each with one card damaged: the reader's message names the fault (and, for
// a card it cannot decode, the card's line and data group), the trace names the reader and the
// step's label, the groups after it are still read, and the batch run ends with a non-zero
// status without an initial condition file. The undamaged system reads without an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The barge with its DP system and four thrusters, and after them a rudder (no thruster of its
// own), a constant surge force and a force from a file.
std::string barge_with_force_groups() {
  std::string s = read_file(example_file("sys-DPBARGE.dat"));
  const std::string groups =
      "LIFT AND DRAG\nRudder\n-48.0 0.0 -3.0\n0 0 1 1 0 0\n2.0 4.0 0.0\n30.0 5.0 0\n"
      "0 1.0 1.0 1.0\n3 1 0 0.1\n0.0 0.1 0.0 0.0\n90.0 1.0 0.4 0.3\n180.0 0.1 0.0 0.0\n"
      "SPEC FORC\nA constant push\nalong surge\n1 0\n1 1\n1 0.0 100000.0 50.0\n"
      "EXTE FORC\nForce from\na file\n2 0 0\n1 0 0 0\nthe integer\n3\n0.0 0.0 0.0\n"
      "0.0 0.0 0.0 0.0 0.0 0.0\nforces.dat\n";
  const std::size_t at = s.find("ENVI DATA SPEC\n");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) s.insert(at, groups);
  return s;
}

// The reading's trace line of `routine` at `label`.
std::string trace(const std::string& routine, const std::string& label) {
  return " *** ERROR RETURN FROM ROUTINE - " + routine + "\n *** AT OR NEAR LABEL " + label +
         ", IERR =";
}

TEST(ForceGroupFaults, EachDamagedCardIsNamedAndTheReadingGoesOn) {
  const std::string system = barge_with_force_groups();
  const char* const commands = "READ_SYS\nWRITE_INI\nSTA_EXIT\n";
  {
    TempDir dir;
    const auto r = StaticBatch{.system = system, .commands = commands, .sysid = "TEST",
                               .command_file = "static.cmd"}
                       .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_EQ(r.status, 0) << print;
    EXPECT_TRUE(std::filesystem::exists(dir / "ini-TEST-A1.qob"));
    EXPECT_FALSE(has(print, "*** ERROR")) << print;
    for (const char* banner : {"== THRUSTER DATA ==", "== LIFT AND DRAG FORCE ==",
                               "== SPECIFIED FORCE ==", "== EXTERNAL FORCE =="})
      EXPECT_TRUE(has(print, banner)) << banner;
  }
  const std::string sectorless =
      "4 0 0\n' position in body axes [m], initial direction [deg], initial thrust [kN], "
      "allocation\n' weight, no HLA export\n40.0 10.0 -4.0 0.0 0.0 1.0 0\n";
  struct Case {
    const char* what;
    std::string from, to;  // the first card `from` made `to`
    std::string printed;
    bool located = false;  // the message names the line of `to` and its data group
    const char* group = "";
  } cases[] = {
      {"turning speed of a thruster", "\n10.0 0.01 1.0 10.0\n", "\n10.0 0.01 1.0 -10.0\n",
       "     MAX REVOLVING SPEED . . . . . . . . - ANGH   = -10.00       *** ERROR\n\n" +
           trace("RETHR", "3050")},
      {"maximum thrust", "\n0.0 300.0 2.5 0.0 0.0\n", "\n0.0 -300.0 2.5 0.0 0.0\n",
       "     ===================\n\n" + trace("RETHR", "3070")},
      {"forbidden sector beyond a turn", sectorless,
       "4 0 1\n40.0 10.0 -4.0 0.0 0.0 1.0 0\n10.0 0.01 1.0 10.0\n0.0 300.0 2.5 0.0 0.0\n"
       "10.0 400.0\n",
       "\n *** ERROR, SEC2 OUTSIDE ALLOWABLE RANGE\n\n" + trace("RETHR", "3201")},
      {"HLA flag of the lifting surface", "\n30.0 5.0 0\n", "\n30.0 5.0 2\n",
       "\n *** ERROR, IHLA IS NOT VALID\n\n" + trace("RELSU", "1630")},
      {"position of the lifting surface", "\n-48.0 0.0 -3.0\n", "\n-48.0 x -3.0\n",
       "     Local Y-coord.. . . . . . . . . . . - YP1    =  0.000       *** ERROR\n"
       "     Local Z-coord.. . . . . . . . . . . - ZP1    = -0.000       *** ERROR\n\n" +
           trace("RELSU", "1610"),
       true, "LIFT AND DRAG"},
      {"rows of the lifting surface", "\n3 1 0 0.1\n", "\n-3 1 0 0.1\n",
       "\n *** ERROR, LIFT AND DRAG Rudder: NO ROWS IN THE COEFFICIENT TABLE (NDIR  -3)\n"
       "     LINE "},
      {"component of the specified force", "\n1 0.0 100000.0 50.0\n", "\n1 0.0 1e5x 50.0\n",
       "\n\n" + trace("RESPFO", "3000"), true, "SPEC FORC"},
      {"coordinate system of the external force", "\n2 0 0\n1 0 0 0\n", "\n2 2 0\n1 0 0 0\n",
       "     COORDINATE SYSTEM . . . . . . . . . - ICOORD =   2 *** ERROR\n\n" +
           trace("REXFO ", " 400")},
      {"integer parameter of the external force", "\nthe integer\n3\n", "\nthe integer\n3.5\n",
       "\n\n" + trace("REXFO ", "3000"), true, "EXTE FORC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string s = system;
    const std::size_t at = s.find(c.from);
    ASSERT_NE(at, std::string::npos);
    s.replace(at, c.from.size(), c.to);
    TempDir dir;
    const auto r = StaticBatch{.system = s, .commands = commands, .sysid = "TEST",
                               .command_file = "static.cmd"}
                       .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(r.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "ini-TEST-A1.qob"));
    EXPECT_TRUE(has(print, c.printed)) << print;
    if (c.located) {
      // The last card of `to`, counted from the file's first line.
      const std::size_t card = s.rfind('\n', at + c.to.size() - 2);
      const auto line = std::count(s.begin(), s.begin() + card + 1, '\n') + 1;
      EXPECT_TRUE(has(print, "  *** ERROR IN FREAD *** ILLEGAL CHARACTER\n")) << print;
      EXPECT_TRUE(has(print, "     LINE " + std::to_string(line) +
                                 " OF FILE sys-TEST.dat, IN DATA GROUP " + c.group + "\n"))
          << print;
    }
    // The reading went on to the last group of the body.
    EXPECT_TRUE(has(print, "== EXTERNAL FORCE ==")) << print;
  }
}

}  // namespace
}  // namespace vork
