// The input-processing program on WAMIT's numbered files, driven as a user drives it: the two
// public WAMIT 7.2 runs of programs/pelgir/test/data/wamit-public imported from their .1, .3 and
// .hst files (the root name typed) and from their formatted output files, each written into a
// new system description file. The groups of the two files hold the same numbers within the
// digits the output file prints, and the static program reads the file of the numbered files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"
#include "programs/test/wamit_run_support.h"
#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

using namespace testing;
using namespace wamit_run_test;

// The number rows of every group of a keyword, each after its keyword line and comments.
std::vector<std::vector<double>> group_rows(const std::vector<std::string>& sys,
                                            const std::string& keyword) {
  std::vector<std::vector<double>> rows;
  for (std::size_t k = 0; k < sys.size(); ++k) {
    if (sys[k].find(keyword) == std::string::npos || sys[k].rfind("'", 0) == 0) continue;
    std::size_t r = k + 1;
    while (r < sys.size() && sys[r].rfind("'", 0) == 0) ++r;
    for (; r < sys.size() && sys[r].rfind("'", 0) != 0; ++r) {
      const std::vector<double> v = numbers_of(sys[r]);
      if (v.empty()) break;
      rows.push_back(v);
    }
  }
  return rows;
}

// The body PUBLIC of type 1 read by read-menu item `item` with `dialogue`, its retardation
// functions computed from the added mass and damping (time step 0.25), written whole into the
// new file sys-PUB.dat, the body given up and the run ended.
std::string import_and_write(const std::string& item, const std::string& dialogue) {
  return "\n\n1\nPUBLIC 1\n2\n" + item + dialogue + "0\n4\n1\n0.25\n\n0\n7\n1\n\n\n2\n0\n0\ny\n99\n";
}

struct Case {
  const char* root;
  const char* body_out;       // the heading pauses and the body of the output file's import
  const char* body_numbered;  // the body of the numbered files' import
};

class NumberedWamitRun : public ::testing::TestWithParam<Case> {};

TEST_P(NumberedWamitRun, GroupsOfTheOutputFileAndReadByTheStaticProgram) {
  const Case& c = GetParam();
  std::vector<std::string> written[2];
  for (int road = 0; road < 2; ++road) {
    TempDir dir;
    for (const char* ext : {".out", ".1", ".3", ".hst"})
      std::filesystem::copy_file(wamit_data(c.root + std::string(ext)), dir / (c.root + std::string(ext)));
    if (road == 1) std::filesystem::remove(dir / (c.root + std::string(".out")));
    write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
    const std::string answers =
        road == 0 ? import_and_write("3\ny\n" + std::string(c.root) + ".out\n",
                                     c.body_out + std::string(80, '\n'))
                  : import_and_write("9\n" + std::string(c.root) + "\n\n",
                                     c.body_numbered + std::string(80, '\n'));
    const auto p = run_program(VORK_PELGIR, {}, answers);
    ASSERT_EQ(p.status, 0) << tail(p.output);
    written[road] = text_lines(read_file(dir / "sys-PUB.dat"));
    if (road == 1) {
      // The static program reads the file of the numbered files.
      const auto k = StaticBatch{.system = read_file(dir / "sys-PUB.dat"),
                                 .commands = "READ_SYS\nSTA_EXIT\n",
                                 .sysid = "PUB",
                                 .command_file = "read.cmd"}
                         .run(VORK_KEPLAN);
      const std::string print = read_file(dir / "prs-PUB.lis");
      EXPECT_EQ(k.status, 0) << tail(print);
      EXPECT_EQ(print.find("*** ERROR"), std::string::npos) << tail(print);
    }
  }
  // Each group: as many rows, the numbers equal within the output file's digits (five for the
  // stiffness, a tenth of a degree of phase).
  struct Group {
    const char* keyword;
    double rel;    // of the largest number of the group
  };
  for (const Group& g : {Group{"WAVE FREQUENCIES FORCE TRANSFER FUNCTIONS", 1e-5},
                         Group{"SURGE FORCE TRANSFER FUNCTION", 1e-5},
                         Group{"HEAVE FORCE TRANSFER FUNCTION", 1e-5},
                         Group{"PITCH FORCE TRANSFER FUNCTION", 1e-5},
                         Group{"LINEAR STIFFNESS MATRIX", 2e-4},
                         Group{"ADDED MASS INFINITE", 1e-5},
                         Group{"RETARDATION ELEMENT DATA", 1e-4}}) {
    SCOPED_TRACE(g.keyword);
    const auto a = group_rows(written[0], g.keyword), b = group_rows(written[1], g.keyword);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    double largest = 0;
    for (const auto& r : a)
      for (double x : r) largest = std::max(largest, std::fabs(x));
    for (std::size_t r = 0; r < a.size(); ++r) {
      ASSERT_EQ(a[r].size(), b[r].size()) << r;
      for (std::size_t k = 0; k < a[r].size(); ++k) {
        const bool phase = std::string(g.keyword).find("FORCE TRANSFER FUNCTION") != std::string::npos &&
                           std::string(g.keyword).find("FREQUENCIES") == std::string::npos && k == 3;
        if (phase) {
          // The output file prints the phase in whole degrees; where the amplitude is
          // significant.
          if (a[r][2] > 1e-4 * largest) {
            EXPECT_LE(std::fabs(std::remainder(a[r][k] - b[r][k], 360.0)), 0.51) << "row " << r;
          }
          continue;
        }
        EXPECT_LE(std::fabs(a[r][k] - b[r][k]), g.rel * largest + 1e-6 * std::fabs(a[r][k]))
            << "row " << r << " item " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pelgir, NumberedWamitRun,
                         ::testing::Values(Case{"ellipsoid", "", ""}, Case{"rm3", "\n\n\n2\n", "2\n"}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.root);
                         });

// The ellipsoid's files (a .hst made about the origin, the output file's centre of gravity at
// the origin) with a mass and centre of gravity typed: both roads give the same stiffness, and
// C44 = C55 = rho g C44bar - M g zcog of the .hst's C44bar, a centre below the origin raising
// them and one above lowering them.
TEST(NumberedWamitRun, TheHstFileTakesTheWeightTermOfTheMassGiven) {
  constexpr double kRho = 1.025, kG = 9.81, kMass = 78.12;
  double c44bar = 0, c55bar = 0;
  for (const std::string& l : text_lines(read_file(wamit_data("ellipsoid.hst")))) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() == 3 && v[0] == 4 && v[1] == 4) c44bar = v[2];
    if (v.size() == 3 && v[0] == 5 && v[1] == 5) c55bar = v[2];
  }
  ASSERT_GT(c44bar, 0.0);
  for (const char* zcog : {"-0.5", "0.2"}) {
    SCOPED_TRACE(zcog);
    // The kinds, the two text lines and no QTF; the mass and inertia about the origin, the
    // centre of gravity, no position and the stiffness as offered; the group written.
    const std::string confirm = "\n\n\n\n\ny\n78.12 100 0 100 0 0 100\n0 0 " + std::string(zcog) +
                                "\nn\nn\n0\n7\n1\n\n\n2\n0\n0\ny\n99\n";
    std::vector<std::vector<double>> stiffness[2];
    for (int road = 0; road < 2; ++road) {
      TempDir dir;
      for (const char* ext : {".out", ".1", ".3", ".hst"})
        std::filesystem::copy_file(wamit_data(std::string("ellipsoid") + ext),
                                   dir / (std::string("ellipsoid") + ext));
      write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
      const std::string read = road == 0 ? "3\ny\nellipsoid.out\n" : "9\nellipsoid\n\n";
      const auto p = run_program(VORK_PELGIR, {},
                                 "@ WAIT OFF\n\n\n1\nPUBLIC 1\n2\n" + read + confirm);
      ASSERT_EQ(p.status, 0) << tail(p.output);
      EXPECT_NE(read_file(dir / "pri-PUB.lis").find("C44 and C55 of the file corrected by"),
                std::string::npos);
      stiffness[road] = group_rows(text_lines(read_file(dir / "sys-PUB.dat")), "LINEAR STIFFNESS MATRIX");
      ASSERT_EQ(stiffness[road].size(), 6u);
    }
    const double weight = kMass * kG * std::stod(zcog);
    EXPECT_NEAR(stiffness[1][3][3], kRho * kG * c44bar - weight, 5e-4 * kRho * kG * c44bar);
    EXPECT_NEAR(stiffness[1][4][4], kRho * kG * c55bar - weight, 5e-4 * kRho * kG * c55bar);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(stiffness[1][i][j], stiffness[0][i][j], 2e-4 * stiffness[0][3][3]) << i << j;
  }
}

