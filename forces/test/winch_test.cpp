// Winches by run intervals and by federation commands, and the tensioner's ramp, on one point.
#include "forces/winch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/core/test/printed.h"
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

TEST(Runwi, BeyondThePayOutLimitTheTargetIsZero) {
  testing::ScopedRuntime rt;
  Point p(kPredefinedRunning, 1, 3);
  p.interval(1, 0, 100, 2);
  int32_t ierr = 0;
  float top = 0;
  for (int t = 1; t <= 20; ++t) {
    const float before = p.at(kWinchSpeed);
    p.run(t, ierr);
    EXPECT_LE(std::fabs(p.at(kWinchSpeed) - before), 0.5f + 1e-6f) << t;  // acceleration limit
    top = std::max(top, p.at(kWinchRunLength));
  }
  EXPECT_EQ(p.at(kWinchSpeed), 0.0f);
  // Speeds 0.5, 1, 1.5 (L = 3 exactly, still allowed), 2 (L = 5), then 1.5, 1, 0.5, 0.
  EXPECT_FLOAT_EQ(top, 5.0f + 1.5f + 1.0f + 0.5f);
}

struct FakeFederation {
  static inline double command[2] = {};
  static inline int32_t count = 1;
  static inline double written[2] = {};
  static int32_t read(int32_t, double* v, int32_t capacity, int32_t& n) {
    n = count;
    for (int32_t i = 0; i < std::min(count, capacity); ++i) v[i] = command[i];
    return 0;
  }
  static int32_t write(int32_t, const double* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) written[i] = v[i];
    return 0;
  }
};

TEST(Runwi, CommandedSpeedIsClampedAndBadValuesRefused) {
  Point p(kHlaControlledWinch, 0, 3);
  std::string out = printed([&] {
    int32_t ierr = 0;
    p.run(1, ierr);  // import off: nothing happens
    EXPECT_EQ(p.at(kWinchClock), 0.0f);
    winch_federation().import_on = true;
    p.run(1, ierr);  // no federation calls: refused
    EXPECT_EQ(ierr, -1);
    winch_federation().read = FakeFederation::read;
    winch_federation().write = FakeFederation::write;
    ierr = 0;
    FakeFederation::command[0] = 10;  // beyond the window: 0.5 after one second
    p.run(1, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchSpeed), 0.5f);
    EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 0.5f);
    EXPECT_EQ(FakeFederation::written[0], 0.5);
    EXPECT_EQ(FakeFederation::written[1], 0.5);
    for (int t = 2; t <= 6; ++t) p.run(t, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchRunLength), 3.0f);  // held at the pay-out limit
    EXPECT_EQ(ierr, 0);
    const float speed = p.at(kWinchSpeed);
    FakeFederation::command[0] = std::numeric_limits<double>::quiet_NaN();
    p.run(7, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(p.at(kWinchSpeed), speed);  // the previous speed kept
    FakeFederation::command[0] = -1;
    FakeFederation::count = 2;  // more values than the attribute holds
    p.run(8, ierr);
    EXPECT_EQ(p.at(kWinchSpeed), speed);
    FakeFederation::count = 1;
    p.run(9, ierr);
    EXPECT_FLOAT_EQ(p.at(kWinchSpeed), speed - 0.5f);
  });
  EXPECT_NE(out.find("HLA IMPORT OF WINCH COMMANDS"), std::string::npos) << out;
  EXPECT_NE(out.find("RUNWI"), std::string::npos) << out;
  EXPECT_NE(out.find(" *** WARNING, WINCH COMMAND OF COUPLING POINT    1 REFUSED"),
            std::string::npos) << out;
}

TEST(PtF, SetTensionReachesItsTargetExactlyFromBothSides) {
  testing::ScopedRuntime rt;
  std::vector<int32_t> cpl(kCouplingRecordWords, 0);
  cpl[kCouplingType - 1] = kSimpleWireCoupling;
  for (float start : {100.0f, 500.0f}) {
    Point p(kNoWinch, 0, 0);
    p.k[kPointTensioner - 1] = 1;
    p.k[kPointCoupling - 1] = 1;
    p.tensioner(kTensionerTarget) = 300;
    p.tensioner(kTensionerSetTension) = start;
    p.tensioner(kTensionerRampRate) = 30;
    int32_t ierr = 0;
    for (int t = 0; t <= 10; ++t) {
      PT_F(static_cast<float>(t), 1, kCouplingPointRecordWords, p.k.data(), p.r.data(),
           kCouplingRecordWords, cpl.data(), kOut, ierr);
      if (t == 3) {
        EXPECT_FLOAT_EQ(p.tensioner(kTensionerSetTension), start < 300 ? 190 : 410);
      }
    }
    EXPECT_EQ(p.tensioner(kTensionerSetTension), 300.0f);
    EXPECT_EQ(ierr, 0);
  }
  // Another coupling type needs its characteristic rebuilt.
  Point p(kNoWinch, 0, 0);
  p.k[kPointTensioner - 1] = 1;
  p.k[kPointCoupling - 1] = 1;
  p.tensioner(kTensionerTarget) = 300;
  p.tensioner(kTensionerRampRate) = 30;
  p.tensioner(kTensionerClock) = 0;
  cpl[kCouplingType - 1] = 1;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    PT_F(1, 1, kCouplingPointRecordWords, p.k.data(), p.r.data(), kCouplingRecordWords,
         cpl.data(), kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("TENSIONER CHARACTERISTIC OF COUPLING TYPE  1"), std::string::npos) << out;
  EXPECT_NE(out.find("1001"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
