// Fender and bumper positioning elements: the single-precision elements against the
// double-precision contact models of the couplings on the same geometry, the closed-form
// characteristic force, both fender sides, the bumper's overlap error, N stored also when zero,
// and the federation export.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/bumper_element.h"
#include "forces/fender_element.h"
#include "forces/positioning_force.h"
#include "forces/test/federation_fake.h"
#include "forces/test/result_buffer_fixture.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::printed;

// A body yawed 20 degrees at (1.7, 0.4, 0) moving at (-0.1, 0.05, 0) and turning at 0.01.
struct Body {
  // Position, angles, velocity and angular velocity in global axes, three of each. Only yaw is
  // non-zero among the angles, so the turn rate of 0.01 about z is the same in body axes and
  // velloc can repeat it.
  double state[kStateWords] = {1.7, 0.4, 0, 0, 0, 0.34906585, -0.1, 0.05, 0, 0, 0, 0.01};
  double gamma[9];
  double velloc[6] = {0, 0, 0, 0, 0, 0.01};
  Body() {
    const double c = std::cos(state[kStateYaw]), s = std::sin(state[kStateYaw]);
    // Read row by row, this turns a global vector into body axes, and velloc must use the same
    // rotation. With c = 0.940 and s = 0.342 the velocity (-0.1, 0.05) becomes about (-0.077,
    // 0.081). Position plays no part, so a test may move the body after construction; a new yaw or
    // velocity would need gamma and velloc again.
    const double g[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) gamma[i] = g[i];
    velloc[0] = c * state[kStateU] + s * state[kStateV];
    velloc[1] = -s * state[kStateU] + c * state[kStateV];
  }
};

// A fender with a characteristic of 3 points: 0 -> 200, 0.5 -> 50, 1.0 -> 0 and damping 40.
struct Fender {
  std::vector<int32_t> k = std::vector<int32_t>(11, 0);
  // The kFen constants count words from 1, hence the -1 at every index. The 38 fixed words are
  // followed by the table, 3 columns of 3 points; another point count changes this size.
  std::vector<float> r = std::vector<float>(38 + 9, 0.0f);
  // Side decides the axes of the arguments. For side 1 the point is in body axes and the plane in
  // global axes; for side 0 it is the other way round.
  Fender(int32_t side, const float* point, const float* plane_point, const float* normal,
         const float* ex, const float* ey) {
    k[0] = kFender;
    k[kFenPointCount - 1] = 3, k[kFenModel - 1] = kFenderPoint, k[kFenInterpolationCode - 1] = 1;
    k[kFenSide - 1] = side;
    k[kFenFriction - 1] = kFenderSliding;
    r[kFenDampingExponent - 1] = 1, r[kFenSmallestVelocity - 1] = 0.01f;
    r[kFenDynamicFriction - 1] = 0.1f, r[kFenStaticFriction - 1] = 0.2f;
    r[kFenFrictionStiffness - 1] = 1e3f;
    for (int i = 0; i < 3; ++i) {
      r[kFenPoint - 1 + i] = point[i], r[kFenPlanePoint - 1 + i] = plane_point[i];
      r[kFenNormal - 1 + i] = normal[i], r[kFenPlaneX - 1 + i] = ex[i];
      r[kFenPlaneY - 1 + i] = ey[i];
    }
    // The second index has no -1 because it is the next word: both half-lengths of the plane are
    // 5.
    r[kFenHalfLengths - 1] = r[kFenHalfLengths] = 5;
    // Stored column by column: distances, then forces, then dampings. The twin therefore finds its
    // three columns at offsets 0, 3 and 6.
    const float cols[9] = {0, 0.5f, 1.0f, 200, 50, 0, 40, 40, 40};
    for (int i = 0; i < 9; ++i) r[kFenColumns - 1 + i] = cols[i];
  }
  // The same contact through the couplings' double-precision model.
  void twin(const Body& b, double* load, double* result) {
    // The model gets pointers to the contact word and the anchor. Working on copies keeps k and r
    // as they were, so the element tested afterwards starts from the same state.
    std::vector<int32_t> kk = k;
    std::vector<double> d(r.begin(), r.end());
    const auto w = [&](int32_t word) { return d.data() + (word - 1); };
    const bool on_body = k[kFenSide - 1] == kFenderPointOnBody;
    // Zero motion and the identity matrix describe the ground, the partner that does not move.
    const double zero[12] = {}, id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double reserved2[6], load1[6], load2[6];
    int32_t ierr = 0;
    // The partner with the fender point comes first and the one with the plane second, so body and
    // ground swap places with the side. The flag 1 goes with the ground in both cases.
    FOFEN_D(on_body ? 0 : 1, on_body ? 1 : 0, on_body ? b.state : zero, on_body ? b.gamma : id,
            on_body ? b.velloc : zero, w(kFenPoint), on_body ? zero : b.state,
            on_body ? id : b.gamma, &kk[kFenContact - 1], w(kFenPlaneX), w(kFenPlaneY),
            *w(kFenHalfLengths), w(kFenHalfLengths)[1], on_body ? zero : b.velloc,
            w(kFenNormal), w(kFenPlanePoint), *w(kFenSmallestVelocity), w(kFenAnchor),
            kk[kFenFriction - 1], *w(kFenFrictionStiffness), *w(kFenStaticFriction),
            *w(kFenDynamicFriction), *w(kFenDampingExponent), kk[kFenModel - 1],
            kk[kFenFirst - 1], w(kFenRollerAxis), w(kFenReserved), reserved2,
            kk[kFenInterpolationCode - 1], 0, 3, w(kFenColumns), w(kFenColumns) + 3,
            w(kFenColumns) + 6, result, load1, load2, kOut, ierr);
    // ASSERT_EQ needs a function returning void, hence the output pointers. A failure here ends
    // twin but not the test that called it.
    ASSERT_EQ(ierr, 0);
    // Of the two opposite partners, take the load on the moving body: the first for side 1, the
    // second for side 0.
    for (int i = 0; i < 6; ++i) load[i] = on_body ? load1[i] : load2[i];
  }
};

