// The rotor load step and the blade-element-momentum solver: the settled passes against the
// momentum relation and against an independent solve of the same model, a rotor at rest, and
// the single-element geometry, angle of attack, tip loss and stall values worked by hand.
#include "windturbine/bem_solver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"
#include "core/test/printed.h"
#include "platform/testing/testing.h"
#include "windturbine/aero_errors.h"
#include "windturbine/rotor_load.h"
#include "windturbine/test/rotor_fixture.h"

namespace vork {
namespace {

using testing::kOut;
using testing::RotorSpec;

// One evaluation with a uniform axial wind u0 (global x, the shaft) at rotor speed omega.
struct Evaluation {
  double pitch[3] = {};
  double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double vel[6] = {};
  double load[6] = {};
  int32_t run(double wind_rotor[3], double omega, double dt, int32_t iter = 0) {
    BemVariables& b = bem_variables();
    for (int32_t e = 0; e < b.NumElements; ++e)
      for (int32_t i = 0; i < 3; ++i) b.element_wind[3 * e + i] = wind_rotor[i];
    vel[3] = omega;
    const float body_wind[3] = {static_cast<float>(wind_rotor[2]),
                                static_cast<float>(wind_rotor[0]),
                                static_cast<float>(wind_rotor[1])};
    int32_t ierr = 0;
    vork2bem(b.NumBlades, pitch, body_wind, gamma, dt, vel, load, iter, kOut, ierr);
    return ierr;
  }
};

// The turbine of the settling test: 3 blades of 8 elements from r = 2 to 10, chord 0.6, twist
// for an angle of attack near 5 degrees at an induction near 0.25.
RotorSpec axial_rotor(double u0, double omega) {
  RotorSpec s;
  for (int32_t j = 0; j < 8; ++j) {
    const double r = 2.5 + j;
    s.lengths.push_back(1.0);
    s.chords.push_back(0.6);
    s.twists.push_back(std::atan2(0.75 * u0, omega * r) - 5.0 / kDegreesPerRadianD);
  }
  s.cl = testing::linear_then_stalled;
  s.table_angles = testing::grid_angles();
  return s;
}

// The same model solved on its own: per annulus the induction factors a, a' of
// T = 2 rho A F U^2 a (1 - F a) and Ft = 2 rho A F U (1 - F a) a' Omega r, with the element's
// inflow angle atan(U (1 - a) / (Omega r (1 + a'))), lift 0.1 per degree, no drag, and the tip
// loss of the wake angle without swirl, sin phi' = U (1 - a) / |(Omega r, U (1 - a))|.
struct Reference {
  double thrust = 0, torque = 0, max_ct = 0;
};
Reference reference_solve(const RotorSpec& s, double u0, double omega) {
  Reference out;
  const double rho = s.density, R = s.radius;
  const int32_t nb = s.blades;
  double start = R;
  for (double l : s.lengths) start -= l;
  for (std::size_t j = 0; j < s.lengths.size(); ++j) {
    const double dr = s.lengths[j], r = start + dr / 2, c = s.chords[j];
    start += dr;
    const double area = kPiD * ((r + dr / 2) * (r + dr / 2) - (r - dr / 2) * (r - dr / 2));
    double a = 0.2, ap = 0.0, t = 0, ft = 0, f = 1;
    for (int32_t it = 0; it < 2000; ++it) {
      const double ua = u0 * (1 - a), ut = omega * r * (1 + ap);
      const double phi = std::atan2(ua, ut);
      const double cl = 0.1 * (phi - s.twists[j]) * kDegreesPerRadianD;
      const double lift = 0.5 * rho * (ua * ua + ut * ut) * c * cl;
      t = nb * lift * std::cos(phi) * dr;
      ft = nb * lift * std::sin(phi) * dr;
      const double sphi = ua / std::hypot(omega * r, ua);
      f = 2 / kPiD * std::acos(std::exp(nb * (r - R) / (2 * r * sphi)));
      const double an = (1 - std::sqrt(1 - 2 * t / (rho * area * u0 * u0))) / (2 * f);
      const double apn = ft / (2 * rho * area * f * u0 * (1 - f * an) * omega * r);
      a = 0.5 * (a + an);
      ap = 0.5 * (ap + apn);
    }
    out.thrust += t;
    out.torque += r * ft;
    out.max_ct = std::max(out.max_ct, 2 * t / (rho * area * f * u0 * u0));
  }
  return out;
}

TEST(BemSolver, SettledPassesSatisfyTheMomentumBalance) {
  testing::ScopedRuntime rt;
  const double u0 = 8.0, omega = 5.0;
  const RotorSpec spec = axial_rotor(u0, omega);
  testing::load_rotor(spec);
  Evaluation ev;
  double wind[3] = {0, 0, u0};
  double previous = 0;
  for (int32_t pass = 0; pass < 3000; ++pass) {
    ASSERT_EQ(ev.run(wind, omega, 0.05), 0) << pass;
    previous = ev.load[0];
  }
  ASSERT_EQ(ev.run(wind, omega, 0.05), 0);
  EXPECT_NEAR(ev.load[0], previous, 1e-9 * std::fabs(previous));  // settled
  const BemVariables& b = bem_variables();
  double thrust = 0;
  for (int32_t j = 0; j < b.NumElemPerBlade; ++j) {
    const double f = b.station_loss[j], a = -b.station_va[j] / u0;
    const double momentum = 2 * b.AirDensity * b.AnnulusArea[j] * f * u0 * u0 * a * (1 - f * a);
    EXPECT_NEAR(b.station_thrust[j], momentum, 1e-6 * momentum) << j;
    EXPECT_GT(a, 0.05) << j;
    thrust += b.station_thrust[j];
  }
  // Hub loads in body axes: thrust along the shaft (body x), torque about it.
  EXPECT_NEAR(ev.load[0], thrust, 1e-9 * thrust);
  EXPECT_NEAR(ev.load[1], 0.0, 1e-6 * thrust);
  EXPECT_NEAR(ev.load[2], 0.0, 1e-6 * thrust);
  const Reference ref = reference_solve(spec, u0, omega);
  ASSERT_LT(ref.max_ct, 0.8781475126464082);
  EXPECT_NEAR(ev.load[0], ref.thrust, 0.005 * ref.thrust);
  EXPECT_NEAR(ev.load[3], ref.torque, 0.005 * ref.torque);
  EXPECT_GT(ev.load[3], 0.0);  // the wind drives the rotor
  EXPECT_NEAR(b.rotor_power, omega * ev.load[3], 1e-9 * b.rotor_power);
}

TEST(BemSolver, RotorAtRestInZeroWindHasNoLoads) {
  testing::ScopedRuntime rt;
  testing::load_rotor(axial_rotor(8.0, 5.0));
  Evaluation ev;
  double wind[3] = {0, 0, 0};
  for (int32_t pass = 0; pass < 3; ++pass) {
    ASSERT_EQ(ev.run(wind, 0.0, 0.05), 0);
    for (double v : ev.load) EXPECT_EQ(v, 0.0);
  }
  EXPECT_EQ(bem_variables().omega, 0.0);
  EXPECT_EQ(bem_variables().station_loss[0], 1.0);
}

// One blade of one element at r = 5 with pitch 0.4 rad: the element's axes, its angle of
// attack at the first pass and the hub loads in body axes.
TEST(BemSolver, SingleElementByHand) {
  testing::ScopedRuntime rt;
  RotorSpec s;
  s.blades = 1;
  s.lengths = {2.0};
  s.chords = {1.0};
  s.twists = {0.0};
  s.radius = 6.0;
  s.cl = testing::linear_then_stalled;
  s.table_angles = testing::grid_angles();
  testing::load_rotor(s);
  Evaluation ev;
  ev.pitch[0] = 0.4;
  double wind[3] = {0, 0, 6.0};
  ASSERT_EQ(ev.run(wind, 2.0, 0.05), 0);
  const BemVariables& b = bem_variables();
  // Blade 1 along rotor x: position (5, 0, 0); element axes (0, -cos, sin), (0, sin, cos).
  EXPECT_DOUBLE_EQ(b.element_position[0], 5.0);
  const double m[9] = {0, -std::cos(0.4), std::sin(0.4), 0, std::sin(0.4), std::cos(0.4), -1, 0, 0};
  for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(b.orientation[i], m[i], 1e-15) << i;
  // In-plane speed 2 x 5 = 10, axial 6: alpha = atan(6/10) - 0.4 rad, in the linear range.
  const double alpha = (std::atan2(6.0, 10.0) - 0.4) * kDegreesPerRadianD;
  EXPECT_NEAR(b.aoa[0], alpha, 1e-12);
  const double q = 0.5 * 1.225 * 136.0 * 1.0, lift = q * 0.1 * alpha * 2.0;
  const double phi = std::atan2(6.0, 10.0);
  // Thrust on the shaft (body x), the driving force along rotor y = body z, its moment.
  EXPECT_NEAR(ev.load[0], lift * std::cos(phi), 1e-9 * lift);
  EXPECT_NEAR(ev.load[2], lift * std::sin(phi), 1e-9 * lift);
  EXPECT_NEAR(ev.load[1], 0.0, 1e-9 * lift);
  EXPECT_NEAR(ev.load[3], 5.0 * lift * std::sin(phi), 1e-9 * lift);  // torque about the shaft
  EXPECT_NEAR(ev.load[4], 0.0, 1e-9 * lift);
  EXPECT_NEAR(ev.load[5], -5.0 * lift * std::cos(phi), 1e-9 * lift);  // the thrust's moment
}

TEST(BemSolver, PrandtlFactorByHand) {
  // s = 7 / sqrt(40^2 + 7^2), F = 2/pi acos(exp(3 (8 - 10) / (2 8 s))).
  EXPECT_NEAR(PRANDTL_LOSS(3, 8, 10, 2, 40, 10, -3, 0, true, false, true), 0.9275490390342428,
              1e-12);
  EXPECT_EQ(PRANDTL_LOSS(3, 8, 10, 2, 0.05, 10, -3, 0, true, false, true), 1.0);
  // At the tip the factor is held at 0.1.
  EXPECT_NEAR(PRANDTL_LOSS(3, 9.99, 10, 2, 40, 10, -3, 0, true, false, true), 0.1, 1e-12);
}

// A lift that falls below zero between the separation limits: the separation degree stays a
// number (the Kirchhoff ratio is kept within [0, 1]).
TEST(BemSolver, LiftOfTheOtherSignKeepsTheStallStateFinite) {
  testing::ScopedRuntime rt;
  RotorSpec s;
  s.blades = 1;
  s.lengths = {2.0};
  s.chords = {1.0};
  s.twists = {0.0};
  s.radius = 6.0;
  s.table_angles = {-180, -20, -5, 0, 2, 3, 3.2, 3.4, 14, 20, 180};
  s.cl = [](double a) {
    if (a == 3.2) return -0.1;
    return testing::linear_then_stalled(a);
  };
  testing::load_rotor(s);
  Evaluation ev;
  const double w = 5.0, a = 3.2 / kDegreesPerRadianD;
  double wind[3] = {0, -w * std::cos(a), w * std::sin(a)};
  ASSERT_EQ(ev.run(wind, 0.0, 0.05), 0);
  const BemVariables& b = bem_variables();
  EXPECT_NEAR(b.aoa[0], 3.2, 1e-9);
  EXPECT_TRUE(std::isfinite(b.stall_state[0]));
  for (double v : ev.load) EXPECT_TRUE(std::isfinite(v));
}

// Repeated evaluations of one time step start the dynamic states from those saved at the
// step's first evaluation.
TEST(BemSolver, RepeatedEvaluationsOfAStep) {
  testing::ScopedRuntime rt;
  testing::load_rotor(axial_rotor(8.0, 5.0));
  Evaluation ev;
  double wind[3] = {0, 0, 8.0};
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 0), 0);
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 0), 0);
  const std::vector<double> saved = bem_variables().inflow_backup;
  BemVariables& b = bem_variables();
  std::fill(b.inflow_state.begin(), b.inflow_state.end(), std::nan(""));
  std::fill(b.stall_state.begin(), b.stall_state.end(), std::nan(""));
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 1), 0);
  for (double v : ev.load) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(b.inflow_backup, saved);
  // A new step saves the states it starts from.
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 0), 0);
  EXPECT_NE(b.inflow_backup, saved);
}

