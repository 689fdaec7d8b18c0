// The prescribed-motion recipe of docs/tasks.md run as the page writes it: the barge as a body of
// type 4 reading its motion from a file, through keplan and ruvota; the stored global position
// is the file's at every step, taken as it is at the run's step and along the straight line
// between rows at another step; a shorter file ends the run at its last row, and a file of one
// row is refused. The velocity and acceleration of a harmonic heave, stored and taken by the
// linear damping, are those of the step's own time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979;

// The recipe's motion: surge 2 m at 20 s and heave 1 m at 10 s.
double surge(double t) { return 2.0 * std::sin(2.0 * kPi * t / 20.0); }
double heave(double t) { return 1.0 * std::sin(2.0 * kPi * t / 10.0); }

std::string motion_file(int rows, double dt) {
  std::string out = "6\n" + std::to_string(rows) + "\n";
  char line[128];
  std::snprintf(line, sizeof line, "%g\n", dt);
  out += line;
  for (int i = 0; i < rows; ++i) {
    std::snprintf(line, sizeof line, "%.5f 0.0 %.5f 0.0 0.0 0.0\n", surge(i * dt), heave(i * dt));
    out += line;
  }
  return out;
}

// The page's code blocks of the section, in order: the body's type cards, the file's head.
std::vector<std::string> recipe_blocks() {
  const std::string text =
      manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "tasks.md");
  std::vector<std::string> blocks;
  std::string block;
  bool in_section = false;
  for (const std::string& l : manual_lines(text + "\n")) {
    if (l.rfind("## ", 0) == 0) in_section = l.find("prescribed motion") != std::string::npos;
    if (!in_section) continue;
    if (l.rfind("    ", 0) == 0) {
      block += l.substr(4) + "\n";
      continue;
    }
    if (!block.empty()) blocks.push_back(block);
    block.clear();
  }
  return blocks;
}

// The barge with the page's type cards in place of its own.
std::string moved_barge(const std::string& type_cards) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::string own = "' body type 1: large volume, total 6 degrees of freedom\n1\n";
  const std::size_t at = s.find(own);
  EXPECT_NE(at, std::string::npos);
  s.replace(at, own.size(), type_cards);
  return s;
}

struct MovedRun {
  ProgramResult keplan, ruvota;
  std::string print;
  StoredSeries x, z;
};

MovedRun run_moved_barge(const std::string& type_cards, const std::string& motion) {
  TempDir dir;
  MovedRun r;
  write_file("motion.txt", motion);
  r.keplan = StaticBatch{.system = moved_barge(type_cards)}.run(VORK_KEPLAN);
  r.ruvota = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 10"})}.run(VORK_RUVOTA);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  if (r.ruvota.status == 0) {
    r.x = stored_channel("pre-DEMO-A1.qob", 29, 1, 1);
    r.z = stored_channel("pre-DEMO-A1.qob", 29, 1, 3);
  }
  return r;
}

TEST(PrescribedMotion, TheRecipeMovesTheBodyAsItsFileSays) {
  const std::vector<std::string> blocks = recipe_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_NE(blocks[0].find("4 1\nmotion.txt\n"), std::string::npos) << blocks[0];
  // The page's head and first rows are those of the file made here.
  const std::string head = blocks[1].substr(0, blocks[1].find("...\n"));
  ASSERT_EQ(motion_file(2001, 0.5).rfind(head, 0), 0u) << head;

  struct Case {
    int rows;
    double file_dt;
    std::size_t steps;  // the stored steps: the run's 2^10, or the file's rows
  } cases[] = {
      {2001, 0.5, 1024},   // the run's step: the rows as they are
      {4001, 0.25, 1024},  // every other row
      {2001, 0.3, 1024},   // the straight line between the two rows around each step
      {600, 0.5, 600},     // shorter than the run: it ends at the last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows " + std::to_string(c.file_dt) + " s apart");
    const MovedRun r = run_moved_barge(blocks[0], motion_file(c.rows, c.file_dt));
    ASSERT_EQ(r.keplan.status, 0) << r.keplan.output;
    ASSERT_EQ(r.ruvota.status, 0) << r.ruvota.output << r.print;
    EXPECT_TRUE(has(r.print, "Motion time series read from file: motion.txt"));
    ASSERT_EQ(r.x.values.size(), c.steps);
    ASSERT_EQ(r.z.values.size(), c.steps);
    // The file's rows (rounded as written) on the straight line between the two around t.
    auto between = [&](double (*f)(double), double t) {
      const int k = static_cast<int>(std::floor(t / c.file_dt + 1e-9));
      const double w = t / c.file_dt - k;
      auto row = [&](int j) { return std::round(f(j * c.file_dt) * 1e5) / 1e5; };
      return w < 1e-9 ? row(k) : (1 - w) * row(k) + w * row(k + 1);
    };
    double worst = 0;
    for (std::size_t i = 0; i < c.steps; ++i) {
      const double t = static_cast<double>(i) * r.x.dt;
      worst = std::max({worst, std::fabs(r.x.values[i] - between(surge, t)),
                        std::fabs(r.z.values[i] - between(heave, t))});
    }
    EXPECT_LT(worst, 2e-5);
    EXPECT_GT(*std::max_element(r.x.values.begin(), r.x.values.end()), 1.99f);
    // A file shorter than the run says so.
    EXPECT_EQ(has(r.print, "The series file motion.txt of body 1"), c.steps < 1024) << r.print;
    if (c.steps < 1024) {
      EXPECT_TRUE(has(r.print, "ends after     600 of the run's    1024 time steps: the run is "
                               "shortened to     600 steps."))
          << r.print;
    }
  }
}

