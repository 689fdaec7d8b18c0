// The time-domain run with the visualisation switch on: before the first step the visualisation
// federate joins the logging federation with the run's time step, registers the barge and its
// mooring and gives them their first values, and the print file names the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

#if defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME)
TEST(VisualisationRun, LogStartsBeforeTheFirstStep) {
  TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(VORK_EXAMPLES) / "moored-barge" / "sys-DEMO.dat",
                             dir / "sys-TEST.dat");
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nwrite.cmd\n");
  write_file(dir / "write.cmd", "READ_SYS\nWRITE_INI\nSTA_EXIT\n");
  ASSERT_EQ(testing::run_program(VORK_KEPLAN, {}, "").status, 0);
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n\nrunpar.txt\n");
  std::string runpar =
      read_file(std::filesystem::path(VORK_EXAMPLES) / "moored-barge" / "ruvota.runpar");
  const std::size_t at = runpar.find("power_of_2_fft = 14");
  ASSERT_NE(at, std::string::npos);
  runpar.replace(at, 19, "power_of_2_fft = 8");
  write_file(dir / "runpar.txt", runpar + "write_vis_file = 1\n");
  testing::run_program(VORK_PROGRAM, {}, "",
                       {{"FEDWRAP_PATH", VORK_FEDWRAP_JAR}, {"JAVA_HOME", VORK_JAVA_HOME}});
  const std::string print = read_file(dir / "prd-TEST-A1.lis");
  const std::string border = "     +" + std::string(63, '-') + "+\n";
  EXPECT_NE(print.find(border + "     !   Visualization data is successfully written to:" +
                       std::string(14, ' ') + "!\n     !   vis-TEST-A1.ldat" +
                       std::string(44, ' ') + "!\n" + border),
            std::string::npos)
      << print;
  const std::string log = read_file(dir / "vis-TEST-A1.ldat");
  // The join time is the run's time step of 0.5 s.
  EXPECT_EQ(log.rfind("JOIN vis-vork 0.5\n", 0), 0u) << log.substr(0, 400);
  const std::size_t body = log.find(" BARGE\n");
  const std::size_t mooring = log.find(" Positioning_1_BARGE_CatenarySystem\n");
  const std::size_t registered = log.find("SYNC Object_Registration_Completed\n");
  const std::size_t initialised = log.find("SYNC Object_Initialization_Completed\n");
  ASSERT_NE(body, std::string::npos) << log.substr(0, 2000);
  ASSERT_NE(mooring, std::string::npos);
  ASSERT_NE(initialised, std::string::npos);
  EXPECT_LT(body, mooring);
  EXPECT_LT(mooring, registered);
  EXPECT_LT(registered, initialised);
  EXPECT_NE(log.find("UPDATE 1 position "), std::string::npos);
}
#endif

}  // namespace
}  // namespace vork
