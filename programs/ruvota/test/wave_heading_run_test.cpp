// The barge's pregenerated first-order wave force over the heading window, run end to end: pelgir
// imports the demo barge (its tables from -180 to 180 degrees, without symmetry), the static
// program writes the initial condition file of a variant whose waves come from the direction
// under test, and the time-domain program runs unattended. The body's yaw moves a hair off its
// start heading at once, so the headings of the window must hold the start heading on both
// sides; a table that does not cover the waves on both sides is refused before the time loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using namespace testing;

constexpr int kSteps = 256;  // 2^8 steps of 0.5 s

// The demo's system file as pelgir writes it from the barge's TERPAX file, made once.
const std::string& imported_barge() {
  static std::string sys;
  if (!sys.empty()) return sys;
  TempDir dir;
  for (const char* f : {"sys-DEMO.dat", "terpax_to_vork.dat"})
    std::filesystem::copy_file(example_file(f), dir / f);
  write_file(dir / "VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir.answers")));
  EXPECT_EQ(p.status, 0) << p.output;
  sys = read_file(dir / "sys-DEMO.dat");
  return sys;
}

// `sys` with the first data line after the card `card` (past its comment lines) set to `line`.
std::string with_card(std::string sys, const std::string& card, const std::string& line) {
  std::size_t at = sys.find("\n" + card + "\n");
  EXPECT_NE(at, std::string::npos) << card;
  if (at == std::string::npos) return sys;
  at += card.size() + 2;
  while (sys[at] == '\'') at = sys.find('\n', at) + 1;
  return sys.replace(at, sys.find('\n', at) - at, line);
}

std::string waves_from(const std::string& sys, double degrees) {
  std::ostringstream line;
  line << degrees << " 2.0 11";
  return with_card(sys, "WAVE DIRE PARA", line.str());
}

std::string turned_by(const std::string& sys, double degrees) {
  std::ostringstream line;
  line << "0.0 0.0 0.0 0.0 0.0 " << degrees;
  return with_card(sys, "BODY LOCA DATA", line.str());
}

struct RunResult {
  int status = -1;
  std::string output;
  std::string print;
};

// The static program writes the initial condition of `sys` (no equilibrium: the run starts from
// the file's position), then the time-domain program runs the demo's run-parameter file over
// kSteps steps, in the current directory.
RunResult run_unattended() {
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 8"}),
                               .sysid = "TEST"}.run(VORK_PROGRAM);
  return {r.status, r.output, read_file("prd-TEST-A1.lis")};
}
RunResult run_in_waves(const std::string& sys) {
  const auto k = StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output;
  return run_unattended();
}

// The headings [deg] of the first-order wave force's window, as the print file lists them.
std::vector<double> force_headings(const std::string& print) {
  const std::size_t at = print.find("1.ORDER WAVE FORCE is calculated for");
  EXPECT_NE(at, std::string::npos) << print;
  std::vector<double> out;
  if (at == std::string::npos) return out;
  std::istringstream in(print.substr(at));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // the rule
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream w(line);
    for (double v; w >> v;) out.push_back(v);
  }
  return out;
}

// Waves from every direction of the circle, and from -180 degrees: each run reaches its last
// step, over a window of the heading along the waves and a neighbour 45 degrees either side.
TEST(WaveHeadingRun, WavesFromEveryDirectionRunToTheEnd) {
  const std::string& sys = imported_barge();
  ASSERT_FALSE(sys.empty());
  ASSERT_NE(sys.find("-0.180000E+03"), std::string::npos);  // the table starts at -180 degrees
  for (double w : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0, -180.0}) {
    SCOPED_TRACE(w);
    TempDir dir;
    const RunResult r = run_in_waves(waves_from(sys, w));
    ASSERT_EQ(r.status, 0) << r.output << r.print;
    EXPECT_TRUE(has(r.print, "MODULE SUCCESSFULLY TERMINATED")) << r.print;
    const std::vector<double> h = force_headings(r.print);
    ASSERT_EQ(h.size(), 3u) << r.print;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(h[i], -45.0 + 45.0 * i, 1e-3);
    EXPECT_EQ(stored_channel("pre-TEST-A1.qob", 29, 1, 6).values.size(),
              static_cast<std::size_t>(kSteps));
  }
}