// All components share one tolerance, set by the largest reference value, so a small component is
// not held to its own size. A largest value of 110 allows 0.0022; an all-zero reference leaves
// 1e-6.
void expect_single_precision(const double* a, const double* b, int32_t n, const char* what) {
  double scale = 0;
  for (int i = 0; i < n; ++i) scale = std::fmax(scale, std::fabs(b[i]));
  for (int i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[i], 2e-5 * scale + 1e-6) << what << " " << i;
}

TEST(Foelm2, AgreesWithTheCouplingsDoubleModelOnBothSides) {
  testing::ScopedRuntime rt;
  Body b;
  // Side 1: the fender point (8, 1, 0) on the body (at x = 8.88 in global axes) against a quay
  // face x = 9.4 facing -x.
  const float point[3] = {8, 1, 0}, quay[3] = {9.4f, 0, 0}, n_quay[3] = {-1, 0, 0};
  const float ex[3] = {0, 1, 0}, ey[3] = {0, 0, 1};
  // Side 0: a fixed fender point 0.4 off the body's side y = 3 (facing +y), opposite x = 2.
  const float fixed_point[3] = {2.42f, 4.28f, 0}, side[3] = {0, 3, 0}, n_side[3] = {0, 1, 0};
  const float sx[3] = {1, 0, 0}, sy[3] = {0, 0, 1};
  for (int32_t s : {1, 0}) {
    // A new fender per side starts with contact word and anchor at zero. Both contacts lie inside
    // the half-length 5: the point of side 1 is at global y = 4.08, that of side 0 at body x =
    // 2.0.
    Fender f = s == 1 ? Fender(1, point, quay, n_quay, ex, ey)
                      : Fender(0, fixed_point, side, n_side, sx, sy);
    double expect[6], result[6];
    f.twin(b, expect, result);
    double out[8], magnitude = 0;
    int32_t ierr = 0;
    FOELM2(f.k.data(), f.r.data(), b.state, b.gamma, b.velloc, out, magnitude, 0, 0, 0, 2, 1, 1,
           kOut, ierr);
    ASSERT_EQ(ierr, 0) << s;
    // Without contact both models could return zeros and the comparison would prove nothing.
    EXPECT_GT(magnitude, 10.0) << s;  // in contact
    expect_single_precision(out, expect, 6, s == 1 ? "side 1" : "side 0");
    EXPECT_NEAR(out[6], result[4], 1e-4 * std::fabs(result[4])) << s;
    // Friction is measured against the normal force, since its own value may be near zero and
    // would leave almost no tolerance.
    EXPECT_NEAR(out[7], result[5], 1e-4 * std::fabs(result[4])) << s;
    EXPECT_NEAR(magnitude, result[0], 1e-4 * result[0]) << s;
  }
}

