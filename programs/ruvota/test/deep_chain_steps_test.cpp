// The body step a dynamic line on a body moved as given asks, on a deeper chain than the bundled
// one, run as a user runs it: the barge moved by a motion file of 0.01 s rows, 2 m in surge at
// 5 s, its first line a chain of 700 m (200 kg/m, EA 8.5E+05 kN, diameter 0.18 m) in 200 m of
// water, fairlead 10 m down, anchor 600 m off, in 20, 40 and 80 elements, dynamic; the stored
// fairlead tension read back from the time series file.
// - At body steps of 0.1, 0.2 and 0.25 s (20 steps a period and more) the first harmonic of the
//   stored tension is the 0.01 s run's within 1.5 %, and within 0.3 % of the 0.01 s run's
//   sampled at the same step (the rest is the sampling: the stored tension's higher harmonics
//   folded onto the first by so few samples a period, not the coupling).
// - At 0.5 s (10 steps a period) it falls 10 to 20 % short of the 0.01 s run sampled at 0.5 s:
//   the step that docs/dynamic-lines.md no longer allows.
// - Heaved 2 m at 5 s, the catenary line peaks as a general line of the same chain beside it in
//   160 elements; the touchdown table of docs/dynamic-lines.md held to the runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979323846;

// s with every `from` replaced by `to` (at least one must stand there).
void swap_all(std::string& s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  for (; at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// The first harmonic of whole periods (`periods` of them) as a complex amplitude.
std::complex<double> first_harmonic(const std::vector<double>& x, int32_t periods) {
  std::complex<double> s = 0;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    s += x[i] * std::polar(1.0, -2 * kPi * periods * static_cast<double>(i) / n);
  return 2.0 * s / n;
}

// The bundled barge in calm water, moved by motion.txt, on four deep chains of `elements`.
std::string barge_on_deep_chains(int32_t elements) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  swap_all(s, "0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n");
  swap_all(s, "15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n");
  swap_all(s, "' body type 1: large volume, total 6 degrees of freedom\n1\n",
           "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n");
  swap_all(s, "' depth at the global origin [m]\n150.0\n", "' depth at the global origin [m]\n200.0\n");
  // Each line placed by its direction and its anchor's horizontal distance, 600 m.
  for (int32_t l = 1; l <= 4; ++l)
    swap_all(s, std::to_string(l) + " 1 1 0 0\n", std::to_string(l) + " 1 2 0 0\n");
  swap_all(s, " 13.0 -4.0\n", " 13.0 -10.0\n");
  for (const char* dir : {"45.0", "135.0", "225.0", "315.0"})
    swap_all(s, std::string(dir) + " 373.4 0.0\n", std::string(dir) + " 600.0 0.0\n");
  swap_all(s, "1 1 0.0 -150.0 3000.0 0.0\n", "1 1 0.0 -200.0 5000.0 0.0\n");
  swap_all(s, "1 0 40 0 850.0 0.0\n", "1 0 " + std::to_string(elements) + " 0 700.0 0.0\n");
  swap_all(s, "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n", "1 0.18 2.1E8 0.15906 1.962 0.87 2.4 1.15\n");
  return s;
}

// The motion file: `rows` rows of 0.01 s, 2 m at `period` [s] in degree of freedom `dof` (0
// surge, 2 heave), the others still.
std::string motion_rows(int32_t rows, double period, int32_t dof) {
  std::string f = "6\n" + std::to_string(rows) + "\n0.01\n";
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < 6; ++j) {
      char value[32];
      std::snprintf(value, sizeof value, j == dof ? "%.6f" : "0.0",
                    2.0 * std::sin(2 * kPi * i * 0.01 / period));
      f += value;
      f += j < 5 ? " " : "\n";
    }
  }
  return f;
}
std::string surge_rows(int32_t rows, double period) { return motion_rows(rows, period, 0); }