// The start of the dynamic models belongs to the first time step as a whole: its repeated
// evaluation starts again from the start values, not from the states before the start. A still
// rotor is in deep stall, whose separation degree starts at 1; a turning rotor's filtered
// induction starts at its quasi-static value.
TEST(BemSolver, FirstStepKeepsItsStartThroughRepeatedEvaluations) {
  testing::ScopedRuntime rt;
  testing::load_rotor(axial_rotor(8.0, 5.0));
  Evaluation ev;
  double wind[3] = {0, 0, 8.0};
  ASSERT_EQ(ev.run(wind, 0.0, 0.05, 0), 0);
  ASSERT_EQ(ev.run(wind, 0.0, 0.05, 1), 0);
  const BemVariables& b = bem_variables();
  for (int32_t e = 0; e < b.NumElements; ++e) {
    ASSERT_GT(b.aoa[e], b.sep_limits[2 * e]) << e;
    EXPECT_EQ(b.stall_state[e], 1.0) << e;
  }

  testing::load_rotor(axial_rotor(8.0, 5.0));
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 0), 0);
  ASSERT_EQ(ev.run(wind, 5.0, 0.05, 1), 0);
  for (int32_t e = 0; e < b.NumElements; ++e) {
    ASSERT_LT(b.quasi_static[3 * e + 2], -0.1) << e;
    EXPECT_NEAR(b.induced[3 * e + 2], b.quasi_static[3 * e + 2], 1e-12) << e;
  }
}

