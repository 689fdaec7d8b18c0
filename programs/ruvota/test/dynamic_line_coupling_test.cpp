// A stiff dynamic line on a floating body, run as a user runs it: the gangway example's service
// vessel alone (its hydrodynamic tables, its DP and thrusters, its set point and itself moved to
// the origin, 150 m of water) on one steel pipe of 1000 m in 100 elements (EA 6E+06 kN, 1.2 kN/m
// in water), the static program finding the vessel's equilibrium on its DP's static thrust and
// the line, the time-domain program running the line dynamic, the stored fairlead tension read
// back from the time series file. At the default axial damping:
// - in calm water, over 150 s at body steps of 0.25 and 0.1 s (Runge-Kutta) and 0.25 s (Euler)
//   and at 0.5 s over 1200 s (Runge-Kutta) and 300 s (Euler, Newmark), the pipe stays at rest,
//   its tension within 0.5 kN of its static one, and the run says nothing of a ringing line
//   (handed its force as it stood at each step's start, the body fed the pipe's axial mode,
//   which rang up from about 50 s on by 80 to 300 kN);
// - started 1 m off its DP's set point, its tension's swing from step to step dies away;
// - in a head sea, at 0.5 s over 200 s, its tension is the line's own answer to the vessel's
//   path: the same line replayed on the run's stored path, with no force back on a body, gives
//   the same standard deviation, snaps' peaks and swing from step to step;
// - the same pipe as a general line to its anchor (whole, or cut in two at a free node) stays
//   at rest in calm water as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// `from` replaced by `to` in s (it must stand there once).
void swap_in(std::string& s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  s.replace(at, from.size(), to);
}

// The pipe: one line from the fairlead (-30, 0, -5) m in body axes towards 180 deg, at the
// pretension of the closed-form catenary of 200 kN horizontal tension, on a flat frictionless
// seabed at -150 m; 40 distances at 9 levels of -6 to 6 m in its table.
constexpr const char* kPipe =
    "CATE SYST DATA\nLINE DATA\n1 1 1 0 0\n-30.0 0.0 -5.0\n180.0 373.99 0.0\n0 0.0 0.0\n"
    "LINE CHAR DATA\n1 2 40 9 -6.0 6.0\n1 1 0.0 -150.0 3000.0 0.0\n1 0 100 0 1000.0 0.0\n"
    "1 0.35 2.1E8 0.2966 2.1674 0.5537 1.0 0.02\n";

// No wind, no current; the sea's spectrum is there for the reader and the run takes no waves.
constexpr const char* kCalm =
    "ENVI DATA SPEC\nCalm water\n\n\nIRRE WAVE SPEC\nSEA\n23 0 0 0\nWAVE SPEC WIND\n"
    "0.01 8.0 3.3\nWAVE DIRE PARA\n180.0 2.0 11\nCURR SPEC\nSTILL\n2\n0.0 0.0 0.0\n"
    "0.0 0.0 -150.0\nEND\n";

// The pipe as a general line of its own system: the same pipe, from the same fairlead to an
// anchor on the flat seabed where the catenary's 200 kN of horizontal tension puts it (the
// closed-form catenary's 208 m of hanging span and 737 m on the seabed, beyond the fairlead).
constexpr const char* kGeneralPipe =
    "GENE LINE DATA\nLINE NODE DEFI\nTOP BODY LOCAL -30.0 0.0 -5.0 VESSEL\n"
    "ANCHOR FIXED GLOBAL -974.8 0.0 -150.0\nLINE TYPE DEFI\nPIPE\nSEGMENT STEEL 1000.0 100\n"
    "CROS SECT DEFI\nSTEEL 0.35 2.1E8 0.2966 2.1674 0.5537 1.0 0.02\nLINE SYST DEFI\nRISER\n"
    "LINE TOPO DATA\nL1 PIPE TOP ANCHOR\nBOTT CONT DATA\n"
    "0.0 0.0 -150.0 0.0 0.0 1.0 500.0 -150.0 0.5 0.01 50\n";

