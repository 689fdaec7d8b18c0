// The reference turbine of examples/reference-turbine run as a user runs it: keplan writes the
// initial condition file and ruvota simulates the turbine unattended, in a steady wind in each
// control region. The settled values read back from "WindTurbineResults.txt" are held to the
// turbine's published behaviour: the optimal tip-speed ratio below rated, the rated generator
// speed and power above it, the pitch rising with the wind; and to the energy balance of a
// settled rotor, whose aerodynamic power is what the generator takes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/example_runs.h"
#include "platform/testing/numpy_python.h"

namespace vork {
namespace {

using namespace testing;

std::filesystem::path turbine_file(const std::string& name) {
  return example_file(name, "reference-turbine");
}

// Published figures of the turbine.
constexpr double kRadius = 63.0;            // m
constexpr double kAirDensity = 1.225;       // kg/m3
constexpr double kOptimalTsr = 7.55;
constexpr double kRatedGeneratorRpm = 1173.7;
constexpr double kRatedElectricalKw = 5000.0;
constexpr double kEfficiency = 0.944;
constexpr double kGearRatio = 97.0;
constexpr double kRegion2Constant = 0.002332287;  // kNm/(rad/s)^2 at the generator
constexpr double kPitchAtCutOut = 23.05;          // deg, settled in a steady 25 m/s

// Means over the last 10 s of a run, and the spread of the generator speed there (printed
// with more digits than the rotor speed).
struct Settled {
  double wind = 0, omega = 0, generator_rpm = 0, pitch = 0, torque = 0, generator_kw = 0,
         rotor_kw = 0, thrust = 0, rpm_spread = 0, cross_wind = 0, shaft_wind = 0;
  std::size_t rows = 0;
};

// The rows of a result file after its two heading lines.
std::vector<std::vector<double>> rows_of(const std::string& results) {
  std::istringstream in(results);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v = 0;
    while (fields >> v) row.push_back(v);
    if (row.size() != 19) ADD_FAILURE() << "row of " << row.size() << " values: " << line;
    if (row.size() == 19) rows.push_back(row);
  }
  return rows;
}

Settled settle(const std::vector<std::vector<double>>& rows) {
  Settled s;
  s.rows = rows.size();
  if (rows.empty()) return s;
  const double last = rows.back()[0];
  double lo = 1e30, hi = -1e30;
  int n = 0;
  for (const auto& r : rows) {
    if (r[0] < last - 10.0) continue;
    ++n;
    s.omega += r[1];
    s.generator_rpm += r[2];
    s.pitch += r[3];
    s.torque += r[4];
    s.generator_kw += r[5];
    s.rotor_kw += r[6];
    s.wind += std::sqrt(r[7] * r[7] + r[8] * r[8] + r[9] * r[9]);
    s.cross_wind += std::hypot(r[7], r[8]);
    s.shaft_wind += r[9];
    s.thrust += r[12];
    lo = std::min(lo, r[2]);
    hi = std::max(hi, r[2]);
  }
  for (double* v : {&s.omega, &s.generator_rpm, &s.pitch, &s.torque, &s.generator_kw,
                    &s.rotor_kw, &s.wind, &s.thrust, &s.cross_wind, &s.shaft_wind})
    *v /= n;
  s.rpm_spread = hi - lo;
  return s;
}

// Runs keplan and ruvota on the example's system `id` with the run parameters `runpar`, the
// 15 m/s wind card replaced by `wind` when given, and returns the rows of the result file.
// `print` receives ruvota's print file.
std::vector<std::vector<double>> simulate(const std::string& id, const std::string& runpar,
                                          const std::string& wind, std::string& print) {
  TempDir dir;
  for (const char* f : {"airfoils.dat", "regulator.dat", "initial.cmd", "wind-gust.dat"})
    std::filesystem::copy_file(turbine_file(f), dir / f);
  std::filesystem::copy_file(turbine_file(runpar), dir / "ruvota.runpar");
  std::string sys = read_file(turbine_file("sys-" + id + ".dat"));
  if (!wind.empty()) {
    const std::string card = "\n15.0 0.0 0.0\n";
    const auto at = sys.find(card);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) sys.replace(at, card.size(), "\n" + wind + " 0.0 0.0\n");
  }
  write_file(dir / ("sys-" + id + ".dat"), sys);
  write_file(dir / "VORK_DEF.DAT", "\n" + id + "\nA1\ninitial.cmd\nruvota.runpar\n");
  const auto k = run_program(VORK_KEPLAN, {}, "");
  EXPECT_EQ(k.status, 0) << k.output;
  const auto r = run_program(VORK_PROGRAM, {}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos) << r.output;
  print = read_file(dir / ("prd-" + id + "-A1.lis"));
  return rows_of(read_file(dir / "WindTurbineResults.txt"));
}

