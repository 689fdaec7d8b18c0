// The inverse lookups of the line-characteristic table, against an inextensible catenary whose
// horizontal distance, top tension and fairlead angle follow in closed form from its horizontal
// tension, and against small hand-made tables for the edge cases.
#include "lines/characteristic_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// An element's integer and real records holding a table of npth points at nptv levels.
struct Element {
  Element(int32_t type, int32_t npth, int32_t nptv)
      : kelm(40, 0),
        relm(static_cast<size_t>(14 + LineCharacteristicTable<float>::words(npth, nptv) + 6),
             0.0f) {
    kelm[kLineType - 1] = type;
    kelm[kLineHorizontalPoints - 1] = npth;
    kelm[kLineVerticalPoints - 1] = nptv;
  }
  CatenaryLineRecord<int32_t> record() { return {kelm.data(), relm.data(), 0}; }
  LineCharacteristicTable<float> table() { return LineCharacteristicTable<float>(record()); }
  std::vector<int32_t> kelm;
  std::vector<float> relm;
};

// An inextensible line of length kLength [L] and submerged weight kWeight [F/L], partly lying
// on a flat seabed, its fairlead v above the anchor. With horizontal tension th and a = th/w,
// the hanging part has length s = sqrt(v^2 + 2 a v) and horizontal extent a acosh(1 + v/a);
// the rest lies straight on the seabed.
constexpr double kLength = 400;
constexpr double kWeight = 1.2;

struct CatenaryState {
  double distance, tension, angle;  // anchor to fairlead [L], top tension [F], below horizontal
};

CatenaryState catenary(double th, double v) {
  const double a = th / kWeight;
  const double s = std::sqrt(v * v + 2 * a * v);
  return {kLength - s + a * std::acosh(1 + v / a), th + kWeight * v, std::atan(s / a)};
}

