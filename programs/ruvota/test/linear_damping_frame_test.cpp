// The linear damping matrix of a body acts in the body's axes, as docs/system-file.md says: the
// example's barge in its sea, the stored damping force along XB and ZB (kind 10) at every step
// the matrix's surge and heave terms times the stored body-axis velocity (kind 32). The static
// program writes the initial condition, the time-domain program runs unattended, and the stored
// series are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

TEST(LinearDampingFrame, TheForceIsTheMatrixTimesTheBodyAxisVelocity) {
  TempDir dir;
  const ProgramResult k = StaticBatch{}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  std::string runpar = runpar_with({"power_of_2_fft = 11"});
  runpar += "number_simulation_steps = 300\nstore_linear_damping = 1\nstore_local_velocity = 1\n";
  const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-DEMO-A1.lis");
  // The example's LINE DAMP: 64.575 in surge, 1411.9 in heave, no coupling terms.
  const struct {
    int32_t code;
    double b;
  } terms[] = {{1, 64.575}, {3, 1411.9}};
  for (const auto& term : terms) {
    SCOPED_TRACE(term.code);
    const std::vector<float> force = stored_channel("pre-DEMO-A1.qob", 10, 1, term.code).values;
    const std::vector<float> velocity =
        stored_channel("pre-DEMO-A1.qob", 32, 1, term.code).values;
    ASSERT_EQ(force.size(), 300u);
    ASSERT_EQ(velocity.size(), 300u);
    double largest = 0.0;
    for (float f : force) largest = std::max(largest, std::fabs(double{f}));
    ASSERT_GT(largest, 1.0);
    for (size_t i = 0; i < force.size(); ++i)
      EXPECT_NEAR(force[i], -term.b * velocity[i], 1e-4 * largest) << i;
  }
}

}  // namespace
}  // namespace vork
