// Winches by run intervals and by federation commands, and the tensioner's ramp, on one point.
#include "forces/winch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "forces/test/federation_fake.h"
#include "core/test/printed.h"
#include "frame/system_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// One coupling point with n run intervals, acceleration limit 0.5, speed limit 2, haul-in 5,
// pay-out `pay`; its reals start at word 3 of the array (words 1-2 belong to another point).
struct Point {
  std::vector<int32_t> k = std::vector<int32_t>(kCouplingPointRecordWords, 0);
  std::vector<float> r = std::vector<float>(60, 0.0f);
  int32_t n;
  Point(int32_t kind, int32_t intervals, float pay) : n(intervals) {
    k[kPointDataStart - 1] = 3;
    k[kPointWinch - 1] = kind;
    k[kPointRunIntervals - 1] = n;
    at(kWinchAccelerationLimit) = 0.5f;
    at(kWinchSpeedLimit) = 2;
    at(kWinchHaulInLimit) = 5;
    at(kWinchPayOutLimit) = pay;
  }
  float& at(int32_t w) { return r[2 + w - 1]; }
  float& tensioner(TensionerReal w) { return at(13 + 3 * n + w); }
  // A tensioner at the point on coupling 1, ramping towards `target` at `rate`.
  void tension(float target, float rate) {
    k[kPointTensioner - 1] = 1;
    k[kPointCoupling - 1] = 1;
    tensioner(kTensionerTarget) = target;
    tensioner(kTensionerRampRate) = rate;
  }
  void interval(int32_t i, float t0, float t1, float v) {
    at(13 + i - 1) = t0, at(13 + n + i - 1) = t1, at(13 + 2 * n + i - 1) = v;
  }
  void run(float t, int32_t& ierr, int32_t stage = 1, int32_t iter = 0) {
    RUNWI(t, stage, iter, kCouplingPointRecordWords, 1, k.data(), r.data(), nullptr, nullptr,
          kOut, ierr);
  }
};

TEST(Runwi, IntervalWinchWaitsAcceleratesAndStops) {
  testing::ScopedRuntime rt;
  Point p(kPredefinedRunning, 2, 20);
  p.interval(1, 10, 20, 1);
  p.interval(2, 30, 40, -1);
  int32_t ierr = 0;
  for (int t = 1; t <= 10; ++t) p.run(t, ierr);
  EXPECT_EQ(p.at(kWinchRunLength), 0.0f);  // before the first start it does not move
  p.run(11, ierr);
  EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 0.5f);  // one second of 0.5 acceleration
  for (int t = 12; t <= 20; ++t) p.run(t, ierr);
  EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 1.0f);
  EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 0.5f + 1.0f + 8.0f);
  p.run(21, ierr);  // past the end: decelerating at the limit
  EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 0.5f);
  p.run(22, ierr);
  EXPECT_EQ(p.at(kWinchSpeed), 0.0f);
  EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 10.0f);
  EXPECT_EQ(p.at(kWinchClock), 30.0f);  // stopped: its clock waits for the next start
  for (int t = 23; t <= 31; ++t) p.run(t, ierr);
  EXPECT_FLOAT_EQ(p.at(kWinchSpeed), -0.5f);
  EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 9.5f);
  EXPECT_EQ(ierr, 0);
}

