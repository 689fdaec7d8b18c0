// The prescribed-motion recipe of docs/tasks.md run as the page writes it: the barge as a body of
// type 4 reading its motion from a file, through keplan and ruvota; the stored global position
// is the file's at every step, taken as it is at the run's step and along the straight line
// between rows at another step; a shorter file ends the run at its last row, and a file of one
// row is refused.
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
