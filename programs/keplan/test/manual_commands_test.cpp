// The batch commands the manual names are the reader's: every command of the table in
// docs/keplan.md and of its example file is taken by the reader, and every command the reader
// takes has its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "frame/test/manual_pages.h"
#include "programs/keplan/batch_commands_reader.h"

namespace vork {
namespace {

TEST(ManualCommands, TheTableNamesEveryCommandTheReaderTakes) {
  const std::string page = testing::manual_text(std::filesystem::path(VORK_SOURCE_ROOT) / "docs" /
                                                "keplan.md");
  const std::vector<std::string> rows = testing::table_first_cells(page, "## Batch commands");
  const std::vector<std::string_view> words = batch_command_words();
  ASSERT_FALSE(words.empty());
  const auto taken = [&](std::string_view w) {
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  for (const std::string& r : rows) EXPECT_TRUE(taken(r)) << r;
  for (std::string_view w : words)
    EXPECT_NE(std::find(rows.begin(), rows.end(), w), rows.end()) << "no row for " << w;
  // The example command file of the page: its first words.
  std::size_t example = 0;
  for (const std::string& l : testing::code_block_lines(page)) {
    const std::string word = l.substr(0, l.find(' '));
    if (word.empty() || !std::isupper(static_cast<unsigned char>(word[0]))) continue;
    EXPECT_TRUE(taken(word)) << l;
    ++example;
  }
  EXPECT_GE(example, 5u);
}

}  // namespace
}  // namespace vork
