// The bundled wind turbine simulated unattended: keplan writes its initial condition file and
// ruvota runs the example's run parameters, the rotor spinning up in the steady wind until the
// generator cuts in. Every stored step gives one row of "WindTurbineResults.txt"; a row's
// generator power is its torque times the rotor speed, as the regulator computes it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::read_file;
using testing::run_program;
using testing::TempDir;


// The columns of a row of the result file used here.
enum Column { kTime = 0, kOmega = 1, kTorque = 4, kGeneratorPower = 5 };
constexpr int kColumns = 19;

std::vector<std::vector<double>> rows_after_heading(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::vector<std::vector<double>> rows;
  for (int heading = 0; heading < 2 && std::getline(in, line); ++heading) {
  }
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> row;
    double v = 0;
    while (fields >> v) row.push_back(v);
    EXPECT_EQ(row.size(), static_cast<std::size_t>(kColumns)) << line;
    rows.push_back(row);
  }
  return rows;
}

TEST(WindTurbineRun, UnattendedRunWritesOneRowPerStoredStep) {
  TempDir dir;
  for (const char* f : {"sys-WIND.dat", "regulator.dat", "airfoils.dat", "initial.cmd",
                        "ruvota.runpar"})
    std::filesystem::copy_file(testing::example_file(f, "wind-turbine"), dir / f);
  std::filesystem::copy_file(testing::example_file("ruvota.VORK_DEF.DAT", "wind-turbine"),
                             dir / "VORK_DEF.DAT");
  const auto k = run_program(VORK_KEPLAN, {}, "");
  ASSERT_EQ(k.status, 0) << k.output;
  ASSERT_TRUE(std::filesystem::exists(dir / "ini-WIND-A1.qob"));
  const auto r = run_program(VORK_PROGRAM, {}, "");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("MODULE SUCCESSFULLY TERMINATED"), std::string::npos) << r.output;

  const std::string results = read_file(dir / "WindTurbineResults.txt");
  ASSERT_EQ(results.substr(0, 10), "      Time");
  const auto rows = rows_after_heading(results);
  // NT = 2**11 steps of 0.25 s, each stored.
  ASSERT_EQ(rows.size(), 2048u);
  bool generating = false;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    ASSERT_EQ(row.size(), static_cast<std::size_t>(kColumns));
    for (double v : row) ASSERT_TRUE(std::isfinite(v)) << "row " << i;
    EXPECT_NEAR(row[kTime], 0.25 * static_cast<double>(i), 1e-3);
    // The regulator's power uses the rotor speed through its 0.2 s filter: equal within the
    // rounding of the printed values and the filter's lag.
    const double product = row[kTorque] * row[kOmega];
    EXPECT_NEAR(row[kGeneratorPower], product, 0.002 + 0.01 * std::fabs(product)) << "row " << i;
    generating = generating || row[kTorque] > 0.0;
  }
  // The rotor turns in the wind and has reached the generator's cut-in by the end of the run:
  // 70.16 rad/s generator speed through the gear ratio 97.
  EXPECT_GT(rows.back()[kOmega], 0.0);
  EXPECT_NEAR(rows.back()[kOmega], 70.16224 / 97.0, 0.03);
  EXPECT_TRUE(generating);
}

}  // namespace
}  // namespace vork
