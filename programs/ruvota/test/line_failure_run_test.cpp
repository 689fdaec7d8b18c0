// Lines that break during a time-domain run, on the road a user drives: the static program writes
// the barge's initial condition (in its current, without wind) with failure cards on its lines,
// the time-domain program runs it unattended, and the print file, the terminal and the stored
// tensions are read back.
// - A line broken at its failure time (breaking strength 0) and one broken by its tension (the
//   load the first break throws on it): each is named once, with its body, the time and the
//   tension that broke it, on the print file and the terminal; its stored tension is zero from
//   the break on and never above its strength before, so only the report shows the criterion
//   met. The lines that do not break keep a tension throughout.
// - A line run with line dynamics broken at its time: the same report, its tension zero after.
// - A failure card whose time lies after the run's last force evaluation: a warning before the
//   first step, and the run is the intact one; one at that evaluation breaks the line there.
// - A failure card whose time is at or before the start: the line breaks at the first step,
//   reported there; the statics are the intact equilibrium. A coupling's failure card follows
//   the same rule.
// - A thruster of a DP body without lines that fails at its time: the same report, no tension.
// - An activation limit of 0: a warning of the reading with the group and the card's line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

constexpr double kStep = 0.5;  // [s]

// The barge in its current, without wind, with the failure cards `cards` ("IFMOPO FTIME BTENS") of
// its lines 1 to 4 in place of "0 0.0 0.0".
std::string barge_with_cards(const std::vector<std::string>& cards) {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  auto swap = [&](const std::string& from, const std::string& to, size_t after = 0) {
    const size_t at = s.find(from, after);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return at + to.size();
  };
  swap("15.0 0.025 0.125 20.0 20.0 0.002\n", "15.0 0.025 0.125 0.0 20.0 0.002\n");
  size_t at = s.find("LINE DATA");
  for (size_t k = 0; k < cards.size(); ++k) {
    at = s.find("LINE DATA", at);
    at = swap("\n0 0.0 0.0\n", "\n" + cards[k] + "\n", at);
  }
  return s;
}

struct BargeRun {
  ProgramResult result;
  std::string print;
  std::vector<std::vector<float>> tension;  // [e] the stored tension of line e = 1..4
};

// keplan writes the initial condition of `system`; ruvota runs `steps` steps of 0.5 s without
// waves or wind, the element tensions stored, with the run-parameter lines `keys` besides.
BargeRun run_barge(const std::string& system, int32_t steps, const std::string& keys = "") {
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = system}.run(VORK_KEPLAN);
  EXPECT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1", "power_of_2_fft = 11"});
  runpar += "number_simulation_steps = " + std::to_string(steps) + "\n";
  runpar += "store_resultant_positioning_element_forces = 1\n" + keys;
  BargeRun r;
  r.result = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
  r.print = read_file(dir / "prd-DEMO-A1.lis");
  r.tension.resize(5);
  for (int32_t e = 1; e <= 4 && r.result.status == 0; ++e)
    r.tension[e] = stored_channel("pre-DEMO-A1.qob", 20, 1, 10 * e).values;
  return r;
}

// How often `part` stands in `text`.
int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The failure report of element `e` in `text`: how many, and the time and tension of the first.
struct Report {
  int count = 0;
  double time = -1, tension = -1, strength = -1;
};
Report failure_report(const std::string& text, int32_t e) {
  char head[80];
  std::snprintf(head, sizeof head,
                " *** FAILURE: POSITIONING ELEMENT%4d OF BODY   1 BROKE AT TIME", e);
  Report r;
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    if (r.count++ > 0) continue;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(std::sscanf(line.c_str() + std::string(head).size(),
                          "%lf s: TENSION %lf (kN) ABOVE ITS BREAKING STRENGTH %lf (kN)", &r.time,
                          &r.tension, &r.strength),
              3)
        << line;
  }
  return r;
}

