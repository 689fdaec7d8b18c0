// The dynamic mooring lines' key and their build from a catenary line record: the items the key
// takes and those it refuses, and the records a dynamic line cannot be made of (each refused
// with what it lacks), beside one it is made of, whose settled tension is the chain's on its
// seabed; a line whose state runs away ends the step with a line instead of a force.
#include "forces/dynamic_mooring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "environment/current.h"
#include "core/install.h"
#include "frame/system_records.h"
#include "frame/test/manual_pages.h"
#include "platform/fio/fio.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(DynamicMooring, TheKeyTakesAllOrBodyElementItems) {
  struct Case {
    const char* text;
    bool ok, all;
    std::vector<std::pair<int32_t, int32_t>> items;
  } cases[] = {
      {"all", true, true, {}},
      {"ALL", true, true, {}},
      {"1:1", true, false, {{1, 1}}},
      {" 1:2,2:3\t10:40 ", true, false, {{1, 2}, {2, 3}, {10, 40}}},
      {"all 1:1", true, true, {{1, 1}}},
      {"999999999:1", true, false, {{999999999, 1}}},
      {"", false, false, {}},
      {"  , ", false, false, {}},
      {"1", false, false, {}},
      {"1:", false, false, {}},
      {":1", false, false, {}},
      {"0:1", false, false, {}},
      {"1:0", false, false, {}},
      {"1:1:1", false, false, {}},
      {"-1:1", false, false, {}},
      {"1-1", false, false, {}},
      {"1234567890:1", false, false, {}},
      {"1.5:2", false, false, {}},
      {"lines", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    bool all = false;
    std::vector<DynamicLineRequest> items;
    std::string why;
    EXPECT_EQ(parse_dynamic_line_requests(c.text, all, items, why), c.ok);
    EXPECT_EQ(why.empty(), c.ok) << why;
    if (!c.ok) continue;
    EXPECT_EQ(all, c.all);
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].body, c.items[i].first);
      EXPECT_EQ(items[i].element, c.items[i].second);
    }
  }
}

// A one-segment chain line record: the bundled barge's chain, its anchor 796 m out on a 150 m
// seabed, the fairlead 4 m down.
struct ChainRecord {
  std::vector<int32_t> ints;
  std::vector<float> reals;
  explicit ChainRecord(int32_t type = 4) {
    CatenaryLineLayout lay{type, 4, 1, type == kDirectInputLine ? 0 : 1, 0, 0};
    ints.assign(static_cast<size_t>(lay.int_words()), 0);
    reals.assign(static_cast<size_t>(lay.real_words_without_buoys()) + 4, 0.0f);
    CatenaryLineRecord<int32_t> rec(ints.data(), reals.data(), 0);
    rec[kLineType] = type;
    rec[kLineActive] = 1;
    rec[kLineHorizontalPoints] = 4;
    rec[kLineVerticalPoints] = 1;
    rec[kLineAnchor] = -796.0f;
    rec[kLineAnchorDepth] = -150.0f;
    if (type == kDirectInputLine) return;
    rec[kLineSegments] = 1;
    rec[kLineBottomContact] = 1;
    rec.segment_elements(1) = 40;
    rec.segment_value(kSegmentLength, 1) = 850.0f;
    rec.segment_value(kSegmentDiameter, 1) = 0.076f;
    rec.segment_value(kSegmentElasticity, 1) = 2.1e8f;
    rec.segment_value(kSegmentElasticityFactor, 1) = 0.52f;
    rec.segment_value(kSegmentWeight, 1) = 1.13f;
    rec.segment_value(kSegmentWaterFactor, 1) = 0.87f;
    rec.segment_value(kSegmentNormalDrag, 1) = 2.4f;
    rec.segment_value(kSegmentTangentialDrag, 1) = 1.15f;
  }
  CatenaryLineRecord<int32_t> rec() { return {ints.data(), reals.data(), 0}; }
};

