// Catenary lines run with line dynamics on the road a user drives: the static program writes the
// barge's initial condition, the time-domain program runs it unattended with the lines named by
// `dynamic_mooring_lines`, and the stored channels are read back from the time series file.
// - Rest: in calm water the dynamic lines keep the tension the lines start with (within 0.1 %),
//   which is the quasi-static table's to the discretisation, and the barge moves as on the
//   quasi-static lines (to 1 cm).
// - Free swing: pushed off its initial place by its current, the barge swings about its new
//   place; the dynamic lines' drag damps that swing, the more the larger their drag.
// - Euler, Runge-Kutta and Newmark alike; two bodies, each with its own dynamic lines.
// The initial condition files are written by the static program without an equilibrium: they
// hold the barge at its initial place at the origin, its lines at their pretension.
// - The prescribed fairlead motion of the line's force routine at 5, 10 and 20 s and at a slow
//   period against the quasi-static table of the same line; the same at a third of the line's
//   sub-step; the barge moved as given by its motion file gives the same tension at every step.
// - Each line's damping and added mass from the run parameters, and the keys' refusals.
// - Refusals before the first step: a key that does not read, an item that names no catenary
//   line, a line whose stable sub-step is absurdly small.
// - Stored nodes and segment-end tensions: at rest they are the static chain of the line's point
//   weights, the fairlead node rides on the stored body motion, and the export program lists and
//   exports them as stored; a run without dynamic lines stores what it stored before.
// - A line with a buoy of a table of height or a clump weight, one of a non-linear elongation
//   curve and one on a sloping seabed: at rest in calm water at the static solver's tension
//   and shape.
// - Seabed friction: the grounded chain holds the changes of the fairlead's pull from its anchor.
// - A current, uniform or falling with depth: at rest the line's pull on its fairlead less its
//   anchor's is the Morison drag of its elements, each in the current at its own depth, on the
//   line's stored shape. A run whose lines see no current is the still-water run of the previous
//   model to the bit (its stored channels kept in test/data).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "forces/catenary_element.h"
#include "forces/dynamic_mooring.h"
#include "core/geometry.h"
#include "core/install.h"
#include "frame/dynamic_line_channels.h"
#include "frame/initial_condition.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "frame/test/example_runs.h"
#include "frame/test/manual_pages.h"
#include "lines/line_configuration.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/test/early_end_files.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kPi = 3.14159265358979323846;

// The bundled system with `from` replaced by `to` (each must stand in it).
std::string barge_with(const std::vector<std::pair<std::string, std::string>>& swaps) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  for (const auto& [from, to] : swaps) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

// The barge's current kept at the surface, where it pushes the hull, and taken away from the
// lines: 0.8 m/s at the surface falling to nothing 2 m down (the fairleads are 4 m down), so
// that the lines lie in still water and their motion alone drags them.
std::string surface_current_barge(std::vector<std::pair<std::string, std::string>> swaps = {}) {
  swaps.push_back({"2\n' speed [m/s], direction [deg], level [m]\n0.8 30.0 0.0\n0.2 30.0 -150.0\n",
                   "3\n0.8 30.0 0.0\n0.0 30.0 -2.0\n0.0 30.0 -150.0\n"});
  return barge_with(swaps);
}

// Calm water: no current; the wind is left out of the time-domain run, so it is also taken out
// of the statics.
std::string calm_barge(std::vector<std::pair<std::string, std::string>> swaps = {}) {
  swaps.push_back({"0.8 30.0 0.0\n0.2 30.0 -150.0\n", "0.0 30.0 0.0\n0.0 30.0 -150.0\n"});
  swaps.push_back({"15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"});
  return barge_with(swaps);
}

// The initial condition file of `system`, written by the static program.
std::string initial_condition(const std::string& system) {
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = system}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  return read_file(dir / "ini-DEMO-A1.qob");
}

// A run without waves or wind of `steps` steps of 0.5 s, the element forces and the positions
// stored, `extra` lines added.
std::string calm_runpar(int32_t steps, const std::string& extra) {
  std::string r = runpar_with({"wave_method = 1", "wind_method = 1", "power_of_2_fft = 11"});
  r += "number_simulation_steps = " + std::to_string(steps) + "\n";
  r += "store_resultant_positioning_element_forces = 1\n" + extra;
  return r;
}

struct RunResult {
  ProgramResult result;
  std::string print;
};
RunResult run_ruvota(const std::string& ini, const std::string& runpar) {
  write_file("ini-DEMO-A1.qob", ini);
  RunResult r;
  r.result = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
  r.print = read_file("prd-DEMO-A1.lis");
  return r;
}

double largest_deviation(const std::vector<float>& x, double from) {
  double d = 0;
  for (float v : x) d = std::max(d, std::fabs(v - from));
  return d;
}

TEST(DynamicLinesRun, InCalmWaterTheLinesStayWhereTheStaticProgramPutThem) {
  const std::string ini = initial_condition(calm_barge());
  ASSERT_FALSE(ini.empty());
  TempDir dir;
  // 600 s on the quasi-static lines, then on the dynamic ones.
  const RunResult q = run_ruvota(ini, calm_runpar(1200, ""));
  ASSERT_EQ(q.result.status, 0) << q.result.output << q.print;
  std::vector<float> table(5);
  std::vector<std::vector<float>> quasi(4);
  for (int32_t e = 1; e <= 4; ++e)
    table[e] = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e).values.front();
  for (int32_t c = 1; c <= 3; ++c) quasi[c] = stored_channel("pre-DEMO-A1.qob", 29, 1, c).values;
  const RunResult d = run_ruvota(ini, calm_runpar(1200, "dynamic_mooring_lines = all\n"));
  ASSERT_EQ(d.result.status, 0) << d.result.output << d.print;
  EXPECT_TRUE(has(d.print, " DYNAMIC MOORING LINE: ELEMENT   1 OF BODY   1,  40 ELEMENTS, SUB-STEP"))
      << d.print;
  // The barge moves as on the quasi-static lines (the lines' pull sinks it 4 cm from its
  // initial place on both), to a centimetre.
  for (int32_t c = 1; c <= 3; ++c) {
    const StoredSeries p = stored_channel("pre-DEMO-A1.qob", 29, 1, c);
    ASSERT_EQ(p.values.size(), 1200u);
    double worst = 0;
    for (size_t i = 0; i < p.values.size(); ++i)
      worst = std::max(worst, static_cast<double>(std::fabs(p.values[i] - quasi[c][i])));
    EXPECT_LT(worst, 0.01) << "position " << c;
  }
  for (int32_t e = 1; e <= 4; ++e) {
    SCOPED_TRACE(e);
    const StoredSeries t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e);
    const StoredSeries a = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + 1);
    const StoredSeries g = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + 2);
    ASSERT_EQ(t.values.size(), 1200u);
    ASSERT_EQ(a.values.size(), 1200u);
    ASSERT_EQ(g.values.size(), 1200u);
    const double t0 = t.values.front();
    // The lumped line's own equilibrium is the elastic catenary's to its 40 elements.
    EXPECT_NEAR(t0, table[e], 0.01 * table[e]);
    // The heave settling (the barge sinking 4 cm) moves the fairlead tension by 0.5 %; from
    // 100 s on it stays within 0.1 %.
    EXPECT_LT(largest_deviation(t.values, t0), 6.0e-3 * t0);
    const std::vector<float> late(t.values.begin() + 200, t.values.end());
    const std::vector<float> late_a(a.values.begin() + 200, a.values.end());
    const std::vector<float> late_g(g.values.begin() + 200, g.values.end());
    EXPECT_LT(largest_deviation(late, late.front()), 1.0e-3 * t0);
    // The anchor end lies on the seabed, whose contact springs keep a ripple of 0.2 % in the
    // first element's tension.
    EXPECT_LT(largest_deviation(late_a, late_a.front()), 5.0e-3 * late_a.front());
    // Most of the 850 m chain lies on the seabed; the grounded length keeps its nodes.
    EXPECT_GT(g.values.front(), 300.0f);
    EXPECT_LT(g.values.front(), 850.0f);
    EXPECT_LT(largest_deviation(late_g, late_g.front()), 0.01);
    // The anchor holds less than the fairlead: the suspended chain's weight and the seabed take
    // the rest.
    EXPECT_LT(a.values.front(), t0);
  }
}

// The largest swing of the barge's surge about its final place after its first peak, over
// each of `windows` equal windows.
std::vector<double> swings(const std::vector<float>& x, int32_t windows) {
  std::vector<double> out;
  const size_t n = x.size() / static_cast<size_t>(windows);
  for (int32_t w = 0; w < windows; ++w) {
    const auto b = x.begin() + static_cast<std::ptrdiff_t>(w * n);
    const auto [lo, hi] = std::minmax_element(b, b + static_cast<std::ptrdiff_t>(n));
    out.push_back(*hi - *lo);
  }
  return out;
}

// The line tension summary of tsf_channel_stats for element e against the stored channel read
// here: its mean, standard deviation and largest value, and its band variances, which sum to no
// more than the variance (the bands end at 0.5 Hz, half the run's Nyquist frequency).
void tension_summary_is_the_channels(const std::vector<float>& x, int32_t e) {
  const std::string command =
      std::string(VORK_TSF_CHANNEL_STATS) + " pre-DEMO-A1.qob > stats.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string key =
      "element " + std::string(e < 10 ? "  " : " ") + std::to_string(e) + " (body 1):";
  std::istringstream lines(read_file("stats.txt"));
  double mean = 0, sd = 0, top = 0, bands = 0;
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key, 0) != 0) continue;
    found = true;
    double b[7];
    ASSERT_EQ(std::sscanf(line.c_str() + key.size(),
                          " mean %lf std %lf largest %lf; %lf %lf %lf %lf %lf %lf %lf", &mean, &sd,
                          &top, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6),
              10)
        << line;
    for (double v : b) bands += v;
  }
  ASSERT_TRUE(found) << read_file("stats.txt");
  double m = 0, v = 0;
  for (float y : x) m += y;
  m /= static_cast<double>(x.size());
  for (float y : x) v += (y - m) * (y - m);
  v /= static_cast<double>(x.size());
  EXPECT_NEAR(mean, m, 0.01);
  EXPECT_NEAR(sd, std::sqrt(v), 0.01);
  EXPECT_NEAR(top, *std::max_element(x.begin(), x.end()), 0.01);
  EXPECT_GT(bands, 0.5 * v);
  EXPECT_LE(bands, v * 1.0001 + 0.01);
}

// The export program's statistics of the positioning forces name each dynamic line's anchor
// tension and grounded length with its element, and give the stored channel's mean.
void export_lists_the_dynamic_channels() {
  write_file("VORK_DEF.DAT", "\nDEMO\nA1\n");
  const ProgramResult w = run_program(VORK_WUXTER, {}, "\n3\n1 20 ALL\n\n99\n");
  ASSERT_EQ(w.status, 0) << w.output;
  for (int32_t e = 1; e <= 4; ++e)
    for (int32_t c = 1; c <= 2; ++c) {
      const std::string name =
          std::string(c == 1 ? "Anchortens_" : "Groundedlen") + "Element" + std::to_string(e);
      const size_t at = w.output.find(" " + name + "\n");
      ASSERT_NE(at, std::string::npos) << name << "\n" << w.output;
      // "   83  0.0000E+00  0.1012E+04  0.1656E+03  0.1316E+03 Name": the mean is the third value.
      const size_t line = w.output.rfind('\n', at) + 1;
      double lo = 0, hi = 0, mean = 0;
      int32_t index = 0;
      ASSERT_EQ(std::sscanf(w.output.c_str() + line, "%d %lf %lf %lf", &index, &lo, &hi, &mean), 4);
      const std::vector<float> x =
          stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + c).values;
      double m = 0;
      for (float v : x) m += v;
      m /= static_cast<double>(x.size());
      EXPECT_NEAR(mean, m, 1.0e-3 * std::fabs(m) + 1.0e-3) << name;
    }
}

