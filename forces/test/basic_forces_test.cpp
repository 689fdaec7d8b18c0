#include "forces/basic_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "frame/motion_records.h"
#include "frame/test/print_test_support.h"
#include "frame/system_records.h"

namespace vork {
namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The body-to-global matrix of roll, pitch, yaw in double precision.
std::vector<double> rotation(float roll, float pitch, float yaw) {
  const float a[3] = {roll, pitch, yaw};
  float r[9];
  ROT_MATRIX_FROM_ANGLES(a, r);
  return std::vector<double>(r, r + 9);
}

TEST(BasicForces, LevelGravityActsDownAtTheCentre) {
  const float cog[3] = {2.0f, -3.0f, 1.5f};
  const float mass[7] = {5.0f};
  const float g[1] = {9.81f};
  double f[6];
  FOGRAV(cog, mass, g, kIdentity, f);
  const double mg = 5.0 * 9.81f;
  const double expected[6] = {0, 0, -mg, 3.0 * mg, 2.0 * mg, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expected[i], 1e-9 * mg) << i;
}

// Rolled by 90 degrees, the weight lies along the body's y axis, and its moment about the
// origin is r x F with the centre on the z axis.
TEST(BasicForces, RolledGravityTurnsIntoBodyAxes) {
  const float cog[3] = {0.0f, 0.0f, 2.0f};
  const float mass[7] = {1.0f};
  const float g[1] = {10.0f};
  const auto r = rotation(1.5707964f, 0.0f, 0.0f);
  double f[6];
  FOGRAV(cog, mass, g, r.data(), f);
  EXPECT_NEAR(f[0], 0.0, 1e-6);
  EXPECT_NEAR(f[1], -10.0, 1e-5);
  EXPECT_NEAR(f[2], 0.0, 1e-5);
  EXPECT_NEAR(f[3], 20.0, 1e-4);  // (0, 0, 2) x (0, -10, 0) = (20, 0, 0)
  EXPECT_NEAR(f[4], 0.0, 1e-5);
  EXPECT_NEAR(f[5], 0.0, 1e-6);
}

// Stiffness K = unit matrix: the result is minus the heading-frame offset.
TEST(BasicForces, StiffnessOffsetsAndAngleWrapping) {
  struct Case {
    const char* what;
    double state[kStateU];
    double expected[6];
  };
  const float pi = 3.1415927f;
  const Case cases[] = {
      {"yaw difference 3.2 uses 3.2 - 2 pi", {0, 0, 0, 0, 0, 3.2},
       {0, 0, 0, 0, 0, -(3.2f - 6.2831855f)}},
      {"exactly pi uses -pi", {0, 0, 0, pi, 0, 0}, {0, 0, 0, pi, 0, 0}},
      {"yawed 90 degrees, global x offset 1: d2' = -1", {1, 0, 0, 0, 0, pi / 2},
       {-std::cos(pi / 2), 1, 0, 0, 0, -pi / 2}},
  };
  for (const Case& c : cases) {
    float stiff[42] = {};
    for (int i = 0; i < 6; ++i) stiff[6 + 7 * i] = 1.0f;
    float block[36];
    double f[6];
    FOSTIF(stiff, c.state, kIdentity, block, f);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], c.expected[i], 2e-6) << c.what << " " << i;
    EXPECT_EQ(block[0], 1.0f);
    EXPECT_EQ(block[35], 1.0f);
    EXPECT_EQ(block[1], 0.0f);
  }
}

// The restoring force of a heave offset with a coupled pitch term, and its turn by the heading
// frame of a body pitched by 90 degrees.
TEST(BasicForces, StiffnessProductAndHeadingFrameTurn) {
  float stiff[42] = {};
  stiff[2] = -1.0f;                // reference heave
  stiff[6 + 6 * 2 + 2] = 100.0f;   // K(3,3)
  stiff[6 + 6 * 2 + 4] = 7.0f;     // K(5,3)
  const double state[kStateWords] = {0, 0, 1};
  float block[36];
  double f[6];
  FOSTIF(stiff, state, kIdentity, block, f);
  EXPECT_NEAR(f[2], -200.0, 1e-4);
  EXPECT_NEAR(f[4], -14.0, 1e-5);
  const auto r = rotation(0.0f, 1.5707964f, 0.0f);
  FOSTIF(stiff, state, r.data(), block, f);
  // Pitched by 90 degrees the body x axis points down: R^T (0, 0, -200) = (200, 0, 0).
  EXPECT_NEAR(f[0], 200.0, 1e-3);
  EXPECT_NEAR(f[2], 0.0, 1e-3);
}

