// The natural periods of the bundled barge with a liquid tank against the same liquid carried as
// a point mass. The tank is a box 20 m long and 28 m wide, filled 2 m deep, its liquid centre
// at the body origin, so that the point mass of the same 1148 t at that point adds no roll
// inertia and no roll restoring of its own. Only the liquid's free surface differs: heeled by
// phi, the liquid centre moves sideways by i phi / V, i = l b^3 / 12 the surface's moment of
// inertia about its centreline, and the roll restoring falls from K to K - rho g i. With the
// roll mode alone, the periods are 2 pi sqrt(M44 / K) and 2 pi sqrt(M44 / (K - rho g i)),
// M44 the barge's roll inertia plus its roll added mass (1.368375E6 + 3.4E5 t m2, from the
// system description file).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kRollMass = 1.368375E6 + 3.4E5;  // [t m2]
constexpr double kRho = 1.025, kG = 9.81;         // [t/m3], [m/s2], as the barge's file gives
constexpr double kLength = 20.0, kBreadth = 28.0;  // the free surface [m]

// The barge with `masses` (sub-groups of its BODY MASS DATA) after its added mass.
std::string barge_with(const std::string& masses) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::string after = "0.0 0.0 0.0 0.0 0.0 2.15E6\n";
  const std::size_t at = sys.find(after);
  EXPECT_NE(at, std::string::npos);
  return sys.insert(at + after.size(), masses);
}

// keplan in batch on the barge in calm water: the equilibrium and the eigen analysis with the
// mode flags `modes`; the periods of its result file.
std::vector<double> natural_periods(const std::string& system, const std::string& modes) {
  TempDir dir;
  const auto r =
      StaticBatch{.system = system,
                  .commands = "READ_SYS\nMODIFY_ENV NONE NONE NONE\n"
                              "CALC_EQ   150.0  0.01  0.01  1.0  20000  1\nCALC_EIG  BARGE  " +
                              modes + "   1.0 1.0 1.0  0.5 0.5 0.5\nSTA_EXIT\n",
                  .sysid = "TEST",
                  .command_file = "static.cmd"}
          .run(VORK_PROGRAM);
  EXPECT_EQ(r.status, 0) << r.output << read_file(dir / "prs-TEST.lis");
  return printed_natural_periods(read_file(dir / "psc-TEST-A1.lis"));
}

const std::string kTank =
    "TIME DEPE MASS\nTANK 1\n0.0 0.0 0.0 1120.0 1568.0 0.0\n1 1.025 0.0 0.0 1.0 1.0 0.0 0.0\n"
    "1 BOX 0.0 0.0 -1.0 20.0 28.0 2.8\n0.0 0.0\n";
const std::string kPoint = "TIME DEPE MASS\nPOIN 1\n0.0 0.0 0.0 1148.0 1148.0 0.0\n0.0 0.0\n";

TEST(TankInEigenAnalysis, FreeSurfaceLengthensTheRollPeriod) {
  const std::vector<double> point = natural_periods(barge_with(kPoint), "0 0 0 1 0 0");
  const std::vector<double> tank = natural_periods(barge_with(kTank), "0 0 0 1 0 0");
  ASSERT_EQ(point.size(), 1u);
  ASSERT_EQ(tank.size(), 1u);
  const double k = 4 * M_PI * M_PI * kRollMass / (point[0] * point[0]);  // [kN m/rad]
  const double free_surface = kRho * kG * kLength * std::pow(kBreadth, 3) / 12.0;
  ASSERT_LT(free_surface, 0.5 * k);
  const double expected = point[0] * std::sqrt(k / (k - free_surface));
  EXPECT_NEAR(tank[0], expected, 0.01 * expected) << "point mass " << point[0];
  EXPECT_GT(tank[0], 1.05 * point[0]);
}

// All six modes: the roll period grows as above; the others stay within half a percent of the
// point mass's (the free surface's pitch term, rho g b l^3 / 12 = 1.9E5 kN m against the
// barge's 2.5E7, lengthens the pitch period by 0.4 %; heave, surge, sway and yaw it does not
// touch).
TEST(TankInEigenAnalysis, OtherModesAndBodiesWithoutTanksKeepTheirPeriods) {
  const std::vector<double> point = natural_periods(barge_with(kPoint), "1 1 1 1 1 1");
  const std::vector<double> tank = natural_periods(barge_with(kTank), "1 1 1 1 1 1");
  ASSERT_EQ(point.size(), 6u);
  ASSERT_EQ(tank.size(), 6u);
  int longer = 0;
  for (int m = 0; m < 6; ++m) {
    if (tank[m] > 1.02 * point[m]) ++longer;
    else EXPECT_NEAR(tank[m], point[m], 0.005 * point[m]) << m;
  }
  EXPECT_EQ(longer, 1);
}

}  // namespace
}  // namespace vork
