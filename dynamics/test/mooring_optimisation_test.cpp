// The mooring system optimisation: the line geometry, present horizontal tensions and weights of
// OPTINI on hand-made element records (directions and yaw arms from the geometry, the vertical
// line, the weights from the spare capacity, the asked allowable tension), which elements take
// part, the allocation passes against the weighted least squares solved in double precision
// (a line of negative share dropped, lines that cannot hold every DOF refused), and ADMOPT on the
// bundled moored barge: in calm water its balanced spread is left as it is, under current the
// lines' new horizontal tensions, read back from their recomputed tables, balance the rest of the
// static force in surge, sway and yaw with the least squared change, a line at its allowable
// tension keeps it, lines without spare capacity end the optimisation, a body without adjustable
// elements is passed over, and in batch nothing is done.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/batch_commands.h"
#include "dynamics/mooring_optimisation.h"
#include "dynamics/static_analysis.h"
#include "dynamics/static_force_evaluation.h"
#include "dynamics/test/static_mooring_model.h"
#include "dynamics/test/static_system_fixture.h"
#include "forces/force_elongation.h"
#include "frame/motion_records.h"
#include "lines/element_adjustment.h"
#include "platform/fio/format.h"
#include "platform/testing/testing.h"
#include "sysfil/positioning_system.h"