TEST(DynamicMooring, ALineIsBuiltFromItsSegmentsOrRefusedWithWhatItLacks) {
  const double fair[3] = {0.0, 0.0, -4.0};
  {
    ChainRecord c;
    DynamicLine line;
    std::string why;
    ASSERT_TRUE(build_dynamic_mooring_line(c.ints.data(), c.reals.data(), 9.81, 1.025, fair, line,
                                           why))
        << why;
    EXPECT_EQ(line.elements(), 40);
    // At rest on its seabed: the fairlead holds the grounded part's tension and the weight in
    // water of the 146 m it lifts.
    EXPECT_NEAR(line.fairlead_tension(), line.anchor_tension() + 1.13 * 0.87 * 146.0,
                0.01 * line.fairlead_tension());
    EXPECT_GT(line.grounded_length(), 300.0);
    double k[9];
    ASSERT_TRUE(dynamic_line_stiffness(line, k));
    // Pulled away from the anchor (+x) the line pulls back harder; lifted, it pulls down harder.
    EXPECT_LT(k[0], 0.0);
    EXPECT_LT(k[8], 0.0);
  }
  // The stiff chain's message as docs/ruvota.md shows it.
  const std::string stiff = testing::quoted_phrase(
      std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "ruvota.md",
      "its stable sub-step would be ", ": lengthen its elements");
  ASSERT_FALSE(stiff.empty()) << "docs/ruvota.md shows no message of a stiff dynamic line";
  struct Bad {
    const char* what;
    void (*spoil)(ChainRecord&);
    std::string message;
  } cases[] = {
      {"direct table", nullptr, "its characteristic is a table given directly"},
      {"no weight", [](ChainRecord& c) { c.rec().segment_value(kSegmentWeight, 1) = 0.0f; },
       "segment 1 has no weight in air (UWIA), so no mass"},
      {"no diameter", [](ChainRecord& c) { c.rec().segment_value(kSegmentDiameter, 1) = 0.0f; },
       "segment 1 has no diameter (its drag and added mass need one)"},
      {"buoy of no table", [](ChainRecord& c) { c.rec().segment_buoy(1) = 1; },
       "segment 1 carries buoy 1, which the system's 0 buoy tables do not give"},
      {"curve not from the origin", [](ChainRecord& c) { c.rec().segment_curve_points(1) = 2; },
       "segment 1 has an elongation curve that does not start at (0, 0) or does not increase"},
      {"slope", [](ChainRecord& c) { c.rec().seabed_slope() = 1.6f; },
       "its seabed slope is not below 90 degrees"},
      {"stiff", [](ChainRecord& c) { c.rec().segment_value(kSegmentElasticity, 1) = 2.1e14f; },
       stiff},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.what);
    ChainRecord c(b.spoil ? 4 : kDirectInputLine);
    if (b.spoil) b.spoil(c);
    DynamicLine line;
    std::string why;
    EXPECT_FALSE(build_dynamic_mooring_line(c.ints.data(), c.reals.data(), 9.81, 1.025, fair,
                                            line, why));
    EXPECT_NE(why.find(b.message), std::string::npos) << why;
  }
  // Its anchor on a seabed 10 m above the surface and its fairlead 30 m above it: the line lies
  // wholly out of the water.
  ChainRecord dry(4);
  dry.rec()[kLineAnchorDepth] = 10.0f;
  const double high[3] = {0.0, 0.0, 30.0};
  DynamicLine line;
  std::string why;
  EXPECT_FALSE(build_dynamic_mooring_line(dry.ints.data(), dry.reals.data(), 9.81, 1.025, high,
                                          line, why));
  EXPECT_NE(why.find("it lies wholly out of the water"), std::string::npos) << why;
}

TEST(DynamicMooring, ALineWhoseStateRunsAwayEndsTheRunWithALine) {
  ChainRecord c;
  DynamicMooringLine d;
  d.ib = 2;
  d.element = 3;
  const double fair[3] = {0.0, 0.0, -4.0};
  std::string why;
  ASSERT_TRUE(build_dynamic_mooring_line(c.ints.data(), c.reals.data(), 9.81, 1.025, fair, d.line,
                                         why))
      << why;
  double state[12] = {}, f[6], tension = 0, anchor = 0, grounded = 0;
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The fairlead in body axes, the body at the origin.
  c.reals[kLineFairlead - 1] = 0.0f;
  c.reals[kLineFairlead] = 0.0f;
  c.reals[kLineFairlead + 1] = -4.0f;
  EXPECT_TRUE(FODYNL(d, c.ints.data(), c.reals.data(), state, gamma, nullptr, 0.0, true, f, tension, anchor,
                     grounded, 6));
  EXPECT_GT(tension, 100.0);
  d.line.position(20)[0] = std::nan("");
  EXPECT_FALSE(FODYNL(d, c.ints.data(), c.reals.data(), state, gamma, nullptr, 0.5, true, f, tension,
                      anchor, grounded, 6));
  EXPECT_EQ(tension, 0.0);
}

