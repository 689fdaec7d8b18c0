// No function of the production tree runs over kLongestFunction lines: a longer one becomes
// named steps. The one exception is data that reads as a table (the group writers of the
// system file, one row a group). A function's length is counted from the line of its name to
// its closing brace, comments and blank lines included; braces in comments, strings, character
// literals and preprocessor lines are not code.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "programs/test/source_code.h"

namespace {

namespace fs = std::filesystem;
using vork::testing::code_of;

constexpr int kLongestFunction = 200;

// The functions allowed to be longer, by file (relative to the root) and name, with the reason.
struct Exception {
  const char* file;
  const char* function;
  const char* why;
};
const Exception kExceptions[] = {
    {"programs/pelgir/put_body.cpp", "groups",
     "data: the table of group writers, one row a group with its card and its writer"},
};

struct Function {
  std::string name;
  int line = 0;   // of its name, from 1
  int lines = 0;  // from its name to its closing brace
};

// `code` without its preprocessor lines (a line continued by a backslash with them).
std::string without_preprocessor(std::string code) {
  bool in_directive = false, line_start = true;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (line_start && !in_directive) {
      size_t j = i;
      while (j < code.size() && (code[j] == ' ' || code[j] == '\t')) ++j;
      in_directive = j < code.size() && code[j] == '#';
    }
    line_start = c == '\n';
    if (c == '\n') {
      if (!(in_directive && i > 0 && code[i - 1] == '\\')) in_directive = false;
      continue;
    }
    if (in_directive) code[i] = ' ';
  }
  return code;
}

int line_of(const std::string& code, size_t at) {
  int line = 1;
  for (size_t i = 0; i < at && i < code.size(); ++i) line += code[i] == '\n';
  return line;
}

// The head of a block with its access specifiers and template clauses left out and its white
// space made single.
std::string normalised(const std::string& head) {
  std::string h;
  for (char c : head) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (space && (h.empty() || h.back() == ' ')) continue;
    h += space ? ' ' : c;
  }
  while (!h.empty() && h.back() == ' ') h.pop_back();
  for (;;) {
    bool access = false;
    for (const char* a : {"public:", "protected:", "private:"})
      if (h.rfind(a, 0) == 0) {
        h.erase(0, std::string(a).size());
        access = true;
      }
    while (!h.empty() && h[0] == ' ') h.erase(0, 1);
    if (access) continue;
    const size_t t = h.find("template");
    if (t != 0) break;
    size_t k = h.find('<', t);
    if (k == std::string::npos) break;
    int depth = 0;
    for (; k < h.size(); ++k) {
      depth += h[k] == '<' ? 1 : h[k] == '>' ? -1 : 0;
      if (depth == 0) break;
    }
    h = k + 1 < h.size() ? h.substr(k + 1) : std::string();
    while (!h.empty() && h[0] == ' ') h.erase(0, 1);
  }
  return h;
}

// Where the parameter list of a function's head opens: its first parenthesis outside angle
// brackets, or an operator's after its symbol (npos when there is none).
size_t parameters_at(const std::string& h) {
  const size_t op = h.find("operator");
  if (op != std::string::npos) {
    size_t k = op + 8;
    while (k < h.size() && std::isspace(static_cast<unsigned char>(h[k]))) ++k;
    if (h.compare(k, 2, "()") == 0) k += 2;
    return h.find('(', k);
  }
  int angle = 0;
  for (size_t k = 0; k < h.size(); ++k) {
    if (h[k] == '<') ++angle;
    if (h[k] == '>' && angle > 0) --angle;
    if (h[k] == '(' && angle == 0) return k;
  }
  return std::string::npos;
}

// Whether the head has an '=' outside parentheses, brackets and angles: an initialiser (a table
// of data, a lambda held by a name), not a function.
bool initialiser(const std::string& h) {
  int depth = 0;
  for (size_t k = 0; k < h.size(); ++k) {
    const char c = h[k];
    if (c == '(' || c == '[' || c == '<') ++depth;
    if ((c == ')' || c == ']' || c == '>') && depth > 0) --depth;
    if (c == '=' && depth == 0) {
      const bool comparison =
          (k + 1 < h.size() && h[k + 1] == '=') ||
          (k > 0 && std::string("=!<>+-*/%&|^").find(h[k - 1]) != std::string::npos);
      if (!comparison && h.find("operator") == std::string::npos) return true;
    }
  }
  return false;
}

