// The Newmark integration chosen in a run-parameter file without its parameters takes beta 1/6,
// gamma 1/2 and one corrector pass: the unattended run of the barge with those keys left out
// writes the same time series file as the run that gives them, and a run with another beta
// writes a different one (so the comparison sees beta at all).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

struct NewmarkRun {
  std::string series;  // the time series file's bytes
  std::string print;
};

// The demo's run on 2^8 steps with Newmark integration and the extra keys.
NewmarkRun run_barge(const std::string& initial_condition, const std::string& keys) {
  TempDir dir;
  write_file(dir / "ini-DEMO-A1.qob", initial_condition);
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 8"}) +
                                         "integration_method = 3\n" + keys}
                     .run(VORK_PROGRAM);
  EXPECT_EQ(r.status, 0) << r.output;
  NewmarkRun out;
  out.print = read_file(dir / "prd-DEMO-A1.lis");
  EXPECT_FALSE(has(out.print, "*** ERROR")) << out.print;
  out.series = read_file(dir / "tsf-DEMO-A1.ffi");
  return out;
}

TEST(NewmarkRun, DefaultParametersAreOneSixthOneHalfAndOnePass) {
  const std::string& ini = example_initial_condition(VORK_KEPLAN);
  ASSERT_FALSE(ini.empty());
  const NewmarkRun defaults = run_barge(ini, "");
  const NewmarkRun given = run_barge(
      ini, "integration_parameter_1 = 0.16666667\nintegration_parameter_2 = 0.5\n"
           "integration_parameter_3 = 1\n");
  const NewmarkRun other = run_barge(ini, "integration_parameter_1 = 0.25\n");
  for (const char* echo : {"- INTMET =   3 - Newmark", "- BETA   = 0.1667", "- gamma  = 0.5000",
                           "- NITER  =   1"})
    EXPECT_TRUE(has(defaults.print, echo)) << echo;
  ASSERT_GT(defaults.series.size(), 256u * 4 * 20);
  EXPECT_TRUE(defaults.series == given.series);
  EXPECT_EQ(defaults.series.size(), other.series.size());
  EXPECT_FALSE(defaults.series == other.series);
}

}  // namespace
}  // namespace vork
