// The general-line channels of a time-domain run as the export program reads them back: the
// barge of sys-GLBARGE.dat (a spread mooring of catenaries and one general line, a chain from
// its port side to the sea bed) through keplan's equilibrium, an unattended ruvota run storing
// the line's sum, resultant, global and local channels, and wuxter's direct-access export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/ruvota/test/early_end_files.h"
#include "programs/ruvota/test/glbarge_runs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using early_end_test::InDir;

constexpr const char* kLineKeys =
    "store_sum_general_line_forces = 1\nstore_resultant_general_line_forces = 1\n"
    "store_global_general_line_force_components = 1\n"
    "store_local_general_line_force_components = 1\n";

using glbarge_runs::glbarge;

// keplan's equilibrium of `system` with its static print (PRINT_RES) and initial condition
// file, then ruvota on the run-parameter keys `runpar` (1024 steps of 0.5 s); both must end
// with status 0.
void run_barge(const fs::path& dir, const std::string& system, const std::string& runpar) {
  const ProgramResult k = glbarge_runs::static_start(system);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-TEST.lis");
  const ProgramResult r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 10"}) + runpar, .sysid = "TEST"}.run(
          VORK_PROGRAM);
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print.substr(print.size() > 6000 ? print.size() - 6000 : 0);
}

// wuxter's direct-access export of the series named by the lines `series` (IBDY IRESP ALL):
// the rows after the info and time rows, in the order of the lines.
std::vector<std::vector<float>> exported(const fs::path& dir, const std::string& series) {
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  fs::remove(dir / "s_TEST_001.tda");
  ProgramResult w;
  {
    InDir here(dir);
    w = run_program(VORK_WUXTER, {}, "@ WAIT OFF\n\n8\n\n" + series + "\n99\n");
  }
  EXPECT_EQ(w.status, 0) << w.output << read_file(dir / "prx-TEST-A1.lis");
  const std::string bytes = read_file(dir / "s_TEST_001.tda");
  if (bytes.size() < 4) return {};
  float n = 0;
  std::memcpy(&n, bytes.data(), 4);
  const auto records = early_end_test::exported_records(dir / "s_TEST_001.tda", static_cast<int>(n));
  if (records.size() < 2) return {};
  return {records.begin() + 2, records.end()};
}

// keplan's print of the general line's force on body `body`: FTOT, FX, FY, FZ (global axes) of
// the line `line` of system PORT.
std::vector<double> printed_line_force(const std::string& prs, int body = 1,
                                       const std::string& line = "L1") {
  const std::size_t section =
      prs.find("Forces acting on BODY NO:" + std::string(body < 10 ? 3 : 2, ' ') + std::to_string(body));
  if (section == std::string::npos) return {};
  const std::size_t table = prs.find("LIN_SYS_ID   LIN-ID       FTOT", section);
  if (table == std::string::npos) return {};
  std::istringstream in(prs.substr(prs.find('\n', table) + 1));
  std::string system, id;
  std::vector<double> f(4);
  in >> system >> id;
  for (double& v : f)
    if (!(in >> v)) return {};
  EXPECT_EQ(system + " " + id, "PORT " + line);
  return f;
}

// The line end's channels at step i against each other: the resultant is the size of the
// global and of the local components; the sum of the body's general lines (its one line) is the
// local force, with the moment about the body origin of that force at the fairlead `at` (body
// axes), (0, 15, -4) m on the barge.
void expect_line_channels_agree(const std::vector<std::vector<float>>& s, std::size_t i,
                                const double (&at)[3] = {0.0, 15.0, -4.0}) {
  const double t = s[6][i];
  ASSERT_NEAR(std::hypot(s[7][i], s[8][i], s[9][i]), t, 1e-4 * t) << "step " << i + 1;
  ASSERT_NEAR(std::hypot(s[10][i], s[11][i], s[12][i]), t, 1e-4 * t) << "step " << i + 1;
  for (int c = 0; c < 3; ++c) ASSERT_NEAR(s[c][i], s[10 + c][i], 1e-4 * t) << "step " << i + 1;
  const double fx = s[10][i], fy = s[11][i], fz = s[12][i], x = at[0], y = at[1], z = at[2];
  const double moment[3] = {y * fz - z * fy, z * fx - x * fz, x * fy - y * fx};
  for (int c = 0; c < 3; ++c)
    ASSERT_NEAR(s[3 + c][i], moment[c], 1e-4 * 15.0 * t) << "step " << i + 1 << " moment " << c;
}

