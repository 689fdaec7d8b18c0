// End-to-end test support: runs a program executable in the current working directory with its
// standard input read from a text, and returns its exit status and everything it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace vork::testing
