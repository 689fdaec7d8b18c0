// A vessel held by dynamic positioning alone, run as a user runs it: the DP barge of
// examples/moored-barge without its spread mooring (the catenary system removed, the DP system
// and its four thrusters kept), the static program finds its equilibrium and writes the initial
// condition file, and the time-domain program runs unattended in a current and a steady wind,
// without waves. What the runs store is read back from the time series file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// Response kinds of the stored channels read here, and their component codes.
constexpr int32_t kTotalForceKind = 7;       // body axes, codes 1-6
constexpr int32_t kWindForceKind = 13;       // body axes, codes 1-6
constexpr int32_t kCurrentDragKind = 15;     // quadratic current drag, body axes, codes 1-6
constexpr int32_t kThrusterKind = 26;        // sum 1-6 (body axes), thruster k: 10 k + 1, 10 k + 2
constexpr int32_t kGlobalPositionKind = 29;  // x, y [m], ..., yaw [deg]

// The line after the first comment line `comment` (a line of its own) of `sys` set to `line`.
std::string with_line_after(std::string sys, const std::string& comment, const std::string& line) {
  const std::size_t at = sys.find("\n" + comment + "\n");
  EXPECT_NE(at, std::string::npos) << comment;
  if (at == std::string::npos) return sys;
  const std::size_t from = at + comment.size() + 2;
  return sys.replace(from, sys.find('\n', from) - from, line);
}

// The DP barge without its mooring: the "CATE SYST DATA" group (its lines and their
// characteristic) is cut out of the positioning system; the DP system and the thrusters stay.
std::string dp_barge_without_lines() {
  std::string sys = read_file(example_file("sys-DPBARGE.dat"));
  const std::size_t from = sys.find("CATE SYST DATA\n");
  const std::size_t to = sys.find("DYNA POSI SYST\n");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  if (from == std::string::npos || to == std::string::npos) return sys;
  sys.erase(from, to - from);
  EXPECT_EQ(sys.find("LINE DATA"), std::string::npos);
  return sys;
}

// The same with integral action in the example's PID controller (its position gains 100 kN/m
// and 1E5 kNm/rad, velocity gains 2000 kNs/m and 2E6 kNms/rad kept): integral gains
// [kN/(m s), kNm/(rad s)] that take the mean offset out within a few hundred seconds.
std::string integral_dp_barge() {
  std::string sys = dp_barge_without_lines();
  sys = with_line_after(sys, "' no integral action", "3.0 3.0 3.0E3");
  return sys;
}

// The run parameters: no waves, the wind at its constant mean (wind-velocity method 1), no
// wave drift, 2**10 steps of 1 s; the thrusters, wind and current forces and the position stored.
std::string steady_runpar() {
  return "wave_method = 1\n"
         "wind_method = 2\n"
         "wind_time_series_method = 1\n"
         "random_seed_wind = 1\n"
         "wind_force = 1\n"
         "power_of_2_fft = 10\n"
         "time_step = 1.0\n"
         "number_of_subdivisions = 1\n"
         "hydrosystemfiltermethod = 3\n"
         "store_wind_forces = 1\n"
         "store_qudratic_current_drag = 1\n"
         "store_thruster_forces = 1\n"
         "store_sum_thruster_forces = 1\n"
         "store_global_total_position = 1\n"
         "store_total_forces = 1\n";
}

double mean_from(const std::vector<float>& v, std::size_t first) {
  if (v.size() <= first) return NAN;
  return std::accumulate(v.begin() + static_cast<long>(first), v.end(), 0.0) /
         static_cast<double>(v.size() - first);
}

// keplan's equilibrium and ruvota's run on `sys` in the working directory; false (after the
// failures) when either program fails.
bool run_chain(const std::string& sys) {
  const ProgramResult k = StaticBatch{.system = sys,
                                      .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                                  "WRITE_INI\nSTA_EXIT\n",
                                      .sysid = "DPBARGE"}
                              .run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file("prs-DPBARGE.lis");
  if (k.status != 0) return false;
  const ProgramResult r =
      UnattendedRun{.runpar = steady_runpar(), .sysid = "DPBARGE"}.run(VORK_RUVOTA);
  const std::string print = read_file("prd-DPBARGE-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);
  EXPECT_NE(print.find("DYNAMIC POSITIONING will be calculated for \nthe following bodies:"),
            std::string::npos);
  return r.status == 0;
}

// The barge on DP alone drifts off under the current and the wind unless its thrusters follow
// the controller. With integral action the mean offset over the last part of the run vanishes
// (within what the thrusters' dead band leaves: 1 % of their 300 kN range each, over the
// position gain) and the mean thrust balances the mean wind and current forces.
TEST(DpWithoutLines, TheBargeOnDpAloneHoldsItsSetPoint) {
  TempDir dir;
  ASSERT_TRUE(run_chain(integral_dp_barge()));
  const std::string pre = "pre-DPBARGE-A1.qob";
  const StoredSeries x = stored_channel(pre, kGlobalPositionKind, 1, 1);
  const StoredSeries y = stored_channel(pre, kGlobalPositionKind, 1, 2);
  const StoredSeries yaw = stored_channel(pre, kGlobalPositionKind, 1, 6);
  ASSERT_EQ(x.values.size(), 1024u);
  const std::size_t settled = 512;  // the last 512 s
  // The dead band of the four thrusters over the position gain of 100 kN/m.
  const double dead_band_offset = 4 * 0.01 * 300.0 / 100.0;
  EXPECT_NEAR(mean_from(x.values, settled), 0.0, dead_band_offset);
  EXPECT_NEAR(mean_from(y.values, settled), 0.0, dead_band_offset);
  EXPECT_NEAR(mean_from(yaw.values, settled), 0.0, 0.05);
  // Nowhere far off: the barge is held all the way (the start thrust, the static program's
  // balance of the mean wave drift too, moves it a few metres before the controller takes it
  // over), not found again at the end.
  for (std::size_t i = 0; i < x.values.size(); ++i)
    ASSERT_LT(std::hypot(x.values[i], y.values[i]), 5.0) << "step " << i + 1;

  // The thrusters move off their start and balance the wind and the current on average in
  // surge and sway. In yaw the added mass's moment on the body's motion relative to the current
  // (the kinematic force, not a stored kind) joins them: there the balance is that of the
  // stored total force, nil at rest.
  for (int32_t c : {1, 2}) {
    const double thrust = mean_from(stored_channel(pre, kThrusterKind, 1, c).values, settled);
    const double wind = mean_from(stored_channel(pre, kWindForceKind, 1, c).values, settled);
    const double current = mean_from(stored_channel(pre, kCurrentDragKind, 1, c).values, settled);
    const double environment = wind + current;
    EXPECT_GT(std::fabs(wind), 5.0) << "component " << c;
    EXPECT_GT(std::fabs(current), 5.0) << "component " << c;
    EXPECT_NEAR(thrust, -environment, 0.03 * std::fabs(environment))
        << "component " << c << " wind " << wind << " current " << current;
  }
  for (int32_t c : {1, 2, 6}) {
    const double total = mean_from(stored_channel(pre, kTotalForceKind, 1, c).values, settled);
    EXPECT_NEAR(total, 0.0, c == 6 ? 40.0 : 1.0) << "component " << c;
  }
  // Each thruster has left the static program's thrust: the controller commands it.
  const double start = stored_channel(pre, kThrusterKind, 1, 11).values.front();
  const double late = mean_from(stored_channel(pre, kThrusterKind, 1, 11).values, settled);
  EXPECT_GT(std::fabs(late - start), 5.0) << start << " " << late;
}

}  // namespace
}  // namespace vork
