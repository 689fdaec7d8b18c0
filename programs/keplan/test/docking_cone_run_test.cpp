// A guide pin resting in a docking cone under its weight, in the static program's equilibrium.
// The cone (body CONE, held in every degree of freedom) opens along global +x from its origin;
// its wall narrows from radius 1.0 at the mouth to 0.5 at x = 2 (slope q = -0.25) and presses
// with 1000 per unit of penetration at both stations. The pin (body PIN, at its origin) hangs
// its weight W on the wall, so the radial force is W and the penetration W / 1000. The wall
// also pushes the pin out along the axis with F0 |q|: the force on the pin is
// -F0 (rho / r - q a) = (q W, 0, W), and the cone takes the opposite force at the pin, whose
// lever about the cone's origin gives the moment MY = W (x - q z) with the pin at (x, 0, z).
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kMass = 10.0, kGravity = 9.81, kWallStiffness = 1000.0;
constexpr double kMouthRadius = 1.0, kSlope = -0.25;
constexpr double kStart = 1.0;  // the pin's start along the axis [L]
constexpr double kAxialStiffness = 100.0, kAxialRest = 1.1;  // its axial restraint [F/L], [L]

std::string springs(const std::vector<double>& k, double x_rest) {
  std::ostringstream m;
  m << "HYDR STIF DATA\nSprings\nof the body\n1\nSTIF REFE\n"
    << x_rest << " 0.0 0.0 0.0 0.0 0.0\nLINE STIF MATR\n";
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) m << (r == c ? k[r] : 0.0) << ' ';
    m << '\n';
  }
  return m.str();
}

std::string body(const std::string& name, const std::string& location, bool weight,
                 const std::string& stiffness) {
  return "BODY DATA SPEC\n" + name + "\nThe " + name + "\nsecond line\nthird line\n1\n" +
         "BODY LOCA DATA\n" + location + "\nBODY MASS DATA\nA point mass\nat the origin\n" +
         "0.0 0.0 0.0\nMASS COEF\n10.0 1.0 0.0 1.0 0.0 0.0 1.0\n" +
         (weight ? "GRAV FORC INCL\n" : "") + stiffness;
}

