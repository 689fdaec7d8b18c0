// A line by its characteristic table: the force against the table's tension and angle turned
// by hand, the table's range, breaking, the line dynamics and the damper's integration, and the
// export of the body's lines to the federation.
#include "forces/catenary_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/external_forces.h"
#include "forces/test/federation_fake.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// T = 1000 + 2 XH + ZV and theta = 0.5 + 0.001 XH are bilinear, so the table gives them
// exactly; damping c = 50, stiffness k = 2400 and W = 2000 for the line dynamics.
float tension_of(float xh, float zv) { return 1000 + 2 * xh + zv; }
float angle_of(float xh) { return 0.5f + 0.001f * xh; }

struct Line {
  std::vector<int32_t> k = std::vector<int32_t>(40, 0);
  std::vector<float> r;
  static constexpr int32_t a = 5, b = 2;
  Line(int32_t type, float x0, float step) {
    k[kLineType - 1] = type;
    k[kLineActive - 1] = 1;
    k[kLineHorizontalPoints - 1] = a;
    k[kLineVerticalPoints - 1] = b;
    // The table's words, then a computed table's characteristic (TMAX, THMIN, ..., the slope),
    // of no segment here.
    r.assign(14 + a + b + 4 * a * b + 1 + 6, 0.0f);
    float* xs = &r[14];
    float* zs = xs + a;
    float* t = zs + b;
    for (int32_t i = 0; i < a; ++i) xs[i] = x0 + step * i;
    zs[0] = 50;
    zs[1] = 150;
    for (int32_t j = 0; j < b; ++j)
      for (int32_t i = 0; i < a; ++i) {
        t[j * a + i] = tension_of(xs[i], zs[j]);
        t[a * b + j * a + i] = 50;
        t[2 * a * b + j * a + i] = angle_of(xs[i]);
        t[3 * a * b + j * a + i] = 2400;
      }
    t[4 * a * b] = 2000;
    fairlead(5, 3, -2);
  }
  void fairlead(float x, float y, float z) {
    r[kLineFairlead - 1] = x, r[kLineFairlead] = y, r[kLineFairlead + 1] = z;
  }
  // The anchor at plan distance xh in direction dir and depth zv below the fairlead of a body
  // at `state` with rotation `g`.
  void anchor_at(const double* state, const double* g, double xh, double dir, double zv) {
    const double fb[3] = {r[8], r[9], r[10]};
    double fg[3];
    for (int i = 0; i < 3; ++i) fg[i] = g[i] * fb[0] + g[3 + i] * fb[1] + g[6 + i] * fb[2];
    r[kLineAnchor - 1] = static_cast<float>(state[kStateX] + fg[0] + xh * std::cos(dir));
    r[kLineAnchor] = static_cast<float>(state[kStateY] + fg[1] + xh * std::sin(dir));
    r[kLineAnchorDepth - 1] = static_cast<float>(state[kStateZ] + fg[2] - zv);
  }
};

struct Body {
  double state[kStateWords] = {10, 20, 1, 0, 0, 0.5236};
  double g[9];
  Body() {
    const double c = std::cos(state[kStateYaw]), s = std::sin(state[kStateYaw]);
    const double m[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) g[i] = m[i];
  }
};

void call(Line& l, const Body& b, double* f, double& t, int32_t& ierr, float time = 0,
          int32_t mode = kStaticTableMode, float* dyn = nullptr, int32_t istep = 0,
          int32_t iter = 0, int32_t module = 2, int32_t hla_all = 0) {
  FOCAT(time, 1, l.k.data(), l.r.data(), nullptr, b.state, b.g, f, t, 0.1f, dyn, mode, istep,
        iter, module, 1, 1, 1, 1, 0, hla_all, kOut, ierr);
}

