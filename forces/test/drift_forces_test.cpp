// Wave drift and drift damping: the DOF selection with its heading correction, the two damping
// models against hand-worked relative velocities, the period table, and the drift step's paths
// with their frames, swell parts and refusals.
#include "forces/drift_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "forces/test/result_buffer_fixture.h"
#include "forces/test/uniform_current.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;
using testing::ResultBufferFixture;

const int32_t kAllDofs[6] = {1, 1, 1, 1, 1, 1};
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(SelectDofForce, KeepsActiveDofsAndCorrectsForHeadingAboveOrderOne) {
  const int32_t flags[6] = {1, 0, 1, 0, 0, 1};
  const float f0[6] = {1, 2, 3, 4, 5, 6};
  const float rate[6] = {10, 20, 30, 40, 50, 60};
  double r[6];
  SELECT_DOF_FORCE(1, flags, f0, rate, 0.7f, 0.2f, r);
  const double order1[6] = {1, 0, 3, 0, 0, 6};
  for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(r[k], order1[k]);
  SELECT_DOF_FORCE(2, flags, f0, rate, 0.7f, 0.2f, r);
  EXPECT_FLOAT_EQ(static_cast<float>(r[0]), 1 + 0.5f * 10);
  EXPECT_EQ(r[1], 0.0);
  EXPECT_FLOAT_EQ(static_cast<float>(r[5]), 6 + 0.5f * 60);
}

