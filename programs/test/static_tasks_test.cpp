// The recipes of the static tasks page (docs/tasks.md) run on the barge as the page writes them:
// the constant force fixed in global axes pushes the barge to the offset where the
// load-excursion curve of the bundled answers carries that force (two roads to one number), it
// keeps its direction when the barge is turned, and the force along the body's axis turns with
// the barge.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;

// The code blocks of the page that begin with "SPEC FORC", in the page's order.
std::vector<std::string> specified_force_blocks() {
  const std::string text =
      manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "tasks.md");
  std::vector<std::string> blocks;
  std::string block;
  for (const std::string& l : manual_lines(text + "\n")) {
    if (l.rfind("    ", 0) == 0) {
      block += l.substr(4) + "\n";
      continue;
    }
    if (block.rfind("SPEC FORC\n", 0) == 0) blocks.push_back(block);
    block.clear();
  }
  return blocks;
}

// The barge with `groups` added to its body and its initial heading `psi` [deg].
std::string barge_with(const std::string& groups, const std::string& psi) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::string location = "0.0 0.0 0.0 0.0 0.0 0.0\nBODY GEOM DATA\n";
  const std::size_t at = s.find(location);
  EXPECT_NE(at, std::string::npos);
  s.replace(at, location.size(), "0.0 0.0 0.0 0.0 0.0 " + psi + "\nBODY GEOM DATA\n");
  s.insert(s.find("POSI SYST DATA\n"), groups);
  return s;
}

struct Position {
  double x = NAN, y = NAN;
};

// The equilibrium of the barge in calm water: XGLOB and YGLOB of the last position printed.
Position calm_water_equilibrium(const std::string& system) {
  TempDir dir;
  const ProgramResult r =
      StaticBatch{.system = system,
                  .commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\n"
                              "CALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\nSTA_EXIT\n"}
          .run(VORK_KEPLAN);
  const std::string print = read_file(dir / "prs-DEMO.lis");
  EXPECT_EQ(r.status, 0) << r.output << print;
  EXPECT_TRUE(has(print, "Equilibrium positions have been found")) << print;
  Position p;
  const std::size_t at = print.rfind("\n     BARGE  ");
  if (at == std::string::npos) return p;
  std::istringstream in(print.substr(at + 11));
  in >> p.x >> p.y;
  return p;
}

TEST(StaticTasks, AConstantForceEndsWhereTheLoadExcursionCurveCarriesIt) {
  const std::vector<std::string> blocks = specified_force_blocks();
  ASSERT_EQ(blocks.size(), 3u);  // global force, global moment, force along the body axis
  const Position pushed = calm_water_equilibrium(barge_with(blocks[0], "0.0"));
  ASSERT_GT(pushed.x, 10.0);

  // The curve: offsets from -20 to 20 m and the inline force, from the print file.
  TempDir dir;
  StaticBatch{}.write();
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("keplan.VORK_DEF.DAT")));
  const ProgramResult r =
      run_program(VORK_KEPLAN, {}, read_file(example_file("keplan-restoring.answers")));
  const std::string print = read_file(dir / "prs-DEMO.lis");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::size_t table = print.find("Due to Horizontal Translation");
  ASSERT_NE(table, std::string::npos) << print;
  std::istringstream in(print.substr(table));
  std::vector<double> offset, inline_force;
  for (std::string line; std::getline(in, line) && offset.size() < 41;) {
    std::istringstream w(line);
    double x, f;
    if (w >> x >> f) offset.push_back(x), inline_force.push_back(f);
  }
  ASSERT_EQ(offset.size(), 41u) << print.substr(table, 4000);
  EXPECT_DOUBLE_EQ(offset.front(), -20.0);
  EXPECT_DOUBLE_EQ(offset.back(), 20.0);
  // The mooring's restoring force balances the 500 kN push: the offset where the curve reads
  // -500 kN, interpolated between its points 1 m apart, is the equilibrium offset.
  double balanced = NAN;
  for (std::size_t k = 1; k < offset.size(); ++k)
    if (inline_force[k - 1] > -500.0 && inline_force[k] <= -500.0)
      balanced = offset[k - 1] + (offset[k] - offset[k - 1]) * (-500.0 - inline_force[k - 1]) /
                                     (inline_force[k] - inline_force[k - 1]);
  // 0.05 m: the curve's linear interpolation over 1 m and the equilibrium's 0.01 m tolerance.
  EXPECT_NEAR(balanced, pushed.x, 0.05);
  EXPECT_NEAR(pushed.y, 0.0, 0.01);
}

// With the barge turned 90 degrees the force fixed in global axes still pushes it along x, and
// the force along the body's x axis pushes it along global y, each by the offset of the barge
// pushed along x unturned (its mooring is symmetric under that turn).
TEST(StaticTasks, GlobalForceKeepsItsDirectionAndBodyForceTurns) {
  const std::vector<std::string> blocks = specified_force_blocks();
  ASSERT_EQ(blocks.size(), 3u);
  const Position reference = calm_water_equilibrium(barge_with(blocks[0], "0.0"));
  const Position global = calm_water_equilibrium(barge_with(blocks[0], "90.0"));
  const Position body = calm_water_equilibrium(barge_with(blocks[2], "90.0"));
  EXPECT_NEAR(global.x, reference.x, 0.02);
  EXPECT_NEAR(global.y, 0.0, 0.02);
  EXPECT_NEAR(body.x, 0.0, 0.02);
  EXPECT_NEAR(body.y, reference.x, 0.02);
}

}  // namespace
}  // namespace vork