// A drum that runs empty (paying out to DRUML = 3) or full (hauling in to -DRUMA = -5) stops
// the winch there at once, warned once as it arrives: speeds 0.5, 1, 1.5 give 0.5, 1.5, 3.0
// (L = 3 reached at t = 3); hauling in, -0.5 .. -2 give -0.5, -1.5, -3, -5 (at t = 4).
TEST(Runwi, AtTheDrumsLimitTheWinchStopsWithOneWarning) {
  struct Case {
    float speed, limit, time;
    const char* warning;
  } cases[] = {{2.0f, 3.0f, 3.0f, "DRUM EMPTY AT TIME       3.00 s, PAID OUT DRUML =      3.00 m"},
               {-2.0f, -5.0f, 4.0f, "DRUM FULL AT TIME       4.00 s, HAULED IN DRUMA =      5.00 m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    testing::ScopedRuntime rt;
    Point p(kPredefinedRunning, 1, 3);
    p.interval(1, 0, 100, c.speed);
    int32_t ierr = 0;
    const std::string out = printed([&] {
      for (int t = 1; t <= 20; ++t) {
        const float before = p.at(kWinchSpeed);
        p.run(t, ierr);
        const float l = p.at(kWinchRunLength);
        if (static_cast<float>(t) < c.time) {
          EXPECT_LE(std::fabs(p.at(kWinchSpeed) - before), 0.5f + 1e-6f) << t;  // acceleration limit
          EXPECT_LT(std::fabs(l), std::fabs(c.limit)) << t;
        } else {
          EXPECT_EQ(l, c.limit) << t;
          EXPECT_EQ(p.at(kWinchSpeed), 0.0f) << t;
        }
      }
    });
    EXPECT_EQ(ierr, 0);
    const std::size_t at = out.find(c.warning);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find("*** WARNING", at), std::string::npos) << out;  // once
    EXPECT_NE(out.find("THE WINCH STOPS"), std::string::npos) << out;
  }
}

TEST(Runwi, CommandedSpeedIsClampedAndBadValuesRefused) {
  Point p(kHlaControlledWinch, 0, 3);
  testing::FederationFake fed;
  const HlaHandle point = fed.object(kHlaCouplingPoint, 1);
  const auto command = std::make_pair(point, fed.attribute(kHlaCouplingPoint, kHlaWinchSpeedCommand));
  const HlaHandle state = fed.attribute(kHlaCouplingPoint, kHlaWinchState);
  std::string out = printed([&] {
    int32_t ierr = 0;
    p.run(1, ierr);  // import off: nothing happens
    EXPECT_EQ(p.at(kWinchClock), 0.0f);
    winch_federation().import_on = true;
    p.run(1, ierr);  // not joined: the call fails
    EXPECT_EQ(ierr, -1);
    fed.install();
    ierr = 0;
    p.run(1, ierr);  // no command received yet: the previous speed, 0, quietly
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p.at(kWinchSpeed), 0.0f);
    fed.values[command] = {10};  // beyond the window: 0.5 after one second
    p.run(2, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 0.5f);
    EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 0.5f);
    EXPECT_EQ(fed.last(point, state), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(fed.sends.back(), point);
    for (int t = 3; t <= 7; ++t) p.run(t, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 3.0f);  // held at the pay-out limit
    EXPECT_EQ(ierr, 0);
    const float speed = p.at(kWinchSpeed);
    fed.values[command] = {std::numeric_limits<double>::quiet_NaN()};
    p.run(8, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(p.at(kWinchSpeed), speed);  // the previous speed kept
    fed.values[command] = {-1, -1};  // more values than the attribute holds
    p.run(9, ierr);
    EXPECT_EQ(p.at(kWinchSpeed), speed);
    fed.values[command] = {-1};
    p.run(10, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchSpeed), speed - 0.5f);
    fed.send_status = kBridgeFailed;  // a failed send ends the run
    ierr = 0;
    p.run(11, ierr);
    EXPECT_EQ(ierr, -1);
  });
  EXPECT_NE(out.find("RUNWI"), std::string::npos) << out;
  const std::string refused =
      " *** WARNING, WINCH COMMAND OF COUPLING POINT    1 REFUSED, PREVIOUS VALUE KEPT\n";
  const size_t first = out.find(refused);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(refused, first + 1), std::string::npos) << out;  // NaN and the pair
}

// A run's federate registers the winch's object and sets no switch: the object alone turns the
// import on.
TEST(Runwi, WinchWithAFederationObjectFollowsItsCommands) {
  Point p(kHlaControlledWinch, 0, 3);
  testing::FederationFake fed;
  const HlaHandle point = fed.object(kHlaCouplingPoint, 1);
  printed([&] {
    fed.install();
    fed.values[{point, fed.attribute(kHlaCouplingPoint, kHlaWinchSpeedCommand)}] = {0.25};
    int32_t ierr = 0;
    p.run(0, ierr);  // the window is closed at the first call: the speed stays 0
    p.run(1, ierr);  // open by 0.5 now
    p.run(2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 0.25f);
    EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 0.5f);
    EXPECT_EQ(fed.last(point, fed.attribute(kHlaCouplingPoint, kHlaWinchState)),
              (std::vector<double>{0.25, 0.5}));
  });
}

