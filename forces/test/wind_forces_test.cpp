// Wind at a body (power law, stored series, wind field with its store), the wind-coefficient
// force by relative direction, and the wind at a turbine's points in body axes.
#include "forces/wind_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "environment/wind.h"
#include "forces/current_forces.h"
#include "forces/test/result_buffer_fixture.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;
using testing::ResultBufferFixture;
const int32_t kComps[6] = {1, 2, 3, 4, 5, 6};

TEST(WindAtBody, PowerLawGivesTheReferenceSpeedAtTheReferenceHeight) {
  testing::ScopedRuntime rt;
  ResultBufferFixture fx(3, 1);
  const float record[4] = {30 * kRadiansPerDegree, 10.0f, 0.5f, 20.0f};
  const double state[kStateWords] = {};
  struct Case { float zw, speed; };
  for (const Case c : {Case{10, 20}, Case{40, 40}, Case{0, 0}}) {
    const float data[1] = {c.zw};
    float w[3];
    int32_t ierr = 0;
    WIND_AT_BODY(1, 0.0, state, 1, kWindPowerLaw, 2, kComps, 1, 1, fx.view(), data, record, w,
                 kOut, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(w[0], c.speed * std::cos(30 * kRadiansPerDegree), 1e-4);
    EXPECT_NEAR(w[1], c.speed * std::sin(30 * kRadiansPerDegree), 1e-4);
    EXPECT_EQ(w[2], 0.0f);
  }
}

TEST(WindAtBody, SeriesAreReadAlongAndAcrossTheWindAndNeverStored) {
  testing::ScopedRuntime rt;
  ResultBufferFixture fx(3, 1);
  fx.request(kWindVelocityKind, 1, {1, 2});
  fx.at(kWindVelocityKind, 1, 1, 2) = 3;
  fx.at(kWindVelocityKind, 1, 2, 2) = 1;
  const float record[4] = {90 * kRadiansPerDegree, 10, 0.1f, 5};
  const float data[1] = {10};
  const double state[kStateWords] = {};
  float w[3];
  int32_t ierr = 0;
  WIND_AT_BODY(1, 0.0, state, 1, 2, 2, kComps, 2, 1, fx.view(), data, record, w, kOut, ierr);
  EXPECT_NEAR(w[0], -1, 1e-6);  // (u c - v s, v c + u s) with beta 90 degrees
  EXPECT_NEAR(w[1], 3, 1e-6);
  EXPECT_EQ(fx.at(kWindVelocityKind, 1, 1, 2), 3.0f);
}

TEST(WindAtBody, WindFieldIsAskedAtTheBodyAndStoredAlongAndAcross) {
  testing::ScopedRuntime rt;
  int32_t ierr = 0;
  SET_LPU(kOut, 0, 0, 0, ierr);
  const float umvel[3] = {6.0f, 8.0f, 0.0f};
  const float profile[5] = {0, 0, 1, 1, 1};
  wndmod_init_wind_m01(umvel, 0.0f, 10.0f, 3, profile, 1, ierr);
  ASSERT_EQ(ierr, 0);
  ResultBufferFixture fx(3, 1);
  fx.request(kWindVelocityKind, 1, {1, 2});
  const float record[4] = {0, 10, 0.1f, 5};
  const float data[1] = {10};
  const double state[kStateWords] = {0, 0, 10};
  float w[3];
  WIND_AT_BODY(1, 0.0, state, kWindFieldType, 1, 2, kComps, 3, 1, fx.view(), data, record, w,
               kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(w[0], 6, 1e-5);
  EXPECT_NEAR(w[1], 8, 1e-5);
  EXPECT_NEAR(fx.at(kWindVelocityKind, 1, 1, 3), 6, 1e-5);
  EXPECT_NEAR(fx.at(kWindVelocityKind, 1, 2, 3), 8, 1e-5);
  // Without the store flag nothing is written.
  fx.at(kWindVelocityKind, 1, 1, 3) = 0;
  WIND_AT_BODY(1, 0.0, state, kWindFieldType, 1, 2, kComps, 3, 0, fx.view(), data, record, w,
               kOut, ierr);
  EXPECT_EQ(fx.at(kWindVelocityKind, 1, 1, 3), 0.0f);
  TERMINATE_WIND(ierr);
}

// Coefficient table over 0 .. 360 degrees by 45: DOF 1 equal to the direction [rad], DOF k
// constant k otherwise.
struct WindTable {
  float t[9 * 7];
  WindTable() {
    for (int32_t i = 0; i < 9; ++i) {
      t[i] = 45 * kRadiansPerDegree * i;
      t[9 + i] = t[i];
      for (int32_t k = 2; k <= 6; ++k) t[9 * k + i] = static_cast<float>(k);
    }
  }
};

TEST(Fowifo, ForceGoesWithTheSquareOfTheSpeedAtTheRelativeDirection) {
  testing::ScopedRuntime rt;
  WindTable tab;
  float work[18], r[6];
  int32_t ierr = 0;
  const int32_t option[2] = {1, kDragLinear};
  double state[kStateWords] = {};
  const float w[3] = {3, 4, 0};
  FOWIFO(w, 9, tab.t, state, option, work, 18, r, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t k = 2; k <= 6; ++k) EXPECT_NEAR(r[k - 1], 25.0f * k, 1e-3);
  EXPECT_NEAR(r[0], std::atan2(4.0f, 3.0f) * 25, 1e-3);
  // A wind from along x on a body turned 10 degrees meets it at 350 degrees.
  const float wx[3] = {1, 0, 0};
  state[kStateYaw] = 10 * kRadiansPerDegree;
  FOWIFO(wx, 9, tab.t, state, option, work, 18, r, kOut, ierr);
  EXPECT_NEAR(r[0], 350 * kRadiansPerDegree, 1e-4);
  // Relative wind: a body moving with the wind feels none.
  const int32_t relative[2] = {kWindRelative, kDragLinear};
  state[kStateU] = 3;
  state[kStateV] = 4;
  FOWIFO(w, 9, tab.t, state, relative, work, 18, r, kOut, ierr);
  for (float x : r) EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(ierr, 0);
}

TEST(Fowifo, AFailingCoefficientTableIsTraced) {
  WindTable tab;
  tab.t[1] = 2.0f;  // a step above 45 degrees
  float work[18], r[6];
  int32_t ierr = 0;
  const int32_t option[2] = {1, kDragLinear};
  const double state[kStateWords] = {};
  const float w[3] = {1, 1, 0};
  const std::string out =
      printed([&] { FOWIFO(w, 9, tab.t, state, option, work, 18, r, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("FOWIFO"), std::string::npos);
  EXPECT_NE(out.find("500"), std::string::npos);
}

TEST(WindAtRotor, UniformWindIsWrittenInTheRotorFrame) {
  testing::ScopedRuntime rt;
  const double gamma[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // yaw 90 degrees
  const double state[kStateWords] = {};
  const float w[3] = {1, 0, 0.5f};
  const double positions[6] = {1, 2, 3, 4, 5, 6};
  double winds[6] = {};
  int32_t ierr = 0;
  WIND_AT_ROTOR(0.0, state, gamma, 1, w, RotorElementPoints{2, positions, winds}, kOut, ierr);
  // Global (1, 0, 0.5) is (0, -1, 0.5) in body axes: rotor frame (by, bz, bx).
  for (int32_t p = 0; p < 2; ++p) {
    EXPECT_NEAR(winds[3 * p], -1, 1e-6);
    EXPECT_NEAR(winds[3 * p + 1], 0.5, 1e-6);
    EXPECT_NEAR(winds[3 * p + 2], 0, 1e-6);
  }
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace vork
