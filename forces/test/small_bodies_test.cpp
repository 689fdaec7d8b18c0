// Small bodies: the depth table's limits, and the soil cases worked by hand: a body above the
// soil, held at its maximum penetration, balanced under a small load, stopped within one step,
// sliding, the closed cell's suction after its start time, its fracture and its refusal of
// iterating integrators.
#include "forces/small_bodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

constexpr float kRho = 1.0f, kG = 10.0f;

// Volume 2 (buoyancy 20), no added mass or drag; first soil contact at z = -50, maximum
// penetration -2, soil buoyancy (1 - 2) p g; one soil row FTIPDO 100, FTIPUP -80, FWALL 20,
// FRICH 5; heave mass 50.
struct SmallBody {
  int32_t ndepth = 0, isoil = kOpenStructure, ndfric = 1, ndcap = 0;
  std::vector<float> rsml = std::vector<float>(60, 0.0f);
  std::vector<float> mass = std::vector<float>(kMassModelWords, 0.0f);
  std::vector<double> state = std::vector<double>(12, 0.0);
  double other[3] = {3, -4, -50};
  double force[3] = {}, buoyancy = 0;
  float dt = 0.1f;
  int32_t iter = 0;

  SmallBody() {
    w(kSbVolume) = 2;
    w(kSbFirstContact) = -50;
    w(kSbPenetration) = -2;
    w(kSbBuoyancyArea) = 1;
    w(kSbSoilDensity) = 2;
    soil(100, -80, 20, 5);
    mass[8] = 50;
  }
  float& w(int32_t word) { return rsml[word - 1]; }
  void soil(float down, float up, float wall, float friction) {
    const int32_t s = soil_force_word(ndepth);
    const float row[5] = {-1, down, up, wall, friction};
    for (int32_t i = 0; i < 5; ++i) rsml[s - 1 + i] = row[i];
  }
  int32_t run(double z, double w_speed = 0.0, double t = 1.0) {
    state[kStateZ] = z;
    state[kStateW] = w_speed;
    const float none[3] = {};
    int32_t ierr = 0;
    const SmallBodyTable<float> sb{rsml.data(), ndepth, 0, isoil, ndfric, ndcap};
    FOSMLB(0, 0.0f, sb, state.data(), none, none, kG, kRho, dt, t, iter, mass.data(), force,
           buoyancy, other, kOut, ierr);
    return ierr;
  }
};

TEST(Fosmlb, BodyAboveTheSoilGetsNoSoilForceAndResetsItsCell) {
  SmallBody b;
  b.w(kSbCellWater) = 7, b.w(kSbCellReference) = -60, b.w(kSbCellSuction) = 1;
  ASSERT_EQ(b.run(-49.0, -0.3), 0);
  EXPECT_EQ(b.buoyancy, 20.0);
  for (double f : b.force) EXPECT_EQ(f, 0.0);
  EXPECT_EQ(b.state[kStateW], -0.3);
  EXPECT_EQ(b.w(kSbCellWater), 0.0f);
  EXPECT_EQ(b.w(kSbCellReference), -50.0f);
  EXPECT_EQ(b.w(kSbCellSuction), 0.0f);
}

TEST(Fosmlb, SoilCasesWorkedByHand) {
  struct Case {
    const char* what;
    double z, w, other_z;
    int32_t isoil, ndfric;
    double fz, buoyancy;
    bool fixed;  // horizontal forces cancel the others
  };
  const Case cases[] = {
      // p = -2 = PENETR: held, whatever else acts; buoyancy without the soil part.
      {"held at the maximum penetration", -52.0, -0.5, -50, kOpenStructure, 1, 50 - 20, 20, true},
      // p = -1: buoyancy 20 + 10; at rest under -20 net the soil balances it exactly.
      {"balanced under a small load", -51.0, 0.0, -50, kOpenStructure, 1, 20, 30, true},
      // Net -470 exceeds FTIPDO + FWALL = 120: the full resistance.
      {"full resistance under a large load", -51.0, 0.0, -500, kOpenStructure, 1, 120, 30, true},
      // Moving down at 0.1: the stopping force 50 0.1 / 0.1 = 50 bounds the net force.
      {"stopped within one step", -51.0, -0.1, -50, kOpenStructure, 1, 70, 30, true},
      {"moving down under a large load", -51.0, -0.1, -500, kOpenStructure, 1, 120, 30, true},
      // Moving up at 0.1: FTIPUP - FWALL = -100, stopping force -50.
      {"full resistance on the way up", -51.0, 0.1, 70, kOpenStructure, 1, -100, 30, true},
      {"stopped on the way up", -51.0, 0.1, -20, kOpenStructure, 1, -60, 30, true},
      {"no soil rows: buoyancy and fixation only", -51.0, 0.0, -50, kOpenStructure, 0, 0, 30,
       true},
  };
  for (const Case& k : cases) {
    SmallBody b;
    b.isoil = k.isoil;
    b.ndfric = k.ndfric;
    b.other[2] = k.other_z;
    b.state[kStateU] = 0.4, b.state[kStateV] = -0.2;
    ASSERT_EQ(b.run(k.z, k.w), 0) << k.what;
    EXPECT_NEAR(b.force[2], k.fz, 1e-4) << k.what;
    EXPECT_NEAR(b.buoyancy, k.buoyancy, 1e-4) << k.what;
    if (k.fixed) {
      EXPECT_EQ(b.force[0], -3.0) << k.what;
      EXPECT_EQ(b.force[1], 4.0) << k.what;
      EXPECT_EQ(b.state[kStateU], 0.0) << k.what;
      EXPECT_EQ(b.state[kStateV], 0.0) << k.what;
    }
    if (k.w == 0.0 || k.z == -52.0) {
      EXPECT_EQ(b.state[kStateW], 0.0) << k.what;
    }
  }
}