TEST(ReferenceTurbine, SettlesInEachControlRegionAsPublished) {
  struct Run {
    const char* id;
    const char* wind;  // replaces the 15 m/s wind card when not empty
    double speed;
  };
  std::map<double, Settled> by_wind;
  // The cut-out wind of 25 m/s: the start-up swings the rotor far past its rated speed, from
  // which the pitch regulator brings it back to its rated speed.
  for (const Run& run : {Run{"R08", "", 8.0}, Run{"R11", "", 11.4}, Run{"R15", "", 15.0},
                         Run{"R15", "20.0", 20.0}, Run{"R15", "25.0", 25.0}}) {
    SCOPED_TRACE(run.speed);
    std::string print;
    const Settled s = settle(simulate(run.id, "ruvota.runpar", run.wind, print));
    // 2**11 steps of 0.05 s, each stored.
    ASSERT_EQ(s.rows, 2048u);
    // No lookup in the single-Reynolds airfoil tables fails: the aerodynamics module prints
    // no report.
    EXPECT_EQ(print.find("aerodynamics module has encountered"), std::string::npos);
    // The hub wind is the wind of the run, seen 5 deg off the tilted shaft: the bearings keep
    // the shaft where it was.
    EXPECT_NEAR(s.wind, run.speed, 0.01 * run.speed);
    EXPECT_NEAR(s.cross_wind / s.shaft_wind, std::tan(5.0 * kPiD / 180.0), 0.01);
    // Settled: the speed stays within 0.1 % over the last 10 s.
    EXPECT_LT(s.rpm_spread, 1e-3 * s.generator_rpm);
    // The generator speed is the rotor speed through the gear box.
    EXPECT_NEAR(s.generator_rpm, s.omega * kGearRatio * 30.0 / kPiD, 2e-3 * s.generator_rpm);
    // A settled rotor gives the generator what the wind gives the rotor.
    EXPECT_NEAR(s.rotor_kw, s.generator_kw, 0.01 * s.generator_kw);
    // The wind drives the rotor, below the momentum limits: Betz for the power, a stopped
    // flow for the thrust.
    const double area = kPiD * kRadius * kRadius;
    const double dynamic = 0.5 * kAirDensity * area * s.wind * s.wind;  // N
    const double cp = s.rotor_kw * 1000.0 / (dynamic * s.wind);
    const double ct = s.thrust * 1000.0 / dynamic;
    EXPECT_GT(cp, 0.0);
    EXPECT_LT(cp, 16.0 / 27.0);
    EXPECT_GT(ct, 0.0);
    EXPECT_LT(ct, 1.0);
    by_wind[run.speed] = s;
  }

  // Region 2: zero pitch, the torque law K w^2 at the generator, and the optimal tip-speed
  // ratio within a few per cent.
  const Settled& r2 = by_wind[8.0];
  EXPECT_EQ(r2.pitch, 0.0);
  const double wg = r2.omega * kGearRatio;
  EXPECT_NEAR(r2.torque / kGearRatio, kRegion2Constant * wg * wg, 0.01 * r2.torque / kGearRatio);
  EXPECT_NEAR(r2.omega * kRadius / r2.wind, kOptimalTsr, 0.03 * kOptimalTsr);

  // Region 3: the rated generator speed and electrical power within 2 %, the pitch rising with
  // the wind.
  for (double v : {11.4, 15.0, 20.0, 25.0}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(by_wind[v].generator_rpm, kRatedGeneratorRpm, 0.02 * kRatedGeneratorRpm);
    EXPECT_NEAR(by_wind[v].generator_kw * kEfficiency, kRatedElectricalKw,
                0.02 * kRatedElectricalKw);
  }
  EXPECT_LT(by_wind[11.4].pitch, by_wind[15.0].pitch);
  EXPECT_LT(by_wind[15.0].pitch, by_wind[20.0].pitch);
  EXPECT_LT(by_wind[20.0].pitch, by_wind[25.0].pitch);
  EXPECT_GT(by_wind[15.0].pitch, 5.0);
  EXPECT_NEAR(by_wind[25.0].pitch, kPitchAtCutOut, 1.0);
  // The thrust peaks at rated and falls as the blades pitch.
  EXPECT_GT(by_wind[11.4].thrust, by_wind[8.0].thrust);
  EXPECT_GT(by_wind[11.4].thrust, by_wind[15.0].thrust);
  EXPECT_GT(by_wind[15.0].thrust, by_wind[20.0].thrust);
  EXPECT_GT(by_wind[20.0].thrust, by_wind[25.0].thrust);
}

