// Renderers of the graphics kit: PostScript, PNG and SVG through cairo, opened at the first page
// drawn or text measured (cairo_library.h). Without it a page is not drawn (the renderer says
// why) and a text is measured as fixed pitch, after one warning on standard error.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/fio/temporary_file.h"
#include "platform/gpgs/cairo_library.h"
#include "platform/gpgs/display_list.h"

namespace vork::gpgs {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kPointsPerCm = 72.0 / 2.54;

// Page units are centimetres when the page is at least 5 units across; a smaller window (a
// normalised 0..1 page) is drawn on an A4-sized surface.
double cm_per_unit(const float s[4]) {
  const double ext = std::max(std::fabs(s[1] - s[0]), std::fabs(s[3] - s[2]));
  if (!(ext > 0) || !std::isfinite(ext)) return 1.0;
  return ext >= 5.0 ? 1.0 : 29.7 / ext;
}

void set_colour(cairo_t* cr, int32_t c) {
  const uint32_t rgb = palette(c);
  cairo().cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// Dash pattern of a line type in page units of 1 cm; the line types a plot's pens take first
// (1, 4, 5, 6, 7) are solid, dash, dash-dot, dot and long dash.
void set_dash(cairo_t* cr, int32_t lt, double scale) {
  static const double kPatterns[16][4] = {
      {0, 0, 0, 0},         // 0 unused
      {0, 0, 0, 0},         // 1 solid
      {0.6, 0.2, 0, 0},     // 2 long dash
      {0.04, 0.12, 0, 0},   // 3 dotted
      {0.3, 0.15, 0, 0},    // 4 dashed
      {0.4, 0.12, 0.04, 0.12},  // 5 dash-dot
      {0.02, 0.16, 0, 0},       // 6 fine dots, apart from 5 and from a solid line
      {0.6, 0.25, 0, 0},        // 7 long dash with gaps that show
      {0.15, 0.1, 0, 0},        // 8
      {0.5, 0.1, 0.04, 0.1},    // 9
      {0.2, 0.3, 0, 0},         // 10
      {1.0, 0.2, 0.2, 0.2},     // 11
      {0.04, 0.3, 0, 0},        // 12
      {0.6, 0.1, 0.3, 0.1},     // 13
      {0.3, 0.05, 0, 0},        // 14
      {0.1, 0.05, 0.4, 0.05},   // 15
  };
  if (lt <= 1 || lt > 15) {
    cairo().cairo_set_dash(cr, nullptr, 0, 0);
    return;
  }
  double d[4];
  int n = kPatterns[lt][2] > 0 ? 4 : 2;
  for (int i = 0; i < n; ++i) d[i] = kPatterns[lt][i] * scale;
  cairo().cairo_set_dash(cr, d, n, 0);
}

// Every text is set in one proportional sans-serif face; font codes 3 and 4 are its italic and
// bold.
constexpr const char* kFontFamily = "DejaVu Sans";
// Capital height of the face as a fraction of its size.
constexpr double kCapitalHeight = 0.729;

void select_font(cairo_t* cr, int32_t font) {
  cairo().cairo_select_font_face(cr, kFontFamily,
                                 font == 3 ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                 font == 4 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_font_options_t* o = cairo().cairo_font_options_create();
  cairo().cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo().cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo().cairo_set_font_options(cr, o);
  cairo().cairo_font_options_destroy(o);
}

// cairo and fontconfig keep font caches for the life of the process; they are released at its
// end, so that a leak checker sees a clean exit.
void release_font_caches() {
  if (!cairo_opened()) return;
  cairo().cairo_debug_reset_static_data();
  cairo().FcFini();
}
void release_font_caches_at_exit() {
  static const bool registered = std::atexit(release_font_caches) == 0;
  (void)registered;
}

// Whether the drawing library is open; the first time it is not, a warning on standard error.
bool drawing_library() {
  std::string why;
  if (cairo_opened(&why)) return true;
  static const bool warned = std::fprintf(stderr, " *** WARNING: %s; no page is drawn and texts "
                                                  "are measured as fixed pitch\n", why.c_str()) > 0;
  (void)warned;
  return false;
}

// The same for a renderer: false with `error` the reason when the library is not open.
bool drawing_library(std::string& error) { return cairo_opened(&error); }

// The advance of a character [size of the text] where texts are measured without the library:
// that of an average letter of the sans-serif face.
constexpr double kFixedPitch = 0.6;

// ---- text ----------------------------------------------------------------------------------

// A piece of a text set at one size and height: the unit exponents of PNG and SVG pages are
// raised and smaller, and a letter after one is set a thin space apart.
struct Run {
  std::string s;
  bool raised = false;
  bool gap = false;  // a thin space before it
};
constexpr double kRaisedSize = 0.7;    // of the text's size
constexpr double kRaise = 0.45;        // of the capital height
constexpr double kThinSpace = 0.17;    // of the size

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The runs of a text. With `superscripts`, digits that follow a letter inside parentheses and
// end at a letter, a slash, a blank or the closing parenthesis are an exponent of a unit
// ("(m2s/rad)" reads m squared s per rad); elsewhere the text is one run.
void split_runs(const std::string& s, bool superscripts, std::vector<Run>& runs) {
  runs.clear();
  runs.emplace_back();
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (superscripts && depth > 0 && is_digit(c) && i > 0 && is_letter(s[i - 1])) {
      std::size_t j = i;
      while (j < s.size() && is_digit(s[j])) ++j;
      if (j < s.size() && (is_letter(s[j]) || s[j] == '/' || s[j] == ' ' || s[j] == ')')) {
        runs.push_back(Run{s.substr(i, j - i), true, false});
        runs.push_back(Run{std::string(), false, is_letter(s[j])});
        i = j - 1;
        continue;
      }
    }
    runs.back().s += c;
  }
}

// Where and how large a text is drawn, in page units: the glyphs of the face at their own
// advance with the capital height of the text from the start of its baseline, narrowed to the
// box its layout gave it (its characters times the character width along the baseline) where
// that box is the shorter, and moved onto the sheet where it would pass an edge.
struct TextLayout {
  std::vector<Run> runs;
  std::vector<double> advances;  // of each run at the text's size, before narrowing
  double size = 0;               // font size
  double narrow = 1;             // horizontal scale of the glyphs
  double x = 0, y = 0;           // start of the drawn baseline
  double length = 0;             // drawn length along the baseline
  double c = 1, s = 0;           // direction of the baseline
  double below = 0, above = 0;   // ink across the baseline, below and above it
};

// A context that measures texts (its own small surface).
class Measure {
 public:
  Measure() {
    if (!drawing_library()) return;
    // Every measure fills cairo's and fontconfig's caches: they go at the process's end.
    release_font_caches_at_exit();
    surf_ = cairo().cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    cr_ = cairo().cairo_create(surf_);
  }
  ~Measure() {
    if (!cr_) return;
    cairo().cairo_destroy(cr_);
    cairo().cairo_surface_destroy(surf_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  // Advance of `s` at the size `size` in the font `font`; its ink above and below the baseline
  // in `above` and `below`, and from the start of the baseline to its left and right end in
  // `left` and `right`, when asked.
  double advance(const std::string& s, int32_t font, double size, double* above = nullptr,
                 double* below = nullptr, double* left = nullptr, double* right = nullptr) {
    if (above) *above = 0;
    if (below) *below = 0;
    if (left) *left = 0;
    if (right) *right = 0;
    if (s.empty()) return 0;
    if (!cr_) return kFixedPitch * size * static_cast<double>(s.size());
    constexpr double kRef = 100.0;  // measured at a size that the glyph outlines hold exactly
    select_font(cr_, font);
    cairo().cairo_set_font_size(cr_, kRef);
    cairo_text_extents_t e;
    cairo().cairo_text_extents(cr_, s.c_str(), &e);
    if (above) *above = std::max(0.0, -e.y_bearing * size / kRef);
    if (below) *below = std::max(0.0, (e.height + e.y_bearing) * size / kRef);
    if (left) *left = e.x_bearing * size / kRef;
    if (right) *right = (e.x_bearing + e.width) * size / kRef;
    return e.x_advance * size / kRef;
  }

 private:
  cairo_surface_t* surf_ = nullptr;
  cairo_t* cr_ = nullptr;
};

TextLayout layout_text(Measure& m, const Text& t, bool superscripts, const float sheet[4]) {
  TextLayout L;
  split_runs(t.s, superscripts, L.runs);
  L.size = t.height / kCapitalHeight;
  double natural = 0;
  for (const Run& r : L.runs) {
    double up = 0, down = 0;
    const double a = m.advance(r.s, t.font, r.raised ? kRaisedSize * L.size : L.size, &up, &down) +
                     (r.gap ? kThinSpace * L.size : 0.0);
    const double lift = r.raised ? kRaise * t.height : 0.0;
    L.advances.push_back(a);
    natural += a;
    L.above = std::max(L.above, up + lift);
    L.below = std::max(L.below, down - lift);
  }
  const double box = static_cast<double>(t.s.size()) * t.width;
  L.narrow = natural > box && natural > 0 ? box / natural : 1.0;
  L.length = natural * L.narrow;
  const double r = t.angle * kPi / 180.0;
  L.c = std::cos(r);
  L.s = std::sin(r);
  L.x = t.x;
  L.y = t.y;
  // Onto the sheet: the corners of the drawn line, moved in by what passes an edge.
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (double u : {0.0, L.length})
    for (double v : {-L.below, L.above}) {
      const double x = L.x + u * L.c - v * L.s, y = L.y + u * L.s + v * L.c;
      lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
      lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
  const double sx0 = std::min(sheet[0], sheet[1]), sx1 = std::max(sheet[0], sheet[1]);
  const double sy0 = std::min(sheet[2], sheet[3]), sy1 = std::max(sheet[2], sheet[3]);
  auto shift = [](double a, double b, double e0, double e1) {
    if (b - a > e1 - e0) return 0.0;
    if (a < e0) return e0 - a;
    if (b > e1) return e1 - b;
    return 0.0;
  };
  if (std::isfinite(lo[0]) && std::isfinite(hi[1])) {
    L.x += shift(lo[0], hi[0], sx0, sx1);
    L.y += shift(lo[1], hi[1], sy0, sy1);
  }
  return L;
}

// Draws a text laid out by layout_text on a context whose user space is the device's; X and Y
// take page coordinates to it, `k` device units per page unit.
template <class FX, class FY>
void show_text(cairo_t* cr, const Text& t, const TextLayout& L, double k, FX X, FY Y) {
  cairo().cairo_save(cr);
  select_font(cr, t.font);
  cairo().cairo_translate(cr, X(L.x), Y(L.y));
  cairo().cairo_rotate(cr, -t.angle * kPi / 180.0);
  double u = 0;
  for (std::size_t i = 0; i < L.runs.size(); ++i) {
    const Run& r = L.runs[i];
    const double fy = (r.raised ? kRaisedSize : 1.0) * L.size * k;
    const double fx = fy * L.narrow;
    const double at = u + (r.gap ? kThinSpace * L.size * k * L.narrow : 0.0);
    if (!r.s.empty()) {
      cairo_matrix_t mt;
      cairo().cairo_matrix_init(&mt, fx, 0, -t.slant * fy, fy, 0, 0);
      cairo().cairo_set_font_matrix(cr, &mt);
      cairo().cairo_move_to(cr, at, r.raised ? -kRaise * t.height * k : 0.0);
      cairo().cairo_show_text(cr, r.s.c_str());
    }
    u += L.advances[i] * k * L.narrow;
  }
  cairo().cairo_restore(cr);
}

// ---- lines ---------------------------------------------------------------------------------

// Pens of a PNG or SVG page: every line type that draws curves (a foreground line of at least
// the standard width) gets its own colour of one palette that readers with a colour vision
// deficiency tell apart, in the order the page first uses it; the solid pen stays black.
// PostScript keeps every line black.
struct PenColours {
  int32_t colour_of[16] = {};  // 0: not a pen colour
  uint32_t rgb[16] = {};
};
constexpr uint32_t kPenPalette[6] = {0x0072B2, 0xD55E00, 0x009E73, 0xCC79A7, 0xE69F00, 0x56B4E9};
constexpr float kPenWidth = 0.015f;  // narrower lines are grids

bool is_pen_line(const Polyline& l) {
  return !l.filled && l.colour == 1 && l.width >= kPenWidth && l.line_type >= 2 && l.line_type <= 15;
}

PenColours pen_colours(const Page& page, bool colour) {
  PenColours p;
  if (!colour) return p;
  int used = 0;
  for (const Picture& pic : page.pictures)
    for (const Element& e : pic.elements)
      if (e.kind == Element::kLine && is_pen_line(e.line) && p.colour_of[e.line.line_type] == 0) {
        p.colour_of[e.line.line_type] = 1;
        p.rgb[e.line.line_type] = kPenPalette[used++ % 6];
      }
  return p;
}

void set_rgb(cairo_t* cr, uint32_t rgb) {
  cairo().cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

// A long series drawn across few device columns: per column the first, lowest, highest and last
// point, in the order met, which draws the same picture as every segment at that resolution.
// Only a polyline whose x never runs back is thinned so; `out` is left empty otherwise.
void envelope(const std::vector<double>& xy, std::vector<double>& out) {
  out.clear();
  const std::size_t n = xy.size() / 2;
  if (n < 64) return;
  for (std::size_t i = 1; i < n; ++i)
    if (!(xy[2 * i] >= xy[2 * i - 2])) return;
  const double span = xy[2 * n - 2] - xy[0];
  if (!(static_cast<double>(n) > 4.0 * (span + 1.0))) return;
  std::size_t i = 0;
  while (i < n) {
    const double column = std::floor(xy[2 * i]);
    std::size_t lo = i, hi = i, j = i;
    while (j < n && std::floor(xy[2 * j]) == column) {
      if (xy[2 * j + 1] < xy[2 * lo + 1]) lo = j;
      if (xy[2 * j + 1] > xy[2 * hi + 1]) hi = j;
      ++j;
    }
    const std::size_t last = j - 1;
    std::size_t keep[4] = {i, std::min(lo, hi), std::max(lo, hi), last};
    for (int q = 0; q < 4; ++q) {
      if (q > 0 && keep[q] == keep[q - 1]) continue;
      out.push_back(xy[2 * keep[q]]);
      out.push_back(xy[2 * keep[q] + 1]);
    }
    i = j;
  }
}

// Clips the segment (x0, y0)-(x1, y1) to the box [lo, hi] in both directions (Liang-Barsky);
// false when no part of it lies inside.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double lo_x, double lo_y,
                  double hi_x, double hi_y) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 += t0 * dx;
  y0 += t0 * dy;
  return true;
}

// A dashed line is cut into dashes along its whole length, seen or not, so that a point far
// off the page (a damaged plot file, a curve value of 1E30) would take the renderer minutes.
// Its segments are clipped to a box a hundred pages wide around the page first: what lies
// beyond is never seen, and a line within it keeps its dash pattern exactly.
void dashed_path(cairo_t* cr, const std::vector<double>& xy, double width, double height) {
  const double m = 100.0 * std::max(width, height);
  bool pen_down = false;
  for (std::size_t i = 0; i + 3 < xy.size(); i += 2) {
    double x0 = xy[i], y0 = xy[i + 1], x1 = xy[i + 2], y1 = xy[i + 3];
    const bool inside_from = x0 >= -m && x0 <= width + m && y0 >= -m && y0 <= height + m;
    if (!clip_segment(x0, y0, x1, y1, -m, -m, width + m, height + m)) {
      pen_down = false;
      continue;
    }
    if (!pen_down || !inside_from) cairo().cairo_move_to(cr, x0, y0);
    cairo().cairo_line_to(cr, x1, y1);
    pen_down = x1 == xy[i + 2] && y1 == xy[i + 3];
  }
}

// Draws a page on a cairo context whose user space is the device's (pixels or points);
// `k` device units per page unit; the page surface `s`; lines at least `min_line` device units
// wide (a raster needs more than a pixel to show a thin line in full colour); `colour` for the
// pens in colour and unit exponents raised (PNG and SVG).
void draw_page(cairo_t* cr, const Page& page, const float s[4], double k, double width, double height,
               double min_line, bool colour) {
  release_font_caches_at_exit();
  cairo().cairo_save(cr);
  cairo().cairo_set_source_rgb(cr, 1, 1, 1);
  cairo().cairo_rectangle(cr, 0, 0, width, height);
  cairo().cairo_fill(cr);
  const double sx = s[1] >= s[0] ? k : -k, sy = s[3] >= s[2] ? k : -k;
  auto X = [&](double x) { return (x - s[0]) * sx; };
  auto Y = [&](double y) { return height - (y - s[2]) * sy; };
  const double cm = k / cm_per_unit(s);  // device units per centimetre of paper
  const PenColours pens = pen_colours(page, colour);
  Measure measure;
  cairo().cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo().cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  std::vector<double> device_xy, thinned;
  for (const Picture& pic : page.pictures) {
    for (const Element& e : pic.elements) {
      if (e.kind == Element::kLine) {
        const Polyline& l = e.line;
        if (l.xy.size() < 2) continue;
        if (l.line_type >= 1 && l.line_type <= 15 && pens.colour_of[l.line_type] && is_pen_line(l))
          set_rgb(cr, pens.rgb[l.line_type]);
        else
          set_colour(cr, l.colour);
        // Lines of the standard width and more are drawn heavier; grids keep their thin pen.
        const double w = l.width >= kPenWidth ? 1.5 * l.width : l.width;
        cairo().cairo_set_line_width(cr, std::max(w * cm, min_line * std::min(1.0f, l.width / 0.02f)));
        set_dash(cr, l.filled ? 1 : l.line_type, cm);
        cairo().cairo_new_path(cr);
        device_xy.clear();
        for (std::size_t i = 0; i + 1 < l.xy.size(); i += 2) {
          device_xy.push_back(X(l.xy[i]));
          device_xy.push_back(Y(l.xy[i + 1]));
        }
        if (!l.filled) {
          envelope(device_xy, thinned);
          if (!thinned.empty()) device_xy.swap(thinned);
        }
        if (!l.filled && l.line_type != 1 && device_xy.size() > 2) {
          dashed_path(cr, device_xy, width, height);
          cairo().cairo_stroke(cr);
          continue;
        }
        cairo().cairo_move_to(cr, device_xy[0], device_xy[1]);
        for (std::size_t i = 2; i + 1 < device_xy.size(); i += 2) cairo().cairo_line_to(cr, device_xy[i], device_xy[i + 1]);
        if (device_xy.size() == 2) cairo().cairo_line_to(cr, device_xy[0], device_xy[1]);
        if (l.filled) {
          cairo().cairo_close_path(cr);
          cairo().cairo_fill_preserve(cr);
        }
        cairo().cairo_stroke(cr);
      } else {
        const Text& t = e.text;
        if (t.s.empty() || !std::isfinite(t.x) || !std::isfinite(t.y)) continue;
        set_colour(cr, t.colour);
        show_text(cr, t, layout_text(measure, t, colour, s), k, X, Y);
      }
    }
  }
  cairo().cairo_restore(cr);
}

bool check(cairo_status_t st, std::string& error, const std::string& path) {
  if (st == CAIRO_STATUS_SUCCESS) return true;
  error = "cannot write " + path + ": " + cairo().cairo_status_to_string(st);
  return false;
}

// A drawn file takes its name only whole: `draw` writes the temporary it is given, which is
// renamed to `path` when it succeeds and removed when it fails, so that a page cut by a stop, a
// full disk or a file-size limit never stands under the name, and the earlier file of the
// name stays as it was.
template <class Draw>
bool write_whole(const std::string& path, std::string& error, Draw&& draw) {
  const bool drawn = draw(fio::begin_temporary(path));
  std::string reason;
  if (fio::finish_temporary(path, drawn, reason)) return true;
  if (drawn) error = "cannot write " + path + ": " + reason;
  return false;
}

// Size of a page's surface in device units for `k` units per page unit.
void surface_size(const float s[4], double k, double& w, double& h) {
  w = std::max(1.0, std::fabs(s[1] - s[0]) * k);
  h = std::max(1.0, std::fabs(s[3] - s[2]) * k);
}

double png_scale(const float s[4], double pixels_per_unit) {
  double k = pixels_per_unit * cm_per_unit(s);
  // At most 8000 pixels along either side.
  const double ext = std::max(std::fabs(s[1] - s[0]), std::fabs(s[3] - s[2]));
  if (ext * k > 8000) k = 8000 / ext;
  return k;
}

}  // namespace

float text_length(const std::string& s, int32_t font, float capital_height) {
  Measure m;
  return static_cast<float>(m.advance(s, font, capital_height / kCapitalHeight));
}

uint32_t palette(int32_t c) {
  static const uint32_t kPalette[16] = {
      0xFFFFFF, 0x000000, 0xE00000, 0x00A000, 0x0000E0, 0x00B0B0, 0xC000C0, 0xC0A000,
      0xFF8000, 0x80FF00, 0x0080FF, 0x8000FF, 0x808080, 0x804000, 0x008080, 0xFF0080};
  return kPalette[std::clamp<int32_t>(c, 0, 15)];
}

void page_surface(const Page& page, float s[4]) {
  s[0] = 0, s[1] = 1, s[2] = 0, s[3] = 1;
  if (page.pictures.empty()) return;
  const Picture& p = page.pictures.front();
  std::copy(p.window, p.window + 4, s);
  if (p.landscape) {
    const float cx = 0.5f * (s[0] + s[1]), cy = 0.5f * (s[2] + s[3]);
    const float hw = 0.5f * (s[3] - s[2]), hh = 0.5f * (s[1] - s[0]);
    s[0] = cx - hw, s[1] = cx + hw, s[2] = cy - hh, s[3] = cy + hh;
  }
}

Format format_of(const std::string& path) {
  std::string ext;
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".ps" || ext == ".eps") return Format::kPostScript;
  if (ext == ".png") return Format::kPng;
  if (ext == ".svg") return Format::kSvg;
  return Format::kMeta;
}

void render_pixels(const Page& page, double pixels_per_unit, int& width, int& height,
                   std::vector<uint32_t>& pixels) {
  float s[4];
  page_surface(page, s);
  const double k = png_scale(s, pixels_per_unit);
  double w, h;
  surface_size(s, k, w, h);
  width = static_cast<int>(std::lround(w));
  height = static_cast<int>(std::lround(h));
  if (!drawing_library()) {
    width = height = 0;
    pixels.clear();
    return;
  }
  cairo_surface_t* surf = cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo().cairo_create(surf);
  draw_page(cr, page, s, k, width, height, 1.6, true);
  cairo().cairo_destroy(cr);
  cairo().cairo_surface_flush(surf);
  pixels.assign(static_cast<std::size_t>(width) * height, 0xFFFFFF);
  if (cairo().cairo_surface_status(surf) == CAIRO_STATUS_SUCCESS) {
    const unsigned char* data = cairo().cairo_image_surface_get_data(surf);
    const int stride = cairo().cairo_image_surface_get_stride(surf);
    for (int r = 0; r < height; ++r) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::size_t>(r) * stride);
      for (int c = 0; c < width; ++c) pixels[static_cast<std::size_t>(r) * width + c] = row[c] & 0xFFFFFF;
    }
  }
  cairo().cairo_surface_destroy(surf);
}

