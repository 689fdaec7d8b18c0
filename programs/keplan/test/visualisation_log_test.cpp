// The visualisation log of the static program (menu item 9, batch command WRITE_VIS) on the
// bundled barge: what stops it before the bridge starts, in the print file and the exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::filesystem::path barge_file() {
  return std::filesystem::path(VORK_SOURCE_ROOT) / "examples" / "moored-barge" / "sys-DEMO.dat";
}

// The barge's system description with its mass unit replaced.
void write_barge(const TempDir& dir, const std::string& mass_unit) {
  std::string sys = read_file(barge_file());
  const std::string units = "\nm s Mg ";
  const std::size_t at = sys.find(units);
  ASSERT_NE(at, std::string::npos);
  sys.replace(at, units.size(), "\nm s " + mass_unit + " ");
  write_file(dir / "sys-TEST.dat", sys);
}

// Refusals: no class path of the bridge, and a mass unit the federation has no factor for. The
// batch run ends with an error status; the message stands in the print file and no log exists.
TEST(VisualisationLog, RefusedBeforeTheBridgeStarts) {
  struct Case {
    const char* what;
    const char* mass_unit;
    bool class_path;
    const char* message;
  };
  for (const Case c :
       {Case{"class path unset", "Mg", false, "FEDWRAP_PATH ENVIRONMENT VARIABLE NOT SET"},
        Case{"mass unit mG", "mG", true, "UNIT OF MASS NOT VALID FOR HLA SIMULATION"},
        Case{"mass unit MT", "MT", true, "UNIT OF MASS NOT VALID FOR HLA SIMULATION"}}) {
    TempDir dir;
    write_barge(dir, c.mass_unit);
    write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\nstatic.cmd\n");
    write_file(dir / "static.cmd", "READ_SYS\nWRITE_VIS\nSTA_EXIT\n");
    ::unsetenv("FEDWRAP_PATH");
    std::map<std::string, std::string> env;
    if (c.class_path) env["FEDWRAP_PATH"] = (dir / "Fedwrap.jar").string();
    const auto r = testing::run_program(VORK_PROGRAM, {}, "", env);
    EXPECT_NE(r.status, 0) << c.what;
    const std::string print = read_file(dir / "prs-TEST.lis");
    EXPECT_NE(print.find("\n" + std::string(c.message) + "\n"), std::string::npos)
        << c.what << print;
    EXPECT_NE(print.find("ERROR RETURN FROM ROUTINE - KEPLAN"), std::string::npos) << c.what;
    EXPECT_EQ(print.find("Visualization data is successfully written"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "vis-TEST-A1.ldat")) << c.what;
  }
}

}  // namespace
}  // namespace vork
