// Total motion of the bodies: wave-frequency motion stored as a quadratic series in time is
// superposed exactly (value, rate and curvature) at every sub-step and block edge, grows with the
// start-up ramp, and leaves bodies without it untouched.
#include "dynamics/motion_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/body_state.h"
#include "core/geometry.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"

namespace vork {
namespace {

using testing::kOut;

constexpr int32_t kKinds = 31, kRows = 5, kBodies = 2;
constexpr double kDt = 0.5;

// Wave-frequency component c (0..5) at time t: a quadratic.
double series(int c, double t) { return 0.1 * (c + 1) - 0.05 * c * t + 0.02 * (c - 2) * t * t; }
// The first time derivative of series(), worked out by hand so that the checks do not lean on any
// differencing. At t = 1, component 0 gives 0.04 * (-2) = -0.08; component 2 has no quadratic
// term, so its rate stays at -0.1.
double series_rate(int c, double t) { return -0.05 * c + 0.04 * (c - 2) * t; }
double series_curvature(int c) { return 0.04 * (c - 2); }

// Body 1 has no wave-frequency motion; body 2 has kind 31 from `source`. Kind 31 of body 2
// requests codes 1-6 (the stored series) and 11-16, 21-26 (two headings, 0 and 1 rad).
struct MotionRun {
  // Tables per kind run over the kinds first, then the bodies: body 1 has entries 0-30, body 2
  // entries 31-61. The zeros leave body 1 without any kind.
  std::vector<int32_t> kinds = std::vector<int32_t>(kKinds * kBodies, 0);
  std::vector<int32_t> methods = std::vector<int32_t>(2 * kKinds * kBodies, 0);
  std::vector<int32_t> reqtab = std::vector<int32_t>(2 * kKinds * kBodies, 0);
  std::vector<int32_t> reqcodes;
  std::vector<float> buf;
  std::vector<int32_t> counts = std::vector<int32_t>(7 * kBodies, 0);
  std::vector<float> headings = std::vector<float>(7 * kBodies * 4, 0.0f);
  // The four total arrays start at -9, so a word that PREMO1 fails to write shows up in the
  // comparisons, also for body 1, whose totals must be plain copies.
  std::vector<double> state = std::vector<double>(12 * kBodies),
                      gamma = std::vector<double>(9 * kBodies),
                      velloc = std::vector<double>(6 * kBodies),
                      accloc = std::vector<double>(6 * kBodies),
                      statot = std::vector<double>(12 * kBodies, -9),
                      gamtot = std::vector<double>(9 * kBodies, -9),
                      veltot = std::vector<double>(6 * kBodies, -9),
                      acctot = std::vector<double>(6 * kBodies, -9);
  testing::ScopedRuntime rt;

