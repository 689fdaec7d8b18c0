#include "frame/exit_banner.h"

#include <gtest/gtest.h>

#include "dialogue/tirs.h"
#include "core/hla_resign.h"
#include "frame/defaults.h"
#include "frame/module_codes.h"
#include "frame/test/print_test_support.h"
#include "platform/process/process.h"
#include "platform/process/runtime.h"

namespace vork {

// This test program's federation link: it counts the resign calls, in place of the do-nothing
// link that the programs without co-simulation carry.
int resign_calls = 0;
void HLA_RESIGN_FEDERATE(int32_t& /*ierr*/) { ++resign_calls; }

namespace {

using testing::PrintFile;
using testing::ScopedRuntime;

TEST(ExitBanner, EndLineFollowsTheStatusOnPrintFileAndTerminal) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "exit_keplan_success.lis"}, {3, "exit_keplan_warning.lis"}, {-1, "exit_keplan_error.lis"}};
  for (const auto& [ierr, golden] : cases) {
    ScopedRuntime rt;
    PrintFile pf;
    MODULE_EXIT_BANNER(2, 0, 6, pf.unit(), ierr);
    const std::string expected = testing::read_file(testing::data_path(golden));
    EXPECT_EQ(pf.contents(), expected) << ierr;
    EXPECT_EQ(rt->captured(), expected) << ierr;  // interactive: the terminal gets it too
  }
}

TEST(ExitBanner, BatchModeWritesThePrintFileOnly) {
  ScopedRuntime rt;
  PrintFile pf;
  run_batch_flags().BatchModeFlag = true;
  MODULE_EXIT_BANNER(2, 0, 6, pf.unit(), 0);
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("exit_keplan_success.lis")));
  EXPECT_EQ(rt->captured(), "");
}

TEST(ExitBanner, ExportModuleHasOnlyTheEndLine) {
  ScopedRuntime rt;
  PrintFile pf;
  MODULE_EXIT_BANNER(5, 0, 6, pf.unit(), 0);
  EXPECT_EQ(pf.contents(), testing::read_file(testing::data_path("exit_module5.lis")));
}

TEST(ExitBanner, EveryProgramNameIsFramed) {
  for (int32_t module = kPelgir; module <= kZobane; ++module) {
    ScopedRuntime rt;
    PrintFile pf;
    MODULE_EXIT_BANNER(module, 0, 6, pf.unit(), 0);
    const std::string text = pf.contents();
    std::size_t lines = 0;
    for (std::size_t p = 0, q; (q = text.find('\n', p)) != std::string::npos; p = q + 1) {
      const std::string l = text.substr(p, q - p);
      ++lines;
      if (!l.empty()) {
        EXPECT_EQ(l.size(), 51u) << module << ": " << l;
        EXPECT_EQ(l.substr(0, 6), "     *");
        EXPECT_EQ(l.back(), '*');
      }
    }
    EXPECT_EQ(lines, 14u);
  }
}

TEST(ExitBanner, ResignsFromTheFederationOnce) {
  ScopedRuntime rt;
  PrintFile pf;
  resign_calls = 0;
  register_exit_resign_hook();
  MODULE_EXIT_BANNER(2, 0, 6, pf.unit(), 0);
  EXPECT_EQ(resign_calls, 1);
  // The stop that ends the run after the banner does not resign a second time.
  EXPECT_THROW(process::stop(0), StopRequested);
  EXPECT_EQ(resign_calls, 1);
}

// An abnormal stop (a failed answer at batch level 2) ends the run without the banner, but
// still resigns from the federation and keeps what the print file was given.
TEST(ExitBanner, AbnormalStopStillResigns) {
  ScopedRuntime rt;
  PrintFile pf;
  resign_calls = 0;
  register_exit_resign_hook();
  fio::write_record(pf.unit(), " last record");
  int status = 0;
  try {
    STOP_PROGRAM();
  } catch (const StopRequested& s) {
    status = s.status;
  }
  EXPECT_NE(status, 0);
  EXPECT_EQ(resign_calls, 1);
  EXPECT_EQ(testing::read_file("print.lis"), " last record\n");  // flushed, still open
  pf.contents();
}

TEST(ExitBanner, ExitStatusTellsErrorsApart) {
  EXPECT_EQ(program_exit_status(0), 0);
  EXPECT_EQ(program_exit_status(3), 0);
  EXPECT_NE(program_exit_status(-1), 0);
}

}  // namespace
}  // namespace vork
