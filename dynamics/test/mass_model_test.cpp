// The mass model and the time-dependent masses, checked against the momentum of a rigid body:
// with the 6 x 6 matrix M about the origin, M (v, w) must give the linear momentum m (v + w x c)
// and the angular momentum m c x v + I w, whatever the block layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dynamics/mass_model.h"
#include "dynamics/time_dependent_mass.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "forces/module/force_module.h"
#include "forces/user_libraries.h"
#include "core/packing.h"
#include "frame/allocation.h"
#include "frame/motion_records.h"
#include "frame/system_records.h"
#include "forces/force_sums.h"
#include "forces/test/force_sum_fixture.h"
#include "qob/database.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;
using Vec3 = std::array<double, 3>;

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Element (i, j), from 1, of a 36-word block: four 3 x 3 blocks by columns.
double element(const float* m36, int32_t i, int32_t j) {
  const int32_t block = (i > 3 ? 1 : 0) + (j > 3 ? 2 : 0);
  return m36[9 * block + 3 * ((j - 1) % 3) + (i - 1) % 3];
}

std::array<double, 6> times(const float* m36, const std::array<double, 6>& x) {
  std::array<double, 6> y{};
  for (int32_t i = 1; i <= 6; ++i) {
    for (int32_t j = 1; j <= 6; ++j) y[i - 1] += element(m36, i, j) * x[j - 1];
  }
  return y;
}

// The momentum of a rigid body of mass m, centre c and inertia I (3 x 3) about the origin.
void expect_momentum(const float* m36, double m, const Vec3& c, const double inertia[3][3]) {
  const Vec3 v{0.3, -1.1, 0.7}, w{-0.2, 0.5, 0.9};
  const auto y = times(m36, {v[0], v[1], v[2], w[0], w[1], w[2]});
  const Vec3 wc = cross(w, c), cv = cross(c, v);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(y[i], m * (v[i] + wc[i]), 1e-3) << i;
    double iw = 0;
    for (int32_t j = 0; j < 3; ++j) iw += inertia[i][j] * w[j];
    EXPECT_NEAR(y[3 + i], m * cv[i] + iw, 1e-3) << i;
  }
}

struct SmallBody {
  std::vector<float> data = std::vector<float>(kSbDepthTable - 1 + 5 * 3, 0.0f);
  SmallBody() {
    data[kSbAddedMass - 1] = 10, data[kSbAddedMass] = 20, data[kSbAddedMass + 1] = 30;
    data[kSbDepthReference - 1] = -5;
    const float table[15] = {-20, -10, 0,        // depths
                             1, 1, 1,            // RVOL
                             0.5f, 1, 2,         // RAM1
                             1, 1, 1,            // RAM2
                             0.2f, 0.4f, 0.6f};  // RAM3
    for (int32_t i = 0; i < 15; ++i) data[kSbDepthTable - 1 + i] = table[i];
  }
};

struct Body {
  float mass[7] = {1000, 5e4f, -300, 6e4f, 200, -100, 7e4f};
  float cog[3] = {2, -1, 3};
  float added[36];
  float position[6] = {0, 0, 0, 0.1f, -0.2f, 0.3f};
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double state[kStateWords] = {};
  float model[kMassModelWords];
  SmallBody small;
  Body() {
    for (int32_t i = 0; i < 36; ++i) added[i] = static_cast<float>(i + 1);
  }
  int32_t masmat(int32_t dof, int32_t added_flag, int32_t slender, int32_t ndepth,
                 int32_t small_flag, int32_t ibody = 1) {
    int32_t ierr = 0;
    MASMAT(dof, mass, added, added_flag, slender, nullptr, nullptr, 0, nullptr, cog, model,
           nullptr, nullptr, ndepth, small.data.data(), position, small_flag, rotation, state,
           ibody, kOut, ierr);
    return ierr;
  }
};