  explicit MotionRun(int32_t source) {
    const int64_t slot = kKinds * 1 + (kWaveMotionKind - 1);
    kinds[slot] = 1;
    methods[2 * slot + 1] = source;
    for (int32_t code = 1; code <= 6; ++code) reqcodes.push_back(code);
    for (int32_t code = 11; code <= 16; ++code) reqcodes.push_back(code);
    for (int32_t code = 21; code <= 26; ++code) reqcodes.push_back(code);
    // The pair holds the number of codes and the 1-based position of the first in reqcodes. It
    // must agree with the 18 codes pushed above and with the 18 columns of buf.
    reqtab[2 * slot] = 18;
    reqtab[2 * slot + 1] = 1;
    buf.assign(18 * kRows, 0.0f);
    for (int32_t row = 1; row <= kRows; ++row)
      for (int c = 0; c < 6; ++c) {
        // Row 1 is time 0, so row 3 holds the series at t = 1.0. The rounding to float here is why
        // the checks against the double series need tolerances.
        const float v = static_cast<float>(series(c, (row - 1) * kDt));
        cell(row, c + 1) = v;
        cell(row, 7 + c) = v;          // heading 1
        cell(row, 13 + c) = 2.0f * v;  // heading 2
      }
    counts[7 * 1 + kMotionHeadingList - 1] = 2;
    headings[(7 * 1 + kMotionHeadingList - 1) * 4 + 0] = 0.0f;
    headings[(7 * 1 + kMotionHeadingList - 1) * 4 + 1] = 1.0f;
    // Exactly representable states; body 2 yawed 0.25 rad.
    const double s1[12] = {1, 2, 3, 0.125, -0.25, 0.5, 0.5, -1, 0.25, 0.0625, 0.125, -0.125};
    const double s2[12] = {-4, 8, -2, 0.0625, 0.125, 0.25, 1, 0.5, -0.5, 0.25, -0.125, 0.0625};
    for (int i = 0; i < 12; ++i) {
      state[i] = s1[i];
      state[kStateWords + i] = s2[i];
    }
    // gamma and velloc have to be derived from the state before premo() is called, because PREMO1
    // takes them as inputs and the checks compare with them.
    const int32_t refresh[2] = {1, 1};
    UPDATE_BODY_TRANSFORMS(2, refresh, state.data(), gamma.data(), velloc.data());
    for (int i = 0; i < 12; ++i) accloc[i] = 0.125 * (i + 1);
  }
  // Row and column are 1-based and rows run fastest: cell(3, 2) is buf[7]. Columns follow the
  // order of reqcodes, not the code values, so code 11 is column 7.
  float& cell(int32_t row, int32_t column) { return buf[(column - 1) * kRows + row - 1]; }
  int32_t premo(int32_t krow, int32_t istep, int32_t isub, int32_t nsub, int32_t nramp,
                int32_t istore = 0) {
    int32_t ierr = 0;
    PREMO1(kDt, krow, istep, isub, nsub, nramp, kRows, kKinds, 4, counts.data(), headings.data(),
           kBodies, kinds.data(), methods.data(), reqtab.data(), reqcodes.data(), state.data(),
           gamma.data(), gamtot.data(), istore, buf.data(), statot.data(), veltot.data(),
           velloc.data(), accloc.data(), acctot.data(), kOut, ierr);
    return ierr;
  }
  // Body 2's total motion against the series at time t scaled by `scale`.
  void expect_body2(double t, double scale, const char* what) {
    const double* st = &state[kStateWords + kStateX];
    const double* g = &gamma[9];
    double pos[6], vel[6];
    // The rate is scaled like the value: during the ramp no term for the ramp's own rate of change
    // is expected.
    for (int c = 0; c < 6; ++c) {
      pos[c] = scale * series(c, t);
      vel[c] = scale * series_rate(c, t);
    }
    const double* so = &statot[12];
    for (int i = 0; i < 3; ++i) {
      // Surge, sway and heave are in body axes and are turned to global axes with the matrix of
      // the body's own state, not of the total one. Angles and their rates are added without
      // turning.
      double gp = 0, gv = 0;
      for (int k = 0; k < 3; ++k) {
        gp += g[i + 3 * k] * pos[k];
        gv += g[i + 3 * k] * vel[k];
      }
      EXPECT_NEAR(so[i], st[i] + gp, 2e-6) << what << " position " << i;
      EXPECT_NEAR(so[3 + i], st[3 + i] + pos[3 + i], 2e-6) << what << " angle " << i;
      EXPECT_NEAR(so[6 + i], st[6 + i] + gv, 2e-6) << what << " velocity " << i;
      EXPECT_NEAR(so[9 + i], st[9 + i] + vel[3 + i], 2e-6) << what << " rate " << i;
    }
    // Accelerations stay in body axes, so the curvature is added directly. The tolerance is wider
    // because a curvature drawn from float rows divides their rounding by kDt squared, 0.25.
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(acctot[6 + i], accloc[6 + i] + scale * series_curvature(i), 2e-5) << what << i;
    // The companions belong to the total state.
    double gt[9], w[3];
    // Same routine and same angles as the total state, hence the exact comparison.
    ROT_MATRIX_FROM_ANGLES_D(so + 3, gt);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gamtot[9 + i], gt[i]);
    BODY_RATES_FROM_EULER_D(so + 3, so + 9, w);
    for (int i = 0; i < 3; ++i) {
      double v = 0;
      // Summing over the first index applies the transpose, which takes the total global velocity
      // back to body axes.
      for (int k = 0; k < 3; ++k) v += gt[k + 3 * i] * so[6 + k];
      EXPECT_NEAR(veltot[6 + i], v, 1e-12);
      EXPECT_EQ(veltot[9 + i], w[i]);
    }
  }
  // Compared exactly: without wave motion the totals must be copies, not recomputed values.
  void expect_body1_untouched() {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(statot[i], state[i]);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gamtot[i], gamma[i]);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(veltot[i], velloc[i]);
      EXPECT_EQ(acctot[i], accloc[i]);
    }
  }
};

TEST(TotalMotion, QuadraticSeriesIsSuperposedExactlyAtEverySubStep) {
  struct Case {
    // Rows 1 and kRows have a neighbour on one side only, and {kRows, 2} lies at t = 2.125, beyond
    // the last stored time of 2.0.
    int32_t krow, isub;
  } cases[] = {{3, 1}, {3, 2}, {3, 4}, {1, 1}, {1, 3}, {kRows, 1}, {kRows, 2}};
  for (int32_t source : {kWaveMotionStored, kWaveMotionHeadings}) {
    for (const Case& c : cases) {
      MotionRun r(source);
      // Step 10 is past the 5 ramp steps, so the wave motion enters in full.
      ASSERT_EQ(r.premo(c.krow, 10, c.isub, 4, 5), 0);
      const double t = (c.krow - 1) * kDt + (c.isub - 1) * kDt / 4;
      // Headings 0 and 1 rad hold the series once and twice: yaw 0.25 gives 1.25 times.
      const double scale = source == kWaveMotionStored ? 1.0 : 1.25;
      const std::string what = std::to_string(source) + " row " + std::to_string(c.krow) + " sub " +
                               std::to_string(c.isub);
      r.expect_body2(t, scale, what.c_str());
      r.expect_body1_untouched();
    }
  }
}

