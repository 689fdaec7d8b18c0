// Helpers of the tests that start the Java VM: the platform allows one VM per process, so every
// start-up runs in a child process of its own, whose checks report through its exit code (0 when
// all held) and standard error.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace vork::vm_test {

inline int in_child(const std::function<bool()>& body) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    const bool ok = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

inline bool check(bool condition, const std::string& what) {
  if (!condition) std::fprintf(stderr, "check failed: %s\n", what.c_str());
  return condition;
}

inline bool vm_tests_possible() {
#if defined(__SANITIZE_ADDRESS__) || !defined(VORK_HAVE_JNI)
  return false;  // the VM's own signal handling does not mix with the sanitizer's
#else
  // The JDK the build was configured with, unless the environment names one.
  if (!std::getenv("JAVA_HOME")) setenv("JAVA_HOME", VORK_JAVA_HOME, 1);
  return true;
#endif
}

}  // namespace vork::vm_test

#define SKIP_WITHOUT_VM()                         \
  if (!::vork::vm_test::vm_tests_possible()) \
  GTEST_SKIP() << "this build runs no Java VM in tests (docs/development.md: the sanitizer build)"
