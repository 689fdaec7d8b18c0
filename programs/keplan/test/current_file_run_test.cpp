// The static program on the bundled barge whose current comes from a current input file of the
// Ekman veering model: mode 2, the boundary-layer profile, reads and the barge finds its
// equilibrium in it; modes 1 and 3, which compute no horizontal current, are refused with the
// mode that is allowed, and no initial condition file is written, instead of a run in still
// water reported as a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

// The example's system with its two-level current replaced by the file `site.cur`.
std::string system_with_current_file() {
  std::string s = read_file(example_file("sys-DEMO.dat"));
  const std::string from = "CURR SPEC\nTIDAL\n2\n' speed [m/s], direction [deg], level [m]\n"
                           "0.8 30.0 0.0\n0.2 30.0 -150.0\n";
  const std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) s.replace(at, from.size(), "CURR SPEC\nTIDAL 1\nsite.cur\n");
  return s;
}

TEST(CurrentFileRun, AnEkmanModeWithoutAProfileIsRefused) {
  struct Case {
    int mode;
    bool read;
  } cases[] = {{2, true}, {1, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    write_file("site.cur", "EKMA VEER CURR\n0.8 30.0 0.01 0.7 150.0\n" + std::to_string(c.mode) +
                               "\nEND\n");
    const auto r = StaticBatch{.system = system_with_current_file()}.run(VORK_PROGRAM);
    const std::string print = read_file(dir / "prs-DEMO.lis");
    EXPECT_EQ(std::filesystem::exists(dir / "ini-DEMO-A1.qob"), c.read) << print;
    if (c.read) {
      EXPECT_EQ(r.status, 0) << print;
      EXPECT_NE(print.find("EKMAN VEERING CURRENT"), std::string::npos) << print;
      continue;
    }
    EXPECT_NE(r.status, 0) << print;
    EXPECT_NE(print.find("     ERROR. Wrong Ekman mode specified."), std::string::npos) << print;
    EXPECT_NE(print.find("     Please check parameter iekman: allowed is 2"), std::string::npos)
        << print;
  }
}

}  // namespace
}  // namespace vork
