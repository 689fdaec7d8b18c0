// keplan's eigen analysis of a stiffness that is not symmetric, as a towline that follows its
// body or the current's moment on a towed body give it: a raft on a linear spring matrix whose
// sway-yaw terms differ, run in batch on a system file and read back from the print file. With
// the sway and yaw modes alone,
//
//   K = | k2  a  |   M = | m  0 |   (sway [L], yaw [rad])
//       | b   k6 |       | 0  I |
//
// and det(K - lambda M) = 0 gives m I lambda^2 - (k2 I + k6 m) lambda + (k2 k6 - a b) = 0. Real
// positive roots are periods even where the symmetric part of K, with (a + b) / 2 off the
// diagonal, is indefinite; complex roots (a mode that grows as it swings) and a negative root
// (one that drifts away) have none.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/example_runs.h"
#include "programs/keplan/test/raft_on_springs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kSwayMass = kRaftSwayMass, kYawInertia = kRaftYawInertia;
// The diagonal springs k2 [kN/m] and k6 [kN m/rad].
constexpr double kSway = 100.0, kYaw = 1.0e5;

// a [kN/rad]: the sway force of a yaw; b [kN m/m]: the yaw moment of a sway.
std::string raft_file(double a, double b) {
  const double k[6][6] = {{50, 0, 0, 0, 0, 0},   {0, kSway, 0, 0, 0, a},
                          {0, 0, 2000, 0, 0, 0}, {0, 0, 0, 1.0e5, 0, 0},
                          {0, 0, 0, 0, 4000, 0}, {0, b, 0, 0, 0, kYaw}};
  return raft_on_springs(k);
}

// The periods of the first block of the table in the print file, "UNSTAB" as 0.
std::vector<double> periods(const std::string& text) {
  std::istringstream in(text.substr(std::min(text.size(), text.find("Natural periods in top row"))));
  std::string line;
  while (std::getline(in, line) && line.rfind("     Body    Mode  Excursion", 0) != 0) {
  }
  std::vector<double> t;
  std::istringstream head(line.size() > 28 ? line.substr(28) : "");
  for (std::string v; head >> v;) t.push_back(v == "UNSTAB" ? 0.0 : std::stod(v));
  return t;
}

// The periods of the closed form in ascending order of lambda's real part; 0 for a root that
// has none.
std::vector<double> closed_form(double a, double b) {
  const double p = kSway * kYawInertia + kYaw * kSwayMass, q = kSway * kYaw - a * b;
  const std::complex<double> root = std::sqrt(std::complex<double>(p * p - 4 * kSwayMass * kYawInertia * q));
  std::vector<double> t;
  for (const std::complex<double> lambda :
       {(p - root) / (2 * kSwayMass * kYawInertia), (p + root) / (2 * kSwayMass * kYawInertia)})
    t.push_back(lambda.imag() == 0.0 && lambda.real() > 0.0 ? kTwoPiD / std::sqrt(lambda.real())
                                                            : 0.0);
  return t;
}

TEST(NonSymmetricStiffness, EigenAnalysisTakesTheStiffnessAsItIs) {
  const struct Case {
    const char* what;
    double a, b;
  } cases[] = {
      // (a + b) / 2 = 10050 against sqrt(k2 k6) = 3162: the symmetric part is indefinite, K
      // itself has two positive roots (22.44 s and 5.92 s).
      {"positive real roots, indefinite symmetric part", 2.0e4, 100.0},
      // a b = -4E7: complex roots, the flutter of a follower load.
      {"complex roots", 2.0e4, -2.0e3},
      // a b = 2E7 above k2 k6 = 1E7: one negative root.
      {"a negative root", 2.0e4, 1.0e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const RaftEigenRun run = run_raft_eigen(
        raft_file(c.a, c.b), "CALC_EIG RAFT 0 1 0 0 0 1 1.0 0.1 1.0 1.0 1.0 0.5", VORK_PROGRAM);
    const std::string& print = run.print;
    ASSERT_EQ(run.result.status, 0) << run.result.output << print;
    const std::vector<double> got = periods(print), want = closed_form(c.a, c.b);
    ASSERT_EQ(got.size(), 2u) << print;
    for (int k = 0; k < 2; ++k) {
      if (want[k] == 0.0) {
        EXPECT_EQ(got[k], 0.0) << "mode " << k + 1 << " should have no period\n" << print;
      } else {
        EXPECT_NEAR(got[k], want[k], 0.01) << "mode " << k + 1 << "\n" << print;
      }
    }
  }
}

}  // namespace
}  // namespace vork
