// The statics of the bundled crane lift (examples/crane-lift) on its own command file, whose
// pseudo-time step is the 1.0 s of the other examples: the search meets the stiff lift wire,
// says so, starts again by itself and finds the equilibrium, where the wire holds the module's
// weight in air, M g (150 t), to 0.1 kN.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

TEST(CraneLiftExample, TheStaticsOnTheExamplesCommandFileHoldTheModulesWeight) {
  const std::filesystem::path example =
      std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "crane-lift";
  TempDir dir;
  const ProgramResult r = StaticBatch{.system = read_file(example / "sys-LIFT.dat"),
                                      .commands = read_file(example / "static.cmd"),
                                      .sysid = "LIFT"}
                              .run(VORK_PROGRAM);
  const std::string print = read_file(dir / "prs-LIFT.lis");
  ASSERT_EQ(r.status, 0) << r.output << print;
  EXPECT_NE(print.find(" *** WARNING, THE EQUILIBRIUM SEARCH DIVERGED AT STEP"), std::string::npos)
      << print;
  EXPECT_NE(print.find("     Equilibrium positions have been found"), std::string::npos) << print;
  // The module's one element, the wire: the line after the second "'Element forces" (the barge's
  // four lines come first), FTOT FX FY FZ.
  const std::string psc = read_file(dir / "psc-LIFT-A1.lis");
  std::size_t at = psc.find("'Element forces");
  ASSERT_NE(at, std::string::npos);
  at = psc.find("'Element forces", at + 1);
  ASSERT_NE(at, std::string::npos) << psc;
  std::istringstream row(psc.substr(psc.find('\n', at) + 1));
  double ftot = 0, fx = 0, fy = 0, fz = 0;
  row >> ftot >> fx >> fy >> fz;
  EXPECT_NEAR(fz, 150.0 * 9.81, 0.1);
  EXPECT_NEAR(ftot, 150.0 * 9.81, 0.1);
}

}  // namespace
}  // namespace vork
