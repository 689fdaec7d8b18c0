// The DP reference: a global reference leaves everything alone, the body-relative reference
// (filtered, only with IDPMOD 2, no velocity on its first step), the federation's reference
// with checked values, a user library's reference, and the guidance: the speed ramp, line of
// sight round a square route to its last waypoint, turning arcs through a straight waypoint,
// the start time and a zero-length segment.
#include "forces/dp_reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "forces/dp_administration.h"
#include "forces/test/federation_fake.h"
#include "core/lowpass.h"
#include "core/packing.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "sysfil/dp_system.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::printed;

struct Ref {
  int32_t kdyn[30] = {};
  float rdyn[60] = {};
  float dpwork[60] = {};
  int32_t guidance[9] = {};
  std::vector<float> waypoints;
  std::vector<int32_t> ikey = std::vector<int32_t>(300, 0);
  float state[kStateWords] = {}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float ref_state[kStateU] = {}, ref_gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float vref[3] = {7, 8, 9};
  explicit Ref(const char* kind) {
    PACK_TEXT_WORDS(FCStr(kind, std::strlen(kind)), kdyn + kDpReference - 1, 8);
    kdyn[kDpMode - 1] = 1;
  }
  int32_t run(int32_t istep, float dt = 0.5f, int32_t hla = 0, const int32_t* ptab = nullptr) {
    int32_t ierr = 0;
    const float meas[3] = {state[kStateX], state[kStateY], state[kStateYaw]};
    REFDP(nullptr, nullptr, nullptr, nullptr, ikey.data(), ptab, dpwork + 26, dpwork + 35,
          dpwork + 44, dpwork + 53, 1, istep, hla, kdyn, rdyn, meas, guidance,
          waypoints.empty() ? nullptr : waypoints.data(), state, gamma, ref_state, ref_gamma, dt,
          vref, kOut, ierr);
    return ierr;
  }
};

TEST(Refdp, GlobalKeepsTheReferenceAndItsVelocity) {
  testing::ScopedRuntime rt;
  Ref r("GLOBAL");
  r.rdyn[0] = 5;
  ASSERT_EQ(r.run(3), 0);
  EXPECT_EQ(r.rdyn[0], 5.0f);
  EXPECT_EQ(r.vref[0], 7.0f);
  EXPECT_EQ(r.vref[2], 9.0f);
}

TEST(Refdp, RelativeReferenceFollowsTheReferenceBodyThroughItsFilter) {
  testing::ScopedRuntime rt;
  Ref r("TUG");
  r.kdyn[kDpXyReference - 1] = r.kdyn[kDpHeadingReference - 1] = 2;
  r.rdyn[kDpGlobalXref - 1] = 10, r.rdyn[kDpGlobalYref - 1] = 0, r.rdyn[kDpGlobalDref - 1] = 0.1f;
  r.rdyn[kDpPositionFilter - 1] = 20;
  r.rdyn[0] = -1;
  // The reference body at (100, 50) turned 90 degrees: the offset (10, 0) lies along global y.
  r.ref_state[kStateX] = 100, r.ref_state[kStateY] = 50, r.ref_state[kStateYaw] = 1.5707964f;
  r.ref_gamma[0] = 0, r.ref_gamma[1] = 1, r.ref_gamma[3] = -1, r.ref_gamma[4] = 0;
  // IDPMOD 1: the relative branches do not run.
  ASSERT_EQ(r.run(1), 0);
  EXPECT_EQ(r.rdyn[0], -1.0f);
  r.kdyn[kDpMode - 1] = 2;
  // First step: the filter starts at its input; no reference velocity yet.
  ASSERT_EQ(r.run(1), 0);
  EXPECT_NEAR(r.rdyn[0], 100, 1e-4);
  EXPECT_NEAR(r.rdyn[1], 60, 1e-4);
  EXPECT_NEAR(r.rdyn[2], 0.1f + 1.5707964f, 1e-6);
  EXPECT_EQ(r.vref[0], 7.0f);
  // The reference body moves: the output follows the Butterworth filter of 20 T, and the
  // velocity is the output's change over the step.
  float x[3] = {100, 100, 100}, y[3] = {100, 100, 100}, b[3], a[2];
  LOWPASS2_COEFFS(0.5f, 20, 0, x, y, b, a);
  r.ref_state[kStateX] = 104;
  x[0] = 104;
  LOWPASS2_COEFFS(0.5f, 20, 1, x, y, b, a);
  ASSERT_EQ(r.run(2), 0);
  EXPECT_NEAR(r.rdyn[0], y[0], 1e-4);
  EXPECT_NEAR(r.vref[0], (y[0] - 100) / 0.5f, 1e-3);
  EXPECT_NEAR(r.vref[1], 0, 1e-3);
  EXPECT_EQ(r.vref[2], 9.0f);  // the heading rate is not set here
}

