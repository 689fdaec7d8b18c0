// The waves' particle motion on the nodes of a dynamic general line, on the road a user drives:
// the barge of sys-GLBARGE.dat held where it lies (its motion given as none), its general line
// PORT L1 (a chain from its port side to the sea bed) dynamic, in a regular wave computed at
// every step and in the same wave made by FFT alone (the nodes' kinematics from the line's
// pregenerated grid in depth and time); keplan writes the start, ruvota runs it unattended and
// the line's stored force is read back from the time series file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/core/geometry.h"
#include "frame/test/example_runs.h"
#include "programs/ruvota/test/glbarge_runs.h"

namespace vork {
namespace {

using namespace testing;
using glbarge_runs::glbarge;
using glbarge_runs::with;

constexpr int32_t kGeneralLineKind = 6;  // response kind of the general-line forces
constexpr int32_t kLineResultant = 10;   // the first line end's resultant

// The barge held at its place (body type 4, a motion file of zeros), with `environment` (the
// system file's environment groups; empty for calm water).
std::string held_barge(const std::string& environment) {
  std::string s = with(glbarge(true),
                       "' body type 1: large volume, total 6 degrees of freedom\n1\n",
                       "' body type 4: motion given as input, read from a file\n4 1\n"
                       "motion.txt\n");
  const size_t end = s.rfind("END");
  EXPECT_NE(end, std::string::npos);
  return s.substr(0, end) + environment + s.substr(end);
}

// The amplitude of x's harmonic of frequency w [rad/T] over its samples dt [T] apart from sample
// `from` on (about whole periods of it) [F].
double harmonic(const std::vector<double>& x, size_t from, double w, double dt) {
  std::complex<double> s = 0;
  for (size_t i = from; i < x.size(); ++i)
    s += x[i] * std::polar(1.0, -w * dt * static_cast<double>(i));
  return std::abs(2.0 * s / static_cast<double>(x.size() - from));
}

// A regular wave of 3 m height (amplitude 1.5 m) at 10.24 s (on the FFT's grid: 1024 s over 100,
// NT 2048 steps of 0.5 s, so that the FFT's wave is the same wave), travelling along the line
// (towards +y, the line's anchor). The dynamic line's stored force less the still-water run's
// is the waves' effect on the line (its body held): it swings at the wave's period, by 0.5 kN
// (the chain hangs from 4 m down to 150 m, where a 10 s wave has long died out); and the two wave roads give the same force within 5 % of that effect (the per-step
// sum at the nodes as they stand, the grid at their horizontal places at rest and cubic in depth
// and time). In still water the line keeps its start (the effect is not its own transient).
TEST(GeneralLineWavesRun, InARegularWaveTheLineTakesTheParticleMotionByBothWaveRoads) {
  constexpr int32_t kSteps = 164;       // 8 periods of 20.48 steps
  constexpr double kDt = 0.5, kPeriod = 10.24;
  const std::string wave = "ENVI DATA SPEC\nRegular wave\nOne component of 1.5 m along +y\n\n"
                           "REGU WAVE SPEC\nSWELL\n1\n1.5 10.24 90.0 0.0\n";
  std::vector<double> force[3];  // still water, per step, FFT
  const char* methods[3] = {"wave_method = 3", "wave_method = 3", "wave_method = 2"};
  std::string print;
  for (int32_t road = 0; road < 3; ++road) {
    SCOPED_TRACE(road);
    TempDir dir;
    std::string motion = "6\n" + std::to_string(kSteps + 10) + "\n0.5\n";
    for (int32_t i = 0; i < kSteps + 10; ++i) motion += "0.0 0.0 0.0 0.0 0.0 0.0\n";
    write_file("motion.txt", motion);
    const ProgramResult k = glbarge_runs::static_start(held_barge(road == 0 ? "" : wave), false);
    ASSERT_EQ(k.status, 0) << k.output;
    const std::string par =
        runpar_with({methods[road], "power_of_2_fft = 11", "time_step = 0.5"}) +
        "number_simulation_steps = " + std::to_string(kSteps) +
        "\nnumber_clutch_steps = 0\nstore_resultant_general_line_forces = 1\n"
        "dynamic_general_lines = PORT\n";
    const ProgramResult r = UnattendedRun{.runpar = par, .sysid = "TEST"}.run(VORK_PROGRAM);
    const std::string lis = read_file("prd-TEST-A1.lis");
    ASSERT_EQ(r.status, 0) << r.output << lis;
    if (road == 2) print = lis;
    const std::vector<float> f =
        stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, kLineResultant).values;
    ASSERT_EQ(f.size(), static_cast<size_t>(kSteps));
    force[road].assign(f.begin(), f.end());
  }
  EXPECT_NE(print.find(" DYNAMIC GENERAL LINE LINE L1 OF SYSTEM PORT: THE WAVES AT ITS NODES"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find("WAVES BY FFT AT ITS NODES:"), std::string::npos) << print;
  // Still water: the line keeps its start force.
  const auto [slo, shi] = std::minmax_element(force[0].begin(), force[0].end());
  EXPECT_LT(*shi - *slo, 1e-3 * *shi);
  std::vector<double> effect[2];
  double apart = 0.0, largest = 0.0;
  for (int32_t k = 0; k < kSteps; ++k) {
    for (int32_t m = 0; m < 2; ++m) effect[m].push_back(force[1 + m][k] - force[0][k]);
    largest = std::max(largest, std::fabs(effect[0].back()));
    apart = std::max(apart, std::fabs(effect[0].back() - effect[1].back()));
  }
  // The swing at the wave's period over the last four periods (82 steps).
  const double swing = harmonic(effect[0], kSteps - 82, 2 * kPi / kPeriod, kDt);
  std::printf("the waves' effect on the line's force: largest %.3f kN, first harmonic %.3f kN; "
              "the two wave roads %.3f kN apart\n", largest, swing, apart);
  EXPECT_GT(largest, 0.25);
  EXPECT_GT(swing, 0.5 * largest);
  EXPECT_LT(apart, 0.05 * largest);
}

}  // namespace
}  // namespace vork
