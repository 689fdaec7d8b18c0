// The rotor force with doubles of the rotor aerodynamics and the controllers: the controllers
// step once per time step, later iterations reuse the step's torque, the drive train gets the
// torque in the time domain only, and the results line carries the previous time and pitch.
#include "windturbine/rotor_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "frame/core/install.h"
#include "frame/core/test/printed.h"
#include "frame/test/print_test_support.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::kOut;
using testing::PrintFile;
using testing::printed;

// Doubles that count their calls: the rotor load (1, 2, 3, 4, 5, 6), a torque of 10 per
// controller step with the generator at 2 pi rad/T (60 rpm) and power 7 per step, a pitch of
// 0.1 rad per pitch step; the rotor speed each controller saw.
struct Doubles {
  int32_t bem = 0, torque = 0, pitch = 0;
  int32_t bem_status = 0;
  double controller_torque = -1;
  std::vector<double> speeds;
};
Doubles* g = nullptr;

void install(Doubles& d) {
  g = &d;
  TurbineModels& m = turbine_models();
  m.vork2bem = [](void*, const void*, const double*, const double*, double, const double*,
                  double* load, int32_t, int32_t, int32_t& ierr) {
    ++g->bem;
    for (int32_t i = 0; i < 6; ++i) load[i] = i + 1;
    ierr = g->bem_status;
  };
  m.torque_control = [](double, double speed, double*, double& torque, double&, double& gen,
                        double& power) {
    ++g->torque;
    g->speeds.push_back(speed);
    torque = 10.0 * g->torque;
    gen = 6.283185307179586;
    power = 7.0 * g->torque;
  };
  m.pitch_control = [](double speed, double) {
    ++g->pitch;
    g->speeds.push_back(speed);
    turbine_state().pitch = 0.1 * g->pitch;
  };
  m.controller_torque = &d.controller_torque;
}

struct Rotor {
  double gamma[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double velloc[6] = {0, 0, 0, 1.25, 0, 0};  // the roll rate is the rotor speed
  float wind[3] = {11, 0, 0};
  double f[6] = {};
  double drive[6] = {9, 9, 9, 9, 9, 9};
  int32_t run(int32_t stage, int32_t iter, double time, int32_t flags = 0) {
    int32_t ierr = 0;
    vork2_witurb(stage, iter, time, wind, 0.1, 1, 1, gamma, velloc, f, drive, flags, kOut, ierr);
    return ierr;
  }
};

TEST(RotorForce, ControllersStepOncePerTimeStep) {
  testing::ScopedRuntime run;
  Doubles d;
  install(d);
  Rotor r;
  for (int32_t iter = 0; iter < 3; ++iter) {
    ASSERT_EQ(r.run(3, iter, 0.5), 0) << iter;
    EXPECT_EQ(r.drive[kDriveTrainTorque - 1], -10.0) << iter;
    EXPECT_EQ(r.drive[kDriveTrainSecond - 1], 0.0) << iter;
  }
  EXPECT_EQ(d.bem, 3);
  EXPECT_EQ(d.torque, 1);
  EXPECT_EQ(d.pitch, 1);
  EXPECT_EQ(d.controller_torque, 10.0);  // written back at the later iterations
  EXPECT_EQ(d.speeds, (std::vector<double>{1.25, 1.25}));
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(r.f[i], i + 1.0);
  const TurbineState& s = turbine_state();
  EXPECT_NEAR(s.results[kResGeneratorRpm], 60.0, 1e-12);
  EXPECT_NEAR(s.results[kResPitchDeg], 0.1 * 180.0 / 3.141592653589793, 1e-12);
  for (double p : s.blade_pitch) EXPECT_EQ(p, 0.1);
  // The next step advances them.
  ASSERT_EQ(r.run(3, 0, 0.6), 0);
  EXPECT_EQ(r.drive[kDriveTrainTorque - 1], -20.0);
}

TEST(RotorForce, StaticsLeaveTheControllersAndTheDriveTrainAlone) {
  testing::ScopedRuntime run;
  Doubles d;
  install(d);
  Rotor r;
  ASSERT_EQ(r.run(2, 0, 0.0), 0);
  EXPECT_EQ(d.bem, 1);
  EXPECT_EQ(d.torque + d.pitch, 0);
  for (double v : r.drive) EXPECT_EQ(v, 9.0);
  EXPECT_EQ(r.f[5], 6.0);
}

TEST(RotorForce, AerodynamicsFailureIsReportedWithoutAControllerStep) {
  int32_t ierr = 0;
  Doubles d;
  const std::string out = printed([&] {
    install(d);
    d.bem_status = -3;
    Rotor r;
    ierr = r.run(3, 0, 0.5);
  });
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(out, "\n     ERROR RETURN FROM ROUTINE: vork2_witurb\n");
  EXPECT_EQ(d.torque + d.pitch, 0);
}

TEST(RotorForce, WithoutTheTurbineModelsTheBodyIsRefused) {
  int32_t ierr = 0;
  const std::string out = printed([&] {
    Rotor r;
    ierr = r.run(2, 0, 0.0);
  });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("NOT YET AVAILABLE : vork2bem"), std::string::npos) << out;
}

TEST(RotorForce, ResultsLineCarriesThePreviousTimeAndPitch) {
  testing::ScopedRuntime run;
  PrintFile file(GET_INSTALL_PARAM(kWindTurbineResultParam));
  Doubles d;
  install(d);
  Rotor r;
  ASSERT_EQ(r.run(3, 0, 0.5, kTurbineResultsLine), 0);
  ASSERT_EQ(r.run(3, 1, 0.5), 0);  // no line without the flag
  ASSERT_EQ(r.run(3, 0, 0.6, kTurbineResultsLine), 0);
  std::istringstream lines(file.contents());
  std::string first, second, extra;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_FALSE(std::getline(lines, extra));
  // (1X,19F12.3): Time, Omega, Omega_gs, PitchAngle, ElecTorque, GenPwr, then zeros here.
  const std::string zeros13 = [] {
    std::string z;
    for (int32_t i = 0; i < 13; ++i) z += "       0.000";
    return z;
  }();
  EXPECT_EQ(first, std::string(" ") + "       0.000" + "       0.000" + "      60.000" +
                       "       0.000" + "      10.000" + "       7.000" + zeros13);
  EXPECT_EQ(second, std::string(" ") + "       0.500" + "       0.000" + "      60.000" +
                        "       5.730" + "      20.000" + "      14.000" + zeros13);
}

}  // namespace
}  // namespace vork