TEST(DeepChainSteps, TheFirstHarmonicOfTheTensionHoldsAtTwentyStepsAPeriod) {
  constexpr double kPeriod = 5.0;
  for (int32_t elements : {20, 40, 80}) {
    SCOPED_TRACE(elements);
    std::string ini;
    {
      TempDir dir;
      write_file("motion.txt", surge_rows(2700, kPeriod));
      const ProgramResult k = StaticBatch{.system = barge_on_deep_chains(elements)}.run(VORK_KEPLAN);
      ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
      ini = read_file(dir / "ini-DEMO-A1.qob");
    }
    ASSERT_FALSE(ini.empty());
    // Line 1's stored tension over three periods after two, at the step dt.
    auto run = [&](double dt) {
      TempDir dir;
      const int32_t per = static_cast<int32_t>(std::lround(kPeriod / dt)), steps = 5 * per;
      write_file("motion.txt", surge_rows(2700, kPeriod));
      write_file("ini-DEMO-A1.qob", ini);
      std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1",
                                        "power_of_2_fft = 12", "time_step = " + std::to_string(dt)});
      runpar += "number_simulation_steps = " + std::to_string(steps) +
                "\nstore_resultant_positioning_element_forces = 1\ndynamic_mooring_lines = 1:1\n";
      const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
      EXPECT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
      const std::vector<float> t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10).values;
      EXPECT_EQ(t.size(), static_cast<size_t>(steps));
      return t.size() == static_cast<size_t>(steps)
                 ? std::vector<double>(t.begin() + 2 * per, t.end())
                 : std::vector<double>{};
    };
    const std::vector<double> fine = run(0.01);
    ASSERT_FALSE(fine.empty());
    const double reference = std::abs(first_harmonic(fine, 3));
    ASSERT_GT(reference, 20.0);
    for (double dt : {0.1, 0.2, 0.25, 0.5}) {
      SCOPED_TRACE(dt);
      const std::vector<double> t = run(dt);
      ASSERT_FALSE(t.empty());
      // The fine run at the same stored instants.
      std::vector<double> sampled;
      const size_t every = static_cast<size_t>(std::lround(dt / 0.01));
      for (size_t i = 0; i < fine.size(); i += every) sampled.push_back(fine[i]);
      const double h = std::abs(first_harmonic(t, 3)), same = std::abs(first_harmonic(sampled, 3));
      std::printf("%d elements, body step %.2f s: first harmonic %.2f kN, %+.2f %% off the 0.01 s "
                  "run's %.2f kN, %+.2f %% off it sampled at the step\n",
                  elements, dt, h, 100 * (h / reference - 1), reference, 100 * (h / same - 1));
      if (dt <= 0.25) {
        EXPECT_NEAR(h, reference, 0.015 * reference);
        EXPECT_NEAR(h, same, 0.003 * same);
      } else {
        EXPECT_LT(h, 0.9 * same);
      }
    }
  }
}

// The deep chains of `elements` with a general line of the same chain in as many elements beside
// the first, from its fairlead to its anchor (the first line's direction, 45 degrees, and its
// anchor's distance `span` [m]) on a sea bed whose spring per node (500 kN/m) sinks it 3 cm.
std::string deep_chains_with_general_line(double span, int32_t elements) {
  std::string s = barge_on_deep_chains(elements);
  char line[64], anchor[96];
  std::snprintf(line, sizeof line, "45.0 %.1f 0.0\n", span);
  swap_all(s, "45.0 600.0 0.0\n", line);
  const double out = span / std::sqrt(2.0);
  std::snprintf(anchor, sizeof anchor, "ANCHOR FIXED GLOBAL %.4f %.4f -200.0\n", 48.0 + out,
                13.0 + out);
  const std::string general =
      std::string("GENE LINE DATA\nLINE NODE DEFI\nFAIR BODY LOCAL 48.0 13.0 -10.0 BARGE\n") +
      anchor + "LINE TYPE DEFI\nCHAIN\nSEGMENT CHAIN180 700.0 " + std::to_string(elements) +
      "\nCROS SECT DEFI\nCHAIN180 0.18 2.1E8 0.15906 1.962 0.87 2.4 1.15\n"
      "LINE SYST DEFI\nDEEP\nLINE TOPO DATA\nL1 CHAIN ANCHOR FAIR\n"
      "BOTT CONT DATA\n0.0 0.0 -200.0 0.0 0.0 1.0 500.0 -200.0 0.5 0.01 50\n";
  swap_all(s, "ENVI DATA SPEC\n", general + "ENVI DATA SPEC\n");
  return s;
}