void drawn_page(const Page& page, Format format, std::vector<DrawnText>& texts,
                std::vector<DrawnLine>& lines) {
  texts.clear();
  lines.clear();
  float s[4];
  page_surface(page, s);
  const bool colour = format == Format::kPng || format == Format::kSvg;
  const PenColours pens = pen_colours(page, colour);
  Measure measure;
  for (const Picture& pic : page.pictures)
    for (const Element& e : pic.elements) {
      if (e.kind == Element::kLine) {
        const Polyline& l = e.line;
        const bool pen = l.line_type >= 1 && l.line_type <= 15 && pens.colour_of[l.line_type] && is_pen_line(l);
        lines.push_back(DrawnLine{pen ? pens.rgb[l.line_type] : palette(l.colour), l.line_type,
                                  l.width >= kPenWidth ? 1.5f * l.width : l.width, l.xy.size() / 2});
        continue;
      }
      const Text& t = e.text;
      if (t.s.empty() || !std::isfinite(t.x) || !std::isfinite(t.y)) continue;
      const TextLayout L = layout_text(measure, t, colour, s);
      // The drawn length leaves out the advance of leading and trailing blanks.
      const std::size_t first = t.s.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const std::size_t last = t.s.find_last_not_of(' ');
      const double lead = measure.advance(t.s.substr(0, first), t.font, L.size) * L.narrow;
      const double tail = measure.advance(t.s.substr(last + 1), t.font, L.size) * L.narrow;
      DrawnText d{t.s.substr(first, last - first + 1), 1e30f, -1e30f, 1e30f, -1e30f, {}};
      for (double u : {lead, L.length - tail})
        for (double v : {-L.below, L.above}) {
          const float x = static_cast<float>(L.x + u * L.c - v * L.s);
          const float y = static_cast<float>(L.y + u * L.s + v * L.c);
          d.x0 = std::min(d.x0, x), d.x1 = std::max(d.x1, x);
          d.y0 = std::min(d.y0, y), d.y1 = std::max(d.y1, y);
        }
      // Each glyph's ink, along the baseline from where the runs before it end.
      double u = 0;
      for (std::size_t i = 0; i < L.runs.size(); ++i) {
        const Run& run = L.runs[i];
        const double size = (run.raised ? kRaisedSize : 1.0) * L.size;
        const double lift = run.raised ? kRaise * t.height : 0.0;
        double at = u + (run.gap ? kThinSpace * L.size : 0.0) * L.narrow;
        for (char ch : run.s) {
          const std::string one(1, ch);
          double up = 0, down = 0, left = 0, right = 0;
          const double a = measure.advance(one, t.font, size, &up, &down, &left, &right);
          if (ch != ' ' && right > left) {
            float g[4] = {1e30f, -1e30f, 1e30f, -1e30f};
            for (double gu : {at + left * L.narrow, at + right * L.narrow})
              for (double gv : {lift - down, lift + up}) {
                const float x = static_cast<float>(L.x + gu * L.c - gv * L.s);
                const float y = static_cast<float>(L.y + gu * L.s + gv * L.c);
                g[0] = std::min(g[0], x), g[1] = std::max(g[1], x);
                g[2] = std::min(g[2], y), g[3] = std::max(g[3], y);
              }
            d.glyphs.insert(d.glyphs.end(), g, g + 4);
          }
          at += a * L.narrow;
        }
        u += L.advances[i] * L.narrow;
      }
      texts.push_back(d);
    }
}

