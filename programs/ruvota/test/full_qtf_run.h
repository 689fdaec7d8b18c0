// The demo's barge through the whole chain with a full QTF: in the current folder, which holds
// the system file sys-DEMO.dat and the difference-frequency file barge.12d, pelgir imports the
// barge's WAMIT files with the demo's answers, keplan writes its equilibrium and ruvota runs
// 2^12 steps whose frequency step is the QTF file's resampling step (3/199 rad/s: its last
// frequency 3 rad/s over 199 intervals), so that every wave frequency is a point of that grid.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork::full_qtf_test {

// Fails the calling test (ASSERT_NO_FATAL_FAILURE) when a program fails or the QTF is not taken.
inline void run_barge_with_full_qtf() {
  using namespace testing;
  for (const char* f : {"barge.out", "barge.9"}) std::filesystem::copy_file(example_file(f), f);
  write_file("VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir-wamit.answers")));
  ASSERT_EQ(p.status, 0) << p.output;
  ASSERT_NE(read_file("sys-DEMO.dat").find("QUADRATIC TRANSFER"), std::string::npos);
  const auto k = StaticBatch{.system = read_file("sys-DEMO.dat"),
                             .commands = "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
                                         "WRITE_INI\nSTA_EXIT\n",
                             .command_file = "static.cmd"}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 12",
                                                      "time_step = 0.1017538"}),
                               .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
  ASSERT_NE(read_file("prd-DEMO-A1.lis").find("Full QTF"), std::string::npos);
}

}  // namespace vork::full_qtf_test