TEST(Focat, ForceFromTheTableTurnedIntoBodyAxes) {
  testing::ScopedRuntime rt;
  Line l(4, 100, 100);
  Body b;
  const double dir = 2.0, xh = 250, zv = 100;
  l.anchor_at(b.state, b.g, xh, dir, zv);
  double f[6], t = 0;
  int32_t ierr = 0;
  call(l, b, f, t, ierr);
  ASSERT_EQ(ierr, 0);
  const double tt = tension_of(250, 100), th = angle_of(250);
  EXPECT_NEAR(t, tt, 0.05);
  // Global force: T cos(theta) towards the anchor in plan, T sin(theta) downwards.
  const double fg[3] = {tt * std::cos(th) * std::cos(dir), tt * std::cos(th) * std::sin(dir),
                        -tt * std::sin(th)};
  double fb[3];
  for (int i = 0; i < 3; ++i) fb[i] = b.g[3 * i] * fg[0] + b.g[3 * i + 1] * fg[1] + b.g[3 * i + 2] * fg[2];
  const double p[3] = {5, 3, -2};
  const double m[3] = {p[1] * fb[2] - p[2] * fb[1], p[2] * fb[0] - p[0] * fb[2],
                       p[0] * fb[1] - p[1] * fb[0]};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(f[i], fb[i], 0.05) << i;
    EXPECT_NEAR(f[3 + i], m[i], 0.5) << i;
  }
  EXPECT_NEAR(l.r[kLinePretension - 1], tt, 0.05);
  EXPECT_NEAR(l.r[kLineDirection - 1], dir, 1e-5);
  EXPECT_NEAR(l.r[kLineFairleadAngle - 1], th, 1e-5);
}