TEST(DynamicLinesRun, PushedOffByItsCurrentTheBargeIsDampedByItsLinesDrag) {
  // The barge starts at the origin in its current (0.8 m/s, no wind, no waves): the current
  // pushes it 0.8 m off, and it swings about there with a period of about 320 s. On the
  // quasi-static lines only its hull damps that; on dynamic lines their drag adds to it, in
  // proportion to their drag coefficients. The bundled chain's drag adds little at this slow
  // swing of a metre (its suspended part moves a few millimetres a second); the same chain with
  // a hundred times its drag coefficients damps the swing markedly, while the quasi-static
  // lines, whose table the drag does not enter, swing as before.
  // The current is the hull's only (surface_current_barge): the lines' drag is that of their
  // own motion.
  const std::string normal = surface_current_barge();
  const std::string draggy = surface_current_barge(
      {{"1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15", "1 0.076 2.1E8 0.52 1.13 0.87 240 115"}});
  std::vector<double> kept;
  double first_swing = 0;
  int32_t run = 0;
  for (const std::string* system : {&normal, &draggy}) {
    const std::string ini = initial_condition(*system);
    ASSERT_FALSE(ini.empty());
    for (int32_t dyn = 0; dyn < 2; ++dyn, ++run) {
      TempDir dir;
      const RunResult r = run_ruvota(
          ini, calm_runpar(2000, dyn ? "dynamic_mooring_lines = 1:1 1:2, 1:3 1:4\n" : ""));
      ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
      const StoredSeries x = stored_channel("pre-DEMO-A1.qob", 29, 1, 1);
      ASSERT_EQ(x.values.size(), 2000u);
      const std::vector<double> s = swings(x.values, 4);
      std::printf("%s, %s lines: surge swing per 250 s %.3f %.3f %.3f %.3f m\n",
                  system == &normal ? "bundled chain" : "chain of 100 times the drag",
                  dyn ? "dynamic" : "quasi-static", s[0], s[1], s[2], s[3]);
      EXPECT_GT(s[0], 0.5);
      kept.push_back(s[2] / s[0]);
      if (run == 3) {
        EXPECT_LT(s[0], 0.9 * first_swing);
      }
      if (run == 0) first_swing = s[0];
      for (int32_t e = 1; e <= 4; ++e) {
        const StoredSeries t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e);
        EXPECT_GE(*std::min_element(t.values.begin(), t.values.end()), 0.0f);
        if (run == 1) tension_summary_is_the_channels(t.values, e);
      }
      if (run == 1) export_lists_the_dynamic_channels();
    }
  }
  // kept: quasi-static, dynamic (bundled chain), then the same for the chain of 100 times the
  // drag. The drag leaves the quasi-static lines as they were and damps the dynamic ones.
  EXPECT_NEAR(kept[2], kept[0], 1.0e-4);
  EXPECT_LT(kept[3], 0.5 * kept[1]);
}

TEST(DynamicLinesRun, EveryIntegratorCarriesTheDynamicLines) {
  // Pushed off by its current, the barge's first 200 s on dynamic lines follow those on the
  // quasi-static lines (the two agree at this slow swing, whose first peak they reach within
  // 2.5 cm, and drift apart by up to 9 or 10 cm after it: the lumped masses' surge period is a
  // few per cent longer than the elastic catenary's that the table gives) with Euler,
  // Runge-Kutta and Newmark integration alike; the current is the hull's only (the
  // quasi-static table has no current's drag on the lines).
  const std::string ini = initial_condition(surface_current_barge());
  ASSERT_FALSE(ini.empty());
  for (int32_t method : {1, 2, 3}) {
    SCOPED_TRACE(method);
    std::vector<float> surge[2];
    for (int32_t dyn = 0; dyn < 2; ++dyn) {
      TempDir dir;
      const RunResult r = run_ruvota(
          ini, calm_runpar(400, "integration_method = " + std::to_string(method) + "\n" +
                                    (dyn ? "dynamic_mooring_lines = all\n" : "")));
      ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
      surge[dyn] = stored_channel("pre-DEMO-A1.qob", 29, 1, 1).values;
      ASSERT_EQ(surge[dyn].size(), 400u);
    }
    double worst = 0;
    for (size_t i = 0; i < 400; ++i) worst = std::max(worst, double(std::fabs(surge[1][i] - surge[0][i])));
    EXPECT_GT(*std::max_element(surge[0].begin(), surge[0].end()), 1.0f);
    EXPECT_LT(worst, 0.10);
    EXPECT_NEAR(*std::max_element(surge[1].begin(), surge[1].end()),
                *std::max_element(surge[0].begin(), surge[0].end()), 0.025);
  }
}

// The bundled barge twice, the second 3000 m off the first in the same current.
std::string two_barges() {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const size_t a = s.find("BODY DATA SPEC\nBARGE\n"), b = s.find("ENVI DATA SPEC");
  EXPECT_TRUE(a != std::string::npos && b != std::string::npos && b > a);
  std::string second = s.substr(a, b - a);
  const std::string origin = "0.0 0.0 0.0 0.0 0.0 0.0\n";
  second.replace(second.find("BARGE\n"), 6, "BARGE2\n");
  second.replace(second.find(origin), origin.size(), "0.0 3000.0 0.0 0.0 0.0 0.0\n");
  return s.insert(b, second);
}

TEST(DynamicLinesRun, TwoBodiesEachTakeTheirOwnDynamicLinesInAnyOrder) {
  // Two identical barges pushed off by their current: lines 2 and 3 of the second and line
  // 4 of the first run with dynamics, then the other way round (listed in another order). Each
  // barge on a choice of lines moves as the other barge did on the same choice, and its lines'
  // tensions are the other's.
  const std::string ini = initial_condition(two_barges());
  ASSERT_FALSE(ini.empty());
  std::vector<float> x[2][2], t[2][2][5];
  const char* keys[2] = {"2:3 2:2, 1:4", "1:3 2:4 1:2"};
  for (int32_t run = 0; run < 2; ++run) {
    TempDir dir;
    const RunResult r = run_ruvota(
        ini, calm_runpar(400, std::string("dynamic_mooring_lines = ") + keys[run] + "\n"));
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    const int32_t lined = run == 0 ? 2 : 1, other = 3 - lined;
    EXPECT_TRUE(has(r.print, "ELEMENT   2 OF BODY" + std::string(lined == 1 ? "   1" : "   2")));
    EXPECT_TRUE(has(r.print, "ELEMENT   4 OF BODY" + std::string(other == 1 ? "   1" : "   2")));
    EXPECT_FALSE(has(r.print, "ELEMENT   1 OF BODY"));
    for (int32_t ib = 1; ib <= 2; ++ib) {
      // The barge with dynamic lines 2 and 3 in slot 0, the other in slot 1.
      const int32_t slot = ib == lined ? 0 : 1;
      x[run][slot] = stored_channel("pre-DEMO-A1.qob", 29, ib, 1).values;
      for (int32_t e = 1; e <= 4; ++e)
        t[run][slot][e] = stored_channel("pre-DEMO-A1.qob", 20, ib, 10 * e).values;
      ASSERT_EQ(x[run][slot].size(), 400u);
    }
  }
  for (int32_t slot = 0; slot < 2; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_GT(*std::max_element(x[0][slot].begin(), x[0][slot].end()), 1.0f);
    for (size_t i = 0; i < 400; ++i) ASSERT_NEAR(x[0][slot][i], x[1][slot][i], 1.0e-4) << i;
    for (int32_t e = 1; e <= 4; ++e)
      for (size_t i = 0; i < 400; ++i) ASSERT_NEAR(t[0][slot][e][i], t[1][slot][e][i], 0.05) << e;
  }
  // The two choices differ: the barge on two dynamic lines does not move as the one on one.
  double apart = 0;
  for (size_t i = 0; i < 400; ++i)
    apart = std::max(apart, double(std::fabs(t[0][0][2][i] - t[0][1][2][i])));
  EXPECT_GT(apart, 0.5);
}

TEST(DynamicLinesRun, LinesThatCannotRunAreRefusedBeforeTheFirstStep) {
  const std::string ini = initial_condition(calm_barge());
  // A chain a million times stiffer: its axial wave would need a sub-step of about 5E-06 s.
  const std::string stiff =
      initial_condition(barge_with({{"1 0.076 2.1E8 0.52", "1 0.076 2.1E14 0.52"}}));
  // A chain of 5000 elements, whose 5001 nodes are more than the node codes hold.
  const std::string fine =
      initial_condition(calm_barge({{"1 0 40 0 850.0 0.0", "1 0 5000 0 850.0 0.0"}}));
  ASSERT_FALSE(ini.empty());
  ASSERT_FALSE(stiff.empty());
  ASSERT_FALSE(fine.empty());
  struct Case {
    std::string key;
    bool stiff;
    std::string message;
    const std::string* system = nullptr;
    std::string extra = "";
  } cases[] = {
      {"1-1", false, "Run parameter 'dynamic_mooring_lines' = 1-1 : item '1-1' is not a body and element number"},
      {"1:5", false, "item 1:5 names no catenary line of the system"},
      {"2:1", false, "item 2:1 names no catenary line of the system"},
      {"all", true, " *** ERROR, DYNAMIC MOORING LINE: ELEMENT   1 OF BODY   1:\n     its stable sub-step would be"},
      {"1:2", false,
       " *** ERROR, DYNAMIC MOORING LINE: ELEMENT   2 OF BODY   1 HAS   5001 NODES;\n     THE NODES "
       "AND SEGMENT ENDS ARE STORED FOR ELEMENTS UP TO 99 OF AT MOST 5000 NODES",
       &fine, "store_dynamic_line_nodes = 1\n"},
      // The lines' own damping and added mass: out of range, not read, or for a line that is
      // not dynamic; each with the key's line of the file.
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = -0.1 : item '-0.1': the value must be from "
       "0 to 10\n     line ",
       nullptr, "dynamic_line_axial_damping = -0.1\n"},
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = 0.3 1:2=10.5 : item '1:2=10.5': the value "
       "must be from 0 to 10\n     line ",
       nullptr, "dynamic_line_axial_damping = 0.3 1:2=10.5\n"},
      {"all", false,
       "Run parameter 'dynamic_line_normal_added_mass' = -1 : item '-1': the value must be 0 or "
       "more\n     line ",
       nullptr, "dynamic_line_normal_added_mass = -1\n"},
      {"all", false,
       "Run parameter 'dynamic_line_tangential_added_mass' = 1:1=-0.5 : item '1:1=-0.5': the "
       "value must be 0 or more",
       nullptr, "dynamic_line_tangential_added_mass = 1:1=-0.5\n"},
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = 0.3 0.4 : gives two values for every line",
       nullptr, "dynamic_line_axial_damping = 0.3 0.4\n"},
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = 1-2=0.3 : item '1-2=0.3' is not "
       "body:element=value",
       nullptr, "dynamic_line_axial_damping = 1-2=0.3\n"},
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = 1:1=0.5,1:1=0.7 : item '1:1=0.7' gives the "
       "line 1:1 a second value",
       nullptr, "dynamic_line_axial_damping = 1:1=0.5,1:1=0.7\n"},
      {"all", false,
       "Run parameter 'dynamic_line_axial_damping' = 0x1 : item '0x1' is neither a value for "
       "every line nor body:element=value",
       nullptr, "dynamic_line_axial_damping = 0x1\n"},
      {"1:1 1:2", false,
       "Run parameter 'dynamic_line_normal_added_mass' = 1:3=2 : item 1:3 names no dynamic "
       "mooring line of the run",
       nullptr, "dynamic_line_normal_added_mass = 1:3=2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TempDir dir;
    const std::string& start = c.system ? *c.system : c.stiff ? stiff : ini;
    const RunResult r = run_ruvota(
        start, calm_runpar(100, "dynamic_mooring_lines = " + c.key + "\n" + c.extra));
    EXPECT_NE(r.result.status, 0);
    EXPECT_TRUE(has(r.print, c.message)) << r.print;
    // Refused before the loop: no step was taken, and the initial condition stays as it was.
    EXPECT_FALSE(has(r.print, "TIME STEP NUMBER"));
    EXPECT_EQ(read_file(dir / "ini-DEMO-A1.qob"), start);
  }
}

// The sub-steps per time step the print file gives dynamic line `element` of body 1 (0 when
// it says none).
int32_t substeps_of(const std::string& print, int32_t element) {
  char head[64];
  std::snprintf(head, sizeof head, " DYNAMIC MOORING LINE: ELEMENT%4d OF BODY   1,", element);
  const size_t at = print.find(head);
  if (at == std::string::npos) return 0;
  const size_t open = print.find(" S (", at);
  return open == std::string::npos ? 0 : std::atoi(print.c_str() + open + 4);
}

