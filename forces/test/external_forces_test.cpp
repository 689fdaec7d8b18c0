// External forces: the statics return the force as last obtained, transformed and with the
// moment of its attack point; the time domain reads the stored series with its three-row window
// kept inside the block (also on the run's last step in a partial block), takes the federation
// force only as exactly six finite values, and exports the series forces.
#include "forces/external_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "forces/specified_forces.h"
#include "forces/test/federation_fake.h"
#include "forces/test/result_buffer_fixture.h"
#include "core/test/printed.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::FederationFake;
using testing::kOut;
using testing::printed;
using testing::ResultBufferFixture;

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kYaw90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};

struct ExternalForce {
  std::vector<int32_t> ints = std::vector<int32_t>(10, 0);
  std::vector<float> reals = std::vector<float>(9, 0.0f);
  ExternalForceCall call;
  double f[6] = {};
  float record[10] = {};
  ExternalForce(int32_t kind, int32_t frame, std::vector<float> point, std::vector<float> force) {
    ints[kXfoKind - 1] = kind;
    ints[kXfoFrame - 1] = frame;
    std::copy(point.begin(), point.end(), reals.begin());
    std::copy(force.begin(), force.end(), reals.begin() + 3);
    call.kxfo = ints.data();
    call.rxfo = reals.data();
    call.gamma = kIdentity;
    call.lpu = kOut;
  }
  int32_t run() {
    int32_t ierr = 0;
    FOEXT(call, f, record, ierr);
    return ierr;
  }
};

TEST(Foext, StaticsReturnTheStoredForceWithTheMomentOfItsPoint) {
  testing::ScopedRuntime run;
  struct Case {
    const char* what;
    int32_t kind, frame;
    std::vector<float> point, force;
    const double* gamma;
    double body[6];
    // FTOT, then kinds 1 and 2 the force as obtained (no moment of the point), kinds 3 and 4 the
    // global force and the global moment about the body origin.
    float record[7];
  };
  const Case cases[] = {
      {"local (0, 0, 1) at (1, 0, 0)", kUserLibraryForce, kBodyFrame, {1, 0, 0},
       {0, 0, 1, 0, 0, 0}, kIdentity, {0, 0, 1, 0, -1, 0}, {1, 0, 0, 1, 0, 0, 0}},
      {"global x force on a yawed body", kForceSeries, kGlobalFrame, {0, 1, 0},
       {1, 0, 0, 0, 0, 0}, kYaw90, {0, -1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}},
      {"federation force in global axes", kFederationForce, kBodyFrame, {0, 0, 2},
       {0, 3, 0, 0, 0, 0}, kYaw90, {3, 0, 0, 0, 6, 0}, {3, 0, 3, 0, -6, 0, 0}},
  };
  for (const Case& k : cases) {
    ExternalForce x(k.kind, k.frame, k.point, k.force);
    x.call.gamma = k.gamma;
    ASSERT_EQ(x.run(), 0) << k.what;
    for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(x.f[i], k.body[i], 1e-6) << k.what << i;
    for (int32_t i = 0; i < 7; ++i) EXPECT_NEAR(x.record[i], k.record[i], 1e-6) << k.what << i;
    // The stored force is left as it was.
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(x.reals[3 + i], k.force[i]) << k.what;
  }
}

