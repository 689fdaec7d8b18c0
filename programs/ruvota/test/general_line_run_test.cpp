// The dynamic general line of the barge of sys-GLBARGE.dat (the chain PORT L1 from the barge's
// port side to the sea bed) on the road a user drives, its barge moved as given (its motion
// file): keplan writes the start, ruvota runs it unattended and the line's stored force is read
// back from the time series file.
// - Within a step its end on the barge follows the cubic Hermite path of the end's place and
//   velocity (the body's, its rotation's included) at the step's two ends, as a dynamic mooring
//   line's fairlead: the same force at every step of the bodies.
// - The waves' particle motion acts on its nodes, by the sea computed at every step and by the sea
//   made by FFT alone (the nodes' kinematics from the line's pregenerated grid in depth and
//   time), held against the same line built from keplan's file and driven by the library in the
//   closed-form wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "forces/dynamic_general_lines.h"
#include "core/geometry.h"
#include "core/install.h"
#include "frame/initial_condition.h"
#include "frame/motion_records.h"
#include "frame/test/example_runs.h"
#include "platform/fio/fio.h"
#include "programs/ruvota/test/glbarge_runs.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using namespace testing;
using glbarge_runs::glbarge;

// The general-line forces' response kind and the first line end's resultant among them.
constexpr int32_t kForceKind = 6, kResultant = 10;

// The barge's system with its motion given as input, read from motion.txt (body type 4).
std::string moved_barge() {
  return glbarge_runs::with(glbarge(true),
                            "' body type 1: large volume, total 6 degrees of freedom\n1\n",
                            "' body type 4: motion given as input, read from a file\n4 1\n"
                            "motion.txt\n");
}

// The complex amplitude of x's harmonic of frequency w [rad/T] over its samples dt [T] apart from
// sample `from` on (about whole periods of it).
std::complex<double> harmonic(const std::vector<float>& x, size_t from, double w, double dt) {
  std::complex<double> s = 0;
  for (size_t i = from; i < x.size(); ++i)
    s += double{x[i]} * std::polar(1.0, -w * dt * static_cast<double>(i - from));
  return 2.0 * s / static_cast<double>(x.size() - from);
}

// The barge moved at 5 s, its general line dynamic, run at body steps of 0.01, 0.1, 0.25 and
// 0.5 s: the first harmonic of the line's stored force over three periods after two is the same
// at every step, within 5 % and 5 deg of the 0.01 s run's. Two motions: 2 m of sway (along the
// line) with 2 deg of roll; 5 deg of roll alone, which moves the line's end 15 m off the
// centreline up and down by 1.3 m while the body's origin stands still (the end's velocity is
// all its rotation's). On a straight path within each step the end's velocity jumps at every
// step, and a path that left out the rotation's velocity would stop the end at every step of
// the roll: a coarse step would drag the line's answer with it.
TEST(GeneralLineBodyStepRun, ABargeMovedAsGivenPullsTheSameForceOnItsGeneralLineAtEveryStep) {
  const std::string system = moved_barge();
  const double period = 5.0, w = 2 * kPi / period;
  struct Motion {
    double sway, roll;  // amplitudes [m], [deg] (the motion file's units)
  };
  auto motion = [&](const Motion& m, double dt, int32_t rows) {
    std::string f = "6\n" + std::to_string(rows) + "\n" + std::to_string(dt) + "\n";
    char row[128];
    for (int32_t i = 0; i < rows; ++i) {
      const double s = std::sin(w * i * dt);
      std::snprintf(row, sizeof row, "0.0 %.6f 0.0 %.8f 0.0 0.0\n", m.sway * s, m.roll * s);
      f += row;
    }
    return f;
  };
  TempDir dir;
  write_file("motion.txt", motion({0.0, 0.0}, 0.5, 60));
  const ProgramResult k = glbarge_runs::static_start(system, false);
  ASSERT_EQ(k.status, 0) << k.output;
  for (const Motion& m : {Motion{2.0, 2.0}, Motion{0.0, 5.0}}) {
    SCOPED_TRACE("sway " + std::to_string(m.sway) + " m, roll " + std::to_string(m.roll));
    std::complex<double> fine = 0;
    for (double dt : {0.01, 0.1, 0.25, 0.5}) {
      SCOPED_TRACE(dt);
      const int32_t per = static_cast<int32_t>(std::lround(period / dt)), steps = 5 * per;
      write_file("motion.txt", motion(m, dt, steps + 10));
      const std::string par =
          runpar_with({"power_of_2_fft = 11", "time_step = " + std::to_string(dt)}) +
          "number_simulation_steps = " + std::to_string(steps) +
          "\nstore_resultant_general_line_forces = 1\ndynamic_general_lines = PORT\n";
      const ProgramResult r = UnattendedRun{.runpar = par, .sysid = "TEST"}.run(VORK_PROGRAM);
      ASSERT_EQ(r.status, 0) << r.output << read_file("prd-TEST-A1.lis");
      const std::vector<float> force =
          stored_channel("pre-TEST-A1.qob", kForceKind, 1, kResultant).values;
      ASSERT_EQ(force.size(), static_cast<size_t>(steps));
      const std::complex<double> h = harmonic(force, 2 * static_cast<size_t>(per), w, dt);
      if (dt == 0.01) {
        fine = h;
        ASSERT_GT(std::abs(fine), 10.0);
        continue;
      }
      const double phase = std::remainder(std::arg(h) - std::arg(fine), 2 * kPi) * 180 / kPi;
      std::printf("sway %.1f m, roll %.1f deg, body step %.2f s: first harmonic %.1f kN (%.1f at "
                  "0.01 s), phase %+.1f deg\n",
                  m.sway, m.roll, dt, std::abs(h), std::abs(fine), phase);
      EXPECT_NEAR(std::abs(h), std::abs(fine), 0.05 * std::abs(fine));
      EXPECT_LT(std::fabs(phase), 5.0);
    }
  }
}

