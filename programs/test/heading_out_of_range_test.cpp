// A body turned out of the headings its wave responses were pregenerated for ends the run with
// the heading said within the half turn, as the table's directions are: the moored barge of
// examples/moored-barge turned by a clockwise yaw moment growing by 2E4 kNm a second from 10 s
// (a ramp, which the statics take at its mean 0, so that keplan's equilibrium is the barge's
// own) leaves the window of +-45 deg about its start heading at about -45 deg, which the run
// prints as such (it was printed as 315 deg, a turn the barge never made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

TEST(HeadingOutOfRange, TheHeadingThatLeavesTheWindowIsPrintedWithinTheHalfTurn) {
  TempDir dir;
  std::string sys = read_file(example_file("sys-DEMO.dat"));
  const std::size_t posi = sys.find("POSI SYST DATA\n");
  ASSERT_NE(posi, std::string::npos);
  sys.insert(posi, "SPEC FORC\nA clockwise yaw moment growing by 2E4 kNm/s from 10 s\n"
                   "about the global z axis\n1 0\n3 1\n0.0 0.0 0.0 0.0 0.0 1.0\n"
                   "3 10.0 100000.0 -2.0E4\n");
  const ProgramResult k = StaticBatch{.system = sys,
                                      .commands = "READ_SYS\nCALC_EQ 150.0 0.01 0.01 1.0 20000 1\n"
                                                  "WRITE_INI\nSTA_EXIT\n"}
                              .run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output << read_file("prs-DEMO.lis");
  std::string runpar = read_file(example_file("ruvota.runpar"));
  runpar.replace(runpar.find("power_of_2_fft = 14"), 19, "power_of_2_fft = 9");
  const ProgramResult r = UnattendedRun{.runpar = runpar}.run(VORK_RUVOTA);
  EXPECT_NE(r.status, 0) << r.output;
  const std::string print = read_file("prd-DEMO-A1.lis");
  const std::size_t at = print.find(" *** ERROR during time domain simulation, heading");
  ASSERT_NE(at, std::string::npos) << print.substr(print.size() > 3000 ? print.size() - 3000 : 0);
  const std::string psi = "PSI    :";
  const std::size_t p = print.find(psi, at);
  ASSERT_NE(p, std::string::npos) << print.substr(at, 600);
  const double heading = std::strtod(print.c_str() + p + psi.size(), nullptr);
  EXPECT_LT(heading, -45.0) << print.substr(at, 600);
  EXPECT_GT(heading, -50.0) << print.substr(at, 600);
}

}  // namespace
}  // namespace vork
