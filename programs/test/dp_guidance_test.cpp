// A DP vessel moved along way points by its guidance (the set point kind GUIDANCE), run as a
// user runs it: the gangway example's vessel alone (without the barge, the gangway and the
// environment), its set point moved 12 m ahead at 0.1 m/s from 50 s by each guidance type, the
// way points given in body axes and globally. The set point of either type on this straight path
// is known in closed form (it starts at rest, speeds up at AMAXX, goes on at VREF and slows
// down at AMAXX to stop on the last way point), and the vessel's stored position is held to it.
// The cards it cannot follow are refused by the static program with their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [rad]
constexpr double kStation = 44.0;            // the vessel's set point y [m], x 0
constexpr double kStart = 50.0;              // TSTART [s]
constexpr double kSpeed = 0.1;               // VREF [m/s]
constexpr double kAcceleration = 0.01;       // AMAXX [m/s2]
constexpr double kLength = 12.0;             // [m]
constexpr double kStep = 0.2;                // [s]
constexpr int32_t kSteps = 1500;             // 300 s

const std::string kGlobalCard = "0.0 44.0 0.0 0.0 0.0 GLOBAL\n";

// The gangway example's vessel alone, its set point card followed by `guidance` (the cards after
// the kind), the kind GUIDANCE.
std::string guided_vessel(const std::string& guidance) {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t head_end = sys.find("BODY DATA SPEC\n");
  const std::size_t vessel = sys.find("BODY DATA SPEC\nVESSEL\n");
  const std::size_t couplings = sys.find("COUP DATA\n", vessel);
  EXPECT_NE(head_end, std::string::npos);
  EXPECT_NE(vessel, std::string::npos);
  EXPECT_NE(couplings, std::string::npos);
  std::string body = sys.substr(vessel, couplings - vessel);
  const std::size_t card = body.find(kGlobalCard);
  EXPECT_NE(card, std::string::npos);
  if (card != std::string::npos)
    body.replace(card, kGlobalCard.size(), "0.0 44.0 0.0 0.0 0.0 GUIDANCE\n" + guidance);
  return sys.substr(0, head_end) + body + "END\n";
}

// The set point's x [m] along the straight path at time t [s]: at rest until the start, then
// speeding up, going on and slowing down at the largest acceleration, at rest at the end.
double path_x(double t) {
  const double ramp = kSpeed / kAcceleration, ramp_length = 0.5 * kSpeed * ramp;
  const double cruise = (kLength - 2 * ramp_length) / kSpeed;
  const double s = t - kStart;
  if (s <= 0) return 0;
  if (s <= ramp) return 0.5 * kAcceleration * s * s;
  if (s <= ramp + cruise) return ramp_length + kSpeed * (s - ramp);
  const double left = 2 * ramp + cruise - s;
  if (left > 0) return kLength - 0.5 * kAcceleration * left * left;
  return kLength;
}

constexpr const char* kRunpar =
    "wave_method = 1\n"
    "wind_method = 1\n"
    "number_simulation_steps = 1500\n"
    "time_step = 0.2\n"
    "number_of_subdivisions = 1\n"
    "hydrosystemfiltermethod = 3\n"
    "store_global_total_position = 1\n";

struct Case {
  const char* what;
  std::string cards;
};

