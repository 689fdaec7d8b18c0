// Lifting surfaces: zero force in still water, the z drag alone for a flow along the surface's
// z axis, the force from the slipstream through the angle of attack of a turned surface, the
// mirror symmetry of a mirrored table, the interpolation failures, and the surface behind a
// thruster in the positioning force.
#include "forces/lifting_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/current_forces.h"
#include "forces/positioning_force.h"
#include "forces/test/uniform_current.h"
#include "forces/thrusters.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Builds small lifting-surface records in memory, runs FOLSU on them and compares the six force
// components with closed forms or with a second run. Surface owns the integer record, the real
// record and the spline work array, and its force() makes the call at zero body state. The last
// test hands those same arrays to FOPOSI, then uses force() again to work out the surface's share
// of the total. kFixed is the length of the fixed part of the real record; the coefficient table
// starts right after it, so the constructor, FOLSU and FOPOSI must all be given the same value.
constexpr int32_t kFixed = 32;
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A surface at `pos` with its axes along the body's, angle beta, factors 1, ZDRAG 0.2 and a
// table of n directions with columns c1, c2, c6.
struct Surface {
  std::vector<int32_t> k = std::vector<int32_t>(10, 0);
  // Holds kFixed words, then four blocks of n: directions, C1, C2, C6. With n = 5 that is 52
  // words, and C2 starts at index 32 + 2 * 5 = 42.
  std::vector<float> r;
  std::vector<float> work = std::vector<float>(64, 0.0f);
  Surface(const float* pos, float beta, const std::vector<float>& dirs,
          const std::vector<float>& c1, const std::vector<float>& c2,
          const std::vector<float>& c6, int32_t method = kDragLinear) {
    const int32_t n = static_cast<int32_t>(dirs.size());
    r.assign(kFixed + 4 * n, 0.0f);
    // Record starts are 1-based, so 1 means the first word of r.
    k[kLsuRealStart - 1] = 1;
    k[kLsuInterpolation - 1] = method;
    k[kLsuDirections - 1] = n;
    for (int i = 0; i < 3; ++i) r[kLsuPosition - 1 + i] = pos[i];
    r[kLsuAngle - 1] = beta;
    // The three diagonal terms of a 3 x 3 matrix, at offsets 0, 4 and 8 from its first word; the
    // rest stay zero from the assign above, which makes it the identity.
    r[kLsuAxes - 1] = r[kLsuAxes + 3] = r[kLsuAxes + 7] = 1;
    r[kLsuCurrentFactor - 1] = r[kLsuMotionFactor - 1] = r[kLsuThrusterFactor - 1] = 1;
    r[kLsuZDrag - 1] = 0.2f;
    for (int i = 0; i < n; ++i) {
      r[kFixed + i] = dirs[i];
      r[kFixed + n + i] = c1[i];
      r[kFixed + 2 * n + i] = c2[i];
      r[kFixed + 3 * n + i] = c6[i];
    }
  }
  // nwork is only the length reported to FOLSU; the array behind it keeps its 64 words. A test can
  // therefore claim a short array without a real overrun, but must not claim more than 64.
  int32_t force(double* f, const float* slip, const double* velloc, int32_t current = 0,
                const double* gamma = kIdentity, int32_t nwork = 64) {
    const double state[kStateWords] = {};
    int32_t ierr = 0;
    FOLSU(current, 0.0f, gamma, kFixed, k.data(), r.data(), slip, state, velloc, nwork,
          work.data(), f, kOut, ierr);
    return ierr;
  }
};

// Coefficients linear in the direction: C1 = a, C2 = 2 a, C6 = 3 a over 0 .. 2 pi.
Surface linear_surface(const float* pos, float beta) {
  // Because the coefficients are straight lines in the direction, linear interpolation returns
  // them exactly between the points too, up to rounding. The tests can then use the angle itself
  // as the expected coefficient.
  const std::vector<float> d = {0, kPi / 2, kPi, 1.5f * kPi, kTwoPi};
  std::vector<float> c2, c6;
  for (float a : d) c2.push_back(2 * a), c6.push_back(3 * a);
  return Surface(pos, beta, d, d, c2, c6);
}

TEST(Folsu, StillWaterZeroAndAFlowAlongZGivesOnlyTheZDrag) {
  testing::ScopedRuntime rt;
  const float pos[3] = {-40, 0, -3};
  Surface s = linear_surface(pos, 0.3f);
  const float none[3] = {0, 0, 0};
  const double rest[6] = {};
  double f[6];
  ASSERT_EQ(s.force(f, none, rest), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], 0.0) << i;
  // Heave velocity -1.5: the water comes at +1.5 along the surface's z axis.
  const double heave[6] = {0, 0, -1.5, 0, 0, 0};
  ASSERT_EQ(s.force(f, none, heave), 0);
  const double fz = 0.2 * 1.5 * 1.5;
  // The moment is pos x F with F = (0, 0, fz). Here fz = 0.2 * 2.25 = 0.45, so My = 40 * 0.45 =
  // 18, and Mx is zero because the surface lies at y = 0.
  const double expect[6] = {0, 0, fz, 0 * fz - (-3) * 0, (-3) * 0 - (-40) * fz, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expect[i], 1e-5) << i;
}