bool render_page(const Page& page, const std::string& path, Format format, std::string& error) {
  if (format == Format::kPostScript) return render_pages({page}, path, format, error);
  if ((format == Format::kPng || format == Format::kSvg) && !drawing_library(error)) return false;
  float s[4];
  page_surface(page, s);
  if (format == Format::kPng) {
    const double k = png_scale(s, kPngPixelsPerUnit);
    double w, h;
    surface_size(s, k, w, h);
    cairo_surface_t* surf =
        cairo().cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
    cairo_t* cr = cairo().cairo_create(surf);
    draw_page(cr, page, s, k, std::lround(w), std::lround(h), 1.6, true);
    cairo().cairo_destroy(cr);
    const bool ok = write_whole(path, error, [&](const std::string& part) {
      return check(cairo().cairo_surface_write_to_png(surf, part.c_str()), error, path);
    });
    cairo().cairo_surface_destroy(surf);
    return ok;
  }
  if (format == Format::kSvg) {
    const double k = kPointsPerCm * cm_per_unit(s);
    double w, h;
    surface_size(s, k, w, h);
    return write_whole(path, error, [&](const std::string& part) {
      cairo_surface_t* surf = cairo().cairo_svg_surface_create(part.c_str(), w, h);
      cairo_t* cr = cairo().cairo_create(surf);
      draw_page(cr, page, s, k, w, h, 0.4, true);
      cairo().cairo_destroy(cr);
      cairo().cairo_surface_finish(surf);
      const bool ok = check(cairo().cairo_surface_status(surf), error, path);
      cairo().cairo_surface_destroy(surf);
      return ok;
    });
  }
  if (format == Format::kMeta) {
    bool first = true;
    for (const Picture& p : page.pictures) {
      if (!append_picture(path, p, first)) {
        error = "cannot write " + path;
        return false;
      }
      first = false;
    }
    return true;
  }
  return true;
}

