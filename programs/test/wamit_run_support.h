// What the run tests of WAMIT's public files share: where the files lie, and the written system
// file's lines as the tests read them back (a line's numbers: testing::numbers_of).
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vork::wamit_run_test {

// A file of the public WAMIT runs kept beside pelgir's tests.
inline std::filesystem::path wamit_data(const std::string& name) {
  return std::filesystem::path(VORK_TEST_DATA) / ".." / ".." / "pelgir" / "test" / "data" /
         "wamit-public" / name;
}

inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The last 3000 characters of a text, for a failure's message.
inline std::string tail(const std::string& t) {
  return t.substr(t.size() > 3000 ? t.size() - 3000 : 0);
}

}  // namespace vork::wamit_run_test