// The barge heaved 0.5 m at 8 s, at the run's step and at half of it: the stored velocity
// (response 32) and acceleration (response 30) of every step are those of the motion at the
// step's own time, a w cos(w t) and -a w^2 sin(w t), and the stored linear damping force
// (response 10) is -D33 times that velocity, D33 the barge's LINE DAMP heave term.
TEST(PrescribedMotion, VelocityAndAccelerationAreThoseOfTheStepsOwnTime) {
  const std::vector<std::string> blocks = recipe_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  constexpr double kAmplitude = 0.5, kPeriod = 8.0, kD33 = 1.4119e3;
  const double w = 2 * kPi / kPeriod;
  for (const double dt : {0.5, 0.25}) {
    SCOPED_TRACE("step " + std::to_string(dt));
    const int rows = static_cast<int>(600 / dt) + 1;
    std::string file = "6\n" + std::to_string(rows) + "\n";
    char line[128];
    std::snprintf(line, sizeof line, "%g\n", dt);
    file += line;
    for (int i = 0; i < rows; ++i) {
      std::snprintf(line, sizeof line, "0.0 0.0 %.7f 0.0 0.0 0.0\n",
                    kAmplitude * std::sin(w * i * dt));
      file += line;
    }
    TempDir dir;
    write_file("motion.txt", file);
    const ProgramResult k = StaticBatch{.system = moved_barge(blocks[0])}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output;
    char step[64];
    std::snprintf(step, sizeof step, "time_step = %g", dt);
    const ProgramResult r =
        UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 10", step,
                                             "store_wind_forces = 0", "store_total_forces = 0"}) +
                                "store_local_velocity = 1\nstore_global_acceleration = 1\n"
                                "store_linear_damping = 1\n"}
            .run(VORK_RUVOTA);
    ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-DEMO-A1.lis");
    const StoredSeries v = stored_channel("pre-DEMO-A1.qob", 32, 1, 3);
    const StoredSeries acc = stored_channel("pre-DEMO-A1.qob", 30, 1, 3);
    const StoredSeries damping = stored_channel("pre-DEMO-A1.qob", 10, 1, 3);
    ASSERT_EQ(v.values.size(), 1024u);
    ASSERT_EQ(acc.values.size(), 1024u);
    ASSERT_EQ(damping.values.size(), 1024u);
    ASSERT_NEAR(v.dt, dt, 1e-6);
    // Amplitude and phase of each series by a least-squares fit of cos and sin over whole
    // periods, against the closed form's; every step within a share of the amplitude.
    const auto fit = [&](const std::vector<float>& y, double& amplitude, double& phase) {
      const std::size_t n = static_cast<std::size_t>(std::lround(16 * kPeriod / dt));
      double c = 0, s = 0;
      for (std::size_t i = 0; i < n; ++i) {
        c += y[i] * std::cos(w * i * dt);
        s += y[i] * std::sin(w * i * dt);
      }
      amplitude = 2 * std::hypot(c, s) / n;
      phase = std::atan2(-s, c) * 180 / kPi;  // of amplitude cos(w t + phase)
    };
    double amplitude = 0, phase = 0;
    fit(v.values, amplitude, phase);
    EXPECT_NEAR(amplitude, kAmplitude * w, 0.005 * kAmplitude * w);
    EXPECT_NEAR(phase, 0.0, 0.5);
    fit(acc.values, amplitude, phase);
    EXPECT_NEAR(amplitude, kAmplitude * w * w, 0.01 * kAmplitude * w * w);
    EXPECT_NEAR(phase, 90.0, 0.5);  // -sin(w t) = cos(w t + 90 deg)
    // Within two rows of either end of the kept series the rows are off centre (at the very
    // first row the acceleration's error is of the order (w dt)^3): every other step is held.
    double worst_v = 0, worst_a = 0, worst_d = 0;
    for (std::size_t i = 2; i + 2 < v.values.size(); ++i) {
      const double t = static_cast<double>(i) * dt;
      worst_v = std::max(worst_v, std::fabs(v.values[i] - kAmplitude * w * std::cos(w * t)));
      worst_a = std::max(worst_a, std::fabs(acc.values[i] + kAmplitude * w * w * std::sin(w * t)));
      worst_d = std::max(worst_d, std::fabs(damping.values[i] + kD33 * v.values[i]));
    }
    EXPECT_LT(worst_v, 0.005 * kAmplitude * w);
    EXPECT_LT(worst_a, 0.01 * kAmplitude * w * w);
    EXPECT_LT(worst_d, 1e-4 * kD33 * kAmplitude * w);
  }
}

TEST(PrescribedMotion, AFileOfOneRowIsRefused) {
  const std::vector<std::string> blocks = recipe_blocks();
  ASSERT_EQ(blocks.size(), 2u);
  const MovedRun r = run_moved_barge(blocks[0], motion_file(1, 0.5));
  EXPECT_NE(r.ruvota.status, 0);
  EXPECT_TRUE(has(r.print, "THE SERIES FILE GIVES     1 TIME STEPS; AT LEAST 2 ARE NEEDED"))
      << r.print;
}

}  // namespace
}  // namespace vork
