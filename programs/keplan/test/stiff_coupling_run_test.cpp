// The static program's equilibrium search on a stiff coupling, from the settings of the manual
// (CALC_EQ 150.0 0.01 0.01 1.0 20000 1, a pseudo-time step of 1 s): a 150 t module hung on a
// 25 m wire of 10,400 kN/m (a period of about 0.75 s) from a crane-tip point of the bundled
// barge. The step diverges on the wire; the search says so, starts again with a step the wire
// allows, and finds the module hanging with the wire carrying its weight in water. The barge
// alone, whose step was fine, keeps the equilibrium it always had, with no word of a restart.
// A divergence no step cures ends in error naming the wire. The eigen analysis of either body
// names the other as held fixed; the manual quotes these reports as printed.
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

constexpr double kGravity = 9.81, kWaterDensity = 1.025;  // those of sys-DEMO.dat
constexpr double kModuleMass = 150.0, kModuleVolume = 19.5;  // [t], [m3]
constexpr double kWireEa = 260000.0, kWireLength = 25.0;     // [kN], [m]: 10,400 kN/m

// The barge of the examples with a crane tip 25 m out to port, 10 m above the waterline, and
// the module hung from it on a wire of `ea`, its top 2 m above its origin, starting at `z`.
std::string hung_module(double ea = kWireEa, double z = -16.0) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::string tip =
      "BODY COMP\nCOUP POIN\nCrane tip\n25 m out to port, 10 m up\nCRANETIP FIXE 0.0 25.0 10.0\n";
  s.insert(s.find("POSI SYST DATA"), tip);
  std::ostringstream m;
  m << "BODY DATA SPEC\nMODULE\nSubsea module of 150 t\n6 x 6 x 4 m frame\n19.5 m3 displaced\n3\n"
    << "BODY LOCA DATA\n0.0 25.0 " << z << " 0.0 0.0 0.0\n"
    << "BODY MASS DATA\nModule mass\nat its origin\n0.0 0.0 0.0\nMASS COEF\n" << kModuleMass
    << " 900.0 0.0 900.0 0.0 0.0 900.0\nGRAV FORC INCL\n"
    << "SMAL BODY HYDR\nModule hydrodynamics\nsubmerged\n" << kModuleVolume
    << "\n20.0 20.0 40.0\n0.0 0.0 0.0\n50.0 50.0 50.0\n"
    << "COUP DATA\nHOOK\nLift wire of 25 m\nfrom the crane tip\nSIMP WIRE COUP\nCRANETIP\n"
    << "MODULE 0.0 0.0 2.0\n" << ea << ' ' << kWireLength
    << " 0.0 0.0 0 0 0 0\n0 0.0 0.0\n";
  s.insert(s.find("ENVI DATA SPEC"), m.str());
  return s;
}

// The manual's command file, the modes of `eig_body`, after `env` (a MODIFY_ENV line or none).
std::string commands(const std::string& eig_body, const std::string& flags,
                     const std::string& env = "") {
  return "READ_SYS\n" + env + "CALC_EQ   150.0  0.01  0.01  1.0  20000  1\nCALC_EIG  " +
         eig_body + "  " + flags + "  1.0 1.0 1.0  0.5 0.5 0.5\nPRINT_RES 1\nSTA_EXIT\n";
}

// The part of body `name` in the static result file: from its identifier line on.
std::string body_part(const std::string& psc, const std::string& name) {
  std::size_t at = psc.find("'CHBDY");
  while (at != std::string::npos && psc.compare(psc.find('\n', at) + 1, name.size(), name) != 0)
    at = psc.find("'CHBDY", at + 1);
  return at == std::string::npos ? std::string() : psc.substr(at);
}

// The numbers on the line after `heading` in `part`, up to n of them.
std::vector<double> after(const std::string& part, const std::string& heading, std::size_t n) {
  std::vector<double> v;
  const std::size_t h = part.find(heading);
  if (h == std::string::npos) return v;
  std::istringstream in(part.substr(part.find('\n', h) + 1));
  for (double x; v.size() < n && in >> x;) v.push_back(x);
  return v;
}

// The print file with its lines' trailing blanks taken off.
std::string trimmed_lines(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  return out;
}

