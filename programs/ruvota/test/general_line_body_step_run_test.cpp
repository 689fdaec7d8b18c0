// The dynamic general line of the barge (sys-GLBARGE.dat: the chain PORT L1 from the barge's
// port side to the sea bed) with its body's end moved by the body within a step as a dynamic
// mooring line's fairlead: on the cubic Hermite path of the end's place and velocity (the
// body's, its rotation's included) at the step's two ends. The barge is moved as given (its
// motion file) in sway and roll; keplan writes the start, ruvota runs it unattended and the
// line's stored force is read back from the time series file.
#include <gtest/gtest.h>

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

// The first harmonic of whole periods (`periods` of them) as a complex amplitude.
std::complex<double> first_harmonic(const std::vector<float>& x, size_t from, int32_t periods) {
  std::complex<double> s = 0;
  const double n = static_cast<double>(x.size() - from);
  for (size_t i = from; i < x.size(); ++i)
    s += double{x[i]} *
         std::polar(1.0, -2 * kPi * periods * static_cast<double>(i - from) / n);
  return 2.0 * s / n;
}

// The barge moved 2 m in sway (along the line) and 0.03 rad in roll (its end 15 m off the
// centreline rises and falls 0.45 m by it) at 5 s, its general line dynamic, run at body steps
// of 0.01, 0.1, 0.25 and 0.5 s: the first harmonic of the line's stored force over three
// periods after two is the same at every step, within 5 % and 5 deg of the 0.01 s run's. On a
// straight path within each step the end's velocity jumps at every step and a coarse step
// drags the line's answer with it.
TEST(GeneralLineBodyStepRun, ABargeMovedAsGivenPullsTheSameForceOnItsGeneralLineAtEveryStep) {
  const std::string system = with(glbarge(true),
                                  "' body type 1: large volume, total 6 degrees of freedom\n1\n",
                                  "' body type 4: motion given as input, read from a file\n4 1\n"
                                  "motion.txt\n");
  const double period = 5.0, w = 2 * kPi / period;
  auto motion = [&](double dt, int32_t rows) {
    std::string f = "6\n" + std::to_string(rows) + "\n" + std::to_string(dt) + "\n";
    char row[128];
    for (int32_t i = 0; i < rows; ++i) {
      const double s = std::sin(w * i * dt);
      std::snprintf(row, sizeof row, "0.0 %.6f 0.0 %.8f 0.0 0.0\n", 2.0 * s, 0.03 * s);
      f += row;
    }
    return f;
  };
  TempDir dir;
  write_file("motion.txt", motion(0.5, 60));
  const ProgramResult k = glbarge_runs::static_start(system, false);
  ASSERT_EQ(k.status, 0) << k.output;
  std::complex<double> fine = 0;
  for (double dt : {0.01, 0.1, 0.25, 0.5}) {
    SCOPED_TRACE(dt);
    const int32_t per = static_cast<int32_t>(std::lround(period / dt)), steps = 5 * per;
    write_file("motion.txt", motion(dt, steps + 10));
    const std::string par = runpar_with({"power_of_2_fft = 11", "time_step = " + std::to_string(dt)}) +
                            "number_simulation_steps = " + std::to_string(steps) +
                            "\nstore_resultant_general_line_forces = 1\n"
                            "dynamic_general_lines = PORT\n";
    const ProgramResult r = UnattendedRun{.runpar = par, .sysid = "TEST"}.run(VORK_PROGRAM);
    ASSERT_EQ(r.status, 0) << r.output << read_file("prd-TEST-A1.lis");
    const std::vector<float> force =
        stored_channel("pre-TEST-A1.qob", kGeneralLineKind, 1, kLineResultant).values;
    ASSERT_EQ(force.size(), static_cast<size_t>(steps));
    const std::complex<double> h = first_harmonic(force, 2 * static_cast<size_t>(per), 3);
    if (dt == 0.01) {
      fine = h;
      ASSERT_GT(std::abs(fine), 10.0);
      continue;
    }
    const double phase = std::remainder(std::arg(h) - std::arg(fine), 2 * kPi) * 180 / kPi;
    std::printf("body step %.2f s: first harmonic %.1f kN (%.1f at 0.01 s), phase %+.1f deg\n",
                dt, std::abs(h), std::abs(fine), phase);
    EXPECT_NEAR(std::abs(h), std::abs(fine), 0.05 * std::abs(fine));
    EXPECT_LT(std::fabs(phase), 5.0);
  }
}

}  // namespace
}  // namespace vork
