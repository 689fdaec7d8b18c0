#include "frame/block_letters.h"

namespace vork {

namespace {

struct Glyph {
  char letter;
  const char* rows[5];  // '#' marks a drawn cell
};

constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#####", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#### ", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#### ", "#    ", "#####"}},
    {'G', {" ####", "#    ", "#  ##", "#   #", " ### "}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "#####"}},
    {'K', {"#   #", "#  # ", "###  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#####"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#### ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#### ", "#  # ", "#   #"}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", " # # ", "  #  ", " # # ", "#   #"}},
    {'Z', {"#####", "   # ", "  #  ", " #   ", "#####"}},
};

const Glyph* find_glyph(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.letter == c) return &g;
  return nullptr;
}

// Which row or column of the 5 x 5 design a cell of the larger letters shows: the 7-high letters
// repeat the second and fourth rows and widen the middle column to three, the 10-high ones
// double every row and column.
int source_index(int size, int i, bool column) {
  static constexpr int kSevenRows[7] = {0, 1, 1, 2, 3, 3, 4};
  static constexpr int kSevenColumns[7] = {0, 1, 2, 2, 2, 3, 4};
  if (size == 7) return column ? kSevenColumns[i] : kSevenRows[i];
  if (size == 10) return i / 2;
  return i;
}

int letter_width(int height) { return height == 5 ? 5 : height; }

}  // namespace

std::string_view module_program_name(int32_t module) {
  switch (module) {
    case 1: return "PELGIR";
    case 2: return "KEPLAN";
    case 3: return "RUVOTA";
    case 4: return "ZOBANE";
    case 5: return "WUXTER";
    default: return "";
  }
}

int block_width(int n, int height, int gap) {
  if (n <= 0) return 0;
  return n * letter_width(height) + (n - 1) * gap;
}

std::string block_row(std::string_view word, int height, int row, int gap) {
  const int w = letter_width(height);
  std::string out;
  out.reserve(static_cast<std::size_t>(block_width(static_cast<int>(word.size()), height, gap)));
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (k > 0) out.append(static_cast<std::size_t>(gap), ' ');
    const Glyph* g = find_glyph(word[k]);
    for (int c = 0; c < w; ++c) {
      const bool drawn = g && g->rows[source_index(height, row, false)][source_index(height, c, true)] == '#';
      out.push_back(drawn ? word[k] : ' ');
    }
  }
  return out;
}

}  // namespace vork
