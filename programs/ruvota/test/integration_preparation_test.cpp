// The resampling of the retardation kernels onto the time step: the lengths, the values at the
// input nodes, a smooth kernel between them, and the first value that makes the sum zero; the
// DP controller blocks.
#include "programs/ruvota/integration_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "forces/dp_administration.h"
#include "frame/motion_records.h"
#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

TEST(KernelResampling, LengthsOnTheTimeStep) {
  struct Case {
    int32_t n;
    float dt_in, dt;
    int32_t m;
  };
  for (const Case& c : {Case{11, 0.5f, 0.5f, 11}, Case{11, 0.5f, 1.0f, 6}, Case{10, 0.5f, 1.0f, 5},
                        Case{1, 0.5f, 0.25f, 1}, Case{21, 0.1f, 0.3f, 7}})
    EXPECT_EQ(resampled_length(c.n, c.dt_in, c.dt), c.m) << c.n << " " << c.dt_in << " " << c.dt;
}

// A kernel resampled at its own interval or at twice it keeps its values at the nodes; at an
// interval in between it follows a smooth kernel closely; in every case the first value is minus
// the sum of the others, and the input is left as it was.
TEST(KernelResampling, NodesSmoothKernelsAndTheFirstValue) {
  testing::ScopedRuntime rt;
  const float dt_in = 0.25f;
  const int32_t n = 161;
  const auto kernel = [](double t) { return std::exp(-0.3 * t) * std::cos(1.1 * t); };
  for (float dt : {0.25f, 0.5f, 0.375f}) {
    SCOPED_TRACE(dt);
    std::vector<float> y(n);
    for (int32_t j = 0; j < n; ++j) y[j] = static_cast<float>(kernel(j * dt_in));
    const std::vector<float> input = y;
    const int32_t m = resampled_length(n, dt_in, dt);
    std::vector<float> out(m), grid_in(n), grid_out(m), work1(2 * n), work2(2 * m);
    ASSERT_EQ(resample_kernel(y.data(), n, dt_in, dt, m, out.data(), grid_in.data(),
                              grid_out.data(), work1.data(), work2.data(), 6),
              0);
    EXPECT_EQ(y, input);
    const double ratio = dt / dt_in;
    for (int32_t j = 1; j < m; ++j) {
      const double at = j * ratio;
      if (at == std::floor(at)) {
        EXPECT_NEAR(out[j], input[static_cast<size_t>(at)], 1e-6) << j;
      } else if (at > 10) {  // the doubled first value bends the spline near the origin
        EXPECT_NEAR(out[j], kernel(j * dt), 2e-4) << j;
      }
    }
    EXPECT_NEAR(out[0], -std::accumulate(out.begin() + 1, out.end(), 0.0), 1e-6);
  }
  // A kernel of one value stores one value, 0.
  float one = 3.0f, out = 1.0f, g1 = 0, g2 = 0, w1[2], w2[2];
  EXPECT_EQ(resample_kernel(&one, 1, dt_in, 0.5f, 1, &out, &g1, &g2, w1, w2, 6), 0);
  EXPECT_EQ(out, 0.0f);
}