// Two points, the first following the federation and attached to a branch of a multiple wire
// whose end point lies in words 3-5 of its data (from word 11 of the data array).
struct FederationPoints {
  std::vector<int32_t> k = std::vector<int32_t>(2 * kCouplingPointRecordWords, 0);
  std::vector<float> r = std::vector<float>(40, 0.0f);
  std::vector<int32_t> cpl = std::vector<int32_t>(kCouplingRecordWords, 0);
  std::vector<double> data = std::vector<double>(20, 0.0);
  FederationPoints() {
    k[kPointDataStart - 1] = 1;
    k[kPointHlaControl - 1] = 1;
    k[kPointCoupling - 1] = 1;
    k[kCouplingPointRecordWords + kPointDataStart - 1] = 21;
    r[0] = 1, r[1] = 2, r[2] = 3;
    r[20] = 7, r[21] = 8, r[22] = 9;
    cpl[kCouplingType - 1] = kMultipleWireCoupling;
    cpl[kCouplingDataStart - 1] = 11;
  }
  void update(int32_t isub, int32_t& ierr) {
    COUPLING_POINT_FEDERATION_UPDATE(0.5, 4, isub, 2, kCouplingPointRecordWords, k.data(),
                                     r.data(), kCouplingRecordWords, cpl.data(), data.data(), kOut,
                                     ierr);
  }
};

TEST(CouplingPointFederationUpdate, ReceivedPositionLeadsByTheSubStepAndBadValuesAreKept) {
  FederationPoints p;
  testing::FederationFake fed;
  const HlaHandle point = fed.object(kHlaControlledPoint, 1);
  const auto at = std::make_pair(point, fed.attribute(kHlaControlledPoint, kHlaPosition));
  const auto rate = std::make_pair(point, fed.attribute(kHlaControlledPoint, kHlaVelocity));
  const std::string out = printed([&] {
    fed.install();
    int32_t ierr = 0;
    p.update(1, ierr);  // nothing received yet
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p.r[0], 1.0f);
    // Six values each, as the federation's controllable connection carries them.
    fed.values[at] = {10, 20, -30, 0, 0, 0};
    fed.values[rate] = {1, -2, 4, 0, 0, 0};
    p.update(3, ierr);  // two sub-steps of 0.125 past the received state
    EXPECT_EQ(ierr, 0);
    const float moved[3] = {10.25f, 19.5f, -29.0f};
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(p.r[i], moved[i]) << i;
      EXPECT_FLOAT_EQ(static_cast<float>(p.data[10 + 2 + i]), moved[i]) << i;  // branch end
    }
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(p.r[20 + i], 7.0f + i);  // not federated
    fed.values[rate] = {1, std::numeric_limits<double>::infinity(), 4, 0, 0, 0};
    fed.values[at] = {0, 0, 0, 0, 0, 0};
    p.update(1, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_FLOAT_EQ(p.r[0], 10.25f);  // the previous position kept
    fed.values[rate] = {0, 0, 0};  // the translation alone: not the connection's value
    ierr = 0;
    p.update(1, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_FLOAT_EQ(p.r[0], 10.25f);
    fed.get_status = kBridgeFailed;
    ierr = 0;
    p.update(1, ierr);
    EXPECT_EQ(ierr, -1);
  });
  const std::string refused = " *** WARNING, FEDERATION VELOCITY OF COUPLING POINT    1 REFUSED";
  const size_t first = out.find(refused);
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_NE(out.find(refused, first + 1), std::string::npos) << out;  // infinite, then short
  EXPECT_NE(out.find("COUPLING_POINT_FEDERATION_UPDATE"), std::string::npos) << out;
}