// The vessel of the gangway example alone at the origin, its DP's set point there, on the pipe
// (a catenary line of its positioning system, or with `general` the general line), in
// `environment`.
std::string vessel_on_pipe(const std::string& environment, bool general = false) {
  const std::string g = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const size_t first = g.find("BODY DATA SPEC\n");
  const size_t vessel = g.find("BODY DATA SPEC\nVESSEL\n");
  const size_t coupling = g.find("COUP DATA\n");
  EXPECT_TRUE(first != std::string::npos && vessel != std::string::npos &&
              coupling != std::string::npos);
  if (first == std::string::npos || vessel == std::string::npos || coupling == std::string::npos)
    return "";
  std::string s = g.substr(0, first) + g.substr(vessel, coupling - vessel);
  swap_in(s, "0.0 44.0 0.0 0.0 0.0 0.0\nBODY MASS DATA", "0.0 0.0 0.0 0.0 0.0 0.0\nBODY MASS DATA");
  swap_in(s, "0.0 44.0 0.0 0.0 0.0 GLOBAL", "0.0 0.0 0.0 0.0 0.0 GLOBAL");
  if (general) return s + kGeneralPipe + environment;
  swap_in(s, "DYNA POSI SYST\n", std::string(kPipe) + "DYNA POSI SYST\n");
  return s + environment;
}

// The gangway example's static commands: the equilibrium on the DP's static thrust.
constexpr const char* kEquilibrium =
    "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n";

// The same search with a typical largest natural period of 20 s (the DP holds the slow
// horizontal modes): what a general line, whose cable solve runs at every pseudo-time step,
// needs to come to its equilibrium in a few hundred of them.
constexpr const char* kQuickEquilibrium =
    "READ_SYS\nCALC_EQ   20.0  0.01  0.01  1.0  20000  1\nWRITE_INI\nSTA_EXIT\n";

// The initial condition file of `system` at its equilibrium found by `equilibrium`, moved by
// `commands` after it.
std::string initial_condition(const std::string& system, const std::string& commands = "",
                              const char* equilibrium = kEquilibrium) {
  TempDir dir;
  std::string batch = equilibrium;
  swap_in(batch, "WRITE_INI\n", commands + "WRITE_INI\n");
  const StaticBatch b{.system = system, .commands = batch, .sysid = "PIPE"};
  const ProgramResult k = b.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file(dir / "prs-PIPE.lis");
  return read_file(dir / "ini-PIPE-A1.qob");
}

// A run of the pipe: its stored fairlead tension, the vessel's stored global position (x, y, z
// [m], roll, pitch, yaw [rad]), its print file and its terminal.
struct PipeRun {
  std::vector<float> tension;
  std::vector<std::vector<float>> position;
  std::string print, terminal;
};