// The blocks of `source` at namespace and class level that are functions, with their lengths.
std::vector<Function> functions_of(const std::string& source) {
  const std::string code = without_preprocessor(code_of(source));
  static const std::regex init_colon(R"(\)[^(]*[^:]:[^:])");
  static const std::regex container(
      R"(^((inline |export )?namespace\b|(typedef )?(enum( class| struct)?|class|struct|union)\b)"
      R"(|extern ""$|$))");
  std::vector<Function> found;
  size_t head_from = 0;
  for (size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';' || c == '}') {
      head_from = i + 1;
      continue;
    }
    if (c != '{') continue;
    const std::string raw = code.substr(head_from, i - head_from);
    const std::string h = normalised(raw);
    // A member initialised in braces in a constructor's list (a_{x}, b_{y}) and a brace in the
    // parameters (a default argument's) belong to the head.
    const size_t p = parameters_at(h);
    int open = 0;
    for (char r : raw) open += r == '(' ? 1 : r == ')' ? -1 : 0;
    size_t before = i;
    while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
    const char last = before > 0 ? code[before - 1] : ' ';
    const bool init_list = open > 0 || (p != std::string::npos &&
                                        std::regex_search(h.substr(p), init_colon) &&
                                        (std::isalnum(static_cast<unsigned char>(last)) ||
                                         last == '_' || last == '>'));
    // Into a namespace, class or enum (alignas(8) and the like in its head included).
    if (std::regex_search(h, container) && !init_list) {
      head_from = i + 1;
      continue;
    }
    // The block's end, at its matching brace.
    int depth = 0;
    size_t end = i;
    for (; end < code.size(); ++end) {
      depth += code[end] == '{' ? 1 : code[end] == '}' ? -1 : 0;
      if (depth == 0) break;
    }
    if (init_list) {
      i = end;  // on with the head
      continue;
    }
    if (p != std::string::npos && !initialiser(h.substr(0, p))) {
      // The name: the qualified identifier before the parameters (an operator's from the word),
      // and its line in the source.
      auto name_start = [](const std::string& t, size_t at) {
        while (at > 0 && std::isspace(static_cast<unsigned char>(t[at - 1]))) --at;
        const size_t end = at;
        const size_t op = t.substr(0, end).rfind("operator");
        if (op != std::string::npos) at = op;
        while (at > 0 && (std::isalnum(static_cast<unsigned char>(t[at - 1])) ||
                          std::string("_:~<>").find(t[at - 1]) != std::string::npos))
          --at;
        return std::make_pair(at, end);
      };
      const auto [a, b] = name_start(h, p);
      const std::string name = h.substr(a, b - a);
      const size_t raw_p = parameters_at(raw);
      const size_t name_in_raw = name_start(raw, raw_p == std::string::npos ? 0 : raw_p).first;
      const int first = line_of(code, head_from + name_in_raw);
      found.push_back({name, first, line_of(code, end) - first + 1});
    }
    i = end;
    head_from = end + 1;
  }
  return found;
}

TEST(FunctionLength, NoProductionFunctionIsLongerThanTheLimitButTheNamedTable) {
  const fs::path root = VORK_SOURCE_ROOT;
  const std::vector<fs::path> files = vork::testing::production_sources(root);
  ASSERT_GT(files.size(), 100u) << "the production sources are not where " << root << " says";
  std::vector<bool> seen(std::size(kExceptions), false);
  for (const fs::path& rel : files) {
    const std::string file = rel.generic_string();
    for (const Function& f : functions_of(vork::testing::read_file(root / rel))) {
      if (f.lines <= kLongestFunction) continue;
      bool allowed = false;
      for (size_t x = 0; x < std::size(kExceptions); ++x)
        if (file == kExceptions[x].file && f.name == kExceptions[x].function)
          allowed = seen[x] = true;
      EXPECT_TRUE(allowed) << file << ":" << f.line << ": " << f.name << " runs " << f.lines
                           << " lines, over " << kLongestFunction << ": split it into named steps";
    }
  }
  // An exception that is no longer long (or no longer there) goes from the list.
  for (size_t x = 0; x < std::size(kExceptions); ++x)
    EXPECT_TRUE(seen[x]) << kExceptions[x].file << " has no " << kExceptions[x].function << " ("
                         << kExceptions[x].why << ") over " << kLongestFunction
                         << " lines: take it off the exceptions";
}