bool render_pages(const std::vector<Page>& pages, const std::string& path, Format format,
                  std::string& error) {
  if (format != Format::kPostScript) {
    if (pages.empty()) return render_page(Page{}, path, format, error);
    if (format == Format::kMeta) {
      for (const Page& p : pages)
        if (!render_page(p, path, format, error)) return false;
      return true;
    }
    return render_page(pages.back(), path, format, error);
  }
  if (!drawing_library(error)) return false;
  float s[4];
  page_surface(pages.empty() ? Page{} : pages.front(), s);
  double w, h;
  surface_size(s, kPointsPerCm * cm_per_unit(s), w, h);
  return write_whole(path, error, [&](const std::string& part) {
    cairo_surface_t* surf = cairo().cairo_ps_surface_create(part.c_str(), w, h);
    cairo_t* cr = cairo().cairo_create(surf);
    for (const Page& p : pages) {
      page_surface(p, s);
      const double k = kPointsPerCm * cm_per_unit(s);
      surface_size(s, k, w, h);
      cairo().cairo_ps_surface_set_size(surf, w, h);
      draw_page(cr, p, s, k, w, h, 0.4, false);
      cairo().cairo_show_page(cr);
    }
    cairo().cairo_destroy(cr);
    cairo().cairo_surface_finish(surf);
    const bool ok = check(cairo().cairo_surface_status(surf), error, path);
    cairo().cairo_surface_destroy(surf);
    return ok;
  });
}

}  // namespace vork::gpgs