// The pipe over `seconds` [s] of steps of dt [s], no wind, `extra` run-parameter lines added
// (the integrator by default Runge-Kutta); no waves, or with `waves` the sea's by FFT of 2^14
// steps. A `motion` file's text is written as motion.txt. With `general` the pipe is the
// general line, its stored force the vessel's first general line end's.
PipeRun run_pipe(const std::string& ini, double dt, double seconds, const std::string& extra,
                 bool waves = false, const std::string& motion = "", bool general = false) {
  TempDir dir;
  write_file("ini-PIPE-A1.qob", ini);
  if (!motion.empty()) write_file("motion.txt", motion);
  const int32_t steps = static_cast<int32_t>(std::lround(seconds / dt));
  std::string runpar =
      runpar_with({waves ? "wave_method = 2" : "wave_method = 1", "wind_method = 1",
                   waves ? "power_of_2_fft = 14" : "power_of_2_fft = 12",
                   "time_step = " + std::to_string(dt)});
  runpar += "number_simulation_steps = " + std::to_string(steps) +
            (general ? "\nstore_resultant_general_line_forces = 1\ndynamic_general_lines = all\n"
                     : "\nstore_resultant_positioning_element_forces = 1\n"
                       "dynamic_mooring_lines = all\n") +
            extra;
  const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "PIPE"}.run(VORK_PROGRAM);
  PipeRun run{.tension = {}, .position = {}, .print = read_file("prd-PIPE-A1.lis"),
              .terminal = r.output};
  EXPECT_EQ(r.status, 0) << r.output << run.print;
  if (r.status != 0) return run;
  // The resultant force of the body's first positioning element (kind 20) or general line end
  // (kind 6): code 10 of either.
  run.tension = stored_channel("pre-PIPE-A1.qob", general ? 6 : 20, 1, 10).values;
  EXPECT_EQ(run.tension.size(), static_cast<size_t>(steps));
  for (int32_t c = 1; c <= 6; ++c)
    run.position.push_back(stored_channel("pre-PIPE-A1.qob", 29, 1, c).values);
  return run;
}

// The largest departure of x from its first value.
double largest_departure(const std::vector<float>& x) {
  double d = 0.0;
  for (float v : x) d = std::max(d, std::fabs(static_cast<double>(v) - x.front()));
  return d;
}

// The root mean square of x's second difference from step to step over [from, to): its swing
// at periods of a few steps, where a line's ringing through its exchange with its body shows,
// and a body's slow motion back to its set point hardly does.
double swing(const std::vector<float>& x, size_t from, size_t to) {
  double q = 0.0;
  for (size_t i = std::max<size_t>(from, 1); i + 1 < to; ++i) {
    const double d2 = static_cast<double>(x[i + 1]) - 2.0 * x[i] + x[i - 1];
    q += d2 * d2;
  }
  return std::sqrt(q / static_cast<double>(to - from));
}

struct CalmCase {
  double dt;
  const char* integrator;
  double seconds;
};

// The pipe in calm water from its equilibrium in each case: it stays within 0.5 kN of its static
// tension and nothing is said of a ringing line.
void stays_at_rest(std::initializer_list<CalmCase> cases) {
  const std::string ini = initial_condition(vessel_on_pipe(kCalm));
  ASSERT_FALSE(ini.empty());
  for (const CalmCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dt) + " s, integrator " + c.integrator);
    const PipeRun r =
        run_pipe(ini, c.dt, c.seconds, std::string("integration_method = ") + c.integrator + "\n");
    ASSERT_FALSE(r.tension.empty());
    std::printf("integrator %s, body step %.2f s: largest departure from the static %.3f kN over "
                "%.0f s: %.3f kN\n", c.integrator, c.dt, r.tension[0], c.seconds,
                largest_departure(r.tension));
    EXPECT_LT(largest_departure(r.tension), 0.5);
    EXPECT_EQ(r.print.find("RINGS BY ITS EXCHANGE"), std::string::npos);
  }
}

TEST(DynamicLineCoupling, AStiffLineOnAFloatingBodyStaysAtRestInCalmWaterAtEveryStep) {
  stays_at_rest({{0.25, "2", 150.0}, {0.1, "2", 150.0}, {0.25, "1", 150.0}, {0.5, "1", 300.0},
                 {0.5, "3", 300.0}});
}

TEST(DynamicLineCoupling, AStiffLineOnAFloatingBodyStaysAtRestInCalmWaterOver1200Seconds) {
  stays_at_rest({{0.5, "2", 1200.0}});
}

