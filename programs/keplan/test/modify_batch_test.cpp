// The modification commands of a batch command file, run by the static program on the bundled
// barge: the environment, the initial position and the eliminated yaw, each reported on the
// print file, with nothing on the terminal; the barge has no DP system, so MOD_ACT_DP writes
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

TEST(ModifyBatch, ModificationCommandsReportOnThePrintFile) {
  TempDir dir;
  const auto r =
      StaticBatch{.commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\nMOD_INI_POS BARGE 6 5.0\n"
                              "MODIFY_DOF BARGE 6 1\nMOD_ACT_DP BARGE 1\n"
                              "MODIFY_ENV SEA GALE TIDAL\nSTA_EXIT\n",
                  .sysid = "TEST",
                  .command_file = "modify.cmd"}
          .run(VORK_PROGRAM);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "");
  const std::string print = read_file(dir / "prs-TEST.lis");
  // The modifications in command order; the current model reports its profile when the
  // current is selected again, before the environment report.
  const std::size_t first = print.find(read_file(testing::data_path("modify_batch.lis")));
  const std::size_t second =
      print.find(read_file(testing::data_path("modify_batch_environment.lis")) +
                 "\n\n     CPU  TIME  LOG");
  EXPECT_NE(first, std::string::npos) << print;
  EXPECT_NE(second, std::string::npos) << print;
  EXPECT_LT(first, second);
}

// The yaw of the barge's equilibrium in the static result file (the line after the position
// heading of its first part), in degrees.
float equilibrium_yaw(const std::filesystem::path& file) {
  const std::string psc = read_file(file);
  const std::size_t heading = psc.find("'  XGLOB");
  if (heading == std::string::npos) return -999.0f;
  std::istringstream values(psc.substr(psc.find('\n', heading) + 1));
  float p[6] = {};
  for (float& v : p) values >> v;
  return p[5];
}

// A new initial heading of 5 degrees with the yaw eliminated: the equilibrium keeps the yaw at
// the new heading exactly, as the static result file shows; without the elimination the mooring
// turns the barge away from it.
TEST(ModifyBatch, EquilibriumStartsFromTheNewPositionWithTheYawHeld) {
  for (const bool eliminate : {true, false}) {
    TempDir dir;
    const auto r = StaticBatch{.commands = std::string("READ_SYS\nMOD_INI_POS BARGE 6 5.0\n") +
                                           (eliminate ? "MODIFY_DOF BARGE 6 1\n" : "") +
                                           "CALC_EQ 150.0 0.01 0.01 1.0 20000 1\nPRINT_RES\n"
                                           "STA_EXIT\n",
                               .sysid = "TEST",
                               .command_file = "modify.cmd"}
                       .run(VORK_PROGRAM);
    ASSERT_EQ(r.status, 0) << r.output;
    const float yaw = equilibrium_yaw(dir / "psc-TEST-A1.lis");
    if (eliminate) {
      EXPECT_EQ(yaw, 5.0f);
    } else {
      EXPECT_GT(std::fabs(yaw - 5.0f), 0.01f) << yaw;
    }
  }
}

}  // namespace
}  // namespace vork