TEST(Foext, UserLibraryForceInTheTimeDomainIsRefused) {
  int32_t ierr = 0;
  const std::string out = printed([&] {
    ExternalForce x(kUserLibraryForce, kBodyFrame, {0, 0, 0}, {1, 0, 0, 0, 0, 0});
    x.call.stage = kTimeDomainStage;
    ierr = x.run();
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("gfexfo_"), std::string::npos) << out;
  EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FOEXT"), std::string::npos) << out;
  EXPECT_NE(out.find("LABEL  400"), std::string::npos) << out;
}

// A block of 6 rows whose series is linear in time: component c at row r is 10 r + c, and the
// rows after `valid` hold values that no window may read.
struct Series {
  ResultBufferFixture buffer{6, 1};
  int32_t valid;
  explicit Series(int32_t valid_rows = 6) : valid(valid_rows) {
    buffer.request(kExternalSeriesKind, 1, {11, 12, 13, 14, 15, 16});
    for (int32_t r = 1; r <= 6; ++r)
      for (int32_t c = 1; c <= 6; ++c)
        buffer.at(kExternalSeriesKind, 1, 10 + c, r) = r <= valid ? 10.0f * r + c : 1.0e6f;
  }
};

TEST(Foext, SeriesWindowStaysInsideTheBlockAndTheRun) {
  struct Case {
    const char* what;
    int32_t it, isub, istep, nsteps, valid;
    double at;  // the time at which the force is expected, in rows
  };
  const Case cases[] = {
      {"first sub-step reads the row", 3, 1, 3, 100, 6, 3.0},
      {"first row of a block", 1, 2, 7, 100, 6, 1.5},
      {"inner row", 3, 2, 9, 100, 6, 3.5},
      {"last row of a block", 6, 2, 12, 100, 6, 6.5},
      {"last step in a partial block", 4, 2, 100, 100, 4, 4.5},
      {"last step at the block's second row", 2, 2, 100, 100, 2, 2.5},
  };
  for (const Case& k : cases) {
    testing::ScopedRuntime run;
    Series s(k.valid);
    ExternalForce x(kForceSeries, kBodyFrame, {0, 0, 0}, {0, 0, 0, 0, 0, 0});
    x.call.stage = kTimeDomainStage;
    x.call.rb = s.buffer.view();
    x.call.it = k.it;
    x.call.isub = k.isub;
    x.call.istep = k.istep;
    x.call.nsteps = k.nsteps;
    x.call.dt = 1.0;
    x.call.dtsub = 0.5;
    ASSERT_EQ(x.run(), 0) << k.what;
    for (int32_t c = 1; c <= 6; ++c) {
      EXPECT_NEAR(x.f[c - 1], 10.0 * k.at + c, 1e-3) << k.what << c;
      // The force as obtained is kept in the record for the next evaluation.
      EXPECT_NEAR(x.reals[2 + c], 10.0 * k.at + c, 1e-3) << k.what << c;
    }
  }
}

TEST(Foext, SeriesShorterThanTheStepIsRefused) {
  for (int32_t it : {0, 7}) {
    int32_t ierr = 0;
    const std::string out = printed([&] {
      Series s;
      ExternalForce x(kForceSeries, kBodyFrame, {0, 0, 0}, {0, 0, 0, 0, 0, 0});
      x.call.stage = kTimeDomainStage;
      x.call.rb = s.buffer.view();
      x.call.it = it;
      ierr = x.run();
    });
    EXPECT_EQ(ierr, -1) << it;
    EXPECT_NE(out.find("DOES NOT COVER THE STEP"), std::string::npos) << out;
    EXPECT_NE(out.find("LABEL  530"), std::string::npos) << out;
  }
}

TEST(Foext, FederationForceIsTakenOnlyAsSixFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> force, point;
    bool ok;
    const char* line;
  };
  const Case cases[] = {
      {"six values and a point", {0, 0, 2000, 0, 0, 0}, {1, 0, 0}, true, nullptr},
      {"seven values", {0, 0, 2000, 0, 0, 0, 1}, {1, 0, 0}, false, "HAS     7 VALUES, 6 EXPECTED"},
      {"five values", {0, 0, 2000, 0, 0}, {1, 0, 0}, false, "HAS     5 VALUES, 6 EXPECTED"},
      {"a NaN", {0, nan, 2000, 0, 0, 0}, {1, 0, 0}, false, "FEDERATION FORCE IS NOT FINITE"},
      {"a point of four values", {0, 0, 2000, 0, 0, 0}, {1, 0, 0, 0}, false,
       "FEDERATION ATTACK POINT HAS     4 VALUES, 3 EXPECTED"},
      {"a point with a NaN", {0, 0, 2000, 0, 0, 0}, {nan, 0, 0}, false,
       "FEDERATION ATTACK POINT IS NOT FINITE"},
  };
  for (const Case& k : cases) {
    int32_t ierr = 0;
    std::vector<float> reals;
    double f[6] = {};
    const std::string out = printed([&] {
      FederationFake fed;
      fed.install();
      const HlaHandle object = FederationFake::object(kHlaExternalForce, 1, 1);
      fed.values[{object, FederationFake::attribute(kHlaExternalForce, kHlaForce)}] = k.force;
      fed.values[{object, FederationFake::attribute(kHlaExternalForce, kHlaAttackPoint)}] =
          k.point;
      ExternalForce x(kFederationForceAndPoint, kGlobalFrame, {0, 5, 0}, {1, 0, 0, 0, 0, 0});
      x.call.stage = kTimeDomainStage;
      x.call.hla_active = 1;
      ierr = x.run();
      reals = x.reals;
      std::copy(x.f, x.f + 6, f);
    });
    if (k.ok) {
      ASSERT_EQ(ierr, 0) << k.what << out;
      // (0, 0, 2) in Mg units at the received point (1, 0, 0): moment (0, -2, 0).
      const double expect[6] = {0, 0, 2, 0, -2, 0};
      for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expect[i], 1e-6) << k.what << i;
      EXPECT_EQ(reals[0], 1.0f);
      EXPECT_EQ(reals[5], 2.0f);
    } else {
      EXPECT_EQ(ierr, -1) << k.what;
      EXPECT_NE(out.find(k.line), std::string::npos) << k.what << "\n" << out;
      EXPECT_NE(out.find("LABEL  600"), std::string::npos) << out;
      // The previous force and point are kept.
      EXPECT_EQ(reals[1], 5.0f) << k.what;
      EXPECT_EQ(reals[3], 1.0f) << k.what;
    }
  }
}