TEST(Folsu, SlipstreamAndCurrentThroughTheAngleOfAttackOfATurnedSurface) {
  testing::ScopedRuntime rt;
  const float pos[3] = {-40, 2, -3}, beta = 0.5f;
  Surface s = linear_surface(pos, beta);
  const double rest[6] = {};
  struct Case {
    float slip[3];
    float current[2];
    double yaw;
    float flow[2];  // the relative flow in body axes
  };
  const Case cases[] = {
      {{-2, 0, 0}, {0, 0}, 0, {-2, 0}},               // slipstream only, flow from ahead
      {{0, 0, 0}, {1.2f, 0}, kPi / 2, {0, -1.2f}},    // current across a body turned 90 deg
  };
  for (const Case& c : cases) {
    testing::uniform_current(c.current[0], c.current[1]);
    // Stored by columns, each column a body axis in the global frame. At yaw 90 degrees the body's
    // y axis is global -x, so a current of 1.2 along x arrives as -1.2 along body y.
    const double g[9] = {std::cos(c.yaw), std::sin(c.yaw), 0, -std::sin(c.yaw), std::cos(c.yaw),
                         0, 0, 0, 1};
    double f[6];
    ASSERT_EQ(s.force(f, c.slip, rest, c.current[0] != 0 ? 1 : 0, g), 0);
    const double s2 = c.flow[0] * c.flow[0] + c.flow[1] * c.flow[1];
    double alpha = std::atan2(c.flow[1], c.flow[0]);
    // atan2 gives -pi .. pi while the table runs over 0 .. 2 pi, so negative angles are lifted
    // first. The second case goes from -pi/2 to 4.712, and less beta to 4.212. Both cases stay
    // inside the table after beta is taken off, so no second wrap is needed.
    if (alpha < 0) alpha += 2 * M_PI;
    alpha -= beta;
    const double c1 = alpha, c2 = 2 * alpha, c6 = 3 * alpha;
    // C1 and C2 act along the surface's own axes; turning them by beta brings the force back to
    // body axes.
    const double fx = s2 * (c1 * std::cos(beta) - c2 * std::sin(beta));
    const double fy = s2 * (c1 * std::sin(beta) + c2 * std::cos(beta));
    EXPECT_NEAR(f[0], fx, 1e-3 * std::fabs(fx)) << c.yaw;
    EXPECT_NEAR(f[1], fy, 1e-3 * std::fabs(fy)) << c.yaw;
    EXPECT_NEAR(f[2], 0, 1e-6);
    // C6 gives the moment about the surface itself, and the lever arm terms move it to the body
    // origin. The tolerance scales with x * Fy, the largest term here.
    EXPECT_NEAR(f[5], s2 * c6 + pos[0] * fy - pos[1] * fx, 1e-3 * std::fabs(pos[0] * fy));
  }
}

TEST(Folsu, AMirroredTableGivesMirroredSideForceAndMoment) {
  testing::ScopedRuntime rt;
  // Seven directions over 0 .. 180 degrees mirrored into 13 over 0 .. 360 (C2 and C6 negated),
  // interpolated by spline.
  const float given[7][4] = {{0, 0.1f, 0, 0},       {30, 0.5f, 0.2f, 0.1f},
                             {60, 0.8f, 0.3f, 0.2f}, {90, 1.0f, 0.4f, 0.3f},
                             {120, 0.8f, 0.3f, 0.2f}, {150, 0.5f, 0.2f, 0.1f},
                             {180, 0.1f, 0, 0}};
  std::vector<float> d(13), c1(13), c2(13), c6(13);
  for (int i = 0; i < 7; ++i) {
    d[i] = given[i][0] * kPi / 180, c1[i] = given[i][1], c2[i] = given[i][2], c6[i] = given[i][3];
    // The 180 degree point is its own mirror image and must not be entered twice. The others land
    // at 12 - i: 30 degrees (i = 1) becomes 330 degrees at index 11, and 0 becomes 360 at index
    // 12, which closes the circle.
    if (i < 6) {
      const int m = 12 - i;
      d[m] = kTwoPi - d[i], c1[m] = c1[i], c2[m] = -c2[i], c6[m] = -c6[i];
    }
  }
  const float pos[3] = {-40, 0, 0};
  // With beta zero and the surface on the centreline, neither the turn nor the lever arm adds an
  // asymmetry, so mirrored flows must give mirrored results.
  Surface s(pos, 0.0f, d, c1, c2, c6, kDragSpline);
  const double rest[6] = {};
  for (float theta : {0.4f, 1.3f, 2.6f}) {
    const float up[3] = {2 * std::cos(theta), 2 * std::sin(theta), 0};
    const float down[3] = {up[0], -up[1], 0};
    double a[6], b[6];
    ASSERT_EQ(s.force(a, up, rest), 0);
    ASSERT_EQ(s.force(b, down, rest), 0);
    EXPECT_NEAR(a[0], b[0], 1e-5) << theta;
    EXPECT_NEAR(a[1], -b[1], 1e-5) << theta;
    EXPECT_NEAR(a[5], -b[5], 1e-4) << theta;
    // Guards against a pass by zeros, which would satisfy the mirror checks as well.
    EXPECT_GT(std::fabs(a[1]), 0.01) << theta;
  }
}