TEST(DynamicLinesRun, EachLineTakesTheDampingAndAddedMassItsKeysGiveIt) {
  // A value for every line and one for line 1: line 1's sub-step shrinks as its explicit
  // damper asks, sqrt(1 + 2 z^2) - sqrt(2) z at z = 3 against z = 0.2 (its other lines' value);
  // a tangential added mass of 4 for every line lengthens every line's sub-step as the root of
  // its lightest mass, along or across it: (m + rho A) / m with the normal coefficient 1; the
  // run then goes on.
  const std::string ini = initial_condition(calm_barge());
  ASSERT_FALSE(ini.empty());
  TempDir dir;
  const RunResult plain = run_ruvota(ini, calm_runpar(20, "dynamic_mooring_lines = all\n"));
  ASSERT_EQ(plain.result.status, 0) << plain.print;
  const RunResult set = run_ruvota(
      ini, calm_runpar(20, "dynamic_mooring_lines = all\ndynamic_line_axial_damping = 0.2, "
                           "1:1=3\ndynamic_line_tangential_added_mass = 4\n"));
  ASSERT_EQ(set.result.status, 0) << set.print;
  auto limit = [](double z) {
    const double zh = std::sqrt(2.0) * z;
    return std::sqrt(1 + zh * zh) - zh;
  };
  const double m = 1.13 / 9.81, added = 1.025 * 0.25 * kPi * 0.076 * 0.076;
  const double longer = std::sqrt((m + added) / m);
  const int32_t n2 = substeps_of(plain.print, 2);
  ASSERT_GT(n2, 10);
  for (int32_t e = 2; e <= 4; ++e) {
    EXPECT_EQ(substeps_of(plain.print, e), n2);
    EXPECT_NEAR(substeps_of(set.print, e), n2 / longer, 1.0);
  }
  EXPECT_NEAR(substeps_of(set.print, 1), n2 / longer * limit(0.2) / limit(3.0),
              0.01 * n2 / longer * limit(0.2) / limit(3.0) + 1);
}

// Line 1 of the bundled barge from its initial condition file, copied out with its buoy tables.
struct LineRecords {
  std::vector<int32_t> k;
  std::vector<float> r;
  double gravity = 9.81, density = 1.025;
};

LineRecords line_records(const std::string& ini) {
  LineRecords out;
  TempDir dir;
  write_file("ini-DEMO-A1.qob", ini);
  ScopedRuntime rt;
  WorkspaceBlock block(4000000);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::open(lpu, (dir / "print.lis").string(), fio::OpenSpec{});
  int32_t ifile = 0, iresu = 0, ierr = 0;
  char ident[23];
  REAINI("DEMO", "A1", block.data(), ipdms.data(), 4000000, 2, 0, 0, FStr(ident, 23), ifile, iresu,
         1, 6, lpu, ierr);
  EXPECT_EQ(ierr, 0) << read_file(dir / "print.lis");
  fio::close(lpu);
  if (ierr != 0) return out;
  const WorkspaceArrays a{block.data(), ipdms.data()};
  const KeyData<const int32_t> key(a.ints(kKeyArray));
  const BodyKeyRecord<const int32_t> body(a.ints(kIkbdy), key[kNikbdy], 1);
  const int32_t* ints = a.ints(kKelm) + (body.data()[key.section_a_start() - 1] - 1);
  const float* reals = a.reals(kRelm) + (body.data()[key.section_b_start() - 1] - 1);
  const CatenaryLineRecord<const int32_t> rec(ints, reals, ints[kLineBuoyCount - 1]);
  out.k.assign(ints, ints + rec.layout().int_words());
  int64_t words = rec.layout().real_words_without_buoys();
  for (int32_t b = 1; b <= rec.layout().nb; ++b) words += 2 * int64_t{rec.buoy_points(b)};
  out.r.assign(reals, reals + words);
  out.gravity = a.reals(kConstantArray)[0];
  out.density = a.reals(kConstantArray)[1];
  return out;
}

// The fairlead moved harmonically by the body's surge or heave: the dynamic line's tension and
// the quasi-static table's over whole periods after two periods of start, at the step dt; and
// the line's own static tension (settled at rest) at 24 phases of one period. `refine` divides
// the line's sub-step.
struct Response {
  std::vector<double> dynamic, table, settled;
};
Response drive(const LineRecords& line, double surge, double heave, double period, double dt,
               int32_t periods, double refine = 1.0) {
  ScopedRuntime rt;
  Response out;
  LineRecords a = line, b = line;
  double state[kStateWords] = {};
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  DynamicMooringLine d;
  const double fair[3] = {a.r[kLineFairlead - 1], a.r[kLineFairlead], a.r[kLineFairlead + 1]};
  std::string why;
  EXPECT_TRUE(build_dynamic_mooring_line(a.k.data(), a.r.data(), a.gravity, a.density, fair,
                                         d.line, why))
      << why;
  EXPECT_TRUE(dynamic_line_stiffness(d.line, d.stiffness));
  d.line.refine_substep(refine);
  const double w = 2 * kPi / period;
  DynamicLine rest = d.line;
  for (int32_t k = 0; k < 24; ++k) {
    const double phase = std::sin(2 * kPi * k / 24.0);
    double* top = rest.position(rest.elements());
    top[0] = fair[0] + surge * phase;
    top[2] = fair[2] + heave * phase;
    EXPECT_TRUE(rest.settle());
    out.settled.push_back(rest.fairlead_tension());
  }
  const int32_t per = static_cast<int32_t>(std::lround(period / dt));
  for (int32_t step = 0; step <= (periods + 2) * per; ++step) {
    const double t = step * dt;
    state[kStateX] = surge * std::sin(w * t);
    state[kStateZ] = heave * std::sin(w * t);
    state[kStateU] = surge * w * std::cos(w * t);
    state[kStateW] = heave * w * std::cos(w * t);
    const double velloc[6] = {};
    double f[6], tension = 0, table = 0, anchor = 0, grounded = 0;
    EXPECT_TRUE(FODYNL(d, a.k.data(), a.r.data(), state, gamma, velloc, t, true, f, tension,
                       anchor, grounded, 6));
    int32_t ierr = 0;
    FOCAT(static_cast<float>(t), 1, b.k.data(), b.r.data(), nullptr, state, gamma, f, table, 0.0f,
          nullptr, kStaticTableMode, 0, 0, 2, 1, 1, 1, 1, 0, 0, 6, ierr);
    EXPECT_EQ(ierr, 0);
    if (step < 2 * per || step >= (periods + 2) * per) continue;
    out.dynamic.push_back(tension);
    out.table.push_back(table);
  }
  return out;
}

// The first harmonic of whole periods (`periods` of them) as a complex amplitude.
std::complex<double> first_harmonic(const std::vector<double>& x, int32_t periods) {
  std::complex<double> s = 0;
  const double n = static_cast<double>(x.size());
  for (size_t i = 0; i < x.size(); ++i)
    s += x[i] * std::polar(1.0, -2 * kPi * periods * static_cast<double>(i) / n);
  return 2.0 * s / n;
}

// A harmonic motion of the fairlead: amplitudes [m] and period [s].
struct Harmonic {
  double surge, heave, period;
};

// Line 1 of the bundled barge as the static program writes it.
LineRecords bundled_line() {
  return line_records(initial_condition(read_file(example_file("sys-DEMO.dat"))));
}

TEST(DynamicLinesRun, AFairleadMovedHarmonicallyTendsToItsStaticLineWhenSlowAndGrowsAndLeadsWhenFast) {
  const LineRecords line = bundled_line();
  ASSERT_FALSE(line.k.empty());
  constexpr int32_t kPeriods = 3;
  const Harmonic cases[] = {{2, 0, 5}, {2, 0, 10}, {2, 0, 20}, {2, 0, 200}, {0, 2, 5}, {0, 2, 10}, {0, 2, 20},
               {0, 2, 200}, {0, 5, 5}};
  double ratio_at[2][4] = {};
  for (const Harmonic& c : cases) {
    SCOPED_TRACE(std::to_string(c.surge) + " " + std::to_string(c.heave) + " " +
                 std::to_string(c.period));
    const Response r = drive(line, c.surge, c.heave, c.period, 0.1, kPeriods);
    const std::complex<double> dyn = first_harmonic(r.dynamic, kPeriods);
    const std::complex<double> rest = first_harmonic(r.settled, 1);
    const std::complex<double> tab = first_harmonic(r.table, kPeriods);
    const double ratio = std::abs(dyn) / std::abs(rest);
    const double lead = std::remainder(std::arg(dyn) - std::arg(rest), 2 * kPi) * 180 / kPi;
    const auto [lo, hi] = std::minmax_element(r.dynamic.begin(), r.dynamic.end());
    const auto [slo, shi] = std::minmax_element(r.settled.begin(), r.settled.end());
    std::printf("surge %.0f heave %.0f m, period %3.0f s: dynamic/static amplitude %5.2f, lead "
                "%6.1f deg; tension %4.0f to %4.0f kN, static line %4.0f to %4.0f, table "
                "amplitude %4.1f kN\n",
                c.surge, c.heave, c.period, ratio, lead, *lo, *hi, *slo, *shi, std::abs(tab));
    EXPECT_GE(*lo, 0.0);
    if (c.heave > 4) continue;  // the slack-snap case: it runs, and never pushes
    const int32_t m = c.heave > 0 ? 1 : 0;
    const int32_t p = c.period == 5 ? 0 : c.period == 10 ? 1 : c.period == 20 ? 2 : 3;
    ratio_at[m][p] = ratio;
    if (p == 3) {
      // Slow: the static line's tension, in phase.
      EXPECT_NEAR(ratio, 1.0, 0.03);
      EXPECT_LT(std::fabs(lead), 3.0);
      // The table of the characteristic (surge; its one level ignores heave) agrees to its
      // interpolation between 20 distances.
      if (m == 0) {
        EXPECT_NEAR(std::abs(tab), std::abs(rest), 0.15 * std::abs(rest));
      }
    }
    if (p == 0) {
      // Fast: far above the static swing, and ahead of it.
      EXPECT_GT(ratio, 2.0);
      EXPECT_GT(lead, 30.0);
    }
  }
  // Shorter periods than 10 s give more than the 10 s one.
  for (int32_t m = 0; m < 2; ++m) EXPECT_GT(ratio_at[m][0], ratio_at[m][1]);
}

TEST(DynamicLinesRun, ABargeMovedAsGivenPullsTheSameTensionAtEveryStep) {
  // The barge moved 2 m in surge at 5 s by its motion file (body type 4), its four chains
  // dynamic, run at steps of 0.01, 0.1, 0.25 and 0.5 s: the first harmonic of line 1's stored
  // fairlead tension over three periods after two is the same at every step (within 5 % and
  // 5 deg of the 0.01 s run's).
  const std::string system = calm_barge(
      {{"' body type 1: large volume, total 6 degrees of freedom\n1\n",
        "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n"}});
  const double period = 5.0, w = 2 * kPi / period;
  auto motion = [&](double dt, int32_t rows) {
    std::string f = "6\n" + std::to_string(rows) +
                    "\n" + std::to_string(dt) + "\n";
    char row[96];
    for (int32_t i = 0; i < rows; ++i) {
      std::snprintf(row, sizeof row, "%.6f 0.0 0.0 0.0 0.0 0.0\n", 2.0 * std::sin(w * i * dt));
      f += row;
    }
    return f;
  };
  std::string ini;
  {
    TempDir dir;
    write_file("motion.txt", motion(0.5, 60));
    const ProgramResult k = StaticBatch{.system = system}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
    ini = read_file(dir / "ini-DEMO-A1.qob");
  }
  ASSERT_FALSE(ini.empty());
  std::complex<double> fine = 0;
  for (double dt : {0.01, 0.1, 0.25, 0.5}) {
    SCOPED_TRACE(dt);
    TempDir dir;
    const int32_t per = static_cast<int32_t>(std::lround(period / dt)), steps = 5 * per;
    write_file("motion.txt", motion(dt, steps + 10));
    std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1", "power_of_2_fft = 11",
                                      "time_step = " + std::to_string(dt)});
    runpar += "number_simulation_steps = " + std::to_string(steps) + "\n";
    runpar += "store_resultant_positioning_element_forces = 1\ndynamic_mooring_lines = all\n";
    const RunResult r = run_ruvota(ini, runpar);
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    const StoredSeries t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10);
    ASSERT_EQ(t.values.size(), static_cast<size_t>(steps));
    const std::vector<double> last(t.values.begin() + 2 * per, t.values.end());
    const std::complex<double> h = first_harmonic(last, 3);
    if (dt == 0.01) {
      fine = h;
      ASSERT_GT(std::abs(fine), 10.0);
      continue;
    }
    const double phase = std::remainder(std::arg(h) - std::arg(fine), 2 * kPi) * 180 / kPi;
    std::printf("body step %.2f s: stored first harmonic %.1f kN (%.1f at 0.01 s), phase %+.1f "
                "deg\n", dt, std::abs(h), std::abs(fine), phase);
    EXPECT_NEAR(std::abs(h), std::abs(fine), 0.05 * std::abs(fine));
    EXPECT_LT(std::fabs(phase), 5.0);
  }
}

