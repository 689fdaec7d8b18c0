// The force-elongation element on a body turned 90 degrees: the tabulated force by both
// interpolations, the damping term, saturation, failure, activation and the warning limit.
#include "forces/force_elongation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/test/federation_fake.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Three points: elongations 0, 1, 2 with forces 0, 100, 400 (100 x^2, so the parabola is
// exact and the piecewise-linear value at 0.5 is 50), damping 10; L0 = 10. The body stands at
// the origin with yaw 90 degrees, fairlead (1, 0, 2) in body axes = (0, 1, 2) globally; the end
// point lies along global y at 10 + x from it.
struct Element {
  std::vector<int32_t> k = std::vector<int32_t>(9, 0);
  std::vector<float> r = std::vector<float>(40, 0.0f);
  double state[kStateWords] = {0, 0, 0, 0, 0, 1.5707963267948966};
  const double g[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  double velloc[6] = {};
  ForceElongationLayout lay{3, 1};
  explicit Element(int32_t method = 1, int32_t interp = 1) {
    k[kFeType - 1] = 1;
    k[kFeState - 1] = 1;
    k[kFePoints - 1] = 3;
    k[kFeCurves - 1] = 1;
    k[kFeMethod - 1] = method;
    k[kFeInterpolation - 1] = interp;
    r[kFeFairlead - 1] = 1, r[kFeFairlead + 1] = 2;
    r[kFeExponent - 1] = 1;
    const float d[3] = {0, 1, 2}, f[3] = {0, 100, 400};
    for (int i = 0; i < 3; ++i) {
      r[lay.distances() - 1 + i] = d[i];
      r[lay.forces() - 1 + i] = f[i];
      r[lay.damping() - 1 + i] = 10;
    }
    r[lay.reference_length() - 1] = 10;
    elongate(0.5f);
  }
  void elongate(float x) {
    r[kFeEndPoint - 1] = 0, r[kFeEndPoint] = 1 + 10 + x, r[kFeEndPoint + 1] = 2;
  }
  float& l0() { return r[lay.reference_length() - 1]; }
  double call(double* f, int32_t& ierr, double time = 0, int32_t iter = 0, int32_t module = 2,
              int32_t hla_all = 0) {
    double t = -1;
    FOELM1(time, k.data(), r.data(), state, g, velloc, f, t, iter, 0, hla_all, module, 1, 1, 1,
           kOut, ierr);
    return t;
  }
};

TEST(Foelm1, TabulatedForceInBodyAxesAndItsRecord) {
  testing::ScopedRuntime rt;
  struct Case { int32_t interp; double t; };
  const Case cases[] = {{1, 50}, {2, 50}, {3, 25}, {4, 25}};
  for (const Case& c : cases) {
    Element e(1, c.interp);
    double f[6];
    int32_t ierr = 0;
    EXPECT_NEAR(e.call(f, ierr), c.t, 1e-3) << c.interp;
    ASSERT_EQ(ierr, 0);
    // Global pull along +y is body +x; moment (1, 0, 2) x (T, 0, 0) = (0, 2 T, 0).
    const double want[6] = {c.t, 0, 0, 0, 2 * c.t, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], want[i], 1e-3) << c.interp << " " << i;
    EXPECT_NEAR(e.r[kFeTension - 1], c.t, 1e-3);
    EXPECT_NEAR(e.r[kFeTension], 1.5707964f, 1e-5);  // horizontal direction of the global force
    EXPECT_NEAR(e.r[kFeTension + 1], 0.0f, 1e-6);    // horizontal
  }
}

TEST(Foelm1, DampingTermAndItsLinearRangeBelowTheMinimumRate) {
  testing::ScopedRuntime rt;
  struct Case { double exponent, rate, vmin, damping; };
  // rate: the fairlead moves away from the end point, along global -y.
  const Case cases[] = {{2, 1.5, 0, 10 * 2.25},
                        {0, 1.0, 0.1, 10},          // constant above VEMIFI
                        {0, 0.05, 0.1, 100 * 0.05},  // linear below: C VEMIFI^0 / VEMIFI
                        {0, -0.05, 0.1, -5},
                        {0.5, 0.04, 0.16, 10 * 0.4 / 0.16 * 0.04}};
  for (const Case& c : cases) {
    Element e;
    e.r[kFeExponent - 1] = static_cast<float>(c.exponent);
    e.r[kFeMinimumRate - 1] = static_cast<float>(c.vmin);
    e.state[kStateV] = -c.rate;
    double f[6];
    int32_t ierr = 0;
    EXPECT_NEAR(e.call(f, ierr), 50 + c.damping, 1e-3) << c.exponent << " " << c.rate;
  }
}

