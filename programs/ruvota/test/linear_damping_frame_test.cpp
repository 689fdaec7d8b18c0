// The linear damping matrix of a body acts about the body's mean attitude, as
// docs/system-file.md says: the example's barge in its sea, the stored damping force (kind 10,
// body axes XB, YB, ZB) turned with the stored roll and pitch into the heading frame is at every
// step the matrix's surge and heave terms times the stored body-axis velocity (kind 32) so
// turned. The static program writes the initial condition, the time-domain program runs
// unattended, and the stored series are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// Components 1 to 3 of a body-axis vector at step i turned into the heading frame,
// R2 = Ry(pitch) Rx(roll).
std::array<double, 3> level(const std::vector<StoredSeries>& v, const std::vector<float>& roll,
                            const std::vector<float>& pitch, std::size_t i) {
  const double cf = std::cos(roll[i]), sf = std::sin(roll[i]);
  const double ct = std::cos(pitch[i]), st = std::sin(pitch[i]);
  const double x = v[0].values[i], y = v[1].values[i], z = v[2].values[i];
  const double y1 = cf * y - sf * z, z1 = sf * y + cf * z;
  return {ct * x + st * z1, y1, -st * x + ct * z1};
}

TEST(LinearDampingFrame, TheForceIsTheMatrixTimesTheHeadingFrameVelocity) {
  TempDir dir;
  const ProgramResult k = StaticBatch{}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file(dir / "prs-DEMO.lis");
  std::string runpar = runpar_with({"power_of_2_fft = 11"});
  runpar += "number_simulation_steps = 300\nstore_linear_damping = 1\nstore_local_velocity = 1\n";
  const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file(dir / "prd-DEMO-A1.lis");
  const std::vector<StoredSeries> force = stored_channels("pre-DEMO-A1.qob", 10, 1, {1, 2, 3});
  const std::vector<StoredSeries> velocity =
      stored_channels("pre-DEMO-A1.qob", 32, 1, {1, 2, 3});
  const std::vector<float> roll = stored_channel("pre-DEMO-A1.qob", 29, 1, 4).values;
  const std::vector<float> pitch = stored_channel("pre-DEMO-A1.qob", 29, 1, 5).values;
  for (const StoredSeries& s : force) ASSERT_EQ(s.values.size(), 300u);
  for (const StoredSeries& s : velocity) ASSERT_EQ(s.values.size(), 300u);
  ASSERT_EQ(roll.size(), 300u);
  ASSERT_EQ(pitch.size(), 300u);
  // The example's LINE DAMP: 64.575 in surge, 1411.9 in heave, no coupling terms.
  const struct {
    int32_t component;
    double b;
  } terms[] = {{0, 64.575}, {2, 1411.9}};
  double pitched = 0.0;
  for (float t : pitch) pitched = std::max(pitched, std::fabs(double{t}));
  EXPECT_GT(pitched, 0.005);  // the turn is more than rounding [rad]
  for (const auto& term : terms) {
    SCOPED_TRACE(term.component);
    double largest = 0.0;
    for (std::size_t i = 0; i < 300; ++i)
      largest = std::max(largest, std::fabs(level(force, roll, pitch, i)[term.component]));
    ASSERT_GT(largest, 1.0);
    for (std::size_t i = 0; i < 300; ++i)
      EXPECT_NEAR(level(force, roll, pitch, i)[term.component],
                  -term.b * level(velocity, roll, pitch, i)[term.component], 1e-3 * largest)
          << i;
  }
}

}  // namespace
}  // namespace vork