// The barge turned 5 degrees either side of the table heading along the waves: at every step
// the first-order force the run applies (the stored channel of the run, codes 1 to 6) is the
// linear interpolation, at the body's yaw of that step, of the pregenerated series of the two
// window headings around it (codes 10 m + c of heading m), as the test computes it.
TEST(WaveHeadingRun, TurnedBodyGetsTheInterpolatedForceOfItsTwoNeighbours) {
  const std::string& sys = imported_barge();
  ASSERT_FALSE(sys.empty());
  for (double turn : {5.0, -5.0}) {
    SCOPED_TRACE(turn);
    TempDir dir;
    const RunResult r = run_in_waves(turned_by(waves_from(sys, 0.0), turn));
    ASSERT_EQ(r.status, 0) << r.output << r.print;
    // The window of 45 degrees around the body: the table headings beyond either edge.
    const std::vector<double> h = force_headings(r.print);
    const std::vector<double> want =
        turn > 0 ? std::vector<double>{-45, 0, 45, 90} : std::vector<double>{-90, -45, 0, 45};
    ASSERT_EQ(h.size(), want.size()) << r.print;
    for (std::size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(h[i], want[i], 1e-3);
    const std::vector<float> yaw = stored_channel("pre-TEST-A1.qob", 29, 1, 6).values;
    ASSERT_EQ(yaw.size(), static_cast<std::size_t>(kSteps));
    for (int32_t c : {1, 2, 6}) {  // surge, sway and yaw: the components the heading changes
      SCOPED_TRACE(c);
      const std::vector<float> applied = stored_channel("pre-TEST-A1.qob", 12, 1, c).values;
      std::vector<std::vector<float>> series;
      for (std::size_t m = 1; m <= h.size(); ++m)
        series.push_back(stored_channel("pre-TEST-A1.qob", 12, 1, 10 * int32_t(m) + c).values);
      ASSERT_EQ(applied.size(), yaw.size());
      double range = 0, worst = 0, apart = 0;
      for (std::size_t i = 0; i < yaw.size(); ++i) {
        const double psi = yaw[i] / kRadiansPerDegreeD;
        std::size_t k = 0;
        while (k + 2 < h.size() && psi > h[k + 1]) ++k;
        ASSERT_TRUE(h[k] <= psi && psi <= h[k + 1]) << i << " yaw " << psi;
        const double g1 = series[k][i], g2 = series[k + 1][i];
        const double expected = g1 + (psi - h[k]) * (g2 - g1) / (h[k + 1] - h[k]);
        range = std::max({range, std::fabs(g1), std::fabs(g2)});
        apart = std::max(apart, std::fabs(g2 - g1));
        worst = std::max(worst, std::fabs(applied[i] - expected));
      }
      // The two neighbours differ, so a force taken at either of them alone would fail here.
      EXPECT_GT(apart, 0.1 * range);
      EXPECT_LT(worst, 1e-4 * range) << "range " << range;
    }
  }
}

// The example's own force table from 0 to 180 degrees with its symmetry code cleared: in waves
// from ahead the window holds -45 and 0 degrees only (the table has nothing beyond 0), so a yaw
// a hair off the start heading to port meets waves the table does not cover. The run is refused
// before the time loop, with the body, its start heading, the window and the table's range,
// and a non-zero status; the files that the items before wrote stay as they were.
TEST(WaveHeadingRun, TableThatDoesNotCoverTheStartHeadingIsRefusedBeforeTheLoop) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::string control = "\n5 10 1 1\nWAVE DIRE FORC\n";
  const std::size_t at = sys.find(control);
  ASSERT_NE(at, std::string::npos);
  sys.replace(at, control.size(), "\n5 10 0 1\nWAVE DIRE FORC\n");
  // One wave direction, so that the pregeneration meets no direction outside the table.
  const std::size_t sea = sys.find("\n23 1 0 0\n");
  ASSERT_NE(sea, std::string::npos);
  sys.replace(sea, 10, "\n23 0 0 0\n");
  TempDir dir;
  const auto k = StaticBatch{.system = sys, .sysid = "TEST"}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
  const std::string ini = read_file(dir / "ini-TEST-A1.qob");
  const RunResult r = run_unattended();
  EXPECT_NE(r.status, 0) << r.output;
  const std::string& p = r.print;
  const std::size_t msg = p.find(" *** ERROR, THE WAVE HEADINGS OF A BODY DO NOT HOLD ITS START HEADING");
  ASSERT_NE(msg, std::string::npos) << p;
  const std::string m = p.substr(msg, 800);
  EXPECT_TRUE(has(m, "BODY BARGE     1.ORDER WAVE FORCE (IRESP =  12)")) << m;
  EXPECT_TRUE(has(m, "START HEADING (DEG)       0.00")) << m;
  EXPECT_TRUE(has(m, "HEADINGS (DEG)          -45.00 TO     0.00,   2 HEADINGS")) << m;
  EXPECT_TRUE(has(m, "TABLE (DEG)               0.00 TO   180.00,   5 DIRECTIONS")) << m;
  EXPECT_TRUE(has(p, "*** ERROR RETURN FROM ROUTINE - INTPRP")) << p;
  // Refused before the loop: no step was simulated.
  EXPECT_FALSE(has(p, "== TIME DOMAIN SIMULATION ==")) << p;
  EXPECT_FALSE(has(r.output, "\"Time domain simulation\"         1")) << r.output;
  // A run that stored no step leaves no result pair, under its final names or as ".part"
  // files, and the initial condition file as it was.
  for (const char* f : {"pre-TEST-A1.qob", "tsf-TEST-A1.ffi", "pre-TEST-A1.qob.part",
                        "tsf-TEST-A1.ffi.part"})
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
  EXPECT_EQ(read_file(dir / "ini-TEST-A1.qob"), ini);
}

}  // namespace
}  // namespace vork
