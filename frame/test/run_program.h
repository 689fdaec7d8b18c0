// End-to-end test support: runs a program executable in the current working directory with its
// standard input read from a text, and returns its exit status and everything it wrote; or starts
// it on pipes, so that a test can answer its prompts, signal it or stop reading its output.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/testing.h"

namespace vork::testing {

struct ProgramResult {
  int status = -1;     // exit status (-1: did not exit normally)
  std::string output;  // standard output and standard error
};

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `program` with `args` in the working directory; `input` is its standard input and
// `env` sets environment variables for the run. The input and output pass through files in
// the system's temporary folder, so the working directory holds only what the program wrote.
inline ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& input,
                                 const std::map<std::string, std::string>& env = {},
                                 const std::string& shell_prefix = "") {
  const auto tmp = std::filesystem::temp_directory_path();
  const std::string tag = std::to_string(::getpid()) + "-" +
                          std::to_string(std::hash<std::string>{}(
                              std::filesystem::current_path().string() + input));
  const auto in = tmp / ("vork-stdin-" + tag);
  const auto out = tmp / ("vork-stdout-" + tag);
  write_file(in, input);
  std::string cmd = shell_prefix;
  cmd += "env -u VORK_MEM";
  for (const auto& [k, v] : env) cmd += " " + k + "=" + shell_quote(v);
  cmd += " " + shell_quote(program);
  for (const auto& a : args) cmd += " " + shell_quote(a);
  cmd += " < " + shell_quote(in.string()) + " > " + shell_quote(out.string()) + " 2>&1";
  const int raw = std::system(("( " + cmd + " )").c_str());
  ProgramResult r;
  if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  r.output = read_file(out);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return r;
}

// The files of the working directory, by name.
inline std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// "-v" and "--version", each after the arguments `before`: the program prints its one version
// line, writes no file and stops with status 0.
inline void expect_version_line_only(const std::string& program,
                                     const std::vector<std::string>& before = {},
                                     const std::map<std::string, std::string>& env = {}) {
  for (const char* option : {"-v", "--version"}) {
    TempDir dir;
    std::vector<std::string> args = before;
    args.push_back(option);
    const auto r = run_program(program, args, "", env);
    EXPECT_EQ(r.status, 0) << option;
    EXPECT_EQ(r.output, "VORK 4.0.5 16-MAY-2013 11:51\n") << option;
    EXPECT_TRUE(files_here().empty()) << option;
  }
}

// A program running in the working directory with a pipe as its standard input and another as
// its standard output and error. It starts with the four stop signals at their defaults, whatever
// the test process inherited. A program still running at the end is killed.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& env = {}) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old_pipe_);  // an answer to a program that ended
    int in[2], out[2];
    if (::pipe(in) != 0) return;
    if (::pipe(out) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
      for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
      ::unsetenv("VORK_MEM");
      for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~RunningProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_})
      if (fd >= 0) ::close(fd);
    ::sigaction(SIGPIPE, &old_pipe_, nullptr);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Reads its output until `text` appears after what earlier waits found; false when the output
  // ends first or after `seconds`.
  bool wait_for(const std::string& text, int seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
      const std::size_t at = output_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!read_some(until)) return false;
    }
  }
  void answer(const std::string& text) {
    [[maybe_unused]] ssize_t n = ::write(in_, text.data(), text.size());
  }
  void signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // Its input ends.
  void close_input() {
    ::close(in_);
    in_ = -1;
  }
  // The reader of its output goes away, as "| head -c 100" does.
  void close_output() {
    ::close(out_);
    out_ = -1;
  }
  // Reads the rest of its output and waits for it to end (killing it after `seconds`); its exit
  // status, -1 when it did not exit.
  int finish(int seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out_ >= 0 && read_some(until)) {
    }
    if (pid_ <= 0) return -1;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
      if (done < 0) return -1;
      if (std::chrono::steady_clock::now() > until) ::kill(pid_, SIGKILL);
      ::usleep(10000);
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool read_some(std::chrono::steady_clock::time_point until) {
    if (out_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool ended_ = false;
  std::string output_;
  std::size_t seen_ = 0;
  struct sigaction old_pipe_ {};
};

}  // namespace vork::testing