// The figure of docs/dynamic-lines.md's touchdown table in the row that starts with `row` and
// the column of the anchor's distance `span` [m]; 0 where it stands nowhere.
double touchdown_figure(const std::string& row, double span) {
  const std::string doc =
      read_file(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dynamic-lines.md");
  const size_t table = doc.find("| line, elements (length) | 598 m |");
  const size_t at = doc.find("\n| " + row + " |", table);
  if (table == std::string::npos || at == std::string::npos) return 0.0;
  // Columns 598, 600 and 602 m after the row's name.
  size_t p = at + 4 + row.size();
  for (int32_t c = 0; c < static_cast<int32_t>(std::lround((span - 598.0) / 2.0)); ++c)
    p = doc.find('|', p + 1);
  return std::atof(doc.c_str() + p + 1);
}

// The fairlead heaved 2 m at 5 s at a body step of 0.01 s, in one run: the catenary dynamic line
// and the dynamic general line of the same chain, where the grounded chain, frictionless, goes
// slack in each down-stroke and is snapped taut again.
// - In 160 elements (4.4 m) both give the same largest tension in each period after two (within
//   5 %; 3 % at the spans here).
// - In 80 (8.75 m) either line's largest tension swings by 8 to 17 % as the span moves by 2 m and
//   the touchdown stands elsewhere among the nodes, 9 % apart at 600 m: what docs/dynamic-lines.md
//   (Touchdown) says, its figures held here to the runs at 598, 600 and 602 m.
TEST(DeepChainSteps, InHeaveTheTouchdownsLargestTensionConvergesInItsElements) {
  constexpr int32_t kPer = 500, kPeriods = 8;  // steps of 0.01 s a period, periods
  for (int32_t elements : {80, 160}) {
    const std::string length = elements == 80 ? " (8.75 m)" : " (4.4 m)";
    for (double span : {598.0, 600.0, 602.0}) {
      SCOPED_TRACE(std::to_string(elements) + " elements, span " + std::to_string(span));
      TempDir dir;
      write_file("motion.txt", motion_rows(kPeriods * kPer + 100, 5.0, 2));
      const ProgramResult k =
          StaticBatch{.system = deep_chains_with_general_line(span, elements)}.run(VORK_KEPLAN);
      ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
      std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1",
                                        "power_of_2_fft = 13", "time_step = 0.01"});
      runpar += "number_simulation_steps = " + std::to_string(kPeriods * kPer) +
                "\nstore_resultant_positioning_element_forces = 1\n"
                "store_resultant_general_line_forces = 1\n"
                "dynamic_mooring_lines = 1:1\ndynamic_general_lines = DEEP\n";
      const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
      ASSERT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
      const std::string print = read_file("prd-DEMO-A1.lis"), n = std::to_string(elements);
      EXPECT_NE(print.find("OF BODY   1, " + std::string(n.size() < 3 ? " " : "") + n + " ELEMENTS"),
                std::string::npos);
      EXPECT_NE(print.find("OF SYSTEM DEEP,  " + std::string(n.size() < 3 ? " " : "") + n +
                           " ELEMENTS"),
                std::string::npos);
      const std::vector<float> cat = stored_channel("pre-DEMO-A1.qob", 20, 1, 10).values;
      const std::vector<float> gen = stored_channel("pre-DEMO-A1.qob", 6, 1, 10).values;
      ASSERT_EQ(cat.size(), static_cast<size_t>(kPeriods * kPer));
      ASSERT_EQ(gen.size(), cat.size());
      for (int32_t p = 2; p < kPeriods; ++p) {
        const auto from = cat.begin() + p * kPer, gfrom = gen.begin() + p * kPer;
        const double c = *std::max_element(from, from + kPer);
        const double g = *std::max_element(gfrom, gfrom + kPer);
        const double least = *std::min_element(from, from + kPer);
        std::printf("%d elements, span %.0f m, period %d: largest tension %.1f kN on the "
                    "catenary line, %.1f kN on the general line\n",
                    elements, span, p + 1, c, g);
        if (elements == 160) {
          EXPECT_NEAR(c, g, 0.05 * g);
        }
        EXPECT_GT(least, 50.0);     // the fairlead never slack
        EXPECT_GT(c, 1.5 * least);  // a swing of the tension, not a line at rest
      }
      const double c = *std::max_element(cat.begin() + 2 * kPer, cat.end());
      const double g = *std::max_element(gen.begin() + 2 * kPer, gen.end());
      EXPECT_NEAR(touchdown_figure("catenary, " + n + length, span), c, 0.01 * c);
      EXPECT_NEAR(touchdown_figure("general, " + n + length, span), g, 0.01 * g);
    }
  }
}

}  // namespace
}  // namespace vork