TEST(Dragfn, RefusesAShortSplineWorkAndAnUnknownMethod) {
  const float pos[3] = {0, 0, 0};
  const std::vector<float> d = {0, 1, 2, 3, 4, 5, 6};
  Surface s(pos, 0, d, d, d, d, kDragSpline);
  const float slip[3] = {-1, -1, 0};
  const double rest[6] = {};
  double f[6];
  int32_t ierr = 0;
  // The fourth argument from the end of the test's defaults is spelled out only to reach nwork =
  // 4; seven directions need 14 words.
  std::string out = printed([&] { ierr = s.force(f, slip, rest, 0, kIdentity, 4); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find(" *** ERROR, Dimension of help array is      4 required     14"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("DRAGFN"), std::string::npos) << out;
  EXPECT_NE(out.find("FOLSU"), std::string::npos) << out;
  // The next call goes back to the default work length of 64, so the failure can only come from
  // the method number.
  s.k[kLsuInterpolation - 1] = 3;
  out = printed([&] { ierr = s.force(f, slip, rest); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("DRAGFN"), std::string::npos) << out;
}

TEST(Foposi, TheSurfaceBehindAThrusterAddsItsForceAndSetsTheThrust) {
  testing::ScopedRuntime rt;
  // A rotatable thruster at (-35, 0, 0) with thrust 50 along 0.2 rad; the surface 5 behind it.
  std::vector<int32_t> ti(9, 0);
  std::vector<float> tr(28, 0.0f);
  ti[kThrType - 1] = 4, ti[kThrIntact - 1] = 1, ti[kThrLimitSet - 1] = 2;
  ti[kThrLiftingSurface - 1] = 1;
  tr[kThrPosition - 1] = -35, tr[kThrDirection - 1] = 0.2f, tr[kThrThrust - 1] = 50;
  tr[kThrMaximum - 1] = 100, tr[kThrFixedEfficiency - 1] = 1;
  tr[kThrSlipstreamRatio - 1] = 2, tr[kThrDiameter - 1] = 2.5f;
  // Start positions of the thruster's integer and real records, 1-based: its records begin at the
  // first word of each array.
  const int32_t tip[1] = {1}, trp[1] = {1};
  const float pos[3] = {-40, 0, 0};
  Surface s = linear_surface(pos, 0.0f);
  // The link is set from both sides: the thruster record names surface 1 and the surface record
  // names thruster 1.
  s.k[kLsuThruster - 1] = 1;  // behind thruster 1
  double state[kStateWords] = {}, velloc[6] = {};
  float dp[30] = {};
  PositioningCall c;
  c.has_thrusters = true;
  // The call record points into ti, tr and the vectors of s, so none of them may be resized or
  // destroyed while c is in use.
  c.thruster_ints = ti.data(), c.thruster_reals = tr.data();
  c.thruster_int_ptr = tip, c.thruster_real_ptr = trp, c.nthrusters = 1;
  c.state = state, c.gamma = kIdentity, c.velloc = velloc, c.dp_work = dp;
  c.module = kStaticModule, c.iter = 1, c.lpu = kOut;
  c.nsurfaces = 1, c.surface_ints = s.k.data(), c.surface_reals = s.r.data();
  c.surface_fixed_reals = kFixed;
  c.spline_work = s.work.data(), c.nspline = 64;
  float thr[6];
  double total[6];
  int32_t ierr = 0;
  FOPOSI(c, thr, total, ierr);
  ASSERT_EQ(ierr, 0);
  float v = 0;
  THRUSTER_SLIPSTREAM_VELOCITY(c.water_density, tr.data(), 50, v);
  // With a zero slipstream the surface force would vanish and the sums below would hold without
  // testing it.
  ASSERT_GT(v, 0.0f);
  // The water is driven opposite to the thrust, hence the minus signs on the 0.2 rad direction.
  const float slip[3] = {-v * std::cos(0.2f), -v * std::sin(0.2f), 0};
  double fs[6];
  ASSERT_EQ(s.force(fs, slip, velloc), 0);
  const double ft[3] = {50 * std::cos(0.2), 50 * std::sin(0.2), 0};
  EXPECT_NEAR(total[0], ft[0] + fs[0], 1e-3);
  EXPECT_NEAR(total[1], ft[1] + fs[1], 1e-3);
  // The thruster sits at y = 0, so its yaw moment is x * Fy alone: -35 * 50 sin 0.2, about -348.
  EXPECT_NEAR(total[5], -35 * ft[1] + fs[5], 1e-2);
  // Without the surface data the body is refused.
  c.surface_ints = nullptr;
  const std::string out = printed([&] {
    ierr = 0;
    FOPOSI(c, thr, total, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("NO LIFTING SURFACE DATA"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
