// The boxes the texts of a page's display list cover, for tests that measure a page's layout.
#pragma once

#include <string>
#include <vector>

#include "platform/gpgs/display_list.h"

namespace vork::gpgs {

// The box a text of the display list covers as the PNG renderer sets it: its glyphs' ink across
// the baseline and their advance along it, for texts along or across the page.
struct TextBox {
  float x0, x1, y0, y1;
  std::string text;
  std::vector<float> glyphs;  // each glyph's ink box: x0 x1 y0 y1, ...
};
inline std::vector<TextBox> text_boxes(const Page& page) {
  std::vector<DrawnText> texts;
  std::vector<DrawnLine> lines;
  drawn_page(page, Format::kPng, texts, lines);
  std::vector<TextBox> boxes;
  for (const DrawnText& t : texts) boxes.push_back(TextBox{t.x0, t.x1, t.y0, t.y1, t.text, t.glyphs});
  return boxes;
}
// Two texts over each other: some glyph of the one on some glyph of the other.
inline bool overlap(const TextBox& a, const TextBox& b) {
  const float e = 1e-3f;
  const auto meet = [e](const float* p, const float* q) {
    return p[0] < q[1] - e && q[0] < p[1] - e && p[2] < q[3] - e && q[2] < p[3] - e;
  };
  const float ab[4] = {a.x0, a.x1, a.y0, a.y1}, bb[4] = {b.x0, b.x1, b.y0, b.y1};
  if (!meet(ab, bb)) return false;
  for (std::size_t i = 0; i + 3 < a.glyphs.size(); i += 4)
    for (std::size_t j = 0; j + 3 < b.glyphs.size(); j += 4)
      if (meet(&a.glyphs[i], &b.glyphs[j])) return true;
  return false;
}

// Each text of the page inside its sheet and no two over each other: one line per fault.
inline std::vector<std::string> layout_faults(const Page& page) {
  std::vector<std::string> faults;
  float sheet[4];
  page_surface(page, sheet);
  const std::vector<TextBox> boxes = text_boxes(page);
  for (const TextBox& b : boxes)
    if (b.x0 < sheet[0] - 1e-3f || b.x1 > sheet[1] + 1e-3f || b.y0 < sheet[2] - 1e-3f ||
        b.y1 > sheet[3] + 1e-3f)
      faults.push_back("\"" + b.text + "\" leaves the sheet");
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      if (overlap(boxes[i], boxes[j]))
        faults.push_back("\"" + boxes[i].text + "\" and \"" + boxes[j].text + "\" overlap");
  return faults;
}

}  // namespace vork::gpgs