TEST(LineFailureRun, ABreakAtItsTimeAndOneByItsTensionAreReportedAndStoreNoTension) {
  // Line 1 breaks at 10 s. The current then carries the barge away from its anchor, and line 4
  // takes more of the load: it breaks where it first exceeds 378 kN, 1.2 % above its tension at
  // the start (373.4 kN; it would reach 380.3 kN within the run).
  constexpr double kStrength = 378.0;
  const BargeRun r = run_barge(barge_with_cards({"1 10.0 0.0", "0 0.0 0.0", "0 0.0 0.0",
                                                 "1 0.0 378.0"}),
                               400);
  ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
  const std::vector<std::vector<float>>& t = r.tension;
  for (int32_t e = 1; e <= 4; ++e) ASSERT_EQ(t[e].size(), 400u) << e;
  ASSERT_LT(t[4][0], kStrength);

  // Line 1: at the first evaluation at 10 s, under the tension it held just before.
  const Report one = failure_report(r.print, 1);
  EXPECT_EQ(one.count, 1) << r.print;
  EXPECT_DOUBLE_EQ(one.time, 10.0);
  EXPECT_EQ(one.strength, 0.0);
  EXPECT_NEAR(one.tension, t[1][19], 0.01 * t[1][19]);
  EXPECT_EQ(failure_report(r.result.output, 1).count, 1) << "terminal:\n" << r.result.output;

  // Line 4: later, above its strength, which none of its stored tensions exceeds.
  const Report four = failure_report(r.print, 4);
  ASSERT_EQ(four.count, 1) << r.print;
  EXPECT_EQ(failure_report(r.result.output, 4).count, 1) << "terminal:\n" << r.result.output;
  EXPECT_GT(four.time, 10.0);
  EXPECT_LT(four.time, 400 * kStep);
  EXPECT_DOUBLE_EQ(four.strength, kStrength);
  EXPECT_GT(four.tension, kStrength);
  EXPECT_LT(four.tension, 1.01 * kStrength) << "the first evaluation above the strength";

  for (size_t i = 0; i < 400; ++i) {
    const double time = kStep * static_cast<double>(i);
    SCOPED_TRACE(time);
    if (time >= 10.0) {
      EXPECT_EQ(t[1][i], 0.0f);
    } else {
      EXPECT_GT(t[1][i], 300.0f);
    }
    if (time >= four.time) {
      EXPECT_EQ(t[4][i], 0.0f);
    } else {
      EXPECT_GT(t[4][i], 300.0f);
      EXPECT_LE(t[4][i], kStrength);
    }
    EXPECT_GT(t[2][i], 0.0f);
    EXPECT_GT(t[3][i], 0.0f);
  }
  EXPECT_EQ(failure_report(r.print, 2).count + failure_report(r.print, 3).count, 0);
}

TEST(LineFailureRun, ADynamicLineBrokenAtItsTimeIsReportedAndStoresNoTension) {
  // Every line run with line dynamics; line 2 breaks at 10 s.
  const BargeRun r = run_barge(barge_with_cards({"0 0.0 0.0", "1 10.0 0.0"}), 60,
                               "dynamic_mooring_lines = all\n");
  ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
  const std::vector<float>& t = r.tension[2];
  ASSERT_EQ(t.size(), 60u);
  const Report two = failure_report(r.print, 2);
  EXPECT_EQ(two.count, 1) << r.print;
  EXPECT_EQ(failure_report(r.result.output, 2).count, 1) << r.result.output;
  EXPECT_DOUBLE_EQ(two.time, 10.0);
  EXPECT_NEAR(two.tension, t[19], 0.02 * t[19]);
  for (size_t i = 0; i < 60; ++i) {
    SCOPED_TRACE(kStep * static_cast<double>(i));
    if (i >= 20) {
      EXPECT_EQ(t[i], 0.0f);
    } else {
      EXPECT_GT(t[i], 300.0f);
    }
    EXPECT_GT(r.tension[1][i], 0.0f);
  }
}