// The azimuth of an element and its sine and cosine are kept from pass to pass while the element
// stays where it was. Elements turned by hand about the shaft give the same pass, bit for bit,
// as a copy of the store that has to take every azimuth afresh, in an axial wind (wake azimuth
// 0) and in a skewed one.
TEST(BemSolver, MovedElementsTakeTheirAzimuthsAgain) {
  testing::ScopedRuntime rt;
  for (const double side : {0.0, 2.0}) {
    SCOPED_TRACE(side);
    testing::load_rotor(axial_rotor(8.0, 5.0));
    Evaluation ev;
    double wind[3] = {side, 0, 8.0};
    for (int32_t step = 0; step < 5; ++step) ASSERT_EQ(ev.run(wind, 5.0, 0.05), 0);
    BemVariables& b = bem_variables();
    EXPECT_EQ(b.wake_azimuth == 0.0, side == 0.0);
    const double turn = 0.3, ct = std::cos(turn), st = std::sin(turn);
    for (int32_t e = 0; e < b.NumElements; ++e) {
      double* p = &b.element_position[3 * e];
      const double x = p[0], y = p[1];
      p[0] = ct * x - st * y;
      p[1] = st * x + ct * y;
    }
    BemVariables fresh = b;
    std::fill(fresh.azimuth_trig.begin(), fresh.azimuth_trig.end(), std::nan(""));
    int32_t ierr = 0;
    BEM_SOLVE(b, 5.0, 0.05, ierr);
    ASSERT_EQ(ierr, 0);
    const BemVariables kept = b;
    for (int32_t e = 0; e < b.NumElements; ++e)
      EXPECT_EQ(kept.azimuth[e],
                std::atan2(kept.element_position[3 * e + 1], kept.element_position[3 * e]))
          << e;
    bem_variables() = fresh;
    BEM_SOLVE(bem_variables(), 5.0, 0.05, ierr);
    ASSERT_EQ(ierr, 0);
    const BemVariables& again = bem_variables();
    EXPECT_EQ(again.RotorLoad, kept.RotorLoad);
    EXPECT_EQ(again.azimuth, kept.azimuth);
    EXPECT_EQ(again.quasi_static, kept.quasi_static);
    EXPECT_EQ(again.induced, kept.induced);
    EXPECT_EQ(again.inflow_state, kept.inflow_state);
    // The turn moved the loads' directions: a stale azimuth would have kept them.
    EXPECT_NE(kept.azimuth[1], fresh.azimuth[1]);
  }
}

