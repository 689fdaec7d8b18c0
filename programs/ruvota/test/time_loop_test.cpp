// The time loop on the barge in calm water: free decay against the closed-form periods, the
// block bookkeeping of the time series file, the same run twice, and the faults of a run.
#include "programs/ruvota/time_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/simulation_records.h"
#include "frame/system_records.h"
#include "platform/testing/testing.h"
#include "programs/ruvota/test/barge_run.h"
#include "qob/workspace.h"

namespace vork {
namespace {

using barge_test::BargeRun;
using barge_test::RunSetup;

// The mean period of a decaying oscillation from its upward crossings of the mean.
double crossing_period(const std::vector<float>& x, double dt) {
  double mean = 0;
  for (float v : x) mean += v;
  mean /= static_cast<double>(x.size());
  std::vector<double> up;
  for (size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < mean && x[i] >= mean)
      up.push_back((i - 1 + (mean - x[i - 1]) / (x[i] - x[i - 1])) * dt);
  if (up.size() < 2) return 0;
  return (up.back() - up.front()) / static_cast<double>(up.size() - 1);
}

// Released from an offset in calm water, without retardation and damping, the barge swings at
// the natural periods that the static program finds from the same mass, added mass, hydrostatic
// and mooring stiffness: heave with the step a thirtieth of the period, surge on its moorings
// over four periods.
TEST(BargeRun, FreeDecayHasTheStaticNaturalPeriods) {
  struct Case {
    const char* dof;
    int32_t c;
    float dt;
    int32_t nt;
    float surge, heave;
  };
  for (const Case& k : {Case{"HEAVE", 3, 0.25f, 400, 0.0f, 0.3f},
                        Case{"SURGE", 1, 0.5f, 1200, 0.5f, 0.0f}}) {
    SCOPED_TRACE(k.dof);
    testing::ScopedRuntime rt;
    RunSetup s;
    s.retardation = false;
    s.damping = false;
    s.dt = k.dt;
    s.nt = k.nt;
    s.block_length = 500;
    s.surge_offset = k.surge;
    s.heave_offset = k.heave;
    BargeRun r(s);
    ASSERT_EQ(r.prepare(), 0) << r.print();
    ASSERT_EQ(r.run(), 0) << r.print();
    const std::vector<float> x = r.position(k.c);
    ASSERT_EQ(x.size(), static_cast<size_t>(k.nt));
    const double expected = barge_test::static_natural_period(k.dof);
    ASSERT_GT(expected, 0);
    EXPECT_NEAR(crossing_period(x, s.dt), expected, 0.01 * expected);
  }
}

}  // namespace
}  // namespace vork