TEST(LineFailureRun, AFailureTimeAfterTheRunIsWarnedAndTheRunIsTheIntactOne) {
  const BargeRun intact = run_barge(barge_with_cards({}), 40);
  ASSERT_EQ(intact.result.status, 0) << intact.result.output << intact.print;
  const std::vector<float>& tension = intact.tension[3];
  ASSERT_EQ(tension.size(), 40u);
  // 40 steps: stored up to 19.5 s, the forces evaluated last at the end of the last step, 20 s.
  // A card at 20.0 s is reached there (the stored series, a step earlier, is the intact one),
  // one at 20.1 s is not: warned, and no break follows.
  for (const char* ftime : {"20.0", "20.1"}) {
    SCOPED_TRACE(ftime);
    const BargeRun r = run_barge(barge_with_cards({"0 0.0 0.0", "0 0.0 0.0",
                                              std::string("1 ") + ftime + " 0.0"}),
                            40);
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    const std::string warning =
        " *** WARNING: POSITIONING ELEMENT   3 OF BODY   1 (LINE DATA): ITS EARLIEST TIME FOR "
        "FAILURE FTIME      20.10 s IS AFTER THE RUN'S LAST FORCE EVALUATION AT      20.00 s: IT "
        "DOES NOT FAIL IN THIS RUN";
    const bool after = std::string(ftime) == "20.1";
    EXPECT_EQ(has(r.print, warning), after) << r.print;
    EXPECT_EQ(has(r.result.output, warning), after) << r.result.output;
    const Report report = failure_report(r.print, 3);
    EXPECT_EQ(report.count, after ? 0 : 1) << r.print;
    if (!after) {
      EXPECT_DOUBLE_EQ(report.time, 20.0);
    }
    EXPECT_EQ(r.tension[3], tension);
  }
}

// A failure card whose time is at or before the start: the statics are the intact equilibrium
// (keplan breaks nothing), and the run breaks the line at its first evaluation, at 0 s, with the
// report of any other break; the line stores no tension from the first row on. A failure time
// the card reader cannot take (NaN) is refused with the group and the card's line.
TEST(LineFailureRun, AFailureTimeAtOrBeforeTheStartBreaksTheLineAtTheFirstStep) {
  const BargeRun intact = run_barge(barge_with_cards({}), 8);
  ASSERT_EQ(intact.result.status, 0) << intact.result.output << intact.print;
  ASSERT_EQ(intact.tension[4].size(), 8u);
  for (const char* card : {"1 0.0 0.0", "1 -50.0 0.0", "1 1e-300 0.0", "1"}) {
    SCOPED_TRACE(card);
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = barge_with_cards({"0 0.0 0.0", "0 0.0 0.0", "0 0.0 0.0", card})}
            .run(VORK_KEPLAN);
    const std::string statics = read_file(dir / "prs-DEMO.lis");
    ASSERT_EQ(k.status, 0) << k.output << statics;
    EXPECT_FALSE(has(statics, "*** FAILURE")) << statics;
    const BargeRun r =
        run_barge(barge_with_cards({"0 0.0 0.0", "0 0.0 0.0", "0 0.0 0.0", card}), 8);
    ASSERT_EQ(r.result.status, 0) << r.result.output << r.print;
    const Report four = failure_report(r.print, 4);
    EXPECT_EQ(four.count, 1) << r.print;
    EXPECT_DOUBLE_EQ(four.time, 0.0);
    // The tension that broke it is the intact line's at the start.
    EXPECT_NEAR(four.tension, intact.tension[4][0], 0.001 * intact.tension[4][0]);
    EXPECT_EQ(failure_report(r.result.output, 4).count, 1) << r.result.output;
    EXPECT_EQ(r.tension[4], std::vector<float>(8, 0.0f));
    EXPECT_GT(r.tension[3][0], 0.0f);
  }
  std::string nan = barge_with_cards({"0 0.0 0.0", "0 0.0 0.0", "0 0.0 0.0", "1 NaN 0.0"});
  const long card_at = static_cast<long>(nan.find("\n1 NaN 0.0\n")) + 1;
  const long line = 1 + std::count(nan.begin(), nan.begin() + card_at, '\n');
  TempDir dir;
  const ProgramResult k = StaticBatch{.system = nan}.run(VORK_KEPLAN);
  const std::string print = read_file(dir / "prs-DEMO.lis");
  EXPECT_NE(k.status, 0) << print;
  const std::string where =
      "LINE " + std::to_string(line) + " OF FILE sys-DEMO.dat, IN DATA GROUP LINE DATA";
  EXPECT_TRUE(has(print, where)) << print;
}

