// Display lists of the graphics kit and what can be done with them: write them to the kit's plot
// file (the metafile of README.md), read them back, and render them to PostScript, PNG or SVG.
// Coordinates are page coordinates after the picture's rotation; a page's output surface is the
// page window (turned a quarter when the page is landscape).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vork::gpgs {

struct Polyline {
  int32_t colour = 1;
  int32_t line_type = 1;   // 1 solid, 2..15 patterns
  float width = 0.02f;     // page units
  bool filled = false;     // a closed filled shape (dot markers)
  std::vector<float> xy;   // x1 y1 x2 y2 ...
};

struct Text {
  int32_t colour = 1;
  float x = 0, y = 0;          // start of the baseline
  float width = 0.3f;          // character width: the text's box is its characters times it
  float height = 0.4f;         // capital height of the glyphs
  float angle = 0;             // baseline direction, degrees
  float slant = 0;             // tangent of the shearing angle
  int32_t font = 0;
  std::string s;
};

struct Element {
  enum Kind : uint8_t { kLine, kText } kind = kLine;
  Polyline line;
  Text text;
};

struct Picture {
  int32_t number = 0;
  int32_t device = 0;
  float window[4] = {0, 1, 0, 1};  // x0 x1 y0 y1
  float area[4] = {0, 1, 0, 1};    // device area
  bool landscape = false;
  std::vector<Element> elements;
};

// A page (or a screen frame): pictures drawn over each other.
struct Page {
  std::vector<Picture> pictures;
};

// Output surface of a page in page units: x0 x1 y0 y1 (that of its first picture).
void page_surface(const Page& page, float surface[4]);

// ---- metafile -----------------------------------------------------------------------------

// Appends a picture to the plot file; `new_page` writes the page record before it. Returns false
// when the file cannot be written, with the reason (the system's, or "not a plot file") in
// `error` when one is given; a picture written in part is taken back.
bool append_picture(const std::string& path, const Picture& picture, bool new_page,
                    std::string* error = nullptr);
// Reads every page of a plot file. On a malformed file returns false with `error` naming the
// line and what is wrong; pages read before the fault are kept.
bool read_metafile(const std::string& path, std::vector<Page>& pages, std::string& error);

// ---- renderers ----------------------------------------------------------------------------

enum class Format { kPostScript, kPng, kSvg, kMeta, kNone };
// The format a file name asks for by its extension (".ps"/".eps", ".png", ".svg", else meta).
Format format_of(const std::string& path);
// Pixels per page unit of PNG output (page units are centimetres for the curve plot): 152 dpi.
constexpr double kPngPixelsPerUnit = 60.0;
// Renders pages into a file: PostScript takes all pages (one page each), PNG and SVG the one page.
bool render_pages(const std::vector<Page>& pages, const std::string& path, Format format,
                  std::string& error);
bool render_page(const Page& page, const std::string& path, Format format, std::string& error);
// Renders a page into an RGB24 pixel buffer (0x00RRGGBB per pixel, row 0 at the top).
void render_pixels(const Page& page, double pixels_per_unit, int& width, int& height,
                   std::vector<uint32_t>& pixels);

// What a renderer draws of a page, for checks of its look: each text's bounds on the page as its
// glyphs are set (page units) and each line's colour, line type and width as drawn.
struct DrawnText {
  std::string text;
  float x0, x1, y0, y1;
  std::vector<float> glyphs;  // the ink box of each glyph: x0 x1 y0 y1, ...
};
struct DrawnLine {
  uint32_t rgb;
  int32_t line_type;
  float width;
  std::size_t points;
};
void drawn_page(const Page& page, Format format, std::vector<DrawnText>& texts,
                std::vector<DrawnLine>& lines);

// Renders a plot file again: PostScript gets every page; PNG and SVG the page `page` (1-based),
// or, with page 0, every page, into numbered files "name_001.png", ... when there are several.
// Returns false with a message when the plot file is malformed or the output cannot be written.
bool render_metafile(const std::string& plot_file, const std::string& output, int page,
                     std::string& error, std::vector<std::string>* written = nullptr);

// Length along its baseline of a text as the renderers set it: the glyphs' advance in the font
// `font` at the capital height `capital_height` (page units), before any narrowing to its box.
float text_length(const std::string& s, int32_t font, float capital_height);

// Palette colour (0xRRGGBB) of a colour number.
uint32_t palette(int32_t colour);

}  // namespace vork::gpgs