// The coefficients are prepared again only when Re has moved by more than 10 percent since the
// last preparation: with rho = c = mu = 1, a still rotor and no induction, Re is |W|.
TEST(BemSolver, CoefficientsPreparedAgainBeyondATenPercentChangeOfRe) {
  testing::ScopedRuntime rt;
  RotorSpec s;
  s.blades = 1;
  s.lengths = {2.0};
  s.chords = {1.0};
  s.twists = {0.0};
  s.radius = 6.0;
  s.density = s.viscosity = 1.0;
  s.cl = testing::linear_then_stalled;
  s.table_angles = testing::grid_angles();
  testing::load_rotor(s);
  Evaluation ev;
  double first[3] = {0, 0, 10.0};
  ASSERT_EQ(ev.run(first, 0.0, 0.05), 0);  // the first pass prepares
  BemVariables& b = bem_variables();
  for (const auto& [speed, prepared] : {std::pair<double, bool>{11.0, false}, {11.01, true}}) {
    b.re_last[0] = 10.0;
    b.zero_lift[0] = 99.0;  // a preparation overwrites it
    std::fill(b.induced.begin(), b.induced.end(), 0.0);
    double wind[3] = {0, 0, speed};
    ASSERT_EQ(ev.run(wind, 0.0, 0.05), 0);
    EXPECT_EQ(b.zero_lift[0] != 99.0, prepared) << speed;
    EXPECT_EQ(b.re_last[0], prepared ? speed : 10.0) << speed;
  }
}

TEST(BemSolver, FailingLookupEndsTheStepWithTheSummary) {
  testing::ScopedRuntime rt;
  RotorSpec s = axial_rotor(8.0, 5.0);
  s.table_angles = {-14, 0, 14};  // no room for the separation search
  testing::load_rotor(s);
  AERO_ERROR_RESET();
  Evaluation ev;
  double wind[3] = {0, 0, 8.0};
  ev.load[0] = 42;
  EXPECT_EQ(ev.run(wind, 5.0, 0.05), -1);
  EXPECT_EQ(ev.load[0], 42.0);
  EXPECT_GE(aero_error_count(kAeroDynamicStall), 1);
  EXPECT_EQ(aero_error_count(kAeroSteadyLoads), 1);
}

}  // namespace
}  // namespace vork