namespace vork::gpgs {

bool render_metafile(const std::string& plot_file, const std::string& output, int page,
                     std::string& error, std::vector<std::string>* written) {
  std::vector<Page> pages;
  if (!read_metafile(plot_file, pages, error)) return false;
  const Format f = format_of(output);
  if (f == Format::kMeta) {
    error = "the output " + output + " must end in .ps, .eps, .png or .svg";
    return false;
  }
  if (pages.empty()) {
    error = "plot file " + plot_file + " holds no picture";
    return false;
  }
  if (page < 0 || page > static_cast<int>(pages.size())) {
    error = "plot file " + plot_file + " has " + std::to_string(pages.size()) + " page(s), not " +
            std::to_string(page);
    return false;
  }
  if (f == Format::kPostScript) {
    std::vector<Page> sel = page == 0 ? pages : std::vector<Page>{pages[page - 1]};
    if (!render_pages(sel, output, f, error)) return false;
    if (written) written->push_back(output);
    return true;
  }
  if (page > 0 || pages.size() == 1) {
    if (!render_page(pages[page > 0 ? page - 1 : 0], output, f, error)) return false;
    if (written) written->push_back(output);
    return true;
  }
  const auto dot = output.find_last_of('.');
  for (std::size_t i = 0; i < pages.size(); ++i) {
    char num[16];
    std::snprintf(num, sizeof num, "_%03d", static_cast<int>(i + 1));
    const std::string name = output.substr(0, dot) + num + output.substr(dot);
    if (!render_page(pages[i], name, f, error)) return false;
    if (written) written->push_back(name);
  }
  return true;
}

}  // namespace vork::gpgs
