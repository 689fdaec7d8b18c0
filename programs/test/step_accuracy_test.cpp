// The table of the step's errors on ruvota's page measured again: the bundled barge in a regular
// beam wave of 1 m and 6 s, through keplan and ruvota, for each row of the table's method, step
// and sub-steps; the roll and sway of the stored position at the wave's frequency over the last
// 600 s of 2048 s against the same run with Runge-Kutta at 0.0625 s, and its heave; the pitch
// in a head wave of the same height and period. Roll's and sway's errors are the stepping's;
// heave's and pitch's hold the radiation memory's too, which moves once per time step.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;
constexpr double kRecord = 2048.0;  // [s], every run's 2^n steps
// The wave's frequency as the transform's grid holds it: the nearest of k / kRecord to 1/6 Hz.
const double kOmega = 2 * kPi * std::round(kRecord / 6.0) / kRecord;

// A row of the page's table: the method's code, the step, its sub-steps, and the roll error,
// the sway error and sway phase shift the page gives [%, %, deg].
struct Row {
  int method = 0;
  double dt = 0;
  int nextra = 1;
  double roll = 0, sway = 0, phase = 0, heave = 0, pitch = NAN;  // pitch NAN: not given
};

std::vector<Row> page_rows() {
  const std::string page =
      manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "ruvota.md");
  std::vector<Row> rows;
  bool in_table = false;
  for (const std::string& l : manual_lines(page)) {
    if (l.rfind("| method | time step |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (l.rfind("|", 0) != 0) break;
    if (l.rfind("|---", 0) == 0) continue;
    std::vector<std::string> cells;
    for (std::size_t a = 1, b; (b = l.find('|', a)) != std::string::npos; a = b + 1)
      cells.push_back(l.substr(a, b - a));
    if (cells.size() < 5) continue;
    Row r;
    r.method = cells[0].find("Euler") != std::string::npos      ? 1
               : cells[0].find("Runge-Kutta") != std::string::npos ? 2
                                                                   : 3;
    r.dt = std::stod(cells[1]);
    const std::size_t in = cells[1].find(" in ");
    if (in != std::string::npos) r.nextra = std::stoi(cells[1].substr(in + 4));
    r.roll = std::stod(cells[3]);
    r.sway = std::stod(cells[4]);
    r.phase = std::stod(cells[4].substr(cells[4].find(',') + 1));
    r.heave = std::stod(cells[5]);
    if (cells.size() > 6 && cells[6].find_first_of("0123456789") != std::string::npos)
      r.pitch = std::stod(cells[6]);
    rows.push_back(r);
  }
  return rows;
}

// Amplitude and phase of the stored series at kOmega over the record's last 600 s: the least-
// squares fit of a cos + b sin + c (the mean offset of the drift kept out of the harmonic).
void fit(const StoredSeries& s, double& amplitude, double& phase) {
  double n[3][3] = {}, r[3] = {};
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double t = static_cast<double>(i) * s.dt;
    if (t < kRecord - s.dt - 600.0 - 1e-9) continue;
    const double f[3] = {std::cos(kOmega * t), std::sin(kOmega * t), 1.0};
    for (int j = 0; j < 3; ++j) {
      r[j] += f[j] * s.values[i];
      for (int k = 0; k < 3; ++k) n[j][k] += f[j] * f[k];
    }
  }
  const auto det = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  double x[2];
  for (int c = 0; c < 2; ++c) {  // Cramer's rule for the cos and sin coefficients
    double m[3][3];
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[j][k] = k == c ? r[j] : n[j][k];
    x[c] = det(m) / det(n);
  }
  amplitude = std::hypot(x[0], x[1]);
  phase = std::atan2(-x[1], x[0]) * 180 / kPi;
}

struct Motion {
  double roll = 0, sway = 0, phase = 0, heave = 0, pitch = 0;
};

// The run of `method` at `dt` in `nextra` sub-steps in the system of the working folder; with
// `head`, the pitch alone.
Motion run(int method, double dt, int nextra, bool head = false) {
  const int power = static_cast<int>(std::lround(std::log2(kRecord / dt)));
  std::ostringstream p;
  p << "wave_method = 2\nrandom_seed_waves = 1\nwind_method = 1\npower_of_2_fft = " << power
    << "\ntime_step = " << dt << "\nnumber_of_subdivisions = " << nextra
    << "\nhydrosystemfiltermethod = 1\nintegration_method = " << method << "\n";
  const ProgramResult r = UnattendedRun{.runpar = p.str()}.run(VORK_RUVOTA);
  EXPECT_EQ(r.status, 0) << r.output;
  Motion m;
  if (r.status != 0) return m;
  double other_phase = 0;
  if (head) {
    fit(stored_channel("pre-DEMO-A1.qob", 29, 1, 5), m.pitch, other_phase);
    return m;
  }
  fit(stored_channel("pre-DEMO-A1.qob", 29, 1, 4), m.roll, other_phase);
  fit(stored_channel("pre-DEMO-A1.qob", 29, 1, 2), m.sway, m.phase);
  fit(stored_channel("pre-DEMO-A1.qob", 29, 1, 3), m.heave, other_phase);
  return m;
}

TEST(StepAccuracy, TheErrorsOfThePagesTableAreTheRunsOnTheBarge) {
  const std::vector<Row> rows = page_rows();
  ASSERT_GE(rows.size(), 6u);
  // The barge in a regular beam wave in place of its sea, without wind and current.
  std::string system = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = system.find("IRRE WAVE SPEC");
  ASSERT_NE(from, std::string::npos);
  system.replace(from, system.find("\nEND", from) + 1 - from, "REGU WAVE SPEC\nREG6\n1\n1.0 6.0 0.0 90.0\n");
  std::string head_system = system;
  head_system.replace(head_system.find("1.0 6.0 0.0 90.0\n"), 17, "1.0 6.0 0.0 0.0\n");
  TempDir head_dir;
  ASSERT_EQ(StaticBatch{.system = head_system}.run(VORK_KEPLAN).status, 0);
  const Motion head_ref = run(2, 0.0625, 1, true);
  ASSERT_GT(head_ref.pitch, 0.001);  // [rad]
  std::vector<double> pitch;
  for (const Row& r : rows) pitch.push_back(std::isnan(r.pitch) ? NAN : run(r.method, r.dt, r.nextra, true).pitch);
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = system}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  const Motion ref = run(2, 0.0625, 1);
  ASSERT_GT(ref.roll, 0.1);  // [rad]: near roll resonance
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE("method " + std::to_string(r.method) + " step " + std::to_string(r.dt) +
                 " sub-steps " + std::to_string(r.nextra));
    const Motion m = run(r.method, r.dt, r.nextra);
    // The page rounds to 0.1; the runs agree with it within a little more.
    EXPECT_NEAR(100 * (m.roll / ref.roll - 1), r.roll, 0.1);
    EXPECT_NEAR(100 * (m.sway / ref.sway - 1), r.sway, 0.1);
    EXPECT_NEAR(m.phase - ref.phase, r.phase, 0.1);
    EXPECT_NEAR(100 * (m.heave / ref.heave - 1), r.heave, 0.1);
    if (!std::isnan(r.pitch)) {
      EXPECT_NEAR(100 * (pitch[i] / head_ref.pitch - 1), r.pitch, 0.1);
    }
  }
}

}  // namespace
}  // namespace vork