TEST(Foelm1, SaturatingElementKeepsTheEndForceAndSlips) {
  testing::ScopedRuntime rt;
  Element e(kSaturatingElement);
  e.elongate(3);
  double f[6];
  int32_t ierr = 0;
  EXPECT_NEAR(e.call(f, ierr, 0, 1), 400, 1e-3);
  EXPECT_EQ(e.l0(), 10.0f);  // not written on a later iteration
  EXPECT_NEAR(e.call(f, ierr, 0, 0), 400, 1e-3);
  EXPECT_NEAR(e.l0(), 11.0f, 1e-5);  // XL 13 less the last distance 2
  // Slack below the table's first force: the first force, and L0 follows the other way.
  e.r[e.lay.forces() - 1] = 5;
  e.elongate(-2);
  EXPECT_NEAR(e.call(f, ierr, 0, 0), 5, 1e-3);
  EXPECT_NEAR(e.l0(), 8.0f, 1e-5);
}

TEST(Foelm1, BreaksAfterItsTimeAndActivatesBelowItsLimit) {
  testing::ScopedRuntime rt;
  double f[6];
  int32_t ierr = 0;
  Element b;
  b.k[kFeFailureMode - 1] = 1;
  b.r[kFeTime - 1] = 10;
  b.r[kFeLimit - 1] = 40;
  constexpr int32_t kStatics = 2, kTimeDomain = 3;
  EXPECT_NEAR(b.call(f, ierr, 9.9, 0, kTimeDomain), 50, 1e-3);  // too early to break
  EXPECT_NEAR(b.call(f, ierr, 10, 0, kStatics), 50, 1e-3);     // the statics break nothing
  EXPECT_EQ(b.k[kFeState - 1], 1);
  EXPECT_EQ(b.call(f, ierr, 10, 0, kTimeDomain), 0.0);
  EXPECT_EQ(b.k[kFeState - 1], 0);
  b.elongate(0.1f);
  EXPECT_EQ(b.call(f, ierr, 11, 0, kTimeDomain), 0.0);  // stays broken
  EXPECT_EQ(f[0], 0.0);

  Element a;
  a.k[kFeFailureMode - 1] = 2;
  a.k[kFeState - 1] = 0;
  a.r[kFeTime - 1] = 10;
  a.r[kFeLimit - 1] = 40;
  a.elongate(0.2f);
  EXPECT_EQ(a.call(f, ierr, 5), 0.0);  // before its time
  a.elongate(0.5f);
  EXPECT_EQ(a.call(f, ierr, 10), 0.0);  // 50 above the limit: not yet
  EXPECT_EQ(a.k[kFeState - 1], 0);
  a.elongate(0.3f);
  EXPECT_NEAR(a.call(f, ierr, 11), 30, 1e-3);
  EXPECT_EQ(a.k[kFeState - 1], 1);
  a.elongate(0.5f);
  EXPECT_NEAR(a.call(f, ierr, 12), 50, 1e-3);  // active stays active

  // A push (the table extrapolated below its first distance: -50) is below the limit of 40,
  // not above it: the element is activated by it.
  Element p;
  p.k[kFeFailureMode - 1] = 2;
  p.k[kFeState - 1] = 0;
  p.r[kFeTime - 1] = 10;
  p.r[kFeLimit - 1] = 40;
  p.elongate(-0.5f);
  EXPECT_NEAR(p.call(f, ierr, 10), -50, 1e-3);
  EXPECT_EQ(p.k[kFeState - 1], 1);
  EXPECT_EQ(ierr, 0);
}