// The barge held at its place (body type 4, a motion file of zeros), with `environment` (the
// system file's environment groups; empty for calm water).
std::string held_barge(const std::string& environment) {
  std::string s = moved_barge();
  const size_t end = s.rfind("END");
  EXPECT_NE(end, std::string::npos);
  return s.substr(0, end) + environment + s.substr(end);
}

// The run's general line replayed in the test from keplan's initial condition file in the
// present folder (the line built and driven by the library's own routines, its body held), in the
// closed-form wave of amplitude amp [L], frequency w [rad/T] and wave number k [1/L] along +y in
// water of depth h [L] (of the elevation amp sin(w t - k y)), steps of dt [T]: the magnitude of
// the line's force on the barge at every step, as the run stores it. The wave's kinematics are
// given as the run evaluates them: each time once, a step ahead, at the nodes as they stand then.
std::vector<double> replay(double amp, double w, double k, double h, double dt, int32_t steps) {
  std::vector<double> out;
  ScopedRuntime rt;
  WorkspaceBlock block(4000000);
  std::vector<int32_t> ipdms(1000, 0);
  const int32_t lpu = GET_INSTALL_PARAM(kPrintUnitParam);
  fio::open(lpu, "replay.lis", fio::OpenSpec{});
  int32_t ifile = 0, iresu = 0, ierr = 0;
  char ident[23];
  REAINI("TEST", "A1", block.data(), ipdms.data(), 4000000, 2, 0, 0, FStr(ident, 23), ifile, iresu,
         1, 6, lpu, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(ierr == 0 && prepare_dynamic_general_lines(block.data(), ipdms.data(), true, {},
                                                         dt, lpu, ierr));
  fio::close(lpu);
  if (ierr != 0 || dynamic_general_lines().lines.size() != 1) {
    ADD_FAILURE() << read_file("replay.lis");
    return out;
  }
  DynamicGeneralLine& d = dynamic_general_lines().lines[0];
  const DynamicLine& l = d.model;
  d.waves.wave_values.assign(kDynamicLineWaveSlots * 6 * static_cast<size_t>(l.nodes()), 0.0);
  auto airy = [&](double t) {
    double* o = dynamic_line_wave_slot(d.waves, t);
    for (int32_t i = 0; i < l.nodes(); ++i) {
      const double* p = l.position(i);
      const double ph = w * t - k * p[1], z = std::max(std::min(p[2], 0.0), -h);
      const double ch = std::cosh(k * (z + h)) / std::sinh(k * h);
      const double sh = std::sinh(k * (z + h)) / std::sinh(k * h);
      double* v = o + 6 * static_cast<size_t>(i);
      v[0] = v[3] = 0.0;
      v[1] = amp * w * ch * std::sin(ph);
      v[2] = amp * w * sh * std::cos(ph);
      v[4] = amp * w * w * ch * std::cos(ph);
      v[5] = -amp * w * w * sh * std::sin(ph);
    }
  };
  const double state[kStateWords] = {}, velloc[6] = {};
  airy(0.0);
  airy(dt);
  for (int32_t m = 0; m < steps; ++m) {
    if (m > 0) airy((m + 1) * dt);
    EXPECT_TRUE(FODYGL(block.data(), ipdms.data(), state, velloc, m * dt, 0, 6, ierr));
    const double* f = l.node_force(l.elements());
    out.push_back(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]));
  }
  return out;
}

