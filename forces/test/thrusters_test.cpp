// Thruster dynamics by the edge cases of the model: dead band, rate limit, limits, turning the
// short way, the efficiency table across the +-pi seam, the force and moment, the slipstream.
#include "forces/thrusters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "forces/test/federation_fake.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "core/unit_labels.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// A rotatable thruster (type 4) with the range 0 to 100, TMIMA 10, no dead band, turning at
// 5 deg per unit time, ANGL 0.5 deg; ndir efficiency points.
struct Thruster {
  std::vector<int32_t> k = std::vector<int32_t>(9, 0);
  std::vector<float> r;
  explicit Thruster(int32_t type = 4, int32_t ndir = 0) : r(27 + 3 * ndir, 0.0f) {
    k[kThrType - 1] = type;
    k[kThrIntact - 1] = 1;
    k[kThrLimitSet - 1] = 2;
    k[kThrDirections - 1] = ndir;
    r[kThrRangeTime - 1] = 10;
    r[kThrSmallestTurn - 1] = 0.5f * kRadiansPerDegree;
    r[kThrTurnRate - 1] = 5 * kRadiansPerDegree;
    r[kThrMinimum - 1] = 0;
    r[kThrMaximum - 1] = 100;
    if (ndir == 0) r.resize(28), r[kThrFixedEfficiency - 1] = 1.0f;
  }
  float& operator[](ThrusterReal w) { return r[w - 1]; }
};

TEST(ThrustRateLimit, DeadBandRateAndLimits) {
  Thruster t;
  // A step demand from 0 to 100 is reached after ten increments of 1, not before.
  for (int i = 1; i <= 10; ++i) {
    THRUST_RATE_LIMIT(t.r.data(), 100, 2, 1.0f, 1.0f);
    EXPECT_NEAR(t[kThrThrust], 10.0f * i, 1e-4) << i;
  }
  THRUST_RATE_LIMIT(t.r.data(), 150, 2, 1.0f, 1.0f);
  EXPECT_EQ(t[kThrThrust], 100.0f);  // held at FMAX
  // Dead band 5 % of the range: a demand 4.9 away is ignored however long it is held, 5 is not.
  t[kThrDeadBand] = 0.05f;
  for (int i = 0; i < 20; ++i) THRUST_RATE_LIMIT(t.r.data(), 95.1f, 2, 1.0f, 1.0f);
  EXPECT_EQ(t[kThrThrust], 100.0f);
  THRUST_RATE_LIMIT(t.r.data(), 95.0f, 2, 1.0f, 1.0f);
  EXPECT_NEAR(t[kThrThrust], 95.0f, 1e-4);
  t[kThrDeadBand] = 0;
  // Far below FMIN it jumps to FMIN at once while rising; above FMAX it falls by 10 at most.
  t[kThrThrust] = -50;
  THRUST_RATE_LIMIT(t.r.data(), 100, 2, 1.0f, 1.0f);
  EXPECT_EQ(t[kThrThrust], 0.0f);
  t[kThrThrust] = 150;
  THRUST_RATE_LIMIT(t.r.data(), 50, 2, 1.0f, 1.0f);
  EXPECT_NEAR(t[kThrThrust], 140.0f, 1e-4);
  // The efficiency scales the range; without TMIMA the demand is taken within the limits.
  t[kThrRangeTime] = 0;
  THRUST_RATE_LIMIT(t.r.data(), 100, 2, 1.0f, 0.5f);
  EXPECT_EQ(t[kThrThrust], 50.0f);
}

