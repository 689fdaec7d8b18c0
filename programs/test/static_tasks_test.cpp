// The recipes of the static tasks page (docs/tasks.md) run on the barge as the page writes them:
// the constant force fixed in global axes pushes the barge to the offset where the
// load-excursion curve of the bundled answers carries that force (two roads to one number), it
// keeps its direction when the barge is turned, and the force along the body's axis turns with
// the barge; an eliminated degree of freedom stays where it is while the others move.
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
  double x = NAN, y = NAN, z = NAN, phi = NAN, theta = NAN, psi = NAN;
  double pos_elem_fx = NAN;  // FX of the line "Pos. elem." of the static forces [kN]
};

const char* const kCalmEquilibrium =
    "READ_SYS\nMODIFY_ENV NONE NONE NONE\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\n"
    "STA_EXIT\n";

// The equilibrium of the barge after the batch commands `commands`: the last position printed
// (XGLOB .. PSI) and the positioning force along x.
Position calm_water_equilibrium(const std::string& system,
                                const std::string& commands = kCalmEquilibrium) {
  TempDir dir;
  const ProgramResult r = StaticBatch{.system = system, .commands = commands}.run(VORK_KEPLAN);
  const std::string print = read_file(dir / "prs-DEMO.lis");
  EXPECT_EQ(r.status, 0) << r.output << print;
  EXPECT_TRUE(has(print, "Equilibrium positions have been found")) << print;
  Position p;
  const std::size_t at = print.rfind("\n     BARGE  ");
  if (at == std::string::npos) return p;
  std::istringstream in(print.substr(at + 11));
  in >> p.x >> p.y >> p.z >> p.phi >> p.theta >> p.psi;
  const std::size_t fx = print.rfind("Pos. elem.");
  if (fx != std::string::npos) std::istringstream(print.substr(fx + 10)) >> p.pos_elem_fx;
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

// The page's offset: the batch commands of "An offset" as the page writes them hold the barge
// at 10 m along x with pitch free, exactly where the same commands with pitch eliminated too
// hold it, under the same mooring force. And surge eliminated while a yaw moment and a push
// along global y turn the barge and carry it sideways: its x stays at 0 (the body's turned
// axes do not carry it along x) and the search finds its equilibrium.
TEST(StaticTasks, AnEliminatedDegreeOfFreedomStaysWhereItIs) {
  const std::string text =
      manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "tasks.md");
  std::string commands;
  for (const std::string& l : manual_lines(text.substr(text.find("\n## An offset")) + "\n")) {
    if (l.rfind("    ", 0) == 0) commands += l.substr(4) + "\n";
    else if (!commands.empty()) break;
  }
  ASSERT_NE(commands.find("MODIFY_DOF  BARGE 1 1\nMOD_INI_POS BARGE 1 10.0\n"), std::string::npos)
      << commands;
  const std::string barge = read_file(example_file("sys-DEMO.dat"));
  const Position free_pitch = calm_water_equilibrium(barge, commands);
  std::string held = commands;
  held.insert(held.find("MOD_INI_POS"), "MODIFY_DOF  BARGE 5 1\n");
  const Position held_pitch = calm_water_equilibrium(barge, held);
  EXPECT_DOUBLE_EQ(free_pitch.x, 10.0);
  EXPECT_DOUBLE_EQ(held_pitch.x, 10.0);
  EXPECT_DOUBLE_EQ(held_pitch.theta, 0.0);
  EXPECT_LT(std::fabs(free_pitch.theta), 0.1);
  EXPECT_NE(free_pitch.theta, 0.0);  // pitch free: the mooring trims the barge
  EXPECT_NEAR(free_pitch.pos_elem_fx, held_pitch.pos_elem_fx,
              0.005 * std::fabs(held_pitch.pos_elem_fx));
  EXPECT_LT(free_pitch.pos_elem_fx, -200.0);

  const std::vector<std::string> blocks = specified_force_blocks();
  ASSERT_EQ(blocks.size(), 3u);
  std::string sideways = blocks[0];
  const std::size_t direction = sideways.find("1.0 0.0 0.0\n");
  ASSERT_NE(direction, std::string::npos) << sideways;
  sideways.replace(direction, 12, "0.0 1.0 0.0\n");
  const Position turned = calm_water_equilibrium(
      barge_with(blocks[1] + sideways, "0.0"),
      "READ_SYS\nMODIFY_ENV NONE NONE NONE\nMODIFY_DOF BARGE 1 1\n"
      "CALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES 1\nSTA_EXIT\n");
  EXPECT_DOUBLE_EQ(turned.x, 0.0);
  EXPECT_GT(turned.y, 5.0);
  EXPECT_GT(turned.psi, 1.0);
}

}  // namespace
}  // namespace vork
