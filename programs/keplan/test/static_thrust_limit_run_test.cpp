// The total thrust limit of a DP body (IMAXTH 1, THRMAX) as the static program reports it, run
// as a user runs it: keplan in batch on the tow example (the DP vessel body 2, behind it the
// barge on the towline) and on the gangway example with its bodies in the other order (the DP
// vessel body 1, the moored barge body 2). The cut is said once, after the equilibrium search,
// of the last force evaluation of the search (at an equilibrium, the state printed and written):
// not of its first steps, whose thrust passes a limit that the equilibrium's stays below, nor of
// the eigen analysis' excursions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

const char* const kCutWarning = " *** WARNING, THRUST ALLOCATION: THE TOTAL THRUST";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string limit_card(double thrmax) {
  std::ostringstream c;
  c << "\n2 0.0 1 " << thrmax << "\n";
  return c.str();
}

// The tow example's system with the vessel's THRMAX (480 kN there) set to `thrmax` [kN].
std::string tow(double thrmax) {
  return replaced(read_file(example_file("sys-TOW.dat", "tow")), "\n2 0.0 1 480.0\n",
                  limit_card(thrmax));
}

// The gangway example's system with the vessel's block before the barge's and its total thrust
// limited to `thrmax` [kN] (0: no limit, as the example).
std::string gangway_vessel_first(double thrmax) {
  std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t barge = sys.find("BODY DATA SPEC\nBARGE\n");
  const std::size_t vessel = sys.find("BODY DATA SPEC\nVESSEL\n");
  const std::size_t coupling = sys.find("COUP DATA\n");
  EXPECT_TRUE(barge < vessel && vessel < coupling && coupling != std::string::npos);
  if (!(barge < vessel && vessel < coupling && coupling != std::string::npos)) return sys;
  sys = sys.substr(0, barge) + sys.substr(vessel, coupling - vessel) +
        sys.substr(barge, vessel - barge) + sys.substr(coupling);
  return thrmax > 0.0 ? replaced(sys, "\n2 0.0 0 0.0\n", limit_card(thrmax)) : sys;
}

struct Statics {
  int32_t status = -1;
  std::string print;
};
Statics keplan(const std::string& sys, const std::string& sysid, const std::string& commands) {
  const ProgramResult k =
      StaticBatch{.system = sys, .commands = commands, .sysid = sysid}.run(VORK_PROGRAM);
  return {k.status, read_file("prs-" + sysid + ".lis")};
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The cut as the statics say it: body, identifier, the total before the cut and THRMAX.
struct SaidCut {
  int32_t body = 0;
  std::string name;
  double total = NAN, limit = NAN;
  std::string next_lines;
};
SaidCut said_cut(const std::string& print) {
  SaidCut c;
  const std::size_t at = print.find(kCutWarning);
  if (at == std::string::npos) return c;
  const std::size_t end = print.find('\n', at);
  std::string line = print.substr(at, end - at);
  const std::string of = "OF BODY", exceeds = "EXCEEDS THRMAX";
  const std::size_t b = line.find(of), e = line.find(exceeds);
  if (b == std::string::npos || e == std::string::npos) return c;
  std::istringstream head(line.substr(b + of.size(), e - b - of.size()));
  head >> c.body >> c.name >> c.total;
  std::istringstream(line.substr(e + exceeds.size())) >> c.limit;
  c.next_lines = print.substr(end + 1, 160);
  return c;
}

// The thrusts of body `name` in the static condition's thruster table (FTOT, signed for a fixed
// thruster), and the sum of the halves of their last printed digits (3 significant).
struct PrintedThrust {
  double total = 0.0;  // sum of |T| [kN]
  double resolution = 0.0;
  int32_t thrusters = 0;
};
PrintedThrust printed_thrust(const std::string& print, const std::string& name) {
  PrintedThrust t;
  const std::size_t at = print.find("Thruster forces (incl. rudder) for " + name);
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return t;
  std::istringstream in(print.substr(print.find("\n     ----- ", at) + 1));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::vector<double> v = numbers_of(line);
    if (v.size() != 8 || v[0] != t.thrusters + 1) break;
    ++t.thrusters;
    t.total += std::fabs(v[1]);
    t.resolution += v[1] == 0.0 ? 0.0 : 0.5e-3 * std::pow(10.0, std::ceil(std::log10(std::fabs(v[1]) * 1.0000001)));
  }
  return t;
}

