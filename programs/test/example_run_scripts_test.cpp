// Bundled examples as the demo runs them, each by its run script with the programs of this
// build into a folder of the test; each script holds the figures of its summary to those of its
// README (it fails when one moves beyond its tolerance). Here, besides, the figures against what
// does not come from the programs.
//
// examples/tow/run writes the tow's system files from the gangway example's (and fails when the
// bundled ones are not what its generator writes), runs keplan, ruvota and wuxter: the barge's
// static forces balance, the skeg's drag at an angle of attack of 180 deg is 0.5 rho A CD U**2,
// the run's means are the statics within 1 %, the vessel's total thrust reaches THRMAX and never
// passes it, and keplan gives the barge with its skeg two real periods of sway and yaw.
//
// examples/line-snap/run moves the moored barge in heave through its chains' slack and snap at
// the lines' default damping and added mass and at others of the run parameters, its snap load
// the mean of the per-period peaks after the start-up: here at a short length, the statistic
// against the exported series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "platform/testing/numpy_python.h"

namespace vork {
namespace {

using namespace testing;

// The tow of examples/tow/make_tow.py: the tow's speed [m/s], the skeg's area [m2] and its drag
// coefficient along the flow, the vessel's THRMAX [kN]; the water's density [t/m3].
constexpr double kSpeed = 2.572, kSkegArea = 30.0, kSkegDrag = 0.05, kThrmax = 480.0;
constexpr double kRho = 1.025;

// summary.txt: one figure a line, its key and its value (a number or a word).
std::map<std::string, std::string> figures_of(const std::string& text) {
  std::map<std::string, std::string> f;
  std::istringstream in(text);
  std::string key, value;
  while (in >> key >> value) f[key] = value;
  return f;
}

// The run script of `example` into `folder`: true when it ended well, every figure of its
// README held.
bool ran_example(const std::string& example, const std::filesystem::path& folder) {
  const std::filesystem::path root(VORK_SOURCE_ROOT);
  const ProgramResult r = run_program((root / "examples" / example / "run").string(),
                                      {VORK_BINARY_DIR, folder.string()}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(has(r.output, "MODULE SUCCESSFULLY TERMINATED")) << r.output;
  EXPECT_FALSE(has(r.output, "FAILED")) << r.output;
  return r.status == 0;
}

TEST(TowExample, TheRunHoldsItsReadmeFiguresAndTheStaticsAreTheRunsMeans) {
  TempDir dir;
  ASSERT_TRUE(ran_example("tow", dir / "tow"));
  auto f = figures_of(read_file(dir / "tow" / "summary.txt"));
  const auto number = [&](const std::string& key) {
    EXPECT_TRUE(f.count(key)) << key;
    return f.count(key) ? std::stod(f[key]) : NAN;
  };
  // The barge's statics: the towline holds its current drag, drift, drift damping and skeg.
  const double tension = number("static_tension");
  EXPECT_NEAR(tension + number("static_barge_current") + number("static_barge_drift") +
                  number("static_drift_damping") + number("static_skeg_drag"),
              0.0, 0.01);
  // The skeg along the stream from ahead: an angle of attack of 180 deg, drag alone.
  EXPECT_NEAR(number("static_skeg_drag"), -0.5 * kRho * kSkegArea * kSkegDrag * kSpeed * kSpeed,
              0.001);
  // The vessel at its set point, the run's means its statics.
  EXPECT_NEAR(number("static_vessel_dx"), 0.0, 0.01);
  EXPECT_NEAR(number("tension_mean"), tension, 0.01 * tension);
  EXPECT_NEAR(number("thrust_mean"), number("static_thrust"), 0.01 * number("static_thrust"));
  EXPECT_NEAR(number("drift_damping_mean"), number("static_drift_damping"),
              0.01 * std::fabs(number("static_drift_damping")));
  EXPECT_NEAR(number("barge_x_mean"), number("static_barge_x"), 0.05);
  // The total thrust limit: reached at some steps, never passed.
  EXPECT_GT(number("thrmax_share"), 0.0);
  EXPECT_LE(number("thrust_max"), kThrmax + 0.1);
  EXPECT_GT(number("thrust_max"), kThrmax - 0.1);
  // The eigen analysis of the barge on its towline: two real periods with the skeg (what the
  // bare barge gives the README's table holds).
  EXPECT_GT(number("period_sway_skeg"), number("period_yaw_skeg"));
  EXPECT_GT(number("period_yaw_skeg"), 0.0);
  EXPECT_TRUE(f.count("period_1_bare") && f.count("period_2_bare"));
}

// The example's chain at a short length (3000 steps: the start-up's 100 s and 40 periods; its
// README's figures are those of its full run, which the demo holds): for each run the snap load
// summary.py gives, the mean of the per-period peaks after the start-up with its standard error
// from batches of 20 periods, and the largest peak, against the same taken here from the series
// wuxter exported.
TEST(LineSnapExample, TheSnapLoadIsTheMeanOfThePerPeriodPeaksAfterTheStartUp) {
  TempDir dir;
  const std::filesystem::path root(VORK_SOURCE_ROOT);
  const ProgramResult r = run_program((root / "examples" / "line-snap" / "run").string(),
                                      {VORK_BINARY_DIR, (dir / "snap").string(), "3000"}, "");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(has(r.output, "MODULE SUCCESSFULLY TERMINATED")) << r.output;
  constexpr size_t kRowsPerPeriod = 50, kStartUp = 1000, kBatch = 20;  // steps of 0.1 s
  for (const char* run : {"defaults", "light", "heavy", "added-mass"}) {
    SCOPED_TRACE(run);
    std::istringstream in(read_file(dir / "snap" / run / "B01r20c001"));
    std::vector<double> t;
    for (double v; in >> v;) t.push_back(v);
    ASSERT_GE(t.size(), 3000u);
    std::vector<double> peaks;
    for (size_t p = kStartUp; p + kRowsPerPeriod <= t.size(); p += kRowsPerPeriod)
      peaks.push_back(*std::max_element(t.begin() + static_cast<long>(p),
                                        t.begin() + static_cast<long>(p + kRowsPerPeriod)));
    ASSERT_EQ(peaks.size(), 40u);
    std::vector<double> batches;
    for (size_t b = 0; b + kBatch <= peaks.size(); b += kBatch)
      batches.push_back(std::accumulate(peaks.begin() + static_cast<long>(b),
                                        peaks.begin() + static_cast<long>(b + kBatch), 0.0) /
                        kBatch);
    const double mean = std::accumulate(batches.begin(), batches.end(), 0.0) / batches.size();
    double spread = 0.0;
    for (double b : batches) spread += (b - mean) * (b - mean);
    const double error = std::sqrt(spread / (batches.size() - 1) / batches.size());
    auto f = figures_of(read_file(dir / "snap" / run / "summary.txt"));
    ASSERT_TRUE(f.count("peak_mean") && f.count("peak_error") && f.count("peak_largest") &&
                f.count("periods"));
    EXPECT_EQ(std::stod(f["periods"]), 40.0);
    EXPECT_NEAR(std::stod(f["peak_mean"]), mean, 0.001);
    EXPECT_NEAR(std::stod(f["peak_error"]), error, 0.001);
    EXPECT_NEAR(std::stod(f["peak_largest"]), *std::max_element(peaks.begin(), peaks.end()), 0.001);
    EXPECT_GT(error, 0.0);
  }
  // The README's tables, which the full run holds, stay readable: a row reworded would leave
  // its figures unchecked.
  const ProgramResult q = run_program(
      numpy_python(), {(root / "examples" / "line-snap" / "check.py").string(), "--quoted",
                  (root / "examples" / "line-snap" / "README.md").string()},
      "");
  ASSERT_EQ(q.status, 0) << q.output;
  for (const char* row : {"run defaults ", "run light ", "run heavy ", "run added-mass ",
                          "effect light defaults ", "effect heavy defaults ",
                          "effect added-mass defaults "})
    EXPECT_TRUE(has(q.output, row)) << row << q.output;
}

}  // namespace
}  // namespace vork
