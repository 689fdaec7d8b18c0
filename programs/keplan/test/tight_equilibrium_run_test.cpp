// The static program's equilibrium at a position tolerance of 1e-5 L on systems whose forces
// once came out too coarse for it: a mass hung by a multiple wire (its branch point balanced to
// one force unit), a body pulled by a ratchet against stiff springs a hundred metres from the
// origin, and a body pressed off a fixed post by a bumper element there (both resolved in single
// precision to micrometres, which the stiff springs and characteristic turned into forces that
// never settled). Each run finds its equilibrium, and the static result file holds it where the
// forces balance by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kGravity = 9.81;

std::string springs(const std::vector<double>& k, const std::vector<double>& rest) {
  std::ostringstream m;
  m.precision(10);
  m << "HYDR STIF DATA\nSprings\nof the body\n1\nSTIF REFE\n";
  for (double r : rest) m << r << ' ';
  m << "\nLINE STIF MATR\n";
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) m << (r == c ? k[r] : 0.0) << ' ';
    m << '\n';
  }
  return m.str();
}

// A point mass [M] at `x, y, z` on springs about its start, with its weight when `weight`.
std::string body(const std::string& name, double x, double y, double z, double mass,
                 const std::vector<double>& k, bool weight = false, const std::string& extra = "") {
  std::ostringstream b;
  b.precision(10);
  b << "BODY DATA SPEC\n" << name << "\nThe " << name << "\nsecond line\nthird line\n1\n"
    << "BODY LOCA DATA\n" << x << ' ' << y << ' ' << z << " 0 0 0\n"
    << "BODY MASS DATA\nA point mass\nat the origin\n0.0 0.0 0.0\nMASS COEF\n" << mass
    << " 1.0E3 0.0 1.0E3 0.0 0.0 1.0E3\n"
    << (weight ? "GRAV FORC INCL\n" : "") << springs(k, {x, y, z, 0, 0, 0}) << extra;
  return b.str();
}

const std::string kHead = "SYST DESC VORK\nTight equilibrium\nsecond line\nthird line\n"
                          "m s Mg 9.81 1.025\n150.0\n";

// The mass's position in the static result file (its part's line after the position heading).
std::vector<double> position_of(const std::string& psc, const std::string& name) {
  std::size_t at = psc.find("'CHBDY");
  while (at != std::string::npos && psc.compare(psc.find('\n', at) + 1, name.size(), name) != 0)
    at = psc.find("'CHBDY", at + 1);
  std::vector<double> p;
  if (at == std::string::npos) return p;
  const std::size_t h = psc.find("'  XGLOB", at);
  if (h == std::string::npos) return p;
  std::istringstream in(psc.substr(psc.find('\n', h) + 1));
  for (double v; p.size() < 6 && in >> v;) p.push_back(v);
  return p;
}

// The root of an increasing f between lo and hi by bisection.
double root(const std::function<double(double)>& f, double lo, double hi) {
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) < 0.0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// ---- The multiple wire ------------------------------------------------------------------------
// A frame on springs of 1.0E4 carries two branches of EA 1.0E4 and length 10 from (-6, 0, 0)
// and (6, 0, 0) to the branch point; a third of length 5 hangs a mass of 100 from it. The frame
// sinks W / 1.0E4; the branch point settles on the axis at the depth d below it where the side
// branches lift the weight, W = 2 T d / L with T = EA (L - 10) / 10 and L = sqrt(36 + d^2);
// the hanger stretches by W 5 / EA.
constexpr double kEa = 1.0e4, kHungMass = 100.0;

std::string branch(const std::string& name, const std::string& end, double length) {
  std::ostringstream b;
  b << "COUP DATA\n" << name << "\nBranch " << name << "\nof the hanger\nMULT WIRE COUP\nB "
    << end << '\n' << kEa << ' ' << length << " 0 0 0 0\n0 0 0\n";
  return b.str();
}

std::string hung_mass() {
  return kHead + body("FRAME", 0, 0, 0, 1.0e4, {1e4, 1e4, 1e4, 1e4, 1e4, 1e4}) +
         body("MASS", 0, 0, -13.6, kHungMass, {100, 100, 0, 1e4, 1e4, 1e4}, true) +
         branch("LEFT", "FRAME -6.0 0.0 0.0", 10.0) + branch("RIGHT", "FRAME 6.0 0.0 0.0", 10.0) +
         branch("HANGER", "MASS 0.0 0.0 0.0", 5.0) + "END\n";
}