// The horizontal tension at which the line spans distance x at height v (bisection: the span
// grows with the tension).
double horizontal_tension_at(double x, double v) {
  double lo = 1e-6, hi = (kLength * kLength - v * v) / (2 * v) * kWeight;  // line just lifted
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    (catenary(mid, v).distance < x ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// Levels at 90 to 110 [L] (fairlead heave of +-10 about 100), distances 330 to 372 [L], all
// with line on the seabed.
Element catenary_element(int32_t npth, int32_t nptv) {
  Element el(4, npth, nptv);
  auto tab = el.table();
  for (int32_t i = 1; i <= npth; ++i) {
    tab.horizontal()[i - 1] = 330.0f + 42.0f * static_cast<float>(i - 1) / (npth - 1);
  }
  for (int32_t j = 1; j <= nptv; ++j) {
    const double v = nptv == 1 ? 100.0 : 90.0 + 20.0 * (j - 1) / (nptv - 1);
    tab.vertical()[j - 1] = static_cast<float>(v);
    for (int32_t i = 1; i <= npth; ++i) {
      const CatenaryState c = catenary(horizontal_tension_at(tab.horizontal()[i - 1], v), v);
      tab.at(LineTableBlock::kTopTension, i, j) = static_cast<float>(c.tension);
      tab.at(LineTableBlock::kFairleadAngle, i, j) = static_cast<float>(c.angle);
    }
  }
  return el;
}

TEST(LineCharacteristicTable, WordsOfTheLayout) {
  // N = 3 points, M = 2 levels: distances at words 15-17, levels 18-19, block k from
  // 20 + 6 k, level 2 of a block three words into it.
  Element el(5, 3, 2);
  auto tab = el.table();
  EXPECT_EQ(LineCharacteristicTable<float>::words(3, 2), 3 + 2 + 24);
  EXPECT_EQ(&tab.horizontal()[0], &el.relm[14]);
  EXPECT_EQ(&tab.vertical()[1], &el.relm[18]);
  EXPECT_EQ(&tab.at(LineTableBlock::kTopTension, 1, 1), &el.relm[19]);
  EXPECT_EQ(&tab.at(LineTableBlock::kDragCoefficient, 2, 1), &el.relm[26]);
  EXPECT_EQ(&tab.at(LineTableBlock::kFairleadAngle, 3, 2), &el.relm[19 + 12 + 5]);
  EXPECT_EQ(&tab.at(LineTableBlock::kStiffnessSum, 3, 2), &el.relm[14 + 5 + 24 - 1]);
  // A directly given table: its tensions and angles are blocks 0 and 2.
  Element given(3, 3, 2);
  auto line = given.record();
  EXPECT_EQ(&given.table().at(LineTableBlock::kTopTension, 3, 2), &line.static_tension(2, 3));
  EXPECT_EQ(&given.table().at(LineTableBlock::kFairleadAngle, 2, 1), &line.line_angle(1, 2));
}

// Top tension and horizontal force of the closed form give back its distance, at the levels
// and between them, through both lookups, within 0.1 %.
TEST(Hdint, RoundTripsTheCatenaryThroughBothLookups) {
  Element el = catenary_element(12, 5);
  // Levels 5 apart: a tension at these distances lies within the tensions of both neighbouring
  // levels.
  for (double v : {90.0, 93.0, 100.0, 107.5}) {
    for (double x : {341.5, 350.0, 356.0, 362.0}) {
      const CatenaryState c = catenary(horizontal_tension_at(x, v), v);
      float h = 0;
      int32_t ierr = 9;
      HDINT(el.kelm.data(), el.relm.data(), static_cast<float>(c.tension),
            static_cast<float>(v), h, kOut, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(h, x, 1e-3 * x) << "HDINT v = " << v << " x = " << x;
      ierr = 9;
      const float fh = static_cast<float>(c.tension * std::cos(c.angle));
      HDISTE(el.kelm.data(), el.relm.data(), fh, static_cast<float>(v), h, 0, nullptr, nullptr,
             kOut, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(h, x, 1e-3 * x) << "HDISTE v = " << v << " x = " << x;
    }
  }
}

TEST(Hdint, OneLevelIgnoresTheVerticalDistanceAndRefusesTheLastTension) {
  Element el = catenary_element(8, 1);
  auto tab = el.table();
  const float* t = tab.level(LineTableBlock::kTopTension, 1);
  float h = 0, h_far = 0;
  int32_t ierr = 0;
  const CatenaryState c = catenary(horizontal_tension_at(350, 100), 100);
  HDINT(el.kelm.data(), el.relm.data(), static_cast<float>(c.tension), 100, h, kOut, ierr);
  HDINT(el.kelm.data(), el.relm.data(), static_cast<float>(c.tension), -1e6f, h_far, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(h, 350.0f, 0.35f);
  EXPECT_EQ(h_far, h);
  HDINT(el.kelm.data(), el.relm.data(), t[0], 0, h, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(h, 330.0f);
  for (const float tension : {t[7], t[7] * 1.5f, t[0] * 0.5f}) {
    const std::string out =
        printed([&] { HDINT(el.kelm.data(), el.relm.data(), tension, 0, h, kOut, ierr); });
    EXPECT_EQ(ierr, -1) << tension;
    EXPECT_NE(out.find("HDINT"), std::string::npos);
    EXPECT_NE(out.find("LABEL   20,"), std::string::npos) << out;
  }
}

// A level whose tensions are h^2 / 10 (distances 10, 20, 30, 40): interpolated quadratically
// it gives the distance sqrt(10 t) to within the parabola's error; linearly it gives the chord.
Element square_law_element(int32_t npth, int32_t nptv) {
  Element el(3, npth, nptv);
  auto tab = el.table();
  for (int32_t i = 1; i <= npth; ++i) tab.horizontal()[i - 1] = 10.0f * i;
  for (int32_t j = 1; j <= nptv; ++j) {
    tab.vertical()[j - 1] = 50.0f * j;
    for (int32_t i = 1; i <= npth; ++i) {
      tab.at(LineTableBlock::kTopTension, i, j) = 10.0f * i * i * j;  // level j: j h^2 / 10
    }
  }
  return el;
}

TEST(Hdint, FewPointsInterpolateLinearlyAndExtrapolate) {
  float h = 0;
  int32_t ierr = 0;
  // One level, two points (tensions 10 and 40): a straight line, extended outside.
  Element two = square_law_element(2, 1);
  for (const float t : {25.0f, 4.0f, 70.0f}) {
    HDINT(two.kelm.data(), two.relm.data(), t, 0, h, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(h, 10 + (t - 10) / 3, 1e-5f) << t;
  }
  // Two levels of three points: the chord on each level, then linear between the levels.
  // At tension 25 level 1 (10, 40, 90) gives 15, level 2 (20, 80, 180) gives 10.8333.
  Element three = square_law_element(3, 2);
  HDINT(three.kelm.data(), three.relm.data(), 25, 75, h, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(h, 0.5f * (15.0f + (10.0f + 5.0f / 60.0f * 10.0f)), 1e-4f);
  // The same table as one level of three points already uses the parabola through them: it
  // leaves the chord and comes nearer the true distance sqrt(10 t).
  Element one = square_law_element(3, 1);
  HDINT(one.kelm.data(), one.relm.data(), 25, 0, h, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(std::fabs(h - std::sqrt(250.0f)), std::fabs(25.0f - std::sqrt(250.0f)));
}

TEST(Hdint, VerticalDistanceOutsideTheLevels) {
  Element el = square_law_element(5, 3);  // levels 50, 100, 150
  float h = 0;
  int32_t ierr = 0;
  HDINT(el.kelm.data(), el.relm.data(), 40, 50, h, kOut, ierr);  // the lowest level is in range
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(h, 20.0f, 1e-4f);
  for (const float v : {150.0f, 151.0f, 49.0f}) {
    const std::string out =
        printed([&] { HDINT(el.kelm.data(), el.relm.data(), 40, v, h, kOut, ierr); });
    EXPECT_EQ(ierr, -1) << v;
    EXPECT_TRUE(out.starts_with(" *** ERROR in mooring line initialization :\n"
                                " *** Vertical distance, VDIST, out of range\n"
                                " *** Increase vertical range of line characteristics\n"))
        << out;
    EXPECT_NE(out.find("LABEL   25,"), std::string::npos) << out;
  }
  // A tension outside the lower level's tensions (10 .. 250) fails at that level's label.
  for (const float t : {300.0f, 3.0f}) {
    const std::string out =
        printed([&] { HDINT(el.kelm.data(), el.relm.data(), t, 75, h, kOut, ierr); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("LABEL   40,"), std::string::npos) << out;
  }
  // Between levels 2 (tensions 20 .. 500) and 3 (30 .. 750) tension 260 is found on both; once
  // level 3 starts above it, the upper level fails.
  const std::string upper =
      printed([&] { HDINT(el.kelm.data(), el.relm.data(), 260, 120, h, kOut, ierr); });
  EXPECT_EQ(ierr, 0) << upper;
  for (int32_t i = 1; i <= 5; ++i) {
    el.table().at(LineTableBlock::kTopTension, i, 3) = 200.0f + 100.0f * i;  // now from 300
  }
  const std::string failing =
      printed([&] { HDINT(el.kelm.data(), el.relm.data(), 260, 120, h, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(failing.find("LABEL   60,"), std::string::npos) << failing;
}

TEST(Hdint, FallingParabolaGivesTheSegments) {
  // Tensions 10, 20, 21 at distances 100, 101, 200 (a line that suddenly gives): the parabola
  // of distance over tension falls at its first point (and reaches -124 at tension 15), so the
  // lookup keeps to the straight segment between 10 and 20.
  Element el(3, 4, 1);
  auto tab = el.table();
  const float dist[] = {100, 101, 200, 210}, ten[] = {10, 20, 21, 40};
  for (int i = 0; i < 4; ++i) {
    tab.horizontal()[i] = dist[i];
    tab.at(LineTableBlock::kTopTension, i + 1, 1) = ten[i];
  }
  float h = 0;
  int32_t ierr = 0;
  HDINT(el.kelm.data(), el.relm.data(), 15, 0, h, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(h, 100.5f, 1e-4f);
}

TEST(Hdiste, ExtrapolatesLinearlyBeyondBothEnds) {
  // Horizontal line (angle 0) with tension 10 + 2 h: the horizontal force is linear in the
  // distance, so extrapolation from either pair of end samples is exact.
  Element el(3, 6, 2);
  auto tab = el.table();
  for (int32_t i = 1; i <= 6; ++i) tab.horizontal()[i - 1] = 100.0f + 20.0f * (i - 1);
  tab.vertical()[0] = 40;
  tab.vertical()[1] = 60;
  for (int32_t j = 1; j <= 2; ++j) {
    for (int32_t i = 1; i <= 6; ++i) {
      tab.at(LineTableBlock::kTopTension, i, j) = 10.0f + 2.0f * tab.horizontal()[i - 1];
    }
  }
  for (const float x : {60.0f, 99.0f, 150.0f, 207.0f, 260.0f}) {
    float h = 0;
    int32_t ierr = 5;
    HDISTE(el.kelm.data(), el.relm.data(), 10 + 2 * x, 50, h, 0, nullptr, nullptr, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(h, x, 2e-3f) << x;
  }
}

TEST(Hdiste, TestPrintFramesTheCallWhenSelected) {
  Element el = square_law_element(4, 1);
  const FCStr names[] = {"HDINT ", "HDISTE"};
  const int32_t on[] = {0, 1}, off[] = {3, 0};
  float h = 0;
  int32_t ierr = 0;
  const std::string traced = printed(
      [&] { HDISTE(el.kelm.data(), el.relm.data(), 40, 0, h, 2, names, on, kOut, ierr); });
  EXPECT_NE(traced.find("--- ENTERING ROUTINE  - H D I S T E"), std::string::npos) << traced;
  EXPECT_NE(traced.find("--- LEAVING ROUTINE   - H D I S T E"), std::string::npos) << traced;
  EXPECT_EQ(printed([&] {
              HDISTE(el.kelm.data(), el.relm.data(), 40, 0, h, 2, names, off, kOut, ierr);
            }),
            "");
  EXPECT_EQ(ierr, 0);
}

TEST(Hdint, EmptyTableIsRefused) {
  Element el(3, 0, 1);
  float h = 0;
  int32_t ierr = 0;
  HDINT(el.kelm.data(), el.relm.data(), 10, 0, h, -1, ierr);
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  HDISTE(el.kelm.data(), el.relm.data(), 10, 0, h, 0, nullptr, nullptr, -1, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace vork