TEST(Foelm1, HundredExtrapolationWarningsPerRunAndRefusals) {
  Element e;
  e.elongate(2.5f);
  double f[6];
  int32_t ierr = 0;
  std::string out = printed([&] {
    for (int i = 0; i < 101; ++i) e.call(f, ierr);
  });
  EXPECT_EQ(ierr, 0);
  const std::string line = " WARNING - Fixed force elongation  Distance       2.50 => Lin. extrapolation\n";
  size_t n = 0;
  for (size_t p = out.find(line); p != std::string::npos; p = out.find(line, p + 1)) ++n;
  EXPECT_EQ(n, 100u) << out.substr(0, 200);
  e.k[kFeType - 1] = 2;
  out = printed([&] { e.call(f, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOELM1"), std::string::npos);
}

TEST(Foelm1, ExportsItsTwoPointsAndTensionInTheFederationUnit) {
  Element e;
  testing::FederationFake fed;
  double f[6];
  int32_t ierr = 0;
  std::string out = printed([&] {
    fed.install();
    e.call(f, ierr, 0, 0, 2, 1);  // statics never export
    EXPECT_TRUE(fed.updates.empty());
    e.call(f, ierr, 0, 0, 3, 1);
    fed.send_status = kBridgeFailed;
    e.call(f, ierr, 0, 0, 3, 1);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOELM1"), std::string::npos) << out;
  const HlaHandle object = fed.object(kHlaPositioningGroup, 1, 1);
  // The fairlead (1, 0, 2) of the turned body is (0, 1, 2) globally; the end point (0, 11.5, 2).
  EXPECT_EQ(fed.last(object, fed.attribute(kHlaPositioningGroup, kHlaNodeCoordinates)),
            (std::vector<double>{0, 1, 2, 0, 11.5, 2}));
  const std::vector<double> t =
      fed.last(object, fed.attribute(kHlaPositioningGroup, kHlaElementResults));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0], 50.0 * 1000, 1e-2);  // mass unit Mg
  EXPECT_EQ(fed.sends, (std::vector<HlaHandle>{object, object}));
}

// A docking cone with its reference point at (10, 0, 1) and its axis along global x, radius 1;
// the pin is the fairlead (0, 0, 1) of an unturned body, so at body position (10 + s, y, 0) it
// stands s deep in the cone at the radial distance |y|. One curve: force 100 per unit of radial
// distance; or two curves at p = 0 and 10 whose forces start one unit apart.
struct Cone {
  ForceElongationLayout lay;
  std::vector<int32_t> k = std::vector<int32_t>(9, 0);
  std::vector<float> r = std::vector<float>(80, 0.0f);
  double state[kStateWords] = {};
  const double g[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double velloc[6] = {};
  explicit Cone(int32_t nc) : lay{nc == 1 ? 3 : 4, nc} {
    k[kFeType - 1] = 1;
    k[kFeState - 1] = 1;
    k[kFePoints - 1] = lay.npt;
    k[kFeCurves - 1] = nc;
    k[kFeMethod - 1] = kDockingCone;
    k[kFeInterpolation - 1] = 1;
    r[kFeExponent - 1] = 1;
    r[kFeLimit - 1] = 1e9f;
    r[kFeFairlead + 1] = 1;
    r[kFeEndPoint - 1] = 10, r[kFeEndPoint + 1] = 1;
    r[lay.cone_radius() - 1] = 1;
    r[lay.cone_axis() - 1] = 1;
    if (nc == 1) {
      const float d[3] = {0, 1, 2}, f[3] = {0, 100, 200};
      for (int i = 0; i < 3; ++i) r[lay.distances() - 1 + i] = d[i], r[lay.forces() - 1 + i] = f[i];
      return;
    }
    const float f[2][4] = {{0, 0, 100, 200}, {0, 100, 200, 300}};
    for (int c = 0; c < 2; ++c)
      for (int i = 0; i < 4; ++i) {
        r[lay.distances() - 1 + 4 * c + i] = static_cast<float>(i);
        r[lay.forces() - 1 + 4 * c + i] = f[c][i];
      }
    r[lay.cone_positions()] = 10;
    r[lay.axial_factors() - 1] = 0.2f;
    r[lay.cone_radius() - 1] = 5;
  }
  void damping(float c, float mu) {
    for (int i = 0; i < lay.k(); ++i) r[lay.damping() - 1 + i] = c;
    r[kFeFriction - 1] = mu;
  }
  double at(double s, double y, double* f, int32_t& ierr, int32_t iter = 0, int32_t module = 3,
            int32_t hla_all = 0) {
    state[kStateX] = 10 + s, state[kStateY] = y;
    double t = -1;
    FOELM1(0, k.data(), r.data(), state, g, velloc, f, t, iter, 0, hla_all, module, 2, 1, 1,
           kOut, ierr);
    return t;
  }
  int32_t contact() const { return k[kFeContact - 1]; }
};

TEST(Foelm1, DockingConePushesThePinTowardsItsAxis) {
  testing::ScopedRuntime rt;
  double f[6];
  int32_t ierr = 0;
  Cone one(1);
  EXPECT_NEAR(one.at(2, 0.5, f, ierr), 50, 1e-4);
  EXPECT_EQ(one.contact(), kConeContact);
  // Towards the axis (-y) at the pin; moment (0, 0, 1) x (0, -50, 0) = (50, 0, 0).
  const double want[6] = {0, -50, 0, 50, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], want[i], 1e-4) << i;
  EXPECT_NEAR(one.r[kFeTension - 1], 50, 1e-4);
  EXPECT_NEAR(one.r[kFeTension], -1.5707964f, 1e-5);

  // Between two curves half-way: each shifted by its onset (1 and 0) to the shift 0.5, so at
  // the radial distance 1.5 both give 100; the axial factor 0.2 adds 20 along the axis.
  Cone two(2);
  const double t = two.at(5, 1.5, f, ierr);
  EXPECT_NEAR(f[0], 20, 1e-3);
  EXPECT_NEAR(f[1], -100, 1e-3);
  EXPECT_NEAR(t, std::sqrt(20.0 * 20 + 100 * 100), 1e-3);
  EXPECT_EQ(ierr, 0);
}

TEST(Foelm1, DockingConeContactStates) {
  testing::ScopedRuntime rt;
  Cone c(1);
  double f[6];
  int32_t ierr = 0;
  struct Step {
    double s, y;
    int32_t iter, module;
    int32_t contact;  // stored afterwards
    double t;
  };
  const Step steps[] = {
      {2, 1.5, 0, 3, kConeOutside, 0},   // met the cone beyond its radius
      {2, 0.5, 0, 3, kConeOutside, 0},   // inside now, but still out of contact
      {-1, 0.5, 0, 3, kConeFree, 0},     // back in front of the cone
      {2, 0.5, 1, 3, kConeFree, 50},     // caught; a later iteration keeps no state
      {2, 0.5, 0, 3, kConeContact, 50},
      {2, 0.5, 0, 2, kConeFree, 50},     // statics reset it
      {-0.5, 0.5, 0, 3, kConeFree, 0},
  };
  c.k[kFeContact - 1] = kConeFree;
  for (const Step& st : steps) {
    EXPECT_NEAR(c.at(st.s, st.y, f, ierr, st.iter, st.module), st.t, 1e-4) << st.s << " " << st.y;
    EXPECT_EQ(c.contact(), st.contact) << st.s << " " << st.y;
  }
  EXPECT_EQ(ierr, 0);
}

TEST(Foelm1, DockingConeDampingAlongTheForceAndFrictionAcrossIt) {
  testing::ScopedRuntime rt;
  struct Case {
    double vx, vy;  // the body's global velocity
    double t, fx, fy;
  };
  const double rubbed = std::sqrt(25.0 * 25 + 50 * 50);
  const Case cases[] = {
      {0, 1, 60, 0, -60},        // moving off the axis: 10 x 1 more force, no slip
      {0, -1, 40, 0, -40},       // towards it: less
      {1, 0, rubbed, -25, -50},  // along the axis: friction 0.5 x 50 against the slip
  };
  for (const Case& k : cases) {
    Cone c(1);
    c.damping(10, 0.5f);
    c.state[kStateU] = k.vx, c.state[kStateV] = k.vy;
    double f[6];
    int32_t ierr = 0;
    EXPECT_NEAR(c.at(2, 0.5, f, ierr), k.t, 1e-3) << k.vx << " " << k.vy;
    EXPECT_NEAR(f[0], k.fx, 1e-3);
    EXPECT_NEAR(f[1], k.fy, 1e-3);
  }
}

TEST(Foelm1, DockingConeExportsItsFourPointsAndTwoTensions) {
  Cone c(1);
  testing::FederationFake fed;
  double f[6];
  int32_t ierr = 0;
  printed([&] {
    fed.install();
    c.at(2, 0.5, f, ierr, 0, 3, 1);
  });
  EXPECT_EQ(ierr, 0);
  const HlaHandle object = fed.object(kHlaPositioningGroup, 2, 1);
  // The pin, the pin less the axis, the reference point and the reference point (p + 1) deep.
  EXPECT_EQ(fed.last(object, fed.attribute(kHlaPositioningGroup, kHlaNodeCoordinates)),
            (std::vector<double>{12, 0.5, 1, 11, 0.5, 1, 10, 0, 1, 11, 0, 1}));
  const std::vector<double> t =
      fed.last(object, fed.attribute(kHlaPositioningGroup, kHlaElementResults));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0], 50000, 0.1);
  EXPECT_NEAR(t[1], 50000, 0.1);
}

}  // namespace
}  // namespace vork
