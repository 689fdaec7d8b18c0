// The demo's barge through the whole chain with a full QTF: in the current folder, which holds
// the system file sys-DEMO.dat and the difference-frequency file barge.12d, pelgir imports the
// barge's WAMIT files with the demo's answers, keplan writes its equilibrium and ruvota runs
// 2^12 steps whose frequency step is the QTF file's resampling step (3/199 rad/s: its last
// frequency 3 rad/s over 199 intervals), so that every wave frequency is a point of that grid.
// The body has both a drift table and the QTF; the run takes its slow drift from the one the
// run parameter `slow_drift_source` names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"
#include "platform/testing/testing.h"

namespace vork::full_qtf_test {

// pelgir's import of the barge from its WAMIT files, which writes both its drift table and its
// QTF into sys-DEMO.dat, and keplan's equilibrium on it with the batch commands `commands`.
// Fails the calling test (ASSERT_NO_FATAL_FAILURE) when a program fails.
inline void import_barge_from_wamit(
    const std::string& commands = "READ_SYS\nCALC_EQ   150.0  0.01  0.01  1.0  20000  1\n"
                                  "WRITE_INI\nSTA_EXIT\n") {
  using namespace testing;
  for (const char* f : {"barge.out", "barge.9"}) std::filesystem::copy_file(example_file(f), f);
  write_file("VORK_DEF.DAT", read_file(example_file("pelgir.VORK_DEF.DAT")));
  const auto p = run_program(VORK_PELGIR, {}, read_file(example_file("pelgir-wamit.answers")));
  ASSERT_EQ(p.status, 0) << p.output;
  const std::string sys = read_file("sys-DEMO.dat");
  ASSERT_NE(sys.find("QUADRATIC TRANSFER"), std::string::npos);
  ASSERT_NE(sys.find("SECOND ORDER WAVE DRIFT"), std::string::npos);
  const auto k = StaticBatch{.system = sys, .commands = commands,
                             .command_file = "static.cmd"}.run(VORK_KEPLAN);
  ASSERT_EQ(k.status, 0) << k.output;
}

// ruvota on the imported barge: 2^12 steps on the QTF's resampling grid, the slow drift from
// the table that `slow_drift_source` names; `more` holds further lines of the run-parameter file.
inline void run_barge_on_qtf_grid(const std::string& slow_drift_source,
                                  const std::string& more = "") {
  using namespace testing;
  const auto r = UnattendedRun{.runpar = runpar_with({"power_of_2_fft = 12",
                                                      "time_step = 0.1017538"}) +
                                         "slow_drift_source = " + slow_drift_source + " /\n" +
                                         more,
                               .runpar_file = "runpar.txt"}.run(VORK_PROGRAM);
  ASSERT_EQ(r.status, 0) << r.output << read_file("prd-DEMO-A1.lis");
}

// Both, the slow drift from the QTF with `qtf_frequency_variation` = `variation` (0: not given,
// the full QTF). Fails the calling test when a program fails or the QTF is not taken by the
// option asked.
inline void run_barge_with_full_qtf(int variation = 0) {
  ASSERT_NO_FATAL_FAILURE(import_barge_from_wamit());
  ASSERT_NO_FATAL_FAILURE(run_barge_on_qtf_grid(
      "2", variation == 0 ? ""
                          : "qtf_frequency_variation = " + std::to_string(variation) + " /\n"));
  const char* option[] = {"Full QTF", "Use diagonal with Newman's method",
                          "Expand diagonal (Newman's approx.)", "Full QTF"};
  ASSERT_NE(testing::read_file("prd-DEMO-A1.lis").find(option[variation]), std::string::npos);
}

}  // namespace vork::full_qtf_test
