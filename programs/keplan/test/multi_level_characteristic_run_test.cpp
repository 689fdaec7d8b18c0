// The static program on the bundled barge with its chain's characteristic tabulated over the
// fairlead heights 2 m either side of the fairlead, on three levels and on nine: every level
// off the reference is shot from the level before it, in chains of different lengths. The two
// tables hold the same line between their levels, so the barge must find one equilibrium with
// either; a level computed wrong (or given up) moves the barge or fails the run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The barge's position in the static result file (the line after the position heading).
std::vector<double> barge_position(const std::string& psc) {
  std::vector<double> p;
  const std::size_t h = psc.find("'  XGLOB");
  if (h == std::string::npos) return p;
  std::istringstream in(psc.substr(psc.find('\n', h) + 1));
  for (double v; p.size() < 6 && in >> v;) p.push_back(v);
  return p;
}

TEST(MultiLevelCharacteristicRun, ThreeAndNineLevelsGiveOneEquilibrium) {
  const std::string one_level = "LINE CHAR DATA\n"
                                "' characteristic 1 by the shooting method (2): 20 horizontal "
                                "distances, one level\n1 2 20 1 0.0 0.0\n";
  std::vector<double> positions[2];
  for (int k = 0; k < 2; ++k) {
    const int levels = k == 0 ? 3 : 9;
    SCOPED_TRACE(levels);
    TempDir dir;
    std::string system = read_file(example_file("sys-DEMO.dat"));
    const std::size_t at = system.find(one_level);
    ASSERT_NE(at, std::string::npos);
    system.replace(at, one_level.size(),
                   "LINE CHAR DATA\n1 2 20 " + std::to_string(levels) + " -2.0 2.0\n");
    const auto r = StaticBatch{.system = system,
                               .commands = "READ_SYS\nCALC_EQ 150.0 0.001 0.001 1.0 20000 1\n"
                                           "PRINT_RES\nSTA_EXIT\n"}
                       .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-DEMO.lis");
    ASSERT_EQ(r.status, 0) << print;
    positions[k] = barge_position(read_file(dir / "psc-DEMO-A1.lis"));
    ASSERT_EQ(positions[k].size(), 6u) << print;
  }
  // Positions within 1 mm, the angles within 1e-3 deg.
  const double tolerance[6] = {0.001, 0.001, 0.001, 1e-3, 1e-3, 1e-3};
  for (int c = 0; c < 6; ++c)
    EXPECT_NEAR(positions[1][c], positions[0][c], tolerance[c]) << "component " << c;
}

}  // namespace
}  // namespace vork