TEST(Focat, TableRangeIsInclusiveAndExtrapolationRefused) {
  Line l(4, 100, 100);
  Body b;
  double f[6], t = 0;
  for (double xh : {100.01, 499.99}) {
    testing::ScopedRuntime rt;
    l.anchor_at(b.state, b.g, xh, 0.3, 100);
    int32_t ierr = 0;
    call(l, b, f, t, ierr);
    EXPECT_EQ(ierr, 0) << xh;
  }
  l.anchor_at(b.state, b.g, 520, 0.3, 100);
  int32_t ierr = 0;
  std::string out = printed([&] { call(l, b, f, t, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(t, 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], 0.0);
  const char* lines[] = {"* Attempt to extrapolate on line characteristics.\n",
                         "* Positioning element   1  Body number  1\n",
                         "* Specified horisontal distance :  520. m\n",
                         "* Lower limit in characteristics:  100. m\n",
                         "* Upper limit in characteristics:  500. m\n",
                         "* Try to increase the horisontal range of the line characteristics.\n",
                         "* \"Modify system description\" in the main menu.\n"};
  for (const char* line : lines) EXPECT_NE(out.find(line), std::string::npos) << line << out;
  EXPECT_NE(out.find("FOCAT"), std::string::npos);
  l.k[kLineType - 1] = kDirectInputLine;
  out = printed([&] { call(l, b, f, t, ierr); });
  EXPECT_NE(out.find("* Solution: Increase horiontal range of line characteristics\n"),
            std::string::npos) << out;
  l.k[kLineType - 1] = 7;
  out = printed([&] { call(l, b, f, t, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("   Body:  1   Positioning element   1\n"), std::string::npos) << out;
}

TEST(Focat, LineStraightBelowTheFairleadPullsDownOnly) {
  testing::ScopedRuntime rt;
  Line l(3, 0, 100);
  Body b;
  l.anchor_at(b.state, b.g, 0.5, 1.0, 100);
  double f[6], t = 0;
  int32_t ierr = 0;
  call(l, b, f, t, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(f[0], 0.0, 1e-9);
  EXPECT_NEAR(f[1], 0.0, 1e-9);
  EXPECT_NEAR(f[2], -tension_of(0.5f, 100) * std::sin(angle_of(0.5f)), 0.05);
}

TEST(Focat, BreaksOnlyAfterItsFailureTime) {
  testing::ScopedRuntime rt;
  Line l(4, 100, 100);
  Body b;
  l.anchor_at(b.state, b.g, 300, 0.0, 100);
  l.k[kLineFailureMode - 1] = 1;
  l.r[kLineFailureTime - 1] = 100;
  l.r[kLineBreakingStrength - 1] = 1500;  // T = 1700
  double f[6], t = 0;
  int32_t ierr = 0;
  constexpr int32_t kStatics = 2, kTimeDomain = 3;
  const auto at = [&](float time, int32_t module) {
    call(l, b, f, t, ierr, time, kStaticTableMode, nullptr, 0, 0, module);
  };
  at(99.9f, kTimeDomain);
  EXPECT_GT(t, 1500.0);
  EXPECT_EQ(l.k[kLineActive - 1], 1);
  at(100.0f, kStatics);  // the statics break no line
  EXPECT_GT(t, 1500.0);
  EXPECT_EQ(l.k[kLineActive - 1], 1);
  at(100.0f, kTimeDomain);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(f[0], 0.0);
  EXPECT_EQ(l.k[kLineActive - 1], 0);
  l.anchor_at(b.state, b.g, 150, 0.0, 100);  // slack again: a broken line stays broken
  at(200.0f, kTimeDomain);
  EXPECT_EQ(t, 0.0);
  EXPECT_EQ(ierr, 0);
}

TEST(Focat, LineDynamicsAddsTheDamperTensionToTheFirstStaticTension) {
  testing::ScopedRuntime rt;
  Line l(5, 100, 100);
  Body b;
  l.anchor_at(b.state, b.g, 300, 0.0, 100);
  float dyn[kLineDynamicsWords] = {};
  const LineDynamicsState<float> state(dyn);
  double f[6], t = 0;
  int32_t ierr = 0;
  call(l, b, f, t, ierr, 0, kLineDynamicsMode, dyn, 1, 0);
  const float t0 = tension_of(300, 100);
  EXPECT_NEAR(t, t0, 0.05);
  EXPECT_NEAR(state[kLdStaticTension0], t0, 0.05);
  EXPECT_EQ(state[kLdHorizontal0], 300.0f);
  // The body moves 2 away from the anchor: D = cos(theta) (XH - XH0). The tension is the
  // table's where the fairlead is and the damper's lag behind its equilibrium W D / k, times W.
  b.state[kStateX] -= 2;
  call(l, b, f, t, ierr, 0.1f, kLineDynamicsMode, dyn, 2, 0);
  ASSERT_EQ(ierr, 0);
  const float d = std::cos(angle_of(302)) * 2.0f;
  const double x = line_damper_advance(0.1, 2000, 0, 0, 50, 2400, d, 50, 2400);
  EXPECT_NEAR(t, tension_of(302, 100) + 2000 * (2000 * d / 2400 - x), 0.1);
  EXPECT_GT(t, tension_of(302, 100) + 100);  // stiffer than the static table at once
  EXPECT_NEAR(state[kLdTension], 2000 * (d - x), 0.01);
  // A later iteration of the step keeps the stored state.
  const double first = t;
  b.state[kStateX] -= 1;
  call(l, b, f, t, ierr, 0.1f, kLineDynamicsMode, dyn, 2, 1);
  EXPECT_NEAR(t, tension_of(303, 100) + 2000 * (2000 * d / 2400 - x), 0.1);
  EXPECT_GT(t, first);
  // Thrown 8 towards the anchor in one step: the dynamic part is far below minus the table's
  // tension, and the slack line holds none.
  b.state[kStateX] += 11;
  call(l, b, f, t, ierr, 0.2f, kLineDynamicsMode, dyn, 3, 0);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(t, 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], 0.0);
  // Without its state the line is refused, not run.
  const std::string out = printed([&] { call(l, b, f, t, ierr, 0.3f, kLineDynamicsMode, nullptr, 4, 0); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" *** ERROR, NO LINE-DYNAMICS STATE FOR THIS CATENARY LINE (TYPE 5)"),
            std::string::npos) << out;
}

// The damper over steps far longer than its time constant: the trapezoidal rule alone rings
// from step to step about the equilibrium; the sub-steps and the fallback follow a fine
// reference without a ring.
TEST(LineDamperDisplacement, LongStepsFollowTheFineReferenceWithoutRinging) {
  const double c = 20, k = 4.0e4, w = 3.0e4;
  auto dfun = [](double t) { return 0.5 * std::sin(2 * 3.14159265358979 / 10 * t); };
  auto rate = [&](double t, double xx) {
    const double q = (w * dfun(t) - k * xx) / c;
    return q >= 0 ? std::sqrt(q) : -std::sqrt(-q);
  };
  double xr = 0, xs = 0, worst = 0, ring = 0, last_step = 0;
  float xt = 0;
  const double h = 0.1, hr = 1e-5;
  for (int step = 1; step <= 200; ++step) {
    const double t0 = (step - 1) * h;
    for (int i = 0; i < 10000; ++i) {
      const double t = t0 + i * hr;
      const double k1 = rate(t, xr), k2 = rate(t + hr / 2, xr + hr / 2 * k1);
      const double k3 = rate(t + hr / 2, xr + hr / 2 * k2), k4 = rate(t + hr, xr + hr * k3);
      xr += hr / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    const double x_old = xs;
    xs = line_damper_advance(h, w, xs, dfun(t0), c, k, dfun(t0 + h), c, k);
    float x_new = 0;
    LINE_DAMPER_DISPLACEMENT(static_cast<float>(h), static_cast<float>(w),
                             static_cast<float>(dfun(t0)), static_cast<float>(c),
                             static_cast<float>(k), xt, static_cast<float>(dfun(t0 + h)),
                             static_cast<float>(c), static_cast<float>(k), x_new);
    xt = x_new;
    worst = std::max(worst, std::fabs(xs - xr));
    // A ring: the step's change reverses its sign from one step to the next.
    if ((xs - x_old) * last_step < 0) ring += 1;
    last_step = xs - x_old;
    EXPECT_GE(line_damper_substeps(h, w, dfun(t0), dfun(t0 + h), c, k), 1);
  }
  EXPECT_LT(worst, 0.02 * w / k * 0.5);  // within 2 % of the damper's swing
  EXPECT_LE(ring, 4);                      // the reversals of a sine of 20 steps a period
  EXPECT_GT(std::fabs(xt - xr), 0.1 * w / k * 0.5);  // the trapezoidal rule alone does not
}

TEST(LineDamperDisplacement, ClosedFormWithoutDampingAndTheIntegralOtherwise) {
  float x = 0;
  LINE_DAMPER_DISPLACEMENT(0.1f, 2000, 0.5f, 0, 300, 0.2f, 0.8f, 40, 400, x);
  EXPECT_FLOAT_EQ(x, (300 * 0.2f + 2000 * 0.3f) / 400);
  LINE_DAMPER_DISPLACEMENT(0.1f, 2000, 0.5f, 40, 300, 0.2f, 0.8f, 0, 400, x);
  EXPECT_FLOAT_EQ(x, (300 * 0.2f + 2000 * 0.3f) / 400);
  // c v|v| + k x = W D with D(t) = 0.01 sin(t) + 0.002 t, c = 20, k = 400, W = 2000, from
  // rest; fine reference by RK4 on 1e-4 steps, LINE_DYNAMICS_UPDATE on 1e-2 steps.
  const double c = 20, k = 400, w = 2000;
  auto dfun = [](double t) { return 0.01 * std::sin(t) + 0.002 * t; };
  auto rate = [&](double t, double xx) {
    const double q = (w * dfun(t) - k * xx) / c;
    return q >= 0 ? std::sqrt(q) : -std::sqrt(-q);
  };
  double xr = 0;
  const double hr = 1e-4;
  float xs = 0, dl = 0, cl = 20, kl = 400, dt = 0;
  const float h = 0.01f;
  double worst = 0;
  for (int step = 1; step <= 300; ++step) {
    for (int i = 0; i < 100; ++i) {
      const double t = (step - 1) * 0.01 + i * hr;
      const double k1 = rate(t, xr), k2 = rate(t + hr / 2, xr + hr / 2 * k1);
      const double k3 = rate(t + hr / 2, xr + hr / 2 * k2), k4 = rate(t + hr, xr + hr * k3);
      xr += hr / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    LINE_DYNAMICS_UPDATE(h, 2000, xs, dl, cl, kl, dt, static_cast<float>(dfun(step * 0.01)), 20,
                         400);
    worst = std::max(worst, std::fabs(xs - xr));
  }
  // The displacement reaches about 0.037; the trapezoidal rule on 1e-2 steps of this smooth
  // (after the first instants) motion stays within 3 % of that.
  EXPECT_GT(xr, 0.03);
  EXPECT_LT(worst, 1e-3);
  EXPECT_NEAR(dt, 2000 * (dfun(3.0) - xs), 1e-3);
}

// Lines that keep profiles: NPTH x NPTV blocks of three nodes (x, y, z and tension each), node k
// of point i at level j at x = H(i) k / 2, z = anchor z + Z(j) k / 2, tension 100 i + 10 j + k,
// so that the interpolation between points and levels is exact.
void keep_profiles(Line& l, std::vector<float>& store) {
  l.k[13] = 1;  // start in the store
  l.k[14] = 2;  // elements of the line
  l.k[15] = 1;  // profiles kept
  const int32_t nn = 3;
  store.assign(static_cast<size_t>(4 * nn * Line::a * Line::b), 0.0f);
  const float* xs = &l.r[14];
  for (int32_t j = 1; j <= Line::b; ++j)
    for (int32_t i = 1; i <= Line::a; ++i) {
      float* p = store.data() + ((j - 1) * Line::a + (i - 1)) * 4 * nn;
      for (int32_t k = 0; k < nn; ++k) {
        p[k] = xs[i - 1] * k / 2.0f;
        p[2 * nn + k] = l.r[kLineAnchorDepth - 1] + xs[Line::a + j - 1] * k / 2.0f;
        p[3 * nn + k] = 100.0f * i + 10.0f * j + k;
      }
    }
}

// Two exported lines of body 3, group 2: the first without a profile (its fairlead and anchor),
// the second with its interpolated profile, sent as one object after the second.
TEST(Focat, ExportedLinesAreSentAsOneSystemAfterTheBodysLast) {
  testing::ScopedRuntime rt;
  testing::FederationFake fed;
  fed.install();
  Body b;
  Line l1(4, 100, 100), l2(4, 100, 100);
  l1.anchor_at(b.state, b.g, 300, 0.0, 100);
  l2.anchor_at(b.state, b.g, 250, 1.0, 100);  // halfway between points 2 and 3, level 2
  std::vector<float> store;
  keep_profiles(l2, store);
  double f[6], t1 = 0, t2 = 0;
  int32_t ierr = 0;
  FOCAT(0, 1, l1.k.data(), l1.r.data(), store.data(), b.state, b.g, f, t1, 0.1f, nullptr, 1, 1, 0,
        3, 3, 2, 2, 1, 0, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(fed.sends.empty());
  FOCAT(0, 2, l2.k.data(), l2.r.data(), store.data(), b.state, b.g, f, t2, 0.1f, nullptr, 1, 1, 0,
        3, 3, 2, 2, 2, 0, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  const HlaHandle object = testing::FederationFake::object(kHlaCatenarySystem, 3, 2);
  ASSERT_EQ(fed.sends, std::vector<HlaHandle>{object});
  const std::vector<double> pts =
      fed.last(object, testing::FederationFake::attribute(kHlaCatenarySystem, kHlaNodeCoordinates));
  const std::vector<double> ten =
      fed.last(object, testing::FederationFake::attribute(kHlaCatenarySystem, kHlaElementResults));
  ASSERT_EQ(pts.size(), 3u * (2 + 3));
  ASSERT_EQ(ten.size(), 1u + 2);
  const double factor = federation_force_factor();
  EXPECT_NEAR(ten[0], t1 * factor, 1e-3 * factor);
  // Line 1: the fairlead (body position plus the turned fairlead) and the anchor.
  EXPECT_NEAR(pts[3], l1.r[kLineAnchor - 1], 1e-4);
  EXPECT_NEAR(pts[5], l1.r[kLineAnchorDepth - 1], 1e-4);
  // Line 2, middle node: half the horizontal distance from the anchor towards the fairlead,
  // half the height; tensions of nodes 2 and 3 at point 2.5, level 2 (vertical distance 100 is
  // halfway between the levels 50 and 150, so v = 0.5 and the level term is 15).
  const double* mid = pts.data() + 3 * 3;
  EXPECT_NEAR(mid[0], l2.r[kLineAnchor - 1] - 125.0 * std::cos(1.0), 1e-3);
  EXPECT_NEAR(mid[1], l2.r[kLineAnchor] - 125.0 * std::sin(1.0), 1e-3);
  EXPECT_NEAR(mid[2], l2.r[kLineAnchorDepth - 1] + 50.0, 1e-3);
  EXPECT_NEAR(ten[1], (250.0 + 15.0 + 1.0) * factor, 1e-3 * factor);
  EXPECT_NEAR(ten[2], (250.0 + 15.0 + 2.0) * factor, 1e-3 * factor);
  // The last node is the fairlead itself.
  const double* last = pts.data() + 3 * 4;
  const double fair[3] = {b.state[kStateX] + b.g[0] * 5 + b.g[3] * 3 + b.g[6] * -2,
                          b.state[kStateY] + b.g[1] * 5 + b.g[4] * 3 + b.g[7] * -2, b.state[kStateZ] - 2};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(last[c], fair[c], 1e-4) << c;
}

// A broken last line still sends what the body's earlier lines collected, and the next body
// starts from empty lists; a failing send is an error of the line.
TEST(Focat, BrokenLastLineStillSendsAndFailingSendIsAnError) {
  testing::ScopedRuntime rt;
  testing::FederationFake fed;
  fed.install();
  Body b;
  Line l1(4, 100, 100), l2(4, 100, 100);
  l1.anchor_at(b.state, b.g, 300, 0.0, 100);
  l2.anchor_at(b.state, b.g, 300, 0.0, 100);
  l2.k[kLineFailureMode - 1] = 1;
  l2.k[kLineActive - 1] = 0;
  double f[6], t = 0;
  int32_t ierr = 0;
  for (int32_t body : {1, 2}) {
    FOCAT(0, 1, l1.k.data(), l1.r.data(), nullptr, b.state, b.g, f, t, 0.1f, nullptr, 1, 1, 0, 3,
          body, 1, 2, 1, 0, 1, kOut, ierr);
    FOCAT(0, 2, l2.k.data(), l2.r.data(), nullptr, b.state, b.g, f, t, 0.1f, nullptr, 1, 1, 0, 3,
          body, 1, 2, 2, 0, 1, kOut, ierr);
    ASSERT_EQ(ierr, 0);
  }
  ASSERT_EQ(fed.sends.size(), 2u);
  for (const auto& u : fed.updates) {
    if (u.attribute == testing::FederationFake::attribute(kHlaCatenarySystem, kHlaNodeCoordinates)) {
      EXPECT_EQ(u.values.size(), 6u);
    }
  }
  fed.send_status = kBridgeFailed;
  const std::string out = printed([&] {
    FOCAT(0, 1, l1.k.data(), l1.r.data(), nullptr, b.state, b.g, f, t, 0.1f, nullptr, 1, 1, 0, 3,
          1, 1, 1, 1, 0, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("   Body:  1   Positioning element   1"), std::string::npos) << out;
}

// The table's range at its two ends: the first and the last distance are inside, the next
// representable distances outside.
TEST(CatenaryTableRange, BothEndsIncluded) {
  const float xs[3] = {10.0f, 50.0f, 90.0f};
  struct Case {
    float x;
    bool covered;
  };
  const Case cases[] = {{10.0f, true},
                        {90.0f, true},
                        {50.0f, true},
                        {std::nextafter(90.0f, 100.0f), false},
                        {std::nextafter(10.0f, 0.0f), false},
                        {NAN, false}};
  for (const Case& c : cases) EXPECT_EQ(catenary_table_covers(c.x, xs, 3), c.covered) << c.x;
}

}  // namespace
}  // namespace vork