// In the gusty wind the turbine goes back and forth between region 2 (zero pitch, below rated
// power) and region 3 (pitched, rated power), and the regulator keeps the overspeed small.
TEST(ReferenceTurbine, GustyWindCrossesRated) {
  std::string print;
  const auto rows = simulate("RGUST", "ruvota-gust.runpar", "", print);
  // 2**12 steps of 0.05 s, each stored.
  ASSERT_EQ(rows.size(), 4096u);
  const double rated_kw = kRatedElectricalKw / kEfficiency;
  int below = 0, pitched = 0, at_rated = 0;
  double wind_lo = 1e30, wind_hi = 0, rpm_hi = 0;
  for (const auto& r : rows) {
    if (r[0] < 30.0) continue;  // the spin-up
    const double wind = std::sqrt(r[7] * r[7] + r[8] * r[8] + r[9] * r[9]);
    wind_lo = std::min(wind_lo, wind);
    wind_hi = std::max(wind_hi, wind);
    rpm_hi = std::max(rpm_hi, r[2]);
    // The generator power never exceeds its rated value.
    EXPECT_LE(r[5], 1.0005 * rated_kw) << "t = " << r[0];
    if (r[3] == 0.0 && r[5] < 0.95 * rated_kw) ++below;
    // Pitched beyond the region-3 threshold of 1 deg the generator holds the rated power, but
    // for the moments in which the torque, limited in its rate, catches up after a return to
    // region 2.
    if (r[3] > 1.0) {
      ++pitched;
      if (std::fabs(r[5] - rated_kw) < 5e-4 * rated_kw) ++at_rated;
    }
  }
  EXPECT_GT(at_rated, 0.9 * pitched);
  EXPECT_LT(wind_lo, 10.0);
  EXPECT_GT(wind_hi, 13.0);
  EXPECT_GT(below, 200);
  EXPECT_GT(pitched, 200);
  EXPECT_LT(rpm_hi, 1.1 * kRatedGeneratorRpm);
}

// The files of the example are those that make_rotor.py makes from the published tables.
TEST(ReferenceTurbine, ExampleFilesAreTheScriptsOutput) {
  const std::string python = testing::numpy_python();
  ASSERT_FALSE(python.empty());
  TempDir dir;
  std::filesystem::copy_file(turbine_file("make_rotor.py"), dir / "make_rotor.py");
  std::filesystem::create_directory_symlink(turbine_file("data"), dir / "data");
  const auto made = run_program(python, {"make_rotor.py"}, "");
  ASSERT_EQ(made.status, 0) << made.output;
  for (const char* f : {"airfoils.dat", "regulator.dat", "sys-R08.dat", "sys-R11.dat",
                        "sys-R15.dat", "sys-RGUST.dat", "wind-gust.dat"})
    EXPECT_EQ(read_file(dir / f), read_file(turbine_file(f))) << f;
}

}  // namespace
}  // namespace vork