TEST(DynamicLinesRun, TheLinesSubStepGivesTheAnswerOfAThirdOfIt) {
  // The seabed's damper taken implicitly and the margin on the explicit limit: the line's own
  // sub-step (about a third as many per step as before) against a sub-step three times finer,
  // in surge and heave at 5, 10 and 20 s and through slack and snap: the tension's first
  // harmonic within 1 % and 1 deg (the smooth cases within 0.3 %, the snap within 0.8 %, where
  // three and nine times finer agree to 0.1 %).
  const LineRecords line = bundled_line();
  ASSERT_FALSE(line.k.empty());
  for (const Harmonic& c : {Harmonic{2, 0, 5}, Harmonic{2, 0, 10}, Harmonic{2, 0, 20},
                            Harmonic{5, 0, 10}, Harmonic{0, 2, 5}, Harmonic{0, 2, 10},
                            Harmonic{0, 2, 20}, Harmonic{0, 5, 5}}) {
    SCOPED_TRACE(std::to_string(c.surge) + " " + std::to_string(c.heave) + " " +
                 std::to_string(c.period));
    const std::complex<double> own =
        first_harmonic(drive(line, c.surge, c.heave, c.period, 0.1, 3).dynamic, 3);
    const std::complex<double> finer =
        first_harmonic(drive(line, c.surge, c.heave, c.period, 0.1, 3, 3.0).dynamic, 3);
    EXPECT_NEAR(std::abs(own), std::abs(finer), 0.01 * std::abs(finer));
    EXPECT_LT(std::fabs(std::remainder(std::arg(own) - std::arg(finer), 2 * kPi)) * 180 / kPi, 1.0);
  }
}

// The static chain of point weights between the anchor `a` and the fairlead `f` [m] in one
// vertical plane: n elements of unstretched length l, each straight and stretched by its tension
// T to l (1 + T / ea), every interior node carrying the weight w l of its two half elements
// (w the submerged weight per length), the elements from the anchor to the touchdown node lying
// on a flat seabed at the anchor's level and pulled by the horizontal tension H alone. With the
// touchdown node g = ceil(tau) and the vertical tension (g - tau) w l of the element above it
// (the seabed carrying the rest of that node's weight), H and tau are found by Newton's method so
// that the chain ends at the fairlead. The nodes, the anchor's first, and each element's tension.
struct Chain {
  std::vector<std::array<double, 3>> nodes;
  std::vector<double> tension;
};
bool weighted_chain(const double* a, const double* f, int32_t n, double l, double w, double ea,
                    double h, double tau, Chain& out) {
  const double dx = f[0] - a[0], dy = f[1] - a[1], reach = std::hypot(dx, dy);
  const double u[2] = {dx / reach, dy / reach};
  auto walk = [&](double hh, double tt, Chain* c) {
    tt = std::clamp(tt, 0.0, n - 1.0);
    const int32_t g = static_cast<int32_t>(std::ceil(tt));
    double s = g * l * (1 + hh / ea), z = a[2], v = (g - tt) * w * l;
    if (c) {
      c->nodes.clear();
      c->tension.assign(static_cast<size_t>(g), hh);
      for (int32_t i = 0; i <= g; ++i) {
        const double si = i * l * (1 + hh / ea);
        c->nodes.push_back({a[0] + si * u[0], a[1] + si * u[1], a[2]});
      }
    }
    for (int32_t j = g; j < n; ++j, v += w * l) {
      const double t = std::hypot(hh, v), len = l * (1 + t / ea);
      s += len * hh / t;
      z += len * v / t;
      if (c) {
        c->tension.push_back(t);
        c->nodes.push_back({a[0] + s * u[0], a[1] + s * u[1], z});
      }
    }
    return std::array<double, 2>{s - reach, z - f[2]};
  };
  for (int32_t it = 0; it < 100; ++it) {
    const auto r = walk(h, tau, nullptr);
    if (std::hypot(r[0], r[1]) < 1e-7) {
      walk(h, tau, &out);
      return true;
    }
    const double dh = 1e-4 * h, dt = 1e-5;
    const auto rh = walk(h + dh, tau, nullptr), rt = walk(h, tau + dt, nullptr);
    const double j11 = (rh[0] - r[0]) / dh, j21 = (rh[1] - r[1]) / dh;
    const double j12 = (rt[0] - r[0]) / dt, j22 = (rt[1] - r[1]) / dt;
    const double det = j11 * j22 - j12 * j21;
    if (det == 0) return false;
    double sh = -(j22 * r[0] - j12 * r[1]) / det, st = -(-j21 * r[0] + j11 * r[1]) / det;
    // Halved while it does not reduce the misfit.
    for (int32_t k = 0; k < 30; ++k, sh *= 0.5, st *= 0.5) {
      const auto rn = walk(h + sh, tau + st, nullptr);
      if (h + sh > 0 && std::hypot(rn[0], rn[1]) < std::hypot(r[0], r[1])) break;
    }
    h += sh;
    tau = std::clamp(tau + st, 0.0, n - 1.0);
  }
  return false;
}

// The barge's fairleads in its axes [m] (the lines' attachment points of sys-DEMO.dat) and its
// chain: 850 m in 40 elements, 0.076 m, E 2.1E8 kN/m2 times 0.52, 1.13 kN/m in air times 0.87
// in water.
constexpr float kFairleads[4][3] = {{48, 13, -4}, {-48, 13, -4}, {-48, -13, -4}, {48, -13, -4}};
constexpr int32_t kChainElements = 40;
constexpr double kChainLength = 850.0, kChainWeight = 0.87 * 1.13;
constexpr double kChainEa = 0.25 * 3.1415927 * 0.076 * 0.076 * 2.1e8 * 0.52;

TEST(DynamicLinesRun, StoredNodesAtRestAreTheLinesStaticChainAndRideWithTheBody) {
  // The bundled chain given as two segments of 30 and 10 elements of its one length: the same
  // line, with a segment end at node 30 of its suspended part.
  const std::string chain = "0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n";
  const std::string ini = initial_condition(
      calm_barge({{"1 1 0.0 -150.0 3000.0 0.0\n", "2 1 0.0 -150.0 3000.0 0.0\n"},
                  {"1 0 40 0 850.0 0.0\n", "1 0 30 0 637.5 0.0\n2 0 10 0 212.5 0.0\n"},
                  {"1 " + chain, "1 " + chain + "2 " + chain}}));
  ASSERT_FALSE(ini.empty());
  TempDir dir;
  const std::string keys =
      "store_dynamic_line_nodes = 1\nstore_dynamic_line_segment_tensions = 1\n";
  const RunResult r = run_ruvota(ini, calm_runpar(200, "dynamic_mooring_lines = all\n" + keys));
  ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
  const std::vector<int32_t> codes = stored_codes("pre-DEMO-A1.qob", 20, 1);
  std::vector<StoredSeries> motion(6);
  for (int32_t c = 1; c <= 6; ++c) motion[c - 1] = stored_channel("pre-DEMO-A1.qob", 29, 1, c);
  const double l = kChainLength / kChainElements;
  for (int32_t e = 1; e <= 4; ++e) {
    SCOPED_TRACE(e);
    // Nodes 0 to 40, X, Y and Z of each, then the two segments' ends, after the tension, the
    // anchor tension and the grounded length.
    std::vector<int32_t> wanted = {10 * e, kDynamicLineCodeBase + 10 * e + 1,
                                   kDynamicLineCodeBase + 10 * e + 2};
    for (int32_t n = 0; n <= kChainElements; ++n)
      for (int32_t k = 1; k <= 3; ++k) wanted.push_back(dynamic_line_node_code(e, n, k));
    for (int32_t g = 1; g <= 2; ++g)
      for (int32_t end : {kDynamicLineLowerEnd, kDynamicLineUpperEnd})
        wanted.push_back(dynamic_line_segment_code(e, g, end));
    const auto at = std::search(codes.begin(), codes.end(), wanted.begin(), wanted.end());
    ASSERT_NE(at, codes.end()) << "the line's channels are not stored in order";
    const std::vector<StoredSeries> s = stored_channels("pre-DEMO-A1.qob", 20, 1, wanted);
    ASSERT_EQ(s.size(), wanted.size());
    for (const StoredSeries& c : s) ASSERT_EQ(c.values.size(), 200u);
    const auto node = [&](int32_t n, int32_t k, size_t i) { return s[3 + 3 * n + k].values[i]; };
    for (size_t i = 0; i < 200; ++i) {
      // The fairlead node where the stored body motion holds the fairlead.
      float pos[6], rot[9], g[3];
      for (int32_t c = 0; c < 6; ++c) pos[c] = motion[c].values[i];
      ROT_MATRIX_FROM_ANGLES(pos + 3, rot);
      MULT_MAT3_VEC3(rot, kFairleads[e - 1], g);
      for (int32_t k = 0; k < 3; ++k)
        ASSERT_NEAR(node(kChainElements, k, i), pos[k] + g[k], 1e-3) << "step " << i + 1;
      // The anchor stays on the 150 m bottom; the segment's lower end is the anchor tension.
      ASSERT_NEAR(node(0, 2, i), -150.0, 1e-3);
      ASSERT_NEAR(s[3 + 3 * (kChainElements + 1)].values[i], s[1].values[i], 1e-3);
    }
    // At the start the line is its static chain (to the seabed's sinking under the chain, 0.8
    // mm). Afterwards the barge settles 4 cm in heave, bouncing by up to 7 cm: the suspended
    // chain follows with its own dynamics (the barge's heave period is short for it), about its
    // static shape by less than the fairlead moves.
    double later = 0, heave = 0;
    for (size_t i = 0; i < 200; ++i) {
      SCOPED_TRACE(i + 1);
      const double a[3] = {node(0, 0, i), node(0, 1, i), node(0, 2, i)};
      const double f[3] = {node(kChainElements, 0, i), node(kChainElements, 1, i),
                           node(kChainElements, 2, i)};
      Chain chain;
      ASSERT_TRUE(weighted_chain(a, f, kChainElements, l, kChainWeight, kChainEa,
                                 0.8 * s[0].values[i], s[2].values[i] / l, chain));
      double worst = 0;
      for (int32_t n = 0; n <= kChainElements; ++n)
        worst = std::max(worst, std::hypot(node(n, 0, i) - chain.nodes[n][0],
                                           node(n, 1, i) - chain.nodes[n][1],
                                           node(n, 2, i) - chain.nodes[n][2]));
      heave = std::max(heave, std::fabs(f[2] - node(kChainElements, 2, 0)));
      if (i == 0) {
        EXPECT_LT(worst, 0.01) << "largest distance of a node from the static chain [m]";
        // The segments' ends are elements 0 and 29, 30 and 39 of the chain: the horizontal
        // tension on the seabed, the tension either side of node 30 (suspended: the upper
        // segment's carries the node's weight more) and the top element's.
        double at[4];
        for (int32_t q = 0; q < 4; ++q) at[q] = s[3 + 3 * (kChainElements + 1) + q].values[i];
        const int32_t element[4] = {0, 29, 30, 39};
        for (int32_t q = 0; q < 4; ++q)
          EXPECT_NEAR(at[q], chain.tension[element[q]], 1e-3 * at[q]) << "segment end " << q;
        EXPECT_GT(at[2], at[1] + 0.1 * kChainWeight * l);
        // The fairlead holds the top element and its node's share of the chain's weight.
        EXPECT_GT(s[0].values[i], at[3]);
        EXPECT_LT(s[0].values[i], at[3] + 0.6 * kChainWeight * l);
      }
      later = std::max(later, worst);
    }
    std::printf("line %d: nodes within %.4f m of the static chain, fairlead heave %.4f m\n", e,
                later, heave);
    EXPECT_GT(heave, 0.02);
    EXPECT_LT(later, heave);
  }

  // The export program names the channels by their node and segment and exports them as stored.
  write_file("VORK_DEF.DAT", "\nDEMO\nA1\n");
  const ProgramResult w = run_program(
      VORK_WUXTER, {},
      "@ WAIT OFF\n\n3\n1 20 ALL\n\n8\n\n1 20 ALL\n\n7\nnodes\n1 20 ALL\n\n99\n");
  ASSERT_EQ(w.status, 0) << w.output;
  for (const char* name : {" XGnode40Element1\n", " ZGnode0Element4\n", " Tseg1lowerElement2\n",
                           " Tseg1upperElement3\n"})
    EXPECT_NE(w.output.find(name), std::string::npos) << name;
  const std::string bytes = read_file("s_DEMO_001.tda");
  ASSERT_GE(bytes.size(), 4u);
  float rec = 0;
  std::memcpy(&rec, bytes.data(), 4);
  const auto records = early_end_test::exported_records("s_DEMO_001.tda", static_cast<int>(rec));
  ASSERT_EQ(records.size(), codes.size() + 2);
  const std::vector<StoredSeries> all = stored_channels("pre-DEMO-A1.qob", 20, 1, codes);
  for (size_t c = 0; c < codes.size(); ++c) {
    ASSERT_EQ(records[c + 2].size(), all[c].values.size()) << codes[c];
    for (size_t i = 0; i < all[c].values.size(); ++i)
      ASSERT_EQ(records[c + 2][i], all[c].values[i]) << codes[c] << " step " << i + 1;
  }
  // The MATLAB script names each series by its identifier, the nodes' six-digit ones too.
  std::istringstream script(read_file("nodes.m"));
  std::vector<int32_t> identifiers;
  for (std::string line; std::getline(script, line);)
    if (line.rfind("% Identifier            : ", 0) == 0)
      identifiers.push_back(std::atoi(line.c_str() + 26));
  EXPECT_EQ(identifiers, codes);
}

