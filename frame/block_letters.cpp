/*
 * Builds large lettering for text banners one line at a time. Calls for rows 0 to height - 1 give
 * the lines to stack under each other; each call looks the letters up afresh and keeps no state.
 * Two bitmap tables serve three heights: the five-row one is used as it is for height 5 and
 * doubled for height 10, the seven-row one serves height 7. The width calculation sizes the blank
 * lines and the reserved space, so it must agree with the cells the drawing loops emit.
 */
#include "frame/block_letters.h"

#include "frame/module_codes.h"

namespace vork {

namespace {

// Every row string must hold five characters, because the drawing loop indexes columns 0 to 4
// without checking the length.
struct Glyph {
  char letter;
  const char* rows[5];  // '#' marks a drawn cell
};

// Lookup is by exact character, so a lower-case letter comes out blank. A letter added here must
// go into the seven-row table too, or it is blank at height 7.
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

struct Glyph7 {
  char letter;
  const char* rows[7];
};

// The seven-row letters of the result-file header.
constexpr Glyph7 kGlyphs7[] = {
    {'A', {"  ###  ", " #   # ", "#     #", "#     #", "#######", "#     #", "#     #"}},
    {'B', {"###### ", "#     #", "#     #", "###### ", "#     #", "#     #", "###### "}},
    {'E', {"#######", "#      ", "#      ", "#####  ", "#      ", "#      ", "#######"}},
    {'G', {" ##### ", "#     #", "#      ", "#  ####", "#     #", "#     #", " ##### "}},
    {'I', {"#######", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "#######"}},
    {'K', {"#     #", "#    # ", "#   #  ", "####   ", "#   #  ", "#    # ", "#     #"}},
    {'L', {"#      ", "#      ", "#      ", "#      ", "#      ", "#      ", "#######"}},
    {'N', {"#     #", "##    #", "# #   #", "#  #  #", "#   # #", "#    ##", "#     #"}},
    {'O', {" ##### ", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'P', {"###### ", "#     #", "#     #", "###### ", "#      ", "#      ", "#      "}},
    {'R', {"###### ", "#     #", "#     #", "###### ", "#   #  ", "#    # ", "#     #"}},
    {'T', {"#######", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   "}},
    {'U', {"#     #", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'V', {"#     #", "#     #", "#     #", " #   # ", " #   # ", "  # #  ", "   #   "}},
    {'W', {"#     #", "#     #", "#     #", "#  #  #", "# # # #", "##   ##", "#     #"}},
    {'X', {"#     #", " #   # ", "  # #  ", "   #   ", "  # #  ", " #   # ", "#     #"}},
    {'Z', {"#######", "     # ", "    #  ", "   #   ", "  #    ", " #     ", "#######"}},
};

const Glyph7* find_glyph7(char c) {
  for (const Glyph7& g : kGlyphs7)
    if (g.letter == c) return &g;
  return nullptr;
}

int letter_width(int height) { return height == 5 ? 5 : height; }

}  // namespace

std::string_view module_program_name(int32_t module) {
  switch (module) {
    case kPelgir: return "PELGIR";
    case kKeplan: return "KEPLAN";
    case kRuvota: return "RUVOTA";
    case kZobane: return "ZOBANE";
    case kWuxter: return "WUXTER";
    default: return "";
  }
}

int block_width(int n, int height, int gap) {
  // Without this an empty word would come out as minus one gap.
  if (n <= 0) return 0;
  // Gaps stand only between letters: six letters at height 7 with gap 2 take 6 * 7 + 5 * 2 = 52
  // columns.
  return n * letter_width(height) + (n - 1) * gap;
}

std::string block_row(std::string_view word, int height, int row, int gap) {
  const int w = letter_width(height);
  // Only the three designs exist: another height draws nothing, a row outside the letters is
  // blank.
  if (height != 5 && height != 7 && height != 10) return {};
  // Clamped before any width is computed, since a negative gap cast to std::size_t would ask for
  // an enormous string.
  gap = gap < 0 ? 0 : gap;
  if (row < 0 || row >= height)
    return std::string(
        static_cast<std::size_t>(block_width(static_cast<int>(word.size()), height, gap)), ' ');
  std::string out;
  out.reserve(static_cast<std::size_t>(block_width(static_cast<int>(word.size()), height, gap)));
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (k > 0) out.append(static_cast<std::size_t>(gap), ' ');
    if (height == 7) {
      const Glyph7* g = find_glyph7(word[k]);
      for (int c = 0; c < w; ++c)
        out.push_back(g && g->rows[row][c] == '#' ? word[k] : ' ');
      continue;
    }
    // The five-row design, each cell doubled for the ten-row letters.
    const int scale = height == 10 ? 2 : 1;
    const Glyph* g = find_glyph(word[k]);
    for (int c = 0; c < w; ++c) {
      // At height 10, row 7 and column 4 of a T read rows[3][2], which is '#', so a T is emitted.
      // A character without a glyph still fills its w cells with blanks, which keeps the later
      // letters in their columns.
      const bool drawn = g && g->rows[row / scale][c / scale] == '#';
      out.push_back(drawn ? word[k] : ' ');
    }
  }
  return out;
}

}  // namespace vork
