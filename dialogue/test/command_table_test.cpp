// The table of "@" commands in docs/running.md against the list that "@ HELP" shows: every
// command word of the help is a command of the page's table, and every command of the table one
// of the help.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/test/dialogue_fixture.h"
#include "dialogue/tirs.h"
#include "frame/test/manual_pages.h"
#include "frame/test/reference_tables.h"
#include "platform/testing/testing.h"

namespace vork {
namespace {

// The command word that follows "@ " at `at` of `text` ("MSG_F" of "@ MSG_F file").
std::string word_at(const std::string& text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && (std::isupper(static_cast<unsigned char>(text[end])) || text[end] == '_'))
    ++end;
  return text.substr(at, end - at);
}

// The command words of the help: the word after "@ " at the head of an entry (its explanation
// lines are indented further), and the word after "or" where one line gives two ("@ SPAWN or
// PAUSE").
std::vector<std::string> help_words(const std::string& help) {
  std::vector<std::string> out;
  std::istringstream in(help);
  for (std::string l; std::getline(in, l);) {
    const std::size_t at = l.find("@ ");
    if (at == std::string::npos || at > 2 || l.find_first_not_of(' ') != at) continue;
    const std::string w = word_at(l, at + 2);
    if (w.empty()) continue;
    out.push_back(w);
    const std::size_t rest = l.find_first_not_of(' ', at + 2 + w.size());
    if (rest != std::string::npos && l.compare(rest, 3, "or ") == 0) {
      const std::string other = word_at(l, rest + 3);
      if (!other.empty()) out.push_back(other);
    }
  }
  return out;
}

TEST(CommandTable, ThePagesCommandsAreThoseTheHelpLists) {
  testing::ScopedRuntime r("\n");
  vork::test::command("HELP");
  const std::vector<std::string> help = help_words(r->captured());
  ASSERT_FALSE(help.empty()) << r->captured();

  const std::string heading = "## Answers, comments and macro files";
  std::vector<std::string> page;
  for (const std::string& span : testing::column_code_spans(
           testing::table_rows(testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) /
                                                    "docs" / "running.md"),
                               heading),
           0)) {
    ASSERT_EQ(span.rfind("@ ", 0), 0u) << span;
    page.push_back(word_at(span, 2));
  }
  testing::expect_same_names(page, help, heading);
}

}  // namespace
}  // namespace vork