TEST(Refdp, FederationReferenceIsReadWithCapacityAndChecked) {
  testing::ScopedRuntime rt;
  FederationFake fed;
  fed.install();
  const HlaHandle obj = FederationFake::object(kHlaReferencePoint, 1);
  const HlaHandle pos = FederationFake::attribute(kHlaReferencePoint, kHlaPosition);
  const HlaHandle vel = FederationFake::attribute(kHlaReferencePoint, kHlaVelocity);
  Ref r("HLAREF");
  fed.values[{obj, pos}] = {1, 2, 3, 4, 5, 0.6};
  fed.values[{obj, vel}] = {0.1, 0.2, 0, 0, 0, 0.03};
  ASSERT_EQ(r.run(1, 0.5f, 1), 0);
  EXPECT_EQ(r.rdyn[0], 1.0f);
  EXPECT_EQ(r.rdyn[1], 2.0f);
  EXPECT_FLOAT_EQ(r.rdyn[2], 0.6f);
  EXPECT_FLOAT_EQ(r.vref[0], 0.1f);
  EXPECT_FLOAT_EQ(r.vref[2], 0.03f);
  // Without the HLA switch nothing is read.
  fed.values[{obj, pos}] = {9, 9, 9, 9, 9, 9};
  ASSERT_EQ(r.run(2, 0.5f, 0), 0);
  EXPECT_EQ(r.rdyn[0], 1.0f);
  // Non-finite, seven values, or far out: refused with a warning, the previous ones kept.
  const std::vector<double> bad[] = {{std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 0, 0},
                                     {1, 1, 1, 1, 1, 1, 1},
                                     {1e12, 0, 0, 0, 0, 0}};
  for (const auto& v : bad) {
    fed.values[{obj, pos}] = v;
    int32_t ierr = 0;
    const std::string out = printed([&] {
      fed.install();
      ierr = r.run(3, 0.5f, 1);
    });
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(r.rdyn[0], 1.0f);
    EXPECT_NE(out.find("WARNING"), std::string::npos) << out;
  }
  // A failed read: IERR -1 and the trace at 4000.
  fed.values.erase({obj, pos});
  int32_t ierr = 0;
  const std::string out = printed([&] {
    fed.install();
    ierr = r.run(4, 0.5f, 1);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("REFDP"), std::string::npos) << out;
  EXPECT_NE(out.find("4000"), std::string::npos) << out;
}

int32_t g_dpref_slot = 0;
int32_t user_dpref(int32_t slot, int32_t nparam, const int32_t*, const float*, const float* meas,
                   float* refpt, float* ref, float* vref) {
  g_dpref_slot = slot;
  refpt[0] = 1.5f;
  ref[0] = meas[0] + static_cast<float>(nparam);
  vref[1] = 0.25f;
  return 0;
}

TEST(Refdp, UserLibraryReferenceWritesPointAndReferenceBack) {
  testing::ScopedRuntime rt;
  user_dp_routines().dpref = user_dpref;
  Ref r("EXTREF");
  r.kdyn[kDpReferenceLibrary - 1] = 1;
  r.ikey[kNbdy - 1] = 2, r.ikey[kNcpl - 1] = 3, r.ikey[83 - 1] = 4, r.ikey[154 - 1] = 5;
  r.state[kStateX] = 10;
  const int32_t ptab[2] = {0, 4};
  ASSERT_EQ(r.run(1, 0.5f, 0, ptab), 0);
  EXPECT_EQ(g_dpref_slot, 2 + 3 + 4 + 5 + 1);
  EXPECT_EQ(r.rdyn[kDpXloc - 1], 1.5f);
  EXPECT_EQ(r.rdyn[0], 14.0f);
  EXPECT_EQ(r.vref[1], 0.25f);
  user_dp_routines().dpref = nullptr;
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = r.run(2, 0.5f, 0, ptab); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("EXDPR"), std::string::npos) << out;
}

TEST(SpeedRamp, TowardsTheTargetAtTheLargestAcceleration) {
  struct Case {
    float target, u, amax, dt, expect;
  };
  const Case cases[] = {
      {2, 0, 0.1f, 1, 0.1f},   // one step of a dt
      {2, 1.95f, 0.1f, 1, 2},  // within reach: the target
      {0, 1, 0.1f, 1, 0.9f},   // down
      {5, 1, 0, 1, 1},         // no acceleration: no change
  };
  for (const Case& c : cases) {
    float u = c.u;
    SPEED_RAMP(c.target, u, c.amax, c.dt);
    EXPECT_NEAR(u, c.expect, 1e-6) << c.target << " " << c.u << " " << c.amax;
  }
}

