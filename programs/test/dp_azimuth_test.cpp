// A service vessel held by dynamic positioning alone on four azimuth thrusters that cannot push
// backwards (least thrust 0: to reverse its force a thruster turns half a turn at its turning
// speed), run as a user runs it: the static program balances the mean current and wind with the
// thrusters and seeds the PID controller's integral action, the time-domain program goes on
// from there. The vessel is the one of examples/gangway (its hydrodynamic tables, mass and
// controller), alone, in the example's current and a steady wind, without waves, and in the
// example's sea; and the DP barge of examples/moored-barge on two azimuths in calm water, its
// push reversed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr int32_t kWindForceKind = 13;       // body axes, codes 1-6
constexpr int32_t kCurrentDragKind = 15;     // quadratic current drag, body axes, codes 1-6
constexpr int32_t kThrusterKind = 26;        // sum 1-6 (body axes); thruster k: 10 k + 1 thrust
                                             // [F], 10 k + 2 direction [rad]
constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [deg]

constexpr double kTimeStep = 0.5;   // [T]
constexpr double kHalfTurn = 3.14159265358979;  // [rad]
constexpr double kTurnRate = 20.0 * kHalfTurn / 180.0;  // [rad/T], 20 deg/s below

// Four azimuth thrusters of `largest` kN (150 unless told) at (+-20, +-5, -2) m, least thrust 0,
// turning at 20 deg/s.
std::string azimuth_thrusters(const std::string& largest = "150.0") {
  std::string out;
  const double at[4][2] = {{20.0, 5.0}, {-20.0, 5.0}, {-20.0, -5.0}, {20.0, -5.0}};
  for (const auto& p : at) {
    char place[96];
    std::snprintf(place, sizeof place, "%.1f %.1f -2.0 0.0 0.0 1.0 0\n", p[0], p[1]);
    out += "THRU DATA\n"
           "' azimuth thruster (type 4), no efficiency table, no forbidden sectors\n"
           "4 0 0\n"
           "' position in body axes [m], initial direction [deg], initial thrust [kN], allocation\n"
           "' weight, no HLA export\n";
    out += place;
    out += "' time from zero to full thrust [s], relative dead band, smallest direction change\n"
           "' [deg], turning speed [deg/s]\n"
           "5.0 0.01 1.0 20.0\n"
           "' minimum and maximum thrust [kN], diameter [m], no thrust characteristics\n"
           "0.0 " + largest + " 1.8 0.0 0.0\n"
           "' no failure\n"
           "0\n";
  }
  return out;
}

// The gangway example's vessel alone: the file's head, the VESSEL body with the thrusters above
// in place of its own, and the environment: with `sea` the example's own (its sea, wind and
// current), else without the sea and with a current of 1.5 m/s.
std::string azimuth_vessel(bool sea = false, const std::string& largest = "150.0") {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t head_end = sys.find("BODY DATA SPEC\n");
  const std::size_t vessel = sys.find("BODY DATA SPEC\nVESSEL\n");
  const std::size_t thrusters = sys.find("THRU DATA\n", vessel);
  const std::size_t couplings = sys.find("COUP DATA\n", vessel);
  const std::size_t environment = sys.find("ENVI DATA SPEC\n", vessel);
  EXPECT_NE(head_end, std::string::npos);
  EXPECT_NE(vessel, std::string::npos);
  EXPECT_NE(thrusters, std::string::npos);
  EXPECT_NE(couplings, std::string::npos);
  EXPECT_NE(environment, std::string::npos);
  if (environment == std::string::npos || couplings == std::string::npos ||
      thrusters == std::string::npos || thrusters > couplings)
    return sys;
  std::string env = sys.substr(environment);
  if (sea)
    return sys.substr(0, head_end) + sys.substr(vessel, thrusters - vessel) +
           azimuth_thrusters(largest) + env;
  // No sea: the static program's balance then holds the forces of the time-domain run, which
  // has no waves.
  const std::size_t waves = env.find("' A long-crested sea");
  const std::size_t wind = env.find("' A gusty wind");
  EXPECT_NE(waves, std::string::npos);
  EXPECT_NE(wind, std::string::npos);
  if (waves != std::string::npos && wind != std::string::npos && waves < wind)
    env.erase(waves, wind - waves);
  // A stronger current: 1.5 m/s at the surface, from 30 deg.
  const std::size_t speed = env.find("\n0.5 30.0 0.0\n");
  EXPECT_NE(speed, std::string::npos);
  if (speed != std::string::npos) env.replace(speed, 14, "\n1.5 30.0 0.0\n");
  return sys.substr(0, head_end) + sys.substr(vessel, thrusters - vessel) + azimuth_thrusters() +
         env;
}