// The development page states the limit and names each exception.
TEST(FunctionLength, TheDevelopmentPageGivesTheLimitAndTheExceptions) {
  const fs::path root = VORK_SOURCE_ROOT;
  std::string page = vork::testing::read_file(root / "docs" / "development.md");
  for (char& c : page)
    if (c == '\n') c = ' ';
  EXPECT_NE(page.find("No function of the production tree runs over " +
                      std::to_string(kLongestFunction) + " lines"),
            std::string::npos);
  for (const Exception& x : kExceptions)
    EXPECT_NE(page.find("`" + std::string(x.function) + "` in `" + x.file + "`"),
              std::string::npos)
        << "docs/development.md does not name " << x.function << " in " << x.file;
}

// A function of `lines` lines from the line of its name to its closing brace's, `head` the text
// before its name, `filler` each line of its body.
std::string function_text(const std::string& head, const std::string& name, int lines,
                          const std::string& filler = "  x += 1;") {
  std::string s = head + name + "(int a) {\n";
  for (int k = 0; k < lines - 2; ++k) s += filler + "\n";
  return s + "}\n";
}

TEST(FunctionLength, TheScanFindsEachFunctionAndItsLengthAndNotWhatOnlyLooksLikeOne) {
  struct Case {
    std::string what, text;
    std::vector<std::pair<std::string, int>> functions;  // name and length
  };
  const std::string open = "namespace vork {\nnamespace {\n", close = "}  // namespace\n}\n";
  const Case cases[] = {
      {"the limit and one above",
       open + function_text("int ", "f", 200) + function_text("int ", "g", 201) + close,
       {{"f", 200}, {"g", 201}}},
      // Four lines a filler, each with a brace that is no code.
      {"braces in comments, strings, characters and preprocessor lines",
       function_text("void ", "h", 6,
                     "  s = \"{\"; c = '{'; // {\n  /* { */ t = R\"x(}\n{)x\";\n#define B {"),
       {{"h", 18}}},
      {"a block comment of many lines inside keeps its lines",
       "void k() {\n  /* one\n two\n three */\n}\n",
       {{"k", 5}}},
      {"members, an operator, a qualified name, a template and a constructor's braced list",
       "struct S {\n  int m() const {\n    return 1;\n  }\n  S(int a) : a_{a}, b_(a) {\n"
       "    a_ += 1;\n  }\n  bool operator<(const S& o) const {\n    return a_ < o.a_;\n  }\n"
       "  int a_{0}, b_;\n};\ntemplate <class T>\nT S::q(T t) {\n  return t;\n}\n"
       "template <class T> void Tm<T>::r() {\n}\n",
       {{"m", 3}, {"S", 3}, {"operator<", 3}, {"S::q", 3}, {"Tm<T>::r", 2}}},
      {"a table of data and an enum are no functions, a function's inner blocks no others",
       "const Row rows[] = {\n  {1, 2},\n  {3, 4},\n};\nenum class E : int { kA = 1 };\n"
       "extern \"C\" {\nint c(int x) {\n  if (x) {\n    return 1;\n  }\n"
       "  auto l = [](int) { return 0; };\n  return 2;\n}\n}\n",
       {{"c", 7}}},
      {"a default argument in braces, a nested struct after an access specifier",
       "class C {\n public:\n  struct N {\n    int n() { return 1; }\n  };\n"
       "  void d(std::vector<int> v = {},\n         int k = 0) {\n    v.clear();\n  }\n};\n",
       {{"n", 1}, {"d", 4}}},
      {"a class aligned, its member function",
       "struct alignas(16) A {\n  float x[4];\n  void z() {\n    x[0] = 0;\n  }\n};\n",
       {{"z", 3}}},
      {"a name on its own line after the type's",
       "std::vector<int>\nlong_name(int a,\n          int b) {\n  return {a, b};\n}\n",
       {{"long_name", 4}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, int>> got;
    for (const Function& f : functions_of(c.text)) got.emplace_back(f.name, f.lines);
    EXPECT_EQ(got, c.functions) << c.what;
  }
}

}  // namespace