// A .hst file cut short in an answers-file run that updates the system file the sound files
// wrote: the import is refused with the file and the line, the run ends with an error status
// there, and the system file is as it was.
TEST(NumberedWamitRun, ACutHstFileEndsTheRunAndLeavesTheSystemFile) {
  TempDir dir;
  for (const char* ext : {".1", ".3", ".hst"})
    std::filesystem::copy_file(wamit_data(std::string("ellipsoid") + ext),
                               dir / (std::string("ellipsoid") + ext));
  write_file(dir / "VORK_DEF.DAT", "\nPUB\nA1\n");
  ASSERT_EQ(run_program(VORK_PELGIR, {}, import_and_write("9\nellipsoid\n\n", std::string(80, '\n')))
                .status,
            0);
  const std::string written = read_file(dir / "sys-PUB.dat");
  std::string cut;
  const std::vector<std::string> lines = text_lines(read_file(dir / "ellipsoid.hst"));
  for (std::size_t k = 0; k < 18; ++k) cut += lines[k] + "\n";
  write_file(dir / "ellipsoid.hst", cut);
  const auto p = run_program(
      VORK_PELGIR, {},
      "\n\n1\nPUBLIC 1\n2\n9\nellipsoid\n\n" + std::string(80, '\n') + "0\n7\n1\n\n\nn\nn\n2\n0\n0\ny\n99\n");
  EXPECT_NE(p.status, 0) << tail(p.output);
  const std::string print = read_file(dir / "pri-PUB.lis");
  EXPECT_NE(print.find("Error detected at line    19 of the ellipsoid.hst file"), std::string::npos)
      << tail(print);
  EXPECT_NE(print.find("The file ends inside its pairs of modes: it holds 17 of the 36 pairs"),
            std::string::npos);
  EXPECT_NE(print.find("AN ITEM OF THIS RUN ON AN ANSWERS FILE HAS FAILED: Body data manipulation"),
            std::string::npos);
  EXPECT_EQ(read_file(dir / "sys-PUB.dat"), written);
}

}  // namespace
}  // namespace vork