TEST(LineFailureRun, AThrusterOfADpBodyWithNoLinesFailsAtItsTimeAndIsReported) {
  // The DP barge in its current, without waves or wind: its second thruster fails at 10 s. It
  // starts from keplan's equilibrium, where its controller (without integral action) holds it
  // off its set point and the thrusters work.
  std::string s = read_file(example_file("sys-DPBARGE.dat"));
  const std::string none = "' no failure\n0\n";
  const size_t second = s.find(none, s.find(none) + 1);
  ASSERT_NE(second, std::string::npos);
  s.replace(second, none.size(), "1 10.0\n");
  TempDir dir;
  const ProgramResult k =
      StaticBatch{.system = s,
                  .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\nWRITE_INI\nSTA_EXIT\n",
                  .sysid = "DPBARGE"}
          .run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DPBARGE.lis");
  std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1", "power_of_2_fft = 11"});
  runpar += "number_simulation_steps = 80\nstore_thruster_forces = 1\n";
  const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "DPBARGE"}.run(VORK_PROGRAM);
  const std::string print = read_file(dir / "prd-DPBARGE-A1.lis");
  ASSERT_EQ(r.status, 0) << r.output << print;
  const std::string report = " *** FAILURE: THRUSTER   2 OF BODY   1 FAILED AT TIME      10.00 s\n";
  EXPECT_EQ(count(print, report), 1) << print;
  EXPECT_EQ(count(r.output, report), 1) << r.output;
  EXPECT_FALSE(has(print, "THRUSTER   1 OF BODY   1 FAILED")) << print;
  const std::vector<std::vector<float>> thrust(
      {stored_channel("pre-DPBARGE-A1.qob", 26, 1, 11).values,
       stored_channel("pre-DPBARGE-A1.qob", 26, 1, 21).values});
  ASSERT_EQ(thrust[1].size(), 80u);
  ASSERT_EQ(thrust[0].size(), 80u);
  for (size_t i = 0; i < 80; ++i) {
    SCOPED_TRACE(kStep * static_cast<double>(i));
    if (kStep * static_cast<double>(i) >= 10.0) {
      EXPECT_EQ(thrust[1][i], 0.0f);
    }
  }
  EXPECT_GT(*std::max_element(thrust[1].begin(), thrust[1].begin() + 20), 0.0f)
      << "the thruster works before it fails";
  EXPECT_GT(*std::max_element(thrust[0].begin() + 20, thrust[0].end()), 0.0f);
}

TEST(LineFailureRun, AnActivationLimitOfZeroIsWarnedWithItsGroupAndLine) {
  // The hawser of the visualisation system: activated after 100 s where its force is at most
  // 800 kN; with 0 only where it is slack.
  std::string s =
      read_file(std::string(VORK_SOURCE_ROOT) + "/programs/keplan/test/data/sys-VISU.dat");
  for (const std::string name : {"libuser.so", "USERLIB"})
    s.replace(s.find(name), name.size(), VORK_USERLIB);
  const std::string card = "\n2 100 800\nBERT FEND DATA";
  const size_t at = s.find(card);
  ASSERT_NE(at, std::string::npos);
  const int line =
      2 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
  for (const char* limit : {"800", "0"}) {
    SCOPED_TRACE(limit);
    std::string system = s;
    system.replace(at, card.size(), std::string("\n2 100 ") + limit + "\nBERT FEND DATA");
    TempDir dir;
    const ProgramResult k = StaticBatch{.system = system,
                                        .commands = "READ_SYS\nSTA_EXIT\n",
                                        .sysid = "VISU",
                                        .iniid = "",
                                        .command_file = "static.cmd"}
                                .run(VORK_KEPLAN);
    const std::string print = read_file(dir / "prs-VISU.lis");
    const std::string warning =
        "*** WARNING ***  ACTIVATION LIMIT BTENS NOT ABOVE 0 WITH IFMOPO = 2";
    const bool zero = std::string(limit) == "0";
    EXPECT_EQ(has(print, warning), zero) << print;
    if (zero) {
      const size_t w = print.find(warning);
      const std::string where =
          "LINE " + std::to_string(line) + " OF FILE sys-VISU.dat, IN DATA GROUP FIXE FORC ELON";
      EXPECT_TRUE(has(print.substr(w, 400), where)) << print.substr(w, 400);
    }
    EXPECT_EQ(k.status, 0) << k.output << print;
  }
}