// The (Fx, Fy, Mz) of the shortfall warning's line `which` ("DEMANDED " or "DELIVERED").
std::vector<double> shortfall_line(const std::string& print, const std::string& which) {
  const std::string lead = "     " + which + " FX, FY, MZ:";
  const std::size_t at = print.find(lead);
  if (at == std::string::npos) return {};
  return numbers_of(print.substr(at + lead.size(), print.find('\n', at) - at - lead.size()));
}

const std::string kTowCommands = read_file(example_file("static.cmd", "tow"));

// The tow's commands with their equilibrium search stopped after `steps` pseudo-time steps.
std::string stopped_search(int32_t steps) {
  return replaced(kTowCommands, "CALC_EQ   150.0  0.01  0.01  1.0  20000  1\n",
                  "CALC_EQ   150.0  0.01  0.01  1.0  " + std::to_string(steps) + "  1\n");
}

TEST(StaticThrustLimit, TheTowSaysNoCutWhereOnlyTheSearchsStartPassesTheLimit) {
  TempDir dir;
  // The example's limit of 480 kN is far above the equilibrium's thrust: what the statics
  // print there is the thrust that a limit of 450 kN must leave as it is.
  const Statics open = keplan(tow(480.0), "TOW", kTowCommands);
  ASSERT_EQ(open.status, 0) << open.print;
  const PrintedThrust free_thrust = printed_thrust(open.print, "VESSEL");
  ASSERT_EQ(free_thrust.thrusters, 4);
  EXPECT_NEAR(free_thrust.total, 351.6, 1.0);

  // THRMAX 450 at the start positions, where the search begins: the static condition printed
  // there (no search) is cut to the limit.
  const Statics start = keplan(tow(450.0), "TOW", "READ_SYS\nPRINT_RES 1\nSTA_EXIT\n");
  ASSERT_EQ(start.status, 0) << start.print;
  const PrintedThrust start_thrust = printed_thrust(start.print, "VESSEL");
  EXPECT_NEAR(start_thrust.total, 450.0, start_thrust.resolution);

  // The search from there, its eigen analysis (CALC_EIG's excursions) and the static condition
  // as without a limit, and nothing said of a cut.
  const Statics limited = keplan(tow(450.0), "TOW", kTowCommands);
  ASSERT_EQ(limited.status, 0) << limited.print;
  EXPECT_TRUE(has(limited.print, "Equilibrium positions have been found"));
  EXPECT_EQ(count_of(limited.print, kCutWarning), 0u) << said_cut(limited.print).next_lines;
  EXPECT_FALSE(has(limited.print, "SAID ONCE PER RUN"));
  const PrintedThrust thrust = printed_thrust(limited.print, "VESSEL");
  EXPECT_NEAR(thrust.total, free_thrust.total, free_thrust.resolution);

  // A search stopped after three steps ends where the thrust is below the limit, though its
  // first two steps began above it (457 and 451 kN): no equilibrium, and nothing said of a cut.
  const Statics one = keplan(tow(450.0), "TOW", stopped_search(3));
  EXPECT_EQ(one.status, 1) << one.print;
  EXPECT_EQ(count_of(one.print, kCutWarning), 0u) << said_cut(one.print).next_lines;
  const PrintedThrust one_thrust = printed_thrust(one.print, "VESSEL");
  EXPECT_GT(one_thrust.total, free_thrust.total + 10.0);
  EXPECT_LT(one_thrust.total, 450.0 - one_thrust.resolution);
}