// No waves, the wind at its constant mean, 2**10 steps of 0.5 s.
std::string steady_runpar() {
  return "wave_method = 1\n"
         "wind_method = 2\n"
         "wind_time_series_method = 1\n"
         "random_seed_wind = 1\n"
         "wind_force = 1\n"
         "power_of_2_fft = 10\n"
         "time_step = 0.5\n"
         "number_of_subdivisions = 1\n"
         "hydrosystemfiltermethod = 3\n"
         "store_wind_forces = 1\n"
         "store_qudratic_current_drag = 1\n"
         "store_thruster_forces = 1\n"
         "store_sum_thruster_forces = 1\n"
         "store_global_total_position = 1\n";
}

double mean_from(const std::vector<float>& v, std::size_t first) {
  if (v.size() <= first) return NAN;
  return std::accumulate(v.begin() + static_cast<long>(first), v.end(), 0.0) /
         static_cast<double>(v.size() - first);
}

// The static program balances the current and the wind with the four thrusters, each pointing
// against them. The time-domain run goes on from that balance: no thruster is sent round
// (a demand reversed at the start turns all four half a turn at full speed, pushing with the
// current and the wind on the way), no stored direction turns faster than the turning speed, the
// heading stays within a small band, and on average the thrust balances the wind and current.
TEST(DpAzimuthThrusters, AVesselOnFourAzimuthsGoesOnFromTheStaticBalance) {
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = azimuth_vessel(),
                                      .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                                  "WRITE_INI\nSTA_EXIT\n",
                                      .sysid = "GANGWAY"}
                              .run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file("prs-GANGWAY.lis");
  const ProgramResult r =
      UnattendedRun{.runpar = steady_runpar(), .sysid = "GANGWAY"}.run(VORK_RUVOTA);
  const std::string print = read_file("prd-GANGWAY-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output
                          << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);

  const std::string pre = "pre-GANGWAY-A1.qob";
  const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
  const StoredSeries x = stored_channel(pre, kGlobalPositionKind, 1, 1);
  const StoredSeries y = stored_channel(pre, kGlobalPositionKind, 1, 2);
  ASSERT_EQ(yaw.values.size(), 1024u);
  for (std::size_t i = 0; i < yaw.values.size(); ++i) {
    ASSERT_LT(std::fabs(yaw.values[i]), 0.5) << "step " << i + 1;
    ASSERT_LT(std::hypot(x.values[i], y.values[i] - 44.0), 1.0) << "step " << i + 1;
  }

  // The stored directions [rad]: the start is the static balance (each thruster against the
  // mean current and wind), no step turns more than the turning speed allows, and none is sent
  // half a turn round (a demand reversed at the start). The thrusters may share the load out
  // anew as they go, but they do not fight each other: over the last half their thrusts add up
  // to little more than the net thrust they give.
  double thrusts = 0.0;
  for (int32_t t = 1; t <= 4; ++t) {
    const std::vector<float> a = stored_channel(pre, kThrusterKind, 1, 10 * t + 2).values;
    ASSERT_EQ(a.size(), 1024u);
    double largest_off = 0.0;
    for (std::size_t i = 1; i < a.size(); ++i) {
      const double turn = std::remainder(a[i] - a[i - 1], 2.0 * kHalfTurn);
      ASSERT_LE(std::fabs(turn), kTurnRate * kTimeStep + 1e-3)
          << "thruster " << t << " step " << i + 1;
      const double off = std::fabs(std::remainder(a[i] - a[0], 2.0 * kHalfTurn));
      largest_off = std::fmax(largest_off, off);
    }
    EXPECT_LT(largest_off, 0.75 * kHalfTurn) << "thruster " << t;
    thrusts += mean_from(stored_channel(pre, kThrusterKind, 1, 10 * t + 1).values, 512);
  }
  const double net = std::hypot(mean_from(stored_channel(pre, kThrusterKind, 1, 1).values, 512),
                                mean_from(stored_channel(pre, kThrusterKind, 1, 2).values, 512));
  EXPECT_LT(thrusts, 1.5 * net);

  // On average over the last half the thrust balances the wind and the current.
  const std::size_t settled = 512;
  for (int32_t c : {1, 2}) {
    const double thrust = mean_from(stored_channel(pre, kThrusterKind, 1, c).values, settled);
    const double wind = mean_from(stored_channel(pre, kWindForceKind, 1, c).values, settled);
    const double current = mean_from(stored_channel(pre, kCurrentDragKind, 1, c).values, settled);
    const double environment = wind + current;
    EXPECT_GT(std::fabs(environment), 2.0) << "component " << c;
    EXPECT_NEAR(thrust, -environment, 0.05 * std::fabs(environment) + 0.2)
        << "component " << c << " wind " << wind << " current " << current;
  }
}