TEST(Foext, LatestFederationForceServesWhenTheFederationIsOff) {
  testing::ScopedRuntime run;
  FederationFake fed;
  fed.install();
  const HlaHandle object = FederationFake::object(kHlaExternalForce, 1, 1);
  fed.values[{object, FederationFake::attribute(kHlaExternalForce, kHlaForce)}] = {
      0, 0, 3000, 0, 0, 0};
  ExternalForce x(kFederationForce, kGlobalFrame, {1, 0, 0}, {0, 0, 0, 0, 0, 0});
  x.call.stage = kTimeDomainStage;
  x.call.hla_active = 1;
  ASSERT_EQ(x.run(), 0);
  x.call.hla_active = 0;
  std::fill(x.f, x.f + 6, 0.0);
  ASSERT_EQ(x.run(), 0);
  EXPECT_NEAR(x.f[2], 3.0, 1e-6);
  EXPECT_NEAR(x.f[4], -3.0, 1e-6);  // the attack point (1, 0, 0) still counts
  EXPECT_TRUE(fed.updates.empty());  // kinds 3 and 4 are never exported
}

TEST(Foext, SeriesForceIsExportedInGlobalAxesAndFederationUnits) {
  testing::ScopedRuntime run;
  FederationFake fed;
  fed.install();
  Series s;
  ExternalForce x(kForceSeries, kBodyFrame, {0, 0, 1}, {0, 0, 0, 0, 0, 0});
  x.ints[kXfoHla - 1] = 1;
  x.call.stage = kTimeDomainStage;
  x.call.rb = s.buffer.view();
  x.call.it = 2;
  x.call.hla_active = 1;
  x.call.gamma = kYaw90;
  ASSERT_EQ(x.run(), 0);
  // Body force (21, 22, 23) with moment (24, 25, 26) + (0, 0, 1) x F = (24 - 22, 25 + 21, 26),
  // turned by the yaw: x' = -y, y' = x.
  const HlaHandle object = FederationFake::object(kHlaExternalForce, 1, 1);
  const std::vector<double> fm =
      fed.last(object, FederationFake::attribute(kHlaExternalForce, kHlaForce));
  const double expect[6] = {-22000, 21000, 23000, -46000, 2000, 26000};
  ASSERT_EQ(fm.size(), 6u);
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(fm[i], expect[i], 1e-2) << i;
  EXPECT_EQ(fed.last(object, FederationFake::attribute(kHlaExternalForce, kHlaAttackPoint)),
            (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(fed.sends.size(), 1u);
}

}  // namespace
}  // namespace vork