TEST(DynamicLinesRun, ALineThatBreaksStoresNoTensionFromItsBreakOn) {
  // Line 1 breaks at 10 s (its tension of 372 kN above a strength of 100 kN): from then on its
  // fairlead tension and its segment ends are zero and its nodes stay where they were; before,
  // and on the other lines throughout, the chain holds its tension.
  const std::string ini = initial_condition(
      calm_barge({{"breaking strength [kN]\n0 0.0 0.0\n", "breaking strength [kN]\n1 10.0 100.0\n"}}));
  ASSERT_FALSE(ini.empty());
  TempDir dir;
  const RunResult r = run_ruvota(
      ini, calm_runpar(60, "dynamic_mooring_lines = all\nstore_dynamic_line_nodes = 1\n"
                           "store_dynamic_line_segment_tensions = 1\n"));
  ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
  for (int32_t e : {1, 2}) {
    SCOPED_TRACE(e);
    const std::vector<StoredSeries> s = stored_channels(
        "pre-DEMO-A1.qob", 20, 1,
        {10 * e, dynamic_line_segment_code(e, 1, kDynamicLineLowerEnd),
         dynamic_line_segment_code(e, 1, kDynamicLineUpperEnd), dynamic_line_node_code(e, 20, 3)});
    for (const StoredSeries& c : s) ASSERT_EQ(c.values.size(), 60u);
    for (size_t i = 0; i < 60; ++i) {
      // Step i + 1 at (i) 0.5 s: the break at step 21.
      const bool broken = e == 1 && i >= 20;
      for (int32_t q = 0; q < 3; ++q) {
        if (broken) {
          EXPECT_EQ(s[q].values[i], 0.0f) << "step " << i + 1 << " channel " << q;
        } else {
          EXPECT_GT(s[q].values[i], 100.0f) << "step " << i + 1 << " channel " << q;
        }
      }
      if (broken) {
        EXPECT_EQ(s[3].values[i], s[3].values[20]) << "step " << i + 1;
      }
    }
  }
}

TEST(DynamicLinesRun, WithoutDynamicLinesTheNodeKeysStoreNothingMore) {
  // The same run on the quasi-static lines, with and without the two keys: the same channels of
  // every kind, and the same values.
  const std::string ini = initial_condition(calm_barge());
  ASSERT_FALSE(ini.empty());
  std::vector<int32_t> codes[2][34];
  std::vector<float> tension[2];
  for (int32_t keyed = 0; keyed < 2; ++keyed) {
    TempDir dir;
    const RunResult r = run_ruvota(
        ini, calm_runpar(50, keyed ? "store_dynamic_line_nodes = 1\n"
                                     "store_dynamic_line_segment_tensions = 1\n"
                                   : ""));
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    EXPECT_FALSE(has(r.print, "DYNAMIC LINE")) << r.print;
    for (int32_t k = 1; k <= 33; ++k) codes[keyed][k] = stored_codes("pre-DEMO-A1.qob", k, 1);
    tension[keyed] = stored_channel("pre-DEMO-A1.qob", 20, 1, 10).values;
  }
  for (int32_t k = 1; k <= 33; ++k) EXPECT_EQ(codes[1][k], codes[0][k]) << "kind " << k;
  // The four lines' tensions and the six sums, as before the keys.
  EXPECT_EQ(codes[0][20], (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 10, 20, 30, 40}));
  EXPECT_EQ(tension[1], tension[0]);
}

// The calm barge on chains of two segments (750 m from the anchor in 60 elements, then 100 m in
// 8, a characteristic table of 100 distances) with a buoy or a clump weight at the second
// segment's first node: `buoy` the BUOY DATA (height [m], net buoyancy [kN], upwards positive);
// `curve` the four points (tension [kN], strain) of a non-linear elongation curve of the first
// segment, or none; `slope` the seabed's SLOPE [deg].
std::string calm_barge_with_buoy(const std::string& buoy, const std::string& curve = "",
                                 const std::string& slope = "0.0") {
  std::string s = calm_barge();
  const std::string from =
      std::string("1 2 20 1 0.0 0.0\n"
                  "' one segment, bottom contact, flat bottom [deg], anchor level [m], maximum "
                  "tension and\n"
                  "' minimum horizontal tension of the table [kN]\n") +
      kBargeChainCards;
  const std::string to =
      "1 2 100 1 0.0 0.0\n2 1 " + slope + " -150.0 3000.0 0.0\n1 0 60 0 750.0 0.0" +
      std::string(curve.empty() ? "" : " 4 2") + "\n2 0 8 1 100.0 0.0\n" +
      "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n" + curve +
      "2 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\nBUOY DATA\n" + buoy;
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(DynamicLinesRun, ALineWithABuoyOrAClumpWeightStaysInCalmWaterWhereTheStaticSolverPutIt) {
  // The chain of two segments with, at their joint 100 m below the fairlead, a clump weight of
  // 50 kN in water or a buoy whose net buoyancy falls from 40 kN at 50 m depth to 30 kN at 150 m
  // (a table of two heights), the clump on a chain whose first segment stretches by a
  // stiffening elongation curve, and the clump on a seabed of SLOPE 2 degrees (the static
  // solver lays it falling from the anchor towards the fairlead). 300 s of calm water on the quasi-static lines, then on the
  // dynamic ones: the dynamic fairlead tension is the quasi-static line's at the start (the
  // table keplan's static solver made, at the distance the barge holds the fairlead at) to
  // 0.1 %, and stays within 0.12 % once the barge has settled; the barge moves as on the
  // quasi-static lines, to a centimetre. Then the line from the initial condition file itself:
  // its buoy or clump rests where the static solver puts it (to 5 cm), and its nodes stay
  // within 1 cm and its tension within 0.1 % over 300 s.
  struct Case {
    const char* what;
    std::string buoy, curve, slope = "0.0";
  } cases[] = {{"clump", "1 1\n-100.0 -50.0\n", ""},
               {"buoy", "1 2\n-50.0 40.0\n-150.0 30.0\n", ""},
               {"clump on a chain of a stiffening elongation curve", "1 1\n-100.0 -50.0\n",
                "0.0 0.0\n300.0 0.0007\n1000.0 0.002\n3000.0 0.0055\n"},
               {"clump on a seabed of SLOPE 2 degrees", "1 1\n-100.0 -50.0\n", "", "2.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ini = initial_condition(calm_barge_with_buoy(c.buoy, c.curve, c.slope));
    ASSERT_FALSE(ini.empty());
    TempDir dir;
    const RunResult q = run_ruvota(ini, calm_runpar(600, ""));
    ASSERT_EQ(q.result.status, 0) << q.result.output << q.print;
    std::vector<float> quasi[5], position[4];
    for (int32_t e = 1; e <= 4; ++e) quasi[e] = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e).values;
    for (int32_t k = 1; k <= 3; ++k) position[k] = stored_channel("pre-DEMO-A1.qob", 29, 1, k).values;
    const RunResult d = run_ruvota(ini, calm_runpar(600, "dynamic_mooring_lines = all\n"));
    ASSERT_EQ(d.result.status, 0) << d.result.output << d.print;
    EXPECT_TRUE(has(d.print, " DYNAMIC MOORING LINE: ELEMENT   1 OF BODY   1,  68 ELEMENTS, SUB-STEP"))
        << d.print;
    for (int32_t k = 1; k <= 3; ++k) {
      const std::vector<float> p = stored_channel("pre-DEMO-A1.qob", 29, 1, k).values;
      ASSERT_EQ(p.size(), 600u);
      double worst = 0;
      for (size_t i = 0; i < p.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(p[i] - position[k][i])));
      EXPECT_LT(worst, 0.01) << "position " << k;
    }
    for (int32_t e = 1; e <= 4; ++e) {
      SCOPED_TRACE(e);
      const std::vector<float> t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e).values;
      ASSERT_EQ(t.size(), 600u);
      ASSERT_EQ(quasi[e].size(), 600u);
      // The lumped line's own equilibrium is the static solver's to its 68 elements.
      EXPECT_NEAR(t.front(), quasi[e].front(), 1.0e-3 * quasi[e].front());
      // The barge's heave settling moves the dynamic line's tension (the table's one level
      // does not see heave) and rings the buoy's or clump's slow vertical swing, which the
      // line's drag damps; from 150 s on it stays within 0.12 % (the buoy's swing, the least
      // damped, is the largest: 0.1 %).
      const std::vector<float> late(t.begin() + 300, t.end());
      std::printf("%s, line %d: tension %.2f kN, quasi-static %.2f kN, from 150 s on within %.3f kN\n",
                  c.what, e, t.front(), quasi[e].front(), largest_deviation(late, late.front()));
      EXPECT_LT(largest_deviation(late, late.front()), 1.2e-3 * t.front());
    }

    // Line 1 built from its records as the preparation builds it, where the barge starts.
    const LineRecords line = line_records(ini);
    ASSERT_FALSE(line.k.empty());
    const double fair[3] = {line.r[kLineFairlead - 1], line.r[kLineFairlead],
                            line.r[kLineFairlead + 1]};
    DynamicLine l;
    std::string why;
    ASSERT_TRUE(build_dynamic_mooring_line(line.k.data(), line.r.data(), line.gravity,
                                           line.density, fair, l, why))
        << why;
    ASSERT_EQ(l.nodes(), 69);
    // The static solver's shape of the same line at the same distance.
    const CatenaryLineRecord<const int32_t> rec(line.k.data(), line.r.data(),
                                                line.k[kLineBuoyCount - 1]);
    const double anchor[3] = {rec[kLineAnchor], line.r[kLineAnchor], rec[kLineAnchorDepth]};
    std::vector<int32_t> segtab(10), linseg(2), crsptr(4), buoynp(2);
    const int32_t neatab = 2 + line.k[kLineCurveWords - 1];
    std::vector<float> crstab(8), slgth(2), eatab(static_cast<size_t>(neatab)), buoytb(8),
        nodcor(3 * 69), nodten(69), nodang(69);
    float x = static_cast<float>(std::hypot(fair[0] - anchor[0], fair[1] - anchor[1]));
    // Shot from the pretension, straight down from the fairlead.
    float t = 373.4f, a = 3.1415927f, fh = 0, suspended = 0, beyond = 0, tanchor = 0;
    const float no_current[1] = {0.0f};
    int32_t itdel = 0, ierr = 0;
    CONFLI(kGivenDistance, static_cast<float>(anchor[2]), static_cast<float>(fair[2]), 2, 0,
           line.k.data(), line.r.data(), static_cast<int32_t>(rec.layout().k0()), 1, 8,
           buoytb.data(), buoynp.data(), 0, no_current, no_current,
           static_cast<float>(line.density), segtab.data(), crstab.data(), neatab, eatab.data(),
           slgth.data(), linseg.data(), crsptr.data(), nodcor.data(), nodten.data(),
           nodang.data(), x, t, fh, suspended, beyond, tanchor, 0, a, itdel, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const double* at = l.position(60);
    const double reach = std::hypot(at[0] - anchor[0], at[1] - anchor[1]);
    std::printf("%s: at %.3f m from the anchor, %.3f m high; the static solver's %.3f, %.3f\n",
                c.what, reach, at[2], nodcor[180] - nodcor[0], nodcor[182]);
    EXPECT_NEAR(reach, nodcor[180] - nodcor[0], 0.05);
    EXPECT_NEAR(at[2], nodcor[182], 0.05);
    EXPECT_NEAR(l.fairlead_tension(), t, 1.0e-3 * t);
    std::vector<double> start;
    for (int32_t i = 0; i < l.nodes(); ++i) start.insert(start.end(), l.position(i), l.position(i) + 3);
    const double t0 = l.fairlead_tension(), zero[3] = {};
    double worst = 0, moved = 0;
    for (int32_t k = 0; k < 600; ++k) {
      l.step(0.5, fair, zero);
      worst = std::max(worst, std::fabs(l.fairlead_tension() - t0));
    }
    for (int32_t i = 0; i < l.nodes(); ++i)
      for (int32_t j = 0; j < 3; ++j)
        moved = std::max(moved, std::fabs(l.position(i)[j] - start[3 * i + j]));
    EXPECT_LT(moved, 0.01);
    EXPECT_LT(worst, 1.0e-3 * t0);
  }
}