TEST(StaticThrustLimit, AThrustAboveTheLimitWhereTheSearchEndsIsSaidOnceOfTheBodyInEitherOrder) {
  const std::string one_step = stopped_search(1);
  struct Case {
    const char* what;
    std::string system, sysid, commands;
    double thrmax;
    int32_t body;
    bool demand_along_x;  // the thrusters' demand is the two main propellers' push
  } cases[] = {
      {"the tow, the DP vessel body 2", tow(340.0), "TOW", kTowCommands, 340.0, 2, false},
      {"the tow's search stopped after one step", tow(340.0), "TOW", one_step, 340.0, 2, true},
      {"the gangway pair, the DP vessel body 1", gangway_vessel_first(50.0), "GANGWAY",
       read_file(example_file("static.cmd", "gangway")), 50.0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Statics s = keplan(c.system, c.sysid, c.commands);
    // The vessel cannot hold its place on THRMAX of thrust: no DP equilibrium (status 1).
    EXPECT_EQ(s.status, 1) << s.print;
    ASSERT_EQ(count_of(s.print, kCutWarning), 1u) << s.print;
    EXPECT_FALSE(has(s.print, "SAID ONCE PER RUN"));
    const SaidCut cut = said_cut(s.print);
    EXPECT_EQ(cut.body, c.body);
    EXPECT_EQ(cut.name, "VESSEL");
    EXPECT_DOUBLE_EQ(cut.limit, c.thrmax);
    EXPECT_GT(cut.total, c.thrmax);
    EXPECT_TRUE(has(cut.next_lines, "     THE THRUSTERS ARE SCALED TOGETHER TO THRMAX AT THE "
                                    "END OF THE SEARCH\n     BODIES CUT TO THRMAX:   1\n"))
        << cut.next_lines;
    // The static condition printed is at the limit.
    const PrintedThrust thrust = printed_thrust(s.print, "VESSEL");
    EXPECT_EQ(thrust.thrusters, 4);
    EXPECT_NEAR(thrust.total, c.thrmax, thrust.resolution) << s.print;
    if (!c.demand_along_x) continue;
    // Where the demand is a push along x within what the main propellers give, the total cut
    // is the demand, and the thrusters deliver THRMAX along x: the shortfall warning of the
    // same state says both.
    const std::vector<double> demanded = shortfall_line(s.print, "DEMANDED ");
    const std::vector<double> delivered = shortfall_line(s.print, "DELIVERED");
    ASSERT_EQ(demanded.size(), 3u) << s.print;
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_NEAR(cut.total, demanded[0], 0.5);
    EXPECT_NEAR(delivered[0], c.thrmax, 0.01);
  }
}

TEST(StaticThrustLimit, TheVesselFirstKeepsItsEquilibriumUnderALimitJustAboveItsThrust) {
  TempDir dir;
  const std::string commands = read_file(example_file("static.cmd", "gangway"));
  const Statics open = keplan(gangway_vessel_first(0.0), "GANGWAY", commands);
  ASSERT_EQ(open.status, 0) << open.print;
  const PrintedThrust free_thrust = printed_thrust(open.print, "VESSEL");
  ASSERT_EQ(free_thrust.thrusters, 4);
  const double thrmax = 1.005 * (free_thrust.total + free_thrust.resolution);
  const Statics limited = keplan(gangway_vessel_first(thrmax), "GANGWAY", commands);
  ASSERT_EQ(limited.status, 0) << limited.print;
  EXPECT_EQ(count_of(limited.print, kCutWarning), 0u) << said_cut(limited.print).next_lines;
  EXPECT_NEAR(printed_thrust(limited.print, "VESSEL").total, free_thrust.total,
              free_thrust.resolution);
}

}  // namespace
}  // namespace vork