// A body at rest at (2.5, 0, 0) with the fender point (8, 1, 0) at x = 10.5, 0.3 before the
// quay face x = 10.8, without friction.
struct AtRest {
  double state[kStateWords] = {2.5}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, vel[6] = {};
  Fender f = fender();
  static Fender fender() {
    const float point[3] = {8, 1, 0}, quay[3] = {10.8f, 0, 0}, n_quay[3] = {-1, 0, 0};
    const float ex[3] = {0, 1, 0}, ey[3] = {0, 0, 1};
    Fender f(1, point, quay, n_quay, ex, ey);
    // The dynamic coefficient stays 0.1; the tests still expect zero friction because this body
    // has no velocity.
    f.r[kFenStaticFriction - 1] = 0;
    return f;
  }
};

TEST(Foelm2, TheNormalForceFollowsTheCharacteristicAtRest) {
  testing::ScopedRuntime rt;
  AtRest a;
  Fender& f = a.f;
  double* state = a.state;
  double* gamma = a.gamma;
  double* vel = a.vel;
  double out[8], magnitude = 0;
  int32_t ierr = 0;
  FOELM2(f.k.data(), f.r.data(), state, gamma, vel, out, magnitude, 0, 0, 0, 2, 1, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // Linear between 0 -> 200 and 0.5 -> 50 at the gap 0.3. Nothing moves, so damping adds nothing.
  // Rounding 10.8 to float shifts the gap by less than 5e-7, which at 300 per unit length stays
  // far below the tolerance 1e-3.
  const double n = 200 - 150 * 0.3 / 0.5;  // 110
  EXPECT_NEAR(out[6], n, 1e-3);
  EXPECT_NEAR(out[0], -n, 1e-3);
  EXPECT_NEAR(out[5], 1 * n, 1e-3);  // (8, 1, 0) x (-n, 0, 0) = (0, 0, n)
  EXPECT_NEAR(out[7], 0, 1e-6);
}

TEST(Foposi, StoresTheFendersNormalAndFrictionForce) {
  testing::ScopedRuntime rt;
  AtRest a;
  Fender& f = a.f;
  // Start addresses count from 1, so one array serves both the integer and the real words of the
  // single element.
  const int32_t ptr[1] = {1};
  testing::ResultBufferFixture rb(1, 1);
  // The numbers requested here are the ones read back below: 1 is the x force, 17 the normal and
  // 18 the friction force.
  rb.request(kPositioningResponse, 1, {10, 17, 18, 1});
  PositioningCall c;
  c.has_elements = true;
  c.element_ints = f.k.data(), c.element_reals = f.r.data();
  c.element_int_ptr = ptr, c.element_real_ptr = ptr, c.nelements = 1;
  c.state = a.state, c.gamma = a.gamma, c.velloc = a.vel;
  c.module = kStaticModule, c.lpu = kOut;
  c.store_flag = 1, c.rb = rb.view(), c.irow = 1;
  float thr[6];
  double total[6];
  int32_t ierr = 0;
  FOPOSI(c, thr, total, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(rb.at(kPositioningResponse, 1, 10, 1), 110, 1e-3);
  EXPECT_NEAR(rb.at(kPositioningResponse, 1, 17, 1), 110, 1e-3);
  EXPECT_EQ(rb.at(kPositioningResponse, 1, 18, 1), 0.0f);
  EXPECT_NEAR(rb.at(kPositioningResponse, 1, 1, 1), -110, 1e-3);
  // With a single element the total is its own load: lever arm y = 1 times 110.
  EXPECT_NEAR(total[5], 110, 1e-3);
}

// A bumper along the body's x axis at y = 3 from x = -5 to 5 against a vertical post at
// (0, 4.5) in global axes; characteristic 0 -> 300, 1 -> 100, 2 -> 0, damping 20.
struct Bumper {
  std::vector<int32_t> k = std::vector<int32_t>(6, 0);
  std::vector<float> r = std::vector<float>(17 + 9, 0.0f);
  Bumper() {
    k[0] = kBumper, k[kBuPointCount - 1] = 3, k[kBuInterpolation - 1] = 1;
    r[kBuDampingExponent - 1] = 1, r[kBuSmallestVelocity - 1] = 0.01f;
    const float ends[12] = {-5, 3, 0, 5, 3, 0, 0, 4.5f, -5, 0, 4.5f, 5};
    // Six values in a row fill both ends of a segment, which relies on the second end's words
    // following the first's directly. The bumper's ends are in body axes, the post's in global
    // axes.
    for (int i = 0; i < 6; ++i) r[kBuEnd1 - 1 + i] = ends[i], r[kBuFixed1 - 1 + i] = ends[6 + i];
    const float cols[9] = {0, 1, 2, 300, 100, 0, 20, 20, 20};
    for (int i = 0; i < 9; ++i) r[kBuColumns - 1 + i] = cols[i];
  }
  // Returns the error code. The defaults make a static run without export; the export test passes
  // module 3 and hla_all 1, and finds its object by the 1 and 3 given to FOELM3 here.
  int32_t run(const double* state, const double* gamma, const double* vel, double* out,
              double& n, int32_t module = 2, int32_t hla_all = 0) {
    int32_t ierr = 0;
    FOELM3(k.data(), r.data(), state, gamma, vel, out, n, 0, hla_all, module, 1, 3, kOut, ierr);
    return ierr;
  }
};

TEST(Foelm3, AgreesWithTheCouplingsDoubleModelAndTheCharacteristic) {
  testing::ScopedRuntime rt;
  Body b;
  // The post now lies at about (1.0, 4.21) in body axes, beside the bumper with a gap of 1.21.
  // That gives about 79 before damping, clearly in contact.
  b.state[kStateX] = 0.5, b.state[kStateY] = 0.2;
  Bumper u;
  double out[8], n = 0;
  ASSERT_EQ(u.run(b.state, b.gamma, b.velloc, out, n), 0);
  EXPECT_GT(n, 10.0);
  // The element writes N back into its own real words, rounded to float.
  EXPECT_EQ(u.r[kBuNormalForce - 1], static_cast<float>(n));
  std::vector<double> d(u.r.begin(), u.r.end());
  const double zero[12] = {}, id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double result[5], load1[6], load2[6];
  int32_t ierr = 0;
  FOBUMP_D(0, 1, &d[kBuEnd1 - 1], &d[kBuEnd2 - 1], b.state, b.gamma, b.velloc, &d[kBuFixed1 - 1],
           &d[kBuFixed2 - 1], zero, id, zero, d[kBuSmallestVelocity - 1],
           d[kBuDampingExponent - 1], 1, 3, &d[kBuColumns - 1], &d[kBuColumns + 2],
           &d[kBuColumns + 5], result, load1, load2, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // The bumper's carrier is the first partner, so the load on the body is load1.
  expect_single_precision(out, load1, 6, "bumper");
  EXPECT_NEAR(n, result[0], 1e-4 * result[0]);
  // These are the places where a fender returns its normal and friction force; a bumper leaves
  // them zero.
  EXPECT_EQ(out[6], 0.0);
  EXPECT_EQ(out[7], 0.0);
  // At rest on the body axes: the gap 1.5 gives 50 along -y, at the contact point (-2, 3, 0) of
  // the body for a body at x = 2.
  const double state[kStateWords] = {2}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, vel[6] = {};
  ASSERT_EQ(u.run(state, gamma, vel, out, n), 0);
  // Halfway between 1 -> 100 and 2 -> 0.
  EXPECT_NEAR(n, 50, 1e-3);
  EXPECT_NEAR(out[1], -50, 1e-3);
  EXPECT_NEAR(out[5], (-2) * (-50), 1e-3);
}

TEST(Foelm3, OverlapFailsAndAZeroForceIsStored) {
  Bumper u;
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, vel[6] = {};
  // Beyond the end of the bumper: no force, N stored as 0.
  u.r[kBuNormalForce - 1] = -1;
  // The bumper now spans x = -11 to -1 and the post at x = 0 is 1 beyond its end. This is a valid
  // state, not an error.
  const double past[12] = {-6};
  double out[8], n = -1;
  ASSERT_EQ(u.run(past, gamma, vel, out, n), 0);
  EXPECT_EQ(n, 0.0);
  EXPECT_EQ(u.r[kBuNormalForce - 1], 0.0f);
  // The fixed segment on the line of the bumper.
  const float along[6] = {-2, 3, 0, 8, 3, 0};
  // With the body at the origin both segments lie on y = 3 and share x = -2 to 5. Their distance
  // is zero, which gives the force no direction.
  for (int i = 0; i < 6; ++i) u.r[kBuFixed1 - 1 + i] = along[i];
  const double state[kStateWords] = {};
  int32_t ierr = 0;
  const std::string text = printed([&] { ierr = u.run(state, gamma, vel, out, n); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("Lines are overlapping"), std::string::npos) << text;
  EXPECT_NE(text.find("FOELM3"), std::string::npos) << text;
}

TEST(Foelm3, ExportsItsPointsAndTensionsInDynamicRuns) {
  testing::ScopedRuntime rt;
  FederationFake fed;
  fed.install();
  Bumper u;
  const double state[kStateWords] = {2, 0, 1}, gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, vel[6] = {};
  double out[8], n = 0;
  ASSERT_EQ(u.run(state, gamma, vel, out, n, 3, 1), 0);
  const HlaHandle obj = FederationFake::object(kHlaPositioningGroup, 1, 3);
  const auto points = fed.last(obj, FederationFake::attribute(kHlaPositioningGroup,
                                                              kHlaNodeCoordinates));
  const auto tensions = fed.last(obj, FederationFake::attribute(kHlaPositioningGroup,
                                                                kHlaElementResults));
  // Four points of three coordinates: the bumper's ends, then the post's. The x of the first is -5
  // + 2 = -3, and index 7 is the y of the post's first end, which stays put.
  ASSERT_EQ(points.size(), 12u);
  EXPECT_EQ(points[0], -3.0);  // the first bumper end moved with the body
  EXPECT_EQ(points[2], 1.0);
  EXPECT_EQ(points[7], 4.5);
  ASSERT_EQ(tensions.size(), 2u);
  // Exported at 1000 times N: the gap 1.5 gives 50, sent as 50000.
  EXPECT_NEAR(tensions[0], 1000 * n, 1e-6);
  ASSERT_EQ(fed.sends.size(), 1u);
  // A static run exports nothing; a failing export is an error.
  ASSERT_EQ(u.run(state, gamma, vel, out, n, 2, 1), 0);
  // hla_all is still 1, so it is the module that holds the export back.
  EXPECT_EQ(fed.sends.size(), 1u);
  fed.send_status = kBridgeFailed;
  int32_t ierr = 0;
  const std::string text = printed([&] {
    fed.install();
    ierr = u.run(state, gamma, vel, out, n, 3, 1);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("FOELM3"), std::string::npos) << text;
}

}  // namespace
}  // namespace vork
