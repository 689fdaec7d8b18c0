// A taut catenary line whose anchor is level with its fairlead, run as a user runs it: the demo
// barge held by two opposite light lines of 100 m (EA 785 398 kN, 0.0087 kN/m in water) whose
// anchors are given in global axes 100.065 m out from the fairleads, so that each line is
// stretched by 0.065 m. The static program prints the line forces at the given position; they
// are held to the exact elastic catenary through the same ends (solved here in double
// precision) and, where the line lies on a flat bottom level with the fairlead, to the stretch
// EA dL / L of a straight line along the bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kLength = 100.0;                               // unstretched [m]
constexpr double kSpan = 100.065;                               // fairlead to anchor [m]
constexpr double kEA = 1.0e8 * 3.14159265358979 * 0.1 * 0.1 / 4;  // [kN]
constexpr double kWeight = 0.01 * 0.87;                         // in water [kN/m]
constexpr double kFairleadZ = -4.0;                             // global [m]

// The elastic catenary of a line of unstretched length L, axial stiffness EA and weight w per
// unstretched length, anchor at the origin, fairlead at (x, h): the horizontal force H and the
// vertical force V at the fairlead (the weight of the line between the ends is w L).
struct Catenary {
  double h, v;
};
void ends(double H, double V, double& x, double& z) {
  const double va = V - kWeight * kLength;
  x = H / kWeight * (std::asinh(V / H) - std::asinh(va / H)) + H * kLength / kEA;
  z = H / kWeight * (std::sqrt(1 + V * V / (H * H)) - std::sqrt(1 + va * va / (H * H))) +
      (V * kLength - kWeight * kLength * kLength / 2) / kEA;
}
Catenary exact_catenary(double x, double h) {
  double H = kEA * (x - kLength) / kLength, V = kWeight * kLength / 2;
  for (int it = 0; it < 100; ++it) {
    double x0, z0, x1, z1, x2, z2;
    ends(H, V, x0, z0);
    const double e = 1e-6 * H;
    ends(H + e, V, x1, z1);
    ends(H, V + e, x2, z2);
    const double a = (x1 - x0) / e, b = (x2 - x0) / e, c = (z1 - z0) / e, d = (z2 - z0) / e;
    const double fx = x0 - x, fz = z0 - h, det = a * d - b * c;
    const double dh = (d * fx - b * fz) / det, dv = (a * fz - c * fx) / det;
    H -= dh;
    V -= dv;
    if (std::fabs(dh) + std::fabs(dv) < 1e-10) break;
  }
  return {H, V};
}

// The system: the demo barge's catenary system replaced by the two lines, anchors at the global
// level `zanchor`, on a flat bottom there when `bottom` is 1.
std::string taut_system(double zanchor, int bottom) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = sys.find("CATE SYST DATA\n");
  const std::size_t to = sys.find("ENVI DATA SPEC\n");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::ostringstream c;
  c << "CATE SYST DATA\n"
    << "LINE DATA\n1 1 3 0 0\n48.0 0.0 -4.0\n" << 48.0 + kSpan << " 0.0 0.0\n0 0.0 0.0\n"
    << "LINE DATA\n2 1 3 0 0\n-48.0 0.0 -4.0\n" << -48.0 - kSpan << " 0.0 0.0\n0 0.0 0.0\n"
    << "LINE CHAR DATA\n1 2 20 1 0.0 0.0\n"
    << "1 " << bottom << " 0.0 " << zanchor << " 3000.0 0.0\n"
    << "1 0 40 0 " << kLength << " 0.0\n"
    << "1 0.1 1.0E8 1.0 0.01 0.87 2.4 1.15\n";
  return sys.replace(from, to - from, c.str());
}

// The element force rows of the static result file: per element its resultant, then the three
// force and three moment components.
std::vector<std::vector<double>> element_forces(const std::string& psc) {
  std::istringstream in(psc);
  std::vector<std::vector<double>> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("'Element forces", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    std::istringstream w(line);
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    if (v.size() != 7) break;
    rows.push_back(v);
  }
  return rows;
}

// Anchors level with the fairleads, 0.5 m below and 0.5 m above, free of the bottom; level and
// below on a flat bottom at the anchors' level. Level on the bottom, the line lies along it:
// the force is the stretch EA dL / L, horizontal. Otherwise the line hangs clear of the bottom:
// the exact catenary. Before the mend a level anchor on the bottom gave no characteristic (a
// start tension of zero that the search never left), and a force of the wrong sign before that.
TEST(LevelAnchor, ATautLineLevelWithItsAnchorPullsAsTheExactCatenary) {
  struct Case {
    double zanchor;
    int bottom;
  } const cases[] = {{-4.0, 0}, {-4.5, 0}, {-3.5, 0}, {-4.0, 1}, {-4.5, 1}};
  const double stretch = kEA * (kSpan - kLength) / kLength;
  for (const Case& c : cases) {
    SCOPED_TRACE("anchor level " + std::to_string(c.zanchor) + " bottom " +
                 std::to_string(c.bottom));
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = taut_system(c.zanchor, c.bottom),
                                        .commands = "READ_SYS\nPRINT_RES 1\nSTA_EXIT\n",
                                        .sysid = "TAUT"}
                                .run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-TAUT.lis");
    const std::vector<std::vector<double>> rows = element_forces(read_file("psc-TAUT-A1.lis"));
    ASSERT_EQ(rows.size(), 2u);
    const double h = kFairleadZ - c.zanchor;  // fairlead above the anchor
    const bool on_bottom = c.bottom == 1 && h == 0.0;
    const Catenary e = on_bottom ? Catenary{stretch, 0.0} : exact_catenary(kSpan, h);
    const double tension = std::hypot(e.h, e.v);
    for (int el = 0; el < 2; ++el) {
      SCOPED_TRACE("element " + std::to_string(el + 1));
      const std::vector<double>& f = rows[el];
      EXPECT_NEAR(f[0], tension, 5e-4 * tension);
      // Towards the anchor: +x for line 1, -x for line 2; down by the line's vertical force.
      EXPECT_NEAR(el == 0 ? f[1] : -f[1], e.h, 5e-4 * e.h);
      EXPECT_NEAR(f[2], 0.0, 1e-3);
      EXPECT_NEAR(-f[3], e.v, 0.02 + 0.02 * std::fabs(e.v));
    }
    // The level line is the stretched straight line to within its small weight's sag.
    if (h == 0.0) {
      EXPECT_NEAR(rows[0][0], stretch, 5e-4 * stretch);
    }
  }
}

}  // namespace
}  // namespace vork