// The largest turn of thruster t's stored direction in one step [rad] over the run.
double largest_turn(const std::string& pre, int32_t t) {
  const std::vector<float> a = stored_channel(pre, kThrusterKind, 1, 10 * t + 2).values;
  double largest = 0.0;
  for (std::size_t i = 1; i < a.size(); ++i)
    largest = std::fmax(largest, std::fabs(std::remainder(a[i] - a[i - 1], 2.0 * kHalfTurn)));
  return largest;
}

// The same vessel in the example's irregular sea, gusty wind and current (waves by FFT, the run
// parameters of examples/gangway for 2**10 steps of 0.5 s), with the waves from the example's
// 20 deg, on the beam and on the quarter, on thrusters of 150, 160 and 200 kN. The mean force is
// small here (some 10 kN a thruster), and the demand that swings about it (the sea's slow
// motion, the sway and yaw correction) reverses each thruster's share again and again. When
// each was given its least-squares share afresh at every step, its direction jumped by up to
// half a turn there, and the thruster, turning after it at 20 deg/s, went on delivering its
// thrust along its present direction, the wrong way, for up to 9 s. Then the allocation
// corrected the thrusters' present forces onto the demand and asked a turning thruster only for
// its wanted force along where it points; but while every thruster pointed the same way, a
// reversed demand still sent all four half round together, each giving nothing for the 4.5 s
// until it pointed within a quarter turn of its aim, and the next swing sent them back. That
// lag is more than the loop stands at its crossover (the yaw loop, overdamped, at some 10 s, the
// surge loop at 25 s): the turns fell in step with the loop's own swing and a yaw and surge
// oscillation of some 24 s grew from a fraction of a degree at 60 s to 40-60 deg by 120 s, the
// thrusters at their limits, until the heading left the range of the wave tables. Whether it
// grew hung on the state the run started from (the statics' drift damping, the thrusters'
// size): the loop sat on a knife's edge. Now a thruster that cannot push backwards and is asked
// for a force behind it is held (at no thrust, where it points) whenever the others can meet
// the demand within their limits: only as many turn round as the demand needs, they come to
// point different ways and the swinging demand is met by thrust alone. The vessel holds its
// heading within 5 deg and its station within 6 m, and no thruster turns faster than it can.
// The stored yaw is in radians.
TEST(DpAzimuthThrusters, AVesselOnFourAzimuthsHoldsItsHeadingInTheExampleSea) {
  struct Case {
    const char* direction;  // the waves' main direction [deg]
    const char* largest;    // each thruster's largest thrust [kN]
  };
  for (const Case& c : {Case{"20.0", "150.0"}, Case{"90.0", "150.0"}, Case{"45.0", "150.0"},
                        Case{"20.0", "160.0"}, Case{"90.0", "160.0"}, Case{"45.0", "160.0"},
                        Case{"20.0", "200.0"}, Case{"90.0", "200.0"}, Case{"45.0", "200.0"}}) {
    const char* direction = c.direction;
    SCOPED_TRACE(std::string("waves towards ") + direction + " deg, thrusters of " + c.largest +
                 " kN");
    TempDir dir;
    std::string runpar = read_file(example_file("gangway.runpar", "gangway"));
    runpar.replace(runpar.find("power_of_2_fft = 12"), 19, "power_of_2_fft = 10");
    std::string sys = azimuth_vessel(true, c.largest);
    const std::string waves = "WAVE DIRE PARA\n' main direction [deg] (the spreading's power and "
                              "directions are not used)\n20.0 ";
    const std::size_t at = sys.find(waves);
    ASSERT_NE(at, std::string::npos);
    sys.replace(at + waves.size() - 5, 4, direction);
    const ProgramResult k =
        StaticBatch{.system = sys,
                    .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                "WRITE_INI\nSTA_EXIT\n",
                    .sysid = "GANGWAY"}
            .run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-GANGWAY.lis");
    const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "GANGWAY"}.run(VORK_RUVOTA);
    const std::string print = read_file("prd-GANGWAY-A1.lis");
    // A run that ends early (its heading out of the wave tables) is judged on what it stored.
    EXPECT_EQ(r.status, 0) << print.substr(print.size() > 600 ? print.size() - 600 : 0);
    const std::string pre = "pre-GANGWAY-A1.qob";
    const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
    const StoredSeries x = stored_channel(pre, kGlobalPositionKind, 1, 1);
    const StoredSeries y = stored_channel(pre, kGlobalPositionKind, 1, 2);
    EXPECT_EQ(yaw.values.size(), 1024u);
    ASSERT_EQ(x.values.size(), yaw.values.size());
    ASSERT_EQ(y.values.size(), yaw.values.size());
    double worst_yaw = 0.0, worst_off = 0.0;
    for (std::size_t i = 0; i < yaw.values.size(); ++i) {
      worst_yaw = std::fmax(worst_yaw, std::fabs(yaw.values[i]));
      worst_off = std::fmax(worst_off, std::hypot(x.values[i], y.values[i] - 44.0));
    }
    EXPECT_LT(worst_yaw, 5.0 * kHalfTurn / 180.0);
    EXPECT_LT(worst_off, 6.0);
    for (int32_t t = 1; t <= 4; ++t)
      EXPECT_LE(largest_turn(pre, t), kTurnRate * kTimeStep + 1e-3) << "thruster " << t;
  }
}