// In calm water the barge rests at keplan's equilibrium: at every step the stored resultant and
// global components of its one general line are keplan's print of them, and the line's
// channels agree with each other.
TEST(GeneralLineStorage, CalmRunStoresKeplansLineForceAtEveryStep) {
  TempDir dir;
  run_barge(dir.path(), glbarge(true), kLineKeys);
  const std::vector<double> printed = printed_line_force(read_file(dir / "prs-TEST.lis"));
  ASSERT_EQ(printed.size(), 4u) << read_file(dir / "prs-TEST.lis");
  ASSERT_GT(printed[0], 100.0);
  const auto s = exported(dir.path(), "1 6 ALL\n");
  // The sum (6), then the resultant, global (3) and local (3) components of the one line end.
  ASSERT_EQ(s.size(), 13u);
  const std::size_t n = s[0].size();
  ASSERT_GE(n, 1000u);
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(s[6][i], printed[0], 2e-3 * printed[0]) << "step " << i + 1;
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(s[7 + c][i], printed[1 + c], 2e-3 * printed[0]) << "step " << i + 1 << " global " << c;
    expect_line_channels_agree(s, i);
  }
}

// Two barges, each with its own general line (the second 2000 m to starboard, its line to
// starboard from a fairlead at (10, -15, -4) m), in calm water and in both orders in the file:
// each body's stored line channels are those of its own line as keplan prints them for that
// body, whatever its place.
TEST(GeneralLineStorage, EachOfTwoBodiesStoresItsOwnLine) {
  const std::string s = glbarge(true);
  const std::size_t first = s.find("BODY DATA SPEC\n"), lines = s.find("GENE LINE DATA\n");
  ASSERT_TRUE(first < lines && lines != std::string::npos);
  const std::string barge = s.substr(first, lines - first);
  std::string second = barge;
  const auto put = [&](const std::string& from, const std::string& to) {
    const std::size_t at = second.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    second.replace(at, from.size(), to);
  };
  put("BODY DATA SPEC\nBARGE\n", "BODY DATA SPEC\nBARGE2\n");
  put("no initial rotation\n0.0 0.0 0.0", "no initial rotation\n0.0 -2000.0 0.0");
  std::string general = s.substr(lines);
  const auto add_after = [&](const std::string& card, const std::string& more) {
    const std::size_t at = general.find(card);
    ASSERT_NE(at, std::string::npos) << card;
    general.insert(at + card.size(), more);
  };
  add_after("ANCHOR FIXED GLOBAL 0.0 300.0 -150.0\n",
            "FAIR2 BODY LOCAL 10.0 -15.0 -4.0 BARGE2\nANCHOR2 FIXED GLOBAL 10.0 -2300.0 -150.0\n");
  add_after("L1 CHAIN ANCHOR FAIR\n", "L2 CHAIN ANCHOR2 FAIR2\n");
  struct Body {
    std::string line;
    double fairlead[3];
  };
  const Body port{"L1", {0.0, 15.0, -4.0}}, starboard{"L2", {10.0, -15.0, -4.0}};
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "BARGE2 first" : "BARGE first");
    TempDir dir;
    const std::string head = s.substr(0, first);
    run_barge(dir.path(), head + (swapped ? second + barge : barge + second) + general, kLineKeys);
    const std::string prs = read_file(dir / "prs-TEST.lis");
    const auto all = exported(dir.path(), "1 6 ALL\n2 6 ALL\n");
    ASSERT_EQ(all.size(), 26u);
    for (int b = 1; b <= 2; ++b) {
      SCOPED_TRACE("body " + std::to_string(b));
      const Body& body = (b == 1) != swapped ? port : starboard;
      const std::vector<double> printed = printed_line_force(prs, b, body.line);
      ASSERT_EQ(printed.size(), 4u) << prs;
      const std::vector<std::vector<float>> own(all.begin() + 13 * (b - 1), all.begin() + 13 * b);
      for (std::size_t i = 0; i < own[0].size(); ++i) {
        ASSERT_NEAR(own[6][i], printed[0], 2e-3 * printed[0]) << "step " << i + 1;
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(own[7 + c][i], printed[1 + c], 2e-3 * printed[0])
              << "step " << i + 1 << " global " << c;
        expect_line_channels_agree(own, i, body.fairlead);
      }
    }
  }
}

