// Runs side by side: every program uses one BLAS thread unless the user sets the count, so that
// a load-case set of one run per core does not start a thread per core in every run.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "frame/test/run_program.h"
#include "platform/testing/testing.h"

namespace {

using namespace vork::testing;

// The threads of a running process, from /proc.
int threads_of(pid_t pid) {
  int n = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
    ++n;
  return n;
}

// ruvota waiting at its first question, with the BLAS it was linked with loaded: its threads.
int ruvota_threads(const std::map<std::string, std::string>& env) {
  RunningProgram run(VORK_RUVOTA, {}, env);
  EXPECT_TRUE(run.wait_for("Use default file names")) << run.output();
  const int n = threads_of(run.pid());
  run.close_input();
  run.finish();
  return n;
}

TEST(BlasThreads, ARunHasOneThreadUnlessTheUserSetsTheCount) {
  for (const char* chosen : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (std::getenv(chosen)) GTEST_SKIP() << chosen << " is set for the tests";
  TempDir dir;
  write_file(dir / "VORK_DEF.DAT", "\nTEST\nA1\n");
  // A count the user sets is kept: it also tells whether the BLAS has threads at all.
  const int chosen = ruvota_threads({{"OPENBLAS_NUM_THREADS", "3"}});
  if (chosen == 1) GTEST_SKIP() << "the BLAS of this machine runs on the caller's thread only";
  EXPECT_EQ(chosen, 3);
  EXPECT_EQ(ruvota_threads({}), 1);
}

}  // namespace