// The DP barge of examples/moored-barge without its lines, in calm water, on two azimuth
// thrusters of 0 to 500 kN on its centre line at x = +-20 m turning at `rate` [deg/s], held
// against a push of 100 kN along x that reverses at 100 s: the system file.
std::string pushed_barge(const std::string& rate) {
  const std::string file = read_file(example_file("sys-DPBARGE.dat"));
  const std::size_t body = file.find("BODY DATA SPEC\n"), cate = file.find("CATE SYST DATA\n"),
                    dp = file.find("DYNA POSI SYST\n"), thru = file.find("THRU DATA\n"),
                    env = file.find("ENVI DATA SPEC\n");
  EXPECT_TRUE(body < cate && cate < dp && dp < thru && thru < env && env != std::string::npos);
  if (!(body < cate && cate < dp && dp < thru && thru < env && env != std::string::npos))
    return file;
  std::string thrusters;
  for (const char* x : {"20.0", "-20.0"})
    thrusters += std::string("THRU DATA\n"
                             "' azimuth thruster (type 4), no efficiency table, no forbidden "
                             "sectors\n4 0 0\n") +
                 x + " 0.0 -4.0 0.0 0.0 1.0 0\n10.0 0.01 1.0 " + rate +
                 "\n0.0 500.0 2.5 0.0 0.0\n0\n";
  const std::string push =
      "SPEC FORC\nA push of 100 kN along global x, reversed at 100 s\n"
      "fixed in global axes, at the body origin\n2 0\n3 0\n0.0 0.0 0.0 1.0 0.0 0.0\n"
      "1 0.0 100.0 100.0\n1 100.0 100000.0 -100.0\n";
  const std::size_t posi = file.rfind("POSI SYST DATA\n", cate);
  EXPECT_NE(posi, std::string::npos);
  if (posi == std::string::npos) return file;
  // Calm water: no environment group.
  return file.substr(0, posi) + push + file.substr(posi, cate - posi) +
         file.substr(dp, thru - dp) + thrusters + "END\n";
}

