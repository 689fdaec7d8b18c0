// The moored barge simulated unattended with each wave method whose loads are computed at every
// time step: "FFT and Cosine series combined" (menu choice 3), "Cosine series only" (4, the
// example's ruvota-method3.runpar) and "Visualization (cosine series)" (5). Each run goes through
// items 1 to 4 and ends successfully, and the elevation stored at the origin carries the sea's
// significant wave height of 4 m within the scatter of a 256 s record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

TEST(WaveMethodsRun, TheBargeRunsUnattendedWithEachPerStepWaveMethod) {
  const std::string method3 = read_file(example_file("ruvota-method3.runpar"));
  ASSERT_TRUE(has(method3, "\nwave_method = 4\n"));
  const struct {
    const char* menu;       // the wave-method line of the run-parameter file
    const char* echo;       // the method's line in the parameter echo
    const char* drift;      // how the drift force is made by default
  } cases[] = {
      {"wave_method = 3", "METWAV =   2 - By FFT/Cosine", "wave drift force - pregenerate"},
      {"wave_method = 4", "METWAV =   3 - By Cosine", "wave drift force - time domain"},
      // A coarser patch grid keeps the component list short.
      {"wave_method = 5\nnumber_patch_points_large = 64\nnumber_patch_points_small = 32",
       "METWAV =   4 - Visualization", "wave drift force - time domain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    TempDir dir;
    const auto k = StaticBatch{}.run(VORK_KEPLAN);
    ASSERT_EQ(k.status, 0) << k.output;
    const auto r = UnattendedRun{.runpar = std::regex_replace(method3,
                                                              std::regex("\nwave_method = 4\n"),
                                                              "\n" + std::string(c.menu) + "\n")}
                       .run(VORK_PROGRAM);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r.output, "MODULE SUCCESSFULLY TERMINATED")) << r.output;
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    EXPECT_FALSE(has(print, "*** ERROR")) << print;
    EXPECT_TRUE(has(print, c.echo)) << print;
    EXPECT_TRUE(has(print, c.drift)) << print;

    // The elevation at the origin over the 512 steps: 4 std within 30 % of Hs.
    const std::string command =
        std::string(VORK_TSF_CHANNEL_STATS) + " pre-DEMO-A1.qob > stats.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string stats = read_file(dir / "stats.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        stats, m, std::regex(R"(\(origin 0\): +512 values, mean +\S+, std +\S+, 4 std +(\S+))")))
        << stats;
    const double hs = std::stod(m[1].str());
    EXPECT_GT(hs, 2.8) << stats;
    EXPECT_LT(hs, 5.2) << stats;
  }
}

// An initial condition file whose wind sea has a spectrum code without a spectrum (the system
// reader refuses one, so the file is changed after the static program wrote it): each wave
// method refuses the sea with the code's message and the run fails instead of simulating.
TEST(WaveMethodsRun, ASpectrumCodeWithoutASpectrumIsRefusedByEveryWaveMethod) {
  std::string ini = example_initial_condition(VORK_KEPLAN);
  // The sea's record: JONSWAP of three parameters, cosine spreading, no swell, 11 directions.
  const int32_t record[10] = {23, 1, 0, 0, 0, 0, 1, 0, 11, 0};
  const std::string pattern(reinterpret_cast<const char*>(record), sizeof record);
  const std::size_t at = ini.find(pattern);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(ini.find(pattern, at + 1), std::string::npos);
  const int32_t unknown = 25;
  ini.replace(at, sizeof unknown, reinterpret_cast<const char*>(&unknown), sizeof unknown);
  const std::string method3 = read_file(example_file("ruvota-method3.runpar"));
  // By cosine series the refusal comes with the components' frequency window, before the
  // spectrum is asked for.
  const struct {
    const char* method;
    const char* routine;
  } cases[] = {{"wave_method = 2", "WAMSPC"},
               {"wave_method = 4", "SPECTRUM_FREQ_RANGE"},
               {"wave_method = 5", "WAMSPC"}};
  for (const auto& [method, routine] : cases) {
    SCOPED_TRACE(method);
    TempDir dir;
    write_file("ini-DEMO-A1.qob", ini);
    const auto r = UnattendedRun{.runpar = std::regex_replace(method3,
                                                              std::regex("\nwave_method = 4\n"),
                                                              "\n" + std::string(method) + "\n")}
                       .run(VORK_PROGRAM);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_FALSE(has(r.output, "MODULE SUCCESSFULLY TERMINATED")) << r.output;
    const std::string print = read_file(dir / "prd-DEMO-A1.lis");
    EXPECT_TRUE(has(print, "*** ERROR *** Wave spectrum type code , IWASP =    25 Illegal value"))
        << print;
    EXPECT_TRUE(has(print, std::string(" *** ERROR RETURN FROM ROUTINE - ") + routine)) << print;
  }
}

}  // namespace
}  // namespace vork
