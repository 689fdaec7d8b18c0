// A wave-drift table of one wave direction (what a diffraction run for one heading gives), run
// as a user runs it: the moored barge of examples/moored-barge with its drift table cut to the
// head-sea column, in the demo's short-crested sea, whose spread directions meet the barge from
// far off that column and whose equilibrium yaws the barge. Such a table holds for every relative
// heading: the static program and the time-domain program run, each warns of the table once, and
// both give what the same column tabulated over the whole turn (a table of nine directions
// holding it at every one) gives by the rule of a table of many directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr const char* kWarning = "coefficients are given for one wave direction:";

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The demo barge's drift table ("SECO ORDE WAVE") replaced by its head-sea column (direction 1,
// 0 deg), given at the directions `degrees` without symmetry.
std::string with_drift_column_at(const std::vector<double>& degrees) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = sys.find("SECO ORDE WAVE\n");
  const std::size_t to = sys.find("WIND FORC COEF\n");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::istringstream in(sys.substr(from, to - from));
  std::ostringstream out;
  std::string mode;
  for (std::string line; std::getline(in, line);) {
    if (mode.empty() && line.size() > 5 && line[0] != '\'' && line.ends_with(" 10 1")) {
      out << degrees.size() << " 10 0\n";
      continue;
    }
    if (line == "WAVE DIRE DRIF") {
      out << line << "\n";
      for (std::size_t d = 0; d < degrees.size(); ++d) out << d + 1 << " " << degrees[d] << "\n";
      mode = "directions";
      continue;
    }
    if (line == "WAVE FREQ DRIF" || line.find("WAVE DRIF") != std::string::npos) {
      out << line << "\n";
      mode = line == "WAVE FREQ DRIF" ? "frequencies" : "table";
      continue;
    }
    const bool data = !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
    if (mode == "directions" && data) continue;
    if (mode == "table" && data) {
      std::istringstream w(line);
      int dir = 0, freq = 0;
      std::string value;
      w >> dir >> freq >> value;
      if (dir != 1) continue;
      for (std::size_t d = 0; d < degrees.size(); ++d) out << d + 1 << " " << freq << " " << value << "\n";
      continue;
    }
    out << line << "\n";
  }
  return sys.replace(from, to - from, out.str());
}

// The static part's equilibrium position of the barge (x, y, z [m], three angles [deg]).
std::vector<double> equilibrium(const std::string& psc) {
  std::istringstream in(psc);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("'  XGLOB", 0) != 0) continue;
    std::string next;
    std::getline(in, next);
    std::istringstream w(next);
    std::vector<double> v;
    for (double x; w >> x;) v.push_back(x);
    return v;
  }
  return {};
}

struct ChainResult {
  std::string keplan_print, psc, ruvota_print;
  std::vector<float> x, y, yaw, total_surge;
};

// keplan's static analysis of the demo (equilibrium in the sea, natural periods) and a short
// unattended ruvota run of 2**9 steps of 0.5 s in the same folder.
ChainResult run_chain(const std::string& sys) {
  ChainResult c;
  const ProgramResult k = StaticBatch{.system = sys,
                                      .commands = read_file(example_file("static.cmd")),
                                      .command_file = "static.cmd"}
                              .run(VORK_KEPLAN);
  c.keplan_print = read_file("prs-DEMO.lis");
  EXPECT_EQ(k.status, 0) << k.output << c.keplan_print;
  if (k.status != 0) return c;
  c.psc = read_file("psc-DEMO-A1.lis");
  const ProgramResult r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  c.ruvota_print = read_file("prd-DEMO-A1.lis");
  EXPECT_EQ(r.status, 0) << r.output << c.ruvota_print.substr(c.ruvota_print.size() > 5000 ? c.ruvota_print.size() - 5000 : 0);
  if (r.status != 0) return c;
  c.x = stored_channel("pre-DEMO-A1.qob", 29, 1, 1).values;
  c.y = stored_channel("pre-DEMO-A1.qob", 29, 1, 2).values;
  c.yaw = stored_channel("pre-DEMO-A1.qob", 29, 1, 6).values;
  c.total_surge = stored_channel("pre-DEMO-A1.qob", 7, 1, 1).values;
  return c;
}