TEST(DynamicMooring, ALineInACurrentThatChangesInTimeFollowsIt) {
  // A uniform current along x of 1 m/s and a swing of 0.5 m/s over 10 s, 1.5 m/s at the start:
  // the line settles in it, and at every step's end each element takes it anew, 1.0 m/s a
  // quarter period on and 0.5 m/s half a period on; its drag on the fairlead follows.
  testing::ScopedRuntime rt;
  testing::TempDir dir;
  testing::write_file("f.cur", "FLUC CURR SPEC\n1\n1 1\n0\n10\n1\n0\n0.5\n90\nEND\n");
  int32_t ierr = 12345;
  CURMOD_READ(44, "f.cur", ierr);
  ASSERT_EQ(ierr, 0);
  ChainRecord c;
  c.reals[kLineFairlead - 1] = 0.0f;
  c.reals[kLineFairlead] = 0.0f;
  c.reals[kLineFairlead + 1] = -4.0f;
  DynamicMooringLine d;
  const double fair[3] = {0.0, 0.0, -4.0};
  std::string why;
  ASSERT_TRUE(build_dynamic_mooring_line(c.ints.data(), c.reals.data(), 9.81, 1.025, fair, d.line,
                                         why, true))
      << why;
  follow_current_in_time(d);
  ASSERT_EQ(d.current_points.size(), 3u * static_cast<size_t>(d.line.elements()));
  double state[12] = {}, f[6], tension = 0, anchor = 0, grounded = 0;
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<double> pull;
  for (int32_t k = 0; k <= 10; ++k) {
    const double t = 0.5 * k;
    ASSERT_TRUE(FODYNL(d, c.ints.data(), c.reals.data(), state, gamma, nullptr, t, true, f, tension,
                       anchor, grounded, 6));
    if (k == 5) {
      EXPECT_NEAR(d.current_values[0], 1.0, 1e-5);
    }
    pull.push_back(f[0]);
  }
  EXPECT_NEAR(d.current_values[0], 0.5, 1e-5);
  EXPECT_NEAR(d.current_values[1], 0.0, 1e-6);
  // Less current, less drag downstream on the fairlead.
  EXPECT_LT(std::fabs(pull.back() - pull.front()), std::fabs(pull.front()));
  EXPECT_NE(pull.back(), pull.front());
  // A steady current is set once: nothing to follow.
  testing::write_file("s.cur", "STAT UNIF CURR\n1 0\nEND\n");
  CURMOD_READ(44, "s.cur", ierr);
  ASSERT_EQ(ierr, 0);
  DynamicMooringLine steady;
  steady.line = d.line;
  follow_current_in_time(steady);
  EXPECT_TRUE(steady.current_points.empty());
}

TEST(DynamicMooring, TheRingingWatchSaysOnceWhatGrowsFromStepToStepWithoutTheFairleadsMotion) {
  // A line's tension alternating from step to step (0.5 s) about its static 373 kN, its swing
  // growing fourfold every 20 s, steady, or jumping a hundredfold at 50 s and steady after (a
  // line's first snaps in a sea that builds up), its fairlead still or moving by what the line's
  // stiffness (10 kN/m along each axis) explains.
  struct Case {
    const char* what;
    double growth;  // [1/s]
    bool jump, fairlead_explains, warns;
  } cases[] = {
      {"growing, fairlead still", std::log(4.0) / 20.0, false, false, true},
      {"growing, the fairlead's motion explains it", std::log(4.0) / 20.0, false, true, false},
      {"steady, fairlead still", 0.0, false, false, false},
      {"a jump, then steady, fairlead still", 0.0, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScopedRuntime rt;
    DynamicMooringLine d;
    d.ib = 1;
    d.element = 1;
    d.static_tension = 373.0;
    d.stiffness[0] = d.stiffness[4] = d.stiffness[8] = 10.0;
    const int32_t lpu = GET_INSTALL_PARAM(kTerminalOutParam);
    for (int32_t n = 0; n < 400; ++n) {
      const double t = 0.5 * n, sign = n % 2 == 0 ? 1.0 : -1.0;
      const double swing = 0.05 * std::exp(c.growth * t) * (c.jump && t >= 50.0 ? 100.0 : 1.0);
      const double fairlead[3] = {c.fairlead_explains ? sign * swing / 10.0 : 0.0, 0.0, -5.0};
      watch_ringing(d, fairlead, 373.0 + sign * swing, t, lpu);
    }
    fio::flush_all();
    const std::string out = rt->captured();
    const size_t at = out.find("RINGS BY ITS EXCHANGE WITH ITS BODY BY TIME");
    EXPECT_EQ(at != std::string::npos, c.warns) << out;
    if (at != std::string::npos) {
      EXPECT_EQ(out.find("RINGS BY ITS EXCHANGE", at + 1), std::string::npos) << out;
      EXPECT_NE(out.find("DYNAMIC MOORING LINE   1 OF BODY   1"), std::string::npos) << out;
      // docs/dynamic-lines.md shows the warning as the run prints it, its figures left out: the
      // words before the time and after what the fairlead's motion explains.
      const std::filesystem::path page =
          std::filesystem::path(VORK_SOURCE_ROOT) / "docs" / "dynamic-lines.md";
      const std::string head = testing::quoted_phrase(page, " *** WARNING, DYNAMIC MOORING LINE",
                                                      " BY TIME"),
                        tail = testing::quoted_phrase(page, "(kN): ITS FORCE ON ITS BODY",
                                                      "(docs/dynamic-lines.md)");
      ASSERT_FALSE(head.empty() || tail.empty()) << "docs/dynamic-lines.md shows no warning";
      const size_t from = out.find(" *** WARNING"), end = out.find('\n', from);
      std::string printed = out.substr(from, end - from);
      // The page's words with single blanks, as the checker reads it.
      std::string words;
      for (char ch : printed)
        if (ch != ' ' || words.empty() || words.back() != ' ') words += ch;
      EXPECT_EQ(words.rfind(head, 0), 0u) << words << "\n" << head;
      EXPECT_NE(words.find(tail), std::string::npos) << words << "\n" << tail;
    }
  }
}

}  // namespace
}  // namespace vork
