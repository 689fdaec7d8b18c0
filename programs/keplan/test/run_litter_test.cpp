// What a run leaves outside its folder: nothing. The static program on the bundled barge, once
// with the visualisation log (which starts the Java VM of the bridge) and once without it (which
// must not start it); the dynamic loader's own report says whether the VM library was loaded,
// and the VM's files under /tmp are looked for by the run's process id.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/test/example_runs.h"

namespace vork {
namespace {

namespace fs = std::filesystem;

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
    testing::RunningProgram p(VORK_PROGRAM, {}, env);
    p.close_input();
    ASSERT_EQ(p.finish(120), 0) << testing::read_file(dir / "prs-DEMO.lis");
    const std::string pid = std::to_string(p.pid());
    EXPECT_EQ(p.output().find("/libjvm.so") != std::string::npos, c.vm);
    EXPECT_EQ(fs::exists(dir / "vis-DEMO-A1.ldat"), c.vm);
    EXPECT_FALSE(fs::exists("/tmp/.java_pid" + pid));
    EXPECT_FALSE(fs::exists(fs::path("/tmp") / ("hsperfdata_" + std::string(user->pw_name)) / pid));
  }
}

#endif

}  // namespace
}  // namespace vork
