// The pages of the manual (README.md, docs/*.md, examples/README.md) as the tests that hold them
// against the programs read them: the rows of a table under a heading, the lines of the
// indented code blocks and the inline code spans.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vork::testing {

// The README and every page of docs/, under the source root.
inline std::vector<std::filesystem::path> manual_pages(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> pages = {root / "README.md"};
  for (const auto& e : std::filesystem::directory_iterator(root / "docs"))
    if (e.path().extension() == ".md") pages.push_back(e.path());
  return pages;
}

inline std::string manual_text(const std::filesystem::path& page) {
  std::ifstream in(page);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> manual_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The page's words: every run of blanks and line ends as one blank, as the figure checker
// (examples/manual_figures.py) reads a page.
inline std::string page_words(const std::filesystem::path& page) {
  std::string words;
  for (const char c : manual_text(page)) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!words.empty() && words.back() != ' ')) words += blank ? ' ' : c;
  }
  return words;
}

// The words of the page from the first `lead` after `after` up to (without) the next `end`;
// empty where the page does not say them.
inline std::string quoted_phrase(const std::filesystem::path& page, const std::string& lead,
                                 const std::string& end, const std::string& after = "") {
  const std::string words = page_words(page);
  const std::size_t from = words.find(after);
  const std::size_t at = from == std::string::npos ? from : words.find(lead, from);
  const std::size_t to = at == std::string::npos ? at : words.find(end, at + lead.size());
  return to == std::string::npos ? std::string() : words.substr(at, to - at);
}

// A figure the page quotes: the number that follows the first `lead` after `after` in its words;
// NAN where the page does not say `lead` or no number follows it.
inline double quoted_figure(const std::filesystem::path& page, const std::string& lead,
                            const std::string& after = "") {
  const std::string words = page_words(page);
  const std::size_t from = words.find(after);
  const std::size_t at = from == std::string::npos ? from : words.find(lead, from);
  if (at == std::string::npos) return NAN;
  const char* start = words.c_str() + at + lead.size();
  char* stop = nullptr;
  const double value = std::strtod(start, &stop);
  return stop == start ? NAN : value;
}

// The cells of every row of the first table after the heading line `heading` ("## How it
// starts"), the header row and its rule excluded, each cell without its outer blanks.
inline std::vector<std::vector<std::string>> table_rows(const std::string& text,
                                                        const std::string& heading) {
  std::vector<std::vector<std::string>> out;
  bool under = false, in_table = false;
  int row = 0;
  for (const std::string& l : manual_lines(text)) {
    if (l == heading) {
      under = true;
      continue;
    }
    if (!under) continue;
    if (l.rfind("|", 0) != 0) {
      if (in_table) break;
      continue;
    }
    in_table = true;
    if (row++ < 2) continue;
    std::vector<std::string> cells;
    for (std::size_t a = 1, b; (b = l.find('|', a)) != std::string::npos; a = b + 1) {
      const std::string cell = l.substr(a, b - a);
      const std::size_t first = cell.find_first_not_of(' ');
      cells.push_back(first == std::string::npos
                          ? std::string()
                          : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    }
    out.push_back(cells);
  }
  return out;
}

// The first code span of the first cell of every row of that table (the rows whose first cell
// holds one).
inline std::vector<std::string> table_first_cells(const std::string& text,
                                                  const std::string& heading) {
  std::vector<std::string> out;
  for (const std::vector<std::string>& cells : table_rows(text, heading)) {
    if (cells.empty()) continue;
    const std::size_t a = cells[0].find('`');
    if (a == std::string::npos) continue;
    out.push_back(cells[0].substr(a + 1, cells[0].find('`', a + 1) - a - 1));
  }
  return out;
}

// The lines of the indented code blocks (four blanks), without the indentation.
inline std::vector<std::string> code_block_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : manual_lines(text))
    if (l.rfind("    ", 0) == 0 && l.find_first_not_of(' ') != std::string::npos)
      out.push_back(l.substr(4));
  return out;
}

// Every inline code span of the text.
inline std::vector<std::string> code_spans(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : manual_lines(text)) {
    if (l.rfind("    ", 0) == 0) continue;
    for (std::size_t a = l.find('`'); a != std::string::npos;) {
      const std::size_t b = l.find('`', a + 1);
      if (b == std::string::npos) break;
      out.push_back(l.substr(a + 1, b - a - 1));
      a = l.find('`', b + 1);
    }
  }
  return out;
}

}  // namespace vork::testing
