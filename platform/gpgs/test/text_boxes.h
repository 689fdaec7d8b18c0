// The boxes the texts of a page's display list cover, for tests that measure a page's layout.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gpgs/display_list.h"

namespace vork::gpgs {

// The box a text of the display list covers: its characters at their pitch along the baseline
// and its capital height across, for texts along or across the page.
struct TextBox {
  float x0, x1, y0, y1;
  std::string text;
};
inline std::vector<TextBox> text_boxes(const Page& page) {
  std::vector<TextBox> boxes;
  for (const Picture& pic : page.pictures)
    for (const Element& e : pic.elements) {
      if (e.kind != Element::kText) continue;
      const Text& t = e.text;
      std::string s = t.s;
      while (!s.empty() && s.back() == ' ') s.pop_back();
      const std::size_t lead = s.find_first_not_of(' ');
      if (lead == std::string::npos) continue;
      const float a = t.width * static_cast<float>(lead), l = t.width * static_cast<float>(s.size());
      const double r = t.angle * 3.14159265358979 / 180.0;
      const float c = static_cast<float>(std::round(std::cos(r))), sn = static_cast<float>(std::round(std::sin(r)));
      // Corners of the box in the text's frame, turned by the baseline direction.
      const float u[2] = {a, l}, v[2] = {0.0f, t.height};
      TextBox b{1e30f, -1e30f, 1e30f, -1e30f, s.substr(lead)};
      for (float uu : u)
        for (float vv : v) {
          const float x = t.x + uu * c - vv * sn, y = t.y + uu * sn + vv * c;
          b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
          b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
        }
      boxes.push_back(b);
    }
  return boxes;
}
inline bool overlap(const TextBox& a, const TextBox& b) {
  const float e = 1e-3f;
  return a.x0 < b.x1 - e && b.x0 < a.x1 - e && a.y0 < b.y1 - e && b.y0 < a.y1 - e;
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