// The code block of docs/keplan.md whose first line holds `first`, without its four-blank indent.
std::string quoted_block(const std::string& first) {
  const std::string page =
      read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "keplan.md");
  const std::size_t at = page.find(first);
  std::string quoted;
  if (at == std::string::npos) return quoted;
  std::size_t line = page.rfind('\n', at) + 1;
  while (line < page.size() && page.compare(line, 4, "    ") == 0) {
    const std::size_t end = page.find('\n', line);
    quoted += page.substr(line + 4, end - line - 4) + "\n";
    line = end + 1;
  }
  return quoted;
}

struct Result {
  int status;
  std::string print, psc;
};
Result run(const std::string& system, const std::string& cmd) {
  const auto r = StaticBatch{.system = system, .commands = cmd, .command_file = "static.cmd"}
                     .run(VORK_PROGRAM);
  return {r.status, read_file("prs-DEMO.lis"), read_file("psc-DEMO-A1.lis")};
}

TEST(StiffCouplingEquilibrium, TheHungModuleIsFoundFromTheManualsSettings) {
  TempDir dir;
  // In still water, where the hook load is the module's weight in water.
  const Result r =
      run(hung_module(), commands("BARGE", "1 1 1 1 1 1", "MODIFY_ENV NONE NONE NONE\n"));
  ASSERT_EQ(r.status, 0) << r.print;
  EXPECT_FALSE(has(r.print, "CLOSE TO OVERFLOW")) << r.print;
  EXPECT_FALSE(has(r.print, "NOT been found")) << r.print;
  EXPECT_TRUE(has(r.print, "     Equilibrium positions have been found")) << r.print;
  // The search said that it stepped too far for the wire, and with which step it went on.
  EXPECT_TRUE(has(r.print, "THE EQUILIBRIUM SEARCH DIVERGED")) << r.print;
  EXPECT_TRUE(has(r.print, "COUPLINGS ON THAT BODY: HOOK")) << r.print;
  EXPECT_TRUE(has(r.print, "THE SEARCH STARTS AGAIN FROM THE STATIC POSITIONS")) << r.print;

  // The hook load: the wire's total force, the first value of the module's element forces.
  const std::string module = body_part(r.psc, "MODULE");
  ASSERT_FALSE(module.empty()) << r.psc;
  const std::vector<double> hook = after(module, "'Element forces", 1);
  ASSERT_EQ(hook.size(), 1u) << module;
  const double weight_in_water = (kModuleMass - kWaterDensity * kModuleVolume) * kGravity;
  EXPECT_NEAR(hook[0], weight_in_water, 0.1) << module;
  // The module hangs under the tip, turned with the barge (x, y, z, then roll, pitch, yaw in
  // degrees, applied roll first), by the wire's length stretched by that load and the 2 m from
  // its top to its origin.
  const std::vector<double> b = after(body_part(r.psc, "BARGE"), "'  XGLOB", 6);
  const std::vector<double> at = after(module, "'  XGLOB", 3);
  ASSERT_EQ(at.size(), 3u);
  ASSERT_EQ(b.size(), 6u);
  const double deg = std::acos(-1.0) / 180.0;
  const double cf = std::cos(b[3] * deg), sf = std::sin(b[3] * deg);
  const double ct = std::cos(b[4] * deg), st = std::sin(b[4] * deg);
  const double cp = std::cos(b[5] * deg), sp = std::sin(b[5] * deg);
  const double local[3] = {0.0, 25.0, 10.0};
  const double rolled[3] = {local[0], cf * local[1] - sf * local[2], sf * local[1] + cf * local[2]};
  const double pitched[3] = {ct * rolled[0] + st * rolled[2], rolled[1],
                             -st * rolled[0] + ct * rolled[2]};
  const double tip[3] = {b[0] + cp * pitched[0] - sp * pitched[1],
                         b[1] + sp * pitched[0] + cp * pitched[1], b[2] + pitched[2]};
  const double hang = kWireLength * (1.0 + weight_in_water / kWireEa) + 2.0;
  // The file gives the positions to five digits, a few millimetres at 30 m.
  EXPECT_NEAR(at[0], tip[0], 0.01);
  EXPECT_NEAR(at[1], tip[1], 0.01);
  EXPECT_NEAR(at[2], tip[2] - hang, 0.01);

  // CALC_EIG of the barge holds the module where it hangs, and says so.
  EXPECT_TRUE(has(r.print, "Bodies held fixed at their static positions: MODULE")) << r.print;

  // The manual quotes both reports of this run as the program prints them.
  const std::string print = trimmed_lines(r.print);
  for (const char* first : {"THE EQUILIBRIUM SEARCH DIVERGED AT STEP       2",
                            "Bodies held fixed at their static positions: MODULE"}) {
    const std::string quoted = quoted_block(first);
    EXPECT_TRUE(has(quoted, first)) << "docs/keplan.md quotes no block with " << first;
    EXPECT_TRUE(has(print, quoted)) << quoted;
  }
}

