// Simple wire and fixed-elongation coupling between two bodies on the x axis: the elastic closed
// form, the edge table of ends, slack, failure and activation, damping history, a guide on its
// rim, the tensioner stroke word, the extrapolation warnings, and turned, offset and moving
// bodies worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/coupling_geometry.h"
#include "forces/coupling_laws.h"
#include "forces/winch.h"
#include "frame/coupling_records.h"
#include "frame/motion_records.h"
#include "frame/namespaces.h"
#include "forces/test/coupling_fixture.h"

namespace vork {
namespace {

using testing::CouplingFixture;
using testing::HlaRecorder;
using testing::printed;

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Ends at the body origins, body 2 at x = L; EA 1e5, RLEN 10, FLEXC 1e-4: k = 5000 [F/L].
struct Wire : CouplingFixture {
  explicit Wire(double len = 10.5, int32_t bodies = 2, int32_t points = 0)
      : CouplingFixture(bodies, 1, points) {
    two_bodies(kSimpleWireCoupling);
    rec()[kCouplingEnd1State - 1] = rec()[kCouplingEnd2State - 1] = 2;
    real(kWireEa) = 1e5;
    real(kWireLength) = 10.0;
    real(kWireFlexibility) = 1e-4;
    place(2, len, 0, 0);
  }
  double tension(double t = 0.0) {
    c.time = t;
    EXPECT_EQ(eval(1), 0);
    return out[0];
  }
};

TEST(SimpleWire, StretchesByTensionTimesLengthOverEaPlusFlexibility) {
  testing::ScopedRuntime rt;
  Wire w(10.5);
  HlaRecorder::join();
  w.c.hla_all = 1;
  w.mass_unit("Mg  ");
  const double t = w.tension();
  EXPECT_NEAR(0.5, t * (10.0 / 1e5 + 1e-4), 1e-12);
  EXPECT_EQ(HlaRecorder::values(kHlaNodeCoordinates),
            (std::vector<double>{0, 0, 0, 10.5, 0, 0}));
  EXPECT_EQ(HlaRecorder::values(kHlaElementResults), (std::vector<double>{1000.0 * t}));
  EXPECT_EQ(HlaRecorder::sends, 1);
  EXPECT_DOUBLE_EQ(w.out[1], t);  // body 1 pulled toward body 2
  w.place(2, 99, 0, 0);           // the second call reuses the stored force
  ASSERT_EQ(w.eval(2), 0);
  EXPECT_DOUBLE_EQ(w.out[1], -t);
  EXPECT_DOUBLE_EQ(w.slot18(1, 0) + w.slot18(2, 0), 0.0);
}

TEST(SimpleWire, EdgeTable) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    double len, flexc, expected;
  };
  const Case cases[] = {{"slack", 9.9, 1e-4, 0.0},
                        {"just taut", 10.0, 1e-4, 0.0},
                        {"no flexibility: EA / L0", 10.5, 0.0, 1e4 * 0.5}};
  for (const Case& k : cases) {
    Wire w(k.len);
    w.real(kWireFlexibility) = k.flexc;
    EXPECT_NEAR(w.tension(), k.expected, 1e-9) << k.what;
  }
  {
    Wire w;  // "@NONE": no force, and zero points exported
    HlaRecorder::join();
    w.c.hla_all = 1;
    w.rec()[kCouplingEnd2State - 1] = 0;
    EXPECT_EQ(w.tension(), 0.0);
    EXPECT_EQ(HlaRecorder::values(kHlaNodeCoordinates), std::vector<double>(6, 0.0));
    EXPECT_EQ(HlaRecorder::values(kHlaElementResults), std::vector<double>(1, 0.0));
  }
  {
    Wire w(12.0);  // a pending end connects once the wire is no longer than its length
    w.rec()[kCouplingEnd1State - 1] = 1;
    EXPECT_EQ(w.tension(0), 0.0);
    EXPECT_EQ(w.rec()[kCouplingEnd1State - 1], 1);
    w.place(2, 9.5, 0, 0);
    EXPECT_EQ(w.tension(1), 0.0);
    EXPECT_EQ(w.rec()[kCouplingEnd1State - 1], 2);
    w.place(2, 10.5, 0, 0);
    EXPECT_GT(w.tension(2), 0.0);
  }
}