// In the gusty wind the barge moves and the line's force with it. The run starts at keplan's
// equilibrium in that wind: the first step's line force is keplan's print. At every step the
// sum of the general lines is the body's total force less every other force kind stored
// (retardation, restoring, damping, wind, current and the catenaries) and less the one part of
// the total that no kind stores: the moment -V x (A V) of the added masses A moving with the
// barge's own velocity V = (u, v, w) (stored; A11 = 615 t, A22 = 2576 t, A33 = 29000 t in the
// file). Their terms with the angular velocity, a hundredth of a kNm here, stay inside the
// tolerance of the moments (the line's own moments swing by kNm).
TEST(GeneralLineStorage, SumIsTheTotalForceLessTheOtherKinds) {
  TempDir dir;
  run_barge(dir.path(), glbarge(false),
            std::string(kLineKeys) +
                "store_retardation_forces = 1\nstore_hydrostic_stiffness_forces = 1\n"
                "store_linear_damping = 1\nstore_qudratic_current_drag = 1\n"
                "store_local_velocity = 1\n");
  const std::vector<double> printed = printed_line_force(read_file(dir / "prs-TEST.lis"));
  ASSERT_EQ(printed.size(), 4u) << read_file(dir / "prs-TEST.lis");
  // The general lines (13), the total (6), five kinds of six and the catenaries' sum (6) with
  // their four resultants, then the local velocities (6).
  const std::vector<int> others = {8, 9, 10, 13, 15, 20};
  std::string series = "1 6 ALL\n1 7 ALL\n";
  for (const int k : others) series += "1 " + std::to_string(k) + " ALL\n";
  const auto s = exported(dir.path(), series + "1 32 ALL\n");
  ASSERT_EQ(s.size(), 13u + 6u + 6u * others.size() + 4u + 6u);
  const std::vector<float>&u = s[59], &v = s[60], &w = s[61];
  constexpr double kA11 = 615.0, kA22 = 2576.0, kA33 = 29000.0;
  const std::size_t n = s[0].size();
  ASSERT_GE(n, 1000u);
  EXPECT_NEAR(s[6][0], printed[0], 1e-4 * printed[0]);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[7 + c][0], printed[1 + c], 1e-4 * printed[0]) << c;
  const auto [lo, hi] = std::minmax_element(s[6].begin(), s[6].end());
  EXPECT_GT(*hi - *lo, 1e-3 * *hi) << "the line's tension does not move";
  for (std::size_t i = 0; i < n; ++i) {
    expect_line_channels_agree(s, i);
    for (int c = 0; c < 6; ++c) {
      double rest = s[13 + c][i], size = std::fabs(rest);
      const double munk[6] = {0, 0, 0, (kA22 - kA33) * v[i] * w[i], (kA33 - kA11) * u[i] * w[i],
                              (kA11 - kA22) * u[i] * v[i]};
      rest -= munk[c];
      for (std::size_t k = 0; k < others.size(); ++k) {
        rest -= s[19 + 6 * k + c][i];
        size += std::fabs(s[19 + 6 * k + c][i]);
      }
      ASSERT_NEAR(s[c][i], rest, 1e-5 * size + (c < 3 ? 1e-3 : 0.05))
          << "step " << i + 1 << " component " << c + 1;
    }
  }
}

}  // namespace
}  // namespace vork
