// The command lines of the manual (README.md and docs/) against the build and the programs: every
// program has its page and its command line there, every path into a build folder that a code
// block or a code span names is a file the build made, every script and example file named
// exists, and every option given to a program is one the programs accept: with it each program
// prints its version line, writes nothing and ends with status 0. The main menus the pages
// list are those the programs show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frame/test/manual_pages.h"
#include "frame/test/run_program.h"

namespace vork {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = (fs::path(VORK_TEST_DATA) / ".." / ".." / "..").lexically_normal();
const fs::path kBuild(VORK_BINARY_DIR);
const char* const kPrograms[] = {"pelgir", "keplan", "ruvota", "zobane", "wuxter"};

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A path of the build folder as the manual writes it ("build/..." or "build-release/..."), in
// this build; empty for any other word.
fs::path in_build(const std::string& word) {
  for (const char* prefix : {"build/", "build-release/"}) {
    if (word.rfind(prefix, 0) == 0) return kBuild / word.substr(std::string(prefix).size());
  }
  return {};
}

// Every command line of the pages: code-block lines and code spans, split into words.
std::vector<std::vector<std::string>> command_lines() {
  std::vector<std::vector<std::string>> out;
  for (const fs::path& page : testing::manual_pages(kRoot)) {
    const std::string text = testing::manual_text(page);
    for (const std::string& l : testing::code_block_lines(text)) out.push_back(words(l));
    for (const std::string& s : testing::code_spans(text)) out.push_back(words(s));
  }
  return out;
}

TEST(Manual, EveryProgramHasItsPageAndCommandLine) {
  const std::string readme = testing::manual_text(kRoot / "README.md");
  for (const char* p : kPrograms) {
    SCOPED_TRACE(p);
    const std::string page = "docs/" + std::string(p) + ".md";
    EXPECT_NE(readme.find("(" + page + ")"), std::string::npos);
    const std::string command = "build/programs/" + std::string(p) + "/" + p;
    EXPECT_NE(readme.find("    " + command), std::string::npos);
    const auto lines = testing::code_block_lines(testing::manual_text(kRoot / page));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(command, 0) == 0; }));
  }
}

TEST(Manual, NamedFilesExistAndOptionsAreAccepted) {
  std::set<std::string> options;
  std::size_t built = 0;
  for (const auto& line : command_lines()) {
    for (std::size_t k = 0; k < line.size(); ++k) {
      const std::string& w = line[k];
      // A folder, or a pattern of names.
      if (w.back() == '/' || w.find('<') != std::string::npos || w.find("...") != std::string::npos)
        continue;
      const fs::path b = in_build(w);
      if (!b.empty()) {
        // The bridge and the DP controller program are built only with a Java development kit.
        if (b.parent_path().filename() == "cosim") {
#ifdef VORK_FEDWRAP_JAR
          EXPECT_TRUE(fs::exists(b)) << w;
#endif
          continue;
        }
        EXPECT_TRUE(fs::is_regular_file(b)) << w;
        EXPECT_EQ(fs::status(b).permissions() & fs::perms::owner_exec, fs::perms::owner_exec)
            << w;
        ++built;
        // The options given to a program of the suite.
        if (b.parent_path().parent_path().filename() == "programs")
          for (std::size_t j = k + 1; j < line.size() && line[j][0] == '-'; ++j)
            options.insert(line[j]);
      } else if (w.rfind("scripts/", 0) == 0 || w.rfind("examples/", 0) == 0) {
        const std::string name = w.substr(0, w.find_last_not_of(".,;:)") + 1);
        if (name.find('<') != std::string::npos) continue;
        EXPECT_TRUE(fs::exists(kRoot / name)) << w;
      }
    }
  }
  EXPECT_GE(built, 10u);
  // The options that the pages on running the programs name on their own (the capabilities page
  // also names those of the Java VM and of the federation hub).
  for (const fs::path& page : testing::manual_pages(kRoot)) {
    if (page.filename() == "capabilities.md") continue;
    for (const std::string& s : testing::code_spans(testing::manual_text(page)))
      if (s.size() > 1 && s[0] == '-' && std::isalpha(static_cast<unsigned char>(s.back())) &&
          s.find(' ') == std::string::npos)
        options.insert(s);
  }
  ASSERT_FALSE(options.empty());
  for (const std::string& option : options) {
    for (const char* p : kPrograms) {
      SCOPED_TRACE(option + " " + p);
      testing::TempDir dir;
      const auto r = testing::run_program((kBuild / "programs" / p / p).string(), {option}, "");
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
      EXPECT_EQ(r.output.rfind("VORK ", 0), 0u) << r.output;
      EXPECT_TRUE(testing::files_here().empty());
    }
  }
}

// The main menu of each page ("## How it starts") against the menu the program shows when it
// is started with nothing to read: every item the page lists with its text, and no other. The
// export program opens its results at once and ends without them, so its menu is not shown.
TEST(Manual, MainMenusAreThoseOfThePrograms) {
  const struct {
    const char* program;
    const char* input;  // from start-up to its main menu, then Terminate
  } cases[] = {{"pelgir", "\n\n\n"},
               {"keplan", "\ny\n99\n"},
               {"ruvota", "\n99\n"},
               {"zobane", "\n\n99\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path page = kRoot / "docs" / (std::string(c.program) + ".md");
    const auto rows = testing::table_rows(testing::manual_text(page), "## How it starts");
    ASSERT_GE(rows.size(), 4u);
    testing::TempDir dir;
    const auto r = testing::run_program((kBuild / "programs" / c.program / c.program).string(),
                                        {}, c.input, {{"VORK_MEM", "1"}});
    EXPECT_EQ(r.status, 0) << r.output;
    std::string menu;
    std::istringstream out(r.output);
    for (std::string l; std::getline(out, l);)
      if (l.size() > 12 && l.rfind(" I ", 0) == 0 && l.compare(9, 3, " : ") == 0)
        menu += l + "\n";  // " I", the item in 7 columns, " : ", the text
    std::string listed;
    for (const auto& row : rows) {
      ASSERT_GE(row.size(), 2u);
      const std::size_t pad = 7 - std::min<std::size_t>(7, row[0].size());
      listed += " I" + std::string(pad, ' ') + row[0] + " : " + row[1] + "\n";
    }
    EXPECT_EQ(menu, listed);
  }
}

}  // namespace
}  // namespace vork