// An end taken off its point by the federation: the body that reads the stored tension gets
// nothing from a free wire, not the tension of its last taut evaluation.
TEST(SimpleWire, AFreedEndLeavesNoStoredTension) {
  testing::ScopedRuntime rt;
  Wire w(10.5);
  ASSERT_GT(w.tension(), 0.0);
  w.rec()[kCouplingEnd2State - 1] = 0;
  w.rec()[kCouplingEnd2Body - 1] = 0;
  w.rec()[kCouplingPoint2 - 1] = -1;
  ASSERT_EQ(w.eval(1), 0);
  for (int i = 0; i < kCouplingOutputWords; ++i) EXPECT_EQ(w.out[i], 0.0) << i;
}

// The body that still holds a wire with a freed end sends the wire's object at every evaluation,
// zero points and tension, also when the freed end's body word names no body or a lower one.
TEST(SimpleWire, TheHolderOfAFreedWireSendsItsObject) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    int32_t freed, body_word, holder;
  };
  const Case cases[] = {{"end 2 freed", 2, 0, 1},
                        {"end 1 freed", 1, 0, 2},
                        {"end 1 freed, its body word kept", 1, 1, 2},
                        {"end 2 freed, its body word kept", 2, 2, 1}};
  for (const Case& k : cases) {
    Wire w(10.5);
    ASSERT_GT(w.tension(), 0.0) << k.what;
    const bool one = k.freed == 1;
    w.rec()[(one ? kCouplingEnd1State : kCouplingEnd2State) - 1] = 0;
    w.rec()[(one ? kCouplingPoint1 : kCouplingPoint2) - 1] = -1;
    w.rec()[(one ? kCouplingEnd1Body : kCouplingEnd2Body) - 1] = k.body_word;
    HlaRecorder::join();
    w.c.hla_system = 1;
    w.rec()[kCouplingHlaExport - 1] = 1;
    ASSERT_EQ(w.eval(k.holder), 0) << k.what;
    for (int i = 0; i < kCouplingOutputWords; ++i) EXPECT_EQ(w.out[i], 0.0) << k.what << " " << i;
    EXPECT_EQ(HlaRecorder::sends, 1) << k.what;
    EXPECT_EQ(HlaRecorder::values(kHlaNodeCoordinates), std::vector<double>(6, 0.0)) << k.what;
    EXPECT_EQ(HlaRecorder::values(kHlaElementResults), std::vector<double>(1, 0.0)) << k.what;
  }
}

TEST(SimpleWire, TensionerSoftensTheWireWithinItsBand) {
  testing::ScopedRuntime rt;
  // Set tension 1000, stiffness 1000 * 2000 / 1000 = 2000, stroke 0.5: band 500 .. 1500; with the
  // wire's k = 5000 the band starts at e = 0.1 and ends at e = 0.1 + 1000 / (2000 k / (2000 + k)).
  const double k = 5000.0, k2 = 2000.0 * k / (2000.0 + k), e2 = 0.1 + 1000.0 / k2;
  struct Case {
    double e, tension, stroke;
  };
  const Case cases[] = {{0.05, 250.0, 0.0},
                        {0.5, (0.5 - 0.1) * k2 + 500.0, 0.4},
                        {1.0, (1.0 - e2) * k + 1500.0, 0.5}};
  for (const Case& c : cases) {
    Wire w(10.0 + c.e, 2, 1);
    w.rec()[kCouplingPoint2 - 1] = 1;
    w.point(1)[kPointBody - 1] = 2;
    w.point(1)[kPointTensioner - 1] = 1;
    float* b = w.point_real(1) + (kRunIntervals - 1);  // no run intervals
    b[kTensionerReference] = 1000.0f;
    b[kTensionerStiffnessFactor] = 2000.0f;
    b[kTensionerStrokeLength] = 0.5f;
    b[kTensionerSetTension] = 1000.0f;
    EXPECT_NEAR(w.tension(), c.tension, 1e-6 * c.tension) << c.e;
    EXPECT_NEAR(b[kTensionerPosition], c.stroke, 1e-6) << c.e;
  }
}

