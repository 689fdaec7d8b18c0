// Process services and the single stop path under a scripted runtime.
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process/runtime.h"
#include "platform/process/signals.h"
#include "platform/testing/testing.h"

namespace vork::process {
namespace {

using vork::testing::ScopedRuntime;

struct HookLog {
  std::vector<std::string> calls;
};
void hook_a() { rt().state<HookLog>().calls.push_back("a"); }
void hook_b() {
  rt().state<HookLog>().calls.push_back("b");
  rt().out() << "flushed by b";
}

TEST(StopPath, RunsEveryHookOnceInOrderAndThrowsTheStatus) {
  ScopedRuntime r;
  r->add_stop_hook(&hook_a);
  r->add_stop_hook(&hook_b);
  r->add_stop_hook(&hook_a);  // once per hook
  for (int status : {0, kErrorStop, kAbnormalStop}) {
    r->state<HookLog>().calls.clear();
    try {
      stop(status);
      FAIL() << "stop returned";
    } catch (const StopRequested& s) {
      EXPECT_EQ(s.status, status);
    }
    EXPECT_EQ(r->state<HookLog>().calls, (std::vector<std::string>{"a", "b"}));
  }
  EXPECT_NE(kErrorStop, 0);
  EXPECT_NE(kAbnormalStop, 0);
  EXPECT_EQ(r->captured().substr(0, 12), "flushed by b");
}

// A hook that fails and stops again must not run the hooks once more (endless recursion).
void hook_stopping_again() {
  rt().state<HookLog>().calls.push_back("again");
  stop(kAbnormalStop);
}

TEST(StopPath, AHookThatStopsAgainEndsTheRunOnce) {
  ScopedRuntime r;
  r->add_stop_hook(&hook_a);
  r->add_stop_hook(&hook_stopping_again);
  r->add_stop_hook(&hook_b);
  try {
    stop(0);
    FAIL() << "stop returned";
  } catch (const StopRequested& s) {
    EXPECT_EQ(s.status, kAbnormalStop);  // the inner stop's status ends the run
  }
  EXPECT_EQ(r->state<HookLog>().calls, (std::vector<std::string>{"a", "again"}));
  // The next stop runs the hooks again from the start.
  r->state<HookLog>().calls.clear();
  EXPECT_THROW(stop(0), StopRequested);
  EXPECT_EQ(r->state<HookLog>().calls, (std::vector<std::string>{"a", "again"}));
}

TEST(StopPath, AFreshRuntimeHasNoHooks) {
  ScopedRuntime r;
  EXPECT_TRUE(r->stop_hooks().empty());
  EXPECT_THROW(stop(0), StopRequested);
  EXPECT_TRUE(r->state<HookLog>().calls.empty());
}

TEST(Environment, OverridesHideAndReplace) {
  ScopedRuntime r;
  ::setenv("VORK_TEST_VAR", "from-process", 1);
  EXPECT_EQ(get_env("VORK_TEST_VAR").value_or(""), "from-process");
  r->env_override["VORK_TEST_VAR"] = std::string("override");
  EXPECT_EQ(get_env("VORK_TEST_VAR").value_or(""), "override");
  r->env_override["VORK_TEST_VAR"] = std::nullopt;
  EXPECT_FALSE(get_env("VORK_TEST_VAR").has_value());
  ::unsetenv("VORK_TEST_VAR");
  EXPECT_FALSE(get_env("VORK_TEST_VAR_UNSET_XYZ").has_value());
}

TEST(Clock, FixedInTestsRealOtherwise) {
  ScopedRuntime r;
  const std::tm t = local_time();
  EXPECT_EQ(t.tm_year + 1900, 2013);
  EXPECT_EQ(t.tm_mon + 1, 5);
  EXPECT_EQ(t.tm_mday, 16);
  EXPECT_EQ(t.tm_hour, 11);
  EXPECT_EQ(t.tm_min, 51);
  EXPECT_EQ(cpu_seconds(), 0.0);
  r->fixed_cpu_seconds.reset();
  const double c0 = cpu_seconds();
  volatile double x = 0;
  for (int i = 0; i < 2000000; ++i) x = x + 1.0;
  EXPECT_GE(cpu_seconds(), c0);
  EXPECT_GE(c0, 0.0);
}

TEST(Arguments, WithoutTheProgramName) {
  ScopedRuntime r;
  char a0[] = "prog", a1[] = "-x", a2[] = "file";
  char* argv[] = {a0, a1, a2, nullptr};
  set_args(3, argv);
  EXPECT_EQ(r->args, (std::vector<std::string>{"-x", "file"}));
}

TEST(Shell, ExitStatusOfTheCommand) {
  ScopedRuntime r;
  EXPECT_EQ(run_command("exit 0"), 0);
  EXPECT_EQ(run_command("exit 3"), 3);
  EXPECT_EQ(run_command("kill -9 $$"), -1);  // killed: no exit status
}

TEST(Shell, AChildThatCannotBeWaitedForDoesNotHang) {
  // With SIGCHLD ignored the system reaps the child itself and waitpid fails with ECHILD.
  ScopedRuntime r;
  auto* old = std::signal(SIGCHLD, SIG_IGN);
  const int st = run_command("exit 0");
  std::signal(SIGCHLD, old);
  EXPECT_EQ(st, -1);
}

TEST(ModuleState, EachRuntimeStartsAfresh) {
  {
    ScopedRuntime r;
    r->state<HookLog>().calls.push_back("x");
    EXPECT_EQ(rt().state<HookLog>().calls.size(), 1u);
  }
  ScopedRuntime r2;
  EXPECT_TRUE(rt().state<HookLog>().calls.empty());
}

void report_stop_cause() {
  std::fprintf(stderr, "stop hook after %s\n", stop_signal_name(stop_signal()));
}

// Each case in a child process on a real runtime, whose stop path exits. A stop signal is only
// noted when it comes; the next safe point ends the run through the stop path and its hooks
// with the abnormal status. A second one before that point ends the process at once (a long
// computation that reaches no safe point). A signal the caller ignored stays ignored.
TEST(StopSignals, NotedThenActedOnAtASafePoint) {
  auto start = [] {
    static Runtime run;
    static RuntimeScope scope(run);
    run.add_stop_hook(&report_stop_cause);
    catch_stop_signals();
  };
  EXPECT_EXIT(
      {
        start();
        std::raise(SIGTERM);
        if (pending_stop_signal() != SIGTERM) std::_Exit(10);
        stop_if_signalled();
        std::_Exit(11);
      },
      ::testing::ExitedWithCode(kAbnormalStop), "stop hook after SIGTERM");
  EXPECT_EXIT(
      {
        start();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(11);
      },
      ::testing::ExitedWithCode(kAbnormalStop), "SECOND STOP SIGNAL");
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        start();
        std::raise(SIGHUP);
        std::_Exit(pending_stop_signal() == 0 ? 0 : 12);
      },
      ::testing::ExitedWithCode(0), "");
}

// A stop that waits while a StopDeferral lives: the safe points inside pass, release() stops;
// a deferral that ends without release leaves the stop to the next safe point.
TEST(StopSignals, DeferredUntilReleased) {
  auto start = [] {
    static Runtime run;
    static RuntimeScope scope(run);
    run.add_stop_hook(&report_stop_cause);
    catch_stop_signals();
  };
  EXPECT_EXIT(
      {
        start();
        StopDeferral hold;
        std::raise(SIGTERM);
        stop_if_signalled();
        std::fprintf(stderr, "passed the safe point\n");
        hold.release();
        std::_Exit(11);
      },
      ::testing::ExitedWithCode(kAbnormalStop), "passed the safe point\nstop hook after SIGTERM");
  EXPECT_EXIT(
      {
        start();
        {
          StopDeferral outer;
          StopDeferral inner;
          std::raise(SIGTERM);
          inner.release();
          std::fprintf(stderr, "still deferred\n");
        }
        stop_if_signalled();
        std::_Exit(11);
      },
      ::testing::ExitedWithCode(kAbnormalStop), "still deferred\nstop hook after SIGTERM");
}

}  // namespace
}  // namespace vork::process
