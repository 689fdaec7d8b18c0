// A wind of the wind-field module chosen again by the environment selection of the static
// program: the field of the condition in force is let go and the new one set up, so the statics
// blow with the wind chosen, as the wind rows of the printed static condition show.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// A stationary uniform field (type 10) of `speed` m/s along global x, the same from the water
// line to 200 m.
std::string uniform_wind(const std::string& name, float speed) {
  std::ostringstream s;
  s << "WIND SPEC\n" << name << "\n10\n0.0\n" << speed << " 0.0 0.0\n2\n"
    << "0.0 1.0 1.0 1.0\n200.0 1.0 1.0 1.0\n0.0\n20\n10.0\n";
  return s.str();
}

// The bundled barge with its wind replaced by the given conditions.
std::string barge_with_winds(const std::string& winds) {
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t from = sys.find("' A gusty wind of the API spectrum");
  const std::size_t to = sys.find("' A current of two levels");
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  return sys.replace(from, to - from, winds);
}

// FX of every "Wind" row of the barge's force tables in the print file, in print order.
std::vector<double> wind_fx(const std::string& print) {
  std::vector<double> fx;
  const std::string label = "\n     Wind       ";
  for (std::size_t at = print.find(label); at != std::string::npos;
       at = print.find(label, at + 1)) {
    std::istringstream values(print.substr(at + label.size(), 12));
    double v = 0.0;
    values >> v;
    fx.push_back(v);
  }
  return fx;
}

struct StaticRun {
  int status;
  std::string output, print;
};

StaticRun run_static(const std::string& winds, const std::string& commands) {
  TempDir dir;
  const auto r = StaticBatch{.system = barge_with_winds(winds),
                             .commands = "READ_SYS\n" + commands + "STA_EXIT\n",
                             .sysid = "TEST",
                             .command_file = "wind.cmd"}
                     .run(VORK_PROGRAM);
  return {r.status, r.output, read_file(dir / "prs-TEST.lis")};
}

// The drag of the wind coefficients goes with the square of the speed: a wind of 25 m/s pushes
// 25 times as hard as one of 5 m/s. Each selection, of another condition or of the same one
// again, must give the force of the wind chosen, as a system with only that wind does.
TEST(WindSelection, EachSelectedFieldWindBlowsAfterTheSelection) {
  const std::string both = uniform_wind("WEAK", 5.0f) + uniform_wind("STRONG", 25.0f);
  const StaticRun r = run_static(both,
                           "PRINT_RES\n"
                           "MODIFY_ENV NONE STRONG NONE\nPRINT_RES\n"
                           "MODIFY_ENV NONE STRONG NONE\nPRINT_RES\n"
                           "MODIFY_ENV NONE WEAK NONE\nPRINT_RES\n");
  ASSERT_EQ(r.status, 0) << r.output << r.print;
  EXPECT_EQ(r.print.find("attempt to repeatedly allocate"), std::string::npos) << r.print;
  const std::vector<double> fx = wind_fx(r.print);
  ASSERT_EQ(fx.size(), 4u) << r.print;
  const double weak = fx[0];
  ASSERT_GT(weak, 0.0) << r.print;
  EXPECT_NEAR(fx[1] / weak, 25.0, 0.03) << r.print;
  EXPECT_EQ(fx[2], fx[1]) << r.print;
  EXPECT_EQ(fx[3], weak) << r.print;

  const StaticRun strong_only = run_static(uniform_wind("STRONG", 25.0f), "PRINT_RES\n");
  ASSERT_EQ(strong_only.status, 0) << strong_only.output << strong_only.print;
  const std::vector<double> alone = wind_fx(strong_only.print);
  ASSERT_EQ(alone.size(), 1u) << strong_only.print;
  EXPECT_EQ(alone[0], fx[1]);
}

}  // namespace
}  // namespace vork
