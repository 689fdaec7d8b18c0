// The static DP demand (PID and Kalman forms, the environment each measurement flag takes away
// or seeds), STADP's paths to the thrust allocation, and the characteristic wave period.
#include "forces/static_dp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "environment/spectra.h"
#include "core/test/printed.h"
#include "frame/motion_records.h"
#include "sysfil/environment_readers.h"

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Dp {
  int32_t idp[24] = {};
  float rdp[90] = {};
  double state[kStateWords] = {};
  float wind[6], drift[6], current[6], posi[6], cpl[6];
  Dp(int32_t type) {
    idp[kDpType - 1] = type;
    for (int32_t k = 0; k < 6; ++k) {
      wind[k] = 1;
      drift[k] = 10;
      current[k] = 100;
      posi[k] = 1000;
      cpl[k] = 10000;
    }
  }
  DpEnvironment env() const { return DpEnvironment{wind, drift, current, posi, cpl}; }
};

TEST(StaticDp, PidDemandFollowsThePositionAndHeadingErrors) {
  Dp d(kPidController);
  d.rdp[kDpXref - 1] = 8;
  d.rdp[kDpYref - 1] = 4;
  d.rdp[45] = 2;  // RKPOSX, RKPOSY, RKPOSM
  d.rdp[46] = 3;
  d.rdp[47] = 4;
  for (float* v : {d.wind, d.drift, d.current, d.posi, d.cpl})
    for (int32_t k = 0; k < 6; ++k) v[k] = 0;
  // At the reference point, a yaw of 350 degrees: errors (2, 1) turned by the yaw, -10 degrees.
  const double yaw = 350 * 0.017453292;
  const double gamma[9] = {std::cos(yaw),  std::sin(yaw), 0, -std::sin(yaw), std::cos(yaw),
                           0, 0, 0, 1};
  d.state[kStateX] = 10;
  d.state[kStateY] = 5;
  d.state[kStateYaw] = yaw;
  float f[3];
  ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, gamma, 10, 50, d.env(), f), 1);
  const double ex = 2 * std::cos(yaw) + 1 * std::sin(yaw), ey = -2 * std::sin(yaw) + std::cos(yaw);
  EXPECT_NEAR(f[0], -2 * ex, 1e-4);
  EXPECT_NEAR(f[1], -3 * ey, 1e-4);
  EXPECT_NEAR(f[2], -4 * (-10 * 0.017453292), 1e-5);
  // A reference point off the origin: J = (1 + 4) 10 + 50 = 100.
  d.rdp[kDpXloc - 1] = 1;
  d.rdp[kDpYloc - 1] = 2;
  d.state[kStateYaw] = 0.1;
  ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, kIdentity, 10, 50, d.env(), f), 1);
  EXPECT_NEAR(f[0], -2.8f * 3, 1e-4);  // ex = 2 + 1
  EXPECT_NEAR(f[1], -3.4f * 3, 1e-4);  // ey = 1 + 2
  EXPECT_NEAR(f[2], -11 * 0.1f, 1e-5);
}

TEST(StaticDp, MeasurementFlagsChooseWhatIsTakenAwayAndWhatIsSeeded) {
  constexpr float kUntouched = -5;
  struct Case {
    int32_t type, iline, iwind, seed;
    float gain;             // integral (or Kalman integral) gains
    float demand_x, seeded;  // seeded: kUntouched when no seeding
  };
  // The PID controller's integral starts at the thrust that balances what the demand takes
  // away (the demand itself here, the position gains being 0; without the held sum its axes
  // with integral action take the measured forces away); without integral action it takes
  // nothing away, as its time-domain form takes no feed forward. The others' bias starts at the
  // environmental force that the measurements leave out.
  const Case cases[] = {
      {kPidController, 0, 1, 1, 1, -110, -110},
      {kPidController, 1, 2, 1, 1, -11111, -11111},
      {kPidController, 3, 3, 1, 1, -111, -111},
      {kPidController, 4, 1, 1, 0, 0, kUntouched},
      {kPidController, 0, 1, 0, 1, -110, kUntouched},
      {kPidController, 1, 2, 0, 0, 0, kUntouched},
      {kExternalDpFunction, 0, 1, 1, 0, -110, 11111},
      {kZedpController, 1, 1, 1, 0, -11110, 111},
      {kKalmanFilter, 2, 2, 1, 0, -111 - 2, kUntouched},
      {kKalmanFilter, 0, 2, 1, 1, -111, 11110},
  };
  for (const Case& c : cases) {
    Dp d(c.type);
    d.idp[kDpLineTension - 1] = c.iline;
    d.idp[kDpWind - 1] = c.iwind;
    d.idp[kDpNoInitialForce - 1] = c.seed;
    for (int32_t k = 12; k < 15; ++k) d.rdp[k] = kUntouched;
    d.rdp[52] = c.gain;  // second PID integral gain; in a Kalman record a stiffness term
    d.rdp[76] = c.gain;  // second Kalman integral gain
    // Kalman stiffness: the identity over the errors; an error of 2 in surge.
    for (int32_t r = 0; r < 3; ++r) d.rdp[51 + 4 * r] = c.type == kKalmanFilter ? 1 : 0;
    if (c.type == kKalmanFilter) d.rdp[52] = 0;
    if (c.type == kPidController) d.rdp[51] = d.rdp[53] = c.gain;  // every PID axis
    d.state[kStateX] = 2;
    float f[3];
    ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, kIdentity, 1, 1, d.env(), f), 1);
    const std::string what = std::to_string(c.type) + " " + std::to_string(c.iline) + " " +
                             std::to_string(c.iwind);
    const float pid = c.type == kPidController ? 0 : 0;  // position gains are 0 here
    EXPECT_FLOAT_EQ(f[0], c.demand_x + pid) << what;
    EXPECT_FLOAT_EQ(d.rdp[12], c.seeded) << what;
    EXPECT_FLOAT_EQ(d.rdp[14], c.seeded) << what;
  }
}