TEST(Fosmlb, SlidingBodyFeelsFrictionAgainstItsHorizontalMotion) {
  SmallBody b;
  b.isoil = kOpenSliding;
  b.state[kStateU] = 0.3, b.state[kStateV] = -0.4;
  ASSERT_EQ(b.run(-51.0), 0);
  EXPECT_NEAR(b.force[0], -5 * 0.6, 1e-5);
  EXPECT_NEAR(b.force[1], 5 * 0.8, 1e-5);
  EXPECT_EQ(b.state[kStateU], 0.3);
}

// The closed cell: area 1, plug stiffness 10, flow coefficient 1, suction from t = 5; one
// capacity row SOILFR, FRCDEP 1, PSUCT 4.
struct ClosedCell : SmallBody {
  explicit ClosedCell(float capacity) {
    isoil = kClosedCell;
    ndcap = 1;
    w(kSbCavityArea) = 1;
    w(kSbPlugStiffness) = 10;
    w(kSbFlowCoefficient) = 1;
    w(kSbSuctionStart) = 5;
    const int32_t c = soil_capacity_word(ndepth, ndfric);
    const float row[4] = {-1, capacity, 1, 4};
    for (int32_t i = 0; i < 4; ++i) rsml[c - 1 + i] = row[i];
    w(kSbCellReference) = -50;
  }
};

TEST(Fosmlb, SuctionEntersOnlyAfterItsStartTime) {
  for (double t : {5.0, 5.5}) {
    ClosedCell b(1.0e6f);
    ASSERT_EQ(b.run(-51.0, 0.0, t), 0);
    // The cell closes at the body's level; its pressure is 0 and the pressure drop PSUCT = 4
    // after t = 5 draws sqrt(4) dt = 0.2 of water through the plug.
    EXPECT_EQ(b.w(kSbCellReference), -51.0f) << t;
    EXPECT_EQ(b.w(kSbCellSuction), 1.0f) << t;
    EXPECT_NEAR(b.w(kSbCellWater), t > 5.0 ? -0.2f : 0.0f, 1e-6) << t;
  }
}

TEST(Fosmlb, OverloadedCellFracturesBelowTheBody) {
  int32_t ierr = 0;
  std::vector<float> state;
  const std::string out = printed([&] {
    ClosedCell b(0.5f);
    b.w(kSbCellWater) = 2, b.w(kSbCellReference) = -51, b.w(kSbCellSuction) = 1;
    ierr = b.run(-51.0, 0.0, 3.0);
    state = {b.w(kSbCellWater), b.w(kSbCellReference), b.w(kSbCellSuction)};
  });
  ASSERT_EQ(ierr, 0);
  // Cell pressure (2 - 0) 10 = 20 beats the capacity 0.5: the cell opens 1 below the body.
  EXPECT_EQ(state, (std::vector<float>{0, -52, 0}));
  EXPECT_NE(out.find("\n     SOIL FRACTURE AT TIME : 0.3000E+01 PENETRATION -.1000E+01\n"),
            std::string::npos)
      << out;
}

TEST(Fosmlb, ClosedCellRefusesAnIteratingIntegrator) {
  int32_t ierr = 0;
  const std::string out = printed([&] {
    ClosedCell b(1.0e6f);
    b.iter = 1;
    ierr = b.run(-51.0);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("\n\n *** ERROR, INTEGRATION METHOD NOT ALLOWED FOR SOIL PENETRATION\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FOSMLB"), std::string::npos) << out;
}

TEST(Fosmlb, DepthTableLimitsTheHydrodynamicPart) {
  // A depth table of two rows at -10 and 0 relative to ZCOEF = 0, all factors 1 and added mass
  // 3 in heave: above it the body has no buoyancy and no added mass; without any table it is
  // never out of it.
  for (int32_t ndepth : {2, 0}) {
    SmallBody b;
    b.ndepth = ndepth;
    b.isoil = 0;
    b.w(kSbAddedMass + 2) = 3;
    if (ndepth == 2) {
      const float table[22] = {-10, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                               1,   1, 1, 1, 1, 1, 1, 1, 1, 1};
      for (int32_t i = 0; i < 22; ++i) b.rsml[kSbDepthTable - 1 + i] = table[i];
    }
    b.mass[44] = 9;
    ASSERT_EQ(b.run(0.5), 0) << ndepth;
    EXPECT_EQ(b.buoyancy, ndepth == 2 ? 0.0 : 20.0) << ndepth;
    EXPECT_EQ(b.mass[44], ndepth == 2 ? 0.0f : 3.0f) << ndepth;
  }
}

}  // namespace
}  // namespace vork