// The pin free across (only the wall holds it sideways and up), with springs on its rotations
// and the axial restraint; the cone on springs, all its freedoms eliminated by the commands.
std::string pin_and_cone() {
  return "SYST DESC VORK\nPin and cone\nA pin in a docking cone\nunder its weight\n"
         "m s Mg 9.81 1.025\n150.0\n" +
         body("PIN", std::to_string(kStart) + " 0.0 -0.8 0.0 0.0 0.0", true,
              springs({kAxialStiffness, 0, 0, 1000, 1000, 1000}, kAxialRest)) +
         body("CONE", "0.0 0.0 0.0 0.0 0.0 0.0", false,
              springs({1000, 1000, 1000, 1000, 1000, 1000}, 0)) +
         "COUP DATA\nGUIDE\nThe guide\npin in the cone\nDOCK CONE COUP\nPIN 0 0 0\nCONE 0 0 0\n"
         "2 1.0 1 0 0\n2\n1.0 0.0\n1 0 0\n1 0.0\n2 2.0\n"
         "1.0 0 0\n2.0 1000 0\n0.5 0 0\n1.5 1000 0\n0 0 0\nEND\n";
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

// A body's part of the static result file: its position and its one coupling's element forces
// (FTOT, FX, FY, FZ, MX, MY, MZ in its axes).
struct BodyResult {
  std::vector<double> position, coupling;
};
BodyResult body_result(const std::string& psc, const std::string& name) {
  BodyResult r;
  std::size_t at = psc.find("'CHBDY");
  while (at != std::string::npos && psc.compare(psc.find('\n', at) + 1, name.size(), name) != 0)
    at = psc.find("'CHBDY", at + 1);
  if (at == std::string::npos) return r;
  const auto after = [&](const std::string& heading) {
    const std::size_t h = psc.find(heading, at);
    if (h == std::string::npos) return std::string();
    const std::size_t from = psc.find('\n', h) + 1;
    return psc.substr(from, psc.find('\n', from) - from);
  };
  r.position = numbers(after("'  XGLOB"));
  r.coupling = numbers(after("'Element forces"));
  return r;
}

// Held axially at kStart (its surge eliminated) and free axially on its restraint, where the
// pin moves out of the cone until the restraint balances the wall's axial push q W:
// x = rest + q W / k. In both the pin sinks until the wall's radial force carries its weight.
TEST(DockingConeStatics, WallPushesThePinOutAndTurnsTheCone) {
  const double w = kMass * kGravity;
  for (const bool held : {true, false}) {
    TempDir dir;
    std::string commands = "READ_SYS\n";
    for (int d = 1; d <= 6; ++d) commands += "MODIFY_DOF CONE " + std::to_string(d) + " 1\n";
    if (held) commands += "MODIFY_DOF PIN 1 1\n";
    // The wall's radial stiffness on the pin's mass (a period of 0.6 T) wants a pseudo-time
    // step of 0.05 once the pin is free axially.
    commands += "CALC_EQ 10.0 1e-5 0.001 0.05 20000 1\nPRINT_RES 1\nSTA_EXIT\n";
    const auto run = StaticBatch{.system = pin_and_cone(), .commands = commands, .sysid = "CONE",
                                 .command_file = "static.cmd"}
                         .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-CONE.lis");
    ASSERT_EQ(run.status, 0) << run.output << print;
    ASSERT_TRUE(has(print, "     Equilibrium positions have been found")) << print;

    const double x = held ? kStart : kAxialRest + kSlope * w / kAxialStiffness;
    const double z = -(kMouthRadius + kSlope * x + w / kWallStiffness);
    const std::string psc = read_file(dir / "psc-CONE-A1.lis");
    const BodyResult pin = body_result(psc, "PIN"), cone = body_result(psc, "CONE");
    ASSERT_EQ(pin.position.size(), 6u) << psc;
    ASSERT_EQ(pin.coupling.size(), 7u) << psc;
    ASSERT_EQ(cone.coupling.size(), 7u) << psc;
    EXPECT_NEAR(pin.position[0], x, 1e-4) << held;
    EXPECT_NEAR(pin.position[1], 0.0, 1e-4) << held;
    EXPECT_NEAR(pin.position[2], z, 1e-4) << held;

    const double force[3] = {kSlope * w, 0.0, w};  // on the pin
    const double moment_y = w * (x - kSlope * z);  // on the cone
    const double tol = 1e-4 * w;
    EXPECT_NEAR(pin.coupling[0], w * std::hypot(1.0, kSlope), tol) << held;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(pin.coupling[1 + i], force[i], tol) << held << " pin F" << i;
      EXPECT_NEAR(cone.coupling[1 + i], -force[i], tol) << held << " cone F" << i;
      EXPECT_NEAR(pin.coupling[4 + i], 0.0, tol) << held << " pin M" << i;
    }
    EXPECT_NEAR(cone.coupling[4], 0.0, tol) << held;
    EXPECT_NEAR(cone.coupling[5], moment_y, tol) << held;
    EXPECT_NEAR(cone.coupling[6], 0.0, tol) << held;

    // The print file's coupling table of the cone shows the same, to its three digits.
    const std::size_t row = print.find("     GUIDE     PIN    ");
    ASSERT_NE(row, std::string::npos) << print;
    const std::size_t second = print.find('\n', row) + 1;
    const std::vector<double> shown = numbers(print.substr(row + 22, second - row - 22));
    const std::vector<double> moments =
        numbers(print.substr(second, print.find('\n', second) - second));
    ASSERT_EQ(shown.size(), 4u) << print;
    ASSERT_EQ(moments.size(), 3u) << print;
    EXPECT_NEAR(shown[1], -force[0], 1e-3 * w) << held;
    EXPECT_NEAR(shown[3], -force[2], 1e-3 * w) << held;
    EXPECT_NEAR(moments[1], moment_y, 1e-3 * w) << held;
  }
}

}  // namespace
}  // namespace vork