// A PID axis with integral action takes every mean force away (the held sum, whatever ILINE and
// IWIND say) and seeds its integral with their reverse, the moment at the held point; an axis
// without integral action takes nothing away (the equilibrium is where its position term holds
// the mean forces), and without the held sum the integral axes keep the measurement flags'
// balance.
TEST(StaticDp, IntegralActionHoldsEveryMeanForceAtTheSetPoint) {
  Dp d(kPidController);
  d.idp[kDpLineTension - 1] = kLineNotMeasured;
  d.idp[kDpWind - 1] = kWindMeasured;
  d.idp[kDpNoInitialForce - 1] = 1;
  d.rdp[45] = 2;  // RKPOSX, RKPOSY, RKPOSM
  d.rdp[46] = 3;
  d.rdp[47] = 4;
  d.rdp[51] = 0.5f;  // RKINTX, RKINTY; no integral action in yaw
  d.rdp[52] = 0.5f;
  d.rdp[kDpYloc - 1] = 2;
  d.state[kStateX] = 1;  // a surge error of 1
  const float held[6] = {50, -30, 0, 0, 0, 7};
  DpEnvironment env = d.env();
  env.held = held;
  float f[3];
  ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, kIdentity, 10, 50, env, f), 1);
  // Surge: J = 4 10 + 50 = 90, the gain 2 + 4 10 2 / 90.
  EXPECT_NEAR(f[0], -(2 + 80.0f / 90) * 1 - 50, 1e-4);
  EXPECT_NEAR(f[1], -3 * 2 + 30, 1e-4);  // the held point 2 m off in sway
  EXPECT_NEAR(f[2], 0, 1e-6);  // the position term alone, no heading error
  EXPECT_FLOAT_EQ(d.rdp[12], -50);
  EXPECT_FLOAT_EQ(d.rdp[13], 30);
  EXPECT_FLOAT_EQ(d.rdp[14], 2 * -50.0f);  // the surge integral's moment at the held point (0, 2)
  d.state[kStateYaw] = 0.25;  // a heading error: the yaw's position term alone
  ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, kIdentity, 10, 50, env, f), 1);
  EXPECT_NEAR(f[2], -(3 * 0 + 2 * 2 + 4) * 0.25f, 1e-5);
  d.state[kStateYaw] = 0;
  ASSERT_EQ(dp_demanded_force({d.idp, d.rdp}, d.state, kIdentity, 10, 50, d.env(), f), 1);
  EXPECT_NEAR(f[0], -(2 + 80.0f / 90) * 1 - 111, 1e-3);
}