TEST(PtF, SetTensionReachesItsTargetExactlyFromBothSides) {
  testing::ScopedRuntime rt;
  std::vector<int32_t> cpl(kCouplingRecordWords, 0);
  cpl[kCouplingType - 1] = kSimpleWireCoupling;
  for (float start : {100.0f, 500.0f}) {
    Point p(kNoWinch, 0, 0);
    p.tension(300, 30);
    p.tensioner(kTensionerSetTension) = start;
    int32_t ierr = 0;
    for (int t = 0; t <= 10; ++t) {
      PT_F(static_cast<float>(t), 1, kCouplingPointRecordWords, p.k.data(), p.r.data(),
           kCouplingRecordWords, cpl.data(), nullptr, kOut, ierr);
      if (t == 3) {
        EXPECT_FLOAT_EQ(p.tensioner(kTensionerSetTension), start < 300 ? 190 : 410);
      }
    }
    EXPECT_EQ(p.tensioner(kTensionerSetTension), 300.0f);
    EXPECT_EQ(ierr, 0);
  }
  // A coupling type without a characteristic built here is refused.
  Point p(kNoWinch, 0, 0);
  p.tension(300, 30);
  cpl[kCouplingType - 1] = kLiftLineCoupling;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    PT_F(1, 1, kCouplingPointRecordWords, p.k.data(), p.r.data(), kCouplingRecordWords,
         cpl.data(), nullptr, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("TENSIONER CHARACTERISTIC OF COUPLING TYPE  7"), std::string::npos) << out;
  EXPECT_NE(out.find("1001"), std::string::npos) << out;
}

// A fixed-elongation coupling of stiffness 100 (d 0 and 10, f 0 and 1000) behind a tensioner of
// reference force 150, stiffness factor 100 and stroke 2: its set tension ramps from 100 to 150
// in one second, so the tensioner's stiffness is 150 x 100 / 150 = 100 and its stroke spans the
// forces 150 -+ 100 x 2 / 2 = 50 and 250, reached at the elongations 0.5 and 2.5 + 2.
TEST(PtF, FixedElongationCouplingGetsItsCharacteristicAtTheNewSetTension) {
  testing::ScopedRuntime rt;
  Point p(kNoWinch, 0, 0);
  p.tension(200, 50);
  p.tensioner(kTensionerReference) = 150;
  p.tensioner(kTensionerStiffnessFactor) = 100;
  p.tensioner(kTensionerStrokeLength) = 2;
  p.tensioner(kTensionerSetTension) = 100;
  std::vector<int32_t> cpl(kCouplingRecordWords, 0);
  cpl[kCouplingType - 1] = kFixedElongationCoupling;
  cpl[kCouplingDataStart - 1] = 5;
  constexpr int32_t n = 2;
  cpl[kCouplingPoints - 1] = n;
  std::vector<double> data(4 + 7 * n + 26, -1.0);
  double* w = data.data() + 4 - 1;  // word w of the coupling's data is w[w]
  const double table[3 * n] = {0, 10, 0, 1000, 0, 0};
  std::copy(table, table + 3 * n, w + 15);
  int32_t ierr = 0;
  PT_F(1, 1, kCouplingPointRecordWords, p.k.data(), p.r.data(), kCouplingRecordWords,
       cpl.data(), data.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(p.tensioner(kTensionerSetTension), 150.0f);
  const double* d = w + 3 * n + 15;
  const double* f = w + 4 * n + 18;
  const double* x = w + 6 * n + 24;
  const double want_d[4] = {0, 0.5, 4.5, 12}, want_f[4] = {0, 50, 250, 1000};
  const double want_x[4] = {0, 0, 2, 2};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(d[i], want_d[i], 1e-5) << i;
    EXPECT_NEAR(f[i], want_f[i], 1e-4) << i;
    EXPECT_NEAR(x[i], want_x[i], 1e-6) << i;
  }
  for (double v : std::vector<double>(w + 1, w + 15)) EXPECT_EQ(v, -1.0);  // words 1-14 kept
  EXPECT_EQ(data[0], -1.0);  // before the coupling's data
}

}  // namespace
}  // namespace vork