TEST(DynamicLineCoupling, AStiffLineOnAFloatingBodyStartedOffItsRestSwingsLessAndLess) {
  const std::string system = vessel_on_pipe(kCalm);
  const std::string ini = initial_condition(system, "MOD_INI_POS VESSEL 1 1.0\n");
  ASSERT_FALSE(ini.empty());
  // The pipe's static tension: its first stored value at rest at its equilibrium.
  const PipeRun rest = run_pipe(initial_condition(system), 0.5, 1.0, "");
  ASSERT_FALSE(rest.tension.empty());
  const double at_rest = rest.tension[0];
  for (double dt : {0.5, 0.1}) {
    SCOPED_TRACE(dt);
    const PipeRun r = run_pipe(ini, dt, 200.0, "");
    ASSERT_FALSE(r.tension.empty());
    // The tension's swing over each 50 s.
    const size_t q = r.tension.size() / 4;
    double s[4];
    for (size_t k = 0; k < 4; ++k) s[k] = swing(r.tension, k * q, (k + 1) * q);
    std::printf("started 1 m off, body step %.2f s: tension %.1f to %.1f kN, its swing from step "
                "to step over each 50 s: %.4f, %.4f, %.4f, %.4f kN\n", dt,
                *std::min_element(r.tension.begin(), r.tension.end()),
                *std::max_element(r.tension.begin(), r.tension.end()), s[0], s[1], s[2], s[3]);
    // It dies away from the start's to what the DP's own restless thrust keeps shaking the pipe
    // by (the vessel on the quasi-static line moves the same 0.1 m about its set point, at the
    // same acceleration from step to step), the tension back within 2 kN of its static one.
    EXPECT_LT(s[3], 0.7 * s[0]);
    for (size_t k = 1; k < 4; ++k) EXPECT_LT(s[k], s[0]);
    for (size_t i = 3 * q; i < r.tension.size(); ++i)
      ASSERT_NEAR(r.tension[i], at_rest, 2.0) << i;
    EXPECT_EQ(r.print.find("RINGS BY ITS EXCHANGE"), std::string::npos);
  }
}

// Of x from `from` on: its mean, its standard deviation, its largest value and the mean of its
// largest 2 %.
struct Statistics {
  double mean = 0, deviation = 0, largest = 0, peaks = 0;
};
Statistics statistics_of(const std::vector<float>& x, size_t from) {
  std::vector<double> v(x.begin() + static_cast<std::ptrdiff_t>(from), x.end());
  std::sort(v.begin(), v.end());
  const double n = static_cast<double>(v.size());
  Statistics s{.mean = 0, .deviation = 0, .largest = v.back(), .peaks = 0};
  for (double y : v) s.mean += y / n;
  for (double y : v) s.deviation += (y - s.mean) * (y - s.mean) / n;
  s.deviation = std::sqrt(s.deviation);
  const size_t top = v.size() - v.size() / 50;
  for (size_t i = top; i < v.size(); ++i) s.peaks += v[i] / static_cast<double>(v.size() - top);
  return s;
}