// A guided body: waypoints (x, y) with VREF 2, RADT 10, RADA 5, LOSLEN 15, and AMAXX 0.05.
Ref guided(int32_t type, const std::vector<std::pair<float, float>>& points) {
  Ref r("GUIDANCE");
  r.guidance[kGuType - 1] = type;
  r.guidance[kGuWaypoints - 1] = static_cast<int32_t>(points.size());
  r.guidance[kGuWaypointType - 1] = 2;
  r.guidance[kGuHeadingType - 1] = kTangentialHeading;
  r.guidance[kGuCurrent - 1] = 1;
  r.guidance[kGuFirst - 1] = 1;
  for (const auto& [x, y] : points) {
    const float w[10] = {x, y, 0, 2, 0, 10, 5, 15, 0, 0};
    r.waypoints.insert(r.waypoints.end(), w, w + 10);
  }
  r.rdyn[kGuPoint - 1] = points[0].first, r.rdyn[kGuPoint] = points[0].second;
  r.rdyn[kDpMaxAcceleration - 1] = r.rdyn[kDpMaxAcceleration] = 0.05f;
  return r;
}

TEST(Guidance, LineOfSightRoundASquareEndsAtTheLastWaypointWithTheSpeedRamp) {
  testing::ScopedRuntime rt;
  Ref r = guided(kLineOfSight, {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {0, 0}});
  r.rdyn[kDpGuidanceStart - 1] = 10;
  // Before TSTART nothing changes.
  ASSERT_EQ(r.run(19, 0.5f), 0);
  EXPECT_EQ(r.guidance[kGuStarted - 1], 0);
  EXPECT_EQ(r.vref[0], 7.0f);
  float top = 0, last = 0, corner_max_y = -1;
  int32_t n = 20, slowing = 0;
  for (; n < 20000 && r.guidance[kGuFinished - 1] != 1; ++n) {
    ASSERT_EQ(r.run(n, 0.5f), 0) << n;
    const float u = r.rdyn[kGuSpeed - 1];
    top = std::fmax(top, u);
    if (u < last) ++slowing;
    last = u;
    if (r.guidance[kGuCurrent - 1] == 1) corner_max_y = std::fmax(corner_max_y, r.rdyn[1]);
  }
  ASSERT_EQ(r.guidance[kGuFinished - 1], 1) << n;
  EXPECT_EQ(r.guidance[kGuCurrent - 1], 4);
  EXPECT_EQ(r.rdyn[0], 0.0f);
  EXPECT_EQ(r.rdyn[1], 0.0f);
  EXPECT_FLOAT_EQ(top, 2.0f);
  // The ramp down: U = 2 falls by 0.025 per step to near 0 over the last stopping distance.
  EXPECT_GE(slowing, 60);
  EXPECT_LT(last, 0.3f);
  EXPECT_EQ(r.rdyn[kGuVelocity - 1], 0.0f);
  EXPECT_EQ(r.vref[0], 0.0f);
  EXPECT_EQ(r.vref[1], 0.0f);
  // The reference stays where it ended.
  ASSERT_EQ(r.run(n + 1, 0.5f), 0);
  EXPECT_EQ(r.rdyn[0], 0.0f);
  EXPECT_LT(corner_max_y, 5.1f);  // the first leg hugs y = 0 until its corner
}

TEST(Guidance, TurningArcsThroughAStraightWaypointAdvanceInOneStep) {
  testing::ScopedRuntime rt;
  Ref r = guided(kLinesAndArcs, {{0, 0}, {50, 0}, {100, 0}});
  int32_t n = 1, advanced_at = 0;
  for (; n < 5000 && r.guidance[kGuFinished - 1] != 1; ++n) {
    const int32_t k = r.guidance[kGuCurrent - 1];
    ASSERT_EQ(r.run(n, 0.5f), 0) << n;
    if (k == 1 && r.guidance[kGuCurrent - 1] == 2) advanced_at = n;
    EXPECT_EQ(r.guidance[kGuArc - 1], 0) << n;  // entered and left within the step
    EXPECT_NEAR(r.rdyn[1], 0, 1e-4);
  }
  EXPECT_GT(advanced_at, 0);
  ASSERT_EQ(r.guidance[kGuFinished - 1], 1);
  EXPECT_EQ(r.rdyn[0], 100.0f);
  EXPECT_EQ(r.rdyn[2], 0.0f);  // the heading of the line
}

