// The bundled wind turbine read by the static program in batch mode: the regulator file and the
// airfoil library (tables extended to the full circle) are read, echoed and checked, the result
// file gets its heading, and a second read (of the system or of the initial condition file
// written from it) releases the rotor model and sets it up again. A
// library without one of the blade's airfoils ends the run with the registry's summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;


void copy_example(const TempDir& dir) {
  for (const char* f : {"sys-WIND.dat", "regulator.dat", "airfoils.dat", "VORK_DEF.DAT",
                        "static.cmd"})
    std::filesystem::copy_file(testing::example_file(f, "wind-turbine"), dir / f);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(WindTurbineBatch, ReadsEchoesAndSetsUpTheTurbineTwice) {
  TempDir dir;
  copy_example(dir);
  const auto r = testing::run_program(VORK_PROGRAM, {}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir / "prs-WIND.lis");
  EXPECT_EQ(count(print, "     Control system for blade pitch and electrical torque\n"), 2u)
      << print;
  EXPECT_EQ(count(print, "       Constant power in region 3\n"), 2u);
  EXPECT_EQ(print.find("ERROR"), std::string::npos) << print;
  const std::string results = read_file(dir / "WindTurbineResults.txt");
  EXPECT_EQ(results.substr(0, 10), "      Time");
  EXPECT_EQ(count(results, "\n"), 2u);
}

// The initial condition file marks the turbine as set up by the run that wrote it; reading it
// sets the turbine up again, as the rotor model was released before the read.
TEST(WindTurbineBatch, AnInitialConditionFileSetsTheTurbineUpAgain) {
  TempDir dir;
  copy_example(dir);
  write_file(dir / "static.cmd", "READ_SYS\nWRITE_INI\nREAD_INI\nSTA_EXIT\n");
  const auto r = testing::run_program(VORK_PROGRAM, {}, "");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir / "prs-WIND.lis");
  EXPECT_EQ(count(print, "     Control system for blade pitch and electrical torque\n"), 2u)
      << print;
  EXPECT_EQ(print.find("ERROR"), std::string::npos) << print;
}

TEST(WindTurbineBatch, AnAirfoilMissingFromTheLibraryEndsTheRun) {
  TempDir dir;
  copy_example(dir);
  std::string library = read_file(dir / "airfoils.dat");
  library.replace(library.find("\nTIP\n"), 5, "\nTOP\n");  // the scan stops at the first
  write_file(dir / "airfoils.dat", library);
  const auto r = testing::run_program(VORK_PROGRAM, {}, "");
  EXPECT_NE(r.status, 0);
  const std::string print = read_file(dir / "prs-WIND.lis");
  EXPECT_NE(print.find(" The airfoil name was not found." + std::string(39, ' ') +
                       " :   1 occurrences"),
            std::string::npos)
      << print;
  EXPECT_NE(print.find("     ** ERROR ** return from routine INIT_VORK2_WITURB"),
            std::string::npos);
}

}  // namespace
}  // namespace vork