// The other order: the module's own modes hold the barge fixed, and the print file says so.
TEST(StiffCouplingEquilibrium, TheModulesModesHoldTheBargeFixed) {
  TempDir dir;
  const Result r =
      run(hung_module(), commands("MODULE", "1 1 1 0 0 0", "MODIFY_ENV NONE NONE NONE\n"));
  ASSERT_EQ(r.status, 0) << r.print;
  const std::string print = trimmed_lines(r.print);
  EXPECT_TRUE(has(print, "Natural periods in top row with corresponding eigen vectors below\n"
                         "     Bodies held fixed at their static positions: BARGE\n"))
      << r.print;
  EXPECT_FALSE(has(print, "held fixed at their static positions: MODULE")) << r.print;
}

// A wire a hundred times stiffer, stretched 23 m at the start: its pull turns the barge past
// the guard's limit at the first step, which a smaller step cures, and then pulls the module at
// many thousand g, which no step cures. The run ends in error, naming the wire.
TEST(StiffCouplingEquilibrium, ADivergenceNoStepCuresNamesTheWire) {
  TempDir dir;
  const Result r = run(hung_module(100.0 * kWireEa, -40.0),
                       commands("BARGE", "1 1 1 1 1 1", "MODIFY_ENV NONE NONE NONE\n"));
  EXPECT_NE(r.status, 0) << r.print;
  EXPECT_TRUE(has(r.print, " *** WARNING, THE EQUILIBRIUM SEARCH DIVERGED AT STEP       1 WITH"
                           " TIME INCREMENT  0.1000E+01\n     BODY   1  DOF 4"))
      << r.print;
  EXPECT_TRUE(has(r.print, " *** ERROR, THE EQUILIBRIUM SEARCH DIVERGED AT STEP       1"))
      << r.print;
  EXPECT_TRUE(has(r.print, "     BODY   2  DOF 3")) << r.print;
  EXPECT_TRUE(has(r.print, "     COUPLINGS ON THAT BODY: HOOK")) << r.print;
  EXPECT_TRUE(has(r.print, "     NO TIME INCREMENT SERVES")) << r.print;
  EXPECT_FALSE(has(r.print, "Equilibrium positions have been found")) << r.print;
}

TEST(StiffCouplingEquilibrium, TheBargeAloneKeepsItsEquilibrium) {
  TempDir dir;
  const Result alone =
      run(read_file(example_file("sys-DEMO.dat")), commands("BARGE", "1 1 1 1 1 1"));
  ASSERT_EQ(alone.status, 0) << alone.print;
  EXPECT_TRUE(has(alone.print, "     Equilibrium positions have been found")) << alone.print;
  EXPECT_FALSE(has(alone.print, "DIVERGED")) << alone.print;
  EXPECT_FALSE(has(alone.print, "held fixed")) << alone.print;
  const std::vector<double> p = after(body_part(alone.psc, "BARGE"), "'  XGLOB", 6);
  ASSERT_EQ(p.size(), 6u) << alone.psc;
  // The equilibrium the manual's settings give the barge (the five digits of the file, the Munk
  // moment the added masses' in the kinematic force, the drift table's last coefficients held
  // above its last frequency, its directions 15 deg apart, no radiation memory in the search's
  // pseudo time): the step was fine, and the path is the one it was.
  const double before[6] = {11.062, 1.7143, -0.040161, 0.0072213, -0.016077, 0.11797};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i], before[i], 1e-5 * std::fabs(before[i])) << i;
}

}  // namespace
}  // namespace vork
