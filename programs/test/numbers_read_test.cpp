// The numbers an engineer finally reads from the output programs, each against a value computed
// here from what the programs themselves export: a filtered series at its ends, the moments of a
// series of very small values, and the units of every label of the print and plot files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/unit_labels.h"
#include "frame/test/example_runs.h"
#include "programs/test/output_programs_run.h"

namespace vork {
namespace {

using namespace testing;

// The barge's statics and a time-domain run of 512 steps of 0.5 s in the working directory;
// the defaults file then left for the output programs.
void simulate_barge() {
  ASSERT_EQ(StaticBatch{}.run(VORK_KEPLAN).status, 0);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  ASSERT_EQ(r.status, 0) << r.output;
  write_file("VORK_DEF.DAT", "\nDEMO\nA1\n");
}

// zobane on the run's results: files defined from the defaults, then `analyses` (answers of the
// menu "Selection of analysis"; statistics on the screen wait for two returns), then the end of
// the run.
ProgramResult zobane(const std::string& analyses) {
  return run_program(VORK_ZOBANE, {},
                     "@ FILE 3\n\n\n1\nn\n\n\n3\n" + analyses + "0\n99\n",
                     {{"VORK_GPGS_SCREEN", "none"}});
}

// The values of an ASCII export of the output program (four heading lines, then one value a
// line).
std::vector<double> exported_values(const std::string& file) {
  std::istringstream in(read_file(file));
  std::string line;
  for (int k = 0; k < 4; ++k) std::getline(in, line);
  std::vector<double> out;
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// The value printed after "- `name` =" at or after `from` in an output program's print file.
double printed_value(const std::string& print, const std::string& name, std::size_t from) {
  const std::size_t at = print.find("- " + name + std::string(7 - name.size(), ' ') + "=", from);
  EXPECT_NE(at, std::string::npos) << name;
  if (at == std::string::npos) return NAN;
  return std::stod(print.substr(at + 10, print.find('(', at + 10) - at - 10));
}

// The ideal low pass of the series x (time step dt) as if it went on mirrored at both ends:
// every frequency k / (2 n dt) below fc of the mirrored series of 2 n values, a transform
// written out here.
std::vector<double> mirrored_low_pass(const std::vector<double>& x, double dt, double fc) {
  const std::size_t n = x.size(), m = 2 * n;
  std::vector<double> y(x);
  y.insert(y.end(), x.rbegin(), x.rend());
  std::vector<double> out(n, 0.0);
  const double pi = 3.14159265358979;
  for (std::size_t k = 0; k <= m / 2 && k / (m * dt) < fc; ++k) {
    double re = 0, im = 0;
    for (std::size_t j = 0; j < m; ++j) {
      re += y[j] * std::cos(2 * pi * double(k * j % m) / m);
      im -= y[j] * std::sin(2 * pi * double(k * j % m) / m);
    }
    const double weight = (k == 0 || k == m / 2) ? 1.0 : 2.0;
    for (std::size_t i = 0; i < n; ++i)
      out[i] += weight / m *
                (re * std::cos(2 * pi * double(k * i % m) / m) -
                 im * std::sin(2 * pi * double(k * i % m) / m));
  }
  return out;
}

// The barge's surge, exported as it is and low-passed at 20 s (an ideal cut): the filtered series
// is the ideal filter of the exported one mirrored at its ends, at every sample, the first and
// the last included. (A 512-step series filtered as it stood would have its start pulled toward
// its end: more than a metre for this surge.) A cut-off that lies outside the series'
// frequencies is refused with the reason, on the terminal and the print file, and nothing is
// exported: one longer than the series (300 s of 256 s), one shorter than two time steps.
TEST(OutputNumbers, FilteredSurgeEndsAreThoseOfTheMirroredSeries) {
  TempDir dir;
  simulate_barge();
  const auto z = zobane(
      "1\n1\n29\n1\n2\n1\n6\n2\nraw.txt\nSurge\nn\n"
      "5\n2\n20\n0\n6\n2\nlow.txt\nSurge, low-passed\nn\n"
      "5\n2\n300\n0\n6\n"
      "5\n3\n0.8\n0\n6\n");
  ASSERT_EQ(z.status, 0) << z.output;
  const std::vector<double> raw = exported_values("raw.txt");
  const std::vector<double> low = exported_values("low.txt");
  ASSERT_EQ(raw.size(), 512u);
  ASSERT_EQ(low.size(), 512u);
  const std::vector<double> want = mirrored_low_pass(raw, 0.5, 1.0 / 20.0);
  double worst = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (std::fabs(low[i] - want[i]) > worst) worst = std::fabs(low[i] - want[i]), at = i;
  EXPECT_LT(worst, 2e-4) << "at sample " << at;
  EXPECT_NEAR(low.front(), want.front(), 2e-4);
  EXPECT_NEAR(low.back(), want.back(), 2e-4);
  // The surge moves by metres over the run: the test would see a wrapped end.
  EXPECT_GT(*std::max_element(raw.begin(), raw.end()) - *std::min_element(raw.begin(), raw.end()),
            5.0);

  const std::string print = read_file("pro-DEMO-A1.lis");
  for (const std::string& reason :
       {std::string(" *** ERROR *** Cut-off period 300.0 s is not shorter than the series, whose "
                    "duration is 256.0 s,\nfurther analysis of selected response is skipped.\n"),
        std::string(" *** ERROR *** Cut-off period 0.8000 s is not longer than the shortest period"
                    " of the series, two time steps: 1.000 s,\nfurther analysis of selected "
                    "response is skipped.\n")}) {
    EXPECT_TRUE(has(z.output, reason)) << z.output;
    EXPECT_TRUE(has(print, reason)) << print;
  }
}

// The moments of a small drift force (the sway drift of the barge's head-on direction, a few
// hundredths of a newton in kN) are those computed here from its exported values, to the four
// digits printed, as for any other series: the unit does not make it a constant. The vertical
// wind force on the barge, zero throughout, is a constant series, and the print file says so.
TEST(OutputNumbers, SmallSeriesHaveTheirMomentsAndAConstantSaysSo) {
  TempDir dir;
  simulate_barge();
  const auto z = zobane(
      "1\n1\n17\n14\n2\n1\n6\n2\ndrift.txt\nDrift\nn\n"
      "2\n2\n20 -3 3\n6\n\n\n"
      "1\n1\n13\n3\n2\n2\n20 -3 3\n6\n\n\n");
  ASSERT_EQ(z.status, 0) << z.output;
  const std::vector<double> x = exported_values("drift.txt");
  ASSERT_EQ(x.size(), 512u);
  double mean = 0, m2 = 0, m3 = 0, m4 = 0;
  for (double v : x) mean += v / x.size();
  for (double v : x) {
    const double d = v - mean;
    m2 += d * d / x.size(), m3 += d * d * d / x.size(), m4 += d * d * d * d / x.size();
  }
  const double sd = std::sqrt(m2), skewness = m3 / (m2 * sd), excess = m4 / (m2 * m2) - 3;
  ASSERT_LT(sd, 1e-3);
  ASSERT_GT(std::fabs(skewness), 0.1);
  const std::string print = read_file("pro-DEMO-A1.lis");
  const std::size_t drift = print.find("Statistics of samplings points :");
  ASSERT_NE(drift, std::string::npos) << print;
  const auto four_digits = [](double v) { return 6e-4 * std::fabs(v) + 1e-12; };
  EXPECT_NEAR(printed_value(print, "STADEV", drift), sd, four_digits(sd));
  EXPECT_NEAR(printed_value(print, "SKEWNS", drift), skewness, four_digits(skewness) + 1e-3);
  EXPECT_NEAR(printed_value(print, "EXCESS", drift), excess, four_digits(excess) + 1e-3);

  const std::string constant = "The series is constant: its skewness and excess are not defined";
  const std::size_t flat = print.find("Statistics of samplings points :", drift + 1);
  ASSERT_NE(flat, std::string::npos) << print;
  EXPECT_EQ(print.find(constant), print.find(constant, flat)) << print;
  EXPECT_NE(print.find(constant, flat), std::string::npos) << print;
  EXPECT_EQ(printed_value(print, "STADEV", flat), 0.0);
}

// The generic labels of the unit-label table that the demo's units m, s and Mg print otherwise,
// as the table spells them and in capitals ("(rad/T)" and "(RAD/T)").
std::vector<std::string> generic_labels() {
  std::set<std::string> si;
  for (const UnitLabelRow& row : unit_label_table()) si.insert(std::string(row.mg));
  std::set<std::string> out;
  for (const UnitLabelRow& row : unit_label_table()) {
    if (row.generic == row.mg) continue;
    std::string upper(row.generic);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.insert(std::string(row.generic));
    if (!si.count(upper)) out.insert(upper);
  }
  return {out.begin(), out.end()};
}

// The demo's chain behind the static program: the simulation, zobane's analyses and snapshot
// with the example's answers (its snapshot drawn by zobane_plot) and wuxter's statistics and
// plot pages (on the plotting device that keeps its plot file). Every print file of zobane and
// wuxter and every plot file they write (the plot files of the graphics kit, their PostScript
// copies and zobane's own plot file) shows its labels in the run's units: none of the table's
// generic labels is left, and the converted ones are there.
TEST(OutputNumbers, EveryLabelOfTheOutputProgramsIsInTheRunsUnits) {
  TempDir dir;
  simulate_barge();
  ASSERT_NO_FATAL_FAILURE(output_road_test::run_output_programs_keeping_plot_files());

  const std::vector<std::string> generic = generic_labels();
  ASSERT_GT(generic.size(), 40u);
  std::string all;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string(), ext = e.path().extension().string();
    const bool print = (name.rfind("pro-", 0) == 0 || name.rfind("prx-", 0) == 0) && ext == ".lis";
    const bool plot = ext == ".plt" || ext == ".ps" || name.rfind("plo-", 0) == 0;
    if (!print && !plot) continue;
    ++files;
    const std::string text = read_file(e.path());
    all += text;
    for (const std::string& label : generic) {
      const std::size_t at = text.find(label);
      if (at == std::string::npos) continue;
      const std::size_t from = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at);
      ADD_FAILURE() << name << " shows " << label << ": "
                    << text.substr(from, std::min<std::size_t>(at - from + 40, 160));
    }
  }
  EXPECT_GE(files, 8);
  for (const char* si : {"(rad/s)", "Time (s)", "XG (m)", "(kN)", "(m2s/rad)", "(s)"})
    EXPECT_TRUE(has(all, si)) << si;
}

}  // namespace
}  // namespace vork
