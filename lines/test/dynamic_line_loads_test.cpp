// The constant node loads of the lumped-mass line: a weightless string of two elements, taut
// between two fixed points, with a load at its middle node. Its static sag is the closed form's,
// its ends carry the load, and swinging about that sag without drag or damping it keeps its
// energy with the load's potential in it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lines/dynamic_line.h"

namespace vork {
namespace {

constexpr double kL0 = 10.0;      // each element's unstretched length [L]
constexpr double kEa = 1000.0;    // [F]
constexpr double kStrain = 0.01;  // of the straight string between its ends
constexpr double kLoad = 3.0;     // downwards on the middle node [F]

// The string from (0, 0, 0) to (2 a, 0, 0), a = l0 (1 + strain), its middle node `below` under
// the chord, the load on it.
DynamicLine loaded_string(double below) {
  DynamicLineSegment s;
  s.length = 2.0 * kL0;
  s.elements = 2;
  s.diameter = 0.05;
  s.mass = 0.01;
  s.weight = 0.0;
  s.ea = kEa;
  s.axial_damping = 0.0;
  s.cdn = s.cdt = 0.0;
  const double a = kL0 * (1.0 + kStrain);
  const double anchor[3] = {0.0, 0.0, 0.0}, fair[3] = {2.0 * a, 0.0, 0.0};
  const std::vector<double> start = {0, 0, 0, a, 0, -below, 2.0 * a, 0, 0};
  DynamicLine line;
  std::string message;
  EXPECT_TRUE(line.build({s}, {}, DynamicLineEnvironment{}, anchor, fair, start, message))
      << message;
  std::vector<double> loads(9, 0.0);
  loads[5] = -kLoad;
  line.set_node_loads(loads);
  line.evaluate_forces();
  return line;
}

// The sag d of the closed form: 2 T(d) d / s = P, s = sqrt(a^2 + d^2), T = EA (s / l0 - 1).
double closed_form_sag() {
  const double a = kL0 * (1.0 + kStrain);
  double lo = 0.0, hi = a;
  for (int i = 0; i < 200; ++i) {
    const double d = 0.5 * (lo + hi), s = std::hypot(a, d);
    (2.0 * kEa * (s / kL0 - 1.0) * d / s < kLoad ? lo : hi) = d;
  }
  return 0.5 * (lo + hi);
}

TEST(DynamicLineLoads, TheStaticSagIsTheClosedFormsAndTheEndsCarryTheLoad) {
  DynamicLine line = loaded_string(0.0);
  ASSERT_TRUE(line.settle());
  const double sag = closed_form_sag();
  ASSERT_GT(sag, 0.1);
  EXPECT_NEAR(-line.position(1)[2], sag, 1e-9 * kL0);
  // The load comes out at the ends, half each; their pulls along the chord balance.
  const double* f0 = line.node_force(0);
  const double* f2 = line.node_force(2);
  EXPECT_NEAR(f0[2], -0.5 * kLoad, 1e-9 * kLoad);
  EXPECT_NEAR(f2[2], -0.5 * kLoad, 1e-9 * kLoad);
  EXPECT_NEAR(f0[0] + f2[0], 0.0, 1e-9 * kEa);
  EXPECT_GT(f0[0], 0.0);
}

TEST(DynamicLineLoads, SwingingAboutTheSagItKeepsItsEnergy) {
  // Released at twice its sag: it swings through its equilibrium and back.
  DynamicLine line = loaded_string(2.0 * closed_form_sag());
  const double start = line.energy();
  const double fair[3] = {line.position(2)[0], 0.0, 0.0}, still[3] = {0.0, 0.0, 0.0};
  double lowest = line.position(1)[2], highest = lowest, drift = 0.0;
  for (int step = 0; step < 2000; ++step) {
    line.step(1.0e-3, fair, still);
    lowest = std::min(lowest, line.position(1)[2]);
    highest = std::max(highest, line.position(1)[2]);
    drift = std::max(drift, std::fabs(line.energy() - start));
  }
  // It has swung up past the chord's level of the sag and come back.
  EXPECT_GT(highest, -closed_form_sag());
  // The swing's energy is the load's work from the sag to the release, about P d.
  const double swing = kLoad * closed_form_sag();
  EXPECT_LT(drift, 1e-2 * swing) << "energy " << start << ", swing " << swing;
}

}  // namespace
}  // namespace vork
