// What a run leaves outside its folder: nothing. The static program on the bundled barge, once
// with the visualisation log (which starts the Java VM of the bridge) and once without it (which
// must not start it); the dynamic loader's own report says whether the VM library was loaded,
// and the VM's files under /tmp are looked for by the run's process id. A file of that name made
// before the run began is another process's, which had the same id earlier and was killed
// (/tmp outlives many runs of the suite, and process ids come round again): only a file made
// since the run began is the run's.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

namespace fs = std::filesystem;

// Whether `path` names a file whose last change is not before `since` (a socket keeps the time
// it was bound; the file system's clock runs up to a tick behind, far less than a VM's start).
bool made_since(const fs::path& path, const timespec& since) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  return st.st_mtim.tv_sec > since.tv_sec ||
         (st.st_mtim.tv_sec == since.tv_sec && st.st_mtim.tv_nsec >= since.tv_nsec);
}

#if defined(VORK_FEDWRAP_JAR) && defined(VORK_JAVA_HOME) && !defined(__SANITIZE_ADDRESS__)

TEST(RunLitter, TheStaticProgramLeavesNothingOutsideItsFolder) {
  struct Case {
    const char* what;
    const char* commands;
    bool vm;  // the bridge's VM is started
  };
  const Case cases[] = {
      {"visualisation log", "READ_SYS\nWRITE_VIS\nSTA_EXIT\n", true},
      {"initial condition only", testing::kWriteInitialCondition, false},
  };
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::StaticBatch batch{.commands = c.commands};
    batch.write();
    std::map<std::string, std::string> env = testing::bridge_environment();
    env["LD_DEBUG"] = "libs";
    timespec start;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    testing::RunningProgram p(VORK_PROGRAM, {}, env);
    p.close_input();
    ASSERT_EQ(p.finish(120), 0) << testing::read_file(dir / "prs-DEMO.lis");
    const std::string pid = std::to_string(p.pid());
    EXPECT_EQ(p.output().find("/libjvm.so") != std::string::npos, c.vm);
    EXPECT_EQ(fs::exists(dir / "vis-DEMO-A1.ldat"), c.vm);
    EXPECT_FALSE(made_since("/tmp/.java_pid" + pid, start));
    EXPECT_FALSE(
        made_since(fs::path("/tmp") / ("hsperfdata_" + std::string(user->pw_name)) / pid, start));
  }
}

#endif

}  // namespace
}  // namespace vork
