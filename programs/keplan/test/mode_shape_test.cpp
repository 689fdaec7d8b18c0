// The mode-shape table of keplan's eigen analysis on a body whose roll couples with its sway, run
// in batch on a system description file and read back from the print file. The body floats
// without weight on a linear spring matrix, so that the secant stiffness is that matrix: with
// the sway and roll modes alone,
//
//   K = | k2  c  |   M = | m  0 |   (sway [L], roll [rad])
//       | c   k4 |       | 0  I |
//
// and K phi = lambda M phi gives, worked by hand, m I lambda^2 - (k2 I + k4 m) lambda
// + (k2 k4 - c^2) = 0 and phi = (1, (lambda m - k2) / c): the roll per metre of sway in radians.
// The table shows the rotation in degrees beside the translation in metres, each mode scaled to a
// largest component of 1, and the excursions in the units they were given.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/example_runs.h"
#include "programs/keplan/test/raft_on_springs.h"

namespace vork {
namespace {

using namespace testing;

// The raft of raft_on_springs.h; springs k2 [kN/m], k4
// [kN m/rad] and the coupling c [kN/rad = kN m/m].
constexpr double kSwayMass = kRaftSwayMass, kRollInertia = kRaftRollInertia;
constexpr double kSway = 100.0, kRoll = 1.0e5, kCoupling = 2000.0;

std::string coupled_body_file() {
  const double k[6][6] = {{50, 0, 0, 0, 0, 0},          {0, kSway, 0, kCoupling, 0, 0},
                          {0, 0, 2000, 0, 0, 0},        {0, kCoupling, 0, kRoll, 0, 0},
                          {0, 0, 0, 0, 4000, 0},        {0, 0, 0, 0, 0, 70}};
  return raft_on_springs(k);
}

// One row of the table: the excursion with its unit and the mode-shape components.
struct TableRow {
  std::string excursion, unit;
  std::vector<double> shape;
};

struct EigenTable {
  std::vector<double> periods;
  std::map<std::string, TableRow> rows;  // by DOF name
};

// The first block of the table after "Natural periods in top row" in the print file `text`:
// "     Body    Mode  Excursion" and the periods (F7.2), the rule, then a row per DOF: five
// blanks, the body (8), the DOF (5), a blank, the excursion (F4.2), the unit (5 characters) and
// the components (F7.2, two blanks apart; a zero shows as "--").
EigenTable eigen_table(const std::string& text) {
  EigenTable t;
  std::istringstream in(text.substr(std::min(text.size(), text.find("Natural periods in top row"))));
  std::string line;
  while (std::getline(in, line) && line.rfind("     Body    Mode  Excursion", 0) != 0) {
  }
  std::istringstream head(line.size() > 28 ? line.substr(28) : "");
  for (double p; head >> p;) t.periods.push_back(p);
  std::getline(in, line);  // the rule
  while (std::getline(in, line) && line.size() > 28 && line.rfind("     RAFT    ", 0) == 0) {
    TableRow r{line.substr(19, 4), line.substr(23, 5), {}};
    std::istringstream c(line.substr(28));
    for (std::string v; c >> v;) r.shape.push_back(v == "--" ? 0.0 : std::stod(v));
    t.rows[line.substr(13, 5)] = r;
  }
  return t;
}

TEST(ModeShapeTable, RollCoupledWithSwayShowsDegreesBesideMetres) {
  TempDir dir;
  const RaftEigenRun run = run_raft_eigen(
      coupled_body_file(), "CALC_EIG RAFT 0 1 0 1 0 0 1.0 0.5 1.0 2.0 1.0 1.0", VORK_PROGRAM);
  const std::string& print = run.print;
  ASSERT_EQ(run.result.status, 0) << run.result.output << print;
  const EigenTable t = eigen_table(print);
  ASSERT_EQ(t.periods.size(), 2u) << print;
  ASSERT_EQ(t.rows.size(), 2u) << print;
  const TableRow& sway = t.rows.at("SWAY ");
  const TableRow& roll = t.rows.at("ROLL ");
  // The excursions as given: 0.5 m of sway, 2 degrees of roll.
  EXPECT_EQ(sway.excursion + sway.unit, "0.50(m)  ");
  EXPECT_EQ(roll.excursion + roll.unit, "2.00(deg)");

  const double b = kSway * kRollInertia + kRoll * kSwayMass;
  const double root = std::sqrt(b * b - 4 * kSwayMass * kRollInertia *
                                            (kSway * kRoll - kCoupling * kCoupling));
  // Ascending eigenvalues: the sway-like mode (26.19 s) first, the roll-like (6.15 s) second.
  const double lambda[2] = {(b - root) / (2 * kSwayMass * kRollInertia),
                            (b + root) / (2 * kSwayMass * kRollInertia)};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("mode " + std::to_string(k + 1));
    EXPECT_NEAR(t.periods[k], kTwoPiD / std::sqrt(lambda[k]), 0.01);
    // (sway [m], roll [deg]) scaled to a largest component of 1: (0.82, -1.00) and (0.04, 1.00);
    // left in radians they would read (1.00, -0.02) and (1.00, 0.47).
    double shape[2] = {1.0, (lambda[k] * kSwayMass - kSway) / kCoupling * kDegreesPerRadianD};
    const double largest = std::max(std::fabs(shape[0]), std::fabs(shape[1]));
    for (double& v : shape) v /= largest;
    // The solver gives a mode either sign.
    const double sign = sway.shape.at(k) * shape[0] + roll.shape.at(k) * shape[1] < 0 ? -1 : 1;
    EXPECT_NEAR(sway.shape.at(k), sign * shape[0], 0.011);
    EXPECT_NEAR(roll.shape.at(k), sign * shape[1], 0.011);
  }
}

}  // namespace
}  // namespace vork