namespace vork {
namespace {

using testing::kPrintUnit;
using testing::ScopedRuntime;
using testing::StaticSystem;

constexpr int32_t kTerminal = 6;
constexpr float kRoot2 = 1.4142135f;

// ---- OPTINI on element records made by hand -------------------------------------------------

// Real records of 14 words: breaking strength (2), tension (4), angle (6), fairlead (9-11),
// anchor (12-14).
struct Records {
  std::vector<float> relm;
  std::vector<int32_t> starts;
  void add(float breaking, float tension, float angle, const float* fair, const float* anchor) {
    starts.push_back(static_cast<int32_t>(relm.size()) + 1);
    std::vector<float> r(14, 0.0f);
    r[kLineBreakingStrength - 1] = breaking;
    r[kElementPreten - 1] = tension;
    r[kElementAng - 1] = angle;
    for (int i = 0; i < 3; ++i) r[kElementXloc - 1 + i] = fair[i], r[kElementXglb - 1 + i] = anchor[i];
    relm.insert(relm.end(), r.begin(), r.end());
  }
};

struct OptiniResult {
  std::vector<float> a, w, h;
  int32_t ierr = 0;
};

OptiniResult optini(const Records& r, const std::vector<int32_t>& adjust, const double* state,
                    int32_t ld) {
  OptiniResult o;
  o.a.assign(3 * ld, -9.0f), o.w.assign(ld, -9.0f), o.h.assign(ld, -9.0f);
  DialogueArgs d;
  OPTINI(adjust.data(), r.relm.data(), r.starts.data(), static_cast<int32_t>(adjust.size()), ld,
         state, o.a.data(), o.w.data(), o.h.data(), d, TestPrintTable{}, kPrintUnit, o.ierr);
  return o;
}

// Directions and yaw arms: for the body at (100, 50) turned 90 degrees, lines whose anchors lie
// along body x, body y and diagonally from their fairleads; a practically vertical line on both
// sides of the ratio 100; an element that does not take part keeps zeros and its H untouched.
TEST(Optini, ColumnsAreTheHorizontalLineDirectionsInBodyAxesWithTheirYawArms) {
  ScopedRuntime run;
  const double state[kStateWords] = {100.0, 50.0, -3.0, 0.0, 0.0, 1.5707964};
  // Body axes x = global y, body y = -global x. A fairlead (fx, fy) lies at global
  // (100 - fy, 50 + fx).
  struct Case {
    float fair[3], anchor[3];
    float h, l;
  };
  const Case cases[] = {
      {{10, 5, -4}, {95, 560, -150}, 1, 0},                     // 500 along body +x
      {{-20, 3, -4}, {97 - 300, 30, -150}, 0, 1},               // 300 along body +y
      {{10, -5, -4}, {105 + 40, 60 - 30, -150}, -0.6f, -0.8f},  // (-30, -40): 3-4-5
      {{0, 0, -4}, {100.5f, 50, -104.0f}, 0, 0},                // 100 / 0.5 = 200: vertical
      {{0, 0, -4}, {101.0f, 50, -103.0f}, 0, -1},               // 99 / 1: a line
      {{0, 0, -4}, {100, 50, -150}, 0, 0},                      // straight down
  };
  Records r;
  std::vector<int32_t> adjust;
  for (const Case& c : cases) r.add(9000.0f, 1000.0f, 0.5f, c.fair, c.anchor), adjust.push_back(1);
  r.add(9000.0f, 1000.0f, 0.5f, cases[0].fair, cases[0].anchor), adjust.push_back(0);
  const int32_t ld = 9;
  const OptiniResult o = optini(r, adjust, state, ld);
  ASSERT_EQ(o.ierr, 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    EXPECT_NEAR(o.a[3 * k], c.h, 1e-5) << k;
    EXPECT_NEAR(o.a[3 * k + 1], c.l, 1e-5) << k;
    EXPECT_NEAR(o.a[3 * k + 2], c.fair[0] * c.l - c.fair[1] * c.h, 1e-4) << k;
    EXPECT_NEAR(o.h[k], std::cos(0.5f) * 1000.0f, 1e-2) << k;
  }
  for (int i = 18; i < 3 * ld; ++i) EXPECT_EQ(o.a[i], 0.0f) << i;
  EXPECT_EQ(o.w[6], 0.0f);
  EXPECT_EQ(o.h[6], -9.0f);
}

// w = sqrt(2) (g - H), g a third of the breaking strength, never negative: twice the spare
// capacity gives twice the weight; at or above g the weight is 0.
TEST(Optini, WeightsAreRootTwoTimesTheSpareHorizontalCapacity) {
  ScopedRuntime run;
  const double state[kStateWords] = {};
  const float fair[3] = {0, 0, 0}, anchor[3] = {500, 0, -100};
  struct Case {
    float breaking, tension, angle, weight;
  };
  const Case cases[] = {
      {3000.0f, 500.0f, 0.0f, kRoot2 * 500.0f},   // spare 500
      {6000.0f, 1000.0f, 0.0f, kRoot2 * 1000.0f}, // spare 1000: twice the weight
      {3000.0f, 2000.0f, std::acos(0.5f), kRoot2 * 0.0f},  // H = 1000 = g
      {3000.0f, 1500.0f, 0.0f, 0.0f},             // H above g
  };
  Records r;
  std::vector<int32_t> adjust;
  for (const Case& c : cases) r.add(c.breaking, c.tension, c.angle, fair, anchor), adjust.push_back(1);
  const OptiniResult o = optini(r, adjust, state, 4);
  ASSERT_EQ(o.ierr, 0);
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_NEAR(o.w[k], cases[k].weight, 0.05f) << k;
  EXPECT_NEAR(o.w[1], 2.0f * o.w[0], 1e-3f);
}

// Without breaking strength the allowable tension is asked (the element number in columns 34-36
// of the question, shown with its blanks squeezed): a typed value serves, and the default 3000
// gives weight 0 to a line pulling more than 3000 horizontally.
TEST(Optini, WithoutBreakingStrengthTheAllowableTensionIsAsked) {
  const double state[kStateWords] = {};
  const float fair[3] = {0, 0, 0}, anchor[3] = {500, 0, -100};
  ScopedRuntime run("2000\n\n");
  Records r;
  r.add(0.0f, 1200.0f, 0.0f, fair, anchor);
  r.add(-1.0f, 3500.0f, 0.0f, fair, anchor);
  const OptiniResult o = optini(r, {1, 1}, state, 2);
  ASSERT_EQ(o.ierr, 0);
  EXPECT_NEAR(o.w[0], kRoot2 * 800.0f, 0.05f);
  EXPECT_EQ(o.w[1], 0.0f);
  const std::string out = run->captured();
  EXPECT_NE(out.find(" Weight factor, element 1 "), std::string::npos) << out;
  EXPECT_NE(out.find(" Weight factor, element 2 "), std::string::npos) << out;
}

// ---- The allocation passes -------------------------------------------------------------------

// The weighted least squares in double precision from the normal equations (Cramer's rule):
// f = H + W A^T (A W A^T)^-1 (D - A H), A by columns (h, l, m).
std::vector<double> weighted_least_squares(const std::vector<float>& a, const std::vector<double>& w,
                                           const std::vector<double>& h, const double* d) {
  const size_t n = w.size();
  double m[3][3] = {}, r[3] = {d[0], d[1], d[2]};
  for (size_t k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) {
      r[i] -= a[3 * k + i] * h[k];
      for (int j = 0; j < 3; ++j) m[i][j] += a[3 * k + i] * w[k] * a[3 * k + j];
    }
  const auto det = [](double c[3][3]) {
    return c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
           c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
           c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
  };
  double lam[3];
  for (int c = 0; c < 3; ++c) {
    double t[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) t[i][j] = j == c ? r[i] : m[i][j];
    lam[c] = det(t) / det(m);
  }
  std::vector<double> f(n);
  for (size_t k = 0; k < n; ++k)
    f[k] = h[k] + w[k] * (a[3 * k] * lam[0] + a[3 * k + 1] * lam[1] + a[3 * k + 2] * lam[2]);
  return f;
}

// A spread of four lines from the corners of a 80 x 20 deck along its diagonals, a fifth line
// that hangs straight down (zero column) and a sixth element that takes no part, on the scratch
// layout of leading dimension 8.
struct Spread {
  static constexpr int32_t kLd = 8;
  std::vector<float> scratch = std::vector<float>(15 * kLd, 0.0f);
  std::vector<int32_t> adjust = {1, 1, 1, 1, 1, 0};
  float* a() { return scratch.data(); }
  float* w() { return scratch.data() + 3 * kLd; }
  float* h() { return scratch.data() + 4 * kLd; }
  float* f() { return scratch.data() + 5 * kLd; }
  explicit Spread(const std::vector<float>& weights) {
    const float fair[4][2] = {{40, 10}, {-40, 10}, {-40, -10}, {40, -10}};
    const float c = std::sqrt(0.5f);
    const float dir[4][2] = {{c, c}, {-c, c}, {-c, -c}, {c, -c}};
    for (int k = 0; k < 4; ++k) {
      a()[3 * k] = dir[k][0], a()[3 * k + 1] = dir[k][1];
      a()[3 * k + 2] = fair[k][0] * dir[k][1] - fair[k][1] * dir[k][0];
    }
    for (int k = 0; k < 6; ++k) w()[k] = weights[k], h()[k] = 100.0f + 10.0f * k;
  }
  std::vector<float> columns(int n) { return {a(), a() + 3 * n}; }
  int32_t allocate(const double* d) {
    const float demand[3] = {static_cast<float>(d[0]), static_cast<float>(d[1]),
                             static_cast<float>(d[2])};
    int32_t ierr = 0;
    allocate_horizontal_tensions(adjust.data(), 6, kLd, scratch.data(), demand, kTerminal, ierr);
    return ierr;
  }
};

// A demand the spread meets without slackening: A f = D with the least weighted change (the
// double-precision normal equations); the hanging line keeps its tension, the element outside
// gets 0.
TEST(MooringAllocation, TheSharesAreTheWeightedLeastSquaresFromThePresentTensions) {
  ScopedRuntime run;
  Spread s({1.0f, 2.0f, 1.0f, 0.5f, 3.0f, 4.0f});
  const double d[3] = {-30.0, 20.0, 400.0};
  const std::vector<double> expected = weighted_least_squares(
      s.columns(4), {1.0, 2.0, 1.0, 0.5}, {100.0, 110.0, 120.0, 130.0}, d);
  ASSERT_EQ(s.allocate(d), 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.f()[k], expected[k], 1e-3 * 130.0) << k;
  EXPECT_FLOAT_EQ(s.f()[4], 140.0f);
  EXPECT_EQ(s.f()[5], 0.0f);
}

// A strong pull along the diagonal of line 3 would leave line 1 a negative share: it is dropped
// and ends at 0, and the three others, now exactly determined, hold the demand alone.
TEST(MooringAllocation, ALineOfNegativeShareIsDroppedAndTheOthersHoldTheDemand) {
  ScopedRuntime run;
  Spread s({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
  const double d[3] = {-250.0, -200.0, -300.0};
  const std::vector<double> first = weighted_least_squares(
      s.columns(4), {1.0, 1.0, 1.0, 1.0}, {100.0, 110.0, 120.0, 130.0}, d);
  ASSERT_LT(first[0], 0.0) << "the case needs line 1 negative at first";
  const std::vector<double> three = weighted_least_squares(
      s.columns(4), {0.0, 1.0, 1.0, 1.0}, {0.0, 110.0, 120.0, 130.0}, d);
  ASSERT_EQ(s.allocate(d), 0);
  EXPECT_EQ(s.f()[0], 0.0f);
  for (int k = 1; k < 4; ++k) {
    EXPECT_GE(three[k], 0.0) << k;
    EXPECT_NEAR(s.f()[k], three[k], 1e-3 * 300.0) << k;
  }
  double r[3] = {};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) r[i] += s.a()[3 * k + i] * s.f()[k];
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], d[i], 0.05) << i;
}

// Lines that cannot act in surge, sway and yaw together end the allocation with a message, not
// with tensions of any size: every line without weight, or two lines only.
TEST(MooringAllocation, LinesThatCannotHoldEveryDofAreRefused) {
  const double d[3] = {-30.0, 20.0, 400.0};
  for (const std::vector<float>& weights :
       {std::vector<float>{0, 0, 0, 0, 1, 1}, std::vector<float>{0, 1, 1, 0, 1, 1}}) {
    ScopedRuntime run;
    Spread s(weights);
    EXPECT_EQ(s.allocate(d), -1);
    fio::flush_all();
    EXPECT_NE(run->captured().find(" *** ERROR, MOORING SYSTEM OPTIMIZATION: THE ADJUSTABLE LINES"
                                   " CANNOT HOLD\n     SURGE, SWAY AND YAW TOGETHER"),
              std::string::npos)
        << run->captured();
  }
}

TEST(Optini, FendersBumpersAndDockingConesDoNotTakePart) {
  struct Case {
    int32_t type, method;
    bool adjustable;
  };
  const Case cases[] = {
      {kForceElongation, 1, true},   {kForceElongation, kDockingCone, false},
      {kFender, 1, false},           {kSpecifiedCharacteristics, 4, true},
      {kCatenaryLine, 1, true},      {kCatenaryLineDynamics, 1, true},
      {kFiniteElementLine, 1, true}, {kBumper, 1, false},
  };
  for (const Case& c : cases) {
    int32_t k[8] = {};
    k[kElementType - 1] = c.type;
    k[kElementImeth - 1] = c.method;
    EXPECT_EQ(adjustable_element(k), c.adjustable) << c.type << " " << c.method;
  }
}

// ---- ADMOPT on the moored barge ------------------------------------------------------------

// The bundled barge with only its current (when `current`), interactive unless `batch`.
struct Barge : StaticSystem {
  Barge(bool current, bool batch, const std::string& input, const std::string& file =
                                                                testing::example_system_file())
      : StaticSystem(file, batch, input) {
    for (KeyWord w : {kIrew, kIirw, kIwista}) key()[w] = 0;
    if (!current) key()[kIcusta] = 0;
  }
  int32_t optimise(int32_t mode = kMooringOptimisationMode) {
    DialogueArgs d;
    int32_t ierr = 0;
    const StaticRunTexts texts{"DEMO    ", "INI1    ", "16-MAY-2013 11:51"};
    EQUILI(ws(), ipdms(), mode, texts, d, kTerminal, TestPrintTable{},
           kPrintUnit, ierr);
    return ierr;
  }
  // The demand of the optimisation at the level static position: minus the static force without
  // the positioning forces (surge, sway, yaw).
  std::vector<double> demand() {
    int32_t ierr = 0;
    prepare_static_analysis(ws(), ipdms(), TestPrintTable{}, kTerminal, kPrintUnit, ierr);
    EXPECT_EQ(ierr, 0);
    static_positions_into_state(ws(), ipdms(), kPrintUnit, ierr);
    double* st = doubles(kStateArray);
    st[3] = st[4] = 0.0;
    refresh_body_transforms(ws(), ipdms());
    static_force_options().mode = kStaticNoPositioning;
    std::vector<double> f(18);
    static_force_sweep(1, 0.0, 1000.0, 1, f.data(), nullptr, kPrintUnit, ierr);
    static_force_options().mode = kStaticVelocity;
    EXPECT_EQ(ierr, 0);
    return {-(f[0] + f[6] + f[12]), -(f[1] + f[7] + f[13]), -(f[5] + f[11] + f[17])};
  }
  // The lines' horizontal tensions and their resultant (surge, sway, yaw) at the level static
  // position, from the lines' tables as they stand.
  std::vector<double> line_resultant(std::vector<double>* horizontal) {
    std::vector<testing::TableLine> lines = testing::table_lines(ws(), ipdms(), 1);
    double p[6] = {};
    for (int j = 0; j < 3; ++j) p[j] = position(1, j + 1);
    p[5] = position(1, 6);
    double f[6];
    testing::line_forces(lines, p, f);
    if (horizontal) {
      horizontal->clear();
      for (const testing::TableLine& l : lines) {
        double one[6];
        testing::line_forces({l}, p, one);
        horizontal->push_back(std::hypot(one[0], one[1]));
      }
    }
    return {f[0], f[1], f[5]};
  }
};

// Rows of the table after its heading in `text`.
std::vector<std::string> table_rows(const std::string& text) {
  std::vector<std::string> rows;
  const std::string rule = "     --------     ------------   --------    ----------\n";
  size_t p = text.find(rule);
  if (p == std::string::npos) return rows;
  p += rule.size();
  while (p < text.size() && text.compare(p, 7, "       ") == 0) {
    const size_t e = text.find('\n', p);
    rows.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return rows;
}

const char* const kHeading =
    "\n\n"
    "     Mooring system optimization BARGE   \n"
    "     ----------------------------------------------\n"
    "     Running of winch is positive when paying out\n"
    "     Anchor motion is positive towards the fairlead\n"
    "     Both actions will decrease the line tension\n"
    "\n"
    "     Element      Corrective     Distance     Hor. ten.\n"
    "     number        action          (L)           (F)   \n"
    "     --------     ------------   --------    ----------\n";

// The answers: yes for the barge, the default allowable tension for each of its four lines
// (they have no breaking strength), return at the pause.
const char* const kChooseTheBarge = "Y\n\n\n\n\n\n";

// In calm water nothing but the lines acts horizontally and the symmetric spread is balanced:
// every line keeps its horizontal tension (runs of practically zero), and the table is headed on
// the print file and on the terminal.
TEST(MooredBargeOptimisation, InCalmWaterTheBalancedSpreadIsLeftAsItIs) {
  Barge s(false, false, kChooseTheBarge);
  ASSERT_EQ(s.ierr(), 0) << s.print();
  std::vector<double> before;
  s.line_resultant(&before);
  ASSERT_EQ(s.optimise(), 0) << s.print() << s.terminal();
  const std::string print = s.print(), out = s.terminal();
  EXPECT_NE(out.find("Optimize mooring system of BARGE"), std::string::npos) << out;
  ASSERT_NE(print.find(kHeading), std::string::npos) << print;
  ASSERT_NE(out.find(kHeading), std::string::npos) << out;
  const std::vector<std::string> rows = table_rows(print);
  ASSERT_EQ(rows.size(), 4u) << print;
  for (int k = 0; k < 4; ++k) {
    // (7X,I3,8X,A12,2X,F8.1,6X,E11.5)
    const std::string& row = rows[k];
    ASSERT_EQ(row.size(), 57u) << row;
    EXPECT_EQ(row.substr(0, 10), "         " + std::to_string(k + 1)) << row;
    EXPECT_EQ(row.substr(18, 12), "Winch is run") << row;
    EXPECT_NEAR(std::stod(row.substr(32, 8)), 0.0, 0.15) << row;
    EXPECT_NEAR(std::stod(row.substr(46)), before[k], 2e-3 * before[k]) << row;
  }
  std::vector<double> after;
  s.line_resultant(&after);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(after[k], before[k], 2e-3 * before[k]) << k;
}

// Under the current the new horizontal tensions, read from the lines' recomputed tables at the
// level static position, hold the demand in surge, sway and yaw; with equal weights (equal
// present tensions, the default allowable tension) the change of the tensions is the least: it
// has no component along the combination of the four lines that exerts nothing. The static
// positions and the state's angles are left as found.
TEST(MooredBargeOptimisation, UnderCurrentTheNewTensionsHoldTheDemandWithTheLeastChange) {
  Barge s(true, false, kChooseTheBarge);
  ASSERT_EQ(s.ierr(), 0) << s.print();
  s.position(1, 4) = 0.01f, s.position(1, 5) = -0.02f;  // the optimisation holds it level
  float positions[6];
  for (int j = 0; j < 6; ++j) positions[j] = s.position(1, j + 1);
  std::vector<double> before;
  s.line_resultant(&before);
  ASSERT_EQ(s.optimise(), 0) << s.print() << s.terminal();
  for (int j = 0; j < 6; ++j) EXPECT_EQ(s.position(1, j + 1), positions[j]) << j;
  EXPECT_EQ(s.doubles(kStateArray)[3], double{0.01f});
  EXPECT_EQ(s.doubles(kStateArray)[4], double{-0.02f});

  const std::vector<double> d = s.demand();
  ASSERT_GT(std::hypot(d[0], d[1]), 10.0) << "the current must act";
  s.position(1, 4) = s.position(1, 5) = 0.0f;
  std::vector<double> after;
  const std::vector<double> r = s.line_resultant(&after);
  const double scale = std::hypot(d[0], d[1]);
  EXPECT_NEAR(r[0], d[0], 0.01 * scale + 1.0);
  EXPECT_NEAR(r[1], d[1], 0.01 * scale + 1.0);
  EXPECT_NEAR(r[2], d[2], 0.01 * 50.0 * scale + 50.0);
  // The four columns (h, l, m) of the level spread and the vector n with A n = 0 (signed
  // minors): the change f - H must be orthogonal to n.
  const std::vector<testing::TableLine> lines = testing::table_lines(s.ws(), s.ipdms(), 1);
  double a[4][3];
  for (int k = 0; k < 4; ++k) {
    const testing::TableLine& l = lines[k];
    const double dx = l.anchor[0] - positions[0] - l.fairlead[0];
    const double dy = l.anchor[1] - positions[1] - l.fairlead[1];
    const double len = std::hypot(dx, dy);
    a[k][0] = dx / len, a[k][1] = dy / len;
    a[k][2] = l.fairlead[0] * a[k][1] - l.fairlead[1] * a[k][0];
  }
  const auto det3 = [&](int i, int j, int k) {
    const double* x = a[i];
    const double* y = a[j];
    const double* z = a[k];
    return x[0] * (y[1] * z[2] - y[2] * z[1]) - y[0] * (x[1] * z[2] - x[2] * z[1]) +
           z[0] * (x[1] * y[2] - x[2] * y[1]);
  };
  const double n[4] = {det3(1, 2, 3), -det3(0, 2, 3), det3(0, 1, 3), -det3(0, 1, 2)};
  double dot = 0, norm = 0, change = 0;
  for (int k = 0; k < 4; ++k) {
    dot += (after[k] - before[k]) * n[k];
    norm += n[k] * n[k];
    change += (after[k] - before[k]) * (after[k] - before[k]);
  }
  ASSERT_GT(change, 1.0);
  EXPECT_LT(std::fabs(dot) / std::sqrt(norm * change), 0.02);
}

// Line 1 given a breaking strength whose third lies below its present horizontal tension has no
// weight: it keeps its tension (a run of practically zero) and the three others, asked for their
// allowable tension, hold the demand alone.
TEST(MooredBargeOptimisation, ALineAtItsAllowableTensionKeepsIt) {
  Barge s(true, false, "Y\n\n\n\n\n");
  ASSERT_EQ(s.ierr(), 0) << s.print();
  s.reals(kRelm)[s.body(1).word(s.key().section_b_start()) - 1 + kLineBreakingStrength - 1] =
      600.0f;
  std::vector<double> before;
  s.line_resultant(&before);
  ASSERT_GT(before[0], 200.0);
  ASSERT_EQ(s.optimise(), 0) << s.print() << s.terminal();
  EXPECT_EQ(s.terminal().find("Weight factor, element 1 "), std::string::npos);
  EXPECT_NE(s.terminal().find("Weight factor, element 2 "), std::string::npos);
  const std::vector<std::string> rows = table_rows(s.print());
  ASSERT_EQ(rows.size(), 4u) << s.print();
  EXPECT_NEAR(std::stod(rows[0].substr(32, 8)), 0.0, 0.15) << rows[0];
  const std::vector<double> d = s.demand();
  std::vector<double> after;
  const std::vector<double> r = s.line_resultant(&after);
  EXPECT_NEAR(after[0], before[0], 2e-3 * before[0]);
  const double scale = std::hypot(d[0], d[1]);
  EXPECT_NEAR(r[0], d[0], 0.01 * scale + 1.0);
  EXPECT_NEAR(r[1], d[1], 0.01 * scale + 1.0);
  EXPECT_NEAR(r[2], d[2], 0.01 * 50.0 * scale + 50.0);
}

// Lines that have all lost their weight (every line's third of its breaking strength below its
// tension) cannot be allocated: the optimisation ends with IERR -1, its trace at label 700 and
// the error line after two empty lines on the terminal; nothing is adjusted and the chosen
// body's angles are back.
TEST(MooredBargeOptimisation, LinesWithoutSpareCapacityEndTheOptimisation) {
  Barge s(true, false, "Y\n");
  ASSERT_EQ(s.ierr(), 0) << s.print();
  for (int k = 0; k < 4; ++k)
    s.reals(kRelm)[s.body(1).word(s.key().section_b_start() + k) - 1 + kLineBreakingStrength - 1] =
        300.0f;
  s.position(1, 4) = 0.02f;
  EXPECT_EQ(s.optimise(), -1);
  const std::string print = s.print(), out = s.terminal();
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - ADMOPT\n"
                       " *** AT OR NEAR LABEL  700, IERR =   -1   ***"),
            std::string::npos)
      << print;
  EXPECT_NE(out.find(" \n \n     *** ERROR during mooring system optimization ***\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(print.find("Mooring system optimization"), std::string::npos);
  EXPECT_EQ(s.doubles(kStateArray)[3], double{0.02f});
}

// In batch nothing is asked, optimised or printed.
TEST(MooredBargeOptimisation, InBatchNothingIsOptimised) {
  Barge s(true, true, "");
  ASSERT_EQ(s.ierr(), 0) << s.print();
  ASSERT_EQ(s.optimise(kPrepareOnly), 0) << s.print();
  const std::vector<float> before(s.reals(kRelm), s.reals(kRelm) + 400);
  ASSERT_EQ(s.optimise(), 0) << s.print();
  EXPECT_EQ(s.print().find("Mooring system optimization"), std::string::npos);
  EXPECT_EQ(s.terminal().find("Optimize mooring system"), std::string::npos);
  // No force sum evaluates the records here, so every word is as the preparation left it.
  EXPECT_EQ(std::vector<float>(s.reals(kRelm), s.reals(kRelm) + 400), before);
}

// A body whose elements all stay out (bumpers here) is passed over even when chosen: no table
// and no pause (the input ends after the answer), and no failure.
TEST(MooredBargeOptimisation, ABodyWithoutAdjustableElementsIsSkippedSilently) {
  Barge s(true, false, "Y\n");
  ASSERT_EQ(s.ierr(), 0) << s.print();
  const KeyData<int32_t> key = s.key();
  for (int k = 0; k < 4; ++k)
    s.ints(kKelm)[s.body(1).word(key.section_a_start() + k) - 1] = kBumper;
  s.position(1, 5) = 0.03f;
  ASSERT_EQ(s.optimise(), 0) << s.print() << s.terminal();
  EXPECT_EQ(s.print().find("Mooring system optimization"), std::string::npos);
  EXPECT_EQ(s.terminal().find("Mooring system optimization"), std::string::npos);
  EXPECT_EQ(s.doubles(kStateArray)[4], double{0.03f});
}

}  // namespace
}  // namespace vork