// The gangway example's two bodies joined by a taut wire in place of the gangway (EA 1000 kN,
// 20 m long; the vessel's DP holds it some 10 kN taut), its failure card `card`.
std::string gangway_with_wire(const std::string& card) {
  const std::string sys = read_file(example_file("sys-GANGWAY.dat", "gangway"));
  const std::size_t c = sys.find("\nCOUP DATA\n"), e = sys.find("\nENVI DATA SPEC\n");
  EXPECT_TRUE(c < e && e != std::string::npos);
  if (!(c < e && e != std::string::npos)) return sys;
  return sys.substr(0, c + 1) +
         "COUP DATA\nWIRE\nA wire from the barge's port deck edge to the vessel\n\n"
         "SIMP WIRE COUP\nBARGE 0.0 14.0 2.0\nVESSEL 0.0 -6.5 4.0\n"
         "1000.0 20.0 0.0 0.0 0 0 0 0\n" + card + "\n" + sys.substr(e + 1);
}

// A coupling's failure time at or before the start, as a line's: keplan's equilibrium holds the
// wire intact (its tension in the barge's coupling forces, no failure on the print file), and
// the run breaks it at its first evaluation, reported there with the tension that broke it; the
// wire stores no force from the first row on.
TEST(LineFailureRun, ACouplingFailureTimeAtOrBeforeTheStartBreaksItAtTheFirstStep) {
  constexpr int32_t kSteps = 8, kCouplingKind = 21, kResultant = 10;
  std::string runpar = runpar_with({"wave_method = 1", "wind_method = 1", "power_of_2_fft = 11"},
                                   read_file(example_file("gangway.runpar", "gangway")));
  runpar += "number_simulation_steps = " + std::to_string(kSteps) + "\n";
  float intact_start = 0.0f;  // the intact wire's force at the first row
  for (const char* card : {"0 0.0 0.0", "1 0.0 0.0", "1 -50.0 0.0"}) {
    SCOPED_TRACE(card);
    const bool fails = card[0] == '1';
    TempDir dir;
    const ProgramResult k =
        StaticBatch{.system = gangway_with_wire(card),
                    .commands = read_file(example_file("static.cmd", "gangway")),
                    .sysid = "TEST"}
            .run(VORK_KEPLAN);
    const std::string statics = read_file(dir / "prs-TEST.lis");
    ASSERT_EQ(k.status, 0) << k.output << statics;
    EXPECT_FALSE(has(statics, "*** FAILURE")) << statics;
    const ProgramResult r = UnattendedRun{.runpar = runpar, .sysid = "TEST"}.run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prd-TEST-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << print;
    const std::string head =
        " *** FAILURE: COUPLING   1 BETWEEN BODY   1 AND BODY   2 BROKE AT TIME       0.00 s: TENSION";
    EXPECT_EQ(count(print, head), fails ? 1 : 0) << print;
    EXPECT_EQ(count(r.output, head), fails ? 1 : 0) << r.output;
    EXPECT_FALSE(has(print, "*** FAILURE: COUPLING   1 BETWEEN BODY   1 AND BODY   2 BROKE AT TIME"
                            "       0.50 s"));
    const std::vector<float> force =
        stored_channel("pre-TEST-A1.qob", kCouplingKind, 1, kResultant).values;
    ASSERT_EQ(force.size(), static_cast<size_t>(kSteps));
    if (fails) {
      EXPECT_EQ(force, std::vector<float>(kSteps, 0.0f));
      // The tension that broke it: the intact wire's at the start.
      const size_t at = print.find(head);
      double tension = 0;
      if (at != std::string::npos) {
        EXPECT_EQ(std::sscanf(print.c_str() + at + head.size(), "%lf", &tension), 1);
      }
      EXPECT_NEAR(tension, intact_start, 0.001 * intact_start);
    } else {
      for (float f : force) EXPECT_GT(std::fabs(f), 1.0f);
      intact_start = std::fabs(force[0]);
    }
  }
}

}  // namespace
}  // namespace vork
