#include "platform/process/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/process/process.h"

namespace vork::process {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler needs a lock-free flag");

std::atomic<int> g_pending{0};   // the stop signal waiting for a safe point
std::atomic<int> g_stopping{0};  // 1 while the stop path runs
std::atomic<int> g_cause{0};     // the signal that began the running stop
std::atomic<int> g_installed{0};
int g_pipe[2] = {-1, -1};        // self-pipe: the handler writes, wait_readable polls
int g_deferrals = 0;             // StopDeferral objects alive (normal context only)
std::atomic<int> g_lost_output_errno{0};  // why standard output could not be written

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void write_stderr(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  // Nothing to be done when standard error is gone.
  [[maybe_unused]] ssize_t k = ::write(2, text, n);
}

void on_stop_signal(int sig) {
  const int saved_errno = errno;
  if (g_stopping.load() == 0) {
    int expected = 0;
    if (g_pending.compare_exchange_strong(expected, sig)) {
      if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t k = ::write(g_pipe[1], &byte, 1);  // a full pipe is as good
      }
    } else if (sig != SIGPIPE) {
      write_stderr("\n *** SECOND STOP SIGNAL: THE RUN ENDS AT ONCE\n");
      ::_exit(kAbnormalStop);
    }
  }
  errno = saved_errno;
}

void drain_pipe() {
  if (g_pipe[0] < 0) return;
  char buf[64];
  while (::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

}  // namespace

void open_missing_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open(2) takes the lowest free number: fd itself, since the lower ones are open by now.
    const int got = ::open("/dev/null", O_RDONLY);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
}

void catch_stop_signals() {
  if (g_installed.exchange(1) != 0) return;
  open_missing_standard_descriptors();
  ::signal(SIGXFSZ, SIG_IGN);
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = &on_stop_signal;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  for (int s : kStopSignals) sigaddset(&sa.sa_mask, s);  // one handler at a time
  for (int s : kStopSignals) {
    struct sigaction old {};
    // A signal the caller of the program ignored (nohup, a shell's background job) stays ignored.
    if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN && s != SIGPIPE) continue;
    ::sigaction(s, &sa, nullptr);
  }
}

int pending_stop_signal() { return g_pending.load(); }

void stop_if_signalled() {
  if (g_pending.load(std::memory_order_relaxed) == 0 || g_stopping.load() != 0) return;
  if (g_deferrals > 0) return;
  const int sig = g_pending.exchange(0);
  if (sig == 0) return;
  g_cause.store(sig);
  stop(kAbnormalStop);
}

int stop_signal() { return g_cause.load(); }

void stop_for_lost_output(int errnum) {
  if (g_stopping.load() != 0) return;
  int expected = 0;
  if (!g_pending.compare_exchange_strong(expected, SIGPIPE)) return;
  g_lost_output_errno.store(errnum == 0 ? EIO : errnum);
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t k = ::write(g_pipe[1], &byte, 1);
  }
}

int lost_output_errno() { return g_cause.load() == SIGPIPE ? g_lost_output_errno.load() : 0; }

StopDeferral::StopDeferral() { ++g_deferrals; }

StopDeferral::~StopDeferral() {
  if (held_) --g_deferrals;
}

void StopDeferral::release() {
  if (!held_) return;
  held_ = false;
  --g_deferrals;
  stop_if_signalled();
}

bool wait_readable(int fd) {
  if (g_pipe[0] < 0) return true;
  for (;;) {
    if (g_pending.load() != 0 && g_stopping.load() == 0) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
    const int n = ::poll(p, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return true;  // the read reports what is wrong
    }
    if (p[1].revents != 0) drain_pipe();
    // Input, its end, an error or a closed descriptor: the read tells which.
    if (p[0].revents != 0) return g_pending.load() == 0 || g_stopping.load() != 0;
  }
}

const char* stop_signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    default: {
      static char buf[24];
      std::snprintf(buf, sizeof buf, "SIGNAL %d", sig);
      return buf;
    }
  }
}

namespace detail {

void begin_stop_signals() { g_stopping.store(1); }

void end_stop_signals() {
  g_lost_output_errno.store(0);
  g_pending.store(0);
  g_cause.store(0);
  drain_pipe();
  g_stopping.store(0);
}

}  // namespace detail

}  // namespace vork::process