TEST(DynamicLinesRun, AClumpWeightRestsOnTheSeabedAndABuoyUnderTheSurfaceOrTheLineIsNamed) {
  // The barge's chain of two segments with, at their joint, a clump weight on the seabed (100 m
  // of 8 elements from the anchor, then 750 m of 60) so heavy that a seabed of the chain's
  // weight alone would let it through, or a buoy 100 m below the fairlead (750 m of 60 elements,
  // then 100 m of 8) whose buoyancy the chain cannot hold under water (its constant force would
  // lift the joint far above the surface), or a point on segment 1, which sits on the anchor. Each line
  // settles with the joint within a metre of the 150 m seabed (the seabed carries the clump) or
  // under the surface (the buoy's force ends there), at every stored step; what the dynamic
  // line cannot follow (a tension the table does not hold, a point on its anchor) is a warning
  // that names the line.
  struct Case {
    const char* what;
    std::string buoy;
    bool on_seabed, on_anchor = false, humped = false;
  } cases[] = {{"clump of 1e5 kN", "1 1\n-100.0 -1.0E5\n", true},
               {"clump of 1e6 kN", "1 1\n-100.0 -1.0E6\n", true},
               {"clump of 1e7 kN", "1 1\n-100.0 -1.0E7\n", true},
               {"buoy of 1000 kN", "1 1\n-100.0 1000.0\n", false},
               {"buoy of 3000 kN", "1 1\n-100.0 3000.0\n", false},
               {"buoy of 3000 kN on segment 1", "1 1\n-100.0 3000.0\n", false, true},
               {"buoy of 150 kN 450 m from the anchor", "1 1\n-100.0 150.0\n", false, false, true}};
  // The last lifts a grounded part of the chain into a hump, which the static shooting solver
  // lays through the seabed, its table's tension too high: the dynamic line, resting on the
  // seabed there, leaves the table by more than a tenth and says so.
  const std::string head = " *** WARNING, DYNAMIC MOORING LINE: ELEMENT   1 OF BODY   1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string system = calm_barge_with_buoy(c.buoy);
    std::vector<std::pair<std::string, std::string>> swaps;
    if (c.on_anchor)
      swaps = {{"1 0 60 0 750.0 0.0", "1 0 60 1 750.0 0.0"}, {"2 0 8 1 100.0 0.0", "2 0 8 0 100.0 0.0"}};
    if (c.on_seabed)
      swaps = {{"1 0 60 0 750.0 0.0", "1 0 8 0 100.0 0.0"}, {"2 0 8 1 100.0 0.0", "2 0 60 1 750.0 0.0"}};
    if (c.humped)
      swaps = {{"1 0 60 0 750.0 0.0", "1 0 36 0 450.0 0.0"}, {"2 0 8 1 100.0 0.0", "2 0 32 1 400.0 0.0"}};
    for (const auto& [from, to] : swaps) {
      const size_t at = system.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      system.replace(at, from.size(), to);
    }
    const int32_t joint = c.on_seabed ? 8 : c.humped ? 36 : 60;
    const std::string ini = initial_condition(system);
    ASSERT_FALSE(ini.empty());
    TempDir dir;
    const RunResult d = run_ruvota(
        ini, calm_runpar(4, "dynamic_mooring_lines = 1:1\nstore_dynamic_line_nodes = 1\n"));
    if (d.result.status != 0) {
      // A buoy floating the chain at the surface leaves the joint free to slide along it (the
      // grounded chain lies slack): where the settling finds no rest the line is refused before
      // the first step, named.
      std::printf("%s: refused\n", c.what);
      EXPECT_FALSE(c.on_seabed);
      EXPECT_TRUE(has(d.print, " *** ERROR, DYNAMIC MOORING LINE: ELEMENT   1 OF BODY   1:"))
          << d.print;
      EXPECT_TRUE(has(d.print, "floats at the surface, more than the line holds under water"))
          << d.print;
      EXPECT_FALSE(has(d.print, "TIME STEP NUMBER"));
      continue;
    }
    const size_t warned = d.print.find(head);
    std::printf("%s: %s\n", c.what,
                warned == std::string::npos ? "no warning" : d.print.substr(warned, 400).c_str());
    if (c.on_anchor) {
      ASSERT_NE(warned, std::string::npos) << d.print;
      EXPECT_TRUE(has(d.print.substr(warned), "the buoy or clump weight of segment 1 sits on its "
                                              "anchor"))
          << d.print;
    }
    if (c.humped) {
      ASSERT_NE(warned, std::string::npos) << d.print;
      EXPECT_TRUE(has(d.print.substr(warned), "leaves its characteristic table's")) << d.print;
    }
    // The clumps on the seabed leave the table's tension as it was: no warning.
    if (c.on_seabed) {
      EXPECT_EQ(warned, std::string::npos) << d.print;
    }
    const std::vector<float> z =
        stored_channel("pre-DEMO-A1.qob", 20, 1, dynamic_line_node_code(1, joint, 3)).values;
    ASSERT_EQ(z.size(), 4u);
    for (float v : z) {
      if (c.on_seabed) {
        EXPECT_GT(v, -151.0);
        EXPECT_LT(v, -149.0);
      } else {
        EXPECT_LT(v, 0.0);
      }
    }
    // A line that settles with a tension its table does not hold is named.
    const std::vector<float> t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10).values;
    ASSERT_EQ(t.size(), 4u);
    std::printf("%s: joint at z %.3f m, fairlead tension %.1f kN\n", c.what, z.front(), t.front());
    if (std::string(c.what) == "buoy of 3000 kN") {
      // docs/dynamic-lines.md's figure of it, to its digit.
      const double under = quoted_figure(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" /
                                             "dynamic-lines.md",
                                         "floats it with its node ", "a 3000 kN buoy 750 m along it");
      EXPECT_NEAR(-z.front(), under, 0.05) << "the page's buoy floats its node " << under
                                           << " m under the surface";
    }
  }
}