// Each guidance type, the way points in body axes (from the vessel at the start) and globally,
// with a way point half way (a turn of no angle, where the path goes on to the next segment).
TEST(DpGuidance, TheVesselFollowsItsSetPointAlongTheWayPoints) {
  const Case cases[] = {
      {"lines and arcs, two way points in body axes",
       "1\n2 1 1\n50.0 0.01 0.01\n0.0 0.0 0.0 0.1 0.0 5.0\n12.0 0.0 0.0 0.1 0.0 5.0\n"},
      {"line of sight, two way points in body axes",
       "2\n2 1 1\n50.0 0.01 0.01\n0.0 0.0 0.0 0.1 0.0 2.0 5.0\n12.0 0.0 0.0 0.1 0.0 2.0 5.0\n"},
      {"lines and arcs, three global way points",
       "1\n3 2 1\n50.0 0.01 0.01\n0.0 44.0 0.0 0.1 0.0 5.0\n6.0 44.0 0.0 0.1 0.0 5.0\n"
       "12.0 44.0 0.0 0.1 0.0 5.0\n"},
      {"line of sight, three global way points, heading fixed",
       "2\n3 2 2\n50.0 0.01 0.01\n0.0 44.0 0.0 0.1 0.0 2.0 5.0\n6.0 44.0 0.0 0.1 0.0 2.0 5.0\n"
       "12.0 44.0 0.0 0.1 0.0 2.0 5.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = guided_vessel(c.cards), .sysid = "VESSEL"}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-VESSEL.lis");
    const ProgramResult r = UnattendedRun{.runpar = kRunpar, .sysid = "VESSEL"}.run(VORK_RUVOTA);
    const std::string print = read_file("prd-VESSEL-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 4000 ? print.size() - 4000 : 0);
    EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos);
    const StoredSeries x = stored_channel("pre-VESSEL-A1.qob", kGlobalPositionKind, 1, 1);
    const StoredSeries y = stored_channel("pre-VESSEL-A1.qob", kGlobalPositionKind, 1, 2);
    const StoredSeries yaw = stored_channel("pre-VESSEL-A1.qob", kGlobalPositionKind, 1, 6);
    ASSERT_EQ(x.values.size(), static_cast<std::size_t>(kSteps));  // the run to its end
    ASSERT_EQ(y.values.size(), x.values.size());
    double worst = 0, worst_at = 0;
    for (std::size_t i = 0; i < x.values.size(); ++i) {
      const double t = static_cast<double>(i) * kStep;
      const double off = std::hypot(x.values[i] - path_x(t), y.values[i] - kStation);
      if (off > worst) worst = off, worst_at = t;
      ASSERT_LT(std::fabs(yaw.values[i]), 0.01) << "at " << t << " s";
    }
    // The vessel within half a metre of the moving set point all the way, at the last way
    // point at the end: its DP holds it to the dead band of its main propellers (5 kN each,
    // 0.25 m of surge offset for the two), in which it wanders about the set point.
    EXPECT_LT(worst, 0.5) << "at " << worst_at << " s";
    EXPECT_NEAR(x.values.back(), kLength, 0.3);
    // Half way along it moves at the path speed: 6 m in 60 s.
    const std::size_t a = static_cast<std::size_t>(85.0 / kStep), b = static_cast<std::size_t>(145.0 / kStep);
    EXPECT_NEAR((x.values[b] - x.values[a]) / 60.0, kSpeed, 0.005);
  }
}

// A card the guidance cannot follow: the static program refuses it with its line and the group,
// and ends with an error.
TEST(DpGuidance, CardsItCannotFollowAreRefusedWithTheirLine) {
  const struct {
    const char* what;
    std::string cards;
    const char* message;
    const char* bad_card;  // the refused card, as the file holds it
  } cases[] = {
      {"way points that coincide",
       "1\n3 1 1\n50.0 0.01 0.01\n0.0 0.0 0.0 0.1 0.0 5.0\n12.0 0.0 0.0 0.1 0.0 5.0\n"
       "12.0 0.0 0.0 0.1 0.0 5.0\n",
       "*** ERROR, WAYPOINT  3 COINCIDES WITH WAYPOINT  2", "12.0 0.0 0.0 0.1 0.0 5.0\n"},
      {"a path speed of 0",
       "2\n2 1 1\n50.0 0.01 0.01\n0.0 0.0 0.0 0.0 0.0 2.0 5.0\n12.0 0.0 0.0 0.1 0.0 2.0 5.0\n",
       "*** ERROR, VREF MUST BE > 0.", "0.0 0.0 0.0 0.0 0.0 2.0 5.0\n"},
      {"one way point", "1\n1 1 1\n50.0 0.01 0.01\n0.0 0.0 0.0 0.1 0.0 5.0\n",
       "*** ERROR, NWAYP MUST BE AT LEAST 2", "1 1 1\n"},
      {"no acceleration",
       "1\n2 1 1\n50.0 0.0 0.0\n0.0 0.0 0.0 0.1 0.0 5.0\n12.0 0.0 0.0 0.1 0.0 5.0\n",
       "*** ERROR, AMAXX MUST BE > 0.", "50.0 0.0 0.0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string sys = guided_vessel(c.cards);
    const ProgramResult k = StaticBatch{.system = sys, .sysid = "VESSEL"}.run(VORK_KEPLAN);
    EXPECT_NE(k.status, 0);
    const std::string print = read_file("prs-VESSEL.lis");
    EXPECT_NE(print.find(c.message), std::string::npos) << print;
    // The line of the refused card: the last one of its text up to the guidance's end.
    const std::size_t guidance = sys.find("GUIDANCE\n");
    const std::size_t at = sys.rfind(c.bad_card, guidance + c.cards.size() + 9);
    ASSERT_NE(at, std::string::npos);
    const auto line = 1 + std::count(sys.begin(), sys.begin() + static_cast<long>(at), '\n');
    EXPECT_NE(print.find("LINE " + std::to_string(line) +
                         " OF FILE sys-VESSEL.dat, IN DATA GROUP DYNA POSI SYST"),
              std::string::npos)
        << print;
  }
}

}  // namespace
}  // namespace vork