// The DP blocks of five bodies worked out by hand: a PID controller about a point 2 m to port
// (mass 1000, yaw inertia 5e5, two thrusters), a Kalman filter, a body without DP, the link
// controller and the user library's controller. The blocks follow one another in 676 by the
// sizes of their types.
TEST(DpControllerBlocks, AWorkedExampleOfTheLayout) {
  testing::ScopedRuntime rt;
  constexpr int32_t nb = 5, nikbdy = 210, nirbdy = kBodyStatusWords;
  std::vector<int32_t> ikey(kKeyWords), bodies(nb * nikbdy), status(nb * nirbdy);
  std::vector<int32_t> kdyn(nb * 30);
  std::vector<float> rdyn(nb * 100), mass(7 * nb), cog(3 * nb), thrusters(20), blocks(500);
  std::vector<double> state(kStateWords * nb);
  std::vector<int32_t> start(nb, -1);
  KeyData<int32_t>(ikey.data())[kMaxthr] = 2;  // section D from body word 203
  const auto body = [&](int32_t b) { return BodyKeyRecord<int32_t>(bodies.data(), nikbdy, b); };
  const auto k = [&](int32_t b, int32_t w) -> int32_t& { return kdyn[30 * (b - 1) + w - 1]; };
  const auto r = [&](int32_t b, int32_t w) -> float& { return rdyn[100 * (b - 1) + w - 1]; };
  const int32_t types[nb] = {kPidController, kKalmanFilter, 0, kZedpController,
                             kExternalDpFunction};
  for (int32_t b = 1; b <= nb; ++b) {
    if (b != 3) BodyGroupStatus<int32_t>(status.data(), nirbdy, b)[kDpStatus] = 1;
    body(b)[kPositioningIntStart] = 30 * (b - 1) + 1;
    body(b)[kPositioningRealStart] = 100 * (b - 1) + 1;
    k(b, kDpType) = types[b - 1];
    k(b, kDpWind) = kWindIgnored;
  }
  // Body 1: thrusters (x, y, -, direction, thrust) of 50 ahead at (10, 2) and 10 to port at
  // (-4, 0).
  const float quarter = 1.5707964f;
  body(1)[kThrusterCount] = 2;
  body(1).word(203) = 0, body(1).word(204) = 10;
  std::copy_n(std::vector<float>{10, 2, 0, 0, 50}.data(), 5, &thrusters[0]);
  std::copy_n(std::vector<float>{-4, 0, 0, quarter, 10}.data(), 5, &thrusters[10]);
  mass[0] = 1000, mass[6] = 5e5f;
  r(1, kDpYloc) = 2;
  r(1, kDpInitialForce) = 30;
  for (int32_t i = 0; i < 3; ++i) r(1, kDpPidPositionGain + i) = std::vector<float>{10, 20, 504}[i];
  r(1, kDpPidIntegralGain) = 0.5f;  // the other integral gains 0: a diagonal inverse
  r(1, kDpPidWaveFrequency) = 0.1f;
  r(1, kDpPidObserverFrequency) = 0.05f;
  state[kStateX] = 3, state[kStateY] = 4;
  // Body 2: current velocity from a drag of 4 in surge and none in sway; HF start period 10 s.
  k(2, kDpBiasModel) = 0;
  r(2, kDpDrag) = 4;
  r(2, kDpInitialForce) = -100, r(2, kDpInitialForce + 1) = 9, r(2, kDpInitialForce + 2) = 7;
  r(2, kDpHfStartPeriod) = 10;
  for (int32_t i = 0; i < 9; ++i) r(2, kDpStiffness + i) = static_cast<float>(i + 1);
  double* s2 = state.data() + kStateWords;
  s2[kStateX] = 5, s2[kStateY] = 6, s2[kStateYaw] = 0.25;
  std::vector<float> sim(kSimRealWords);
  sim[kDt - 1] = 0.5f;
  int32_t ierr = 0;
  PREPARE_DP_CONTROLLERS(ikey.data(), nikbdy, bodies.data(), nirbdy, status.data(), state.data(),
                         mass.data(), nullptr, cog.data(), kdyn.data(), rdyn.data(), sim.data(), nb,
                         thrusters.data(), start.data(), blocks.data(), 6, ierr);
  ASSERT_EQ(ierr, 0) << rt->captured();
  EXPECT_EQ(start, (std::vector<int32_t>{1, 147, -1, 253, 312}));
  const auto w = [&](int32_t b, int32_t word) { return blocks[start[b - 1] + word - 2]; };
  // Thrust: 50 + 10 cos 90 deg ahead, 10 to port, 50 (0 - 2) + 10 (-4 - 0) about the origin.
  EXPECT_NEAR(w(1, kDpwThrustForce), 50, 1e-5);
  EXPECT_NEAR(w(1, kDpwThrustForce + 1), 10, 1e-5);
  EXPECT_NEAR(w(1, kDpwThrustForce + 2), -140, 1e-4);
  // About the point (0, 2): M' = [1000 0 2000; 0 1000 0; 2000 0 504000]; Kp = M' diag(10/1000,
  // 20/1000, 504/504000) by columns.
  const float kp[9] = {10, 0, 20, 0, 20, 0, 2, 0, 504};
  for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(w(1, kPidKp + i), kp[i], 1e-4) << i;
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(w(1, kPidKv + i), 0.0f) << i;
  EXPECT_NEAR(w(1, kPidKi), 0.5, 1e-7);
  EXPECT_NEAR(w(1, kPidKi + 2), 1.0, 1e-6);  // 2000 x 0.5 / 1000
  // The integrator starts at 30 / 0.5 in surge; the zero gains give zero starts.
  EXPECT_NEAR(w(1, kPidIntegral), 60, 1e-4);
  EXPECT_EQ(w(1, kPidIntegral + 1), 0.0f);
  EXPECT_EQ(w(1, kPidIntegral + 2), 0.0f);
  // The surge observer: a low-pass set at 2 pi 0.05 rad/s over 0.5 s, damping ratio 0.7.
  const double om = 2 * 3.14159265358979 * 0.05, sg = 0.7 * om, wd = om * std::sqrt(1 - 0.49);
  const double e = std::exp(-sg * 0.5),
               pp = e * (std::cos(wd * 0.5) - sg / wd * std::sin(wd * 0.5));
  const double rr = e * std::sin(wd * 0.5) / wd;
  EXPECT_NEAR(w(1, kPidSurgeObserver), pp, 1e-6);
  EXPECT_NEAR(w(1, kPidSurgeObserver + 2), rr, 1e-6);
  EXPECT_NEAR(w(1, kPidSurgeObserver + 5), om * om * rr, 1e-7);
  // Start states at heading 0: u = x, v = y.
  const float starts[27] = {3, 4, 0, 3, 0, 4, 0, 0, 0, 3, 4, 0, 3, 0,
                            4, 0, 0, 0, 3, 3, 0, 4, 4, 0, 0, 0, 0};
  for (int32_t i = 0; i < 27; ++i) EXPECT_EQ(w(1, kPidPreviousMeasurement + i), starts[i]) << i;
  // Body 2: X(1..3) the position; X(7) = -sqrt(100 / 4), X(8) = 1 (no drag), X(9) the moment;
  // the HF frequencies 2 pi / 10; the stiffness as read.
  const auto x = [&](int32_t i) { return w(2, kDpwKalmanState + i - 1); };
  EXPECT_EQ(x(kKalmanPosition), 5.0f);
  EXPECT_EQ(x(kKalmanPosition + 1), 6.0f);
  EXPECT_EQ(x(kKalmanPosition + 2), 0.25f);
  EXPECT_NEAR(x(kKalmanBias), -5, 1e-6);
  EXPECT_EQ(x(kKalmanBias + 1), 1.0f);
  EXPECT_EQ(x(kKalmanBias + 2), 7.0f);
  for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(x(kKalmanWaveFrequency + i), 0.6283185, 1e-6) << i;
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(w(2, kDpwKalmanStiffness + i), i + 1.0f) << i;
  EXPECT_EQ(w(2, kDpwThrustForce), 0.0f);
}

}  // namespace
}  // namespace vork