TEST(Guidance, TurningArcRoundACornerTurnsTheHeading) {
  testing::ScopedRuntime rt;
  Ref r = guided(kLinesAndArcs, {{0, 0}, {100, 0}, {100, 100}});
  bool on_arc = false;
  int32_t n = 1;
  for (; n < 10000 && r.guidance[kGuFinished - 1] != 1; ++n) {
    ASSERT_EQ(r.run(n, 0.5f), 0);
    on_arc = on_arc || r.guidance[kGuArc - 1] == 1;
  }
  EXPECT_TRUE(on_arc);
  ASSERT_EQ(r.guidance[kGuFinished - 1], 1);
  EXPECT_EQ(r.rdyn[1], 100.0f);
  EXPECT_NEAR(r.rdyn[2], 1.5707964f, 0.05f);  // heading along the second leg
}

// Way points in body axes, a body at (3, 44) turned 90 degrees: at TSTART the moving point
// starts at rest on the first way point, turned into global axes (the body), whatever the
// record held, and runs along global y at the path speed, speeding up and slowing down at
// AMAXX: 0.005 s^2 over the first 10 s, then 0.1 m/s, and at rest on the last way point 12 m
// on. Both guidance types, on a path with no turn.
TEST(Guidance, StartsAtRestOnTheFirstWayPointFromBodyAxes) {
  testing::ScopedRuntime rt;
  for (const int32_t type : {kLinesAndArcs, kLineOfSight}) {
    SCOPED_TRACE(type);
    Ref r = guided(type, {{0, 0}, {12, 0}});
    r.guidance[kGuWaypointType - 1] = 1;
    for (std::size_t w = 0; w < r.waypoints.size(); w += 10) r.waypoints[w + 3] = 0.1f;
    r.rdyn[kGuPoint - 1] = -50, r.rdyn[kGuPoint] = 7, r.rdyn[kGuSpeed - 1] = 3;
    r.rdyn[kDpMaxAcceleration - 1] = r.rdyn[kDpMaxAcceleration] = 0.01f;
    r.rdyn[kDpGuidanceStart - 1] = 50;
    r.state[kStateX] = 3, r.state[kStateY] = 44, r.state[kStateYaw] = 1.5707964f;
    r.gamma[0] = 0, r.gamma[1] = 1, r.gamma[3] = -1, r.gamma[4] = 0;
    const float dt = 0.2f;
    int32_t n = 250;  // 50 s
    for (; n < 2000 && r.guidance[kGuFinished - 1] != 1; ++n) {
      ASSERT_EQ(r.run(n, dt), 0) << n;
      const double s = n * dt - 50.0;  // since the start [s]
      const double along = s <= 10 ? 0.005 * s * s : s <= 120 ? 0.5 + 0.1 * (s - 10)
                                                               : 12 - 0.005 * (130 - s) * (130 - s);
      ASSERT_NEAR(r.rdyn[0], 3.0, 1e-3) << n;
      // Within a step's advance (0.02 m) and the ramp's steps of the closed form.
      ASSERT_NEAR(r.rdyn[1] - 44.0, along, 0.05) << n;
    }
    ASSERT_EQ(r.guidance[kGuFinished - 1], 1);
    EXPECT_NEAR(n * dt, 180.0, 1.0);
    EXPECT_NEAR(r.rdyn[1], 56.0f, 1e-4);
    EXPECT_EQ(r.vref[0], 0.0f);
    EXPECT_EQ(r.vref[1], 0.0f);
  }
}

TEST(Guidance, AZeroLengthSegmentFailsTheLineOfSight) {
  Ref r = guided(kLineOfSight, {{0, 0}, {0, 0}});
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = r.run(1, 0.5f); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("LOS"), std::string::npos) << out;
  EXPECT_NE(out.find("1000"), std::string::npos) << out;
  EXPECT_NE(out.find("5200"), std::string::npos) << out;
}

TEST(Guidance, WaypointsInBodyAxesAreTurnedOnceAtTheStart) {
  testing::ScopedRuntime rt;
  Ref r = guided(kLineOfSight, {{0, 0}, {100, 0}});
  r.guidance[kGuWaypointType - 1] = 1;
  r.state[kStateX] = 10, r.state[kStateY] = 20;
  r.gamma[0] = 0, r.gamma[1] = 1, r.gamma[3] = -1, r.gamma[4] = 0;  // yaw 90 degrees
  ASSERT_EQ(r.run(1), 0);
  EXPECT_FLOAT_EQ(r.waypoints[10], 10);
  EXPECT_FLOAT_EQ(r.waypoints[11], 120);
  ASSERT_EQ(r.run(2), 0);
  EXPECT_FLOAT_EQ(r.waypoints[11], 120);  // not turned again
}

}  // namespace
}  // namespace vork