TEST(Masmat, SixDofBodyCarriesTheMomentumOfItsMassCentreAndInertia) {
  testing::ScopedRuntime rt;
  Body b;
  ASSERT_EQ(b.masmat(kSixDofClass, 1, 0, 0, 0), 0);
  const double inertia[3][3] = {{5e4, -300, 200}, {-300, 6e4, -100}, {200, -100, 7e4}};
  expect_momentum(b.model, 1000, {2, -1, 3}, inertia);
  // The added mass, column by column as the reader keeps it, in the blocks of the model.
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t r = 0; r < 6; ++r)
      EXPECT_EQ(b.model[36 + mass_block_word(r, c)], b.added[r + 6 * c]) << r << " " << c;
  for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(b.model[72 + i], b.model[i]) << i;
  // Without the added-mass flag the added-mass block stays zero, whatever the array holds.
  ASSERT_EQ(b.masmat(kSixDofClass, 0, 0, 0, 0), 0);
  for (int32_t i = 36; i < 72; ++i) EXPECT_EQ(b.model[i], 0.0f) << i;
}

TEST(Masmat, SlenderElementsAddTheirStripMassesAndStillWaterAddedMass) {
  testing::ScopedRuntime rt;
  Body b;
  // One element of length 10 along body x at z = -1, 5 strips, 2 per unit length, added mass
  // 3 and 4 per unit length across it, element axes the body axes.
  int32_t kdhf[8] = {5, 0, 0, 0, 1, 0, 1, 0};
  float rdhf[20] = {};
  rdhf[kElMass - 1] = 2;
  const float ends[6] = {-5, 0, -1, 5, 0, -1};
  std::copy(ends, ends + 6, rdhf + (kElEnd1 - 1));
  rdhf[kElAddedMass] = 3;
  rdhf[kElAddedMass + 1] = 4;
  const float frames[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t ierr = 0;
  MASMAT(kSixDofClass, b.mass, b.added, 0, 1, kdhf, rdhf, 1, frames, b.cog, b.model, nullptr,
         nullptr, 0, nullptr, b.position, 0, b.rotation, b.state, 1, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // Five masses of 4 at x = -4, -2, 0, 2, 4 (z = -1) on top of the body: mass 1020, centre
  // (1000 c + 20 (0, 0, -1)) / 1020, inertia with the strips' parallel-axis terms.
  const double m = 1020;
  const Vec3 c{2000.0 / m, -1000.0 / m, (3000.0 - 20.0) / m};
  double inertia[3][3] = {{5e4, -300, 200}, {-300, 6e4, -100}, {200, -100, 7e4}};
  for (double x : {-4.0, -2.0, 0.0, 2.0, 4.0}) {
    const double r[3] = {x, 0, -1};
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t j = 0; j < 3; ++j)
        inertia[i][j] += 4 * ((i == j ? r[0] * r[0] + r[1] * r[1] + r[2] * r[2] : 0) - r[i] * r[j]);
  }
  expect_momentum(b.model, m, c, inertia);
  // Every strip is submerged: the added mass across the element is 3 and 4 times its length.
  EXPECT_NEAR(element(b.model + 36, 1, 1), 0.0, 1e-6);
  EXPECT_NEAR(element(b.model + 36, 2, 2), 30.0, 1e-5);
  EXPECT_NEAR(element(b.model + 36, 3, 3), 40.0, 1e-5);
  // Heave added mass at x moves a pitch moment -x 8 per strip: they cancel about x = 0.
  EXPECT_NEAR(element(b.model + 36, 5, 3), 0.0, 1e-4);
  EXPECT_NEAR(element(b.model + 36, 5, 5), 8.0 * (16 + 4 + 0 + 4 + 16) + 0.0, 1e-3);
}

TEST(Masmat, SmallVolumeAddedMassFollowsTheDepthFactors) {
  testing::ScopedRuntime rt;
  // Depth argument d = z - (-5); the table's last depth is 0.
  struct Case {
    float z;
    int32_t ndepth, small_flag;
    float am[3];
  };
  const Case cases[] = {
      {-10, 3, 1, {15, 20, 15}},    // d = -5: halfway between -10 and 0
      {-5, 3, 1, {20, 20, 18}},     // exactly at the last depth: the last row
      {-4.9f, 3, 1, {0, 0, 0}},     // above it: out of the water
      {-30, 3, 1, {5, 20, 6}},      // below the first depth: the first row
      {100, 0, 1, {10, 20, 30}},    // no table: the full submerged added mass
      {-10, 3, 0, {0, 0, 0}},       // the small-volume added mass does not apply
  };
  for (const Case& k : cases) {
    Body b;
    b.position[2] = k.z;
    ASSERT_EQ(b.masmat(kThreeDofClass, 1, 0, k.ndepth, k.small_flag), 0) << k.z;
    for (int32_t i = 0; i < 36; ++i) {
      const float structural = (i == 0 || i == 4 || i == 8) ? 1000.0f : 0.0f;
      EXPECT_EQ(b.model[i], structural) << i;
      EXPECT_EQ(b.model[72 + i], structural) << i;
      const bool diagonal = i == 0 || i == 4 || i == 8;
      const float am = diagonal ? k.am[i / 4] : 0.0f;
      EXPECT_NEAR(b.model[36 + i], am, 1e-4f) << k.z << " word " << 37 + i;
    }
  }
}

TEST(Masmat, DepthTableThatCannotBeInterpolatedNamesTheBody) {
  Body b;
  b.small.data[kSbDepthTable] = -30;  // depths -20, -30, 0: out of order
  b.position[2] = -12;
  int32_t ierr = 0;
  const std::string out = printed([&] { ierr = b.masmat(kThreeDofClass, 0, 0, 3, 1, 3); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("*** ERROR in routine CALVMD.  ILAB =  1"), std::string::npos) << out;
  EXPECT_NE(out.find(" *** ERROR for body number  3\n"), std::string::npos) << out;
}

TEST(Prpeqm, EveryBodyGetsItsRotationAndItsOwnTables) {
  testing::ScopedRuntime rt;
  constexpr int32_t kKey = 200, kStatus = 70;
  std::vector<int32_t> keys(2 * kKey, 1), status(2 * kStatus, 0);
  BodyKeyRecord<int32_t> k2(keys.data(), kKey, 2);
  k2[kAddedMassStart] = 37;  // body 2's added mass is the second block of array 26
  BodyGroupStatus<int32_t>(status.data(), kStatus, 2)[kAddedMassStatus] = 1;
  const int32_t dof[2] = {kSixDofClass, kSixDofClass};
  const float masses[14] = {10, 1, 0, 1, 0, 0, 1, 20, 2, 0, 2, 0, 0, 2};
  std::vector<float> added(72);
  for (int32_t i = 0; i < 72; ++i) added[i] = static_cast<float>(i);
  const float cogs[6] = {0, 0, 0, 1, 2, 3};
  const float positions[12] = {0, 0, 0, 0.1f, 0.2f, 0.3f, 5, 5, 5, -0.4f, 0.5f, -0.6f};
  std::vector<float> models(2 * kMassModelWords), small(40, 0.0f);
  std::vector<double> rotations(18), states(24, 0.0);
  int32_t ierr = 0;
  PRPEQM(2, dof, kKey, keys.data(), kStatus, status.data(), masses, added.data(), cogs, nullptr,
         nullptr, small.data(), positions, models.data(), nullptr, nullptr, rotations.data(),
         nullptr, states.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t ib = 0; ib < 2; ++ib) {
    const double angles[3] = {positions[6 * ib + 3], positions[6 * ib + 4], positions[6 * ib + 5]};
    double r[9];
    ROT_MATRIX_FROM_ANGLES_D(angles, r);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(rotations[9 * ib + i], r[i]);
  }
  const float* m2 = models.data() + kMassModelWords;
  EXPECT_EQ(models[0], 10);
  EXPECT_EQ(models[36], 0);  // body 1 has no added mass
  EXPECT_EQ(m2[0], 20);
  EXPECT_EQ(m2[10], 20 * 3.0f);  // word 11, element (5, 1): m zg of body 2's own centre
  for (int32_t c = 0; c < 6; ++c)
    for (int32_t r = 0; r < 6; ++r)
      EXPECT_EQ(m2[36 + mass_block_word(r, c)], added[36 + r + 6 * c]) << r << " " << c;
}

// ---- Time-dependent masses ---------------------------------------------------------------

TEST(Camass, APointMassIsARigidBodyOfNoOwnInertia) {
  testing::ScopedRuntime rt;
  int32_t ierr = 0;
  float block[36] = {};
  CAMASS(0, 0, 0, 5, block, kOut, ierr);
  for (int32_t i = 0; i < 36; ++i) EXPECT_EQ(block[i], (i == 0 || i == 4 || i == 8) ? 5 : 0) << i;
  // Added to an empty block at r, the point has the momentum of mass m at r with the inertia
  // m (|r|^2 I - r r^T) about the origin.
  float at_r[36] = {};
  const Vec3 r{1.5, -2, 0.5};
  const double m = 4;
  CAMASS(1.5f, -2, 0.5f, 4, at_r, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  double inertia[3][3];
  const double r2 = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 3; ++j) inertia[i][j] = m * ((i == j ? r2 : 0) - r[i] * r[j]);
  }
  expect_momentum(at_r, m, r, inertia);
}

// One body with time-dependent masses in its records: key record words 132 and 133, the mass
// records and their real blocks.
struct TimeMasses {
  std::vector<int32_t> key = std::vector<int32_t>(kFixedBodyWords, 0);
  std::vector<int32_t> ints;
  std::vector<float> reals;
  float model[kMassModelWords] = {};
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double state[kStateWords] = {};
  // A mass of `kind` with the filling table (times, rates), limits and density.
  void add(int32_t kind, const std::vector<float>& times, const std::vector<float>& rates,
           float initial, float minimum, float maximum, float density, Vec3 at) {
    const int32_t nt = static_cast<int32_t>(times.size());
    const int32_t start = static_cast<int32_t>(reals.size()) + 1;
    std::vector<int32_t> rec(kTimeMassRecordWords, 0);
    rec[kTdmKind - 1] = kind, rec[kTdmRows - 1] = nt, rec[kTdmRealStart - 1] = start;
    rec[kTdmTankNumber - 1] = 4;
    ints.insert(ints.end(), rec.begin(), rec.end());
    std::vector<float> real(kTankFixedWords + 2 * nt + kTankPortionWords, 0.0f);
    for (int32_t i = 0; i < 3; ++i) real[i] = static_cast<float>(at[i]);
    real[kTdmMinimum - 1] = minimum, real[kTdmMaximum - 1] = maximum;
    real[kTdmDensity - 1] = density, real[kTdmInitialMass - 1] = initial;
    for (int32_t i = 0; i < nt; ++i) {
      real[kTdmTimes - 1 + i] = times[i];
      real[tdm_rates_word(nt) - 1 + i] = rates[i];
    }
    for (int32_t a = 1; a <= 3; ++a) real[tank_axis_word(nt, a) - 1 + (a - 1)] = 1;
    reals.insert(reals.end(), real.begin(), real.end());
    key[kTimeMassRecord - 1] = 1;
    ++key[kTimeMassCountOfBody - 1];
  }
  int32_t* rec(int32_t k) { return ints.data() + kTimeMassRecordWords * (k - 1); }
  float* real(int32_t k) { return reals.data() + (rec(k)[kTdmRealStart - 1] - 1); }
  float mass(int32_t k) { return real(k)[kTdmInitialMass - 1]; }
  int32_t evaluate(double t) {
    int32_t ierr = 0;
    TDMASS(1, 0, 0, t, rotation, model, key.data(), 1, state, ints.data(), reals.data(), 0, 0,
           kOut, kOut, ierr);
    return ierr;
  }
};

TEST(Tdmass, FillingFollowsTheRateTableAcrossIntervals) {
  testing::ScopedRuntime rt;
  TimeMasses s;
  // Rates 1 on [0, 10), 2 on [10, 20), -1 from 20; mass m(t) = 100 + integral of the rate.
  s.add(kPointMass, {0, 10, 20}, {1, 2, -1}, 100, 0, 1000, 1, {0, 0, 0});
  const auto exact = [](double t) {
    if (t <= 10) return 100 + t;
    if (t <= 20) return 110 + 2 * (t - 10);
    return 130 - (t - 20);
  };
  for (double t : {4.0, 9.0, 12.5, 19.0, 23.0, 30.0}) {
    ASSERT_EQ(s.evaluate(t), 0) << t;
    EXPECT_NEAR(s.mass(1), exact(t), 1e-4) << t;
    EXPECT_EQ(s.model[0], s.mass(1));
  }
  // The same time again changes nothing.
  const float held = s.mass(1);
  ASSERT_EQ(s.evaluate(30.0), 0);
  EXPECT_EQ(s.mass(1), held);
  EXPECT_EQ(s.model[0], held);  // restored from the dry copy, then the mass added once
}

TEST(Tdmass, ClampedFillingRestartsFromTheCurrentInterval) {
  testing::ScopedRuntime rt;
  TimeMasses s;
  s.add(kPointMass, {0, 10}, {5, 1}, 0, 0, 30, 2, {0, 0, 0});
  ASSERT_EQ(s.evaluate(2.0), 0);
  EXPECT_EQ(s.mass(1), 20);  // 5 * 2 * density 2
  ASSERT_EQ(s.evaluate(8.0), 0);
  EXPECT_EQ(s.mass(1), 30);  // clamped at the maximum
  EXPECT_EQ(s.rec(1)[kTdmTankFlag - 1], 0);
  // The rate drops to 1 from t = 10; after the clamp only the current interval counts, from its
  // start: (12 - 10) * 1 * 2 = 4 off the maximum is nothing to subtract, rate positive, clamped.
  s.real(1)[tdm_rates_word(2)] = -1;
  ASSERT_EQ(s.evaluate(12.0), 0);
  EXPECT_EQ(s.mass(1), 26);  // 30 + (-1) (12 - 10) 2, no contribution of interval 1
  EXPECT_EQ(s.rec(1)[kTdmTankFlag - 1], 2);
}

TEST(Tdmass, OneRowIntegratesOneRateAndMassesAddAtTheirPoints) {
  testing::ScopedRuntime rt;
  TimeMasses s;
  s.add(kPointMass, {0}, {3}, 0, 0, 1e6f, 1, {1, 2, 3});
  s.add(kPointMass, {0}, {0}, 50, 0, 1e6f, 1, {-2, 0, 1});
  for (int32_t i = 0; i < 36; ++i) s.model[72 + i] = (i == 0 || i == 4 || i == 8) ? 500.0f : 0;
  ASSERT_EQ(s.evaluate(10.0), 0);
  EXPECT_EQ(s.mass(1), 30);
  float expected[36] = {};
  for (int32_t i = 0; i < 36; ++i) expected[i] = s.model[72 + i];
  int32_t ierr = 0;
  CAMASS(1, 2, 3, 30, expected, kOut, ierr);
  CAMASS(-2, 0, 1, 50, expected, kOut, ierr);
  for (int32_t i = 0; i < 36; ++i) EXPECT_FLOAT_EQ(s.model[i], expected[i]) << i;
  for (int32_t i = 36; i < 72; ++i) EXPECT_EQ(s.model[i], 0) << i;
}

TEST(Tdmass, RefusalsNameTheirCause) {
  struct Case {
    const char* what;
    int32_t kind;
    float code;  // tank orientation code
    double pitch, t;
    const char* text;
  };
  const Case cases[] = {
      {"time before the table", kPointMass, 0, 0, -1, "first time of the filling table"},
      {"unknown kind", 3, 0, 0, 1, "Unknown kind of time-dependent mass:     3"},
      {"tank geometry", kTankMass, -1, 0.2, 1, "CALCCOG5"},
      {"trim", kTankMass, -1, 1.5705, 1,
       "*** ERROR ***\nAbs. value of TRIM of TDM-tank can not exceed 89.00 degrees.\n"
       "Current trim of TDM-tank  4 is  89.98 degrees.\n\nModify orientation of TANK x-axis\n"},
      {"trim from the axes", kTankMass, 7, 1.5705, 1, "Current trim of TDM-tank  4 is  89.98"},
  };
  for (const Case& k : cases) {
    TimeMasses s;
    s.add(k.kind, {0, 10}, {1, 1}, 1, 0, 100, 1, {0, 0, 0});
    s.real(1)[tank_alignment_word(2) - 1] = k.code;
    s.real(1)[tank_portion_word(2, 1) - 1] = kBoxPortion;
    s.rec(1)[kTdmPortions - 1] = 1;
    s.state[kStatePitch] = k.pitch;
    double angles[3] = {0, k.pitch, 0};
    ROT_MATRIX_FROM_ANGLES_D(angles, s.rotation);
    int32_t ierr = 0;
    const std::string out = printed([&] { ierr = s.evaluate(k.t); });
    EXPECT_EQ(ierr, -1) << k.what;
    EXPECT_NE(out.find(k.text), std::string::npos) << k.what << "\n" << out;
    EXPECT_NE(out.find("TDMASS"), std::string::npos) << k.what << "\n" << out;
  }
}

}  // namespace
}  // namespace vork