// The barge in a head-sea regular wave of 1.5 m amplitude and `period` s, without wind or
// current, its line 1 dynamic with its nodes stored, in the wave of `method` (a run-parameter
// line), from the first step on (no clutch), NT 2**fft_power; the run's print file into `print`.
// `at_rest`: the run takes the nodes' waves at their horizontal places at rest.
void line_in_a_regular_wave(const std::string& method, double period, int32_t fft_power,
                            bool at_rest, std::string& print) {
  // The same line driven in the test along its stored
  // fairlead node, ending each step on the body's stored velocity there (as the run's fairlead
  // path does: the stored places' central difference, up to 0.09 m/s off in heave, moves the
  // tension by 60 kN), in the closed-form (Airy) particle motion of the wave at its
  // nodes, gives the run's stored tension (the kinematics taken as the run takes them: at the
  // mean surface above it, at the bottom for a node pressed into the seabed); the same drive in
  // still water does not: the wave's own drag and inertia on the chain move its tension by some
  // kN (15 kN). Grounded nodes without the bottom's wave motion put the run 1.6 kN off at a
  // snap; the replay holds it within 0.02 kN.
  const double amp = 1.5, depth = 150.0, g = 9.81, dt = 0.5;
  std::string system = read_file(example_file("sys-DEMO.dat"));
  const size_t env = system.find("ENVI DATA SPEC");
  ASSERT_NE(env, std::string::npos);
  system = system.substr(0, env) +
           "ENVI DATA SPEC\nRegular wave\nOne head-sea component of 1.5 m\n\n"
           "REGU WAVE SPEC\nSWELL\n1\n1.5 " + std::to_string(period) + " 0.0 0.0\nEND\n";
  const std::string ini = initial_condition(system);
  ASSERT_FALSE(ini.empty());
  constexpr int32_t kSteps = 80;
  TempDir dir;
  const RunResult r = run_ruvota(
      ini, runpar_with({method, "power_of_2_fft = " + std::to_string(fft_power)}) +
               "number_simulation_steps = " +
               std::to_string(kSteps) +
               "\nnumber_clutch_steps = 0\nstore_resultant_positioning_element_forces = 1\n"
               "dynamic_mooring_lines = 1:1\nstore_dynamic_line_nodes = 1\n"
               "store_local_velocity = 1\n");
  ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
  print = r.print;
  // A snapping chain in a sea is no ringing of the exchange.
  EXPECT_EQ(print.find("RINGS BY ITS EXCHANGE"), std::string::npos) << print;
  const std::vector<float> stored = stored_channel("pre-DEMO-A1.qob", 20, 1, 10).values;
  ASSERT_EQ(stored.size(), static_cast<size_t>(kSteps));
  std::vector<std::vector<float>> top(3);
  for (int32_t c = 1; c <= 3; ++c)
    top[c - 1] = stored_channel("pre-DEMO-A1.qob", 20, 1, dynamic_line_node_code(1, 40, c)).values;
  for (const auto& m : top) ASSERT_EQ(m.size(), static_cast<size_t>(kSteps));
  // The fairlead's velocity at every stored step, the body's own there: its body-axis velocity
  // and rates (kind 32) turned to global axes by its angles (kind 29, G = Rz Ry Rx; the file
  // holds rotations in radians), with the rotation's G w x (fairlead - body origin). What the
  // run gives the fairlead node at the step's end, which the fairlead's path within the step
  // ends on.
  std::vector<std::vector<float>> body(12);
  for (int32_t c = 1; c <= 6; ++c) {
    body[c - 1] = stored_channel("pre-DEMO-A1.qob", 29, 1, c).values;
    body[5 + c] = stored_channel("pre-DEMO-A1.qob", 32, 1, c).values;
  }
  for (const auto& m : body) ASSERT_EQ(m.size(), static_cast<size_t>(kSteps));
  auto fairlead_velocity = [&](int32_t m, double* v) {
    auto turn = [&](const double* x, double* y) {
      const double cx = std::cos(body[3][m]), sx = std::sin(body[3][m]);
      const double cy = std::cos(body[4][m]), sy = std::sin(body[4][m]);
      const double cz = std::cos(body[5][m]), sz = std::sin(body[5][m]);
      const double a[3] = {x[0], cx * x[1] - sx * x[2], sx * x[1] + cx * x[2]};
      const double b[3] = {cy * a[0] + sy * a[2], a[1], cy * a[2] - sy * a[0]};
      y[0] = cz * b[0] - sz * b[1];
      y[1] = sz * b[0] + cz * b[1];
      y[2] = b[2];
    };
    const double u[3] = {body[6][m], body[7][m], body[8][m]};
    const double r[3] = {body[9][m], body[10][m], body[11][m]};
    double ug[3], rg[3];
    turn(u, ug);
    turn(r, rg);
    const double arm[3] = {top[0][m] - body[0][m], top[1][m] - body[1][m],
                           top[2][m] - body[2][m]};
    v[0] = ug[0] + rg[1] * arm[2] - rg[2] * arm[1];
    v[1] = ug[1] + rg[2] * arm[0] - rg[0] * arm[2];
    v[2] = ug[2] + rg[0] * arm[1] - rg[1] * arm[0];
  };

  const double w = 2 * kPi / period;
  double k = w * w / g;
  for (int32_t it = 0; it < 200; ++it) k = w * w / (g * std::tanh(k * depth));
  const LineRecords line = line_records(ini);
  ASSERT_FALSE(line.k.empty());
  // The line's tension driven along the stored fairlead, in the wave (at the nodes' horizontal
  // places at rest when `rest_places`, else at their present ones) or in still water.
  auto replay = [&](bool waves, bool rest_places) {
    DynamicLine l;
    double fair[3] = {top[0][0], top[1][0], top[2][0]};
    std::string why;
    EXPECT_TRUE(build_dynamic_mooring_line(line.k.data(), line.r.data(), line.gravity,
                                           line.density, fair, l, why))
        << why;
    fairlead_velocity(0, l.velocity(l.elements()));
    std::vector<double> rest;
    for (int32_t i = 0; i < l.nodes(); ++i) rest.push_back(l.position(i)[0]);
    // The wave's particle motion at the nodes where they stand (at their depth, and at their
    // horizontal place at rest when `rest_places`), at time t: of the elevation A sin(w t - k x), the
    // system's regular wave of phase 0.
    auto airy = [&](double t, std::vector<double>& out) {
      out.assign(6 * static_cast<size_t>(l.nodes()), 0.0);
      for (int32_t i = 0; i < l.nodes(); ++i) {
        const double* p = l.position(i);
        const double ph = w * t - k * (rest_places ? rest[static_cast<size_t>(i)] : p[0]);
        const double zz = p[2] > 0.001 ? 0.0 : std::max(p[2], -depth);
        const double ch = std::cosh(k * (zz + depth)) / std::sinh(k * depth);
        const double sh = std::sinh(k * (zz + depth)) / std::sinh(k * depth);
        double* v = out.data() + 6 * static_cast<size_t>(i);
        v[0] = amp * w * ch * std::sin(ph);
        v[2] = amp * w * sh * std::cos(ph);
        v[3] = amp * w * w * ch * std::cos(ph);
        v[5] = -amp * w * w * sh * std::sin(ph);
      }
    };
    // As the run evaluates them: each time once, with the row the force interpolation reads a
    // step ahead, at the nodes as they stand a step before it.
    std::vector<double> out = {l.fairlead_tension()}, w0, w1, ahead;
    airy(0.0, w1);
    airy(dt, ahead);
    for (int32_t m = 1; m < kSteps; ++m) {
      const double next[3] = {top[0][m], top[1][m], top[2][m]};
      double v[3];
      fairlead_velocity(m, v);
      if (waves) {
        w0.swap(w1);
        w1.swap(ahead);
        airy((m + 1) * dt, ahead);
        l.set_step_waves(w0.data(), w1.data());
      }
      l.step(dt, next, v);
      for (int32_t j = 0; j < 3; ++j) fair[j] = next[j];
      double f[3];
      l.fairlead_force(fair, f);
      out.push_back(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
    }
    return out;
  };
  const std::vector<double> in_waves = replay(true, at_rest), still = replay(false, at_rest),
                            elsewhere = replay(true, !at_rest);
  // The departures of the run's tension from a replay: the worst, and the one that three steps
  // in four stay within. A snap of the chain (steps 16 to 25 here) answers the last digits of
  // its kinematics by kN (the pregenerated grid's single-precision samples, cubic in depth and
  // time, against the closed form), where the rest of the run follows a replay in the right
  // wave within 0.1 kN: the typical departure tells the run's particle motion from a wrong one,
  // the worst holds the snap within half the wave's effect.
  struct Departure {
    double worst = 0.0, typical = 0.0;
  };
  auto departure = [&](const std::vector<double>& x) {
    std::vector<double> e;
    for (int32_t m = 0; m < kSteps; ++m) e.push_back(std::fabs(stored[m] - x[m]));
    std::sort(e.begin(), e.end());
    return Departure{e.back(), e[3 * e.size() / 4]};
  };
  const Departure right = departure(in_waves), none = departure(still),
                  other = departure(elsewhere);
  double lo = 1e30, hi = -1e30;
  for (float v : stored) {
    lo = std::min(lo, static_cast<double>(v));
    hi = std::max(hi, static_cast<double>(v));
  }
  std::printf("tension %.2f to %.2f kN; the test's line in the closed-form wave within %.3f kN "
              "(three steps in four %.3f), in still water %.3f (%.3f) apart, with the wave at the "
              "nodes' %s places %.3f (%.3f)\n",
              lo, hi, right.worst, right.typical, none.worst, none.typical,
              at_rest ? "present" : "rest", other.worst, other.typical);
  EXPECT_GT(none.worst, 2.0);
  EXPECT_LT(right.typical, 0.05 * none.typical);
  EXPECT_LT(right.typical, other.typical);
  EXPECT_LT(right.worst, 0.5 * none.worst);
}

TEST(DynamicLinesRun, InARegularWaveTheLineTakesTheParticleMotionAtItsNodes) {
  // The wave computed at every step (`wave_method` 3).
  std::string print;
  line_in_a_regular_wave("wave_method = 3", 10.0, 11, false, print);
}

TEST(DynamicLinesRun, InARegularWaveByFftTheLineTakesThePregeneratedParticleMotion) {
  // The sea by FFT alone (`wave_method` 2), the period on the FFT's grid (1024 s / 100, NT 2048
  // steps of 0.5 s) so that the closed-form wave is the run's: the nodes' kinematics from the
  // pregenerated grid in depth and time, at their horizontal places at rest as the bodies' own
  // series are at theirs, reproduce the run as the closed form does there (three steps in four
  // within 0.1 kN where the wave moves the tension by 2.6 kN and more, the closed form at the
  // nodes' present places twice as far off, the wave's phase moving with the nodes'
  // excursions), and the print file says what each line's grid holds and their sum.
  std::string print;
  line_in_a_regular_wave("wave_method = 2", 10.24, 11, true, print);
  EXPECT_EQ(print.find("SEES NO WAVES"), std::string::npos);
  double sum = 0.0;
  int32_t grids = 0;
  for (size_t at = print.find("WAVES BY FFT AT ITS NODES:"); at != std::string::npos;
       at = print.find("WAVES BY FFT AT ITS NODES:", at + 1)) {
    const size_t mb = print.find(" MB", at);
    ASSERT_NE(mb, std::string::npos);
    const size_t from = print.rfind(',', mb);
    sum += std::stod(print.substr(from + 1, mb - from - 1));
    ++grids;
  }
  ASSERT_GE(grids, 1) << print;
  const size_t all = print.find("WAVES BY FFT AT THE DYNAMIC LINES' NODES:");
  ASSERT_NE(all, std::string::npos) << print;
  const std::string line = print.substr(all, print.find('\n', all) - all);
  char expected[96];
  std::snprintf(expected, sizeof expected, "%5d GRIDS,", grids);
  EXPECT_NE(line.find(expected), std::string::npos) << line;
  const size_t comma = line.find("GRIDS,");
  EXPECT_NEAR(std::stod(line.substr(comma + 6)), sum, 0.05 * grids + 1e-9) << line;
}

TEST(DynamicLinesRun, SeabedFrictionHoldsTheGroundedChainAgainstTheFairleadsPull) {
  // The barge pushed off by its current on dynamic chains of a tenth of their stiffness, their
  // seabed friction FRIC 0 or 1, the fairlead's horizontal pull from the stored body-axis force
  // (the barge hardly yaws). Without friction the anchor holds the fairlead's pull as it swings
  // by tens of kN (less the little the seabed contact's damping and the drag take). With
  // friction the grounded chain holds every change of the pull below the friction of its
  // grounded length, mu w L_grounded (Coulomb: it slides only where the change exceeds the
  // friction of the chain between there and the touch-down, ΔT / (mu w) of it), so the
  // anchor keeps the tension it started with, to the regularised friction's creep.
  const double w = 1.13 * 0.87;
  for (double mu : {0.0, 1.0}) {
    SCOPED_TRACE(mu);
    char fric[64];
    std::snprintf(fric, sizeof fric, "1 0 40 0 850.0 %.1f\n", mu);
    // The current is the hull's only: the lines' pull changes by their motion alone.
    const std::string ini = initial_condition(
        surface_current_barge({{"1 0 40 0 850.0 0.0\n", fric},
                               {"1 0.076 2.1E8 0.52 1.13", "1 0.076 2.1E8 0.052 1.13"}}));
    ASSERT_FALSE(ini.empty());
    TempDir dir;
    const RunResult r = run_ruvota(
        ini, calm_runpar(400, "store_positioning_element_force_components = 1\n"
                              "dynamic_mooring_lines = all\n"));
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    for (int32_t e = 1; e <= 4; ++e) {
      SCOPED_TRACE(e);
      const std::vector<float> fx = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e + 1).values;
      const std::vector<float> fy = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e + 2).values;
      const std::vector<float> a = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + 1).values;
      const std::vector<float> g = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + 2).values;
      ASSERT_EQ(a.size(), 400u);
      ASSERT_EQ(fx.size(), 400u);
      double swing = 0, held = 0;
      const double pull0 = std::hypot(fx[0], fy[0]);
      for (size_t i = 0; i < a.size(); ++i) {
        const double pull = std::hypot(fx[i], fy[i]);
        swing = std::max(swing, std::fabs(pull - pull0));
        held = std::max(held, std::fabs(pull - a[i]));
        EXPECT_LE(std::fabs(pull - a[i]), mu * w * g[i] + 3.0) << i;
      }
      EXPECT_GT(swing, 5.0);
      if (mu == 0.0) {
        EXPECT_LT(held, 3.0);
      } else {
        EXPECT_LT(largest_deviation(a, a.front()), 0.05);
        EXPECT_GT(held, 0.9 * swing);
      }
    }
  }
}

// The current of the barge's level table at height z [m]: the speed linear between its levels
// (held below the last), at 30 degrees from the x axis towards y.
struct LevelTable {
  double top, bottom;  // speed at 0 and at -150 m [m/s]
  double speed(double z) const {
    return z <= -150.0 ? bottom : top + (bottom - top) * std::min(-z, 150.0) / 150.0;
  }
};

TEST(DynamicLinesRun, AtRestInACurrentTheLinesCarryTheMorisonDragOfEachElementAtItsDepth) {
  // The barge's chains (40 elements of 21.25 m, D 0.076 m, CDN 2.4, CDT 1.15) settled at the
  // start of a run in the barge's current. At rest the forces on the line's free nodes balance:
  // horizontally (weight and seabed are vertical; friction is unloaded at rest) the line's pull
  // on its fairlead F plus the anchor's t_0 q_0 (its first element's tension along it) is the
  // drag of its elements less the half of the first element's that its anchor node takes,
  //     F_h + t_0 q_0,h = sum_e D_e,h - D_0,h / 2,
  //     D_e = 1/2 rho D l_e (CDN |u_n| u_n + CDT |u_t| u_t q_e),
  // u_n and u_t the current at element e's middle normal to and along it, all on the stored
  // node positions. Held for a uniform current and for the demo's profile falling from 0.8 to
  // 0.2 m/s at the seabed; the profile's drag with the surface speed everywhere misses it.
  const double rho = 1.025, dia = 0.076, cdn = 2.4, cdt = 1.15, l0 = 850.0 / 40;
  for (const LevelTable table : {LevelTable{0.8, 0.8}, LevelTable{0.8, 0.2}}) {
    SCOPED_TRACE(table.bottom);
    char levels[96];
    std::snprintf(levels, sizeof levels, "0.8 30.0 0.0\n%.1f 30.0 -150.0\n", table.bottom);
    const std::string ini = initial_condition(barge_with(
        {{"0.8 30.0 0.0\n0.2 30.0 -150.0\n", levels},
         {"15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n"}}));
    ASSERT_FALSE(ini.empty());
    TempDir dir;
    const RunResult r = run_ruvota(
        ini, calm_runpar(4, "store_positioning_element_force_components = 1\n"
                            "store_dynamic_line_nodes = 1\ndynamic_mooring_lines = all\n"));
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    for (int32_t e = 1; e <= 4; ++e) {
      SCOPED_TRACE(e);
      std::vector<int32_t> codes;
      for (int32_t n = 0; n <= 40; ++n)
        for (int32_t k = 1; k <= 3; ++k) codes.push_back(dynamic_line_node_code(e, n, k));
      const std::vector<StoredSeries> nodes = stored_channels("pre-DEMO-A1.qob", 20, 1, codes);
      ASSERT_EQ(nodes.size(), codes.size());
      auto node = [&](int32_t n, int32_t k) {
        return static_cast<double>(nodes[static_cast<size_t>(3 * n + k)].values.front());
      };
      // The drag at rest, element by element, at each element's depth and at the surface's
      // speed.
      double drag[2][2] = {}, first[2][2] = {};
      for (int32_t el = 0; el < 40; ++el) {
        double q[3], mid[3];
        for (int32_t k = 0; k < 3; ++k) {
          q[k] = node(el + 1, k) - node(el, k);
          mid[k] = 0.5 * (node(el + 1, k) + node(el, k));
        }
        const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        for (double& x : q) x /= len;
        for (int32_t w = 0; w < 2; ++w) {
          const double speed = w == 0 ? table.speed(std::min(mid[2], 0.0)) : table.top;
          const double u[3] = {speed * std::cos(kPi / 6), speed * std::sin(kPi / 6), 0.0};
          const double ut = u[0] * q[0] + u[1] * q[1] + u[2] * q[2];
          double un[3];
          for (int32_t k = 0; k < 3; ++k) un[k] = u[k] - ut * q[k];
          const double abs_un = std::sqrt(un[0] * un[0] + un[1] * un[1] + un[2] * un[2]);
          for (int32_t k = 0; k < 2; ++k) {
            const double d = 0.5 * rho * dia * l0 * (cdn * abs_un * un[k] + cdt * std::fabs(ut) * ut * q[k]);
            drag[w][k] += d;
            if (el == 0) first[w][k] = d;
          }
        }
      }
      double q0[2] = {node(1, 0) - node(0, 0), node(1, 1) - node(0, 1)};
      const double l0len = std::sqrt(q0[0] * q0[0] + q0[1] * q0[1] +
                                     std::pow(node(1, 2) - node(0, 2), 2));
      const double t0 = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 * e + 1).values.front();
      double carried[2];
      for (int32_t k = 0; k < 2; ++k)
        carried[k] = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e + 1 + k).values.front() +
                     t0 * q0[k] / l0len;
      const double at_depth[2] = {drag[0][0] - 0.5 * first[0][0], drag[0][1] - 0.5 * first[0][1]};
      const double at_top[2] = {drag[1][0] - 0.5 * first[1][0], drag[1][1] - 0.5 * first[1][1]};
      const double size = std::hypot(at_depth[0], at_depth[1]);
      std::printf("line %d, current %.1f to %.1f m/s: drag at rest %.3f kN (%.3f %.3f), "
                  "carried %.3f %.3f kN\n",
                  e, table.top, table.bottom, size, at_depth[0], at_depth[1], carried[0],
                  carried[1]);
      EXPECT_GT(size, 2.0);
      const double miss = std::hypot(carried[0] - at_depth[0], carried[1] - at_depth[1]);
      EXPECT_LT(miss, 0.01 * size);
      if (table.bottom != table.top) {
        EXPECT_GT(std::hypot(carried[0] - at_top[0], carried[1] - at_top[1]), 10 * miss);
      }
    }
  }
}