// The pipe in a head sea (Hs 2.5 m, Tp 9 s), the vessel at body steps of 0.5 s over 200 s: its
// tension's standard deviation near 100 kN, it snaps to 700 kN from 20 kN, nearly slack. The
// same pipe replayed as a user replays it, on the vessel made a body moved by a motion file of
// the run's stored global position (rotations in degrees there, in radians on the time series
// file) at the run's step, in the same sea, takes the same path and hands no force back: the
// run's tension after its first 25 s has the replay's standard deviation, mean of its largest
// 2 % (its snaps' peaks) and swing from step to step within 5 % (1.5 %). Handed the line's
// force as it stood at each step's start, the body fed the pipe: the run's swing 25 % above
// the replay's, its peaks 5 %. Not step by step: the replay's fairlead velocities are the
// motion rows' differences, under 1 % off the run's, and its tension departs from the run's by
// 1 kN by 22 s and by tens of kN from the pipe's first snaps near 52 s on, as a replay on a
// path 1E-08 off departs from it after the same snap. Nor the one largest tension, one snap's:
// 685 to 716 kN among replays on paths 1E-08 to 1E-04 apart (the run's 718 kN), and over
// 1200 s 1130 to 1440 kN, where their standard deviations stay within 1 %.
TEST(DynamicLineCoupling, InAHeadSeaAStiffLinesTensionIsItsOwnOnItsBodysPath) {
  constexpr double kDt = 0.5, kSeconds = 200.0, kPi = 3.14159265358979323846;
  std::string sea = kCalm;
  swap_in(sea, "Calm water", "Head sea");
  swap_in(sea, "0.01 8.0 3.3", "2.5 9.0 3.3");
  const std::string system = vessel_on_pipe(sea);
  const PipeRun run = run_pipe(initial_condition(system), kDt, kSeconds, "", true);
  ASSERT_FALSE(run.tension.empty());
  const size_t steps = run.tension.size();
  for (const auto& p : run.position) ASSERT_EQ(p.size(), steps);
  // The motion file: its rows of x, y, z [m], roll, pitch, yaw [deg] at the run's step.
  std::string motion = "6\n" + std::to_string(steps) + "\n" + std::to_string(kDt) + "\n";
  for (size_t i = 0; i < steps; ++i) {
    for (size_t c = 0; c < 6; ++c) {
      char value[32];
      std::snprintf(value, sizeof value, "%.7g%s", run.position[c][i] * (c < 3 ? 1.0 : 180.0 / kPi),
                    c < 5 ? " " : "\n");
      motion += value;
    }
  }
  std::string moved = system;
  swap_in(moved, "' body type 1: large volume, total 6 degrees of freedom\n1\n",
          "' body type 4: motion given as input, read from a file\n4 1\nmotion.txt\n");
  std::string ini;
  {
    TempDir dir;
    write_file("motion.txt", motion);
    const ProgramResult k = StaticBatch{.system = moved, .sysid = "PIPE"}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-PIPE.lis");
    ini = read_file(dir / "ini-PIPE-A1.qob");
  }
  const PipeRun replay = run_pipe(ini, kDt, kSeconds, "", true, motion);
  ASSERT_EQ(replay.tension.size(), steps);
  // The replay's vessel where the run's was.
  for (size_t c = 0; c < 6; ++c)
    for (size_t i = 0; i < steps; ++i)
      ASSERT_NEAR(replay.position[c][i], run.position[c][i], 1.0e-5) << c << " " << i;
  const Statistics r = statistics_of(run.tension, steps / 8);
  const Statistics p = statistics_of(replay.tension, steps / 8);
  const double rs = swing(run.tension, steps / 8, steps);
  const double ps = swing(replay.tension, steps / 8, steps);
  std::printf("head sea, body step %.1f s, after %.0f s: the run's tension %.1f kN mean, %.2f kN "
              "standard deviation, %.1f kN its largest 2 %%, %.1f kN largest, %.2f kN its swing "
              "from step to step; the replay's on its path %.1f, %.2f, %.1f, %.1f, %.2f kN\n", kDt,
              kSeconds / 8, r.mean, r.deviation, r.peaks, r.largest, rs, p.mean, p.deviation,
              p.peaks, p.largest, ps);
  ASSERT_GT(p.largest, 1.5 * p.mean);  // a line snapped by the sea
  EXPECT_NEAR(r.deviation, p.deviation, 0.05 * p.deviation);
  EXPECT_NEAR(r.peaks, p.peaks, 0.05 * p.peaks);
  EXPECT_NEAR(rs, ps, 0.05 * ps);
  EXPECT_EQ(run.print.find("RINGS BY ITS EXCHANGE"), std::string::npos) << run.print;
}