TEST(StaticDp, VelocityControllerDemandsNothingAndAnUnknownTypeFails) {
  Dp v(kVelocityController);
  v.rdp[12] = -5;
  int32_t ierr = 0;
  const std::string quiet = printed([&] {
    STADP({v.idp, v.rdp}, v.state, kIdentity, 1, 1, v.wind, v.drift, v.current, v.posi, v.cpl,
          nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, kOut, ierr);
  });
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(quiet, "");
  EXPECT_EQ(v.rdp[12], -5.0f);
  Dp d(9);
  const std::string out = printed([&] {
    STADP({d.idp, d.rdp}, d.state, kIdentity, 1, 1, d.wind, d.drift, d.current, d.posi, d.cpl,
          nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr, kOut, ierr);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("STADP"), std::string::npos) << out;
  EXPECT_NE(out.find("unknown DP controller type"), std::string::npos) << out;
}

TEST(Wavetp, RegularWaveTakesThePeriodOfTheFirstLargestComponent) {
  float work[2];
  float t = -1;
  int32_t ierr = 0;
  const float regw[8] = {1, 3, 3, 2, 5, 8, 9, 6};
  WAVETP(1, 0, 4, regw, nullptr, nullptr, 1, work, 0.02f, 9.81f, t, kOut, ierr);
  EXPECT_EQ(t, 8.0f);
  const float calm[2] = {0, 7};
  t = -1;
  WAVETP(1, 0, 1, calm, nullptr, nullptr, 1, work, 0.02f, 9.81f, t, kOut, ierr);
  EXPECT_EQ(t, -1.0f);
  EXPECT_EQ(ierr, 0);
}

TEST(Wavetp, JonswapSeaGivesItsPeakPeriodToTheGridStep) {
  testing::ScopedRuntime rt;
  int32_t irrec[kIrregularWaveRecordWords] = {};
  irrec[kWindSeaSpectrum - 1] = kSpectrumJonswap3;
  irrec[kWindSeaDirections - 1] = 1;
  const int32_t nfreq = 1000;
  const float dw = 0.02f;
  std::vector<float> work(2 * nfreq);
  for (const float tp : {6.0f, 10.0f, 14.5f}) {
    const float p[3] = {4.0f, tp, 3.3f};
    float t = -1;
    int32_t ierr = 0;
    WAVETP(0, 1, 0, nullptr, irrec, p, nfreq, work.data(), dw, 9.81f, t, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    const float wp = 6.2831855f / tp, w = 6.2831855f / t;
    EXPECT_LE(std::fabs(w - wp), dw) << tp;
    // The frequency axis behind the spectrum, in steps of dw.
    EXPECT_NEAR(work[nfreq + 1] - work[nfreq], dw, 1e-5);
    const int32_t j = static_cast<int32_t>(std::lround((w - work[nfreq]) / dw));
    for (int32_t i = 0; i < nfreq; ++i) EXPECT_LE(work[i], work[j]);
  }
}

TEST(Wavetp, NumericSeaTakesThePeakOfTheLastDirectionWithEnergy) {
  testing::ScopedRuntime rt;
  int32_t irrec[kIrregularWaveRecordWords] = {};
  irrec[kWindSeaSpectrum - 1] = kSpectrumNumeric;
  irrec[kWindSeaDirections - 1] = 2;
  irrec[kNumericFrequencies - 1] = 3;
  // Frequencies, directions, then three values per direction.
  float p[3 + 2 + 6] = {0.2f, 0.5f, 1.0f, 0, 0.5f, 0, 4, 1, 0, 1, 3};
  std::vector<float> work(2 * 100);
  float t = -1;
  int32_t ierr = 0;
  WAVETP(0, 1, 0, nullptr, irrec, p, 100, work.data(), 0.02f, 9.81f, t, kOut, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(t, 6.2831855f, 1e-3);
  for (int32_t i = 8; i < 11; ++i) p[i] = 0;
  WAVETP(0, 1, 0, nullptr, irrec, p, 100, work.data(), 0.02f, 9.81f, t, kOut, ierr);
  EXPECT_NEAR(t, 6.2831855f / 0.5f, 1e-2);
}

TEST(Wavetp, RefusesBothWavesNoDirectionsAndNoFrequencies) {
  int32_t irrec[kIrregularWaveRecordWords] = {};
  irrec[kWindSeaSpectrum - 1] = kSpectrumJonswap3;
  irrec[kWindSeaDirections - 1] = 1;
  const float regw[2] = {1, 5};
  const float p[3] = {4, 10, 3.3f};
  float work[4];
  struct Case { int32_t irew, ndir, nfreq; const char* text; };
  for (const Case c : {Case{1, 1, 2, "One of the parameters must be > 0 and the other = 0"},
                       Case{0, 0, 2, "description must be > 0"},
                       Case{0, 1, 0, "No. of frequencies =     0 must be > 0"}}) {
    irrec[kWindSeaDirections - 1] = c.ndir;
    float t = -1;
    int32_t ierr = 0;
    const std::string out = printed([&] {
      WAVETP(c.irew, 1, 1, regw, irrec, p, c.nfreq, work, 0.02f, 9.81f, t, kOut, ierr);
    });
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(out.find("WAVETP"), std::string::npos);
    EXPECT_EQ(t, -1.0f);
  }
}

}  // namespace
}  // namespace vork
