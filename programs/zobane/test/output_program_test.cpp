// End-to-end runs of the output program on an initial condition file that the static program
// writes for the moored barge: the item guard, the static results of item 1 with the plot file
// it initialises, the overwrite of a repeated item 1, and the plot file that may not be appended
// to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

using namespace testing;

void interactive_barge(const TempDir& dir, const std::string& defaults = "\nTEST\nA1\n") {
  write_file(dir / "VORK_DEF.DAT", defaults);
  write_file(dir / "ini-TEST-A1.qob",
             example_initial_condition(VORK_KEPLAN, "sys-DEMO.dat", "TEST"));
}

std::vector<int32_t> words(const std::string& bytes, std::size_t first, std::size_t n) {
  std::vector<int32_t> w(n, 0);
  if (bytes.size() >= 4 * (first + n)) std::memcpy(w.data(), bytes.data() + 4 * first, 4 * n);
  return w;
}

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

constexpr const char* kRefused =
    "\n *** ERROR ***\n     The INPUT and OUTPUT files must be successfully\n"
    "     defined before this comand\n";

// Start-up answers (default names, default plotting values), then the menu answers. Item 1 on
// static results: keplan only, keep the offered name, no geometry, no appending.
constexpr const char* kStart = "\n\n";
constexpr const char* kStaticItem1 = "1\ny\n\n\n\n";

// Before item 1 every other item is refused, interactively with the menu shown again; after
// static results items 2 and 3 are still refused, item 4 is the default of the menu.
TEST(ZobaneMenu, ItemsNeedDefinedResults) {
  TempDir dir;
  interactive_barge(dir);
  const auto r = run_program(VORK_PROGRAM, {},
                             std::string(kStart) + "2\n3\n4\n" + kStaticItem1 + "2\n3\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string print = read_file(dir / "pro-TEST-A1.lis");
  EXPECT_EQ(count(print, kRefused), 5u) << print;
  EXPECT_EQ(count(r.output, kRefused), 5u);
  EXPECT_EQ(count(r.output, "Select option (  1 )"), 4u);
  EXPECT_EQ(count(r.output, "Select option (  4 )"), 3u);
}

// In a batch run a refused item ends the run as an error.
TEST(ZobaneMenu, RefusedItemEndsABatchRun) {
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "BATCH\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n\n2\n99\n");
  EXPECT_NE(r.status, 0) << r.output;
  const std::string print = read_file(dir / "pro-TEST-A1.lis");
  EXPECT_NE(print.find(kRefused), std::string::npos) << print;
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - ZOBANE"), std::string::npos);
}

// Static results: only the initial condition file and the plot file are opened; the plot file
// is a new, empty one whose key record says so; the run is identified on one line of the print
// file. A repeated item 1 warns that the earlier data are overwritten.
TEST(ZobaneResultFiles, StaticResultsAndANewPlotFile) {
  TempDir dir;
  interactive_barge(dir);
  const auto r = run_program(VORK_PROGRAM, {},
                             std::string(kStart) + kStaticItem1 + kStaticItem1 + "99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  const std::string plot = read_file(dir / "plo-TEST-A1.ffi");
  EXPECT_EQ(plot.size(), 24u * 512u);
  EXPECT_EQ(words(plot, 0, 10), (std::vector<int32_t>{2, 902, 2, 0, 0, 0, 25, 0, 100, 14}));
  // MFP: the directory at record 17 (100 words), the texts at record 18 (800 words).
  EXPECT_EQ(words(plot, 128, 4), (std::vector<int32_t>{17, 100, 18, 800}));
  EXPECT_EQ(words(plot, 128 * 17, 1), (std::vector<int32_t>{0x20202020}));
  const std::string print = read_file(dir / "pro-TEST-A1.lis");
  EXPECT_EQ(count(print, "  by KEPLAN V4.0.5    linked "), 2u) << print;
  EXPECT_EQ(print.find("PREGENERATED"), std::string::npos);
  EXPECT_EQ(count(print, "\n     +" + std::string(71, '*') + "+\n"), 2u);
  EXPECT_EQ(count(r.output,
                  "\n\n *** WARNING ***\n     All previous read data is now overwritten\n\n\n"),
            1u);
  EXPECT_NE(r.output.find("\nMoored barge\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "pre-TEST-A1.qob"));
}

// Appending plots to a file that is not a plot file fails item 1 and leaves the file as it was.
// A plot file of this program is appended to as it stands.
TEST(ZobaneResultFiles, AppendOnlyToAPlotFile) {
  TempDir dir;
  interactive_barge(dir);
  const std::string other(3 * 512, 'x');
  write_file(dir / "plo-TEST-A1.ffi", other);
  const auto r =
      run_program(VORK_PROGRAM, {}, std::string(kStart) + "1\ny\n\n\ny\n99\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(read_file(dir / "plo-TEST-A1.ffi"), other);
  const std::string print = read_file(dir / "pro-TEST-A1.lis");
  EXPECT_NE(print.find("The specified file is probably not a plot file"), std::string::npos)
      << print;
  EXPECT_NE(r.output.find(" *** ERROR *** during execution of command :\n"
                          " *** Define input and output files  ***\n"),
            std::string::npos);
  // The failed item leaves the results undefined: item 1 stays the default.
  EXPECT_EQ(count(r.output, "Select option (  1 )"), 2u);

  TempDir again;
  interactive_barge(again);
  ASSERT_EQ(run_program(VORK_PROGRAM, {}, std::string(kStart) + kStaticItem1 + "99\n").status, 0);
  const std::string fresh = read_file(again / "plo-TEST-A1.ffi");
  const auto r2 = run_program(VORK_PROGRAM, {}, std::string(kStart) + "1\ny\n\n\ny\n99\n");
  EXPECT_EQ(r2.status, 0) << r2.output;
  EXPECT_EQ(read_file(again / "plo-TEST-A1.ffi"), fresh);
  EXPECT_EQ(count(r2.output, "Select option (  4 )"), 1u);
}

// A time-domain item 1 without a pregenerated data file fails; the results stay undefined.
TEST(ZobaneResultFiles, MissingPregeneratedDataFileFailsItem1) {
  TempDir dir;
  interactive_barge(dir, "BATCH\nTEST\nA1\n");
  const auto r = run_program(VORK_PROGRAM, {}, "\n\n1\nn\n99\n");
  EXPECT_NE(r.status, 0) << r.output;
  const std::string print = read_file(dir / "pro-TEST-A1.lis");
  EXPECT_NE(print.find(" *** ERROR RETURN FROM ROUTINE - INIOUT"), std::string::npos) << print;
}

// VORK_MEM sizes the work space: a file that does not fit the smallest work space fails item 1
// without a crash.
TEST(ZobaneResultFiles, SmallWorkSpaceFailsItem1) {
  TempDir dir;
  interactive_barge(dir);
  const auto r = run_program(VORK_PROGRAM, {}, std::string(kStart) + kStaticItem1 + "99\n",
                             {{"VORK_MEM", "0"}});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(" *** Define input and output files  ***"), std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace vork