// The stored channels of a run of the barge on dynamic lines: each line's fairlead and anchor
// tension and grounded length, and the barge's surge, sway and heave, as the bit patterns of
// their single-precision values, one channel a line.
std::string channel_bits() {
  std::vector<std::pair<int32_t, int32_t>> channels;
  for (int32_t e = 1; e <= 4; ++e)
    for (int32_t code : {10 * e, 10000 + 10 * e + 1, 10000 + 10 * e + 2}) channels.push_back({20, code});
  for (int32_t c = 1; c <= 3; ++c) channels.push_back({29, c});
  std::string out;
  for (const auto& [kind, code] : channels) {
    const StoredSeries s = stored_channel("pre-DEMO-A1.qob", kind, 1, code);
    out += std::to_string(kind) + " " + std::to_string(code);
    for (float v : s.values) {
      uint32_t b;
      std::memcpy(&b, &v, sizeof b);
      char hex[12];
      std::snprintf(hex, sizeof hex, " %08x", b);
      out += hex;
    }
    out += "\n";
  }
  return out;
}

TEST(DynamicLinesRun, ARunWhoseLinesSeeNoCurrentIsTheStillWaterRunOfThePreviousModelToTheBit) {
  // The barge pushed off by a current at its hull only (the lines lie in still water, as every
  // line did before the lines took the current), and the barge in calm water with no current
  // condition at all: 200 steps on dynamic lines each, their channels bit for bit those the
  // model gave before (test/data/dynamic_lines_still_water.txt, written by the previous
  // build's programs on these inputs; VORK_WRITE_BASELINE=1 writes it anew). Written again when
  // the body came to take its lines' mean force over the step ahead: the barge's tensions moved
  // by at most 0.18 kN, its surge by 0.7 mm over the 200 steps.
  std::string calm = calm_barge();
  const size_t at = calm.find("' A current of two levels");
  const size_t end = calm.find("0.0 30.0 -150.0\n", at);
  ASSERT_TRUE(at != std::string::npos && end != std::string::npos);
  calm.erase(at, end + 16 - at);
  ASSERT_EQ(calm.find("CURR SPEC"), std::string::npos);
  // The baseline's inputs: the barge's current table as it was written with, its Munk column
  // (yaw at 30, 60, 120 and 150 deg) of the sign the example had then.
  const auto baseline_current_table = [](std::string sys) {
    for (const char* row : {"30.0 2.7675E+01 5.1250E+01 0.0 1.0250E+02 -5.5350E+01 ",
                            "60.0 9.2250E+00 1.5375E+02 0.0 3.0750E+02 -1.8450E+01 ",
                            "120.0 -9.2250E+00 1.5375E+02 0.0 3.0750E+02 1.8450E+01 ",
                            "150.0 -2.7675E+01 5.1250E+01 0.0 1.0250E+02 5.5350E+01 "}) {
      const size_t at = sys.find(std::string("\n") + row);
      EXPECT_NE(at, std::string::npos) << row;
      if (at == std::string::npos) continue;
      const size_t yaw = at + 1 + std::string(row).size();
      if (sys[yaw] == '-') sys.erase(yaw, 1);
      else sys.insert(yaw, "-");
    }
    return sys;
  };
  std::string bits;
  for (const std::string& system :
       {baseline_current_table(surface_current_barge()), baseline_current_table(calm)}) {
    const std::string ini = initial_condition(system);
    ASSERT_FALSE(ini.empty());
    TempDir dir;
    const RunResult r = run_ruvota(ini, calm_runpar(200, "dynamic_mooring_lines = all\n"));
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    bits += channel_bits();
  }
  const std::filesystem::path baseline = data_path("dynamic_lines_still_water.txt");
  if (std::getenv("VORK_WRITE_BASELINE")) {
    write_file(baseline, bits);
    GTEST_SKIP() << "wrote " << baseline;
  }
  const std::string kept = read_file(baseline);
  ASSERT_FALSE(kept.empty());
  std::istringstream a(bits), b(kept);
  std::string la, lb;
  int32_t rows = 0;
  while (std::getline(b, lb)) {
    ASSERT_TRUE(static_cast<bool>(std::getline(a, la))) << "channel " << lb.substr(0, 10);
    EXPECT_EQ(la, lb) << "channel " << lb.substr(0, 10);
    ++rows;
  }
  EXPECT_FALSE(static_cast<bool>(std::getline(a, la)));
  EXPECT_EQ(rows, 2 * 15);
}


// The barge with line 3 lost and driven 252 m off towards 45 deg, where a storm holds it on the
// two lines left on that side: line 1 (its anchor then 548 m out, 850 m of chain, 146 m of
// water under its fairlead) hangs slack, straight down with its weight alone, the rest of it in
// a bight on the seabed; lines 2 and 4 (now 2 and 3) are stretched near their table's end.
// The anchors are where the intact mooring's pretension places them; the barge is put there
// directly. `chain` the characteristic's segment cards in place of the bundled chain's.
std::string damaged_barge(const std::string& system, const std::string& chain) {
  const double off = 252.0 / std::sqrt(2.0);
  char location[64];
  std::snprintf(location, sizeof location, "%.3f %.3f 0.0 0.0 0.0 0.0\nBODY GEOM DATA", off, off);
  const size_t first = system.find("LINE DATA\n"), chars = system.find("LINE CHAR DATA\n");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(chars, std::string::npos);
  if (first == std::string::npos || chars == std::string::npos) return system;
  std::string s = system.substr(0, first) +
                  "LINE DATA\n1 1 3 0 0\n48.0 13.0 -4.0\n613.956 578.956 0.0\n0 0.0 0.0\n"
                  "LINE DATA\n2 1 3 0 0\n-48.0 13.0 -4.0\n-613.956 578.956 0.0\n0 0.0 0.0\n"
                  "LINE DATA\n3 1 3 0 0\n48.0 -13.0 -4.0\n613.956 -578.956 0.0\n0 0.0 0.0\n" +
                  system.substr(chars);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{
                                     "0.0 0.0 0.0 0.0 0.0 0.0\nBODY GEOM DATA", location},
                                 {kBargeChainCards, chain}}) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
  }
  return s;
}

// The static tension of each catenary line in the static program's result file text `psc`
// (the first value of each element's card), in element order.
std::vector<double> static_line_tensions(const std::string& psc, int32_t lines) {
  std::vector<double> out;
  const size_t at = psc.find("'Element forces");
  if (at == std::string::npos) return out;
  std::istringstream in(psc.substr(at));
  std::string line;
  std::getline(in, line);
  for (int32_t e = 0; e < lines && std::getline(in, line); ++e) {
    std::istringstream w(line);
    double t = 0;
    if (w >> t) out.push_back(t);
  }
  return out;
}

TEST(DynamicLinesRun, ADamagedMooringWhoseSlackLineLiesInABightOnTheSeabedStartsDynamic) {
  // Every line dynamic, a few steps, in still water and in the barge's current (0.8 m/s at the
  // surface, 0.2 m/s at the seabed, 30 deg). A frictionless bight has no rest in a current (its
  // drag would sweep it along the seabed): the slack line starts at its still-water rest, the
  // static program's statics (which take no current on the lines). The lumped line hangs its
  // nodes above its touch-down, so that its slack tension is the hanging chain's weight to half
  // an element's: 10 kN on the bundled 40 elements of 21.25 m (7 % of line 1's 144 kN); on the
  // chain refined at the touch-down (its top 200 m in 1.25 m elements) to 1 %, the static
  // program's tension. The taut lines 2 and 3 start at the static program's tension to 1 %.
  const double w = 1.13 * 0.87;  // [kN/m] in water
  struct Case {
    const char* name;
    std::string chain;
    double element, anchor_element;  // at the touch-down and at the anchor [m]
  };
  const Case cases[] = {
      {"the bundled chain", kBargeChainCards, 850.0 / 40, 850.0 / 40},
      {"refined at the touch-down",
       "2 1 0.0 -150.0 3000.0 0.0\n1 0 20 0 650.0 0.0\n2 0 160 0 200.0 0.0\n"
       "1 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n2 0.076 2.1E8 0.52 1.13 0.87 2.4 1.15\n",
       1.25, 32.5}};
  for (const Case& c : cases)
    for (const bool current : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (current ? ", in the current" : ", still"));
      const std::string system =
          damaged_barge(current ? barge_with({}) : calm_barge(), c.chain);
      TempDir dir;
      const ProgramResult k = StaticBatch{.system = system,
                                          .commands = "READ_SYS\nPRINT_RES 1\nWRITE_INI\n"
                                                      "STA_EXIT\n"}
                                  .run(VORK_KEPLAN);
      ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DEMO.lis");
      const std::vector<double> table = static_line_tensions(read_file("psc-DEMO-A1.lis"), 3);
      ASSERT_EQ(table.size(), 3u);
      // The static program's slack line: the weight of the chain hanging its 146 m.
      EXPECT_NEAR(table[0], w * 146.0, 0.01 * w * 146.0);
      const RunResult r =
          run_ruvota(read_file("ini-DEMO-A1.qob"), calm_runpar(4, "dynamic_mooring_lines = all\n"));
      ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
      for (int32_t e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        const StoredSeries t = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e);
        ASSERT_EQ(t.values.size(), 4u);
        const double bound = e == 1 ? std::max(0.5 * w * c.element, 0.01 * table[0])
                                    : 0.01 * table[e - 1];
        EXPECT_NEAR(t.values.front(), table[e - 1], bound);
      }
      // The slack line hangs on: its anchor holds nothing, most of it lies on the seabed.
      const StoredSeries a = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 + 1);
      const StoredSeries g = stored_channel("pre-DEMO-A1.qob", 20, 1, 10000 + 10 + 2);
      ASSERT_FALSE(a.values.empty());
      ASSERT_FALSE(g.values.empty());
      EXPECT_LT(a.values.front(), 0.01 * table[0]);
      // The grounded length counts the nodes in contact: the anchor's, at the seabed's level,
      // is not, and the touch-down lies between two nodes.
      EXPECT_NEAR(g.values.front(), 850.0 - 146.0, 0.5 * c.anchor_element + c.element + 1.0);
      // In the current the bight has no rest, and the print file says where the line starts.
      EXPECT_EQ(has(r.print, "SLACK ON THE SEABED, WHERE THE CURRENT HOLDS IT NOWHERE: IT STARTS "
                             "AT ITS STILL-WATER REST"),
                current)
          << r.print;
    }
}
}  // namespace
}  // namespace vork