// A regular wave of 3 m height (amplitude 1.5 m) at 10.24 s (on the FFT's grid: 1024 s over 100,
// NT 2048 steps of 0.5 s, so that the FFT's wave is the same wave), travelling along the line
// (towards +y, the line's anchor). The dynamic line's stored force less the still-water run's
// is the waves' effect on the line (its body held): it swings at the wave's period, by about
// 0.5 kN (the chain hangs from 4 m down to 150 m, where a 10 s wave has long died out). The
// run's line is the test's line replayed in the closed-form wave within 2 % of that effect (in
// still water it would be the whole effect off); and the two wave roads give the same force
// within 5 % of it (the per-step sum at the nodes as they stand, the grid at their horizontal
// places at rest, cubic in depth and time). In still water the line keeps its start.
TEST(GeneralLineWavesRun, InARegularWaveTheLineTakesTheParticleMotionByBothWaveRoads) {
  constexpr int32_t kSteps = 164;       // 8 periods of 20.48 steps
  constexpr double kDt = 0.5, kPeriod = 10.24;
  // amplitude [m], period [s], phase [deg], direction of propagation [deg]
  const std::string wave = "ENVI DATA SPEC\nRegular wave\nOne component of 1.5 m along +y\n\n"
                           "REGU WAVE SPEC\nSWELL\n1\n1.5 10.24 0.0 90.0\n";
  std::vector<double> force[3];  // still water, per step, FFT
  std::vector<double> replayed;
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
        stored_channel("pre-TEST-A1.qob", kForceKind, 1, kResultant).values;
    ASSERT_EQ(f.size(), static_cast<size_t>(kSteps));
    force[road].assign(f.begin(), f.end());
    if (road == 1) {
      double k = 2 * kPi / kPeriod;
      const double w = k, g = 9.81, h = 150.0;
      k = w * w / g;
      for (int32_t it = 0; it < 200; ++it) k = w * w / (g * std::tanh(k * h));
      replayed = replay(1.5, w, k, h, kDt, kSteps);
    }
  }
  EXPECT_NE(print.find(" DYNAMIC GENERAL LINE LINE L1 OF SYSTEM PORT: THE WAVES AT ITS NODES"),
            std::string::npos)
      << print;
  const size_t grid = print.find("WAVES BY FFT AT ITS NODES:");
  ASSERT_NE(grid, std::string::npos) << print;
  std::printf("%s\n", print.substr(grid, print.find('\n', grid) - grid).c_str());
  // Still water: the line keeps its start force.
  const auto [slo, shi] = std::minmax_element(force[0].begin(), force[0].end());
  EXPECT_LT(*shi - *slo, 1e-3 * *shi);
  std::vector<float> effect[2];
  double apart = 0.0, largest = 0.0;
  for (int32_t k = 0; k < kSteps; ++k) {
    for (int32_t m = 0; m < 2; ++m)
      effect[m].push_back(static_cast<float>(force[1 + m][k] - force[0][k]));
    largest = std::max(largest, std::fabs(double{effect[0].back()}));
    apart = std::max(apart, std::fabs(double{effect[0].back()} - effect[1].back()));
  }
  // The swing at the wave's period over the last four periods (82 steps).
  const double swing = std::abs(harmonic(effect[0], kSteps - 82, 2 * kPi / kPeriod, kDt));
  ASSERT_EQ(replayed.size(), static_cast<size_t>(kSteps));
  double off = 0.0;
  for (int32_t k = 0; k < kSteps; ++k) off = std::max(off, std::fabs(replayed[k] - force[1][k]));
  std::printf("the test's line in the closed-form wave within %.4f kN of the run\n", off);
  EXPECT_LT(off, 0.02 * largest);
  std::printf("the waves' effect on the line's force: largest %.3f kN, first harmonic %.3f kN; "
              "the two wave roads %.3f kN apart\n", largest, swing, apart);
  EXPECT_GT(largest, 0.25);
  EXPECT_GT(swing, 0.5 * largest);
  EXPECT_LT(apart, 0.05 * largest);
}

}  // namespace
}  // namespace vork
