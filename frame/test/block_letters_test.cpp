/*
 * Checks the drawing of words in large letters and the lookup of program names by module code. The
 * drawing is tested row by row: the total width fixes the length of a row, and each column is then
 * traced back to its letter or to the gap after it. Heights without a design and rows outside the
 * letters are tried separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/block_letters.h"

namespace vork {
namespace {

// Every letter of every program name (and of the product word) is drawn, within its own columns,
// with its own character only.
TEST(BlockLetters, EveryLetterIsDrawnWithItsOwnCharacter) {
  const struct {
    int height, width, gap;
  } sizes[] = {{5, 5, 2}, {7, 7, 2}, {10, 10, 4}};
  for (const auto& size : sizes) {
    for (std::string_view word : {"PELGIR", "KEPLAN", "RUVOTA", "ZOBANE", "WUXTER", "VORK"}) {
      const std::size_t n = word.size();
      EXPECT_EQ(block_width(static_cast<int>(n), size.height, size.gap),
                static_cast<int>(n) * size.width + static_cast<int>(n - 1) * size.gap);
      std::vector<int> cells(n, 0);
      for (int row = 0; row < size.height; ++row) {
        const std::string line = block_row(word, size.height, row, size.gap);
        // An assertion, because the loop below indexes word and cells from the column: with this
        // length the last column still belongs to letter n - 1.
        ASSERT_EQ(line.size(), static_cast<std::size_t>(block_width(static_cast<int>(n),
                                                                    size.height, size.gap)));
        for (std::size_t c = 0; c < line.size(); ++c) {
          // Letter and gap form one step: at width 5 and gap 2, column 7 opens letter 1, while
          // columns 5 and 6 are gap.
          const std::size_t k = c / static_cast<std::size_t>(size.width + size.gap);
          const bool in_gap = c % static_cast<std::size_t>(size.width + size.gap) >=
                              static_cast<std::size_t>(size.width);
          if (in_gap) {
            EXPECT_EQ(line[c], ' ');
          } else if (line[c] != ' ') {
            EXPECT_EQ(line[c], word[k]) << word << " row " << row;
            ++cells[k];
          }
        }
      }
      // More cells than rows are required, so a letter drawn as a single one-cell stroke fails.
      for (std::size_t k = 0; k < n; ++k)
        EXPECT_GT(cells[k], size.height) << word << " letter " << word[k] << " height " << size.height;
    }
  }
}

// Rows and heights outside the designs draw blanks (or nothing), never read past the glyphs.
TEST(BlockLetters, RowsOutsideTheLettersAreBlank) {
  EXPECT_EQ(block_row("KEPLAN", 5, 5, 2), std::string(40, ' '));
  EXPECT_EQ(block_row("KEPLAN", 7, -1, 2), std::string(52, ' '));
  EXPECT_EQ(block_row("VORK", 10, 10, 4), std::string(52, ' '));
  // Heights 6 and -3 have no design, so the row is empty rather than blank.
  EXPECT_EQ(block_row("VORK", 6, 0, 2), "");
  EXPECT_EQ(block_row("VORK", -3, 0, 2), "");
}

TEST(BlockLetters, ProgramNamesByModuleCode) {
  EXPECT_EQ(module_program_name(1), "PELGIR");
  EXPECT_EQ(module_program_name(2), "KEPLAN");
  EXPECT_EQ(module_program_name(3), "RUVOTA");
  EXPECT_EQ(module_program_name(4), "ZOBANE");
  EXPECT_EQ(module_program_name(5), "WUXTER");
  EXPECT_EQ(module_program_name(6), "");
}

}  // namespace
}  // namespace vork
