#include "platform/process/process.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <iostream>

#include "platform/process/runtime.h"
#include "platform/process/signals.h"

namespace vork::process {

void set_args(int argc, char** argv) {
  rt().args.clear();
  for (int i = 1; i < argc; ++i) rt().args.emplace_back(argv[i]);
}

namespace {

// The path this program was started by, when it still names the running executable: argv[0]
// as given (with a slash) or as found on PATH. The restart runs that path, so that the process
// keeps its name (ps, pgrep -x, a scheduler's listing); the running file's own path when argv[0]
// names another file (a program replaced since the start), "/proc/self/exe" when that is gone.
std::string own_path(const char* argv0) {
  struct stat self {};
  if (::stat("/proc/self/exe", &self) != 0) return "/proc/self/exe";
  const auto same = [&](const std::string& p) {
    struct stat s {};
    return !p.empty() && ::stat(p.c_str(), &s) == 0 && s.st_dev == self.st_dev &&
           s.st_ino == self.st_ino;
  };
  const std::string given = argv0 ? argv0 : "";
  if (given.find('/') != std::string::npos) {
    if (same(given)) return given;
  } else if (!given.empty()) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t at = 0; at <= dirs.size();) {
      const std::size_t end = std::min(dirs.find(':', at), dirs.size());
      const std::string dir = dirs.substr(at, end - at);
      const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + given;
      if (same(candidate)) return candidate;
      at = end + 1;
    }
  }
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    const std::string resolved(buf, static_cast<std::size_t>(n));
    if (same(resolved)) return resolved;
  }
  return "/proc/self/exe";
}

}  // namespace

void use_one_blas_thread(char** argv) {
  for (const char* chosen : {"OPENBLAS_NUM_THREADS", "GOTO_NUM_THREADS", "OMP_NUM_THREADS"})
    if (std::getenv(chosen)) return;
  using GetThreads = int (*)();
  using SetThreads = void (*)(int);
  const auto get_threads =
      reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
  if (!get_threads || get_threads() <= 1) return;
  if (setenv("OPENBLAS_NUM_THREADS", "1", 1) == 0) execv(own_path(argv[0]).c_str(), argv);
  // Not restarted: the library's threads stay, but no work is handed to them.
  const auto set_threads =
      reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
  if (set_threads) set_threads(1);
}

std::optional<std::string> get_env(std::string_view name) {
  std::string key(name);
  auto it = rt().env_override.find(key);
  if (it != rt().env_override.end()) return it->second;
  const char* v = std::getenv(key.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

double cpu_seconds() {
  if (rt().fixed_cpu_seconds) return *rt().fixed_cpu_seconds;
  timespec ts{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

std::tm local_time() {
  if (rt().fixed_time) return *rt().fixed_time;
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

namespace {
// Set while the stop hooks run, so that a hook that fails and stops again ends the run at once
// instead of running the hooks over and over.
struct StopState {
  bool stopping = false;
};
}  // namespace

void stop(int status) {
  // From here on a stop signal changes nothing: the flush below must not be cut short.
  detail::begin_stop_signals();
  Runtime& r = rt();
  StopState& s = r.state<StopState>();
  if (!s.stopping) {
    // Hooks may add further hooks; the ones registered when the stop began run once, in order.
    s.stopping = true;
    struct Clear {
      StopState& s;
      ~Clear() { s.stopping = false; }
    } clear{s};
    auto hooks = r.stop_hooks();
    for (auto* h : hooks) h();
  }
  r.out().flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (r.throw_on_stop) {
    detail::end_stop_signals();  // the test's process goes on
    throw StopRequested{status};
  }
  std::_Exit(status);
}

int run_command(std::string_view command) {
  std::cout.flush();
  rt().out().flush();
  // As system(3) does: while the command runs, Ctrl-C and Ctrl-\ at the terminal are meant for
  // it (they reach the whole foreground group), not for this run; the child gets them back.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  struct Restore {
    struct sigaction &i, &q;
    ~Restore() {
      sigaction(SIGINT, &i, nullptr);
      sigaction(SIGQUIT, &q, nullptr);
    }
  } restore{old_int, old_quit};
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // A caught signal is reset to its default by exec; an ignored one would stay ignored.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGINT, old_int.sa_handler == SIG_IGN ? &old_int : &dfl, nullptr);
    sigaction(SIGQUIT, old_quit.sa_handler == SIG_IGN ? &old_quit : &dfl, nullptr);
    if (command.empty()) {
      const char* shell = std::getenv("SHELL");
      if (!shell || !*shell) shell = "/bin/sh";
      execl(shell, shell, static_cast<char*>(nullptr));
    } else {
      std::string cmd(command);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;  // the child cannot be waited for (SIGCHLD ignored ...)
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

}  // namespace vork::process