// The same sea at a body step of 0.1 s: the pipe's first snaps as the vessel's motion builds up
// (from 20 s on) make its tension's swing from step to step jump in one window of the ringing
// watch, some 700 times the window's before, where the fairlead's own second difference at that
// step explains a thousandth of it; the watch says nothing of a jump that does not grow again in
// the next window (the replay of the line on the run's path, with no body to ring with, jumped
// the same).
TEST(DynamicLineCoupling, InAHeadSeaAStiffLinesFirstSnapsAreNoRinging) {
  std::string sea = kCalm;
  swap_in(sea, "Calm water", "Head sea");
  swap_in(sea, "0.01 8.0 3.3", "2.5 9.0 3.3");
  const PipeRun run = run_pipe(initial_condition(vessel_on_pipe(sea)), 0.1, 100.0, "", true);
  ASSERT_FALSE(run.tension.empty());
  const size_t window = 200;  // 20 s
  const double before = swing(run.tension, 0, window), first = swing(run.tension, window, 2 * window);
  std::printf("head sea, body step 0.1 s: the tension's swing from step to step %.2f kN over "
              "0-20 s, %.2f kN over 20-40 s\n", before, first);
  ASSERT_GT(first, 100.0 * before);  // the snaps' jump the watch must not take for a ringing
  EXPECT_EQ(run.print.find("RINGS BY ITS EXCHANGE"), std::string::npos) << run.print;
}

// The pipe as a general line on the floating vessel in calm water, whole or cut at a free node
// in its hanging span 200 m below the vessel (two lines and a junction advanced together), at
// rest at every body step: handed their force as it stood at each step's start, both rang up
// by themselves from about 50 s on (by 140 kN at 0.5 s and 350 kN at 0.1 s over 300 s).
// The pipe as a general line (`cut`: in two, with a junction) at body steps of 0.5 and 0.1 s.
void general_line_stays_at_rest(bool cut_in_two) {
  std::string system = vessel_on_pipe(kCalm, true);
  if (cut_in_two) {
    swap_in(system, "ANCHOR FIXED GLOBAL -974.8 0.0 -150.0\n",
            "ANCHOR FIXED GLOBAL -974.8 0.0 -150.0\nMID FREE GLOBAL -176.5 0.0 -138.5\n");
    swap_in(system, "LINE TYPE DEFI\nPIPE\nSEGMENT STEEL 1000.0 100\n",
            "LINE TYPE DEFI\nUPPER\nSEGMENT STEEL 200.0 20\nLINE TYPE DEFI\nLOWER\n"
            "SEGMENT STEEL 800.0 80\n");
    swap_in(system, "L1 PIPE TOP ANCHOR\n", "L1 UPPER TOP MID\nL2 LOWER MID ANCHOR\n");
  }
  const std::string ini = initial_condition(system, "", kQuickEquilibrium);
  ASSERT_FALSE(ini.empty());
  for (const double dt : {0.5, 0.1}) {
    SCOPED_TRACE(std::string(cut_in_two ? "cut" : "whole") + ", " + std::to_string(dt) + " s");
    const PipeRun r = run_pipe(ini, dt, 300.0, "", false, "", true);
    ASSERT_FALSE(r.tension.empty());
    if (cut_in_two) {
      EXPECT_NE(r.print.find(" DYNAMIC GENERAL LINE JUNCTION: NODE MID OF SYSTEM RISER"),
                std::string::npos);
    }
    std::printf("general line %s, body step %.2f s: largest departure from the static %.3f kN "
                "over 300 s: %.3f kN\n", cut_in_two ? "cut" : "whole", dt, r.tension[0],
                largest_departure(r.tension));
    EXPECT_GT(r.tension[0], 300.0f);
    EXPECT_LT(largest_departure(r.tension), 0.5);
    EXPECT_EQ(r.print.find("RINGS BY ITS EXCHANGE"), std::string::npos) << r.print;
  }
}

TEST(DynamicLineCoupling, AStiffGeneralLineOnAFloatingBodyStaysAtRestInCalmWater) {
  general_line_stays_at_rest(false);
}

TEST(DynamicLineCoupling, AStiffGeneralLineCutAtAJunctionStaysAtRestInCalmWater) {
  general_line_stays_at_rest(true);
}

}  // namespace
}  // namespace vork
