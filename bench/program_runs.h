// The pieces of a benchmark that runs the built programs as processes of their own, on files in
// its scratch folder: the files' text, the program's path from the environment, one run of a
// program and the seconds of a line of its CPU-time log.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

// The programs of this build, as the benchmark's target names them (else found on the path);
// VORK_KEPLAN and VORK_RUVOTA in the environment name others (from_env).
#ifndef VORK_KEPLAN_PATH
#define VORK_KEPLAN_PATH "keplan"
#endif
#ifndef VORK_RUVOTA_PATH
#define VORK_RUVOTA_PATH "ruvota"
#endif

namespace vork::bench {

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool write_text(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The environment variable `name`, else `fallback` (the program's path of this build).
inline std::string from_env(const char* name, const char* fallback) {
  const char* e = std::getenv(name);
  return e && *e ? e : fallback;
}

// The program at `path` run in the folder `dir`, standard input from `input`, its output and
// errors to /dev/null; its exit status, -1 when it could not be started or did not exit.
inline int run_in(const std::filesystem::path& dir, const std::string& path,
                  const std::filesystem::path& input = "/dev/null") {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same unattended: the defaults file `defaults` of `dir` copied to its VORK_DEF.DAT first
// (which names the program's command or run-parameter file), standard input on /dev/null.
inline int run_with_defaults(const std::filesystem::path& dir, const std::string& path,
                             const char* defaults) {
  std::error_code ec;
  std::filesystem::copy_file(dir / defaults, dir / "VORK_DEF.DAT",
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return -1;
  return run_in(dir, path);
}

// The seconds of the CPU-time log line that begins with `label` (after its indent) in a print
// file's `text`, its last such line.
inline std::optional<double> log_seconds(const std::string& text, const std::string& label) {
  const size_t at = text.rfind("     " + label);
  if (at == std::string::npos) return std::nullopt;
  const size_t end = text.find('\n', at);
  const std::string row = text.substr(at + 5 + label.size(), end - at - 5 - label.size());
  char* stop = nullptr;
  const double v = std::strtod(row.c_str(), &stop);
  if (stop == row.c_str()) return std::nullopt;
  return v;
}

// The rows of ruvota's CPU-time log, as its print file names them.
inline const std::vector<std::string> kRuvotaLogRows = {
    "READ INITIAL CONDITION FILE",           "DEFINE PARAMETERS IN DYNAMIC ANALYSIS",
    "INITIALIZE FOR TIME DOMAIN SIMULATION", "TIME DOMAIN SIMULATION",
    "MISCELLANEOUS",                         "TOTAL"};

}  // namespace vork::bench
