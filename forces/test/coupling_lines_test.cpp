// Lift line and external coupling function between a crane body (1) above a lifted body (2):
// the vertical line at rest against its weights, the slack submerged line, the edge rules of the
// ends, and the user routine's arguments, calls and failures through a call-through double.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/coupling_laws.h"
#include "forces/test/coupling_fixture.h"
#include "frame/coupling_records.h"

namespace vork {
namespace {

using testing::CouplingFixture;
using testing::HlaRecorder;

// Crane tip at the origin of body 1 (z = 10), the hook at the origin of body 2 (z = -20): 10 in
// air, 20 in water. DIA 0.1, EMOD 1e8, UWIA 100, WATFAC 0.87, TP 0 (no drag zone).
struct LiftLine : CouplingFixture {
  explicit LiftLine(double rlen = 29.0) {
    two_bodies(kLiftLineCoupling);
    rec()[kCouplingEnd1State - 1] = rec()[kCouplingEnd2State - 1] = 2;
    rec()[kLineElements - 1] = 10;
    real(kLineDiameter) = 0.1;
    real(kLineModulus) = 1e8;
    real(kLineModulusFactor) = 1.0;
    real(kLineLength) = rlen;
    real(kLineWeight) = 100.0;
    real(kLineWaterFactor) = 0.87;
    place(1, 0, 0, 10);
    place(2, 0, 0, -20);
  }
};

TEST(LiftLine, VerticalLineAtRestCarriesItsWeightsAtTheTop) {
  testing::ScopedRuntime rt;
  LiftLine l;
  ASSERT_EQ(l.eval(1), 0);
  const double top = l.out[0];
  EXPECT_LT(l.out[3], 0.0);  // the crane is pulled down
  EXPECT_NEAR(l.out[1], 0.0, 1e-9);
  ASSERT_EQ(l.eval(2), 0);
  const double bottom = l.out[0];
  EXPECT_GT(l.out[3], 0.0);  // the hook is pulled up
  // The weights of the unstretched line: 10 in air and 20 in water, of l0 / L of the length.
  const double weights = (100.0 * 10.0 + 87.0 * 20.0) * 29.0 / 30.0;
  EXPECT_NEAR(top - bottom, weights, 1e-6 * top);
  // The hook's tension: the stretch less the line's own elongation under its weight.
  const double ea = 6.2831854820251465 * 0.125 * 0.01 * 1e8;
  const double sw = (10.0 + 10.0) * 87.0 * 20.0 / ea + 0.5 * (100.0 * 10.0 / ea) * 10.0;
  EXPECT_NEAR(bottom, (30.0 - 29.0 - sw) * ea / (29.0 + sw), 1e-6 * bottom);
}

TEST(LiftLine, SlackSubmergedLinePullsItsTopDownByItsSubmergedWeight) {
  testing::ScopedRuntime rt;
  LiftLine l(40.0);
  l.place(1, 0, 0, -1);
  l.place(2, 0, 0, -31);
  ASSERT_EQ(l.eval(1), 0);
  EXPECT_NEAR(l.out[3], -87.0 * 30.0, 1e-9);
  ASSERT_EQ(l.eval(2), 0);
  EXPECT_EQ(l.out[0], 0.0);
}

TEST(LiftLine, EndRules) {
  testing::ScopedRuntime rt;
  {
    LiftLine l(60.0);  // 5 apart vertically with RLEN 60
    l.place(2, 0, 0, 5);
    int32_t ierr = 0;
    const std::string out = testing::written(rt, [&] { ierr = l.eval(1); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find("\n *** ERROR, vertical dist. is too small" + std::string(22, ' ') + "\n"),
              std::string::npos)
        << out;
  }
  {
    LiftLine l;  // an unconnected end: nothing, and zero points exported
    HlaRecorder::join();
    l.c.hla_all = 1;
    l.rec()[kCouplingEnd2State - 1] = 0;
    ASSERT_EQ(l.eval(1), 0);
    EXPECT_EQ(l.out[0], 0.0);
    EXPECT_EQ(HlaRecorder::values(kHlaNodeCoordinates), std::vector<double>(9, 0.0));
  }
  {
    LiftLine l(31.0);  // pending: connects when the ends are no farther apart than l0
    l.rec()[kCouplingEnd1State - 1] = 1;
    l.place(1, 0, 0, 12);
    ASSERT_EQ(l.eval(1), 0);
    EXPECT_EQ(l.rec()[kCouplingEnd1State - 1], 1);
    EXPECT_EQ(l.out[0], 0.0);
    l.place(1, 0, 0, 10);
    ASSERT_EQ(l.eval(1), 0);
    EXPECT_EQ(l.rec()[kCouplingEnd1State - 1], 2);
    EXPECT_GT(l.out[0], 0.0);  // slack, the top carries the line
  }
  {
    LiftLine l;  // mode 2 before FTIME: nothing, the stored forces untouched
    l.rec()[kCouplingFailureMode - 1] = 2;
    l.real(kFailTime) = 5.0;
    l.real(kFailForce) = 1e9;
    l.real(kLineEnd1Force) = 7.0;
    l.c.time = 4.0;
    ASSERT_EQ(l.eval(1), 0);
    EXPECT_EQ(l.out[0], 0.0);
    EXPECT_EQ(l.real(kLineEnd1Force), 7.0);
    l.c.time = 5.0;
    ASSERT_EQ(l.eval(1), 0);
    EXPECT_EQ(l.rec()[kCouplingActive - 1], 1);
  }
}

// A lift line one of whose ends was taken off (status 0) pulls nothing on the body that still
// holds it, whatever the line carried before and whichever body the freed end hung from, and that
// body's call sends the line's object with zero points and results.
TEST(LiftLine, AFreedEndPullsNothingAndSendsZeroPoints) {
  testing::ScopedRuntime rt;
  struct Case {
    const char* what;
    int32_t freed, body_word, holder;
    bool end1_on_body2;  // end 1 since hooked onto a point of body 2, pending
  };
  const Case cases[] = {{"end 2 freed", 2, 0, 1, false},
                        {"end 1 freed", 1, 0, 2, false},
                        {"end 2 freed, its body word kept", 2, 2, 1, false},
                        {"end 1 freed, the lower body word kept", 1, 1, 2, false},
                        {"end 1 hooked onto the body end 2 hung from", 2, 2, 2, true}};
  for (const Case& k : cases) {
    LiftLine l;
    ASSERT_EQ(l.eval(1), 0) << k.what;
    ASSERT_GT(l.real(kLineEnd1Force), 0.0) << k.what;
    ASSERT_GT(l.real(kLineEnd2Force), 0.0) << k.what;
    const bool one = k.freed == 1;
    l.rec()[(one ? kCouplingEnd1State : kCouplingEnd2State) - 1] = 0;
    l.rec()[(one ? kCouplingPoint1 : kCouplingPoint2) - 1] = -1;
    l.rec()[(one ? kCouplingEnd1Body : kCouplingEnd2Body) - 1] = k.body_word;
    if (k.end1_on_body2) {
      l.point(1)[kPointDataStart - 1] = 1;
      l.point(1)[kPointBody - 1] = 2;
      l.point_real(1)[2] = 30.0f;  // 10 above the lifted body
      l.rec()[kCouplingPoint1 - 1] = 1;
      l.rec()[kCouplingEnd1State - 1] = 1;
    }
    HlaRecorder::join();
    l.c.hla_system = 1;
    l.rec()[kCouplingHlaExport - 1] = 1;
    ASSERT_EQ(l.eval(k.holder), 0) << k.what;
    for (int i = 0; i < kCouplingOutputWords; ++i) EXPECT_EQ(l.out[i], 0.0) << k.what << " " << i;
    EXPECT_EQ(HlaRecorder::sends, 1) << k.what;
    EXPECT_EQ(HlaRecorder::values(kHlaNodeCoordinates), std::vector<double>(9, 0.0)) << k.what;
    EXPECT_EQ(HlaRecorder::values(kHlaElementResults), std::vector<double>(2, 0.0)) << k.what;
  }
}

// The user routine as a test sees it: what it received and how often it ran.
struct CpexfoDouble {
  static inline int calls = 0;
  static inline int32_t body1 = 0, body2 = 0, icpl = 0, status = 0;
  static inline float p_low[3], a_low[3], l0 = 0;
  static void routine(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*,
                      int32_t*, const int32_t* b1, const int32_t* b2, const int32_t* k,
                      const float* pl, const float*, const float*, const float* al,
                      const float*, const float*, const float*, const float*, int32_t*,
                      double*, const float*, const float*, const float*, const float* len,
                      const int32_t*, int32_t*, float*, float*, float* f_low, float* f_high,
                      int32_t* ierr) {
    ++calls;
    body1 = *b1;
    body2 = *b2;
    icpl = *k;
    l0 = *len;
    for (int i = 0; i < 3; ++i) {
      p_low[i] = pl[i];
      a_low[i] = al[i];
      f_low[i] = 1.0f + i;
      f_high[i] = -(1.0f + i);
    }
    *ierr = status;
  }
  static void install(int32_t slot) {
    calls = 0;
    status = 0;
    user_coupling_libraries().cpexfo[slot - 1] = routine;
  }
};

struct External : LiftLine {
  External() {
    two_bodies(kExternalCoupling);
    CpexfoDouble::install(nb + 1);  // the couplings' slots follow the bodies'
  }
};

TEST(ExternalCoupling, LibraryForcesStoredPerEndAndReused) {
  testing::ScopedRuntime rt;
  External x;
  x.acc[0] = 2.0;  // surge acceleration of body 1, not handed over without IACC
  ASSERT_EQ(x.eval(1), 0);
  ASSERT_EQ(x.eval(2), 0);
  EXPECT_EQ(CpexfoDouble::calls, 1);  // the higher-numbered body's call reuses the forces
  EXPECT_EQ(CpexfoDouble::body1, 1);
  EXPECT_EQ(CpexfoDouble::body2, 2);
  EXPECT_EQ(CpexfoDouble::icpl, 1);
  EXPECT_EQ(CpexfoDouble::p_low[2], 10.0f);
  EXPECT_EQ(CpexfoDouble::a_low[0], 0.0f);
  EXPECT_EQ(CpexfoDouble::l0, 29.0f);
  EXPECT_DOUBLE_EQ(x.real(kLineEnd1Force), std::sqrt(14.0));  // |(1, 2, 3)|
  EXPECT_DOUBLE_EQ(x.slot18(1, 2), 3.0);
  EXPECT_DOUBLE_EQ(x.slot18(2, 2), -3.0);
  x.rec()[kLineAccelerations - 1] = 1;  // IACC
  ASSERT_EQ(x.eval(1), 0);
  EXPECT_EQ(CpexfoDouble::a_low[0], 2.0f);
}

TEST(ExternalCoupling, Failures) {
  testing::ScopedRuntime rt;
  {
    External x;  // nearly level: stopped before the library
    x.place(2, 30, 0, 8);
    EXPECT_EQ(testing::written(rt, [&] { EXPECT_EQ(x.eval(1), -1); })
                  .find("*** ERROR, vertical dist. is too small"),
              2u);  // after the blank line
    EXPECT_EQ(CpexfoDouble::calls, 0);
  }
  {
    External x;  // the routine reports a failure
    CpexfoDouble::status = -3;
    EXPECT_EQ(x.eval(1), -1);
    EXPECT_EQ(x.slot18(1, 2), 0.0);
  }
  {
    External x;  // no library for the slot
    user_coupling_libraries().cpexfo[x.nb] = nullptr;
    int32_t ierr = 0;
    const std::string out = testing::written(rt, [&] { ierr = x.eval(1); });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find(" *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND"), std::string::npos);
    EXPECT_NE(out.find("FOCPL4"), std::string::npos);
  }
}

}  // namespace
}  // namespace vork
