/*
 * Turns text input into fixed 80-character records with one line of repeat, and splits a record
 * into items for number parsing.
 */
#include "programs/pelgir/import/text_lines.h"

#include <algorithm>

#include "platform/fio/parse.h"

namespace vork::pelgir {

namespace {
constexpr std::size_t kTextLineLength = 80;
}  // namespace

bool TextLines::next(std::string& line) {
  if (back_) {
    back_ = false;
    line = last_;
    return true;
  }
  if (!in_.line(last_)) return false;
  last_.resize(kTextLineLength, ' ');
  // A repeated line returns earlier, so it is not counted twice.
  ++number_;
  line = last_;
  return true;
}

void TextLines::rewind() {
  in_.rewind();
  // A pending step-back would otherwise return the old line first.
  back_ = false;
  number_ = 0;
}

std::vector<std::string_view> line_items(std::string_view text, std::size_t most,
                                         std::size_t width) {
  std::vector<std::string_view> out;
  std::size_t k = 0;
  while (k < text.size() && out.size() < most) {
    while (k < text.size() && (text[k] == ' ' || text[k] == ',')) ++k;
    if (k >= text.size()) break;
    std::size_t e = k;
    while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
    // Views into text, which must outlive them; with width 3, "12345,,6" gives "123" and "6".
    out.push_back(text.substr(k, std::min(e - k, width)));
    k = e;
  }
  return out;
}

bool item_value(std::string_view item, double& v) { return fio::parse_list_real(item, v); }

}  // namespace vork::pelgir