std::vector<double> hung_mass_position() {
  const double w = kHungMass * kGravity;
  const double d = root(
      [&](double d) {
        const double l = std::hypot(6.0, d);
        return 2.0 * kEa * (l - 10.0) / 10.0 * d / l - w;
      },
      8.0, 20.0);
  return {0, 0, -w / 1.0e4 - d - 5.0 * (1.0 + w / kEa), 0, 0, 0};
}

// ---- The ratchet and the bumper element, a hundred metres out ----------------------------------
constexpr double kX = 100.0, kY = 50.0;

// A held frame pulls the body (springs 1.0E4) toward its point (10, 3, 1) with the ratchet's
// minimum force 1000 (in the statics the ratchet carries only that): the body moves by
// F / k along the line to the point, x = (F / k) u(x).
std::string ratchet() {
  return kHead + body("FRAME", kX, kY, 0, 1000.0, {1e5, 1e5, 1e5, 1e5, 1e5, 1e5}) +
         body("MASS", kX, kY, 0, 1000.0, {1e4, 1e4, 1e4, 1e5, 1e5, 1e5}) +
         "COUP DATA\nRATCHET\nthe ratchet\nline 2\nRATC COUP\nFRAME 10 3 1\nMASS 0 0 0\n"
         "tension 1000 5000 0 10 1 0.01\n0 0 0\n"
         "END\n";
}

std::vector<double> ratchet_position() {
  const double point[3] = {10.0, 3.0, 1.0}, reach = 1000.0 / 1.0e4;
  double x[3] = {};
  for (int i = 0; i < 50; ++i) {
    const double d[3] = {point[0] - x[0], point[1] - x[1], point[2] - x[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) x[k] = reach * d[k] / l;
  }
  return {kX + x[0], kY + x[1], x[2], 0, 0, 0};
}

// The body's bumper segment along y crosses a post along z fixed 0.3 ahead of it; the
// characteristic presses 5000 at contact falling to 0 at 0.5, F = 5000 - 10000 g at gap g, and
// the surge spring of 1000 balances it at 1000 dx = 5000 - 10000 (0.3 + dx).
std::string bumper() {
  std::ostringstream post;
  post << "POSI SYST DATA\nPositioning\nthe bumper\nBUMP DATA\n2 1 0.05 1.2 0\n0 -2 0 0 2 0\n"
       << kX + 0.3 << ' ' << kY << " -2 " << kX + 0.3 << ' ' << kY << " 2\n0 5000 1\n0.5 0 2\n";
  return kHead +
         body("MASS", kX, kY, 0, 1000.0, {1e3, 1e3, 1e3, 1e5, 1e5, 1e5}, false, post.str()) +
         "END\n";
}

std::vector<double> bumper_position() { return {kX - 2000.0 / 11000.0, kY, 0, 0, 0, 0}; }

TEST(TightEquilibrium, FoundWhereTheForcesBalance) {
  struct Case {
    const char* what;
    std::string system;
    std::string held;  // the body whose freedoms are eliminated, if any
    std::vector<double> expected;
  } cases[] = {
      {"multiple wire", hung_mass(), "", hung_mass_position()},
      {"ratchet", ratchet(), "FRAME", ratchet_position()},
      {"bumper element", bumper(), "", bumper_position()},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string commands = "READ_SYS\n";
    for (int d = 1; d <= 6 && !c.held.empty(); ++d)
      commands += "MODIFY_DOF " + c.held + " " + std::to_string(d) + " 1\n";
    commands += "CALC_EQ 10.0 1e-5 0.001 0.1 20000 1\nPRINT_RES\nSTA_EXIT\n";
    const auto run = StaticBatch{.system = c.system, .commands = commands, .sysid = "TIGHT",
                                 .command_file = "static.cmd"}
                         .run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-TIGHT.lis");
    EXPECT_EQ(run.status, 0) << c.what << "\n" << print;
    EXPECT_TRUE(has(print, "     Equilibrium positions have been found")) << c.what;
    EXPECT_FALSE(has(print, "NOT been found")) << c.what;
    EXPECT_FALSE(has(print, "WARNING")) << c.what;
    const std::vector<double> p = position_of(read_file(dir / "psc-TIGHT-A1.lis"), "MASS");
    ASSERT_EQ(p.size(), 6u) << c.what;
    // The file holds five digits.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], c.expected[i], 1e-4 * std::max(std::fabs(c.expected[i]), 1.0))
          << c.what << " " << i;
  }
}

}  // namespace
}  // namespace vork