TEST(SimpleWire, WinchRunToZeroLengthIsRefused) {
  testing::ScopedRuntime rt;
  Wire w;
  w.real(kWireLength) = 0.0;
  w.real(kWireFlexibility) = 0.0;
  int32_t ierr = 0;
  const std::string out = testing::written(rt, [&] { ierr = w.eval(1); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("*** ERROR, Winch of coupling <> has been run to far (RLEN=0)"),
            std::string::npos)
      << out;
}

TEST(SimpleWire, BreaksOnlyFromItsFailureTime) {
  testing::ScopedRuntime rt;
  Wire w;  // T = 2500
  w.rec()[kCouplingFailureMode - 1] = 1;
  w.rec()[kCouplingActive - 1] = 1;
  w.real(kFailTime) = 5.0;
  w.real(kFailForce) = 2000.0;
  EXPECT_GT(w.tension(4.0), 2000.0);
  // The break is reported once, with the tension that broke the wire.
  const std::string out = testing::written(rt, [&] { EXPECT_EQ(w.tension(5.0), 0.0); });
  EXPECT_NE(out.find(" *** FAILURE: COUPLING   1 BETWEEN BODY   1 AND BODY   2 BROKE AT TIME"
                     "       5.00 s: TENSION     2500.00 "),
            std::string::npos)
      << out;
  EXPECT_EQ(w.rec()[kCouplingActive - 1], 0);
  w.place(2, 10.2, 0, 0);  // below the limit now: broken for good
  EXPECT_EQ(testing::written(rt, [&] { EXPECT_EQ(w.tension(6.0), 0.0); }), "");
}

TEST(SimpleWire, ActivationTakesTheCurrentLength) {
  testing::ScopedRuntime rt;
  Wire w;
  w.rec()[kCouplingFailureMode - 1] = 2;
  w.real(kFailTime) = 5.0;
  w.real(kFailForce) = 3000.0;
  EXPECT_EQ(w.tension(4.0), 0.0);
  EXPECT_DOUBLE_EQ(w.tension(5.0), 2500.0);  // the activating call's force stands
  EXPECT_EQ(w.rec()[kCouplingActive - 1], 1);
  EXPECT_DOUBLE_EQ(w.real(kWireLength), 10.5);
  EXPECT_EQ(w.tension(6.0), 0.0);
}

// The damping is DAMPSW de/dt / L0 of the elongation rate the ends' velocities give at the
// evaluation itself, whatever came before: body 2 drawing away at 0.2 and body 1 following at
// 0.05 stretch the wire at 0.15, 1000 * 0.15 / 10 = 15 on the elastic 5000 * 0.5; a wire
// stretched but shortening faster than its elastic force holds goes slack at 0.
TEST(SimpleWire, DampingOfTheElongationRateAtTheEvaluation) {
  testing::ScopedRuntime rt;
  Wire w;
  w.real(kWireDamping) = 1000.0;
  w.move(2, 0.2, 0.0, 0.0);
  w.move(1, 0.05, 0.0, 0.0);
  EXPECT_NEAR(w.tension(0.0), 2500.0 + 15.0, 1e-9);
  EXPECT_NEAR(w.tension(0.0), 2500.0 + 15.0, 1e-9);  // the same at the same time
  EXPECT_NEAR(w.out[kOutTension], w.real(kWireTension), 1e-12);
  // A later evaluation, committing or not, takes its own rate only.
  w.c.iter = 1;
  w.move(2, -0.1, 0.0, 0.0);
  w.move(1, 0.0, 0.0, 0.0);
  EXPECT_NEAR(w.tension(0.5), 2500.0 - 10.0, 1e-9);
  w.move(2, -30.0, 0.0, 0.0);
  EXPECT_EQ(w.tension(0.5), 0.0);
  // Slack: no damping however fast the ends part.
  w.place(2, 9.9, 0, 0);
  w.move(2, 5.0, 0.0, 0.0);
  EXPECT_EQ(w.tension(0.5), 0.0);
}

TEST(SimpleWire, WireBentRoundAGuideAtItsCentreBearsOnTheHorizontalRim) {
  testing::ScopedRuntime rt;
  // Ends at (-5, 0, -1) and (-5, 0, 1), both behind the guide's plane x = 0; the guide on
  // body 3 at the origin with its hole axis along -x.
  Wire w(0.0, 3, 1);
  w.place(1, -5, 0, -1);
  w.place(2, -5, 0, 1);
  const double r = 0.5;
  int32_t* g = w.point(1);
  g[kPointBody - 1] = 3;
  g[kPointType - 1] = kGuidePoint;
  float* gr = w.point_real(1);
  gr[kGuideRadius - 1] = static_cast<float>(r);
  gr[kGuideNormal - 1] = -1.0f;
  w.rec()[kWireGuides - 1] = 1;
  w.rec()[kWireGuidesWithHole - 1] = 1;
  w.real(kWireGuidePairs) = 1;  // the guide's coupling point
  w.real(kWireGuidePairs + 1) = kGuideActive;
  const double t = w.tension();
  EXPECT_EQ(static_cast<int>(w.real(kWireGuidePairs + 1)), kGuideActive);
  const float* contact = gr + (kGuideContact - 1);
  EXPECT_FLOAT_EQ(contact[0], 0.0f);
  EXPECT_FLOAT_EQ(contact[1], static_cast<float>(r));  // on the rim, horizontal, across the axis
  EXPECT_FLOAT_EQ(contact[2], 0.0f);
  const double h = std::sqrt(25.0 + r * r + 1.0);
  EXPECT_NEAR(t, 5000.0 * (2 * h - 10.0), 1e-6);
  EXPECT_NEAR(w.slot18(3, 0), -10.0 * t / h, 1e-6);  // the guide's reaction T (u_in + u_out)
  EXPECT_NEAR(w.slot18(3, 1), -2.0 * t * r / h, 1e-6);
  EXPECT_NEAR(w.out[1], t * 5.0 / h, 1e-9);  // body 1 along its segment
  // The guide's body drawing away at 0.3 along +x lengthens each segment at 0.3 * 5 / h: the
  // damping is DAMPSW (2 * 1.5 / h) / L0.
  w.real(kWireDamping) = 1000.0;
  w.move(3, 0.3, 0.0, 0.0);
  EXPECT_NEAR(w.tension(), t + 1000.0 * (2 * 1.5 / h) / 10.0, 1e-6);
}

// A winch paying out at an end slackens the wire at its speed: the damping -DAMPSW v / L0 when
// the ends stand still, none when the ends part as fast as it pays out.
TEST(SimpleWire, AWinchPayingOutDampsAsTheEndsClosing) {
  testing::ScopedRuntime rt;
  Wire w(10.0 + 0.5, 2, 1);  // L0 = RLEN + the run length 0 at the start
  w.real(kWireDamping) = 1000.0;
  w.rec()[kCouplingPoint2 - 1] = 1;
  w.point(1)[kPointBody - 1] = 2;
  w.point(1)[kPointWinch - 1] = 1;
  w.point_real(1)[kWinchSpeed - 1] = 0.2f;
  EXPECT_NEAR(w.tension(), 2500.0 - 1000.0 * 0.2f / 10.0, 1e-4);
  w.move(2, 0.2, 0.0, 0.0);
  EXPECT_NEAR(w.tension(), 2500.0, 1e-4);
}

TEST(SimpleWire, GuideEntersAndLeavesAtTheWiresEnd) {
  testing::ScopedRuntime rt;
  int32_t st = 0;
  NS_INIT(30, st);
  NS_CREATE(20, 5, 8, 0, st);
  int32_t index = 0;
  NS_ADD_ID("FAIRLEAD GUIDE", index, 20, st);
  ASSERT_EQ(st, 0);
  // End 1 at the guide's centre (body 3 at the origin, hole axis +x), end 2 at x = 5.
  Wire w(5.0, 3, 1);
  int32_t* g = w.point(1);
  g[kPointBody - 1] = 3;
  g[kPointName - 1] = index;
  float* gr = w.point_real(1);
  gr[kGuideRadius - 1] = 0.5f;
  gr[kGuideNormal - 1] = 1.0f;
  w.rec()[kWireGuides - 1] = 1;
  w.real(kWireGuidePairs) = 1;
  w.real(kWireGuidePairs + 1) = kGuideNotEntered;
  std::string out = testing::written(rt, [&] { w.tension(1.0); });
  EXPECT_EQ(static_cast<int>(w.real(kWireGuidePairs + 1)), kGuideActive);
  EXPECT_EQ(out, "\n FAIRLEAD GUIDE" + std::string(18, ' ') + " ENTERING coupling  1 at t =" +
                     "        1.000\n");
  w.place(1, 0.05, 0, 0);  // pulled back through the hole: both ends on one side
  out = testing::written(rt, [&] { w.tension(2.0); });
  EXPECT_EQ(static_cast<int>(w.real(kWireGuidePairs + 1)), kGuideNotEntered);
  EXPECT_NE(out.find("  LEAVING coupling  1 at t =        2.000"), std::string::npos) << out;
}

// Fixed elongation: input characteristic of 2 points, working table of 5 from word 21 (the
// columns from 21, 26, 31 and 36): distances 8 .. 12, forces -100 .. 300, no damping, strokes
// 0 .. 0.4.
struct Fixed : CouplingFixture {
  explicit Fixed(double len, int32_t points = 0) : CouplingFixture(2, 1, points) {
    two_bodies(kFixedElongationCoupling);
    rec()[kCouplingPoints - 1] = 2;
    rec()[kFixedInterpolation - 1] = 1;
    real(kFixedExponent) = 1.0;
    for (int i = 0; i < 5; ++i) {
      real(fixed_working_column(2, kColumnDistance) + i) = 8.0 + i;
      real(fixed_working_column(2, kColumnForce) + i) = -100.0 + 100.0 * i;
      real(fixed_working_column(2, kColumnStroke) + i) = 0.1 * i;
    }
    place(2, len, 0, 0);
  }
};

TEST(FixedElongation, TableForcesAndTheZeroDistance) {
  testing::ScopedRuntime rt;
  struct Case {
    double len, tension, fx;
  };
  const Case cases[] = {{11.0, 200.0, 200.0}, {8.0, -100.0, -100.0}, {0.0, -900.0, 0.0}};
  for (const Case& k : cases) {
    Fixed f(k.len);
    testing::written(rt, [&] { ASSERT_EQ(f.eval(1), 0); });
    EXPECT_NEAR(f.out[0], k.tension, 1e-6) << k.len;
    EXPECT_NEAR(f.out[1], k.fx, 1e-6) << k.len;
  }
}

TEST(FixedElongation, ExtrapolationWarnsAHundredTimesPerRun) {
  testing::ScopedRuntime rt;
  Fixed f(13.0);
  std::string out = testing::written(rt, [&] {
    for (int i = 0; i < 100; ++i) f.eval(1);
  });
  EXPECT_EQ(count(out, "WARNING - FIXEd ELONgation COUPling. ICPL =   1"), 100);
  EXPECT_NE(out.find("\n     Distance      13.00 => Lin. extrapolation\n"
                     "     Dist1 =      8.00     Dist2 =     12.00\n"),
            std::string::npos);
  out = testing::written(rt, [&] { f.eval(1); });
  EXPECT_EQ(out, "");
}

TEST(FixedElongation, StrokeGoesOnlyToThePointWithATensioner) {
  testing::ScopedRuntime rt;
  Fixed f(10.5, 2);
  // End 1 on point 2 (plain), end 2 on point 1 (tensioner, no run intervals).
  f.rec()[kCouplingPoint1 - 1] = 2;
  f.rec()[kCouplingPoint2 - 1] = 1;
  f.point(2)[kPointBody - 1] = 1;
  f.point(1)[kPointBody - 1] = 2;
  f.point(1)[kPointTensioner - 1] = 1;
  float* plain = f.point_real(2);
  for (int i = 12; i < 40; ++i) plain[i] = 7.0f;  // another block's data
  ASSERT_EQ(f.eval(1), 0);
  EXPECT_FLOAT_EQ(f.point_real(1)[(kRunIntervals - 1) + kTensionerPosition], 0.25f);  // d = 10.5
  for (int i = 12; i < 40; ++i) EXPECT_EQ(plain[i], 7.0f) << i;
}

// A turned and offset pair, worked by hand. Body 1 at (10, 0, 0) turned 90 degrees in yaw
// (R e_x = e_y) and spinning at r = 0.5 rad/T, its end at (1, 0, 0) in its axes: global
// (10, 1, 0), moving (0, 0, 0.5) x (0, 1, 0) = (-0.5, 0, 0). Body 2 at the origin, unturned,
// its end at (-2, 1, 0). The ends are 12 apart along x; EA 1200 and RLEN 10 give k = 120 and
// T = 240, on body 1 (-240, 0, 0) globally, R^T (-240, 0, 0) = (0, 240, 0) in its axes, with the
// moment (1, 0, 0) x (0, 240, 0) = (0, 0, 240). Ends placed with the transposed rotation would
// sit at (10, -1, 0) and move at (+0.5, 0, 0).
struct TurnedPair : CouplingFixture {
  TurnedPair() {
    two_bodies(kSimpleWireCoupling);
    rec()[kCouplingEnd1State - 1] = rec()[kCouplingEnd2State - 1] = 2;
    real(kWireEa) = 1200.0;
    real(kWireLength) = 10.0;
    const double end1[3] = {1, 0, 0}, end2[3] = {-2, 1, 0};
    for (int i = 0; i < 3; ++i) {
      real(kWireEnd1 + i) = end1[i];
      real(kWireEnd2 + i) = end2[i];
    }
    place(1, 10, 0, 0);
    turn(1, 0.5 * 3.14159265358979323846);
    spin(1, 0, 0, 0.5);
  }
};

TEST(CouplingGeometry, TurnedBodyEndsAndVelocities) {
  testing::ScopedRuntime rt;
  TurnedPair p;
  cpl::End e1, e2;
  cpl::resolve_end(p.c, p.rec(), p.reals.data(), 1, kWireEnd1, e1);
  cpl::resolve_end(p.c, p.rec(), p.reals.data(), 2, kWireEnd1, e2);
  const double want1[3] = {10, 1, 0}, want2[3] = {-2, 1, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e1.global[i], want1[i], 1e-12) << i;
    EXPECT_NEAR(e2.global[i], want2[i], 1e-12) << i;
  }
  double v1[3], v2[3];
  cpl::point_velocity(p.c, 1, p.c.velloc, e1.local, v1);
  cpl::point_velocity(p.c, 2, p.c.velloc, e2.local, v2);
  const double wantv1[3] = {-0.5, 0, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v1[i], wantv1[i], 1e-12) << i;
    EXPECT_EQ(v2[i], 0.0) << i;
  }
}

