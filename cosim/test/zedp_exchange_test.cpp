#include "cosim/zedp_exchange.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "cosim/java_bridge.h"
#include "cosim/zedp_link.h"
#include "forces/thrusters.h"
#include "core/test/printed.h"
#include "platform/process/signals.h"
#include "sysfil/dp_system.h"

extern char** environ;

namespace vork {
namespace {

using testing::kOut;
using testing::printed;

// Body 1: the external controller, two thrusters (a fixed one and an azimuth one), one
// catenary system of two lines after a fender entry. Body 2: a PID controller, not sent.
// The lines' real records hold what the line force left in words 4 to 6 (tension [F],
// direction to the anchor and angle at the fairlead [rad]); word 3, which the line force does
// not write, holds a value that must not be sent.
struct Fixture {
  ZedpSystem system;
  double state[12] = {10.0, -20.0, 0.5, 0.01, -0.02, 1.0};
  float angle = 0.5f;
  float line1[6] = {0, 0, 999.0f, 120.0f, 0.2f, 0.3f};
  float line2[6] = {0, 0, 999.0f, 80.0f, -0.1f, 0.4f};
  float thr1[30] = {}, thr2[30] = {};
  Fixture() {
    std::memcpy(system.mass_unit, "MG      ", 8);
    ZedpBody b;
    b.dp_kind = kZedpController;
    b.outputs_kind1 = 1, b.outputs_kind23 = 1;
    b.state = state;
    b.angle = &angle;
    b.elements = 2;
    b.lines_per_system = 2;
    b.entries = {{1, nullptr}, {3, line1}, {3, line2}};
    thr1[kThrDirection - 1] = 0.3f, thr1[kThrThrust - 1] = 2.0f;
    thr2[kThrDirection - 1] = -0.7f, thr2[kThrThrust - 1] = 3.0f;
    b.thrusters = {{1, thr1}, {4, thr2}};
    ZedpBody pid;
    pid.dp_kind = kPidController, pid.outputs_kind23 = 1, pid.state = state;
    system.bodies = {b, pid};
    system.fetch_result = [](int32_t body, float& v) {
      v = 7.5f * static_cast<float>(body);
      return true;
    };
  }
};

TEST(Zedpco, RefusesWhatTheLinkCannotServe) {
  Fixture x;
  int32_t ierr = 0;
  std::string out = printed([&] { ZEDPCO(x.system, 1, kOut, ierr); });
  EXPECT_EQ(ierr, -1);  // no bridge started: the exchange fails
  EXPECT_NE(out.find("LABEL  150"), std::string::npos) << out;
  struct Case {
    const char* unit;
    bool accepted;
  } units[] = {{"mG      ", false}, {"Kg      ", true}, {"kG      ", true}, {"t       ", false}};
  for (const Case& c : units) {
    std::memcpy(x.system.mass_unit, c.unit, 8);
    ierr = 0;
    out = printed([&] { ZEDPCO(x.system, 1, kOut, ierr); });
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out.find("UNIT OF MASS NOT VALID FOR ZEDP SIMULATION") == std::string::npos,
              c.accepted)
        << c.unit << out;
  }
  // A body of the external controller takes part without stored DP estimators (the storage
  // keeps none for it): the exchange is tried, and fails for want of a bridge.
  std::memcpy(x.system.mass_unit, "MG      ", 8);
  x.system.bodies[0].outputs_kind23 = 0;
  ierr = 0;
  out = printed([&] { ZEDPCO(x.system, 1, kOut, ierr); });
  EXPECT_NE(out.find("LABEL  150"), std::string::npos) << out;
  x.system.bodies[0].dp_kind = kPidController;
  ierr = 0;
  out = printed([&] { ZEDPCO(x.system, 2, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("AT LEAST ONE BODY MUST HAVE AN EXTERNAL DP SYSTEM"), std::string::npos);
  EXPECT_NE(out.find("LABEL  100"), std::string::npos) << out;
  // 21 thrusters on a body of the external controller are refused when the link opens.
  x.system.bodies[0].dp_kind = kZedpController;
  x.system.bodies[0].thrusters.assign(21, {1, x.thr1});
  ierr = 0;
  out = printed([&] { check_zedp_system(x.system, kOut, ierr); });
  EXPECT_EQ(ierr, -1);
  EXPECT_NE(out.find("AT MOST 20 THRUSTERS"), std::string::npos) << out;
}

#if defined(VORK_HAVE_JNI) && !defined(__SANITIZE_ADDRESS__)

std::string f5(float v) {
  char s[40];
  std::snprintf(s, sizeof s, "%.5f", static_cast<double>(v));
  return s;
}

// The sentences of one step of the fixture, from the layout of the link.
std::string expected_message(const Fixture& x, int step) {
  const float d = 57.295776f, f = 1000.0f;
  const std::string q = "1", st = std::to_string(step);
  std::string m = "$NEWMD," + q + "," + st + "," + f5(7.5f) + "," + f5(x.angle * d) + "\r\n";
  // The lines: 1000 x tension, then 0.2, 0.3 and -0.1, 0.4 rad in degrees.
  m += "$NETMD,1,2," + st + ",120000.00000,11.45916,17.18873,0.00000\r\n";
  m += "$NETMD,1,3," + st + ",80000.00000,-5.72958,22.91831,0.00000\r\n";
  m += "$NENMD," + q + "," + st;
  for (int j = 0; j < 3; ++j) m += "," + f5(static_cast<float>(x.state[j]));
  for (int j = 3; j < 6; ++j) m += "," + f5(static_cast<float>(x.state[j]) * d);
  m += "\r\n$NEPMD," + q + "," + st;
  for (const float* t : {x.thr1, x.thr2})
    m += "," + f5(f * t[kThrThrust - 1]) + "," + f5(t[kThrDirection - 1] * d);
  for (int p = 2; p < 20; ++p) m += ",0.00000,0.00000";
  return m + "\r";
}

std::string reply(int q, const std::string& pairs) {
  std::string r = "$ZEDPA," + std::to_string(q) + ",0," + pairs;
  int n = static_cast<int>(std::count(pairs.begin(), pairs.end(), ',')) / 2;
  for (; n < 20; ++n) r += "0.0,0.0,";
  return r + "*7F";
}


// The controller as a second process on a free port: ZEDPCO sends the sentences built here from
// the body states and applies the replies; a NaN and a wrong running number are refused.
TEST(Zedpco, TwoProcessExchangeWithTheController) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  Fixture x;
  const std::string good = reply(1, "1500.0,90.0,2500.0,90.0,");
  const std::string nan = reply(1, "nan,10.0,1.0,1.0,");
  const std::string wrong = reply(3, "1.0,1.0,1.0,1.0,");
  {
    std::ofstream r(dir / "replies.txt");
    r << good << "\n" << nan << "\n" << wrong << "\nclose\n";
  }
  const std::string port_file = (dir / "port").string(), log = (dir / "log").string(),
                    replies = (dir / "replies.txt").string();
  pid_t controller = 0;
  const char* args[] = {VORK_DP_CONTROLLER, port_file.c_str(), log.c_str(), replies.c_str(),
                        nullptr};
  ASSERT_EQ(posix_spawn(&controller, VORK_DP_CONTROLLER, nullptr, nullptr,
                        const_cast<char**>(args), environ),
            0);
  for (int i = 0; i < 200 && !fs::exists(port_file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int port = 0;
  std::ifstream(port_file) >> port;
  ASSERT_GT(port, 0);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!std::getenv("JAVA_HOME")) setenv("JAVA_HOME", VORK_JAVA_HOME, 1);
    testing::ScopedRuntime rt;
    // The stop signals are caught first, as the programs do, so that the VM finds the handlers.
    process::catch_stop_signals();
    int32_t ierr = 0, st = -9;
    bool ok = initHLAAmbassador(VORK_FEDWRAP_JAR, 0) == 0;
    INIT_ZEDP_COMMUNICATION(" 127.0.0.1 ", port, st);
    ok = ok && st == 0;
    ZEDPCO(x.system, 1, kOut, ierr);
    ok = ok && ierr == 0 && x.thr1[kThrDemandThrust - 1] == 1.5f &&
         x.thr1[kThrDemandDirection - 1] == 0.3f &&           // a fixed thruster keeps its own
         x.thr2[kThrDemandThrust - 1] == 2.5f &&
         x.thr2[kThrDemandDirection - 1] == 1.5707964f;       // 90 / 57.295776
    if (!ok) std::fprintf(stderr, "step 1: %d %g %g\n", ierr, x.thr1[15], x.thr2[16]);
    ZEDPCO(x.system, 2, kOut, ierr);
    ok = ok && ierr == -1 && rt->captured().find("LABEL  210") != std::string::npos &&
         x.thr1[kThrDemandThrust - 1] == 1.5f;  // the refused value leaves the command
    ierr = 0;
    ZEDPCO(x.system, 3, kOut, ierr);
    ok = ok && ierr == -1 && rt->captured().find("LABEL  200") != std::string::npos;
    ierr = 0;
    ZEDPCO(x.system, 4, kOut, ierr);  // the controller has closed the link
    ok = ok && ierr == -1 && rt->captured().find("LABEL  150") != std::string::npos;
    // Writes on the dead link: the second raises SIGPIPE, which must not count as a stop; the
    // exchanges fail as the link's errors.
    for (int32_t step : {5, 6}) {
      ierr = 0;
      ZEDPCO(x.system, step, kOut, ierr);
      ok = ok && ierr == -1;
    }
    ok = ok && process::pending_stop_signal() == 0;
    if (!ok) std::fprintf(stderr, "%s\npending %d\n", rt->captured().c_str(),
                          process::pending_stop_signal());
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  waitpid(controller, nullptr, 0);
  std::ifstream in(log, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::string first = text.substr(0, text.find("\n=====\n"));
  const std::string want = expected_message(x, 1);
  ASSERT_GE(first.size(), want.size() + 20);
  EXPECT_EQ(first.substr(0, want.size()), want);
  EXPECT_EQ(first.find_first_not_of(' ', want.size()), std::string::npos);  // blanks after it
}

#endif

}  // namespace
}  // namespace vork
