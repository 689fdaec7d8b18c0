// Block letters of the banners: the start-up box, the exit box and the result-file header spell
// the program names (and the product word) in large letters, each letter drawn with its own
// character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vork {

// The program name of a module code (a ModuleCode of the five programs), else "".
std::string_view module_program_name(int32_t module);

// Row `row` (0-based) of `word` in block letters `height` rows high (5, 7 or 10), each letter
// `width` columns wide (5 for height 5, 7 for height 7, 10 for height 10) and `gap` blanks between
// letters. The letters of the banners are P E L G I R K A N U V O T Z B W X; any other character
// is drawn blank.
std::string block_row(std::string_view word, int height, int row, int gap);

// Columns taken by a word of n letters in block letters of the given height and gap.
int block_width(int n, int height, int gap);

}  // namespace vork