// The barge pushed along x, its push reversed: each thruster must turn half round, and while
// it turns it is asked only for the part of its wanted surge force along its present
// direction after the step (its wanted force times the cosine of the turn still to go), so
// that its sway force stays a part of the surge wanted, at most half of it (a thruster that
// delivered its whole demanded thrust as it turned gave some 980 kN of sway for a surge demand
// of a few hundred and sent the barge 313 m off; here the sway thrust stays below twice the
// push). Turning slowly (10 deg/s) or at once (1000 deg/s), the barge keeps within 3 m of its
// station (1.9 m at 10 deg/s) and 2 deg of its heading, no thruster turns faster than it can,
// and it settles at the offset of the push over the position gain, -F / Kp = 1 m the other way.
TEST(DpAzimuthThrusters, ABargeOnTwoAzimuthsFollowsAReversedPushWithoutASwayKick) {
  constexpr double kPush = 100.0, kGain = 100.0;  // [kN], [kN/m]
  for (const char* rate : {"10.0", "1000.0"}) {
    SCOPED_TRACE(std::string(rate) + " deg/s");
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = pushed_barge(rate), .sysid = "DPBARGE"}
                                .run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DPBARGE.lis");
    const ProgramResult r = UnattendedRun{.runpar = "wave_method = 1\n"
                                                    "wind_method = 1\n"
                                                    "number_simulation_steps = 1024\n"
                                                    "time_step = 0.5\n"
                                                    "number_of_subdivisions = 1\n"
                                                    "hydrosystemfiltermethod = 3\n"
                                                    "store_thruster_forces = 1\n"
                                                    "store_sum_thruster_forces = 1\n"
                                                    "store_global_total_position = 1\n",
                                          .sysid = "DPBARGE"}
                              .run(VORK_RUVOTA);
    const std::string print = read_file("prd-DPBARGE-A1.lis");
    ASSERT_EQ(r.status, 0) << print.substr(print.size() > 1500 ? print.size() - 1500 : 0)
                            << r.output;
    const std::string pre = "pre-DPBARGE-A1.qob";
    const StoredSeries x = stored_channel(pre, kGlobalPositionKind, 1, 1);
    const StoredSeries y = stored_channel(pre, kGlobalPositionKind, 1, 2);
    const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
    const StoredSeries sway = stored_channel(pre, kThrusterKind, 1, 2);
    ASSERT_EQ(x.values.size(), 1024u);
    double worst_off = 0.0, worst_yaw = 0.0, worst_sway = 0.0;
    for (std::size_t i = 0; i < x.values.size(); ++i) {
      worst_off = std::fmax(worst_off, std::hypot(x.values[i], y.values[i]));
      worst_yaw = std::fmax(worst_yaw, std::fabs(yaw.values[i]));
      worst_sway = std::fmax(worst_sway, std::fabs(sway.values[i]));
    }
    EXPECT_LT(worst_off, 3.0);
    EXPECT_LT(worst_yaw, 2.0 * kHalfTurn / 180.0);
    EXPECT_LT(worst_sway, 2.0 * kPush);
    for (int32_t t = 1; t <= 2; ++t) {
      const double rate_rad = std::strtod(rate, nullptr) * kHalfTurn / 180.0;
      EXPECT_LE(largest_turn(pre, t), std::fmin(rate_rad * kTimeStep, kHalfTurn) + 1e-3)
          << "thruster " << t;
    }
    EXPECT_NEAR(mean_from(x.values, 900), -kPush / kGain, 0.1);
    EXPECT_NEAR(x.values.back(), -kPush / kGain, 0.1);
  }
}

}  // namespace
}  // namespace vork