TEST(BasicForces, LinearAndQuadraticDamping) {
  float b[36] = {};
  b[0] = 3.0f;        // B(1,1)
  b[6 * 5 + 1] = 2.0f;  // B(2,6)
  const double v[6] = {2, 0, 0, 0, 0, -0.5};
  double f1[6], f2[6];
  FODMP1(b, v, f1);
  FODMP2(b, v, f2);
  EXPECT_DOUBLE_EQ(f1[0], -6.0);
  EXPECT_DOUBLE_EQ(f1[1], 1.0);
  EXPECT_DOUBLE_EQ(f2[0], -12.0);
  EXPECT_DOUBLE_EQ(f2[1], 0.5);  // -2 |-0.5| (-0.5)
  for (int i = 2; i < 6; ++i) EXPECT_EQ(f2[i], 0.0);
}

// Two tanks: an ordinary one with its centre at the start index, a portioned one (kind 2) with
// its centre after its 2 d + 20 portion values.
struct Tanks {
  Tanks() : body(200, 0), records(20, 0), values(80, 0.0f) {
    WordRecord<int32_t, BodyWord> b(body.data());
    b[kTimeMassRecord] = 1;
    b[kTimeMassCountOfBody] = 2;
    records[0] = 1;   // kind
    records[2] = 1;   // values from element 1: centre (1, 2, 0.5), mass at 11
    values[0] = 1.0f;
    values[1] = 2.0f;
    values[2] = 0.5f;
    values[10] = 3.0f;
    records[10] = 2;  // kind 2 with d = 3: centre at 30 + 6 + 21 = 57
    records[11] = 3;
    records[12] = 30;
    values[39] = 2.0f;  // mass at 40
    values[56] = -4.0f;
    values[57] = 0.0f;
    values[58] = 1.0f;
  }
  std::vector<int32_t> body, records;
  std::vector<float> values;
};

TEST(BasicForces, TankWeightsAtTheirCentres) {
  Tanks t;
  const float g[1] = {10.0f};
  double f[6];
  int32_t ierr = 0;
  FOTDM(kIdentity, t.body.data(), 1, t.records.data(), t.values.data(), g, f, 6, ierr);
  EXPECT_EQ(ierr, 0);
  // Weights -30 at (1, 2, 0.5) and -20 at (-4, 0, 1): moments (y w, -x w, 0) summed.
  const double expected[6] = {0, 0, -50, -60, 30 - 80, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expected[i], 1e-4) << i;

  FOTDM(kIdentity, t.body.data(), 0, t.records.data(), t.values.data(), g, f, 6, ierr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f[i], 0.0) << "switch 0";
}

TEST(BasicForces, TankWeightFollowsRollAndPitchOnly) {
  Tanks t;
  const float g[1] = {10.0f};
  double level[6], yawed[6], rolled[6];
  int32_t ierr = 0;
  FOTDM(kIdentity, t.body.data(), 1, t.records.data(), t.values.data(), g, level, 6, ierr);
  const auto y = rotation(0.0f, 0.0f, 1.0f);
  FOTDM(y.data(), t.body.data(), 1, t.records.data(), t.values.data(), g, yawed, 6, ierr);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(yawed[i], level[i], 1e-4) << i;
  const auto r = rotation(1.5707964f, 0.0f, 0.0f);
  FOTDM(r.data(), t.body.data(), 1, t.records.data(), t.values.data(), g, rolled, 6, ierr);
  EXPECT_NEAR(rolled[1], -50.0, 1e-3);
  EXPECT_NEAR(rolled[2], 0.0, 1e-3);
}

TEST(BasicForces, TankWeightEnteredWithAFailureTracesIt) {
  testing::ScopedRuntime run;
  testing::PrintFile print;
  Tanks t;
  const float g[1] = {10.0f};
  double f[6];
  int32_t ierr = -3;
  FOTDM(kIdentity, t.body.data(), 1, t.records.data(), t.values.data(), g, f, print.unit(), ierr);
  EXPECT_EQ(ierr, -1);
  const std::string out = print.contents();
  EXPECT_NE(out.find("ERROR RETURN FROM ROUTINE - FOTDM"), std::string::npos) << out;
  EXPECT_NE(out.find("LABEL 7002"), std::string::npos) << out;
}

}  // namespace
}  // namespace vork