TEST(OneDirectionDrift, ATableOfOneHeadingHoldsForEveryRelativeHeading) {
  ChainResult one, turn;
  {
    TempDir dir;
    one = run_chain(with_drift_column_at({0.0}));
  }
  {
    TempDir dir;
    turn = run_chain(with_drift_column_at({-180, -135, -90, -45, 0, 45, 90, 135, 180}));
  }
  ASSERT_FALSE(one.ruvota_print.empty());
  ASSERT_FALSE(turn.ruvota_print.empty());
  // One warning in each program's print of the one-direction table, none of the other.
  EXPECT_EQ(count(one.keplan_print, kWarning), 1u);
  EXPECT_EQ(count(one.ruvota_print, kWarning), 1u);
  EXPECT_EQ(count(one.keplan_print, "*** WARNING, Body <BARGE   >\n WAVE DRIFT FORCE " +
                                        std::string(kWarning) + "\n they are used for every "
                                        "direction of the waves relative to the body\n"), 1u)
      << one.keplan_print;
  EXPECT_EQ(count(turn.keplan_print, kWarning), 0u);
  EXPECT_EQ(count(turn.ruvota_print, kWarning), 0u);
  EXPECT_EQ(one.keplan_print.find("UNDIR"), std::string::npos);

  // The same equilibrium, off the head-sea direction: the barge yaws in it (a few hundredths
  // of a degree, the current's moment on the hull nearly balancing the rest; well above the
  // roads' 1e-3).
  const std::vector<double> a = equilibrium(one.psc), b = equilibrium(turn.psc);
  ASSERT_EQ(a.size(), 6u);
  ASSERT_EQ(b.size(), 6u);
  EXPECT_GT(std::fabs(a[5]), 0.03) << "yaw " << a[5];
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << "component " << i;
  // A drift force of the head-sea column pushes the barge down the waves further than the demo
  // (10.0 m with the demo's table, whose beam-sea columns pull it aside too).
  EXPECT_GT(a[0], 5.0);

  // The time-domain run. The static program solves both tables alike; the time-domain program
  // takes a table of one direction without a correction for the heading (its force is that of
  // every heading) and interpolates the table of nine over the pregenerated headings, which also
  // computes the mean force per step: the roads differ in rounding and in that step, not in the
  // force. The surge motion, pushed by the drift of the head-sea column, follows step by step;
  // the slow sway and yaw (a few centimetres and hundredths of a degree) follow in their ranges.
  ASSERT_EQ(one.x.size(), 512u);
  ASSERT_EQ(turn.x.size(), one.x.size());
  const auto range = [](const std::vector<float>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return double{*hi} - *lo;
  };
  const double x_range = range(turn.x);
  EXPECT_GT(x_range, 1.0);
  for (std::size_t i = 0; i < one.x.size(); ++i)
    ASSERT_NEAR(one.x[i], turn.x[i], 0.01 * x_range) << "step " << i + 1;
  const auto mean = [](const std::vector<float>& v) {
    return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
  };
  EXPECT_NEAR(mean(one.x), mean(turn.x), 0.005 * std::fabs(mean(turn.x)));
  EXPECT_NEAR(mean(one.total_surge), mean(turn.total_surge), 0.01 * range(turn.total_surge));
  EXPECT_NEAR(range(one.y), range(turn.y), 0.1 * range(turn.y));
  EXPECT_NEAR(range(one.yaw), range(turn.yaw), 0.1 * range(turn.yaw));
  EXPECT_GT(range(one.yaw), 0.05);
}


// The demo barge's first-order force table ("FIRS ORDE WAVE") cut to its beam-sea column (90 deg)
// while the waves come from ahead: a first-order table of one direction serves the waves from
// that direction only, so it covers no heading the run reaches. The time-domain run is refused
// before its first step, naming the body, the force and the table and saying what serves; the
// initial condition file stays as the static program wrote it and no result file is left.
std::string with_beam_sea_force_table_only(const std::string& sys_in) {
  std::string sys = sys_in;
  const std::size_t from = sys.find("FIRS ORDE WAVE\n");
  const std::size_t to = sys.find("SECO ORDE WAVE\n");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  std::istringstream in(sys.substr(from, to - from));
  std::ostringstream out;
  std::string mode;
  for (std::string line; std::getline(in, line);) {
    const bool data = !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
    if (line == "5 10 1 1") {
      out << "1 10 0 1\n";
    } else if (line == "WAVE DIRE FORC") {
      out << line << "\n1 90.0\n";
      mode = "directions";
    } else if (line == "WAVE FREQ FORC" || line.find("FORC TRAN") != std::string::npos) {
      out << line << "\n";
      mode = line == "WAVE FREQ FORC" ? "frequencies" : "table";
    } else if (mode == "directions" && data) {
    } else if (mode == "table" && data) {
      if (line.rfind("3 ", 0) == 0) out << "1" << line.substr(1) << "\n";
    } else {
      out << line << "\n";
    }
  }
  return sys.replace(from, to - from, out.str());
}

TEST(OneDirectionDrift, AFirstOrderTableOfAnotherDirectionIsRefusedBeforeTheLoop) {
  TempDir dir;
  const ProgramResult k =
      StaticBatch{.system = with_beam_sea_force_table_only(read_file(example_file("sys-DEMO.dat")))}
          .run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DEMO.lis");
  const std::string ini = read_file("ini-DEMO-A1.qob");
  ASSERT_FALSE(ini.empty());
  const ProgramResult r =
      UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 9"})}.run(VORK_RUVOTA);
  EXPECT_NE(r.status, 0);
  const std::string print = read_file("prd-DEMO-A1.lis");
  const std::string refusal =
      " *** ERROR, THE WAVE HEADINGS OF A BODY DO NOT HOLD ITS START HEADING\n"
      "     BODY BARGE     1.ORDER WAVE FORCE (IRESP =  12)\n"
      "     START HEADING (DEG)       0.00\n"
      "     HEADINGS (DEG)           NONE\n"
      "     TABLE (DEG)              90.00 TO    90.00,   1 DIRECTIONS RELATIVE TO THE BODY\n"
      "     A table of one direction serves only the waves that meet the body from it:\n"
      "     let the waves come from there, or give the table over more directions.\n";
  EXPECT_EQ(count(print, refusal), 1u) << print;
  // Before the first step: the run's result pair is not there.
  EXPECT_EQ(read_file("ini-DEMO-A1.qob"), ini);
  EXPECT_FALSE(std::filesystem::exists("pre-DEMO-A1.qob"));
  EXPECT_FALSE(std::filesystem::exists("tsf-DEMO-A1.ffi"));
}

}  // namespace
}  // namespace vork