TEST(Fowadd, DampsSurgeSwayAndYawByTheVelocityAlongTheWaves) {
  testing::ScopedRuntime rt;
  const float fd[6] = {2, 3, 4, 5, 6, 7};
  const float c[6] = {0.5f, 0.25f, 9, 9, 9, 2};
  struct Case { double xdot, ydot; float beta, u; };
  for (const Case k :
       {Case{1, 0, 0, -1}, Case{0, 2, 1.5707964f, -2}, Case{1, 1, 0.7853982f, -1.4142135f}}) {
    double state[kStateWords] = {};
    state[kStateU] = k.xdot;
    state[kStateV] = k.ydot;
    float r[6];
    int32_t ierr = 0;
    FOWADD(0, 0.0, fd, state, k.beta, c, r, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(r[0], k.u * 2 * 0.5f, 1e-6);
    EXPECT_NEAR(r[1], k.u * 3 * 0.25f, 1e-6);
    EXPECT_NEAR(r[5], k.u * 7 * 2, 1e-5);
    EXPECT_EQ(r[2], 0.0f);
    EXPECT_EQ(r[3], 0.0f);
    EXPECT_EQ(r[4], 0.0f);
  }
}

TEST(Fowad2, DampsTheRelativeHeadingFrameVelocityAndTurnsTheResult) {
  testing::ScopedRuntime rt;
  const float b[9] = {1, 0, 0, 0, 2, 0, 0.5f, 0, 3};  // by columns: B(1,3) = 0.5
  const float v[6] = {1, 2, 0, 0, 0, 4};
  const double state[kStateWords] = {};
  float f[6] = {};
  int32_t ierr = 0;
  FOWAD2(0, 0.0, state, 1, v, b, f, kIdentity, kOut, ierr);
  EXPECT_FLOAT_EQ(f[0], -(1 + 0.5f * 4));
  EXPECT_FLOAT_EQ(f[1], -4);
  EXPECT_FLOAT_EQ(f[5], -12);
  EXPECT_EQ(f[2], 0.0f);
  // Another mode turns the given values: a quarter turn (x to y) taken back maps y to x.
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  float g[6] = {0, 5, 7, 7, 7, 1};
  FOWAD2(0, 0.0, state, 0, v, b, g, quarter, kOut, ierr);
  EXPECT_NEAR(g[0], 5, 1e-6);
  EXPECT_NEAR(g[1], 0, 1e-6);
  EXPECT_EQ(g[2], 0.0f);
  EXPECT_NEAR(g[5], 1, 1e-6);
  EXPECT_EQ(ierr, 0);
}

// With a current, the damping acts on the velocity relative to the water in the heading frame:
// a body that drifts with the current at any heading is not damped, and a body at rest in it is
// damped as one moving against it. The current is turned into the heading frame by the yaw
// (x' = U cos psi + V sin psi, y' = -U sin psi + V cos psi), worked out here apart from the code.
TEST(Fowad2, DampsTheVelocityRelativeToACurrentTurnedIntoTheHeadingFrame) {
  testing::ScopedRuntime rt;
  const float u = 1.5f, v = -0.7f;
  testing::uniform_current(u, v);
  const float b[9] = {2, 0.3f, 0.1f, 0.4f, 3, 0.2f, 0.5f, 0.6f, 7};  // by columns, not symmetric
  for (const float psi : {0.0f, 0.6f, 1.5707964f, -2.4f}) {
    double state[kStateWords] = {};
    state[kStateYaw] = psi;
    const float cx = u * std::cos(psi) + v * std::sin(psi);
    const float cy = -u * std::sin(psi) + v * std::cos(psi);
    // Drifting with the water: no damping.
    const float with_water[6] = {cx, cy, 0, 0, 0, 0};
    float f[6] = {};
    int32_t ierr = 0;
    FOWAD2(1, 0.0, state, 1, with_water, b, f, kIdentity, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    for (int32_t k = 0; k < 6; ++k) EXPECT_NEAR(f[k], 0.0f, 1e-5) << "yaw " << psi << " dof " << k;
    // At rest with a yaw rate: -B (-cx, -cy, r).
    const float r = 0.05f;
    const float at_rest[6] = {0, 0, 0, 0, 0, r};
    FOWAD2(1, 0.0, state, 1, at_rest, b, f, kIdentity, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    const float w[3] = {-cx, -cy, r};
    const int32_t dof[3] = {0, 1, 5};
    for (int32_t row = 0; row < 3; ++row) {
      const float expected = -(b[row] * w[0] + b[3 + row] * w[1] + b[6 + row] * w[2]);
      EXPECT_NEAR(f[dof[row]], expected, 1e-5) << "yaw " << psi << " row " << row;
    }
  }
}

// The QTF's diagonal as a drift table, on the two pair layouts of the QTF group, values written
// out in the order of the layout (the direction pairs (k <= l) in turn, within each the frequency
// pairs (i <= j) in turn, (1, 1), (1, 2), (2, 2)), each value's real part 10 v, its imaginary
// part -v. Two directions of pairs and two frequencies of pairs: the diagonal is values 1, 3
// (directions (1, 1)) and 7, 9 (directions (2, 2)). A table of one direction at a time and the
// diagonal alone: direction 1's frequencies at values 1, 2, direction 2's at 3, 4. A DOF not given
// stays zero and unflagged.
TEST(QtfDiagonalDrift, TakesTheRealPartOfEachDiagonalPair) {
  const struct {
    const char* name;
    int32_t ndr2, nfre2, values;
    float want[4];  // D(direction 1, f1), D(2, f1), D(1, f2), D(2, f2)
  } layouts[] = {
      {"pairs of directions and frequencies", 2, 2, 9, {10, 70, 30, 90}},
      {"one direction at a time, the diagonal alone", 1, 1, 4, {10, 30, 20, 40}},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    // Frequencies 0.5, 1.0; directions 0, 1 rad; the heave table after the surge table.
    std::vector<float> block = {0.5f, 1.0f, 0.0f, 1.0f};
    int32_t pointers[6] = {}, given[6] = {};
    for (int32_t k : {0, 2}) {
      pointers[k] = static_cast<int32_t>(block.size()) + 1;
      given[k] = 1;
      for (int32_t v = 1; v <= l.values; ++v) {
        block.push_back(10.0f * v * (k + 1));
        block.push_back(-1.0f * v);
      }
    }
    const QtfDiagonalDrift d =
        qtf_diagonal_drift(block.data(), 2, l.ndr2, 2, l.nfre2, pointers, given);
    ASSERT_EQ(d.ndir, 2);
    ASSERT_EQ(d.nfreq, 2);
    EXPECT_EQ(d.freqs()[1], 1.0f);
    EXPECT_EQ(d.dirs()[1], 1.0f);
    for (int32_t k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(d.flags[k], given[k]);
      for (int32_t at = 0; at < 4; ++at)
        EXPECT_EQ(d.table(k)[at], given[k] ? l.want[at] * (k + 1) : 0.0f) << at;
    }
  }
}

// Newman's damping tables held at their end values: a frequency at 0 below a first one above 0
// (none below a table that starts at 0) and one far above the last, each with the end row;
// the tables not given stay unflagged and zero.
TEST(HeldDampingTables, AddTheEndValuesAtEitherEnd) {
  for (const float first : {0.5f, 0.0f}) {
    SCOPED_TRACE(first);
    // Frequencies first, 1.0; directions 0, 1 rad; B22 (table 5) alone, (d, f) = 10 f + d.
    std::vector<float> block = {first, 1.0f, 0.0f, 1.0f, 11, 12, 21, 22};
    const int32_t pointers[9] = {0, 0, 0, 0, 5, 0, 0, 0, 0};
    const HeldDampingTables h = held_damping_tables(block.data(), 2, 2, pointers);
    const int32_t lead = first > 0.0f ? 1 : 0;
    ASSERT_EQ(h.ndir, 2);
    ASSERT_EQ(h.nfreq, 3 + lead);
    EXPECT_EQ(h.freqs()[0], 0.0f);
    EXPECT_EQ(h.freqs()[lead], first);
    EXPECT_EQ(h.freqs()[h.nfreq - 1], HeldDampingTables::kHeldAbove);
    EXPECT_EQ(h.dirs()[1], 1.0f);
    for (int32_t t = 0; t < 9; ++t) EXPECT_EQ(h.given[t], t == 4) << t;
    const std::vector<float> want = lead ? std::vector<float>{11, 12, 11, 12, 21, 22, 21, 22}
                                         : std::vector<float>{11, 12, 21, 22, 21, 22};
    for (std::size_t at = 0; at < want.size(); ++at) {
      EXPECT_EQ(h.table(4)[at], want[at]) << at;
      EXPECT_EQ(h.table(0)[at], 0.0f) << at;
    }
  }
}

TEST(Inwadd, InterpolatesEachColumnAndRefusesADisorderedTable) {
  testing::ScopedRuntime rt;
  // Three periods, column k + 1 = k times the period.
  float t[21];
  const float per[3] = {4, 8, 12};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t k = 0; k < 7; ++k) t[3 * k + r] = k == 0 ? per[r] : k * per[r];
  float res[6];
  int32_t ierr = 0;
  INWADD(3, t, 10.0f, res, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(res[k], (k + 1) * 10.0f);
  t[1] = 2;  // periods 4, 2, 12
  const std::string out = printed([&] { INWADD(3, t, 10.0f, res, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("INWADD"), std::string::npos);
  EXPECT_NE(out.find("1100"), std::string::npos);
}

// A body with an irregular sea (with or without swell), a quarter-turned first GAMINI matrix
// and an identity second one, so that the frame each path uses shows.
struct DriftBody {
  double state[kStateWords] = {};
  double gamini[18] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  int32_t flags[6] = {1, 1, 1, 1, 1, 1};
  float record[18] = {};
  float damping[6] = {0.5f, 0.25f, 0, 0, 0, 2};
  int32_t m17[2] = {1, 1}, m28[2] = {1, 1};
  int32_t irrec[kIrregularWaveRecordWords] = {};
  HeadingTable heads[kHeadingTables];
  float one_heading[1] = {0};
  ResultBufferFixture fx{4, 1};
  DriftStepInput in;

  DriftBody() {
    for (int32_t k = 0; k < 6; ++k) record[k] = 10.0f * (k + 1);
    state[kStateU] = 1;  // surge velocity 1 along the waves
    irrec[kWindSeaSpectrum - 1] = kSpectrumJonswap2;
    for (auto& h : heads) h = HeadingTable{1, one_heading};
    in.ibdy = 1;
    in.state = state;
    in.gamini = gamini;
    in.method17 = m17;
    in.method28 = m28;
    in.dof_flags = flags;
    in.drift_record = record;
    in.damping = damping;
    in.damping_word = 1;
    in.iirw = 1;
    in.irrec = irrec;
    in.heads = heads;
    in.it = 2;
    in.dt = 1.0;
    in.dtsub = 0.5;
  }
  void run(double* drift, double* damp, int32_t& ierr, int32_t& label) {
    in.rb = fx.view();
    drift_force_step(in, drift, damp, label, kOut, ierr);
  }
};

TEST(DriftStep, DriftRecordPathUsesTheHeadingFrameAndDampsTheWholeDrift) {
  testing::ScopedRuntime rt;
  DriftBody b;
  b.in.sel17 = 1;
  b.in.sel28 = 2;
  double drift[6], damp[6];
  int32_t ierr = 0, label = 0;
  b.run(drift, damp, ierr, label);
  ASSERT_EQ(ierr, 0);
  for (int32_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(static_cast<float>(drift[k]), 10.0f * (k + 1));
  // u = -1 along beta = 0: (-10 * 0.5, -20 * 0.25, ..., -60 * 2), then taken back through the
  // quarter turn of the first matrix (method word 2 of the damping is 1, selection 1).
  EXPECT_NEAR(damp[0], -5, 1e-5);
  EXPECT_NEAR(damp[1], 5, 1e-5);
  EXPECT_NEAR(damp[5], -120, 1e-4);
  // Without active DOFs nothing is left to damp.
  for (int32_t& f : b.flags) f = 0;
  b.run(drift, damp, ierr, label);
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(drift[k], 0.0);
    EXPECT_EQ(damp[k], 0.0);
  }
}

TEST(DriftStep, HeadingChannelsAddTheSwellAndDampItOnItsOwnDirection) {
  testing::ScopedRuntime rt;
  DriftBody b;
  b.in.sel17 = 1;
  b.in.sel28 = 2;
  b.m17[0] = 2;
  b.m17[1] = kDriftByHeading;
  b.m28[1] = 2;  // damping result through the second (identity) matrix
  b.irrec[kSwellSpectrum - 1] = kSpectrumJonswap2;
  b.in.wind_sea.mean_direction = 0.0f;
  b.in.swell.mean_direction = 3.1415927f;  // the body runs against the swell: u = +1
  b.in.store = 1;
  b.fx.request(17, 1, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 10011, 10012, 10013, 10014,
                       10015, 10016});
  b.fx.request(28, 1, {1, 2, 3, 4, 5, 6});
  for (int32_t c = 1; c <= 6; ++c) {
    b.fx.at(17, 1, 10 + c, 2) = 1.0f * c;
    b.fx.at(17, 1, 10010 + c, 2) = 100.0f * c;
  }
  double drift[6], damp[6];
  int32_t ierr = 0, label = 0;
  b.run(drift, damp, ierr, label);
  ASSERT_EQ(ierr, 0);
  for (int32_t c = 1; c <= 6; ++c) {
    EXPECT_FLOAT_EQ(static_cast<float>(drift[c - 1]), 101.0f * c);
    EXPECT_FLOAT_EQ(b.fx.at(17, 1, c, 2), 101.0f * c);  // stored before the turn
  }
  // Wind sea: -1 * F * c; swell: +1 * F * c.
  EXPECT_NEAR(damp[0], (-1 + 100) * 1 * 0.5, 1e-3);
  EXPECT_NEAR(damp[1], (-2 + 200) * 0.25, 1e-3);
  EXPECT_NEAR(damp[5], (-6 + 600) * 2, 1e-2);
  EXPECT_NEAR(b.fx.at(28, 1, 1, 2), damp[0], 1e-3);
}

TEST(DriftStep, FetchedChannelFailsWithItsLabelInAShortBlock) {
  DriftBody b;
  b.fx = ResultBufferFixture(2, 1);
  b.fx.request(17, 1, {1, 2, 3, 4, 5, 6});
  b.in.sel17 = 1;
  b.m17[0] = 2;
  b.in.isub = 2;
  double drift[6], damp[6];
  int32_t ierr = 0, label = 0;
  printed([&] { b.run(drift, damp, ierr, label); });
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(label, 1720);
}

TEST(DriftDampingSecondModel, FetchedForceIgnoresTheSubStepAndCoefficientsGoThroughFowad2) {
  testing::ScopedRuntime rt;
  DriftBody b;
  b.m28[0] = kSecondDampingModel;
  b.in.sel28 = 2;
  b.fx.request(28, 1, {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19});
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 6; ++c) b.fx.at(28, 1, c, r) = 10.0f * r + c;
  double res[6];
  int32_t ierr = 0, label = 0;
  for (int32_t isub : {1, 3}) {
    b.in.isub = isub;
    b.in.rb = b.fx.view();
    drift_damping_second_model(b.in, res, label, kOut, ierr);
    for (int32_t c = 1; c <= 6; ++c) EXPECT_FLOAT_EQ(static_cast<float>(res[c - 1]), 20.0f + c);
  }
  // Coefficients B = diag(1, 2, 3) at every row, the heading-frame velocity (1, 1, 0, 0, 0, 1).
  b.in.sel28 = 1;
  b.in.isub = 1;
  for (int32_t r = 1; r <= 4; ++r) {
    for (int32_t c = 11; c <= 19; ++c) b.fx.at(28, 1, c, r) = 0;
    b.fx.at(28, 1, 11, r) = 1;
    b.fx.at(28, 1, 15, r) = 2;
    b.fx.at(28, 1, 19, r) = 3;
  }
  const float vh[6] = {1, 1, 0, 0, 0, 1};
  b.in.vhdg = vh;
  b.in.rb = b.fx.view();
  drift_damping_second_model(b.in, res, label, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // Through the quarter-turned first matrix (method word 2 = 1): (-1, -2) taken back is (-2, 1).
  EXPECT_NEAR(res[0], -2, 1e-6);
  EXPECT_NEAR(res[1], 1, 1e-6);
  EXPECT_NEAR(res[5], -3, 1e-6);
  // The first model's method word leaves the second model out.
  b.m28[0] = kFirstDampingModel;
  drift_damping_second_model(b.in, res, label, kOut, ierr);
  for (double x : res) EXPECT_EQ(x, 0.0);
}

}  // namespace
}  // namespace vork
