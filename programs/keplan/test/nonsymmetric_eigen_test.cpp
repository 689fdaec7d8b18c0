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
#include <sstream>
#include <string>
#include <vector>

#include "frame/core/geometry.h"
#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// Sway mass 800 t + 200 t added, yaw inertia 9.0E4 + 1.0E4 t m2; the diagonal springs k2
// [kN/m] and k6 [kN m/rad].
constexpr double kSwayMass = 1000.0, kYawInertia = 1.0e5, kSway = 100.0, kYaw = 1.0e5;

// a [kN/rad]: the sway force of a yaw; b [kN m/m]: the yaw moment of a sway.
std::string raft_file(double a, double b) {
  const double k[6][6] = {{50, 0, 0, 0, 0, 0},   {0, kSway, 0, 0, 0, a},
                          {0, 0, 2000, 0, 0, 0}, {0, 0, 0, 1.0e5, 0, 0},
                          {0, 0, 0, 0, 4000, 0}, {0, b, 0, 0, 0, kYaw}};
  std::ostringstream matrix;
  for (const auto& row : k) {
    for (double v : row) matrix << v << " ";
    matrix << "\n";
  }
  return "SYST DESC VORK\nA raft on a follower spring\nsway and yaw\nnot symmetric\n"
         "m s Mg 9.81 1.025\n150.0\n"
         "BODY DATA SPEC\nRAFT\nThe raft\nsecond line\nthird line\n1\n"
         "BODY LOCA DATA\n0.0 0.0 0.0 0.0 0.0 0.0\n"
         "BODY MASS DATA\nA point mass\nat the origin\n0.0 0.0 0.0\n"
         "MASS COEF\n800.0 9.0E4 0.0 9.0E4 0.0 0.0 9.0E4\n"
         "ADDE MASS INFI\n"
         "100.0 0 0 0 0 0\n0 200.0 0 0 0 0\n0 0 300.0 0 0 0\n0 0 0 1.0E4 0 0\n"
         "0 0 0 0 500.0 0\n0 0 0 0 0 1.0E4\n"
         "HYDR STIF DATA\nSprings\nsway and yaw coupled\n1\n"
         "STIF REFE\n0.0 0.0 0.0 0.0 0.0 0.0\nLINE STIF MATR\n" +
         matrix.str() + "END\n";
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
      // itself has two positive roots (22.45 s and 6.22 s).
      {"positive real roots, indefinite symmetric part", 2.0e4, 100.0},
      // a b = -4E7: complex roots, the flutter of a follower load.
      {"complex roots", 2.0e4, -2.0e3},
      // a b = 2E7 above k2 k6 = 1E7: one negative root.
      {"a negative root", 2.0e4, 1.0e3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto r = StaticBatch{.system = raft_file(c.a, c.b),
                               .commands = "READ_SYS\nCALC_EQ 100.0 0.01 0.01 1.0 1000 1\n"
                                           "CALC_EIG RAFT 0 1 0 0 0 1 1.0 0.1 1.0 1.0 1.0 0.5\n"
                                           "STA_EXIT\n",
                               .sysid = "TEST",
                               .command_file = "eigen.cmd"}
                       .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-TEST.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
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
