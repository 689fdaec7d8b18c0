// The demo's output road on a finished run in the current folder: zobane's analysis and snapshot
// answers, zobane_plot's page of the snapshot, and wuxter's answers with the plotting device that
// keeps a plot file (80) in place of the PostScript pages of device 90, no screen.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork::output_road_test {

// Fails the calling test (ASSERT_NO_FATAL_FAILURE) when a program fails.
inline void run_output_programs_keeping_plot_files() {
  using namespace testing;
  const std::map<std::string, std::string> no_screen = {{"VORK_GPGS_SCREEN", "none"}};
  for (const char* answers : {"zobane-analysis.answers", "zobane-snapshot.answers"}) {
    const auto z = run_program(VORK_ZOBANE, {}, read_file(example_file(answers)), no_screen);
    ASSERT_EQ(z.status, 0) << answers << z.output;
  }
  const std::string zobane_plot = std::string(VORK_BINARY_DIR) + "/programs/zobane/zobane_plot";
  const auto zp = run_program(zobane_plot, {"plo-DEMO-A1.ffi", "snapshot.plt", "last"}, "");
  ASSERT_EQ(zp.status, 0) << zp.output;
  std::istringstream example_answers(read_file(example_file("wuxter.answers")));
  std::string wuxter_answers;
  for (std::string line; std::getline(example_answers, line);)
    wuxter_answers += (line == "90" ? "80" : line) + "\n";
  const auto w = run_program(VORK_WUXTER, {}, wuxter_answers, no_screen);
  ASSERT_EQ(w.status, 0) << w.output;
}

}  // namespace vork::output_road_test