TEST(TotalMotion, StartUpRampScalesTheWaveMotion) {
  const int32_t nramp = 4;
  // The row stays at 3 while the step varies, so the series is taken at t = 1.25 throughout and
  // only the ramp changes.
  for (int32_t istep : {1, 2, 4, 5, 6}) {
    MotionRun r(kWaveMotionStored);
    ASSERT_EQ(r.premo(3, istep, 2, 2, nramp), 0);
    // The ramp runs on the time of the sub-step, not of the whole step: step 1 gives 0.25 / 2 =
    // 0.125, step 4 gives 1.75 / 2 = 0.875.
    const double x = std::min(1.0, ((istep - 1) * kDt + kDt / 2) / (nramp * kDt));
    // A fifth-degree blend with zero slope and curvature at both ends; x = 0.125 gives about 0.016
    // and x = 0.875 about 0.984.
    const double ramp = istep <= nramp ? x * x * x * (6 * x * x - 15 * x + 10) : 1.0;
    r.expect_body2(2 * kDt + kDt / 2, ramp, "ramp");
  }
}

TEST(TotalMotion, OtherSourcesGiveNoWaveMotionAndOnlyTheyStore) {
  {
    MotionRun r(0);
    // Non-zero values beforehand make the stored zeros visible; column 6 keeps its series value of
    // 0.41 for the same purpose.
    for (int i = 0; i < 5; ++i) r.cell(3, 1 + i) = 7.0f;
    ASSERT_EQ(r.premo(3, 10, 1, 1, 0, kStoreWaveMotionBit), 0);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r.statot[kStateWords + i], r.state[kStateWords + i]);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(r.acctot[6 + i], r.accloc[6 + i]);
      EXPECT_EQ(r.cell(3, 1 + i), 0.0f);  // the zero positions stored
    }
  }
  {
    // The stored series itself is not overwritten by the ramped sub-step positions.
    MotionRun r(kWaveMotionStored);
    const std::vector<float> before = r.buf;
    // Step 1 of 5 ramp steps at sub-step 2 gives positions far from row 3, so any write-back would
    // change the buffer.
    ASSERT_EQ(r.premo(3, 1, 2, 4, 5, kStoreWaveMotionBit), 0);
    EXPECT_EQ(r.buf, before);
  }
}

TEST(TotalMotion, FailedHeadingInterpolationEndsTheBodyLoop) {
  MotionRun r(kWaveMotionHeadings);
  // An empty heading list leaves nothing to interpolate between, while the source still asks for
  // headings.
  r.counts[7 + kMotionHeadingList - 1] = 0;
  int32_t ierr = 0;
  ierr = r.premo(3, 10, 1, 1, 0);
  fio::flush_all();
  const std::string text = r.rt->captured();
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(text.find("PREMO1"), std::string::npos) << text;
  EXPECT_NE(text.find("521"), std::string::npos) << text;
}

TEST(TotalMotion, ShortBlockGivesThePositionOfItsRow) {
  MotionRun r(kWaveMotionStored);
  int32_t ierr = 0;
  // Called directly because premo() always passes kRows; here the block has 2 rows and the current
  // row is the last.
  PREMO1(kDt, 2, 10, 1, 1, 0, 2, kKinds, 4, r.counts.data(), r.headings.data(), kBodies,
         r.kinds.data(), r.methods.data(), r.reqtab.data(), r.reqcodes.data(), r.state.data(),
         r.gamma.data(), r.gamtot.data(), 0, r.buf.data(), r.statot.data(), r.veltot.data(),
         r.velloc.data(), r.accloc.data(), r.acctot.data(), kOut, ierr);
  ASSERT_EQ(ierr, 0);
  // With two rows per column the buffer of the fixture is read as rows 1-2 of its columns:
  // row 2 of column c is element 2 of the column.
  EXPECT_NEAR(r.statot[kStateWords + kStateRoll], r.state[kStateWords + kStateRoll] + r.buf[1 + 2 * 3], 1e-7);
  // Roll is checked because angles need no turning. It is column 4, element buf[7], which the
  // fixture filled as row 3 of column 2: 0.2 - 0.05 - 0.02 = 0.13. Its rate stays that of the
  // state, as two rows give no wave velocity.
  EXPECT_NEAR(r.statot[kStateWords + kStateRollRate], r.state[kStateWords + kStateRollRate], 1e-7);
}

}  // namespace
}  // namespace vork