TEST(SimpleWire, ForceOnATurnedBodyInItsAxes) {
  testing::ScopedRuntime rt;
  TurnedPair p;
  ASSERT_EQ(p.eval(1), 0);
  const double want[10] = {240, -240, 0, 0, 0, 240, 0, 0, 0, 240};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p.out[i], want[i], 1e-9) << i;
  // Body 2 (unturned) gets the opposite force at its end (-2, 1, 0): moment (-2, 1, 0) x
  // (240, 0, 0) = (0, 0, -240).
  ASSERT_EQ(p.eval(2), 0);
  const double want2[10] = {240, 240, 0, 0, 240, 0, 0, 0, 0, -240};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p.out[i], want2[i], 1e-9) << i;
}

// Both bodies turned and moving, through a law that reads the end velocities. Body 1 as in
// TurnedPair (end global (10, 1, 0), moving (-0.5, 0, 0)). Body 2 at the origin rolled 90 degrees
// about x (R e_y = e_z, R e_z = -e_y), moving (0.1, 0, 0) and turning at q = 0.2 rad/T about its
// y axis, which is global z; its end (-2, 0, -1) in its axes lies at R (-2, 0, -1) = (-2, 1, 0)
// and moves at (0.1, 0, 0) + (0, 0, 0.2) x (-2, 1, 0) = (-0.1, -0.4, 0). The ends are 12 apart
// along x and close at v = -0.5 - (-0.1) = -0.4. The characteristic is 100 per unit from
// (9, -100) with the damping coefficient 50 throughout: T = 200 + 50 (-0.4) = 180, on body 1
// (-180, 0, 0) globally, in its axes (0, 180, 0) with the moment (0, 0, 180); on body 2
// (180, 0, 0), in its axes R^T (180, 0, 0) = (180, 0, 0) with the moment (-2, 0, -1) x (180, 0,
// 0) = (0, -180, 0). The transposed rotation of body 2 would put its end at (-2, -1, 0).
struct TurnedFixed : TurnedPair {
  TurnedFixed() {
    two_bodies(kFixedElongationCoupling);
    rec()[kCouplingPoints - 1] = 2;
    rec()[kFixedInterpolation - 1] = 1;
    real(kFixedExponent) = 1.0;
    const double end1[3] = {1, 0, 0}, end2[3] = {-2, 0, -1};
    for (int i = 0; i < 3; ++i) {
      real(kFixedEnd1 + i) = end1[i];
      real(kFixedEnd2 + i) = end2[i];
    }
    for (int i = 0; i < 5; ++i) {
      real(fixed_working_column(2, kColumnDistance) + i) = 9.0 + i;
      real(fixed_working_column(2, kColumnForce) + i) = -100.0 + 100.0 * i;
      real(fixed_working_column(2, kColumnDamping) + i) = 50.0;
    }
    const double roll[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // by columns
    for (int i = 0; i < 9; ++i) gamma[9 + i] = roll[i];
    state[kStateWords + kStateU] = 0.1;
    spin(2, 0, 0.2, 0);
  }
};

TEST(FixedElongation, BothBodiesTurnedAndMovingWorkedByHand) {
  testing::ScopedRuntime rt;
  TurnedFixed p;
  cpl::End e2;
  cpl::resolve_end(p.c, p.rec(), p.reals.data(), 2, kFixedEnd1, e2);
  double v2[3];
  cpl::point_velocity(p.c, 2, p.c.velloc, e2.local, v2);
  const double want_end[3] = {-2, 1, 0}, want_v[3] = {-0.1, -0.4, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e2.global[i], want_end[i], 1e-12) << i;
    EXPECT_NEAR(v2[i], want_v[i], 1e-12) << i;
  }
  ASSERT_EQ(p.eval(1), 0);
  const double want1[10] = {180, -180, 0, 0, 0, 180, 0, 0, 0, 180};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p.out[i], want1[i], 1e-9) << i;
  ASSERT_EQ(p.eval(2), 0);
  const double want2[10] = {180, 180, 0, 0, 180, 0, 0, 0, -180, 0};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(p.out[i], want2[i], 1e-9) << i;
}

}  // namespace
}  // namespace vork