namespace vork {
namespace {

// A data base holding the reader's arrays the preparation reads, for n six-DOF bodies with a
// mass m_b = 100 b at the origin and a static yaw 0.1 b.
struct ReadSystem {
  static constexpr int32_t kNla = 800;
  WorkspaceBlock block{200000};
  std::vector<int32_t> ipdms = std::vector<int32_t>(kNla, 0);
  int32_t ierr = 0;
  int32_t* ws() { return block.data(); }
  template <class T>
  T* make(int32_t n, int32_t count, int32_t nwpe = 1) {
    int32_t s = 0;
    DEFAL1(ws(), n, std::max(count, 1), nwpe, s, n, ierr);
    ipdms[n - 1] = s;
    if (nwpe == 2) return reinterpret_cast<T*>(&dw(ws(), s));
    return reinterpret_cast<T*>(&iw(ws(), s));
  }
  int32_t* ikey = nullptr;
  explicit ReadSystem(int32_t n, int32_t libraries = 0) {
    DMSOPN(ws(), 200000, kNla, 0, 0, ierr);
    ikey = make<int32_t>(kKeyArray, kKeyWords);
    ikey[kNbdy - 1] = n, ikey[kNikbdy - 1] = kFixedBodyWords, ikey[kNirbdy - 1] = kBodyStatusWords;
    ikey[kNfoknd - 1] = 29, ikey[kNcpl - 1] = 2, ikey[kUserLibraryCount - 1] = libraries;
    std::fill_n(make<int32_t>(kIkbdy, n * kFixedBodyWords), n * kFixedBodyWords, 1);
    make<int32_t>(kIrbdy, n * kBodyStatusWords);
    std::fill_n(make<int32_t>(kMotmod, n), n, kSixDofClass);
    float* masses = make<float>(kRmas, 7 * n);
    float* positions = make<float>(kPosini, 6 * n);
    for (int32_t b = 1; b <= n; ++b) {
      masses[7 * (b - 1)] = 100.0f * b;
      positions[6 * (b - 1) + 5] = 0.1f * b;
    }
    make<float>(kCog, 3 * n);
    make<float>(kConstantArray, 20)[0] = 9.81f;
    float* table = make<float>(kLibraryStartArray, libraries + 1);
    for (int32_t k = 0; k <= libraries; ++k) reinterpret_cast<int32_t*>(table)[k] = k + 1;
    make<float>(kMassModelArray, kMassModelWords * n);
    make<double>(kGammaArray, 9 * n, 2);
    make<double>(kStateArray, 12 * n, 2);
  }
  const float* model(int32_t b) { return &rw(ws(), ipdms[kMassModelArray - 1]) + kMassModelWords * (b - 1); }
  const double* rotation(int32_t b) { return &dw(ws(), ipdms[kGammaArray - 1]) + 9 * (b - 1); }
};

TEST(Prpfocal, EveryPreparationSizesTheModuleForTheSystemInHand) {
  testing::ScopedRuntime rt;
  for (int32_t n : {1, 3}) {  // a second, larger system read later in the same run
    ReadSystem s(n);
    int32_t ierr = 0;
    PRPFOCAL(s.ws(), s.ipdms.data(), {}, kOut, kOut, ierr);
    ASSERT_EQ(ierr, 0) << n;
    EXPECT_GE(force_module().nb, n);
    EXPECT_GE(force_module().ng, 2 * n + 2);  // two names per body and the couplings
    EXPECT_EQ(force_module().info_word(kStorBodies), n);
    for (int32_t b = 1; b <= n; ++b) {
      EXPECT_EQ(s.model(b)[0], 100.0f * b);
      EXPECT_EQ(s.model(b)[72], 100.0f * b);
      EXPECT_NEAR(s.rotation(b)[0], std::cos(0.1f * b), 1e-7);
      EXPECT_NEAR(s.rotation(b)[1], std::sin(0.1f * b), 1e-7);
    }
  }
}

// A system whose external coupling names a library that is not there: the loader's message and
// the preparation's trace, nothing prepared past it. Without a library object nothing is loaded.
TEST(Prpfocal, UserLibrariesAreLoadedAndAMissingOneEndsThePreparation) {
  testing::ScopedRuntime rt;
  for (const bool coupling : {false, true}) {
    ReadSystem s(1, 1);
    if (coupling) {
      s.ikey[kNikcpl - 1] = 40;
      int32_t* kcpl = s.make<int32_t>(kKcpl, 2 * 40);
      kcpl[kCouplingType - 1] = kExternalCoupling;
      int32_t* text = s.make<int32_t>(kTextArray, 90);
      PACK_TEXT_WORDS(FCStr("no_such_library.dll"), text + 60, 30);
    }
    int32_t ierr = 0, slots = 0;
    bool wanted = false;
    std::string name;
    const std::string out = printed([&] {
      PRPFOCAL(s.ws(), s.ipdms.data(), {}, kOut, kOut, ierr);
      const UserLibraryTable& t = user_library_table();
      slots = t.count();
      wanted = t.slots[1].wanted;
      name.assign(t.slots[1].name, 20);
    });
    ASSERT_EQ(slots, 1 + 0 + 2 + 0 + 1);
    EXPECT_EQ(wanted, coupling);
    if (!coupling) {
      EXPECT_EQ(ierr, 0) << out;
      EXPECT_EQ(out.find("LIBRARY"), std::string::npos) << out;
      continue;
    }
    EXPECT_EQ(name, "no_such_library.dll ");
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find(" \n\n *** ERROR *** IN OPENING LIBRARY, LIBRARY NOT FOUND         \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("PRPFOCAL"), std::string::npos) << out;
    EXPECT_EQ(s.model(1)[0], 0.0f);  // nothing prepared past the failure
  }
}

// A kinematic body whose added mass is a full 6 x 6 with distinct entries a(i, j) = 10 i + j
// (from 1), kept column by column by the reader, in surge u with a yaw rate r and no current.
// With p1 = A11 v + A12 w for v = (u, 0, 0), w = (0, 0, r), the added-mass terms of the
// kinematic force are, by hand:
//   sway  F2 = a22 r u - r p1x = (a22 - a11) r u - a16 r^2
//   yaw   M6 = a62 r u - u p1y = a62 r u - a21 u^2 - a26 u r
// (a block read in the reader's column order would mix the entries). The dynamic sum's added-
// mass words are those the mass model makes from the same table.
TEST(AddedMassBlocks, KinematicBodyGetsTheMunkTermsAndBothSumsAgreeOnTheBlocks) {
  testing::ScopedRuntime rt;
  testing::SumFixture s;
  float* table = s.reals(kAmas);
  const auto a = [](int32_t i, int32_t j) { return static_cast<float>(10 * i + j); };
  for (int32_t j = 1; j <= 6; ++j)
    for (int32_t i = 1; i <= 6; ++i) table[(i - 1) + 6 * (j - 1)] = a(i, j);
  s.body(1)[kAddedMassKind] = 1;
  s.body(1)[kAddedMassStart] = 1;
  s.dof_code[0] = force_sum::kKinematicCode;
  const double u = 2.0, r = 0.1;
  s.velloc[0] = u;
  s.velloc[5] = r;
  int32_t ierr = 0;
  FORES(s.dynamic_call(), ierr);
  ASSERT_EQ(ierr, 0);
  const double* kin = s.slot(1, kKinematicSlot);
  EXPECT_NEAR(kin[1], (a(2, 2) - a(1, 1)) * r * u - a(1, 6) * r * r, 1e-4);
  EXPECT_NEAR(kin[5], a(6, 2) * r * u - a(2, 1) * u * u - a(2, 6) * u * r, 1e-4);
  EXPECT_NEAR(kin[0], a(1, 2) * r * u + r * (a(2, 1) * u + a(2, 6) * r), 1e-4);

  Body b;
  std::copy_n(table, 36, b.added);
  ASSERT_EQ(b.masmat(kSixDofClass, 1, 0, 0, 0), 0);
  for (int32_t w = 36; w < 72; ++w) EXPECT_EQ(s.mass_matrix[w], b.model[w]) << w;
}

}  // namespace
}  // namespace vork
