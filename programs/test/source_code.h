// What the tests that hold the tree's own rules read of a source: its code without comments and
// literals, and which sources are the production tree's.
#pragma once

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace vork::testing {

// Whether the R at s[at] opens a raw string: it stands alone or after an encoding prefix (u8,
// u, U, L), not at the end of a longer name.
inline bool raw_prefix(const std::string& s, size_t at) {
  size_t b = at;
  while (b > 0 && (std::isalnum(static_cast<unsigned char>(s[b - 1])) || s[b - 1] == '_')) --b;
  const std::string prefix = s.substr(b, at - b);
  return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

// The source without its comments and its string and character literals (each kept as an empty
// pair of quotes), so that a value, a brace or a name in a comment or a message is not taken for
// code. Every line ending stays where it was (a comment or a raw string of several lines keeps
// its line endings), so that a line of the result is the same line of the source.
inline std::string code_of(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  auto keep_lines = [&out, &s](size_t from, size_t to) {
    for (size_t k = from; k < to && k < s.size(); ++k)
      if (s[k] == '\n') out += '\n';
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      out += '\n';
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t e = s.find("*/", i + 2);
      const size_t end = e == std::string::npos ? s.size() : e + 2;
      out += ' ';
      keep_lines(i, end);
      i = end - 1;
    } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && raw_prefix(s, i)) {
      const size_t open = s.find('(', i + 2);
      const std::string close = open == std::string::npos
                                    ? std::string()
                                    : ")" + s.substr(i + 2, open - i - 2) + "\"";
      const size_t e = close.empty() ? std::string::npos : s.find(close, open);
      const size_t end = e == std::string::npos ? s.size() : e + close.size();
      out += "\"\"";
      keep_lines(i, end);
      i = end - 1;
    } else if (c == '"' ||
               (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
      // A quote after a hex digit is a digit separator (1'000), not a character literal.
      size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      if (j < s.size() && s[j] == '\n') --j;  // an unclosed literal ends at its line
      i = j;
      out += c;
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

// Whether `rel` (relative to the root) is a source of the production tree: a C++ source or
// header outside the tests, benchmarks, fuzzers, examples and build folders.
inline bool production_source(const std::filesystem::path& rel) {
  const std::string ext = rel.extension().string();
  if (ext != ".h" && ext != ".cpp") return false;
  for (const auto& part : rel) {
    const std::string p = part.string();
    if (p == "test" || p == "bench" || p == "fuzz" || p == "examples" || p == ".git" ||
        p.rfind("build", 0) == 0)
      return false;
  }
  return true;
}

// The production sources under `root`, relative to it, in the order of the walk.
inline std::vector<std::filesystem::path> production_sources(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      if (name.rfind("build", 0) == 0 || name == ".git" || name == "test" || name == "bench" ||
          name == "fuzz" || name == "examples")
        it.disable_recursion_pending();
      continue;
    }
    const fs::path rel = fs::relative(it->path(), root);
    if (it->is_regular_file() && production_source(rel)) files.push_back(rel);
  }
  return files;
}

}  // namespace vork::testing