TEST(Thrrot, TurnsTheShortWayAndIgnoresSmallChanges) {
  Thruster t;
  float f = 0;
  int32_t ierr = 0;
  // A demand 350 degrees away is reached by turning 10 degrees the other way: two steps of 5.
  t[kThrDirection] = 0;
  THRROT(t.k.data(), t.r.data(), 350 * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_NEAR(t[kThrDirection], -5 * kRadiansPerDegree, 1e-5);
  EXPECT_EQ(f, 1.0f);  // no efficiency table
  THRROT(t.k.data(), t.r.data(), 350 * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_NEAR(t[kThrDirection], -10 * kRadiansPerDegree, 1e-5);
  // A change of 0.4 degrees (below ANGL) is ignored; 0.6 is taken whole.
  THRROT(t.k.data(), t.r.data(), -9.6f * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_NEAR(t[kThrDirection], -10 * kRadiansPerDegree, 1e-5);
  THRROT(t.k.data(), t.r.data(), -9.4f * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_NEAR(t[kThrDirection], -9.4f * kRadiansPerDegree, 1e-5);
  // Across the seam: from 178 towards -176 goes up through 180 (5 degrees) and wraps into
  // (-pi, pi].
  t[kThrDirection] = 178 * kRadiansPerDegree;
  THRROT(t.k.data(), t.r.data(), -176 * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_NEAR(t[kThrDirection], -177 * kRadiansPerDegree, 1e-5);
  EXPECT_EQ(ierr, 0);
}

TEST(Thrrot, EfficiencyTableAcrossTheSeam) {
  // Directions 0 to 360 degrees, efficiency 1 - d/720: a thruster at -179 deg is read at 181.
  Thruster t(5, 2);
  t[static_cast<ThrusterReal>(27)] = 0;
  t[static_cast<ThrusterReal>(28)] = 360 * kRadiansPerDegree;
  t[static_cast<ThrusterReal>(29)] = 1.0f;
  t[static_cast<ThrusterReal>(30)] = 0.5f;
  t[kThrDirection] = -179 * kRadiansPerDegree;
  float f = 0;
  int32_t ierr = 0;
  THRROT(t.k.data(), t.r.data(), -179 * kRadiansPerDegree, 1.0f, f, kOut, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(f, 1.0f - 181.0f / 720, 1e-5);
  // One direction: its single efficiency.
  Thruster one(4, 1);
  one[static_cast<ThrusterReal>(28)] = 0.8f;
  THRROT(one.k.data(), one.r.data(), 0, 1.0f, f, kOut, ierr);
  EXPECT_EQ(f, 0.8f);
}

// The statics take a thruster at rest on its demand, whatever its rate, turning speed and dead
// band: the demanded direction (into (-pi, pi]) and the demanded thrust within the limits times
// the efficiency at that direction. A fixed thruster keeps its direction; a failed one is left.
TEST(SettleThrusterOnDemand, DemandWithinTheLimitsAtTheDemandedDirection) {
  struct Case {
    const char* what;
    int32_t type;
    float demand, direction;  // [F], [deg]
    float thrust, settled;    // expected thrust [F] and direction [deg]
  } cases[] = {
      {"rotatable within its range", 4, 60, 120, 60, 120},
      {"rotatable above FMAX times the efficiency", 4, 500, 270, 100 * (1 - 270.0f / 720), -90},
      {"fixed keeps its direction, below FMIN", 1, -30, 45, 0, 10},
  };
  for (const Case& c : cases) {
    Thruster t(c.type, c.type >= 4 ? 2 : 0);
    if (c.type >= 4) {
      t[static_cast<ThrusterReal>(27)] = 0;
      t[static_cast<ThrusterReal>(28)] = 360 * kRadiansPerDegree;
      t[static_cast<ThrusterReal>(29)] = 1.0f;
      t[static_cast<ThrusterReal>(30)] = 0.5f;
    }
    t[kThrDeadBand] = 0.5f;  // half the range: any dynamics would stay where they are
    t[kThrDirection] = 10 * kRadiansPerDegree;
    t[kThrDemandThrust] = c.demand;
    t[kThrDemandDirection] = c.direction * kRadiansPerDegree;
    int32_t ierr = 0;
    EXPECT_TRUE(settle_thruster_on_demand(t.k.data(), t.r.data(), kOut, ierr)) << c.what;
    EXPECT_EQ(ierr, 0) << c.what;
    EXPECT_NEAR(t[kThrThrust], c.thrust, 1e-3) << c.what;
    EXPECT_NEAR(t[kThrDirection], c.settled * kRadiansPerDegree, 1e-5) << c.what;
  }
  Thruster failed;
  failed.k[kThrIntact - 1] = 0;
  failed[kThrDemandThrust] = 50;
  int32_t ierr = 0;
  EXPECT_TRUE(settle_thruster_on_demand(failed.k.data(), failed.r.data(), kOut, ierr));
  EXPECT_EQ(failed[kThrThrust], 0.0f);
}

TEST(Fothr, ForceMomentDynamicsAndFailure) {
  testing::ScopedRuntime rt;
  Thruster t(1);
  t[kThrPosition] = 10;
  t[static_cast<ThrusterReal>(3)] = -4;
  t[static_cast<ThrusterReal>(4)] = 2;
  t[kThrThrust] = 20;
  t[kThrDirection] = 30 * kRadiansPerDegree;
  t[kThrDemandThrust] = 100;
  t[kThrFixedEfficiency] = 0.5f;  // fixed thruster: the range becomes 0 to 50
  const double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double f[6], td[2];
  int32_t ierr = 0;
  FOTHR(t.k.data(), t.r.data(), f, td, 1.0f, gamma, 2, 0, 1, 1, 0, 0, kOut, ierr);
  const double fx = 20 * std::cos(30 * kRadiansPerDegree), fy = 20 * std::sin(30 * kRadiansPerDegree);
  const double want[6] = {fx, fy, 0, -2 * fy, 2 * fx, 10 * fy + 4 * fx};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], want[i], 1e-4) << i;
  EXPECT_NEAR(td[0], 20, 1e-6);
  EXPECT_NEAR(td[1], 30 * kRadiansPerDegree, 1e-6);
  // With the dynamics on the thrust rises by 5 (range 50 over TMIMA 10) within the fixed range.
  FOTHR(t.k.data(), t.r.data(), f, td, 1.0f, gamma, 2, 1, 1, 1, 0, 0, kOut, ierr);
  EXPECT_NEAR(td[0], 25, 1e-5);
  t.k[kThrIntact - 1] = 0;
  FOTHR(t.k.data(), t.r.data(), f, td, 1.0f, gamma, 2, 1, 1, 1, 0, 0, kOut, ierr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], 0.0);
  EXPECT_EQ(td[0], 0.0);
  EXPECT_EQ(ierr, 0);
}

// Thrust 20 along body x at (10, -4, 2) on a body turned 90 degrees: the global force is
// (0, 20, 0) and the moment p x f = (0, 40, 80) in body axes is (-40, 0, 80) globally.
TEST(Fothr, ExportsTheGlobalForceInTheFederationUnitWhenSelected) {
  Thruster t(1);
  t[kThrPosition] = 10;
  t[static_cast<ThrusterReal>(3)] = -4;
  t[static_cast<ThrusterReal>(4)] = 2;
  t[kThrThrust] = 20;
  const double gamma[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  const double global[6] = {0, 20, 0, -40, 0, 80};
  struct Case {
    int32_t module, selected, all, flag;
    const char* mass_unit;
    double factor;  // 0: no export
  };
  const Case cases[] = {
      {3, 0, 1, 0, "Mg", 1000}, {3, 1, 0, 1, "kg", 1},  {3, 1, 0, 0, "Mg", 0},
      {2, 1, 1, 1, "Mg", 0},    {3, 0, 0, 1, "Mg", 0},
  };
  for (const Case& c : cases) {
    testing::FederationFake fed;
    int32_t ierr = 0;
    printed([&] {
      fed.install();
      set_unit_names(std::string("m"), std::string("s"), std::string(c.mass_unit));
      t.k[kThrHla - 1] = c.flag;
      double f[6], td[2];
      FOTHR(t.k.data(), t.r.data(), f, td, 1.0f, gamma, c.module, 0, 2, 3, c.selected, c.all,
            kOut, ierr);
    });
    EXPECT_EQ(ierr, 0);
    if (c.factor == 0) {
      EXPECT_TRUE(fed.updates.empty() && fed.sends.empty()) << c.module << c.selected << c.all;
      continue;
    }
    const HlaHandle object = fed.object(kHlaThruster, 2, 3);
    const std::vector<double> sent = fed.last(object, fed.attribute(kHlaThruster, kHlaThrusterForce));
    ASSERT_EQ(sent.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(sent[i], c.factor * global[i], 1e-9 * c.factor) << i;
    EXPECT_EQ(fed.sends, std::vector<HlaHandle>{object});
  }
  // A refused update is an error of the thruster.
  testing::FederationFake fed;
  int32_t ierr = 0;
  const std::string out = printed([&] {
    fed.install();
    fed.update_status = kBridgeFailed;
    double f[6], td[2];
    FOTHR(t.k.data(), t.r.data(), f, td, 1.0f, gamma, 3, 0, 1, 1, 0, 1, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOTHR"), std::string::npos) << out;
}

TEST(ThrusterSlipstream, ClosedFormAndNoSlipstreamBackwards) {
  Thruster t(6);
  t[kThrDiameter] = 2;
  t[kThrSlipstreamRatio] = 1;
  float v = -1;
  THRUSTER_SLIPSTREAM_VELOCITY(1.025f, t.r.data(), 1000, v);
  const double want = std::sqrt(1000 / (1.025 * 3.1415927)) / (0.89 + 0.149) / std::sqrt(2.0);
  EXPECT_NEAR(v, want, 1e-4 * want);
  THRUSTER_SLIPSTREAM_VELOCITY(1.025f, t.r.data(), -10, v);
  EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// The view over a thruster's records, held to the layout with a worked example: the DP barge's
// first azimuth thruster of examples/moored-barge (type 4 at (40, 10, -4) m, 0 to 300 kN, dead
// band 0.01, limit set 2), its words written where the layout puts them.
TEST(ThrusterRecord, ReadsTheWordsOfTheLayout) {
  int32_t k[9] = {4, 0, 1, 0, 0, 2, 0, 0, 0};
  float r[27] = {};
  r[2 - 1] = 40.0f, r[3 - 1] = 10.0f, r[4 - 1] = -4.0f;  // XTHR, YTHR, ZTHR
  r[9 - 1] = 0.01f;                                       // DBAND
  r[23 - 1] = 0.0f, r[24 - 1] = 300.0f;                   // FMIN, FMAX: words 21 + k, 20 + 2 k
  const ThrusterRecord<const int32_t> t(k, r);
  EXPECT_TRUE(t.steered());
  EXPECT_TRUE(t.intact());
  EXPECT_EQ(t.position(0), 40.0f);
  EXPECT_EQ(t.position(1), 10.0f);
  EXPECT_EQ(t.position(2), -4.0f);
  EXPECT_EQ(t[kThrMaximum], 300.0f);
  EXPECT_EQ(&t.active_limit(), &r[24 - 1]);  // set 2: FMAX weighs it in the allocation
  k[kThrLimitSet - 1] = 1;
  EXPECT_EQ(&t.active_limit(), &r[23 - 1]);  // set 1: FMIN
  EXPECT_FLOAT_EQ(t.dead_band(), 3.0f);      // 0.01 of 300 kN
  k[0] = 3, k[2] = 0;
  EXPECT_FALSE(t.steered());
  EXPECT_FALSE(t.intact());
  // Writable through a view of writable records.
  const ThrusterRecord<int32_t> w(k, r);
  w[kThrThrust] = 12.5f;
  EXPECT_EQ(r[6 - 1], 12.5f);
}

}  // namespace
}  // namespace vork
